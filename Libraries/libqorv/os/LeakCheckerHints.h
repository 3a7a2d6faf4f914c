#pragma once
// Hints for the address sanitizer's leak checker about native blocks that it cannot see being
// held: blocks kept by a managed object (the collector's heap is not scanned by the leak
// checker) and blocks kept on purpose for the life of the process behind a tagged pointer. A
// block marked this way, and what it points to, is left out of the leak report; in other builds
// the hint does nothing.
#if defined(__SANITIZE_ADDRESS__)
#define SKARROW_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKARROW_LEAK_CHECKER 1
#endif
#endif

#if defined(SKARROW_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace qorv::os
{
// `block` is the start of (or a pointer into) a block from the system heap; null is ignored.
inline void HideFromLeakChecker(const void* block)
{
#if defined(SKARROW_LEAK_CHECKER)
    if (block != nullptr)
        __lsan_ignore_object(block);
#else
    static_cast<void>(block);
#endif
}
} // namespace qorv::os
