// The bodies behind the coroutine tests: Steps walks its value list, Runner makes Steps and
// counts its calls, Quitter hands its calls to a hook, SetupCoroutine.InvokeMember records what
// reached it.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include <functional>
#include "VexelEngine/Coroutines.usages.h"
#include "VexelEngine/LowRangeFilter.h"
#include "VexelEngine/OpaqueFilter.h"
#include "VexelEngine/OpaqueLowRangeFilter.h"
#include "VexelEngine/Quitter.h"
#include "VexelEngine/RenderTexture.h"
#include "VexelEngine/Runner.h"
#include "VexelEngine/SetupCoroutine.h"
#include "VexelEngine/Steps.h"

namespace
{
// Supplies script bodies whose effects a test can read back from object fields, from the statics
// of SetupCoroutine or through one shared hook. The enumerator-returning methods build their
// result with NewSteps, and a caller then drives that object through MoveNext and get_Current.
// NewSteps takes its classes as arguments because QORV_CLASS is used here in bodies that have run
// QORV_METHOD_PROLOGUE under their own name. The array it creates has one slot that is not written
// here, so such an enumerator yields once: the first MoveNext answers true, the second false.
QorvObject* NewSteps(QorvClass* stepsClass, QorvClass* objectClass)
{
    auto* steps = qorv::codegen::New<Scripts_Steps_t>(stepsClass);
    steps->values = qorv::codegen::NewArray(objectClass, 1);
    return &steps->object;
}
} // namespace

// Returned by reference so that a test can assign or reset the one hook which the Quitter methods
// share. The method name passed to it tells the calls apart.
std::function<void(const char* method, QorvObject* self)>& QuitterHook()
{
    static std::function<void(const char*, QorvObject*)> s_Hook;
    return s_Hook;
}

extern "C" void Scripts_Quitter_Start(Scripts_Quitter_t* self, const QorvMethod*)
{
    // An empty std::function throws std::bad_function_call when invoked, so without this test a
    // Quitter could not run unless a hook was set.
    if (QuitterHook())
        QuitterHook()("Start", &self->object);
}

extern "C" void Scripts_Quitter_OnRenderImage(Scripts_Quitter_t* self, VexelEngine_RenderTexture_t*,
                                              VexelEngine_RenderTexture_t*, const QorvMethod*)
{
    if (QuitterHook())
        QuitterHook()("OnRenderImage", &self->object);
}

// The three filter bodies are empty and ignore both textures, so a call to them leaves nothing
// behind in the script object.
extern "C" void Scripts_OpaqueFilter_OnRenderImage(Scripts_OpaqueFilter_t*, VexelEngine_RenderTexture_t*,
                                                   VexelEngine_RenderTexture_t*, const QorvMethod*)
{
}

extern "C" void Scripts_LowRangeFilter_OnRenderImage(Scripts_LowRangeFilter_t*, VexelEngine_RenderTexture_t*,
                                                     VexelEngine_RenderTexture_t*, const QorvMethod*)
{
}

extern "C" void Scripts_OpaqueLowRangeFilter_OnRenderImage(Scripts_OpaqueLowRangeFilter_t*,
                                                           VexelEngine_RenderTexture_t*,
                                                           VexelEngine_RenderTexture_t*, const QorvMethod*)
{
}

extern "C" void Scripts_Quitter_OnDisable(Scripts_Quitter_t* self, const QorvMethod*)
{
    if (QuitterHook())
        QuitterHook()("OnDisable", &self->object);
}

extern "C" void Scripts_Quitter_OnDestroy(Scripts_Quitter_t* self, const QorvMethod*)
{
    if (QuitterHook())
        QuitterHook()("OnDestroy", &self->object);
}

extern "C" QorvObject* Scripts_Quitter_OnBecameVisible(Scripts_Quitter_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Scripts_Quitter_OnBecameVisible);
    // The hook runs before the enumerator is allocated, so whatever it does happens ahead of the
    // first MoveNext on the result.
    if (QuitterHook())
        QuitterHook()("OnBecameVisible", &self->object);
    return NewSteps(QORV_CLASS("Scripts.Steps"), QORV_CLASS("System.Object"));
}

extern "C" bool Scripts_Steps_MoveNext(Scripts_Steps_t* self, const QorvMethod* method)
{
    // Counted before the failure test, which makes failAt a call number starting at 1: with moves
    // at 0 and failAt at 2, the first call proceeds and the second throws. With failAt at 0 and
    // moves counting up from 0, the test does not match.
    ++qorv::codegen::NullCheck(self)->moves;
    if (self->moves == self->failAt)
        qorv::codegen::Throw(qorv::vm::Exception::GetInvalidOperationException("MoveNext failed"));
    // A null list counts as finished, the same as one walked to its end. The call is still counted
    // in moves, and current keeps the last value handed out.
    if (self->values == nullptr || self->index >= qorv::codegen::ArrayLength(self->values))
        return false;
    // index names the next value to hand out, so it advances after the read. With two values it
    // goes 0, 1, 2, and the third call finds 2 >= 2 and answers false.
    self->current = qorv::codegen::ArrayElement<QorvObject*>(self->values, self->index++);
    return true;
}

extern "C" QorvObject* Scripts_Steps_get_Current(Scripts_Steps_t* self, const QorvMethod* method)
{
    return qorv::codegen::NullCheck(self)->current;
}

extern "C" void Scripts_Steps_Reset(Scripts_Steps_t* self, const QorvMethod* method)
{
    // Rewinds the position alone. moves runs on, so failAt counts calls across resets, and current
    // stays as it was until the next MoveNext.
    qorv::codegen::NullCheck(self)->index = 0;
}

extern "C" QorvObject* Scripts_Runner_Walk(Scripts_Runner_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Scripts_Runner_Walk);
    // Counts the creation of an enumerator, not its steps; those are counted in the moves field of
    // the returned object.
    ++qorv::codegen::NullCheck(self)->walks;
    return NewSteps(QORV_CLASS("Scripts.Steps"), QORV_CLASS("System.Object"));
}

extern "C" QorvObject* Scripts_Runner_Take(Scripts_Runner_t* self, float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Scripts_Runner_Take);
    qorv::codegen::NullCheck(self)->taken = value;
    return NewSteps(QORV_CLASS("Scripts.Steps"), QORV_CLASS("System.Object"));
}

extern "C" void Scripts_Runner_Pair(Scripts_Runner_t* self, int32_t a, int32_t b, const QorvMethod* method)
{
    // Shares the field taken with Take, so the later of the two calls wins. The sum is formed as
    // an integer and then converted: 2 and 3 leave 5.0f.
    qorv::codegen::NullCheck(self)->taken = float(a + b);
}

extern "C" QorvObject* Scripts_Runner_Hidden(Scripts_Runner_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Scripts_Runner_Hidden);
    return NewSteps(QORV_CLASS("Scripts.Steps"), QORV_CLASS("System.Object"));
}

extern "C" void Scripts_Runner_Ping(Scripts_Runner_t* self, const QorvMethod* method)
{
    ++qorv::codegen::NullCheck(self)->pings;
}

extern "C" void Scripts_Runner_Store(Scripts_Runner_t* self, int32_t value, const QorvMethod* method)
{
    qorv::codegen::NullCheck(self)->stored = value;
}

extern "C" QorvObject* Scripts_Runner_Hear(Scripts_Runner_t* self, QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Scripts_Runner_Hear);
    // Keeps the length of the text rather than the string, in the same field that Store writes. A
    // text of "abc" leaves 3.
    qorv::codegen::NullCheck(self)->stored = qorv::codegen::NullCheck(text)->length;
    return NewSteps(QORV_CLASS("Scripts.Steps"), QORV_CLASS("System.Object"));
}

extern "C" QorvObject* VexelEngine_SetupCoroutine_InvokeMember(QorvObject* behaviour, QorvString* name,
                                                               QorvObject* variable, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SetupCoroutine_InvokeMember);
    auto* statics = VexelEngine_SetupCoroutine_Statics(QORV_CLASS("VexelEngine.SetupCoroutine"));
    // Records the call without invoking the named member, and the null result gives the caller no
    // enumerator to run. A later call overwrites both fields, so a test has to read them before
    // the next one.
    statics->lastMember = name;
    statics->lastVariable = variable;
    return nullptr;
}
