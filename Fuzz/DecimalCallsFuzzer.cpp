// Feeds arbitrary digit strings to the decimal digit-string call and the parsed values to the
// arithmetic calls, checking every answer against double arithmetic: codes are 0 or an overflow
// that the values justify, results are well-formed and close to the doubles' answers.
// Input: byte 0 the operation and the signs, byte 1 the first value's point, byte 2 the second's; the rest is
// two texts separated by the byte '|' (any byte that is not a digit makes the parse refuse).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Libraries/libqorv/icalls/mscorlib/System/Decimal.h"

namespace
{

using qorv::icalls::DecimalValue;
namespace calls = qorv::icalls::mscorlib::System::Decimal;

constexpr double kMaxDecimal = 79228162514264337593543950335.0;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool WellFormed(const DecimalValue& d)
{
    return (d.flags & ~(0x80000000u | 0x00FF0000u)) == 0 && ((d.flags >> 16) & 0xFF) <= 28;
}

double ToDouble(DecimalValue d)
{
    return calls::decimal2double(&d);
}

// The doubles' answer and the decimal's agree within rounding of both, relative to the largest
// value involved (a sum of opposite values loses the doubles' low digits).
void CheckClose(double decimal, double expected, double scale = 0)
{
    if (std::isinf(expected) || std::isnan(expected))
        return;
    Check(std::fabs(decimal - expected) <= 1e-12 * std::max(std::fabs(expected), scale) + 1e-27);
}

bool Parse(const std::string& text, uint8_t point, bool negative, DecimalValue* out)
{
    const std::u16string digits(text.begin(), text.end());
    const int32_t code = qorv::icalls::ParseDecimalDigits(
        out, digits.data(), static_cast<int32_t>(digits.size()), point, negative ? 1 : 0);
    Check(code == 0 || code == 2);
    if (code != 0)
        return false;
    Check(WellFormed(*out));
    // The same number through strtod: the digits with the point inserted.
    const uint32_t at = point;
    std::string number = at <= text.size() ? text.substr(0, at) + "." + text.substr(at) : text;
    if (number.empty() || number == ".")
        number = "0";
    const double expected = std::strtod(number.c_str(), nullptr) * (negative ? -1 : 1);
    CheckClose(ToDouble(*out), expected);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 256)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
    const size_t bar = rest.find('|');
    const std::string first = rest.substr(0, bar);
    const std::string second = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
    DecimalValue a{}, b{};
    if (!Parse(first, data[1], (data[0] & 0x40) != 0, &a))
        return 0;
    const double x = ToDouble(a);
    {
        // The integer conversions round on the last tenth-power step's remainder only: always a
        // neighbouring integer.
        int64_t i = 0;
        uint64_t u = 0;
        DecimalValue copy = a;
        if (calls::decimal2Int64(&copy, &i) == 0)
            Check(std::fabs(static_cast<double>(i) - x) < 1 + 1e-9 * std::fabs(x));
        if (calls::decimal2UInt64(&copy, &u) == 0)
            Check(std::fabs(static_cast<double>(u) - x) < 1 + 1e-9 * std::fabs(x));
        DecimalValue floor = a;
        calls::decimalFloorAndTrunc(&floor, 1);
        Check(WellFormed(floor) && ToDouble(floor) <= x && ToDouble(floor) >= x - 1 - 1e-9 * std::fabs(x));
    }
    if (!Parse(second, data[2], (data[0] & 0x20) != 0, &b))
        return 0;
    const double y = ToDouble(b);
    Check(calls::decimalCompare(&a, &b) == -calls::decimalCompare(&b, &a));
    DecimalValue result = a;
    double expected = 0, scale = 0;
    int32_t code = 0;
    switch (data[0] % 3)
    {
    case 0:
        code = calls::decimalIncr(&result, &b);
        expected = x + y;
        scale = std::max(std::fabs(x), std::fabs(y));
        break;
    case 1:
        code = calls::decimalMult(&result, &b);
        expected = x * y;
        break;
    default:
        code = calls::decimalDiv(&result, &a, &b);
        expected = calls::decimalCompare(&a, &b) == 0 ? 1.0 : x / y;
        if (y == 0 && x != 0)
        {
            Check(code == 5);
            return 0;
        }
        if (x == 0)
            return 0;
        break;
    }
    if (code == 2)
    {
        Check(std::fabs(expected) >= kMaxDecimal * (1 - 1e-12));
        return 0;
    }
    Check(code == 0 && WellFormed(result));
    CheckClose(ToDouble(result), expected, scale);
    return 0;
}
