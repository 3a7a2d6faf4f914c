// The OpenGL ES render device: GL dispatch and state cache, contexts, capabilities, format tables,
// error and shader reports, and the device itself. Its object-model level offers the device to the
// render device's creation path and reports the platform's graphics API (OpenGL ES 3 on EGL), so
// that the graphics level creates a GfxDeviceGLES.
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

SK_DECLARE_MODULE(GfxDevice);
SK_DECLARE_MODULE(Image);

namespace
{
GfxDevice* CreateBackend(int32_t renderer)
{
    if (!IsOpenGLESRenderer(renderer))
        return nullptr;
    return CreateGfxDeviceGLES(renderer);
}

bool Start()
{
    GetEngineServices().createGfxDeviceBackend = &CreateBackend;
    GetEngineServices().platformRenderingAPI = &GetPlatformRenderingAPI;
    return true;
}

void Stop()
{
    if (GetEngineServices().createGfxDeviceBackend == &CreateBackend)
        GetEngineServices().createGfxDeviceBackend = nullptr;
    if (GetEngineServices().platformRenderingAPI == &GetPlatformRenderingAPI)
        GetEngineServices().platformRenderingAPI = nullptr;
    // The device is gone (the graphics level stops first): the platform context goes with it.
    DestroyMasterGraphicsContext();
}

const ModuleDescriptor* const kNeeds[] = {&kGfxDeviceModule, &kImageModule};
const ModuleStage kStages[] = {
    {kEngineLevelObjectModel, &Start, &Stop},
};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(createGfxDeviceBackend, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(platformRenderingAPI, kEngineLevelObjectModel)};
} // namespace

SK_DEFINE_MODULE(GfxDeviceGLES, kNeeds, nullptr, kStages, kProvides);
