// System.Threading.Thread: the life of threads started from managed code (native thread, start
// routine, state bits, names, sleeping, abort) and the per-thread culture caches.
//
// Thread rules: the thread's own lock guards its state bits, culture cache, serialized culture
// bytes and the start of its native thread; the start semaphore orders the starting thread's
// bookkeeping (native handle, ids, cleared unstarted bit) before the new thread's first managed
// instruction.
#include "Libraries/libqorv/icalls/mscorlib/System.Threading/Thread.h"
#include <atomic>
#include <cstring>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/os/Semaphore.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/StackTrace.h"
#include "Libraries/libqorv/vm/Thread.h"

namespace qorv::icalls::mscorlib::System::Threading::Thread
{

namespace
{

constexpr int32_t kCultureEntries = 8;
constexpr int32_t kUICultureFirst = 4;

// What the new native thread needs; fixed collector memory, so that the delegate and its argument
// stay alive until the thread has taken them.
struct StartRecord
{
    QorvThread* thread;
    QorvDomain* domain;
    QorvObject* start;
    QorvObject* argument;
    os::Semaphore* started;
};

// The address of one of the fields that only these calls read, found once by name.
template <class T> T* ThreadField(QorvThread* thread, const char* name, std::atomic<int32_t>& offset)
{
    int32_t at = offset.load(std::memory_order_acquire);
    if (at == 0)
    {
        QorvField* field = vm::Class::GetFieldFromName(thread->object.klass, name);
        at = field->offset;
        offset.store(at, std::memory_order_release);
    }
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(thread) + at);
}

std::atomic<void (*)(QorvThread*)> g_StartHook{nullptr};

std::atomic<int32_t> g_StartArgumentOffset{0};
std::atomic<int32_t> g_StackSizeOffset{0};
std::atomic<int32_t> g_CulturesOffset{0};
std::atomic<int32_t> g_SerializedCultureOffset{0};
std::atomic<int32_t> g_SerializedUICultureOffset{0};

QorvArray** Cultures(QorvThread* thread)
{
    return ThreadField<QorvArray*>(thread, "cachedCultures", g_CulturesOffset);
}

QorvObject* CachedCulture(QorvThread* thread, int32_t first)
{
    QorvArray* cache = *Cultures(thread);
    if (cache == nullptr)
        return nullptr;
    for (int32_t i = first; i < first + 4; ++i)
        if (QorvObject* culture = vm::Array::Element<QorvObject*>(cache, i))
            return culture;
    return nullptr;
}

void CacheCulture(QorvThread* thread, int32_t first, QorvObject* culture)
{
    os::FastMutex::AutoLock lock(*thread->syncLock);
    QorvArray** cache = Cultures(thread);
    if (*cache == nullptr)
        *cache = vm::Array::NewFromElementClass(qorv_defaults.objectClass, kCultureEntries);
    for (int32_t i = first; i < first + 4; ++i)
    {
        QorvObject*& entry = vm::Array::Element<QorvObject*>(*cache, i);
        if (entry != nullptr)
        {
            entry = culture;
            return;
        }
    }
    vm::Array::Element<QorvObject*>(*cache, first + 3) = culture;
}

QorvArray* SerializedCopy(QorvThread* thread, const char* name, std::atomic<int32_t>& offset)
{
    os::FastMutex::AutoLock lock(*thread->syncLock);
    QorvArray* bytes = *ThreadField<QorvArray*>(thread, name, offset);
    if (bytes == nullptr)
        return nullptr;
    const int32_t length = static_cast<int32_t>(vm::Array::GetLength(bytes));
    QorvArray* copy = vm::Array::NewFromElementClass(qorv_defaults.byteClass, length);
    if (length > 0)
        memcpy(vm::Array::GetFirstElementAddress(copy), vm::Array::GetFirstElementAddress(bytes),
               static_cast<size_t>(length));
    return copy;
}

void StartRoutine(void* argument)
{
    auto* record = static_cast<StartRecord*>(argument);
    record->started->Wait(os::kInfinite, false);

    int stackPosition = 0;
    gc::GarbageCollector::RegisterThread(&stackPosition);
    vm::StackTrace::InitializeStackFrames();
    QorvThread* thread = record->thread;
    try
    {
        vm::Thread::Initialize(thread, record->domain);
    }
    catch (const vm::Thread::NativeThreadAbortException&)
    {
        // The runtime shut down before the thread could run: it ends without managed code.
        vm::StackTrace::CleanupStackFrames();
        gc::GarbageCollector::UnregisterThread();
        delete record->started;
        gc::GarbageCollector::FreeFixed(record);
        return;
    }
    vm::Thread::ClrState(thread, vm::Thread::kStateUnstarted);

    const QorvMethod* invoke = vm::Runtime::GetDelegateInvoke(record->start->klass);
    void* arguments[1] = {record->argument};
    QorvException* exception = nullptr;
    vm::Runtime::DelegateInvoke(
        record->start, invoke != nullptr && invoke->parameterCount > 0 ? arguments : nullptr, &exception);
    if (exception != nullptr)
        vm::Runtime::UnhandledException(exception);

    vm::Thread::SetState(thread, vm::Thread::kStateStopped);
    vm::Thread::Uninitialize(thread);
    vm::StackTrace::CleanupStackFrames();
    delete record->started;
    gc::GarbageCollector::FreeFixed(record);
}

} // namespace

void SetStartHookForTests(void (*hook)(QorvThread* thread))
{
    g_StartHook.store(hook, std::memory_order_release);
}

void Thread_init(QorvObject* self)
{
    vm::Thread::Setup(reinterpret_cast<QorvThread*>(self));
}

intptr_t Thread_internal(QorvObject* self, QorvObject* start)
{
    auto* thread = reinterpret_cast<QorvThread*>(self);
    os::FastMutex::AutoLock lock(*thread->syncLock);
    if ((thread->state & vm::Thread::kStateAborted) != 0)
        return reinterpret_cast<intptr_t>(thread->nativeHandle);

    auto* record = static_cast<StartRecord*>(gc::GarbageCollector::AllocateFixed(sizeof(StartRecord)));
    record->thread = thread;
    record->domain = vm::Domain::GetCurrent();
    record->start = start;
    record->argument = *ThreadField<QorvObject*>(thread, "startArgument", g_StartArgumentOffset);
    record->started = new os::Semaphore(0, 1);

    auto* native = new os::Thread();
    const int32_t stackSize = *ThreadField<int32_t>(thread, "stackSize", g_StackSizeOffset);
    native->SetStackSize(stackSize > 0 ? static_cast<size_t>(stackSize) : 0);
    if (native->Run(&StartRoutine, record) != 0)
    {
        delete native;
        delete record->started;
        gc::GarbageCollector::FreeFixed(record);
        return 0;
    }
    if (auto* hook = g_StartHook.load(std::memory_order_acquire))
        hook(thread);
    thread->nativeHandle = native;
    thread->state &= ~vm::Thread::kStateUnstarted;
    thread->nativeThreadId = native->GetId();
    thread->managedId = vm::Thread::GetNewManagedId();
    record->started->Post(1, nullptr);
    return reinterpret_cast<intptr_t>(native);
}

void Thread_free_internal(QorvObject* self, intptr_t handle)
{
    auto* thread = reinterpret_cast<QorvThread*>(self);
    delete thread->syncLock;
    thread->syncLock = nullptr;
    os::Memory::Free(thread->name);
    thread->name = nullptr;
    thread->nameLength = 0;
    delete reinterpret_cast<os::Thread*>(handle);
}

QorvObject* CurrentThread_internal()
{
    return &vm::Thread::Current()->object;
}

int32_t GetDomainID()
{
    return vm::Domain::GetCurrent()->domainId;
}

int32_t GetNewManagedId_internal()
{
    return vm::Thread::GetNewManagedId();
}

void SetState(QorvObject* thread, int32_t set)
{
    vm::Thread::SetState(reinterpret_cast<QorvThread*>(thread), set);
}

void ClrState(QorvObject* thread, int32_t clr)
{
    vm::Thread::ClrState(reinterpret_cast<QorvThread*>(thread), clr);
}

void SetName_internal(QorvObject* thread, QorvString* name)
{
    vm::Thread::SetName(reinterpret_cast<QorvThread*>(thread), name);
}

void Sleep_internal(int32_t ms)
{
    QorvThread* current = vm::Thread::Current();
    vm::Thread::SetState(current, vm::Thread::kStateWaitSleepJoin);
    os::Thread::Sleep(ms, true);
    vm::Thread::ClrState(current, vm::Thread::kStateWaitSleepJoin);
}

void Abort_internal(QorvObject* thread, QorvObject*)
{
    vm::Thread::RequestAbort(reinterpret_cast<QorvThread*>(thread));
}

void ResetAbort_internal()
{
    vm::Thread::ResetAbort(vm::Thread::Current());
}

void SpinWait_nop() {}

QorvObject* GetCachedCurrentCulture(QorvObject* self)
{
    return CachedCulture(reinterpret_cast<QorvThread*>(self), 0);
}

void SetCachedCurrentCulture(QorvObject* self, QorvObject* culture)
{
    CacheCulture(reinterpret_cast<QorvThread*>(self), 0, culture);
}

QorvObject* GetCachedCurrentUICulture(QorvObject* self)
{
    return CachedCulture(reinterpret_cast<QorvThread*>(self), kUICultureFirst);
}

void SetCachedCurrentUICulture(QorvObject* self, QorvObject* culture)
{
    CacheCulture(reinterpret_cast<QorvThread*>(self), kUICultureFirst, culture);
}

QorvArray* GetSerializedCurrentCulture(QorvObject* self)
{
    return SerializedCopy(reinterpret_cast<QorvThread*>(self), "serializedCulture",
                          g_SerializedCultureOffset);
}

QorvArray* GetSerializedCurrentUICulture(QorvObject* self)
{
    return SerializedCopy(reinterpret_cast<QorvThread*>(self), "serializedUICulture",
                          g_SerializedUICultureOffset);
}

} // namespace qorv::icalls::mscorlib::System::Threading::Thread
