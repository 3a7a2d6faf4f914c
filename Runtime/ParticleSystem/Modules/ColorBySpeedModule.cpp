/*
 * Tints the drawn particle colours by speed. The batch route and the single-particle route both
 * build their mapping from the same range and use the same seed offset, so changing either input
 * in one route alone would make a particle's trail or light differ from the particle itself.
 */
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleColorPass.h"
#include "Runtime/ParticleSystem/Modules/ParticleSpeedRange.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TransferInstantiation.h"

void ColorBySpeedModule::Reset()
{
    SetEnabled(false);
    gradient.minMaxState = kMMGGradient;
    range = Vector2f(0.0f, 1.0f);
}

void ColorBySpeedModule::CheckConsistency()
{
    KeepParticleSpeedRangeOpen(range);
}

void ColorBySpeedModule::Apply(const ParticleArrays& particles, uint32_t* colors) const
{
    const ParticleSpeedMapping toTime(range);
    ApplyParticleColorGradient(gradient, kParticleRandomColorBySpeed, particles, colors,
                               [&](size_t i) { return toTime(ParticleSpeed(particles, i)); });
}

void ColorBySpeedModule::ApplySingle(const ParticleRecord& particle, ColorRGBA32& color) const
{
    const float t = ParticleSpeedMapping(range)(ParticleSpeed(particle));
    // Depends on the particle's seed alone, so a particle gets the same number on each call and
    // its blend does not flicker.
    const float r = ParticleRandom01(particle.randomSeed + kParticleRandomColorBySpeed);
    // Multiplies into the incoming colour, which keeps the tint of modules that ran earlier.
    color = MultiplyColorsFast(gradient.Evaluate(t, r), color);
}

template <class TransferFunction> void ColorBySpeedModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range", kParticleSpeedRangeMetaFlags);
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(ColorBySpeedModule)
