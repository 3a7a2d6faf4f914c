#include <gtest/gtest.h>
#include "Runtime/Utilities/StringHash.h"

namespace
{
TEST(StringHash, KnownValues)
{
    // Computed independently from the definition: FNV-1a over sign-extended bytes, then the
    // five finishing steps (the empty text's value is 0x14D53DC5 after the first of them).
    struct Case
    {
        const char* text;
        uint32_t hash;
    };
    const Case cases[] = {
        {"", 0x5902879Eu},      {"a", 0xD94AA0CFu},        {"Horizontal", 0xF9FFCCC3u},
        {"Fire1", 0xC9701A29u}, {"\xC3\xA9", 0x4ACA278Eu}, // bytes above 127 are sign-extended
        {"\xFF", 0x7E54F6CAu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashString(c.text), c.hash) << c.text;
    EXPECT_EQ(HashString(nullptr), HashString(""));
}

TEST(StringHash, LengthFormIncludesZeroBytes)
{
    EXPECT_EQ(HashString("Fire1", 5), HashString("Fire1"));
    EXPECT_NE(HashString("a\0b", 3), HashString("a"));
}
} // namespace
