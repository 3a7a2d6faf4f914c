// Animation curve evaluation through the segment cache against evaluation that must search
// and rebuild the segment every call, and the 4x4 matrix product against a plain triple loop.
#include <benchmark/benchmark.h>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
const int kCurveEvaluations = 10000000;

AnimationCurve MakeSixteenKeyCurve()
{
    AnimationCurve curve;
    for (int i = 0; i < 16; ++i)
        AddKeySmoothTangents(curve, i * 0.5f, (i % 3) * 0.7f - (i % 5) * 0.2f);
    curve.SetPostInfinity(2); // loop: the clip repeats like a looping animation
    return curve;
}

// Times advance by one 60 Hz frame, as a playing animation samples its curves, over ten
// seconds (the 7.5-second curve plays once and then repeats).
float FrameTime(unsigned frame)
{
    return float(frame % 600) * (1.0f / 60.0f);
}

void BM_CurveEvaluateCached(benchmark::State& state)
{
    AnimationCurve curve = MakeSixteenKeyCurve();
    unsigned frame = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(curve.Evaluate(FrameTime(frame++)));
}
BENCHMARK(BM_CurveEvaluateCached)->Iterations(kCurveEvaluations);

void BM_CurveEvaluateInvalidated(benchmark::State& state)
{
    AnimationCurve curve = MakeSixteenKeyCurve();
    unsigned frame = 0;
    for (auto _ : state)
    {
        curve.InvalidateCache(); // no segment to reuse and no search hint
        benchmark::DoNotOptimize(curve.Evaluate(FrameTime(frame++)));
    }
}
BENCHMARK(BM_CurveEvaluateInvalidated)->Iterations(kCurveEvaluations);

void BM_CurveEvaluateWithoutCache(benchmark::State& state)
{
    AnimationCurve curve = MakeSixteenKeyCurve();
    unsigned frame = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(curve.EvaluateWithoutCache(FrameTime(frame++)));
}
BENCHMARK(BM_CurveEvaluateWithoutCache)->Iterations(kCurveEvaluations);

Matrix4x4f MakeMatrix(float seed)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = seed + i * 0.25f;
    return m;
}

void NaiveMultiply(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.Get(row, k) * b.Get(k, column);
            out.Get(row, column) = sum;
        }
}

void BM_MatrixMultiply(benchmark::State& state)
{
    Matrix4x4f a = MakeMatrix(1.0f), b = MakeMatrix(-2.0f), out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(&b);
        MultiplyMatrices4x4(a, b, out);
        benchmark::DoNotOptimize(&out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixMultiplyNaive(benchmark::State& state)
{
    Matrix4x4f a = MakeMatrix(1.0f), b = MakeMatrix(-2.0f), out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(&b);
        NaiveMultiply(a, b, out);
        benchmark::DoNotOptimize(&out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatrixMultiplyNaive);
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
