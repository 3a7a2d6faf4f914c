/*
 * Counts rotation requests in one atomic; relaxed order is enough because no other data depends on
 * the count.
 */
#include "Platform/Device/DeviceRotation.h"
#include <atomic>

namespace
{
std::atomic<uint64_t> s_RotationAttempts{0};
} // namespace

void AttemptRotationToDeviceOrientation()
{
    s_RotationAttempts.fetch_add(1, std::memory_order_relaxed);
}

uint64_t GetRotationAttemptCount()
{
    return s_RotationAttempts.load(std::memory_order_relaxed);
}
