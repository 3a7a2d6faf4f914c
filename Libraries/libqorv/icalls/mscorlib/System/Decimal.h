#pragma once
// System.Decimal's arithmetic: 96-bit magnitudes with a sign and a decimal scale. Every rounding
// takes the nearest value and, between two, the even one; results are exact whenever they fit.
//
// Thread rules: pure functions of their arguments.
#include <cstdint>

namespace qorv::icalls
{

// The managed layout: flags (bit 31 the sign, bits 16 to 23 the scale, 0 to 28), then the high,
// low and middle words of the magnitude hi·2^64 + mid·2^32 + lo.
struct DecimalValue
{
    uint32_t flags;
    uint32_t hi;
    uint32_t lo;
    uint32_t mid;
};
static_assert(sizeof(DecimalValue) == 16);

// Result codes of the arithmetic calls.
enum DecimalCode : int32_t
{
    kDecimalOk = 0,
    kDecimalOverflow = 2, // also a character other than a digit
    kDecimalBadScale = 3, // an operand's scale lies outside 0..28
    kDecimalDivideByZero = 5,
};

// A digit string ("0" to "9" only) with `point` digits before the decimal point and the sign
// (non-zero: negative) into `out`, which is cleared first. At most 29 significant digits are kept
// (fewer when the value needs them to fit), the rest round the last kept one.
int32_t ParseDecimalDigits(DecimalValue* out, const char16_t* digits, int32_t length, uint32_t point,
                           int32_t sign);

} // namespace qorv::icalls

struct QorvString;

// The internal calls of System.Decimal (each DecimalValue passed by address). Each answers a
// DecimalCode and leaves its destination unchanged on failure (the digit-string call clears it).
namespace qorv::icalls::mscorlib::System::Decimal
{
int32_t string2decimal(void* val, QorvString* sDigits, uint32_t decPos, int32_t sign);
int32_t decimalIncr(void* d1, void* d2);                // d1 := d1 + d2
int32_t decimalMult(void* pd1, void* pd2);              // pd1 := pd1 × pd2
int32_t decimalDiv(void* pc, void* pa, void* pb);       // pc := pa ÷ pb
int32_t decimalCompare(void* d1, void* d2);             // -1, 0 or 1
void decimalFloorAndTrunc(void* pd, int32_t floorFlag); // to scale 0
int32_t decimalSetExponent(void* pd, int32_t exp);      // scale := scale − exp
int32_t decimal2UInt64(void* val, uint64_t* result);
int32_t decimal2Int64(void* val, int64_t* result);
double decimal2double(void* val);
} // namespace qorv::icalls::mscorlib::System::Decimal
