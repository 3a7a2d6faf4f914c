#pragma once
// RenderManager: the process-wide registry of enabled cameras and the entry of per-frame camera
// work. Cameras without a target texture are on the on-screen list, those with one on the
// off-screen list, each in ascending depth; cameras of equal depth stay in the order they were
// added, the newest last. The lists hold instance ids: an entry whose camera is gone is skipped.
//
// Each frame the off-screen cameras are culled and rendered first, then per display the on-screen
// cameras of that display. While a list is walked the lists do not change: additions and removals
// are queued and applied when the walk ends, removals first, so a camera enabled during the walk
// renders from the next frame on.
//
// Only display 0 is active on this platform: a camera aimed at another display never renders.
//
// Thread rules: main thread only.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/ListNode.h"

class Behaviour;
class Camera;
class CullResults;
class RenderTexture;
struct Projector;
struct RenderSurfaceBase;

class RenderManager
{
public:
    // The camera's render step after culling (the render loop's entry).
    using RenderStep = void (*)(Camera& camera, CullResults& results, uint32_t renderFlags);
    // Render flags the frame passes to each camera.
    static constexpr uint32_t kFrameRenderFlags = 4;

    RenderManager();

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    // Culls and renders every off-screen camera, then applies queued changes.
    void RenderOffscreenCameras();
    // Culls and renders the on-screen cameras of the display, calling afterCamera (when given)
    // after each; then applies queued changes.
    void RenderCameras(int32_t display, void (*afterCamera)() = nullptr);
    void ApplyPendingCameraChanges();
    // The batch-mode step when nothing is drawn: refreshes the renderer scene's dirty bounds and
    // clears every camera's one-frame renderers.
    void RefreshWithoutRendering();
    // Clears the one-frame renderers of every existing camera, off-screen list first.
    void ClearCamerasIntermediateRenderers();
    // The frame's renderer update before rendering: the light probe proxy volumes, then the
    // pending renderers' scene membership and world data.
    static void UpdateAllRenderers();

    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera);
    bool IsInsideRendering() const { return m_InsideRendering; }

    const dynamic_array<int32_t>& GetOnscreenCameras() const { return m_Onscreen; }
    const dynamic_array<int32_t>& GetOffscreenCameras() const { return m_Offscreen; }
    // On-screen cameras in depth order, then off-screen cameras (existing ones only).
    void GetAllCameras(dynamic_array<Camera*>& out) const;
    size_t GetAllCamerasCount() const { return m_Onscreen.size() + m_Offscreen.size(); }

    // Recomputes the aspect of every on-screen camera whose aspect is automatic.
    void UpdateAspectOfOnscreenCameras();
    // A render texture being destroyed: every off-screen camera drawing into it goes back to the
    // screen (logged by the camera).
    void CheckReleasedTargetTexture(RenderTexture* texture);
    // A render surface being released: every camera (off-screen first) drops the target buffers
    // that use it.
    void CheckReleasedTargetBuffers(RenderSurfaceBase* surface, RenderTexture* texture);
    // Every existing camera, on-screen first, stores its previous view-projection.
    void StorePreviousViewProjections();
    // Whether an existing enabled camera asks for motion vectors (depth-texture mode bit 2).
    bool AnyCameraNeedsMotionVectors() const;

    static bool IsDisplayActive(int32_t display) { return display == 0; }

    // The render step every culled camera runs: the one set, else the render loops' step
    // (EngineServices::cameraRenderStep); null when neither is there (the camera draws nothing).
    void SetRenderStep(RenderStep step) { m_RenderStep = step; }
    RenderStep GetRenderStep() const;

    // The projector registry, in ascending key order; render node queues prepared with
    // kPrepareAddProjectorNodes get one node per registered projector that affects something
    // (Projector.h). A key already registered takes the new projector; the projector must stay
    // alive until it is removed.
    struct RegisteredProjector
    {
        int32_t key;
        const Projector* projector;
    };
    void AddProjector(int32_t key, const Projector& projector);
    void RemoveProjector(int32_t key);
    const dynamic_array<RegisteredProjector>& GetProjectors() const { return m_Projectors; }

    // The OnRenderObject list: each camera render calls `call` once per linked node after its halos.
    // Every node shares the call given last; a node leaves by unlinking (also during the walk).
    void AddRenderObject(ListNode& node, void (*call)(Behaviour& behaviour));
    void CallRenderObjects();
    const BehaviourList& GetRenderObjects() const { return m_RenderObjects; }

private:
    void RenderCamera(Camera& camera);

    int32_t m_CurrentCamera = 0;
    dynamic_array<int32_t> m_Onscreen;
    dynamic_array<int32_t> m_Offscreen;
    dynamic_array<int32_t> m_CamerasToAdd;
    dynamic_array<int32_t> m_CamerasToRemove;
    bool m_InsideRendering = false;
    RenderStep m_RenderStep = nullptr;
    BehaviourList m_RenderObjects;
    dynamic_array<RegisteredProjector> m_Projectors;
    void (*m_RenderObjectCall)(Behaviour& behaviour) = nullptr;
};

// Empties the renderer scene's one-frame renderers of all cameras (after presenting).
void ClearGlobalIntermediateRenderers();
// Drops every one-frame renderer: the renderer scene's, then every listed camera's (off-screen
// list first). Registered on the render device's release event list (GfxDeviceEvents.h) from
// InitializeRenderManager to CleanupRenderManager, so device creation and shutdown drop them.
void ReleaseIntermediateRenderersCallback();

// Null before InitializeRenderManager and after CleanupRenderManager (the Camera class's
// initialisation and clean-up).
RenderManager* GetRenderManagerPtr();
RenderManager& GetRenderManager();
void InitializeRenderManager();
void CleanupRenderManager();
