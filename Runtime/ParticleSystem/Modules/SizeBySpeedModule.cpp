/*
 * Scales render sizes by curves sampled at each particle's speed, over whole arrays in Apply or
 * for one copied record in ApplySingle. Both pick the axis curves and turn speed into curve time
 * in the same way, then leave the multiplication to the shared size pass. They pass the same seed
 * offset, so a change to one path has to be made in the other to keep them in step.
 */
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleSizePass.h"
#include "Runtime/ParticleSystem/Modules/ParticleSpeedRange.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void SizeBySpeedModule::Reset()
{
    SetEnabled(false);
    for (MinMaxCurve* c : {&curve, &y, &z})
    {
        *c = MinMaxCurve();
        c->minMaxState = kMMCCurve;
    }
    range = Vector2f(0.0f, 1.0f);
    separateAxes = false;
}

void SizeBySpeedModule::CheckConsistency()
{
    KeepParticleSpeedRangeOpen(range);
}

void SizeBySpeedModule::Apply(const ParticleArrays& particles, float* const sizes[3]) const
{
    // With separateAxes off, all three pointers name curve, whatever y and z hold.
    const MinMaxCurve* const curves[3] = {&GetAxisCurve(0), &GetAxisCurve(1), &GetAxisCurve(2)};
    // Built once for the whole pass. With range (2, 6), speeds 1 and 2 give time 0, while 6 and 9
    // give time 1.
    const ParticleSpeedMapping toTime(range);
    ApplyParticleSizeCurves(curves, kParticleRandomSizeBySpeed, particles, sizes,
                            [&](size_t i) { return toTime(ParticleSpeed(particles, i)); });
}

void SizeBySpeedModule::ApplySingle(const ParticleRecord& particle, bool uses3DSize, float size[3]) const
{
    const MinMaxCurve* const curves[3] = {&GetAxisCurve(0), &GetAxisCurve(1), &GetAxisCurve(2)};
    const float t = ParticleSpeedMapping(range)(ParticleSpeed(particle));
    ApplyParticleSizeCurvesSingle(curves, particle.randomSeed, kParticleRandomSizeBySpeed, uses3DSize, t,
                                  size);
}

template <class TransferFunction> void SizeBySpeedModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(range, "range", kParticleSpeedRangeMetaFlags);
        transfer.Transfer(separateAxes, "separateAxes");
        // Pads after the one-byte bool so that the data that follows starts aligned.
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(SizeBySpeedModule)
