#pragma once
// Coroutines of script behaviours: a managed enumerator (System.Collections.IEnumerator) that the
// engine advances one MoveNext per step, each yielded value (read through get_Current) deciding
// when the next step runs:
//
//   yielded value                   next step
//   null, anything not listed       the next frame's pass of mask 10 (after Update, next frame)
//   WaitForSeconds(s)               after s seconds (NaN: logged, never)
//   WaitForFixedUpdate              the next fixed-step pass (mask 1)
//   WaitForEndOfFrame               the end-of-frame pass (mask 32)
//   an enumerator                   run as a nested coroutine; this one goes on when it ends
//   a Coroutine                     when that coroutine ends (at once when it already has)
//   a WWW                           the first pass of mask 10 once its download is done
//                                   (CallWhenWWWDone); a disposed one: the next frame
//   an AsyncOperation               the first pass of mask 10 that finds the operation done; a
//                                   finished one or a handle without an operation: the next frame
//
// One Coroutine record per running coroutine, owned by reference counting: creation holds one
// reference, and each wait holds one (a queued continuation of the delayed-call manager, a
// coroutine waited for). The record is the behaviour's coroutine list node
// (CilBehaviour::GetCoroutineList), appended at the end when it starts. A managed
// VexelEngine.Coroutine that points to a record (its first field) keeps the record's memory until
// Coroutine::ReleaseFromManaged.
//
// Starting, stopping and the managed wrappers are the free functions at the end; they take the
// behaviour first.
//
// Thread rules: main thread, records included, with one exception: a wrapper's finalizer runs on
// the collector's finalizer thread and calls Coroutine::ReleaseFromManaged there.
// Invariant: a record's fields belong to the main thread, except its holder count (one for the
// native side while any reference is left, one per managed wrapper), which both threads change
// atomically; the side that drops it to zero frees the record, and nothing touches it after.
// Every record is in the list of all records from construction to destruction; the list changes
// only under its mutex.
//
// The runtime's end: wrappers the collector never finalised (the finaliser thread stops with the
// runtime, and a later run never calls an earlier run's finalisers) hold their records for ever.
// ShutdownScriptingRuntime therefore frees, once the runtime has stopped, every record whose native
// side has let go (ReleaseRecordsOfStoppedRuntime).
#include <atomic>
#include <cstdint>
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ListNode.h"

class CilBehaviour;
class Object;
struct QorvException;
struct QorvObject;

// The delayed-call masks of continuations.
constexpr uint32_t kCoroutineNextFrameMask = 10; // after Update, not before the next frame
constexpr uint32_t kCoroutineFixedStepMask = 1;
constexpr uint32_t kCoroutineEndOfFrameMask = 32;

// Logged when a coroutine yields a coroutine that another one waits for already.
constexpr const char* kCoroutineAlreadyAwaitedMessage =
    "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait "
    "for another coroutine!";
// Logged (a warning, with the behaviour's name) when a coroutine is started on a behaviour that is
// being destroyed (from its OnDestroy, or later): it starts no coroutine.
constexpr const char* kCoroutineBehaviourDestroyedMessage =
    "Coroutine couldn't be started because the behaviour '%s' is being destroyed!";
constexpr const char* kWaitForSecondsNaNMessage =
    "float.NaN has been passed into WaitForSeconds which will result in an infinite wait time.";

class Coroutine : public ListNode
{
public:
    // Reference count 1, the owner set, in no list; the enumerator held by a strong GC handle.
    Coroutine(CilBehaviour* owner, QorvObject* enumerator, ScriptingMethodHandle startedFrom);
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;

    void SetMoveNext(ScriptingMethodHandle method) { m_MoveNext = method; }
    void SetCurrent(ScriptingMethodHandle method) { m_Current = method; }

    // One step: MoveNext, then the yielded value's wait. Answers false when the step dropped the
    // last reference (the record may be gone), else true. `threw` (may be null) tells whether
    // MoveNext or get_Current raised (the coroutine then ends).
    static bool Step(Coroutine* coroutine, bool* threw = nullptr);
    // Drops one reference; answers false when that freed the record. The last reference ends the
    // coroutine: done set, both waiting links cleared (a waiter released), out of its list, the
    // enumerator's handle freed; the memory stays while a managed wrapper points to it.
    static bool Release(Coroutine* coroutine);
    // A managed wrapper is gone (its finalizer, on any thread): frees a record without references,
    // else leaves the freeing to the last release.
    static void ReleaseFromManaged(Coroutine* coroutine);
    // Takes the record out of its behaviour: out of the list, no owner, and the reference a wait on
    // another coroutine holds dropped (both links cleared). Pending continuations are the
    // caller's to cancel first.
    static void Stop(Coroutine* coroutine);

    // One more reference, dropped by Release.
    void AddRef() { ++m_RefCount; }

    // Calls MoveNext on the enumerator; true only when it answered true and raised nothing.
    bool CallMoveNext(QorvException** exception);

    // Matches for cancelling continuations (user data = the record).
    static bool MatchMethodName(void* coroutine, void* name);
    static bool MatchEnumerator(void* coroutine, void* enumerator);
    static bool MatchRecord(void* coroutine, void* record);

    CilBehaviour* GetOwner() const { return m_Owner; }
    QorvObject* GetEnumerator() const { return m_Enumerator; }
    ScriptingMethodHandle GetStartedFrom() const { return m_StartedFrom; }
    int32_t GetReferenceCount() const { return m_RefCount; }
    bool IsDone() const { return m_Done; }
    // A new managed wrapper points to the record and holds it.
    void AddManagedReference() { m_Holders.fetch_add(1, std::memory_order_relaxed); }
    Coroutine* GetWaitingCoroutine() const { return m_ContinueWhenDone; }
    Coroutine* GetAwaitedCoroutine() const { return m_WaitingFor; }

    // Records alive now (diagnostics and tests).
    static int32_t GetLiveCount();
    // After the runtime stopped (no finaliser runs any more): frees the records that only managed
    // wrappers still hold. Records the native side still holds stay with their owners.
    static void ReleaseRecordsOfStoppedRuntime();

    // Tests: called by the last release right before the native side lets go of the record.
    static void (*s_BeforeNativeHolderDrop)(Coroutine* coroutine);

private:
    template <class T> friend void DestroyWithLabel(T* ptr, MemLabelId label);
    ~Coroutine();
    static void Free(Coroutine* coroutine);
    // Drops one holder; answers true when that freed the record.
    static bool DropHolder(Coroutine* coroutine);
    // Reads get_Current and queues the wait it asks for; true when the coroutine goes on at once
    // (it yielded a coroutine that has already ended).
    bool FetchCurrent();
    bool HandleYield(QorvObject* value);
    // Queues ContinueCoroutine for the owner with one more reference.
    void QueueContinue(float delay, uint32_t mask);
    // Links this one as the waiter of `awaited`.
    void WaitFor(Coroutine* awaited);

    QorvObject* m_Enumerator;
    uint32_t m_EnumeratorHandle;
    ScriptingMethodHandle m_StartedFrom;
    ScriptingMethodHandle m_MoveNext;
    ScriptingMethodHandle m_Current;
    CilBehaviour* m_Owner;
    int32_t m_RefCount = 1;
    std::atomic<int32_t> m_Holders{1}; // see the file comment
    bool m_Done = false;
    Coroutine* m_ContinueWhenDone = nullptr; // the coroutine waiting for this one
    Coroutine* m_WaitingFor = nullptr;       // the coroutine this one waits for
    Coroutine* m_PreviousRecord = nullptr;   // the list of all records
    Coroutine* m_NextRecord = nullptr;
};

// The delayed-call callback of continuations: steps the coroutine when the object is its owner,
// else logs "Coroutine continue failure". Its clean-up is ReleaseCoroutineCallback.
bool ContinueCoroutine(Object* behaviour, void* coroutine);
void ReleaseCoroutineCallback(void* coroutine);
// The step of a coroutine that waited for a download (CallWhenWWWDone); nothing when the coroutine
// was stopped meanwhile (a stop cancels no download wait: its reference goes when the download
// ends or the behaviour's calls are cancelled).
void ContinueCoroutineAfterWWW(Object* behaviour, void* coroutine);

// --- Starting and stopping, on a behaviour ---------------------------------------------------

// Refused (false, nothing logged) on a behaviour that is being destroyed. Otherwise makes a record
// of the enumerator (its class's MoveNext and get_Current; without them logs
// "Coroutine '%s' couldn't be started!" or "Coroutine couldn't be started!" with the behaviour's
// instance id and answers false), appends it to the behaviour's list and runs its first step.
// `out` is the record while the coroutine still runs, else null. Answers false when a step
// could not start or the first step raised.
bool StartCoroutineWithEnumerator(CilBehaviour& behaviour, QorvObject* enumerator,
                                  ScriptingMethodHandle startedFrom, Coroutine** out);
// A managed VexelEngine.Coroutine pointing to the record (marked as held); null for null.
QorvObject* CreateCoroutineWrapper(Coroutine* coroutine);
// The record a managed VexelEngine.Coroutine points to, or null.
Coroutine* GetCoroutineOfWrapper(QorvObject* wrapper);

// Both starts are refused on a behaviour that is being destroyed (kCoroutineBehaviourDestroyedMessage).
// StartCoroutine(IEnumerator): refused on a behaviour whose game object is missing or inactive
// ("Coroutine couldn't be started because the the game object '%s' is inactive!"); answers the
// wrapper of the running coroutine, null when it ended in its first step.
QorvObject* StartCoroutineFromEnumerator(CilBehaviour& behaviour, QorvObject* enumerator);
// StartCoroutine(name, argument): the instance method of that name (bases searched, any
// parameter count) called with the argument; an IEnumerator it returns runs as a coroutine.
// Refused on an inactive game object ("Coroutine '%s' couldn't be started because the the game
// object '%s' is inactive!") and for an unknown name ("Coroutine '%s' couldn't be started!").
Coroutine* StartCoroutineByName(CilBehaviour& behaviour, const char* name, QorvObject* argument);
QorvObject* StartCoroutineManaged(CilBehaviour& behaviour, const char* name, QorvObject* argument);

// Calls the method on the behaviour's script object with the argument converted to its one
// parameter (or none); the exception is not logged but handed back.
QorvObject* InvokeMethodWithArgument(CilBehaviour& behaviour, ScriptingMethodHandle method,
                                     QorvObject* argument, QorvException** exception);
// Whether InvokeMethodWithArgument can hand the argument to the method's one parameter: one of
// its conversions, or a class the parameter's class accepts. A null argument and a method without
// exactly one parameter answer true (the call drops the argument or reports the count itself).
bool ArgumentFitsMethod(const QorvMethod* method, QorvObject* argument);
// Logs "%s couldn't be called because the expected parameter %s doesn't match %s." (method,
// parameter class, argument class) with the instance id.
void LogArgumentMismatch(const QorvMethod* method, QorvObject* argument, int32_t instanceID);
// Calls the method (an exception is logged); a result of a method declared to return
// System.Collections.IEnumerator starts as a coroutine, whose record is answered while it runs.
Coroutine* CallMethodOrCoroutine(CilBehaviour& behaviour, ScriptingMethodHandle method, QorvObject* argument);
Coroutine* TryCreateCoroutine(CilBehaviour& behaviour, ScriptingMethodHandle method, QorvObject* result);

// Each cancels the behaviour's pending continuations of the coroutines it stops (their clean-up
// releases them), then takes them out of the behaviour. By name and by enumerator: every pending
// continuation that matches, then the first listed coroutine that matches.
void StopCoroutineByName(CilBehaviour& behaviour, const char* name);
void StopCoroutineByEnumerator(CilBehaviour& behaviour, QorvObject* enumerator);
// An ended coroutine (a record a managed wrapper still holds) and a coroutine of another behaviour
// are left alone.
void StopCoroutine(CilBehaviour& behaviour, Coroutine* coroutine);
// Every coroutine of the behaviour; deactivating a behaviour calls it.
void StopAllCoroutinesOfBehaviour(CilBehaviour& behaviour);
