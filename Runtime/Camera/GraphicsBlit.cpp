/*
 * Draws a texture into a render target as a two-triangle quad and runs the camera's image filter
 * chains on top of that. Blit picks a copy material and hands it to BlitMaterial, which checks the
 * material and pass first, then sets matrices, target and source texture and draws one quad per
 * pass; a blit from no source into a texture grabs the screen instead. The filter chains hand
 * pooled temporaries from one filter to the next and look objects up again after each filter call.
 * The copy materials are remembered between calls as instance ids in file statics.
 */
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GrabPasses.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

const char* const kBlitShaderNotInitializedMessage = "Unable to use Blit. Shader is not yet initialized!";
const char* const kImageEffectTemporaryName = "ImageEffects Temp";
// The arguments are the pass index, the material's name and its pass count, in the order
// BlitMaterial formats them.
const char* const kInvalidBlitPassMessage =
    "Invalid pass number (%d) for Graphics.Blit (Material \"%s\" with %d passes)";

namespace
{
// DrawQuad supplies exactly one texture coordinate and one position per vertex, so this mask and
// its vertex loop have to change together.
constexpr uint32_t kQuadChannels = (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0);

// By instance id: the material may be gone (engine stopped, objects unloaded) by the next use.
int32_t s_BlitCopyMaterialID = 0;

// right and top are the largest texture coordinates drawn, below 1 when the image fills only part
// of its texture. Flipping swaps v between the two horizontal edges: with top 0.75 an unflipped
// quad runs from v 0 at y 0 to 0.75 at y 1, a flipped one from 0.75 down to 0.
void DrawQuad(GfxDevice& device, bool flipped, float right, float top)
{
    const float v0 = flipped ? top : 0.0f, v1 = flipped ? 0.0f : top;
    // Each row is x, y, u, v; the corners (0, 0) and (1, 1) lie on the diagonal and so occur in
    // both triangles.
    const float corners[6][4] = {{0, 0, 0, v0}, {1, 0, right, v0}, {1, 1, right, v1},
                                 {0, 0, 0, v0}, {1, 1, right, v1}, {0, 1, 0, v1}};
    device.ImmediateBegin(int32_t(kPrimitiveTriangles), &kQuadChannels);
    for (const float* c : corners)
    {
        device.ImmediateTexCoord(0, c[2], c[3], 0.0f);
        device.ImmediateVertex(c[0], c[1], 0.1f);
    }
    device.ImmediateFlush();
}

// The floating-point colour formats an HDR camera renders into.
bool IsHDRColorFormat(int32_t format)
{
    return format == kRTFormatRGBAHalf || format == kRTFormatDefaultHDR || format == kRTFormatRGBAFloat ||
           format == kRTFormatRG11B10Float;
}
} // namespace

namespace
{
// A copy material by instance id, made from the shader of the name on first use.
Material* GetCopyMaterial(int32_t& materialID, const char* shaderName)
{
    // An id whose object is gone, or now belongs to something other than a material, falls through
    // to making a new one.
    if (Object* existing = Object::IDToPointer(materialID))
        if (existing->Is<Material>())
            return static_cast<Material*>(existing);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
    {
        // The stored id is left as it was, so the next call looks for the shader again and logs
        // again if it is still not found.
        LogMessage(kBlitShaderNotInitializedMessage, 0, __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    Material* material = Material::CreateMaterial(shader, 61);
    // A failed creation stores 0, which makes the next call try again.
    materialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

int32_t s_BlitCopyDepthMaterialID = 0;

// The screen copy of a blit without a source: the current camera's pixel rectangle, rounded to
// whole pixels, or the destination's size without a current camera.
void CopyScreenInto(RenderTexture& destination)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // The destination's size is only the fallback; a current camera replaces the whole rectangle,
    // position included.
    RectInt rect{0, 0, destination.GetWidth(), destination.GetHeight()};
    const RenderManager* manager = GetRenderManagerPtr();
    if (const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
    {
        const Rectf pixels = camera->GetPixelRect();
        rect = RoundGrabRect(pixels.x, pixels.y, pixels.width, pixels.height);
    }
    if (!destination.IsCreated())
        destination.Create();
    // The surface is tested after Create because creation may leave none, and an empty rectangle
    // has nothing to copy.
    if (destination.GetColorSurface() != nullptr && rect.width > 0 && rect.height > 0)
        device->GrabIntoRenderTexture(destination.GetColorSurface(), destination.GetDepthSurface(), rect.x,
                                      rect.y, rect.width, rect.height);
}
} // namespace

Material* GetBlitCopyMaterial()
{
    return GetCopyMaterial(s_BlitCopyMaterialID, "Hidden/BlitCopy");
}

Material* GetBlitCopyDepthMaterial()
{
    return GetCopyMaterial(s_BlitCopyDepthMaterialID, "Hidden/BlitCopyDepth");
}

void ReleaseBlitCopyMaterial()
{
    // Only the ids are dropped here; the next request for either material makes a new one.
    s_BlitCopyMaterialID = 0;
    s_BlitCopyDepthMaterialID = 0;
}

namespace Graphics
{
void Blit(GlobalShaderState& context, Texture* source, RenderTexture* destination)
{
    // With neither source nor destination the call goes on to the copy material, which then draws
    // to the back buffer without a "_MainTex" override.
    if (source == nullptr && destination != nullptr)
    {
        CopyScreenInto(*destination);
        return;
    }
    Material* material =
        source != nullptr && source->IsDepthTexture() ? GetBlitCopyDepthMaterial() : GetBlitCopyMaterial();
    if (material != nullptr)
        BlitMaterial(context, source, destination, material, -1, kBlitSetRenderTarget);
}

void BlitMaterial(GlobalShaderState& context, Texture* source, RenderTexture* destination, Material* material,
                  int32_t pass, uint32_t flags, const Vector2f& scale, const Vector2f& offset)
{
    GfxDevice* device = GetGfxDevice();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    Shadrix::RuntimeShader* runtime = shader != nullptr ? shader->EnsureRuntimeShader() : nullptr;
    // All checks come before any device state is touched, so a blit that fails here or on the pass
    // range leaves the matrices and the render target as they were. A null material also ends
    // here, since it gives no shader and so no runtime shader.
    if (device == nullptr || runtime == nullptr || runtime->subShaders.empty())
        return;
    static constinit CachedPropertyName kMainTex("_MainTex");
    // The caller's flag forces the binding even for a material without the property; otherwise the
    // property's presence decides.
    if ((flags & kBlitSetMainTexture) == 0 && material->HasProperty(kMainTex.Get()))
        flags |= kBlitSetMainTexture;
    Shadrix::SubShader& sub = runtime->GetSubShader(0);
    const int32_t passCount = sub.GetPassCount();
    if (pass < -1 || pass >= passCount)
    {
        LogMessage(
            FormatBuffer(kInvalidBlitPassMessage, int(pass), material->GetName(), int(passCount)).Text(), 0,
            __FILE__, __LINE__, kLogModeError, material->GetInstanceID());
        return;
    }
    // Has to stay alive until the function ends, as the projection and world matrix set below are
    // undone when it goes out of scope.
    DeviceMVPMatricesState saved(*device);
    LoadPixelOrthoMatrix(Rectf(0, 0, 1, 1), *device, true);
    device->SetWorldMatrix(Matrix4x4f::identity);
    if ((flags & kBlitSetRenderTarget) != 0)
        RenderTexture::SetActive(destination);
    // A negative vertical texel size marks a source stored upside down, so the quad's v
    // coordinates are swapped to match.
    const bool flipped = source != nullptr && source->GetTexelSizeY() < 0.0f;
    float right = 1.0f, top = 1.0f;
    if (source != nullptr && source->GetWidth() > 0 && source->GetHeight() > 0 &&
        (source->GetDataWidth() < source->GetWidth() || source->GetDataHeight() < source->GetHeight()))
    {
        // Limits sampling to the part that holds image data: an image of 100 by 50 in a 128 by 64
        // texture gives 0.78125 for both right and top.
        right = float(source->GetDataWidth()) / float(source->GetWidth());
        top = float(source->GetDataHeight()) / float(source->GetHeight());
    }
    ShaderPropertySheet sheet(kMemTempAlloc);
    if ((flags & kBlitSetMainTexture) != 0 && source != nullptr)
    {
        sheet.SetTexture(kMainTex.Get(), source->GetTextureID(), source->GetDimension());
        sheet.SetTextureScaleOffset(kMainTex.Get(), scale, offset);
    }
    // Turns the pass argument into a half-open range: with three passes, -1 gives 0 to 3 and draws
    // all, while 2 gives 2 to 3 and draws the last one.
    const int32_t first = pass < 0 ? 0 : pass, end = pass < 0 ? passCount : pass + 1;
    for (int32_t i = first; i < end; ++i)
    {
        // A pass that cannot be set is skipped without ending the loop, so the remaining passes
        // still draw.
        if (material->SetPassWithShader(*sub.GetPass(i), context, shader, i) == nullptr)
            continue;
        device->SetShaderPropertiesCopied(sheet);
        DrawQuad(*device, flipped, right, top);
    }
}
} // namespace Graphics

// With three filters the first writes temporary A, the second reads A and writes B, A is released,
// the third reads B and writes the destination, then B is released; the answer is 2. At most two
// temporaries are held at once.
int32_t RunImageFilters(const dynamic_array<ImageFilter>& filters, RenderTexture* source,
                        RenderTexture* destination)
{
    TempBufferManager* pool = GetTempBufferManager();
    if (filters.empty() || pool == nullptr || source == nullptr)
        return 0;
    int32_t taken = 0;
    bool hdr = IsHDRColorFormat(source->GetColorFormat());
    // Read once up front, because the source may be destroyed by a filter while later temporaries
    // still need its size.
    const int32_t width = source->GetWidth();
    const int32_t height = source->GetHeight();
    // A filter is a script call: it may disable or destroy its own behaviour, another filter's,
    // the camera that owns the list, or any texture of the chain (its source, its target, the
    // camera's target texture). The chain walks a copy; a filter whose behaviour is gone by its
    // turn passes its source on unchanged; every texture is looked up again after each call. A
    // destination destroyed meanwhile leaves the display as the chain's end, a source destroyed
    // meanwhile reaches the next filter as none.
    struct Step
    {
        ImageFilter filter;
        LiveObject<Behaviour> behaviour;
    };
    dynamic_array<Step> steps(kMemTempAlloc);
    steps.reserve(filters.size());
    for (const ImageFilter& filter : filters)
        steps.push_back(Step{filter, LiveObject<Behaviour>(filter.behaviour)});
    const LiveObject<RenderTexture> end(destination);
    LiveObject<RenderTexture> current(source);
    // The temporary the chain took last, released once the filter after it ran.
    LiveObject<RenderTexture> owned;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const ImageFilter& filter = steps[i].filter;
        // Updated before the target is chosen, so a filter that transforms to LDR already writes
        // into a default-format temporary itself. Once false it stays false for the rest of the
        // chain.
        hdr = hdr && !filter.transformsToLDR;
        RenderTexture* target = end.Get();
        const bool last = i + 1 == steps.size();
        if (!last)
        {
            target = pool->GetTempBuffer(width, height, 0, hdr ? kRTFormatDefaultHDR : kRTFormatDefault);
            // Without a temporary the chain stops; the one still held is released after the loop.
            if (target == nullptr)
                break;
            target->SetName(kImageEffectTemporaryName);
            ++taken;
        }
        if (target != nullptr && !target->IsCreated())
            target->Create();
        // Set before the filter is called, so a filter that draws without choosing a target writes
        // into its own step's target.
        RenderTexture::SetActive(target);
        // Taken before the call, while the target is known to exist; afterwards the raw pointer
        // may dangle.
        const LiveObject<RenderTexture> written(target);
        // A filter that never had a behaviour is not treated as gone: its function is called with
        // null.
        if (filter.behaviour != nullptr && !steps[i].behaviour.IsAlive())
            Graphics::Blit(GetGlobalShaderState(), current.Get(), target);
        else if (filter.function != nullptr)
            filter.function(filter.behaviour, current.Get(), target);
        // The source of this filter is free once it ran, unless it is the chain's own source.
        if (RenderTexture* free = owned.Get())
            pool->ReleaseTempBuffer(free);
        // The last filter's target is the caller's destination, which must not go back to the
        // pool, so nothing is owned after it.
        owned = !last ? written : LiveObject<RenderTexture>();
        current = written;
    }
    // Finds a temporary only when the loop stopped early, as a completed chain has released them
    // all.
    if (RenderTexture* free = owned.Get())
        pool->ReleaseTempBuffer(free);
    return taken;
}

bool RunOpaqueImageFilters(Camera& camera)
{
    const dynamic_array<ImageFilter>& filters = camera.GetImageFilters(true);
    RenderTexture* target = camera.GetCurrentTargetTexture();
    TempBufferManager* pool = GetTempBufferManager();
    if (filters.empty() || target == nullptr || pool == nullptr)
        return false;
    // The temporary takes the target's colour format, so the round trip through it keeps an HDR
    // image HDR.
    RenderTexture* filtered =
        pool->GetTempBuffer(target->GetWidth(), target->GetHeight(), 0, target->GetColorFormat());
    if (filtered == nullptr)
        return false;
    filtered->SetName(kImageEffectTemporaryName);
    // The filters may destroy the camera's current target or the temporary.
    const LiveObject<RenderTexture> current(target);
    const LiveObject<RenderTexture> copy(filtered);
    // The camera and its filter list are not used after this call, since a filter may destroy the
    // camera.
    RunImageFilters(filters, target, filtered);
    target = current.Get();
    filtered = copy.Get();
    if (target != nullptr && filtered != nullptr)
        Graphics::Blit(GetGlobalShaderState(), filtered, target);
    if (filtered != nullptr)
        pool->ReleaseTempBuffer(filtered);
    // The chain leaves its own target active, so the camera's target is bound again for the
    // geometry that follows; a target destroyed by a filter is null here and selects the back
    // buffer.
    RenderTexture::SetActive(target);
    if (GfxDevice* device = GetGfxDevice(); device != nullptr && target != nullptr)
        device->SetViewport(RectInt{0, 0, target->GetWidth(), target->GetHeight()});
    return true;
}
