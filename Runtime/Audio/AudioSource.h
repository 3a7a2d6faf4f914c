#pragma once
// The audio source (persistent type id 82, class "AudioSource"): the scene component that makes
// sound. It plays its clip on one main channel (`Play`) and any number of one-shot channels
// (`PlayOneShot`), all assigned to its dry group "ASrcDryGroup", whose parent is its wet group
// "ASrcWetGroup" (or the output group directly when effects are bypassed); the wet group feeds one
// of the audio manager's master groups. Every update places its channels in 3D from the current
// listener through its four curves, and the kit asks it for the distance attenuation through the
// rolloff callback.
//
// Serialized (version 4): Behaviour's fields, "OutputAudioMixerGroup", "m_audioClip",
// "m_PlayOnAwake", "m_Volume", "m_Pitch", "Loop", "Mute", "Spatialize", "SpatializePostEffects",
// "Priority", "DopplerLevel", "MinDistance", "MaxDistance", "Pan2D", "rolloffMode",
// "BypassEffects", "BypassListenerEffects", "BypassReverbZones", the four curves.
//
// Thread rules: main thread, except RolloffCallback (the kit's mixing side), which reads only the
// gain the main thread stored in the channel instance.
#include <cstdint>
#include <vector>
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/PPtrTransfer.h"

class AudioClip;

constexpr const char* kAudioSourceDisabledMessage = "Can not play a disabled audio source";
constexpr const char* kAudioSourcePitchInfiniteMessage =
    "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!";
constexpr const char* kAudioSourcePitchNaNMessage =
    "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!";
constexpr const char* kAudioSourcePitchNegativeMessage =
    "Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for "
    "AudioClips which are stored in an uncompressed format or will be decompressed at load time.";
constexpr const char* kAudioSourceSpatializerMissingMessage =
    "Audio source failed to initialize audio spatializer. An audio spatializer is specified in the audio "
    "project "
    "settings, but the associated plugin was not found or initialized properly. Please make sure that the "
    "selected spatializer is compatible with the target.";
constexpr const char* kAudioSourceSpatializerFailedMessage =
    "Audio source failed to initialize audio spatializer. Please check that the project audio settings and "
    "make "
    "sure that the selected spatializer is compatible with the target.";
constexpr const char* kAudioSourceOnlyCustomFiltersFormat =
    "Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).";
constexpr const char* kAudioSourceFilterHeldByListenerMessage =
    "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass "
    "are "
    "instantiated separately, the custom script DSP filter components may only be used by either the "
    "AudioSource or AudioListener at a time. In this case it was attached to the AudioListener first, so it "
    "remains connected to this.";
constexpr const char* kAudioSourceDeprecatedDelayMessage =
    "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!";

enum AudioRolloffMode : int32_t
{
    kRolloffLogarithmic = 0,
    kRolloffLinear = 1,
    kRolloffCustom = 2,
};

// The reverb send (millibels) of a reverb-zone mix: above 1 (at most 1.1) positive, in 0 .. 1
// by log10 × 2000, otherwise -10000.
int32_t ReverbMixToRoom(float mix);

// The stored reference to the mixer group the wet group feeds ("PPtr<AudioMixerGroup>"). No mixer
// class is built here: the reference keeps what was read (remapped like any persistent pointer)
// and is written back unchanged; the wet group feeds the manager's master groups.
struct AudioMixerGroupReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<AudioMixerGroup>"; }
    static constexpr bool MightContainPPtr() { return true; }
    static constexpr size_t MinimumStreamSize() { return sizeof(int32_t) + sizeof(int64_t); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(instanceID, transfer);
    }
};

class AudioSource : public AudioBehaviour
{
    SK_DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::AudioSource;

    AudioSource(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(int32_t mode) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Leaves the audio manager's lists and its channels (main thread, before the destructor).
    void CleanupBeforeDestroy() override;

    // The time's sign: 0 at once, < 0 that many seconds after the DSP clock, > 0 an absolute time
    // on the audio timeline.
    void Play(double time = 0.0);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop(bool stopOneShots);
    void Pause();
    void UnPause();
    bool IsPlaying();
    bool IsPaused() const { return m_Paused; }
    void UpdatePauseState();
    void UpdateChannels3D();
    void UpdateEffectsActive(bool force);
    // Parents the groups to the output: the mixer group "OutputAudioMixerGroup" names when it gives
    // a kit group, else one of the manager's master groups.
    void AssignOutputGroup();
    void ReleaseKitObjects();
    // The filter DSPs of the game object in component order: built-in filters (made when missing)
    // and script filters (`create`: made when missing). True when there is one.
    bool GetFilterDSPs(std::vector<audiokit::DSP*>& dsps, bool create);
    // Puts the filter DSPs (not the playing one) at the head of the wet group's chain.
    void ApplyFilters();
    // The script filter DSP played in place of a clip (null when none).
    audiokit::DSP* GetPlayingDSP() const { return m_PlayingDSP; }
    static void InitializeClass();
    void OnChannelStopped(const SoundChannel& channel);

    // The clip the source plays ("m_audioClip", loaded when needed; null once destroyed).
    AudioClip* GetAudioClip() const;
    int32_t GetAudioClipInstanceID() const { return m_AudioClip.GetInstanceID(); }
    const AudioMixerGroupReference& GetOutputAudioMixerGroup() const { return m_OutputAudioMixerGroup; }
    void SetOutputAudioMixerGroupInstanceID(int32_t instanceID)
    {
        m_OutputAudioMixerGroup.instanceID = instanceID;
    }
    void SetAudioClip(AudioClip* clip);

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    void SetMute(bool mute);
    void SetPriority(int32_t priority);
    void SetDopplerLevel(float level);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void SetSpatialBlend(float blend);
    void SetBypassEffects(bool bypass);
    // Stores; makes or releases the spatializer unit when that changes whether one exists.
    void SetSpatialize(bool spatialize);
    // The spatializer unit of the settings' spatializer plug-in and the main thread's copy of its
    // data block (null when none; the plug-in reads its own block, GetSpatializerDataForWriting).
    audiokit::DSP* GetSpatializerDSP() const { return m_SpatializerDSP; }
    struct NativeAudioSpatializerData* GetSpatializerData() const { return m_SpatializerData; }
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    void SetRolloffMode(int32_t mode) { m_RolloffMode = mode; }

    float GetSecPosition();
    void SetSecPosition(float seconds);
    uint32_t GetSamplePosition();
    void SetSamplePosition(uint32_t samples);

    // The distance gain by rolloff mode (0 .. 1) and its value at the current listener distance.
    float GetRolloffAttenuation(float distance) const;
    float GetSpatializerAttenuation() const;
    // The kit's rolloff callback: the gain stored for the channel's instance, or 1.
    static float RolloffCallback(audiokit::Channel* channel, float distance);

    // Version-1 data: the rolloff curve rebuilt from the old volume range and rolloff factor.
    void ConvertLegacyRolloff(float rolloffFactor, float minVolume, float maxVolume);

    const SoundChannel& GetMainChannel() const { return m_Channel; }
    size_t GetOneShotCount() const { return m_OneShots.size(); }
    const std::vector<SoundChannel>& GetOneShots() const { return m_OneShots; }
    audiokit::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    audiokit::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    bool HasScheduledStart() const { return m_StartDelayScheduled; }
    void MarkScheduledStart() { m_StartDelayScheduled = true; }
    double GetScheduledTime() const { return m_ScheduledTime; }
    void SetScheduledTime(double time) { m_ScheduledTime = time; }

    // Serialized fields.
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    bool m_SpatializePostEffects = false;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan2D = 0.0f;
    int32_t m_RolloffMode = kRolloffLogarithmic;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;
    bool m_IgnoreListenerVolume = false;
    bool m_IgnoreListenerPause = false;
    bool m_LoadedFromOlderData = false;

protected:
    ~AudioSource() override;

private:
    void SetupGroups();
    void ApplyParameters();
    void UpdateChannel3D(SoundChannelInstance& channel);
    float EvaluateCurve(AnimationCurve& curve, float distance);
    Vector3f GetWorldPosition() const;
    void ApplyLowPassByDistance(float distance);
    // The spatializer's source matrix (the transform without scale) and listener matrix (the
    // first listener's, or the source's without one).
    void ApplySpatializerMatrices();
    bool PlayScriptFilter(double time);
    void OnDidAddComponent(struct MessageData& data);
    template <class Body> void ForEachChannel(Body body);

    PPtr<AudioClip> m_AudioClip;
    AudioMixerGroupReference m_OutputAudioMixerGroup;
    SoundChannel m_Channel;
    std::vector<SoundChannel> m_OneShots;
    audiokit::ChannelGroup* m_DryGroup = nullptr;
    audiokit::ChannelGroup* m_WetGroup = nullptr;
    audiokit::DSP* m_PlayingDSP = nullptr;
    audiokit::DSP* m_SpatializerDSP = nullptr;
    struct NativeAudioSpatializerData* m_SpatializerData = nullptr; // owned by the unit
    double m_ScheduledTime = 0.0;
    bool m_StartDelayScheduled = false;
    bool m_EndDelayScheduled = false;
    bool m_Paused = true;
    uint64_t m_PausedAtClock = 0;
    uint32_t m_PendingSamplePosition = 0;
    Vector3f m_LastPosition;
    bool m_HasLastPosition = false;
    int32_t m_UpdateMode = 0;
};

void RegisterClass_AudioSource();
