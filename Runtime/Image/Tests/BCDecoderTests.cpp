#include <gtest/gtest.h>
#include <array>
#include <cstring>
#include <vector>
#include "Runtime/Image/ATCDecoder.h"
#include "Runtime/Image/BCDecoder.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"

// Reference blocks of the BC4 to BC7 and ATC formats, written field by field in the order of the
// published bit layouts; the expected texels are worked out by hand from the formats' rules (the
// comments give the arithmetic). A namespace of its own: the test files share unity batches.
namespace BCDecoderTests
{
using Pixel = std::array<int, 4>;

// Fields of a block in storage order, least significant bit first.
class BlockWriter
{
public:
    BlockWriter& Put(uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i, ++m_Position)
            if ((value >> i) & 1u)
                m_Bytes[size_t(m_Position / 8)] |= uint8_t(1u << (m_Position % 8));
        return *this;
    }
    // Bits of a value from `first` to `last` in that order (a reversed field when first > last).
    BlockWriter& PutBits(uint32_t value, int first, int last)
    {
        const int step = first <= last ? 1 : -1;
        for (int bit = first;; bit += step)
        {
            Put((value >> bit) & 1u, 1);
            if (bit == last)
                break;
        }
        return *this;
    }
    int Position() const { return m_Position; }
    const uint8_t* Data() const { return m_Bytes.data(); }

private:
    std::array<uint8_t, 16> m_Bytes{};
    int m_Position = 0;
};

std::array<Pixel, 16> DecodeBC7(const BlockWriter& block)
{
    uint8_t out[16][4];
    DecodeBC7Block(block.Data(), out);
    std::array<Pixel, 16> pixels;
    for (int i = 0; i < 16; ++i)
        pixels[size_t(i)] = {out[i][0], out[i][1], out[i][2], out[i][3]};
    return pixels;
}

// Interpolations between 0 and 255 at the 2-, 3- and 4-bit weights (0, 21, 43, 64), (0, 9, 18,
// 27, 37, 46, 55, 64) and (0, 4, 9, ..., 60, 64): (w x 255 + 32) >> 6.
const int kRamp2[4] = {0, 84, 171, 255};
const int kRamp3[8] = {0, 36, 72, 108, 147, 183, 219, 255};
const int kRamp4[16] = {0, 16, 36, 52, 68, 84, 104, 120, 135, 151, 171, 187, 203, 219, 239, 255};

// The partitioned modes: every subset runs from its end point 0 to end point 1; each pixel takes
// the highest index its bits hold, which is end point 1 except at the subsets' anchor pixels (one
// bit fewer): index 3 of 3 bits (weight 27) or 1 of 2 bits (weight 21).
struct PartitionCase
{
    int mode;
    int partition;
    const char* subsets; // the partition's subset of each pixel, from the published table
    std::vector<int> anchors;
    std::vector<Pixel> endPoint1; // per subset (end point 0 is black unless noted)
    std::vector<Pixel> anchorPixel;
};

TEST(BC7Decoder, PartitionedModesPlaceSubsetsAndAnchorsByTheTables)
{
    std::vector<PartitionCase> cases;
    std::vector<BlockWriter> blocks;
    {
        // Mode 0: 3 subsets, 4-bit partition, 4-bit RGB + a p-bit per end point, 3-bit indices.
        // End point 0: 0 with p 0; end point 1: one channel 15, the others 0, p 1: 5-bit 31 -> 255
        // and 1 -> 8. Anchor weight 27: 255 -> 108, 8 -> 3.
        BlockWriter b;
        b.Put(1, 1).Put(15, 4);
        const uint32_t ends[3][3] = {{15, 0, 0}, {0, 15, 0}, {0, 0, 15}};
        for (int c = 0; c < 3; ++c)
            for (int s = 0; s < 3; ++s)
                b.Put(0, 4).Put(ends[s][c], 4);
        for (int s = 0; s < 3; ++s)
            b.Put(0, 1).Put(1, 1);
        for (int i = 0; i < 16; ++i)
            b.Put(i == 0 || i == 3 || i == 8 ? 3 : 7, i == 0 || i == 3 || i == 8 ? 2 : 3);
        EXPECT_EQ(b.Position(), 128);
        blocks.push_back(b);
        cases.push_back({0,
                         15,
                         "0011200122002220",
                         {0, 3, 8},
                         {{255, 8, 8, 255}, {8, 255, 8, 255}, {8, 8, 255, 255}},
                         {{108, 3, 3, 255}, {3, 108, 3, 255}, {3, 3, 108, 255}}});
    }
    {
        // Mode 1: 2 subsets, 6-bit partition, 6-bit RGB + a p-bit shared by each subset, 3-bit
        // indices. p 1: raw 0 -> 7-bit 1 -> 2, raw 63 -> 127 -> 255; end point 0 is (2, 2, 2).
        // Anchor weight 27: (37 x 2 + 27 x 255 + 32) >> 6 = 109.
        BlockWriter b;
        b.Put(2, 2).Put(17, 6);
        const uint32_t ends[2][3] = {{63, 0, 0}, {0, 63, 0}};
        for (int c = 0; c < 3; ++c)
            for (int s = 0; s < 2; ++s)
                b.Put(0, 6).Put(ends[s][c], 6);
        b.Put(1, 1).Put(1, 1);
        for (int i = 0; i < 16; ++i)
            b.Put(i == 0 || i == 2 ? 3 : 7, i == 0 || i == 2 ? 2 : 3);
        EXPECT_EQ(b.Position(), 128);
        blocks.push_back(b);
        cases.push_back({1,
                         17,
                         "0111000100000000",
                         {0, 2},
                         {{255, 2, 2, 255}, {2, 255, 2, 255}},
                         {{109, 2, 2, 255}, {2, 109, 2, 255}}});
    }
    {
        // Mode 2: 3 subsets, 6-bit partition, 5-bit RGB, 2-bit indices; anchor weight 21: 84.
        BlockWriter b;
        b.Put(4, 3).Put(63, 6);
        const uint32_t ends[3][3] = {{31, 0, 0}, {0, 31, 0}, {0, 0, 31}};
        for (int c = 0; c < 3; ++c)
            for (int s = 0; s < 3; ++s)
                b.Put(0, 5).Put(ends[s][c], 5);
        for (int i = 0; i < 16; ++i)
            b.Put(i == 0 || i == 3 || i == 8 ? 1 : 3, i == 0 || i == 3 || i == 8 ? 1 : 2);
        EXPECT_EQ(b.Position(), 128);
        blocks.push_back(b);
        cases.push_back({2,
                         63,
                         "0111201122012220",
                         {0, 3, 8},
                         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
                         {{84, 0, 0, 255}, {0, 84, 0, 255}, {0, 0, 84, 255}}});
    }
    {
        // Mode 3: 2 subsets, 7-bit RGB + a p-bit per end point, 2-bit indices. End point 1 with
        // p 1: 127 -> 255, 0 -> 1. Anchor weight 21: 84, and (21 x 1 + 32) >> 6 = 0.
        BlockWriter b;
        b.Put(8, 4).Put(34, 6);
        const uint32_t ends[2][3] = {{127, 0, 0}, {0, 127, 0}};
        for (int c = 0; c < 3; ++c)
            for (int s = 0; s < 2; ++s)
                b.Put(0, 7).Put(ends[s][c], 7);
        for (int s = 0; s < 2; ++s)
            b.Put(0, 1).Put(1, 1);
        for (int i = 0; i < 16; ++i)
            b.Put(i == 0 || i == 6 ? 1 : 3, i == 0 || i == 6 ? 1 : 2);
        EXPECT_EQ(b.Position(), 128);
        blocks.push_back(b);
        cases.push_back({3,
                         34,
                         "0101101001011010",
                         {0, 6},
                         {{255, 1, 1, 255}, {1, 255, 1, 255}},
                         {{84, 0, 0, 255}, {0, 84, 0, 255}}});
    }
    {
        // Mode 7: 2 subsets, 5-bit RGBA + a p-bit per end point, 2-bit indices. End point 1 with
        // p 1: 31 -> 6-bit 63 -> 255, 0 -> 1 -> 4, alpha 15 -> 31 -> 125. Anchor weight 21: 84, 1,
        // and (21 x 125 + 32) >> 6 = 41.
        BlockWriter b;
        b.Put(128, 8).Put(60, 6);
        const uint32_t ends[2][4] = {{31, 0, 0, 31}, {0, 31, 0, 15}};
        for (int c = 0; c < 4; ++c)
            for (int s = 0; s < 2; ++s)
                b.Put(0, 5).Put(ends[s][c], 5);
        for (int s = 0; s < 2; ++s)
            b.Put(0, 1).Put(1, 1);
        for (int i = 0; i < 16; ++i)
            b.Put(i == 0 || i == 15 ? 1 : 3, i == 0 || i == 15 ? 1 : 2);
        EXPECT_EQ(b.Position(), 128);
        blocks.push_back(b);
        cases.push_back({7,
                         60,
                         "0000111100110011",
                         {0, 15},
                         {{255, 4, 4, 255}, {4, 255, 4, 125}},
                         {{84, 1, 1, 84}, {1, 84, 1, 41}}});
    }
    for (size_t k = 0; k < cases.size(); ++k)
    {
        const PartitionCase& c = cases[k];
        const std::array<Pixel, 16> pixels = DecodeBC7(blocks[k]);
        for (int i = 0; i < 16; ++i)
        {
            const size_t subset = size_t(c.subsets[i] - '0');
            const bool anchor = c.anchors[subset] == i;
            EXPECT_EQ(pixels[size_t(i)], anchor ? c.anchorPixel[subset] : c.endPoint1[subset])
                << "mode " << c.mode << " pixel " << i;
        }
    }
}

TEST(BC7Decoder, SingleSubsetModesRotateAndSelectIndices)
{
    struct Case
    {
        const char* name;
        BlockWriter block;
        std::array<Pixel, 16> expected;
    };
    std::vector<Case> cases;
    {
        // Mode 4, rotation 1 (alpha and red swap), selection 0: colour 0 -> (31, 0, 0) (255),
        // alpha 0 -> 63 (255); colour index i % 4 (2 bits), alpha index i % 8 (3 bits).
        BlockWriter b;
        b.Put(16, 5).Put(1, 2).Put(0, 1);
        b.Put(0, 5).Put(31, 5).Put(0, 5).Put(0, 5).Put(0, 5).Put(0, 5).Put(0, 6).Put(63, 6);
        for (int i = 0; i < 16; ++i)
            b.Put(uint32_t(i % 4), i == 0 ? 1 : 2);
        for (int i = 0; i < 16; ++i)
            b.Put(uint32_t(i % 8), i == 0 ? 2 : 3);
        EXPECT_EQ(b.Position(), 128);
        std::array<Pixel, 16> expected;
        for (int i = 0; i < 16; ++i)
            expected[size_t(i)] = {kRamp3[i % 8], 0, 0, kRamp2[i % 4]};
        cases.push_back({"mode 4 rotated", b, expected});
    }
    {
        // Mode 4, rotation 0, selection 1: the colour takes the 3-bit indices, alpha the 2-bit.
        BlockWriter b;
        b.Put(16, 5).Put(0, 2).Put(1, 1);
        b.Put(0, 5).Put(31, 5).Put(0, 5).Put(0, 5).Put(0, 5).Put(0, 5).Put(0, 6).Put(63, 6);
        for (int i = 0; i < 16; ++i)
            b.Put(uint32_t(i % 4), i == 0 ? 1 : 2);
        for (int i = 0; i < 16; ++i)
            b.Put(uint32_t(i % 8), i == 0 ? 2 : 3);
        std::array<Pixel, 16> expected;
        for (int i = 0; i < 16; ++i)
            expected[size_t(i)] = {kRamp3[i % 8], 0, 0, kRamp2[i % 4]};
        cases.push_back({"mode 4 selected", b, expected});
    }
    {
        // Mode 5, rotation 2 (alpha and green swap): colour 0 -> (0, 127, 0) (255), alpha 0 -> 200;
        // colour index i % 4, alpha index i / 4; alpha (w x 200 + 32) >> 6: 0, 66, 134, 200.
        BlockWriter b;
        b.Put(32, 6).Put(2, 2);
        b.Put(0, 7).Put(0, 7).Put(0, 7).Put(127, 7).Put(0, 7).Put(0, 7).Put(0, 8).Put(200, 8);
        for (int i = 0; i < 16; ++i)
            b.Put(uint32_t(i % 4), i == 0 ? 1 : 2);
        for (int i = 0; i < 16; ++i)
            b.Put(uint32_t(i / 4), i == 0 ? 1 : 2);
        EXPECT_EQ(b.Position(), 128);
        const int alpha[4] = {0, 66, 134, 200};
        std::array<Pixel, 16> expected;
        for (int i = 0; i < 16; ++i)
            expected[size_t(i)] = {0, alpha[i / 4], 0, kRamp2[i % 4]};
        cases.push_back({"mode 5", b, expected});
    }
    {
        // Mode 6: 7-bit RGBA + a p-bit per end point, 4-bit indices: 0 with p 0 to 127 with p 1
        // (255), index i at pixel i.
        BlockWriter b;
        b.Put(64, 7);
        for (int c = 0; c < 4; ++c)
            b.Put(0, 7).Put(127, 7);
        b.Put(0, 1).Put(1, 1);
        for (int i = 0; i < 16; ++i)
            b.Put(uint32_t(i), i == 0 ? 3 : 4);
        EXPECT_EQ(b.Position(), 128);
        std::array<Pixel, 16> expected;
        for (int i = 0; i < 16; ++i)
            expected[size_t(i)] = {kRamp4[i], kRamp4[i], kRamp4[i], kRamp4[i]};
        cases.push_back({"mode 6", b, expected});
    }
    {
        // No mode bit in the first byte: transparent black.
        BlockWriter b;
        b.Put(0, 8).Put(0xFFFFFFFFu, 32);
        std::array<Pixel, 16> expected;
        expected.fill({0, 0, 0, 0});
        cases.push_back({"reserved", b, expected});
    }
    for (const Case& c : cases)
        EXPECT_EQ(DecodeBC7(c.block), c.expected) << c.name;
}

std::array<std::array<int, 3>, 16> DecodeBC6H(const BlockWriter& block, bool isSigned)
{
    uint16_t out[16][3];
    DecodeBC6HBlock(block.Data(), isSigned, out);
    std::array<std::array<int, 3>, 16> halves;
    for (int i = 0; i < 16; ++i)
        halves[size_t(i)] = {out[i][0], out[i][1], out[i][2]};
    return halves;
}

// One-subset modes: end point 0 (w) and 1 (x), 4-bit indices: index 0 at even pixels, 15 at odd.
void PutAlternatingIndices(BlockWriter& b)
{
    for (int i = 0; i < 16; ++i)
        b.Put(i % 2 == 0 ? 0 : 15, i == 0 ? 3 : 4);
}

TEST(BC6HDecoder, UnsignedAndSignedEndPointsBecomeHalfFloats)
{
    {
        // Mode 11 (00011), unsigned, 10-bit end points: 495 unquantizes to 495 x 64 + 32 = 31712
        // and finishes as (31712 x 31) >> 6 = 0x3C00 (1.0); 1023 to 0xFFFF, finishing 0x7BFF.
        // Pixel 2 has index 8 (weight 34): (34 x 31712 + 32) >> 6 = 16847 -> 0x1FE0, and
        // (34 x 65535 + 32) >> 6 = 34815 -> 0x41DF.
        BlockWriter b;
        b.Put(0x03, 5).Put(0, 10).Put(0, 10).Put(0, 10).Put(495, 10).Put(0, 10).Put(1023, 10);
        for (int i = 0; i < 16; ++i)
            b.Put(i == 2 ? 8 : i % 2 == 0 ? 0 : 15, i == 0 ? 3 : 4);
        EXPECT_EQ(b.Position(), 128);
        const auto halves = DecodeBC6H(b, false);
        for (int i = 0; i < 16; ++i)
        {
            const std::array<int, 3> expected =
                i == 2 ? std::array<int, 3>{0x1FE0, 0, 0x41DF}
                       : (i % 2 == 0 ? std::array<int, 3>{0, 0, 0} : std::array<int, 3>{0x3C00, 0, 0x7BFF});
            EXPECT_EQ(halves[size_t(i)], expected) << i;
        }
    }
    {
        // The same mode signed: -248 (10-bit 776) and 248 unquantize to -/+ (248 x 64 + 32) =
        // 15904, finishing as (15904 x 31) >> 5 = 0x3C2F with the sign bit for the negative one;
        // 511 and -512 reach the limit 0x7FFF: 0x7BFF and 0xFBFF.
        BlockWriter b;
        b.Put(0x03, 5).Put(776, 10).Put(0, 10).Put(511, 10).Put(248, 10).Put(0, 10).Put(512, 10);
        PutAlternatingIndices(b);
        const auto halves = DecodeBC6H(b, true);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(halves[size_t(i)], i % 2 == 0 ? (std::array<int, 3>{0xBC2F, 0, 0x7BFF})
                                                    : (std::array<int, 3>{0x3C2F, 0, 0xFBFF}))
                << i;
    }
    {
        // Mode 14 (01111): 16-bit base end points whose bits 10 to 15 are stored from bit 15 down,
        // 4-bit deltas. Red 31711 finishes as 0x3C00; green 0x8000 as 0x3E00 (1.5); blue 1 with
        // delta 3 gives 4: (1 x 31) >> 6 = 0 and (4 x 31) >> 6 = 1.
        BlockWriter b;
        b.Put(0x0F, 5).PutBits(31711, 0, 9).PutBits(0x8000, 0, 9).PutBits(1, 0, 9);
        b.Put(0, 4).PutBits(31711, 15, 10).Put(0, 4).PutBits(0x8000, 15, 10).Put(3, 4).PutBits(1, 15, 10);
        PutAlternatingIndices(b);
        EXPECT_EQ(b.Position(), 128);
        const auto halves = DecodeBC6H(b, false);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(halves[size_t(i)], i % 2 == 0 ? (std::array<int, 3>{0x3C00, 0x3E00, 0})
                                                    : (std::array<int, 3>{0x3C00, 0x3E00, 1}))
                << i;
    }
    {
        // A reserved mode (10011) decodes to 0.
        BlockWriter b;
        b.Put(0x13, 5).Put(0xFFFFFFFFu, 32).Put(0xFFFFFFFFu, 32);
        const auto halves = DecodeBC6H(b, false);
        for (const auto& h : halves)
            EXPECT_EQ(h, (std::array<int, 3>{0, 0, 0}));
    }
}

TEST(BC6HDecoder, TwoSubsetModesAddDeltasWithWrapAndUseTheAnchors)
{
    // Mode 1 (00), partition 13 (pixels 8 to 15 in subset 1, anchor 15), 10-bit base w = (495, 0,
    // 0) and 5-bit deltas: x = w + (-15, 0, 0) = 480; y = z = w + (-1, -1, 3) = (494, 1023 after
    // the wrap, 3). Subset 0: index 7 (weight 64) except the anchor pixel 0, index 3 (weight 27):
    // 480 -> 30752 -> 0x3A2F; (37 x 31712 + 27 x 30752 + 32) >> 6 = 31307 -> 0x3B3C. Subset 1
    // is flat: 494 -> 31648 -> 0x3BE1, 1023 -> 0x7BFF, 3 -> 224 -> 0x6C.
    const uint32_t rw = 495, gw = 0, bw = 0, rx = 32 - 15, gx = 0, bx = 0;
    const uint32_t ry = 31, gy = 31, by = 3, rz = 31, gz = 31, bz = 3;
    BlockWriter b;
    b.Put(0, 2);
    b.PutBits(gy, 4, 4).PutBits(by, 4, 4).PutBits(bz, 4, 4).PutBits(rw, 0, 9).PutBits(gw, 0, 9).PutBits(bw, 0,
                                                                                                        9);
    b.PutBits(rx, 0, 4).PutBits(gz, 4, 4).PutBits(gy, 0, 3).PutBits(gx, 0, 4).PutBits(bz, 0, 0).PutBits(gz, 0,
                                                                                                        3);
    b.PutBits(bx, 0, 4).PutBits(bz, 1, 1).PutBits(by, 0, 3).PutBits(ry, 0, 4).PutBits(bz, 2, 2).PutBits(rz, 0,
                                                                                                        4);
    b.PutBits(bz, 3, 3);
    EXPECT_EQ(b.Position(), 77);
    b.Put(13, 5);
    for (int i = 0; i < 16; ++i)
        b.Put(i == 0 || i == 15 ? 3 : 7, i == 0 || i == 15 ? 2 : 3);
    EXPECT_EQ(b.Position(), 128);
    const auto halves = DecodeBC6H(b, false);
    for (int i = 0; i < 16; ++i)
    {
        const std::array<int, 3> expected = i >= 8   ? std::array<int, 3>{0x3BE1, 0x7BFF, 0x6C}
                                            : i == 0 ? std::array<int, 3>{0x3B3C, 0, 0}
                                                     : std::array<int, 3>{0x3A2F, 0, 0};
        EXPECT_EQ(halves[size_t(i)], expected) << i;
    }
}

TEST(BC6HDecoder, TheSixBitModeKeepsItsEndPointsUntransformed)
{
    // Mode 10 (11110), partition 0 (columns 2 and 3 in subset 1, anchor 15), 6-bit end points
    // whose bits are spread as the layout lists: w = 0, x = (63, 0, 0), y = (0, 0, 31), z = (0, 63,
    // 31). 63 unquantizes to 0xFFFF (0x7BFF), 31 to 31 x 1024 + 512 = 32256, finishing as
    // (32256 x 31) >> 6 = 0x3D08. Index 7 (end point 1) everywhere but the anchors 0 and 15 (index
    // 0, end point 0).
    const uint32_t rw = 0, gw = 0, bw = 0, rx = 63, gx = 0, bx = 0, ry = 0, gy = 0, by = 31, rz = 0, gz = 63,
                   bz = 31;
    BlockWriter b;
    b.Put(0x1E, 5).PutBits(rw, 0, 5).PutBits(gz, 4, 4).PutBits(bz, 0, 0).PutBits(bz, 1, 1).PutBits(by, 4, 4);
    b.PutBits(gw, 0, 5).PutBits(gy, 5, 5).PutBits(by, 5, 5).PutBits(bz, 2, 2).PutBits(gy, 4, 4).PutBits(bw, 0,
                                                                                                        5);
    b.PutBits(gz, 5, 5).PutBits(bz, 3, 3).PutBits(bz, 5, 5).PutBits(bz, 4, 4).PutBits(rx, 0, 5).PutBits(gy, 0,
                                                                                                        3);
    b.PutBits(gx, 0, 5).PutBits(gz, 0, 3).PutBits(bx, 0, 5).PutBits(by, 0, 3).PutBits(ry, 0, 5).PutBits(rz, 0,
                                                                                                        5);
    EXPECT_EQ(b.Position(), 77);
    b.Put(0, 5);
    for (int i = 0; i < 16; ++i)
        b.Put(i == 0 || i == 15 ? 0 : 7, i == 0 || i == 15 ? 2 : 3);
    EXPECT_EQ(b.Position(), 128);
    const auto halves = DecodeBC6H(b, false);
    for (int i = 0; i < 16; ++i)
    {
        const bool second = i % 4 >= 2;
        const std::array<int, 3> expected = i == 0    ? std::array<int, 3>{0, 0, 0}
                                            : i == 15 ? std::array<int, 3>{0, 0, 0x3D08}
                                            : second  ? std::array<int, 3>{0, 0x7BFF, 0x3D08}
                                                      : std::array<int, 3>{0x7BFF, 0, 0};
        EXPECT_EQ(halves[size_t(i)], expected) << i;
    }
}

Pixel PixelAt(const std::vector<uint8_t>& rgba, int32_t rowLength, int32_t x, int32_t y)
{
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(rowLength) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(BCDecoder, BC4AndBC5ChannelsFillRedAndGreen)
{
    // Channel block 255, 0 (eight values: (8 - i) x 255 / 7 ... truncated) with index i % 8, and
    // 0, 255 (six values, then 0 and 255) with index i % 8; the green block of BC5 is flat 100.
    const uint8_t eight[8] = {255, 0, 218, 182, 145, 109, 72, 36};
    const uint8_t six[8] = {0, 255, 51, 102, 153, 204, 0, 255};
    auto channelBlock = [](uint8_t a0, uint8_t a1, bool ramp)
    {
        std::vector<uint8_t> block = {a0, a1, 0, 0, 0, 0, 0, 0};
        uint64_t indices = 0;
        for (int i = 0; i < 16 && ramp; ++i)
            indices |= uint64_t(i % 8) << (3 * i);
        for (int i = 0; i < 6; ++i)
            block[size_t(2 + i)] = uint8_t(indices >> (8 * i));
        return block;
    };
    std::vector<uint8_t> bc4 = channelBlock(255, 0, true);
    const std::vector<uint8_t> second = channelBlock(0, 255, true);
    bc4.insert(bc4.end(), second.begin(), second.end()); // an 8 x 4 image of two blocks
    std::vector<uint8_t> pixels(8 * 4 * 4, 0xEE);
    ASSERT_TRUE(
        DecompressNativeTextureFormat(kTexFormatBC4, 8, 4, bc4.data(), bc4.size(), 8, 4, pixels.data()));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(PixelAt(pixels, 8, i % 4, i / 4), (Pixel{eight[i % 8], 0, 0, 255})) << i;
        EXPECT_EQ(PixelAt(pixels, 8, 4 + i % 4, i / 4), (Pixel{six[i % 8], 0, 0, 255})) << i;
    }
    std::vector<uint8_t> bc5 = channelBlock(255, 0, true);
    const std::vector<uint8_t> green = channelBlock(100, 100, false);
    bc5.insert(bc5.end(), green.begin(), green.end());
    std::vector<uint8_t> rg(4 * 4 * 4, 0xEE);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatBC5, 4, 4, bc5.data(), bc5.size(), 4, 4, rg.data()));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(PixelAt(rg, 4, i % 4, i / 4), (Pixel{eight[i % 8], 100, 0, 255})) << i;
}

TEST(BCDecoder, BC6HAndBC7ImagesDecodeThroughTheEntryPointAndTheHalfAdapter)
{
    // A 6 x 2 image of two BC6H mode-11 blocks (1.0 red at odd pixels), edge block cut to 2 x 2.
    BlockWriter b;
    b.Put(0x03, 5).Put(0, 10).Put(0, 10).Put(0, 10).Put(495, 10).Put(0, 10).Put(0, 10);
    PutAlternatingIndices(b);
    std::vector<uint8_t> blocks(b.Data(), b.Data() + 16);
    blocks.insert(blocks.end(), b.Data(), b.Data() + 16);
    std::vector<uint8_t> rgba(7 * 2 * 4, 0xEE);
    ASSERT_TRUE(
        DecompressNativeTextureFormat(kTexFormatBC6H, 6, 2, blocks.data(), blocks.size(), 7, 2, rgba.data()));
    EXPECT_EQ(PixelAt(rgba, 7, 0, 0), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(PixelAt(rgba, 7, 1, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(rgba, 7, 5, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(rgba, 7, 6, 0), (Pixel{0xEE, 0xEE, 0xEE, 0xEE}));

    std::vector<uint8_t> halves(6 * 2 * 8, 0xEE);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatBC6H, kTexFormatRGBAHalf, 6, 2, blocks.data(), blocks.size(),
                                       6, 2, halves.data()));
    auto halfAt = [&](int x, int y)
    {
        uint16_t h[4];
        std::memcpy(h, halves.data() + (size_t(y) * 6 + size_t(x)) * 8, 8);
        return std::array<int, 4>{h[0], h[1], h[2], h[3]};
    };
    EXPECT_EQ(halfAt(0, 0), (std::array<int, 4>{0, 0, 0, 0x3C00}));
    EXPECT_EQ(halfAt(5, 1), (std::array<int, 4>{0x3C00, 0, 0, 0x3C00}));
    // Short data is refused and leaves the zero fill; other formats have no half target.
    EXPECT_FALSE(DecompressTextureImage(kTexFormatBC6H, kTexFormatRGBAHalf, 6, 2, blocks.data(), 16, 6, 2,
                                        halves.data()));
    EXPECT_EQ(halfAt(5, 1), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(DecompressTextureImage(kTexFormatBC7, kTexFormatRGBAHalf, 6, 2, blocks.data(), blocks.size(),
                                        6, 2, halves.data()));

    // BC7 mode 6 through the entry point; a short source is refused.
    BlockWriter m6;
    m6.Put(64, 7);
    for (int c = 0; c < 4; ++c)
        m6.Put(0, 7).Put(127, 7);
    m6.Put(0, 1).Put(1, 1);
    for (int i = 0; i < 16; ++i)
        m6.Put(uint32_t(i), i == 0 ? 3 : 4);
    std::vector<uint8_t> pixels(4 * 4 * 4, 0xEE);
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatBC7, 4, 4, m6.Data(), 15, 4, 4, pixels.data()));
    EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0xEE));
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatBC7, 4, 4, m6.Data(), 16, 4, 4, pixels.data()));
    EXPECT_EQ(PixelAt(pixels, 4, 3, 3), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(pixels, 4, 1, 0), (Pixel{16, 16, 16, 16}));
}

std::vector<uint8_t> ATCColourBlock(uint16_t c0, uint16_t c1)
{
    std::vector<uint8_t> block = {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), 0, 0, 0, 0};
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i)
        indices |= uint32_t(i % 4) << (2 * i);
    std::memcpy(block.data() + 4, &indices, 4);
    return block;
}

TEST(ATCDecoder, BothColourModesAndInterpolatedAlpha)
{
    struct Case
    {
        const char* name;
        uint16_t c0, c1;
        Pixel palette[4];
    };
    const Case cases[] = {
        // Mode 0: c0 = 5-bit red 31 (255), c1 = RGB565 blue 31: thirds (2 x 255) / 3 = 170, 85.
        {"interpolated",
         0x7C00,
         0x001F,
         {{255, 0, 0, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}, {0, 0, 255, 255}}},
        // Mode 1: c0 = (16, 1, 31) -> (132, 8, 255), c1 white: black, c0 - c1 / 4 (63, clamped
        // at 0), c0, c1.
        {"alternate",
         uint16_t(0x8000 | (16 << 10) | (1 << 5) | 31),
         0xFFFF,
         {{0, 0, 0, 255}, {69, 0, 192, 255}, {132, 8, 255, 255}, {255, 255, 255, 255}}},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> block = ATCColourBlock(c.c0, c.c1);
        std::vector<uint8_t> pixels(4 * 4 * 4, 0xEE);
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatATC_RGB4, 4, 4, block.data(), block.size(), 4, 4,
                                                  pixels.data()));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(PixelAt(pixels, 4, i % 4, i / 4), c.palette[i % 4]) << c.name << " " << i;
    }
    // RGBA8: the alpha block 255, 0 with index i % 8 before the interpolated colour block.
    std::vector<uint8_t> rgba = {255, 0, 0, 0, 0, 0, 0, 0};
    uint64_t indices = 0;
    for (int i = 0; i < 16; ++i)
        indices |= uint64_t(i % 8) << (3 * i);
    for (int i = 0; i < 6; ++i)
        rgba[size_t(2 + i)] = uint8_t(indices >> (8 * i));
    const std::vector<uint8_t> colour = ATCColourBlock(0x7C00, 0x001F);
    rgba.insert(rgba.end(), colour.begin(), colour.end());
    const uint8_t alpha[8] = {255, 0, 218, 182, 145, 109, 72, 36};
    std::vector<uint8_t> pixels(4 * 4 * 4, 0xEE);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatATC_RGBA8, 4, 4, rgba.data(), rgba.size(), 4, 4,
                                              pixels.data()));
    for (int i = 0; i < 16; ++i)
    {
        Pixel expected = cases[0].palette[i % 4];
        expected[3] = alpha[i % 8];
        EXPECT_EQ(PixelAt(pixels, 4, i % 4, i / 4), expected) << i;
    }
    EXPECT_FALSE(
        DecompressNativeTextureFormat(kTexFormatATC_RGBA8, 4, 4, rgba.data(), 15, 4, 4, pixels.data()));
}
} // namespace BCDecoderTests
