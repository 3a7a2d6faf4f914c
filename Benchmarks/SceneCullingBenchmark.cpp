// Culling 100,000 renderer-scene nodes for one camera, in one run:
// - the engine's scene culling (CullSceneNodes): node tests, packed plane test and far-plane layer
//   distance on the job system, ranges of at least 256 nodes, compacted into one ascending list;
// - the same range job over the whole list on one thread;
// - the obvious alternative: one plain scalar loop on one thread over the same nodes with the same
//   tests (mask, renderer, removal flag, six planes one at a time, the layer's far plane), writing
//   the visible indices in order. This file is compiled at -O3 (Benchmarks/CMakeLists.txt).
// Both must produce the same list; the context line "agree" says whether they do. The counter
// per_node is wall time per node.
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rand.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int kNodes = 100000;

class StubRenderer : public BaseRenderer
{
public:
    StubRenderer() : BaseRenderer(0) {}
    ~StubRenderer() override = default;
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int32_t) const override { return PPtr<Material>(); }
    void UpdateTransformInfo() override {}
};

struct Scene
{
    StubRenderer renderer;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters params;
    std::vector<int32_t> peerOutput;

    Scene()
    {
        // A 60-degree 16:9 camera at (0, 2, 0) looking down -z, near 0.3, far 300, turned a little.
        Matrix4x4f projection, view, viewProjection;
        projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 300.0f);
        view.SetTRInverse(Vector3f(0, 2, 0), AxisAngleToQuaternion(Vector3f::yAxis, 0.3f));
        MultiplyMatrices4x4(projection, view, viewProjection);
        Plane planes[6];
        ExtractProjectionPlanes(viewProjection, planes);
        params.SetCullingPlanes(planes, 6);
        params.cullingMask = 0xFFFFFFF7u; // layer 3 hidden
        params.layerCullMode = kLayerCullFarPlane;
        const float farBase = planes[5].distance - 300.0f;
        for (int i = 0; i < 32; ++i)
            params.layerCullDistances[i] = farBase + (i == 2 ? 60.0f : 300.0f);

        Rand rand(1234);
        nodes.resize(kNodes);
        bounds.reserve(kNodes);
        for (int i = 0; i < kNodes; ++i)
        {
            SceneNode& node = nodes[size_t(i)];
            node.renderer = &renderer;
            node.layer = rand.Get() % 4;
            node.flags = (rand.Get() % 100) == 0 ? SceneNode::kRemovalPending : 0;
            const Vector3f center(rand.GetFloat() * 600.0f - 300.0f, rand.GetFloat() * 60.0f - 20.0f,
                                  rand.GetFloat() * 600.0f - 350.0f);
            const Vector3f extent(0.2f + rand.GetFloat() * 4.0f, 0.2f + rand.GetFloat() * 4.0f,
                                  0.2f + rand.GetFloat() * 4.0f);
            bounds.push_back(AABB(center, extent));
        }
        params.nodeLists[kDynamicNodeList] = {bounds.data(), nodes.data(), kNodes};
        peerOutput.resize(kNodes);
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

inline bool BoxBehind(const AABB& box, const Plane& plane, float w)
{
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    const Vector3f& n = plane.normal;
    return n.x * c.x + n.y * c.y + n.z * c.z + w + std::fabs(n.x) * e.x + std::fabs(n.y) * e.y +
               std::fabs(n.z) * e.z <
           0.0f;
}

// The plain loop: every test of a node in turn, one thread.
int CullPlain(const Scene& scene, int32_t* out)
{
    const SceneCullingParameters& p = scene.params;
    int count = 0;
    for (int i = 0; i < kNodes; ++i)
    {
        const SceneNode& node = scene.nodes[size_t(i)];
        if ((p.cullingMask & (1u << node.layer)) == 0 || node.renderer == nullptr ||
            (node.flags & SceneNode::kRemovalPending) != 0)
            continue;
        const AABB& box = scene.bounds[size_t(i)];
        bool outside = false;
        for (int k = 0; k < 6 && !outside; ++k)
            outside = BoxBehind(box, p.cullingPlanes[k], p.cullingPlanes[k].distance);
        if (outside || BoxBehind(box, p.cullingPlanes[5], p.layerCullDistances[node.layer]))
            continue;
        out[count++] = i;
    }
    return count;
}

int CullEngine(Scene& scene, IndexList visible[kSceneNodeListCount])
{
    JobFence fence;
    CullSceneNodes(fence, JobFence(), scene.params, visible);
    SyncFence(fence);
    return visible[kDynamicNodeList].size;
}

void ReportPerNode(benchmark::State& state, int visible)
{
    state.SetItemsProcessed(state.iterations() * kNodes);
    state.counters["per_node"] = benchmark::Counter(
        double(kNodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["visible"] = visible;
}

void BM_SceneCulling_Engine_Jobs(benchmark::State& state)
{
    Scene& scene = GetScene();
    IndexList visible[kSceneNodeListCount];
    AllocateIndexLists(scene.params.nodeLists, visible);
    int count = 0;
    for (auto _ : state)
    {
        count = CullEngine(scene, visible);
        benchmark::ClobberMemory();
    }
    FreeIndexLists(visible);
    ReportPerNode(state, count);
}

// The engine's range job over the whole list on the calling thread (what a build without worker
// threads runs).
void BM_SceneCulling_Engine_OneThread(benchmark::State& state)
{
    Scene& scene = GetScene();
    IndexList visible[kSceneNodeListCount];
    AllocateIndexLists(scene.params.nodeLists, visible);
    for (auto _ : state)
    {
        NodeListCullJob* job =
            CreateNodeListCullJob(scene.params, kDynamicNodeList, visible[kDynamicNodeList], 0);
        CullNodeListJob(job, 0);
        CombineNodeListJob(job);
        benchmark::ClobberMemory();
    }
    const int count = visible[kDynamicNodeList].size;
    FreeIndexLists(visible);
    ReportPerNode(state, count);
}

void BM_SceneCulling_PlainLoop_OneThread(benchmark::State& state)
{
    Scene& scene = GetScene();
    int count = 0;
    for (auto _ : state)
    {
        count = CullPlain(scene, scene.peerOutput.data());
        benchmark::ClobberMemory();
    }
    ReportPerNode(state, count);
}

// The two must produce the same list before their speeds mean anything.
void Prepare()
{
    Scene& scene = GetScene();
    IndexList visible[kSceneNodeListCount];
    AllocateIndexLists(scene.params.nodeLists, visible);
    const int engine = CullEngine(scene, visible);
    const int plain = CullPlain(scene, scene.peerOutput.data());
    bool agree = engine == plain;
    for (int i = 0; agree && i < engine; ++i)
        agree = visible[kDynamicNodeList].indices[i] == scene.peerOutput[size_t(i)];
    FreeIndexLists(visible);
    benchmark::AddCustomContext("agree", agree ? "yes" : "NO");
    benchmark::AddCustomContext("workers", std::to_string(GetJobWorkerCount()));
}
} // namespace

BENCHMARK(BM_SceneCulling_Engine_Jobs)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneCulling_Engine_OneThread)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneCulling_PlainLoop_OneThread)->UseRealTime()->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &Prepare)
