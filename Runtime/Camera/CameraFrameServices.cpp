/*
 * Forwards the phases of a frame to the render manager, the renderer scene and the trail code. The
 * service object keeps no state of its own: calls that need a manager look it up afresh and skip
 * that work when it is null. One instance, created on install and held in s_Services, is reached
 * through the engine's renderLoop slot until uninstall deletes it.
 */
#include "Runtime/Camera/CameraFrameServices.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Graphics/TrailRenderer.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/PlayerLoopServices.h"

namespace
{
class CameraFrameServices final : public IRenderLoopServices
{
public:
    bool AnyCameraNeedsRefresh() const override
    {
        RenderManager* manager = GetRenderManagerPtr();
        return manager != nullptr && manager->AnyCameraNeedsMotionVectors();
    }
    void RefreshRenderersAndCameraProjections() override
    {
        // The two halves are independent: without a scene the cameras' matrices are still stored.
        if (RendererScene* scene = GetRendererScenePtr())
            scene->UpdatePreviousTransforms();
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->StorePreviousViewProjections();
    }
    void UpdateRendererScene() override
    {
        if (RendererScene* scene = GetRendererScenePtr())
            scene->UpdateVisibilityState();
    }
    void PrepareRenderers() override
    {
        if (GetRendererScenePtr() == nullptr)
            return;
        // Trails add and expire their points first, so that their bounds are current when the
        // pending renderers go to the scene.
        TrailRenderer::ProcessTrailUpdates();
        RenderManager::UpdateAllRenderers();
    }
    void RendererSceneEndOfFrame() override { ClearGlobalIntermediateRenderers(); }
    void RenderOffscreenCameras() override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RenderOffscreenCameras();
    }
    // Only the main display is active on this platform.
    int32_t GetDisplayCount() const override { return 1; }
    void RenderDisplayCameras(int32_t displayIndex) override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RenderCameras(displayIndex);
    }
    // A null render texture selects the back buffer.
    void ActivateBackBuffer() override { RenderTexture::SetActive(nullptr); }
    void BatchModeStep() override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RefreshWithoutRendering();
    }
    void OnScreenSizeChanged(int32_t, int32_t) override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->UpdateAspectOfOnscreenCameras();
    }
};

CameraFrameServices* s_Services = nullptr;
} // namespace

void InstallCameraFrameServices()
{
    // A repeated install reuses the existing instance and only writes the slot again.
    if (s_Services == nullptr)
        s_Services = SK_NEW(CameraFrameServices, kMemRenderer)();
    GetEngineServices().renderLoop = s_Services;
}

void UninstallCameraFrameServices()
{
    // The slot is emptied before the delete, so it never points at a destroyed object.
    if (GetEngineServices().renderLoop == s_Services)
        GetEngineServices().renderLoop = nullptr;
    SK_DELETE(s_Services, kMemRenderer);
    // Nulling the pointer lets a later install create a new instance.
    s_Services = nullptr;
}
