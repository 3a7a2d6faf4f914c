// The downloadable content's version index as plain functions (its form, the malformed and
// repeated entries it skips, the names it refuses, the one-step file replacement), and the
// versioned bundle file cache in the running engine over its folder of the persistent data path.
#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Presentation/ContentFiles.h"
#include "Managed/Skarrow/Presentation/ContentIndex.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Device/BackupExclusion.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Skarrow/BundleFileCache.h"
#include "TestSupport/TempFolder.h"

namespace
{
namespace index = SkarrowContentIndex;

// A file that cannot be opened also reads as "", so an empty result alone does not prove that the
// file exists.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the whole text is in the file when
// the function returns. Older content is replaced.
void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ContentIndex, IndexTextsGiveTheirEntriesAndSkipMalformedPieces)
{
    struct Case
    {
        const char* text;
        index::Table entries;
        // Counts the reported pieces, not the skipped ones: "x-1-2" and the lone "b" have no
        // single dash and are dropped without a report.
        size_t problems;
    };
    // Of a repeated name the first entry stays, so "a-3,a-4" keeps 3. The version 99999999999 is
    // too large for 32 bits and counts as one that does not parse, and so do a version with a
    // leading space and an empty one.
    const Case cases[] = {
        {"a-3,b-12,", {{"a", 3}, {"b", 12}}, 0},
        {"", {}, 0},
        {"x-1-2,a-3,", {{"a", 3}}, 0},
        {"a-3,b", {{"a", 3}}, 0},
        // A version that does not parse and a name that occurs again are skipped, not fatal.
        {"a-x,b-7,", {{"b", 7}}, 1},
        {"a-3,b-99999999999,", {{"a", 3}}, 1},
        {"a-3,a-4,b-1,", {{"a", 3}, {"b", 1}}, 1},
        {"..-3,c\x01-2,d-4,", {{"d", 4}}, 2},
        {"a- 3,a-,", {}, 2},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so the count belongs to one text.
        std::vector<std::string> problems;
        EXPECT_EQ(index::ParseIndex(c.text, problems), c.entries) << c.text;
        EXPECT_EQ(problems.size(), c.problems) << c.text;
    }
    EXPECT_EQ(index::FormatIndex({{"a", 3}, {"b", 12}}), "a-3,b-12,");
    EXPECT_EQ(index::FormatIndex({}), "");
}

TEST(ContentIndex, NamesThatWouldLeaveTheFolderOrBreakTheIndexAreRefused)
{
    const char* safe[] = {"boy", "girl_outfit2", "Tricky.Fx", "x"};
    // Slashes, backslashes and double dots could lead out of the folder. The dash and the comma
    // separate versions and entries in the index. Control characters are refused as well, while a
    // single dot, as in "Tricky.Fx", is allowed.
    const char* refused[] = {"",          "a/b",    "a\\b", "..",  "../up", "a..b",
                             "tab\there", "line\n", "a-b",  "a,b", "\x7f"};
    std::string reason;
    for (const char* name : safe)
        EXPECT_TRUE(index::IsSafeName(name, reason)) << name << ": " << reason;
    for (const char* name : refused)
    {
        // Cleared so that the reason left by the name before cannot satisfy the check below.
        reason.clear();
        EXPECT_FALSE(index::IsSafeName(name, reason)) << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
}

TEST(ContentIndex, OnlineVersionListsSkipBadPartsAndKeepTheRest)
{
    struct Case
    {
        const char* text;
        index::Table entries;
        size_t problems;
    };
    // Unlike the index, this list lets the last entry of a repeated name win: "b:7;b:9" gives 9,
    // and the one problem of that text is the refused name. A part with two colons is reported
    // here, where the index drops its counterpart silently.
    const Case cases[] = {
        {"a:3;b:7", {{"a", 3}, {"b", 7}}, 0},
        {"", {}, 0},
        {"a:3;broken;b:7", {{"a", 3}, {"b", 7}}, 1},
        // A non-numeric version is skipped like a malformed part and the later entries still count.
        {"a:three;b:7", {{"b", 7}}, 1},
        {"../x:4;b:7;b:9", {{"b", 9}}, 1},
        {"a:1:2", {}, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> problems;
        EXPECT_EQ(index::ParseVersionList(c.text, problems), c.entries) << c.text;
        EXPECT_EQ(problems.size(), c.problems) << c.text;
    }
}

TEST(ContentIndex, AReplacedFileHoldsTheOldOrTheWholeNewContent)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/bundle";
    std::string error;
    ASSERT_TRUE(index::ReplaceFile(path, "first", 5, error)) << error;
    // The length is passed apart from the text and has to match it: 5 for "first", 7 for
    // "second!".
    ASSERT_TRUE(index::ReplaceFile(path, "second!", 7, error)) << error;
    EXPECT_EQ(ReadAll(path), "second!");
    // The new content is written beside the file under this name, and a successful replacement
    // leaves nothing there.
    EXPECT_FALSE(std::filesystem::exists(path + "-partial"));

    // A write that cannot finish (the temporary place is taken by a folder) leaves the file whole.
    std::filesystem::create_directory(path + "-partial");
    EXPECT_FALSE(index::ReplaceFile(path, "third", 5, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(path), "second!");
}

// The cache is static and works on a real folder, so each test begins and ends with Clear. The
// helpers turn plain strings into managed ones; Cached asks the cache, while IndexFile and ReadAll
// look at the disk, which lets a test compare what the cache believes with what was written.
class BundleFileCacheTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        // Initialize goes first so that Clear has a set-up cache to empty, which also removes what
        // an earlier run left in the folder.
        Skarrow_BundleFileCache_Initialize(nullptr);
        Skarrow_BundleFileCache_Clear(nullptr);
        // Messages from the set-up are dropped, so a test finds only its own.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The backup test switches the platform; this puts it back before the files are cleared.
        SkarrowContentFiles::SetPlatformForFiles(-1);
        Skarrow_BundleFileCache_Clear(nullptr);
        SkarrowEngineTest::TearDown();
    }
    static QorvString* S(const std::string& text) { return qorv::codegen::NewString(text.c_str()); }
    static QorvArray* Bytes(const std::string& text)
    {
        QorvClass* byteClass = Scripting::FindClassOptional("mscorlib.dll", "System", "Byte");
        QorvArray* bytes = qorv::codegen::NewArray(byteClass, int32_t(text.size()));
        for (size_t i = 0; i < text.size(); ++i)
            qorv::codegen::ArrayElement<uint8_t>(bytes, int32_t(i)) = uint8_t(text[i]);
        return bytes;
    }
    static std::string Utf8(QorvString* text)
    {
        return text == nullptr ? std::string()
                               : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    }
    static std::string Folder() { return Utf8(Skarrow_BundleFileCache_get_Folder(nullptr)); }
    // Read from the disk on each call and not from the cache's table, so it shows whether the
    // index was really written.
    static std::string IndexFile() { return ReadAll(Folder() + "/bundle-index"); }
    static bool Store(const std::string& name, int32_t version, const std::string& bytes)
    {
        return Skarrow_BundleFileCache_Store(S(name), version, Bytes(bytes), nullptr);
    }
    static bool IsCached(const std::string& name, int32_t version)
    {
        return Skarrow_BundleFileCache_IsCached(S(name), version, nullptr);
    }
    // Gives -1 for a name that is not cached.
    static int32_t Cached(const std::string& name)
    {
        return Skarrow_BundleFileCache_GetCachedVersion(S(name), nullptr);
    }
};

TEST_F(BundleFileCacheTest, ALowerVersionIsRefusedAndAnEqualOneRewritten)
{
    ASSERT_TRUE(Store("boy", 5, "five"));
    EXPECT_FALSE(Store("boy", 3, "three"));
    EXPECT_EQ(ReadAll(Folder() + "/boy"), "five");
    EXPECT_EQ(Cached("boy"), 5);
    EXPECT_TRUE(Store("boy", 5, "five again"));
    EXPECT_EQ(ReadAll(Folder() + "/boy"), "five again");
    // Cleared so that the count below covers the store of version 6 alone and not the refused one.
    m_Log.Clear();
    EXPECT_TRUE(Store("boy", 6, "six"));
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u) << "a newer version replaces the older one quietly";
    EXPECT_TRUE(IsCached("boy", 6));
    // The question is for an exact version: once 6 has replaced 5, asking for 5 gets no.
    EXPECT_FALSE(IsCached("boy", 5));
    EXPECT_EQ(IndexFile(), "boy-6,");
    EXPECT_EQ(Cached("girl"), -1);
}

TEST_F(BundleFileCacheTest, TheIndexFileIsReadAsOutsideInput)
{
    // The entries for a and b get real files, since the cache drops an entry whose file is gone.
    WriteAll(Folder() + "/a", "A");
    WriteAll(Folder() + "/b", "B");
    WriteAll(Folder() + "/bundle-index", "a-3,b-12,x-1-2,c-zz,a-9,");
    Skarrow_BundleFileCache_LoadIndex(nullptr);
    // The first of the two entries for "a" counts, so the later 9 is ignored and logged.
    EXPECT_EQ(Cached("a"), 3);
    EXPECT_EQ(Cached("b"), 12);
    EXPECT_EQ(Cached("x"), -1);
    EXPECT_EQ(Cached("c"), -1);
    EXPECT_TRUE(m_Log.Contains("\"c\" is skipped"));
    EXPECT_TRUE(m_Log.Contains("\"a\" occurs again"));

    WriteAll(Folder() + "/bundle-index", "");
    Skarrow_BundleFileCache_LoadIndex(nullptr);
    EXPECT_EQ(Utf8(Skarrow_BundleFileCache_get_IndexText(nullptr)), "");
}

TEST_F(BundleFileCacheTest, AFileDeletedBehindTheCacheIsDroppedAndClearLeavesAnEmptyIndex)
{
    ASSERT_TRUE(Store("boy", 2, "b"));
    ASSERT_TRUE(Store("girl", 4, "g"));
    // Removed past the cache, so its index still names version 2 until the next question.
    std::filesystem::remove(Folder() + "/boy");
    m_Log.Clear();
    EXPECT_FALSE(IsCached("boy", 2));
    EXPECT_TRUE(m_Log.Contains("is gone"));
    EXPECT_EQ(Cached("boy"), -1);
    // Finding the file gone also rewrote the index on the disk, not just the table in memory.
    EXPECT_EQ(IndexFile(), "girl-4,");

    // A file the index does not know; Clear has to remove it too.
    WriteAll(Folder() + "/stray", "s");
    Skarrow_BundleFileCache_Clear(nullptr);
    // Asked separately because reading an index file that does not exist would give "" as well.
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/bundle-index"));
    EXPECT_EQ(IndexFile(), "");
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/girl"));
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/stray"));
    EXPECT_EQ(Cached("girl"), -1);
}

TEST_F(BundleFileCacheTest, ABatchWritesTheIndexOnceAtItsEnd)
{
    Skarrow_BundleFileCache_BeginBatch(nullptr);
    ASSERT_TRUE(Store("a", 1, "a"));
    ASSERT_TRUE(Store("b", 2, "b"));
    // Inside the batch the file still has the empty text left by Clear, although both bundles are
    // stored.
    EXPECT_EQ(IndexFile(), "");
    Skarrow_BundleFileCache_EndBatch(nullptr);
    EXPECT_EQ(IndexFile(), "a-1,b-2,");
    // Outside a batch the index is written at once. A second removal finds nothing and returns
    // false.
    EXPECT_TRUE(Skarrow_BundleFileCache_Remove(S("a"), 1, nullptr));
    EXPECT_FALSE(Skarrow_BundleFileCache_Remove(S("a"), 1, nullptr));
    EXPECT_EQ(IndexFile(), "b-2,");
}

TEST_F(BundleFileCacheTest, NamesThatWouldLeaveTheFolderAreRefusedAndWriteNothing)
{
    const std::string outside = Folder() + "/../escaped";
    // A file left by an earlier run would make the check at the end fail for no reason.
    std::filesystem::remove(outside);
    // "a-b" would stay in the folder but would split wrongly in the index, so it is refused like
    // the others.
    for (const char* name : {"../escaped", "sub/escaped", "sub\\escaped", "a-b", ""})
    {
        m_Log.Clear();
        EXPECT_FALSE(Store(name, 1, "x")) << name;
        EXPECT_TRUE(m_Log.Contains("refused the bundle name")) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_EQ(IndexFile(), "");
}

TEST_F(BundleFileCacheTest, AFailedStoreKeepsTheCachedFileAndReportsIt)
{
    SkarrowAnalyticsRecording::Start();
    ASSERT_TRUE(Store("boy", 1, "one"));
    // The folder takes the place where the new content is first written, so the store of version 2
    // fails before it touches the cached file.
    std::filesystem::create_directory(Folder() + "/boy-partial");
    EXPECT_FALSE(Store("boy", 2, "two"));
    std::filesystem::remove(Folder() + "/boy-partial");
    EXPECT_TRUE(IsCached("boy", 1));
    EXPECT_EQ(ReadAll(Folder() + "/boy"), "one");
    // The failed store is the last thing reported so far, so its event is at the back of the list.
    const std::vector<std::string> events = SkarrowAnalyticsRecording::Events();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find("BundleCacheFailure"), std::string::npos) << events.back();

    // A file that is no bundle loads as none and is reported too.
    EXPECT_EQ(Skarrow_BundleFileCache_LoadBundle(S("boy"), 1, nullptr), nullptr);
    // Version 1 is cached, 7 is not, so this load ends at the version check without opening a
    // file.
    EXPECT_EQ(Skarrow_BundleFileCache_LoadBundle(S("boy"), 7, nullptr), nullptr);
    EXPECT_TRUE(m_Log.Contains("not cached"));
}

TEST_F(BundleFileCacheTest, OnIPhoneEveryWrittenFileIsKeptOutOfTheBackup)
{
    // On Android nothing is marked.
    SkarrowContentFiles::SetPlatformForFiles(11);
    const std::string probe = Folder() + "/probe";
    WriteAll(probe, "p");
    // A negative result means the file system cannot hold the mark; the checks below would then
    // fail without any fault in the cache, so the test is skipped.
    if (SetFileExcludedFromBackup(probe.c_str(), true) < 0)
        GTEST_SKIP() << "the file system takes no extended attributes";
    ASSERT_TRUE(Store("other", 1, "o"));
    EXPECT_FALSE(IsFileExcludedFromBackup((Folder() + "/other").c_str()));
    EXPECT_FALSE(IsFileExcludedFromBackup((Folder() + "/bundle-index").c_str()));

    SkarrowContentFiles::SetPlatformForFiles(8);
    ASSERT_TRUE(Store("boy", 1, "b"));
    EXPECT_TRUE(IsFileExcludedFromBackup((Folder() + "/boy").c_str()));
    // The index was written unmarked under the Android platform above; storing "boy" writes it
    // again, and this time it gets the mark.
    EXPECT_TRUE(IsFileExcludedFromBackup((Folder() + "/bundle-index").c_str()));
}
} // namespace
