// System.DateTime (DateTime.decl): calendar arithmetic on ticks, the clock, and local time from the
// runtime's time-zone data of the year.
#include <cmath>
#include <cstdio>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/CurrentSystemTimeZone.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/DateTime.usages.h"
#include "mscorlib/TimeSpan.h"

namespace
{

using DateTime = System_DateTime_t;

// One tick is 100 nanoseconds. The larger units are built from this one in 64 bits, because a day
// of 864000000000 ticks doesn't fit in 32.
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
// 9999-12-31 23:59:59.9999999.
constexpr int64_t kMaxTicks = 3155378975999999999LL;
// Kind only labels a time: it steers the two conversions, while comparison, equality and hashing
// look at ticks alone.
constexpr int32_t kKindUnspecified = 0, kKindUtc = 1, kKindLocal = 2;
// Indexes of the time-zone data (the runtime's order).
constexpr int32_t kDaylightStart = 0, kDaylightEnd = 1, kUtcOffset = 2, kDaylightDelta = 3;

// A calendar date with month and day counted from 1.
struct Civil
{
    int32_t year, month, day;
};

// Days from 0001-01-01 of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day)
{
    // Years are counted from March, which puts the leap day at the end of the year. January and
    // February therefore belong to the year before.
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = y / 400;
    const int64_t yearOfEra = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 gives the days before month m: 0, 31, 61 and so on.
    // For 0001-01-01 it is (153 * 10 + 2) / 5 = 306, and subtracting 306 at the end makes that
    // date day 0.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 0000-03-01 is day -306 of this count.
    return era * 146097 + dayOfEra - 306;
}

// The inverse of DaysFromCivil. It expects days of zero or more, which valid ticks guarantee, as
// the divisions truncate toward zero.
Civil CivilFromDays(int64_t days)
{
    const int64_t z = days + 306;
    const int64_t era = z / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters on the final day of a
    // 400-year era: for 2000-02-29 dayOfEra is 146096, and 146096 - 100 + 4 - 1 = 145999 gives
    // year 399, where 146000 would give 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula. Day 0 gives mp = 1532 / 153 = 10, which maps to January, and the
    // year is then raised by one to undo the March start.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int32_t day = static_cast<int32_t>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int32_t month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    const int32_t year = static_cast<int32_t>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

bool IsLeapYear(int32_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Month must already be in 1 to 12, since it indexes the table directly.
int32_t DaysInMonth(int32_t year, int32_t month)
{
    static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Nearly every DateTime made here passes through this check, which keeps ticks between 0 and
// kMaxTicks. The date and time-of-day arithmetic depends on that range.
DateTime Make(int64_t ticks, int32_t kind)
{
    if (ticks < 0 || ticks > kMaxTicks)
        qorv::corlib::RaiseArgumentOutOfRange("ticks", "Ticks must be between DateTime.MinValue.Ticks and "
                                                       "DateTime.MaxValue.Ticks.");
    return DateTime{ticks, kind, {}};
}

int32_t CheckKind(int32_t kind)
{
    if (kind != kKindUnspecified && kind != kKindUtc && kind != kKindLocal)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("kind", "Invalid DateTimeKind value."));
    return kind;
}

int64_t TicksOf(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    // The order matters: DaysInMonth is reached only after month has passed its own test.
    // 1900-02-29 is refused, 2000-02-29 accepted.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        qorv::corlib::RaiseArgumentOutOfRange(nullptr, "Year, Month, and Day parameters describe an "
                                                       "un-representable DateTime.");
    // Hour 24 and second 60 are refused, not carried into the next day or minute.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        qorv::corlib::RaiseArgumentOutOfRange(nullptr, "Hour, Minute, and Second parameters describe an "
                                                       "un-representable DateTime.");
    return DaysFromCivil(year, month, day) * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute +
           second * kTicksPerSecond;
}

Civil DateOf(const DateTime* self)
{
    return CivilFromDays(self->ticks / kTicksPerDay);
}

int64_t TimeOfDay(const DateTime* self)
{
    return self->ticks % kTicksPerDay;
}

// The offset from UTC in ticks, daylight time included, of a local time: given in standard time
// (a UTC time plus the standard offset) or as the wall clock shows it. The daylight period of
// the year's data runs from its start (standard time) to its end (daylight time).
int64_t LocalOffset(int64_t ticks, bool standard)
{
    // The year is taken from the time as passed in, so near New Year it is the local year and not
    // the UTC one.
    const int32_t year = CivilFromDays(ticks / kTicksPerDay).year;
    QorvArray* data = nullptr;
    QorvArray* names = nullptr;
    // Without zone data the offset is zero, and local time equals UTC.
    if (!System_CurrentSystemTimeZone_GetTimeZoneData(year, &data, &names, nullptr))
        return 0;
    auto value = [&](int32_t index)
    { return qorv::vm::Array::Element<int64_t>(data, static_cast<size_t>(index)); };
    const int64_t delta = value(kDaylightDelta);
    const int64_t start = value(kDaylightStart);
    // The end is recorded in daylight time, so it moves back by delta when ticks are in standard
    // time: an end of 03:00 with a one-hour delta is compared as 02:00.
    const int64_t end = value(kDaylightEnd) - (standard ? delta : 0);
    bool daylight = false;
    if (delta != 0)
        daylight = start <= end ? (ticks >= start && ticks < end) : (ticks >= start || ticks < end);
    // When start is later than end, daylight time spans New Year. With a start in October and an
    // end in April, a January time passes the second test, ticks < end, and counts as daylight.
    return value(kUtcOffset) + (daylight ? delta : 0);
}

// The standard offset of the year of a UTC time.
int64_t StandardOffset(int64_t ticks)
{
    QorvArray* data = nullptr;
    QorvArray* names = nullptr;
    if (!System_CurrentSystemTimeZone_GetTimeZoneData(CivilFromDays(ticks / kTicksPerDay).year, &data, &names,
                                                      nullptr))
        return 0;
    // Leaves out the daylight delta: ToLocalTime needs a standard time before it can ask whether
    // daylight time applies.
    return qorv::vm::Array::Element<int64_t>(data, static_cast<size_t>(kUtcOffset));
}

// Clamped to the representable range, as local times near the ends are.
int64_t Clamp(int64_t ticks)
{
    return ticks < 0 ? 0 : ticks > kMaxTicks ? kMaxTicks : ticks;
}

} // namespace

extern "C" void System_DateTime_ctor_Int64(DateTime* self, int64_t ticks, const QorvMethod*)
{
    *self = Make(ticks, kKindUnspecified);
}

// The kind is checked before Make looks at the ticks, so when both are bad the kind is the one
// reported.
extern "C" void System_DateTime_ctor_Int64_System_DateTimeKind(DateTime* self, int64_t ticks, int32_t kind,
                                                               const QorvMethod*)
{
    *self = Make(ticks, CheckKind(kind));
}

extern "C" void System_DateTime_ctor_Int32_Int32_Int32(DateTime* self, int32_t year, int32_t month,
                                                       int32_t day, const QorvMethod*)
{
    *self = Make(TicksOf(year, month, day, 0, 0, 0), kKindUnspecified);
}

extern "C" void System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32(DateTime* self, int32_t year,
                                                                         int32_t month, int32_t day,
                                                                         int32_t hour, int32_t minute,
                                                                         int32_t second, const QorvMethod*)
{
    *self = Make(TicksOf(year, month, day, hour, minute, second), kKindUnspecified);
}

extern "C" void System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32_System_DateTimeKind(
    DateTime* self, int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
    int32_t kind, const QorvMethod*)
{
    *self = Make(TicksOf(year, month, day, hour, minute, second), CheckKind(kind));
}

extern "C" int64_t System_DateTime_get_Ticks(DateTime* self, const QorvMethod*)
{
    return self->ticks;
}

extern "C" int32_t System_DateTime_get_Kind(DateTime* self, const QorvMethod*)
{
    return self->kind;
}

extern "C" int32_t System_DateTime_get_Year(DateTime* self, const QorvMethod*)
{
    return DateOf(self).year;
}

extern "C" int32_t System_DateTime_get_Month(DateTime* self, const QorvMethod*)
{
    return DateOf(self).month;
}

extern "C" int32_t System_DateTime_get_Day(DateTime* self, const QorvMethod*)
{
    return DateOf(self).day;
}

extern "C" int32_t System_DateTime_get_Hour(DateTime* self, const QorvMethod*)
{
    return static_cast<int32_t>(TimeOfDay(self) / kTicksPerHour);
}

extern "C" int32_t System_DateTime_get_Minute(DateTime* self, const QorvMethod*)
{
    // Whole minutes since midnight, less the full hours: 13:45:30 is minute 825, and 825 % 60 =
    // 45. Second and millisecond work the same way.
    return static_cast<int32_t>(TimeOfDay(self) / kTicksPerMinute % 60);
}

extern "C" int32_t System_DateTime_get_Second(DateTime* self, const QorvMethod*)
{
    return static_cast<int32_t>(TimeOfDay(self) / kTicksPerSecond % 60);
}

extern "C" int32_t System_DateTime_get_Millisecond(DateTime* self, const QorvMethod*)
{
    return static_cast<int32_t>(TimeOfDay(self) / kTicksPerMillisecond % 1000);
}

extern "C" DateTime System_DateTime_get_MinValue(const QorvMethod*)
{
    return Make(0, kKindUnspecified);
}

extern "C" DateTime System_DateTime_get_MaxValue(const QorvMethod*)
{
    return Make(kMaxTicks, kKindUnspecified);
}

extern "C" DateTime System_DateTime_get_UtcNow(const QorvMethod*)
{
    return Make(System_DateTime_GetNow(nullptr), kKindUtc);
}

extern "C" DateTime System_DateTime_get_Now(const QorvMethod*)
{
    // Local time is derived from the UTC clock, so Now follows the same zone and daylight rules as
    // ToLocalTime.
    DateTime now = System_DateTime_get_UtcNow(nullptr);
    return System_DateTime_ToLocalTime(&now, nullptr);
}

extern "C" DateTime System_DateTime_AddTicks(DateTime* self, int64_t value, const QorvMethod*)
{
    // Tests the range before adding, so that a large value can't overflow the sum. The kind of the
    // original is kept.
    if ((value > 0 && self->ticks > kMaxTicks - value) || (value < 0 && self->ticks < -value))
        qorv::corlib::RaiseArgumentOutOfRange("value", "The added or subtracted value results in an "
                                                       "un-representable DateTime.");
    return Make(self->ticks + value, self->kind);
}

extern "C" DateTime System_DateTime_Add(DateTime* self, System_TimeSpan_t value, const QorvMethod*)
{
    return System_DateTime_AddTicks(self, value._ticks, nullptr);
}

extern "C" System_TimeSpan_t System_DateTime_Subtract(DateTime* self, DateTime value, const QorvMethod*)
{
    // Kinds are not compared or converted, so a UTC and a local time are subtracted as they stand.
    // The span is negative when value is later.
    System_TimeSpan_t span{};
    span._ticks = self->ticks - value.ticks;
    return span;
}

extern "C" DateTime System_DateTime_AddSeconds(DateTime* self, double value, const QorvMethod*)
{
    // Rounds to whole milliseconds, halves away from zero, since the cast below truncates: 0.0006
    // seconds becomes 1.1 and then 1 ms, 0.0004 becomes 0.9 and then 0.
    const double milliseconds = value * 1000.0 + (value >= 0 ? 0.5 : -0.5);
    // Written as a negated less-than so that NaN, which fails every comparison, raises too. The
    // bound also keeps the cast and the multiplication within 64 bits.
    if (!(std::fabs(milliseconds) < static_cast<double>(kMaxTicks / kTicksPerMillisecond)))
        qorv::corlib::RaiseArgumentOutOfRange("value", "The added or subtracted value results in an "
                                                       "un-representable DateTime.");
    return System_DateTime_AddTicks(self, static_cast<int64_t>(milliseconds) * kTicksPerMillisecond, nullptr);
}

extern "C" DateTime System_DateTime_ToUniversalTime(DateTime* self, const QorvMethod*)
{
    // Only Utc is returned unchanged; an unspecified time is taken as local. ToLocalTime makes the
    // opposite assumption and takes it as UTC.
    if (self->kind == kKindUtc)
        return *self;
    // Clamping matters at the ends: midnight of 0001-01-01 in a zone one hour ahead of UTC would
    // give negative ticks, which Make refuses.
    return Make(Clamp(self->ticks - LocalOffset(self->ticks, false)), kKindUtc);
}

extern "C" DateTime System_DateTime_ToLocalTime(DateTime* self, const QorvMethod*)
{
    if (self->kind == kKindLocal)
        return *self;
    // Works in two steps. The standard offset places the time on the scale LocalOffset expects,
    // then the full offset is added to the original UTC ticks. With a standard offset of one hour
    // and daylight time in force, 12:00 UTC is looked up as 13:00 and becomes 14:00.
    const int64_t standard = Clamp(self->ticks + StandardOffset(self->ticks));
    return Make(Clamp(self->ticks + LocalOffset(standard, true)), kKindLocal);
}

extern "C" bool System_DateTime_Equals(DateTime* self, QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_DateTime_Equals);
    // The class is tested before unboxing, as the cast below is valid only for a boxed DateTime.
    // Equal ticks of different kinds are equal.
    if (value == nullptr || value->klass != QORV_CLASS("System.DateTime"))
        return false;
    return static_cast<DateTime*>(qorv::vm::Object::Unbox(value))->ticks == self->ticks;
}

extern "C" int32_t System_DateTime_GetHashCode(DateTime* self, const QorvMethod*)
{
    // Folds the high half of the ticks into the low half. Kind is left out to agree with Equals:
    // times that compare equal must hash alike.
    return static_cast<int32_t>(self->ticks) ^ static_cast<int32_t>(self->ticks >> 32);
}

// Null counts as earlier than every time; another class raises ArgumentException.
extern "C" int32_t System_DateTime_CompareTo(DateTime* self, QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_DateTime_CompareTo);
    if (value == nullptr)
        return 1;
    if (value->klass != QORV_CLASS("System.DateTime"))
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("value", "Object must be of type DateTime."));
    const int64_t other = static_cast<DateTime*>(qorv::vm::Object::Unbox(value))->ticks;
    // Compares instead of subtracting, because a 64-bit difference could lose its sign when cut
    // down to 32 bits.
    return self->ticks < other ? -1 : self->ticks > other ? 1 : 0;
}

extern "C" QorvString* System_DateTime_ToString(DateTime* self, const QorvMethod*)
{
    const Civil date = DateOf(self);
    const int64_t time = TimeOfDay(self);
    char text[32];
    // A fixed month-first, 24-hour form such as 02/29/2000 13:45:30. Its 19 characters fit the
    // buffer; fractions of a second and the kind are not shown.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", date.month, date.day, date.year,
                  static_cast<int>(time / kTicksPerHour), static_cast<int>(time / kTicksPerMinute % 60),
                  static_cast<int>(time / kTicksPerSecond % 60));
    return qorv::corlib::NewString(qorv::corlib::Utf16(text));
}
