// The kit's bit stream: bits and values read back as written across byte boundaries, texts
// through the string compressor, and reads that would run past the end refused.
#include <gtest/gtest.h>
#include <string>
#include "Platform/NetworkKit/KitBitStream.h"
#include "Platform/NetworkKit/KitPeer.h"

namespace
{

// The one-bit and three-bit writes come first so that each typed value after them starts off a
// byte boundary: the int32_t at bit 4, the uint16_t at bit 36, the float at bit 66.
TEST(KitBitStream, BitsAndValuesReadBackAsWritten)
{
    KitBitStream stream;
    stream.WriteBit(true);
    stream.WriteBits(0x5, 3);
    stream.Write(int32_t(-123456));
    stream.Write(uint16_t(0xBEEF));
    stream.WriteBits(0x3FFF, 14);
    stream.Write(1.5f);
    stream.WriteCompressedString("h\xc3\xa9llo");
    // The text costs a 16-bit length and six bytes, since its accented letter takes two bytes in
    // UTF-8.
    EXPECT_EQ(stream.GetWrittenBits(), 1u + 3 + 32 + 16 + 14 + 32 + 16 + 6 * 8);
    // The bit 1 followed by 101 fills the upper half of the first byte with 1101, which is 0xD.
    EXPECT_EQ(stream.GetBytes()[0] >> 4, 0xD) << "most significant bit first";

    bool bit = false;
    uint32_t bits = 0;
    int32_t number = 0;
    uint16_t word = 0;
    float real = 0;
    std::string text;
    ASSERT_TRUE(stream.ReadBit(bit));
    EXPECT_TRUE(bit);
    ASSERT_TRUE(stream.ReadBits(bits, 3));
    EXPECT_EQ(bits, 5u);
    ASSERT_TRUE(stream.Read(number));
    EXPECT_EQ(number, -123456);
    ASSERT_TRUE(stream.Read(word));
    EXPECT_EQ(word, 0xBEEF);
    ASSERT_TRUE(stream.ReadBits(bits, 14));
    EXPECT_EQ(bits, 0x3FFFu);
    ASSERT_TRUE(stream.Read(real));
    EXPECT_EQ(real, 1.5f);
    ASSERT_TRUE(stream.ReadCompressedString(text));
    EXPECT_EQ(text, "h\xc3\xa9llo");
    EXPECT_EQ(stream.GetBitsLeft(), 0u);
}

TEST(KitBitStream, ReadsPastTheEndFailAndChangeNothing)
{
    KitBitStream stream;
    stream.WriteBits(0xAB, 8);
    int32_t number = 7;
    EXPECT_FALSE(stream.Read(number));
    EXPECT_EQ(number, 7);
    uint32_t bits = 1;
    EXPECT_FALSE(stream.ReadBits(bits, 9));
    EXPECT_EQ(bits, 1u);
    EXPECT_EQ(stream.GetBitsLeft(), 8u);
    // 33 bits is more than the eight left and also more than a uint32_t can hold.
    EXPECT_FALSE(stream.ReadBits(bits, 33));

    // A length the text does not have, and one above the compressor's limit.
    const uint8_t shortText[] = {0x00, 0x05, 'a', 'b'};
    // The length 5 can be read before the text turns out to have two bytes, so a failed read has
    // to give those 16 bits back.
    KitBitStream truncated(shortText, sizeof shortText);
    std::string text = "kept";
    EXPECT_FALSE(truncated.ReadCompressedString(text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(truncated.GetBitsLeft(), 32u) << "the failed read leaves the position";
    const uint8_t tooLong[] = {0x10, 0x01};
    // The two bytes read as the length 0x1001, or 4097.
    KitBitStream huge(tooLong, sizeof tooLong);
    EXPECT_FALSE(huge.ReadCompressedString(text));

    KitBitStream cut;
    // The writer cuts an overlong text instead of failing, and the reader accepts a length of
    // exactly the limit.
    cut.WriteCompressedString(std::string(kMaxCompressedStringLength + 10, 'x'));
    ASSERT_TRUE(cut.ReadCompressedString(text));
    EXPECT_EQ(text.size(), kMaxCompressedStringLength);
}

TEST(KitPeer, ANeverStartedPeerHasOnlyItsIdAndTheDevicesAddress)
{
    KitPeer peer;
    EXPECT_FALSE(peer.IsActive());
    EXPECT_EQ(peer.GetLocalPort(), 0);
    EXPECT_EQ(peer.GetExternalID().ToString(), "UNASSIGNED_SYSTEM_ADDRESS");
    EXPECT_EQ(peer.GetGuidText(), std::to_string(peer.GetGuid()));
    // Ids exist from construction on, without a Startup.
    EXPECT_NE(KitPeer().GetGuid(), peer.GetGuid()) << "random ids";
    const std::string address = GetLocalAddress();
    int parts = 0;
    for (char c : address)
        parts += c == '.' ? 1 : 0;
    EXPECT_EQ(parts, 3) << address;
}

} // namespace
