#pragma once
// The native audio effect plug-in interface (host interface version 0x10300): the records a
// plug-in and the engine share. A plug-in offers an array of effect definitions (its
// NativePluginEntry's audioEffectDefinitions, NativePlugins.h); the engine creates each effect
// instance with a state record whose interface part the plug-in reads, and spatializer effects
// get a spatializer data block.
//
// The interface's layouts are 32-bit: a definition of 100 bytes, a parameter definition of 56, a
// state of 120 (the interface part 80), a spatializer block of 148. Here pointers are 8 bytes: the
// records keep the interface's field order, their sizes come from sizeof, and the 32-bit sizes are
// named below beside the 64-bit ones they become.
//
// Thread rules: definitions are read on the main thread; the callbacks run on the kit's mixer
// thread except create, release and the parameter calls (the thread that creates or changes the
// unit).
#include <cstddef>
#include <cstdint>

constexpr uint32_t kAudioPluginInterfaceVersion = 0x10300;

// Definition flags.
constexpr uint32_t kAudioEffectFlagSideChainTarget = 1u << 0;
constexpr uint32_t kAudioEffectFlagSpatializer = 1u << 1;
// State flags: bits 0-1 copied from the DSP-clock record's frame flags; bit 3 side-chain target.
constexpr uint32_t kAudioEffectStateFlagsFromClock = 3u;
constexpr uint32_t kAudioEffectStateFlagSideChainTarget = 1u << 3;

// Answers of the plug-in's callbacks: 0 is success.
constexpr int32_t kAudioEffectOK = 0;

struct NativeAudioEffectState;
struct NativeAudioParameterDefinition;

using NativeAudioEffectCallback = int32_t (*)(NativeAudioEffectState* state);
using NativeAudioEffectProcess = int32_t (*)(NativeAudioEffectState* state, float* in, float* out,
                                             uint32_t length, int32_t inChannels, int32_t outChannels);
using NativeAudioEffectSetPosition = int32_t (*)(NativeAudioEffectState* state, uint32_t position);
using NativeAudioEffectSetFloat = int32_t (*)(NativeAudioEffectState* state, int32_t index, float value);
using NativeAudioEffectGetFloat = int32_t (*)(NativeAudioEffectState* state, int32_t index, float* value,
                                              char* valueText);
using NativeAudioEffectGetFloatBuffer = int32_t (*)(NativeAudioEffectState* state, const char* name,
                                                    float* buffer, int32_t count);
// A spatializer's distance attenuation: 0 when it wrote `result`.
using NativeAudioDistanceAttenuation = int32_t (*)(NativeAudioEffectState* state, float distance,
                                                   float attenuation, float* result);

struct NativeAudioParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float minimum;
    float maximum;
    float defaultValue;
    float unused[2];
};
constexpr size_t kAudioParameterDefinitionSize32 = 56;
static_assert(sizeof(NativeAudioParameterDefinition) == kAudioParameterDefinitionSize32 + 8,
              "the description pointer widens the record by 4 and aligns it to 8");

struct NativeAudioEffectDefinition
{
    uint32_t structSize;
    uint32_t parameterDefinitionSize;
    uint32_t interfaceVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t parameterCount;
    uint64_t flags;
    char name[32];
    NativeAudioEffectCallback create;
    NativeAudioEffectCallback release;
    NativeAudioEffectCallback reset;
    NativeAudioEffectProcess process;
    NativeAudioEffectSetPosition setPosition;
    NativeAudioParameterDefinition* parameters;
    NativeAudioEffectSetFloat setFloatParameter;
    NativeAudioEffectGetFloat getFloatParameter;
    NativeAudioEffectGetFloatBuffer getFloatBuffer; // never called by the engine
};
constexpr size_t kAudioEffectDefinitionSize32 = 100;
static_assert(offsetof(NativeAudioEffectDefinition, create) == 64, "the fixed part keeps its 32-bit offsets");
static_assert(sizeof(NativeAudioEffectDefinition) == kAudioEffectDefinitionSize32 - 9 * 4 + 9 * 8,
              "nine callbacks and pointers widen to 8 bytes");

struct NativeAudioSpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    NativeAudioDistanceAttenuation distanceAttenuation;
};
constexpr size_t kAudioSpatializerDataSize32 = 148;
static_assert(sizeof(NativeAudioSpatializerData) == kAudioSpatializerDataSize32 + 4,
              "the callback pointer widens the block by 4");

struct AudioDSPClockRecord;
class AudioPluginAdapter;
namespace audiokit
{
class DSP;
}

// The record an effect instance receives. Its interface part is what plug-ins read.
struct NativeAudioEffectState
{
    uint32_t structSize; // the interface part's 32-bit size
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideChainBuffer; // null = none
    void* engineData;       // an engine-internal effect's record; null for plug-ins
    uint32_t flags;
    const AudioDSPClockRecord* dspClock;
    NativeAudioSpatializerData* spatializerData; // spatializers only
    uint32_t dspBufferSize;
    uint32_t hostInterfaceVersion;
    uint32_t reserved[7];
    // Engine-private.
    uint8_t enginePrivate[32];
    AudioPluginAdapter* adapter;
    audiokit::DSP* dsp;
};
constexpr uint32_t kAudioEffectStateInterfaceSize32 = 80;
constexpr size_t kAudioEffectStateSize32 = 120;
static_assert(offsetof(NativeAudioEffectState, currentDSPTick) == 8 &&
                  offsetof(NativeAudioEffectState, sideChainBuffer) == 24,
              "the interface part's leading fields keep their offsets");
static_assert(sizeof(NativeAudioEffectState) == 152, "the 120-byte record with its six pointers widened");
