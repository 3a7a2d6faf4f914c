// System.TimeSpan (TimeSpan.decl): a signed duration in ticks of 100 ns.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Libraries/libqorv/vm/String.h"
#include "mscorlib/TimeSpan.h"
#include "mscorlib/TimeSpan.usages.h"

namespace
{
using Span = System_TimeSpan_t;

// Each unit is built from the one below it, which gives 10,000,000 ticks for a second and
// 864,000,000,000 for a day.
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
const char kTooLong[] = "TimeSpan overflowed because the duration is too long.";

Span Make(int64_t ticks)
{
    Span span{};
    span._ticks = ticks;
    return span;
}

// Shared by the conversions from double and by Add and Subtract. It does not return, so callers
// need no value for the failing path.
[[noreturn]] void RaiseOverflow()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetOverflowException(kTooLong));
}

// The value in units of `millisecondsPerUnit`, rounded to whole milliseconds.
Span FromUnits(double value, double millisecondsPerUnit)
{
    // NaN is tested first because it would also fail the range test below and be raised as an
    // overflow instead of a bad argument.
    if (std::isnan(value))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
            "value", "TimeSpan does not accept floating point Not-a-Number values."));
    // Half a unit is added away from zero and the cast below cuts off the fraction, so halves
    // round away from zero: 1.5 ms becomes 2.0 and then 2, -1.5 ms becomes -2.0 and then -2, and
    // 1.4 ms becomes 1.9 and then 1.
    const double milliseconds = value * millisecondsPerUnit + (value >= 0 ? 0.5 : -0.5);
    // The largest count of whole milliseconds whose ticks still fit in 64 bits,
    // 922,337,203,685,477. It is small enough for a double to hold exactly.
    constexpr double kLimit = double(INT64_MAX / kTicksPerMillisecond);
    // This must come before the cast, since converting a double outside the int64_t range is
    // undefined. Infinities fail the comparison too and raise the overflow.
    if (!(milliseconds < kLimit && milliseconds > -kLimit))
        RaiseOverflow();
    return Make(int64_t(milliseconds) * kTicksPerMillisecond);
}

// Each part is a 32-bit value, so the sum in milliseconds cannot overflow 64 bits.
Span FromParts(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds)
{
    // Parts are not limited to their usual ranges and may have mixed signs: 1 hour and -30 minutes
    // give 3600 - 1800 = 1800 seconds, or 1,800,000 ms. The int64_t parameters make the products
    // 64-bit.
    const int64_t total = (days * 86400 + hours * 3600 + minutes * 60 + seconds) * 1000 + milliseconds;
    // The limits are divided rather than the total multiplied, so the test itself cannot overflow.
    // It allows a little over 10,675,199 days either way.
    if (total > INT64_MAX / kTicksPerMillisecond || total < INT64_MIN / kTicksPerMillisecond)
        qorv::vm::Exception::Raise(qorv::vm::Exception::FromNameAndMessage(
            qorv_defaults.corlib, "System", "ArgumentOutOfRangeException",
            "TimeSpan too long or too short."));
    return Make(total * kTicksPerMillisecond);
}
} // namespace

// Takes the ticks as they are; the full int64_t range is valid, so there is nothing to reject.
extern "C" void System_TimeSpan_ctor_Int64(Span* self, int64_t ticks, const QorvMethod*)
{
    self->_ticks = ticks;
}

extern "C" void System_TimeSpan_ctor_Int32_Int32_Int32(Span* self, int32_t hours, int32_t minutes,
                                                       int32_t seconds, const QorvMethod*)
{
    *self = FromParts(0, hours, minutes, seconds, 0);
}

extern "C" void System_TimeSpan_ctor_Int32_Int32_Int32_Int32(Span* self, int32_t days, int32_t hours,
                                                             int32_t minutes, int32_t seconds,
                                                             const QorvMethod*)
{
    *self = FromParts(days, hours, minutes, seconds, 0);
}

// The other constructors that take parts go through the same FromParts call with zero for the
// parts they lack, so range errors are the same for each.
extern "C" void System_TimeSpan_ctor_Int32_Int32_Int32_Int32_Int32(Span* self, int32_t days, int32_t hours,
                                                                   int32_t minutes, int32_t seconds,
                                                                   int32_t milliseconds, const QorvMethod*)
{
    *self = FromParts(days, hours, minutes, seconds, milliseconds);
}

extern "C" Span System_TimeSpan_get_Zero(const QorvMethod*)
{
    return Make(0);
}

extern "C" Span System_TimeSpan_get_MinValue(const QorvMethod*)
{
    return Make(INT64_MIN);
}

extern "C" Span System_TimeSpan_get_MaxValue(const QorvMethod*)
{
    return Make(INT64_MAX);
}

extern "C" int64_t System_TimeSpan_get_Ticks(Span* self, const QorvMethod*)
{
    return self->_ticks;
}

// Division truncates toward zero, so the parts of a negative span are negative or zero. The
// largest possible day count, 10,675,199, fits in 32 bits.
extern "C" int32_t System_TimeSpan_get_Days(Span* self, const QorvMethod*)
{
    return int32_t(self->_ticks / kTicksPerDay);
}

// The whole hours are taken first and the remainder then drops full days. For -90 minutes this
// gives -1 hour, and get_Minutes gives -90 % 60 = -30, so the parts still add up to the span.
extern "C" int32_t System_TimeSpan_get_Hours(Span* self, const QorvMethod*)
{
    return int32_t(self->_ticks / kTicksPerHour % 24);
}

extern "C" int32_t System_TimeSpan_get_Minutes(Span* self, const QorvMethod*)
{
    return int32_t(self->_ticks / kTicksPerMinute % 60);
}

extern "C" int32_t System_TimeSpan_get_Seconds(Span* self, const QorvMethod*)
{
    return int32_t(self->_ticks / kTicksPerSecond % 60);
}

extern "C" int32_t System_TimeSpan_get_Milliseconds(Span* self, const QorvMethod*)
{
    return int32_t(self->_ticks / kTicksPerMillisecond % 1000);
}

// The Total getters return the whole span in one unit, fraction included: 36 hours is 1.5 days.
// Both operands become double before the division; tick counts beyond 2^53 may be rounded by that.
extern "C" double System_TimeSpan_get_TotalDays(Span* self, const QorvMethod*)
{
    return double(self->_ticks) / double(kTicksPerDay);
}

extern "C" double System_TimeSpan_get_TotalHours(Span* self, const QorvMethod*)
{
    return double(self->_ticks) / double(kTicksPerHour);
}

extern "C" double System_TimeSpan_get_TotalMinutes(Span* self, const QorvMethod*)
{
    return double(self->_ticks) / double(kTicksPerMinute);
}

extern "C" double System_TimeSpan_get_TotalSeconds(Span* self, const QorvMethod*)
{
    return double(self->_ticks) / double(kTicksPerSecond);
}

extern "C" double System_TimeSpan_get_TotalMilliseconds(Span* self, const QorvMethod*)
{
    return double(self->_ticks) / double(kTicksPerMillisecond);
}

// The From functions pass the milliseconds in one unit, so FromUnits does the rounding and range
// checks for them. FromTicks bypasses it and stays exact.
extern "C" Span System_TimeSpan_FromDays(double value, const QorvMethod*)
{
    return FromUnits(value, 86400000.0);
}

extern "C" Span System_TimeSpan_FromHours(double value, const QorvMethod*)
{
    return FromUnits(value, 3600000.0);
}

extern "C" Span System_TimeSpan_FromMinutes(double value, const QorvMethod*)
{
    return FromUnits(value, 60000.0);
}

extern "C" Span System_TimeSpan_FromSeconds(double value, const QorvMethod*)
{
    return FromUnits(value, 1000.0);
}

extern "C" Span System_TimeSpan_FromMilliseconds(double value, const QorvMethod*)
{
    return FromUnits(value, 1.0);
}

extern "C" Span System_TimeSpan_FromTicks(int64_t value, const QorvMethod*)
{
    return Make(value);
}

extern "C" Span System_TimeSpan_Add(Span* self, Span ts, const QorvMethod*)
{
    int64_t sum = 0;
    // The builtin reports overflow without the undefined behaviour of a plain signed addition.
    // MaxValue plus one tick raises instead of wrapping to MinValue.
    if (__builtin_add_overflow(self->_ticks, ts._ticks, &sum))
        RaiseOverflow();
    return Make(sum);
}

extern "C" Span System_TimeSpan_Subtract(Span* self, Span ts, const QorvMethod*)
{
    int64_t difference = 0;
    if (__builtin_sub_overflow(self->_ticks, ts._ticks, &difference))
        RaiseOverflow();
    return Make(difference);
}

extern "C" Span System_TimeSpan_Negate(Span* self, const QorvMethod*)
{
    // The 64-bit range has one more negative value than positive ones, so the minimum has no
    // counterpart and negating it would overflow.
    if (self->_ticks == INT64_MIN)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetOverflowException(
            "The negation of the minimum value of a TimeSpan is not representable."));
    return Make(-self->_ticks);
}

extern "C" Span System_TimeSpan_Duration(Span* self, const QorvMethod*)
{
    // Same limit as in Negate, but with its own message. Any other negative value can be negated
    // below.
    if (self->_ticks == INT64_MIN)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetOverflowException(
            "The duration of the minimum value of a TimeSpan is not "
            "representable."));
    return Make(self->_ticks < 0 ? -self->_ticks : self->_ticks);
}

extern "C" int32_t System_TimeSpan_Compare(Span t1, Span t2, const QorvMethod*)
{
    // The ticks are compared, not subtracted, because the difference of two distant spans may not
    // fit in 64 bits.
    return t1._ticks < t2._ticks ? -1 : t1._ticks > t2._ticks ? 1 : 0;
}

namespace
{
// Gives the span inside a boxed value, or null when the value is null or its class is not exactly
// spanClass. The ticks start right after the object header. The result points into the object and
// is not a copy, so it must not outlive it.
const Span* SpanIn(QorvObject* value, QorvClass* spanClass)
{
    if (value == nullptr || value->klass != spanClass)
        return nullptr;
    return reinterpret_cast<const Span*>(reinterpret_cast<const uint8_t*>(value) +
                                         qorv::vm::kObjectHeaderSize);
}
} // namespace

extern "C" int32_t System_TimeSpan_CompareTo(Span* self, QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_TimeSpan_CompareTo);
    // Null sorts before every span, so it is handled before SpanIn, whose null result would
    // otherwise turn it into a type error.
    if (value == nullptr)
        return 1;
    const Span* other = SpanIn(value, QORV_CLASS("System.TimeSpan"));
    if (other == nullptr)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("value", "Object must be of type TimeSpan."));
    // Compare ignores its method argument, so null is enough here.
    return System_TimeSpan_Compare(*self, *other, nullptr);
}

extern "C" bool System_TimeSpan_Equals(Span* self, QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_TimeSpan_Equals);
    const Span* other = SpanIn(value, QORV_CLASS("System.TimeSpan"));
    // Unlike CompareTo, null or an object of another class is simply unequal and raises nothing.
    return other != nullptr && other->_ticks == self->_ticks;
}

extern "C" int32_t System_TimeSpan_GetHashCode(Span* self, const QorvMethod*)
{
    // Folds the high half into the low one, so equal spans hash alike and ticks above 32 bits
    // still count. The shift keeps the sign: -1 gives -1 ^ -1 = 0.
    return int32_t(self->_ticks) ^ int32_t(self->_ticks >> 32);
}

// Writes [-][days.]hh:mm:ss[.fffffff]. The sign is written once and the parts come from the
// magnitude: -1 tick gives "-00:00:00.0000001", and 36 hours give "1.12:00:00".
extern "C" QorvString* System_TimeSpan_ToString(Span* self, const QorvMethod*)
{
    const int64_t ticks = self->_ticks;
    // The magnitude in unsigned form, so that MinValue has one too.
    const uint64_t magnitude = ticks < 0 ? 0 - uint64_t(ticks) : uint64_t(ticks);
    const uint64_t days = magnitude / kTicksPerDay;
    const uint64_t rest = magnitude % kTicksPerDay;
    // Ample room: the longest text, for MinValue, is "-10675199.02:48:05.4775808", 26 characters.
    char text[64];
    // length counts the characters written so far, so each later part starts over the previous
    // terminator and gets only the space that is left.
    int length = std::snprintf(text, sizeof(text), "%s", ticks < 0 ? "-" : "");
    if (days > 0)
        length +=
            std::snprintf(text + length, sizeof(text) - size_t(length), "%llu.", (unsigned long long)days);
    length += std::snprintf(text + length, sizeof(text) - size_t(length), "%02llu:%02llu:%02llu",
                            (unsigned long long)(rest / kTicksPerHour),
                            (unsigned long long)(rest / kTicksPerMinute % 60),
                            (unsigned long long)(rest / kTicksPerSecond % 60));
    // The fraction appears only when there is one, with all seven digits because a second has 10^7
    // ticks: half a second gives ".5000000". Nothing is appended after it, so length is not
    // updated.
    if (rest % kTicksPerSecond != 0)
        std::snprintf(text + length, sizeof(text) - size_t(length), ".%07llu",
                      (unsigned long long)(rest % kTicksPerSecond));
    return qorv::vm::String::New(text);
}
