/*
 * Runs managed enumerators as coroutines of a behaviour. A start resolves MoveNext and Current,
 * lists a record under the behaviour and takes the first step at once; each step calls MoveNext,
 * and HandleYield turns the yielded value into a queued call, a link to another coroutine or the
 * end. Whatever will continue a coroutine holds one counted reference to its record, so a step
 * that arranges nothing lets the count fall to 0, which ends the coroutine. The memory has a
 * second count of holders, the native side being one and managed wrappers the others, so an ended
 * record can outlive its run. Stopping cancels the queued calls first, then detaches the record
 * from its behaviour.
 */
#include "Runtime/Cil/Coroutine.h"
#include <cmath>
#include <cstring>
#include <limits>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/TypeRecords.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/WebRequest/WWW.h"

using qorv::vm::Class;

namespace
{
// Counts records in memory, not running coroutines: an ended one still held by a wrapper is
// included until its destructor runs.
std::atomic<int32_t> s_LiveCoroutines{0};

// The list of all records (see the header), its mutex a function-local static so that it exists
// before any record.
struct RecordList
{
    // Guards the links of the whole list, including the next and previous pointers inside the
    // records.
    Mutex mutex;
    Coroutine* first = nullptr;
};
RecordList& Records()
{
    static RecordList list;
    return list;
}

// A value's class is the class or derives from it (interfaces included); a missing class matches
// nothing.
bool ClassIsSubclassOf(QorvClass* klass, QorvClass* candidate)
{
    return klass != nullptr && candidate != nullptr && Class::IsSubclassOf(klass, candidate, true);
}

void LogWithBehaviour(const char* message, int mode, const CilBehaviour* behaviour)
{
    LogMessage(message, 0, __FILE__, __LINE__, mode, behaviour != nullptr ? behaviour->GetInstanceID() : 0);
}

// What the record of a VexelEngine.Coroutine wrapper lives in: its first field.
Coroutine*& WrapperRecord(QorvObject* wrapper)
{
    // Returns a reference into the managed object, so the same helper serves to read the record
    // and to store it when a wrapper is made.
    return *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(wrapper) + kNativePointerOffset);
}

// Null for an empty handle, which is what coroutines started directly from an enumerator carry;
// callers must test for it.
const char* MethodName(ScriptingMethodHandle method)
{
    return method.method != nullptr ? qorv::vm::Method::GetName(method.method) : nullptr;
}

// A coroutine waiting for an engine operation: the operation (one reference held) and the
// coroutine (its wait's reference). The record polls the operation once per coroutine pass and
// continues the coroutine in the first pass that finds it done.
struct OperationWait
{
    AsyncOperation* operation;
    Coroutine* coroutine;
};

bool RunOperationWait(Object* behaviour, void* userData)
{
    OperationWait* wait = static_cast<OperationWait*>(userData);
    // Returning before any step leaves the record queued, so the next pass asks again.
    if (!wait->operation->IsDone())
        return false;
    // Read before the step, because the managed code it runs may destroy the behaviour, and the
    // cancel below still needs the ID.
    const int32_t behaviourID = behaviour->GetInstanceID();
    // A coroutine stopped during the wait has no step left; the wait's reference goes with the
    // record's clean-up.
    if (wait->coroutine->GetOwner() != nullptr)
        ContinueCoroutine(behaviour, wait->coroutine);
    // The step may have cancelled the behaviour's calls (this one with them) already.
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(
            behaviourID, &RunOperationWait, [](void* record, void* match) { return record == match; }, wait);
    return false;
}

// Clean-up of an operation wait, run when its call is cancelled. It gives back the two references
// taken in HandleYield; releasing the coroutine may end it and, through Release, whatever was
// waiting for it.
void ReleaseOperationWait(void* userData)
{
    OperationWait* wait = static_cast<OperationWait*>(userData);
    wait->operation->Release();
    Coroutine::Release(wait->coroutine);
    delete wait;
}
} // namespace

// The record is native memory, so the enumerator is kept alive by the handle, not by the raw
// pointer beside it. A new record carries one reference, which StartCoroutineWithEnumerator drops
// after the first step.
Coroutine::Coroutine(CilBehaviour* owner, QorvObject* enumerator, ScriptingMethodHandle startedFrom)
    : ListNode(owner), m_Enumerator(enumerator),
      m_EnumeratorHandle(enumerator != nullptr ? qorv_gchandle_new(enumerator, false) : 0),
      m_StartedFrom(startedFrom), m_Owner(owner)
{
    RecordList& records = Records();
    Mutex::AutoLock lock(records.mutex);
    // New records go to the front, so linking needs no walk; the old first one gets its back
    // pointer before the head changes.
    m_NextRecord = records.first;
    if (records.first != nullptr)
        records.first->m_PreviousRecord = this;
    records.first = this;
    ++s_LiveCoroutines;
}

Coroutine::~Coroutine()
{
    RecordList& records = Records();
    Mutex::AutoLock lock(records.mutex);
    // No previous record means this one is the head, so the head itself moves on; otherwise the
    // neighbour is relinked.
    if (m_PreviousRecord != nullptr)
        m_PreviousRecord->m_NextRecord = m_NextRecord;
    else
        records.first = m_NextRecord;
    if (m_NextRecord != nullptr)
        m_NextRecord->m_PreviousRecord = m_PreviousRecord;
    --s_LiveCoroutines;
}

// Frees the records left behind by wrappers that can no longer release them. It ignores the holder
// count, so it may run only once no wrapper of that runtime will call ReleaseFromManaged again:
// such a call would touch freed memory.
void Coroutine::ReleaseRecordsOfStoppedRuntime()
{
    // The native side's holder goes with its last reference, after which the count is 0 and the
    // enumerator's handle is freed; what holds such a record is a wrapper of the stopped runtime.
    dynamic_array<Coroutine*> orphans(kMemTempAlloc);
    {
        RecordList& records = Records();
        Mutex::AutoLock lock(records.mutex);
        // Both tests are needed to pick out an ended record: Release sets the handle to 0 only
        // after the count has reached 0, and a record still referenced natively has to stay.
        for (Coroutine* record = records.first; record != nullptr; record = record->m_NextRecord)
            if (record->m_RefCount <= 0 && record->m_EnumeratorHandle == 0)
                orphans.push_back(record);
    }
    // Freed after the lock is given up, since the destructor takes the same mutex and unlinks the
    // record from the list walked above.
    for (Coroutine* record : orphans)
        Free(record);
}

int32_t Coroutine::GetLiveCount()
{
    return s_LiveCoroutines.load();
}

// Optional hook that Release calls while the record is still intact, just before the native holder
// goes.
void (*Coroutine::s_BeforeNativeHolderDrop)(Coroutine* coroutine) = nullptr;

// Gives up one holder and returns true if that freed the record. The holder that takes the count
// from 1 to 0 frees it; acquire-release ordering makes what the other holders wrote visible before
// the destructor runs.
bool Coroutine::DropHolder(Coroutine* coroutine)
{
    if (coroutine->m_Holders.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return false;
    Free(coroutine);
    return true;
}

void Coroutine::Free(Coroutine* coroutine)
{
    // The label has to match the one given to SK_NEW in StartCoroutineWithEnumerator.
    SK_DELETE(coroutine, kMemNewDelete);
}

bool Coroutine::CallMoveNext(QorvException** exception)
{
    ScriptingInvocation invocation(m_Enumerator, m_MoveNext);
    // The owner may be gone by now; the ID merely tells an exception's log entry which object it
    // belongs to.
    if (m_Owner != nullptr)
        invocation.objectInstanceIDContextForException = m_Owner->GetInstanceID();
    return invocation.InvokeReturningBool(exception);
}

// Takes one step, or several when yields are already satisfied. Returns false only if the
// reference taken here was the last one after MoveNext; the caller must then not touch the record.
// Otherwise it returns true, also for a coroutine that raised, ended or was stopped.
bool Coroutine::Step(Coroutine* coroutine, bool* threw)
{
    // A yield of a coroutine that has already ended goes on at once: the loop takes that next
    // step itself, so any number of such yields in a row uses no more stack than one.
    for (bool first = true;; first = false)
    {
        // MoveNext can stop this very coroutine and so drop the reference its caller relied on.
        // This extra one keeps the record valid until the count has been read.
        coroutine->AddRef();
        QorvException* exception = nullptr;
        const bool moved = coroutine->CallMoveNext(&exception);
        // Read before the release, which may free the record. A count of 1 means that only this
        // step still held it, for example because managed code cancelled the queued call that led
        // here.
        const int32_t count = coroutine->m_RefCount;
        Release(coroutine);
        if (count == 1)
            return false;
        // Only the first step of the loop is reported. If the first yield is already satisfied and
        // the second step raises, the flag stays false.
        if (threw != nullptr && first)
            *threw = exception != nullptr;
        // Nothing is queued after an exception, so the coroutine ends when its caller lets go.
        // Release then drops a waiter without stepping it: an exception in a nested coroutine ends
        // the one awaiting it too.
        if (exception != nullptr)
            return true;

        if (!moved)
        {
            if (Coroutine* waiter = coroutine->m_ContinueWhenDone)
            {
                // Unlinked on both sides before the waiter runs, so that its step can start a new
                // wait and the later Release of this record does not give the waiter's reference
                // back a second time.
                coroutine->m_ContinueWhenDone = nullptr;
                waiter->m_WaitingFor = nullptr;
                if (waiter->m_Owner != nullptr)
                {
                    // Set before the waiter's step: if the waiter yields this same coroutine
                    // again, HandleYield sees it as ended and goes on at once instead of waiting
                    // for an end that has already passed.
                    coroutine->m_Done = true;
                    Step(waiter);
                }
                // Gives back the reference the waiter took in HandleYield when it began to wait.
                // It goes even if the waiter was stopped meanwhile and took no step.
                Release(waiter);
            }
            return true;
        }
        // MoveNext may have stopped the coroutine or destroyed its behaviour (which stops it).
        if (coroutine->m_Owner == nullptr || !coroutine->FetchCurrent())
            return true;
        // Tested again because reading Current runs managed code as well, which can stop the
        // coroutine after the test above.
        if (coroutine->m_Owner == nullptr)
        {
            SK_LOG_ERROR("Coroutine continue failure");
            return true;
        }
    }
}

// Reads Current and arranges what continues the coroutine. True means the yield is already
// satisfied and Step should go on at once; false covers both a wait that was arranged and an end,
// which differ only in whether a reference was added.
bool Coroutine::FetchCurrent()
{
    ScriptingInvocation invocation(m_Enumerator, m_Current);
    invocation.objectInstanceIDContextForException = m_Owner->GetInstanceID();
    QorvException* exception = nullptr;
    QorvObject* value = invocation.Invoke(&exception);
    if (exception != nullptr)
        return false;
    // A yielded null has no class to test, so it is handled here, as a wait for the next frame.
    if (value != nullptr)
        return HandleYield(value);
    AddRef();
    QueueContinue(0.0f, kCoroutineNextFrameMask);
    return false;
}

// Takes over a reference that the caller has already added. The queued call gives it back through
// ReleaseCoroutineCallback, so each call needs exactly one AddRef before it.
void Coroutine::QueueContinue(float delay, uint32_t mask)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr || m_Owner == nullptr)
    {
        // Nothing would ever run the continuation: the reference it was given goes now.
        Release(this);
        return;
    }
    manager->CallDelayed(&ContinueCoroutine, m_Owner->GetInstanceID(), delay, this, 0.0f,
                         &ReleaseCoroutineCallback, mask);
}

// Links the two records in both directions, so that either can detach the other when it ends or is
// stopped. An awaited coroutine has room for one waiter, and this one must already hold the
// reference for the wait.
void Coroutine::WaitFor(Coroutine* awaited)
{
    awaited->m_ContinueWhenDone = this;
    m_WaitingFor = awaited;
}

// Sorts the yielded object by class and arranges the matching wait. Each branch that waits adds
// one reference and hands it to a queued call or a link; a branch that returns false without a
// reference ends the coroutine.
bool Coroutine::HandleYield(QorvObject* value)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    QorvClass* klass = value->klass;

    if (ClassIsSubclassOf(klass, core->waitForSeconds))
    {
        AddRef();
        float seconds = 0.0f;
        // The delay is read straight from the object, as the first field behind the object header,
        // without a managed call. For a value of 2.5 the continuation is queued with a delay of
        // 2.5.
        std::memcpy(&seconds, reinterpret_cast<const char*>(value) + sizeof(QorvObject), sizeof(seconds));
        // A NaN is only reported; the continuation is still queued with it.
        if (std::isnan(seconds))
            LogWithBehaviour(kWaitForSecondsNaNMessage, kLogModeErrorAndScript, m_Owner);
        QueueContinue(seconds, kCoroutineNextFrameMask);
        return false;
    }
    if (ClassIsSubclassOf(klass, core->waitForFixedUpdate))
    {
        AddRef();
        QueueContinue(0.0f, kCoroutineFixedStepMask);
        return false;
    }
    if (ClassIsSubclassOf(klass, core->waitForEndOfFrame))
    {
        AddRef();
        QueueContinue(-1.0f, kCoroutineEndOfFrameMask);
        return false;
    }
    if (common != nullptr && ClassIsSubclassOf(klass, common->iEnumerator))
    {
        // Taken before the nested start, whose first step runs managed code that may drop other
        // references to this record.
        AddRef();
        Coroutine* nested = nullptr;
        if (!StartCoroutineWithEnumerator(*m_Owner, value, ScriptingMethodHandle(), &nested))
        {
            // The nested coroutine never ran (or raised in its first step): nothing will continue
            // this one, so the reference taken for the wait goes with it. This step's caller still
            // holds the record.
            Release(this);
            return false;
        }
        if (m_Owner == nullptr)
        {
            // The nested coroutine's first step stopped this one or destroyed the behaviour.
            Release(this);
            return false;
        }
        // A null record after a successful start means that the nested coroutine ended within its
        // first step. There is nothing to link to, so this one continues in the next frame, unlike
        // a yielded wrapper of an ended coroutine, which continues at once.
        if (nested != nullptr)
            WaitFor(nested);
        else
            QueueContinue(0.0f, kCoroutineNextFrameMask);
        return false;
    }
    if (ClassIsSubclassOf(klass, core->coroutine))
    {
        // A wrapper without a record names nothing to wait for: the coroutine ends here.
        Coroutine* awaited = WrapperRecord(value);
        if (awaited == nullptr)
            return false;
        // Already ended: the step's loop goes on at once.
        if (awaited->m_Done)
            return true;
        // The link holds a single waiter, so a second one is turned away. No reference has been
        // added yet, so the second coroutine ends here while the first keeps waiting.
        if (awaited->m_ContinueWhenDone != nullptr)
        {
            LogWithBehaviour(kCoroutineAlreadyAwaitedMessage, kLogModeLog, m_Owner);
            return false;
        }
        AddRef();
        WaitFor(awaited);
        return false;
    }
    if (core->asyncOperation != nullptr && ClassIsSubclassOf(klass, core->asyncOperation))
    {
        // A handle without an operation, or a finished operation: the next frame, as for any
        // other value. Otherwise the coroutine goes on in the first pass that finds it done.
        AsyncOperation* operation =
            *reinterpret_cast<AsyncOperation* const*>(reinterpret_cast<const char*>(value) + kNativePointerOffset);
        // Added before the choice below, since both ways need it: QueueContinue takes it over, or
        // the OperationWait does.
        AddRef();
        DelayedCallManager* manager = GetDelayedCallManagerPtr();
        if (operation == nullptr || operation->IsDone() || manager == nullptr || m_Owner == nullptr)
        {
            QueueContinue(0.0f, kCoroutineNextFrameMask);
            return false;
        }
        // The wait record owns this reference as well, so the operation stays valid while it is
        // polled even if its managed object goes away.
        operation->AddRef();
        manager->CallDelayed(&RunOperationWait, m_Owner->GetInstanceID(), 0.0f, new OperationWait{operation, this},
                             -1.0f, &ReleaseOperationWait, kCoroutineNextFrameMask);
        return false;
    }
    if (core->www != nullptr && ClassIsSubclassOf(klass, core->www))
    {
        // A disposed download names nothing to wait for: the next frame, as for any other value.
        WWW* download =
            *reinterpret_cast<WWW* const*>(reinterpret_cast<const char*>(value) + kNativePointerOffset);
        AddRef();
        if (download == nullptr)
            QueueContinue(0.0f, kCoroutineNextFrameMask);
        else
            CallWhenWWWDone(download, m_Owner, &ContinueCoroutineAfterWWW, this, &ReleaseCoroutineCallback);
        return false;
    }
    AddRef();
    QueueContinue(0.0f, kCoroutineNextFrameMask);
    return false;
}

// Drops one native reference; at 0 the coroutine is over and its run state is taken apart. Returns
// true while the record still exists, which includes an ended one that a wrapper holds, and false
// once it has been freed.
bool Coroutine::Release(Coroutine* coroutine)
{
    if (--coroutine->m_RefCount > 0)
        return true;
    coroutine->m_Done = true;
    // A waiter is still linked only if this coroutine did not run to its end, since Step detaches
    // it in that case. Its reference is dropped without a step, so stopping or failing an awaited
    // coroutine ends the waiter too.
    if (Coroutine* waiter = coroutine->m_ContinueWhenDone)
    {
        coroutine->m_ContinueWhenDone = nullptr;
        waiter->m_WaitingFor = nullptr;
        Release(waiter);
    }
    if (Coroutine* awaited = coroutine->m_WaitingFor)
    {
        awaited->m_ContinueWhenDone = nullptr;
        coroutine->m_WaitingFor = nullptr;
    }
    // Leaves the behaviour's list now, because the record may live on for a wrapper and must no
    // longer be found by a stop.
    coroutine->Unlink();
    if (coroutine->m_EnumeratorHandle != 0)
        qorv_gchandle_free(coroutine->m_EnumeratorHandle);
    // The zero marks the enumerator as given up, and ReleaseRecordsOfStoppedRuntime relies on it
    // to recognise an ended record.
    coroutine->m_EnumeratorHandle = 0;
    coroutine->m_Enumerator = nullptr;
    if (s_BeforeNativeHolderDrop != nullptr)
        s_BeforeNativeHolderDrop(coroutine);
    return !DropHolder(coroutine);
}

// Gives up a wrapper's holder. It leaves the native count alone, so dropping the wrapper does not
// stop a running coroutine.
void Coroutine::ReleaseFromManaged(Coroutine* coroutine)
{
    if (coroutine != nullptr)
        DropHolder(coroutine);
}

// Detaches a coroutine from its behaviour. Queued calls are left to the caller, who cancels them
// first; a step in progress notices the missing owner when managed code returns and arranges
// nothing more.
void Coroutine::Stop(Coroutine* coroutine)
{
    coroutine->Unlink();
    coroutine->m_Owner = nullptr;
    if (Coroutine* awaited = coroutine->m_WaitingFor)
    {
        awaited->m_ContinueWhenDone = nullptr;
        coroutine->m_WaitingFor = nullptr;
        // The reference for the wait goes last, because it may free the record. Without it the
        // record would stay, as the awaited coroutine no longer knows its waiter.
        Release(coroutine);
    }
}

// Has the shape of a cancel callback. Coroutines started from an enumerator have no method name
// and so match no name.
bool Coroutine::MatchMethodName(void* coroutine, void* name)
{
    const char* method = MethodName(static_cast<Coroutine*>(coroutine)->m_StartedFrom);
    return method != nullptr && std::strcmp(method, static_cast<const char*>(name)) == 0;
}

bool Coroutine::MatchEnumerator(void* coroutine, void* enumerator)
{
    return static_cast<Coroutine*>(coroutine)->m_Enumerator == enumerator;
}

bool Coroutine::MatchRecord(void* coroutine, void* record)
{
    return coroutine == record;
}

bool ContinueCoroutine(Object* behaviour, void* data)
{
    Coroutine* coroutine = static_cast<Coroutine*>(data);
    // A stopped coroutine has no owner, so it fails this test too. The callers for operations and
    // downloads check the owner first and so avoid the error for an ordinary stop.
    if (behaviour == nullptr || behaviour != static_cast<Object*>(coroutine->GetOwner()))
    {
        SK_LOG_ERROR("Coroutine continue failure");
        return true;
    }
    return Coroutine::Step(coroutine);
}

void ContinueCoroutineAfterWWW(Object* behaviour, void* coroutine)
{
    // A coroutine stopped while its download ran has no step left; the wait's reference goes with
    // the call's clean-up.
    if (static_cast<Coroutine*>(coroutine)->GetOwner() == nullptr)
        return;
    ContinueCoroutine(behaviour, coroutine);
}

void ReleaseCoroutineCallback(void* coroutine)
{
    Coroutine::Release(static_cast<Coroutine*>(coroutine));
}

// --- Starting ---------------------------------------------------------------------------------

bool StartCoroutineWithEnumerator(CilBehaviour& behaviour, QorvObject* enumerator,
                                  ScriptingMethodHandle startedFrom, Coroutine** out)
{
    *out = nullptr;
    // A behaviour being destroyed keeps no coroutine: one started now would outlive it.
    if (behaviour.IsBeingDestroyed())
        return false;
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    ScriptingMethodHandle moveNext, current;
    if (enumerator != nullptr && common != nullptr && common->iEnumerator != nullptr &&
        common->iEnumeratorMoveNext.method != nullptr && common->iEnumeratorGetCurrent.method != nullptr &&
        ClassIsSubclassOf(enumerator->klass, common->iEnumerator))
    {
        // The interface methods are resolved once against the enumerator's own class and kept in
        // the record, so that steps need no further look-up.
        moveNext.method = qorv::vm::Object::GetVirtualMethod(enumerator, common->iEnumeratorMoveNext.method);
        current.method = qorv::vm::Object::GetVirtualMethod(enumerator, common->iEnumeratorGetCurrent.method);
    }
    if (moveNext.method == nullptr || current.method == nullptr)
    {
        const char* name = MethodName(startedFrom);
        const EngineString message = name != nullptr ? Format("Coroutine '%s' couldn't be started!", name)
                                                     : EngineString("Coroutine couldn't be started!");
        LogWithBehaviour(message.c_str(), kLogModeLog, &behaviour);
        return false;
    }

    Coroutine* coroutine = SK_NEW(Coroutine, kMemNewDelete)(&behaviour, enumerator, startedFrom);
    coroutine->SetMoveNext(moveNext);
    coroutine->SetCurrent(current);
    // Listed before the first step, so that managed code in that step can already find and stop
    // the coroutine.
    behaviour.GetCoroutineList().PushBack(*coroutine);

    bool threw = false;
    Coroutine::Step(coroutine, &threw);
    // Read while the creation reference still protects the record. If the first step yields null,
    // the queued call makes the count 2 and the record is handed out; if the enumerator ends at
    // once, the count is 1 and the release ends it.
    const int32_t count = coroutine->GetReferenceCount();
    Coroutine::Release(coroutine);
    if (count > 1)
    {
        *out = coroutine;
        return true;
    }
    // Ending in the first step without an exception counts as success, though there is no record
    // to hand out; a nested yield uses this to tell a finished coroutine from a failed one.
    return !threw;
}

// A coroutine that ended in its first step arrives here as null, so managed code receives null for
// it.
QorvObject* CreateCoroutineWrapper(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return nullptr;
    QorvClass* klass = GetCoreScriptingClasses()->coroutine;
    SK_REFUSE_IF(klass == nullptr, nullptr, "%s", "VexelEngine.Coroutine is missing: no wrapper is made");
    QorvObject* wrapper = qorv::vm::Object::New(klass);
    WrapperRecord(wrapper) = coroutine;
    // Adds the wrapper as a holder of the memory, to be given back by ReleaseFromManaged. The run
    // is not prolonged by it.
    coroutine->AddManagedReference();
    return wrapper;
}

Coroutine* GetCoroutineOfWrapper(QorvObject* wrapper)
{
    return wrapper != nullptr ? WrapperRecord(wrapper) : nullptr;
}

namespace
{
bool IsBehaviourActive(const CilBehaviour& behaviour)
{
    const GameObject* gameObject = behaviour.GetGameObjectPtr();
    // A behaviour without a game object counts as inactive.
    return gameObject != nullptr && gameObject->IsActive();
}

// Refuses (logged) a start on a behaviour that is being destroyed.
bool RefusedWhileDestroyed(const CilBehaviour& behaviour)
{
    if (!behaviour.IsBeingDestroyed())
        return false;
    const EngineString message = Format(kCoroutineBehaviourDestroyedMessage, behaviour.GetName());
    LogWithBehaviour(message.c_str(), kLogModeWarning, &behaviour);
    return true;
}
} // namespace

QorvObject* StartCoroutineFromEnumerator(CilBehaviour& behaviour, QorvObject* enumerator)
{
    if (RefusedWhileDestroyed(behaviour))
        return nullptr;
    if (!IsBehaviourActive(behaviour))
    {
        const EngineString message =
            Format("Coroutine couldn't be started because the the game object '%s' is inactive!",
                   behaviour.GetName());
        LogWithBehaviour(message.c_str(), kLogModeErrorAndScript, &behaviour);
        return nullptr;
    }
    Coroutine* coroutine = nullptr;
    // The empty handle means that this coroutine cannot be stopped by name. The result is not
    // needed: after a failure the record is null and so is the wrapper.
    StartCoroutineWithEnumerator(behaviour, enumerator, ScriptingMethodHandle(), &coroutine);
    return CreateCoroutineWrapper(coroutine);
}

// Calls the named method and returns a record only if that left a coroutine running. A plain
// method is run as well, with null as the result, so null does not mean that nothing was called.
Coroutine* StartCoroutineByName(CilBehaviour& behaviour, const char* name, QorvObject* argument)
{
    if (RefusedWhileDestroyed(behaviour))
        return nullptr;
    if (!IsBehaviourActive(behaviour))
    {
        const EngineString message =
            Format("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name,
                   behaviour.GetName());
        LogWithBehaviour(message.c_str(), kLogModeErrorAndScript, &behaviour);
        return nullptr;
    }
    ScriptingMethodHandle method;
    if (QorvObject* instance = behaviour.GetCachedScriptingObject())
        method = Scripting::FindMethod(instance->klass, name, -1, Scripting::kSearchInstanceOnly);
    if (method.method == nullptr)
    {
        const EngineString message = Format("Coroutine '%s' couldn't be started!", name);
        LogWithBehaviour(message.c_str(), kLogModeErrorAndScript, &behaviour);
        return nullptr;
    }
    return CallMethodOrCoroutine(behaviour, method, argument);
}

QorvObject* StartCoroutineManaged(CilBehaviour& behaviour, const char* name, QorvObject* argument)
{
    return CreateCoroutineWrapper(StartCoroutineByName(behaviour, name, argument));
}

namespace
{
void LogParameterMismatch(const CilBehaviour& behaviour, const QorvMethod* method, bool withArgument)
{
    const char* name = qorv::vm::Method::GetName(method);
    const uint32_t count = qorv::vm::Method::GetParamCount(method);
    const EngineString message =
        Format("Failed to call function %s of class %s\n", name,
               Class::GetName(qorv::vm::Method::GetClass(method))) +
        (withArgument
             ? Format("Calling function %s with 1 parameter but the function requires %d.", name, int(count))
             : Format("Calling function %s with no parameters but the function requires %d.", name,
                      int(count)));
    LogWithBehaviour(message.c_str(), kLogModeErrorAndScript, &behaviour);
}

// Towards zero; values beyond the range saturate and NaN gives 0, as the device's conversion does
// (a plain cast of those is undefined).
int32_t TruncateToInt32(double value)
{
    // Must come first: a NaN fails both range tests below and would reach the cast. Otherwise 3.9
    // gives 3, -3.9 gives -3 and 3000000000.0 gives 2147483647.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// A reference as a parameter takes it: itself, or for a by-reference parameter the address of a
// slot holding it (`slot`, on the caller's frame, which the collector scans).
void* PassReference(QorvObject* argument, const QorvType* parameter, QorvObject** slot)
{
    if (!parameter->byref)
        return argument;
    *slot = argument;
    // The address is valid only while the caller's slot exists, so the caller has to keep it in
    // scope until the invocation is over.
    return slot;
}

// The boxed argument as the parameter of `parameterClass` wants it: the value's address, a new box
// of a converted number, or the reference; null when it does not convert.
void* ConvertArgument(QorvObject* argument, const QorvType* parameter, QorvObject** converted)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    QorvClass* parameterClass = Class::FromType(parameter);
    QorvClass* argumentClass = argument->klass;
    switch (parameter->type)
    {
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    {
        // With the exact class no conversion is needed, and the address inside the caller's own
        // box is passed.
        if (argumentClass == parameterClass)
            return qorv::vm::Object::Unbox(argument);
        if (common == nullptr)
            return nullptr;
        void* data = qorv::vm::Object::Unbox(argument);
        // Three target types accept a converted number. A boxed int32 of 7 becomes a new double
        // box of 7.0 here, and a double of 2.9 becomes 2 in the int32 branch; another pairing,
        // such as an int64 for a double, leaves the slot null.
        if (parameter->type == 0x0D && (argumentClass == common->single || argumentClass == common->int32))
        {
            double value = argumentClass == common->single ? double(*static_cast<float*>(data))
                                                           : double(*static_cast<int32_t*>(data));
            *converted = qorv::vm::Object::Box(common->doubleClass, &value);
        }
        else if (parameter->type == 0x0C &&
                 (argumentClass == common->doubleClass || argumentClass == common->int32))
        {
            float value = argumentClass == common->doubleClass ? float(*static_cast<double*>(data))
                                                               : float(*static_cast<int32_t*>(data));
            *converted = qorv::vm::Object::Box(common->single, &value);
        }
        else if (parameter->type == 0x08 &&
                 (argumentClass == common->doubleClass || argumentClass == common->single))
        {
            int32_t value =
                TruncateToInt32(argumentClass == common->doubleClass ? *static_cast<double*>(data)
                                                                     : double(*static_cast<float*>(data)));
            *converted = qorv::vm::Object::Box(common->int32, &value);
        }
        // Relies on the caller having set the slot to null, since that is how a pairing without a
        // conversion is recognised. The new box is kept in the slot because the returned address
        // points into it.
        return *converted != nullptr ? qorv::vm::Object::Unbox(*converted) : nullptr;
    }
    case 0x0E: // string
        return common != nullptr && argumentClass == common->string
                   ? PassReference(argument, parameter, converted)
                   : nullptr;
    case 0x11: // value type
        // Value types need the very same class; there is no conversion between them.
        return argumentClass == parameterClass ? qorv::vm::Object::Unbox(argument) : nullptr;
    case 0x12: // class
        // Derived classes and implementations of an interface are accepted too.
        return ClassIsSubclassOf(argumentClass, parameterClass)
                   ? PassReference(argument, parameter, converted)
                   : nullptr;
    case 0x1C: // object
        return PassReference(argument, parameter, converted);
    default:
        return nullptr;
    }
}
} // namespace

bool ArgumentFitsMethod(const QorvMethod* method, QorvObject* argument)
{
    // Cases without one argument for one parameter pass here; InvokeMethodWithArgument reports a
    // wrong count itself.
    if (method == nullptr || argument == nullptr || qorv::vm::Method::GetParamCount(method) != 1)
        return true;
    const QorvType* parameter = qorv::vm::Method::GetParam(method, 0);
    QorvObject* converted = nullptr;
    if (ConvertArgument(argument, parameter, &converted) != nullptr)
        return true;
    QorvClass* parameterClass = Class::FromType(parameter);
    // Second chance for parameter types that ConvertArgument does not handle but to which the
    // runtime would still allow the assignment.
    return parameterClass != nullptr && Class::IsAssignableFrom(parameterClass, argument->klass);
}

// Needs a non-null argument and a method with at least one parameter, as is the case after
// ArgumentFitsMethod has returned false.
void LogArgumentMismatch(const QorvMethod* method, QorvObject* argument, int32_t instanceID)
{
    QorvClass* parameterClass = Class::FromType(qorv::vm::Method::GetParam(method, 0));
    const EngineString message = Format(
        "%s couldn't be called because the expected parameter %s doesn't match %s.",
        qorv::vm::Method::GetName(method), parameterClass != nullptr ? Class::GetName(parameterClass) : "",
        Class::GetName(argument->klass));
    SK_LOG_ERROR_OBJ(message.c_str(), instanceID);
}

// Calls the method with no argument or one, converting it if needed. A null result with a null
// exception can mean a missing instance, a reported count mismatch or simply a method that
// returned nothing.
QorvObject* InvokeMethodWithArgument(CilBehaviour& behaviour, ScriptingMethodHandle method,
                                     QorvObject* argument, QorvException** exception)
{
    *exception = nullptr;
    QorvObject* instance = behaviour.GetCachedScriptingObject();
    if (instance == nullptr || method.method == nullptr)
        return nullptr;
    const uint32_t count = qorv::vm::Method::GetParamCount(method.method);
    ScriptingInvocation invocation(instance, method);
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    // The exception goes back to the caller, who logs it; logging here as well would report it
    // twice.
    invocation.logException = false;
    // An argument given to a method without parameters is ignored silently.
    if (count == 0)
        return invocation.Invoke(exception);
    // A null argument counts as none, so a method with one parameter is not called and the
    // mismatch is logged.
    if (argument == nullptr || count > 1)
    {
        LogParameterMismatch(behaviour, method.method, argument != nullptr);
        return nullptr;
    }
    QorvObject* converted = nullptr;
    void* passed = ConvertArgument(argument, qorv::vm::Method::GetParam(method.method, 0), &converted);
    if (passed == nullptr)
    {
        // The runtime's reflection decides what the unconverted argument becomes.
        ScriptingInvocation byName(GetCoreScriptingClasses()->setupCoroutine,
                                   GetCoreScriptingClasses()->setupCoroutineInvokeMember);
        byName.objectInstanceIDContextForException = behaviour.GetInstanceID();
        byName.logException = false;
        byName.AddObject(instance);
        byName.AddString(qorv::vm::Method::GetName(method.method));
        byName.AddObject(argument);
        return byName.Invoke(exception);
    }
    invocation.AddStruct(passed);
    return invocation.Invoke(exception);
}

// Null covers several outcomes: an exception (logged here), a null result, a method that is no
// coroutine, and a coroutine that ended in its first step.
Coroutine* CallMethodOrCoroutine(CilBehaviour& behaviour, ScriptingMethodHandle method, QorvObject* argument)
{
    QorvException* exception = nullptr;
    QorvObject* result = InvokeMethodWithArgument(behaviour, method, argument, &exception);
    if (exception != nullptr)
    {
        Scripting::LogException(exception, behaviour.GetInstanceID(), nullptr);
        return nullptr;
    }
    return result != nullptr ? TryCreateCoroutine(behaviour, method, result) : nullptr;
}

Coroutine* TryCreateCoroutine(CilBehaviour& behaviour, ScriptingMethodHandle method, QorvObject* result)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    // The method's declared return type decides, not the class of the returned object. A method
    // declared to return object is not started as a coroutine, even if it hands back an
    // enumerator.
    if (common == nullptr || common->iEnumerator == nullptr ||
        Class::FromType(qorv::vm::Method::GetReturnType(method.method)) != common->iEnumerator)
        return nullptr;
    Coroutine* coroutine = nullptr;
    StartCoroutineWithEnumerator(behaviour, result, method, &coroutine);
    return coroutine;
}

// --- Stopping ---------------------------------------------------------------------------------

namespace
{
// A match of the continuations applied to the coroutine of an operation wait.
struct OperationWaitMatch
{
    DelayedCallManager::MatchCallback match;
    void* data;
};

// The queued data of an operation wait is an OperationWait, not a Coroutine, so the wanted match
// is applied to the coroutine inside it. A null match takes every wait.
bool MatchOperationWait(void* record, void* matchData)
{
    const OperationWaitMatch* wanted = static_cast<const OperationWaitMatch*>(matchData);
    return wanted->match == nullptr || wanted->match(static_cast<OperationWait*>(record)->coroutine, wanted->data);
}

// Withdraws the behaviour's matching continuations and operation waits. Their clean-up drops the
// references they held, which can end and free a coroutine, so callers must not rely on an
// unprotected record afterwards.
void CancelContinues(CilBehaviour& behaviour, DelayedCallManager::MatchCallback match, void* data)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
        return;
    manager->CancelCallDelayed(behaviour.GetInstanceID(), &ContinueCoroutine, match, data);
    // Lives on this frame, so it may be used only for matching during the cancel call.
    OperationWaitMatch wanted{match, data};
    manager->CancelCallDelayed(behaviour.GetInstanceID(), &RunOperationWait, &MatchOperationWait, &wanted);
}

template <class Predicate> Coroutine* FindListed(CilBehaviour& behaviour, Predicate matches)
{
    BehaviourList& list = behaviour.GetCoroutineList();
    // An empty list has no front element to start from. New coroutines are appended, so the first
    // match is the one started earliest.
    for (ListElement* element = list.IsEmpty() ? nullptr : &list.Front();
         element != nullptr && element != list.End(); element = element->GetNext())
    {
        Coroutine* coroutine = static_cast<Coroutine*>(static_cast<ListNode*>(element));
        if (matches(coroutine))
            return coroutine;
    }
    return nullptr;
}
} // namespace

void StopCoroutineByName(CilBehaviour& behaviour, const char* name)
{
    if (name == nullptr)
        return;
    // A coroutine held only by its queued call ends right here and leaves the list. What the
    // search below can still find is held by something else, such as a step in progress, a
    // download or an awaited coroutine.
    CancelContinues(behaviour, &Coroutine::MatchMethodName, const_cast<char*>(name));
    if (Coroutine* coroutine = FindListed(behaviour, [name](Coroutine* c)
                                          { return Coroutine::MatchMethodName(c, const_cast<char*>(name)); }))
        Coroutine::Stop(coroutine);
}

void StopCoroutineByEnumerator(CilBehaviour& behaviour, QorvObject* enumerator)
{
    if (enumerator == nullptr)
        return;
    // This also reaches nested coroutines, which are listed under the same behaviour with the
    // yielded enumerator. Stopping one does not resume the coroutine waiting for it.
    CancelContinues(behaviour, &Coroutine::MatchEnumerator, enumerator);
    if (Coroutine* coroutine =
            FindListed(behaviour, [enumerator](Coroutine* c) { return c->GetEnumerator() == enumerator; }))
        Coroutine::Stop(coroutine);
}

void StopCoroutine(CilBehaviour& behaviour, Coroutine* coroutine)
{
    // An ended coroutine has nothing left to stop; its record lives on only for the managed
    // wrapper that still holds it, and another release would free it under that wrapper.
    if (coroutine == nullptr || coroutine->IsDone())
        return;
    // Only the behaviour that runs the coroutine stops it: its continuations are queued under
    // that behaviour, and another one would leave them behind.
    if (coroutine->GetOwner() != &behaviour)
        return;
    // Cancelling may drop the last reference; the record stays for the stop.
    coroutine->AddRef();
    CancelContinues(behaviour, &Coroutine::MatchRecord, coroutine);
    // Needed even after the cancel, for a coroutine that waits for another one or is in the middle
    // of its own step: neither has a queued call to withdraw.
    Coroutine::Stop(coroutine);
    Coroutine::Release(coroutine);
}

void StopAllCoroutinesOfBehaviour(CilBehaviour& behaviour)
{
    BehaviourList& list = behaviour.GetCoroutineList();
    if (list.IsEmpty())
        return;
    // Ends the coroutines held only by queued calls, which unlink themselves and may already empty
    // the list.
    CancelContinues(behaviour, nullptr, nullptr);
    // Takes the front anew each time, because a stop can end other coroutines and unlink them as
    // well. Stop unlinks the record it is given, so the loop comes to an end.
    while (!list.IsEmpty())
        Coroutine::Stop(static_cast<Coroutine*>(&list.Front()));
}
