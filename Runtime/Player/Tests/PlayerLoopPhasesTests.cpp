// The engine's own phases with a null render device and the fake time manager.
#include <atomic>
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/ParticleSystemInterface.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/RenderFrame.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Tests/PlayerLoopTestFixture.h"
#include "TestSupport/FakeScreenManager.h"
#include "TestSupport/FakeTimeManager.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/NullRenderDevice.h"
#include "Runtime/Engine/EngineServices.h"

namespace
{
// Runs the engine's real phases against a recording device and a fake clock. Both are members,
// made anew for each test, so call counts start at zero.
class PlayerLoopPhasesTest : public PlayerLoopFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: its Reset clears the callback record and nulls the
        // services, which would undo the registration and the two pointers installed below.
        PlayerLoopFixture::SetUp();
        RegisterPlayerLoopCallbacks();
        GetEngineServices().gfxDevice = &m_Device;
        // Presenting must turn the projection flip off.
        m_Device.SetInvertProjectionMatrix(true);
        GetEngineServices().playerLoopTime = &m_Time;
    }
    void TearDown() override
    {
        // The services still point at m_Device and m_Time here. The base tear-down nulls those
        // pointers before the members are destroyed with the fixture object.
        ReleaseScreenManager();
        PlayerLoopFixture::TearDown();
    }

    NullRenderDevice m_Device;
    FakeTimeManager m_Time;
};

using Call = NullRenderDevice::Call;
} // namespace

TEST_F(PlayerLoopPhasesTest, AFrameRendersAndPresentsInItsOwnFrame)
{
    // The fixture starts with a present both pending and forced, yet the list below holds a single
    // present, after the end of the frame. Both flags are down once it is done.
    PlayerLoop();
    EXPECT_EQ(m_Device.calls,
              (std::vector<Call>{NullRenderDevice::kBeginFrame, NullRenderDevice::kAdvanceDynamicVBOFrame,
                                 NullRenderDevice::kEndFrame, NullRenderDevice::kPresentFrame,
                                 NullRenderDevice::kResetFrameStatistics}));
    EXPECT_FALSE(m_Device.FlipAtLastPresent()) << "the projection flip is turned off before presenting";
    EXPECT_FALSE(IsFramePresentPending());
    EXPECT_FALSE(IsFramePresentForced());
    EXPECT_EQ(m_Time.GetFrameCount(), 1);
}

TEST_F(PlayerLoopPhasesTest, BatchModeRendersNothing)
{
    RunPlayerFrame(true);
    EXPECT_TRUE(IsBatchmode());
    EXPECT_FALSE(ShouldRenderFrame());
    EXPECT_EQ(m_Device.Count(NullRenderDevice::kBeginFrame), 0);
    EXPECT_EQ(m_Device.Count(NullRenderDevice::kPresentFrame), 0);
    EXPECT_EQ(m_Device.Count(NullRenderDevice::kResetFrameStatistics), 1)
        << "the end-of-frame statistics reset";
    // The device's record is not cleared between the two frames, so the one present counted below
    // belongs to this second frame.
    RunPlayerFrame(false);
    EXPECT_TRUE(ShouldRenderFrame());
    EXPECT_EQ(m_Device.Count(NullRenderDevice::kPresentFrame), 1);
}

TEST_F(PlayerLoopPhasesTest, ADeviceThatCannotPresentAtOnceGetsTheFrameAtTheNextFrameStart)
{
    m_Device.canPresentNow = false;
    // The fixture raises both flags. A forced present goes out even on a device that cannot
    // present at once, as the resolution test below shows, so the flag is lowered here to let the
    // frame be held back.
    SetFramePresentForced(false);
    SetFramePresentPending(false);
    PlayerLoop();
    EXPECT_EQ(m_Device.Count(NullRenderDevice::kPresentFrame), 0);
    EXPECT_TRUE(IsFramePresentPending());
    EXPECT_EQ(m_Device.Count(NullRenderDevice::kResetFrameStatistics), 1) << "reset at the frame start";

    // With the record cleared, index 0 is the second frame's first device call: the held frame
    // goes out before the new one begins. The count of one present also shows that the second
    // frame's own picture is held back in turn.
    m_Device.calls.clear();
    PlayerLoop();
    ASSERT_GE(m_Device.calls.size(), 2u);
    EXPECT_EQ(m_Device.calls[0], NullRenderDevice::kPresentFrame) << "the previous frame, at slot 15";
    EXPECT_EQ(m_Device.calls[1], NullRenderDevice::kResetFrameStatistics);
    EXPECT_EQ(m_Device.Count(NullRenderDevice::kPresentFrame), 1);
}

TEST_F(PlayerLoopPhasesTest, AnAppliedResolutionChangeForcesTheNextPresentAndDropsAPendingOne)
{
    // The test does not delete the manager itself: the fixture's ReleaseScreenManager ends its
    // use, so it is allocated under a memory label instead of living on the stack.
    SetScreenManager(new (LabelNewTag{kMemManager, alignof(FakeScreenManager), __FILE__, __LINE__})
                         FakeScreenManager());
    m_Device.canPresentNow = false;
    SetFramePresentForced(false);
    SetFramePresentPending(false);
    GetScreenManager().RequestResolution(800, 600, 1, -1);
    PlayerLoop(); // rendered, not presented; the resolution phase then drops it and forces the next
    EXPECT_EQ(GetScreenManager().GetWidth(), 800);
    EXPECT_FALSE(IsFramePresentPending());
    EXPECT_TRUE(IsFramePresentForced());
    EXPECT_EQ(m_Device.Count(NullRenderDevice::kPresentFrame), 0);

    m_Device.calls.clear();
    // The device still cannot present at once, so the single present in this frame is the forced
    // flag's doing. It is not the first call, so it shows this frame's picture and not the dropped
    // one, and it uses the flag up.
    PlayerLoop();
    ASSERT_EQ(m_Device.Count(NullRenderDevice::kPresentFrame), 1);
    EXPECT_NE(m_Device.calls[0], NullRenderDevice::kPresentFrame) << "nothing was pending at slot 15";
    EXPECT_FALSE(IsFramePresentForced());
}

TEST_F(PlayerLoopPhasesTest, ALostDeviceSkipsRenderingUnlessItRecovers)
{
    m_Device.valid = false;
    m_Device.recovers = false;
    // Lowered so that the check after the skipped frame means something: the fixture starts with a
    // present pending, and a frame that drew nothing must not leave one.
    SetFramePresentPending(false);
    {
        LogCapture capture;
        RenderFrame(false);
        ASSERT_EQ(capture.Messages().size(), 1u);
        EXPECT_EQ(capture.Messages()[0].message, kSkippedFrameDeviceLostMessage);
        EXPECT_EQ(capture.Messages()[0].mode, kLogModeLog);
    }
    EXPECT_EQ(m_Device.Count(NullRenderDevice::kBeginFrame), 0);
    EXPECT_FALSE(IsFramePresentPending());

    // The test does not set valid back to true, so the frame below can begin only because the
    // device recovers during the RenderFrame call.
    m_Device.recovers = true;
    RenderFrame(true);
    EXPECT_EQ(m_Device.Count(NullRenderDevice::kBeginFrame), 1);
    EXPECT_EQ(m_Device.Count(NullRenderDevice::kPresentFrame), 1) << "present at once";
    EXPECT_FALSE(IsFramePresentPending());
}

TEST_F(PlayerLoopPhasesTest, TheGUIIsDrawnWithSRGBWritesOffAndTheStateRestored)
{
    // The hook's lambda captures nothing and reaches the device and the list through statics.
    // Statics keep their contents when the test is repeated in one process, so both are set
    // afresh.
    static std::vector<bool> s_SRGBDuringGUI;
    static NullRenderDevice* s_Device;
    s_SRGBDuringGUI.clear();
    s_Device = &m_Device;
    GetPlayerLoopCallbacks().guiHook = [](int32_t) { s_SRGBDuringGUI.push_back(s_Device->GetSRGBWrite()); };
    // Switched on beforehand so that both halves can be seen: off inside the hook, on again after
    // the frame. The single entry also shows that the GUI was drawn once.
    m_Device.SetSRGBWrite(true);
    PlayerLoop();
    EXPECT_EQ(s_SRGBDuringGUI, std::vector<bool>{false});
    EXPECT_TRUE(m_Device.GetSRGBWrite());
}

TEST_F(PlayerLoopPhasesTest, FrameStepAdvancesTheDynamicBuffersOnlyWhenTheDeviceSaysSo)
{
    PlayerLoop();
    m_Device.frameStepInRender = false;
    PlayerLoop();
    // Two frames have run and there is one entry, so the frame with the flag off added none. The
    // third frame then records first + 1 and not first + 2: the number counts advances, not
    // frames.
    ASSERT_EQ(m_Device.dynamicVBOFrames.size(), 1u);
    const int32_t first = m_Device.dynamicVBOFrames[0];
    m_Device.frameStepInRender = true;
    PlayerLoop();
    ASSERT_EQ(m_Device.dynamicVBOFrames.size(), 2u);
    EXPECT_EQ(m_Device.dynamicVBOFrames[1], first + 1);
}

TEST_F(PlayerLoopPhasesTest, MainThreadJobsRunInTheFramesJobStep)
{
    // The fixture neither creates nor destroys the job queue, so this test does both itself.
    CreateJobQueue("Test Job System", kJobWorkerThreadName, 1);
    // The job gets a raw pointer to this counter and runs later, so the counter must live until
    // the frame has run the job. Being atomic, it would also count a run on another thread without
    // a data race.
    std::atomic<int> runs{0};
    JobFence fence;
    ScheduleMainThreadJob(
        fence, [](void* u) { static_cast<std::atomic<int>*>(u)->fetch_add(1); }, &runs);
    // Scheduling must not run the job on the spot. It waits until the main thread reaches the job
    // step inside PlayerLoop.
    EXPECT_EQ(runs.load(), 0);
    PlayerLoop();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(IsFenceDone(fence));
    DestroyJobQueue();
}

namespace
{
struct RecordingParticles : IParticleSystem
{
    // Borrowed: points at the render loop recorder's list, so the entries of both fall into one
    // sequence. It has no initial value and must be set before a frame reaches PrepareForRender.
    std::vector<const char*>* order;
    void PrepareForRender() override { order->push_back("particles"); }
};

// Takes the place of the cameras and the renderer scene and notes each step by name, so that a
// whole frame can be compared as one list. The two queries, for the refresh and for the display
// count, add no entry.
struct RecordingRenderLoop : IRenderLoopServices
{
    std::vector<const char*> order;
    // The answer to AnyCameraNeedsRefresh. The frame order test raises it, which is why each of
    // its expected lists opens with the refresh step.
    bool refresh = false;
    bool AnyCameraNeedsRefresh() const override { return refresh; }
    void RefreshRenderersAndCameraProjections() override { order.push_back("refresh"); }
    void UpdateRendererScene() override { order.push_back("scene update"); }
    void PrepareRenderers() override { order.push_back("prepare"); }
    void RendererSceneEndOfFrame() override { order.push_back("scene end"); }
    void RenderOffscreenCameras() override { order.push_back("offscreen"); }
    int32_t GetDisplayCount() const override
    {
        ++displayCountReads;
        return 2;
    }
    // Mutable because GetDisplayCount is const, while the number of reads is itself under test.
    mutable int32_t displayCountReads = 0;
    void RenderDisplayCameras(int32_t display) override
    {
        // Two names are enough for the two displays reported above; any number but 0 is written as
        // "display 1".
        order.push_back(display == 0 ? "display 0" : "display 1");
    }
    void BatchModeStep() override { order.push_back("batch"); }
    void OnScreenSizeChanged(int32_t, int32_t) override {}
};
} // namespace

TEST_F(PlayerLoopPhasesTest, RenderSideServicesAreCalledInFrameOrder)
{
    RecordingRenderLoop rendering;
    RecordingParticles particles;
    particles.order = &rendering.order;
    // The fixture's Reset nulls renderLoop again but does not touch particleSystem, so that
    // service is installed through a scoped object. It is declared after the particles and
    // therefore destroyed before them.
    GetEngineServices().renderLoop = &rendering;
    ScopedEngineService<IParticleSystem*> installed(&EngineServices::particleSystem, &particles);
    rendering.refresh = true;
    PlayerLoop();
    EXPECT_EQ(rendering.order, (std::vector<const char*>{"refresh", "scene update", "particles", "prepare",
                                                         "offscreen", "display 0", "scene end"}));
    // A batch-mode frame entry does not render at all; a frame that renders in batch mode takes the
    // render manager's batch step instead of the cameras.
    rendering.order.clear();
    // Compared with the first frame, the scene update and the cameras are gone, while refresh,
    // particles, prepare and scene end remain: those four do not depend on whether the frame
    // renders.
    RunPlayerFrame(true);
    EXPECT_EQ(rendering.order, (std::vector<const char*>{"refresh", "particles", "prepare", "scene end"}));
    rendering.order.clear();
    // The call above left batch mode on and rendering off. Raising the flag by hand and calling
    // PlayerLoop directly gives the mixed case, batch mode with rendering.
    SetShouldRenderFrame(true);
    PlayerLoop();
    EXPECT_EQ(rendering.order, (std::vector<const char*>{"refresh", "scene update", "particles", "prepare",
                                                         "batch", "scene end"}));
}

// Two displays of which the platform shows only the main one: display 0's cameras and GUI hook run,
// display 1's do not, and the display count is read again after each display.
TEST_F(PlayerLoopPhasesTest, OnlyTheActiveDisplaysCamerasAndGUIRun)
{
    static std::vector<int32_t> s_GUIDisplays;
    s_GUIDisplays.clear();
    RecordingRenderLoop rendering;
    GetEngineServices().renderLoop = &rendering;
    GetPlayerLoopCallbacks().guiHook = [](int32_t display) { s_GUIDisplays.push_back(display); };
    SetFramePresentPending(false);
    // Called directly and not through PlayerLoop, so the list holds just what RenderFrame does
    // itself. The scene update, prepare and scene end steps belong to other phases of the frame.
    RenderFrame(false);
    EXPECT_EQ(rendering.order, (std::vector<const char*>{"offscreen", "display 0"}));
    EXPECT_EQ(s_GUIDisplays, std::vector<int32_t>{0});
    // With a count of 2 the loop asks for displays 0, 1 and 2 and stops at the last, which makes 3
    // reads. A count fetched once and kept would give 1.
    EXPECT_EQ(rendering.displayCountReads, 3) << "before each display and after the last";
    GetPlayerLoopCallbacks().guiHook = nullptr;
    // The recorder is a local of this test, so the service must let go of it before it is
    // destroyed.
    GetEngineServices().renderLoop = nullptr;
}

// The back buffer is made active after the off-screen cameras, before the frame begins, and again
// once every display is drawn.
TEST_F(PlayerLoopPhasesTest, TheBackBufferIsActiveBeforeAndAfterTheDisplays)
{
    // The plain recorder leaves ActivateBackBuffer to the interface's own version, so the back
    // buffer shows up in this test's list and not in the others.
    struct BackBufferRecorder : RecordingRenderLoop
    {
        const NullRenderDevice* device = nullptr;
        void ActivateBackBuffer() override
        {
            // The wording tells whether the device has seen a BeginFrame yet. Only the first of
            // the two activations may come before it.
            order.push_back(device->Count(NullRenderDevice::kBeginFrame) == 0 ? "back buffer, frame not begun"
                                                                              : "back buffer");
        }
    };
    BackBufferRecorder rendering;
    rendering.device = &m_Device;
    GetEngineServices().renderLoop = &rendering;
    RenderFrame(false);
    EXPECT_EQ(rendering.order, (std::vector<const char*>{"offscreen", "back buffer, frame not begun",
                                                         "display 0", "back buffer"}));
    GetEngineServices().renderLoop = nullptr;
}

// A device that stays invalid logs the skip and draws nothing, not even the off-screen cameras.
TEST_F(PlayerLoopPhasesTest, AnInvalidDeviceRendersNoCameraAtAll)
{
    RecordingRenderLoop rendering;
    GetEngineServices().renderLoop = &rendering;
    m_Device.valid = false;
    m_Device.recovers = false;
    {
        LogCapture capture;
        RenderFrame(false);
        ASSERT_EQ(capture.Messages().size(), 1u);
        EXPECT_EQ(capture.Messages()[0].message, kSkippedFrameDeviceLostMessage);
    }
    // The missing BeginFrame alone would not prove this, since the off-screen cameras are drawn
    // before the frame begins. The empty list shows that the device check comes ahead of them too.
    EXPECT_TRUE(rendering.order.empty());
    EXPECT_EQ(m_Device.Count(NullRenderDevice::kBeginFrame), 0);
    GetEngineServices().renderLoop = nullptr;
}

TEST_F(PlayerLoopPhasesTest, PauseAndResumeWithinOneFrameDeliverTrueThenFalse)
{
    static std::vector<int> s_Events;
    s_Events.clear();
    // Each service writes its own number: 1 for displays, 2 for refresh, 3 for pause and 4 for
    // resume.
    ScopedEngineService<void (*)()> displays(&EngineServices::displaysUpdated, [] { s_Events.push_back(1); });
    ScopedEngineService<void (*)()> refresh(&EngineServices::platformRefresh, [] { s_Events.push_back(2); });
    ScopedEngineService<void (*)(bool)> pause(&EngineServices::applicationPause,
                                              [](bool paused) { s_Events.push_back(paused ? 3 : 4); });

    // Raised in the opposite order to the one expected: resume, pause twice, then displays. The
    // frame delivers 1, 3, 4, so the order of delivery is set by the frame and not by the order of
    // raising.
    RaiseApplicationResumed();
    RaiseApplicationPaused();
    RaiseApplicationPaused(); // twice before the frame: once
    RaiseDisplaysChanged();
    PlayerLoop();
    EXPECT_EQ(s_Events, (std::vector<int>{1, 3, 4}));
    s_Events.clear();
    RaisePlatformRefresh();
    PlayerLoop();
    // The second frame adds no entry: delivering the refresh uses the request up.
    PlayerLoop();
    EXPECT_EQ(s_Events, std::vector<int>{2});

    // This request is polled, not delivered through a service: the first take answers true and
    // clears it, so the second answers false.
    RaiseKeyboardShowPending();
    EXPECT_TRUE(TakeKeyboardShowPending());
    EXPECT_FALSE(TakeKeyboardShowPending());
}

TEST_F(PlayerLoopPhasesTest, ScriptAndDelayedCallPassesHaveTheirSlotsAndSkipAMissingManager)
{
    const int slots[] = {kPlayerLoopDelayedCallsFrameStart, kPlayerLoopFixedUpdate,
                         kPlayerLoopDelayedCallsFixed,      kPlayerLoopUpdate,
                         kPlayerLoopDelayedCallsUpdate,     kPlayerLoopLateUpdate,
                         kPlayerLoopDelayedCallsLate};
    // The passes are registered whether or not their managers exist, so a missing manager has to
    // be handled inside each pass and not by an empty slot.
    for (int slot : slots)
        EXPECT_NE(GetPlayerLoopCallbacks().slots[slot], nullptr) << slot;
    // No behaviour or delayed-call manager exists here: the passes do nothing and the frame runs.
    PlayerLoop();
    EXPECT_EQ(m_Time.GetFrameCount(), 1);
}
