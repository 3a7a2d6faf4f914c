// VexelEngine.Application (Application.decl): the managed end of the forwarding of log entries; the
// resource request.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Application.usages.h"
#include "VexelEngine/ResourceRequest.h"
#include "VexelEngine/Resources.h"
#include "mscorlib/Delegate.h"

namespace
{
// Keeps the script log handlers in static fields and runs them when a log entry is delivered.
// Adding or removing a handler swaps the stored main-thread delegate for a new one, and
// CallLogCallback later decides by thread which stored delegates to run. A separate member answers
// a resource request by loading its asset from the stored path and type.
VexelEngine_Application_StaticFields* Statics(QorvClass* application)
{
    return VexelEngine_Application_Statics(application);
}

using DelegateChange = System_Delegate_t* (*)(System_Delegate_t*, System_Delegate_t*, const QorvMethod*);

// The main-thread handlers with the value combined in or removed; the result must be a log
// callback.
void ChangeMainThreadHandlers(QorvClass* application, QorvClass* callbackClass,
                              VexelEngine_Application_LogMessageCallback_t* value, DelegateChange change)
{
    VexelEngine_Application_StaticFields* statics = Statics(application);
    // Delegates are immutable, so the result of the change has to be stored back to take effect.
    // With A and B registered, removing A leaves B; removing B as well leaves null, the value
    // CallLogCallback tests for.
    statics->s_MainThreadLogHandler = qorv::codegen::CastClass<VexelEngine_Application_LogMessageCallback_t>(
        change(reinterpret_cast<System_Delegate_t*>(statics->s_MainThreadLogHandler),
               reinterpret_cast<System_Delegate_t*>(value), nullptr),
        callbackClass);
}
} // namespace

extern "C" void VexelEngine_Application_add_messageLogged(VexelEngine_Application_LogMessageCallback_t* value,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Application_add_messageLogged);
    ChangeMainThreadHandlers(QORV_CLASS("VexelEngine.Application"),
                             QORV_CLASS("VexelEngine.Application/LogMessageCallback"), value,
                             &System_Delegate_Combine);
    // Sent after the handler is stored, so an entry that arrives because of this flag already
    // finds it. Each add sends the flag again.
    VexelEngine_Application_SetLogCallbackDefined_Wrapper(true, nullptr);
}

extern "C" void
VexelEngine_Application_remove_messageLogged(VexelEngine_Application_LogMessageCallback_t* value,
                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Application_remove_messageLogged);
    // Removing a handler that is not registered leaves the list as it was. The flag set by
    // add_messageLogged is not withdrawn here, so entries may still arrive when no handler is
    // left.
    ChangeMainThreadHandlers(QORV_CLASS("VexelEngine.Application"),
                             QORV_CLASS("VexelEngine.Application/LogMessageCallback"), value,
                             &System_Delegate_Remove);
}

extern "C" void VexelEngine_Application_CallLogCallback(QorvString* logString, QorvString* stackTrace,
                                                        int32_t type, bool invokedOnMainThread,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Application_CallLogCallback);
    VexelEngine_Application_StaticFields* statics = Statics(QORV_CLASS("VexelEngine.Application"));
    // An entry from another thread skips this handler and goes only to the threaded one; an entry
    // from the main thread goes to both, this one first. An exception escaping here keeps the
    // second from running.
    if (invokedOnMainThread && statics->s_MainThreadLogHandler != nullptr)
        VexelEngine_Application_LogMessageCallback_Invoke(statics->s_MainThreadLogHandler, logString,
                                                          stackTrace, type, nullptr);
    // The field is read after the first handler has returned, so a change that handler made to it
    // already counts for this entry.
    if (statics->s_ThreadedLogHandler != nullptr)
        VexelEngine_Application_LogMessageCallback_Invoke(statics->s_ThreadedLogHandler, logString,
                                                          stackTrace, type, nullptr);
}

extern "C" VexelEngine_Object_t* VexelEngine_ResourceRequest_get_asset(VexelEngine_ResourceRequest_t* self,
                                                                       const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The load runs on each read of the property, and its result is not kept in the request.
    return VexelEngine_Resources_Load_String_System_Type_Wrapper(self->m_Path, self->m_Type, nullptr);
}
