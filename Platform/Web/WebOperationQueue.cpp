#include "Platform/Web/WebOperationQueue.h"
#include <utility>

WebOperationQueue::WebOperationQueue() : m_Thread([this] { Run(); }) {}

WebOperationQueue::~WebOperationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void WebOperationQueue::AddOperation(std::function<void()> operation)
{
    if (!operation)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Operations.push_back(std::move(operation));
        ++m_Added;
    }
    m_Wake.notify_one();
}

void WebOperationQueue::WaitUntilAllOperationsAreFinished()
{
    if (IsQueueThread())
        return;
    std::unique_lock<std::mutex> lock(m_Mutex);
    const uint64_t target = m_Added;
    m_Finished.wait(lock, [&] { return m_Done >= target; });
}

int32_t WebOperationQueue::OperationCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return int32_t(m_Added - m_Done);
}

// The stop is looked at only once the queue is empty, so the operations added before the
// destructor still run.
void WebOperationQueue::Run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Stop || !m_Operations.empty(); });
        if (m_Operations.empty())
            return;
        std::function<void()> operation = std::move(m_Operations.front());
        m_Operations.pop_front();
        lock.unlock();
        operation();
        lock.lock();
        ++m_Done;
        m_Finished.notify_all();
    }
}
