// Skarrow.DeviceUtilityIOS and Skarrow.NativePopupChoice (DeviceUtility.decl): the iOS device utility
// over the device utility bridge (Platform/Plugins/DeviceUtilityBridge.h), whose text results are
// borrowed, and the native alert whose answer "cookie;index" finds its callback in the registry.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Services/BridgeText.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Skarrow/DeviceUtilityIOS.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/NativePopupChoice.h"
#include "VexelEngine/Component.h"
#include "Skarrow/DeviceUtilityIOS.usages.h"

using qorv::codegen::CallMethod;
using SkarrowBridgeText::Argument;
using SkarrowBridgeText::FromBorrowed;
using Self = Skarrow_DeviceUtilityIOS_t;

namespace
{
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// A decimal 32-bit integer, all of the text; raises System.FormatException otherwise.
int32_t ParseDecimal(const std::string& text)
{
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    if (at == text.size())
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetFormatException("Input string was not in a correct format."));
    int64_t value = 0;
    for (; at < text.size(); ++at)
    {
        if (text[at] < '0' || text[at] > '9')
            qorv::vm::Exception::Raise(
                qorv::vm::Exception::GetFormatException("Input string was not in a correct format."));
        value = value * 10 + (text[at] - '0');
        if (value > int64_t(INT32_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetOverflowException(
            "Value was either too large or too small for an Int32."));
    return static_cast<int32_t>(value);
}
} // namespace

extern "C" Self* Skarrow_DeviceUtilityIOS_CreateInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtilityIOS_CreateInstance);
    QorvClass* componentClass = QORV_CLASS("Skarrow.DeviceUtilityIOS");
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(componentClass)));
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
        type, QORV_STRING("DeviceUtility Receiver"), true, nullptr);
    return qorv::codegen::IsInst<Self>(added, componentClass);
}

extern "C" void Skarrow_DeviceUtilityIOS_LogError(QorvString* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtilityIOS_LogError);
    QorvString* text = qorv::codegen::NewString(("DeviceUtilityIOS: " + Utf8(message)).c_str());
    CallMethod<void>(QORV_METHOD("Skarrow.GameLog::Error"), &text->object, nullptr);
}

extern "C" void Skarrow_DeviceUtilityIOS_SetDebugEnabled(Self*, bool enabled, const QorvMethod*)
{
    _deviceutility_setDebugEnabled(enabled ? 1 : 0);
}

extern "C" QorvString* Skarrow_DeviceUtilityIOS_GetUserDataPath(Self*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtilityIOS_GetUserDataPath);
    return CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Application::get_persistentDataPath"));
}

extern "C" QorvString* Skarrow_DeviceUtilityIOS_GetCachePath(Self*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtilityIOS_GetCachePath);
    return CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Application::get_temporaryCachePath"));
}

extern "C" QorvString* Skarrow_DeviceUtilityIOS_GetDeviceIdentifier(Self*, const QorvMethod*)
{
    return FromBorrowed(_deviceutility_getDeviceIdentifier());
}

extern "C" QorvString* Skarrow_DeviceUtilityIOS_GetBundleVersion(Self*, const QorvMethod*)
{
    return FromBorrowed(_deviceutility_getBundleVersion());
}

extern "C" QorvString* Skarrow_DeviceUtilityIOS_GetBundleIdentifier(Self*, const QorvMethod*)
{
    return FromBorrowed(_deviceutility_getBundleIdentifier());
}

extern "C" QorvString* Skarrow_DeviceUtilityIOS_GetLocale(Self*, const QorvMethod*)
{
    return FromBorrowed(_deviceutility_getLocale());
}

extern "C" QorvString* Skarrow_DeviceUtilityIOS_GetOSVersion(Self*, const QorvMethod*)
{
    return FromBorrowed(_deviceutility_getOSVersion());
}

extern "C" QorvString* Skarrow_DeviceUtilityIOS_GetDeviceMaker(Self*, const QorvMethod*)
{
    return qorv::codegen::NewString("Apple");
}

extern "C" QorvString* Skarrow_DeviceUtilityIOS_GetDeviceBrand(Self*, const QorvMethod*)
{
    return qorv::codegen::NewString("Apple");
}

extern "C" void Skarrow_DeviceUtilityIOS_SetKeyboardReturnKeyType(Self*, int32_t type, const QorvMethod*)
{
    _deviceutility_setKeyboardReturnKeyType(type);
}

extern "C" void Skarrow_DeviceUtilityIOS_ShowNativePopup(Self* self, QorvString* title, QorvString* message,
                                                         QorvString* cancelTitle, QorvString* firstOtherTitle,
                                                         QorvString* secondOtherTitle,
                                                         System_Action_1_String_t* callback,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtilityIOS_ShowNativePopup);
    auto* choice = qorv::codegen::New<Skarrow_NativePopupChoice_t>(QORV_CLASS("Skarrow.NativePopupChoice"));
    Skarrow_NativePopupChoice_ctor(choice, callback, cancelTitle, firstOtherTitle, secondOtherTitle, nullptr);
    int32_t cookie = 0;
    if (callback != nullptr)
    {
        auto* handler =
            qorv::codegen::New<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), &choice->object,
                                         QORV_METHOD("Skarrow.NativePopupChoice::OnButton"));
        cookie = Skarrow_NativeCallbackRegistry_Register(reinterpret_cast<System_Delegate_t*>(handler),
                                                         &self->object, nullptr);
    }
    const Argument titleText(title), messageText(message), cancelText(cancelTitle),
        firstText(firstOtherTitle), secondText(secondOtherTitle);
    _deviceutility_showNativePopup(cookie, titleText.Get(), messageText.Get(), cancelText.Get(),
                                   firstText.Get(), secondText.Get());
}

extern "C" void Skarrow_DeviceUtilityIOS_CopyToClipboard(Self*, QorvString* text, const QorvMethod*)
{
    const Argument argument(text);
    _deviceutility_copyToClipboard(argument.Get());
}

extern "C" int32_t Skarrow_DeviceUtilityIOS_GetDeviceFreeMemory(Self*, const QorvMethod*)
{
    return _deviceutility_getDeviceFreeMemory();
}

extern "C" int32_t Skarrow_DeviceUtilityIOS_GetDeviceMemoryUsage(Self*, const QorvMethod*)
{
    return _deviceutility_getDeviceMemoryUsage();
}

extern "C" int32_t Skarrow_DeviceUtilityIOS_GetBatteryLevel(Self*, const QorvMethod*)
{
    return _deviceutility_getBatteryLevel();
}

extern "C" int32_t Skarrow_DeviceUtilityIOS_GetFreeDiskSpace(Self*, const QorvMethod*)
{
    return _deviceutility_getDiskSpaceFree();
}

extern "C" int32_t Skarrow_DeviceUtilityIOS_GetTotalDiskSpace(Self*, const QorvMethod*)
{
    return _deviceutility_getDiskSpaceTotal();
}

extern "C" bool Skarrow_DeviceUtilityIOS_IsOtherAudioPlaying(Self*, const QorvMethod*)
{
    return _deviceutility_getIOSOtherAudioPlaying() != 0;
}

// What iOS answers with constants: the Android-only and spare figures.
extern "C" int32_t Skarrow_DeviceUtilityIOS_GetDeviceIntA(Self*, const QorvMethod*)
{
    return 0;
}
extern "C" int32_t Skarrow_DeviceUtilityIOS_GetDeviceIntB(Self*, const QorvMethod*)
{
    return 0;
}
extern "C" int32_t Skarrow_DeviceUtilityIOS_GetDeviceIntC(Self*, const QorvMethod*)
{
    return -1;
}
extern "C" int32_t Skarrow_DeviceUtilityIOS_GetDeviceIntD(Self*, const QorvMethod*)
{
    return -1;
}
extern "C" bool Skarrow_DeviceUtilityIOS_HasBackKey(Self*, const QorvMethod*)
{
    return false;
}
extern "C" int32_t Skarrow_DeviceUtilityIOS_GetAndroidApiLevel(Self*, const QorvMethod*)
{
    return -1;
}
extern "C" int32_t Skarrow_DeviceUtilityIOS_GetAndroidIntA(Self*, const QorvMethod*)
{
    return -1;
}
extern "C" bool Skarrow_DeviceUtilityIOS_IsAndroidFlagB(Self*, const QorvMethod*)
{
    return false;
}
extern "C" bool Skarrow_DeviceUtilityIOS_IsAndroidFlagC(Self*, const QorvMethod*)
{
    return false;
}

extern "C" QorvString* Skarrow_DeviceUtilityIOS_GetAndroidTextA(Self*, const QorvMethod*)
{
    return qorv::codegen::NewString("");
}

extern "C" QorvString* Skarrow_DeviceUtilityIOS_GetAndroidTextB(Self*, const QorvMethod*)
{
    return qorv::codegen::NewString("");
}

extern "C" void Skarrow_DeviceUtilityIOS_callback_alertViewDidDismissWithButtonIndex(Self*,
                                                                                     QorvString* answer,
                                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtilityIOS_callback_alertViewDidDismissWithButtonIndex);
    const std::string text = Utf8(answer);
    const size_t split = text.find(';');
    if (answer == nullptr || split == std::string::npos || text.find(';', split + 1) != std::string::npos)
    {
        Skarrow_DeviceUtilityIOS_LogError(
            qorv::codegen::NewString(("an alert answer needs a cookie and a button index: " + text).c_str()),
            nullptr);
        return;
    }
    const int32_t cookie = ParseDecimal(text.substr(0, split));
    System_Delegate_t* taken = Skarrow_NativeCallbackRegistry_Take(cookie, nullptr);
    // A plain type comparison: a callback of any other type counts as none.
    if (taken == nullptr ||
        reinterpret_cast<QorvObject*>(taken)->klass != QORV_CLASS("System.Action<System.Int32>"))
        return;
    const int32_t index = ParseDecimal(text.substr(split + 1));
    System_Action_1_Invoke_Int32(reinterpret_cast<System_Action_1_Int32_t*>(taken), index, nullptr);
}

// --- NativePopupChoice ------------------------------------------------------------------------------

extern "C" void Skarrow_NativePopupChoice_ctor(Skarrow_NativePopupChoice_t* self,
                                               System_Action_1_String_t* callback, QorvString* cancelTitle,
                                               QorvString* firstOtherTitle, QorvString* secondOtherTitle,
                                               const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->callback = callback;
    self->cancelTitle = cancelTitle;
    self->firstOtherTitle = firstOtherTitle;
    self->secondOtherTitle = secondOtherTitle;
}

extern "C" void Skarrow_NativePopupChoice_OnButton(Skarrow_NativePopupChoice_t* self, int32_t index,
                                                   const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    QorvString* title = index == 1   ? self->firstOtherTitle
                        : index == 2 ? self->secondOtherTitle
                                     : self->cancelTitle;
    if (self->callback != nullptr)
        System_Action_1_Invoke_String(self->callback, title, nullptr);
}
