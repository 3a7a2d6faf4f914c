/*
 * Checks that a message is logged once for each combination of text, mode flags and object ID
 * until the memory of past messages is cleared. That memory is global, so the fixture clears it
 * before and after each test, while LogCapture collects what reaches the log.
 */
#include <gtest/gtest.h>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/LogMessageOnce.h"
#include "Runtime/Utilities/StartupRegistry.h"
#include "TestSupport/LogCapture.h"

namespace
{
class LogMessageOnceTest : public testing::Test
{
protected:
    // The once-set is created by the registry's initialisation pass; running it again is harmless.
    void SetUp() override
    {
        // Has to come before the clearing, which works on the set created here.
        ExecuteInitializations();
        ClearLogMessageOnce();
    }
    void TearDown() override { ClearLogMessageOnce(); }
};

TEST_F(LogMessageOnceTest, SameTextModeAndObjectIsLoggedOnce)
{
    LogCapture log;
    LogMessageOnce("shader missing", kLogModeWarning, 12);
    LogMessageOnce("shader missing", kLogModeWarning, 12);
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].instanceID, 12);
    EXPECT_EQ(log.Messages()[0].mode, kLogModeWarning);

    // Each of these calls differs from the first in one part only, so three messages join the one
    // already logged.
    LogMessageOnce("shader missing", kLogModeWarning, 14);        // another object
    LogMessageOnce("shader missing", kLogModeErrorAndScript, 12); // other flags
    LogMessageOnce("shader missing!", kLogModeWarning, 12);       // other text
    EXPECT_EQ(log.Messages().size(), 4u);
}

TEST_F(LogMessageOnceTest, ClearingLetsEachTextBeLoggedOnceMore)
{
    LogCapture log;
    LogMessageOnce("again", kLogModeLog);
    ClearLogMessageOnce();
    LogMessageOnce("again", kLogModeLog);
    LogMessageOnce("again", kLogModeLog);
    EXPECT_EQ(log.Messages().size(), 2u);
}
} // namespace
