// System.Math over the C library; Round rounds halves to even, as managed code expects.
#include <cmath>
#include <limits>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/Math.h"

namespace
{

// Marked noreturn, so the Abs bodies can go on to the negation without an else branch.
[[noreturn]] void RaiseOverflow(const char* message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetOverflowException(message));
}

// Shared by the 32-bit and 64-bit Abs.
constexpr const char* kNegateMinimum =
    "Negation of the minimum value of a twos complement number is invalid.";

// Serves integers and reals. Both zeros of a real give 0, and so would NaN, as it fails both
// comparisons; RealSign therefore screens NaN out first.
template <class T> int32_t SignOf(T value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// Infinities pass the NaN test and get their sign: negative infinity gives -1.
template <class T> int32_t RealSign(T value)
{
    if (std::isnan(value))
        qorv::vm::Exception::Raise(qorv::vm::Exception::FromNameAndMessage(
            qorv_defaults.corlib, "System", "ArithmeticException",
            "Function does not accept floating point Not-a-Number values."));
    return SignOf(value);
}

// Halves round to the even neighbour, whatever the thread's rounding mode.
double RoundHalfEven(double value)
{
    // Floor goes towards negative infinity, so the difference is never negative, even for values
    // below zero: -2.5 gives floor -3 and difference 0.5.
    const double floor = std::floor(value);
    const double difference = value - floor;
    // Comparing the difference avoids adding 0.5 to the value, a sum that can itself round up:
    // 0.49999999999999994 + 0.5 is 1.0 as a double, yet the value must round to 0.
    if (difference > 0.5)
        return floor + 1.0;
    if (difference < 0.5)
        return floor;
    // Only exact halves get here. 2.5 has the even floor 2 and stays there, 3.5 has floor 3 and
    // goes to 4, and -2.5 has floor -3, whose fmod is -1, and goes to -2.
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

// Min and Max give NaN when either side is NaN.
template <class T> T RealMin(T a, T b)
{
    // The explicit test is needed because a comparison with NaN is false: a < b alone would pick
    // b, so the minimum of NaN and 1 would be 1.
    return std::isnan(a) || std::isnan(b) ? std::numeric_limits<T>::quiet_NaN() : (a < b ? a : b);
}

// Mirrors RealMin, with the same NaN test ahead of the comparison.
template <class T> T RealMax(T a, T b)
{
    return std::isnan(a) || std::isnan(b) ? std::numeric_limits<T>::quiet_NaN() : (a > b ? a : b);
}

} // namespace

extern "C" int32_t System_Math_Abs_Int32(int32_t value, const QorvMethod*)
{
    // -2147483648 has no positive counterpart in 32 bits, and negating it would be signed
    // overflow, which is undefined in C++. The test must come before the negation.
    if (value == INT32_MIN)
        RaiseOverflow(kNegateMinimum);
    return value < 0 ? -value : value;
}

extern "C" int64_t System_Math_Abs_Int64(int64_t value, const QorvMethod*)
{
    // The same limit for 64 bits: the minimum's magnitude is one more than the largest positive
    // value.
    if (value == INT64_MIN)
        RaiseOverflow(kNegateMinimum);
    return value < 0 ? -value : value;
}

// Reals need no minimum check, as fabs only drops the sign: -0.0 becomes 0.0 and NaN stays NaN.
extern "C" float System_Math_Abs_Single(float value, const QorvMethod*)
{
    return std::fabs(value);
}

extern "C" double System_Math_Abs_Double(double value, const QorvMethod*)
{
    return std::fabs(value);
}

extern "C" int32_t System_Math_Min_Int32_Int32(int32_t val1, int32_t val2, const QorvMethod*)
{
    return val1 < val2 ? val1 : val2;
}

extern "C" int64_t System_Math_Min_Int64_Int64(int64_t val1, int64_t val2, const QorvMethod*)
{
    return val1 < val2 ? val1 : val2;
}

extern "C" float System_Math_Min_Single_Single(float val1, float val2, const QorvMethod*)
{
    return RealMin(val1, val2);
}

extern "C" double System_Math_Min_Double_Double(double val1, double val2, const QorvMethod*)
{
    return RealMin(val1, val2);
}

extern "C" int32_t System_Math_Max_Int32_Int32(int32_t val1, int32_t val2, const QorvMethod*)
{
    return val1 > val2 ? val1 : val2;
}

extern "C" int64_t System_Math_Max_Int64_Int64(int64_t val1, int64_t val2, const QorvMethod*)
{
    return val1 > val2 ? val1 : val2;
}

extern "C" float System_Math_Max_Single_Single(float val1, float val2, const QorvMethod*)
{
    return RealMax(val1, val2);
}

extern "C" double System_Math_Max_Double_Double(double val1, double val2, const QorvMethod*)
{
    return RealMax(val1, val2);
}

extern "C" int32_t System_Math_Sign_Int32(int32_t value, const QorvMethod*)
{
    return SignOf(value);
}

// The comparison is made in 64 bits and only the result is 32 bits wide, so 4294967296, whose low
// half is zero, still gives 1.
extern "C" int32_t System_Math_Sign_Int64(int64_t value, const QorvMethod*)
{
    return SignOf(value);
}

extern "C" int32_t System_Math_Sign_Single(float value, const QorvMethod*)
{
    return RealSign(value);
}

extern "C" int32_t System_Math_Sign_Double(double value, const QorvMethod*)
{
    return RealSign(value);
}

// A negative argument gives NaN rather than an exception.
extern "C" double System_Math_Sqrt(double d, const QorvMethod*)
{
    return std::sqrt(d);
}

extern "C" double System_Math_Pow(double x, double y, const QorvMethod*)
{
    return std::pow(x, y);
}

extern "C" double System_Math_Exp(double d, const QorvMethod*)
{
    return std::exp(d);
}

extern "C" double System_Math_Log_Double(double d, const QorvMethod*)
{
    return std::log(d);
}

extern "C" double System_Math_Log_Double_Double(double a, double newBase, const QorvMethod*)
{
    // Base 1 has logarithm 0 and would make the quotient below a division by zero, while a
    // negative base has no real logarithm. These cases, base 0 and NaN on either side give NaN at
    // once.
    if (std::isnan(a) || std::isnan(newBase) || newBase == 1.0 || newBase <= 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    // Change of base by natural logarithms: 8 in base 2 is about 2.0794 / 0.6931, or 3. The
    // quotient is rounded, so it need not be exact for whole powers.
    return std::log(a) / std::log(newBase);
}

extern "C" double System_Math_Log10(double d, const QorvMethod*)
{
    return std::log10(d);
}

extern "C" double System_Math_Floor(double d, const QorvMethod*)
{
    return std::floor(d);
}

extern "C" double System_Math_Ceiling(double a, const QorvMethod*)
{
    return std::ceil(a);
}

extern "C" double System_Math_Truncate(double d, const QorvMethod*)
{
    return std::trunc(d);
}

extern "C" double System_Math_Round_Double(double a, const QorvMethod*)
{
    // Infinities and NaN come back as they are; for an infinity, the difference taken in
    // RoundHalfEven would be infinity minus infinity, which is NaN.
    if (!std::isfinite(a))
        return a;
    // Restores the sign when a negative value rounds to zero: -0.4 has floor -1 and difference
    // 0.6, giving 0.0, which becomes -0.0.
    return std::copysign(RoundHalfEven(a), a);
}

namespace
{

// Common path of the Round overloads that take digits or a mode. Mode 0 sends halves to the even
// neighbour and mode 1 away from zero, as in System.MidpointRounding.
double RoundTo(double value, int32_t digits, int32_t mode)
{
    // Digits and mode are checked before the value is looked at, so a bad argument raises even
    // when the value is NaN or infinite.
    if (digits < 0 || digits > 15)
        qorv::corlib::RaiseArgumentOutOfRange("digits",
                                              "Rounding digits must be between 0 and 15, inclusive.");
    if (mode != 0 && mode != 1)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
            "mode", "The value is not a valid member of System.MidpointRounding."));
    if (!std::isfinite(value))
        return value;
    // Beyond 10^16 a double has no fraction left to round.
    const double scaled = value * std::pow(10.0, digits);
    // The scaled value serves only this test; the rounding call gets the unscaled one. 1e15 with 2
    // digits scales to 1e17 and comes back unchanged, and 1e300 with 15 digits scales to infinity
    // and does too.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e16)
        return value;
    // As in the one-argument Round, a negative value that rounds to zero keeps its sign.
    return std::copysign(System_Math_RoundDigits(value, digits, mode == 1, nullptr), value);
}

} // namespace

// Without a mode, halves go to the even neighbour, in line with the one-argument Round.
extern "C" double System_Math_Round_Double_Int32(double value, int32_t digits, const QorvMethod*)
{
    return RoundTo(value, digits, 0);
}

// Zero digits always pass the range check, so only the mode can raise here.
extern "C" double System_Math_Round_Double_System_MidpointRounding(double value, int32_t mode,
                                                                   const QorvMethod*)
{
    return RoundTo(value, 0, mode);
}

extern "C" double System_Math_Round_Double_Int32_System_MidpointRounding(double value, int32_t digits,
                                                                         int32_t mode, const QorvMethod*)
{
    return RoundTo(value, digits, mode);
}

extern "C" double System_Math_Sin(double a, const QorvMethod*)
{
    return std::sin(a);
}

extern "C" double System_Math_Cos(double d, const QorvMethod*)
{
    return std::cos(d);
}

extern "C" double System_Math_Tan(double a, const QorvMethod*)
{
    return std::tan(a);
}

extern "C" double System_Math_Asin(double d, const QorvMethod*)
{
    return std::asin(d);
}

extern "C" double System_Math_Acos(double d, const QorvMethod*)
{
    return std::acos(d);
}

extern "C" double System_Math_Atan(double d, const QorvMethod*)
{
    return std::atan(d);
}

// The y coordinate comes first. The signs of both pick the quadrant: y 1 and x -1 give three
// quarters of pi, where the arctangent of y / x would give minus one quarter.
extern "C" double System_Math_Atan2(double y, double x, const QorvMethod*)
{
    return std::atan2(y, x);
}

extern "C" double System_Math_Sinh(double value, const QorvMethod*)
{
    return std::sinh(value);
}

extern "C" double System_Math_Cosh(double value, const QorvMethod*)
{
    return std::cosh(value);
}

extern "C" double System_Math_Tanh(double value, const QorvMethod*)
{
    return std::tanh(value);
}

extern "C" double System_Math_IEEERemainder(double x, double y, const QorvMethod*)
{
    // The quotient is rounded to the nearest integer, halves to even, not truncated as with fmod:
    // for 5 and 3 it is 2, so the result is 5 - 6 = -1, where fmod gives 2.
    return std::remainder(x, y);
}

extern "C" int64_t System_Math_BigMul(int32_t a, int32_t b, const QorvMethod*)
{
    // One operand must be widened before multiplying, or the product would be computed in 32 bits:
    // 100000 * 100000 is 10000000000. The largest magnitude, 2^62, fits the result.
    return static_cast<int64_t>(a) * b;
}
