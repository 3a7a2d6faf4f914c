#pragma once
// The player settings the shell asks for, each with its answer when there are no player settings
// (before the global managers are loaded): "useOSAutorotation" (false), "accelerometerFrequency"
// (0: no accelerometer updates) and "iosAppInBackgroundBehavior" (0: the application pauses in
// the background).
//
// Thread rules: main thread.
#include <cstdint>

bool GetUseOSAutorotation();
int32_t GetAccelerometerFrequency();
int32_t GetAppInBackgroundBehavior();
