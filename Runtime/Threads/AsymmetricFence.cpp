#include "Runtime/Threads/AsymmetricFence.h"
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <mutex>

namespace AsymmetricFenceDetail
{
std::atomic<bool> g_HeavyAvailable{false};

void HeavyBarrier()
{
    // Registered by InitAsymmetricFence; the command does not fail once registered.
    syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
}
} // namespace AsymmetricFenceDetail

bool InitAsymmetricFence()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
#if !defined(__SANITIZE_THREAD__)
                       const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
                       if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0)
                           return;
                       if (syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) != 0)
                           return;
                       // Published before any thread that uses the light side is started by the
                       // caller (thread creation orders it).
                       AsymmetricFenceDetail::g_HeavyAvailable.store(true, std::memory_order_relaxed);
#endif
                   });
    return AsymmetricFenceDetail::g_HeavyAvailable.load(std::memory_order_relaxed);
}
