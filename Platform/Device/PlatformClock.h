#pragma once
// The platform's monotonic clock: seconds since an arbitrary start (the system's monotonic clock,
// which never jumps with the wall-clock time), as float64.
//
// Thread rules: any thread.
namespace PlatformClock
{
double SecondsSinceStartup();
} // namespace PlatformClock
