#include "Runtime/Utilities/Lookup3.h"
#include <cstring>

namespace
{
inline uint32_t Rot(uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

inline void Mix(uint32_t& a, uint32_t& b, uint32_t& c)
{
    a -= c;
    a ^= Rot(c, 4);
    c += b;
    b -= a;
    b ^= Rot(a, 6);
    a += c;
    c -= b;
    c ^= Rot(b, 8);
    b += a;
    a -= c;
    a ^= Rot(c, 16);
    c += b;
    b -= a;
    b ^= Rot(a, 19);
    a += c;
    c -= b;
    c ^= Rot(b, 4);
    b += a;
}

inline void Final(uint32_t& a, uint32_t& b, uint32_t& c)
{
    c ^= b;
    c -= Rot(b, 14);
    a ^= c;
    a -= Rot(c, 11);
    b ^= a;
    b -= Rot(a, 25);
    c ^= b;
    c -= Rot(b, 16);
    a ^= c;
    a -= Rot(c, 4);
    b ^= a;
    b -= Rot(a, 14);
    c ^= b;
    c -= Rot(b, 24);
}

inline uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct State
{
    uint32_t a, b, c;
};

// Runs the block loop and the last block over the state set up by the caller. An empty key
// leaves the state as it is: the published algorithm skips the final mix then. Works on locals
// so that the compiler keeps the state in registers.
State HashBlocks(const uint8_t* k, size_t length, State s)
{
    uint32_t a = s.a, b = s.b, c = s.c;
    while (length > 12)
    {
        a += ReadLE32(k);
        b += ReadLE32(k + 4);
        c += ReadLE32(k + 8);
        Mix(a, b, c);
        length -= 12;
        k += 12;
    }
    if (length == 0)
        return {a, b, c};
    // The last 1..12 bytes, zero-padded: the same sums as the published byte-wise switch, and
    // nothing is read past the end of the key.
    uint8_t tail[12] = {};
    std::memcpy(tail, k, length);
    a += ReadLE32(tail);
    b += ReadLE32(tail + 4);
    c += ReadLE32(tail + 8);
    Final(a, b, c);
    return {a, b, c};
}
} // namespace

uint32_t HashLittle(const void* key, size_t length, uint32_t initval)
{
    // The published algorithm adds the length as a 32-bit value.
    const uint32_t start = 0xDEADBEEFu + uint32_t(length) + initval;
    return HashBlocks(static_cast<const uint8_t*>(key), length, {start, start, start}).c;
}

void HashLittle2(const void* key, size_t length, uint32_t& primary, uint32_t& secondary)
{
    const uint32_t start = 0xDEADBEEFu + uint32_t(length) + primary;
    const State result =
        HashBlocks(static_cast<const uint8_t*>(key), length, {start, start, start + secondary});
    primary = result.c;
    secondary = result.b;
}
