#include "app/OnceShown.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

void OnceShown::run(const std::vector<QWidget*>& windows, QObject* context,
                    std::function<void()> work) {
    std::vector<QWindow*> handles;
    for (QWidget* w : windows)
        if (w && w->windowHandle()) handles.push_back(w->windowHandle());
    // Nothing to wait for (no window made): as soon as the event loop runs.
    if (handles.empty()) {
        QTimer::singleShot(0, context, std::move(work));
        return;
    }
    auto* watcher = new OnceShown(handles, context, std::move(work));
    QTimer::singleShot(0, watcher, [watcher] { watcher->runIfAllShown(); });
}

OnceShown::OnceShown(const std::vector<QWindow*>& windows, QObject* context,
                     std::function<void()> work)
    : QObject(context), windows_(windows), work_(std::move(work)) {
    for (QWindow* w : windows_) {
        w->installEventFilter(this);
        // A window gone before it showed leaves nothing to wait for.
        connect(w, &QObject::destroyed, this, [this, w] {
            std::erase(windows_, w);
            runIfAllShown();
        });
    }
}

bool OnceShown::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Expose) {
        // After the expose has been handled: its paint comes first.
        QTimer::singleShot(0, this, [this] { runIfAllShown(); });
    }
    return false;
}

void OnceShown::runIfAllShown() {
    if (!work_) return;
    if (!std::all_of(windows_.begin(), windows_.end(),
                     [](const QWindow* w) { return w->isExposed(); }))
        return;
    for (QWindow* w : windows_) w->removeEventFilter(this);
    const std::function<void()> work = std::exchange(work_, nullptr);
    deleteLater();
    work();
}
