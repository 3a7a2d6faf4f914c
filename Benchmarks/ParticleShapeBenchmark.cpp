// The shape module placing 1,000 new particles (sphere volume and cone base, with the final step:
// normalising, placing by the emitter matrix, velocity at the particle's speed) against the same
// shapes written as a plain per-particle loop with the standard library's sin, cos, cbrt and sqrt
// on the same xorshift draws (what a programmer without the shape module would write). Both reset
// the 1,000 start positions and velocities inside the timed loop.
#include <benchmark/benchmark.h>
#include <cmath>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

namespace
{
constexpr size_t kParticles = 1000;
constexpr float kTwoPi = 6.28318530718f;

void ResetArrays(ParticleArrays& p)
{
    if (p.GetParticleCount() != kParticles)
    {
        size_t count = kParticles, oldCount = 0;
        p.AddParticles(uint32_t(kParticles), count, oldCount);
        p.Resize(kParticles);
    }
    for (int a = 0; a < 3; ++a)
        for (size_t i = 0; i < kParticles; ++i)
        {
            p.position[a][i] = 0.0f;
            p.velocity[a][i] = a == 2 ? 5.0f : 0.0f;
        }
}

void ShapeModuleEmit(benchmark::State& state)
{
    ParticleArrays p;
    ShapeModule shape;
    shape.type = int32_t(state.range(0));
    Matrix4x4f emitter = Matrix4x4f::identity;
    emitter.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    for (auto _ : state)
    {
        ResetArrays(p);
        shape.Emit(p, 0, emitter, Vector3f(1.0f, 1.0f, 1.0f), false);
        benchmark::DoNotOptimize(p.position[0].data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}

void PlainLibmLoop(benchmark::State& state)
{
    ParticleArrays p;
    const bool sphere = state.range(0) == kShapeSphereVolume;
    const float radius = 1.0f, angle = 25.0f * kTwoPi / 360.0f;
    Rand random(0);
    for (auto _ : state)
    {
        ResetArrays(p);
        for (size_t i = 0; i < kParticles; ++i)
        {
            float pos[3], dir[3];
            if (sphere)
            {
                const float z = 1.0f - 2.0f * random.GetFloat();
                const float phi = kTwoPi * (1.0f - random.GetFloat());
                const float s = std::sqrt(1.0f - z * z);
                const float rho = radius * std::cbrt(1.0f - 0.995f * random.GetFloat());
                pos[0] = dir[0] = rho * s * std::cos(phi);
                pos[1] = dir[1] = rho * s * std::sin(phi);
                pos[2] = dir[2] = rho * z;
            }
            else
            {
                const float phi = kTwoPi * (1.0f - random.GetFloat());
                const float r = std::sqrt(1.0f - 0.995f * random.GetFloat());
                const float x = r * std::cos(phi), y = r * std::sin(phi);
                pos[0] = radius * x;
                pos[1] = radius * y;
                pos[2] = 0.0f;
                dir[0] = std::sin(angle) * x;
                dir[1] = std::sin(angle) * y;
                dir[2] = std::cos(angle);
            }
            const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
            const float v = std::sqrt(p.velocity[0][i] * p.velocity[0][i] + p.velocity[1][i] * p.velocity[1][i] +
                                      p.velocity[2][i] * p.velocity[2][i]);
            for (int a = 0; a < 3; ++a)
            {
                p.position[a][i] += pos[a];
                p.velocity[a][i] = length > 0.0f ? dir[a] / length * v : (a == 0 ? v : 0.0f);
            }
        }
        benchmark::DoNotOptimize(p.position[0].data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kParticles));
}
} // namespace

BENCHMARK(ShapeModuleEmit)->Arg(kShapeSphereVolume)->Arg(kShapeConeBase)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLibmLoop)->Arg(kShapeSphereVolume)->Arg(kShapeConeBase)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices)
