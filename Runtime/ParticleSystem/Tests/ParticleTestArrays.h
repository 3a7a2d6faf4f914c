#pragma once
// Particle arrays for the module tests: n live particles at rest at the origin, size 1, white, at
// the start of a 2-second life, seeds 13 + 7919 i; helpers set speeds and ages.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/ParticleArrays.h"

inline void FillTestParticles(ParticleArrays& particles, size_t n, bool threeD = false)
{
    particles.Reserve((n + 3) & ~size_t(3));
    particles.Resize(n);
    particles.SetUses3DSize(threeD);
    for (size_t i = 0; i < n; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            particles.position[a][i] = 0.0f;
            particles.velocity[a][i] = 0.0f;
            particles.animatedVelocity[a][i] = 0.0f;
            if (particles.size[a].has_storage())
                particles.size[a][i] = 1.0f;
        }
        particles.color[i] = 0xFFFFFFFFu;
        particles.randomSeed[i] = uint32_t(i * 7919u + 13u);
        particles.agePercent[i] = 0.0f;
        particles.invStartLifetime[i] = 0.5f;
    }
}

// Particle i moves along x at speeds[i] (half stored, half animated velocity).
inline void SetTestSpeeds(ParticleArrays& particles, const float* speeds, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        particles.velocity[0][i] = speeds[i] * 0.5f;
        particles.animatedVelocity[0][i] = speeds[i] * 0.5f;
    }
}
