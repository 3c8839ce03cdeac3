#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/displays/DisplayCycle.h"
#include "ui/displays/DisplayFacts.h"

class QAction;
class QMenu;
#include <QScreen>

// The next-stop display: a 16:9 screen of its own window, drawn at any size,
// with the route and destination, 次は / まもなく and the stop's name in
// turn in kanji, hiragana and English (or romaji), and とまります while the
// stop button is lit. It draws the facts it is given and nothing else.
class NextStopDisplay : public QWidget {
    Q_OBJECT
  public:
    enum class Script { Kanji, Kana, English };
    static constexpr std::chrono::milliseconds kScriptInterval{4000};

    // Without a clock, a real one.
    explicit NextStopDisplay(std::unique_ptr<ScrollClock> clock = {}, QWidget* parent = nullptr);

    void setFacts(const DisplayFacts& facts);
    const DisplayFacts& facts() const { return facts_; }

    // The scripts the current stop has, in their order, and the one shown.
    QList<Script> scripts() const { return scripts_; }
    Script script() const;
    // What the screen shows now, line by line.
    QString shownText() const;
    // Every script of it at once: what a screen reader is given.
    QString fullText() const;

    // Full screen on another screen than the board's where there is one.
    void setBoardScreen(QScreen* screen) { boardScreen_ = screen; }
    QAction* fullScreenAction() const { return fullScreen_; }
    void setFullScreen(bool on);

    QSize sizeHint() const override { return {960, 540}; }
    // Where the 16:9 picture lies in the window.
    QRect pictureRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Lines {
        QString route, destination, lead, name, lamp;
    };
    Lines lines(Script s) const;
    void updateAccessibleText();

    DisplayFacts facts_;
    QList<Script> scripts_{Script::Kanji};
    DisplayCycle cycle_;
    QAction* fullScreen_ = nullptr;
    QMenu* menu_ = nullptr;
    QPointer<QScreen> boardScreen_;
    QRect windowed_;
};
