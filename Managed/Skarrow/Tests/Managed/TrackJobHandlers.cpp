// The track object, selector and chunk scheduler tests' handlers (TrackJobHandlers.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Managed/TrackJobClock.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ChunkBuildScheduler.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ObjectSelectedHandler.h"
#include "Skarrow/ObjectSelector.h"
#include "Skarrow/RealtimeClock.h"
#include "Skarrow/TrackObject.h"
#include "SkarrowTests/TrackJobActiveProbe.h"
#include "SkarrowTests/TrackJobHandlers.h"
#include "SkarrowTests/TrackJobRoutine.h"
#include "SkarrowTests/TrackJobSelectionProbe.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/TrackJobHandlers.usages.h"

namespace SkarrowTrackJobClock
{
// The time lives in a function-local static and is handed out by reference, so a test's assignment
// and the advance in ReadSteppedClock reach the same float. It keeps its value from one test to
// the next until something assigns it.
float& Now()
{
    static float now = 0.0f;
    return now;
}
// Starts at 0, and with a step of 0 the clock stands still: each read answers the same time.
float& Step()
{
    static float step = 0.0f;
    return step;
}
} // namespace SkarrowTrackJobClock

namespace SkarrowTrackJobHandlers
{
// Makes a delegate of type D and binds it to the method. A null target goes with the static
// handlers, a probe's self with the instance ones. D and delegateClass must name the same delegate
// type, because the casts check nothing.
template <class D> D* Bound(QorvClass* delegateClass, void* target, const QorvMethod* method)
{
    D* made = qorv::codegen::New<D>(delegateClass);
    // The void pointer is cast without adjustment, so target has to be the address of the managed
    // object itself.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), static_cast<QorvObject*>(target),
                                     method);
    return made;
}
} // namespace SkarrowTrackJobHandlers

extern "C" void SkarrowTests_TrackJobHandlers_OnActivated(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "activated;";
}

extern "C" void SkarrowTests_TrackJobHandlers_OnDeactivated(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "deactivated;";
}

extern "C" System_Action_t* SkarrowTests_TrackJobHandlers_ActivatedRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TrackJobHandlers_ActivatedRecorder);
    return SkarrowTrackJobHandlers::Bound<System_Action_t>(
        QORV_CLASS("System.Action"), nullptr, QORV_METHOD("SkarrowTests.TrackJobHandlers::OnActivated"));
}

extern "C" System_Action_t* SkarrowTests_TrackJobHandlers_DeactivatedRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TrackJobHandlers_DeactivatedRecorder);
    return SkarrowTrackJobHandlers::Bound<System_Action_t>(
        QORV_CLASS("System.Action"), nullptr, QORV_METHOD("SkarrowTests.TrackJobHandlers::OnDeactivated"));
}

// Answers the time before the step is added. With Now() at 1 and Step() at 0.5, three reads give
// 1, 1.5 and 2, so elapsed time depends on how often the clock is read and not on real time.
extern "C" float SkarrowTests_TrackJobHandlers_ReadSteppedClock(const QorvMethod*)
{
    const float now = SkarrowTrackJobClock::Now();
    SkarrowTrackJobClock::Now() += SkarrowTrackJobClock::Step();
    return now;
}

extern "C" Skarrow_RealtimeClock_t* SkarrowTests_TrackJobHandlers_SteppedClock(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TrackJobHandlers_SteppedClock);
    return SkarrowTrackJobHandlers::Bound<Skarrow_RealtimeClock_t>(
        QORV_CLASS("Skarrow.RealtimeClock"), nullptr,
        QORV_METHOD("SkarrowTests.TrackJobHandlers::ReadSteppedClock"));
}

extern "C" void SkarrowTests_TrackJobRoutine_ctor(SkarrowTests_TrackJobRoutine_t* self, const QorvMethod*)
{
    // Steps are counted from 0 upwards, so -1 matches none of them. With 0 instead, the nested and
    // scheduling actions would fire on the first step.
    qorv::codegen::NullCheck(self)->nestAt = -1;
    self->scheduleAt = -1;
}

// Answers what the latest MoveNext left: the nested routine on the step numbered nestAt, null on
// other steps and after the end.
extern "C" QorvObject* SkarrowTests_TrackJobRoutine_get_Current(SkarrowTests_TrackJobRoutine_t* self,
                                                                const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

// Runs one step and records it as the name followed by the step number. Name "a" with steps 2
// records "a0;" and "a1;", and the third call returns false without recording.
extern "C" bool SkarrowTests_TrackJobRoutine_MoveNext(SkarrowTests_TrackJobRoutine_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Cleared before the end test, so a nested routine is offered for one step and does not linger
    // once the routine has finished.
    self->current = nullptr;
    if (self->done >= self->steps)
        return false;
    // A null name counts as empty text, which leaves just the number in the record.
    const std::string name =
        self->name != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(self->name->chars, self->name->length)
                              : "";
    SkarrowTestRecord::Calls() += name + std::to_string(self->done) + ";";
    if (self->done == self->nestAt)
        self->current = reinterpret_cast<QorvObject*>(self->nested);
    // Scheduled before this step counts as done: a scheduler that re-entered this routine from
    // inside would record the step twice.
    if (self->done == self->scheduleAt && self->scheduler != nullptr)
        Skarrow_ChunkBuildScheduler_Schedule(self->scheduler, self->chunk,
                                             reinterpret_cast<QorvObject*>(self->replacement), false, false,
                                             nullptr);
    // Counted last, so the record, nestAt and scheduleAt above all compare against the same
    // zero-based number.
    ++self->done;
    return true;
}

// Rewinds the step count alone; current, nestAt and scheduleAt stay as they were, so a second run
// repeats the same actions.
extern "C" void SkarrowTests_TrackJobRoutine_Reset(SkarrowTests_TrackJobRoutine_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->done = 0;
}

// Asks the target for its active state from inside the callback, which shows whether the flag was
// already set when the handler ran.
extern "C" void SkarrowTests_TrackJobActiveProbe_OnActivated(SkarrowTests_TrackJobActiveProbe_t* self,
                                                             const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    SkarrowTestRecord::Calls() +=
        std::string("active ") +
        (Skarrow_TrackObject_get_IsActive(self->target, nullptr) ? "true" : "false") + ";";
}

// Binds the probe itself as the delegate's target, so OnActivated receives it as self and can
// reach its target field.
extern "C" System_Action_t* SkarrowTests_TrackJobActiveProbe_Handler(SkarrowTests_TrackJobActiveProbe_t* self,
                                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TrackJobActiveProbe_Handler);
    return SkarrowTrackJobHandlers::Bound<System_Action_t>(
        QORV_CLASS("System.Action"), self, QORV_METHOD("SkarrowTests.TrackJobActiveProbe::OnActivated"));
}

// Records the size of the list it is handed, or -1 for a null list, and then may add a selector to
// that same list while the caller is still raising the event.
extern "C" void SkarrowTests_TrackJobSelectionProbe_OnSelected(
    SkarrowTests_TrackJobSelectionProbe_t* self,
    System_Collections_Generic_List_1_Skarrow_ObjectSelector_t* context, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Written before the add: a list of 2 with nested set records "selected 2;" and leaves with 3
    // entries. As nested is not cleared, a second call on that list records 3 and adds again.
    SkarrowTestRecord::Calls() +=
        "selected " + std::to_string(context != nullptr ? context->_size : -1) + ";";
    if (context != nullptr && self->nested != nullptr)
        qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_ObjectSelector_t,
                              Skarrow_ObjectSelector_t*>::Add(context, self->nested);
}

extern "C" Skarrow_ObjectSelectedHandler_t*
SkarrowTests_TrackJobSelectionProbe_Handler(SkarrowTests_TrackJobSelectionProbe_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TrackJobSelectionProbe_Handler);
    return SkarrowTrackJobHandlers::Bound<Skarrow_ObjectSelectedHandler_t>(
        QORV_CLASS("Skarrow.ObjectSelectedHandler"), self,
        QORV_METHOD("SkarrowTests.TrackJobSelectionProbe::OnSelected"));
}

// Assigns nothing, so the probe's target is whatever is stored in the field after construction.
extern "C" void SkarrowTests_TrackJobActiveProbe_ctor(SkarrowTests_TrackJobActiveProbe_t*, const QorvMethod*) {}

extern "C" void SkarrowTests_TrackJobSelectionProbe_ctor(SkarrowTests_TrackJobSelectionProbe_t*, const QorvMethod*) {}
