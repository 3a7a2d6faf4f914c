// The Metal device's dynamic vertex buffer: chunks appended into streamed buffers, each drawn from
// its own place, and a new frame's chunks never written into a copy the GPU may still read.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTest.h"
#include "TestSupport/LogCapture.h"

namespace
{
class DynamicVBOMetalTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        UsePrograms();
        ChannelInfoArray layout; // every channel absent
        layout.channels[0] = {0, 0, 0, 3};
        m_Declaration = m_Device->GetVertexDeclaration(layout);
    }
    // A triangle chunk of three positions, every float `value`.
    DynamicVBOChunkHandle FillTriangle(float value)
    {
        DynamicVBOChunkHandle chunk;
        EXPECT_TRUE(m_Device->GetDynamicVBO().GetChunk(12, 3, 0, kPrimitiveTriangles, chunk));
        if (chunk.vertices != nullptr)
        {
            float* floats = reinterpret_cast<float*>(chunk.vertices);
            for (int i = 0; i < 9; ++i)
                floats[i] = value;
        }
        m_Device->GetDynamicVBO().ReleaseChunk(chunk, 3, 0);
        return chunk;
    }
    GenericDynamicVBO& Buffer() { return static_cast<GenericDynamicVBO&>(m_Device->GetDynamicVBO()); }
    const float* VertexContents(size_t index)
    {
        auto* buffer = reinterpret_cast<mtl::Buffer*>(
            m_Device->GetNativeVertexBufferPointer(Buffer().GetVertexBuffer(index)));
        return buffer != nullptr ? static_cast<const float*>(buffer->contents()) : nullptr;
    }

    VertexDeclaration* m_Declaration = nullptr;
};
} // namespace

TEST_F(DynamicVBOMetalTest, ChunksAreAppendedIntoStreamedBuffersAndDrawnFromTheirOwnPlace)
{
    ASSERT_EQ(2, Buffer().GetBufferMode());
    const DynamicVBOChunkHandle first = FillTriangle(1.0f);
    const DynamicVBOChunkHandle second = FillTriangle(2.0f);
    ASSERT_EQ(1u, Buffer().GetVertexBufferCount());
    const float* contents = VertexContents(0);
    ASSERT_NE(nullptr, contents);
    EXPECT_EQ(1.0f, contents[0]);
    EXPECT_EQ(2.0f, contents[9]) << "the second chunk follows the first in the same buffer";

    // Both chunks filled before either is drawn: each draw reads its own vertices.
    m_Device->GetDynamicVBO().DrawChunk(first, 1, m_Declaration);
    EXPECT_EQ("render.drawPrimitives 3 0 3 1", CurrentCommands().back());
    m_Device->GetDynamicVBO().DrawChunk(second, 1, m_Declaration);
    EXPECT_EQ("render.drawPrimitives 3 3 3 1", CurrentCommands().back());

    // Ranges of a chunk are drawn too.
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = 1; // the chunk's second vertex
    range.vertexCount = 2;
    LogCapture log;
    m_Device->GetDynamicVBO().DrawChunkRanges(second, 1, m_Declaration, &range, 1);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ("render.drawPrimitives 3 4 2 1", CurrentCommands().back());
}

TEST_F(DynamicVBOMetalTest, ANewFramesChunksNeverOverwriteACopyTheGpuMayStillRead)
{
    m_Queue->SetManualCompletion(true);
    const DynamicVBOChunkHandle drawn = FillTriangle(1.0f);
    m_Device->GetDynamicVBO().DrawChunk(drawn, 1, m_Declaration);
    m_Device->PresentFrame(); // the frame that read the chunk is in flight
    const float* inFlight = VertexContents(0);
    ASSERT_NE(nullptr, inFlight);

    m_Device->NewDynamicVBOFrame(m_Device->GetDynamicVBO().GetFrame() + 1);
    const DynamicVBOChunkHandle next = FillTriangle(5.0f);
    const float* written = VertexContents(0);
    EXPECT_NE(inFlight, written) << "the start of a buffer in flight goes to another copy";
    EXPECT_EQ(1.0f, inFlight[0]);
    EXPECT_EQ(5.0f, written[0]);

    // Further chunks of the frame go in place, after a draw of the frame too: nothing is copied
    // and no buffer is made.
    m_Device->GetDynamicVBO().DrawChunk(next, 1, m_Declaration);
    const uint32_t buffersBefore = m_Device->GetMetalDevice().BuffersCreated();
    m_Device->ResetFrameStats();
    FillTriangle(6.0f);
    EXPECT_EQ(written, VertexContents(0));
    EXPECT_EQ(6.0f, written[9]);
    EXPECT_EQ(5.0f, written[0]);
    EXPECT_EQ(buffersBefore, m_Device->GetMetalDevice().BuffersCreated());
    EXPECT_EQ(36, m_Device->GetFrameStats().counters[GfxDeviceStats::kVertexBufferUploadBytes]);
    while (m_Queue->CompleteNext())
    {
    }
}
