// Feeds arbitrary bytes as a stored shape module (first byte: bit 0 the other byte order) and runs
// what the particle code does with what it read: the consistency check, one emission of eight
// particles and the emission bounds. Reading must not crash; after the check every parameter must
// lie in its range, and with parameters below 1e6 no placed particle and no bound may be NaN.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "Fuzz/ParticleModuleFuzzing.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

namespace
{
bool InRange(float value, float low, float high)
{
    return value >= low && value <= high;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    ShapeModule shape;
    fuzzing::ReadStoredModules(data, size, [&](auto& reader) { shape.Transfer(reader); });
    shape.CheckConsistency();
    if (shape.type < 0 || shape.type >= kShapeTypeCount || shape.placementMode < 0 || shape.placementMode > 2 ||
        !InRange(shape.angle, 0.0f, 90.0f) || !(shape.radius >= 0.01f) || !(shape.length >= 0.0f) ||
        !(shape.boxX >= 0.0f) || !(shape.boxY >= 0.0f) || !(shape.boxZ >= 0.0f) || !InRange(shape.arc, 0.0f, 360.0f) ||
        !InRange(shape.randomDirectionAmount, 0.0f, 1.0f) || !InRange(shape.sphericalDirectionAmount, 0.0f, 1.0f))
        std::abort();

    ParticleArrays particles;
    particles.SetUses3DRotation(true);
    particles.SetUsesAxisOfRotation();
    particles.Reserve(8);
    particles.Resize(8);
    for (size_t i = 0; i < 8; ++i)
        for (int a = 0; a < 3; ++a)
        {
            particles.position[a][i] = particles.rotation[a][i] = particles.axisOfRotation[a][i] = 0.0f;
            particles.velocity[a][i] = a == 2 ? 1.0f : 0.0f;
        }
    shape.ResetRandom(uint32_t(size));
    shape.Emit(particles, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), true);
    Vector3f min, max;
    Vector2f distances(-1.0f, 2.0f);
    shape.ComputeEmissionBounds(min, max, Vector3f(1.0f, 1.0f, 1.0f), distances);

    const bool moderate = shape.radius < 1e6f && shape.length < 1e6f && shape.boxX < 1e6f && shape.boxY < 1e6f &&
                          shape.boxZ < 1e6f;
    if (!moderate)
        return 0;
    for (size_t i = 0; i < 8; ++i)
        for (int a = 0; a < 3; ++a)
            if (std::isnan(particles.position[a][i]) || std::isnan(particles.velocity[a][i]) ||
                std::isnan(particles.rotation[a][i]) || std::isnan(particles.axisOfRotation[a][i]))
                std::abort();
    for (int a = 0; a < 3; ++a)
        if (!(min[a] <= max[a]))
            std::abort();
    return 0;
}
