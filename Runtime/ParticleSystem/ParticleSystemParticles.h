#pragma once
// The particle arrays of one system as its modules read them: structure of arrays, one element
// per live particle, owned by the particle system core. Speeds are in units per second.
#include <cstddef>
#include <cstdint>

struct ParticleSystemParticles
{
    const float* velocity[3] = {};
    const float* animatedVelocity[3] = {};
    // Each particle's random seed, fixed for its life.
    const uint32_t* randomSeed = nullptr;
    size_t count = 0;
    // Sizes have three axes (else one).
    bool usesThreeDimensionalSize = false;
};
