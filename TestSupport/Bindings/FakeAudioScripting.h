#pragma once
// A stand-in of the audio module for the script bindings: stand-ins of its engine classes
// (AudioSource and AudioClip, registered by name with RegisterFakeAudioClasses, the extra classes
// of the test engine) holding the stored fields, the module's clamps, the mixer's output rate, and
// a record of the operations the bindings called. Installed in EngineServices::audioScripting for
// the fake's lifetime.
//
//   FakeAudioScripting audio;
//   audio.outputSampleRate = 48000;
//   FakeAudioSource& source = audio.NewSource();
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Cil/Bindings/AudioBindings.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/NamedObject.h"

namespace FakeAudioClasses
{
class AudioClip : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(AudioClip, NamedObject)
public:
    AudioClip(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    float length = 1.0f;
    bool scriptFed = false;

protected:
    ~AudioClip() override = default;
};

class AudioSource : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(AudioSource, Behaviour)
public:
    AudioSource(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool bypassEffects = false;
    int32_t rolloffMode = 0;
    int32_t priority = 128;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float spatialBlend = 0.0f;
    Object* clip = nullptr;
    bool playing = false;
    bool paused = false;
    double delaySeconds = 0.0; // of the last Play
    float secPosition = 0.0f;
    uint32_t samplePosition = 0;

protected:
    ~AudioSource() override = default;
};
} // namespace FakeAudioClasses

using FakeAudioSource = FakeAudioClasses::AudioSource;
using FakeAudioClip = FakeAudioClasses::AudioClip;

// Registers both stand-ins (AudioSource at its engine id, AudioClip at a test id).
void RegisterFakeAudioClasses();

class FakeAudioScripting : public IAudioScripting
{
public:
    FakeAudioScripting();
    ~FakeAudioScripting() override;
    FakeAudioScripting(const FakeAudioScripting&) = delete;
    FakeAudioScripting& operator=(const FakeAudioScripting&) = delete;

    // New engine objects of the stand-in classes (they live until the test engine stops).
    FakeAudioSource& NewSource();
    FakeAudioClip& NewClip(const char* name, float length, bool scriptFed = false);

    int32_t outputSampleRate = 44100;
    // Every operation the bindings called, as "<operation> <arguments>".
    std::vector<std::string> calls;

    int32_t GetOutputSampleRate() override { return outputSampleRate; }
    float GetClipLength(Object& clip) override;
    bool HasScriptData(Object& clip) override;
    float GetVolume(Object& source) override;
    float GetPitch(Object& source) override;
    bool GetLoop(Object& source) override;
    Object* GetClip(Object& source) override;
    void SetPlayOnAwake(Object& source, bool playOnAwake) override;
    void SetRolloffMode(Object& source, int32_t mode) override;
    void SetVolume(Object& source, float volume) override;
    void SetPitch(Object& source, float pitch) override;
    void SetLoop(Object& source, bool loop) override;
    void SetBypassEffects(Object& source, bool bypass) override;
    void SetPriority(Object& source, int32_t priority) override;
    void SetMinDistance(Object& source, float distance) override;
    void SetMaxDistance(Object& source, float distance) override;
    void SetSpatialBlend(Object& source, float blend) override;
    float GetSecPosition(Object& source) override;
    void SetSecPosition(Object& source, float seconds) override;
    uint32_t GetSamplePosition(Object& source) override;
    void SetSamplePosition(Object& source, uint32_t samples) override;
    void SetAudioClip(Object& source, Object* clip) override;
    void Play(Object& source, double delaySeconds) override;
    void Stop(Object& source, bool stopOneShots) override;
    void Pause(Object& source) override;
    void UnPause(Object& source) override;
    bool IsPlaying(Object& source) override;
    void PlayOneShot(Object& source, Object& clip, float volumeScale) override;

private:
    ScopedEngineService<IAudioScripting*> m_Slot;
};
