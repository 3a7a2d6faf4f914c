// The texture base: settings reaching the device (anisotropy modes and limits, the non-power-of-two
// clamp, one device call per change), the settings' consistency, and the format predicates.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// The first five arguments of a SetTextureParams call, in the same order, so that the device can
// fill it from a plain brace list.
struct TextureParams
{
    int32_t textureID, dimension, filter, wrap, anisotropy;
};

class ParamsDevice : public NullRenderDevice
{
public:
    ParamsDevice() : NullRenderDevice(kGfxRendererOpenGLES3x) {}
    // The unnamed arguments are dropped. A test that needs the mip bias or the later values has to
    // add them to the record first.
    void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filter, int32_t wrap,
                          int32_t anisotropy, float, bool, int32_t, int32_t) override
    {
        calls.push_back({textureID, dimension, filter, wrap, anisotropy});
    }
    std::vector<TextureParams> calls;
};

class TextureBaseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        ResetGraphicsCaps();
        GetGraphicsCaps().npotSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        // The device is a member of the fixture, so the service only borrows its address.
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
    }
    void TearDown() override
    {
        // The mode is static and has to be put back for the next test. This comes first because a
        // change re-applies live textures, which needs the device and the engine.
        Texture::SetAnisotropicFilteringMode(1);
        // The registration ends before the engine stops. The device itself lives on until the
        // fixture is destroyed.
        m_Service.reset();
        StopTestEngine();
        ResetGraphicsCaps();
    }
    template <class T> static T* New()
    {
        T* texture =
            static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        return texture;
    }
    Texture2D* Make2D(int32_t width, int32_t height)
    {
        Texture2D* texture = New<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0));
        return texture;
    }
    // Re-applies the texture's settings and returns the last call the device received. The result
    // is a reference into the recorded list, so it must be read before the next call is recorded
    // or the list is cleared.
    const TextureParams& Applied(Texture& texture)
    {
        m_Device.calls.clear();
        texture.ApplySettings();
        EXPECT_FALSE(m_Device.calls.empty());
        // It is static because a reference is returned; a local value would be gone by the time
        // the caller reads it.
        static const TextureParams none{};
        return m_Device.calls.empty() ? none : m_Device.calls.back();
    }

    // Declared before the service pointer, so it is destroyed after it if TearDown did not get to
    // release the registration.
    ParamsDevice m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
};
} // namespace

TEST_F(TextureBaseTest, AnisotropyFollowsTheModeAndThePointFilter)
{
    Texture2D* texture = Make2D(16, 16);
    texture->SetAnisoLevel(5);
    const struct
    {
        int32_t mode;
        int32_t expected;
    } cases[] = {{0, 1}, {1, 5}, {2, 9}};
    // The texture asks for level 5 throughout: mode 0 brings it down to 1, mode 1 passes it on and
    // mode 2 raises it to 9.
    for (const auto& c : cases)
    {
        Texture::SetAnisotropicFilteringMode(c.mode);
        EXPECT_EQ(Applied(*texture).anisotropy, c.expected) << "mode " << c.mode;
    }
    // A mode change re-applies every live texture at once.
    m_Device.calls.clear();
    // The loop ended in mode 2, so this really is a change. The device is called without anyone
    // asking the texture to apply its settings.
    Texture::SetAnisotropicFilteringMode(1);
    ASSERT_FALSE(m_Device.calls.empty());
    EXPECT_EQ(m_Device.calls.back().anisotropy, 5);
    m_Device.calls.clear();
    Texture::SetAnisotropicFilteringMode(1);
    EXPECT_TRUE(m_Device.calls.empty()) << "the same mode again changes nothing";

    texture->SetFilterMode(kTexFilterNearest);
    // The mode is 1 and the level still 5, so without the point filter the device would have
    // received 5.
    EXPECT_EQ(Applied(*texture).anisotropy, 1) << "point filtering samples without anisotropy";
    DestroyObjectImmediate(texture);
}

TEST_F(TextureBaseTest, ANonPowerOfTwo2DTextureClampsOnlyWithRestrictedSupport)
{
    // Created with full support and without mip maps, so the width of 100 is kept.
    Texture2D* texture = Make2D(100, 64);
    texture->SetWrapMode(kTexWrapRepeat);
    GetGraphicsCaps().npotSupport = 1;
    EXPECT_EQ(Applied(*texture).wrap, kTexWrapClamp);
    // Support is read each time the settings are applied. The wrap mode stored in the texture is
    // still repeat, so the forced clamp changes only what is sent to the device.
    GetGraphicsCaps().npotSupport = 2;
    EXPECT_EQ(Applied(*texture).wrap, kTexWrapRepeat);

    GetGraphicsCaps().npotSupport = 1;
    m_Device.calls.clear();
    // The settings are applied directly, so no real volume or cubemap is needed; 7 is just an id
    // for the call.
    for (int32_t dimension : {3, 4})
        texture->GetSettings().Apply(m_Device, 7, dimension, false, 0, 2, true);
    ASSERT_EQ(m_Device.calls.size(), 2u);
    for (const TextureParams& call : m_Device.calls)
        EXPECT_EQ(call.wrap, kTexWrapRepeat) << "volumes and cubemaps are never forced";
    DestroyObjectImmediate(texture);
}

TEST_F(TextureBaseTest, TheSameSettingTwiceCallsTheDeviceOnce)
{
    Texture2D* texture = Make2D(8, 8);
    // Creation may already have called the device, so counting starts here.
    m_Device.calls.clear();
    texture->SetFilterMode(kTexFilterTrilinear);
    texture->SetFilterMode(kTexFilterTrilinear);
    EXPECT_EQ(m_Device.calls.size(), 1u);
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetAnisoLevel(3);
    texture->SetAnisoLevel(3);
    // The list is not cleared in between: one call each for filter, wrap and anisotropy. This
    // holds only while the three values differ from those of a freshly reset texture.
    EXPECT_EQ(m_Device.calls.size(), 3u);
    DestroyObjectImmediate(texture);
}

TEST_F(TextureBaseTest, ConsistencyClampsFilterAndWrapButKeepsAnisotropyAndBias)
{
    GLTextureSettings settings;
    // 7 lies above the valid filters and ends at the highest, trilinear; -2 lies below the wrap
    // modes and ends at the lowest, repeat.
    settings.filterMode = 7;
    settings.wrapMode = -2;
    settings.aniso = 40;
    settings.mipBias = -3.5f;
    settings.CheckConsistency();
    EXPECT_EQ(settings.filterMode, kTexFilterTrilinear);
    EXPECT_EQ(settings.wrapMode, kTexWrapRepeat);
    // 40 is beyond the upper anisotropy limit of 16 that the limits test names, yet it is left as
    // it is.
    EXPECT_EQ(settings.aniso, 40);
    EXPECT_EQ(settings.mipBias, -3.5f);
}

namespace
{
// The handler is a plain function without a context argument, so the conditions have to be
// gathered outside the fixture.
std::vector<std::string> s_Assertions;
void RecordAssertion(const char* condition, const char*, const char*, int)
{
    s_Assertions.push_back(condition);
}
} // namespace

TEST_F(TextureBaseTest, AnisotropyLimitsOutsideTheirRangeAssertAndAreStoredAnyway)
{
    // The list outlives a single test, so a repeated run would otherwise find the old entries.
    s_Assertions.clear();
    AssertHandler previous = SetAssertHandler(&RecordAssertion);
    Texture::SetGlobalAnisoLimits(0, 20);
    // The previous handler returns before the first expectation, so the recording one sees this
    // one call only.
    SetAssertHandler(previous);
    // The order counts as well: the minimum is checked before the maximum, and a failed check does
    // not end the function.
    EXPECT_EQ(s_Assertions, (std::vector<std::string>{"gUserMinAniso < 1", "gUserMaxAniso > 16"}));
    int32_t minimum = 0, maximum = 0;
    Texture::GetGlobalAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 20);
    // The limits are static too. The checks above are non-fatal, so this line is reached even when
    // one of them fails.
    Texture::SetGlobalAnisoLimits(1, 16);
}

TEST(TextureFormatTest, PredicatesOfTheFormatTable)
{
    EXPECT_FALSE(IsValidTextureFormat(37));
    EXPECT_FALSE(IsValidTextureFormat(62));
    EXPECT_FALSE(IsValidTextureFormat(0));
    EXPECT_FALSE(IsValidTextureFormat(28)) << "Crunch codes are read, never created";
    EXPECT_TRUE(IsValidTextureFormat(22));
    // Format 22 is valid yet has no size in bytes, so code that divides by the pixel or row size
    // must be ready for 0.
    EXPECT_EQ(GetBytesFromTextureFormat(22), 0);
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(10, 22), 0);
    EXPECT_EQ(GetImageBufferAlignment(), 16);
    const struct
    {
        // The two numbers are independent of each other: crunched DXT1 works in blocks of 4 but
        // allows a mip of size 1, while 2-bit PVRTC has a multiple of 1 and a minimum of 16.
        int32_t format, blockMultiple, minimumMip;
    } cases[] = {{kTexFormatPVRTC_RGB2, 1, 16},
                 {kTexFormatPVRTC_RGBA4, 1, 8},
                 {kTexFormatASTC_RGB_4x4, 1, 1},
                 {kTexFormatDXT1Crunched, 4, 1},
                 {kTexFormatDXT5, 4, 4},
                 {kTexFormatETC2_RGBA8, 4, 4},
                 {60, 1, 8},
                 {kTexFormatRGBA32, 1, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetTextureFormatBlockMultiple(c.format), c.blockMultiple) << c.format;
        EXPECT_EQ(GetMinimumMipSizeForFormat(c.format), c.minimumMip) << c.format;
    }
    // 59 and 60 are neighbours on either side of the compressed range, so an off-by-one in the
    // table shows up here.
    EXPECT_TRUE(IsCompressedTextureFormat(59));
    EXPECT_FALSE(IsCompressedTextureFormat(60));
    // High dynamic range does not imply float: 24 is the first without being the second.
    EXPECT_TRUE(IsHDRTextureFormat(24));
    EXPECT_FALSE(IsFloatTextureFormat(24));
    EXPECT_TRUE(HasAlphaTextureFormat(61));
    EXPECT_FALSE(HasAlphaTextureFormat(60));
}

// Render-texture formats the device cannot filter are point sampled: the depth, shadow-map and
// half formats need half-float filtering, the depth format also the depth filtering capability.
TEST(GLTextureSettingsTest, RenderTextureFormatsTheDeviceCannotFilterArePointSampled)
{
    // Each row switches off a capability the format needs or one it should ignore. Full-float
    // formats follow float filtering alone, so RGBAFloat is point sampled even with half filtering
    // present, and RGBA8 stays bilinear with all three off.
    const struct
    {
        int32_t format;
        bool half, floats, depth;
        int32_t expected;
    } cases[] = {
        {kRTFormatDepth, true, true, true, kTexFilterBilinear},
        {kRTFormatDepth, true, true, false, kTexFilterNearest},
        {kRTFormatDepth, false, true, true, kTexFilterNearest},
        {kRTFormatShadowMap, true, false, false, kTexFilterBilinear},
        {kRTFormatShadowMap, false, true, true, kTexFilterNearest},
        {kRTFormatRGBAHalf, false, true, true, kTexFilterNearest},
        {kRTFormatRGHalf, false, true, true, kTexFilterNearest},
        {kRTFormatRHalf, true, false, false, kTexFilterBilinear},
        {kRTFormatRGBAFloat, true, false, true, kTexFilterNearest},
        {kRTFormatRFloat, false, true, false, kTexFilterBilinear},
        {kRTFormatRGBA8, false, false, false, kTexFilterBilinear},
    };
    for (const auto& c : cases)
    {
        // The reset keeps one row's capabilities from leaking into the next.
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasHalfFloatFiltering = c.half;
        caps.hasFloatFiltering = c.floats;
        caps.hasDepthTextureFiltering = c.depth;
        GLTextureSettings settings;
        // Starting from bilinear makes a result of nearest a sign that the adjustment took place.
        settings.filterMode = kTexFilterBilinear;
        settings.AdjustForRenderTextureFormat(c.format);
        EXPECT_EQ(settings.filterMode, c.expected)
            << "format " << c.format << " half " << c.half << " float " << c.floats << " depth " << c.depth;
    }
    // There is no fixture here to do it, so the test puts the global capabilities back itself.
    ResetGraphicsCaps();
}
