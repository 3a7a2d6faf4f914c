/*
 * Builds, drives and frees the live form of one mixer constant: kit channel groups, DSP units and
 * per-parameter value arrays. CreateMixerRuntime turns the constant into a kit graph and ends with
 * a first UpdateMixerRuntime call. That update then runs per frame: it blends parameter values,
 * compares them with the values last sent and passes on those that changed. The engine's own units
 * (ducker, send, receive, faders) go through the same plug-in interface as native effects and work
 * on records inside the runtime's arrays. ReleaseMixerRuntime therefore releases the kit objects
 * first and frees those arrays last.
 */
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include "Runtime/Audio/AudioPlugins.h"
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace audiokit;

// The record of an engine-made effect: its kit parameters (set under the kit's mix lock, read by
// its process under the same lock) and the ducker's detector state (mixer thread only).
struct AudioMixerInternalEffect
{
    // Seven slots because the ducker, the largest user, has seven parameters. A send uses slot 0
    // for its level.
    float parameters[7] = {};
    // Smoothed power (squared amplitude) of the detector signal. It carries over from block to
    // block, so attack and release times can span many blocks.
    float envelope = 0.0f;
    float gain = 1.0f;
    // Creation replaces this with the kit's output rate. The ducker needs it to turn seconds into
    // a per-sample step.
    int32_t sampleRate = 48000;
};

namespace
{
// Stands for "no value yet". In previousValues it makes the first update treat each finite
// parameter as changed, and in exposedOverrides it means the parameter is not overridden.
constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();

// Indices into the runtime's internalAdapters array. Creation fills these slots and CreateInternal
// reads them, so both sides have to use the same values.
enum InternalAdapter : int32_t
{
    kAdapterDuckVolume = 0,
    kAdapterSend = 1,
    kAdapterReceive = 2,
    kAdapterEmbeddedFader = 3,
    kAdapterVUFader = 4,
};

// Logs a failed kit call and hands the result back unchanged, so one failure does not stop the
// steps after it. The macro below supplies the line of the call, not of this function.
int ReportMixer(int32_t result, int line)
{
    if (result != kOK)
        ConsolePrintf(kAudioMixerKitErrorFormat, kAudioMixerRuntimePath, line, ErrorString(result), result);
    return result;
}
#define SK_MIXER(call) ReportMixer((call), __LINE__)

// ---- Engine-made units

AudioMixerInternalEffect* Internal(NativeAudioEffectState* state)
{
    // Valid for the duck, send and receive units. The two fader units store an AudioMixerFader in
    // engineData instead, so this cast must not be reached from them.
    return static_cast<AudioMixerInternalEffect*>(state->engineData);
}

int32_t FaderProcess(NativeAudioEffectState* state, float* in, float* out, uint32_t length, int32_t,
                     int32_t channels)
{
    // The gain and meter state live in the group's runtime record, not in the unit. The main
    // thread can thus set the target gain through atomics without a kit parameter call.
    static_cast<AudioMixerFader*>(state->engineData)->Process(in, out, length, channels);
    return kAudioEffectOK;
}

int32_t SetInternalParameter(NativeAudioEffectState* state, int32_t index, float value)
{
    // The bound is the size of the parameters array. An index outside it is ignored and still
    // reported as OK.
    if (index < 0 || index >= 7)
        return kAudioEffectOK;
    Internal(state)->parameters[index] = value;
    return kAudioEffectOK;
}

int32_t GetInternalParameter(NativeAudioEffectState* state, int32_t index, float* value, char*)
{
    if (index >= 0 && index < 7 && value != nullptr)
        *value = Internal(state)->parameters[index];
    return kAudioEffectOK;
}

// A send adds its input times its level (parameter 0) to its target's side-chain buffer.
int32_t SendProcess(NativeAudioEffectState* state, float* in, float* out, uint32_t length, int32_t,
                    int32_t channels)
{
    const size_t count = size_t(length) * size_t(channels);
    // The send passes its own input through unchanged, so placing one in a group does not alter
    // that group's sound.
    std::memcpy(out, in, count * sizeof(float));
    if (float* buffer = state->sideChainBuffer)
    {
        // The product is added to what the buffer already holds, so several sends with the same
        // target sum up. With levels 0.5 and 0.25 and both inputs at 1.0, the target finds 0.75 on
        // top of the earlier content.
        const float level = Internal(state)->parameters[0];
        for (size_t n = 0; n < count; ++n)
            buffer[n] += in[n] * level;
    }
    return kAudioEffectOK;
}

int32_t ReceiveProcess(NativeAudioEffectState* state, float* in, float* out, uint32_t length, int32_t,
                       int32_t channels)
{
    const size_t count = size_t(length) * size_t(channels);
    // The side-chain mix is added to the group's own signal. Without a buffer the unit is a plain
    // copy.
    for (size_t n = 0; n < count; ++n)
        out[n] = in[n] + (state->sideChainBuffer != nullptr ? state->sideChainBuffer[n] : 0.0f);
    return kAudioEffectOK;
}

// Step of a one-pole smoother that leaves 1% of a difference after the given time. The envelope
// advances once per interleaved sample, so the channel count is part of the rate: 0.1 s at 48000
// Hz in stereo is 9600 steps, a coefficient of about 0.00048.
float Coefficient(float seconds, int32_t rate, int32_t channels)
{
    // A time of zero, a negative one or NaN gives 1, which makes the envelope jump straight to the
    // new power and avoids the division below.
    if (!(seconds > 0.0f))
        return 1.0f;
    return 1.0f - std::pow(0.01f, 1.0f / (seconds * float(rate) * float(std::max(channels, 1))));
}

// A compressor whose detector listens to the side-chain mix; soft knee by a quadratic blend.
int32_t DuckProcess(NativeAudioEffectState* state, float* in, float* out, uint32_t length, int32_t,
                    int32_t channels)
{
    AudioMixerInternalEffect& duck = *Internal(state);
    const float* p = duck.parameters;
    // Divides by 10, not 20, because the envelope holds power: the default of -10 dB becomes 0.1.
    // The make-up gain below scales amplitude and so divides by 20.
    const float threshold = std::pow(10.0f, p[0] / 10.0f); // power
    // The floor keeps 1 / ratio finite. A ratio below 1 makes the reduction negative, so signals
    // above the threshold get louder instead of quieter.
    const float ratio = std::max(p[1], 0.2f);
    const float attack = Coefficient(p[2], duck.sampleRate, channels);
    const float release = Coefficient(p[3], duck.sampleRate, channels);
    const float makeUp = std::pow(10.0f, p[4] / 20.0f);
    const float knee = std::max(p[5], 0.0f);
    const float mix = std::clamp(p[6], 0.0f, 1.0f);
    const size_t count = size_t(length) * size_t(channels);
    for (size_t n = 0; n < count; ++n)
    {
        const float side = state->sideChainBuffer != nullptr ? state->sideChainBuffer[n] : 0.0f;
        // Crossfades the detector between the group's own input (mix 0) and the side-chain signal
        // (mix 1). The gain is applied to the input in either case.
        const float detector = in[n] + (side - in[n]) * mix;
        // The tiny offset keeps the envelope above zero in silence, so the logarithm below stays
        // finite.
        const float power = detector * detector + 1e-16f;
        duck.envelope += (power - duck.envelope) * (power > duck.envelope ? attack : release);
        const float overDb = 10.0f * std::log10(duck.envelope / threshold);
        float reductionDb = 0.0f;
        // Above the knee the full ratio applies. With the default settings and a detector power of
        // 1, the envelope settles 10 dB over the threshold, the reduction is 10 × (1 - 1/2) = 5 dB
        // and the gain about 0.56.
        if (overDb >= knee * 0.5f)
            reductionDb = overDb * (1.0f - 1.0f / ratio);
        else if (overDb > -knee * 0.5f && knee > 0.0f)
        {
            // x runs from 0 to the knee width, so the curve starts at no reduction and meets the
            // straight line at the upper edge. With knee 10 and ratio 2, at 5 dB over: 0.5 × 10 ×
            // 10 / 20 = 2.5 dB, the same as 5 × 0.5 from the branch above.
            const float x = overDb + knee * 0.5f;
            reductionDb = (1.0f - 1.0f / ratio) * x * x / (2.0f * knee);
        }
        duck.gain = std::pow(10.0f, -reductionDb / 20.0f) * makeUp;
        out[n] = in[n] * duck.gain;
    }
    return kAudioEffectOK;
}

NativeAudioParameterDefinition DuckParameter(const char* name, const char* unit, const char* description,
                                             float minimum, float maximum, float defaultValue)
{
    // Zero-initialised, and the copies below stop one byte short of each array, so the names keep
    // their terminator even when the text is cut.
    NativeAudioParameterDefinition definition{};
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    std::strncpy(definition.unit, unit, sizeof(definition.unit) - 1);
    definition.description = description;
    definition.minimum = minimum;
    definition.maximum = maximum;
    definition.defaultValue = defaultValue;
    return definition;
}

NativeAudioParameterDefinition* DuckParameters()
{
    // The order of these rows is the parameter index DuckProcess reads (p[0] threshold to p[6]
    // side-chain mix) and the order a constant's parameterIndices follow. The table is static
    // because the definitions keep a pointer to it.
    static NativeAudioParameterDefinition parameters[] = {
        DuckParameter("Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f,
                      -10.0f),
        DuckParameter("Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f),
        DuckParameter("Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f),
        DuckParameter("Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f),
        DuckParameter("Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f),
        DuckParameter("Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f),
        DuckParameter(
            "Sidechain Mix", "%",
            "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain "
            "signal.",
            0.0f, 1.0f, 1.0f),
    };
    return parameters;
}

NativeAudioParameterDefinition* SendParameters()
{
    static NativeAudioParameterDefinition parameters[] = {
        DuckParameter("Level", "", "Send level", 0.0f, 1.0f, 0.0f)};
    return parameters;
}

NativeAudioEffectDefinition InternalDefinition(const char* name, NativeAudioEffectProcess process,
                                               uint32_t parameterCount,
                                               NativeAudioParameterDefinition* parameters,
                                               bool sideChainTarget)
{
    NativeAudioEffectDefinition definition{};
    definition.structSize = uint32_t(kAudioEffectDefinitionSize32);
    definition.parameterDefinitionSize = uint32_t(kAudioParameterDefinitionSize32);
    definition.interfaceVersion = kAudioPluginInterfaceVersion;
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    definition.process = process;
    definition.parameterCount = parameterCount;
    definition.parameters = parameters;
    definition.flags = sideChainTarget ? kAudioEffectFlagSideChainTarget : 0;
    // Units without parameters get no accessors. This matters for the faders, whose engineData is
    // not the record that SetInternalParameter and GetInternalParameter cast to.
    if (parameterCount > 0)
    {
        definition.setFloatParameter = &SetInternalParameter;
        definition.getFloatParameter = &GetInternalParameter;
    }
    return definition;
}

AudioPluginAdapter* NewAdapter(const NativeAudioEffectDefinition& definition)
{
    // The constructor reports failure through this flag. A failed adapter is given up through its
    // own Release, and the null result later makes CreateInternal return null, so the affected
    // effect is logged and skipped.
    bool failed = false;
    AudioPluginAdapter* adapter = SK_NEW(AudioPluginAdapter, kMemAudio)(definition, failed);
    if (failed)
    {
        adapter->Release();
        return nullptr;
    }
    return adapter;
}

DSP* CreateInternal(AudioMixerRuntime& runtime, InternalAdapter which, System& system, void* engineData,
                    float* sideChain)
{
    // The engine-made units do not come from the plug-in registry, so a temporary entry is filled
    // in to reuse CreatePluginDSP. The engineData and sideChain pointers lead into runtime memory,
    // which has to stay in place until the unit is released.
    AudioPluginRegistryEntry entry;
    entry.adapter = runtime.internalAdapters[which];
    return entry.adapter != nullptr ? CreatePluginDSP(entry, system, engineData, sideChain, nullptr)
                                    : nullptr;
}

template <class T> T* AllocateArray(const AudioMixerAllocator& allocator, size_t count)
{
    // An empty array is null and costs no allocation; FreeArray accepts null in return. Loops over
    // such arrays must be bounded by the same count.
    if (count == 0)
        return nullptr;
    void* memory = allocator.allocate(sizeof(T) * count);
    std::memset(memory, 0, sizeof(T) * count);
    T* array = static_cast<T*>(memory);
    // Construction after the zero fill lets member defaults take effect, such as the ducker's gain
    // of 1. Plain number arrays stay zero.
    for (size_t i = 0; i < count; ++i)
        new (&array[i]) T();
    return array;
}

template <class T> void FreeArray(const AudioMixerAllocator& allocator, T* array, size_t count)
{
    if (array == nullptr)
        return;
    // The count has to equal the one given to AllocateArray, since the block does not record it.
    for (size_t i = 0; i < count; ++i)
        array[i].~T();
    allocator.free(array);
}

void* DefaultAllocate(size_t size)
{
    return SK_MALLOC(kMemAudio, size);
}

void DefaultFree(void* pointer)
{
    SK_FREE(kMemAudio, pointer);
}

bool HasEngineBypassRule(int32_t type, float wet)
{
    return type >= 0 || (type == kAudioMixerEffectSend && wet == 0.0f);
}

void ApplyEffectBypass(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, uint32_t index)
{
    const AudioMixerEffectConstant& effect = constant.effects.Get()[index];
    AudioMixerEffectRuntime& live = runtime.effects[index];
    if (live.dsp == nullptr)
        return;
    // An effect may name no valid group, so the index is checked before the group's flag is read.
    const bool groupBypass = effect.groupIndex >= 0 && uint32_t(effect.groupIndex) < constant.groupCount &&
                             constant.groups.Get()[effect.groupIndex].bypassEffects != 0;
    // For effects of type 0 and up, one of the three reasons is enough: silent wet level, group
    // flag or own flag. An effect without a wet parameter keeps the wet level 1 it got at
    // creation, so the first reason does not hit it.
    const bool bypass = live.wetLevel == 0.0f || groupBypass || effect.bypass != 0;
    if (!HasEngineBypassRule(effect.type, live.wetLevel))
        return;
    // The current state is read first so that the kit gets a call only when the bypass really
    // flips.
    bool current = false;
    SK_MIXER(live.dsp->getBypass(&current));
    if (current != bypass)
        SK_MIXER(live.dsp->setBypass(bypass));
}
// The wet-level parameter of the effect whose wet level scales this effect's dry path (-1 when
// there is none with a dry path).
int32_t DrySourceWetIndex(const AudioMixerConstant& constant, const AudioMixerRuntime& runtime, uint32_t index)
{
    const int32_t source = constant.effects.Get()[index].drySourceEffectIndex;
    // A source effect that was not created, or that has no dry path, counts as no source. The
    // caller then uses the plain dry level.
    if (source < 0 || uint32_t(source) >= constant.effectCount || runtime.effects[source].dry == nullptr)
        return -1;
    return constant.effects.Get()[source].wetLevelIndex;
}

// (1 - wet) of the effect, times the gain of its dry source's wet level when it has one.
float DryPathLevel(const AudioMixerConstant& constant, const AudioMixerRuntime& runtime, uint32_t index)
{
    // Example: a wet level of 0.25 leaves 0.75 dry. If the dry source's wet parameter stands at -6
    // dB, a gain of about 0.5, the result is about 0.38.
    const float dry = 1.0f - runtime.effects[index].wetLevel;
    const int32_t sourceWet = DrySourceWetIndex(constant, runtime, index);
    if (sourceWet < 0 || uint32_t(sourceWet) >= constant.parameterCount)
        return dry;
    return dry * AudioMixerGain(runtime.currentValues[sourceWet]);
}
} // namespace

// ---- Fader

void AudioMixerFader::Initialize(int32_t rate)
{
    // The lower bound of 1 keeps the divisions below defined when the kit reports a rate of 0.
    const float r = float(std::max(rate, 1));
    // Per-frame constants. The mean square closes 99% of a gap in 0.3 s; a peak falls to a tenth
    // in 1.7 s; the held power keeps its maximum for 2 s and then falls by a factor of 10^0.5, or
    // 5 dB, per second.
    rmsCoefficient = 1.0f - std::pow(0.01f, 1.0f / (0.3f * r));
    peakDecay = std::pow(0.1f, 1.0f / (1.7f * r));
    holdRelease = std::pow(10.0f, -0.5f / r);
    holdLength = uint32_t(2.0f * r);
}

void AudioMixerFader::Process(const float* in, float* out, uint32_t frames, int32_t channels)
{
    const size_t count = size_t(frames) * size_t(channels);
    // Flags and target are read once, so a whole block works with one setting even if the main
    // thread stores a new one meanwhile.
    const uint32_t bits = flags.load(std::memory_order_relaxed);
    const float target = targetGain.load(std::memory_order_relaxed);
    if ((bits & kFlagGain) != 0 && std::fabs(target - 1.0f) >= 0.001f)
    {
        // Spreads a gain change over the block to avoid a click. From 0.2 to 0.6 in 4 frames the
        // step is 0.1, the frames get 0.2, 0.3, 0.4 and 0.5, and the next block starts at 0.6. The
        // channels of a frame share one gain.
        const float step = frames > 0 ? (target - currentGain) / float(frames) : 0.0f;
        float gain = currentGain;
        for (uint32_t f = 0; f < frames; ++f, gain += step)
            for (int32_t c = 0; c < channels; ++c)
                out[size_t(f) * channels + c] = in[size_t(f) * channels + c] * gain;
        // Stores the exact target, not the summed gain, so rounding errors do not build up over
        // blocks.
        currentGain = target;
    }
    else if (out != in)
        std::memcpy(out, in, count * sizeof(float));
    if ((bits & kFlagMeter) == 0)
        return;
    // Channels past the metered count still get the gain but do not enter the levels.
    const int32_t metered = std::min(channels, kMeteredChannels);
    float overall = 0.0f, overallPeakValue = 0.0f;
    for (int32_t c = 0; c < metered; ++c)
    {
        Meter& meter = meters[c];
        for (uint32_t f = 0; f < frames; ++f)
        {
            const float x = out[size_t(f) * channels + c];
            // Reads the output, so the meter shows the level after the gain. The small addend
            // keeps the value from sinking into denormal numbers in silence; at 48000 Hz it
            // settles near 3e-13.
            meter.meanSquare += (x * x - meter.meanSquare) * rmsCoefficient + 0.0000000000000001f;
            if (meter.meanSquare >= meter.heldValue)
            {
                meter.heldValue = meter.meanSquare;
                meter.holdCounter = holdLength;
            }
            else if (meter.holdCounter > 0)
                --meter.holdCounter;
            else
                meter.heldValue *= holdRelease;
        }
        // The loudest channel decides, not the sum. The value is a mean square, a power, so
        // thresholds compared with it must be powers too.
        overall = std::max(overall, meter.heldValue);
        for (uint32_t f = 0; f < frames; ++f)
        {
            const float a = std::fabs(out[size_t(f) * channels + c]);
            // A peak rises at once and falls by the decay factor, frame by frame.
            peak[c] = a > peak[c] ? a : peak[c] * peakDecay;
        }
        overallPeakValue = std::max(overallPeakValue, peak[c]);
    }
    rms.store(overall, std::memory_order_relaxed);
    overallPeak.store(overallPeakValue, std::memory_order_relaxed);
}

// ---- Helpers of the interface

AudioMixerAllocator GetDefaultAudioMixerAllocator()
{
    // Both functions belong together: a runtime must be released with the same allocator it was
    // created with.
    return AudioMixerAllocator{&DefaultAllocate, &DefaultFree};
}

float AudioMixerGain(float decibels)
{
    // -80 dB and below is silence, exactly 0, which the bypass check relies on when it compares a
    // wet level with 0. The negated test also sends NaN here. Above that, 0 dB gives 1 and -20 dB
    // about 0.1.
    if (!(decibels > -80.0f))
        return 0.0f;
    // 10^(v / 20) = 2^(v × log2(10) / 20)
    return AudioMixerFastExp2(decibels * (3.3219281f / 20.0f));
}

float AudioMixerInterpolate(int32_t type, float from, float to, float t)
{
    // Covers parameters that do not move, whatever the curve type, and returns the exact value.
    if (from == to)
        return to;
    // s is the share of the way from the start to the target. From -20 to 0 at t = 0.25, linear
    // gives -15, smooth step -16.875, squared -18.75 and square root -10.
    float s;
    switch (type)
    {
    case kAudioMixerInterpolationLinear:
        s = t;
        break;
    case kAudioMixerInterpolationSmoothStep:
        s = t * t * (3.0f - 2.0f * t);
        break;
    case kAudioMixerInterpolationSquared:
        s = t * t;
        break;
    case kAudioMixerInterpolationSquareRoot:
        s = std::sqrt(t);
        break;
    case kAudioMixerInterpolationJumpAtStart:
        // Holds the start value at t = 0 and takes the target as soon as the transition has moved.
        // The case below holds the start value until t reaches 1.
        s = t > 0.000000001f ? 1.0f : 0.0f;
        break;
    case kAudioMixerInterpolationJumpAtEnd:
        s = t >= 1.0f ? 1.0f : 0.0f;
        break;
    default:
        return 0.0f;
    }
    return from + (to - from) * s;
}

int32_t FindGroupIndex(const AudioMixerConstant& constant, const AudioMixerGUID& guid)
{
    const AudioMixerGUID* guids = constant.groupGUIDs.Get();
    // With duplicate GUIDs the lowest index wins. A constant without GUIDs finds nothing.
    for (uint32_t i = 0; guids != nullptr && i < constant.groupCount; ++i)
        if (std::memcmp(guids[i].bytes, guid.bytes, sizeof(guid.bytes)) == 0)
            return int32_t(i);
    return -1;
}

ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant, const AudioMixerRuntime& runtime,
                                   const AudioMixerGUID& guid)
{
    const int32_t index = FindGroupIndex(constant, guid);
    if (index < 0)
        return nullptr;
    const AudioMixerGroupRuntime& group = runtime.groups[index];
    // A source sent to the mute group stays silent because creation mutes that group. The answer
    // holds for the moment of the call: changing the mute flag does not move sources that are
    // already routed.
    return group.muted != 0 ? runtime.muteGroup : group.group;
}

void ConnectMixerOutput(AudioMixerRuntime& runtime, ChannelGroup& output)
{
    // Creation hangs the master under the muted "MuteGroup", so this call is what gives the mixer
    // an audible output. A mixer without groups has nothing to connect.
    if (runtime.groups != nullptr && runtime.groups[0].group != nullptr)
        SK_MIXER(output.addGroup(runtime.groups[0].group));
}

void SetGroupMuted(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, int32_t group, bool muted)
{
    if (group < 0 || uint32_t(group) >= constant.groupCount)
        return;
    runtime.groups[group].muted = muted ? 1 : 0;
    const AudioMixerEffectConstant* effects = constant.effects.Get();
    for (uint32_t i = 0; i < constant.effectCount; ++i)
    {
        // Covers the effects of this one group with type 0 and up; the flags of child groups are
        // left alone. The engine's own units are skipped.
        if (effects[i].groupIndex != group || effects[i].type < 0)
            continue;
        if (NativeAudioEffectState* state = GetPluginState(runtime.effects[i].dsp))
        {
            // The unit's process refreshes other bits of the word on the mixer thread.
            std::atomic_ref<uint32_t> flags(state->flags);
            if (muted)
                flags.fetch_or(4u, std::memory_order_relaxed);
            else
                flags.fetch_and(~4u, std::memory_order_relaxed);
        }
    }
}

void UpdateEffectBypass(const AudioMixerConstant& constant, AudioMixerRuntime& runtime)
{
    for (uint32_t i = 0; i < constant.effectCount; ++i)
        ApplyEffectBypass(constant, runtime, i);
}

bool IsAnyChannelPlaying(ChannelGroup& group)
{
    int32_t channels = 0;
    // A failed count leaves 0, so a group the kit cannot query counts as silent.
    SK_MIXER(group.getNumChannels(&channels));
    for (int32_t i = 0; i < channels; ++i)
    {
        Channel* channel = nullptr;
        bool playing = false;
        if (group.getChannel(i, &channel) == kOK && channel != nullptr &&
            channel->isPlaying(&playing) == kOK && playing)
            return true;
    }
    // Descends into child groups and stops at the first playing channel. Another mixer routed into
    // this one is a child group as well, so its sources count too.
    int32_t groups = 0;
    SK_MIXER(group.getNumGroups(&groups));
    for (int32_t i = 0; i < groups; ++i)
    {
        ChannelGroup* child = nullptr;
        if (group.getGroup(i, &child) == kOK && child != nullptr && IsAnyChannelPlaying(*child))
            return true;
    }
    return false;
}

void SetMixerSuspended(AudioMixerRuntime& runtime, bool suspend)
{
    if (runtime.groups == nullptr || runtime.groups[0].group == nullptr)
        return;
    DSP* head = nullptr;
    SK_MIXER(runtime.groups[0].group->getDSPHead(&head));
    if (head == nullptr)
        return;
    bool active = false;
    SK_MIXER(head->getActive(&active));
    if (!suspend && active)
        runtime.groups[0].meter.suspended.store(uint32_t(runtime.sampleRate), std::memory_order_relaxed);
    SK_MIXER(head->setActive(!suspend));
}

// ---- Creation

AudioMixerRuntime* CreateMixerRuntime(const AudioMixerConstant& constant, System& system,
                                      const AudioMixerAllocator& allocator, int32_t startSnapshot,
                                      bool autoSuspend)
{
    // The constant must outlive the runtime: the runtime keeps its address, and later calls take
    // their array sizes from it.
    AudioMixerRuntime* runtime = AllocateArray<AudioMixerRuntime>(allocator, 1);
    runtime->constant = &constant;
    runtime->groups = AllocateArray<AudioMixerGroupRuntime>(allocator, constant.groupCount);
    runtime->effects = AllocateArray<AudioMixerEffectRuntime>(allocator, constant.effectCount);
    runtime->internalEffects = AllocateArray<AudioMixerInternalEffect>(allocator, constant.effectCount);
    const int32_t snapshots = int32_t(constant.snapshotCount);
    // An index out of range is pulled to the nearest snapshot, because the update indexes the
    // snapshot array with it unchecked.
    startSnapshot = snapshots > 0 ? std::clamp(startSnapshot, 0, snapshots - 1) : 0;

    // The adapters come first because CreateInternal looks them up while the effects are made. The
    // true flag marks the duck and receive units as side-chain targets.
    runtime->internalAdapters[kAdapterDuckVolume] =
        NewAdapter(InternalDefinition("Duck Volume", &DuckProcess, 7, DuckParameters(), true));
    runtime->internalAdapters[kAdapterSend] =
        NewAdapter(InternalDefinition("Send", &SendProcess, 1, SendParameters(), false));
    runtime->internalAdapters[kAdapterReceive] =
        NewAdapter(InternalDefinition("Receive", &ReceiveProcess, 0, nullptr, true));
    runtime->internalAdapters[kAdapterEmbeddedFader] =
        NewAdapter(InternalDefinition("EmbeddedFader", &FaderProcess, 0, nullptr, false));
    runtime->internalAdapters[kAdapterVUFader] =
        NewAdapter(InternalDefinition("VUFader", &FaderProcess, 0, nullptr, false));

    // Muted from the start. It serves as the parent of groups without one and as the destination
    // for sources of muted groups.
    SK_MIXER(system.createChannelGroup("MuteGroup", &runtime->muteGroup));
    if (runtime->muteGroup != nullptr)
        SK_MIXER(runtime->muteGroup->setMute(true));

    int32_t rate = 48000, outputs = 8;
    if (system.getSoftwareFormat(&rate, nullptr, &outputs, nullptr, nullptr, nullptr) != kOK)
    {
        rate = 48000;
        outputs = 8;
    }
    uint32_t bufferLength = 0;
    SK_MIXER(system.getDSPBufferSize(&bufferLength, nullptr));
    runtime->sampleRate = rate;

    const AudioMixerGroupConstant* groups = constant.groups.Get();
    const char* names = constant.groupNames.Get();
    for (uint32_t i = 0; i < constant.groupCount; ++i)
    {
        AudioMixerGroupRuntime& group = runtime->groups[i];
        if (i == 0)
        {
            // The master starts with gain and metering in one fader. The meter feeds the suspend
            // check of the update.
            group.meter.Initialize(rate);
            group.meter.flags.store(AudioMixerFader::kFlagGain | AudioMixerFader::kFlagMeter);
        }
        const char* name = AudioMixerPackedName(names, constant.groupCount, i);
        SK_MIXER(system.createChannelGroup(name != nullptr ? name : "", &group.group));
    }
    // A second pass, because a parent may have a higher index than its child and must exist before
    // the link. Group 0 goes under the mute group whatever its parent index says, and so does a
    // group whose index is kAudioMixerNoParent or otherwise out of range.
    for (uint32_t i = 0; i < constant.groupCount; ++i)
    {
        ChannelGroup* child = runtime->groups[i].group;
        if (child == nullptr)
            continue;
        ChannelGroup* parent = runtime->muteGroup;
        if (i != 0 && groups[i].parentIndex < constant.groupCount)
            parent = runtime->groups[groups[i].parentIndex].group;
        if (parent != nullptr)
            SK_MIXER(parent->addGroup(child));
    }

    // One buffer holds one block for the output channels: 8 outputs and 1024 frames make 8192
    // floats. The same product gives the distance between buffers in the pool.
    runtime->sideChainBufferLength = uint32_t(std::max(outputs, 1)) * bufferLength;
    const size_t poolFloats = size_t(constant.sideChainBufferCount) * runtime->sideChainBufferLength;
    runtime->sideChainPool = AllocateArray<float>(allocator, poolFloats);
    uint32_t nextBuffer = 0;
    auto takeBuffer = [&]() -> float*
    {
        // Buffers are handed out in effect order until the constant's count is used up. A target
        // that comes later gets null and works without a side chain.
        if (nextBuffer >= constant.sideChainBufferCount)
            return nullptr;
        return runtime->sideChainPool + size_t(nextBuffer++) * runtime->sideChainBufferLength;
    };

    const AudioMixerEffectConstant* effects = constant.effects.Get();
    for (uint32_t i = 0; i < constant.effectCount; ++i)
    {
        const AudioMixerEffectConstant& effect = effects[i];
        AudioMixerEffectRuntime& live = runtime->effects[i];
        AudioMixerInternalEffect& internal = runtime->internalEffects[i];
        internal.sampleRate = rate;
        const bool validGroup = effect.groupIndex >= 0 && uint32_t(effect.groupIndex) < constant.groupCount;
        bool engineMade = true;
        switch (effect.type)
        {
        case kAudioMixerEffectDuckVolume:
        {
            for (int p = 0; p < 7; ++p)
                internal.parameters[p] = DuckParameters()[p].defaultValue;
            live.sideChainBuffer = takeBuffer();
            live.dsp = CreateInternal(*runtime, kAdapterDuckVolume, system, &internal, live.sideChainBuffer);
            break;
        }
        case kAudioMixerEffectReceive:
            live.sideChainBuffer = takeBuffer();
            live.dsp = CreateInternal(*runtime, kAdapterReceive, system, &internal, live.sideChainBuffer);
            break;
        case kAudioMixerEffectSend:
        {
            const int32_t target = effect.sendTargetEffectIndex;
            // A send shares the buffer of its target, which must already exist, so the target has
            // to come earlier in the list. A send at index 2 that names effect 5 is not created
            // and ends in the error log below.
            if (target >= 0 && uint32_t(target) < i && runtime->effects[target].sideChainBuffer != nullptr)
            {
                live.sideChainBuffer = runtime->effects[target].sideChainBuffer;
                live.dsp = CreateInternal(*runtime, kAdapterSend, system, &internal, live.sideChainBuffer);
            }
            break;
        }
        case kAudioMixerEffectEmbeddedFader:
            if (validGroup)
            {
                AudioMixerGroupRuntime& group = runtime->groups[effect.groupIndex];
                group.embeddedFader.Initialize(rate);
                group.embeddedFader.flags.store(AudioMixerFader::kFlagGain);
                // The embedded fader takes over the group's volume at its own place in the effect
                // chain. Taking the gain flag from the meter keeps the volume from being applied
                // twice.
                group.meter.flags.fetch_and(~AudioMixerFader::kFlagGain);
                live.dsp =
                    CreateInternal(*runtime, kAdapterEmbeddedFader, system, &group.embeddedFader, nullptr);
            }
            break;
        default:
            engineMade = false;
            if ((effect.type >= 1 && effect.type < kAudioMixerEffectFirstPlugin) || effect.type == -1)
            {
                // Type -1 creates the kit's DSP type 1; the types from 1 to 999 are passed on as
                // they are.
                const int32_t kitType = effect.type == -1 ? 1 : effect.type;
                if (system.createDSPByType(DSPType(kitType), &live.dsp) != kOK)
                {
                    live.dsp = nullptr;
                    LogMessage("Could not initialise internal audio effect", 0, __FILE__, __LINE__,
                               kLogModeError, 0);
                }
            }
            else
            {
                // Type 1002 picks the name at index 2, and type 0 the first name.
                const uint32_t nameIndex = effect.type >= kAudioMixerEffectFirstPlugin
                                               ? uint32_t(effect.type - kAudioMixerEffectFirstPlugin)
                                               : 0u;
                const char* name = AudioMixerPackedName(constant.pluginEffectNames.Get(),
                                                        constant.pluginEffectNameCount, nameIndex);
                AudioPluginRegistryEntry* entry = FindAudioPlugin(name);
                if (entry != nullptr)
                {
                    // Plug-ins that do not listen to a side chain take no buffer, which leaves the
                    // pool for those that do.
                    float* sideChain = entry->adapter != nullptr && entry->adapter->IsSideChainTarget()
                                           ? takeBuffer()
                                           : nullptr;
                    live.sideChainBuffer = sideChain;
                    live.dsp = CreatePluginDSP(*entry, system, nullptr, sideChain, nullptr);
                }
                if (live.dsp == nullptr)
                {
                    const EngineString text =
                        Format("Audio effect %s could not be found. Check that the project "
                               "contains the correct native audio plugin libraries and that "
                               "the importer settings are set up correctly.",
                               name != nullptr ? name : "");
                    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0);
                }
            }
            break;
        }
        // One missing effect does not fail the mixer. Its entry keeps a null unit, and the loops
        // below and the update skip it.
        if (live.dsp == nullptr)
        {
            const EngineString text = Format("AudioMixer: Instantiation of DSP effect of type %d failed. The "
                                             "target platform does not seem to "
                                             "support it.\n",
                                             effect.type);
            LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0);
            continue;
        }
        // Engine-made units stay bypassed while the graph is still being built; the loop near the
        // end switches them on.
        if (engineMade)
            SK_MIXER(live.dsp->setBypass(true));
        // The returned connection is kept because the update sets the wet mix on it. An effect
        // without a valid group has no connection, so the update checks for null.
        if (validGroup && runtime->groups[effect.groupIndex].group != nullptr)
            SK_MIXER(runtime->groups[effect.groupIndex].group->addDSP(live.dsp, &live.output));
    }

    for (uint32_t i = 0; i < constant.groupCount; ++i)
    {
        AudioMixerGroupRuntime& group = runtime->groups[i];
        const uint32_t bits = group.meter.flags.load();
        // A group whose meter has neither gain nor metering left to do needs no fader unit.
        if ((bits & (AudioMixerFader::kFlagGain | AudioMixerFader::kFlagMeter)) == 0 ||
            group.group == nullptr)
            continue;
        group.vuFader = CreateInternal(*runtime, kAdapterVUFader, system, &group.meter, nullptr);
        if (group.vuFader == nullptr)
            continue;
        SK_MIXER(group.vuFader->setBypass(true));
        SK_MIXER(group.group->addDSP(group.vuFader, nullptr));
    }

    // An effect with a wet level (other than the side-chain kinds) gets a dry path around it: its
    // output then weighs the wet level and its input the dry path's level (set by the update).
    const AudioMixerEffectConstant* effectConstants = constant.effects.Get();
    for (uint32_t i = 0; i < constant.effectCount; ++i)
    {
        const AudioMixerEffectConstant& effect = effectConstants[i];
        AudioMixerEffectRuntime& live = runtime->effects[i];
        live.dry = nullptr;
        // Full wet is the starting point, and an effect without a wet parameter stays there.
        live.wetLevel = live.dsp != nullptr ? 1.0f : 0.0f;
        live.previousSendLevel = 0.0f;
        if (live.dsp != nullptr && effect.wetLevelIndex >= 0 && effect.type != kAudioMixerEffectDuckVolume &&
            effect.type != kAudioMixerEffectReceive && effect.type != kAudioMixerEffectSend)
            SK_MIXER(live.dsp->addDryPath(&live.dry));
    }

    const uint32_t parameters = constant.parameterCount;
    runtime->startValues = AllocateArray<float>(allocator, parameters);
    runtime->currentValues = AllocateArray<float>(allocator, parameters);
    runtime->previousValues = AllocateArray<float>(allocator, parameters);
    runtime->changed = AllocateArray<uint8_t>(allocator, parameters);
    runtime->explicitTargets = AllocateArray<float>(allocator, parameters);
    runtime->exposedOverrides = AllocateArray<float>(allocator, constant.exposedParameterCount);
    // With this value in each slot, the first update sends the whole finite parameter set to the
    // kit.
    for (uint32_t i = 0; i < parameters; ++i)
        runtime->previousValues[i] = kMinusInfinity;
    for (uint32_t i = 0; i < constant.exposedParameterCount; ++i)
        runtime->exposedOverrides[i] = kMinusInfinity;
    const AudioMixerSnapshotConstant* snapshot = constant.snapshots.Get();
    if (snapshot != nullptr && snapshot[0].values.Get() != nullptr && parameters > 0)
        std::memcpy(runtime->startValues, snapshot[0].values.Get(), parameters * sizeof(float));
    // Progress 1 and time 0 mean "transition finished", so the update below lands on the start
    // snapshot at once. Snapshot 0 only supplies the values to blend from.
    runtime->transitionProgress = 1.0f;
    runtime->transitionTime = 0.0f;
    runtime->targetSnapshot = startSnapshot;

    // Has to come before the first update: that update sets bypasses from the wet levels and
    // flags, and this loop would undo them.
    for (uint32_t i = 0; i < constant.effectCount; ++i)
        if (DSP* dsp = runtime->effects[i].dsp)
            SK_MIXER(dsp->setBypass(false));
    for (uint32_t i = 0; i < constant.groupCount; ++i)
        if (DSP* dsp = runtime->groups[i].vuFader)
            SK_MIXER(dsp->setBypass(false));
    if (autoSuspend && constant.groupCount > 0)
        runtime->groups[0].meter.flags.fetch_or(AudioMixerFader::kFlagAutoSuspend);
    // Brings the kit to the start values before the caller sees the runtime. The threshold 0 keeps
    // this call from suspending the mixer, since a measured power is not below 0.
    UpdateMixerRuntime(constant, *runtime, 0.0f, system, 0.0f);
    return runtime;
}

// ---- Update

void UpdateMixerRuntime(const AudioMixerConstant& constant, AudioMixerRuntime& runtime, float deltaTime,
                        System& system, float suspendThreshold)
{
    (void)system;
    float& t = runtime.transitionProgress;
    // A zero, negative or NaN time finishes the transition at once and avoids the division.
    // Otherwise a 2 s transition at 0.25 moves to 0.5 after a step of 0.5 s.
    if (!(runtime.transitionTime > 0.0f))
        t = 1.0f;
    else
        t += deltaTime / runtime.transitionTime;
    t = std::min(t, 1.0f);

    const uint32_t parameters = constant.parameterCount;
    const AudioMixerSnapshotConstant* snapshots = constant.snapshots.Get();
    const AudioMixerSnapshotConstant* target =
        snapshots != nullptr && constant.snapshotCount > 0 ? &snapshots[runtime.targetSnapshot] : nullptr;
    // Two sources of targets: a snapshot with its curves, or explicit target values, which blend
    // linearly. Both start from startValues and share the same progress.
    if (!runtime.explicitTargetsSet)
    {
        const float* values = target != nullptr ? target->values.Get() : nullptr;
        for (uint32_t i = 0; values != nullptr && i < parameters; ++i)
            runtime.currentValues[i] =
                AudioMixerInterpolate(target->interpolationType, runtime.startValues[i], values[i], t);
        const int32_t* types = target != nullptr ? target->overrideTypes.Get() : nullptr;
        const int32_t* indices = target != nullptr ? target->overrideIndices.Get() : nullptr;
        // Runs after the general blend and replaces single parameters with values from their own
        // curve. If an index appears twice, the last entry wins.
        for (int32_t k = 0; types != nullptr && indices != nullptr && k < target->overrideCount; ++k)
            if (indices[k] >= 0 && uint32_t(indices[k]) < parameters)
                runtime.currentValues[indices[k]] =
                    AudioMixerInterpolate(types[k], runtime.startValues[indices[k]], values[indices[k]], t);
    }
    else
        for (uint32_t i = 0; i < parameters; ++i)
            runtime.currentValues[i] =
                runtime.startValues[i] + t * (runtime.explicitTargets[i] - runtime.startValues[i]);

    const int32_t* exposed = constant.exposedParameterIndices.Get();
    // Applied after the blend, so a parameter set from outside holds its value through a
    // transition. Override i belongs to the parameter that exposed[i] names.
    for (uint32_t i = 0; exposed != nullptr && i < constant.exposedParameterCount; ++i)
        if (runtime.exposedOverrides[i] != kMinusInfinity && exposed[i] >= 0 &&
            uint32_t(exposed[i]) < parameters)
            runtime.currentValues[exposed[i]] = runtime.exposedOverrides[i];

    for (uint32_t i = 0; i < parameters; ++i)
        runtime.changed[i] = runtime.currentValues[i] != runtime.previousValues[i] ? 1 : 0;
    // Also checks the range, so -1 or an index past the end counts as unchanged. The code below
    // relies on this before it reads currentValues.
    auto changed = [&](int32_t index)
    { return index >= 0 && uint32_t(index) < parameters && runtime.changed[index]; };

    const AudioMixerGroupConstant* groups = constant.groups.Get();
    for (uint32_t i = 0; i < constant.groupCount; ++i)
    {
        AudioMixerGroupRuntime& group = runtime.groups[i];
        if (changed(groups[i].volumeIndex))
        {
            // Converted once and stored in whichever of the two faders has the gain flag. The
            // fader ramps to it within its next block.
            const float gain = AudioMixerGain(runtime.currentValues[groups[i].volumeIndex]);
            for (AudioMixerFader* fader : {&group.embeddedFader, &group.meter})
                if ((fader->flags.load(std::memory_order_relaxed) & AudioMixerFader::kFlagGain) != 0)
                    fader->targetGain.store(gain, std::memory_order_relaxed);
            if (group.group != nullptr)
                SK_MIXER(group.group->setAudibilityFactor(gain));
        }
        if (changed(groups[i].pitchIndex) && group.group != nullptr)
            SK_MIXER(group.group->setPitch(runtime.currentValues[groups[i].pitchIndex]));
    }

    const AudioMixerEffectConstant* effects = constant.effects.Get();
    for (uint32_t i = 0; i < constant.effectCount; ++i)
    {
        const AudioMixerEffectConstant& effect = effects[i];
        AudioMixerEffectRuntime& live = runtime.effects[i];
        if (live.dsp == nullptr)
            continue;
        if (changed(effect.wetLevelIndex))
        {
            // A send keeps its level in its own parameter 0, because it scales what goes into the
            // side-chain buffer. Other effects weigh their output connection instead.
            live.wetLevel = AudioMixerGain(runtime.currentValues[effect.wetLevelIndex]);
            if (effect.type == kAudioMixerEffectSend)
                SK_MIXER(live.dsp->setParameter(0, live.wetLevel));
            else if (live.output != nullptr)
                SK_MIXER(live.output->setMix(live.wetLevel));
            ApplyEffectBypass(constant, runtime, i);
        }
        // The dry level depends on two wet levels, this effect's and its dry source's, so a change
        // in either one counts. The source's level is read from currentValues, which makes the
        // order of the two effects in the list irrelevant.
        if (live.dry != nullptr && (changed(effect.wetLevelIndex) || changed(DrySourceWetIndex(constant, runtime, i))))
            SK_MIXER(live.dry->setMix(DryPathLevel(constant, runtime, i)));
        const int32_t* indices = effect.parameterIndices.Get();
        for (int32_t j = 0; indices != nullptr && j < effect.parameterCount; ++j)
            if (changed(indices[j]))
                live.dsp->setParameter(j, runtime.currentValues[indices[j]]);
    }
    // What was just sent becomes the base of the next comparison, so a parameter at rest causes no
    // kit calls.
    for (uint32_t i = 0; i < parameters; ++i)
        runtime.previousValues[i] = runtime.currentValues[i];

    if (constant.groupCount == 0 || runtime.groups[0].group == nullptr)
        return;
    // The meter value is a power, so the threshold passed in must be one as well: -80 dB
    // corresponds to 10^-8. A playing channel anywhere below the master takes precedence and wakes
    // the mixer, however quiet it is.
    AudioMixerFader& meter = runtime.groups[0].meter;
    if (IsAnyChannelPlaying(*runtime.groups[0].group))
        SetMixerSuspended(runtime, false);
    else if ((meter.flags.load(std::memory_order_relaxed) & AudioMixerFader::kFlagAutoSuspend) != 0 &&
             meter.rms.load(std::memory_order_relaxed) < suspendThreshold &&
             meter.suspended.load(std::memory_order_relaxed) == 0)
    {
        // Marks the mixer as suspended, so the check above fails in the next frame and the kit
        // call is not repeated.
        meter.suspended.store(1, std::memory_order_relaxed);
        SetMixerSuspended(runtime, true);
    }
}

// ---- Release

void ReleaseMixerRuntime(AudioMixerRuntime* runtime, const AudioMixerConstant& constant, System& system,
                         const AudioMixerAllocator& allocator)
{
    if (runtime == nullptr)
        return;
    // The constant must be the one the runtime was created from, since its counts bound these
    // loops. Units go before the groups they were added to.
    for (uint32_t i = 0; i < constant.effectCount; ++i)
        if (runtime->effects[i].dsp != nullptr)
            SK_MIXER(runtime->effects[i].dsp->release());
    for (uint32_t i = 0; i < constant.groupCount; ++i)
    {
        if (runtime->groups[i].vuFader != nullptr)
            SK_MIXER(runtime->groups[i].vuFader->release());
    }
    // Runs from the last group to the master, then on to the mute group, which creation made the
    // parent of the master.
    for (uint32_t i = constant.groupCount; i-- > 0;)
        if (runtime->groups[i].group != nullptr)
            SK_MIXER(runtime->groups[i].group->release());
    if (runtime->muteGroup != nullptr)
        SK_MIXER(runtime->muteGroup->release());
    // Runs the kit once between releasing the units and freeing what they use. Their engineData
    // and side-chain pointers lead into internalEffects, groups and the pool, so those arrays have
    // to outlast the units.
    SK_MIXER(system.update());
    for (AudioPluginAdapter*& adapter : runtime->internalAdapters)
        if (adapter != nullptr)
        {
            adapter->Release();
            adapter = nullptr;
        }
    const uint32_t parameters = constant.parameterCount;
    FreeArray(allocator, runtime->startValues, parameters);
    FreeArray(allocator, runtime->currentValues, parameters);
    FreeArray(allocator, runtime->previousValues, parameters);
    FreeArray(allocator, runtime->changed, parameters);
    FreeArray(allocator, runtime->explicitTargets, parameters);
    FreeArray(allocator, runtime->exposedOverrides, constant.exposedParameterCount);
    // Rebuilds the element count from the same product as creation, because the pool's size is not
    // stored.
    FreeArray(allocator, runtime->sideChainPool,
              size_t(constant.sideChainBufferCount) * runtime->sideChainBufferLength);
    FreeArray(allocator, runtime->internalEffects, constant.effectCount);
    FreeArray(allocator, runtime->effects, constant.effectCount);
    FreeArray(allocator, runtime->groups, constant.groupCount);
    // Goes last, because the runtime holds the pointers to the arrays freed above.
    FreeArray(allocator, runtime, 1);
}
