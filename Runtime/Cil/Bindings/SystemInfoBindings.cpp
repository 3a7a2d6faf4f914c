// Bodies of VexelEngine.SystemInfo's internal calls: device facts from the platform layer
// (Runtime/Player/SystemInfo.h, Platform/Device) and the graphics device's from the global
// graphics capabilities (defaults when no device was made). Every text is a new managed string.
#include <cstdint>
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/SystemInfo.h"

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    QorvString* VexelEngine_SystemInfo_get_operatingSystem()
    {
        return Scripting::NewStringFromUTF8(GetOperatingSystemText().c_str());
    }

    QorvString* VexelEngine_SystemInfo_get_processorType()
    {
        return Scripting::NewStringFromUTF8(GetProcessorTypeText().c_str());
    }

    int32_t VexelEngine_SystemInfo_get_processorFrequency()
    {
        return GetProcessorFrequencyMHz();
    }

    int32_t VexelEngine_SystemInfo_get_processorCount()
    {
        return GetProcessorCount();
    }

    int32_t VexelEngine_SystemInfo_get_systemMemorySize()
    {
        return GetPhysicalMemoryMB();
    }

    QorvString* VexelEngine_SystemInfo_get_graphicsDeviceName()
    {
        return Scripting::NewStringFromUTF8(GetGraphicsCaps().rendererString.c_str());
    }

    QorvString* VexelEngine_SystemInfo_get_graphicsDeviceVersion()
    {
        return Scripting::NewStringFromUTF8(GetGraphicsCaps().fixedVersionString.c_str());
    }

    int32_t VexelEngine_SystemInfo_get_graphicsShaderLevel()
    {
        return GetGraphicsCaps().shaderLevel;
    }

    QorvString* VexelEngine_SystemInfo_get_deviceUniqueIdentifier()
    {
        return Scripting::NewStringFromUTF8(DeviceVendorIdentifier().c_str());
    }

    QorvString* VexelEngine_SystemInfo_get_deviceName()
    {
        return Scripting::NewStringFromUTF8(DeviceName().c_str());
    }

    QorvString* VexelEngine_SystemInfo_get_deviceModel()
    {
        return Scripting::NewStringFromUTF8(DeviceHardwareModel().c_str());
    }

    // The Android bridge's reference release: nothing to release on this platform.
    void VexelEngine_AndroidJNI_DeleteGlobalRef(intptr_t) {}

} // extern "C"
