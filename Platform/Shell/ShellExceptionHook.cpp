/*
 * Writes the exception in flight and a call stack to stderr when the process terminates, then runs
 * the terminate handler it displaced, or aborts. The message is built separately in the caller's
 * buffer, so it can be had without ending the process.
 */
#include "Platform/Shell/ShellExceptionHook.h"
#include <cxxabi.h>
#include <execinfo.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace
{
// The terminate handler installed before this one; null when there was none.
std::terminate_handler gPreviousHandler = nullptr;
} // namespace

void InstallUncaughtExceptionHandler()
{
    const std::terminate_handler current = std::get_terminate();
    // Without this test a second install would save the hook as its own predecessor, and
    // LogUncaughtException would call itself without end.
    if (current == &LogUncaughtException)
        return;
    gPreviousHandler = current;
    std::set_terminate(&LogUncaughtException);
}

const char* DescribeUncaughtException(char* buffer, unsigned long size)
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
    {
        std::snprintf(buffer, size, "Uncaught exception: unknown: no exception in flight");
        return buffer;
    }
    const std::type_info* type = abi::__cxa_current_exception_type();
    int status = 0;
    char* demangled =
        type != nullptr ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
    const char* name = demangled != nullptr ? demangled : (type != nullptr ? type->name() : "unknown");
    try
    {
        // Rethrowing lets the catch clauses sort out the type: only a std::exception has a what()
        // text. A thrown int 5 gives "Uncaught exception: int: ".
        std::rethrow_exception(current);
    }
    catch (const std::exception& e)
    {
        std::snprintf(buffer, size, "Uncaught exception: %s: %s", name, e.what());
    }
    catch (...)
    {
        std::snprintf(buffer, size, "Uncaught exception: %s: ", name);
    }
    // name may point into this block, so it is freed only after the text is written.
    std::free(demangled);
    return buffer;
}

void LogUncaughtException()
{
    char line[1024];
    std::fprintf(stderr, "%s\n", DescribeUncaughtException(line, sizeof(line)));
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, 2);
    std::fflush(stderr);
    if (gPreviousHandler != nullptr)
        gPreviousHandler();
    std::abort();
}

void TrapNow()
{
    __builtin_trap();
}
