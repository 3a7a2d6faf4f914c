/*
 * Keeps one process-wide pointer each for the render device, the time manager, the render loop and
 * the shader services, and hands it back as stored. The pointers are null until a setter runs; a
 * setter overwrites without a lock and does not delete the object it replaces.
 */
#include "Runtime/Player/GfxDeviceInterface.h"
#include "Runtime/Player/PlayerLoopServices.h"

namespace
{
IGfxDevice* s_GfxDevice;
IPlayerLoopTime* s_Time;
IRenderLoopServices* s_RenderLoop;
IShaderServices* s_Shaders;
} // namespace

IGfxDevice* GetIGfxDevice()
{
    return s_GfxDevice;
}

void SetIGfxDevice(IGfxDevice* device)
{
    s_GfxDevice = device;
}

bool IsGfxDevicePresent()
{
    return s_GfxDevice != nullptr;
}

IPlayerLoopTime* GetIPlayerLoopTime()
{
    return s_Time;
}

void SetIPlayerLoopTime(IPlayerLoopTime* time)
{
    s_Time = time;
}

IRenderLoopServices* GetIRenderLoopServices()
{
    return s_RenderLoop;
}

void SetIRenderLoopServices(IRenderLoopServices* services)
{
    s_RenderLoop = services;
}

IShaderServices* GetIShaderServices()
{
    return s_Shaders;
}

void SetIShaderServices(IShaderServices* services)
{
    s_Shaders = services;
}
