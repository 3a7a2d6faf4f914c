#pragma once
// Camera capture into textures over a camera source of ours. Capture devices (a list tests can
// set) offer session presets and an active format with frame-rate ranges; a running session
// delivers a deterministic test pattern at the preset's size and the configured rate as the
// media clock advances, each frame posted to the clock's queue (the main queue). The capture
// controller chooses the preset closest to the requested width and the frame-rate range closest
// to the requested rate, and turns every frame into a native texture through CMVideoSampling,
// which it hands to the engine's camera-texture record.
//
// Thread rules: main thread (frames arrive on the clock's queue). The device list and the camera
// permission are process-wide and locked.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Platform/Media/MediaPlayer.h"
#include "Platform/Media/VideoPlayer.h"

extern const char* const kCaptureSessionPreset352x288;
extern const char* const kCaptureSessionPreset640x480;
extern const char* const kCaptureSessionPreset1280x720;
extern const char* const kCaptureSessionPreset1920x1080;
extern const char* const kCaptureSessionPresetHigh;

struct CaptureFrameRateRange
{
    float minFrameRate = 0.0f;
    float maxFrameRate = 0.0f;
    // 1 / maxFrameRate and 1 / minFrameRate.
    MediaTime MinFrameDuration() const;
    MediaTime MaxFrameDuration() const;
};

struct CaptureFormat
{
    std::vector<CaptureFrameRateRange> videoSupportedFrameRateRanges;
};

struct CapturePreset
{
    std::string name;
    uint32_t width = 0, height = 0;
};

class CaptureDevice
{
public:
    explicit CaptureDevice(std::string uniqueID) : uniqueID(std::move(uniqueID)) {}
    std::string uniqueID;
    // The presets the camera can deliver; "High" is its largest.
    std::vector<CapturePreset> presets;
    bool answersActiveFormat = true;
    std::shared_ptr<CaptureFormat> activeFormat;
    bool answersActiveVideoMinFrameDuration = true;
    bool answersActiveVideoMaxFrameDuration = true;
    MediaTime activeVideoMinFrameDuration = MediaTime::Invalid();
    MediaTime activeVideoMaxFrameDuration = MediaTime::Invalid();
    bool lockSucceeds = true;
    // Whether an input can be made from the device.
    bool inputAvailable = true;
    bool lockForConfiguration()
    {
        m_Locked = lockSucceeds;
        return m_Locked;
    }
    void unlockForConfiguration() { m_Locked = false; }
    bool IsLocked() const { return m_Locked; }

private:
    bool m_Locked = false;
};
using CaptureDevicePtr = std::shared_ptr<CaptureDevice>;

// The cameras of the device (tests set them; by default one back camera offering the four
// presets with one range of 2..30 frames per second).
std::vector<CaptureDevicePtr> GetCaptureDevices();
void SetCaptureDevices(std::vector<CaptureDevicePtr> devices);
CaptureDevicePtr MakeDefaultCaptureDevice(const std::string& uniqueID);

// Camera permission: 0 not determined, 1 restricted, 2 denied, 3 authorized. Without an answer
// (SetCameraAuthorizationAnswered(false)) permission counts as granted.
constexpr int kCameraAuthorizationNotDetermined = 0;
constexpr int kCameraAuthorizationRestricted = 1;
constexpr int kCameraAuthorizationDenied = 2;
constexpr int kCameraAuthorizationAuthorized = 3;
void SetCameraAuthorizationStatus(int status);
int GetCameraAuthorizationStatus();
void SetCameraAuthorizationAnswered(bool answered);
bool IsCameraAuthorizationAnswered();

// The BGRA value of the test pattern at (x, y) of frame `index`.
void CameraTestPattern(uint32_t index, uint32_t x, uint32_t y, uint8_t bgra[4]);

class CaptureVideoDataOutput;

class CaptureSession
{
public:
    explicit CaptureSession(MediaClock& clock) : m_Clock(clock) {}
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;
    void addInput(const CaptureDevicePtr& device) { m_Device = device; }
    void removeInput() { m_Device.reset(); }
    void addOutput(CaptureVideoDataOutput* output) { m_Output = output; }
    void removeOutput() { m_Output = nullptr; }
    bool canSetSessionPreset(const std::string& preset) const;
    void setSessionPreset(const std::string& preset) { m_Preset = preset; }
    const std::string& sessionPreset() const { return m_Preset; }
    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_Running; }
    uint32_t framesDelivered() const { return m_Delivered; }

private:
    void Tick(double seconds);
    double FrameInterval() const;
    MediaClock& m_Clock;
    CaptureDevicePtr m_Device;
    CaptureVideoDataOutput* m_Output = nullptr;
    std::string m_Preset = kCaptureSessionPresetHigh;
    bool m_Running = false;
    double m_Accumulated = 0.0;
    uint32_t m_Delivered = 0;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

class CaptureVideoDataOutput
{
public:
    bool alwaysDiscardsLateVideoFrames = false;
    MediaTime minFrameDuration = MediaTime::Invalid();
    uint32_t pixelFormatType = 0;
    std::function<void(const MediaSampleBuffer&)> sampleBufferDelegate;
};

// The engine's camera-texture record: the native texture, whether a frame arrived, the texture id,
// and the render device's registration of native textures under an id (2-D).
struct CameraTextureRecord
{
    int32_t textureID = 0;
    uintptr_t nativeTexture = 0;
    bool didReceiveFrame = false;
    std::function<void(int32_t textureID, intptr_t nativeTexture)> registerNativeTexture;
};
// Stores the handle, marks the frame and registers it with the render device.
void UpdateCameraTexture(uintptr_t nativeTexture, CameraTextureRecord* record);

class CameraCaptureController
{
public:
    explicit CameraCaptureController(MediaClock& clock = DefaultMediaClock()) : m_Clock(clock) {}
    ~CameraCaptureController();
    CameraCaptureController(const CameraCaptureController&) = delete;
    CameraCaptureController& operator=(const CameraCaptureController&) = delete;

    bool initCapture(const CaptureDevicePtr& device, int width, int height, float fps);
    void start();
    void pause();
    void stop();
    std::string pickPresetFromWidth(int width, int height);
    const CaptureFrameRateRange* pickFrameRateRange(float fps);
    void captureOutput(const MediaSampleBuffer& sampleBuffer);

    CameraTextureRecord* userData = nullptr;
    const CaptureDevicePtr& captureDevice() const { return m_Device; }
    CaptureSession* captureSession() const { return m_Session.get(); }
    CaptureVideoDataOutput* captureOutput() const { return m_Output.get(); }
    bool hasCaptureInput() const { return m_HasInput; }
    uint32_t width() const { return m_Width; }
    uint32_t height() const { return m_Height; }

private:
    MediaClock& m_Clock;
    CaptureDevicePtr m_Device;
    std::unique_ptr<CaptureSession> m_Session;
    std::unique_ptr<CaptureVideoDataOutput> m_Output;
    bool m_HasInput = false;
    CMVideoSampling m_Sampling;
    uint32_t m_Width = 0, m_Height = 0;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
