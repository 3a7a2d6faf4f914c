/*
 * Runs posted tasks on one worker thread: a single mutex guards the queue, the two counters and
 * the stop flag, while separate condition variables signal new and finished work.
 */
#include "Platform/Shell/ShellSensorThread.h"

// m_Thread is declared last, so the mutex, the queue and the counters exist before Run can touch
// them.
ShellSensorThread::ShellSensorThread() : m_Thread([this] { Run(); }) {}

ShellSensorThread::~ShellSensorThread()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_one();
    m_Thread.join();
}

void ShellSensorThread::Post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Tasks.push_back(std::move(task));
        ++m_Posted;
    }
    m_Wake.notify_one();
}

void ShellSensorThread::Flush()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    const uint64_t target = m_Posted;
    m_Done.wait(lock, [&] { return m_Finished >= target; });
}

void ShellSensorThread::Run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [&] { return m_Stop || !m_Tasks.empty(); });
        if (m_Tasks.empty())
            return;
        std::function<void()> task = std::move(m_Tasks.front());
        m_Tasks.pop_front();
        // The lock is released while the task runs, so Post does not block behind a long task.
        lock.unlock();
        task();
        lock.lock();
        ++m_Finished;
        m_Done.notify_all();
    }
}
