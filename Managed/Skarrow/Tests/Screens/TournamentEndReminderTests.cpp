// Skarrow.TournamentEndReminder (Managed/Skarrow/Screens/Events/TournamentEndReminder.decl) on an injected
// UTC clock beside a screen controller: the reminder armed by the time left (10 minutes, 1 minute,
// none), the 10-minute popup request in any situation, the 1-minute one only during a run (else
// dropped), a new end time re-arming at once through the update relay, and the shut-down.
#include <gtest/gtest.h>
#include <atomic>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentEndReminder.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentUpdateRelay.h"
#include "VexelEngine/Object.h"
#include "mscorlib/DateTime.h"

namespace TournamentEndReminderTests
{
using Reminder = Skarrow_TournamentEndReminder_t;

constexpr int64_t kEpochTicks = 621355968000000000;
constexpr int64_t kTicksPerSecond = 10'000'000;
std::atomic<int64_t> gNow{1'800'000'000LL};
int64_t ReminderNow()
{
    return gNow.load() * 1'000'000'000LL;
}

class TournamentEndReminderTest : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        gNow = 1'800'000'000LL;
        SetUtcClockOverride(&ReminderNow);
        Skarrow_TournamentEndReminder_Discard(nullptr);
        Skarrow_TournamentUpdateRelay_Discard(nullptr);
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        m_Service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
        Skarrow_TournamentService_ctor(m_Service, Text("me"), nullptr, nullptr);
        m_Tournament = qorv::codegen::New<Skarrow_Tournament_t>(GameClass("Tournament"));
        Skarrow_Tournament_ctor(m_Tournament, Text("T-3"), 3, nullptr);
        Skarrow_TournamentService_set_CurrentTournament(m_Service, m_Tournament, nullptr);
        Skarrow_TournamentServiceHolder_Initialize(m_Service, nullptr);
    }
    void TearDown() override
    {
        if (Reminder* reminder = Live())
            VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
                reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(reminder)), nullptr);
        Skarrow_TournamentEndReminder_Discard(nullptr);
        Skarrow_TournamentUpdateRelay_Discard(nullptr);
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        SetUtcClockOverride(nullptr);
        ControllerScene::TearDown();
    }
    static Reminder* Live()
    {
        Reminder* reminder = Skarrow_TournamentEndReminder_Statics(GameClass("TournamentEndReminder"))->instance;
        return SkarrowUI::Alive(reminder) ? reminder : nullptr;
    }
    void EndIn(int64_t seconds)
    {
        Skarrow_Tournament_set_EndTime(
            m_Tournament, System_DateTime_t{kEpochTicks + (gNow.load() + seconds) * kTicksPerSecond, 1, {}}, nullptr);
    }
    // Moves the clock to the armed moment and lets the frames run the countdown out.
    void ReachTheReminder(Reminder* reminder)
    {
        gNow += int64_t(reminder->countdown) + 1;
        reminder->countdown = 0.5f;
        Step(1.0, 3);
    }
    void StartRun()
    {
        auto* session = AddScript<Skarrow_GameSession_t>(Make("GameSession"), GameClass("GameSession"));
        Skarrow_ObservableValue_1_set_Value_Boolean(session->isRunning, true, nullptr);
    }

    Skarrow_TournamentService_t* m_Service = nullptr;
    Skarrow_Tournament_t* m_Tournament = nullptr;
};

// The first reminder whose moment is ahead: 15 minutes left arms the 10-minute one with 300 s,
// 5 minutes left the run-only 1-minute one with 240 s, 30 seconds nothing.
TEST_F(TournamentEndReminderTest, TheReminderIsArmedByTheTimeLeft)
{
    struct Case
    {
        int64_t left;
        bool armed;
        int32_t minutes;
        float countdown;
        bool runOnly;
    };
    const Case cases[] = {{15 * 60, true, 10, 300.0f, false}, {5 * 60, true, 1, 240.0f, true}, {30, false, 0, 0.0f, false}};
    EndIn(cases[0].left);
    Reminder* reminder = Skarrow_TournamentEndReminder_get_Instance(nullptr);
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(Skarrow_TournamentEndReminder_get_Instance(nullptr), reminder) << "one reminder";
    for (const Case& c : cases)
    {
        EndIn(c.left);
        Skarrow_TournamentEndReminder_Reschedule(reminder, nullptr);
        EXPECT_EQ(reminder->armed, c.armed) << c.left;
        if (!c.armed)
            continue;
        EXPECT_EQ(reminder->currentMinutes, c.minutes) << c.left;
        EXPECT_FLOAT_EQ(reminder->countdown, c.countdown) << c.left;
        EXPECT_FLOAT_EQ(reminder->plannedSeconds, c.countdown) << c.left;
        EXPECT_EQ(reminder->currentRunOnly, c.runOnly) << c.left;
    }
    Skarrow_TournamentService_set_CurrentTournament(m_Service, nullptr, nullptr);
    Skarrow_TournamentEndReminder_Reschedule(reminder, nullptr);
    EXPECT_FALSE(reminder->armed) << "no tournament";
}

// The 10-minute reminder queues its popup request outside a run too, then arms the 1-minute one.
TEST_F(TournamentEndReminderTest, TheTenMinuteReminderAlwaysQueuesItsPopup)
{
    EndIn(15 * 60);
    Reminder* reminder = Skarrow_TournamentEndReminder_get_Instance(nullptr);
    ReachTheReminder(reminder);
    EXPECT_EQ(ActivePopups(), "12") << "the request popup of kind 0";
    EXPECT_TRUE(reminder->armed);
    EXPECT_EQ(reminder->currentMinutes, 1);
    EXPECT_TRUE(reminder->currentRunOnly);
}

// The 1-minute reminder fires during a run; outside one it is dropped and nothing else is armed.
TEST_F(TournamentEndReminderTest, TheOneMinuteReminderFiresOnlyDuringARun)
{
    for (bool run : {false, true})
    {
        if (run)
            StartRun();
        EndIn(5 * 60);
        Reminder* reminder = Skarrow_TournamentEndReminder_get_Instance(nullptr);
        Skarrow_TournamentEndReminder_Reschedule(reminder, nullptr);
        ASSERT_EQ(reminder->currentMinutes, 1);
        ReachTheReminder(reminder);
        EXPECT_EQ(ActivePopups(), run ? "12" : "") << run;
        EXPECT_FALSE(reminder->armed) << run;
    }
}

// A changed end time seen through the relay plans again at once; the same end time does not.
TEST_F(TournamentEndReminderTest, ANewEndTimeRearmsAtOnce)
{
    EndIn(15 * 60);
    Reminder* reminder = Skarrow_TournamentEndReminder_get_Instance(nullptr);
    Skarrow_TournamentUpdateRelay_t* relay = Skarrow_TournamentUpdateRelay_get_Instance(nullptr);
    Skarrow_TournamentUpdateRelay_OnServiceRequestCompleted(relay, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(reminder->countdown, 300.0f);

    EndIn(60 * 60);
    Skarrow_TournamentUpdateRelay_OnServiceRequestCompleted(relay, nullptr, nullptr, nullptr);
    EXPECT_TRUE(reminder->armed);
    EXPECT_FLOAT_EQ(reminder->countdown, 3000.0f);

    reminder->countdown = 5.0f;
    Skarrow_TournamentUpdateRelay_OnServiceRequestCompleted(relay, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(reminder->countdown, 5.0f) << "the same end time";
}

// After the shut-down no reminder is made again.
TEST_F(TournamentEndReminderTest, TheShutDownPreventsANewReminder)
{
    EndIn(15 * 60);
    ASSERT_NE(Skarrow_TournamentEndReminder_get_Instance(nullptr), nullptr);
    Reminder* made = Live();
    Skarrow_TournamentEndReminder_ShutDown(nullptr);
    EXPECT_EQ(Skarrow_TournamentEndReminder_get_Instance(nullptr), nullptr);
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(made)), nullptr);
}
} // namespace TournamentEndReminderTests
