/*
 * Binds dialog controls to options in the model, in both directions except for labels. Each binder
 * names the control, shows the model's value through follow(), and only then connects the
 * control's own signal, so the first display is not written back. The lambdas keep references to
 * the key and the control, so a key must outlive its binding. An operator's change goes into the
 * model, whose changed signal brings it back to every control that follows the field.
 */
#include "ui/OptionBinders.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

#include "core/OptionsModel.h"
#include "platform/widgets/BgrColour.h"

namespace opt {
namespace {

// Calls show now and whenever the key changes, for as long as the control lives.
template <class Show>
void follow(QObject& control, OptionsModel& model, const Key& key, Show show) {
    show();
    const int field = key.field;
    // The control is the connection's context, so Qt drops the connection when the control is
    // destroyed and show never touches a dead one.
    QObject::connect(&model, &OptionsModel::changed, &control, [field, show](int changed) {
        if (changed == field) show();
    });
}

void name(QObject& control, const Key& key) {
    control.setObjectName(QString::fromLatin1(key.control));
}

// Qt refuses to clear the checked button of an exclusive group, so the exclusivity is lifted
// around the call. An explicit QButtonGroup is tried first because it takes the place of the
// parent's auto-exclusivity.
void uncheckInGroup(QAbstractButton& button) {
    if (QButtonGroup* group = button.group(); group && group->exclusive()) {
        group->setExclusive(false);
        button.setChecked(false);
        group->setExclusive(true);
    } else if (button.autoExclusive()) {
        button.setAutoExclusive(false);
        button.setChecked(false);
        button.setAutoExclusive(true);
    } else {
        button.setChecked(false);
    }
}

}  // namespace

void bindCheckBox(QCheckBox& box, OptionsModel& model, const CheckKey& key) {
    name(box, key);
    follow(box, model, key, [&box, &model, &key] {
        const int v = model.value(key);
        // The model's numbers differ from Qt's: 1 is checked and 2 greyed, while Qt::Checked is 2
        // and Qt::PartiallyChecked is 1. Any other value shows as unchecked.
        box.setCheckState(v == 2 ? Qt::PartiallyChecked : v == 1 ? Qt::Checked : Qt::Unchecked);
    });
    // The state, not toggled: greying an unchecked box checks it too, and a
    // click on a greyed box checks it without a toggle.
    QObject::connect(&box, &QCheckBox::stateChanged, &model, [&model, &key](int state) {
        model.setValue(key, state == Qt::PartiallyChecked ? 2 : state == Qt::Checked ? 1 : 0);
    });
}

void bindChoiceButton(QAbstractButton& button, OptionsModel& model, Group group, int value,
                      QButtonGroup* exclusive) {
    const OptionKey* field = buttonFor(group, value);
    if (!field) throw std::logic_error("an option button for a value its group does not have");
    name(button, *field);
    button.setCheckable(true);
    if (exclusive) exclusive->addButton(&button);
    follow(button, model, *field, [&button, &model, group, value] {
        const bool selected = model.choice(group) == value;
        if (button.isChecked() == selected) return;
        if (selected)
            button.setChecked(true);
        else
            uncheckInGroup(button);
    });
    QObject::connect(&button, &QAbstractButton::toggled, &model, [&model, group, value](bool on) {
        // A button cleared by its group is cleared in the model by the selection itself.
        if (on) model.setChoice(group, value);
    });
}

void bindComboBox(QComboBox& combo, OptionsModel& model, const ListKey& key) {
    name(combo, key);
    {
        // Filling the list moves the current index; with signals blocked no listener takes that
        // for a choice.
        const QSignalBlocker quiet(combo);
        combo.clear();
        combo.addItems(entries(key));
    }
    follow(combo, model, key, [&combo, &model, &key] {
        // Blocked so that showing a value never stores one: an index past the entries leaves the
        // box at -1, which would otherwise go into the model.
        const QSignalBlocker quiet(combo);
        combo.setCurrentIndex(model.get(key));
    });
    QObject::connect(&combo, &QComboBox::currentIndexChanged, &model,
                     [&model, &key](int index) { model.set(key, index); });
}

void bindColourButton(QAbstractButton& button, OptionsModel& model, const ColourKey& key,
                      ColourChooser choose) {
    name(button, key);
    follow(button, model, key, [&button, &model, &key] {
        const QColor c = fromBgr(model.get(key));
        QPalette p = button.palette();
        p.setColor(QPalette::Button, c);
        button.setPalette(p);
    });
    if (!choose) return;
    // A cancelled choice returns nullopt and leaves the option as it was.
    QObject::connect(&button, &QAbstractButton::clicked, &model, [&model, &key, choose] {
        if (const std::optional<uint32_t> c = choose(model.get(key))) model.set(key, *c);
    });
}

void bindLineEdit(QLineEdit& edit, OptionsModel& model, const TextKey& key) {
    name(edit, key);
    follow(edit, model, key, [&edit, &model, &key] {
        const QString t = model.get(key);
        // setText() moves the cursor to the end, so without this test typing in the middle of a
        // text would throw the cursor there after each letter.
        if (edit.text() != t) edit.setText(t);
    });
    QObject::connect(&edit, &QLineEdit::textChanged, &model,
                     [&model, &key](const QString& t) { model.set(key, t); });
}

void bindLabel(QLabel& label, OptionsModel& model, const TextKey& key) {
    name(label, key);
    follow(label, model, key, [&label, &model, &key] { label.setText(model.get(key)); });
}

}  // namespace opt
