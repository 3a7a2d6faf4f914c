// Shaders: the tag registry of shader tag names and values. Its object-model level creates the
// registry with its thirteen built-in strings; its stop frees it.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Shaders/ShaderTags.h"

SK_DECLARE_MODULE(GfxDevice);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Math);

namespace
{
bool StartShaders()
{
    CreateTagRegistry();
    return true;
}

void StopShaders()
{
    DestroyTagRegistry();
}

const ModuleDescriptor* const kNeeds[] = {&kGfxDeviceModule, &kObjectsModule, &kMathModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartShaders, &StopShaders}};
} // namespace

SK_DEFINE_MODULE(Shaders, kNeeds, nullptr, kStages);
