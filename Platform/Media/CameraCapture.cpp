/*
 * Simulates a camera that feeds generated images into a texture.
 * CameraCaptureController::initCapture picks a frame rate and a preset and joins device, output
 * and session; start then hooks the session to its clock. Each Tick turns elapsed time into due
 * frames, fills them with a test pattern and posts them to the clock, from where they reach
 * captureOutput and UpdateCameraTexture. The device list and the authorization answers are
 * process-wide state behind one mutex. After stop the controller has no session, so initCapture
 * must run again before start has an effect.
 */
#include "Platform/Media/CameraCapture.h"
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include "Runtime/Logging/LogAssert.h"

const char* const kCaptureSessionPreset352x288 = "AVCaptureSessionPreset352x288";
const char* const kCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
const char* const kCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";
const char* const kCaptureSessionPreset1920x1080 = "AVCaptureSessionPreset1920x1080";
const char* const kCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";

namespace
{
struct CameraState
{
    std::mutex lock;
    // Tells a list that was never set from one set to empty: the first yields the default camera,
    // the second no camera at all.
    bool devicesSet = false;
    std::vector<CaptureDevicePtr> devices;
    int authorization = kCameraAuthorizationAuthorized;
    bool answered = true;
};
CameraState& Camera()
{
    static CameraState state;
    return state;
}

struct PresetRow
{
    int width;
    const char* preset;
};
const PresetRow kPresetTable[] = {{352, kCaptureSessionPreset352x288},
                                  {640, kCaptureSessionPreset640x480},
                                  {1280, kCaptureSessionPreset1280x720},
                                  {1920, kCaptureSessionPreset1920x1080}};
} // namespace

MediaTime CaptureFrameRateRange::MinFrameDuration() const
{
    // The shortest duration comes from the highest rate: 30 frames per second gives 1/30 s. A rate
    // of zero or less has no duration and yields an invalid time.
    return maxFrameRate > 0.0f ? MediaTime::FromSeconds(1.0 / double(maxFrameRate), 600000)
                               : MediaTime::Invalid();
}

MediaTime CaptureFrameRateRange::MaxFrameDuration() const
{
    return minFrameRate > 0.0f ? MediaTime::FromSeconds(1.0 / double(minFrameRate), 600000)
                               : MediaTime::Invalid();
}

CaptureDevicePtr MakeDefaultCaptureDevice(const std::string& uniqueID)
{
    auto device = std::make_shared<CaptureDevice>(uniqueID);
    device->presets = {{kCaptureSessionPreset352x288, 352, 288},
                       {kCaptureSessionPreset640x480, 640, 480},
                       {kCaptureSessionPreset1280x720, 1280, 720},
                       {kCaptureSessionPreset1920x1080, 1920, 1080},
                       {kCaptureSessionPresetHigh, 1920, 1080}};
    device->activeFormat = std::make_shared<CaptureFormat>();
    device->activeFormat->videoSupportedFrameRateRanges = {{2.0f, 30.0f}};
    return device;
}

std::vector<CaptureDevicePtr> GetCaptureDevices()
{
    CameraState& state = Camera();
    std::lock_guard<std::mutex> guard(state.lock);
    // Each call builds a new default device, so settings made on one returned object do not show
    // up in the next call's.
    if (!state.devicesSet)
        return {MakeDefaultCaptureDevice("camera.back")};
    // The lock covers the list, not the devices: callers share the same device objects.
    return state.devices;
}

void SetCaptureDevices(std::vector<CaptureDevicePtr> devices)
{
    CameraState& state = Camera();
    std::lock_guard<std::mutex> guard(state.lock);
    state.devicesSet = true;
    state.devices = std::move(devices);
}

void SetCameraAuthorizationStatus(int status)
{
    CameraState& state = Camera();
    std::lock_guard<std::mutex> guard(state.lock);
    state.authorization = status;
}

int GetCameraAuthorizationStatus()
{
    CameraState& state = Camera();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.authorization;
}

void SetCameraAuthorizationAnswered(bool answered)
{
    CameraState& state = Camera();
    std::lock_guard<std::mutex> guard(state.lock);
    state.answered = answered;
}

bool IsCameraAuthorizationAnswered()
{
    CameraState& state = Camera();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.answered;
}

// The image depends only on the frame index and the pixel, so a test can compute the expected
// bytes. Sums wrap at 256. Index 1 at x = 2, y = 3 gives 3, 10, (2 ^ 3) + 7 = 8 and 255.
void CameraTestPattern(uint32_t index, uint32_t x, uint32_t y, uint8_t bgra[4])
{
    bgra[0] = uint8_t(x + index);
    bgra[1] = uint8_t(y * 3 + index);
    bgra[2] = uint8_t((x ^ y) + index * 7);
    bgra[3] = 255;
}

// ---- Session

CaptureSession::~CaptureSession()
{
    *m_Alive = false;
    // The ticker's callback holds a plain pointer to this session, so it must be gone before the
    // session is.
    m_Clock.RemoveTicker(this);
}

bool CaptureSession::canSetSessionPreset(const std::string& preset) const
{
    if (m_Device == nullptr)
        return false;
    for (const CapturePreset& row : m_Device->presets)
        if (row.name == preset)
            return true;
    return false;
}

void CaptureSession::startRunning()
{
    // A second start must not add another ticker or throw away the time collected so far.
    if (m_Running)
        return;
    m_Running = true;
    // Time from before a pause does not count towards the next frame. The image index is not
    // reset, so the pattern carries on where it stopped.
    m_Accumulated = 0.0;
    m_Clock.AddTicker(this, [this](double seconds) { Tick(seconds); });
}

void CaptureSession::stopRunning()
{
    m_Running = false;
    m_Clock.RemoveTicker(this);
}

// The device's setting wins over the output's, and 1/30 s is the fallback. Invalid and zero
// durations are passed over, so the result is above zero, which the loop in Tick needs in order to
// end.
double CaptureSession::FrameInterval() const
{
    if (m_Device != nullptr && m_Device->activeVideoMinFrameDuration.IsValid() &&
        m_Device->activeVideoMinFrameDuration.Seconds() > 0.0)
        return m_Device->activeVideoMinFrameDuration.Seconds();
    if (m_Output != nullptr && m_Output->minFrameDuration.IsValid() &&
        m_Output->minFrameDuration.Seconds() > 0.0)
        return m_Output->minFrameDuration.Seconds();
    return 1.0 / 30.0;
}

void CaptureSession::Tick(double seconds)
{
    if (!m_Running || m_Device == nullptr || m_Output == nullptr)
        return;
    const CapturePreset* preset = nullptr;
    for (const CapturePreset& row : m_Device->presets)
        if (row.name == m_Preset)
            preset = &row;
    if (preset == nullptr || preset->width == 0 || preset->height == 0)
        return;
    const double interval = FrameInterval();
    m_Accumulated += seconds;
    // A late session drops frames rather than queueing them (late frames are discarded).
    int due = 0;
    // The small tolerance absorbs rounding: three ticks of 1/90 s may add up to slightly less than
    // 1/30 s and should still give a frame.
    while (m_Accumulated + 1e-9 >= interval)
    {
        m_Accumulated -= interval;
        ++due;
    }
    if (due == 0)
        return;
    // With an interval of 1/30 s, a tick of 0.2 s makes 6 frames due. One is made when late frames
    // are discarded, otherwise 4; the rest are dropped, as their time has already been taken off.
    if (due > 1 && !m_Output->alwaysDiscardsLateVideoFrames)
        due = std::min(due, 4);
    else
        due = 1;
    for (int i = 0; i < due; ++i)
    {
        PixelBufferRef image = CreateCVPixelBuffer(preset->width, preset->height);
        if (image == nullptr)
            return;
        // Counts images made, not received: a posted image that is dropped below still uses up its
        // index.
        const uint32_t index = m_Delivered++;
        uint8_t* rows = image->BaseAddress();
        for (uint32_t y = 0; y < preset->height; ++y)
            for (uint32_t x = 0; x < preset->width; ++x)
                CameraTestPattern(index, x, y, rows + (size_t(y) * preset->width + x) * 4);
        MediaSampleBuffer sample{MediaTime::FromSeconds(m_Clock.ElapsedSeconds(), 600), image};
        // A weak reference does not keep the flag alive, so a posted call can tell that the
        // session has gone before it touches `this`.
        std::weak_ptr<bool> alive = m_Alive;
        m_Clock.Post(
            [this, alive, sample]
            {
                // The session may have been stopped, or have lost its output, between the post and
                // this call, so everything is checked again.
                if (alive.expired() || !m_Running || m_Output == nullptr || !m_Output->sampleBufferDelegate)
                    return;
                // The delegate is copied because it may stop the controller, which destroys the
                // output and the stored function while it is still running.
                std::function<void(const MediaSampleBuffer&)> deliver = m_Output->sampleBufferDelegate;
                deliver(sample);
            });
    }
}

// ---- Camera texture record

void UpdateCameraTexture(uintptr_t nativeTexture, CameraTextureRecord* record)
{
    if (record == nullptr)
        return;
    // The record is filled in before the callback runs, so the callback already finds the new
    // texture in it.
    record->nativeTexture = nativeTexture;
    record->didReceiveFrame = true;
    if (record->registerNativeTexture)
        record->registerNativeTexture(record->textureID, intptr_t(nativeTexture));
}

// ---- Controller

CameraCaptureController::~CameraCaptureController()
{
    *m_Alive = false;
    stop();
}

bool CameraCaptureController::initCapture(const CaptureDevicePtr& device, int width, int height, float fps)
{
    // Only an answered refusal blocks the capture; while the question is open, setup goes ahead.
    // Returning here leaves the controller as it was.
    if (IsCameraAuthorizationAnswered())
    {
        const int status = GetCameraAuthorizationStatus();
        if (status == kCameraAuthorizationDenied || status == kCameraAuthorizationRestricted)
            return false;
    }
    m_Device = device;
    m_HasInput = device != nullptr && device->inputAvailable;
    m_Output = std::make_unique<CaptureVideoDataOutput>();
    if (!m_HasInput)
    {
        m_Output.reset();
        m_Device.reset();
        return false;
    }
    m_Output->alwaysDiscardsLateVideoFrames = true;
    // If the device cannot be locked, no rate is set here and the session uses whatever
    // FrameInterval finds.
    if (m_Device->lockForConfiguration())
    {
        const CaptureFrameRateRange* range = pickFrameRateRange(fps);
        // Without a usable range the rate goes to the output instead. The fraction is cut off:
        // 29.97 gives a duration of 1/29 s.
        if (range == nullptr)
            m_Output->minFrameDuration = MediaTime{1, int32_t(fps), 1, 0};
        else
        {
            if (m_Device->answersActiveVideoMinFrameDuration)
                m_Device->activeVideoMinFrameDuration = range->MinFrameDuration();
            if (m_Device->answersActiveVideoMaxFrameDuration)
                m_Device->activeVideoMaxFrameDuration = range->MaxFrameDuration();
        }
        m_Device->unlockForConfiguration();
    }
    std::weak_ptr<bool> alive = m_Alive;
    m_Output->sampleBufferDelegate = [this, alive](const MediaSampleBuffer& sample)
    {
        if (!alive.expired())
            captureOutput(sample);
    };
    m_Output->pixelFormatType = kPixelFormatType32BGRA;
    m_Session = std::make_unique<CaptureSession>(m_Clock);
    // The input has to be in place before the preset is picked, because canSetSessionPreset
    // refuses every preset while the session has no device.
    m_Session->addInput(m_Device);
    m_Session->addOutput(m_Output.get());
    m_Session->setSessionPreset(pickPresetFromWidth(width, height));
    CMVideoSampling_Initialize(&m_Sampling);
    m_Width = m_Height = 0;
    return true;
}

void CameraCaptureController::start()
{
    if (m_Session != nullptr)
        m_Session->startRunning();
}

// Keeps the session and its setup, so start can resume; stop discards them.
void CameraCaptureController::pause()
{
    if (m_Session != nullptr)
        m_Session->stopRunning();
}

void CameraCaptureController::stop()
{
    if (m_Session != nullptr)
    {
        m_Session->stopRunning();
        // The session was given a plain pointer to the output, so it is detached before the output
        // is destroyed below.
        m_Session->removeInput();
        m_Session->removeOutput();
    }
    m_Device.reset();
    m_HasInput = false;
    m_Output.reset();
    m_Session.reset();
    CMVideoSampling_Uninitialize(&m_Sampling);
}

std::string CameraCaptureController::pickPresetFromWidth(int width, int /*height*/)
{
    int best = -10000;
    const char* preset = nullptr;
    for (const PresetRow& row : kPresetTable)
    {
        // Widening to 64 bits keeps the subtraction from overflowing for extreme widths.
        const int64_t distance = std::llabs(int64_t(width) - row.width);
        const int64_t bestDistance = std::llabs(int64_t(width) - best);
        // The nearest supported width wins and the height plays no part: 500 is 148 from 352 and
        // 140 from 640, so 640 is taken. On a tie, as with 496, the earlier and smaller row stays.
        if (distance < bestDistance && m_Session != nullptr && m_Session->canSetSessionPreset(row.preset))
        {
            best = row.width;
            preset = row.preset;
        }
    }
    if (preset == nullptr)
    {
        SK_LOG_ERROR("Cannot pick capture preset");
        return kCaptureSessionPresetHigh;
    }
    return preset;
}

// Picks the range that needs the least change to `fps`. For a range of 2 to 30, a request for 24
// has distance 0 and one for 60 has distance 30. On a tie the first range wins. The result points
// into the device's active format, so it must not be kept after that format changes.
const CaptureFrameRateRange* CameraCaptureController::pickFrameRateRange(float fps)
{
    if (m_Device == nullptr || !m_Device->answersActiveFormat || m_Device->activeFormat == nullptr)
        return nullptr;
    const CaptureFrameRateRange* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const CaptureFrameRateRange& range : m_Device->activeFormat->videoSupportedFrameRateRanges)
    {
        float clamped = fps;
        if (fps > range.maxFrameRate)
            clamped = range.maxFrameRate;
        else if (!(fps > range.minFrameRate))
            clamped = range.minFrameRate;
        const float distance = std::fabs(fps - clamped);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = &range;
        }
    }
    if (best == nullptr)
        SK_LOG_ERROR("Cannot pick frame rate range");
    return best;
}

void CameraCaptureController::captureOutput(const MediaSampleBuffer& sampleBuffer)
{
    // The sampler gets the addresses of the controller's width and height, which initCapture set
    // to 0, so the size can be filled in with the frame.
    const uintptr_t texture = CMVideoSampling_SampleBuffer(&m_Sampling, &sampleBuffer, &m_Width, &m_Height);
    UpdateCameraTexture(texture, userData);
}
