// System.IO.BinaryReader and BinaryWriter (BinaryStreams.decl): little-endian values and
// length-prefixed texts over any stream, through the stream's virtual Read and Write.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Managed/mscorlib/Internal/StreamSupport.h"
#include "Managed/mscorlib/TextEncoding.h"
#include "mscorlib/BinaryReader.h"
#include "mscorlib/BinaryStreams.usages.h"
#include "mscorlib/BinaryWriter.h"
#include "mscorlib/Encoding.h"
#include "mscorlib/Stream.h"

// ReadValue and WriteValue copy a value's memory straight to and from the stream bytes. On a
// big-endian host that would reverse the format, so such a build is stopped.
static_assert(std::endian::native == std::endian::little, "the binary forms are the host's byte order");

namespace
{
using Reader = System_IO_BinaryReader_t;
using Writer = System_IO_BinaryWriter_t;
using qorv::codegen::CallVirtual;
using qorv::corlib::RaiseNamedException;

// Enough for the widest value (8 bytes) and a 7-bit-group count (5 bytes).
constexpr int32_t kScratchSize = 16;
// Texts and byte arrays are read in steps of this many bytes.
constexpr int32_t kReadStep = 64 * 1024;

uint8_t* BytesOf(QorvArray* array)
{
    return static_cast<uint8_t*>(qorv::vm::Array::GetFirstElementAddress(array));
}

// The stream's virtual Read and Write take managed arrays, so bytes bound for a stream are put
// into one of these instead of a native buffer.
QorvArray* NewBytes(int32_t count)
{
    return qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, count);
}

[[noreturn]] void RaiseEndOfStream()
{
    RaiseNamedException("System.IO", "EndOfStreamException", "Unable to read beyond the end of the stream.");
}

// --- Reader --------------------------------------------------------------------------------------

System_IO_Stream_t* StreamOf(Reader* self)
{
    // A null stream is the closed state that Close leaves behind. Each reading method passes
    // through here, so a closed reader raises instead of calling through null.
    if (self->stream == nullptr)
        qorv::corlib::RaiseObjectDisposed("Cannot access a closed BinaryReader.");
    return self->stream;
}

void InitReader(Reader* self, System_IO_Stream_t* input, System_Text_Encoding_t* encoding, bool leaveOpen)
{
    if (input == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("input"));
    // Asked before any field is set, so a failed constructor leaves the reader without a stream.
    if (!CallVirtual<bool>(input, System_IO_Stream_get_CanRead_Slot))
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("input", "Stream was not readable."));
    self->stream = input;
    // May be null, which selects the built-in UTF-8 decoding in ReadString.
    self->encoding = encoding;
    self->leaveOpen = leaveOpen;
    // One small array is shared by all single-value reads, so reading a number allocates nothing
    // here. Its contents last only until the next such read.
    self->scratch = NewBytes(kScratchSize);
}

// Reads exactly count bytes into array[offset, offset + count); the end of the stream before that
// raises EndOfStreamException.
void ReadExactly(Reader* self, QorvArray* array, int32_t offset, int32_t count)
{
    System_IO_Stream_t* stream = StreamOf(self);
    while (count > 0)
    {
        // A stream may deliver fewer bytes than asked for without being at its end, so the loop
        // goes on until count is used up.
        const int32_t read = CallVirtual<int32_t>(stream, System_IO_Stream_Read_Slot, array, offset, count);
        // Bytes read before the end was met have already been taken from the stream; its position
        // is not put back.
        if (read <= 0)
            RaiseEndOfStream();
        offset += read;
        count -= read;
    }
}

// The widest T used here has 8 bytes and fits the scratch array. The memcpy avoids any demand on
// the alignment of the bytes.
template <class T> T ReadValue(Reader* self)
{
    ReadExactly(self, self->scratch, 0, int32_t(sizeof(T)));
    T value;
    std::memcpy(&value, BytesOf(self->scratch), sizeof(T));
    return value;
}

// Up to count bytes, fewer only at the end of the stream, read in steps so that a forged count
// allocates no more than the stream holds plus one step.
std::vector<uint8_t> ReadUpTo(Reader* self, int32_t count, bool exact)
{
    System_IO_Stream_t* stream = StreamOf(self);
    std::vector<uint8_t> bytes;
    // One array is reused for all steps and is no larger than a small count needs.
    QorvArray* step = NewBytes(std::min(count, kReadStep));
    while (int32_t(bytes.size()) < count)
    {
        // If each read is filled, a count of 150000 is read as 65536, 65536 and 18928 bytes.
        const int32_t want = std::min(count - int32_t(bytes.size()), kReadStep);
        const int32_t read = CallVirtual<int32_t>(stream, System_IO_Stream_Read_Slot, step, 0, want);
        if (read <= 0)
        {
            // ReadString asks for the exact count and fails here; ReadBytes accepts what has been
            // collected.
            if (exact)
                RaiseEndOfStream();
            break;
        }
        // Only the bytes just delivered are appended; the rest of the step array may hold older
        // data.
        bytes.insert(bytes.end(), BytesOf(step), BytesOf(step) + read);
    }
    return bytes;
}

// --- Writer --------------------------------------------------------------------------------------

System_IO_Stream_t* StreamOf(Writer* self)
{
    if (self->stream == nullptr)
        qorv::corlib::RaiseObjectDisposed("Cannot write to a closed BinaryWriter.");
    return self->stream;
}

void InitWriter(Writer* self, System_IO_Stream_t* output, System_Text_Encoding_t* encoding, bool leaveOpen)
{
    if (output == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("output"));
    // As with the reader, a refused stream leaves the object without one, since the fields are set
    // only below.
    if (!CallVirtual<bool>(output, System_IO_Stream_get_CanWrite_Slot))
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("output", "Stream was not writable."));
    self->stream = output;
    self->encoding = encoding;
    self->leaveOpen = leaveOpen;
    self->scratch = NewBytes(kScratchSize);
}

// Sends the first count bytes in a single Write call, so the scratch array must be filled
// beforehand.
void WriteScratch(Writer* self, int32_t count)
{
    CallVirtual<void>(StreamOf(self), System_IO_Stream_Write_Slot, self->scratch, 0, count);
}

template <class T> void WriteValue(Writer* self, T value)
{
    // The result is dropped on purpose: the call raises for a closed writer before the scratch
    // array is touched.
    StreamOf(self);
    std::memcpy(BytesOf(self->scratch), &value, sizeof(T));
    WriteScratch(self, int32_t(sizeof(T)));
}

// Low groups go first, and every byte but the last carries the high bit. 300 becomes 0xAC, 0x02. A
// 32-bit value needs at most 5 bytes, which out must have room for.
int32_t PutSevenBitGroups(uint8_t* out, uint32_t value)
{
    int32_t used = 0;
    while (value >= 0x80)
    {
        // The cast keeps the low 8 bits, that is seven bits of the value plus the set continuation
        // bit.
        out[used++] = uint8_t(value | 0x80);
        value >>= 7;
    }
    out[used++] = uint8_t(value);
    return used;
}
} // namespace

// --- BinaryReader --------------------------------------------------------------------------------

extern "C" void System_IO_BinaryReader_ctor_System_IO_Stream(Reader* self, System_IO_Stream_t* input,
                                                             const QorvMethod*)
{
    // The null encoding stands for UTF-8, and the reader will close the stream along with itself.
    InitReader(self, input, nullptr, false);
}

extern "C" void System_IO_BinaryReader_ctor_System_IO_Stream_System_Text_Encoding(
    Reader* self, System_IO_Stream_t* input, System_Text_Encoding_t* encoding, const QorvMethod* method)
{
    System_IO_BinaryReader_ctor_System_IO_Stream_System_Text_Encoding_Boolean(self, input, encoding, false,
                                                                              method);
}

extern "C" void System_IO_BinaryReader_ctor_System_IO_Stream_System_Text_Encoding_Boolean(
    Reader* self, System_IO_Stream_t* input, System_Text_Encoding_t* encoding, bool leaveOpen,
    const QorvMethod*)
{
    // Null has to be refused here, because InitReader would take it as the choice of UTF-8.
    if (encoding == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("encoding"));
    InitReader(self, input, encoding, leaveOpen);
}

extern "C" System_IO_Stream_t* System_IO_BinaryReader_get_BaseStream(Reader* self, const QorvMethod*)
{
    // Gives null after Close instead of raising.
    return self->stream;
}

extern "C" void System_IO_BinaryReader_Close(Reader* self, const QorvMethod*)
{
    System_IO_Stream_t* stream = self->stream;
    // The field is cleared before the stream is closed, so a second Close finds null and does
    // nothing, even if the first one raised.
    self->stream = nullptr;
    if (stream != nullptr && !self->leaveOpen)
        CallVirtual<void>(stream, System_IO_Stream_Close_Slot);
}

extern "C" void System_IO_BinaryReader_Dispose(Reader* self, const QorvMethod*)
{
    // Goes through the virtual slot, so a Close override in a derived class also runs on Dispose.
    CallVirtual<void>(self, System_IO_BinaryReader_Close_Slot);
}

extern "C" int32_t System_IO_BinaryReader_Read(Reader* self, QorvArray* buffer, int32_t index, int32_t count,
                                               const QorvMethod*)
{
    qorv::corlib::CheckedBufferRange(buffer, index, count);
    // A single Read, unlike the value methods: it may return fewer bytes than count, and the end
    // of the stream is not an error here.
    return CallVirtual<int32_t>(StreamOf(self), System_IO_Stream_Read_Slot, buffer, index, count);
}

extern "C" bool System_IO_BinaryReader_ReadBoolean(Reader* self, const QorvMethod*)
{
    // Any byte other than 0 reads as true, not only the 1 that the writer produces.
    return ReadValue<uint8_t>(self) != 0;
}

extern "C" uint8_t System_IO_BinaryReader_ReadByte(Reader* self, const QorvMethod*)
{
    return ReadValue<uint8_t>(self);
}

extern "C" int8_t System_IO_BinaryReader_ReadSByte(Reader* self, const QorvMethod*)
{
    return ReadValue<int8_t>(self);
}

extern "C" QorvArray* System_IO_BinaryReader_ReadBytes(Reader* self, int32_t count, const QorvMethod*)
{
    if (count < 0)
        qorv::corlib::RaiseArgumentOutOfRange("count", "Non-negative number required.");
    const std::vector<uint8_t> bytes = ReadUpTo(self, count, false);
    // The length is that of the bytes found, so at the end of the stream the array is shorter than
    // count, or empty.
    QorvArray* array = NewBytes(int32_t(bytes.size()));
    if (!bytes.empty())
        std::memcpy(BytesOf(array), bytes.data(), bytes.size());
    return array;
}

extern "C" int16_t System_IO_BinaryReader_ReadInt16(Reader* self, const QorvMethod*)
{
    return ReadValue<int16_t>(self);
}

extern "C" uint16_t System_IO_BinaryReader_ReadUInt16(Reader* self, const QorvMethod*)
{
    return ReadValue<uint16_t>(self);
}

extern "C" int32_t System_IO_BinaryReader_ReadInt32(Reader* self, const QorvMethod*)
{
    return ReadValue<int32_t>(self);
}

extern "C" uint32_t System_IO_BinaryReader_ReadUInt32(Reader* self, const QorvMethod*)
{
    return ReadValue<uint32_t>(self);
}

extern "C" int64_t System_IO_BinaryReader_ReadInt64(Reader* self, const QorvMethod*)
{
    return ReadValue<int64_t>(self);
}

extern "C" uint64_t System_IO_BinaryReader_ReadUInt64(Reader* self, const QorvMethod*)
{
    return ReadValue<uint64_t>(self);
}

extern "C" float System_IO_BinaryReader_ReadSingle(Reader* self, const QorvMethod*)
{
    return ReadValue<float>(self);
}

extern "C" double System_IO_BinaryReader_ReadDouble(Reader* self, const QorvMethod*)
{
    return ReadValue<double>(self);
}

extern "C" int32_t System_IO_BinaryReader_Read7BitEncodedInt(Reader* self, const QorvMethod*)
{
    uint32_t value = 0;
    for (int32_t group = 0; group < 5; ++group)
    {
        const uint8_t byte = ReadValue<uint8_t>(self);
        // Four groups have filled 28 bits, so the fifth may supply only 4 more. The mask also
        // covers the continuation bit, so a sixth byte is refused too.
        if (group == 4 && (byte & 0xF0) != 0)
            break;
        // Each byte adds seven bits above the earlier ones: 0xAC, 0x02 gives 44 + (2 << 7) = 300.
        value |= uint32_t(byte & 0x7F) << (7 * group);
        if ((byte & 0x80) == 0)
            return int32_t(value);
    }
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetFormatException(
        "Too many bytes in what should have been a 7-bit encoded Int32."));
}

extern "C" QorvString* System_IO_BinaryReader_ReadString(Reader* self, const QorvMethod* method)
{
    const int32_t count = System_IO_BinaryReader_Read7BitEncodedInt(self, method);
    // The prefix counts bytes. It turns negative when the fifth group sets the top bit of the
    // 32-bit value.
    if (count < 0)
        RaiseNamedException("System.IO", "IOException",
                            "BinaryReader encountered an invalid string length of " + std::to_string(count) +
                                " characters.");
    const std::vector<uint8_t> bytes = ReadUpTo(self, count, true);
    if (self->encoding == nullptr)
    {
        const std::u16string text = qorv::corlib::DecodeUtf8(bytes.data(), bytes.size());
        return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
    }
    // GetString takes a managed array, so the bytes are copied once more. The exact read above
    // guarantees that there are count of them.
    QorvArray* array = NewBytes(count);
    if (count > 0)
        std::memcpy(BytesOf(array), bytes.data(), bytes.size());
    return CallVirtual<QorvString*>(self->encoding, System_Text_Encoding_GetString_ByteArray_Slot, array);
}

// --- BinaryWriter --------------------------------------------------------------------------------

extern "C" void System_IO_BinaryWriter_ctor_System_IO_Stream(Writer* self, System_IO_Stream_t* output,
                                                             const QorvMethod*)
{
    InitWriter(self, output, nullptr, false);
}

extern "C" void System_IO_BinaryWriter_ctor_System_IO_Stream_System_Text_Encoding(
    Writer* self, System_IO_Stream_t* output, System_Text_Encoding_t* encoding, const QorvMethod* method)
{
    System_IO_BinaryWriter_ctor_System_IO_Stream_System_Text_Encoding_Boolean(self, output, encoding, false,
                                                                              method);
}

extern "C" void System_IO_BinaryWriter_ctor_System_IO_Stream_System_Text_Encoding_Boolean(
    Writer* self, System_IO_Stream_t* output, System_Text_Encoding_t* encoding, bool leaveOpen,
    const QorvMethod*)
{
    // Refused before InitWriter, which would read null as the choice of UTF-8.
    if (encoding == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("encoding"));
    InitWriter(self, output, encoding, leaveOpen);
}

extern "C" System_IO_Stream_t* System_IO_BinaryWriter_get_BaseStream(Writer* self, const QorvMethod*)
{
    // Flushes first, so that a caller who uses the stream directly finds the earlier writes passed
    // on. A closed writer returns null.
    if (self->stream != nullptr)
        CallVirtual<void>(self->stream, System_IO_Stream_Flush_Slot);
    return self->stream;
}

extern "C" void System_IO_BinaryWriter_Close(Writer* self, const QorvMethod*)
{
    System_IO_Stream_t* stream = self->stream;
    if (stream == nullptr)
        return;
    // Cleared before the virtual call, so that closing again returns early even if the flush or
    // close below raises.
    self->stream = nullptr;
    // A stream that stays open is still flushed; the reader, having nothing pending, leaves such a
    // stream alone.
    if (self->leaveOpen)
        CallVirtual<void>(stream, System_IO_Stream_Flush_Slot);
    else
        CallVirtual<void>(stream, System_IO_Stream_Close_Slot);
}

extern "C" void System_IO_BinaryWriter_Dispose(Writer* self, const QorvMethod*)
{
    CallVirtual<void>(self, System_IO_BinaryWriter_Close_Slot);
}

extern "C" void System_IO_BinaryWriter_Flush(Writer* self, const QorvMethod*)
{
    // Raises on a closed writer, whereas Close and get_BaseStream accept one.
    CallVirtual<void>(StreamOf(self), System_IO_Stream_Flush_Slot);
}

extern "C" int64_t System_IO_BinaryWriter_Seek(Writer* self, int32_t offset, int32_t origin,
                                               const QorvMethod*)
{
    // The offset is widened to the 64 bits that the stream's Seek takes; origin is passed on as a
    // plain number.
    return CallVirtual<int64_t>(StreamOf(self), System_IO_Stream_Seek_Slot, int64_t(offset), origin);
}

extern "C" void System_IO_BinaryWriter_Write_Boolean(Writer* self, bool value, const QorvMethod*)
{
    // Stored as one byte, exactly 1 or 0.
    WriteValue<uint8_t>(self, value ? 1 : 0);
}

extern "C" void System_IO_BinaryWriter_Write_Byte(Writer* self, uint8_t value, const QorvMethod*)
{
    WriteValue(self, value);
}

extern "C" void System_IO_BinaryWriter_Write_SByte(Writer* self, int8_t value, const QorvMethod*)
{
    WriteValue(self, value);
}

extern "C" void System_IO_BinaryWriter_Write_ByteArray(Writer* self, QorvArray* buffer, const QorvMethod*)
{
    if (buffer == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("buffer"));
    // Writes the bytes alone, with no length before them, so a reader has to know the count from
    // elsewhere.
    CallVirtual<void>(StreamOf(self), System_IO_Stream_Write_Slot, buffer, 0,
                      int32_t(qorv::vm::Array::GetLength(buffer)));
}

extern "C" void System_IO_BinaryWriter_Write_ByteArray_Int32_Int32(Writer* self, QorvArray* buffer,
                                                                   int32_t index, int32_t count,
                                                                   const QorvMethod*)
{
    qorv::corlib::CheckedBufferRange(buffer, index, count);
    CallVirtual<void>(StreamOf(self), System_IO_Stream_Write_Slot, buffer, index, count);
}

extern "C" void System_IO_BinaryWriter_Write_Int16(Writer* self, int16_t value, const QorvMethod*)
{
    // T comes from the parameter's type, so the overload fixes the width: 2 bytes here, 4 for
    // Int32, 8 for Int64. Changing a parameter type would change the stream format.
    WriteValue(self, value);
}

extern "C" void System_IO_BinaryWriter_Write_UInt16(Writer* self, uint16_t value, const QorvMethod*)
{
    WriteValue(self, value);
}

extern "C" void System_IO_BinaryWriter_Write_Int32(Writer* self, int32_t value, const QorvMethod*)
{
    WriteValue(self, value);
}

extern "C" void System_IO_BinaryWriter_Write_UInt32(Writer* self, uint32_t value, const QorvMethod*)
{
    WriteValue(self, value);
}

extern "C" void System_IO_BinaryWriter_Write_Int64(Writer* self, int64_t value, const QorvMethod*)
{
    WriteValue(self, value);
}

extern "C" void System_IO_BinaryWriter_Write_UInt64(Writer* self, uint64_t value, const QorvMethod*)
{
    WriteValue(self, value);
}

extern "C" void System_IO_BinaryWriter_Write_Single(Writer* self, float value, const QorvMethod*)
{
    WriteValue(self, value);
}

extern "C" void System_IO_BinaryWriter_Write_Double(Writer* self, double value, const QorvMethod*)
{
    WriteValue(self, value);
}

extern "C" void System_IO_BinaryWriter_Write7BitEncodedInt(Writer* self, int32_t value, const QorvMethod*)
{
    StreamOf(self);
    // The cast to unsigned makes a negative value take five bytes: -1 becomes FF FF FF FF 0F,
    // which Read7BitEncodedInt turns back into -1.
    WriteScratch(self, PutSevenBitGroups(BytesOf(self->scratch), uint32_t(value)));
}

extern "C" void System_IO_BinaryWriter_Write_String(Writer* self, QorvString* value, const QorvMethod*)
{
    if (value == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("value"));
    // Fetched before the text is encoded, so a closed writer raises without doing that work.
    System_IO_Stream_t* stream = StreamOf(self);
    QorvArray* bytes = nullptr;
    if (self->encoding == nullptr)
    {
        const std::string utf8 = qorv::corlib::EncodeUtf8(qorv::codegen::StringView(value));
        bytes = NewBytes(int32_t(utf8.size()));
        if (!utf8.empty())
            std::memcpy(BytesOf(bytes), utf8.data(), utf8.size());
    }
    else
        bytes = CallVirtual<QorvArray*>(self->encoding, System_Text_Encoding_GetBytes_Slot, value);
    // The prefix is the number of encoded bytes, not of characters: a text of one é has the prefix
    // 2 in UTF-8.
    const int32_t count = int32_t(qorv::vm::Array::GetLength(bytes));
    WriteScratch(self, PutSevenBitGroups(BytesOf(self->scratch), uint32_t(count)));
    // The prefix and the text go out as two Write calls, in the order ReadString expects. An empty
    // text gives the prefix 0 and a write of no bytes.
    CallVirtual<void>(stream, System_IO_Stream_Write_Slot, bytes, 0, count);
}
