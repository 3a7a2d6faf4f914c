#pragma once
// Native audio effect plug-ins adapted to the audio kit. Each effect definition becomes an adapter
// (a kit DSP description whose callbacks forward to the plug-in, with owned copies of the
// definition and its parameters, reference-counted); the audio manager keeps a registry of them,
// refreshed from the native plug-in list; CreatePluginDSP makes a kit DSP with a zeroed instance
// state that follows the engine's DSP clock, handles side-chain buffers and, for spatializers,
// owns a spatializer data block.
//
//   uint32_t count = 0;
//   AudioPluginRegistryEntry* entries = RefreshAudioPluginRegistry(count);
//   DSP* dsp = CreatePluginDSP(entries[0], system, nullptr, nullptr, nullptr);
//
// Invariant: the registry is built and searched on the main thread only; the kit callbacks on the
// mixer thread touch only their instance state (its adapter reference keeps the copied definition
// alive; its flags word is changed only by atomic read-modify-writes, as the main thread sets a
// mixer group's mute bit in it), the DSP-clock record (atomics, read) and the plug-in.
#include <atomic>
#include <cstdint>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioPluginInterface.h"

class AudioPluginAdapter
{
public:
    // Copies the definition, its name (terminated) and its parameters; reference count 1. `failed`
    // is set when the definition cannot be adapted.
    AudioPluginAdapter(const NativeAudioEffectDefinition& definition, bool& failed);
    AudioPluginAdapter(const AudioPluginAdapter&) = delete;
    AudioPluginAdapter& operator=(const AudioPluginAdapter&) = delete;

    void AddReference() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // Frees the adapter when the count falls to 0.
    void Release();
    int32_t GetReferenceCount() const { return m_References.load(std::memory_order_relaxed); }

    // Release is the way to let go; the destructor runs when the count falls to 0.
    ~AudioPluginAdapter();

    const NativeAudioEffectDefinition& GetDefinition() const { return m_Definition; }
    const char* GetName() const { return m_Definition.name; }
    bool IsSpatializer() const { return (m_Definition.flags & kAudioEffectFlagSpatializer) != 0; }
    bool IsSideChainTarget() const { return (m_Definition.flags & kAudioEffectFlagSideChainTarget) != 0; }
    audiokit::DSPDescription& GetDescription() { return m_Description; }

private:
    audiokit::DSPDescription m_Description;
    NativeAudioEffectDefinition m_Definition{};
    std::vector<audiokit::DSPParameterDescription> m_KitParameters;
    std::vector<NativeAudioParameterDefinition> m_Parameters;
    std::vector<char*> m_Descriptions; // owned copies of the parameters' description texts
    std::atomic<int32_t> m_References{1};
};

struct AudioPluginRegistryEntry
{
    AudioPluginAdapter* adapter = nullptr; // counted reference; null for a built-in kit DSP type
    bool failed = false;
    bool seen = false;
    int32_t kitDSPType = 0; // non-zero: a built-in kit DSP instead of a plug-in effect
};

// Brings the audio manager's registry up to date with the native plug-in list: definitions of
// the same name are matched to the first entry of that name; entries no plug-in offers any more
// are removed (the last entry takes the freed place). Null and 0 while audio is off or empty.
AudioPluginRegistryEntry* RefreshAudioPluginRegistry(uint32_t& count);
// Refreshes, then appends the entries whose definition is a spatializer.
void CollectSpatializers(std::vector<AudioPluginRegistryEntry*>& spatializers);
// A spatializer instance's data block as the main thread writes it: a copy of the block its
// plug-in reads (null for other units), which PublishSpatializerData hands to the instance's next
// process. The plug-in's block itself is written only on the mixer thread, before the process.
NativeAudioSpatializerData* GetSpatializerDataForWriting(audiokit::DSP* dsp);
void PublishSpatializerData(audiokit::DSP* dsp);
// The registry entry of that effect name (after a refresh), or null.
AudioPluginRegistryEntry* FindAudioPlugin(const char* name);
// Drops every entry (the audio manager's clean-up).
void ClearAudioPluginRegistry();

// A kit DSP for the entry, or null. The instance state carries `engineData` and the side-chain
// buffer; `spatializerData` (may be null) receives the main thread's copy of the block a
// spatializer's create made (GetSpatializerDataForWriting).
audiokit::DSP* CreatePluginDSP(const AudioPluginRegistryEntry& entry, audiokit::System& system,
                               void* engineData, float* sideChainBuffer,
                               NativeAudioSpatializerData** spatializerData);
// The instance state of a DSP made by CreatePluginDSP (its user data), else null.
NativeAudioEffectState* GetPluginState(audiokit::DSP* dsp);

// The kit callbacks each description carries (mixer thread for process).
audiokit::Result PluginCreate(audiokit::DSPState* state);
audiokit::Result PluginRelease(audiokit::DSPState* state);
audiokit::Result PluginReset(audiokit::DSPState* state);
audiokit::Result PluginProcess(audiokit::DSPState* state, float* in, float* out, uint32_t length,
                               int32_t inChannels, int32_t outChannels);
audiokit::Result PluginSetPosition(audiokit::DSPState* state, uint32_t position);
audiokit::Result PluginSetParameter(audiokit::DSPState* state, int32_t index, float value);
audiokit::Result PluginGetParameter(audiokit::DSPState* state, int32_t index, float* value, char* valueText);
