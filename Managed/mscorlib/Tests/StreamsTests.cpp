// The core library's streams: MemoryStream and FileStream, BinaryReader and BinaryWriter over
// them (byte-exact forms, torn and forged input), FileInfo entries and TimeSpan.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "mscorlib/BinaryReader.h"
#include "mscorlib/BinaryWriter.h"
#include "mscorlib/DeflateStream.h"
#include "mscorlib/HashAlgorithm.h"
#include "mscorlib/MD5.h"
#include "mscorlib/SHA1.h"
#include "mscorlib/SHA256.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/Encoding.h"
#include "mscorlib/FileInfo.h"
#include "mscorlib/FileStream.h"
#include "mscorlib/MemoryStream.h"
#include "mscorlib/Stream.h"
#include "mscorlib/TimeSpan.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Exercises the stream, reader, writer, file, time, digest and compression functions by calling
// them directly on objects made in a live runtime. Input travels from a std::string into a managed
// byte array, through the functions under test, and back into a std::string, where it is compared
// byte for byte. Construction takes two steps, allocation and then an explicit constructor call,
// which the fixture's helpers wrap. Failures are compared by the full class name of the raised
// exception, with an empty name meaning that nothing was raised. Readers and writers share the
// position of the stream beneath them, so tests rewind it between writing and reading.
void QorvRegisterProgram();

namespace qorv::corlib::streams_test
{

using qorv::test::ClassName;
using qorv::test::Raised;
using qorv::test::Utf8;
using Memory = System_IO_MemoryStream_t;
using Reader = System_IO_BinaryReader_t;
using Writer = System_IO_BinaryWriter_t;

// The numeric values of .NET's FileMode and FileAccess members. They are plain integers because
// the constructor takes its enum arguments as int32_t.
constexpr int32_t kModeCreate = 2, kModeOpen = 3, kModeAppend = 6;
constexpr int32_t kAccessRead = 1, kAccessWrite = 2;

// Gives a test its own temporary folder on top of the runtime set up by the base class, so files
// from one test cannot be seen by another.
class StreamsTest : public qorv::test::ScriptRuntimeTest
{
protected:
    StreamsTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    void SetUp() override
    {
        ScriptRuntimeTest::SetUp();
        // mkdtemp needs the name to end in six X characters. It overwrites them in place with a
        // unique suffix, so the buffer must be writable, and pattern holds the real folder name
        // afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "streams-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override
    {
        // The folder goes with whatever a test left in it, so tests need not delete their files.
        std::filesystem::remove_all(m_Folder);
        ScriptRuntimeTest::TearDown();
    }

    static QorvClass* IoClass(const char* name)
    {
        QorvClass* klass = vm::Class::FromName(qorv_defaults.corlib, "System.IO", name);
        EXPECT_NE(klass, nullptr) << name;
        vm::Class::Init(klass);
        return klass;
    }
    // A stream made this way starts empty and grows as it is written, unlike one made by
    // MemoryOver.
    static Memory* NewMemory()
    {
        auto* stream = codegen::New<Memory>(IoClass("MemoryStream"));
        System_IO_MemoryStream_ctor(stream, nullptr);
        return stream;
    }
    // The stream works on the given array itself, not on a copy: a write shows up in the array,
    // and the array's length is a fixed limit.
    static Memory* MemoryOver(QorvArray* bytes)
    {
        auto* stream = codegen::New<Memory>(IoClass("MemoryStream"));
        System_IO_MemoryStream_ctor_ByteArray(stream, bytes, nullptr);
        return stream;
    }
    // A cast from void* checks nothing and adjusts nothing, so the argument must point to a stream
    // object or be null. Taking void* lets memory, file and deflate streams share the helper.
    static System_IO_Stream_t* AsStream(void* stream) { return static_cast<System_IO_Stream_t*>(stream); }
    // Null is passed on to the constructor, which tests use to see it refused.
    static Reader* NewReader(void* stream)
    {
        auto* reader = codegen::New<Reader>(IoClass("BinaryReader"));
        System_IO_BinaryReader_ctor_System_IO_Stream(reader, AsStream(stream), nullptr);
        return reader;
    }
    static Writer* NewWriter(void* stream)
    {
        auto* writer = codegen::New<Writer>(IoClass("BinaryWriter"));
        System_IO_BinaryWriter_ctor_System_IO_Stream(writer, AsStream(stream), nullptr);
        return writer;
    }
    // A failed open raises out of the constructor, so the caller gets no stream object back in
    // that case.
    static System_IO_FileStream_t* OpenFile(const std::string& path, int32_t mode, int32_t access)
    {
        auto* stream = codegen::New<System_IO_FileStream_t>(IoClass("FileStream"));
        System_IO_FileStream_ctor_String_System_IO_FileMode_System_IO_FileAccess(
            stream, vm::String::New(path.c_str()), mode, access, nullptr);
        return stream;
    }
    // Makes an entry for a path without requiring that a file exists there.
    static System_IO_FileInfo_t* Entry(const std::string& path)
    {
        auto* entry = codegen::New<System_IO_FileInfo_t>(IoClass("FileInfo"));
        System_IO_FileInfo_ctor(entry, vm::String::New(path.c_str()), nullptr);
        return entry;
    }
    // The length comes from the std::string, not from a terminator, so zero bytes inside the data
    // are kept.
    static QorvArray* Bytes(const std::string& bytes)
    {
        QorvArray* array = vm::Array::NewFromElementClass(qorv_defaults.byteClass, int32_t(bytes.size()));
        // An empty array has no first element to copy to.
        if (!bytes.empty())
            std::memcpy(vm::Array::GetFirstElementAddress(array), bytes.data(), bytes.size());
        return array;
    }
    // Copies the bytes out, so a later change to the array does not alter a result already taken.
    static std::string Contents(QorvArray* array)
    {
        const char* first = static_cast<const char*>(vm::Array::GetFirstElementAddress(array));
        return std::string(first, first + vm::Array::GetLength(array));
    }
    // "Namespace.Name" of what the body raised, "" when it returned.
    static std::string RaisedClass(const std::function<void()>& body)
    {
        // Raised answers null when the body returns normally.
        QorvException* raised = Raised(body);
        return raised == nullptr ? "" : ClassName(&raised->object);
    }
    static std::string FileText(const std::string& path)
    {
        // Binary mode keeps the bytes as they are on disk, without line-end translation.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Full path of this test's temporary folder, set in SetUp once it has been created.
    std::string m_Folder;
};

TEST_F(StreamsTest, MemoryStreamGrowsSeeksAndKeepsItsBytesAfterClose)
{
    Memory* stream = NewMemory();
    EXPECT_EQ(System_IO_MemoryStream_get_Capacity(stream, nullptr), 0);
    System_IO_MemoryStream_Write(stream, Bytes("hello world"), 0, 11, nullptr);
    // Capacity and length are separate: the first write of 11 bytes reserves 256, while the length
    // counts just the bytes written.
    EXPECT_EQ(System_IO_MemoryStream_get_Capacity(stream, nullptr), 256);
    EXPECT_EQ(System_IO_MemoryStream_get_Length(stream, nullptr), 11);
    // Origin 2 is the end of the stream, so the new position is 11 - 5 = 6, the "w" of "world".
    EXPECT_EQ(System_IO_MemoryStream_Seek(stream, -5, 2, nullptr), 6);
    QorvArray* target = Bytes("----------");
    // Ten bytes are asked for but five remain, so the read is short and the tail of the target
    // keeps its dashes.
    EXPECT_EQ(System_IO_MemoryStream_Read(stream, target, 0, 10, nullptr), 5);
    EXPECT_EQ(Contents(target), "world-----");
    // At the end, a block read answers 0 and a single-byte read answers -1; neither raises.
    EXPECT_EQ(System_IO_MemoryStream_Read(stream, target, 0, 5, nullptr), 0);
    EXPECT_EQ(System_IO_MemoryStream_ReadByte(stream, nullptr), -1);
    // Shrinking and writing past the end: the gap reads as zeros, not as the old bytes.
    System_IO_MemoryStream_SetLength(stream, 2, nullptr);
    // Moving past the end is allowed and does not lengthen the stream by itself. The write at
    // position 5 makes the length 6, and indexes 2 to 4, which used to hold "llo", must now be
    // zero.
    System_IO_MemoryStream_set_Position(stream, 5, nullptr);
    System_IO_MemoryStream_WriteByte(stream, '!', nullptr);
    // The explicit size is needed because the expected text contains zero bytes, which would
    // otherwise end it after "he".
    EXPECT_EQ(Contents(System_IO_MemoryStream_ToArray(stream, nullptr)), std::string("he\0\0\0!", 6));
    // Origin 1 is the current position. After the write that is 6, so moving by -7 would land at
    // -1, before the start.
    EXPECT_EQ(RaisedClass([&] { System_IO_MemoryStream_Seek(stream, -7, 1, nullptr); }),
              "System.IO.IOException");
    // The target has 10 bytes, and offset 8 plus count 3 would need 11.
    EXPECT_EQ(RaisedClass([&] { System_IO_MemoryStream_Read(stream, target, 8, 3, nullptr); }),
              "System.ArgumentException");
    EXPECT_EQ(RaisedClass([&] { System_IO_MemoryStream_Read(stream, nullptr, 0, 1, nullptr); }),
              "System.ArgumentNullException");
    System_IO_Stream_Dispose(AsStream(stream), nullptr);
    EXPECT_FALSE(System_IO_MemoryStream_get_CanRead(stream, nullptr));
    EXPECT_EQ(RaisedClass([&] { System_IO_MemoryStream_Read(stream, target, 0, 1, nullptr); }),
              "System.ObjectDisposedException");
    // Closing ends reading but not access to the contents: ToArray still answers in full.
    EXPECT_EQ(Contents(System_IO_MemoryStream_ToArray(stream, nullptr)), std::string("he\0\0\0!", 6));
}

TEST_F(StreamsTest, AMemoryStreamOverAnArrayNeitherGrowsNorWritesWhenReadOnly)
{
    QorvArray* bytes = Bytes("abcd");
    Memory* stream = MemoryOver(bytes);
    System_IO_MemoryStream_Write(stream, Bytes("XY"), 0, 2, nullptr);
    EXPECT_EQ(Contents(bytes), "XYcd");
    // Two of the four bytes are used, so three more would need a fifth. The write is refused
    // whole: the window checked below still finds the "c" at index 2.
    EXPECT_EQ(RaisedClass([&] { System_IO_MemoryStream_Write(stream, Bytes("123"), 0, 3, nullptr); }),
              "System.NotSupportedException");
    auto* readOnly = codegen::New<Memory>(IoClass("MemoryStream"));
    // The false argument makes the stream read-only even though the array itself could be changed.
    System_IO_MemoryStream_ctor_ByteArray_Boolean(readOnly, bytes, false, nullptr);
    EXPECT_FALSE(System_IO_MemoryStream_get_CanWrite(readOnly, nullptr));
    EXPECT_EQ(RaisedClass([&] { System_IO_MemoryStream_WriteByte(readOnly, 1, nullptr); }),
              "System.NotSupportedException");
    // A window of the array: positions count from its first byte.
    auto* window = codegen::New<Memory>(IoClass("MemoryStream"));
    // Offset 1 and count 2 over "XYcd" expose just "Yc".
    System_IO_MemoryStream_ctor_ByteArray_Int32_Int32(window, bytes, 1, 2, nullptr);
    EXPECT_EQ(System_IO_MemoryStream_ReadByte(window, nullptr), 'Y');
    // ToArray gives the whole window whatever the position, so the "Y" already read is included.
    EXPECT_EQ(Contents(System_IO_MemoryStream_ToArray(window, nullptr)), "Yc");
}

// Every value in the little-endian form and every text as a 7-bit-group byte count and UTF-8.
TEST_F(StreamsTest, BinaryWriterAndReaderRoundTripTheByteExactForm)
{
    Memory* stream = NewMemory();
    Writer* writer = NewWriter(stream);
    System_IO_BinaryWriter_Write_Int32(writer, 1, nullptr);
    // The prefix counts UTF-8 bytes, not characters: the accented letter takes two bytes, so four
    // characters are written with a count of 5.
    System_IO_BinaryWriter_Write_String(writer, vm::String::New("caf\xc3\xa9"), nullptr);
    System_IO_BinaryWriter_Write_Int16(writer, -2, nullptr);
    System_IO_BinaryWriter_Write_Int64(writer, 0x0102030405060708LL, nullptr);
    System_IO_BinaryWriter_Write_Boolean(writer, true, nullptr);
    System_IO_BinaryWriter_Write_Single(writer, 1.5f, nullptr);
    System_IO_BinaryWriter_Write_Double(writer, -0.25, nullptr);
    System_IO_BinaryWriter_Write_UInt32(writer, 0xFFFFFFFFu, nullptr);
    // 300 does not fit in seven bits, which forces a two-byte count. Its low seven bits are 0x2C,
    // stored as 0xAC with the continuation bit, and the remaining 300 >> 7 = 2 follows.
    System_IO_BinaryWriter_Write_String(writer, vm::String::New(std::string(300, 'x').c_str()), nullptr);
    // A byte range is written raw, with no count in front: offset 1 and count 2 give "bc".
    System_IO_BinaryWriter_Write_ByteArray_Int32_Int32(writer, Bytes("abc"), 1, 2, nullptr);
    const std::string bytes = Contents(System_IO_MemoryStream_ToArray(stream, nullptr));
    // The literal is split after \x05 because a hex escape takes every hex digit that follows, and
    // "caf" consists of hex digits. The 21 bytes are 4 for the integer, 1 + 5 for the text, 2 for
    // the short, 8 for the long and 1 for the boolean.
    const std::string head("\x01\0\0\0\x05"
                           "caf\xc3\xa9\xfe\xff\x08\x07\x06\x05\x04\x03\x02\x01\x01",
                           21);
    // After the head come the float (4), the double (8), the unsigned integer (4), the two-byte
    // count, 300 characters and the two raw bytes, 341 in total.
    ASSERT_EQ(bytes.size(), 21u + 4 + 8 + 4 + 2 + 300 + 2);
    EXPECT_EQ(bytes.substr(0, 21), head);
    // Offset 37 is 21 + 4 + 8 + 4, where the long text's count starts. Its characters end at 37 +
    // 2 + 300 = 339.
    EXPECT_EQ(bytes.substr(37, 2), "\xac\x02"); // 300 in two groups
    EXPECT_EQ(bytes.substr(339), "bc");

    // The writer left the position at the end, and the reader starts from wherever the stream
    // stands.
    System_IO_MemoryStream_set_Position(stream, 0, nullptr);
    Reader* reader = NewReader(stream);
    EXPECT_EQ(System_IO_BinaryReader_ReadInt32(reader, nullptr), 1);
    QorvString* text = System_IO_BinaryReader_ReadString(reader, nullptr);
    // Decoding turns the five bytes back into four UTF-16 units, the last being 0xE9.
    ASSERT_EQ(text->length, 4);
    EXPECT_EQ(text->chars[3], 0xE9);
    EXPECT_EQ(System_IO_BinaryReader_ReadInt16(reader, nullptr), -2);
    EXPECT_EQ(System_IO_BinaryReader_ReadInt64(reader, nullptr), 0x0102030405060708LL);
    EXPECT_TRUE(System_IO_BinaryReader_ReadBoolean(reader, nullptr));
    EXPECT_EQ(System_IO_BinaryReader_ReadSingle(reader, nullptr), 1.5f);
    EXPECT_EQ(System_IO_BinaryReader_ReadDouble(reader, nullptr), -0.25);
    EXPECT_EQ(System_IO_BinaryReader_ReadUInt32(reader, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(Utf8(System_IO_BinaryReader_ReadString(reader, nullptr)), std::string(300, 'x'));
    // ReadBytes returns a shorter array when the stream runs out, whereas the single-byte read
    // below raises at the same point.
    EXPECT_EQ(Contents(System_IO_BinaryReader_ReadBytes(reader, 10, nullptr)), "bc");
    EXPECT_EQ(RaisedClass([&] { System_IO_BinaryReader_ReadByte(reader, nullptr); }),
              "System.IO.EndOfStreamException");
}

// A torn record (a count, a text, a value) ends with EndOfStreamException at every cut, and forged
// counts are refused without allocating what they claim.
TEST_F(StreamsTest, BinaryReaderRefusesTornAndForgedInput)
{
    // Thirteen bytes: a four-byte integer, a one-byte count with four characters, and another
    // four-byte integer.
    const std::string whole("\x02\0\0\0\x04name\x08\0\0\0", 13);
    // The full length is left out, so one of the three reads must run short at each cut. At 3 it
    // is the first integer, at 4 the text's missing count, at 7 a text with two of its four
    // characters, and at 11 the last integer.
    for (size_t cut = 0; cut < whole.size(); ++cut)
    {
        Reader* reader = NewReader(MemoryOver(Bytes(whole.substr(0, cut))));
        EXPECT_EQ(RaisedClass(
                      [&]
                      {
                          System_IO_BinaryReader_ReadInt32(reader, nullptr);
                          System_IO_BinaryReader_ReadString(reader, nullptr);
                          System_IO_BinaryReader_ReadInt32(reader, nullptr);
                      }),
                  "System.IO.EndOfStreamException")
            << cut;
    }
    struct Case
    {
        std::string bytes;
        const char* raised;
    };
    // Each count byte carries seven bits, lowest group first. Four 0xFF bytes give 28 set bits,
    // and the fifth byte decides the outcome: 0x07 completes 2^31 - 1, 0x0F also sets the sign
    // bit, and 0x1F sets a bit beyond the 32 that fit. In the third entry the fifth byte still
    // announces another one, which is one too many.
    const Case cases[] = {
        {std::string("\xff\xff\xff\xff\x07xyz"), "System.IO.EndOfStreamException"}, // 2^31 - 1 claimed
        {std::string("\xff\xff\xff\xff\x0f"), "System.IO.IOException"},             // -1
        {std::string("\x80\x80\x80\x80\x80\x01"), "System.FormatException"},        // six groups
        {std::string("\xff\xff\xff\xff\x1f"), "System.FormatException"},            // 33 bits
    };
    for (const Case& c : cases)
    {
        Reader* reader = NewReader(MemoryOver(Bytes(c.bytes)));
        EXPECT_EQ(RaisedClass([&] { System_IO_BinaryReader_ReadString(reader, nullptr); }), c.raised);
    }
    Reader* reader = NewReader(MemoryOver(Bytes("ab")));
    // The count is an upper limit here, so even the largest one returns just the two bytes
    // present.
    EXPECT_EQ(Contents(System_IO_BinaryReader_ReadBytes(reader, 0x7FFFFFFF, nullptr)), "ab");
    EXPECT_EQ(RaisedClass([&] { System_IO_BinaryReader_ReadBytes(reader, -1, nullptr); }),
              "System.ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedClass([&] { NewReader(nullptr); }), "System.ArgumentNullException");
}

TEST_F(StreamsTest, ClosingAReaderOrWriterClosesItsStreamUnlessLeftOpen)
{
    Memory* stream = NewMemory();
    Writer* writer = NewWriter(stream);
    // Disposing the writer closes the stream beneath it as well, which is why the stream stops
    // being writable.
    System_IO_BinaryWriter_Dispose(writer, nullptr);
    EXPECT_FALSE(System_IO_MemoryStream_get_CanWrite(stream, nullptr));
    EXPECT_EQ(RaisedClass([&] { System_IO_BinaryWriter_Write_Int32(writer, 1, nullptr); }),
              "System.ObjectDisposedException");
    // A writer cannot be made over a stream that no longer accepts writes.
    EXPECT_EQ(RaisedClass([&] { NewWriter(stream); }), "System.ArgumentException");

    Memory* kept = NewMemory();
    auto* reader = codegen::New<Reader>(IoClass("BinaryReader"));
    System_Text_Encoding_t* encoding = System_Text_Encoding_get_UTF8(nullptr);
    // The true argument asks for the stream to be left open when the reader is closed.
    System_IO_BinaryReader_ctor_System_IO_Stream_System_Text_Encoding_Boolean(reader, AsStream(kept),
                                                                              encoding, true, nullptr);
    System_IO_BinaryReader_Close(reader, nullptr);
    EXPECT_TRUE(System_IO_MemoryStream_get_CanRead(kept, nullptr));
    // The reader refuses to work once closed, even though its stream is still open and readable.
    EXPECT_EQ(RaisedClass([&] { System_IO_BinaryReader_ReadInt32(reader, nullptr); }),
              "System.ObjectDisposedException");
}

TEST_F(StreamsTest, FileStreamWritesReadsAppendsAndRaisesByCause)
{
    const std::string path = m_Folder + "/record";
    System_IO_FileStream_t* out = OpenFile(path, kModeCreate, kAccessWrite);
    Writer* writer = NewWriter(out);
    System_IO_BinaryWriter_Write_Int32(writer, 7, nullptr);
    System_IO_BinaryWriter_Write_String(writer, vm::String::New("seven"), nullptr);
    // Four bytes for the integer, one for the text's count and five for its characters.
    EXPECT_EQ(System_IO_FileStream_get_Position(out, nullptr), 10);
    // The file was opened for writing alone, so reading is an unsupported operation rather than an
    // end of file.
    EXPECT_EQ(RaisedClass([&] { System_IO_FileStream_Read(out, Bytes("x"), 0, 1, nullptr); }),
              "System.NotSupportedException");
    // Closing the writer closes the file too, so the bytes are on disk before the next line reads
    // them by a separate route.
    System_IO_BinaryWriter_Close(writer, nullptr);
    EXPECT_EQ(FileText(path), std::string("\x07\0\0\0\x05seven", 10));

    // Append mode starts at the end of the file, so the ten bytes already there are kept and the
    // length becomes 11.
    System_IO_FileStream_t* append = OpenFile(path, kModeAppend, kAccessWrite);
    System_IO_FileStream_Write(append, Bytes("!"), 0, 1, nullptr);
    System_IO_Stream_Close(AsStream(append), nullptr);
    System_IO_Stream_Close(AsStream(append), nullptr); // a second close does nothing

    System_IO_FileStream_t* in = OpenFile(path, kModeOpen, kAccessRead);
    EXPECT_EQ(System_IO_FileStream_get_Length(in, nullptr), 11);
    Reader* reader = NewReader(in);
    EXPECT_EQ(System_IO_BinaryReader_ReadInt32(reader, nullptr), 7);
    EXPECT_EQ(Utf8(System_IO_BinaryReader_ReadString(reader, nullptr)), "seven");
    EXPECT_EQ(System_IO_BinaryReader_ReadByte(reader, nullptr), '!');
    // The reader and the file stream share one position, so the stream is at its end after the
    // reader took the last byte.
    EXPECT_EQ(System_IO_Stream_ReadByte(AsStream(in), nullptr), -1);
    System_IO_BinaryReader_Dispose(reader, nullptr);
    EXPECT_FALSE(System_IO_FileStream_get_CanRead(in, nullptr));
    EXPECT_EQ(RaisedClass([&] { System_IO_FileStream_get_Length(in, nullptr); }),
              "System.ObjectDisposedException");

    EXPECT_EQ(RaisedClass([&] { OpenFile(m_Folder + "/missing", kModeOpen, kAccessRead); }),
              "System.IO.FileNotFoundException");
    // Here the parent folder itself is absent. That raises a different exception from a missing
    // file in an existing folder, the case just before.
    EXPECT_EQ(RaisedClass([&] { OpenFile(m_Folder + "/no/such", kModeCreate, kAccessWrite); }),
              "System.IO.DirectoryNotFoundException");
    // Creating a file while asking for read access alone is a contradiction in the arguments, and
    // is reported as such although the path is valid.
    EXPECT_EQ(RaisedClass([&] { OpenFile(path, kModeCreate, kAccessRead); }), "System.ArgumentException");
}

TEST_F(StreamsTest, FileInfoTellsTheFilesPresentState)
{
    const std::string path = m_Folder + "/profile.bak";
    System_IO_FileInfo_t* entry = Entry(path);
    // Name, extension and folder come from the path text, so they are available before the file
    // exists.
    EXPECT_EQ(Utf8(System_IO_FileInfo_get_Name(entry, nullptr)), "profile.bak");
    EXPECT_EQ(Utf8(System_IO_FileInfo_get_Extension(entry, nullptr)), ".bak");
    EXPECT_EQ(Utf8(System_IO_FileInfo_get_DirectoryName(entry, nullptr)), m_Folder);
    EXPECT_EQ(Utf8(System_IO_FileInfo_get_Extension(Entry(m_Folder + "/profile"), nullptr)), "");
    EXPECT_FALSE(System_IO_FileInfo_get_Exists(entry, nullptr));
    // An existing folder does not count as an existing file.
    EXPECT_FALSE(System_IO_FileInfo_get_Exists(Entry(m_Folder), nullptr));
    // For a missing file the time getter answers a fixed value, while the length getter below and
    // the time setter both raise.
    EXPECT_EQ(System_IO_FileInfo_get_LastWriteTimeUtc(entry, nullptr).ticks, 504911232000000000LL);
    EXPECT_EQ(RaisedClass([&] { System_IO_FileInfo_get_Length(entry, nullptr); }),
              "System.IO.FileNotFoundException");
    System_DateTime_t when{};
    when.ticks = 638000000000000000LL; // 2022-09-23, a whole second
    // Kind 1 is DateTimeKind.Utc, and the getter must hand the same kind back. Using a whole
    // second lets the time survive file systems that store coarser stamps than 100-nanosecond
    // ticks.
    when.kind = 1;
    EXPECT_EQ(RaisedClass([&] { System_IO_FileInfo_set_LastWriteTimeUtc(entry, when, nullptr); }),
              "System.IO.FileNotFoundException");

    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its length is asked for.
    std::ofstream(path) << "12345";
    // The same entry object answered false earlier, so its state must be read from disk again and
    // not remembered from the first query.
    EXPECT_TRUE(System_IO_FileInfo_get_Exists(entry, nullptr));
    EXPECT_EQ(System_IO_FileInfo_get_Length(entry, nullptr), 5);
    System_IO_FileInfo_set_LastWriteTimeUtc(entry, when, nullptr);
    const System_DateTime_t back = System_IO_FileInfo_get_LastWriteTimeUtc(entry, nullptr);
    EXPECT_EQ(back.ticks, when.ticks);
    EXPECT_EQ(back.kind, 1);
    System_IO_FileStream_t* in = System_IO_FileInfo_OpenRead(entry, nullptr);
    EXPECT_EQ(System_IO_FileStream_get_Length(in, nullptr), 5);
    System_IO_Stream_Dispose(AsStream(in), nullptr);
    System_IO_FileInfo_Delete(entry, nullptr);
    EXPECT_FALSE(System_IO_FileInfo_get_Exists(entry, nullptr));
    // Deleting a file that is already gone does nothing.
    System_IO_FileInfo_Delete(entry, nullptr);

    // A relative name is taken from the current folder.
    const std::string relative = Utf8(System_IO_FileInfo_get_FullName(Entry("some/./file.txt"), nullptr));
    // The "." segment is dropped when the full name is formed, and no such file has to exist.
    EXPECT_EQ(relative, (std::filesystem::current_path() / "some/file.txt").string());
    EXPECT_EQ(RaisedClass([&] { Entry(""); }), "System.ArgumentException");
}

TEST_F(StreamsTest, TimeSpanComponentsTotalsAndTexts)
{
    System_TimeSpan_t span{};
    // The arguments are days, hours, minutes, seconds and milliseconds. The constructor fills the
    // value in place through its address.
    System_TimeSpan_ctor_Int32_Int32_Int32_Int32_Int32(&span, 1, 2, 3, 4, 5, nullptr);
    EXPECT_EQ(System_TimeSpan_get_Days(&span, nullptr), 1);
    EXPECT_EQ(System_TimeSpan_get_Hours(&span, nullptr), 2);
    EXPECT_EQ(System_TimeSpan_get_Minutes(&span, nullptr), 3);
    EXPECT_EQ(System_TimeSpan_get_Seconds(&span, nullptr), 4);
    EXPECT_EQ(System_TimeSpan_get_Milliseconds(&span, nullptr), 5);
    // The fraction is printed in ticks, seven digits wide: 5 milliseconds are 50000 ticks, hence
    // .0050000.
    EXPECT_EQ(Utf8(System_TimeSpan_ToString(&span, nullptr)), "1.02:03:04.0050000");
    System_TimeSpan_t negative = System_TimeSpan_FromHours(-1.5, nullptr);
    // One and a half hours are 5400 seconds of 10,000,000 ticks.
    EXPECT_EQ(negative._ticks, -54000000000LL);
    // The sign applies to the components too: -1.5 hours is -1 hour and -30 minutes. The text form
    // shows a single minus in front instead.
    EXPECT_EQ(System_TimeSpan_get_Minutes(&negative, nullptr), -30);
    EXPECT_DOUBLE_EQ(System_TimeSpan_get_TotalHours(&negative, nullptr), -1.5);
    EXPECT_EQ(Utf8(System_TimeSpan_ToString(&negative, nullptr)), "-01:30:00");
    EXPECT_EQ(System_TimeSpan_FromSeconds(0.0004, nullptr)._ticks, 0); // whole milliseconds
    // 0.6 milliseconds rounds up to one, which is 10,000 ticks, while the 0.4 above rounds down to
    // none.
    EXPECT_EQ(System_TimeSpan_FromSeconds(0.0006, nullptr)._ticks, 10000);
    // The minimum is -2^63 ticks. Its positive counterpart does not fit in 64 signed bits, so
    // negation overflows, as does going one tick lower.
    System_TimeSpan_t minimum = System_TimeSpan_get_MinValue(nullptr);
    EXPECT_EQ(RaisedClass([&] { System_TimeSpan_Negate(&minimum, nullptr); }), "System.OverflowException");
    EXPECT_EQ(
        RaisedClass([&]
                    { System_TimeSpan_Subtract(&minimum, System_TimeSpan_FromTicks(1, nullptr), nullptr); }),
        "System.OverflowException");
    // Formatting must manage the same value without overflowing, although its magnitude is one
    // more than the largest positive tick count.
    EXPECT_EQ(Utf8(System_TimeSpan_ToString(&minimum, nullptr)), "-10675199.02:48:05.4775808");
    QorvClass* spanClass = vm::Class::FromName(qorv_defaults.corlib, "System", "TimeSpan");
    QorvObject* boxed = vm::Object::Box(spanClass, &negative);
    EXPECT_TRUE(System_TimeSpan_Equals(&negative, boxed, nullptr));
    // A positive span compares greater than the boxed -1.5 hours. Null below also sorts before a
    // value, but an object of another type is refused.
    EXPECT_EQ(System_TimeSpan_CompareTo(&span, boxed, nullptr), 1);
    EXPECT_EQ(System_TimeSpan_CompareTo(&span, nullptr, nullptr), 1);
    EXPECT_EQ(RaisedClass(
                  [&] {
                      System_TimeSpan_CompareTo(&span, reinterpret_cast<QorvObject*>(vm::String::New("x")),
                                                nullptr);
                  }),
              "System.ArgumentException");
    // Dates: the difference of two dates and a date moved by a duration.
    System_DateTime_t later{}, earlier{};
    // There are 10,000,000 ticks in a second, so the two dates lie 1000 and 10 seconds after the
    // zero date, 990 seconds apart.
    later.ticks = 1000 * 10000000LL;
    earlier.ticks = 10 * 10000000LL;
    EXPECT_EQ(System_DateTime_Subtract(&later, earlier, nullptr)._ticks, 990 * 10000000LL);
    EXPECT_EQ(System_DateTime_Add(&earlier, System_TimeSpan_FromSeconds(990, nullptr), nullptr).ticks,
              later.ticks);
}

namespace
{
std::string HexOf(QorvArray* bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Reading the bytes as unsigned keeps the shift below within 0 to 15; a signed byte of 0x80 or
    // more would give a negative index.
    const uint8_t* first = static_cast<const uint8_t*>(vm::Array::GetFirstElementAddress(bytes));
    for (size_t i = 0; i < size_t(vm::Array::GetLength(bytes)); ++i)
    {
        // High half first, so 0x0a becomes "0a" and the leading zero is kept.
        hex += kDigits[first[i] >> 4];
        hex += kDigits[first[i] & 15];
    }
    return hex;
}
} // namespace

// The published digests of "abc", from an array and from a stream; the default algorithm is SHA-1.
TEST_F(StreamsTest, DigestsAreThePublishedVectorsOfAbc)
{
    using Hash = System_Security_Cryptography_HashAlgorithm_t;
    struct Case
    {
        Hash* algorithm;
        // Size of the digest in bits. The hex text has a quarter as many characters, for example
        // 32 for 128 bits.
        int32_t bits;
        const char* digest;
    };
    const Case cases[] = {
        {reinterpret_cast<Hash*>(System_Security_Cryptography_MD5_Create(nullptr)), 128,
         "900150983cd24fb0d6963f7d28e17f72"},
        {reinterpret_cast<Hash*>(System_Security_Cryptography_SHA1_Create(nullptr)), 160,
         "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {reinterpret_cast<Hash*>(System_Security_Cryptography_SHA256_Create(nullptr)), 256,
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {System_Security_Cryptography_HashAlgorithm_Create(nullptr), 160,
         "a9993e364706816aba3e25717850c26c9cd0d89d"},
    };
    // One algorithm object computes several digests in a row, so a computation must start afresh;
    // left-over state would change the second result.
    for (const Case& c : cases)
    {
        EXPECT_EQ(System_Security_Cryptography_HashAlgorithm_get_HashSize(c.algorithm, nullptr), c.bits);
        EXPECT_EQ(HexOf(System_Security_Cryptography_HashAlgorithm_ComputeHash_ByteArray(
                      c.algorithm, Bytes("abc"), nullptr)),
                  c.digest);
        // Offset 1 and count 3 pick "abc" out of "xabcx", so the digest must match the one for the
        // whole array above.
        EXPECT_EQ(HexOf(System_Security_Cryptography_HashAlgorithm_ComputeHash_ByteArray_Int32_Int32(
                      c.algorithm, Bytes("xabcx"), 1, 3, nullptr)),
                  c.digest);
        EXPECT_EQ(HexOf(System_Security_Cryptography_HashAlgorithm_ComputeHash_System_IO_Stream(
                      c.algorithm, AsStream(MemoryOver(Bytes("abc"))), nullptr)),
                  c.digest);
        // The Hash getter repeats the result of the latest computation, the one over the stream.
        EXPECT_EQ(HexOf(System_Security_Cryptography_HashAlgorithm_get_Hash(c.algorithm, nullptr)), c.digest);
        EXPECT_EQ(RaisedClass(
                      [&] {
                          System_Security_Cryptography_HashAlgorithm_ComputeHash_ByteArray(c.algorithm,
                                                                                           nullptr, nullptr);
                      }),
                  "System.ArgumentNullException");
        // Disposal comes last because the object refuses further work after it.
        System_Security_Cryptography_HashAlgorithm_Dispose(c.algorithm, nullptr);
        EXPECT_EQ(RaisedClass(
                      [&] {
                          System_Security_Cryptography_HashAlgorithm_ComputeHash_ByteArray(
                              c.algorithm, Bytes("abc"), nullptr);
                      }),
                  "System.ObjectDisposedException");
    }
}

// Closes the stream when the scope ends, also when a read raised.
struct DeflateClosedAtEnd
{
    // Must point to a stream whose constructor has already succeeded, since the destructor
    // disposes it unconditionally.
    System_IO_Compression_DeflateStream_t* stream;
    ~DeflateClosedAtEnd()
    {
        System_IO_Stream_Dispose(reinterpret_cast<System_IO_Stream_t*>(stream), nullptr);
    }
};

// Raw DEFLATE: what is written comes back through a reading stream; the empty stream is the two
// bytes of one empty final block; a body cut anywhere or damaged raises InvalidDataException.
TEST_F(StreamsTest, DeflateStreamsRoundTripAndRefuseTornBodies)
{
    using Deflate = System_IO_Compression_DeflateStream_t;
    // IoClass looks in System.IO alone, and this class lives in another namespace, so it is looked
    // up here.
    QorvClass* deflateClass =
        vm::Class::FromName(qorv_defaults.corlib, "System.IO.Compression", "DeflateStream");
    ASSERT_NE(deflateClass, nullptr);
    vm::Class::Init(deflateClass);
    // Returns the raw compressed bytes of the text. An empty text makes no Write call at all, so
    // that case tests what closing alone produces.
    auto compress = [&](const std::string& text)
    {
        Memory* out = NewMemory();
        auto* deflate = codegen::New<Deflate>(deflateClass);
        // Mode 1 compresses. The true argument keeps the memory stream open, so it can still be
        // checked after the compressor is disposed.
        System_IO_Compression_DeflateStream_ctor_System_IO_Stream_System_IO_Compression_CompressionMode_Boolean(
            deflate, AsStream(out), 1, true, nullptr);
        // Writes go in pieces of at most 1000 bytes: a text of 2500 is sent as 1000, 1000 and 500.
        for (size_t at = 0; at < text.size(); at += 1000)
            System_IO_Compression_DeflateStream_Write(deflate, Bytes(text.substr(at, 1000)), 0,
                                                      int32_t(std::min<size_t>(1000, text.size() - at)),
                                                      nullptr);
        // Must come before ToArray, because the compressor can finish the data only once it knows
        // that no more will be written.
        System_IO_Stream_Dispose(AsStream(deflate), nullptr);
        EXPECT_TRUE(System_IO_MemoryStream_get_CanWrite(out, nullptr)); // left open
        return Contents(System_IO_MemoryStream_ToArray(out, nullptr));
    };
    // Returns the expanded text. An exception from the constructor or a read passes through to the
    // caller, which the damaged-input checks below depend on.
    auto decompress = [&](const std::string& body)
    {
        auto* deflate = codegen::New<Deflate>(deflateClass);
        System_IO_Compression_DeflateStream_ctor_System_IO_Stream_System_IO_Compression_CompressionMode(
            deflate, AsStream(MemoryOver(Bytes(body))), 0, nullptr);
        // Declared after the constructor call, so a stream that failed to construct is not
        // disposed.
        const DeflateClosedAtEnd closer{deflate};
        std::string text;
        // A buffer of 777 bytes does not line up with the 1000-byte writes, so reads end in the
        // middle of written pieces.
        QorvArray* step = Bytes(std::string(777, '\0'));
        for (;;)
        {
            // Zero marks the end of the data. A short read does not, so the loop goes on until it
            // sees zero.
            const int32_t read = System_IO_Compression_DeflateStream_Read(deflate, step, 0, 777, nullptr);
            if (read == 0)
                break;
            // Only the first part of the buffer is fresh; the rest may hold bytes from an earlier
            // read.
            text += Contents(step).substr(0, size_t(read));
        }
        return text;
    };
    std::string text;
    // The numbers repeat every 97 lines, which gives the compressor enough repetition for the
    // fourfold saving expected below.
    for (int32_t i = 0; i < 3000; ++i)
        text += "line " + std::to_string(i % 97) + "\n";
    const std::string body = compress(text);
    EXPECT_LT(body.size(), text.size() / 4);
    EXPECT_EQ(decompress(body), text);
    // Reads that fill the buffer after zlib has taken all of the input: the rest of a long match,
    // or the stream's end, is still inside zlib when that read returns.
    for (const size_t length : {size_t(777), size_t(1000), size_t(777 * 5 + 84), size_t(777 * 11)})
    {
        // The first half cycles through the alphabet in a scrambled order (a, p, e, ...), and the
        // rest is one long run of "x". Lengths 777 and 777 * 11 fill the read buffer exactly, so
        // the end of the stream has to be found by one more read.
        std::string mixed;
        for (size_t i = 0; mixed.size() < length / 2; ++i)
            mixed += char('a' + (i * 7919) % 26);
        mixed.resize(length, 'x');
        EXPECT_EQ(decompress(compress(mixed)), mixed) << length;
        const std::string repeated(length, 'r');
        EXPECT_EQ(decompress(compress(repeated)), repeated) << length;
    }
    // The size is given because the second byte is zero and would otherwise be lost.
    EXPECT_EQ(compress(""), std::string("\x03\x00", 2));
    EXPECT_EQ(decompress(compress("")), "");
    // Cut 0 is included: an empty body is torn input, unlike the two-byte stream that stands for
    // an empty text. Stepping by 7 samples the cuts without trying every one.
    for (size_t cut = 0; cut < body.size(); cut += 7)
        EXPECT_EQ(RaisedClass([&] { decompress(body.substr(0, cut)); }), "System.IO.InvalidDataException")
            << cut;
    // The low three bits of 0xFF announce a final block of type 3, which DEFLATE reserves, so the
    // data is refused at its first block header.
    EXPECT_EQ(RaisedClass([&] { decompress(std::string("\xff\xff\xff\xff", 4)); }),
              "System.IO.InvalidDataException");

    auto* reading = codegen::New<Deflate>(deflateClass);
    System_IO_Compression_DeflateStream_ctor_System_IO_Stream_System_IO_Compression_CompressionMode(
        reading, AsStream(MemoryOver(Bytes(body))), 0, nullptr);
    // A stream opened for expanding accepts no writes, and it cannot tell its length.
    EXPECT_EQ(
        RaisedClass([&] { System_IO_Compression_DeflateStream_Write(reading, Bytes("x"), 0, 1, nullptr); }),
        "System.NotSupportedException");
    EXPECT_EQ(RaisedClass([&] { System_IO_Compression_DeflateStream_get_Length(reading, nullptr); }),
              "System.NotSupportedException");
    System_IO_Stream_Close(AsStream(reading), nullptr);
    // After closing, a read is refused for being disposed and does not answer 0 as it would at the
    // end of the data.
    EXPECT_EQ(
        RaisedClass([&] { System_IO_Compression_DeflateStream_Read(reading, Bytes("x"), 0, 1, nullptr); }),
        "System.ObjectDisposedException");
    EXPECT_EQ(RaisedClass([&] { NewReader(nullptr); }), "System.ArgumentNullException");
}

} // namespace qorv::corlib::streams_test
