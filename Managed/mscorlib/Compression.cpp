// System.IO.Compression.DeflateStream (Compression.decl): raw DEFLATE over zlib (negative window
// bits), level 6 when compressing. The zlib state lives in native memory behind `state`; its
// input or output window is the stream's own `buffer`, which the collector never moves.
#include <zlib.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/mscorlib/Internal/StreamSupport.h"
#include "mscorlib/Compression.usages.h"
#include "mscorlib/DeflateStream.h"
#include "mscorlib/Stream.h"

namespace
{
using Deflate = System_IO_Compression_DeflateStream_t;

// The constructor accepts just these two mode values. From then on the stored mode picks between
// the deflate and inflate halves of zlib, including which End call frees the state.
constexpr int32_t kDecompress = 0, kCompress = 1;
// Pump and Read pass this constant as the size of `buffer` without asking the array, so the
// constructor's allocation must not be smaller.
constexpr int32_t kWindowSize = 8192;
constexpr int kLevel = 6;
// Raw DEFLATE: no zlib header, the largest window.
constexpr int kRawWindowBits = -15;

// Raises when `state` is 0, its value before the constructor finishes and after ReleaseState. A
// returned pointer goes stale if a call on the base stream closes this one, so fetch it again
// after such a call.
z_stream* StateOf(const Deflate* self)
{
    if (self->state == 0)
        qorv::corlib::RaiseObjectDisposed("Cannot access a closed Stream.");
    return reinterpret_cast<z_stream*>(self->state);
}

uint8_t* Window(const Deflate* self)
{
    return static_cast<uint8_t*>(qorv::vm::Array::GetFirstElementAddress(self->buffer));
}

[[noreturn]] void RaiseInvalidData(const char* message)
{
    qorv::corlib::RaiseNamedException("System.IO", "InvalidDataException", message);
}

[[noreturn]] void RaiseNotSupported(const char* message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(message));
}

// Skips empty writes: deflate often keeps small input to itself, and a round then yields no bytes.
void WriteOut(Deflate* self, int32_t count)
{
    if (count > 0)
        qorv::codegen::CallVirtual<void>(self->stream, System_IO_Stream_Write_Slot, self->buffer, 0, count);
}

// Runs deflate with the flush mode until the input is taken (and, for Z_FINISH, the stream ends),
// writing each full window to the base stream.
void Pump(Deflate* self, int flush)
{
    for (;;)
    {
        // Looked up on every round: the base stream's Write may run script code that closes this one.
        z_stream* z = StateOf(self);
        z->next_out = Window(self);
        z->avail_out = kWindowSize;
        // Z_BUF_ERROR passes the check below on purpose. It means no progress was possible, for
        // instance after a Write of zero bytes or when the previous round filled the window
        // exactly.
        const int result = deflate(z, flush);
        if (result == Z_STREAM_ERROR)
            RaiseInvalidData("The DEFLATE state is damaged.");
        // Both values are taken before WriteOut, because the base stream's Write may close this
        // stream and free `z`. Without Z_FINISH, room left in the window shows that deflate has
        // nothing more to give: 20000 bytes of output take rounds of 8192, 8192 and 3616, and the
        // last leaves 4576 free.
        const int32_t produced = kWindowSize - int32_t(z->avail_out);
        const bool done = flush == Z_FINISH ? result == Z_STREAM_END : z->avail_out != 0;
        WriteOut(self, produced);
        if (done)
            return;
    }
}

// Does nothing when `state` is 0, so Dispose followed by Finalize frees the zlib memory once. It
// leaves the base stream alone.
void ReleaseState(Deflate* self)
{
    if (self->state == 0)
        return;
    z_stream* z = reinterpret_cast<z_stream*>(self->state);
    // The End call must match the Init call made in the constructor, and it must come before the
    // delete because it frees what zlib hangs off the struct.
    if (self->mode == kCompress)
        deflateEnd(z);
    else
        inflateEnd(z);
    delete z;
    self->state = 0;
}
} // namespace

extern "C" void
System_IO_Compression_DeflateStream_ctor_System_IO_Stream_System_IO_Compression_CompressionMode(
    Deflate* self, System_IO_Stream_t* stream, int32_t mode, const QorvMethod* method)
{
    System_IO_Compression_DeflateStream_ctor_System_IO_Stream_System_IO_Compression_CompressionMode_Boolean(
        self, stream, mode, false, method);
}

extern "C" void
System_IO_Compression_DeflateStream_ctor_System_IO_Stream_System_IO_Compression_CompressionMode_Boolean(
    Deflate* self, System_IO_Stream_t* stream, int32_t mode, bool leaveOpen, const QorvMethod*)
{
    if (stream == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("stream"));
    if (mode != kDecompress && mode != kCompress)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("mode", "Enum value was out of legal range."));
    // Asked before any field is set, so a refused stream leaves the object with `state` 0 and
    // nothing to release.
    const bool usable = mode == kCompress
                            ? qorv::codegen::CallVirtual<bool>(stream, System_IO_Stream_get_CanWrite_Slot)
                            : qorv::codegen::CallVirtual<bool>(stream, System_IO_Stream_get_CanRead_Slot);
    if (!usable)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
            "stream",
            mode == kCompress ? "Stream does not support writing." : "Stream does not support reading."));
    self->stream = stream;
    self->mode = mode;
    self->leaveOpen = leaveOpen;
    self->buffer = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, kWindowSize);
    // The braces zero the struct. zlib needs that before Init: null allocator fields select its
    // default allocator, and inflate starts with no input.
    auto* z = new (std::nothrow) z_stream{};
    if (z == nullptr)
        qorv::vm::Exception::RaiseOutOfMemoryException();
    const int result = mode == kCompress
                           ? deflateInit2(z, kLevel, Z_DEFLATED, kRawWindowBits, 8, Z_DEFAULT_STRATEGY)
                           : inflateInit2(z, kRawWindowBits);
    // The struct is deleted here because `state` does not hold it yet, so ReleaseState could not
    // find it.
    if (result != Z_OK)
    {
        delete z;
        qorv::vm::Exception::RaiseOutOfMemoryException();
    }
    // Stored last, once zlib is ready: a nonzero `state` is what marks the stream as open.
    self->state = reinterpret_cast<intptr_t>(z);
}

extern "C" void System_IO_Compression_DeflateStream_Finalize(Deflate* self, const QorvMethod*)
{
    ReleaseState(self);
}

extern "C" System_IO_Stream_t* System_IO_Compression_DeflateStream_get_BaseStream(Deflate* self,
                                                                                  const QorvMethod*)
{
    // Works after Dispose too, since closing does not clear the field.
    return self->stream;
}

extern "C" bool System_IO_Compression_DeflateStream_get_CanRead(Deflate* self, const QorvMethod*)
{
    return self->state != 0 && self->mode == kDecompress;
}

extern "C" bool System_IO_Compression_DeflateStream_get_CanSeek(Deflate*, const QorvMethod*)
{
    return false;
}

extern "C" bool System_IO_Compression_DeflateStream_get_CanWrite(Deflate* self, const QorvMethod*)
{
    return self->state != 0 && self->mode == kCompress;
}

extern "C" int64_t System_IO_Compression_DeflateStream_get_Length(Deflate*, const QorvMethod*)
{
    RaiseNotSupported("This operation is not supported.");
}

extern "C" int64_t System_IO_Compression_DeflateStream_get_Position(Deflate*, const QorvMethod*)
{
    RaiseNotSupported("This operation is not supported.");
}

extern "C" void System_IO_Compression_DeflateStream_set_Position(Deflate*, int64_t, const QorvMethod*)
{
    RaiseNotSupported("This operation is not supported.");
}

extern "C" int32_t System_IO_Compression_DeflateStream_Read(Deflate* self, QorvArray* buffer, int32_t offset,
                                                            int32_t count, const QorvMethod*)
{
    uint8_t* target = qorv::corlib::CheckedBufferRange(buffer, offset, count);
    z_stream* z = StateOf(self);
    if (self->mode != kDecompress)
        RaiseNotSupported("Stream does not support reading.");
    // `finished` is kept across calls, so reads past the end of the compressed data return 0
    // without touching the base stream.
    if (count == 0 || self->finished)
        return 0;
    z->next_out = target;
    z->avail_out = uInt(count);
    // Inflate runs before any refill: zlib may still hold output or the end of the stream from
    // input it has already taken, which happens when the last read filled the buffer exactly.
    for (;;)
    {
        const int result = inflate(z, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
        {
            self->finished = true;
            break;
        }
        // Z_BUF_ERROR is expected here: the first Read calls inflate with no input at all, and the
        // refill below then supplies some.
        if (result != Z_OK && result != Z_BUF_ERROR)
            RaiseInvalidData("The DEFLATE stream is corrupt.");
        // Returns as soon as there is some output, even if less than asked. With a count of 100
        // and 60 bytes of room left, the result is 40.
        if (z->avail_out != uInt(count))
            break;
        if (z->avail_in == 0)
        {
            const int32_t read = qorv::codegen::CallVirtual<int32_t>(self->stream, System_IO_Stream_Read_Slot,
                                                                     self->buffer, 0, kWindowSize);
            // The base stream ran out before zlib saw the final block, so this is truncated data
            // and not a normal end.
            if (read <= 0)
                RaiseInvalidData("The DEFLATE stream ends early.");
            // The base stream's Read may have run script code that closed this stream.
            z = StateOf(self);
            // Input that this call leaves unused stays in `buffer`, and the next Read continues
            // from it through zlib's own pointers.
            z->next_in = Window(self);
            z->avail_in = uInt(read);
        }
    }
    return count - int32_t(z->avail_out);
}

extern "C" void System_IO_Compression_DeflateStream_Write(Deflate* self, QorvArray* buffer, int32_t offset,
                                                          int32_t count, const QorvMethod*)
{
    uint8_t* source = qorv::corlib::CheckedBufferRange(buffer, offset, count);
    z_stream* z = StateOf(self);
    if (self->mode != kCompress)
        RaiseNotSupported("Stream does not support writing.");
    // zlib borrows the caller's array for this call. Pump returns once all the input is consumed,
    // so nothing is read from the array afterwards.
    z->next_in = source;
    z->avail_in = uInt(count);
    Pump(self, Z_NO_FLUSH);
}

extern "C" int64_t System_IO_Compression_DeflateStream_Seek(Deflate*, int64_t, int32_t, const QorvMethod*)
{
    RaiseNotSupported("This operation is not supported.");
}

extern "C" void System_IO_Compression_DeflateStream_SetLength(Deflate*, int64_t, const QorvMethod*)
{
    RaiseNotSupported("This operation is not supported.");
}

extern "C" void System_IO_Compression_DeflateStream_Flush(Deflate* self, const QorvMethod*)
{
    // Checks that the stream is open and writes nothing; input held inside zlib comes out with
    // later writes or at Dispose.
    StateOf(self);
}

extern "C" void System_IO_Compression_DeflateStream_Dispose(Deflate* self, bool disposing, const QorvMethod*)
{
    // A second Dispose stops here, so the base stream is not closed twice.
    if (self->state == 0)
        return;
    // Z_FINISH writes the held data and the final block, without which a reader would see a
    // truncated stream. It needs a live base stream, so it is left out when `disposing` is false.
    if (disposing && self->mode == kCompress)
    {
        z_stream* z = StateOf(self);
        z->next_in = nullptr;
        z->avail_in = 0;
        Pump(self, Z_FINISH);
    }
    // Released before the base stream's Close, so a call back into this stream from there finds it
    // closed.
    ReleaseState(self);
    if (disposing && !self->leaveOpen && self->stream != nullptr)
        qorv::codegen::CallVirtual<void>(self->stream, System_IO_Stream_Close_Slot);
}
