/*
 * Checks the SHA-1, MD5 and SHA-256 functions against known results, from the empty input to a
 * million bytes. Raw digests are turned into lower-case hex by BytesToHexText before they are
 * compared, so these tests depend on that conversion as well.
 */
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
    const char* sha256;
};

// The inputs have 0, 3, 56 and 1000000 bytes. All three digests work on 64-byte blocks and append
// a marker byte and an 8-byte length, so 56 bytes no longer leave room for both and the padding
// runs into a second block.
const KnownAnswer kAnswers[] = {
    {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "d41d8cd98f00b204e9800998ecf8427e",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "900150983cd24fb0d6963f7d28e17f72",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
     "8215ef0796a20bcaaae116d3876c664a", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
     "7707d6ae4e027c70eea2a935c2296f21", "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Digest, KnownAnswers)
{
    for (const KnownAnswer& answer : kAnswers)
    {
        // Sixteen characters are enough to name the case and keep the million-byte input out of a
        // failure message.
        SCOPED_TRACE(answer.input.substr(0, 16));
        EXPECT_STREQ(answer.sha1, ComputeSHA1Hex(answer.input.data(), answer.input.size()).c_str());
        uint8_t md5[kMD5DigestSize];
        // Asserted, since after a failure the buffer could hold uninitialised bytes.
        ASSERT_TRUE(ComputeMD5(answer.input.data(), answer.input.size(), md5));
        EXPECT_STREQ(answer.md5, BytesToHexText(md5, sizeof(md5)).c_str());
        uint8_t sha1[kSHA1DigestSize];
        ASSERT_TRUE(ComputeSHA1(answer.input.data(), answer.input.size(), sha1));
        EXPECT_STREQ(answer.sha1, BytesToHexText(sha1, sizeof(sha1)).c_str());
        uint8_t sha256[kSHA256DigestSize];
        ASSERT_TRUE(ComputeSHA256(answer.input.data(), answer.input.size(), sha256));
        EXPECT_STREQ(answer.sha256, BytesToHexText(sha256, sizeof(sha256)).c_str());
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
