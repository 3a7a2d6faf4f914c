// VexelEngine.Time over the engine's time manager, the real-time wait that reads it, Mathf's
// SmoothDamp forms that take Time.deltaTime, and SystemInfo's device facts.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/SystemInfo.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/SystemInfo.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/WaitForSecondsRealtime.h"

namespace
{
// Drives the engine's time manager with a hand-moved clock and reads the results back through the
// script bindings. The fixture installs the fake clock, creates a TimeManager and registers it in
// the manager context, where the bindings look it up. Tests advance the clock and call Update for
// whole frames, or move the clock alone to see which values are live. The last test needs no time
// manager and compares SystemInfo with the platform functions behind it.
double s_Now = 50.0;
double FakeClock()
{
    return s_Now;
}

class TimeApi : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        // The clock variable outlives a single test, so it is put back to 50 before the manager
        // can read it.
        s_Now = 50.0;
        TimeManager::SetClock(&FakeClock);
        EngineScriptsTest::SetUp();
        Object* object =
            Object::Produce(TimeManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        // An object made by Produce is not ready yet: Reset and AwakeFromLoad come before it is
        // registered and used.
        object->Reset();
        object->AwakeFromLoad(0);
        m_Time = static_cast<TimeManager*>(object);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        // Starts the time at zero with the clock at 50, so realtimeSinceStartup equals s_Now - 50
        // from here on.
        m_Time->ResetTime(true);
    }
    void TearDown() override
    {
        // Unregistered before deletion, so the context holds no pointer to a deleted manager. The
        // clock is restored last, once no manager of this test is left to read it.
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        Object::DeleteObjectInternal(m_Time);
        EngineScriptsTest::TearDown();
        TimeManager::SetClock(nullptr);
    }

    // Frames of `seconds` real time each, past the reset's first two.
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock moves before Update, so the update sees the full step as the time since
            // the previous frame.
            s_Now += seconds;
            m_Time->Update();
        }
    }

    // These short forms go through the script bindings, not through m_Time, so they also cover the
    // lookup in the manager context.
    static float time() { return VexelEngine_Time_get_time_Wrapper(nullptr); }
    static float deltaTime() { return VexelEngine_Time_get_deltaTime_Wrapper(nullptr); }
    static float unscaledTime() { return VexelEngine_Time_get_unscaledTime_Wrapper(nullptr); }
    static float unscaledDeltaTime() { return VexelEngine_Time_get_unscaledDeltaTime_Wrapper(nullptr); }
    static float realtime() { return VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr); }
    static float timeScale() { return VexelEngine_Time_get_timeScale_Wrapper(nullptr); }
    static void SetTimeScale(float scale) { VexelEngine_Time_set_timeScale_Wrapper(scale, nullptr); }

    // A new WaitForSecondsRealtime(seconds) and its keepWaiting.
    QorvObject* WaitRealtime(float seconds)
    {
        QorvObject* wait = qorv::codegen::New(EngineClass("WaitForSecondsRealtime"));
        Call<void>(Member("VexelEngine.WaitForSecondsRealtime", ".ctor", {"System.Single"}), wait, seconds);
        return wait;
    }
    bool KeepWaiting(QorvObject* wait)
    {
        // MoveNext of the base reads keepWaiting through its slot.
        return Call<bool>(Member("VexelEngine.CustomYieldInstruction", "MoveNext", {}), wait);
    }

    // Owned by the fixture: made in SetUp and deleted in TearDown, also when a test has
    // unregistered it in between.
    TimeManager* m_Time = nullptr;
};

TEST_F(TimeApi, ThePropertiesReadTheTimeManager)
{
    // Two frames of 0.01 and three of 0.05 give 0.02 + 0.15 = 0.17 seconds in 5 frames.
    Frames(2, 0.01);
    Frames(3, 0.05);
    EXPECT_EQ(time(), float(m_Time->GetCurrentTime()));
    EXPECT_NEAR(time(), 0.17f, 1e-6f);
    EXPECT_EQ(deltaTime(), m_Time->GetDeltaTime());
    EXPECT_NEAR(unscaledTime(), 0.17f, 1e-6f);
    EXPECT_NEAR(unscaledDeltaTime(), 0.05f, 1e-6f);
    EXPECT_EQ(VexelEngine_Time_get_frameCount_Wrapper(nullptr), 5);
    EXPECT_EQ(VexelEngine_Time_get_renderedFrameCount_Wrapper(nullptr), 5);
    // The clock moves without an Update. The real time becomes 0.17 + 0.25 = 0.42 because it is
    // read from the clock at the call.
    s_Now += 0.25;
    EXPECT_NEAR(realtime(), 0.42f, 1e-6f) << "live, not the frame's";
    EXPECT_EQ(timeScale(), 1.0f);
    VexelEngine_Time_set_captureFramerate_Wrapper(25, nullptr);
    EXPECT_EQ(m_Time->GetCaptureFramerate(), 25);
}

// Time since the level load is 0 in the frame after a load, then counts from there.
TEST_F(TimeApi, TimeSinceLevelLoadIsZeroAfterALoad)
{
    Frames(6, 0.05);
    ASSERT_GT(time(), 0.1f);
    // The load is only noted here; the next Update is the frame from which the level time counts.
    m_Time->NotifySceneLoaded();
    Frames(1, 0.05);
    EXPECT_EQ(VexelEngine_Time_get_timeSinceLevelLoad_Wrapper(nullptr), 0.0f);
    EXPECT_GT(time(), 0.1f);
    Frames(1, 0.05);
    // The second frame after the load is expected to add 0.02, although the clock moved by 0.05.
    EXPECT_NEAR(VexelEngine_Time_get_timeSinceLevelLoad_Wrapper(nullptr), 0.02f, 1e-6f);
}

TEST_F(TimeApi, TimeScaleZeroStopsGameTimeButNotTheUnscaledValues)
{
    Frames(3, 0.05);
    SetTimeScale(0.0f);
    EXPECT_EQ(timeScale(), 0.0f);
    // Taken after the scale is set but before any further frame, so the differences below cover
    // exactly the four frames of 0.1 seconds.
    const float before = time();
    const float unscaledBefore = unscaledTime();
    const float realBefore = realtime();
    Frames(4, 0.1);
    EXPECT_EQ(time(), before);
    EXPECT_EQ(deltaTime(), 0.0f);
    EXPECT_NEAR(unscaledDeltaTime(), 0.1f, 1e-6f);
    EXPECT_NEAR(unscaledTime() - unscaledBefore, 0.4f, 1e-5f);
    EXPECT_NEAR(realtime() - realBefore, 0.4f, 1e-5f);
}

TEST_F(TimeApi, TimeScalesOutsideZeroToHundredAreRefusedWithTheText)
{
    struct Case
    {
        float scale;
        bool accepted;
    };
    // Both ends of the range are accepted, so 0 and 100 stand beside values just outside or below
    // it.
    const Case cases[] = {{101.0f, false}, {-1.0f, false}, {0.0f, true}, {100.0f, true}};
    for (const Case& c : cases)
    {
        // Each round starts from 0.5, which is none of the tried values: a refused 101 leaves 0.5
        // behind, an accepted 100 replaces it. The log capture begins after this call and so sees
        // only the tried value.
        SetTimeScale(0.5f);
        LogCapture log;
        SetTimeScale(c.scale);
        EXPECT_EQ(timeScale(), c.accepted ? c.scale : 0.5f) << c.scale;
        // The text must appear when the value is refused and must be absent when it is accepted.
        EXPECT_EQ(log.Contains("Time.timeScale is out of range. Needs to be between 0 and 100."), !c.accepted)
            << c.scale;
    }
}

// The wait-until time is fixed at construction; real time never goes backwards, so 0 and -1 do
// not wait.
TEST_F(TimeApi, WaitForSecondsRealtimeWaitsInRealTime)
{
    // Puts the real time at 1.0, so a wait of -1 has its end at 0, already past, and a wait of 0
    // ends at the present moment, which counts as over.
    Frames(2, 0.5);
    EXPECT_FALSE(KeepWaiting(WaitRealtime(0.0f)));
    EXPECT_FALSE(KeepWaiting(WaitRealtime(-1.0f)));
    // Ends at 1.0 + 2.0 = 3.0. The polls below happen at 1.0, 2.5 and 3.25, so only the last one
    // finds the wait over.
    QorvObject* wait = WaitRealtime(2.0f);
    EXPECT_TRUE(KeepWaiting(wait));
    // A stopped game clock must not hold up the wait. No frame is updated either, so the wait has
    // to read the live clock.
    SetTimeScale(0.0f);
    s_Now += 1.5;
    EXPECT_TRUE(KeepWaiting(wait));
    s_Now += 0.75;
    EXPECT_FALSE(KeepWaiting(wait));
    EXPECT_EQ(Call<QorvObject*>(Member("VexelEngine.CustomYieldInstruction", "get_Current", {}), wait),
              nullptr);
}

// The short SmoothDamp forms take Time.deltaTime: the reset's frame reports 0.02, a stopped clock 0,
// which leaves value and velocity as they are.
TEST_F(TimeApi, SmoothDampsShortFormsUseTheFramesDeltaTime)
{
    // No frame has run since SetUp, so deltaTime is still the 0.02 of the reset.
    float velocity = 0.0f, expectedVelocity = 0.0f;
    const float moved =
        VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single(0.0f, 10.0f, &velocity, 0.3f, nullptr);
    // The long form gets what the short form fills in itself: no speed limit and the frame's
    // delta. Both then do the same arithmetic, so the results are compared exactly.
    const float expected = VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(
        0.0f, 10.0f, &expectedVelocity, 0.3f, std::numeric_limits<float>::infinity(), 0.02f, nullptr);
    EXPECT_EQ(moved, expected);
    EXPECT_EQ(velocity, expectedVelocity);
    EXPECT_GT(moved, 0.0f);

    SetTimeScale(0.0f);
    // The new scale shows in deltaTime only once frames are updated.
    Frames(3, 0.05);
    ASSERT_EQ(deltaTime(), 0.0f);
    // A velocity that is not zero shows whether a step of zero length overwrites it.
    velocity = 4.0f;
    EXPECT_EQ(
        VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single(3.0f, 3.0f, &velocity, 0.3f, nullptr),
        3.0f);
    EXPECT_EQ(velocity, 4.0f);
    // The short way from 350 to 10 leads up to 370. With no time passed, the result stays at 350
    // and is not wrapped or moved.
    EXPECT_EQ(VexelEngine_Mathf_SmoothDampAngle_Single_Single_SingleRef_Single(350.0f, 10.0f, &velocity, 0.3f,
                                                                               nullptr),
              350.0f);
    EXPECT_EQ(velocity, 4.0f);
}

TEST_F(TimeApi, WithoutATimeManagerEveryValueReadsZero)
{
    Frames(3, 0.05);
    // Only the registration is taken away; m_Time itself lives on and is registered again below.
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    EXPECT_EQ(time(), 0.0f);
    EXPECT_EQ(deltaTime(), 0.0f);
    EXPECT_EQ(realtime(), 0.0f);
    EXPECT_EQ(VexelEngine_Time_get_frameCount_Wrapper(nullptr), 0);
    // With no manager registered the set has nowhere to go: once the manager is back its scale is
    // still 1, not 3.
    SetTimeScale(3.0f);
    SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
    EXPECT_EQ(timeScale(), 1.0f);
}

using SystemInfoApi = EngineScriptsTest;

// The strings and the processor count must match what the platform functions return in this
// process, so the test holds on any machine. Values that differ between machines are checked only
// for being present or for their form.
TEST_F(SystemInfoApi, TheDeviceIsDescribedByThePlatformLayer)
{
    using qorv::test::Utf8;
    EXPECT_EQ(Utf8(VexelEngine_SystemInfo_get_operatingSystem_Wrapper(nullptr)),
              GetOperatingSystemText().c_str());
    EXPECT_EQ(Utf8(VexelEngine_SystemInfo_get_processorType_Wrapper(nullptr)),
              GetProcessorTypeText().c_str());
    EXPECT_EQ(VexelEngine_SystemInfo_get_processorFrequency_Wrapper(nullptr), 0);
    EXPECT_EQ(VexelEngine_SystemInfo_get_processorCount_Wrapper(nullptr), GetProcessorCount());
    EXPECT_GT(VexelEngine_SystemInfo_get_systemMemorySize_Wrapper(nullptr), 0);
    // Without a render device the capabilities keep their defaults.
    EXPECT_EQ(VexelEngine_SystemInfo_get_graphicsShaderLevel_Wrapper(nullptr), 20);
    // The names have to be string objects even without a render device; their content is left
    // open.
    EXPECT_NE(VexelEngine_SystemInfo_get_graphicsDeviceName_Wrapper(nullptr), nullptr);
    EXPECT_NE(VexelEngine_SystemInfo_get_graphicsDeviceVersion_Wrapper(nullptr), nullptr);
    EXPECT_FALSE(Utf8(VexelEngine_SystemInfo_get_deviceName_Wrapper(nullptr)).empty());
    EXPECT_NE(VexelEngine_SystemInfo_get_deviceModel_Wrapper(nullptr), nullptr);
    // Read twice to show that it stays the same within a run. It may be empty, otherwise it has 36
    // characters.
    const std::string identifier = Utf8(VexelEngine_SystemInfo_get_deviceUniqueIdentifier_Wrapper(nullptr));
    EXPECT_EQ(identifier, Utf8(VexelEngine_SystemInfo_get_deviceUniqueIdentifier_Wrapper(nullptr)));
    EXPECT_TRUE(identifier.empty() || identifier.size() == 36u) << identifier;
}
} // namespace
