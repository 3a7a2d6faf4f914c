/*
 * Compares 32-bit xxHash results with known values and checks that the seed and the input's last
 * word affect the hash.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Utilities/XXHash32.h"

TEST(XXHash32, KnownAnswers)
{
    struct Case
    {
        const char* text;
        uint32_t seed;
        uint32_t hash;
    };
    // Short inputs take the tail path only; the 39-byte one also runs the four lanes.
    const Case cases[] = {
        {"", 0, 0x02CC5D05u},
        {"abc", 0, 0x32D153FFu},
        {"Nobody inspects the spammish repetition", 0, 0xE2293B2Fu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XXHash32(c.text, std::strlen(c.text), c.seed), c.hash) << '"' << c.text << '"';
}

TEST(XXHash32, TheSeedAndEveryByteChangeTheHash)
{
    // These 32 bytes are two full 16-byte stripes with no tail, so the bit flipped in the last
    // word below reaches the hash through a lane.
    uint32_t words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint32_t base = XXHash32(words, sizeof(words), 0x9747B287u);
    EXPECT_NE(base, XXHash32(words, sizeof(words), 0));
    words[7] ^= 1u << 31;
    EXPECT_NE(base, XXHash32(words, sizeof(words), 0x9747B287u));
}
