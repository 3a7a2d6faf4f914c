// Skarrow.LandingEffect, Skarrow.RandomBlinkEffect and their hide routine (EffectSwitches.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Character.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/EffectHideRoutine.h"
#include "Skarrow/LandingEffect.h"
#include "Skarrow/RandomBlinkEffect.h"
#include "VexelEngine/CharacterController.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/WaitForSeconds.h"
#include "Skarrow/EffectSwitches.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;

namespace
{
// The air time a landing needs to show the children (LandingEffect.MinimumAirTime).
constexpr float kMinimumAirTime = 0.1f;

// Uses the engine's own comparison, which also counts a destroyed object as null although the
// pointer to it is still set. The untyped parameter spares callers a cast, but the target must be
// an engine object.
bool Alive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// One slot per direct child of the behaviour's transform, each hidden.
QorvArray* CollectHiddenChildren(void* behaviour, QorvClass* objectClass)
{
    VexelEngine_Transform_t* own =
        VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(behaviour), nullptr);
    const int32_t count = VexelEngine_Transform_get_childCount_Wrapper(own, nullptr);
    // The length is fixed here. Children added later are not in the array, so they are neither
    // shown nor hidden by the effect.
    QorvArray* children = qorv::codegen::NewArray(objectClass, count);
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(own, i, nullptr);
        VexelEngine_GameObject_t* object = VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(child), nullptr);
        ArrayElement<VexelEngine_GameObject_t*>(children, i) = object;
        VexelEngine_GameObject_SetActive_Wrapper(object, false, nullptr);
    }
    return children;
}

// Accepts a null array, as there is before Start has collected the children.
void SetChildrenActive(QorvArray* children, bool active)
{
    if (children == nullptr)
        return;
    for (int32_t i = 0; i < ArrayLength(children); ++i)
    {
        VexelEngine_GameObject_t* child = ArrayElement<VexelEngine_GameObject_t*>(children, i);
        // A child can have been destroyed since it was collected. Its slot is then skipped and the
        // others are still switched.
        if (Alive(child))
            VexelEngine_GameObject_SetActive_Wrapper(child, active, nullptr);
    }
}

// Shows the children and replaces the previous hide routine on the coroutine host by a new one.
void ShowAndRestartTimer(QorvArray* children, float duration, QorvObject** hideRoutine, QorvClass* routineClass)
{
    SetChildrenActive(children, true);
    // Without this stop the older timer would hide the children too early. With a duration of 0.3,
    // triggers at 0.0 and 0.2 would lead to hiding at 0.3, but the second one should last until
    // 0.5. The field is not cleared when a routine ends, so the routine stopped here may already
    // have finished.
    if (*hideRoutine != nullptr)
        Skarrow_CoroutineHost_Stop(*hideRoutine, nullptr);
    // A routine runs once and cannot be rewound, so each trigger gets a new object.
    auto* routine = qorv::codegen::New<Skarrow_EffectHideRoutine_t>(routineClass);
    Skarrow_EffectHideRoutine_ctor(routine, children, duration, nullptr);
    *hideRoutine = reinterpret_cast<QorvObject*>(routine);
    Skarrow_CoroutineHost_Start(*hideRoutine, nullptr);
}
} // namespace

// --- EffectHideRoutine -----------------------------------------------------------------------------

extern "C" void Skarrow_EffectHideRoutine_ctor(Skarrow_EffectHideRoutine_t* self, QorvArray* children,
                                               float duration, const QorvMethod*)
{
    // Keeps a reference to the owner's array, not a copy of it.
    NullCheck(self)->children = children;
    self->duration = duration;
    self->step = 0;
}

// Holds the wait object between the first and the second MoveNext, and null once the wait is over.
extern "C" QorvObject* Skarrow_EffectHideRoutine_get_Current(Skarrow_EffectHideRoutine_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Always raises: restarting is done by ShowAndRestartTimer, which makes a new routine.
extern "C" void Skarrow_EffectHideRoutine_Reset(Skarrow_EffectHideRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Runs as a small state machine. Step 0 hands out the wait and returns true, step 1 hides the
// children and returns false, and step 2 returns false with no further effect, so an extra call
// does no harm.
extern "C" bool Skarrow_EffectHideRoutine_MoveNext(Skarrow_EffectHideRoutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EffectHideRoutine_MoveNext);
    NullCheck(self);
    if (self->step == 0)
    {
        self->step = 1;
        auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        // The duration is written straight into the field, as no constructor is called on the wait
        // object.
        wait->m_Seconds = self->duration;
        self->current = reinterpret_cast<QorvObject*>(wait);
        return true;
    }
    if (self->step == 1)
    {
        self->step = 2;
        self->current = nullptr;
        SetChildrenActive(self->children, false);
    }
    return false;
}

// --- LandingEffect ---------------------------------------------------------------------------------

extern "C" void Skarrow_LandingEffect_ctor(Skarrow_LandingEffect_t* self, const QorvMethod*)
{
    // The air time below starts at 0, under the 0.1 minimum, so an effect that starts on the
    // ground does not show at once.
    NullCheck(self)->showDuration = 0.3f;
    self->lookDirection = Vector3f(0.0f, 0.0f, 1.0f);
    self->airTime = 0.0f;
}

extern "C" void Skarrow_LandingEffect_Start(Skarrow_LandingEffect_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LandingEffect_Start);
    NullCheck(self);
    // Comes before the character lookup, so the children are hidden even when there is no
    // character.
    self->children = CollectHiddenChildren(self, QORV_CLASS("VexelEngine.GameObject"));
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    // The controller is looked up only here. If no character is alive at this point the field
    // stays as it was, and Update keeps returning early.
    if (Alive(character))
        self->controller = character->controller;
}

extern "C" void Skarrow_LandingEffect_Update(Skarrow_LandingEffect_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LandingEffect_Update);
    NullCheck(self);
    // Without a controller the effect cannot tell a landing and stays hidden.
    if (!Alive(self->controller))
        return;
    // Read once, so the landing test and the air time count below work with the same answer within
    // a frame.
    const bool grounded = VexelEngine_CharacterController_get_isGrounded_Wrapper(self->controller, nullptr);
    // Tests the air time of the earlier frames, so it must come before the reset below. With
    // frames of 0.02, three frames in the air give 0.06 and show nothing, while six give about
    // 0.12 and show the children. The reset then keeps the next grounded frame from triggering
    // again.
    if (self->airTime >= kMinimumAirTime && grounded)
        ShowAndRestartTimer(self->children, self->showDuration, &self->hideRoutine, QORV_CLASS("Skarrow.EffectHideRoutine"));
    if (self->children != nullptr && ArrayLength(self->children) > 0)
    {
        // The children are switched together, so the first one stands for all. While it is active
        // the effect's own transform is turned to the fixed direction every frame, which undoes
        // rotation taken over from a parent.
        VexelEngine_GameObject_t* first = ArrayElement<VexelEngine_GameObject_t*>(self->children, 0);
        if (Alive(first) && VexelEngine_GameObject_get_activeSelf_Wrapper(first, nullptr))
            VexelEngine_Transform_set_rotation(
                VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr),
                VexelEngine_Quaternion_LookRotation_VexelEngine_Vector3_VexelEngine_Vector3(
                    self->lookDirection, Vector3f::yAxis, nullptr),
                nullptr);
    }
    if (grounded)
        self->airTime = 0.0f;
    else
        self->airTime += VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
}

// --- RandomBlinkEffect -----------------------------------------------------------------------------

extern "C" void Skarrow_RandomBlinkEffect_ctor(Skarrow_RandomBlinkEffect_t* self, const QorvMethod*)
{
    // Starting at 0 makes the first Update draw an interval instead of showing the children.
    NullCheck(self)->countdown = 0.0f;
}

extern "C" void Skarrow_RandomBlinkEffect_Start(Skarrow_RandomBlinkEffect_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RandomBlinkEffect_Start);
    NullCheck(self)->children = CollectHiddenChildren(self, QORV_CLASS("VexelEngine.GameObject"));
}

extern "C" void Skarrow_RandomBlinkEffect_Update(Skarrow_RandomBlinkEffect_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RandomBlinkEffect_Update);
    NullCheck(self);
    if (self->countdown <= 0.0f)
    {
        // The frame that draws an interval does not count it down. A drawn value of 0 or less
        // leads to another draw in the next frame, without a blink.
        self->countdown = VexelEngine_Random_Range_Single_Single_Wrapper(self->minInterval, self->maxInterval, nullptr);
        return;
    }
    self->countdown -= VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    // With 0.03 left and a frame of 0.05 the countdown ends at -0.02 and the children are shown.
    // The value stays there, so the next Update draws a new interval, and the 0.02 overshoot is
    // not carried over.
    if (self->countdown <= 0.0f)
        ShowAndRestartTimer(self->children, self->showDuration, &self->hideRoutine, QORV_CLASS("Skarrow.EffectHideRoutine"));
}
