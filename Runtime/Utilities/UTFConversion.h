#pragma once
// Text conversion between UTF-8 and UTF-16 code units, as text rendering and the immediate-mode
// GUI use it.
//
// UTF-8 to UTF-16 is strict about ill-formed sequences but keeps to the Basic Multilingual Plane:
// a code point above U+FFFF (and an encoded surrogate) becomes the single unit U+FFFD; no
// surrogate pairs are produced. UTF-16 to UTF-8 combines surrogate pairs and never fails: an
// unpaired surrogate is encoded as it is.
//
// Pure functions: safe from any thread.
#include <cstddef>
#include <cstdint>

using UTF16Char = uint16_t;

// out must have room for count units. Returns false with unitCount 0 when the input holds an
// ill-formed sequence. An input that ends inside a sequence converts what came before it and
// returns true.
bool ConvertUTF8ToUTF16(const char* bytes, size_t count, UTF16Char* out, size_t& unitCount);

// out must have room for outCapacity bytes; 4 * count always suffice. When the next code point
// does not fit, the conversion stops there. Returns true with the bytes written.
bool ConvertUTF16ToUTF8(const UTF16Char* units, size_t count, char* out, size_t outCapacity,
                        size_t& byteCount);
