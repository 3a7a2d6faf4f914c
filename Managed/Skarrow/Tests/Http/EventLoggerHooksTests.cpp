// The event logger's start-up and entries (EventLogger.decl) and its hooks (EventLoggerHooks.decl):
// one start-up, the value that turns the logger on, and every entry sent to analytics once while
// the logger is on, through the one handler the hooks add however often they start.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Platform/Analytics/AnalyticsBridge.h"
#include "Skarrow/AnalyticsClient.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/EventLoggerHooks.h"

namespace eventloggerhooks_tests
{
class EventLoggerHooksTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        Skarrow_EventLoggerHooks_Discard(nullptr);
        Skarrow_EventLogger_ResetForTests(nullptr);
        SkarrowAnalyticsRecording::Start();
    }
    void TearDown() override
    {
        Skarrow_EventLoggerHooks_Discard(nullptr);
        Skarrow_EventLogger_ResetForTests(nullptr);
        AnalyticsBridgeRecord::Clear();
        GameServicesTest::TearDown();
    }
};

// The first start-up counts; a false flag leaves the logger off, a later true one changes nothing.
// An entry with a value turns the logger on; each entry is kept as the last one.
TEST_F(EventLoggerHooksTest, TheLoggerStartsOnceAndAValueTurnsItOn)
{
    Skarrow_EventLogger_Initialize(false, nullptr);
    EXPECT_TRUE(Skarrow_EventLogger_get_IsInitialized(nullptr));
    EXPECT_FALSE(Skarrow_EventLogger_get_IsEnabled(nullptr));
    Skarrow_EventLogger_Initialize(true, nullptr);
    EXPECT_FALSE(Skarrow_EventLogger_get_IsEnabled(nullptr)) << "only the first start-up counts";

    Skarrow_EventLogger_Record(6, 0, nullptr, nullptr);
    EXPECT_FALSE(Skarrow_EventLogger_get_IsEnabled(nullptr)) << "a value of 0 leaves the switch";
    EXPECT_EQ(Skarrow_EventLogger_get_RecordCount(nullptr), 1);
    Skarrow_EventLogger_Record(8, 3, Text("shown"), nullptr);
    EXPECT_TRUE(Skarrow_EventLogger_get_IsEnabled(nullptr));
    EXPECT_EQ(Skarrow_EventLogger_get_RecordCount(nullptr), 2);
    EXPECT_EQ(Skarrow_EventLogger_get_LastKind(nullptr), 8);
    EXPECT_EQ(Skarrow_EventLogger_get_LastValue(nullptr), 3);
    EXPECT_EQ(Utf8(Skarrow_EventLogger_get_LastText(nullptr)), "shown");

    Skarrow_EventLogger_ResetForTests(nullptr);
    Skarrow_EventLogger_Initialize(true, nullptr);
    EXPECT_TRUE(Skarrow_EventLogger_get_IsEnabled(nullptr)) << "a first start-up with true turns it on";
}

// The hooks send each entry once while the logger is on (its text, or its value without one), and
// none while it is off; a second Initialize adds no second handler; after Discard nothing is sent.
TEST_F(EventLoggerHooksTest, TheHooksSendEachEntryOnceWhileTheLoggerIsOn)
{
    Skarrow_EventLoggerHooks_Initialize(nullptr);
    Skarrow_EventLoggerHooks_Initialize(nullptr);
    EXPECT_TRUE(Skarrow_EventLoggerHooks_get_IsInitialized(nullptr));
    Skarrow_EventLogger_Record(6, 0, nullptr, nullptr);
    EXPECT_TRUE(SkarrowAnalyticsRecording::Events().empty()) << "the logger is off";
    Skarrow_EventLogger_set_IsEnabled(true, nullptr);
    Skarrow_EventLogger_Record(7, 0, Text("allowed"), nullptr);
    Skarrow_EventLogger_Record(2, 15, nullptr, nullptr);
    const std::vector<std::string> expected = {"LogEvent(EventLog, {\"7\":\"allowed\"})",
                                               "LogEvent(EventLog, {\"2\":\"15\"})"};
    EXPECT_EQ(SkarrowAnalyticsRecording::Events(), expected);

    Skarrow_EventLoggerHooks_Discard(nullptr);
    AnalyticsBridgeRecord::Clear();
    Skarrow_EventLogger_Record(7, 0, Text("later"), nullptr);
    EXPECT_TRUE(SkarrowAnalyticsRecording::Events().empty());
}
} // namespace eventloggerhooks_tests
