#include "Libraries/libqorv/os/Time.h"
#include <time.h>

namespace qorv::os
{
uint32_t Time::GetTickCount()
{
    // The boot-time clock counts from start-up and, unlike the wall clock, never jumps.
    timespec now;
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0 && clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return 0;
    int64_t ms = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return static_cast<uint32_t>(ms);
}

int64_t Time::GetMonotonicMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t Time::GetTicks100NanosecondsUnix()
{
    timespec now;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return 0;
    return static_cast<int64_t>(now.tv_sec) * kTicksPerSecond + now.tv_nsec / 100;
}

int64_t Time::GetCalendarTicksUtc()
{
    int64_t unixTicks = GetTicks100NanosecondsUnix();
    return unixTicks == 0 ? 0 : unixTicks + kCalendarTicksAtUnixEpoch;
}
} // namespace qorv::os
