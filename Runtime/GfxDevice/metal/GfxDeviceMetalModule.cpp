// The Metal render device. Its object-model level starts after the OpenGL ES module: when the
// Metal layer is asked for (the command-line option "force-metal"), the platform answers Metal
// (API 4) as its graphics API and the creation path gets a GfxDeviceMetal for renderer 16, every
// other renderer still going to the OpenGL ES back-end, and native plug-ins find the Metal
// interface (MetalPluginInterface.h). Otherwise the module leaves both slots as the OpenGL ES
// module set them and registers nothing.
#include "Platform/Metal/PlatformMetal.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/Utilities/CommandLine.h"

SK_DECLARE_MODULE(GfxDevice);
SK_DECLARE_MODULE(GfxDeviceGLES);
SK_DECLARE_MODULE(NativePlugins);

namespace
{
GfxDevice* (*g_OtherBackend)(int32_t) = nullptr;
int32_t (*g_OtherPlatformAPI)() = nullptr;

GfxDevice* CreateBackend(int32_t renderer)
{
    if (renderer == kGfxRendererMetal)
        return CreateGfxDeviceMetal();
    return g_OtherBackend != nullptr ? g_OtherBackend(renderer) : nullptr;
}

bool Start()
{
    if (HasARGV("force-metal"))
        SetMetalPlatformRequested(true);
    if (!IsMetalPlatformRequested())
        return true;
    EngineServices& services = GetEngineServices();
    g_OtherBackend = services.createGfxDeviceBackend;
    g_OtherPlatformAPI = services.platformRenderingAPI;
    services.createGfxDeviceBackend = &CreateBackend;
    services.platformRenderingAPI = &GetMetalPlatformRenderingAPI;
    // Native plug-ins of a program that renders through Metal reach the layer's objects.
    RegisterMetalPluginInterface();
    return true;
}

void Stop()
{
    EngineServices& services = GetEngineServices();
    if (services.createGfxDeviceBackend == &CreateBackend)
        services.createGfxDeviceBackend = g_OtherBackend;
    if (services.platformRenderingAPI == &GetMetalPlatformRenderingAPI)
        services.platformRenderingAPI = g_OtherPlatformAPI;
    g_OtherBackend = nullptr;
    g_OtherPlatformAPI = nullptr;
    // Without the Metal device plug-ins no longer find its interface (the registry outlives this
    // level).
    UnregisterMetalPluginInterface();
    // The device is gone (the graphics level stops first): the platform's Metal objects go too.
    ShutdownMetalRendering();
}

const ModuleDescriptor* const kNeeds[] = {&kGfxDeviceModule, &kGfxDeviceGLESModule, &kNativePluginsModule};
const ModuleStage kStages[] = {
    {kEngineLevelObjectModel, &Start, &Stop},
};
} // namespace

SK_DEFINE_MODULE(GfxDeviceMetal, kNeeds, nullptr, kStages);
