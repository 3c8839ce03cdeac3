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

// The option buttons of one group, bound to the group's one option: each
// shows whether the option holds its value, and a click selects it. Each
// button is named after its field's control; with `exclusive` the buttons
// join that Qt group. A group with none selected (a settings file may say
// so), which a plain exclusive radio group cannot show, shows every button
// cleared: the binder lifts the exclusivity for the moment it clears one.
template <class E>
struct ChoiceButton {
    QAbstractButton* button;
    E value;
};
void bindChoiceButton(QAbstractButton& button, OptionsModel& model, Group group, int value,
                      QButtonGroup* exclusive);
template <class E>
void bindChoice(OptionsModel& model, const ChoiceKey<E>& key,
                std::initializer_list<ChoiceButton<E>> buttons, QButtonGroup* exclusive = nullptr) {
    for (const ChoiceButton<E>& b : buttons)
        bindChoiceButton(*b.button, model, key.group, static_cast<int>(b.value), exclusive);
}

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
