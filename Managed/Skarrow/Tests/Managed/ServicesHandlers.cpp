// The callbacks of the services plumbing tests (ServicesHandlers.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Skarrow/AnalyticsEvent.h"
#include "Skarrow/AnalyticsEventHandler.h"
#include "Skarrow/JsonApiCall.h"
#include "Skarrow/JsonApiDone.h"
#include "Skarrow/JsonApiResult.h"
#include "SkarrowTests/ServicesHandlers.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/ServicesHandlers.usages.h"

// Supplies callbacks that leave a trace in the shared test record, together with factories that
// wrap them in managed delegates. A test gets a delegate from a factory and hands it to the
// service under test; when the service invokes it, the matching handler appends an entry ending in
// a semicolon. The handlers are static, so their delegates have no target object, and the order of
// entries in the record is the order of the calls.
extern "C" void SkarrowTests_ServicesHandlers_OnAnalyticsEvent(Skarrow_AnalyticsEvent_t* analyticsEvent, const QorvMethod*)
{
    const std::u16string_view name = SkarrowHttpBodies::View(qorv::codegen::NullCheck(analyticsEvent)->Name);
    // Building a std::string from the UTF-16 range narrows each unit to a char, so event names are
    // expected to be ASCII. The name "start" gives "event:start;".
    SkarrowTestRecord::Calls() += "event:" + std::string(name.begin(), name.end()) + ";";
}

// The delegate is usable only after its constructor has tied it to the handler; New just allocates
// it.
extern "C" Skarrow_AnalyticsEventHandler_t* SkarrowTests_ServicesHandlers_AnalyticsEvents(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ServicesHandlers_AnalyticsEvents);
    auto* handler = qorv::codegen::New<Skarrow_AnalyticsEventHandler_t>(QORV_CLASS("Skarrow.AnalyticsEventHandler"));
    Skarrow_AnalyticsEventHandler_ctor(
        handler, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.ServicesHandlers::OnAnalyticsEvent")),
        nullptr);
    return handler;
}

extern "C" void SkarrowTests_ServicesHandlers_OnJsonApiDone(Skarrow_JsonApiCall_t* call, const QorvMethod*)
{
    // A call may finish without a result, but the call itself must not be null. A missing result
    // is written as -1 and 0, giving "jsonDone-1:0;", while status 200 with code 3 gives
    // "jsonDone200:3;".
    Skarrow_JsonApiResult_t* result = qorv::codegen::NullCheck(call)->Result;
    SkarrowTestRecord::Calls() += "jsonDone" + std::to_string(result == nullptr ? -1 : result->Status) + ":" +
                                  std::to_string(result == nullptr ? 0 : result->Code) + ";";
}

extern "C" Skarrow_JsonApiDone_t* SkarrowTests_ServicesHandlers_JsonDone(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ServicesHandlers_JsonDone);
    auto* done = qorv::codegen::New<Skarrow_JsonApiDone_t>(QORV_CLASS("Skarrow.JsonApiDone"));
    Skarrow_JsonApiDone_ctor(done, nullptr,
                             reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.ServicesHandlers::OnJsonApiDone")),
                             nullptr);
    return done;
}

extern "C" void SkarrowTests_ServicesHandlers_OnUploadDone(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "uploadDone;";
}

// A parameterless Action, so the record shows that the upload callback ran and when, but nothing
// about the outcome.
extern "C" System_Action_t* SkarrowTests_ServicesHandlers_UploadDone(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ServicesHandlers_UploadDone);
    auto* done = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(done, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.ServicesHandlers::OnUploadDone")),
                       nullptr);
    return done;
}

// Its place in the record shows what happened before and after the session-ending callback.
extern "C" void SkarrowTests_ServicesHandlers_OnSessionEnding(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "ending;";
}

extern "C" System_Action_t* SkarrowTests_ServicesHandlers_SessionEnding(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ServicesHandlers_SessionEnding);
    auto* ending = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(ending, nullptr,
                       reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.ServicesHandlers::OnSessionEnding")), nullptr);
    return ending;
}
