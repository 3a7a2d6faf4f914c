// The uncaught-exception hook: logged once, then the handler installed before it.
#include <gtest/gtest.h>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <unistd.h>
#include "Platform/Shell/ShellExceptionHook.h"

namespace
{
[[noreturn]] void EarlierHandler()
{
    std::fputs("earlier handler ran\n", stderr);
    std::fflush(stderr);
    _exit(3);
}

[[noreturn]] void Throw()
{
    throw std::runtime_error("the disk is gone");
}

// Nothing catches the exception: leaving a function that may not throw terminates.
void ThrowUncaught() noexcept
{
    Throw();
}
} // namespace

TEST(ShellExceptionHookDeathTest, AnUncaughtExceptionIsLoggedAndReachesTheEarlierHandler)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::set_terminate(&EarlierHandler);
            InstallUncaughtExceptionHandler();
            InstallUncaughtExceptionHandler(); // a second install does not chain the hook to itself
            ThrowUncaught();
        },
        testing::ExitedWithCode(3),
        "Uncaught exception: std::runtime_error: the disk is gone\n(.|\n)*earlier handler ran");
}

TEST(ShellExceptionHookDeathTest, WithoutAnEarlierHandlerTheExceptionIsLoggedAndTheProcessAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::set_terminate(nullptr);
            InstallUncaughtExceptionHandler();
            ThrowUncaught();
        },
        "Uncaught exception: std::runtime_error: the disk is gone");
}

TEST(ShellExceptionHookDeathTest, TrapNowStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(TrapNow(), "");
}
