/*
 * Turns clock readings in seconds into a limited, scaled frame clock and a fixed-step clock that
 * catches up with it. Update runs once per frame; the caller then repeats StepFixedTime until it
 * returns false. m_ActiveTime is a copy of whichever clock moved last, so it shows fixed time from
 * a granted step until the refusal. Pauses and level loads leave flags that a later Update
 * consumes.
 */
#include "Runtime/Input/TimeManager.h"
#include <cmath>
#include "Platform/Device/PlatformClock.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
constexpr float kDefaultFixedDeltaTime = 0.02f;
// The step of the first frame after a reset (while playing) and after a pause, before scaling.
constexpr float kFirstFrameDeltaTime = 0.02f;
// The smallest step a frame feeds into the game clock, and the smallest delta time that has an
// inverse of its own.
constexpr float kMinimumDeltaTime = 1e-5f;
constexpr float kMinimumFixedDeltaTime = 0.0001f;
constexpr float kMaximumFixedDeltaTime = 10.0f;

TimeManager::ClockFunction s_Clock = nullptr;
} // namespace

TimeManager::TimeManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // Must precede ResetTime, which divides by it.
    m_FixedTime.deltaTime = kDefaultFixedDeltaTime;
    ResetTime(IsWorldPlaying());
}

void TimeManager::Reset()
{
    Super::Reset();
    m_FixedTime.deltaTime = kDefaultFixedDeltaTime;
    m_MaximumTimestep = 1.0f / 3.0f;
    m_TimeScale = 1.0f;
    m_MaximumParticleTimestep = 0.03f;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    float& fixed = m_FixedTime.deltaTime;
    if (fixed < kMinimumFixedDeltaTime)
        fixed = kMinimumFixedDeltaTime;
    else if (fixed > kMaximumFixedDeltaTime)
        fixed = kMaximumFixedDeltaTime;
    // Compared after the clamp: a fixed step of 20 becomes 10, and a maximum of 0.5 then rises to
    // 10.
    m_MaximumTimestep = std::fmax(m_MaximumTimestep, fixed);
    m_MaximumParticleTimestep = std::fmax(m_MaximumParticleTimestep, fixed);
}

void TimeManager::AwakeFromLoad(int32_t)
{
    // The inverse and smoothed values are not serialized, so they are rebuilt from the loaded
    // step, which must not be zero.
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
}

double TimeManager::Now() const
{
    return s_Clock != nullptr ? s_Clock() : PlatformClock::SecondsSinceStartup();
}

// Null returns to the platform clock. Zero points already taken belong to the previous clock, so
// ResetTime must follow a switch.
void TimeManager::SetClock(ClockFunction clock)
{
    s_Clock = clock;
}

void TimeManager::ResetTime(bool isPlaying)
{
    m_DynamicTime.currentTime = 0.0;
    m_DynamicTime.lastTime = 0.0;
    m_DynamicTime.deltaTime = isPlaying ? kFirstFrameDeltaTime : 0.0f;
    m_DynamicTime.smoothDeltaTime = 0.0f;
    m_DynamicTime.smoothingWeight = 0.0f;
    m_DynamicTime.invDeltaTime = isPlaying ? 1.0f / kFirstFrameDeltaTime : 0.0f;

    m_FixedTime.currentTime = 0.0;
    m_FixedTime.lastTime = 0.0;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;

    m_ActiveTime = m_DynamicTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderedFrameCount = 0;
    m_CaptureFramerate = 0;

    // m_RealZeroTime stays put until the next reset, while m_ZeroTime is moved by Update.
    m_ZeroTime = m_RealZeroTime = Now();
    m_LevelLoadOffset = 0.0;
    m_FrameStartRealtime = 0.0;
    m_UnscaledDeltaTime = 0.0;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderedFrameCount;
    const double now = Now();
    const double realtime = now - m_RealZeroTime;
    m_UnscaledDeltaTime = realtime - m_FrameStartRealtime;
    m_FrameStartRealtime = realtime;

    // Every scaled step is computed in float32 and added to the double clock.
    const double time = m_DynamicTime.currentTime;
    // Capture mode is tested first, so it ignores elapsed time and leaves the reset flag set.
    double next;
    if (m_CaptureFramerate >= 1)
        next = time + double(float(1.0 / m_CaptureFramerate) * m_TimeScale);
    else if (m_FirstFrameAfterReset)
    {
        // The first frame after a reset reports time 0 with the reset's delta time.
        m_FirstFrameAfterReset = false;
        // The pause flag stays set, so the next frame takes the 0.02 step instead of measuring
        // elapsed time.
        return;
    }
    else if (m_FirstFrameAfterPause)
        next = time + double(kFirstFrameDeltaTime * m_TimeScale);
    else
    {
        // Real seconds since the last step, limited before scaling: 1.0 s with a maximum of 1/3
        // and scale 0.5 advances by about 0.167.
        const double elapsed = (now - m_ZeroTime) - time;
        if (elapsed > m_MaximumTimestep)
            next = time + double(m_MaximumTimestep * m_TimeScale);
        else if (elapsed < kMinimumDeltaTime)
            next = time + double(kMinimumDeltaTime * m_TimeScale);
        else if (std::fabs(m_TimeScale - 1.0f) <= 1e-6f)
            // An unscaled clock follows the platform clock without rounding drift.
            next = now - m_ZeroTime;
        else
            next = time + double(float(elapsed) * m_TimeScale);
    }

    m_DynamicTime.lastTime = time;
    m_DynamicTime.currentTime = next;
    const float delta = float(next - time);
    m_DynamicTime.deltaTime = delta;
    m_DynamicTime.invDeltaTime = delta > kMinimumDeltaTime ? 1.0f / delta : 1.0f;

    // A weight of 0 makes this frame's delta the smoothed one; the weight converges to 1.
    m_DynamicTime.smoothingWeight = m_DynamicTime.smoothingWeight * 0.8f + 0.2f;
    // From weight 0, the weight becomes 0.2 and k is 1; the next frame gives 0.36 and about 0.56.
    const float k = 0.2f / m_DynamicTime.smoothingWeight;
    m_DynamicTime.smoothDeltaTime = delta * k + m_DynamicTime.smoothDeltaTime * (1.0f - k);

    m_ActiveTime = m_DynamicTime;
    // Makes now - m_ZeroTime equal the game time again. Otherwise time cut from a long frame would
    // return in the next one.
    m_ZeroTime = now - next;
    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        // Cleared after use, so the next step restarts the smoothing and drops the artificial one.
        m_DynamicTime.smoothingWeight = 0.0f;
    }
}

bool TimeManager::StepFixedTime()
{
    const double next = m_FixedTime.currentTime + double(m_FixedTime.deltaTime);
    // With frame time 0.05 and a 0.02 step, fixed time reaches 0.04 and then 0.06 is refused; the
    // remainder waits for later frames.
    if (next > m_DynamicTime.currentTime && !m_FirstFixedFrameAfterReset)
    {
        m_ActiveTime = m_DynamicTime;
        m_InsideFixedStep = false;
        return false;
    }
    m_FixedTime.lastTime = m_FixedTime.currentTime;
    // The first fixed step after a reset runs at the unchanged time.
    if (!m_FirstFixedFrameAfterReset)
        m_FixedTime.currentTime = next;
    m_ActiveTime = m_FixedTime;
    m_InsideFixedStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

// Repeats StepFixedTime's condition without changing state; the two must stay in agreement.
bool TimeManager::IsFixedStepDue() const
{
    return m_FixedTime.currentTime + double(m_FixedTime.deltaTime) <= m_DynamicTime.currentTime ||
           m_FirstFixedFrameAfterReset;
}

// The argument is ignored: pausing and resuming both keep the time spent paused out of the next
// measured step.
void TimeManager::SetPause(bool)
{
    m_FirstFrameAfterPause = true;
}

void TimeManager::NotifySceneLoaded()
{
    // Adding this offset to the frame time gives 0 until the clock next advances.
    m_LevelLoadOffset = -m_DynamicTime.currentTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
}

void TimeManager::SetTimeScale(float scale)
{
    // NaN fails both comparisons, so it is refused too and the previous scale stays.
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        LogMessage(kTimeScaleOutOfRangeMessage, 0, __FILE__, __LINE__, kLogModeError);
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return Now() - m_RealZeroTime;
}

template <class TransferFunction> void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep");
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
    transfer.Transfer(m_MaximumParticleTimestep, "Maximum Particle Timestep");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

TimeManager& GetTimeManager()
{
    return *static_cast<TimeManager*>(GetManagerFromContext(ManagerContext::kTimeManager));
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerPtrFromContext(ManagerContext::kTimeManager));
}

void RegisterClass_TimeManager()
{
    RegisterObjectClass<TimeManager>(TimeManager::kPersistentTypeID);
}
