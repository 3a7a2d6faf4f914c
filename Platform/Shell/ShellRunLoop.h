#pragma once
// The headless shell's run loop: one thread, a virtual clock, a main-thread task queue ("perform
// after delay", main-queue blocks) and the display link that drives the frames.
//
// The clock is virtual: it stands still until the display link ticks, and each tick advances it by
// frame interval / 60 s. With real-time pacing a tick first waits until the wall clock has caught
// up with the virtual clock, so frames come at the display's rate; the virtual times stay the same.
//
// A turn of the loop runs the tasks that were queued before the turn began and whose time has
// come, earliest first and, at the same time, in the order they were queued; a task queued during
// a turn runs in a later turn, even with delay 0.
//
// Thread rules: main thread only; the loop is not shared between threads.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

class ShellRunLoop
{
public:
    using Task = std::function<void()>;

    // Seconds of the virtual clock since the loop was made.
    double Now() const { return m_Now; }
    // Queues the task to run in the first turn at or after Now() + delaySeconds (a negative delay
    // counts as 0).
    void PerformAfterDelay(double delaySeconds, Task task);
    // Queues the task for the next turn (a block on the main queue).
    void PerformOnMainQueue(Task task) { PerformAfterDelay(0.0, std::move(task)); }
    // One turn: the due tasks queued before it. Answers how many ran.
    size_t RunDueTasks();
    bool HasPendingTasks() const { return !m_Tasks.empty(); }
    // The time of the earliest pending task; Now() when there is none.
    double NextTaskTime() const;
    // Moves the virtual clock forward (never back); with real-time pacing, waits until the wall
    // clock has reached the new time.
    void AdvanceClock(double seconds);
    void SetRealtime(bool realtime);
    bool IsRealtime() const { return m_Realtime; }

private:
    struct Pending
    {
        double due;
        uint64_t sequence;
        Task task;
    };
    std::vector<Pending> m_Tasks;
    uint64_t m_NextSequence = 0;
    double m_Now = 0.0;
    bool m_Realtime = false;
    std::chrono::steady_clock::time_point m_WallStart;
};

// The display link: while it runs and is not paused, each tick of the shell calls its target
// once. Its frame interval says how many refreshes of the 60 Hz display one tick spans.
class ShellDisplayLink
{
public:
    static constexpr double kRefreshRate = 60.0;

    explicit ShellDisplayLink(std::function<void()> target) : m_Target(std::move(target)) {}
    void SetFrameInterval(int32_t interval) { m_FrameInterval = interval < 1 ? 1 : interval; }
    int32_t GetFrameInterval() const { return m_FrameInterval; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }
    void Invalidate() { m_Valid = false; }
    bool IsValid() const { return m_Valid; }
    // The virtual time one tick spans.
    double TickSeconds() const { return m_FrameInterval / kRefreshRate; }
    // Calls the target unless the link is paused or invalidated.
    void Fire();

private:
    std::function<void()> m_Target;
    int32_t m_FrameInterval = 1;
    bool m_Paused = false;
    bool m_Valid = true;
};
