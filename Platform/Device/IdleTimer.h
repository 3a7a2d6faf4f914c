#pragma once
// The system idle timer: while it is enabled the device may dim and sleep when nobody touches it.
// Enabled at start. Thread rules: any thread.
bool IsIdleTimerEnabled();
void SetIdleTimerEnabled(bool enabled);
