#pragma once
// AsyncReadManager: reads byte ranges of files on a thread of its own ("AsyncReadManager"), so
// that the main thread and the loading threads block on the file system only when they choose
// to wait. It keeps the five files it used last open, so consecutive reads from one resource
// file do not reopen it.
//
//   AsyncReadCommand command;
//   command.path = path; command.buffer = bytes; command.size = size; command.offset = offset;
//   AsyncReadRequest(command);
//   ... later ...
//   AsyncReadWaitForRequest(command);
//   if (command.GetStatus() == AsyncReadCommand::kCompleted) ...
//
// Thread rules: any thread may request and wait; every file operation runs on the manager's
// thread. A command is owned by its caller and must stay alive, unchanged, until it has
// finished; one thread at a time waits on it.
#include <atomic>
#include <cstdint>
#include "Runtime/Files/File.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

struct AsyncReadCommand
{
    enum Status : int32_t
    {
        kCompleted = 0,
        kInProgress = 1, // queued or being read
        kFailed = 2,
        kNotRequested = 3,
    };
    enum Kind : int32_t
    {
        kRead = 0,
        kCloseCachedFile = 1, // closes the cached file of path
        kCloseAllCachedFiles = 2,
    };

    EngineString path{kMemFile};
    void* buffer = nullptr; // at least size bytes, owned by the caller
    uint32_t size = 0;
    // 64-bit so that a resource range past 4 GiB is not cut short.
    uint64_t offset = 0;
    int32_t kind = kRead;

    AsyncReadCommand() = default;
    AsyncReadCommand(const AsyncReadCommand&) = delete;
    AsyncReadCommand& operator=(const AsyncReadCommand&) = delete;

    // Any thread may poll it; a command whose status is no longer kInProgress is finished.
    Status GetStatus() const { return Status(status.load(std::memory_order_acquire)); }

private:
    friend class AsyncReadManager;
    friend void AsyncReadRequest(AsyncReadCommand& command);
    std::atomic<int32_t> status{kNotRequested};
    bool waiting = false; // guarded by the manager's mutex
    Semaphore semaphore;  // signalled on completion when a thread waits
};

class AsyncReadManager
{
public:
    static constexpr int kCachedFileCount = 5;
    // Reads go to the file in blocks of at most this many bytes.
    static constexpr uint32_t kDefaultBlockSize = 1024 * 1024;

    // Starts the thread. blockSize 0 means kDefaultBlockSize.
    explicit AsyncReadManager(uint32_t blockSize = kDefaultBlockSize);
    // Fails the requests still queued (kFailed, waiters woken), stops the thread and closes the
    // cached files.
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    // Queues the command. A command still in progress is refused (logged) and left as it is; a
    // read without a buffer fails at once.
    void Request(AsyncReadCommand& command);
    // Returns when the command is no longer in progress (at once when it is not).
    void WaitForRequest(AsyncReadCommand& command);
    // Closes the cached file of the path and waits until that is done.
    void CloseCachedFile(const char* path);

private:
    struct CachedFile
    {
        File file;
        EngineString path{kMemFile}; // empty when unused
        uint64_t stamp = 0;          // use counter at the last use; 0 when unused
    };

    static void* ThreadEntry(void* manager);
    void Run();
    void Execute(AsyncReadCommand& command);
    void Complete(AsyncReadCommand& command, int32_t status);
    File* GetCachedFile(const EngineString& path);
    void CloseEntry(CachedFile& entry);

    Mutex m_Mutex; // guards m_Pending and every command's status and waiting fields
    dynamic_array<AsyncReadCommand*> m_Pending{kMemFile};
    Semaphore m_WakeUp; // one count per queued request
    std::atomic<bool> m_Quit{false};
    bool m_ThreadRunning = false; // false when the thread could not be started: requests then fail
    Thread m_Thread;
    // Used by the manager's thread only.
    CachedFile m_Cache[kCachedFileCount];
    uint64_t m_UseCounter = 0;
    uint32_t m_BlockSize;
};

// The process-wide manager, created by the engine start-up without graphics and destroyed with
// the persistent manager's clean-up; null outside that time.
AsyncReadManager* GetAsyncReadManager();
void CreateAsyncReadManager();
void DestroyAsyncReadManager();

// Through the process-wide manager. Without one, a request fails at once (kFailed, logged).
void AsyncReadRequest(AsyncReadCommand& command);
void AsyncReadWaitForRequest(AsyncReadCommand& command);
void AsyncReadCloseCachedFile(const char* path);
