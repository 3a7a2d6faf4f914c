/*
 * Keeps the idle timer setting as one atomic flag; setting it changes only what the getter
 * answers.
 */
#include "Platform/Device/IdleTimer.h"
#include <atomic>

namespace
{
std::atomic<bool> s_IdleTimerEnabled{true};
} // namespace

bool IsIdleTimerEnabled()
{
    return s_IdleTimerEnabled.load(std::memory_order_relaxed);
}

void SetIdleTimerEnabled(bool enabled)
{
    s_IdleTimerEnabled.store(enabled, std::memory_order_relaxed);
}
