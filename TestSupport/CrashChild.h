#pragma once
// Crash tests: an operation runs in a forked child process that is killed (SIGKILL) at a chosen
// moment, and the parent then checks what the operation left on the disk. The child runs only the
// work given (on the forking thread: no other thread of the test process exists in it) and leaves
// with _exit, so that no fixture of the parent is torn down twice.
//
//   const ChildEnd end = RunInChild([&] { Save(); }, /*killAfterMicroseconds=*/300);
//   EXPECT_TRUE(OldOrNew(ReadRaw(path)));
//
// A test hook inside the work can end the child at an exact step with DieNow().
#include <cstdint>
#include <functional>

enum class ChildEnd
{
    Finished, // the work returned
    Killed,   // SIGKILL ended it
    Failed,   // anything else (another signal, the fork failed)
};

// Runs work in a child. With killAfterMicroseconds at 0 or above the parent sends SIGKILL that
// long after the fork; a child that finished earlier counts as finished.
ChildEnd RunInChild(const std::function<void()>& work, int64_t killAfterMicroseconds = -1);

// Ends the calling process at once with SIGKILL, as a crash would.
[[noreturn]] void DieNow();
