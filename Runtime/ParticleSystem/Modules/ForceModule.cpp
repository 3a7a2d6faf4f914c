#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"
#include <algorithm>
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

void ForceModule::Reset()
{
    x = MinMaxCurve();
    y = MinMaxCurve();
    z = MinMaxCurve();
    randomizePerFrame = false;
}

namespace
{
// The per-particle random numbers of the three axes in the random states.
constexpr uint32_t kForceRandom[3] = {0x3F1A77C9u, 0x9D20B64Bu, 0x5E81F03Du};

float NormalizedForceAge(const ParticleArrays& p, size_t i)
{
    return std::clamp(p.agePercent[i] * 0.01f, 0.0f, 1.0f);
}
} // namespace

void ForceModule::Update(ParticleArrays& p, size_t from, size_t to, float dt) const
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    for (size_t i = from; i < to; ++i)
    {
        const float age = NormalizedForceAge(p, i);
        for (int a = 0; a < 3; ++a)
            p.velocity[a][i] += axes[a]->Evaluate(age, ParticleRandom01(p.randomSeed[i] + kForceRandom[a])) * dt;
    }
}

void ForceModule::ApplyProcedural(ParticleArrays& p) const
{
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    MinMaxCurveIntegrals integrals[3];
    for (int a = 0; a < 3; ++a)
        integrals[a].Build(*axes[a]);
    const size_t n = p.GetParticleCount();
    for (size_t i = 0; i < n; ++i)
    {
        const float age = NormalizedForceAge(p, i);
        const float lifetime = 1.0f / p.invStartLifetime[i];
        for (int a = 0; a < 3; ++a)
        {
            const float r = ParticleRandom01(p.randomSeed[i] + kForceRandom[a]);
            p.velocity[a][i] += lifetime * integrals[a].Integral(age, r);
            p.position[a][i] += lifetime * lifetime * integrals[a].DoubleIntegral(age, r);
        }
    }
}

template <class TransferFunction> void ForceModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(ForceModule)
