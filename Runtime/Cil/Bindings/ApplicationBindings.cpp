// The internal calls of VexelEngine.Application that the engine answers: the forwarding of log
// entries to the managed log handlers.
//
// Once a script asks for it, every dispatched log entry goes to the managed static
// VexelEngine.Application.CallLogCallback (text, stack trace, log type, main-thread flag) on the
// thread that logs, when a scripting manager exists and that thread is attached to the script
// runtime; an exception a handler raises is logged by the invocation. The forwarding ends with the
// script runtime.
//
// Thread rules: the switch is set on the main thread; the forwarding runs on any thread.
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/Bindings/ApplicationBindings.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Utilities/EngineCallbacks.h"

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
