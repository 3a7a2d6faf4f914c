#pragma once
// The mixer runtime: a mixer constant (AudioMixerConstant.h) made live as kit channel groups and
// DSPs. Group 0 (the mixer's master) hangs under a muted "MuteGroup" until ConnectMixerOutput
// moves it to its output; muted groups answer the "MuteGroup" as their channel group. Every frame
// UpdateMixerRuntime blends the parameters towards the target snapshot and pushes what changed
// into the kit: group levels and pitch, effect wet levels and bypass, effect parameters, and the
// auto-suspend of a silent mixer.
//
// The engine's own units ("Duck Volume", "Send", "Receive", "EmbeddedFader", "VUFader") are made
// through the plug-in adapter (AudioPlugins.h) from engine-made definitions.
//
// Invariant: creation, update and release run on the main thread; the engine's units run on the
// mixer thread and read their fader records, whose fields the main thread writes (gain targets,
// flags, the suspended marker) are atomics, and whose meter state only the mixer thread writes.
#include <atomic>
#include <cstdint>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"

class AudioPluginAdapter;
struct AudioMixerInternalEffect;

// The console line of a kit failure inside the runtime.
constexpr const char* kAudioMixerKitErrorFormat = "FMOD error in %s line %d: code=%s (%d)\n";
constexpr const char* kAudioMixerRuntimePath = "Runtime/Audio/mixer/audiomixerruntime";

// Fader and meter record of "EmbeddedFader" and "VUFader" (256 bytes in the 32-bit layout).
struct AudioMixerFader
{
    static constexpr uint32_t kFlagGain = 1u << 0;
    static constexpr uint32_t kFlagMeter = 1u << 1;
    static constexpr uint32_t kFlagAutoSuspend = 1u << 2;
    static constexpr int32_t kMeteredChannels = 8;

    std::atomic<float> targetGain{1.0f};
    float currentGain = 1.0f;
    float rmsCoefficient = 0.0f;
    float peakDecay = 0.0f;
    float holdRelease = 0.0f;
    uint32_t holdLength = 0;
    std::atomic<uint32_t> flags{0};
    std::atomic<uint32_t> suspended{0}; // the marker a resume writes (the output's rate), 0 = none
    struct Meter
    {
        float meanSquare = 0.0f;
        float heldValue = 0.0f;
        uint32_t holdCounter = 0;
    } meters[kMeteredChannels];
    float peak[kMeteredChannels] = {};
    std::atomic<float> rms{0.0f};
    std::atomic<float> overallPeak{0.0f};
    uint8_t reserved[256 - 168];

    // Coefficients for sample rate `rate`: RMS 1 - 0.01^(1 / (0.3 r)), peak decay 0.1^(1 / (1.7 r)),
    // hold release 10^(-0.5 / r) per sample, hold 2 r samples.
    void Initialize(int32_t rate);
    // One block of interleaved samples: the gain ramp (gain flag) and the meters (meter flag).
    void Process(const float* in, float* out, uint32_t frames, int32_t channels);
};
static_assert(sizeof(AudioMixerFader) == 256, "the fader record keeps its designed size");

struct AudioMixerGroupRuntime
{
    audiokit::ChannelGroup* group = nullptr;
    audiokit::DSP* vuFader = nullptr;
    AudioMixerFader embeddedFader;
    AudioMixerFader meter;
    uint8_t muted = 0;
};

// Per effect (32 bytes in the 32-bit layout: its four pointers widen it here).
struct AudioMixerEffectRuntime
{
    audiokit::DSP* dsp = nullptr;
    audiokit::DSPConnection* output = nullptr;
    audiokit::DSPConnection* dry = nullptr;
    float wetLevel = 0.0f; // linear gain
    float previousSendLevel = 0.0f;
    float* sideChainBuffer = nullptr;
};
constexpr size_t kAudioMixerEffectRuntimeSize32 = 32;
static_assert(sizeof(AudioMixerEffectRuntime) == 40, "four pointers of 8 bytes beside two floats");

struct AudioMixerRuntime
{
    const AudioMixerConstant* constant = nullptr;
    AudioMixerGroupRuntime* groups = nullptr;
    audiokit::ChannelGroup* muteGroup = nullptr;
    AudioMixerEffectRuntime* effects = nullptr;
    float* sideChainPool = nullptr;
    uint32_t sideChainBufferLength = 0; // floats per side-chain buffer
    float* startValues = nullptr;
    float* currentValues = nullptr;
    float* previousValues = nullptr;
    uint8_t* changed = nullptr;
    float* explicitTargets = nullptr;
    float* exposedOverrides = nullptr; // -infinity: not set
    float transitionProgress = 1.0f;
    float transitionTime = 0.0f;
    bool explicitTargetsSet = false;
    int32_t targetSnapshot = 0;
    int32_t sampleRate = 48000;
    // The engine-made effects' adapters ("Duck Volume", "Send", "Receive", "EmbeddedFader",
    // "VUFader"), one reference each; their DSPs hold their own.
    AudioPluginAdapter* internalAdapters[5] = {};
    // Per effect: the engine-made unit's record (levels and the ducker's envelope), or unused.
    AudioMixerInternalEffect* internalEffects = nullptr;
};

// The allocation block a mixer hands its runtime: the runtime's arrays come from it.
struct AudioMixerAllocator
{
    void* (*allocate)(size_t size) = nullptr;
    void (*free)(void* pointer) = nullptr;
};
// The audio label's allocator.
AudioMixerAllocator GetDefaultAudioMixerAllocator();

AudioMixerRuntime* CreateMixerRuntime(const AudioMixerConstant& constant, audiokit::System& system,
                                      const AudioMixerAllocator& allocator, int32_t startSnapshot,
                                      bool autoSuspend);
// `suspendThreshold`: the linear level below which a silent mixer suspends (0: never).
void UpdateMixerRuntime(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, float deltaTime,
                        audiokit::System& system, float suspendThreshold);
void ReleaseMixerRuntime(AudioMixerRuntime* runtime, const AudioMixerConstant& constant,
                         audiokit::System& system, const AudioMixerAllocator& allocator);

int32_t FindGroupIndex(const AudioMixerConstant& constant, const AudioMixerGUID& guid);
// The group's channel group, the "MuteGroup" while the group is muted, null for an unknown GUID.
audiokit::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant,
                                             const AudioMixerRuntime& runtime, const AudioMixerGUID& guid);
void ConnectMixerOutput(AudioMixerRuntime& runtime, audiokit::ChannelGroup& output);
// The group's muted byte, and bit 2 of the state flags of its plug-in effects.
void SetGroupMuted(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, int32_t group, bool muted);
void UpdateEffectBypass(const AudioMixerConstant& constant, AudioMixerRuntime& runtime);
bool IsAnyChannelPlaying(audiokit::ChannelGroup& group);
void SetMixerSuspended(AudioMixerRuntime& runtime, bool suspend);

// gain(v) = 10^(v / 20) above -80 dB, else 0 (fast base-2 exponent).
float AudioMixerGain(float decibels);
// The runtime's interpolation of one parameter by type (AudioMixerInterpolation).
float AudioMixerInterpolate(int32_t type, float from, float to, float t);
