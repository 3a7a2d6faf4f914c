/*
 * Checks the conversion of 16-bit triangle strips to triangle lists, and the rule that decides
 * whether a vertex layout is simple. One table of strips runs through the counting function and
 * the three converters, so they must agree on winding and on dropped degenerate triangles. The
 * layout tests change channels one at a time and check the verdict.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Geometry/TriangleStrips.h"
#include "Runtime/Geometry/VertexLayout.h"

namespace
{
struct StripCase
{
    const char* name;
    std::vector<uint16_t> strip;
    // The expected list in 32-bit indices, which the 16-bit output is widened to before comparing.
    // A triangle at an odd strip position has its first two indices swapped: 1, 2, 3 at position 1
    // becomes 2, 1, 3.
    std::vector<uint32_t> triangles;
};

// Dropped triangles still count as positions. In the joint of two repeats, positions 1 to 4 are
// degenerate, so 5, 6, 7 sits at position 5 and comes out as 6, 5, 7. The last case shows that
// 65535 is an ordinary index, not a restart marker.
const StripCase kStripCases[] = {
    {"two triangles keep the winding", {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
    {"degenerate joint", {0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
    {"a joint of two repeats swaps the next strip", {0, 1, 2, 2, 5, 5, 6, 7}, {0, 1, 2, 6, 5, 7}},
    {"a joint that keeps the parity", {4, 5, 6, 6, 6, 7, 8, 9}, {4, 5, 6, 6, 7, 8, 8, 7, 9}},
    {"two indices", {0, 1}, {}},
    {"nothing", {}, {}},
    {"all degenerate", {3, 3, 3, 3}, {}},
    {"16-bit extremes", {65535, 0, 65534, 1}, {65535, 0, 65534, 65534, 0, 1}},
};

TEST(TriangleStrips, ConvertsEveryCase)
{
    for (const StripCase& c : kStripCases)
    {
        SCOPED_TRACE(c.name);
        const size_t n = c.strip.size();
        EXPECT_EQ(c.triangles.size() / 3, CountStripTriangles(c.strip.data(), n));

        // The spare element at the end shows a write past the expected count. It is removed again
        // before the vectors are compared. The converters return the number of indices, while
        // CountStripTriangles returns triangles.
        std::vector<uint32_t> out32(c.triangles.size() + 1, 0xDEADBEEF);
        EXPECT_EQ(c.triangles.size(), StripToTriangles(c.strip.data(), n, out32.data()));
        EXPECT_EQ(0xDEADBEEF, out32.back());
        out32.pop_back();
        EXPECT_EQ(c.triangles, out32);

        std::vector<uint16_t> out16(c.triangles.size());
        EXPECT_EQ(c.triangles.size(), StripToTriangles16(c.strip.data(), n, out16.data()));
        EXPECT_EQ(c.triangles, std::vector<uint32_t>(out16.begin(), out16.end()));

        dynamic_array<uint32_t> list;
        // Appending must keep what the list already holds, and it succeeds even when the strip
        // yields no triangles.
        list.push_back(77);
        EXPECT_TRUE(AppendStripAsTriangles(c.strip.data(), n, list));
        ASSERT_EQ(1 + c.triangles.size(), list.size());
        EXPECT_EQ(77u, list[0]);
        EXPECT_EQ(c.triangles, std::vector<uint32_t>(list.begin() + 1, list.end()));
    }
}

TEST(TriangleStrips, OddTrianglesFollowTheStripPosition)
{
    // Degenerate triangles at positions 0 to 2 make the first real triangle odd (position 3), so
    // its first two indices swap.
    const uint16_t strip[] = {0, 1, 1, 1, 2, 3};
    uint32_t out[3];
    ASSERT_EQ(3u, StripToTriangles(strip, 6, out));
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 3}), std::vector<uint32_t>(out, out + 3));
}

VertexChannelInfo Channel(uint8_t format, uint8_t dimension)
{
    return VertexChannelInfo{0, 0, format, dimension};
}

TEST(VertexLayout, SimpleLayouts)
{
    struct Case
    {
        const char* name;
        int channel;
        VertexChannelInfo info;
        bool simple;
    };
    const Case cases[] = {
        {"float normal", kVertexChannelNormal, Channel(kVertexFormatFloat, 3), true},
        {"half-float normal", kVertexChannelNormal, Channel(kVertexFormatFloat16, 3), false},
        {"half-float position", kVertexChannelPosition, Channel(kVertexFormatFloat16, 3), false},
        {"byte tangent", kVertexChannelTangent, Channel(kVertexFormatSNorm8, 4), false},
        {"two half-float coordinates", kVertexChannelTexCoord1, Channel(kVertexFormatFloat16, 2), true},
        {"three byte coordinates", kVertexChannelTexCoord0, Channel(kVertexFormatUNorm8, 3), false},
        {"byte colour is not counted", kVertexChannelColor, Channel(kVertexFormatUNorm8, 3), true},
        {"unknown format", kVertexChannelTexCoord2, Channel(9, 4), false},
        {"absent channel with any format", kVertexChannelNormal, Channel(kVertexFormatFloat16, 0), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexChannelInfo channels[kVertexChannelCount] = {};
        channels[kVertexChannelPosition] = Channel(kVertexFormatFloat, 3);
        // May replace the float position set just above, as the half-float position case does. The
        // other channels have dimension 0 and so count as absent.
        channels[c.channel] = c.info;
        EXPECT_EQ(c.simple, IsSimpleVertexLayout(channels));
    }
}

TEST(VertexLayout, CoordinateSizesAddUpAcrossChannels)
{
    VertexChannelInfo channels[kVertexChannelCount] = {};
    channels[kVertexChannelTexCoord0] = Channel(kVertexFormatSNorm8, 3);
    EXPECT_FALSE(IsSimpleVertexLayout(channels));
    channels[kVertexChannelTexCoord3] = Channel(kVertexFormatUNorm8, 1); // 3 + 1 bytes
    EXPECT_TRUE(IsSimpleVertexLayout(channels));
}
} // namespace
