/*
 * Sends vertices through the immediate mode calls of a NullRenderDevice and inspects the chunks
 * its dynamic vertex buffer recorded as drawn. A shape goes through ImmediateBegin, optional
 * colour and texture coordinates, one ImmediateVertex per vertex and ImmediateFlush. A chunk is
 * drawn by the flush, or earlier by the vertex that fills it. The recorded chunks hold raw vertex
 * data, which the tests copy back out to compare.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/NullRenderDevice.h"

namespace
{
// Relies on the x coordinate being the first float of ImmediateVertex. The copy avoids reading a
// float through a pointer into raw storage.
float PositionX(const NullDynamicVBO::DrawnChunk& chunk, uint32_t vertex)
{
    float x;
    std::memcpy(&x, chunk.vertices.data() + vertex * sizeof(ImmediateVertex), sizeof(float));
    return x;
}
} // namespace

TEST(ImmediateMode, AChunkHoldsUpTo766VerticesAndTheNextOneSwitches)
{
    for (int count : {766, 767})
    {
        NullRenderDevice device;
        device.ImmediateBegin(kPrimitivePoints, nullptr);
        for (int i = 0; i < count; ++i)
            device.ImmediateVertex(float(i), 0, 0);
        // Read before the flush to tell a draw caused by the vertex count from one caused by the
        // flush.
        const size_t drawnBeforeFlush = device.GetNullDynamicVBO().drawn.size();
        device.ImmediateFlush();
        const auto& drawn = device.GetNullDynamicVBO().drawn;
        if (count == 766)
        {
            EXPECT_EQ(drawnBeforeFlush, 0u);
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].vertexCount, 766u);
        }
        else
        {
            EXPECT_EQ(drawnBeforeFlush, 1u) << "the 767th vertex draws the chunk";
            ASSERT_EQ(drawn.size(), 1u) << "the empty follow-up chunk draws nothing";
            EXPECT_EQ(drawn[0].vertexCount, 767u);
        }
    }
}

TEST(ImmediateMode, ATriangleStripContinuesIntoTheNextChunk)
{
    NullRenderDevice device;
    device.ImmediateBegin(kPrimitiveTriangleStrip, nullptr);
    // The x coordinate is the vertex's number counted from 1, so a position read back names the
    // vertex it came from.
    for (int i = 0; i < 800; ++i)
        device.ImmediateVertex(float(i + 1), 0, 0);
    device.ImmediateFlush();
    const auto& drawn = device.GetNullDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].vertexCount, 767u);
    // 800 - 767 leaves 33 vertices. The two before them are repeated because a strip's next
    // triangle needs its two predecessors; without them the triangles across the cut would be
    // lost.
    EXPECT_EQ(drawn[1].vertexCount, 2u + 33u);
    EXPECT_EQ(PositionX(drawn[1], 0), 766.0f) << "the second chunk starts with the 766th...";
    EXPECT_EQ(PositionX(drawn[1], 1), 767.0f) << "...and 767th vertex";
    EXPECT_EQ(PositionX(drawn[1], 2), 768.0f);
    EXPECT_EQ(PositionX(drawn[1], 34), 800.0f);
}

TEST(ImmediateMode, CurrentValuesAreCopiedIntoEveryVertexAndBeginResetsThem)
{
    NullRenderDevice device;
    device.ImmediateBegin(kPrimitiveTriangles, nullptr);
    device.ImmediateColor(0.25f, 0.5f, 0.75f, 1.0f);
    device.ImmediateTexCoord(2, 7, 8, 9);
    device.ImmediateTexCoord(4, 1, 1, 1);
    for (int i = 0; i < 3; ++i)
        device.ImmediateVertex(0, 0, 0);
    device.ImmediateFlush();
    const auto& chunk = device.GetNullDynamicVBO().drawn.at(0);
    ImmediateVertex vertex;
    // Reads the third vertex: the colour and coordinates were set once, before the first, and must
    // still apply.
    std::memcpy(&vertex, chunk.vertices.data() + 2 * sizeof(ImmediateVertex), sizeof(vertex));
    EXPECT_EQ(vertex.color[1], 0.5f);
    EXPECT_EQ(vertex.texCoords[2][2], 9.0f);
    EXPECT_EQ(vertex.texCoords[3][0], 0.0f) << "unit 4 does not exist";
    EXPECT_EQ(chunk.channelMask, kImmediateFullChannelMask);

    // The colour was 0.5 in this component, so reading 1.0 after the second begin shows the reset.
    device.ImmediateBegin(kPrimitiveTriangles, nullptr);
    EXPECT_EQ(device.GetImmediateModeData()->current.color[1], 1.0f);
    device.ImmediateFlush();
    EXPECT_EQ(device.GetNullDynamicVBO().drawn.size(), 1u) << "an empty shape is released without drawing";
    // Both chunks are given back, the drawn one and the empty one.
    EXPECT_EQ(device.GetNullDynamicVBO().releasedChunks, 2);
}

TEST(ImmediateMode, ShapesDrawTheirVertexCountsAndUnknownShapesLog)
{
    NullRenderDevice device;
    // A cube is 6 faces of 4 corners, 24 vertices drawn as quads. The sphere's 108 vertices make
    // 36 triangles.
    device.ImmediateShape(0, 0, 0, 1, kImmediateShapeCube);
    device.ImmediateShape(1, 2, 3, 0.5f, kImmediateShapeSphere);
    const auto& drawn = device.GetNullDynamicVBO().drawn;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].topology, uint32_t(kPrimitiveQuads));
    EXPECT_EQ(drawn[0].vertexCount, 24u);
    EXPECT_EQ(drawn[1].topology, uint32_t(kPrimitiveTriangles));
    EXPECT_EQ(drawn[1].vertexCount, 108u);
    // The sphere's first vertex: the centre plus (0.607 R, 0, 0.795 R).
    ImmediateVertex first;
    std::memcpy(&first, drawn[1].vertices.data(), sizeof(first));
    // The size 0.5 gives a radius of about 0.6292, so the first vertex lies near x = 1.3819 and z
    // = 3.5002.
    const float radius = 0.5f * 1.258408f;
    EXPECT_NEAR(first.position[0], 1 + 0.607f * radius, 1e-5f);
    EXPECT_NEAR(first.position[2], 3 + 0.795f * radius, 1e-5f);

    LogCapture capture;
    device.ImmediateShape(0, 0, 0, 1, 2);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].message, "Unknown ImmediateShape");
    // The variable is a reference to the device's own list, so an unchanged size means the unknown
    // shape drew nothing.
    EXPECT_EQ(drawn.size(), 2u);
}

TEST(ImmediateMode, VerticesWithoutAChunkAreDropped)
{
    NullRenderDevice device;
    // With no chunk to write to, the vertex call must do nothing and the flush must report false.
    device.GetNullDynamicVBO().refuseChunks = true;
    device.ImmediateBegin(kPrimitiveTriangles, nullptr);
    device.ImmediateVertex(1, 2, 3);
    EXPECT_FALSE(device.ImmediateFlush());
    EXPECT_TRUE(device.GetNullDynamicVBO().drawn.empty());
}
