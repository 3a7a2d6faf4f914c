// Skarrow.StepQueue with its run continuations SequentialStepRun and ParallelStepRun
// (StepQueue.decl).
#include <cstdint>
#include <cstring>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ParallelStepRun.h"
#include "Skarrow/SequentialStepRun.h"
#include "Skarrow/StepQueue.h"
#include "Skarrow/StepQueue.usages.h"
#include "mscorlib/Action.h"

namespace
{
using Step = System_Action_1_System_Action_t;
using StepList = System_Collections_Generic_List_1_System_Action_1_System_Action_t;
using StepListOps = qorv::corlib::ListOps<StepList, Step*>;

// Removes the first `count` steps, keeping the order of the rest.
void RemoveFirstSteps(StepList* steps, int32_t count)
{
    // With 5 steps and a count of 2, items 2 to 4 slide down to 0 to 2, slots 3 and 4 are cleared
    // and the size becomes 3.
    const int32_t size = StepListOps::Count(steps);
    // Past this test the list holds at least one step, so taking the address of element 0 below is
    // valid even though an empty list may have an empty array.
    if (count <= 0 || count > size)
        return;
    Step** items = &qorv::codegen::ArrayElement<Step*>(steps->_items, 0);
    // Source and destination overlap whenever more steps stay than go, which memmove allows and
    // memcpy does not.
    std::memmove(items, items + count, sizeof(Step*) * size_t(size - count));
    // The slots behind the new end still hold old pointers. Clearing them stops the backing array
    // from keeping finished steps reachable.
    for (int32_t i = size - count; i < size; ++i)
        items[i] = nullptr;
    steps->_size = size - count;
    // The items were changed behind the list's own methods, so the version is raised by hand. List
    // enumerators compare it to notice a change made while they run.
    ++steps->_version;
}

void RunStep(Step* step, System_Action_t* continuation)
{
    System_Action_1_Invoke_System_Action(step, continuation, nullptr);
}
} // namespace

extern "C" void Skarrow_StepQueue_ctor(Skarrow_StepQueue_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StepQueue_ctor);
    qorv::codegen::NullCheck(self)->steps =
        StepListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Action<System.Action>>"));
    self->busy = false;
}

extern "C" void Skarrow_StepQueue_Add(Skarrow_StepQueue_t* self, Step* step, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StepQueue_Add);
    qorv::codegen::NullCheck(self);
    // Null must not get into the list: TakeFirst returns null to say that the queue is empty, so a
    // stored null would end a sequential run with steps still waiting.
    if (step == nullptr)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(QORV_STRING("StepQueue.Add: the step is null")),
                              nullptr, nullptr);
        return;
    }
    StepListOps::Add(self->steps, step);
}

extern "C" int32_t Skarrow_StepQueue_get_Count(Skarrow_StepQueue_t* self, const QorvMethod*)
{
    // Counts only the steps still waiting. A step that a run has already taken is no longer
    // included, even while it is working.
    return StepListOps::Count(qorv::codegen::NullCheck(self)->steps);
}

extern "C" bool Skarrow_StepQueue_get_Busy(Skarrow_StepQueue_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->busy;
}

extern "C" void Skarrow_StepQueue_AddAndRun(Skarrow_StepQueue_t* self, Step* step, const QorvMethod*)
{
    // If a sequential run is under way, the second call returns at once and that run reaches the
    // new step in its turn. During a parallel run the step stays queued until another run is
    // started.
    Skarrow_StepQueue_Add(self, step, nullptr);
    Skarrow_StepQueue_RunSequential(self, nullptr, nullptr);
}

extern "C" void Skarrow_StepQueue_Finish(Skarrow_StepQueue_t* self, System_Action_t* onComplete,
                                         const QorvMethod*)
{
    // The flag is cleared before the callback, so the callback may start the next run on this
    // queue. In the other order that run would be refused as busy.
    qorv::codegen::NullCheck(self)->busy = false;
    if (onComplete != nullptr)
        System_Action_Invoke(onComplete, nullptr);
}

extern "C" Step* Skarrow_StepQueue_TakeFirst(Skarrow_StepQueue_t* self, const QorvMethod*)
{
    StepList* steps = qorv::codegen::NullCheck(self)->steps;
    // Null is the end signal for SequentialStepRun.Next, and Add keeps it unambiguous.
    if (StepListOps::Count(steps) == 0)
        return nullptr;
    Step* first = StepListOps::Get(steps, 0);
    // The step leaves the queue before anyone calls it, so while it runs it sees only the steps
    // behind it.
    RemoveFirstSteps(steps, 1);
    return first;
}

extern "C" void Skarrow_StepQueue_RunSequential(Skarrow_StepQueue_t* self, System_Action_t* onComplete,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StepQueue_RunSequential);
    // A call made during a run starts nothing, and its onComplete is not kept or called.
    if (qorv::codegen::NullCheck(self)->busy)
        return;
    // Set before the first step is called, because that step may itself call one of the run
    // methods and must be turned away.
    self->busy = true;
    auto* run = qorv::codegen::New<Skarrow_SequentialStepRun_t>(QORV_CLASS("Skarrow.SequentialStepRun"));
    run->queue = self;
    run->onComplete = onComplete;
    // The delegate's target is the run object, and the run holds the delegate. A step that stores
    // its continuation therefore keeps the whole run, with its queue and callback, reachable until
    // it calls back.
    run->next = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(run->next, reinterpret_cast<QorvObject*>(run),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.SequentialStepRun::Next")), nullptr);
    // The first call goes through the same delegate the steps receive. An empty queue needs no
    // special case: Next finds no step and finishes at once.
    System_Action_Invoke(run->next, nullptr);
}

// The step runs with the same continuation; a step that calls it at once runs the next step inside
// its own call.
extern "C" void Skarrow_SequentialStepRun_Next(Skarrow_SequentialStepRun_t* self, const QorvMethod*)
{
    // With A and B queued, the first call takes A, A's callback takes B, and B's callback finds
    // nothing and finishes. The queue is read anew each time, so steps added during the run are
    // also run. The queue stays busy until the step in hand calls its continuation.
    Step* step = Skarrow_StepQueue_TakeFirst(qorv::codegen::NullCheck(self)->queue, nullptr);
    if (step == nullptr)
    {
        Skarrow_StepQueue_Finish(self->queue, self->onComplete, nullptr);
        return;
    }
    RunStep(step, self->next);
}

// The steps queued when the run starts are taken off the queue before the first is called, so a
// step added by one of them stays queued for a later run.
extern "C" void Skarrow_StepQueue_RunParallel(Skarrow_StepQueue_t* self, System_Action_t* onComplete,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StepQueue_RunParallel);
    if (qorv::codegen::NullCheck(self)->busy)
        return;
    self->busy = true;
    const int32_t total = StepListOps::Count(self->steps);
    // An empty run has to finish here. No step would ever call Received, and the count there is
    // raised before it is compared, so it could not match a total of zero.
    if (total == 0)
    {
        Skarrow_StepQueue_Finish(self, onComplete, nullptr);
        return;
    }
    auto* run = qorv::codegen::New<Skarrow_ParallelStepRun_t>(QORV_CLASS("Skarrow.ParallelStepRun"));
    run->queue = self;
    run->onComplete = onComplete;
    // The run must be filled in before any step is called, since a step may call its continuation
    // straight away and Received reads these fields.
    run->total = total;
    run->received = 0;
    auto* received = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    // One delegate serves all the steps, so the run counts calls and does not know which step made
    // them.
    System_Action_ctor(received, reinterpret_cast<QorvObject*>(run),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ParallelStepRun::Received")), nullptr);
    // The array of the taken steps keeps them reachable while they run.
    QorvArray* started = qorv::codegen::NewArray(QORV_CLASS("System.Action<System.Action>"), total);
    // Copied before the removal below, which slides the list's items and clears the freed slots.
    for (int32_t i = 0; i < total; ++i)
        qorv::codegen::ArrayElement<Step*>(started, i) = StepListOps::Get(self->steps, i);
    RemoveFirstSteps(self->steps, total);
    // The loop reads only the private array, so steps that add to the queue cannot disturb it. If
    // each step calls back at once, the last one finishes the run from inside this loop, and
    // onComplete runs before RunParallel returns.
    for (int32_t i = 0; i < total; ++i)
        RunStep(qorv::codegen::ArrayElement<Step*>(started, i), received);
}

// Calls past the number of steps started do nothing, so the completion runs once.
extern "C" void Skarrow_ParallelStepRun_Received(Skarrow_ParallelStepRun_t* self, const QorvMethod*)
{
    // With a total of 3, the first two calls only raise the count to 1 and 2, and the third
    // matches and finishes. A fourth makes it 4, which no longer equals the total.
    if (++qorv::codegen::NullCheck(self)->received == self->total)
        Skarrow_StepQueue_Finish(self->queue, self->onComplete, nullptr);
}
