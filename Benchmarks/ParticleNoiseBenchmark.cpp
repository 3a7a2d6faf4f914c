// 1,000,000 samples of three-dimensional gradient noise with one octave at points spread over a
// 100-unit box, frequency 0.5: the noise module's kernel (the two partial derivatives of the field,
// four points at a time, and the single-point form) against libnoise's GradientCoherentNoise3D at
// its best quality (quintic interpolation, the field's value only), which a programmer would pick
// to add noise to particles; the coordinates are scaled by the frequency in its loop as the kernel
// does internally. The points are made once, untimed.
#include <benchmark/benchmark.h>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/ParticleSystem/Modules/ParticleNoise.h"
#if defined(SKARROW_LIBNOISE)
#include <libnoise/noise.h>
#endif

namespace
{
constexpr size_t kSamples = 1000000;
constexpr float kFrequency = 0.5f;

struct NoiseBenchPoints
{
    NoiseBenchPoints()
    {
        Rand random(2027);
        groups.resize(kSamples / 4);
        for (NoisePoint4& group : groups)
            for (int k = 0; k < 4; ++k)
            {
                group.c0[k] = random.GetFloat() * 100.0f - 50.0f;
                group.c1[k] = random.GetFloat() * 100.0f - 50.0f;
                group.c2[k] = random.GetFloat() * 100.0f - 50.0f;
            }
    }
    std::vector<NoisePoint4> groups;
};

const NoiseBenchPoints& Points()
{
    static const NoiseBenchPoints points;
    return points;
}

void BM_NoiseDerivatives3D_FourWide(benchmark::State& state)
{
    const std::vector<NoisePoint4>& groups = Points().groups;
    for (auto _ : state)
    {
        float sum = 0.0f;
        NoiseDerivatives4 out;
        for (const NoisePoint4& group : groups)
        {
            FractalNoise(&NoiseDerivatives3D, group, kFrequency, 1, 2.0f, 0.5f, out);
            sum += out.d0[0] + out.d1[1] + out.d0[2] + out.d1[3];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}
BENCHMARK(BM_NoiseDerivatives3D_FourWide)->Unit(benchmark::kMillisecond);

void BM_NoiseDerivatives3D_Single(benchmark::State& state)
{
    const std::vector<NoisePoint4>& groups = Points().groups;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const NoisePoint4& group : groups)
            for (int k = 0; k < 4; ++k)
            {
                const NoiseDerivatives d =
                    FractalNoise(&NoiseDerivatives3D, NoisePoint{group.c0[k], group.c1[k], group.c2[k]},
                                 kFrequency, 1, 2.0f, 0.5f);
                sum += d.d0 + d.d1;
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}
BENCHMARK(BM_NoiseDerivatives3D_Single)->Unit(benchmark::kMillisecond);

#if defined(SKARROW_LIBNOISE)
void BM_Libnoise_GradientCoherentNoise3D(benchmark::State& state)
{
    const std::vector<NoisePoint4>& groups = Points().groups;
    for (auto _ : state)
    {
        double sum = 0.0;
        for (const NoisePoint4& group : groups)
            for (int k = 0; k < 4; ++k)
                sum += noise::GradientCoherentNoise3D(
                    double(group.c0[k] * kFrequency), double(group.c1[k] * kFrequency),
                    double(group.c2[k] * kFrequency), 0, noise::QUALITY_BEST);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}
BENCHMARK(BM_Libnoise_GradientCoherentNoise3D)->Unit(benchmark::kMillisecond);
#endif
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
