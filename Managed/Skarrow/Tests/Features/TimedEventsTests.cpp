// The timed event manager, its event kinds, the debug overrides and the countdown label in the
// running engine. The engine's clock and the game's UTC clock move together: the UTC time is the
// tests' base time (2026-01-01 00:00:00 UTC) plus the seconds the engine clock ran; the manager's
// waits run as coroutines of its host on the real-time frame deltas.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/BoardEvent.h"
#include "Skarrow/BoardTimedEvent.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterTimedEvent.h"
#include "Skarrow/CharacterTimedEventB.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/EnumNameCache.h"
#include "Skarrow/EventCountdownLabel.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/GoalCatalogue.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/LetterEvent.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlainTimedEvent.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PrefabTimedEvent.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TimedEvent.h"
#include "Skarrow/TimedEventDebugOverrides.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "SkarrowTests/TimedEventHandlers.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/GenericInstances.h"

// Everything sits in one named namespace, so that its helpers hide those of other files built
// in the same batch.
namespace SkarrowTimedEventsTests
{
// UTC seconds that correspond to an engine clock reading of 1000; times in the call record and in
// the assertions are counted from here.
constexpr int64_t kBase = 1767225600;
// Engine time in seconds. SetUp puts it back to 1000, and Frames is what moves it afterwards.
double g_EngineClock = 1000.0;

double EngineClock()
{
    return g_EngineClock;
}

// Derives UTC from the engine clock, so the two cannot drift apart: a reading of 1003 gives kBase
// + 3 seconds. The product is about 1.77e18, where neighbouring doubles lie 256 apart; whole and
// half seconds in nanoseconds are multiples of 256 and stay exact, so Now() does not slip to the
// second before.
int64_t UtcClock()
{
    return int64_t((double(kBase) + g_EngineClock - 1000.0) * double(kNanosecondsPerSecond));
}

// A null string becomes "<null>", which keeps it apart from a text that is really empty; several
// tests below expect "".
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string("<null>")
                           : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* S(const char* text)
{
    return qorv::codegen::NewString(text);
}

// The manager, settings, debug flags and call record are all reached through statics, so SetUp and
// TearDown have to bring each of them back to a known state. Time stands still unless a test calls
// Frames, which is why many assertions can compare seconds exactly.
class TimedEvents : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // Both clocks are in place before the engine starts, so its first time reading already
        // comes from the fake clock.
        g_EngineClock = 1000.0;
        TimeManager::SetClock(&EngineClock);
        SetUtcClockOverride(&UtcClock);
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        Skarrow_OnlineSettings_Clear(Settings(), nullptr);
    }
    void TearDown() override
    {
        // The manager is discarded while the engine still runs, so that the next test's first
        // Manager() call builds a new one and runs its first setup. The clocks are released last,
        // after the engine that reads them has gone down.
        Skarrow_TimedEventManager_Discard(nullptr);
        Skarrow_DebugFlags_Reset(nullptr);
        SkarrowEngineTest::TearDown();
        SetUtcClockOverride(nullptr);
        TimeManager::SetClock(nullptr);
    }

    static Skarrow_OnlineSettings_t* Settings() { return Skarrow_OnlineSettings_get_Instance(nullptr); }
    static Skarrow_PlayerProfile_t* Profile() { return Skarrow_PlayerProfile_get_Instance(nullptr); }
    // The first call creates the manager and runs Setup, which may raise EventStarted at once.
    // Settings and handlers that this setup should see must therefore be in place before the first
    // call of Manager(), Current() or Active().
    static Skarrow_TimedEventManager_t* Manager() { return Skarrow_TimedEventManager_get_Instance(nullptr); }
    // Whole seconds, rounded down; half-second frames share a value in pairs.
    static int64_t Now() { return UtcClock() / kNanosecondsPerSecond; }
    static void Set(const char* key, const std::string& value)
    {
        Skarrow_OnlineSettings_SetValue(Settings(), S(key), S(value.c_str()), nullptr);
    }
    // The event's online values; an empty text leaves the key out.
    static void Configure(const std::string& kind, int64_t id, int64_t startOffset, int64_t endOffset)
    {
        // Clears every setting, not just the event's, so a test that needs feature_variant has to
        // set it after Configure.
        Skarrow_OnlineSettings_Clear(Settings(), nullptr);
        if (!kind.empty())
            Set("timed_event_kind", kind);
        Set("timed_event_id", std::to_string(id));
        // Offset 0 writes a plain 0 and not the current time; -60 writes the time one minute ago.
        // The end works the same way.
        Set("timed_event_start", std::to_string(startOffset == 0 ? 0 : Now() + startOffset));
        Set("timed_event_end", std::to_string(endOffset == 0 ? 0 : Now() + endOffset));
    }
    static void DebugSwitch(bool on)
    {
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->useDebugOverrides = on;
    }
    // The events are static, so the handlers can be added before a manager exists and hear its
    // very first setup.
    static void Subscribe()
    {
        Skarrow_TimedEventManager_add_EventStarted(SkarrowTests_TimedEventHandlers_Started(nullptr), nullptr);
        Skarrow_TimedEventManager_add_EventEnded(SkarrowTests_TimedEventHandlers_Ended(nullptr), nullptr);
    }
    static void Frames(int32_t count, double seconds)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // The clock moves before the frame runs, so each frame sees a delta of exactly the
            // given seconds. Frames(6, 1.0) is six frames of one second, not one jump of six,
            // which matters to waits that add up deltas.
            g_EngineClock += seconds;
            RunFrames(1);
        }
    }
    static QorvObject* Current() { return Skarrow_TimedEventManager_get_CurrentEvent(Manager(), nullptr); }
    // Kind 0 asks for the active event of any kind; another kind matches only an event of that
    // kind.
    static QorvObject* Active(int32_t kind)
    {
        return Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(Manager(), kind, nullptr);
    }
    // Goes through the interface slot, so it works on every event class without knowing which one
    // the object is.
    static int32_t KindOf(QorvObject* event)
    {
        return qorv::codegen::CallInterface<int32_t>(event, GameClass("ITimedEvent"),
                                                     Skarrow_ITimedEvent_get_Kind_Slot);
    }
    static bool IsActive(QorvObject* event)
    {
        return qorv::codegen::CallInterface<bool>(event, GameClass("ITimedEvent"),
                                                  Skarrow_ITimedEvent_IsActive_Slot);
    }
    // Calls one of the interface's text methods through its slot. The count must match that
    // method's number of out parameters, since it decides how many pointers are passed.
    static std::vector<std::string> Texts(QorvObject* event, uint16_t slot, int count)
    {
        // Starting from null makes an out parameter that the method never wrote show up as
        // "<null>" instead of passing for an empty text.
        QorvString* a = nullptr;
        QorvString* b = nullptr;
        QorvString* c = nullptr;
        if (count == 2)
            qorv::codegen::CallInterface<void>(event, GameClass("ITimedEvent"), slot, &a, &b);
        else
            qorv::codegen::CallInterface<void>(event, GameClass("ITimedEvent"), slot, &a, &b, &c);
        std::vector<std::string> out{Utf8(a), Utf8(b)};
        if (count == 3)
            out.push_back(Utf8(c));
        return out;
    }
    // Goes from the runtime class to the managed Type object that the name cache takes as its key.
    static System_Type_t* TypeOf(QorvClass* klass)
    {
        return reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
    }
    // The count grows over the whole test, so most tests take it before a step and compare the
    // difference.
    size_t Errors() const { return m_Log.Count(kLogTypeError); }
};

// --- The window and the configured kind ----------------------------------------------------------

TEST_F(TimedEvents, TheWindowHasStrictBoundsAndEndZeroDisablesEveryKind)
{
    struct Case
    {
        const char* name;
        const char* kind;
        const char* start; // "now", "past", "future", "0" or a text
        const char* end;
        bool within;
        // The expected kind, while kind above is the text put into the settings.
        int32_t kind_;
    };
    // Kind 0 alone does not tell a closed window from an unknown name: "Weekly" gives 0 inside an
    // open window, "future start" gives 0 because the window is closed. Each row therefore checks
    // the window as well.
    const Case cases[] = {
        {"end 0 disables", "Board", "past", "0", false, 0},
        {"start 0 is open", "Basic", "0", "future", true, 2},
        {"now equal to start is outside", "Basic", "now", "future", false, 0},
        {"now equal to end is outside", "Basic", "past", "now", false, 0},
        {"future start", "Basic", "future", "future", false, 0},
        {"kind names in other case", "bOaRd", "past", "future", true, 1},
        {"a text that names no kind", "Weekly", "past", "future", true, 0},
        {"no kind", "", "past", "future", true, 0},
        {"a malformed end reads as 0", "Basic", "past", "soon", false, 0},
    };
    // Turns a row's word into a timestamp: "past" is 60 s back and "future" 600 s ahead. Any other
    // text goes through unchanged, which is how "0" and the malformed "soon" reach the settings.
    auto time = [](const char* text)
    {
        const std::string t = text;
        if (t == "now")
            return std::to_string(Now());
        if (t == "past")
            return std::to_string(Now() - 60);
        if (t == "future")
            return std::to_string(Now() + (t == "future" ? 600 : 0));
        return t;
    };
    for (const Case& c : cases)
    {
        // Without this the row with no kind would still find the kind of the row before it.
        Skarrow_OnlineSettings_Clear(Settings(), nullptr);
        if (*c.kind != 0)
            Set("timed_event_kind", c.kind);
        Set("timed_event_start", time(c.start));
        Set("timed_event_end", time(c.end));
        EXPECT_EQ(Skarrow_TimedEventManager_IsWithinEventWindow(nullptr), c.within) << c.name;
        EXPECT_EQ(Skarrow_TimedEventManager_GetConfiguredEventKind(nullptr), c.kind_) << c.name;
    }
    // Neither an unknown kind name nor a malformed number is logged as an error.
    EXPECT_EQ(Errors(), 0u);
}

// --- The current event ----------------------------------------------------------------------------

TEST_F(TimedEvents, AnIdChangeReplacesTheEventAndNoChangeKeepsItBothNotify)
{
    Configure("Basic", 5, -60, 3600);
    Skarrow_TimedEventManager_add_CurrentEventChanged(SkarrowTests_TimedEventHandlers_Changed(nullptr),
                                                      nullptr);
    // The first access builds the manager, whose setup makes the event from the settings above.
    QorvObject* first = Current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(KindOf(first), 2);
    // Drops what building the manager may have recorded, so that only the explicit refreshes are
    // counted.
    SkarrowTestRecord::Calls().clear();
    Skarrow_TimedEventManager_RefreshCurrentEvent(Manager(), nullptr);
    EXPECT_EQ(Current(), first) << "nothing changed: the object stays";
    EXPECT_EQ(SkarrowTestRecord::Calls(), "changed@0;");
    // Only the id changes, and that alone is enough for a new object.
    Set("timed_event_id", "6");
    Skarrow_TimedEventManager_RefreshCurrentEvent(Manager(), nullptr);
    ASSERT_NE(Current(), first);
    EXPECT_EQ(
        Skarrow_BasicTimedEvent_get_Id(reinterpret_cast<Skarrow_BasicTimedEvent_t*>(Current()), nullptr), 6);
    // Two refreshes, two notifications: the first one told its listeners although the object
    // stayed the same.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "changed@0;changed@0;");
    // Ids 5 and 6 each made an event. The counter is not zeroed in this test, so only a lower
    // bound can be checked.
    EXPECT_GE(Skarrow_GoalCatalogue_get_PartialResets(nullptr), 2) << "each new event of a kind other than 8";
    Set("timed_event_kind", "None");
    Skarrow_TimedEventManager_RefreshCurrentEvent(Manager(), nullptr);
    EXPECT_EQ(Current(), nullptr) << "kind 0 makes no event";
}

TEST_F(TimedEvents, TheActiveEventByKindAndOwningTheBoardEndsTheBoardEventAtOnce)
{
    Configure("Board", 7, -60, 3600);
    // Set after Configure, which would have cleared it. A board event needs a board name to be
    // active.
    Set("feature_variant", "Comet");
    Skarrow_TimedEventManager_RefreshCurrentEvent(Manager(), nullptr);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Active(0), Current());
    EXPECT_EQ(Active(1), Current());
    EXPECT_EQ(Active(3), nullptr) << "a kind-1 event is no kind-3 event";
    // The clock has not moved since Configure, so the full offset of the end is left.
    EXPECT_EQ(Skarrow_TimedEventManager_GetSecondsRemaining(Manager(), nullptr), 3600);
    // Board 20 is the one named "Comet". No refresh follows: the event looks at the profile when
    // it is asked, so it stops being active at once.
    Skarrow_PlayerProfile_UnlockBoard(Profile(), 20, nullptr);
    EXPECT_EQ(Active(0), nullptr);
    EXPECT_EQ(Skarrow_TimedEventManager_GetSecondsRemaining(Manager(), nullptr), 0);
}

TEST_F(TimedEvents, WhileTheAgeQuestionIsOpenTheOldEventStaysAndNobodyIsTold)
{
    Configure("Basic", 5, -60, 3600);
    QorvObject* basic = Current();
    ASSERT_NE(basic, nullptr);
    // Added after the manager was built, so the record is still empty when the question opens.
    Skarrow_TimedEventManager_add_CurrentEventChanged(SkarrowTests_TimedEventHandlers_Changed(nullptr),
                                                      nullptr);
    SkarrowTestAgeGate::AskForBirthDate();
    Configure("Board", 9, -60, 3600);
    // The settings now describe a board event, but the refresh must leave the basic one in place.
    Skarrow_TimedEventManager_RefreshCurrentEvent(Manager(), nullptr);
    EXPECT_EQ(Current(), basic);
    // Not even the notification that a refresh without changes normally gives.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    System_DateTime_t birth{};
    System_DateTime_ctor_Int32_Int32_Int32(&birth, 1990, 4, 1, nullptr);
    // No refresh is called here: answering the question is itself what brings the new event. The
    // date makes the player 35 on the test's clock.
    Skarrow_AgeRestriction_SetBirthDate(birth, nullptr);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(KindOf(Current()), 1) << "the answered question runs Setup, which makes the new event";
}

// --- Start and end ----------------------------------------------------------------------------------

TEST_F(TimedEvents, EventStartedRepeatsOnEverySetupUntilTheEndWaitRan)
{
    Configure("Basic", 5, -60, 3);
    // Must come before Manager(), whose first setup raises EventStarted at once for a start in the
    // past.
    Subscribe();
    Manager();
    EXPECT_EQ(SkarrowTestRecord::Calls(), "started@0;") << "a start in the past: delay 0, at once";
    // The application goes to the background and back; the controller's next frame raises the
    // resume event.
    auto* controller = reinterpret_cast<Skarrow_ScreenController_t*>(
        NewObjectWith("ScreenController", GameClass("ScreenController")));
    ASSERT_NE(controller, nullptr);
    // The pause calls alone do not run Setup; the record grows only through the controller's
    // Update that follows.
    Skarrow_ScreenController_HandlePause(controller, true, nullptr);
    Skarrow_ScreenController_HandlePause(controller, false, nullptr);
    Skarrow_ScreenController_Update(controller, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "started@0;started@0;") << "a resume runs Setup";
    EXPECT_EQ(CountGameObjectsNamed("TimedEventTimers"), 1) << "each setup replaces the host";
    // Six one-second frames run well past the end at +3, leaving the wait room to finish one frame
    // late.
    Frames(6, 1.0);
    // Position 0 means the record begins with exactly these two starts and then the end; the time
    // after "ended@" is left open.
    EXPECT_EQ(SkarrowTestRecord::Calls().find("started@0;started@0;ended@"), 0u)
        << SkarrowTestRecord::Calls();
    // The end wait counts real frame deltas: it ends in the frame that reaches +3 or the next.
    EXPECT_GE(Skarrow_PlayerProfile_get_Key85(Profile(), nullptr), kBase + 3);
    // Key85 holds the UTC second at which the end was handled, hence the one-second range.
    EXPECT_LE(Skarrow_PlayerProfile_get_Key85(Profile(), nullptr), kBase + 4);
    SkarrowTestRecord::Calls().clear();
    // The later end opens the window again for the same start, so a setup that had forgotten the
    // start would raise it a third time.
    Set("timed_event_end", std::to_string(Now() + 600));
    Skarrow_TimedEventManager_Setup(Manager(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "the start was handled by the end wait";
}

// A listener that runs Setup again from inside EventStarted replaces the host under the running
// setup; the outer setup stops there and the inner one's waits go on.
TEST_F(TimedEvents, ASetupFromInsideEventStartedLeavesOneHostAndOneEndWait)
{
    Configure("Basic", 5, -60, 2);
    // The handler calls Setup again only the first time; without that limit each setup would raise
    // the event that starts the next one.
    SkarrowTests_TimedEventHandlers_set_SetupAgainOnce(true, nullptr);
    Skarrow_TimedEventManager_add_EventStarted(SkarrowTests_TimedEventHandlers_StartedSetupAgain(nullptr),
                                               nullptr);
    Skarrow_TimedEventManager_add_EventEnded(SkarrowTests_TimedEventHandlers_Ended(nullptr), nullptr);
    Manager();
    // One entry from the outer setup and one from the inner one it triggered. A further entry
    // would mean that the outer setup went on after its host was replaced.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "startedAgain@0;startedAgain@0;");
    EXPECT_EQ(CountGameObjectsNamed("TimedEventTimers"), 1);
    Frames(4, 1.0);
    const std::string calls = SkarrowTestRecord::Calls();
    // The first and the last match being the same proves at most one end; the next line proves
    // that there is one at all. Two surviving waits would record two.
    EXPECT_EQ(calls.find("ended@"), calls.rfind("ended@")) << calls;
    EXPECT_NE(calls.find("ended@"), std::string::npos) << calls;
}

// A day on the fake clock: the event starts at +1 h and ends at +3 h; the label shows the whole
// hours, then the minutes.
TEST_F(TimedEvents, AScriptedDayStartsAndEndsOnceAndTheLabelCountsDown)
{
    Configure("Board", 7, 3600, 10800);
    Set("feature_variant", "Comet");
    Subscribe();
    Manager();
    EngineString error;
    // The label component is added first, and the countdown goes onto the same object so that it
    // can find it there.
    GameObject* object = GameObjectOf(NewObjectWith("Countdown", GameClass("UILabel")));
    ASSERT_NE(object, nullptr);
    auto* countdown = reinterpret_cast<Skarrow_EventCountdownLabel_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*object, GameClass("EventCountdownLabel"), &error)));
    ASSERT_NE(countdown, nullptr) << error.c_str();
    // Refreshes on every frame, so that no text is skipped between two readings.
    countdown->refreshInterval = 0.0f;
    std::vector<std::string> shown;
    // 21,660 frames of half a second are 10,830 s, 30 s past the end, enough to see the end wait
    // finish and the label settle.
    for (int32_t frame = 0; frame < 2 * 10830; ++frame)
    {
        Frames(1, 0.5);
        ASSERT_NE(countdown->label, nullptr);
        const std::string text = Utf8(Skarrow_UILabel_get_text(countdown->label, nullptr));
        // Keeps a text only when it differs from the last one, which turns thousands of frames
        // into the sequence of changes.
        if (shown.empty() || shown.back() != text)
            shown.push_back(text);
    }
    const std::string calls = SkarrowTestRecord::Calls();
    ASSERT_EQ(calls.find("started@"), calls.rfind("started@")) << calls;
    ASSERT_EQ(calls.find("ended@"), calls.rfind("ended@")) << calls;
    // Skips the 8 characters of "started@" (6 for "ended@" below); the number parse stops at the
    // semicolon. The value is seconds since kBase.
    const int64_t started = std::stoll(calls.substr(calls.find("started@") + 8));
    const int64_t ended = std::stoll(calls.substr(calls.find("ended@") + 6));
    EXPECT_GE(started, 3600);
    // The wait adds up frame deltas and can finish a frame after the exact time, so up to one
    // second late is accepted.
    EXPECT_LE(started, 3601);
    EXPECT_GE(ended, 10800);
    EXPECT_LE(ended, 10801);
    // The window is 7200 s long, so "2 hours" needs the full length to be left; a label that
    // noticed the start a second late would go straight to "1 hour". The leading "0 minute" is the
    // time before the start.
    std::vector<std::string> expected{"0 minute", "2 hours", "1 hour"};
    for (int32_t minutes = 59; minutes >= 2; --minutes)
        expected.push_back(std::to_string(minutes) + " minutes");
    expected.push_back("1 minute");
    // Stands both for the last minute and for the time after the end; as the text does not change
    // between them it appears once.
    expected.push_back("0 minute");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(TimedEvents, ALabelThatFindsNoLabelLogsOnceAndStops)
{
    EngineString error;
    // This object carries a timer host and no UILabel, so the countdown has nothing to write to.
    GameObject* object = GameObjectOf(NewObjectWith("NoLabel", GameClass("TimedEventTimerHost")));
    ASSERT_NE(object, nullptr);
    AddComponentFromScripting(*object, GameClass("EventCountdownLabel"), &error);
    // Five frames but one error: a component that kept trying would log on each of them.
    Frames(5, 1.0);
    EXPECT_EQ(Errors(), 1u);
}

// --- Texts ---------------------------------------------------------------------------------------------

TEST_F(TimedEvents, TheCountdownTextUsesHoursFromOneHourAndTheSingularForZeroAndOne)
{
    // Units are rounded down: 61 minutes are 3660 s, and 3660 / 3600 gives "1 hour"; 119 s give "1
    // minute". The switch to hours comes at exactly 3600 s, and 0 takes the singular like 1.
    const struct
    {
        int32_t seconds;
        const char* text;
    } cases[] = {{59 * 60, "59 minutes"}, {60 * 60, "1 hour"}, {61 * 60, "1 hour"}, {30 * 3600, "30 hours"},
                 {0, "0 minute"},         {60, "1 minute"},    {119, "1 minute"},   {2 * 3600, "2 hours"}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(Skarrow_EventCountdownLabel_FormatRemaining(c.seconds, nullptr)), c.text) << c.seconds;
    EXPECT_EQ(Skarrow_TimedEventManager_GetSecondsRemaining(Manager(), nullptr), 0) << "no event";
}

TEST_F(TimedEvents, BoardAndBasicEventsAreActiveOnlyForAPositiveIdAndAnUnownedBoard)
{
    // An empty board name is merely inactive, while a name that is set but matches no board also
    // logs an error; "comet" fails because board names are case-sensitive. The basic events ignore
    // the board.
    const struct
    {
        const char* kind;
        int64_t id;
        const char* board;
        bool active;
        size_t errors;
    } cases[] = {
        {"board", 1, "Comet", true, 0}, {"board", 0, "Comet", false, 0},  {"board", -3, "Comet", false, 0},
        {"board", 1, "", false, 0},     {"board", 1, "comet", false, 1},  {"basic", 1, "", true, 0},
        {"basic", 0, "", false, 0},     {"basic", -1, "Comet", false, 0},
    };
    for (const auto& c : cases)
    {
        Set("feature_variant", c.board);
        // Taken per row, because the error count also holds the errors of the rows before.
        const size_t before = Errors();
        QorvObject* event =
            std::string(c.kind) == "board"
                ? reinterpret_cast<QorvObject*>(Skarrow_BoardEvent_Create(1, c.id, nullptr))
                : reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(2, c.id, nullptr));
        EXPECT_EQ(IsActive(event), c.active) << c.kind << " " << c.id << " " << c.board;
        EXPECT_EQ(Errors() - before, c.errors) << c.kind << " " << c.board;
    }
}

TEST_F(TimedEvents, TheBoardEventsTextsComeFromTheBoardAndTheOnlineSettings)
{
    QorvObject* event = reinterpret_cast<QorvObject*>(Skarrow_BoardEvent_Create(1, 4, nullptr));
    // Set after the event was created: the texts are worked out at each call and not stored at
    // creation.
    Set("feature_variant", "Comet");
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2),
              (std::vector<std::string>{"Event", "A special event is running"}));
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetExtraTexts_Slot, 2),
              (std::vector<std::string>{"Collect letters to win Comet", "Comet is waiting for you"}));
    EXPECT_EQ(
        Texts(event, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3),
        (std::vector<std::string>{"Limited time!", "Win it before the event ends", "Win the Comet board"}));
    Set("timed_event_title", "Summer");
    // Parts are split at semicolons. Four parts are accepted and the first three used, while the
    // two parts further down are too few and leave the built-in texts.
    Set("timed_event_screen_texts", "One;Two;Three;Four");
    Set("feature_variant", "");
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3),
              (std::vector<std::string>{"One", "Two", "Three"}))
        << "the setting replaces the texts even with no board";
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2)[0], "Summer");
    Set("feature_variant", "Comet");
    Set("timed_event_screen_texts", "One;Two");
    size_t logged = Errors();
    EXPECT_EQ(
        Texts(event, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3),
        (std::vector<std::string>{"Limited time!", "Win it before the event ends", "Win the Comet board"}))
        << "a malformed setting replaces nothing";
    EXPECT_EQ(Errors() - logged, 1u);
    Set("feature_variant", "");
    // This mark stays in use to the end of the test, so the later expectation of 2 covers
    // everything from here on.
    const size_t before = Errors();
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetExtraTexts_Slot, 2), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Errors() - before, 1u) << "no board: one error";
    DebugSwitch(true);
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2)[0], "Event")
        << "the switch ignores the settings";
    QorvObject* basic = reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(2, 4, nullptr));
    EXPECT_EQ(Texts(basic, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3),
              (std::vector<std::string>{"", "", ""}));
    // One error from the board event without a board and one from the basic event's three texts;
    // the title read under the switch added none.
    EXPECT_EQ(Errors() - before, 2u);
    EXPECT_EQ(Texts(basic, Skarrow_ITimedEvent_GetExtraTexts_Slot, 2),
              (std::vector<std::string>{"Play every day", "Rewards await"}));
}

TEST_F(TimedEvents, PlainAndFeaturedCharacterEventsAreActiveOnlyForAPositiveIdAndASetCharacter)
{
    // The extreme ids check that all 64 bits are compared: cut to 32 bits, INT64_MAX would become
    // -1 and look inactive. "Comet" is a board and so, like the misspelt "cleo", a name that is
    // set but is no character, which costs one error.
    const struct
    {
        int32_t kind;
        int64_t id;
        const char* character;
        bool active;
        size_t errors;
    } cases[] = {
        {4, 1, "", true, 0},          {4, 0, "", false, 0},        {4, -1, "Cleo", false, 0},
        {4, INT64_MIN, "", false, 0}, {4, INT64_MAX, "", true, 0}, {7, 1, "Cleo", true, 0},
        {7, 0, "Cleo", false, 0},     {7, -5, "Cleo", false, 0},   {7, INT64_MIN, "Cleo", false, 0},
        {7, 1, "", false, 0},         {7, 1, "cleo", false, 1},    {7, 1, "Comet", false, 1},
    };
    for (const auto& c : cases)
    {
        Set("feature_variant", c.character);
        const size_t before = Errors();
        QorvObject* event =
            c.kind == 4 ? reinterpret_cast<QorvObject*>(Skarrow_PlainTimedEvent_Create(4, c.id, nullptr))
                        : reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEvent_Create(7, c.id, nullptr));
        EXPECT_EQ(KindOf(event), c.kind);
        EXPECT_EQ(IsActive(event), c.active) << c.kind << " " << c.id << " " << c.character;
        EXPECT_EQ(Errors() - before, c.errors) << c.kind << " " << c.id << " " << c.character;
    }
    // The manager builds both kinds by their configured kind and carries the id.
    const struct
    {
        const char* kind;
        int32_t expected;
    } built[] = {{"Plain", 4}, {"FeaturedCharacter", 7}};
    for (const auto& b : built)
    {
        Configure(b.kind, 9, -60, 3600);
        // Configure has just cleared the settings. The featured character needs the name to be
        // active; the plain event does not look at it.
        Set("feature_variant", "Cleo");
        Skarrow_TimedEventManager_RefreshCurrentEvent(Manager(), nullptr);
        ASSERT_NE(Current(), nullptr) << b.kind;
        EXPECT_EQ(KindOf(Current()), b.expected);
        EXPECT_EQ(qorv::codegen::CallInterface<int64_t>(Current(), GameClass("ITimedEvent"),
                                                        Skarrow_ITimedEvent_get_Id_Slot),
                  9);
        EXPECT_EQ(Active(b.expected), Current()) << b.kind;
        // Same kind and window, only the id is now 0: whatever the manager holds, it must not be
        // handed out as active.
        Set("timed_event_id", "0");
        Skarrow_TimedEventManager_RefreshCurrentEvent(Manager(), nullptr);
        EXPECT_EQ(Active(b.expected), nullptr) << b.kind << ": id 0 is never the active event";
    }
}

TEST_F(TimedEvents, ThePlainEventsTextsAreItsOwnUnlessTheOnlineSettingsReplaceThem)
{
    QorvObject* event = reinterpret_cast<QorvObject*>(Skarrow_PlainTimedEvent_Create(4, 3, nullptr));
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2),
              (std::vector<std::string>{"Jackpot event", "The top prizes are bigger today"}));
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetExtraTexts_Slot, 2),
              (std::vector<std::string>{"Spin for the jackpot", ""}));
    // Only one text of each pair is set, which shows that every text is replaced on its own and
    // the other keeps its built-in value.
    Set("timed_event_title", "Online title");
    Set("timed_event_detail2", "Online detail");
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2),
              (std::vector<std::string>{"Online title", "The top prizes are bigger today"}));
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetExtraTexts_Slot, 2),
              (std::vector<std::string>{"Spin for the jackpot", "Online detail"}));
    // The online values stay set, so the return of the built-in texts can only come from the
    // switch.
    DebugSwitch(true);
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2),
              (std::vector<std::string>{"Jackpot event", "The top prizes are bigger today"}))
        << "the switch ignores the settings";
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetExtraTexts_Slot, 2),
              (std::vector<std::string>{"Spin for the jackpot", ""}));
    // Asks twice to show that the error belongs to the call and is not logged just the first time.
    for (int call = 1; call <= 2; ++call)
    {
        const size_t before = Errors();
        EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3),
                  (std::vector<std::string>{"", "", ""}));
        EXPECT_EQ(Errors() - before, 1u) << "one error per call";
    }
}

TEST_F(TimedEvents, TheMysteryAndLetterEventsAreBuiltByKindAndActiveOnlyForAPositiveId)
{
    // INT64_MAX must stay positive and INT64_MIN negative, which a comparison of the low 32 bits
    // would get wrong.
    const struct
    {
        int32_t kind;
        int64_t id;
        bool active;
    } cases[] = {{5, 1, true}, {5, 0, false}, {5, -1, false},        {5, INT64_MAX, true},
                 {8, 1, true}, {8, 0, false}, {8, INT64_MIN, false}, {8, INT64_MAX, true}};
    for (const auto& c : cases)
    {
        QorvObject* event =
            c.kind == 5 ? reinterpret_cast<QorvObject*>(Skarrow_PrefabTimedEvent_Create(5, c.id, nullptr))
                        : reinterpret_cast<QorvObject*>(Skarrow_LetterEvent_Create(8, c.id, nullptr));
        EXPECT_EQ(KindOf(event), c.kind);
        EXPECT_EQ(IsActive(event), c.active) << c.kind << " " << c.id;
    }
    // Kind 8 is configured as "tiers" here and as "Tiers" at the end of the test; kind names match
    // in either case.
    const struct
    {
        const char* kind;
        int32_t expected;
        const char* className;
    } built[] = {{"Prefab", 5, "PrefabTimedEvent"}, {"tiers", 8, "LetterEvent"}};
    for (const auto& b : built)
    {
        // Zeroed for each row, so the exact count below belongs to this one refresh. A manager
        // that also reset for kind 8 would make it 2.
        Skarrow_GoalCatalogue_set_PartialResets(0, nullptr);
        Configure(b.kind, 12, -60, 3600);
        Skarrow_TimedEventManager_RefreshCurrentEvent(Manager(), nullptr);
        ASSERT_NE(Current(), nullptr) << b.kind;
        // The kind is a number passed in at creation, so it does not prove which class was built;
        // this check does.
        EXPECT_TRUE(qorv::codegen::IsInst<QorvObject>(Current(), GameClass(b.className)) != nullptr)
            << b.kind;
        EXPECT_EQ(KindOf(Current()), b.expected);
        EXPECT_EQ(qorv::codegen::CallInterface<int64_t>(Current(), GameClass("ITimedEvent"),
                                                        Skarrow_ITimedEvent_get_Id_Slot),
                  12);
        EXPECT_EQ(Active(b.expected), Current()) << b.kind;
        // Asks for the other of the two kinds, to make sure that the kind filter applies.
        EXPECT_EQ(Active(b.expected == 5 ? 8 : 5), nullptr) << b.kind;
        EXPECT_EQ(Skarrow_GoalCatalogue_get_PartialResets(nullptr), 1)
            << b.kind << ": one reset, by the manager for kind 5 and by the letter event for kind 8";
        Set("timed_event_id", "0");
        Skarrow_TimedEventManager_RefreshCurrentEvent(Manager(), nullptr);
        EXPECT_EQ(Active(b.expected), nullptr) << b.kind << ": id 0 is never the active event";
    }
    // A letter event made by the manager offers no letters until code gives it a word.
    Configure("Tiers", 13, -60, 3600);
    Skarrow_TimedEventManager_RefreshCurrentEvent(Manager(), nullptr);
    auto* letters = reinterpret_cast<Skarrow_LetterEvent_t*>(Active(8));
    ASSERT_NE(letters, nullptr);
    char16_t letter = 0;
    // The event itself is active, as Active(8) shows, yet without a word there is nothing to
    // collect.
    EXPECT_FALSE(Skarrow_LetterEvent_TryGetNextLetter(letters, &letter, nullptr));
    EXPECT_FALSE(Skarrow_LetterEvent_get_CanCollectLetters(letters, nullptr));
}

TEST_F(TimedEvents, TheMysteryEventIsTitledByItsNameUnlessTheOnlineSettingsReplaceTheTexts)
{
    QorvObject* event = reinterpret_cast<QorvObject*>(Skarrow_PrefabTimedEvent_Create(5, 3, nullptr));
    // The mystery event has a built-in title but no built-in description or extra texts, hence the
    // empty strings.
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2),
              (std::vector<std::string>{"Mystery power-ups", ""}));
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetExtraTexts_Slot, 2), (std::vector<std::string>{"", ""}));
    Set("timed_event_title", "Online title");
    Set("timed_event_description", "Online description");
    Set("timed_event_detail1", "Online detail");
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2),
              (std::vector<std::string>{"Online title", "Online description"}));
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetExtraTexts_Slot, 2),
              (std::vector<std::string>{"Online detail", ""}));
    DebugSwitch(true);
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2),
              (std::vector<std::string>{"Mystery power-ups", ""}))
        << "the switch ignores the settings";
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetExtraTexts_Slot, 2), (std::vector<std::string>{"", ""}));
    // The three-text call is the one that logs: this event has no such texts, and the caller still
    // gets three empty strings instead of nulls.
    const size_t before = Errors();
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3),
              (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Errors() - before, 1u);
}

TEST_F(TimedEvents, TheFeaturedCharacterOfTheAgeGateIsHiddenFromARestrictedPlayerWhoLacksIt)
{
    // The id of "Character36", the one character the age gate hides in these rows.
    const int32_t gated = 36;
    QorvObject* event = reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEvent_Create(7, 2, nullptr));
    // Owning the character cannot be undone within the test, so the row that unlocks it has to
    // stay last; the rows before it rely on the player not having it. The third row shows that a
    // restricted player still gets other characters.
    const struct
    {
        const char* character;
        bool restricted;
        bool owned;
        bool active;
    } cases[] = {
        {"Character36", true, false, false},
        {"Character36", false, false, true},
        {"Cleo", true, false, true},
        {"Character36", true, true, true},
    };
    for (const auto& c : cases)
    {
        SkarrowTestAgeGate::SetRestricted(c.restricted);
        // Checks that the step really took effect, so that a failing row points at the event and
        // not at its preparation.
        ASSERT_EQ(Skarrow_AgeRestriction_get_IsRestricted(nullptr), c.restricted);
        // Collecting the catalogue's required amount of tokens is what unlocks a character; the
        // amount is read from the catalogue, so a changed price does not break the row.
        if (c.owned && !Skarrow_PlayerProfile_IsCharacterUnlocked(Profile(), gated, nullptr))
            Skarrow_PlayerProfile_AddCollectedTokens(
                Profile(), gated, Skarrow_CharacterCatalog_Get(gated, nullptr)->requiredAmount, nullptr);
        ASSERT_EQ(Skarrow_PlayerProfile_IsCharacterUnlocked(Profile(), gated, nullptr), c.owned);
        Set("feature_variant", c.character);
        EXPECT_EQ(IsActive(event), c.active)
            << c.character << " restricted " << c.restricted << " owned " << c.owned;
    }
}

TEST_F(TimedEvents, TheFeaturedCharacterNamesItsTextsAndWithoutOneTheyAreEmptyAndLogged)
{
    QorvObject* event = reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEvent_Create(7, 2, nullptr));
    Set("feature_variant", "Cleo");
    // The texts use the display name "Skater" and not the setting's "Cleo"; the title and the
    // first of the three screen texts put it in capitals, the extra texts do not.
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2),
              (std::vector<std::string>{"MEET SKATER", "A featured runner joins for a limited time"}));
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetExtraTexts_Slot, 2),
              (std::vector<std::string>{"Play the featured runner", "Unlock Skater before the event ends"}));
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3),
              (std::vector<std::string>{"SKATER", "Featured runner", "Only for a limited time"}));
    Set("timed_event_screen_texts", "One;Two;Three;Four");
    Set("timed_event_detail1", "Online detail");
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3),
              (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetExtraTexts_Slot, 2)[0], "Online detail");
    // Two parts are too few, so the setting is logged and the built-in texts return.
    Set("timed_event_screen_texts", "One;Two");
    size_t before = Errors();
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3),
              (std::vector<std::string>{"SKATER", "Featured runner", "Only for a limited time"}))
        << "a malformed setting replaces nothing";
    EXPECT_EQ(Errors() - before, 1u);
    // Without a character the title still takes the online values, the others only off the switch.
    Set("feature_variant", "");
    Set("timed_event_title", "Online title");
    before = Errors();
    // The online title still applies without a character, but the second text, which has no online
    // value here, stays empty. The missing character is logged once for the call, not once per
    // text.
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2),
              (std::vector<std::string>{"Online title", ""}));
    EXPECT_EQ(Errors() - before, 1u);
    // The debug switch with no debug character: inactive, empty texts, one error per text call.
    DebugSwitch(true);
    Skarrow_TimedEventDebugOverrides_Set(Skarrow_TimedEventDebugOverrides_get_Instance(nullptr),
                                         S("feature_variant"), S(""), nullptr);
    // With the online settings empty, whatever the event shows from here on can only come from the
    // debug overrides or its own texts.
    Skarrow_OnlineSettings_Clear(Settings(), nullptr);
    before = Errors();
    EXPECT_FALSE(IsActive(event));
    EXPECT_EQ(Errors() - before, 0u) << "no character is no error of its own";
    const struct
    {
        uint16_t slot;
        int count;
    } calls[] = {{Skarrow_ITimedEvent_GetTitleTexts_Slot, 2},
                 {Skarrow_ITimedEvent_GetExtraTexts_Slot, 2},
                 {Skarrow_ITimedEvent_GetThreeTexts_Slot, 3}};
    for (const auto& call : calls)
    {
        // Each text method is measured alone, which proves one error per call whatever the number
        // of texts.
        before = Errors();
        const std::vector<std::string> texts = Texts(event, call.slot, call.count);
        EXPECT_EQ(texts, std::vector<std::string>(size_t(call.count), "")) << call.slot;
        EXPECT_EQ(Errors() - before, 1u) << call.slot;
    }
    // The online settings are still empty, so being active again shows that the name now comes
    // from the overrides.
    Skarrow_TimedEventDebugOverrides_Set(Skarrow_TimedEventDebugOverrides_get_Instance(nullptr),
                                         S("feature_variant"), S("Cleo"), nullptr);
    EXPECT_TRUE(IsActive(event)) << "the debug value names the character";
    EXPECT_EQ(Texts(event, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2)[0], "MEET SKATER");
}

TEST_F(TimedEvents, LockedTargetsAreInactiveWhenOwnedOrWithoutExpiry)
{
    // For these two kinds the second argument of Create is the expiry time in UTC seconds, not an
    // id; 0 means none and keeps the event inactive with empty texts.
    const int64_t expiry = Now() + 3600;
    QorvObject* none = reinterpret_cast<QorvObject*>(Skarrow_BoardTimedEvent_Create(6, 0, nullptr));
    QorvObject* board = reinterpret_cast<QorvObject*>(Skarrow_BoardTimedEvent_Create(6, expiry, nullptr));
    QorvObject* character =
        reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEventB_Create(3, expiry, nullptr));
    EXPECT_EQ(KindOf(board), 6);
    EXPECT_EQ(KindOf(character), 3);
    Set("feature_variant", "Comet");
    EXPECT_FALSE(IsActive(none));
    EXPECT_EQ(Texts(none, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3), (std::vector<std::string>{"", "", ""}));
    EXPECT_TRUE(IsActive(board));
    EXPECT_EQ(
        Texts(board, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3),
        (std::vector<std::string>{"Limited time!", "Win it before the event ends", "Unlock Comet now"}));
    EXPECT_EQ(
        Texts(board, Skarrow_ITimedEvent_GetExtraTexts_Slot, 2),
        (std::vector<std::string>{"Get the Comet board for a limited time", "Ride Comet before it is gone"}));
    // Board 20 is Comet, the board on offer: these events end once the player has it.
    Skarrow_PlayerProfile_UnlockBoard(Profile(), 20, nullptr);
    EXPECT_FALSE(IsActive(board)) << "owned";
    // The board and the character event read the same setting, so a board's name leaves the
    // character event without a target.
    EXPECT_FALSE(IsActive(character)) << "Comet is no character";
    Set("feature_variant", "Cleo");
    EXPECT_TRUE(IsActive(character));
    // Cleo (2) asks 50 tokens in the character catalogue; Ada (0) none.
    Skarrow_PlayerProfile_AddCollectedTokens(Profile(), 2, 50, nullptr);
    EXPECT_FALSE(IsActive(character)) << "owned";
    // Ada costs no tokens, so she counts as owned without any step here.
    Set("feature_variant", "Ada");
    EXPECT_FALSE(IsActive(character)) << "owned from the start";
}

TEST_F(TimedEvents, UnderTheSwitchTheTitleIsTheBuiltInTextAndThePopupSettingIsIgnored)
{
    QorvObject* board =
        reinterpret_cast<QorvObject*>(Skarrow_BoardTimedEvent_Create(6, Now() + 600, nullptr));
    Set("timed_event_title", "Online title");
    Set("timed_event_description", "Online message");
    // This event takes its three texts from the popup setting and not from the screen texts
    // setting that the board event reads.
    Set("timed_event_popup_texts", "A;B;C");
    Set("feature_variant", "Zephyr");
    EXPECT_EQ(Texts(board, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2),
              (std::vector<std::string>{"Online title", "Online message"}));
    EXPECT_EQ(Texts(board, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3),
              (std::vector<std::string>{"A", "B", "C"}));
    Set("timed_event_popup_texts", "A;B");
    const size_t before = Errors();
    EXPECT_EQ(
        Texts(board, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3),
        (std::vector<std::string>{"Limited time!", "Win it before the event ends", "Unlock Zephyr now"}));
    EXPECT_EQ(Errors() - before, 1u) << "a malformed setting is logged and replaces nothing";
    // A well-formed value again, so that the built-in texts below are due to the switch and not to
    // a malformed setting.
    Set("timed_event_popup_texts", "A;B;C");
    DebugSwitch(true);
    // Under the switch the board's name is read from the overrides as well; without this entry the
    // texts could not name Zephyr.
    Skarrow_TimedEventDebugOverrides_Set(Skarrow_TimedEventDebugOverrides_get_Instance(nullptr),
                                         S("feature_variant"), S("Zephyr"), nullptr);
    EXPECT_EQ(Texts(board, Skarrow_ITimedEvent_GetTitleTexts_Slot, 2),
              (std::vector<std::string>{"Event", "A special event is running"}));
    EXPECT_EQ(
        Texts(board, Skarrow_ITimedEvent_GetThreeTexts_Slot, 3),
        (std::vector<std::string>{"Limited time!", "Win it before the event ends", "Unlock Zephyr now"}));
}

// --- Debug overrides ----------------------------------------------------------------------------------

TEST_F(TimedEvents, ANewOverrideSetHasKindZeroTheDefaultValueAndADayFromNow)
{
    // An instance may already exist, and only a newly built one has the default values.
    Skarrow_TimedEventDebugOverrides_Discard(nullptr);
    EXPECT_FALSE(Skarrow_TimedEventDebugOverrides_get_HasInstance(nullptr));
    // Reading the instance creates it, while HasInstance above only looks.
    auto* values = Skarrow_TimedEventDebugOverrides_get_Instance(nullptr);
    EXPECT_TRUE(Skarrow_TimedEventDebugOverrides_get_HasInstance(nullptr));
    EXPECT_EQ(Skarrow_TimedEventDebugOverrides_get_Kind(values, nullptr), 0);
    EXPECT_EQ(Utf8(Skarrow_TimedEventDebugOverrides_get_Value(values, nullptr)), "None");
    // The window is counted from the moment of creation: it starts now and ends 86,400 s later.
    // The clock stands still, so the seconds match exactly.
    EXPECT_EQ(Skarrow_TimedEventDebugOverrides_get_StartTime(values, nullptr), Now());
    EXPECT_EQ(Skarrow_TimedEventDebugOverrides_get_EndTime(values, nullptr), Now() + 86400);
    EXPECT_EQ(Skarrow_TimedEventDebugOverrides_get_ExpiryTime(values, nullptr), Now() + 86400);
    EXPECT_EQ(Skarrow_TimedEventDebugOverrides_get_Variant(values, nullptr), 0);
}

TEST_F(TimedEvents, ConfigureStoresTheValueOfTheKindAndMatchesKindsIgnoringCase)
{
    auto* values = Skarrow_TimedEventDebugOverrides_get_Instance(nullptr);
    Skarrow_TimedEventDebugOverrides_add_Changed(SkarrowTests_TimedEventHandlers_Changed(nullptr), nullptr);
    // The stored value shows which argument a kind picks: board kinds the board name, character
    // kinds the character name, kind 8 the text "Tiers" in its own spelling, and the others an
    // empty text.
    const struct
    {
        const char* kind;
        int32_t value;
        const char* stored;
    } cases[] = {{"Basic", 2, ""},
                 {"board", 1, "Comet"},
                 {"LOCKEDBOARD", 6, "Comet"},
                 {"character", 3, "Cleo"},
                 {"FeaturedCharacter", 7, "Cleo"},
                 {"tiers", 8, "Tiers"},
                 {"Plain", 4, ""},
                 {"Prefab", 5, ""},
                 {"None", 0, ""}};
    for (const auto& c : cases)
    {
        // The last argument is a number of hours as text: "5" puts the end 18,000 s from now.
        Skarrow_TimedEventDebugOverrides_Configure(values, S(c.kind), S("Cleo"), S("Comet"), S("Standard"),
                                                   S("5"), nullptr);
        EXPECT_EQ(Skarrow_TimedEventDebugOverrides_get_Kind(values, nullptr), c.value) << c.kind;
        EXPECT_EQ(Utf8(Skarrow_TimedEventDebugOverrides_get_Value(values, nullptr)), c.stored) << c.kind;
        EXPECT_EQ(Skarrow_TimedEventDebugOverrides_get_EndTime(values, nullptr), Now() + 5 * 3600) << c.kind;
    }
    // Nine rows with one notification each. At time 0 every entry is "changed@0;", 10 characters,
    // so the total length of 90 stands for the count.
    EXPECT_EQ(SkarrowTestRecord::Calls().size(), std::string("changed@0;").size() * 9);
    EXPECT_EQ(Skarrow_TimedEventDebugOverrides_get_Variant(values, nullptr), 1);
    Skarrow_TimedEventDebugOverrides_Set(values, S("timed_event_variant"), S("standard"), nullptr);
    // Set takes the lower-case text without complaint; the exception comes only when the variant
    // is read.
    EXPECT_EQ(RaisedBy([&] { Skarrow_TimedEventDebugOverrides_get_Variant(values, nullptr); })
                  .find("System.ArgumentException"),
              0u)
        << "variants match exactly";
    Skarrow_TimedEventDebugOverrides_Set(values, S("timed_event_variant"), S("Compact"), nullptr);
    EXPECT_EQ(Skarrow_TimedEventDebugOverrides_get_Variant(values, nullptr), 3)
        << "Set replaces an existing key";
    // Position 0 means that the raised text begins with the exception's type name.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Skarrow_TimedEventDebugOverrides_Configure(values, S("Weekly"), S(""), S(""), S("None"),
                                                                 S("2"), nullptr);
                  })
                  .find("System.ArgumentException"),
              0u);
    // A failed Configure is not rolled back: the end already lies 2 hours ahead although the kind
    // was refused.
    EXPECT_EQ(Skarrow_TimedEventDebugOverrides_get_EndTime(values, nullptr), Now() + 2 * 3600)
        << "the window changed before the kind failed";
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      // Here the kind is valid and the hours are the part that cannot be read.
                      Skarrow_TimedEventDebugOverrides_Configure(values, S("Basic"), S(""), S(""), S("None"),
                                                                 S("two"), nullptr);
                  })
                  .find("System.FormatException"),
              0u);
}

TEST_F(TimedEvents, UnderTheSwitchTheManagerReadsTheOverrides)
{
    // The online values name another kind and another end than the overrides, so each answer below
    // shows which source was used.
    Set("timed_event_kind", "Basic");
    Set("timed_event_end", std::to_string(Now() + 600));
    auto* values = Skarrow_TimedEventDebugOverrides_get_Instance(nullptr);
    Skarrow_TimedEventDebugOverrides_Configure(values, S("LockedBoard"), S(""), S("Zephyr"), S("None"),
                                               S("3"), nullptr);
    // Lets one second pass after Configure, so that a stored end can be told from one computed at
    // each call.
    Frames(1, 1.0);
    DebugSwitch(true);
    EXPECT_EQ(Skarrow_TimedEventManager_GetConfiguredEventKind(nullptr), 6);
    // The end was fixed a second ago: Now() - 1 is the time of Configure, plus 3 hours.
    EXPECT_EQ(Skarrow_TimedEventManager_GetEventEndTime(nullptr), Now() - 1 + 3 * 3600);
    Skarrow_TimedEventManager_RefreshCurrentEvent(Manager(), nullptr);
    ASSERT_NE(Active(6), nullptr);
    // The event built for this kind takes the configured end as its expiry.
    EXPECT_EQ(Skarrow_TimedEvent_get_ExpiryTime(reinterpret_cast<Skarrow_TimedEvent_t*>(Active(6)), nullptr),
              Now() - 1 + 3 * 3600);
}

TEST_F(TimedEvents, TheNameCacheHoldsEveryMemberOnceAndAnswersTheSameTable)
{
    System_Type_t* kindType = TypeOf(GameClass("TimedEventKind"));
    auto* first = Skarrow_EnumNameCache_GetValuesByName(kindType, nullptr);
    // The same object comes back, so the table is built once per type.
    EXPECT_EQ(Skarrow_EnumNameCache_GetValuesByName(kindType, nullptr), first);
    using Ops = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_String_Object_t,
                                            QorvString*, QorvObject*>;
    // One entry per kind from 0 to 8.
    EXPECT_EQ(Ops::Count(first), 9);
    QorvObject* board = nullptr;
    ASSERT_TRUE(Ops::TryGetValue(first, S("LockedBoard"), &board));
    // The values are boxed enum members, so the number has to be unboxed as the 32-bit integer
    // beneath.
    EXPECT_EQ(*static_cast<int32_t*>(qorv::vm::Object::Unbox(board)), 6);
    // Another enum must get its own table; a cache that ignored the type would answer with the
    // first one.
    EXPECT_NE(Skarrow_EnumNameCache_GetValuesByName(TypeOf(GameClass("BoardId")), nullptr), first);
}

// --- The lent board ------------------------------------------------------------------------------------

TEST_F(TimedEvents, AnEndedEventTakesBackItsLentBoardAndARunningOneKeepsIt)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    // Puts the profile into the state of a loan: board 22, which is Zephyr, unlocked and selected,
    // Key83 marking the loan, Key87 the id of the lending event and Key89 the board's name.
    auto lend = [&](int64_t eventId)
    {
        Skarrow_PlayerProfile_UnlockBoard(profile, 22, nullptr);
        Skarrow_PlayerProfile_set_SelectedBoard(profile, 22, nullptr);
        Skarrow_PlayerProfile_set_Key52(profile, 0, nullptr);
        Skarrow_PlayerProfile_set_Key83(profile, true, nullptr);
        Skarrow_PlayerProfile_set_Key87(profile, eventId, nullptr);
        Skarrow_PlayerProfile_set_Key89(profile, S("Zephyr"), nullptr);
    };
    Configure("Basic", 5, -60, 600);
    // The same id as the running event, so the loan is still good and nothing may change.
    lend(5);
    Skarrow_TimedEventManager_RevokeExpiredEventBoard(Manager(), nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_Key83(profile, nullptr)) << "the loan runs";
    EXPECT_TRUE(Skarrow_PlayerProfile_IsBoardUnlocked(profile, 22, nullptr));
    // Event 4 is not the one running, so its board is taken back at once, although the current
    // window is still open.
    lend(4);
    Skarrow_TimedEventManager_RevokeExpiredEventBoard(Manager(), nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_Key83(profile, nullptr)) << "another event's loan";
    EXPECT_FALSE(Skarrow_PlayerProfile_IsBoardUnlocked(profile, 22, nullptr));
    // The board that was taken back was also the selected one, so the selection falls back to
    // board 0.
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedBoard(profile, nullptr), 0);
    // The check before has undone the loan, so it is made again, this time for the running event.
    lend(5);
    Skarrow_PlayerProfile_set_Key89(profile, S("Nowhere"), nullptr);
    const size_t before = Errors();
    // 601 one-second steps pass the end at +600, so this loan expires by time and not by a
    // different id.
    Frames(601, 1.0);
    Skarrow_TimedEventManager_RevokeExpiredEventBoard(Manager(), nullptr);
    // The loan mark is cleared even though the name leads to no board; otherwise the same failure
    // would come back at each later check.
    EXPECT_FALSE(Skarrow_PlayerProfile_get_Key83(profile, nullptr));
    EXPECT_EQ(Errors() - before, 1u) << "a stored name that is no board";
}

TEST_F(TimedEvents, TheSeenMarkFollowsTheConfiguredEnd)
{
    EXPECT_FALSE(Skarrow_TimedEventManager_IsEventSeen(Manager(), nullptr)) << "no event";
    Configure("Basic", 5, -60, 600);
    Skarrow_TimedEventManager_RefreshCurrentEvent(Manager(), nullptr);
    EXPECT_FALSE(Skarrow_TimedEventManager_IsEventSeen(Manager(), nullptr));
    Skarrow_TimedEventManager_MarkEventSeen(Manager(), nullptr);
    EXPECT_TRUE(Skarrow_TimedEventManager_IsEventSeen(Manager(), nullptr));
    // Same event, same id and no refresh: the mark belongs to the end time, so moving the end
    // makes the event unseen again.
    Set("timed_event_end", std::to_string(Now() + 900));
    EXPECT_FALSE(Skarrow_TimedEventManager_IsEventSeen(Manager(), nullptr));
}
} // namespace SkarrowTimedEventsTests
