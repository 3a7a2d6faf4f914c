/*
 * Builds a mixer's live kit objects from its constant data on first need, then keeps mute and
 * solo, bypass, output routing and suspension in step with that data. EnsureRuntime is the gate:
 * updating, routing, waking and looking up a group go through it and log an error when it fails
 * while audio is enabled. Creating the runtime re-enters it, since UpdateMuteSolo ends in
 * UpdateOutputRouting, so m_Runtime has to be set first. Groups and mixers find each other by
 * instance ID at each use. A mixer's output may be a group of another mixer, so routing and waking
 * follow that chain.
 */
#include "Runtime/Audio/mixer/AudioMixer.h"
#include <algorithm>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace audiokit;

namespace
{
// The single-precision value 0x4054ABF7 the suspend level is computed with.
constexpr float kSuspendLevelFactor = 3.322996f;

// Folds three conditions into one pointer: a manager exists, audio is not disabled and the kit is
// running. Callers may dereference GetKitSystem() once this is not null.
AudioManager* EnabledManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetKitSystem() != nullptr ? manager
                                                                                                   : nullptr;
}

// Reached only after EnabledManager gave a manager, so disabled audio does not fill the log with
// errors.
void LogNotInitialized(int32_t instanceID)
{
    LogMessage(kMixerNotInitializedMessage, 0, __FILE__, __LINE__, kLogModeError, instanceID);
}
} // namespace

// ---- AudioMixerGroup

AudioMixer* AudioMixerGroup::GetAudioMixer() const
{
    // The ID may lead to nothing or to an object of another type, so the type is checked before
    // the cast.
    Object* object = Object::IDToPointer(m_MixerID);
    return object != nullptr && object->Is<AudioMixer>() ? static_cast<AudioMixer*>(object) : nullptr;
}

template <class TransferFunction> void AudioMixerGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(AudioMixerGroup)

AudioMixerGroup* ResolveAudioMixerGroup(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->Is<AudioMixerGroup>() ? static_cast<AudioMixerGroup*>(object)
                                                              : nullptr;
}

// Not a plain lookup: asking the mixer for its channel group creates the mixer's runtime if it has
// none. Gives null when a step of the way from ID to group to mixer fails.
ChannelGroup* GetMixerGroupChannelGroup(int32_t groupInstanceID)
{
    AudioMixerGroup* group = ResolveAudioMixerGroup(groupInstanceID);
    AudioMixer* mixer = group != nullptr ? group->GetAudioMixer() : nullptr;
    return mixer != nullptr ? mixer->GetGroupChannelGroup(group->GetGUID()) : nullptr;
}

// ---- AudioMixer

AudioMixer::AudioMixer(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Allocator(GetDefaultAudioMixerAllocator())
{
}

AudioMixer::~AudioMixer()
{
    // The release reads m_Constant and the kit system, so it comes first, while the mixer is still
    // whole and known to the manager.
    ReleaseRuntime();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveMixer(this);
}

template <class TransferFunction> void AudioMixer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(AudioMixer)

AudioMixerGroup* AudioMixer::GetOutputGroup() const
{
    return ResolveAudioMixerGroup(m_OutputGroupID);
}

bool AudioMixer::EnsureRuntime()
{
    // Checked even when the runtime already exists, so a true result also tells the caller that
    // audio is enabled and the kit is there.
    AudioManager* manager = EnabledManager();
    if (manager == nullptr)
        return false;
    if (m_Runtime != nullptr)
        return true;
    // Loaded once and kept, so a later call that has to create the runtime again starts from the
    // same constant.
    if (m_Constant == nullptr)
        m_Constant = LoadConstant();
    if (m_Constant == nullptr)
        return false;
    m_Runtime = CreateMixerRuntime(*m_Constant, *manager->GetKitSystem(), m_Allocator,
                                   GetStartSnapshotIndex(), m_EnableSuspend);
    if (m_Runtime == nullptr)
        return false;
    manager->AddMixer(this);
    OnRuntimeCreated();
    // Needs m_Runtime set, or it would return at once. It also connects the output, as its last
    // step is UpdateOutputRouting, whose own EnsureRuntime call now returns true early.
    UpdateMuteSolo();
    UpdateBypass();
    return true;
}

void AudioMixer::ReleaseRuntime()
{
    if (m_Runtime == nullptr)
        return;
    // Asks for the manager itself and not through EnabledManager, so a runtime is still released
    // while audio is disabled, as long as the kit exists.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr && manager->GetKitSystem() != nullptr && m_Constant != nullptr)
        ReleaseMixerRuntime(m_Runtime, *m_Constant, *manager->GetKitSystem(), m_Allocator);
    m_Runtime = nullptr;
}

void AudioMixer::UpdateMuteSolo()
{
    if (EnabledManager() == nullptr || m_Runtime == nullptr || m_Constant == nullptr)
        return;
    const AudioMixerConstant& constant = *m_Constant;
    const AudioMixerGroupConstant* groups = constant.groups.Get();
    // One soloed group anywhere switches the whole mixer to solo mode, where the mute flags are no
    // longer looked at.
    bool soloMode = false;
    for (uint32_t i = 0; i < constant.groupCount; ++i)
        soloMode = soloMode || groups[i].solo != 0;
    // Each group takes its state from itself and its ancestors. Say groups 2 and 3 are children of
    // 1 and 0, and 1 is a child of 0: with 1 soloed, group 2 finds it on the way up and stays
    // audible, while 3 reaches the master without a find and is muted.
    for (uint32_t j = 0; j < constant.groupCount; ++j)
    {
        bool found = false;
        // The walk stops at the master and after groupCount steps (a cycle in the parent indices).
        uint32_t index = j;
        for (uint32_t steps = 0; index < constant.groupCount && steps <= constant.groupCount; ++steps)
        {
            if (soloMode ? groups[index].solo != 0 : groups[index].mute != 0)
            {
                found = true;
                break;
            }
            // Tested after the flags, so a mute on the master itself (index 0) is found by every
            // group whose walk gets there.
            if (index == 0)
                break;
            index = groups[index].parentIndex;
        }
        // A find means opposite things: in solo mode it keeps the group audible, otherwise it
        // mutes it.
        SetGroupMuted(constant, *m_Runtime, int32_t(j), soloMode ? !found : found);
    }
    UpdateOutputRouting();
}

void AudioMixer::UpdateBypass()
{
    if (EnabledManager() == nullptr || m_Runtime == nullptr || m_Constant == nullptr)
        return;
    const AudioMixerConstant& constant = *m_Constant;
    const AudioMixerEffectConstant* effects = constant.effects.Get();
    for (uint32_t i = 0; i < constant.effectCount; ++i)
    {
        AudioMixerEffectRuntime& live = m_Runtime->effects[i];
        if (live.dsp == nullptr)
            continue;
        const AudioMixerEffectConstant& effect = effects[i];
        // The index is signed: a negative one means no group is consulted, and it has to be ruled
        // out before the cast makes it a large number.
        const bool groupBypass = effect.groupIndex >= 0 &&
                                 uint32_t(effect.groupIndex) < constant.groupCount &&
                                 constant.groups.Get()[effect.groupIndex].bypassEffects != 0;
        const bool bypass = live.wetLevel == 0.0f || groupBypass || effect.bypass != 0;
        const uint32_t target = uint32_t(effect.sendTargetEffectIndex);
        // The cast turns the sign into size: a target of 4 stays 4 and passes, while -3 becomes
        // 0xFFFFFFFD and passes only with a wet level of exactly 0.
        if (!(target < 0x80000000u || (live.wetLevel == 0.0f && target == 0xFFFFFFFDu)))
            continue;
        // The kit is written only when its state differs. A failure of either call ends in the one
        // message below, and the loop goes on with the next effect.
        bool current = false;
        int32_t result = live.dsp->getBypass(&current);
        if (result == kOK && current != bypass)
            result = live.dsp->setBypass(bypass);
        if (result != kOK)
            ConsolePrintf(kAudioMixerKitErrorFormat, kAudioMixerRuntimePath, __LINE__, ErrorString(result),
                          result);
    }
}

void AudioMixer::UpdateOutputRouting()
{
    AudioMixerGroup* output = GetOutputGroup();
    // Owner first: the mixer holding the output group gets its runtime and its own output before
    // this one is connected to it.
    AudioMixer* owner = output != nullptr ? output->GetAudioMixer() : nullptr;
    if (owner != nullptr && owner != this)
        owner->UpdateOutputRouting();
    AudioManager* manager = EnabledManager();
    if (manager == nullptr)
        return;
    if (!EnsureRuntime())
    {
        LogNotInitialized(GetInstanceID());
        return;
    }
    // The fallback, used without an output group and also when the owner does not know the group's
    // GUID. The error is logged, yet the mixer still gets an output.
    ChannelGroup* target = manager->GetChannelGroup_FX_UseVolume();
    if (owner != nullptr)
    {
        if (ChannelGroup* group = owner->GetGroupChannelGroup(output->GetGUID()))
            target = group;
        else
        {
            const EngineString text = Format(kMixerInvalidOutputFormat, GetName());
            LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        }
    }
    if (target != nullptr)
        ConnectMixerOutput(*m_Runtime, *target);
    // Comes last, so that playing sources are assigned to groups whose mixer is already connected.
    ApplySourceRouting(this);
}

ChannelGroup* AudioMixer::GetGroupChannelGroup(const AudioMixerGUID& guid)
{
    if (EnabledManager() == nullptr)
        return nullptr;
    if (!EnsureRuntime())
    {
        LogNotInitialized(GetInstanceID());
        return nullptr;
    }
    // The leading :: is needed: the member of the same name hides the runtime's function.
    return ::GetGroupChannelGroup(*m_Constant, *m_Runtime, guid);
}

// Waking this mixer alone would not be enough, as its sound passes through the mixers it outputs
// to, and a suspended one further on would hold it back.
void AudioMixer::WakeMixerChain()
{
    AudioMixer* mixer = this;
    // Each mixer at most once: a cycle of outputs ends the walk.
    std::vector<AudioMixer*> visited;
    while (mixer != nullptr && EnabledManager() != nullptr)
    {
        if (std::find(visited.begin(), visited.end(), mixer) != visited.end())
            break;
        visited.push_back(mixer);
        if (!mixer->EnsureRuntime())
        {
            LogNotInitialized(mixer->GetInstanceID());
            return;
        }
        SetMixerSuspended(*mixer->m_Runtime, false);
        AudioMixerGroup* output = mixer->GetOutputGroup();
        mixer = output != nullptr ? output->GetAudioMixer() : nullptr;
    }
}

// A null mixer means every playing source is assigned again. Otherwise only those whose output
// group belongs to the given mixer are.
void AudioMixer::ApplySourceRouting(AudioMixer* mixer)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // A copy, so the loop does not depend on the manager's list standing still while sources are
    // reassigned. The check inside skips a source that has stopped playing since the copy was
    // made.
    const std::vector<AudioSource*> playing = manager->GetPlayingSources();
    for (AudioSource* source : playing)
    {
        if (!manager->IsPlayingSource(source))
            continue;
        AudioMixerGroup* group = ResolveAudioMixerGroup(source->GetOutputAudioMixerGroup().instanceID);
        if (mixer == nullptr || (group != nullptr && group->GetAudioMixer() == mixer))
            source->AssignOutputGroup();
    }
}

float AudioMixer::GetSuspendLevel() const
{
    // Works out to roughly 10^(threshold / 10): a threshold of -20 gives 2^(-6.646), about 0.01.
    // With suspending off the level is 0.
    return m_EnableSuspend ? AudioMixerFastExp2(m_SuspendThreshold * 0.1f * kSuspendLevelFactor) : 0.0f;
}

void AudioMixer::Update(float deltaTime)
{
    AudioManager* manager = EnabledManager();
    if (manager == nullptr)
        return;
    if (!EnsureRuntime())
    {
        LogNotInitialized(GetInstanceID());
        return;
    }
    // The suspend level is computed anew on each call, so a changed threshold takes effect at the
    // next update without rebuilding the runtime.
    UpdateMixerRuntime(*m_Constant, *m_Runtime, deltaTime, *manager->GetKitSystem(), GetSuspendLevel());
}
