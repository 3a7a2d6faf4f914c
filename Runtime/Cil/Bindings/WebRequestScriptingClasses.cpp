/*
 * Keeps one table of method handles for the web request core and runs the managed redirect
 * callback through it. The first GetWebRequestScriptingClasses call builds the table and registers
 * the build and clear functions, through which it can be replaced or freed later.
 * ResolveWebRequestRedirectThroughScripts reads the table but does not build it, so a redirect
 * that comes before that first call gives an empty URL.
 */
#include "Runtime/Cil/Bindings/WebRequestScriptingClasses.h"
#include <new>
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr const char* kEngineAssembly = "VexelEngine.dll";
WebRequestScriptingClasses* s_Current = nullptr;

void BuildWebRequestScriptingClasses()
{
    auto* table =
        new (SK_MALLOC(kMemScriptManager, sizeof(WebRequestScriptingClasses))) WebRequestScriptingClasses();
    WebRequestScriptingClasses* previous = s_Current;
    s_Current = table;
    // A rebuild frees the previous table, so a pointer kept from an earlier
    // GetWebRequestScriptingClasses call must not be used after it.
    if (previous != nullptr)
        SK_FREE(kMemScriptManager, previous);
    const char* const handler = "DownloadHandler";
    const char* const networking = "VexelEngine.Networking";
    table->downloadHandlerReceiveData =
        Scripting::FindMethodOptional(kEngineAssembly, networking, handler, "ReceiveData");
    table->downloadHandlerGetProgress =
        Scripting::FindMethodOptional(kEngineAssembly, networking, handler, "GetProgress");
    table->downloadHandlerCompleteContent =
        Scripting::FindMethodOptional(kEngineAssembly, networking, handler, "CompleteContent");
    table->downloadHandlerReceiveContentLength =
        Scripting::FindMethodOptional(kEngineAssembly, networking, handler, "ReceiveContentLength");
    table->webRequestUtilsRedirectTo = Scripting::FindMethodRequired(kEngineAssembly, "VexelEngineInternal",
                                                                     "WebRequestUtils", "RedirectTo");
}

void ClearWebRequestScriptingClasses()
{
    if (s_Current == nullptr)
        return;
    SK_FREE(kMemScriptManager, s_Current);
    s_Current = nullptr;
}
} // namespace

const WebRequestScriptingClasses* GetWebRequestScriptingClasses()
{
    if (s_Current != nullptr)
        return s_Current;
    BuildWebRequestScriptingClasses();
    Scripting::RegisterScriptingClassTable(&BuildWebRequestScriptingClasses,
                                           &ClearWebRequestScriptingClasses);
    return s_Current;
}

void ResolveWebRequestRedirectThroughScripts(const char* currentUrl, const char* location,
                                             EngineString& newUrl)
{
    newUrl.clear();
    const WebRequestScriptingClasses* table = s_Current;
    if (table == nullptr || table->webRequestUtilsRedirectTo.method == nullptr)
        return;
    if (Scripting::AttachCurrentThread() == nullptr)
        return;
    ScriptingInvocation invocation(table->webRequestUtilsRedirectTo);
    // The invocation's own logging is off because the exception is logged below with the redirect
    // prefix; with both, one failure would be reported twice.
    invocation.logException = false;
    invocation.AddString(currentUrl);
    invocation.AddString(location);
    QorvException* exception = nullptr;
    QorvObject* result = invocation.Invoke(&exception);
    if (exception != nullptr)
        Scripting::LogException(exception, 0, "VexelWebRequest redirect failed: ");
    else if (result != nullptr)
        newUrl = Scripting::StringToNative(reinterpret_cast<QorvString*>(result));
    // Detaching comes last: the result is a managed string, and it is copied into newUrl while the
    // thread is still attached to the runtime.
    Scripting::DetachCurrentThread();
}
