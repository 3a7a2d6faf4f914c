#include "Libraries/libqorv/os/TimeZone.h"
#include <time.h>
#include <utility>
#include "Libraries/libqorv/os/Time.h"

namespace qorv::os
{
namespace
{
constexpr int32_t kFirstYear = 1970;
constexpr int32_t kLastYear = 2037;
constexpr time_t kSecondsPerDay = 86400;
constexpr time_t kSecondsPerHour = 3600;
constexpr time_t kSecondsPerMinute = 60;
// Bounds of the searches for the minute of a change; real zones need a few steps.
constexpr int kMaxHourStepsBack = 48;
constexpr int kMaxMinuteStepsForward = 48 * 60;

struct LocalState
{
    long offset; // seconds east of UTC
    bool daylight;
    std::string abbreviation;
};

LocalState StateAt(time_t t)
{
    tm local{};
    localtime_r(&t, &local);
    return {local.tm_gmtoff, local.tm_isdst > 0, local.tm_zone != nullptr ? local.tm_zone : ""};
}

std::string CurrentAbbreviation()
{
    return StateAt(time(nullptr)).abbreviation;
}

struct Change
{
    int64_t instant; // calendar ticks of the local time just before the change
    long offsetBefore;
    LocalState after;
    std::string abbreviationBefore;
};

bool IsLeapYear(int32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
} // namespace

bool TimeZone::GetTimeZoneData(int32_t year, int64_t data[4], std::string names[2])
{
    tzset();
    tm januaryFirst{};
    januaryFirst.tm_year = year - 1900;
    januaryFirst.tm_mday = 1;
    januaryFirst.tm_isdst = -1;
    time_t t = mktime(&januaryFirst);
    if (year < kFirstYear || year > kLastYear || t == static_cast<time_t>(-1))
    {
        names[kStandardName] = names[kDaylightName] = CurrentAbbreviation();
        return true;
    }

    LocalState start = StateAt(t);
    LocalState current = start;
    Change changes[2];
    int changeCount = 0;
    int days = IsLeapYear(year) ? 366 : 365;
    for (int day = 0; day < days && changeCount < 2; ++day)
    {
        t += kSecondsPerDay;
        LocalState state = StateAt(t);
        if (state.offset == current.offset)
            continue;
        // The change happened during the last day: back by hours to the old offset, then
        // forward by minutes to the first minute of the new one.
        time_t s = t;
        for (int i = 0; i < kMaxHourStepsBack && StateAt(s).offset != current.offset; ++i)
            s -= kSecondsPerHour;
        for (int i = 0; i < kMaxMinuteStepsForward && StateAt(s).offset == current.offset; ++i)
            s += kSecondsPerMinute;
        Change& change = changes[changeCount++];
        change.instant =
            (static_cast<int64_t>(s) + current.offset) * kTicksPerSecond + kCalendarTicksAtUnixEpoch;
        change.offsetBefore = current.offset;
        change.abbreviationBefore = current.abbreviation;
        change.after = StateAt(s);
        current = change.after;
    }

    if (changeCount == 0)
    {
        names[kStandardName] = names[kDaylightName] = start.abbreviation;
        data[kDaylightStart] = data[kDaylightEnd] = 0;
        data[kUtcOffset] = static_cast<int64_t>(start.offset) * kTicksPerSecond;
        data[kDaylightDelta] = 0;
        return true;
    }

    // The change into daylight time starts the period. A year that begins in daylight time
    // (southern hemisphere) has it as its second change.
    const Change* begin = &changes[0];
    const Change* end = changeCount == 2 ? &changes[1] : nullptr;
    if (changeCount == 2 && !changes[0].after.daylight && changes[1].after.daylight)
        std::swap(begin, end);

    data[kDaylightStart] = begin->instant;
    data[kUtcOffset] = static_cast<int64_t>(begin->offsetBefore) * kTicksPerSecond;
    data[kDaylightDelta] = static_cast<int64_t>(begin->after.offset - begin->offsetBefore) * kTicksPerSecond;
    names[kDaylightName] = begin->after.abbreviation;
    names[kStandardName] = begin->abbreviationBefore;
    if (end != nullptr)
    {
        data[kDaylightEnd] = end->instant;
        names[kStandardName] = end->after.abbreviation;
    }
    return true;
}
} // namespace qorv::os
