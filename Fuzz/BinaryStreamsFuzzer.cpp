// Feeds arbitrary bytes to the core library's binary reader over a memory stream, the way the
// game's profile and stored records are read: the first byte chooses the order of value kinds
// (a count, a text, a byte array, a 64-bit value), the rest is the stream. A read either gives a
// value or raises one of the reader's managed errors; the stream position never passes the end;
// a text read back is written again by the binary writer and reads back the same. The same bytes
// are also inflated by the raw DEFLATE stream, which gives data or InvalidDataException; what it
// gives, deflated again, inflates back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "mscorlib/BinaryReader.h"
#include "mscorlib/BinaryWriter.h"
#include "mscorlib/DeflateStream.h"
#include "mscorlib/MemoryStream.h"
#include "mscorlib/Stream.h"
#include "Fuzz/CoreLibraryFuzzing.h"

namespace
{
QorvClass* IoClass(const char* name)
{
    QorvClass* klass = qorv::vm::Class::FromName(qorv_defaults.corlib, "System.IO", name);
    if (klass == nullptr)
        std::abort();
    qorv::vm::Class::Init(klass);
    return klass;
}

System_IO_MemoryStream_t* NewMemory(QorvArray* bytes)
{
    auto* stream = qorv::codegen::New<System_IO_MemoryStream_t>(IoClass("MemoryStream"));
    if (bytes == nullptr)
        System_IO_MemoryStream_ctor(stream, nullptr);
    else
        System_IO_MemoryStream_ctor_ByteArray_Boolean(stream, bytes, false, nullptr);
    return stream;
}

// The text written again by the writer reads back unchanged.
void CheckTextRoundTrip(QorvString* text)
{
    System_IO_MemoryStream_t* out = NewMemory(nullptr);
    auto* writer = qorv::codegen::New<System_IO_BinaryWriter_t>(IoClass("BinaryWriter"));
    System_IO_BinaryWriter_ctor_System_IO_Stream(writer, reinterpret_cast<System_IO_Stream_t*>(out), nullptr);
    System_IO_BinaryWriter_Write_String(writer, text, nullptr);
    System_IO_MemoryStream_t* in = NewMemory(System_IO_MemoryStream_ToArray(out, nullptr));
    auto* reader = qorv::codegen::New<System_IO_BinaryReader_t>(IoClass("BinaryReader"));
    System_IO_BinaryReader_ctor_System_IO_Stream(reader, reinterpret_cast<System_IO_Stream_t*>(in), nullptr);
    QorvString* back = System_IO_BinaryReader_ReadString(reader, nullptr);
    if (back->length != text->length ||
        std::memcmp(qorv::vm::String::GetChars(back), qorv::vm::String::GetChars(text),
                    size_t(text->length) * sizeof(char16_t)) != 0)
        std::abort();
}
} // namespace

namespace
{
using Deflate = System_IO_Compression_DeflateStream_t;

QorvClass* DeflateClass()
{
    QorvClass* klass =
        qorv::vm::Class::FromName(qorv_defaults.corlib, "System.IO.Compression", "DeflateStream");
    if (klass == nullptr)
        std::abort();
    qorv::vm::Class::Init(klass);
    return klass;
}

// Closes the stream when the scope ends, also when a read raised.
struct ClosedAtEnd
{
    Deflate* stream;
    ~ClosedAtEnd() { System_IO_Stream_Dispose(reinterpret_cast<System_IO_Stream_t*>(stream), nullptr); }
};

// Inflates at most 1 MiB of the body; the bytes read.
std::string Inflate(QorvArray* body)
{
    auto* deflate = qorv::codegen::New<Deflate>(DeflateClass());
    const ClosedAtEnd closer{deflate};
    System_IO_Compression_DeflateStream_ctor_System_IO_Stream_System_IO_Compression_CompressionMode(
        deflate, reinterpret_cast<System_IO_Stream_t*>(NewMemory(body)), 0, nullptr);
    QorvArray* step = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, 4096);
    std::string out;
    while (out.size() < (1u << 20))
    {
        const int32_t read = System_IO_Compression_DeflateStream_Read(deflate, step, 0, 4096, nullptr);
        if (read == 0)
            break;
        out.append(static_cast<const char*>(qorv::vm::Array::GetFirstElementAddress(step)), size_t(read));
    }
    return out;
}

void CheckInflate(QorvArray* body)
{
    std::string data;
    try
    {
        data = Inflate(body);
    }
    catch (const QorvExceptionWrapper&)
    {
        return; // a corrupt or early-ending body
    }
    if (data.size() >= (1u << 20))
        return;
    System_IO_MemoryStream_t* out = NewMemory(nullptr);
    auto* deflate = qorv::codegen::New<Deflate>(DeflateClass());
    System_IO_Compression_DeflateStream_ctor_System_IO_Stream_System_IO_Compression_CompressionMode_Boolean(
        deflate, reinterpret_cast<System_IO_Stream_t*>(out), 1, true, nullptr);
    QorvArray* bytes = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, int32_t(data.size()));
    if (!data.empty())
        std::memcpy(qorv::vm::Array::GetFirstElementAddress(bytes), data.data(), data.size());
    System_IO_Compression_DeflateStream_Write(deflate, bytes, 0, int32_t(data.size()), nullptr);
    System_IO_Stream_Dispose(reinterpret_cast<System_IO_Stream_t*>(deflate), nullptr);
    if (Inflate(System_IO_MemoryStream_ToArray(out, nullptr)) != data)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    const uint8_t recipe = data[0];
    QorvArray* bytes = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, int32_t(size - 1));
    if (size > 1)
        std::memcpy(qorv::vm::Array::GetFirstElementAddress(bytes), data + 1, size - 1);
    CheckInflate(bytes);
    System_IO_MemoryStream_t* stream = NewMemory(bytes);
    auto* reader = qorv::codegen::New<System_IO_BinaryReader_t>(IoClass("BinaryReader"));
    System_IO_BinaryReader_ctor_System_IO_Stream(reader, reinterpret_cast<System_IO_Stream_t*>(stream),
                                                 nullptr);
    try
    {
        for (int32_t step = 0; step < 64; ++step)
        {
            switch ((recipe >> (2 * (step % 4))) & 3)
            {
            case 0:
                System_IO_BinaryReader_ReadInt32(reader, nullptr);
                break;
            case 1:
                CheckTextRoundTrip(System_IO_BinaryReader_ReadString(reader, nullptr));
                break;
            case 2:
            {
                const int32_t count = System_IO_BinaryReader_Read7BitEncodedInt(reader, nullptr) & 0x7FFFFFFF;
                QorvArray* read = System_IO_BinaryReader_ReadBytes(reader, count, nullptr);
                if (qorv::vm::Array::GetLength(read) > size_t(count))
                    std::abort();
                break;
            }
            default:
                System_IO_BinaryReader_ReadInt64(reader, nullptr);
                break;
            }
            if (System_IO_MemoryStream_get_Position(stream, nullptr) > int64_t(size - 1))
                std::abort();
        }
    }
    catch (const QorvExceptionWrapper&)
    {
        // The end of the stream or a bad count: the managed error is the expected answer.
    }
    if (System_IO_MemoryStream_get_Position(stream, nullptr) > int64_t(size - 1))
        std::abort();
    return 0;
}
