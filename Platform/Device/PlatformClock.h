#pragma once
// The platform's monotonic clock: seconds since the process started (the system's monotonic
// clock, which never jumps with the wall-clock time, less its reading when the program was
// loaded), as float64. Values start near zero, so that callers keeping them in float32 keep
// millisecond precision for days of running.
//
// Thread rules: any thread.
namespace PlatformClock
{
double SecondsSinceStartup();
} // namespace PlatformClock
