/*
 * Tests wildcard matching by itself, then directory listing, creation and removal on a real
 * temporary folder. The listing fixture fills the folder with a fixed set of files and subfolders;
 * its List helper runs a query and its Paths helper builds the full paths to compare with.
 * Expected lists are written in byte order, because the comparison covers order as well as
 * content.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "Libraries/libqorv/os/Directory.h"
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/os/File.h"
#include "TestSupport/TempFolder.h"

using namespace qorv::os;

TEST(Directory, WildcardsMatchAnyRunOrOneCharacter)
{
    struct Case
    {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A question mark takes exactly one character, so "ac" fails against "a?c", while a star may
    // take none. Matching is case-sensitive and must use up the whole name: "abc" does not match
    // "ab".
    const Case cases[] = {
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abbc", "a?c", false},
        {"abc", "*", true},
        {"", "*", true},
        {"abc", "a*", true},
        {"abc", "*c", true},
        {"abc", "*b*", true},
        {"abc", "*d*", false},
        {"a.txt", "*.txt", true},
        {"a.txt.bak", "*.txt", false},
        {"a.b.txt", "*.txt", true},
        {"ABC", "abc", false},
        {"abc", "abc", true},
        {"abc", "ab", false},
        {"aaab", "*a*b", true},
        {"mississippi", "m*iss*ppi", true},
        {"mississippi", "m*iss*x", false},
        {"a?c", "a?c", true},
        {"abcd", "a*c?", true},
        {"abc", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, Directory::MatchesPattern(c.name, c.pattern)) << c.name << " ~ " << c.pattern;

    // Patterns whose naive matching would take exponential time finish at once.
    std::string name(200, 'a');
    // The name has no b, so a matcher that retries every split among the thirteen stars would run
    // practically without end before it could answer false.
    EXPECT_FALSE(Directory::MatchesPattern(name, "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
}

class DirectoryListing : public TempFolderTest
{
protected:
    void SetUp() override
    {
        for (const char* name : {"abc", "ac", "readme", "notes.txt", "data.bin", ".hidden"})
            std::ofstream(m_Temp / name) << "x";
        mkdir((m_Temp / "sub").c_str(), 0755);
        mkdir((m_Temp / "sub.d").c_str(), 0755);
    }

    // With attributes and mask both 0 nothing is filtered out, hidden names and folders included.
    // The error starts at -1, so the check for 0 also proves that the call wrote it, even when the
    // result is empty.
    std::vector<std::string> List(const std::string& pattern, int32_t attributes = 0, int32_t mask = 0)
    {
        int32_t error = -1;
        std::vector<std::string> entries =
            Directory::GetFileSystemEntries(m_Temp.Path(), m_Temp / pattern, attributes, mask, &error);
        EXPECT_EQ(0, error);
        return entries;
    }

    std::vector<std::string> Paths(std::initializer_list<const char*> names)
    {
        std::vector<std::string> paths;
        for (const char* name : names)
            paths.push_back(m_Temp / name);
        return paths;
    }
};

TEST_F(DirectoryListing, StarDotStarFindsNamesWithAndWithoutADot)
{
    // In byte order the dot comes before letters, so ".hidden" is first, and "sub" precedes
    // "sub.d" as its prefix. The entries "." and ".." are not listed.
    EXPECT_EQ(Paths({".hidden", "abc", "ac", "data.bin", "notes.txt", "readme", "sub", "sub.d"}),
              List("*.*"));
    EXPECT_EQ(List("*"), List("*.*"));
    EXPECT_EQ(List("*"), List("**"));
}

TEST_F(DirectoryListing, PatternsSelectNamesInByteOrder)
{
    EXPECT_EQ(Paths({"abc"}), List("a?c"));
    EXPECT_EQ(Paths({"notes.txt"}), List("*.txt"));
    EXPECT_EQ(Paths({"abc", "ac"}), List("a*"));
    EXPECT_EQ(Paths({"sub.d"}), List("*.d"));
    EXPECT_EQ(Paths({}), List("*.none"));
}

TEST_F(DirectoryListing, AttributeMaskSelectsDirectoriesOrFiles)
{
    // The mask names the attribute bits to look at and the attributes argument the values they
    // must have. Directory in both selects folders; 0 under directory plus hidden selects what is
    // neither, which drops ".hidden" and both subfolders.
    EXPECT_EQ(Paths({"sub", "sub.d"}), List("*", kFileAttributeDirectory, kFileAttributeDirectory));
    EXPECT_EQ(Paths({"abc", "ac", "data.bin", "notes.txt", "readme"}),
              List("*", 0, kFileAttributeDirectory | kFileAttributeHidden));
}

TEST_F(DirectoryListing, MissingDirectoryGivesThePathErrorAndNothing)
{
    int32_t error = 0;
    // Only the searched folder itself is missing here, which counts as a file not found. Below,
    // its parent is missing too, which makes it a path not found.
    EXPECT_TRUE(Directory::GetFileSystemEntries("", m_Temp / "absent/*", 0, 0, &error).empty());
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, error);
    EXPECT_TRUE(Directory::GetFileSystemEntries("", m_Temp / "absent/deeper/*", 0, 0, &error).empty());
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, error);
}

TEST_F(TempFolderTest, DirectoriesAreCreatedAndRemoved)
{
    int32_t error;
    std::string path = m_Temp / "made";
    EXPECT_TRUE(Directory::Create(path, &error));
    EXPECT_FALSE(Directory::Create(path, &error));
    EXPECT_EQ(ERROR_FILE_EXISTS, error);
    EXPECT_FALSE(Directory::Create(m_Temp / "no/such", &error));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, error);

    std::ofstream(path + "/inside") << "x";
    // A folder with contents is refused and kept; once the file inside is gone, the same call
    // succeeds and sets the error to 0.
    EXPECT_FALSE(Directory::Remove(path, &error));
    EXPECT_EQ(ERROR_DIR_NOT_EMPTY, error);
    std::remove((path + "/inside").c_str());
    EXPECT_TRUE(Directory::Remove(path, &error));
    EXPECT_EQ(0, error);

    std::string current = Directory::GetCurrent(&error);
    EXPECT_EQ(0, error);
    EXPECT_FALSE(current.empty());
}
