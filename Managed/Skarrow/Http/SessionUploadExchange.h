#pragma once
// The hand-over between the session upload worker and the main thread: the worker builds each
// upload request but never sends it itself (the engine's web requests belong to the main thread);
// it posts the request here and sleeps until the main thread has sent it and marked it served.
// The main thread takes posted requests while it waits for the run (the pause flush, sleeping on
// the condition without spinning) or once per frame (the upload coroutine).
//
// Invariant: every field is read and written under `m_Lock` only; a posted request is taken by
// exactly one main-thread caller, and the worker's Post returns only once that request is served
// or the exchange is abandoned, so the worker never touches a request the main thread is sending.
//
// The request travels as a GC handle (the exchange lives in native memory, which the collector
// does not scan). Shared by the worker and the main thread through a reference count.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class SessionUploadExchange
{
public:
    enum class Served
    {
        Sent,      // the main thread sent the request
        Abandoned, // no one will send it: the waiting pause flush gave up, the serving routine
                   // ended, or no one served it within the worker's patience
    };
    enum class Work
    {
        Request,  // a posted request was taken: send it, then call Complete
        Finished, // the worker ended
        TimedOut, // the deadline passed first
    };

    static SessionUploadExchange* Create();
    void Retain();
    // Deletes the exchange with the last reference.
    void Release();

    // Worker: hands the request's handle over and waits until it is served or abandoned, at most
    // `patience`; a wait that runs out abandons the exchange (a later Complete changes nothing).
    Served Post(uint32_t requestHandle, std::chrono::steady_clock::duration patience);
    // Worker: the run ended; wakes a waiting main thread.
    void Finish();

    // Main thread: the posted request's handle when one waits untaken, else 0.
    uint32_t TryTake();
    // Main thread: sleeps until a request waits, the worker finished or the deadline passed.
    Work WaitForWork(std::chrono::steady_clock::time_point deadline, uint32_t* requestHandle);
    // Main thread: the taken request has been sent.
    void Complete();
    // Main thread: nothing more will be served; a waiting or later Post returns Abandoned.
    void Abandon();
    bool IsFinished();

    // The upload workers alive in the process: counted from before a worker's thread starts until
    // it has left the script runtime, so that waiting for zero makes shutting the runtime down safe.
    static void WorkerStarting();
    static void WorkerEnded();
    // Whether every worker ended before the deadline.
    static bool WaitForWorkers(std::chrono::steady_clock::time_point deadline);

    // Test hook: runs on the worker after its request is posted and before it starts to wait,
    // so a test can place the main thread's take exactly there.
    static std::function<void()>& AfterPostHook();

private:
    SessionUploadExchange() = default;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    uint32_t m_Posted = 0;
    bool m_Taken = false;
    bool m_Served = false;
    bool m_Finished = false;
    bool m_Abandoned = false;
    std::atomic<int32_t> m_References{1};
};
