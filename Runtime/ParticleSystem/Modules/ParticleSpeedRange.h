#pragma once
// The inputs of the modules' single-particle forms and the speed range of the by-speed modules (colour by
// speed, size by speed): a particle's speed, the length of velocity + animated velocity in units per second
// of the simulation space, maps linearly so that range.x gives 0 and range.y gives 1, limited to [0, 1] (NaN
// speeds give 0).
//
// Loaded data always keeps range.x at least 0.001 below range.y (KeepParticleSpeedRangeOpen runs
// after every read), but a range written later (scripts, animated properties) may be empty: an
// empty range, or one so narrow that its reciprocal width is not finite, is a step at range.x
// (0 below, 1 at or above), never a division by zero. A reversed range maps in reverse.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Vector2f.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

// The stored range's lower end stays at least this far below the upper one.
constexpr float kParticleSpeedRangeMinimumWidth = 0.001f;
// The meta flag of the stored "range" node.
constexpr uint32_t kParticleSpeedRangeMetaFlags = 0x200000;

// range.x = range.y - 0.001 when range.y - 0.001 < range.x; range.y never changes (nothing changes
// when it is not a number).
inline void KeepParticleSpeedRangeOpen(Vector2f& range)
{
    if (range.y - kParticleSpeedRangeMinimumWidth < range.x)
        range.x = range.y - kParticleSpeedRangeMinimumWidth;
}

class ParticleSpeedMapping
{
public:
    explicit ParticleSpeedMapping(const Vector2f& range)
    {
        const float scale = 1.0f / (range.y - range.x);
        if (!std::isfinite(scale))
        {
            m_Stepped = true;
            m_Step = range.x;
            return;
        }
        m_Scale = scale;
        m_Offset = -range.x * scale;
    }

    float operator()(float speed) const
    {
        if (m_Stepped)
            return speed >= m_Step ? 1.0f : 0.0f;
        const float t = speed * m_Scale + m_Offset;
        return t >= 1.0f ? 1.0f : (t > 0.0f ? t : 0.0f);
    }

private:
    float m_Scale = 0.0f;
    float m_Offset = 0.0f;
    float m_Step = 0.0f;
    bool m_Stepped = false;
};

inline float ParticleSpeed(const ParticleArrays& particles, size_t i)
{
    const float x = particles.velocity[0][i] + particles.animatedVelocity[0][i];
    const float y = particles.velocity[1][i] + particles.animatedVelocity[1][i];
    const float z = particles.velocity[2][i] + particles.animatedVelocity[2][i];
    return std::sqrt(x * x + y * y + z * z);
}

// A record's normalized age (startLifetime - remainingLifetime) / startLifetime, not clamped; 0
// for a start lifetime of 0 and for particles that never age (an infinite start lifetime).
inline float ParticleRecordNormalizedAge(const ParticleRecord& particle)
{
    const float start = particle.startLifetime;
    if (start == 0.0f || !std::isfinite(start))
        return 0.0f;
    return (start - particle.remainingLifetime) / start;
}

inline float ParticleSpeed(const ParticleRecord& particle)
{
    const Vector3f v = particle.velocity + particle.animatedVelocity;
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
