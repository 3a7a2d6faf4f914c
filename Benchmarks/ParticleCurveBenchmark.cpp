// A particle curve sampled once per particle: the optimized two-segment polynomial form that the
// particle jobs evaluate, against the general animation-curve evaluation (key search and Hermite
// segment through the curve's cache) of the same three-key curve. Each run evaluates 1,000,000
// samples at the particles' normalized ages, which jump around [0, 1] as live particles do.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int kSamples = 1000000;

MinMaxCurve MakeCurve()
{
    MinMaxCurve curve;
    const Keyframe keys[3] = {Keyframe(0.0f, 0.0f, 0.0f, 3.0f), Keyframe(0.4f, 1.0f, 0.5f, 0.5f),
                              Keyframe(1.0f, 0.2f, -1.0f, -1.0f)};
    curve.maxCurve.SetKeys(keys, 3);
    curve.minMaxState = kMMCCurve;
    curve.scalar = 2.0f;
    curve.BuildOptimizedCurves();
    return curve;
}

// Normalized particle ages in [0, 1], in no order (a cheap integer hash).
std::vector<float> MakeAges()
{
    std::vector<float> ages(kSamples);
    uint32_t x = 12345u;
    for (float& age : ages)
    {
        x = x * 1664525u + 1013904223u;
        age = float(x >> 8) * (1.0f / 16777216.0f);
    }
    return ages;
}

void BM_ParticleCurveOptimizedPolynomial(benchmark::State& state)
{
    const MinMaxCurve curve = MakeCurve();
    const std::vector<float> ages = MakeAges();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float age : ages)
            sum += curve.polyCurves.max.Evaluate(age);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_ParticleCurveOptimizedPolynomial)->Unit(benchmark::kMillisecond);

void BM_ParticleCurveGeneralEvaluation(benchmark::State& state)
{
    MinMaxCurve curve = MakeCurve();
    const std::vector<float> ages = MakeAges();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float age : ages)
            sum += curve.maxCurve.Evaluate(age) * curve.scalar;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_ParticleCurveGeneralEvaluation)->Unit(benchmark::kMillisecond);
} // namespace

SK_ENGINE_BENCHMARK_MAIN()
