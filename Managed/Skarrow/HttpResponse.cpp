// Skarrow.HttpResponse, HttpStatusText, HttpBodyText, HttpRequestDescriber and
// HttpResponseExtensions (Http.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/HttpBodies.h"
#include "Managed/Skarrow/HttpText.h"
#include "Skarrow/HttpBodyText.h"
#include "Skarrow/HttpHeaders.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpRequestDescriber.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/HttpResponseExtensions.h"
#include "Skarrow/HttpStatusText.h"
#include "VexelEngine/Texture2D.h"
#include "mscorlib/Encoding.h"
#include "Skarrow/HttpResponse.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;
using namespace SkarrowHttpBodies;

namespace SkarrowHttpResponse
{
// The one place that reads this header for the media type checks at the end of the file, so both
// judge the same raw value, parameters included.
QorvString* ContentType(Skarrow_HttpHeaders_t* headers)
{
    return Skarrow_HttpHeaders_Get_String(headers, NewText(std::u16string_view(u"Content-Type")), nullptr);
}

QorvString* Decode(System_Text_Encoding_t* encoding, QorvArray* bytes)
{
    // A virtual call, so the decoder of the actual encoding object runs, whichever one
    // BodyEncoding picked.
    return CallVirtual<QorvString*>(encoding, System_Text_Encoding_GetString_ByteArray_Slot, bytes);
}

// At most `maximum` characters of the preview with its full count, or the notes of no body.
void AppendBody(std::u16string& text, const char16_t* label, QorvArray* body, Skarrow_HttpHeaders_t* headers,
                int32_t maximum)
{
    text += u'\n';
    text += label;
    // A null body and an empty array read the same in the description.
    if (body == nullptr || qorv::codegen::ArrayLength(body) == 0)
    {
        text += u"(no body)";
        return;
    }
    int32_t full = 0;
    QorvString* preview = Skarrow_HttpBodyText_Preview(body, headers, maximum, &full, nullptr);
    text += View(preview);
    // The count is what the preview left out: a body of 250 characters with a maximum of 100 shows
    // 100 and then "... (150 more characters)". With a maximum of 0 the preview is the whole text
    // and no note follows.
    if (preview->length < full)
        text += u"... (" + qorv::utils::StringUtils::Utf8ToUtf16(std::to_string(full - preview->length)) +
                u" more characters)";
}
} // namespace SkarrowHttpResponse

// --- HttpResponse --------------------------------------------------------------------------------

extern "C" void Skarrow_HttpResponse_ctor_Int32_String_Skarrow_HttpHeaders_ByteArray(
    Skarrow_HttpResponse_t* self, int32_t statusCode, QorvString* reason, Skarrow_HttpHeaders_t* headers,
    QorvArray* body, const QorvMethod*)
{
    // The other two constructors end here: the one without arguments supplies empty headers and a
    // null body, and the next supplies status 200 with its reason phrase.
    NullCheck(self)->statusCode = statusCode;
    self->reason = reason;
    self->headers = headers;
    self->body = body;
}

extern "C" void Skarrow_HttpResponse_ctor_Skarrow_HttpHeaders_ByteArray(Skarrow_HttpResponse_t* self,
                                                                        Skarrow_HttpHeaders_t* headers,
                                                                        QorvArray* body, const QorvMethod*)
{
    Skarrow_HttpResponse_ctor_Int32_String_Skarrow_HttpHeaders_ByteArray(
        self, 200, Skarrow_HttpStatusText_ReasonPhrase(200, nullptr), headers, body, nullptr);
}

extern "C" void Skarrow_HttpResponse_ctor(Skarrow_HttpResponse_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponse_ctor);
    // A fresh header object rather than null, so a default response can be asked for its headers
    // like any other.
    auto* headers = qorv::codegen::New<Skarrow_HttpHeaders_t>(QORV_CLASS("Skarrow.HttpHeaders"));
    Skarrow_HttpHeaders_ctor(headers, nullptr);
    Skarrow_HttpResponse_ctor_Skarrow_HttpHeaders_ByteArray(self, headers, nullptr, nullptr);
}

extern "C" int32_t Skarrow_HttpResponse_get_StatusCode(Skarrow_HttpResponse_t* self, const QorvMethod*)
{
    return NullCheck(self)->statusCode;
}

extern "C" QorvString* Skarrow_HttpResponse_get_Reason(Skarrow_HttpResponse_t* self, const QorvMethod*)
{
    return NullCheck(self)->reason;
}

extern "C" QorvArray* Skarrow_HttpResponse_get_Body(Skarrow_HttpResponse_t* self, const QorvMethod*)
{
    return NullCheck(self)->body;
}

extern "C" Skarrow_HttpHeaders_t* Skarrow_HttpResponse_get_Headers(Skarrow_HttpResponse_t* self, const QorvMethod*)
{
    return NullCheck(self)->headers;
}

extern "C" int32_t Skarrow_HttpResponse_ClassOf(int32_t statusCode, const QorvMethod*)
{
    // Shares its helper with get_StatusClass, so a bare code and a response with that code always
    // get the same class.
    return SkarrowHttp::StatusClass(statusCode);
}

extern "C" int32_t Skarrow_HttpResponse_get_StatusClass(Skarrow_HttpResponse_t* self, const QorvMethod*)
{
    return SkarrowHttp::StatusClass(NullCheck(self)->statusCode);
}

extern "C" System_Text_Encoding_t* Skarrow_HttpResponse_BodyEncoding(Skarrow_HttpHeaders_t* headers, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponse_BodyEncoding);
    // Stays null until a charset has been resolved; each way of failing below simply leaves it
    // null for the fallback at the end.
    System_Text_Encoding_t* encoding = nullptr;
    if (headers != nullptr)
    {
        TextMap* parameters = Skarrow_HttpHeaders_ContentTypeParameters(headers, nullptr);
        QorvString* charset = nullptr;
        // A missing, null or empty charset skips the lookup, so the try block is entered only with
        // a real name, such as the one in "text/html; charset=iso-8859-1".
        if (TextMapOps::TryGetValue(parameters, QORV_STRING("charset"), &charset) && charset != nullptr &&
            charset->length > 0)
        {
            // A name the base library does not know raises its argument error: the body reads as UTF-8.
            qorv::codegen::TryCatch(
                QORV_CLASS("System.ArgumentException"),
                [&]
                {
                    encoding = CallMethod<System_Text_Encoding_t*>(
                        QORV_METHOD("System.Text.Encoding::GetEncoding(System.String)"), charset);
                },
                [&](QorvException*) { encoding = nullptr; });
        }
    }
    // The single fallback for absent headers, an absent or empty charset and a name the lookup
    // refused, so callers that decode need no null check of their own.
    if (encoding == nullptr)
        encoding = CallMethod<System_Text_Encoding_t*>(QORV_METHOD("System.Text.Encoding::get_UTF8"));
    return encoding;
}

extern "C" QorvString* Skarrow_HttpResponse_get_Text(Skarrow_HttpResponse_t* self, const QorvMethod*)
{
    // Only a null body takes this shortcut; an empty array still goes through the decoder.
    if (NullCheck(self)->body == nullptr)
        return qorv::vm::String::Empty();
    return SkarrowHttpResponse::Decode(Skarrow_HttpResponse_BodyEncoding(self->headers, nullptr), self->body);
}

// --- HttpStatusText ------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_HttpStatusText_ReasonPhrase(int32_t statusCode, const QorvMethod*)
{
    // The default constructor takes its reason from here too, so a response built without a status
    // carries the same phrase this method gives for 200.
    return NewText(SkarrowHttp::ReasonPhrase(statusCode));
}

// --- HttpBodyText --------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_HttpBodyText_Preview(QorvArray* body, Skarrow_HttpHeaders_t* headers, int32_t maximum,
                                                    int32_t* fullCount, const QorvMethod*)
{
    // The full count is written on both paths, so a caller may read it whatever the body was.
    if (body == nullptr)
    {
        *fullCount = 0;
        return qorv::vm::String::Empty();
    }
    // The whole body is decoded before the cut. That gives the count of the full text and keeps
    // the cut from falling inside a multi-byte sequence, at a cost that grows with the body and
    // not with the maximum.
    QorvString* whole =
        SkarrowHttpResponse::Decode(Skarrow_HttpResponse_BodyEncoding(headers, nullptr), body);
    *fullCount = whole->length;
    // Zero or a negative maximum means no limit. The full count is in UTF-16 units, not bytes: a
    // euro sign sent as three UTF-8 bytes counts as one.
    if (maximum <= 0 || whole->length <= maximum)
        return whole;
    return NewText(View(whole).substr(0, size_t(maximum)));
}

// --- HttpRequestDescriber ------------------------------------------------------------------------

extern "C" QorvString* Skarrow_HttpRequestDescriber_Describe(Skarrow_HttpRequest_t* request, int32_t parts,
                                                             int32_t maximum, const QorvMethod*)
{
    NullCheck(request);
    // The method and URL are always written; everything after them depends on the bits of the
    // parts argument. A value of 5, for example, is 1 + 4 and adds the outcome and the request
    // body.
    std::u16string text(View(request->method_));
    text += u' ';
    // Credentials written into the URL never reach a log.
    text += qorv::utils::StringUtils::Utf8ToUtf16(SkarrowHttp::WithoutCredentials(Utf8(request->uri)));
    if (parts & 1)
    {
        text += u"\nOutcome: ";
        text += View(Skarrow_HttpRequest_Describe(request, nullptr));
    }
    if (parts & 2)
    {
        text += u"\nRequest headers:\n";
        text += View(Skarrow_HttpHeaders_ToString(request->headers, nullptr));
    }
    // The request's own headers choose the encoding here, while the response body further down is
    // decoded by the response's headers; the two may differ.
    if (parts & 4)
        SkarrowHttpResponse::AppendBody(text, u"Request body: ", request->body, request->headers, maximum);
    // Without a response, the last branch writes one "(no response)" line if bit 8 or bit 16 was
    // asked for, not one for each. With parts 3 the missing response is not mentioned at all.
    if (Skarrow_HttpResponse_t* response = request->response)
    {
        if (parts & 8)
        {
            text += u"\nResponse headers:\n";
            text += View(Skarrow_HttpHeaders_ToString(response->headers, nullptr));
        }
        if (parts & 16)
            SkarrowHttpResponse::AppendBody(text, u"Response body: ", response->body, response->headers, maximum);
    }
    else if (parts & (8 | 16))
        text += u"\n(no response)";
    return NewText(text);
}

// --- HttpResponseExtensions ----------------------------------------------------------------------

extern "C" bool Skarrow_HttpResponseExtensions_IsJson(Skarrow_HttpResponse_t* response, const QorvMethod*)
{
    // A search inside the value, because the header may carry parameters: "application/json;
    // charset=utf-8" counts as JSON. A type such as "application/problem+json" contains neither
    // text and does not.
    const std::u16string_view type = View(SkarrowHttpResponse::ContentType(NullCheck(response)->headers));
    return type.find(u"application/json") != std::u16string_view::npos ||
           type.find(u"text/json") != std::u16string_view::npos;
}

extern "C" bool Skarrow_HttpResponseExtensions_HasMediaType(Skarrow_HttpResponse_t* response, const QorvMethod*)
{
    const std::u16string_view type = View(SkarrowHttpResponse::ContentType(NullCheck(response)->headers));
    // Unlike the JSON check, the whole value has to match, so "image/png" passes and "image/png;
    // name=a" does not. Only these two image types are accepted.
    return type == u"image/png" || type == u"image/jpeg";
}

extern "C" VexelEngine_Texture2D_t* Skarrow_HttpResponseExtensions_ToTexture(Skarrow_HttpResponse_t* response,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponseExtensions_ToTexture);
    QorvArray* body = NullCheck(response)->body;
    // Checked before the texture is created, so a response without content costs no engine object.
    if (body == nullptr || qorv::codegen::ArrayLength(body) == 0)
        return nullptr;
    auto* texture = qorv::codegen::New<VexelEngine_Texture2D_t>(QORV_CLASS("VexelEngine.Texture2D"));
    // The texture format passed as the third argument; the two equal numbers before it are the
    // width and height in pixels and have nothing to do with it.
    constexpr int32_t kRGBA32 = 4;
    CallMethod<void>(
        QORV_METHOD("VexelEngine.Texture2D::.ctor(System.Int32,System.Int32,VexelEngine.TextureFormat,System.Boolean)"),
        texture, int32_t(4), int32_t(4), kRGBA32, true);
    // The picture itself comes from the body bytes here. Null therefore means either no body or
    // bytes that could not be loaded, and the caller cannot tell the two apart from the result
    // alone.
    if (!CallMethod<bool>(QORV_METHOD("VexelEngine.Texture2D::LoadImage(System.Byte[],System.Boolean)"), texture,
                          body, false))
        return nullptr;
    return texture;
}
