#pragma once
// Test hooks of the services client (tests only): the wall clock its sessions and events read, and the outcome
// of the advertising identifier's refresh. Set only while no engine event or request runs.
#include <cstdint>

// Milliseconds since the epoch; null puts back the system's clock.
using ConnectClock = int64_t (*)();
void SetConnectClock(ConnectClock clock);

// When set, its answer is whether a refresh of the advertising identifier succeeds (the identifier
// is read from the platform either way); null: every refresh succeeds.
using AdsIdRefreshHook = bool (*)();
void SetAdsIdRefreshHook(AdsIdRefreshHook hook);
