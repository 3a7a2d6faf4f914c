#pragma once
// Managed threads: every native thread that runs converted code has a System.Threading.Thread
// object (the runtime's view is QorvThread), kept in the list of threads, reachable from the
// thread itself, registered with the collector, with its own frame list and thread-static
// blocks. Abort and interruption requests set bits and queue an asynchronous call on the target
// thread, which raises the managed exception the next time that thread waits interruptibly.
//
// Thread rules: the threads lock guards the list of threads, the thread-static sizes, every
// thread's thread-static table, the shutdown flag and which thread is the collector's finaliser
// thread (the list's handles keep the thread objects alive, so no thread object read from the
// list is used after the lock is released); a thread's own lock guards its state word,
// interruption flag and name. The threads lock is never taken while a thread's lock is held.
#include <cstdint>
#include "Libraries/libqorv/vm/ObjectRecords.h"

struct QorvDomain;
struct QorvException;

namespace qorv::os
{
class Thread;
class FastMutex;
} // namespace qorv::os

// The fields of System.Threading.Thread that the runtime reads and writes, which the core
// library declares in this order and under these names (start-up checks the declaration).
struct QorvThread
{
    QorvObject object;
    qorv::os::Thread* nativeHandle; // "nativeHandle": null until the thread runs
    uint8_t poolThread;             // "poolThread": 1 on pool workers and the polling thread
    char16_t* name;                 // "name": runtime-allocated, 0-terminated; null until set
    int32_t nameLength;             // "nameLength"
    int32_t state;                  // "state": ThreadState bits
    QorvException* abortException;  // "abortException"
    uint64_t nativeThreadId;        // "nativeThreadId"
    void** threadStaticData;        // "threadStaticData": the thread's slot table
    QorvObject* currentContext;     // "currentContext": System.Runtime.Remoting.Contexts.Context
    int32_t interruptionRequested;  // "interruptionRequested"
    qorv::os::FastMutex* syncLock;  // "syncLock": guards state, interruption flag and name
    uint8_t* ownedBuffer;           // "ownedBuffer": released with the thread
    uint8_t apartmentState;         // "apartmentState"
    int32_t managedId;              // "managedId": 1, 2, ... never reused
};

namespace qorv::vm
{

class Thread
{
public:
    // ThreadState bits the runtime uses.
    static constexpr int32_t kStateStopRequested = 0x01;
    static constexpr int32_t kStateBackground = 0x04;
    static constexpr int32_t kStateUnstarted = 0x08;
    static constexpr int32_t kStateStopped = 0x10;
    static constexpr int32_t kStateWaitSleepJoin = 0x20;
    static constexpr int32_t kStateAbortRequested = 0x80;
    static constexpr int32_t kStateAborted = 0x100;

    // Slots of every thread's thread-static table.
    static constexpr int32_t kThreadStaticSlots = 2048;

    // Thrown (natively, never as a managed exception) to end a thread that the runtime stops;
    // the thread's start routine catches it.
    struct NativeThreadAbortException
    {
    };

    // Start-up: installs the thread-exit hook and an empty list of threads.
    static void Init();
    // Shutdown: removes the hook and forgets every thread and thread-static size.
    static void Uninit();

    // The calling thread's thread, made (registered with the collector, with a frame list) for a
    // native thread that has none.
    static QorvThread* Attach(QorvDomain* domain);
    // Gives a thread made by managed code its lock and apartment byte. The lock and the name are
    // released when the collector finds the thread object unreachable.
    static void Setup(QorvThread* thread);
    // Binds the thread to the calling native thread: current slot, list of threads (the native
    // abort exception after shutdown), thread-static blocks, native name, exit hook.
    static void Initialize(QorvThread* thread, QorvDomain* domain);
    static void Uninitialize(QorvThread* thread);
    // Uninitialize, then frees the calling thread's frame list.
    static void Detach(QorvThread* thread);
    static QorvThread* Current();
    static int32_t GetNewManagedId();

    static int32_t GetState(QorvThread* thread);
    static void SetState(QorvThread* thread, int32_t bits);
    static void ClrState(QorvThread* thread, int32_t bits);
    // Names the thread once; a second name raises System.InvalidOperationException.
    static void SetName(QorvThread* thread, QorvString* name);

    // False when the thread is stopping, stopped or already being aborted.
    static bool RequestAbort(QorvThread* thread);
    // Raises System.Threading.ThreadStateException when no abort was requested.
    static void ResetAbort(QorvThread* thread);
    static void RequestInterrupt(QorvThread* thread);

    // A new slot for thread-static blocks of `size` bytes, given a block on every thread now and
    // on every thread initialised later. Registering more than kThreadStaticSlots is a fatal
    // error.
    static int32_t AllocThreadStaticData(uint32_t size);
    // The calling (attached) thread's block of the slot.
    static void* GetThreadStaticData(int32_t slot);
    static void MemoryBarrier();

    // The collector's finaliser thread, attached to the root domain when it starts (finalisers
    // then see their thread and its thread-static blocks) and detached when it stops. Called on
    // that thread only.
    static void AttachFinalizerThread();
    static void DetachFinalizerThread();

    // Runtime shutdown: no thread registers afterwards; background threads are sent the native
    // abort (again every 10 ms until they end), foreground threads are waited for (those native
    // code attached, which cannot be joined, until they detach or end). The finaliser
    // thread stays registered: the collector ends it afterwards and it detaches itself.
    static void ShutdownAll();
    // Tests only: ShutdownAll calls the hook right after it read the list of threads and released
    // the threads lock. Null (the default) calls nothing.
    static void SetShutdownHookForTests(void (*hook)());
    // An asynchronous call that throws NativeThreadAbortException on the thread that runs it.
    static void ThrowNativeThreadAbort(void* argument);

    static int32_t GetThreadCount();
};

} // namespace qorv::vm
