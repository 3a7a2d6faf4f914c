#pragma once
// The per-camera render loop. DoRenderLoop, the render manager's render step of a culled camera
// (EngineServices::cameraRenderStep): it snapshots the camera into a RenderLoopContext, sorts every
// visible node's material slots into the opaque and the transparent list (RenderObjectLists.h),
// clears the camera's target, draws the opaque list with the loop of the camera's rendering path
// (vertex-lit 0 and forward 1 through the forward loop; the deferred paths 2 and 3 draw through the
// forward loop as well, having no loop of their own), then the skybox step (command buffers of
// events 14 and 15 around it), the after-opaque image stage (RenderImageEffects), and the
// transparent list through the forward loop.
//
// RenderLoop: one per camera render, with 16 built-in texture slots (slot 1 is never stored: it
// reads the render texture bound on the device) that command buffers read; Cleanup hands the
// stored textures back to the temporary pool.
//
// Thread rules: main thread. The context is a ThreadSharedObject because the loops' asynchronous
// device commands hold it; its last release frees the lists and drops the scene reference.
#include <cstdint>
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class Camera;
class CullResults;
class RenderNodeQueue;
class RenderTexture;
class SharedRendererScene;
struct RenderLoop;

constexpr int32_t kRenderLoopBuiltinTextureCount = 16;

struct RenderLoopContext : public ThreadSharedObject
{
    Camera* camera = nullptr;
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

    void SetBuiltinTexture(int32_t index, RenderTexture* texture);
    // Index 1: the render texture bound on the device (null for the back buffer).
    RenderTexture* GetBuiltinTexture(int32_t index) const;
    // Stored textures back to the temporary pool, the context released.
    void Cleanup();
};

RenderLoop* CreateRenderLoop();
void DeleteRenderLoop(RenderLoop* loop);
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
void RenderLeftoverForwardObjects(int32_t path, RenderLoopContext& context, CullResults& results,
                                  const dynamic_array<RenderObjectData>& list);

// The render step of one culled camera.
void DoRenderLoop(Camera& camera, CullResults& results, uint32_t renderFlags);
