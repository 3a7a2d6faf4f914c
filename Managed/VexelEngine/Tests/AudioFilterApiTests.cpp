// Script audio filters (OnAudioFilterRead) through the audio module: the read's channel handling
// (checked under the address sanitizer), a disabled behaviour's filter, a filter reached by both a
// source and a listener, a behaviour destroyed while the mixer thread is inside its read, and a
// golden mix of a halving script filter and a 1 kHz low-pass on white noise.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "EngineTests/HalvingFilter.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/Gate.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/Watchdog.h"

// Named, with the kit's names inside it only: the unity build puts these beside other tests.
namespace audio_filter_api
{
using namespace audiokit;

constexpr int32_t kRate = 48000;

// An IEEE-float WAV (the kit decodes it with libsndfile).
bool WriteFloatWav(const std::string& path, const std::vector<float>& samples, int32_t channels)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const uint32_t dataBytes = uint32_t(samples.size() * sizeof(float));
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, file); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, file); };
    std::fwrite("RIFF", 1, 4, file);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(3); // IEEE float
    u16(uint16_t(channels));
    u32(kRate);
    u32(uint32_t(kRate * channels * 4));
    u16(uint16_t(channels * 4));
    u16(32);
    std::fwrite("data", 1, 4, file);
    u32(dataBytes);
    std::fwrite(samples.data(), sizeof(float), samples.size(), file);
    return std::fclose(file) == 0;
}

// The interleaved floats of a float WAV written by the kit's writer (header of 44 bytes or more:
// the "data" chunk is searched).
std::vector<float> ReadFloatWav(const std::string& path, int32_t& channels)
{
    std::vector<float> samples;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return samples;
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    channels = bytes.size() > 24 ? bytes[22] | (bytes[23] << 8) : 0;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "data", 4) == 0)
        {
            const size_t count = std::min<size_t>(size, bytes.size() - at - 8) / sizeof(float);
            samples.resize(count);
            std::memcpy(samples.data(), &bytes[at + 8], count * sizeof(float));
            break;
        }
        at += 8 + size + (size & 1u);
    }
    return samples;
}

class AudioFilterApi : public EngineScriptsTest
{
protected:
    AudioFilterApi() { m_Level = kEngineLevelServices; }

    void StartAudio(OutputType output, const std::string& file = std::string())
    {
        AudioFilterReads().calls.store(0);
        AudioManager::SetKitOutput(output, file.empty() ? nullptr : file.c_str());
        m_Audio = static_cast<AudioManager*>(
            Object::Produce(AudioManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Audio->Reset();
        m_Audio->m_SampleRate = kRate;
        m_Audio->m_DSPBufferSize = 1024;
        SetManagerPtrInContext(ManagerContext::kAudioManager, m_Audio);
        m_Audio->AwakeFromLoad(0);
        ASSERT_NE(m_Audio->GetSoundManager(), nullptr);
        ASSERT_NE(GetEngineServices().audioBehaviourFilters, nullptr) << "the audio module fills the slot";
    }
    void StopAudio()
    {
        for (int32_t id : m_Objects)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectImmediate(object);
        m_Objects.clear();
        if (m_Audio != nullptr)
        {
            Object::DeleteObjectInternal(m_Audio);
            SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
            m_Audio = nullptr;
        }
        AudioManager::SetKitOutput(kOutputAutoDetect, nullptr);
    }
    void TearDown() override
    {
        AudioFilterHook() = nullptr;
        AudioCustomFilter::s_AfterScriptForTesting.store(nullptr);
        StopAudio();
        EngineScriptsTest::TearDown();
    }

    GameObject& NewObject(const char* name, const char* component = nullptr)
    {
        GameObject* object = CreateGameObject(name, "Transform", component, nullptr);
        m_Objects.push_back(object->GetInstanceID());
        return *object;
    }
    CilBehaviour& AddFilter(GameObject& object, const char* className = "HalvingFilter")
    {
        EngineString error;
        Vexel::Component* component = AddComponentFromScripting(object, TestClass(className), &error);
        EXPECT_NE(component, nullptr) << error.c_str();
        return *static_cast<CilBehaviour*>(component);
    }
    static AudioCustomFilter* FilterOf(CilBehaviour& behaviour)
    {
        return GetScriptAudioFilter(behaviour, false);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Audio->Update();
            m_Audio->GetSoundManager()->Update();
        }
    }

    // The read as the kit calls it for this filter.
    static void Read(AudioCustomFilter& filter, std::vector<float>& in, std::vector<float>& out,
                     uint32_t frames, int32_t inChannels, int32_t outChannels)
    {
        DSPState state{filter.GetDSP(), &filter};
        EXPECT_EQ(
            AudioCustomFilter::ReadCallback(&state, in.data(), out.data(), frames, inChannels, outChannels),
            kOK);
    }

    AudioManager* m_Audio = nullptr;
    std::vector<int32_t> m_Objects;
    TempFolder m_Folder;
};

// The script gets length × input-channel floats; each output frame takes the first min(in, out)
// channels of its frame and zero in any further channel. The buffers have exactly their sizes, so
// a copy of length × input-channel floats into a narrower output is caught by the address
// sanitizer.
TEST_F(AudioFilterApi, TheReadWritesEachOutputFrameFromItsInputFrameWhateverTheChannelCounts)
{
    StartAudio(kOutputNoSoundNRT);
    GameObject& object = NewObject("Filtered");
    CilBehaviour& behaviour = AddFilter(object);
    AudioCustomFilter* filter = FilterOf(behaviour);
    ASSERT_NE(filter, nullptr);
    constexpr uint32_t kFrames = 64;
    struct Case
    {
        int32_t in, out;
    };
    for (const Case c : {Case{1, 2}, Case{2, 1}, Case{2, 2}})
    {
        std::vector<float> in(kFrames * size_t(c.in)), out(kFrames * size_t(c.out), 7.0f);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = float(i + 1);
        Read(*filter, in, out, kFrames, c.in, c.out);
        EXPECT_EQ(AudioFilterReads().channels.load(), c.in) << "the script is told the input's channels";
        for (uint32_t f = 0; f < kFrames; ++f)
            for (int32_t ch = 0; ch < c.out; ++ch)
            {
                const float expected = ch < c.in ? in[size_t(f) * c.in + ch] * 0.5f : 0.0f;
                ASSERT_EQ(out[size_t(f) * c.out + ch], expected)
                    << c.in << " in, " << c.out << " out, frame " << f;
            }
    }
}

// A disabled behaviour's filter stays bypassed, and a read that still arrives leaves the samples
// as the kit passed them; a managed exception leaves them too.
TEST_F(AudioFilterApi, ADisabledBehavioursFilterPassesTheSamplesUnchanged)
{
    StartAudio(kOutputNoSoundNRT);
    GameObject& object = NewObject("Filtered");
    CilBehaviour& behaviour = AddFilter(object);
    AudioCustomFilter* filter = FilterOf(behaviour);
    ASSERT_NE(filter, nullptr);
    bool bypass = true;
    filter->GetDSP()->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    behaviour.SetEnabled(false);
    filter->GetDSP()->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    std::vector<float> in(32, 0.75f), out(32, 0.75f);
    Read(*filter, in, out, 16, 2, 2);
    EXPECT_EQ(AudioFilterReads().calls.load(), 0) << "no script call";
    EXPECT_EQ(out, std::vector<float>(32, 0.75f));

    CilBehaviour& throwing = AddFilter(NewObject("Throwing"), "ThrowingFilter");
    LogCapture log;
    Read(*FilterOf(throwing), in, out, 16, 2, 2);
    EXPECT_EQ(AudioFilterReads().calls.load(), 1);
    EXPECT_EQ(out, std::vector<float>(32, 0.75f)) << "the exception leaves the output";
    EXPECT_TRUE(log.Contains("the filter failed"));
}

// The component that reaches a script filter first keeps it: a listener that holds it makes a
// source without a clip warn and play nothing; a source that plays it makes a listener warn and
// leave it.
TEST_F(AudioFilterApi, AScriptFilterReachedByASourceAndAListenerStaysWithTheFirst)
{
    StartAudio(kOutputNoSoundNRT);
    {
        GameObject& object = NewObject("ListenerFirst");
        CilBehaviour& behaviour = AddFilter(object);
        ASSERT_NE(AddComponentByName(object, "AudioListener"), nullptr);
        AudioSource& source = *static_cast<AudioSource*>(AddComponentByName(object, "AudioSource"));
        AudioCustomFilter* filter = FilterOf(behaviour);
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->m_ListenerID, object.QueryComponent<AudioListener>()->GetInstanceID());
        LogCapture log;
        source.Play();
        EXPECT_TRUE(log.Contains("In this case it was attached to the AudioListener first, so it remains "
                                 "connected to this."));
        EXPECT_EQ(source.GetPlayingDSP(), nullptr);
        EXPECT_EQ(filter->m_PlayingSourceID, 0);
    }
    {
        GameObject& object = NewObject("SourceFirst", "AudioSource");
        CilBehaviour& behaviour = AddFilter(object);
        AudioSource& source = *object.QueryComponent<AudioSource>();
        source.Play();
        AudioCustomFilter* filter = FilterOf(behaviour);
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(source.GetPlayingDSP(), filter->GetDSP()) << "played in place of a clip";
        EXPECT_EQ(filter->m_PlayingSourceID, source.GetInstanceID());
        LogCapture log;
        ASSERT_NE(AddComponentByName(object, "AudioListener"), nullptr);
        EXPECT_TRUE(log.Contains(kListenerFilterHeldBySourceMessage));
        EXPECT_EQ(filter->m_ListenerID, 0);
        Frames(3);
        EXPECT_GT(AudioFilterReads().calls.load(), 0) << "the source plays the filter's output";
        EXPECT_TRUE(source.IsPlaying());
    }
}

struct ReadHold
{
    Gate inside;
    Gate release;
    std::atomic<bool> armed{true};
    std::atomic<bool> finished{false};
};
ReadHold* g_Hold = nullptr;

// The mixer thread is held inside a script filter's read (after the script, before the output is
// written) while the main thread destroys the filter's behaviour: the release waits for the read
// (it takes the kit's mix lock the read holds), so the read never touches a freed record or
// behaviour, and no read starts afterwards.
TEST_F(AudioFilterApi, ABehaviourDestroyedWhileTheMixerThreadIsInItsReadWaitsForTheRead)
{
    StartAudio(kOutputNoSound);
    ReadHold hold;
    g_Hold = &hold;
    AudioCustomFilter::s_AfterScriptForTesting.store(
        [](AudioCustomFilter&)
        {
            if (!g_Hold->armed.exchange(false))
                return;
            g_Hold->inside.Open();
            g_Hold->release.Wait();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            g_Hold->finished.store(true);
        });
    GameObject& object = NewObject("Ears");
    CilBehaviour& behaviour = AddFilter(object);
    ASSERT_NE(AddComponentByName(object, "AudioListener"), nullptr);
    ASSERT_NE(FilterOf(behaviour), nullptr);
    hold.inside.Wait();
    std::thread releaser(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            hold.release.Open();
        });
    DestroyObjectImmediate(&behaviour);
    EXPECT_TRUE(hold.finished.load()) << "the destroy returned only after the read";
    releaser.join();
    const int32_t calls = AudioFilterReads().calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(60)); // several more blocks mix
    EXPECT_EQ(AudioFilterReads().calls.load(), calls) << "no read after the release";
    AudioCustomFilter::s_AfterScriptForTesting.store(nullptr);
    g_Hold = nullptr;
}

// What a HookedFilter's reads saw: each read's thread and what its call of a source's member
// answered or raised.
struct FilterCalls
{
    std::mutex mutex;
    std::vector<std::string> raised; // empty for a call that answered
    int32_t onMainThread = 0;
    int32_t elsewhere = 0;
};

// A script filter's first audio call (AudioSource.isPlaying): on the non-real-time output the read
// runs on the main thread inside the audio manager's update, where the call answers (and adding
// another script filter from there goes through); on the real-time output the call on the mixer
// thread raises the main-thread error before it touches engine state (the source's scheduled
// list among it). Neither output hangs (the watchdog ends a run that does) and the main thread's
// own audio calls go on meanwhile.
TEST_F(AudioFilterApi, AScriptFiltersAudioCallAnswersOnTheMainThreadAndRaisesOnTheMixerThread)
{
    Watchdog watchdog("script filters calling the audio code", std::chrono::seconds(120));
    const QorvMethod* isPlaying = Member("VexelEngine.AudioSource", "get_isPlaying", {});
    for (const OutputType output : {kOutputNoSoundNRT, kOutputNoSound})
    {
        SCOPED_TRACE(output == kOutputNoSound ? "real-time output" : "non-real-time output");
        StartAudio(output);
        GameObject& object = NewObject("Speaker", "AudioSource");
        AudioSource& source = *object.QueryComponent<AudioSource>();
        QorvObject* managedSource = Wrap(&source);
        const int32_t objectID = object.GetInstanceID();
        AddFilter(object, "HookedFilter");
        FilterCalls calls;
        bool added = false;
        AudioFilterHook() = [&](QorvObject*, QorvArray*, int32_t)
        {
            const bool main = CurrentThread::IsMainThread();
            const std::string raised = RaisedBy([&] { Call<bool>(isPlaying, managedSource); });
            if (main && !added)
            {
                added = true;
                if (auto* live = static_cast<GameObject*>(Object::IDToPointer(objectID)))
                    AddFilter(*live);
            }
            std::lock_guard<std::mutex> lock(calls.mutex);
            (main ? calls.onMainThread : calls.elsewhere) += 1;
            calls.raised.push_back(raised);
        };
        source.Play(); // the filter is the source's only sound
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;)
        {
            Frames(1);
            EXPECT_TRUE(source.IsPlaying()) << "the main thread's calls go on";
            std::lock_guard<std::mutex> lock(calls.mutex);
            if (calls.raised.size() >= 4 || std::chrono::steady_clock::now() > deadline)
                break;
        }
        if (output == kOutputNoSoundNRT)
        {
            EXPECT_TRUE(added);
            EXPECT_EQ(object.GetComponentCount(), 4u) << "transform, source and both filters";
        }
        // No read runs once the objects and the kit are gone; then the hook may change.
        StopAudio();
        AudioFilterHook() = nullptr;
        std::lock_guard<std::mutex> lock(calls.mutex);
        ASSERT_GE(calls.raised.size(), 4u);
        const std::string expected =
            output == kOutputNoSound
                ? "VexelEngine.VexelException: AudioSource.get_isPlaying can only be called from the main thread"
                : "";
        for (const std::string& raised : calls.raised)
            EXPECT_EQ(raised, expected);
        EXPECT_EQ(output == kOutputNoSound ? calls.elsewhere : calls.onMainThread, int32_t(calls.raised.size()));
    }
}

// A script filter on the mixer thread that destroys its behaviour (later or at once): the call
// raises the main-thread error and the behaviour and its record live on; the main thread's
// destruction afterwards goes through.
TEST_F(AudioFilterApi, AScriptFilterDestroyingItselfOnTheMixerThreadRaisesAndDestroysNothing)
{
    Watchdog watchdog("a script filter destroying itself on the mixer thread", std::chrono::seconds(60));
    const QorvMethod* destroy = Member("VexelEngine.Object", "Destroy", {"VexelEngine.Object"});
    const QorvMethod* destroyImmediate =
        Member("VexelEngine.Object", "DestroyImmediate", {"VexelEngine.Object"});
    StartAudio(kOutputNoSound);
    GameObject& object = NewObject("Ears");
    CilBehaviour& behaviour = AddFilter(object, "HookedFilter");
    ASSERT_NE(AddComponentByName(object, "AudioListener"), nullptr);
    const int32_t behaviourID = behaviour.GetInstanceID();
    FilterCalls calls;
    AudioFilterHook() = [&](QorvObject* filter, QorvArray*, int32_t)
    {
        std::string raised = RaisedBy([&] { Call<void>(destroy, filter); });
        raised += " / " + RaisedBy([&] { Call<void>(destroyImmediate, filter); });
        std::lock_guard<std::mutex> lock(calls.mutex);
        calls.raised.push_back(raised);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;)
    {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard<std::mutex> lock(calls.mutex);
        if (calls.raised.size() >= 3 || std::chrono::steady_clock::now() > deadline)
            break;
    }
    EXPECT_EQ(Object::IDToPointer(behaviourID), &behaviour) << "nothing destroyed";
    EXPECT_NE(FilterOf(behaviour), nullptr);
    DestroyObjectImmediate(&behaviour); // the main thread's destruction waits for a read in flight
    EXPECT_EQ(Object::IDToPointer(behaviourID), nullptr);
    StopAudio();
    AudioFilterHook() = nullptr;
    std::lock_guard<std::mutex> lock(calls.mutex);
    ASSERT_GE(calls.raised.size(), 3u);
    for (const std::string& raised : calls.raised)
        EXPECT_EQ(raised, "VexelEngine.VexelException: Object.Destroy can only be called from the main thread / "
                          "VexelEngine.VexelException: Object.DestroyImmediate can only be called from the main "
                          "thread");
}

// One second of white noise through a 1 kHz low-pass and a script filter that halves the samples,
// mixed by the non-real-time WAV writer, matches the stored reference within 1e-4.
TEST_F(AudioFilterApi, AHalvingScriptFilterAndALowPassOnWhiteNoiseMixToTheStoredReference)
{
    const std::string output = m_Folder / "filtered.wav";
    StartAudio(kOutputWavWriterNRT, output);
    std::vector<float> noise(kRate);
    uint32_t x = 12345u;
    for (float& sample : noise)
    {
        x = x * 1664525u + 1013904223u;
        sample = (float(x >> 8) / 8388608.0f - 1.0f) * 0.5f;
    }
    const std::string input = m_Folder / "noise.wav";
    ASSERT_TRUE(WriteFloatWav(input, noise, 1));
    auto* clip = static_cast<AudioClip*>(
        Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(clip->GetInstanceID());
    clip->SetName("noise.wav");
    clip->m_Channels = 1;
    clip->m_Frequency = kRate;
    clip->m_Length = 1.0f;
    clip->m_Resource.m_Source = input.c_str();

    GameObject& object = NewObject("Noise", "AudioSource");
    AudioSource& source = *object.QueryComponent<AudioSource>();
    auto& lowPass = *static_cast<AudioLowPassFilter*>(AddComponentByName(object, "AudioLowPassFilter"));
    const Keyframe key(0.0f, (1000.0f - 10.0f) / 21990.0f);
    lowPass.GetLowpassLevelCurve().SetKeys(&key, 1);
    AddFilter(object);
    source.SetAudioClip(clip);
    source.SetSpatialBlend(0.0f);
    source.Play();
    Frames(47);
    float cutoff = 0.0f;
    lowPass.GetDSP()->getParameter(kDSPFilterCutoff, &cutoff);
    EXPECT_NEAR(cutoff, 1000.0f, 0.01f);
    EXPECT_GT(AudioFilterReads().calls.load(), 40);
    StopAudio(); // closes the WAV file

    int32_t channels = 0;
    const std::vector<float> mixed = ReadFloatWav(output, channels);
    ASSERT_EQ(channels, 2);
    ASSERT_GE(mixed.size(), size_t(2 * kRate));
    const std::string reference = std::string(ENGINE_SCRIPTS_TEST_DATA) + "/FilteredNoise.wav";
    if (std::getenv("SKARROW_WRITE_GOLDEN_AUDIO") != nullptr)
    {
        ASSERT_TRUE(WriteFloatWav(reference, mixed, 2));
    }
    int32_t expectedChannels = 0;
    const std::vector<float> expected = ReadFloatWav(reference, expectedChannels);
    ASSERT_EQ(expected.size(), mixed.size()) << reference;
    size_t differences = 0;
    for (size_t i = 0; i < mixed.size(); ++i)
        if (std::fabs(mixed[i] - expected[i]) > 1e-4f && ++differences <= 5)
            ADD_FAILURE() << "sample " << i << ": " << mixed[i] << " vs " << expected[i];
    EXPECT_EQ(differences, 0u);
    float peak = 0.0f;
    for (float s : mixed)
        peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.01f);
    EXPECT_LT(peak, 0.5f) << "halved and low-passed";
}
} // namespace audio_filter_api
