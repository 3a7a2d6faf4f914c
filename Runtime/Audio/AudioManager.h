#pragma once
// The audio manager (global manager slot 3, persistent type id 11): owner of the audio kit's
// system for the whole process. It configures the output from the project's audio settings,
// builds the master channel groups every sound ends in ("FX_IgnoreVol" ← "FX_UseVol" and
// "NoFX_IgnoreVol" ← "NoFX_UseVol" under the kit's master group), applies the master volume and
// the listener and player pauses (counting the DSP-clock ticks spent paused), drives the kit once
// per frame, and restarts it when the configuration or the output device changes, announcing the
// change through EngineCallbacks::audioConfigurationChanged and the scripts' handler.
//
// Serialized settings, loaded with the other project-wide managers: "m_Volume", "Rolloff Scale",
// "Doppler Factor" (float32), "Default Speaker Mode", "m_SampleRate", "m_DSPBufferSize",
// "m_VirtualVoiceCount", "m_RealVoiceCount" (int32), "m_SpatializerPlugin" (string, aligned),
// "m_DisableAudio", "m_VirtualizeEffects" (bool, aligned).
//
// Thread rules: main thread, except the master DSP unit's read (the kit's mixing side), which only
// advances the DSP-clock record's atomic clock (AudioDSPClock.h).
#include <cstdint>
#include <mutex>
#include <vector>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/AudioInterface.h"

namespace audiokit
{
class System;
class ChannelGroup;
class DSP;
} // namespace audiokit
class SoundManager;
class ScriptAudioBuffers;
class AudioSource;
class AudioListener;
class AudioMixer;
class AudioReverbZone;
struct AudioPluginRegistryEntry;

// Texts of the manager's log lines.
constexpr const char* kAudioRecursionMessage = "It appears that OnAudioConfigurationChanged is being called "
                                               "recursively and therefore the calls have been "
                                               "aborted after two recursions. Use the deviceWasChanged "
                                               "argument to only call AudioSettings.SetConfiguration "
                                               "in response to device changes.";
constexpr const char* kAudioSpeakerModeFallbackMessage =
    "FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.";
constexpr const char* kAudioOutputFallbackMessage =
    "FMOD failed to initialize the output device, attempting to initialize the null output.";
constexpr const char* kAudioDeviceChangeFailedFormat =
    "Default audio device was changed, but the audio system failed to initialize it (%s). Attempting to "
    "reset "
    "sound system.";

class AudioManager : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::AudioManager;

    AudioManager(MemLabelId label, ObjectCreationMode mode);

    // The settings' defaults; the spatializer name and both device identifiers cleared.
    void Reset() override;
    // Clamps: volume 0 .. 1, rolloff scale and Doppler factor 0 .. 10, speaker mode 1 .. 7, sample
    // rate 0 .. 96000, DSP buffer 0 .. 8192, virtual voices 1 .. 4095, real voices 1 .. 255.
    void CheckConsistency() override;
    // Starts the kit (unless audio is disabled); with a running kit, restarts it when the speaker
    // mode, rate, buffer or voice counts changed, then re-applies the volume and 3D settings.
    void AwakeFromLoad(int32_t mode) override;
    // Stops and releases the kit.
    void CleanupBeforeDestroy() override;

    // The kit and its master groups; null while audio is off.
    audiokit::System* GetKitSystem() const { return m_KitSystem; }
    audiokit::ChannelGroup* GetChannelGroup_Master() const { return m_ChannelGroup_Master; }
    audiokit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    audiokit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    audiokit::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const
    {
        return m_ChannelGroup_NoFX_IgnoreVolume;
    }
    audiokit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    // Null while audio is off. Main thread.
    SoundManager* GetSoundManager() const { return m_SoundManager; }
    // The script audio-buffer cache, made on first request (any thread); it lives as long as the
    // manager.
    ScriptAudioBuffers& GetScriptAudioBuffers();
    // "m_DisableAudio": asked for by the settings, or set because the kit failed to start.
    bool IsAudioDisabled() const { return m_DisableAudio; }

    void SetListenerPause(bool pause);
    void SetPlayerPause(bool pause);
    bool GetListenerPause() const { return m_ListenerPause; }
    bool GetPlayerPause() const { return m_PlayerPause; }
    // Player pause, or listener pause unless the source ignores it.
    bool IsSourcePaused(bool ignoreListenerPause) const
    {
        return m_PlayerPause || (m_ListenerPause && !ignoreListenerPause);
    }

    // The kit's DSP clock (0 without a system), and the ticks spent paused.
    uint64_t GetDSPClock() const;
    uint64_t GetAccumulatedPauseTicks() const { return m_AccumulatedPauseTicks; }
    // The DSP-clock sample of a scheduled start `time` seconds away: t < 0 counts from `clock`,
    // t > 0 from the accumulated pause ticks; 0 for t = 0 (no delay).
    static uint64_t ScheduledStartClock(double time, uint64_t clock, uint64_t accumulatedPauseTicks,
                                        int32_t rate);
    // The output rate of the kit's software format (0 without a system).
    int32_t GetOutputSampleRate() const;

    int32_t GetOutputDriverCount() const;
    // Selects the driver with that identifier (null or zero: the default driver); true on success.
    bool SelectOutputDevice(const AudioOutputDeviceID* device);
    void SetPreferredOutputDevice(const AudioOutputDeviceID* device);
    const AudioOutputDeviceID& GetSelectedOutputDevice() const { return m_SelectedOutputDevice; }
    bool HasSpatializerPlugin() const { return !m_SpatializerPlugin.empty(); }
    // The registry of adapted native effects (AudioPlugins.h); main thread.
    std::vector<AudioPluginRegistryEntry>& GetPluginRegistry() { return m_PluginRegistry; }
    // The spatializer effect the settings name ("m_SpatializerPlugin"), or null.
    AudioPluginRegistryEntry* FindSpatializerPlugin();

    // The mixers the manager updates every frame (none is made in this program: no mixer class is
    // registered). A mixer adds itself when it wakes and leaves when it goes.
    void AddMixer(AudioMixer* mixer);
    void RemoveMixer(AudioMixer* mixer);
    const std::vector<AudioMixer*>& GetMixers() const { return m_Mixers; }
    // The reverb-zone list: adding links the zone and sets it up in the kit (AudioReverbZone::Init);
    // removing unlinks it and releases its kit reverb. The frame step updates every zone after the
    // sources.
    void AddReverbZone(AudioReverbZone* zone);
    void RemoveReverbZone(AudioReverbZone* zone);
    const std::vector<AudioReverbZone*>& GetReverbZones() const { return m_ReverbZones; }

    // The per-frame step (player-loop phase of IAudio::Update) and the fixed step.
    void Update();
    void FixedUpdate();

    void StartAudioSystem();
    void StopAudioSystem();
    void RestartAudioSystem();
    void RerouteReverbUnits();

    // Sources. Every live source is known (its kit objects are released before the kit stops);
    // the playing list holds sources with started channels, the schedule list sources whose main
    // channel waits for the next Update to start (with the time given to Play).
    void RegisterSource(AudioSource* source);
    void UnregisterSource(AudioSource* source);
    void AddAudioSource(AudioSource* source);
    // Unlinks the source from the playing and the schedule list.
    void RemoveAudioSource(AudioSource* source);
    void ScheduleSource(AudioSource* source, double time);
    void UnscheduleSource(AudioSource* source);
    bool IsScheduled(const AudioSource* source) const;
    bool IsPlayingSource(const AudioSource* source) const;
    bool IsRegisteredSource(const AudioSource* source) const;
    const std::vector<AudioSource*>& GetPlayingSources() const { return m_PlayingSources; }
    // Starts the scheduled sources: DSP-clock start delays for non-zero times, the playing list,
    // their 3D state and their pause state.
    void ProcessScheduledSources();

    // The enabled listeners in the order they were enabled; the first is the one sources hear from.
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    AudioListener* GetFirstAudioListener() const
    {
        return m_Listeners.empty() ? nullptr : m_Listeners.front();
    }
    size_t GetListenerCount() const { return m_Listeners.size(); }

    // The current listener's place (set by the first listener; none by default).
    void SetListener(const Vector3f& position, const Vector3f& velocity);
    void ClearListener();
    bool HasListener() const { return m_HasListener; }
    const Vector3f& GetListenerPosition() const { return m_ListenerPosition; }
    const Vector3f& GetListenerVelocity() const { return m_ListenerVelocity; }

    // The last kit failure: its code and text.
    int32_t GetLastErrorCode() const { return m_LastErrorCode; }
    const EngineString& GetLastErrorText() const { return m_LastErrorText; }
    void SetLastKitError(int32_t result);

    // The kit output new systems use: the device (or no sound) by default; the player's
    // "-audio-out FILE.wav" selects the WAV writer and tests the non-real-time outputs.
    static void SetKitOutput(int32_t outputType, const char* file);
    // The most bytes of decoded samples all sounds of the kit system hold together, set on every
    // new system: a sound that would pass it is not made, with an error naming the budget. Each
    // sound is bounded on its own as well (audiokit::kMaxDecodedSamples).
    static constexpr uint64_t kDefaultDecodedSoundBudget = uint64_t(256) << 20;
    static void SetDecodedSoundBudget(uint64_t bytes);
    static uint64_t GetDecodedSoundBudget();

    // Settings (serialized).
    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_DopplerFactor = 1.0f;
    int32_t m_DefaultSpeakerMode = 2;
    int32_t m_SampleRate = 0;
    int32_t m_DSPBufferSize = 0;
    int32_t m_VirtualVoiceCount = 512;
    int32_t m_RealVoiceCount = 32;
    EngineString m_SpatializerPlugin;
    bool m_DisableAudio = false;
    bool m_VirtualizeEffects = true;

protected:
    ~AudioManager() override;

private:
    // The active configuration: settings 4 to 8 and "m_VirtualizeEffects" as the kit was started.
    struct Configuration
    {
        int32_t speakerMode = 2;
        int32_t sampleRate = 0;
        int32_t dspBufferSize = 0;
        int32_t virtualVoiceCount = 512;
        int32_t realVoiceCount = 32;
        bool virtualizeEffects = false;
    };

    bool CheckKitResult(int32_t result, const char* message);
    void ReportKitResult(int32_t result, int line, const char* call);
    bool ConfigureOutput();
    void UpdatePauseState();
    void DeliverConfigurationChanged();
    void CopyActiveConfiguration();
    bool ConfigurationMatchesSettings() const;
    static int32_t SystemEventHandler(audiokit::System* system, int32_t type, void* data1, void* data2);

    audiokit::System* m_KitSystem = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_Master = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_FX_UseVolume = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    audiokit::ChannelGroup* m_ChannelGroup_NoFX_UseVolume = nullptr;
    audiokit::DSP* m_MasterDSP = nullptr;
    SoundManager* m_SoundManager = nullptr;
    std::mutex m_ScriptAudioBuffersMutex;
    ScriptAudioBuffers* m_ScriptAudioBuffers = nullptr;

    float m_AppliedVolume = 1.0f;
    bool m_ListenerPause = false;
    bool m_PlayerPause = false;
    uint32_t m_DriverCaps = 0;
    int32_t m_DriverSpeakerMode = 2;
    Configuration m_Active;
    EngineString m_LastErrorText;
    int32_t m_LastErrorCode = 0;
    uint64_t m_AccumulatedPauseTicks = 0;
    uint64_t m_PauseStart = 0; // 0 = not paused
    int32_t m_DefaultDSPBufferLength = 0;
    bool m_ConfigurationChangePending = false;
    bool m_DeviceWasChanged = false;
    bool m_ResetRequested = false;
    int32_t m_ConfigurationRecursionDepth = 0;
    std::vector<AudioListener*> m_Listeners;
    std::vector<AudioMixer*> m_Mixers;
    std::vector<AudioReverbZone*> m_ReverbZones;
    std::vector<AudioPluginRegistryEntry> m_PluginRegistry;
    std::vector<AudioSource*> m_AllSources;
    std::vector<AudioSource*> m_PlayingSources;
    std::vector<AudioSource*> m_ScheduledSources;
    bool m_HasListener = false;
    Vector3f m_ListenerPosition{0.0f, 0.0f, 0.0f};
    Vector3f m_ListenerVelocity{0.0f, 0.0f, 0.0f};
    AudioOutputDeviceID m_PreferredOutputDevice;
    AudioOutputDeviceID m_SelectedOutputDevice;
};

// Manager slot 3; null before the global managers exist.
AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();

void RegisterClass_AudioManager();
