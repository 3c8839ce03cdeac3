#pragma once

#include <QWidget>

#include "ui/displays/DisplayCycle.h"
#include "ui/displays/DisplayFacts.h"

// The LCD fare board: the board's fares as pages of ticket numbers with their
// fares, 10 a page, with a second tier of IC fares where the route has
// them; the stop's name in a header. More fares than a page turn
// the pages every few seconds. It fills its parent's board area.
class LcdFareBoard : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kColumns = 5;
    static constexpr std::chrono::milliseconds kPageInterval{5000};
    // The picture is laid out on the board's own grid and scaled.
    static constexpr QSize kDesign{704, 289};

    explicit LcdFareBoard(std::unique_ptr<ScrollClock> clock = {}, QWidget* parent = nullptr);

    void setFacts(const DisplayFacts& facts);
    const DisplayFacts& facts() const { return facts_; }

    // Rows of tickets on a page, each ticket with its fare, or its two fares.
    static constexpr int rows() { return 2; }
    int perPage() const { return kColumns * rows(); }
    int pageCount() const { return cycle_.count(); }
    int page() const { return cycle_.current(); }
    std::vector<FareEntry> pageEntries(int page) const;
    // What the screen shows now.
    QString shownText() const;

    // Where slot 0 to perPage() - 1 of a page shows its ticket number, its
    // cash fare and its IC fare, in the widget's pixels.
    enum class Part { Ticket, Cash, Ic };
    QRect slotRect(int slot, Part part) const;
    QRect pictureRect() const;

    // The colours of the parts' text.
    static QColor colourOf(Part part);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QRect designSlot(int slot, Part part) const;
    void updateAccessibleText();

    DisplayFacts facts_;
    DisplayCycle cycle_;
};
