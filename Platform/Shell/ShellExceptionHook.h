#pragma once
// The last-resort pieces of the shell: the hook for exceptions that nothing caught, and the trap
// that stops the process at once.
//
// The hook is the terminate handler: it logs the exception that is in flight ("Uncaught
// exception: <type>: <what>", the call stack after it) and then calls the terminate handler that
// was installed before it, when there was one (else the process aborts).
//
// Thread rules: install on the main thread during start-up, before other threads run; the hook
// itself runs on whichever thread terminates.

void InstallUncaughtExceptionHandler();
// The installed handler (std::terminate calls it).
[[noreturn]] void LogUncaughtException();
// The line the hook logs for the exception in flight (without the call stack); "Uncaught
// exception: unknown: no exception in flight" when there is none. Exposed for tests.
const char* DescribeUncaughtException(char* buffer, unsigned long size);
// A trap instruction: nothing after it runs.
[[noreturn]] void TrapNow();
