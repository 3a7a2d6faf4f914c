#pragma once
// SpookyHash V2, the 128-bit non-cryptographic hash of content hashes (Bob Jenkins' published
// algorithm: 12 x 64-bit state, 96-byte blocks, a short form for messages under 192 bytes).
// Results are those of a little-endian machine.
#include <cstddef>
#include <cstdint>

class SpookyHash
{
public:
    // hash1 and hash2 carry the two seeds in and the two halves of the hash out.
    static void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);

private:
    static void Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
};
