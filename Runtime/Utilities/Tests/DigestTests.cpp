#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/Utilities/Digest.h"
#include "Runtime/Utilities/HexText.h"

namespace
{
struct KnownAnswer
{
    std::string input;
    const char* sha1;
    const char* md5;
};

const KnownAnswer kAnswers[] = {
    {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "d41d8cd98f00b204e9800998ecf8427e"},
    {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "900150983cd24fb0d6963f7d28e17f72"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
     "8215ef0796a20bcaaae116d3876c664a"},
    {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
     "7707d6ae4e027c70eea2a935c2296f21"},
};

TEST(Digest, KnownAnswers)
{
    for (const KnownAnswer& answer : kAnswers)
    {
        SCOPED_TRACE(answer.input.substr(0, 16));
        EXPECT_STREQ(answer.sha1, ComputeSHA1Hex(answer.input.data(), answer.input.size()).c_str());
        uint8_t md5[kMD5DigestSize];
        ASSERT_TRUE(ComputeMD5(answer.input.data(), answer.input.size(), md5));
        EXPECT_STREQ(answer.md5, BytesToHexText(md5, sizeof(md5)).c_str());
    }
}

TEST(Digest, NullBytesOfLengthZeroAreTheEmptyInput)
{
    EXPECT_STREQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", ComputeSHA1Hex(nullptr, 0).c_str());
    uint8_t md5[kMD5DigestSize];
    ASSERT_TRUE(ComputeMD5(nullptr, 0, md5));
    EXPECT_STREQ("d41d8cd98f00b204e9800998ecf8427e", BytesToHexText(md5, sizeof(md5)).c_str());
}
} // namespace
