// Skarrow.TimedWait, TimedWaitRun, TimedWaitFactory and TimeConfig (TimedWait.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/TimeConfig.h"
#include "Skarrow/TimedWait.h"
#include "Skarrow/TimedWaitFactory.h"
#include "Skarrow/TimedWaitRun.h"
#include "mscorlib/Action.h"
#include "Skarrow/TimedWait.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

// --- TimedWait -------------------------------------------------------------------------------------------

extern "C" Skarrow_TimedWait_t* Skarrow_TimedWait_SetTimeout(Skarrow_TimedWait_t* self, float seconds,
                                                             const QorvMethod*)
{
    // The setters return the wait so that calls can be chained. A run reads these fields at each
    // step, so a change made during the run counts from its next step. A timeout of zero or less
    // means no time limit.
    NullCheck(self)->timeout = seconds;
    return self;
}

extern "C" Skarrow_TimedWait_t* Skarrow_TimedWait_SetCondition(Skarrow_TimedWait_t* self,
                                                               System_Func_1_Boolean_t* condition,
                                                               const QorvMethod*)
{
    // The wait goes on while this returns true. With no condition set, only the timeout ends it.
    NullCheck(self)->keepWaiting = condition;
    return self;
}

extern "C" Skarrow_TimedWait_t* Skarrow_TimedWait_SetPauseCondition(Skarrow_TimedWait_t* self,
                                                                    System_Func_1_Boolean_t* condition,
                                                                    const QorvMethod*)
{
    // Time spent while this returns true is not counted towards the timeout. It does not hold back
    // keepWaiting, which is still asked at each step.
    NullCheck(self)->isPaused = condition;
    return self;
}

extern "C" Skarrow_TimedWait_t* Skarrow_TimedWait_SetOnDone(Skarrow_TimedWait_t* self,
                                                            System_Action_t* callback, const QorvMethod*)
{
    NullCheck(self)->onDone = callback;
    return self;
}

extern "C" Skarrow_TimedWait_t*
Skarrow_TimedWait_SetOnDoneWithWait(Skarrow_TimedWait_t* self, System_Action_1_Skarrow_TimedWait_t* callback,
                                    const QorvMethod*)
{
    // Used only when onDone is not set: a finished run calls one of the two callbacks, not both.
    NullCheck(self)->onDoneWithWait = callback;
    return self;
}

extern "C" bool Skarrow_TimedWait_get_TimedOut(Skarrow_TimedWait_t* self, const QorvMethod*)
{
    return NullCheck(self)->timedOut;
}

extern "C" void Skarrow_TimedWait_set_TimedOut(Skarrow_TimedWait_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->timedOut = value;
}

extern "C" bool Skarrow_TimedWait_get_IsDone(Skarrow_TimedWait_t* self, const QorvMethod*)
{
    return NullCheck(self)->isDone;
}

extern "C" void Skarrow_TimedWait_set_IsDone(Skarrow_TimedWait_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->isDone = value;
}

extern "C" QorvObject* Skarrow_TimedWait_Run(Skarrow_TimedWait_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedWait_Run);
    // Each call makes a separate enumerator with its own clock and pause totals. The timedOut and
    // isDone results live on the wait itself, so all of its runs write to the same two flags.
    auto* run = qorv::codegen::New<Skarrow_TimedWaitRun_t>(QORV_CLASS("Skarrow.TimedWaitRun"));
    Skarrow_TimedWaitRun_ctor(run, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(run);
}

extern "C" VexelEngine_Coroutine_t* Skarrow_TimedWait_Start(Skarrow_TimedWait_t* self, const QorvMethod*)
{
    // Starts the run through CoroutineHost, for callers with no behaviour of their own; StartOn
    // takes one from the caller.
    return Skarrow_CoroutineHost_Start(Skarrow_TimedWait_Run(self, nullptr), nullptr);
}

extern "C" VexelEngine_Coroutine_t*
Skarrow_TimedWait_StartOn(Skarrow_TimedWait_t* self, VexelEngine_CilBehaviour_t* behaviour, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedWait_StartOn);
    QorvObject* run = Skarrow_TimedWait_Run(self, nullptr);
    return CallMethod<VexelEngine_Coroutine_t*>(
        QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine(System.Collections.IEnumerator)"),
        NullCheck(behaviour), run);
}

// --- TimedWaitRun ----------------------------------------------------------------------------------------

extern "C" void Skarrow_TimedWaitRun_ctor(Skarrow_TimedWaitRun_t* self, Skarrow_TimedWait_t* wait,
                                          const QorvMethod*)
{
    NullCheck(self)->wait = wait;
}

extern "C" QorvObject* Skarrow_TimedWaitRun_get_Current(Skarrow_TimedWaitRun_t* self, const QorvMethod*)
{
    // MoveNext stores nothing but null here, so the run never hands its driver an object to wait
    // for.
    return NullCheck(self)->current;
}

// The conditions and callbacks are script code: the wait's fields are read again after each.
extern "C" bool Skarrow_TimedWaitRun_MoveNext(Skarrow_TimedWaitRun_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedWaitRun_MoveNext);
    NullCheck(self);
    // State 0 is a run that has not taken its first step, 1 is a run that is waiting, and -1 is
    // one that has finished or been disposed and stays ended.
    if (self->state == -1)
        return false;
    Skarrow_TimedWait_t* wait = NullCheck(self->wait);
    // The source is looked up at each reading, while startTime keeps the value of the clock used
    // on the first step. Choose the time source before the run starts, because times from the two
    // clocks cannot be subtracted from each other.
    auto now = [&]
    {
        return wait->timeSource == 1
                   ? CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_realtimeSinceStartup"))
                   : CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_time"));
    };
    bool timedOut = false;
    // The first step only sets the starting point and makes no timeout test. Unless keepWaiting is
    // already false, even a tiny timeout therefore takes at least one further step.
    if (self->state == 0)
    {
        self->startTime = self->now = now();
        self->pausedTotal = self->currentPause = 0.0;
        self->pauseStart = 0.0f;
        // A wait that begins paused dates its pause from the start, so none of that time is
        // counted.
        if (wait->isPaused != nullptr && SkarrowCallbacks::SafeInvoke<bool>(wait->isPaused))
            self->pauseStart = self->startTime;
    }
    else if (wait->timeout > 0.0f)
    {
        if (wait->isPaused != nullptr)
        {
            // The last reading must be saved before now is overwritten, because a pause noticed in
            // this step is dated from it.
            const float previous = self->now;
            self->now = now();
            // Start at 10 with a timeout of 3, then step at 11. If a pause is seen at 12,
            // pauseStart is 11 and currentPause is 1. Still paused at 14, currentPause is 3.
            // Resumed at 15, pausedTotal is 3 and the elapsed time is 15 - 10 - 3 = 2. At 16 it is
            // 3, which is not over the limit, and a step at 17 gives 4 and times out.
            if (SkarrowCallbacks::SafeInvoke<bool>(wait->isPaused))
            {
                if (self->pauseStart <= 0.0f)
                    self->pauseStart = previous;
                self->currentPause = double(self->now) - double(self->pauseStart);
            }
            else if (self->pauseStart > 0.0f)
            {
                // The pause is added as measured at the last paused step, so the stretch between
                // that step and this one counts as running time.
                self->pausedTotal += self->currentPause;
                self->currentPause = 0.0;
                self->pauseStart = 0.0f;
            }
        }
        else
            self->now = now();
        // Both the closed pauses and the open one are taken off, so the elapsed time stands still
        // during a pause. The comparison is strict: reaching the timeout exactly is not enough.
        timedOut = double(self->now - self->startTime) - (self->pausedTotal + self->currentPause) >
                   double(wait->timeout);
    }
    // A timeout takes precedence: in the step that times out, keepWaiting is not asked at all.
    if (timedOut)
        wait->timedOut = true;
    else if (wait->keepWaiting == nullptr || SkarrowCallbacks::SafeInvoke<bool>(wait->keepWaiting))
    {
        self->current = nullptr;
        // A condition called in this step may have disposed the run, which set the state to -1.
        // Writing 1 over it would bring the disposed run back to life at the next step.
        if (!self->disposing)
            self->state = 1;
        return true;
    }
    // Both marks are set before the callback, so script code called from here already sees a
    // finished wait, and a nested MoveNext returns false instead of finishing it twice.
    wait->isDone = true;
    self->state = -1;
    if (wait->onDone != nullptr)
        SkarrowCallbacks::SafeInvoke<void>(wait->onDone);
    else if (wait->onDoneWithWait != nullptr)
        SkarrowCallbacks::SafeInvoke<void>(wait->onDoneWithWait, wait);
    return false;
}

extern "C" void Skarrow_TimedWaitRun_Reset(Skarrow_TimedWaitRun_t*, const QorvMethod*)
{
    // As with iterators the C# compiler generates, a run cannot be rewound. Call Run on the wait
    // again to get a new one.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_TimedWaitRun_Dispose(Skarrow_TimedWaitRun_t* self, const QorvMethod*)
{
    // Ends the run quietly: no callback is called and isDone is not set. The flag covers a Dispose
    // made from inside MoveNext, which would otherwise write the state again.
    NullCheck(self)->disposing = true;
    self->state = -1;
}

// --- TimedWaitFactory, TimeConfig ------------------------------------------------------------------------

extern "C" Skarrow_TimedWait_t* Skarrow_TimedWaitFactory_ForSeconds(float seconds, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedWaitFactory_ForSeconds);
    auto* wait = qorv::codegen::New<Skarrow_TimedWait_t>(QORV_CLASS("Skarrow.TimedWait"));
    // No condition is set, so MoveNext keeps waiting until the time is up and the wait ends as
    // timed out.
    wait->timeout = seconds;
    return wait;
}

extern "C" Skarrow_TimedWait_t* Skarrow_TimedWaitFactory_While(System_Func_1_Boolean_t* condition,
                                                               const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedWaitFactory_While);
    auto* wait = qorv::codegen::New<Skarrow_TimedWait_t>(QORV_CLASS("Skarrow.TimedWait"));
    // The timeout stays zero, which switches the time limit off. The wait ends when the condition
    // first returns false, and timedOut is not set by the run.
    wait->keepWaiting = condition;
    return wait;
}

extern "C" void Skarrow_TimeConfig_ctor(Skarrow_TimeConfig_t* self, Skarrow_TimedWait_t* config,
                                        const QorvMethod*)
{
    // Holds the wait itself, so the two methods below act directly on the wait that the caller is
    // building.
    NullCheck(self)->_config = config;
}

extern "C" void Skarrow_TimeConfig_UseRealTime(Skarrow_TimeConfig_t* self, const QorvMethod*)
{
    // The value 1 makes MoveNext read realtimeSinceStartup; any other value makes it read the game
    // clock.
    NullCheck(NullCheck(self)->_config)->timeSource = 1;
}

extern "C" void Skarrow_TimeConfig_UseGameTime(Skarrow_TimeConfig_t* self, const QorvMethod*)
{
    NullCheck(NullCheck(self)->_config)->timeSource = 0;
}
