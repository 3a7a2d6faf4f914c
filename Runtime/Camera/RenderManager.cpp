/*
 * Keeps the enabled cameras in two depth-sorted lists of instance ids and drives their culling and
 * rendering. RenderOffscreenCameras, which also runs the realtime probe steps, and RenderCameras
 * walk a list with m_InsideRendering set; meanwhile AddCamera and RemoveCamera only queue ids, and
 * ApplyPendingCameraChanges replays them once the flag is down. Ids are resolved at the moment of
 * use, so a destroyed camera turns up as null and is passed over. The manager also holds the
 * projector registry and the OnRenderObject list, and its set-up and clean-up hook it into the
 * engine services and the device's release events.
 */
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/CullingGroup.h"
#include <algorithm>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceEvents.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Camera/CubemapFilters.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include "Runtime/Graphics/LightProbeProxyVolume.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
// Owned here: made by InitializeRenderManager, freed and set back to null by CleanupRenderManager.
RenderManager* gRenderManager = nullptr;

// Id 0 means no camera. The result can be null for any other id too, once its camera is destroyed,
// so callers test it each time.
Camera* CameraOf(int32_t instanceID)
{
    return instanceID != 0 ? PPtr<Camera>(instanceID).Dereference() : nullptr;
}

// Removes every occurrence and does nothing when the value is absent, so callers need not check
// membership first.
void EraseValue(dynamic_array<int32_t>& list, int32_t value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}
} // namespace

RenderManager::RenderManager()
    : m_Onscreen(kMemRenderer), m_Offscreen(kMemRenderer), m_CamerasToAdd(kMemRenderer),
      m_CamerasToRemove(kMemRenderer), m_RenderStep(nullptr), m_Projectors(kMemRenderer)
{
}

RenderManager::RenderStep RenderManager::GetRenderStep() const
{
    return m_RenderStep != nullptr ? m_RenderStep : GetEngineServices().cameraRenderStep;
}

// Also serves to re-sort a camera that is already listed: outside a walk it is taken out of both
// lists and inserted by its present target and depth.
void RenderManager::AddCamera(Camera& camera)
{
    const int32_t id = camera.GetInstanceID();
    if (m_InsideRendering)
    {
        // The last call during a walk wins: adding cancels a queued removal, just as RemoveCamera
        // cancels a queued addition, so an id is never in both queues.
        EraseValue(m_CamerasToRemove, id);
        // An id queued twice does no harm, since replaying the second addition first takes out the
        // entry made by the first.
        m_CamerasToAdd.push_back(id);
        return;
    }
    EraseValue(m_CamerasToAdd, id);
    EraseValue(m_CamerasToRemove, id);
    EraseValue(m_Onscreen, id);
    EraseValue(m_Offscreen, id);

    dynamic_array<int32_t>& list = camera.GetTargetTexture() != nullptr ? m_Offscreen : m_Onscreen;
    const float depth = camera.GetDepth();
    for (size_t i = 0; i < list.size(); ++i)
    {
        Camera* other = CameraOf(list[i]);
        // Strictly greater, so equal depths keep their order of arrival: adding depth 1 to 0, 1,
        // 1, 5 inserts before the 5. Entries whose camera is gone are stepped over and do not
        // affect the position.
        if (other != nullptr && other->GetDepth() > depth)
        {
            list.insert(list.begin() + i, id);
            return;
        }
    }
    list.push_back(id);
}

// During a walk the id stays in its list and is only queued for removal, because erasing it would
// shift the entries the walk has yet to reach.
void RenderManager::RemoveCamera(Camera& camera)
{
    const int32_t id = camera.GetInstanceID();
    EraseValue(m_CamerasToAdd, id);
    EraseValue(m_CamerasToRemove, id);
    if (m_InsideRendering)
        m_CamerasToRemove.push_back(id);
    else
    {
        EraseValue(m_Onscreen, id);
        EraseValue(m_Offscreen, id);
    }
    // The current camera's role passes to the front of the on-screen list, the lowest depth there,
    // or to nobody (id 0) when that list is empty.
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_Onscreen.empty() ? 0 : m_Onscreen[0];
}

// Must run with m_InsideRendering false; otherwise AddCamera and RemoveCamera would put every
// change straight back into the queues.
void RenderManager::ApplyPendingCameraChanges()
{
    dynamic_array<int32_t> removals(kMemTempAlloc);
    // Swapped into a local list because RemoveCamera edits m_CamerasToRemove itself. The additions
    // below are handled the same way for AddCamera.
    removals.swap(m_CamerasToRemove);
    for (int32_t id : removals)
    {
        if (Camera* camera = CameraOf(id))
            RemoveCamera(*camera);
        else
        {
            // A destroyed camera cannot be passed to RemoveCamera, so its id is erased directly.
            EraseValue(m_Onscreen, id);
            EraseValue(m_Offscreen, id);
        }
    }
    dynamic_array<int32_t> additions(kMemTempAlloc);
    additions.swap(m_CamerasToAdd);
    for (int32_t id : additions)
    {
        // A camera destroyed while its addition was waiting is dropped.
        if (Camera* camera = CameraOf(id))
            AddCamera(*camera);
    }
}

// Null when no camera is current or when the current one has since been destroyed.
Camera* RenderManager::GetCurrentCamera() const
{
    return CameraOf(m_CurrentCamera);
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

void RenderManager::RenderCamera(Camera& camera)
{
    // Culling and rendering call scripts, which may destroy the camera.
    const LiveObject<Camera> live(camera);
    CullResults results;
    if (camera.GetEnabled())
        camera.Cull(results);
    // Enabled is tested again because a script called by culling may have disabled the camera. The
    // liveness test has to come first, as GetEnabled on a destroyed camera would read freed
    // memory.
    if (live.IsAlive() && camera.GetEnabled())
    {
        camera.UpdateVelocity();
        camera.Render(results, kFrameRenderFlags);
    }
    // Runs even when the camera was disabled and drew nothing, so its one-frame renderers do not
    // carry over into the next frame.
    if (live.IsAlive())
        camera.ClearIntermediateRenderers();
}

void RenderManager::RefreshWithoutRendering()
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->RefreshDirtyBounds();
    ClearCamerasIntermediateRenderers();
}

void RenderManager::UpdateAllRenderers()
{
    if (LightProbeProxyVolumeManager* volumes = GetLightProbeProxyVolumeManager())
        volumes->Update();
    Renderer::ProcessPendingRenderers(true);
}

void RenderManager::ClearCamerasIntermediateRenderers()
{
    for (const dynamic_array<int32_t>* list : {&m_Offscreen, &m_Onscreen})
    {
        for (int32_t id : *list)
        {
            if (Camera* camera = CameraOf(id))
                camera->ClearIntermediateRenderers();
        }
    }
}

void ClearGlobalIntermediateRenderers()
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->GetIntermediateRenderers().Clear();
}

void ReleaseIntermediateRenderersCallback()
{
    ClearGlobalIntermediateRenderers();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->ClearCamerasIntermediateRenderers();
}

void RenderManager::RenderOffscreenCameras()
{
    // Culling groups their finalisers released leave the list before this frame's culling.
    CullingGroup::ProcessPendingReleases();
    // From here until the flag is cleared, AddCamera and RemoveCamera only queue their changes.
    m_InsideRendering = true;
    // The walk reads the list by index: changes are queued meanwhile, so the list keeps its shape.
    for (size_t i = 0; i < m_Offscreen.size(); ++i)
    {
        Camera* camera = CameraOf(m_Offscreen[i]);
        // Set before the null test, so a missing camera leaves no current camera and not the
        // previous one.
        SetCurrentCamera(camera);
        if (camera == nullptr)
            continue;
        RenderCamera(*camera);
    }
    // Probe data as the off-screen cameras left it, for the on-screen cameras; then the realtime
    // probes' due update steps.
    if (ReflectionProbeContext* probes = GetReflectionProbeContext())
    {
        // Still under the rendering flag, so cameras enabled or disabled during a probe render are
        // queued too. Requests are made first, which lets ProcessRequests start on them in this
        // same call.
        probes->UpdateRealtimeProbes();
        probes->RebuildProbeData();
        probes->ProcessRequests();
    }
    // The flag must drop before the queued changes are applied, or they would only be queued
    // again.
    m_InsideRendering = false;
    ApplyPendingCameraChanges();
}

void RenderManager::RenderCameras(int32_t display, void (*afterCamera)())
{
    m_InsideRendering = true;
    for (size_t i = 0; i < m_Onscreen.size(); ++i)
    {
        Camera* camera = CameraOf(m_Onscreen[i]);
        if (camera == nullptr)
            continue;
        // IsDisplayActive accepts only display 0, so a call for display 1 skips every camera,
        // including those aimed at display 1.
        if (camera->GetTargetDisplay() != display || !IsDisplayActive(display))
            continue;
        RendererScene* scene = GetRendererScenePtr();
        // Checked before each camera and not once per call, so a rebuild that became due while an
        // earlier camera rendered is done before the next one culls.
        if (scene != nullptr && scene->IsRebuildPending())
            scene->RebuildStaticNodes();
        SetCurrentCamera(camera);
        RenderCamera(*camera);
        // Removals wait until RenderCamera has returned and its cull results are gone, since those
        // may still refer to the renderers being removed.
        if (scene != nullptr)
            scene->ApplyPendingRemovals();
        if (afterCamera != nullptr)
            afterCamera();
    }
    m_InsideRendering = false;
    ApplyPendingCameraChanges();
}

// The output can be shorter than GetAllCamerasCount, which also counts ids whose camera no longer
// exists.
void RenderManager::GetAllCameras(dynamic_array<Camera*>& out) const
{
    out.clear();
    for (const dynamic_array<int32_t>* list : {&m_Onscreen, &m_Offscreen})
    {
        for (int32_t id : *list)
        {
            if (Camera* camera = CameraOf(id))
                out.push_back(camera);
        }
    }
}

void RenderManager::UpdateAspectOfOnscreenCameras()
{
    for (int32_t id : m_Onscreen)
    {
        Camera* camera = CameraOf(id);
        // Cameras with an aspect set by hand keep it.
        if (camera != nullptr && camera->IsAspectAutomatic())
            camera->ResetAspect();
    }
}

void RenderManager::CheckReleasedTargetTexture(RenderTexture* texture)
{
    // The camera re-sorts itself into the on-screen list: walk a copy.
    dynamic_array<int32_t> offscreen(m_Offscreen, kMemTempAlloc);
    // Only off-screen cameras are visited, because a camera with a target texture is listed there.
    for (int32_t id : offscreen)
    {
        if (Camera* camera = CameraOf(id))
            camera->CheckReleasedTargetTexture(texture);
    }
}

void RenderManager::CheckReleasedTargetBuffers(RenderSurfaceBase* surface, RenderTexture* texture)
{
    for (const dynamic_array<int32_t>* list : {&m_Offscreen, &m_Onscreen})
    {
        // Each list is copied before its walk, so a camera that moves itself to another list when
        // it loses its target does not disturb the loop.
        dynamic_array<int32_t> ids(*list, kMemTempAlloc);
        for (int32_t id : ids)
        {
            if (Camera* camera = CameraOf(id))
                camera->CheckReleasedTargetBuffers(surface, texture);
        }
    }
}

void RenderManager::StorePreviousViewProjections()
{
    for (const dynamic_array<int32_t>* list : {&m_Onscreen, &m_Offscreen})
    {
        for (int32_t id : *list)
        {
            if (Camera* camera = CameraOf(id))
                camera->UpdatePreviousViewProjection();
        }
    }
}

bool RenderManager::AnyCameraNeedsMotionVectors() const
{
    for (const dynamic_array<int32_t>* list : {&m_Onscreen, &m_Offscreen})
    {
        for (int32_t id : *list)
        {
            Camera* camera = CameraOf(id);
            // The mask 4 is bit 2: a mode of 5 (4 + 1) counts, a mode of 3 (2 + 1) does not.
            if (camera != nullptr && camera->GetEnabled() && (camera->GetDepthTextureMode() & 4) != 0)
                return true;
        }
    }
    return false;
}

RenderManager* GetRenderManagerPtr()
{
    return gRenderManager;
}

// For callers that know the manager exists; GetRenderManagerPtr is the one to use around start-up
// and shutdown, when it may be null.
RenderManager& GetRenderManager()
{
    SK_ASSERT(gRenderManager != nullptr);
    return *gRenderManager;
}

namespace
{
// EngineServices::currentRenderCamera.
bool CurrentRenderCamera(RendererCallbackCamera& facts, Matrix4x4f& worldToCamera)
{
    Camera* camera = gRenderManager != nullptr ? gRenderManager->GetCurrentCamera() : nullptr;
    // On false both outputs are left untouched, so the caller must not read them.
    if (camera == nullptr)
        return false;
    facts = MakeRendererCallbackCamera(*camera);
    worldToCamera = camera->GetWorldToCameraMatrix();
    return true;
}
} // namespace

void RenderManager::AddProjector(int32_t key, const Projector& projector)
{
    // Binary search for the first key not below the new one, which relies on the array staying
    // sorted. With keys 3 and 7, key 5 is inserted before the 7, while key 7 only has its
    // projector pointer replaced.
    auto at = std::lower_bound(m_Projectors.begin(), m_Projectors.end(), key,
                               [](const RegisteredProjector& entry, int32_t k) { return entry.key < k; });
    if (at != m_Projectors.end() && at->key == key)
        at->projector = &projector;
    else
        m_Projectors.insert(at, RegisteredProjector{key, &projector});
}

// An unknown key is ignored. The projector itself is not freed, as the registry only borrows it.
void RenderManager::RemoveProjector(int32_t key)
{
    auto at = std::lower_bound(m_Projectors.begin(), m_Projectors.end(), key,
                               [](const RegisteredProjector& entry, int32_t k) { return entry.key < k; });
    if (at != m_Projectors.end() && at->key == key)
        m_Projectors.erase(at);
}

void RenderManager::AddRenderObject(ListNode& node, void (*call)(Behaviour& behaviour))
{
    // One call serves the whole list, so this also changes what nodes linked earlier will run.
    m_RenderObjectCall = call;
    m_RenderObjects.PushBack(node);
}

void RenderManager::CallRenderObjects()
{
    if (m_RenderObjectCall == nullptr)
        return;
    // The walk moves each node back before its call, so a node that unlinks itself or another,
    // or is linked anew, during a call leaves the walk sound.
    BehaviourList walking;
    // Swapping leaves the member list empty, and the walk refills it in the same order. Nodes
    // linked during a call land in the member list and first run at the next CallRenderObjects.
    walking.Swap(m_RenderObjects);
    while (!walking.IsEmpty())
    {
        ListNode& node = walking.Front();
        // Must precede the call: afterwards the node may be unlinked or gone, and nothing here
        // touches it again.
        m_RenderObjects.PushBack(node);
        if (Behaviour* owner = node.GetOwner())
            m_RenderObjectCall(*owner);
    }
}

namespace
{
// One-frame renderers hold what the device drew them with: a device that is created or shuts down
// drops them all.
void ReleaseIntermediateRenderersOnDeviceEvent(void*, int, int)
{
    ReleaseIntermediateRenderersCallback();
}
} // namespace

void InitializeRenderManager()
{
    // A second initialisation without a clean-up between would lose the first manager and register
    // the callback twice.
    SK_ASSERT(gRenderManager == nullptr);
    gRenderManager = SK_NEW(RenderManager, kMemRenderer)();
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListRelease)
        .Register(&ReleaseIntermediateRenderersOnDeviceEvent);
    // Publishes these functions as service pointers, so other code can reach the current camera
    // and the projectors without calling this module directly.
    GetEngineServices().currentRenderCamera = &CurrentRenderCamera;
    GetEngineServices().registeredProjectorCount = &GetRegisteredProjectorCount;
    GetEngineServices().addProjectorNodes = &AddRegisteredProjectorNodes;
}

void CleanupRenderManager()
{
    // Unregistered before the manager is freed, so no device event can call in while it is being
    // destroyed.
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListRelease)
        .Unregister(&ReleaseIntermediateRenderersOnDeviceEvent);
    // Cleared only if it is still this module's function, which leaves a replacement installed by
    // someone else in place.
    if (GetEngineServices().currentRenderCamera == &CurrentRenderCamera)
        GetEngineServices().currentRenderCamera = nullptr;
    // The two projector services are set together, so the test on one decides for both.
    if (GetEngineServices().addProjectorNodes == &AddRegisteredProjectorNodes)
    {
        GetEngineServices().registeredProjectorCount = nullptr;
        GetEngineServices().addProjectorNodes = nullptr;
    }
    ReleaseBlitCopyMaterial();
    ReleaseCubeFilterMaterials();
    if (gRenderManager != nullptr)
        SK_DELETE(gRenderManager, kMemRenderer);
    // Lets GetRenderManagerPtr report null and a later InitializeRenderManager pass its assertion.
    gRenderManager = nullptr;
}
