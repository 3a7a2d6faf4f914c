/*
 * Decodes 4x4 BC4, BC5, BC6H and BC7 blocks, singly or as whole images; the functions after the
 * namespace only forward to the Impl ones. BC4 and BC5 share one channel decoder. BC6H and BC7
 * read through BlockBits, whose position moves with every bit, so fields must be read in stored
 * order and at their exact widths. Both then blend two end points, chosen by the pixel's subset,
 * with a weight chosen by its index. Images of 8-bit pixels go through DecodeBlockImage with a
 * callback per block, while half-float images have a loop of their own.
 */
#include "Runtime/Image/BCDecoder.h"
#include <cmath>
#include <cstring>
#include "Runtime/Image/Internal/BlockImage.h"
#include "Runtime/Image/TextureFormat.h"

// A namespace of its own: the image decoders share unity batches.
namespace BCBlocks
{
// The 128 bits of a block, read from the least significant bit of byte 0 upwards.
class BlockBits
{
public:
    explicit BlockBits(const uint8_t* block)
    {
        std::memcpy(&m_Low, block, 8);
        std::memcpy(&m_High, block + 8, 8);
    }
    // The first bit read becomes bit 0 of the result. A count of 0 returns 0 and leaves the
    // position alone, which lets callers read fields that a mode does not have without testing for
    // them.
    uint32_t Read(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= Bit() << i;
        return value;
    }
    uint32_t Bit()
    {
        const int at = m_Position++;
        // Beyond the block the reader yields zeros; without this test the shift below would reach
        // 64 or more, which is undefined.
        if (at >= 128)
            return 0;
        return uint32_t(at < 64 ? (m_Low >> at) & 1u : (m_High >> (at - 64)) & 1u);
    }

private:
    uint64_t m_Low = 0, m_High = 0;
    int m_Position = 0;
};

// Subset of each pixel for the 64 two-subset partitions: bit i set puts pixel i in subset 1.
const uint16_t kPartitions2[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
    0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
    0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
    0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
    0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22};

// Subset of each pixel (in rows) for the 64 three-subset partitions.
const char* const kPartitions3[64] = {
    "0011001102212222", "0001001122112221", "0000200122112211", "0222002200110111", "0000000011221122",
    "0011001100220022", "0022002211111111", "0011001122112211", "0000000011112222", "0000111111112222",
    "0000111122222222", "0012001200120012", "0112011201120112", "0122012201220122", "0011011211221222",
    "0011200122002220", "0001001101121122", "0111001120012200", "0000112211221122", "0022002200221111",
    "0111011102220222", "0001000122212221", "0000001101220122", "0000110022102210", "0122012200110000",
    "0012001211222222", "0110122112210110", "0000011012211221", "0022110211020022", "0110011020022222",
    "0011012201220011", "0000200022112221", "0000000211221222", "0222002200120011", "0011001200220222",
    "0120012001200120", "0000111122220000", "0120120120120120", "0120201212010120", "0011220011220011",
    "0011112222000011", "0101010122222222", "0000000021212121", "0022112200221122", "0022001100220011",
    "0220122102201221", "0101222222220101", "0000212121212121", "0101010101012222", "0222011102220111",
    "0002111200021112", "0000211221122112", "0222011101110222", "0002111211120002", "0110011001102222",
    "0000000021122112", "0110011022222222", "0022001100110022", "0022112211220022", "0000000000002112",
    "0002000100020001", "0222122202221222", "0101222222222222", "0111201122012220"};

// The pixel whose index loses its top bit in subset 1 of a two-subset partition, and in subsets 1
// and 2 of a three-subset one (subset 0's is pixel 0).
const uint8_t kAnchor2[64] = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
                              15, 2,  8,  2,  2,  8,  8,  15, 2,  8,  2,  2,  8,  8,  2,  2,
                              15, 15, 6,  8,  2,  8,  15, 15, 2,  8,  2,  2,  2,  15, 15, 6,
                              6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2,  15};
const uint8_t kAnchor3Second[64] = {3, 3,  15, 15, 8, 3,  15, 15, 8,  8,  6,  6,  6,  5,  3,  3,
                                    3, 3,  8,  15, 3, 3,  6,  10, 5,  8,  8,  6,  8,  5,  15, 15,
                                    8, 15, 3,  5,  6, 10, 8,  15, 15, 3,  15, 5,  15, 15, 15, 15,
                                    3, 15, 5,  5,  5, 8,  5,  10, 5,  10, 8,  13, 15, 12, 3,  3};
const uint8_t kAnchor3Third[64] = {15, 8, 8,  3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,
                                   15, 8, 15, 3,  15, 8,  15, 8,  3,  15, 6,  10, 15, 15, 10, 8,
                                   15, 3, 15, 10, 10, 8,  9,  10, 6,  15, 8,  15, 3,  6,  6,  8,
                                   15, 3, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8};

// Weights are in 64ths, and entries mirrored about the middle add up to 64 (21 + 43, 9 + 55).
// Swapping the end points and inverting the index therefore gives the same blend.
const uint8_t kWeights2[4] = {0, 21, 43, 64};
const uint8_t kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
const uint8_t kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// Any width other than 2 or 3 gets the 4-bit table, so callers must pass 2, 3 or 4.
const uint8_t* WeightsFor(int bits)
{
    return bits == 2 ? kWeights2 : bits == 3 ? kWeights3 : kWeights4;
}

// With one subset the partition is ignored. Two-subset partition 0 is 0xCCCC, with bits 2 and 3 of
// each group of four set, so the right half of every row belongs to subset 1.
int SubsetOf(int subsets, int partition, int pixel)
{
    if (subsets == 2)
        return (kPartitions2[partition] >> pixel) & 1;
    if (subsets == 3)
        return kPartitions3[partition][pixel] - '0';
    return 0;
}

// An anchor's index is stored one bit short, its top bit being an implied 0. Callers shorten the
// read by this answer, so one wrong result would shift every index after it.
bool IsAnchor(int subsets, int partition, int pixel)
{
    if (pixel == 0)
        return true;
    if (subsets == 2)
        return pixel == kAnchor2[partition];
    if (subsets == 3)
        return pixel == kAnchor3Second[partition] || pixel == kAnchor3Third[partition];
    return false;
}

// BC4's channel block (the DXT5 alpha block).
void DecodeChannelBlock(const uint8_t* data, uint8_t out[16])
{
    const uint32_t a0 = data[0], a1 = data[1];
    uint8_t palette[8] = {uint8_t(a0), uint8_t(a1)};
    // The order of the end points selects the palette. With a0 = 200 and a1 = 60 there are six
    // steps between them, the first (6 * 200 + 60) / 7 = 180. With a0 = 60 and a1 = 200 there are
    // four, the first (4 * 60 + 200) / 5 = 88, and the last two entries are fixed at 0 and 255.
    // Equal end points take the second form.
    if (a0 > a1)
        for (uint32_t i = 2; i < 8; ++i)
            palette[i] = uint8_t(((8 - i) * a0 + (i - 1) * a1) / 7);
    else
    {
        for (uint32_t i = 2; i < 6; ++i)
            palette[i] = uint8_t(((6 - i) * a0 + (i - 1) * a1) / 5);
        palette[6] = 0;
        palette[7] = 255;
    }
    // The 48 index bits are gathered into one integer because 3-bit indices cross byte borders:
    // pixel 5 uses bits 15 to 17, the top bit of data[3] and the low two of data[4].
    uint64_t indices = 0;
    for (int i = 0; i < 6; ++i)
        indices |= uint64_t(data[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(indices >> (3 * i)) & 7u];
}

// Field widths in bits, apart from the subset count. An alphaBits of 0 makes the block opaque, and
// a secondIndexBits of 0 means that colour and alpha share one index list.
struct BC7Mode
{
    uint8_t subsets, partitionBits, rotationBits, selectionBits, colourBits, alphaBits, endPointPBits,
        sharedPBits, indexBits, secondIndexBits;
};
// A row's widths must account for all 128 bits. Row 6, for example: 7 mode bits, 42 colour, 14
// alpha, 2 p-bits and 16 * 4 - 1 = 63 index bits. A changed width would misplace everything read
// after it.
const BC7Mode kBC7Modes[8] = {{3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0},
                              {3, 6, 0, 0, 5, 0, 0, 0, 2, 0}, {2, 6, 0, 0, 7, 0, 1, 0, 2, 0},
                              {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
                              {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0}};

// A single replication fills the byte only from 4 bits upwards; the BC7 modes give 5 to 8. The
// 5-bit value 19 becomes 152 | 4 = 156, and an 8-bit value stays as it is.
uint32_t Widen(uint32_t value, int bits)
{
    value <<= 8 - bits;
    return value | (value >> bits);
}

// The 32 rounds to nearest before the division by 64: e0 = 10, e1 = 200, weight 21 gives (430 +
// 4200 + 32) >> 6 = 72. Weights 0 and 64 return the end points exactly.
uint32_t Interpolate(uint32_t e0, uint32_t e1, uint32_t weight)
{
    return ((64 - weight) * e0 + weight * e1 + 32) >> 6;
}

// BC6H: end points w, x (subset 0) and y, z (subset 1), channels r, g, b: field = end point x 3 +
// channel. A segment stores the field's bits from `first` to `last` in that order.
struct Segment
{
    uint8_t field, first, last;
};
// The order is part of the arithmetic: the block decoder computes end point * 3 + channel and uses
// it as an index into its fields, so the names cannot be rearranged.
enum : uint8_t
{
    RW,
    GW,
    BW,
    RX,
    GX,
    BX,
    RY,
    GY,
    BY,
    RZ,
    GZ,
    BZ
};
// When transformed is set, end points after the first are stored as signed differences from it,
// deltaBits wide per channel. Entries of segments left out of an initialiser are zero, and that
// marks the end of the list.
struct BC6HMode
{
    uint8_t subsets;
    bool transformed;
    uint8_t endPointBits, deltaBits[3];
    Segment segments[24];
};
// The arguments read high to low, but the initialiser stores low first: N(RW, 9, 0) takes bit 0
// from the block first and bit 9 last.
#define N(f, hi, lo)                                                                                         \
    {                                                                                                        \
        f, lo, hi                                                                                            \
    }
#define B(f, bit)                                                                                            \
    {                                                                                                        \
        f, bit, bit                                                                                          \
    }
// Stores the higher bit as first, so the decoder walks downwards: REV(RW, 10, 15) receives bit 15
// first and bit 10 last.
#define REV(f, lo, hi)                                                                                       \
    {                                                                                                        \
        f, hi, lo                                                                                            \
    }
// Rows are indexed by the result of BC6HModeOf: the first ten have two subsets, the last four have
// one. Segment order is the bit order of the block, so entries cannot be sorted or merged. Row 10
// adds up as 5 mode bits, 60 end point bits and 63 index bits, 128 in all.
const BC6HMode kBC6HModes[14] = {
    {2,
     true,
     10,
     {5, 5, 5},
     {B(GY, 4), B(BY, 4), B(BZ, 4), N(RW, 9, 0), N(GW, 9, 0), N(BW, 9, 0), N(RX, 4, 0), B(GZ, 4), N(GY, 3, 0),
      N(GX, 4, 0), B(BZ, 0), N(GZ, 3, 0), N(BX, 4, 0), B(BZ, 1), N(BY, 3, 0), N(RY, 4, 0), B(BZ, 2),
      N(RZ, 4, 0), B(BZ, 3)}},
    {2, true, 7, {6, 6, 6}, {B(GY, 5),    B(GZ, 4),    B(GZ, 5),    N(RW, 6, 0), B(BZ, 0),    B(BZ, 1),
                             B(BY, 4),    N(GW, 6, 0), B(BY, 5),    B(BZ, 2),    B(GY, 4),    N(BW, 6, 0),
                             B(BZ, 3),    B(BZ, 5),    B(BZ, 4),    N(RX, 5, 0), N(GY, 3, 0), N(GX, 5, 0),
                             N(GZ, 3, 0), N(BX, 5, 0), N(BY, 3, 0), N(RY, 5, 0), N(RZ, 5, 0)}},
    {2,
     true,
     11,
     {5, 4, 4},
     {N(RW, 9, 0), N(GW, 9, 0), N(BW, 9, 0), N(RX, 4, 0), B(RW, 10), N(GY, 3, 0), N(GX, 3, 0), B(GW, 10),
      B(BZ, 0), N(GZ, 3, 0), N(BX, 3, 0), B(BW, 10), B(BZ, 1), N(BY, 3, 0), N(RY, 4, 0), B(BZ, 2),
      N(RZ, 4, 0), B(BZ, 3)}},
    {2, true, 11, {4, 5, 4}, {N(RW, 9, 0), N(GW, 9, 0), N(BW, 9, 0), N(RX, 3, 0), B(RW, 10),
                              B(GZ, 4),    N(GY, 3, 0), N(GX, 4, 0), B(GW, 10),   N(GZ, 3, 0),
                              N(BX, 3, 0), B(BW, 10),   B(BZ, 1),    N(BY, 3, 0), N(RY, 3, 0),
                              B(BZ, 0),    B(BZ, 2),    N(RZ, 3, 0), B(GY, 4),    B(BZ, 3)}},
    {2, true, 11, {4, 4, 5}, {N(RW, 9, 0), N(GW, 9, 0), N(BW, 9, 0), N(RX, 3, 0), B(RW, 10),
                              B(BY, 4),    N(GY, 3, 0), N(GX, 3, 0), B(GW, 10),   B(BZ, 0),
                              N(GZ, 3, 0), N(BX, 4, 0), B(BW, 10),   N(BY, 3, 0), N(RY, 3, 0),
                              B(BZ, 1),    B(BZ, 2),    N(RZ, 3, 0), B(BZ, 4),    B(BZ, 3)}},
    {2,
     true,
     9,
     {5, 5, 5},
     {N(RW, 8, 0), B(BY, 4), N(GW, 8, 0), B(GY, 4), N(BW, 8, 0), B(BZ, 4), N(RX, 4, 0), B(GZ, 4), N(GY, 3, 0),
      N(GX, 4, 0), B(BZ, 0), N(GZ, 3, 0), N(BX, 4, 0), B(BZ, 1), N(BY, 3, 0), N(RY, 4, 0), B(BZ, 2),
      N(RZ, 4, 0), B(BZ, 3)}},
    {2,
     true,
     8,
     {6, 5, 5},
     {N(RW, 7, 0), B(GZ, 4), B(BY, 4), N(GW, 7, 0), B(BZ, 2), B(GY, 4), N(BW, 7, 0), B(BZ, 3), B(BZ, 4),
      N(RX, 5, 0), N(GY, 3, 0), N(GX, 4, 0), B(BZ, 0), N(GZ, 3, 0), N(BX, 4, 0), B(BZ, 1), N(BY, 3, 0),
      N(RY, 5, 0), N(RZ, 5, 0)}},
    {2, true, 8, {5, 6, 5}, {N(RW, 7, 0), B(BZ, 0),    B(BY, 4),    N(GW, 7, 0), B(GY, 5),    B(GY, 4),
                             N(BW, 7, 0), B(GZ, 5),    B(BZ, 4),    N(RX, 4, 0), B(GZ, 4),    N(GY, 3, 0),
                             N(GX, 5, 0), N(GZ, 3, 0), N(BX, 4, 0), B(BZ, 1),    N(BY, 3, 0), N(RY, 4, 0),
                             B(BZ, 2),    N(RZ, 4, 0), B(BZ, 3)}},
    {2, true, 8, {5, 5, 6}, {N(RW, 7, 0), B(BZ, 1),    B(BY, 4),    N(GW, 7, 0), B(BY, 5),    B(GY, 4),
                             N(BW, 7, 0), B(BZ, 5),    B(BZ, 4),    N(RX, 4, 0), B(GZ, 4),    N(GY, 3, 0),
                             N(GX, 4, 0), B(BZ, 0),    N(GZ, 3, 0), N(BX, 5, 0), N(BY, 3, 0), N(RY, 4, 0),
                             B(BZ, 2),    N(RZ, 4, 0), B(BZ, 3)}},
    {2, false, 6, {6, 6, 6}, {N(RW, 5, 0), B(GZ, 4),    B(BZ, 0),    B(BZ, 1),    B(BY, 4),    N(GW, 5, 0),
                              B(GY, 5),    B(BY, 5),    B(BZ, 2),    B(GY, 4),    N(BW, 5, 0), B(GZ, 5),
                              B(BZ, 3),    B(BZ, 5),    B(BZ, 4),    N(RX, 5, 0), N(GY, 3, 0), N(GX, 5, 0),
                              N(GZ, 3, 0), N(BX, 5, 0), N(BY, 3, 0), N(RY, 5, 0), N(RZ, 5, 0)}},
    {1,
     false,
     10,
     {10, 10, 10},
     {N(RW, 9, 0), N(GW, 9, 0), N(BW, 9, 0), N(RX, 9, 0), N(GX, 9, 0), N(BX, 9, 0)}},
    {1,
     true,
     11,
     {9, 9, 9},
     {N(RW, 9, 0), N(GW, 9, 0), N(BW, 9, 0), N(RX, 8, 0), B(RW, 10), N(GX, 8, 0), B(GW, 10), N(BX, 8, 0),
      B(BW, 10)}},
    {1,
     true,
     12,
     {8, 8, 8},
     {N(RW, 9, 0), N(GW, 9, 0), N(BW, 9, 0), N(RX, 7, 0), REV(RW, 10, 11), N(GX, 7, 0), REV(GW, 10, 11),
      N(BX, 7, 0), REV(BW, 10, 11)}},
    {1,
     true,
     16,
     {4, 4, 4},
     {N(RW, 9, 0), N(GW, 9, 0), N(BW, 9, 0), N(RX, 3, 0), REV(RW, 10, 15), N(GX, 3, 0), REV(GW, 10, 15),
      N(BX, 3, 0), REV(BW, 10, 15)}},
};
#undef N
#undef B
#undef REV

// The mode of a BC6H block from its first bits: 0 to 13, or -1 for a reserved mode.
int BC6HModeOf(BlockBits& bits)
{
    // Mode codes have two lengths. Low bits 0 and 1 are complete modes, and reading three more
    // bits for them would swallow end point data.
    const uint32_t low = bits.Read(2);
    if (low < 2)
        return int(low);
    const uint32_t code = low | (bits.Read(3) << 2);
    // Indexed by the 5-bit code. Codes whose low two bits are 0 or 1 have already returned, so
    // their entries are not reached; 19, 23, 27 and 31 can be read and are the reserved ones.
    static const int8_t kByCode[32] = {-1, -1, 2, 10, -1, -1, 3, 11, -1, -1, 4, 12, -1, -1, 5, 13,
                                       -1, -1, 6, -1, -1, -1, 7, -1, -1, -1, 8, -1, -1, -1, 9, -1};
    return kByCode[code];
}

// Bits above the width are masked off first. Flipping the sign bit and subtracting it then gives
// the signed value: 5-bit 31 becomes 15 - 16 = -1, and 15 becomes 31 - 16 = 15. The width must be
// from 1 to 31.
int32_t SignExtend(uint32_t value, int bits)
{
    const uint32_t sign = 1u << (bits - 1);
    value &= (1u << bits) - 1u;
    return int32_t(value ^ sign) - int32_t(sign);
}

// Spreads an end point over 16 bits, or over a sign and 15 bits. Zero and the largest code are
// handled apart so that they land exactly on the ends of the range. Unsigned with 10 bits: 1 gives
// (65536 + 32768) >> 10 = 96, and 1023 gives 0xFFFF.
int32_t Unquantize(int32_t value, int bits, bool isSigned)
{
    if (!isSigned)
    {
        if (bits >= 15 || value == 0)
            return value;
        if (value == (1 << bits) - 1)
            return 0xFFFF;
        return ((value << 16) + 0x8000) >> bits;
    }
    if (bits >= 16)
        return value;
    const bool negative = value < 0;
    int32_t magnitude = negative ? -value : value;
    if (magnitude == 0)
        return 0;
    // Signed codes have one more negative value than positive ones. With 10 bits both -511 and
    // -512 meet this test and become -0x7FFF, which keeps the range symmetric.
    if (magnitude >= (1 << (bits - 1)) - 1)
        magnitude = 0x7FFF;
    else
        magnitude = ((magnitude << 15) + 0x4000) >> (bits - 1);
    return negative ? -magnitude : magnitude;
}

// Scales an interpolated value to the bit pattern of a half float. The factor 31/64, or 31/32 for
// signed data, takes 0xFFFF and 0x7FFF to 0x7BFF, the largest finite half. Negative values are
// scaled by magnitude because a half stores its sign as a separate bit.
uint16_t FinishHalf(int32_t value, bool isSigned)
{
    if (!isSigned)
        return uint16_t((value * 31) >> 6);
    if (value < 0)
        return uint16_t(0x8000 | (((-value) * 31) >> 5));
    return uint16_t((value * 31) >> 5);
}

uint8_t HalfToUnitByte(uint16_t half)
{
    if (half & 0x8000)
        return 0;
    const int exponent = (half >> 10) & 31, mantissa = half & 1023;
    // Infinity saturates to 255 while NaN becomes 0; negative numbers have already returned 0.
    if (exponent == 31)
        return mantissa != 0 ? 0 : 255;
    // Exponent 0 marks subnormals, which have no implied leading 1. Otherwise 1024 is that leading
    // bit: 0x3800 has exponent 14 and mantissa 0, so it is 1024 * 2^-11 = 0.5 and comes out as
    // 128.
    const float value =
        exponent == 0 ? std::ldexp(float(mantissa), -24) : std::ldexp(float(mantissa | 1024), exponent - 25);
    if (value >= 1.0f)
        return 255;
    return uint8_t(value * 255.0f + 0.5f);
}

void DecodeBC4BlockImpl(const uint8_t* block, uint8_t out[16])
{
    DecodeChannelBlock(block, out);
}

void DecodeBC7BlockImpl(const uint8_t* block, uint8_t out[16][4])
{
    // The mode is the number of zero bits below the lowest set bit: a first byte ending in 100 is
    // mode 2.
    int modeIndex = 0;
    while (modeIndex < 8 && (block[0] & (1u << modeIndex)) == 0)
        ++modeIndex;
    // A first byte of 0 names no mode. All sixteen pixels become 0, alpha included, and the table
    // is not indexed.
    if (modeIndex == 8)
    {
        std::memset(out, 0, 64);
        return;
    }
    const BC7Mode& mode = kBC7Modes[modeIndex];
    BlockBits bits(block);
    // Skips the zeros and the set bit that ended the search, so that the next read starts at the
    // partition.
    bits.Read(modeIndex + 1);
    const int partition = int(bits.Read(mode.partitionBits));
    const uint32_t rotation = bits.Read(mode.rotationBits);
    const uint32_t selection = bits.Read(mode.selectionBits);
    const int endPoints = mode.subsets * 2;
    uint32_t ends[6][4] = {};
    // End points are stored channel by channel: red of every end point, then green, then blue,
    // then alpha. The loops cannot be swapped.
    for (int c = 0; c < 3; ++c)
        for (int e = 0; e < endPoints; ++e)
            ends[e][c] = bits.Read(mode.colourBits);
    for (int e = 0; e < endPoints; ++e)
        ends[e][3] = bits.Read(mode.alphaBits);
    const bool hasPBits = mode.endPointPBits != 0 || mode.sharedPBits != 0;
    if (hasPBits)
    {
        uint32_t pBits[6] = {};
        // P-bits are extra lowest bits. They come one per end point or one per subset, in which
        // case both ends of the subset receive the same bit.
        if (mode.endPointPBits != 0)
            for (int e = 0; e < endPoints; ++e)
                pBits[e] = bits.Bit();
        else
            for (int s = 0; s < mode.subsets; ++s)
                pBits[2 * s] = pBits[2 * s + 1] = bits.Bit();
        // Alpha is shifted too, even in modes without alpha; there the widening step below
        // replaces it with 255.
        for (int e = 0; e < endPoints; ++e)
            for (int c = 0; c < 4; ++c)
                ends[e][c] = (ends[e][c] << 1) | pBits[e];
    }
    const int colourBits = mode.colourBits + (hasPBits ? 1 : 0);
    const int alphaBits = mode.alphaBits + (hasPBits ? 1 : 0);
    for (int e = 0; e < endPoints; ++e)
    {
        for (int c = 0; c < 3; ++c)
            ends[e][c] = Widen(ends[e][c], colourBits);
        ends[e][3] = mode.alphaBits != 0 ? Widen(ends[e][3], alphaBits) : 255;
    }
    uint8_t indices[16], secondIndices[16] = {};
    // The primary indices follow in pixel order, each anchor one bit shorter. They have to be read
    // completely before the second list, which starts right after them.
    for (int i = 0; i < 16; ++i)
        indices[i] = uint8_t(bits.Read(mode.indexBits - (IsAnchor(mode.subsets, partition, i) ? 1 : 0)));
    // Only the single-subset modes 4 and 5 have a second list, so pixel 0 is its only anchor.
    if (mode.secondIndexBits != 0)
        for (int i = 0; i < 16; ++i)
            secondIndices[i] = uint8_t(bits.Read(mode.secondIndexBits - (i == 0 ? 1 : 0)));
    for (int i = 0; i < 16; ++i)
    {
        const int subset = SubsetOf(mode.subsets, partition, i);
        const uint32_t* e0 = ends[2 * subset];
        const uint32_t* e1 = ends[2 * subset + 1];
        uint32_t colourWeight = WeightsFor(mode.indexBits)[indices[i]], alphaWeight = colourWeight;
        if (mode.secondIndexBits != 0)
        {
            alphaWeight = WeightsFor(mode.secondIndexBits)[secondIndices[i]];
            // The selection bit exchanges the two lists. In mode 4 colour normally uses the 2-bit
            // list and alpha the 3-bit one; with the bit set colour gets the finer steps.
            if (selection != 0)
                std::swap(colourWeight, alphaWeight);
        }
        uint8_t pixel[4];
        for (int c = 0; c < 3; ++c)
            pixel[c] = uint8_t(Interpolate(e0[c], e1[c], colourWeight));
        pixel[3] = uint8_t(Interpolate(e0[3], e1[3], alphaWeight));
        // Rotation 1, 2 or 3 exchanges alpha with red, green or blue. It has to follow the
        // interpolation, because the channel stored in the alpha slot is blended with the alpha
        // weight.
        if (rotation != 0)
            std::swap(pixel[3], pixel[rotation - 1]);
        std::memcpy(out[i], pixel, 4);
    }
}

void DecodeBC6HBlockImpl(const uint8_t* block, bool isSigned, uint16_t out[16][3])
{
    BlockBits bits(block);
    const int modeIndex = BC6HModeOf(bits);
    // A reserved mode gives sixteen black pixels; 48 is 16 pixels times 3 channels.
    if (modeIndex < 0)
    {
        std::memset(out, 0, sizeof(uint16_t) * 48);
        return;
    }
    const BC6HMode& mode = kBC6HModes[modeIndex];
    uint32_t fields[12] = {};
    for (const Segment& segment : mode.segments)
    {
        // The list ends with empty entries (no mode stores bit 0 of RW alone).
        if (segment.field == RW && segment.first == 0 && segment.last == 0)
            break;
        const int step = segment.first <= segment.last ? 1 : -1;
        // The loop tests for its end after storing a bit, so the last bit is included in either
        // direction and a segment with first equal to last stores exactly one.
        for (int bit = segment.first;; bit += step)
        {
            fields[segment.field] |= bits.Bit() << bit;
            if (bit == segment.last)
                break;
        }
    }
    // Five bits reach only the first 32 entries of the two-subset tables shared with BC7. The
    // partition follows the end points, so it can be read only after all segments.
    const int partition = mode.subsets == 2 ? int(bits.Read(5)) : 0;
    const int endPoints = mode.subsets * 2;
    const int epBits = mode.endPointBits;
    int32_t ends[4][3] = {};
    for (int c = 0; c < 3; ++c)
    {
        int32_t base = int32_t(fields[c]);
        if (isSigned)
            base = SignExtend(uint32_t(base), epBits);
        ends[0][c] = base;
        for (int e = 1; e < endPoints; ++e)
        {
            const uint32_t raw = fields[e * 3 + c];
            int32_t value;
            // The sum wraps at the end point width: with 10 unsigned bits a base of 5 and a
            // difference of -7 give -2 & 1023 = 1022. Differences are signed even when the image
            // is not, and for signed data the wrapped sum needs its sign extended again.
            if (mode.transformed)
            {
                value = int32_t((uint32_t(base) + uint32_t(SignExtend(raw, mode.deltaBits[c]))) &
                                ((1u << epBits) - 1u));
                if (isSigned)
                    value = SignExtend(uint32_t(value), epBits);
            }
            else
                value = isSigned ? SignExtend(raw, epBits) : int32_t(raw);
            ends[e][c] = value;
        }
        // Expansion waits until the differences have been added, because they are in the units of
        // the stored values.
        for (int e = 0; e < endPoints; ++e)
            ends[e][c] = Unquantize(ends[e][c], epBits, isSigned);
    }
    // The indices take the rest of the block: 16 * 3 - 2 = 46 bits with two subsets, 16 * 4 - 1 =
    // 63 with one.
    const int indexBits = mode.subsets == 2 ? 3 : 4;
    const uint8_t* weights = WeightsFor(indexBits);
    for (int i = 0; i < 16; ++i)
    {
        const int subset = SubsetOf(mode.subsets, partition, i);
        const bool anchor = i == 0 || (mode.subsets == 2 && i == kAnchor2[partition]);
        const uint32_t index = bits.Read(indexBits - (anchor ? 1 : 0));
        const int32_t weight = weights[index];
        for (int c = 0; c < 3; ++c)
        {
            // The blend is made on the expanded integers, and only its result is turned into a
            // half, so the steps are linear in the bit pattern rather than in the number it
            // represents.
            const int32_t value =
                ((64 - weight) * ends[2 * subset][c] + weight * ends[2 * subset + 1][c] + 32) >> 6;
            out[i][c] = FinishHalf(value, isSigned);
        }
    }
}

// Selects the bytes per block and the callback for the format. Channels a format lacks are filled
// in here: 0 for colour and 255 for alpha. An unlisted format returns false before the destination
// is touched.
bool DecodeBCImageImpl(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width,
                       int32_t height, uint8_t* destination, int32_t destinationRowBytes)
{
    switch (format)
    {
    case kTexFormatBC4:
        return DecodeBlockImage(source, sourceSize, width, height, destination, destinationRowBytes, 8, true,
                                [](const uint8_t* data, BlockPixels& pixels)
                                {
                                    uint8_t red[16];
                                    DecodeChannelBlock(data, red);
                                    for (int i = 0; i < 16; ++i)
                                    {
                                        const uint8_t pixel[4] = {red[i], 0, 0, 255};
                                        std::memcpy(pixels[i], pixel, 4);
                                    }
                                });
    case kTexFormatBC5:
        return DecodeBlockImage(source, sourceSize, width, height, destination, destinationRowBytes, 16, true,
                                [](const uint8_t* data, BlockPixels& pixels)
                                {
                                    uint8_t red[16], green[16];
                                    DecodeChannelBlock(data, red);
                                    // The second half of the block is a complete channel block
                                    // with its own end points, so green can use a different
                                    // palette form from red.
                                    DecodeChannelBlock(data + 8, green);
                                    for (int i = 0; i < 16; ++i)
                                    {
                                        const uint8_t pixel[4] = {red[i], green[i], 0, 255};
                                        std::memcpy(pixels[i], pixel, 4);
                                    }
                                });
    case kTexFormatBC7:
        return DecodeBlockImage(source, sourceSize, width, height, destination, destinationRowBytes, 16, true,
                                [](const uint8_t* data, BlockPixels& pixels)
                                { DecodeBC7BlockImpl(data, pixels); });
    case kTexFormatBC6H:
        return DecodeBlockImage(source, sourceSize, width, height, destination, destinationRowBytes, 16, true,
                                [](const uint8_t* data, BlockPixels& pixels)
                                {
                                    uint16_t halves[16][3];
                                    // This path reads the block as unsigned and clamps to 0..1, so
                                    // brighter values are lost. DecodeBC6HImageHalf keeps them and
                                    // also takes signed data.
                                    DecodeBC6HBlockImpl(data, false, halves);
                                    for (int i = 0; i < 16; ++i)
                                    {
                                        const uint8_t pixel[4] = {HalfToUnitByte(halves[i][0]),
                                                                  HalfToUnitByte(halves[i][1]),
                                                                  HalfToUnitByte(halves[i][2]), 255};
                                        std::memcpy(pixels[i], pixel, 4);
                                    }
                                });
    default:
        return false;
    }
}

bool DecodeBC6HImageHalfImpl(const uint8_t* source, size_t sourceSize, bool isSigned, int32_t width,
                             int32_t height, uint8_t* destination, int32_t destinationRowBytes)
{
    // A row needs 8 bytes per pixel, four halves. The product is formed in 64 bits because a width
    // of 300000000 would already overflow 32.
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 ||
        int64_t(destinationRowBytes) < int64_t(width) * 8)
        return false;
    // Sizes round up to whole blocks, so a 5 x 5 image needs 2 x 2 blocks, 64 bytes. Comparing
    // whole blocks in the source means that a truncated last block counts as absent.
    const size_t blocksX = (size_t(width) + 3) / 4, blocksY = (size_t(height) + 3) / 4;
    if (sourceSize / 16 < blocksX * blocksY)
        return false;
    uint16_t halves[16][3];
    for (size_t by = 0; by < blocksY; ++by)
        for (size_t bx = 0; bx < blocksX; ++bx)
        {
            DecodeBC6HBlockImpl(source + (by * blocksX + bx) * 16, isSigned, halves);
            // The second condition of each loop clips blocks at the right and bottom edges: in a 5
            // pixel wide image the second block of a row writes only its first column.
            for (size_t y = 0; y < 4 && by * 4 + y < size_t(height); ++y)
                for (size_t x = 0; x < 4 && bx * 4 + x < size_t(width); ++x)
                {
                    const uint16_t* rgb = halves[y * 4 + x];
                    // 0x3C00 is 1.0 as a half float, so the pixels are opaque.
                    const uint16_t pixel[4] = {rgb[0], rgb[1], rgb[2], 0x3C00};
                    std::memcpy(destination + (by * 4 + y) * size_t(destinationRowBytes) + (bx * 4 + x) * 8,
                                pixel, 8);
                }
        }
    return true;
}
} // namespace BCBlocks

// Reads 8 bytes and fills sixteen values in rows. The ATC decoder calls it for its alpha block,
// which has the same layout.
void DecodeBC4Block(const uint8_t* block, uint8_t out[16])
{
    BCBlocks::DecodeBC4BlockImpl(block, out);
}

void DecodeBC7Block(const uint8_t* block, uint8_t out[16][4])
{
    BCBlocks::DecodeBC7BlockImpl(block, out);
}

// Reads 16 bytes and yields the bit patterns of half floats, three per pixel without alpha;
// isSigned must match the format, since the block itself does not record it.
void DecodeBC6HBlock(const uint8_t* block, bool isSigned, uint16_t out[16][3])
{
    BCBlocks::DecodeBC6HBlockImpl(block, isSigned, out);
}

bool DecodeBCImage(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                   uint8_t* destination, int32_t destinationRowBytes)
{
    return BCBlocks::DecodeBCImageImpl(format, source, sourceSize, width, height, destination,
                                       destinationRowBytes);
}

bool DecodeBC6HImageHalf(const uint8_t* source, size_t sourceSize, bool isSigned, int32_t width,
                         int32_t height, uint8_t* destination, int32_t destinationRowBytes)
{
    return BCBlocks::DecodeBC6HImageHalfImpl(source, sourceSize, isSigned, width, height, destination,
                                             destinationRowBytes);
}
