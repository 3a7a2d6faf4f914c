// The time manager: the frame step and its limits, capture mode, the time scale and its refusal,
// the fixed-step clock, pauses, level loads and the serialized settings; and the module handing
// the manager to the player loop.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// The platform clock the managers read, in seconds.
double s_Now = 100.0;
double FakeClock()
{
    return s_Now;
}

class TimeManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Now = 100.0;
        TimeManager::SetClock(&FakeClock);
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        SetIsWorldPlaying(true);
        m_Time = Make();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
    }
    void TearDown() override
    {
        SetIsWorldPlaying(false);
        StopTestEngine();
        TimeManager::SetClock(nullptr);
    }

    static TimeManager* Make()
    {
        Object* object =
            Object::Produce(TimeManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        object->AwakeFromLoad(0);
        return static_cast<TimeManager*>(object);
    }

    // One frame that took `seconds` of real time.
    void Frame(double seconds)
    {
        s_Now += seconds;
        m_Time->Update();
    }

    // Fixed steps granted until the manager refuses (at most 1000).
    int FixedSteps()
    {
        int steps = 0;
        while (steps < 1000 && m_Time->StepFixedTime())
            ++steps;
        return steps;
    }

    TimeManager* m_Time = nullptr;
};

TEST_F(TimeManagerTest, TheFirstFrameAfterAResetKeepsTimeZero)
{
    m_Time->ResetTime(true);
    Frame(0.5);
    EXPECT_EQ(m_Time->GetFrameCount(), 1);
    EXPECT_EQ(m_Time->GetRenderedFrameCount(), 1);
    EXPECT_EQ(m_Time->GetCurrentTime(), 0.0);
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f);
    EXPECT_DOUBLE_EQ(m_Time->GetFrameStartRealtime(), 0.5);
    EXPECT_DOUBLE_EQ(m_Time->GetUnscaledDeltaTime(), 0.5);

    m_Time->ResetTime(false);
    Frame(0.5);
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.0f);
    EXPECT_EQ(m_Time->GetInvDeltaTime(), 0.0f);
}

// Past the first frame the step follows the platform clock, limited to the maximum timestep and
// raised to at least 1e-5 s.
TEST_F(TimeManagerTest, FrameStepsFollowTheClockWithinTheirLimits)
{
    m_Time->ResetTime(true);
    Frame(0.01); // the reset's frame
    Frame(0.01); // the first after the reset's pause flag: 0.02
    EXPECT_NEAR(m_Time->GetCurrentTime(), 0.02, 1e-9);

    struct Case
    {
        double real;
        float step;
    };
    const Case cases[] = {{0.016, 0.016f}, {1.0, 0.33333334f}, {1e-6, 1e-5f}, {0.05, 0.05f}};
    for (const Case& c : cases)
    {
        const double before = m_Time->GetCurrentTime();
        Frame(c.real);
        EXPECT_NEAR(m_Time->GetCurrentTime() - before, c.step, 1e-7) << c.real;
        EXPECT_NEAR(m_Time->GetDeltaTime(), c.step, 1e-7f) << c.real;
    }
}

TEST_F(TimeManagerTest, ALongFrameLetsABoundedNumberOfFixedStepsRun)
{
    m_Time->ResetTime(true);
    Frame(0.01);
    EXPECT_EQ(FixedSteps(), 1); // the first fixed step after a reset, at fixed time 0
    EXPECT_EQ(m_Time->GetFixedTime().currentTime, 0.0);
    Frame(0.01);
    EXPECT_EQ(FixedSteps(), 1); // frame time 0.02
    const double before = m_Time->GetCurrentTime();
    Frame(1.0);
    EXPECT_NEAR(m_Time->GetCurrentTime() - before, 0.33333334f, 1e-7);
    EXPECT_EQ(FixedSteps(), 16);
}

// Each fixed step makes the fixed clock the active one; the refusal gives the frame's back.
TEST_F(TimeManagerTest, TheActiveClockIsTheFixedOneDuringAFixedStep)
{
    m_Time->ResetTime(true);
    Frame(0.01);
    EXPECT_TRUE(m_Time->IsFixedStepDue());
    ASSERT_TRUE(m_Time->StepFixedTime());
    EXPECT_TRUE(m_Time->IsInsideFixedStep());
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f);
    EXPECT_FALSE(m_Time->IsFixedStepDue());
    EXPECT_FALSE(m_Time->StepFixedTime());
    EXPECT_FALSE(m_Time->IsInsideFixedStep());
    Frame(0.01);
    Frame(0.05);
    const float frameDelta = m_Time->GetDeltaTime();
    ASSERT_TRUE(m_Time->StepFixedTime());
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f);
    EXPECT_NEAR(m_Time->GetCurrentTime(), 0.02, 1e-9);
    FixedSteps();
    EXPECT_EQ(m_Time->GetDeltaTime(), frameDelta);
    EXPECT_EQ(m_Time->GetCurrentTime(), m_Time->GetFrameTime().currentTime);
}

TEST_F(TimeManagerTest, CaptureModeAdvancesByWholeFramesOfTheRate)
{
    m_Time->ResetTime(true);
    m_Time->SetCaptureFramerate(30);
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(frame * 0.4);
        EXPECT_DOUBLE_EQ(m_Time->GetCurrentTime(), frame * double(0.033333335f)) << frame;
    }
    // The reset's first-frame flag is still set: leaving capture mode, that frame does not advance.
    m_Time->SetCaptureFramerate(0);
    const double before = m_Time->GetCurrentTime();
    Frame(0.1);
    EXPECT_EQ(m_Time->GetCurrentTime(), before);
}

// Time scale 0 stops the game clock and the fixed steps; the real-time values go on.
TEST_F(TimeManagerTest, TimeScaleZeroStopsGameTimeButNotRealTime)
{
    m_Time->ResetTime(true);
    Frame(0.01);
    FixedSteps();
    Frame(0.01);
    FixedSteps();
    m_Time->SetTimeScale(0.0f);
    const double time = m_Time->GetCurrentTime();
    const double fixed = m_Time->GetFixedTime().currentTime;
    const double realtime = m_Time->GetRealtimeSinceStartup();
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame(0.1);
        EXPECT_EQ(FixedSteps(), 0);
    }
    EXPECT_EQ(m_Time->GetCurrentTime(), time);
    EXPECT_EQ(m_Time->GetFixedTime().currentTime, fixed);
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.0f);
    EXPECT_EQ(m_Time->GetInvDeltaTime(), 1.0f);
    EXPECT_NEAR(m_Time->GetUnscaledDeltaTime(), 0.1, 1e-9);
    EXPECT_NEAR(m_Time->GetRealtimeSinceStartup() - realtime, 0.5, 1e-9);
}

TEST_F(TimeManagerTest, TimeScalesOutsideZeroToHundredAreRefused)
{
    struct Case
    {
        float scale;
        bool accepted;
    };
    const Case cases[] = {
        {0.0f, true},    {100.0f, true}, {0.5f, true},   {100.00001f, false},
        {101.0f, false}, {-0.5f, false}, {-1.0f, false}, {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const Case& c : cases)
    {
        m_Time->SetTimeScale(2.0f);
        LogCapture log;
        m_Time->SetTimeScale(c.scale);
        EXPECT_EQ(m_Time->GetTimeScale(), c.accepted ? c.scale : 2.0f) << c.scale;
        EXPECT_EQ(log.Contains(kTimeScaleOutOfRangeMessage), !c.accepted) << c.scale;
    }
}

TEST_F(TimeManagerTest, APauseRestartsTheStepAndTheSmoothing)
{
    m_Time->ResetTime(true);
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.05);
    m_Time->SetPause(true);
    m_Time->SetPause(false);
    const double before = m_Time->GetCurrentTime();
    Frame(5.0);
    EXPECT_NEAR(m_Time->GetCurrentTime() - before, 0.02f, 1e-7);
    Frame(0.1);
    EXPECT_EQ(m_Time->GetSmoothDeltaTime(), m_Time->GetDeltaTime());
}

// After a level load the next frame stands still, so time since the load reads 0.
TEST_F(TimeManagerTest, TimeSinceALevelLoadStartsAtZero)
{
    m_Time->ResetTime(true);
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.05);
    ASSERT_GT(m_Time->GetCurrentTime(), 0.0);
    m_Time->NotifySceneLoaded();
    Frame(0.05);
    EXPECT_EQ(m_Time->GetCurrentTime() + m_Time->GetLevelLoadOffset(), 0.0);
    Frame(0.05);
    EXPECT_NEAR(m_Time->GetCurrentTime() + m_Time->GetLevelLoadOffset(), 0.02, 1e-7);
}

TEST_F(TimeManagerTest, LoadedSettingsAreBroughtIntoRange)
{
    struct Case
    {
        float fixed, maximum;
        float fixedAfter, maximumAfter, particleAfter;
    };
    const Case cases[] = {{0.0f, 0.5f, 0.0001f, 0.5f, 0.03f},
                          {20.0f, 0.5f, 10.0f, 10.0f, 10.0f},
                          {0.02f, 0.01f, 0.02f, 0.02f, 0.03f},
                          {0.05f, 0.01f, 0.05f, 0.05f, 0.05f}};
    for (const Case& c : cases)
    {
        TimeManager* loaded = Make();
        loaded->SetFixedDeltaTime(c.fixed);
        loaded->SetMaximumTimestep(c.maximum);
        loaded->CheckConsistency();
        EXPECT_EQ(loaded->GetFixedDeltaTime(), c.fixedAfter) << c.fixed;
        EXPECT_EQ(loaded->GetMaximumTimestep(), c.maximumAfter) << c.fixed;
        EXPECT_EQ(loaded->GetMaximumParticleTimestep(), c.particleAfter) << c.fixed;
        Object::DeleteObjectInternal(loaded);
    }
}

TEST_F(TimeManagerTest, SettingsRoundTripThroughTheSerializedForm)
{
    TimeManager* source = Make();
    source->SetFixedDeltaTime(0.0125f);
    source->SetMaximumTimestep(0.25f);
    source->SetTimeScale(0.5f);
    TimeManager* copy = Make();
    TimeManager* swapped = Make();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (TimeManager* read : {copy, swapped})
    {
        EXPECT_EQ(read->GetFixedDeltaTime(), 0.0125f);
        EXPECT_EQ(read->GetMaximumTimestep(), 0.25f);
        EXPECT_EQ(read->GetTimeScale(), 0.5f);
        EXPECT_EQ(read->GetMaximumParticleTimestep(), 0.03f);
    }
    EXPECT_EQ(ObjectsTest::WriteObject(*source).size(), 16u);
    Object::DeleteObjectInternal(source);
    Object::DeleteObjectInternal(copy);
    Object::DeleteObjectInternal(swapped);
}

// The module hands the manager in slot 7 to the player loop and the delayed calls, resets it before
// the first scene and tells it of level loads and pauses.
TEST_F(TimeManagerTest, TheModuleConnectsTheManagerToTheFrame)
{
    IPlayerLoopTime* loop = GetIPlayerLoopTime();
    ITimeClocks* clocks = GetITimeClocks();
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(clocks, nullptr);
    EngineCallbacks::Get().beforeFirstScene.Invoke();
    s_Now += 0.01;
    loop->UpdateFrameTime();
    EXPECT_EQ(clocks->GetFrameCount(), 1);
    EXPECT_TRUE(loop->IsFixedStepDue());
    EXPECT_TRUE(loop->StepFixedTime());
    for (int frame = 0; frame < 4; ++frame)
    {
        s_Now += 0.05;
        loop->UpdateFrameTime();
    }
    EXPECT_EQ(clocks->GetFrameTime(), m_Time->GetFrameTime().currentTime);
    EXPECT_GT(clocks->GetActiveTime(), 0.0);
    EngineCallbacks::Get().levelLoaded.Invoke();
    s_Now += 0.05;
    loop->UpdateFrameTime();
    EXPECT_EQ(m_Time->GetCurrentTime() + m_Time->GetLevelLoadOffset(), 0.0);

    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    loop->UpdateFrameTime();
    EXPECT_FALSE(loop->StepFixedTime());
    EXPECT_EQ(clocks->GetFrameCount(), 0);
    EXPECT_EQ(clocks->GetActiveTime(), 0.0);
    SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
}
} // namespace
