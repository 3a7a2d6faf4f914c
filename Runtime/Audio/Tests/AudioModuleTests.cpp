// The audio module's interface and its player-loop steps: the fixed step only while the world
// plays, the frame step every frame, callers that skip their work without the module, the answers
// without an audio manager, and the player's pause reaching the manager.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModuleInterface.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Test double that logs each of the three calls it cares about as a string, in order, so one
// comparison with a vector checks which calls came, how often and in what sequence. The hooks stay
// empty and leave no trace in the log.
class NotingAudio : public IAudio
{
public:
    void FixedUpdate() override { calls.push_back("FixedUpdate"); }
    void Update() override { calls.push_back("Update"); }
    void SetPlayerPause(bool pause) override { calls.push_back(pause ? "pause" : "resume"); }
    void ShutdownHook() override {}
    void FrameHook() override {}
    void LevelChangeHook() override {}
    void SpareHook1() override {}
    void SpareHook2() override {}
    std::vector<std::string> calls;
};

class AudioModuleTest : public testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, but TearDown still runs.
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelServices)); }
    void TearDown() override
    {
        // Frame(true) leaves the playing flag set, so it is cleared here before the next test can
        // see it.
        SetIsWorldPlaying(false);
        StopTestEngine();
    }
    // One frame with the world playing or not (it sets what the steps see this frame).
    static void Frame(bool playing)
    {
        SetIsWorldPlaying(playing);
        PlayerLoop();
    }
};

TEST_F(AudioModuleTest, TheModuleFillsItsThreeSlots)
{
    const PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    EXPECT_EQ(loop.slots[kPlayerLoopAudioFixedUpdate], &AudioFixedUpdate);
    EXPECT_EQ(loop.slots[kPlayerLoopAudioUpdate], &AudioUpdate);
    EXPECT_EQ(loop.slots[kPlayerLoopAudioLateUpdate], &AudioLateUpdate);
    // Stops the engine early to look at the slots afterwards through the same reference. TearDown
    // then stops it a second time, so StopTestEngine has to accept an engine that is already
    // stopped.
    StopTestEngine();
    EXPECT_EQ(loop.slots[kPlayerLoopAudioFixedUpdate], nullptr);
    EXPECT_EQ(loop.slots[kPlayerLoopAudioUpdate], nullptr);
}

TEST_F(AudioModuleTest, TheFixedStepRunsOnlyWhileTheWorldPlaysAndTheFrameStepEveryFrame)
{
    NotingAudio audio;
    // Declared after audio and therefore destroyed before it, so the override ends while the
    // object it points to is still alive.
    ScopedEngineService<IAudio*> slot(&EngineServices::audio, &audio);
    Frame(false);
    AudioFixedUpdate();
    EXPECT_EQ(audio.calls, std::vector<std::string>{"Update"}) << "no fixed step while stopped";
    audio.calls.clear();
    Frame(true);
    // The step is called directly because the single frame above contributes just "Update"; the
    // expected "FixedUpdate" comes from this call, which is why it stands second.
    AudioFixedUpdate();
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"Update", "FixedUpdate"}));
}

TEST_F(AudioModuleTest, WithoutTheModuleEveryCallerSkipsItsAudioWork)
{
    ScopedEngineService<IAudio*> slot(&EngineServices::audio, nullptr);
    Frame(true);
    AudioFixedUpdate();
    AudioUpdate();
    AudioLateUpdate();
    EngineCallbacks::Get().pauseChanged.Invoke(true);
    EngineCallbacks::Get().pauseChanged.Invoke(false);
    // There is no result to compare: the test passes if the frame, the three steps and both pause
    // callbacks get through with a null service.
    SUCCEED();
}

TEST_F(AudioModuleTest, WithoutAnAudioManagerTheInterfaceAnswersZeroNothingAndDisabled)
{
    IAudio* audio = GetIAudio();
    ASSERT_NE(audio, nullptr);
    ASSERT_EQ(GetAudioManagerPtr(), nullptr);
    AudioOutputDeviceID device;
    device.bytes[3] = 1;
    EXPECT_EQ(audio->SelectOutputDevice(&device), 0);
    audio->SetPreferredOutputDevice(&device);
    EXPECT_EQ(audio->GetOutputDriverCount(), 0);
    EXPECT_TRUE(audio->IsAudioDisabled());
    // From here on the calls return nothing to check; they only have to cope with the null
    // manager.
    audio->SetListenerPause(true);
    audio->SetPlayerPause(true);
    audio->Update();
    audio->FixedUpdate();
    audio->AwakeAudioManager(0);
}

TEST_F(AudioModuleTest, ThePlayersPauseAndTheFrameStepReachTheAudioManager)
{
    // This is a static setting that outlives the manager made below, so the last line of the test
    // sets auto-detect again.
    AudioManager::SetKitOutput(audiokit::kOutputNoSoundNRT, nullptr);
    Object* object = Object::Produce(AudioManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    AudioManager* manager = static_cast<AudioManager*>(object);
    manager->Reset();
    // The clock values below rest on this block size, so it is set after Reset and before the
    // manager awakes.
    manager->m_DSPBufferSize = 512;
    SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
    IAudio& audio = *GetIAudio();
    audio.AwakeAudioManager(0);
    EXPECT_FALSE(audio.IsAudioDisabled());
    EngineCallbacks::Get().pauseChanged.Invoke(true);
    EXPECT_TRUE(manager->GetPlayerPause());
    AudioUpdate(); // the start-up mixed one block, the frame step another
    // Two blocks of 512 make 1024, which also shows that the clock keeps running during the
    // player's pause.
    EXPECT_EQ(manager->GetDSPClock(), 1024u);
    EngineCallbacks::Get().pauseChanged.Invoke(false);
    EXPECT_FALSE(manager->GetPlayerPause());
    // The pause began at tick 512 and ended at 1024, so 512 ticks were spent paused.
    EXPECT_EQ(manager->GetAccumulatedPauseTicks(), 512u);
    audio.SetListenerPause(true);
    EXPECT_TRUE(manager->GetListenerPause());
    EXPECT_EQ(audio.GetOutputDriverCount(), 0);
    // The context lets go of the manager before it is deleted, so no lookup can return a dangling
    // pointer.
    SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
    Object::DeleteObjectInternal(manager);
    AudioManager::SetKitOutput(audiokit::kOutputAutoDetect, nullptr);
}
} // namespace
