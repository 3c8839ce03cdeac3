#pragma once

#include "platform/Ports.h"

// The platform services as the composition root hands them to a module
// together with its other ports. Nothing below the root holds a global one.
struct Services {
    Clock& clock;
    MessageBoxes& messages;
    Waiter& waiter;
    AppInfo& app;
    HelperDialogs& dialogs;
};
