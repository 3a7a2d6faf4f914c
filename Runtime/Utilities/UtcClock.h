#pragma once
// The game's one source of the current UTC time: the system clock, unless a test put its own
// clock in its place. `Skarrow.Clock`, the guarded-file store's future-time repairs and the time
// texts read it.
//
//   const int64_t now = UtcNowNanoseconds();   // since 1970-01-01 00:00:00 UTC
//
// Any thread may read it; a test sets and restores the override on its own thread while no other
// thread reads (one atomic pointer: a reader sees either clock, never a torn one).
#include <cstdint>

constexpr int64_t kNanosecondsPerSecond = 1000000000;

using UtcClockFunction = int64_t (*)();

int64_t UtcNowNanoseconds();
// A test's clock in place of the system's; nullptr restores the system clock.
void SetUtcClockOverride(UtcClockFunction clock);
