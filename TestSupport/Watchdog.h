#pragma once
// A watchdog for tests whose fault is a hang: unless it is destroyed within its limit, it prints
// what did not finish and ends the process with status 1, so a deadlock fails the run instead of
// stopping it. Its flag is touched only under its mutex.
//
//   Watchdog watchdog("a script filter calling the audio code", std::chrono::seconds(30));
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog
{
public:
    Watchdog(std::string what, std::chrono::seconds limit) : m_What(std::move(what))
    {
        m_Thread = std::thread(
            [this, limit]
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                if (m_Changed.wait_for(lock, limit, [this] { return m_Done; }))
                    return;
                std::fprintf(stderr, "watchdog: %s did not finish within %lld s\n", m_What.c_str(),
                             static_cast<long long>(limit.count()));
                std::fflush(stderr);
                std::_Exit(1);
            });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Done = true;
            m_Changed.notify_all();
        }
        m_Thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string m_What;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Done = false;
    std::thread m_Thread;
};
