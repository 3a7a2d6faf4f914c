// System.IO.Stream, MemoryStream and FileStream (Streams.decl).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/os/File.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Managed/mscorlib/Internal/StreamSupport.h"
#include "mscorlib/FileStream.h"
#include "mscorlib/MemoryStream.h"
#include "mscorlib/Stream.h"
#include "mscorlib/Streams.usages.h"

namespace qorv::corlib
{
// Raises an exception of the core library that is looked up by namespace and name. The strings
// passed in must match an existing class. Since this never returns, callers need no return or
// break after it.
[[noreturn]] void RaiseNamedException(const char* space, const char* name, const std::string& message)
{
    vm::Exception::Raise(
        vm::Exception::FromNameAndMessage(qorv_defaults.corlib, space, name, message.c_str()));
}

[[noreturn]] void RaiseObjectDisposed(const char* message)
{
    RaiseNamedException("System", "ObjectDisposedException", message);
}

// Validates a caller's buffer, offset and count and returns the address of the first byte in the
// range. Read and Write of both stream classes call it before anything else, so bad arguments are
// reported even on a closed stream.
uint8_t* CheckedBufferRange(QorvArray* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        vm::Exception::Raise(vm::Exception::GetArgumentNullException("buffer"));
    if (offset < 0)
        RaiseArgumentOutOfRange("offset", "Non-negative number required.");
    if (count < 0)
        RaiseArgumentOutOfRange("count", "Non-negative number required.");
    // Subtracting in 64 bits avoids the overflow that offset + count could have in 32 bits. With a
    // length of 10 and an offset of 8, a count of 2 passes and 3 raises. An offset equal to the
    // length is fine as long as count is 0.
    if (int64_t(vm::Array::GetLength(buffer)) - offset < count)
        vm::Exception::Raise(vm::Exception::GetArgumentException(
            nullptr, "Offset and length were out of bounds for the array or count is greater than the number "
                     "of elements from index to the end of the source collection."));
    // The pointer leads straight into the managed array, so it is meant for use within the call
    // that asked for it.
    return static_cast<uint8_t*>(vm::Array::GetFirstElementAddress(buffer)) + offset;
}
} // namespace qorv::corlib

namespace
{
using qorv::corlib::CheckedBufferRange;
using qorv::corlib::RaiseArgumentOutOfRange;
using qorv::corlib::RaiseNamedException;
using qorv::corlib::RaiseObjectDisposed;
using Memory = System_IO_MemoryStream_t;
using File = System_IO_FileStream_t;

// Smallest size an expandable memory stream takes when it first has to grow. An initial capacity
// chosen by the caller may be smaller.
constexpr int32_t kFirstCapacity = 256;
const char kClosedStream[] = "Cannot access a closed Stream.";

uint8_t* BytesOf(QorvArray* array)
{
    return static_cast<uint8_t*>(qorv::vm::Array::GetFirstElementAddress(array));
}

[[noreturn]] void RaiseNotSupported(const char* message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(message));
}

// --- MemoryStream --------------------------------------------------------------------------------

void CheckOpen(const Memory* self)
{
    if (self->closed)
        RaiseObjectDisposed(kClosedStream);
}

void CheckWritable(const Memory* self)
{
    // The closed test comes first, so a stream that is both closed and read-only reports that it
    // is closed.
    CheckOpen(self);
    if (!self->writable)
        RaiseNotSupported("Stream does not support writing.");
}

// Room for `needed` bytes from the origin: an expandable stream grows to at least 256 bytes, then
// doubles (or to exactly what is needed when that is more).
void EnsureCapacity(Memory* self, int32_t needed)
{
    // Compared with the capacity, not the length, so a stream over a caller's array can still be
    // written up to the end of its window.
    if (needed <= self->capacity)
        return;
    // A stream over a caller's array must stay on that array, so it raises where another would
    // grow.
    if (!self->expandable)
        RaiseNotSupported("Memory stream is not expandable.");
    // Calculated in 64 bits because twice the capacity can exceed INT32_MAX. From capacity 0,
    // needing 10 gives 256; from 256, needing 257 gives 512 and needing 1000 gives 1000.
    int64_t grown = std::max<int64_t>(kFirstCapacity, int64_t(self->capacity) * 2);
    grown = std::min<int64_t>(std::max<int64_t>(grown, needed), INT32_MAX);
    QorvArray* bytes = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, int32_t(grown));
    // Copies from the start of the array without adding origin. That holds because expandable
    // streams are created by the capacity constructor, which leaves origin at 0. Bytes beyond
    // length are not carried over.
    if (self->length > 0)
        std::memcpy(BytesOf(bytes), BytesOf(self->buffer), size_t(self->length));
    self->buffer = bytes;
    self->capacity = int32_t(grown);
}

// Zeros [from, to) of the stream: bytes of an earlier, longer content may still lie there.
void ClearRange(Memory* self, int32_t from, int32_t to)
{
    // An empty or reversed range does nothing, so callers can pass length and position without
    // comparing them first.
    if (to > from)
        std::memset(BytesOf(self->buffer) + self->origin + from, 0, size_t(to - from));
}

// Puts the stream on part of a caller's array without copying: writes go to that array and are
// visible to its owner. The whole window counts as content at once, so length equals capacity.
// With index 4 and count 10, stream position 0 is byte 4 of the array. The caller must have
// checked the range.
void InitOver(Memory* self, QorvArray* buffer, int32_t index, int32_t count, bool writable)
{
    self->buffer = buffer;
    self->origin = index;
    self->capacity = count;
    self->length = count;
    self->writable = writable;
    self->expandable = false;
}

// --- FileStream ----------------------------------------------------------------------------------

qorv::os::QorvFileHandle* HandleOf(const File* self)
{
    if (self->closed)
        RaiseObjectDisposed(kClosedStream);
    return reinterpret_cast<qorv::os::QorvFileHandle*>(self->handle);
}

// Translates a system error code into the managed exception that callers expect, with the path in
// the message. The cases need no break, since each of them ends in a function that does not
// return.
[[noreturn]] void RaiseFileError(int32_t error, const std::string& path)
{
    switch (error)
    {
    case qorv::os::ERROR_FILE_NOT_FOUND:
        RaiseNamedException("System.IO", "FileNotFoundException", "Could not find file '" + path + "'.");
    case qorv::os::ERROR_PATH_NOT_FOUND:
        RaiseNamedException("System.IO", "DirectoryNotFoundException",
                            "Could not find a part of the path '" + path + "'.");
    case qorv::os::ERROR_ACCESS_DENIED:
        RaiseNamedException("System", "UnauthorizedAccessException",
                            "Access to the path '" + path + "' is denied.");
    default:
        RaiseNamedException("System.IO", "IOException",
                            "The file '" + path + "' failed with error " + std::to_string(error) + ".");
    }
}

std::string PathOf(const File* self)
{
    // The name is still null when a constructor failed early, and the path is then given as an
    // empty string.
    return self->name == nullptr
               ? std::string()
               : qorv::utils::StringUtils::Utf16ToUtf8(self->name->chars, self->name->length);
}

// Moves the file position and returns the new one, raising if the system reports an error. The
// position getter, the setter, Seek and the append mode all go through here.
int64_t SeekFile(File* self, int64_t offset, int32_t origin)
{
    int32_t error = 0;
    const int64_t position = qorv::os::File::Seek(HandleOf(self), offset, origin, &error);
    // The error code decides, not the returned position.
    if (error != 0)
        RaiseFileError(error, PathOf(self));
    return position;
}

void CloseFile(File* self)
{
    // Makes closing repeatable. Dispose followed by the finalizer closes the handle once, and a
    // stream whose constructor failed has nothing to close.
    if (self->closed)
        return;
    int32_t error = 0;
    qorv::os::File::Close(reinterpret_cast<qorv::os::QorvFileHandle*>(self->handle), &error);
    // Handle and flag change together, so the old handle value cannot be used or closed again.
    self->handle = 0;
    self->closed = true;
}
} // namespace

// --- Stream --------------------------------------------------------------------------------------

extern "C" void System_IO_Stream_ctor(System_IO_Stream_t*, const QorvMethod*) {}

// Fallback for streams that have no ReadByte of their own: reads one byte through the virtual
// Read, at the price of a new array for each call.
extern "C" int32_t System_IO_Stream_ReadByte(System_IO_Stream_t* self, const QorvMethod*)
{
    QorvArray* one = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, 1);
    const int32_t read = qorv::codegen::CallVirtual<int32_t>(self, System_IO_Stream_Read_Slot, one, 0, 1);
    // -1 marks the end of the stream. It cannot be mistaken for data, as a byte gives 0 to 255.
    return read == 0 ? -1 : BytesOf(one)[0];
}

extern "C" void System_IO_Stream_WriteByte(System_IO_Stream_t* self, uint8_t value, const QorvMethod*)
{
    QorvArray* one = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, 1);
    BytesOf(one)[0] = value;
    // Goes through the virtual slot, so the checks and errors are those of the derived class's
    // Write.
    qorv::codegen::CallVirtual<void>(self, System_IO_Stream_Write_Slot, one, 0, 1);
}

// Close and Dispose form a chain of virtual calls: Dispose() calls Close, and Close calls
// Dispose(bool), where the derived class does its work. An override of Dispose(bool) must
// therefore not call Close or Dispose(), or the calls would never end.
extern "C" void System_IO_Stream_Close(System_IO_Stream_t* self, const QorvMethod*)
{
    qorv::codegen::CallVirtual<void>(self, System_IO_Stream_Dispose_Boolean_Slot, true);
}

extern "C" void System_IO_Stream_Dispose(System_IO_Stream_t* self, const QorvMethod*)
{
    qorv::codegen::CallVirtual<void>(self, System_IO_Stream_Close_Slot);
}

// Does nothing, as the base class holds no resource. MemoryStream and FileStream have their own
// versions below.
extern "C" void System_IO_Stream_Dispose_Boolean(System_IO_Stream_t*, bool, const QorvMethod*) {}

// --- MemoryStream --------------------------------------------------------------------------------

extern "C" void System_IO_MemoryStream_ctor(Memory* self, const QorvMethod* method)
{
    System_IO_MemoryStream_ctor_Int32(self, 0, method);
}

extern "C" void System_IO_MemoryStream_ctor_Int32(Memory* self, int32_t capacity, const QorvMethod*)
{
    if (capacity < 0)
        RaiseArgumentOutOfRange("capacity", "Non-negative number required.");
    // Sets the fields that differ from zero. Position, length, origin and closed are not assigned
    // and count on a new object being zeroed.
    self->buffer = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, capacity);
    self->capacity = capacity;
    self->expandable = true;
    self->writable = true;
}

extern "C" void System_IO_MemoryStream_ctor_ByteArray(Memory* self, QorvArray* buffer,
                                                      const QorvMethod* method)
{
    System_IO_MemoryStream_ctor_ByteArray_Boolean(self, buffer, true, method);
}

extern "C" void System_IO_MemoryStream_ctor_ByteArray_Boolean(Memory* self, QorvArray* buffer, bool writable,
                                                              const QorvMethod*)
{
    if (buffer == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("buffer"));
    // The window spans the whole array, so length starts at the array's length and writing begins
    // by overwriting what is there.
    InitOver(self, buffer, 0, int32_t(qorv::vm::Array::GetLength(buffer)), writable);
}

extern "C" void System_IO_MemoryStream_ctor_ByteArray_Int32_Int32(Memory* self, QorvArray* buffer,
                                                                  int32_t index, int32_t count,
                                                                  const QorvMethod*)
{
    // Called for its checks alone; the returned address is not needed.
    CheckedBufferRange(buffer, index, count);
    InitOver(self, buffer, index, count, true);
}

extern "C" bool System_IO_MemoryStream_get_CanRead(Memory* self, const QorvMethod*)
{
    return !self->closed;
}

extern "C" bool System_IO_MemoryStream_get_CanSeek(Memory* self, const QorvMethod*)
{
    return !self->closed;
}

// False for a closed stream and for one opened read-only. The property reports this without
// raising, unlike CheckWritable.
extern "C" bool System_IO_MemoryStream_get_CanWrite(Memory* self, const QorvMethod*)
{
    return !self->closed && self->writable;
}

extern "C" int64_t System_IO_MemoryStream_get_Length(Memory* self, const QorvMethod*)
{
    CheckOpen(self);
    return self->length;
}

extern "C" int64_t System_IO_MemoryStream_get_Position(Memory* self, const QorvMethod*)
{
    CheckOpen(self);
    return self->position;
}

extern "C" void System_IO_MemoryStream_set_Position(Memory* self, int64_t value, const QorvMethod*)
{
    CheckOpen(self);
    // A position past the end is accepted and allocates nothing. Reads there return 0 bytes, and a
    // later write fills the gap with zeros.
    if (value < 0 || value > INT32_MAX)
        RaiseArgumentOutOfRange("value", "The position must lie between 0 and 2^31 - 1.");
    self->position = int32_t(value);
}

extern "C" int32_t System_IO_MemoryStream_get_Capacity(Memory* self, const QorvMethod*)
{
    CheckOpen(self);
    return self->capacity;
}

extern "C" int32_t System_IO_MemoryStream_Read(Memory* self, QorvArray* buffer, int32_t offset, int32_t count,
                                               const QorvMethod*)
{
    uint8_t* target = CheckedBufferRange(buffer, offset, count);
    CheckOpen(self);
    // The position may lie past the end, which would make the difference negative. With length 10
    // and position 15, available is 0 and not -5.
    const int32_t available = std::max(0, self->length - self->position);
    const int32_t read = std::min(available, count);
    // memmove and not memcpy, because the target can be the stream's own array, handed out by
    // GetBuffer or supplied by the caller.
    if (read > 0)
        std::memmove(target, BytesOf(self->buffer) + self->origin + self->position, size_t(read));
    self->position += read;
    return read;
}

extern "C" void System_IO_MemoryStream_Write(Memory* self, QorvArray* buffer, int32_t offset, int32_t count,
                                             const QorvMethod*)
{
    const uint8_t* source = CheckedBufferRange(buffer, offset, count);
    CheckWritable(self);
    // Added in 64 bits, since position and count can each be close to INT32_MAX.
    const int64_t end = int64_t(self->position) + count;
    if (end > INT32_MAX)
        qorv::corlib::RaiseNamedException("System.IO", "IOException", "Stream was too long.");
    // Room comes first, because the clearing and the copy both write up to end. A stream that
    // cannot grow raises here, before any byte or field has changed.
    EnsureCapacity(self, int32_t(end));
    // After a seek past the end, the bytes between the old length and the position may hold old
    // data. With length 10 and position 15, bytes 10 to 14 become zero. Otherwise the range is
    // empty.
    ClearRange(self, self->length, self->position);
    if (count > 0)
        std::memmove(BytesOf(self->buffer) + self->origin + self->position, source, size_t(count));
    self->position = int32_t(end);
    // Overwriting in the middle must not shorten the stream, so length only goes up here.
    self->length = std::max(self->length, self->position);
}

extern "C" int32_t System_IO_MemoryStream_ReadByte(Memory* self, const QorvMethod*)
{
    CheckOpen(self);
    if (self->position >= self->length)
        return -1;
    // The position is advanced after the read. The array element is unsigned, so byte 0xFF is
    // returned as 255 and stays distinct from -1.
    return BytesOf(self->buffer)[self->origin + self->position++];
}

extern "C" void System_IO_MemoryStream_WriteByte(Memory* self, uint8_t value, const QorvMethod*)
{
    CheckWritable(self);
    // Keeps position + 1 below from overflowing.
    if (self->position == INT32_MAX)
        qorv::corlib::RaiseNamedException("System.IO", "IOException", "Stream was too long.");
    EnsureCapacity(self, self->position + 1);
    // Same gap rule as in Write: a single byte written past the end must not reveal old content
    // before it.
    ClearRange(self, self->length, self->position);
    BytesOf(self->buffer)[self->origin + self->position++] = value;
    self->length = std::max(self->length, self->position);
}

// Sets the position relative to the start (0), the current position (1) or the end (2). With
// length 100, offset -10 from the end gives 90. Nothing is stored until all checks have passed, so
// a failed call leaves the position as it was.
extern "C" int64_t System_IO_MemoryStream_Seek(Memory* self, int64_t offset, int32_t origin,
                                               const QorvMethod*)
{
    CheckOpen(self);
    int64_t base = 0;
    switch (origin)
    {
    case 0:
        break;
    case 1:
        base = self->position;
        break;
    case 2:
        base = self->length;
        break;
    default:
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("origin", "Invalid seek origin."));
    }
    int64_t target = 0;
    // The builtin reports overflow of the 64-bit sum, for instance with an offset near INT64_MAX
    // from the end. It must be tested before target is used.
    if (__builtin_add_overflow(base, offset, &target) || target > INT32_MAX)
        RaiseArgumentOutOfRange("offset", "The offset leaves the stream's range.");
    // Going before the start is an IOException, whereas going too far forward is an argument
    // error.
    if (target < 0)
        qorv::corlib::RaiseNamedException("System.IO", "IOException",
                                          "An attempt was made to move the position before the beginning of "
                                          "the stream.");
    self->position = int32_t(target);
    return target;
}

extern "C" void System_IO_MemoryStream_SetLength(Memory* self, int64_t value, const QorvMethod*)
{
    CheckWritable(self);
    if (value < 0 || value > INT32_MAX)
        RaiseArgumentOutOfRange("value", "The length must lie between 0 and 2^31 - 1.");
    EnsureCapacity(self, int32_t(value));
    // Matters when the stream grows again after shrinking. Going from 10 bytes to 4 leaves the old
    // bytes 4 to 9 in the array; going back to 10 clears them. When shrinking, the range is
    // reversed and nothing happens.
    ClearRange(self, self->length, int32_t(value));
    self->length = int32_t(value);
    // Shrinking pulls the position back to the new end. Growing leaves it where it is.
    self->position = std::min(self->position, self->length);
}

extern "C" void System_IO_MemoryStream_Flush(Memory* self, const QorvMethod*)
{
    // Nothing is buffered, so the closed check is all that is left to do.
    CheckOpen(self);
}

// Copies exactly the content, from origin over length bytes, whatever the position. There is no
// closed check and Dispose keeps the buffer, so the content can still be fetched after closing.
extern "C" QorvArray* System_IO_MemoryStream_ToArray(Memory* self, const QorvMethod*)
{
    QorvArray* copy = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, self->length);
    if (self->length > 0)
        std::memcpy(BytesOf(copy), BytesOf(self->buffer) + self->origin, size_t(self->length));
    return copy;
}

extern "C" QorvArray* System_IO_MemoryStream_GetBuffer(Memory* self, const QorvMethod*)
{
    // This is the live array, not a copy. It can be longer than the content, and for a window it
    // also holds the bytes before origin. After the stream grows, an array fetched earlier is no
    // longer the one in use.
    return self->buffer;
}

extern "C" void System_IO_MemoryStream_Dispose(Memory* self, bool, const QorvMethod*)
{
    self->closed = true;
}

// --- FileStream ----------------------------------------------------------------------------------

extern "C" void System_IO_FileStream_ctor_String_System_IO_FileMode(File* self, QorvString* path,
                                                                    int32_t mode, const QorvMethod* method)
{
    // The chosen access still has to pass the check in the full constructor, which refuses Append,
    // Create, CreateNew and Truncate without write access.
    const int32_t access = mode == qorv::os::kFileModeOpen     ? qorv::os::kFileAccessRead
                           : mode == qorv::os::kFileModeAppend ? qorv::os::kFileAccessWrite
                                                               : qorv::os::kFileAccessReadWrite;
    System_IO_FileStream_ctor_String_System_IO_FileMode_System_IO_FileAccess_System_IO_FileShare(
        self, path, mode, access, qorv::os::kFileShareRead, method);
}

extern "C" void System_IO_FileStream_ctor_String_System_IO_FileMode_System_IO_FileAccess(
    File* self, QorvString* path, int32_t mode, int32_t access, const QorvMethod* method)
{
    System_IO_FileStream_ctor_String_System_IO_FileMode_System_IO_FileAccess_System_IO_FileShare(
        self, path, mode, access, qorv::os::kFileShareRead, method);
}

extern "C" void System_IO_FileStream_ctor_String_System_IO_FileMode_System_IO_FileAccess_System_IO_FileShare(
    File* self, QorvString* path, int32_t mode, int32_t access, int32_t share, const QorvMethod*)
{
    // Marked closed until the file is really open. If a check below raises, the finalizer still
    // runs on this object, and CloseFile must not act on a handle that was never obtained.
    self->closed = true;
    if (path == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("path"));
    if (path->length == 0)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("path", "Empty path name is not legal."));
    if (mode < qorv::os::kFileModeCreateNew || mode > qorv::os::kFileModeAppend)
        RaiseArgumentOutOfRange("mode", "Enum value was out of legal range.");
    if (access < qorv::os::kFileAccessRead || access > qorv::os::kFileAccessReadWrite)
        RaiseArgumentOutOfRange("access", "Enum value was out of legal range.");
    if (share < qorv::os::kFileShareNone || share > qorv::os::kFileShareReadWrite)
        RaiseArgumentOutOfRange("share", "Enum value was out of legal range.");
    // Modes that create, empty or extend a file make no sense for a stream that can only read, so
    // they are refused before the file is touched.
    if ((access & qorv::os::kFileAccessWrite) == 0 &&
        (mode == qorv::os::kFileModeTruncate || mode == qorv::os::kFileModeAppend ||
         mode == qorv::os::kFileModeCreate || mode == qorv::os::kFileModeCreateNew))
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("access", "The file mode needs write access."));
    // Stored before opening, since PathOf takes the text for the native call from this field.
    self->name = path;
    const std::string utf8 = PathOf(self);
    int32_t error = 0;
    qorv::os::QorvFileHandle* handle = qorv::os::File::Open(utf8, mode, access, share, 0, &error);
    // Both the invalid marker and null count as failure. If the system gave no error code, a
    // general one is used, so the message does not report error 0.
    if (handle == qorv::os::File::InvalidHandle() || handle == nullptr)
        RaiseFileError(error == 0 ? qorv::os::ERROR_GEN_FAILURE : error, utf8);
    self->handle = reinterpret_cast<intptr_t>(handle);
    self->access = access;
    // Has to be set before the seek below, because SeekFile goes through HandleOf, which raises
    // while closed is true. From here on, the finalizer closes the handle if the seek fails.
    self->closed = false;
    if (mode == qorv::os::kFileModeAppend)
        SeekFile(self, 0, qorv::os::kSeekEnd);
}

// Safety net for streams that were never closed; after a Dispose it finds the stream closed and
// does nothing.
extern "C" void System_IO_FileStream_Finalize(File* self, const QorvMethod*)
{
    CloseFile(self);
}

extern "C" QorvString* System_IO_FileStream_get_Name(File* self, const QorvMethod*)
{
    return self->name;
}

extern "C" bool System_IO_FileStream_get_CanRead(File* self, const QorvMethod*)
{
    return !self->closed && (self->access & qorv::os::kFileAccessRead) != 0;
}

extern "C" bool System_IO_FileStream_get_CanSeek(File* self, const QorvMethod*)
{
    return !self->closed;
}

extern "C" bool System_IO_FileStream_get_CanWrite(File* self, const QorvMethod*)
{
    return !self->closed && (self->access & qorv::os::kFileAccessWrite) != 0;
}

extern "C" int64_t System_IO_FileStream_get_Length(File* self, const QorvMethod*)
{
    int32_t error = 0;
    const int64_t length = qorv::os::File::GetLength(HandleOf(self), &error);
    if (error != 0)
        RaiseFileError(error, PathOf(self));
    return length;
}

extern "C" int64_t System_IO_FileStream_get_Position(File* self, const QorvMethod*)
{
    // Asks the system by moving 0 bytes from the current place. No position is kept in the object,
    // so there is none that could go stale.
    return SeekFile(self, 0, qorv::os::kSeekCurrent);
}

extern "C" void System_IO_FileStream_set_Position(File* self, int64_t value, const QorvMethod*)
{
    if (value < 0)
        RaiseArgumentOutOfRange("value", "Non-negative number required.");
    SeekFile(self, value, qorv::os::kSeekBegin);
}

extern "C" int32_t System_IO_FileStream_Read(File* self, QorvArray* buffer, int32_t offset, int32_t count,
                                             const QorvMethod*)
{
    uint8_t* target = CheckedBufferRange(buffer, offset, count);
    qorv::os::QorvFileHandle* handle = HandleOf(self);
    if ((self->access & qorv::os::kFileAccessRead) == 0)
        RaiseNotSupported("Stream does not support reading.");
    // Placed after the checks, so reading 0 bytes from a closed or write-only stream still raises.
    if (count == 0)
        return 0;
    int32_t error = 0;
    const int32_t read = qorv::os::File::Read(handle, target, count, &error);
    if (error != 0 || read < 0)
        RaiseFileError(error, PathOf(self));
    // May be less than count, with 0 for the end of the file. Callers that need a full buffer have
    // to call again.
    return read;
}

extern "C" void System_IO_FileStream_Write(File* self, QorvArray* buffer, int32_t offset, int32_t count,
                                           const QorvMethod*)
{
    const uint8_t* source = CheckedBufferRange(buffer, offset, count);
    qorv::os::QorvFileHandle* handle = HandleOf(self);
    if ((self->access & qorv::os::kFileAccessWrite) == 0)
        RaiseNotSupported("Stream does not support writing.");
    // The system may accept part of the data at a time, so this repeats until all is written. With
    // count 100 and a first write of 60, the second starts 60 bytes further on with 40 left. A
    // count of 0 skips the loop.
    while (count > 0)
    {
        int32_t error = 0;
        const int32_t written = qorv::os::File::Write(handle, source, count, &error);
        // Zero bytes without an error is treated as a fault, as the loop would otherwise never
        // end. Bytes written in earlier rounds stay in the file.
        if (error != 0 || written <= 0)
            RaiseFileError(error == 0 ? qorv::os::ERROR_WRITE_FAULT : error, PathOf(self));
        source += written;
        count -= written;
    }
}

extern "C" int64_t System_IO_FileStream_Seek(File* self, int64_t offset, int32_t origin, const QorvMethod*)
{
    // Checked before the handle, so a bad origin is reported even on a closed stream. The range
    // test relies on the three seek constants being consecutive.
    if (origin < qorv::os::kSeekBegin || origin > qorv::os::kSeekEnd)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("origin", "Invalid seek origin."));
    return SeekFile(self, offset, origin);
}

extern "C" void System_IO_FileStream_SetLength(File* self, int64_t value, const QorvMethod*)
{
    // State is checked before the argument here, so a closed stream reports that it is closed even
    // for a negative length.
    qorv::os::QorvFileHandle* handle = HandleOf(self);
    if ((self->access & qorv::os::kFileAccessWrite) == 0)
        RaiseNotSupported("Stream does not support writing.");
    if (value < 0)
        RaiseArgumentOutOfRange("value", "Non-negative number required.");
    int32_t error = 0;
    if (!qorv::os::File::SetLength(handle, value, &error))
        RaiseFileError(error, PathOf(self));
}

extern "C" void System_IO_FileStream_Flush(File* self, const QorvMethod*)
{
    // Called for its closed check. Write hands its data to the system directly, so this class has
    // no buffer to empty.
    HandleOf(self);
}

// The flag is ignored: the handle is released the same way whether the call comes from Close or
// from elsewhere.
extern "C" void System_IO_FileStream_Dispose(File* self, bool, const QorvMethod*)
{
    CloseFile(self);
}
