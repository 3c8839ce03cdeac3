#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "core/OptionKeys.h"

class Clock;

// Every option of the program, held as the options dialog's controls hold
// them. The dialog is a view on this model; every other module reads it at
// the moment it needs a value. Options are named by their typed keys
// (OptionKeys.h).
//
// Stored values: a check box 0/1; a group of option buttons one value, the
// button selected (its enum, opt::ChoiceKey), which the settings file sees
// as each button's -1 (selected) or 0; a list the zero-based position of
// its entry, or -1; a colour 0x00BBGGRR; a text box or caption its text.
class OptionsModel : public QObject {
    Q_OBJECT
  public:
    static constexpr int kCustomColourCount = 17;
    using CustomColours = std::array<uint32_t, kCustomColourCount>;

    explicit OptionsModel(const Clock& clock, QObject* parent = nullptr);

    bool get(const opt::CheckKey& key) const { return value(key) == 1; }
    template <class E>
    E get(const opt::ChoiceKey<E>& key) const {
        return static_cast<E>(choice(key.group));
    }
    // The chosen entry's position, or -1.
    int get(const opt::ListKey& key) const { return value(key); }
    uint32_t get(const opt::ColourKey& key) const { return static_cast<uint32_t>(value(key)); }
    QString get(const opt::TextKey& key) const { return text(key); }
    // The number a list's chosen entry stands for (position + 1), or 0 when none is chosen.
    int listNumber(const opt::ListKey& key) const { return value(key) + 1; }

    void set(const opt::CheckKey& key, bool checked) { setValue(key, checked ? 1 : 0); }
    template <class E>
    void set(const opt::ChoiceKey<E>& key, E value) {
        setChoice(key.group, static_cast<int>(value));
    }
    // Fails with the invalid-property-value failure for a position outside the entries.
    void set(const opt::ListKey& key, int position) { setValue(key, position); }
    void set(const opt::ColourKey& key, uint32_t colour) {
        setValue(key, static_cast<int>(colour));
    }
    void set(const opt::TextKey& key, const QString& text) { setText(key, text); }

    // A group's value untyped, for code that works on any group (0 is
    // NoneSelected, 1 to n its buttons' values).
    int choice(opt::Group group) const;
    void setChoice(opt::Group group, int value);

    // The stored form of any key, as the settings file holds it. setValue
    // fails with the invalid-property-value failure for a value the control
    // refuses (a list position outside its entries, a check value other than
    // 0 to 2); numbers and texts are not interchangeable. An option button
    // given any value but 0 is selected; given 0 it is cleared, which leaves
    // its group with none selected only when it was the one selected.
    int value(const opt::Key& key) const;
    void setValue(const opt::Key& key, int value);
    QString text(const opt::Key& key) const;
    void setText(const opt::Key& key, const QString& text);

    // The colour picker's custom colours, used by it in place.
    const CustomColours& customColours() const { return customColours_; }
    void setCustomColours(const CustomColours& colours);
    void setCustColor(int index, uint32_t colour);

  signals:
    // A key's value changed; a group's change is told as the fields of the
    // button cleared, then of the button selected.
    void changed(int field);
    void customColoursChanged();

  private:
    struct Slot {
        int value;
        QString text;
    };
    Slot& slot(const opt::Key& key);
    const Slot& slot(const opt::Key& key) const;
    void store(const opt::Key& key, int value);

    std::vector<Slot> slots_;  // by field number - 1
    std::array<int, opt::kGroupCount> choices_{};
    CustomColours customColours_{};
};
