#include "Runtime/Cil/Bindings/DebugBindings.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
constexpr int kNoFileAndLineInStackTrace = 0x4000;

// The instance id of the context's engine object; 0 without one and off the main thread.
int ContextInstanceID(QorvObject* context)
{
    if (context == nullptr || !CurrentThread::IsMainThread())
        return 0;
    const Object* object = ScriptingWrapper::GetCachedPointer(context);
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace

int ScriptLogMode(int32_t logType)
{
    static const int kModes[] = {256, 0x200000, 512, 1024, 0x20000};
    const int mode = logType >= 0 && logType <= 4 ? kModes[logType] : 0x200000;
    return mode | kNoFileAndLineInStackTrace;
}

extern "C"
{
    void VexelEngine_DebugLogHandler_Internal_Log(int32_t level, QorvString* msg, QorvObject* obj)
    {
        const EngineString text = Scripting::StringToNative(msg);
        LogMessage(text.c_str(), 0, kScriptLogFile, kScriptLogLine, ScriptLogMode(level),
                   ContextInstanceID(obj));
    }

    void VexelEngine_DebugLogHandler_Internal_LogException(QorvException* exception, QorvObject* obj)
    {
        Scripting::LogException(exception, ContextInstanceID(obj), nullptr);
    }

    void VexelEngine_Debug_Break() {}

    void VexelEngine_Debug_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*, const ColorRGBAf*, float,
                                                  bool)
    {
    }

    bool VexelEngine_Debug_get_isDebugBuild()
    {
        const BuildSettings* settings = GetBuildSettingsPtr();
        return settings == nullptr || settings->isDebugBuild;
    }
} // extern "C"
