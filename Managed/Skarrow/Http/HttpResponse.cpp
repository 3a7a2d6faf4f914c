// Skarrow.HttpResponse, HttpStatusText, HttpBodyText, HttpRequestDescriber and
// HttpResponseExtensions (Http.decl).
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Http/HttpText.h"
#include "Managed/Skarrow/Http/HttpWireReader.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Skarrow/HttpBodyText.h"
#include "Skarrow/HttpHeaders.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpRequestDescriber.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/HttpResponseExtensions.h"
#include "Skarrow/HttpStatusText.h"
#include "VexelEngine/Texture2D.h"
#include "mscorlib/Encoding.h"
#include "mscorlib/Exception.h"
#include "mscorlib/Stream.h"
#include "Skarrow/StreamedHttpResponse.h"
#include "Skarrow/HttpResponse.usages.h"
#include "Libraries/libqorv/utils/StringUtils.h"

using qorv::codegen::CallMethod;
using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;
using namespace SkarrowHttpBodies;

namespace SkarrowHttpResponse
{
QorvString* ContentType(Skarrow_HttpHeaders_t* headers)
{
    return Skarrow_HttpHeaders_Get_String(headers, NewText(std::u16string_view(u"Content-Type")), nullptr);
}

// Decoding goes through the encoding's virtual GetString, so the encoding that BodyEncoding picked
// decides how the bytes are read. The Text getter and Preview both come through here and so agree
// on the same body.
QorvString* Decode(System_Text_Encoding_t* encoding, QorvArray* bytes)
{
    return CallVirtual<QorvString*>(encoding, System_Text_Encoding_GetString_ByteArray_Slot, bytes);
}

// At most `maximum` characters of the preview with its full count, or the notes of no body.
void AppendBody(std::u16string& text, const char16_t* label, QorvArray* body, Skarrow_HttpHeaders_t* headers,
                int32_t maximum)
{
    // The line break comes first, so the text built so far must not end with one.
    text += u'\n';
    text += label;
    // A null body and an empty array are reported alike, and nothing is decoded for them.
    if (body == nullptr || qorv::codegen::ArrayLength(body) == 0)
    {
        text += u"(no body)";
        return;
    }
    // Receives the length of the whole decoded text in UTF-16 units, which can differ from the
    // number of bytes in the body.
    int32_t full = 0;
    QorvString* preview = Skarrow_HttpBodyText_Preview(body, headers, maximum, &full, nullptr);
    text += View(preview);
    // With a maximum of 100 and a text of 250 characters the preview holds 100, and the note reads
    // "... (150 more characters)". With a maximum of zero or less Preview returns the whole text,
    // the two lengths are equal and no note is added.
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
    // The null check on this first write covers the writes below it. The pointers are stored as
    // given, so the response shares its headers and body with the caller, and a later change to
    // either shows through both.
    NullCheck(self)->statusCode = statusCode;
    self->reason = reason;
    self->headers = headers;
    self->body = body;
}

// Builds a response that counts as successful: the status is 200, and the reason is looked up from
// the same number so that the two match.
extern "C" void Skarrow_HttpResponse_ctor_Skarrow_HttpHeaders_ByteArray(Skarrow_HttpResponse_t* self,
                                                                        Skarrow_HttpHeaders_t* headers,
                                                                        QorvArray* body, const QorvMethod*)
{
    Skarrow_HttpResponse_ctor_Int32_String_Skarrow_HttpHeaders_ByteArray(
        self, 200, Skarrow_HttpStatusText_ReasonPhrase(200, nullptr), headers, body, nullptr);
}

// Makes an empty 200 response with its own header object and a null body, for which the Text
// getter gives an empty string.
extern "C" void Skarrow_HttpResponse_ctor(Skarrow_HttpResponse_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponse_ctor);
    // New is followed by an explicit constructor call; the header object must be constructed
    // before it is handed on.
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

// Returns the stored array itself, not a copy. It is null for a response built without a body,
// while Parse stores a zero-length array for an empty one, so callers have to expect both.
extern "C" QorvArray* Skarrow_HttpResponse_get_Body(Skarrow_HttpResponse_t* self, const QorvMethod*)
{
    return NullCheck(self)->body;
}

extern "C" Skarrow_HttpHeaders_t* Skarrow_HttpResponse_get_Headers(Skarrow_HttpResponse_t* self, const QorvMethod*)
{
    return NullCheck(self)->headers;
}

// Takes a bare status code, for callers without a response object. The StatusClass getter uses the
// same helper, so both give the same class for the same code.
extern "C" int32_t Skarrow_HttpResponse_ClassOf(int32_t statusCode, const QorvMethod*)
{
    return SkarrowHttp::StatusClass(statusCode);
}

extern "C" int32_t Skarrow_HttpResponse_get_StatusClass(Skarrow_HttpResponse_t* self, const QorvMethod*)
{
    return SkarrowHttp::StatusClass(NullCheck(self)->statusCode);
}

// Picks the encoding from the charset parameter of the Content-Type header and falls back to
// UTF-8. Headers may be null, as they are for a response that was constructed with null headers.
extern "C" System_Text_Encoding_t* Skarrow_HttpResponse_BodyEncoding(Skarrow_HttpHeaders_t* headers, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponse_BodyEncoding);
    System_Text_Encoding_t* encoding = nullptr;
    if (headers != nullptr)
    {
        TextMap* parameters = Skarrow_HttpHeaders_ContentTypeParameters(headers, nullptr);
        QorvString* charset = nullptr;
        // An empty charset value counts as not given, so GetEncoding is not called with an empty
        // name.
        if (TextMapOps::TryGetValue(parameters, QORV_STRING("charset"), &charset) && charset != nullptr &&
            charset->length > 0)
        {
            // A name the base library does not know raises its argument error: the body reads as UTF-8.
            qorv::codegen::TryCatch(
                QORV_CLASS("System.ArgumentException"),
                [&]
                {
                    // Just the argument error is turned into the fallback. The handler sets the
                    // result back to null, so the test after this block also covers an unknown
                    // name.
                    encoding = CallMethod<System_Text_Encoding_t*>(
                        QORV_METHOD("System.Text.Encoding::GetEncoding(System.String)"), charset);
                },
                [&](QorvException*) { encoding = nullptr; });
        }
    }
    // One fallback serves three cases: null headers, no usable charset, and a charset name that
    // GetEncoding rejected.
    if (encoding == nullptr)
        encoding = CallMethod<System_Text_Encoding_t*>(QORV_METHOD("System.Text.Encoding::get_UTF8"));
    return encoding;
}

// The text is decoded again at each call and not kept, so a caller that needs it repeatedly should
// hold on to the result.
extern "C" QorvString* Skarrow_HttpResponse_get_Text(Skarrow_HttpResponse_t* self, const QorvMethod*)
{
    // This covers a null body; a zero-length array goes on to the decoder below.
    if (NullCheck(self)->body == nullptr)
        return qorv::vm::String::Empty();
    return SkarrowHttpResponse::Decode(Skarrow_HttpResponse_BodyEncoding(self->headers, nullptr), self->body);
}

// --- HttpStatusText ------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_HttpStatusText_ReasonPhrase(int32_t statusCode, const QorvMethod*)
{
    return NewText(SkarrowHttp::ReasonPhrase(statusCode));
}

// --- HttpBodyText --------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_HttpBodyText_Preview(QorvArray* body, Skarrow_HttpHeaders_t* headers, int32_t maximum,
                                                    int32_t* fullCount, const QorvMethod*)
{
    // The count is written on both paths without a null test, so the caller must pass a valid
    // pointer even if it has no use for the number.
    if (body == nullptr)
    {
        *fullCount = 0;
        return qorv::vm::String::Empty();
    }
    // The whole body is decoded even for a short preview. The full count is a count of characters,
    // which is known only after decoding, and cutting the bytes first could split a multi-byte
    // character.
    QorvString* whole =
        SkarrowHttpResponse::Decode(Skarrow_HttpResponse_BodyEncoding(headers, nullptr), body);
    *fullCount = whole->length;
    // A maximum of zero or less means no limit. A text exactly as long as the maximum is also
    // returned whole.
    if (maximum <= 0 || whole->length <= maximum)
        return whole;
    // The cut counts UTF-16 units, so a character outside the basic plane counts as two. The test
    // above guarantees a positive maximum, which makes the cast to an unsigned size valid.
    return NewText(View(whole).substr(0, size_t(maximum)));
}

// --- HttpRequestDescriber ------------------------------------------------------------------------

extern "C" QorvString* Skarrow_HttpRequestDescriber_Describe(Skarrow_HttpRequest_t* request, int32_t parts,
                                                             int32_t maximum, const QorvMethod*)
{
    // The method and the URL are written whatever the parts say; the bits of parts add the rest in
    // a fixed order.
    NullCheck(request);
    std::u16string text(View(request->method_));
    text += u' ';
    // Credentials written into the URL never reach a log.
    text += qorv::utils::StringUtils::Utf8ToUtf16(SkarrowHttp::WithoutCredentials(Utf8(request->uri)));
    // The parts are a bit set: 1 for the outcome, 2 and 4 for the request's headers and body, 8
    // and 16 for the response's headers and body. A value of 5 gives the outcome and the request
    // body; 31 gives everything.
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
    // AppendBody writes its own line break, so this label has none, unlike the headings above.
    if (parts & 4)
        SkarrowHttpResponse::AppendBody(text, u"Request body: ", request->body, request->headers, maximum);
    // A request can have no response object. The note for that is written once and only if a
    // response part was asked for: parts of 24 give a single "(no response)", parts of 7 give
    // none.
    if (Skarrow_HttpResponse_t* response = request->response)
    {
        if (parts & 8)
        {
            text += u"\nResponse headers:\n";
            text += View(Skarrow_HttpHeaders_ToString(response->headers, nullptr));
        }
        // The response's own headers go along with its body, because the charset used for the
        // preview is read from them and may differ from the request's.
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
    // Searches within the value, so "application/json; charset=utf-8" matches. The comparison is
    // case-sensitive, and "application/problem+json" does not match.
    const std::u16string_view type = View(SkarrowHttpResponse::ContentType(NullCheck(response)->headers));
    return type.find(u"application/json") != std::u16string_view::npos ||
           type.find(u"text/json") != std::u16string_view::npos;
}

// Answers whether the response is a PNG or a JPEG image, and takes no media type to compare with.
extern "C" bool Skarrow_HttpResponseExtensions_HasMediaType(Skarrow_HttpResponse_t* response, const QorvMethod*)
{
    // The whole header value must be equal, unlike the search in IsJson: "image/png" matches, but
    // the same type followed by a parameter does not.
    const std::u16string_view type = View(SkarrowHttpResponse::ContentType(NullCheck(response)->headers));
    return type == u"image/png" || type == u"image/jpeg";
}

// Returns null both for a missing or empty body and for a body that LoadImage rejects, so callers
// must test the result. The Content-Type header is not consulted; the bytes alone decide.
extern "C" VexelEngine_Texture2D_t* Skarrow_HttpResponseExtensions_ToTexture(Skarrow_HttpResponse_t* response,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponseExtensions_ToTexture);
    QorvArray* body = NullCheck(response)->body;
    if (body == nullptr || qorv::codegen::ArrayLength(body) == 0)
        return nullptr;
    // The constructor wants a size before the image has been read, so the texture starts as 4 by 4
    // pixels. The picture itself comes from LoadImage.
    auto* texture = qorv::codegen::New<VexelEngine_Texture2D_t>(QORV_CLASS("VexelEngine.Texture2D"));
    constexpr int32_t kRGBA32 = 4;
    CallMethod<void>(
        QORV_METHOD("VexelEngine.Texture2D::.ctor(System.Int32,System.Int32,VexelEngine.TextureFormat,System.Boolean)"),
        texture, int32_t(4), int32_t(4), kRGBA32, true);
    // A body that is not a usable image is reported through the return value, so it has to be
    // tested before the texture is handed out.
    if (!CallMethod<bool>(QORV_METHOD("VexelEngine.Texture2D::LoadImage(System.Byte[],System.Boolean)"), texture,
                          body, false))
        return nullptr;
    return texture;
}

// --- Reading a response off the wire ---------------------------------------------------------------

namespace SkarrowHttpResponse
{
using ChunkList = System_Collections_Generic_List_1_ByteArray_t;
using ChunkListOps = qorv::corlib::ListOps<ChunkList, QorvArray*>;

// A managed stream as the wire reader's source.
class ManagedWireSource : public SkarrowHttp::WireSource
{
public:
    // The byte class is passed in because the class and method lookups are made in the functions
    // that open with a method prologue; the helpers here receive the results as arguments.
    ManagedWireSource(QorvObject* stream, QorvClass* byteClass) : m_Stream(NullCheck(stream)), m_ByteClass(byteClass) {}
    // The stream's result is passed on unchanged, including the -1 by which a managed stream
    // reports its end.
    int ReadByte() override { return CallVirtual<int32_t>(m_Stream, System_IO_Stream_ReadByte_Slot); }
    // Keeps reading until count bytes have arrived or the stream ends, so a result smaller than
    // count means that the stream had no more to give.
    size_t Read(uint8_t* into, size_t count) override
    {
        size_t total = 0;
        // A managed stream may return fewer bytes than asked for without being at its end, so one
        // short read must not stop the loop.
        while (total < count)
        {
            // Each read asks for at most 16384 bytes. If the stream fills every read, a count of
            // 40000 is taken as 16384, 16384 and 7232.
            const int32_t step = int32_t(std::min<size_t>(count - total, 16 * 1024));
            // The buffer is allocated at full size on the first read and kept for later ones. A
            // step cannot exceed that size, so it stays large enough.
            if (m_Buffer == nullptr || qorv::codegen::ArrayLength(m_Buffer) < step)
                m_Buffer = qorv::codegen::NewArray(m_ByteClass, 16 * 1024);
            // The stream can fill only a managed array, so the bytes pass through the buffer
            // before they are copied to the reader's native memory.
            const int32_t got = CallVirtual<int32_t>(m_Stream, System_IO_Stream_Read_Slot, m_Buffer, int32_t(0), step);
            if (got <= 0)
                break;
            // Copies what was received, not what was asked for; the rest of the buffer may still
            // hold bytes of an earlier read.
            std::memcpy(into + total, &qorv::codegen::ArrayElement<uint8_t>(m_Buffer, 0), size_t(got));
            total += size_t(got);
        }
        return total;
    }
    // Tells how many bytes are left, or nothing when the stream cannot say. With a length of 1000
    // and a position of 200 the answer is 800.
    std::optional<int64_t> Remaining() const override
    {
        // This must be asked first, since a stream that cannot seek may raise an error for Length
        // and Position.
        if (!CallVirtual<bool>(m_Stream, System_IO_Stream_get_CanSeek_Slot))
            return std::nullopt;
        return CallVirtual<int64_t>(m_Stream, System_IO_Stream_get_Length_Slot) -
               CallVirtual<int64_t>(m_Stream, System_IO_Stream_get_Position_Slot);
    }

private:
    QorvObject* m_Stream;
    QorvClass* m_ByteClass;
    QorvArray* m_Buffer = nullptr;
};

// Lets one reading routine fill both response classes, which have no common layout here. Status,
// reason and body are pointers to the fields because their values are replaced; the headers and
// the chunk list are changed in place and must exist before reading starts.
struct WireTarget
{
    int32_t* status;
    QorvString** reason;
    QorvArray** body;
    Skarrow_HttpHeaders_t* headers;
    ChunkList* chunks;
    // Must be the object that the class's TakeChunk locks, or the two sides would not exclude each
    // other. HttpResponse uses the chunk list itself, StreamedHttpResponse a separate object.
    QorvObject* lock;
};

// Maps each byte to the character with the same number, so byte 0xE9 becomes U+00E9. No byte
// sequence can fail to convert, which suits reason phrases and headers of unknown encoding.
QorvString* Latin1(const std::string& bytes)
{
    std::u16string text(bytes.size(), u'\0');
    // The cast to an unsigned byte has to come first: where char is signed, 0xE9 would otherwise
    // widen to 0xFFE9.
    for (size_t i = 0; i < bytes.size(); ++i)
        text[i] = char16_t(uint8_t(bytes[i]));
    return NewText(text);
}

// Gives a zero-length array for empty input, not null, so a parsed response has a body array even
// when nothing was sent.
QorvArray* ByteArray(QorvClass* byteClass, const std::string& bytes)
{
    QorvArray* array = qorv::codegen::NewArray(byteClass, int32_t(bytes.size()));
    // An empty array has no element 0 whose address could be taken.
    if (!bytes.empty())
        std::memcpy(&qorv::codegen::ArrayElement<uint8_t>(array, 0), bytes.data(), bytes.size());
    return array;
}

// Copies what the reader has into the managed fields (all of it, or what was read before a failure).
void Store(const SkarrowHttp::WireResponse& read, const WireTarget& target, QorvClass* byteClass,
           const QorvMethod* enter, const QorvMethod* exit, size_t& storedChunks)
{
    *target.status = read.status;
    *target.reason = Latin1(read.reason);
    // Clearing first keeps the headers of an earlier Parse on the same response from mixing with
    // the new ones.
    Skarrow_HttpHeaders_Clear(target.headers, nullptr);
    // Headers are added one by one in the order they were read, so a repeated name reaches Add
    // once for each occurrence.
    for (const auto& [name, value] : read.headers)
        Skarrow_HttpHeaders_Add_String_Object(target.headers, Latin1(name), &Latin1(value)->object, nullptr);
    // The lock is held over the whole loop, so a TakeChunk on another thread finds either none or
    // all of the chunks added here.
    CallMethod<void>(enter, target.lock);
    // The counter belongs to the caller and ends at the number of chunks copied, so another call
    // with the same counter would add just the newer ones. The list is not cleared: chunks left
    // from an earlier Parse stay in front.
    for (; storedChunks < read.chunks.size(); ++storedChunks)
        ChunkListOps::Add(target.chunks, ByteArray(byteClass, read.chunks[storedChunks]));
    CallMethod<void>(exit, target.lock);
    *target.body = ByteArray(byteClass, read.body);
}

// Reads the stream into the target; raises the layer's errors for a failure.
bool ReadInto(QorvObject* stream, bool ignoreChecksum, const WireTarget& target, QorvClass* byteClass,
              QorvClass* requestError, QorvClass* endOfStream, const QorvMethod* enter, const QorvMethod* exit)
{
    // Declared outside the try block so that the handler can still store what was read before the
    // failure.
    SkarrowHttp::WireResponse read;
    ManagedWireSource source(stream, byteClass);
    size_t storedChunks = 0;
    try
    {
        // Chunks move to the managed list after this call has returned or failed, so TakeChunk
        // does not see them while the reading is still going on.
        SkarrowHttp::ReadWireResponse(source, SkarrowHttp::WireLimits{}, ignoreChecksum, read);
    }
    catch (const SkarrowHttp::WireFailure& failure)
    {
        // Stored before the error is raised, so a caller that catches it can still look at the
        // status, the headers and the part of the body that arrived.
        Store(read, target, byteClass, enter, exit, storedChunks);
        // An overflow becomes the runtime's overflow error, an early end of the stream becomes
        // EndOfStreamException, and the remaining kinds become HttpRequestException. Raise does
        // not come back, so the code below handles the other two cases.
        if (failure.kind == SkarrowHttp::WireFailureKind::Overflow)
            qorv::vm::Exception::Raise(qorv::vm::Exception::GetOverflowException(failure.what()));
        auto* exception = qorv::codegen::New<System_Exception_t>(
            failure.kind == SkarrowHttp::WireFailureKind::EndOfStream ? endOfStream : requestError);
        System_Exception_ctor_String(exception, NewText(std::string(failure.what())), nullptr);
        qorv::codegen::Throw(exception);
    }
    Store(read, target, byteClass, enter, exit, storedChunks);
    // A mismatch reported through this flag is not raised as an error: the response is already
    // stored, and the caller decides what to do about it.
    return read.checksumMismatch;
}

// Removes and returns the oldest chunk by working on the list's fields directly. Null means that
// nothing is waiting at the moment.
QorvArray* TakeFirst(ChunkList* chunks, QorvObject* lock, const QorvMethod* enter, const QorvMethod* exit)
{
    QorvArray* taken = nullptr;
    NullCheck(chunks);
    // The size is tested inside the lock, so two threads taking at once cannot receive the same
    // chunk.
    CallMethod<void>(enter, lock);
    if (chunks->_size > 0)
    {
        taken = qorv::codegen::ArrayElement<QorvArray*>(chunks->_items, 0);
        // Moves the remaining entries one place forward: A, B, C becomes B, C with a size of 2,
        // and A is returned. The cost grows with the number of waiting chunks.
        for (int32_t i = 1; i < chunks->_size; ++i)
            qorv::codegen::ArrayElement<QorvArray*>(chunks->_items, i - 1) =
                qorv::codegen::ArrayElement<QorvArray*>(chunks->_items, i);
        // The size drops first, so this clears the slot that has just become free; otherwise the
        // list would keep the last array reachable from there.
        qorv::codegen::ArrayElement<QorvArray*>(chunks->_items, --chunks->_size) = nullptr;
        // The list's own changing methods raise the version too, and an enumeration in progress
        // uses it to notice the change.
        ++chunks->_version;
    }
    CallMethod<void>(exit, lock);
    return taken;
}

// Searches within the value, so a list such as "gzip, br" counts as well.
bool IsGzip(Skarrow_HttpHeaders_t* headers)
{
    const std::u16string_view encoding = View(
        Skarrow_HttpHeaders_Get_String(headers, NewText(std::u16string_view(u"Content-Encoding")), nullptr));
    return encoding.find(u"gzip") != std::u16string_view::npos;
}
} // namespace SkarrowHttpResponse

extern "C" void Skarrow_HttpResponse_Parse(Skarrow_HttpResponse_t* self, System_IO_Stream_t* stream, bool ignoreChecksum,
                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponse_Parse);
    NullCheck(self);
    // The constructors store headers as given, possibly null, but the storing step needs an object
    // to clear and fill.
    if (self->headers == nullptr)
    {
        self->headers = qorv::codegen::New<Skarrow_HttpHeaders_t>(QORV_CLASS("Skarrow.HttpHeaders"));
        Skarrow_HttpHeaders_ctor(self->headers, nullptr);
    }
    // The constructors shown above do not create the list, so the first Parse does. Later calls
    // keep it, which matters because the list is also the lock.
    if (self->chunks == nullptr)
        self->chunks = SkarrowHttpResponse::ChunkListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Byte[]>"));
    const SkarrowHttpResponse::WireTarget target{&self->statusCode, &self->reason, &self->body, self->headers,
                                                 self->chunks, &self->chunks->object};
    // The returned mismatch flag is not used here; the streamed class logs a warning for it.
    SkarrowHttpResponse::ReadInto(&NullCheck(stream)->object, ignoreChecksum, target, QORV_CLASS("System.Byte"),
                                  QORV_CLASS("Skarrow.HttpRequestException"),
                                  QORV_CLASS("System.IO.EndOfStreamException"),
                                  QORV_METHOD("System.Threading.Monitor::Enter"),
                                  QORV_METHOD("System.Threading.Monitor::Exit"));
}

extern "C" QorvArray* Skarrow_HttpResponse_TakeChunk(Skarrow_HttpResponse_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HttpResponse_TakeChunk);
    // Without a list no Parse has run yet, and there is no object to lock either.
    if (NullCheck(self)->chunks == nullptr)
        return nullptr;
    return SkarrowHttpResponse::TakeFirst(self->chunks, &self->chunks->object,
                                          QORV_METHOD("System.Threading.Monitor::Enter"),
                                          QORV_METHOD("System.Threading.Monitor::Exit"));
}

// --- StreamedHttpResponse ------------------------------------------------------------------------

extern "C" void Skarrow_StreamedHttpResponse_ctor(Skarrow_StreamedHttpResponse_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StreamedHttpResponse_ctor);
    // Headers, lock and list are all created here, so Parse and TakeChunk can use them without
    // creating them on demand.
    NullCheck(self)->headers = qorv::codegen::New<Skarrow_HttpHeaders_t>(QORV_CLASS("Skarrow.HttpHeaders"));
    Skarrow_HttpHeaders_ctor(self->headers, nullptr);
    // A plain object that serves as the lock for the chunk list; Parse and TakeChunk must both use
    // it.
    self->chunkLock = qorv::codegen::New<QorvObject>(QORV_CLASS("System.Object"));
    self->chunks = SkarrowHttpResponse::ChunkListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Byte[]>"));
    // Until Parse stores something else the response reads as a 200 with the matching reason,
    // while its body is still null.
    self->statusCode = 200;
    self->reason = Skarrow_HttpStatusText_ReasonPhrase(200, nullptr);
}

extern "C" int32_t Skarrow_StreamedHttpResponse_get_StatusCode(Skarrow_StreamedHttpResponse_t* self, const QorvMethod*)
{
    return NullCheck(self)->statusCode;
}

extern "C" QorvString* Skarrow_StreamedHttpResponse_get_Reason(Skarrow_StreamedHttpResponse_t* self, const QorvMethod*)
{
    return NullCheck(self)->reason;
}

extern "C" QorvArray* Skarrow_StreamedHttpResponse_get_Body(Skarrow_StreamedHttpResponse_t* self, const QorvMethod*)
{
    return NullCheck(self)->body;
}

extern "C" Skarrow_HttpHeaders_t* Skarrow_StreamedHttpResponse_get_Headers(Skarrow_StreamedHttpResponse_t* self,
                                                                           const QorvMethod*)
{
    return NullCheck(self)->headers;
}

extern "C" void Skarrow_StreamedHttpResponse_Parse(Skarrow_StreamedHttpResponse_t* self, System_IO_Stream_t* stream,
                                                   bool ignoreChecksum, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StreamedHttpResponse_Parse);
    NullCheck(self);
    // The chunk list is taken under the response's own lock object.
    const SkarrowHttpResponse::WireTarget target{&self->statusCode, &self->reason, &self->body, self->headers,
                                                 self->chunks, self->chunkLock};
    // A mismatch leads to a warning and no more; the response stays stored and usable by the
    // caller.
    if (SkarrowHttpResponse::ReadInto(&NullCheck(stream)->object, ignoreChecksum, target, QORV_CLASS("System.Byte"),
                                      QORV_CLASS("Skarrow.HttpRequestException"),
                                      QORV_CLASS("System.IO.EndOfStreamException"),
                                      QORV_METHOD("System.Threading.Monitor::Enter"),
                                      QORV_METHOD("System.Threading.Monitor::Exit")))
        CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object)"),
                         &QORV_STRING("[Http] The response body does not match its Content-MD5.")->object);
}

extern "C" QorvArray* Skarrow_StreamedHttpResponse_TakeChunk(Skarrow_StreamedHttpResponse_t* self,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StreamedHttpResponse_TakeChunk);
    // A gzip response hands out no chunks even if Parse has stored some, so null does not prove
    // that the list is empty. HttpResponse has no such test.
    if (SkarrowHttpResponse::IsGzip(NullCheck(self)->headers))
        return nullptr;
    return SkarrowHttpResponse::TakeFirst(self->chunks, self->chunkLock,
                                          QORV_METHOD("System.Threading.Monitor::Enter"),
                                          QORV_METHOD("System.Threading.Monitor::Exit"));
}
