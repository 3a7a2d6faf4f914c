#pragma once
// The time manager (global manager slot 7, persistent type id 5): the engine's clocks. Once per
// frame (Update, the first phase of the player loop) it turns the platform's monotonic clock into
// the game clock (scaled by the time scale, limited by the maximum step, smoothed), and it runs the
// fixed-step clock that the player loop asks, again and again within one frame, whether another
// fixed step is due (StepFixedTime). While a fixed step runs every reader of the current time sees
// the fixed clock ("active time"); outside it they see the frame clock. It also counts frames and
// keeps the real (unscaled) time since start-up.
//
// Serialized settings, loaded with the other project-wide managers: "Fixed Timestep", "Maximum
// Allowed Timestep", "m_TimeScale" and "Maximum Particle Timestep" (float32 seconds, factor).
//
// The Input module hands the manager to the player loop (EngineServices::playerLoopTime) and to
// the delayed calls (EngineServices::timeClocks), resets it before the first scene, tells it of
// level loads and of pauses.
//
// Thread rules: main thread; no lock.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/GameManager.h"

constexpr const char* kTimeScaleOutOfRangeMessage =
    "Time.timeScale is out of range. Needs to be between 0 and 100.";

class TimeManager : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::TimeManager;

    // One clock. Seconds.
    struct TimeHolder
    {
        double currentTime = 0.0;
        double lastTime = 0.0; // the current time before the last advance
        float deltaTime = 0.0f;
        float smoothDeltaTime = 0.0f;
        float smoothingWeight = 0.0f;
        float invDeltaTime = 0.0f;
    };

    // The platform's clock in seconds; tests replace it (SetClock).
    using ClockFunction = double (*)();

    // Fixed delta time 0.02, every clock, flag and counter cleared, then ResetTime with the
    // world-is-playing flag.
    TimeManager(MemLabelId label, ObjectCreationMode mode);

    // Fixed delta time 0.02, maximum timestep 1/3, time scale 1, maximum particle timestep 0.03.
    void Reset() override;
    // Fixed delta time clamped to [0.0001, 10]; the maximum and particle timesteps at least the
    // fixed delta time.
    void CheckConsistency() override;
    // The fixed clock's inverse and smoothed delta time from the fixed delta time.
    void AwakeFromLoad(int32_t mode) override;

    // Every clock back to 0, the first-frame flags set, the counters cleared; the platform clock
    // now is the new zero. While playing, the first frame's delta time is 0.02.
    void ResetTime(bool isPlaying);
    // The frame's time step (once per frame, before every other phase).
    void Update();
    // True when another fixed step is due (the fixed clock then advances one step and becomes the
    // active clock), and once without advancing after a reset; false makes the frame clock active
    // again.
    bool StepFixedTime();
    // The same question without changing anything.
    bool IsFixedStepDue() const;
    // Paused or resumed: the next frame advances by 0.02 x time scale.
    void SetPause(bool paused);
    // After a level load: time since level load restarts, and the next frame does not advance.
    void NotifySceneLoaded();
    // Stored when 0 <= scale <= 100; anything else (NaN too) logs kTimeScaleOutOfRangeMessage as an
    // error and keeps the old value.
    void SetTimeScale(float scale);
    // The platform clock now minus the clock at the last reset (live, not the frame-start value).
    double GetRealtimeSinceStartup() const;

    const TimeHolder& GetActiveTime() const { return m_ActiveTime; }
    const TimeHolder& GetFrameTime() const { return m_DynamicTime; }
    const TimeHolder& GetFixedTime() const { return m_FixedTime; }
    double GetCurrentTime() const { return m_ActiveTime.currentTime; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.invDeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    void SetFixedDeltaTime(float seconds) { m_FixedTime.deltaTime = seconds; }
    double GetLevelLoadOffset() const { return m_LevelLoadOffset; }
    // The real time since start-up sampled at the start of the frame, and its step since the
    // previous frame.
    double GetFrameStartRealtime() const { return m_FrameStartRealtime; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    void SetMaximumTimestep(float seconds) { m_MaximumTimestep = seconds; }
    float GetMaximumParticleTimestep() const { return m_MaximumParticleTimestep; }
    void SetMaximumParticleTimestep(float seconds) { m_MaximumParticleTimestep = seconds; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    // Frames per second of capture mode (each frame advances 1 / n x time scale); 0 or less is off.
    int32_t GetCaptureFramerate() const { return m_CaptureFramerate; }
    void SetCaptureFramerate(int32_t framesPerSecond) { m_CaptureFramerate = framesPerSecond; }
    bool IsInsideFixedStep() const { return m_InsideFixedStep; }

    // Replaces the platform clock for every time manager; null restores it. Tests only.
    static void SetClock(ClockFunction clock);

protected:
    ~TimeManager() override = default;

private:
    double Now() const;

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset = false;
    bool m_FirstFrameAfterPause = false;
    bool m_FirstFixedFrameAfterReset = false;
    int32_t m_FrameCount = 0;
    int32_t m_RenderedFrameCount = 0;
    int32_t m_CaptureFramerate = 0;
    // The clock reading at which the game clock would read 0, moved every frame.
    double m_ZeroTime = 0.0;
    // The clock reading at the last reset.
    double m_RealZeroTime = 0.0;
    // Minus the frame clock's time at the last level load.
    double m_LevelLoadOffset = 0.0;
    double m_FrameStartRealtime = 0.0;
    double m_UnscaledDeltaTime = 0.0;
    bool m_InsideFixedStep = false;
    // Serialized settings.
    float m_TimeScale = 1.0f;
    float m_MaximumTimestep = 1.0f / 3.0f;
    float m_MaximumParticleTimestep = 0.03f;
};

// Manager slot 7; null before the global managers exist.
TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();

void RegisterClass_TimeManager();
