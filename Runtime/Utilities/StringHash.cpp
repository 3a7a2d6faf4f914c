/*
 * Computes the text hash in two stages shared by both overloads: Mix folds in one byte at a time,
 * then Avalanche spreads the bits.
 */
#include "Runtime/Utilities/StringHash.h"

namespace
{
constexpr uint32_t kFNVOffsetBasis = 2166136261u;
constexpr uint32_t kFNVPrime = 16777619u;

inline uint32_t Mix(uint32_t h, char c)
{
    // The signed char cast gives equal hashes whether plain char is signed or not: byte 0x80
    // enters as 0xFFFFFF80.
    return (h ^ uint32_t(int32_t(static_cast<signed char>(c)))) * kFNVPrime;
}

inline uint32_t Avalanche(uint32_t h)
{
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
} // namespace

uint32_t HashString(const char* text)
{
    uint32_t h = kFNVOffsetBasis;
    if (text != nullptr)
        for (; *text; ++text)
            h = Mix(h, *text);
    return Avalanche(h);
}

uint32_t HashString(const char* text, size_t length)
{
    uint32_t h = kFNVOffsetBasis;
    for (size_t i = 0; i < length; ++i)
        h = Mix(h, text[i]);
    return Avalanche(h);
}
