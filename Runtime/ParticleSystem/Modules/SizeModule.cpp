/*
 * Scales render sizes by curves sampled at each particle's normalized age, over whole arrays in
 * Apply or for one copied record in ApplySingle. The two differ only in where the age comes from;
 * curve choice, seed offset and the shared size pass are the same.
 */
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleSizePass.h"
#include "Runtime/ParticleSystem/Modules/ParticleSpeedRange.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void SizeModule::Reset()
{
    SetEnabled(false);
    for (MinMaxCurve* c : {&curve, &y, &z})
    {
        *c = MinMaxCurve();
        c->minMaxState = kMMCCurve;
    }
    separateAxes = false;
}

void SizeModule::Apply(const ParticleArrays& particles, float* const sizes[3]) const
{
    const MinMaxCurve* const curves[3] = {&GetAxisCurve(0), &GetAxisCurve(1), &GetAxisCurve(2)};
    const float* age = particles.agePercent.data();
    // agePercent counts in hundredths of the life, so 25 samples the curves at 0.25.
    ApplyParticleSizeCurves(curves, kParticleRandomSizeOverLifetime, particles, sizes,
                            [age](size_t i) { return age[i] * 0.01f; });
}

void SizeModule::ApplySingle(const ParticleRecord& particle, bool uses3DSize, float size[3]) const
{
    const MinMaxCurve* const curves[3] = {&GetAxisCurve(0), &GetAxisCurve(1), &GetAxisCurve(2)};
    // Derived from the record's lifetimes: a start lifetime of 4 with 3 remaining gives 0.25,
    // matching an agePercent of 25.
    const float t = ParticleRecordNormalizedAge(particle);
    ApplyParticleSizeCurvesSingle(curves, particle.randomSeed, kParticleRandomSizeOverLifetime, uses3DSize, t,
                                  size);
}

template <class TransferFunction> void SizeModule::Transfer(TransferFunction& transfer)
{
    // The remap pass visits nothing in this module, not even its curves.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(SizeModule)
