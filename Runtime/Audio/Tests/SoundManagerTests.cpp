// The sound manager, handles and channel instances over the non-real-time kit: parameters buffered
// on a loading sound and their order at the kit, the position retry, streamed sounds with one kit
// sound per channel, disposal by the last handle, the pan-level clamp, channel failures and foreign
// kit user data.
#include <filesystem>
#include <string>
#include <vector>
#include "Runtime/Audio/Tests/AudioTestScene.h"
#include "TestSupport/LogCapture.h"

using namespace audiokit;
using namespace audiotest;

namespace
{
// Filled through RecordApplied, which is installed as a bare function and so has no fixture to
// write to. It outlives each test, hence the clear in SetUp.
std::vector<std::string> g_Applied;

void RecordApplied(const char* call)
{
    g_Applied.push_back(call);
}

class SoundManagerTest : public AudioScene
{
protected:
    void SetUp() override
    {
        StartAudio();
        m_Tone = Wav("tone.wav", 0.5f, Tone(440.0f, 48000));
        g_Applied.clear();
    }

    // Each call asks for the same half-second tone, so the tests differ only in how it is opened.
    // With kModeNonBlocking the sound goes on opening after the call returns and needs manager
    // updates to finish.
    SoundHandle Handle(uint32_t mode, uint32_t flags = 0)
    {
        return Sounds().GetHandle(Resource(m_Tone), -1, mode, flags, nullptr, false);
    }

    std::string m_Tone;
};

TEST_F(SoundManagerTest, ParametersOnALoadingSoundReachTheKitChannelInTheTablesOrder)
{
    SoundHandle handle = Handle(kModeNonBlocking | kMode3D);
    ASSERT_TRUE(handle.IsValid());
    EXPECT_EQ(handle.GetLoadState(), kSoundLoadContainerOpening);
    // Holds the opening where it is, so that the setters below find no kit channel and have to
    // buffer.
    handle->m_FSB->setOpenStateForTesting(kOpenStateLoading);

    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel.IsValid());
    const Vector position{1.0f, 2.0f, 3.0f};
    // Set in the reverse of the table's order.
    channel->set3DAttributes(&position, nullptr);
    channel->setDelay(kDelayDSPClockStart, 0, 5000);
    channel->setPriority(10);
    // Both start at 1, so the 0 read back for the high word was really written by getDelay. With
    // no kit channel yet, the values can only come from the buffer.
    uint32_t high = 1, low = 1;
    channel->getDelay(kDelayDSPClockStart, &high, &low);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(low, 5000u);

    // An update during the opening must leave the channel pending and the sound counted as
    // loading.
    Sounds().Update(); // still opening
    EXPECT_EQ(channel->GetFMODChannel(), nullptr);
    EXPECT_TRUE(channel->IsPending());
    EXPECT_EQ(Sounds().GetLoadingCount(), 1u);

    handle->m_FSB->setOpenStateForTesting(kOpenStateReady);
    // Installed just before the update that starts the channel, so only the calls of the buffered
    // parameters being applied are recorded. TearDown takes the hook out again.
    SoundChannelInstance::s_ApplyTraceForTesting = &RecordApplied;
    Sounds().Update();
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    EXPECT_EQ(handle.GetLoadState(), kSoundLoadLoaded);
    // Compared character for character with the text the trace reports, so a changed spelling of
    // one of these calls where they are applied has to be changed here too.
    const std::vector<std::string> expected = {
        "c->setPriority(m_Priority)", "c->setDelay(DelayType(type), m_DelayHigh[type], m_DelayLow[type])",
        "c->set3DAttributes(&m_Position3D, &m_Velocity3D)"};
    // Other traced calls are dropped: the test fixes the order of these three among themselves and
    // leaves room for more parameters between them.
    std::vector<std::string> relevant;
    for (const std::string& call : g_Applied)
        if (call.find("setPriority") != std::string::npos || call.find("setDelay") != std::string::npos ||
            call.find("set3DAttributes") != std::string::npos)
            relevant.push_back(call);
    EXPECT_EQ(relevant, expected);

    // Asks the kit's channel directly, which proves the values left the buffer. The wrapper's
    // getDelay further down must give the same 5000 now that a kit channel exists.
    Channel* kit = channel->GetFMODChannel();
    int32_t priority = 0;
    kit->getPriority(&priority);
    EXPECT_EQ(priority, 10);
    kit->getDelay(kDelayDSPClockStart, &high, &low);
    EXPECT_EQ(low, 5000u);
    Vector kitPosition;
    kit->get3DAttributes(&kitPosition, nullptr);
    EXPECT_EQ(kitPosition.z, 3.0f);
    channel->getDelay(kDelayDSPClockStart, &high, &low);
    EXPECT_EQ(low, 5000u);
    EXPECT_EQ(channel->GetMask() & SoundChannelInstance::kBitPending, 0u);
}

TEST_F(SoundManagerTest, APositionAnsweredNotReadyIsRetriedByEveryUpdate)
{
    // Opened without kModeNonBlocking, the sound is loaded when GetHandle returns, so the channel
    // has its kit channel without an update.
    SoundHandle handle = Handle(kMode3D | kModeCreateSample);
    ASSERT_EQ(handle.GetLoadState(), kSoundLoadLoaded);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    // Set back to loading only after the channel was made: the channel is live, but its sound
    // cannot take a position.
    handle->m_Sound->setOpenStateForTesting(kOpenStateLoading);

    EXPECT_EQ(channel->SetPositionPCM(1200), kErrNotReady);
    EXPECT_NE(channel->GetMask() & SoundChannelInstance::kBitPositionPCM, 0u);
    // Two updates, because a retry that fails must keep the bit set for the next one. Clearing it
    // after the first try would lose the position.
    Sounds().Update();
    Sounds().Update();
    EXPECT_NE(channel->GetMask() & SoundChannelInstance::kBitPositionPCM, 0u);

    handle->m_Sound->setOpenStateForTesting(kOpenStateReady);
    Sounds().Update();
    EXPECT_EQ(channel->GetMask() & SoundChannelInstance::kBitPositionPCM, 0u);
    // Read from the kit, so a cleared bit alone does not pass: frame 1200 (25 ms at 48000 Hz) must
    // have arrived.
    uint32_t position = 0;
    channel->GetFMODChannel()->getPosition(&position, kTimeUnitPCM);
    EXPECT_EQ(position, 1200u);
}

TEST_F(SoundManagerTest, ASecondChannelOnAStreamedSoundMakesASecondKitSoundInOneRing)
{
    SoundHandle handle = Handle(kMode3D | kModeCreateStream, kSoundFlagSoundPerChannel);
    SoundChannel first = handle.CreateChannel(true);
    ASSERT_TRUE(first.IsValid());
    // Taken before the second channel is made, because that call moves the handle on to the new
    // instance.
    SoundHandle::Instance* original = handle.GetInstance();

    SoundChannel second = handle.CreateChannel(true);
    ASSERT_TRUE(second.IsValid());
    SoundHandle::Instance* further = handle.GetInstance();
    ASSERT_NE(further, original);
    EXPECT_NE(further->m_Sound, original->m_Sound);
    // With two instances the ring closes at once: each one's next is the other.
    EXPECT_EQ(original->m_RingNext, further);
    EXPECT_EQ(further->m_RingNext, original);
    EXPECT_EQ(Sounds().GetLoadedCount(), 2u);
}

TEST_F(SoundManagerTest, TheLastHandleDisposesTheSoundReleasedAtTheNextUpdate)
{
    SoundHandle handle = Handle(kMode3D | kModeCreateSample);
    // The copy shares the instance, so the first Release disposes nothing and only the second one
    // does. Disposal takes the sound off the loaded count at once, while the kit sound waits for
    // Update.
    SoundHandle copy = handle;
    handle.Release();
    EXPECT_EQ(Sounds().GetDisposedCount(), 0u);
    copy.Release();
    EXPECT_EQ(Sounds().GetDisposedCount(), 1u);
    EXPECT_EQ(Sounds().GetLoadedCount(), 0u);
    Sounds().Update();
    EXPECT_EQ(Sounds().GetDisposedCount(), 0u);
}

TEST_F(SoundManagerTest, ADisposedSoundStillOpeningIsReleasedOnlyAfterItsOpeningEnds)
{
    SoundHandle handle = Handle(kModeNonBlocking | kMode3D);
    handle->m_FSB->setOpenStateForTesting(kOpenStateLoading);
    // A raw pointer, since the handle is empty after Release and the test still has to end the
    // opening. It holds while the sound is on the disposed list and must not be used after the
    // last update.
    SoundHandle::Instance* instance = handle.GetInstance();
    Sounds().DisposeSound(instance);
    handle.Release();
    Sounds().Update();
    EXPECT_EQ(Sounds().GetDisposedCount(), 1u);
    instance->m_FSB->setOpenStateForTesting(kOpenStateReady);
    Sounds().Update(); // the opening ends
    Sounds().Update(); // released
    EXPECT_EQ(Sounds().GetDisposedCount(), 0u);
}

TEST_F(SoundManagerTest, PanLevelIsClampedOnAPlayingChannelAndStoredAsGivenOnABufferedOne)
{
    SoundHandle loaded = Handle(kMode3D | kModeCreateSample);
    SoundChannel playing = loaded.CreateChannel(true);
    ASSERT_NE(playing->GetFMODChannel(), nullptr);
    // 1.5 is above the range, and the kit must receive 1.0.
    playing->set3DPanLevel(1.5f);
    float level = 0.0f;
    playing->GetFMODChannel()->get3DPanLevel(&level);
    EXPECT_EQ(level, 1.0f);

    // A second request for the same file while `loaded` is still held. It calls GetHandle directly
    // because Handle() fixes the last argument to false.
    SoundHandle loading =
        Sounds().GetHandle(Resource(m_Tone), -1, kModeNonBlocking | kMode3D, 0, nullptr, true);
    loading->m_FSB->setOpenStateForTesting(kOpenStateLoading);
    SoundChannel buffered = loading.CreateChannel(true);
    buffered->set3DPanLevel(1.5f);
    EXPECT_EQ(buffered->GetBufferedPanLevel(), 1.5f);
    EXPECT_NE(buffered->GetMask() & SoundChannelInstance::kBitPanLevel, 0u);
    loading->m_FSB->setOpenStateForTesting(kOpenStateReady);
    Sounds().Update();
    ASSERT_NE(buffered->GetFMODChannel(), nullptr);
    // The buffered value is still 1.5 after it has been applied: starting the channel does not
    // write a clamped value back.
    EXPECT_EQ(buffered->GetBufferedPanLevel(), 1.5f);
}

TEST_F(SoundManagerTest, AStoppedBufferedChannelNeverStartsAndItsSoundIsDisposedOnceLoaded)
{
    SoundHandle handle = Handle(kModeNonBlocking | kMode3D);
    handle->m_FSB->setOpenStateForTesting(kOpenStateLoading);
    SoundChannel channel = handle.CreateChannel(true);
    // There is no kit channel to stop yet, so the stop has to be remembered by the instance and
    // honoured when the sound is ready.
    channel->Stop();
    EXPECT_TRUE(channel->IsStopped());
    handle->m_FSB->setOpenStateForTesting(kOpenStateReady);
    Sounds().Update(); // loaded, disposed and released in one step
    // The test never released this handle: the update disposed the sound under it, and the handle
    // reports that as invalid.
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(Sounds().GetLoadedCount(), 0u);
    EXPECT_EQ(Sounds().GetDisposedCount(), 0u);
    // Starts at -1 so that a 0 can only come from the kit.
    int32_t playing = -1;
    Kit().getChannelsPlaying(&playing);
    EXPECT_EQ(playing, 0);
}

TEST_F(SoundManagerTest, ForeignOrMissingKitUserDataIsIgnoredByTheChannelCallback)
{
    SoundHandle handle = Handle(kMode3D | kModeCreateSample);
    SoundChannel channel = handle.CreateChannel(true);
    Channel* kit = channel->GetFMODChannel();
    ASSERT_NE(kit, nullptr);
    // The tag names a sound handle instance while the owner is this very channel. A callback that
    // used the owner without checking the tag would end the channel, and the IsValid check below
    // would fail.
    SoundUserData foreign;
    foreign.tag = SoundHandleInstanceUserDataTag();
    foreign.owner = channel.GetInstance();
    kit->setUserData(&foreign);
    EXPECT_EQ(SoundChannelInstance::KitChannelCallback(kit, kChannelCallbackEnd, nullptr, nullptr), kOK);
    EXPECT_TRUE(channel.IsValid());
    // Covers the missing case and also takes the kit's pointer off `foreign`, which lives on this
    // stack frame.
    kit->setUserData(nullptr);
    EXPECT_EQ(SoundChannelInstance::KitChannelCallback(kit, kChannelCallbackEnd, nullptr, nullptr), kOK);
    EXPECT_TRUE(channel.IsValid());
    // With no user data there is no source to ask for a curve, so the factor is 1 at distance 3:
    // no attenuation.
    EXPECT_EQ(AudioSource::RolloffCallback(kit, 3.0f), 1.0f);
}

TEST_F(SoundManagerTest, AKitSoundThatCannotBeMadeGivesAnEmptyHandleWithItsError)
{
    LogCapture log;
    SoundHandle handle =
        Sounds().GetHandle(Resource(m_Folder / "missing.wav"), -1, kMode3D, 0, nullptr, false);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_TRUE(log.Contains("Error: Cannot create FMOD::Sound instance for resource"));
    // An empty handle can still be asked for a channel and answers with an empty one.
    EXPECT_FALSE(handle.CreateChannel(true).IsValid());
}

TEST_F(SoundManagerTest, TheStreamedClipsHandleIsDroppedWhenItsChannelEnds)
{
    AudioClip& clip = NewClip();
    clip.m_Resource = Resource(m_Tone);
    clip.m_Resource.m_Size = std::filesystem::file_size(m_Tone); // the whole file is its range
    clip.m_Length = 0.5f;
    clip.m_LoadType = kClipLoadStreaming;
    // Making the channel also gives the clip its sound handle. Both must be valid here, or the
    // checks after the stop would prove nothing.
    SoundChannel channel = clip.CreateChannel(true, 0);
    ASSERT_TRUE(channel.IsValid());
    ASSERT_TRUE(clip.GetSoundHandle().IsValid());
    channel->Stop();
    Kit().update(); // delivers the end callback
    EXPECT_FALSE(channel.IsValid());
    EXPECT_FALSE(clip.GetSoundHandle().IsValid());
}

class SoundChannelLimitTest : public AudioScene
{
protected:
    void SetUp() override
    {
        // The limit goes in through the configure step, which StartAudio runs before
        // AwakeFromLoad. Setting it after StartAudio would come too late for the awake.
        StartAudio(kOutputNoSoundNRT, nullptr, [](AudioManager& m) { m.m_VirtualVoiceCount = 1; });
    }
};

TEST_F(SoundChannelLimitTest, RunningOutOfChannelsWarnsAndGivesAnEmptyChannel)
{
    const std::string path = Wav("t.wav", 0.25f, Tone(220.0f, 48000));
    SoundHandle handle =
        Sounds().GetHandle(Resource(path), -1, kMode3D | kModeCreateSample, 0, nullptr, false);
    // Takes the only voice and must stay in scope, so that the second request finds none left.
    SoundChannel first = handle.CreateChannel(true);
    ASSERT_TRUE(first.IsValid());
    LogCapture log;
    SoundChannel second = handle.CreateChannel(true);
    EXPECT_FALSE(second.IsValid());
    EXPECT_TRUE(log.Contains("Ran out of virtual channels. Sound will not be played."));
}
} // namespace
