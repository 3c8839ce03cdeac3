#pragma once

// A waited sound holds the operator at most its length and half a second; a
// loaded machine fires that limit's timer and runs the event loop late, by up
// to the rest of this margin.
constexpr int kWaitHeldMarginMs = 500 + 250;
