// The device facts of Skarrow.DeviceUtility (DeviceUtility.decl) that the game's services read:
// the application version, the device identifier, the locale and the data folder.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Platform/Device/SystemLanguage.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/DeviceUtility.usages.h"

extern "C" QorvString* Skarrow_DeviceUtility_GetBundleVersion(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtility_GetBundleVersion);
    QorvString* version = qorv::codegen::CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Application::get_version"));
    return version != nullptr ? version : QORV_STRING("");
}

extern "C" QorvString* Skarrow_DeviceUtility_GetDeviceIdentifier(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtility_GetDeviceIdentifier);
    QorvString* id =
        qorv::codegen::CallMethod<QorvString*>(QORV_METHOD("VexelEngine.SystemInfo::get_deviceUniqueIdentifier"));
    return id != nullptr ? id : QORV_STRING("");
}

extern "C" QorvString* Skarrow_DeviceUtility_GetLocaleIdentifier(const QorvMethod*)
{
    return qorv::codegen::NewString(DevicePreferredLanguage().c_str());
}

extern "C" QorvString* Skarrow_DeviceUtility_GetDataPath(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtility_GetDataPath);
    QorvString* folder =
        qorv::codegen::CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Application::get_persistentDataPath"));
    return folder != nullptr ? folder : QORV_STRING("");
}
