// Skarrow.EngineHttpRequest and Skarrow.EngineHttpTransfer (Http.decl): the game's requests over
// the engine web request.
// The date type before the generated prototypes that return it.
#include "mscorlib/DateTime.h"

#include <string>
#include <thread>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Http/HttpText.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/EngineHttpRequest.h"
#include "Skarrow/EngineHttpTransfer.h"
#include "Skarrow/HttpHeaders.h"
#include "Skarrow/HttpNameValue.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/HttpStatusText.h"
#include "VexelEngine/AsyncOperation.h"
#include "VexelEngine/DownloadHandler.h"
#include "VexelEngine/DownloadHandlerBuffer.h"
#include "VexelEngine/UploadHandler.h"
#include "VexelEngine/UploadHandlerRaw.h"
#include "VexelEngine/VexelWebRequest.h"
#include "mscorlib/Exception.h"
#include "Skarrow/EngineHttpRequest.usages.h"
#include "Libraries/libqorv/utils/StringUtils.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;
using namespace SkarrowHttpBodies;

namespace SkarrowEngineHttp
{
constexpr int32_t kCompleted = 3, kFailed = 6, kTimedOut = 5;

Skarrow_HttpRequest_t* Base(Skarrow_EngineHttpRequest_t* self)
{
    return reinterpret_cast<Skarrow_HttpRequest_t*>(self);
}

bool IsInstance(QorvObject* object, QorvClass* klass)
{
    return object != nullptr && qorv::codegen::IsInst<QorvObject>(object, klass) != nullptr;
}

// The URL the engine gets: credentials written into a plain-HTTP URL are left out.
QorvString* TransferUrl(Skarrow_HttpRequest_t* request)
{
    const std::string url = Utf8(request->uri);
    SkarrowHttp::UrlParts parts;
    if (!SkarrowHttp::ParseUrl(url, parts) || parts.scheme == "https")
        return request->uri;
    const std::string stripped = SkarrowHttp::WithoutCredentials(url);
    if (stripped == url)
        return request->uri;
    Skarrow_EngineHttpRequest_LogError(
        NewText(std::string("Credentials in the URL are only sent over HTTPS; the request to ") + stripped +
                " goes without them."),
        nullptr);
    return NewText(stripped);
}
} // namespace SkarrowEngineHttp

using namespace SkarrowEngineHttp;

extern "C" void Skarrow_EngineHttpRequest_ctor(Skarrow_EngineHttpRequest_t* self, QorvString* method_,
                                               QorvString* uri, QorvArray* body, const QorvMethod*)
{
    Skarrow_HttpRequest_ctor(Base(self), method_, uri, body, nullptr);
}

extern "C" void Skarrow_EngineHttpRequest_LogError(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EngineHttpRequest_LogError);
    CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogError(System.Object)"),
                     &NewText(u"[Http] " + std::u16string(View(text)))->object);
}

extern "C" bool Skarrow_EngineHttpRequest_get_IsTransferring(Skarrow_EngineHttpRequest_t* self, const QorvMethod*)
{
    return NullCheck(self)->webRequest != nullptr;
}

extern "C" void Skarrow_EngineHttpRequest_StartTransfer(Skarrow_EngineHttpRequest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EngineHttpRequest_StartTransfer);
    Skarrow_HttpRequest_t* request = Base(NullCheck(self));
    auto* buffer = qorv::codegen::New<VexelEngine_Networking_DownloadHandlerBuffer_t>(
        QORV_CLASS("VexelEngine.Networking.DownloadHandlerBuffer"));
    CallMethod<void>(QORV_METHOD("VexelEngine.Networking.DownloadHandlerBuffer::.ctor"), buffer);
    VexelEngine_Networking_UploadHandlerRaw_t* upload = nullptr;
    if (request->body != nullptr)
    {
        upload = qorv::codegen::New<VexelEngine_Networking_UploadHandlerRaw_t>(
            QORV_CLASS("VexelEngine.Networking.UploadHandlerRaw"));
        CallMethod<void>(QORV_METHOD("VexelEngine.Networking.UploadHandlerRaw::.ctor"), upload, request->body);
    }
    auto* web = qorv::codegen::New<VexelEngine_Networking_VexelWebRequest_t>(
        QORV_CLASS("VexelEngine.Networking.VexelWebRequest"));
    // Kept before anything can raise, so that the clean-up disposes it.
    self->webRequest = web;
    CallMethod<void>(QORV_METHOD("VexelEngine.Networking.VexelWebRequest::.ctor(System.String,System.String,"
                                 "VexelEngine.Networking.DownloadHandler,VexelEngine.Networking.UploadHandler)"),
                     web, TransferUrl(request), request->method_, buffer, upload);
    CallMethod<void>(QORV_METHOD("VexelEngine.Networking.VexelWebRequest::set_redirectLimit"), web,
                     request->redirectLimit);
    QorvArray* headers = Skarrow_HttpHeaders_ToArray(request->headers, nullptr);
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(headers); ++i)
    {
        const Skarrow_HttpNameValue_t pair = qorv::codegen::ArrayElement<Skarrow_HttpNameValue_t>(headers, i);
        if (pair.Value == nullptr || pair.Value->length == 0)
            continue;
        CallMethod<void>(QORV_METHOD("VexelEngine.Networking.VexelWebRequest::SetRequestHeader"), web, pair.Name,
                         pair.Value);
    }
    self->operation =
        CallMethod<VexelEngine_AsyncOperation_t*>(QORV_METHOD("VexelEngine.Networking.VexelWebRequest::Send"), web);
}

extern "C" bool Skarrow_EngineHttpRequest_TransferDone(Skarrow_EngineHttpRequest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EngineHttpRequest_TransferDone);
    return NullCheck(self)->operation == nullptr ||
           CallMethod<bool>(QORV_METHOD("VexelEngine.AsyncOperation::get_isDone"), self->operation);
}

extern "C" Skarrow_HttpResponse_t* Skarrow_EngineHttpRequest_ReadResponse(Skarrow_EngineHttpRequest_t* self,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EngineHttpRequest_ReadResponse);
    auto* web = NullCheck(NullCheck(self)->webRequest);
    const int64_t code =
        CallMethod<int64_t>(QORV_METHOD("VexelEngine.Networking.VexelWebRequest::get_responseCode"), web);
    // The platform reports a failed exchange (no network, refused connection, a time-out, a refused
    // certificate) with a code below 100 or none at all: no HTTP answer arrived.
    if (code < 100)
    {
        QorvString* error =
            CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Networking.VexelWebRequest::get_error"), web);
        if (error == nullptr || error->length == 0)
            error = NewText(SkarrowHttp::NoAnswerText(code));
        auto* exception =
            qorv::codegen::New<System_Exception_t>(QORV_CLASS("Skarrow.HttpRequestException"));
        System_Exception_ctor_String(exception, error, nullptr);
        qorv::codegen::Throw(exception);
    }
    QorvObject* handler = CallMethod<QorvObject*>(
        QORV_METHOD("VexelEngine.Networking.VexelWebRequest::get_downloadHandler"), web);
    QorvArray* body = handler == nullptr
                          ? nullptr
                          : CallMethod<QorvArray*>(QORV_METHOD("VexelEngine.Networking.DownloadHandler::get_data"),
                                                   handler);
    auto* headers = qorv::codegen::New<Skarrow_HttpHeaders_t>(QORV_CLASS("Skarrow.HttpHeaders"));
    Skarrow_HttpHeaders_ctor(headers, nullptr);
    if (TextMap* received = CallMethod<TextMap*>(
            QORV_METHOD("VexelEngine.Networking.VexelWebRequest::GetResponseHeaders"), web))
        TextMapOps::ForEach(received,
                            [&](QorvString* name, QorvString* value)
                            {
                                if (value != nullptr)
                                    Skarrow_HttpHeaders_Add_String_Object(headers, name, &value->object, nullptr);
                            });
    const int32_t status = code > INT32_MAX ? INT32_MAX : int32_t(code);
    auto* response = qorv::codegen::New<Skarrow_HttpResponse_t>(QORV_CLASS("Skarrow.HttpResponse"));
    Skarrow_HttpResponse_ctor_Int32_String_Skarrow_HttpHeaders_ByteArray(
        response, status, Skarrow_HttpStatusText_ReasonPhrase(status, nullptr), headers, body, nullptr);
    return response;
}

extern "C" void Skarrow_EngineHttpRequest_AbortTransfer(Skarrow_EngineHttpRequest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EngineHttpRequest_AbortTransfer);
    if (NullCheck(self)->webRequest != nullptr)
        CallMethod<void>(QORV_METHOD("VexelEngine.Networking.VexelWebRequest::Abort"), self->webRequest);
}

extern "C" void Skarrow_EngineHttpRequest_EndTransfer(Skarrow_EngineHttpRequest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EngineHttpRequest_EndTransfer);
    auto* web = NullCheck(self)->webRequest;
    self->webRequest = nullptr;
    self->operation = nullptr;
    if (web != nullptr)
        CallMethod<void>(QORV_METHOD("VexelEngine.Networking.VexelWebRequest::Dispose"), web);
}

extern "C" void Skarrow_EngineHttpRequest_StoreFailure(Skarrow_EngineHttpRequest_t* self, System_Exception_t* failure,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EngineHttpRequest_StoreFailure);
    Skarrow_HttpRequest_t* request = Base(NullCheck(self));
    Skarrow_EngineHttpRequest_LogError(
        NewText(u"The request " + std::u16string(View(request->method_)) + u" " +
                qorv::utils::StringUtils::Utf8ToUtf16(SkarrowHttp::WithoutCredentials(Utf8(request->uri))) +
                u" failed: " + ExceptionText(failure)),
        nullptr);
    request->exception = failure;
    request->response = nullptr;
    if (!Skarrow_HttpRequest_IsDoneState(request->state, nullptr))
        request->state = kFailed;
    if (!IsInstance(&failure->object, QORV_CLASS("Skarrow.HostBlockedException")))
        Skarrow_HttpRequest_RegisterFailure(request, nullptr);
}

namespace SkarrowEngineHttp
{
// A time-out seen while waiting: logged, and a back-off failure when the request's own time ran out.
void OnTimeout(Skarrow_EngineHttpRequest_t* self, System_Exception_t* timeout)
{
    Skarrow_EngineHttpRequest_LogError(NewText(ExceptionText(timeout)), nullptr);
    if (Base(self)->state == kTimedOut)
        Skarrow_HttpRequest_RegisterFailure(Base(self), nullptr);
}

// Runs the body; an HttpTimeoutException goes to onTimeout, any other exception is stored.
template <class Body, class OnTimeout>
void Guarded(Skarrow_EngineHttpRequest_t* self, QorvClass* timeoutClass, Body&& body, OnTimeout&& onTimeout)
{
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass,
        [&] { body(); },
        [&](QorvException* raised)
        {
            auto* failure = reinterpret_cast<System_Exception_t*>(raised);
            if (IsInstance(&failure->object, timeoutClass))
                onTimeout(failure);
            else
                Skarrow_EngineHttpRequest_StoreFailure(self, failure, nullptr);
        });
}
} // namespace SkarrowEngineHttp

extern "C" void Skarrow_EngineHttpRequest_Send(Skarrow_EngineHttpRequest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EngineHttpRequest_Send);
    Skarrow_HttpRequest_t* request = Base(NullCheck(self));
    Skarrow_HttpRequest_Begin(request, nullptr);
    QorvClass* timeoutClass = QORV_CLASS("Skarrow.HttpTimeoutException");
    QorvString* waiting = QORV_STRING("waiting for the engine transfer");
    try
    {
        Guarded(
            self, timeoutClass,
            [&]
            {
                Skarrow_HttpRequest_CheckBackoff(request, nullptr);
                Skarrow_EngineHttpRequest_StartTransfer(self, nullptr);
                while (!Skarrow_EngineHttpRequest_TransferDone(self, nullptr))
                {
                    std::this_thread::yield();
                    Skarrow_HttpRequest_ThrowIfFinished(request, waiting, nullptr);
                }
                Skarrow_HttpResponse_t* response = Skarrow_EngineHttpRequest_ReadResponse(self, nullptr);
                request->response = response;
                request->state = kCompleted;
            },
            [&](System_Exception_t* timeout) { OnTimeout(self, timeout); });
    }
    catch (...)
    {
        Skarrow_EngineHttpRequest_EndTransfer(self, nullptr);
        throw;
    }
    Skarrow_EngineHttpRequest_EndTransfer(self, nullptr);
}

extern "C" void Skarrow_EngineHttpRequest_SendAsync(Skarrow_EngineHttpRequest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EngineHttpRequest_SendAsync);
    Skarrow_HttpRequest_t* request = Base(NullCheck(self));
    Skarrow_HttpRequest_Begin(request, nullptr);
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass,
        [&]
        {
            Skarrow_HttpRequest_CheckBackoff(request, nullptr);
            auto* transfer = qorv::codegen::New<Skarrow_EngineHttpTransfer_t>(QORV_CLASS("Skarrow.EngineHttpTransfer"));
            Skarrow_EngineHttpTransfer_ctor(transfer, self, nullptr);
            Skarrow_CoroutineHost_Start(&transfer->object, nullptr);
        },
        [&](QorvException* raised)
        { Skarrow_EngineHttpRequest_StoreFailure(self, reinterpret_cast<System_Exception_t*>(raised), nullptr); });
}

// --- EngineHttpTransfer --------------------------------------------------------------------------

extern "C" void Skarrow_EngineHttpTransfer_ctor(Skarrow_EngineHttpTransfer_t* self,
                                                Skarrow_EngineHttpRequest_t* request, const QorvMethod*)
{
    NullCheck(self)->request = request;
}

extern "C" QorvObject* Skarrow_EngineHttpTransfer_get_Current(Skarrow_EngineHttpTransfer_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_EngineHttpTransfer_Dispose(Skarrow_EngineHttpTransfer_t* self, const QorvMethod*)
{
    NullCheck(self)->disposing = true;
    if (self->state == -1)
        return;
    self->state = -1;
    if (self->request != nullptr)
        Skarrow_EngineHttpRequest_EndTransfer(self->request, nullptr);
}

extern "C" bool Skarrow_EngineHttpTransfer_MoveNext(Skarrow_EngineHttpTransfer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EngineHttpTransfer_MoveNext);
    NullCheck(self);
    if (self->state == -1 || self->disposing)
        return false;
    Skarrow_EngineHttpRequest_t* engine = self->request;
    Skarrow_HttpRequest_t* request = Base(NullCheck(engine));
    bool keepWaiting = false;
    if (self->state == 0)
    {
        self->started = true;
        qorv::codegen::TryCatch(
            qorv_defaults.exceptionClass, [&] { Skarrow_EngineHttpRequest_StartTransfer(engine, nullptr); },
            [&](QorvException* raised)
            { Skarrow_EngineHttpRequest_StoreFailure(engine, reinterpret_cast<System_Exception_t*>(raised), nullptr); });
        keepWaiting = request->exception == nullptr;
    }
    else
    {
        QorvClass* timeoutClass = QORV_CLASS("Skarrow.HttpTimeoutException");
        Guarded(
            engine, timeoutClass,
            [&]
            {
                Skarrow_HttpRequest_ThrowIfFinished(request, QORV_STRING("waiting for the engine transfer"), nullptr);
                if (!Skarrow_EngineHttpRequest_TransferDone(engine, nullptr))
                {
                    keepWaiting = true;
                    return;
                }
                Skarrow_HttpResponse_t* response = Skarrow_EngineHttpRequest_ReadResponse(engine, nullptr);
                Skarrow_HttpRequest_ThrowIfFinished(request, QORV_STRING("reading the engine response"), nullptr);
                request->response = response;
                request->state = kCompleted;
            },
            [&](System_Exception_t* timeout)
            {
                Skarrow_EngineHttpRequest_AbortTransfer(engine, nullptr);
                OnTimeout(engine, timeout);
            });
    }
    if (keepWaiting && !self->disposing)
    {
        self->current = nullptr;
        self->state = 1;
        return true;
    }
    self->state = -1;
    Skarrow_EngineHttpRequest_EndTransfer(engine, nullptr);
    return false;
}

extern "C" void Skarrow_EngineHttpTransfer_Reset(Skarrow_EngineHttpTransfer_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
