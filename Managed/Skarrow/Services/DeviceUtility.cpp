// Skarrow.DeviceUtility (DeviceUtility.decl): the facade that makes its platform implementation on
// first use and forwards to it, answering the defaults without one; and the locale and data folder of
// the game's services, which come from the engine.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Platform/Device/SystemLanguage.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/DeviceUtilityIOS.h"
#include "Skarrow/IDeviceUtility.h"
#include "Skarrow/StoreAppDeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/DeviceUtility.usages.h"

using qorv::codegen::CallInterface;
using qorv::codegen::CallMethod;

namespace
{
// Routes device queries and actions to one platform object through interface slots. A forwarded
// call first runs EnsureImplementation, which looks up the classes, accepts a living
// implementation or runs Init to make one, and only then uses the slot. The implementation field
// and the two cached class pointers are shared state, and the pointers may be read only after
// EnsureImplementation has set them. The two folder queries raise an exception without an
// implementation instead of answering a default, and the last two functions bypass it altogether.
Skarrow_DeviceUtility_StaticFields* Statics(QorvClass* facade)
{
    return static_cast<Skarrow_DeviceUtility_StaticFields*>(qorv::codegen::StaticFields(facade));
}

// The stored implementation, or null; an engine object that was destroyed counts as none.
QorvObject* Stored(QorvClass* facade, QorvClass* engineObject)
{
    QorvObject* implementation = Statics(facade)->implementation;
    if (implementation == nullptr)
        return nullptr;
    // Only objects derived from the engine's class can be destroyed while a reference remains, so
    // the liveness test is limited to them; for a plain object the null test is enough.
    if (qorv::codegen::IsInst<QorvObject>(implementation, engineObject) != nullptr &&
        !SkarrowTools::Alive(implementation))
        return nullptr;
    return implementation;
}

QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Null becomes an empty string, so callers can append to the result or test it without a check of
// their own.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}
} // namespace

// The classes EnsureImplementation looked up last (every forwarding asks it first).
static QorvClass* s_Facade = nullptr;
static QorvClass* s_Interface = nullptr;

// To be used only after EnsureImplementation returned true: before its first call s_Facade is
// null, and after a failed one so is the implementation. It does not repeat the liveness test of
// Stored.
static QorvObject* Implementation()
{
    return Statics(s_Facade)->implementation;
}

// The forwarding of one operation: the implementation's answer, or `fallback` without one.
#define SK_DEVICE_FORWARD(R, slot, fallback, ...)                                                            \
    if (!Skarrow_DeviceUtility_EnsureImplementation(nullptr))                                                \
        return fallback;                                                                                     \
    return CallInterface<R>(Implementation(), s_Interface, slot, ##__VA_ARGS__)

// Puts the facade's name in front of the message and sends it to the game's log; a null message
// leaves just the prefix.
extern "C" void Skarrow_DeviceUtility_LogError(QorvString* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtility_LogError);
    QorvString* text = Text("DeviceUtility: " + Utf8(message));
    CallMethod<void>(QORV_METHOD("Skarrow.GameLog::Error"), &text->object, nullptr);
}

// True for the platforms Init accepts without an error, which include five for which it makes no
// implementation. So true does not promise that forwarded calls reach a platform object.
extern "C" bool Skarrow_DeviceUtility_IsSupported(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtility_IsSupported);
    const int32_t platform = CallMethod<int32_t>(QORV_METHOD("VexelEngine.Application::get_platform"));
    return platform == 0 || platform == 1 || platform == 2 || platform == 7 || platform == 8 ||
           platform == 11 || platform == 20;
}

extern "C" void Skarrow_DeviceUtility_Init(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtility_Init);
    QorvClass* facade = QORV_CLASS("Skarrow.DeviceUtility");
    // One receiver for the process: a second Init keeps the living implementation.
    if (Stored(facade, QORV_CLASS("VexelEngine.Object")) != nullptr)
        return;
    // Lets go of a destroyed implementation before choosing, so that the paths below that make
    // nothing leave null and not a dead object.
    Statics(facade)->implementation = nullptr;
    // 8 gets the iOS implementation and 20 the store app one. 0, 1, 2, 7 and 11 are accepted but
    // get none, and any other number is logged as an error.
    const int32_t platform = CallMethod<int32_t>(QORV_METHOD("VexelEngine.Application::get_platform"));
    if (platform == 8)
    {
        Skarrow_DeviceUtilityIOS_t* made = Skarrow_DeviceUtilityIOS_CreateInstance(nullptr);
        // Tested before its object member is used; the field stays null, so callers fall back to
        // their defaults.
        if (made == nullptr)
        {
            Skarrow_DeviceUtility_LogError(Text("the iOS implementation could not be made"), nullptr);
            return;
        }
        Statics(facade)->implementation = &made->object;
    }
    else if (platform == 20)
        Statics(facade)->implementation = &Skarrow_StoreAppDeviceUtility_Create(nullptr)->object;
    else if (platform != 0 && platform != 1 && platform != 2 && platform != 7 && platform != 11)
    {
        Skarrow_DeviceUtility_LogError(
            Text("no device utility for this platform: " + std::to_string(platform)), nullptr);
        return;
    }
    // Null here means one of the accepted platforms without an implementation. A new
    // implementation starts with debugging off; an existing one keeps its setting, because Init
    // returned earlier.
    QorvObject* implementation = Statics(facade)->implementation;
    if (implementation != nullptr)
        CallInterface<void>(implementation, QORV_CLASS("Skarrow.IDeviceUtility"),
                            Skarrow_IDeviceUtility_SetDebugEnabled_Slot, false);
}

extern "C" void Skarrow_DeviceUtility_PrepareCallbacks(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtility_PrepareCallbacks);
    // The returned pointer is dropped; the call is made only for what fetching the static fields
    // does to the registry class.
    qorv::codegen::StaticFields(QORV_CLASS("Skarrow.NativeCallbackRegistry"));
}

// Cheap once an implementation lives, as it then ends at the first check. A failure is not
// remembered: while there is none, each call goes through the preparation and Init again, and on
// an unknown platform logs again.
extern "C" bool Skarrow_DeviceUtility_EnsureImplementation(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtility_EnsureImplementation);
    QorvClass* facade = QORV_CLASS("Skarrow.DeviceUtility");
    QorvClass* engineObject = QORV_CLASS("VexelEngine.Object");
    // Both pointers are set before the first return, because the forwarding macro reads them right
    // after a true answer.
    s_Facade = facade;
    s_Interface = QORV_CLASS("Skarrow.IDeviceUtility");
    if (Stored(facade, engineObject) != nullptr)
        return true;
    // The callback registry is prepared before Init, so it is ready by the time an implementation
    // is made.
    Skarrow_DeviceUtility_PrepareCallbacks(nullptr);
    Skarrow_DeviceUtility_Init(nullptr);
    return Stored(facade, engineObject) != nullptr;
}

extern "C" QorvString* Skarrow_DeviceUtility_GetUserDataPath(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtility_GetUserDataPath);
    // No default folder would be right here, so the failure is raised; the exception also keeps
    // the interface call below from running on a null implementation.
    if (!Skarrow_DeviceUtility_EnsureImplementation(nullptr))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(
            "DeviceUtility: there is no data path without a platform implementation"));
    QorvString* folder = CallInterface<QorvString*>(
        Statics(QORV_CLASS("Skarrow.DeviceUtility"))->implementation, QORV_CLASS("Skarrow.IDeviceUtility"),
        Skarrow_IDeviceUtility_GetUserDataPath_Slot);
    std::string path = Utf8(folder);
    // Callers can append a file name directly: "/data/user" becomes "/data/user/", and a path that
    // ends in a slash stays as it is. An empty path stays empty, since adding the slash would turn
    // it into the file system's root.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return Text(path);
}

extern "C" QorvString* Skarrow_DeviceUtility_GetCachePath(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtility_GetCachePath);
    if (!Skarrow_DeviceUtility_EnsureImplementation(nullptr))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(
            "DeviceUtility: there is no data path without a platform implementation"));
    // Passed on exactly as the implementation gives it; unlike in GetUserDataPath, no closing
    // slash is added.
    return CallInterface<QorvString*>(Statics(QORV_CLASS("Skarrow.DeviceUtility"))->implementation,
                                      QORV_CLASS("Skarrow.IDeviceUtility"),
                                      Skarrow_IDeviceUtility_GetCachePath_Slot);
}

extern "C" QorvString* Skarrow_DeviceUtility_GetDeviceIdentifier(const QorvMethod* method)
{
    // The fallback is a newly made string, so without an implementation the caller still gets an
    // object and not null.
    SK_DEVICE_FORWARD(QorvString*, Skarrow_IDeviceUtility_GetDeviceIdentifier_Slot, qorv::codegen::NewString(""));
}

extern "C" QorvString* Skarrow_DeviceUtility_GetBundleVersion(const QorvMethod* method)
{
    SK_DEVICE_FORWARD(QorvString*, Skarrow_IDeviceUtility_GetBundleVersion_Slot, qorv::codegen::NewString(""));
}

extern "C" QorvString* Skarrow_DeviceUtility_GetBundleIdentifier(const QorvMethod* method)
{
    SK_DEVICE_FORWARD(QorvString*, Skarrow_IDeviceUtility_GetBundleIdentifier_Slot,
                      qorv::codegen::NewString(""));
}

extern "C" QorvString* Skarrow_DeviceUtility_GetLocale(const QorvMethod* method)
{
    SK_DEVICE_FORWARD(QorvString*, Skarrow_IDeviceUtility_GetLocale_Slot, qorv::codegen::NewString(""));
}

extern "C" QorvString* Skarrow_DeviceUtility_GetOSVersion(const QorvMethod* method)
{
    SK_DEVICE_FORWARD(QorvString*, Skarrow_IDeviceUtility_GetOSVersion_Slot, qorv::codegen::NewString(""));
}

extern "C" QorvString* Skarrow_DeviceUtility_GetDeviceMaker(const QorvMethod* method)
{
    SK_DEVICE_FORWARD(QorvString*, Skarrow_IDeviceUtility_GetDeviceMaker_Slot, qorv::codegen::NewString(""));
}

extern "C" QorvString* Skarrow_DeviceUtility_GetDeviceBrand(const QorvMethod* method)
{
    SK_DEVICE_FORWARD(QorvString*, Skarrow_IDeviceUtility_GetDeviceBrand_Slot, qorv::codegen::NewString(""));
}

extern "C" QorvString* Skarrow_DeviceUtility_GetAndroidTextA(const QorvMethod* method)
{
    SK_DEVICE_FORWARD(QorvString*, Skarrow_IDeviceUtility_GetAndroidTextA_Slot, qorv::codegen::NewString(""));
}

extern "C" QorvString* Skarrow_DeviceUtility_GetAndroidTextB(const QorvMethod* method)
{
    SK_DEVICE_FORWARD(QorvString*, Skarrow_IDeviceUtility_GetAndroidTextB_Slot, qorv::codegen::NewString(""));
}

extern "C" void Skarrow_DeviceUtility_SetKeyboardReturnKeyType(int32_t type, const QorvMethod* method)
{
    // The empty fallback argument turns the macro's early exit into a plain "return;", which a
    // void function needs.
    SK_DEVICE_FORWARD(void, Skarrow_IDeviceUtility_SetKeyboardReturnKeyType_Slot, , type);
}

extern "C" void Skarrow_DeviceUtility_CopyToClipboard(QorvString* text, const QorvMethod* method)
{
    SK_DEVICE_FORWARD(void, Skarrow_IDeviceUtility_CopyToClipboard_Slot, , text);
}

// The full form, and the one that reaches the implementation; the shorter forms end up here.
// Without an implementation no popup appears and the callback isn't called, so a caller must not
// wait for an answer.
extern "C" void
Skarrow_DeviceUtility_ShowNativePopup_String_String_String_String_String_System_Action_1_String(
    QorvString* title, QorvString* message, QorvString* cancelTitle, QorvString* firstOtherTitle,
    QorvString* secondOtherTitle, System_Action_1_String_t* callback, const QorvMethod* method)
{
    SK_DEVICE_FORWARD(void, Skarrow_IDeviceUtility_ShowNativePopup_Slot, , title, message, cancelTitle,
                      firstOtherTitle, secondOtherTitle, callback);
}

extern "C" void Skarrow_DeviceUtility_ShowNativePopup_String_String_String_String_System_Action_1_String(
    QorvString* title, QorvString* message, QorvString* cancelTitle, QorvString* firstOtherTitle,
    System_Action_1_String_t* callback, const QorvMethod* method)
{
    if (!Skarrow_DeviceUtility_EnsureImplementation(nullptr))
        return;
    // Null stands for the button title this form doesn't have; the implementation has to take it
    // as absent.
    Skarrow_DeviceUtility_ShowNativePopup_String_String_String_String_String_System_Action_1_String(
        title, message, cancelTitle, firstOtherTitle, nullptr, callback, nullptr);
}

extern "C" void Skarrow_DeviceUtility_ShowNativePopup_String_String_String_System_Action_1_String(
    QorvString* title, QorvString* message, QorvString* cancelTitle, System_Action_1_String_t* callback,
    const QorvMethod* method)
{
    if (!Skarrow_DeviceUtility_EnsureImplementation(nullptr))
        return;
    // Both further titles are null, which leaves the cancel title as the only one given.
    Skarrow_DeviceUtility_ShowNativePopup_String_String_String_String_String_System_Action_1_String(
        title, message, cancelTitle, nullptr, nullptr, callback, nullptr);
}

// Builds the function and the slot from the same name, so an operation added to the list below
// needs an interface slot with exactly that name.
#define SK_DEVICE_INT(name, fallback)                                                                        \
    extern "C" int32_t Skarrow_DeviceUtility_##name(const QorvMethod* method)                                \
    {                                                                                                        \
        SK_DEVICE_FORWARD(int32_t, Skarrow_IDeviceUtility_##name##_Slot, fallback);                          \
    }
// Without an implementation the answer is false, so a feature counts as absent when nothing can be
// asked.
#define SK_DEVICE_BOOL(name)                                                                                 \
    extern "C" bool Skarrow_DeviceUtility_##name(const QorvMethod* method)                                   \
    {                                                                                                        \
        SK_DEVICE_FORWARD(bool, Skarrow_IDeviceUtility_##name##_Slot, false);                                \
    }

// The fallback separates two groups. With -1 a caller can tell a missing implementation from a
// real reading of 0, such as an empty battery; for the first four, 0 may mean either.
SK_DEVICE_INT(GetDeviceFreeMemory, 0)
SK_DEVICE_INT(GetDeviceMemoryUsage, 0)
SK_DEVICE_INT(GetDeviceIntA, 0)
SK_DEVICE_INT(GetDeviceIntB, 0)
SK_DEVICE_INT(GetBatteryLevel, -1)
SK_DEVICE_INT(GetFreeDiskSpace, -1)
SK_DEVICE_INT(GetTotalDiskSpace, -1)
SK_DEVICE_INT(GetDeviceIntC, -1)
SK_DEVICE_INT(GetDeviceIntD, -1)
SK_DEVICE_INT(GetAndroidApiLevel, -1)
SK_DEVICE_INT(GetAndroidIntA, -1)
SK_DEVICE_BOOL(HasBackKey)
SK_DEVICE_BOOL(IsAndroidFlagB)
SK_DEVICE_BOOL(IsAndroidFlagC)
SK_DEVICE_BOOL(IsOtherAudioPlaying)

// --- the engine's device facts ----------------------------------------------------------------------

extern "C" QorvString* Skarrow_DeviceUtility_GetLocaleIdentifier(const QorvMethod*)
{
    // Asks the engine and not the implementation, so unlike GetLocale it also has an answer on
    // platforms without one. The temporary string lives until NewString has returned.
    return qorv::codegen::NewString(DevicePreferredLanguage().c_str());
}

extern "C" QorvString* Skarrow_DeviceUtility_GetDataPath(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceUtility_GetDataPath);
    QorvString* folder =
        CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Application::get_persistentDataPath"));
    // A null from the engine is replaced, so callers get a string in any case. No closing slash is
    // added.
    return folder != nullptr ? folder : QORV_STRING("");
}
