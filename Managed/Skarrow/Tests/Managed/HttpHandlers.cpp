// The completion handler of the HTTP send tests (HttpHandlers.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/HttpCompletedHandler.h"
#include "Skarrow/HttpRequest.h"
#include "SkarrowTests/HttpHandlers.h"
#include "SkarrowTests/HttpHandlers.usages.h"

// Provides completion handlers that a test attaches to an HTTP request, and records how they were
// called. Both handlers log the request's state and whether the answer came from the cache; the
// second one then also destroys the coroutine host. The two factory functions wrap them in
// delegates without a target, since the handlers are static.
extern "C" void SkarrowTests_HttpHandlers_OnCompleted(QorvObject* request, bool fromCache, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_HttpHandlers_OnCompleted);
    // The request arrives as a plain object and is cast with no type test, so the caller must pass
    // an HttpRequest.
    auto* http = reinterpret_cast<Skarrow_HttpRequest_t*>(qorv::codegen::NullCheck(request));
    // A request in state 3 that was not served from the cache adds "completed3:false;".
    SkarrowTestRecord::Calls() +=
        "completed" + std::to_string(http->state) + ":" + (fromCache ? "true" : "false") + ";";
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Debug::Log(System.Object)"),
                                    &QORV_STRING("HTTP handler called")->object);
}

extern "C" Skarrow_HttpCompletedHandler_t* SkarrowTests_HttpHandlers_Completion(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_HttpHandlers_Completion);
    auto* handler = qorv::codegen::New<Skarrow_HttpCompletedHandler_t>(QORV_CLASS("Skarrow.HttpCompletedHandler"));
    Skarrow_HttpCompletedHandler_ctor(
        handler, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.HttpHandlers::OnCompleted")), nullptr);
    return handler;
}

extern "C" void SkarrowTests_HttpHandlers_OnCompletedDestroyingHost(QorvObject* request, bool fromCache,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_HttpHandlers_OnCompletedDestroyingHost);
    // The normal handler runs first, so the call is recorded and logged before the host is
    // touched.
    SkarrowTests_HttpHandlers_OnCompleted(request, fromCache, nullptr);
    QorvObject* host = qorv::codegen::CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::Find"),
                                                              QORV_STRING("CoroutineHost"));
    // The host is destroyed while the handler is still running, so the code that invoked it
    // resumes with that object gone. If no such object is found, the step is skipped.
    if (host != nullptr)
        qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Object::DestroyImmediate(VexelEngine.Object)"), host);
}

extern "C" Skarrow_HttpCompletedHandler_t* SkarrowTests_HttpHandlers_DestroyingCompletion(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_HttpHandlers_DestroyingCompletion);
    auto* handler = qorv::codegen::New<Skarrow_HttpCompletedHandler_t>(QORV_CLASS("Skarrow.HttpCompletedHandler"));
    Skarrow_HttpCompletedHandler_ctor(
        handler, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.HttpHandlers::OnCompletedDestroyingHost")), nullptr);
    return handler;
}
