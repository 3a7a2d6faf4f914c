#pragma once
// The sound manager, sound handles and channel instances: the layer between clips and sources on
// one side and the audio kit's sounds and channels on the other.
//
//   SoundHandle handle = GetSoundManager()->GetHandle(resource, -1, mode, flags, clip, false);
//   SoundChannel channel = handle.CreateChannel(true); // buffered until the sound has loaded
//   channel->setPriority(10);                           // stored, sent when the kit channel exists
//
// A `SoundHandle` is a counted reference to one kit sound (`SoundHandle::Instance`); a
// `SoundChannel` is a weak reference to one channel (`SoundChannelInstance`), which records every
// parameter set on it until the kit gives it a channel and then sends them in a fixed order.
// The sound manager is made by the audio manager when its kit starts and destroyed before the kit
// stops, so it exists exactly while the kit runs.
//
// Thread rules: main thread only (each operation checks and stops the process otherwise), except
// CreateFMODSound and the Instance constructor, which a clip may call while it is being loaded.
// Reference counts of handles and channels are atomic.
#include <atomic>
#include <cstdint>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Files/StreamedResource.h"

class AudioClip;
class AudioSource;
class SoundChannelInstance;
class SoundManager;

// Texts of the layer's log lines.
constexpr const char* kSoundCreateFailedFormat =
    "Error: Cannot create FMOD::Sound instance for resource %s, (%s)";
// A sound refused for memory while the kit system has a budget: the sound, the budget over all
// decoded sounds, what they hold now, and the bound of one sound, in MB.
constexpr const char* kSoundOverBudgetFormat =
    "Error: The sound %s is not loaded: its decoded samples do not fit the audio memory budget "
    "(%.1f MB for all decoded sounds together, %.1f MB held now, at most %.1f MB for one sound)";
constexpr const char* kSoundPlayDisposedMessage = "Error: Trying to play disposed sound!\n";
constexpr const char* kSoundOutOfChannelsMessage = "Ran out of virtual channels. Sound will not be played.";
constexpr const char* kSoundStreamOverloadFormat =
    "Streaming system overload -- deferring playback. FMOD Error: %s";
constexpr const char* kSoundPlayFailedFormat = "Sound could not be played. FMOD Error: %s";
constexpr const char* kMainThreadOnlyFormat = "Function %s may only be called from main thread!";

// Logs the main-thread error with `function` and stops the process off the main thread.
void RequireMainThread(const char* function);

// Kit user data attached to kit sounds and channels, so that kit callbacks find their owner. A
// record is accepted only when its tag equals the tag of the expected owner type.
struct SoundUserData
{
    uint32_t tag = 0;
    void* owner = nullptr;
    const char* typeText = nullptr;
};
uint32_t SoundChannelInstanceUserDataTag();
uint32_t SoundHandleInstanceUserDataTag();

// The shared record of a weak reference: the count of references (the target's own included) and
// the target, cleared when the target dies. Invariant: the record is freed exactly when the count
// drops to zero, and the count only changes by atomic add.
struct SoundWeakRecord
{
    std::atomic<int32_t> count{1};
    void* target = nullptr;
    void Retain() { count.fetch_add(1, std::memory_order_relaxed); }
    void Release();
};

enum SoundLoadState : int32_t
{
    kSoundLoadNone = 0,
    kSoundLoadContainerOpening = 1,
    kSoundLoadSubsoundOpening = 2,
    kSoundLoadLoaded = 3,
    kSoundLoadFailed = 4,
};

// Sound-manager flags of a handle.
constexpr uint32_t kSoundFlagShareable = 0x1;       // shared by handles asking for the same resource
constexpr uint32_t kSoundFlagSoundPerChannel = 0x2; // a second channel gets a kit sound of its own

class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance);
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    // The instance, or null when none or it has died.
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* GetInstance() const;
    bool IsValid() const { return GetInstance() != nullptr; }
    void Release();
    bool operator==(const SoundChannel& other) const { return m_Record == other.m_Record; }

private:
    SoundWeakRecord* m_Record = nullptr;
};

class SoundHandle
{
public:
    class Instance;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    Instance* operator->() const;
    Instance* GetInstance() const;
    bool IsValid() const { return GetInstance() != nullptr; }
    // Drops this reference; the sound is disposed when no handle is left and it has loaded.
    void Release();

    int32_t GetLoadState() const;
    // 0 unless loaded.
    float GetLengthMS() const;
    float GetFrequency() const;
    // A channel of the sound (buffered while it loads); empty for a failed or disposed sound.
    SoundChannel CreateChannel(bool paused);
    bool operator==(const SoundHandle& other) const { return m_Record == other.m_Record; }

private:
    SoundWeakRecord* m_Record = nullptr;
};

class SoundHandle::Instance
{
public:
    Instance();
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    void UpdateLoadState();
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    // Stops every channel, forgets its handles' target and moves to the disposed list.
    void Dispose();
    void ReleaseIfNotReferenced();
    // The ring of instances made for further channels of a one-sound-per-channel sound.
    void JoinRing(Instance* other);
    void LeaveRing();

    SoundUserData m_UserData;
    int32_t m_SubsoundIndex = -1;
    std::vector<SoundChannelInstance*> m_Channels;
    std::vector<SoundChannelInstance*> m_Pending;
    audiokit::Sound* m_FSB = nullptr;
    audiokit::Sound* m_Sound = nullptr;
    int32_t m_LoadState = kSoundLoadNone;
    uint32_t m_Mode = 0;
    AudioClip* m_Clip = nullptr;
    // The clip's instance id: what the kit's PCM callbacks (any thread) read to find the clip.
    int32_t m_ClipInstanceID = 0;
    uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    Instance* m_RingPrevious = this;
    Instance* m_RingNext = this;
    bool m_Disposed = false;
    SoundWeakRecord* m_Record = nullptr;
};

class SoundChannelInstance
{
public:
    SoundChannelInstance(const SoundHandle& handle, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    // Mask bits of the parameter buffer.
    enum : uint32_t
    {
        kBitPosition = 1u << 0,
        kBitVelocity = 1u << 1,
        kBitConeOrientation = 1u << 2,
        kBitConeSettings = 1u << 3,
        kBitConeOutside = (1u << 4) | (1u << 5),
        kBitDopplerLevel = 1u << 6,
        kBitMinMax = 1u << 7,
        kBitMax = 1u << 8,
        kBitPanLevel = 1u << 9,
        kBitSpread = 1u << 10,
        kBitCallback = 1u << 11,
        kBitGroup = 1u << 12,
        kBitDelayHighBase = 13,
        kBitDelayLowBase = 17,
        kBitPan = 1u << 21,
        kBitPositionPCM = 1u << 22,
        kBitPositionMS = 1u << 23,
        kBitPriority = 1u << 24,
        kBitReverb = 1u << 25,
        kBitMute = 1u << 26,
        kBitLoop = 1u << 27,
        kBitPending = 1u << 28,
    };

    // Setters: stored; sent at once with a kit channel (its result), else buffered (0).
    int32_t set3DAttributes(const audiokit::Vector* position, const audiokit::Vector* velocity);
    int32_t set3DConeOrientation(const audiokit::Vector* orientation);
    int32_t set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    int32_t set3DDopplerLevel(float level);
    int32_t set3DMinMaxDistance(float minDistance, float maxDistance);
    int32_t set3DPanLevel(float level);
    int32_t set3DSpread(float degrees);
    int32_t setChannelGroup(audiokit::ChannelGroup* group);
    int32_t setDelay(audiokit::DelayType type, uint32_t high, uint32_t low);
    int32_t setMute(bool mute);
    int32_t setPan(float pan);
    int32_t setPriority(int32_t priority);
    int32_t setReverbProperties(int32_t room);
    int32_t SetPositionPCM(uint32_t position);
    int32_t SetLoop(bool loop);
    int32_t setCallback(audiokit::ChannelCallback callback);

    bool isPlaying();
    bool isVirtual();
    uint32_t GetPositionPCM();
    uint32_t GetPositionMS();
    // Always the buffered words.
    int32_t getDelay(audiokit::DelayType type, uint32_t* high, uint32_t* low) const;
    int32_t get3DConeOrientation(audiokit::Vector* orientation) const;
    // The buffered reverb room (millibels), the kit's when a kit channel exists.
    int32_t getReverbProperties(int32_t* room);
    float GetBufferedPanLevel() const { return m_PanLevel; }
    uint32_t GetMask() const { return m_Mask; }

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    // Stops the channel; the kit's end callback (or the sound's load) destroys the instance.
    void Stop();
    // Retries a position the kit answered "not ready" for.
    void Update();
    void SetFMODChannel(audiokit::Channel* channel);
    void ApplyBufferedParameters();
    audiokit::Channel* GetFMODChannel() const { return m_FMODChannel; }
    const SoundHandle& GetHandle() const { return m_Handle; }
    SoundWeakRecord* GetRecord() const { return m_Record; }
    bool IsStopped() const { return m_Stopped; }
    // True while the instance waits in its sound's pending list.
    bool IsPending() const;

    // Tests: called with the text of each kit call the parameter buffer sends to a new channel,
    // in order (null: none).
    static inline void (*s_ApplyTraceForTesting)(const char* call) = nullptr;

    static audiokit::Result KitChannelCallback(audiokit::Channel* channel, int32_t type, void* data1,
                                               void* data2);

    float m_Volume = 1.0f;
    float m_OneShotVolumeScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_DopplerPitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    bool m_Paused = false;
    AudioSource* m_Source = nullptr;
    uint32_t m_InstanceFlags = 0; // bit 0: one-shot
    // The distance gain the owning source computed at its last 3D update, answered to the kit's
    // rolloff callback on the mixing side (one atomic float: written by the main thread only).
    std::atomic<float> m_RolloffGain{1.0f};

private:
    friend class SoundHandle::Instance;
    friend class SoundManager;
    void ApplyParameterBuffer();
    int32_t Report(int32_t result, int line, const char* call) const;

    uint32_t m_Mask = 0;
    bool m_MuteValue = false;
    audiokit::ChannelCallback m_Callback = nullptr;
    bool m_LoopValue = false;
    uint32_t m_PositionPCM = 0;
    uint32_t m_PositionMS = 0;
    audiokit::ChannelGroup* m_Group = nullptr;
    int32_t m_Priority = 128;
    int32_t m_ReverbRoom = 0;
    uint32_t m_DelayHigh[4] = {};
    uint32_t m_DelayLow[4] = {};
    float m_PanValue = 0.0f;
    audiokit::Vector m_Position3D, m_Velocity3D, m_ConeOrientation{0.0f, 0.0f, 1.0f};
    float m_ConeInside = 360.0f, m_ConeOutside = 360.0f, m_ConeOutsideVolume = 1.0f;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f, m_MaxDistance = 500.0f;
    float m_PanLevel = 1.0f;
    float m_Spread = 0.0f;

    SoundUserData m_UserData;
    audiokit::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Handle;
    bool m_Stopped = false;
    SoundWeakRecord* m_Record = nullptr;
};

class SoundManager
{
public:
    explicit SoundManager(audiokit::System* system);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Creates a kit sound (any thread): 0 with `*out` set, else the kit result with `*out` null.
    // Without `info` the length and offset make the kit's creation info; the new sound's user
    // data is always the instance's.
    int32_t CreateFMODSound(SoundHandle::Instance** out, const char* nameOrData, uint32_t mode,
                            AudioClip* clip, uint32_t length, uint32_t fileOffset,
                            const audiokit::CreateSoundInfo* info = nullptr);
    // The file a resource's source names: a name relative to the data folder (as the data files
    // store their resource files) is read from there when the file is there; any other name as it is.
    static EngineString ResolveResourceSource(const EngineString& source);
    SoundHandle GetHandle(const StreamedResource& resource, int32_t subsoundIndex, uint32_t mode,
                          uint32_t flags, AudioClip* clip, bool forceNew);
    int32_t CreateSoundInternal(const char* nameOrData, uint32_t mode, const audiokit::CreateSoundInfo* info,
                                SoundHandle& out, uint32_t flags, AudioClip* clip);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                   uint32_t flags, int32_t subsoundIndex, int32_t loadState);
    // A handle for an instance whose kit sound was made elsewhere: a loaded instance of the same
    // kit sound when there is one (the given instance is then freed), else the instance itself.
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, AudioClip* clip);
    // The per-frame step: channel retries, loading sounds, disposed sounds.
    void Update();
    void FlushDisposedSounds();
    void DisposeSound(SoundHandle::Instance* instance);
    // Disposes every sound made from the clip's resource, waits until they are released, and
    // takes the clip off the modified-clip list.
    void UnloadClip(AudioClip* clip);
    // Clips whose audio data a script loaded or unloaded at run time (by instance id).
    void RegisterModifiedClip(AudioClip* clip);
    void UnregisterModifiedClip(AudioClip* clip);
    bool IsModifiedClip(const AudioClip* clip) const;
    // Play mode ends (EngineCallbacks::exitPlayMode while the manager exists): every modified clip
    // is reloaded when it preloads its data, else its data is unloaded.
    void OnExitPlayMode();

    audiokit::System* GetSystem() const { return m_System; }
    size_t GetLoadingCount() const { return m_Loading.size(); }
    size_t GetLoadedCount() const { return m_Loaded.size(); }
    size_t GetDisposedCount() const { return m_Disposed.size(); }
    size_t GetChannelCount() const { return m_Channels.size(); }

private:
    friend class SoundHandle::Instance;
    friend class SoundChannelInstance;
    void Unlink(SoundHandle::Instance* instance);
    void StartPending(SoundHandle::Instance& instance);
    int32_t Report(int32_t result, int line, const char* call) const;
    // The error logged for a sound the kit did not make; the budget's text for a memory refusal.
    EngineString SoundCreateFailedText(const char* shown, int32_t result) const;

    audiokit::System* m_System;
    std::vector<SoundChannelInstance*> m_Channels;
    std::vector<SoundHandle::Instance*> m_Loading;
    std::vector<SoundHandle::Instance*> m_Loaded;
    std::vector<SoundHandle::Instance*> m_Disposed;
    std::vector<int32_t> m_ModifiedClips;
};

// The source's side of its channels (AudioSource.cpp): a channel it owned stopped or died, and a
// channel's kit state changed (its effects' activity follows).
void AudioSourceChannelStopped(AudioSource* source, const SoundChannel& channel);
void AudioSourceEffectsChanged(AudioSource* source);

// The audio manager's sound manager; null while audio is off.
SoundManager* GetSoundManager();
