// The render device: the device interface and its base, creation and global access, built-in
// shader parameters, GPU program parameters, vertex declarations, immediate-mode geometry and the
// render command stream. Its object-model level builds the built-in parameter tables and the
// shader property-name table (resolving the names declared before it) and resolves the static
// vertex formats (those registered later resolve at once); its graphics level creates the device
// for the graphics API the platform set up.
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Instancing.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Logging/LogAssert.h"

SK_DECLARE_MODULE(Math);
SK_DECLARE_MODULE(Jobs);

namespace
{
bool StartBuiltinParams()
{
    InitBuiltinShaderParams();
    CreatePropertyNameTable();
    RegisterInstancingSupportCallback();
    ResolveStaticVertexFormats();
    return true;
}

void StopBuiltinParams()
{
    ResetStaticVertexFormats();
    UnregisterInstancingSupportCallback();
    DestroyPropertyNameTable();
    CleanupBuiltinShaderParams();
}

bool StartGraphics()
{
    int32_t (*platformAPI)() = GetEngineServices().platformRenderingAPI;
    if (platformAPI == nullptr)
        return true;
    ParseGfxThreadingOptions();
    if (InitializeGfxDevice(platformAPI(), 0) == nullptr)
    {
        ConsolePrintf("   %s\n", "gfx device intialization failed");
        return false;
    }
    return true;
}

void StopGraphics()
{
    DestroyGfxDevice();
}

const ModuleDescriptor* const kNeeds[] = {&kMathModule, &kJobsModule};
const ModuleStage kStages[] = {
    {kEngineLevelObjectModel, &StartBuiltinParams, &StopBuiltinParams},
    {kEngineLevelGraphics, &StartGraphics, &StopGraphics},
};
} // namespace

SK_DEFINE_MODULE(GfxDevice, kNeeds, nullptr, kStages);
