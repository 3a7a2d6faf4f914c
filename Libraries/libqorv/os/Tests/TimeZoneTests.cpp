// Zones are given as POSIX TZ rules, so the cases do not depend on the machine's zone database.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <time.h>
#include "Libraries/libqorv/os/Time.h"
#include "Libraries/libqorv/os/TimeZone.h"

using namespace qorv::os;

namespace
{
// Sets TZ for one test and restores the previous value afterwards.
class TimeZoneTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_HadPrevious)
            setenv("TZ", m_Previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    void UseZone(const char* rule)
    {
        setenv("TZ", rule, 1);
        tzset();
    }

private:
    const char* m_Saved = getenv("TZ");
    bool m_HadPrevious = m_Saved != nullptr;
    std::string m_Previous = m_Saved != nullptr ? m_Saved : "";
};

// Calendar ticks of a local wall-clock time (no zone applied).
int64_t CalendarTicks(int year, unsigned month, unsigned day, int hour, int minute = 0)
{
    // Days from 1970-01-01 of a proleptic Gregorian date.
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const int64_t days = static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
    const int64_t seconds = days * 86400 + hour * 3600 + minute * 60;
    return seconds * kTicksPerSecond + kCalendarTicksAtUnixEpoch;
}

constexpr int64_t kHour = 3600 * kTicksPerSecond;
} // namespace

TEST_F(TimeZoneTest, ZoneWithoutDaylightTimeHasNoPeriod)
{
    UseZone("UTC0");
    int64_t data[4] = {1, 2, 3, 4};
    std::string names[2];
    EXPECT_TRUE(TimeZone::GetTimeZoneData(2024, data, names));
    EXPECT_EQ(0, data[TimeZone::kDaylightStart]);
    EXPECT_EQ(0, data[TimeZone::kDaylightEnd]);
    EXPECT_EQ(0, data[TimeZone::kUtcOffset]);
    EXPECT_EQ(0, data[TimeZone::kDaylightDelta]);
    EXPECT_EQ("UTC", names[TimeZone::kStandardName]);
    EXPECT_EQ("UTC", names[TimeZone::kDaylightName]);

    UseZone("JST-9");
    EXPECT_TRUE(TimeZone::GetTimeZoneData(2010, data, names));
    EXPECT_EQ(9 * kHour, data[TimeZone::kUtcOffset]);
    EXPECT_EQ(0, data[TimeZone::kDaylightDelta]);
    EXPECT_EQ("JST", names[TimeZone::kStandardName]);
}

TEST_F(TimeZoneTest, NorthernZoneStartsInSpringAndEndsInAutumn)
{
    UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
    int64_t data[4] = {};
    std::string names[2];
    EXPECT_TRUE(TimeZone::GetTimeZoneData(2024, data, names));
    // 31 March 2024, 02:00 standard time; 27 October 2024, 03:00 daylight time.
    EXPECT_EQ(CalendarTicks(2024, 3, 31, 2), data[TimeZone::kDaylightStart]);
    EXPECT_EQ(CalendarTicks(2024, 10, 27, 3), data[TimeZone::kDaylightEnd]);
    EXPECT_EQ(1 * kHour, data[TimeZone::kUtcOffset]);
    EXPECT_EQ(1 * kHour, data[TimeZone::kDaylightDelta]);
    EXPECT_EQ("CET", names[TimeZone::kStandardName]);
    EXPECT_EQ("CEST", names[TimeZone::kDaylightName]);
}

TEST_F(TimeZoneTest, SouthernZoneReportsItsDaylightPeriodAcrossTheNewYear)
{
    UseZone("AEST-10AEDT,M10.1.0,M4.1.0/3");
    int64_t data[4] = {};
    std::string names[2];
    EXPECT_TRUE(TimeZone::GetTimeZoneData(2024, data, names));
    // Daylight time starts 6 October 2024 at 02:00 and ends 7 April 2024 at 03:00.
    EXPECT_EQ(CalendarTicks(2024, 10, 6, 2), data[TimeZone::kDaylightStart]);
    EXPECT_EQ(CalendarTicks(2024, 4, 7, 3), data[TimeZone::kDaylightEnd]);
    EXPECT_EQ(10 * kHour, data[TimeZone::kUtcOffset]);
    EXPECT_EQ(1 * kHour, data[TimeZone::kDaylightDelta]);
    EXPECT_EQ("AEST", names[TimeZone::kStandardName]);
    EXPECT_EQ("AEDT", names[TimeZone::kDaylightName]);
}

TEST_F(TimeZoneTest, YearsOutsideTheSupportedRangeLeaveTheValuesAlone)
{
    UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
    for (int32_t year : {1969, 2038})
    {
        int64_t data[4] = {11, 22, 33, 44};
        std::string names[2];
        EXPECT_TRUE(TimeZone::GetTimeZoneData(year, data, names));
        EXPECT_EQ(11, data[0]);
        EXPECT_EQ(22, data[1]);
        EXPECT_EQ(33, data[2]);
        EXPECT_EQ(44, data[3]);
        EXPECT_FALSE(names[TimeZone::kStandardName].empty());
        EXPECT_EQ(names[TimeZone::kStandardName], names[TimeZone::kDaylightName]);
    }
}

TEST(Time, ClocksUseTheLibraryUnits)
{
    // Bounded by reads of the same clock: time() reads the coarse clock, which may still show the
    // previous second just after the fine one has passed into the next.
    const auto realTicks = []
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<int64_t>(now.tv_sec) * kTicksPerSecond + now.tv_nsec / 100;
    };
    const int64_t before = realTicks();
    const int64_t unixTicks = Time::GetTicks100NanosecondsUnix();
    const int64_t after = realTicks();
    EXPECT_GE(unixTicks, before);
    EXPECT_LE(unixTicks, after);

    int64_t calendar = Time::GetCalendarTicksUtc();
    EXPECT_GE(calendar - kCalendarTicksAtUnixEpoch, unixTicks);
    EXPECT_LT(calendar - kCalendarTicksAtUnixEpoch - unixTicks, 60 * kTicksPerSecond);

    uint32_t first = Time::GetTickCount();
    uint32_t second = Time::GetTickCount();
    EXPECT_LT(static_cast<uint32_t>(second - first), 60000u); // wrap-safe difference
}
