#pragma once

#include "Ports.h"

// The process-wide set of platform services. It starts with the real
// implementations; tests replace single services with fakes.
struct Services {
    Clock* clock = nullptr;
    MessageBoxes* messages = nullptr;
    Waiter* waiter = nullptr;
    AppInfo* app = nullptr;
    HelperDialogs* dialogs = nullptr;
};

Services& services();

// Restores the real implementations (tests call it in their tear-down).
void resetServices();
