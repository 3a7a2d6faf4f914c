/*
 * Wraps native plug-in effect definitions in reference-counted adapters and runs their instances
 * as kit DSPs. A registry refresh copies new definitions into adapters and drops entries whose
 * name is no longer offered; creating an instance fills a state record, takes an adapter reference
 * and hands the record to the kit as user data. The kit callbacks get that record back through the
 * DSP state, bring it up to date where needed and forward to the plug-in, turning its answer into
 * a kit result. Spatializer settings cross from the main thread to the process callback through a
 * mutex-guarded staging copy. Release undoes what creation built: spatializer block, staging,
 * adapter reference, then the state itself.
 */
#include "Runtime/Audio/AudioPlugins.h"
#include <atomic>
#include <cstring>
#include <mutex>
#include "Runtime/Audio/AudioDSPClock.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/NativePlugins/NativePlugins.h"

using namespace audiokit;

namespace
{
// The kit's answers for a unit without a state and for a plug-in callback that failed.
constexpr Result kMissingStateResult = Result(36);
constexpr Result kPluginFailedResult = kErrUnsupported; // 80
// Entry pointers returned by the registry functions point into the vector, so this capacity lets
// it grow to 1024 entries without moving them.
constexpr size_t kRegistryReserve = 1024;

// Returns an owned, terminated copy to be freed with SK_FREE under the same memory label. Null
// text gives an empty string rather than null, so a parameter's description can be read without a
// check.
char* CopyText(const char* text)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    char* copy = static_cast<char*>(SK_MALLOC(kMemAudio, length + 1));
    if (length > 0)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Null when the kit passes no DSP state or when no instance record is attached; the callbacks
// answer kMissingStateResult in both cases.
NativeAudioEffectState* StateOf(DSPState* state)
{
    return state != nullptr ? static_cast<NativeAudioEffectState*>(state->pluginData) : nullptr;
}

// Current tick, frame flags, rate and buffer size from the DSP-clock record.
void RefreshFromClock(NativeAudioEffectState& state)
{
    const AudioDSPClockRecord& clock = *state.dspClock;
    // The main thread sets and clears other bits (a mixer group's mute, SetGroupMuted) meanwhile.
    std::atomic_ref<uint32_t> flags(state.flags);
    // Only bits 0-1 are replaced. With flags 1001 in binary and clock bits 10, the exchange stores
    // (1001 & ~0011) | 0010 = 1010, so the side-chain bit survives.
    const uint32_t fromClock =
        clock.frameFlags.load(std::memory_order_relaxed) & kAudioEffectStateFlagsFromClock;
    uint32_t expected = flags.load(std::memory_order_relaxed);
    // A failed exchange reloads `expected` with the current word, so the next try merges the clock
    // bits into whatever another thread has just stored; a plain store could lose that change.
    while (!flags.compare_exchange_weak(expected, (expected & ~kAudioEffectStateFlagsFromClock) | fromClock,
                                        std::memory_order_relaxed))
    {
    }
    state.currentDSPTick = clock.masterClock.load(std::memory_order_acquire);
    state.sampleRate = clock.outputSampleRate.load(std::memory_order_relaxed);
    state.dspBufferSize = clock.dspBufferLength.load(std::memory_order_relaxed);
}

void SetIdentity(float* matrix)
{
    // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, which reads the same in row or
    // column order.
    for (int i = 0; i < 16; ++i)
        matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

// The vector belongs to the audio manager, so there is no registry to reach without one and
// callers must check for null.
std::vector<AudioPluginRegistryEntry>* Registry()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? &manager->GetPluginRegistry() : nullptr;
}
} // namespace

// ---- Adapter

AudioPluginAdapter::AudioPluginAdapter(const NativeAudioEffectDefinition& definition, bool& failed)
{
    failed = false;
    // A bytewise copy still holds the plug-in's own `parameters` pointer; it is redirected to the
    // adapter's array further down, once that array is filled.
    std::memcpy(&m_Definition, &definition, sizeof(m_Definition));
    m_Definition.name[sizeof(m_Definition.name) - 1] = '\0';
    static_assert(sizeof(m_Description.name) == sizeof(m_Definition.name), "both names hold 32 characters");
    std::memcpy(m_Description.name, m_Definition.name, sizeof(m_Description.name)); // terminated above
    m_Description.channels = 0;
    // A definition that states a count but gives no array is treated as having no parameters: a
    // count of 4 with a null pointer becomes 0 here, in the copied definition and in the kit
    // description.
    const uint32_t count = definition.parameters != nullptr ? definition.parameterCount : 0;
    m_Definition.parameterCount = count;
    // Both arrays get their final size before any element is filled. The definition and the kit
    // description keep raw pointers to their storage, so resizing either later would leave those
    // pointers dangling.
    m_Parameters.resize(count);
    m_KitParameters.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const NativeAudioParameterDefinition& from = definition.parameters[i];
        NativeAudioParameterDefinition& copy = m_Parameters[i];
        std::memcpy(&copy, &from, sizeof(copy));
        copy.name[sizeof(copy.name) - 1] = '\0';
        copy.unit[sizeof(copy.unit) - 1] = '\0';
        char* description = CopyText(from.description);
        // This list owns the text. The plug-in-style record and the kit record share the same
        // pointer and must not free it.
        m_Descriptions.push_back(description);
        copy.description = description;
        DSPParameterDescription& kit = m_KitParameters[i];
        kit.minimum = from.minimum;
        kit.maximum = from.maximum;
        kit.defaultValue = from.defaultValue;
        static_assert(sizeof(kit.name) == sizeof(copy.name) && sizeof(kit.label) == sizeof(copy.unit));
        std::memcpy(kit.name, copy.name, sizeof(kit.name)); // both terminated above
        std::memcpy(kit.label, copy.unit, sizeof(kit.label));
        kit.description = description;
    }
    // From here the definition refers only to the adapter's parameter records, so an index passed
    // to the plug-in and the kit's parameter list describe the same entries.
    m_Definition.parameters = m_Parameters.empty() ? nullptr : m_Parameters.data();
    m_Description.create = &PluginCreate;
    m_Description.release = &PluginRelease;
    m_Description.reset = &PluginReset;
    m_Description.read = &PluginProcess;
    m_Description.setPosition = &PluginSetPosition;
    m_Description.setParameter = &PluginSetParameter;
    m_Description.getParameter = &PluginGetParameter;
    m_Description.numParameters = int32_t(count);
    m_Description.parameters = m_KitParameters.empty() ? nullptr : m_KitParameters.data();
}

AudioPluginAdapter::~AudioPluginAdapter()
{
    // The parameter records only borrow these texts, so freeing them through this list releases
    // each one exactly once.
    for (char* text : m_Descriptions)
        SK_FREE(kMemAudio, text);
}

// The adapter may be destroyed inside this call, so a caller must not touch it, or a definition
// reference taken from it, afterwards. The acquire-release decrement makes other threads' earlier
// use of the adapter visible before the thread that reaches 0 deletes it.
void AudioPluginAdapter::Release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        AudioPluginAdapter* self = this;
        SK_DELETE(self, kMemAudio);
    }
}

// ---- Registry

AudioPluginRegistryEntry* RefreshAudioPluginRegistry(uint32_t& count)
{
    // Set before the early return so that callers looping up to `count` do nothing when there is
    // no manager or audio is disabled.
    count = 0;
    AudioManager* manager = GetAudioManagerPtr();
    std::vector<AudioPluginRegistryEntry>* registry = Registry();
    if (manager == nullptr || manager->IsAudioDisabled() || registry == nullptr)
        return nullptr;
    if (registry->capacity() < kRegistryReserve)
        registry->reserve(kRegistryReserve);
    // Start of a mark and sweep. Built-in kit DSP entries have no plug-in to mark them, so they
    // begin as seen and survive the sweep; the others must be matched again below.
    for (AudioPluginRegistryEntry& entry : *registry)
        entry.seen = entry.kitDSPType != 0;
    const int pluginCount = NativePlugins::GetCount();
    for (int plugin = 0; plugin < pluginCount; ++plugin)
    {
        NativeAudioEffectDefinition* definitions = nullptr;
        const int definitionCount = NativePlugins::GetAudioEffectDefinitions(plugin, &definitions);
        for (int d = 0; definitions != nullptr && d < definitionCount; ++d)
        {
            const NativeAudioEffectDefinition& definition = definitions[d];
            // Names are compared in the form the adapter stores, cut to 31 characters and
            // terminated. The text in the plug-in's own record need not be terminated, so it is
            // not passed to strcmp directly.
            char name[sizeof(definition.name)];
            std::memcpy(name, definition.name, sizeof(name));
            name[sizeof(name) - 1] = '\0';
            bool found = false;
            for (AudioPluginRegistryEntry& entry : *registry)
                if (entry.adapter != nullptr && std::strcmp(entry.adapter->GetName(), name) == 0)
                {
                    // A match is by name alone and keeps the existing adapter with the definition
                    // it copied earlier. A second definition with the same name, from this or
                    // another plug-in, also lands here and adds no entry.
                    entry.seen = true;
                    found = true;
                    break;
                }
            if (found)
                continue;
            // The adapter starts with a count of 1, and that reference passes to the registry when
            // the entry is pushed.
            AudioPluginRegistryEntry entry;
            entry.adapter = SK_NEW(AudioPluginAdapter, kMemAudio)(definition, entry.failed);
            entry.seen = true;
            if (entry.failed)
                entry.adapter->Release();
            else
                registry->push_back(entry);
        }
    }
    // The index advances only past a kept entry. With [A, B, C] and B unseen, C moves into slot 1,
    // the vector shrinks to two, and slot 1 is examined again so that C is not skipped. Order is
    // therefore not preserved, and an entry pointer from an earlier refresh may now refer to a
    // different effect.
    for (size_t i = 0; i < registry->size();)
    {
        if ((*registry)[i].seen)
        {
            ++i;
            continue;
        }
        // Drops only the registry's reference. Instances still running hold their own, so their
        // copied definition stays alive until their release callback.
        if ((*registry)[i].adapter != nullptr)
            (*registry)[i].adapter->Release();
        (*registry)[i] = registry->back();
        registry->pop_back();
    }
    count = uint32_t(registry->size());
    return registry->empty() ? nullptr : registry->data();
}

// The pointers refer to registry slots, not copies; use them before the next refresh, which may
// move or remove entries. The output vector is appended to, not cleared.
void CollectSpatializers(std::vector<AudioPluginRegistryEntry*>& spatializers)
{
    uint32_t count = 0;
    AudioPluginRegistryEntry* entries = RefreshAudioPluginRegistry(count);
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].adapter != nullptr && entries[i].adapter->IsSpatializer())
            spatializers.push_back(&entries[i]);
}

// A null name still refreshes the registry but matches nothing. Built-in kit entries have no
// adapter and so cannot be found by name.
AudioPluginRegistryEntry* FindAudioPlugin(const char* name)
{
    uint32_t count = 0;
    AudioPluginRegistryEntry* entries = RefreshAudioPluginRegistry(count);
    for (uint32_t i = 0; name != nullptr && i < count; ++i)
        if (entries[i].adapter != nullptr && std::strcmp(entries[i].adapter->GetName(), name) == 0)
            return &entries[i];
    return nullptr;
}

// Adapters used by live instances outlast this call, since each instance state counts its own
// reference.
void ClearAudioPluginRegistry()
{
    std::vector<AudioPluginRegistryEntry>* registry = Registry();
    if (registry == nullptr)
        return;
    for (AudioPluginRegistryEntry& entry : *registry)
        if (entry.adapter != nullptr)
            entry.adapter->Release();
    registry->clear();
}

// ---- Instances

DSP* CreatePluginDSP(const AudioPluginRegistryEntry& entry, System& system, void* engineData,
                     float* sideChainBuffer, NativeAudioSpatializerData** spatializerData)
{
    DSP* dsp = nullptr;
    // A built-in type carries no instance state: the engine data, side-chain buffer and
    // `spatializerData` arguments are left unused, and GetPluginState is not meant for the result.
    if (entry.kitDSPType != 0)
        return system.createDSPByType(DSPType(entry.kitDSPType), &dsp) == kOK ? dsp : nullptr;
    AudioPluginAdapter* adapter = entry.adapter;
    if (adapter == nullptr)
        return nullptr;
    auto* state = static_cast<NativeAudioEffectState*>(SK_MALLOC(kMemAudio, sizeof(NativeAudioEffectState)));
    // Zeroing matters beyond the fields set below: it leaves the private bytes reading as a null
    // staging pointer, the spatializer block null and the previous tick at 0.
    std::memset(state, 0, sizeof(*state));
    state->structSize = kAudioEffectStateInterfaceSize32;
    state->engineData = engineData;
    state->sideChainBuffer = sideChainBuffer;
    state->dspClock = &GetAudioDSPClockRecord();
    state->hostInterfaceVersion = kAudioPluginInterfaceVersion;
    // The reference belongs to the instance and is given back by PluginRelease, or below when
    // creation fails.
    adapter->AddReference();
    state->adapter = adapter;
    if (adapter->IsSideChainTarget())
        state->flags |= kAudioEffectStateFlagSideChainTarget;
    // The description is copied by the kit at creation: its user data is this instance's state.
    DSPDescription description = adapter->GetDescription();
    description.userData = state;
    // PluginCreate uses the state's clock, adapter and flags, so all of them are filled before
    // this call. When the plug-in refuses, PluginCreate frees only the spatializer block; the
    // adapter reference and the state are returned here.
    if (system.createDSP(&description, &dsp) != kOK || dsp == nullptr)
    {
        adapter->Release();
        SK_FREE(kMemAudio, state);
        return nullptr;
    }
    // GetPluginState accepts a state only when its `dsp` matches and the DSP's user data points to
    // it. Both must be set before the spatializer lookup below, which would otherwise give null.
    state->dsp = dsp;
    dsp->setUserData(state);
    if (spatializerData != nullptr)
        *spatializerData = GetSpatializerDataForWriting(dsp);
    return dsp;
}

NativeAudioEffectState* GetPluginState(DSP* dsp)
{
    void* data = nullptr;
    if (dsp == nullptr || dsp->getUserData(&data) != kOK || data == nullptr)
        return nullptr;
    auto* state = static_cast<NativeAudioEffectState*>(data);
    // The version field and the back pointer tell a state made by CreatePluginDSP from other user
    // data a DSP may carry.
    return state->hostInterfaceVersion == kAudioPluginInterfaceVersion && state->dsp == dsp ? state : nullptr;
}

// ---- Spatializer blocks

namespace
{
// The main thread's side of a spatializer instance's data block. The plug-in reads the block in
// its process on the mixer thread; the source writes `main` freely on the main thread and
// publishes it into `pending` under the mutex; the process takes a published copy into the block
// before the plug-in runs. Invariant: the block is written only by the plug-in and by the mixer
// thread's process, `pending` and `changed` only under the mutex, `main` only on the main thread.
struct SpatializerStaging
{
    std::mutex mutex;
    NativeAudioSpatializerData pending{};
    bool changed = false;
    NativeAudioSpatializerData main{};
};

// The staging pointer is kept as raw bytes at the start of `enginePrivate`. It is copied out with
// memcpy because a byte array promises neither the alignment nor the type of a pointer.
SpatializerStaging* StagingOf(const NativeAudioEffectState& state)
{
    SpatializerStaging* staging = nullptr;
    std::memcpy(&staging, state.enginePrivate, sizeof(staging));
    return staging;
}

void SetStaging(NativeAudioEffectState& state, SpatializerStaging* staging)
{
    std::memcpy(state.enginePrivate, &staging, sizeof(staging));
}

// The fields the engine writes; the plug-in's own (its distance callback) stay as it set them.
void CopyEngineFields(const NativeAudioSpatializerData& from, NativeAudioSpatializerData& to)
{
    std::memcpy(to.listenerMatrix, from.listenerMatrix, sizeof(to.listenerMatrix));
    std::memcpy(to.sourceMatrix, from.sourceMatrix, sizeof(to.sourceMatrix));
    to.spatialBlend = from.spatialBlend;
    to.reverbZoneMix = from.reverbZoneMix;
    to.spread = from.spread;
    to.stereoPan = from.stereoPan;
}

// Before the plug-in's process: a published copy, when the main thread is not writing one.
void TakePublishedSpatializerData(NativeAudioEffectState& state)
{
    SpatializerStaging* staging = StagingOf(state);
    if (staging == nullptr || state.spatializerData == nullptr)
        return;
    // The mixer thread never waits here. If the main thread holds the mutex, this block runs with
    // the previous values and `changed` stays true, so a later block picks the data up.
    std::unique_lock<std::mutex> lock(staging->mutex, std::try_to_lock);
    if (!lock.owns_lock() || !staging->changed)
        return;
    CopyEngineFields(staging->pending, *state.spatializerData);
    staging->changed = false;
}
} // namespace

NativeAudioSpatializerData* GetSpatializerDataForWriting(DSP* dsp)
{
    NativeAudioEffectState* state = GetPluginState(dsp);
    SpatializerStaging* staging = state != nullptr ? StagingOf(*state) : nullptr;
    return staging != nullptr ? &staging->main : nullptr;
}

// Publishing twice before the next process keeps only the newer values, as `pending` is
// overwritten. Writes to `main` have no effect on the plug-in until this is called.
void PublishSpatializerData(DSP* dsp)
{
    NativeAudioEffectState* state = GetPluginState(dsp);
    SpatializerStaging* staging = state != nullptr ? StagingOf(*state) : nullptr;
    if (staging == nullptr)
        return;
    std::lock_guard<std::mutex> lock(staging->mutex);
    staging->pending = staging->main;
    staging->changed = true;
}

// ---- Kit callbacks

Result PluginCreate(DSPState* kitState)
{
    NativeAudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kMissingStateResult;
    RefreshFromClock(*state);
    const NativeAudioEffectDefinition& definition = state->adapter->GetDefinition();
    // The block has to exist before the plug-in's create runs, since that is where the plug-in can
    // store its distance callback.
    if (state->adapter->IsSpatializer())
    {
        auto* data = static_cast<NativeAudioSpatializerData*>(
            SK_MALLOC(kMemAudio, sizeof(NativeAudioSpatializerData)));
        std::memset(data, 0, sizeof(*data));
        SetIdentity(data->listenerMatrix);
        SetIdentity(data->sourceMatrix);
        state->spatializerData = data;
    }
    if (definition.create != nullptr && definition.create(state) != kAudioEffectOK)
    {
        if (state->spatializerData != nullptr)
            SK_FREE(kMemAudio, state->spatializerData);
        // Cleared so that no later step can free or read the released block.
        state->spatializerData = nullptr;
        return kPluginFailedResult;
    }
    if (state->spatializerData != nullptr)
    {
        // The main thread's copy starts as the plug-in left the block (its distance callback).
        auto* staging = new SpatializerStaging;
        staging->main = *state->spatializerData;
        staging->pending = staging->main;
        SetStaging(*state, staging);
    }
    kitState->pluginData = state;
    return kOK;
}

// Frees everything the instance owns even when the plug-in's release reports failure; the failure
// only changes the result.
Result PluginRelease(DSPState* kitState)
{
    NativeAudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kMissingStateResult;
    // Detaches the state first, so GetPluginState on this DSP gives null instead of a record about
    // to be freed.
    if (kitState->instance != nullptr)
        kitState->instance->setUserData(nullptr);
    AudioPluginAdapter* adapter = state->adapter;
    const NativeAudioEffectDefinition& definition = adapter->GetDefinition();
    int32_t answer = kAudioEffectOK;
    if (definition.release != nullptr)
        answer = definition.release(state);
    if (adapter->IsSpatializer() && state->spatializerData != nullptr)
        SK_FREE(kMemAudio, state->spatializerData);
    delete StagingOf(*state);
    SetStaging(*state, nullptr);
    kitState->pluginData = nullptr;
    // `definition` refers into the adapter, so this comes after its last use. The adapter pointer
    // was read into a local beforehand, and the state that held it goes last.
    adapter->Release();
    SK_FREE(kMemAudio, state);
    return answer == kAudioEffectOK ? kOK : kPluginFailedResult;
}

Result PluginReset(DSPState* kitState)
{
    NativeAudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kMissingStateResult;
    const NativeAudioEffectDefinition& definition = state->adapter->GetDefinition();
    if (definition.reset == nullptr)
        return kOK;
    return definition.reset(state) == kAudioEffectOK ? kOK : kPluginFailedResult;
}

// Runs one block: clock, side-chain check, published spatializer data, then the plug-in. That
// order lets the plug-in see the current tick and the newest settings it could get without
// waiting.
Result PluginProcess(DSPState* kitState, float* in, float* out, uint32_t length, int32_t inChannels,
                     int32_t outChannels)
{
    NativeAudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kMissingStateResult;
    RefreshFromClock(*state);
    bool clearAfter = false;
    // Counts interleaved samples: 1024 frames of 2 channels make 2048 floats. A negative channel
    // count is taken as 0, so it cannot turn into a huge size.
    const size_t sideChainCount = size_t(length) * size_t(inChannels > 0 ? inChannels : 0);
    if (state->sideChainBuffer != nullptr && (state->flags & kAudioEffectStateFlagSideChainTarget) != 0)
    {
        // Blocks without a gap read what the sends wrote for this block; after a gap the sends of
        // some earlier block are stale.
        if (state->currentDSPTick == state->previousDSPTick + length)
            clearAfter = true;
        else
            std::memset(state->sideChainBuffer, 0, sideChainCount * sizeof(float));
    }
    TakePublishedSpatializerData(*state);
    const NativeAudioEffectDefinition& definition = state->adapter->GetDefinition();
    int32_t answer = kAudioEffectOK;
    if (definition.process != nullptr)
        answer = definition.process(state, in, out, length, inChannels, outChannels);
    // Updated after the plug-in has run, so during its process `previousDSPTick` still names the
    // block before, and the next call can test for a gap.
    state->previousDSPTick = state->currentDSPTick;
    // Emptied once consumed, so this block's sends are not heard again in the next one.
    if (clearAfter)
        std::memset(state->sideChainBuffer, 0, sideChainCount * sizeof(float));
    return answer == kAudioEffectOK ? kOK : kPluginFailedResult;
}

Result PluginSetPosition(DSPState* kitState, uint32_t position)
{
    NativeAudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kMissingStateResult;
    const NativeAudioEffectDefinition& definition = state->adapter->GetDefinition();
    // An optional callback the plug-in leaves out is a success, not an error; the reset and
    // parameter calls follow the same rule.
    if (definition.setPosition == nullptr)
        return kOK;
    return definition.setPosition(state, position) == kAudioEffectOK ? kOK : kPluginFailedResult;
}

// The index is passed on unchecked against the parameter count, so rejecting one out of range is
// left to the plug-in or the kit.
Result PluginSetParameter(DSPState* kitState, int32_t index, float value)
{
    NativeAudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kMissingStateResult;
    const NativeAudioEffectDefinition& definition = state->adapter->GetDefinition();
    if (definition.setFloatParameter == nullptr)
        return kOK;
    return definition.setFloatParameter(state, index, value) == kAudioEffectOK ? kOK : kPluginFailedResult;
}

// Without a getter in the definition, the answer is success and `value` and `valueText` keep what
// the caller put there.
Result PluginGetParameter(DSPState* kitState, int32_t index, float* value, char* valueText)
{
    NativeAudioEffectState* state = StateOf(kitState);
    if (state == nullptr)
        return kMissingStateResult;
    const NativeAudioEffectDefinition& definition = state->adapter->GetDefinition();
    if (definition.getFloatParameter == nullptr)
        return kOK;
    return definition.getFloatParameter(state, index, value, valueText) == kAudioEffectOK
               ? kOK
               : kPluginFailedResult;
}
