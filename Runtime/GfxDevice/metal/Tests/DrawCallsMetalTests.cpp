#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTest.h"
#include "TestSupport/LogCapture.h"

// Draws count their primitives by topology and instances; an indexed procedural draw reads its
// indices from two bytes per start index.
TEST_F(MetalDeviceTest, DrawsCountPrimitivesByTopologyAndReadIndicesFromTheirStart)
{
    UsePrograms();
    struct Case
    {
        uint32_t topology;
        int count;
        int instances;
        int primitives;
    };
    const Case cases[] = {
        {kPrimitivePoints, 7, 1, 7}, {kPrimitiveTriangles, 9, 2, 3}, {kPrimitiveTriangleStrip, 5, 1, 3},
        {kPrimitiveLines, 6, 1, 3},  {kPrimitiveLineStrip, 4, 1, 3}, {kPrimitiveQuads, 6, 1, 2},
    };
    for (const Case& c : cases)
    {
        m_Device->ResetFrameStats();
        m_Device->DrawNullGeometry(c.topology, c.count, c.instances);
        const GfxDeviceStats& stats = m_Device->GetFrameStats();
        EXPECT_EQ(1, stats.counters[GfxDeviceStats::kDrawCalls]) << c.topology;
        EXPECT_EQ(c.primitives * c.instances, stats.counters[GfxDeviceStats::kPrimitives]) << c.topology;
    }

    GfxBuffer* indices = m_Device->CreateIndexBuffer();
    const uint16_t values[16] = {};
    m_Device->UpdateBuffer(indices, 0, 0, sizeof(values), values);
    m_Device->ResetFrameStats();
    m_Device->DrawIndexedNullGeometry(kPrimitiveQuads, indices, 6, 1, 10);
    EXPECT_EQ("render.drawIndexedPrimitives 3 6 0 obj 20 1", CurrentCommands().back());
    EXPECT_EQ(2, m_Device->GetFrameStats().counters[GfxDeviceStats::kPrimitives]);
    // Indices past the buffer's end are refused; without an index buffer nothing is drawn.
    LogCapture log;
    const size_t before = CurrentCommands().size();
    m_Device->DrawIndexedNullGeometry(kPrimitiveTriangles, indices, 9, 1, 10);
    EXPECT_TRUE(log.Contains("lie outside the index buffer"));
    m_Device->DrawIndexedNullGeometry(kPrimitiveTriangles, nullptr, 3, 1, 0);
    EXPECT_EQ(before, CurrentCommands().size());
    m_Device->DeleteBuffer(indices);
}

// Indirect draws take their counts from a compute buffer, behind its counter; unknown handles and
// arguments past the buffer's end draw nothing.
TEST_F(MetalDeviceTest, IndirectDrawsReadTheirArgumentsFromAComputeBuffer)
{
    UsePrograms();
    m_Device->CreateComputeBuffer(7, 8, 4, 2); // 32 bytes of data behind a 4-byte counter
    GfxBuffer* indices = m_Device->CreateIndexBuffer();
    const uint16_t values[6] = {0, 1, 2, 2, 3, 0};
    m_Device->UpdateBuffer(indices, 0, 0, sizeof(values), values);
    m_Device->ResetFrameStats();
    m_Device->DrawNullGeometryIndirect(kPrimitiveTriangles, 7, 8);
    EXPECT_EQ("render.drawPrimitivesIndirect 3 obj 12", CurrentCommands().back());
    m_Device->DrawIndexedNullGeometryIndirect(kPrimitiveLines, indices, 7, 0);
    EXPECT_EQ("render.drawIndexedPrimitivesIndirect 1 0 obj 0 obj 4", CurrentCommands().back());
    EXPECT_EQ(0, m_Device->GetFrameStats().counters[GfxDeviceStats::kDrawCalls]);

    LogCapture log;
    const size_t before = CurrentCommands().size();
    m_Device->DrawNullGeometryIndirect(kPrimitiveTriangles, 99, 0);
    m_Device->DrawNullGeometryIndirect(kPrimitiveTriangles, 7, 20);
    m_Device->DrawIndexedNullGeometryIndirect(kPrimitiveTriangles, indices, 7, 16);
    EXPECT_EQ(before, CurrentCommands().size());
    EXPECT_TRUE(log.Contains("16 bytes of arguments at offset 20 lie outside compute buffer 7"));
    m_Device->DeleteBuffer(indices);
}

// A draw whose pipeline cannot be built (no programs) is skipped: it records no draw and counts
// nothing, and the pipeline's failure is remembered.
TEST_F(MetalDeviceTest, ADrawWithoutAPipelineIsSkipped)
{
    m_Device->ResetFrameStats();
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_TRUE(m_Device->IsRenderPassOpen());
    for (const std::string& line : CurrentCommands())
        EXPECT_EQ(std::string::npos, line.find("render.draw")) << line;
    EXPECT_EQ(0, m_Device->GetFrameStats().counters[GfxDeviceStats::kDrawCalls]);
    EXPECT_EQ(1u, m_Device->GetRenderPipelineCacheSize());
}

// Channel formats and dimensions become the vertex descriptor's attribute formats.
TEST_F(MetalDeviceTest, VertexChannelsBecomeAttributeFormats)
{
    UsePrograms();
    struct Case
    {
        uint8_t format, dimension;
        mtl::VertexFormat expected;
    };
    const Case cases[] = {
        {0, 1, mtl::VertexFormatFloat},
        {0, 4, mtl::VertexFormatFloat4},
        {1, 1, mtl::VertexFormatInvalid},
        {1, 2, mtl::VertexFormatHalf2},
        {1, 3, mtl::VertexFormatHalf3},
        {1, 4, mtl::VertexFormatHalf4},
        {2, 4, mtl::VertexFormatUChar4Normalized},
        {3, 2, mtl::VertexFormatUChar2},
        {3, 4, mtl::VertexFormatUChar4},
        {3, 1, mtl::VertexFormatInvalid},
        {7, 4, mtl::VertexFormatInvalid},
    };
    GfxDevice::VertexStreamSource stream;
    GfxBuffer* vertices = NewVertexStream(64, 16, stream);
    DrawBuffersRange range;
    range.vertexCount = 3;
    for (const Case& c : cases)
    {
        ChannelInfoArray layout;
        layout.channels[1] = {0, 4, c.format, c.dimension}; // the normal channel at offset 4
        VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
        m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1u << 1);
        ASSERT_TRUE(m_Device->GetLastPipeline());
        const mtl::VertexAttributeDescriptor& attribute =
            m_Device->GetLastPipeline()->descriptor.vertexDescriptor.attributes[1];
        EXPECT_EQ(c.expected, attribute.format) << int(c.format) << " " << int(c.dimension);
        EXPECT_EQ(4u, attribute.offset);
        EXPECT_EQ(1u, attribute.bufferIndex); // first vertex buffer index 1, stream 0
    }
    m_Device->DeleteBuffer(vertices);
}

// With the projection inverted, systems before 8.1 see stencil faces the other way round (the
// system version is fixed for a device's life: each case gets its own device).
TEST_F(MetalDeviceTest, StencilFacesSwapWithAnInvertedProjectionBeforeSystem8_1)
{
    for (bool atLeast8_1 : {true, false})
    {
        TearDown();
        SetMetalSystemVersionAtLeast8_1(atLeast8_1);
        SetUp();
        UsePrograms();
        GfxStencilStateDesc stencil;
        stencil.enabled = 1;
        stencil.frontFunc = stencil.backFunc = 8;
        stencil.frontPass = 3; // increment
        stencil.backPass = 4;  // decrement
        m_Device->SetStencilState(m_Device->CreateStencilState(stencil), 1);
        for (bool inverted : {false, true})
        {
            m_Device->SetInvertProjectionMatrix(inverted);
            m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
            ASSERT_TRUE(m_Device->GetLastDepthStencil());
            const mtl::DepthStencilDescriptor& d = m_Device->GetLastDepthStencil()->descriptor;
            const bool swapped = inverted && !atLeast8_1;
            EXPECT_EQ(swapped ? mtl::StencilOperationDecrementClamp : mtl::StencilOperationIncrementClamp,
                      d.frontFaceStencil.depthStencilPassOperation)
                << atLeast8_1 << inverted;
            EXPECT_EQ(swapped ? mtl::StencilOperationIncrementClamp : mtl::StencilOperationDecrementClamp,
                      d.backFaceStencil.depthStencilPassOperation)
                << atLeast8_1 << inverted;
        }
    }
    SetMetalSystemVersionAtLeast8_1(true);
}

// Raster state reaches the encoder once per change: cull mode (a forced one wins), the winding of
// an odd number of inverting flags, negated depth biases and the fill mode.
TEST_F(MetalDeviceTest, RasterStateReachesTheEncoderWhenItChanges)
{
    UsePrograms();
    GfxRasterStateDesc raster;
    raster.cullMode = kCullBack;
    raster.depthBias = 2;
    raster.slopeScaledDepthBias = 1.5f;
    m_Device->SetRasterState(m_Device->CreateRasterState(raster));
    m_Device->SetGlobalDepthBias(1.0f, 0.5f);
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_TRUE(Recorded("render.setCullMode 2"));
    EXPECT_TRUE(Recorded("render.setFrontFacingWinding 0"));
    EXPECT_TRUE(Recorded("render.setDepthBias -3 -2 0"));
    EXPECT_TRUE(Recorded("render.setTriangleFillMode 0"));
    const size_t before = CurrentCommands().size();
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(before + 1, CurrentCommands().size()); // only the draw

    m_Device->SetWindingInverted(true);
    m_Device->SetForceCullMode(kCullFront);
    m_Device->SetWireframe(true);
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_TRUE(Recorded("render.setCullMode 1"));
    EXPECT_TRUE(Recorded("render.setFrontFacingWinding 1"));
    EXPECT_TRUE(Recorded("render.setTriangleFillMode 1"));
    m_Device->SetWindingInverted(false);
    m_Device->SetForceCullMode(kCullUnknown);
    m_Device->SetWireframe(false);
}

// Buffer updates with data and buffer writes count as uploads of their kind, with their bytes.
TEST_F(MetalDeviceTest, BufferUpdatesCountTheirUploads)
{
    GfxBuffer* vertices = m_Device->CreateVertexBuffer();
    GfxBuffer* indices = m_Device->CreateIndexBuffer();
    const uint8_t bytes[48] = {};
    m_Device->ResetFrameStats();
    m_Device->UpdateBuffer(vertices, 0, 1, sizeof(bytes), bytes);
    m_Device->UpdateBuffer(indices, 0, 0, 12, bytes);
    m_Device->UpdateBuffer(indices, 0, 0, 12, nullptr); // storage only
    ASSERT_NE(nullptr, m_Device->BeginBufferWrite(vertices, 16, 8));
    m_Device->EndBufferWrite(vertices, 8);
    const GfxDeviceStats& stats = m_Device->GetFrameStats();
    EXPECT_EQ(2, stats.counters[GfxDeviceStats::kVertexBufferUploads]);
    EXPECT_EQ(96, stats.counters[GfxDeviceStats::kVertexBufferUploadBytes]);
    EXPECT_EQ(1, stats.counters[GfxDeviceStats::kIndexBufferUploads]);
    EXPECT_EQ(12, stats.counters[GfxDeviceStats::kIndexBufferUploadBytes]);
    m_Device->DeleteBuffer(vertices);
    m_Device->DeleteBuffer(indices);
}
