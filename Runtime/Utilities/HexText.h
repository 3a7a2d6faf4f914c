#pragma once
// Bytes as hexadecimal text and back. Output digits are lower case, high nibble first.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

// The value of one hexadecimal digit (0-9, a-f, A-F), or -1 for any other character.
int HexDigitValue(char c);

// Writes 2 * count digits to out (no terminator).
void BytesToHex(const void* bytes, size_t count, char* out);
EngineString BytesToHexText(const void* bytes, size_t count);
// 32 digits of 16 bytes.
EngineString BytesToHexString(const uint8_t (&bytes)[16]);

// Reads two hexadecimal digits (0-9, A-F, a-f) per byte into out, for at most count bytes. Stops
// early at the first character that is not a digit, the terminator included, so it never reads
// past the text; a lone digit before such a character is not used. Returns the position after
// the last digit used.
const char* HexToBytes(const char* text, size_t count, uint8_t* out);
