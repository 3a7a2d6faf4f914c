// Skarrow.SafeFile and Skarrow.FileUtil over the guarded-file store, in a temporary folder with a
// clock the test sets.
// The date type before the generated prototypes that return it.
#include "mscorlib/DateTime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdint>
#include <cstdio>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Logging/LogListeners.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Files/GuardedFile.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/FileUtil.h"
#include "Skarrow/HashUtil.h"
#include "Skarrow/SafeFile.h"
#include "Skarrow/StreamUtil.h"
#include "SkarrowTests/TrickleStream.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/BinaryReader.h"
#include "mscorlib/BinaryWriter.h"
#include "mscorlib/FileInfo.h"
#include "mscorlib/MemoryStream.h"

namespace guarded_files_facade_tests
{
// 2030-01-01 00:00:00 UTC, the clock of every test here.
constexpr int64_t kTestNow = int64_t(1893456000) * guarded::kOneSecondNs;
// In nanoseconds, the unit the guarded file times use. It is signed, so kTestNow minus a multiple
// of it gives plain past dates.
constexpr int64_t kTestHour = 3600 * guarded::kOneSecondNs;
// Returns the same instant on each call, so no time passes during a test and file dates can be
// compared for equality instead of within a tolerance.
int64_t TestClock()
{
    return kTestNow;
}

// Fixture that drives the generated C# methods with plain C++ strings. GoogleTest builds a new
// object for each test, so each starts with its own folder and no copies left by another. The
// static helpers convert between std::string and managed arrays, and those named after dates work
// on the real file times that decide which copy is newest.
class GuardedFilesFacade : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        // The override is a process-wide function pointer, so it is paired with the reset in
        // TearDown. A test that needs the system clock clears it again in its own body.
        SetUtcClockOverride(&TestClock);
    }
    void TearDown() override
    {
        // Without this the fixed clock would stay in force for later tests of other fixtures.
        // Clearing it twice, as after the rotation test, changes nothing.
        SetUtcClockOverride(nullptr);
        GameServicesTest::TearDown();
    }

    // The length comes from the string's size, so embedded zero bytes are kept. Literals holding
    // zeros must therefore be passed as std::string with an explicit length.
    static QorvArray* ByteArray(const std::string& bytes)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(bytes.size()));
        if (!bytes.empty())
            std::memcpy(qorv::vm::Array::GetFirstElementAddress(array), bytes.data(), bytes.size());
        return array;
    }
    // A null array becomes "<null>" and an empty array becomes "", so a read that found nothing
    // cannot be mistaken for a read of empty data.
    static std::string Contents(QorvArray* array)
    {
        if (array == nullptr)
            return "<null>";
        const char* first = static_cast<const char*>(qorv::vm::Array::GetFirstElementAddress(array));
        return std::string(first, first + qorv::codegen::ArrayLength(array));
    }
    static QorvClass* CorlibClass(const char* space, const char* name)
    {
        QorvClass* klass = qorv::vm::Class::FromName(qorv_defaults.corlib, space, name);
        // EXPECT rather than ASSERT, because the ASSERT macros can be used only in functions that
        // return void.
        EXPECT_NE(klass, nullptr) << name;
        qorv::vm::Class::Init(klass);
        return klass;
    }
    // New only allocates, so a constructor must follow at once. Null selects the constructor for
    // an empty stream to write into, and an array selects the one that reads from those bytes.
    static System_IO_MemoryStream_t* NewMemory(QorvArray* bytes)
    {
        auto* stream = qorv::codegen::New<System_IO_MemoryStream_t>(CorlibClass("System.IO", "MemoryStream"));
        if (bytes == nullptr)
            System_IO_MemoryStream_ctor(stream, nullptr);
        else
            System_IO_MemoryStream_ctor_ByteArray(stream, bytes, nullptr);
        return stream;
    }
    // The cast goes through void, so the compiler checks nothing. Pass only objects whose managed
    // class derives from Stream.
    static System_IO_Stream_t* AsStream(void* stream) { return static_cast<System_IO_Stream_t*>(stream); }
    // The file need not exist: one test builds an entry for a missing copy to see it reported as
    // absent.
    static System_IO_FileInfo_t* Entry(const std::string& path)
    {
        auto* entry = qorv::codegen::New<System_IO_FileInfo_t>(CorlibClass("System.IO", "FileInfo"));
        System_IO_FileInfo_ctor(entry, Text(path.c_str()), nullptr);
        return entry;
    }
    // The bare path. Rotated copies add a dot and an index to it, such as "profile.3".
    std::string Base() const { return m_Folder / "profile"; }
    QorvString* BaseText() const { return Text(Base().c_str()); }

    // Stores the whole array (offset 0, count -1) under an optional key. With copies 0 and modulo
    // 0 the bare file is written; with copies 0 and modulo 5 one numbered copy is written, its
    // index wrapping after 4; copies 1 adds a second target.
    void SafeWrite(const std::string& bytes, const char* key, int32_t copies, int32_t modulo)
    {
        Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32(
            BaseText(), ByteArray(bytes), key == nullptr ? nullptr : Text(key), 0, -1, copies, modulo,
            nullptr);
    }
    // Managed exceptions pass through this helper, so a read that is expected to fail has to be
    // wrapped in RaisedBy.
    std::string SafeRead(const char* key)
    {
        return Contents(
            Skarrow_SafeFile_Read_String_String(BaseText(), key == nullptr ? nullptr : Text(key), nullptr));
    }
    // A failed ASSERT here returns from the helper alone. The calling test is marked as failed but
    // runs on.
    static void Date(const std::string& path, int64_t timeNs)
    {
        ASSERT_TRUE(guarded::SetWriteTimeNs(path, timeNs));
    }
    static int64_t DateOf(const std::string& path)
    {
        int64_t time = 0;
        EXPECT_TRUE(guarded::GetWriteTimeNs(path, time));
        return time;
    }
    // A file that cannot be opened gives an empty string, which is why the callers that check for
    // existence compare the size with zero.
    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The stream is closed when the function returns. Rewriting also renews the file's write time,
    // so a test that depends on age must call Date after this, not before.
    static void PutFileText(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    TempFolder m_Folder;
};

TEST_F(GuardedFilesFacade, SafeFileRoundTripsAndAnotherKeyRaises)
{
    SafeWrite("profile data", "test key", 1, 5);
    EXPECT_EQ(SafeRead("test key"), "profile data");
    EXPECT_EQ(
        RaisedBy([&] { SafeRead("other key"); }),
        "System.IO.IOException: The saved data is damaged or was written with another key; no copy could "
        "be verified.");
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with that type name. Reading keyed data without a key fails just as another key does.
    EXPECT_EQ(RaisedBy([&] { SafeRead(nullptr); }).rfind("System.IO.IOException", 0), 0u);
    // The keyed copies from above are still on disk and do not verify without a key, so the empty
    // result must come from the bare file written here. An empty payload is valid data, not a
    // missing file.
    SafeWrite("", nullptr, 0, 0);
    EXPECT_EQ(SafeRead(nullptr), "");
    EXPECT_EQ(
        RaisedBy(
            [&]
            { Skarrow_SafeFile_Read_String_String(Text((m_Folder / "missing").c_str()), nullptr, nullptr); })
            .rfind("System.IO.FileNotFoundException", 0),
        0u);
}

// The digest of every safe file, checked against the published SHA-1 of "abc" and against the
// digest stored by a write without a key.
TEST_F(GuardedFilesFacade, HashUtilIsTheSafeFilesDigest)
{
    EXPECT_EQ(
        Contents(Skarrow_HashUtil_ComputeHash(ByteArray("abc"), nullptr)),
        std::string("\xa9\x99\x3e\x36\x47\x06\x81\x6a\xba\x3e\x25\x71\x78\x50\xc2\x6c\x9c\xd0\xd8\x9d", 20));
    SafeWrite("abc", nullptr, 0, 0);
    // The stored form begins with a four-byte digest length, so the 20 digest bytes start at
    // offset 4. This pins the layout on disk as well as the algorithm.
    EXPECT_EQ(FileText(Base()).substr(4, 20),
              Contents(Skarrow_HashUtil_ComputeHash(ByteArray("abc"), nullptr)));
    EXPECT_EQ(RaisedBy([] { Skarrow_HashUtil_ComputeHash(nullptr, nullptr); })
                  .rfind("System.ArgumentNullException", 0),
              0u);
}

TEST_F(GuardedFilesFacade, SafeFileWriteChecksItsArgumentsBeforeTouchingAFile)
{
    QorvArray* data = ByteArray("abcdef");
    struct Case
    {
        QorvArray* data;
        QorvString* path;
        int32_t offset, count;
        const char* raised;
    };
    // The array holds 6 bytes. Count 7 runs past the end from offset 0, and offset 4 with count 3
    // ends at 7, although both values are in range on their own. Of the negative counts, -1 is
    // accepted as "the rest" and -2 is refused.
    const Case cases[] = {
        {nullptr, BaseText(), 0, -1, "System.ArgumentNullException"},
        {data, nullptr, 0, -1, "System.ArgumentNullException"},
        {data, BaseText(), -1, -1, "System.ArgumentOutOfRangeException"},
        {data, BaseText(), 0, 7, "System.ArgumentOutOfRangeException"},
        {data, BaseText(), 4, 3, "System.ArgumentOutOfRangeException"},
        {data, BaseText(), 0, -2, "System.ArgumentOutOfRangeException"},
    };
    for (const Case& c : cases)
    {
        const std::string raised = RaisedBy(
            [&]
            {
                Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32(
                    c.path, c.data, nullptr, c.offset, c.count, 1, 5, nullptr);
            });
        // The text has the form "Type: message", so the part before the first colon is the type.
        // If nothing was raised the text is empty and the comparison fails as it should.
        EXPECT_EQ(raised.substr(0, raised.find(':')), c.raised) << c.offset << " " << c.count;
    }
    // Checked before the valid write below, which would itself leave a file behind.
    EXPECT_TRUE(guarded::ListCandidates(Base(), false).empty());
    // count -1 with a positive offset stores the rest of the array.
    Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32(BaseText(), data, nullptr, 2, -1,
                                                                           0, 0, nullptr);
    EXPECT_EQ(SafeRead(nullptr), "cdef");
}

// A save torn by a crash (the newest copy cut short, or a length field beyond the file) is logged
// and the previous save is read instead of losing the profile.
TEST_F(GuardedFilesFacade, SafeFileReadSkipsATornCopy)
{
    SafeWrite("previous", "test key", 0, 5);
    // An hour older than the copy damaged below, so the damaged copy is the one tried first and
    // this one has to be reached by skipping it.
    Date(Base() + ".0", kTestNow - kTestHour);
    SafeWrite("latest", "test key", 0, 5);
    const std::string newest = Base() + ".1";
    const std::string whole = FileText(newest);
    // Cut at every offset, and a digest length forged to 2 GiB.
    std::vector<std::string> cuts;
    // Runs from an empty file to one that lacks just its last byte. The complete file is left out
    // because it would verify.
    for (size_t size = 0; size < whole.size(); ++size)
        cuts.push_back(whole.substr(0, size));
    // The four bytes are little-endian 0x7fffffff, a length of 2147483647. The rest of the file is
    // intact, so the length field alone must cause the rejection.
    cuts.push_back(std::string("\xff\xff\xff\x7f", 4) + whole.substr(4));
    for (const std::string& cut : cuts)
    {
        PutFileText(newest, cut);
        // PutFileText has just renewed the write time. Setting it again keeps this copy an hour
        // ahead of copy 0 on the fixed clock.
        Date(newest, kTestNow);
        // A new capture for each cut, so the expected count of 1 belongs to this read alone.
        LogCapture log;
        EXPECT_EQ(SafeRead("test key"), "previous") << cut.size();
        EXPECT_EQ(log.Count(kLogTypeError), 1u) << cut.size();
        EXPECT_TRUE(log.Contains("SafeFile: ")) << cut.size();
    }
    // A flipped byte is skipped without a report.
    std::string flipped = whole;
    // One bit changes and the size stays the same, so the lengths still fit the file and only the
    // verification can fail. That is the same outcome as a wrong key, which is also not logged as
    // an error.
    flipped[flipped.size() - 1] ^= 0x20;
    PutFileText(newest, flipped);
    Date(newest, kTestNow);
    LogCapture log;
    EXPECT_EQ(SafeRead("test key"), "previous");
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
}

// The pull-back is checked against the system clock, which also dates the new copy.
TEST_F(GuardedFilesFacade, SafeFileRotatesFiveCopiesAndPullsAFutureCopyBack)
{
    SetUtcClockOverride(nullptr);
    const int64_t start = UtcNowNanoseconds();
    for (int32_t save = 0; save < 5; ++save)
    {
        SafeWrite("save " + std::to_string(save), nullptr, 0, 5);
        // Save 0 is dated ten hours back and save 4 six hours back, so each save is newer than
        // those before it and the next write moves on to the following index.
        Date(Base() + "." + std::to_string(save), start - (10 - save) * kTestHour);
        EXPECT_EQ(Skarrow_SafeFile_GetLatestIndex(BaseText(), false, nullptr), save);
        EXPECT_EQ(SafeRead(nullptr), "save " + std::to_string(save));
    }
    // The device clock was set back: copy 4 lies two hours ahead. The next write pulls every copy
    // back, keeping their spacing, so that copy 4 ends one second before now, and the new copy 0
    // is the newest.
    Date(Base() + ".4", start + 2 * kTestHour);
    // Taken before the write, which moves this copy too. It stands at start minus 7 hours here.
    const int64_t copy3 = DateOf(Base() + ".3");
    // The system clock moves during the write, so its "now" is known only to lie between this
    // reading and the one taken afterwards. Copy 4 is therefore checked against a range.
    const int64_t before = UtcNowNanoseconds();
    SafeWrite("after", nullptr, 0, 5);
    const int64_t after = UtcNowNanoseconds();
    const int64_t copy4 = DateOf(Base() + ".4");
    EXPECT_GE(copy4, before - guarded::kOneSecondNs);
    EXPECT_LE(copy4, after - guarded::kOneSecondNs);
    // Both sides are the distance moved. Copy 4 goes from two hours ahead to one second before
    // now, a shift of about 2 h 1 s, and copy 3 must move by exactly the same amount.
    EXPECT_EQ(copy3 - DateOf(Base() + ".3"), start + 2 * kTestHour - copy4);
    QorvArray* candidates = Skarrow_SafeFile_GetCandidates(BaseText(), true, nullptr);
    // Still five: the index after 4 wraps to 0, so the new save replaced "save 0" instead of
    // adding a sixth file.
    ASSERT_EQ(qorv::codegen::ArrayLength(candidates), 5);
    EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<QorvString*>(candidates, 0)), Base() + ".0");
    EXPECT_EQ(SafeRead(nullptr), "after");
}

// A second path gets its own targets; a read falls back to it, and with merge the numbered copies
// of both come before the two bare files.
TEST_F(GuardedFilesFacade, SafeFileKeepsASecondPath)
{
    const std::string second = m_Folder / "backup";
    // The two paths take separate copies and modulo values. Here the base gets 0 and 0, hence the
    // bare file, and the second path gets 0 and 5, hence "backup.0".
    Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32_String_Int32_Int32(
        BaseText(), ByteArray("both"), nullptr, 0, -1, 0, 0, Text(second.c_str()), 0, 5, nullptr);
    EXPECT_TRUE(FileText(Base()).size() > 0);
    EXPECT_TRUE(FileText(second + ".0").size() > 0);
    // The four letters fill the length field and nothing follows, so the base file cannot verify
    // and the data has to come from the second path.
    PutFileText(Base(), "torn");
    EXPECT_EQ(Contents(Skarrow_SafeFile_Read_String_String_String_Boolean(
                  BaseText(), nullptr, Text(second.c_str()), false, nullptr)),
              "both");
    // Merge: copies only in the two listings, then the bare files; the bare base file verifies.
    Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32(BaseText(), ByteArray("bare"),
                                                                           nullptr, 0, -1, 0, 0, nullptr);
    // With this copy gone neither path has a numbered file left, so the merged read must get as
    // far as the bare files.
    std::remove((second + ".0").c_str());
    EXPECT_EQ(Contents(Skarrow_SafeFile_Read_String_String_String_Boolean(
                  BaseText(), nullptr, Text(second.c_str()), true, nullptr)),
              "bare");
}

// With one copy, a target that cannot be written is logged and the save still succeeds; when
// every target fails the write raises.
TEST_F(GuardedFilesFacade, SafeFileSurvivesOneFailedTarget)
{
    // A directory occupies the name of the second target. Opening or replacing it as a file fails
    // whatever the user's rights are, so the test also holds when run as root.
    ASSERT_EQ(mkdir((Base() + ".1").c_str(), 0755), 0);
    LogCapture log;
    SafeWrite("kept", nullptr, 1, 5);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_EQ(SafeRead(nullptr), "kept");
    // The parent folder does not exist and copies 0 with modulo 0 leaves a single target, so its
    // failure means that nothing was saved.
    const std::string missing = m_Folder / "missing/profile";
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32(
                          Text(missing.c_str()), ByteArray("x"), nullptr, 0, -1, 0, 0, nullptr);
                  }),
              "System.IO.IOException: No copy of the saved data could be written.");
}

TEST_F(GuardedFilesFacade, FileUtilReadGuardedNeverRaises)
{
    // The reader takes the prefix as bytes while the writer takes a string. Both must yield the
    // same bytes for the record to verify.
    QorvArray* prefix = ByteArray("test prefix");
    {
        LogCapture log;
        EXPECT_EQ(Skarrow_FileUtil_ReadGuarded(BaseText(), prefix, nullptr), nullptr);
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
        EXPECT_TRUE(log.Contains("FileUtil: Cannot read guarded file: "));
    }
    Skarrow_FileUtil_WriteGuarded(BaseText(), ByteArray("record"), 0, -1, Text("test prefix"), 0, 0, nullptr);
    EXPECT_EQ(Contents(Skarrow_FileUtil_ReadGuarded(BaseText(), prefix, nullptr)), "record");
    LogCapture log;
    // A wrong or absent prefix gives null without an error in the log, unlike the missing file
    // above. Callers see the same null in both cases, and only the log tells them apart.
    EXPECT_EQ(Skarrow_FileUtil_ReadGuarded(BaseText(), ByteArray("another"), nullptr), nullptr);
    EXPECT_EQ(Skarrow_FileUtil_ReadGuarded(BaseText(), nullptr, nullptr), nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
    // The length field announces 20 digest bytes (0x14) and the file ends there. This is damage in
    // the form itself, so it is logged.
    PutFileText(Base(), std::string("\x14\0\0\0", 4));
    EXPECT_EQ(Skarrow_FileUtil_ReadGuarded(BaseText(), prefix, nullptr), nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}

TEST_F(GuardedFilesFacade, FileUtilRepairsAFutureNewestFileByTwoHoursAndAMinute)
{
    for (int32_t i = 0; i < 5; ++i)
        m_Folder.WriteFile("profile." + std::to_string(i), "x");
    // A suffix that is not a number must be left out of the index search and of the listing.
    m_Folder.WriteFile("profile.bak", "x");
    for (int32_t i = 0; i < 5; ++i)
        Date(Base() + "." + std::to_string(i), kTestNow - (10 - i) * kTestHour);
    Date(Base() + ".2", kTestNow + 2 * kTestHour);
    // With false the method reports the newest index and leaves the dates alone, which the next
    // check confirms.
    EXPECT_EQ(Skarrow_FileUtil_FindNewestIndex(BaseText(), false, nullptr), 2);
    EXPECT_EQ(DateOf(Base() + ".2"), kTestNow + 2 * kTestHour);
    EXPECT_EQ(Skarrow_FileUtil_FindNewestIndex(BaseText(), true, nullptr), 2);
    // The shift is the newest file's lead over the clock plus one minute, so copy 2 ends one
    // minute before now. All five files move by it: copy 4 goes from 6 h to 8 h 1 min before now,
    // and the order is kept.
    const int64_t shift = 2 * kTestHour + guarded::kOneMinuteNs;
    EXPECT_EQ(DateOf(Base() + ".2"), kTestNow + 2 * kTestHour - shift);
    for (int32_t i : {0, 1, 3, 4})
        EXPECT_EQ(DateOf(Base() + "." + std::to_string(i)), kTestNow - (10 - i) * kTestHour - shift) << i;
    // The listing: the five copies newest first, never "profile.bak".
    QorvArray* copies = Skarrow_FileUtil_GetCopies(BaseText(), false, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(copies), 5);
    // Ages after the repair: copy 2 is 1 min old, copy 4 8 h 1 min, copy 3 9 h 1 min, copy 1 11 h
    // 1 min and copy 0 12 h 1 min.
    const char* const order[] = {"profile.2", "profile.4", "profile.3", "profile.1", "profile.0"};
    for (int32_t i = 0; i < 5; ++i)
    {
        System_IO_FileInfo_t* entry = qorv::codegen::ArrayElement<System_IO_FileInfo_t*>(copies, i);
        EXPECT_EQ(Utf8(System_IO_FileInfo_get_Name(entry, nullptr)), order[i]) << i;
        EXPECT_TRUE(Skarrow_FileUtil_IsPresent(entry, nullptr));
        if (i > 0)
        {
            // -1 means that the first argument is the newer one and sorts earlier. The swapped
            // order and an equal pair are checked after the loop.
            EXPECT_EQ(Skarrow_FileUtil_CompareNewestFirst(
                          qorv::codegen::ArrayElement<System_IO_FileInfo_t*>(copies, i - 1), entry, nullptr),
                      -1)
                << i;
        }
    }
    EXPECT_EQ(Skarrow_FileUtil_CompareNewestFirst(Entry(Base() + ".0"), Entry(Base() + ".2"), nullptr), 1);
    EXPECT_EQ(Skarrow_FileUtil_CompareNewestFirst(Entry(Base() + ".0"), Entry(Base() + ".0"), nullptr), 0);
    EXPECT_FALSE(Skarrow_FileUtil_IsPresent(Entry(Base() + ".9"), nullptr));
    EXPECT_EQ(Skarrow_FileUtil_ParseCopyIndex(Text("profile"), nullptr), -1);
    EXPECT_EQ(Skarrow_FileUtil_ParseCopyIndex(Text("profile.bak"), nullptr), -1);
    // The write time as a UTC date, and back.
    System_IO_FileInfo_t* newest = qorv::codegen::ArrayElement<System_IO_FileInfo_t*>(copies, 0);
    const System_DateTime_t time = Skarrow_FileUtil_GetLastWriteTimeUtc(newest, nullptr);
    // 1 is DateTimeKind.Utc.
    EXPECT_EQ(time.kind, 1);
    // Ticks are units of 100 ns counted from the year 1, and the constant is their number at the
    // Unix epoch. Nanoseconds since the epoch are therefore divided by 100 and added.
    EXPECT_EQ(time.ticks, 621355968000000000 + (kTestNow - guarded::kOneMinuteNs) / 100);
    System_DateTime_t earlier = time;
    // One hour: 36000000000 ticks of 100 ns are 3600 seconds.
    earlier.ticks -= 36000000000;
    Skarrow_FileUtil_SetLastWriteTimeUtc(newest, earlier, nullptr);
    EXPECT_EQ(DateOf(Base() + ".2"), kTestNow - guarded::kOneMinuteNs - kTestHour);
}

TEST_F(GuardedFilesFacade, FileUtilReadGuardedLatestFallsBackAndReportsWhatItFound)
{
    const std::string fallback = m_Folder / "backup";
    Skarrow_FileUtil_WriteGuarded(Text(fallback.c_str()), ByteArray("from backup"), 0, -1, nullptr, 0, 0,
                                  nullptr);
    // Neither the base nor a fallback has a file to try, which is reported as not found. Files
    // that exist but fail verification give the different error checked further down.
    EXPECT_EQ(
        RaisedBy([&] { Skarrow_FileUtil_ReadGuardedLatest(BaseText(), nullptr, nullptr, true, nullptr); })
            .rfind("System.IO.FileNotFoundException", 0),
        0u);
    EXPECT_EQ(Contents(Skarrow_FileUtil_ReadGuardedLatest(BaseText(), nullptr, Text(fallback.c_str()), true,
                                                          nullptr)),
              "from backup");
    // Copies in rotation, the newest damaged: the one before it.
    for (const char* text : {"one", "two"})
    {
        Skarrow_FileUtil_WriteGuarded(BaseText(), ByteArray(text), 0, -1, nullptr, 1, 4, nullptr);
        // Every copy present ages by an hour after each write. The copies of "one" end up an hour
        // older than those of "two", so the two saves cannot tie on date.
        for (const guarded::Candidate& c : guarded::ListCandidates(Base(), true))
            Date(c.path, DateOf(c.path) - kTestHour);
    }
    EXPECT_EQ(Contents(Skarrow_FileUtil_ReadGuardedLatest(BaseText(), nullptr, nullptr, true, nullptr)),
              "two");
    EXPECT_EQ(
        RaisedBy([&]
                 { Skarrow_FileUtil_ReadGuardedLatest(BaseText(), Text("other"), nullptr, true, nullptr); }),
        "System.IO.IOException: No guarded file could be verified.");
    EXPECT_EQ(RaisedBy([&] { Skarrow_FileUtil_ReadGuardedLatest(nullptr, nullptr, nullptr, true, nullptr); })
                  .rfind("System.ArgumentNullException", 0),
              0u);
}
// The binary form through the base library's writer and reader: byte-exact, a repeated key keeps
// the last value, every cut of the form ends with the reader's end-of-stream error.
TEST_F(GuardedFilesFacade, StringDictionariesRoundTripThroughBinaryStreams)
{
    using Map = System_Collections_Generic_Dictionary_2_String_String_t;
    using MapOps = qorv::corlib::DictionaryOps<Map, QorvString*, QorvString*>;
    // Builds a new stream for each reader, because reading moves the position and a used stream
    // could not start again from the first byte.
    auto readerOver = [](QorvArray* bytes)
    {
        auto* reader = qorv::codegen::New<System_IO_BinaryReader_t>(CorlibClass("System.IO", "BinaryReader"));
        System_IO_BinaryReader_ctor_System_IO_Stream(reader, AsStream(NewMemory(bytes)), nullptr);
        return reader;
    };
    // A dictionary of the closed class the game uses, made by reading an empty form.
    Map* entries =
        Skarrow_FileUtil_ReadStringDictionary(readerOver(ByteArray(std::string(4, '\0'))), nullptr);
    ASSERT_EQ(MapOps::Count(entries), 0);
    MapOps::Set(entries, Text("music"), Text("on"));
    MapOps::Set(entries, Text("name"), Text("caf\xc3\xa9"));
    System_IO_MemoryStream_t* stream = NewMemory(nullptr);
    auto* writer = qorv::codegen::New<System_IO_BinaryWriter_t>(CorlibClass("System.IO", "BinaryWriter"));
    System_IO_BinaryWriter_ctor_System_IO_Stream(writer, AsStream(stream), nullptr);
    Skarrow_FileUtil_WriteStringDictionary(writer, entries, nullptr);
    const std::string whole = Contents(System_IO_MemoryStream_ToArray(stream, nullptr));
    // The form is a four-byte count, then each key and value behind a length byte: 4 + 6 + 3 + 5 +
    // 6 = 24. The length counts UTF-8 bytes, so the four-character last value has length 5. The
    // literal is split because "\x05ca" would be read as one long hex escape, and the explicit 24
    // keeps the zero bytes.
    EXPECT_EQ(whole, std::string("\x02\0\0\0\x05music\x02on\x04name\x05"
                                 "caf\xc3\xa9",
                                 24));
    Map* back = Skarrow_FileUtil_ReadStringDictionary(readerOver(ByteArray(whole)), nullptr);
    ASSERT_EQ(MapOps::Count(back), 2);
    EXPECT_EQ(Utf8(MapOps::Get(back, Text("name"))), "caf\xc3\xa9");
    Map* repeated =
        Skarrow_FileUtil_ReadStringDictionary(readerOver(ByteArray(std::string("\x02\0\0\0\x01k\x01"
                                                                               "a\x01k\x01"
                                                                               "b",
                                                                               12))),
                                              nullptr);
    // The form announces two entries with the same key, so the count read back may be smaller than
    // the one stored.
    ASSERT_EQ(MapOps::Count(repeated), 1);
    EXPECT_EQ(Utf8(MapOps::Get(repeated, Text("k"))), "b");
    // The count promises two entries, so each length from 0 to 23 leaves something unread, even
    // where a cut falls between two strings.
    for (size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_EQ(RaisedBy(
                      [&] {
                          Skarrow_FileUtil_ReadStringDictionary(readerOver(ByteArray(whole.substr(0, cut))),
                                                                nullptr);
                      })
                      .rfind("System.IO.EndOfStreamException", 0),
                  0u)
            << cut;
    // A forged count reserves nothing it cannot read; a negative one is refused.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Skarrow_FileUtil_ReadStringDictionary(
                          readerOver(ByteArray(std::string("\xff\xff\xff\x7f", 4))), nullptr);
                  })
                  .rfind("System.IO.EndOfStreamException", 0),
              0u);
    // The same four-byte field with all bits set reads as -1, since the count is signed. It is
    // refused as a range error before an entry is read.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Skarrow_FileUtil_ReadStringDictionary(
                          readerOver(ByteArray(std::string("\xff\xff\xff\xff", 4))), nullptr);
                  })
                  .rfind("System.ArgumentOutOfRangeException", 0),
              0u);
    // Done last, because it leaves the shared dictionary in a state that can no longer be written.
    // A null value is refused rather than stored as an empty string.
    MapOps::Set(entries, Text("empty"), nullptr);
    EXPECT_EQ(RaisedBy([&] { Skarrow_FileUtil_WriteStringDictionary(writer, entries, nullptr); })
                  .rfind("System.ArgumentNullException", 0),
              0u);
}

// Both ReadFully forms fill the buffer from a stream that hands out one byte per read, and a
// stream that ends first raises the end-of-stream error.
TEST_F(GuardedFilesFacade, ReadFullyCollectsShortReadsAndRefusesAnEarlyEnd)
{
    using ReadFully = void (*)(System_IO_Stream_t*, QorvArray*, int32_t, const QorvMethod*);
    // Both methods have the same signature, so one function pointer runs the same checks on each
    // and their behaviour cannot drift apart unnoticed.
    for (ReadFully readFully : {&Skarrow_FileUtil_ReadFully, &Skarrow_StreamUtil_ReadFully})
    {
        // The stream class lives in the test assembly, not in the base library, so CorlibClass
        // cannot find it. The optional lookup may return null, hence the ASSERT before it is used.
        QorvClass* trickleClass =
            Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", "TrickleStream");
        ASSERT_NE(trickleClass, nullptr);
        qorv::vm::Class::Init(trickleClass);
        auto* trickle = qorv::codegen::New<SkarrowTests_TrickleStream_t>(trickleClass);
        SkarrowTests_TrickleStream_ctor(trickle, ByteArray("guarded"), nullptr);
        // Ten bytes for a read of seven. The three dots left at the end show that nothing is
        // written past the requested count.
        QorvArray* buffer = ByteArray("..........");
        readFully(AsStream(trickle), buffer, 7, nullptr);
        EXPECT_EQ(Contents(buffer), "guarded...");
        EXPECT_EQ(RaisedBy([&] { readFully(AsStream(NewMemory(ByteArray("short"))), buffer, 6, nullptr); })
                      .rfind("System.IO.EndOfStreamException", 0),
                  0u);
        // With a count of 0 there is nothing to wait for, so a stream already at its end raises no
        // error.
        readFully(AsStream(NewMemory(ByteArray(""))), buffer, 0, nullptr);
    }
}

// The last pass lists the files of both paths again, newest first: a save that lands while the
// first passes fail is found. The copy is written when the fallback's torn file is reported.
namespace
{
// Where the listener writes its copy; empty means it does nothing. It is a global because the
// listener is a plain function with no context argument.
std::string g_LateCopyPath;
void WriteLateCopy(LogType, const char* format, va_list args)
{
    char message[1024];
    std::vsnprintf(message, sizeof(message), format, args);
    // The base file is read and reported too, but its message does not name the backup. Waiting
    // for the fallback's report puts the write after both paths have been listed and tried.
    if (g_LateCopyPath.empty() || std::string(message).find("backup") == std::string::npos)
        return;
    std::vector<std::string> errors;
    const std::string data = "landed late";
    guarded::WriteTargets({g_LateCopyPath}, nullptr, 0, reinterpret_cast<const uint8_t*>(data.data()),
                          data.size(), errors);
    // Disarms the listener, so a later report that names the backup does not write the copy again.
    g_LateCopyPath.clear();
}
} // namespace

// The profile's read: the newest copy cut at every offset gives the previous save, with the cut
// reported once; ReadGuarded of the cut copy answers null without raising.
TEST_F(GuardedFilesFacade, FileUtilReadsThePreviousSaveBehindACopyTruncatedAtEveryOffset)
{
    // Here copies 0 writes the bare file even with modulo 5, whereas SafeFile writes a numbered
    // copy for the same values.
    Skarrow_FileUtil_WriteGuarded(BaseText(), ByteArray("previous"), 0, -1, Text("test prefix"), 0, 5,
                                  nullptr);
    Date(Base(), kTestNow - kTestHour);
    Skarrow_FileUtil_WriteGuarded(BaseText(), ByteArray("latest"), 0, -1, Text("test prefix"), 1, 5, nullptr);
    const std::vector<guarded::Candidate> copies = guarded::ListCandidates(Base(), true);
    // Copies 1 wrote two numbered files. The bare file is left out of this listing, otherwise
    // there would be three.
    ASSERT_EQ(copies.size(), 2u);
    for (const guarded::Candidate& copy : copies)
        Date(copy.path, kTestNow - 2 * kTestHour);
    // The bare file is the previous save; the newest copy is cut, the other copy removed.
    Date(copies[0].path, kTestNow);
    // This twin holds an intact "latest". If it stayed, the read would find it and never need the
    // previous save.
    std::remove(copies[1].path.c_str());
    const std::string whole = FileText(copies[0].path);
    for (size_t size = 0; size < whole.size(); ++size)
    {
        PutFileText(copies[0].path, whole.substr(0, size));
        Date(copies[0].path, kTestNow);
        LogCapture log;
        EXPECT_EQ(Contents(Skarrow_FileUtil_ReadGuardedLatest(BaseText(), Text("test prefix"), nullptr, true,
                                                              nullptr)),
                  "previous")
            << size;
        EXPECT_EQ(
            Skarrow_FileUtil_ReadGuarded(Text(copies[0].path.c_str()), ByteArray("test prefix"), nullptr),
            nullptr)
            << size;
        // One report from each of the two reads above. The intact bare file adds none.
        EXPECT_EQ(log.Count(kLogTypeError), 2u) << size;
    }
    // Restoring the full bytes brings "latest" back, which shows that the cuts alone made the
    // reads fall back.
    PutFileText(copies[0].path, whole);
    Date(copies[0].path, kTestNow);
    EXPECT_EQ(
        Contents(Skarrow_FileUtil_ReadGuardedLatest(BaseText(), Text("test prefix"), nullptr, true, nullptr)),
        "latest");
}

TEST_F(GuardedFilesFacade, FileUtilReadGuardedLatestListsBothPathsAgainInItsLastPass)
{
    const std::string fallback = m_Folder / "backup";
    Skarrow_FileUtil_WriteGuarded(BaseText(), ByteArray("one"), 0, -1, nullptr, 0, 4, nullptr);
    PutFileText(Base(), "torn");
    PutFileText(fallback, "torn too");
    // A numbered name that does not exist yet, so the first listing cannot contain it and only a
    // second listing can find it.
    g_LateCopyPath = Base() + ".3";
    ASSERT_TRUE(AddLogListener(&WriteLateCopy));
    LogCapture log;
    // Declared outside the lambda so that it stays null if the read raises; Contents then shows
    // "<null>" instead of failing on a bad pointer.
    QorvArray* data = nullptr;
    const std::string raised = RaisedBy(
        [&] {
            data = Skarrow_FileUtil_ReadGuardedLatest(BaseText(), nullptr, Text(fallback.c_str()), true,
                                                      nullptr);
        });
    // Removed before the checks, so that no later error message reaches the listener. RaisedBy
    // returns the exception as text, so this line is reached even when the read raises.
    RemoveLogListener(&WriteLateCopy);
    g_LateCopyPath.clear();
    EXPECT_EQ(raised, "");
    EXPECT_EQ(Contents(data), "landed late");
    // Each torn file was read and reported once.
    EXPECT_EQ(log.Count(kLogTypeError), 2u);
    // Without copies there is no last pass.
    EXPECT_EQ(RaisedBy(
                  [&] {
                      Skarrow_FileUtil_ReadGuardedLatest(BaseText(), nullptr, Text(fallback.c_str()), false,
                                                         nullptr);
                  }),
              "System.IO.IOException: No guarded file could be verified.");
}
} // namespace guarded_files_facade_tests
