/*
 * Points services() at the object's fakes; its destruction calls resetServices().
 */
#include "TestServices.h"

FakeServices::FakeServices() { services() = Services{&clock, &messages, &waiter, &app, &dialogs}; }

FakeServices::~FakeServices() { resetServices(); }
