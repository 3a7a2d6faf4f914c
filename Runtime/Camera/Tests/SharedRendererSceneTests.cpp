#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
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

struct SlowLightJob
{
    SharedRendererScene* scene;
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
};

void WriteLightLists(void* userData)
{
    SlowLightJob& job = *static_cast<SlowLightJob*>(userData);
    job.started = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    job.scene->perObjectLightIndices.push_back(7);
    job.done = true;
}
} // namespace

TEST_F(SharedRendererSceneTest, ReleasingTheLastReferenceWaitsForTheLightListJob)
{
    ASSERT_TRUE(JobSystemExists());
    ASSERT_GT(GetJobWorkerCount(), 0);
    SharedRendererScene* scene = SK_NEW(SharedRendererScene, kMemTempJobAlloc)();
    SlowLightJob job;
    job.scene = scene;
    ScheduleJob(scene->lightListFence, &WriteLightLists, &job, kJobScheduleImmediate);
    while (!job.started)
        std::this_thread::yield();
    // The job sleeps inside its write: the release below meets it running.
    EXPECT_TRUE(ThreadSharedObject::Release(scene, kMemTempJobAlloc));
    EXPECT_TRUE(job.done);
}

TEST_F(SharedRendererSceneTest, ActiveLightsKeepTheirRecordsUntilTheSceneGoes)
{
    Light* light =
        static_cast<Light*>(Object::Produce(Light::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    SharedRendererScene* scene = SK_NEW(SharedRendererScene, kMemTempJobAlloc)();
    SharedLightData* data = light->GetSharedLightData();
    scene->AddActiveLight(data);
    EXPECT_EQ(data->GetRefCount(), 2);
    light->SetIntensity(3.0f); // copy on write: the scene keeps the old record
    EXPECT_NE(light->GetSharedLightData(), data);
    EXPECT_EQ(scene->GetActiveLights()[0]->m_Intensity, 1.0f);
    ThreadSharedObject::Release(scene, kMemTempJobAlloc);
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
