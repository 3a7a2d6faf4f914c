#pragma once
// The deferred shading loop: the opaque objects of cameras whose rendering path is 3.
//
// Run sorts the opaque objects (a job), classifies them into G-buffer objects and forward leftovers
// (a job after the sort, ClassifyDeferredObjects), draws the four G-buffer targets ("Deferred
// GBuffer": albedo, the light shaders' surface data, normals, and the lighting buffer, which with
// HDR is the camera target) with the objects' "DEFERRED" passes in chunks of asynchronous device
// commands, draws the leftovers' depth and copies the depth buffer ("Deferred Depth"), draws the
// reflection probes per pixel into "Deferred Reflections" and composites them, accumulates every
// per-pixel light (a quad or its volume mesh, limited by the deferred stencil layout of
// DeferredClassification.h, its shadow map drawn just before it; the main light last) with pass 0
// of the deferred shading material, composites the lighting buffer into the camera target with
// its pass 1 (no HDR) and builds "Camera DepthNormals" when the camera asks for it.
//
// When the temporary pool cannot give a G-buffer target, nothing reaches the device for the
// G-buffer: every opaque object goes to the leftovers and is drawn forward that frame, and one
// error line is logged for the render.
//
// Thread rules: main thread. The sort and the classification run on the job system (the
// classification strictly after the sort, the main thread waits for it before it reads the
// leftovers); the chunks run where the device runs asynchronous commands and only read the loop,
// its objects and the node queue, which stay unchanged until they are released through the device.
#include <cstdint>
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"

class Camera;
class CullResults;
class GfxDevice;
class GlobalShaderState;
class Material;
class Mesh;
class RenderTexture;
struct ActiveLight;
struct RenderLoopContext;
struct RenderLoop;

// "A G-buffer target cannot be made: the camera's opaque objects are drawn forward this frame."
extern const char* const kGBufferTargetRefusedMessage;

namespace DeferredShadingRenderLoop
{
// Draws the camera's opaque list; the three outputs are reset on entry. Without a deferred
// shading material nothing is drawn and the leftovers stay empty.
void Run(RenderLoopContext& context, const dynamic_array<RenderObjectData>& opaque,
         dynamic_array<RenderObjectData>& leftovers, CullResults& results, RenderTexture*& depthTexture,
         RenderTexture*& depthNormalsTexture, bool& depthCopied);

// What the last Run did (for tests and diagnostics).
struct Stats
{
    int32_t gbufferObjects = 0;
    int32_t gbufferChunks = 0;
    int32_t temporaryTargets = 0;
    int32_t lightsDrawn = 0;
    int32_t lightQuads = 0;
    int32_t lightVolumes = 0;
    int32_t stencilMarks = 0;
    int32_t reflectionProbesDrawn = 0;
    int32_t reflectionQuads = 0;
    // The type of the light drawn last (-1 for none): the main light when there is one.
    int32_t lastLightType = -1;
    bool finalComposite = false;
    bool gbufferRefused = false;
};
Stats GetLastStats();
} // namespace DeferredShadingRenderLoop

// The light volume meshes ("icosahedron.fbx", "icosphere.fbx", "pyramid.fbx") and the box mesh
// ("Cube.fbx"): made once by the loops (unit icosahedron, its subdivided sphere, a pyramid with
// its apex at the origin opening along +z to the square z = 1, -1..1, and the unit cube centred
// at the origin) and kept.
struct DeferredVolumeMeshes
{
    Mesh* icosahedron = nullptr;
    Mesh* icosphere = nullptr;
    Mesh* pyramid = nullptr;
    Mesh* cube = nullptr;
};
const DeferredVolumeMeshes& LoadLightVolumeMeshes();
// Destroys the volume meshes the loops made (with their device buffers) and the loops'
// process-wide materials; the next use makes them again. The module's stop, and whoever deletes
// the device before the objects go, call it.
void ReleaseDeferredShadingResources();

// An immediate-mode quad over the viewport rectangle (x, y, w, h) under the full-screen
// orthographic projection: the corners (x, y), (x, y + h), (x + w, y + h), (x + w, y) carry as
// normal the world point of that viewport position at the depth z.
void DrawScreenRectQuad(GfxDevice& device, const Camera& camera, const uint32_t* channels,
                        const Vector4f& rect, float depth);

// The deferred loops' depth copy: on renderer types 11 and 17 the bound depth buffer copied into a
// pooled "Deferred Depth" texture (built-in slot 5); other devices leave the outputs unchanged.
void CopyDeferredDepthTexture(GfxDevice& device, RenderLoop& loop, int32_t depthFormat,
                              RenderTexture*& depthTexture, bool& depthCopied);
// The camera's "Camera DepthNormals" texture from the G-buffer and depth globals (cleared to
// (0.5, 0.5, 1, 1) first); null without the "Hidden/Internal-CombineDepthNormals" shader.
RenderTexture* CombineDepthNormals(RenderLoopContext& context);
