/*
 * Exercises grabbing the screen into pooled textures with a device that only records the copies it
 * is asked for. Grabs arrive by three routes: at once for the current camera, by a direct request
 * for a texture, or prepared into a record map and applied later with another context. On each
 * route a named grab is copied once and then shared, while an unnamed one is copied every time.
 * Textures stay in use until they are released, which the camera also does at the end of its
 * render. If the pool destroys them first, they must be forgotten instead of released.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GrabPasses.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/GrabPassServices.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "TestSupport/NullRenderDevice.h"

namespace
{
// Records the rectangles copied into grab textures.
class GrabDevice : public NullRenderDevice
{
public:
    // Notes the source rectangle and the target and copies no pixels, so the tests check what was
    // requested and not the image.
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int32_t x, int32_t y,
                               int32_t width, int32_t height) override
    {
        copies.push_back(RectInt{x, y, width, height});
        targets.push_back(color);
    }
    // Reports a format that SetUp marks as supported, so an HDR grab can be made and recognised by
    // it.
    int32_t GetDefaultHDRRenderTextureFormat() const override { return kRTFormatRGBAHalf; }
    std::vector<RectInt> copies;
    std::vector<RenderSurfaceHandle> targets;
};

class GrabPassTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // Set by hand because no real driver fills them in: the limits leave room for the 1000 x
        // 500 camera, whose sides are not powers of two, and both the plain and the HDR format are
        // allowed.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        caps.maxTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.supportsRenderTextureFormat[kRTFormatRGBA8] = true;
        caps.supportsRenderTextureFormat[kRTFormatRGBAHalf] = true;
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
        CreateTempBufferManager();
    }
    void TearDown() override
    {
        // Grab textures belong to the pool, so they go back to it before it is emptied and
        // destroyed, and the device stays in service until both are done.
        ReleaseGrabTextures();
        GetTempBufferManager()->ReleaseAll();
        DestroyTempBufferManager();
        m_Service.reset();
        CameraTest::TearDown();
    }
    // Gives the id of the texture bound to the name in that context, or 0 when the context has no
    // such property, so 0 reads as "not grabbed".
    int32_t TextureIn(const GlobalShaderState& context, const char* name) const
    {
        const int32_t index =
            context.properties.FindPropertyIndex(FastPropertyName(name).index, kShaderPropTexture);
        return index >= 0 ? context.properties.GetTexture(index).textureID : 0;
    }

    GrabDevice m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
};
} // namespace

TEST(GrabRectangles, RoundingAndClippingToTheTexture)
{
    struct Case
    {
        RectInt rect;
        int32_t width, height;
        RectInt clipped;
    };
    // A negative origin moves to 0 and takes its overhang off the size, so y = -3 leaves 20 - 3 =
    // 17 rows. The size is then held to the texture's: at x = 5 the width is 100, not 95, as the
    // limit is the target's size and not the source's far edge. At x = -80 a width of 50 is all
    // overhang and ends at 0, not -30.
    const Case cases[] = {
        {{-10, 0, 100, 50}, 100, 50, {0, 0, 90, 50}},
        {{5, -3, 200, 20}, 100, 50, {5, 0, 100, 17}},
        {{0, 0, 64, 64}, 32, 16, {0, 0, 32, 16}},
        {{-80, 0, 50, 10}, 100, 50, {0, 0, 0, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipGrabRect(c.rect, c.width, c.height), c.clipped) << c.rect.x << ", " << c.rect.y;
    // Goes to the nearest whole pixel: 0.4 gives 0, 0.6 gives 1 and a width of 99.5 gives 100.
    // Below zero, -10.4 gives -10 and not -11.
    EXPECT_EQ(RoundGrabRect(0.4f, 0.6f, 99.5f, 10.2f), (RectInt{0, 1, 100, 10}));
    EXPECT_EQ(RoundGrabRect(-10.4f, 0, 100, 50), (RectInt{-10, 0, 100, 50}));
}

TEST_F(GrabPassTest, NamedGrabsShareOneCopyAndOtherNamesGetTheirOwn)
{
    Camera* camera = AddedCamera();
    // An immediate grab has no camera argument and takes its rectangle from the current camera,
    // here the full 1000 x 500.
    GetRenderManager().SetCurrentCamera(camera);
    GlobalShaderState context;
    GrabNow(FastPropertyName("_Behind"), context);
    GrabNow(FastPropertyName("_Behind"), context);
    ASSERT_EQ(m_Device.copies.size(), 1u) << "the second pass of the name finds the copy";
    EXPECT_EQ(m_Device.copies[0], (RectInt{0, 0, 1000, 500}));
    const int32_t behind = TextureIn(context, "_Behind");
    EXPECT_NE(behind, 0);
    GrabNow(FastPropertyName("_Other"), context);
    EXPECT_EQ(m_Device.copies.size(), 2u);
    EXPECT_NE(TextureIn(context, "_Other"), behind);
    EXPECT_EQ(GetGrabTextureCount(), 2u);

    bool already = false;
    // Asking directly for a name that was grabbed above finds the same texture, so both routes
    // share one set of held grabs.
    RenderTexture* texture = GetGrabTexture(*camera, FastPropertyName("_Behind").index, false, true, already);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(already);
    EXPECT_STREQ(texture->GetName(), "GrabPass Temp");
    EXPECT_EQ(texture->GetWidth(), 1000);
    EXPECT_LT(texture->GetTexelSizeY(), 0.0f) << "render targets are flipped on this device";

    ReleaseGrabTextures();
    EXPECT_EQ(GetGrabTextureCount(), 0u);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u);
    // Release hands both textures back for reuse and does not destroy them, so they move from the
    // in-use count to the free count.
    EXPECT_EQ(GetTempBufferManager()->GetFreeCount(), 2u);
}

TEST_F(GrabPassTest, UnnamedGrabsCopyAgainIntoAFreshTextureAndReturnTheOldOne)
{
    Camera* camera = AddedCamera();
    GetRenderManager().SetCurrentCamera(camera);
    GlobalShaderState context;
    // A grab with an empty name is published to shaders as _GrabTexture.
    GrabNow(FastPropertyName(), context);
    const int32_t first = TextureIn(context, "_GrabTexture");
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 1u);
    GrabNow(FastPropertyName(), context);
    EXPECT_EQ(m_Device.copies.size(), 2u);
    // The second unnamed grab replaces the first, which is returned at that moment. Without that,
    // each unnamed grab in a frame would hold one more texture until the release.
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 1u) << "the first texture went back to the pool";
    EXPECT_NE(first, 0);
    EXPECT_NE(TextureIn(context, "_GrabTexture"), 0);
    EXPECT_EQ(GetGrabTextureCount(), 1u);
}

TEST_F(GrabPassTest, WithoutACurrentCameraNothingIsGrabbed)
{
    GetRenderManager().SetCurrentCamera(nullptr);
    GlobalShaderState context;
    GrabNow(FastPropertyName("_Behind"), context);
    EXPECT_TRUE(m_Device.copies.empty());
    EXPECT_EQ(TextureIn(context, "_Behind"), 0);
}

TEST_F(GrabPassTest, AnHDRCameraGrabsInTheDefaultHDRFormat)
{
    Camera* camera = AddedCamera();
    bool already = false;
    // Taken before HDR is switched on, and under a different name from the next grab. With the
    // same name the second request would get this texture back in the plain format.
    RenderTexture* plain = GetGrabTexture(*camera, FastPropertyName("_A").index, false, false, already);
    camera->SetHDR(true);
    RenderTexture* hdr = GetGrabTexture(*camera, FastPropertyName("_B").index, false, false, already);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(hdr, nullptr);
    EXPECT_EQ(hdr->GetColorFormat(), kRTFormatRGBAHalf);
    EXPECT_EQ(hdr->GetWidth(), 1000) << "the camera's pixel rectangle";
    EXPECT_EQ(plain->GetColorFormat(), m_Device.GetDefaultRenderTextureFormat());
    // A rectangle of width 0 gives null, so a caller has to check the result before using it.
    EXPECT_EQ(GetGrabTexture(RectInt{0, 0, 0, 32}, false, FastPropertyName("_C").index, false, true, already),
              nullptr)
        << "an empty rectangle grabs nothing";
}

TEST_F(GrabPassTest, PreparedGrabsCopyNamedOnesOnceAndUnnamedOnesEachTime)
{
    GlobalShaderState& context = GetGlobalShaderState();
    GrabRecordMap records;
    // Preparing the same name twice adds one record, and the unnamed grab adds the second. The
    // copy is put off, but the texture is chosen and set in the given context right away.
    ASSERT_TRUE(PrepareGrab(records, FastPropertyName("_Behind"), RectInt{-10, 0, 100, 50}, false, context));
    ASSERT_TRUE(PrepareGrab(records, FastPropertyName("_Behind"), RectInt{-10, 0, 100, 50}, false, context));
    ASSERT_TRUE(PrepareGrab(records, FastPropertyName(), RectInt{0, 0, 40, 20}, false, context));
    EXPECT_EQ(records.GetCount(), 2u);
    EXPECT_TRUE(m_Device.copies.empty()) << "preparing copies nothing";
    EXPECT_NE(TextureIn(context, "_Behind"), 0) << "the shared context sees the texture at once";

    // Stands apart from the shared context, so whatever it ends up with came from the records.
    GlobalShaderState jobContext;
    // Two rounds give three copies: the named grab copies in the first round and is reused in the
    // second, while the unnamed one copies in both.
    for (int i = 0; i < 2; ++i)
    {
        ApplyPreparedGrab(FastPropertyName("_Behind"), jobContext, records);
        ApplyPreparedGrab(FastPropertyName(), jobContext, records);
    }
    ASSERT_EQ(m_Device.copies.size(), 3u) << "one named copy, two unnamed ones";
    EXPECT_EQ(m_Device.copies[0], (RectInt{0, 0, 90, 50})) << "x = -10 copies 90 pixels from 0";
    EXPECT_EQ(TextureIn(jobContext, "_Behind"), TextureIn(context, "_Behind"));
    // A name with no record is passed over without a copy.
    ApplyPreparedGrab(FastPropertyName("_Unprepared"), jobContext, records);
    EXPECT_EQ(m_Device.copies.size(), 3u);
}

TEST_F(GrabPassTest, ApplyingAGrabPassGrabsThroughTheCameraModule)
{
    ASSERT_NE(GetIGrabPasses(), nullptr) << "offered while the Camera class is initialised";
    Camera* camera = AddedCamera();
    GetRenderManager().SetCurrentCamera(camera);
    Shadrix::Pass* grab = Shadrix::Pass::Create(Shadrix::kPassGrab);
    grab->grabTextureName = FastPropertyName("_Behind");
    GlobalShaderState context;
    // A grab pass gives null here even though the grab succeeded, so null is not a sign of
    // failure. The checks below look at the copy and the bound texture instead.
    EXPECT_EQ(Shadrix::ApplyPass(*grab, 0, nullptr, context, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_Device.copies.size(), 1u);
    EXPECT_NE(TextureIn(context, "_Behind"), 0);
    grab->Release();
}

TEST_F(GrabPassTest, TheGrabTexturesGoBackToThePoolWhenTheCameraHasRendered)
{
    Camera* camera = AddedCamera();
    // Static so that the render step, a lambda without captures, can write to it. It keeps its
    // value between runs, hence the reset on the next line.
    static size_t heldWhileRendering;
    heldWhileRendering = 0;
    GetRenderManager().SetRenderStep(
        [](Camera&, CullResults&, uint32_t)
        {
            GlobalShaderState context;
            GrabNow(FastPropertyName("_Behind"), context);
            GrabNow(FastPropertyName(), context);
            // Counted inside the step, while the render still holds one named and one unnamed
            // texture. Afterwards the count is 0 with no release call in the test, so the camera's
            // render did it.
            heldWhileRendering = GetGrabTextureCount();
        });
    CullResults results;
    // No culling runs in this test, so the results are marked valid by hand before rendering.
    results.isValid = true;
    camera->Render(results, 0);
    EXPECT_EQ(heldWhileRendering, 2u);
    EXPECT_EQ(GetGrabTextureCount(), 0u);
    EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u);
}

TEST_F(GrabPassTest, TexturesThePoolDestroyedAreNotReleasedAgain)
{
    Camera* camera = AddedCamera();
    GetRenderManager().SetCurrentCamera(camera);
    GlobalShaderState context;
    GrabNow(FastPropertyName("_Behind"), context);
    // Empties the pool while a grab is still held, which leaves the grab list naming a texture
    // that no longer exists.
    GetTempBufferManager()->ReleaseAll();
    // Drops the held entries without handing them to the pool. It has to come before the next grab
    // or release, as either could otherwise reach the destroyed texture.
    ForgetGrabTextures();
    EXPECT_EQ(GetGrabTextureCount(), 0u);
    GrabNow(FastPropertyName("_Behind"), context);
    EXPECT_EQ(m_Device.copies.size(), 2u) << "a fresh texture, copied again";
    ReleaseGrabTextures();
    // One free texture is the second grab alone; the destroyed one was not returned a second time.
    EXPECT_EQ(GetTempBufferManager()->GetFreeCount(), 1u);
}
