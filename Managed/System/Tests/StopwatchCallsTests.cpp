// The time stamps of "System.dll": 100-ns units on the Unix clock the core library's DateTime
// monotonic call reads too.
#include <gtest/gtest.h>
#include "Libraries/libqorv/os/Time.h"
#include "System/Stopwatch.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

void QorvRegisterProgram();

namespace qorv::system::test
{

namespace
{

class StopwatchCallsTest : public qorv::test::ScriptRuntimeTest
{
protected:
    StopwatchCallsTest() : ScriptRuntimeTest(SYSTEM_METADATA, &QorvRegisterProgram) {}
};

TEST_F(StopwatchCallsTest, TimestampsAreUnixTicks)
{
    const int64_t before = os::Time::GetTicks100NanosecondsUnix();
    const int64_t stamp = System_Diagnostics_Stopwatch_GetTimestamp(nullptr);
    const int64_t after = os::Time::GetTicks100NanosecondsUnix();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

} // namespace

} // namespace qorv::system::test
