/*
 * Implements a one-slot mailbox, guarded by a mutex, between an upload worker and the thread that
 * sends its requests. Post fills the slot and blocks; TryTake or WaitForWork claims it, and
 * Complete marks it served and wakes Post, which empties the slot again. Abandon, or a Post that
 * runs out of patience, closes the exchange for good, while Finish only reports that the worker is
 * done. A separate process-wide counter tracks live workers for shutdown.
 */
#include "Managed/Skarrow/Http/SessionUploadExchange.h"

SessionUploadExchange* SessionUploadExchange::Create()
{
    return new SessionUploadExchange();
}

void SessionUploadExchange::Retain()
{
    m_References.fetch_add(1, std::memory_order_relaxed);
}

void SessionUploadExchange::Release()
{
    // Acquire-release ordering makes the writes of every other former holder visible to the thread
    // that deletes.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

std::function<void()>& SessionUploadExchange::AfterPostHook()
{
    static std::function<void()> hook;
    return hook;
}

SessionUploadExchange::Served SessionUploadExchange::Post(uint32_t requestHandle,
                                                          std::chrono::steady_clock::duration patience)
{
    // Fixed before the lock and the hook, so time spent in either counts against the patience.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        if (m_Abandoned)
            return Served::Abandoned;
        m_Posted = requestHandle;
        m_Taken = false;
        m_Served = false;
    }
    m_Changed.notify_all();
    if (AfterPostHook())
        AfterPostHook()();
    std::unique_lock<std::mutex> hold(m_Lock);
    // The predicate is tested under the lock before sleeping, so a Complete that ran since the
    // post is not missed.
    if (!m_Changed.wait_until(hold, deadline, [this] { return m_Served || m_Abandoned; }))
        m_Abandoned = true;
    // Read before the reset below; when the request was both served and abandoned, served wins.
    const bool served = m_Served;
    m_Posted = 0;
    m_Taken = false;
    m_Served = false;
    return served ? Served::Sent : Served::Abandoned;
}

void SessionUploadExchange::Finish()
{
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Finished = true;
    }
    m_Changed.notify_all();
}

uint32_t SessionUploadExchange::TryTake()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_Posted == 0 || m_Taken || m_Served || m_Abandoned)
        return 0;
    m_Taken = true;
    return m_Posted;
}

SessionUploadExchange::Work SessionUploadExchange::WaitForWork(std::chrono::steady_clock::time_point deadline,
                                                               uint32_t* requestHandle)
{
    std::unique_lock<std::mutex> hold(m_Lock);
    const auto ready = [this] { return m_Finished || (m_Posted != 0 && !m_Taken && !m_Served); };
    if (!m_Changed.wait_until(hold, deadline, ready))
        return Work::TimedOut;
    // A pending request goes out even after Finish, so the last one is not lost; an abandoned one
    // ends the wait as Finished.
    if (m_Posted != 0 && !m_Taken && !m_Served && !m_Abandoned)
    {
        m_Taken = true;
        *requestHandle = m_Posted;
        return Work::Request;
    }
    return Work::Finished;
}

void SessionUploadExchange::Complete()
{
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        // Post clears the flag when it returns, so a Complete that comes after a timed-out Post
        // stops here.
        if (!m_Taken)
            return;
        m_Served = true;
    }
    m_Changed.notify_all();
}

void SessionUploadExchange::Abandon()
{
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Abandoned = true;
    }
    m_Changed.notify_all();
}

bool SessionUploadExchange::IsFinished()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_Finished;
}

namespace
{
struct LiveWorkers
{
    std::mutex lock;
    std::condition_variable ended;
    int32_t count = 0;
};

LiveWorkers& Workers()
{
    static LiveWorkers workers;
    return workers;
}
} // namespace

void SessionUploadExchange::WorkerStarting()
{
    LiveWorkers& workers = Workers();
    std::lock_guard<std::mutex> hold(workers.lock);
    ++workers.count;
}

void SessionUploadExchange::WorkerEnded()
{
    LiveWorkers& workers = Workers();
    {
        std::lock_guard<std::mutex> hold(workers.lock);
        --workers.count;
    }
    workers.ended.notify_all();
}

bool SessionUploadExchange::WaitForWorkers(std::chrono::steady_clock::time_point deadline)
{
    LiveWorkers& workers = Workers();
    std::unique_lock<std::mutex> hold(workers.lock);
    // With no live workers this returns true at once, even when the deadline has already passed.
    return workers.ended.wait_until(hold, deadline, [&] { return workers.count == 0; });
}
