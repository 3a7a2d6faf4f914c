/*
 * Checks the CRC-32 functions against fixed answers, against themselves when the data is split or
 * unaligned, and against sample entries of the lookup table.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Utilities/CRC32.h"

namespace
{
TEST(CRC32, KnownAnswers)
{
    struct Case
    {
        const char* text;
        uint32_t crc;
    };
    const Case cases[] = {
        {"123456789", 0xCBF43926u},
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {"m_LocalPosition.z", 0x79354C53u},
    };
    for (const Case& c : cases)
    {
        // The zero-terminated and the explicit-length forms must agree on each text.
        EXPECT_EQ(ComputeCRC32(c.text), c.crc) << c.text;
        EXPECT_EQ(ComputeCRC32(c.text, std::strlen(c.text)), c.crc) << c.text;
    }
    EXPECT_EQ(ComputeCRC32(static_cast<const char*>(nullptr)), 0u);
}

TEST(CRC32, PiecewiseUpdateEqualsOneShotAtEveryAlignment)
{
    // Long enough that whole runs take zlib's loop and short pieces the table loop: the two agree.
    std::vector<uint8_t> data(3000);
    // The bytes run 7, 138, 13 and so on; as 131 is odd, the pattern repeats only after 256 bytes,
    // so misplaced bytes show up.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 131 + 7);
    const uint32_t whole = ComputeCRC32(data.data(), data.size());
    // Splits 0 and 3000 leave one piece empty, which must not change the state; 7, 8 and 9 lie
    // around the eight-byte step.
    for (size_t split :
         {size_t(0), size_t(1), size_t(3), size_t(7), size_t(8), size_t(9), size_t(1023), size_t(1024), size_t(2999),
          size_t(3000)})
    {
        uint32_t crc = CRC32Begin();
        crc = CRC32Update(crc, data.data(), split);
        crc = CRC32Update(crc, data.data() + split, data.size() - split);
        EXPECT_EQ(CRC32End(crc), whole) << "split at " << split;
    }
    // Unaligned starts take the same bytes through the eight-byte step.
    for (size_t offset = 1; offset < 8; ++offset)
    {
        // The filler only moves the data away from the vector's start and is not hashed, so the
        // result must stay the same.
        std::vector<uint8_t> shifted(offset, 0xEE);
        shifted.insert(shifted.end(), data.begin(), data.end());
        EXPECT_EQ(ComputeCRC32(shifted.data() + offset, data.size()), whole);
    }
}

TEST(CRC32, TableIsTheReflectedIEEETable)
{
    const uint32_t* table = GetCRC32Table();
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[1], 0x77073096u);
    // Index 128 has a single bit that reaches the lowest place at the eighth shift, so the entry
    // is the reflected polynomial itself.
    EXPECT_EQ(table[128], 0xEDB88320u);
    EXPECT_EQ(table[255], 0x2D02EF8Du);
}
} // namespace
