// Graphics assets: textures, render textures, materials, renderers, rect transforms, the quality
// settings and the lightmap settings. The services level creates the asynchronous texture upload
// (its step fills player-loop phase 4) and the tree-wind manager (its step fills the tree-wind
// phase). The object-model level registers the classes (their class start-up creates the
// texture-id registry, the render-surface owner map, the list of render textures and the renderer
// scene) and the reload of textures and render textures after the render device lost its context;
// the graphics level, right after the render device, makes the screen's lower-resolution
// blit texture, then the temporary render-texture pool, the LOD group manager and the built-in
// textures; when it stops, the built-in textures, the pool's, the LOD groups and the blit texture
// go, and every render texture gives its surfaces back before the render device goes away.
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/LODGroupManager.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ShaderVariantCollection.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/TrailRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/WindZones.h"

SK_DECLARE_MODULE(Image);
SK_DECLARE_MODULE(Files);
SK_DECLARE_MODULE(Jobs);
SK_DECLARE_MODULE(GfxDevice);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Player);
SK_DECLARE_MODULE(Transform);
SK_DECLARE_MODULE(Managers);
SK_DECLARE_MODULE(Shaders);

namespace
{
void RegisterGraphicsClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_CubemapArray();
    RegisterClass_Texture2DArray();
    RegisterClass_Texture3D();
    RegisterClass_Sprite();
    RegisterClass_RenderTexture();
    RegisterClass_Material();
    RegisterClass_Renderer();
    RegisterClass_SpriteRenderer();
    RegisterClass_LODGroup();
    RegisterClass_TrailRenderer();
    RegisterClass_RectTransform();
    RegisterClass_QualitySettings();
    RegisterClass_LightmapSettings();
    RegisterClass_LightProbes();
    RegisterClass_ShaderVariantCollection();
}

// The render device lost its context and with it every texture and render surface: render
// textures give their surfaces back (made again on their next use) and textures upload again
// from their CPU pixels or their file.
void ReloadTexturesAfterDeviceLoss()
{
    RenderTexture::ReleaseAll();
    Texture::ReloadAll(true, true, true);
}

bool StartGraphicsObjects()
{
    EngineCallbacks::Get().gfxDeviceResourcesLost.Register(&ReloadTexturesAfterDeviceLoss);
    return true;
}

void StopGraphicsObjects()
{
    EngineCallbacks::Get().gfxDeviceResourcesLost.Unregister(&ReloadTexturesAfterDeviceLoss);
}

// The asynchronous upload lives from the services level on (loading uses it before graphics start),
// and so does the tree-wind manager, whose step needs no render device.
bool StartGraphicsServices()
{
    CreateAsyncUploadManager();
    EngineServices& services = GetEngineServices();
    services.asyncResourceUpload = &kAsyncResourceUploadHooks;
    services.asyncUploadManager = GetAsyncUploadManager();
    GetPlayerLoopCallbacks().slots[kPlayerLoopAsyncUpload] = &UpdateAsyncResourceUpload;
    CreateTreeWindManager();
    return true;
}

void StopGraphicsServices()
{
    DestroyTreeWindManager();
    if (GetPlayerLoopCallbacks().slots[kPlayerLoopAsyncUpload] == &UpdateAsyncResourceUpload)
        GetPlayerLoopCallbacks().slots[kPlayerLoopAsyncUpload] = nullptr;
    EngineServices& services = GetEngineServices();
    services.asyncResourceUpload = nullptr;
    services.asyncUploadManager = nullptr;
    DestroyAsyncUploadManager();
}

bool StartGraphicsAssets()
{
    // The device side registers its lower-resolution surface under this object's texture id.
    GetLowerResBlitTexture();
    CreateTempBufferManager();
    CreateLODGroupManager();
    InitializeBuiltinTextures();
    return true;
}

void StopGraphicsAssets()
{
    CleanupBuiltinTextures();
    DestroyTempBufferManager();
    DestroyLODGroupManager();
    ReleaseLowerResBlitTexture();
    RenderTexture::ReleaseAll();
}

const ModuleDescriptor* const kNeeds[] = {&kImageModule,     &kFilesModule,    &kJobsModule,
                                          &kGfxDeviceModule, &kObjectsModule,  &kPlayerModule,
                                          &kTransformModule, &kManagersModule, &kShadersModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartGraphicsObjects, &StopGraphicsObjects},
                               {kEngineLevelServices, &StartGraphicsServices, &StopGraphicsServices},
                               {kEngineLevelGraphics, &StartGraphicsAssets, &StopGraphicsAssets}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(reapplyQualityLevel, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(replaceShaderInAllMaterials, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(rendererBounds, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(asyncUploadManager, kEngineLevelServices),
                                 SK_SERVICE_SLOT(asyncResourceUpload, kEngineLevelServices),
                                 SK_SERVICE_SLOT(releaseUnusedTemporaryRenderTextures, kEngineLevelGraphics)};
} // namespace

SK_DEFINE_MODULE(Graphics, kNeeds, &RegisterGraphicsClasses, kStages, kProvides);
