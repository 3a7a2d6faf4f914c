// The smoothed values' frame steps (SmoothFloat.decl, SmoothedValues.SmoothVector3)
// and the motion behaviours of MotionHelpers.decl.
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/MouseOrbit.h"
#include "Skarrow/ObjectSequence.h"
#include "Skarrow/Rotator.h"
#include "Skarrow/SmoothFloat.h"
#include "Skarrow/Spinner.h"
#include "Skarrow/SmoothedValues.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/MotionHelpers.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Uses the engine's comparison instead of a pointer test, since a destroyed object can still be
// referenced by a pointer that is not null.
bool MotionAlive(const void* object)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(object));
}

// The void* lets the behaviours here pass their own struct types. The cast is unchecked, so the
// argument must really be a component.
VexelEngine_Transform_t* MotionTransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

// One damping step of a value; a NaN result leaves the value and its velocity as they were and
// answers true. (Keeping the velocity lets the value move again once the target is a number.)
bool DampStep(float& current, float target, float& velocity, float smoothTime, float deltaTime)
{
    // SmoothDamp writes the velocity through its reference, so it works on a copy that can be
    // thrown away with a NaN result.
    float stepVelocity = velocity;
    // The infinite maximum speed means the step is not capped.
    const float next = VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(
        current, target, &stepVelocity, smoothTime, std::numeric_limits<float>::infinity(), deltaTime, nullptr);
    if (std::isnan(next))
        return true;
    // Value and velocity are stored as a pair, because the next step continues from both.
    current = next;
    velocity = stepVelocity;
    return false;
}

// Declared apart from its definition because GCC does not accept the attribute there. It makes the
// compiler check the arguments against the format.
QorvString* FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
QorvString* FormatText(const char* format, ...)
{
    // vsnprintf cuts longer text at 255 characters plus the terminator. The longest format here,
    // SmoothVector3's, has 75 fixed characters and ten %g numbers of at most 12 each, 195 in all,
    // so it fits.
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return qorv::codegen::NewString(text);
}
} // namespace

// --- SmoothFloat -------------------------------------------------------------------------------------

extern "C" void Skarrow_SmoothFloat_ctor(Skarrow_SmoothFloat_t* self, float target, float smoothTime,
                                         const QorvMethod*)
{
    NullCheck(self);
    self->target = target;
    self->smoothTime = smoothTime;
    // Starting on the target with no velocity keeps the value at rest until the target is changed.
    self->current = target;
    self->velocity = 0.0f;
}

// Takes the time step from the caller, where the other Update uses the frame's delta time, and
// reports nothing about a discarded step.
extern "C" void Skarrow_SmoothFloat_Update_Single(Skarrow_SmoothFloat_t* self, float deltaTime, const QorvMethod*)
{
    NullCheck(self);
    // Written as a negation so that a NaN smooth time also lands here, along with zero and
    // negative ones: the value jumps straight to the target.
    if (!(self->smoothTime > 0.0f))
    {
        self->current = self->target;
        return;
    }
    float velocity = self->velocity;
    const float next = VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(
        self->current, self->target, &velocity, self->smoothTime, INFINITY, deltaTime, nullptr);
    // Either NaN would feed into every later step and never leave, so the whole step is dropped
    // and the old pair kept.
    if (std::isnan(next) || std::isnan(velocity))
        return;
    self->current = next;
    self->velocity = velocity;
}

extern "C" float Skarrow_SmoothFloat_get_Target(Skarrow_SmoothFloat_t* self, const QorvMethod*)
{
    return NullCheck(self)->target;
}

extern "C" void Skarrow_SmoothFloat_set_Target(Skarrow_SmoothFloat_t* self, float value, const QorvMethod*)
{
    // Only the goal moves. The current value and velocity stay, so the motion bends towards the
    // new target without a jump.
    NullCheck(self)->target = value;
}

extern "C" float Skarrow_SmoothFloat_get_SmoothTime(Skarrow_SmoothFloat_t* self, const QorvMethod*)
{
    return NullCheck(self)->smoothTime;
}

extern "C" void Skarrow_SmoothFloat_set_SmoothTime(Skarrow_SmoothFloat_t* self, float value, const QorvMethod*)
{
    // Stored without a range check; zero or less makes the Update with a given time step jump to
    // the target.
    NullCheck(self)->smoothTime = value;
}

extern "C" float Skarrow_SmoothFloat_get_Current(Skarrow_SmoothFloat_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_SmoothFloat_set_Current(Skarrow_SmoothFloat_t* self, float value, const QorvMethod*)
{
    // Moves the value at once but keeps the velocity, so the next step starts with the speed it
    // had before.
    NullCheck(self)->current = value;
}

extern "C" bool Skarrow_SmoothFloat_Update(Skarrow_SmoothFloat_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Answers true when the step was discarded as NaN. The smooth time is passed on as it is,
    // without the jump that the other Update makes for zero or less.
    return DampStep(self->current, self->target, self->velocity, self->smoothTime,
                    VexelEngine_Time_get_deltaTime_Wrapper(nullptr));
}

extern "C" QorvString* Skarrow_SmoothFloat_ToString(Skarrow_SmoothFloat_t* self, const QorvMethod*)
{
    NullCheck(self);
    // %g gives six significant digits, so 1234567 is written as 1.23457e+06: text for reading, not
    // for restoring the value.
    return FormatText("SmoothFloat(target %g, current %g, smooth time %g)", double(self->target),
                      double(self->current), double(self->smoothTime));
}

// --- SmoothedValues.SmoothVector3 ---------------------------------------------------------------------

extern "C" void Skarrow_SmoothedValues_SmoothVector3_ctor(Skarrow_SmoothedValues_SmoothVector3_t* self, Vector3f initial,
                                                   float smoothTime, const QorvMethod*)
{
    NullCheck(self);
    // Target and current start equal, as in SmoothFloat, so the vector rests until one of them is
    // set.
    self->target = initial;
    self->current = initial;
    self->smoothTime = smoothTime;
    self->velocity = Vector3f::zero;
}

extern "C" Vector3f Skarrow_SmoothedValues_SmoothVector3_get_Target(Skarrow_SmoothedValues_SmoothVector3_t* self, const QorvMethod*)
{
    return NullCheck(self)->target;
}

extern "C" void Skarrow_SmoothedValues_SmoothVector3_set_Target(Skarrow_SmoothedValues_SmoothVector3_t* self, Vector3f value,
                                                         const QorvMethod*)
{
    NullCheck(self)->target = value;
}

extern "C" float Skarrow_SmoothedValues_SmoothVector3_get_SmoothTime(Skarrow_SmoothedValues_SmoothVector3_t* self,
                                                              const QorvMethod*)
{
    return NullCheck(self)->smoothTime;
}

extern "C" void Skarrow_SmoothedValues_SmoothVector3_set_SmoothTime(Skarrow_SmoothedValues_SmoothVector3_t* self, float value,
                                                             const QorvMethod*)
{
    NullCheck(self)->smoothTime = value;
}

extern "C" Vector3f Skarrow_SmoothedValues_SmoothVector3_get_Current(Skarrow_SmoothedValues_SmoothVector3_t* self,
                                                              const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_SmoothedValues_SmoothVector3_set_Current(Skarrow_SmoothedValues_SmoothVector3_t* self, Vector3f value,
                                                          const QorvMethod*)
{
    // The velocity is left alone; after a teleport the next step still carries the old motion.
    NullCheck(self)->current = value;
}

extern "C" Vector3f Skarrow_SmoothedValues_SmoothVector3_get_Velocity(Skarrow_SmoothedValues_SmoothVector3_t* self,
                                                               const QorvMethod*)
{
    return NullCheck(self)->velocity;
}

extern "C" bool Skarrow_SmoothedValues_SmoothVector3_Update(Skarrow_SmoothedValues_SmoothVector3_t* self, const QorvMethod*)
{
    NullCheck(self);
    bool discarded = false;
    // Each axis is damped on its own with its own velocity, so a NaN on one axis leaves that
    // component as it was while the others go on moving.
    for (int axis = 0; axis < 3; ++axis)
        discarded = DampStep(self->current[axis], self->target[axis], self->velocity[axis], self->smoothTime,
                             VexelEngine_Time_get_deltaTime_Wrapper(nullptr));
    return discarded;
}

extern "C" QorvString* Skarrow_SmoothedValues_SmoothVector3_ToString(Skarrow_SmoothedValues_SmoothVector3_t* self,
                                                              const QorvMethod*)
{
    NullCheck(self);
    const Vector3f& t = self->target;
    const Vector3f& c = self->current;
    const Vector3f& v = self->velocity;
    return FormatText("SmoothVector3(target (%g, %g, %g), current (%g, %g, %g), smooth time %g, velocity (%g, %g, %g))",
                      double(t.x), double(t.y), double(t.z), double(c.x), double(c.y), double(c.z),
                      double(self->smoothTime), double(v.x), double(v.y), double(v.z));
}

// --- Rotator, Spinner ------------------------------------------------------------------------------------

extern "C" void Skarrow_Rotator_Awake(Skarrow_Rotator_t* self, const QorvMethod*)
{
    // Update relies on this cached transform, so Awake must have run before the first turn.
    NullCheck(self)->cachedTransform = MotionTransformOf(self);
}

extern "C" void Skarrow_Rotator_Update(Skarrow_Rotator_t* self, const QorvMethod*)
{
    const Vector3f speed = NullCheck(self)->degreesPerSecond;
    // A rotator at rest returns before it touches the transform.
    if (speed.x == 0.0f && speed.y == 0.0f && speed.z == 0.0f)
        return;
    // Scaling by the frame time makes the speed independent of the frame rate: 90 degrees per
    // second over a 0.02 s frame turns 1.8 degrees.
    VexelEngine_Transform_Rotate_VexelEngine_Vector3(
        NullCheck(self->cachedTransform), speed * VexelEngine_Time_get_deltaTime_Wrapper(nullptr), nullptr);
}

extern "C" void Skarrow_Spinner_Start(Skarrow_Spinner_t*, const QorvMethod*)
{
}

extern "C" void Skarrow_Spinner_Update(Skarrow_Spinner_t* self, const QorvMethod*)
{
    // A fixed half degree about x per Update, not scaled by time: 60 updates in a second turn it
    // 30 degrees, 30 updates 15.
    VexelEngine_Transform_Rotate_VexelEngine_Vector3(MotionTransformOf(NullCheck(self)), Vector3f(0.5f, 0.0f, 0.0f),
                                                     nullptr);
}

// --- MouseOrbit --------------------------------------------------------------------------------------------

extern "C" void Skarrow_MouseOrbit_ctor(Skarrow_MouseOrbit_t* self, const QorvMethod*)
{
    // At distance zero the camera would sit on the focus point and LookAt would have no direction.
    NullCheck(self)->distance = 1.0f;
}

extern "C" void Skarrow_MouseOrbit_Update(Skarrow_MouseOrbit_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Without a live target the scroll and drag input is ignored too, so distance and angles stay
    // as they were.
    if (!MotionAlive(self->target))
        return;
    // Scrolling up moves closer: one scroll unit in a 0.02 s frame changes the distance by -0.2,
    // from 1.0 to 0.8.
    self->distance +=
        VexelEngine_Input_get_mouseScrollDelta(nullptr).y * VexelEngine_Time_get_deltaTime_Wrapper(nullptr) * -10.0f;
    if (VexelEngine_Input_GetMouseButton_Wrapper(0, nullptr))
    {
        const Vector3f mouse = VexelEngine_Input_get_mousePosition(nullptr);
        // Zero marks that no drag is under way. The first frame of a drag takes the present
        // position as its start, so its delta is zero and the view does not jump.
        if (self->lastMousePosition == Vector3f::zero)
            self->lastMousePosition = mouse;
        const Vector3f delta = mouse - self->lastMousePosition;
        self->orbitAngles.y += delta.x;
        // The pitch stops short of straight up or down, where the view direction would line up
        // with the y axis given to LookAt. At 80 with a delta.y of -15 the sum is 95 and is held
        // at 89.
        self->orbitAngles.x = std::fmin(std::fmax(self->orbitAngles.x - delta.y, -89.0f), 89.0f);
        self->lastMousePosition = mouse;
    }
    else
    {
        // Releasing the button ends the drag, so movement made in between is not applied when the
        // next one starts.
        self->lastMousePosition = Vector3f::zero;
    }
    // The orbit step may run script code (a destroyed target); look the target up again.
    if (!MotionAlive(self->target))
        return;
    const Vector3f focus = VexelEngine_Transform_get_position(self->target, nullptr) + self->targetOffset;
    const Quaternionf rotation = VexelEngine_Quaternion_Euler_VexelEngine_Vector3(self->orbitAngles, nullptr);
    // This vector points from the camera to the focus. With both angles zero it is +z, so at
    // distance 1 the camera sits one unit towards -z from the focus.
    const Vector3f back =
        VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Vector3(rotation, Vector3f::zAxis, nullptr);
    VexelEngine_Transform_t* transform = MotionTransformOf(self);
    // The position is set first because LookAt aims from where the transform now stands.
    VexelEngine_Transform_set_position(transform, focus - back * self->distance, nullptr);
    VexelEngine_Transform_LookAt_VexelEngine_Vector3_VexelEngine_Vector3(transform, focus, Vector3f::yAxis, nullptr);
}

// --- ObjectSequence ----------------------------------------------------------------------------------------

namespace
{
// A null array counts as empty, so the callers need no test of their own.
int32_t SequenceCount(Skarrow_ObjectSequence_t* self)
{
    return self->objects != nullptr ? qorv::codegen::ArrayLength(self->objects) : 0;
}

// An index outside the list gives null, which SetActiveSafe skips. That lets Show and Update pass
// stale or forced indexes after the list has changed.
VexelEngine_GameObject_t* SequenceObject(Skarrow_ObjectSequence_t* self, int32_t index)
{
    if (index < 0 || index >= SequenceCount(self))
        return nullptr;
    return qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->objects, index);
}

float StepTime(Skarrow_ObjectSequence_t* self)
{
    const int32_t count = SequenceCount(self);
    // The duration covers one pass over the whole list: 3 seconds over 6 objects is 0.5 each. An
    // empty list gives 0 instead of a division by zero.
    return count > 0 ? self->duration / float(count) : 0.0f;
}
} // namespace

extern "C" void Skarrow_ObjectSequence_ctor(Skarrow_ObjectSequence_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ObjectSequence_ctor);
    NullCheck(self);
    self->objects = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GameObject"), 0);
    // A negative forced index means none is forced, and a negative current index that nothing has
    // been shown yet.
    self->forcedIndex = -1;
    self->currentIndex = -1;
}

extern "C" void Skarrow_ObjectSequence_Start(Skarrow_ObjectSequence_t* self, const QorvMethod*)
{
    Skarrow_ObjectSequence_Begin(self, nullptr);
}

// Draws the start index and duration anew, then lets Restart apply them; calling Restart alone
// repeats the run with the values drawn last.
extern "C" void Skarrow_ObjectSequence_Begin(Skarrow_ObjectSequence_t* self, const QorvMethod*)
{
    NullCheck(self);
    self->startIndex = self->randomStart ? VexelEngine_Random_Range_Int32_Int32(0, SequenceCount(self), nullptr) : 0;
    // A random duration needs a real range: 2 to 5 draws between them, while 4 and 4, or 5 and 2,
    // simply give the minimum.
    self->duration = self->minDuration < self->maxDuration
                         ? VexelEngine_Random_Range_Single_Single_Wrapper(self->minDuration, self->maxDuration, nullptr)
                         : self->minDuration;
    Skarrow_ObjectSequence_Restart(self, nullptr);
}

extern "C" void Skarrow_ObjectSequence_Restart(Skarrow_ObjectSequence_t* self, const QorvMethod*)
{
    NullCheck(self)->delayLeft = self->startDelay;
    // The first object appears at once; the start delay holds back only the steps that follow.
    Skarrow_ObjectSequence_Show(self, self->startIndex, nullptr);
    // Computed after Show, whose script code may have changed the list, so the count is the
    // present one.
    self->stepTimeLeft = StepTime(self);
}

extern "C" void Skarrow_ObjectSequence_Show(Skarrow_ObjectSequence_t* self, int32_t index, const QorvMethod*)
{
    NullCheck(self);
    // The old object is switched off before the new one goes on. Showing the index already current
    // therefore turns that object off and on again.
    if (self->currentIndex >= 0)
        Skarrow_ObjectSequence_SetActiveSafe(SequenceObject(self, self->currentIndex), false, nullptr);
    // Stored before the activation, so script code run by it sees the new index.
    self->currentIndex = index;
    Skarrow_ObjectSequence_SetActiveSafe(SequenceObject(self, index), true, nullptr);
}

extern "C" void Skarrow_ObjectSequence_set_ForcedIndex(Skarrow_ObjectSequence_t* self, int32_t value,
                                                       const QorvMethod*)
{
    // Takes effect in the next Update that gets past the start delay; a negative value hands
    // control back to the sequence.
    NullCheck(self)->forcedIndex = value;
}

extern "C" float Skarrow_ObjectSequence_get_Duration(Skarrow_ObjectSequence_t* self, const QorvMethod*)
{
    return NullCheck(self)->duration;
}

extern "C" void Skarrow_ObjectSequence_ShowAll(Skarrow_ObjectSequence_t* self, const QorvMethod*)
{
    // Leaves the current index alone, so the next step switches off only that one object and the
    // others stay on.
    NullCheck(self);
    // Activation runs script code (OnEnable), which may change the list: read it by index each time.
    for (int32_t i = 0; i < SequenceCount(self); ++i)
        Skarrow_ObjectSequence_SetActiveSafe(SequenceObject(self, i), true, nullptr);
}

extern "C" void Skarrow_ObjectSequence_Update(Skarrow_ObjectSequence_t* self, const QorvMethod*)
{
    NullCheck(self);
    const float delta = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    if (self->delayLeft > 0.0f)
    {
        self->delayLeft -= delta;
        // The frame in which the delay runs out goes on to the steps below instead of waiting for
        // another Update.
        if (self->delayLeft > 0.0f)
            return;
    }
    if (self->forcedIndex >= 0)
    {
        if (self->forcedIndex != self->currentIndex)
        {
            // With no time left on the step, the sequence moves to the object after the forced one
            // in the first Update after the forcing ends.
            self->stepTimeLeft = 0.0f;
            Skarrow_ObjectSequence_Show(self, self->forcedIndex, nullptr);
        }
        return;
    }
    if (self->stepTimeLeft > 0.0f)
    {
        // The change comes in the Update after the time has run out: 0.5 with frames of 0.2 goes
        // to 0.3, 0.1 and -0.1, and the fourth Update steps. The overshoot is not carried over.
        self->stepTimeLeft -= delta;
        return;
    }
    int32_t next = self->currentIndex + 1;
    // With three objects and index 2, next is 3: a loop goes back to 0, otherwise the sequence
    // ends. The count is read afresh, so a shortened list ends early.
    if (next >= SequenceCount(self))
    {
        if (!self->loop)
        {
            Skarrow_ObjectSequence_SetActiveSafe(SequenceObject(self, self->currentIndex), false, nullptr);
            self->currentIndex = 0;
            // Deactivation runs script code (OnDisable) that may destroy this component.
            if (MotionAlive(self))
            {
                VexelEngine_GameObject_t* own =
                    VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self),
                                                                 nullptr);
                Skarrow_ObjectSequence_SetActiveSafe(own, false, nullptr);
            }
            return;
        }
        next = 0;
    }
    Skarrow_ObjectSequence_Show(self, next, nullptr);
    self->stepTimeLeft = StepTime(self);
}

extern "C" void Skarrow_ObjectSequence_SetActiveSafe(VexelEngine_GameObject_t* gameObject, bool active,
                                                     const QorvMethod*)
{
    // Array slots can be null or hold destroyed objects, and SequenceObject answers null for a bad
    // index; all of these are passed over quietly.
    if (MotionAlive(gameObject))
        VexelEngine_GameObject_SetActive_Wrapper(gameObject, active, nullptr);
}
