#pragma once
// Conversions between numbers and text, and a human-readable byte count.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

// Decimal text to a 32-bit integer as the C library reads it (leading spaces, sign, digits);
// 0 when there are no digits or the text is null. Values outside the 32-bit range saturate.
int32_t StringToInt(const char* text);
// Decimal text to an unsigned 64-bit integer (saturates at UINT64_MAX); 0 without digits.
uint64_t StringToUInt64(const char* text);

EngineString IntToString(int32_t value);     // "%i"
EngineString UIntToString(uint32_t value);   // "%u"
EngineString Int64ToString(int64_t value);   // "%lli"
EngineString UInt64ToString(uint64_t value); // "%llu"
EngineString DoubleToString(double value);   // "%f"

// A plain decimal: optional '+' or '-', digits, optionally '.' and more digits; no exponent, no
// spaces. Accumulated in double and returned as float. consumed (when given) receives the
// characters read; 0 when no digit was found (the value is then 0).
float SimpleStringToFloat(const char* text, int* consumed = nullptr);

// "Unknown" for a negative count; "511 B"; "0.5 KB" from 512; "0.5 MB" from 2^19; "0.50 GB"
// from 2^29.
void FormatBytes(int64_t count, EngineString& text);
EngineString FormatBytes(int64_t count);
