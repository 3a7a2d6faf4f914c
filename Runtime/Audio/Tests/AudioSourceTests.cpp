// Audio sources over the non-real-time kit: resume, scheduled starts and the pause shift, one-shots,
// pitch refusals, consistency clamps, legacy rolloff keys, the time conversion, the 3D update and
// distance attenuation, and a golden mix of a two-source scene.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include "Runtime/Audio/Tests/AudioTestScene.h"
#include "Runtime/Cil/Bindings/AudioBindings.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/DeleteBatch.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/Gate.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"

using namespace audiokit;
using namespace audiotest;

namespace
{
// The tests on this fixture rely on mixing moving on only through Frames: positions and clock
// values read between two Frames calls are compared for exact equality, which a mixer running by
// itself would break.
class AudioSourceTest : public AudioScene
{
protected:
    void SetUp() override { StartAudio(); }
};

// A paused source keeps its channel instance, and Play takes up that same instance. The proof has
// three parts: the same pointer, no entry in the scheduled list and an unchanged position.
TEST_F(AudioSourceTest, PlayOnAPausedSourceResumesWithoutRestarting)
{
    AudioClip& clip = Clip("tone.wav", 1.0f, Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.SetAudioClip(&clip);
    source.Play();
    Frames(5);
    ASSERT_TRUE(source.IsPlaying());
    SoundChannelInstance* channel = source.GetMainChannel().GetInstance();
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    const uint32_t position = channel->GetPositionPCM();
    // A position above zero matters here: had nothing been mixed yet, a restart from the beginning
    // would pass the equality check at the end as well.
    EXPECT_GT(position, 0u);
    source.Play();
    EXPECT_EQ(source.GetMainChannel().GetInstance(), channel);
    EXPECT_FALSE(channel->m_Paused);
    EXPECT_FALSE(m_Manager->IsScheduled(&source));
    EXPECT_EQ(channel->GetPositionPCM(), position);
}

// The main channel and the one-shots are kept apart, so a second Play replaces the first and
// leaves the others alone. Two frames are far shorter than the one-second clip, so the one-shot
// cannot have ended by itself.
TEST_F(AudioSourceTest, PlayOnAPlayingSourceRestartsTheMainChannelWhileOneShotsContinue)
{
    AudioClip& clip = Clip("tone.wav", 1.0f, Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.SetAudioClip(&clip);
    source.Play();
    source.PlayOneShot(clip, 0.5f);
    Frames(2);
    SoundChannelInstance* first = source.GetMainChannel().GetInstance();
    source.Play();
    // The old pointer is only compared, never followed, because its instance may be gone after the
    // second Play.
    EXPECT_NE(source.GetMainChannel().GetInstance(), first);
    EXPECT_EQ(source.GetOneShotCount(), 1u);
}

TEST_F(AudioSourceTest, ADelayedPlayStartsOnTheDSPClockAndAPauseMovesItLater)
{
    AudioClip& clip = Clip("tone.wav", 1.0f, Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.SetAudioClip(&clip);
    // A negative argument is a delay in seconds from the current clock: -2.0 at 48,000 samples a
    // second becomes a start 96,000 samples later.
    source.Play(-2.0);
    EXPECT_TRUE(m_Manager->IsScheduled(&source));
    const uint64_t clock = m_Manager->GetDSPClock();
    // Play has only put the source on the scheduled list; this call gives its channel a start
    // time. No frame is mixed after the clock is read, so the sum below can be exact.
    m_Manager->ProcessScheduledSources();
    SoundChannelInstance* channel = source.GetMainChannel().GetInstance();
    ASSERT_NE(channel, nullptr);
    uint32_t high = 0, low = 0;
    // The 64-bit clock value travels as two 32-bit halves. The high half is widened before it is
    // shifted, as shifting a 32-bit value by 32 is undefined.
    channel->getDelay(kDelayDSPClockStart, &high, &low);
    const uint64_t start = (uint64_t(high) << 32) | low;
    EXPECT_EQ(start, clock + 96000u);
    EXPECT_TRUE(source.HasScheduledStart());

    source.Pause();
    const uint64_t pausedAt = m_Manager->GetDSPClock();
    // The clock moves in whole blocks, so the pause overshoots a second: with 1,024-frame blocks,
    // 47 steps give 48,128 samples. The real span is therefore measured below, not taken as
    // 48,000.
    while (m_Manager->GetDSPClock() < pausedAt + 48000)
        Frames(1);
    const uint64_t span = m_Manager->GetDSPClock() - pausedAt;
    source.UnPause();
    channel->getDelay(kDelayDSPClockStart, &high, &low);
    EXPECT_EQ((uint64_t(high) << 32) | low, start + span);
    uint32_t kitHigh = 0, kitLow = 0;
    // The kit channel is asked as well as the instance: a shift recorded in the instance alone
    // would pass the check above while the kit still held the old start.
    channel->GetFMODChannel()->getDelay(kDelayDSPClockStart, &kitHigh, &kitLow);
    EXPECT_EQ((uint64_t(kitHigh) << 32) | kitLow, start + span);
}

TEST_F(AudioSourceTest, OneShotsNeverLoopEvenOnALoopingSource)
{
    AudioClip& clip = Clip("tone.wav", 0.25f, Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.SetAudioClip(&clip);
    source.m_Loop = true;
    source.PlayOneShot(clip, 1.0f);
    ASSERT_EQ(source.GetOneShotCount(), 1u);
    uint32_t mode = 0;
    source.GetOneShots()[0]->GetFMODChannel()->getMode(&mode);
    EXPECT_NE(mode & kModeLoopOff, 0u);
    EXPECT_EQ(mode & kModeLoopNormal, 0u);
    // The loop flag is now changed while the one-shot is live, so the second mode read shows that
    // the setter leaves one-shots out too.
    source.SetLoop(true);
    source.GetOneShots()[0]->GetFMODChannel()->getMode(&mode);
    EXPECT_EQ(mode & kModeLoopNormal, 0u);
    // Play was never called, so the one-shot alone makes the source count as playing.
    EXPECT_TRUE(source.IsPlaying());
    // 20 blocks of 1,024 are 20,480 samples, well past the clip's 12,000, and the finished
    // one-shot must have left the list by then.
    Frames(20); // the quarter second ends
    EXPECT_EQ(source.GetOneShotCount(), 0u);
}

TEST_F(AudioSourceTest, InfiniteOrNaNPitchIsRefusedWithItsWarning)
{
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    // A known value goes in first, so each refusal below can be seen to leave the earlier pitch in
    // place.
    source.SetPitch(1.5f);
    const struct
    {
        float pitch;
        const char* text;
    } cases[] = {
        {INFINITY, "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"},
        {-INFINITY, "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"},
        {NAN, "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"},
    };
    for (const auto& c : cases)
    {
        // Each case gets its own capture; the two infinite cases share one text, and a shared log
        // would let the first message satisfy the second check.
        LogCapture log;
        source.SetPitch(c.pitch);
        EXPECT_TRUE(log.Contains(c.text));
        EXPECT_EQ(source.GetPitch(), 1.5f);
    }
    AudioClip& compressed = Clip("tone.wav", 0.25f, Tone(440.0f, 48000));
    compressed.m_CompressionFormat = 1;
    compressed.m_LoadType = kClipLoadCompressedInMemory;
    source.SetAudioClip(&compressed);
    LogCapture log;
    source.SetPitch(-1.0f);
    EXPECT_TRUE(log.Contains("Attempt to set pitch to a negative value"));
    EXPECT_EQ(source.GetPitch(), 1.5f);
    // Only the load type differs from the refused call above: the same clip, decompressed on load,
    // accepts the negative pitch.
    compressed.m_LoadType = kClipLoadDecompressOnLoad;
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.GetPitch(), -1.0f);
}

TEST_F(AudioSourceTest, PlayingADisabledSourceWarnsAndPlaysNothing)
{
    AudioClip& clip = Clip("tone.wav", 0.25f, Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.SetAudioClip(&clip);
    source.SetEnabled(false);
    // The capture opens after the setup, so the count of two stands for one warning from Play and
    // one from PlayOneShot.
    LogCapture log;
    source.Play();
    source.PlayOneShot(clip, 1.0f);
    EXPECT_EQ(log.Count(kLogTypeWarning), 2u);
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, ConsistencyRaisesTheMaximumAboveTheMinimumAndFillsTheCurves)
{
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.m_MinDistance = 5.0f;
    source.m_MaxDistance = 0.0f;
    source.m_Volume = -1.0f;
    source.m_Priority = 300;
    source.m_RolloffCustomCurve.SetKeys(nullptr, 0);
    // One call repairs every field spoiled above: volume is raised to 0, priority is cut from 300
    // to 256, and the empty rolloff curve gets two keys, the last at time 1.
    source.CheckConsistency();
    // The maximum lands 0.000001 above the minimum, not level with it, so the distance range
    // between them never has zero width.
    EXPECT_EQ(source.m_MaxDistance, 5.000001f);
    EXPECT_EQ(source.m_Volume, 0.0f);
    EXPECT_EQ(source.m_Priority, 256);
    ASSERT_EQ(source.m_RolloffCustomCurve.GetKeyCount(), 2);
    EXPECT_EQ(source.m_RolloffCustomCurve.GetKey(1).time, 1.0f);

    source.Reset();
    ASSERT_EQ(source.m_PanLevelCustomCurve.GetKeyCount(), 1);
    EXPECT_EQ(source.m_PanLevelCustomCurve.GetKey(0).value, 0.0f); // a reset source is 2D
}

TEST_F(AudioSourceTest, LegacyRolloffKeysDoubleFromATenthBelowTheMaximum)
{
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.ConvertLegacyRolloff(1.0f, 0.0f, 1.0f);
    EXPECT_EQ(source.m_RolloffMode, kRolloffCustom);
    const AnimationCurve& curve = source.m_RolloffCustomCurve;
    ASSERT_EQ(curve.GetKeyCount(), 15); // 0, 0.1 .. 409.6 (doubling), 500
    EXPECT_EQ(curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(curve.GetKey(0).value, 1.0f);
    // The expected time doubles along with the index: key 1 is at 0.1 and key 13 at 0.1 x 4,096 =
    // 409.6. The next doubling, 819.2, would pass 500, so the last key sits at 500 itself.
    float t = 0.1f;
    for (int i = 1; i < 14; ++i, t *= 2.0f)
        EXPECT_FLOAT_EQ(curve.GetKey(i).time, t) << i;
    EXPECT_EQ(curve.GetKey(14).time, 500.0f);
    // The value at the end follows one over the distance: 1 / 500 = 0.002.
    EXPECT_FLOAT_EQ(curve.GetKey(14).value, 1.0f / 500.0f);
    EXPECT_EQ(curve.GetKey(14).inSlope, 0.0f);
}

TEST_F(AudioSourceTest, NegativeTimeStartsAtTheClipsBeginning)
{
    AudioClip& clip = Clip("tone.wav", 1.0f, Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.SetAudioClip(&clip);
    // Seconds become samples through the clip's rate: 0.5 x 48,000 = 24,000. Play is never called,
    // so the position is set and read back on a source that is not playing.
    source.SetSecPosition(0.5f);
    EXPECT_EQ(source.GetSamplePosition(), 24000u);
    EXPECT_FLOAT_EQ(source.GetSecPosition(), 0.5f);
    source.SetSecPosition(-1.0f);
    EXPECT_EQ(source.GetSamplePosition(), 0u);
    // This value times the rate lies far outside the unsigned range, where a plain cast is
    // undefined, so the limit has to apply before the conversion.
    source.SetSecPosition(-1e30f);
    EXPECT_EQ(source.GetSamplePosition(), 0u);
    // NaN compares false with everything, so a test for "below zero" alone would let it through to
    // the cast.
    source.SetSecPosition(NAN);
    EXPECT_EQ(source.GetSamplePosition(), 0u);
}

TEST_F(AudioSourceTest, LogarithmicRolloffIsOneInsideTheMinimumAndFollowsTheRolloffScale)
{
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.m_MinDistance = 2.0f;
    source.m_RolloffMode = kRolloffLogarithmic;
    EXPECT_EQ(source.GetRolloffAttenuation(1.0f), 1.0f);
    // Past the minimum the gain is the minimum over the distance: 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(source.GetRolloffAttenuation(4.0f), 0.5f);
    // The scale stretches only the part beyond the minimum: at 3 the ratio is 1.5, and 1 / (1 + 2
    // x (1.5 - 1)) = 0.5. Inside the minimum the gain stays 1 whatever the scale.
    m_Manager->m_RolloffScale = 2.0f;
    EXPECT_FLOAT_EQ(source.GetRolloffAttenuation(3.0f), 0.5f); // 1.5 x the minimum
    EXPECT_EQ(source.GetRolloffAttenuation(1.0f), 1.0f);

    source.m_RolloffMode = kRolloffLinear;
    source.m_MaxDistance = 10.0f;
    // Linear gain is the distance left over the whole range: (10 - 6) / (10 - 2) = 0.5. Beyond the
    // maximum it stays at 0 and does not go negative.
    EXPECT_FLOAT_EQ(source.GetRolloffAttenuation(6.0f), 0.5f);
    EXPECT_EQ(source.GetRolloffAttenuation(20.0f), 0.0f);
    // A mode that matches no rolloff gives full gain, even at a distance where the linear mode
    // gave silence.
    source.m_RolloffMode = 7;
    EXPECT_EQ(source.GetRolloffAttenuation(20.0f), 1.0f);
}

TEST(AudioReverbMix, MixesGiveTheirRoomInMillibels)
{
    EXPECT_EQ(ReverbMixToRoom(1.1f), 1000);
    EXPECT_EQ(ReverbMixToRoom(1.5f), 1000);
    EXPECT_EQ(ReverbMixToRoom(0.5f), -602);
    EXPECT_EQ(ReverbMixToRoom(1.0f), 0);
    EXPECT_EQ(ReverbMixToRoom(0.0f), -10000);
    EXPECT_EQ(ReverbMixToRoom(-0.5f), -10000);
}

TEST_F(AudioSourceTest, ASinglePanKeyOfZeroMakesATwoDimensionalSourceWithDopplerPitchOne)
{
    AudioClip& clip = Clip("tone.wav", 1.0f, Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(5.0f, 0.0f, 0.0f));
    m_Manager->SetListener(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(-100.0f, 0.0f, 0.0f));
    source.SetAudioClip(&clip);
    source.SetSpatialBlend(0.0f);
    source.Play();
    Frames(1);
    SoundChannelInstance* channel = source.GetMainChannel().GetInstance();
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->m_DopplerPitch, 1.0f);
    // The level starts at 1 so that a getter which wrote nothing could not pass for the expected
    // 0.
    float level = 1.0f;
    channel->GetFMODChannel()->get3DPanLevel(&level);
    EXPECT_EQ(level, 0.0f);

    source.SetSpatialBlend(1.0f); // the listener moves away: a lower pitch
    // The update is called directly, so the new blend reaches the live channel without another
    // frame being mixed.
    source.UpdateChannels3D();
    EXPECT_LT(channel->m_DopplerPitch, 1.0f);
    int32_t room = 0;
    channel->getReverbProperties(&room);
    EXPECT_EQ(room, 0); // reverb mix 1
}

// The source is 3 away in a linear range of 1 to 5, so its gain is (5 - 3) / (5 - 1) = 0.5. The
// 123 handed to the callback would give 0 if it were used; the answer comes from the source's own
// distance.
TEST_F(AudioSourceTest, TheRolloffCallbackAnswersTheSourcesGainForItsChannels)
{
    AudioClip& clip = Clip("tone.wav", 1.0f, Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(3.0f, 0.0f, 0.0f));
    m_Manager->SetListener(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    source.m_RolloffMode = kRolloffLinear;
    source.m_MinDistance = 1.0f;
    source.m_MaxDistance = 5.0f;
    source.SetAudioClip(&clip);
    source.Play();
    Frames(1);
    Channel* kit = source.GetMainChannel()->GetFMODChannel();
    ASSERT_NE(kit, nullptr);
    // The callback runs on the mixing side with the mix lock held; outside it the read is the same.
    EXPECT_FLOAT_EQ(AudioSource::RolloffCallback(kit, 123.0f), 0.5f);
}

// The golden scene: a looping 440 Hz tone 3 m to the right (linear rolloff, 1 .. 10 m) and a
// noise burst 2 m to the left played 0.25 s after the clock, mixed for 47 buffers of 1,024 frames
// at 48 kHz into the WAV writer.
class AudioGoldenTest : public AudioScene
{
protected:
    void SetUp() override
    {
        // The path is set before the kit starts because the writer output takes it as an argument,
        // and it stays in a member so the test can read the same file afterwards.
        m_Output = m_Folder / "scene.wav";
        StartAudio(kOutputWavWriterNRT, m_Output.c_str());
    }
    std::string m_Output;
};

// Returns the samples interleaved, or an empty vector when the file cannot be opened. The info is
// zeroed first because libsndfile expects a zero format when it opens a file for reading.
std::vector<float> ReadWav(const std::string& path, SF_INFO& info)
{
    info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    // The read below counts frames, not single samples, so the buffer needs frames times channels
    // entries.
    std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

TEST_F(AudioGoldenTest, ATwoSourceSceneMixesToTheStoredReference)
{
    AudioClip& tone = Clip("tone.wav", 0.5f, Tone(440.0f, 48000));
    AudioClip& burst = Clip("burst.wav", 0.2f, Noise());
    m_Manager->SetListener(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    AudioSource& looping = Source("tone", Vector3f(3.0f, 0.0f, 0.0f));
    looping.SetAudioClip(&tone);
    looping.m_Loop = true;
    looping.m_RolloffMode = kRolloffLinear;
    looping.m_MinDistance = 1.0f;
    looping.m_MaxDistance = 10.0f;
    looping.SetSpatialBlend(1.0f);
    AudioSource& noise = Source("noise", Vector3f(-2.0f, 0.0f, 0.0f));
    noise.SetAudioClip(&burst);
    noise.SetSpatialBlend(1.0f);
    looping.Play();
    // The start is 12,000 samples after the clock, and the 0.2 s burst ends at about 21,600, well
    // inside the mix.
    noise.Play(-0.25);
    // 47 x 1,024 = 48,128 frames, just over the 48,000 asked for below.
    Frames(47);
    // The order matters: sources hold clips and stand in the manager's lists, so they go first,
    // then the clips, then the manager. The file can be read only after the manager has closed it.
    for (GameObject* object : m_Objects)
        DestroyObjectImmediate(object);
    m_Objects.clear();
    DeleteClips();
    Object::DeleteObjectInternal(m_Manager); // closes the WAV file
    SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
    m_Manager = nullptr;

    SF_INFO info;
    const std::vector<float> mixed = ReadWav(m_Output, info);
    ASSERT_EQ(info.channels, 2);
    ASSERT_GE(info.frames, 48000);
    const std::string reference = std::string(SKARROW_AUDIO_TEST_DATA) + "/TwoSourceScene.wav";
    // With the variable set, this run's mix becomes the new reference and is then compared with
    // itself, so such a run says nothing about a change in sound.
    if (std::getenv("SKARROW_WRITE_GOLDEN_AUDIO") != nullptr)
    {
        SF_INFO out = info;
        // Float samples keep the stored values from being rounded by an integer format before they
        // are compared.
        out.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(reference.c_str(), SFM_WRITE, &out);
        ASSERT_NE(file, nullptr);
        sf_writef_float(file, mixed.data(), info.frames);
        sf_close(file);
    }
    SF_INFO expectedInfo;
    const std::vector<float> expected = ReadWav(reference, expectedInfo);
    // A reference that cannot be opened reads as empty and stops here. The loop below indexes both
    // vectors with one counter, so equal sizes are its precondition.
    ASSERT_EQ(expected.size(), mixed.size()) << reference;
    // Silence before the burst on the left, sound on the right from the first block.
    size_t differences = 0;
    // The counter rises only for samples more than 0.0001 apart, and the message is limited to the
    // first five; the count itself goes on to the end.
    for (size_t i = 0; i < mixed.size(); ++i)
        if (std::fabs(mixed[i] - expected[i]) > 1e-4f && ++differences <= 5)
            ADD_FAILURE() << "sample " << i << ": " << mixed[i] << " vs " << expected[i];
    EXPECT_EQ(differences, 0u);
    float peak = 0.0f;
    for (float s : mixed)
        peak = std::max(peak, std::fabs(s));
    // Two silent files would match perfectly, so the mix must also be loud enough to hold real
    // sound.
    EXPECT_GT(peak, 0.05f);
}
} // namespace

namespace
{
// The module's side of the script bindings, reached through its service slot.
TEST_F(AudioSourceTest, TheScriptBindingsReachTheModulesSourcesAndClips)
{
    IAudioScripting* audio = GetEngineServices().audioScripting;
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->GetOutputSampleRate(), 48000);
    AudioClip& clip = Clip("tone.wav", 1.0f, Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    audio->SetAudioClip(source, &clip);
    EXPECT_EQ(audio->GetClip(source), &clip);
    EXPECT_EQ(audio->GetClipLength(clip), 1.0f);
    // The binding's setter clamps at once, with no separate consistency call.
    audio->SetPriority(source, 300);
    EXPECT_EQ(source.m_Priority, 256);
    audio->Play(source, 2.0); // two seconds after the clock
    EXPECT_TRUE(m_Manager->IsScheduled(&source));
    // The signs differ between the two sides: scripts pass a delay as a positive number, while the
    // source keeps it as a negative one.
    EXPECT_EQ(source.GetScheduledTime(), -2.0);
    // A source still waiting for its start already counts as playing.
    EXPECT_TRUE(audio->IsPlaying(source));
    audio->Stop(source, true);
    EXPECT_FALSE(audio->IsPlaying(source));

    // A clip destroyed while the source holds it reads as none.
    const int32_t id = clip.GetInstanceID();
    // The clip leaves the fixture's list before it is deleted, so the list never holds a dead
    // pointer.
    m_Clips.erase(std::remove(m_Clips.begin(), m_Clips.end(), &clip), m_Clips.end());
    Object::DeleteObjectInternal(&clip);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(audio->GetClip(source), nullptr);
    source.Play(); // nothing to play
    EXPECT_FALSE(source.IsPlaying());
}
} // namespace

namespace
{
// Blocks are mixed here on a separate thread in its own time, so these tests use gates, sleeps and
// kit updates instead of stepping with Frames.
class AudioSourceRealTimeTest : public AudioScene
{
protected:
    void SetUp() override { StartAudio(kOutputNoSound); }
};

// Shared by the test and the mix hook: the hook opens "inside" once it holds a block, then waits
// for "release". "armed" limits this to a single block.
struct MixHold
{
    Gate inside;
    Gate release;
    std::atomic<bool> armed{true};
};

// The mixer thread asks the rolloff callback for a channel's gain while the main thread ends and
// destroys that channel's instance: the instance clears the kit channel's user data under the mix
// lock before it goes, so the mixing side never reads a dead instance. Here the main thread's
// stop is made while the mixer holds a block (after its rolloff calls), and later blocks find no
// owner and answer 1.
TEST_F(AudioSourceRealTimeTest, TheRolloffCallbackNeverReadsADestroyedChannelInstance)
{
    AudioClip& clip = Clip("tone.wav", 1.0f, Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(3.0f, 0.0f, 0.0f));
    m_Manager->SetListener(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    source.SetSpatialBlend(1.0f);
    source.m_RolloffMode = kRolloffLinear;
    source.m_MaxDistance = 5.0f;
    source.SetAudioClip(&clip);
    source.m_Loop = true;
    source.Play();
    m_Manager->Update();
    // The kit channel is fetched while the source still owns it, because after the stop the source
    // no longer leads to it.
    Channel* kit = source.GetMainChannel()->GetFMODChannel();
    ASSERT_NE(kit, nullptr);

    MixHold hold;
    // The lambda captures nothing so that it can be passed as a plain function pointer; its state
    // comes in through the context.
    Kit().setMixHookForTesting(
        [](void* context)
        {
            MixHold& h = *static_cast<MixHold*>(context);
            // The exchange hands true to the first call only, so later blocks pass straight
            // through.
            if (h.armed.exchange(false))
            {
                h.inside.Open();
                h.release.Wait();
            }
        },
        &hold);
    // From here the mixer is known to be inside a block, which makes the stop below overlap it
    // every time and not by luck.
    hold.inside.Wait();
    // Another thread must open the gate: the main thread is about to block in Stop, and if it were
    // also the one to release the mixer, both would wait for ever. The 20 ms give Stop time to get
    // there first.
    std::thread releaser(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            hold.release.Open();
        });
    source.Stop(true); // waits for the held block, then stops the kit channel
    releaser.join();
    // The hook is taken out before "hold" leaves the stack, since the mixer would otherwise go on
    // using its address.
    Kit().setMixHookForTesting(nullptr, nullptr);
    for (int i = 0; i < 50 && source.GetMainChannel().IsValid(); ++i)
        Kit().update();
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // more blocks mix
    Kit().update();
    EXPECT_FALSE(source.IsPlaying());
    // The voice is free (or still ending without an owner): nothing leads to the dead instance.
    void* data = reinterpret_cast<void*>(1);
    // The pointer starts as a non-null value, so null can only mean that the kit wrote it; a
    // failed call is accepted too, as the voice may already be free.
    const Result result = kit->getUserData(&data);
    EXPECT_TRUE(result != kOK || data == nullptr) << result;
}

// The stored form carries the clip and the mixer-group reference after the behaviour's fields and
// reads them back in every transfer kind.
TEST_F(AudioSourceTest, TheStoredFormCarriesTheClipAndTheMixerGroupReference)
{
    AudioClip& clip = Clip("tone.wav", 0.25f, Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.SetAudioClip(&clip);
    // The test creates no group with this id; the reference must survive as a bare number.
    source.SetOutputAudioMixerGroupInstanceID(4242);
    source.SetVolume(0.25f);
    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(source, tree);
    std::vector<std::pair<std::string, std::string>> fields;
    for (TypeTreeIterator child = tree.Root().Children(); child; child = child.Next())
        fields.emplace_back(child.Name(), child.Type());
    // The checks below index the first five fields, so a shorter list has to stop the test here.
    ASSERT_GE(fields.size(), 5u);
    EXPECT_EQ(fields[0].first, "m_GameObject");
    EXPECT_EQ(fields[1].first, "m_Enabled");
    EXPECT_EQ(fields[2],
              (std::pair<std::string, std::string>{"OutputAudioMixerGroup", "PPtr<AudioMixerGroup>"}));
    EXPECT_EQ(fields[3], (std::pair<std::string, std::string>{"m_audioClip", "PPtr<AudioClip>"}));
    EXPECT_EQ(fields[4].first, "m_PlayOnAwake");

    auto make = []
    {
        return static_cast<AudioSource*>(
            Object::Produce(AudioSource::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    };
    AudioSource* copy = make();
    AudioSource* swapped = make();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(source, *copy, *swapped));
    // Both objects must end with the same values. They were produced outside the fixture's lists,
    // so the loop deletes them itself.
    for (AudioSource* read : {copy, swapped})
    {
        EXPECT_EQ(read->GetAudioClip(), &clip);
        EXPECT_EQ(read->GetOutputAudioMixerGroup().instanceID, 4242);
        EXPECT_EQ(read->GetVolume(), 0.25f);
        Object::DeleteObjectInternal(read);
    }
}
// An object whose destructor waits at a gate: deleted in a batch, it holds the batch-delete thread.
class HeldObject : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(HeldObject, NamedObject)
public:
    HeldObject(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    // Objects are produced by type with a fixed constructor, so the gates cannot be passed in and
    // are static. While they are null the destructor does not wait.
    static inline Gate* s_Inside = nullptr;
    static inline Gate* s_Release = nullptr;

protected:
    // It reports its arrival before it waits. The other order would lock up, because the test
    // opens the second gate only after the first has opened.
    ~HeldObject() override
    {
        if (s_Inside != nullptr)
            s_Inside->Open();
        if (s_Release != nullptr)
            s_Release->Wait();
    }
};

template <class TransferFunction> void HeldObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(HeldObject)

class AudioSourceDeletionTest : public AudioScene
{
protected:
    // The registration hook is set before the audio starts, so that HeldObject is known by the
    // time the test produces one.
    void SetUp() override
    {
        m_ExtraClasses = [] { RegisterObjectClass<HeldObject>(ClassID::FirstTest + 830); };
        StartAudio();
    }
};

// The batch-delete thread runs destructors off the main thread: a destroyed source has left the
// audio manager's lists before then (the thread is held behind another object's destructor here,
// so the source's own destructor has certainly not run yet).
TEST_F(AudioSourceDeletionTest, ADestroyedSourceLeavesTheManagersListsBeforeItsDestructorRuns)
{
    // Without that thread the held destructor could run on this one and wait for a gate that only
    // this thread opens.
    ASSERT_TRUE(IsBatchDeleteThreadRunning());
    AudioClip& clip = Clip("tone.wav", 1.0f, Tone(440.0f, 48000));
    AudioSource& source = Source("s", Vector3f(0.0f, 0.0f, 0.0f));
    source.SetAudioClip(&clip);
    source.Play();
    Frames(1);
    // Both lists are checked while the source is alive, so that its absence later proves a
    // removal.
    ASSERT_TRUE(m_Manager->IsRegisteredSource(&source));
    ASSERT_TRUE(m_Manager->IsPlayingSource(&source));

    Gate inside, release;
    HeldObject::s_Inside = &inside;
    HeldObject::s_Release = &release;
    // Only the id is kept, because the object belongs to the batch once it is handed over.
    const int32_t held = Object::Produce(HeldObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault)
                             ->GetInstanceID();
    DeleteObjectsByInstanceID(&held, 1);
    inside.Wait();
    GameObject* object = &source.GetGameObject();
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), object));
    DestroyObjectImmediate(object);
    EXPECT_FALSE(m_Manager->IsRegisteredSource(&source));
    EXPECT_FALSE(m_Manager->IsPlayingSource(&source));
    // The channel outlives its source: no frame has been mixed since the destroy, so its stop is
    // not finished yet.
    EXPECT_EQ(Sounds().GetChannelCount(), 1u) << "its channel lives on, stopping, without an owner";
    release.Open();
    // The wait comes before the gate pointers are cleared and before the gates leave the stack,
    // since the destructor uses both on the other thread.
    WaitForBatchDeletes();
    HeldObject::s_Inside = HeldObject::s_Release = nullptr;
    // Mixing again lets the ownerless channel finish stopping, after which the count falls to
    // zero.
    Frames(2);
    EXPECT_EQ(Sounds().GetChannelCount(), 0u);
}
} // namespace
