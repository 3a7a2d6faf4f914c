/*
 * Runs two clocks: UpdateFrameTime advances the frame clock, and repeated StepFixedTime calls let
 * the fixed clock catch up by at most one step each.
 */
#include "TestSupport/FakeTimeManager.h"

void FakeTimeManager::UpdateFrameTime()
{
    ++m_FrameCount;
    m_FrameTime += m_FrameStep;
}

bool FakeTimeManager::IsFixedStepDue() const
{
    return m_FirstStepAfterReset || m_FixedTime + double(m_FixedStep) <= m_FrameTime;
}

bool FakeTimeManager::StepFixedTime()
{
    bool due = false;
    if (m_FirstStepAfterReset)
    {
        due = true;
    }
    else if (m_FixedTime + double(m_FixedStep) <= m_FrameTime)
    {
        // From 0 with a fixed step of 0.02 and a frame time of 0.05, two calls step to about 0.04
        // and the third is not due.
        m_FixedTime += double(m_FixedStep);
        due = true;
    }
    m_FirstStepAfterReset = false;
    m_InsideFixedStep = due;
    if (due)
        ++m_FixedStepCount;
    return due;
}

void FakeTimeManager::ResetTime()
{
    m_FrameTime = 0.0;
    m_FixedTime = 0.0;
    m_FirstStepAfterReset = true;
}
