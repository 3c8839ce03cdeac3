#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/BoardState.h"
#include "core/BoardStyle.h"
#include "platform/Services.h"
#include "ui/BoardDigits.h"
#include "ui/BoardLayout.h"
#include "ui/BoardStrip.h"
#include "ui/BoardView.h"
#include "ui/IdlePixelRepaint.h"
#include "ui/StopLamp.h"
#include "ui/TicketNumberLabel.h"

class OptionsModel;
class QAction;
class QMenu;
class QPainter;
class QRegion;
class CornerPlacement;

// The fare board: a frameless 704 x 289 window with the panel picture, 60 fare
// cells in 6 rows of 10 with a ticket-number label above each, the stop-name
// strip at the left and the stop lamp. It is the program's start-up window.
// It draws a BoardState (the operation's, or one of its own when none is
// given): every cell, label, the strip and the clock as the state's signals
// say. The state's present formats and scroll are taken at once; values are
// drawn from their next write on. Everything on it is painted by the window
// itself, none is a widget of its own.
class BoardWindow : public QWidget {
    Q_OBJECT
  public:
    // The steps of start-up that belong to other windows.
    struct LoadHooks {
        // Creates and shows the control panel; it registers itself with setControlPanel.
        std::function<void()> showControlPanel;
        // Reads the settings file, if there is one, into the windows.
        std::function<void()> loadSettings;
    };

    // The window's position for the settings file, in twips.
    struct TwipsPosition {
        int32_t left = 0;
        int32_t top = 0;
    };

    BoardWindow(OptionsModel& options, BoardState& state, const Services& services,
                QWidget* parent = nullptr);
    BoardWindow(OptionsModel& options, const Services& services, QWidget* parent = nullptr);
    ~BoardWindow() override;

    // Start-up; runs once, before the window is first shown.
    void onLoad();
    void setLoadHooks(LoadHooks hooks) { hooks_ = std::move(hooks); }

    // The control panel window: disabled while the digit settings dialog is open,
    // raised and put at the screen's bottom right corner at start-up.
    void setControlPanel(QWidget* panel) { controlPanel_ = panel; }
    QWidget* controlPanel() const { return controlPanel_; }

    // Cells 1 to 60 and the hidden template 0; labels likewise; clock groups 0 and 1.
    // Any other index fails with subscript out of range.
    // The cells and the clock are painted by the window itself.
    BoardDigits& cell(int index);
    TicketNumberLabel& numberLabel(int index);
    BoardDigits& clockDigits(int index);
    // The shown cell (1 to 60) at a point of the window; 0 where there is none.
    int cellAt(QPoint point) const;
    BoardStrip& strip() { return strip_; }
    const BoardStrip& strip() const { return strip_; }
    // Hidden until a ride shows it.
    StopLamp& stopLamp() { return lamp_; }
    const StopLamp& stopLamp() const { return lamp_; }
    // The clock groups are hidden on this board and never tick; display clear
    // empties them.
    void clearClock();
    // A board picture: a user's image, or none for the built-in one. The
    // built-in one is drawn in the look's colours only, never held besides.
    using Picture = std::optional<QImage>;
    // Picture holders of the backlight modes OFF, ON1 and ON2.
    Picture& backlightPicture(int index);

    // The window's picture, drawn under every control.
    QImage picture() const;
    void setPicture(const Picture& picture);
    // The colours the built-in picture is drawn in (the look's face); a
    // user's picture is shown as it is.
    void setFace(const BoardStyle::Face& face);

    TwipsPosition positionInTwips() const;
    // Where the board's own messages go.
    MessageBoxes& messages() const { return services_.messages; }
    void moveToTwips(const TwipsPosition& at);

    // Zoom or full screen; everything is laid out again from the twips layout.
    const BoardView& view() const { return view_; }
    void setView(const BoardView& view);
    // The scale the board is drawn at now and where its designed top left
    // stands in the window (off the origin only in full screen).
    double scale() const { return scale_; }
    QPoint boardOrigin() const { return origin_; }
    // The right-click menu, its "拡大表示" entries and the F11 toggle.
    QMenu* contextMenu() const { return contextMenu_; }
    QMenu* viewMenu() const { return viewMenu_; }
    QAction* fullScreenAction() const { return fullScreenAction_; }

    // What the board shows; writes to it are drawn.
    BoardState& state() { return state_; }

    // Event handlers, public so the sequences can be driven directly.
    void onCellDoubleClicked(int index);

    // What it paints itself that assistive tools name: the strip's text, the lamp's light.
    enum class PaintedPart { Strip, Lamp };

  signals:
    void viewChanged(const BoardView& view);
    void paintedPartChanged(BoardWindow::PaintedPart part);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // Hands the drag to the window system; false where it cannot move windows.
    virtual bool startSystemDrag();

  private:
    void placeControlPanel();
    void applyWindowRegion();
    void buildViewMenu();
    // Greys out the zoom steps at which the board would not fit its screen.
    void offerFittingZooms();
    void layoutControls();
    QImage pictureAt(double deviceScale) const;
    // The state drawn: connected once, at creation.
    void followState();
    void drawCell(int cell);
    void formatCell(int cell);
    void showLabel(int index);

    OptionsModel& options_;
    std::unique_ptr<BoardState> ownState_;
    BoardState& state_;
    Services services_;
    LoadHooks hooks_;
    QPointer<QWidget> controlPanel_;
    QPointer<CornerPlacement> panelPlacement_;

    // After each paint, so that the next update (a step's cells and strip)
    // finds no wait for the display server: a pixel by the bottom left corner,
    // which no part covers.
    IdlePixelRepaint settle_{*this, [this] { return QRect(1, height() - 2, 1, 1); }};

    void paintBackground(QPainter& painter, const QRegion& region);
    // clipEach: each part under a clip of its own place (at the device's own pixels only).
    void paintControls(QPainter& painter, const QRegion& exposed, bool clipEach = false);
    // Whether a point is on a shown cell or label (those never drag the window).
    bool onControl(QPoint point) const;

    std::array<std::unique_ptr<BoardDigits>, BoardLayout::kCellCount + 1> cells_;
    std::array<std::unique_ptr<TicketNumberLabel>, BoardLayout::kCellCount + 1> labels_;
    std::array<std::unique_ptr<BoardDigits>, 2> clockDigits_;
    BoardStrip strip_{*this};
    StopLamp lamp_;
    // Until the board's defaults: the built-in picture for OFF, none for the others.
    std::array<Picture, 3> backlightPictures_{std::nullopt, QImage(), QImage()};
    Picture picture_ = QImage();

    BoardView view_;
    double scale_ = 1.0;
    QPoint origin_;
    QPoint windowedPosition_;
    QMenu* contextMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QAction* fullScreenAction_ = nullptr;
    BoardStyle::Face face_ = BoardStyles::of(BoardStyle::Id::Standard).face;
    QImage scaledPicture_;
    double scaledPictureFor_ = 0;

    // Our own move, where the window system offers none.
    bool dragging_ = false;
    QPoint dragOffset_;
};
