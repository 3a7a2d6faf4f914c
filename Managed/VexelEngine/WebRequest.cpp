// The managed members of the web request classes (WebRequest.decl): the handlers' life cycle and
// readers, VexelWebRequest's construction, argument checks, headers and disposal, and the URL
// utilities of VexelEngineInternal.WebRequestUtils. The internal calls they reach are answered by
// Runtime/Cil/Bindings/WebRequestBindings.cpp.
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/mscorlib/TextEncoding.h"
#include "Platform/Web/WebUrl.h"
#include "VexelEngine/DownloadHandler.h"
#include "VexelEngine/DownloadHandlerAudioClip.h"
#include "VexelEngine/DownloadHandlerBuffer.h"
#include "Managed/VexelEngine/ManagedFinalizer.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/UploadHandler.h"
#include "VexelEngine/UploadHandlerRaw.h"
#include "VexelEngine/VexelWebRequest.h"
#include "VexelEngine/WWWForm.h"
#include "VexelEngine/WebRequest.usages.h"
#include "VexelEngine/WebRequestUtils.h"
#include "mscorlib/Encoding.h"
#include "mscorlib/Object.h"
#include "mscorlib/StringComparer.h"

using qorv::codegen::CallMethod;
using qorv::codegen::New;

namespace
{
using Request = VexelEngine_Networking_VexelWebRequest_t;
using Download = VexelEngine_Networking_DownloadHandler_t;
using Upload = VexelEngine_Networking_UploadHandler_t;
using StringMap = System_Collections_Generic_Dictionary_2_String_String_t;
using StringMapOps = qorv::corlib::DictionaryOps<StringMap, QorvString*, QorvString*>;

// The URL relative URLs are made absolute against.
constexpr const char* kDefaultLocalUrl = "http://localhost/";

// The names the engine sets itself, in lower case, so that every letter case is refused.
constexpr const char* kRefusedHeaderNames[] = {
    "accept-charset",
    "access-control-request-headers",
    "access-control-request-method",
    "connection",
    "content-length",
    "date",
    "dnt",
    "expect",
    "host",
    "keep-alive",
    "origin",
    "referer",
    "te",
    "trailer",
    "transfer-encoding",
    "upgrade",
    "user-agent",
    "via",
    "x-vexel-version",
};
// Prefixes browsers keep for themselves.
constexpr std::u16string_view kRefusedHeaderPrefixes[] = {u"sec-", u"proxy-"};

// Being noreturn, it lets the checks below stand as single statements: the code after a failed
// check is never reached.
[[noreturn]] void ThrowArgument(const char* parameter, const std::string& message)
{
    qorv::codegen::Throw(qorv::vm::Exception::GetArgumentException(parameter, message.c_str()));
}

// The one error for a URL that cannot be used: a local URL without a scheme, a target that does
// not normalize, and a redirect that does not resolve against its base.
[[noreturn]] void ThrowBadUri()
{
    qorv::codegen::Throw(qorv::vm::Exception::GetFormatException(
        "Invalid URI: The format of the URI could not be determined."));
}

std::string Utf8(QorvString* text)
{
    return qorv::corlib::EncodeUtf8(qorv::codegen::StringView(text));
}

// substr stops at the end of the text, so a text shorter than the prefix compares unequal instead
// of being read past its end.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// A host name without a scheme, maybe with a port and a path: "example.com", "host:8080/x".
bool IsBareHost(std::string_view text)
{
    // Traced for "host:8080/x": the authority ends at the slash and is "host:8080", the colon
    // stands at 4, the host is "host" and the port "8080". Without a delimiter or a colon, npos
    // makes substr take everything.
    const size_t end = text.find_first_of("/?#");
    const std::string_view authority = text.substr(0, end);
    const size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    // Empty text, or text that starts with a colon or a delimiter, has no host.
    if (host.empty())
        return false;
    // Any other character, such as "@", "%" or a bracket, means the text is not a plain host name,
    // and MakeAbsoluteUrl then puts no scheme in front of it.
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-' || c == '_'))
            return false;
    if (colon == std::string_view::npos)
        return true;
    const std::string_view port = authority.substr(colon + 1);
    // A colon promises a port, so "host:" with nothing after it is refused.
    if (port.empty())
        return false;
    // Digits only. This also turns away text like "name:rest", where the part before the colon is
    // not a host.
    for (char c : port)
        if (c < '0' || c > '9')
            return false;
    return true;
}
} // namespace

// ---- DownloadHandler ----

extern "C" void VexelEngine_Networking_DownloadHandler_ctor(Download*, const QorvMethod*) {}

// Releases the native side for a handler that a script never disposed. Dispose suppresses this
// finalizer, so InternalDestroy is not run a second time after it.
extern "C" void VexelEngine_Networking_DownloadHandler_Finalize(Download* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_DownloadHandler_Finalize);
    FinalizeAfter(&self->object, QORV_METHOD("System.Object::Finalize"),
                  [&]
                  {
                      VexelEngine_Networking_DownloadHandler_InternalDestroy_Wrapper(
                          self, QORV_METHOD("VexelEngine.Networking.DownloadHandler::InternalDestroy"));
                  });
}

// Suppressing comes after the destroy call: should InternalDestroy throw, the finalizer is still
// in place.
extern "C" void VexelEngine_Networking_DownloadHandler_Dispose(Download* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_DownloadHandler_Dispose);
    VexelEngine_Networking_DownloadHandler_InternalDestroy_Wrapper(
        self, QORV_METHOD("VexelEngine.Networking.DownloadHandler::InternalDestroy"));
    CallMethod<void>(QORV_METHOD("System.GC::SuppressFinalize"), static_cast<QorvObject*>(&self->object));
}

// The property calls the virtual GetData, so a handler class that overrides it, like
// DownloadHandlerBuffer, supplies the bytes even when the property is read through the base type.
extern "C" QorvArray* VexelEngine_Networking_DownloadHandler_get_data(Download* self, const QorvMethod*)
{
    return qorv::codegen::CallVirtual<QorvArray*>(self, VexelEngine_Networking_DownloadHandler_GetData_Slot);
}

// Works like get_data but through the GetText slot. A class can therefore override either one by
// itself.
extern "C" QorvString* VexelEngine_Networking_DownloadHandler_get_text(Download* self, const QorvMethod*)
{
    return qorv::codegen::CallVirtual<QorvString*>(self, VexelEngine_Networking_DownloadHandler_GetText_Slot);
}

// The base class holds no data of its own and says so with null, which GetText below turns into an
// empty string.
extern "C" QorvArray* VexelEngine_Networking_DownloadHandler_GetData(Download*, const QorvMethod*)
{
    return nullptr;
}

// Builds the text from whatever the virtual GetData returns, so a class that overrides only
// GetData still gets a working text, decoded as UTF-8 whatever charset the response named.
extern "C" QorvString* VexelEngine_Networking_DownloadHandler_GetText(Download* self,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_DownloadHandler_GetText);
    QorvArray* bytes =
        qorv::codegen::CallVirtual<QorvArray*>(self, VexelEngine_Networking_DownloadHandler_GetData_Slot);
    // Null and zero-length data both give an empty string, so a script never receives null from
    // this version.
    if (bytes == nullptr || qorv::codegen::ArrayLength(bytes) == 0)
        return QORV_STRING("");
    System_Text_Encoding_t* utf8 =
        System_Text_Encoding_get_UTF8(QORV_METHOD("System.Text.Encoding::get_UTF8"));
    return qorv::codegen::CallVirtual<QorvString*>(utf8, System_Text_Encoding_GetString_ByteArray_Slot,
                                                   bytes);
}

extern "C" void
VexelEngine_Networking_DownloadHandlerBuffer_ctor(VexelEngine_Networking_DownloadHandlerBuffer_t* self,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_DownloadHandlerBuffer_ctor);
    // The buffer type is handled as its base through a cast, which relies on the derived object
    // starting with the base's fields. The same cast is used for the other handler types here.
    auto* base = reinterpret_cast<Download*>(self);
    VexelEngine_Networking_DownloadHandler_ctor(base,
                                                QORV_METHOD("VexelEngine.Networking.DownloadHandler::.ctor"));
    // The base constructor does nothing; this call is what connects the managed object to its
    // native buffer.
    VexelEngine_Networking_DownloadHandler_InternalCreateBuffer_Wrapper(
        base, QORV_METHOD("VexelEngine.Networking.DownloadHandler::InternalCreateBuffer"));
}

// Follows the same two steps as the buffer handler, but its native side is created by a call of
// its own that also takes the URL, the audio type and the streaming flag.
extern "C" void VexelEngine_Networking_DownloadHandlerAudioClip_ctor(
    VexelEngine_Networking_DownloadHandlerAudioClip_t* self, QorvString* url, int32_t audioType, bool stream,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_DownloadHandlerAudioClip_ctor);
    auto* base = reinterpret_cast<Download*>(self);
    VexelEngine_Networking_DownloadHandler_ctor(base,
                                                QORV_METHOD("VexelEngine.Networking.DownloadHandler::.ctor"));
    VexelEngine_Networking_DownloadHandlerAudioClip_InternalCreateAudioClip_Wrapper(
        self, url, audioType, stream,
        QORV_METHOD("VexelEngine.Networking.DownloadHandlerAudioClip::InternalCreateAudioClip"));
}

// Overrides the base version, which returns null. Both get_data and the base GetText arrive here
// for a buffer handler, because they call through the slot.
extern "C" QorvArray*
VexelEngine_Networking_DownloadHandlerBuffer_GetData(VexelEngine_Networking_DownloadHandlerBuffer_t* self,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_DownloadHandlerBuffer_GetData);
    return VexelEngine_Networking_DownloadHandlerBuffer_InternalGetData_Wrapper(
        self, QORV_METHOD("VexelEngine.Networking.DownloadHandlerBuffer::InternalGetData"));
}

// Replaces the base decoding: the text comes straight from the native side and not from GetData's
// bytes.
extern "C" QorvString*
VexelEngine_Networking_DownloadHandlerBuffer_GetText(VexelEngine_Networking_DownloadHandlerBuffer_t* self,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_DownloadHandlerBuffer_GetText);
    return VexelEngine_Networking_DownloadHandlerBuffer_InternalGetText_Wrapper(
        self, QORV_METHOD("VexelEngine.Networking.DownloadHandlerBuffer::InternalGetText"));
}

// ---- UploadHandler ----

extern "C" void VexelEngine_Networking_UploadHandler_ctor(Upload*, const QorvMethod*) {}

// The counterpart of the download handler's finalizer, with the same agreement: Dispose destroys
// first and then suppresses this one.
extern "C" void VexelEngine_Networking_UploadHandler_Finalize(Upload* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_UploadHandler_Finalize);
    FinalizeAfter(&self->object, QORV_METHOD("System.Object::Finalize"),
                  [&]
                  {
                      VexelEngine_Networking_UploadHandler_InternalDestroy_Wrapper(
                          self, QORV_METHOD("VexelEngine.Networking.UploadHandler::InternalDestroy"));
                  });
}

extern "C" void VexelEngine_Networking_UploadHandler_Dispose(Upload* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_UploadHandler_Dispose);
    VexelEngine_Networking_UploadHandler_InternalDestroy_Wrapper(
        self, QORV_METHOD("VexelEngine.Networking.UploadHandler::InternalDestroy"));
    CallMethod<void>(QORV_METHOD("System.GC::SuppressFinalize"), static_cast<QorvObject*>(&self->object));
}

// The data goes to the native side as it is given. Null is a value this constructor does meet:
// Post passes it when there is no form or the form is empty.
extern "C" void VexelEngine_Networking_UploadHandlerRaw_ctor(VexelEngine_Networking_UploadHandlerRaw_t* self,
                                                             QorvArray* data, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_UploadHandlerRaw_ctor);
    auto* base = reinterpret_cast<Upload*>(self);
    VexelEngine_Networking_UploadHandler_ctor(base,
                                              QORV_METHOD("VexelEngine.Networking.UploadHandler::.ctor"));
    VexelEngine_Networking_UploadHandler_InternalCreateRaw_Wrapper(
        base, data, QORV_METHOD("VexelEngine.Networking.UploadHandler::InternalCreateRaw"));
}

// ---- VexelWebRequest ----

extern "C" void VexelEngine_Networking_VexelWebRequest_cctor(const QorvMethod* method)
{
    // The names are turned into managed strings once, when the class is set up, so
    // IsValidHeaderName does not have to convert them on every call.
    auto* statics = static_cast<VexelEngine_Networking_VexelWebRequest_StaticFields*>(
        method->declaringClass->staticFields);
    // Computed from the table, so a name can be added there without touching anything here. New
    // names must be in lower case, because they are compared with a lower-cased header name.
    constexpr int32_t count = int32_t(sizeof(kRefusedHeaderNames) / sizeof(kRefusedHeaderNames[0]));
    QorvArray* names = qorv::codegen::NewArray(qorv_defaults.stringClass, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<QorvString*>(names, i) = qorv::codegen::NewString(kRefusedHeaderNames[i]);
    statics->refusedHeaderNames = names;
}

// The native request has to exist before the URL and method are set, because both setters end in
// internal calls on it. The setters can throw, for a null URL or an empty method; the flags are
// set before them.
extern "C" void VexelEngine_Networking_VexelWebRequest_ctor_String_String(Request* self, QorvString* url,
                                                                          QorvString* method_,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_VexelWebRequest_ctor_String_String);
    VexelEngine_Networking_VexelWebRequest_InternalCreate_Wrapper(
        self, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::InternalCreate"));
    VexelEngine_Networking_VexelWebRequest_InternalSetDefaultFlags(
        self, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::InternalSetDefaultFlags"));
    VexelEngine_Networking_VexelWebRequest_set_url(
        self, url, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::set_url"));
    VexelEngine_Networking_VexelWebRequest_set_method(
        self, method_, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::set_method"));
}

// Builds on the two-argument constructor and attaches the handlers last. Either handler may be
// null and is passed on without a test; Get does that for the upload handler.
extern "C" void
VexelEngine_Networking_VexelWebRequest_ctor_String_String_VexelEngine_Networking_DownloadHandler_VexelEngine_Networking_UploadHandler(
    Request* self, QorvString* url, QorvString* method_, Download* downloadHandler, Upload* uploadHandler,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_Networking_VexelWebRequest_ctor_String_String_VexelEngine_Networking_DownloadHandler_VexelEngine_Networking_UploadHandler);
    VexelEngine_Networking_VexelWebRequest_ctor_String_String(
        self, url, method_,
        QORV_METHOD("VexelEngine.Networking.VexelWebRequest::.ctor(System.String,System.String)"));
    VexelEngine_Networking_VexelWebRequest_set_downloadHandler_Wrapper(
        self, downloadHandler, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::set_downloadHandler"));
    VexelEngine_Networking_VexelWebRequest_set_uploadHandler_Wrapper(
        self, uploadHandler, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::set_uploadHandler"));
}

// Releases only the request itself. Unlike Dispose it neither reads the two dispose flags nor
// touches the handlers, which have finalizers of their own.
extern "C" void VexelEngine_Networking_VexelWebRequest_Finalize(Request* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_VexelWebRequest_Finalize);
    FinalizeAfter(&self->object, QORV_METHOD("System.Object::Finalize"),
                  [&]
                  {
                      VexelEngine_Networking_VexelWebRequest_InternalDestroy_Wrapper(
                          self, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::InternalDestroy"));
                  });
}

// The response is collected in a new buffer handler. Since the dispose flags start as true,
// disposing the request also destroys this buffer, so a script must read the data first or clear
// the flag.
extern "C" Request* VexelEngine_Networking_VexelWebRequest_Get(QorvString* uri, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_VexelWebRequest_Get);
    auto* buffer = New<VexelEngine_Networking_DownloadHandlerBuffer_t>(
        QORV_CLASS("VexelEngine.Networking.DownloadHandlerBuffer"));
    VexelEngine_Networking_DownloadHandlerBuffer_ctor(
        buffer, QORV_METHOD("VexelEngine.Networking.DownloadHandlerBuffer::.ctor"));
    auto* request = New<Request>(QORV_CLASS("VexelEngine.Networking.VexelWebRequest"));
    VexelEngine_Networking_VexelWebRequest_ctor_String_String_VexelEngine_Networking_DownloadHandler_VexelEngine_Networking_UploadHandler(
        request, uri, QORV_STRING("GET"), reinterpret_cast<Download*>(buffer), nullptr,
        QORV_METHOD("VexelEngine.Networking.VexelWebRequest::.ctor(System.String,System.String,VexelEngine."
                    "Networking."
                    "DownloadHandler,VexelEngine.Networking.UploadHandler)"));
    return request;
}

extern "C" Request* VexelEngine_Networking_VexelWebRequest_Post(QorvString* uri,
                                                                VexelEngine_WWWForm_t* formData,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_VexelWebRequest_Post);
    auto* request = New<Request>(QORV_CLASS("VexelEngine.Networking.VexelWebRequest"));
    VexelEngine_Networking_VexelWebRequest_ctor_String_String(
        request, uri, QORV_STRING("POST"),
        QORV_METHOD("VexelEngine.Networking.VexelWebRequest::.ctor(System.String,System.String)"));
    // Null stands for no body. A missing form and a form that yields zero bytes both end up here,
    // so the upload handler sees one case instead of two.
    QorvArray* payload = nullptr;
    if (formData != nullptr)
    {
        payload = VexelEngine_WWWForm_get_data(formData, QORV_METHOD("VexelEngine.WWWForm::get_data"));
        if (payload != nullptr && qorv::codegen::ArrayLength(payload) == 0)
            payload = nullptr;
    }
    // The upload handler is created and attached even when the payload is null, so a request from
    // Post always has one.
    auto* upload =
        New<VexelEngine_Networking_UploadHandlerRaw_t>(QORV_CLASS("VexelEngine.Networking.UploadHandlerRaw"));
    VexelEngine_Networking_UploadHandlerRaw_ctor(
        upload, payload, QORV_METHOD("VexelEngine.Networking.UploadHandlerRaw::.ctor"));
    VexelEngine_Networking_VexelWebRequest_set_uploadHandler_Wrapper(
        request, reinterpret_cast<Upload*>(upload),
        QORV_METHOD("VexelEngine.Networking.VexelWebRequest::set_uploadHandler"));
    auto* buffer = New<VexelEngine_Networking_DownloadHandlerBuffer_t>(
        QORV_CLASS("VexelEngine.Networking.DownloadHandlerBuffer"));
    VexelEngine_Networking_DownloadHandlerBuffer_ctor(
        buffer, QORV_METHOD("VexelEngine.Networking.DownloadHandlerBuffer::.ctor"));
    VexelEngine_Networking_VexelWebRequest_set_downloadHandler_Wrapper(
        request, reinterpret_cast<Download*>(buffer),
        QORV_METHOD("VexelEngine.Networking.VexelWebRequest::set_downloadHandler"));
    // A form's headers are copied whether or not it had a payload, so even an empty form sends its
    // Content-Type.
    if (formData != nullptr)
    {
        StringMap* headers =
            VexelEngine_WWWForm_get_headers(formData, QORV_METHOD("VexelEngine.WWWForm::get_headers"));
        const QorvMethod* setHeader = QORV_METHOD("VexelEngine.Networking.VexelWebRequest::SetRequestHeader");
        // The form's headers pass the same checks as a script's own. Content-Type is not among the
        // refused names, and the quotes around a multipart boundary are allowed in a value, so the
        // form's entry gets through.
        StringMapOps::ForEach(
            headers, [&](QorvString* name, QorvString* value)
            { VexelEngine_Networking_VexelWebRequest_SetRequestHeader(request, name, value, setHeader); });
    }
    return request;
}

// The flag says who owns the download handler. While it is true, Dispose destroys the handler with
// the request; a script that wants to use the handler afterwards sets it to false and disposes it
// itself.
extern "C" bool VexelEngine_Networking_VexelWebRequest_get_disposesDownloadHandler(Request* self,
                                                                                   const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_DisposesDownloadHandler;
}

extern "C" void VexelEngine_Networking_VexelWebRequest_set_disposesDownloadHandler(Request* self, bool value,
                                                                                   const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->m_DisposesDownloadHandler = value;
}

extern "C" bool VexelEngine_Networking_VexelWebRequest_get_disposesUploadHandler(Request* self,
                                                                                 const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_DisposesUploadHandler;
}

// Can be changed up to the moment of Dispose, which is when the flag is read.
extern "C" void VexelEngine_Networking_VexelWebRequest_set_disposesUploadHandler(Request* self, bool value,
                                                                                 const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->m_DisposesUploadHandler = value;
}

// Both flags start as true, so a script that only disposes its request leaves no handler behind.
// This runs from the constructor, before any handler is attached.
extern "C" void VexelEngine_Networking_VexelWebRequest_InternalSetDefaultFlags(Request* self,
                                                                               const QorvMethod*)
{
    self->m_DisposesDownloadHandler = true;
    self->m_DisposesUploadHandler = true;
}

extern "C" void VexelEngine_Networking_VexelWebRequest_set_method(Request* self, QorvString* value,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_VexelWebRequest_set_method);
    // Tested before upper-casing, so a missing method is reported as a bad argument on the
    // property's value.
    if (value == nullptr || value->length == 0)
        ThrowArgument("value", "Cannot set a VexelWebRequest's method to an empty or null string");
    // Upper-casing comes before the comparison, so "get" and "GET" are the same method. A custom
    // method is sent on in upper case too: "patch" becomes "PATCH".
    QorvString* upper = CallMethod<QorvString*>(QORV_METHOD("System.String::ToUpper"), value);
    const std::u16string_view text = qorv::codegen::StringView(upper);
    // The position in this list is the number handed to InternalSetMethod: GET is 0, POST 1, PUT 2
    // and HEAD 3. The order is therefore part of the agreement with the native side, and a new
    // entry also needs the loop's bound raised.
    constexpr std::u16string_view kNamed[] = {u"GET", u"POST", u"PUT", u"HEAD"};
    for (int32_t number = 0; number < 4; ++number)
        if (text == kNamed[number])
        {
            VexelEngine_Networking_VexelWebRequest_InternalSetMethod_Wrapper(
                self, number, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::InternalSetMethod"));
            return;
        }
    // Reached only when none of the four names matched.
    VexelEngine_Networking_VexelWebRequest_InternalSetCustomMethod_Wrapper(
        self, upper, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::InternalSetCustomMethod"));
}

// The native request is only given absolute URLs: whatever the script assigns is completed against
// the default local URL first. A null value or one that does not normalize throws, and the earlier
// URL is then left in place.
extern "C" void VexelEngine_Networking_VexelWebRequest_set_url(Request* self, QorvString* value,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_VexelWebRequest_set_url);
    QorvString* absolute = VexelEngineInternal_WebRequestUtils_MakeAbsoluteUrl(
        value, qorv::codegen::NewString(kDefaultLocalUrl),
        QORV_METHOD("VexelEngineInternal.WebRequestUtils::MakeAbsoluteUrl"));
    VexelEngine_Networking_VexelWebRequest_InternalSetUrl_Wrapper(
        self, absolute, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::InternalSetUrl"));
}

// Returns at once with the operation that InternalBegin hands back, which the script can wait on.
extern "C" VexelEngine_AsyncOperation_t* VexelEngine_Networking_VexelWebRequest_Send(Request* self,
                                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_VexelWebRequest_Send);
    return VexelEngine_Networking_VexelWebRequest_InternalBegin_Wrapper(
        self, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::InternalBegin"));
}

extern "C" void VexelEngine_Networking_VexelWebRequest_Abort(Request* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_VexelWebRequest_Abort);
    VexelEngine_Networking_VexelWebRequest_InternalAbort_Wrapper(
        self, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::InternalAbort"));
}

// The checks go from the general to the particular so that each mistake gets its own message. The
// native call at the end is reached only with a name and a value that passed all of them.
extern "C" void VexelEngine_Networking_VexelWebRequest_SetRequestHeader(Request* self, QorvString* name,
                                                                        QorvString* value,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_VexelWebRequest_SetRequestHeader);
    // IsValidHeaderName would refuse an empty name too, but its message would quote a name that is
    // not there.
    if (name == nullptr || name->length == 0)
        ThrowArgument("name", "Cannot set a Request Header with a null or empty name");
    // Only null is refused. An empty value passes this test and the character test below, so a
    // header can be set to nothing.
    if (value == nullptr)
        ThrowArgument("value", "Cannot set a Request header with a null");
    // One message covers both reasons for refusal, a forbidden character and a reserved name,
    // because IsValidHeaderName returns only true or false.
    if (!VexelEngine_Networking_VexelWebRequest_IsValidHeaderName(
            name, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::IsValidHeaderName")))
        ThrowArgument("name", "Cannot set Request Header " + Utf8(name) +
                                  " - name contains illegal characters or is not user-overridable");
    if (!VexelEngine_Networking_VexelWebRequest_IsValidHeaderValue(
            value, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::IsValidHeaderValue")))
        ThrowArgument("value", "Cannot set Request Header - value contains illegal characters");
    VexelEngine_Networking_VexelWebRequest_InternalSetRequestHeader_Wrapper(
        self, name, value, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::InternalSetRequestHeader"));
}

// Asks for the list of names first and then for one value per name. A new dictionary is built on
// each call.
extern "C" StringMap* VexelEngine_Networking_VexelWebRequest_GetResponseHeaders(Request* self,
                                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_VexelWebRequest_GetResponseHeaders);
    QorvArray* keys = VexelEngine_Networking_VexelWebRequest_InternalGetResponseHeaderKeys_Wrapper(
        self, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::InternalGetResponseHeaderKeys"));
    // Null means the native side has no headers to give, and it is passed on, so callers must
    // expect null and not just an empty dictionary.
    if (keys == nullptr)
        return nullptr;
    const int32_t count = qorv::codegen::ArrayLength(keys);
    // Sized for the known count, and with a comparer that ignores letter case, as in WWW's
    // ParseHeaderText.
    StringMap* headers = StringMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), count,
        reinterpret_cast<QorvObject*>(System_StringComparer_get_OrdinalIgnoreCase(
            QORV_METHOD("System.StringComparer::get_OrdinalIgnoreCase"))));
    for (int32_t i = 0; i < count; ++i)
    {
        QorvString* key = qorv::codegen::ArrayElement<QorvString*>(keys, i);
        QorvString* value = VexelEngine_Networking_VexelWebRequest_GetResponseHeader_Wrapper(
            self, key, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::GetResponseHeader"));
        // Values are added and not merged, unlike in ParseHeaderText. The names in the list are
        // therefore taken to be distinct even when letter case is ignored.
        StringMapOps::Add(headers, key, value);
    }
    return headers;
}

// The handlers go first and the request last, because the handlers are reached through getters
// that need the native request. With the order reversed there would be nothing left to ask.
extern "C" void VexelEngine_Networking_VexelWebRequest_Dispose(Request* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_VexelWebRequest_Dispose);
    qorv::codegen::NullCheck(self);
    // The inner test skips a request without a download handler, such as one made with the
    // two-argument constructor and never given one.
    if (self->m_DisposesDownloadHandler)
        if (Download* handler = VexelEngine_Networking_VexelWebRequest_get_downloadHandler_Wrapper(
                self, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::get_downloadHandler")))
        {
            VexelEngine_Networking_DownloadHandler_InternalDestroy_Wrapper(
                handler, QORV_METHOD("VexelEngine.Networking.DownloadHandler::InternalDestroy"));
            // The handler is destroyed directly here and not through its own Dispose, so its
            // finalizer has to be suppressed here as well, or it would call InternalDestroy again
            // later.
            CallMethod<void>(QORV_METHOD("System.GC::SuppressFinalize"),
                             static_cast<QorvObject*>(&handler->object));
        }
    if (self->m_DisposesUploadHandler)
        if (Upload* handler = VexelEngine_Networking_VexelWebRequest_get_uploadHandler_Wrapper(
                self, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::get_uploadHandler")))
        {
            VexelEngine_Networking_UploadHandler_InternalDestroy_Wrapper(
                handler, QORV_METHOD("VexelEngine.Networking.UploadHandler::InternalDestroy"));
            CallMethod<void>(QORV_METHOD("System.GC::SuppressFinalize"),
                             static_cast<QorvObject*>(&handler->object));
        }
    VexelEngine_Networking_VexelWebRequest_InternalDestroy_Wrapper(
        self, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::InternalDestroy"));
    // The request's native side is gone, so its finalizer has nothing left to do.
    CallMethod<void>(QORV_METHOD("System.GC::SuppressFinalize"), static_cast<QorvObject*>(&self->object));
}

extern "C" bool VexelEngine_Networking_VexelWebRequest_IsValidHeaderName(QorvString* name,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_VexelWebRequest_IsValidHeaderName);
    if (name == nullptr || name->length == 0)
        return false;
    // Both tables are in lower case, so lower-casing the name once makes every spelling match:
    // "Sec-Test" is refused by its prefix and "HOST" by the list, while "X-Token" passes both.
    QorvString* lower = CallMethod<QorvString*>(QORV_METHOD("System.String::ToLower"), name);
    // From 33 on, the space is excluded along with the control characters, since a header name may
    // not contain one. IsValidHeaderValue uses 32 and so allows spaces.
    if (VexelEngine_Networking_VexelWebRequest_HasDisallowedCharacters(
            lower, 33, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::HasDisallowedCharacters")))
        return false;
    const std::u16string_view text = qorv::codegen::StringView(lower);
    // Compares only the start of the name, so a whole family of headers is refused without listing
    // its members. A name shorter than the prefix simply does not match.
    for (std::u16string_view prefix : kRefusedHeaderPrefixes)
        if (text.substr(0, prefix.size()) == prefix)
            return false;
    auto* statics =
        VexelEngine_Networking_VexelWebRequest_Statics(QORV_CLASS("VexelEngine.Networking.VexelWebRequest"));
    const int32_t count = qorv::codegen::ArrayLength(statics->refusedHeaderNames);
    // The match must be exact here: "date" is refused, but "date-x" is not.
    for (int32_t i = 0; i < count; ++i)
        if (text == qorv::codegen::StringView(
                        qorv::codegen::ArrayElement<QorvString*>(statics->refusedHeaderNames, i)))
            return false;
    return true;
}

// Refuses control characters, tabs included. A line break in a value would end the header early
// and turn the rest into a header of its own.
extern "C" bool VexelEngine_Networking_VexelWebRequest_IsValidHeaderValue(QorvString* value,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Networking_VexelWebRequest_IsValidHeaderValue);
    return !VexelEngine_Networking_VexelWebRequest_HasDisallowedCharacters(
        value, 32, QORV_METHOD("VexelEngine.Networking.VexelWebRequest::HasDisallowedCharacters"));
}

extern "C" bool VexelEngine_Networking_VexelWebRequest_HasDisallowedCharacters(QorvString* text,
                                                                               int32_t firstAllowedCharacter,
                                                                               const QorvMethod*)
{
    // The limit is inclusive: with 32 a space passes and 31 does not. 127, the delete character,
    // lies above both limits in use and so needs its own test. Empty text has nothing to refuse.
    for (char16_t unit : qorv::codegen::StringView(text))
        if (unit == 127 || unit < firstAllowedCharacter)
            return true;
    return false;
}

// ---- WebRequestUtils ----

extern "C" QorvString* VexelEngineInternal_WebRequestUtils_MakeAbsoluteUrl(QorvString* targetUrl,
                                                                           QorvString* localUrl,
                                                                           const QorvMethod*)
{
    // The exception names the parameter uriString, not targetUrl.
    if (targetUrl == nullptr)
        qorv::codegen::Throw(qorv::vm::Exception::GetArgumentNullException("uriString"));
    const std::string local = Utf8(localUrl);
    // The local URL supplies the scheme for every incomplete target, so it must have one, and this
    // is checked even when the target turns out to be absolute already.
    const std::string scheme = GetUrlScheme(local.c_str());
    if (scheme.empty())
        ThrowBadUri();
    std::string target = Utf8(targetUrl);
    // This test must come before the one for a single slash, which "//host/a" would also match.
    // The target has its own host and lacks only a scheme, so "http:" is put in front. It then no
    // longer starts with a slash, and the next test passes it by.
    if (StartsWith(target, "//"))
        target = scheme + ":" + target;
    // A path from the root, such as "/a", takes both scheme and host from the local URL. Only the
    // host is used: a path in the local URL plays no part.
    if (StartsWith(target, "/"))
        target = scheme + "://" + GetUrlHost(local.c_str()) + target;
    // Catches a host typed without a scheme, such as "example.com". Text with a scheme is left
    // alone. The first segment is what counts, so "images/a" is read as the host "images" with the
    // path "/a".
    if (!StartsWith(target, "/") && GetUrlScheme(target.c_str()).empty() && IsBareHost(target))
        target = scheme + "://" + target;
    std::string absolute;
    // Every form ends here, including targets that were absolute from the start, so the result is
    // in normalized form or the call throws.
    if (!NormalizeUrl(target.c_str(), absolute))
        ThrowBadUri();
    return qorv::codegen::NewString(absolute.c_str());
}

// Unlike MakeAbsoluteUrl it completes nothing by guesswork: the redirect either is absolute
// already or is resolved against the base.
extern "C" QorvString* VexelEngineInternal_WebRequestUtils_RedirectTo(QorvString* baseUri,
                                                                      QorvString* redirectUri,
                                                                      const QorvMethod*)
{
    if (redirectUri == nullptr)
        qorv::codegen::Throw(qorv::vm::Exception::GetArgumentNullException("uriString"));
    const std::string redirect = Utf8(redirectUri);
    // An absolute redirect is returned as the same string object, not normalized. The base is not
    // looked at in that case and may even be null.
    if (!StartsWith(redirect, "/") && !GetUrlScheme(redirect.c_str()).empty())
        return redirectUri;
    std::string combined;
    // The null test comes first so that a missing base is never converted. The temporary UTF-8
    // string lives until the whole condition has been evaluated, so the pointer passed to
    // ResolveUrl stays valid during the call.
    if (baseUri == nullptr || !ResolveUrl(Utf8(baseUri).c_str(), redirect.c_str(), combined))
        ThrowBadUri();
    return qorv::codegen::NewString(combined.c_str());
}
