/*
 * Checks the vertex container from layout to lifetime: how channels are packed into streams, what
 * a resize keeps, converts or clears, how iterators and byte swapping treat formats, and how
 * shared mesh data is copied. Many tests compute a layout without allocating memory and compare
 * offsets and strides worked out by hand. The resize and copy tests write a recognisable number
 * into each float component and look for it again afterwards. Channels are selected by bit masks:
 * one adds or reformats, one removes, and a further set assigns channels to streams.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/Geometry/VertexData.h"

namespace
{
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

// Streams that are not named get an empty mask and so hold no channels.
StreamMasks Streams(uint32_t s0, uint32_t s1 = 0, uint32_t s2 = 0, uint32_t s3 = 0)
{
    return StreamMasks{{s0, s1, s2, s3}};
}

// Writes a distinct float into every component of every present Float channel.
void FillPattern(VertexData& data)
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!data.HasChannel(c) || data.GetChannel(c).format != kVertexFormatFloat)
            continue;
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
        {
            float* p = reinterpret_cast<float*>(ChannelAt(data, c, v).pointer);
            for (int k = 0; k < data.GetChannel(c).dimension; ++k)
                p[k] = float(c * 100000 + v * 10 + k);
        }
    }
}

// Looks at the first count vertices only, so it can be asked about the ones that survived a
// resize. Absent channels are skipped, so a true result speaks only for the float channels that
// the data still has.
bool HoldsPattern(VertexData& data, uint32_t count)
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!data.HasChannel(c) || data.GetChannel(c).format != kVertexFormatFloat)
            continue;
        for (uint32_t v = 0; v < count; ++v)
        {
            const float* p = reinterpret_cast<const float*>(ChannelAt(data, c, v).pointer);
            for (int k = 0; k < data.GetChannel(c).dimension; ++k)
                if (p[k] != float(c * 100000 + v * 10 + k))
                    return false;
        }
    }
    return true;
}
} // namespace

TEST(VertexData, TheDefaultLayoutPacksAllEightChannelsIntoStreamZero)
{
    VertexData data;
    data.CalculateLayout(1, kVertexChannelMaskAll, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    // Running sums of the channel sizes: 12 for position, 12 for normal, 4 for colour and 8 for
    // each of four texture coordinates. The last channel starts at 60 and takes 16, which makes
    // the stride 76.
    const uint8_t offsets[kVertexChannelCount] = {0, 12, 24, 28, 36, 44, 52, 60};
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        EXPECT_EQ(data.GetChannel(c).stream, 0) << c;
        EXPECT_EQ(data.GetChannel(c).offset, offsets[c]) << c;
    }
    EXPECT_EQ(data.GetStream(0).stride, 76);
    EXPECT_EQ(data.GetVertexSize(), 76u);
    EXPECT_EQ(data.GetChannelMask(), kVertexChannelMaskAll);
    EXPECT_EQ(data.GetDataSize(), 76u);
}

TEST(VertexData, TwoStreamsStartOnSixteenByteBoundaries)
{
    struct Case
    {
        uint32_t vertices, secondOffset, dataSize;
    };
    // The first stream has 24 bytes per vertex. Ten vertices fill 240, already a multiple of 16,
    // and 80 more make 320. Eleven fill 264, which rounds up to 272, and 88 more make 360. The
    // total itself is not rounded.
    for (const Case& c : {Case{10, 240, 320}, Case{11, 272, 360}})
    {
        SCOPED_TRACE(c.vertices);
        VertexData data;
        const uint32_t channels =
            Bit(kVertexChannelPosition) | Bit(kVertexChannelNormal) | Bit(kVertexChannelTexCoord0);
        data.CalculateLayout(
            c.vertices, channels, 0,
            Streams(Bit(kVertexChannelPosition) | Bit(kVertexChannelNormal), Bit(kVertexChannelTexCoord0)),
            kDefaultChannelFormats);
        EXPECT_EQ(data.GetStream(0).stride, 24);
        EXPECT_EQ(data.GetStream(0).offset, 0u);
        EXPECT_EQ(data.GetStream(1).stride, 8);
        EXPECT_EQ(data.GetStream(1).offset, c.secondOffset);
        EXPECT_EQ(data.GetChannel(kVertexChannelTexCoord0).stream, 1);
        EXPECT_EQ(data.GetChannel(kVertexChannelTexCoord0).offset, 0);
        EXPECT_EQ(data.GetDataSize(), c.dataSize);
        EXPECT_EQ(data.GetVertexSize(), 32u);
    }
}

TEST(VertexData, LayoutEdgeCases)
{
    VertexData empty;
    // With no channels there is nothing to store, so the size is zero even for five vertices.
    empty.CalculateLayout(5, 0, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    EXPECT_EQ(empty.GetDataSize(), 0u);
    EXPECT_EQ(empty.GetChannelMask(), 0u);
    EXPECT_EQ(empty.GetChannels(), ChannelInfoArray());
    for (int s = 0; s < kMaxVertexStreams; ++s)
        EXPECT_EQ(empty.GetStream(s).stride, 0);
    EXPECT_TRUE(empty.IsBatchable());

    // Removing a channel keeps the others' formats (a half normal stays half) and packs them again.
    ChannelFormats formats = kDefaultChannelFormats;
    formats.channels[kVertexChannelNormal] = {kVertexFormatFloat16, 4};
    VertexData data;
    data.CalculateLayout(3, Bit(0) | Bit(1) | Bit(2), 0, kDefaultStreamMasks, formats);
    EXPECT_EQ(data.GetChannel(kVertexChannelColor).offset, 20);
    // Passes the default formats but adds no channel, so they are not applied: formats take effect
    // only for channels in the add mask. The half normal takes 8 bytes at offset 0 and the colour
    // follows at 8, giving a stride of 12.
    data.CalculateLayout(3, 0, Bit(kVertexChannelPosition), kDefaultStreamMasks, kDefaultChannelFormats);
    EXPECT_EQ(data.GetChannel(kVertexChannelNormal).format, kVertexFormatFloat16);
    EXPECT_EQ(data.GetChannel(kVertexChannelNormal).offset, 0);
    EXPECT_EQ(data.GetChannel(kVertexChannelColor).offset, 8);
    EXPECT_EQ(data.GetChannel(kVertexChannelPosition).dimension, 0);
    EXPECT_EQ(data.GetStream(0).stride, 12);
}

TEST(VertexData, BatchableLayouts)
{
    struct Case
    {
        const char* name;
        int channel;
        ChannelFormat format;
        bool batchable;
    };
    // Positions, normals and tangents fail here when they are not plain floats. Texture
    // coordinates may use halves if their size comes to whole 4-byte words: three halves are 6
    // bytes and fail, four are 8 and pass. Colour is exempt, even at 6 bytes.
    const Case cases[] = {
        {"float positions", kVertexChannelPosition, {kVertexFormatFloat, 3}, true},
        {"half positions", kVertexChannelPosition, {kVertexFormatFloat16, 4}, false},
        {"half normals", kVertexChannelNormal, {kVertexFormatFloat16, 4}, false},
        {"snorm tangents", kVertexChannelTangent, {kVertexFormatSNorm8, 4}, false},
        {"six bytes of texture coordinates", kVertexChannelTexCoord0, {kVertexFormatFloat16, 3}, false},
        {"eight bytes of half coordinates", kVertexChannelTexCoord1, {kVertexFormatFloat16, 4}, true},
        {"half colours are fine", kVertexChannelColor, {kVertexFormatFloat16, 3}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChannelFormats formats = kDefaultChannelFormats;
        formats.channels[c.channel] = c.format;
        VertexData data;
        data.CalculateLayout(4, Bit(c.channel), 0, kDefaultStreamMasks, formats);
        EXPECT_EQ(data.IsBatchable(), c.batchable);
    }
}

TEST(VertexData, ResizingKeepsTheVertices)
{
    // One stream shrunk in place: the first 50 vertices stay.
    VertexData one;
    one.Resize(100, Bit(0) | Bit(1) | Bit(3), 0, kDefaultStreamMasks, kDefaultChannelFormats);
    FillPattern(one);
    const uint8_t* before = one.GetDataPtr();
    // Empty add and remove masks keep the present channels, so only the vertex count changes.
    one.Resize(50, 0, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    EXPECT_EQ(one.GetVertexCount(), 50u);
    EXPECT_EQ(one.GetDataSize(), 50u * 32u);
    EXPECT_TRUE(HoldsPattern(one, 50));
    (void)before;

    // Two streams grown: the second stream moves and every old vertex is kept, new ones zero.
    VertexData two;
    const StreamMasks masks = Streams(Bit(0) | Bit(1), Bit(3));
    two.Resize(10, Bit(0) | Bit(1) | Bit(3), 0, masks, kDefaultChannelFormats);
    FillPattern(two);
    EXPECT_EQ(two.GetStream(1).offset, 240u);
    // The second stream moves from 10 x 24 = 240 to 20 x 24 = 480. Its old bytes lie where new
    // vertices of the first stream now go, so they must be moved before that range is cleared.
    two.Resize(20, 0, 0, masks, kDefaultChannelFormats);
    EXPECT_EQ(two.GetStream(1).offset, 480u);
    EXPECT_TRUE(HoldsPattern(two, 10));
    // Vertex 15 did not exist before the resize, so its coordinates must have been cleared.
    const float* uv = reinterpret_cast<const float*>(ChannelAt(two, kVertexChannelTexCoord0, 15).pointer);
    EXPECT_EQ(uv[0], 0.0f);
    EXPECT_EQ(uv[1], 0.0f);

    // Zero vertices frees the block.
    two.Resize(0, 0, 0, masks, kDefaultChannelFormats);
    EXPECT_EQ(two.GetDataPtr(), nullptr);
    // The channel set outlives the memory, so the data can be resized again later without naming
    // its channels.
    EXPECT_EQ(two.GetChannelMask(), Bit(0) | Bit(1) | Bit(3));
}

TEST(VertexData, ResizingConvertsAChannelWhoseFormatChanges)
{
    VertexData data;
    data.Resize(2, Bit(kVertexChannelPosition), 0, kDefaultStreamMasks, kDefaultChannelFormats);
    float* p = reinterpret_cast<float*>(data.GetChannelDataPtr(kVertexChannelPosition));
    const float values[6] = {1.0f, 2.0f, -0.5f, 4.0f, 0.25f, 8.0f};
    std::memcpy(p, values, sizeof(values));
    ChannelFormats half = kDefaultChannelFormats;
    half.channels[kVertexChannelPosition] = {kVertexFormatFloat16, 4};
    // Naming a channel that is already present changes its format and converts its values. The
    // pointer p is stale after this call, which is why the data pointer is fetched again.
    data.Resize(2, Bit(kVertexChannelPosition), 0, kDefaultStreamMasks, half);
    const uint16_t* h = reinterpret_cast<const uint16_t*>(data.GetChannelDataPtr(kVertexChannelPosition));
    EXPECT_EQ(h[0], 0x3C00);
    EXPECT_EQ(h[2], 0xB800);
    EXPECT_EQ(h[3], 0x3C00); // w = 1 for positions
    // Four halves per vertex put the x of the second vertex at index 4: 4.0 is 0x4400.
    EXPECT_EQ(h[4], 0x4400);
}

TEST(VertexData, FillDefaultsWritesOpaqueWhiteColoursAndZeroElsewhere)
{
    VertexData data;
    data.Resize(3, Bit(kVertexChannelPosition) | Bit(kVertexChannelColor), 0, kDefaultStreamMasks,
                kDefaultChannelFormats);
    std::memset(data.GetDataPtr(), 0x55, data.GetDataSize());
    // Takes the first vertex, the count and a mask. The mask may name channels that the data
    // lacks, and vertex 0 must keep its 0x55 bytes.
    data.FillDefaults(1, 2, kVertexChannelMaskAll);
    const uint8_t* colour0 = ChannelAt(data, kVertexChannelColor, 0).pointer;
    EXPECT_EQ(colour0[0], 0x55);
    for (uint32_t v = 1; v < 3; ++v)
    {
        const uint8_t* colour = ChannelAt(data, kVertexChannelColor, v).pointer;
        const float* position =
            reinterpret_cast<const float*>(ChannelAt(data, kVertexChannelPosition, v).pointer);
        // The AND is 0xFF only if all four bytes are, so one check covers the whole colour.
        EXPECT_EQ(colour[0] & colour[1] & colour[2] & colour[3], 0xFF);
        EXPECT_EQ(position[0], 0.0f);
    }
}

TEST(VertexData, ChannelIteratorsAreEmptyForAnotherFormatOrTooFewComponents)
{
    VertexData data;
    data.Resize(4, Bit(kVertexChannelPosition) | Bit(kVertexChannelTexCoord0), 0, kDefaultStreamMasks,
                kDefaultChannelFormats);
    ChannelIterator begin = ChannelBegin(data, kVertexChannelPosition, kVertexFormatFloat, 3);
    ChannelIterator end = ChannelEnd(data, kVertexChannelPosition, kVertexFormatFloat, 3);
    // The stride is 12 bytes of position plus 8 of texture coordinate, so four vertices span 80
    // bytes.
    EXPECT_EQ(end.pointer - begin.pointer, 4 * 20);
    EXPECT_EQ(ChannelBegin(data, kVertexChannelPosition, kVertexFormatFloat16, 3).pointer, nullptr);
    // The format matches here, but the channel has two components and three are asked for.
    EXPECT_EQ(ChannelBegin(data, kVertexChannelTexCoord0, kVertexFormatFloat, 3).pointer, nullptr);
    EXPECT_EQ(ChannelBegin(data, kVertexChannelNormal, kVertexFormatFloat, 1).pointer, nullptr);
    EXPECT_EQ(ChannelAt(data, -1, 0).stride, 1u);
    EXPECT_EQ(ChannelAt(data, kVertexChannelNormal, 0).pointer, nullptr);
}

TEST(VertexData, SwapEndiannessReversesFloatAndHalfComponentsOnly)
{
    ChannelFormats formats = kDefaultChannelFormats;
    formats.channels[kVertexChannelTexCoord0] = {kVertexFormatFloat16, 2};
    VertexData data;
    data.Resize(1, Bit(kVertexChannelPosition) | Bit(kVertexChannelColor) | Bit(kVertexChannelTexCoord0), 0,
                kDefaultStreamMasks, formats);
    uint8_t* p = data.GetDataPtr();
    // Each byte holds its own index, so the expected array shows where every byte went. The float
    // position swaps in fours, the colour at 12 to 15 stays, and the halves at 16 to 19 swap in
    // pairs.
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        p[i] = uint8_t(i);
    data.SwapEndianness();
    const uint8_t expected[20] = {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 12, 13, 14, 15, 17, 16, 19, 18};
    EXPECT_EQ(std::memcmp(p, expected, sizeof(expected)), 0);
}

TEST(VertexData, SwappingABlockShorterThanItsLayoutStopsAtItsEnd)
{
    VertexData data;
    data.CalculateLayout(3, Bit(kVertexChannelPosition), 0, kDefaultStreamMasks, kDefaultChannelFormats);
    ASSERT_TRUE(data.AllocateData(20)); // a stored size below the 36 bytes the layout needs
    uint8_t* p = data.GetDataPtr();
    for (uint32_t i = 0; i < 20; ++i)
        p[i] = uint8_t(i);
    data.SwapEndianness();
    // The first vertex fits into the 20 bytes and is swapped in full, so its last byte now holds
    // 8. The second would need bytes 12 to 23.
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[11], 8);
    EXPECT_EQ(p[12], 12) << "the second vertex does not fit: left as it is";
}

TEST(VertexData, SingleChannelViewsDescribeCallerMemory)
{
    float values[6] = {1, 2, 3, 4, 5, 6};
    VertexData view;
    view.AttachSingleChannel(values, 3, kVertexChannelTexCoord1, kVertexFormatFloat, 2);
    EXPECT_EQ(view.GetChannelMask(), Bit(kVertexChannelTexCoord1));
    EXPECT_EQ(view.GetStream(0).stride, 8);
    EXPECT_EQ(view.GetDataSize(), 24u);
    // Vertex 2, component 1 is float 2 x 2 + 1 = 5 of the array.
    EXPECT_EQ(reinterpret_cast<const float*>(ChannelAt(view, kVertexChannelTexCoord1, 2).pointer)[1], 6.0f);
    // The view's destruction leaves the caller's memory alone (checked by the sanitizers).
}

TEST(VertexData, LayoutHelpersPackInChannelOrder)
{
    // Indexed by channel and left uninitialised, so the test reads only entries of channels in the
    // mask.
    uint8_t offsets[kVertexChannelCount];
    EXPECT_EQ(GetVertexSize(Bit(0) | Bit(2) | Bit(3), kDefaultChannelFormats, offsets), 24u);
    EXPECT_EQ(offsets[2], 12);
    EXPECT_EQ(offsets[3], 16);
    ChannelInfoArray layout;
    EXPECT_EQ(BuildSingleStreamLayout(0xD, kDefaultChannelFormats, layout), 24u);
    EXPECT_EQ(layout.channels[kVertexChannelTexCoord0].offset, 16);
    ChannelFormats second = kDefaultChannelFormats;
    second.channels[kVertexChannelNormal] = {kVertexFormatSNorm8, 4};
    second.channels[kVertexChannelPosition] = {kVertexFormatFloat16, 4};
    // Position is in both sets and keeps the first set's format: 12 bytes of float plus 4 of
    // signed-byte normal make 16. Taking the second set's half position would give 8 + 4 = 12.
    EXPECT_EQ(BuildMergedLayout(Bit(0), kDefaultChannelFormats, Bit(0) | Bit(1), second, layout), 16u);
    EXPECT_EQ(layout.channels[0].format, kVertexFormatFloat);
    EXPECT_EQ(layout.channels[1].format, kVertexFormatSNorm8);
}

TEST(SharedMeshData, ACopyStartsWithOneReferenceAndSharesNoMemory)
{
    SharedMeshData* source = SK_NEW(SharedMeshData, kSharedMeshDataLabel)(kMemVertexData);
    source->vertexData.Resize(8, Bit(0) | Bit(3), 0, Streams(Bit(0), Bit(3)), kDefaultChannelFormats);
    FillPattern(source->vertexData);
    source->indexBuffer.resize_initialized(6, 7);
    source->subMeshes.resize(2);
    source->skin.resize_initialized(8, BoneInfluence{{1, 0, 0, 0}, {3, 0, 0, 0}});
    source->bindPoses.resize(1);
    // A second reference on the source shows that the count is not copied: the copy must start at
    // 1 although its source holds 2.
    source->AddRef();

    SharedMeshData* copy = SK_NEW(SharedMeshData, kSharedMeshDataLabel)(*source);
    EXPECT_EQ(copy->GetRefCount(), 1);
    // Different addresses show that the blocks are separate; the checks after these compare the
    // contents, including where the second stream starts.
    EXPECT_NE(copy->vertexData.GetDataPtr(), source->vertexData.GetDataPtr());
    EXPECT_NE(copy->indexBuffer.data(), source->indexBuffer.data());
    EXPECT_NE(copy->skin.data(), source->skin.data());
    EXPECT_EQ(copy->vertexData.GetChannels(), source->vertexData.GetChannels());
    EXPECT_EQ(copy->vertexData.GetStream(1).offset, source->vertexData.GetStream(1).offset);
    EXPECT_TRUE(HoldsPattern(copy->vertexData, 8));
    EXPECT_EQ(copy->subMeshes.size(), 2u);
    EXPECT_EQ(copy->skin[7].boneIndex[0], 3);
    EXPECT_EQ(copy->indexBuffer.get_memory_label(), kMemVertexData);

    // Editing the copy leaves the source as it was.
    reinterpret_cast<float*>(copy->vertexData.GetDataPtr())[0] = -1.0f;
    EXPECT_TRUE(HoldsPattern(source->vertexData, 8));

    ThreadSharedObject::Release(copy, kSharedMeshDataLabel);
    // Release returns true when it drops the last reference. The source holds two, so the first
    // call returns false and the second true, after which the pointer must not be used.
    EXPECT_FALSE(ThreadSharedObject::Release(source, kSharedMeshDataLabel));
    EXPECT_TRUE(ThreadSharedObject::Release(source, kSharedMeshDataLabel));
}
