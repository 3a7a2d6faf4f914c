/*
 * Computes a 128-bit non-cryptographic hash in one call, with hash1 and hash2 carrying the seed in
 * and the result out. Hash128 sends messages under 192 bytes to Short, which works on four 64-bit
 * words; longer ones run through a twelve-word state in 96-byte blocks, and End folds in the
 * padded tail. The rotation counts, the order of the steps and the seed layout all determine the
 * result, so changing one changes stored or exchanged hashes.
 */
#include "Runtime/Math/SpookyHash.h"

#include <cstring>

namespace
{
const int kNumVars = 12;
const size_t kBlockSize = kNumVars * 8; // 96 bytes
const size_t kBufSize = 2 * kBlockSize; // messages shorter than this take the short form
// An arbitrary odd constant with irregular bits.
const uint64_t kConst = 0xDEADBEEFDEADBEEFull;

// k must stay within 1..63: with 0 the right shift would be by 64, which is undefined. Every count
// used below fits.
inline uint64_t Rot64(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// The copy allows any alignment of p. The value follows the machine's byte order, so the hash does
// too.
inline uint64_t Load64(const unsigned char* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline uint32_t Load32(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Mixes one 96-byte block into the state.
inline void Mix(const uint64_t* data, uint64_t* s)
{
    static const int kRotations[kNumVars] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
    for (int i = 0; i < kNumVars; ++i)
    {
        // Each step uses words the previous one changed, so the steps cannot be reordered. Step 0
        // adds data[0] to s[0], folds s[10] into s[2] and s[0] into s[11], rotates s[0] by 11,
        // then adds s[1] to s[11].
        s[i] += data[i];
        s[(i + 2) % kNumVars] ^= s[(i + 10) % kNumVars];
        s[(i + 11) % kNumVars] ^= s[i];
        s[i] = Rot64(s[i], kRotations[i]);
        s[(i + 11) % kNumVars] += s[(i + 1) % kNumVars];
    }
}

// Takes no input; it only spreads differences between the state words, and End runs it three
// times.
inline void EndPartial(uint64_t* h)
{
    static const int kRotations[kNumVars] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
    for (int i = 0; i < kNumVars; ++i)
    {
        h[(i + 11) % kNumVars] += h[(i + 1) % kNumVars];
        h[(i + 2) % kNumVars] ^= h[(i + 11) % kNumVars];
        h[(i + 1) % kNumVars] = Rot64(h[(i + 1) % kNumVars], kRotations[i]);
    }
}

inline void End(const uint64_t* data, uint64_t* h)
{
    // The last block is added directly, without a call to Mix; the passes below do its mixing.
    for (int i = 0; i < kNumVars; ++i)
        h[i] += data[i];
    EndPartial(h);
    EndPartial(h);
    EndPartial(h);
}

// One round per line, as the published mixing schedule reads.
// clang-format off
inline void ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h2 = Rot64(h2, 50); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 52); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 30); h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 41); h1 += h2; h3 ^= h1;
    h2 = Rot64(h2, 54); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 48); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 38); h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 37); h1 += h2; h3 ^= h1;
    h2 = Rot64(h2, 62); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 34); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 5); h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 36); h1 += h2; h3 ^= h1;
}

inline void ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h3 ^= h2; h2 = Rot64(h2, 15); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 52); h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 26); h1 += h0;
    h2 ^= h1; h1 = Rot64(h1, 51); h2 += h1;
    h3 ^= h2; h2 = Rot64(h2, 28); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 9); h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 47); h1 += h0;
    h2 ^= h1; h1 = Rot64(h1, 54); h2 += h1;
    h3 ^= h2; h2 = Rot64(h2, 32); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 25); h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 63); h1 += h0;
}
// clang-format on
} // namespace

// Both hash words must be set before the call, since they seed a and b. A length of 55 takes one
// 32-byte step, one 16-byte step and then case 7; a length of 0 reads no message bytes.
void SpookyHash::Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    const unsigned char* p = static_cast<const unsigned char*>(message);
    size_t remainder = length % 32;
    uint64_t a = *hash1, b = *hash2, c = kConst, d = kConst;

    if (length > 15)
    {
        // 32 bytes at a time, then one more 16-byte step if at least 16 remain.
        const unsigned char* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            // These 16 bytes enter after the mix, so the next ShortMix or the closing ShortEnd is
            // what stirs them.
            a += Load64(p + 16);
            b += Load64(p + 24);
        }
        if (remainder >= 16)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }

    // The last 0..15 bytes and the length.
    d += uint64_t(length) << 56;
    // The tail fills c with bytes 0..7 and d with bytes 8..14, which reach bit 55 at most. That
    // leaves d's top byte to the length, and lengths sent by Hash128 are below 192 and fit in it.
    switch (remainder)
    {
    case 15:
        d += uint64_t(p[14]) << 48;
        [[fallthrough]];
    case 14:
        d += uint64_t(p[13]) << 40;
        [[fallthrough]];
    case 13:
        d += uint64_t(p[12]) << 32;
        [[fallthrough]];
    case 12:
        // Four bytes go into the low half of d here, so cases 13 to 15 place theirs from bit 32
        // upwards.
        d += Load32(p + 8);
        c += Load64(p);
        break;
    case 11:
        d += uint64_t(p[10]) << 16;
        [[fallthrough]];
    case 10:
        d += uint64_t(p[9]) << 8;
        [[fallthrough]];
    case 9:
        d += uint64_t(p[8]);
        [[fallthrough]];
    case 8:
        c += Load64(p);
        break;
    case 7:
        c += uint64_t(p[6]) << 48;
        [[fallthrough]];
    case 6:
        c += uint64_t(p[5]) << 40;
        [[fallthrough]];
    case 5:
        c += uint64_t(p[4]) << 32;
        [[fallthrough]];
    case 4:
        c += Load32(p);
        break;
    case 3:
        c += uint64_t(p[2]) << 16;
        [[fallthrough]];
    case 2:
        c += uint64_t(p[1]) << 8;
        [[fallthrough]];
    case 1:
        c += uint64_t(p[0]);
        break;
    // Reached for an empty message and for any multiple of 16, such as 48.
    case 0:
        c += kConst;
        d += kConst;
        break;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

void SpookyHash::Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    if (length < kBufSize)
    {
        Short(message, length, hash1, hash2);
        return;
    }

    uint64_t h[kNumVars];
    // The three starting values repeat four times across the twelve words.
    h[0] = h[3] = h[6] = h[9] = *hash1;
    h[1] = h[4] = h[7] = h[10] = *hash2;
    h[2] = h[5] = h[8] = h[11] = kConst;

    const unsigned char* p = static_cast<const unsigned char*>(message);
    const size_t wholeBlocks = length / kBlockSize;
    uint64_t block[kNumVars];
    for (size_t i = 0; i < wholeBlocks; ++i, p += kBlockSize)
    {
        std::memcpy(block, p, kBlockSize);
        Mix(block, h);
    }

    // The last partial block, zero-padded, with its length in the final byte.
    const size_t remainder = length - wholeBlocks * kBlockSize;
    unsigned char last[kBlockSize] = {};
    std::memcpy(last, p, remainder);
    // The remainder is at most 95, so the message never reaches this byte, and the count separates
    // a short tail from one that ends in real zeros. A 200-byte message has two whole blocks and
    // stores 8 here; a 192-byte one ends with an all-zero block.
    last[kBlockSize - 1] = static_cast<unsigned char>(remainder);
    std::memcpy(block, last, kBlockSize);
    End(block, h);

    *hash1 = h[0];
    *hash2 = h[1];
}
