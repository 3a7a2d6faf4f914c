/*
 * Queues read and close commands from other threads and carries them out in order on one worker
 * thread. Request marks a command in progress and appends it under the mutex, then signals; the
 * worker swaps the whole queue out, executes the commands and publishes each result through
 * Complete. A waiter and Complete agree through the command's waiting mark, guarded by the same
 * mutex. Open files sit in a small cache that the worker alone touches until it has exited, so the
 * cache needs no lock. The free functions forward to the process-wide manager.
 */
#include "Runtime/Files/AsyncReadManager.h"
#include <algorithm>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
std::atomic<AsyncReadManager*> gAsyncReadManager{nullptr};
constexpr size_t kBatchCapacity = 16;
} // namespace

AsyncReadManager::AsyncReadManager(uint32_t blockSize)
    : m_BlockSize(blockSize != 0 ? blockSize : kDefaultBlockSize)
{
    m_Pending.reserve(kBatchCapacity);
    m_Thread.SetName("AsyncReadManager");
    // Started from the constructor's body, when every member is already built, because the thread
    // uses the queue and the cache at once.
    m_ThreadRunning = m_Thread.Run(&AsyncReadManager::ThreadEntry, this);
}

AsyncReadManager::~AsyncReadManager()
{
    // The flag is set before the signal, so a worker blocked in its wait wakes, finishes the batch
    // it takes and then sees the flag.
    m_Quit.store(true, std::memory_order_release);
    m_WakeUp.Signal();
    m_Thread.WaitForExit();
    // Requests that arrived after the thread's last batch would otherwise never finish.
    dynamic_array<AsyncReadCommand*> leftovers(kMemFile);
    {
        Mutex::AutoLock lock(m_Mutex);
        leftovers.swap(m_Pending);
    }
    for (AsyncReadCommand* command : leftovers)
        Complete(*command, AsyncReadCommand::kFailed);
    for (CachedFile& entry : m_Cache)
        CloseEntry(entry);
}

void* AsyncReadManager::ThreadEntry(void* manager)
{
    static_cast<AsyncReadManager*>(manager)->Run();
    return nullptr;
}

void AsyncReadManager::Run()
{
    dynamic_array<AsyncReadCommand*> batch(kMemFile);
    batch.reserve(kBatchCapacity);
    while (!m_Quit.load(std::memory_order_acquire))
    {
        m_WakeUp.WaitForSignal();
        {
            Mutex::AutoLock lock(m_Mutex);
            // The swap empties the queue in one step, so files are read without holding the mutex.
            // Requests signal once each: three taken in one batch leave two further wake-ups that
            // may find nothing to do.
            batch.swap(m_Pending);
        }
        for (AsyncReadCommand* command : batch)
            Execute(*command);
        batch.clear();
    }
}

void AsyncReadManager::Request(AsyncReadCommand& command)
{
    if (!m_ThreadRunning)
    {
        SK_LOG_ERROR("AsyncReadRequest: the reading thread is not running");
        command.status.store(AsyncReadCommand::kFailed, std::memory_order_release);
        return;
    }
    if (command.kind == AsyncReadCommand::kRead && command.buffer == nullptr && command.size != 0)
    {
        FormatBuffer text("AsyncReadRequest: no buffer for %u bytes of '%s'", command.size,
                          command.path.c_str());
        SK_LOG_ERROR(text.Text());
        command.status.store(AsyncReadCommand::kFailed, std::memory_order_release);
        return;
    }
    {
        Mutex::AutoLock lock(m_Mutex);
        // Test and mark share the mutex so that two threads requesting the same command cannot
        // both queue it.
        SK_REFUSE_IF_VOID(command.status.load(std::memory_order_relaxed) == AsyncReadCommand::kInProgress,
                          "AsyncReadRequest: the request for '%s' is already in progress",
                          command.path.c_str());
        command.status.store(AsyncReadCommand::kInProgress, std::memory_order_release);
        m_Pending.push_back(&command);
    }
    m_WakeUp.Signal();
}

void AsyncReadManager::WaitForRequest(AsyncReadCommand& command)
{
    if (command.GetStatus() != AsyncReadCommand::kInProgress)
        return;
    {
        // Tested again under the mutex: the thread completes commands under it, so either it
        // sees the waiting mark and signals, or the command is already finished here.
        Mutex::AutoLock lock(m_Mutex);
        if (command.GetStatus() != AsyncReadCommand::kInProgress)
            return;
        SK_REFUSE_IF_VOID(command.waiting,
                          "AsyncReadWaitForRequest: another thread already waits on this request");
        command.waiting = true;
    }
    command.semaphore.WaitForSignal();
    // Complete signals while holding the mutex, so taking it here waits until Complete has let go
    // of the command, which the caller may then destroy.
    Mutex::AutoLock lock(m_Mutex);
    command.waiting = false;
}

void AsyncReadManager::CloseCachedFile(const char* path)
{
    // The command lives in this stack frame, so the function must not return before the wait ends.
    // Reads queued earlier run before the close.
    AsyncReadCommand command;
    command.path = path != nullptr ? path : "";
    command.kind = AsyncReadCommand::kCloseCachedFile;
    Request(command);
    WaitForRequest(command);
}

void AsyncReadManager::Complete(AsyncReadCommand& command, int32_t status)
{
    Mutex::AutoLock lock(m_Mutex);
    // Read the mark before publishing the status: a caller that polls may destroy the command
    // as soon as it sees it finished. A waiting caller cannot: it still needs this mutex.
    const bool wake = command.waiting;
    command.status.store(status, std::memory_order_release);
    if (wake)
        command.semaphore.Signal();
}

void AsyncReadManager::CloseEntry(CachedFile& entry)
{
    if (entry.file.IsOpen())
        entry.file.Close();
    entry.path.clear();
    // Stamp 0 makes lookups pass over the slot and makes it the first choice for reuse.
    entry.stamp = 0;
}

void AsyncReadManager::Execute(AsyncReadCommand& command)
{
    switch (command.kind)
    {
    case AsyncReadCommand::kCloseAllCachedFiles:
        for (CachedFile& entry : m_Cache)
            CloseEntry(entry);
        Complete(command, AsyncReadCommand::kCompleted);
        return;
    case AsyncReadCommand::kCloseCachedFile:
        for (CachedFile& entry : m_Cache)
        {
            if (entry.stamp != 0 && entry.path == command.path)
            {
                CloseEntry(entry);
                break;
            }
        }
        Complete(command, AsyncReadCommand::kCompleted);
        return;
    case AsyncReadCommand::kRead:
        break;
    default:
        Complete(command, AsyncReadCommand::kFailed);
        return;
    }

    File* file = GetCachedFile(command.path);
    if (file == nullptr)
    {
        Complete(command, AsyncReadCommand::kFailed);
        return;
    }
    uint8_t* target = static_cast<uint8_t*>(command.buffer);
    uint64_t done = 0;
    bool complete = true;
    // With 1 MiB blocks, 2.5 MiB is read as 1, 1 and 0.5 MiB. For size 0 the loop is skipped and
    // the command completes once the file is open.
    while (done < command.size)
    {
        const size_t block = size_t(std::min<uint64_t>(m_BlockSize, command.size - done));
        const size_t got = file->Read(command.offset + done, target + done, block);
        done += got;
        if (got != block)
        {
            complete = false; // past the end of the file, or an error: the file stays cached
            break;
        }
    }
    Complete(command, complete ? AsyncReadCommand::kCompleted : AsyncReadCommand::kFailed);
}

File* AsyncReadManager::GetCachedFile(const EngineString& path)
{
    // Raised before use, so the first stamp is 1 and 0 stays free to mean unused.
    ++m_UseCounter;
    for (CachedFile& entry : m_Cache)
    {
        if (entry.stamp != 0 && entry.path == path)
        {
            entry.stamp = m_UseCounter;
            return &entry.file;
        }
    }

    // The lowest stamp is the least recently used slot, and the 0 of a free slot comes before any
    // used one: stamps 7, 3, 0, 5, 6 choose the third.
    CachedFile* victim = &m_Cache[0];
    for (CachedFile& entry : m_Cache)
    {
        if (entry.stamp < victim->stamp)
            victim = &entry;
    }
    CloseEntry(*victim);
    // Path and stamp are filled in only after a successful open; a failure leaves the slot free,
    // so the next request tries the file again.
    if (victim->file.Open(path.c_str(), kReadMode))
    {
        victim->path = path;
        victim->stamp = m_UseCounter;
        return &victim->file;
    }
    FormatBuffer text("Could not open file %s for read", path.c_str());
    SK_LOG_ERROR(text.Text());
    return nullptr;
}

AsyncReadManager* GetAsyncReadManager()
{
    return gAsyncReadManager.load(std::memory_order_acquire);
}

void CreateAsyncReadManager()
{
    if (GetAsyncReadManager() != nullptr)
        return;
    gAsyncReadManager.store(SK_NEW(AsyncReadManager, kMemFile)(), std::memory_order_release);
}

void DestroyAsyncReadManager()
{
    // The pointer is taken out first, so requests that look for the manager during its destruction
    // find none and fail at once.
    AsyncReadManager* manager = gAsyncReadManager.exchange(nullptr, std::memory_order_acq_rel);
    SK_DELETE(manager, kMemFile);
}

void AsyncReadRequest(AsyncReadCommand& command)
{
    if (AsyncReadManager* manager = GetAsyncReadManager())
    {
        manager->Request(command);
        return;
    }
    FormatBuffer text("AsyncReadRequest: no reader exists for '%s'", command.path.c_str());
    SK_LOG_ERROR(text.Text());
    command.status.store(AsyncReadCommand::kFailed, std::memory_order_release);
}

void AsyncReadWaitForRequest(AsyncReadCommand& command)
{
    // Without a manager this returns without waiting.
    if (AsyncReadManager* manager = GetAsyncReadManager())
        manager->WaitForRequest(command);
}

void AsyncReadCloseCachedFile(const char* path)
{
    if (AsyncReadManager* manager = GetAsyncReadManager())
        manager->CloseCachedFile(path);
}
