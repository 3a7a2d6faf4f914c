// The analytics service's event factories (once-only flags, the linked account, item texts and
// their catalogue entries, the birth date, the interval setting) and its two coroutines.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsEvent.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/AnalyticsService.h"
#include "Skarrow/DelayedReportRoutine.h"
#include "Skarrow/EventFactory.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayTimeRoutine.h"
#include "SkarrowTests/ServicesHandlers.h"
#include "TestSupport/LogCapture.h"
#include "mscorlib/DateTime.h"

namespace EventFactoryTests
{
using ParameterMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using ParameterOps = qorv::corlib::DictionaryOps<ParameterMap, QorvString*, QorvObject*>;
using TextMapOps =
    qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_String_String_t, QorvString*, QorvString*>;

// The once-only flags, the account and the consent live in the service class's statics, which
// outlast a test. They are reset both before and after the test body, so no test depends on which
// one ran earlier.
class EventFactoryTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        Skarrow_AnalyticsService_Reset(nullptr);
    }
    void TearDown() override
    {
        // The service, logger and settings are put back while the base fixture is still up. A
        // logger left enabled or a stored interval would turn the default of 72000 in the interval
        // test into another number.
        Skarrow_AnalyticsService_Reset(nullptr);
        Skarrow_EventLogger_set_IsEnabled(false, nullptr);
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        GameServicesTest::TearDown();
    }
    // Gives direct access to the statics, so a test can read a flag or plant an account without
    // going through the service's own setters.
    static auto* State() { return Skarrow_AnalyticsService_Statics(GameClass("AnalyticsService")); }
    // The cast to a string is unchecked, so use this for text parameters only. A missing key is
    // recorded as a failure naming the key, and the test goes on with a null value.
    static std::string TextParameter(Skarrow_AnalyticsEvent_t* made, const char* key)
    {
        QorvObject* value = nullptr;
        EXPECT_TRUE(ParameterOps::TryGetValue(made->Parameters, Text(key), &value)) << key;
        return Utf8(reinterpret_cast<QorvString*>(value));
    }
    // T has to be the exact type that was boxed, because the unboxed storage is read as T without
    // conversion: int32_t for the year but int64_t for the interval. A missing key fails the
    // expectation and yields T().
    template <class T> static T ValueParameter(Skarrow_AnalyticsEvent_t* made, const char* key)
    {
        QorvObject* value = nullptr;
        EXPECT_TRUE(ParameterOps::TryGetValue(made->Parameters, Text(key), &value)) << key;
        return value != nullptr ? *static_cast<T*>(qorv::vm::Object::Unbox(value)) : T();
    }
};

TEST_F(EventFactoryTest, OnceOnlyEventsAreMadeOnceAndTheFlagIsSetFirst)
{
    Skarrow_AnalyticsEvent_t* first = Skarrow_EventFactory_CreateFirstLaunchEvent(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Utf8(first->Name), "first_launch");
    // The time itself varies, so its length is checked: 8 digits and 2 dashes for the date, the T,
    // 6 digits and 2 colons for the time, and the Z make 20.
    EXPECT_EQ(TextParameter(first, "first_start").size(), 20u) << "yyyy-MM-ddTHH:mm:ssZ";
    EXPECT_EQ(Skarrow_EventFactory_CreateFirstLaunchEvent(nullptr), nullptr);
    EXPECT_TRUE(State()->firstLaunchSent);
    Skarrow_AnalyticsEvent_t* once = Skarrow_EventFactory_CreateOnceEvent(nullptr);
    ASSERT_NE(once, nullptr);
    // This event carries a null dictionary, not an empty one, so code that reads parameters must
    // allow for null.
    EXPECT_EQ(once->Parameters, nullptr);
    EXPECT_EQ(Skarrow_EventFactory_CreateOnceEvent(nullptr), nullptr);
    // Through the dispatcher without a callback the flags are still taken.
    Skarrow_AnalyticsService_Reset(nullptr);
    // Kind 3 is the once-only event. The reset above matters, because the direct call earlier had
    // already set this flag and the check would pass without the dispatcher doing anything.
    Skarrow_EventFactory_Create(3, nullptr, nullptr, nullptr);
    EXPECT_TRUE(State()->onceEventSent);
    Skarrow_EventFactory_Create(9, nullptr, nullptr, nullptr);
    Skarrow_EventFactory_Create(-1, nullptr, nullptr, nullptr);
}

TEST_F(EventFactoryTest, TheLinkedAccountNeedsAnIdentifierAndKeepsTheFlagClearWithout)
{
    // Without an account the factory returns null and leaves the flag alone. If it took the flag
    // here, an account linked later in the session could no longer be reported.
    EXPECT_EQ(Skarrow_EventFactory_CreateLinkedAccountEvent(nullptr), nullptr);
    EXPECT_FALSE(State()->accountEventSent);
    State()->accountId = Text("acct-42");
    Skarrow_AnalyticsEvent_t* made = Skarrow_EventFactory_CreateLinkedAccountEvent(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(TextParameter(made, "account_id"), "acct-42");
    // The account is still set, so this null comes from the flag and not from a missing
    // identifier.
    EXPECT_EQ(Skarrow_EventFactory_CreateLinkedAccountEvent(nullptr), nullptr);
}

TEST_F(EventFactoryTest, ItemEventsLoseTheirMarkersAndFallBackToTheDefaultEntry)
{
    // The entry is stored under the text with its markers, so the lookup has to use the raw text,
    // while the reported item is the stripped one: "[new]board[sale]" gives item "board" and entry
    // "Hover Board".
    TextMapOps::Add(State()->catalogue, Text("[new]board[sale]"), Text("Hover Board"));
    LogCapture log;
    Skarrow_AnalyticsEvent_t* listed = Skarrow_EventFactory_CreateItemEvent(Text("[new]board[sale]"), nullptr);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(TextParameter(listed, "item"), "board");
    EXPECT_EQ(TextParameter(listed, "entry"), "Hover Board");
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
    // An unlisted item still makes an event: "[free]cap" becomes "cap" with the entry "unknown",
    // and one error is logged.
    Skarrow_AnalyticsEvent_t* unlisted = Skarrow_EventFactory_CreateItemEvent(Text("[free]cap"), nullptr);
    ASSERT_NE(unlisted, nullptr);
    EXPECT_EQ(TextParameter(unlisted, "item"), "cap");
    EXPECT_EQ(TextParameter(unlisted, "entry"), "unknown");
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    // Empty and null texts make no event and log one error apiece, which takes the running count
    // from 1 to 3.
    EXPECT_EQ(Skarrow_EventFactory_CreateItemEvent(Text(""), nullptr), nullptr);
    EXPECT_EQ(Skarrow_EventFactory_CreateItemEvent(nullptr, nullptr), nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 3u);
}

TEST_F(EventFactoryTest, BirthDateIntervalConsentAndText)
{
    EXPECT_EQ(Skarrow_EventFactory_CreateBirthDateEvent(nullptr), nullptr) << "no birth date";
    // The age gate's birth date: month and year of the profile.
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_PlayerProfile_set_BirthMonth(profile, 7, nullptr);
    Skarrow_PlayerProfile_set_BirthYear(profile, 2001, nullptr);
    Skarrow_AnalyticsEvent_t* birth = Skarrow_EventFactory_CreateBirthDateEvent(nullptr);
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ(ValueParameter<int32_t>(birth, "year"), 2001);
    EXPECT_EQ(ValueParameter<int32_t>(birth, "month"), 7);
    // Month and year go back to zero so that the birth date does not linger in the profile.
    Skarrow_PlayerProfile_set_BirthMonth(profile, 0, nullptr);
    Skarrow_PlayerProfile_set_BirthYear(profile, 0, nullptr);

    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("eventLogInterval"),
                                    Text("3600"), nullptr);
    EXPECT_EQ(ValueParameter<int64_t>(Skarrow_EventFactory_CreateIntervalEvent(nullptr), "interval"), 72000)
        << "the setting counts only while the event logger is enabled";
    // The same stored text "3600" now comes through as the number 3600. The order matters: the
    // default has to be read before the logger is enabled.
    Skarrow_EventLogger_set_IsEnabled(true, nullptr);
    EXPECT_EQ(ValueParameter<int64_t>(Skarrow_EventFactory_CreateIntervalEvent(nullptr), "interval"), 3600);

    State()->consentStatus = true;
    EXPECT_TRUE(ValueParameter<bool>(Skarrow_EventFactory_CreateConsentEvent(nullptr), "status"));
    EXPECT_EQ(TextParameter(Skarrow_EventFactory_CreateTextEvent(Text("hello"), nullptr), "text"), "hello");
}

TEST_F(EventFactoryTest, TheCoroutinesCountPlayTimeReportOnceAndFollowTheEnumeratorRules)
{
    // New only allocates the object, so the constructor has to be called on it before the first
    // step.
    auto* counter = qorv::codegen::New<Skarrow_PlayTimeRoutine_t>(GameClass("PlayTimeRoutine"));
    Skarrow_PlayTimeRoutine_ctor(counter, nullptr);
    EXPECT_TRUE(Skarrow_PlayTimeRoutine_MoveNext(counter, nullptr));
    EXPECT_EQ(Skarrow_PlayTimeRoutine_get_Current(counter, nullptr), nullptr) << "waits one frame";
    // The counter has no end of its own: every further step asks for another frame until Dispose
    // puts the state at -1, after which MoveNext returns false.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(Skarrow_PlayTimeRoutine_MoveNext(counter, nullptr));
    // Frame times are not fixed here, so the play time is only checked not to be negative.
    EXPECT_GE(Skarrow_AnalyticsService_get_PlayTime(nullptr), 0.0f);
    Skarrow_PlayTimeRoutine_Dispose(counter, nullptr);
    EXPECT_EQ(Skarrow_PlayTimeRoutine_get_State(counter, nullptr), -1);
    EXPECT_FALSE(Skarrow_PlayTimeRoutine_MoveNext(counter, nullptr));
    EXPECT_NE(RaisedBy([counter] { Skarrow_PlayTimeRoutine_Reset(counter, nullptr); }).find("NotSupportedException"),
              std::string::npos);

    // The report carries the play time to one decimal, so 12.345 arrives as 12.3.
    Skarrow_AnalyticsService_set_PlayTime(12.345f, nullptr);
    Skarrow_AnalyticsEvent_t* report = Skarrow_AnalyticsService_BuildReport(nullptr);
    EXPECT_FLOAT_EQ(ValueParameter<float>(report, "play_time"), 12.3f);

    auto* delayed = qorv::codegen::New<Skarrow_DelayedReportRoutine_t>(GameClass("DelayedReportRoutine"));
    Skarrow_DelayedReportRoutine_ctor(delayed, nullptr, nullptr);
    // The slot must be filled first. Otherwise the null check after the second step would pass
    // even if the routine did not clear it.
    Skarrow_AnalyticsService_set_ReportRoutine(reinterpret_cast<QorvObject*>(delayed), nullptr);
    // The first step only waits and leaves the slot occupied. The second one ends the routine,
    // empties the slot and leaves the state at -1.
    EXPECT_TRUE(Skarrow_DelayedReportRoutine_MoveNext(delayed, nullptr));
    EXPECT_NE(Skarrow_AnalyticsService_get_ReportRoutine(nullptr), nullptr);
    EXPECT_FALSE(Skarrow_DelayedReportRoutine_MoveNext(delayed, nullptr));
    EXPECT_EQ(Skarrow_AnalyticsService_get_ReportRoutine(nullptr), nullptr) << "a new report can start";
    EXPECT_EQ(Skarrow_DelayedReportRoutine_get_State(delayed, nullptr), -1);
    EXPECT_NE(RaisedBy([delayed] { Skarrow_DelayedReportRoutine_Reset(delayed, nullptr); }).find("NotSupportedException"),
              std::string::npos);
}
TEST_F(EventFactoryTest, TheDispatcherHandsEachDueEventToTheCallbackOnce)
{
    // The record is shared by the tests that use these handlers, so it is emptied before use and
    // again at the end.
    SkarrowTestRecord::Calls().clear();
    Skarrow_AnalyticsEventHandler_t* events = SkarrowTests_ServicesHandlers_AnalyticsEvents(nullptr);
    // Kinds 1 and 3 come twice to show that the repeat is dropped. Kind 2 yields nothing yet
    // because no account is set, and the birth date is missing as well.
    for (int32_t kind : {1, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9})
        Skarrow_EventFactory_Create(kind, events, Text("cap"), nullptr);
    State()->accountId = Text("acct");
    // The earlier kind 2 call did not use up the flag, so the first of these two delivers the
    // account event and the second delivers nothing.
    Skarrow_EventFactory_Create(2, events, nullptr, nullptr);
    Skarrow_EventFactory_Create(2, events, nullptr, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "event:first_launch;event:tutorial_seen;event:item_acquired;"
                                          "event:report_interval;event:consent;event:message;event:account_linked;");
    SkarrowTestRecord::Calls().clear();
}
} // namespace EventFactoryTests
