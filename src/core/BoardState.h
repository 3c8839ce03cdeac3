#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

#include "core/BacklightMode.h"
#include "core/DisplayPorts.h"
#include "platform/ScalarValue.h"

// What the fare board shows, as data: every cell's value and how it is
// formatted, the ticket-number labels, the stop-name strip's text and scroll,
// the clock and the backlight mode. The operation writes it (board update,
// route setting's lamp test, display clear, the settings file); the board
// window only draws it.
//
// Reading it: cell(i), label(i), stripText() and the rest are the current
// values. Every write emits its signal, also when the value is the same as
// before: a write is a redraw (a strip text shown again restarts its scroll).
//   cellChanged(i)        the cell's value or lamps: draw it now
//   cellFormatChanged(i)  its shift, zero mode or zero fill; shown from its next draw
//   labelChanged(i), labelsVisibleChanged, labelColourChanged
//   stripTextShown(text)  showName, including the empty text that blanks it
//   scrollChanged(speed, startWaitMs)
//   clockCleared()        both clock groups emptied
// The backlight mode is backlight() (its own switched and modeChanged).
//
// A view connects to the signals and draws from the getters; a recorder or a
// second view (a video, a next-stop display) can do the same alongside.
class BoardState : public QObject, public BoardCells, public StopNameDisplay {
    Q_OBJECT
  public:
    static constexpr int kDefaultDigits = 4;
    static constexpr int16_t kDefaultScrollSpeed = 5;
    static constexpr int32_t kDefaultScrollStartWait = 1500;
    // What the panel's scroll settings may take.
    static constexpr int16_t kMinScrollSpeed = 1, kMaxScrollSpeed = 2000;
    static constexpr int32_t kMinScrollStartWait = 0, kMaxScrollStartWait = 3000;

    // How a value is drawn over the cell's positions.
    struct CellFormat {
        int16_t shift = 0;     // positions to the left, 0 .. digits - 1
        int16_t zeroMode = 0;  // 0 to 3
        int16_t fillZero = 0;  // at most digits
        bool operator==(const CellFormat&) const = default;
    };
    // What a cell's lamps do: show its value formatted, all lit (the lamp
    // test) or all dark.
    enum class Lamps { Value, AllLit, Dark };
    struct Cell {
        // All lit holds "8888", dark holds "": a later format change draws
        // that value, as the digits did.
        ScalarValue value;
        CellFormat format;
        Lamps lamps = Lamps::Dark;
        int16_t digits = kDefaultDigits;
    };
    struct Label {
        QString text;
        QString face = QStringLiteral("K_NumC1");  // as BoardFaces names typefaces
    };

    explicit BoardState(QObject* parent = nullptr);

    // Cells and labels 1 to 60; anything else fails with subscript out of range.
    const Cell& cell(int index) const;
    const Label& label(int index) const;

    // BoardCells, StopNameDisplay
    void lightAll(int cell, bool lit) override;
    void SetCellValue(int cell, const ScalarValue& value) override;
    void showName(const QString& text) override;

    // Limited as the digits limit it: shift to 0 .. digits - 1, fill to the
    // digits, a zero mode of 4 or more to 0. Not drawn until the next write.
    void setFormat(int cell, const CellFormat& format);
    // One format on every cell, each drawn again with its value.
    void setAllFormats(const CellFormat& format);

    void setLabel(int index, const Label& label);
    void setLabelText(int index, const QString& text);
    void setLabelFace(int index, const QString& face);
    bool labelsVisible() const { return labelsVisible_; }
    void setLabelsVisible(bool visible);
    uint32_t labelColour() const { return labelColour_; }  // 0x00BBGGRR
    void setLabelColour(uint32_t colour);

    const QString& stripText() const { return stripText_; }
    int16_t scrollSpeed() const { return scrollSpeed_; }
    int32_t scrollStartWait() const { return scrollStartWait_; }
    void setScroll(int16_t speed, int32_t startWaitMs);

    void clearClock();

    BacklightMode& backlight() { return backlight_; }
    const BacklightMode& backlight() const { return backlight_; }

  signals:
    void cellChanged(int cell);
    void cellFormatChanged(int cell);
    void labelChanged(int index);
    void labelsVisibleChanged(bool visible);
    void labelColourChanged(uint32_t colour);
    void stripTextShown(const QString& text);
    void scrollChanged(int16_t speed, int32_t startWaitMs);
    void clockCleared();

  private:
    Cell& cellAt(int index);

    std::array<Cell, kCellCount> cells_{};
    std::array<Label, kCellCount> labels_{};
    bool labelsVisible_ = true;
    uint32_t labelColour_ = 0xFFFFFF;
    QString stripText_;
    int16_t scrollSpeed_ = kDefaultScrollSpeed;
    int32_t scrollStartWait_ = kDefaultScrollStartWait;
    BacklightMode backlight_;
};
