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

// A meeting point of a fixed number of threads: Arrive blocks until that many have arrived (then
// all go on). Its count is touched only under the gate's mutex.
class Rendezvous
{
public:
    explicit Rendezvous(int parties) : m_Left(parties) {}
    void Arrive()
    {
        bool last;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            ++m_Arrived;
            last = --m_Left == 0;
        }
        if (last)
            m_All.Open();
        else
            m_All.Wait();
    }
    int Arrived()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Arrived;
    }

private:
    std::mutex m_Mutex;
    int m_Left;
    int m_Arrived = 0;
    Gate m_All;
};
