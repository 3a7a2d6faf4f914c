#pragma once
// A time manager for player-loop tests: each frame's time update advances the frame clock by a
// chosen step, and the fixed-step test behaves like the real time manager's (due while the fixed
// time plus the single-precision fixed step, widened to double, is not later than the frame time;
// once without advancing after a reset). Install it in EngineServices::playerLoopTime.
#include <cstdint>
#include "Runtime/Player/PlayerLoopServices.h"

class FakeTimeManager : public IPlayerLoopTime
{
public:
    explicit FakeTimeManager(double frameStep = 0.02, float fixedStep = 0.02f)
        : m_FrameStep(frameStep), m_FixedStep(fixedStep)
    {
    }

    void UpdateFrameTime() override;
    bool StepFixedTime() override;
    bool IsFixedStepDue() const override;

    // The next frames advance by this many seconds.
    void SetFrameStep(double seconds) { m_FrameStep = seconds; }
    // Like the real reset: the next fixed-step test answers true once without advancing.
    void ResetTime();

    double GetFrameTime() const { return m_FrameTime; }
    double GetFixedTime() const { return m_FixedTime; }
    float GetFixedStep() const { return m_FixedStep; }
    bool IsInsideFixedStep() const { return m_InsideFixedStep; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetFixedStepCount() const { return m_FixedStepCount; }

private:
    double m_FrameStep;
    float m_FixedStep;
    double m_FrameTime = 0.0;
    double m_FixedTime = 0.0;
    bool m_FirstStepAfterReset = false;
    bool m_InsideFixedStep = false;
    int32_t m_FrameCount = 0;
    int32_t m_FixedStepCount = 0;
};
