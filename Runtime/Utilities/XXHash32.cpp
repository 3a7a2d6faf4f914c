/*
 * Hashes a byte range in one pass: whole 16-byte stripes feed four lanes, then the remaining words
 * and single bytes are folded in, and final shifts and multiplications spread the bits. All
 * arithmetic relies on unsigned wraparound.
 */
#include "Runtime/Utilities/XXHash32.h"
#include <cstring>

namespace
{
constexpr uint32_t kPrime1 = 2654435761u;
constexpr uint32_t kPrime2 = 2246822519u;
constexpr uint32_t kPrime3 = 3266489917u;
constexpr uint32_t kPrime4 = 668265263u;
constexpr uint32_t kPrime5 = 374761393u;

uint32_t RotateLeft(uint32_t value, int bits)
{
    // bits must be 1 to 31; 0 or 32 would shift by the full width, which is undefined.
    return (value << bits) | (value >> (32 - bits));
}

uint32_t Read32(const uint8_t* bytes)
{
    uint32_t value;
    // Copying allows input at any alignment.
    std::memcpy(&value, bytes, 4);
    return value; // the host is little-endian, as the hash's definition reads its words
}

uint32_t Round(uint32_t accumulator, uint32_t input)
{
    accumulator += input * kPrime2;
    return RotateLeft(accumulator, 13) * kPrime1;
}
} // namespace

uint32_t XXHash32(const void* data, size_t length, uint32_t seed)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const uint8_t* const end = bytes + length;
    uint32_t hash;
    if (length >= 16)
    {
        uint32_t lanes[4] = {seed + kPrime1 + kPrime2, seed + kPrime2, seed, seed - kPrime1};
        for (const uint8_t* limit = end - 16; bytes <= limit; bytes += 16)
            for (int lane = 0; lane < 4; ++lane)
                lanes[lane] = Round(lanes[lane], Read32(bytes + 4 * lane));
        hash = RotateLeft(lanes[0], 1) + RotateLeft(lanes[1], 7) + RotateLeft(lanes[2], 12) +
               RotateLeft(lanes[3], 18);
    }
    else
    {
        hash = seed + kPrime5;
    }
    hash += uint32_t(length);
    // At most 15 bytes are left here: for a length of 23, one stripe, one word, then three single
    // bytes.
    for (; bytes + 4 <= end; bytes += 4)
        hash = RotateLeft(hash + Read32(bytes) * kPrime3, 17) * kPrime4;
    for (; bytes < end; ++bytes)
        hash = RotateLeft(hash + *bytes * kPrime5, 11) * kPrime1;
    hash ^= hash >> 15;
    hash *= kPrime2;
    hash ^= hash >> 13;
    hash *= kPrime3;
    hash ^= hash >> 16;
    return hash;
}
