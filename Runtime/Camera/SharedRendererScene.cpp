/*
 * Ties the teardown of a camera's render snapshot to the job that writes its light lists, and
 * prepares a node queue from culling results. The constructor only binds memory labels, and the
 * destructor frees the members once the job is done. The test hook is one unlocked global pair
 * that serves every scene.
 */
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
SharedRendererScene::DestroyHook s_DestroyHook = nullptr;
void* s_DestroyHookData = nullptr;
} // namespace

SharedRendererScene::SharedRendererScene(MemLabelId label)
    : renderNodes(label), secondRenderNodes(label), activeLights(kMemTempJobAlloc),
      perObjectLightOffsets(label), perObjectLightIndices(label), reflectionProbes(label)
{
}

void SharedRendererScene::SetDestroyHookForTests(DestroyHook hook, void* userData)
{
    s_DestroyHook = hook;
    s_DestroyHookData = userData;
}

SharedRendererScene::~SharedRendererScene()
{
    // Runs before the wait, so the hook sees the members unfreed while the job may still be
    // writing.
    if (s_DestroyHook != nullptr)
        s_DestroyHook(*this, s_DestroyHookData);
    // The per-object light job may still write the lists.
    SyncFence(lightListFence);
    reflectionProbes.Free();
    perObjectLightOffsets.clear_dealloc();
    perObjectLightIndices.clear_dealloc();
    // The records drop their light data references here, while the arrays that hold them still
    // have storage.
    activeLights.Clear();
    activeLights.lights.clear_dealloc();
    activeLights.shadowedLights.clear_dealloc();
    secondRenderNodes.Cleanup();
    renderNodes.Cleanup();
}

bool PrepareRenderNodeQueue(const CullResults& results, uint32_t flags, RenderNodeQueue& queue,
                            const RenderNodeLightingContext& lighting)
{
    const SceneCullingParameters& params = results.sceneCullingParameters;
    return RenderNodeQueue::PrepareEnd(RenderNodeQueue::PrepareBegin(
        queue, params.nodeLists, results.visible, params.lodData, params.lodDataCount, flags, lighting));
}
