// Culling 100,000 bounding boxes against the six planes of a camera frustum, in one run:
// - the engine's box test (IntersectAABBFrustum: the center's distance plus the extent projected
//   on the normal, one plane at a time), on one thread and split over the job system
//   (ScheduleJobForEach, one job per batch of boxes);
// - the engine's packed test, four planes at a time (IntersectAABBPlanesSoA), on one thread;
// - the obvious alternative: the eight corners of each box against each plane, the box culled when
//   all eight lie behind one plane, on one thread and over the job system.
// Every variant writes one visibility byte per box. The counter per_box is wall time per box.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "Runtime/Jobs/JobBatchSplitting.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/StartupRegistry.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int kBoxes = 100000;
constexpr int kMinimumBoxesPerBatch = 1024;

using CullFunction = bool (*)(const AABB& box, const Plane planes[6]);

// The obvious alternative: count the corners behind each plane.
bool IntersectAABBFrustumByCorners(const AABB& box, const Plane planes[6])
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    for (int p = 0; p < 6; ++p)
    {
        int behind = 0;
        for (int c = 0; c < 8; ++c)
            behind += planes[p].GetDistanceToPoint(corners[c]) < 0.0f ? 1 : 0;
        if (behind == 8)
            return false;
    }
    return true;
}

// The six planes of a view-projection matrix, normals pointing inwards and of unit length:
// row 3 plus or minus rows 0, 1 and 2 of the matrix (left, right, bottom, top, near, far).
void ExtractFrustumPlanes(const Matrix4x4f& m, Plane planes[6])
{
    const Vector4f r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    const Vector4f sums[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f n(sums[i].x, sums[i].y, sums[i].z);
        const float length = Magnitude(n);
        planes[i] = Plane(n / length, sums[i].w / length);
    }
}

// The same six planes packed four at a time (the packed test takes no Plane array).
PackedPlanes4 g_PackedPlanes[2];
int g_PaddedPlaneCount = 0;

bool IntersectAABBFrustumPacked(const AABB& box, const Plane*)
{
    return IntersectAABBPlanesSoA(box, g_PackedPlanes, g_PaddedPlaneCount);
}

struct CullingScene
{
    Plane planes[6];
    std::vector<AABB> boxes;
    std::vector<uint8_t> visible = std::vector<uint8_t>(kBoxes, 0);
    JobBatchRange batches[kMaxJobBatchCount];

    CullingScene()
    {
        // A 60-degree 16:9 camera at the origin looking down -z, near 0.3, far 300, turned a little.
        Matrix4x4f projection, view, viewProjection;
        projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 300.0f);
        view.SetTRInverse(Vector3f(0, 2, 0), AxisAngleToQuaternion(Vector3f::yAxis, 0.3f));
        MultiplyMatrices4x4(projection, view, viewProjection);
        ExtractFrustumPlanes(viewProjection, planes);
        g_PaddedPlaneCount = PackPlanesSoA(planes, 6, g_PackedPlanes);

        // Boxes scattered around the camera, most of them outside the view.
        Rand rand(1234);
        boxes.reserve(kBoxes);
        for (int i = 0; i < kBoxes; ++i)
        {
            const Vector3f center(rand.GetFloat() * 600.0f - 300.0f, rand.GetFloat() * 60.0f - 20.0f,
                                  rand.GetFloat() * 600.0f - 350.0f);
            const Vector3f extent(0.2f + rand.GetFloat() * 4.0f, 0.2f + rand.GetFloat() * 4.0f,
                                  0.2f + rand.GetFloat() * 4.0f);
            boxes.push_back(AABB(center, extent));
        }
    }

    template <CullFunction function> void CullRange(int start, int count)
    {
        const AABB* box = boxes.data();
        uint8_t* out = visible.data();
        for (int i = start, end = start + count; i < end; ++i)
            out[i] = function(box[i], planes) ? 1 : 0;
    }

    int CountVisible() const
    {
        int n = 0;
        for (uint8_t v : visible)
            n += v;
        return n;
    }
};

CullingScene& GetScene()
{
    static CullingScene scene;
    return scene;
}

template <CullFunction function> void CullBatch(void* userData, uint32_t index)
{
    CullingScene* scene = static_cast<CullingScene*>(userData);
    const JobBatchRange& batch = scene->batches[index];
    scene->CullRange<function>(batch.start, batch.count);
}

void ReportPerBox(benchmark::State& state, const CullingScene& scene)
{
    state.SetItemsProcessed(state.iterations() * kBoxes);
    state.counters["per_box"] = benchmark::Counter(
        double(kBoxes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["visible"] = scene.CountVisible();
}

template <CullFunction function> void CullSingleThread(benchmark::State& state)
{
    CullingScene& scene = GetScene();
    for (auto _ : state)
    {
        scene.CullRange<function>(0, kBoxes);
        benchmark::ClobberMemory();
    }
    ReportPerBox(state, scene);
}

template <CullFunction function> void CullOverJobs(benchmark::State& state)
{
    CullingScene& scene = GetScene();
    for (auto _ : state)
    {
        const int batchCount = GetJobBatchCount(kBoxes, kMinimumBoxesPerBatch);
        const int n = SplitIntoBatches(scene.batches, kBoxes, batchCount);
        JobFence fence;
        ScheduleJobForEach(fence, &CullBatch<function>, &scene, uint32_t(n), nullptr, kJobScheduleImmediate);
        SyncFence(fence);
        benchmark::ClobberMemory();
    }
    ReportPerBox(state, scene);
}

void BM_Cull_EngineBoxTest(benchmark::State& state)
{
    CullSingleThread<&IntersectAABBFrustum>(state);
}
void BM_Cull_EngineBoxTest_Jobs(benchmark::State& state)
{
    CullOverJobs<&IntersectAABBFrustum>(state);
}
void BM_Cull_EnginePackedPlanes(benchmark::State& state)
{
    CullSingleThread<&IntersectAABBFrustumPacked>(state);
}
void BM_Cull_EightCorners(benchmark::State& state)
{
    CullSingleThread<&IntersectAABBFrustumByCorners>(state);
}
void BM_Cull_EightCorners_Jobs(benchmark::State& state)
{
    CullOverJobs<&IntersectAABBFrustumByCorners>(state);
}

// The variants must agree box for box before their speeds mean anything.
int CountDisagreements()
{
    CullingScene& scene = GetScene();
    int disagreements = 0;
    for (const AABB& box : scene.boxes)
    {
        const bool engine = IntersectAABBFrustum(box, scene.planes);
        disagreements += engine != IntersectAABBFrustumByCorners(box, scene.planes) ? 1 : 0;
        disagreements += engine != IntersectAABBFrustumPacked(box, scene.planes) ? 1 : 0;
    }
    return disagreements;
}
} // namespace

BENCHMARK(BM_Cull_EngineBoxTest)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cull_EngineBoxTest_Jobs)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cull_EnginePackedPlanes)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cull_EightCorners)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cull_EightCorners_Jobs)->UseRealTime()->Unit(benchmark::kMicrosecond);

void AddCullingContext()
{
    benchmark::AddCustomContext("job workers", std::to_string(GetJobWorkerCount()));
    benchmark::AddCustomContext("boxes", std::to_string(kBoxes));
    benchmark::AddCustomContext("disagreeing results", std::to_string(CountDisagreements()));
}

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &AddCullingContext)
