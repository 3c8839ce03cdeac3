/*
 * Moves the current stop by one row, picks the sound for the row reached and updates the board, at
 * once or when the sound has ended. stopIndex changes immediately either way, so during a wait the
 * table is ahead of the board.
 */
#include "core/Stepping.h"

#include <algorithm>

#include "core/OptionsModel.h"
#include "core/RouteTable.h"
#include "core/SoundPlayer.h"

std::optional<QString> Stepping::soundFor(int row) const {
    const OptionsModel& o = p_.options;
    if (o.get(opt::steppingSoundRule) == opt::SoundRule::Always) return o.get(opt::steppingSound);
    // An empty choice arrives as 0 and is caught here, before data() would throw on it.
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

// Destroying the old context object cancels its callback; the new one serves the next step.
void Stepping::dropPending() { pending_ = std::make_unique<QObject>(); }

bool Stepping::step(int index, std::function<void()> shown) {
    RouteTable& d = p_.data;
    if (index == Back) {
        if (d.stopIndex <= 0) return false;
        --d.stopIndex;
    } else if (index == Forward) {
        // Never walks past the table's last row.
        const int last = std::min<int>(d.stopCount, RouteTable::kRowCount);
        // With 10 stops, index 8 still moves to 9 (row 10); at 9 the step is refused.
        if (d.stopIndex + 1 >= last) return false;
        ++d.stopIndex;
    }

    const int row = d.stopIndex + 1;
    // The row is captured by value, so a delayed update shows this step's row even if stopIndex
    // has moved since.
    auto show = [this, row, shown = std::move(shown)] {
        if (p_.dispData) p_.dispData(row);
        if (shown) shown();
    };
    const auto file = soundFor(row);
    if (file && p_.options.get(opt::steppingSoundWait) == opt::SoundWait::ToEnd) {
        p_.sound.playThen(SoundChannel::Stepping, *file, pending_.get(), std::move(show));
        return true;
    }
    if (file) p_.sound.play(SoundChannel::Stepping, *file, Wait::No);
    show();
    return true;
}
