/*
 * Two function-local singletons carry the state: a mutex-guarded queue of accelerometer samples,
 * and the motion manager's switches with the latest report and the values last read from it. A
 * sample enters through AccelerometerSampleHandler, is turned to the content orientation and joins
 * the queue, which restarts when the touch table's epoch moves on. Gyroscope and device-motion
 * values wait in the report until ReadDeviceMotion copies the running parts into the state that
 * GetDeviceMotionState returns. Neither route delivers values before StartMotionSensors, which
 * reads the profile and the gyroscope switch, so both must be set first.
 */
#include "Platform/Input/MotionSensors.h"
#include <atomic>
#include <vector>
#include "Platform/Input/TouchTable.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
struct AccelerationQueue
{
    Mutex mutex;
    std::vector<AccelerationSample> samples;
    float last[3] = {};
    // Zero or below means there is no previous sample, so the next one gets a deltaTime of 0.
    double lastTime = -1.0;
    uint32_t lastEpoch = 0;
};

AccelerationQueue& Queue()
{
    static AccelerationQueue queue;
    return queue;
}

struct MotionState
{
    MotionDeviceProfile profile;
    // Read by the motion queue's thread.
    std::atomic<int32_t> orientation{1};
    bool manager = false;
    std::atomic<bool> accelerometerRunning{false};
    double accelerometerInterval = 0.0;
    bool gyroSwitch = false;
    float gyroInterval = 0.0f;
    bool gyroRunning = false;
    bool deviceMotionRunning = false;
    // Turning vectors to the content orientation is always on.
    const bool compensate = true;
    DeviceMotionReport report;
    DeviceMotionState state;
};

MotionState& Motion()
{
    static MotionState motion;
    return motion;
}

// Turns x and y in the destination only: the report keeps its unturned values, so reading it again
// next frame does not turn them twice.
void Store(float (&to)[3], const float (&from)[3])
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
    if (Motion().compensate)
        CompensateSensorVector(to[0], to[1]);
}
} // namespace

void SetMotionDeviceProfile(const MotionDeviceProfile& profile)
{
    Motion().profile = profile;
}

const MotionDeviceProfile& GetMotionDeviceProfile()
{
    return Motion().profile;
}

void SetMotionContentOrientation(int32_t orientation)
{
    Motion().orientation = orientation;
}

int32_t GetMotionContentOrientation()
{
    return Motion().orientation;
}

void CompensateSensorVector(float& x, float& y)
{
    // Both inputs are saved first because each result needs the other's old value: under
    // orientation 3, (1, 2) becomes (-2, 1).
    const float ox = x, oy = y;
    switch (Motion().orientation.load(std::memory_order_relaxed))
    {
    case 2:
        x = -ox;
        y = -oy;
        break;
    case 3:
        x = -oy;
        y = ox;
        break;
    case 4:
        x = oy;
        y = -ox;
        break;
    default:
        break;
    }
}

void CompensateAttitude(float (&q)[4])
{
    // The sine and cosine of 45 degrees, which makes cases 3 and 4 quarter turns about z; case 2
    // is a half turn.
    constexpr float h = 0.70710677f;
    float r[4];
    switch (Motion().orientation.load(std::memory_order_relaxed))
    {
    case 2:
        r[0] = 0.0f, r[1] = 0.0f, r[2] = 1.0f, r[3] = 0.0f;
        break;
    case 3:
        r[0] = 0.0f, r[1] = 0.0f, r[2] = h, r[3] = -h;
        break;
    case 4:
        r[0] = 0.0f, r[1] = 0.0f, r[2] = -h, r[3] = -h;
        break;
    default:
        return;
    }
    if (!Motion().compensate)
        return;
    // Hamilton product q * r, (x, y, z, w).
    const float x = q[3] * r[0] + q[0] * r[3] + q[1] * r[2] - q[2] * r[1];
    const float y = q[3] * r[1] - q[0] * r[2] + q[1] * r[3] + q[2] * r[0];
    const float z = q[3] * r[2] + q[0] * r[1] - q[1] * r[0] + q[2] * r[3];
    const float w = q[3] * r[3] - q[0] * r[0] - q[1] * r[1] - q[2] * r[2];
    // Written back only once all four sums are done, since each of them reads every component of
    // q. An all-zero q stays all zero.
    q[0] = x, q[1] = y, q[2] = z, q[3] = w;
}

void StartMotionSensors(int32_t accelerometerFrequency)
{
    MotionState& motion = Motion();
    // Noted before the flag is set: a second start without a stop leaves the accelerometer and its
    // interval as they are, while the gyroscope part below runs on every start.
    const bool made = !motion.manager;
    motion.manager = true;
    if (motion.gyroSwitch)
    {
        // The "or" keeps updates that already run, even if the profile has changed since.
        motion.gyroRunning = motion.gyroRunning || motion.profile.gyroscope;
        motion.deviceMotionRunning = motion.deviceMotionRunning || motion.profile.deviceMotion;
    }
    if (made && motion.profile.accelerometer && accelerometerFrequency >= 1)
    {
        motion.accelerometerRunning = true;
        motion.accelerometerInterval = double(1.0f / float(accelerometerFrequency));
    }
}

void StopMotionSensors()
{
    MotionState& motion = Motion();
    motion.manager = false;
    motion.accelerometerRunning = false;
    motion.gyroRunning = false;
    motion.deviceMotionRunning = false;
    // Values reported before the stop cannot reappear after a restart. The gyroscope switch and
    // its interval survive, ready for the next start.
    motion.report = DeviceMotionReport{};
    motion.accelerometerInterval = 0.0;
}

bool MotionManagerExists()
{
    return Motion().manager;
}

void SetGyroscopeUpdateSwitch(bool on, float interval)
{
    MotionState& motion = Motion();
    motion.gyroSwitch = on;
    // Zero, negative and NaN intervals all end as 0, because the comparison fails for each.
    motion.gyroInterval = on && interval > 0.0f ? interval : 0.0f;
    if (!on)
        motion.gyroRunning = motion.deviceMotionRunning = false;
}

bool GyroscopeUpdateSwitch()
{
    return Motion().gyroSwitch;
}

bool GyroUpdatesRunning()
{
    return Motion().gyroRunning;
}

bool DeviceMotionUpdatesRunning()
{
    return Motion().deviceMotionRunning;
}

double GyroUpdateInterval()
{
    const MotionState& motion = Motion();
    return motion.gyroRunning || motion.deviceMotionRunning ? double(motion.gyroInterval) : 0.0;
}

bool AccelerometerUpdatesRunning()
{
    return Motion().accelerometerRunning;
}

double AccelerometerUpdateInterval()
{
    return Motion().accelerometerInterval;
}

void AccelerometerSampleHandler(const float* acceleration, double timestamp)
{
    if (!Motion().accelerometerRunning)
        return;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (acceleration != nullptr)
        x = acceleration[0], y = acceleration[1], z = acceleration[2];
    if (Motion().compensate)
        CompensateSensorVector(x, y);
    AddAccelerationSample(x, y, z, timestamp);
}

void AddAccelerationSample(float x, float y, float z, double timestamp)
{
    AccelerationQueue& queue = Queue();
    const uint32_t epoch = GetTouchInputEpoch();
    Mutex::AutoLock lock(queue.mutex);
    // The queue is emptied lazily: until a sample of the new frame arrives, the queries still
    // answer with the old frame's samples. Testing for inequality also copes with the epoch
    // wrapping around.
    if (epoch != queue.lastEpoch)
        queue.samples.clear();
    if (queue.samples.size() < kAccelerationSamplesPerFrame)
    {
        AccelerationSample sample;
        sample.x = x, sample.y = y, sample.z = z;
        // Samples at 5.00 and 5.02 seconds get 0 and 0.02 when the first of them starts the clock.
        sample.deltaTime = queue.lastTime > 0.0 ? float(timestamp - queue.lastTime) : 0.0f;
        queue.samples.push_back(sample);
    }
    // Recorded even when the queue was full, so the next deltaTime counts from the sample that was
    // dropped.
    queue.last[0] = x, queue.last[1] = y, queue.last[2] = z;
    queue.lastTime = timestamp;
    queue.lastEpoch = epoch;
}

// Leaves the clock alone: the next sample's deltaTime still counts from the last one before the
// clear.
void ClearAccelerationSamples()
{
    AccelerationQueue& queue = Queue();
    Mutex::AutoLock lock(queue.mutex);
    queue.samples.clear();
    queue.last[0] = queue.last[1] = queue.last[2] = 0.0f;
}

size_t AccelerationSampleCount()
{
    AccelerationQueue& queue = Queue();
    Mutex::AutoLock lock(queue.mutex);
    return queue.samples.size();
}

bool GetAccelerationSample(size_t index, AccelerationSample& out)
{
    AccelerationQueue& queue = Queue();
    Mutex::AutoLock lock(queue.mutex);
    // Checked under the same lock as the copy, because another thread may empty the queue after
    // the caller asked for the count. On false, out is untouched.
    if (index >= queue.samples.size())
        return false;
    out = queue.samples[index];
    return true;
}

void GetLastAcceleration(float (&out)[3])
{
    AccelerationQueue& queue = Queue();
    Mutex::AutoLock lock(queue.mutex);
    out[0] = queue.last[0], out[1] = queue.last[1], out[2] = queue.last[2];
}

void ResetAccelerationClock()
{
    AccelerationQueue& queue = Queue();
    Mutex::AutoLock lock(queue.mutex);
    queue.lastTime = -1.0;
    queue.lastEpoch = 0;
}

void SetDeviceMotionReport(const DeviceMotionReport& report)
{
    Motion().report = report;
}

void ReadDeviceMotion()
{
    MotionState& motion = Motion();
    DeviceMotionState& state = motion.state;
    // Starting from the defaults each frame makes a stopped or unreported sensor read as 0 instead
    // of keeping its last value.
    state = DeviceMotionState{};
    if (!motion.manager)
        return;
    const DeviceMotionReport& report = motion.report;
    if (report.hasGyroData && motion.gyroRunning)
        Store(state.gyroRotationRate, report.gyroRotationRate);
    if (report.hasDeviceMotion && motion.deviceMotionRunning)
    {
        Store(state.rotationRate, report.rotationRate);
        Store(state.userAcceleration, report.userAcceleration);
        Store(state.gravity, report.gravity);
        for (int i = 0; i < 4; ++i)
            state.attitude[i] = report.hasAttitude ? report.attitude[i] : 0.0f;
    }
    // Runs even when no device motion was copied: the default (0, 0, 0, 1) then becomes the
    // correction itself, (0, 0, 1, 0) under orientation 2.
    CompensateAttitude(state.attitude);
}

const DeviceMotionState& GetDeviceMotionState()
{
    return Motion().state;
}

bool GyroscopeAvailable()
{
    return Motion().manager && Motion().profile.gyroscope;
}

bool HeadingAvailable()
{
    return Motion().profile.heading;
}
