#pragma once
// The UTF-8 conversions of System.Text.Encoding (Encoding.cpp), for bodies that turn managed text
// into bytes and back the way Encoding.UTF8 does: a surrogate without its partner encodes as
// U+FFFD, and each ill-formed part of the bytes (a lead byte with the continuation bytes it took,
// by the well-formed ranges of the Unicode standard) decodes as one U+FFFD.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qorv::corlib
{
std::string EncodeUtf8(std::u16string_view units);
std::u16string DecodeUtf8(const uint8_t* bytes, size_t count);
} // namespace qorv::corlib
