/*
 * Plays a clip, a script filter's output or one-shots through kit channels and keeps those
 * channels in line with the component's settings and place. Play builds a dry and a wet channel
 * group, routes them to an output, makes the main channel, applies the settings and lets the
 * manager schedule the start. From then on the 3D update recomputes position, pan, reverb, pitch
 * and gain and ends in SetVolume. The main sound sits in m_Channel and the others in m_OneShots; a
 * handle can lose its instance, so GetInstance is tested before use. Playback must stop before the
 * groups are released.
 */
#include "Runtime/Audio/AudioSource.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioPlugins.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/AudioKitReport.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace audiokit;

namespace
{
constexpr const char* kSourceReportPath = "Runtime/Audio/AudioSource";
constexpr float kSpeedOfSound = 340.0f;

void ReportSource(int32_t result, int line, const char* call, int32_t instanceID)
{
    ReportAudioKitResult(kSourceReportPath, result, line, call, instanceID);
}
// A macro, so that the line number and the text of the call come from where it is used. The call
// itself runs once, since the second mention is only turned into text. It needs GetInstanceID, so
// it works inside member functions only.
#define SK_REPORT_SOURCE(call) ReportSource((call), __LINE__, #call, GetInstanceID())

// Makes the curve a constant. EvaluateCurve and ClampSingleKey treat a curve with one key as a
// plain value.
void SetSingleKey(AnimationCurve& curve, float value)
{
    const Keyframe key(0.0f, value);
    curve.SetKeys(&key, 1);
}

void PrepareCurve(AnimationCurve& curve)
{
    curve.SetPreInfinity(1);
    curve.SetPostInfinity(1);
    curve.SetRotationOrder(4);
}

audiokit::Vector ToKit(const Vector3f& v)
{
    return audiokit::Vector{v.x, v.y, v.z};
}

// Only constants are clamped at the key. Curves with more keys keep theirs, and the results are
// limited where they are used: in GetRolloffAttenuation, UpdateChannel3D and ReverbMixToRoom. The
// key is changed in place, so the curve's cache has to be invalidated.
void ClampSingleKey(AnimationCurve& curve, float low, float high)
{
    if (curve.GetKeyCount() == 1)
    {
        curve.GetKey(0).value = std::clamp(curve.GetKey(0).value, low, high);
        curve.InvalidateCache();
    }
}
} // namespace

// Converts a linear mix to a room level in millibels, 2000 * log10(mix). A mix of 0.5 gives -602
// and 1.0 gives 0. Above 1 the level rises linearly up to 1000 at 1.1, where it stops. Zero,
// negative and NaN mixes fail both tests and give -10000.
int32_t ReverbMixToRoom(float mix)
{
    if (mix > 1.0f)
        return int32_t((std::min(mix, 1.1f) - 1.0f) * 10000.0f);
    if (mix > 0.0f)
        return int32_t(std::log10(mix) * 2000.0f);
    return -10000;
}

// Accepts null, because a source clears a channel's m_Source when it lets go of the channel.
void AudioSourceChannelStopped(AudioSource* source, const SoundChannel& channel)
{
    if (source != nullptr)
        source->OnChannelStopped(channel);
}

// The call is not forced, so it does something only while the manager virtualizes effects.
void AudioSourceEffectsChanged(AudioSource* source)
{
    if (source != nullptr)
        source->UpdateEffectsActive(false);
}

AudioSource::AudioSource(MemLabelId label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    for (AnimationCurve* curve :
         {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve, &m_ReverbZoneMixCustomCurve})
        PrepareCurve(*curve);
    // A newly built source starts with a constant pan level of 1. Reset instead empties the curve,
    // and CheckConsistency then fills it with 0.
    SetSingleKey(m_PanLevelCustomCurve, 1.0f);
    SetSingleKey(m_SpreadCustomCurve, 0.0f);
    SetSingleKey(m_ReverbZoneMixCustomCurve, 1.0f);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RegisterSource(this);
}

// The manager's lists and the channels' owner belong to the main thread: the source leaves them
// here, before the destructor (which may run on the batch-delete thread).
void AudioSource::CleanupBeforeDestroy()
{
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        manager->RemoveAudioSource(this);
        manager->UnregisterSource(this);
    }
    // The channels may outlive the source, so their back pointers are cleared while the handles
    // can still reach them. After the two releases below nothing here could find them.
    ForEachChannel([](SoundChannelInstance& channel) { channel.m_Source = nullptr; });
    m_Channel.Release();
    m_OneShots.clear();
    Super::CleanupBeforeDestroy();
}

AudioSource::~AudioSource() = default;

// Visits the one-shots first and the main channel last, skipping handles without an instance. It
// walks a copy of the list, because a body that ends a channel can lead to OnChannelStopped, which
// erases from m_OneShots and would break the loop.
template <class Body> void AudioSource::ForEachChannel(Body body)
{
    const std::vector<SoundChannel> oneShots = m_OneShots;
    for (const SoundChannel& channel : oneShots)
        if (SoundChannelInstance* instance = channel.GetInstance())
            body(*instance);
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        body(*instance);
}

void AudioSource::Reset()
{
    Super::Reset();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = m_Mute = m_Spatialize = m_SpatializePostEffects = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    // Emptied curves are the signal for CheckConsistency to put in the defaults: rolloff falling
    // from 1 to 0, pan level 0, spread 0 and reverb mix 1. The clip and the output mixer group are
    // not reset here.
    for (AnimationCurve* curve :
         {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve, &m_ReverbZoneMixCustomCurve})
        curve->SetKeys(nullptr, 0);
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Keeps the maximum above the minimum where float can show it. With a minimum of 1 the gap
    // survives, but 500 + 0.000001 rounds back to 500, so GetRolloffAttenuation still has to test
    // for an empty range.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001f);
    // The curve's time axis is distance divided by m_MaxDistance, so this default runs from full
    // gain at the source to silence at the maximum distance.
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        const Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
        m_RolloffCustomCurve.SetKeys(keys, 2);
    }
    ClampSingleKey(m_RolloffCustomCurve, 0.0f, 1.0f);
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_PanLevelCustomCurve, 0.0f);
    ClampSingleKey(m_PanLevelCustomCurve, 0.0f, 1.0f);
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_SpreadCustomCurve, 0.0f);
    ClampSingleKey(m_SpreadCustomCurve, 0.0f, 1.0f);
    if (m_ReverbZoneMixCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_ReverbZoneMixCustomCurve, 1.0f);
    ClampSingleKey(m_ReverbZoneMixCustomCurve, 0.0f, 1.1f);
    const AudioClip* clip = GetAudioClip();
    // For older data the clip decides: without m_Legacy3D a constant pan level and the reverb mix
    // both become 0, whatever was read. A pan curve with several keys is left alone, and so is a
    // source whose clip does not resolve.
    if (m_LoadedFromOlderData && clip != nullptr && m_PanLevelCustomCurve.GetKeyCount() == 1 &&
        !clip->m_Legacy3D)
    {
        SetSingleKey(m_PanLevelCustomCurve, 0.0f);
        SetSingleKey(m_ReverbZoneMixCustomCurve, 0.0f);
    }
}

// The names and the order are the stored layout, so changing either changes how existing data is
// read. Each Align follows a run of flags, which puts the next wider field back on its boundary.
template <class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Transfer(m_SpatializePostEffects, "SpatializePostEffects");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

void AudioSource::ConvertLegacyRolloff(float rolloffFactor, float minVolume, float maxVolume)
{
    // Gain at distance x: the volume divided by 1 + rolloffFactor * (x - 1), held between
    // minVolume and maxVolume. With volume 1 and factor 1, x = 4 gives 0.25. At x = 0 that factor
    // makes the denominator 0, and q falls back to 1 instead of dividing.
    auto g = [&](float x)
    {
        const float denominator = 1.0f + rolloffFactor * (x - 1.0f);
        const float q = denominator > 0.0f ? 1.0f / denominator : 1.0f;
        return std::max(std::min(m_Volume * q, maxVolume), minVolume);
    };
    std::vector<Keyframe> keys;
    keys.emplace_back(0.0f, g(0.0f), 0.0f, 0.0f);
    // The sample distances double, which puts most keys near the source, where the gain changes
    // fastest. With a maximum of 500 they run 0.1, 0.2, 0.4 and so on to 409.6, thirteen keys
    // besides the two at the ends.
    for (float t = 0.1f; t < m_MaxDistance; t *= 2.0f)
    {
        // Slopes are measured over a tenth of the distance, once to the left and once to the
        // right. They differ where the gain meets minVolume or maxVolume, which keeps the corner
        // sharp.
        const float h = t / 10.0f;
        keys.emplace_back(t, g(t), (g(t) - g(t - h)) / h, (g(t + h) - g(t)) / h);
    }
    keys.emplace_back(m_MaxDistance, g(m_MaxDistance), 0.0f, 0.0f);
    m_RolloffCustomCurve.SetKeys(keys.data(), int(keys.size()));
    m_RolloffMode = kRolloffCustom;
}

void AudioSource::AwakeFromLoad(int32_t mode)
{
    if (IsAddedToManager())
        ApplyParameters();
    // With one of these mode bits set, the current place becomes the last one, so the move made by
    // loading does not count as velocity in the next 3D update.
    if ((mode & (0x1 | 0x4 | 0x8)) != 0)
    {
        m_LastPosition = GetWorldPosition();
        m_HasLastPosition = true;
    }
    Super::AwakeFromLoad(mode);
}

Vector3f AudioSource::GetWorldPosition() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Starting here depends on the world playing, so a source added while it is not stays silent until
// Play is called.
void AudioSource::AddToManager()
{
    if (m_PlayOnAwake && IsWorldPlaying())
        Play(0.0);
}

// A source that leaves the manager keeps no kit groups or units. The next Play makes new ones
// through SetupGroups.
void AudioSource::RemoveFromManager()
{
    Stop(true);
    ReleaseKitObjects();
}

void AudioSource::Update()
{
    // Mode 0 means undecided, and the first Update settles it on 2, the frame loop. Mode 1 leaves
    // the work to FixedUpdate, so just one of the two loops drives the channels.
    if (m_UpdateMode == 0)
        m_UpdateMode = 2;
    if (m_UpdateMode == 2 && IsAddedToManager())
        UpdateChannels3D();
}

void AudioSource::FixedUpdate()
{
    if (m_UpdateMode == 1)
        UpdateChannels3D();
}

// Can be called repeatedly: it creates only what is missing, brings the spatializer unit in line
// with m_Spatialize, then routes the groups and refreshes the channels. Play and PlayOneShot call
// it first because their channels are put into the dry group.
void AudioSource::SetupGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetKitSystem() == nullptr)
        return;
    System* system = manager->GetKitSystem();
    if (m_DryGroup == nullptr)
        SK_REPORT_SOURCE(system->createChannelGroup("ASrcDryGroup", &m_DryGroup));
    if (m_WetGroup == nullptr)
        SK_REPORT_SOURCE(system->createChannelGroup("ASrcWetGroup", &m_WetGroup));
    if (!m_Spatialize)
    {
        // The data pointer was handed out together with the unit, so it is dropped before the unit
        // is released and nothing can write through it afterwards.
        m_SpatializerData = nullptr;
        if (m_SpatializerDSP != nullptr)
            SK_REPORT_SOURCE(m_SpatializerDSP->release());
        m_SpatializerDSP = nullptr;
    }
    else if (m_SpatializerDSP == nullptr && manager->HasSpatializerPlugin())
    {
        AudioPluginRegistryEntry* plugin = manager->FindSpatializerPlugin();
        if (plugin == nullptr)
            LogMessage(kAudioSourceSpatializerMissingMessage, 0, __FILE__, __LINE__, kLogModeWarning,
                       GetInstanceID());
        else
        {
            // Fills m_SpatializerData as well. Creation alone puts the unit in no group; the
            // ApplyFilters call below does that.
            m_SpatializerDSP = CreatePluginDSP(*plugin, *system, nullptr, nullptr, &m_SpatializerData);
            if (m_SpatializerDSP == nullptr)
                LogMessage(kAudioSourceSpatializerFailedMessage, 0, __FILE__, __LINE__, kLogModeWarning,
                           GetInstanceID());
            else
                ApplyFilters();
        }
    }
    AssignOutputGroup();
    UpdateChannels3D();
}

void AudioSource::SetSpatialize(bool spatialize)
{
    m_Spatialize = spatialize;
    // Work is done only when the wish and the unit's presence differ. If the unit could not be
    // made they keep differing, so each later call with true tries again.
    if (spatialize != (m_SpatializerDSP != nullptr))
        SetupGroups();
}

// Links the groups. Normally the dry group feeds the wet group, which carries the filters and
// feeds the output. With m_BypassEffects the dry group goes straight to the output, so the sound
// never passes the filters. Does nothing until both groups exist.
void AudioSource::AssignOutputGroup()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_DryGroup == nullptr || m_WetGroup == nullptr || manager == nullptr)
        return;
    // A mixer group that resolves wins. Otherwise two flags pick one of the manager's four groups:
    // bypassing listener effects while not ignoring the listener volume, for example, gives
    // GetChannelGroup_NoFX_UseVolume.
    ChannelGroup* output = GetMixerGroupChannelGroup(m_OutputAudioMixerGroup.instanceID);
    if (output == nullptr)
        output = m_BypassListenerEffects
                     ? (m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume()
                                               : manager->GetChannelGroup_NoFX_UseVolume())
                     : (m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume()
                                               : manager->GetChannelGroup_FX_UseVolume());
    if (output == nullptr)
        return;
    ChannelGroup* parentGroup = nullptr;
    if (m_BypassEffects)
    {
        // The present parent is asked for first, so a group that already hangs in the right place
        // is not linked again.
        SK_REPORT_SOURCE(m_DryGroup->getParentGroup(&parentGroup));
        ChannelGroup* newParentGroup = output;
        if (parentGroup != newParentGroup)
            SK_REPORT_SOURCE(newParentGroup->addGroup(m_DryGroup));
    }
    else
    {
        SK_REPORT_SOURCE(m_DryGroup->getParentGroup(&parentGroup));
        if (parentGroup != m_WetGroup)
            SK_REPORT_SOURCE(m_WetGroup->addGroup(m_DryGroup));
    }
    // The wet group hangs under the output in both cases, so ending the bypass only has to move
    // the dry group.
    SK_REPORT_SOURCE(m_WetGroup->getParentGroup(&parentGroup));
    ChannelGroup* newParentGroup = output;
    if (parentGroup != newParentGroup)
        SK_REPORT_SOURCE(newParentGroup->addGroup(m_WetGroup));
    ApplyFilters();
    UpdateEffectsActive(false);
}

// Runs the stored settings through their own setters, because a new channel knows none of them.
// The minimum distance goes before the maximum, which is clamped against it. SetSpatialize comes
// last, as it may go through SetupGroups again.
void AudioSource::ApplyParameters()
{
    AssignOutputGroup();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    m_Pan2D = std::clamp(m_Pan2D, -1.0f, 1.0f);
    UpdateChannels3D();
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    SetSpatialize(m_Spatialize);
}

void AudioSource::Play(double time)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetKitSystem() == nullptr)
        return;
    if (!IsAddedToManager())
    {
        LogMessage(kAudioSourceDisabledMessage, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    SetupGroups();
    // A paused main channel resumes where it stood, and the time argument is then not used. A
    // channel that is not paused is stopped and the sound starts anew, while one-shots play on.
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
    {
        channel->setChannelGroup(m_DryGroup);
        if (channel->m_Paused)
        {
            ApplyParameters();
            m_Paused = false;
            UpdatePauseState();
            return;
        }
        Stop(false);
    }
    // The mixer's runtime is ensured before ApplyParameters, whose AssignOutputGroup looks up the
    // mixer group's channel group again.
    if (const AudioMixerGroup* group = ResolveAudioMixerGroup(m_OutputAudioMixerGroup.instanceID))
        if (AudioMixer* mixer = group->GetAudioMixer())
            mixer->EnsureRuntime();
    AudioClip* clip = GetAudioClip();
    // Without a clip the source can still sound, by playing a script filter on its game object.
    if (clip == nullptr)
    {
        PlayScriptFilter(time);
        return;
    }
    m_Channel = clip->CreateChannel(true, 0);
    SoundChannelInstance* channel = m_Channel.GetInstance();
    if (channel == nullptr)
        return;
    // The owner and the group are set before the parameters, and the parameters before scheduling,
    // so the sound is fully set up when the manager starts it.
    channel->m_Source = this;
    channel->setChannelGroup(m_DryGroup);
    ApplyParameters();
    m_Paused = false;
    // Starts at the position last set through SetSecPosition or SetSamplePosition. It is not
    // cleared here, so a later Play starts there too.
    channel->SetPositionPCM(m_PendingSamplePosition);
    ApplyFilters();
    manager->ScheduleSource(this, time);
}

// Plays the first filter on the game object as the sound itself. It returns false, with the source
// left without a main channel, when there is no filter, when the first one is not a script filter,
// when a listener holds it, or when the kit gives no channel.
bool AudioSource::PlayScriptFilter(double time)
{
    std::vector<DSP*> dsps;
    if (!GetFilterDSPs(dsps, true))
        return false;
    // Units come in component order, so a built-in filter placed before the script filter leads to
    // the warning below.
    AudioCustomFilter* filter = AudioCustomFilterOfDSP(dsps.front());
    if (filter == nullptr)
    {
        const GameObject* gameObject = GetGameObjectPtr();
        const EngineString text =
            Format(kAudioSourceOnlyCustomFiltersFormat, gameObject != nullptr ? gameObject->GetName() : "");
        LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return false;
    }
    // Only a listener that still exists blocks the filter. The ID of a destroyed one no longer
    // resolves and is ignored.
    if (filter->m_ListenerID != 0 && Object::IDToPointer(filter->m_ListenerID) != nullptr)
    {
        LogMessage(kAudioSourceFilterHeldByListenerMessage, 0, __FILE__, __LINE__, kLogModeWarning,
                   GetInstanceID());
        return false;
    }
    AudioManager& manager = GetAudioManager();
    DSP* dsp = dsps.front();
    // A unit in no chain answers "not found": nothing to take off.
    if (const Result removed = dsp->remove(); removed != kErrDSPNotFound)
        ReportSource(removed, __LINE__, "m_PlayingDSP->remove()", GetInstanceID());
    Channel* kitChannel = nullptr;
    SK_REPORT_SOURCE(manager.GetKitSystem()->playDSP(0, dsp, true, &kitChannel, m_DryGroup));
    if (kitChannel == nullptr)
        return false;
    // Has to be set before ApplyFilters and ApplyParameters. The first skips this unit, which
    // would otherwise be moved into the wet group while it plays, and SetLoop uses it to keep the
    // channel looping.
    m_PlayingDSP = dsp;
    filter->m_PlayingSourceID = GetInstanceID();
    Channel* fmodChannel = kitChannel;
    SK_REPORT_SOURCE(fmodChannel->setMode(kModeLoopNormal | kMode3D));
    int32_t samplerate = 0;
    SK_REPORT_SOURCE(GetAudioManager().GetKitSystem()->getSoftwareFormat(&samplerate, nullptr, nullptr,
                                                                         nullptr, nullptr, nullptr));
    // The channel's base frequency is set to the output rate, so at pitch 1 the filter's samples
    // pass through without a change of speed.
    SK_REPORT_SOURCE(fmodChannel->setFrequency(float(samplerate)));
    // No clip stands behind this channel, so it gets an empty sound handle, and the kit channel is
    // attached by hand.
    SoundChannelInstance* instance = new SoundChannelInstance(SoundHandle(), true);
    m_Channel = SoundChannel(instance);
    instance->m_Source = this;
    instance->SetFMODChannel(kitChannel);
    instance->setChannelGroup(m_DryGroup);
    ApplyFilters();
    ApplyParameters();
    m_Paused = false;
    manager.ScheduleSource(this, time);
    return true;
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetKitSystem() == nullptr)
        return;
    if (!IsAddedToManager())
    {
        LogMessage(kAudioSourceDisabledMessage, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    SetupGroups();
    SoundChannel channel = clip.CreateChannel(true, 0);
    SoundChannelInstance* instance = channel.GetInstance();
    if (instance == nullptr)
        return;
    instance->m_InstanceFlags |= 1u;
    instance->m_OneShotVolumeScale = volumeScale;
    instance->UpdateVolume();
    // A one-shot plays once even on a looping source. SetLoop keeps to the same rule later.
    instance->SetLoop(false);
    instance->m_Source = this;
    ApplyFilters();
    if (m_DryGroup != nullptr)
        instance->setChannelGroup(m_DryGroup);
    const audiokit::Vector position = ToKit(GetWorldPosition());
    instance->set3DAttributes(&position, nullptr);
    // The channel has to be in the list before ApplyParameters, because the setters reach only
    // m_Channel and the channels listed here.
    m_OneShots.push_back(channel);
    ApplyParameters();
    // The instance is asked for again, as the calls above may have ended the channel.
    if (SoundChannelInstance* live = channel.GetInstance())
        UpdateChannel3D(*live);
    manager->AddAudioSource(this);
    // A one-shot lifts the source's own pause, so a paused main channel goes on as well, unless
    // the manager holds sources paused.
    m_Paused = false;
    UpdatePauseState();
}

void AudioSource::Stop(bool stopOneShots)
{
    m_StartDelayScheduled = m_EndDelayScheduled = false;
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
    {
        // The local handle keeps hold of the channel while m_Channel is emptied. The owner is
        // cleared before Stop, so the ending channel does not call back into this source.
        SoundChannel keep = m_Channel;
        m_Channel.Release();
        channel->m_Source = nullptr;
        channel->Stop();
    }
    m_Channel.Release();
    if (stopOneShots && !m_OneShots.empty())
    {
        // As with the main channel, the source lets go of its list first and stops the channels
        // from a copy.
        const std::vector<SoundChannel> oneShots = m_OneShots;
        m_OneShots.clear();
        for (const SoundChannel& channel : oneShots)
            if (SoundChannelInstance* instance = channel.GetInstance())
            {
                instance->m_Source = nullptr;
                instance->Stop();
            }
    }
    if (m_PlayingDSP != nullptr)
    {
        m_PlayingDSP->remove();
        // Clearing the source ID tells the filter that no source plays it any more.
        if (AudioCustomFilter* filter = AudioCustomFilterOfDSP(m_PlayingDSP))
            filter->m_PlayingSourceID = 0;
        m_PlayingDSP = nullptr;
    }
    // Remaining one-shots still run through the filters and still need the manager's updates. The
    // filters and the manager's entry therefore go only once the list is empty, which Stop(false)
    // may not reach.
    if (m_OneShots.empty())
    {
        std::vector<DSP*> dsps;
        GetFilterDSPs(dsps, false);
        for (DSP* dsp : dsps)
            dsp->remove();
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveAudioSource(this);
    }
}

// Handles a channel that ended while the source still owned it. For the main channel the pending
// delays and the manager's schedule entry are dropped too; a one-shot only leaves the list, and an
// unknown channel changes nothing.
void AudioSource::OnChannelStopped(const SoundChannel& channel)
{
    if (channel == m_Channel)
    {
        m_Channel.Release();
        m_StartDelayScheduled = m_EndDelayScheduled = false;
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnscheduleSource(this);
        return;
    }
    m_OneShots.erase(std::remove(m_OneShots.begin(), m_OneShots.end(), channel), m_OneShots.end());
}

void AudioSource::Pause()
{
    m_Paused = true;
    UpdatePauseState();
}

void AudioSource::UnPause()
{
    m_Paused = false;
    UpdatePauseState();
}

void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // The channels pause when either the source or the manager asks for it. Ending one pause
    // therefore does not start the sound while the other lasts.
    const bool managerPaused = manager->IsSourcePaused(m_IgnoreListenerPause);
    const bool paused = m_Paused || managerPaused;
    if (paused)
    {
        // 0 stands for not paused, so a clock reading of 0 is stored as 1. Repeated calls during
        // one pause keep the first reading.
        if (m_PausedAtClock == 0)
            m_PausedAtClock = std::max<uint64_t>(manager->GetDSPClock(), 1);
    }
    else if (m_PausedAtClock != 0)
    {
        // The DSP clock runs on during a pause, so scheduled starts and ends move by the time
        // lost. Paused at 48000 and resumed at 96000, the span is 48000, and a start set for
        // 100000 moves to 148000.
        const uint64_t span = manager->GetDSPClock() - m_PausedAtClock;
        if (SoundChannelInstance* channel = m_Channel.GetInstance())
        {
            const bool flags[2] = {m_StartDelayScheduled, m_EndDelayScheduled};
            const DelayType types[2] = {kDelayDSPClockStart, kDelayDSPClockEnd};
            for (int i = 0; i < 2; ++i)
            {
                if (!flags[i])
                    continue;
                uint32_t high = 0, low = 0;
                channel->getDelay(types[i], &high, &low);
                // The halves are joined before adding so that the carry reaches the high word:
                // high 0 and low 4294967000 plus 48000 become high 1 and low 47704.
                const uint64_t shifted = ((uint64_t(high) << 32) | low) + span;
                channel->setDelay(types[i], uint32_t(shifted >> 32), uint32_t(shifted));
            }
        }
        m_PausedAtClock = 0;
    }
    ForEachChannel(
        [&](SoundChannelInstance& channel)
        {
            channel.m_Paused = paused;
            channel.UpdatePauseState();
        });
    UpdateEffectsActive(false);
}

// A scheduled source counts as playing before its channel sounds, and so does one with one-shots
// left. The first two tests look at the source's own pause only, while the last one uses the
// channel's flag, which also covers a pause by the manager.
bool AudioSource::IsPlaying()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr && manager->IsScheduled(this) && !m_Paused)
        return true;
    if (!m_OneShots.empty() && !m_Paused)
        return true;
    SoundChannelInstance* channel = m_Channel.GetInstance();
    if (channel == nullptr)
        return false;
    // Without a kit channel the sound may still be on its way, so a pending channel counts as
    // playing.
    if (channel->GetFMODChannel() == nullptr)
        return channel->IsPending();
    return channel->isPlaying() && !channel->m_Paused;
}

// Collects units in component order, which becomes the order in which ApplyFilters adds them. The
// create flag concerns script filters only; built-in filters make their unit either way. Units are
// appended, so the answer is meaningful for a list that starts empty.
bool AudioSource::GetFilterDSPs(std::vector<DSP*>& dsps, bool create)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Vexel::Component& component = gameObject->GetComponentAtIndex(i);
        DSP* dsp = nullptr;
        if (component.Is<AudioFilter>())
            dsp = static_cast<AudioFilter&>(component).GetOrCreateDSP();
        else if (AudioCustomFilter* filter = GetScriptAudioFilter(component, create))
            dsp = create ? filter->GetOrCreateDSP() : filter->GetDSP();
        if (dsp != nullptr)
            dsps.push_back(dsp);
    }
    return !dsps.empty();
}

// Rebuilds the chain by taking each unit off and adding it again in component order, so it can be
// called after any change to filters or routing. Without a wet group there is nowhere to put them.
void AudioSource::ApplyFilters()
{
    if (m_WetGroup == nullptr)
        return;
    std::vector<DSP*> dsps;
    GetFilterDSPs(dsps, true);
    for (DSP* dsp : dsps)
    {
        // This unit is the source of the sound, played by the main channel, and must not be taken
        // away from it.
        if (dsp == m_PlayingDSP)
            continue;
        const Result removed = dsp->remove();
        if (removed != kErrDSPNotFound)
            SK_REPORT_SOURCE(removed);
        SK_REPORT_SOURCE(m_WetGroup->addDSP(dsp, nullptr));
    }
    if (m_SpatializerDSP != nullptr)
    {
        if (const Result removed = m_SpatializerDSP->remove(); removed != kErrDSPNotFound)
            SK_REPORT_SOURCE(removed);
        // After the filters means in the wet group, before them means in the dry group. With
        // effects bypassed the sound skips the wet group, so the spatializer has to sit in the dry
        // one whatever the setting says.
        if (!m_BypassEffects && m_SpatializePostEffects)
            SK_REPORT_SOURCE(m_WetGroup->addDSP(m_SpatializerDSP, nullptr));
        else if (m_DryGroup != nullptr)
            SK_REPORT_SOURCE(m_DryGroup->addDSP(m_SpatializerDSP, nullptr));
    }
}

// With virtualized effects the units run only while some channel is really heard. Without that
// option a plain call returns early, and a forced one switches the units on again.
void AudioSource::UpdateEffectsActive(bool force)
{
    const AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    bool active = true;
    if (manager->m_VirtualizeEffects)
    {
        // Every channel virtual (no main channel counts as virtual) switches the effects off.
        bool allVirtual = m_Channel.GetInstance() == nullptr || m_Channel.GetInstance()->isVirtual();
        for (const SoundChannel& oneShot : std::vector<SoundChannel>(m_OneShots))
            if (SoundChannelInstance* channel = oneShot.GetInstance())
                allVirtual = allVirtual && channel->isVirtual();
        active = !allVirtual;
    }
    else if (!force)
        return;
    // The spatializer ignores m_BypassEffects, which switches off only the built-in filters below.
    // Script filters are not touched here.
    if (m_SpatializerDSP != nullptr)
        SK_REPORT_SOURCE(m_SpatializerDSP->setActive(active));
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Vexel::Component& component = gameObject->GetComponentAtIndex(i);
        if (component.Is<AudioFilter>())
            if (DSP* dsp = static_cast<AudioFilter&>(component).GetOrCreateDSP())
                dsp->setActive(active && !m_BypassEffects);
    }
}

// The new component may be a filter, so the chain is built again to include it.
void AudioSource::OnDidAddComponent(MessageData&)
{
    ApplyFilters();
}

// Has an effect only with a low-pass component on the same game object. The cutoff is written on
// each 3D update, so a value set elsewhere lasts only until the next one.
void AudioSource::ApplyLowPassByDistance(float distance)
{
    const GameObject* gameObject = GetGameObjectPtr();
    AudioLowPassFilter* lowPass =
        gameObject != nullptr ? gameObject->QueryComponent<AudioLowPassFilter>() : nullptr;
    if (lowPass == nullptr)
        return;
    lowPass->SetCutoffFrequency(
        LowPassCutoffFromCurveValue(EvaluateCurve(lowPass->GetLowpassLevelCurve(), distance)));
}

// Stops the channels first, since they play into the groups released below. The pointers end up
// null, which is how SetupGroups knows that it has to create them again.
void AudioSource::ReleaseKitObjects()
{
    Stop(true);
    if (GameObject* gameObject = GetGameObjectPtr())
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Vexel::Component& component = gameObject->GetComponentAtIndex(i);
            // Script filters are looked up without creating them, so releasing does not first make
            // a new one.
            if (component.Is<AudioFilter>())
                static_cast<AudioFilter&>(component).Cleanup();
            else if (AudioCustomFilter* filter = GetScriptAudioFilter(component, false))
                filter->Release();
        }
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP != nullptr)
        SK_REPORT_SOURCE(m_SpatializerDSP->release());
    m_SpatializerDSP = nullptr;
    if (m_DryGroup != nullptr)
        SK_REPORT_SOURCE(m_DryGroup->release());
    if (m_WetGroup != nullptr)
        SK_REPORT_SOURCE(m_WetGroup->release());
    m_DryGroup = m_WetGroup = nullptr;
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip.Dereference();
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    const int32_t id = clip != nullptr ? clip->GetInstanceID() : 0;
    // Setting the clip already in place returns before Stop, so the playing sound is not cut off.
    if (id == m_AudioClip.GetInstanceID())
        return;
    Stop(true);
    m_AudioClip.SetInstanceID(id);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    float channelVolume = m_Volume;
    const float audibilityFactor = 1.0f;
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr)
    {
        // The blend decides how much of the attenuation counts. An attenuation of 0.25 at blend
        // 0.5 gives 1 - 0.75 * 0.5 = 0.625, so a volume of 0.8 reaches the channels as 0.5. At
        // blend 0 distance has no effect.
        const float attenuation =
            1.0f + (GetSpatializerAttenuation() - 1.0f) * m_SpatializerData->spatialBlend;
        // Before the filters (dry group) the channels carry the attenuation; after them the
        // spatializer's input gain does, so the filters hear the source unattenuated. The dry
        // group's factor stays 1: in this kit it is a gain, and it would attenuate twice.
        float gain = 1.0f;
        if (!m_SpatializePostEffects || m_BypassEffects)
            channelVolume = m_Volume * attenuation;
        else
            gain = attenuation;
        audiokit::DSPConnection* dspCon = nullptr;
        SK_REPORT_SOURCE(m_SpatializerDSP->getInput(0, nullptr, &dspCon));
        if (dspCon != nullptr)
            SK_REPORT_SOURCE(dspCon->setMix(gain));
    }
    if (m_DryGroup != nullptr)
        SK_REPORT_SOURCE(m_DryGroup->setAudibilityFactor(audibilityFactor));
    ForEachChannel(
        [&](SoundChannelInstance& channel)
        {
            channel.m_Volume = channelVolume;
            channel.UpdateVolume();
        });
}

// A refused pitch leaves m_Pitch and the channels as they were. The range of -3 to 3 is applied in
// CheckConsistency and not here.
void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        LogMessage(kAudioSourcePitchInfiniteMessage, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        LogMessage(kAudioSourcePitchNaNMessage, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    const AudioClip* clip = GetAudioClip();
    // A negative pitch is refused only when the clip's compression format and load type are both
    // non-zero. Without a clip it is accepted.
    if (pitch < 0.0f && clip != nullptr && clip->m_CompressionFormat != 0 && clip->m_LoadType != 0)
    {
        LogMessage(kAudioSourcePitchNegativeMessage, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    ForEachChannel(
        [&](SoundChannelInstance& channel)
        {
            channel.m_Pitch = m_Pitch;
            channel.UpdatePitch();
        });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    // A played script filter's channel loops its silence for as long as it plays.
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        channel->SetLoop(loop || m_PlayingDSP != nullptr);
    // ApplyParameters runs this for sources with live one-shots, so they are set back to playing
    // once whatever the argument.
    for (const SoundChannel& oneShot : std::vector<SoundChannel>(m_OneShots))
        if (SoundChannelInstance* channel = oneShot.GetInstance())
            channel->SetLoop(false);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachChannel([&](SoundChannelInstance& channel) { channel.setMute(mute); });
}

void AudioSource::SetPriority(int32_t priority)
{
    m_Priority = std::clamp(priority, 0, 256);
    ForEachChannel([&](SoundChannelInstance& channel) { channel.setPriority(m_Priority); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ForEachChannel([&](SoundChannelInstance& channel) { channel.set3DDopplerLevel(m_DopplerLevel); });
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    ForEachChannel([&](SoundChannelInstance& channel)
                   { channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetMaxDistance(float distance)
{
    // The maximum may equal the minimum here. GetRolloffAttenuation answers 1 for such an empty
    // linear range.
    m_MaxDistance = std::max(distance, m_MinDistance);
    ForEachChannel([&](SoundChannelInstance& channel)
                   { channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetSpatialBlend(float blend)
{
    // Only the curve changes. The channels get the new blend at the next 3D update.
    SetSingleKey(m_PanLevelCustomCurve, std::clamp(blend, 0.0f, 1.0f));
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    // The bypass is a matter of routing, so the groups are linked anew at once, even while a sound
    // plays.
    AssignOutputGroup();
}

// A live channel answers in milliseconds, so 1500 gives 1.5. Without one the pending sample
// position is converted at the clip's rate: 22050 samples at 44100 Hz give 0.5. A zero rate is not
// divided by and gives 0.
float AudioSource::GetSecPosition()
{
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        return float(channel->GetPositionMS()) * 0.001f;
    const AudioClip* clip = GetAudioClip();
    if (clip != nullptr && clip->m_Frequency != 0)
        return float(m_PendingSamplePosition) / float(clip->m_Frequency);
    return 0.0f;
}

void AudioSource::SetSecPosition(float seconds)
{
    uint32_t samples = 0;
    if (const AudioClip* clip = GetAudioClip())
    {
        // A negative or NaN time starts at the clip's beginning: converting it to an unsigned
        // sample position would be undefined.
        const double clamped = seconds > 0.0f ? double(seconds) : 0.0;
        // Computed in double, since a float cannot hold every sample index of a long clip. 2.5
        // seconds at 44100 Hz give 110250, and a result beyond 32 bits is held at the largest
        // value.
        const double position = clamped * double(clip->m_Frequency);
        samples = position >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(position);
        if (SoundChannelInstance* channel = m_Channel.GetInstance())
            channel->SetPositionPCM(samples);
    }
    // Stored with or without a channel, so the next Play starts there. Without a clip there is no
    // rate to convert with, and the position becomes 0.
    m_PendingSamplePosition = samples;
}

uint32_t AudioSource::GetSamplePosition()
{
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        return channel->GetPositionPCM();
    return m_PendingSamplePosition;
}

void AudioSource::SetSamplePosition(uint32_t samples)
{
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        channel->SetPositionPCM(samples);
    m_PendingSamplePosition = samples;
}

// Curves run over distance divided by m_MaxDistance: at 50 of 500 the curve is read at 0.1. A
// single key answers directly, an empty curve gives 0, and without a positive maximum the first
// key counts.
float AudioSource::EvaluateCurve(AnimationCurve& curve, float distance)
{
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    if (curve.GetKeyCount() == 1 || !(m_MaxDistance > 0.0f))
        return curve.GetKey(0).value;
    return curve.EvaluateClamp(distance / m_MaxDistance);
}

float AudioSource::GetRolloffAttenuation(float distance) const
{
    float gain = 1.0f;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
    {
        float d = distance;
        const AudioManager* manager = GetAudioManagerPtr();
        const float scale = manager != nullptr ? manager->m_RolloffScale : 1.0f;
        // The scale stretches only the part beyond the minimum distance. With minimum 1, distance
        // 4 and scale 2, d becomes 1 + 2 * 3 = 7 and the gain 1/7 instead of 1/4.
        if (scale != 1.0f)
            d = m_MinDistance + scale * (d - m_MinDistance);
        // The floor avoids a division by zero at the source. Closer than the minimum distance the
        // ratio exceeds 1, and the clamp at the end holds it at full gain.
        gain = m_MinDistance / std::max(d, 0.000001f);
        break;
    }
    case kRolloffLinear:
    {
        const float range = m_MaxDistance - m_MinDistance;
        // With 10 and 110 as limits, distance 60 gives (110 - 60) / 100 = 0.5. Values outside the
        // range are clamped at the end.
        gain = range > 0.0f ? (m_MaxDistance - distance) / range : 1.0f;
        break;
    }
    case kRolloffCustom:
        if (m_MaxDistance > 0.0f)
            gain = const_cast<AnimationCurve&>(m_RolloffCustomCurve).EvaluateClamp(distance / m_MaxDistance);
        break;
    default:
        break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

float AudioSource::GetSpatializerAttenuation() const
{
    const AudioManager* manager = GetAudioManagerPtr();
    // Without a listener the distance stays 0, as in UpdateChannel3D.
    float distance = 0.0f;
    if (manager != nullptr && manager->HasListener())
        distance = Magnitude(GetWorldPosition() - manager->GetListenerPosition());
    float gain = GetRolloffAttenuation(distance);
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr &&
        m_SpatializerData->distanceAttenuation != nullptr)
    {
        // The plug-in may replace the computed gain. Its answer counts only when it returns 0;
        // otherwise the source's own rolloff stands.
        float answered = gain;
        if (m_SpatializerData->distanceAttenuation(GetPluginState(m_SpatializerDSP), distance, gain,
                                                   &answered) == 0)
            gain = answered;
    }
    return gain;
}

float AudioSource::RolloffCallback(Channel* channel, float)
{
    // The kit calls this while mixing, so it reads only the gain that UpdateChannel3D stored in
    // the channel and never the source. The tag is checked before the owner is cast, and a channel
    // without a fitting record gets 1. Relaxed order is enough because no other data depends on
    // this value.
    void* data = nullptr;
    if (channel == nullptr || channel->getUserDataFromMixer(&data) != kOK || data == nullptr)
        return 1.0f;
    const SoundUserData* record = static_cast<const SoundUserData*>(data);
    if (record->tag != SoundChannelInstanceUserDataTag() || record->owner == nullptr)
        return 1.0f;
    return static_cast<const SoundChannelInstance*>(record->owner)
        ->m_RolloffGain.load(std::memory_order_relaxed);
}

void AudioSource::UpdateChannels3D()
{
    const std::vector<SoundChannel> oneShots = m_OneShots;
    for (const SoundChannel& channel : oneShots)
        if (SoundChannelInstance* instance = channel.GetInstance())
            UpdateChannel3D(*instance);
    if (SoundChannelInstance* instance = m_Channel.GetInstance())
        UpdateChannel3D(*instance);
}

void AudioSource::UpdateChannel3D(SoundChannelInstance& channel)
{
    const AudioManager* manager = GetAudioManagerPtr();
    const Vector3f position = GetWorldPosition();
    // With no earlier place known, the current one is used, which makes the first velocity zero.
    if (!m_HasLastPosition)
    {
        m_LastPosition = position;
        m_HasLastPosition = true;
    }
    // A move of 0.5 with an inverse delta of 50 is a velocity of 25 per second. For a near-zero
    // time step the factor stays 1, so a tiny delta cannot blow the velocity up.
    float inverseDelta = 1.0f;
    if (const TimeManager* time = GetTimeManagerPtr())
        if (time->GetDeltaTime() >= 0.00001f)
            inverseDelta = time->GetInvDeltaTime();
    const Vector3f velocity = (position - m_LastPosition) * inverseDelta;
    const audiokit::Vector kitPosition = ToKit(position), kitVelocity = ToKit(velocity);
    channel.set3DAttributes(&kitPosition, &kitVelocity);
    const bool hasListener = manager != nullptr && manager->HasListener();
    const Vector3f listener = hasListener ? manager->GetListenerPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    // Without a listener the source counts as being at distance 0, so the curves are read at their
    // start.
    const float distance = hasListener ? Magnitude(position - listener) : 0.0f;

    ApplyLowPassByDistance(distance);
    const float blend = std::clamp(EvaluateCurve(m_PanLevelCustomCurve, distance), 0.0f, 1.0f);
    const float spread = std::clamp(EvaluateCurve(m_SpreadCustomCurve, distance), 0.0f, 1.0f);
    const float pan = std::clamp(m_Pan2D, -1.0f, 1.0f);
    // A spatializer places the sound itself: the kit's channel stays centred and 2D.
    channel.set3DPanLevel(m_SpatializerDSP != nullptr ? 0.0f : blend);
    // The curve's 0 to 1 becomes degrees, so 0.25 gives 90.
    channel.set3DSpread(spread * 360.0f);
    channel.setPan(m_SpatializerDSP != nullptr ? 0.0f : pan);
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->spatialBlend = blend;
        m_SpatializerData->spread = spread * 360.0f;
        m_SpatializerData->stereoPan = pan;
        PublishSpatializerData(m_SpatializerDSP);
    }

    // The channel stays out of the reverb when it has spatializer data or bypasses reverb zones.
    // Otherwise the mix curve sets the level.
    int32_t room = -10000;
    if (m_SpatializerData == nullptr && !m_BypassReverbZones)
        room = ReverbMixToRoom(EvaluateCurve(m_ReverbZoneMixCustomCurve, distance));
    channel.setReverbProperties(room);

    float dopplerPitch = 1.0f;
    if (hasListener && blend > 0.0f && m_DopplerLevel > 0.0f)
    {
        const Vector3f r = position - listener;
        const float d = Magnitude(r);
        // The relative speed along the line from listener to source, positive when they move
        // apart. At distance 0 there is no direction, so it is 0 and the division is avoided.
        const float v = d > 0.0f ? Dot(velocity - manager->GetListenerVelocity(), r) / d : 0.0f;
        // Moving apart at 34 with both Doppler settings at 1 gives (340 - 34) / 340 = 0.9, a lower
        // pitch, and blend 0.5 softens it to 0.95. The floor keeps the factor above zero at 340
        // and faster.
        const float factor = std::max(
            (kSpeedOfSound - manager->m_DopplerFactor * m_DopplerLevel * v) / kSpeedOfSound, 0.000001f);
        dopplerPitch = (1.0f - blend) + blend * factor;
    }
    channel.m_DopplerPitch = dopplerPitch;
    channel.UpdatePitch();
    // With a spatializer the kit's rolloff answers 1: the attenuation goes through the volume.
    channel.m_RolloffGain.store(m_SpatializerDSP != nullptr ? 1.0f : GetRolloffAttenuation(distance),
                                std::memory_order_relaxed);
    ApplySpatializerMatrices();
    m_LastPosition = position;
    // Comes last because SetVolume uses the spatial blend written above, and a moving source's
    // attenuation has to reach its channels on each update.
    SetVolume(m_Volume);
}

void AudioSource::ApplySpatializerMatrices()
{
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr)
        return;
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    // The scale is left out, so a scaled game object does not distort the directions and distances
    // that the plug-in works out.
    const Matrix4x4f source = transform->GetLocalToWorldMatrixNoScale();
    std::memcpy(m_SpatializerData->sourceMatrix, source.m_Data, sizeof(m_SpatializerData->sourceMatrix));
    const AudioManager* manager = GetAudioManagerPtr();
    const AudioListener* listener = manager != nullptr ? manager->GetFirstAudioListener() : nullptr;
    // With no listener the source's own matrix stands in, which places both at the same point with
    // the same orientation.
    const Matrix4x4f& listenerMatrix = listener != nullptr ? listener->GetListenerMatrix() : source;
    std::memcpy(m_SpatializerData->listenerMatrix, listenerMatrix.m_Data,
                sizeof(m_SpatializerData->listenerMatrix));
    // The plug-in reads its own block on the mixer thread; it takes this copy before its next
    // process.
    PublishSpatializerData(m_SpatializerDSP);
}

// Hooks OnDidAddComponent to its message. Without this a filter added later would stay out of the
// chain until something else called ApplyFilters.
void AudioSource::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnDidAddComponent,
        &MessageMemberCallback<AudioSource, &AudioSource::OnDidAddComponent>,
        kOnDidAddComponent.parameterType);
}

// Passing InitializeClass along ties the message hook to the registration of the class.
void RegisterClass_AudioSource()
{
    RegisterObjectClass<AudioSource>(ClassID::AudioSource, {&AudioSource::InitializeClass, nullptr, nullptr});
}
