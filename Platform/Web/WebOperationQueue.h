#pragma once
// An operation queue with a thread of its own: operations (functions) run there one after the
// other, in the order they were added; the asynchronous send of WebSend.h hands its exchanges to
// one.
//
//   WebOperationQueue queue;
//   queue.AddOperation([] { ... });   // returns at once; runs on the queue's thread
//   queue.WaitUntilAllOperationsAreFinished();
//
// Invariant: an operation runs only on the queue's thread, and only after every operation added
// before it has finished.
//
// Thread rules: AddOperation, WaitUntilAllOperationsAreFinished and OperationCount from any thread,
// also from inside an operation (a wait from inside an operation would wait for itself: it is
// refused and returns at once). The destructor runs the operations still queued, then ends and
// joins the thread; it must not run on the queue's thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class WebOperationQueue
{
public:
    WebOperationQueue();
    ~WebOperationQueue();
    WebOperationQueue(const WebOperationQueue&) = delete;
    WebOperationQueue& operator=(const WebOperationQueue&) = delete;

    // Queues the operation; an empty function is ignored.
    void AddOperation(std::function<void()> operation);
    // Blocks until every operation added before the call has finished; at once on the queue's
    // own thread.
    void WaitUntilAllOperationsAreFinished();
    // The operations added and not finished yet, the running one included.
    int32_t OperationCount() const;
    bool IsQueueThread() const { return std::this_thread::get_id() == m_Thread.get_id(); }

private:
    void Run();

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Finished;
    std::deque<std::function<void()>> m_Operations;
    uint64_t m_Added = 0;
    uint64_t m_Done = 0;
    bool m_Stop = false;
    std::thread m_Thread;
};
