/*
 * Checks how version text is parsed, how versions are ordered, and what the engine reports as its
 * own version. Parsing is tested together with its log output: accepted text must log nothing, and
 * refused text logs one error and leaves the fields read before it in place. The ordering tests
 * build their operands with the same parser, so a parsing failure shows up there too. A log
 * capture has to exist before the parse whose messages it checks.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Utilities/Version.h"
#include "TestSupport/LogCapture.h"

namespace
{
// For text that should be accepted. A refusal is recorded as a test failure but does not stop the
// test, and whatever was parsed is still returned.
Version Parse(const char* text)
{
    Version version;
    EXPECT_TRUE(ParseVersion(version, text)) << text;
    return version;
}

// The source text is attached to each check, since all table rows fail at the same place.
void ExpectFields(const Version& v, int major, int minor, int patch, int releaseType, int build,
                  const char* text)
{
    EXPECT_EQ(v.major, major) << text;
    EXPECT_EQ(v.minor, minor) << text;
    EXPECT_EQ(v.patch, patch) << text;
    EXPECT_EQ(v.releaseType, releaseType) << text;
    EXPECT_EQ(v.build, build) << text;
}

TEST(Version, ParsesEveryReleaseType)
{
    struct Case
    {
        const char* text;
        int major, minor, patch, releaseType, build;
    };
    // Missing numbers count as 0 and a missing release type as final, so "5" equals "5.0.0f0". The
    // type letter may be in either case, and an experimental version takes no build number: the 9
    // in "4.2.1X9" is ignored.
    const Case cases[] = {
        {"4.2.0b7", 4, 2, 0, kVersionBeta, 7},
        {"5.0.0a1", 5, 0, 0, kVersionAlpha, 1},
        {"5", 5, 0, 0, kVersionFinal, 0},
        {"5.", 5, 0, 0, kVersionFinal, 0},
        {"5.5.1", 5, 5, 1, kVersionFinal, 0},
        {"4.2.1X9", 4, 2, 1, kVersionExperimental, 0}, // 'x' ends the parse
        {"2017.1.0F3", 2017, 1, 0, kVersionFinal, 3},
        {"5.5.1p2", 5, 5, 1, kVersionPatch, 2},
        {"5.5.1v1", 5, 5, 1, kVersionVendor, 1},
        {"5.5.1v1\n2", 5, 5, 1, kVersionVendor, 1}, // text after the build number is not examined
        {"2147483647.0.0f0", 2147483647, 0, 0, kVersionFinal, 0},
    };
    LogCapture log;
    for (const Case& c : cases)
        ExpectFields(Parse(c.text), c.major, c.minor, c.patch, c.releaseType, c.build, c.text);
    EXPECT_TRUE(log.Messages().empty());
}

TEST(Version, RefusesMalformedTextKeepingWhatWasParsed)
{
    struct Case
    {
        const char* text;
        const char* message;
        int major, minor, patch;
    };
    // An empty message marks a text that is accepted. In the other rows the fields hold what was
    // read before the error: "4.2.1q1" keeps 4, 2 and 1. The build number 4294967297 is 2^32 + 1,
    // which would pass as 1 if it wrapped to 32 bits.
    const Case cases[] = {
        {"5,5", "separator (.) or end of string expected, got ,", 5, 0, 0},
        {"4.2.1q1", "release type(a|b|f|p|v|x) or end of string expected, got q", 4, 2, 1},
        {"v5", "number digit(0 - 9) or end of string expected, got v", 0, 0, 0},
        {"5..1", "number digit(0 - 9) or end of string expected, got .", 5, 0, 0},
        {"5.5.1b", "", 5, 5, 1}, // accepted: the build number may be missing (0)
        {"99999999999.1.1", "number larger than 2147483647", 0, 0, 0},
        {"1.2.3f4294967297", "number larger than 2147483647", 1, 2, 3},
        {"", "empty version string", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A new capture for each row, so that the expected count of one message concerns this text
        // alone.
        LogCapture log;
        Version version;
        const bool parsed = ParseVersion(version, c.text);
        EXPECT_EQ(version.major, c.major) << c.text;
        EXPECT_EQ(version.minor, c.minor) << c.text;
        EXPECT_EQ(version.patch, c.patch) << c.text;
        EXPECT_EQ(version.build, 0) << c.text;
        if (c.message[0] == '\0')
        {
            EXPECT_TRUE(parsed) << c.text;
            EXPECT_TRUE(log.Messages().empty()) << c.text;
            continue;
        }
        EXPECT_FALSE(parsed) << c.text;
        ASSERT_EQ(log.Messages().size(), 1u) << c.text;
        EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
        EXPECT_TRUE(log.Contains(std::string("Invalid version provided - ") + c.message))
            << c.text << ": " << log.Messages()[0].message;
    }

    // Null text is refused with the same message as empty text.
    LogCapture log;
    Version version;
    EXPECT_FALSE(ParseVersion(version, nullptr));
    EXPECT_TRUE(log.Contains("empty version string"));
}

TEST(Version, ComparesFieldByFieldInOrder)
{
    // Each text is older than the next.
    const char* ordered[] = {"4.2.0a9", "4.2.0b7", "4.2.0f1", "4.2.0p3",  "4.2.0x",
                             "4.2.0v1", "4.2.1a1", "5.0.0a1", "5.5.1f1",  "5.5.1p2",
                             "5.5.1v1", "5.5.1v2", "5.5.2a0", "5.10.0b1", "10.0.0a1"};
    const int count = int(sizeof(ordered) / sizeof(ordered[0]));
    // Compares every text with every other in both directions and with itself, 15 x 15 pairs, so a
    // comparison that is wrong in only one direction is caught. Fields compare as numbers, not as
    // text: 5.10.0b1 follows 5.5.2a0.
    for (int i = 0; i < count; ++i)
    {
        for (int j = 0; j < count; ++j)
        {
            const Version a = Parse(ordered[i]);
            const Version b = Parse(ordered[j]);
            EXPECT_EQ(IsVersionLess(a, b), i < j) << ordered[i] << " vs " << ordered[j];
            EXPECT_EQ(CompareVersions(a, b) == 0, i == j) << ordered[i] << " vs " << ordered[j];
        }
    }
}

TEST(Version, DifferenceIsThatOfTheFirstDifferingField)
{
    // The release type differs first, so the build numbers 1 and 2 play no part.
    EXPECT_EQ(CompareVersions(Parse("5.5.1v1"), Parse("5.5.1p2")), kVersionVendor - kVersionPatch);
    EXPECT_EQ(CompareVersions(Parse("4.2.0b7"), Parse("4.2.0b10")), -3);
    // The major numbers decide with 5 - 4 = 1, although minor and patch are smaller on the left.
    EXPECT_EQ(CompareVersions(Parse("5.0.0"), Parse("4.9.9")), 1);
    EXPECT_EQ(CompareVersions(Parse("5"), Parse("5.0.0f0")), 0);

    // Hand-made records whose difference leaves the int32 range still order correctly.
    Version low, high;
    // INT32_MIN - INT32_MAX is -4294967295, which wraps to 1 in 32 bits; judging by the sign of
    // that would put low after high.
    low.major = INT32_MIN;
    high.major = INT32_MAX;
    EXPECT_TRUE(IsVersionLess(low, high));
    EXPECT_FALSE(IsVersionLess(high, low));
}

TEST(Version, EngineVersionIsItsOwnParsedText)
{
    LogCapture log;
    const Version& engine = GetEngineVersion();
    ExpectFields(engine, 5, 5, 1, kVersionVendor, 1, kEngineVersionText);
    // The engine must not be older than this version.
    Version minimumData;
    ASSERT_TRUE(ParseVersion(minimumData, "5.0.0a1"));
    EXPECT_FALSE(IsVersionLess(engine, minimumData));
}
} // namespace

TEST(EngineVersionText, WithRevision)
{
    const std::string revision = GetEngineRevisionText();
    ASSERT_EQ(12u, revision.size());
    // npos means that no character outside the lower-case hexadecimal digits was found.
    EXPECT_EQ(std::string::npos, revision.find_first_not_of("0123456789abcdef"));
    EXPECT_EQ(std::string(kEngineVersionText) + " (" + revision + ")", GetEngineVersionWithRevisionText());
}
