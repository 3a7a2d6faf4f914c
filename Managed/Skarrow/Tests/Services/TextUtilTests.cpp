// Skarrow.StringUtil, Skarrow.TimeUtil's date texts, Skarrow.Clock, Skarrow.RandomUtil and
// Skarrow.PathUtil.
// The date type before the generated prototypes that return it.
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Services/TextUtil.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/Clock.h"
#include "Skarrow/PathUtil.h"
#include "Skarrow/RandomUtil.h"
#include "Skarrow/SharedRandom.h"
#include "Skarrow/StringUtil.h"
#include "Skarrow/TimeUtil.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/GenericInstances.h"

namespace text_util_tests
{
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
// Ticks are 100-nanosecond steps counted from the start of year 1, so this is the tick count of 1
// January 1970 00:00 UTC. Adding Unix time in ticks to it gives a date's tick count.
constexpr int64_t kTicksAtEpoch = 621355968000000000;
constexpr int64_t kTicksPerSecond = 10000000;

// Fills the fields directly, without the constructor's range checks, so a test can set ticks
// between two whole seconds or preset an out parameter. Kind 1 is UTC and kind 2 is local.
System_DateTime_t DateOf(int64_t ticks, int32_t kind)
{
    System_DateTime_t date{};
    date.ticks = ticks;
    date.kind = kind;
    return date;
}

// Goes through the managed constructor, so the calendar arithmetic is the runtime's own; the 1
// passed after the seconds is the UTC kind.
System_DateTime_t UtcDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                          int32_t second)
{
    System_DateTime_t date{};
    System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32_System_DateTimeKind(
        &date, year, month, day, hour, minute, second, 1, nullptr);
    return date;
}

// Sets TZ to a POSIX rule for one test and restores the previous zone afterwards.
class ScopedZone
{
public:
    // TZ belongs to the whole process, so the object must live in a scope that covers just the
    // calls that need the zone.
    explicit ScopedZone(const char* rule)
    {
        const char* previous = getenv("TZ");
        // An unset TZ and an empty one are different settings, so the flag remembers which it was
        // and the destructor can unset the variable again.
        m_Had = previous != nullptr;
        if (m_Had)
            m_Previous = previous;
        setenv("TZ", rule, 1);
        // The C library keeps the zone it parsed last; tzset makes it read the changed variable,
        // here and again after the restore.
        tzset();
    }
    ~ScopedZone()
    {
        if (m_Had)
            setenv("TZ", m_Previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_Had = false;
    std::string m_Previous;
};

class TextUtilTest : public GameServicesTest
{
protected:
    // One entry as the reader returned it; next is the position returned with it, where the
    // following read starts.
    struct Entry
    {
        std::string key, value;
        int32_t next;
        bool operator==(const Entry& other) const
        {
            return key == other.key && value == other.value && next == other.next;
        }
    };
    // Every entry the reading loop of the callers gets from the text.
    static std::vector<Entry> ReadAll(const char* text)
    {
        std::vector<Entry> entries;
        QorvString* managed = Text(text);
        int32_t position = 0;
        const int32_t length = qorv::codegen::StringView(managed).size();
        // Each returned position is fed into the next call. In "[a] 1 [b] 2" the first read
        // returns 6, the index of the second bracket, and the second returns 11, the text's
        // length, which ends the loop.
        while (true)
        {
            QorvString* key = nullptr;
            QorvString* value = nullptr;
            position = Skarrow_StringUtil_ReadBracketedEntry(managed, position, &key, &value, nullptr);
            // A negative position means no further complete entry; key and value must then both be
            // null, not half filled.
            if (position < 0)
            {
                EXPECT_EQ(key, nullptr);
                EXPECT_EQ(value, nullptr);
                break;
            }
            entries.push_back({Utf8(key), Utf8(value), position});
            if (position == length)
                break;
        }
        return entries;
    }
    // Copies by pointer and length, so zero bytes inside the array survive and an empty array
    // gives an empty string.
    static std::string Bytes(QorvArray* array)
    {
        const char* first = static_cast<const char*>(qorv::vm::Array::GetFirstElementAddress(array));
        return std::string(first, first + qorv::codegen::ArrayLength(array));
    }
};

TEST_F(TextUtilTest, BracketedEntriesReadWithTheirNextPositions)
{
    // The cases fix these rules: text before the first bracket is skipped, values are trimmed, a
    // key without a value reads as empty, and an unclosed bracket ends the reading. A backslash
    // keeps a bracket from opening or closing a key, and stays in the returned text.
    const std::pair<const char*, std::vector<Entry>> cases[] = {
        {"[a] 1 [b] 2", {{"a", "1", 6}, {"b", "2", 11}}},
        {"no brackets here", {}},
        {"[a] 1 [open", {{"a", "1", 6}}},
        {"text before [k]", {{"k", "", 15}}},
        {"[a] see \\[note] here [b] 2", {{"a", "see \\[note] here", 21}, {"b", "2", 26}}},
        {"[x\\]y] v", {{"x\\]y", "v", 8}}},
        {"\\[a] 1", {}},
        {"[a]", {{"a", "", 3}}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ReadAll(text), expected) << text;
    EXPECT_EQ(Skarrow_StringUtil_IndexOfUnescaped(Text("[a"), 0, u'[', nullptr), 0);
    // The search starts at index 1, on the bracket itself, yet the backslash at index 0 still
    // counts, so the result is 3 and not 1.
    EXPECT_EQ(Skarrow_StringUtil_IndexOfUnescaped(Text("\\[a["), 1, u'[', nullptr), 3);
    // A start equal to the length is allowed and finds nothing; one past it, as in the next check,
    // raises.
    EXPECT_EQ(Skarrow_StringUtil_IndexOfUnescaped(Text("ab"), 2, u'[', nullptr), -1);
    // Finding the type name at position 0 means the raised text begins with it, so the rest of the
    // message is left open.
    EXPECT_EQ(RaisedBy([] { Skarrow_StringUtil_IndexOfUnescaped(Text("ab"), 3, u'[', nullptr); })
                  .rfind("System.ArgumentOutOfRangeException", 0),
              0u);
}

TEST_F(TextUtilTest, ParseEntriesKeepsTheLastValueAndFormatEntriesReadsBack)
{
    // The key "a" occurs twice: the later 3 replaces the 1, and the map holds two entries, not
    // three.
    TextMap* entries = Skarrow_StringUtil_ParseEntries(Text("[a] 1 [b] 2 [a] 3"), nullptr);
    ASSERT_EQ(TextMapOps::Count(entries), 2);
    EXPECT_EQ(Utf8(TextMapOps::Get(entries, Text("a"))), "3");
    EXPECT_EQ(Utf8(TextMapOps::Get(entries, Text("b"))), "2");
    TextMapOps::Set(entries, Text("empty"), Text(""));
    LogCapture log;
    const std::string formatted = Utf8(Skarrow_StringUtil_FormatEntries(entries, nullptr));
    // The empty value is left out without an error being logged, so two of the map's three entries
    // are written. Reading the text back therefore gives a count of 2.
    EXPECT_EQ(formatted, "[a]\n3\n\n[b]\n2\n\n");
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
    TextMap* back = Skarrow_StringUtil_ParseEntries(Text(formatted.c_str()), nullptr);
    EXPECT_EQ(TextMapOps::Count(back), 2);
    // A bracket inside a key would break the text format, so formatting reports it with one logged
    // error.
    TextMapOps::Set(entries, Text("bad[key"), Text("v"));
    Skarrow_StringUtil_FormatEntries(entries, nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}

// The settings entries come from a download: keys that share the runtime's fixed string hash
// ("Aa" and "BB" blocks) still spread over the map's buckets, and each is found.
TEST_F(TextUtilTest, ParseEntriesHashesKeysThatShareTheFixedStringHashApart)
{
    std::string text;
    std::vector<std::string> keys;
    for (int bits = 0; bits < 256; ++bits)
    {
        std::string key;
        // Each of the eight low bits picks one block, lowest bit first: 5 gives "BBAaBB" followed
        // by five "Aa". All 256 keys are distinct and 16 characters long. Under a hash that
        // multiplies by 31 the two blocks are equal: 65 * 31 + 97 = 66 * 31 + 66 = 2112.
        for (int block = 0; block < 8; ++block)
            key += (bits >> block & 1) != 0 ? "BB" : "Aa";
        keys.push_back(key);
        text += "[" + key + "] " + std::to_string(bits) + " ";
    }
    TextMap* entries = Skarrow_StringUtil_ParseEntries(Text(text.c_str()), nullptr);
    ASSERT_EQ(TextMapOps::Count(entries), 256);
    std::set<int32_t> hashes;
    // Reads the hashes stored in the map's own entry array, since lookups alone would succeed even
    // if every key shared one hash.
    for (int32_t entry = 0; entry < entries->_count; ++entry)
        hashes.insert(qorv::vm::Array::Element<int32_t>(entries->_hashes, size_t(entry)));
    // A hash shared by all the keys would leave one value in the set; the bound below 256 leaves
    // room for a few chance collisions.
    EXPECT_GT(hashes.size(), 230u);
    for (int bits = 0; bits < 256; ++bits)
        EXPECT_EQ(Utf8(TextMapOps::Get(entries, Text(keys[size_t(bits)].c_str()))), std::to_string(bits));
}

TEST_F(TextUtilTest, HexTextsAndGroupsAndMatches)
{
    // Both letter cases are accepted. The expected string is given its length explicitly, two
    // bytes for four digits.
    EXPECT_EQ(Bytes(Skarrow_StringUtil_HexToBytes(Text("0aFF"), nullptr)), std::string("\x0a\xff", 2));
    EXPECT_EQ(Bytes(Skarrow_StringUtil_HexToBytes(Text(""), nullptr)), "");
    // An odd number of digits raises, as does a character that is no hex digit in the next check.
    EXPECT_EQ(RaisedBy([] { Skarrow_StringUtil_HexToBytes(Text("0aF"), nullptr); })
                  .rfind("System.ArgumentException", 0),
              0u);
    EXPECT_EQ(RaisedBy([] { Skarrow_StringUtil_HexToBytes(Text("0g"), nullptr); })
                  .rfind("System.ArgumentException", 0),
              0u);

    QorvArray* groups = Skarrow_StringUtil_ParseGroups(Text("(a;b),(c;;d)"), nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(groups), 2);
    QorvArray* second = qorv::codegen::ArrayElement<QorvArray*>(groups, 1);
    // The empty part between the two semicolons is kept, so "(c;;d)" has three parts and "d" stays
    // at index 2.
    ASSERT_EQ(qorv::codegen::ArrayLength(second), 3);
    EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<QorvString*>(second, 1)), "");
    EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<QorvString*>(second, 2)), "d");
    EXPECT_EQ(qorv::codegen::ArrayLength(Skarrow_StringUtil_ParseGroups(Text(""), nullptr)), 0);

    struct Case
    {
        const char *a, *b;
        int32_t mode;
        bool ignoreCase, expected;
    };
    // The first text is searched for the second, not the other way round: "Hero" does not start
    // with "Hero_Main" in mode 2. Mode 0 compares whole texts, and the unknown mode 7 matches
    // nothing, even for equal texts.
    const Case cases[] = {
        {"Hero_Main", "main", 3, true, true},  {"Hero_Main", "main", 3, false, false},
        {"ABC", "abc", 0, true, true},         {"ABC", "abc", 0, false, false},
        {"Hero_Main", "MAIN", 1, true, true},  {"Hero_Main", "hero", 2, true, true},
        {"Hero_Main", "Hero", 2, false, true}, {"Hero", "Hero_Main", 2, false, false},
        {"ABC", "ABC", 7, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Skarrow_StringUtil_Matches(Text(c.a), Text(c.b), c.mode, c.ignoreCase, nullptr), c.expected)
            << c.a << " " << c.b << " " << c.mode;
}

TEST_F(TextUtilTest, ValidateEnumNameParsesOrReports)
{
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("StringMatchMode"))));
    LogCapture log;
    // Neither call may log: the lower-case name parses, so letter case is ignored, and a null text
    // passes when the flag is true. With the flag false, the empty text below is logged along with
    // the accepted names.
    Skarrow_StringUtil_ValidateEnumName(type, Text("endswith"), false, Text("mode"), nullptr);
    Skarrow_StringUtil_ValidateEnumName(type, nullptr, true, Text("mode"), nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
    Skarrow_StringUtil_ValidateEnumName(type, Text(""), false, Text("mode"), nullptr);
    EXPECT_TRUE(log.Contains("mode has no value; expected one of: Equal, EndsWith, StartsWith, Contains"));
    // A name that is present but unknown raises instead of being logged.
    EXPECT_EQ(
        RaisedBy([&]
                 { Skarrow_StringUtil_ValidateEnumName(type, Text("Sideways"), false, nullptr, nullptr); }),
        "System.ArgumentException: Requested value 'Sideways' was not found.");
}

TEST_F(TextUtilTest, FileTimeTextsSortLikeTheirDatesAndForeignNamesFail)
{
    // The dates ascend and cross the places where text order could go wrong: a change of year by
    // one second, a leap day, one-digit hours and minutes, and month 10 after month 2.
    const System_DateTime_t dates[] = {UtcDate(1999, 12, 31, 23, 59, 59), UtcDate(2000, 1, 1, 0, 0, 0),
                                       UtcDate(2024, 2, 29, 9, 5, 7), UtcDate(2024, 10, 1, 0, 0, 0)};
    std::vector<std::string> texts;
    for (const System_DateTime_t& date : dates)
    {
        QorvString* text = Skarrow_TimeUtil_ToFileTimeText(date, nullptr);
        texts.push_back(Utf8(text));
        System_DateTime_t back{};
        ASSERT_TRUE(Skarrow_TimeUtil_TryParseFileTimeText(text, &back, nullptr));
        EXPECT_EQ(back.ticks, date.ticks);
        EXPECT_EQ(back.kind, 1);
    }
    EXPECT_EQ(texts[2], "20240229-090507");
    // Text order equals date order because the fields run from year to second, each padded with
    // zeros to a fixed width.
    EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
    // The format's resolution is the second.
    System_DateTime_t back{};
    // 9999999 ticks is one tick short of a full second; the fraction is dropped, not rounded up.
    ASSERT_TRUE(Skarrow_TimeUtil_TryParseFileTimeText(
        Skarrow_TimeUtil_ToFileTimeText(DateOf(dates[2].ticks + 9999999, 1), nullptr), &back, nullptr));
    EXPECT_EQ(back.ticks, dates[2].ticks);
    // "2024022-9090507" has the right length with its dash one place early, and two others have
    // the right shape but name 30 February and month 13, so layout and calendar are both checked.
    for (const char* foreign : {"readme.txt", "", "20240229-0905070", "20240230-000000", "2024022-9090507",
                                "20240229T090507", "20241301-000000"})
    {
        // Starts with non-zero ticks, so the check for 0 proves that a failed parse overwrites the
        // out parameter.
        System_DateTime_t date = DateOf(5, 2);
        EXPECT_FALSE(Skarrow_TimeUtil_TryParseFileTimeText(Text(foreign), &date, nullptr)) << foreign;
        EXPECT_EQ(date.ticks, 0) << foreign;
    }
}

// A local date is converted to UTC first, with the offset of its own side of a daylight-saving
// change.
TEST_F(TextUtilTest, LocalDatesAreConvertedToUtcAcrossADaylightSavingChange)
{
    // POSIX offsets count westward, so CET-1 is one hour ahead of UTC. Summer time runs from the
    // last Sunday of March to the last Sunday of October.
    ScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    System_DateTime_t winter{}, summer{};
    System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32_System_DateTimeKind(&winter, 2024, 1, 15, 12, 0,
                                                                                 0, 2, nullptr);
    System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32_System_DateTimeKind(&summer, 2024, 7, 15, 12, 0,
                                                                                 0, 2, nullptr);
    EXPECT_EQ(Skarrow_TimeUtil_GetUtcOffset(winter, nullptr)._ticks, 3600 * kTicksPerSecond);
    EXPECT_EQ(Skarrow_TimeUtil_GetUtcOffset(summer, nullptr)._ticks, 7200 * kTicksPerSecond);
    // Noon local time becomes 11:00 in winter, one hour off, and 10:00 in summer, two hours off.
    EXPECT_EQ(Utf8(Skarrow_TimeUtil_ToFileTimeText(winter, nullptr)), "20240115-110000");
    EXPECT_EQ(Utf8(Skarrow_TimeUtil_ToFileTimeText(summer, nullptr)), "20240715-100000");
    EXPECT_EQ(Utf8(Skarrow_TimeUtil_ToFileTimeText(UtcDate(2024, 7, 15, 12, 0, 0), nullptr)),
              "20240715-120000");
    // A UTC date is formatted unchanged, yet its offset is still that of the local zone at that
    // moment, two hours here, not zero.
    EXPECT_EQ(Skarrow_TimeUtil_GetUtcOffset(UtcDate(2024, 7, 15, 12, 0, 0), nullptr)._ticks,
              7200 * kTicksPerSecond);
}

// The offset is a duration: the request context reads it in hours, whole hours toward zero and the
// rest as minutes, also west of UTC and in zones of half hours.
TEST_F(TextUtilTest, TheUtcOffsetIsADurationInHoursAndMinutes)
{
    struct Case
    {
        const char* zone;
        double hours;
        int32_t wholeHours, minutes;
    };
    // For 3:30 west of UTC the total is -3.5 hours, read as -3 hours and -30 minutes; both parts
    // carry the sign. Rounding down would give -4 and 30 instead.
    const Case cases[] = {{"IST-5:30", 5.5, 5, 30}, {"NST3:30", -3.5, -3, -30}, {"UTC0", 0.0, 0, 0}};
    for (const Case& c : cases)
    {
        ScopedZone zone(c.zone);
        System_TimeSpan_t offset = Skarrow_TimeUtil_GetUtcOffset(UtcDate(2024, 1, 15, 12, 0, 0), nullptr);
        EXPECT_DOUBLE_EQ(System_TimeSpan_get_TotalHours(&offset, nullptr), c.hours) << c.zone;
        EXPECT_EQ(System_TimeSpan_get_Hours(&offset, nullptr), c.wholeHours) << c.zone;
        EXPECT_EQ(System_TimeSpan_get_Minutes(&offset, nullptr), c.minutes) << c.zone;
    }
}

TEST_F(TextUtilTest, Rfc1123TextsAndEpochSeconds)
{
    EXPECT_EQ(Skarrow_TimeUtil_Rfc1123ToEpochSeconds(Text("Thu, 01 Jan 1970 00:01:00 GMT"), nullptr), 60);
    // Each text breaks one rule, such as the missing GMT, a weekday that does not fit the date (1
    // January 1970 was a Thursday) or day 32. The answer is 0 rather than an exception, and the
    // same holds for null below.
    for (const char* bad : {"", "Thu, 01 Jan 1970 00:01:00", "Fri, 01 Jan 1970 00:01:00 GMT",
                            "Thu, 32 Jan 1970 00:01:00 GMT", "garbage"})
        EXPECT_EQ(Skarrow_TimeUtil_Rfc1123ToEpochSeconds(Text(bad), nullptr), 0) << bad;
    EXPECT_EQ(Skarrow_TimeUtil_Rfc1123ToEpochSeconds(nullptr, nullptr), 0);
    const System_DateTime_t date = UtcDate(1994, 11, 6, 8, 49, 37);
    EXPECT_EQ(Utf8(Skarrow_TimeUtil_ToRfc1123(date, nullptr)), "Sun, 06 Nov 1994 08:49:37 GMT");
    System_DateTime_t back{};
    ASSERT_TRUE(Skarrow_TimeUtil_TryParseRfc1123(Text("Sun, 06 Nov 1994 08:49:37 GMT"), &back, nullptr));
    EXPECT_EQ(back.ticks, date.ticks);
    const System_DateTime_t epoch = Skarrow_TimeUtil_get_Epoch(nullptr);
    EXPECT_EQ(epoch.ticks, kTicksAtEpoch);
    EXPECT_EQ(epoch.kind, 1);
    // 15 seconds plus 9999999 ticks still gives 15: the part below a second is cut off.
    EXPECT_EQ(
        Skarrow_TimeUtil_ToEpochSeconds(DateOf(kTicksAtEpoch + 15 * kTicksPerSecond + 9999999, 1), nullptr),
        15);
}

int64_t FixedClock()
{
    // Nanoseconds since 1970. The cast comes before the multiplication so that the product is
    // computed in 64 bits.
    return int64_t(1700000000) * 1000000000 + 123456789;
}

TEST_F(TextUtilTest, TheClockReadsTheGamesTimeSource)
{
    SetUtcClockOverride(&FixedClock);
    const System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    const System_DateTime_t local = Skarrow_Clock_get_Now(nullptr);
    // The override is process-wide, so it is removed as soon as both reads are done, before the
    // checks.
    SetUtcClockOverride(nullptr);
    // Dividing nanoseconds by 100 gives ticks: the fraction 123456789 becomes 1234567, and the
    // last 89 nanoseconds are lost.
    EXPECT_EQ(now.ticks, kTicksAtEpoch + FixedClock() / 100);
    EXPECT_EQ(now.kind, 1);
    EXPECT_EQ(local.kind, 2);
    System_DateTime_t localCopy = local;
    // Holds in whatever zone the test runs, because the local reading is converted back to UTC
    // before it is compared.
    EXPECT_EQ(System_DateTime_ToUniversalTime(&localCopy, nullptr).ticks, now.ticks);
}

TEST_F(TextUtilTest, TriangularSamplesStayInRangeAndPeakAtTheMode)
{
    int32_t nearTop = 0, nearBottom = 0;
    for (int32_t i = 0; i < 2000; ++i)
    {
        // With the mode at the upper end the density rises all the way: about 19 percent of
        // samples fall at 9 or above and 1 percent below 1, near 380 and 20 of 2000. The factor of
        // 5 checked below leaves a wide margin for chance.
        const double x = Skarrow_RandomUtil_Triangular_Double_Double_Double(0, 10, 10, nullptr);
        ASSERT_GE(x, 0.0);
        ASSERT_LE(x, 10.0);
        nearTop += x >= 9.0;
        nearBottom += x < 1.0;
        const int32_t n = Skarrow_RandomUtil_Triangular_Int32_Int32_Int32(0, 10, 5, nullptr);
        ASSERT_GE(n, 0);
        // The integer form excludes its upper bound, so 10 never appears; the floating-point form
        // above may reach it.
        ASSERT_LE(n, 9);
    }
    EXPECT_GT(nearTop, nearBottom * 5);
    Skarrow_SharedRandom_t* generator = Skarrow_RandomUtil_get_Generator(nullptr);
    EXPECT_EQ(generator, Skarrow_SharedRandom_get_Instance(nullptr));
    // An empty range returns its lower bound instead of failing.
    EXPECT_EQ(Skarrow_SharedRandom_Next(generator, 4, 4, nullptr), 4);
    for (int32_t i = 0; i < 100; ++i)
    {
        const int32_t n = Skarrow_SharedRandom_Next(generator, -3, 3, nullptr);
        ASSERT_GE(n, -3);
        ASSERT_LT(n, 3);
    }
}

// Uses no fixture, since these path functions work on plain strings and need no engine.
TEST(DataRelativePaths, RoundTripInsideAndOutsideTheDataFolder)
{
    const std::string data = "/games/skarrow/Data";
    // A path inside the folder keeps a leading slash, while one outside starts with one ".." for
    // each level climbed: from Data to /games is two, giving "../../other/x". Backslashes become
    // forward slashes.
    const std::pair<const char*, const char*> cases[] = {
        {"/games/skarrow/Data/Levels/one.txt", "/Levels/one.txt"},
        {"\\games\\skarrow\\Data\\Levels\\one.txt", "/Levels/one.txt"},
        {"/games/skarrow/Saves/p.dat", "../Saves/p.dat"},
        {"/games/other/x", "../../other/x"},
        {"/games", "../.."},
    };
    for (const auto& [path, relative] : cases)
        EXPECT_EQ(SkarrowPaths::ToRelative(path, data), relative) << path;
    // The backslash case is left out of the round trip because the result always has forward
    // slashes and would not equal the input.
    for (const char* path :
         {"/games/skarrow/Data/Levels/one.txt", "/games/skarrow/Saves/p.dat", "/games/other/x"})
        EXPECT_EQ(SkarrowPaths::FromRelative(SkarrowPaths::ToRelative(path, data), data), path) << path;
}

TEST_F(TextUtilTest, PathUtilUsesTheGivenFolder)
{
    EXPECT_EQ(Utf8(Skarrow_PathUtil_ToRelative(Text("/d/Data/a"), Text("/d/Data"), nullptr)), "/a");
    EXPECT_EQ(Utf8(Skarrow_PathUtil_FromRelative(Text("../b"), Text("/d/Data"), nullptr)), "/d/b");
}
} // namespace text_util_tests
