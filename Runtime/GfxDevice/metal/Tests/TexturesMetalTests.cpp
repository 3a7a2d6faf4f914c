#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTest.h"
#include "Runtime/Image/ETCDecoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"

// ETC1 data, which Metal has no pixel format for, is decoded to RGBA 8-bit on upload after the
// warning of its family on the console; every level is decoded.
TEST_F(MetalDeviceTest, ETCDataTheGpuCannotSampleIsDecodedOnUpload)
{
    // An 8 x 8 level (four blocks) and a 4 x 4 level (one block).
    std::vector<uint8_t> blocks(5 * 8);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = uint8_t(i * 37 + 11);
    LogCapture log;
    ConsoleCapture console;
    m_Device->UploadTexture2D(400, kTexDim2D, blocks.data(), uint32_t(blocks.size()), 8, 8,
                              kTexFormatETC_RGB4, 2, 0, 0, 0);
    EXPECT_EQ(console.Text(), "WARNING: ETC texture format is not supported, decompressing texture\n");
    EXPECT_FALSE(log.Contains("has no decoder"));
    mtl::TexturePtr texture = m_Device->FindTexture(400);
    ASSERT_TRUE(texture);
    EXPECT_EQ(mtl::PixelFormatRGBA8Unorm, texture->pixelFormat());
    ASSERT_EQ(2u, texture->mipmapLevelCount());
    std::vector<uint8_t> expected(8 * 8 * 4), expectedLevel1(4 * 4 * 4);
    ASSERT_TRUE(DecodeETCImage(kTexFormatETC_RGB4, blocks.data(), 32, 8, 8, expected.data(), 32));
    ASSERT_TRUE(DecodeETCImage(kTexFormatETC_RGB4, blocks.data() + 32, 8, 4, 4, expectedLevel1.data(), 16));
    EXPECT_EQ(expected, texture->Storage(0, 0));
    EXPECT_EQ(expectedLevel1, texture->Storage(0, 1));
}

// Texture records come from blocks of 255: the 256th texture takes a second block, and a record
// freed in the first block is the next one handed out.
TEST_F(MetalDeviceTest, TextureRecordsComeFromBlocksOf255)
{
    const uint8_t pixel[4] = {1, 2, 3, 4};
    for (int32_t i = 0; i < 255; ++i)
        m_Device->UploadTexture2D(1000 + i, kTexDim2D, pixel, 4, 1, 1, kTexFormatRGBA32, 1, 0, 0, 0);
    EXPECT_EQ(1, m_Device->GetTextureRecordPool().GetBlockCount());
    EXPECT_EQ(0, m_Device->GetTextureRecordPool().GetFreeCount());
    m_Device->UploadTexture2D(2000, kTexDim2D, pixel, 4, 1, 1, kTexFormatRGBA32, 1, 0, 0, 0);
    EXPECT_EQ(2, m_Device->GetTextureRecordPool().GetBlockCount());
    const MetalTextureRecord* freed = m_Device->FindTextureRecord(1100);
    m_Device->DeleteTexture(1100);
    EXPECT_FALSE(m_Device->FindTexture(1100));
    m_Device->UploadTexture2D(2001, kTexDim2D, pixel, 4, 1, 1, kTexFormatRGBA32, 1, 0, 0, 0);
    EXPECT_EQ(freed, m_Device->FindTextureRecord(2001));
    EXPECT_EQ(256u, m_Device->GetTextureCount());
    // Every texture still reads its own record.
    for (int32_t i = 0; i < 255; ++i)
        if (i != 100)
        {
            EXPECT_TRUE(m_Device->FindTexture(1000 + i)) << i;
        }
}

// Multisampled depth surfaces get single-sample twins where the GPU resolves depth by a store
// action, or while a resolve is pending where it does not.
TEST(MetalDeviceSurfaces, MultisampledDepthSurfacesGetSingleSampleTwins)
{
    for (bool depthResolve : {true, false})
        for (bool pending : {false, true})
        {
            SetMetalScreenSize(16, 16);
            InitializeMetalRendering();
            GetMetalDevice()->SetFeatureSetSupported(mtl::FeatureSet_iOS_GPUFamily3_v1, depthResolve);
            GfxDeviceMetal* device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
            ASSERT_NE(nullptr, device);
            MetalRenderSurface* surface = static_cast<MetalRenderSurface*>(device->AllocRenderSurface(false));
            surface->width = surface->height = 16;
            surface->samples = 4;
            surface->dim = kTexDim2D;
            surface->metalFlags = pending ? kMetalResolvePending : 0;
            ASSERT_TRUE(device->CreateDepthRenderSurfacePlatform(surface, kDepthFormat24Stencil));
            const bool twins = depthResolve || pending;
            EXPECT_EQ(4u, surface->texture->sampleCount());
            EXPECT_EQ(mtl::PixelFormatStencil8, surface->stencil->pixelFormat());
            EXPECT_EQ(twins, bool(surface->resolveDepth)) << depthResolve << pending;
            EXPECT_EQ(twins, bool(surface->resolveStencil)) << depthResolve << pending;
            if (twins)
            {
                EXPECT_EQ(1u, surface->resolveDepth->sampleCount());
                EXPECT_EQ(mtl::PixelFormatStencil8, surface->resolveStencil->pixelFormat());
            }
            device->SetRenderSurfaceName(surface, "shadow");
            EXPECT_EQ("shadow", surface->stencil->label);
            if (twins)
            {
                EXPECT_EQ("shadow resolved", surface->resolveDepth->label);
            }
            device->DestroyRenderSurfacePlatform(surface);
            device->DeallocRenderSurface(surface);
            SK_DELETE(device, kMemGfxDevice);
            ShutdownMetalRendering();
            ResetGraphicsCaps();
        }
}

// The active depth surface's level 0 is copied into another depth surface's texture, and the pass
// is closed.
TEST_F(MetalDeviceTest, ResolvingDepthCopiesTheActiveDepthIntoATexture)
{
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(410, 8, 8, 1, 1, kTexDim2D, 7, 0);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, kDepthFormat16, 0);
    RenderSurfaceHandle copy = m_Device->CreateRenderDepthSurface(411, 8, 8, 1, kTexDim2D, kDepthFormat16, 0);
    m_Device->SetRenderTargets(SetupOf(color, depth));
    const float black[4] = {};
    m_Device->Clear(kGfxClearDepth, black, 0.25f, 0); // stored as 0.75
    m_Device->ResolveDepthIntoTexture(nullptr, copy);
    EXPECT_FALSE(m_Device->IsRenderPassOpen());
    float value = 0;
    ASSERT_TRUE(static_cast<MetalRenderSurface*>(copy)->texture->getBytes(&value, 4,
                                                                          mtl::MakeRegion2D(3, 3, 1, 1), 0));
    EXPECT_FLOAT_EQ(0.75f, value);
    EXPECT_EQ("blit.endEncoding", CurrentCommands().back());
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
    m_Device->DestroyRenderSurface(copy);
}

// Names reach the objects they label: buffers, and the pipelines of a named fragment program.
TEST_F(MetalDeviceTest, NamesLabelBuffersSamplersAndPipelines)
{
    UsePrograms();
    GfxBuffer* buffer = m_Device->CreateVertexBuffer();
    const uint8_t bytes[16] = {};
    m_Device->UpdateBuffer(buffer, 0, 0, sizeof(bytes), bytes);
    m_Device->SetBufferName(buffer, "Mesh VB");
    EXPECT_EQ("Mesh VB",
              reinterpret_cast<mtl::Buffer*>(m_Device->GetNativeVertexBufferPointer(buffer))->label);
    m_Device->DeleteBuffer(buffer);

    m_Device->SetGpuProgramName(m_Fragment, "Lit/Opaque");
    m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_TRUE(Recorded("render.setRenderPipelineState Lit/Opaque"));
}

// A cubemap array: six faces per cube, each face its levels one after another, face f of cube c in
// slice c x 6 + f. Data shorter than its faces, or faces of no bytes, are refused.
TEST_F(MetalDeviceTest, CubemapArraysTakeSixFacesPerCubeWithTheirLevels)
{
    // 2 cubes of 2 x 2 RGBA faces with 2 levels: 16 + 4 bytes per face; every byte of face i,
    // level j holds i * 4 + j.
    const uint32_t faceBytes = 20;
    std::vector<uint8_t> faces(12 * faceBytes);
    for (uint32_t face = 0; face < 12; ++face)
    {
        std::memset(faces.data() + face * faceBytes, int(face * 4), 16);
        std::memset(faces.data() + face * faceBytes + 16, int(face * 4 + 1), 4);
    }
    m_Device->UploadTextureCubeArray(430, faces.data(), faceBytes, 2, 2, kTexFormatRGBA32, 2, 0, 0);
    mtl::TexturePtr texture = m_Device->FindTexture(430);
    ASSERT_TRUE(texture);
    EXPECT_EQ(mtl::TextureTypeCubeArray, texture->textureType());
    EXPECT_EQ(2u, texture->arrayLength());
    ASSERT_EQ(12u, texture->sliceCount());
    ASSERT_EQ(2u, texture->mipmapLevelCount());
    for (uint32_t slice = 0; slice < 12; ++slice)
    {
        EXPECT_EQ(std::vector<uint8_t>(16, uint8_t(slice * 4)), texture->Storage(slice, 0)) << slice;
        EXPECT_EQ(std::vector<uint8_t>(4, uint8_t(slice * 4 + 1)), texture->Storage(slice, 1)) << slice;
    }
    // Another number of cubes makes a new texture; a plain cubemap upload to the id replaces it.
    m_Device->UploadTextureCubeArray(430, faces.data(), faceBytes, 1, 2, kTexFormatRGBA32, 2, 0, 0);
    EXPECT_EQ(6u, m_Device->FindTexture(430)->sliceCount());
    m_Device->UploadTextureCube(430, faces.data(), faceBytes, 2, kTexFormatRGBA32, 2, 0, 0);
    EXPECT_EQ(mtl::TextureTypeCube, m_Device->FindTexture(430)->textureType());
    m_Device->DeleteTexture(430);

    LogCapture log;
    m_Device->UploadTextureCubeArray(431, faces.data(), 8, 2, 2, kTexFormatRGBA32, 2, 0, 0);
    EXPECT_TRUE(log.Contains("do not fit into elements of 8 bytes"));
    m_Device->UploadTextureCubeArray(432, faces.data(), 0, 2, 2, kTexFormatRGBA32, 1, 0, 0);
    EXPECT_TRUE(log.Contains("cubemap array texture 432 refused: faces of 0 bytes"));
    m_Device->UploadTextureCubeArray(433, faces.data(), faceBytes, 400, 2, kTexFormatRGBA32, 1, 0, 0);
    EXPECT_TRUE(log.Contains("cubemap array texture 433 of 400 cubes refused"));
    for (int32_t id : {431, 432, 433})
        EXPECT_FALSE(m_Device->FindTexture(id)) << id;
}

// Block-compressed data the GPU samples goes in block by block, each level from its own bytes (a
// full chain of 8 x 8 keeps its two levels of whole blocks); data shorter than its levels is refused
// instead of read past.
TEST_F(MetalDeviceTest, CompressedUploadsTakeEachLevelFromItsOwnBytes)
{
    ASSERT_TRUE(GetGraphicsCaps().supportsTextureFormat[kTexFormatETC2_RGB]);
    std::vector<uint8_t> blocks(4 * 8 + 3 * 8); // levels of 8, 4, 2 and 1 texels
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = uint8_t(i + 1);
    LogCapture log;
    m_Device->UploadTexture2D(440, kTexDim2D, blocks.data(), uint32_t(blocks.size() - 1), 8, 8,
                              kTexFormatETC2_RGB, 4, 0, 0, 0);
    EXPECT_FALSE(m_Device->FindTexture(440));
    EXPECT_TRUE(log.Contains("bytes of data hold fewer than its levels need"));
    m_Device->UploadTexture2D(440, kTexDim2D, blocks.data(), uint32_t(blocks.size()), 8, 8,
                              kTexFormatETC2_RGB, 4, 0, 0, 0);
    mtl::TexturePtr texture = m_Device->FindTexture(440);
    ASSERT_TRUE(texture);
    EXPECT_EQ(mtl::PixelFormatETC2_RGB8, texture->pixelFormat());
    ASSERT_EQ(2u, texture->mipmapLevelCount());
    EXPECT_EQ(std::vector<uint8_t>(blocks.begin(), blocks.begin() + 32), texture->Storage(0, 0));
    EXPECT_EQ(std::vector<uint8_t>(blocks.begin() + 32, blocks.begin() + 40), texture->Storage(0, 1));
}
