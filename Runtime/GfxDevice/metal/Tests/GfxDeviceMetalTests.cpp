#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include "Platform/Metal/PlatformMetal.h"
#include "Runtime/Image/ATCDecoder.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/ShaderValuesMetal.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/NativePlugins/NativePlugins.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTest.h"
#include "Runtime/Image/TextureFormat.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"

namespace
{
const float kRed[4] = {1, 0, 0, 1};
} // namespace

// Four frames may be in flight; the fifth present waits for the GPU to complete the oldest.
TEST_F(MetalDeviceTest, TheFifthPresentWaitsUntilTheGpuCompletesAFrame)
{
    m_Queue->SetManualCompletion(true);
    for (int frame = 0; frame < 4; ++frame)
        m_Device->PresentFrame();
    EXPECT_EQ(4, m_Queue->PendingCount());
    EXPECT_EQ(0, m_Device->GetFrameSemaphoreCount());

    std::atomic<bool> presented{false};
    std::thread renderThread(
        [&]
        {
            m_Device->PresentFrame();
            presented = true;
        });
    // The render thread is parked on the frame semaphore, not merely slow.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_Device->GetFrameSemaphoreCount() >= 0 && !presented.load() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(-1, m_Device->GetFrameSemaphoreCount());
    EXPECT_FALSE(presented.load());
    EXPECT_EQ(4, m_Queue->PendingCount());
    const int32_t oldest = GetMetalFrameCounter() - 4;

    std::thread gpu([&] { EXPECT_TRUE(m_Queue->CompleteNext()); });
    gpu.join();
    renderThread.join();
    EXPECT_TRUE(presented.load());
    EXPECT_EQ(oldest, GetMetalCompletedFrame());
    EXPECT_EQ(4, m_Queue->PendingCount());
    while (m_Queue->CompleteNext())
    {
    }
    EXPECT_EQ(4, m_Device->GetFrameSemaphoreCount());
}

TEST_F(MetalDeviceTest, PresentHandsTheDrawableOverAndStartsTheNextFrameWithAClear)
{
    m_Device->BeginFrame();
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    m_Device->EndFrame();
    const int32_t frame = GetMetalFrameCounter();
    m_Device->PresentFrame();
    EXPECT_EQ(frame + 1, GetMetalFrameCounter());
    EXPECT_EQ(frame, GetMetalCompletedFrame());
    std::vector<std::string> committed = m_Queue->CommittedCommands();
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ("presentDrawable drawable", committed.back());
    // The back buffer's first pass of a frame clears it.
    m_Device->EnsureRenderPass();
    EXPECT_EQ(mtl::LoadActionClear, Pass().colorAttachments[0].loadAction);
    EXPECT_EQ(GetMainDisplayDrawable(), Pass().colorAttachments[0].texture);
}

TEST_F(MetalDeviceTest, AnIdenticalRenderTargetSetupCostsNothing)
{
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(20, 32, 16, 1, 1, kTexDim2D, 7, 0);
    m_Device->SetRenderTargets(SetupOf(color));
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    const int switches = m_Device->GetFrameStats().counters[GfxDeviceStats::kRenderTargetSwitches];
    const size_t commands = CurrentCommands().size();

    m_Device->SetRenderTargets(SetupOf(color));
    EXPECT_TRUE(m_Device->IsRenderPassOpen());
    EXPECT_EQ(switches, m_Device->GetFrameStats().counters[GfxDeviceStats::kRenderTargetSwitches]);
    EXPECT_EQ(commands, CurrentCommands().size());

    // A different set-up ends the pass and takes the new target's size at its mip level.
    RenderSurfaceHandle other =
        m_Device->CreateRenderColorSurface(21, 64, 32, 1, 1, kTexDim2D, 7, kSurfaceCreateMipmap);
    RenderTargetSetup setup = SetupOf(other);
    setup.mipLevel = 1;
    m_Device->SetRenderTargets(setup);
    EXPECT_FALSE(m_Device->IsRenderPassOpen());
    EXPECT_EQ("render.endEncoding", CurrentCommands().back());
    EXPECT_EQ(switches + 1, m_Device->GetFrameStats().counters[GfxDeviceStats::kRenderTargetSwitches]);
    EXPECT_EQ(32, m_Device->GetViewport().width);
    EXPECT_EQ(16, m_Device->GetViewport().height);
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(other);
}

TEST_F(MetalDeviceTest, LevelsFacesAndSlicesOutOfRangeRenderIntoTheNearestOne)
{
    struct Case
    {
        int32_t dimension, mipLevel, face, slice;
        uint32_t level, attachmentSlice, plane;
    };
    const Case cases[] = {
        {kTexDim2D, 10, -1, 0, 5, 0, 0},  // 32 x 32 has six levels: the last one
        {kTexDimCube, 0, 7, 0, 0, 5, 0},  // face 7 renders into face 5
        {kTexDimCube, 0, -1, 0, 0, 0, 0}, // a negative face into face 0
        {kTexDim2DArray, 0, -1, -3, 0, 0, 0}, {kTexDim2DArray, 0, -1, 2, 0, 2, 0},
        {kTexDim3D, 0, -1, 3, 0, 0, 3},
    };
    for (const Case& c : cases)
    {
        RenderSurfaceHandle surface =
            m_Device->CreateRenderColorSurface(30, 32, 32, 1, 4, c.dimension, 7, kSurfaceCreateMipmap);
        RenderTargetSetup setup = SetupOf(surface);
        setup.mipLevel = c.mipLevel;
        setup.cubemapFace = c.face;
        setup.depthSlice = c.slice;
        m_Device->SetRenderTargets(setup);
        m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
        EXPECT_EQ(c.level, Pass().colorAttachments[0].level) << c.dimension;
        EXPECT_EQ(c.attachmentSlice, Pass().colorAttachments[0].slice) << c.dimension;
        EXPECT_EQ(c.plane, Pass().colorAttachments[0].depthPlane) << c.dimension;
        m_Device->EndRenderPass();
        m_Device->DestroyRenderSurface(surface);
    }
}

TEST_F(MetalDeviceTest, TheViewportFlipsOnTheBackBufferOnly)
{
    RectInt rect;
    rect.x = 4;
    rect.y = 8;
    rect.width = 20;
    rect.height = 10;
    m_Device->SetViewport(rect); // back buffer: 64 x 48
    m_Device->EnsureRenderPass();
    EXPECT_EQ("render.setViewport 4 30 20 10 0 1", CurrentCommands()[CurrentCommands().size() - 2]);
    EXPECT_EQ(rect, m_Device->GetViewport());

    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(40, 64, 48, 1, 1, kTexDim2D, 7, 0);
    m_Device->SetRenderTargets(SetupOf(color));
    m_Device->SetViewport(rect);
    m_Device->EnsureRenderPass();
    EXPECT_EQ("render.setViewport 4 8 20 10 0 1", CurrentCommands()[CurrentCommands().size() - 2]);
    m_Device->DestroyRenderSurface(color);
}

TEST_F(MetalDeviceTest, AClearBeforeAnyDrawBecomesTheLoadActionsWithReversedDepth)
{
    m_Device->Clear(kGfxClearAll, kRed, 0.25f, 7);
    const mtl::RenderPassDescriptor& pass = Pass();
    EXPECT_EQ(mtl::LoadActionClear, pass.colorAttachments[0].loadAction);
    EXPECT_EQ(1.0, pass.colorAttachments[0].clearColor.red);
    EXPECT_EQ(mtl::LoadActionClear, pass.depthAttachment.loadAction);
    EXPECT_DOUBLE_EQ(0.75, pass.depthAttachment.clearDepth);
    EXPECT_EQ(mtl::LoadActionClear, pass.stencilAttachment.loadAction);
    EXPECT_EQ(7u, pass.stencilAttachment.clearStencil);
    float depth = 0;
    GetMainDisplayDepthTexture()->getBytes(&depth, 4, mtl::MakeRegion2D(10, 10, 1, 1), 0);
    EXPECT_FLOAT_EQ(0.75f, depth);
}

// A clear inside an open pass draws a quad; depth and stencil get the values asked for.
TEST_F(MetalDeviceTest, AClearAfterADrawWritesTheRequestedDepthAndStencil)
{
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    ASSERT_TRUE(m_Device->IsRenderPassOpen());
    m_Device->Clear(kGfxClearDepth | kGfxClearStencil, kRed, 0.25f, 9);
    const mtl::RenderCommandEncoderPtr& encoder = m_Device->GetRenderEncoder();
    ASSERT_TRUE(encoder->currentDepthStencil);
    const mtl::DepthStencilDescriptor& ds = encoder->currentDepthStencil->descriptor;
    EXPECT_EQ(mtl::CompareFunctionAlways, ds.depthCompareFunction);
    EXPECT_TRUE(ds.depthWriteEnabled);
    EXPECT_TRUE(ds.stencilEnabled);
    EXPECT_EQ(mtl::StencilOperationReplace, ds.frontFaceStencil.depthStencilPassOperation);
    EXPECT_EQ(mtl::StencilOperationReplace, ds.backFaceStencil.depthStencilPassOperation);
    EXPECT_EQ(9u, encoder->currentStencilReference);
    // Four vertices of (x, y, z, w, r, g, b, a): z is the stored (reversed) depth.
    ASSERT_EQ(4u * 8u * sizeof(float), encoder->lastVertexBytes.size());
    float z[4];
    for (int v = 0; v < 4; ++v)
        std::memcpy(&z[v], encoder->lastVertexBytes.data() + (v * 8 + 2) * sizeof(float), sizeof(float));
    for (float value : z)
        EXPECT_FLOAT_EQ(0.75f, value);
    EXPECT_EQ("render.drawPrimitives 4 0 4 1", CurrentCommands().back());
    // Colour was not asked for: the quad's pipeline writes none.
    ASSERT_TRUE(encoder->currentPipeline);
    EXPECT_EQ(0u, encoder->currentPipeline->descriptor.colorAttachments[0].writeMask);
}

TEST_F(MetalDeviceTest, EqualBlendDescriptorsShareOnePipeline)
{
    UsePrograms();
    GfxBlendStateDesc first;
    first.targets[0].srcBlend = 5;
    first.targets[0].dstBlend = 10;
    GfxBlendStateDesc second = first;
    const DeviceBlendState* a = m_Device->CreateBlendState(first);
    const DeviceBlendState* b = m_Device->CreateBlendState(second);
    EXPECT_EQ(a, b);
    const uint32_t before = m_Device->GetMetalDevice().RenderPipelinesCreated();
    m_Device->SetBlendState(a);
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    m_Device->SetBlendState(b);
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(before + 1, m_Device->GetMetalDevice().RenderPipelinesCreated());
    ASSERT_TRUE(m_Device->GetLastPipeline());
    const mtl::RenderPipelineColorAttachmentDescriptor& color =
        m_Device->GetLastPipeline()->descriptor.colorAttachments[0];
    EXPECT_TRUE(color.blendingEnabled);
    EXPECT_EQ(5u, color.sourceRGBBlendFactor);

    // A partial write mask with opaque factors still goes through blending, so the mask applies.
    GfxBlendStateDesc masked;
    masked.targets[0].writeMask = 7;
    m_Device->SetBlendState(m_Device->CreateBlendState(masked));
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_TRUE(m_Device->GetLastPipeline()->descriptor.colorAttachments[0].blendingEnabled);
    EXPECT_EQ(7u, m_Device->GetLastPipeline()->descriptor.colorAttachments[0].writeMask);
}

TEST_F(MetalDeviceTest, DepthWriteIntoATargetWithoutDepthIsOff)
{
    UsePrograms();
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(50, 32, 32, 1, 1, kTexDim2D, 7, 0);
    m_Device->SetRenderTargets(SetupOf(color));
    GfxDepthStateDesc depth;
    depth.depthWrite = 1;
    m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_FALSE(m_Device->GetRenderEncoder()->currentDepthStencil);
    EXPECT_FALSE(m_Device->GetLastDepthStencil());
    EXPECT_EQ(mtl::PixelFormatInvalid, m_Device->GetLastPipeline()->descriptor.depthAttachmentPixelFormat);

    // With the back buffer's depth the same state writes, with the comparison mirrored.
    m_Device->EndRenderPass();
    depth.depthFunc = 2; // less
    m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    ASSERT_TRUE(m_Device->GetLastDepthStencil());
    EXPECT_TRUE(m_Device->GetLastDepthStencil()->descriptor.depthWriteEnabled);
    EXPECT_EQ(mtl::CompareFunctionGreater, m_Device->GetLastDepthStencil()->descriptor.depthCompareFunction);
    m_Device->DestroyRenderSurface(color);
}

TEST_F(MetalDeviceTest, AMissingChannelReadsOnesFromTheDefaultAttributeBuffer)
{
    UsePrograms();
    ChannelInfoArray layout = {};
    layout.channels[0] = {0, 0, 0, 3}; // position only
    VertexDeclaration declaration(layout);
    GfxDevice::VertexStreamSource stream;
    GfxBuffer* vertices = NewVertexStream(36, 12, stream);
    DrawBuffersRange range;
    range.vertexCount = 3;
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, &declaration, 0x5); // position and colour

    const mtl::BufferPtr& defaults = m_Device->GetDefaultAttributeBuffer();
    float values[4];
    std::memcpy(values, defaults->contents(), sizeof(values));
    for (float value : values)
        EXPECT_EQ(1.0f, value);
    const mtl::VertexDescriptor& vd = m_Device->GetLastPipeline()->descriptor.vertexDescriptor;
    EXPECT_EQ(mtl::VertexFormatFloat4, vd.attributes[2].format);
    EXPECT_EQ(5u, vd.attributes[2].bufferIndex); // first vertex buffer index 1, stream 4
    EXPECT_EQ(0u, vd.layouts[5].stepFunction);   // constant: every vertex reads the same four ones
    EXPECT_EQ(16u, vd.layouts[5].stride);
    EXPECT_EQ(mtl::VertexFormatFloat3, vd.attributes[0].format);
    std::vector<std::string> commands = CurrentCommands();
    EXPECT_NE(commands.end(), std::find(commands.begin(), commands.end(), "render.setVertexBuffer obj 0 5"));
    m_Device->DeleteBuffer(vertices);
}

TEST_F(MetalDeviceTest, ReadBackRowsCountFromTheBottom)
{
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(60, 4, 100, 1, 1, kTexDim2D, 7, 0);
    mtl::TexturePtr texture = m_Device->FindTexture(60);
    ASSERT_TRUE(texture);
    // Row r of the Metal texture (top first) holds the value r.
    std::vector<uint8_t>& pixels = texture->Storage(0, 0);
    for (uint32_t row = 0; row < 100; ++row)
        std::memset(pixels.data() + row * 16, int(row), 16);
    m_Device->SetRenderTargets(SetupOf(color));
    m_Device->EnsureRenderPass();
    std::vector<uint8_t> read;
    int32_t format = 0;
    uint32_t rowBytes = 0;
    ASSERT_TRUE(m_Device->ReadPixels(color, 0, 0, 4, 10, read, format, rowBytes));
    EXPECT_EQ(4, format);
    ASSERT_EQ(16u, rowBytes);
    ASSERT_EQ(160u, read.size());
    EXPECT_EQ(90, read[0]);
    EXPECT_EQ(99, read[9 * 16]);
    // The read-back waited for the GPU and the device records into a new command buffer.
    EXPECT_TRUE(m_Device->GetCurrentCommandBuffer());
    EXPECT_FALSE(m_Device->IsRenderPassOpen());
    m_Device->DestroyRenderSurface(color);
}

TEST_F(MetalDeviceTest, TexturesUploadLevelByLevelAndSubRectanglesLandInTheirLevel)
{
    const int32_t id = 70;
    std::vector<uint8_t> data(8 * 8 * 4 + 4 * 4 * 4 + 2 * 2 * 4 + 4, 0);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i / 4);
    m_Device->UploadTexture2D(id, kTexDim2D, data.data(), uint32_t(data.size()), 8, 8, 4, 4, 0, 0, 0);
    mtl::TexturePtr texture = m_Device->FindTexture(id);
    ASSERT_TRUE(texture);
    EXPECT_EQ(4u, texture->mipmapLevelCount());
    EXPECT_EQ(64, texture->Storage(0, 1)[0]); // level 1 follows level 0's 64 pixels
    const uint8_t patch[4] = {1, 2, 3, 4};
    m_Device->UploadTextureSubData2D(id, patch, 4, 2, 1, 1, 1, 1, 4, 0);
    uint8_t back[4];
    ASSERT_TRUE(texture->getBytes(back, 4, mtl::MakeRegion2D(1, 1, 1, 1), 2));
    EXPECT_EQ(0, std::memcmp(patch, back, 4));
    // An upload to an id that has a texture writes into it.
    m_Device->UploadTexture2D(id, kTexDim2D, data.data(), uint32_t(data.size()), 4, 4, 4, 1, 0, 0, 0);
    EXPECT_EQ(texture, m_Device->FindTexture(id));
    m_Device->DeleteTexture(id);
    EXPECT_FALSE(m_Device->FindTexture(id));
}

// A compressed format the device cannot sample is decoded on the CPU level by level, with the
// warning of its family on the console; one without a decoder is uploaded blank, never from memory
// nobody wrote.
TEST_F(MetalDeviceTest, CompressedFormatsTheDeviceLacksAreDecodedOrUploadedBlank)
{
    // The Metal device has no pixel format for DXT.
    // DXT1 8 x 8 (four blocks of opaque white), then its 4 x 4 level (one block of opaque red).
    std::vector<uint8_t> blocks(5 * 8, 0);
    for (size_t b = 0; b < 4; ++b)
        blocks[b * 8] = blocks[b * 8 + 1] = 0xFF;
    blocks[33] = 0xF8;
    ConsoleCapture console;
    m_Device->UploadTexture2D(80, kTexDim2D, blocks.data(), uint32_t(blocks.size()), 8, 8, kTexFormatDXT1, 2,
                              0, 0, 0);
    EXPECT_EQ(console.Text(), "WARNING: DXT texture format is not supported, decompressing texture\n");
    mtl::TexturePtr texture = m_Device->FindTexture(80);
    ASSERT_TRUE(texture);
    EXPECT_EQ(mtl::PixelFormatRGBA8Unorm, texture->pixelFormat());
    const std::vector<uint8_t>& level0 = texture->Storage(0, 0);
    EXPECT_TRUE(std::all_of(level0.begin(), level0.end(), [](uint8_t b) { return b == 255; }));
    const std::vector<uint8_t>& level1 = texture->Storage(0, 1);
    ASSERT_EQ(level1.size(), 4u * 4u * 4u);
    for (size_t i = 0; i < level1.size(); i += 4)
        EXPECT_EQ(std::vector<uint8_t>(level1.begin() + long(i), level1.begin() + long(i) + 4),
                  (std::vector<uint8_t>{255, 0, 0, 255}))
            << i / 4;

    // ATC: what the decoder gives for the same blocks.
    std::vector<uint8_t> atc(16 * 8);
    for (size_t i = 0; i < atc.size(); ++i)
        atc[i] = uint8_t(i * 29 + 7);
    std::vector<uint8_t> decoded(16 * 16 * 4);
    ASSERT_TRUE(DecodeATCImage(kTexFormatATC_RGB4, atc.data(), atc.size(), 16, 16, decoded.data(), 16 * 4));
    ConsoleCapture atcConsole;
    m_Device->UploadTexture2D(81, kTexDim2D, atc.data(), uint32_t(atc.size()), 16, 16, kTexFormatATC_RGB4, 1,
                              0, 0, 0);
    EXPECT_EQ(atcConsole.Text(), "WARNING: ATC texture format is not supported, decompressing texture\n");
    mtl::TexturePtr atcTexture = m_Device->FindTexture(81);
    ASSERT_TRUE(atcTexture);
    EXPECT_EQ(atcTexture->Storage(0, 0), decoded);

    // The crunched formats have no decoder: blank.
    std::vector<uint8_t> crunched(16 * 8, 0xAB);
    ConsoleCapture crunchConsole;
    m_Device->UploadTexture2D(82, kTexDim2D, crunched.data(), uint32_t(crunched.size()), 16, 16,
                              kTexFormatDXT1Crunched, 1, 0, 0, 0);
    EXPECT_EQ(crunchConsole.Text(),
              "WARNING: Crunch texture format is not supported, decompressing texture\n");
    mtl::TexturePtr blank = m_Device->FindTexture(82);
    ASSERT_TRUE(blank);
    const std::vector<uint8_t>& pixels = blank->Storage(0, 0);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; }));
    m_Device->DeleteTexture(82);
    m_Device->DeleteTexture(80);
    m_Device->DeleteTexture(81);
}

// The final blit keeps its pipeline while the screen's pixel format stays, and builds another
// when it changes.
TEST_F(MetalDeviceTest, TheFinalBlitKeepsItsPipelineForTheSameFormat)
{
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(90, 64, 48, 1, 1, kTexDim2D, 0, 0);
    std::vector<uint8_t>& pixels = static_cast<MetalRenderSurface*>(color)->texture->Storage(0, 0);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i);
    const uint32_t before = m_Device->GetMetalDevice().RenderPipelinesCreated();
    m_Device->FinalBlit(90);
    m_Device->FinalBlit(90);
    EXPECT_EQ(before + 1, m_Device->GetMetalDevice().RenderPipelinesCreated());
    EXPECT_TRUE(Recorded("render.drawIndexedPrimitives 3 6 0 obj 0 1"));
    EXPECT_TRUE(Recorded("render.setRenderPipelineState Final Blit"));
    // The screen's pixels are the source's (both BGRA 8-bit).
    EXPECT_EQ(pixels, GetMainDisplayDrawable()->Storage(0, 0));

    SetMetalDrawablePixelFormat(mtl::PixelFormatRGBA8Unorm);
    InitializeMetalRendering(); // the platform makes its drawable again
    m_Device->FinalBlit(90);
    EXPECT_EQ(before + 2, m_Device->GetMetalDevice().RenderPipelinesCreated());
    SetMetalDrawablePixelFormat(mtl::PixelFormatBGRA8Unorm);
    m_Device->DestroyRenderSurface(color);
}

// Each present hands the platform the frame's statistics.
TEST_F(MetalDeviceTest, PresentHandsThePlatformTheFrameStatistics)
{
    UsePrograms();
    m_Device->ResetFrameStats();
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 6, 1);
    m_Device->DrawNullGeometry(kPrimitivePoints, 4, 1);
    const uint64_t presents = GetMetalPresentCount();
    m_Device->PresentFrame();
    EXPECT_EQ(presents + 1, GetMetalPresentCount());
    const MetalPresentRecord record = GetLastMetalPresentRecord();
    EXPECT_EQ(2, record.drawCalls);
    EXPECT_EQ(2, record.batches);
    EXPECT_EQ(6, record.primitives);
    EXPECT_EQ(10, record.vertices);
}

TEST_F(MetalDeviceTest, TexturesWithEqualSettingsShareOneSampler)
{
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    for (int32_t id : {100, 101})
        m_Device->UploadTexture2D(id, kTexDim2D, pixels.data(), uint32_t(pixels.size()), 4, 4, 4, 1, 0, 0, 0);
    m_Device->SetTextureParams(100, kTexDim2D, 1, 1, 32, 0.0f, false, 0, 2);
    m_Device->SetTextureParams(101, kTexDim2D, 1, 1, 32, 0.0f, false, 0, 2);
    GfxTextureBinding bindings[2] = {{0, 0, 100}, {1, 1, 101}};
    m_Device->EnsureRenderPass();
    m_Device->SetTextures(kShaderStageFragment, 2, bindings);
    EXPECT_EQ(1u, m_Device->GetSamplerCount());
    // A different has-mips flag separates the samplers.
    m_Device->SetTextureParams(101, kTexDim2D, 1, 1, 32, 0.0f, true, 0, 2);
    bindings[1].textureID = 100;
    m_Device->SetTextures(kShaderStageFragment, 1, &bindings[1]);
    bindings[1].textureID = 101;
    m_Device->SetTextures(kShaderStageFragment, 1, &bindings[1]);
    EXPECT_EQ(2u, m_Device->GetSamplerCount());
    // Anisotropy 32 is capped at 16; bilinear filtering, clamped.
    std::vector<std::string> commands = CurrentCommands();
    EXPECT_NE(commands.end(), std::find(commands.begin(), commands.end(),
                                        "render.setFragmentSamplerState aniso 16 filter 1/1 wrap 0 1"));
    // An unknown id changes no binding and binds nothing.
    const size_t before = CurrentCommands().size();
    GfxTextureBinding unknown = {2, 2, 12345};
    m_Device->SetTextures(kShaderStageFragment, 1, &unknown);
    EXPECT_EQ(before, CurrentCommands().size());
}

// Each draw reads its constants from its own block: the next draw's block starts as a copy and is
// bound at its own offset, so the GPU still reads the previous draw's values where they were.
TEST_F(MetalDeviceTest, EveryDrawBindsItsConstantsAtItsOwnBlock)
{
    UsePrograms();
    GpuProgramParameters parameters;
    const int32_t buffer = parameters.AddConstantBuffer("Values", 64, 0);
    parameters.AddValueParam("_Scale", 4, 0, 0, 1, 1, buffer, 0, nullptr);
    parameters.Finish();
    std::vector<uint8_t> stream;
    auto word = [&](uint32_t value)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        stream.insert(stream.end(), bytes, bytes + 4);
    };
    const float scale = 2.5f;
    uint32_t scaleBits;
    std::memcpy(&scaleBits, &scale, 4);
    word(0xFFFF);
    word(1u << 16 | 0);
    word(scaleBits);
    word(0xFFFF);
    word(0);
    word(0xFFFFFFFFu);

    GpuProgram* programs[kShaderStageCount] = {nullptr, m_Vertex, m_Fragment};
    const GpuProgramParameters* parameterSets[kShaderStageCount] = {nullptr, &parameters, nullptr};
    const uint8_t* values[kShaderStageCount] = {nullptr, stream.data(), nullptr};
    m_Device->SetShadersMainThread(programs, parameterSets, values);
    const uint32_t first = m_Device->GetConstantRing().GetOffset(kShaderStageVertex, 0);
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    std::vector<std::string> commands = CurrentCommands();
    const std::string firstBind = "render.setVertexBuffer obj " + std::to_string(first) + " 0";
    const std::string secondBind = "render.setVertexBuffer obj " + std::to_string(first + 64) + " 0";
    EXPECT_NE(commands.end(), std::find(commands.begin(), commands.end(), firstBind));
    EXPECT_NE(commands.end(), std::find(commands.begin(), commands.end(), secondBind));
    const uint8_t* contents =
        static_cast<const uint8_t*>(m_Device->GetConstantRing().GetCurrentBuffer()->contents());
    float written[2];
    std::memcpy(&written[0], contents + first + 4, 4);
    std::memcpy(&written[1], contents + first + 64 + 4, 4);
    EXPECT_EQ(2.5f, written[0]);
    EXPECT_EQ(2.5f, written[1]);
    GpuProgram* none[kShaderStageCount] = {};
    const GpuProgramParameters* noParameters[kShaderStageCount] = {};
    const uint8_t* noValues[kShaderStageCount] = {};
    m_Device->SetShadersMainThread(none, noParameters, noValues);
}

TEST_F(MetalDeviceTest, ComputeBuffersHoldTheirDataBehindTheirCounter)
{
    m_Device->CreateComputeBuffer(1, 10, 16, 2); // with a counter: 164 bytes
    ASSERT_TRUE(m_Device->FindComputeBuffer(1));
    EXPECT_EQ(164u, m_Device->FindComputeBuffer(1)->length());
    std::vector<uint8_t> data(160);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i);
    m_Device->SetComputeBufferData(1, data.data(), 160);
    std::vector<uint8_t> back(200, 0xEE);
    m_Device->GetComputeBufferData(1, back.data(), 200); // copies the 160 bytes there are
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
    EXPECT_EQ(0xEE, back[160]);

    // Data larger than the buffer is refused and changes nothing.
    LogCapture log;
    std::vector<uint8_t> tooMuch(161, 0xFF);
    m_Device->SetComputeBufferData(1, tooMuch.data(), 161);
    EXPECT_TRUE(log.Contains("do not fit into compute buffer 1"));
    m_Device->GetComputeBufferData(1, back.data(), 160);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));

    // The counter is copied on the GPU; reading the destination waits for that command buffer.
    m_Device->SetComputeBufferCounterValue(1, 77);
    m_Device->CreateComputeBuffer(2, 4, 4, 0);
    m_Device->CopyComputeBufferCount(1, 2, 8);
    uint32_t words[4] = {};
    m_Device->GetComputeBufferData(2, words, sizeof(words));
    EXPECT_EQ(77u, words[2]);
    m_Device->CopyComputeBufferCount(1, 2, 16); // outside the 16 bytes
    EXPECT_TRUE(log.Contains("count copy at offset 16 lies outside compute buffer 2"));

    m_Device->CreateComputeBuffer(3, 0, 16, 0);
    EXPECT_EQ(1u, m_Device->FindComputeBuffer(3)->length());
    m_Device->DestroyComputeBuffer(1);
    EXPECT_FALSE(m_Device->FindComputeBuffer(1));
}

TEST_F(MetalDeviceTest, MultisampledTargetsResolveByTheirStoreAction)
{
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(110, 32, 32, 4, 1, kTexDim2D, 7, 0);
    MetalRenderSurface* metal = static_cast<MetalRenderSurface*>(color);
    ASSERT_TRUE(metal->texture);
    ASSERT_TRUE(metal->resolve);
    EXPECT_EQ(4u, metal->texture->sampleCount());
    m_Device->SetRenderTargets(SetupOf(color));
    m_Device->EnsureRenderPass();
    EXPECT_EQ(metal->texture, Pass().colorAttachments[0].texture);
    EXPECT_EQ(metal->resolve, Pass().colorAttachments[0].resolveTexture);
    EXPECT_EQ(mtl::StoreActionMultisampleResolve, Pass().colorAttachments[0].storeAction);
    EXPECT_EQ(metal->resolve, m_Device->FindTexture(110)); // the texture id samples the resolved twin

    // Resolve pending: the twin itself is rendered into, with nothing to resolve.
    m_Device->EndRenderPass();
    metal->metalFlags |= kMetalResolvePending;
    m_Device->SetRenderTargets(SetupOf(color));
    m_Device->EnsureRenderPass();
    EXPECT_EQ(metal->resolve, Pass().colorAttachments[0].texture);
    EXPECT_FALSE(Pass().colorAttachments[0].resolveTexture);
    // Leaving the surface clears the pending bit: its store action resolves it.
    m_Device->SetRenderTargets(
        SetupOf(m_Device->GetBackBufferColorSurface(), m_Device->GetBackBufferDepthSurface()));
    EXPECT_EQ(0u, metal->metalFlags & kMetalResolvePending);
    m_Device->DestroyRenderSurface(color);
}

TEST(MetalDeviceFrames, WithoutDepthResolvesTheBackBufferKeepsItsPendingBits)
{
    for (bool family3 : {false, true})
    {
        SetMetalScreenSize(16, 16);
        InitializeMetalRendering();
        GetMetalDevice()->SetFeatureSetSupported(mtl::FeatureSet_iOS_GPUFamily3_v1, family3);
        GfxDeviceMetal* device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        ASSERT_NE(nullptr, device);
        MetalRenderSurface* depth = static_cast<MetalRenderSurface*>(device->GetBackBufferDepthSurface());
        depth->metalFlags |= kMetalResolvePending;
        device->PresentFrame();
        EXPECT_EQ(family3 ? 0u : kMetalResolvePending, depth->metalFlags & kMetalResolvePending) << family3;
        SK_DELETE(device, kMemGfxDevice);
        ShutdownMetalRendering();
        ResetGraphicsCaps();
    }
}

// Grabbing a rectangle (bottom-left origin) of the active target into a render texture: a blit
// copy for equal formats, a CPU conversion to RGBA half for others.
TEST_F(MetalDeviceTest, GrabIntoRenderTextureCopiesTheRectangleCountedFromTheBottom)
{
    for (int32_t destinationFormat : {7, 2}) // RGBA 8-bit, RGBA half
    {
        RenderSurfaceHandle source = m_Device->CreateRenderColorSurface(120, 4, 8, 1, 1, kTexDim2D, 7, 0);
        RenderSurfaceHandle target =
            m_Device->CreateRenderColorSurface(121, 2, 2, 1, 1, kTexDim2D, destinationFormat, 0);
        mtl::TexturePtr sourceTexture = static_cast<MetalRenderSurface*>(source)->texture;
        // Texture row r (top first) holds 10 * r in every channel.
        for (uint32_t row = 0; row < 8; ++row)
            std::memset(sourceTexture->Storage(0, 0).data() + row * 16, int(10 * row), 16);
        m_Device->SetRenderTargets(SetupOf(source));
        m_Device->EnsureRenderPass();
        m_Device->GrabIntoRenderTexture(target, nullptr, 1, 1, 2,
                                        2); // engine rows 1 and 2: texture rows 6 and 5
        EXPECT_FALSE(m_Device->IsRenderPassOpen());
        mtl::TexturePtr grabbed = static_cast<MetalRenderSurface*>(target)->texture;
        if (destinationFormat == 7)
        {
            EXPECT_EQ(50, grabbed->Storage(0, 0)[0]);
            EXPECT_EQ(60, grabbed->Storage(0, 0)[8]);
        }
        else
        {
            // The same picture as the copy: 50 / 255 in the top row, 60 / 255 below it.
            uint16_t top, below;
            std::memcpy(&top, grabbed->Storage(0, 0).data(), 2);
            std::memcpy(&below, grabbed->Storage(0, 0).data() + 16, 2);
            EXPECT_EQ(FloatToHalfMetal(50.0f / 255.0f) >> 4, top >> 4);
            EXPECT_EQ(FloatToHalfMetal(60.0f / 255.0f) >> 4, below >> 4);
        }
        m_Device->DestroyRenderSurface(source);
        m_Device->DestroyRenderSurface(target);
    }
}

// Uploads never read past the data they are given, nor write data of one format into a texture
// of another.
TEST_F(MetalDeviceTest, UploadsThatDoNotMatchTheirDataAreRefused)
{
    LogCapture log;
    std::vector<uint8_t> small(8 * 8 * 4 - 1, 0x11);
    m_Device->UploadTexture2D(130, kTexDim2D, small.data(), uint32_t(small.size()), 8, 8, 4, 1, 0, 0, 0);
    EXPECT_FALSE(m_Device->FindTexture(130));
    EXPECT_TRUE(log.Contains("bytes of data hold fewer than its levels need"));

    std::vector<uint8_t> rgba(8 * 8 * 4, 0x22);
    m_Device->UploadTexture2D(130, kTexDim2D, rgba.data(), uint32_t(rgba.size()), 8, 8, 4, 1, 0, 0, 0);
    ASSERT_TRUE(m_Device->FindTexture(130));
    std::vector<uint8_t> patch(3 * 3 * 4, 0x33);
    m_Device->UploadTextureSubData2D(130, patch.data(), uint32_t(patch.size() - 1), 0, 0, 0, 3, 3, 4, 0);
    EXPECT_TRUE(log.Contains("sub-rectangle upload to texture 130 refused"));
    EXPECT_EQ(0x22, m_Device->FindTexture(130)->Storage(0, 0)[0]);
    std::vector<uint8_t> floats(3 * 3 * 16, 0x44); // RGBA float pixels into an RGBA 8-bit texture
    log.Clear();
    m_Device->UploadTextureSubData2D(130, floats.data(), uint32_t(floats.size()), 0, 0, 0, 3, 3, 20, 0);
    EXPECT_TRUE(log.Contains("sub-rectangle upload to texture 130 refused"));

    // A whole upload in another format gives the id a new texture instead of overrunning the data.
    std::vector<uint8_t> alpha(8 * 8, 0x55);
    const mtl::TexturePtr before = m_Device->FindTexture(130);
    m_Device->UploadTexture2D(130, kTexDim2D, alpha.data(), uint32_t(alpha.size()), 8, 8, 1, 1, 0, 0, 0);
    ASSERT_TRUE(m_Device->FindTexture(130));
    EXPECT_NE(before, m_Device->FindTexture(130));
    EXPECT_EQ(mtl::PixelFormatA8Unorm, m_Device->FindTexture(130)->pixelFormat());
    EXPECT_EQ(0x55, m_Device->FindTexture(130)->Storage(0, 0)[63]);
}

TEST_F(MetalDeviceTest, BlockCompressedTexturesDropTheirSmallestLevels)
{
    struct Case
    {
        int32_t id, dimension, format, size, mipCount;
        uint32_t levels;
    };
    const Case cases[] = {
        {140, kTexDimCube, 32, 512, 10, 6}, // PVRTC 4 bpp cubemap: a 16-texel minimum
        {141, kTexDim2D, 32, 512, 10, 7},   // PVRTC 4 bpp: an 8-texel minimum
        {142, kTexDimCube, 4, 512, 10, 10}, // RGBA 8-bit keeps every level
        {143, kTexDim2D, 32, 8, 1, 1},
    };
    for (const Case& c : cases)
    {
        if (c.dimension == kTexDimCube)
            m_Device->UploadTextureCube(c.id, nullptr, 0, c.size, c.format, c.mipCount, 0, 0);
        else
            m_Device->UploadTexture2D(c.id, kTexDim2D, nullptr, 0, c.size, c.size, c.format, c.mipCount, 0, 0,
                                      0);
        ASSERT_TRUE(m_Device->FindTexture(c.id)) << c.id;
        EXPECT_EQ(c.levels, m_Device->FindTexture(c.id)->mipmapLevelCount()) << c.id;
        m_Device->DeleteTexture(c.id);
    }
}

// A buffer drawn in a frame the GPU has not completed is never written in place: the write goes
// to another copy, which starts with the old contents; once the GPU caught up, copies are reused.
TEST_F(MetalDeviceTest, BufferWritesNeverTouchACopyTheGpuMayStillRead)
{
    UsePrograms();
    m_Queue->SetManualCompletion(true);
    ChannelInfoArray layout = {};
    layout.channels[0] = {0, 0, 0, 3};
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
    GfxBuffer* vertices = m_Device->CreateVertexBuffer();
    const float first[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    m_Device->UpdateBuffer(vertices, 1, 0, sizeof(first), first);
    GfxDevice::VertexStreamSource stream;
    stream.buffer = vertices;
    stream.stride = 12;
    DrawBuffersRange range;
    range.vertexCount = 3;
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);
    m_Device->PresentFrame(); // the frame that read the buffer is in flight
    auto* inFlight = reinterpret_cast<mtl::Buffer*>(m_Device->GetNativeVertexBufferPointer(vertices));
    ASSERT_NE(nullptr, inFlight);

    float* write = static_cast<float*>(m_Device->BeginBufferWrite(vertices, 12, 12));
    ASSERT_NE(nullptr, write);
    write[0] = 7.0f;
    m_Device->EndBufferWrite(vertices, 12);
    // The first three floats came along; the copy the GPU reads still holds the old values.
    EXPECT_NE(inFlight, reinterpret_cast<mtl::Buffer*>(m_Device->GetNativeVertexBufferPointer(vertices)));
    EXPECT_EQ(1.0f, static_cast<const float*>(inFlight->contents())[3]);
    EXPECT_EQ(1.0f, write[-3]);
    EXPECT_EQ(7.0f, write[0]);

    // Frames complete: the next write may use the first copy again instead of a new buffer.
    m_Device->PresentFrame();
    while (m_Queue->CompleteNext())
    {
    }
    const uint32_t buffersBefore = m_Device->GetMetalDevice().BuffersCreated();
    for (int i = 0; i < 6; ++i)
        m_Device->UpdateBuffer(vertices, 1, 0, sizeof(first), first);
    EXPECT_EQ(buffersBefore, m_Device->GetMetalDevice().BuffersCreated());
    m_Device->DeleteBuffer(vertices);
}

namespace
{
struct DeviceEvent
{
    void* device;
    int type;
    int event;
};
std::vector<DeviceEvent> g_DeviceEvents;
void RecordDeviceEvent(void* device, int type, int event)
{
    g_DeviceEvents.push_back({device, type, event});
}
} // namespace

// Without a GPU the device is not made; a device tells the native plug-ins when it starts (with
// the Metal device) and when it shuts down.
TEST(MetalDeviceCreation, NativePluginsHearOfTheDeviceAndNoGpuMeansNoDevice)
{
    ShutdownMetalRendering();
    SetMetalDeviceAvailable(false);
    EXPECT_EQ(nullptr, CreateGfxDeviceMetal());
    SetMetalDeviceAvailable(true);

    NativePlugins::CreatePluginList();
    const NativePluginEntry entry = {nullptr, &RecordDeviceEvent, nullptr, nullptr, nullptr, nullptr};
    ASSERT_TRUE(NativePlugins::RegisterPlugin(entry));
    g_DeviceEvents.clear();
    SetMetalScreenSize(16, 16);
    GfxDevice* device = CreateGfxDeviceMetal();
    ASSERT_NE(nullptr, device);
    ASSERT_EQ(1u, g_DeviceEvents.size());
    EXPECT_EQ(GetMetalDevice().get(), g_DeviceEvents[0].device);
    EXPECT_EQ(kGfxRendererMetal, g_DeviceEvents[0].type);
    EXPECT_EQ(kGfxDeviceEventInitialize, g_DeviceEvents[0].event);
    EXPECT_EQ(kGfxRendererMetal, NativePlugins::GetCurrentDeviceType());
    SK_DELETE(device, kMemGfxDevice);
    ASSERT_EQ(2u, g_DeviceEvents.size());
    EXPECT_EQ(nullptr, g_DeviceEvents[1].device);
    EXPECT_EQ(kGfxDeviceEventShutdown, g_DeviceEvents[1].event);
    NativePlugins::UnregisterPlugin(entry);
    NativePlugins::ReleasePluginList();
    ShutdownMetalRendering();
    ResetGraphicsCaps();
}
