#pragma once

#include <array>

#include "settings/SettingsBlock.h"

class OptionsModel;

namespace settings {

class OptionRestoreHandlers;

// Fields 1 to 61 as the options hold them; reading has no side effects.
std::array<OptionField, kOptionFieldCount> optionFields(const OptionsModel& options);

// Gives fields 1 to 61 back in the restore order, with the handlers at their
// place in it. A value an option refuses fails with the invalid-property-value
// failure; what came before it stays applied, and `restored` (when given)
// counts the entries of the restore order given back.
void restoreOptions(OptionsModel& options, const std::array<OptionField, kOptionFieldCount>& fields,
                    OptionRestoreHandlers& handlers, int* restored = nullptr);

}  // namespace settings
