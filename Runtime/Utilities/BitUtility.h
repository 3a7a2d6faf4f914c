#pragma once
// Small helpers for bit sets.
#include <cstdint>

// Number of 32-bit words that hold an n-bit set.
inline constexpr uint32_t BitWordCount(uint32_t bitCount)
{
    return uint32_t((uint64_t(bitCount) + 31u) / 32u);
}
