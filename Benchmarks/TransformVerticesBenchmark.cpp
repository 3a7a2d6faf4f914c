// The dynamic-batching vertex transform (TransformVerticesStrided) over one million vertices, on its
// fast path (position, normal, one texture-coordinate pair, no flags) and its generic path (the same
// with a white colour written and the inverse transpose for normals), against a plain loop built at
// -O3 that writes the same bytes: what a user would write and leave to the compiler. This file is
// built at -O3 (Benchmarks/CMakeLists.txt).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Geometry/TransformVertices.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
constexpr size_t kVertexCount = 1000000;
// Interleaved source: position, normal, uv (32 bytes).
constexpr size_t kStride = 32;
constexpr int kExtraBytes = 8;

struct Source
{
    std::vector<float> floats;
    Matrix4x4f matrix;

    Source() : floats(kVertexCount * kStride / 4)
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> value(-10.0f, 10.0f);
        for (float& f : floats)
            f = value(random);
        for (int i = 0; i < 16; ++i)
            matrix[i] = value(random) * 0.1f;
        matrix[3] = matrix[7] = matrix[11] = 0.0f;
        matrix[15] = 1.0f;
    }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(floats.data()); }
};

const Source& GetSource()
{
    static const Source source;
    return source;
}

// The plain loop: position', normal', [white], uv, one vertex after the other.
void PlainLoop(uint8_t* out, const Matrix4x4f& matrix, const uint8_t* source, bool color, bool inverse)
{
    Matrix3x3f n;
    n.FromMatrix4x4(matrix);
    if (inverse)
        n.InvertTranspose();
    const float* m = matrix.m_Data;
    const float* nm = n.m_Data;
    const uint32_t white = 0xFFFFFFFFu;
    for (size_t i = 0; i < kVertexCount; ++i)
    {
        const float* v = reinterpret_cast<const float*>(source + i * kStride);
        float* o = reinterpret_cast<float*>(out);
        for (int r = 0; r < 3; ++r)
            o[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r];
        for (int r = 0; r < 3; ++r)
            o[3 + r] = nm[r] * v[3] + nm[3 + r] * v[4] + nm[6 + r] * v[5];
        out += 24;
        if (color)
        {
            std::memcpy(out, &white, 4);
            out += 4;
        }
        std::memcpy(out, v + 6, 8);
        out += 8;
    }
}

void BM_TransformVertices(benchmark::State& state, bool generic, bool plain)
{
    const Source& source = GetSource();
    const uint32_t flags = generic ? kTransformWriteColor | kTransformInverseTranspose : 0;
    std::vector<uint8_t> out(kVertexCount * 36);
    for (auto _ : state)
    {
        if (plain)
            PlainLoop(out.data(), source.matrix, source.bytes(), generic, generic);
        else
            TransformVerticesStrided(out.data(), source.matrix, kVertexCount, source.bytes(), 12, -1, kStride,
                                     source.bytes() + 24, kStride, kExtraBytes, flags);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVertexCount));
}
BENCHMARK_CAPTURE(BM_TransformVertices, FastPath, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransformVertices, FastPlainLoopO3, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransformVertices, GenericPath, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransformVertices, GenericPlainLoopO3, true, true)->Unit(benchmark::kMillisecond);
} // namespace
SK_ENGINE_BENCHMARK_MAIN()
