/*
 * Adds the recording menu to the board and runs one recording at a time. A timer hands pictures of
 * the board to the recorder, while the play report tells it, as listener, what is being played.
 * start() takes a first picture to fix the video's size before anything is connected; stop()
 * undoes this in reverse and is also called by the destructor, so the board and the report must
 * outlive this object.
 */
#include "app/BoardRecording.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <cstdio>

#include "platform/Ports.h"
#include "sound/PlayReport.h"
#include "ui/BoardWindow.h"

namespace {

constexpr int kFps = 30;
// Speech still being made and files still being decoded reach the track in time.
constexpr int64_t kAudioLagNs = 400'000'000;
const char* const kWithPanelKey = "record/withPanel";

}  // namespace

QImage RecordingPicture::take() const {
    QWidget* panel = withPanel && panel_ ? panel_() : nullptr;
    const bool hide = hidden_ && hidden_->isVisible();
    // The mark goes out of sight before the panel is grabbed and comes back before returning. One
    // that is not visible is left as it is.
    if (hide) hidden_->setVisible(false);
    const QImage board = board_.grab().toImage();
    QImage picture = board;
    if (panel) {
        const QImage side = panel->grab().toImage();
        // Side by side, as high as the higher of the two: a 600x200 board and a 300x240 panel give
        // 900x240, with black below the board.
        picture = QImage(board.width() + side.width(), std::max(board.height(), side.height()),
                         QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        painter.drawImage(0, 0, board);
        painter.drawImage(board.width(), 0, side);
    }
    if (hide) hidden_->setVisible(true);
    return picture;
}

BoardRecording::BoardRecording(Ports ports) : p_(std::move(ports)), picture_(p_.board, p_.panel) {
    QMenu* menu = p_.board.contextMenu();
    auto* sub = new QMenu(QStringLiteral("録画"), menu);
    sub->setObjectName(QStringLiteral("recordMenu"));
    record_ = sub->addAction(QStringLiteral("録画"));
    record_->setObjectName(QStringLiteral("recordAction"));
    record_->setCheckable(true);
    record_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    record_->setShortcutContext(Qt::WindowShortcut);
    withPanel_ = sub->addAction(QStringLiteral("操作盤も録画する"));
    withPanel_->setObjectName(QStringLiteral("recordPanelAction"));
    withPanel_->setCheckable(true);
    // Set before toggled is connected, so loading the kept choice does not write it back.
    withPanel_->setChecked(
        QSettings(p_.settingsPath, QSettings::IniFormat).value(kWithPanelKey, false).toBool());
    menu->insertMenu(menu->actions().value(0), sub);
    // On the board itself too, so that the key works while the menu is closed.
    p_.board.addAction(record_);
    // triggered comes only from the user, so the setChecked calls in start() and stop() do not
    // lead back into toggle().
    connect(record_, &QAction::triggered, this, [this] { toggle(); });
    connect(withPanel_, &QAction::toggled, this, [this](bool on) {
        QSettings(p_.settingsPath, QSettings::IniFormat).setValue(kWithPanelKey, on);
    });
    tick_.setTimerType(Qt::PreciseTimer);
    // Twice a frame, so that no frame waits long for its picture.
    tick_.setInterval(1000 / kFps / 2);
    connect(&tick_, &QTimer::timeout, this, [this] {
        if (recorder_) recorder_->picture(picture_.take());
    });
}

BoardRecording::~BoardRecording() { stop(); }

void BoardRecording::addKeyTo(QWidget* window) {
    if (window) window->addAction(record_);
}

void BoardRecording::toggle() {
    if (isRecording()) {
        stop();
        return;
    }
    QWidget* owner = p_.panel && p_.panel() ? p_.panel() : &p_.board;
    const QString path = p_.askPath ? p_.askPath(owner) : QString();
    // The click has already checked the action, so a cancelled or refused recording must uncheck
    // it.
    if (path.isEmpty() || !start(path)) record_->setChecked(false);
}

bool BoardRecording::start(const QString& path, Refusal refusal) {
    // Completes an earlier recording first, so its file is not left open.
    stop();
    // Read once here: a change of the menu choice during a recording counts from the next one, and
    // the picture keeps its layout.
    picture_.withPanel = withPanel_->isChecked();
    const QImage first = picture_.take();
    recorder_ = std::make_unique<Recorder>(clock_, kAudioLagNs);
    if (!recorder_->start({path, first.size(), kFps, VideoFile::formatFor(path)})) {
        // Copied out before the recorder that holds it is destroyed.
        const QString why = recorder_->error();
        recorder_.reset();
        const QString text =
            QStringLiteral("%1 に録画できません。\n%2").arg(QDir::toNativeSeparators(path), why);
        if (refusal == Refusal::StandardError) {
            std::fprintf(stderr, "386: %s\n", text.toLocal8Bit().constData());
            return false;
        }
        QWidget* owner = p_.panel && p_.panel() ? p_.panel() : &p_.board;
        p_.messages.show(owner, text, {}, MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Error);
        return false;
    }
    p_.report.setListener(recorder_.get());
    recorder_->picture(first);
    tick_.start();
    record_->setChecked(true);
    showMark(true);
    return true;
}

void BoardRecording::stop() {
    if (!recorder_) return;
    tick_.stop();
    // Detached before the recorder is destroyed, or the report would keep a dangling pointer.
    p_.report.setListener(nullptr);
    // One more picture, so that the video ends with the board as it is now.
    recorder_->picture(picture_.take());
    recorder_->stop();
    recorder_.reset();
    record_->setChecked(false);
    showMark(false);
}

void BoardRecording::showMark(bool shown) {
    QWidget* panel = p_.panel ? p_.panel() : nullptr;
    if (!panel) return;
    // Made on first use, as the panel may not exist earlier. The panel owns it; if the panel is
    // destroyed, mark_ turns null and a new one is made.
    if (!mark_) {
        mark_ = new QLabel(QStringLiteral("● 録画中"), panel);
        mark_->setObjectName(QStringLiteral("recordingMark"));
        mark_->setStyleSheet(QStringLiteral(
            "color: white; background: #d00000; font-weight: bold; padding: 1px 4px;"));
        mark_->adjustSize();
        // Beside the backlight switches, where it covers no control.
        mark_->move(panel->width() - mark_->width() - 6, panel->height() - mark_->height() - 8);
        picture_.hideWhileTaking(mark_);
    }
    mark_->setVisible(shown);
    if (shown) mark_->raise();
}
