// The update hub and the frame timers (Managed/Skarrow/Framework/Timers.decl) over the engine's time
// manager on the test's clock.
#include <gtest/gtest.h>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Skarrow/CountdownTimer.h"
#include "Skarrow/GameTimer.h"
#include "Skarrow/UpdateHub.h"
#include "Skarrow/WallClockTimer.h"
#include "SkarrowTests/ServiceHandlers.h"
#include "SkarrowTests/TestWallClock.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Drives countdown and wall-clock timers in two ways: by calling Tick directly with chosen
// lengths, and by running frames whose update pass reaches the started timers through the hub. The
// handlers append tags such as "later1;" to one shared record, and the tests judge firings by its
// text or length, so SetUp clears it before each test. Wall-clock timers fire even when Tick is
// given a length of 0, because they compare their start with a static test clock that counts ticks
// of 100 ns.
constexpr int64_t kTicksPerSecond = 10000000;

class FrameTimers : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        SkarrowTestRecord::Calls().clear();
    }
    // One frame of the given unscaled length, with the engine's update pass (the hub's Update).
    void UpdateFrame(double seconds)
    {
        // The clock has to move before the update pass, since the timers ticked in that pass count
        // down by this frame's length.
        Frame(seconds);
        GetBehaviourManager().Update();
    }
    // The cast goes through void*, so the compiler checks nothing: the caller must pass a timer
    // whose class derives from the base timer.
    static Skarrow_GameTimer_t* Base(void* timer) { return static_cast<Skarrow_GameTimer_t*>(timer); }
    // Gives a timer that is not started yet and already has one handler, which adds "later1;" at
    // each firing. Tests that need it running call Start themselves.
    static Skarrow_CountdownTimer_t* Countdown(float interval, bool oneShot)
    {
        auto* timer = qorv::codegen::New<Skarrow_CountdownTimer_t>(GameClass("CountdownTimer"));
        Skarrow_CountdownTimer_ctor_Single_Boolean(timer, interval, oneShot, nullptr);
        Skarrow_GameTimer_add_Elapsed(Base(timer), SkarrowTests_ServiceHandlers_Later(1, nullptr), nullptr);
        return timer;
    }
    // Builds the test subclass instead of the plain wall-clock timer, so that its time comes from
    // SetNow and no test has to wait for real seconds.
    static Skarrow_WallClockTimer_t* WallClock(float interval, bool oneShot)
    {
        QorvClass* klass = Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", "TestWallClock");
        auto* timer = qorv::codegen::New<SkarrowTests_TestWallClock_t>(klass);
        SkarrowTests_TestWallClock_ctor(timer, interval, oneShot, nullptr);
        auto* wall = reinterpret_cast<Skarrow_WallClockTimer_t*>(timer);
        Skarrow_GameTimer_add_Elapsed(Base(wall), SkarrowTests_ServiceHandlers_Later(1, nullptr), nullptr);
        return wall;
    }
    // The time is a static of the test class, so it is shared by all its timers. It is absolute:
    // callers add an offset to the start time that a timer reports.
    static void SetNow(int64_t ticks)
    {
        SkarrowTests_TestWallClock_Statics(
            Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", "TestWallClock"))
            ->nowTicks = ticks;
    }
    // The record's length divided by the 7 characters of one tag, so "later1;later1;" gives 14 / 7
    // = 2. It counts all timers since the last Clear, not one timer's firings.
    static int Fired() { return int(SkarrowTestRecord::Calls().size() / std::string("later1;").size()); }
};

TEST_F(FrameTimers, TwoNextFrameCallsInOneFrameRunNextFrameInCallOrder)
{
    Skarrow_CountdownTimer_NextFrame(SkarrowTests_ServiceHandlers_Later(1, nullptr), nullptr);
    Skarrow_CountdownTimer_NextFrame(SkarrowTests_ServiceHandlers_Later(2, nullptr), nullptr);
    // NextFrame must only schedule. A handler run inside the call itself would already show in the
    // record here.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    UpdateFrame(0.1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "later1;later2;");
    UpdateFrame(0.1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "later1;later2;") << "one-shot timers unsubscribe";
}

TEST_F(FrameTimers, ACountdownFiresOnlyWhenItsRemainingTimeFallsBelowZero)
{
    Skarrow_CountdownTimer_t* timer = Countdown(0.5f, false);
    Skarrow_CountdownTimer_Start(timer, nullptr);
    // The remaining time goes 0.5, 0.3, 0.1 over these two ticks, and the tick of 0 leaves it at
    // 0.1, so nothing has fired yet.
    Skarrow_CountdownTimer_Tick(timer, 0.2f, nullptr);
    Skarrow_CountdownTimer_Tick(timer, 0.2f, nullptr);
    Skarrow_CountdownTimer_Tick(timer, 0.0f, nullptr);
    EXPECT_EQ(Fired(), 0);
    Skarrow_CountdownTimer_Tick(timer, 0.2f, nullptr);
    EXPECT_EQ(Fired(), 1) << "the third tick of 0.2 s";
    // The firing tick went about 0.1 s below zero. The refill is the whole interval, 0.5, and not
    // 0.4 with the overshoot taken off.
    EXPECT_DOUBLE_EQ(Skarrow_CountdownTimer_get_Remaining(timer, nullptr), 0.5)
        << "refilled, overshoot dropped";

    // A changed interval waits for the next refill.
    Skarrow_GameTimer_set_Interval(Base(timer), 2.0f, nullptr);
    // This tick still runs against the old 0.5 s: 0.5 - 0.6 is below zero, so the timer fires and
    // only now takes 2.0 as its remaining time.
    Skarrow_CountdownTimer_Tick(timer, 0.6f, nullptr);
    EXPECT_EQ(Fired(), 2);
    EXPECT_DOUBLE_EQ(Skarrow_CountdownTimer_get_Remaining(timer, nullptr), 2.0);

    Skarrow_GameTimer_Stop(Base(timer), nullptr);
    // Captured from after the Stop, so the single warning can only come from ticking the stopped
    // timer.
    LogCapture log;
    Skarrow_CountdownTimer_Tick(timer, 5.0f, nullptr);
    EXPECT_EQ(Fired(), 2);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeWarning);
}

// A 10 s repeating timer not ticked for 35 s: once and 5 s later again without catch-up, three
// times in that tick with it; the start stays on the grid of the first start.
TEST_F(FrameTimers, AWallClockTimerCatchesUpOnceOrForEachMissedInterval)
{
    for (bool catchUp : {false, true})
    {
        // Both passes write to the same record, so the second would otherwise start with the
        // firings of the first.
        SkarrowTestRecord::Calls().clear();
        Skarrow_WallClockTimer_t* timer = WallClock(10.0f, false);
        Skarrow_WallClockTimer_set_FireForEachMissedInterval(timer, catchUp, nullptr);
        Skarrow_WallClockTimer_Start(timer, nullptr);
        const int64_t start = Skarrow_WallClockTimer_get_StartTime(timer, nullptr).ticks;
        SetNow(start + 35 * kTicksPerSecond);
        Skarrow_WallClockTimer_Tick(timer, 0.0f, nullptr);
        EXPECT_EQ(Fired(), catchUp ? 3 : 1);
        // Of the 35 s, three whole intervals are used up and 5 s are left over. The start moves by
        // 30 s in both modes, so only the number of firings depends on the setting.
        EXPECT_EQ(Skarrow_WallClockTimer_get_StartTime(timer, nullptr).ticks, start + 30 * kTicksPerSecond);
        // Counted from the moved start, 39 s is only 9 s into the interval, so nothing fires. At
        // 40 s exactly ten have passed, which is enough: unlike the countdown, this timer need not
        // go past its limit.
        SetNow(start + 39 * kTicksPerSecond);
        Skarrow_WallClockTimer_Tick(timer, 0.0f, nullptr);
        EXPECT_EQ(Fired(), catchUp ? 3 : 1);
        SetNow(start + 40 * kTicksPerSecond);
        Skarrow_WallClockTimer_Tick(timer, 0.0f, nullptr);
        EXPECT_EQ(Fired(), catchUp ? 4 : 2) << "5 s after the late firing";
        Skarrow_GameTimer_Stop(Base(timer), nullptr);
    }
}

TEST_F(FrameTimers, AOneShotWallClockTimerStopsAfterItsFiring)
{
    Skarrow_WallClockTimer_t* timer = WallClock(1.0f, true);
    Skarrow_WallClockTimer_Start(timer, nullptr);
    const int64_t start = Skarrow_WallClockTimer_get_StartTime(timer, nullptr).ticks;
    // Five intervals have gone by, yet a one-shot timer fires once and clears its running state.
    SetNow(start + 5 * kTicksPerSecond);
    Skarrow_WallClockTimer_Tick(timer, 0.0f, nullptr);
    EXPECT_EQ(Fired(), 1);
    EXPECT_FALSE(Skarrow_GameTimer_get_IsRunning(Base(timer), nullptr));
}

TEST_F(FrameTimers, StartingARunningTimerWarnsAndKeepsItsProgress)
{
    Skarrow_CountdownTimer_t* countdown = Countdown(1.0f, false);
    Skarrow_CountdownTimer_set_Name(countdown, Text("spawn"), nullptr);
    Skarrow_CountdownTimer_Start(countdown, nullptr);
    Skarrow_CountdownTimer_Tick(countdown, 0.25f, nullptr);
    Skarrow_WallClockTimer_t* wall = WallClock(10.0f, false);
    Skarrow_WallClockTimer_Start(wall, nullptr);
    const int64_t start = Skarrow_WallClockTimer_get_StartTime(wall, nullptr).ticks;

    // The first starts are left out of the capture, so the two messages belong to the repeated
    // starts, in the order of the calls below.
    LogCapture log;
    Skarrow_CountdownTimer_Start(countdown, nullptr);
    Skarrow_WallClockTimer_Start(wall, nullptr);
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeWarning);
    EXPECT_NE(log.Messages()[0].message.find("\"spawn\""), std::string::npos) << log.Messages()[0].message;
    EXPECT_EQ(log.Messages()[1].type, kLogTypeWarning);
    // 1.0 less the 0.25 already ticked. A real restart would have refilled it to 1.0.
    EXPECT_DOUBLE_EQ(Skarrow_CountdownTimer_get_Remaining(countdown, nullptr), 0.75);
    EXPECT_EQ(Skarrow_WallClockTimer_get_StartTime(wall, nullptr).ticks, start);
    Skarrow_GameTimer_Stop(Base(countdown), nullptr);
    Skarrow_GameTimer_Stop(Base(wall), nullptr);
}

// Adds racing on one timer's Elapsed: the compare-and-swap of EventFields.h loses none. The
// threads start their adds together.
TEST_F(FrameTimers, ConcurrentSubscriptionsAreAllKept)
{
    Skarrow_CountdownTimer_t* timer = Countdown(1.0f, false);
    SkarrowTestRecord::Calls().clear();
    constexpr int kThreads = 4;
    constexpr int kAdds = 100;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                // Each thread attaches to the domain before its first managed call and detaches
                // after its last. Attaching comes before the ready count, so its cost does not
                // spread out the adds.
                QorvThread* attached = qorv::vm::Thread::Attach(qorv::vm::Domain::GetCurrent());
                ready.fetch_add(1);
                // Spins until all four threads have counted themselves in, which makes the adds
                // overlap as much as possible.
                while (ready.load() < kThreads)
                {
                }
                for (int i = 0; i < kAdds; ++i)
                    Skarrow_GameTimer_add_Elapsed(Base(timer), SkarrowTests_ServiceHandlers_Later(2, nullptr),
                                                  nullptr);
                qorv::vm::Thread::Detach(attached);
            });
    // The threads use the timer and the counter by reference, so they must end before these locals
    // do. Joining first also means the event no longer changes when it is raised.
    for (std::thread& thread : threads)
        thread.join();
    // Raised directly, without starting the timer. With no add lost, 1 + 4 * 100 = 401 handlers
    // run and leave 401 * 7 = 2807 characters.
    Skarrow_GameTimer_RaiseElapsed(Base(timer), nullptr);
    // The handler added by Countdown, then every racing one.
    EXPECT_EQ(SkarrowTestRecord::Calls().size(), std::string("later1;").size() * (1 + kThreads * kAdds));
}

// Started timers tick from the hub's update; a stopped one is no longer called.
TEST_F(FrameTimers, TimersTickFromTheHubWhileTheyRun)
{
    Skarrow_CountdownTimer_t* timer = Countdown(0.15f, false);
    Skarrow_CountdownTimer_Start(timer, nullptr);
    EXPECT_TRUE(Skarrow_GameTimer_get_IsRunning(Base(timer), nullptr));
    // The remaining time goes from 0.15 to 0.05 in this frame and below zero in the next, which
    // fires.
    UpdateFrame(0.1);
    EXPECT_EQ(Fired(), 0);
    UpdateFrame(0.1);
    EXPECT_EQ(Fired(), 1);
    Skarrow_GameTimer_Stop(Base(timer), nullptr);
    // Ticking a stopped timer logs a warning, so an empty log shows that the hub no longer calls
    // it at all.
    LogCapture log;
    UpdateFrame(0.5);
    EXPECT_EQ(Fired(), 1);
    EXPECT_TRUE(log.Messages().empty()) << "unsubscribed, not ticked";
    EXPECT_NE(Skarrow_UpdateHub_get_Instance(nullptr), nullptr);
    EXPECT_EQ(Skarrow_UpdateHub_get_Instance(nullptr), Skarrow_UpdateHub_get_Instance(nullptr));
}
} // namespace
