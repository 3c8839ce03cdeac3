#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

#include "core/OptionKeys.h"

class OptionsModel;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Ties a dialog control to its option: the control shows the model's value
// at once and follows every later change of it, and what the operator does
// with the control goes into the model straight away. Each binder also sets
// the control's objectName to the key's control name. The bindings live as
// long as both the control and the model.
namespace opt {

void bindCheckBox(QCheckBox& box, OptionsModel& model, const CheckKey& key);

// One option button. A group in the model may have none selected, which a
// plain exclusive radio group cannot show; the binder lifts the exclusivity
// for the moment it clears the last checked button.
void bindOptionButton(QAbstractButton& button, OptionsModel& model, const OptionKey& key);

struct ButtonFor {
    QAbstractButton* button;
    const OptionKey* key;
};
// The buttons of one option group, added to the Qt group and each bound.
// Every key must belong to the same opt::Group.
void bindButtonGroup(QButtonGroup& group, OptionsModel& model,
                     std::initializer_list<ButtonFor> buttons);

// Fills the combo box with the list's entries and binds its current index.
void bindComboBox(QComboBox& combo, OptionsModel& model, const ListKey& key);

// The button's face shows the colour. When choose is given, a click calls it
// with the current colour and a colour it returns goes into the model
// (nullopt: the choice was cancelled).
using ColourChooser = std::function<std::optional<uint32_t>(uint32_t current)>;
void bindColourButton(QAbstractButton& button, OptionsModel& model, const ColourKey& key,
                      ColourChooser choose = {});

void bindLineEdit(QLineEdit& edit, OptionsModel& model, const TextKey& key);

// A caption that only the program changes (Label10).
void bindLabel(QLabel& label, OptionsModel& model, const TextKey& key);

}  // namespace opt
