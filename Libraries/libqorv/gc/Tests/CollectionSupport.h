#pragma once
// Tests that force collections while other threads are registered skip themselves under the
// thread sanitizer: the collector stops the world with signals, and the sanitizer holds signals
// back until the receiving thread reaches one of its interception points, past the collector's
// retry limit ("Signals delivery fails constantly"). The address-sanitizer and plain builds run
// them.
#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
#define SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER()                                                    \
    GTEST_SKIP() << "the thread sanitizer delays the collector's stop-the-world signals"
#else
#define SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER() static_cast<void>(0)
#endif
