#pragma once
// IEEE 754 binary16 ("half") conversion: 1 sign bit, 5 exponent bits (bias 15), 10 mantissa bits.
// Half to float is one table lookup; float to half rounds to nearest with ties away from zero,
// through a table for the common exponents and a slow path for the rest. The tables are built
// at compile time, so the conversions are usable during static initialisation.
#include <cstdint>

float HalfToFloat(uint16_t half);
uint16_t FloatToHalf(float value);
// The general conversion of a float's bit pattern: subnormal halves keep their sign, values
// below the smallest subnormal become +0, overflow becomes infinity, and a NaN stays a NaN.
uint16_t FloatToHalfSlow(uint32_t floatBits);
// The truncating conversion of vertex compression and lighting data (HalfTables.cpp): the mantissa
// is cut, never rounded; values beyond the half range become infinity, below it zero (subnormals
// kept), and a NaN stays a NaN.
uint16_t FloatToHalfTruncated(float value);
