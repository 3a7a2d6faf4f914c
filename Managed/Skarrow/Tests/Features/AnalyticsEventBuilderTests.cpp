// The run summary of the game's own analytics: the counters of a run, the tenths with ties to
// even, one summary one frame after the first of several requests, and its texts sent to the
// analytics facade.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsEventBuilder.h"
#include "Skarrow/AnalyticsEventRecord.h"
#include "Skarrow/AnalyticsService.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/AnalyticsEventProbe.h"
#include "SkarrowTests/GenericInstances.h"

namespace
{
using RecordList = System_Collections_Generic_List_1_Skarrow_AnalyticsEventRecord_t;
using RecordListOps = qorv::corlib::ListOps<RecordList, Skarrow_AnalyticsEventRecord_t*>;
using Payload = System_Collections_Generic_Dictionary_2_String_Object_t;
using PayloadOps = qorv::corlib::DictionaryOps<Payload, QorvString*, QorvObject*>;

// Fixture for the summary tests. The builder functions and the probe's list are reached without an
// instance, so their state carries over between calls, and a test plays its own run before it
// reads a summary. Build hands the finished record to the probe's recorder, and Received and Last
// read what that recorder collected.
class AnalyticsEventBuilderTest : public SkarrowEngineTest
{
protected:
    static int32_t Received()
    {
        return RecordListOps::Count(SkarrowTests_AnalyticsEventProbe_get_Received(nullptr));
    }
    // Needs at least one received record, because the index is the count less one. The record
    // itself can be null, as it is for an event kind that is already spent.
    static Skarrow_AnalyticsEventRecord_t* Last()
    {
        return RecordListOps::Get(SkarrowTests_AnalyticsEventProbe_get_Received(nullptr), Received() - 1);
    }
    // The key is a string made for this call, so the lookup relies on keys being compared by
    // content.
    static QorvObject* Value(Skarrow_AnalyticsEventRecord_t* record, const char* key)
    {
        return PayloadOps::Get(record->Payload, qorv::codegen::NewString(key));
    }
    // The cast has to match the boxed type, since nothing checks it here: times are boxed as
    // double and counts as int32_t. A null value must not be passed, which is why a missing
    // first_event_time is compared as a pointer.
    static double AsDouble(QorvObject* boxed)
    {
        return *static_cast<double*>(qorv::vm::Object::Unbox(boxed));
    }
    static int32_t AsInt(QorvObject* boxed) { return *static_cast<int32_t*>(qorv::vm::Object::Unbox(boxed)); }
    // A run that lasted the seconds, reset once before it as the session does before the first run.
    static void PlayRun(float seconds)
    {
        // A reset on its own leaves the finished run's numbers readable, and the tests use it to
        // end a run before building the summary. The reset and start together make the counters
        // begin from zero.
        Skarrow_AnalyticsEventBuilder_OnRunReset(nullptr);
        Skarrow_AnalyticsEventBuilder_OnRunStarted(nullptr);
        // The whole length is added as one frame, and later AddFrameTime calls add to it.
        Skarrow_AnalyticsEventBuilder_AddFrameTime(seconds, nullptr);
    }
    static void AskForSummary()
    {
        Skarrow_AnalyticsEventBuilder_Build(0, SkarrowTests_AnalyticsEventProbe_Recorder(nullptr), nullptr,
                                            nullptr);
    }
};

TEST_F(AnalyticsEventBuilderTest, ARunWithoutCounterEventsReportsNoFirstEventTime)
{
    PlayRun(3.0f);
    Skarrow_AnalyticsEventBuilder_OnRunReset(nullptr);
    Skarrow_AnalyticsEventRecord_t* record = Skarrow_AnalyticsEventBuilder_BuildRunSummary(nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(PayloadOps::Count(record->Payload), 6);
    EXPECT_EQ(AsInt(Value(record, "event_count")), 0);
    // The entry still exists and is one of the six counted above. Its value is null rather than
    // zero, so a run without events differs from one whose first event came at once.
    EXPECT_EQ(Value(record, "first_event_time"), nullptr);
    EXPECT_EQ(AsDouble(Value(record, "run_time")), 3.0);
    EXPECT_EQ(AsInt(Value(record, "finished_cleanly")), 1);
}

TEST_F(AnalyticsEventBuilderTest, CountersFlagsAndTheInterruptShapeTheSummary)
{
    PlayRun(1.5f);
    Skarrow_AnalyticsEventBuilder_OnCounterEvent(nullptr);
    // The second counter event comes at 3.5 seconds. It raises the count to 2 but must not move
    // the first event time from 1.5.
    Skarrow_AnalyticsEventBuilder_AddFrameTime(2.0f, nullptr);
    Skarrow_AnalyticsEventBuilder_OnCounterEvent(nullptr);
    // Of the three flag events two are true, and these alone make up flag_count.
    Skarrow_AnalyticsEventBuilder_OnBoolEvent(true, nullptr);
    Skarrow_AnalyticsEventBuilder_OnBoolEvent(false, nullptr);
    Skarrow_AnalyticsEventBuilder_OnBoolEvent(true, nullptr);
    Skarrow_AnalyticsEventBuilder_MarkInterrupted(nullptr);
    Skarrow_AnalyticsEventBuilder_OnRunReset(nullptr);
    Skarrow_AnalyticsEventRecord_t* record = Skarrow_AnalyticsEventBuilder_BuildRunSummary(nullptr);
    EXPECT_EQ(AsInt(Value(record, "event_count")), 2);
    EXPECT_EQ(AsDouble(Value(record, "first_event_time")), 1.5);
    EXPECT_EQ(AsInt(Value(record, "flag_count")), 2);
    EXPECT_EQ(AsInt(Value(record, "finished_cleanly")), 0) << "the last event was an interrupt";

    PlayRun(1.0f);
    Skarrow_AnalyticsEventBuilder_MarkInterrupted(nullptr);
    Skarrow_AnalyticsEventBuilder_OnCounterEvent(nullptr);
    Skarrow_AnalyticsEventBuilder_OnRunReset(nullptr);
    record = Skarrow_AnalyticsEventBuilder_BuildRunSummary(nullptr);
    EXPECT_EQ(AsInt(Value(record, "finished_cleanly")), 1) << "a counter event after the interrupt";
    EXPECT_EQ(AsInt(Value(record, "flag_count")), 0) << "the counters start again with each run";
}

TEST_F(AnalyticsEventBuilderTest, RunTimesAreRoundedToTenthsWithTiesToEven)
{
    // 12.25 and 12.75 are exact in binary, so they are real ties: 122.5 tenths go to the even 122
    // and 127.5 to 128. 0.05f is stored slightly above 0.05, is therefore no tie, and goes up to
    // 0.1.
    const struct
    {
        float seconds;
        double reported;
    } cases[] = {{12.25f, 12.2}, {12.75f, 12.8}, {0.05f, 0.1}, {0.0f, 0.0}, {12.34f, 12.3}, {99.96f, 100.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        // The comparison is exact, so the result has to be the double nearest to the decimal. A
        // value widened from float would not equal 12.2.
        EXPECT_EQ(Skarrow_AnalyticsEventBuilder_RoundToTenths(c.seconds, nullptr), c.reported);
    }
    PlayRun(12.25f);
    Skarrow_AnalyticsEventBuilder_OnCounterEvent(nullptr);
    // The run now stands at 12.75 and is reported as 12.8, while the first event keeps its own
    // time of 12.25, reported as 12.2. No reset comes before the summary, so it is also built for
    // a run still going on.
    Skarrow_AnalyticsEventBuilder_AddFrameTime(0.5f, nullptr);
    Skarrow_AnalyticsEventRecord_t* record = Skarrow_AnalyticsEventBuilder_BuildRunSummary(nullptr);
    EXPECT_EQ(AsDouble(Value(record, "run_time")), 12.8);
    EXPECT_EQ(AsDouble(Value(record, "first_event_time")), 12.2);
}

TEST_F(AnalyticsEventBuilderTest, TwoRequestsInOneFrameGiveOneSummaryOneFrameLater)
{
    PlayRun(12.75f);
    Skarrow_AnalyticsEventBuilder_OnRunReset(nullptr);
    SkarrowAnalyticsRecording::Start();
    AskForSummary();
    AskForSummary();
    EXPECT_EQ(Received(), 0) << "kind 0 returns at once";
    // The summary waits for the next frame. The two further frames below give a second summary the
    // chance to appear if the repeated request had been kept.
    RunFrames(1);
    ASSERT_EQ(Received(), 1);
    EXPECT_EQ(qorv::codegen::NewString("RunSummary")->length, Last()->Name->length);
    EXPECT_EQ(AsDouble(Value(Last(), "run_time")), 12.8);
    RunFrames(2);
    EXPECT_EQ(Received(), 1) << "the second request was dropped";
    // The facade gets each value as text: the double as 12.8, the integers in digits and the null
    // first event time as an empty text.
    EXPECT_EQ(
        SkarrowAnalyticsRecording::Events(),
        (std::vector<std::string>{"LogEvent(RunSummary, {\"run_time\":\"12.8\",\"event_count\":\"0\","
                                  "\"first_event_time\":\"\",\"player_level\":\"1\",\"flag_count\":\"0\","
                                  "\"finished_cleanly\":\"1\"})"}));
    AskForSummary();
    RunFrames(1);
    EXPECT_EQ(Received(), 2) << "a request after the summary was delivered is served";
}
} // namespace

// Kinds 1 to 8 are built at once by the record builders: the once-only kinds hand a null record
// the second time, kinds 4 and 8 carry a text argument, and a kind outside 0 to 8 calls nothing.
TEST_F(AnalyticsEventBuilderTest, KindsOneToEightAreBuiltAtOnceAndOtherKindsCallNothing)
{
    // The once-only kinds must be unspent here, or the first kind 3 below would already give null.
    // The reset at the end keeps the spent kind from reaching later tests.
    Skarrow_AnalyticsService_Reset(nullptr);
    const auto build = [](int32_t kind, QorvObject* argument)
    {
        Skarrow_AnalyticsEventBuilder_Build(kind, SkarrowTests_AnalyticsEventProbe_Recorder(nullptr), argument,
                                            nullptr);
    };
    // Counts are compared with this start value, so the test does not need the probe's list to be
    // empty.
    const int32_t before = Received();
    // The argument is passed as a plain object, hence the address of the string's object header.
    // The payload value is cast back to a string below.
    build(8, &qorv::codegen::NewString("hello")->object);
    ASSERT_EQ(Received(), before + 1);
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(qorv::utils::StringUtils::Utf16ToUtf8(Last()->Name->chars, Last()->Name->length), "message");
    QorvString* text = reinterpret_cast<QorvString*>(Value(Last(), "text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length), "hello");

    build(3, nullptr);
    ASSERT_EQ(Received(), before + 2);
    EXPECT_NE(Last(), nullptr);
    build(3, nullptr);
    ASSERT_EQ(Received(), before + 3) << "the callback is called with the spent event";
    EXPECT_EQ(Last(), nullptr);

    // 9 and -1 lie just outside the range on either side. Unlike the spent kind 3, they do not
    // even call the callback, so the count stays.
    build(9, nullptr);
    build(-1, nullptr);
    EXPECT_EQ(Received(), before + 3);
    Skarrow_AnalyticsService_Reset(nullptr);
}
