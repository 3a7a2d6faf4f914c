#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Files/PathNameUtility.h"
#include "TestSupport/LogCapture.h"

namespace
{
struct UnaryCase
{
    const char* input;
    const char* expected;
};

struct BinaryCase
{
    const char* a;
    const char* b;
    const char* expected;
};

void ExpectUnary(EngineString (*function)(const EngineString&), const char* name,
                 std::initializer_list<UnaryCase> cases)
{
    for (const UnaryCase& c : cases)
        EXPECT_STREQ(function(c.input).c_str(), c.expected) << name << "(\"" << c.input << "\")";
}

TEST(PathNameUtility, AppendPathNameJoinsWithExactlyOneSeparator)
{
    const BinaryCase cases[] = {
        {"a/", "/b", "a/b"},     {"a", "b", "a/b"},    {"", "b", "b"},   {"a", "", "a"},
        {"a/", "b", "a/b"},      {"a", "/b", "a/b"},   {"/", "b", "/b"}, {"", "", ""},
        {"/a", "b/c", "/a/b/c"}, {"a//", "b", "a//b"}, // the left side is not tidied
    };
    for (const BinaryCase& c : cases)
        EXPECT_STREQ(AppendPathName(c.a, c.b).c_str(), c.expected) << c.a << " + " << c.b;
}

TEST(PathNameUtility, ExtensionsBelongToTheLastComponent)
{
    ExpectUnary(&GetPathNameExtension, "GetPathNameExtension",
                {{"c.tar.gz", "gz"},
                 {"a.b/c", ""},
                 {"file", ""},
                 {"dir/file.txt", "txt"},
                 {"file.", ""},
                 {".hidden", "hidden"},
                 {"", ""}});
    ExpectUnary(
        &DeletePathNameExtension, "DeletePathNameExtension",
        {{"dir.old/file", "dir.old/file"}, {"a/b.c.d", "a/b.c"}, {"file", "file"}, {"x.", "x"}, {"", ""}});
    EXPECT_STREQ(AppendPathNameExtension("a/b", "txt").c_str(), "a/b.txt");
    EXPECT_STREQ(AppendPathNameExtension("a/b", "").c_str(), "a/b");
}

TEST(PathNameUtility, ComponentsAndParents)
{
    ExpectUnary(&GetLastPathNameComponent, "GetLastPathNameComponent",
                {{"/a/b", "b"}, {"a", "a"}, {"a/", ""}, {"", ""}});
    ExpectUnary(&DeleteLastPathNameComponent, "DeleteLastPathNameComponent",
                {{"/a/b/", "/a"},
                 {"/a", "/"},
                 {"name", ""},
                 {"a/b", "a"},
                 {"a//b", "a"},
                 {"/a//b//", "/a"},
                 {"/", "/"},
                 {"//a", "/"},
                 {"", ""}});
    ExpectUnary(&GetPathAfterFirstSeparator, "GetPathAfterFirstSeparator",
                {{"a/b/c", "b/c"}, {"/a", "a"}, {"abc", ""}, {"a/", ""}});
    ExpectUnary(&StripSingleLeadingSeparator, "StripSingleLeadingSeparator",
                {{"/a", "a"}, {"//a", "//a"}, {"/", "/"}, {"a", "a"}, {"", ""}});

    char path[] = "a\\b\\c/d";
    ConvertSeparatorsToForward(path);
    EXPECT_STREQ(path, "a/b/c/d");
    ConvertSeparatorsToForward(nullptr);
}

TEST(PathNameUtility, SkipPathPrefix)
{
    struct Case
    {
        const char* path;
        const char* prefix;
        bool exact;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/level0", "/data", true, "level0"},         {"/data//level0", "/data", true, "level0"},
        {"/other/level0", "/data", true, "/other/level0"}, {"x/data/level0", "data", false, "level0"},
        {"x/level0", "data", false, "x/level0"},           {"/data", "/data", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(SkipPathPrefix(c.path, c.prefix, c.exact).c_str(), c.expected)
            << c.path << " " << c.prefix;
}

TEST(PathNameUtility, SplitPathSkipsEmptyPieces)
{
    struct Case
    {
        const char* path;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"/a//b/c/", {"a", "b", "c"}}, {"a", {"a"}}, {"", {}}, {"///", {}}, {"a/b", {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<EngineString> pieces(kMemTest);
        SplitPath(c.path, '/', pieces);
        std::vector<std::string> got;
        for (const EngineString& piece : pieces)
            got.emplace_back(piece.c_str());
        EXPECT_EQ(got, c.pieces) << c.path;
    }
}

TEST(PathNameUtility, NormalizePathName)
{
    ExpectUnary(&NormalizePathName, "NormalizePathName",
                {{"a/./b/../c", "a/c"},
                 {"/a//b/", "/a/b"},
                 {"/../a", "/a"},
                 {"../a/../../b", "../../b"},
                 {"a/..", "."},
                 {"/a/..", "/"},
                 {"", "."},
                 {"./", "."},
                 {"a/b/../../..", ".."},
                 {"/x/y/./z/..", "/x/y"}});
}

TEST(PathNameUtility, IsPathInsideFolder)
{
    struct Case
    {
        const char* path;
        const char* folder;
        bool inside;
    };
    const Case cases[] = {
        {"/cache/a", "/cache", true},
        {"/cache", "/cache/", true},
        {"/cache/a/../b", "/cache", true},
        {"/cache/../etc", "/cache", false},
        {"/cachex/a", "/cache", false},
        {"/cache/a", "cache", false},
        {"a/b", ".", true},
        {"../b", ".", false},
        {"..foo", ".", true}, // a name beginning with two dots is no parent
        {"/anything", "/", true},
        {"/cache/./a/../../cache/b", "/cache", true},
        // Folders that climb: a path is inside only when it climbs no further than the folder.
        {"../x", "..", true},
        {"../../x", "..", false},
        {"..", "..", true},
        {"../..", "..", false},
        {"../../a/b", "../..", true},
        {"../../../x", "../..", false},
        {"../a/x", "../a", true},
        {"../ab", "../a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPathInsideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

TEST(PathNameUtility, AppendPathNameInsideFolderRefusesClimbingOut)
{
    EngineString out("unchanged");
    {
        LogCapture log;
        EXPECT_TRUE(AppendPathNameInsideFolder("/cache", "entry/./__data", out));
        EXPECT_STREQ(out.c_str(), "/cache/entry/__data");
        EXPECT_TRUE(log.Messages().empty());
    }
    const char* escapes[] = {"..", "../x", "a/../../x", "a/b/../../../etc/passwd", "/../x"};
    for (const char* name : escapes)
    {
        LogCapture log;
        out = "unchanged";
        EXPECT_FALSE(AppendPathNameInsideFolder("/cache", name, out)) << name;
        EXPECT_STREQ(out.c_str(), "unchanged");
        EXPECT_TRUE(log.Contains("leaves the folder '/cache'")) << name;
    }
}

TEST(PathNameUtility, AppendPathNameInsideFolderComparesComponentsOfClimbingFolders)
{
    const char* folders[] = {"..", "../..", "../a"};
    for (const char* folder : folders)
    {
        LogCapture log;
        EngineString out("unchanged");
        EXPECT_FALSE(AppendPathNameInsideFolder(folder, "../x", out)) << folder;
        EXPECT_STREQ(out.c_str(), "unchanged");
        EXPECT_TRUE(log.Contains("leaves the folder")) << folder;
    }
    EngineString out;
    EXPECT_TRUE(AppendPathNameInsideFolder("../..", "a/../b", out));
    EXPECT_STREQ(out.c_str(), "../../b");
}

// The whole literal, 0 bytes included.
template <size_t N> EngineString Bytes(const char (&text)[N])
{
    return EngineString(text, N - 1, kMemTest);
}

TEST(PathNameUtility, EmbeddedZeroBytesAreRefused)
{
    // "/cache/..\0x" would pass a check of the whole text and then name "/cache/.." through
    // c_str(): the parent of the folder.
    const EngineString names[] = {Bytes("..\0x"), Bytes("a\0/../../etc"), Bytes("\0")};
    for (const EngineString& name : names)
    {
        LogCapture log;
        EngineString out("unchanged");
        EXPECT_FALSE(AppendPathNameInsideFolder("/cache", name, out));
        EXPECT_STREQ(out.c_str(), "unchanged");
        EXPECT_TRUE(log.Contains("holds a 0 byte"));
        EXPECT_FALSE(IsPathInsideFolder(AppendPathName("/cache", name), "/cache"));
    }
    EXPECT_FALSE(IsPathInsideFolder("/cache/a", Bytes("/cache\0/x")));

    LogCapture log;
    EXPECT_STREQ(RebasePath(Bytes("/old/..\0x"), "/old", "/new").c_str(), "");
    EXPECT_TRUE(log.Contains("holds a 0 byte"));
}

TEST(PathNameUtility, RebasePathMovesBelowTheNewBaseOnly)
{
    EXPECT_STREQ(RebasePath("C:\\old\\a\\b.txt", "C:\\old", "/new").c_str(), "/new/a/b.txt");
    EXPECT_STREQ(RebasePath("/old/a", "/old/", "/new").c_str(), "/new/a");
    EXPECT_STREQ(RebasePath("/old", "/old", "/new").c_str(), "/new");
    EXPECT_STREQ(RebasePath("/old/a/../b", "/old", "/new").c_str(), "/new/b");

    struct Case
    {
        const char* path;
        const char* message;
    };
    const Case refused[] = {
        {"/older/a", "does not lie inside"},
        {"/o", "does not lie inside"}, // shorter than the base
        {"", "does not lie inside"},
        {"/elsewhere/a", "does not lie inside"},
        {"/old/../../etc/passwd", "leaves the folder"},
        {"/old/a/../../x", "leaves the folder"},
    };
    for (const Case& c : refused)
    {
        LogCapture log;
        EXPECT_STREQ(RebasePath(c.path, "/old", "/new").c_str(), "") << c.path;
        EXPECT_TRUE(log.Contains(c.message)) << c.path;
    }
}
} // namespace
