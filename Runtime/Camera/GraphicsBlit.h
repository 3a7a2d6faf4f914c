#pragma once
// Graphics::Blit: one texture drawn into a render target through a full-screen quad, with the
// built-in copy materials ("Hidden/BlitCopy", "Hidden/BlitCopyDepth") or with any material and pass. The quad
// is drawn under the full-screen orthographic projection (x and y over 0..1) with the device's world, view
// and projection matrices saved and restored around it; the source is bound as "_MainTex" through a per-draw
// property sheet, so the material itself is not changed.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Memory/DynamicArray.h"

class Camera;
class GlobalShaderState;
struct ImageFilter;
class Material;
class RenderTexture;
class Texture;

extern const char* const kBlitShaderNotInitializedMessage;
extern const char* const kInvalidBlitPassMessage;

namespace Graphics
{
enum BlitFlags : uint32_t
{
    // Makes the destination the render target (null: the back buffer).
    kBlitSetRenderTarget = 1,
    // Binds the source as "_MainTex" (set by BlitMaterial when the material has that property).
    kBlitSetMainTexture = 2,
};
// With a source (or without a destination): every pass of the copy material, the depth copy
// material for a depth render texture. Without a source the screen is copied into the destination:
// the current camera's pixel rectangle rounded to whole pixels (the destination's size without a
// current camera) of the current colour target.
void Blit(GlobalShaderState& context, Texture* source, RenderTexture* destination);
// Pass -1 draws every pass of the shader's first sub-shader, one quad each; any pass out of range
// logs kInvalidBlitPassMessage and draws nothing.
void BlitMaterial(GlobalShaderState& context, Texture* source, RenderTexture* destination, Material* material,
                  int32_t pass, uint32_t flags, const Vector2f& scale = Vector2f(1, 1),
                  const Vector2f& offset = Vector2f(0, 0));
} // namespace Graphics

// The copy material (hide flags 61), made on first use from the shader "Hidden/BlitCopy" and made
// again when it was destroyed; null, after kBlitShaderNotInitializedMessage, while the shader is
// not found.
Material* GetBlitCopyMaterial();
// The depth copy material, the same from the shader "Hidden/BlitCopyDepth".
Material* GetBlitCopyDepthMaterial();
// Forgets both copy materials (module clean-up).
void ReleaseBlitCopyMaterial();

// The name of the image filters' temporary render textures.
extern const char* const kImageEffectTemporaryName; // "ImageEffects Temp"

// Runs the filters in list order from source to destination: each filter but the last writes into
// a temporary ("ImageEffects Temp", the source's size, no depth; the device's HDR format while the
// source is HDR and no filter before transformed to LDR) that the next one reads, the last writes
// into the destination itself. A temporary goes back to the pool once the filter after it ran.
// Answers the temporaries taken; nothing runs (0) without filters or the temporary pool.
int32_t RunImageFilters(const dynamic_array<ImageFilter>& filters, RenderTexture* source,
                        RenderTexture* destination);

// The camera's after-opaque filters (its opaque list), called by the render loop after the opaque
// geometry and the skybox: they run from the camera's current target into a temporary whose image
// is then copied back into the current target, so that the transparent geometry draws over the
// filtered image with the camera's depth buffer. Nothing without filters or without a current
// render texture (the camera renders into one while it has filters). Answers whether they ran.
bool RunOpaqueImageFilters(Camera& camera);
