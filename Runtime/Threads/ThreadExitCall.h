#pragma once
// ThreadExitCall: a function run when a thread that armed it ends, for per-thread records whose
// owner must hear of the thread's end (memory counters, thread heaps).
//
// Why not a thread_local object with a destructor: the C library runs those destructors first
// when a thread ends, then the thread-specific keys' destructors (the script runtime's thread
// detach, the adopted thread records). A thread_local first reached from a key's destructor is
// registered after its thread's destructor list has run: it is never destroyed, and the C
// library's record of it leaks. A key's value set from another key's destructor is destroyed in the
// next round of key destructors, so arming here works at any point of a thread's life, its end
// included. The main thread is not called: it ends with the process.
//
// Thread rules: Arm is safe from any thread at any time; the key is created once, on the first
// Arm, under the object's mutex, and published with release order, so every later Arm (acquire)
// sees a created key. The call runs on the ending thread, once per arming.
#include <atomic>
#include <mutex>
#include <pthread.h>

class ThreadExitCall
{
public:
    using Call = void (*)();
    constexpr explicit ThreadExitCall(Call call) : m_Call(call) {}
    ThreadExitCall(const ThreadExitCall&) = delete;
    ThreadExitCall& operator=(const ThreadExitCall&) = delete;

    // Runs the call when the calling thread ends. Arming again before then changes nothing. False
    // (and never called) when the system has no key left.
    bool Arm();

private:
    static void Run(void* self);

    Call m_Call;
    std::mutex m_Mutex;
    std::atomic<bool> m_HasKey{false};
    bool m_KeyFailed = false; // under m_Mutex
    pthread_key_t m_Key{};
};
