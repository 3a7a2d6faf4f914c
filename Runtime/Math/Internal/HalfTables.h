#pragma once
// Table-driven float to half conversion that truncates the mantissa (the fast conversion of
// vertex compression and lighting data), by the 8-bit biased exponent e of the float:
// half magnitude = HalfBaseTable[e] + (mantissa >> HalfShiftTable[e]), with the float's sign.
// Both tables are built at compile time, so they are valid from program load.
#include <array>
#include <cstdint>

extern const std::array<uint16_t, 256> HalfBaseTable;
extern const std::array<uint8_t, 256> HalfShiftTable;

// FloatToHalfTruncated (HalfConversion.h) converts through these tables.
