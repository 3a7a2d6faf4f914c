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
