#pragma once
// The engine's 32-bit text hash: FNV-1a over the bytes (each taken as a signed 8-bit value, so
// bytes of 128 and above are sign-extended before the XOR) followed by a five-step avalanche.
// Input axis and button names are identified by it. Values are part of saved data and of the
// managed API: never change the formula.
#include <cstddef>
#include <cstdint>

// Hash of a zero-terminated text; null hashes like the empty text.
uint32_t HashString(const char* text);
// Hash of length bytes (may contain zero bytes).
uint32_t HashString(const char* text, size_t length);
