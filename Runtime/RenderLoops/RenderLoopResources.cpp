/*
 * Gives the render loops their shared resources: materials for built-in shaders, the camera
 * target's surfaces, target binding, global textures and the scene's lightmaps. A material is
 * remembered by instance id in a variable the caller owns, so GetRenderLoopBuiltinMaterial looks
 * the object up again on each call and DestroyRenderLoopMaterial ends its life through the same
 * id. TakeSceneLightmaps copies the lightmap ids into arrays the caller owns, which must outlive
 * any use of the view.
 */
#include "Runtime/RenderLoops/RenderLoopResources.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureProperties.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Shader.h"

Material* GetRenderLoopBuiltinMaterial(int32_t builtinType, int32_t minimumPasses, int32_t& materialID)
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& builtin = settings->GetBuiltinShaderSettings(builtinType);
    // Mode 0 leaves materialID untouched, so a material made while the setting was on can still be
    // destroyed through it.
    if (builtin.m_Mode == 0)
        return nullptr;
    // Only the material made here for this shader: an id reused by another object is not taken.
    Material* slot = nullptr;
    // The id may be stale: the object can be gone, be of another type, or be a material whose
    // shader no longer matches the setting. In each case slot stays null and the next step starts
    // without a material.
    if (Object* existing = Object::IDToPointer(materialID))
        if (existing->Is<Material>() &&
            static_cast<Material*>(existing)->GetShaderInstanceID() == builtin.m_Shader.GetInstanceID())
            slot = static_cast<Material*>(existing);
    if (!EnsureBuiltinShaderMaterial(builtin.m_Shader, slot, minimumPasses))
        return nullptr;
    // The id is stored only on success; a failure above keeps the old one.
    materialID = slot != nullptr ? slot->GetInstanceID() : 0;
    return slot;
}

void DestroyRenderLoopMaterial(int32_t& materialID)
{
    Object* object = Object::IDToPointer(materialID);
    // The type and hide flag tests keep an object that merely took over the id from being
    // destroyed. The id is cleared either way, so a second call finds nothing of the first.
    if (object != nullptr && object->Is<Material>() && object->GetHideFlags() == kRenderLoopHideFlags)
        DestroyObjectImmediate(object);
    materialID = 0;
}

RenderSurfaceHandle GetCameraTargetColorSurface(const Camera& camera, GfxDevice& device)
{
    const RenderTexture* target = camera.GetCurrentTargetTexture();
    return target != nullptr ? target->GetColorSurface() : device.GetBackBufferColorSurface();
}

RenderSurfaceHandle GetCameraTargetDepthSurface(const Camera& camera, GfxDevice& device)
{
    const RenderTexture* target = camera.GetCurrentTargetTexture();
    return target != nullptr ? target->GetDepthSurface() : device.GetBackBufferDepthSurface();
}

void BindRenderLoopTargets(GfxDevice& device, RenderSurfaceHandle* colors, int32_t count,
                           RenderSurfaceHandle depth, uint32_t flags)
{
    SetRenderTargetsFromSurfaces(device, count, colors, depth, 0, -1, 0, flags);
    // The viewport follows the first colour surface. With no colours, or a null first one, none is
    // set here, so a depth-only caller has to see to its own.
    if (count > 0 && colors[0] != nullptr)
        device.SetViewport(RectInt{0, 0, colors[0]->width, colors[0]->height});
}

void SetRenderLoopGlobalTexture(GlobalShaderState& context, const char* name, const RenderTexture* texture)
{
    SetTextureWithScaleOffset(context.properties, FastPropertyName(name).index, texture, Vector2f(1, 1),
                              Vector2f(0, 0));
}

void TakeSceneLightmaps(SceneLightmaps& out)
{
    // The real-time decode values are the defaults with or without settings; only the baked ones
    // come from the scene.
    out.dynamicDecode = LightmapSettings::GetDefaultDecodeValues();
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
    {
        out.decode = LightmapSettings::GetDefaultDecodeValues();
        return;
    }
    out.decode = settings->GetLightmapDecodeValues();
    const SharedLightmapSettingsData& shared = settings->GetSharedData();
    // Entries are appended without clearing, so `out` should arrive empty, or the earlier ones are
    // counted again.
    for (const LightmapTextureIDs& ids : shared.textureIDs)
    {
        LightmapSetView::StaticPair pair;
        pair.lightmap = ids.lightmap;
        pair.directional = ids.indirectLightmap;
        out.staticLightmaps.push_back(pair);
    }
    for (const RealtimeLightmapEntry& entry : shared.realtimeEntries)
    {
        LightmapSetView::DynamicTriple triple;
        triple.lightmap = int32_t(entry.words[0]);
        triple.directionality = int32_t(entry.words[2]);
        out.dynamicLightmaps.push_back(triple);
    }
    out.view.lightmapsMode = shared.lightmapsMode;
    out.view.directionalMode = 0;
    // The pointers are taken after the last push_back, because growing an array can move its
    // storage. Adding entries later, or copying the struct, would leave the view pointing at the
    // wrong memory.
    out.view.staticLightmaps = out.staticLightmaps.data();
    out.view.staticCount = uint32_t(out.staticLightmaps.size());
    out.view.dynamicLightmaps = out.dynamicLightmaps.data();
    out.view.dynamicCount = uint32_t(out.dynamicLightmaps.size());
}
