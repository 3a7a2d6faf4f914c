#include "Platform/Device/PlatformClock.h"
#include <ctime>

namespace PlatformClock
{
double SecondsSinceStartup()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
} // namespace PlatformClock
