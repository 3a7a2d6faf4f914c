#include "Libraries/libqorv/os/Thread.h"
#include <cstring>
#include <deque>
#include <mutex>
#include <sched.h>
#include <unistd.h>
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::os
{
struct ThreadImpl
{
    struct AsyncCall
    {
        APCFunc callback;
        void* argument;
    };

    std::atomic<uint64_t> id{0};
    QorvWaitObject* currentWaitObject = nullptr; // guarded by the global wait lock
    ThreadStartFunc start = nullptr;
    void* startArgument = nullptr;
    std::mutex apcMutex;
    std::deque<AsyncCall> apcQueue; // in order of queueing
    size_t stackSize = Thread::kDefaultStackSize;
};

namespace
{
pthread_key_t g_CurrentThreadKey;
pthread_once_t g_CurrentThreadKeyOnce = PTHREAD_ONCE_INIT;

void FreeAdoptedRecord(void* value);

void CreateCurrentThreadKey()
{
    if (pthread_key_create(&g_CurrentThreadKey, FreeAdoptedRecord) != 0)
        SK_LOG_ERROR("Threads: the system has no thread-local key left for the current thread");
}

pthread_key_t CurrentThreadKey()
{
    pthread_once(&g_CurrentThreadKeyOnce, CreateCurrentThreadKey);
    return g_CurrentThreadKey;
}

std::mutex g_CleanupMutex;
pthread_key_t g_CleanupKey;
bool g_CleanupKeyValid = false; // guarded by g_CleanupMutex
std::atomic<ThreadCleanupFunc> g_CleanupCallback{nullptr};

void RunCleanupCallback(void* value)
{
    ThreadCleanupFunc callback = g_CleanupCallback.load();
    if (callback != nullptr && value != nullptr)
        callback(value);
}

// Cuts a UTF-8 name to at most maxBytes without splitting a character.
size_t CutName(const char* name, size_t maxBytes)
{
    size_t length = 0;
    while (name[length] != 0 && length < maxBytes)
        ++length;
    if (name[length] != 0)
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    return length;
}
} // namespace

namespace
{
std::atomic<int64_t> g_RecordCount{0};
} // namespace

Thread::Thread() : m_Impl(new ThreadImpl()), m_ExitEvent(true, false), m_Adopted(false)
{
    g_RecordCount.fetch_add(1, std::memory_order_relaxed);
}

Thread::Thread(AdoptTag) : m_Impl(new ThreadImpl()), m_ExitEvent(false, false), m_Adopted(true)
{
    g_RecordCount.fetch_add(1, std::memory_order_relaxed);
    m_Impl->id.store(static_cast<uint64_t>(pthread_self()));
}

int64_t Thread::GetRecordCount()
{
    return g_RecordCount.load(std::memory_order_relaxed);
}

Thread::~Thread()
{
    g_RecordCount.fetch_sub(1, std::memory_order_relaxed);
    if (!m_Adopted && GetState() == kRunning)
        SK_LOG_ERROR("Threads: a thread record is destroyed while its thread still runs");
    delete m_Impl;
}

namespace
{
void FreeAdoptedRecord(void* value)
{
    // Only adopted records stay in the slot until the thread ends: a started thread clears
    // its slot before its owner may free the record. The thread-exit hook runs first when it is
    // still pending (the system runs the keys' destructors in no set order): what it releases
    // may refer to this record until then.
    void* pending = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_CleanupMutex);
        if (g_CleanupKeyValid)
        {
            pending = pthread_getspecific(g_CleanupKey);
            if (pending != nullptr)
                pthread_setspecific(g_CleanupKey, nullptr);
        }
    }
    RunCleanupCallback(pending);
    delete static_cast<Thread*>(value);
}
} // namespace

void* Thread::StartRoutine(void* argument)
{
    Thread* self = static_cast<Thread*>(argument);
    self->m_Impl->id.store(static_cast<uint64_t>(pthread_self()));
    pthread_detach(pthread_self());
    pthread_setspecific(CurrentThreadKey(), self);

    self->m_State.store(kRunning, std::memory_order_release);
    self->m_Impl->start(self->m_Impl->startArgument);

    // The owner may free the record as soon as the exit event is set: take what is still
    // needed first, and leave the record alone afterwards.
    ThreadCleanupFunc exitCallback = self->m_ExitCallback;
    void* exitCallbackArgument = self->m_ExitCallbackArgument;
    pthread_setspecific(CurrentThreadKey(), nullptr);
    self->m_State.store(kFinished, std::memory_order_release);
    self->m_ExitEvent.Set();
    if (exitCallback != nullptr)
        exitCallback(exitCallbackArgument);
    return nullptr;
}

int32_t Thread::Run(ThreadStartFunc start, void* argument)
{
    if (m_Adopted || start == nullptr || GetState() == kRunning)
        return ERROR_GEN_FAILURE;
    m_Impl->start = start;
    m_Impl->startArgument = argument;
    // Reset here, not on the new thread, so a Join right after Run never sees an old end.
    m_ExitEvent.Reset();
    m_State.store(kCreated, std::memory_order_release);

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return ERROR_GEN_FAILURE;
    long pageSize = sysconf(_SC_PAGESIZE);
    size_t page = pageSize > 0 ? static_cast<size_t>(pageSize) : 4096;
    size_t stackSize = (m_Impl->stackSize + page - 1) / page * page;
    pthread_t id;
    int rc = pthread_attr_setstacksize(&attributes, stackSize);
    if (rc == 0)
        rc = pthread_create(&id, &attributes, StartRoutine, this);
    pthread_attr_destroy(&attributes);
    if (rc != 0)
        return ERROR_GEN_FAILURE;
    m_Impl->id.store(static_cast<uint64_t>(id));
    m_Started.store(true);
    return ERROR_SUCCESS;
}

WaitResult Thread::Join()
{
    return Join(kInfinite);
}

WaitResult Thread::Join(int32_t timeoutMs)
{
    if (!m_Adopted && !m_Started.load())
        return kWaitFailed;
    return m_ExitEvent.Wait(timeoutMs, true);
}

void Thread::QueueUserAPC(APCFunc callback, void* argument)
{
    if (callback == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Impl->apcMutex);
        m_Impl->apcQueue.push_back({callback, argument});
    }
    pthread_mutex_t& globalLock = QorvWaitObject::GlobalWaitLock();
    pthread_mutex_lock(&globalLock);
    if (m_Impl->currentWaitObject != nullptr)
        m_Impl->currentWaitObject->WakeForAsyncCall();
    pthread_mutex_unlock(&globalLock);
}

void Thread::RunPendingAPCs()
{
    for (;;)
    {
        ThreadImpl::AsyncCall call;
        {
            std::lock_guard<std::mutex> lock(m_Impl->apcMutex);
            if (m_Impl->apcQueue.empty())
                return;
            call = m_Impl->apcQueue.front();
            m_Impl->apcQueue.pop_front();
        }
        call.callback(call.argument);
    }
}

bool Thread::HasPendingAPCs()
{
    std::lock_guard<std::mutex> lock(m_Impl->apcMutex);
    return !m_Impl->apcQueue.empty();
}

void Thread::SetCurrentWaitObject(QorvWaitObject* object)
{
    pthread_mutex_t& globalLock = QorvWaitObject::GlobalWaitLock();
    pthread_mutex_lock(&globalLock);
    m_Impl->currentWaitObject = object;
    pthread_mutex_unlock(&globalLock);
}

void Thread::SetName(const char* utf8Name)
{
    if (utf8Name == nullptr || m_Impl->id.load() != static_cast<uint64_t>(pthread_self()))
        return;
    char name[kMaxNameBytes + 1];
    size_t length = CutName(utf8Name, kMaxNameBytes);
    memcpy(name, utf8Name, length);
    name[length] = 0;
    pthread_setname_np(pthread_self(), name);
}

void Thread::SetStackSize(size_t bytes)
{
    m_Impl->stackSize = bytes == 0 ? kDefaultStackSize : bytes;
}

void Thread::SetExitCallback(ThreadCleanupFunc callback, void* argument)
{
    m_ExitCallback = callback;
    m_ExitCallbackArgument = argument;
}

uint64_t Thread::GetId() const
{
    return m_Impl->id.load();
}

Thread* Thread::GetCurrentThread()
{
    pthread_key_t key = CurrentThreadKey();
    Thread* current = static_cast<Thread*>(pthread_getspecific(key));
    if (current == nullptr)
    {
        current = new Thread(AdoptTag{});
        pthread_setspecific(key, current);
    }
    return current;
}

uint64_t Thread::CurrentThreadId()
{
    return static_cast<uint64_t>(pthread_self());
}

void Thread::RunQueuedCalls()
{
    GetCurrentThread()->RunPendingAPCs();
}

WaitResult Thread::Sleep(int32_t ms, bool interruptible)
{
    if (ms == 0)
    {
        sched_yield();
        return kWaitTimedOut;
    }
    // Never set: every sleep ends by its time-out (or never, for -1).
    static Event* neverSet = new Event(false, false);
    return neverSet->Wait(ms, interruptible);
}

void Thread::SetCleanupCallback(ThreadCleanupFunc callback)
{
    std::lock_guard<std::mutex> lock(g_CleanupMutex);
    if (callback != nullptr)
    {
        if (!g_CleanupKeyValid)
            g_CleanupKeyValid = pthread_key_create(&g_CleanupKey, RunCleanupCallback) == 0;
        if (!g_CleanupKeyValid)
            SK_LOG_ERROR("Threads: the system has no thread-local key left for the thread-exit hook");
        g_CleanupCallback.store(callback);
    }
    else
    {
        g_CleanupCallback.store(nullptr);
        if (g_CleanupKeyValid)
            pthread_key_delete(g_CleanupKey);
        g_CleanupKeyValid = false;
    }
}

void Thread::SetCleanupValue(void* value)
{
    std::lock_guard<std::mutex> lock(g_CleanupMutex);
    if (g_CleanupKeyValid)
        pthread_setspecific(g_CleanupKey, value);
}
} // namespace qorv::os
