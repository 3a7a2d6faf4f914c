/*
 * Checks a reference-counted scene snapshot: its destruction waits for a running light-list job,
 * it holds its own references to light records, and it lists visible renderers as nodes. The first
 * test steers a job and the releasing thread through atomic flags, with a destroy hook as their
 * meeting point. The second follows one record's reference count step by step, and the third fills
 * cull results by hand. Each test runs between the fixture's engine start and stop.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class PlainRenderer : public BaseRenderer
{
public:
    PlainRenderer() : BaseRenderer(6) {}
    ~PlainRenderer() override = default;
    uint32_t GetLayer() const override { return 2; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int32_t) const override { return PPtr<Material>(); }
    void UpdateTransformInfo() override { m_WorldAABB = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)); }
};

class SharedRendererSceneTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelServices)); }
    void TearDown() override { StopTestEngine(); }
};

// The light-list job holds until the release of the last reference has begun (the destroy hook
// lets it go), so the destructor meets it running.
struct HeldLightJob
{
    SharedRendererScene* scene = nullptr;
    std::atomic<bool> started{false};
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    // Starts true so that only the hook's reading of done can clear it.
    bool doneWhenReleaseBegan = true;
};

void WriteLightLists(void* userData)
{
    HeldLightJob& job = *static_cast<HeldLightJob*>(userData);
    job.started = true;
    while (!job.go)
        std::this_thread::yield();
    // These writes come after the release has begun, so a destructor that did not wait would free
    // the lists while the job fills them. done is set last, once both writes are over.
    job.scene->perObjectLightOffsets.push_back(0);
    job.scene->perObjectLightIndices.push_back(7);
    job.done = true;
}

void LetTheLightJobGo(SharedRendererScene&, void* userData)
{
    HeldLightJob& job = *static_cast<HeldLightJob*>(userData);
    // done is read before go is set; in the other order the job could finish first and the flag
    // would not show that it was still running.
    job.doneWhenReleaseBegan = job.done;
    job.go = true;
}
} // namespace

TEST_F(SharedRendererSceneTest, ReleasingTheLastReferenceWaitsForTheLightListJob)
{
    ASSERT_TRUE(JobSystemExists());
    // The wait for started only yields, so without a worker to pick up the job it could spin
    // forever.
    ASSERT_GT(GetJobWorkerCount(), 0);
    SharedRendererScene* scene = SK_NEW(SharedRendererScene, kMemTempJobAlloc)();
    HeldLightJob job;
    job.scene = scene;
    ScheduleJob(scene->lightListFence, &WriteLightLists, &job, kJobScheduleImmediate);
    while (!job.started)
        std::this_thread::yield();
    SharedRendererScene::SetDestroyHookForTests(&LetTheLightJobGo, &job);
    EXPECT_TRUE(ThreadSharedObject::Release(scene, kMemTempJobAlloc));
    SharedRendererScene::SetDestroyHookForTests(nullptr, nullptr);
    EXPECT_FALSE(job.doneWhenReleaseBegan);
    EXPECT_TRUE(job.done);
}

TEST_F(SharedRendererSceneTest, ActiveLightsAreCopiedWithTheirCountsAndKeepTheirRecords)
{
    Light* light =
        static_cast<Light*>(Object::Produce(Light::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    SharedLightData* data = light->GetSharedLightData();
    SharedRendererScene* scene = SK_NEW(SharedRendererScene, kMemTempJobAlloc)();
    {
        ActiveLights culled;
        ActiveLight record;
        record.light = data;
        data->AddRef();
        record.visible = true;
        culled.lights.push_back(record);
        culled.shadowedLights.push_back(0);
        culled.hasMainLight = true;
        culled.directionalCount = 1;
        culled.offscreenPointCount = 2;
        scene->activeLights.CopyFrom(culled);
        // The light's own reference, the AddRef for culled's entry and the one taken by CopyFrom
        // make three; culled gives its one up at the end of this block.
        EXPECT_EQ(data->GetRefCount(), 3);
    }
    // The culling results' list is gone; the snapshot keeps its own reference.
    EXPECT_EQ(data->GetRefCount(), 2);
    ASSERT_EQ(scene->activeLights.lights.size(), 1u);
    EXPECT_TRUE(scene->activeLights.lights[0].visible);
    EXPECT_EQ(scene->activeLights.shadowedLights.size(), 1u);
    EXPECT_TRUE(scene->activeLights.hasMainLight);
    EXPECT_EQ(scene->activeLights.directionalCount, 1);
    EXPECT_EQ(scene->activeLights.offscreenPointCount, 2);
    light->SetIntensity(3.0f); // copy on write: the scene keeps the old record
    EXPECT_NE(light->GetSharedLightData(), data);
    EXPECT_EQ(scene->activeLights.lights[0].light->m_Intensity, 1.0f);
    // With the light on a new record, only the scene's reference is left. This extra one keeps
    // data readable after the scene is gone: the count goes 1, 2, 1, and the final Release brings
    // it to zero.
    data->AddRef();
    ThreadSharedObject::Release(scene, kMemTempJobAlloc);
    EXPECT_EQ(data->GetRefCount(), 1);
    ThreadSharedObject::Release(data, data->memoryLabel);
    DestroyObjectImmediate(light);
}

TEST_F(SharedRendererSceneTest, TheCullResultsSnapshotHoldsTheVisibleRenderersAsNodes)
{
    PlainRenderer renderers[3];
    SceneNode nodes[3];
    AABB bounds[3];
    for (int i = 0; i < 3; ++i)
    {
        nodes[i].renderer = &renderers[i];
        bounds[i] = renderers[i].GetWorldAABB();
    }
    CullResults results;
    results.sceneCullingParameters.nodeLists[kDynamicNodeList] = {bounds, nodes, 3};
    AllocateIndexLists(results.sceneCullingParameters.nodeLists, results.visible);
    // Two of the three nodes are visible and listed out of order, so the expected renderers 2 and
    // 0 show that the index list, not the node array, sets the order.
    results.visible[kDynamicNodeList].indices[0] = 2;
    results.visible[kDynamicNodeList].indices[1] = 0;
    results.visible[kDynamicNodeList].size = 2;
    SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(results.GetOrCreateSharedRendererScene(), scene);
    ASSERT_EQ(scene->renderNodes.GetNodeCount(), 2u);
    EXPECT_EQ(scene->renderNodes.GetNode(0).renderer, &renderers[2]);
    EXPECT_EQ(scene->renderNodes.GetNode(1).renderer, &renderers[0]);
    EXPECT_EQ(scene->renderNodes.GetNode(0).layer, 2);
}
