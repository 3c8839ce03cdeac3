/*
 * Holds the current value of every option and reports each change by its field number. Numbers and
 * texts lie in one slot per field, but a group of option buttons is held as a single choice, from
 * which the value of each button is worked out when read. Reading or writing a key as the wrong
 * kind throws a logic_error, whereas a check box or list value out of range throws a Failure.
 */
#include "core/OptionsModel.h"

#include <stdexcept>

#include "platform/Failure.h"
#include "platform/Ports.h"

OptionsModel::OptionsModel(const Clock& clock, QObject* parent) : QObject(parent) {
    slots_.reserve(opt::kFieldCount);
    // Filling in field order puts field n at slots_[n - 1], the place where slot() looks it up.
    for (const opt::Key* k : opt::fieldOrder()) {
        slots_.push_back({k->start, QString()});
        if (k->kind == opt::Kind::Option && k->start == opt::kSelected)
            choices_[static_cast<size_t>(k->group)] = k->choice;
    }
    // Text keys carry no start text, so the date is written here, once, straight into the slot and
    // without a signal.
    slot(opt::ticketFixedDate).text = clock.today().toString(QStringLiteral("yyyy/MM/dd"));
}

OptionsModel::Slot& OptionsModel::slot(const opt::Key& key) {
    if (key.field < 1 || key.field > opt::kFieldCount)
        throw std::logic_error("option key without a field");
    return slots_[key.field - 1];
}

const OptionsModel::Slot& OptionsModel::slot(const opt::Key& key) const {
    // Reuses the range check of the other overload, which changes nothing in the model itself.
    return const_cast<OptionsModel*>(this)->slot(key);
}

int OptionsModel::value(const opt::Key& key) const {
    if (key.kind == opt::Kind::Text)
        throw std::logic_error(std::string("text option read as a number: ") + key.control);
    // With the ticketDate group at 2, field 59 reads -1 and fields 58 and 60 read 0; the slots of
    // option buttons are not consulted.
    if (key.kind == opt::Kind::Option) return choice(key.group) == key.choice ? opt::kSelected : 0;
    return slot(key).value;
}

int OptionsModel::choice(opt::Group group) const {
    const int g = static_cast<int>(group);
    if (g < 1 || g >= opt::kGroupCount) throw std::logic_error("no option group");
    return choices_[static_cast<size_t>(g)];
}

void OptionsModel::setChoice(opt::Group group, int value) {
    const int before = choice(group);
    if (value < 0 || value > opt::choiceCount(group))
        throw std::logic_error("a value the option group does not have");
    if (value == before) return;
    // Stored before either signal, so a slot told of the cleared button already finds the new one
    // selected. Going from 1 to 3 in ticketDate signals field 58, then 60; to or from 0 there is
    // just one signal, as no button stands for 0.
    choices_[static_cast<size_t>(group)] = value;
    if (const opt::OptionKey* cleared = opt::buttonFor(group, before)) emit changed(cleared->field);
    if (const opt::OptionKey* selected = opt::buttonFor(group, value))
        emit changed(selected->field);
}

QString OptionsModel::text(const opt::Key& key) const {
    if (key.kind != opt::Kind::Text)
        throw std::logic_error(std::string("numeric option read as a text: ") + key.control);
    return slot(key).text;
}

void OptionsModel::store(const opt::Key& key, int value) {
    Slot& s = slot(key);
    if (s.value == value) return;
    s.value = value;
    emit changed(key.field);
}

void OptionsModel::setValue(const opt::Key& key, int value) {
    switch (key.kind) {
        case opt::Kind::Text:
            throw std::logic_error(std::string("text option set as a number: ") + key.control);
        case opt::Kind::Check:
            if (value < 0 || value > 2) throw Failure::invalidPropertyValue();
            store(key, value);
            break;
        case opt::Kind::List:
            // -1 means no entry chosen; a list of 60 cells therefore takes -1 to 59.
            if (value < -1 || value >= opt::entryCount(key.entries))
                throw Failure::invalidPropertyValue();
            store(key, value);
            break;
        case opt::Kind::Colour:
            store(key, value);
            break;
        case opt::Kind::Option:
            // Any nonzero value selects the button, not just -1. A zero clears the group only if
            // this button holds it: writing -1 to field 59 and then 0 to field 60 leaves 59
            // selected, so buttons can be restored one by one.
            if (value != 0)
                setChoice(key.group, key.choice);
            else if (choice(key.group) == key.choice)
                setChoice(key.group, 0);
            break;
    }
}

void OptionsModel::setText(const opt::Key& key, const QString& text) {
    if (key.kind != opt::Kind::Text)
        throw std::logic_error(std::string("numeric option set as a text: ") + key.control);
    Slot& s = slot(key);
    if (s.text == text) return;
    s.text = text;
    emit changed(key.field);
}

// Replaces the whole set with a single signal, where repeated setCustColor() calls would signal
// once per changed colour.
void OptionsModel::setCustomColours(const CustomColours& colours) {
    if (customColours_ == colours) return;
    customColours_ = colours;
    emit customColoursChanged();
}

void OptionsModel::setCustColor(int index, uint32_t colour) {
    if (index < 0 || index >= kCustomColourCount) throw Failure::subscriptOutOfRange();
    if (customColours_[index] == colour) return;
    customColours_[index] = colour;
    emit customColoursChanged();
}
