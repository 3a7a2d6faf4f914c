#pragma once
// A full barrier split into a cheap side and an expensive side, for a pair of threads that each
// store one word and then load the other's (the store-then-load hand-over that would otherwise
// need a full barrier on both sides). The frequent side (publishing work) calls
// AsymmetricFenceLight, which only keeps the compiler from reordering; the rare side (a thread
// about to sleep) calls AsymmetricFenceHeavy, which makes every running thread of the process
// pass a full barrier (the kernel's membarrier). One of the two loads then always sees the other
// side's store.
//
// Without the kernel's support, or in a thread-sanitizer build (which does not know the kernel
// barrier), both sides are full barriers.
#include <atomic>

// Registers the process for the expedited kernel barrier; true when it is available. Safe to call
// from any thread, any number of times; the first call decides.
bool InitAsymmetricFence();

namespace AsymmetricFenceDetail
{
extern std::atomic<bool> g_HeavyAvailable;
void HeavyBarrier();
} // namespace AsymmetricFenceDetail

inline void AsymmetricFenceLight()
{
#if defined(__SANITIZE_THREAD__)
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
#else
    if (AsymmetricFenceDetail::g_HeavyAvailable.load(std::memory_order_relaxed))
        __asm__ __volatile__("" ::: "memory");
    else
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
#endif
}

inline void AsymmetricFenceHeavy()
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
#if !defined(__SANITIZE_THREAD__)
    if (AsymmetricFenceDetail::g_HeavyAvailable.load(std::memory_order_relaxed))
        AsymmetricFenceDetail::HeavyBarrier();
#endif
}
