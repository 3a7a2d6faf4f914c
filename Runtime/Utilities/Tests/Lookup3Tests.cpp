/*
 * Checks the lookup3 hashes against known results for an empty key and a 30-byte text under
 * several seeds. Then, for lengths 0 to 40, it checks that the key's address does not change the
 * hash and that its last byte does. HashLittle gives one 32-bit value, HashLittle2 gives two
 * through its seed arguments, and HashLittle2_64 joins two into one.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Utilities/Lookup3.h"

namespace
{
// The text has 30 characters, and the calls pass 30, so the terminating zero is not hashed.
const char kFourScore[] = "Four score and seven years ago";

TEST(Lookup3, HashLittleKnownAnswers)
{
    EXPECT_EQ(HashLittle("", 0, 0), 0xDEADBEEFu);
    EXPECT_EQ(HashLittle(kFourScore, 30, 0), 0x17770551u);
    EXPECT_EQ(HashLittle(kFourScore, 30, 1), 0xCD628161u);
}

TEST(Lookup3, HashLittle2KnownAnswers)
{
    struct Case
    {
        const char* key;
        size_t length;
        uint32_t c, b;       // seeds in
        uint32_t outC, outB; // results
    };
    const Case cases[] = {
        {"", 0, 0, 0, 0xDEADBEEFu, 0xDEADBEEFu},
        {"", 0, 0, 0xDEADBEEFu, 0xBD5B7DDEu, 0xDEADBEEFu},
        {"", 0, 0xDEADBEEFu, 0xDEADBEEFu, 0x9C093CCDu, 0xBD5B7DDEu},
        {kFourScore, 30, 0, 0, 0x17770551u, 0xCE7226E6u},
        {kFourScore, 30, 0, 1, 0xE3607CAEu, 0xBD371DE4u},
        {kFourScore, 30, 1, 0, 0xCD628161u, 0x6CBEA4B3u},
    };
    for (const Case& t : cases)
    {
        // Copies, because HashLittle2 overwrites the seeds with its results and the failure text
        // still needs the originals.
        uint32_t c = t.c, b = t.b;
        HashLittle2(t.key, t.length, c, b);
        EXPECT_EQ(c, t.outC) << t.length << " seeds " << t.c << "," << t.b;
        EXPECT_EQ(b, t.outB) << t.length << " seeds " << t.c << "," << t.b;
    }
    // The second result is the high half and the first the low half: 0xCE7226E6 and 0x17770551, as
    // in the fourth row above.
    EXPECT_EQ(HashLittle2_64(kFourScore, 30, 0, 0), 0xCE7226E617770551ull);
}

TEST(Lookup3, ResultDoesNotDependOnAlignmentAndEveryByteCounts)
{
    std::vector<uint8_t> key(40);
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = uint8_t(i * 37 + 1);
    for (size_t length = 0; length <= key.size(); ++length)
    {
        const uint32_t expected = HashLittle(key.data(), length, 7);
        std::vector<uint8_t> shifted(3 + length);
        // The vector's storage starts aligned, so offset 3 puts the key at an odd address.
        std::memcpy(shifted.data() + 3, key.data(), length);
        EXPECT_EQ(HashLittle(shifted.data() + 3, length, 7), expected) << length;
        if (length > 0)
        {
            // Changing the last byte (the tail of the final block) changes the hash.
            std::vector<uint8_t> changed(key.begin(), key.begin() + long(length));
            changed.back() ^= 0x01;
            EXPECT_NE(HashLittle(changed.data(), length, 7), expected) << length;
        }
    }
}
} // namespace
