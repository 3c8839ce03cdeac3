#include "ui/BoardWindow.h"

#include <QAccessible>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "core/BoardState.h"
#include "platform/Failure.h"
#include "platform/widgets/ReachablePlace.h"
#include "ui/BoardSetup.h"
#include "ui/CornerPlacement.h"
#include "ui/PanelPicture.h"
#include "ui/WindowRegion.h"
#include "widgets/DrawScale.h"

namespace {

QString indexed(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

}  // namespace

BoardWindow::BoardWindow(OptionsModel& options, const Services& services, QWidget* parent)
    : BoardWindow(options, *new BoardState, services, parent) {
    ownState_.reset(&state_);
}

BoardWindow::BoardWindow(OptionsModel& options, BoardState& state, const Services& services,
                         QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      options_(options),
      state_(state),
      services_(services),
      lamp_(*this, [this] { emit paintedPartChanged(PaintedPart::Lamp); }) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form2"));
    setFixedSize(BoardLayout::kClientWidthTwips / BoardLayout::kTwipsPerPixel,
                 BoardLayout::kClientHeightTwips / BoardLayout::kTwipsPerPixel);
    setAttribute(Qt::WA_OpaquePaintEvent);

    strip_.moveTo(BoardLayout::toPixels(BoardLayout::kStrip).topLeft());

    // The cells as the window defines them: through their stored property sets,
    // so each shows only its background until its first redraw.
    for (int i = 0; i <= BoardLayout::kCellCount; ++i) {
        auto d = std::make_unique<BoardDigits>(*this, indexed("Degit", i));
        d->setDialogs(services_.dialogs);
        d->ReadProperties({{QStringLiteral("keta"), BoardState::kDefaultDigits}});
        d->setGeometry(
            BoardLayout::toPixels(i == 0 ? BoardLayout::kCellTemplate : BoardLayout::cellTwips(i)));
        cells_[i] = std::move(d);

        auto l = std::make_unique<TicketNumberLabel>(*this, indexed("lblSeiriNum", i));
        l->setGeometry(BoardLayout::toPixels(i == 0 ? BoardLayout::kLabelTemplate
                                                    : BoardLayout::labelTwips(i)));
        labels_[i] = std::move(l);
    }
    cells_[0]->hide();
    labels_[0]->setFontName(QStringLiteral("カナリエ数字平体"));
    labels_[0]->setFontSize(12.75);
    labels_[0]->setText(QStringLiteral("１"));
    labels_[0]->hide();

    // The clock groups: hidden on this board; kept for their colours.
    for (int i = 0; i < 2; ++i) {
        auto t = std::make_unique<BoardDigits>(*this, indexed("TimeDegit", i));
        t->setDialogs(services_.dialogs);
        t->ReadProperties({{QStringLiteral("keta"), 2}});
        t->setGeometry(BoardLayout::toPixels(BoardLayout::kClockDigits[i]));
        t->hide();
        clockDigits_[i] = std::move(t);
    }
    buildViewMenu();
    followState();
}

void BoardWindow::followState() {
    // The cells' formats (some start shifted) come from the state.
    for (int i = 1; i <= BoardCells::kCellCount; ++i) formatCell(i);
    connect(&state_, &BoardState::cellChanged, this, &BoardWindow::drawCell);
    connect(&state_, &BoardState::cellFormatChanged, this, &BoardWindow::formatCell);
    connect(&state_, &BoardState::labelChanged, this, &BoardWindow::showLabel);
    connect(&state_, &BoardState::labelsVisibleChanged, this, [this](bool visible) {
        for (int i = 1; i <= BoardCells::kCellCount; ++i) labels_[i]->setVisible(visible);
    });
    connect(&state_, &BoardState::labelColourChanged, this, [this](uint32_t colour) {
        for (int i = 1; i <= BoardCells::kCellCount; ++i) labels_[i]->setForeColor(colour);
    });
    strip_.setSpeed(state_.scrollSpeed());
    strip_.setScrollStartWait(state_.scrollStartWait());
    connect(&state_, &BoardState::stripTextShown, this, [this](const QString& text) {
        strip_.showName(text);
        emit paintedPartChanged(PaintedPart::Strip);
    });
    connect(&state_, &BoardState::scrollChanged, this, [this](int16_t speed, int32_t startWaitMs) {
        strip_.setSpeed(speed);
        strip_.setScrollStartWait(startWaitMs);
    });
    connect(&state_, &BoardState::clockCleared, this, [this] {
        clockDigits_[0]->setValue(QString());
        clockDigits_[1]->setValue(QString());
    });
}

void BoardWindow::formatCell(int index) {
    const BoardState::CellFormat& f = state_.cell(index).format;
    DigitRow& d = cell(index);
    d.setZeroMode(f.zeroMode);
    d.setShift(f.shift);
    d.setFillZero(f.fillZero);
}

void BoardWindow::drawCell(int index) {
    const BoardState::Cell& c = state_.cell(index);
    DigitRow& d = cell(index);
    switch (c.lamps) {
        case BoardState::Lamps::Value:
            d.setValue(c.value);
            return;
        case BoardState::Lamps::AllLit:
            d.lightAll(true);
            return;
        case BoardState::Lamps::Dark:
            d.lightAll(false);
            return;
    }
}

void BoardWindow::showLabel(int index) {
    const BoardState::Label& l = state_.label(index);
    TicketNumberLabel& label = numberLabel(index);
    label.setFontName(l.face);
    label.setText(l.text);
}

namespace {
QSize designedBoardSize() {
    return {BoardLayout::kClientWidthTwips / BoardLayout::kTwipsPerPixel,
            BoardLayout::kClientHeightTwips / BoardLayout::kTwipsPerPixel};
}
}  // namespace

void BoardWindow::buildViewMenu() {
    contextMenu_ = new QMenu(this);
    viewMenu_ = contextMenu_->addMenu(QStringLiteral("拡大表示"));
    viewMenu_->setObjectName(QStringLiteral("viewMenu"));
    auto* group = new QActionGroup(this);
    for (const int percent : BoardView::kZoomSteps) {
        QAction* a = viewMenu_->addAction(QStringLiteral("%1 %").arg(percent));
        a->setCheckable(true);
        a->setData(percent);
        a->setChecked(percent == view_.zoomPercent);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, percent] { setView({percent, false}); });
    }
    connect(viewMenu_, &QMenu::aboutToShow, this, &BoardWindow::offerFittingZooms);
    viewMenu_->addSeparator();
    fullScreenAction_ = viewMenu_->addAction(QStringLiteral("全画面表示"));
    fullScreenAction_->setCheckable(true);
    fullScreenAction_->setShortcut(QKeySequence(Qt::Key_F11));
    // F11 works whichever of the program's windows is active.
    fullScreenAction_->setShortcutContext(Qt::ApplicationShortcut);
    addAction(fullScreenAction_);
    connect(fullScreenAction_, &QAction::triggered, this, [this] {
        setView({view_.zoomPercent, !view_.fullScreen});
    });
}

void BoardWindow::offerFittingZooms() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    for (QAction* a : viewMenu_->actions())
        if (a != fullScreenAction_ && a->isCheckable())
            a->setEnabled(BoardView::fits(a->data().toInt(), designedBoardSize(),
                                          s->availableGeometry().size()));
}

void BoardWindow::setView(const BoardView& view) {
    const bool wasFullScreen = view_.fullScreen;
    view_ = view;
    if (!BoardView::isZoomStep(view_.zoomPercent)) view_.zoomPercent = 100;
    const QSize designed = designedBoardSize();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (view_.fullScreen && s) {
        const QRect whole = s->geometry();
        scale_ = BoardView::fullScreenScale(whole.size(), designed);
        const QSize board = DrawScale::scaled(designed, scale_);
        origin_ =
            QPoint((whole.width() - board.width()) / 2, (whole.height() - board.height()) / 2);
        if (!wasFullScreen) windowedPosition_ = pos();
        clearMask();
        setFixedSize(whole.size());
        move(whole.topLeft());
        setWindowState(windowState() | Qt::WindowFullScreen);
    } else {
        view_.fullScreen = false;
        scale_ = view_.zoomPercent / 100.0;
        origin_ = QPoint();
        if (wasFullScreen) setWindowState(windowState() & ~Qt::WindowFullScreen);
        setFixedSize(DrawScale::scaled(designed, scale_));
        if (wasFullScreen) move(windowedPosition_);
        applyWindowRegion();
    }
    layoutControls();
    for (QAction* a : viewMenu_->actions())
        if (a != fullScreenAction_ && a->isCheckable())
            a->setChecked(a->data().toInt() == view_.zoomPercent);
    fullScreenAction_->setChecked(view_.fullScreen);
    offerFittingZooms();
    scaledPictureFor_ = 0;
    update();
    emit viewChanged(view_);
}

void BoardWindow::layoutControls() {
    const auto at = [this](const QRect& twips) {
        return BoardLayout::place(twips, scale_).translated(origin_);
    };
    // Cells keep the size their digit settings give them, at the new scale.
    for (int i = 0; i <= BoardLayout::kCellCount; ++i) {
        cells_[i]->setZoom(scale_);
        cells_[i]->moveTo(
            at(i == 0 ? BoardLayout::kCellTemplate : BoardLayout::cellTwips(i)).topLeft());
        labels_[i]->setZoom(scale_);
        labels_[i]->setGeometry(
            at(i == 0 ? BoardLayout::kLabelTemplate : BoardLayout::labelTwips(i)));
    }
    for (int i = 0; i < 2; ++i) {
        clockDigits_[i]->setZoom(scale_);
        clockDigits_[i]->moveTo(at(BoardLayout::kClockDigits[i]).topLeft());
    }
    strip_.setZoom(scale_);
    strip_.moveTo(at(BoardLayout::kStrip).topLeft());
    lamp_.place(scale_, origin_);
}

QImage BoardWindow::pictureAt(double deviceScale) const {
    // The built-in picture is drawn anew; a user's picture (a photo, often)
    // is scaled smoothly.
    if (!picture_) return PanelPicture::builtInAt(deviceScale, face_);
    return picture_->scaled(DrawScale::scaled(picture_->size(), deviceScale), Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation);
}

void BoardWindow::contextMenuEvent(QContextMenuEvent* event) {
    contextMenu_->popup(event->globalPos());
    event->accept();
}

void BoardWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && view_.fullScreen) {
        setView({view_.zoomPercent, false});
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

BoardWindow::~BoardWindow() = default;

void BoardWindow::onLoad() {
    BoardSetup::blankAllCells(*this);
    // The options model stands in for the options dialog; it exists already.
    BoardSetup::applyBoardDefaults(*this, options_);
    if (hooks_.showControlPanel) hooks_.showControlPanel();
    // Top of the window order, not topmost.
    if (controlPanel_) controlPanel_->raise();
    move(0, 0);
    placeControlPanel();
    applyWindowRegion();
    update();
    if (hooks_.loadSettings) hooks_.loadSettings();
}

void BoardWindow::placeControlPanel() {
    if (!controlPanel_) return;
    if (!panelPlacement_ || panelPlacement_->parent() != controlPanel_)
        panelPlacement_ = new CornerPlacement(controlPanel_);
    panelPlacement_->place();
}

void BoardWindow::applyWindowRegion() { setMask(roundRectRegion(width(), height(), 1, 1)); }

BoardDigits& BoardWindow::cell(int index) {
    if (index < 0 || index > BoardLayout::kCellCount) throw Failure::subscriptOutOfRange();
    return *cells_[index];
}

TicketNumberLabel& BoardWindow::numberLabel(int index) {
    if (index < 0 || index > BoardLayout::kCellCount) throw Failure::subscriptOutOfRange();
    return *labels_[index];
}

BoardDigits& BoardWindow::clockDigits(int index) {
    if (index < 0 || index > 1) throw Failure::subscriptOutOfRange();
    return *clockDigits_[index];
}

BoardWindow::Picture& BoardWindow::backlightPicture(int index) {
    if (index < 0 || index > 2) throw Failure::subscriptOutOfRange();
    return backlightPictures_[index];
}

QImage BoardWindow::picture() const { return picture_ ? *picture_ : PanelPicture::builtIn(face_); }

void BoardWindow::setPicture(const Picture& picture) {
    picture_ = picture;
    scaledPictureFor_ = 0;
    update();
}

void BoardWindow::setFace(const BoardStyle::Face& face) {
    if (face == face_) return;
    face_ = face;
    scaledPictureFor_ = 0;
    update();
}

BoardWindow::TwipsPosition BoardWindow::positionInTwips() const {
    // In full screen, where the window goes back to.
    const QPoint p = view_.fullScreen ? windowedPosition_ : frameGeometry().topLeft();
    return {p.x() * BoardLayout::kTwipsPerPixel, p.y() * BoardLayout::kTwipsPerPixel};
}

void BoardWindow::moveToTwips(const TwipsPosition& at) {
    move(reachablePlace({BoardLayout::toPixels(at.left), BoardLayout::toPixels(at.top)},
                        frameGeometry().size()));
}

void BoardWindow::onCellDoubleClicked(int index) {
    DigitRow& clicked = cell(index);
    if (!clicked.userSettable()) return;

    // The control panel waits while the dialog is open, whatever the dialog's result.
    QPointer<QWidget> panel = controlPanel_;
    struct Reenable {
        QPointer<QWidget>& panel;
        ~Reenable() {
            if (panel) panel->setEnabled(true);
        }
    } reenable{panel};
    if (panel) panel->setEnabled(false);

    const int32_t answer = clicked.askSettings();
    const BoardState::CellFormat chosen{clicked.shift(), clicked.zeroMode(), clicked.fillZero()};
    // The dialog's choice goes on every cell, each shown again with its value;
    // whatever else it hands back stays on the clicked cell alone.
    if (answer == 1)
        state_.setAllFormats(chosen);
    else if (index >= 1)
        state_.setFormat(index, chosen);
}

void BoardWindow::clearClock() { state_.clearClock(); }

void BoardWindow::changeEvent(QEvent* event) {
    // Disabled while a dialog of the panel is open, the board looks the same:
    // not painted anew, in the time the dialog takes to open.
    if (event->type() == QEvent::EnabledChange) {
        QAccessible::State disabled;
        disabled.disabled = true;
        QAccessibleStateChangeEvent change(this, disabled);
        QAccessible::updateAccessibility(&change);
        return;
    }
    QWidget::changeEvent(event);
}

void BoardWindow::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRegion& region = event->region();
    if (settle_.wanted() && region != QRegion(settle_.pixel())) settle_.schedule();
    if (p.device()->devicePixelRatioF() != 1.0) {
        // Scaled, a part's edges need not be the device's: everything is drawn
        // under the whole region, the parts over the background.
        paintBackground(p, region);
        paintControls(p, region);
        return;
    }
    // A step's region is a few dozen small rectangles. Under a clip of many
    // rectangles the raster engine fills span by span and hands long span
    // lists to its thread pool, whose wake-ups cost more than the work; so
    // each part is drawn clipped to its own rectangles, which are mostly one.
    // The cells and the strip cover their places whole: nothing is drawn under them.
    QRegion background = region;
    for (const auto& d : cells_)
        if (!d->isHidden() && background.intersects(d->geometry())) background -= d->geometry();
    if (background.intersects(strip_.geometry())) background -= strip_.geometry();
    for (const QRect& r : background) paintBackground(p, r);
    paintControls(p, region, true);
}

void BoardWindow::paintBackground(QPainter& p, const QRegion& region) {
    p.save();
    p.setClipRegion(region);
    const QRect exposed = region.boundingRect();
    // The picture at its own size from the top left; where it ends, the
    // window's grey. In full screen the board stands on black around it.
    const QRect board(origin_, DrawScale::scaled(designedBoardSize(), scale_));
    if (!origin_.isNull()) p.fillRect(exposed, Qt::black);
    p.fillRect(exposed & board, QColor(0xC0, 0xC0, 0xC0));
    if (!picture_ || !picture_->isNull()) {
        // The ratio of what is painted on: the screen, or an image rendered at its own.
        const double dpr = p.device()->devicePixelRatioF(), deviceScale = scale_ * dpr;
        p.save();
        if (deviceScale == 1.0 && origin_.isNull()) {
            p.drawImage(QPoint(0, 0), picture_ ? *picture_ : PanelPicture::builtIn(face_));
        } else {
            if (scaledPictureFor_ != deviceScale) {
                scaledPicture_ = pictureAt(deviceScale);
                scaledPictureFor_ = deviceScale;
            }
            p.setClipRect(board, Qt::IntersectClip);
            // In device pixels, so the picture is never stretched again on the way.
            p.scale(1 / dpr, 1 / dpr);
            p.drawImage(DrawScale::scaled(QRect(origin_, QSize(1, 1)), dpr).topLeft(),
                        scaledPicture_);
        }
        p.restore();
    }
    p.restore();
}

void BoardWindow::paintControls(QPainter& painter, const QRegion& exposed, bool clipEach) {
    // Each part clipped to where it stands, when its edges are the device's pixels.
    const auto paintIn = [&](const QRect& place, const auto& paintPart) {
        if (!exposed.intersects(place)) return;
        if (!clipEach) {
            paintPart();
            return;
        }
        painter.save();
        painter.setClipRegion(exposed & place);
        paintPart();
        painter.restore();
    };
    const auto draw = [&](BoardDigits& d) {
        if (!d.isHidden()) paintIn(d.geometry(), [&] { d.paint(painter, d.pos()); });
    };
    for (auto& d : cells_) draw(*d);
    for (auto& d : clockDigits_) draw(*d);
    for (const auto& l : labels_)
        if (!l->isHidden()) paintIn(l->geometry(), [&] { l->paint(painter); });
    paintIn(strip_.geometry(), [&] { strip_.paint(painter, strip_.pos()); });
    // Over everything, as it was put on the board.
    if (!lamp_.isHidden()) paintIn(lamp_.geometry(), [&] { lamp_.paint(painter); });
}

bool BoardWindow::onControl(QPoint point) const {
    if (cellAt(point) || strip_.geometry().contains(point)) return true;
    for (const auto& l : labels_)
        if (!l->isHidden() && l->geometry().contains(point)) return true;
    return false;
}

int BoardWindow::cellAt(QPoint point) const {
    for (int i = 1; i <= BoardLayout::kCellCount; ++i)
        if (!cells_[i]->isHidden() && cells_[i]->geometry().contains(point)) return i;
    return 0;
}

void BoardWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    const int index = cellAt(event->position().toPoint());
    if (index == 0 || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    onCellDoubleClicked(index);
}

bool BoardWindow::startSystemDrag() {
    QWindow* w = windowHandle();
    return w && w->startSystemMove();
}

void BoardWindow::mousePressEvent(QMouseEvent* event) {
    // Only the window's own surface drags: presses on cells, labels or the strip do not.
    const QPoint at = event->position().toPoint();
    if (cellAt(at)) {
        event->accept();
        return;
    }
    if (onControl(at)) {
        event->ignore();
        return;
    }
    if (event->button() != Qt::LeftButton || view_.fullScreen || childAt(at)) {
        event->ignore();
        return;
    }
    event->accept();
    if (startSystemDrag()) return;
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void BoardWindow::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - dragOffset_);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void BoardWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}
