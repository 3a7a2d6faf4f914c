#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/Serialize/TransferInstantiation.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

void TrailModule::Reset()
{
    SetEnabled(false);
    lifetime = MinMaxCurve();
    colorOverLifetime = MinMaxGradient();
    widthOverTrail = MinMaxCurve();
    colorOverTrail = MinMaxGradient();
    dieWithParticles = true;
    vertexCount = 0;
}

void TrailModule::CountVertices(const ParticleArrays& particles)
{
    uint32_t vertices = 0;
    if (particles.usesTrails)
    {
        const size_t n = particles.GetParticleCount() < particles.trails.count.size()
                             ? particles.GetParticleCount()
                             : particles.trails.count.size();
        for (size_t i = 0; i < n; ++i)
            if (particles.trails.count[i] > 0)
                vertices += 2u * uint32_t(particles.trails.count[i]) + 4u;
    }
    vertexCount = vertices;
}

void TrailModule::CheckConsistency()
{
    if (!(lifetime.scalar >= 0.0f))
    {
        lifetime.scalar = 0.0f;
        lifetime.BuildOptimizedCurves();
    }
    else if (lifetime.scalar > 1.0f)
    {
        lifetime.scalar = 1.0f;
        lifetime.BuildOptimizedCurves();
    }
}

template <class TransferFunction> void TrailModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(lifetime, "lifetime");
        transfer.Transfer(colorOverLifetime, "colorOverLifetime");
        transfer.Transfer(widthOverTrail, "widthOverTrail");
        transfer.Transfer(colorOverTrail, "colorOverTrail");
        transfer.Transfer(dieWithParticles, "dieWithParticles");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(TrailModule)
