// The analytics bridge over its recording client: event parameters read as JSON objects, and the
// crash handler of the session start chained before the shell's uncaught-exception hook.
#include <gtest/gtest.h>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include "Platform/Analytics/AnalyticsBridge.h"
#include "Platform/Shell/ShellExceptionHook.h"
#include "TestSupport/LogCapture.h"

namespace
{
// One JSON text with the outcome expected from both the plain and the timed event call.
struct ParametersCase
{
    const char* json;
    const char* recorded; // the call the SDK gets for event "E"
    bool refused;         // an error is logged
};

// The bridge's record is shared by the whole process, so it is emptied on both sides of each test
// to keep calls from leaking between tests.
class AnalyticsBridgeTest : public testing::Test
{
protected:
    void SetUp() override { AnalyticsBridgeRecord::Clear(); }
    void TearDown() override { AnalyticsBridgeRecord::Clear(); }
};

TEST_F(AnalyticsBridgeTest, ParametersThatAreNoJsonObjectGiveTheEventWithoutParameters)
{
    const ParametersCase cases[] = {
        {"{\"a\":\"1\",\"b\":2}", "LogEvent(E, {\"a\":\"1\",\"b\":2})", false},
        {"{}", "LogEvent(E, {})", false},
        {"{\"a\":", "LogEvent(E)", true},
        {"not json", "LogEvent(E)", true},
        {"", "LogEvent(E)", true},
        {"[1,2]", "LogEvent(E)", true},
        {"7", "LogEvent(E)", true},
        {nullptr, "LogEvent(E)", true},
    };
    for (const ParametersCase& c : cases)
    {
        SCOPED_TRACE(c.json != nullptr ? c.json : "(null)");
        // Cleared per case as well, because the comparison below expects exactly the two calls of
        // this case.
        AnalyticsBridgeRecord::Clear();
        LogCapture log;
        _flurry_logEventWithParameters("E", c.json);
        _flurry_logTimedEventWithParameters("E", c.json);
        std::string timed = c.recorded;
        // Swaps the 8 characters of "LogEvent" for the timed name, so "LogEvent(E, {})" becomes
        // "LogTimedEvent(E, {})" and the table needs one text per case.
        timed.replace(0, 8, "LogTimedEvent");
        EXPECT_EQ(AnalyticsBridgeRecord::Calls(), (std::vector<std::string>{c.recorded, timed}));
        // Each of the two calls reads the JSON for itself, so a refused text logs two errors.
        EXPECT_EQ(log.Count(kLogTypeError), c.refused ? 2u : 0u);
        if (c.refused)
        {
            EXPECT_TRUE(log.Contains("Analytics event 'E': the parameters are not a JSON object"));
        }
    }
}

// Stands for the handler installed before the shell's. Exit code 3 tells the parent that the chain
// got this far, since an abort would end the process by a signal.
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

TEST(AnalyticsBridgeDeathTest, ACrashAfterTheSessionStartReportsItAndThenRunsTheShellHook)
{
    // This style runs the statement in a freshly started copy of the test program, so the
    // terminate handlers set there do not touch this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handlers are installed from last to first in running order: analytics, then shell, then
    // the earlier one. The pattern checks that order through the printed lines, and the exit code
    // checks the end of the chain.
    EXPECT_EXIT(
        {
            std::set_terminate(&EarlierHandler);
            InstallUncaughtExceptionHandler();
            _flurry_startSession("key", 1);
            _flurry_startSession("key", 1); // a second start does not chain the handler to itself
            ThrowUncaught();
        },
        testing::ExitedWithCode(3),
        "Analytics: LogError\\(Uncaught, Crash!, the disk is gone\\)\n"
        "Uncaught exception: std::runtime_error: the disk is gone\n(.|\n)*earlier handler ran");
}

TEST(AnalyticsBridgeDeathTest, WithoutAnEarlierHandlerTheCrashIsReportedAndTheProcessAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With no handler to chain to, the analytics handler must end the process itself. EXPECT_DEATH
    // accepts any unsuccessful end, so the printed line is what proves that the report was made.
    EXPECT_DEATH(
        {
            std::set_terminate(nullptr);
            _flurry_startSession("key", 0);
            ThrowUncaught();
        },
        "Analytics: LogError\\(Uncaught, Crash!, the disk is gone\\)");
}

TEST_F(AnalyticsBridgeTest, TheSessionStartRecordsItsStepsAndKeepsTheKeyApart)
{
    // The session start replaces the terminate handler of this process, so the current one is kept
    // and put back at the end.
    const std::terminate_handler before = std::get_terminate();
    _flurry_startSession("secret", 0);
    EXPECT_EQ(AnalyticsBridgeRecord::Calls(),
              (std::vector<std::string>{"InstallCrashHandler(Uncaught, Crash!)", "StartSession",
                                        "SetSessionReportsOnPause(1)", "SetCrashReporting(0)"}));
    EXPECT_EQ(AnalyticsBridgeRecord::SessionKey(), "secret");
    // Holds only if the analytics handler was not installed already; the death tests above install
    // it in their child processes. A failed EXPECT does not leave the test, so the restore below
    // still runs.
    EXPECT_NE(std::get_terminate(), before);
    std::set_terminate(before);
}
} // namespace
