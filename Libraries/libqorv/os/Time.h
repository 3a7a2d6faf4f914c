#pragma once
// Clocks in the units of the base class library: ticks are 100 ns. Unix ticks count from
// 1970-01-01 UTC, calendar ticks (the library's date values) from 0001-01-01.
#include <cstdint>

namespace qorv::os
{
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kTicksPerSecond = 10000000;
// Calendar ticks of the Unix epoch.
constexpr int64_t kCalendarTicksAtUnixEpoch = 621355968000000000LL;

class Time
{
public:
    // Milliseconds since the machine started, wrapping at 32 bits; only differences between
    // two readings mean anything. Unaffected by changes of the wall clock.
    static uint32_t GetTickCount();
    // Milliseconds of the monotonic clock, for deadlines of waits and polls.
    static int64_t GetMonotonicMilliseconds();
    // Wall-clock time; 0 when the clock cannot be read.
    static int64_t GetTicks100NanosecondsUnix();
    static int64_t GetCalendarTicksUtc();
};
} // namespace qorv::os
