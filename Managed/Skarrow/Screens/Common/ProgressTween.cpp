// Skarrow.ProgressTween and Skarrow.ProgressTweenRoutine (ProgressTween.decl).
#include <algorithm>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "mscorlib/Action.h"
#include "Skarrow/ProgressTween.h"
#include "Skarrow/ProgressTweenRoutine.h"
#include "VexelEngine/Time.h"
#include "Skarrow/ProgressTween.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Fills the routine's fields directly without running its constructor, so the default of 1 for the
// end value does not apply and every caller has to pass both ends.
QorvObject* MakeProgressRoutine(float duration, System_Action_1_Single_t* callback, float from, float to, bool scaled,
                                QorvClass* routineClass)
{
    auto* routine = qorv::codegen::New<Skarrow_ProgressTweenRoutine_t>(routineClass);
    routine->duration = duration;
    routine->callback = callback;
    routine->from = from;
    routine->to = to;
    routine->scaled = scaled;
    return reinterpret_cast<QorvObject*>(routine);
}
} // namespace

// Reports plain progress from 0 to 1, measured in real time, so game time scaling does not affect
// it.
extern "C" QorvObject* Skarrow_ProgressTween_Run_Single_System_Action_1_Single(float duration,
                                                                               System_Action_1_Single_t* callback,
                                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProgressTween_Run_Single_System_Action_1_Single);
    return MakeProgressRoutine(duration, callback, 0.0f, 1.0f, false, QORV_CLASS("Skarrow.ProgressTweenRoutine"));
}

extern "C" QorvObject* Skarrow_ProgressTween_Run_Single_System_Action_1_Single_Single_Single(
    float duration, System_Action_1_Single_t* callback, float from, float to, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProgressTween_Run_Single_System_Action_1_Single_Single_Single);
    return MakeProgressRoutine(duration, callback, from, to, false, QORV_CLASS("Skarrow.ProgressTweenRoutine"));
}

// Differs from the overloads above only in its clock: it follows Time.time, so the tween slows
// down or halts with the game's time scale.
extern "C" QorvObject* Skarrow_ProgressTween_RunScaled(float duration, System_Action_1_Single_t* callback, float from,
                                                       float to, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProgressTween_RunScaled);
    return MakeProgressRoutine(duration, callback, from, to, true, QORV_CLASS("Skarrow.ProgressTweenRoutine"));
}

extern "C" void Skarrow_ProgressTweenRoutine_ctor(Skarrow_ProgressTweenRoutine_t* self, const QorvMethod*)
{
    NullCheck(self)->to = 1.0f;
}

// Yields nothing to wait for, so the pace is set by whoever calls MoveNext.
extern "C" QorvObject* Skarrow_ProgressTweenRoutine_get_Current(Skarrow_ProgressTweenRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

// Each call reads the clock, passes one value to the callback and returns whether to go on. The
// value comes from elapsed time, not from the number of calls, so irregular calls do not change
// the total duration.
extern "C" bool Skarrow_ProgressTweenRoutine_MoveNext(Skarrow_ProgressTweenRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->finished)
        return false;
    const float t = self->scaled ? VexelEngine_Time_get_time_Wrapper(nullptr)
                                 : VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
    // The clock starts at the first MoveNext, not when the routine is created, so a routine held
    // back for a while still runs for its full duration.
    if (!self->started)
    {
        self->started = true;
        self->start = t;
        self->end = t + self->duration;
        // A duration of zero or less avoids the division and also fails the test below, so the
        // first call reports the end value and finishes.
        self->inverse = self->duration > 0.0f ? 1.0f / self->duration : 0.0f;
        self->offset = self->start * self->inverse;
    }
    // The callback is script code: it may stop this routine or start others; the routine itself is
    // a plain object and reads only its own fields afterwards.
    if (self->duration > 0.0f && t < self->end)
    {
        // With duration 2 and start 10, inverse is 0.5 and offset is 5; at t = 11 the factor is
        // 5.5 - 5 = 0.5, and a tween from 20 to 40 reports 30. The clamp keeps rounding errors
        // from leaving the range.
        const float factor = std::clamp(t * self->inverse - self->offset, 0.0f, 1.0f);
        SkarrowCallbacks::SafeInvoke<void>(self->callback, self->from + (self->to - self->from) * factor);
        return !self->finished;
    }
    // Set before the callback, so a nested MoveNext made from it returns false and the end value
    // is reported only once.
    self->finished = true;
    // Passes the end value itself instead of an interpolated one, so the tween finishes exactly on
    // it even if the last call comes late.
    SkarrowCallbacks::SafeInvoke<void>(self->callback, self->to);
    return false;
}

// A routine cannot be rewound; running the tween again takes a new one from the Run methods.
extern "C" void Skarrow_ProgressTweenRoutine_Reset(Skarrow_ProgressTweenRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
