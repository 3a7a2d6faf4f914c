// The character model's looks (CharacterModel.decl): the jetpack-charge pulse, the material swap
// effect and the prop pieces, on the pulse rule of CharacterModelRules.h.
//
// Clip commands report to the animation player's listener and activating or destroying objects
// runs their messages (script code): the model is compared with the engine's null again after each.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Presentation/CharacterModelRules.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/AnimationPlayer.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterAnimationNames.h"
#include "Skarrow/CharacterClipSet.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/LaneLeanHandler.h"
#include "Skarrow/PulseRoutine.h"
#include "Skarrow/SecondRide.h"
#include "Skarrow/SwapEffectRoutine.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CharacterModelLooks.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Tells a usable engine object from null and from one that was destroyed while a pointer to it is
// still held. A plain pointer test would miss the second case, so engine references kept in
// fields, and the model itself, go through this test before use.
bool LookAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Takes an untyped pointer so that the model, the character and the animation can share it. The
// cast is unchecked: the caller must pass an object derived from Component and must have tested it
// with LookAlive first, because no test is made here.
VexelEngine_Transform_t* LookTransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

// The rig's transform: the one of the model's animation, or none.
VexelEngine_Transform_t* LookRig(Skarrow_CharacterModel_t* self)
{
    return LookAlive(self->rigAnimation) ? LookTransformOf(self->rigAnimation) : nullptr;
}

// A null array counts as length 0, so loops over lists that were never set simply do not run.
int32_t LookCount(QorvArray* array)
{
    return array != nullptr ? qorv::codegen::ArrayLength(array) : 0;
}

// The renderers of the effect pieces switched on or off (each piece read again: a renderer's
// switch runs no script code, but a piece may be gone).
void LookEffectRenderers(Skarrow_CharacterModel_t* self, bool on, QorvClass* rendererClass)
{
    // The type object is looked up once for the whole list rather than per piece.
    auto* rendererType = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(rendererClass)));
    // The list is read from the model again on each pass, so the bound follows the array the field
    // holds at that moment.
    for (int32_t i = 0; i < LookCount(self->effectPieces); ++i)
    {
        auto* piece = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(self->effectPieces, i);
        if (!LookAlive(piece))
            continue;
        auto* renderer = reinterpret_cast<VexelEngine_Renderer_t*>(VexelEngine_Component_GetComponent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(piece), rendererType, nullptr));
        // A piece without a renderer is skipped here, so the list may mix visible and purely
        // structural pieces.
        if (LookAlive(renderer))
            VexelEngine_Renderer_set_enabled_Wrapper(renderer, on, nullptr);
    }
}

// True only when the array has at least one slot and each slot holds the effect material.
// StartSwapEffect uses it to avoid saving the effect's own look as the original. One foreign
// material among three slots gives false, and so does an empty or null array. The comparison is by
// plain pointer.
bool LookIsEffectMaterial(Skarrow_CharacterModel_t* self, QorvArray* materials)
{
    if (LookCount(materials) == 0)
        return false;
    for (int32_t i = 0; i < LookCount(materials); ++i)
        if (qorv::codegen::ArrayElement<VexelEngine_Material_t*>(materials, i) != self->effectMaterial)
            return false;
    return true;
}

// Writes to the effect material object itself, which StartSwapEffect puts into the slots of the
// swapped renderers, so one call changes the look of them all. Nothing happens when the material
// is gone or the property name is null.
void LookSetEffectValue(Skarrow_CharacterModel_t* self, float value)
{
    if (LookAlive(self->effectMaterial) && self->effectProperty != nullptr)
        VexelEngine_Material_SetFloat_String_Single(self->effectMaterial, self->effectProperty, value, nullptr);
}

// Does nothing when the model has no live animation. No check is made here against the rig being
// the model's own transform; RestoreLook makes that check for its own reset.
void LookSetRigScale(Skarrow_CharacterModel_t* self, const Vector3f& scale)
{
    if (VexelEngine_Transform_t* rig = LookRig(self))
        VexelEngine_Transform_set_localScale(rig, scale, nullptr);
}

// The routine must be an enumerator object, as PulseRoutine and SwapEffectRoutine are. Both run on
// the model itself, so one StopAllCoroutines call on the model ends either kind.
void LookStartRoutine(Skarrow_CharacterModel_t* self, QorvObject* routine)
{
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), routine, nullptr);
}

// The run clip when the character is grounded (after the swap's phases).
void LookPlayRunWhenGrounded(Skarrow_CharacterModel_t* self)
{
    Skarrow_Character_t* character = self->character;
    // In the air nothing is played, which leaves the current airborne clip running. PlayRun may
    // reach script code through the animation player, so callers that go on using the model must
    // test it again.
    if (LookAlive(character) && Skarrow_ObservableValue_1_get_Value_Boolean(character->isGrounded, nullptr))
        Skarrow_CharacterModel_PlayRun(self, nullptr);
}
} // namespace

// --- Events -------------------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterModel_JoinSessionEvents(Skarrow_CharacterModel_t* self, bool join,
                                                      const QorvMethod*)
{
    // Leaves everything joined earlier, then joins again only when asked to. Calling it twice with
    // join set therefore leaves one handler per event, not two. The sources joined to are
    // remembered in the look fields, so leaving reaches those same objects even if the model's
    // session or character has been replaced since.
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_JoinSessionEvents);
    Skarrow_CharacterModel_JoinVariantsEvents(NullCheck(self), join, nullptr);
    QorvClass* chargesClass = QORV_CLASS("System.Action<System.Int32>");
    const QorvMethod* chargesCtor = QORV_METHOD("System.Action<System.Int32>::.ctor");
    const QorvMethod* onCharges = QORV_METHOD("Skarrow.CharacterModel::OnJetpackChargesChanged");
    QorvClass* leanClass = QORV_CLASS("Skarrow.LaneLeanHandler");
    const QorvMethod* onLean = QORV_METHOD("Skarrow.CharacterModel::StartSwapEffect");
    // The handler lambdas build a new delegate on each call. Delegates are equal when target and
    // method match, so a fresh one removes the one added earlier and no handler has to be stored
    // on the model.
    auto chargesHandler = [&]
    {
        auto* handler = qorv::codegen::New<System_Action_1_Int32_t>(chargesClass);
        System_Action_1_ctor_Int32(handler, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(onCharges),
                                   chargesCtor);
        return handler;
    };
    auto leanHandler = [&]
    {
        auto* handler = qorv::codegen::New<Skarrow_LaneLeanHandler_t>(leanClass);
        Skarrow_LaneLeanHandler_ctor(handler, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(onLean),
                                     nullptr);
        return handler;
    };
    const QorvMethod* onRunStarted = QORV_METHOD("Skarrow.CharacterModel::ResetEffects");
    auto runStartedHandler = [&]
    {
        auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
        System_Action_ctor(handler, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(onRunStarted),
                           nullptr);
        return handler;
    };
    const QorvMethod* onTakeOff = QORV_METHOD("Skarrow.CharacterModel::BeginRideLookA");
    const QorvMethod* onBounceStarted = QORV_METHOD("Skarrow.CharacterModel::BeginRideLookB");
    const QorvMethod* onLookEnded = QORV_METHOD("Skarrow.CharacterModel::OnRideLookEnded");
    QorvClass* endedClass = QORV_CLASS("System.Action<System.Boolean>");
    const QorvMethod* endedCtor = QORV_METHOD("System.Action<System.Boolean>::.ctor");
    // The jetpack's and the second ride's end events share this handler, so OnRideLookEnded cannot
    // tell from its argument which ride ended and has to undo both looks.
    auto endedHandler = [&]
    {
        auto* handler = qorv::codegen::New<System_Action_1_Boolean_t>(endedClass);
        System_Action_1_ctor_Boolean(handler, reinterpret_cast<QorvObject*>(self),
                                     reinterpret_cast<intptr_t>(onLookEnded), endedCtor);
        return handler;
    };
    // The run flag and the grounded value each reach their own bool reaction.
    auto flagHandler = [&](const QorvMethod* target)
    {
        auto* handler = qorv::codegen::New<System_Action_1_Boolean_t>(endedClass);
        System_Action_1_ctor_Boolean(handler, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(target),
                                     endedCtor);
        return handler;
    };
    // The running flag reaches StopRoutinesOnTrue, which acts only on true. The grounded value is
    // passed straight on as the enabled state of the ground renderer, so that renderer is on while
    // the character stands on the ground.
    const QorvMethod* onRunning = QORV_METHOD("Skarrow.CharacterModel::StopRoutinesOnTrue");
    const QorvMethod* onGrounded = QORV_METHOD("Skarrow.CharacterModel::SetGroundRendererEnabled");
    // The take-off progress value becomes the t of ApplyPropPose directly, with no step between.
    const QorvMethod* onProgress = QORV_METHOD("Skarrow.CharacterModel::ApplyPropPose");
    const QorvMethod* onApex = QORV_METHOD("Skarrow.CharacterModel::OnRideApex");
    QorvClass* progressClass = QORV_CLASS("System.Action<System.Single>");
    const QorvMethod* progressCtor = QORV_METHOD("System.Action<System.Single>::.ctor");
    auto actionOf = [&](const QorvMethod* target)
    {
        auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
        System_Action_ctor(handler, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(target), nullptr);
        return handler;
    };
    auto progressHandler = [&]
    {
        auto* handler = qorv::codegen::New<System_Action_1_Single_t>(progressClass);
        System_Action_1_ctor_Single(handler, reinterpret_cast<QorvObject*>(self),
                                    reinterpret_cast<intptr_t>(onProgress), progressCtor);
        return handler;
    };
    // Leave what was joined before; equal delegates remove.
    if (LookAlive(self->lookJetpack))
    {
        SkarrowEvents::Remove(self->lookJetpack->onTakeOff, actionOf(onTakeOff));
        SkarrowEvents::Remove(self->lookJetpack->onTakeOffProgress, progressHandler());
        SkarrowEvents::Remove(self->lookJetpack->onEnded, endedHandler());
    }
    if (LookAlive(self->lookSecondRide))
    {
        SkarrowEvents::Remove(self->lookSecondRide->onApex, actionOf(onApex));
        SkarrowEvents::Remove(self->lookSecondRide->onStarted, actionOf(onBounceStarted));
        SkarrowEvents::Remove(self->lookSecondRide->onEnded, endedHandler());
    }
    // Cleared after the removal so that a later call does not try to leave a source that is no
    // longer joined.
    self->lookJetpack = nullptr;
    self->lookSecondRide = nullptr;
    // RunStarted belongs to the session class, not to an instance, so it needs no remembered
    // source. It is removed unconditionally; removing a delegate that is not in the list changes
    // nothing, which covers the very first join.
    Skarrow_GameSession_remove_RunStarted(runStartedHandler(), nullptr);
    if (LookAlive(self->lookSession))
    {
        Skarrow_GameSession_remove_JetpackChargesChanged(self->lookSession, chargesHandler(), nullptr);
        // The observable may be absent on a live session, so it is tested separately here and
        // again when joining.
        if (self->lookSession->isRunning != nullptr)
            SkarrowCallbacks::RemoveChanged(self->lookSession->isRunning, flagHandler(onRunning));
    }
    if (LookAlive(self->lookCharacter))
    {
        Skarrow_Character_remove_LaneLean(self->lookCharacter, leanHandler(), nullptr);
        if (self->lookCharacter->isGrounded != nullptr)
            SkarrowCallbacks::RemoveChanged(self->lookCharacter->isGrounded, flagHandler(onGrounded));
    }
    self->lookSession = nullptr;
    self->lookCharacter = nullptr;
    // Leaving ends here with all four remembered sources null.
    if (!join)
        return;
    Skarrow_GameSession_add_RunStarted(runStartedHandler(), nullptr);
    if (LookAlive(self->session))
    {
        // The remembered field is set before the handlers are added, so the next call can find the
        // object they were added to. The character, jetpack and second ride below follow the same
        // order.
        self->lookSession = self->session;
        Skarrow_GameSession_add_JetpackChargesChanged(self->lookSession, chargesHandler(), nullptr);
        if (self->lookSession->isRunning != nullptr)
            SkarrowCallbacks::AddChanged(self->lookSession->isRunning, flagHandler(onRunning));
    }
    if (LookAlive(self->character))
    {
        self->lookCharacter = self->character;
        Skarrow_Character_add_LaneLean(self->lookCharacter, leanHandler(), nullptr);
        if (self->lookCharacter->isGrounded != nullptr)
            SkarrowCallbacks::AddChanged(self->lookCharacter->isGrounded, flagHandler(onGrounded));
    }
    // The jetpack and second ride are joined only if their instances exist at this moment. One
    // that appears later is not picked up until this method runs again with join set.
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    if (LookAlive(jetpack))
    {
        self->lookJetpack = jetpack;
        SkarrowEvents::Add(jetpack->onTakeOff, actionOf(onTakeOff));
        SkarrowEvents::Add(jetpack->onTakeOffProgress, progressHandler());
        SkarrowEvents::Add(jetpack->onEnded, endedHandler());
    }
    Skarrow_SecondRide_t* ride = Skarrow_SecondRide_get_Instance(nullptr);
    if (LookAlive(ride))
    {
        self->lookSecondRide = ride;
        SkarrowEvents::Add(ride->onApex, actionOf(onApex));
        SkarrowEvents::Add(ride->onStarted, actionOf(onBounceStarted));
        SkarrowEvents::Add(ride->onEnded, endedHandler());
    }
}

// --- Ride looks ---------------------------------------------------------------------------------------

namespace
{
// Activating or deactivating runs the object's messages, which can destroy the model, so callers
// test the model again before going on.
void LookShowPropHolder(Skarrow_CharacterModel_t* self, bool shown)
{
    if (LookAlive(self->propHolder))
        VexelEngine_GameObject_SetActive_Wrapper(
            VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self->propHolder),
                                                         nullptr),
            shown, nullptr);
}

// The lists a ride look fills go back to their default names, then the refresh takes them from the
// character's own set: a set without clips of a list leaves its default name, not the ride's.
void LookPutListsBack(Skarrow_CharacterModel_t* self)
{
    // These six are the union of what the two looks fill: 3, 14, 15, 16 and 17 in BeginRideLookA,
    // and 3, 14, 15 and 10 in BeginRideLookB. A list added to either look has to be added here
    // too, or the ride's clips would stay in it after landing.
    for (int32_t list : {3, 10, 14, 15, 16, 17})
    {
        // A new one-element array is made for each list, so no two lists share storage.
        QorvArray* names = qorv::codegen::NewArray(qorv_defaults.stringClass, 1);
        qorv::codegen::ArrayElement<QorvString*>(names, 0) = Skarrow_CharacterAnimationNames_DefaultName(list, nullptr);
        if (self->names != nullptr)
            Skarrow_CharacterAnimationNames_SetList(self->names, list, names, nullptr);
    }
    // Must come after the defaults are in place, because the refresh overwrites just the lists the
    // character's set has clips for.
    Skarrow_CharacterModel_RefreshAnimationNames(self, nullptr);
}

// Shows or hides the rig's ride prop (1 or 2) when the model has a rig.
void LookRideProp(Skarrow_CharacterModel_t* self, int32_t which, bool shown)
{
    Skarrow_CharacterRig_t* rig = Skarrow_CharacterModel_get_Rig(self, nullptr);
    if (rig != nullptr)
        Skarrow_CharacterRig_SetPropActive(rig, which, shown, nullptr);
}

void LookCrossFadeRun(Skarrow_CharacterModel_t* self)
{
    // PickName may give null when there is no name to choose; the clip that is playing then
    // carries on.
    QorvString* run = Skarrow_CharacterModel_PickName(self, modelrules::kRunList, nullptr);
    if (run != nullptr && self->mainPlayer != nullptr)
        Skarrow_AnimationPlayer_CrossFade_String_Single(self->mainPlayer, run, 0.3f, nullptr);
}
} // namespace

// Reaction to the jetpack's take-off. The prop pose is saved first, because the take-off progress
// handler writes poses computed from the saved values and EndRideLookA puts the saved scale back.
extern "C" void Skarrow_CharacterModel_BeginRideLookA(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    if (!LookAlive(NullCheck(self)))
        return;
    Skarrow_CharacterModel_SavePropPose(self, nullptr);
    // Each pair is the model's list and the number passed for the ride set. Lists 16 and 17 are
    // the ones OnJetpackChargesChanged picks from, so a charge taken during this ride plays the
    // ride's clips.
    const int32_t lists[5][2] = {{3, 1}, {14, 2}, {15, 3}, {16, 4}, {17, 5}};
    for (const auto& pair : lists)
    {
        Skarrow_CharacterModel_FillListFrom(self, self->rideClipSetA, pair[0], pair[1], nullptr);
        if (!LookAlive(self))
            return;
    }
    LookRideProp(self, 1, true);
    if (!LookAlive(self))
        return;
    LookShowPropHolder(self, true);
    if (LookAlive(self))
        LookCrossFadeRun(self);
}

namespace
{
// A ride look's end: the prop change's clips while the variants are on, else the follow in the air.
void LookAfterRide(Skarrow_CharacterModel_t* self)
{
    // Tested here because both callers arrive straight from refreshing the names, and so that
    // neither has to repeat the test.
    if (!LookAlive(self))
        return;
    if (Skarrow_CharacterModel_get_VariantsOn(self, nullptr))
        Skarrow_CharacterModel_PlayPropChangeClips(self, nullptr);
    else
        Skarrow_CharacterModel_PlayAirborneFollow(self, nullptr);
}
} // namespace

// Undoes BeginRideLookA: holder hidden, saved scale back, ride prop 1 hidden, lists reset,
// follow-up clip started. OnRideLookEnded also calls it after the second ride, so it has to work
// when this look was never begun.
extern "C" void Skarrow_CharacterModel_EndRideLookA(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    if (!LookAlive(NullCheck(self)))
        return;
    LookShowPropHolder(self, false);
    // The holder is tested again because hiding it has just run its messages. Only the scale is
    // put back; the rotation ApplyPropPose set is left as it is.
    if (LookAlive(self->propHolder))
        VexelEngine_Transform_set_localScale(self->propHolder, self->savedPropScale, nullptr);
    LookRideProp(self, 1, false);
    if (!LookAlive(self))
        return;
    LookPutListsBack(self);
    LookAfterRide(self);
}

// Reaction to the second ride's start. Unlike the jetpack look it leaves the prop holder alone,
// and it fills list 10 instead of 16 and 17.
extern "C" void Skarrow_CharacterModel_BeginRideLookB(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    if (!LookAlive(NullCheck(self)))
        return;
    const int32_t lists[4][2] = {{3, 1}, {14, 2}, {15, 3}, {10, 4}};
    for (const auto& pair : lists)
    {
        Skarrow_CharacterModel_FillListFrom(self, self->rideClipSetB, pair[0], pair[1], nullptr);
        if (!LookAlive(self))
            return;
    }
    // The follow clips in the air leave out those the current outfit does not wear.
    if (Skarrow_CharacterRig_t* rig = Skarrow_CharacterModel_get_Rig(self, nullptr))
        Skarrow_CharacterModel_ExcludeFromList(self, modelrules::kJumpFollowList, rig->excludedRideClips,
                                               nullptr);
    LookRideProp(self, 2, true);
    if (!LookAlive(self))
        return;
    // The ground renderer is switched off by hand here and on again in EndRideLookB, besides
    // following the grounded value.
    Skarrow_CharacterModel_SetGroundRendererEnabled(self, false, nullptr);
    // A running material swap is ended before the cross-fade, because restoring the look can
    // itself start the run clip and would otherwise replace the fade begun below.
    Skarrow_CharacterModel_StopRoutinesIfBusy(self, nullptr);
    if (LookAlive(self))
        LookCrossFadeRun(self);
}

// Hides ride prop 2 and shows the ground renderer in any case. The lists and the follow-up clip
// are left alone while the jetpack is active, since lists 3, 14 and 15 are shared by both looks
// and resetting them would take the clips from the jetpack's ride.
extern "C" void Skarrow_CharacterModel_EndRideLookB(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    if (!LookAlive(NullCheck(self)))
        return;
    LookRideProp(self, 2, false);
    if (!LookAlive(self))
        return;
    Skarrow_CharacterModel_SetGroundRendererEnabled(self, true, nullptr);
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    if (LookAlive(jetpack) && jetpack->isActive)
        return;
    LookPutListsBack(self);
    LookAfterRide(self);
}

// A true flag leaves both looks untouched. Otherwise both ends run whichever ride finished, the
// jetpack's first, with the model tested between them because the first end runs script code.
extern "C" void Skarrow_CharacterModel_OnRideLookEnded(Skarrow_CharacterModel_t* self, bool flag, const QorvMethod*)
{
    if (flag || !LookAlive(NullCheck(self)))
        return;
    Skarrow_CharacterModel_EndRideLookA(self, nullptr);
    if (LookAlive(self))
        Skarrow_CharacterModel_EndRideLookB(self, nullptr);
}

extern "C" void Skarrow_CharacterModel_OnRideApex(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    if (!LookAlive(NullCheck(self)))
        return;
    // The picked name is stored before it is played, and is stored even when null, so no clip from
    // an earlier apex stays behind in the field.
    self->pairedClip = Skarrow_CharacterModel_PickName(self, modelrules::kJumpFollowList, nullptr);
    if (self->pairedClip != nullptr && self->mainPlayer != nullptr)
        Skarrow_AnimationPlayer_CrossFade_String_Single(self->mainPlayer, self->pairedClip, 0.2f, nullptr);
    // The cross-fade above may have run script code, so both the model and the holder are tested
    // before the holder is hidden.
    if (LookAlive(self) && LookAlive(self->propHolder))
        VexelEngine_GameObject_SetActive_Wrapper(
            VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self->propHolder),
                                                         nullptr),
            false, nullptr);
}

// --- The charge pulse ---------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterModel_OnJetpackChargesChanged(Skarrow_CharacterModel_t* self, int32_t charges,
                                                               const QorvMethod*)
{
    // Plays the clip for the new charge count, queues the run clip behind it, nudges the camera
    // and starts a pulse as long as the clip. Counts other than 1 and 2 choose no clip, so for
    // them only a roll is ended and the camera pulsed.
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_OnJetpackChargesChanged);
    // A handler list read before the model was destroyed may still reach it.
    if (!LookAlive(NullCheck(self)))
        return;
    // A roll is ended before the charge clip is chosen, so that ending it cannot disturb the clip
    // started below.
    if (self->rollInProgress)
    {
        Skarrow_CharacterModel_EndRoll(self, nullptr);
        if (!LookAlive(self))
            return;
    }
    QorvString* name = nullptr;
    if (charges == 1)
        name = Skarrow_CharacterModel_PickName(self, 16, nullptr);
    else if (charges == 2)
    {
        // The particle effect belongs to the second charge only.
        if (LookAlive(self->chargeEffect))
            VexelEngine_ParticleSystem_Play(self->chargeEffect, nullptr);
        if (!LookAlive(self))
            return;
        name = Skarrow_CharacterModel_PickName(self, 17, nullptr);
    }
    if (name != nullptr && self->mainPlayer != nullptr)
    {
        Skarrow_AnimationPlayer_CrossFade_String_Single(self->mainPlayer, name, 0.1f, nullptr);
        if (!LookAlive(self))
            return;
        // The run clip is queued, not faded to at once, so the charge clip plays first and the
        // model then returns to running by itself.
        QorvString* run = Skarrow_CharacterModel_PickName(self, modelrules::kRunList, nullptr);
        if (run != nullptr && self->mainPlayer != nullptr)
            Skarrow_AnimationPlayer_CrossFadeQueued_String_Single(self->mainPlayer, run, 0.2f, nullptr);
        if (!LookAlive(self))
            return;
    }
    Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr);
    if (LookAlive(camera))
        Skarrow_GameCamera_PulseFieldOfView(camera, 0.8f, 1.2f, nullptr);
    // Without a clip there is no length to pulse over, so the effect pieces stay as they are.
    if (name == nullptr || !LookAlive(self))
        return;
    LookEffectRenderers(self, true, QORV_CLASS("VexelEngine.Renderer"));
    // Stops a pulse still under way, so two routines never scale the same pieces at once.
    VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), nullptr);
    VexelEngine_AnimationState_t* state =
        self->mainPlayer != nullptr ? Skarrow_AnimationPlayer_GetState(self->mainPlayer, name, nullptr) : nullptr;
    // A missing player or state gives length 0, and the pulse routine then makes a single step at
    // t = 1.
    const float length = state != nullptr ? VexelEngine_AnimationState_get_length_Wrapper(state, nullptr) : 0.0f;
    auto* pulse = qorv::codegen::New<Skarrow_PulseRoutine_t>(QORV_CLASS("Skarrow.PulseRoutine"));
    Skarrow_PulseRoutine_ctor(pulse, self, length, nullptr);
    ++self->pulses;
    LookStartRoutine(self, reinterpret_cast<QorvObject*>(pulse));
}

// One step of the pulse, called by PulseRoutine with t from 0 to 1. It drives the prop pose, the
// camera shake and the scale of the effect pieces from the same t, so they stay in step.
extern "C" void Skarrow_CharacterModel_PulseStep(Skarrow_CharacterModel_t* self, float t, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_PulseStep);
    if (!LookAlive(NullCheck(self)))
        return;
    Skarrow_CharacterModel_ApplyPropPose(self, t, nullptr);
    Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr);
    if (LookAlive(camera))
        Skarrow_GameCamera_SetShakeOffset(camera, 20.0f, nullptr);
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    // The charge level is read on each step, so a change during the pulse alters its remaining
    // steps. Without a live jetpack the level counts as 0.
    const modelrules::PulseScale scale = modelrules::PulseStep(t, LookAlive(jetpack) ? jetpack->chargeLevel : 0);
    for (int32_t i = 0; i < LookCount(self->effectPieces); ++i)
    {
        auto* piece = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(self->effectPieces, i);
        if (LookAlive(piece))
            VexelEngine_Transform_set_localScale(piece, Vector3f(scale.x, scale.yz, scale.yz), nullptr);
    }
    // Counterpart of the switch-on in OnJetpackChargesChanged: the rule decides from t alone when
    // the pieces vanish, after they have been scaled for this step.
    if (modelrules::PulseEndsRenderers(t))
        LookEffectRenderers(self, false, QORV_CLASS("VexelEngine.Renderer"));
}

extern "C" void Skarrow_CharacterModel_HideEffectRenderers(Skarrow_CharacterModel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_HideEffectRenderers);
    LookEffectRenderers(NullCheck(self), false, QORV_CLASS("VexelEngine.Renderer"));
}

// The rotation is saved in world space and the scale in local space. ApplyPropPose writes them
// back in the same spaces, so the pairs must be changed together.
extern "C" void Skarrow_CharacterModel_SavePropPose(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (!LookAlive(self->propHolder))
        return;
    Quaternionf rotation = VexelEngine_Transform_get_rotation(self->propHolder, nullptr);
    self->savedPropEuler = VexelEngine_Quaternion_get_eulerAngles(&rotation, nullptr);
    self->savedPropScale = VexelEngine_Transform_get_localScale(self->propHolder, nullptr);
}

// Poses the prop holder for a progress t, from the take-off event or a pulse step. SavePropPose
// must have run for the result to build on the holder's own pose.
extern "C" void Skarrow_CharacterModel_ApplyPropPose(Skarrow_CharacterModel_t* self, float t, const QorvMethod*)
{
    NullCheck(self);
    if (!LookAlive(self->propHolder) || self->propPoseCurve == nullptr)
        return;
    float v = VexelEngine_AnimationCurve_Evaluate_Wrapper(self->propPoseCurve, t, nullptr);
    // The curve may overshoot, so its result is held to 0 through 1; this bounds the turn to one
    // degree and the added length to 2.
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    // Computed from the saved pose, not the current one, so repeated calls do not add up. With a
    // saved x angle of 10, a saved z scale of 1 and v = 0.5, the holder gets an x angle of 9.5 and
    // a z scale of 2.
    const Vector3f euler = self->savedPropEuler - Vector3f(v, 0.0f, 0.0f);
    VexelEngine_Transform_set_rotation(self->propHolder, VexelEngine_Quaternion_Euler_VexelEngine_Vector3(euler, nullptr),
                                       nullptr);
    VexelEngine_Transform_set_localScale(self->propHolder, self->savedPropScale + Vector3f(0.0f, 0.0f, 2.0f * v),
                                         nullptr);
}

// --- The material swap --------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterModel_StartSwapEffect(Skarrow_CharacterModel_t* self, float duration, Vector3f,
                                                       float, const QorvMethod*)
{
    // Handler of the character's lane lean, which supplies the duration; the two unnamed
    // parameters are there to match the delegate's signature and are not used.
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_StartSwapEffect);
    if (!LookAlive(NullCheck(self)))
        return;
    // A swap still running is stopped and its materials put back first, so the loop below reads
    // the original materials and not the effect's.
    if (self->effectActive)
    {
        VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                           nullptr);
        Skarrow_CharacterModel_RestoreLook(self, nullptr);
        if (!LookAlive(self))
            return;
    }
    self->effectActive = true;
    const int32_t count = LookCount(self->lookRenderers);
    QorvClass* materialClass = QORV_CLASS("VexelEngine.Material");
    // The array of saved sets is reused while its length matches the renderer list. It is an array
    // of material arrays, one entry per renderer at the same index.
    if (LookCount(self->savedMaterials) != count)
        self->savedMaterials =
            qorv::codegen::NewArray(qorv::vm::Class::GetArrayClass(materialClass, 1), count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(self->lookRenderers, i);
        if (!LookAlive(renderer) || !LookAlive(self->effectMaterial))
            continue;
        QorvArray* materials = VexelEngine_Renderer_get_sharedMaterials_Wrapper(renderer, nullptr);
        const int32_t slots = LookCount(materials);
        // If the renderer already shows only the effect material, the entry is left alone, because
        // overwriting it would lose the originals for good.
        if (!LookIsEffectMaterial(self, materials))
            qorv::codegen::ArrayElement<QorvArray*>(self->savedMaterials, i) = materials;
        // The swapped set keeps the slot count so that each part of the mesh is drawn with the
        // effect: 3 slots give 3 references to the same material. A renderer with no slots gets
        // one.
        QorvArray* swapped = qorv::codegen::NewArray(materialClass, slots > 0 ? slots : 1);
        for (int32_t j = 0; j < qorv::codegen::ArrayLength(swapped); ++j)
            qorv::codegen::ArrayElement<VexelEngine_Material_t*>(swapped, j) = self->effectMaterial;
        VexelEngine_Renderer_set_sharedMaterials_Wrapper(renderer, swapped, nullptr);
    }
    ++self->swaps;
    auto* routine = qorv::codegen::New<Skarrow_SwapEffectRoutine_t>(QORV_CLASS("Skarrow.SwapEffectRoutine"));
    Skarrow_SwapEffectRoutine_ctor(routine, self, duration, nullptr);
    LookStartRoutine(self, reinterpret_cast<QorvObject*>(routine));
}

// Ends the swap's look: rig position and scale, saved materials, effect value and the active flag.
// It does not stop the routine itself; the callers outside the routine do that first, and the
// routine calls it as its last step.
extern "C" void Skarrow_CharacterModel_RestoreLook(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    if (!LookAlive(NullCheck(self)))
        return;
    // When the animation sits on the model's own object, the rig is the model's transform, and
    // resetting it would move the model to its parent's origin. The reset is therefore limited to
    // a separate rig.
    if (VexelEngine_Transform_t* rig = LookRig(self))
        if (rig != LookTransformOf(self))
        {
            VexelEngine_Transform_set_localPosition(rig, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
            VexelEngine_Transform_set_localScale(rig, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
        }
    // Bounded by both arrays, since the saved one is null before the first swap and may differ in
    // length if the renderer list changed.
    for (int32_t i = 0; i < LookCount(self->lookRenderers) && i < LookCount(self->savedMaterials); ++i)
    {
        QorvArray* saved = qorv::codegen::ArrayElement<QorvArray*>(self->savedMaterials, i);
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(self->lookRenderers, i);
        if (saved != nullptr && LookAlive(renderer))
            VexelEngine_Renderer_set_sharedMaterials_Wrapper(renderer, saved, nullptr);
        // Cleared even when the renderer is gone, so a second restore cannot put an outdated set
        // back.
        qorv::codegen::ArrayElement<QorvArray*>(self->savedMaterials, i) = nullptr;
    }
    LookSetEffectValue(self, 0.0f);
    // Cleared before the run clip is played, because playing it can run script code that asks
    // whether the effect is still active.
    self->effectActive = false;
    LookPlayRunWhenGrounded(self);
}

// Acts only while a swap is active, but then it stops all of the model's coroutines, a charge
// pulse included. The restore clears the flag, so a repeated call does nothing.
extern "C" void Skarrow_CharacterModel_StopRoutinesIfBusy(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    if (!LookAlive(NullCheck(self)) || !self->effectActive)
        return;
    VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), nullptr);
    Skarrow_CharacterModel_RestoreLook(self, nullptr);
}

// A handler of the run flag: the model may be gone when the flag changes.
extern "C" void Skarrow_CharacterModel_StopRoutinesOnTrue(Skarrow_CharacterModel_t* self, bool value,
                                                          const QorvMethod*)
{
    if (value && LookAlive(NullCheck(self)))
        Skarrow_CharacterModel_StopRoutinesIfBusy(self, nullptr);
}

// A handler of the grounded value; a renderer's switch runs no script code.
extern "C" void Skarrow_CharacterModel_SetGroundRendererEnabled(Skarrow_CharacterModel_t* self, bool enabled,
                                                                const QorvMethod*)
{
    // Called both as an event handler and directly by the second ride's look, so the model, its
    // rig and the renderer are each tested here.
    if (!LookAlive(NullCheck(self)))
        return;
    Skarrow_CharacterRig_t* rig = Skarrow_CharacterModel_get_Rig(self, nullptr);
    if (rig != nullptr && LookAlive(rig->groundRenderer))
        VexelEngine_Renderer_set_enabled_Wrapper(rig->groundRenderer, enabled, nullptr);
}

// --- Props --------------------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterModel_EquipProp(Skarrow_CharacterModel_t* self, VexelEngine_GameObject_t* prop,
                                                 VexelEngine_GameObject_t* piecePrefab, const QorvMethod*)
{
    if (!LookAlive(NullCheck(self)))
        return;
    VexelEngine_GameObject_t* previous = self->equippedProp;
    VexelEngine_GameObject_t* piece = self->propPiece;
    // Both fields are updated before anything is destroyed, so script code run by the destruction
    // sees the new prop and no stale piece.
    self->equippedProp = prop;
    self->propPiece = nullptr;
    // Equipping the prop already worn must not destroy it. Its piece, in contrast, is destroyed
    // and made anew each time.
    if (LookAlive(previous) && previous != prop)
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(previous), nullptr);
    if (LookAlive(piece))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(piece), nullptr);
    if (!LookAlive(self))
        return;
    // A piece is made only for a live prop with a live prefab; without them propPiece stays null.
    if (LookAlive(prop) && LookAlive(piecePrefab))
    {
        auto* made = reinterpret_cast<VexelEngine_GameObject_t*>(VexelEngine_Object_Instantiate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(piecePrefab), nullptr));
        if (!LookAlive(self))
            return;
        if (LookAlive(made))
        {
            self->propPiece = made;
            VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(made, nullptr);
            Skarrow_Character_t* character = self->character;
            // The piece hangs on the character when there is one, else on the model. The false
            // argument keeps its local values instead of its world placement, and the next two
            // calls then set it exactly at the parent's origin, unturned.
            VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
                transform, LookAlive(character) ? LookTransformOf(character) : LookTransformOf(self), false, nullptr);
            VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
            VexelEngine_Transform_set_localRotation(transform, Quaternionf(0, 0, 0, 1), nullptr);
            // The piece starts hidden. Deactivating it runs messages, hence the test of the model
            // that follows.
            VexelEngine_GameObject_SetActive_Wrapper(made, false, nullptr);
            if (!LookAlive(self))
                return;
        }
    }
    // A destroyed prop is passed on as a real null, so the callee need not tell the two apart.
    Skarrow_CharacterModel_SetUpPropBlend(self, LookAlive(prop) ? prop : nullptr, nullptr);
}

// --- PulseRoutine -------------------------------------------------------------------------------------

extern "C" void Skarrow_PulseRoutine_ctor(Skarrow_PulseRoutine_t* self, Skarrow_CharacterModel_t* model, float duration,
                                          const QorvMethod*)
{
    NullCheck(self)->model = model;
    self->duration = duration;
}

// Yields no value to wait on, so the engine resumes the routine on the next frame.
extern "C" QorvObject* Skarrow_PulseRoutine_get_Current(Skarrow_PulseRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" void Skarrow_PulseRoutine_Reset(Skarrow_PulseRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// State 0 before the first step, 1 stepping, 2 done; a length of 0 or less steps once, at 1.
extern "C" bool Skarrow_PulseRoutine_MoveNext(Skarrow_PulseRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->state == 2 || !LookAlive(self->model))
        return false;
    // Unscaled time keeps the pulse at its real length when the game's time scale changes; the
    // swap routine, by contrast, adds up scaled frame time.
    const float now = VexelEngine_Time_get_unscaledTime_Wrapper(nullptr);
    // The start time is taken at the first step, not in the constructor, so for a positive
    // duration that step has t = 0.
    if (self->state == 0)
    {
        self->state = 1;
        self->startTime = now;
    }
    // For example, a duration of 0.5 started at 10.0 gives t = 0.5 at 10.25, and any time from
    // 10.5 on is held to 1.
    float t = self->duration > 0.0f ? (now - self->startTime) / self->duration : 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // The state is set before the step is applied, so the final step at t = 1 still reaches the
    // model while the return value already ends the routine.
    if (t >= 1.0f)
        self->state = 2;
    Skarrow_CharacterModel_PulseStep(self->model, t, nullptr);
    return self->state != 2;
}

// --- SwapEffectRoutine --------------------------------------------------------------------------------

extern "C" void Skarrow_SwapEffectRoutine_ctor(Skarrow_SwapEffectRoutine_t* self, Skarrow_CharacterModel_t* model,
                                               float duration, const QorvMethod*)
{
    NullCheck(self)->model = model;
    self->duration = duration;
}

extern "C" QorvObject* Skarrow_SwapEffectRoutine_get_Current(Skarrow_SwapEffectRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" void Skarrow_SwapEffectRoutine_Reset(Skarrow_SwapEffectRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Phase 0 before the first step, 1 the squash, 2 the fade back, 3 done. Each phase runs while its
// elapsed time is below the duration, so a duration of 0 or less ends the routine with the look
// swapped until the next start or StopRoutinesIfBusy restores it.
extern "C" bool Skarrow_SwapEffectRoutine_MoveNext(Skarrow_SwapEffectRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_CharacterModel_t* model = self->model;
    if (self->phase == 3 || !LookAlive(model))
        return false;
    if (self->phase == 0)
    {
        self->phase = 1;
        self->elapsed = 0.0f;
        // The current clip is stopped so that it does not animate the rig while the squash scales
        // it. The player may run script code, so the model is tested again below.
        if (model->mainPlayer != nullptr)
            Skarrow_AnimationPlayer_Stop(model->mainPlayer, nullptr);
        if (!LookAlive(model))
            return false;
    }
    // The look was restored by someone else since the last step, so the routine ends without
    // touching materials or scale again.
    if (!model->effectActive)
    {
        self->phase = 3;
        Skarrow_CharacterModel_StopRoutinesIfBusy(model, nullptr);
        return false;
    }
    // A positive duration does not end here: the step that reaches it has t = 1 and either resets
    // the elapsed time for phase 2 or finishes the routine.
    if (self->elapsed >= self->duration)
    {
        self->phase = 3;
        return false;
    }
    self->elapsed += VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    float t = self->duration > 0.0f ? self->elapsed / self->duration : 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // Both phases raise the value from near 0 to 0.2. With a duration of 0.4 and 0.1 elapsed, t is
    // 0.25 and the value 0.05.
    LookSetEffectValue(model, 0.2f * t);
    if (self->phase == 1)
    {
        // The rig narrows, grows taller and flattens to nothing in depth. At t = 0.5 the scale is
        // 0.75, 1.25, 0.5, and at t = 1 it would be 0.5, 1.5, 0.
        LookSetRigScale(model, Vector3f(1.0f - 0.5f * t, 1.0f + 0.5f * t, 1.0f - t));
        if (t >= 1.0f)
        {
            // The last squashed scale is replaced within the same step, so the fully flattened rig
            // is not left standing when phase 2 begins.
            LookSetRigScale(model, Vector3f(1.0f, 1.0f, 1.0f));
            LookPlayRunWhenGrounded(model);
            if (!LookAlive(model))
                return false;
            // Phase 2 gets a full duration of its own, so the whole effect lasts about twice the
            // duration passed in. The rig scale stays at 1 throughout it.
            self->phase = 2;
            self->elapsed = 0.0f;
        }
        return true;
    }
    if (t >= 1.0f)
    {
        // Marked done before the restore, which may run script code through the run clip. The
        // restore also brings the effect value back to 0.
        self->phase = 3;
        Skarrow_CharacterModel_RestoreLook(model, nullptr);
        return false;
    }
    return true;
}
