/*
 * Turns a stored copy of the display facts into one screen of text for one script at a time and
 * paints it in a window of its own. setFacts decides which scripts the stop has and hands their
 * number to the cycle, whose steps refresh the accessible text and ask for a repaint. Painting and
 * shownText both go through lines(), so the picture and the reported text follow the same choices,
 * while fullText puts the scripts together for screen readers.
 */
#include "ui/displays/NextStopDisplay.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "core/FareFile.h"
#include "ui/displays/DisplayPainting.h"

namespace {

// The picture is laid out on this grid and scaled to the window.
constexpr QSize kDesign{1600, 900};

}  // namespace

NextStopDisplay::NextStopDisplay(std::unique_ptr<ScrollClock> clock, QWidget* parent)
    : QWidget(parent, Qt::Window),
      cycle_(clock ? std::move(clock) : makeRealScrollClock(), kScriptInterval) {
    setObjectName(QStringLiteral("nextStopDisplay"));
    setWindowTitle(QStringLiteral("次停留所表示器"));
    setAccessibleName(QStringLiteral("次停留所表示器"));
    setMinimumSize(320, 180);
    resize(sizeHint());
    // Qt no longer clears the background before a paint, so each paint has to cover the whole
    // window, margins included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    cycle_.setOnStep([this](int) {
        updateAccessibleText();
        update();
    });
    fullScreen_ = new QAction(QStringLiteral("全画面表示"), this);
    fullScreen_->setCheckable(true);
    fullScreen_->setShortcut(QKeySequence(Qt::Key_F11));
    fullScreen_->setShortcutContext(Qt::WidgetShortcut);
    addAction(fullScreen_);
    // setChecked does not emit triggered, so the setChecked inside setFullScreen cannot call back
    // into it.
    connect(fullScreen_, &QAction::triggered, this, [this](bool on) { setFullScreen(on); });
    updateAccessibleText();
}

void NextStopDisplay::setFacts(const DisplayFacts& facts) {
    // Compared before facts_ is overwritten. Route, destination, arriving and the lamp are left
    // out, so a change from 次は to まもなく shows in whichever script is up.
    const bool sameStop =
        facts.stop == facts_.stop && facts.blank == facts_.blank && facts.notice == facts_.notice;
    facts_ = facts;
    // Kanji is always there, so the list is never empty; a blank board or a notice has this one
    // entry and nothing to turn through.
    QList<Script> scripts{Script::Kanji};
    if (!facts_.blank && facts_.notice.isEmpty()) {
        if (!facts_.stop.kana.isEmpty() && facts_.stop.kana != facts_.stop.written)
            scripts << Script::Kana;
        // A stop written さくら with the same kana and the English Sakura gets Kanji and English: a
        // kana page would only repeat the first.
        if (!facts_.stop.english.isEmpty()) scripts << Script::English;
    }
    scripts_ = scripts;
    // A new stop starts again from its kanji; the lamp lighting does not.
    if (!sameStop) {
        cycle_.setCount(static_cast<int>(scripts_.size()));
        cycle_.restart();
    }
    updateAccessibleText();
    update();
}

NextStopDisplay::Script NextStopDisplay::script() const {
    const int i = cycle_.current();
    return i >= 0 && i < scripts_.size() ? scripts_[i] : Script::Kanji;
}

NextStopDisplay::Lines NextStopDisplay::lines(Script s) const {
    Lines l;
    const DisplayFacts& f = facts_;
    if (f.blank) return l;
    l.route = f.route.isEmpty() ? QString() : FareFile::routeStem(f.route);
    // A name missing in the asked script falls back to the written one, so a kana page can still
    // show its destination in kanji.
    const auto pick = [s](const StopNames& n) {
        if (s == Script::Kana && !n.kana.isEmpty()) return n.kana;
        if (s == Script::English && !n.english.isEmpty()) return n.english;
        return n.written;
    };
    // A notice takes the place of the stop's name and leaves destination, lead and lamp empty;
    // only the route stays with it.
    if (!f.notice.isEmpty()) {
        l.name = f.notice;
        return l;
    }
    const QString destination = pick(f.destination);
    if (!destination.isEmpty()) {
        if (s == Script::English)
            l.destination = QStringLiteral("For ") + destination;
        else if (s == Script::Kana)
            l.destination = destination + QStringLiteral(" ゆき");
        else
            l.destination = destination + QStringLiteral(" 行");
    }
    switch (s) {
        case Script::Kanji:
            l.lead = f.arriving ? QStringLiteral("まもなく") : QStringLiteral("次は");
            break;
        case Script::Kana:
            l.lead = f.arriving ? QStringLiteral("まもなく") : QStringLiteral("つぎは");
            break;
        case Script::English:
            l.lead = f.arriving ? QStringLiteral("Arriving at") : QStringLiteral("Next");
            break;
    }
    l.name = pick(f.stop);
    if (f.stopRequested)
        l.lamp = s == Script::English ? QStringLiteral("Stopping") : QStringLiteral("とまります");
    return l;
}

QString NextStopDisplay::shownText() const {
    const Lines l = lines(script());
    QStringList out;
    for (const QString& t : {l.route, l.destination, l.lead, l.name, l.lamp})
        if (!t.isEmpty()) out << t;
    return out.join(u'\n');
}

QString NextStopDisplay::fullText() const {
    const DisplayFacts& f = facts_;
    if (f.blank) return QString();
    if (!f.notice.isEmpty()) return f.notice;
    QStringList parts;
    if (!f.route.isEmpty() || !f.destination.written.isEmpty())
        parts << QStringLiteral("%1系統 %2行き")
                     .arg(FareFile::routeStem(f.route), f.destination.written);
    QString name = f.stop.written;
    QStringList other;
    // Reads scripts_, not the script on show, so setFacts has to store the new list before it
    // refreshes this text. 本町 with both readings gives 次は 本町（ほんまち、Honmachi）.
    if (scripts_.contains(Script::Kana)) other << f.stop.kana;
    if (scripts_.contains(Script::English)) other << f.stop.english;
    if (!other.isEmpty()) name += QStringLiteral("（%1）").arg(other.join(QStringLiteral("、")));
    parts << (f.arriving ? QStringLiteral("まもなく ") : QStringLiteral("次は ")) + name;
    if (f.stopRequested) parts << QStringLiteral("とまります");
    return parts.join(QStringLiteral("。"));
}

void NextStopDisplay::updateAccessibleText() {
    const QString text = fullText();
    // Runs at each cycle step too, when the text is the same as before; the comparison then spares
    // a needless update.
    if (accessibleDescription() != text) setAccessibleDescription(text);
}

QRect NextStopDisplay::pictureRect() const { return DisplayPainting::fitted(rect(), kDesign); }

void NextStopDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!DisplayPainting::beginDesign(p, rect(), pictureRect(), kDesign, facts_.blank)) return;

    using DisplayPainting::fitText;
    const Lines l = lines(script());
    // Top: the route and where the bus goes.
    p.fillRect(QRect(0, 0, 1600, 170), QColor(0x12, 0x3a, 0x78));
    if (!l.route.isEmpty()) {
        const QRect badge(40, 28, 230, 114);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(badge, 18, 18);
        p.setPen(QColor(0x12, 0x3a, 0x78));
        fitText(p, badge.adjusted(12, 6, -12, -6), l.route, 90, Qt::AlignCenter);
    }
    p.setPen(Qt::white);
    fitText(p, QRect(310, 20, 1250, 130), l.destination, 84, Qt::AlignVCenter | Qt::AlignLeft);
    // Middle: 次は and the name.
    p.setPen(QColor(0xff, 0xa5, 0x1e));
    fitText(p, QRect(60, 200, 1480, 130), l.lead, 96, Qt::AlignVCenter | Qt::AlignLeft);
    p.setPen(Qt::white);
    fitText(p, QRect(60, 330, 1480, 360), l.name, 300, Qt::AlignCenter);
    // Bottom: the stop button's lamp.
    if (!l.lamp.isEmpty()) {
        p.fillRect(QRect(0, 730, 1600, 170), QColor(0xc8, 0x10, 0x10));
        p.setPen(Qt::white);
        fitText(p, QRect(40, 745, 1520, 140), l.lamp, 120, Qt::AlignCenter);
    } else {
        p.fillRect(QRect(0, 730, 1600, 170), QColor(0x1c, 0x1c, 0x1c));
    }
    if (facts_.unlit) DisplayPainting::unlit(p, QRect(QPoint(0, 0), kDesign));
}

void NextStopDisplay::setFullScreen(bool on) {
    // Set before the early return so that the check mark also follows calls that did not come from
    // the action, such as Escape.
    fullScreen_->setChecked(on);
    // Asking for full screen twice must stop here, or windowed_ would be overwritten with the
    // full-screen geometry.
    if (on == isFullScreen()) return;
    if (!on) {
        showNormal();
        if (windowed_.isValid()) setGeometry(windowed_);
        return;
    }
    windowed_ = geometry();
    QScreen* target = screen();
    // Takes the first screen that is not the board's; with no board screen set that is the first
    // in the list, and with no other screen the window's own stays.
    for (QScreen* s : QGuiApplication::screens())
        if (s != boardScreen_) {
            target = s;
            break;
        }
    if (target) {
        if (windowHandle()) windowHandle()->setScreen(target);
        setGeometry(target->geometry());
    }
    showFullScreen();
}

void NextStopDisplay::contextMenuEvent(QContextMenuEvent* event) {
    if (!menu_) {
        menu_ = new QMenu(this);
        menu_->addAction(fullScreen_);
        menu_->addAction(QStringLiteral("閉じる"), this, &QWidget::close);
    }
    menu_->popup(event->globalPos());
    event->accept();
}

void NextStopDisplay::keyPressEvent(QKeyEvent* event) {
    // Outside full screen Escape goes on to QWidget like other keys.
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        setFullScreen(false);
        return;
    }
    QWidget::keyPressEvent(event);
}
