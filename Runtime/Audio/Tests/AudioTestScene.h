#pragma once
// A fixture for the sound layer's tests: a running audio manager on the non-real-time output (or
// the non-real-time WAV writer), generated WAV files in a temporary folder, and game objects with
// a transform and an audio source.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"

namespace audiotest
{
// A mono 16-bit WAV of `frames` frames at `rate` from `sample(i)`.
inline bool WriteWav(const std::string& path, int32_t rate, int32_t channels, int32_t frames,
                     const std::function<float(int32_t)>& sample)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c)
            samples[size_t(i) * size_t(channels) + size_t(c)] = sample(i);
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return written;
}

// A tone at `hz`, amplitude 0.5.
inline std::function<float(int32_t)> Tone(float hz, int32_t rate)
{
    return [hz, rate](int32_t i) { return 0.5f * std::sin(6.2831853f * hz * float(i) / float(rate)); };
}

// A deterministic noise burst (a linear congruential sequence), amplitude 0.4.
inline std::function<float(int32_t)> Noise()
{
    return [](int32_t i)
    {
        uint32_t x = uint32_t(i) * 1103515245u + 12345u;
        x ^= x >> 13;
        x *= 2654435761u;
        return (float(x & 0xFFFF) / 32768.0f - 1.0f) * 0.4f;
    };
}

class AudioScene : public testing::Test
{
protected:
    // `startEngine` false: the suite started the engine itself (with modules of its own).
    void StartAudio(int32_t output = audiokit::kOutputNoSoundNRT, const char* file = nullptr,
                    const std::function<void(AudioManager&)>& configure = nullptr, bool startEngine = true)
    {
        if (startEngine)
        {
            ASSERT_TRUE(StartTestEngine(kEngineLevelServices, m_ExtraClasses));
        }
        AudioManager::SetKitOutput(output, file);
        Object* object =
            Object::Produce(AudioManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Manager = static_cast<AudioManager*>(object);
        m_Manager->Reset();
        m_Manager->m_SampleRate = 48000;
        m_Manager->m_DSPBufferSize = 1024;
        if (configure)
            configure(*m_Manager);
        SetManagerPtrInContext(ManagerContext::kAudioManager, m_Manager);
        m_Manager->AwakeFromLoad(0);
        ASSERT_NE(m_Manager->GetSoundManager(), nullptr);
    }

    void TearDown() override
    {
        SoundChannelInstance::s_ApplyTraceForTesting = nullptr;
        for (GameObject* object : m_Objects)
            DestroyObjectImmediate(object);
        m_Objects.clear();
        DeleteClips();
        if (m_Manager != nullptr)
        {
            Object::DeleteObjectInternal(m_Manager);
            SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
            m_Manager = nullptr;
        }
        AudioManager::SetKitOutput(audiokit::kOutputAutoDetect, nullptr);
        StopTestEngine();
    }

    SoundManager& Sounds() { return *m_Manager->GetSoundManager(); }
    audiokit::System& Kit() { return *m_Manager->GetKitSystem(); }

    std::string Wav(const std::string& name, float seconds, const std::function<float(int32_t)>& sample,
                    int32_t channels = 1, int32_t rate = 48000)
    {
        const std::string path = m_Folder / name;
        EXPECT_TRUE(WriteWav(path, rate, channels, int32_t(seconds * float(rate)), sample));
        return path;
    }

    StreamedResource Resource(const std::string& path)
    {
        StreamedResource resource;
        resource.m_Source = path.c_str();
        return resource;
    }

    // A clip with the defaults (deleted at the end of the test).
    AudioClip& NewClip()
    {
        Object* object = Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Clips.push_back(static_cast<AudioClip*>(object));
        return *m_Clips.back();
    }

    void DeleteClips()
    {
        for (AudioClip* clip : m_Clips)
            Object::DeleteObjectInternal(clip);
        m_Clips.clear();
    }

    // A clip of a generated WAV, decompressed on load.
    AudioClip& Clip(const std::string& name, float seconds, const std::function<float(int32_t)>& sample)
    {
        AudioClip& clip = NewClip();
        clip.SetName(name.c_str());
        clip.m_Channels = 1;
        clip.m_Resource = Resource(Wav(name, seconds, sample));
        clip.m_Frequency = 48000;
        clip.m_Length = seconds;
        return clip;
    }

    AudioSource& Source(const char* name, const Vector3f& position)
    {
        GameObject* object = CreateGameObject(name, "Transform", "AudioSource", nullptr);
        m_Objects.push_back(object);
        SetPosition(*object->QueryComponent<Transform>(), position);
        AudioSource& source = *object->QueryComponent<AudioSource>();
        return source;
    }

    // Runs the manager's and the sound manager's steps `count` times (each mixes one buffer).
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Manager->Update();
            Sounds().Update();
        }
    }

    TempFolder m_Folder;
    // A suite's own test classes, registered when the engine starts.
    void (*m_ExtraClasses)() = nullptr;
    AudioManager* m_Manager = nullptr;
    std::vector<AudioClip*> m_Clips;
    std::vector<GameObject*> m_Objects;
};
// An audio scene whose master channel group carries a tap that keeps every left sample it mixes
// (`Left()`, emptied at each set-up). A kit restart frees the tap with the kit: the test then sets
// `m_Tap` to null.
class MasterTapScene : public AudioScene
{
protected:
    static std::vector<float>& Left()
    {
        static std::vector<float> left;
        return left;
    }
    void SetUp() override
    {
        StartAudio();
        Left().clear();
        audiokit::DSPDescription tap;
        tap.read = [](audiokit::DSPState*, float* in, float* out, uint32_t length, int32_t channels, int32_t)
        {
            for (uint32_t i = 0; i < length; ++i)
                Left().push_back(in[size_t(i) * channels]);
            std::memcpy(out, in, size_t(length) * channels * sizeof(float));
            return audiokit::kOK;
        };
        ASSERT_EQ(Kit().createDSP(&tap, &m_Tap), audiokit::kOK);
        audiokit::ChannelGroup* master = nullptr;
        ASSERT_EQ(Kit().getMasterChannelGroup(&master), audiokit::kOK);
        ASSERT_EQ(master->addDSP(m_Tap, nullptr), audiokit::kOK);
    }
    void TearDown() override
    {
        if (m_Tap != nullptr)
            m_Tap->release();
        AudioScene::TearDown();
    }

    audiokit::DSP* m_Tap = nullptr;
};
} // namespace audiotest
