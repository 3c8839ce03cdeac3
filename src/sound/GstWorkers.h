#pragma once

#include <functional>

typedef struct _GstElement GstElement;

// State changes and teardowns that may wait on a sound server or a hung
// device run on threads of their own, never on the GUI thread.
namespace GstWorkers {

// Runs the work on the pipeline on a thread of its own, which holds a reference.
void start(GstElement* pipeline, std::function<void(GstElement*)> work);

// The same, waited for at most limitMs; false while it still runs then.
bool runBounded(GstElement* pipeline, std::function<void(GstElement*)> work, int limitMs);

// Sets the pipeline to NULL off this thread and drops the caller's reference.
void tearDown(GstElement* pipeline);

// Waits a bounded while until no work runs, so that none is still inside
// GStreamer when the process exits.
void awaitAll();

}  // namespace GstWorkers
