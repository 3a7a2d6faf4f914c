// The render-time colour pass of 100,000 particles (and 10,000, which stay in a core's cache):
// colour over lifetime with a four-key blended gradient, through the module's array form (the
// gradient turned into its table once per call, four particles per step) against what a
// programmer without the particle core would write: the gradient evaluated directly for every
// particle and the colours multiplied with rounding. Both write the same kind of result (they
// may differ by one unit per channel). The colours go back to their start values, untimed, before
// each pass.
#include <benchmark/benchmark.h>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleColorPass.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

namespace
{
void FillParticles(ParticleArrays& arrays, size_t n)
{
    size_t count = n, oldCount = 0;
    const size_t start = arrays.AddParticles(uint32_t(n), count, oldCount);
    for (size_t i = start; i < start + count; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            arrays.position[a][i] = 0.0f;
            arrays.velocity[a][i] = 0.0f;
            arrays.animatedVelocity[a][i] = 0.0f;
        }
        arrays.agePercent[i] = float((i * 37) % 1000) * 0.1f;
        arrays.invStartLifetime[i] = 0.5f;
        arrays.randomSeed[i] = uint32_t(i * 2654435761u);
        arrays.color[i] = 0xFF80C0E0u;
    }
    arrays.CompactNewBlock(start, oldCount, count);
}

ColorModule FourKeyModule()
{
    ColorModule module;
    module.SetEnabled(true);
    const GradientColorKey colors[4] = {{ColorRGBAf(1, 0, 0, 1), 0.0f},
                                        {ColorRGBAf(1, 1, 0, 1), 0.3f},
                                        {ColorRGBAf(0, 1, 1, 1), 0.7f},
                                        {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    module.gradient.maxGradient.SetColorKeys(colors, 4);
    module.gradient.maxGradient.SetAlphaKeys(alphas, 2);
    return module;
}

void ModuleArrayForm(benchmark::State& state)
{
    ParticleArrays particles;
    FillParticles(particles, size_t(state.range(0)));
    const ColorModule module = FourKeyModule();
    std::vector<uint32_t> colors(particles.GetParticleCount());
    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < colors.size(); ++i)
            colors[i] = particles.color[i];
        state.ResumeTiming();
        module.Apply(particles, colors.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void DirectEvaluationPerParticle(benchmark::State& state)
{
    ParticleArrays particles;
    FillParticles(particles, size_t(state.range(0)));
    const ColorModule module = FourKeyModule();
    std::vector<uint32_t> colors(particles.GetParticleCount());
    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < colors.size(); ++i)
            colors[i] = particles.color[i];
        state.ResumeTiming();
        for (size_t i = 0; i < colors.size(); ++i)
        {
            ColorRGBA32 p;
            p.SetUInt32(colors[i]);
            const ColorRGBA32 c = module.gradient.Evaluate(particles.agePercent[i] * 0.01f, 0.0f);
            colors[i] = MultiplyColorsRounded(c, p).GetUInt32();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(ModuleArrayForm)->Arg(100000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectEvaluationPerParticle)->Arg(100000)->Arg(10000)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
