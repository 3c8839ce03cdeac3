#include "core/Stepping.h"

#include <algorithm>

#include "core/OptionsModel.h"
#include "core/RouteTable.h"
#include "core/SoundPlayer.h"

std::optional<QString> Stepping::soundFor(int row) const {
    const OptionsModel& o = p_.options;
    if (o.get(opt::oneSteppingSound)) return o.get(opt::steppingSound);
    const int column = o.listNumber(opt::steppingSoundColumn);
    if (column < 1 || column > StopRecord::kDataCount) return std::nullopt;
    switch (p_.data.row(row).data(column)) {
        case 1:
            return o.get(opt::steppingSound1);
        case 2:
            return o.get(opt::steppingSound2);
        case 3:
            return o.get(opt::steppingSound3);
        default:
            return std::nullopt;
    }
}

bool Stepping::step(int index) {
    RouteTable& d = p_.data;
    if (index == Back) {
        if (d.StopIndex <= 0) return false;
        --d.StopIndex;
    } else if (index == Forward) {
        // Never walks past the table's last row.
        const int last = std::min<int>(d.StopCount, RouteTable::kRowCount);
        if (d.StopIndex + 1 >= last) return false;
        ++d.StopIndex;
    }

    const int row = d.StopIndex + 1;
    if (const auto file = soundFor(row))
        p_.sound.play(SoundChannel::Stepping, *file,
                      waitIf(p_.options.get(opt::waitForSteppingSound)));

    if (p_.dispData) p_.dispData(row);
    return true;
}
