/*
 * Drives a display surface through build, render, present and teardown on the recording Metal
 * layer, then checks the texture cache that can back its target. The fixture requests Metal,
 * initialises the platform and hands the display's queue to the engine; Build fills in the
 * surface's inputs, makes its buffers and binds them. Results are judged by the recorded command
 * strings and by pixel bytes read back from textures. The final test does without the fixture,
 * because it needs Metal not to be requested.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Platform/Metal/DisplaySurfaceMTL.h"
#include "Platform/Metal/PlatformMetal.h"
#include "Platform/Metal/TextureCacheMTL.h"
#include "TestSupport/RecordingMetalEngine.h"
#include "TestSupport/LogCapture.h"

namespace
{
using RecordingEngine = RecordingMetalEngine;

class MetalSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CreateTextureCache returns null unless Metal is requested and a device exists, so the
        // cache tests depend on these first two calls.
        SetMetalPlatformRequested(true);
        InitializeMetalRendering();
        InitRenderingMTL();
        device = GetMetalDevice();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a null
        // device; TearDown still runs.
        ASSERT_NE(device, nullptr);
        engine.queue = GetMainDisplayCommandQueue();
    }
    void TearDown() override
    {
        // The platform state outlives the fixture, so both the objects and the request are
        // withdrawn to keep them from leaking into later tests.
        ShutdownMetalRendering();
        SetMetalPlatformRequested(false);
    }
    // A surface over a 64 x 48 layer with the given target size and samples.
    void Build(uint32_t targetW, uint32_t targetH, int32_t samples, int32_t srgb = 0, int32_t cache = 0)
    {
        // The build calls below take nothing but the surface, so sizes, samples and flags must be
        // in place before them. A target of 64 x 48 matches the layer; any other size needs an
        // offscreen texture.
        InitDisplaySurfaceMTL(surface, &layer, device);
        surface.systemWidth = 64;
        surface.systemHeight = 48;
        surface.targetWidth = targetW;
        surface.targetHeight = targetH;
        surface.msaaSamples = samples;
        surface.srgb = srgb;
        surface.useCVTextureCache = cache;
        BuildSystemBuffersMTL(surface);
        BuildTargetBuffersMTL(surface);
        BuildDepthBufferMTL(surface);
        BindEngineSurfacesMTL(surface, engine);
    }
    static std::vector<uint8_t> Pixel(const mtl::TexturePtr& texture, uint32_t x, uint32_t y)
    {
        // Four bytes hold one BGRA pixel, which is also the row pitch of a 1 x 1 region, so this
        // suits four-byte formats only.
        std::vector<uint8_t> bgra(4);
        texture->getBytes(bgra.data(), 4, mtl::MakeRegion2D(x, y, 1, 1), 0);
        return bgra;
    }

    mtl::DevicePtr device;
    // Build gives the surface the address of this layer. Members are destroyed in reverse order,
    // so the layer outlives the surface.
    MetalDisplayLayer layer{64, 48};
    VexelDisplaySurfaceMTL surface;
    RecordingEngine engine{nullptr};
};
} // namespace

TEST_F(MetalSurfaceTest, FrameClearsResolvesTheMultisampledTargetIntoTheDrawableAndPresents)
{
    Build(64, 48, 4);
    ASSERT_NE(surface.multisampleColorTexture, nullptr);
    EXPECT_EQ(surface.offscreenColorTexture, nullptr) << "target size equals the drawable's";
    EXPECT_EQ(surface.multisampleColorTexture->sampleCount(), 4u);
    EXPECT_EQ(surface.depthTexture->pixelFormat(), mtl::PixelFormatDepth32Float);
    EXPECT_EQ(surface.stencilTexture->pixelFormat(), mtl::PixelFormatStencil8);
    EXPECT_FALSE(layer.presentsWithTransaction);
    EXPECT_TRUE(layer.drawsAsynchronously);
    EXPECT_FALSE(layer.framebufferOnly);
    EXPECT_EQ(layer.backgroundColor[3], 1.0f);

    // Drops whatever was committed while building, so that the history starts with this frame.
    engine.queue->ClearCommittedCommands();
    engine.RenderFrame(surface, mtl::ClearColor{1.0, 0.0, 0.0, 1.0});
    const std::vector<std::string> expected = {
        "commit ", "render.begin color0(targetAAColorRT level 0 slice 0 plane 0 Clear Resolve resolve)",
        "render.endEncoding", "presentDrawable drawable"};
    std::vector<std::string> commands = engine.queue->CommittedCommands();
    // The erase below steps back four entries from the end, which is only valid when at least four
    // exist. Only those last four are compared; a frame may record other commands ahead of them.
    ASSERT_GE(commands.size(), expected.size());
    commands.erase(commands.begin(), commands.end() - long(expected.size()));
    EXPECT_EQ(commands, expected);
    ASSERT_NE(engine.presented, nullptr);
    // Red reads back as 0, 0, 255, 255 because the bytes are in BGRA order. Checking opposite
    // corners shows that the resolve reached both ends of the 64 x 48 drawable.
    EXPECT_EQ(Pixel(engine.presented, 0, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(engine.presented, 63, 47), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(surface.drawable, nullptr) << "no drawable is held between frames";
    EXPECT_EQ(surface.drawableTexture, nullptr);
    EXPECT_EQ(engine.resolvedCallbacks, 1);
    TeardownDisplaySurfaceMTL(surface, engine);
    EXPECT_EQ(engine.destroyed, 4);
}

TEST_F(MetalSurfaceTest, OffscreenTargetIsCopiedOntoTheDrawableBeforePresent)
{
    // At 32 x 24 the target differs from the 64 x 48 layer, so the multisampled texture resolves
    // into an offscreen one, which is then copied to the drawable.
    Build(32, 24, 4);
    ASSERT_NE(surface.offscreenColorTexture, nullptr);
    EXPECT_EQ(surface.offscreenColorTexture->label, "targetColorRT");
    EXPECT_EQ(surface.multisampleColorTexture->label, "targetAAColorRT");
    const RecordedMetalSurface& color = *RecordingEngine::W(surface.engineColorBuffer);
    EXPECT_EQ(color.texture, surface.multisampleColorTexture);
    EXPECT_EQ(color.resolve, surface.offscreenColorTexture);
    engine.RenderFrame(surface, mtl::ClearColor{0.0, 1.0, 0.0, 1.0});
    EXPECT_EQ(engine.blits, 1);
    // (31, 23) is the last pixel of the 32 x 24 target and is green. (40, 40) lies beyond it and
    // stays zero, so the copy places the target at the origin without scaling it up.
    EXPECT_EQ(Pixel(engine.presented, 31, 23), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(engine.presented, 40, 40), (std::vector<uint8_t>{0, 0, 0, 0}))
        << "outside the copied target";
}

TEST_F(MetalSurfaceTest, PixelFormatsFollowSrgb)
{
    struct Case
    {
        int32_t srgb;
        mtl::PixelFormat format;
    };
    // A 32 x 24 target with 2 samples has both an offscreen and a multisampled texture, so one
    // build lets the format be checked on the layer and on both textures.
    for (const Case& c : {Case{0, mtl::PixelFormatBGRA8Unorm}, Case{1, mtl::PixelFormatBGRA8Unorm_sRGB}})
    {
        VexelDisplaySurfaceMTL fresh;
        // Starts the pass from a default surface, so nothing set for the previous format carries
        // over.
        surface = std::move(fresh);
        Build(32, 24, 2, c.srgb);
        EXPECT_EQ(layer.pixelFormat, c.format);
        EXPECT_EQ(surface.colorPixelFormat, uint32_t(c.format));
        EXPECT_EQ(surface.offscreenColorTexture->pixelFormat(), c.format);
        EXPECT_EQ(surface.multisampleColorTexture->pixelFormat(), c.format);
        TeardownDisplaySurfaceMTL(surface, engine);
    }
}

TEST_F(MetalSurfaceTest, DeviceWithoutSampleCountAnswerTakesOnlyOneAndFour)
{
    // Makes the device act as one that lacks the sample-count query; support then comes down to 1
    // and 4.
    device->SetRespondsToSupportsTextureSampleCount(false);
    EXPECT_TRUE(SampleCountSupported(*device, 1));
    EXPECT_FALSE(SampleCountSupported(*device, 2));
    EXPECT_TRUE(SampleCountSupported(*device, 4));
    // A request for 2 samples is raised to 4. Depth and stencil must follow, since Metal requires
    // the attachments of a render pass to share one sample count.
    Build(64, 48, 2);
    EXPECT_EQ(surface.multisampleColorTexture->sampleCount(), 4u);
    EXPECT_EQ(surface.depthTexture->sampleCount(), 4u);
    EXPECT_EQ(surface.stencilTexture->sampleCount(), 4u);
}

TEST_F(MetalSurfaceTest, MissingDrawableSkipsTheFrameAndATexturelessOneWithdrawsTheSurfaces)
{
    Build(64, 48, 0);
    layer.drawablesAvailable = false;
    engine.queue->ClearCommittedCommands();
    engine.RenderFrame(surface, mtl::ClearColor{1, 1, 1, 1});
    // Searches for part of the line because a recorded present also carries the drawable's label,
    // as in "presentDrawable drawable".
    for (const std::string& line : engine.queue->CommittedCommands())
        EXPECT_EQ(line.find("presentDrawable"), std::string::npos) << line;
    layer.drawablesAvailable = true;
    layer.drawablesWithoutTexture = true;
    engine.RenderFrame(surface, mtl::ClearColor{1, 1, 1, 1});
    EXPECT_EQ(engine.forgotten, 1);
    // The history was cleared once, before the first frame, so this pass covers the commands of
    // both frames.
    for (const std::string& line : engine.queue->CommittedCommands())
        EXPECT_EQ(line.find("presentDrawable"), std::string::npos) << line;
}

TEST_F(MetalSurfaceTest, CacheBackedTargetRendersIntoThePixelBuffer)
{
    Build(64, 48, 0, 0, 1);
    ASSERT_NE(surface.textureCache, nullptr);
    ASSERT_NE(surface.pixelBuffer, nullptr);
    // The colour target is the pixel buffer's own texture, so a rendered frame shows up at
    // BaseAddress without a copy.
    EXPECT_EQ(surface.offscreenColorTexture, surface.pixelBuffer->Storage());
    EXPECT_EQ(surface.cvPixelBuffer, surface.pixelBuffer.get());
    engine.RenderFrame(surface, mtl::ClearColor{0.0, 0.0, 1.0, 1.0});
    EXPECT_EQ(surface.pixelBuffer->BaseAddress()[0], 255) << "blue is the first byte of BGRA";
    ReleaseTargetBuffersMTL(surface);
    // cvPixelBuffer is the bare address of what pixelBuffer owns, so it has to be cleared when the
    // target is released or it would dangle.
    EXPECT_EQ(surface.cvTextureCache, nullptr);
    EXPECT_EQ(surface.cvPixelBuffer, nullptr);
}

TEST_F(MetalSurfaceTest, TextureCacheTurnsABgraBufferIntoALayerTextureWithTheSameBytes)
{
    TextureCacheRef cache = CreateTextureCache();
    ASSERT_NE(cache, nullptr);
    PixelBufferRef buffer = CreateCVPixelBuffer(5, 3);
    ASSERT_NE(buffer, nullptr);
    // Steps of 7 modulo 256 give all 60 bytes different values (1, 8, 15, and so on, wrapping from
    // 253 to 4), so a shifted or swapped byte fails the comparison.
    for (uint32_t i = 0; i < 5 * 3 * 4; ++i)
        buffer->BaseAddress()[i] = uint8_t(i * 7 + 1);
    CacheTextureRef texture = TextureFromCVImage(cache, buffer, 5, 3);
    ASSERT_NE(texture, nullptr);
    mtl::TexturePtr metal = GetMetalTextureFromCVTextureCache(texture);
    ASSERT_NE(metal, nullptr);
    EXPECT_EQ(metal->pixelFormat(), mtl::PixelFormatBGRA8Unorm);
    std::vector<uint8_t> bytes(5 * 3 * 4);
    // The row pitch of 20 is 5 pixels of 4 bytes, the same tight packing as the buffer, which lets
    // memcmp compare the two whole.
    ASSERT_TRUE(metal->getBytes(bytes.data(), 20, mtl::MakeRegion2D(0, 0, 5, 3), 0));
    EXPECT_EQ(0, std::memcmp(bytes.data(), buffer->BaseAddress(), bytes.size()));
    EXPECT_EQ(TextureFromCVTextureCache(texture), reinterpret_cast<uintptr_t>(metal.get()));

    LogCapture log;
    // The buffer is 5 wide, so asking for 4 is refused: sizes must match exactly, and a smaller
    // view is not made.
    EXPECT_EQ(TextureFromCVImage(cache, buffer, 4, 3), nullptr);
    EXPECT_TRUE(log.Contains("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6680"));
    PixelBufferRef out;
    // Zero width fails when the buffer is made; the null buffer then makes the texture step fail
    // too, so both results are null.
    EXPECT_EQ(CreateCVTextureWithPixelBuffer(cache, 0, 3, out), nullptr);
    EXPECT_EQ(out, nullptr);
}

TEST(MetalTextureCache, CreateFailsWithTheSameTextOnEitherApi)
{
    // The missing request alone is enough for the refusal, whether or not a device exists.
    SetMetalPlatformRequested(false);
    LogCapture log;
    EXPECT_EQ(CreateTextureCache(), nullptr);
    EXPECT_TRUE(log.Contains("Error at CVOpenGLESTextureCacheCreate: -6661"));
}
