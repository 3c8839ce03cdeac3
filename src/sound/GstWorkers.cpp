/*
 * Runs pipeline work on detached threads and counts those still running. Each thread holds its own
 * reference to the pipeline; runBounded and tearDown are both built on start, and awaitAll waits
 * for the shared count to fall to zero.
 */
#include "sound/GstWorkers.h"

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace GstWorkers {

namespace {

struct Running {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};
Running& running() {
    static Running* r = new Running;  // never destroyed: a thread may outlive exit's wait
    return *r;
}
constexpr auto kExitWait = std::chrono::seconds(2);

}  // namespace

void start(GstElement* pipeline, std::function<void(GstElement*)> work) {
    // Taken before the thread exists, so that tearDown can drop the caller's reference as soon as
    // start returns.
    gst_object_ref(pipeline);
    {
        std::lock_guard lock(running().mutex);
        ++running().count;
    }
    std::thread([pipeline, work = std::move(work)] {
        work(pipeline);
        gst_object_unref(pipeline);
        Running& r = running();
        std::lock_guard lock(r.mutex);
        --r.count;
        r.done.notify_all();
    }).detach();
}

bool runBounded(GstElement* pipeline, std::function<void(GstElement*)> work, int limitMs) {
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    // Shared with the thread, since work that outlasts the limit still sets the flag after this
    // function has returned.
    const auto done = std::make_shared<Done>();
    start(pipeline, [work = std::move(work), done](GstElement* p) {
        work(p);
        std::lock_guard lock(done->mutex);
        done->done = true;
        done->cv.notify_all();
    });
    std::unique_lock lock(done->mutex);
    return done->cv.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return done->done; });
}

void tearDown(GstElement* pipeline) {
    if (!pipeline) return;
    start(pipeline, [](GstElement* p) { gst_element_set_state(p, GST_STATE_NULL); });
    gst_object_unref(pipeline);
}

void awaitAll() {
    Running& r = running();
    std::unique_lock lock(r.mutex);
    // After two seconds the wait ends even if threads are still running.
    r.done.wait_for(lock, kExitWait, [&r] { return r.count == 0; });
}

}  // namespace GstWorkers
