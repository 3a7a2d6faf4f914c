// The audio kit: decoding of every supported format through the WAV writer, sample-exact DSP-clock
// starts and ends, resampling and positions, loops, the low-pass and high-pass units, custom units
// on the mixing side, virtual voices and the delivery of callbacks from update, 3D gain and pan,
// the kit's container, the refusal of tracker modules, file callbacks, the mix lock and the DSP
// clock read while the mixer thread runs.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitContainer.h"
#include "Platform/AudioKit/Tests/AudioKitTestSupport.h"
#include "TestSupport/Gate.h"
#include "TestSupport/TempFolder.h"

using namespace audiokit;
using namespace audiokit_test;

namespace
{
// Start gives its systems this mix rate, so a tone written at 48000 advances one of its own frames
// per output frame and its positions can be compared with output frames directly; the tests that
// resample write theirs at another rate.
constexpr int kRate = 48000;
// In the non-real-time outputs one update mixes one buffer, so tests count time in updates: 30 of
// them are 30 * 1024 = 30720 frames, or 0.64 s. Changing it moves the hand-computed positions in
// the tests below.
constexpr uint32_t kBlock = 1024;

// Fixture that owns one system per test through m_System. Start configures and opens it, Tone
// writes an input file, Load opens it, Updates drives the mix, and TearDown releases the system
// even when a fatal assertion left the test early.
class AudioKit : public TempFolderTest
{
protected:
    void TearDown() override
    {
        // A test that releases the system itself has to set m_System back to null, or it would be
        // released a second time here.
        if (m_System != nullptr)
            m_System->release();
        // The profile is set by a free function that names no system, so it outlives the one
        // released above; without this reset the drivers of one test would show up in the next.
        SetDeviceProfile(nullptr, 0);
    }

    // A system on `output` at 48 kHz stereo with 1024-frame buffers.
    void Start(OutputType output, int32_t softwareChannels = 32, const std::string& wav = "")
    {
        // The settings come before init because an open system can refuse them, as setSpeakerMode
        // does with kErrOutputAllocated. A fatal assertion in here returns from Start alone: the
        // test's own body goes on after it.
        ASSERT_EQ(System_Create(&m_System), kOK);
        ASSERT_EQ(m_System->setOutput(output), kOK);
        if (!wav.empty())
        {
            ASSERT_EQ(m_System->setOutputFile(wav.c_str()), kOK);
        }
        ASSERT_EQ(m_System->setDSPBufferSize(kBlock, 4), kOK);
        ASSERT_EQ(m_System->setSoftwareFormat(kRate, kSoundFormatPCMFloat, 0, 8, kResamplerLinear), kOK);
        // This bounds the voices that are really mixed, not the channels that can play: init still
        // asks for 64, and channels over the limit turn virtual.
        ASSERT_EQ(m_System->setSoftwareChannels(softwareChannels), kOK);
        ASSERT_EQ(m_System->init(64, 0, nullptr), kOK);
    }

    // Returns null when the sound can't be made. The check is non-fatal because a fatal gtest
    // assertion can't stand in a function that returns a value, so a caller that can't go on
    // without the sound asserts on the result itself.
    Sound* Load(const std::string& path, uint32_t mode = kModeDefault)
    {
        Sound* sound = nullptr;
        EXPECT_EQ(m_System->createSound(path.c_str(), mode, nullptr, &sound), kOK) << path;
        return sound;
    }

    // Writes the tone into the test's temporary folder and returns its path. The amplitude stays
    // at WriteTone's default of 0.5 and the wave is a cosine, so frame 0 is the peak; the level
    // checks below rest on that.
    std::string Tone(const std::string& name, double frequency, double seconds, int rate = 44100,
                     int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
    {
        const std::string path = m_Temp / name;
        EXPECT_TRUE(WriteTone(path, format, rate, frequency, seconds)) << name;
        return path;
    }

    // In a non-real-time output this is what moves time forward. A failing update ends the loop
    // but not the calling test.
    void Updates(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(m_System->update(), kOK);
    }

    // Counts the channel's end callbacks in s_EndCallbacks (from 0).
    static void CountEndCallbacks(Channel* channel)
    {
        // The counter is shared by the whole fixture and starts again here, so a test can watch
        // one channel at a time; a second call would drop the first channel's count.
        s_EndCallbacks = 0;
        ASSERT_EQ(channel->setCallback(
                      [](Channel*, int32_t type, void*, void*)
                      {
                          // Callbacks of other kinds, such as a voice turning virtual, arrive
                          // through the same function and add nothing.
                          s_EndCallbacks += type == kChannelCallbackEnd ? 1 : 0;
                          return kOK;
                      }),
                  kOK);
    }
    // Static because the callback is a lambda without captures and can't reach the fixture object.
    // A plain int is enough since callbacks are delivered from update, on the thread that also
    // reads the count.
    static inline int s_EndCallbacks = 0;

    System* m_System = nullptr;
};

// One row of the format test: which file to write, in which libsndfile format and at which rate,
// and how strictly the first sample can be checked.
struct FormatCase
{
    const char* name;
    const char* file;
    int format;
    int rate;
    bool exactStart; // the decoder returns the first sample as written (no codec delay)
};

// The names become test name suffixes, so they must be unique and hold only letters, digits and
// underscores. Opus stands at 48000 because that codec takes 8, 12, 16, 24 or 48 kHz and not
// 44100.
const FormatCase kFormats[] = {
    {"PCM16", "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, true},
    {"IMAADPCM", "tone_ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 44100, true},
    {"MSADPCM", "tone_ms.wav", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 22050, true},
    {"Vorbis", "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, false},
    {"FLAC", "tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, true},
    {"Opus", "tone.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, false},
    {"MP3", "tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, false},
};

// Joins the fixture with gtest's parameter source, so a TEST_P on this class runs once per row of
// kFormats, while a TEST_F on the base class runs once.
class AudioKitFormats : public AudioKit, public testing::WithParamInterface<FormatCase>
{
};

// The tone plays into the WAV writer from a scheduled DSP-clock sample in the middle of a block:
// nothing before it, sound at it, and the tone's frequency after resampling to 48 kHz.
TEST_P(AudioKitFormats, AToneClipDecodesAndPlaysIntoTheWavWriterFromItsScheduledSample)
{
    const FormatCase& c = GetParam();
    const std::string tone = Tone(c.file, 1000.0, 0.5, c.rate, c.format);
    const std::string out = m_Temp / "out.wav";
    Start(kOutputWavWriterNRT, 32, out);
    Sound* sound = Load(tone);
    ASSERT_NE(sound, nullptr);
    // 5000 = 4 * 1024 + 904, which lies inside the fifth block; a start rounded to a block
    // boundary would sound at 4096 or 5120 and fail the checks below.
    constexpr uint32_t kStart = 5000;
    Channel* channel = nullptr;
    // Played paused so that the start time is in place before the channel can be mixed; the
    // unpause comes last.
    ASSERT_EQ(m_System->playSound(0, sound, true, &channel), kOK);
    ASSERT_EQ(channel->setDelay(kDelayDSPClockStart, 0, kStart), kOK);
    ASSERT_EQ(channel->setPaused(false), kOK);
    // The tone takes 24000 output frames from frame 5000, so it ends at about 29000, inside the
    // 30720 frames mixed here.
    Updates(30); // 0.64 s
    // The writer has to be closed before the file is read back, so that its header and last
    // samples are on disk.
    ASSERT_EQ(m_System->close(), kOK);

    const WavData mixed = ReadWav(out);
    ASSERT_EQ(mixed.rate, kRate);
    ASSERT_EQ(mixed.channels, 2);
    ASSERT_EQ(mixed.Frames(), size_t(30 * kBlock));
    // The comparison with 0 is exact: not even a faint lead-in from resampling may come before the
    // scheduled frame.
    for (size_t i = 0; i < kStart; ++i)
        ASSERT_EQ(mixed.At(i, 0), 0.0f) << "sound before the scheduled sample, at " << i;
    // The peak of 0.5 leaves a centred channel at about 0.5 * 0.707 = 0.35, so 0.1 leaves room for
    // coding loss. A codec with a delay may begin with near silence, hence the weaker check 64
    // frames later.
    if (c.exactStart)
        EXPECT_GT(mixed.At(kStart, 0), 0.1f);
    else
        EXPECT_NE(mixed.At(kStart + 64, 0), 0.0f);
    // The window runs from 50 ms to 400 ms after the start, clear of the codec's edges and of the
    // tone's end at 500 ms. It holds about 350 cycles, enough to tell a wrong resampling ratio
    // from 1 Hz of tolerance.
    EXPECT_NEAR(MeasureFrequency(mixed, 0, kStart + 2400, kStart + 19200), 1000.0, 1.0);
    EXPECT_NEAR(MeasureFrequency(mixed, 1, kStart + 2400, kStart + 19200), 1000.0, 1.0);
}

// The lambda puts the row's name in place of gtest's running number, so a failure reads as PCM16
// or Vorbis.
INSTANTIATE_TEST_SUITE_P(Formats, AudioKitFormats, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST_F(AudioKit, AnEndDelayStopsTheChannelAtItsSampleAndTheEndCallbackComesFromUpdate)
{
    const std::string out = m_Temp / "out.wav";
    Start(kOutputWavWriterNRT, 32, out);
    Sound* sound = Load(Tone("tone.wav", 1000.0, 1.0, 48000));
    Channel* channel = nullptr;
    // Started unpaused, yet nothing is lost: this output mixes inside update, so the callback and
    // the end time set below still come before the first frame.
    ASSERT_EQ(m_System->playSound(0, sound, false, &channel), kOK);
    CountEndCallbacks(channel);
    // 3000 = 2 * 1024 + 952, inside the third block; the four updates mix 4096 frames, far short
    // of the tone's 48000, so it is the delay that ends the channel.
    constexpr uint32_t kEnd = 3000;
    ASSERT_EQ(channel->setDelay(kDelayDSPClockEnd, 0, kEnd), kOK);
    Updates(4);
    EXPECT_EQ(s_EndCallbacks, 1);
    // Starts as true so that the check proves the call wrote false. The call's result is left
    // unchecked here, as the end has already been delivered and the channel may be gone.
    bool playing = true;
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
    ASSERT_EQ(m_System->close(), kOK);
    const WavData mixed = ReadWav(out);
    // The channel starts at clock 0, so output frame n is tone frame n. With 48 frames per cycle,
    // frame 2999 is the 23rd of its cycle, close to the trough, so a zero there could not be a
    // zero crossing.
    EXPECT_NE(mixed.At(kEnd - 1, 0), 0.0f);
    for (size_t i = kEnd; i < mixed.Frames(); ++i)
        ASSERT_EQ(mixed.At(i, 0), 0.0f) << i;
}

// The mixer thread ends a short sound between two updates: until the next update delivers its end
// callback, its owner's calls (those of an engine frame: 3D place, pan, volume, frequency, stop)
// are taken; once the callback has come the channel is gone.
TEST_F(AudioKit, AChannelThatEndsInTheMixStaysAddressableUntilUpdateDeliversItsEnd)
{
    Start(kOutputNoSound);
    // 0.01 s is 480 frames, less than half a block, so the mixer thread can finish the sound
    // within the first block that holds it.
    Sound* sound = Load(Tone("short.wav", 1000.0, 0.01, 48000), kModeDefault | kMode3D);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(0, sound, false, &channel), kOK);
    // The sound may already have ended when the callback is set; that is fine, since the channel
    // still takes calls and its end waits for an update.
    CountEndCallbacks(channel);
    // Wait for the mixer thread to reach the sound's end; no update runs meanwhile.
    bool playing = true;
    // Waits for up to 400 * 5 ms = 2 s and leaves as soon as the sound has ended. An update in
    // this loop would deliver the end and take away the state under test.
    for (int i = 0; i < 400 && playing; ++i)
    {
        ASSERT_EQ(channel->isPlaying(&playing), kOK);
        if (playing)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(playing) << "the mixer thread did not reach the sound's end";
    // The mixer thread has found the end, but the callback must not run there: it stays pending
    // until an update.
    EXPECT_EQ(s_EndCallbacks, 0);
    const Vector position{1.0f, 2.0f, 3.0f}, velocity{0.0f, 0.0f, 0.0f};
    EXPECT_EQ(channel->set3DAttributes(&position, &velocity), kOK);
    EXPECT_EQ(channel->set3DPanLevel(1.0f), kOK);
    EXPECT_EQ(channel->setPan(0.5f), kOK);
    EXPECT_EQ(channel->setFrequency(24000.0f), kOK);
    EXPECT_EQ(channel->setVolume(0.5f), kOK);
    // Reading the volume back shows that the ended channel still stores what it is given and does
    // not merely answer kOK.
    float volume = 0.0f;
    EXPECT_EQ(channel->getVolume(&volume), kOK);
    EXPECT_EQ(volume, 0.5f);
    // Seeking back to the start is accepted too, but the end already found still stands: the
    // update below delivers it.
    EXPECT_EQ(channel->setPosition(0, kTimeUnitPCM), kOK);
    EXPECT_EQ(channel->stop(), kOK);

    Updates(1);
    EXPECT_EQ(s_EndCallbacks, 1) << "one end callback, a stop of an ended channel adds none";
    // From the delivery on the handle is dead, and calls on it answer kErrChannelStolen; an owner
    // has to drop the pointer in its end callback.
    EXPECT_EQ(channel->setVolume(0.25f), kErrChannelStolen);
    EXPECT_EQ(channel->isPlaying(&playing), kErrChannelStolen);
    Updates(2);
    EXPECT_EQ(s_EndCallbacks, 1);
}

// Positions follow the sound's own rate: 1024 output frames at 48 kHz are 470.4 frames of a
// 22.05 kHz sound; frequency changes the step.
TEST_F(AudioKit, PositionsAdvanceAtTheSoundsRateInPCMSamplesAndMilliseconds)
{
    Start(kOutputNoSoundNRT);
    Sound* sound = Load(Tone("tone.wav", 440.0, 2.0, 22050));
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(0, sound, false, &channel), kOK);
    Updates(1);
    uint32_t pcm = 0, ms = 0;
    ASSERT_EQ(channel->getPosition(&pcm, kTimeUnitPCM), kOK);
    ASSERT_EQ(channel->getPosition(&ms, kTimeUnitMS), kOK);
    // 1024 * 22050 / 48000 = 470.4, and the answer drops the fraction. In milliseconds 470.4 /
    // 22050 is 21.3, which gives 21.
    EXPECT_EQ(pcm, 470u);
    EXPECT_EQ(ms, 21u);
    ASSERT_EQ(channel->setFrequency(44100.0f), kOK);
    Updates(1);
    ASSERT_EQ(channel->getPosition(&pcm, kTimeUnitPCM), kOK);
    // The fraction is kept inside the channel: 470.4 + 940.8 = 1411.2. A position cut to whole
    // frames after each block would give 470 + 940 = 1410.
    EXPECT_EQ(pcm, 1411u); // 470.4 + 940.8
    // Milliseconds are converted at the sound's own rate, not at the frequency set above: 1000 ms
    // is frame 22050, although the channel now plays 44100 frames a second.
    ASSERT_EQ(channel->setPosition(1000, kTimeUnitMS), kOK);
    ASSERT_EQ(channel->getPosition(&pcm, kTimeUnitPCM), kOK);
    EXPECT_EQ(pcm, 22050u);
    // 3000 ms lies past the end of the 2000 ms sound; the seek is refused rather than clamped to
    // the end.
    EXPECT_EQ(channel->setPosition(3000, kTimeUnitMS), kErrInvalidPosition);
    uint32_t length = 0;
    ASSERT_EQ(sound->getLength(&length, kTimeUnitMS), kOK);
    EXPECT_EQ(length, 2000u);
}

TEST_F(AudioKit, ALoopingChannelWrapsAtItsLoopPointsAndEndsAfterItsLoopCount)
{
    Start(kOutputNoSoundNRT);
    Sound* sound = Load(Tone("tone.wav", 440.0, 0.1, 48000)); // 4800 frames
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(0, sound, true, &channel), kOK);
    ASSERT_EQ(channel->setMode(kModeLoopNormal), kOK);
    // Both loop points belong to the loop: frames 1000 to 1999 make a pass of 1000 frames.
    ASSERT_EQ(channel->setLoopPoints(1000, kTimeUnitPCM, 1999, kTimeUnitPCM), kOK);
    ASSERT_EQ(channel->setPaused(false), kOK);
    Updates(2); // 2048 frames: 0..1999, then 1000..1047
    uint32_t pcm = 0;
    ASSERT_EQ(channel->getPosition(&pcm, kTimeUnitPCM), kOK);
    // The position is the next frame to play. With an end point outside the loop a pass would have
    // 999 frames and this would read 1049.
    EXPECT_EQ(pcm, 1048u);
    // 10240 more frames are over ten passes, well beyond the 4800 frames of the sound without its
    // loop.
    Updates(10);
    bool playing = false;
    ASSERT_EQ(channel->isPlaying(&playing), kOK);
    EXPECT_TRUE(playing) << "a loop count of -1 loops forever";

    ASSERT_EQ(channel->setLoopCount(1), kOK);
    // At most 1000 frames of the current pass, 1000 of the extra one and the 2800 from 2000 to the
    // end remain: 4800 frames, within the 8192 mixed here.
    Updates(8); // one more pass through the loop, then the rest of the sound
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
}

// A custom unit on the master group sees the mix on the mixing side; the low-pass unit at 500 Hz
// takes a 5 kHz tone down by at least 20 dB, the high-pass unit keeps it.
TEST_F(AudioKit, LowPassAt500HzLowersA5kHzToneByAtLeast20dB)
{
    Start(kOutputNoSoundNRT);
    // Static because the unit's read is a plain function pointer, so its lambda can't capture a
    // local; the clear keeps a repeated run from starting with old samples.
    static std::vector<float> s_Captured;
    s_Captured.clear();
    DSPDescription capture;
    std::strcpy(capture.name, "capture");
    capture.read = [](DSPState*, float* in, float* out, uint32_t length, int32_t inChannels, int32_t)
    {
        s_Captured.insert(s_Captured.end(), in, in + size_t(length) * inChannels);
        // The unit's output replaces the mix that goes on down the chain, so a tap has to copy its
        // input through.
        std::memcpy(out, in, size_t(length) * inChannels * sizeof(float));
        return kOK;
    };
    DSP* tap = nullptr;
    ASSERT_EQ(m_System->createDSP(&capture, &tap), kOK);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(m_System->getMasterChannelGroup(&master), kOK);
    ASSERT_EQ(master->addDSP(tap, nullptr), kOK);
    Sound* sound = Load(Tone("tone5k.wav", 5000.0, 1.0, 48000));

    // Plays the tone once, through a filter of the given type or, for kDSPTypeUnknown, with none,
    // and returns the level the tap saw. The channel stays paused until the filter is attached, so
    // no unfiltered block gets in.
    auto level = [&](DSPType type)
    {
        s_Captured.clear();
        Channel* channel = nullptr;
        EXPECT_EQ(m_System->playSound(0, sound, true, &channel), kOK);
        DSP* filter = nullptr;
        if (type != kDSPTypeUnknown)
        {
            EXPECT_EQ(m_System->createDSPByType(type, &filter), kOK);
            EXPECT_EQ(filter->setParameter(kDSPFilterCutoff, 500.0f), kOK);
            EXPECT_EQ(channel->addDSP(filter, nullptr), kOK);
        }
        channel->setPaused(false);
        Updates(20);
        // The channel is stopped and an update run before the filter is released, so the filter
        // does not go while its channel still plays.
        channel->stop();
        Updates(1);
        if (filter != nullptr)
            filter->release();
        // The indices count interleaved stereo samples, so this is frames 4096 to 16383 of the
        // 20480 mixed. The first four blocks are left out to let the filter settle.
        return RMS(s_Captured, 2 * 4096, 2 * 16384);
    };
    const double dry = level(kDSPTypeUnknown);
    const double low = level(kDSPTypeLowPass);
    const double high = level(kDSPTypeHighPass);
    // Guards the ratios below: with a silent dry run they would mean nothing. The expected level
    // is about 0.5 * 0.707 / 1.414 = 0.25.
    ASSERT_GT(dry, 0.1);
    // -20 dB is a tenth of the dry level; the -1 dB allowed to the high-pass is about 0.89 of it.
    EXPECT_LE(20.0 * std::log10(low / dry), -20.0);
    EXPECT_GE(20.0 * std::log10(high / dry), -1.0);
}

// One real voice: the less important of two becomes virtual (its position still advances), and its
// end, found by the mixer thread, reaches its callback from update on the calling thread.
TEST_F(AudioKit, AVoiceOverTheRealVoiceLimitBecomesVirtualAndItsEndArrivesFromUpdate)
{
    // The second argument leaves one real voice, so two channels playing at once have to compete
    // for it.
    Start(kOutputNoSound, 1);
    Sound* sound = Load(Tone("tone.wav", 440.0, 0.05, 48000));
    Channel* important = nullptr;
    Channel* other = nullptr;
    // Both start paused, so their priorities are set before they compete. A lower number is more
    // important: 0 keeps the real voice and 200 loses it.
    ASSERT_EQ(m_System->playSound(0, sound, true, &important), kOK);
    ASSERT_EQ(m_System->playSound(0, sound, true, &other), kOK);
    ASSERT_EQ(important->setPriority(0), kOK);
    ASSERT_EQ(other->setPriority(200), kOK);

    // Raised around the update call and read inside the callback, so a callback from elsewhere
    // fails the test. It is atomic because such a stray callback could come from the mixer thread.
    static std::atomic<bool> s_InUpdate;
    static std::thread::id s_CallbackThread;
    static std::vector<int32_t> s_Events;
    s_InUpdate = false;
    s_Events.clear();
    const ChannelCallback note = [](Channel*, int32_t type, void* data1, void*)
    {
        EXPECT_TRUE(s_InUpdate.load());
        s_CallbackThread = std::this_thread::get_id();
        // Packs the kind and its first argument into one number: turning virtual with an argument
        // of 1 is recorded as kind * 10 + 1, and an end with none as kind * 10.
        s_Events.push_back(type * 10 + int32_t(reinterpret_cast<intptr_t>(data1)));
        return kOK;
    };
    ASSERT_EQ(other->setCallback(note), kOK);
    ASSERT_EQ(important->setPaused(false), kOK);
    ASSERT_EQ(other->setPaused(false), kOK);

    bool isVirtual = false;
    // No update runs in this loop, so the virtual state seen here was decided on the mixer thread;
    // its callback is still waiting for the loop below.
    for (int i = 0; i < 200 && !isVirtual; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        other->isVirtual(&isVirtual);
    }
    EXPECT_TRUE(isVirtual);
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i)
    {
        s_InUpdate = true;
        ASSERT_EQ(m_System->update(), kOK);
        s_InUpdate = false;
        // The end has to be the latest event. The sound lasts 50 ms, and a virtual voice reaches
        // its end in that time because its position goes on advancing.
        ended = !s_Events.empty() && s_Events.back() == kChannelCallbackEnd * 10;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(ended);
    // The callbacks keep the order of what happened: the change to virtual comes before the end.
    EXPECT_EQ(s_Events.front(), kChannelCallbackVirtualVoice * 10 + 1);
    EXPECT_EQ(s_CallbackThread, std::this_thread::get_id());
}

// The distance gain is the rolloff callback's answer; a source on the listener's right is louder
// on the right; a pan level of 0 ignores the position.
TEST_F(AudioKit, ThreeDChannelsTakeTheRolloffCallbacksGainAndPanFromTheListener)
{
    Start(kOutputNoSoundNRT);
    static float s_Distance;
    // The callback answers 0.5 whatever the distance, so the level shows that its answer is used,
    // and the recorded distance shows what it was asked.
    ASSERT_EQ(m_System->set3DRolloffCallback(
                  [](Channel*, float distance)
                  {
                      s_Distance = distance;
                      return 0.5f;
                  }),
              kOK);
    static std::vector<float> s_Out;
    DSPDescription capture;
    capture.read = [](DSPState*, float* in, float* out, uint32_t length, int32_t channels, int32_t)
    {
        s_Out.assign(in, in + size_t(length) * channels);
        std::memcpy(out, in, size_t(length) * channels * sizeof(float));
        return kOK;
    };
    DSP* tap = nullptr;
    ASSERT_EQ(m_System->createDSP(&capture, &tap), kOK);
    ChannelGroup* master = nullptr;
    m_System->getMasterChannelGroup(&master);
    master->addDSP(tap, nullptr);
    Sound* sound = Load(Tone("tone.wav", 100.0, 1.0, 48000));
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(0, sound, true, &channel), kOK);
    // The sound was loaded without the 3D mode; setting it on the channel is enough to make this
    // one playback positional.
    ASSERT_EQ(channel->setMode(kMode3D), kOK);
    // The listener stays at its default place, and the distance of 5 expected below is sqrt(4 * 4
    // + 3 * 3), its distance from the origin.
    const Vector right{4.0f, 0.0f, 3.0f};
    ASSERT_EQ(channel->set3DAttributes(&right, nullptr), kOK);
    channel->setPaused(false);
    Updates(1);
    EXPECT_FLOAT_EQ(s_Distance, 5.0f);
    // The first frame is the cosine's peak (0.5).
    const float left = s_Out[0], rightOut = s_Out[1];
    EXPECT_GT(rightOut, left * 2.0f);
    // The pan keeps equal power. The sideways share of the direction, 4 / 5 = 0.8, maps from -1..1
    // to an angle of 0 to 90 degrees: 1.8 * pi / 4 = 1.414, whose sine is 0.988. The right side is
    // 0.5 peak * 0.5 gain * 0.988 = 0.247, the left about 0.039.
    const float angle = (0.8f + 1.0f) * 3.14159265f / 4.0f;
    EXPECT_NEAR(rightOut, 0.5f * 0.5f * std::sin(angle), 1e-3f);

    ASSERT_EQ(channel->set3DPanLevel(0.0f), kOK);
    // Rewinds so that the first captured frame is the cosine's peak again and can be compared with
    // a fixed number.
    ASSERT_EQ(channel->setPosition(0, kTimeUnitPCM), kOK);
    Updates(1);
    // At pan level 0 the rolloff gain drops out with the position: 0.5 * 0.707 = 0.354 on both
    // sides, not half of that.
    EXPECT_NEAR(s_Out[0], 0.5f * std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(s_Out[1], s_Out[0], 1e-6f);
}

TEST_F(AudioKit, GroupVolumesMuteAndPauseApplyDownTheTree)
{
    Start(kOutputNoSoundNRT);
    static std::vector<float> s_Out;
    DSPDescription capture;
    capture.read = [](DSPState*, float* in, float* out, uint32_t length, int32_t channels, int32_t)
    {
        s_Out.assign(in, in + size_t(length) * channels);
        std::memcpy(out, in, size_t(length) * channels * sizeof(float));
        return kOK;
    };
    DSP* tap = nullptr;
    ASSERT_EQ(m_System->createDSP(&capture, &tap), kOK);
    ChannelGroup* master = nullptr;
    m_System->getMasterChannelGroup(&master);
    master->addDSP(tap, nullptr);
    ChannelGroup* parent = nullptr;
    ChannelGroup* child = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("parent", &parent), kOK);
    ASSERT_EQ(m_System->createChannelGroup("child", &child), kOK);
    ASSERT_EQ(parent->addGroup(child), kOK);
    // The child already hangs under the parent, so this would close a circle in the tree; it is
    // refused and the tree stays as it was, which the parent lookup below confirms.
    EXPECT_EQ(child->addGroup(parent), kErrDSPConnection);
    ChannelGroup* up = nullptr;
    child->getParentGroup(&up);
    EXPECT_EQ(up, parent);
    Sound* sound = Load(Tone("tone.wav", 100.0, 1.0, 48000));
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(0, sound, false, &channel, child), kOK);
    parent->setVolume(0.5f);
    child->setVolume(0.5f);
    Updates(1);
    // The volumes multiply down the tree: 0.5 peak * 0.707 for the centre * 0.5 * 0.5 = 0.088.
    EXPECT_NEAR(s_Out[0], 0.5f * std::sqrt(0.5f) * 0.25f, 1e-4f);
    parent->setMute(true);
    Updates(1);
    EXPECT_EQ(s_Out[0], 0.0f);
    parent->setMute(false);
    uint32_t before = 0, after = 0;
    channel->getPosition(&before, kTimeUnitPCM);
    // Pausing a group two levels above the channel freezes its position, so the block mixed here
    // must not move it.
    parent->setPaused(true);
    Updates(1);
    channel->getPosition(&after, kTimeUnitPCM);
    EXPECT_EQ(before, after);
    // Releasing a group moves its channels to the master group.
    ASSERT_EQ(child->release(), kOK);
    ChannelGroup* now = nullptr;
    ASSERT_EQ(channel->getChannelGroup(&now), kOK);
    EXPECT_EQ(now, master);
}

TEST_F(AudioKit, TheContainerOpensAsSubsoundsAndACorruptTableIsRefused)
{
    Start(kOutputNoSoundNRT);
    auto bytesOf = [](const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    // The payloads differ in format, rate and length, so a subsound that took its neighbour's
    // bytes or format would show in its length.
    std::vector<std::vector<uint8_t>> payloads = {
        bytesOf(Tone("a.wav", 440.0, 0.25, 48000)),
        bytesOf(Tone("b.ogg", 440.0, 0.5, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS))};
    std::vector<uint8_t> container;
    ASSERT_TRUE(WriteSoundContainer(payloads, container));
    CreateSoundInfo info;
    // A sound opened from memory gets a bare pointer, so its size has to come in here.
    info.length = uint32_t(container.size());
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->createSound(reinterpret_cast<const char*>(container.data()), kModeOpenMemory, &info,
                                    &sound),
              kOK);
    int32_t count = 0;
    ASSERT_EQ(sound->getNumSubSounds(&count), kOK);
    ASSERT_EQ(count, 2);
    Sound* second = nullptr;
    ASSERT_EQ(sound->getSubSound(1, &second), kOK);
    uint32_t ms = 0;
    second->getLength(&ms, kTimeUnitMS);
    // Checks that index 1 is the 500 ms payload and not the 250 ms one.
    EXPECT_NEAR(double(ms), 500.0, 2.0);
    Sound* none = nullptr;
    // Indices run from 0 to the count less one, so 2 is the first that is refused.
    EXPECT_EQ(sound->getSubSound(2, &none), kErrSubsoundBad);
    Channel* channel = nullptr;
    EXPECT_EQ(m_System->playSound(0, second, false, &channel), kOK);
    // The container may be released while one of its subsounds plays; the subsound's pointer is
    // not used again after this.
    EXPECT_EQ(sound->release(), kOK);

    struct Corruption
    {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // A row overwrites four bytes: the version at 4, the count at 8, or the first entry's offset
    // at 12 or size at 16. A size equal to the whole container has to run past the end, because
    // the payload starts behind the table.
    const Corruption kCorrupt[] = {
        {"an entry past the end", 16, uint32_t(container.size())},
        {"a count past the table", 8, 1000},
        {"a wrong version", 4, 7},
        {"an entry inside the table", 12, 4},
    };
    for (const Corruption& corruption : kCorrupt)
    {
        // A fresh copy per row, so that one corruption is tested at a time. Its size is unchanged,
        // which keeps info.length right for it.
        std::vector<uint8_t> bad = container;
        std::memcpy(bad.data() + corruption.at, &corruption.value, 4);
        Sound* refused = nullptr;
        EXPECT_EQ(m_System->createSound(reinterpret_cast<const char*>(bad.data()), kModeOpenMemory, &info,
                                        &refused),
                  kErrSubsoundBad)
            << corruption.what;
        EXPECT_EQ(refused, nullptr);
    }
    CreateSoundInfo truncated;
    // The pointer still leads to the whole container, so this length alone has to stop the reader.
    // Ten bytes end inside the count field at 8, and which error comes back is left open.
    truncated.length = 10;
    Sound* refused = nullptr;
    EXPECT_NE(m_System->createSound(reinterpret_cast<const char*>(container.data()), kModeOpenMemory,
                                    &truncated, &refused),
              kOK);
}

TEST_F(AudioKit, TrackerModulesAreRefusedAsAnUnsupportedFormat)
{
    Start(kOutputNoSoundNRT);
    const std::string module = m_Temp.WriteFile("song.xm", "Extended Module: song");
    Sound* sound = nullptr;
    EXPECT_EQ(m_System->createSound(module.c_str(), 0, nullptr, &sound), kErrFormat);
    // Bytes in memory have no file name, so the refusal has to come from the content.
    std::string bytes = "Extended Module: a tune without its extension";
    CreateSoundInfo info;
    info.length = uint32_t(bytes.size());
    EXPECT_EQ(m_System->createSound(bytes.data(), kModeOpenMemory, &info, &sound), kErrFormat);
    // A MOD file has no mark at its start; its tag stands at byte 1080, so 1084 bytes are the
    // shortest that can hold it.
    std::string mod(1084, '\0');
    std::memcpy(&mod[1080], "M.K.", 4);
    info.length = uint32_t(mod.size());
    EXPECT_EQ(m_System->createSound(mod.data(), kModeOpenMemory, &info, &sound), kErrFormat);
    // The extension promises a WAV, but the content decides: unrecognised bytes are refused with
    // the same result.
    const std::string noise = m_Temp.WriteFile("noise.wav", "not a sound at all");
    EXPECT_EQ(m_System->createSound(noise.c_str(), 0, nullptr, &sound), kErrFormat);
    EXPECT_EQ(sound, nullptr);
}

// Files open, read, seek and close through the system's callbacks; a refused open answers its
// result.
TEST_F(AudioKit, SoundsReadTheirBytesThroughTheFileCallbacks)
{
    Start(kOutputNoSoundNRT);
    static int s_Opens, s_Reads, s_Closes;
    s_Opens = s_Reads = s_Closes = 0;
    ASSERT_EQ(m_System->setFileSystem(
                  [](const char* name, int, uint32_t* size, void** handle, void**)
                  {
                      // Counted before the file is opened, so a failed open counts too; that is
                      // why the test compares the counts before it asks for the missing file.
                      ++s_Opens;
                      std::FILE* file = std::fopen(name, "rb");
                      if (file == nullptr)
                          return kErrFileNotFound;
                      std::fseek(file, 0, SEEK_END);
                      *size = uint32_t(std::ftell(file));
                      *handle = file;
                      return kOK;
                  },
                  [](void* handle, void*)
                  {
                      ++s_Closes;
                      std::fclose(static_cast<std::FILE*>(handle));
                      return kOK;
                  },
                  [](void* handle, void* buffer, uint32_t size, uint32_t* read, void*)
                  {
                      ++s_Reads;
                      *read = uint32_t(std::fread(buffer, 1, size, static_cast<std::FILE*>(handle)));
                      // A short read still reports the bytes it delivered in *read and says end of
                      // file at the same time, so the caller has to use both answers.
                      return *read < size ? kErrFileEOF : kOK;
                  },
                  [](void* handle, uint32_t position, void*) {
                      return std::fseek(static_cast<std::FILE*>(handle), long(position), SEEK_SET) == 0
                                 ? kOK
                                 : kErrFileBad;
                  },
                  -1),
              kOK);
    Sound* sound = Load(Tone("tone.wav", 440.0, 0.1, 48000));
    ASSERT_NE(sound, nullptr);
    uint32_t frames = 0;
    sound->getLength(&frames, kTimeUnitPCM);
    EXPECT_EQ(frames, 4800u);
    EXPECT_EQ(s_Opens, 1);
    // Loading closes the file again before the sound is released, so a loaded sound holds no open
    // handle.
    EXPECT_EQ(s_Closes, 1);
    EXPECT_GT(s_Reads, 0);
    Sound* missing = nullptr;
    // The result is the open callback's own kErrFileNotFound, passed through unchanged.
    EXPECT_EQ(m_System->createSound((m_Temp / "missing.wav").c_str(), 0, nullptr, &missing),
              kErrFileNotFound);
}

TEST_F(AudioKit, DriversComeFromTheDeviceProfileAndAutoDetectFallsBackToNoSound)
{
    // Start is not used here because it would choose an output, and this test is about the choice
    // init makes on its own.
    ASSERT_EQ(System_Create(&m_System), kOK);
    int32_t count = -1;
    ASSERT_EQ(m_System->getNumDrivers(&count), kOK);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(m_System->init(8, 0, nullptr), kOK);
    OutputType output = kOutputUnknown;
    m_System->getOutput(&output);
    EXPECT_EQ(output, kOutputNoSound);
    // The speaker mode is fixed while an output is open, and the close below is what allows the
    // second init.
    EXPECT_EQ(m_System->setSpeakerMode(kSpeakerModeMono), kErrOutputAllocated);
    m_System->close();

    DeviceDriver drivers[2];
    std::strcpy(drivers[0].name, "speakers");
    drivers[0].speakerMode = kSpeakerMode5Point1;
    std::strcpy(drivers[1].name, "broken");
    drivers[1].guid.bytes[0] = 7;
    // This driver is listed and can be queried like the other, but fails when started, which lets
    // the test tell a driver that won't start from an index that does not exist.
    drivers[1].failsToStart = true;
    SetDeviceProfile(drivers, 2);
    ASSERT_EQ(m_System->getNumDrivers(&count), kOK);
    EXPECT_EQ(count, 2);
    int32_t mode = 0;
    ASSERT_EQ(m_System->getDriverCaps(0, nullptr, &mode), kOK);
    EXPECT_EQ(mode, kSpeakerMode5Point1);
    char name[64];
    Guid guid;
    ASSERT_EQ(m_System->getDriverInfo(1, name, sizeof(name), &guid), kOK);
    EXPECT_STREQ(name, "broken");
    EXPECT_EQ(guid.bytes[0], 7);
    ASSERT_EQ(m_System->init(8, 0, nullptr), kOK);
    m_System->getOutput(&output);
    EXPECT_EQ(output, kOutputDevice);
    // Driver 1 exists but doesn't start, so the output error comes back; index 2 is past the two
    // drivers and is refused as a bad parameter.
    EXPECT_EQ(m_System->setDriver(1), kErrOutputInit);
    EXPECT_EQ(m_System->setDriver(2), kErrInvalidParam);

    // A changed device list reaches the system callback from update.
    static int s_Changes;
    s_Changes = 0;
    m_System->setCallback(
        [](System*, int32_t type, void*, void*) -> int32_t
        {
            s_Changes += type == kSystemCallbackDeviceListChanged ? 1 : 0;
            return kOK;
        });
    // The list shrinks from two drivers to one while the system is open. Two updates follow so
    // that a change reported again on the second would be counted.
    SetDeviceProfile(drivers, 1);
    m_System->update();
    m_System->update();
    EXPECT_EQ(s_Changes, 1);
}

TEST_F(AudioKit, ErrorTextsCoverTheTableAndEndWithABlank)
{
    // The texts of known codes end with a blank and the one for unknown codes does not, so a code
    // inside the table without a text of its own fails here as well.
    for (int32_t code = 0; code < kResultCount; ++code)
    {
        const std::string text = ErrorString(code);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), ' ') << code;
    }
    EXPECT_STREQ(ErrorString(kErrOutputInit), "Error initializing output device. ");
    EXPECT_STREQ(ErrorString(kErrFileNotFound), "File not found. ");
    EXPECT_STREQ(ErrorString(kErrMemory), "Not enough memory or resources. ");
    EXPECT_STREQ(ErrorString(kResultCount), "Unknown error.");
    EXPECT_STREQ(ErrorString(-1), "Unknown error.");
}

// The mix lock: a call made while the mixer thread is inside a block waits for the block's end;
// the DSP clock alone answers at once, with the block's start.
TEST_F(AudioKit, ACallWaitsForTheBlockBeingMixedWhileTheClockAnswersAtOnce)
{
    Start(kOutputNoSound);
    Sound* sound = Load(Tone("tone.wav", 440.0, 1.0, 48000));
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(0, sound, false, &channel), kOK);

    // Stops the mixer thread inside one block: the thread opens inside to say it is there and then
    // waits for release, which the test opens.
    struct Hold
    {
        Gate inside, release;
        std::atomic<bool> armed{true};
    } hold;
    m_System->setMixHookForTesting(
        [](void* context)
        {
            Hold& h = *static_cast<Hold*>(context);
            // The exchange lets the first call alone stop; later blocks find armed false and run
            // through, so the thread is not held a second time.
            if (h.armed.exchange(false))
            {
                h.inside.Open();
                h.release.Wait();
            }
        },
        &hold);
    hold.inside.Wait();
    // The mixer thread holds the lock between mixing a block and advancing the clock past it.
    uint64_t clock = 0;
    ASSERT_EQ(m_System->getDSPClock(&clock), kOK);
    // The clock moves by whole blocks, so a multiple of 1024 shows that the answer is the start of
    // the block being mixed.
    EXPECT_EQ(clock % kBlock, 0u);
    std::atomic<bool> done{false};
    std::thread caller(
        [&]
        {
            channel->setVolume(0.25f);
            done = true;
        });
    // Gives the other thread time to reach the lock. 50 ms is also longer than the 21.3 ms of a
    // block, so a clock that still ran would have moved by the second reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load()) << "the call went ahead inside a block";
    uint64_t still = 0;
    m_System->getDSPClock(&still);
    EXPECT_EQ(still, clock);
    // The gate has to open before the join: the caller is waiting for the lock that the held mixer
    // thread owns, and joining first would never return.
    hold.release.Open();
    caller.join();
    EXPECT_TRUE(done.load());
    float volume = 0.0f;
    channel->getVolume(&volume);
    EXPECT_EQ(volume, 0.25f);
    // The hook was given a pointer to hold, a local of this test, so it is taken out before hold
    // goes away.
    m_System->setMixHookForTesting(nullptr, nullptr);
}

// The 64-bit clock crosses 2^32 while the main thread reads it: every read is whole (never off by
// 2^32) and the reads never go back. Run under the thread sanitizer too.
TEST_F(AudioKit, TheDSPClockReadsWholeWhileTheMixerThreadAdvancesItPastTwoToThe32)
{
    ASSERT_EQ(System_Create(&m_System), kOK);
    m_System->setOutput(kOutputNoSound);
    m_System->setDSPBufferSize(64, 2);
    // Blocks of 64 frames at 192 kHz last a third of a millisecond, so the clock advances about
    // 3000 times a second and gives the reads many chances to meet a write.
    m_System->setSoftwareFormat(192000, kSoundFormatPCMFloat, 0, 2, kResamplerLinear);
    // 200 blocks short of 2^32: the mixer thread gets there in about 70 ms, so reads happen on
    // both sides of the crossing.
    constexpr uint64_t kStartClock = (uint64_t(1) << 32) - 64 * 200;
    m_System->setInitialDSPClockForTesting(kStartClock);
    ASSERT_EQ(m_System->init(4, 0, nullptr), kOK);
    uint64_t previous = 0;
    m_System->getDSPClock(&previous);
    EXPECT_GE(previous, kStartClock);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Runs until 50 blocks past the crossing, with the 2 s deadline as a stop should the mixer
    // thread not advance.
    while (previous < (uint64_t(1) << 32) + 64 * 50 && std::chrono::steady_clock::now() < deadline)
    {
        uint64_t now = 0;
        m_System->getDSPClock(&now);
        ASSERT_GE(now, previous);
        // A read that mixed the old low half with the new high half would jump ahead by nearly
        // 2^32; one torn the other way would go back and fail the line above.
        ASSERT_LT(now - previous, uint64_t(1) << 31);
        uint32_t high = 0, low = 0;
        m_System->getDSPClock(&high, &low);
        const uint64_t words = uint64_t(high) << 32 | low;
        // The two-word form is read after the 64-bit one, so it may be ahead by some blocks but
        // not behind.
        ASSERT_GE(words, now);
        ASSERT_LT(words - now, uint64_t(1) << 31);
        previous = now;
    }
    // Shows that the loop ended by crossing 2^32 and not by running out of time.
    EXPECT_GE(previous, uint64_t(1) << 32);
}
} // namespace

namespace
{
std::atomic<int> g_Allocations{0};
std::atomic<int> g_Frees{0};

// Every block the kit makes through the memory callbacks goes back through them; the callbacks
// change only while no system exists.
TEST_F(AudioKit, TheMemoryCallbacksServeEveryKitBlockAndChangeOnlyWithoutASystem)
{
    // The counters are globals because the callbacks are plain functions, and they start from 0
    // here so that the test can run more than once in a process.
    g_Allocations = 0;
    g_Frees = 0;
    // This has to come before Start, since the callbacks are accepted only while no system exists.
    ASSERT_EQ(Memory_Initialize(
                  nullptr, 0,
                  [](uint32_t size, uint32_t) -> void*
                  {
                      ++g_Allocations;
                      return std::malloc(size);
                  },
                  nullptr,
                  [](void* pointer, uint32_t)
                  {
                      ++g_Frees;
                      std::free(pointer);
                  },
                  0xFFFFFFFFu),
              kOK);
    Start(kOutputNoSoundNRT);
    EXPECT_EQ(Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0), kErrAlreadyInitialized);
    Sound* sound = Load(Tone("tone.wav", 440.0, 0.1, 48000));
    ASSERT_NE(sound, nullptr);
    EXPECT_GT(g_Allocations.load(), 1) << "the master group's buffer and the sample data";
    // Released here and not in TearDown, so that the frees can be counted. The sound was not
    // released by the test, so the equal counts show that the system gives back its sounds' blocks
    // too.
    m_System->release();
    m_System = nullptr;
    EXPECT_EQ(g_Frees.load(), g_Allocations.load());
    // With no system left the call is accepted, and the counting callbacks are replaced before
    // later tests run.
    EXPECT_EQ(Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0), kOK);
}
} // namespace

namespace
{
std::atomic<int> g_Reads{0};
std::atomic<bool> g_ReadOnCaller{false};
std::thread::id g_Caller;

// In a real-time output a custom unit's read runs on the mixer thread, never on the caller's.
TEST_F(AudioKit, ACustomUnitsReadRunsOnTheMixerThread)
{
    g_Reads = 0;
    g_ReadOnCaller = false;
    // Stored before the system and the unit exist, so the mixer thread can't read it while it is
    // being written.
    g_Caller = std::this_thread::get_id();
    Start(kOutputNoSound);
    DSPDescription description;
    description.read = [](DSPState*, float* in, float* out, uint32_t length, int32_t channels, int32_t)
    {
        if (std::this_thread::get_id() == g_Caller)
            g_ReadOnCaller = true;
        ++g_Reads;
        std::memcpy(out, in, size_t(length) * channels * sizeof(float));
        return kOK;
    };
    DSP* unit = nullptr;
    ASSERT_EQ(m_System->createDSP(&description, &unit), kOK);
    ChannelGroup* master = nullptr;
    m_System->getMasterChannelGroup(&master);
    ASSERT_EQ(master->addDSP(unit, nullptr), kOK);
    // Waits up to 500 * 2 ms = 1 s for three reads. The updates are part of the test: they give a
    // read on the calling thread the chance to happen and be caught.
    for (int i = 0; i < 500 && g_Reads.load() < 3; ++i)
    {
        m_System->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(g_Reads.load(), 3);
    EXPECT_FALSE(g_ReadOnCaller.load());
    // The unit leaves the chain before it is released; a second removal finds it in no chain and
    // says so.
    ASSERT_EQ(unit->remove(), kOK);
    EXPECT_EQ(unit->remove(), kErrDSPNotFound);
    ASSERT_EQ(unit->release(), kOK);
}
// A chain of a constant 1 (farthest), the unit under test and a tap (nearest the output) on the
// master group: the unit's input gain scales what enters it; its output mix blends its output with
// its input, or, with a dry path, adds its input by the dry path's own mix. The tested unit is a
// doubler (custom, under the lock and without it) or a high-pass, which removes the constant.
TEST_F(AudioKit, AUnitsInputGainOutputMixAndDryPathShapeTheChainsSamples)
{
    Start(kOutputNoSoundNRT);
    static float s_Last = 0.0f;
    DSPDescription one;
    // Ignores its input and writes 1 throughout, so the results can be worked out by hand and do
    // not depend on a sound.
    one.read = [](DSPState*, float*, float* out, uint32_t length, int32_t channels, int32_t)
    {
        std::fill(out, out + size_t(length) * channels, 1.0f);
        return kOK;
    };
    DSPDescription tap;
    tap.read = [](DSPState*, float* in, float* out, uint32_t length, int32_t channels, int32_t)
    {
        // The last sample of the block is kept, the one that has had the longest time to settle.
        s_Last = in[size_t(length) * channels - 1];
        std::memcpy(out, in, size_t(length) * channels * sizeof(float));
        return kOK;
    };
    DSPDescription doubler;
    doubler.read = [](DSPState*, float* in, float* out, uint32_t length, int32_t channels, int32_t)
    {
        for (size_t n = 0; n < size_t(length) * channels; ++n)
            out[n] = 2.0f * in[n];
        return kOK;
    };
    DSPDescription unlockedDoubler = doubler;
    unlockedDoubler.readWithoutLock = true;
    // With in = inputGain * 1, the result without a dry path is mix * out + (1 - mix) * in: the
    // blend row gives 0.5 * 2 + 0.5 * 1 = 1.5. With one it is mix * out + dry * 1: the dry path
    // row gives 0.5 * 2 + 0.25 * 1 = 1.25. The dry path takes the input before its gain, so an
    // input gain of 0.5 with both mixes at 1 gives 1 + 1 = 2.
    struct Case
    {
        const char* name;
        int kind; // 0 doubler, 1 doubler read without the lock, 2 high-pass
        float inputGain, mix, dry; // dry < 0: no dry path
        float expected;
    } cases[] = {
        {"plain", 0, 1.0f, 1.0f, -1.0f, 2.0f},
        {"input gain", 0, 0.25f, 1.0f, -1.0f, 0.5f},
        {"unlocked input gain", 1, 0.25f, 1.0f, -1.0f, 0.5f},
        {"blend", 0, 1.0f, 0.5f, -1.0f, 1.5f},
        {"dry path", 0, 1.0f, 0.5f, 0.25f, 1.25f},
        {"unlocked dry path", 1, 1.0f, 0.5f, 0.25f, 1.25f},
        {"dry path skips the input gain", 0, 0.5f, 1.0f, 1.0f, 2.0f},
        {"silent dry path", 0, 1.0f, 0.5f, 0.0f, 1.0f},
        {"high-pass", 2, 1.0f, 1.0f, -1.0f, 0.0f},
        {"high-pass blend", 2, 1.0f, 0.25f, -1.0f, 0.75f},
        {"high-pass dry path", 2, 1.0f, 0.25f, 0.5f, 0.5f},
    };
    ChannelGroup* master = nullptr;
    ASSERT_EQ(m_System->getMasterChannelGroup(&master), kOK);
    for (const Case& c : cases)
    {
        DSP* source = nullptr;
        DSP* tested = nullptr;
        DSP* capture = nullptr;
        ASSERT_EQ(m_System->createDSP(&one, &source), kOK);
        if (c.kind == 2)
        {
            ASSERT_EQ(m_System->createDSPByType(kDSPTypeHighPass, &tested), kOK);
            ASSERT_EQ(tested->setParameter(kDSPFilterCutoff, 2000.0f), kOK);
        }
        else
            ASSERT_EQ(m_System->createDSP(c.kind == 0 ? &doubler : &unlockedDoubler, &tested), kOK);
        ASSERT_EQ(m_System->createDSP(&tap, &capture), kOK);
        // A unit added later sits nearer the output, so this order gives source, tested, capture;
        // the getInput checks below confirm it.
        ASSERT_EQ(master->addDSP(source, nullptr), kOK);
        DSPConnection* output = nullptr;
        ASSERT_EQ(master->addDSP(tested, &output), kOK);
        ASSERT_EQ(master->addDSP(capture, nullptr), kOK);

        DSP* input = nullptr;
        DSPConnection* inputConnection = nullptr;
        ASSERT_EQ(tested->getInput(0, &input, &inputConnection), kOK) << c.name;
        EXPECT_EQ(input, source) << c.name;
        ASSERT_EQ(source->getInput(0, &input, nullptr), kOK);
        EXPECT_EQ(input, nullptr) << "the farthest unit's input is its group's mix";
        EXPECT_EQ(tested->getInput(1, &input, nullptr), kErrInvalidParam);
        ASSERT_EQ(inputConnection->setMix(c.inputGain), kOK);
        ASSERT_EQ(output->setMix(c.mix), kOK);
        if (c.dry >= 0.0f)
        {
            DSPConnection* dry = nullptr;
            ASSERT_EQ(tested->addDryPath(&dry), kOK);
            DSPConnection* again = nullptr;
            ASSERT_EQ(tested->addDryPath(&again), kOK);
            EXPECT_EQ(again, dry) << "one dry path per unit";
            float mix = 0.0f;
            dry->getMix(&mix);
            // A new dry path starts at full mix, so a caller that wants less has to set it.
            EXPECT_EQ(mix, 1.0f);
            ASSERT_EQ(dry->setMix(c.dry), kOK);
        }
        // 20480 frames, enough for the high-pass to lose the step at its start and come within
        // 1e-4 of the expected value.
        Updates(20);
        EXPECT_NEAR(s_Last, c.expected, 1e-4f) << c.name;
        // The chain belongs to the shared master group, so its units are released before the next
        // case builds its own; what is left over would change the next result.
        for (DSP* unit : {source, tested, capture})
            ASSERT_EQ(unit->release(), kOK);
    }
    // With the three units gone this is the group's own head unit, which does not take a dry path.
    DSP* head = nullptr;
    ASSERT_EQ(master->getDSPHead(&head), kOK);
    EXPECT_EQ(head->addDryPath(nullptr), kErrUnsupported);
}
// A 16-bit mono WAV of `frames` frames whose sample i is (i % 2000) + 1 (never 0).
std::vector<uint8_t> CountingWav(uint32_t frames)
{
    // Builds the file by hand, low byte first, with a header of exactly 44 bytes; the arrival
    // sizes in the test below count on that length.
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { bytes.push_back(uint8_t(v)); bytes.push_back(uint8_t(v >> 8)); };
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    u32(36 + frames * 2);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    u32(frames * 2);
    // No sample is 0, so a zero in the output can only be silence. The values repeat after 2000
    // frames, and neighbours differ, so a lost or doubled frame shifts what follows.
    for (uint32_t i = 0; i < frames; ++i)
        u16(uint16_t(i % 2000 + 1));
    return bytes;
}

// The bytes of a file still arriving (a download): read and seek answer kErrNotReady for bytes
// that have not arrived.
struct ArrivingFile
{
    // The whole file is here from the start; arrived says how many of its first bytes may be read,
    // and position is the read cursor that the seek and read callbacks share.
    std::vector<uint8_t> bytes;
    size_t arrived = 0;
    size_t position = 0;
};
// Global because the file callbacks are plain functions; the test refills it before use.
ArrivingFile g_Arriving;

// A stream whose file is still arriving plays what has come, waits silently at its end while its
// channel plays on, and goes on with the next bytes once they arrive: every sample of the file is
// heard once, in order, with only silence between (a read across the arrival point is made again
// whole, never half).
TEST_F(AudioKit, AStreamOfAFileStillArrivingWaitsForItsBytesAndLosesNone)
{
    Start(kOutputNoSoundNRT);
    static std::vector<float> s_Left;
    s_Left.clear();
    DSPDescription tap;
    tap.read = [](DSPState*, float* in, float* out, uint32_t length, int32_t channels, int32_t)
    {
        for (uint32_t i = 0; i < length; ++i)
            s_Left.push_back(in[size_t(i) * channels]);
        std::memcpy(out, in, size_t(length) * channels * sizeof(float));
        return kOK;
    };
    DSP* capture = nullptr;
    ASSERT_EQ(m_System->createDSP(&tap, &capture), kOK);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(m_System->getMasterChannelGroup(&master), kOK);
    ASSERT_EQ(master->addDSP(capture, nullptr), kOK);

    constexpr uint32_t kFrames = 30000;
    g_Arriving = ArrivingFile{CountingWav(kFrames), 0, 0};
    CreateSoundInfo info;
    // The open reports the full size although nothing may have arrived, so the sound can know its
    // length before its bytes are there.
    info.fileOpen = [](const char*, int, uint32_t* size, void** handle, void**)
    {
        *size = uint32_t(g_Arriving.bytes.size());
        *handle = &g_Arriving;
        return kOK;
    };
    info.fileClose = [](void*, void*) { return kOK; };
    info.fileRead = [](void*, void* buffer, uint32_t size, uint32_t* read, void*)
    {
        // The comparison keeps the unsigned subtraction from wrapping should the cursor stand past
        // the arrived bytes.
        const size_t available = g_Arriving.arrived > g_Arriving.position ? g_Arriving.arrived - g_Arriving.position : 0;
        *read = uint32_t(std::min<size_t>(available, size));
        std::memcpy(buffer, g_Arriving.bytes.data() + g_Arriving.position, *read);
        // The cursor moves past a partial read too, so a reader that gets kErrNotReady has to seek
        // back before it tries again or those bytes are lost.
        g_Arriving.position += *read;
        if (*read == size)
            return kOK;
        // A short read means wait while the file is incomplete and end of file once it is whole;
        // confusing the two would end the stream early or keep it waiting for good.
        return g_Arriving.arrived < g_Arriving.bytes.size() ? kErrNotReady : kErrFileEOF;
    };
    info.fileSeek = [](void*, uint32_t position, void*)
    {
        // A seek to exactly the arrived length is allowed, since the next read reports the wait.
        // Further inside the file is not ready yet, and past its full size is an error.
        if (position > g_Arriving.arrived)
            return position <= g_Arriving.bytes.size() ? kErrNotReady : kErrFileBad;
        g_Arriving.position = position;
        return kOK;
    };
    Sound* sound = nullptr;
    EXPECT_EQ(m_System->createSound("download", kModeCreateStream, &info, &sound), kErrNotReady)
        << "the header has not arrived";
    g_Arriving.arrived = 44 + 2 * 3001 + 1; // the header, 3001 frames and half of the next
    ASSERT_EQ(m_System->createSound("download", kModeCreateStream, &info, &sound), kOK);
    Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(0, sound, false, &channel), kOK);
    // 8192 frames are far more than the 3001 that have arrived, so the stream runs dry and waits
    // during these updates.
    Updates(8);
    bool playing = false;
    ASSERT_EQ(channel->isPlaying(&playing), kOK);
    EXPECT_TRUE(playing) << "the channel waits for the bytes";
    for (const size_t part : {size_t(20000), size_t(21000), g_Arriving.bytes.size()})
    {
        // The last step passes a byte count far above the 30000 frames, so the limit makes it the
        // whole file; the steps before it end after 20000 and 21000 frames.
        g_Arriving.arrived = 44 + 2 * part < g_Arriving.bytes.size() ? 44 + 2 * part : g_Arriving.bytes.size();
        Updates(6);
    }
    // At most 18432 frames could play in the three steps above, so these 30720 cover what is left
    // and the end that follows.
    Updates(30);
    EXPECT_EQ(channel->isPlaying(&playing), kErrChannelStolen) << "the stream ends with the file";

    // The left share of a centred channel, cos(45 degrees) = 0.707.
    const float gain = std::cos(3.14159265f * 0.25f);
    std::vector<float> heard;
    size_t gaps = 0;
    for (size_t i = 0; i < s_Left.size(); ++i)
    {
        // Zeros are left out of what was heard. A gap counts once, at its first zero, and only
        // between the first and last frames of the file, so silence before and after doesn't
        // count.
        if (s_Left[i] != 0.0f)
            heard.push_back(s_Left[i]);
        else if (!heard.empty() && heard.size() < kFrames && (i == 0 || s_Left[i - 1] != 0.0f))
            ++gaps;
    }
    ASSERT_EQ(heard.size(), size_t(kFrames));
    for (uint32_t i = 0; i < kFrames; ++i)
        ASSERT_NEAR(heard[i], float(i % 2000 + 1) / 32768.0f * gain, 1e-6f) << "frame " << i;
    EXPECT_GE(gaps, 1u) << "the stream waited for its bytes";
    capture->release();
}
// A reverb of the voices' sends: a 10 ms click with the listener inside the zone leaves a tail
// that falls by about 60 dB per decay time; the room level scales it; the send, the zone's weight
// at the listener (none beyond its maximum distance, half half-way through its fade) and the
// active flag switch it; the off preset is silent.
TEST_F(AudioKit, AReverbZoneAddsADecayingTailOfTheVoicesSends)
{
    Start(kOutputNoSoundNRT);
    static std::vector<float> s_Left;
    DSPDescription tap;
    tap.read = [](DSPState*, float* in, float* out, uint32_t length, int32_t channels, int32_t)
    {
        for (uint32_t i = 0; i < length; ++i)
            s_Left.push_back(in[size_t(i) * channels]);
        std::memcpy(out, in, size_t(length) * channels * sizeof(float));
        return kOK;
    };
    DSP* capture = nullptr;
    ASSERT_EQ(m_System->createDSP(&tap, &capture), kOK);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(m_System->getMasterChannelGroup(&master), kOK);
    ASSERT_EQ(master->addDSP(capture, nullptr), kOK);
    const std::string click = m_Temp / "click.wav";
    // 10 ms is 480 frames, so the click itself is over long before the earliest window measured,
    // which opens at 50 ms.
    ASSERT_TRUE(WriteTone(click, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, 700.0, 0.01, 0.5f));
    Sound* sound = Load(click);
    ASSERT_NE(sound, nullptr);
    Reverb* reverb = nullptr;
    ASSERT_EQ(m_System->createReverb(&reverb), kOK);
    const Vector zone{10.0f, 0.0f, 0.0f};

    // The click's tail: the RMS of the left channel from `from` to `to` seconds after its start.
    auto tail = [&](const ReverbProperties& properties, int32_t send, const Vector& listener, bool active,
                    double from, double to)
    {
        EXPECT_EQ(reverb->setProperties(&properties), kOK);
        EXPECT_EQ(reverb->set3DAttributes(&zone, 2.0f, 6.0f), kOK);
        EXPECT_EQ(reverb->setActive(active), kOK);
        EXPECT_EQ(m_System->set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr), kOK);
        // 60 blocks are 1.28 s, longer than the 1 s decay used below, and the new settings are
        // already in force while they run.
        Updates(60); // the last tail dies away
        // Cleared after the wait, so that index 0 is the first frame of the click and the window's
        // times can be turned straight into indices.
        s_Left.clear();
        Channel* channel = nullptr;
        EXPECT_EQ(m_System->playSound(0, sound, true, &channel), kOK);
        EXPECT_EQ(channel->setReverbSend(0, send), kOK);
        EXPECT_EQ(channel->setPaused(false), kOK);
        // Rounded up with a block to spare: for 0.15 s, 7200 frames are 7.03 blocks, so 9 are
        // mixed and the window is filled.
        Updates(int(std::ceil(to * kRate / kBlock)) + 1);
        double sum = 0.0;
        const size_t a = size_t(from * kRate), b = size_t(to * kRate);
        for (size_t i = a; i < b && i < s_Left.size(); ++i)
            sum += double(s_Left[i]) * s_Left[i];
        return std::sqrt(sum / double(b - a));
    };
    ReverbProperties hall;
    hall.room = 0;
    hall.roomHF = 0;
    hall.decayTime = 1.0f;
    hall.decayHFRatio = 1.0f;
    // Levels are in millibels, a hundredth of a decibel, so -10000 is 100 dB down: the early
    // reflections are as good as off and the late tail is what gets measured.
    hall.reflections = -10000;
    hall.reverb = 0;
    // The zone is centred at x = 10, full up to a distance of 2 and gone at 6. These stand at
    // distances 1, 4 and 7; at 4 the weight is (6 - 4) / (6 - 2) = 0.5.
    const Vector inside{9.0f, 0.0f, 0.0f}, halfway{14.0f, 0.0f, 0.0f}, beyond{17.0f, 0.0f, 0.0f};
    const double early = tail(hall, 0, inside, true, 0.05, 0.15);
    const double later = tail(hall, 0, inside, true, 0.55, 0.65);
    ASSERT_GT(early, 1e-4) << "a tail after the click";
    // The two windows lie 0.5 s apart, half of the 1 s decay time, so the level should fall by
    // half of 60 dB. The wide tolerance allows for the uneven tail.
    EXPECT_NEAR(20.0 * std::log10(later / early), -30.0, 6.0) << "60 dB per decay time";
    ReverbProperties quieter = hall;
    quieter.room = -2000;
    // -2000 millibels are -20 dB. The same click is measured over the same window, so the ratio
    // shows the room level alone and the tolerance can be tight.
    EXPECT_NEAR(20.0 * std::log10(tail(quieter, 0, inside, true, 0.05, 0.15) / early), -20.0, 0.5);
    EXPECT_NEAR(20.0 * std::log10(tail(hall, -1000, inside, true, 0.05, 0.15) / early), -10.0, 0.5)
        << "the send in millibels";
    EXPECT_NEAR(tail(hall, 0, halfway, true, 0.05, 0.15) / early, 0.5, 0.02) << "half-way through the fade";
    // Compared with exactly 0: outside the zone nothing at all may be added, and the dry click has
    // ended before the window opens.
    EXPECT_EQ(tail(hall, 0, beyond, true, 0.05, 0.15), 0.0) << "beyond the zone";
    EXPECT_EQ(tail(hall, -10000, inside, true, 0.05, 0.15), 0.0) << "no send";
    EXPECT_EQ(tail(hall, 0, inside, false, 0.05, 0.15), 0.0) << "inactive";
    ReverbProperties off;
    ASSERT_EQ(GetReverbPreset(0, &off), kOK);
    EXPECT_EQ(tail(off, 0, inside, true, 0.05, 0.15), 0.0) << "the off preset";
    ReverbProperties generic;
    ASSERT_EQ(GetReverbPreset(1, &generic), kOK);
    EXPECT_GT(tail(generic, 0, inside, true, 0.05, 0.15), 1e-5) << "the generic preset";
    // Preset indices run from 0 to the count less one, so the count itself is the first that is
    // refused.
    EXPECT_EQ(GetReverbPreset(kReverbPresetCount, &off), kErrInvalidParam);
    ASSERT_EQ(reverb->release(), kOK);
    capture->release();
}
} // namespace
