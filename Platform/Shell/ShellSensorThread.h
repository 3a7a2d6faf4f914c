#pragma once
// The shell's sensor thread: the thread the system's motion queue stands for. Accelerometer
// samples of the event source are handed to it and delivered there, in the order given; the frame
// tick waits for it (Flush) before it reads the frame's input, so a sample due before a tick is
// in that tick's frame.
//
// Invariant: Flush returns only once every task posted before it was called has finished running.
//
// Thread rules: Post and Flush from the main thread; the tasks run on the sensor thread, one at a
// time. The destructor runs the tasks still queued, then ends the thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class ShellSensorThread
{
public:
    ShellSensorThread();
    ~ShellSensorThread();
    ShellSensorThread(const ShellSensorThread&) = delete;
    ShellSensorThread& operator=(const ShellSensorThread&) = delete;

    void Post(std::function<void()> task);
    void Flush();
    bool IsSensorThread() const { return std::this_thread::get_id() == m_Thread.get_id(); }

private:
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<std::function<void()>> m_Tasks;
    // Tasks posted and tasks finished; Flush waits until the count it saw has finished.
    uint64_t m_Posted = 0;
    uint64_t m_Finished = 0;
    bool m_Stop = false;
    std::thread m_Thread;
};
