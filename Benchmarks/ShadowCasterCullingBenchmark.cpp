// Culling 100,000 renderer-scene nodes as shadow casters of a directional light for the four
// cascades of its shadow map, in one run:
// - the engine's caster culling jobs (CullShadowCastersJob): per cascade one list culled in ranges
//   of at least 4096 nodes on the job system (node test, packed caster planes, caster test), the
//   ranges compacted by their combine step, the four cascades behind one fence;
// - the same range jobs, each cascade as one range on the calling thread;
// - the obvious alternative: one plain scalar loop on one thread per cascade over the same nodes
//   with the same tests (mask, renderer, removal flag, the cascade's caster planes one at a time,
//   cast-shadows bits, the caster layer mask, the layer's shadow distance), writing the caster
//   indices in order. This file is compiled at -O3 (Benchmarks/CMakeLists.txt).
// The lists must agree; the context line "agree" says whether they do. per_node is wall time per
// node and cascade.
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Jobs/JobFenceList.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Memory/Memory.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int kNodes = 100000;
constexpr int kCascades = 4;
constexpr int kWorkers = 4;

class StubRenderer : public BaseRenderer
{
public:
    explicit StubRenderer(uint32_t castShadows) : BaseRenderer(1) { SetCastShadows(castShadows); }
    ~StubRenderer() override = default;
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int32_t) const override { return PPtr<Material>(); }
    void UpdateTransformInfo() override {}
};

struct Scene
{
    StubRenderer caster{1};
    StubRenderer silent{0};
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters camera;
    ShadowCullData data;
    SharedLightData* light = nullptr;
    ActiveLight activeLight;
    ShadowedLight cascades[kCascades];
    std::vector<int32_t> peerOutput[kCascades];
    int peerCount[kCascades] = {};

    Scene()
    {
        // A 60-degree 16:9 camera at (0, 2, 0) looking down -z turned a little, near 0.3, far 300,
        // shadow distance 150.
        Matrix4x4f projection, view;
        projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 300.0f);
        view.SetTRInverse(Vector3f(0, 2, 0), AxisAngleToQuaternion(Vector3f::yAxis, 0.3f));
        data.worldToClip = projection * view;
        data.shadowWorldToClip = data.worldToClip;
        data.cullingMatrix = data.worldToClip;
        InvertMatrix4x4Full(data.worldToClip, data.shadowClipToWorld);
        InvertMatrix4x4Full(view, data.cameraToWorld);
        data.cameraPosition = Vector3f(0, 2, 0);
        data.projectionNear = data.nearClip = 0.3f;
        data.projectionFar = data.farClip = 300.0f;
        data.shadowDistance = 150.0f;
        data.shadowDistanceScale = 0.5f;
        data.fieldOfView = 60.0f;
        data.cullingMask = 0xFFFFFFF7u; // layer 3 hidden
        CalculateProjectionPlanes(data.worldToClip, data.shadowPlanes);
        data.farPlaneBase = data.shadowPlanes[5].distance - 300.0f;
        data.shadowPlanes[5].distance = data.farPlaneBase + data.shadowDistance;
        data.layerCullDistances[2] = 60.0f;
        data.cullingParameters = &camera;

        light = SK_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
        light->m_Type = kLightDirectional;
        const Vector3f forward = Normalize(Vector3f(0.3f, -1.0f, 0.2f));
        const Vector3f right = Normalize(Cross(Vector3f(0, 0, 1), forward));
        light->localToWorld.SetPositionAndOrthoNormalBasis(Vector3f(0, 0, 0), right, Cross(forward, right),
                                                           forward);
        light->m_CullingMask.m_Bits = 0xFFFFFFFFu;
        activeLight.light = light;
        activeLight.lightType = kLightDirectional;

        Rand rand(4321);
        nodes.resize(kNodes);
        bounds.reserve(kNodes);
        for (int i = 0; i < kNodes; ++i)
        {
            SceneNode& node = nodes[size_t(i)];
            node.renderer = (rand.Get() % 10) == 0 ? &silent : &caster;
            node.layer = rand.Get() % 4;
            node.flags = (rand.Get() % 100) == 0 ? SceneNode::kRemovalPending : 0;
            const Vector3f center(rand.GetFloat() * 600.0f - 300.0f, rand.GetFloat() * 60.0f - 20.0f,
                                  rand.GetFloat() * 600.0f - 350.0f);
            const Vector3f extent(0.2f + rand.GetFloat() * 4.0f, 0.2f + rand.GetFloat() * 4.0f,
                                  0.2f + rand.GetFloat() * 4.0f);
            bounds.push_back(AABB(center, extent));
        }
        camera.nodeLists[kDynamicNodeList] = {bounds.data(), nodes.data(), kNodes};
        camera.excludeLightmappedShadowCasters = true;

        // Each cascade's slice of the shadowed depth and the caster planes of that slice.
        const float splits[kCascades + 1] = {0.0f, 0.067f, 0.2f, 0.467f, 1.0f};
        const bool noSkip[6] = {false, false, false, false, false, false};
        for (int k = 0; k < kCascades; ++k)
        {
            const float sliceNear = data.nearClip + (data.shadowDistance - data.nearClip) * splits[k];
            const float sliceFar = data.nearClip + (data.shadowDistance - data.nearClip) * splits[k + 1];
            Plane frustum[6];
            for (int i = 0; i < 6; ++i)
                frustum[i] = data.shadowPlanes[i];
            frustum[4].distance -= sliceNear - data.nearClip;
            frustum[5].distance += sliceFar - data.shadowDistance;
            ShadowCasterPlanes planes;
            CalculateShadowCasterCullPlanes(false, frustum, data.shadowClipToWorld, data.cameraPosition,
                                            sliceNear / data.projectionNear, sliceFar / data.projectionFar,
                                            kLightDirectional, forward, planes, noSkip);
            ShadowedLight& entry = cascades[k];
            entry.lightCullingParameters = camera;
            AllocateIndexLists(camera.nodeLists, entry.casterLists);
            entry.lightCullingParameters.Configure(LODParameters(), data.cullingMask, planes.planes,
                                                   planes.count);
            peerOutput[k].resize(kNodes);
        }
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

inline bool BoxBehind(const AABB& box, const Vector3f& n, float w)
{
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    return n.x * c.x + n.y * c.y + n.z * c.z + w + std::fabs(n.x) * e.x + std::fabs(n.y) * e.y +
               std::fabs(n.z) * e.z <
           0.0f;
}

// The plain loop of one cascade: every test of a node in turn.
int CullPlain(const Scene& scene, int cascade, int32_t* out)
{
    const SceneCullingParameters& p = scene.cascades[cascade].lightCullingParameters;
    const ShadowCullData& d = scene.data;
    const uint32_t casterMask = d.cullingMask & scene.light->m_CullingMask.m_Bits;
    int count = 0;
    for (int i = 0; i < kNodes; ++i)
    {
        const SceneNode& node = scene.nodes[size_t(i)];
        if ((p.cullingMask & (1u << node.layer)) == 0 || node.renderer == nullptr ||
            (node.flags & SceneNode::kRemovalPending) != 0)
            continue;
        const AABB& box = scene.bounds[size_t(i)];
        bool outside = false;
        for (int k = 0; k < p.cullingPlaneCount && !outside; ++k)
            outside = BoxBehind(box, p.cullingPlanes[k].normal, p.cullingPlanes[k].distance);
        if (outside || node.renderer->GetCastShadows() == 0 || (casterMask & (1u << node.layer)) == 0)
            continue;
        const float layerDistance = d.layerCullDistances[node.layer];
        if (layerDistance != 0.0f && BoxBehind(box, d.shadowPlanes[5].normal, d.farPlaneBase + layerDistance))
            continue;
        out[count++] = i;
    }
    return count;
}

void CullRangeForEach(void* userData, uint32_t index)
{
    CullShadowCastersJob(static_cast<ShadowCasterCullJob*>(userData), int32_t(index));
}
void CombineStep(void* userData)
{
    CombineCasterRanges(static_cast<ShadowCasterCullJob*>(userData));
}

// The four cascades' jobs behind one fence (workers 0: each cascade one range on this thread).
void CullEngine(Scene& scene, int workers)
{
    if (workers == 0)
    {
        for (ShadowedLight& entry : scene.cascades)
        {
            ShadowCasterCullJob* job =
                CreateShadowCasterCullJob(entry, scene.data, scene.activeLight, kDynamicNodeList, 0);
            CullShadowCastersJob(job, 0);
            CombineCasterRanges(job);
        }
        return;
    }
    JobFenceList batch;
    batch.Reset(kCascades);
    for (ShadowedLight& entry : scene.cascades)
    {
        ShadowCasterCullJob* job =
            CreateShadowCasterCullJob(entry, scene.data, scene.activeLight, kDynamicNodeList, workers);
        batch.Append(&CullRangeForEach, job, uint32_t(job->rangeCount), &CombineStep, JobFence(),
                     kJobScheduleImmediate);
    }
    batch.ScheduleCompletion(kJobScheduleImmediate);
    SyncFence(batch.GetFence());
}

void ReportPerNode(benchmark::State& state, const Scene& scene)
{
    state.SetItemsProcessed(state.iterations() * kNodes * kCascades);
    state.counters["per_node"] =
        benchmark::Counter(double(kNodes) * kCascades,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    int casters = 0;
    for (const ShadowedLight& entry : scene.cascades)
        casters += entry.casterLists[kDynamicNodeList].size;
    state.counters["casters"] = casters;
}

void BM_ShadowCasterCulling_Engine_Jobs(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        CullEngine(scene, GetJobWorkerCount());
        benchmark::ClobberMemory();
    }
    ReportPerNode(state, scene);
}

void BM_ShadowCasterCulling_Engine_OneThread(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        CullEngine(scene, 0);
        benchmark::ClobberMemory();
    }
    ReportPerNode(state, scene);
}

void BM_ShadowCasterCulling_PlainLoop_OneThread(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        for (int k = 0; k < kCascades; ++k)
            scene.peerCount[k] = CullPlain(scene, k, scene.peerOutput[k].data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes * kCascades);
    state.counters["per_node"] =
        benchmark::Counter(double(kNodes) * kCascades,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    int casters = 0;
    for (int k = 0; k < kCascades; ++k)
        casters += scene.peerCount[k];
    state.counters["casters"] = casters;
}

// The engine and the plain loop must produce the same lists before their speeds mean anything.
void Prepare()
{
    // Four workers, whatever the machine's processor count.
    if (GetJobWorkerCount() != kWorkers)
    {
        DestroyJobQueue();
        CreateJobQueue(kJobSystemQueueName, kJobWorkerThreadName, kWorkers);
    }
    Scene& scene = GetScene();
    CullEngine(scene, GetJobWorkerCount());
    bool agree = true;
    for (int k = 0; k < kCascades; ++k)
    {
        const int plain = CullPlain(scene, k, scene.peerOutput[k].data());
        const IndexList& list = scene.cascades[k].casterLists[kDynamicNodeList];
        agree = agree && list.size == plain && plain > 0;
        for (int i = 0; agree && i < plain; ++i)
            agree = list.indices[i] == scene.peerOutput[k][size_t(i)];
    }
    benchmark::AddCustomContext("agree", agree ? "yes" : "NO");
    benchmark::AddCustomContext("workers", std::to_string(GetJobWorkerCount()));
}
} // namespace

BENCHMARK(BM_ShadowCasterCulling_Engine_Jobs)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowCasterCulling_Engine_OneThread)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowCasterCulling_PlainLoop_OneThread)->UseRealTime()->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &Prepare)
