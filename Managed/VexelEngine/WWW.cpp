// The managed members of WWW, WWWForm and WWWEncoder (WWW.decl): the download's constructors and
// disposal, its headers and text, URL escaping, form bodies and their headers, and the URL and
// quoted-printable encoders. The internal calls are answered by Runtime/Cil/Bindings/WWWBindings.cpp.
#include <string>
#include <string_view>
#include <sys/random.h>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/mscorlib/TextEncoding.h"
#include "Managed/VexelEngine/ManagedFinalizer.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/VexelException.h"
#include "VexelEngine/WWW.h"
#include "VexelEngine/WWW.usages.h"
#include "VexelEngine/WWWEncoder.h"
#include "VexelEngine/WWWForm.h"
#include "mscorlib/Encoding.h"
#include "mscorlib/Object.h"
#include "mscorlib/StringComparer.h"

using qorv::codegen::CallMethod;
using qorv::codegen::CallVirtual;
using qorv::codegen::New;

namespace
{
using StringMap = System_Collections_Generic_Dictionary_2_String_String_t;
using StringList = System_Collections_Generic_List_1_String_t;
using BytesList = System_Collections_Generic_List_1_ByteArray_t;
using StringMapOps = qorv::corlib::DictionaryOps<StringMap, QorvString*, QorvString*>;
using StringListOps = qorv::corlib::ListOps<StringList, QorvString*>;
using BytesListOps = qorv::corlib::ListOps<BytesList, QorvArray*>;
using Encoding = System_Text_Encoding_t;

// WWWForm's constructor fills this many bytes with BoundaryByte. get_headers and get_data take the
// boundary's size from the array itself, so they follow a change of this number on their own.
constexpr int32_t kBoundaryLength = 40;
// The type get_headers gives a form without files. It has to match the first branch of get_data,
// which writes name=value pairs joined by "&" under the same hasFiles test.
constexpr const char* kUrlEncodedContentType = "application/x-www-form-urlencoded";

// Copies the text byte for byte into a new managed array. The length comes from the view and not
// from a terminating zero, so zero bytes inside a field's value survive, and an empty text gives
// an array of length 0 rather than null.
QorvArray* Bytes(std::string_view text)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        qorv::codegen::ArrayElement<uint8_t>(array, int32_t(i)) = uint8_t(text[i]);
    return array;
}

// Lends the array's bytes without copying them. The view points into the managed array, so it may
// be used only while that array is alive.
std::string_view View(QorvArray* bytes)
{
    const int32_t length = qorv::codegen::ArrayLength(bytes);
    // An empty array has no element 0 whose address could be taken, so length 0 is answered with
    // an empty view, which callers can append or loop over like any other.
    return length == 0 ? std::string_view()
                       : std::string_view(
                             reinterpret_cast<const char*>(&qorv::codegen::ArrayElement<uint8_t>(bytes, 0)),
                             size_t(length));
}

// Needed by the multipart branch of get_data, which collects its part headers as UTF-8 bytes in a
// std::string.
std::string Utf8(QorvString* text)
{
    return qorv::corlib::EncodeUtf8(qorv::codegen::StringView(text));
}

// The call goes through the virtual slot, so the encoding object's own class decides the bytes.
// The same text can therefore give a different number of bytes for each encoding handed to
// AddField or EscapeURL.
QorvArray* GetBytes(Encoding* encoding, QorvString* text)
{
    return CallVirtual<QorvArray*>(encoding, System_Text_Encoding_GetBytes_Slot, text);
}

// The way back from GetBytes, through the same kind of virtual call. get_text uses it with the
// response's charset, the string encoders with DefaultEncoding.
QorvString* GetString(Encoding* encoding, QorvArray* bytes)
{
    return CallVirtual<QorvString*>(encoding, System_Text_Encoding_GetString_ByteArray_Slot, bytes);
}

// The parts may be views into managed strings; they are copied into a native buffer first, and the
// managed string is then made once at its full length. The third part may be left out.
QorvString* Concat(std::u16string_view a, std::u16string_view b, std::u16string_view c = {})
{
    std::u16string joined;
    joined.append(a).append(b).append(c);
    return qorv::vm::String::NewUtf16(joined.data(), int32_t(joined.size()));
}

// A byte of 0-9, A-Z or a-z, each equally likely: r uniform in [48, 110), then past '9' by 7 and
// past 'Z' by 6 more. The bytes come from the system's random source, never from the gameplay
// generator, whose sequence scripts may seed and repeat.
uint8_t BoundaryByte()
{
    // A read that yields no byte and a byte that is out of range are both answered by drawing
    // again, so the function returns only with a usable value. 8 of the 256 byte values are
    // refused, about 3 in 100.
    for (;;)
    {
        uint8_t random = 0;
        if (getrandom(&random, 1, 0) != 1)
            continue;
        // 248 = 4 * 62: the bytes above it would favour the first values.
        if (random >= 248)
            continue;
        // Traced by remainder: 9 gives 57, '9'; 10 gives 58, which moves to 65, 'A'; 35 ends at
        // 90, 'Z'; 36 gives 84, which moves to 91 and then to 97, 'a'; 61 ends at 122, 'z'.
        int r = 48 + random % 62;
        if (r > 57)
            r += 7;
        // This test must come after the first shift, because it looks at the shifted value: 84
        // passes 90 only once the 7 has been added.
        if (r > 90)
            r += 6;
        return uint8_t(r);
    }
}

// Cuts the listed characters off both ends and leaves those in the middle alone. The result is a
// view into the text passed in, not a copy.
std::u16string_view Trim(std::u16string_view text, std::u16string_view characters)
{
    const size_t first = text.find_first_not_of(characters);
    // The text is empty or holds nothing but trimmed characters. Without this return, substr would
    // be given npos as its start and throw.
    if (first == std::u16string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

// Position of `needle` in `text`, ASCII letter case ignored; npos when absent.
size_t FindNoCase(std::u16string_view text, std::u16string_view needle)
{
    // Only the 26 ASCII capitals are folded, so the result does not depend on any culture setting.
    auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; };
    // The bound is written as a sum because text.size() - needle.size() would wrap to a huge
    // unsigned number for a needle longer than the text. As it stands the loop then runs zero
    // times and npos is returned.
    for (size_t i = 0; i + needle.size() <= text.size(); ++i)
    {
        size_t j = 0;
        while (j < needle.size() && fold(text[i + j]) == fold(needle[j]))
            ++j;
        if (j == needle.size())
            return i;
    }
    return std::u16string_view::npos;
}
} // namespace

// ---- WWW ----

extern "C" void VexelEngine_WWW_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWW_cctor);
    auto* statics = static_cast<VexelEngine_WWW_StaticFields*>(method->declaringClass->staticFields);
    // URLEncode for strings and QPEncode read their escaped bytes back into a string through this
    // encoding. By then Encode has left only printable ASCII bytes.
    statics->DefaultEncoding = System_Text_Encoding_GetEncoding_Int32(
        20127, QORV_METHOD("System.Text.Encoding::GetEncoding(System.Int32)"));
}

// A request with neither body nor headers: both are passed as null. The three constructors all end
// in InitWWW and differ only in these two arguments.
extern "C" void VexelEngine_WWW_ctor_String(VexelEngine_WWW_t* self, QorvString* url,
                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWW_ctor_String);
    VexelEngine_WWW_InitWWW_Wrapper(self, url, nullptr, nullptr, QORV_METHOD("VexelEngine.WWW::InitWWW"));
}

// Body and headers are taken from the same form, so for a multipart form the boundary named in
// Content-Type is the one that separates the parts of the body.
extern "C" void VexelEngine_WWW_ctor_String_VexelEngine_WWWForm(VexelEngine_WWW_t* self, QorvString* url,
                                                                VexelEngine_WWWForm_t* form,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWW_ctor_String_VexelEngine_WWWForm);
    qorv::codegen::NullCheck(form);
    QorvArray* body = VexelEngine_WWWForm_get_data(form, QORV_METHOD("VexelEngine.WWWForm::get_data"));
    StringMap* headers =
        VexelEngine_WWWForm_get_headers(form, QORV_METHOD("VexelEngine.WWWForm::get_headers"));
    VexelEngine_WWW_InitWWW_Wrapper(
        self, url, body,
        VexelEngine_WWW_FlattenHeaders(headers, QORV_METHOD("VexelEngine.WWW::FlattenHeaders")),
        QORV_METHOD("VexelEngine.WWW::InitWWW"));
}

// The body is handed on unchanged, and a null header dictionary becomes a null array in
// FlattenHeaders, so neither needs a test here. The caller's dictionary is only read.
extern "C" void VexelEngine_WWW_ctor_String_ByteArray_System_Collections_Generic_Dictionary_2_String_String(
    VexelEngine_WWW_t* self, QorvString* url, QorvArray* postData, StringMap* headers,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_WWW_ctor_String_ByteArray_System_Collections_Generic_Dictionary_2_String_String);
    VexelEngine_WWW_InitWWW_Wrapper(
        self, url, postData,
        VexelEngine_WWW_FlattenHeaders(headers, QORV_METHOD("VexelEngine.WWW::FlattenHeaders")),
        QORV_METHOD("VexelEngine.WWW::InitWWW"));
}

// Shares DestroyWWW with Dispose; the flag tells the two apart, false from the finalizer and true
// from an explicit Dispose.
extern "C" void VexelEngine_WWW_Finalize(VexelEngine_WWW_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWW_Finalize);
    FinalizeAfter(
        &self->object, QORV_METHOD("System.Object::Finalize"),
        [&] { VexelEngine_WWW_DestroyWWW_Wrapper(self, false, QORV_METHOD("VexelEngine.WWW::DestroyWWW")); });
}

extern "C" void VexelEngine_WWW_Dispose(VexelEngine_WWW_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWW_Dispose);
    VexelEngine_WWW_DestroyWWW_Wrapper(self, true, QORV_METHOD("VexelEngine.WWW::DestroyWWW"));
}

// The header text is parsed again on every read, so each call returns a new dictionary, and a
// script's changes to one do not show up in the next.
extern "C" StringMap* VexelEngine_WWW_get_responseHeaders(VexelEngine_WWW_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWW_get_responseHeaders);
    // Tested before the header text is asked for, so that an unfinished download raises an
    // exception instead of giving a partial set of headers.
    if (!VexelEngine_WWW_get_isDone_Wrapper(self, QORV_METHOD("VexelEngine.WWW::get_isDone")))
    {
        auto* exception = New<VexelEngine_VexelException_t>(QORV_CLASS("VexelEngine.VexelException"));
        VexelEngine_VexelException_ctor_String(
            exception, QORV_STRING("WWW is not finished downloading yet"),
            QORV_METHOD("VexelEngine.VexelException::.ctor(System.String)"));
        qorv::codegen::Throw(exception);
    }
    return VexelEngine_WWW_ParseHeaderText(
        VexelEngine_WWW_get_responseHeadersString_Wrapper(
            self, QORV_METHOD("VexelEngine.WWW::get_responseHeadersString")),
        QORV_METHOD("VexelEngine.WWW::ParseHeaderText"));
}

// The headers decide how the bytes are decoded, so the encoding is found first and the bytes are
// fetched after it. Nothing is kept between calls: a script that reads the text often parses and
// decodes it each time.
extern "C" QorvString* VexelEngine_WWW_get_text(VexelEngine_WWW_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWW_get_text);
    // get_responseHeaders would make the same test further down; making it here first gives an
    // early read of the text its own message.
    if (!VexelEngine_WWW_get_isDone_Wrapper(self, QORV_METHOD("VexelEngine.WWW::get_isDone")))
    {
        auto* exception = New<VexelEngine_VexelException_t>(QORV_CLASS("VexelEngine.VexelException"));
        VexelEngine_VexelException_ctor_String(
            exception, QORV_STRING("WWW is not ready downloading yet"),
            QORV_METHOD("VexelEngine.VexelException::.ctor(System.String)"));
        qorv::codegen::Throw(exception);
    }
    Encoding* encoding =
        VexelEngine_WWW_GetTextEncoding(self, QORV_METHOD("VexelEngine.WWW::GetTextEncoding"));
    return GetString(encoding,
                     VexelEngine_WWW_get_bytes_Wrapper(self, QORV_METHOD("VexelEngine.WWW::get_bytes")));
}

extern "C" VexelEngine_Texture2D_t* VexelEngine_WWW_get_texture(VexelEngine_WWW_t* self,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWW_get_texture);
    return VexelEngine_WWW_GetTexture_Wrapper(self, false, QORV_METHOD("VexelEngine.WWW::GetTexture"));
}

// With UTF-8 a character outside ASCII becomes one escape for each of its bytes: U+00E9 is C3 A9
// in UTF-8 and comes out as "%c3%a9".
extern "C" QorvString* VexelEngine_WWW_EscapeURL_String(QorvString* s, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWW_EscapeURL_String);
    return VexelEngine_WWW_EscapeURL_String_System_Text_Encoding(
        s, System_Text_Encoding_get_UTF8(QORV_METHOD("System.Text.Encoding::get_UTF8")),
        QORV_METHOD("VexelEngine.WWW::EscapeURL(System.String,System.Text.Encoding)"));
}

extern "C" QorvString* VexelEngine_WWW_EscapeURL_String_System_Text_Encoding(QorvString* s, Encoding* e,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWW_EscapeURL_String_System_Text_Encoding);
    // The order of the three tests decides the result: null text gives null, empty text gives an
    // empty string even when the encoding is null, and only non-empty text without an encoding
    // gives null again.
    if (s == nullptr)
        return nullptr;
    if (s->length == 0)
        return QORV_STRING("");
    if (e == nullptr)
        return nullptr;
    return VexelEngine_WWWEncoder_URLEncode_String_System_Text_Encoding(
        s, e, QORV_METHOD("VexelEngine.WWWEncoder::URLEncode(System.String,System.Text.Encoding)"));
}

// Null stays null, which lets the constructors pass on missing headers without a test. An empty
// dictionary gives an array of length 0 instead.
extern "C" QorvArray* VexelEngine_WWW_FlattenHeaders(StringMap* headers, const QorvMethod*)
{
    if (headers == nullptr)
        return nullptr;
    QorvArray* flat = qorv::codegen::NewArray(qorv_defaults.stringClass, StringMapOps::Count(headers) * 2);
    int32_t index = 0;
    StringMapOps::ForEach(headers,
                          [&](QorvString* key, QorvString* value)
                          {
                              // Each key is followed directly by its value: the entries A=1 and
                              // B=2 become "A", "1", "B", "2", with keys at the even positions.
                              // The two writes must stay in this order.
                              qorv::codegen::ArrayElement<QorvString*>(flat, index++) = key;
                              qorv::codegen::ArrayElement<QorvString*>(flat, index++) = value;
                          });
    return flat;
}

// Works line by line. A status line followed by "Set-Cookie: a" and "set-cookie: b" gives two
// entries: STATUS with the whole status line, and SET-COOKIE with "a, b".
extern "C" StringMap* VexelEngine_WWW_ParseHeaderText(QorvString* input, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWW_ParseHeaderText);
    if (input == nullptr)
        qorv::codegen::Throw(
            qorv::vm::Exception::GetArgumentException("input", "input was null to parse headers"));
    // The comparer ignores letter case, so scripts can ask for "Content-Type" in any spelling
    // although the keys are stored in upper case.
    StringMap* headers =
        StringMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0,
                          reinterpret_cast<QorvObject*>(System_StringComparer_get_OrdinalIgnoreCase(
                              QORV_METHOD("System.StringComparer::get_OrdinalIgnoreCase"))));
    const std::u16string_view text = qorv::codegen::StringView(input);
    bool first = true;
    for (size_t start = 0; start < text.size();)
    {
        // Lines end at a line feed. The last one may lack it: its end is then the text's size, and
        // start moves one past that, which ends the loop.
        size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        std::u16string_view line = text.substr(start, end - start);
        // Takes off the carriage return of a CRLF line end, which would otherwise become the last
        // character of the value.
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        start = end + 1;
        // Only the very first line can be the status line, and it is stored whole. Any other first
        // line, even an empty one, uses up that chance, and a later line starting with "HTTP/" is
        // treated like an ordinary header line.
        if (first && line.substr(0, 5) == u"HTTP/")
        {
            StringMapOps::Set(headers, QORV_STRING("STATUS"),
                              qorv::vm::String::NewUtf16(line.data(), int32_t(line.size())));
            first = false;
            continue;
        }
        first = false;
        // The first colon followed by a space splits the line, so the value may contain that pair
        // again. A line without it, such as the blank line that ends the headers, adds nothing.
        const size_t separator = line.find(u": ");
        if (separator == std::u16string_view::npos)
            continue;
        QorvString* key =
            CallMethod<QorvString*>(QORV_METHOD("System.String::ToUpper"),
                                    qorv::vm::String::NewUtf16(line.data(), int32_t(separator)));
        const std::u16string_view value = line.substr(separator + 2);
        QorvString* old = nullptr;
        // A repeated name is joined to the earlier value instead of replacing it. This also
        // applies to a header that is itself named Status, since it shares its key with the status
        // line.
        if (StringMapOps::TryGetValue(headers, key, &old))
            StringMapOps::Set(headers, key, Concat(qorv::codegen::StringView(old), u", ", value));
        else
            StringMapOps::Set(headers, key, qorv::vm::String::NewUtf16(value.data(), int32_t(value.size())));
    }
    return headers;
}

// The charset is what follows "charset" and "=" in the Content-Type, cut at a ";" before spaces and
// quotes are trimmed, so that both a quoted name and one followed by parameters are found.
extern "C" Encoding* VexelEngine_WWW_GetTextEncoding(VexelEngine_WWW_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWW_GetTextEncoding);
    StringMap* headers =
        VexelEngine_WWW_get_responseHeaders(self, QORV_METHOD("VexelEngine.WWW::get_responseHeaders"));
    QorvString* contentType = nullptr;
    if (StringMapOps::TryGetValue(headers, QORV_STRING("CONTENT-TYPE"), &contentType))
    {
        const std::u16string_view value = qorv::codegen::StringView(contentType);
        // Traced for text/html; Charset="latin1"; x=1: the keyword is found despite its capital,
        // the text after its "=" is cut at the ";", and trimming the quotes leaves latin1.
        const size_t keyword = FindNoCase(value, u"charset");
        // The search for "=" starts at the keyword, so the "=" of an earlier parameter is not
        // taken. A missing keyword passes its npos on, and the one test below covers both cases.
        const size_t equals = keyword == std::u16string_view::npos ? keyword : value.find(u'=', keyword);
        if (equals != std::u16string_view::npos)
        {
            std::u16string_view name = value.substr(equals + 1);
            // Without a ";" find returns npos, and substr then keeps the whole rest.
            name = name.substr(0, name.find(u';'));
            constexpr std::u16string_view kSpaces = u" \t\r\n";
            // The innermost trim removes spaces outside the quotes, the next one the quotes, the
            // last one spaces that stood inside them. In any other order an outer space would
            // shield the quotes.
            name = Trim(Trim(Trim(name, kSpaces), u"'\""), kSpaces);
            QorvString* charset = qorv::vm::String::NewUtf16(name.data(), int32_t(name.size()));
            Encoding* found = nullptr;
            // A charset name the runtime does not know must not make get_text fail. The
            // ArgumentException is caught and logged, found stays null, and control reaches the
            // UTF-8 return at the end.
            qorv::codegen::TryCatch(
                QORV_CLASS("System.ArgumentException"),
                [&]
                {
                    found = System_Text_Encoding_GetEncoding_String(
                        charset, QORV_METHOD("System.Text.Encoding::GetEncoding(System.String)"));
                },
                [&](QorvException*)
                {
                    CallMethod<void>(
                        QORV_METHOD("VexelEngine.Debug::Log(System.Object)"),
                        reinterpret_cast<QorvObject*>(Concat(u"Unsupported encoding: '", name, u"'")));
                });
            if (found != nullptr)
                return found;
        }
    }
    // Shared by a missing Content-Type, one without a charset, and one whose charset is
    // unsupported.
    return System_Text_Encoding_get_UTF8(QORV_METHOD("System.Text.Encoding::get_UTF8"));
}

// ---- WWWForm ----

extern "C" void VexelEngine_WWWForm_ctor(VexelEngine_WWWForm_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWWForm_ctor);
    // The four lists are parallel: index i in each of them belongs to the same field, and get_data
    // reads them that way.
    self->fieldData = BytesListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Byte[]>"));
    QorvClass* strings = QORV_CLASS("System.Collections.Generic.List<System.String>");
    self->fieldNames = StringListOps::New(strings);
    self->fileNames = StringListOps::New(strings);
    self->contentTypes = StringListOps::New(strings);
    // The boundary is drawn once per form and then kept, so get_headers and get_data agree on it
    // however often and in whatever order they are called.
    self->boundary = qorv::codegen::NewArray(qorv_defaults.byteClass, kBoundaryLength);
    for (int32_t i = 0; i < kBoundaryLength; ++i)
        qorv::codegen::ArrayElement<uint8_t>(self->boundary, i) = BoundaryByte();
    self->hasFiles = false;
}

extern "C" void VexelEngine_WWWForm_AddField_String_String(VexelEngine_WWWForm_t* self, QorvString* fieldName,
                                                           QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWWForm_AddField_String_String);
    VexelEngine_WWWForm_AddField_String_String_System_Text_Encoding(
        self, fieldName, value, System_Text_Encoding_get_UTF8(QORV_METHOD("System.Text.Encoding::get_UTF8")),
        QORV_METHOD("VexelEngine.WWWForm::AddField(System.String,System.String,System.Text.Encoding)"));
}

// The value is turned into bytes here, with the encoding given, and those bytes are what get_data
// later writes. The content type records the encoding's name, which shows up only in a multipart
// body.
extern "C" void VexelEngine_WWWForm_AddField_String_String_System_Text_Encoding(
    VexelEngine_WWWForm_t* self, QorvString* fieldName, QorvString* value, Encoding* e, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    StringListOps::Add(self->fieldNames, fieldName);
    // A null file name marks a plain field: get_data then leaves out the filename parameter. The
    // entry is still needed to keep the lists in step.
    StringListOps::Add(self->fileNames, nullptr);
    BytesListOps::Add(self->fieldData, GetBytes(qorv::codegen::NullCheck(e), value));
    QorvString* charset = CallVirtual<QorvString*>(e, System_Text_Encoding_get_WebName_Slot);
    StringListOps::Add(self->contentTypes,
                       Concat(u"text/plain; charset=\"", qorv::codegen::StringView(charset), u"\""));
}

// Builds a new dictionary with a single entry on each call. The type follows hasFiles just as the
// body does in get_data, so both should be read in the same state of the form.
extern "C" StringMap* VexelEngine_WWWForm_get_headers(VexelEngine_WWWForm_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWWForm_get_headers);
    qorv::codegen::NullCheck(self);
    StringMap* headers = StringMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0, nullptr);
    QorvString* type = nullptr;
    if (self->hasFiles)
    {
        // The boundary holds only ASCII letters and digits, so decoding gives one character per
        // byte.
        const std::u16string boundary = qorv::corlib::DecodeUtf8(
            reinterpret_cast<const uint8_t*>(View(self->boundary).data()), View(self->boundary).size());
        type = Concat(u"multipart/form-data; boundary=\"", boundary, u"\"");
    }
    else
        type = qorv::codegen::NewString(kUrlEncodedContentType);
    StringMapOps::Set(headers, QORV_STRING("Content-Type"), type);
    return headers;
}

namespace
{
QorvArray* UrlEncodeBytes(QorvArray* bytes, const QorvMethod* urlEncode)
{
    return CallMethod<QorvArray*>(urlEncode, bytes);
}

// The name as it stands in a Content-Disposition: itself when seven-bit clean without "=?", else an
// RFC 2047 encoded word of its UTF-8 bytes.
std::string DispositionName(QorvString* name, const QorvMethod* qpEncode, Encoding* utf8)
{
    const std::string text = Utf8(name);
    // A plain name containing "=?" could be mistaken for the start of an encoded word, so it is
    // encoded even when all its characters are ASCII.
    bool clean = text.find("=?") == std::string::npos;
    // Every byte of a non-ASCII character in UTF-8 is 128 or more, so one such character is enough
    // to fail the test. An empty name passes.
    for (unsigned char c : text)
        clean = clean && c >= 32 && c <= 126;
    if (clean)
        return text;
    // For the name U+00E9 the encoder returns "=C3=A9", and the result is "=?utf-8?Q?=C3=A9?=".
    QorvString* encoded = CallMethod<QorvString*>(qpEncode, name, utf8);
    return "=?utf-8?Q?" + Utf8(encoded) + "?=";
}
} // namespace

// Rebuilds the whole body on each call, in the order the fields were added. A form without fields
// or files gives an empty array, which VexelWebRequest's Post treats as no payload.
extern "C" QorvArray* VexelEngine_WWWForm_get_data(VexelEngine_WWWForm_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWWForm_get_data);
    qorv::codegen::NullCheck(self);
    const int32_t count = StringListOps::Count(self->fieldNames);
    Encoding* utf8 = System_Text_Encoding_get_UTF8(QORV_METHOD("System.Text.Encoding::get_UTF8"));
    const QorvMethod* urlEncode = QORV_METHOD("VexelEngine.WWWEncoder::URLEncode(System.Byte[])");
    std::string body;
    body.reserve(1024);
    if (!self->hasFiles)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                body += '&';
            QorvString* name = StringListOps::Get(self->fieldNames, i);
            // Names are always taken as UTF-8, values in the bytes AddField stored. Both are
            // escaped, so a "&" or "=" inside them cannot be taken for a separator: a with "1 2"
            // and b with "x&y" give "a=1+2&b=x%26y".
            body.append(View(UrlEncodeBytes(GetBytes(utf8, name), urlEncode)));
            body += '=';
            body.append(View(UrlEncodeBytes(BytesListOps::Get(self->fieldData, i), urlEncode)));
        }
        return Bytes(body);
    }
    const std::string_view boundary = View(self->boundary);
    const QorvMethod* qpEncode = QORV_METHOD("VexelEngine.WWWEncoder::QPEncode");
    for (int32_t i = 0; i < count; ++i)
    {
        // The line break before the hyphens belongs to the delimiter, not to the part before it,
        // so a value's bytes end exactly where the field's data ended.
        body.append("\r\n--").append(boundary).append("\r\n");
        body.append("Content-Type: ").append(Utf8(StringListOps::Get(self->contentTypes, i))).append("\r\n");
        body.append("Content-disposition: form-data; name=\"")
            .append(DispositionName(StringListOps::Get(self->fieldNames, i), qpEncode, utf8))
            .append("\"");
        if (QorvString* file = StringListOps::Get(self->fileNames, i))
            body.append("; filename=\"").append(DispositionName(file, qpEncode, utf8)).append("\"");
        body.append("\r\n\r\n");
        // Multipart data is written raw, without escaping, because the boundary and not a reserved
        // character marks its end.
        body.append(View(BytesListOps::Get(self->fieldData, i)));
    }
    // The two hyphens after the boundary mark the end of the last part.
    body.append("\r\n--").append(boundary).append("--\r\n");
    return Bytes(body);
}

// ---- WWWEncoder ----

extern "C" void VexelEngine_WWWEncoder_cctor(const QorvMethod* method)
{
    auto* statics = static_cast<VexelEngine_WWWEncoder_StaticFields*>(method->declaringClass->staticFields);
    statics->upperDigits = Bytes("0123456789ABCDEF");
    statics->lowerDigits = Bytes("0123456789abcdef");
    // The escape byte and the byte standing for a space must both be in the escaped set below, or
    // a literal "%" or "+" could not be told from an encoded one. The same holds for "=" and "_"
    // in the second group.
    statics->urlEscapeByte = '%';
    statics->urlSpaceByte = '+';
    // Form-URL encoding keeps letters, digits and "-_.*"; everything else is escaped.
    statics->urlEscapedSet = Bytes("!\"#$%&'()+,/:;<=>?@[\\]^`{|}~");
    statics->qpEscapeByte = '=';
    statics->qpSpaceByte = '_';
    // An RFC 2047 Q-encoded word in a phrase keeps letters, digits and "!*+-/".
    statics->qpEscapedSet = Bytes("\"#$%&'(),.:;<=>?@[\\]^_`{|}~");
}

// The text takes three steps: to bytes in the caller's encoding, through Encode, and back to a
// string with DefaultEncoding. The caller's encoding thus affects which escapes appear, not how
// the result is read.
extern "C" QorvString* VexelEngine_WWWEncoder_URLEncode_String_System_Text_Encoding(QorvString* toEncode,
                                                                                    Encoding* e,
                                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWWEncoder_URLEncode_String_System_Text_Encoding);
    auto* statics = VexelEngine_WWWEncoder_Statics(QORV_CLASS("VexelEngine.WWWEncoder"));
    QorvArray* encoded = VexelEngine_WWWEncoder_Encode(
        GetBytes(qorv::codegen::NullCheck(e), toEncode), statics->urlEscapeByte, statics->urlSpaceByte,
        statics->urlEscapedSet, false, QORV_METHOD("VexelEngine.WWWEncoder::Encode"));
    auto* www = VexelEngine_WWW_Statics(QORV_CLASS("VexelEngine.WWW"));
    return GetString(www->DefaultEncoding, encoded);
}

extern "C" QorvArray* VexelEngine_WWWEncoder_URLEncode_ByteArray(QorvArray* toEncode,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWWEncoder_URLEncode_ByteArray);
    auto* statics = VexelEngine_WWWEncoder_Statics(QORV_CLASS("VexelEngine.WWWEncoder"));
    return VexelEngine_WWWEncoder_Encode(toEncode, statics->urlEscapeByte, statics->urlSpaceByte,
                                         statics->urlEscapedSet, false,
                                         QORV_METHOD("VexelEngine.WWWEncoder::Encode"));
}

// Differs from URL encoding in its escape byte, its space byte, its set and its upper-case digits.
// It returns only the inner text; DispositionName adds the wrapper around it.
extern "C" QorvString* VexelEngine_WWWEncoder_QPEncode(QorvString* toEncode, Encoding* e,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWWEncoder_QPEncode);
    auto* statics = VexelEngine_WWWEncoder_Statics(QORV_CLASS("VexelEngine.WWWEncoder"));
    QorvArray* encoded = VexelEngine_WWWEncoder_Encode(
        GetBytes(qorv::codegen::NullCheck(e), toEncode), statics->qpEscapeByte, statics->qpSpaceByte,
        statics->qpEscapedSet, true, QORV_METHOD("VexelEngine.WWWEncoder::Encode"));
    auto* www = VexelEngine_WWW_Statics(QORV_CLASS("VexelEngine.WWW"));
    return GetString(www->DefaultEncoding, encoded);
}

// The one loop behind both encodings. Each input byte becomes either one byte or three, so the
// output is at most three times as long as the input; the reserve of twice the size is only a
// starting guess.
extern "C" QorvArray* VexelEngine_WWWEncoder_Encode(QorvArray* input, uint8_t escapeByte, uint8_t space,
                                                    QorvArray* forbidden, bool uppercase,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWWEncoder_Encode);
    auto* statics = VexelEngine_WWWEncoder_Statics(QORV_CLASS("VexelEngine.WWWEncoder"));
    QorvArray* digits = uppercase ? statics->upperDigits : statics->lowerDigits;
    const std::string_view bytes = View(input);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes)
    {
        // The space is handled before the other tests because it has a one-byte form of its own
        // and would otherwise be copied unchanged, being in neither set.
        if (b == 32)
            out += char(space);
        else if (b < 32 || b > 126 ||
                 VexelEngine_WWWEncoder_ArrayContains(forbidden, b,
                                                      QORV_METHOD("VexelEngine.WWWEncoder::ArrayContains")))
        {
            out += char(escapeByte);
            out.append(View(VexelEngine_WWWEncoder_ByteToHex(
                b, digits, QORV_METHOD("VexelEngine.WWWEncoder::ByteToHex"))));
        }
        else
            out += char(b);
    }
    return Bytes(out);
}

// The table holds the 16 digits in order, so each half of the byte is an index into it: 233 is 14
// * 16 + 9 and gives "E9" with the upper-case table.
extern "C" QorvArray* VexelEngine_WWWEncoder_ByteToHex(uint8_t b, QorvArray* table, const QorvMethod*)
{
    const char pair[2] = {char(qorv::codegen::ArrayElement<uint8_t>(table, b / 16)),
                          char(qorv::codegen::ArrayElement<uint8_t>(table, b % 16))};
    return Bytes(std::string_view(pair, 2));
}

extern "C" bool VexelEngine_WWWEncoder_ArrayContains(QorvArray* array, uint8_t b, const QorvMethod*)
{
    return View(array).find(char(b)) != std::string_view::npos;
}

extern "C" bool VexelEngine_WWWEncoder_IsSevenBitClean_String_System_Text_Encoding(QorvString* text,
                                                                                   Encoding* e,
                                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WWWEncoder_IsSevenBitClean_String_System_Text_Encoding);
    return VexelEngine_WWWEncoder_IsSevenBitClean_ByteArray(
        GetBytes(qorv::codegen::NullCheck(e), text),
        QORV_METHOD("VexelEngine.WWWEncoder::IsSevenBitClean(System.Byte[])"));
}

// Clean means printable ASCII, 32 to 126; tabs and line breaks fail as well. Empty input is clean.
extern "C" bool VexelEngine_WWWEncoder_IsSevenBitClean_ByteArray(QorvArray* input, const QorvMethod*)
{
    for (unsigned char b : View(input))
        if (b < 32 || b > 126)
            return false;
    return true;
}
