// Welding an unwelded triangle mesh (every triangle with vertices of its own, as an importer
// hands it over: 65,535 vertices, the most 16-bit indices address, on a rolling grid whose points
// six triangles share) with WeldVertices, against meshoptimizer: meshopt_generateVertexRemap over
// the same positions and triangle list, then meshopt_remapVertexBuffer and meshopt_remapIndexBuffer
// for the compacted positions and indices, which WeldVertices writes as well. Each iteration
// starts from the same input on both sides (WeldVertices rewrites its arrays in place, so both
// sides copy the input first). Items are input vertices.
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Geometry/VertexWelding.h"

namespace
{
constexpr uint32_t kGridWidth = 128;
constexpr uint32_t kTriangleCount = uint32_t(kWeldMaxVertexCount - 1) / 3;
constexpr uint32_t kVertexCount = kTriangleCount * 3;

struct Input
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> indices32;
};

Vector3f GridPoint(uint32_t column, uint32_t row)
{
    const float x = float(column), z = float(row);
    return Vector3f(x, std::sin(x * 0.1f) * std::cos(z * 0.07f) * 3.0f, z);
}

const Input& GetInput()
{
    static const Input input = []
    {
        Input made;
        for (uint32_t t = 0; t < kTriangleCount; ++t)
        {
            const uint32_t quad = t / 2, column = quad % kGridWidth, row = quad / kGridWidth;
            const bool second = (t & 1) != 0;
            const Vector3f a = GridPoint(column, row), b = GridPoint(column + 1, row),
                           c = GridPoint(column, row + 1), d = GridPoint(column + 1, row + 1);
            const Vector3f corners[3] = {second ? b : a, second ? d : b, c};
            for (const Vector3f& corner : corners)
            {
                made.indices.push_back(uint16_t(made.positions.size()));
                made.indices32.push_back(uint32_t(made.positions.size()));
                made.positions.push_back(corner);
            }
        }
        return made;
    }();
    return input;
}

void BM_WeldVertices(benchmark::State& state)
{
    const Input& input = GetInput();
    dynamic_array<Vector3f> positions(kMemGeometry);
    dynamic_array<BoneInfluence4> skin(kMemGeometry);
    dynamic_array<uint16_t> indices(kMemGeometry);
    dynamic_array<uint16_t> remap(kMemGeometry);
    for (auto _ : state)
    {
        positions.assign(input.positions.data(), input.positions.data() + input.positions.size());
        indices.assign(input.indices.data(), input.indices.data() + input.indices.size());
        benchmark::DoNotOptimize(WeldVertices(positions, skin, indices, remap));
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertexCount);
    state.counters["welded vertices"] = double(positions.size());
}

void BM_MeshoptGenerateVertexRemap(benchmark::State& state)
{
    const Input& input = GetInput();
    std::vector<Vector3f> source(kVertexCount), positions(kVertexCount);
    std::vector<uint32_t> indices(input.indices32.size());
    std::vector<uint32_t> remap(kVertexCount);
    size_t unique = 0;
    for (auto _ : state)
    {
        std::memcpy(source.data(), input.positions.data(), kVertexCount * sizeof(Vector3f));
        std::memcpy(indices.data(), input.indices32.data(), indices.size() * sizeof(uint32_t));
        unique = meshopt_generateVertexRemap(remap.data(), indices.data(), indices.size(), source.data(),
                                             kVertexCount, sizeof(Vector3f));
        meshopt_remapVertexBuffer(positions.data(), source.data(), kVertexCount, sizeof(Vector3f),
                                  remap.data());
        meshopt_remapIndexBuffer(indices.data(), indices.data(), indices.size(), remap.data());
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertexCount);
    state.counters["welded vertices"] = double(unique);
}

// Both sides must find the same vertices.
void CheckAgreement()
{
    const Input& input = GetInput();
    dynamic_array<Vector3f> positions(kMemGeometry);
    dynamic_array<BoneInfluence4> skin(kMemGeometry);
    dynamic_array<uint16_t> indices(kMemGeometry);
    dynamic_array<uint16_t> remap(kMemGeometry);
    positions.assign(input.positions.data(), input.positions.data() + input.positions.size());
    indices.assign(input.indices.data(), input.indices.data() + input.indices.size());
    WeldVertices(positions, skin, indices, remap);
    std::vector<uint32_t> meshoptRemap(kVertexCount);
    const size_t unique =
        meshopt_generateVertexRemap(meshoptRemap.data(), input.indices32.data(), input.indices32.size(),
                                    input.positions.data(), kVertexCount, sizeof(Vector3f));
    if (unique != positions.size())
    {
        std::fprintf(stderr, "WeldVertices keeps %zu vertices, meshoptimizer %zu.\n",
                     size_t(positions.size()), unique);
        std::exit(1);
    }
    for (size_t i = 0; i < input.indices.size(); ++i)
    {
        const Vector3f& welded = positions[indices[i]];
        const Vector3f& original = input.positions[input.indices[i]];
        if (welded.x != original.x || welded.y != original.y || welded.z != original.z)
        {
            std::fprintf(stderr, "A welded index names another position.\n");
            std::exit(1);
        }
    }
}
} // namespace

BENCHMARK(BM_WeldVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeshoptGenerateVertexRemap)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation, nullptr, &CheckAgreement)
