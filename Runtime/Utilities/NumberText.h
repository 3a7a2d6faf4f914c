#pragma once
// Conversions between numbers and text, and a human-readable byte count.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

// Decimal text to a 32-bit integer as the C library reads it (leading spaces, sign, digits);
// 0 when there are no digits or the text is null. Values outside the 32-bit range saturate.
int32_t StringToInt(const char* text);
// Decimal text to an unsigned 64-bit integer (saturates at UINT64_MAX); 0 without digits.
uint64_t StringToUInt64(const char* text);

// The texts of "%i", "%u", "%lli", "%llu" and "%f" (std::to_chars gives the same characters;
// "%f" is cut at 254 characters).
EngineString IntToString(int32_t value);
EngineString UIntToString(uint32_t value);
EngineString Int64ToString(int64_t value);
EngineString UInt64ToString(uint64_t value);
EngineString DoubleToString(double value);

// A decimal number (optional '-', digits, optionally '.' and digits, optionally 'e' or 'E', a sign
// and digits: no '+', spaces, hexadecimal, "inf" or "nan"), the whole of [first, last), to the
// nearest double, correctly rounded (one exact operation for short plain decimals, a 128-bit
// product with a power of five for other normal results of up to 19 digits, std::from_chars for
// the rest). A number below the smallest double, however it is written ("1e-400",
// "0.000...01" with 400 zeros), is a zero of its sign. False for a number beyond the largest double
// and for text that is no such number; `value` is then unchanged.
bool DecimalTextToDouble(const char* first, const char* last, double& value);

// The nearest double of significand * 10^exponent (negated when `negative`), for a significand of at
// most 19 decimal digits, when one exact operation or a 128-bit product settles it; false for the
// rest (very large or small results, the few products too close to halfway), which a caller reads
// from the number's text. The double is the one DecimalTextToDouble gives for such a number.
bool DecimalToDouble(uint64_t significand, int exponent, bool negative, double& value);

// The same text read as JSON keeps numbers: a number without fraction or exponent within the
// 64-bit ranges as that integer, everything else as DecimalTextToDouble gives it.
struct DecimalNumber
{
    enum Kind
    {
        kUnsigned, // 0 to 2^64 - 1, in `unsignedValue`
        kNegative, // -2^63 to -1 (and "-0"), in `signedValue`
        kDouble    // in `doubleValue`
    };
    Kind kind;
    union
    {
        uint64_t unsignedValue;
        int64_t signedValue;
        double doubleValue;
    };
};
// False as for DecimalTextToDouble.
bool ReadDecimalNumber(const char* first, const char* last, DecimalNumber& number);
// The JSON number at the start of [first, last): '-' or nothing, then 0 or digits that start with
// 1 to 9, then optionally '.' and digits, then optionally 'e' or 'E', '+', '-' or nothing, and
// digits; read as ReadDecimalNumber reads exactly that text. Returns the end of the number, null
// when the text starts with no such number or the number is beyond the largest double (`number`
// then holds nothing meaningful). What follows the number is not looked at. `form` (when given)
// receives how the number is written.
struct JSONNumberForm
{
    int integerDigits; // the digits before the point
    int exponent;      // the written exponent, 0 without one, held at -99999 and 99999 beyond them
};
const char* ReadJSONNumber(const char* first, const char* last, DecimalNumber& number,
                           JSONNumberForm* form = nullptr);

// A plain decimal: optional '+' or '-', digits, optionally '.' and more digits; no exponent, no
// spaces. Accumulated in double and returned as float. consumed (when given) receives the
// characters read; 0 when no digit was found (the value is then 0).
float SimpleStringToFloat(const char* text, int* consumed = nullptr);

// "Unknown" for a negative count; "511 B"; "0.5 KB" from 512; "0.5 MB" from 2^19; "0.50 GB"
// from 2^29.
void FormatBytes(int64_t count, EngineString& text);
EngineString FormatBytes(int64_t count);
