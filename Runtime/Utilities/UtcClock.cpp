// The game's current UTC time (UtcClock.h).
#include "Runtime/Utilities/UtcClock.h"
#include <atomic>
#include <chrono>

namespace
{
// Null means no override. UtcNowNanoseconds loads the pointer once into a local, so the value it
// tests is the one it calls, even if the override changes meanwhile.
std::atomic<UtcClockFunction> gOverride{nullptr};
}

int64_t UtcNowNanoseconds()
{
    if (UtcClockFunction clock = gOverride.load(std::memory_order_acquire))
        return clock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void SetUtcClockOverride(UtcClockFunction clock)
{
    gOverride.store(clock, std::memory_order_release);
}
