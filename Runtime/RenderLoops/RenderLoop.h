#pragma once
// The per-camera render loop. DoRenderLoop, the render manager's render step of a culled camera
// (EngineServices::cameraRenderStep): it snapshots the camera into a RenderLoopContext, sorts every
// visible node's material slots into the opaque and the transparent list (RenderObjectLists.h),
// clears the camera's target, draws the opaque list with the loop of the camera's rendering path
// (vertex-lit 0 and forward 1 through the forward loop; legacy deferred 2 through
// LegacyDeferredRenderLoop::Run and deferred shading 3 through DeferredShadingRenderLoop::Run, their
// leftovers through the forward loop after them), then the skybox step (command buffers of
// events 14 and 15 around it), the motion-vector pass (MotionVectorPass.h), the after-opaque image stage (RenderImageEffects), the transparent
// list through the forward loop and the depth textures a deferred loop hands back
// (RenderDepthTextures; a forward camera has none there, its depth textures are drawn by the
// camera before its render loop).
//
// RenderLoop: one per camera, made on the camera's first render and deleted with the camera
// (Camera::SetRenderLoop), with 16 built-in texture slots (slot 1 is never stored: it reads the
// render texture bound on the device) that command buffers read; Cleanup, after every render,
// hands the stored textures back to the temporary pool and releases the context.
//
// Thread rules: main thread. The context is a ThreadSharedObject because the loops' asynchronous
// device commands hold it; its last release frees the lists and drops the scene reference.
#include <cstdint>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/RenderLoops/ShadowMapCache.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class Camera;
class CullResults;
class GlobalShaderState;
class RenderNodeQueue;
class RenderTexture;
class SharedRendererScene;
struct RenderLoop;

constexpr int32_t kRenderLoopBuiltinTextureCount = 16;

struct RenderLoopContext : public ThreadSharedObject
{
    Camera* camera = nullptr;
    // The camera as it was when its render loop began (copied at every DoRenderLoop): the render
    // setups inside the loop use it.
    CameraRenderingParams cameraParams;
    Matrix4x4f worldToClip;
    Matrix4x4f viewMatrix;
    Rectf renderRect;
    Vector3f cameraPosition = Vector3f(0, 0, 0);
    bool sortByViewDepth = false;
    bool replacementShader = false;
    int32_t renderingPath = 1;
    // One reference held from creation to destruction.
    SharedRendererScene* scene = nullptr;
    RenderNodeQueue* nodes = nullptr;
    RenderNodeQueue* secondNodes = nullptr;
    dynamic_array<RenderObjectData> opaque{kMemTempJobAlloc};
    dynamic_array<RenderObjectData> transparent{kMemTempJobAlloc};
    RenderLoop* loop = nullptr;

protected:
    ~RenderLoopContext() override;
};

struct RenderLoop
{
    RenderLoopContext* context = nullptr;
    RenderTexture* builtinTextures[kRenderLoopBuiltinTextureCount] = {};
    // The shadow maps drawn during the camera's render, reused by its later passes.
    ShadowMapCache shadowMaps;

    void SetBuiltinTexture(int32_t index, RenderTexture* texture);
    // Index 1: the render texture bound on the device (null for the back buffer).
    RenderTexture* GetBuiltinTexture(int32_t index) const;
    // Stored textures and cached shadow maps back to the temporary pool, the context released.
    void Cleanup();
};

RenderLoop* CreateRenderLoop();
// Cleans the loop up and frees it; null is ignored.
void DeleteRenderLoop(RenderLoop* loop);
// The camera's loop, made and given to the camera on its first render.
RenderLoop& GetOrCreateCameraRenderLoop(Camera& camera);
// The context of one camera render (count 1), stored in the loop; takes a scene reference.
RenderLoopContext* CreateRenderLoopContext(Camera& camera, SharedRendererScene& scene, RenderLoop& loop);
// Fills the camera-derived fields and clears the loop's built-in texture slots.
void SetupContextCamera(RenderLoop& loop, bool replacementInUse);
// Device view = the camera's world-to-camera matrix, projection = the camera's projection.
void SetCameraViewAndProjection(Camera& camera);
// The command buffers of event 12 (opaque only) or 18 around the camera's image filters of the
// stage (opaque only: its after-opaque filters), then event 13 or 19.
void RenderImageEffects(RenderLoop& loop, bool opaqueOnly);
// The objects a deferred loop left to forward drawing (fog off on path 3); nothing for none.
// Afterwards the list's depth textures (skip depth, for leftovers).
void RenderLeftoverForwardObjects(int32_t path, RenderLoopContext& context, CullResults& results,
                                  bool depthFlag, RenderTexture* depthTexture,
                                  RenderTexture* depthNormalsTexture,
                                  const dynamic_array<RenderObjectData>& list);
// Draws the list into the depth textures a deferred loop made; nothing without a depth texture or
// for an empty list. Depth (unless skipDepth), when the device renders depth textures and the
// camera's depth-texture mode asks for depth: into the depth texture alone (depthFlag) or into its
// colour surface with the depth surface of the camera's current target. Depth-normals, when there is
// a depth-normals texture, the mode asks for it and the graphics settings hold the depth-normals
// shader: that shader's "RenderType" replacement pass into its colour surface with the camera
// target's depth surface. The camera's render setup runs again after each (target flag; for the
// main list also the second filter target).
void RenderDepthTextures(RenderLoopContext& context, RenderTexture* depthTexture,
                         RenderTexture* depthNormalsTexture, const dynamic_array<RenderObjectData>& list,
                         bool depthFlag, bool skipDepth, bool forLeftovers, GlobalShaderState& passContext);

// A deferred loop's depth of its forward leftovers: into the colour surface with the deferred depth
// surface, the depth pass over the leftovers (all of them when the depth texture is wanted, else
// those whose node receives shadows and whose shader has a shadow-caster pass) without dynamic
// batching, with the device's global depth bias at (1, 0) while it draws when raiseDepthBias (the
// capabilities ask for it) and at (0, 0) after the depth pass whether raised or not. Answers the
// items drawn; nothing at all (no binding, no bias) for an empty list or no object left.
int32_t RenderForwardObjectsDepth(RenderLoopContext& context,
                                  const dynamic_array<RenderObjectData>& leftovers, RenderSurfaceHandle color,
                                  RenderSurfaceHandle depth, bool depthTextureWanted, bool raiseDepthBias,
                                  GlobalShaderState& passContext);

// The render step of one culled camera.
void DoRenderLoop(Camera& camera, CullResults& results, uint32_t renderFlags);
