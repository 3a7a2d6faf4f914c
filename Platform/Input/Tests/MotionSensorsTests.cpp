// The motion sensors: the accelerometer's start by frequency, its per-frame sample queue (limit,
// time deltas, a new frame emptying it, samples from several threads), vectors and the attitude
// turned to the content orientation, and the capability answers of the device profile.
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include "Platform/Input/MotionSensors.h"
#include "Platform/Input/TouchTable.h"

namespace
{
class MotionSensorsTest : public testing::Test
{
protected:
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }
    static void Restore()
    {
        StopMotionSensors();
        SetGyroscopeUpdateSwitch(false, 0.0f);
        SetMotionDeviceProfile(MotionDeviceProfile{});
        SetMotionContentOrientation(1);
        ResetTouchInputState();
        ResetAccelerationClock();
    }
    static AccelerationSample Sample(size_t index)
    {
        AccelerationSample sample;
        EXPECT_TRUE(GetAccelerationSample(index, sample)) << index;
        return sample;
    }
};
} // namespace

// A frequency of 0 or below starts no accelerometer updates (its samples are not queued); 60 sets
// an interval of 1/60 s. The motion manager is made once: a later start changes nothing.
TEST_F(MotionSensorsTest, TheAccelerometerStartsOnlyWithAFrequencyOfAtLeastOne)
{
    for (int32_t frequency : {0, -5})
    {
        StartMotionSensors(frequency);
        EXPECT_TRUE(MotionManagerExists());
        EXPECT_FALSE(AccelerometerUpdatesRunning()) << frequency;
        const float sample[3] = {1, 2, 3};
        AccelerometerSampleHandler(sample, 1.0);
        EXPECT_EQ(AccelerationSampleCount(), 0u);
        StartMotionSensors(60);
        EXPECT_FALSE(AccelerometerUpdatesRunning()) << "the manager existed";
        StopMotionSensors();
    }
    StartMotionSensors(60);
    EXPECT_TRUE(AccelerometerUpdatesRunning());
    EXPECT_DOUBLE_EQ(AccelerometerUpdateInterval(), double(1.0f / 60.0f));

    StopMotionSensors();
    MotionDeviceProfile none;
    none.accelerometer = false;
    SetMotionDeviceProfile(none);
    StartMotionSensors(60);
    EXPECT_FALSE(AccelerometerUpdatesRunning()) << "no accelerometer";
}

// Vectors are turned to the content orientation; z never changes.
TEST_F(MotionSensorsTest, AccelerationIsTurnedToTheContentOrientation)
{
    StartMotionSensors(60);
    const struct
    {
        int32_t orientation;
        float x, y;
    } cases[] = {{1, 1, 0}, {2, -1, 0}, {3, 0, 1}, {4, 0, -1}, {0, 1, 0}};
    for (const auto& c : cases)
    {
        SetMotionContentOrientation(c.orientation);
        const float sample[3] = {1, 0, 0.5f};
        AccelerometerSampleHandler(sample, 2.0);
        float last[3];
        GetLastAcceleration(last);
        EXPECT_EQ(last[0], c.x) << c.orientation;
        EXPECT_EQ(last[1], c.y) << c.orientation;
        EXPECT_EQ(last[2], 0.5f) << c.orientation;
    }
    AccelerometerSampleHandler(nullptr, 3.0);
    float last[3];
    GetLastAcceleration(last);
    EXPECT_EQ(last[0], 0.0f) << "a sample without data reads as 0";
}

// The first sample has time delta 0; a frame keeps at most 120 samples; the first sample of the
// next frame empties the queue.
TEST_F(MotionSensorsTest, AFrameKeeps120SamplesAndTheNextFrameStartsAfresh)
{
    for (int i = 0; i < 121; ++i)
        AddAccelerationSample(float(i), 0, 0, 1.0 + i * 0.01);
    ASSERT_EQ(AccelerationSampleCount(), kAccelerationSamplesPerFrame);
    EXPECT_EQ(Sample(0).deltaTime, 0.0f);
    EXPECT_NEAR(Sample(1).deltaTime, 0.01f, 1e-6f);
    EXPECT_EQ(Sample(119).x, 119.0f);
    float last[3];
    GetLastAcceleration(last);
    EXPECT_EQ(last[0], 120.0f) << "the dropped sample is still the last acceleration";

    CommitTouchesForFrame();
    AddAccelerationSample(7, 0, 0, 2.0);
    ASSERT_EQ(AccelerationSampleCount(), 1u);
    EXPECT_EQ(Sample(0).x, 7.0f);
    EXPECT_NEAR(Sample(0).deltaTime, 2.0f - 2.2f, 1e-5f);

    ResetTouchInputState();
    EXPECT_EQ(AccelerationSampleCount(), 0u);
    GetLastAcceleration(last);
    EXPECT_EQ(last[0], 0.0f);
}

// Samples arriving from several threads at once in one frame: the queue holds exactly its limit,
// none torn.
TEST_F(MotionSensorsTest, SamplesFromSeveralThreadsFillTheQueueToItsLimit)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < 100; ++i)
                    AddAccelerationSample(float(t), float(t), float(t), 1.0 + i);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(AccelerationSampleCount(), kAccelerationSamplesPerFrame);
    for (size_t i = 0; i < kAccelerationSamplesPerFrame; ++i)
    {
        const AccelerationSample sample = Sample(i);
        EXPECT_TRUE(sample.x == sample.y && sample.y == sample.z) << i;
    }
}

// Without a motion manager every value is 0 and the attitude the identity; with one, the reported
// values are turned to the content orientation and the attitude is multiplied by its correction.
TEST_F(MotionSensorsTest, DeviceMotionIsReadEachFrameAndTurned)
{
    DeviceMotionReport report;
    report.hasGyroData = true;
    report.gyroRotationRate[0] = 1;
    report.hasDeviceMotion = true;
    report.gravity[0] = 1;
    report.gravity[2] = -1;
    report.hasAttitude = true;
    SetDeviceMotionReport(report);
    SetMotionContentOrientation(4);
    ReadDeviceMotion();
    EXPECT_EQ(GetDeviceMotionState().gravity[0], 0.0f);
    EXPECT_EQ(GetDeviceMotionState().attitude[3], 1.0f) << "no manager";

    MotionDeviceProfile profile;
    profile.gyroscope = profile.deviceMotion = true;
    SetMotionDeviceProfile(profile);
    SetGyroscopeUpdateSwitch(true, 0.02f);
    StartMotionSensors(0);
    SetDeviceMotionReport(report);
    ReadDeviceMotion();
    const DeviceMotionState& state = GetDeviceMotionState();
    EXPECT_EQ(state.gravity[0], 0.0f);
    EXPECT_EQ(state.gravity[1], -1.0f);
    EXPECT_EQ(state.gravity[2], -1.0f);
    EXPECT_EQ(state.gyroRotationRate[1], -1.0f);
    EXPECT_FLOAT_EQ(state.attitude[2], -0.70710677f);
    EXPECT_FLOAT_EQ(state.attitude[3], -0.70710677f);

    report.hasAttitude = false;
    SetDeviceMotionReport(report);
    ReadDeviceMotion();
    for (float value : GetDeviceMotionState().attitude)
        EXPECT_EQ(value, 0.0f) << "device motion without its attitude";
}

// The gyroscope's and device motion's updates start only with the gyroscope switch on, each when
// the device has it, at the switch's interval; a switch turned on later takes effect at the next
// start; turning it off or stopping the sensors ends them. Values are read only while they run.
TEST_F(MotionSensorsTest, GyroscopeAndDeviceMotionUpdatesFollowTheSwitch)
{
    DeviceMotionReport report;
    report.hasGyroData = true;
    report.gyroRotationRate[2] = 3.0f;
    report.hasDeviceMotion = true;
    report.gravity[2] = -1.0f;
    const struct
    {
        bool gyroscope, deviceMotion;
    } profiles[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& p : profiles)
    {
        SCOPED_TRACE(testing::Message()
                     << "gyroscope " << p.gyroscope << ", device motion " << p.deviceMotion);
        Restore();
        MotionDeviceProfile profile;
        profile.gyroscope = p.gyroscope;
        profile.deviceMotion = p.deviceMotion;
        SetMotionDeviceProfile(profile);
        StartMotionSensors(0);
        SetDeviceMotionReport(report);
        EXPECT_FALSE(GyroUpdatesRunning()) << "the switch is off";
        EXPECT_FALSE(DeviceMotionUpdatesRunning());
        ReadDeviceMotion();
        EXPECT_EQ(GetDeviceMotionState().gyroRotationRate[2], 0.0f);
        EXPECT_EQ(GetDeviceMotionState().gravity[2], 0.0f);

        SetGyroscopeUpdateSwitch(true, 0.05f);
        EXPECT_FALSE(GyroUpdatesRunning()) << "until the next start";
        StartMotionSensors(0);
        EXPECT_EQ(GyroUpdatesRunning(), p.gyroscope);
        EXPECT_EQ(DeviceMotionUpdatesRunning(), p.deviceMotion);
        EXPECT_DOUBLE_EQ(GyroUpdateInterval(), p.gyroscope || p.deviceMotion ? double(0.05f) : 0.0);
        ReadDeviceMotion();
        EXPECT_EQ(GetDeviceMotionState().gyroRotationRate[2], p.gyroscope ? 3.0f : 0.0f);
        EXPECT_EQ(GetDeviceMotionState().gravity[2], p.deviceMotion ? -1.0f : 0.0f);

        SetGyroscopeUpdateSwitch(false, 0.0f);
        EXPECT_FALSE(GyroUpdatesRunning());
        EXPECT_FALSE(DeviceMotionUpdatesRunning());
        EXPECT_EQ(GyroUpdateInterval(), 0.0);
        ReadDeviceMotion();
        EXPECT_EQ(GetDeviceMotionState().gyroRotationRate[2], 0.0f);

        SetGyroscopeUpdateSwitch(true, -1.0f);
        StartMotionSensors(0);
        EXPECT_EQ(GyroUpdateInterval(), 0.0) << "no interval: the fastest";
        StopMotionSensors();
        EXPECT_FALSE(GyroUpdatesRunning());
        EXPECT_FALSE(DeviceMotionUpdatesRunning());
        EXPECT_TRUE(GyroscopeUpdateSwitch()) << "the switch outlives the sensors";
    }
}

TEST_F(MotionSensorsTest, TheAttitudeCorrectionIsTheProductWithTheOrientationsQuaternion)
{
    const struct
    {
        int32_t orientation;
        float q[4];
        float expected[4];
    } cases[] = {
        {1, {0.1f, 0.2f, 0.3f, 0.9f}, {0.1f, 0.2f, 0.3f, 0.9f}},
        {2, {0, 0, 0, 1}, {0, 0, 1, 0}},
        {3, {0, 0, 0, 1}, {0, 0, 0.70710677f, -0.70710677f}},
        // (1, 0, 0, 0) x (0, 0, 1, 0): i * k = -j.
        {2, {1, 0, 0, 0}, {0, -1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SetMotionContentOrientation(c.orientation);
        float q[4] = {c.q[0], c.q[1], c.q[2], c.q[3]};
        CompensateAttitude(q);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(q[i], c.expected[i]) << c.orientation << " component " << i;
    }
}

// Gyroscope and heading answers come from the device profile; the gyroscope needs the manager.
TEST_F(MotionSensorsTest, CapabilitiesAreTheDeviceProfiles)
{
    MotionDeviceProfile profile;
    profile.gyroscope = true;
    profile.heading = true;
    SetMotionDeviceProfile(profile);
    EXPECT_FALSE(GyroscopeAvailable());
    EXPECT_TRUE(HeadingAvailable());
    StartMotionSensors(0);
    EXPECT_TRUE(GyroscopeAvailable());
    SetMotionDeviceProfile(MotionDeviceProfile{});
    EXPECT_FALSE(GyroscopeAvailable());
    EXPECT_FALSE(HeadingAvailable());
}
