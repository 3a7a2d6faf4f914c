#pragma once
// The compiled description of an audio mixer (its "constant"): groups, effects, snapshots and
// exposed parameters in one read-only, position-independent block. Every array is reached through
// a 32-bit offset relative to the field that holds it, so the block can be copied or mapped as a
// whole. No mixer asset class exists in this program; tests build constants in memory.
#include <cstddef>
#include <cstdint>

// A 32-bit offset from this field to the target (0 = none).
template <class T> struct AudioMixerOffset
{
    int32_t offset = 0;

    T* Get() const
    {
        return offset == 0
                   ? nullptr
                   : reinterpret_cast<T*>(const_cast<char*>(reinterpret_cast<const char*>(this)) + offset);
    }
    void Set(const T* target)
    {
        offset = target == nullptr
                     ? 0
                     : int32_t(reinterpret_cast<const char*>(target) - reinterpret_cast<const char*>(this));
    }
};

// Group parent indices at or above this mean "no parent" (group 0, the mixer's master).
constexpr uint32_t kAudioMixerNoParent = 0x80000000u;

struct AudioMixerGUID
{
    uint8_t bytes[16];
};

struct AudioMixerGroupConstant
{
    uint32_t parentIndex;
    int32_t volumeIndex; // mixer parameter index (dB)
    int32_t pitchIndex;  // mixer parameter index
    uint8_t mute;
    uint8_t solo;
    uint8_t bypassEffects;
    uint8_t reserved;
};
static_assert(sizeof(AudioMixerGroupConstant) == 16 && offsetof(AudioMixerGroupConstant, bypassEffects) == 14,
              "16 bytes per group, the bypass flag at byte 14");

// Effect types below 0 are the engine's own; 1 .. 999 built-in kit DSP types; 0 and 1000 and up
// plug-in effects (1000 + i names the i-th plug-in effect name).
enum AudioMixerEffectType : int32_t
{
    kAudioMixerEffectDuckVolume = -5,
    kAudioMixerEffectReceive = -4,
    kAudioMixerEffectSend = -3,
    kAudioMixerEffectEmbeddedFader = -2,
    kAudioMixerEffectFirstPlugin = 1000,
};

struct AudioMixerEffectConstant
{
    int32_t type;
    int32_t groupIndex;
    int32_t
        sendTargetEffectIndex; // a "Send"'s target effect (-1 none); as unsigned, 0x80000000 and up is none
    int32_t wetLevelIndex;     // mixer parameter index of the wet level in dB (-1 none)
    int32_t drySourceEffectIndex; // the effect whose wet level scales this effect's dry path (-1 none)
    uint8_t bypass;
    uint8_t reserved[3];
    int32_t parameterCount;
    AudioMixerOffset<int32_t> parameterIndices; // one mixer parameter index per kit parameter
};
static_assert(sizeof(AudioMixerEffectConstant) == 32, "32 bytes per effect");

enum AudioMixerInterpolation : int32_t
{
    kAudioMixerInterpolationLinear = 0,
    kAudioMixerInterpolationSmoothStep = 1,
    kAudioMixerInterpolationSquared = 2,
    kAudioMixerInterpolationSquareRoot = 3,
    kAudioMixerInterpolationJumpAtStart = 4,
    kAudioMixerInterpolationJumpAtEnd = 5,
};

struct AudioMixerSnapshotConstant
{
    uint32_t nameHash;
    AudioMixerOffset<float> values; // one per mixer parameter
    int32_t interpolationType;
    int32_t overrideCount;
    AudioMixerOffset<int32_t> overrideTypes;
    AudioMixerOffset<int32_t> overrideIndices;
    int32_t reserved;
};
static_assert(sizeof(AudioMixerSnapshotConstant) == 28, "28 bytes per snapshot");

struct AudioMixerConstant
{
    uint32_t groupCount;
    AudioMixerOffset<AudioMixerGroupConstant> groups;
    AudioMixerOffset<AudioMixerGUID> groupGUIDs;
    AudioMixerOffset<char> groupNames; // packed null-terminated, in group order
    uint32_t effectCount;
    AudioMixerOffset<AudioMixerEffectConstant> effects;
    uint32_t sideChainBufferCount;
    uint32_t parameterCount;
    uint32_t snapshotCount;
    AudioMixerOffset<AudioMixerSnapshotConstant> snapshots;
    uint32_t exposedParameterCount;
    AudioMixerOffset<int32_t> exposedParameterIndices;
    uint32_t pluginEffectNameCount;
    AudioMixerOffset<char> pluginEffectNames; // packed null-terminated
};

// The index-th of `count` packed null-terminated names (null past the end).
inline const char* AudioMixerPackedName(const char* names, uint32_t count, uint32_t index)
{
    if (names == nullptr || index >= count)
        return nullptr;
    for (; index > 0; --index)
        while (*names++ != '\0')
        {
        }
    return names;
}
