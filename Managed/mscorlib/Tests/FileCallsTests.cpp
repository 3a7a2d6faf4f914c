// The core library's file, directory and console calls through the managed methods that converted
// code calls, on files in a fresh temporary directory.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/os/File.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/String.h"
#include "mscorlib/FileIO.h"
#include "mscorlib/FileStat.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Runs FileIO's calls against real files and compares their answers, their error codes and the
// state on disk, partly through std::filesystem as an independent witness. SetUp makes a new
// directory for each test and TearDown deletes it with its contents, so tests may reuse file
// names. Calls report failure through an error out-parameter, while bad arguments raise a managed
// exception. Tests preset the parameter to a value other than the expected one where they check
// that the call wrote it.
void QorvRegisterProgram();

namespace qorv::corlib::test
{

namespace
{

using qorv::test::Utf8;
using qorv::test::Raised;

class FileCallsTest : public qorv::test::ScriptRuntimeTest
{
protected:
    FileCallsTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    void SetUp() override
    {
        ScriptRuntimeTest::SetUp();
        // mkdtemp replaces the six X in place, so the pattern must be a writable string;
        // afterwards it holds the real path. The member takes it only once the directory exists.
        std::string pattern = (std::filesystem::temp_directory_path() / "filecalls-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Directory = pattern;
    }

    void TearDown() override
    {
        std::filesystem::remove_all(m_Directory);
        ScriptRuntimeTest::TearDown();
    }

    std::string PathOf(const char* name) const { return m_Directory + "/" + name; }
    static QorvString* Text(const std::string& text) { return vm::String::New(text.c_str()); }

    // Byte i is the letter i places after a, so Bytes(6) is abcdef and a copied piece shows which
    // offset it came from.
    static QorvArray* Bytes(int32_t length)
    {
        QorvArray* bytes = vm::Array::NewFromElementClass(qorv_defaults.byteClass, length);
        for (int32_t i = 0; i < length; ++i)
            vm::Array::Element<uint8_t>(bytes, i) = static_cast<uint8_t>('a' + i);
        return bytes;
    }

    // Opens (creating) a file holding "0123456789".
    intptr_t OpenTenBytes(const char* name)
    {
        // The stream is a temporary that closes at the end of the statement. The ten bytes are
        // therefore in the file before it is opened below with no sharing.
        std::ofstream(PathOf(name)) << "0123456789";
        int32_t error = -1;
        const intptr_t handle =
            System_IO_FileIO_Open(Text(PathOf(name)), os::kFileModeOpen, os::kFileAccessReadWrite,
                                  os::kFileShareNone, 0, &error, nullptr);
        EXPECT_EQ(error, 0);
        return handle;
    }

    std::string m_Directory;
};

// A range past the array's end transfers nothing and reports no error; a negative offset or count
// is refused before the file is touched, so no sum can wrap into a range outside the array.
TEST_F(FileCallsTest, ReadsAndWritesCheckTheirRangeBeforeTheFile)
{
    const intptr_t handle = OpenTenBytes("range.bin");
    using Transfer = int32_t (*)(intptr_t, QorvArray*, int32_t, int32_t, int32_t*, const QorvMethod*);
    // Read and Write have the same signature, so one table of ranges can drive both.
    const Transfer transfers[] = {&System_IO_FileIO_Read, &System_IO_FileIO_Write};
    struct Case
    {
        int32_t offset;
        int32_t count;
        bool raises;
    };
    // The array has 10 bytes. Offset 8 with count 4 would end at 12, so nothing moves, not even
    // the two bytes that would fit. Offset -4 with count 4 sums to 0, which looks valid if only
    // the sum is checked; that is why each number is tested for its sign first.
    const Case cases[] = {{8, 4, false}, {10, 1, false}, {0, 11, false},      {-1, 1, true},
                          {-4, 4, true}, {2, -1, true},  {INT32_MIN, 8, true}};
    for (Transfer transfer : transfers)
        for (const Case& c : cases)
        {
            QorvArray* bytes = Bytes(10);
            // Both start at -1, so the zeros expected below must have come from the call.
            int32_t error = -1;
            int32_t answer = -1;
            QorvException* raised =
                Raised([&] { answer = transfer(handle, bytes, c.offset, c.count, &error, nullptr); });
            if (c.raises)
            {
                ASSERT_NE(raised, nullptr) << c.offset << ", " << c.count;
                EXPECT_STREQ(raised->object.klass->name, "ArgumentOutOfRangeException");
            }
            else
            {
                EXPECT_EQ(raised, nullptr);
                EXPECT_EQ(answer, 0) << c.offset << ", " << c.count;
                EXPECT_EQ(error, 0);
            }
            EXPECT_EQ(vm::Array::Element<uint8_t>(bytes, 0), 'a') << "the array is unchanged";
            // Seeking 0 from the current place only reports the position. The handle is shared by
            // all rows, so a transfer that moved it would show here.
            EXPECT_EQ(System_IO_FileIO_Seek(handle, 0, os::kSeekCurrent, &error, nullptr), 0)
                << "the file was not touched";
        }
    int32_t error = -1;
    // Still ten bytes, so no Write in the table extended the file.
    EXPECT_EQ(System_IO_FileIO_GetLength(handle, &error, nullptr), 10);
    EXPECT_TRUE(System_IO_FileIO_Close(handle, &error, nullptr));
}

// Bytes written at an offset of the array read back at another; the length, status, move and
// deletion go through the file layer.
TEST_F(FileCallsTest, FilesRoundTripThroughTheLayer)
{
    const intptr_t handle = OpenTenBytes("data.bin");
    int32_t error = -1;
    QorvArray* source = Bytes(6);
    // The file ends at 10. Writing cde, the three bytes from index 2 of abcdef, makes it 13 long.
    // Reading four bytes from position 9 then gives the old last byte and the new three, 9cde,
    // placed at index 4 of the target.
    EXPECT_EQ(System_IO_FileIO_Seek(handle, 0, os::kSeekEnd, &error, nullptr), 10);
    EXPECT_EQ(System_IO_FileIO_Write(handle, source, 2, 3, &error, nullptr), 3);
    EXPECT_EQ(System_IO_FileIO_GetLength(handle, &error, nullptr), 13);
    EXPECT_EQ(System_IO_FileIO_Seek(handle, 9, os::kSeekBegin, &error, nullptr), 9);
    QorvArray* target = vm::Array::NewFromElementClass(qorv_defaults.byteClass, 8);
    EXPECT_EQ(System_IO_FileIO_Read(handle, target, 4, 4, &error, nullptr), 4);
    EXPECT_EQ(std::string(static_cast<char*>(vm::Array::GetFirstElementAddress(target)) + 4, 4), "9cde");
    // Cuts the file from 13 to 5 bytes, the length that GetFileStat reports by path after the
    // handle is closed.
    EXPECT_TRUE(System_IO_FileIO_SetLength(handle, 5, &error, nullptr));
    EXPECT_EQ(System_IO_FileIO_GetFileType(handle, &error, nullptr), os::kFileTypeDisk);
    EXPECT_TRUE(System_IO_FileIO_Close(handle, &error, nullptr));

    System_IO_FileStat_t stat{};
    ASSERT_TRUE(System_IO_FileIO_GetFileStat(Text(PathOf("data.bin")), &stat, &error, nullptr));
    EXPECT_EQ(Utf8(stat.Name), "data.bin");
    EXPECT_EQ(stat.Length, 5);
    EXPECT_GT(stat.LastWriteTime, os::kFileTimeAtUnixEpoch);

    EXPECT_TRUE(
        System_IO_FileIO_MoveFile(Text(PathOf("data.bin")), Text(PathOf("moved.bin")), &error, nullptr));
    // Deleting under the new name succeeds only if the move really put the file there.
    EXPECT_TRUE(System_IO_FileIO_DeleteFile(Text(PathOf("moved.bin")), &error, nullptr));
    EXPECT_FALSE(std::filesystem::exists(PathOf("moved.bin")));
    EXPECT_TRUE(System_IO_FileIO_CreateDirectory(Text(PathOf("sub")), &error, nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("sub")));
    EXPECT_TRUE(System_IO_FileIO_RemoveDirectory(Text(PathOf("sub")), &error, nullptr));
    EXPECT_FALSE(std::filesystem::exists(PathOf("sub")));
    EXPECT_FALSE(Utf8(System_IO_FileIO_GetCurrentDirectory(&error, nullptr)).empty());
}

// A listing answers full paths in ascending byte order, whatever order the files were made in.
TEST_F(FileCallsTest, ListingsAreOrderedFullPaths)
{
    // Made out of order, so a listing in order of creation would fail. c.dat is there to be
    // filtered out by the pattern.
    std::ofstream(PathOf("b.txt")) << "b";
    std::ofstream(PathOf("a.txt")) << "a";
    std::ofstream(PathOf("c.dat")) << "c";
    int32_t error = -1;
    // The pattern is a full path ending in the wildcard, not a bare *.txt, and the directory is
    // passed separately.
    QorvArray* entries = System_IO_FileIO_GetFileSystemEntries(Text(m_Directory), Text(PathOf("*.txt")), 0, 0,
                                                               &error, nullptr);
    EXPECT_EQ(error, 0);
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(vm::Array::GetLength(entries), 2u);
    EXPECT_EQ(Utf8(vm::Array::Element<QorvString*>(entries, 0)), PathOf("a.txt"));
    EXPECT_EQ(Utf8(vm::Array::Element<QorvString*>(entries, 1)), PathOf("b.txt"));
}

// Missing paths answer -1 or false with the not-found code; a null path raises.
TEST_F(FileCallsTest, MissingPathsReportNotFound)
{
    int32_t error = 0;
    EXPECT_EQ(System_IO_FileIO_GetFileAttributes(Text(PathOf("missing.txt")), &error, nullptr), -1);
    EXPECT_EQ(error, os::ERROR_FILE_NOT_FOUND);
    // Cleared again so that the code left by the first call cannot satisfy the second check.
    error = 0;
    System_IO_FileStat_t stat{};
    EXPECT_FALSE(System_IO_FileIO_GetFileStat(Text(PathOf("missing.txt")), &stat, &error, nullptr));
    EXPECT_EQ(error, os::ERROR_FILE_NOT_FOUND);
    // A failed call leaves the name null, so callers must look at the answer before they use the
    // record.
    EXPECT_EQ(stat.Name, nullptr);
    QorvException* raised = Raised([&] { System_IO_FileIO_GetFileAttributes(nullptr, &error, nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_STREQ(raised->object.klass->name, "ArgumentNullException");
}

// The console handles are the layer's standard handles; every separator is '/' but the path
// separator, ':'.
TEST_F(FileCallsTest, ConsoleHandlesAndSeparators)
{
    EXPECT_EQ(System_IO_FileIO_get_ConsoleInput(nullptr),
              reinterpret_cast<intptr_t>(os::File::GetStdInput()));
    EXPECT_EQ(System_IO_FileIO_get_ConsoleOutput(nullptr),
              reinterpret_cast<intptr_t>(os::File::GetStdOutput()));
    EXPECT_EQ(System_IO_FileIO_get_ConsoleError(nullptr),
              reinterpret_cast<intptr_t>(os::File::GetStdError()));
    // Without this, the checks above would also pass if output and error were one handle.
    EXPECT_NE(System_IO_FileIO_get_ConsoleOutput(nullptr), System_IO_FileIO_get_ConsoleError(nullptr));
    EXPECT_EQ(System_IO_FileIO_get_DirectorySeparatorChar(nullptr), u'/');
    EXPECT_EQ(System_IO_FileIO_get_AltDirectorySeparatorChar(nullptr), u'/');
    EXPECT_EQ(System_IO_FileIO_get_VolumeSeparatorChar(nullptr), u'/');
    EXPECT_EQ(System_IO_FileIO_get_PathSeparator(nullptr), u':');
}

} // namespace

} // namespace qorv::corlib::test
