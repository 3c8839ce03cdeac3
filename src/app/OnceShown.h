#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QWidget;
class QWindow;

// Runs a piece of work once every given window is on the screen and has had
// its first paint, from the event loop: work that the windows need not wait for
// (a sound output opened ahead) does not hold their first showing back, as it
// would from a zero timer that runs before the window system's expose comes.
class OnceShown : public QObject {
  public:
    static void run(const std::vector<QWidget*>& windows, QObject* context,
                    std::function<void()> work);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    OnceShown(const std::vector<QWindow*>& windows, QObject* context, std::function<void()> work);
    // Due once all are exposed; the work runs after the pass that paints them.
    void runIfAllShown();

    std::vector<QWindow*> windows_;
    std::function<void()> work_;
};
