#include <gtest/gtest.h>
#include "Runtime/Utilities/Guid.h"

namespace
{
TEST(Guid, StringIsFourWordsMostSignificantNibbleFirst)
{
    GUID guid;
    guid.data[0] = 0x01234567u;
    guid.data[1] = 0x89ABCDEFu;
    guid.data[2] = 0x0000000Au;
    guid.data[3] = 0xF0000000u;
    EXPECT_STREQ(GuidToString(guid).c_str(), "0123456789abcdef0000000af0000000");
}

// A GUID as the data files store it (PlayerSettings' "productGUID": four little-endian words) gives
// the text that names the services client's folder ("local." + text) and that the analytics forms
// carry: each word most significant digit first, so the text of a stored id stays what it was.
TEST(Guid, AStoredIdKeepsItsText)
{
    const struct
    {
        uint8_t stored[16];
        const char* text;
    } cases[] = {
        {{0x67, 0x45, 0x23, 0x01, 0xef, 0xcd, 0xab, 0x89, 0x0a, 0, 0, 0, 0, 0, 0, 0xf0},
         "0123456789abcdef0000000af0000000"},
        {{0x01, 0, 0, 0, 0, 0, 0, 0x10, 0xff, 0xff, 0xff, 0xff, 0x21, 0x43, 0x65, 0x87},
         "0000000110000000ffffffff87654321"},
    };
    for (const auto& c : cases)
    {
        GUID guid;
        for (int word = 0; word < 4; ++word)
        {
            const uint8_t* b = c.stored + 4 * word;
            guid.data[word] =
                uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        }
        EXPECT_STREQ(GuidToString(guid).c_str(), c.text);
    }
}

TEST(Guid, GeneratedGuidsAreVersion4AndDistinct)
{
    GUID a, b;
    ASSERT_TRUE(GenerateGuid(a));
    ASSERT_TRUE(GenerateGuid(b));
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(IsGuidClear(a));
    // Byte 6 carries the version in its high nibble, byte 8 the variant in its top two bits.
    EXPECT_EQ((a.data[1] >> 20) & 0xFu, 4u);
    EXPECT_EQ((a.data[2] >> 6) & 0x3u, 2u);
    EXPECT_EQ(GuidToString(a).size(), 32u);

    ClearGuid(a);
    EXPECT_TRUE(IsGuidClear(a));
    EXPECT_STREQ(GuidToString(a).c_str(), "00000000000000000000000000000000");
}
} // namespace
