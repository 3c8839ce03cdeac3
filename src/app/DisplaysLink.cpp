/*
 * Keeps the next-stop window and the LCD fare board in step with the feed and with their menu
 * entries. Each change of the feed passes its facts to both displays, shown or not. Menu clicks
 * and outside callers go through showNextStop and setFareBoard, which also set the check marks,
 * and the event filter follows resizing of the board and hiding of the window.
 */
#include "app/DisplaysLink.h"

#include <QActionGroup>
#include <QEvent>
#include <QMenu>

#include "app/RouteNames.h"
#include "sound/speech/Readings.h"
#include "ui/BoardWindow.h"
#include "ui/displays/DisplayFeed.h"
#include "ui/displays/LcdFareBoard.h"
#include "ui/displays/NextStopDisplay.h"

// The names must exist before the feed that is given them. The menu must exist before
// setFareBoard, which checks its actions; keep is false because the choice was only just read.
DisplaysLink::DisplaysLink(Ports ports) : p_(std::move(ports)) {
    BoardWindow& board = p_.board;
    names_ = std::make_unique<RouteNames>(Readings::userTable());
    feed_ = std::make_unique<DisplayFeed>(DisplayFeedPorts{p_.data, p_.options, p_.state, *names_});
    nextStop_ = std::make_unique<NextStopDisplay>();
    lcd_ = new LcdFareBoard({}, &board);
    lcd_->hide();
    board.installEventFilter(this);
    connect(feed_.get(), &DisplayFeed::changed, this, [this](const DisplayFacts& facts) {
        nextStop_->setFacts(facts);
        lcd_->setFacts(facts);
    });
    buildMenu();
    setFareBoard(FareBoardChoice::load(p_.choiceFile), false);
}

DisplaysLink::~DisplaysLink() = default;

void DisplaysLink::buildMenu() {
    QMenu* menu = p_.board.contextMenu();
    menu->addSeparator();
    nextStopAction_ = menu->addAction(QStringLiteral("次停留所表示器"));
    nextStopAction_->setObjectName(QStringLiteral("nextStopDisplayAction"));
    nextStopAction_->setCheckable(true);
    // triggered comes from the user's click and not from setChecked, so showNextStop can set the
    // mark without calling itself.
    connect(nextStopAction_, &QAction::triggered, this, [this](bool on) { showNextStop(on); });
    nextStop_->installEventFilter(this);

    QMenu* kinds = menu->addMenu(QStringLiteral("運賃表示器の種類"));
    kinds->setObjectName(QStringLiteral("fareBoardMenu"));
    // The group is exclusive by default, so checking one kind unchecks the other.
    auto* group = new QActionGroup(kinds);
    ledAction_ = kinds->addAction(QStringLiteral("LED 運賃表示器（60 コマ）"));
    lcdAction_ = kinds->addAction(QStringLiteral("液晶運賃表示器"));
    for (QAction* a : {ledAction_, lcdAction_}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    connect(ledAction_, &QAction::triggered, this, [this] { setFareBoard(FareBoardKind::Led); });
    connect(lcdAction_, &QAction::triggered, this, [this] { setFareBoard(FareBoardKind::Lcd); });
}

void DisplaysLink::showNextStop(bool shown) {
    nextStopAction_->setChecked(shown);
    if (!shown) {
        nextStop_->hide();
        return;
    }
    nextStop_->setBoardScreen(p_.board.screen());
    nextStop_->setFacts(feed_->facts());
    nextStop_->show();
    nextStop_->raise();
}

void DisplaysLink::setFareBoard(FareBoardKind kind, bool keep) {
    kind_ = kind;
    (kind == FareBoardKind::Lcd ? lcdAction_ : ledAction_)->setChecked(true);
    lcd_->setGeometry(p_.board.rect());
    lcd_->setVisible(kind == FareBoardKind::Lcd);
    if (kind == FareBoardKind::Lcd) lcd_->raise();
    if (keep && !FareBoardChoice::save(p_.choiceFile, kind) && p_.notSaved)
        p_.notSaved(p_.choiceFile);
}

// Only watches: events go on to their targets. Hiding the window by any route, its own close
// button included, clears the menu mark.
bool DisplaysLink::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &p_.board && event->type() == QEvent::Resize) lcd_->setGeometry(p_.board.rect());
    if (watched == nextStop_.get() && event->type() == QEvent::Hide)
        nextStopAction_->setChecked(false);
    return QObject::eventFilter(watched, event);
}
