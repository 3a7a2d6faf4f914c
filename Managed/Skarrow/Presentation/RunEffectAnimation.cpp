// Skarrow.RunEffectAnimation and RunEffectRestore (RunEffectAnimation.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Ride.h"
#include "Skarrow/RunEffectAnimation.h"
#include "Skarrow/RunEffectRestore.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/WaitForSeconds.h"
#include "Skarrow/RunEffectAnimation.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using Effect = Skarrow_RunEffectAnimation_t;

// The distance the run covers while a clip plays once, in the units of the run speed; ClipSpeed
// divides by it.
constexpr float kClipDistance = 20.0f;

// Switches the whole game object that holds the model. It does nothing when the character or its
// model is gone, so callers need not test first.
void ShowModel(Skarrow_Character_t* character, bool shown)
{
    if (Alive(character) && Alive(character->modelTransform))
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(character->modelTransform), shown, nullptr);
}

// Asks whether a session exists before fetching it, and turns its absence into a null that callers
// test for.
Skarrow_GameSession_t* Session()
{
    return Skarrow_GameSession_get_Exists(nullptr) ? Skarrow_GameSession_get_Instance(nullptr) : nullptr;
}
} // namespace

extern "C" void Skarrow_RunEffectAnimation_ctor(Effect* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEffectAnimation_ctor);
    NullCheck(self)->leftClipName = QORV_STRING("");
    self->rightClipName = QORV_STRING("");
    // Seconds that RunEffectRestore waits after the clip before it shows the model again.
    self->extraWait = 0.2f;
}

// Ties the clip to distance instead of time. A clip of 2 seconds at run speed 30 gets 2 * 30 / 20
// = 3, so it plays in two thirds of a second, in which the run covers 20 units.
extern "C" float Skarrow_RunEffectAnimation_ClipSpeed(float clipLength, float runSpeed, const QorvMethod*)
{
    return clipLength * runSpeed / kClipDistance;
}

extern "C" void Skarrow_RunEffectAnimation_Play(Effect* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEffectAnimation_Play);
    // Cleared before the new restore routine starts; a request left from an earlier Stop would
    // make it skip both of its waits.
    NullCheck(self)->stopRequested = false;
    VexelEngine_GameObject_t* own = SkarrowUI::GameObjectOf(self);
    // Switching the object off and on restarts whatever on it begins when it is enabled, even if
    // the effect was still active.
    VexelEngine_GameObject_SetActive_Wrapper(own, false, nullptr);
    VexelEngine_GameObject_SetActive_Wrapper(own, true, nullptr);
    // The restart runs script callbacks: the effect may be gone.
    if (!Alive(self))
        return;
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    // The whole position is taken once. Update later renews only z, so the effect keeps the
    // sideways place and height at which it began.
    if (Alive(character))
        self->startPoint = VexelEngine_Transform_get_position(SkarrowUI::TransformOf(character), nullptr);
    // Only a negative direction picks the left clip; zero, a positive one or a missing character
    // picks the right.
    QorvString* clip = Alive(character) && character->laneChangeDirection < 0 ? self->leftClipName : self->rightClipName;
    if (Alive(self->animation))
    {
        // Stopping first makes the clip start from its beginning even when the same one is still
        // playing.
        VexelEngine_Animation_Stop(self->animation, nullptr);
        VexelEngine_Animation_Play_String(self->animation, clip, nullptr);
        VexelEngine_AnimationState_t* state = VexelEngine_Animation_get_Item(self->animation, clip, nullptr);
        Skarrow_GameSession_t* session = Session();
        // The state is null when the animation has no clip of that name. Without it or a session
        // the playback speed stays as it was.
        if (state != nullptr && session != nullptr)
            VexelEngine_AnimationState_set_speed_Wrapper(
                state,
                Skarrow_RunEffectAnimation_ClipSpeed(VexelEngine_AnimationState_get_length_Wrapper(state, nullptr),
                                                     Skarrow_GameSession_get_Speed(session, nullptr), nullptr),
                nullptr);
    }
    // The effect stands in for the character's model, which stays hidden until the restore routine
    // shows it.
    ShowModel(character, false);
    // Lets LateUpdate move the follower; the restore routine clears it again.
    self->playing = true;
    // The routine is handed to CoroutineHost and not started on this object, which Play itself
    // switches off and on.
    Skarrow_CoroutineHost_Start(
        reinterpret_cast<QorvObject*>(Skarrow_RunEffectAnimation_WaitAndRestore(self, nullptr)), nullptr);
}

// Only builds the routine. None of its waiting or restoring happens until something steps it.
extern "C" QorvObject* Skarrow_RunEffectAnimation_WaitAndRestore(Effect* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEffectAnimation_WaitAndRestore);
    auto* routine = qorv::codegen::New<Skarrow_RunEffectRestore_t>(QORV_CLASS("Skarrow.RunEffectRestore"));
    Skarrow_RunEffectRestore_ctor(routine, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

// Only raises a flag, which the restore routine reads at its next step: the rest of the clip and
// the extra wait are then skipped. A wait already begun still runs out first.
extern "C" void Skarrow_RunEffectAnimation_Stop(Effect* self, const QorvMethod*)
{
    NullCheck(self)->stopRequested = true;
}

extern "C" void Skarrow_RunEffectAnimation_Update(Effect* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEffectAnimation_Update);
    NullCheck(self);
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    if (!Alive(character))
        return;
    // Follows the character forward along z only, so a lane change or jump during the effect does
    // not drag it along.
    self->startPoint.z = VexelEngine_Transform_get_position(SkarrowUI::TransformOf(character), nullptr).z;
    VexelEngine_Transform_set_position(SkarrowUI::TransformOf(self), self->startPoint + self->offset, nullptr);
}

extern "C" void Skarrow_RunEffectAnimation_LateUpdate(Effect* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEffectAnimation_LateUpdate);
    NullCheck(self);
    // The follower moves only between Play and the restore, and only if one is set.
    if (!self->playing || !Alive(self->follower))
        return;
    Skarrow_CharacterModel_t* model = Skarrow_CharacterModel_get_Instance(nullptr);
    if (!Alive(model))
        return;
    Vector3f position = VexelEngine_Transform_get_position(self->follower, nullptr);
    // Only the height is replaced, by the model's height plus the offset. Doing this in LateUpdate
    // puts it after the frame's Update calls, so it uses the height they left.
    position.y = self->offset.y + VexelEngine_Transform_get_position(SkarrowUI::TransformOf(model), nullptr).y;
    VexelEngine_Transform_set_position(self->follower, position, nullptr);
}

// --- RunEffectRestore --------------------------------------------------------------------------------

extern "C" void Skarrow_RunEffectRestore_ctor(Skarrow_RunEffectRestore_t* self, Effect* effect, const QorvMethod*)
{
    NullCheck(self)->effect = effect;
    self->step = 0;
}

// Null lets the runner go on at the next frame, while a WaitForSeconds object makes it wait that
// long.
extern "C" QorvObject* Skarrow_RunEffectRestore_get_Current(Skarrow_RunEffectRestore_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_RunEffectRestore_Reset(Skarrow_RunEffectRestore_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Step 0 waits for the clip, step 1 means the extra wait was reached, and step 2 means done. The
// restore itself runs in the call that leaves step 1.
extern "C" bool Skarrow_RunEffectRestore_MoveNext(Skarrow_RunEffectRestore_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEffectRestore_MoveNext);
    NullCheck(self);
    Effect* effect = self->effect;
    // Cleared on each call so that a wait handed out earlier is not offered a second time.
    self->current = nullptr;
    if (self->step >= 2 || !Alive(effect))
    {
        self->step = 2;
        return false;
    }
    if (self->step == 0)
    {
        // The clip's frames.
        if (!effect->stopRequested && Alive(effect->animation) &&
            VexelEngine_Animation_get_isPlaying_Wrapper(effect->animation, nullptr))
            return true;
        // Moved on before returning, so the call after the wait goes straight to the restore.
        self->step = 1;
        // After a stop request there is no return here, and the model comes back in this same
        // call.
        if (!effect->stopRequested)
        {
            auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
            wait->m_Seconds = effect->extraWait;
            self->current = reinterpret_cast<QorvObject*>(wait);
            return true;
        }
    }
    // Set ahead of the calls below, so that the restore is not repeated if the routine is stepped
    // again.
    self->step = 2;
    effect->playing = false;
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    ShowModel(character, true);
    Skarrow_GameSession_t* session = Session();
    Skarrow_Ride_t* ride = session != nullptr ? Skarrow_GameSession_get_CurrentRide(session, nullptr) : nullptr;
    // On these two rides the model is shown again, but no run or airborne animation is started
    // over the ride's own.
    if (ride != nullptr && (qorv::codegen::IsInst<QorvObject>(ride, QORV_CLASS("Skarrow.Jetpack")) != nullptr ||
                            qorv::codegen::IsInst<QorvObject>(ride, QORV_CLASS("Skarrow.SecondRide")) != nullptr))
        return false;
    // A missing character is treated like a grounded one below, so the model still gets its run
    // animation.
    Skarrow_CharacterModel_t* model = Skarrow_CharacterModel_get_Instance(nullptr);
    if (!Alive(model))
        return false;
    // A grounded character runs on; one in the air takes up the airborne follow.
    if (!Alive(character) || Skarrow_ObservableValue_1_get_Value_Boolean(character->isGrounded, nullptr))
        Skarrow_CharacterModel_PlayRun(model, nullptr);
    else
        Skarrow_CharacterModel_PlayAirborneFollow(model, nullptr);
    return false;
}
