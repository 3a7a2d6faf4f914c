#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"
#include <algorithm>
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

void VelocityModule::Reset()
{
    SetEnabled(false);
    x = MinMaxCurve();
    y = MinMaxCurve();
    z = MinMaxCurve();
}

namespace
{
// The per-particle random numbers of the three axes in the random states.
constexpr uint32_t kVelocityRandom[3] = {0x1BCC2E51u, 0x7E3A9C15u, 0xC04F1D63u};

float NormalizedAge(const ParticleArrays& p, size_t i)
{
    return std::clamp(p.agePercent[i] * 0.01f, 0.0f, 1.0f);
}
} // namespace

void VelocityModule::Update(ParticleArrays& p, size_t from, size_t to) const
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    for (size_t i = from; i < to; ++i)
    {
        const float age = NormalizedAge(p, i);
        for (int a = 0; a < 3; ++a)
            p.animatedVelocity[a][i] +=
                axes[a]->Evaluate(age, ParticleRandom01(p.randomSeed[i] + kVelocityRandom[a]));
    }
}

void VelocityModule::ApplyProcedural(ParticleArrays& p) const
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    MinMaxCurveIntegrals integrals[3];
    for (int a = 0; a < 3; ++a)
        integrals[a].Build(*axes[a]);
    const size_t n = p.GetParticleCount();
    for (size_t i = 0; i < n; ++i)
    {
        const float age = NormalizedAge(p, i);
        const float lifetime = 1.0f / p.invStartLifetime[i];
        for (int a = 0; a < 3; ++a)
        {
            const float r = ParticleRandom01(p.randomSeed[i] + kVelocityRandom[a]);
            p.position[a][i] += lifetime * integrals[a].Integral(age, r);
            p.animatedVelocity[a][i] = axes[a]->Evaluate(age, r);
        }
    }
}

template <class TransferFunction> void VelocityModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(VelocityModule)
