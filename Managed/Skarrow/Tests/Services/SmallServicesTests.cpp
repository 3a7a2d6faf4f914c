// The small services of the game's framework (SmallServices.decl): the named value table, the
// event sink, the tracking session's record and listener, the availability test and the
// separator of joined texts.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/AvailabilityManager.h"
#include "Skarrow/EventSink.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/JoinedTextSeparator.h"
#include "Skarrow/NamedValueTable.h"
#include "Skarrow/TrackingEvent.h"
#include "Skarrow/TrackingRecord.h"
#include "Skarrow/TrackingSession.h"
#include "Skarrow/TrackingSettings.h"
#include "SkarrowTests/ServiceHandlers.h"

namespace
{
// Calls the framework's small services directly and checks their results, their exceptions and
// what their callbacks report. Callbacks from the test handlers write into one shared text, which
// the tests compare as a whole, so both the content and the order of the calls count. The tracking
// listener and the separator provider are set without an instance and therefore outlast the object
// under test. The fixture empties the shared text before each test and unregisters both
// afterwards, which keeps the tests independent of their order.
class SmallServicesTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        // These resets come before the base fixture's own teardown, while the setters can still be
        // called in the environment it set up.
        Skarrow_TrackingSession_set_Listener(nullptr, nullptr);
        Skarrow_JoinedTextSeparator_set_Provider(nullptr, nullptr);
        GameServicesTest::TearDown();
    }
    // The tests call the constructor themselves afterwards, except for TrackingSettings, whose
    // fields they fill directly.
    template <class T> static T* Made(const char* name) { return qorv::codegen::New<T>(GameClass(name)); }
    static QorvObject* Boxed(int32_t value) { return qorv::codegen::Box(qorv_defaults.int32Class, value); }
    static Skarrow_TrackingEvent_t* Event(const char* kind)
    {
        auto* made = Made<Skarrow_TrackingEvent_t>("TrackingEvent");
        Skarrow_TrackingEvent_ctor(made, Text(kind), nullptr, nullptr);
        return made;
    }
};

TEST_F(SmallServicesTest, TheNamedValueTableRefusesRepeatedAndUnknownNamesNamingItsTypeAndTheName)
{
    auto* table = Made<Skarrow_NamedValueTable_t>("NamedValueTable");
    Skarrow_NamedValueTable_ctor(table, nullptr);
    Skarrow_NamedValueTable_Add(table, Text("speed"), Boxed(4), nullptr);
    // A null value still takes up a name: it counts towards the 2 entries, and reading it gives
    // null where an unknown name raises.
    Skarrow_NamedValueTable_Add(table, Text("empty"), nullptr, nullptr);
    EXPECT_EQ(Skarrow_NamedValueTable_get_Count(table, nullptr), 2);
    EXPECT_EQ(qorv::codegen::Unbox<int32_t>(Skarrow_NamedValueTable_Get(table, Text("speed"), nullptr),
                                            qorv_defaults.int32Class),
              4);
    EXPECT_EQ(Skarrow_NamedValueTable_Get(table, Text("empty"), nullptr), nullptr);

    // The search with rfind from position 0 can only match at the start, so this is a prefix test
    // and whatever follows the message is ignored. When nothing is raised the prefix is missing
    // and the check fails.
    const std::string repeated =
        RaisedBy([&] { Skarrow_NamedValueTable_Add(table, Text("speed"), Boxed(5), nullptr); });
    EXPECT_EQ(
        repeated.rfind("System.ArgumentException: NamedValueTable: the name is already used: \"speed\"", 0),
        0u)
        << repeated;
    const std::string unknown = RaisedBy([&] { Skarrow_NamedValueTable_Get(table, Text("lanes"), nullptr); });
    EXPECT_EQ(unknown.rfind("System.ArgumentException: NamedValueTable: no value has the name \"lanes\"", 0),
              0u)
        << unknown;
    EXPECT_EQ(qorv::codegen::Unbox<int32_t>(Skarrow_NamedValueTable_Get(table, Text("speed"), nullptr),
                                            qorv_defaults.int32Class),
              4)
        << "a refused add changes nothing";
}

TEST_F(SmallServicesTest, TheEventSinkAppendsThenHandsTheRecordToItsCallback)
{
    auto* sink = Made<Skarrow_EventSink_t>("EventSink");
    Skarrow_EventSink_ctor(sink, SkarrowTests_ServiceHandlers_Hearing(nullptr), nullptr);
    Skarrow_EventSink_Send(sink, reinterpret_cast<QorvObject*>(Text("jump")), nullptr);
    Skarrow_EventSink_Send(sink, Boxed(3), nullptr);
    // Handing a record to the callback does not take it off the pending list: both records were
    // heard, and both are still counted.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "heardjump;heard3;");
    EXPECT_EQ(Skarrow_EventSink_get_Pending(sink, nullptr)->_size, 2);

    auto* quiet = Made<Skarrow_EventSink_t>("EventSink");
    // Without a callback, Send still appends, and a null record counts as an entry like any other.
    Skarrow_EventSink_ctor(quiet, nullptr, nullptr);
    Skarrow_EventSink_Send(quiet, nullptr, nullptr);
    EXPECT_EQ(Skarrow_EventSink_get_Pending(quiet, nullptr)->_size, 1);
}

TEST_F(SmallServicesTest, TheTrackingSessionStartsItsRecordAndTellsTheListener)
{
    auto* settings = Made<Skarrow_TrackingSettings_t>("TrackingSettings");
    settings->enabled = true;
    settings->sampleRate = 0.5f;
    auto* session = Made<Skarrow_TrackingSession_t>("TrackingSession");
    // The sample value 0.25 lies under the rate 0.5, so the session is sampled; 0.75 lies over it
    // and is not. The answer follows the field at each read and is not fixed at construction.
    Skarrow_TrackingSession_ctor(session, settings, 0.25f, nullptr);
    EXPECT_TRUE(Skarrow_TrackingSession_get_IsSampled(session, nullptr));
    session->sampleValue = 0.75f;
    EXPECT_FALSE(Skarrow_TrackingSession_get_IsSampled(session, nullptr));
    EXPECT_EQ(session->current, nullptr);

    // The first Add creates the record, with no listener set yet. The listener therefore hears
    // only the coin event, while the record holds both.
    Skarrow_TrackingSession_Add(session, Event("start"), nullptr);
    Skarrow_TrackingSession_set_Listener(SkarrowTests_ServiceHandlers_Tracking(nullptr), nullptr);
    Skarrow_TrackingSession_Add(session, Event("coin"), nullptr);
    ASSERT_NE(session->current, nullptr);
    EXPECT_TRUE(session->current->started);
    EXPECT_EQ(Skarrow_TrackingRecord_get_Events(session->current, nullptr)->_size, 2);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "trackedcoin;");
    EXPECT_EQ(RaisedBy([&] { Skarrow_TrackingRecord_Add(session->current, nullptr, nullptr); })
                  .rfind("System.ArgumentNullException", 0),
              0u);
}

TEST_F(SmallServicesTest, ANullKeyIsAlwaysAvailable)
{
    auto* manager = Made<Skarrow_AvailabilityManager_t>("AvailabilityManager");
    Skarrow_AvailabilityManager_ctor(manager, nullptr);
    EXPECT_TRUE(Skarrow_AvailabilityManager_IsAvailable(manager, nullptr, nullptr));
    EXPECT_FALSE(Skarrow_AvailabilityManager_IsAvailable(manager, Text("shop"), nullptr));
    // Making the key available twice must leave a single listing; with two, the one removal below
    // would leave the shop available.
    Skarrow_AvailabilityManager_SetAvailable(manager, Text("shop"), true, nullptr);
    Skarrow_AvailabilityManager_SetAvailable(manager, Text("shop"), true, nullptr);
    EXPECT_TRUE(Skarrow_AvailabilityManager_IsAvailable(manager, Text("shop"), nullptr));
    Skarrow_AvailabilityManager_SetAvailable(manager, Text("shop"), false, nullptr);
    EXPECT_FALSE(Skarrow_AvailabilityManager_IsAvailable(manager, Text("shop"), nullptr)) << "listed once";
}

TEST_F(SmallServicesTest, TheSeparatorIsASpaceUnlessAProviderIsRegistered)
{
    EXPECT_EQ(Skarrow_JoinedTextSeparator_get_Separator(nullptr), u' ');
    Skarrow_JoinedTextSeparator_set_Provider(SkarrowTests_ServiceHandlers_Dashes(nullptr), nullptr);
    EXPECT_EQ(Skarrow_JoinedTextSeparator_get_Separator(nullptr), u'-');
    // Unregistering brings the space back, so the dash is not kept from the earlier read.
    Skarrow_JoinedTextSeparator_set_Provider(nullptr, nullptr);
    EXPECT_EQ(Skarrow_JoinedTextSeparator_get_Separator(nullptr), u' ');
}
} // namespace
