// Camera frames reach the Metal device: the camera-texture record registers each frame's texture
// with the device under the record's id, so the device's texture of that id is the newest frame.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Platform/Media/CameraCapture.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTest.h"

namespace
{
// Ties a capture controller, driven by a hand-moved clock, to the test device through a record
// whose callback registers each native texture.
class CameraTextureMetalTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        // The camera's texture cache makes layer textures only on the Metal platform.
        SetMetalPlatformRequested(true);
        MetalDeviceTest::SetUp();
        SetCameraAuthorizationAnswered(true);
        SetCameraAuthorizationStatus(kCameraAuthorizationAuthorized);
        record.textureID = 4242;
        // The callback reads m_Device when a frame arrives, so the device must outlive the
        // capture.
        record.registerNativeTexture = [this](int32_t id, intptr_t native)
        { m_Device->RegisterNativeTexture(id, native); };
    }
    void TearDown() override
    {
        // Capture stops first so that no frame reaches a device being torn down; the texture is
        // deleted while the device still exists.
        controller.stop();
        m_Device->DeleteTexture(record.textureID);
        MetalDeviceTest::TearDown();
        SetMetalPlatformRequested(false);
    }

    // Members are constructed in declaration order, so the clock must stay above the controller
    // that is built from it.
    MediaClock clock;
    CameraCaptureController controller{clock};
    CameraTextureRecord record;
};

TEST_F(CameraTextureMetalTest, EachFrameIsTheDevicesTextureOfTheRecordsIdWithItsPixels)
{
    auto camera = std::make_shared<CaptureDevice>("camera.metal");
    camera->presets = {{kCaptureSessionPreset352x288, 352, 288}, {kCaptureSessionPreset640x480, 640, 480}};
    camera->activeFormat = std::make_shared<CaptureFormat>();
    camera->activeFormat->videoSupportedFrameRateRanges = {{2.0f, 30.0f}};
    controller.userData = &record;
    ASSERT_TRUE(controller.initCapture(camera, 352, 288, 30.0f));
    // Setting up the capture registers nothing; the texture appears only once frames flow.
    EXPECT_EQ(m_Device->FindTexture(record.textureID), nullptr);
    controller.start();
    for (uint32_t frame = 0; frame < 2; ++frame)
    {
        // One step of 1/30 second matches the requested 30 frames per second, so each pass of the
        // loop brings one frame.
        clock.Advance(1.0 / 30.0);
        ASSERT_TRUE(record.didReceiveFrame);
        const mtl::TexturePtr texture = m_Device->FindTexture(record.textureID);
        ASSERT_NE(texture, nullptr) << "frame " << frame;
        EXPECT_EQ(m_Device->GetNativeTexturePointer(record.textureID), intptr_t(record.nativeTexture));
        ASSERT_EQ(texture->width(), 352u);
        ASSERT_EQ(texture->height(), 288u);
        std::vector<uint8_t> bytes(352 * 288 * 4);
        ASSERT_TRUE(texture->getBytes(bytes.data(), 352 * 4, mtl::MakeRegion2D(0, 0, 352, 288), 0));
        // Mismatches are counted so that a bad frame gives one failure, not up to 352 * 288 =
        // 101376 of them. The pattern takes the frame number, which ties the pixels to this frame.
        size_t wrong = 0;
        for (uint32_t y = 0; y < 288; ++y)
            for (uint32_t x = 0; x < 352; ++x)
            {
                uint8_t expected[4];
                CameraTestPattern(frame, x, y, expected);
                wrong += std::memcmp(expected, &bytes[(size_t(y) * 352 + x) * 4], 4) != 0;
            }
        EXPECT_EQ(wrong, 0u) << "frame " << frame;
    }
}
} // namespace
