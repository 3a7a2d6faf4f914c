// The internal calls of VexelEngine.Application and VexelEngine.LayerMask: the forwarding of log
// entries to the managed log handlers, and the player's facts.
//
// Once a script asks for it, every dispatched log entry goes to the managed static
// VexelEngine.Application.CallLogCallback (text, stack trace, log type, main-thread flag) on the
// thread that logs, when a scripting manager exists and that thread is attached to the script
// runtime; an exception a handler raises is logged by the invocation. The forwarding ends with the
// script runtime.
//
// Thread rules: the switch is set on the main thread; the forwarding runs on any thread.
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Device/OpenedURLs.h"
#include "Platform/Device/SystemLanguage.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Runtime/Cil/Bindings/ApplicationBindings.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Managers/TagManager.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Screenshot/Screenshot.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/Version.h"

namespace
{
void ForwardLogEntry(const char* message, const char* strippedStacktrace, LogType type, bool isMainThread)
{
    if (GetCilManagerPtr() == nullptr || qorv_thread_current() == nullptr)
        return;
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    if (classes == nullptr || classes->applicationCallLogCallback.method == nullptr)
        return;
    ScriptingInvocation invocation(classes->applicationCallLogCallback);
    invocation.AddString(message);
    invocation.AddString(strippedStacktrace);
    invocation.AddInt(int32_t(type));
    invocation.AddBoolean(isMainThread);
    invocation.Invoke();
}
} // namespace

void StopScriptLogForwarding()
{
    EngineCallbacks::Get().logMessage.Unregister(&ForwardLogEntry);
}

extern "C"
{
    void VexelEngine_Application_SetLogCallbackDefined(bool defined)
    {
        auto& logMessage = EngineCallbacks::Get().logMessage;
        if (!defined)
            logMessage.Unregister(&ForwardLogEntry);
        else if (!logMessage.IsRegistered(&ForwardLogEntry))
            logMessage.Register(&ForwardLogEntry);
    }
} // extern "C"

// The player's state, folders, version and platform facts, URLs, the frame rate, the language and
// the stack-trace settings, and the layers' names.
//
// The folder queries make their folder when it is missing; one that cannot be made is logged as an
// error (which scripts see through their log handlers) and its path is still answered, so that a
// save into it fails where it was meant to go instead of landing in the working folder.
namespace
{
const ApplicationScriptingHooks* Hooks()
{
    return GetEngineServices().applicationScripting;
}
} // namespace

DeviceBundleInfo EngineBundleInfo()
{
    DeviceBundleInfo info;
    if (const ApplicationScriptingHooks* hooks = Hooks())
    {
        info.version = hooks->version();
        info.identifier = hooks->bundleIdentifier();
    }
    else if (const PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        info.version = settings->bundleVersion.c_str();
        info.identifier = settings->bundleIdentifier.c_str();
    }
    return info;
}

extern "C"
{
    void VexelEngine_Application_Quit()
    {
        if (InputManager* input = GetInputManagerPtr())
            input->RequestQuit();
    }

    bool VexelEngine_Application_get_isPlaying()
    {
        return IsWorldPlaying();
    }

    bool VexelEngine_Application_get_isEditor()
    {
        return IsRuntimeEditor();
    }

    bool VexelEngine_Application_get_isWebPlayer()
    {
        return false;
    }

    int32_t VexelEngine_Application_get_platform()
    {
        return GetRuntimePlatform();
    }

    // The name must be a plain file name (the screenshot module refuses any other with an error);
    // the factor is clamped to 0..16.
    void VexelEngine_Application_CaptureScreenshot(QorvString* filename, int32_t superSize)
    {
        RequestScreenshot(Scripting::StringToNative(filename).c_str(), superSize);
    }

    // The engine's data folder: "Data" beside the player unless the player was given another.
    QorvString* VexelEngine_Application_get_dataPath()
    {
        const EngineString folder = GetEngineStartOptions().dataFolder != nullptr
                                        ? EngineString(GetEngineStartOptions().dataFolder)
                                        : GetMainBundlePath() + "/Data";
        return Scripting::NewStringFromUTF8(folder.c_str());
    }

    QorvString* VexelEngine_Application_get_persistentDataPath()
    {
        return Scripting::NewStringFromUTF8(GetDocumentsDirectory().c_str());
    }

    QorvString* VexelEngine_Application_get_temporaryCachePath()
    {
        return Scripting::NewStringFromUTF8(GetCachesDirectory().c_str());
    }

    QorvString* VexelEngine_Application_get_vexelVersion()
    {
        return Scripting::NewStringFromUTF8(kEngineVersionText);
    }

    // The application's facts are the services client's (its bundle and provisioning profile); without
    // it, the player settings' bundle version and identifier and no install mode.
    QorvString* VexelEngine_Application_get_version()
    {
        if (const ApplicationScriptingHooks* hooks = Hooks())
            return Scripting::NewStringFromUTF8(hooks->version());
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        return Scripting::NewStringFromUTF8(settings != nullptr ? settings->bundleVersion.c_str() : "");
    }

    QorvString* VexelEngine_Application_get_installerName()
    {
        const ApplicationScriptingHooks* hooks = Hooks();
        return Scripting::NewStringFromUTF8(hooks != nullptr ? hooks->installerName() : "");
    }

    QorvString* VexelEngine_Application_get_bundleIdentifier()
    {
        if (const ApplicationScriptingHooks* hooks = Hooks())
            return Scripting::NewStringFromUTF8(hooks->bundleIdentifier());
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        return Scripting::NewStringFromUTF8(settings != nullptr ? settings->bundleIdentifier.c_str() : "");
    }

    int32_t VexelEngine_Application_get_installMode()
    {
        const ApplicationScriptingHooks* hooks = Hooks();
        return hooks != nullptr ? hooks->installMode() : 0;
    }

    // Through the services client's request queue; without it the delegate is invoked before the
    // call returns, with (identifier, tracking enabled, error text); an exception it raises is
    // logged. Every request answers true.
    bool VexelEngine_Application_RequestAdvertisingIdentifierAsync(QorvObject* callback)
    {
        if (const ApplicationScriptingHooks* hooks = Hooks())
            return hooks->requestAdvertisingIdentifier(callback);
        if (callback == nullptr)
            return true;
        ScriptingInvocation invocation(callback, "Invoke");
        if (invocation.GetMethod() == nullptr)
            return true;
        invocation.AddString(DeviceAdvertisingIdentifier().c_str());
        invocation.AddBoolean(DeviceAdvertisingTrackingEnabled());
        invocation.AddString("");
        invocation.Invoke();
        return true;
    }

    void VexelEngine_Application_OpenURL(QorvString* url)
    {
        OpenURL(Scripting::StringToNative(url).c_str());
    }

    int32_t VexelEngine_Application_get_targetFrameRate()
    {
        return GetTargetFrameRate();
    }

    void VexelEngine_Application_set_targetFrameRate(int32_t value)
    {
        SetTargetFrameRate(value);
    }

    int32_t VexelEngine_Application_get_systemLanguage()
    {
        return GetSystemLanguage();
    }

    // Log types outside 0 to 4 answer none and are not stored.
    int32_t VexelEngine_Application_GetStackTraceLogType(int32_t logType)
    {
        return logType >= 0 && logType <= kLogTypeException ? int32_t(GetStackTraceLogType(logType)) : 0;
    }

    void VexelEngine_Application_SetStackTraceLogType(int32_t logType, int32_t stackTraceType)
    {
        if (logType >= 0 && logType <= kLogTypeException && stackTraceType >= 0 && stackTraceType <= 2)
            SetStackTraceLogType(logType, StackTraceLogType(stackTraceType));
    }

    // -1 when no layer has the name.
    int32_t VexelEngine_LayerMask_NameToLayer(QorvString* layerName)
    {
        const TagManager* tags = GetTagManagerPtr();
        return tags != nullptr ? tags->LayerFromName(Scripting::StringToNative(layerName).c_str()) : -1;
    }
} // extern "C"
