#pragma once

// Whether this test binary was built with AddressSanitizer: its shadow memory,
// slowed threads and exit leak check change what some tests can measure.
#if defined(__SANITIZE_ADDRESS__)
#define MILNEA_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MILNEA_TEST_SANITIZED 1
#endif
#endif
