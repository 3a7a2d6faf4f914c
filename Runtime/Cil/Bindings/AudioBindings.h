#pragma once
// What the script bindings of VexelEngine.AudioSource and VexelEngine.AudioClip ask of the audio
// module, and the protocol through which the audio kit asks a script-fed clip for samples.
// The module fills EngineServices::audioScripting while it runs; without it there are no audio
// objects for a script to reach.
//
// Texts the bindings log (warnings with the source's instance id, 0 for a null or dead wrapper):
//   kInfinitePitchWarning, kNaNPitchWarning, kDelayedPlayWarning; and, for the PCM protocol,
//   kNonLegacyClipError ("Trying to call %s on non-legacy AudioClip!", error).
//
// Thread rules: the bodies run on the main thread. The PCM callbacks run on the kit's thread
// (often the mixer's): a thread other than the main one attaches to the script runtime for the
// call; when it gets no attachment slot the read outputs silence (the refusal is logged once per
// thread) and the seek is skipped.
#include <cstddef>
#include <cstdint>
#include "Runtime/Cil/ScriptingClassLookup.h"

class Object;
struct QorvArray;
struct QorvClass;

namespace AudioBindingTexts
{
constexpr const char* kInfinitePitchWarning = "Attempt to set pitch to infinite value from script ignored!";
constexpr const char* kNaNPitchWarning = "Attempt to set pitch to NaN value from script ignored!";
constexpr const char* kDelayedPlayWarning =
    "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!";
constexpr const char* kNonLegacyClipError = "Trying to call %s on non-legacy AudioClip!";
// Raised (VexelEngine.VexelException) by a body called off the main thread, with its member name.
constexpr const char* kMainThreadOnlyError = "%s can only be called from the main thread";
} // namespace AudioBindingTexts

class IAudioScripting
{
public:
    virtual ~IAudioScripting() = default;

    // The output's sample rate in samples per second (the mixer's rate).
    virtual int32_t GetOutputSampleRate() = 0;

    // --- AudioClip ---
    // Seconds; the stored length when audio is disabled.
    virtual float GetClipLength(Object& clip) = 0;
    // Whether the clip is fed by script callbacks (a legacy clip with script data).
    virtual bool HasScriptData(Object& clip) = 0;
    // A new audio clip object (without a sound).
    virtual Object* NewClip() = 0;
    // Makes `clip` script-fed (AudioClip::InitScriptData) and its sound, whose making may call the
    // clip's reader: the clip may be gone on return. False (logged) when refused.
    virtual bool InitScriptClip(Object& clip, int32_t lengthSamples, int32_t channels, int32_t frequency,
                                bool stream) = 0;

    // --- AudioSource: stored fields ---
    virtual float GetVolume(Object& source) = 0;
    virtual float GetPitch(Object& source) = 0;
    virtual bool GetLoop(Object& source) = 0;
    virtual Object* GetClip(Object& source) = 0;
    virtual void SetPlayOnAwake(Object& source, bool playOnAwake) = 0;
    virtual void SetRolloffMode(Object& source, int32_t mode) = 0;

    // --- AudioSource: operations (clamps are the module's) ---
    virtual void SetVolume(Object& source, float volume) = 0; // clamped to [0, 1]
    virtual void SetPitch(Object& source, float pitch) = 0;
    virtual void SetLoop(Object& source, bool loop) = 0;
    virtual void SetBypassEffects(Object& source, bool bypass) = 0;
    virtual void SetPriority(Object& source, int32_t priority) = 0; // clamped to [0, 256]
    virtual void SetMinDistance(Object& source, float distance) = 0;
    virtual void SetMaxDistance(Object& source, float distance) = 0;
    virtual void SetSpatialBlend(Object& source, float blend) = 0; // clamped to [0, 1]
    virtual float GetSecPosition(Object& source) = 0;
    virtual void SetSecPosition(Object& source, float seconds) = 0;
    virtual uint32_t GetSamplePosition(Object& source) = 0;
    virtual void SetSamplePosition(Object& source, uint32_t samples) = 0;
    // Stops the source when the clip changes.
    virtual void SetAudioClip(Object& source, Object* clip) = 0;
    virtual void Play(Object& source, double delaySeconds) = 0;
    virtual void Stop(Object& source, bool stopOneShots) = 0;
    virtual void Pause(Object& source) = 0;
    virtual void UnPause(Object& source) = 0;
    virtual bool IsPlaying(Object& source) = 0;
    virtual void PlayOneShot(Object& source, Object& clip, float volumeScale) = 0;
};

// The audio module's scripting class table: the managed entry points the audio manager calls, and
// the web-camera device class, looked up in "VexelEngine.dll" (namespace "VexelEngine"). The three
// methods log "Unable to find method %s in [%s]%s.%s" when missing; the class is looked up
// silently. A missing entry is null and its caller skips the call. The table is built on its first
// request from the main thread and made anew whenever the scripting manager wakes.
//
// Invariant: the record is built, rebuilt and copied only under its mutex, and readers get a copy,
// so a reader on the mixer's thread never holds the record while the main thread replaces it.
struct AudioScriptingClasses
{
    ScriptingMethodHandle audioClipInvokePCMReaderCallbackInternal;
    ScriptingMethodHandle audioClipInvokePCMSetPositionCallbackInternal;
    ScriptingMethodHandle audioSettingsInvokeOnAudioConfigurationChanged;
    QorvClass* webCamDevice = nullptr;
};
// A copy of the table; on a thread other than the main thread, before the first build, all null.
AudioScriptingClasses GetAudioScriptingClasses();
// The scripts' handler of an audio configuration change: AudioSettings.
// InvokeOnAudioConfigurationChanged(deviceWasChanged); an escaping exception is logged. Nothing
// without the method. The scripting bridge puts it in EngineServices::audioConfigurationChangedScript.
void InvokeAudioConfigurationChangedInScripts(bool deviceWasChanged);

// The arrays a read hands the script: the audio manager's pool. Take gives an array of `samples`
// floats that is the read's alone until it gives it back; no lock is held meanwhile, so the script
// may call anything. The read calls them on its attached thread.
class IScriptPCMBuffers
{
public:
    virtual ~IScriptPCMBuffers() = default;
    virtual QorvArray* TakeClipBuffer(int32_t samples) = 0;
    virtual void GiveBackClipBuffer(QorvArray* array) = 0;
};

// A sound record of the audio kit that a script-fed clip made: it carries the engine's user-data
// tag (ScriptPCMUserDataTag), the clip and the pool its reads take their arrays from (none: a new
// array per read).
struct ScriptPCMSound
{
    uint32_t userDataTag = 0;
    Object* clip = nullptr;
    IScriptPCMBuffers* buffers = nullptr;
};

// The kit's answers.
constexpr int32_t kPCMCallbackOk = 0;
constexpr int32_t kPCMReadTagError = 22;
constexpr int32_t kPCMSeekTagError = 20;

// The tag a script-fed clip's sound carries: the CRC-32 of the tag text, computed once.
uint32_t ScriptPCMUserDataTag();
// Fills `bytes` bytes of `out` (32-bit float samples) through the clip's managed
// InvokePCMReaderCallback_Internal. The bytes stay as they were when the callback raised; they are
// silence when the thread could not attach.
int32_t ScriptPCMReadCallback(const ScriptPCMSound& sound, void* out, uint32_t bytes);
// Hands the new position (samples) to the clip's managed InvokePCMSetPositionCallback_Internal.
int32_t ScriptPCMSetPositionCallback(const ScriptPCMSound& sound, int32_t position);
