#pragma once
// The application's rotation re-evaluation: the engine asks the application to turn its screen
// to the device orientation again after the set of allowed orientations changed. The headless
// application has no screen to turn; it counts the requests so that callers can be checked.
// Thread rules: any thread.
#include <cstdint>

void AttemptRotationToDeviceOrientation();
// How many re-evaluations were asked for since the program started.
uint64_t GetRotationAttemptCount();
