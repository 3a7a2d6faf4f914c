// The screen's lower-resolution blit texture: one object, no settings, no image, and its clean-up.
#include <gtest/gtest.h>
#include <memory>
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Runs the tests with a recording device in place of the graphics device, with the engine started
// only up to the object model level, so the texture is made by the first GetLowerResBlitTexture
// call.
class LowerResBlitTextureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        m_Global = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
        SetRealGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The texture goes first, while the engine's objects and the recording device still exist;
        // the device pointers are taken back only after the engine has stopped.
        ReleaseLowerResBlitTexture();
        StopTestEngine();
        SetRealGfxDevice(nullptr);
        m_Global.reset();
    }
    RecordingGfxDevice m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Global;
};
} // namespace

TEST_F(LowerResBlitTextureTest, OneObjectWithoutSettingsOrImage)
{
    LowerResBlitTexture* texture = GetLowerResBlitTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GetLowerResBlitTexture(), texture);
    EXPECT_EQ(texture->GetHideFlags(), 61u);
    EXPECT_EQ(texture->GetType(), Texture::GetTypeStatic()) << "no type record of its own";
    EXPECT_EQ(texture->GetDimension(), 2);
    EXPECT_EQ(texture->GetWidth(), 0);
    EXPECT_NE(texture->GetTextureID(), 0);

    // Forgets the calls made while creating the texture, so the count below covers SetFilterMode
    // alone.
    m_Device.recorded.clear();
    texture->SetFilterMode(kTexFilterNearest);
    EXPECT_EQ(m_Device.CountOf("SetTextureParams"), 0u) << "a filter mode reaches nothing";
    uint8_t pixels[16] = {};
    // Two pixels of four bytes make a row of 8 bytes, and two rows fill the 16 byte buffer.
    ImageReference image(2, 2, 8, kTexFormatRGBA32, pixels);
    EXPECT_FALSE(texture->ExtractImage(image, 0, false, 0));
}

TEST_F(LowerResBlitTextureTest, CleanupUnregistersTheIdWithoutFreeingIt)
{
    LowerResBlitTexture* texture = GetLowerResBlitTexture();
    ASSERT_NE(texture, nullptr);
    const int32_t id = texture->GetTextureID();
    // Registers the id explicitly, so the lookup after the release fails only if the clean-up
    // removed the entry.
    Texture::RegisterTextureID(id, texture);
    m_Device.recorded.clear();
    ReleaseLowerResBlitTexture();
    EXPECT_EQ(Texture::FindTextureByID(id), nullptr);
    EXPECT_EQ(m_Device.CountOf("UnregisterNativeTexture"), 1u);
    EXPECT_EQ(m_Device.CountOf("FreeTextureID"), 0u);
    LowerResBlitTexture* again = GetLowerResBlitTexture();
    ASSERT_NE(again, nullptr);
    // The old id was unregistered but not given back to the device, so the new object must receive
    // another one.
    EXPECT_NE(again->GetTextureID(), id) << "a new object after the old one was destroyed";
}

// The graphics level makes the blit texture as it starts and destroys it as it stops.
TEST(LowerResBlitTextureStartup, TheGraphicsLevelMakesItAndItsStopDestroysIt)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    EXPECT_EQ(FindLowerResBlitTexture(), nullptr);
    ASSERT_TRUE(StartTestEngine(kEngineLevelGraphics));
    LowerResBlitTexture* texture = FindLowerResBlitTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetHideFlags(), 61u);
    // Keeps the id rather than using the pointer, which dangles once the stop has destroyed the
    // object.
    const int32_t id = texture->GetInstanceID();
    // Stops only down to the object model level, so the object table can still be asked about the
    // id.
    StopEngine(kEngineLevelObjectModel);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(FindLowerResBlitTexture(), nullptr);
    StopTestEngine();
}
