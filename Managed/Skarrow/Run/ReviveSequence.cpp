// Skarrow.ReviveSequence and its routine (ReviveSequence.decl). The routine's steps run script code
// (the events' handlers, the session's reset, the track's hide listeners): the owner and the session
// are compared with the engine's null after each of them.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/ReviveRoutine.h"
#include "Skarrow/ReviveSequence.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/UserSettings.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Time.h"
#include "Runtime/Math/Vector3f.h"
#include "mscorlib/Action.h"
#include "Skarrow/ReviveSequence.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using Sequence = Skarrow_ReviveSequence_t;

// Takes any pointer without a type check, so callers must pass an engine object. A pointer that is
// not null can still fail here when the engine counts its object as gone.
bool ReviveAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Switches the whole game object that holds the component, not the component alone. A dead
// component is ignored, so callers may pass optional fields unchecked.
void ReviveSetActive(void* component, bool active)
{
    if (!ReviveAlive(component))
        return;
    VexelEngine_GameObject_t* object =
        VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
    if (ReviveAlive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// The scene's session: the cached one while it lives, else the session's own lookup.
Skarrow_GameSession_t* ReviveSession(Sequence* self)
{
    // The new lookup is written back to the field, so later calls reuse it until that session dies
    // too.
    if (!ReviveAlive(self->session))
        self->session = Skarrow_GameSession_get_Instance(nullptr);
    // The lookup itself may yield a dead object; returning nullptr for it lets callers use a plain
    // pointer test.
    return ReviveAlive(self->session) ? self->session : nullptr;
}

// The step of a scaled-time wait: true while some of it is left after this frame's delta.
bool ReviveWaitGoesOn(float& left)
{
    // The caller's counter is changed in place, before the test. With 0.144 left and frames of
    // 0.05 it goes 0.094, 0.044, -0.006, so the third call ends the wait. A wait of 0 ends on its
    // first call.
    left -= VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    return left > 0.0f;
}

// Takes the field by reference and reads it at the moment of raising, so handlers added or removed
// earlier in the same step are accounted for.
void ReviveRaise(System_Action_t*& field)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(field));
}
} // namespace

extern "C" void Skarrow_ReviveSequence_ctor(Sequence* self, const QorvMethod*)
{
    VexelEngine_CilBehaviour_ctor(reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)), nullptr);
    // Counted in scaled seconds, because step 1 of the routine takes the frame's delta off it.
    self->effectDelay = 0.144f;
    self->clearDistance = 250.0f;
}

// If the search finds nothing the field stays empty, so the result can be null and the next call
// searches again.
extern "C" Sequence* Skarrow_ReviveSequence_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ReviveSequence_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.ReviveSequence");
    auto* statics = Skarrow_ReviveSequence_Statics(klass);
    // Only an empty field is filled: a destroyed instance stays until then (callers compare it
    // with the engine's null).
    if (statics->instance == nullptr)
        statics->instance = reinterpret_cast<Sequence*>(VexelEngine_Object_FindObjectOfType_System_Type(
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
            nullptr));
    return statics->instance;
}

extern "C" void Skarrow_ReviveSequence_add_Reviving(Sequence* self, System_Action_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->reviving, handler);
}

extern "C" void Skarrow_ReviveSequence_remove_Reviving(Sequence* self, System_Action_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->reviving, handler);
}

extern "C" void Skarrow_ReviveSequence_add_Revived(Sequence* self, System_Action_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->revived, handler);
}

extern "C" void Skarrow_ReviveSequence_remove_Revived(Sequence* self, System_Action_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->revived, handler);
}

// Step 1 of the routine raises this after ClearTrackAhead and before the session's revive.
extern "C" void Skarrow_ReviveSequence_RaiseReviving(Sequence* self, const QorvMethod*)
{
    ReviveRaise(NullCheck(self)->reviving);
}

// Raised after the session's revive and before the prop is shown, even when there was no live
// session to revive.
extern "C" void Skarrow_ReviveSequence_RaiseRevived(Sequence* self, const QorvMethod*)
{
    ReviveRaise(NullCheck(self)->revived);
}

extern "C" void Skarrow_ReviveSequence_Start(Sequence* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ReviveSequence_Start);
    NullCheck(self);
    // These are only first values: ReviveSession and ClearTrackAhead look both up again once the
    // cached object is dead.
    self->session = Skarrow_GameSession_get_Instance(nullptr);
    self->character = Skarrow_Character_get_Instance(nullptr);
    // The effect, its renderer and its material are each optional; if one is missing, the render
    // queue is left alone.
    if (ReviveAlive(self->effect))
    {
        auto* renderer = reinterpret_cast<VexelEngine_Renderer_t*>(VexelEngine_Component_GetComponent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(self->effect),
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                qorv::vm::Class::GetType(QORV_CLASS("VexelEngine.Renderer")))),
            nullptr));
        if (ReviveAlive(renderer))
        {
            VexelEngine_Material_t* material = VexelEngine_Renderer_get_sharedMaterial_Wrapper(renderer, nullptr);
            if (ReviveAlive(material))
                VexelEngine_Material_set_renderQueue_Wrapper(material, 3100, nullptr);
        }
    }
    // The prop stays hidden until step 1 of the routine shows it, and step 2 hides it again.
    ReviveSetActive(self->reviveProp, false);
}

// Only creates the routine and hands it to the engine as a coroutine; the revive itself is done by
// Skarrow_ReviveRoutine_MoveNext.
extern "C" void Skarrow_ReviveSequence_Revive(Sequence* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ReviveSequence_Revive);
    auto* routine = qorv::codegen::New<Skarrow_ReviveRoutine_t>(QORV_CLASS("Skarrow.ReviveRoutine"));
    // The null check sits in this argument, so it comes before self is used unchecked as the
    // coroutine's host below.
    Skarrow_ReviveRoutine_ctor(routine, NullCheck(self), nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

// Does nothing when no live session can be found.
extern "C" void Skarrow_ReviveSequence_FinishRun(Sequence* self, const QorvMethod*)
{
    if (Skarrow_GameSession_t* session = ReviveSession(NullCheck(self)))
        Skarrow_GameSession_EndRun(session, nullptr);
}

extern "C" void Skarrow_ReviveSequence_ClearTrackAhead(Sequence* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_GameSession_t* session = ReviveSession(self);
    if (!ReviveAlive(self->character))
        self->character = Skarrow_Character_get_Instance(nullptr);
    // Leaving here keeps the previous clearedFrom and clearedTo, since the new range needs both
    // the position and the speed ratio.
    if (session == nullptr || !ReviveAlive(self->character))
        return;
    const float from = Skarrow_Character_get_Position(self->character, nullptr).z;
    self->clearedFrom = from;
    // The range grows with speed: from z 1000 with the default 250 and a ratio of 1.2 it reaches
    // 1300. Both ends are stored even if one of the checks below stops the method before any chunk
    // is handled.
    self->clearedTo = from + self->clearDistance * Skarrow_GameSession_get_SpeedRatio(session, nullptr);
    if (!Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr))
        return;
    Skarrow_RouteManager_t* routes = Skarrow_Singleton_1_get_Instance_Skarrow_RouteManager(nullptr);
    if (!ReviveAlive(routes))
        return;
    Skarrow_RouteSection_t* section = Skarrow_RouteManager_get_CurrentSection(routes, nullptr);
    if (!ReviveAlive(section))
        return;
    // The call goes through the section's virtual slot, so a derived section can supply its own
    // builder. The result gets a plain null test, not the engine's comparison.
    auto* builder =
        qorv::codegen::CallVirtual<Skarrow_RouteBuilder_t*>(section, Skarrow_RouteSection_get_Builder_Slot);
    if (builder != nullptr)
        Skarrow_RouteBuilder_ApplyToChunksInRange(builder, self->clearedFrom, self->clearedTo, nullptr);
}

// --- ReviveRoutine -----------------------------------------------------------------------------------

extern "C" void Skarrow_ReviveRoutine_ctor(Skarrow_ReviveRoutine_t* self, Sequence* owner, const QorvMethod*)
{
    // Only the owner is set; the routine relies on a new object starting out zeroed, which makes
    // step 0 the first one.
    NullCheck(self)->owner = owner;
}

// The routine yields nothing to wait on: its waits are counted down inside MoveNext.
extern "C" QorvObject* Skarrow_ReviveRoutine_get_Current(Skarrow_ReviveRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

// The routine cannot be rewound; Skarrow_ReviveSequence_Revive makes a new one for each revive.
extern "C" void Skarrow_ReviveRoutine_Reset(Skarrow_ReviveRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Steps: 0 the effect, 1 the effect's wait and everything up to the prop, 2 the prop's wait, then
// done (-1).
extern "C" bool Skarrow_ReviveRoutine_MoveNext(Skarrow_ReviveRoutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ReviveRoutine_MoveNext);
    NullCheck(self);
    Sequence* owner = self->owner;
    // A finished routine and one whose owner has died both stop here, so the steps below may read
    // the owner's fields.
    if (self->step < 0 || !ReviveAlive(owner))
        return false;
    if (self->step == 0)
    {
        // The step and its wait are set before any call that can run script code, so a repeated
        // call cannot play the effect twice.
        self->step = 1;
        self->waitLeft = owner->effectDelay;
        if (ReviveAlive(owner->effect))
        {
            ReviveSetActive(owner->effect, true);
            VexelEngine_ParticleSystem_Play_Boolean(owner->effect, true, nullptr);
        }
        // Activating the effect may have destroyed the owner, so it is tested again before its
        // sound field is read.
        if (ReviveAlive(owner) && ReviveAlive(owner->reviveSound) && Skarrow_UserSettings_get_SoundEnabled(nullptr))
            VexelEngine_AudioSource_Play_Managed(owner->reviveSound, nullptr);
        // No time is taken off in this call; the countdown begins with the next one.
        return true;
    }
    if (self->step == 1)
    {
        if (ReviveWaitGoesOn(self->waitLeft))
            return true;
        // The range is worked out first, from where the character stands before the Reviving
        // handlers and the session's revive have run.
        Skarrow_ReviveSequence_ClearTrackAhead(owner, nullptr);
        if (!ReviveAlive(owner))
            return false;
        Skarrow_ReviveSequence_RaiseReviving(owner, nullptr);
        if (!ReviveAlive(owner))
            return false;
        // A missing session skips only this call; the handlers of Revived and the prop still get
        // their turn.
        if (Skarrow_GameSession_t* session = ReviveSession(owner))
            Skarrow_GameSession_Revive(session, nullptr);
        if (!ReviveAlive(owner))
            return false;
        Skarrow_ReviveSequence_RaiseRevived(owner, nullptr);
        if (!ReviveAlive(owner))
            return false;
        if (ReviveAlive(owner->reviveProp))
        {
            ReviveSetActive(owner->reviveProp, true);
            // Activation can run script code that destroys the prop, hence the second test before
            // playing it.
            if (ReviveAlive(owner->reviveProp))
                VexelEngine_Animation_Play_Managed(owner->reviveProp, nullptr);
        }
        self->step = 2;
        // The clip's length decides how long the prop stays up. Without a clip the wait is 0 and
        // the next call hides the prop.
        self->waitLeft = ReviveAlive(owner->reviveClip)
                             ? VexelEngine_AnimationClip_get_length_Wrapper(owner->reviveClip, nullptr)
                             : 0.0f;
        return true;
    }
    if (ReviveWaitGoesOn(self->waitLeft))
        return true;
    // Marked as done before the calls below, so a later MoveNext stops at the top whatever they
    // set off.
    self->step = -1;
    ReviveSetActive(owner->reviveProp, false);
    // Hiding the prop can end the owner's life, so it is checked before its effect field is read.
    if (ReviveAlive(owner))
        ReviveSetActive(owner->effect, false);
    return false;
}
