#pragma once
// Return addresses of the calling thread's native stack.
//
// Thread rules: any thread may walk its own stack.
#include <cstdint>

namespace qorv::os
{
// Return false to stop the walk.
using WalkStackCallback = bool (*)(uintptr_t address, void* context);

class StackTrace
{
public:
    // At most this many addresses are taken; the outermost ones of a deeper stack are lost.
    static constexpr int kMaxFrames = 128;

    enum Order : int32_t
    {
        kOutermostFirst = 0,
        kInnermostFirst = 1,
    };

    // Calls the callback for each return address in the given order until it returns false.
    // The innermost addresses lie inside this layer and the runtime itself.
    static void WalkStack(WalkStackCallback callback, void* context, Order order);
};
} // namespace qorv::os
