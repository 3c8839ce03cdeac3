/*
 * Presents the board window to assistive tools: its real child widgets first, then 122 more
 * children for what the board paints itself. The installed factory makes the interface for a
 * board, and that interface creates all painted children together at the first request, keeping
 * only their ids in Qt's accessibility cache. A painted child holds just an index and reads its
 * text, place and visibility from the board at each call, so nothing here has to be kept up to
 * date. Changes of the strip and the lamp travel the other way, from the board's signal to an
 * accessibility event.
 */
#include "ui/BoardAccessible.h"

#include <QPointer>
#include <QWindow>

#include "ui/BoardLayout.h"
#include "ui/BoardWindow.h"

namespace {

// Cells 1 to 60, then labels 1 to 60, the strip and the stop lamp (the
// hidden templates and the clock never show).
constexpr int kStripPart = 2 * BoardLayout::kCellCount;
// With 60 cells the indexes run 0 to 59 for the cells, 60 to 119 for the labels, 120 for the strip
// and 121 for the lamp.
constexpr int kLampPart = kStripPart + 1;
constexpr int kParts = kLampPart + 1;

// One painted item, known by its index alone. It can outlive its board, so every answer that needs
// the board tests the pointer first.
class PaintedPart : public QAccessibleInterface {
  public:
    PaintedPart(BoardWindow& board, int index) : board_(&board), index_(index) {}

    // The cache keeps a part until the program ends; it answers only while its board lives.
    bool isValid() const override { return !board_.isNull(); }
    // No QObject stands behind a painted item, so it is found by the id it gets at registration
    // and not through an object.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return board_ ? board_->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return board_ ? QAccessible::queryAccessibleInterface(board_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!board_) return {};
        // The lamp is the one part with a description, which tells whether it is lit; its name
        // stays the fixed caption.
        if (index_ == kLampPart) {
            if (t == QAccessible::Name) return QString::fromUtf8(StopLamp::kCaption);
            if (t == QAccessible::Description)
                return board_->stopLamp().lit() ? QStringLiteral("点灯") : QStringLiteral("消灯");
            return {};
        }
        if (t != QAccessible::Name) return {};
        if (index_ == kStripPart) return board_->strip().text();
        // Blanks around a cell's digits are cut, so a cell that shows only blanks has an empty
        // name.
        return isCell() ? board_->cell(number()).shownText().trimmed()
                        : board_->numberLabel(number()).text();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!board_) return {};
        const QRect local = localRect();
        // Only the corner is mapped to the screen; the size is already in window pixels.
        return QRect(board_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        // The pointer test has to stay in front, because hidden() uses the board without a test of
        // its own.
        s.invisible = !board_ || !board_->isVisible() || hidden();
        return s;
    }

  private:
    bool isCell() const { return index_ < BoardLayout::kCellCount; }
    // Index 0 gives 1, 59 gives 60 and 60 gives 1 again, so one formula serves cells and labels.
    // Strip and lamp must be sorted out before: 120 would also give 1.
    int number() const { return index_ % BoardLayout::kCellCount + 1; }
    // In the board's own coordinates; the caller has made sure that the board lives.
    QRect localRect() const {
        if (index_ == kStripPart) return board_->strip().geometry();
        if (index_ == kLampPart) return board_->stopLamp().geometry();
        return isCell() ? board_->cell(number()).geometry()
                        : board_->numberLabel(number()).geometry();
    }
    bool hidden() const {
        if (index_ == kStripPart) return false;
        if (index_ == kLampPart) return board_->stopLamp().isHidden();
        return isCell() ? board_->cell(number()).isHidden()
                        : board_->numberLabel(number()).isHidden();
    }

    // Turns null by itself when the board is destroyed, which is what isValid() and the other
    // tests rely on.
    QPointer<BoardWindow> board_;
    int index_;
};

QAccessibleInterface* boardFactory(const QString&, QObject* object) {
    // Null for any other object leaves that object to Qt's other factories.
    if (auto* board = qobject_cast<BoardWindow*>(object)) return new BoardAccessible(*board);
    return nullptr;
}

}  // namespace

void BoardAccessible::install() {
    // The static's initialiser runs once, so further calls install nothing.
    static const bool installed = [] {
        QAccessible::installFactory(boardFactory);
        return true;
    }();
    (void)installed;
}

BoardAccessible::BoardAccessible(BoardWindow& board)
    : QAccessibleWidget(&board, QAccessible::Window), board_(board) {
    // Told by the board, so that the board itself knows nothing of assistive
    // tools: a strip's new text is its name, the lamp's light its description.
    QObject::connect(&board, &BoardWindow::paintedPartChanged, &board,
                     [this](BoardWindow::PaintedPart changed) {
                         // Tested before part() is called, so a strip that changes with no tool
                         // listening does not create the painted children.
                         if (!QAccessible::isActive()) return;
                         const bool strip = changed == BoardWindow::PaintedPart::Strip;
                         QAccessibleEvent event(
                             part(strip ? kStripPart : kLampPart),
                             strip ? QAccessible::NameChanged : QAccessible::DescriptionChanged);
                         QAccessible::updateAccessibility(&event);
                     });
}

// The interface for a painted index from 0 to kParts - 1; the range is not checked here, so
// callers keep to it. Registration hands each object to Qt's cache, and the vector's position is
// the part's index.
QAccessibleInterface* BoardAccessible::part(int index) const {
    if (parts_.empty()) {
        parts_.reserve(kParts);
        for (int i = 0; i < kParts; ++i)
            parts_.push_back(QAccessible::registerAccessibleInterface(new PaintedPart(board_, i)));
    }
    return QAccessible::accessibleInterface(parts_[size_t(index)]);
}

int BoardAccessible::childCount() const { return QAccessibleWidget::childCount() + kParts; }

QAccessibleInterface* BoardAccessible::child(int index) const {
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) return QAccessibleWidget::child(index);
    // With 3 child widgets, index 3 is cell 1, 124 is the lamp and 125 gives null.
    return index - widgets < kParts ? part(index - widgets) : nullptr;
}

int BoardAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const int widgets = QAccessibleWidget::childCount();
    // While the list is empty no painted part has been handed out, so the search is skipped and
    // does not create them.
    for (int i = 0; i < kParts && !parts_.empty(); ++i)
        if (part(i) == child) return widgets + i;
    return QAccessibleWidget::indexOfChild(child);
}

// Takes a point on the screen. Painted parts are compared in board coordinates, child widgets in
// screen coordinates, and the first hit in the order of the tests wins.
QAccessibleInterface* BoardAccessible::childAt(int x, int y) const {
    const QPoint local = board_.mapFromGlobal(QPoint(x, y));
    // Cell numbers start at 1 and part indexes at 0; a result of 0 means that no cell is there.
    if (const int cell = board_.cellAt(local)) return part(cell - 1);
    for (int i = 1; i <= BoardLayout::kCellCount; ++i) {
        const TicketNumberLabel& l = board_.numberLabel(i);
        if (!l.isHidden() && l.geometry().contains(local))
            return part(BoardLayout::kCellCount + i - 1);
    }
    // The lamp is painted over the rest, and the child widgets over all of them.
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
        QAccessibleInterface* widget = QAccessibleWidget::child(i);
        // A widget's accessible rectangle is in screen coordinates, hence x and y here and not the
        // local point.
        if (widget && !widget->state().invisible && widget->rect().contains(x, y)) return widget;
    }
    if (!board_.stopLamp().isHidden() && board_.stopLamp().geometry().contains(local))
        return part(kLampPart);
    if (board_.strip().geometry().contains(local)) return part(kStripPart);
    return nullptr;
}
