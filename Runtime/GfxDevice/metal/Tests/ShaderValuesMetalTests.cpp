/*
 * Checks how float shader values become the bytes of a Metal constant buffer. The first test
 * converts values directly; the second packs a value stream by hand and applies it, through a
 * parameter set, to a sink that records the writes. Where bytes must stay untouched, the output is
 * prefilled with 0xEE.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/metal/ShaderValuesMetal.h"

TEST(ShaderValuesMetal, ValuesAreConvertedByTheirDataType)
{
    uint8_t out[16] = {};
    const float one = 1.0f;
    EXPECT_EQ(2u, WriteMetalConstantValues(3, out, &one, 1));
    uint16_t half;
    std::memcpy(&half, out, 2);
    EXPECT_EQ(0x3C00, half);

    struct HalfCase
    {
        float value;
        uint16_t bits;
    };
    // 1e6 is beyond the largest finite half, 65504, and becomes infinity (0x7C00). 5.9604645e-8 is
    // 2^-24, the smallest subnormal half, and 1e-9 is far enough below it to give zero.
    const HalfCase halves[] = {{0.0f, 0x0000}, {-2.0f, 0xC000},         {65504.0f, 0x7BFF}, {1e6f, 0x7C00},
                               {0.5f, 0x3800}, {5.9604645e-8f, 0x0001}, {1e-9f, 0x0000}};
    for (const HalfCase& c : halves)
        EXPECT_EQ(c.bits, FloatToHalfMetal(c.value)) << c.value;

    const float flags[3] = {0.0f, 2.5f, -1.0f};
    std::memset(out, 0xEE, sizeof(out));
    // Type 2 takes one byte per value and stores 1 for anything nonzero, so 2.5 and -1 both give
    // 1.
    EXPECT_EQ(3u, WriteMetalConstantValues(2, out, flags, 3));
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(1, out[1]);
    EXPECT_EQ(1, out[2]);
    EXPECT_EQ(0xEE, out[3]);

    // Type 1 truncates towards zero. 1e20 is past the int32 range, and 2147483520 (2^31 - 128) is
    // the largest float below 2^31.
    const float ints[2] = {-3.7f, 1e20f};
    EXPECT_EQ(8u, WriteMetalConstantValues(1, out, ints, 2));
    int32_t values[2];
    std::memcpy(values, out, 8);
    EXPECT_EQ(-3, values[0]);
    EXPECT_EQ(2147483520, values[1]); // clamped, never undefined
}

namespace
{
struct RecordingSink : MetalValueSink
{
    std::vector<uint8_t> buffer = std::vector<uint8_t>(64, 0xEE);
    int textures = 0;
    uint8_t* ConstantBuffer(int index) override { return index == 0 ? buffer.data() : nullptr; }
    void Textures(int count, const void*) override { textures += count; }
};
void Word(std::vector<uint8_t>& stream, uint32_t word)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&word);
    stream.insert(stream.end(), bytes, bytes + 4);
}
void Floats(std::vector<uint8_t>& stream, std::initializer_list<float> values)
{
    for (float value : values)
    {
        uint32_t word;
        std::memcpy(&word, &value, 4);
        Word(stream, word);
    }
}
} // namespace

TEST(ShaderValuesMetal, AStreamLandsAtTheParametersOffsetsInTheirConstantBuffer)
{
    GpuProgramParameters parameters;
    const int32_t buffer = parameters.AddConstantBuffer("Values", 64, 0);
    parameters.AddValueParam("_Half", 0, 0, 3, 1, 1, buffer, 0, nullptr);
    parameters.AddValueParam("_Flag", 2, 0, 2, 1, 1, buffer, 0, nullptr);
    parameters.AddValueParam("_Vec3", 16, 2, 0, 1, 3, buffer, 0, nullptr);
    parameters.Finish();

    std::vector<uint8_t> stream;
    Word(stream, 0xFFFF);       // nothing outside constant buffers
    // A header word holds the element count in its upper 16 bits and the parameter's index in the
    // lower 16.
    Word(stream, 1u << 16 | 0); // _Half
    Floats(stream, {1.0f});
    Word(stream, 1u << 16 | 1); // _Flag
    Floats(stream, {3.0f});
    Word(stream, 2u << 16 | 2); // _Vec3, two elements of four floats
    Floats(stream, {1, 2, 3, 0, 4, 5, 6, 0});
    Word(stream, 0xFFFF);
    Word(stream, 0); // no textures
    Word(stream, 0xFFFFFFFFu);

    RecordingSink sink;
    ApplyMetalParameterValues(parameters, stream.data(), uint32_t(stream.size()), sink);
    uint16_t half;
    std::memcpy(&half, sink.buffer.data(), 2);
    EXPECT_EQ(0x3C00, half);
    EXPECT_EQ(1, sink.buffer[2]);
    EXPECT_EQ(0xEE, sink.buffer[3]);
    float vec[8];
    // The elements start at 16 and 32, so byte 48 is the first one past the array.
    std::memcpy(vec, sink.buffer.data() + 16, sizeof(vec)); // 8 floats: two 16-byte elements
    EXPECT_EQ(1.0f, vec[0]);
    EXPECT_EQ(4.0f, vec[4]);
    EXPECT_EQ(6.0f, vec[6]);
    EXPECT_EQ(0xEE, sink.buffer[48]);

    // A stream cut short writes what it holds and stops.
    RecordingSink cut;
    // The opening word, _Half's header and its value fill 12 bytes, so 14 ends inside _Flag's
    // header.
    ApplyMetalParameterValues(parameters, stream.data(), 14, cut);
    std::memcpy(&half, cut.buffer.data(), 2);
    EXPECT_EQ(0x3C00, half);
    EXPECT_EQ(0xEE, cut.buffer[2]);
}
