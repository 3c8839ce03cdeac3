#include "settings/OptionFields.h"

#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "settings/SettingsPorts.h"

namespace settings {

std::array<OptionField, kOptionFieldCount> optionFields(const OptionsModel& options) {
    std::array<OptionField, kOptionFieldCount> fields{};
    for (const opt::Key* k : opt::fieldOrder()) {
        OptionField& f = fields[static_cast<size_t>(k->field - 1)];
        if (k->kind == opt::Kind::Text)
            f.text = options.text(*k);
        else
            f.number = options.value(*k);
    }
    return fields;
}

// Giving a check box or option button its value runs its handler, so later
// handlers see the earlier values: the order is part of the behaviour.
void restoreOptions(OptionsModel& options, const std::array<OptionField, kOptionFieldCount>& fields,
                    OptionRestoreHandlers& handlers, int* restored) {
    int done = 0;
    if (!restored) restored = &done;
    *restored = 0;
    for (const opt::Key* k : opt::restoreOrder()) {
        const OptionField& f = fields[static_cast<size_t>(k->field - 1)];
        if (k->kind == opt::Kind::Text)
            options.setText(*k, f.text);
        else
            options.setValue(*k, f.number);
        // The board shows the panel picture of the restored picture settings.
        if (*k == opt::pictureOn2) handlers.refreshBacklight();
        ++*restored;
    }
    handlers.loadTicketPlugin(options.get(opt::ticketPlugin));
}

}  // namespace settings
