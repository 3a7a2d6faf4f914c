#pragma once
// The per-particle random numbers of the particle modules: derived, never stored. A property of a
// particle takes the first float of a generator seeded with the particle's random seed plus the
// property's own 32-bit constant (wrap-around addition), so the number stays the same for the
// particle's whole life and differs between properties.
#include <cstdint>
#include "Runtime/Math/Rand.h"

// The first Rand::GetFloat of a generator seeded with `seed`, in [0, 1].
inline float ParticleRandom01(uint32_t seed)
{
    // x = seed, w = the fourth seeding word; one step of the generator needs only these two.
    const uint32_t w = seed * 0x6AB51B9Du + 0x714ACB3Fu;
    const uint32_t t = seed ^ (seed << 11);
    return static_cast<float>((w ^ (w >> 19) ^ t ^ (t >> 8)) & 0x7FFFFFu) * Rand::kFloatScale;
}

// The constants of the initial module's per-particle properties.
constexpr uint32_t kParticleRandomRotationSign = 0xFF2BB1A4u;
constexpr uint32_t kParticleRandomGravity = 0xE2B7C3C3u;
constexpr uint32_t kParticleRandomStartSpeed = 0x96AA4DE3u;
