// Vertex formats: one per layout, declarations per wanted channel set with texture-coordinate
// fallbacks and default streams, and the default buffers a draw appends.
#include <gtest/gtest.h>
#include "Runtime/Geometry/VertexData.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

// Packs the channels of the mask into one stream with their default formats, so a texture
// coordinate behind a position starts at byte 12.
ChannelInfoArray Layout(uint32_t mask)
{
    ChannelInfoArray layout;
    BuildSingleStreamLayout(mask, kDefaultChannelFormats, layout);
    return layout;
}

class VertexFormatTest : public testing::Test
{
protected:
    // The caps are global state that some tests change, so they are reset on both sides to keep
    // one test's required channels out of the next.
    void SetUp() override { ResetGraphicsCaps(); }
    void TearDown() override { ResetGraphicsCaps(); }

    const ChannelInfoArray& Declared(VertexFormat& format, uint32_t wanted,
                                     const VertexFormat* second = nullptr)
    {
        VertexDeclaration* declaration = format.GetVertexDeclaration(m_Device, wanted, second);
        EXPECT_NE(declaration, nullptr);
        return declaration->GetLayout();
    }

    RecordingGfxDevice m_Device;
};
} // namespace

TEST_F(VertexFormatTest, IdenticalLayoutsShareOneFormat)
{
    VertexFormatCache cache;
    // Mask 0x9 is bits 0 and 3, and 0xB adds bit 1. The repeated request uses up no id, so the
    // third call gets id 2.
    VertexFormat* a = cache.GetVertexFormat(Layout(0x9));
    VertexFormat* b = cache.GetVertexFormat(Layout(0x9));
    VertexFormat* c = cache.GetVertexFormat(Layout(0xB));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->GetFormatID(), 1u);
    EXPECT_EQ(c->GetFormatID(), 2u);
    EXPECT_EQ(a->GetAvailableChannels(), 0x9u);
    EXPECT_EQ(cache.GetFormatCount(), 2u);
}

TEST_F(VertexFormatTest, StreamCountFollowsTheHighestStream)
{
    ChannelInfoArray layout = {};
    // A layout without channels still counts as one stream.
    EXPECT_EQ(VertexFormat(1, layout).GetStreamCount(), 1u);
    layout.channels[kVertexChannelTexCoord0] = {2, 0, kVertexFormatFloat, 2};
    // The count is the highest stream index plus one: stream 2 gives 3, even though streams 0 and
    // 1 are unused.
    EXPECT_EQ(VertexFormat(2, layout).GetStreamCount(), 3u);
}

TEST_F(VertexFormatTest, MissingTextureCoordinatesReadTheNearestLowerSet)
{
    VertexFormat format(1, Layout(Bit(kVertexChannelPosition) | Bit(kVertexChannelTexCoord0)));
    const ChannelInfoArray& layout =
        Declared(format, Bit(kVertexChannelPosition) | Bit(kVertexChannelTexCoord2));
    // Set 2 is missing, so it takes over the whole channel description of set 0, including its
    // offset of 12 behind three position floats.
    EXPECT_EQ(layout.channels[kVertexChannelTexCoord2], format.GetLayout().channels[kVertexChannelTexCoord0]);
    EXPECT_EQ(layout.channels[kVertexChannelTexCoord2].offset, 12);
    EXPECT_EQ(layout.channels[kVertexChannelTexCoord0].dimension, 0)
        << "only the wanted channels are declared";
    // The wanted set decides what is declared: texture coordinate 0 itself is not.
    EXPECT_EQ(Declared(format, Bit(kVertexChannelTexCoord2)).channels[kVertexChannelPosition].dimension, 0);
}

TEST_F(VertexFormatTest, MissingChannelsReadDefaultStreamsOnlyWhenTheDeviceRequiresThem)
{
    VertexFormat format(1, Layout(Bit(kVertexChannelPosition)));
    EXPECT_EQ(
        Declared(format, 0x1 | Bit(kVertexChannelTexCoord1)).channels[kVertexChannelTexCoord1].dimension, 0);

    GetGraphicsCaps().requiredVertexChannels = Bit(kVertexChannelTexCoord1);
    // A new format is used because the first already holds a declaration for this channel set,
    // made before the caps changed.
    VertexFormat required(2, Layout(Bit(kVertexChannelPosition)));
    const ChannelInfo uv1 =
        Declared(required, 0x1 | Bit(kVertexChannelTexCoord1)).channels[kVertexChannelTexCoord1];
    // The format fills stream 0, so the default stream comes next as 1.
    EXPECT_EQ(uv1.stream, 1);
    EXPECT_EQ(uv1.offset, 4);
    EXPECT_EQ(uv1.format, kVertexFormatUNorm8);
    EXPECT_EQ(uv1.dimension, 4);
}

TEST_F(VertexFormatTest, RequiredNormalAndTangentShareOneStreamAfterTheFormatsOwn)
{
    GetGraphicsCaps().requiredVertexChannels = Bit(kVertexChannelNormal) | Bit(kVertexChannelTangent);
    ChannelInfoArray twoStreams = Layout(Bit(kVertexChannelPosition));
    twoStreams.channels[kVertexChannelColor] = {1, 0, kVertexFormatUNorm8, 4};
    VertexFormat format(1, twoStreams);
    const uint32_t wanted =
        Bit(kVertexChannelPosition) | Bit(kVertexChannelNormal) | Bit(kVertexChannelTangent);
    const ChannelInfoArray& layout = Declared(format, wanted);
    // The format's own streams are 0 and 1. Colour is not wanted in this draw, but its stream
    // still counts, so the default stream is 2.
    EXPECT_EQ(layout.channels[kVertexChannelNormal].stream, 2);
    EXPECT_EQ(layout.channels[kVertexChannelNormal].offset, 0);
    EXPECT_EQ(layout.channels[kVertexChannelTangent].stream, 2);
    EXPECT_EQ(layout.channels[kVertexChannelTangent].offset, 4);

    // With a second format of one stream, the default stream comes after both.
    VertexFormat second(2, Layout(Bit(kVertexChannelTexCoord1)));
    const ChannelInfoArray& merged = Declared(format, wanted | Bit(kVertexChannelTexCoord1), &second);
    // The second format's stream 0 is moved behind the first format's two and becomes 2, which
    // pushes the default stream to 3.
    EXPECT_EQ(merged.channels[kVertexChannelTexCoord1].stream, 2);
    EXPECT_EQ(merged.channels[kVertexChannelNormal].stream, 3);
}

TEST_F(VertexFormatTest, DeclarationsAreCachedPerKeyAndKeepTextureCoordinateBits)
{
    VertexFormat format(1, Layout(Bit(kVertexChannelPosition)));
    VertexDeclaration* a = format.GetVertexDeclaration(m_Device, 0x1);
    EXPECT_EQ(format.GetVertexDeclaration(m_Device, 0x1 | Bit(kVertexChannelNormal)), a)
        << "channels the format lacks and the device does not require are dropped from the key";
    // The format has no texture coordinates, yet this bit makes a new key, so a second declaration
    // is counted.
    format.GetVertexDeclaration(m_Device, 0x1 | Bit(kVertexChannelTexCoord3));
    EXPECT_EQ(format.GetDeclarationCount(), 2u) << "texture-coordinate bits always stay in the key";

    // A second device gets its own declarations; destroying it forgets them.
    {
        RecordingGfxDevice other;
        EXPECT_NE(format.GetVertexDeclaration(other, 0x1), nullptr);
        EXPECT_EQ(format.GetDeclarationCount(), 3u);
        // Declarations are kept per device, so only the one made for this device goes: the count
        // falls from 3 to 2 and the first device's pointer stays valid.
        format.ForgetDeclarations(&other);
    }
    EXPECT_EQ(format.GetDeclarationCount(), 2u);
    EXPECT_EQ(format.GetVertexDeclaration(m_Device, 0x1), a);
}

TEST_F(VertexFormatTest, ADestroyedDeviceLeavesNoDeclarationInTheGlobalCache)
{
    VertexFormat* format = GetVertexFormatCache().GetVertexFormat(Layout(0x1F));
    // The global cache is shared with other tests and may already hold this format, so the counts
    // are compared with the starting value.
    const size_t before = format->GetDeclarationCount();
    {
        RecordingGfxDevice device;
        format->GetVertexDeclaration(device, 0x1F);
        EXPECT_EQ(format->GetDeclarationCount(), before + 1);
    }
    EXPECT_EQ(format->GetDeclarationCount(), before);
}

TEST_F(VertexFormatTest, DefaultStreamsAreAppendedOncePerKind)
{
    GetGraphicsCaps().requiredVertexChannels = 0xFF;
    MeshBuffers buffers;
    buffers.AppendStream(nullptr, 12);
    const uint32_t wanted = Bit(kVertexChannelNormal) | Bit(kVertexChannelColor) |
                            Bit(kVertexChannelTangent) | Bit(kVertexChannelTexCoord1);
    AddDefaultVertexStreams(m_Device, buffers, 5, wanted, Bit(kVertexChannelPosition));
    // Four wanted channels are missing, but normal and tangent share one default stream, and
    // colour and texture coordinate the other: one own stream plus two makes 3.
    ASSERT_EQ(buffers.streamCount, 3);
    uint32_t stride = 0;
    EXPECT_EQ(buffers.streams[1].buffer, m_Device.GetDefaultVertexStream(1, 5, stride))
        << "normal comes first";
    EXPECT_EQ(buffers.streams[2].buffer, m_Device.GetDefaultVertexStream(0, 5, stride));
    EXPECT_EQ(buffers.streams[2].stride, 8u);

    // Nothing is written past the fourth slot.
    MeshBuffers full;
    // With all slots taken, the call must leave the count alone instead of appending.
    for (int i = 0; i < kMaxMeshBufferStreams; ++i)
        full.AppendStream(nullptr, 4);
    AddDefaultVertexStreams(m_Device, full, 5, wanted, 0);
    EXPECT_EQ(full.streamCount, kMaxMeshBufferStreams);
}

TEST_F(VertexFormatTest, StaticFormatsResolveAtStartAndAfterwardsAtOnce)
{
    ResetStaticVertexFormats();
    StaticVertexFormat early(0xD);
    ASSERT_TRUE(RegisterStaticVertexFormat(early));
    // Registering before the resolve step only records the request; the pointer is null until
    // ResolveStaticVertexFormats runs, so it must not be used earlier.
    EXPECT_EQ(early.format, nullptr);
    ResolveStaticVertexFormats();
    ASSERT_NE(early.format, nullptr);
    EXPECT_EQ(early.format->GetLayout(), Layout(0xD));
    // After the resolve step, registration fills in the pointer at once.
    StaticVertexFormat late(0x2);
    ASSERT_TRUE(RegisterStaticVertexFormat(late));
    EXPECT_EQ(late.format, GetDefaultChannelsVertexFormat(0x2));
    // Unregistering sets the pointer back to null.
    UnregisterStaticVertexFormat(early);
    UnregisterStaticVertexFormat(late);
    EXPECT_EQ(early.format, nullptr);
}
