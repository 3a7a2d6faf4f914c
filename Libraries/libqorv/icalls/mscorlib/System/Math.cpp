// System.Math: rounding to a number of decimal digits, halves to even or away from zero.
#include <cmath>
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::Math
{

namespace
{

double RoundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double difference = value - floor;
    if (difference > 0.5)
        return floor + 1.0;
    if (difference < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

} // namespace

// The scaled value's halves go to the even neighbour (or away from zero) whatever the number of
// digits.
double RoundDigits(double value, int32_t digits, bool away)
{
    if (std::isinf(value))
        return value;
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    double rounded;
    if (away)
        rounded = value >= 0 ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5);
    else
        rounded = RoundHalfEven(scaled);
    return rounded / scale;
}

} // namespace qorv::icalls::mscorlib::System::Math
