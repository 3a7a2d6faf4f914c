#pragma once
// The device's motion sensors for Linux: the accelerometer's samples of each input frame, and the
// gyroscope and device-motion values read once per frame, every vector turned to the orientation
// of the game's content.
//
// The motion hardware is the device profile's (SetMotionDeviceProfile): whether an accelerometer,
// a gyroscope, device motion and a compass heading exist. The sensor values come from whoever
// stands in for the system (the shell's event source, tests): accelerometer samples through
// AccelerometerSampleHandler on the motion queue's thread, the gyroscope and device-motion values
// with SetDeviceMotionReport.
//
// StartMotionSensors (after the graphics start) makes the motion manager and, with an
// "accelerometerFrequency" of at least 1, starts the accelerometer's updates at 1 / frequency
// seconds; while the gyroscope switch is on (off from the process start; the shell's event
// source turns it on) each start also starts the gyroscope's and device motion's updates that the
// profile has, at the switch's interval. StopMotionSensors ends them all. ReadDeviceMotion runs
// every frame before the touches are committed; it reads the gyroscope and device motion only
// while their updates run.
//
// Accelerometer queue: at most kAccelerationSamplesPerFrame samples per input frame (the touch
// table's epoch); the first sample of a new frame empties it; a sample beyond the limit is not
// queued. Invariant: the queue, the last acceleration, the last sample time and the last sample's
// epoch change only together under the queue's mutex.
//
// Thread rules: AccelerometerSampleHandler, AddAccelerationSample, ClearAccelerationSamples and the
// sample queries may run on any thread (they hold the queue's mutex; the epoch is read without a
// lock, it only changes on the main thread between frames). Everything else: main thread only.
#include <cstddef>
#include <cstdint>

constexpr size_t kAccelerationSamplesPerFrame = 120;

struct AccelerationSample
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float deltaTime = 0.0f; // seconds since the previous sample; 0 for the first
};

struct MotionDeviceProfile
{
    bool accelerometer = true;
    bool gyroscope = false;
    bool deviceMotion = false;
    bool heading = false;
};

void SetMotionDeviceProfile(const MotionDeviceProfile& profile);
const MotionDeviceProfile& GetMotionDeviceProfile();

// The content orientation vectors are turned to: 1 portrait, 2 portrait upside down, 3 landscape
// left, 4 landscape right (the engine view's).
void SetMotionContentOrientation(int32_t orientation);
int32_t GetMotionContentOrientation();

// (x, y) turned to the content orientation (z never changes): 2 (-x, -y), 3 (-y, x), 4 (y, -x),
// others (x, y).
void CompensateSensorVector(float& x, float& y);
// The attitude quaternion (x, y, z, w) times the content orientation's correction (q on the left):
// 2 (0, 0, 1, 0), 3 (0, 0, 0.70710677, -0.70710677), 4 (0, 0, -0.70710677, -0.70710677); others
// unchanged.
void CompensateAttitude(float (&q)[4]);

// Makes the motion manager (once); the accelerometer's updates start only when this call made it,
// the profile has an accelerometer and the frequency is at least 1.
void StartMotionSensors(int32_t accelerometerFrequency);
void StopMotionSensors();
bool MotionManagerExists();
// The gyroscope switch and its update interval in seconds (a start with the switch on and an
// interval of 0 or below uses 0: the system's fastest). Turning it off stops the gyroscope's and
// device motion's updates; turning it on takes effect at the next StartMotionSensors.
void SetGyroscopeUpdateSwitch(bool on, float interval);
bool GyroscopeUpdateSwitch();
bool GyroUpdatesRunning();
bool DeviceMotionUpdatesRunning();
// Seconds between gyroscope and device-motion updates; 0 while neither runs.
double GyroUpdateInterval();
bool AccelerometerUpdatesRunning();
// Seconds between accelerometer updates; 0 while they do not run.
double AccelerometerUpdateInterval();

// One accelerometer sample as the system delivers it (null: the sample has no data, read as 0):
// turned to the content orientation and queued, while the accelerometer's updates run.
void AccelerometerSampleHandler(const float* acceleration, double timestamp);
void AddAccelerationSample(float x, float y, float z, double timestamp);
// The queue emptied and the last acceleration (0, 0, 0).
void ClearAccelerationSamples();
size_t AccelerationSampleCount();
bool GetAccelerationSample(size_t index, AccelerationSample& out);
void GetLastAcceleration(float (&out)[3]);
// The process's sample clock starts over (tests): the next sample is again a first one.
void ResetAccelerationClock();

// What the system reports of the gyroscope and device motion; each part is absent until given.
struct DeviceMotionReport
{
    bool hasGyroData = false;
    float gyroRotationRate[3] = {};
    bool hasDeviceMotion = false;
    float rotationRate[3] = {};
    float userAcceleration[3] = {};
    float gravity[3] = {};
    bool hasAttitude = false;
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f}; // x, y, z, w
};
void SetDeviceMotionReport(const DeviceMotionReport& report);

// The motion state of the last ReadDeviceMotion.
struct DeviceMotionState
{
    float gyroRotationRate[3] = {};
    float rotationRate[3] = {};
    float userAcceleration[3] = {};
    float gravity[3] = {};
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
// Without a motion manager every value is 0 and the attitude (0, 0, 0, 1); else the reported
// values of the updates that run, turned to the content orientation (a device-motion report
// without an attitude reads as (0, 0, 0, 0)).
void ReadDeviceMotion();
const DeviceMotionState& GetDeviceMotionState();

// A motion manager exists and the profile has a gyroscope.
bool GyroscopeAvailable();
// The profile has a compass heading.
bool HeadingAvailable();
