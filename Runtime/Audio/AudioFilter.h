#pragma once
// The built-in audio filters: components that each own one kit DSP of a built-in type. A source
// picks up the filters of its game object onto its wet group, a listener those of its game object
// onto the audio manager's "FX_IgnoreVol" group.
//
//   AudioFilter          (181, abstract) the DSP, made on first need, bypassed while disabled
//   AudioLowPassFilter   (169) "m_LowpassResonanceQ" and "lowpassLevelCustomCurve" (transfer
//                        version 3); its cutoff is set by sources (by distance) and the listener
//   AudioHighPassFilter  (165) "m_CutoffFrequency" and "m_HighpassResonanceQ"
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Objects/Behaviour.h"

namespace audiokit
{
class DSP;
}

// Before the kit stops: every built-in filter releases its DSP (made anew on next need), whether a
// source, a listener or neither holds it.
void ReleaseAudioFilterDSPs();

// The cutoff (Hz) of a low-pass curve value: 10 + 21990 × clamp(value, 0, 1), 10 for a negative one.
float LowPassCutoffFromCurveValue(float value);

class AudioFilter : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(AudioFilter, Behaviour)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::AudioFilter;
    // The DSP type that asks for no DSP.
    static constexpr int32_t kNoDSPType = 0x10000;

    AudioFilter(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void AwakeFromLoad(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void CleanupBeforeDestroy() override;

    // The DSP, created when missing (null while audio is off or for kNoDSPType).
    audiokit::DSP* GetOrCreateDSP();
    void CreateDSP();
    audiokit::DSP* GetDSP() const { return m_DSP; }
    // Releases the DSP and forgets it; the next need makes a new one.
    void Cleanup();
    // Pushes the parameters to the DSP when it exists.
    virtual void UpdateParameters() {}

protected:
    ~AudioFilter() override;
    int32_t m_DSPType = kNoDSPType;

private:
    audiokit::DSP* m_DSP = nullptr;
};

class AudioLowPassFilter : public AudioFilter
{
    SK_DECLARE_OBJECT_CLASS(AudioLowPassFilter, AudioFilter)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::AudioLowPassFilter;
    // The key an empty curve gets: about 5008 Hz.
    static constexpr float kDefaultCurveValue = 0.22727273f;

    AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(int32_t mode) override;
    void UpdateParameters() override;

    // Index 0 of the DSP when it exists (Hz).
    void SetCutoffFrequency(float hz);
    AnimationCurve& GetLowpassLevelCurve() { return m_LowpassLevelCustomCurve; }
    const AnimationCurve& GetLowpassLevelCurve() const { return m_LowpassLevelCustomCurve; }

    float m_LowpassResonanceQ = 1.0f;
    AnimationCurve m_LowpassLevelCustomCurve;
    // Set by the read of stored version 2, whose key times are distances.
    bool m_CurveNeedsScaling = false;

protected:
    ~AudioLowPassFilter() override = default;
};

class AudioHighPassFilter : public AudioFilter
{
    SK_DECLARE_OBJECT_CLASS(AudioHighPassFilter, AudioFilter)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::AudioHighPassFilter;

    AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    // Cutoff 10 .. 22000 Hz, resonance 1 .. 10.
    void CheckConsistency() override;
    void UpdateParameters() override;

    float m_CutoffFrequency = 5000.0f;
    float m_HighpassResonanceQ = 1.0f;

protected:
    ~AudioHighPassFilter() override = default;
};

void RegisterClass_AudioFilters();
