/*
 * Checks how vertex channels are copied between formats: padding and narrowing, half floats, 8-bit
 * rounding and pairs that have no conversion. Most tests build two single-channel views over their
 * own byte blocks, write raw values into one, convert and read the other. The last test uses full
 * vertex data with two channels, to show that a refused channel does not stop its neighbour from
 * being copied.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Geometry/VertexChannelConversion.h"
#include "TestSupport/LogCapture.h"

namespace
{
// One channel of `count` vertices in its own block, tightly packed.
struct OneChannel
{
    std::vector<uint8_t> bytes;
    // Points into bytes without owning it, so bytes must not be resized once the constructor has
    // attached it.
    VertexData view;

    // The 16 spare bytes are zeroed and lie outside the view, so a test can read just past the
    // last component.
    OneChannel(int channel, uint8_t format, uint8_t dimension, uint32_t count)
        : bytes(size_t(GetChannelFormatSize(format)) * dimension * count + 16, 0)
    {
        view.AttachSingleChannel(bytes.data(), count, channel, format, dimension);
    }
    template <class T> T* As() { return reinterpret_cast<T*>(bytes.data()); }
};

void Convert(OneChannel& from, OneChannel& to, int channel)
{
    // The mask selects this one channel, and the vertex count comes from the source, so the
    // destination must be built for at least as many vertices.
    CopyVertexChannels(from.view.GetVertexCount(), 1u << channel, from.view, to.view);
}
} // namespace

TEST(VertexChannelConversion, SameFormatCopiesAndPadsWithZeroBytes)
{
    OneChannel from(kVertexChannelTexCoord0, kVertexFormatFloat, 2, 2);
    const float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    std::memcpy(from.bytes.data(), values, sizeof(values));
    OneChannel to(kVertexChannelTexCoord0, kVertexFormatFloat, 4, 2);
    // Fills the target with a non-zero pattern first, so the zeros expected in z and w must have
    // been written by the copy.
    std::memset(to.bytes.data(), 0x7F, to.bytes.size());
    Convert(from, to, kVertexChannelTexCoord0);
    const float expected[8] = {1.0f, 2.0f, 0.0f, 0.0f, 3.0f, 4.0f, 0.0f, 0.0f};
    EXPECT_EQ(std::memcmp(to.bytes.data(), expected, sizeof(expected)), 0);

    // Narrowing copies x and y only.
    OneChannel wide(kVertexChannelPosition, kVertexFormatFloat, 4, 1);
    const float four[4] = {5.0f, 6.0f, 7.0f, 8.0f};
    std::memcpy(wide.bytes.data(), four, sizeof(four));
    OneChannel narrow(kVertexChannelPosition, kVertexFormatFloat, 2, 1);
    Convert(wide, narrow, kVertexChannelPosition);
    EXPECT_EQ(narrow.As<float>()[0], 5.0f);
    EXPECT_EQ(narrow.As<float>()[1], 6.0f);
    EXPECT_EQ(narrow.As<uint8_t>()[8], 0); // nothing beyond the two floats
}

TEST(VertexChannelConversion, HalfPositionsGetWOneAndHalfNormalsWZero)
{
    for (int channel : {int(kVertexChannelPosition), int(kVertexChannelNormal)})
    {
        SCOPED_TRACE(channel);
        OneChannel from(channel, kVertexFormatFloat16, 3, 1);
        const uint16_t halves[3] = {0x3C00, 0xC000, 0x0001}; // 1, -2, the smallest subnormal
        std::memcpy(from.bytes.data(), halves, sizeof(halves));
        OneChannel to(channel, kVertexFormatFloat, 4, 1);
        Convert(from, to, channel);
        EXPECT_EQ(to.As<float>()[0], 1.0f);
        EXPECT_EQ(to.As<float>()[1], -2.0f);
        EXPECT_EQ(to.As<float>()[2], std::ldexp(1.0f, -24));
        // The missing fourth component depends on what the channel means, not on the format: a
        // position gets w = 1 and a normal gets 0.
        EXPECT_EQ(to.As<float>()[3], channel == kVertexChannelPosition ? 1.0f : 0.0f);
    }
}

TEST(VertexChannelConversion, FloatToHalfTruncates)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    // 65520 lies halfway between 65504, the largest finite half, and 65536. Rounding to nearest
    // would give infinity, while truncation gives 0x7BFF. A value of 1.0e6 is beyond the exponent
    // range and does become infinity, 1.0e-8 is below the smallest subnormal and becomes zero, and
    // negative zero keeps its sign bit.
    const Case cases[] = {
        {65520.0f, 0x7BFF},    {1.0e-8f, 0x0000}, {-1.0f, 0xBC00},
        {1.0f / 3.0f, 0x3555}, {1.0e6f, 0x7C00},  {std::ldexp(1.0f, -24), 0x0001},
        {-0.0f, 0x8000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        OneChannel from(kVertexChannelTexCoord0, kVertexFormatFloat, 1, 1);
        std::memcpy(from.bytes.data(), &c.value, 4);
        OneChannel to(kVertexChannelTexCoord0, kVertexFormatFloat16, 1, 1);
        Convert(from, to, kVertexChannelTexCoord0);
        EXPECT_EQ(to.As<uint16_t>()[0], c.half);
    }
}

TEST(VertexChannelConversion, EightBitRounding)
{
    OneChannel colour(kVertexChannelColor, kVertexFormatFloat, 4, 1);
    // Values are clamped to 0..1, scaled by 255 and rounded: 0.5 gives 127.5 and then 128, -2
    // gives 0, and 0.999 gives 254.745 and then 255.
    const float rgba[4] = {1.0f, 0.5f, -2.0f, 0.999f};
    std::memcpy(colour.bytes.data(), rgba, sizeof(rgba));
    OneChannel bytes(kVertexChannelColor, kVertexFormatUNorm8, 4, 1);
    Convert(colour, bytes, kVertexChannelColor);
    EXPECT_EQ(bytes.As<uint8_t>()[0], 255);
    EXPECT_EQ(bytes.As<uint8_t>()[1], 128);
    EXPECT_EQ(bytes.As<uint8_t>()[2], 0);
    EXPECT_EQ(bytes.As<uint8_t>()[3], 255);

    // Signed values are scaled by 127 and rounded to nearest: -0.002 gives -0.254 and then 0,
    // -0.004 gives -0.508 and then -1, and 0.996 gives 126.492 and then 126. The value -1 maps to
    // -127, not -128.
    const float values[5] = {-1.0f, -0.002f, -0.004f, 0.996f, 1.0f};
    const int8_t expected[5] = {-127, 0, -1, 126, 127};
    OneChannel floats(kVertexChannelTexCoord0, kVertexFormatFloat, 1, 5);
    std::memcpy(floats.bytes.data(), values, sizeof(values));
    OneChannel signedBytes(kVertexChannelTexCoord0, kVertexFormatSNorm8, 1, 5);
    Convert(floats, signedBytes, kVertexChannelTexCoord0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(signedBytes.As<int8_t>()[i], expected[i]) << values[i];

    // And back: byte / 255 and signed byte x 1/127.
    OneChannel back(kVertexChannelTexCoord0, kVertexFormatFloat, 1, 5);
    Convert(signedBytes, back, kVertexChannelTexCoord0);
    // Exact equality holds only if the conversion multiplies by this same float constant; dividing
    // by 127 could differ in the last bit.
    EXPECT_EQ(back.As<float>()[0], -127 * 0.007874016f);
    EXPECT_EQ(back.As<float>()[4], 127 * 0.007874016f);
    EXPECT_EQ(VertexUNorm8ToFloat(128), 128.0f / 255.0f);
}

TEST(VertexChannelConversion, UnsupportedPairsAreLoggedAndLeftZero)
{
    struct Case
    {
        uint8_t from, to;
    };
    for (const Case& c :
         {Case{kVertexFormatUInt32, kVertexFormatFloat}, Case{kVertexFormatFloat, kVertexFormatUInt32},
          Case{kVertexFormatFloat16, kVertexFormatUNorm8}})
    {
        SCOPED_TRACE(int(c.from) * 10 + c.to);
        // Two channels: the unsupported one stays zero, the other is still copied.
        ChannelFormats sourceFormats = kDefaultChannelFormats, destinationFormats = kDefaultChannelFormats;
        sourceFormats.channels[kVertexChannelTexCoord1] = {c.from, 2};
        destinationFormats.channels[kVertexChannelTexCoord1] = {c.to, 2};
        const uint32_t mask = (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord1);
        VertexData source, destination;
        source.Resize(2, mask, 0, kDefaultStreamMasks, sourceFormats);
        destination.Resize(2, mask, 0, kDefaultStreamMasks, destinationFormats);
        std::memset(source.GetDataPtr(), 0x41, source.GetDataSize());
        // Set up after both Resize calls and just before the copy, so the messages counted below
        // come from the copy. One message is expected although there are two vertices: the report
        // is per channel, not per vertex.
        LogCapture log;
        CopyVertexChannels(2, mask, source, destination);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message, "Unsupported conversion of vertex formats");
        // Looks at the second vertex, so the check also covers data beyond the start of the block.
        const uint8_t* uv = ChannelAt(destination, kVertexChannelTexCoord1, 1).pointer;
        for (uint32_t i = 0; i < GetChannelSize(destination.GetChannel(kVertexChannelTexCoord1)); ++i)
            EXPECT_EQ(uv[i], 0);
        EXPECT_EQ(ChannelAt(destination, kVertexChannelPosition, 1).pointer[0], 0x41);
    }
}
