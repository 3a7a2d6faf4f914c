#pragma once
// What the render loops share around their drawing steps: the process-wide materials of the
// graphics settings' built-in shaders (kept by instance id, made with hide flags 61), the camera
// target's surfaces, binding a set of colour surfaces with a depth surface, the global textures
// the loops hand to shaders, and the scene's lightmaps as the loops' chunks bind them.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Camera/RenderNodeLightmaps.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"

class Camera;
class GfxDevice;
class GlobalShaderState;
class Material;
class RenderTexture;

// The hide flags of the loops' own materials and meshes (not saved, not shown).
constexpr uint32_t kRenderLoopHideFlags = 61;

// The material of a built-in shader setting (graphics settings type), made or re-pointed as
// EnsureBuiltinShaderMaterial does; `materialID` remembers it between calls (an id reused by
// another object is not taken). Null when the setting is off or the shader has too few passes.
Material* GetRenderLoopBuiltinMaterial(int32_t builtinType, int32_t minimumPasses, int32_t& materialID);
// Destroys a material made by GetRenderLoopBuiltinMaterial (or another loop material with the
// loops' hide flags) and clears the id.
void DestroyRenderLoopMaterial(int32_t& materialID);

// The camera's current target's surfaces (the back buffer's without a target texture).
RenderSurfaceHandle GetCameraTargetColorSurface(const Camera& camera, GfxDevice& device);
RenderSurfaceHandle GetCameraTargetDepthSurface(const Camera& camera, GfxDevice& device);
// Binds count colour surfaces with the depth surface (mip 0, face -1, slice 0, the target flags)
// and a viewport of the first colour surface's size.
void BindRenderLoopTargets(GfxDevice& device, RenderSurfaceHandle* colors, int32_t count,
                           RenderSurfaceHandle depth, uint32_t flags);
// A global texture with scale (1, 1) and offset (0, 0); null clears it.
void SetRenderLoopGlobalTexture(GlobalShaderState& context, const char* name, const RenderTexture* texture);

// The lightmap textures the scene's lightmap settings hold, taken on the main thread for a loop's
// chunks: each baked lightmap's pair and each real-time entry's slot textures (the GI output of
// one system atlas: the indirect irradiance, the directionality), bound non-directional, with the
// decode values. The view points into the two arrays.
struct SceneLightmaps
{
    dynamic_array<LightmapSetView::StaticPair> staticLightmaps{kMemTempJobAlloc};
    dynamic_array<LightmapSetView::DynamicTriple> dynamicLightmaps{kMemTempJobAlloc};
    LightmapSetView view;
    Vector4f decode{0, 0, 0, 0};
    Vector4f dynamicDecode{0, 0, 0, 0};
};
// Without lightmap settings nothing is bound and the decode values are the defaults.
void TakeSceneLightmaps(SceneLightmaps& out);
