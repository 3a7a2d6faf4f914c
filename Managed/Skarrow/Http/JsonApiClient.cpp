// Skarrow.JsonApiClient and its post routine (JsonApiClient.decl), and the two helpers of the HTTP
// layer it stands on: HttpRequestExtensions.WithBodyText and HttpResponseExtensions.GetText.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/CoroutineHost.h"
#include "VexelEngine/Coroutine.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Http.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpRequestExtensions.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/HttpResponseExtensions.h"
#include "Skarrow/JsonApiCall.h"
#include "Skarrow/JsonApiClient.h"
#include "Skarrow/JsonApiDone.h"
#include "Skarrow/JsonApiError.h"
#include "Skarrow/JsonApiPost.h"
#include "Skarrow/JsonApiResult.h"
#include "Skarrow/RequestFactory.h"
#include "Skarrow/SendOptions.h"
#include "mscorlib/Encoding.h"
#include "Skarrow/JsonApiClient.usages.h"

using namespace SkarrowHttpBodies;

namespace SkarrowJsonApi
{
using JsonMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using JsonMapOps = qorv::corlib::DictionaryOps<JsonMap, QorvString*, QorvObject*>;
// Index of "error" in the names array of TryParseResult (success 0, error 1, fail 2). The error
// object that MoveNext builds without an answer has to carry the same number as a parsed "error"
// status, so the two must change together.
constexpr int32_t kStatusError = 1;
} // namespace SkarrowJsonApi

// Turns the text into bytes and hands them to WithBody under the given media type. A null encoding
// stands for UTF-8. A null text goes on as null bytes, while an empty text is still encoded.
// Nothing here compares the charset in the media type with the encoding, so the caller has to keep
// the two in step.
extern "C" Skarrow_HttpRequest_t* Skarrow_HttpRequestExtensions_WithBodyText(Skarrow_HttpRequest_t* request,
                                                                             QorvString* text, QorvString* mediaType,
                                                                             System_Text_Encoding_t* encoding,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpRequestExtensions_WithBodyText);
    if (encoding == nullptr)
        encoding = qorv::codegen::CallMethod<System_Text_Encoding_t*>(QORV_METHOD("System.Text.Encoding::get_UTF8"));
    QorvArray* bytes = text == nullptr ? nullptr
                                       : qorv::codegen::CallVirtual<QorvArray*>(
                                             encoding, System_Text_Encoding_GetBytes_Slot, text);
    return Skarrow_HttpRequestExtensions_WithBody(request, bytes, mediaType, nullptr);
}

extern "C" QorvString* Skarrow_HttpResponseExtensions_GetText(Skarrow_HttpResponse_t* response, const QorvMethod*)
{
    return Skarrow_HttpResponse_get_Text(qorv::codegen::NullCheck(response), nullptr);
}

extern "C" void Skarrow_JsonApiResult_ctor(Skarrow_JsonApiResult_t*, const QorvMethod*) {}
extern "C" void Skarrow_JsonApiError_ctor(Skarrow_JsonApiError_t*, const QorvMethod*) {}

extern "C" void Skarrow_JsonApiCall_ctor(Skarrow_JsonApiCall_t* self, QorvString* action, QorvString* arguments,
                                         const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->Action = action;
    self->Arguments = arguments;
}

extern "C" void Skarrow_JsonApiClient_ctor(Skarrow_JsonApiClient_t*, const QorvMethod*) {}

extern "C" QorvString* Skarrow_JsonApiClient_CallUri(Skarrow_JsonApiClient_t* self, const QorvMethod*)
{
    std::u16string uri(View(qorv::codegen::NullCheck(self)->BaseUri));
    // The loop drops the whole run of trailing slashes, so "base" and "base//" both give
    // "base/api/call". A base of nothing but slashes ends as "/api/call".
    while (!uri.empty() && uri.back() == u'/')
        uri.pop_back();
    return NewText(uri + u"/api/call");
}

// Wraps the call in a JsonApiPost routine and gives it to the coroutine host. Client and call must
// not be null; onDone may be. The routine works on this same call object, so the outcome is read
// from its Result once onDone runs.
extern "C" VexelEngine_Coroutine_t* Skarrow_JsonApiClient_Post(Skarrow_JsonApiClient_t* self, Skarrow_JsonApiCall_t* call,
                                                          Skarrow_JsonApiDone_t* onDone, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JsonApiClient_Post);
    auto* routine = qorv::codegen::New<Skarrow_JsonApiPost_t>(QORV_CLASS("Skarrow.JsonApiPost"));
    Skarrow_JsonApiPost_ctor(routine, qorv::codegen::NullCheck(self), qorv::codegen::NullCheck(call), onDone, nullptr);
    return Skarrow_CoroutineHost_Start(&routine->object, nullptr);
}

// Reads an answer of the form status, code, data. It has two ways out: true with a new result, or
// a raised exception; false is not returned. The out parameter is written after the last check, so
// a raise leaves the caller's variable as it was.
extern "C" bool Skarrow_JsonApiClient_TryParseResult(Skarrow_HttpResponse_t* response, Skarrow_JsonApiResult_t** result,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JsonApiClient_TryParseResult);
    using namespace SkarrowJsonApi;
    QorvString* text = Skarrow_HttpResponseExtensions_GetText(response, nullptr);
    QorvObject* parsed = qorv::codegen::CallMethod<QorvObject*>(QORV_METHOD("Skarrow.Json::Deserialize"), text);
    auto* map = qorv::codegen::IsInst<JsonMap>(
        parsed, QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"));
    // The type test fails for JSON that is valid but no object, such as an array or a bare number,
    // and that counts as a format error.
    if (map == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetFormatException("The JSON answer is no object."));
    QorvObject* status = nullptr;
    QorvObject* code = nullptr;
    QorvObject* data = nullptr;
    JsonMapOps::TryGetValue(map, QORV_STRING("status"), &status);
    JsonMapOps::TryGetValue(map, QORV_STRING("code"), &code);
    JsonMapOps::TryGetValue(map, QORV_STRING("data"), &data);
    auto* statusText = qorv::codegen::IsInst<QorvString>(status, qorv_defaults.stringClass);
    // A status of another type, such as the number 1, is a cast error. An absent or null status
    // passes this test and goes on to the comparison with the names.
    if (statusText == nullptr && status != nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::FromNameAndMessage(
            qorv_defaults.corlib, "System", "InvalidCastException",
            "The answer's status is a value of another type than Skarrow.JsonApiStatus."));
    const std::u16string_view name = View(statusText);
    int32_t value = -1;
    // The order of the names is the numbering of Status: "fail" is found at i = 2 and gives 2. The
    // comparison is exact, so "Success" stays at -1 and raises the argument exception.
    const char16_t* const names[] = {u"success", u"error", u"fail"};
    for (int32_t i = 0; i < 3; ++i)
        if (name == names[i])
            value = i;
    if (value < 0)
    {
        const std::string message = "Requested value '" + Utf8(statusText) + "' was not found.";
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(nullptr, message.c_str()));
    }
    auto* parsedResult = qorv::codegen::New<Skarrow_JsonApiResult_t>(QORV_CLASS("Skarrow.JsonApiResult"));
    parsedResult->Status = value;
    // The code is optional. It is taken when it is a boxed Int64; a text such as "12" is left out
    // without an exception, and Code then keeps the value the new object has.
    if (code != nullptr && qorv::codegen::IsInst<QorvObject>(code, qorv_defaults.int64Class) != nullptr)
        parsedResult->Code = int32_t(qorv::codegen::Unbox<int64_t>(code, qorv_defaults.int64Class));
    parsedResult->Data = data;
    *result = parsedResult;
    return true;
}

// --- JsonApiPost ---------------------------------------------------------------------------------

extern "C" void Skarrow_JsonApiPost_ctor(Skarrow_JsonApiPost_t* self, Skarrow_JsonApiClient_t* client,
                                         Skarrow_JsonApiCall_t* call, Skarrow_JsonApiDone_t* onDone, const QorvMethod*)
{
    // The call's texts are not read here but in the first MoveNext, so a change made before that
    // step is still sent. The state is not set either: the routine relies on a new object starting
    // at 0.
    qorv::codegen::NullCheck(self)->client = client;
    self->call = call;
    self->onDone = onDone;
}

extern "C" QorvObject* Skarrow_JsonApiPost_get_Current(Skarrow_JsonApiPost_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

extern "C" void Skarrow_JsonApiPost_Reset(Skarrow_JsonApiPost_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Ends the polling, as MoveNext answers false for -1. The request itself is not touched, and
// onDone is not called for a disposed routine.
extern "C" void Skarrow_JsonApiPost_Dispose(Skarrow_JsonApiPost_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = -1;
}

// State 0 builds and sends the request, state 1 asks once per step whether it is done, and -1 is
// the end. The step that finds it done fills call->Result, from the answer or with an error
// object, and then calls onDone.
extern "C" bool Skarrow_JsonApiPost_MoveNext(Skarrow_JsonApiPost_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JsonApiPost_MoveNext);
    using namespace SkarrowJsonApi;
    qorv::codegen::NullCheck(self);
    if (self->state == 0)
    {
        Skarrow_JsonApiCall_t* call = self->call;
        // A call object can be posted again; clearing the result keeps the previous answer from
        // being taken for the new one while the request runs.
        call->Result = nullptr;
        JsonMap* payload = JsonMapOps::New(
            QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 0, nullptr);
        // A null action or arguments text is stored as a null value, so both keys are in the
        // payload in either case.
        JsonMapOps::Set(payload, QORV_STRING("action"), call->Action == nullptr ? nullptr : &call->Action->object);
        JsonMapOps::Set(payload, QORV_STRING("arguments"),
                        call->Arguments == nullptr ? nullptr : &call->Arguments->object);
        QorvString* json = qorv::codegen::CallMethod<QorvString*>(QORV_METHOD("Skarrow.Json::Serialize"), &payload->object);
        Skarrow_HttpRequest_t* request =
            Skarrow_RequestFactory_Post(Skarrow_JsonApiClient_CallUri(self->client, nullptr), nullptr);
        Skarrow_HttpRequestExtensions_WithTimeout(request, self->client->Timeout, nullptr);
        // The null encoding makes WithBodyText use UTF-8, which is what the media type announces;
        // changing one needs the other changed too.
        Skarrow_HttpRequestExtensions_WithBodyText(request, json, QORV_STRING("application/json; charset=utf-8"),
                                                   nullptr, nullptr);
        if (self->client->SendMarkerHeader)
            Skarrow_HttpRequestExtensions_WithHeader(request, QORV_STRING("X-Api-Client"), QORV_STRING("skarrow"),
                                                     nullptr);
        // The request and state 1 are set before the send, so a later step polls this request and
        // does not build a second one.
        self->request = request;
        self->state = 1;
        Skarrow_SendOptions_t options{};
        Skarrow_Http_SendAsync(request, nullptr, options, nullptr);
        self->current = nullptr;
        return true;
    }
    if (self->state != 1)
        return false;
    Skarrow_HttpRequest_t* request = self->request;
    if (!Skarrow_HttpRequest_get_IsDone(request, nullptr))
        return true;
    // Set before the answer is parsed: when TryParseResult raises, the routine is already over and
    // the next step does not parse the same answer again.
    self->state = -1;
    Skarrow_JsonApiCall_t* call = self->call;
    // The HTTP status plays no part here. An answer with an error status is parsed like any other;
    // the error object below is for a request that ended with no response at all.
    if (request->response != nullptr)
    {
        Skarrow_JsonApiResult_t* result = nullptr;
        Skarrow_JsonApiClient_TryParseResult(request->response, &result, nullptr);
        call->Result = result;
    }
    else
    {
        auto* error = qorv::codegen::New<Skarrow_JsonApiError_t>(QORV_CLASS("Skarrow.JsonApiError"));
        error->Status = kStatusError;
        error->StatusText = QORV_STRING("error");
        error->Code = 0;
        error->Message = NewText(u"JSON post without an answer: " +
                                 std::u16string(View(Skarrow_HttpRequest_Describe(request, nullptr))));
        call->Result = reinterpret_cast<Skarrow_JsonApiResult_t*>(error);
    }
    // The callback may stop this routine or destroy the host; nothing of the routine is used after it.
    if (Skarrow_JsonApiDone_t* onDone = self->onDone)
        Skarrow_JsonApiDone_Invoke(onDone, call, nullptr);
    return false;
}
