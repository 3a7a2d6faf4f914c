#pragma once
// The daylight-saving rules of one year in the local time zone (the C library's, from TZ and
// the system's zone database), in the form the base class library's time-zone class reads.
#include <cstdint>
#include <string>

namespace qorv::os
{
class TimeZone
{
public:
    enum DataIndex
    {
        kDaylightStart = 0, // calendar ticks, local time before the change
        kDaylightEnd = 1,   // calendar ticks, local time before the change
        kUtcOffset = 2,     // ticks of the standard offset from UTC (east positive)
        kDaylightDelta = 3, // ticks added during daylight time
    };
    enum NameIndex
    {
        kStandardName = 0,
        kDaylightName = 1,
    };

    // Always true. Years outside 1970..2037 leave data untouched and give both names the
    // zone's current abbreviation. A zone without daylight time in the year gets start = end
    // = delta = 0. In the southern hemisphere the daylight period starts late in the year and
    // ends early in it (start > end).
    static bool GetTimeZoneData(int32_t year, int64_t data[4], std::string names[2]);
};
} // namespace qorv::os
