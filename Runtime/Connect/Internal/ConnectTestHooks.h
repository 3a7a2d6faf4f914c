#pragma once
// Test hooks of the services client: the wall clock its sessions and events read. Set only while
// no engine event runs.
#include <cstdint>

// Milliseconds since the epoch; null puts back the system's clock.
using ConnectClock = int64_t (*)();
void SetConnectClock(ConnectClock clock);
