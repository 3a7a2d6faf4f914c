#pragma once
// ParticleRecord: one particle copied out of its system's arrays, the input of the modules'
// single-particle forms (the trail geometry and the lights ask for the current colour and size of
// one particle). A plain value: the copy never writes back.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

struct ParticleRecord
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    Vector3f animatedVelocity{0.0f, 0.0f, 0.0f};
    // The start size per axis (y and z equal x without three-dimensional sizes).
    float size[3] = {1.0f, 1.0f, 1.0f};
    uint32_t color = 0xFFFFFFFFu;
    uint32_t randomSeed = 0;
    // Seconds of life left and the whole life in seconds.
    float lifetime = 0.0f;
    float startLifetime = 0.0f;
};

// Copies particle `index`: remaining lifetime (1 - agePercent * 0.01) / invStartLifetime, start
// lifetime 1 / invStartLifetime (0 for an infinite inverse).
inline void CopyParticleToRecord(const ParticleArrays& particles, size_t index, ParticleRecord& out)
{
    for (int a = 0; a < 3; ++a)
    {
        out.position[a] = particles.position[a][index];
        out.velocity[a] = particles.velocity[a][index];
        out.animatedVelocity[a] = particles.animatedVelocity[a][index];
    }
    out.size[0] = particles.size[0][index];
    out.size[1] = particles.uses3DSize ? particles.size[1][index] : out.size[0];
    out.size[2] = particles.uses3DSize ? particles.size[2][index] : out.size[0];
    out.color = particles.color[index];
    out.randomSeed = particles.randomSeed[index];
    const float inverse = particles.invStartLifetime[index];
    const float start = inverse != 0.0f ? 1.0f / inverse : 0.0f;
    out.startLifetime = start;
    out.lifetime = (1.0f - particles.agePercent[index] * 0.01f) * start;
}
