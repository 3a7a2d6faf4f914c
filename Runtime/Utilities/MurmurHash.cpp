/*
 * Hashes a key in four-byte words, then sends the leftover bytes and the original length through
 * the same mixing step before a final scramble.
 */
#include "Runtime/Utilities/MurmurHash.h"
#include <cstring>

uint32_t MurmurHash2A(const void* key, size_t length, uint32_t seed)
{
    constexpr uint32_t m = 0x5bd1e995u;
    constexpr int r = 24;
    auto mix = [&](uint32_t& h, uint32_t k)
    {
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
    };
    const auto* data = static_cast<const unsigned char*>(key);
    uint32_t h = seed;
    // Saved here because the loop counts length down to the tail size.
    const uint32_t l = static_cast<uint32_t>(length);
    while (length >= 4)
    {
        uint32_t k;
        // The copy allows a key at any alignment; the word is in the host's byte order.
        std::memcpy(&k, data, 4);
        mix(h, k);
        data += 4;
        length -= 4;
    }
    uint32_t t = 0;
    switch (length)
    {
    case 3:
        t ^= uint32_t(data[2]) << 16;
        [[fallthrough]];
    case 2:
        t ^= uint32_t(data[1]) << 8;
        [[fallthrough]];
    case 1:
        t ^= data[0];
    }
    mix(h, t);
    mix(h, l);
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}
