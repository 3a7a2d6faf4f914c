// Graphics assets: textures and render textures. The object-model level registers the classes
// (their class start-up creates the texture-id registry, the render-surface owner map and the list
// of render textures); when the graphics level stops, every render texture gives its surfaces back
// before the render device goes away.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"

SK_DECLARE_MODULE(Image);
SK_DECLARE_MODULE(GfxDevice);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Player);

namespace
{
void RegisterGraphicsClasses()
{
    RegisterClass_Texture();
    RegisterClass_RenderTexture();
}

bool StartGraphicsAssets()
{
    return true;
}

void StopGraphicsAssets()
{
    RenderTexture::ReleaseAll();
}

const ModuleDescriptor* const kNeeds[] = {&kImageModule, &kGfxDeviceModule, &kObjectsModule, &kPlayerModule};
const ModuleStage kStages[] = {{kEngineLevelGraphics, &StartGraphicsAssets, &StopGraphicsAssets}};
} // namespace

SK_DEFINE_MODULE(Graphics, kNeeds, &RegisterGraphicsClasses, kStages);
