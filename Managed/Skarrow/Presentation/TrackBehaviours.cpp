// Skarrow.TwoStateSwitch, ZPositionFollower, XPositionFollower, TrackTextureScroller,
// ComponentListCache, TrackObjectRelay, PieceVisualReset and RunEffect (TrackBehaviours.decl).
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Character.h"
#include "Skarrow/ComponentListCache.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/Guard.h"
#include "Skarrow/MeshCombiner.h"
#include "Skarrow/PieceVisualReset.h"
#include "Skarrow/RunEffect.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/TrackObjectRelay.h"
#include "Skarrow/TrackTextureScroller.h"
#include "Skarrow/TwoStateSwitch.h"
#include "Skarrow/VertexAnimation.h"
#include "Skarrow/XPositionFollower.h"
#include "Skarrow/ZPositionFollower.h"
#include "Runtime/Math/Quaternionf.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/ParticleSystemStopBehavior.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/TrackBehaviours.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

// --- TwoStateSwitch ----------------------------------------------------------------------------------

extern "C" void Skarrow_TwoStateSwitch_SetState(Skarrow_TwoStateSwitch_t* self, int32_t value,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TwoStateSwitch_SetState);
    NullCheck(self);
    // Values other than 0 and 1 go to the guard before anything is stored or switched, so the
    // state and the two objects still agree when it throws.
    if (value != 0 && value != 1)
        Skarrow_Guard_ThrowUnexpectedValue(qorv::codegen::Box(QORV_CLASS("System.Int32"), value), nullptr);
    self->state = value;
    // State 0 shows objectA and state 1 shows objectB. Both objects are required: a missing one
    // fails in NullCheck instead of being skipped.
    VexelEngine_GameObject_SetActive_Wrapper(NullCheck(self->objectA), value == 0, nullptr);
    VexelEngine_GameObject_SetActive_Wrapper(NullCheck(self->objectB), value == 1, nullptr);
}

// Goes to state 1 whatever the present state is, so repeated calls do not switch back; returning
// to 0 takes a call to SetState.
extern "C" void Skarrow_TwoStateSwitch_OnSwitch(Skarrow_TwoStateSwitch_t* self, const QorvMethod*)
{
    Skarrow_TwoStateSwitch_SetState(self, 1, nullptr);
}

// --- ZPositionFollower -------------------------------------------------------------------------------

extern "C" void Skarrow_ZPositionFollower_Update(Skarrow_ZPositionFollower_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ZPositionFollower_Update);
    NullCheck(self);
    // The character is looked up on each Update and not cached, so a replaced character is
    // followed without further setup.
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    if (!Alive(self->target) || !Alive(character))
        return;
    const float z = VexelEngine_Transform_get_position(SkarrowUI::TransformOf(character), nullptr).z;
    // Only z comes from the character; x and y are fixed values of this component, so sideways
    // moves and jumps are not copied. With the character at z 120 and zOffset 5, the target goes
    // to z 125.
    VexelEngine_Transform_set_position(SkarrowUI::TransformOf(self->target),
                                       Vector3f(self->x, self->y, z + self->zOffset), nullptr);
}

// --- XPositionFollower -------------------------------------------------------------------------------

extern "C" void Skarrow_XPositionFollower_Start(Skarrow_XPositionFollower_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_XPositionFollower_Start);
    NullCheck(self);
    // Both ends are needed. If one is missing, the problem is logged once and the component
    // disables itself, so it does not run an idle Update on each frame.
    if (!Alive(self->source) || !Alive(self->follower))
    {
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(qorv::codegen::NewString("XPositionFollower: a source and a follower are needed")),
            reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), false, nullptr);
        return;
    }
    // The transforms are cached so that Update does not have to look them up on each frame.
    self->sourceTransform = SkarrowUI::TransformOf(self->source);
    self->followerTransform = SkarrowUI::TransformOf(self->follower);
}

// Copies the source's world x to the follower, whose own y and z are kept.
extern "C" void Skarrow_XPositionFollower_Update(Skarrow_XPositionFollower_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_XPositionFollower_Update);
    NullCheck(self);
    // Either object can be destroyed after Start cached its transform, so both are tested again on
    // each frame.
    if (!Alive(self->sourceTransform) || !Alive(self->followerTransform))
        return;
    const Vector3f source = VexelEngine_Transform_get_position(self->sourceTransform, nullptr);
    Vector3f position = VexelEngine_Transform_get_position(self->followerTransform, nullptr);
    position.x = source.x;
    VexelEngine_Transform_set_position(self->followerTransform, position, nullptr);
}

// --- TrackTextureScroller ----------------------------------------------------------------------------

extern "C" void Skarrow_TrackTextureScroller_ctor(Skarrow_TrackTextureScroller_t* self, const QorvMethod*)
{
    // At half a texture width per second, the texture repeats every two seconds.
    NullCheck(self)->speed = 0.5f;
}

// Adds the step and keeps the fraction, since whole widths make no visible difference on a
// repeating texture and a growing offset would lose precision. 0.95 plus 0.1 gives 0.05. fmod
// keeps the sign, so scrolling backwards from 0.1 by 0.3 gives -0.2; the result stays between -1
// and 1.
extern "C" float Skarrow_TrackTextureScroller_Advance(float x, float step, const QorvMethod*)
{
    return std::fmod(x + step, 1.0f);
}

extern "C" void Skarrow_TrackTextureScroller_Start(Skarrow_TrackTextureScroller_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackTextureScroller_Start);
    NullCheck(self);
    // Set before the renderer is looked for, so the offset starts out right even on an object that
    // has none.
    self->offsetX = self->startOffsetX;
    auto* renderer = SkarrowUI::ComponentOf<VexelEngine_Renderer_t>(self, QORV_CLASS("VexelEngine.Renderer"));
    if (!Alive(renderer))
        return;
    // The renderer's own instance of its material, so that pieces sharing it scroll apart.
    self->material = VexelEngine_Renderer_get_material_Wrapper(renderer, nullptr);
    if (Alive(self->material))
        VexelEngine_Material_set_mainTextureOffset(self->material, Vector2f(self->offsetX, 0.0f), nullptr);
}

// Moves the offset on by speed times the frame time and writes it to the material. The offset
// advances even without a material, so readers of OffsetX still see it move.
extern "C" void Skarrow_TrackTextureScroller_Update(Skarrow_TrackTextureScroller_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackTextureScroller_Update);
    NullCheck(self);
    self->offsetX = Skarrow_TrackTextureScroller_Advance(
        self->offsetX, VexelEngine_Time_get_deltaTime_Wrapper(nullptr) * self->speed, nullptr);
    if (Alive(self->material))
        VexelEngine_Material_set_mainTextureOffset(self->material, Vector2f(self->offsetX, 0.0f), nullptr);
}

extern "C" float Skarrow_TrackTextureScroller_get_OffsetX(Skarrow_TrackTextureScroller_t* self, const QorvMethod*)
{
    return NullCheck(self)->offsetX;
}

// Does not touch the material: the next Update adds its step to this value, wraps it and then
// shows it. A value of 2.25 therefore goes on from 0.25.
extern "C" void Skarrow_TrackTextureScroller_set_OffsetX(Skarrow_TrackTextureScroller_t* self, float value,
                                                         const QorvMethod*)
{
    NullCheck(self)->offsetX = value;
}

// --- ComponentListCache ------------------------------------------------------------------------------

extern "C" void Skarrow_ComponentListCache_Start(Skarrow_ComponentListCache_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentListCache_Start);
    NullCheck(self);
    auto* component = reinterpret_cast<VexelEngine_Component_t*>(self);
    // Both lists are snapshots taken once in Start. Components added to the hierarchy later are
    // missing from them, and destroyed ones remain as dead entries, so users of the lists should
    // check what they take out.
    self->renderers = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        component, SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Renderer")), true, nullptr);
    self->particleSystems = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        component, SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.ParticleSystem")), true, nullptr);
}

// --- TrackObjectRelay --------------------------------------------------------------------------------

extern "C" void Skarrow_TrackObjectRelay_Start(Skarrow_TrackObjectRelay_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackObjectRelay_Start);
    NullCheck(self);
    self->trackObject = SkarrowUI::ComponentOf<Skarrow_TrackObject_t>(self, QORV_CLASS("Skarrow.TrackObject"));
    // Without a track object there is nothing to listen to. The handler test keeps a repeated
    // Start from subscribing twice.
    if (!Alive(self->trackObject) || self->activatedHandler != nullptr)
        return;
    auto* activated = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(activated, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.TrackObjectRelay::OnActivated")), nullptr);
    auto* deactivated = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(deactivated, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.TrackObjectRelay::OnDeactivated")), nullptr);
    // The delegates are kept because OnDestroy has to pass the same ones to the remove calls.
    self->activatedHandler = activated;
    self->deactivatedHandler = deactivated;
    Skarrow_TrackObject_add_Activated(self->trackObject, activated, nullptr);
    Skarrow_TrackObject_add_Deactivated(self->trackObject, deactivated, nullptr);
}

extern "C" void Skarrow_TrackObjectRelay_OnDestroy(Skarrow_TrackObjectRelay_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackObjectRelay_OnDestroy);
    NullCheck(self);
    // A plain null test and not Alive, so the handlers are also taken off a track object that the
    // engine has already destroyed. The two handlers are set together in Start, so testing one
    // covers both.
    if (self->trackObject != nullptr && self->activatedHandler != nullptr)
    {
        Skarrow_TrackObject_remove_Activated(self->trackObject, self->activatedHandler, nullptr);
        Skarrow_TrackObject_remove_Deactivated(self->trackObject, self->deactivatedHandler, nullptr);
    }
    self->activatedHandler = nullptr;
    self->deactivatedHandler = nullptr;
}

// Combines the meshes of this object when its track object is activated; OnDeactivated is the
// counterpart that restores them. The event can still arrive after this component was destroyed,
// hence the Alive test before its game object is used.
extern "C" void Skarrow_TrackObjectRelay_OnActivated(Skarrow_TrackObjectRelay_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackObjectRelay_OnActivated);
    if (Alive(NullCheck(self)))
        Skarrow_MeshCombiner_Combine(SkarrowUI::GameObjectOf(self), false, nullptr);
}

// Undoes the combining done in OnActivated, so the piece is back in its separate form before it is
// activated again.
extern "C" void Skarrow_TrackObjectRelay_OnDeactivated(Skarrow_TrackObjectRelay_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackObjectRelay_OnDeactivated);
    if (Alive(NullCheck(self)))
        Skarrow_MeshCombiner_Restore(SkarrowUI::GameObjectOf(self), nullptr);
}

// --- RunEffect ---------------------------------------------------------------------------------------

extern "C" void Skarrow_RunEffect_SetUp(Skarrow_RunEffect_t* self, VexelEngine_Transform_t* parent,
                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEffect_SetUp);
    NullCheck(self);
    // The prefab is optional. Without it no effect is made, but the subscriptions below still take
    // place, and the handlers return early because there is no live effect.
    if (Alive(self->effectPrefab))
    {
        // IsInst gives null if the copy is not a particle system, and the Alive test below then
        // leaves the effect field as it was.
        auto* made = qorv::codegen::IsInst<VexelEngine_ParticleSystem_t>(
            VexelEngine_Object_Instantiate_VexelEngine_Object(
                reinterpret_cast<VexelEngine_Object_t*>(self->effectPrefab), nullptr),
            QORV_CLASS("VexelEngine.ParticleSystem"));
        if (Alive(made))
        {
            VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(made);
            VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(transform, parent, true, nullptr);
            // Activates the copy explicitly, so a prefab saved in the inactive state works too.
            VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(made), true, nullptr);
            self->effect = made;
            // Read after the parent is set, so it is the world position the effect really has
            // under that parent.
            self->startPosition = VexelEngine_Transform_get_position(transform, nullptr);
        }
    }
    // Keeps a repeated SetUp from subscribing again, which would make each run event reach the
    // effect twice.
    if (self->runStartedHandler != nullptr)
        return;
    auto* started = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(started, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.RunEffect::OnRunStarted")), nullptr);
    auto* reset = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(reset, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.RunEffect::OnRunReset")), nullptr);
    self->runStartedHandler = started;
    self->runResetHandler = reset;
    Skarrow_GameSession_add_RunStarted(started, nullptr);
    // The session's events are static and keep this object reachable until OnDestroy removes the
    // handlers.
    Skarrow_GameSession_add_RunReset(reset, nullptr);
}

// Restarts the effect for a new run. Particles left from the last run are cleared first, because
// OnRunReset lets them live on and Play alone would mix them with the new ones.
extern "C" void Skarrow_RunEffect_OnRunStarted(Skarrow_RunEffect_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEffect_OnRunStarted);
    if (!Alive(NullCheck(self)) || !Alive(self->effect))
        return;
    VexelEngine_ParticleSystem_Clear_Boolean(self->effect, true, nullptr);
    // Tested again because the effect is used a second time after a call into the engine.
    if (Alive(self->effect))
        VexelEngine_ParticleSystem_Play_Boolean(self->effect, true, nullptr);
}

// Ends the emission but lets the particles already in the air live out their time, so the effect
// fades instead of vanishing. The next OnRunStarted clears what is left.
extern "C" void Skarrow_RunEffect_OnRunReset(Skarrow_RunEffect_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEffect_OnRunReset);
    if (!Alive(NullCheck(self)) || !Alive(self->effect))
        return;
    VexelEngine_ParticleSystem_Stop_Boolean_VexelEngine_ParticleSystemStopBehavior(
        self->effect, true, VexelEngine_ParticleSystemStopBehavior_StopEmitting, nullptr);
}

// Takes the handlers off the static session events. If SetUp was not called, both fields are null
// and there is nothing to remove.
extern "C" void Skarrow_RunEffect_OnDestroy(Skarrow_RunEffect_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEffect_OnDestroy);
    NullCheck(self);
    if (self->runStartedHandler != nullptr)
        Skarrow_GameSession_remove_RunStarted(self->runStartedHandler, nullptr);
    if (self->runResetHandler != nullptr)
        Skarrow_GameSession_remove_RunReset(self->runResetHandler, nullptr);
    self->runStartedHandler = nullptr;
    self->runResetHandler = nullptr;
}

// --- PieceVisualReset --------------------------------------------------------------------------------

extern "C" void Skarrow_PieceVisualReset_ctor(Skarrow_PieceVisualReset_t* self, const QorvMethod*)
{
    // Starts out pending, so the first LateUpdate straightens the piece even if no reset has
    // happened yet.
    NullCheck(self)->rotationResetPending = true;
}

extern "C" void Skarrow_PieceVisualReset_Start(Skarrow_PieceVisualReset_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PieceVisualReset_Start);
    NullCheck(self);
    self->trackObject = SkarrowUI::ComponentOf<Skarrow_TrackObject_t>(self, QORV_CLASS("Skarrow.TrackObject"));
    // The same guard as in TrackObjectRelay: no track object means no subscription, and a repeated
    // Start does not subscribe twice.
    if (!Alive(self->trackObject) || self->activatedHandler != nullptr)
        return;
    auto* activated = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(activated, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.PieceVisualReset::ActivateVisual")), nullptr);
    auto* deactivated = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(deactivated, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.PieceVisualReset::ResetVisual")), nullptr);
    // Activation leads to ActivateVisual and deactivation to ResetVisual, so a reused piece starts
    // its next appearance from a clean pose.
    self->activatedHandler = activated;
    self->deactivatedHandler = deactivated;
    Skarrow_TrackObject_add_Activated(self->trackObject, activated, nullptr);
    Skarrow_TrackObject_add_Deactivated(self->trackObject, deactivated, nullptr);
}

extern "C" void Skarrow_PieceVisualReset_OnDestroy(Skarrow_PieceVisualReset_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Tests the reference for null and not for being alive, so the handlers also come off a track
    // object already destroyed by the engine.
    if (self->trackObject != nullptr && self->activatedHandler != nullptr)
    {
        Skarrow_TrackObject_remove_Activated(self->trackObject, self->activatedHandler, nullptr);
        Skarrow_TrackObject_remove_Deactivated(self->trackObject, self->deactivatedHandler, nullptr);
    }
    self->activatedHandler = nullptr;
    self->deactivatedHandler = nullptr;
}

// Hides the piece and brings its animations back to their start. Renderer, vertex animation and
// animation are each optional. The piece's own rotation is not changed here but left to LateUpdate
// through the pending flag.
extern "C" void Skarrow_PieceVisualReset_ResetVisual(Skarrow_PieceVisualReset_t* self, const QorvMethod*)
{
    NullCheck(self)->rotationResetPending = true;
    if (Alive(self->pieceRenderer))
        VexelEngine_Renderer_set_enabled_Wrapper(self->pieceRenderer, false, nullptr);
    if (Alive(self->vertexAnimation))
    {
        // Playback is stopped before going to the first frame, so that a running animation does
        // not move on from it.
        Skarrow_VertexAnimation_set_IsPlaying(self->vertexAnimation, false, nullptr);
        Skarrow_VertexAnimation_ResetToFirstFrame(self->vertexAnimation, nullptr);
    }
    if (Alive(self->pieceAnimation))
    {
        VexelEngine_Animation_Stop(self->pieceAnimation, nullptr);
        VexelEngine_Animation_Rewind(self->pieceAnimation, nullptr);
        // Stopping a clip does not undo the movement it has applied, so the transform carrying the
        // animation is put back to its parent's origin without rotation. This can be a different
        // object from the one LateUpdate straightens.
        VexelEngine_Transform_t* moved = SkarrowUI::TransformOf(self->pieceAnimation);
        VexelEngine_Transform_set_localPosition(moved, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
        VexelEngine_Transform_set_localRotation(moved, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
    }
}

// The counterpart of ResetVisual: shows the piece and starts both kinds of animation. It does not
// rewind anything, as it relies on the reset having left them at the start.
extern "C" void Skarrow_PieceVisualReset_ActivateVisual(Skarrow_PieceVisualReset_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (Alive(self->pieceRenderer))
        VexelEngine_Renderer_set_enabled_Wrapper(self->pieceRenderer, true, nullptr);
    if (Alive(self->vertexAnimation))
        Skarrow_VertexAnimation_set_IsPlaying(self->vertexAnimation, true, nullptr);
    if (Alive(self->pieceAnimation))
        VexelEngine_Animation_Play_Managed(self->pieceAnimation, nullptr);
}

// Straightens the piece's own transform once per reset. LateUpdate runs after the Update calls of
// the frame, so a rotation set in one of those is overridden as well.
extern "C" void Skarrow_PieceVisualReset_LateUpdate(Skarrow_PieceVisualReset_t* self, const QorvMethod*)
{
    if (!NullCheck(self)->rotationResetPending)
        return;
    VexelEngine_Transform_set_localRotation(SkarrowUI::TransformOf(self), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
    // Clearing the flag limits this to a single frame; otherwise the piece could not be rotated
    // again while it is in use.
    self->rotationResetPending = false;
}
