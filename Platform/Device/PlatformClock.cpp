#include "Platform/Device/PlatformClock.h"
#include <ctime>

namespace PlatformClock
{
namespace
{
double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Read once, on the first call or when the program is loaded, whichever comes first.
double Origin()
{
    static const double origin = MonotonicSeconds();
    return origin;
}

[[maybe_unused]] const double s_LoadTimeOrigin = Origin();
} // namespace

double SecondsSinceStartup()
{
    return MonotonicSeconds() - Origin();
}
} // namespace PlatformClock
