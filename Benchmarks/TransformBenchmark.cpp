// World matrices of a 10,000-transform tree, flat (one root, 9,999 children) and deep (a chain of
// 10,000), computed three ways:
//   - the hierarchy record's one-walk batch (CalculateLocalToWorldMatrices): the chain is in
//     pre-order, so each entry's matrix is its parent's (already computed) times its own, read
//     from flat arrays: one product per transform whatever the depth;
//   - the record's per-entry query (GetLocalToWorldMatrix of each entry), which multiplies the
//     levels from the root down on every call: one product per ancestor;
//   - the obvious alternative: separately allocated nodes with a parent pointer, each world
//     matrix the recursive product of the parent's world matrix and the node's own TRS matrix.
// Items are transforms; "time/transform" is the time per transform of one full update.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Utilities/StartupRegistry.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int32_t kTransformCount = 10000;

enum Shape
{
    kFlat = 0,
    kDeep = 1,
};

struct LocalValues
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

// The same values for every contender: small offsets and rotations, scales near 1 (a chain of
// 10,000 levels must stay finite).
std::vector<LocalValues> MakeValues()
{
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<LocalValues> values(kTransformCount);
    for (LocalValues& v : values)
    {
        v.position = Vector3f(unit(random), unit(random), unit(random)) * 0.1f;
        const Vector3f axis =
            NormalizeSafe(Vector3f(unit(random), unit(random), unit(random)), Vector3f::yAxis);
        v.rotation = AxisAngleToQuaternion(axis, 0.01f * unit(random));
        v.scale = Vector3f(1.0f, 1.0f, 1.0f) + Vector3f(unit(random), unit(random), unit(random)) * 0.0001f;
    }
    return values;
}

int32_t ParentOf(Shape shape, int32_t entry)
{
    if (entry == 0)
        return -1;
    return shape == kFlat ? 0 : entry - 1;
}

// A record numbered in pre-order: entry i is transform i of the shape.
TransformHierarchy* MakeHierarchy(Shape shape, const std::vector<LocalValues>& values)
{
    TransformHierarchy* h = CreateTransformHierarchy(kTransformCount);
    h->firstFree = -1;
    for (int32_t e = 0; e < kTransformCount; ++e)
    {
        TransformTRS& trs = h->localTransforms[e];
        trs.position = values[size_t(e)].position;
        trs.positionW = 0.0f;
        trs.rotation = values[size_t(e)].rotation;
        trs.scale = values[size_t(e)].scale;
        trs.scaleW = 0.0f;
        h->parentIndices[e] = ParentOf(shape, e);
        h->transforms[e] = nullptr;
        h->transformTypes[e] = ComputeTransformType(trs.scale);
        h->deepChildCount[e] =
            shape == kFlat ? (e == 0 ? kTransformCount : 1) : uint32_t(kTransformCount - e);
    }
    return h;
}

// The alternative's node: its own allocation, a parent pointer and its local values.
struct Node
{
    Node* parent;
    LocalValues local;
};

Matrix4x4f NaiveWorldMatrix(const Node& node)
{
    Matrix4x4f local;
    local.SetTRS(node.local.position, node.local.rotation, node.local.scale);
    if (node.parent == nullptr)
        return local;
    return NaiveWorldMatrix(*node.parent) * local;
}

std::vector<Node*> MakeNodes(Shape shape, const std::vector<LocalValues>& values)
{
    std::vector<Node*> nodes(kTransformCount);
    // Allocated in a shuffled order, as objects created over a game's life are.
    std::vector<int32_t> order(kTransformCount);
    for (int32_t i = 0; i < kTransformCount; ++i)
        order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(99));
    for (int32_t i : order)
        nodes[size_t(i)] = new Node{nullptr, values[size_t(i)]};
    for (int32_t i = 0; i < kTransformCount; ++i)
    {
        const int32_t parent = ParentOf(shape, i);
        nodes[size_t(i)]->parent = parent >= 0 ? nodes[size_t(parent)] : nullptr;
    }
    return nodes;
}

void SetTimePerTransform(benchmark::State& state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * kTransformCount);
    // Seconds per transform (printed with its SI prefix).
    state.counters["time/transform"] = benchmark::Counter(
        kTransformCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_HierarchyBatch(benchmark::State& state)
{
    const Shape shape = Shape(state.range(0));
    TransformHierarchy* h = MakeHierarchy(shape, MakeValues());
    std::vector<Matrix4x4f> world(kTransformCount);
    for (auto _ : state)
    {
        CalculateLocalToWorldMatrices(*h, world.data());
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    SetTimePerTransform(state);
    FreeTransformHierarchy(h);
}

void BM_HierarchyPerEntryQuery(benchmark::State& state)
{
    const Shape shape = Shape(state.range(0));
    TransformHierarchy* h = MakeHierarchy(shape, MakeValues());
    std::vector<Matrix4x4f> world(kTransformCount);
    for (auto _ : state)
    {
        for (int32_t e = 0; e < kTransformCount; ++e)
            world[size_t(e)] = GetLocalToWorldMatrix(TransformAccess{h, e});
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    SetTimePerTransform(state);
    FreeTransformHierarchy(h);
}

void BM_NaiveRecursiveParentPointers(benchmark::State& state)
{
    const Shape shape = Shape(state.range(0));
    const std::vector<LocalValues> values = MakeValues();
    std::vector<Node*> nodes = MakeNodes(shape, values);
    std::vector<Matrix4x4f> world(kTransformCount);
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kTransformCount; ++i)
            world[size_t(i)] = NaiveWorldMatrix(*nodes[size_t(i)]);
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    SetTimePerTransform(state);

    // The contenders compute the same matrices (up to rounding: the association differs).
    TransformHierarchy* h = MakeHierarchy(shape, values);
    std::vector<Matrix4x4f> batch(kTransformCount);
    CalculateLocalToWorldMatrices(*h, batch.data());
    float largest = 0.0f;
    for (int32_t i = 0; i < kTransformCount; ++i)
        for (int k = 0; k < 16; ++k)
            largest = std::max(largest, std::fabs(batch[size_t(i)].m_Data[k] - world[size_t(i)].m_Data[k]));
    state.counters["max difference"] = largest;
    FreeTransformHierarchy(h);
    for (Node* node : nodes)
        delete node;
}
} // namespace

BENCHMARK(BM_HierarchyBatch)->ArgName("deep")->Arg(kFlat)->Arg(kDeep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HierarchyPerEntryQuery)->ArgName("deep")->Arg(kFlat)->Arg(kDeep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NaiveRecursiveParentPointers)
    ->ArgName("deep")
    ->Arg(kFlat)
    ->Arg(kDeep)
    ->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
