/*
 * Exercises the recording Metal layer directly, then the platform functions that own the main
 * display's objects. The MetalLayer tests make their own device, so they share no GPU state; the
 * PlatformMetal tests work on process-wide state and must leave it fit for others. Work is
 * encoded, ended and committed, and checks of rendered pixels and command logs come after that.
 * With manual completion the test also plays the GPU, and a committed buffer stays pending until
 * CompleteNext.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "Platform/Metal/MetalLayer.h"
#include "Platform/Metal/PlatformMetal.h"

namespace
{
// Passes a refused texture back as null, so tests can also use it for descriptors the device must
// reject. The label "t" is what recorded commands print for the texture.
mtl::TexturePtr MakeTexture(mtl::Device& device, uint32_t width, uint32_t height, uint32_t levels = 1,
                            mtl::PixelFormat format = mtl::PixelFormatRGBA8Unorm)
{
    mtl::TextureDescriptor d;
    d.pixelFormat = format;
    d.width = width;
    d.height = height;
    d.mipmapLevelCount = levels;
    mtl::TexturePtr texture = device.newTextureWithDescriptor(d);
    if (texture)
        texture->label = "t";
    return texture;
}
} // namespace

TEST(MetalLayer, TextureRegionsUploadAndReadBackTheSameBytes)
{
    mtl::Device device;
    mtl::TexturePtr texture = MakeTexture(device, 8, 4, 2);
    ASSERT_TRUE(texture);
    // Twelve bytes are three RGBA pixels. The values run from 1 to 24, none of them zero, so
    // copied bytes can be told from untouched ones.
    uint8_t rows[2][12];
    for (int i = 0; i < 24; ++i)
        rows[i / 12][i % 12] = uint8_t(i + 1);
    // Three pixels by two rows at (2, 1) of level 0, source rows 12 bytes apart.
    ASSERT_TRUE(texture->replaceRegion(mtl::MakeRegion2D(2, 1, 3, 2), 0, rows, 12));
    uint8_t back[2][12] = {};
    ASSERT_TRUE(texture->getBytes(back, 12, mtl::MakeRegion2D(2, 1, 3, 2), 0));
    EXPECT_EQ(0, memcmp(rows, back, sizeof(rows)));
    // The pixel left of the region and row 0 stay zero.
    const std::vector<uint8_t>& level0 = texture->Storage(0, 0);
    // Level 0 is 8 pixels wide, so a row takes 32 bytes. Pixel (1, 1) starts at byte 36, just left
    // of the region; pixel (2, 1) starts at 40 and holds the first source byte.
    EXPECT_EQ(0, level0[1 * 32 + 1 * 4]);
    EXPECT_EQ(rows[0][0], level0[1 * 32 + 2 * 4]);
    // Level 1 is 4 x 2; a region beyond it is refused and copies nothing.
    EXPECT_FALSE(texture->replaceRegion(mtl::MakeRegion2D(2, 1, 3, 2), 1, rows, 12));
    // The texture has levels 0 and 1, so even a single pixel of level 2 is refused.
    EXPECT_FALSE(texture->getBytes(back, 12, mtl::MakeRegion2D(0, 0, 1, 1), 2));
    // A row pitch shorter than the region's row is refused.
    EXPECT_FALSE(texture->replaceRegion(mtl::MakeRegion2D(0, 0, 3, 1), 0, rows, 8));
}

TEST(MetalLayer, DeviceRefusesImpossibleTextures)
{
    mtl::Device device;
    EXPECT_FALSE(MakeTexture(device, 0, 4));
    EXPECT_FALSE(MakeTexture(device, 4, 4, 4)); // 4 x 4 has three levels
    EXPECT_TRUE(MakeTexture(device, 4, 4, 3));
}

TEST(MetalLayer, ClearLoadActionsFillAttachmentsAndEveryCallIsRecorded)
{
    mtl::Device device;
    mtl::CommandQueuePtr queue = device.newCommandQueue();
    mtl::TexturePtr color = MakeTexture(device, 4, 4);
    mtl::TexturePtr depth = MakeTexture(device, 4, 4, 1, mtl::PixelFormatDepth32Float);
    depth->label = "d";
    mtl::RenderPassDescriptor pass;
    pass.colorAttachments[0].texture = color;
    pass.colorAttachments[0].loadAction = mtl::LoadActionClear;
    pass.colorAttachments[0].storeAction = mtl::StoreActionStore;
    pass.colorAttachments[0].clearColor = {1.0, 0.5, 0.0, 1.0};
    // The depth store action keeps its default, which the log prints as DontCare. This layer still
    // holds the cleared value, as the read below shows; real Metal leaves such contents undefined,
    // so engine code must not count on it.
    pass.depthAttachment.texture = depth;
    pass.depthAttachment.loadAction = mtl::LoadActionClear;
    pass.depthAttachment.clearDepth = 0.25;
    mtl::CommandBufferPtr buffer = queue->commandBuffer();
    mtl::RenderCommandEncoderPtr encoder = buffer->renderCommandEncoderWithDescriptor(pass);
    encoder->setViewport({0, 0, 4, 4, 0, 1});
    encoder->drawPrimitives(mtl::PrimitiveTypeTriangle, 0, 3);
    encoder->endEncoding();
    buffer->commit();

    uint8_t pixel[4];
    ASSERT_TRUE(color->getBytes(pixel, 4, mtl::MakeRegion2D(3, 3, 1, 1), 0));
    EXPECT_EQ(255, pixel[0]);
    // 0.5 x 255 is 127.5, which rounds up to 128; truncation would give 127.
    EXPECT_EQ(128, pixel[1]);
    EXPECT_EQ(0, pixel[2]);
    float depthValue = 0;
    ASSERT_TRUE(depth->getBytes(&depthValue, 4, mtl::MakeRegion2D(2, 2, 1, 1), 0));
    EXPECT_FLOAT_EQ(0.25f, depthValue);

    // The commit line heads the list, ahead of commands encoded before the commit call. In the
    // draw line the first three numbers are the triangle type, first vertex and vertex count
    // passed above; the closing 1 is filled in by the layer.
    std::vector<std::string> expected = {"commit ",
                                         "render.begin color0(t level 0 slice 0 plane 0 Clear Store) depth(d "
                                         "level 0 slice 0 Clear DontCare 0.25)",
                                         "render.setViewport 0 0 4 4 0 1", "render.drawPrimitives 3 0 3 1",
                                         "render.endEncoding"};
    EXPECT_EQ(expected, queue->CommittedCommands());
    // Without manual completion the buffer has already completed when commit returns.
    EXPECT_EQ(mtl::CommandBufferStatusCompleted, buffer->status());
}

TEST(MetalLayer, BlitsCopyTexturesAndBuildMipLevels)
{
    mtl::Device device;
    mtl::CommandQueuePtr queue = device.newCommandQueue();
    mtl::TexturePtr source = MakeTexture(device, 4, 4, 3);
    mtl::TexturePtr destination = MakeTexture(device, 4, 4);
    std::vector<uint8_t>& level0 = source->Storage(0, 0);
    // i / 4 is the pixel number. Rows are 4 pixels, an even count, so odd numbers fall in odd
    // columns on every row and all four channels get the same value.
    for (size_t i = 0; i < level0.size(); ++i)
        level0[i] = (i / 4) % 2 == 0 ? 0 : 200; // columns alternate 0 and 200
    mtl::CommandBufferPtr buffer = queue->commandBuffer();
    mtl::BlitCommandEncoderPtr blit = buffer->blitCommandEncoder();
    // Takes the 2 x 2 block at (1, 1), which covers source columns 1 and 2, to the destination's
    // origin. A copy that ignored the source origin would put 0 first instead of 200.
    blit->copyFromTexture(source, 0, 0, {1, 1, 0}, {2, 2, 1}, destination, 0, 0, {0, 0, 0});
    blit->generateMipmapsForTexture(source);
    blit->endEncoding();
    buffer->commit();
    uint8_t copied[2 * 2 * 4];
    ASSERT_TRUE(destination->getBytes(copied, 8, mtl::MakeRegion2D(0, 0, 2, 2), 0));
    EXPECT_EQ(200, copied[0]); // source column 1
    EXPECT_EQ(0, copied[4]);   // source column 2
    // Each 2 x 2 block of level 0 holds two 0s and two 200s, so level 1 averages to 100. Level 2
    // averages four 100s, and byte 3 shows that alpha is filtered like the other channels.
    EXPECT_EQ(100, source->Storage(0, 1)[0]);
    EXPECT_EQ(100, source->Storage(0, 2)[3]);
}

TEST(MetalLayer, LibraryFindsTheFunctionsItsSourceDeclares)
{
    mtl::Device device;
    std::string error;
    mtl::LibraryPtr library = device.newLibraryWithSource(
        "struct V { float4 p [[position]]; };\n"
        "vertex V vprog(const device float4* v [[buffer(0)]], uint id [[vertex_id]]) { V o; return o; }\n"
        "fragment half4 fshader(V i [[stage_in]], texture2d<half> t [[texture(0)]]) { return half4(1); }\n"
        "kernel void CSMain(uint3 id [[thread_position_in_grid]]) {}\n",
        mtl::CompileOptions(), &error);
    ASSERT_TRUE(library) << error;
    ASSERT_TRUE(library->newFunctionWithName("vprog"));
    // The numbers are Metal's function types: 1 vertex, 2 fragment, 3 kernel.
    EXPECT_EQ(1, library->newFunctionWithName("vprog")->functionType());
    EXPECT_EQ(2, library->newFunctionWithName("fshader")->functionType());
    EXPECT_EQ(3, library->newFunctionWithName("CSMain")->functionType());
    EXPECT_FALSE(library->newFunctionWithName("missing"));
    // Source that declares no vertex, fragment or kernel function yields no library and fills in
    // the error text.
    EXPECT_FALSE(device.newLibraryWithSource("int x;", mtl::CompileOptions(), &error));
    EXPECT_FALSE(error.empty());
}

TEST(MetalLayer, FeatureSetAndSampleCountAnswersAreSettable)
{
    mtl::Device device;
    EXPECT_TRUE(device.supportsFeatureSet(mtl::FeatureSet_iOS_GPUFamily3_v1));
    // Feature sets are switched one by one: turning off family 3 leaves the answer for family 2 as
    // it was.
    device.SetFeatureSetSupported(mtl::FeatureSet_iOS_GPUFamily3_v1, false);
    EXPECT_FALSE(device.supportsFeatureSet(mtl::FeatureSet_iOS_GPUFamily3_v1));
    EXPECT_TRUE(device.supportsFeatureSet(mtl::FeatureSet_iOS_GPUFamily2_v1));
    device.SetSupportedSampleCounts(0x16);
    EXPECT_TRUE(device.supportsTextureSampleCount(4));
    EXPECT_FALSE(device.supportsTextureSampleCount(8));
}

// Manual completion: a thread waiting for a committed buffer stays blocked until the test's GPU
// thread completes it, and the completion handler runs on that GPU thread.
TEST(MetalLayer, ManualCompletionRunsHandlersOnTheCompletingThread)
{
    mtl::Device device;
    mtl::CommandQueuePtr queue = device.newCommandQueue();
    queue->SetManualCompletion(true);
    mtl::CommandBufferPtr buffer = queue->commandBuffer();
    // Written by the GPU thread and read only after that thread is joined, so it needs no lock.
    std::thread::id handlerThread;
    buffer->addCompletedHandler([&](mtl::CommandBuffer&) { handlerThread = std::this_thread::get_id(); });
    std::atomic<bool> waited{false};
    // The lambda uses the test's locals by reference, so the thread has to be joined before they
    // go out of scope.
    std::thread waiter(
        [&]
        {
            buffer->commit();
            buffer->waitUntilCompleted();
            waited = true;
        });
    // Waits until the other thread's commit has arrived; otherwise CompleteNext could find an
    // empty queue and return false.
    ASSERT_TRUE(queue->WaitForPending(1, 10000));
    // Holds whatever the thread timing, because nothing has completed the buffer yet and
    // waitUntilCompleted cannot return.
    EXPECT_FALSE(waited.load());
    EXPECT_EQ(mtl::CommandBufferStatusCommitted, buffer->status());
    std::thread gpu([&] { EXPECT_TRUE(queue->CompleteNext()); });
    // The id is taken before the join, since a joined std::thread reports the empty id.
    std::thread::id gpuId = gpu.get_id();
    gpu.join();
    waiter.join();
    EXPECT_TRUE(waited.load());
    EXPECT_EQ(gpuId, handlerThread);
    // The one pending buffer is done, so there is nothing left to complete and the count stays at
    // 1.
    EXPECT_FALSE(queue->CompleteNext());
    EXPECT_EQ(1u, queue->CompletedCount());
}

TEST(PlatformMetal, ThePlatformAnswersOpenGLES3UnlessTheMetalLayerIsAskedFor)
{
    SetMetalPlatformRequested(false);
    EXPECT_EQ(3, GetMetalPlatformRenderingAPI());
    SetMetalPlatformRequested(true);
    EXPECT_EQ(kPlatformAPIMetal, GetMetalPlatformRenderingAPI());
    // The request is process-wide, so it is put back for the tests that follow.
    SetMetalPlatformRequested(false);
}

TEST(PlatformMetal, WithoutAGpuThereIsNoDeviceQueueOrDrawable)
{
    // Initialising without a GPU returns early and drops nothing, so the null checks below also
    // need earlier tests to have shut the platform down.
    SetMetalDeviceAvailable(false);
    InitializeMetalRendering();
    EXPECT_FALSE(GetMetalDevice());
    EXPECT_FALSE(GetMainDisplayCommandQueue());
    SetMetalDeviceAvailable(true);
    ASSERT_TRUE(SetMetalScreenSize(32, 16));
    // The refused call leaves 32 x 16 in place, as the drawable's width confirms. Shutdown does
    // not restore the default size either, so 32 x 16 stays set after this test.
    EXPECT_FALSE(SetMetalScreenSize(0, 16));
    InitializeMetalRendering();
    ASSERT_TRUE(GetMainDisplayDrawable());
    EXPECT_EQ(32u, GetMainDisplayDrawable()->width());
    EXPECT_EQ(mtl::PixelFormatDepth32Float, GetMainDisplayDepthTexture()->pixelFormat());
    EXPECT_EQ(mtl::PixelFormatStencil8, GetMainDisplayStencilTexture()->pixelFormat());
    ShutdownMetalRendering();
    EXPECT_FALSE(GetMetalDevice());
}

// Completing a command buffer runs its draws: each is logged with a digest of what it reads from
// its bound buffers then, so a write after the commit and before the completion shows.
TEST(MetalLayer, CompletedDrawsReadTheirBuffersWhenTheGpuRunsThem)
{
    mtl::Device device;
    mtl::CommandQueuePtr queue = device.newCommandQueue();
    queue->SetManualCompletion(true);
    mtl::BufferPtr constants = device.newBufferWithLength(512);
    // Binds one buffer twice, to vertex slot 1 from byte 256 and to fragment slot 2 from byte 0.
    // The inline array for slot 0 is gone once the lambda returns, before the draw is completed,
    // so the layer must hold its own copy of it.
    auto drawOnce = [&]
    {
        mtl::CommandBufferPtr buffer = queue->commandBuffer();
        mtl::RenderCommandEncoderPtr encoder =
            buffer->renderCommandEncoderWithDescriptor(mtl::RenderPassDescriptor());
        encoder->setVertexBuffer(constants, 256, 1);
        const float bytes[2] = {1.0f, 2.0f};
        encoder->setVertexBytes(bytes, sizeof(bytes), 0);
        encoder->setFragmentBuffer(constants, 0, 2);
        encoder->drawPrimitives(mtl::PrimitiveTypeTriangle, 0, 3);
        encoder->endEncoding();
        buffer->commit();
    };
    drawOnce();
    ASSERT_TRUE(queue->CompleteNext());
    drawOnce();
    // The draw is already committed but not yet run. Byte 300 lies 44 bytes into the vertex
    // binding, so the digest for v1 has to change.
    static_cast<uint8_t*>(constants->contents())[300] = 7; // read by the vertex stage at offset 256
    ASSERT_TRUE(queue->CompleteNext());
    const std::vector<std::string> executed = queue->ExecutedDraws();
    ASSERT_EQ(2u, executed.size());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // line begins with this text.
    EXPECT_EQ(0u, executed[0].rfind("render.drawPrimitives 3 0 3 1 v0:", 0)) << executed[0];
    // The same draw, the same bytes except those the late write changed.
    EXPECT_NE(executed[0], executed[1]);
    // Everything before v1, meaning the draw itself and the inline bytes of v0, must be the same
    // in both runs.
    EXPECT_EQ(executed[0].substr(0, executed[0].find(" v1:")),
              executed[1].substr(0, executed[1].find(" v1:")));
    // The fragment binding starts at byte 0 of the same buffer, so its digest stays equal only
    // while its reads stop short of byte 300.
    EXPECT_EQ(executed[0].substr(executed[0].find(" f2:")), executed[1].substr(executed[1].find(" f2:")));
}
