// Graphics assets: textures, render textures, materials, renderers, rect transforms, the quality
// settings and the lightmap settings. The object-model level registers the classes (their class
// start-up creates the texture-id registry, the render-surface owner map, the list of render
// textures and the renderer scene); the graphics level creates the temporary render-texture pool;
// when it stops, the pool destroys its textures and every render texture gives its surfaces back
// before the render device goes away.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"

SK_DECLARE_MODULE(Image);
SK_DECLARE_MODULE(GfxDevice);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Player);
SK_DECLARE_MODULE(Transform);
SK_DECLARE_MODULE(Managers);

namespace
{
void RegisterGraphicsClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Texture2DArray();
    RegisterClass_Texture3D();
    RegisterClass_Sprite();
    RegisterClass_RenderTexture();
    RegisterClass_Material();
    RegisterClass_Renderer();
    RegisterClass_RectTransform();
    RegisterClass_QualitySettings();
    RegisterClass_LightmapSettings();
}

bool StartGraphicsAssets()
{
    CreateTempBufferManager();
    return true;
}

void StopGraphicsAssets()
{
    DestroyTempBufferManager();
    RenderTexture::ReleaseAll();
}

const ModuleDescriptor* const kNeeds[] = {&kImageModule,  &kGfxDeviceModule, &kObjectsModule,
                                          &kPlayerModule, &kTransformModule, &kManagersModule};
const ModuleStage kStages[] = {{kEngineLevelGraphics, &StartGraphicsAssets, &StopGraphicsAssets}};
} // namespace

SK_DEFINE_MODULE(Graphics, kNeeds, &RegisterGraphicsClasses, kStages);
