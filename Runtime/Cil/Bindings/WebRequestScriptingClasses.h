#pragma once
// The web request module's table of script methods: what the request core calls back in managed
// code, looked up in "VexelEngine.dll" on first use and rebuilt with the other class tables when the
// scripting manager wakes (CoreScriptingClasses.h). The four DownloadHandler entries are optional
// and stay empty here (the script-side handler has no such methods); RedirectTo is required
// ("Unable to find method %s in [%s]%s.%s" when missing).
//
// Also the engine's redirect resolver (EngineServices::resolveWebRequestRedirect), which calls
// VexelEngineInternal.WebRequestUtils.RedirectTo on the calling job thread, attached to the script
// runtime for the call.
//
// Thread rules: the table is built on the main thread (the web request bindings ask for it before
// a request starts); the resolver runs on any thread.
#include "Runtime/Cil/ScriptingClassLookup.h"

class EngineString;

struct WebRequestScriptingClasses
{
    ScriptingMethodHandle downloadHandlerReceiveData;          // optional
    ScriptingMethodHandle downloadHandlerGetProgress;          // optional
    ScriptingMethodHandle downloadHandlerCompleteContent;      // optional
    ScriptingMethodHandle downloadHandlerReceiveContentLength; // optional
    ScriptingMethodHandle webRequestUtilsRedirectTo;
};

// The current table; builds and registers it on the first call.
const WebRequestScriptingClasses* GetWebRequestScriptingClasses();

// RedirectTo(current URL, Location) into newUrl; an exception is logged with the prefix
// "VexelWebRequest redirect failed: " and leaves newUrl empty, as does a null result, a missing
// method or a thread that cannot be attached.
void ResolveWebRequestRedirectThroughScripts(const char* currentUrl, const char* location,
                                             EngineString& newUrl);
