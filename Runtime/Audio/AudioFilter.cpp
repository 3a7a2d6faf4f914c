/*
 * Gives each filter component one kit DSP and keeps it in step with the component. The DSP is made
 * lazily, bypassed while the component is disabled and released by Cleanup. A file-wide list
 * records the filters that hold a DSP, so a kit shutdown can release them all. The subclasses pick
 * the DSP type in their constructors, hold the serialized settings within range and push them
 * through UpdateParameters, which does nothing until a DSP exists.
 */
#include "Runtime/Audio/AudioFilter.h"
#include <algorithm>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

using namespace audiokit;

float LowPassCutoffFromCurveValue(float value)
{
    // The negative case returns early, so std::min only has to cap the top: 0.5 gives 10 + 10995 =
    // 11005 Hz, and 1 or more gives 22000 Hz.
    if (value < 0.0f)
        return 10.0f;
    return 10.0f + 21990.0f * std::min(value, 1.0f);
}

namespace
{
bool FilterAudioOff()
{
    // The null test comes first because the other two dereference the manager. CreateDSP relies on
    // a false result here to use the manager and its kit system unchecked.
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled() || manager->GetKitSystem() == nullptr;
}

// Every built-in filter that holds a DSP (main thread), so that a kit shutdown releases the DSPs
// of filters that neither a source nor a listener reaches.
std::vector<AudioFilter*>& FiltersWithDSPs()
{
    static std::vector<AudioFilter*> filters;
    return filters;
}
} // namespace

void ReleaseAudioFilterDSPs()
{
    // Cleanup takes each filter off the list.
    while (!FiltersWithDSPs().empty())
        FiltersWithDSPs().back()->Cleanup();
}

// ---- AudioFilter

AudioFilter::~AudioFilter() = default;

// The list holds raw pointers and the destructor releases nothing, so the filter must leave the
// list here, before its memory goes.
void AudioFilter::CleanupBeforeDestroy()
{
    Cleanup();
    Super::CleanupBeforeDestroy();
}

void AudioFilter::CreateDSP()
{
    if (FilterAudioOff() || m_DSP != nullptr || m_DSPType == kNoDSPType)
        return;
    DSP* dsp = nullptr;
    if (GetAudioManager().GetKitSystem()->createDSPByType(DSPType(m_DSPType), &dsp) != kOK || dsp == nullptr)
        return;
    m_DSP = dsp;
    // A filter is listed exactly while m_DSP is set. ReleaseAudioFilterDSPs depends on this:
    // Cleanup returns early without a DSP, so a listed filter without one would make its loop
    // endless.
    FiltersWithDSPs().push_back(this);
    m_DSP->setBypass(!GetEnabled());
}

DSP* AudioFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

void AudioFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    m_DSP->release();
    m_DSP = nullptr;
    std::vector<AudioFilter*>& filters = FiltersWithDSPs();
    filters.erase(std::remove(filters.begin(), filters.end(), this), filters.end());
}

void AudioFilter::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    UpdateParameters();
}

void AudioFilter::AddToManager()
{
    if (FilterAudioOff())
        return;
    GetOrCreateDSP();
    // CreateDSP sets only the bypass, so a DSP made just now still needs the component's settings;
    // they go in before the bypass is lifted.
    UpdateParameters();
    if (m_DSP != nullptr)
        m_DSP->setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    // The DSP is kept and only bypassed, so enabling the filter again reuses it.
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

template <class TransferFunction> void AudioFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)

// ---- AudioLowPassFilter

AudioLowPassFilter::AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = kDSPTypeLowPass;
    m_LowpassLevelCustomCurve.SetPreInfinity(2);
    m_LowpassLevelCustomCurve.SetPostInfinity(2);
    m_LowpassLevelCustomCurve.SetRotationOrder(4);
}

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_LowpassResonanceQ = 1.0f;
    m_CurveNeedsScaling = false;
    // Emptying the curve makes the CheckConsistency call below put the single default key back.
    m_LowpassLevelCustomCurve.SetKeys(nullptr, 0);
    CheckConsistency();
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowpassResonanceQ = std::clamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
    {
        const Keyframe key(0.0f, kDefaultCurveValue);
        m_LowpassLevelCustomCurve.SetKeys(&key, 1);
    }
}

// Converts a curve whose key times are distances into one over 0 to 1, using the source's max
// distance. Without a source or a positive distance the flag stays set, so a later awake tries
// again.
void AudioLowPassFilter::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    if (!m_CurveNeedsScaling)
        return;
    const GameObject* gameObject = GetGameObjectPtr();
    const AudioSource* source = gameObject != nullptr ? gameObject->QueryComponent<AudioSource>() : nullptr;
    if (source == nullptr || !(source->m_MaxDistance > 0.0f))
        return;
    const float factor = 1.0f / source->m_MaxDistance;
    for (int i = 0; i < m_LowpassLevelCustomCurve.GetKeyCount(); ++i)
    {
        Keyframe& key = m_LowpassLevelCustomCurve.GetKey(i);
        // Times shrink by the factor and slopes grow by it, which keeps the curve's shape. With a
        // max distance of 500, a key at 250 moves to 0.5 and a slope of -0.002 becomes -1.
        key.time *= factor;
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    m_LowpassLevelCustomCurve.InvalidateCache();
    // Clearing the flag keeps another awake from scaling the same keys twice.
    m_CurveNeedsScaling = false;
}

void AudioLowPassFilter::UpdateParameters()
{
    // Only the resonance is sent, since the cutoff is not stored in this component.
    if (DSP* dsp = GetDSP())
        dsp->setParameter(kDSPFilterResonance, m_LowpassResonanceQ);
}

void AudioLowPassFilter::SetCutoffFrequency(float hz)
{
    // Without a DSP the value is dropped, not remembered, so the caller has to set it again once
    // one exists.
    if (DSP* dsp = GetDSP())
        dsp->setParameter(kDSPFilterCutoff, hz);
}

template <class TransferFunction> void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // The read only marks the curve, because scaling needs the AudioSource on the game object,
        // which AwakeFromLoad looks up.
        if (transfer.IsStoredVersion(2))
            m_CurveNeedsScaling = true;
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)

// ---- AudioHighPassFilter

AudioHighPassFilter::AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = kDSPTypeHighPass;
}

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = std::clamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::UpdateParameters()
{
    if (DSP* dsp = GetDSP())
    {
        dsp->setParameter(kDSPFilterCutoff, m_CutoffFrequency);
        dsp->setParameter(kDSPFilterResonance, m_HighpassResonanceQ);
    }
}

template <class TransferFunction> void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)

void RegisterClass_AudioFilters()
{
    RegisterAbstractObjectClass<AudioFilter>(ClassID::AudioFilter);
    RegisterObjectClass<AudioLowPassFilter>(ClassID::AudioLowPassFilter);
    RegisterObjectClass<AudioHighPassFilter>(ClassID::AudioHighPassFilter);
}
