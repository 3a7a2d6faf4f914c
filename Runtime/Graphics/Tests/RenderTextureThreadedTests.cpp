// Render textures made and bound through the threaded client replay on the render thread exactly
// as they run on a device called directly.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Enables what the textures of these tests ask for, after a reset that leaves everything else at
// its reset value.
void SetCaps()
{
    ResetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderTextureSize = 1024;
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
    {
        caps.supportsRenderTextureFormat[i] = true;
        caps.renderTextureSampleMasks[i] = 0x114;
    }
    for (uint32_t& mask : caps.depthFormatSampleMasks)
        mask = 0x114;
    caps.hasMultiSample = true;
    caps.npotRenderTextureSupport = 2;
    caps.hasNativeDepthTexture = true;
    caps.hasSampleableDepthRenderTexture = true;
    caps.hasRenderToCubemap = true;
}

// Installs no device in SetUp, because each test runs the same textures on more than one. The
// textures are therefore kept in a member and outlive the devices.
class RenderTextureThreadedTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        SetCaps();
    }
    void TearDown() override
    {
        // The textures are engine objects, so they are destroyed while the engine is still
        // running.
        for (RenderTexture* rt : m_Textures)
            DestroyObjectImmediate(rt);
        StopTestEngine();
        SetRealGfxDevice(nullptr);
        ResetGraphicsCaps();
    }

    void MakeTextures()
    {
        struct Description
        {
            int32_t width, height, samples, colorFormat, depthFormat, dimension;
            bool mipmap;
        };
        // The rows vary one path each: plain, multisampled, depth-only without a depth buffer,
        // mip-mapped, cube, and a multisampled size that is no power of two.
        const Description descriptions[] = {
            {128, 64, 1, kRTFormatRGBA8, 2, kTexDim2D, false},
            {64, 64, 4, kRTFormatRGBAHalf, 2, kTexDim2D, false},
            {32, 32, 1, kRTFormatDepth, 0, kTexDim2D, false},
            {256, 256, 1, kRTFormatRGBA8, 1, kTexDim2D, true},
            {64, 64, 1, kRTFormatRGBA8, 0, kTexDimCube, false},
            {100, 60, 2, kRTFormatR8, 2, kTexDim2D, false},
        };
        int index = 0;
        for (const Description& d : descriptions)
        {
            RenderTexture* rt = static_cast<RenderTexture*>(
                Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            // The index is incremented here, so the parity test for the usage hint below sees the
            // next number: the first texture gets false, the second true.
            rt->SetName(("target" + std::to_string(index++)).c_str());
            rt->SetWidth(d.width);
            rt->SetHeight(d.height);
            rt->SetAntiAliasing(d.samples);
            rt->SetColorFormat(d.colorFormat);
            rt->SetDepthFormat(d.depthFormat);
            rt->SetDimension(d.dimension);
            rt->SetMipMap(d.mipmap);
            rt->SetSurfaceUsageHint(index % 2 == 0);
            rt->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
            m_Textures.push_back(rt);
        }
    }

    // Creates, binds, copies into and releases every texture on the global device.
    void Drive(GfxDevice& device)
    {
        for (size_t i = 0; i < m_Textures.size(); ++i)
        {
            RenderTexture* rt = m_Textures[i];
            // Levels cycle through 0, 1 and 2 whether or not the texture has mips; the second one,
            // for instance, is asked for level 1. Only the cube names a face.
            RenderTexture::SetActive(rt, int32_t(i % 3), rt->GetDimension() == kTexDimCube ? 2 : -1, 0,
                                     i % 2 == 0 ? kRTActivateDontCareColor : 0u);
            // The texture's index is part of the colour, so clears replayed in the wrong order
            // would differ in the record.
            const float color[4] = {float(i), 0.5f, 0.25f, 1.0f};
            device.Clear(kGfxClearAll, color, 1.0f, 0);
            // The rectangle starts left of the target and its 300 exceeds the widest texture, 256,
            // so clipping has to come out the same on both paths.
            rt->GrabFromActiveTarget(-4, 2, 300, 40);
            rt->DiscardContents(true, i % 2 == 1);
        }
        RenderTexture::SetActive(m_Textures[1]);
        RenderTexture::SetActive(nullptr);
        // One texture is released on its own first, so ReleaseAll also meets one that has no
        // surfaces left.
        m_Textures[0]->Release();
        RenderTexture::ReleaseAll();
    }

    std::vector<RenderTexture*> m_Textures;
};

TEST_F(RenderTextureThreadedTest, TexturesMadeThroughTheClientReplayAsDirectCalls)
{
    MakeTextures();
    // The direct run comes first and serves as the reference. This device lives until the test
    // ends, so its record can still be read after the threaded run.
    RecordingGfxDevice direct(kGfxRendererMetal);
    SetRealGfxDevice(&direct);
    {
        ScopedEngineService<GfxDevice*> global(&EngineServices::gfxDevice, &direct);
        Drive(direct);
        direct.Finish();
    }
    SetRealGfxDevice(nullptr);
    // Six textures must yield more than six colour surfaces, which also keeps the comparison below
    // from passing on nearly empty records.
    ASSERT_GT(direct.CountOf("CreateColorRenderSurfacePlatform"), 6u);
    // Leaving each of the two multisampled textures resolves it: once for the first binding of each,
    // once when the first one is left again for the back buffer.
    ASSERT_EQ(3u, direct.CountOf("ResolveColorSurface"));

    RecordingGfxDevice* real = SK_NEW(RecordingGfxDevice, kMemGfxDevice)(kGfxRendererMetal);
    GfxDeviceClient* client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(true, 1u, 64 * 1024);
    ASSERT_TRUE(client->AttachRealDevice(real));
    ASSERT_TRUE(client->IsSerializing());
    {
        ScopedEngineService<GfxDevice*> global(&EngineServices::gfxDevice, client);
        Drive(*client);
        // Waits for the render thread to work off the queued commands; reading the record earlier
        // could find it incomplete.
        client->Finish();
        const std::vector<std::string> expected = direct.DeviceCalls();
        const std::vector<std::string> replayed = real->DeviceCalls();
        // Equal lengths are asserted first so that the loop below can index both lists.
        ASSERT_EQ(expected.size(), replayed.size());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(expected[i], replayed[i]) << "call " << i;
        EXPECT_EQ(0, client->GetFrameStats().renderTextureBytes);
        // The real device is not deleted here, since it goes with the client.
        SK_DELETE(client, kMemGfxDevice);
    }
}

// Binds colour of one texture and a depth surface or a second colour surface of another, then releases
// the other: the active target leaves the freed surfaces on the client and on the render thread.
TEST_F(RenderTextureThreadedTest, ReleasingATextureBoundBesideAnotherRebindsTheBackBuffer)
{
    for (int i = 0; i < 2; ++i)
    {
        RenderTexture* rt = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        rt->SetWidth(64);
        rt->SetHeight(32);
        rt->SetDepthFormat(2);
        rt->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
        m_Textures.push_back(rt);
    }
    struct Case
    {
        const char* name;
        bool depthOfReleased;
        bool secondColourOfReleased;
    };
    // Each case runs directly and threaded, six runs in all, on the same two textures. Both have
    // the same size, so their surfaces can be bound together.
    const Case cases[] = {{"depth", true, false}, {"colour 1", false, true}, {"both", true, true}};
    for (const bool threaded : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (threaded ? " threaded" : " direct"));
            RecordingGfxDevice* real = SK_NEW(RecordingGfxDevice, kMemGfxDevice)(kGfxRendererMetal);
            GfxDeviceClient* client = nullptr;
            GfxDevice* device = real;
            // The two branches differ in who deletes the real device: attached to a client it goes
            // with the client, otherwise the test deletes it.
            if (threaded)
            {
                client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(true, 1u, 64 * 1024);
                ASSERT_TRUE(client->AttachRealDevice(real));
                device = client;
            }
            else
                SetRealGfxDevice(real);
            {
                ScopedEngineService<GfxDevice*> global(&EngineServices::gfxDevice, device);
                RenderTexture* kept = m_Textures[0];
                RenderTexture* released = m_Textures[1];
                ASSERT_TRUE(kept->Create());
                ASSERT_TRUE(released->Create());
                RenderTargetSetup setup;
                setup.color[0] = kept->GetColorSurface();
                setup.colorCount = 1;
                if (c.secondColourOfReleased)
                {
                    setup.color[1] = released->GetColorSurface();
                    setup.colorCount = 2;
                }
                // In the "depth" case this gives colour 0 from the kept texture, the depth surface
                // from the released one and a colour count of 1.
                setup.depth = c.depthOfReleased ? released->GetDepthSurface() : kept->GetDepthSurface();
                device->SetRenderTargetsWithState(setup);
                // The active texture is the owner of colour 0, here the kept one. Release
                // therefore cannot rely on this value to learn whether its surfaces are bound; it
                // has to consider depth and the other colour slots as well.
                ASSERT_EQ(kept, RenderTexture::GetActive(0));

                released->Release();
                EXPECT_FALSE(released->IsCreated());
                // The whole target set is replaced, including the colour surface of the kept
                // texture, which itself still exists.
                EXPECT_EQ(device->GetBackBufferColorSurface(), device->GetActiveRenderColorSurface(0));
                EXPECT_EQ(device->GetBackBufferDepthSurface(), device->GetActiveRenderDepthSurface());
                // A slot left filled would still refer to a destroyed surface.
                EXPECT_EQ(nullptr, device->GetActiveRenderColorSurface(1));
                // The render thread has freed the released records; the client then writes into the
                // active ones, which must not be among them.
                device->Finish();
                device->ResetActiveSurfaceCounters();
                const float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                device->Clear(kGfxClearAll, colour, 1.0f, 0);
                device->Finish();
                EXPECT_EQ(device->GetCurrentTargetWidth(), device->GetBackBufferColorSurface()->width);
                // The same check on the real device shows that the rebinding was replayed. It
                // follows Finish, so the render thread is no longer changing this state.
                EXPECT_EQ(real->GetBackBufferColorSurface(), real->GetActiveRenderColorSurface(0));
                EXPECT_EQ(real->GetBackBufferDepthSurface(), real->GetActiveRenderDepthSurface());
                // The kept texture is still created and has to give up its surfaces before this
                // device goes, so that the next run can create both anew.
                RenderTexture::ReleaseAll();
                device->Finish();
            }
            // The render thread deletes its device when the client goes.
            if (client != nullptr)
                SK_DELETE(client, kMemGfxDevice);
            else
                SK_DELETE(real, kMemGfxDevice);
            // The device is gone on either path, so the global pointer must not outlast it.
            SetRealGfxDevice(nullptr);
        }
}
} // namespace
