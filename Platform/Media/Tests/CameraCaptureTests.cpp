/*
 * Drives a camera capture controller with hand-built devices and a clock that moves only when a
 * test advances it, so frame delivery is repeatable. The fixture brings up Metal, grants camera
 * permission and collects each texture the controller registers through the record. The tests
 * follow a frame from the request to its pixels, then check how presets and frame rate ranges are
 * chosen and when a capture is refused. Permission and the device list are global state, so tests
 * that change them put them back.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Platform/Media/CameraCapture.h"
#include "Platform/Metal/PlatformMetal.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Builds a device with just the presets and rate ranges a test needs. Either list may be empty,
// which is how the tests reach the controller's fallback choices.
CaptureDevicePtr DeviceWith(const std::vector<CapturePreset>& presets,
                            std::vector<CaptureFrameRateRange> ranges)
{
    auto device = std::make_shared<CaptureDevice>("camera.test");
    device->presets = presets;
    device->activeFormat = std::make_shared<CaptureFormat>();
    device->activeFormat->videoSupportedFrameRateRanges = std::move(ranges);
    return device;
}

const std::vector<CapturePreset> kThreePresets = {{kCaptureSessionPreset352x288, 352, 288},
                                                  {kCaptureSessionPreset640x480, 640, 480},
                                                  {kCaptureSessionPreset1280x720, 1280, 720}};

// The clock is declared before the controller that is built on it, so it is constructed first and
// destroyed last.
class CameraCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMetalPlatformRequested(true);
        InitializeMetalRendering();
        SetCameraAuthorizationAnswered(true);
        SetCameraAuthorizationStatus(kCameraAuthorizationAuthorized);
        // An arbitrary ID; the frame test expects the same number back in each registration.
        record.textureID = 77;
        record.registerNativeTexture = [this](int32_t id, intptr_t native)
        { registered.emplace_back(id, native); };
    }
    void TearDown() override
    {
        // The controller stops while Metal is still up, since the frames it delivers are Metal
        // textures. The permission status is reset last because a test may have left it denied.
        controller.stop();
        ShutdownMetalRendering();
        SetMetalPlatformRequested(false);
        SetCameraAuthorizationStatus(kCameraAuthorizationAuthorized);
    }

    MediaClock clock;
    CameraCaptureController controller{clock};
    CameraTextureRecord record;
    std::vector<std::pair<int32_t, intptr_t>> registered;
};
} // namespace

TEST_F(CameraCaptureTest, RequestOf640x480At30PicksThatPresetAndEveryFrameReachesTheRecordIntact)
{
    CaptureDevicePtr device = DeviceWith(kThreePresets, {{2.0f, 30.0f}});
    controller.userData = &record;
    ASSERT_TRUE(controller.initCapture(device, 640, 480, 30.0f));
    EXPECT_EQ(controller.captureSession()->sessionPreset(), kCaptureSessionPreset640x480);
    // Durations are the inverse of rates, so the ends swap: the fastest rate, 30, gives the
    // shortest duration, 1/30 s, and the slowest, 2, gives the longest, 0.5 s.
    EXPECT_NEAR(device->activeVideoMinFrameDuration.Seconds(), 1.0 / 30.0, 1e-6);
    EXPECT_NEAR(device->activeVideoMaxFrameDuration.Seconds(), 0.5, 1e-6);
    // The device must not stay locked for configuration once setup has returned.
    EXPECT_FALSE(device->IsLocked());
    controller.start();
    for (uint32_t frame = 0; frame < 3; ++frame)
    {
        // One frame period must deliver exactly one frame, before Advance returns. The count is
        // asserted, not just expected, because the lines below read the last entry of the list.
        clock.Advance(1.0 / 30.0);
        ASSERT_EQ(registered.size(), frame + 1);
        EXPECT_TRUE(record.didReceiveFrame);
        EXPECT_EQ(registered.back().first, 77);
        EXPECT_EQ(uintptr_t(registered.back().second), record.nativeTexture);
        EXPECT_EQ(controller.width(), 640u);
        EXPECT_EQ(controller.height(), 480u);
        auto* texture = reinterpret_cast<mtl::Texture*>(record.nativeTexture);
        ASSERT_NE(texture, nullptr);
        std::vector<uint8_t> bytes(640 * 480 * 4);
        ASSERT_TRUE(texture->getBytes(bytes.data(), 640 * 4, mtl::MakeRegion2D(0, 0, 640, 480), 0));
        // Mismatched pixels are counted and checked once per frame, so a broken frame gives one
        // failure instead of up to 307200.
        size_t wrong = 0;
        for (uint32_t y = 0; y < 480; ++y)
            for (uint32_t x = 0; x < 640; ++x)
            {
                uint8_t expected[4];
                // The pattern depends on the frame number, so a repeated or skipped frame is
                // caught as well as damaged pixels.
                CameraTestPattern(frame, x, y, expected);
                wrong += std::memcmp(expected, &bytes[(size_t(y) * 640 + x) * 4], 4) != 0;
            }
        EXPECT_EQ(wrong, 0u) << "frame " << frame;
    }
    controller.pause();
    // Half a second would be 15 more frames at 30 per second, yet the count must stay at 3.
    clock.Advance(0.5);
    EXPECT_EQ(registered.size(), 3u) << "a paused session delivers nothing";
}

TEST_F(CameraCaptureTest, PresetIsTheNearestRowTheSessionCanSet)
{
    struct Case
    {
        int width;
        bool with1280;
        const char* preset;
    };
    // Width 800 is 160 away from 640 and 480 away from 1280, so 640 wins. Width 960 lies exactly
    // between them and settles on the smaller preset. Widths 100 and 5000 fall outside the table
    // and take its first and last rows. Asking for 1280 without that row falls back to 640.
    for (const Case& c :
         {Case{800, true, kCaptureSessionPreset640x480}, Case{960, true, kCaptureSessionPreset640x480},
          Case{1280, false, kCaptureSessionPreset640x480}, Case{1280, true, kCaptureSessionPreset1280x720},
          Case{100, true, kCaptureSessionPreset352x288}, Case{5000, true, kCaptureSessionPreset1280x720}})
    {
        std::vector<CapturePreset> presets = kThreePresets;
        if (!c.with1280)
            presets.pop_back();
        // A fresh controller for each case keeps an earlier session from affecting the choice.
        CameraCaptureController local(clock);
        ASSERT_TRUE(local.initCapture(DeviceWith(presets, {{2.0f, 30.0f}}), c.width, 0, 30.0f));
        EXPECT_EQ(local.captureSession()->sessionPreset(), c.preset) << c.width;
    }
    LogCapture log;
    CameraCaptureController none(clock);
    // A device without presets is not refused: setup succeeds with the high preset and logs a
    // message.
    ASSERT_TRUE(none.initCapture(DeviceWith({}, {{2.0f, 30.0f}}), 640, 480, 30.0f));
    EXPECT_EQ(none.captureSession()->sessionPreset(), kCaptureSessionPresetHigh);
    EXPECT_TRUE(log.Contains("Cannot pick capture preset"));
}

TEST_F(CameraCaptureTest, FrameRateRangeIsTheFirstClosest)
{
    struct Case
    {
        float fps;
        float pickedMax;
    };
    // The ranges are 2 to 30 and 60 to 60. A request for 45 is 15 away from both 30 and 60, and
    // the first range wins; 50 is nearer to 60; 1 lies below both and takes the lower range.
    for (const Case& c : {Case{30.0f, 30.0f}, Case{45.0f, 30.0f}, Case{50.0f, 60.0f}, Case{1.0f, 30.0f}})
    {
        CameraCaptureController local(clock);
        ASSERT_TRUE(
            local.initCapture(DeviceWith(kThreePresets, {{2.0f, 30.0f}, {60.0f, 60.0f}}), 640, 480, c.fps));
        const CaptureFrameRateRange* range = local.pickFrameRateRange(c.fps);
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->maxFrameRate, c.pickedMax) << c.fps;
    }
    LogCapture log;
    // Without any range the requested rate goes to the capture output alone, as a minimum duration
    // of 1/24 s, and the device's own duration stays invalid.
    CaptureDevicePtr bare = DeviceWith(kThreePresets, {});
    ASSERT_TRUE(controller.initCapture(bare, 640, 480, 24.0f));
    EXPECT_TRUE(log.Contains("Cannot pick frame rate range"));
    EXPECT_NEAR(controller.captureOutput()->minFrameDuration.Seconds(), 1.0 / 24.0, 1e-9);
    EXPECT_FALSE(bare->activeVideoMinFrameDuration.IsValid()) << "the device keeps its rate";
}

TEST_F(CameraCaptureTest, DeniedPermissionOrMissingInputRefusesAndLeavesNothingRunning)
{
    for (int status : {kCameraAuthorizationDenied, kCameraAuthorizationRestricted})
    {
        SetCameraAuthorizationStatus(status);
        EXPECT_FALSE(controller.initCapture(DeviceWith(kThreePresets, {{2, 30}}), 640, 480, 30.0f));
        EXPECT_EQ(controller.captureSession(), nullptr);
    }
    // The status is still restricted from the last pass of the loop, so success here shows that an
    // unanswered request outweighs the stored status.
    SetCameraAuthorizationAnswered(false);
    EXPECT_TRUE(controller.initCapture(DeviceWith(kThreePresets, {{2, 30}}), 640, 480, 30.0f))
        << "without an answer permission counts as granted";
    SetCameraAuthorizationAnswered(true);
    SetCameraAuthorizationStatus(kCameraAuthorizationAuthorized);
    // Ends the session made just above, so that the final check for a null session concerns the
    // refused setup alone.
    controller.stop();
    CaptureDevicePtr noInput = DeviceWith(kThreePresets, {{2, 30}});
    noInput->inputAvailable = false;
    EXPECT_FALSE(controller.initCapture(noInput, 640, 480, 30.0f));
    EXPECT_EQ(controller.captureSession(), nullptr);
}

TEST_F(CameraCaptureTest, DeviceListCanBeSet)
{
    // The list is shared by the whole process, so the previous devices are kept and set again at
    // the end.
    const std::vector<CaptureDevicePtr> before = GetCaptureDevices();
    SetCaptureDevices({DeviceWith(kThreePresets, {}), MakeDefaultCaptureDevice("camera.front")});
    ASSERT_EQ(GetCaptureDevices().size(), 2u);
    EXPECT_EQ(GetCaptureDevices()[1]->uniqueID, "camera.front");
    SetCaptureDevices(before);
}
