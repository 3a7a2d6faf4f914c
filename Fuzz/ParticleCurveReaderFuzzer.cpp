// Feeds arbitrary bytes as a stored size-by-speed module (first byte: bit 0 the other byte order)
// and runs what the particle code does with what it read: the module's size pass over a few
// particles and the range queries of its curves. Reading must not crash, and no size factor may
// come out negative.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "Fuzz/ParticleModuleFuzzing.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"

namespace
{
constexpr size_t kParticles = 6;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    SizeBySpeedModule module;
    fuzzing::ReadStoredModules(data, size, [&](auto& reader) { module.Transfer(reader); });

    const float speeds[kParticles] = {0.0f, 0.5f, 1.0f, 3.0f, 1e6f, 1e30f};
    const uint32_t seeds[kParticles] = {0u, 1u, 7u, 0x12345678u, 0xFFFFFFFFu, 42u};
    ParticleArrays particles;
    particles.Resize(kParticles);
    particles.SetUses3DSize(true);
    for (size_t i = 0; i < kParticles; ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            particles.velocity[axis][i] = axis == 0 ? speeds[i] : 0.0f;
            particles.animatedVelocity[axis][i] = 0.0f;
        }
        particles.randomSeed[i] = seeds[i];
    }
    float sizes[3][kParticles];
    for (auto& axis : sizes)
        for (float& value : axis)
            value = 1.0f;
    float* const sizePointers[3] = {sizes[0], sizes[1], sizes[2]};
    module.Apply(particles, sizePointers);
    for (auto& axis : sizes)
        for (float value : axis)
            if (value < 0.0f)
                std::abort();

    for (int axis = 0; axis < 3; ++axis)
    {
        const MinMaxCurve& curve = axis == 0 ? module.curve : (axis == 1 ? module.y : module.z);
        curve.FindMinMax();
        curve.IsValidForPolynomial();
        curve.FindMinMaxIntegrated();
        curve.FindMinMaxDoubleIntegrated();
    }
    return 0;
}
