// The dynamic vertex buffer over device buffers: chunk placement in both buffer modes, growth,
// quads drawn as triangles, frames and sub-range draws.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
// The caps are global, so they are reset on both sides of a test: one test turns native quads on,
// and that must not reach the next one.
class GenericDynamicVBOTest : public testing::Test
{
protected:
    void SetUp() override { ResetGraphicsCaps(); }
    void TearDown() override { ResetGraphicsCaps(); }

    const std::vector<uint8_t>& Bytes(GfxBuffer* buffer)
    {
        // The cast relies on the recording device making NullGfxBuffer objects, whose bytes hold
        // what was written to the buffer.
        return static_cast<NullGfxBuffer*>(buffer)->bytes;
    }
    VertexDeclaration* Declaration()
    {
        // A single position of three floats. The chunks take their stride from GetChunk, so tests
        // may use strides other than the 12 bytes described here.
        ChannelInfoArray layout = {};
        layout.channels[kVertexChannelPosition] = {0, 0, kVertexFormatFloat, 3};
        return m_Device.GetVertexDeclaration(layout);
    }

    RecordingGfxDevice m_Device;
};

// A device that makes no buffers.
class NoBufferDevice : public RecordingGfxDevice
{
public:
    GfxBuffer* CreateVertexBuffer() override { return nullptr; }
};
} // namespace

TEST_F(GenericDynamicVBOTest, QuadsWithoutDeviceQuadsAreDrawnAsTwoTrianglesEach)
{
    GenericDynamicVBO vbo(m_Device, 1, 0, 0);
    DynamicVBOChunkHandle chunk;
    // Ten vertices hold two whole quads, and the last two vertices belong to none. At six indices
    // a quad that gives 12 indices over vertices 0 to 7, while the draw still names all 10
    // vertices.
    ASSERT_TRUE(vbo.GetChunk(12, 10, 0, kPrimitiveQuads, chunk));
    ASSERT_NE(chunk.vertices, nullptr);
    vbo.ReleaseChunk(chunk, 10, 0);
    vbo.DrawChunk(chunk, 1, Declaration());
    const GenericDynamicVBO::ChunkRecord* record = vbo.FindChunkRecord(chunk);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->topology, int32_t(kPrimitiveTriangles));
    EXPECT_EQ(record->indexCount, 12u);
    ASSERT_EQ(vbo.GetIndexBufferCount(), 1u);
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(Bytes(vbo.GetIndexBuffer(0)).data());
    // A quad a, b, c, d becomes the triangles a, b, c and a, c, d, so both halves keep the winding
    // of the quad.
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 12),
              (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    const std::vector<std::string> draws = m_Device.Find("DrawBuffers");
    ASSERT_EQ(draws.size(), 1u);
    // The numbers matched start with the topology, 0 for triangles, then the first index byte 0
    // and the index count 12; the last one is the vertex count 10.
    EXPECT_NE(draws[0].find(";0,0,12,0,0,10,"), std::string::npos) << draws[0];

    // Indexed quads go through the scratch indices.
    DynamicVBOChunkHandle indexed;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 4, kPrimitiveQuads, indexed));
    const uint16_t quad[4] = {3, 2, 1, 0};
    // The caller writes plain quad indices. Once the chunk is released, the buffer holds them as
    // triangles, so the four indices released are recorded as six.
    std::memcpy(indexed.indices, quad, sizeof(quad));
    vbo.ReleaseChunk(indexed, 4, 4);
    EXPECT_EQ(vbo.FindChunkRecord(indexed)->indexCount, 6u);
    // Mode 1 gives this second chunk an index buffer of its own, hence buffer 1.
    const uint16_t* converted = reinterpret_cast<const uint16_t*>(Bytes(vbo.GetIndexBuffer(1)).data());
    EXPECT_EQ(std::vector<uint16_t>(converted, converted + 6), (std::vector<uint16_t>{3, 2, 1, 3, 1, 0}));

    // A device with quads draws them as they are.
    GetGraphicsCaps().hasNativeQuad = true;
    DynamicVBOChunkHandle native;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 0, kPrimitiveQuads, native));
    vbo.ReleaseChunk(native, 4, 0);
    EXPECT_EQ(vbo.FindChunkRecord(native)->topology, int32_t(kPrimitiveQuads));
}

TEST_F(GenericDynamicVBOTest, AppendedChunksStartAtAMultipleOfTheirStride)
{
    // Mode 2 appends chunks to a shared buffer. The first one fills bytes 0 to 35, and the next
    // needs a multiple of 20 at or after 36, which is 40. At byte 36 its start would not be a
    // whole number of its vertices, and a draw could not name it by vertex.
    GenericDynamicVBO vbo(m_Device, 2, 1024, 256);
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(36, 1, 0, kPrimitiveTriangles, first));
    vbo.ReleaseChunk(first, 1, 0);
    ASSERT_TRUE(vbo.GetChunk(20, 1, 0, kPrimitiveTriangles, second));
    vbo.ReleaseChunk(second, 1, 0);
    EXPECT_EQ(vbo.FindChunkRecord(first)->vertexByteOffset, 0u);
    EXPECT_EQ(vbo.FindChunkRecord(second)->vertexByteOffset, 40u);
    EXPECT_EQ(vbo.GetVertexBufferCount(), 1u);
    EXPECT_EQ(vbo.GetVertexBuffer(0)->GetSize(), 1024u);

    // The draw names the vertex a byte offset of 40 is at in vertices of 20 bytes.
    vbo.DrawChunk(second, 1, Declaration());
    const std::vector<std::string> draws = m_Device.Find("DrawBuffers");
    ASSERT_EQ(draws.size(), 1u);
    // The fifth number is the start vertex, 40 / 20 = 2, and the one after it the vertex count.
    // The index count is 0 because the chunk has no indices.
    EXPECT_NE(draws[0].find(";0,0,0,0,2,1,"), std::string::npos) << draws[0];
}

TEST_F(GenericDynamicVBOTest, BuffersGrowToTheNextPowerOfTwoAndLargeChunksMoveOn)
{
    GenericDynamicVBO vbo(m_Device, 2, 0, 0);
    DynamicVBOChunkHandle chunk;
    // With no initial size, these 100 bytes get a buffer of 128. The 28 bytes left over cannot
    // hold the 1000 bytes of the next chunk, which moves on to a new buffer of 1024.
    ASSERT_TRUE(vbo.GetChunk(10, 10, 0, kPrimitiveTriangles, chunk));
    vbo.ReleaseChunk(chunk, 10, 0);
    EXPECT_EQ(vbo.GetVertexBuffer(0)->GetSize(), 128u);
    DynamicVBOChunkHandle large;
    ASSERT_TRUE(vbo.GetChunk(100, 10, 0, kPrimitiveTriangles, large));
    vbo.ReleaseChunk(large, 10, 0);
    ASSERT_EQ(vbo.GetVertexBufferCount(), 2u);
    EXPECT_EQ(vbo.GetVertexBuffer(1)->GetSize(), 1024u);
    EXPECT_EQ(vbo.FindChunkRecord(large)->vertexBuffer, vbo.GetVertexBuffer(1));
    EXPECT_EQ(vbo.FindChunkRecord(large)->vertexByteOffset, 0u);

    // The next frame starts at the first buffer again and makes no new one.
    vbo.NewFrame(1);
    DynamicVBOChunkHandle again;
    ASSERT_TRUE(vbo.GetChunk(10, 10, 0, kPrimitiveTriangles, again));
    vbo.ReleaseChunk(again, 10, 0);
    EXPECT_EQ(vbo.FindChunkRecord(again)->vertexBuffer, vbo.GetVertexBuffer(0));
    EXPECT_EQ(vbo.GetVertexBufferCount(), 2u);
}

TEST_F(GenericDynamicVBOTest, ModeOneGivesEveryChunkABufferOfItsExactSizeReusedEachFrame)
{
    GenericDynamicVBO vbo(m_Device, 1, 0, 0);
    for (int frame = 0; frame < 2; ++frame)
    {
        vbo.NewFrame(frame);
        // The chunks need 36 and 60 bytes, and neither size is rounded up to 64. Both frames ask
        // in the same order, so the second frame finds a buffer of the right size for each chunk
        // and the count stays at 2.
        for (uint32_t vertices : {3u, 5u})
        {
            DynamicVBOChunkHandle chunk;
            ASSERT_TRUE(vbo.GetChunk(12, vertices, 0, kPrimitiveTriangles, chunk));
            vbo.ReleaseChunk(chunk, vertices, 0);
            EXPECT_EQ(vbo.FindChunkRecord(chunk)->vertexBuffer->GetSize(), 12u * vertices);
        }
        EXPECT_EQ(vbo.GetVertexBufferCount(), 2u) << "frame " << frame;
    }
}

TEST_F(GenericDynamicVBOTest, AHandleKeptIntoTheNextFrameGetsANewChunk)
{
    GenericDynamicVBO vbo(m_Device, 2, 0, 0);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, chunk));
    // Kept aside because the next GetChunk overwrites the handle.
    const int32_t id = chunk.id;
    vbo.ReleaseChunk(chunk, 3, 3);
    vbo.NewFrame(7);
    EXPECT_EQ(vbo.FindChunkRecord(chunk), nullptr) << "last frame's records are gone";
    // The handle still carries the id and frame of its old chunk. That frame is over, so the
    // request must lead to a new id instead of the old memory.
    ASSERT_TRUE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, chunk));
    EXPECT_NE(chunk.id, id);
    EXPECT_EQ(chunk.frame, 7u);
}

TEST_F(GenericDynamicVBOTest, DrawingAChunkTwiceWithOtherRangesReusesItsMemory)
{
    GenericDynamicVBO vbo(m_Device, 2, 0, 0);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 6, 6, kPrimitiveTriangles, chunk));
    for (uint16_t i = 0; i < 6; ++i)
        chunk.indices[i] = i;
    vbo.ReleaseChunk(chunk, 6, 6);
    DrawBuffersRange first;
    first.indexCount = 3;
    first.vertexCount = 3;
    DrawBuffersRange second = first;
    // Six bytes are three 16-bit indices, so this range draws the second triangle of the chunk.
    second.firstIndexByte = 6;
    vbo.DrawChunkRanges(chunk, 1, Declaration(), &first, 1);
    vbo.DrawChunkRanges(chunk, 1, Declaration(), &second, 1);
    EXPECT_EQ(vbo.GetVertexBufferCount(), 1u);
    EXPECT_EQ(vbo.GetIndexBufferCount(), 1u);
    const std::vector<std::string> draws = m_Device.Find("DrawBuffers");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NE(draws[0].find(";0,0,3,0,0,3,"), std::string::npos) << draws[0];
    EXPECT_NE(draws[1].find(";0,6,3,0,0,3,"), std::string::npos) << draws[1];

    // An empty chunk draws nothing.
    DynamicVBOChunkHandle empty;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, empty));
    // Indices were asked for but none were written. Such a chunk must not be taken for one without
    // indices, which is drawn by its vertices alone.
    vbo.ReleaseChunk(empty, 3, 0);
    vbo.DrawChunk(empty, 1, Declaration());
    EXPECT_EQ(m_Device.Find("DrawBuffers").size(), 2u);
}

TEST_F(GenericDynamicVBOTest, AChunkWithoutMemoryFailsWithNullPointers)
{
    NoBufferDevice device;
    GenericDynamicVBO vbo(device, 2, 0, 0);
    DynamicVBOChunkHandle chunk;
    EXPECT_FALSE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, chunk));
    EXPECT_EQ(chunk.vertices, nullptr);
    EXPECT_EQ(chunk.indices, nullptr);
    // The failed handle may still be passed on: release accepts its null pointers, and the draw
    // records nothing.
    vbo.ReleaseChunk(chunk, 3, 0);
    vbo.DrawChunk(chunk, 1, nullptr);
    EXPECT_TRUE(device.Find("DrawBuffers").empty());
}
