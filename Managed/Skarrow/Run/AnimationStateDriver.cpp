// The animation state driver and its target (AnimationStateDriver.decl). Playing a clip and the
// events' handlers run script code; the driver reads its fields again after each play.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "mscorlib/Action.h"
#include "Skarrow/AnimationDriverTarget.h"
#include "Skarrow/AnimationStateDriver.h"
#include "Skarrow/Character.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/LandedHandler.h"
#include "Skarrow/PartsAppliedHandler.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "Skarrow/AnimationStateDriver.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Play mode 0: the other clips of the layer stop.
constexpr int32_t kStopSameLayer = 0;

// Uses the engine's own null comparison instead of a plain pointer test, so a reference can be
// non-null and still count as gone.
bool Alive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The clip's name; a missing clip is a null-reference failure.
QorvString* ClipName(VexelEngine_AnimationClip_t* clip)
{
    if (!Alive(clip))
        qorv::vm::Exception::RaiseNullReferenceException();
    return VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(clip), nullptr);
}

// Plays by name, not by clip reference. The name is fetched first, so a missing clip raises before
// the animation is looked at. A missing animation raises as well; callers that want to tolerate
// one test for it before they call.
void PlayClip(Skarrow_AnimationStateDriver_t* self, VexelEngine_AnimationClip_t* clip)
{
    QorvString* name = ClipName(clip);
    if (!Alive(self->animation))
        qorv::vm::Exception::RaiseNullReferenceException();
    VexelEngine_Animation_Play_String_VexelEngine_PlayMode_Wrapper(self->animation, name, kStopSameLayer,
                                                                   nullptr);
}

// Finds the state by the clip's name. The result is not checked here: callers either pass it
// through Checked at once or store it and check it when they use it.
VexelEngine_AnimationState_t* State(Skarrow_AnimationStateDriver_t* self, VexelEngine_AnimationClip_t* clip)
{
    QorvString* name = ClipName(clip);
    if (!Alive(self->animation))
        qorv::vm::Exception::RaiseNullReferenceException();
    return VexelEngine_Animation_GetState_Wrapper(self->animation, name, nullptr);
}

// A state the animation no longer has is a null-reference failure where it is set.
VexelEngine_AnimationState_t* Checked(VexelEngine_AnimationState_t* state)
{
    return NullCheck(state);
}

// A missing character counts as not grounded, so it does not hold PlayB back.
bool Grounded(Skarrow_AnimationStateDriver_t* self)
{
    return Alive(self->character) &&
           Skarrow_ObservableValue_1_get_Value_Boolean(self->character->isGrounded, nullptr);
}

// Builds a new delegate bound to this driver on each call. Joining and leaving therefore pass
// different objects, and removal relies on .NET delegates being equal when their object and method
// are equal.
System_Action_t* ActionOf(Skarrow_AnimationStateDriver_t* self, QorvClass* actionClass,
                          const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(handler, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(target),
                       nullptr);
    return handler;
}
} // namespace

// --- Target ----------------------------------------------------------------------------------------

extern "C" void Skarrow_AnimationDriverTarget_add_Restarted(Skarrow_AnimationDriverTarget_t* self,
                                                            System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->restarted, value);
}

extern "C" void Skarrow_AnimationDriverTarget_remove_Restarted(Skarrow_AnimationDriverTarget_t* self,
                                                               System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->restarted, value);
}

extern "C" void Skarrow_AnimationDriverTarget_add_Shown(Skarrow_AnimationDriverTarget_t* self,
                                                        System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->shown, value);
}

extern "C" void Skarrow_AnimationDriverTarget_remove_Shown(Skarrow_AnimationDriverTarget_t* self,
                                                           System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->shown, value);
}

// Reaches RestartA on a driver that joined this target through JoinTarget.
extern "C" void Skarrow_AnimationDriverTarget_RaiseRestarted(Skarrow_AnimationDriverTarget_t* self,
                                                             const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->restarted));
}

// Reaches ShowB on a joined driver.
extern "C" void Skarrow_AnimationDriverTarget_RaiseShown(Skarrow_AnimationDriverTarget_t* self,
                                                         const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->shown));
}

// --- Subscriptions ---------------------------------------------------------------------------------

extern "C" void Skarrow_AnimationStateDriver_JoinCharacter(Skarrow_AnimationStateDriver_t* self, bool join,
                                                           const QorvMethod* method)
{
    // One method serves both directions, so the handlers removed are built exactly like those
    // added. A new character event belongs in both branches below, or it would stay subscribed
    // after the driver is disabled.
    QORV_METHOD_PROLOGUE(Skarrow_AnimationStateDriver_JoinCharacter);
    Skarrow_Character_t* character = NullCheck(self)->character;
    // The character comes from the field Awake fills. If there was none, or it has since gone,
    // there is nothing to join or leave and no error is raised.
    if (!Alive(character))
        return;
    System_Action_t* leftGround = ActionOf(self, QORV_CLASS("System.Action"),
                                           QORV_METHOD("Skarrow.AnimationStateDriver::OnLeftGround"));
    auto* landed = qorv::codegen::New<Skarrow_LandedHandler_t>(QORV_CLASS("Skarrow.LandedHandler"));
    Skarrow_LandedHandler_ctor(
        landed, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.AnimationStateDriver::OnLanded")), nullptr);
    if (join)
    {
        Skarrow_Character_add_FallStarted(character, leftGround, nullptr);
        Skarrow_Character_add_Landed(character, landed, nullptr);
    }
    else
    {
        Skarrow_Character_remove_FallStarted(character, leftGround, nullptr);
        Skarrow_Character_remove_Landed(character, landed, nullptr);
    }
}

// Joins or leaves whichever target the field holds at the time of the call, so the field has to be
// set before this runs. A missing target is skipped quietly.
extern "C" void Skarrow_AnimationStateDriver_JoinTarget(Skarrow_AnimationStateDriver_t* self, bool join,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationStateDriver_JoinTarget);
    Skarrow_AnimationDriverTarget_t* target = NullCheck(self)->target;
    if (!Alive(target))
        return;
    System_Action_t* restart =
        ActionOf(self, QORV_CLASS("System.Action"), QORV_METHOD("Skarrow.AnimationStateDriver::RestartA"));
    System_Action_t* show =
        ActionOf(self, QORV_CLASS("System.Action"), QORV_METHOD("Skarrow.AnimationStateDriver::ShowB"));
    if (join)
    {
        Skarrow_AnimationDriverTarget_add_Restarted(target, restart, nullptr);
        Skarrow_AnimationDriverTarget_add_Shown(target, show, nullptr);
    }
    else
    {
        Skarrow_AnimationDriverTarget_remove_Restarted(target, restart, nullptr);
        Skarrow_AnimationDriverTarget_remove_Shown(target, show, nullptr);
    }
}

extern "C" void Skarrow_AnimationStateDriver_JoinHoverboard(Skarrow_AnimationStateDriver_t* self, bool join,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationStateDriver_JoinHoverboard);
    NullCheck(self);
    // The hoverboard is looked up on each call and not kept in a field. If it has gone by the time
    // the driver is disabled, the removal is simply skipped.
    Skarrow_Hoverboard_t* hoverboard = Skarrow_Hoverboard_get_Instance(nullptr);
    if (!Alive(hoverboard))
        return;
    auto* handler =
        qorv::codegen::New<Skarrow_PartsAppliedHandler_t>(QORV_CLASS("Skarrow.PartsAppliedHandler"));
    Skarrow_PartsAppliedHandler_ctor(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.AnimationStateDriver::OnPartsApplied")), nullptr);
    if (join)
        Skarrow_Hoverboard_add_PartsApplied(hoverboard, handler, nullptr);
    else
        Skarrow_Hoverboard_remove_PartsApplied(hoverboard, handler, nullptr);
}

// --- Driver ----------------------------------------------------------------------------------------

extern "C" void Skarrow_AnimationStateDriver_Awake(Skarrow_AnimationStateDriver_t* self,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationStateDriver_Awake);
    // Has to happen before JoinCharacter runs, which reads this field and does nothing while it is
    // empty.
    NullCheck(self)->character = Skarrow_Character_get_Instance(nullptr);
    auto* animation =
        reinterpret_cast<VexelEngine_Animation_t*>(VexelEngine_Component_GetComponent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(self),
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                qorv::vm::Class::GetType(QORV_CLASS("VexelEngine.Animation")))),
            nullptr));
    // Stores a real null when the engine reports the component as gone.
    self->animation = Alive(animation) ? animation : nullptr;
    // The driver cannot start without clip A: a missing clip, animation or state raises here, and
    // the lines below do not run.
    VexelEngine_AnimationState_t* stateA = Checked(State(self, self->clipA));
    self->stateA = stateA;
    // Holds clip A still: full weight and enabled so that its pose shows, at time 1 with speed 0
    // so that it does not advance. ResumeA and RestartA later set the speed to 1 to let it run.
    VexelEngine_AnimationState_set_weight_Wrapper(stateA, 1.0f, nullptr);
    VexelEngine_AnimationState_set_time_Wrapper(stateA, 1.0f, nullptr);
    VexelEngine_AnimationState_set_speed_Wrapper(stateA, 0.0f, nullptr);
    VexelEngine_AnimationState_set_enabled_Wrapper(stateA, true, nullptr);
    // Stored unchecked, unlike state A, so a missing state B does not raise here but in ShowB,
    // where it is first used.
    self->stateB = State(self, self->clipB);
}

// Joins the character and the hoverboard only. The target's events are joined by SetTarget.
extern "C" void Skarrow_AnimationStateDriver_OnEnable(Skarrow_AnimationStateDriver_t* self,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationStateDriver_OnEnable);
    Skarrow_AnimationStateDriver_JoinCharacter(NullCheck(self), true, nullptr);
    Skarrow_AnimationStateDriver_JoinHoverboard(self, true, nullptr);
}

extern "C" void Skarrow_AnimationStateDriver_RemoveCharacterListeners(Skarrow_AnimationStateDriver_t* self,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationStateDriver_RemoveCharacterListeners);
    Skarrow_AnimationStateDriver_JoinCharacter(NullCheck(self), false, nullptr);
}

// Leaves all three event sources, including the target joined by SetTarget, so that none of them
// calls into a disabled driver through these handlers.
extern "C" void Skarrow_AnimationStateDriver_OnDisable(Skarrow_AnimationStateDriver_t* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationStateDriver_OnDisable);
    Skarrow_AnimationStateDriver_RemoveCharacterListeners(NullCheck(self), nullptr);
    Skarrow_AnimationStateDriver_JoinTarget(self, false, nullptr);
    Skarrow_AnimationStateDriver_JoinHoverboard(self, false, nullptr);
}

extern "C" void Skarrow_AnimationStateDriver_SetTarget(Skarrow_AnimationStateDriver_t* self,
                                                       Skarrow_AnimationDriverTarget_t* target,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationStateDriver_SetTarget);
    // Stored first because JoinTarget takes the target from the field. Passing null clears the
    // field and joins nothing.
    NullCheck(self)->target = target;
    Skarrow_AnimationStateDriver_JoinTarget(self, true, nullptr);
}

// The event alone is not enough: the ground state is read again, and a character that is grounded
// by now leaves clip A alone.
extern "C" void Skarrow_AnimationStateDriver_OnLeftGround(Skarrow_AnimationStateDriver_t* self,
                                                          const QorvMethod*)
{
    if (!Grounded(NullCheck(self)))
        Skarrow_AnimationStateDriver_PlayB(self, nullptr);
}

// Switches to clip B once per time off the ground. If the event comes twice before a landing, the
// first call takes bPlays from 0 to 1 and sets bPlaying; the second returns at the flag and bPlays
// stays 1.
extern "C" void Skarrow_AnimationStateDriver_PlayB(Skarrow_AnimationStateDriver_t* self, const QorvMethod*)
{
    if (NullCheck(self)->bPlaying || Grounded(self))
        return;
    // Set before the animation is tested and before the play, so the flag is true even when no
    // clip can be played, and script code run by the play already sees it.
    self->bPlaying = true;
    if (!Alive(self->animation))
        return;
    ++self->bPlays;
    PlayClip(self, self->clipB);
}

// The character passed by the event is not used; the driver works from its own fields.
extern "C" void Skarrow_AnimationStateDriver_OnLanded(Skarrow_AnimationStateDriver_t* self,
                                                      Skarrow_Character_t*, const QorvMethod*)
{
    Skarrow_AnimationStateDriver_ResumeA(NullCheck(self), nullptr);
}

// Returns to clip A, but only if PlayB had set the flag; a landing without it changes nothing.
// Clip A is not rewound here, unlike in RestartA.
extern "C" void Skarrow_AnimationStateDriver_ResumeA(Skarrow_AnimationStateDriver_t* self, const QorvMethod*)
{
    if (!NullCheck(self)->bPlaying)
        return;
    // Awake left the speed at 0, so without this clip A would play but stand still. A missing
    // state raises here, before the counter or the flag changes.
    VexelEngine_AnimationState_set_speed_Wrapper(Checked(self->stateA), 1.0f, nullptr);
    if (Alive(self->animation))
    {
        ++self->aPlays;
        PlayClip(self, self->clipA);
    }
    // Cleared last, and also when there was no animation to play, so the next fall can start clip
    // B again. Script code run by the play still sees the flag as true.
    self->bPlaying = false;
}

// Starts clip A from the beginning whatever is playing, without looking at bPlaying or the ground.
// A missing animation is not skipped as in ResumeA: PlayClip raises.
extern "C" void Skarrow_AnimationStateDriver_RestartA(Skarrow_AnimationStateDriver_t* self, const QorvMethod*)
{
    VexelEngine_AnimationState_t* stateA = Checked(NullCheck(self)->stateA);
    VexelEngine_AnimationState_set_speed_Wrapper(stateA, 1.0f, nullptr);
    VexelEngine_AnimationState_set_normalizedTime_Wrapper(stateA, 0.0f, nullptr);
    // Needed after ShowB, which leaves the weight of state A at 0.
    VexelEngine_AnimationState_set_weight_Wrapper(stateA, 1.0f, nullptr);
    ++self->aPlays;
    PlayClip(self, self->clipA);
    // Clip B is no longer playing, so PlayB must be free to run on the next fall.
    self->bPlaying = false;
}

// Shows clip B on request from the target, even on the ground. It leaves bPlaying as it was, so
// after ShowB alone a landing does not bring clip A back, because ResumeA returns at the flag;
// RestartA does.
extern "C" void Skarrow_AnimationStateDriver_ShowB(Skarrow_AnimationStateDriver_t* self, const QorvMethod*)
{
    if (!Alive(NullCheck(self)->animation))
    {
        // Without an animation the target's events are of no use, so the driver leaves both of
        // them, Restarted as well as Shown.
        Skarrow_AnimationStateDriver_JoinTarget(self, false, nullptr);
        return;
    }
    VexelEngine_AnimationState_set_normalizedTime_Wrapper(Checked(self->stateB), 0.0f, nullptr);
    // Takes clip A out of the blend and rewinds it, so that only clip B shows. RestartA puts the
    // weight back to 1.
    VexelEngine_AnimationState_t* stateA = Checked(self->stateA);
    VexelEngine_AnimationState_set_weight_Wrapper(stateA, 0.0f, nullptr);
    VexelEngine_AnimationState_set_normalizedTime_Wrapper(stateA, 0.0f, nullptr);
    ++self->bPlays;
    PlayClip(self, self->clipB);
}

// Newly applied parts start clip A over. The event's arguments are ignored.
extern "C" void Skarrow_AnimationStateDriver_OnPartsApplied(Skarrow_AnimationStateDriver_t* self,
                                                            VexelEngine_CilBehaviour_t*, QorvArray*,
                                                            const QorvMethod*)
{
    Skarrow_AnimationStateDriver_RestartA(NullCheck(self), nullptr);
}
