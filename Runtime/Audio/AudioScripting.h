/*
 * Declares the adapter that lets script bindings drive sources and clips through an interface,
 * without knowing the audio module's own types.
 */
#pragma once
// The audio module's side of the script bindings (IAudioScripting): the operations of
// VexelEngine.AudioSource and VexelEngine.AudioClip on the module's sources and clips, published
// in EngineServices::audioScripting while the module runs. Main thread.
#include "Runtime/Cil/Bindings/AudioBindings.h"

// Holds no data, so calls depend only on the objects passed in. A source argument must really be
// an AudioSource, as the implementation casts it unchecked; a clip argument may be of any type and
// is tested first.
class AudioModuleScripting : public IAudioScripting
{
public:
    int32_t GetOutputSampleRate() override;
    float GetClipLength(Object& clip) override;
    bool HasScriptData(Object& clip) override;
    // First half of making a clip from script: the object returned here is then given to
    // InitScriptClip.
    Object* NewClip() override;
    bool InitScriptClip(Object& clip, int32_t lengthSamples, int32_t channels, int32_t frequency,
                        bool stream) override;
    float GetVolume(Object& source) override;
    float GetPitch(Object& source) override;
    bool GetLoop(Object& source) override;
    // May return null when the source has no clip, or when its reference no longer resolves to
    // one.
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
    // The clip may be null, which leaves the source without one.
    void SetAudioClip(Object& source, Object* clip) override;
    // The delay is in seconds and counts only when positive.
    void Play(Object& source, double delaySeconds) override;
    void Stop(Object& source, bool stopOneShots) override;
    void Pause(Object& source) override;
    void UnPause(Object& source) override;
    bool IsPlaying(Object& source) override;
    void PlayOneShot(Object& source, Object& clip, float volumeScale) override;
};
