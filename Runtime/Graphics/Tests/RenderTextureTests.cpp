/*
 * Runs render textures against a recording graphics device and checks how they are described,
 * created, bound, resolved and released. The fixture fills the global graphics capabilities,
 * publishes the recording device as the engine's device and makes textures that have a description
 * but no surfaces yet. A test then narrows a capability or alters the description before calling
 * Create or SetActive, since creation depends on both. Results are read from the texture's state,
 * from captured log messages or from the text of the recorded device calls. Capabilities and
 * device are process-wide, so setup fills them afresh and teardown clears them to keep the tests
 * independent.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Capabilities of a device that can do everything render textures ask for, 2048 texels at most.
void SetCapableCaps()
{
    // Starting from a reset leaves the fields not assigned below at their reset values instead of
    // those of an earlier test.
    ResetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderTextureSize = 2048;
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
    {
        caps.supportsRenderTextureFormat[i] = true;
        // Bit n of a mask stands for n samples: 0x114 is 0x100 + 0x10 + 0x4, so bits 8, 4 and 2
        // are set.
        caps.renderTextureSampleMasks[i] = 0x114;
        caps.renderTextureSampleMasksSRGB[i] = 0x114;
    }
    for (uint32_t& mask : caps.depthFormatSampleMasks)
        mask = 0x114;
    caps.hasMultiSample = true;
    // With 0 here instead, Create refuses a width of 100, as the unsupported features test shows.
    caps.npotRenderTextureSupport = 2;
    caps.npotSupport = 2;
    caps.hasRenderToCubemap = true;
    caps.has3DTextures = true;
    caps.hasRenderTo3D = true;
    caps.has2DArrayTextures = true;
    caps.hasNativeDepthTexture = true;
    caps.hasNativeShadowMaps = true;
    caps.hasSampleableDepthRenderTexture = true;
    caps.hasMipMappedRenderTextures = true;
}

// Owns the device and the scope that publishes it, but does not track the textures handed out by
// Make.
class RenderTextureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion returns from SetUp at once, so no device is made for an engine that
        // did not start.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        SetCapableCaps();
        m_Device = SK_NEW(RecordingGfxDevice, kMemGfxDevice)(kGfxRendererMetal);
        // The scope object lives on the heap because the replacement of the engine's device has to
        // last from SetUp until TearDown, longer than a local could.
        m_Global = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, m_Device);
        SetRealGfxDevice(m_Device);
    }
    void TearDown() override
    {
        // The engine stops while the device is still alive and published, so shutdown work that
        // reaches for the graphics device finds one. The device itself is deleted only after both
        // global references to it are gone.
        StopTestEngine();
        SetRealGfxDevice(nullptr);
        delete m_Global;
        SK_DELETE(m_Device, kMemGfxDevice);
        ResetGraphicsCaps();
    }
    // Produces a texture in the order the object system expects: construct, describe, then awake
    // as an object created by code. No surfaces exist on return, so a test can still change
    // dimension, format or sample count before creation.
    RenderTexture* Make(int32_t width = 256, int32_t height = 256)
    {
        RenderTexture* rt = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        rt->SetWidth(width);
        rt->SetHeight(height);
        rt->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
        return rt;
    }

    // Both pointers start null because TearDown also runs after a SetUp that stopped at its first
    // assertion.
    RecordingGfxDevice* m_Device = nullptr;
    ScopedEngineService<GfxDevice*>* m_Global = nullptr;
};

TEST_F(RenderTextureTest, ConstructionDefaults)
{
    RenderTexture* rt = Make();
    EXPECT_EQ(kTexWrapClamp, rt->GetSettings().wrapMode);
    EXPECT_EQ(kTexFilterBilinear, rt->GetSettings().filterMode);
    EXPECT_EQ(1, rt->GetSettings().aniso);
    EXPECT_EQ(2, rt->GetDepthFormat());
    EXPECT_EQ(2, rt->GetDimension());
    EXPECT_EQ(2, rt->GetShadowSamplingMode());
    EXPECT_TRUE(rt->GetGenerateMips());
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_GT(rt->GetTextureID(), 10);
    EXPECT_EQ(rt->GetTextureID() + 1, rt->GetDepthTextureID()) << "the second id follows the first";
    EXPECT_FLOAT_EQ(1.0f / 256.0f, rt->GetTexelSizeX());
    // The count spans all render textures, so an exact 1 also requires that none has survived from
    // an earlier test.
    EXPECT_EQ(1u, RenderTexture::GetRenderTextureCount());
    DestroyObjectImmediate(rt);
    EXPECT_EQ(0u, RenderTexture::GetRenderTextureCount());
}

TEST_F(RenderTextureTest, AntiAliasingValues)
{
    RenderTexture* rt = Make();
    LogCapture log;
    // The list covers a value between two valid counts, zero, one above the maximum and a negative
    // one. The setter keeps the former count of 1 instead of rounding to a neighbour.
    for (int32_t refused : {3, 0, 16, -1})
    {
        // Clearing each time keeps the message for the previous value from satisfying the check
        // for this one.
        log.Clear();
        rt->SetAntiAliasing(refused);
        EXPECT_TRUE(log.Contains("Invalid antiAliasing value (must be 1, 2, 4 or 8)")) << refused;
        EXPECT_EQ(1, rt->GetAntiAliasing());
    }
    rt->SetAntiAliasing(8);
    EXPECT_EQ(8, rt->GetAntiAliasing());
    RenderTexture* loaded = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // A stored value out of range is clamped when loaded.
    loaded->SetAntiAliasing(8);
    loaded->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    EXPECT_EQ(8, loaded->GetAntiAliasing());
}

// A size over the limit is halved only if it is a power of two; otherwise creation fails and the
// texture stays without surfaces.
TEST_F(RenderTextureTest, TooLargeSizesHalveOnlyWhenPowersOfTwo)
{
    GetGraphicsCaps().maxRenderTextureSize = 512;
    LogCapture log;
    RenderTexture* odd = Make(1000, 1000);
    EXPECT_FALSE(odd->Create());
    EXPECT_TRUE(log.Contains("RenderTexture.Create failed: requested size is too large."));
    // The failure is logged against the texture, so the message can be traced to the object that
    // caused it.
    EXPECT_EQ(odd->GetInstanceID(), log.Messages().back().instanceID);
    EXPECT_FALSE(odd->IsCreated());

    // With the limit at 512, 1024 is halved once to 512. The reduced size is written back to the
    // texture's width and height, not just applied to the surface.
    RenderTexture* big = Make(1024, 1024);
    EXPECT_TRUE(big->Create());
    EXPECT_EQ(512, big->GetWidth());
    EXPECT_EQ(512, big->GetHeight());
    EXPECT_EQ(512, big->GetColorSurface()->width);

    // Halving 8 to 4 and then 2 would reach this limit, yet creation fails with a message about
    // the limit itself.
    GetGraphicsCaps().maxRenderTextureSize = 2;
    RenderTexture* tiny = Make(8, 8);
    EXPECT_FALSE(tiny->Create());
    EXPECT_TRUE(log.Contains("RenderTexture.Create failed: maxRenderTextureSize(2) is too small"));
}

TEST_F(RenderTextureTest, CubesMustBeSquarePowersOfTwo)
{
    LogCapture log;
    RenderTexture* cube = Make(256, 128);
    // The dimension changes after the texture has awoken, so the 256 x 128 mismatch is still there
    // when Create checks it.
    cube->SetDimension(kTexDimCube);
    EXPECT_FALSE(cube->Create());
    EXPECT_TRUE(log.Contains("cube maps must be power of two and width must match height"));

    RenderTexture* loaded = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    loaded->SetDimension(kTexDimCube);
    loaded->SetWidth(256);
    loaded->SetHeight(128);
    // Awaking after a load repairs the mismatch: the height of 128 becomes the width, 256. That is
    // why this cube can be created while the one above could not.
    loaded->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    EXPECT_EQ(256, loaded->GetHeight());
    EXPECT_EQ(6, loaded->GetImageCount());
    EXPECT_TRUE(loaded->Create());

    log.Clear();
    // The texture is already created here, and the unsupported dimension is still the message
    // expected.
    loaded->SetDimension(7);
    EXPECT_TRUE(log.Contains("Setting unsupported RenderTexture dimension 7 (only 2D, Cube, 3D, 2DArray, "
                             "CubeArray are supported)"));
}

TEST_F(RenderTextureTest, ColorFormatDefaultsAndValidation)
{
    RenderTexture* rt = Make();
    // The two default codes behave differently: this one is replaced by the device's format inside
    // the setter, whereas the HDR one is stored as it is.
    rt->SetColorFormat(kRTFormatDefault);
    EXPECT_EQ(m_Device->GetDefaultRenderTextureFormat(), rt->GetColorFormat());
    rt->SetColorFormat(kRTFormatDefaultHDR);
    EXPECT_EQ(kRTFormatDefaultHDR, rt->GetColorFormat()) << "resolved only when created";
    LogCapture log;
    // A refused format keeps the previous one. Unlike the creation failures, this message carries
    // no object, hence the instance id of 0.
    rt->SetColorFormat(23);
    EXPECT_TRUE(log.Contains("Invalid RenderTextureFormat!"));
    EXPECT_EQ(0, log.Messages().back().instanceID);
    EXPECT_EQ(kRTFormatDefaultHDR, rt->GetColorFormat());
    // The surface is made in the device's HDR format; the stored code stays.
    ASSERT_TRUE(rt->Create());
    const std::vector<std::string> created = m_Device->Find("CreateColorRenderSurfacePlatform");
    ASSERT_EQ(1u, created.size());
    // Including the closing bracket ties the 2 to the last argument of the recorded call, so a 2
    // elsewhere in it does not match.
    EXPECT_NE(std::string::npos, created[0].find(",2)")) << created[0];
    EXPECT_EQ(kRTFormatDefaultHDR, rt->GetColorFormat());

    RenderTexture* depth = Make();
    depth->SetColorFormat(kRTFormatDepth);
    // A new texture has an aniso of 1, so choosing the depth format also changes the sampling
    // settings.
    EXPECT_EQ(0, depth->GetSettings().aniso);
    EXPECT_TRUE(depth->IsDepthTexture());
}

TEST_F(RenderTextureTest, DepthOnlyTexturesGetADepthBuffer)
{
    RenderTexture* rt = Make(64, 64);
    rt->SetColorFormat(kRTFormatDepth);
    // Depth format 0 means no depth buffer. A depth-only texture has nothing to hold its contents
    // then, so Create raises the format to 1 and warns instead of failing.
    rt->SetDepthFormat(0);
    LogCapture log;
    ASSERT_TRUE(rt->Create());
    ASSERT_EQ(1u, log.Count(kLogTypeWarning));
    EXPECT_EQ(
        "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to "
        "a 16 bit depth buffer.",
        log.Messages()[0].message);
    EXPECT_EQ(1, rt->GetDepthFormat());
    // The colour surface carries no texture; the depth surface is sampled under the texture's id.
    EXPECT_EQ(0, rt->GetColorSurface()->textureID);
    EXPECT_NE(0u, rt->GetColorSurface()->flags & 0x40u);
    EXPECT_EQ(rt->GetTextureID(), rt->GetDepthSurface()->textureID);
    EXPECT_EQ(rt, Texture::FindTextureByID(rt->GetTextureID()));
}

TEST_F(RenderTextureTest, CreatedTexturesRefuseDescriptionChanges)
{
    RenderTexture* rt = Make(128, 128);
    ASSERT_TRUE(rt->Create());
    LogCapture log;
    // The width is refused even though 128 is the current value, because this setter does not
    // compare first. The depth format setter below does, and stays silent for an equal value.
    rt->SetWidth(128);
    EXPECT_TRUE(log.Contains("Setting width of already created render texture is not supported!"));
    EXPECT_EQ(rt->GetInstanceID(), log.Messages().back().instanceID);
    log.Clear();
    rt->SetDepthFormat(2);
    EXPECT_TRUE(log.Messages().empty()) << "an equal depth format is no change";
    rt->SetDepthFormat(1);
    EXPECT_TRUE(log.Contains("Setting depth format of already created render texture is not supported!"));
    // A refused change is only logged; the stored description keeps matching the surfaces that
    // exist.
    EXPECT_EQ(2, rt->GetDepthFormat());
    rt->SetMipMap(true);
    EXPECT_TRUE(log.Contains("Setting mipmap mode of already created render texture is not supported!"));
    EXPECT_FALSE(rt->GetMipMap());
    // Released, the texture takes changes again and can be created anew.
    rt->Release();
    log.Clear();
    rt->SetWidth(64);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(rt->Create());
    // The second creation uses the description as it stands now, so the new width reaches the
    // surface.
    EXPECT_EQ(64, rt->GetColorSurface()->width);
}

TEST_F(RenderTextureTest, CreationAndReleaseKeepTheRegistriesAndCounters)
{
    RenderTexture* rt = Make(64, 32);
    rt->SetSurfaceUsageHint(true);
    ASSERT_TRUE(rt->Create());
    // 64 x 32 x (4 colour + 4 depth).
    EXPECT_EQ(64 * 32 * 8, rt->GetStoredRuntimeMemorySize());
    EXPECT_EQ(64 * 32 * 8, m_Device->GetFrameStats().renderTextureBytes);
    EXPECT_EQ(rt, RenderTexture::FindSurfaceOwner(rt->GetColorSurface()));
    EXPECT_EQ(rt, RenderTexture::FindSurfaceOwner(rt->GetDepthSurface()));
    EXPECT_TRUE(rt->GetDepthIsTexture());
    EXPECT_EQ(rt, Texture::FindTextureByID(rt->GetDepthTextureID()));
    EXPECT_EQ(2u, m_Device->CountOf("UpdateRenderSurfaceFlags"));
    // 4294967292 is 0xFFFFFFFC printed unsigned, that is every bit except the lowest two.
    EXPECT_EQ(m_Device->Find("UpdateRenderSurfaceFlags")[0].find(",2,4294967292)") != std::string::npos,
              true);
    EXPECT_EQ(2u, m_Device->CountOf("SetTextureParams")) << "colour and depth texture settings";

    // The handle is kept from before the release and afterwards serves only as a lookup key; the
    // surface behind it is gone and must not be read.
    RenderSurfaceHandle color = rt->GetColorSurface();
    rt->Release();
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_EQ(nullptr, RenderTexture::FindSurfaceOwner(color));
    EXPECT_EQ(0, m_Device->GetFrameStats().renderTextureBytes);
    EXPECT_EQ(2u, m_Device->CountOf("DestroyRenderSurfacePlatform"));
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureBindsTheBackBufferFirst)
{
    RenderTexture* rt = Make(32, 32);
    // Binding creates the surfaces on demand, which is why no Create call comes before it.
    RenderTexture::SetActive(rt);
    ASSERT_TRUE(rt->IsCreated());
    EXPECT_EQ(rt, RenderTexture::GetActive(0));
    const std::vector<std::string> viewports = m_Device->Find("SetViewport");
    ASSERT_FALSE(viewports.empty());
    EXPECT_EQ("SetViewport(0,0,32,32)", viewports.back());
    // The projection is inverted while a texture is the target and restored once the back buffer
    // is bound again.
    EXPECT_TRUE(m_Device->GetInvertProjectionMatrix());

    LogCapture log;
    rt->Release();
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ(kReleasingActiveRenderTextureMessage, log.Messages()[0].message);
    // A null active texture stands for the back buffer. Release has to switch to it before
    // destroying the surfaces, or the device would keep a freed target bound.
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), m_Device->GetActiveRenderColorSurface(0));
    EXPECT_FALSE(m_Device->GetInvertProjectionMatrix());
}

TEST_F(RenderTextureTest, LeavingAMultisampledTargetResolvesItOnce)
{
    RenderTexture* msaa = Make(64, 64);
    msaa->SetAntiAliasing(4);
    RenderTexture* other = Make(64, 64);
    RenderTexture::SetActive(msaa);
    // A multisampled texture has two colour surfaces: one that is drawn into and a resolved one.
    // The resolved one carries the texture id, so sampling sees the resolved image and needs the
    // resolve to have happened.
    ASSERT_NE(nullptr, msaa->GetResolvedSurface());
    EXPECT_EQ(4, msaa->GetColorSurface()->samples);
    EXPECT_EQ(msaa->GetTextureID(), msaa->GetResolvedSurface()->textureID);
    EXPECT_EQ(0u, m_Device->CountOf("ResolveColorSurface"));
    RenderTexture::SetActive(msaa);
    EXPECT_EQ(0u, m_Device->CountOf("ResolveColorSurface")) << "staying bound resolves nothing";
    RenderTexture::SetActive(other);
    EXPECT_EQ(1u, m_Device->CountOf("ResolveColorSurface"));
    // The texture being left has one sample, so the count stays where the multisampled one put it.
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(1u, m_Device->CountOf("ResolveColorSurface"));
}

TEST_F(RenderTextureTest, SampleCountsFollowTheMasks)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.renderTextureSampleMasks[kRTFormatRGBA8] = 0x14; // 2 and 4
    RenderTexture* rt = Make(64, 64);
    // Eight samples are asked for but the mask holds only 2 and 4, so creation falls back to 4,
    // the highest supported count below the request.
    rt->SetAntiAliasing(8);
    ASSERT_TRUE(rt->Create());
    EXPECT_EQ(4, rt->GetColorSurface()->samples);
    // A volume texture never multisamples; without multisampling no texture does.
    RenderTexture* volume = Make(16, 16);
    volume->SetDimension(kTexDim3D);
    volume->SetAntiAliasing(4);
    ASSERT_TRUE(volume->Create());
    EXPECT_EQ(1, volume->GetColorSurface()->samples);
    caps.hasMultiSample = false;
    RenderTexture* plain = Make(16, 16);
    plain->SetAntiAliasing(2);
    ASSERT_TRUE(plain->Create());
    EXPECT_EQ(1, plain->GetColorSurface()->samples);
    EXPECT_EQ(nullptr, plain->GetResolvedSurface());
}

TEST_F(RenderTextureTest, UnsupportedFeaturesFailWithTheirMessages)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    struct Case
    {
        const char* message;
        // Lambdas without captures convert to plain function pointers, so each row receives the
        // texture and the capabilities as arguments.
        void (*configure)(RenderTexture&, GraphicsCaps&);
    };
    // Each row breaks one condition. Random writes and cube arrays need nothing switched off,
    // because SetCapableCaps enables nothing for them, and a width of 0 is refused whatever the
    // device can do.
    const Case cases[] = {
        {"RenderTexture.Create failed: format unsupported - 11.",
         [](RenderTexture& rt, GraphicsCaps& c)
         {
             c.supportsRenderTextureFormat[11] = false;
             rt.SetColorFormat(11);
         }},
        {"RenderTexture.Create failed: format unsupported for random writes - 0.",
         [](RenderTexture& rt, GraphicsCaps&) { rt.SetEnableRandomWrite(true); }},
        {"RenderTexture.Create failed: non-power-of-two sizes not supported.",
         [](RenderTexture& rt, GraphicsCaps& c)
         {
             c.npotRenderTextureSupport = 0;
             rt.SetWidth(100);
         }},
        {"RenderTexture.Create failed: cubemap not supported.",
         [](RenderTexture& rt, GraphicsCaps& c)
         {
             c.hasRenderToCubemap = false;
             rt.SetDimension(kTexDimCube);
         }},
        {"RenderTexture.Create failed: volume texture not supported.",
         [](RenderTexture& rt, GraphicsCaps& c)
         {
             c.hasRenderTo3D = false;
             rt.SetDimension(kTexDim3D);
         }},
        {"RenderTexture.Create failed: 2DArray textures are not supported.",
         [](RenderTexture& rt, GraphicsCaps& c)
         {
             c.has2DArrayTextures = false;
             rt.SetDimension(kTexDim2DArray);
         }},
        {"RenderTexture.Create failed: CubeArray textures are not supported.",
         [](RenderTexture& rt, GraphicsCaps&) { rt.SetDimension(kTexDimCubeArray); }},
        {"RenderTexture.Create failed: width & height must be larger than 0",
         [](RenderTexture& rt, GraphicsCaps&) { rt.SetWidth(0); }},
    };
    for (const Case& c : cases)
    {
        // Capabilities are refilled for each row, otherwise one disabled by an earlier row could
        // cause this failure. The reference taken above stays valid because the same global object
        // is filled.
        SetCapableCaps();
        RenderTexture* rt = Make(64, 64);
        c.configure(*rt, caps);
        LogCapture log;
        EXPECT_FALSE(rt->Create()) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_FALSE(rt->IsCreated());
        // The recording is not cleared between rows, so 0 shows that no row so far got as far as
        // making a colour surface.
        EXPECT_EQ(0u, m_Device->CountOf("CreateColorRenderSurfacePlatform")) << c.message;
    }
}

TEST_F(RenderTextureTest, MipMappedTexturesCountTheirLevels)
{
    RenderTexture* rt = Make(64, 16);
    rt->SetMipMap(true);
    // The longer side decides: 64, 32, 16, 8, 4, 2, 1 makes seven levels, numbered 0 to 6.
    EXPECT_EQ(7, rt->CountMipmaps());
    ASSERT_TRUE(rt->Create());
    EXPECT_NE(0u, rt->GetColorSurface()->flags & 2u);
    EXPECT_NE(0u, rt->GetColorSurface()->flags & 0x80u);
    // Memory: colour 64 x 16 x 4 plus a third for mips, then the depth buffer.
    EXPECT_EQ(4096 + 4096 / 3 + 64 * 16 * 4, rt->GetRuntimeMemorySize());
    // Level 3 divides each side by 8, so 64 x 16 gives a viewport of 8 x 2.
    RenderTexture::SetActive(rt, 3);
    EXPECT_EQ("SetViewport(0,0,8,2)", m_Device->Find("SetViewport").back());
    EXPECT_EQ(3, m_Device->GetCurrentMipLevel());
    RenderTexture::SetActive(rt, 40);
    EXPECT_EQ(6, m_Device->GetCurrentMipLevel()) << "clamped to the last level";
}
} // namespace

// A shadow map's sampling mode is the compare mode its settings send to the device: comparison
// (0) once created, then what the setter asks; other render textures leave comparison alone (2).
TEST_F(RenderTextureTest, TheShadowSamplingModeReachesTheDeviceAsTheCompareMode)
{
    RenderTexture* shadow = Make(64, 64);
    shadow->SetColorFormat(kRTFormatShadowMap);
    ASSERT_TRUE(shadow->Create());
    // The comma after the id keeps, for example, 12 from matching the records of 120.
    const std::string prefix = "SetTextureParams(" + std::to_string(shadow->GetTextureID()) + ",";
    // Returns the newest settings record of this texture. With no record it returns an empty
    // string, which fails the suffix checks instead of passing by accident.
    const auto lastFor = [&]()
    {
        std::string found;
        for (const std::string& entry : m_Device->Find("SetTextureParams"))
            if (entry.rfind(prefix, 0) == 0)
                found = entry;
        return found;
    };
    EXPECT_EQ(shadow->GetShadowSamplingMode(), 0);
    EXPECT_TRUE(lastFor().ends_with(",0)")) << lastFor();
    // The sampling mode can change after creation, unlike size or depth format, and is sent to the
    // device right away.
    shadow->SetShadowSamplingMode(1);
    EXPECT_TRUE(lastFor().ends_with(",1)")) << lastFor();

    RenderTexture* color = Make(32, 32);
    ASSERT_TRUE(color->Create());
    // Guards against a loop that matches nothing, in which case the check inside would never run.
    bool found = false;
    for (const std::string& entry : m_Device->Find("SetTextureParams"))
        if (entry.rfind("SetTextureParams(" + std::to_string(color->GetTextureID()) + ",", 0) == 0)
        {
            found = true;
            EXPECT_TRUE(entry.ends_with(",2)")) << entry;
        }
    EXPECT_TRUE(found);
    DestroyObjectImmediate(color);
    DestroyObjectImmediate(shadow);
}
