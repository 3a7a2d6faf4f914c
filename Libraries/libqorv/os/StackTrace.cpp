/*
 * Takes up to kMaxFrames return addresses with backtrace, then passes them to the callback until
 * it answers false.
 */
#include "Libraries/libqorv/os/StackTrace.h"
#include <execinfo.h>

namespace qorv::os
{
void StackTrace::WalkStack(WalkStackCallback callback, void* context, Order order)
{
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    if (order == kOutermostFirst)
    {
        // backtrace stores the innermost address first, so this order reads the array from its
        // end.
        for (int i = count - 1; i >= 0; --i)
            if (!callback(reinterpret_cast<uintptr_t>(frames[i]), context))
                return;
        return;
    }
    for (int i = 0; i < count; ++i)
        if (!callback(reinterpret_cast<uintptr_t>(frames[i]), context))
            return;
}
} // namespace qorv::os
