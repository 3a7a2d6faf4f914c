// The ramped loop sound and its swell-in and fade-out routine (RampedLoopSound.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/RampedLoopRoutine.h"
#include "Skarrow/RampedLoopSettings.h"
#include "Skarrow/RampedLoopSound.h"
#include "Skarrow/SoundDefinition.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "Skarrow/RampedLoopSound.usages.h"

using qorv::codegen::NullCheck;

namespace RampedLoopBodies
{
// True while the engine still counts the object as present; an ordinary pointer test would not
// notice one that has been destroyed. The routines repeat this test after calls that can run
// script.
bool LoopAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Each call takes a fresh value from the engine's random generator, so the order of the Draw calls
// decides which value goes to which setting.
float Draw(float min, float max)
{
    return VexelEngine_Random_Range_Single_Single_Wrapper(min, max, nullptr);
}

// Adds one more source to the sound's own game object. The result is null when what comes back is
// not an AudioSource.
VexelEngine_AudioSource_t* AddSource(Skarrow_RampedLoopSound_t* self, QorvClass* sourceClass)
{
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(sourceClass)));
    VexelEngine_GameObject_t* host =
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    return qorv::codegen::IsInst<VexelEngine_AudioSource_t>(
        VexelEngine_GameObject_AddComponent_System_Type(host, type, nullptr), sourceClass);
}

void Apply(VexelEngine_AudioSource_t* source, float volume, float pitch)
{
    VexelEngine_AudioSource_set_volume_Wrapper(source, volume, nullptr);
    VexelEngine_AudioSource_set_pitch_Wrapper(source, pitch, nullptr);
}
} // namespace RampedLoopBodies

// Gives the sound two sources, so the start sound can play over the loop without taking its clip,
// volume or pitch. The second is added only if the sound survived the first.
extern "C" void Skarrow_RampedLoopSound_Start(Skarrow_RampedLoopSound_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RampedLoopSound_Start);
    using namespace RampedLoopBodies;
    QorvClass* sourceClass = QORV_CLASS("VexelEngine.AudioSource");
    NullCheck(self)->loopSource = AddSource(self, sourceClass);
    if (LoopAlive(self))
        self->oneShotSource = AddSource(self, sourceClass);
}

extern "C" void Skarrow_RampedLoopSound_StartLoop(Skarrow_RampedLoopSound_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RampedLoopSound_StartLoop);
    using namespace RampedLoopBodies;
    auto* routine = qorv::codegen::New<Skarrow_RampedLoopRoutine_t>(QORV_CLASS("Skarrow.RampedLoopRoutine"));
    // The false selects the swell-in. The routine keeps a pointer to this sound and reads its
    // settings and loop source when it is stepped, not here.
    Skarrow_RampedLoopRoutine_ctor(routine, NullCheck(self), false, nullptr);
    // Stored before the routine starts, because script running in the first step may call
    // StopLoop, which finds the swell-in through this field.
    self->rampUpRoutine = reinterpret_cast<QorvObject*>(routine);
    // Starting runs the routine's first step, which plays the loop: script may run there.
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
    if (!LoopAlive(self))
        return;
    Skarrow_SoundDefinition_t* sound = self->startSound;
    VexelEngine_AudioSource_t* source = self->oneShotSource;
    // The start sound is optional: without one, or without a living second source, the loop simply
    // swells in alone.
    if (sound == nullptr || !LoopAlive(source))
        return;
    VexelEngine_AudioSource_set_clip_Wrapper(source, sound->clip, nullptr);
    // Pitch is drawn before volume, and both are set before Play so that the sound begins with
    // them.
    VexelEngine_AudioSource_set_pitch_Wrapper(source, Draw(sound->pitchMin, sound->pitchMax), nullptr);
    VexelEngine_AudioSource_set_volume_Wrapper(source, Draw(sound->volumeMin, sound->volumeMax), nullptr);
    VexelEngine_AudioSource_Play_Managed(source, nullptr);
}

extern "C" void Skarrow_RampedLoopSound_StopLoop(Skarrow_RampedLoopSound_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RampedLoopSound_StopLoop);
    // The swell-in has to end first, or both routines would write volume and pitch to the same
    // source in each frame.
    if (NullCheck(self)->rampUpRoutine != nullptr)
        VexelEngine_CilBehaviour_StopCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), self->rampUpRoutine, nullptr);
    auto* routine = qorv::codegen::New<Skarrow_RampedLoopRoutine_t>(QORV_CLASS("Skarrow.RampedLoopRoutine"));
    Skarrow_RampedLoopRoutine_ctor(routine, self, true, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

// --- RampedLoopRoutine ----------------------------------------------------------------------------

extern "C" void Skarrow_RampedLoopRoutine_ctor(Skarrow_RampedLoopRoutine_t* self, Skarrow_RampedLoopSound_t* owner,
                                               bool rampDown, const QorvMethod*)
{
    // Only the owner and direction are set; state is left alone, so the routine relies on a new
    // object starting with state 0.
    NullCheck(self)->owner = owner;
    self->rampDown = rampDown;
}

// A null value asks the coroutine runner for nothing but the next frame, so the ramp moves once
// per frame.
extern "C" QorvObject* Skarrow_RampedLoopRoutine_get_Current(Skarrow_RampedLoopRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" void Skarrow_RampedLoopRoutine_Reset(Skarrow_RampedLoopRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

namespace RampedLoopBodies
{
// The first step: the swell-in plays a random clip in a loop and draws its values in the order
// start volume, start pitch, time, running volume, running pitch; the fade-out plays the loop from
// its start and starts from the source's current values. False when there is nothing to ramp.
bool Begin(Skarrow_RampedLoopRoutine_t* self, Skarrow_RampedLoopSound_t* owner, VexelEngine_AudioSource_t* source)
{
    Skarrow_RampedLoopSettings_t* s = owner->settings;
    // Without settings there are no ranges to draw from; MoveNext then marks the routine done
    // before anything is played.
    if (s == nullptr)
        return false;
    if (!self->rampDown)
    {
        QorvArray* clips = s->clips;
        // A missing array counts as an empty one, and in both cases the source keeps the clip it
        // already has.
        const int32_t count = clips != nullptr ? int32_t(qorv::codegen::ArrayLength(clips)) : 0;
        if (count > 0)
            VexelEngine_AudioSource_set_clip_Wrapper(
                source,
                qorv::codegen::ArrayElement<VexelEngine_AudioClip_t*>(
                    clips, VexelEngine_Random_Range_Int32_Int32(0, count, nullptr)),
                nullptr);
        VexelEngine_AudioSource_set_loop_Wrapper(source, true, nullptr);
        VexelEngine_AudioSource_Play_Managed(source, nullptr);
        // Play may have run script that destroyed the sound or its source, so both are tested
        // again before more is drawn or read.
        if (!LoopAlive(owner) || !LoopAlive(source))
            return false;
        self->startVolume = Draw(s->startVolumeMin, s->startVolumeMax);
        self->startPitch = Draw(s->startPitchMin, s->startPitchMax);
        // The rate is the share of the ramp done per second: a drawn time of 2 seconds gives 0.5,
        // so a frame of 0.02 seconds adds 0.01 to t. A time of zero gives infinity, which ends the
        // ramp on the step after the first.
        self->rate = 1.0f / Draw(s->rampUpTimeMin, s->rampUpTimeMax);
        self->endVolume = Draw(s->runVolumeMin, s->runVolumeMax);
        self->endPitch = Draw(s->runPitchMin, s->runPitchMax);
    }
    else
    {
        VexelEngine_AudioSource_Play_Managed(source, nullptr);
        if (!LoopAlive(owner) || !LoopAlive(source))
            return false;
        // Starting from what is heard now avoids a jump when the fade-out cuts into an unfinished
        // swell-in: one halted at volume 0.4 fades from 0.4.
        self->startVolume = VexelEngine_AudioSource_get_volume_Wrapper(source, nullptr);
        self->startPitch = VexelEngine_AudioSource_get_pitch_Wrapper(source, nullptr);
        self->rate = 1.0f / Draw(s->rampDownTimeMin, s->rampDownTimeMax);
        self->endPitch = Draw(s->endPitchMin, s->endPitchMax);
        // The fade always ends in silence, so the Stop that follows in MoveNext cuts off nothing
        // audible.
        self->endVolume = 0.0f;
    }
    self->t = 0.0f;
    return true;
}
} // namespace RampedLoopBodies

// State 0 before the first step, 1 ramping, 2 done.
extern "C" bool Skarrow_RampedLoopRoutine_MoveNext(Skarrow_RampedLoopRoutine_t* self, const QorvMethod*)
{
    using namespace RampedLoopBodies;
    NullCheck(self);
    Skarrow_RampedLoopSound_t* owner = self->owner;
    // The owner is tested before its loopSource is read. If either is gone the routine ends
    // without touching the source.
    if (self->state == 2 || !LoopAlive(owner) || !LoopAlive(owner->loopSource))
        return false;
    VexelEngine_AudioSource_t* source = owner->loopSource;
    if (self->state == 0)
    {
        if (!Begin(self, owner, source))
        {
            // Marked done so that a further call cannot run Begin again and restart the loop.
            self->state = 2;
            return false;
        }
        self->state = 1;
    }
    // Compared so that a rate of infinity times a zero frame time (not a number) ends the ramp too.
    if (self->t < 1.0f)
    {
        // Values are applied before t moves on, so the first step sets exactly the start values.
        // From volume 0.2 to 1.0 in 2 seconds with frames of 0.5, t runs 0, 0.25, 0.5, 0.75 and
        // the volume 0.2, 0.4, 0.6, 0.8; the fifth step finds t at 1 and sets 1.0 below.
        Apply(source, VexelEngine_Mathf_Lerp(self->startVolume, self->endVolume, self->t, nullptr),
              VexelEngine_Mathf_Lerp(self->startPitch, self->endPitch, self->t, nullptr));
        self->t += VexelEngine_Time_get_deltaTime_Wrapper(nullptr) * self->rate;
        return true;
    }
    // The end values are set directly, since t usually steps past 1 and the last interpolated
    // value falls short of them.
    Apply(source, self->endVolume, self->endPitch);
    self->state = 2;
    // A finished fade-out stops the source. A finished swell-in leaves the loop playing and clears
    // the owner's field, so a later StopLoop has no routine to halt.
    if (self->rampDown)
        VexelEngine_AudioSource_Stop_Wrapper(source, nullptr);
    else
        owner->rampUpRoutine = nullptr;
    return false;
}
