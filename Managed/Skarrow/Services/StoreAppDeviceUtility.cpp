// Skarrow.StoreAppDeviceUtility (StoreAppDeviceUtility.decl): the Windows store player's device
// utility, answered from the engine and from constants.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Services/StoreAppDeviceRules.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/StoreAppDeviceUtility.h"
#include "Skarrow/StoreAppDeviceUtility.usages.h"

using qorv::codegen::CallMethod;
using StoreAppSelf = Skarrow_StoreAppDeviceUtility_t;

namespace
{
QorvString* StoreAppText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

std::string StoreAppUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}
} // namespace

extern "C" void Skarrow_StoreAppDeviceUtility_ctor(StoreAppSelf* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" StoreAppSelf* Skarrow_StoreAppDeviceUtility_Create(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreAppDeviceUtility_Create);
    auto* made = qorv::codegen::New<StoreAppSelf>(QORV_CLASS("Skarrow.StoreAppDeviceUtility"));
    Skarrow_StoreAppDeviceUtility_ctor(made, nullptr);
    return made;
}

extern "C" void Skarrow_StoreAppDeviceUtility_LogError(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreAppDeviceUtility_LogError);
    QorvString* line = StoreAppText("StoreAppDeviceUtility: " + StoreAppUtf8(text));
    CallMethod<void>(QORV_METHOD("Skarrow.GameLog::Error"), &line->object, nullptr);
}

extern "C" void Skarrow_StoreAppDeviceUtility_SetDebugEnabled(StoreAppSelf*, bool, const QorvMethod*) {}

extern "C" QorvString* Skarrow_StoreAppDeviceUtility_GetUserDataPath(StoreAppSelf*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreAppDeviceUtility_GetUserDataPath);
    return CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Application::get_persistentDataPath"));
}

extern "C" QorvString* Skarrow_StoreAppDeviceUtility_GetCachePath(StoreAppSelf*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreAppDeviceUtility_GetCachePath);
    return CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Application::get_temporaryCachePath"));
}

extern "C" QorvString* Skarrow_StoreAppDeviceUtility_GetDeviceIdentifier(StoreAppSelf*,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreAppDeviceUtility_GetDeviceIdentifier);
    return CallMethod<QorvString*>(QORV_METHOD("VexelEngine.SystemInfo::get_deviceUniqueIdentifier"));
}

extern "C" QorvString* Skarrow_StoreAppDeviceUtility_GetBundleVersion(StoreAppSelf*, const QorvMethod*)
{
    return StoreAppText("");
}

extern "C" QorvString* Skarrow_StoreAppDeviceUtility_GetBundleIdentifier(StoreAppSelf*,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreAppDeviceUtility_GetBundleIdentifier);
    return CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Application::get_bundleIdentifier"));
}

extern "C" QorvString* Skarrow_StoreAppDeviceUtility_GetLocale(StoreAppSelf*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreAppDeviceUtility_GetLocale);
    QorvObject* current =
        CallMethod<QorvObject*>(QORV_METHOD("System.Globalization.CultureInfo::get_CurrentCulture"));
    QorvObject* invariant =
        CallMethod<QorvObject*>(QORV_METHOD("System.Globalization.CultureInfo::get_InvariantCulture"));
    if (current == nullptr || current == invariant)
        return StoreAppText(storeapprules::kDefaultLocale);
    QorvString* name =
        CallMethod<QorvString*>(QORV_METHOD("System.Globalization.CultureInfo::get_Name"), current);
    return StoreAppText(storeapprules::LocaleFor(false, StoreAppUtf8(name)));
}

extern "C" QorvString* Skarrow_StoreAppDeviceUtility_GetOSVersion(StoreAppSelf*, const QorvMethod*)
{
    return StoreAppText("");
}

extern "C" QorvString* Skarrow_StoreAppDeviceUtility_GetDeviceMaker(StoreAppSelf*, const QorvMethod*)
{
    return StoreAppText("Windows");
}

extern "C" QorvString* Skarrow_StoreAppDeviceUtility_GetDeviceBrand(StoreAppSelf*, const QorvMethod*)
{
    return StoreAppText("Windows");
}

extern "C" void Skarrow_StoreAppDeviceUtility_SetKeyboardReturnKeyType(StoreAppSelf*, int32_t,
                                                                       const QorvMethod*)
{
}

extern "C" void Skarrow_StoreAppDeviceUtility_ShowNativePopup(StoreAppSelf*, QorvString*, QorvString*,
                                                              QorvString*, QorvString*, QorvString*,
                                                              System_Action_1_String_t* callback,
                                                              const QorvMethod*)
{
    if (callback != nullptr)
        Skarrow_StoreAppDeviceUtility_LogError(
            StoreAppText("there are no native popups in the store app; the callback is never called"),
            nullptr);
}

extern "C" void Skarrow_StoreAppDeviceUtility_CopyToClipboard(StoreAppSelf*, QorvString*, const QorvMethod*)
{
}

#define SK_STORE_APP_CONSTANT(R, name, value)                                                                \
    extern "C" R Skarrow_StoreAppDeviceUtility_##name(StoreAppSelf*, const QorvMethod*)                      \
    {                                                                                                        \
        return value;                                                                                        \
    }

SK_STORE_APP_CONSTANT(int32_t, GetDeviceFreeMemory, -1)
SK_STORE_APP_CONSTANT(int32_t, GetDeviceMemoryUsage, -1)
SK_STORE_APP_CONSTANT(int32_t, GetDeviceIntA, -1)
SK_STORE_APP_CONSTANT(int32_t, GetDeviceIntB, -1)
SK_STORE_APP_CONSTANT(int32_t, GetBatteryLevel, -1)
SK_STORE_APP_CONSTANT(int32_t, GetFreeDiskSpace, -1)
SK_STORE_APP_CONSTANT(int32_t, GetTotalDiskSpace, -1)
SK_STORE_APP_CONSTANT(int32_t, GetDeviceIntC, -1)
SK_STORE_APP_CONSTANT(int32_t, GetDeviceIntD, -1)
SK_STORE_APP_CONSTANT(bool, HasBackKey, true)
SK_STORE_APP_CONSTANT(QorvString*, GetAndroidTextA, StoreAppText(""))
SK_STORE_APP_CONSTANT(int32_t, GetAndroidApiLevel, -1)
SK_STORE_APP_CONSTANT(int32_t, GetAndroidIntA, -1)
SK_STORE_APP_CONSTANT(QorvString*, GetAndroidTextB, StoreAppText(""))
SK_STORE_APP_CONSTANT(bool, IsAndroidFlagB, false)
SK_STORE_APP_CONSTANT(bool, IsAndroidFlagC, false)
SK_STORE_APP_CONSTANT(bool, IsOtherAudioPlaying, false)

#undef SK_STORE_APP_CONSTANT
