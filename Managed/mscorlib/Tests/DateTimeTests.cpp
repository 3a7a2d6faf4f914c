// System.DateTime: calendar fields of ticks, the range checks, adding seconds, local time through
// the runtime's time-zone data (in fixed zones set for the test), comparison and the text.
#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "mscorlib/DateTime.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Calls System.DateTime's functions directly on a System_DateTime_t and compares the ticks,
// fields, text and exceptions that come back. The fixture starts the script runtime and pins TZ,
// which the whole process shares, to UTC0, so results do not depend on the machine. The local-time
// test then switches to a zone with summer time, and TearDown puts back the zone that was found.
// Tests build values through Date, read them through Text and name a raised exception through
// Raises.
void QorvRegisterProgram();

namespace qorv::corlib::test
{

namespace
{

using qorv::test::ClassName;
using qorv::test::Raised;
using qorv::test::Utf8;

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerHour = 3600 * kTicksPerSecond;
// 1970-01-01 00:00:00.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr int32_t kUnspecified = 0, kUtc = 1, kLocal = 2;

class DateTimeTest : public qorv::test::ScriptRuntimeTest
{
protected:
    DateTimeTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    // Saves the zone before overwriting it, along with whether it was set at all, because TearDown
    // must tell an unset TZ from an empty one. With UTC0 local time equals UTC until a test picks
    // another zone.
    void SetUp() override
    {
        ScriptRuntimeTest::SetUp();
        const char* zone = std::getenv("TZ");
        m_HadZone = zone != nullptr;
        // A copy is kept, since the pointer from getenv may no longer be valid after the setenv in
        // SetZone.
        if (m_HadZone)
            m_Zone = zone;
        SetZone("UTC0");
    }
    void TearDown() override
    {
        if (m_HadZone)
            setenv("TZ", m_Zone.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library works from its own parsed zone, so restoring the variable alone could
        // leave later code on the test's zone.
        tzset();
        ScriptRuntimeTest::TearDown();
    }
    static void SetZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

    // Runs the constructor on a zeroed value. Fields out of range make it raise, so such calls
    // belong inside Raises. With the defaults, Date(1970, 1, 1) is midnight of unspecified kind.
    static System_DateTime_t Date(int32_t y, int32_t mo, int32_t d, int32_t h = 0, int32_t mi = 0,
                                  int32_t s = 0, int32_t kind = kUnspecified)
    {
        System_DateTime_t date{};
        System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32_System_DateTimeKind(&date, y, mo, d, h, mi,
                                                                                     s, kind, nullptr);
        return date;
    }
    static std::string Text(System_DateTime_t date) { return Utf8(System_DateTime_ToString(&date, nullptr)); }
    // Gives the full class name of the exception, or an empty string when body raised none, so one
    // comparison catches both a missing exception and a wrong one.
    static std::string Raises(const std::function<void()>& body)
    {
        QorvException* raised = Raised(body);
        return raised == nullptr ? "" : ClassName(&raised->object);
    }

private:
    bool m_HadZone = false;
    std::string m_Zone;
};

// The rows sit where calendar arithmetic can slip: the first and last day, the leap day of 2000 (a
// century year divisible by 400), and 1 March 1900, which follows 28 February because 1900 is no
// leap year. 31 December 2024 is day 366.
TEST_F(DateTimeTest, CalendarFieldsComeBackFromTheTicks)
{
    struct Case
    {
        int32_t year, month, day, hour, minute, second;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, "01/01/0001 00:00:00"},        {1970, 1, 1, 0, 0, 0, "01/01/1970 00:00:00"},
        {2000, 2, 29, 23, 59, 59, "02/29/2000 23:59:59"}, {2024, 12, 31, 12, 5, 9, "12/31/2024 12:05:09"},
        {1900, 3, 1, 1, 2, 3, "03/01/1900 01:02:03"},     {9999, 12, 31, 23, 59, 59, "12/31/9999 23:59:59"},
    };
    for (const Case& c : cases)
    {
        System_DateTime_t date = Date(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(System_DateTime_get_Year(&date, nullptr), c.year) << c.text;
        EXPECT_EQ(System_DateTime_get_Month(&date, nullptr), c.month) << c.text;
        EXPECT_EQ(System_DateTime_get_Day(&date, nullptr), c.day) << c.text;
        EXPECT_EQ(System_DateTime_get_Hour(&date, nullptr), c.hour) << c.text;
        EXPECT_EQ(System_DateTime_get_Minute(&date, nullptr), c.minute) << c.text;
        EXPECT_EQ(System_DateTime_get_Second(&date, nullptr), c.second) << c.text;
        EXPECT_EQ(Text(date), c.text);
    }
    // The round trip alone would miss a constant shift that cancels out, so fixed tick counts
    // anchor it: 719,162 days from year 1 to 1970, times 864,000,000,000 ticks a day.
    EXPECT_EQ(Date(1970, 1, 1).ticks, kUnixEpochTicks);
    EXPECT_EQ(Date(1, 1, 1).ticks, 0);
    System_DateTime_t max = System_DateTime_get_MaxValue(nullptr);
    // One tick short of the year 10000. The part below the second is 9,999,999 ticks, which
    // get_Millisecond cuts to 999.
    EXPECT_EQ(max.ticks, 3155378975999999999LL);
    EXPECT_EQ(System_DateTime_get_Millisecond(&max, nullptr), 999);
    EXPECT_EQ(System_DateTime_get_MinValue(nullptr).ticks, 0);
}

// The bodies step just past a limit, except the last: 1e300 seconds cannot fit a 64-bit tick count
// at all, so the range must be judged before any conversion to an integer.
TEST_F(DateTimeTest, ValuesOutsideTheCalendarAreRefused)
{
    const std::string outOfRange = "System.ArgumentOutOfRangeException";
    for (auto body :
         std::vector<std::function<void()>>{
             [] { Date(2023, 2, 29); }, [] { Date(0, 1, 1); }, [] { Date(10000, 1, 1); },
             [] { Date(2020, 13, 1); }, [] { Date(2020, 4, 31); }, [] { Date(2020, 1, 1, 24); },
             [] { Date(2020, 1, 1, 0, 60); }, [] { Date(2020, 1, 1, 0, 0, -1); },
             []
             {
                 System_DateTime_t d{};
                 System_DateTime_ctor_Int64(&d, -1, nullptr);
             },
             []
             {
                 System_DateTime_t max = System_DateTime_get_MaxValue(nullptr);
                 System_DateTime_AddTicks(&max, 1, nullptr);
             },
             []
             {
                 System_DateTime_t min = System_DateTime_get_MinValue(nullptr);
                 System_DateTime_AddSeconds(&min, -1.0, nullptr);
             },
             []
             {
                 System_DateTime_t min = System_DateTime_get_MinValue(nullptr);
                 System_DateTime_AddSeconds(&min, 1e300, nullptr);
             }})
        EXPECT_EQ(Raises(body), outOfRange);
    // Tick 0 is valid, so only the kind can be refused: 3 lies past unspecified, UTC and local (0
    // to 2), and the class differs from that of a bad range.
    EXPECT_EQ(Raises(
                  []
                  {
                      System_DateTime_t d{};
                      System_DateTime_ctor_Int64_System_DateTimeKind(&d, 0, 3, nullptr);
                  }),
              "System.ArgumentException");
}

// Seconds since 1970 as the social platform's records carry them; fractions round to
// milliseconds; the kind stays.
TEST_F(DateTimeTest, AddingSecondsKeepsTheKind)
{
    System_DateTime_t epoch = Date(1970, 1, 1, 0, 0, 0, kUtc);
    System_DateTime_t later = System_DateTime_AddSeconds(&epoch, 1700000000.0, nullptr);
    EXPECT_EQ(Text(later), "11/14/2023 22:13:20");
    EXPECT_EQ(System_DateTime_get_Kind(&later, nullptr), kUtc);
    // 1.23456 seconds are 1234.56 milliseconds, rounded to 1235, or 12,350,000 ticks; cutting off
    // would give 12,340,000.
    System_DateTime_t fraction = System_DateTime_AddSeconds(&epoch, 1.23456, nullptr);
    EXPECT_EQ(fraction.ticks - epoch.ticks, 12350000);
    System_DateTime_t back = System_DateTime_AddSeconds(&epoch, -86400.0, nullptr);
    EXPECT_EQ(Text(back), "12/31/1969 00:00:00");
}

// In a zone one hour east with summer time (+2 from the last Sunday of March at 02:00 to the
// last Sunday of October at 03:00), UTC and local times convert both ways; a local time converts
// to local unchanged and a UTC time to UTC.
TEST_F(DateTimeTest, LocalTimeFollowsTheZonesOffsetOfTheDay)
{
    // POSIX zone strings count hours west of Greenwich as positive, so CET-1 is one hour ahead of
    // UTC. In M3.5.0 the 5 means the last such weekday of the month.
    SetZone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case
    {
        System_DateTime_t utc;
        const char* local;
    };
    // January needs +1 and July +2, so a fixed offset would fail one row. The third row carries
    // into the next day, month and year.
    const Case cases[] = {
        {Date(2023, 1, 15, 12, 0, 0, kUtc), "01/15/2023 13:00:00"},
        {Date(2023, 7, 1, 12, 0, 0, kUtc), "07/01/2023 14:00:00"},
        {Date(2023, 12, 31, 23, 30, 0, kUtc), "01/01/2024 00:30:00"},
    };
    for (Case c : cases)
    {
        System_DateTime_t local = System_DateTime_ToLocalTime(&c.utc, nullptr);
        EXPECT_EQ(Text(local), c.local);
        EXPECT_EQ(System_DateTime_get_Kind(&local, nullptr), kLocal);
        // The kind decides whether the offset applies: a value already local must not gain the
        // hour a second time.
        System_DateTime_t again = System_DateTime_ToLocalTime(&local, nullptr);
        EXPECT_EQ(again.ticks, local.ticks);
        System_DateTime_t utc = System_DateTime_ToUniversalTime(&local, nullptr);
        EXPECT_EQ(utc.ticks, c.utc.ticks) << c.local;
        EXPECT_EQ(System_DateTime_get_Kind(&utc, nullptr), kUtc);
        System_DateTime_t same = System_DateTime_ToUniversalTime(&c.utc, nullptr);
        EXPECT_EQ(same.ticks, c.utc.ticks);
    }
    // An unspecified time counts as local for ToUniversalTime and as UTC for ToLocalTime.
    System_DateTime_t plain = Date(2023, 1, 15, 12, 0, 0);
    // In January the offset is one hour, so 12:00 becomes 11:00 when taken as local and 13:00 when
    // taken as UTC.
    EXPECT_EQ(System_DateTime_ToUniversalTime(&plain, nullptr).ticks, plain.ticks - kTicksPerHour);
    EXPECT_EQ(System_DateTime_ToLocalTime(&plain, nullptr).ticks, plain.ticks + kTicksPerHour);

    System_DateTime_t utcNow = System_DateTime_get_UtcNow(nullptr);
    System_DateTime_t now = System_DateTime_get_Now(nullptr);
    EXPECT_EQ(System_DateTime_get_Kind(&now, nullptr), kLocal);
    // The clocks are read one after the other, so the difference is one or two hours, by season,
    // plus the time between the reads. The wide bounds allow for both.
    const int64_t offset = now.ticks - utcNow.ticks;
    EXPECT_TRUE(offset > kTicksPerHour / 2 && offset < 3 * kTicksPerHour) << offset;
    EXPECT_GT(utcNow.ticks, Date(2020, 1, 1).ticks) << "the clock reads the calendar";
}

TEST_F(DateTimeTest, TimesCompareAndHashByTheirTicks)
{
    QorvClass* klass = vm::Class::FromName(qorv_defaults.corlib, "System", "DateTime");
    ASSERT_NE(klass, nullptr);
    System_DateTime_t a = Date(2020, 5, 5, 1, 2, 3, kUtc);
    System_DateTime_t sameTicks = Date(2020, 5, 5, 1, 2, 3, kLocal);
    System_DateTime_t later = Date(2020, 5, 5, 1, 2, 4);
    EXPECT_TRUE(System_DateTime_Equals(&a, vm::Object::Box(klass, &sameTicks), nullptr))
        << "kinds do not count";
    EXPECT_FALSE(System_DateTime_Equals(&a, vm::Object::Box(klass, &later), nullptr));
    EXPECT_FALSE(System_DateTime_Equals(&a, nullptr, nullptr));
    int32_t number = 5;
    EXPECT_FALSE(System_DateTime_Equals(&a, vm::Object::Box(qorv_defaults.int32Class, &number), nullptr));
    // Values that are equal must hash alike, so the kind may not enter the hash.
    EXPECT_EQ(System_DateTime_GetHashCode(&a, nullptr), System_DateTime_GetHashCode(&sameTicks, nullptr));
    EXPECT_EQ(System_DateTime_CompareTo(&a, vm::Object::Box(klass, &later), nullptr), -1);
    EXPECT_EQ(System_DateTime_CompareTo(&later, vm::Object::Box(klass, &a), nullptr), 1);
    EXPECT_EQ(System_DateTime_CompareTo(&a, vm::Object::Box(klass, &sameTicks), nullptr), 0);
    // Null sorts before a date, so this answers 1 where an object of another class raises.
    EXPECT_EQ(System_DateTime_CompareTo(&a, nullptr, nullptr), 1);
    EXPECT_EQ(
        Raises(
            [&]
            { System_DateTime_CompareTo(&a, vm::Object::Box(qorv_defaults.int32Class, &number), nullptr); }),
        "System.ArgumentException");
}

} // namespace

} // namespace qorv::corlib::test
