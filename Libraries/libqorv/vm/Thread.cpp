#include "Libraries/libqorv/vm/Thread.h"
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/os/Event.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/LeakCheckerHints.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/os/ThreadLocalValue.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/StackTrace.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::vm
{

namespace
{

struct RegisteredThread
{
    QorvThread* thread;
    uint32_t handle; // a strong collector handle: the list lives in memory the collector does not scan
};

template <class T> using RuntimeVector = std::vector<T, utils::RuntimeAllocator<T>>;

struct ThreadsState
{
    os::FastMutex lock;
    // Set under the lock whenever a thread leaves the list; ShutdownAll resets it under the lock
    // before it waits for a listed thread to leave, so no leave after that check is missed.
    os::Event threadLeft{true, false};
    RuntimeVector<RegisteredThread> threads;
    RuntimeVector<uint32_t> staticSizes;
    bool shutdown = false;
    QorvThread* finalizer = nullptr; // the collector's finaliser thread while it is attached
    os::ThreadLocalValue current;
};

ThreadsState& Threads()
{
    static ThreadsState* state = new ThreadsState();
    return *state;
}

std::atomic<int32_t> g_ManagedIds{0};
std::atomic<void (*)()> g_ShutdownHook{nullptr};

// The thread's table and a block for every registered slot it lacks; under the threads lock.
void FillThreadStaticData(QorvThread* thread, const RuntimeVector<uint32_t>& sizes)
{
    if (thread->threadStaticData == nullptr)
    {
        void* table = gc::GarbageCollector::AllocateFixed(sizeof(void*) * Thread::kThreadStaticSlots);
        if (table == nullptr)
            Exception::RaiseOutOfMemoryException();
        memset(table, 0, sizeof(void*) * Thread::kThreadStaticSlots);
        thread->threadStaticData = static_cast<void**>(table);
    }
    for (size_t slot = 0; slot < sizes.size(); ++slot)
    {
        if (thread->threadStaticData[slot] != nullptr)
            continue;
        void* block = gc::GarbageCollector::AllocateFixed(sizes[slot] != 0 ? sizes[slot] : 1);
        if (block == nullptr)
            Exception::RaiseOutOfMemoryException();
        memset(block, 0, sizes[slot]);
        thread->threadStaticData[slot] = block;
    }
}

// Under the threads lock.
void FreeThreadStaticData(QorvThread* thread)
{
    if (thread->threadStaticData == nullptr)
        return;
    for (int32_t slot = 0; slot < Thread::kThreadStaticSlots; ++slot)
        if (thread->threadStaticData[slot] != nullptr)
            gc::GarbageCollector::FreeFixed(thread->threadStaticData[slot]);
    gc::GarbageCollector::FreeFixed(thread->threadStaticData);
    thread->threadStaticData = nullptr;
}

void NameNativeThread(QorvThread* thread)
{
    if (thread->nativeHandle == nullptr || thread->name == nullptr)
        return;
    const std::string utf8 = utils::StringUtils::Utf16ToUtf8(thread->name, thread->nameLength);
    thread->nativeHandle->SetName(utf8.c_str());
}

// The thread-exit hook: a native thread that ends while attached is removed.
void OnThreadExit(void* value)
{
    Thread::Uninitialize(static_cast<QorvThread*>(value));
    StackTrace::CleanupStackFrames();
}

// Run by the collector once the thread object is unreachable, and at the runtime's end: releases
// the native lock and the name buffer that the object owns. A thread still registered keeps both:
// the runtime's final finalisation reaches the records of the threads that run it (the main and
// the finaliser thread), which still take their locks.
void ReleaseThreadRecord(void* object, void*)
{
    auto* thread = static_cast<QorvThread*>(object);
    {
        ThreadsState& state = Threads();
        os::FastMutex::AutoLock lock(state.lock);
        for (const RegisteredThread& entry : state.threads)
            if (entry.thread == thread)
                return;
    }
    delete thread->syncLock;
    thread->syncLock = nullptr;
    os::Memory::Free(thread->name);
    thread->name = nullptr;
    thread->nameLength = 0;
}

void AbortCallback(void*)
{
    QorvThread* self = Thread::Current();
    if (self == nullptr || !(Thread::GetState(self) & Thread::kStateAbortRequested))
        return;
    Thread::ClrState(self, Thread::kStateAbortRequested);
    QorvException* exception = Exception::GetThreadAbortException();
    self->abortException = exception;
    Exception::Raise(exception);
}

void InterruptCheck(void*)
{
    QorvThread* self = Thread::Current();
    if (self == nullptr)
        return;
    {
        os::FastMutex::AutoLock lock(*self->syncLock);
        if (self->interruptionRequested == 0 || !(self->state & Thread::kStateWaitSleepJoin))
            return;
        self->interruptionRequested = 0;
        self->state &= ~Thread::kStateWaitSleepJoin;
    }
    Exception::Raise(Exception::GetThreadInterruptedException());
}

} // namespace

void Thread::Init()
{
    ThreadsState& state = Threads();
    os::FastMutex::AutoLock lock(state.lock);
    os::Thread::SetCleanupCallback(&OnThreadExit);
    state.threads.clear();
    state.staticSizes.clear();
    state.shutdown = false;
    state.finalizer = nullptr;
}

void Thread::Uninit()
{
    ThreadsState& state = Threads();
    os::Thread::SetCleanupValue(nullptr);
    os::Thread::SetCleanupCallback(nullptr);
    os::FastMutex::AutoLock lock(state.lock);
    for (const RegisteredThread& entry : state.threads)
    {
        FreeThreadStaticData(entry.thread);
        gc::GCHandle::Free(entry.handle);
    }
    state.threads.clear();
    state.staticSizes.clear();
    state.finalizer = nullptr;
    state.current.SetValue(nullptr);
}

QorvThread* Thread::Attach(QorvDomain* domain)
{
    if (QorvThread* current = Current())
        return current;
    int stackPosition;
    gc::GarbageCollector::RegisterThread(&stackPosition);
    StackTrace::InitializeStackFrames();
    os::Thread* native = os::Thread::GetCurrentThread();
    auto* thread = reinterpret_cast<QorvThread*>(Object::New(qorv_defaults.threadClass));
    thread->nativeHandle = native;
    thread->state = 0;
    thread->nativeThreadId = os::Thread::CurrentThreadId();
    thread->managedId = GetNewManagedId();
    Setup(thread);
    try
    {
        Initialize(thread, domain);
    }
    catch (const NativeThreadAbortException&)
    {
        // Refused after shutdown: the native thread ends without leaving a registration behind.
        StackTrace::CleanupStackFrames();
        gc::GarbageCollector::UnregisterThread();
        throw;
    }
    return thread;
}

void Thread::Setup(QorvThread* thread)
{
    if (thread->syncLock == nullptr)
    {
        thread->syncLock = new os::FastMutex();
        // Held only by the managed object, in memory the leak checker does not scan.
        os::HideFromLeakChecker(thread->syncLock);
        gc::GarbageCollector::RegisterFinalizerWithCallback(thread, &ReleaseThreadRecord, nullptr);
    }
    thread->apartmentState = static_cast<uint8_t>(os::Thread::kApartmentMultiThreaded);
}

void Thread::Initialize(QorvThread* thread, QorvDomain* domain)
{
    ThreadsState& state = Threads();
    state.current.SetValue(thread);
    if (domain != nullptr)
        thread->currentContext = domain->defaultContext;
    {
        os::FastMutex::AutoLock lock(state.lock);
        if (state.shutdown)
        {
            state.current.SetValue(nullptr);
            throw NativeThreadAbortException();
        }
        state.threads.push_back({thread, gc::GCHandle::New(&thread->object, false)});
        FillThreadStaticData(thread, state.staticSizes);
    }
    NameNativeThread(thread);
    thread->apartmentState = static_cast<uint8_t>(os::Thread::GetApartment());
    os::Thread::SetCleanupValue(thread);
    if (thread->interruptionRequested != 0)
        RequestInterrupt(thread);
}

void Thread::Uninitialize(QorvThread* thread)
{
    ThreadsState& state = Threads();
    os::Thread::SetCleanupValue(nullptr);
    {
        os::FastMutex::AutoLock lock(state.lock);
        const auto found =
            std::find_if(state.threads.begin(), state.threads.end(),
                         [thread](const RegisteredThread& entry) { return entry.thread == thread; });
        if (found != state.threads.end())
        {
            gc::GCHandle::Free(found->handle);
            state.threads.erase(found);
            state.threadLeft.Set();
        }
        FreeThreadStaticData(thread);
    }
    delete[] thread->ownedBuffer;
    thread->ownedBuffer = nullptr;
    if (Current() == thread)
        state.current.SetValue(nullptr);
    // Last: the thread's object is no longer reachable from its stack once it leaves.
    gc::GarbageCollector::UnregisterThread();
}

void Thread::Detach(QorvThread* thread)
{
    Uninitialize(thread);
    StackTrace::CleanupStackFrames();
}

QorvThread* Thread::Current()
{
    return static_cast<QorvThread*>(Threads().current.GetValue());
}

int32_t Thread::GetNewManagedId()
{
    return g_ManagedIds.fetch_add(1, std::memory_order_seq_cst) + 1;
}

int32_t Thread::GetState(QorvThread* thread)
{
    os::FastMutex::AutoLock lock(*thread->syncLock);
    return thread->state;
}

void Thread::SetState(QorvThread* thread, int32_t bits)
{
    os::FastMutex::AutoLock lock(*thread->syncLock);
    thread->state |= bits;
}

void Thread::ClrState(QorvThread* thread, int32_t bits)
{
    os::FastMutex::AutoLock lock(*thread->syncLock);
    thread->state &= ~bits;
}

void Thread::SetName(QorvThread* thread, QorvString* name)
{
    {
        os::FastMutex::AutoLock lock(*thread->syncLock);
        if (thread->name == nullptr)
        {
            const int32_t length = name != nullptr ? name->length : 0;
            auto* buffer =
                static_cast<char16_t*>(os::Memory::Allocate(sizeof(char16_t) * (size_t(length) + 1)));
            if (buffer == nullptr)
                Exception::RaiseOutOfMemoryException();
            if (length > 0)
                memcpy(buffer, name->chars, sizeof(char16_t) * size_t(length));
            buffer[length] = 0;
            os::HideFromLeakChecker(buffer); // held only by the managed object, as the lock
            thread->name = buffer;
            thread->nameLength = length;
            NameNativeThread(thread);
            return;
        }
    }
    Exception::Raise(Exception::GetInvalidOperationException("Thread name can only be set once."));
}

bool Thread::RequestAbort(QorvThread* thread)
{
    os::FastMutex::AutoLock lock(*thread->syncLock);
    if (thread->state & (kStateStopRequested | kStateStopped | kStateAbortRequested))
        return false;
    if (thread->nativeHandle != nullptr)
    {
        thread->state |= kStateAbortRequested;
        thread->nativeHandle->QueueUserAPC(&AbortCallback, nullptr);
    }
    else
    {
        thread->state |= kStateAborted;
    }
    return true;
}

void Thread::ResetAbort(QorvThread* thread)
{
    ClrState(thread, kStateAbortRequested);
    if (thread->abortException == nullptr)
        Exception::Raise(
            Exception::GetThreadStateException("Unable to reset abort because no abort was requested."));
}

void Thread::RequestInterrupt(QorvThread* thread)
{
    os::FastMutex::AutoLock lock(*thread->syncLock);
    thread->interruptionRequested = 1;
    if (thread->nativeHandle != nullptr)
        thread->nativeHandle->QueueUserAPC(&InterruptCheck, nullptr);
}

int32_t Thread::AllocThreadStaticData(uint32_t size)
{
    ThreadsState& state = Threads();
    os::FastMutex::AutoLock lock(state.lock);
    if (state.staticSizes.size() >= static_cast<size_t>(kThreadStaticSlots))
    {
        SK_LOG_ERROR(("The script runtime cannot register more than " + std::to_string(kThreadStaticSlots) +
                      " thread-static blocks; the process ends.")
                         .c_str());
        std::abort();
    }
    state.staticSizes.push_back(size);
    for (const RegisteredThread& entry : state.threads)
        FillThreadStaticData(entry.thread, state.staticSizes);
    return static_cast<int32_t>(state.staticSizes.size() - 1);
}

void* Thread::GetThreadStaticData(int32_t slot)
{
    return Current()->threadStaticData[slot];
}

void Thread::MemoryBarrier()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void Thread::ThrowNativeThreadAbort(void*)
{
    throw NativeThreadAbortException();
}

void Thread::ShutdownAll()
{
    ThreadsState& state = Threads();
    QorvThread* self = Current();
    // Read under the threads lock: once it is released a thread may leave, and its object, no
    // longer held by the list's handle, may be collected (its lock freed with it).
    RuntimeVector<os::Thread*> background;
    RuntimeVector<os::Thread*> foreground;
    // Foreground threads attached from native code: their records cannot be joined, so shutdown
    // waits until they leave the list (they detach, or end and the exit hook removes them). Only
    // compared, never read: after the list they may be collected.
    RuntimeVector<QorvThread*> attachedForeground;
    {
        os::FastMutex::AutoLock lock(state.lock);
        state.shutdown = true;
        for (auto it = state.threads.rbegin(); it != state.threads.rend(); ++it)
        {
            QorvThread* thread = it->thread;
            if (thread == self || thread == state.finalizer || thread->nativeHandle == nullptr)
                continue;
            if (GetState(thread) & kStateBackground)
                background.push_back(thread->nativeHandle);
            else if (thread->nativeHandle->IsAdopted())
                attachedForeground.push_back(thread);
            else
                foreground.push_back(thread->nativeHandle);
        }
    }
    if (void (*hook)() = g_ShutdownHook.load())
        hook();
    for (os::Thread* thread : background)
        thread->QueueUserAPC(&ThrowNativeThreadAbort, nullptr);
    while (!background.empty())
    {
        os::Thread* last = background.back();
        if (last->Join(10) == os::kWaitTimedOut)
        {
            last->QueueUserAPC(&ThrowNativeThreadAbort, nullptr);
            continue;
        }
        background.pop_back();
    }
    for (os::Thread* thread : foreground)
        thread->Join();
    for (QorvThread* thread : attachedForeground)
    {
        for (;;)
        {
            {
                os::FastMutex::AutoLock lock(state.lock);
                const bool listed =
                    std::any_of(state.threads.begin(), state.threads.end(),
                                [thread](const RegisteredThread& entry) { return entry.thread == thread; });
                if (!listed)
                    break;
                state.threadLeft.Reset();
            }
            state.threadLeft.Wait(os::kInfinite, false);
        }
    }
    os::FastMutex::AutoLock lock(state.lock);
    RuntimeVector<RegisteredThread> kept;
    for (const RegisteredThread& entry : state.threads)
    {
        if (entry.thread == self || entry.thread == state.finalizer)
            kept.push_back(entry);
        else
            gc::GCHandle::Free(entry.handle);
    }
    state.threads.swap(kept);
}

void Thread::SetShutdownHookForTests(void (*hook)())
{
    g_ShutdownHook.store(hook);
}

void Thread::AttachFinalizerThread()
{
    QorvThread* thread = nullptr;
    try
    {
        thread = Attach(Domain::GetRoot());
    }
    catch (...)
    {
        SK_LOG_ERROR(
            "The finaliser thread could not join the script runtime; finalisers run without a managed "
            "thread.");
        // A refused attach leaves the collector too; the thread still runs finalisers.
        int stackPosition;
        gc::GarbageCollector::RegisterThread(&stackPosition);
        return;
    }
    ThreadsState& state = Threads();
    os::FastMutex::AutoLock lock(state.lock);
    state.finalizer = thread;
}

void Thread::DetachFinalizerThread()
{
    QorvThread* thread = Current();
    if (thread == nullptr)
        return;
    {
        ThreadsState& state = Threads();
        os::FastMutex::AutoLock lock(state.lock);
        if (state.finalizer == thread)
            state.finalizer = nullptr;
    }
    Detach(thread);
}

int32_t Thread::GetThreadCount()
{
    ThreadsState& state = Threads();
    os::FastMutex::AutoLock lock(state.lock);
    return static_cast<int32_t>(state.threads.size());
}

} // namespace qorv::vm
