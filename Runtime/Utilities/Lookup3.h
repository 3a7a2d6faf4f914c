#pragma once
// Bob Jenkins' lookup3 hash (2006), the little-endian byte form. Results equal the published
// hashlittle/hashlittle2 on every host, whatever the alignment of the key.
//
//   uint32_t h = HashLittle(key, length, seed);
//   uint32_t c = seedC, b = seedB; HashLittle2(key, length, c, b);   // two 32-bit results
//
// Pure functions: safe from any thread.
#include <cstddef>
#include <cstdint>

uint32_t HashLittle(const void* key, size_t length, uint32_t initval);

// primary: in the first seed, out the first result (equal to HashLittle with that seed when
// secondary starts at 0); secondary: in the second seed, out the second result.
void HashLittle2(const void* key, size_t length, uint32_t& primary, uint32_t& secondary);

// Both results as one 64-bit value: primary in the low word, secondary in the high word.
inline uint64_t HashLittle2_64(const void* key, size_t length, uint32_t primarySeed, uint32_t secondarySeed)
{
    uint32_t c = primarySeed, b = secondarySeed;
    HashLittle2(key, length, c, b);
    return uint64_t(c) | (uint64_t(b) << 32);
}
