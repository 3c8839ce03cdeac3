#pragma once

// GStreamer, started once for the whole process by whichever thread asks first.
namespace GstFramework {

// Every thread that uses the framework asks here first: the others wait until
// it is started and its registry is read and kept to local files. False when
// the framework cannot start.
bool start();

}  // namespace GstFramework
