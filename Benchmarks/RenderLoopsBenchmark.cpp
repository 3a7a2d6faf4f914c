// The render loops, in the same run against their peers.
//
// Sorting: 100,000 forward pass entries (60,000 objects of 10 shaders and 40 materials, two passes for
// a third of them, a few statically batched, lightmapped or on another sorting layer) in the forward
// opaque order, by RenderSort and by std::sort over the same comparator; each iteration sorts the
// same shuffled copy.
//
// Drawing: 10,000 lit cubes of 10 materials (one colour each, the forward-lit shader) culled and
// rendered through the camera (the render lists, the pass list and its sort, the render-node
// batcher, DrawBuffers) against the same draws as raw OpenGL ES calls with the same program,
// buffers, texture and uniforms (per cube: its model-view-projection and object-to-world matrices,
// the texture tiling, its material's colour, the main light and the ambient), issued in scene order
// by a renderer that computes each matrix itself and keeps no state cache (LitCubeGridBenchmark.h).
#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>
#include <vector>
#include "Benchmarks/LitCubeGridBenchmark.h"
#include "Runtime/RenderLoops/ForwardPassSort.h"
#include "Runtime/RenderLoops/RenderSort.h"

namespace
{
// ---- Sorting

constexpr size_t kSortEntries = 100000;
constexpr size_t kSortObjects = 60000;

struct SortData
{
    std::vector<Shader*> shaders;
    std::vector<RenderNode> nodes;
    std::vector<RenderObjectData> objects;
    std::vector<ForwardPassEntry> shuffled;
};

SortData& GetSortData()
{
    static SortData data;
    if (!data.shuffled.empty())
        return data;
    std::mt19937 random(122);
    for (int i = 0; i < 10; ++i)
        data.shaders.push_back(static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
    data.nodes.resize(kSortObjects);
    data.objects.resize(kSortObjects);
    for (size_t i = 0; i < kSortObjects; ++i)
    {
        RenderNode& node = data.nodes[i];
        if (random() % 50 == 0)
            node.sortKey = (uint32_t(32768 + 1) << 16) | 32768u;
        if (random() % 20 == 0)
        {
            node.subMeshCount = 1;
            node.staticBatchID = random() % 8;
            node.firstSubMesh = uint16_t(random() % 16);
        }
        if (random() % 4 == 0)
            node.lightmapIndex = uint16_t(random() % 4);
        RenderObjectData& object = data.objects[i];
        object.nodeIndex = int32_t(i);
        object.queue = int16_t(random() % 10 == 0 ? 2450 : 2000);
        object.shader = data.shaders[random() % data.shaders.size()];
        object.materialID = int32_t(random() % 40) - 20;
        object.sortDistance = -float(random() % 100000) * 0.01f;
        object.batchKey = random() % 4;
    }
    for (size_t i = 0; data.shuffled.size() < kSortEntries; ++i)
    {
        const int32_t object = int32_t(i % kSortObjects);
        const bool second = i >= kSortObjects;
        ForwardPassEntry entry;
        entry.objectIndex = object;
        entry.packed = (second ? 1u : 0u) | (second ? 5u : 4u) << 8 | (second ? 0u : kForwardPassFirst);
        data.shuffled.push_back(entry);
    }
    std::shuffle(data.shuffled.begin(), data.shuffled.end(), random);
    return data;
}

template <bool kRenderSort> void SortForwardPassEntries(benchmark::State& state)
{
    SortData& data = GetSortData();
    const ForwardOpaquePassLess less{data.objects.data(), data.nodes.data(), true};
    std::vector<ForwardPassEntry> entries;
    for (auto _ : state)
    {
        state.PauseTiming();
        entries = data.shuffled;
        state.ResumeTiming();
        if (kRenderSort)
            RenderSort(entries.data(), entries.data() + entries.size(), int64_t(entries.size()), less);
        else
            std::sort(entries.begin(), entries.end(), less);
        benchmark::DoNotOptimize(entries.data());
    }
    if (!std::is_sorted(entries.begin(), entries.end(), less))
        state.SkipWithError("the entries are not sorted");
    state.SetItemsProcessed(state.iterations() * int64_t(kSortEntries));
}

void ForwardPassesRenderSort(benchmark::State& state)
{
    SortForwardPassEntries<true>(state);
}
void ForwardPassesStdSort(benchmark::State& state)
{
    SortForwardPassEntries<false>(state);
}

// ---- Drawing

constexpr lit_cube_grid::Grid kGrid{100, 100, 130.0f, 10};

void CubesThroughTheRenderLoop(benchmark::State& state)
{
    lit_cube_grid::CubesThroughTheCamera(state, kGrid);
}

void CubesAsRawGLCalls(benchmark::State& state)
{
    lit_cube_grid::CubesAsRawGLCalls(state, kGrid);
}
} // namespace

BENCHMARK(ForwardPassesRenderSort)->Unit(benchmark::kMillisecond);
BENCHMARK(ForwardPassesStdSort)->Unit(benchmark::kMillisecond);
BENCHMARK(CubesThroughTheRenderLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(CubesAsRawGLCalls)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel)
