#include "Platform/Shell/ShellRunLoop.h"
#include <algorithm>
#include <thread>

namespace
{
constexpr double kDueTolerance = 1e-6;
} // namespace

void ShellRunLoop::PerformAfterDelay(double delaySeconds, Task task)
{
    m_Tasks.push_back({m_Now + std::max(delaySeconds, 0.0), m_NextSequence++, std::move(task)});
}

size_t ShellRunLoop::RunDueTasks()
{
    const uint64_t end = m_NextSequence;
    size_t ran = 0;
    for (;;)
    {
        // The earliest due task queued before this turn; tasks may queue others while they run, so
        // the list is searched again after each one.
        size_t best = m_Tasks.size();
        for (size_t i = 0; i < m_Tasks.size(); ++i)
        {
            const Pending& p = m_Tasks[i];
            // Ticks add up their spans in floating point: a task is due within a microsecond.
            if (p.sequence >= end || p.due > m_Now + kDueTolerance)
                continue;
            if (best == m_Tasks.size() || p.due < m_Tasks[best].due ||
                (p.due == m_Tasks[best].due && p.sequence < m_Tasks[best].sequence))
                best = i;
        }
        if (best == m_Tasks.size())
            return ran;
        Task task = std::move(m_Tasks[best].task);
        m_Tasks.erase(m_Tasks.begin() + std::ptrdiff_t(best));
        task();
        ++ran;
    }
}

double ShellRunLoop::NextTaskTime() const
{
    double next = m_Now;
    for (size_t i = 0; i < m_Tasks.size(); ++i)
        next = i == 0 ? m_Tasks[i].due : std::min(next, m_Tasks[i].due);
    return next;
}

void ShellRunLoop::AdvanceClock(double seconds)
{
    if (seconds <= 0.0)
        return;
    m_Now += seconds;
    if (m_Realtime)
        std::this_thread::sleep_until(m_WallStart +
                                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(m_Now)));
}

void ShellRunLoop::SetRealtime(bool realtime)
{
    m_Realtime = realtime;
    // The wall clock that corresponds to virtual time 0.
    m_WallStart =
        std::chrono::steady_clock::now() -
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(m_Now));
}

void ShellDisplayLink::Fire()
{
    if (m_Valid && !m_Paused && m_Target)
        m_Target();
}
