#pragma once
// The audio mixer object and its groups: the engine-side owner of one mixer runtime
// (AudioMixerRuntime.h). The mixer makes sure its runtime exists before any use, routes its output
// into a group of another mixer (or the audio manager's "FX_UseVol" group), keeps group mute and
// solo and effect bypass in the kit, wakes the chain of mixers a source plays into, and advances
// the runtime once per frame (the audio manager's mixer list). A group knows its mixer and carries
// the GUID the runtime finds it by; sources reach a group through "OutputAudioMixerGroup".
//
// No type record registers these classes in this program, so no mixer exists at run time; they
// behave as described when one does (tests register them with test ids).
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Objects/NamedObject.h"

namespace audiokit
{
class ChannelGroup;
}
class AudioMixer;

constexpr const char* kMixerNotInitializedMessage = "Mixer is not initialized";
constexpr const char* kMixerInvalidOutputFormat =
    "Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.";

class AudioMixerGroup : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(AudioMixerGroup, NamedObject)
public:
    AudioMixerGroup(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    // The owning mixer (null when it does not resolve).
    AudioMixer* GetAudioMixer() const;
    void SetAudioMixerInstanceID(int32_t instanceID) { m_MixerID = instanceID; }
    const AudioMixerGUID& GetGUID() const { return m_GUID; }
    void SetGUID(const AudioMixerGUID& guid) { m_GUID = guid; }

protected:
    ~AudioMixerGroup() override = default;

private:
    int32_t m_MixerID = 0;
    AudioMixerGUID m_GUID{};
};

class AudioMixer : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(AudioMixer, NamedObject)
public:
    AudioMixer(MemLabelId label, ObjectCreationMode mode);

    // True when the runtime exists or could be made; false while audio is off or without a
    // constant or a runtime.
    bool EnsureRuntime();
    void Update(float deltaTime);
    void ReleaseRuntime();
    void UpdateMuteSolo();
    void UpdateBypass();
    void UpdateOutputRouting();
    // The kit group of the mixer's group with that GUID (the "MuteGroup" while muted), or null.
    audiokit::ChannelGroup* GetGroupChannelGroup(const AudioMixerGUID& guid);
    void WakeMixerChain();
    // Every playing source whose output group belongs to `mixer` (every one for null) re-assigns
    // its output group.
    static void ApplySourceRouting(AudioMixer* mixer);

    // "OutputAudioMixerGroup" (instance id, 0 = the device output through "FX_UseVol").
    void SetOutputGroupInstanceID(int32_t instanceID) { m_OutputGroupID = instanceID; }
    AudioMixerGroup* GetOutputGroup() const;
    // The suspend threshold (dB) and whether a silent mixer suspends.
    float m_SuspendThreshold = -80.0f;
    bool m_EnableSuspend = true;
    bool m_UpdateOnUnscaledTime = false;

    // The constant the runtime is built from (kept by the caller while the mixer lives).
    void SetConstant(const AudioMixerConstant* constant) { m_Constant = constant; }
    const AudioMixerConstant* GetConstant() const { return m_Constant; }
    AudioMixerRuntime* GetRuntime() const { return m_Runtime; }
    // The level the frame step passes to the runtime: about 10^(threshold / 10) with suspension
    // on, else 0.
    float GetSuspendLevel() const;

protected:
    ~AudioMixer() override;
    // The queries left to a mixer class: the constant when it is missing, the
    // snapshot the runtime starts from, and a notification once the runtime exists.
    virtual const AudioMixerConstant* LoadConstant() { return m_Constant; }
    virtual int32_t GetStartSnapshotIndex() { return 0; }
    virtual void OnRuntimeCreated() {}

private:
    const AudioMixerConstant* m_Constant = nullptr;
    AudioMixerRuntime* m_Runtime = nullptr;
    AudioMixerAllocator m_Allocator;
    int32_t m_OutputGroupID = 0;
};

// The mixer group of a source's "OutputAudioMixerGroup" (null when it does not resolve).
AudioMixerGroup* ResolveAudioMixerGroup(int32_t instanceID);
// The kit group a source routes to for that group: the owning mixer's GetGroupChannelGroup, or
// null when the reference, the mixer or the group does not resolve.
audiokit::ChannelGroup* GetMixerGroupChannelGroup(int32_t groupInstanceID);
