#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Jobs/JobSystem.h"

SharedRendererScene::SharedRendererScene(MemLabelId label)
    : renderNodes(label), secondRenderNodes(label), perObjectLightOffsets(label),
      perObjectLightIndices(label), reflectionProbes(label), m_ActiveLights(kMemTempJobAlloc)
{
}

SharedRendererScene::~SharedRendererScene()
{
    // The per-object light job may still write the lists.
    SyncFence(lightListFence);
    reflectionProbes.Free();
    perObjectLightOffsets.clear_dealloc();
    perObjectLightIndices.clear_dealloc();
    for (SharedLightData* light : m_ActiveLights)
        ThreadSharedObject::Release(light, light->memoryLabel);
    m_ActiveLights.clear_dealloc();
    secondRenderNodes.Cleanup();
    renderNodes.Cleanup();
}

void SharedRendererScene::AddActiveLight(SharedLightData* light)
{
    if (light == nullptr)
        return;
    light->AddRef();
    m_ActiveLights.push_back(light);
}

bool PrepareRenderNodeQueue(const CullResults& results, uint32_t flags, RenderNodeQueue& queue,
                            const RenderNodeLightingContext& lighting)
{
    const SceneCullingParameters& params = results.sceneCullingParameters;
    return RenderNodeQueue::PrepareEnd(RenderNodeQueue::PrepareBegin(
        queue, params.nodeLists, results.visible, params.lodData, params.lodDataCount, flags, lighting));
}
