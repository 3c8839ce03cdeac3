#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

class Clock;

// Every option of the program, held as the options dialog's controls hold
// them. The dialog is a view on this model; every other module reads it at
// the moment it needs a value.
//
// Values: a check box 0/1; an option button -1 (selected) or 0, selecting one
// clears the others of its group; a list the zero-based position of its
// entry, or -1; a colour 0x00BBGGRR; a text box or caption its text.
class OptionsModel : public QObject {
    Q_OBJECT
  public:
    enum class Kind { Text, Check, Option, List, Colour };
    enum class Entries { None, Cells, Columns, LabelStyles, Fonts };

    // One declaration per option: everything else (start values, the settings
    // file, the dialog bindings) follows from this table.
    struct Declaration {
        int field;            // field number in the settings file
        const char* control;  // the dialog control the value belongs to
        Kind kind;
        int start;          // start value of numeric kinds
        const char* group;  // option buttons: their group (the frame they lie in)
        Entries entries;    // lists: what they offer
    };

    static constexpr int kCustomColourCount = 17;

    explicit OptionsModel(const Clock& clock, QObject* parent = nullptr);

    // Fields 1 to 61 in field order.
    static const std::vector<Declaration>& declarations();
    static const Declaration& declaration(const QString& control);
    static QStringList entriesOf(Entries which);

    int value(const QString& control) const;
    QString text(const QString& control) const;
    bool isChecked(const QString& control) const { return value(control) == 1; }
    bool isSelected(const QString& control) const { return value(control) == -1; }
    // The number a list's chosen entry stands for (position + 1), or 0 when none is chosen.
    int listNumber(const QString& control) const { return value(control) + 1; }
    QStringList entries(const QString& control) const;

    // Fails with the invalid-property-value failure for a value the control
    // refuses (a list position outside its entries, a check value other than 0 to 2).
    void setValue(const QString& control, int value);
    void setText(const QString& control, const QString& text);

    std::array<uint32_t, kCustomColourCount> CustColors{};

  signals:
    // A control's value changed (also each option button cleared by its group).
    void changed(const QString& control);

  private:
    struct Slot {
        const Declaration* decl;
        int value;
        QString text;
    };
    Slot& slot(const QString& control);
    const Slot& slot(const QString& control) const;
    void store(Slot& s, int value);

    std::vector<Slot> slots_;
};
