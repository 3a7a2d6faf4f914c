// Skarrow.HttpRequest, Http, HttpRequestExtensions, HostBackoff and the layer's exceptions
// (Http.decl).
// The date type before the generated prototypes that return it.
#include "mscorlib/DateTime.h"

#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Http/HostBackoffTable.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Http/HttpText.h"
#include "Skarrow/Clock.h"
#include "Skarrow/EngineHttpRequest.h"
#include "Skarrow/HostBackoff.h"
#include "Skarrow/HostBlockedException.h"
#include "Skarrow/Http.h"
#include "Skarrow/HttpHeaders.h"
#include "Skarrow/HttpNameValue.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpRequestException.h"
#include "Skarrow/HttpRequestExtensions.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/HttpTimeoutException.h"
#include "mscorlib/Encoding.h"
#include "mscorlib/Exception.h"
#include "Skarrow/HttpRequest.usages.h"
#include "Libraries/libqorv/utils/StringUtils.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;
using namespace SkarrowHttpBodies;

namespace SkarrowHttpRequest
{
// These numbers are what the State property holds. The finished states are 3 to 6 without a gap,
// and IsDoneState tests just that range, so a new unfinished state must stay outside it. State 2
// has no constant here but is named in StateName.
constexpr int32_t kCreated = 0, kSending = 1, kCompleted = 3, kCancelled = 4, kTimedOut = 5, kFailed = 6;
// A tick is 100 ns. The constant is a double so that dividing a tick difference by it keeps
// fractions of a second.
constexpr double kTicksPerSecond = 1e7;

// Returns string literals, so the pointer stays valid and needs no freeing. The names appear in
// exception messages and in Describe. A number outside the list gives "Unknown", which can happen
// because the State property takes any integer.
const char16_t* StateName(int32_t state)
{
    switch (state)
    {
    case 0: return u"Created";
    case 1: return u"Sending";
    case 2: return u"Waiting";
    case 3: return u"Completed";
    case 4: return u"Cancelled";
    case 5: return u"TimedOut";
    case 6: return u"Failed";
    default: return u"Unknown";
    }
}

// Parses the address again on each call, since the Uri property can be changed after creation.
// Text that does not parse gives an empty host instead of an error. The result is the key under
// which the request uses the backoff table.
std::string HostOf(Skarrow_HttpRequest_t* request)
{
    SkarrowHttp::UrlParts parts;
    return SkarrowHttp::ParseUrl(Utf8(request->uri), parts) ? parts.host : std::string();
}

int64_t NowTicks()
{
    return Skarrow_Clock_get_UtcNow(nullptr).ticks;
}

// Runs the base exception constructor on an object of the given class. That is enough for the
// exception types used here, because their own constructors do nothing but forward to it. If one
// of them gains fields to set up, this has to change too.
System_Exception_t* NewException(QorvClass* klass, const std::u16string& message)
{
    auto* exception = qorv::codegen::New<System_Exception_t>(klass);
    System_Exception_ctor_String(exception, NewText(message), nullptr);
    return exception;
}

std::u16string Seconds(double seconds)
{
    // One decimal is kept, so 12.34 becomes "12.3". The size passed to snprintf keeps a very long
    // number within the buffer by cutting it off.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return qorv::utils::StringUtils::Utf8ToUtf16(text);
}
} // namespace SkarrowHttpRequest

using namespace SkarrowHttpRequest;

// --- HttpNameValue-free construction ---------------------------------------------------------------

extern "C" void Skarrow_HttpRequest_ctor(Skarrow_HttpRequest_t* self, QorvString* method_, QorvString* uri,
                                         QorvArray* body, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpRequest_ctor);
    NullCheck(self);
    // The copy is needed because the letters are changed in place and managed strings must not be
    // altered. Only ASCII letters are raised, so "post" becomes "POST" whatever the culture.
    std::u16string upper(View(NullCheck(method_)));
    for (char16_t& c : upper)
        c = SkarrowHttp::AsciiUpper(c);
    self->method_ = NewText(upper);
    self->label = QORV_STRING("http");
    // Fields not assigned here keep the zero of a new object. For the timeout and the backoff
    // maximum this zero means off: ThrowIfFinished skips its time check and RegisterFailure does
    // nothing until a positive value is set.
    self->redirectLimit = 8;
    self->state = kCreated;
    self->logsFailures = true;
    self->backoffMinimum = 1.0f;
    self->retryable = true;
    self->uri = uri;
    self->body = body;
    self->reservedSeconds = 5.0f;
    // Each request owns a header object from the start, and there is no setter for it, so the
    // extension methods can use it without creating one.
    auto* headers = qorv::codegen::New<Skarrow_HttpHeaders_t>(QORV_CLASS("Skarrow.HttpHeaders"));
    Skarrow_HttpHeaders_ctor(headers, nullptr);
    self->headers = headers;
}

// Checks its arguments in the order method, address null, address form, so each mistake has its
// own exception. The constructor does not check the address, which makes this the place where a
// bad one is caught early.
extern "C" Skarrow_HttpRequest_t* Skarrow_HttpRequest_Create(QorvString* method_, QorvString* uri, QorvArray* body,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpRequest_Create);
    NullCheck(method_);
    if (uri == nullptr)
        RaiseArgumentNull("uri");
    SkarrowHttp::UrlParts parts;
    if (!SkarrowHttp::ParseUrl(Utf8(uri), parts))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetFormatException(
            ("Invalid URI: the text is no absolute URL with a host: " + SkarrowHttp::WithoutCredentials(Utf8(uri)))
                .c_str()));
    // The object made is the engine-backed subclass, returned as its base type. Code that gets a
    // request from here or from the Http helpers may rely on that class.
    auto* request = qorv::codegen::New<Skarrow_EngineHttpRequest_t>(QORV_CLASS("Skarrow.EngineHttpRequest"));
    Skarrow_EngineHttpRequest_ctor(request, method_, uri, body, nullptr);
    return reinterpret_cast<Skarrow_HttpRequest_t*>(request);
}

// --- Plain properties ----------------------------------------------------------------------------

#define SKARROW_HTTP_PROPERTY(Name, field, Type)                                                               \
    extern "C" Type Skarrow_HttpRequest_get_##Name(Skarrow_HttpRequest_t* self, const QorvMethod*)               \
    {                                                                                                          \
        return NullCheck(self)->field;                                                                         \
    }                                                                                                          \
    extern "C" void Skarrow_HttpRequest_set_##Name(Skarrow_HttpRequest_t* self, Type value, const QorvMethod*)   \
    {                                                                                                          \
        NullCheck(self)->field = value;                                                                        \
    }

// These accessors read or store the field with no check beyond a null self. Setting Uri does not
// validate it again, setting State does not run what Begin does, and setting Method does not raise
// its letters. Begin, the timeout check and the backoff methods act on whatever was stored last.
SKARROW_HTTP_PROPERTY(Method, method_, QorvString*)
SKARROW_HTTP_PROPERTY(Body, body, QorvArray*)
SKARROW_HTTP_PROPERTY(Uri, uri, QorvString*)
SKARROW_HTTP_PROPERTY(Response, response, Skarrow_HttpResponse_t*)
SKARROW_HTTP_PROPERTY(Label, label, QorvString*)
SKARROW_HTTP_PROPERTY(IsBackground, isBackground, bool)
SKARROW_HTTP_PROPERTY(Exception, exception, System_Exception_t*)
SKARROW_HTTP_PROPERTY(State, state, int32_t)
SKARROW_HTTP_PROPERTY(Context, context, QorvObject*)
SKARROW_HTTP_PROPERTY(LogsFailures, logsFailures, bool)
SKARROW_HTTP_PROPERTY(Retryable, retryable, bool)
SKARROW_HTTP_PROPERTY(RedirectLimit, redirectLimit, int32_t)
SKARROW_HTTP_PROPERTY(Timeout, timeout, float)
SKARROW_HTTP_PROPERTY(ReservedSeconds, reservedSeconds, float)
SKARROW_HTTP_PROPERTY(BackoffMinimum, backoffMinimum, float)
SKARROW_HTTP_PROPERTY(BackoffMaximum, backoffMaximum, float)
SKARROW_HTTP_PROPERTY(Owner, owner, QorvObject*)
SKARROW_HTTP_PROPERTY(UserData, userData, QorvObject*)
#undef SKARROW_HTTP_PROPERTY

extern "C" Skarrow_HttpHeaders_t* Skarrow_HttpRequest_get_Headers(Skarrow_HttpRequest_t* self, const QorvMethod*)
{
    return NullCheck(self)->headers;
}

extern "C" System_DateTime_t Skarrow_HttpRequest_get_StartTime(Skarrow_HttpRequest_t* self, const QorvMethod*)
{
    // There is no setter: Begin stamps the time, and before the first Begin it is the default
    // date. ThrowIfFinished measures the timeout from it.
    return NullCheck(self)->startTime;
}

extern "C" QorvString* Skarrow_HttpRequest_get_Host(Skarrow_HttpRequest_t* self, const QorvMethod*)
{
    // An address that does not parse gives an empty string, not null.
    return NewText(HostOf(NullCheck(self)));
}

// --- Queries and checks --------------------------------------------------------------------------

extern "C" bool Skarrow_HttpRequest_IsDoneState(int32_t state, const QorvMethod*)
{
    // Covers completed, cancelled, timed out and failed. Numbers above the range count as
    // unfinished, just like 0 to 2.
    return state >= kCompleted && state <= kFailed;
}

extern "C" bool Skarrow_HttpRequest_get_IsDone(Skarrow_HttpRequest_t* self, const QorvMethod*)
{
    return Skarrow_HttpRequest_IsDoneState(NullCheck(self)->state, nullptr);
}

extern "C" bool Skarrow_HttpRequest_get_IsSuccess(Skarrow_HttpRequest_t* self, const QorvMethod*)
{
    // Finishing is not enough: a 404 ends in the completed state too, but only the 2xx class
    // counts as success. The response is tested for null because the state can be set on its own.
    return NullCheck(self)->state == kCompleted && self->response != nullptr &&
           SkarrowHttp::StatusClass(self->response->statusCode) == 2;
}

// Picks the most telling thing it has: the exception first, then the response, then the bare state
// name. A failed request that also has a response is therefore described by its exception.
extern "C" QorvString* Skarrow_HttpRequest_Describe(Skarrow_HttpRequest_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->exception != nullptr)
    {
        System_Exception_t* innermost = self->exception;
        // Follows the chain to the root cause, which is put first because wrappers often say
        // little. The outer exception follows in brackets; when there is no inner one, the same
        // text appears in both places.
        while (innermost->innerException != nullptr)
            innermost = innermost->innerException;
        return NewText(std::u16string(StateName(self->state)) + u": " + ExceptionText(innermost) + u" (" +
                       ExceptionText(self->exception) + u")");
    }
    // Gives for example "HTTP 404 Not Found". A null reason reads as empty, so the text then ends
    // after the number and a space.
    if (self->response != nullptr)
        return NewText(u"HTTP " + qorv::utils::StringUtils::Utf8ToUtf16(std::to_string(self->response->statusCode)) +
                       u" " + std::u16string(View(self->response->reason)));
    return NewText(std::u16string_view(StateName(self->state)));
}

extern "C" void Skarrow_HttpRequest_Begin(Skarrow_HttpRequest_t* self, const QorvMethod*)
{
    NullCheck(self);
    // A request may start when new or after it has finished, so the same object can be sent again.
    // Sending, waiting and unknown states are refused, because a second start would wipe the
    // results of the one still under way.
    if (self->state != kCreated && !Skarrow_HttpRequest_IsDoneState(self->state, nullptr))
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetInvalidOperationException("The HTTP request is already being sent."));
    // Results of an earlier attempt are dropped, otherwise Describe would report the old exception
    // during the new one. Method, address, headers, body and settings are kept for the resend.
    self->response = nullptr;
    self->exception = nullptr;
    self->state = kSending;
    self->startTime = Skarrow_Clock_get_UtcNow(nullptr);
}

// Meant to be called between steps of sending: it returns quietly while the request is still under
// way and throws once it is over. The context completes the sentence, as in "The request Cancelled
// while reading the body."
extern "C" void Skarrow_HttpRequest_ThrowIfFinished(Skarrow_HttpRequest_t* self, QorvString* context,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpRequest_ThrowIfFinished);
    NullCheck(self);
    // The limit is tested before the state, so a request that has run out of time is marked and
    // reported in the same call. With a timeout of 10 and a start 120000000 ticks ago, 12 seconds
    // have passed and the state changes. A timeout of zero or less means no limit.
    if (self->timeout > 0 && double(NowTicks() - self->startTime.ticks) / kTicksPerSecond > double(self->timeout))
        self->state = kTimedOut;
    if (!Skarrow_HttpRequest_IsDoneState(self->state, nullptr))
        return;
    // Cancelling counts as a timeout here, so both raise the timeout exception. The other finished
    // states, completed among them, raise the general request exception.
    const bool timedOut = self->state == kCancelled || self->state == kTimedOut;
    const std::u16string message = u"The request " + std::u16string(StateName(self->state)) + u" while " +
                                   std::u16string(View(context)) + u".";
    qorv::codegen::Throw(NewException(
        timedOut ? QORV_CLASS("Skarrow.HttpTimeoutException") : QORV_CLASS("Skarrow.HttpRequestException"), message));
}

// Refuses a request to a host that is still blocked by throwing before anything is sent. It
// changes neither the table nor the request's state, so the call can be repeated once the block
// has run out.
extern "C" void Skarrow_HttpRequest_CheckBackoff(Skarrow_HttpRequest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpRequest_CheckBackoff);
    const std::string host = HostOf(NullCheck(self));
    const double remaining = HostBackoffTable::Shared().RemainingSeconds(host);
    if (remaining > 0)
        qorv::codegen::Throw(NewException(QORV_CLASS("Skarrow.HostBlockedException"),
                                          qorv::utils::StringUtils::Utf8ToUtf16(host) + u" is blocked for " +
                                              Seconds(remaining) + u" more seconds after failures."));
}

extern "C" void Skarrow_HttpRequest_RegisterFailure(Skarrow_HttpRequest_t* self, const QorvMethod*)
{
    // Backoff is opt-in: with the maximum at its initial zero, failures of this request leave the
    // table alone. The minimum of 1 second set by the constructor has no effect by itself.
    if (NullCheck(self)->backoffMaximum > 0)
        HostBackoffTable::Shared().RegisterFailure(HostOf(self), self->backoffMinimum, self->backoffMaximum);
}

// Feeds the outcome of a response into the host's backoff entry. What happens here reaches other
// requests to the same host, because CheckBackoff reads the same shared table.
extern "C" void Skarrow_HttpRequest_ApplyResponse(Skarrow_HttpRequest_t* self, Skarrow_HttpResponse_t* response,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpRequest_ApplyResponse);
    NullCheck(response);
    const std::string host = HostOf(NullCheck(self));
    // Only 500 and 503 count as trouble with the host. Any other status, a 404 included, shows
    // that the host is answering and is registered as a success.
    if (response->statusCode != 500 && response->statusCode != 503)
    {
        HostBackoffTable::Shared().RegisterSuccess(host);
        return;
    }
    // A zero date serves as the fallback. It lies before any current time, so a missing or
    // unreadable Retry-After fails the comparison below and ends in the ordinary failure path, as
    // does a date already past.
    System_DateTime_t minimum{};
    const System_DateTime_t until =
        Skarrow_HttpHeaders_GetDate(response->headers, QORV_STRING("Retry-After"), minimum, true, nullptr);
    if (until.ticks > NowTicks())
    {
        // A time named by the server takes precedence over the computed backoff, and it applies
        // even if this request has no backoff maximum. For a header of "120" the block ends about
        // 1200000000 ticks from now.
        HostBackoffTable::Shared().BlockUntil(host, until.ticks);
        return;
    }
    Skarrow_HttpRequest_RegisterFailure(self, nullptr);
}

extern "C" int32_t Skarrow_HttpRequest_ToMilliseconds(float seconds, const QorvMethod*)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative values; a
    // plain "seconds <= 0" would let NaN through to the cast.
    if (!(seconds > 0))
        return 0;
    const double ms = double(seconds) * 1000.0;
    // Converting a double beyond the int32_t range is undefined, so large values, infinity
    // included, stop at the maximum of about 24.8 days.
    if (ms >= 2147483647.0)
        return INT32_MAX;
    // A positive time must not shrink to 0, the result for no time at all: 0.0004 seconds is 0.4
    // ms and becomes 1. Otherwise the fraction is cut off, so 2.5 seconds gives 2500.
    return ms < 1 ? 1 : int32_t(ms);
}

// --- Exceptions ----------------------------------------------------------------------------------

extern "C" void Skarrow_HostBlockedException_ctor_String(Skarrow_HostBlockedException_t* self, QorvString* message,
                                                         const QorvMethod*)
{
    // The exception struct begins with the base exception's fields, so the base constructor can
    // fill it through the cast. The type adds no set-up of its own; it exists so that callers can
    // catch a blocked host separately.
    System_Exception_ctor_String(reinterpret_cast<System_Exception_t*>(self), message, nullptr);
}

extern "C" void Skarrow_HostBlockedException_ctor_String_System_Exception(Skarrow_HostBlockedException_t* self,
                                                                          QorvString* message,
                                                                          System_Exception_t* inner,
                                                                          const QorvMethod*)
{
    // Keeps the inner exception, which Describe later follows to reach the root cause.
    System_Exception_ctor_String_System_Exception(reinterpret_cast<System_Exception_t*>(self), message, inner,
                                                  nullptr);
}

extern "C" void Skarrow_HttpRequestException_ctor_String(Skarrow_HttpRequestException_t* self, QorvString* message,
                                                         const QorvMethod*)
{
    // NewException skips this constructor and calls the base one directly, so work added here
    // would not run for exceptions thrown by this layer.
    System_Exception_ctor_String(reinterpret_cast<System_Exception_t*>(self), message, nullptr);
}

extern "C" void Skarrow_HttpRequestException_ctor_String_System_Exception(Skarrow_HttpRequestException_t* self,
                                                                          QorvString* message,
                                                                          System_Exception_t* inner,
                                                                          const QorvMethod*)
{
    System_Exception_ctor_String_System_Exception(reinterpret_cast<System_Exception_t*>(self), message, inner,
                                                  nullptr);
}

extern "C" void Skarrow_HttpTimeoutException_ctor(Skarrow_HttpTimeoutException_t* self, QorvString* message,
                                                  const QorvMethod*)
{
    System_Exception_ctor_String(reinterpret_cast<System_Exception_t*>(self), message, nullptr);
}

// --- Http ----------------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_Http_BuildUri(QorvString* uri, QorvArray* query, const QorvMethod*)
{
    // Without parameters the address is returned as the same object, neither parsed nor checked,
    // and even null passes through. Create does those checks for the request helpers; other
    // callers must do their own.
    if (query == nullptr || qorv::codegen::ArrayLength(query) == 0)
        return uri;
    const std::string base = Utf8(NullCheck(uri));
    SkarrowHttp::UrlParts parts;
    if (!SkarrowHttp::ParseUrl(base, parts))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetFormatException(
            ("Invalid URI: the text is no absolute URL with a host: " + SkarrowHttp::WithoutCredentials(base)).c_str()));
    std::string built;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(query); ++i)
    {
        const Skarrow_HttpNameValue_t pair = qorv::codegen::ArrayElement<Skarrow_HttpNameValue_t>(query, i);
        if (i == 0)
        {
            // Parameters already in the address are kept and come first: an existing "x=1" and a
            // pair y, 2 give "x=1&y=2". If there are none, only some room is reserved, so the text
            // does not start with "&". This branch runs once, since the existing query must be
            // added a single time.
            if (const std::string existing = SkarrowHttp::RawQuery(base); !existing.empty())
                built = existing + "&";
            else
                built.reserve(256);
        }
        else
            built += "&";
        // Names and values are escaped one at a time and the "=" and "&" added around them, so
        // such characters inside a value cannot be taken for separators. A null name or value is
        // written as empty text. Repeated names are all kept, in array order.
        built += SkarrowHttp::EscapeData(Utf8(pair.Name));
        built += "=";
        built += SkarrowHttp::EscapeData(Utf8(pair.Value));
    }
    return NewText(SkarrowHttp::WithQuery(base, built));
}

namespace SkarrowHttpRequest
{
// Adds the query before the request is made, so Create validates the final address. A null address
// without a query passes through BuildUri and is reported by Create as a missing argument. The
// body starts as null and is set later with WithBody or WithJsonBody.
Skarrow_HttpRequest_t* Make(const char* method, QorvString* uri, QorvArray* query)
{
    return Skarrow_HttpRequest_Create(NewText(std::string(method)), Skarrow_Http_BuildUri(uri, query, nullptr),
                                      nullptr, nullptr);
}
} // namespace SkarrowHttpRequest

extern "C" Skarrow_HttpRequest_t* Skarrow_Http_Get(QorvString* uri, QorvArray* query, const QorvMethod*)
{
    return Make("GET", uri, query);
}

extern "C" Skarrow_HttpRequest_t* Skarrow_Http_Post(QorvString* uri, QorvArray* query, const QorvMethod*)
{
    // The pairs go into the address here as well, not into a form body.
    return Make("POST", uri, query);
}

extern "C" Skarrow_HttpRequest_t* Skarrow_Http_Put(QorvString* uri, QorvArray* query, const QorvMethod*)
{
    return Make("PUT", uri, query);
}

extern "C" Skarrow_HttpRequest_t* Skarrow_Http_Delete(QorvString* uri, QorvArray* query, const QorvMethod*)
{
    return Make("DELETE", uri, query);
}

extern "C" Skarrow_HttpRequest_t* Skarrow_Http_NewImageRequest(QorvString* uri, const QorvMethod*)
{
    Skarrow_HttpRequest_t* request = Make("GET", uri, nullptr);
    // Set replaces the whole header, so a caller that needs other image types can override this
    // with WithHeader afterwards.
    Skarrow_HttpHeaders_Set_String_String(request->headers, NewText(std::string("Accept")),
                                          NewText(std::string("image/png, image/jpeg")), nullptr);
    return request;
}

// --- HttpRequestExtensions -----------------------------------------------------------------------

extern "C" Skarrow_HttpRequest_t* Skarrow_HttpRequestExtensions_WithBody(Skarrow_HttpRequest_t* request,
                                                                         QorvArray* body, QorvString* mediaType,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpRequestExtensions_WithBody);
    // A null body leaves the request as it is, and the media type is ignored too, so a content
    // type is not announced for a body that was not given. An empty array is a body and is stored.
    if (body == nullptr)
        return NullCheck(request);
    // The array is stored by reference, not copied, so it must not be changed until the request
    // has been sent. The HTTP method stays what it was.
    NullCheck(request)->body = body;
    // A null or empty media type keeps the Content-Type that is already there, so it may be set by
    // hand before or after this call.
    if (mediaType != nullptr && mediaType->length > 0)
        Skarrow_HttpHeaders_Set_String_String(request->headers, QORV_STRING("Content-Type"), mediaType, nullptr);
    return request;
}

extern "C" Skarrow_HttpRequest_t* Skarrow_HttpRequestExtensions_WithHeader(Skarrow_HttpRequest_t* request,
                                                                           QorvString* name, QorvString* value,
                                                                           const QorvMethod*)
{
    // Replaces earlier values of that header instead of adding to them. To send several values
    // under one name, call Add on the request's headers. A null name or value raises.
    Skarrow_HttpHeaders_Set_String_String(NullCheck(request)->headers, name, value, nullptr);
    return request;
}

extern "C" Skarrow_HttpRequest_t* Skarrow_HttpRequestExtensions_WithHeaders(Skarrow_HttpRequest_t* request,
                                                                            QorvArray* headers, const QorvMethod*)
{
    NullCheck(request);
    // Each pair replaces what was there, so for a repeated name the last pair wins; SetAll on the
    // headers would keep them all. A null in one pair raises after the earlier pairs have been
    // applied. The array is checked in the loop condition, so null raises even before the first
    // pass.
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(NullCheck(headers)); ++i)
    {
        const Skarrow_HttpNameValue_t pair = qorv::codegen::ArrayElement<Skarrow_HttpNameValue_t>(headers, i);
        Skarrow_HttpHeaders_Set_String_String(request->headers, pair.Name, pair.Value, nullptr);
    }
    return request;
}

extern "C" Skarrow_HttpRequest_t* Skarrow_HttpRequestExtensions_WithJsonBody(Skarrow_HttpRequest_t* request,
                                                                             QorvObject* value,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpRequestExtensions_WithJsonBody);
    // The value is turned into text and then into bytes at once, so later changes to the object do
    // not reach the request.
    QorvString* json = CallMethod<QorvString*>(QORV_METHOD("Skarrow.Json::Serialize"), value);
    auto* utf8 = CallMethod<System_Text_Encoding_t*>(QORV_METHOD("System.Text.Encoding::get_UTF8"));
    QorvArray* bytes = qorv::codegen::CallVirtual<QorvArray*>(utf8, System_Text_Encoding_GetBytes_Slot, json);
    // Goes through WithBody, so an existing Content-Type is replaced. The charset named here has
    // to agree with the encoder used above.
    return Skarrow_HttpRequestExtensions_WithBody(request, bytes, QORV_STRING("application/json; charset=utf-8"),
                                                  nullptr);
}

extern "C" Skarrow_HttpRequest_t* Skarrow_HttpRequestExtensions_WithAuthorization(Skarrow_HttpRequest_t* request,
                                                                                  QorvString* credentials,
                                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpRequestExtensions_WithAuthorization);
    NullCheck(request);
    // Null or empty credentials are a normal case, such as a user who is not signed in, and leave
    // the headers untouched without a log entry.
    if (credentials == nullptr || credentials->length == 0)
        return request;
    SkarrowHttp::UrlParts parts;
    // The scheme is read from the address the request has at this moment. For anything but https
    // the header is left out and an error is logged, but no exception is raised, so the call chain
    // goes on and the server sees a request without credentials.
    if (SkarrowHttp::ParseUrl(Utf8(request->uri), parts) && parts.scheme == "https")
        Skarrow_HttpHeaders_Set_String_String(request->headers, QORV_STRING("Authorization"), credentials, nullptr);
    else
        Skarrow_EngineHttpRequest_LogError(
            QORV_STRING("Credentials are only sent over HTTPS; the request goes without them."), nullptr);
    return request;
}

// Generates the chainable setters for the time settings. Values are stored as given, in seconds,
// and the request is returned for the next call. Zero or less turns the matching feature off for
// Timeout and BackoffMaximum, while BackoffMinimum matters only together with a positive maximum.
#define SKARROW_HTTP_SETTER(Name, field)                                                                       \
    extern "C" Skarrow_HttpRequest_t* Skarrow_HttpRequestExtensions_With##Name(Skarrow_HttpRequest_t* request,   \
                                                                               float seconds, const QorvMethod*) \
    {                                                                                                          \
        NullCheck(request)->field = seconds;                                                                   \
        return request;                                                                                        \
    }
SKARROW_HTTP_SETTER(Timeout, timeout)
SKARROW_HTTP_SETTER(ReservedSeconds, reservedSeconds)
SKARROW_HTTP_SETTER(BackoffMinimum, backoffMinimum)
SKARROW_HTTP_SETTER(BackoffMaximum, backoffMaximum)
#undef SKARROW_HTTP_SETTER

extern "C" Skarrow_HttpRequest_t* Skarrow_HttpRequestExtensions_WithLabel(Skarrow_HttpRequest_t* request,
                                                                          QorvString* label, const QorvMethod*)
{
    // Replaces the "http" that the constructor sets. Null is stored as it is.
    NullCheck(request)->label = label;
    return request;
}

extern "C" Skarrow_HttpRequest_t* Skarrow_HttpRequestExtensions_WithContext(Skarrow_HttpRequest_t* request,
                                                                            QorvObject* context, bool logsFailures,
                                                                            const QorvMethod*)
{
    NullCheck(request)->context = context;
    // The flag is overwritten on each call, so attaching a context also decides anew whether
    // failures are logged; pass true to keep the initial setting.
    request->logsFailures = logsFailures;
    return request;
}

extern "C" Skarrow_HttpRequest_t* Skarrow_HttpRequestExtensions_WithOwner(Skarrow_HttpRequest_t* request,
                                                                          QorvObject* owner, QorvObject* userData,
                                                                          const QorvMethod*)
{
    // Both fields are replaced together, so passing null for the user data clears an earlier one.
    NullCheck(request)->owner = owner;
    request->userData = userData;
    return request;
}

// --- HostBackoff ---------------------------------------------------------------------------------

extern "C" double Skarrow_HostBackoff_RemainingSeconds(QorvString* host, const QorvMethod*)
{
    // Works on the same shared table as the requests, so what managed code registers through these
    // methods also decides whether CheckBackoff throws. The name must match the host as ParseUrl
    // gives it, since this layer passes it on without a scheme or port being removed.
    return HostBackoffTable::Shared().RemainingSeconds(Utf8(NullCheck(host)));
}

extern "C" void Skarrow_HostBackoff_RegisterFailure(QorvString* host, double minimum, double maximum,
                                                    const QorvMethod*)
{
    // Unlike the method on a request, this does not test for a positive maximum first; both limits
    // go to the table as given.
    HostBackoffTable::Shared().RegisterFailure(Utf8(NullCheck(host)), minimum, maximum);
}

extern "C" void Skarrow_HostBackoff_BlockUntil(QorvString* host, System_DateTime_t until, const QorvMethod*)
{
    // The table compares plain UTC ticks, so a local time is converted first; otherwise the block
    // would end early or late by the zone offset.
    HostBackoffTable::Shared().BlockUntil(Utf8(NullCheck(host)), System_DateTime_ToUniversalTime(&until, nullptr).ticks);
}

extern "C" void Skarrow_HostBackoff_BlockFor(QorvString* host, double seconds, const QorvMethod*)
{
    // Worked out as a double so that a huge delay cannot overflow an integer. Present-day tick
    // counts lie near 6.4e17, where doubles are 128 ticks apart, so the end is exact to some 13
    // microseconds. A delay of 30 seconds adds 300000000 ticks.
    const double ticks = double(NowTicks()) + seconds * kTicksPerSecond;
    HostBackoffTable::Shared().BlockUntil(Utf8(NullCheck(host)),
                                          ticks <= 0 ? 0 : ticks >= 3.1553789759999e18 ? int64_t(3155378975999999999)
                                                                                       : int64_t(ticks));
}

extern "C" void Skarrow_HostBackoff_RegisterSuccess(QorvString* host, const QorvMethod*)
{
    // The same entry point that ApplyResponse uses for a status other than 500 or 503, for code
    // that learns by other means that a host is answering.
    HostBackoffTable::Shared().RegisterSuccess(Utf8(NullCheck(host)));
}

extern "C" double Skarrow_HostBackoff_DelaySeconds(QorvString* host, const QorvMethod*)
{
    return HostBackoffTable::Shared().DelaySeconds(Utf8(NullCheck(host)));
}
