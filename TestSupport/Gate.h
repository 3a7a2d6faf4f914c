#pragma once
// A one-way gate for tests that hold threads at a point: Wait blocks until Open was called (by
// any thread); once open it stays open. Its flag is touched only under its mutex.
#include <condition_variable>
#include <mutex>

class Gate
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Open; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
};
