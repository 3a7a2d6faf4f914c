#pragma once
// A counting semaphore with a maximum count. Each successful wait takes one unit.
#include <cstdint>
#include "Libraries/libqorv/os/WaitObject.h"

namespace qorv::os
{
class Semaphore : public QorvWaitObject
{
public:
    Semaphore(int32_t initialCount, int32_t maximumCount);

    // Adds count units and stores the count before the post in previous (may be null).
    // Refuses (false, nothing changed) a count below 1 or one that would pass the maximum.
    bool Post(int32_t count, int32_t* previous);

    int32_t GetMaximumCount() const { return m_MaximumCount; }

private:
    int32_t m_MaximumCount;
};
} // namespace qorv::os
