// The keyed hash behind Skarrow.KeyedTextComparer, for native code that fills a map with that
// comparer without a call through the comparer interface.
#pragma once
#include <cstdint>
#include <string_view>

namespace SkarrowKeyedText
{
// SipHash-1-3 of the units' bytes (little-endian) under the process's key, sign bit cleared as a
// map stores it. The key is drawn from the system's random source on first use.
int32_t Hash(std::u16string_view text);
} // namespace SkarrowKeyedText
