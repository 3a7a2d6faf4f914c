// The follow camera's shake and field-of-view pulse, and the backdrop behaviour
// (CameraEffects.decl, GameCamera.decl), on the rules of RunRules.h.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Run/RunRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/CameraBackdrop.h"
#include "Skarrow/CameraShakeRoutine.h"
#include "Skarrow/FieldOfViewPulseRoutine.h"
#include "Skarrow/GameCamera.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CameraEffects.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Computes the follow camera's shake offset, bump lift and field-of-view pulse, and prepares the
// backdrop at start. Shake and PulseFieldOfView each create a routine object and start it as a
// coroutine on the camera; its MoveNext derives the progress from unscaled time and writes the
// result to the camera. A bump has no routine: Bump and ClearBump set its state, and BumpLift
// turns an elapsed time into a height. The routines test the camera again at each step, because it
// can be destroyed between two steps.
bool EffectsAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The progress of a one-shot effect of `duration` unscaled seconds started at `start`: 0 at the
// start, 1 at the end (and for a duration of 0 or less).
float EffectProgress(float start, float duration)
{
    // Returning here keeps the division below away from zero; an effect without a duration
    // therefore ends in its first MoveNext.
    if (duration <= 0.0f)
        return 1.0f;
    // An effect of 0.3 started at 10.0 gives 0.5 at 10.15; at 10.4 the raw 1.33 is clamped to 1,
    // so a late frame cannot overshoot the end.
    return std::clamp((VexelEngine_Time_get_unscaledTime_Wrapper(nullptr) - start) / duration, 0.0f, 1.0f);
}

void EffectsStartCoroutine(Skarrow_GameCamera_t* camera, void* routine)
{
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(camera), static_cast<QorvObject*>(routine), nullptr);
}

constexpr float kShakeDuration = 0.3f;
constexpr float kShakeStrength = 100.0f;
constexpr float kBumpPi = 3.14159265358979f;
} // namespace

// --- GameCamera: shake and pulse --------------------------------------------------------------------

extern "C" void Skarrow_GameCamera_Shake(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCamera_Shake);
    NullCheck(self);
    // The random walk starts again from zero, so a new shake does not carry on from where the last
    // one ended.
    self->shakeAccumulator = Vector3f(0.0f, 0.0f, 0.0f);
    auto* routine = qorv::codegen::New<Skarrow_CameraShakeRoutine_t>(QORV_CLASS("Skarrow.CameraShakeRoutine"));
    Skarrow_CameraShakeRoutine_ctor(routine, self, kShakeDuration, nullptr);
    EffectsStartCoroutine(self, routine);
}

extern "C" void Skarrow_GameCamera_SetShakeOffset(Skarrow_GameCamera_t* self, float magnitude, const QorvMethod*)
{
    // A single random step that leaves the accumulator alone. The random vector is at most 1 long,
    // so a magnitude of 100 in a frame of 0.02 seconds gives an offset of at most 2 units.
    NullCheck(self)->shakeOffset = VexelEngine_Random_get_insideUnitSphere(nullptr) * magnitude *
                                   VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
}

extern "C" void Skarrow_GameCamera_ResetShakeOffset(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    NullCheck(self)->shakeOffset = Vector3f(0.0f, 0.0f, 0.0f);
}

extern "C" void Skarrow_GameCamera_Bump(Skarrow_GameCamera_t* self, float duration, const QorvMethod*)
{
    NullCheck(self);
    // A bump asked for during another one replaces it and starts from the beginning; the two
    // durations are not added.
    self->bumpElapsed = 0.0f;
    // The comparison is false for a duration that is not a number, which clears the bump too.
    self->bumpDuration = duration > 0.0f ? duration : 0.0f;
}

extern "C" void Skarrow_GameCamera_ClearBump(Skarrow_GameCamera_t* self, const QorvMethod*)
{
    NullCheck(self);
    // A duration of 0 is the state for no bump: BumpLift then answers 0 for whatever elapsed time
    // it is given.
    self->bumpDuration = 0.0f;
    self->bumpElapsed = 0.0f;
}

extern "C" float Skarrow_GameCamera_BumpLift(Skarrow_GameCamera_t* self, float elapsed, const QorvMethod*)
{
    NullCheck(self);
    const float duration = self->bumpDuration;
    // The negated comparisons also catch values that are not numbers. From the full duration on
    // the lift is exactly 0, since the sine would go negative past that point and push the camera
    // down.
    if (!(duration > 0.0f) || !(elapsed > 0.0f) || elapsed >= duration)
        return 0.0f;
    // Half a sine wave: with a duration of 0.5 the lift is about 0.71 of bumpHeight at 0.125, the
    // full height at 0.25, and falls back towards 0 at 0.5.
    return self->bumpHeight * std::sin(kBumpPi * elapsed / duration);
}

extern "C" void Skarrow_GameCamera_PulseFieldOfView(Skarrow_GameCamera_t* self, float duration, float factor,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCamera_PulseFieldOfView);
    NullCheck(self);
    // A request during a running pulse is dropped. The current field of view is read below as the
    // base of the pulse, and a value read halfway through another pulse would be a wrong base.
    if (self->fieldOfViewPulseRunning || !EffectsAlive(self->camera))
        return;
    // Raised before the routine starts, so that a step which ends the pulse at once, as with a
    // duration of 0, is the last to write the flag.
    self->fieldOfViewPulseRunning = true;
    const float start = VexelEngine_Camera_get_fieldOfView_Wrapper(self->camera, nullptr);
    auto* routine =
        qorv::codegen::New<Skarrow_FieldOfViewPulseRoutine_t>(QORV_CLASS("Skarrow.FieldOfViewPulseRoutine"));
    Skarrow_FieldOfViewPulseRoutine_ctor(routine, self, duration, start, factor, nullptr);
    EffectsStartCoroutine(self, routine);
}

// --- CameraShakeRoutine -----------------------------------------------------------------------------

extern "C" void Skarrow_CameraShakeRoutine_ctor(Skarrow_CameraShakeRoutine_t* self, Skarrow_GameCamera_t* camera,
                                                float duration, const QorvMethod*)
{
    NullCheck(self);
    self->camera = camera;
    self->duration = duration;
    // Progress counts from the creation of the routine, not from its first step.
    self->startTime = VexelEngine_Time_get_unscaledTime_Wrapper(nullptr);
}

extern "C" QorvObject* Skarrow_CameraShakeRoutine_get_Current(Skarrow_CameraShakeRoutine_t* self,
                                                              const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_CameraShakeRoutine_Reset(Skarrow_CameraShakeRoutine_t*, const QorvMethod*)
{
    // The routine cannot be rewound; another shake needs a new object.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" bool Skarrow_CameraShakeRoutine_MoveNext(Skarrow_CameraShakeRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_GameCamera_t* camera = self->camera;
    // A finished routine stays finished if it is stepped again, and a camera that is gone ends it
    // before its fields are touched.
    if (self->done || !EffectsAlive(camera))
        return false;
    const float t = EffectProgress(self->startTime, self->duration);
    // Each step adds a random vector to the sum of the earlier ones, so the offset wanders from
    // frame to frame instead of jumping between unrelated points.
    camera->shakeAccumulator = camera->shakeAccumulator + VexelEngine_Random_get_insideUnitSphere(nullptr);
    // The strength fades in a straight line with the progress. At t = 0.5 and a frame of 0.02
    // seconds the factor is 0.5 * 100 * 0.02 = 1, and at t = 1 it is 0.
    camera->shakeOffset = camera->shakeAccumulator * ((1.0f - t) * kShakeStrength *
                                                      VexelEngine_Time_get_deltaTime_Wrapper(nullptr));
    if (t >= 1.0f)
    {
        camera->shakeOffset = Vector3f(0.0f, 0.0f, 0.0f);
        self->done = true;
        return false;
    }
    return true;
}

// --- FieldOfViewPulseRoutine ------------------------------------------------------------------------

extern "C" void Skarrow_FieldOfViewPulseRoutine_ctor(Skarrow_FieldOfViewPulseRoutine_t* self,
                                                     Skarrow_GameCamera_t* camera, float duration,
                                                     float startFieldOfView, float factor, const QorvMethod*)
{
    NullCheck(self);
    self->camera = camera;
    self->duration = duration;
    self->startFieldOfView = startFieldOfView;
    self->factor = factor;
    self->startTime = VexelEngine_Time_get_unscaledTime_Wrapper(nullptr);
}

extern "C" QorvObject* Skarrow_FieldOfViewPulseRoutine_get_Current(Skarrow_FieldOfViewPulseRoutine_t* self,
                                                                   const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_FieldOfViewPulseRoutine_Reset(Skarrow_FieldOfViewPulseRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// A camera destroyed during the pulse ends it; the flag then goes with the camera.
extern "C" bool Skarrow_FieldOfViewPulseRoutine_MoveNext(Skarrow_FieldOfViewPulseRoutine_t* self,
                                                         const QorvMethod*)
{
    NullCheck(self);
    Skarrow_GameCamera_t* camera = self->camera;
    if (self->done || !EffectsAlive(camera))
        return false;
    const float t = EffectProgress(self->startTime, self->duration);
    // The curve belongs to the run rules. The pulse value is rebuilt in each step from the
    // routine's fields, so no state is held in it between steps.
    runrules::FieldOfViewPulse pulse{true, self->startFieldOfView, self->factor};
    const float fieldOfView = pulse.At(t);
    // The engine camera is tested apart from the follow camera. Without it the value is dropped,
    // but the pulse still runs to its end and lowers the flag below.
    if (EffectsAlive(camera->camera))
        VexelEngine_Camera_set_fieldOfView_Wrapper(camera->camera, fieldOfView, nullptr);
    if (t >= 1.0f)
    {
        // Lowered only after the final value has been written, which lets the next
        // PulseFieldOfView read its base from a finished pulse.
        camera->fieldOfViewPulseRunning = false;
        self->done = true;
        return false;
    }
    return true;
}

// --- CameraBackdrop ---------------------------------------------------------------------------------

namespace
{
void BackdropActivate(VexelEngine_Transform_t* transform)
{
    if (EffectsAlive(transform))
        VexelEngine_GameObject_SetActive_Wrapper(
            VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(transform),
                                                         nullptr),
            true, nullptr);
}

constexpr int32_t kBackdropRenderQueue = 1000;
// The far-view backdrop's z of 2900 lies 100 inside this clip distance for a camera at z 0 looking
// along z; raising one value without the other can cut the backdrop off.
constexpr float kFarViewClip = 3000.0f;
constexpr float kFarViewBackdropZ = 2900.0f;
constexpr float kFarViewBackdropWidth = 700.0f;
} // namespace

extern "C" void Skarrow_CameraBackdrop_Start(Skarrow_CameraBackdrop_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CameraBackdrop_Start);
    NullCheck(self);
    self->camera = reinterpret_cast<VexelEngine_Camera_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self),
        reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("VexelEngine.Camera")))),
        nullptr));
    // All three are activated before the first early return, so the second and third appear even
    // when there is no main backdrop.
    BackdropActivate(self->backdrop);
    BackdropActivate(self->second);
    BackdropActivate(self->third);
    if (!EffectsAlive(self->backdrop))
        return;
    auto* renderer = reinterpret_cast<VexelEngine_Renderer_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self->backdrop),
        reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("VexelEngine.Renderer")))),
        nullptr));
    if (EffectsAlive(renderer))
    {
        // This is the shared material, so the new queue applies to every renderer that uses it.
        // The value is only ever lowered: 3000 becomes 1000, while 900 stays. A lower queue is
        // drawn earlier, which puts the backdrop behind what follows.
        VexelEngine_Material_t* material = VexelEngine_Renderer_get_sharedMaterial_Wrapper(renderer, nullptr);
        if (EffectsAlive(material) &&
            VexelEngine_Material_get_renderQueue_Wrapper(material, nullptr) > kBackdropRenderQueue)
            VexelEngine_Material_set_renderQueue_Wrapper(material, kBackdropRenderQueue, nullptr);
    }
    // An unset preference reads as 0, so the far view applies only where the value 1 has been
    // stored.
    if (VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(QORV_STRING("FarView"), 0, nullptr) != 1)
        return;
    if (EffectsAlive(self->camera))
        VexelEngine_Camera_set_farClipPlane_Wrapper(self->camera, kFarViewClip, nullptr);
    VexelEngine_Transform_t* backdrop = self->backdrop;
    if (!EffectsAlive(backdrop))
        return;
    Vector3f position = VexelEngine_Transform_get_position(backdrop, nullptr);
    // Only the depth changes, in world space; x and y keep their place. The scale below is local,
    // and only its x is replaced.
    position.z = kFarViewBackdropZ;
    VexelEngine_Transform_set_position(backdrop, position, nullptr);
    Vector3f scale = VexelEngine_Transform_get_localScale(backdrop, nullptr);
    scale.x = kFarViewBackdropWidth;
    VexelEngine_Transform_set_localScale(backdrop, scale, nullptr);
}

extern "C" VexelEngine_Transform_t* Skarrow_CameraBackdrop_get_Backdrop(Skarrow_CameraBackdrop_t* self,
                                                                        const QorvMethod*)
{
    return NullCheck(self)->backdrop;
}

extern "C" VexelEngine_Transform_t* Skarrow_CameraBackdrop_get_Second(Skarrow_CameraBackdrop_t* self,
                                                                      const QorvMethod*)
{
    return NullCheck(self)->second;
}
