#pragma once
// The stopwatch of PerformanceTest.DownloadText: milliseconds since an arbitrary start. Tests
// replace it with a clock of their own (nullptr restores the steady clock). Main thread only.
namespace SkarrowPerformanceTest
{
using Milliseconds = double (*)();
void SetStopwatch(Milliseconds clock);
} // namespace SkarrowPerformanceTest
