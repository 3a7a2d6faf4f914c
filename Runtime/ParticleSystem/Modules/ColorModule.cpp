/*
 * Tints the drawn particle colours by age. The batch route reads the stored age percentage while
 * the single-particle route derives the age from the record's lifetimes; both feed the same
 * gradient with the same seed offset, so the two must stay in step.
 */
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleColorPass.h"
#include "Runtime/ParticleSystem/Modules/ParticleSpeedRange.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void ColorModule::Reset()
{
    SetEnabled(false);
    gradient.minMaxState = kMMGGradient;
}

void ColorModule::Apply(const ParticleArrays& particles, uint32_t* colors) const
{
    const float* age = particles.agePercent.data();
    // The stored age is a percentage: 25 gives gradient time 0.25.
    ApplyParticleColorGradient(gradient, kParticleRandomColorOverLifetime, particles, colors,
                               [age](size_t i) { return age[i] * 0.01f; });
}

void ColorModule::ApplySingle(const ParticleRecord& particle, ColorRGBA32& color) const
{
    const float t = ParticleRecordNormalizedAge(particle);
    const float r = ParticleRandom01(particle.randomSeed + kParticleRandomColorOverLifetime);
    // The result replaces the caller's colour, so a second call would tint it twice.
    color = MultiplyColorsFast(gradient.Evaluate(t, r), color);
}

template <class TransferFunction> void ColorModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(ColorModule)
