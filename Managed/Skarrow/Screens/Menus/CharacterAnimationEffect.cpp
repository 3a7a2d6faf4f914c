// Skarrow.CharacterAnimationEffect and Skarrow.CharacterEffectSlide (CharacterAnimationEffect.decl).
// The tweens' callbacks run inside the engine's coroutine step and the handlers inside the
// character's event raise: both may find the effect, its targets or its particles destroyed, so
// each reads them again and checks them alive.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterAnimationEffect.h"
#include "Skarrow/CharacterEffectSlide.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/LaneChangeStartedHandler.h"
#include "Skarrow/ProgressTween.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/CharacterAnimationEffect.usages.h"

using qorv::codegen::NullCheck;

namespace CharacterEffectSteps
{
using Effect = Skarrow_CharacterAnimationEffect_t;

// A null array counts as empty, so the loops over targets and states need no check of their own
// for an effect without targets or one whose Init has not made the states.
int32_t Count(QorvArray* array)
{
    return array != nullptr ? qorv::codegen::ArrayLength(array) : 0;
}

// Every live target renderer shown or hidden; the array is read again for each target, since a
// renderer's change reaches no script code but the caller's array may be replaced meanwhile.
void ShowTargets(Effect* self, bool shown)
{
    for (int32_t i = 0; i < Count(self->targets); ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(self->targets, i);
        if (SkarrowUI::Alive(renderer))
            VexelEngine_Renderer_set_enabled_Wrapper(renderer, shown, nullptr);
    }
}

// Sets full weight and enables each live state. Entries are null where Init found no state for a
// target, and the liveness check passes over them. Play calls this again although Init did the
// same, so a state switched off since then still shows its pose.
void EnableStates(Effect* self)
{
    for (int32_t i = 0; i < Count(self->states); ++i)
    {
        auto* state = qorv::codegen::ArrayElement<VexelEngine_AnimationState_t*>(self->states, i);
        if (!SkarrowUI::Alive(state))
            continue;
        VexelEngine_AnimationState_set_weight_Wrapper(state, 1.0f, nullptr);
        VexelEngine_AnimationState_set_enabled_Wrapper(state, true, nullptr);
    }
}

// The effect itself goes along as the log's context object, so the message can be tied to the one
// instance whose setup is incomplete.
void LogError(Effect* self, const std::string& text)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(("CharacterAnimationEffect: " + text).c_str())),
                          reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
}

// Runs a tween of the effect's duration and hands its progress to the callback. The delegate's
// target may be another object: Play passes the effect for OnStateProgress but the slide for Step.
// The coroutine is started on the effect in both cases, so the effect must be alive when this is
// called.
void StartTween(Effect* self, QorvObject* target, const QorvMethod* callback, QorvClass* actionClass)
{
    auto* handler = qorv::codegen::New<System_Action_1_Single_t>(actionClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), target, callback);
    QorvObject* routine = Skarrow_ProgressTween_Run_Single_System_Action_1_Single(self->duration, handler, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                                          routine, nullptr);
}
} // namespace CharacterEffectSteps

extern "C" void Skarrow_CharacterAnimationEffect_ctor(Skarrow_CharacterAnimationEffect_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" int32_t Skarrow_CharacterAnimationEffect_get_Mode(Skarrow_CharacterAnimationEffect_t* self, const QorvMethod*)
{
    return NullCheck(self)->mode;
}

// Prepares the effect for Play: it takes the stats object Play asks for permission, finds one
// animation state per target, hides the targets, subscribes to the character and detaches the
// particles. It may run more than once, since OnBoardEquipped calls it again; the states are then
// looked up afresh.
extern "C" void Skarrow_CharacterAnimationEffect_Init(Skarrow_CharacterAnimationEffect_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterAnimationEffect_Init);
    namespace steps = CharacterEffectSteps;
    NullCheck(self)->runHelper = Skarrow_GameStats_get_Instance(nullptr);
    if (self->targets != nullptr)
    {
        const int32_t count = steps::Count(self->targets);
        // The states run parallel to the targets: entry i belongs to target i. A destroyed target
        // or one without the state leaves its entry null, so the indexes still match and later
        // loops skip the gap.
        QorvArray* states = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.AnimationState"), count);
        self->states = states;
        // The name of the clip source object is the key under which every target's animation is
        // searched. Without a live clip source the name stays null, one error is logged, and the
        // loop below still runs because it also hides the targets.
        QorvString* name = SkarrowUI::Alive(self->clipSource)
                               ? VexelEngine_Object_get_name_Wrapper(self->clipSource, nullptr)
                               : nullptr;
        if (name == nullptr)
            steps::LogError(self, "no clip source: the targets play no state");
        for (int32_t i = 0; i < count; ++i)
        {
            auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(self->targets, i);
            if (!SkarrowUI::Alive(renderer))
                continue;
            auto* animation =
                SkarrowUI::ComponentOf<VexelEngine_Animation_t>(renderer, QORV_CLASS("VexelEngine.Animation"));
            VexelEngine_AnimationState_t* state =
                name != nullptr && SkarrowUI::Alive(animation) ? VexelEngine_Animation_get_Item(animation, name, nullptr)
                                                               : nullptr;
            // The name is tested again so that a missing clip source, already logged once above,
            // does not produce a second message for each target.
            if (state == nullptr && name != nullptr)
                steps::LogError(self, "target " + std::to_string(i) + " has no animation state of the clip source");
            qorv::codegen::ArrayElement<VexelEngine_AnimationState_t*>(states, i) = state;
            if (state != nullptr)
            {
                VexelEngine_AnimationState_set_weight_Wrapper(state, 1.0f, nullptr);
                VexelEngine_AnimationState_set_enabled_Wrapper(state, true, nullptr);
            }
            // The targets stay hidden between runs. Play shows them and OnStateProgress hides them
            // again when the tween reaches its end.
            VexelEngine_Renderer_set_enabled_Wrapper(renderer, false, nullptr);
        }
    }
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    self->character = character;
    // A second Init keeps the one subscription.
    if (SkarrowUI::Alive(character) && !self->isSubscribed && (self->mode == 0 || self->mode == 1))
    {
        self->isSubscribed = true;
        // Mode 0 listens for lane changes, whose event carries a bool, and so goes through
        // OnCharacterEvent. Mode 1 listens for air jumps and binds Play directly. In other modes
        // nothing is subscribed here.
        if (self->mode == 0)
        {
            auto* handler = qorv::codegen::New<Skarrow_LaneChangeStartedHandler_t>(QORV_CLASS("Skarrow.LaneChangeStartedHandler"));
            qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                             QORV_METHOD("Skarrow.CharacterAnimationEffect::OnCharacterEvent"));
            // Kept in a field because OnDestroy has to pass this delegate to the matching remove
            // call.
            self->laneHandler = handler;
            Skarrow_Character_add_LaneChangeStarted(character, handler, nullptr);
        }
        else
        {
            auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
            qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                             QORV_METHOD("Skarrow.CharacterAnimationEffect::Play"));
            self->playHandler = handler;
            Skarrow_Character_add_AirJumped(character, handler, nullptr);
        }
    }
    // From here on the particles are no child of the effect. Play and the slide therefore move
    // them by world position, and OnDestroy has to destroy their object itself, since it no longer
    // goes with the effect's hierarchy.
    if (SkarrowUI::Alive(self->particles))
        VexelEngine_Transform_set_parent(SkarrowUI::TransformOf(self->particles), nullptr, nullptr);
}

// Only mode 0 prepares itself again when a board is equipped. The new Init looks up the states
// anew and hides the targets; the isSubscribed flag keeps the lane handler from being added twice.
extern "C" void Skarrow_CharacterAnimationEffect_OnBoardEquipped(Skarrow_CharacterAnimationEffect_t* self,
                                                                 const QorvMethod*)
{
    if (NullCheck(self)->mode == 0)
        Skarrow_CharacterAnimationEffect_Init(self, nullptr);
}

// Gives Play the signature of the lane change event; the bool has no influence on the effect.
extern "C" void Skarrow_CharacterAnimationEffect_OnCharacterEvent(Skarrow_CharacterAnimationEffect_t* self, bool,
                                                                  const QorvMethod*)
{
    Skarrow_CharacterAnimationEffect_Play(self, nullptr);
}

// Starts up to two independent tweens: one drives the targets' animation states, the other slides
// the particles. An effect may have either part alone. Nothing happens before Init has stored the
// stats object, or while that object has effects switched off.
extern "C" void Skarrow_CharacterAnimationEffect_Play(Skarrow_CharacterAnimationEffect_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterAnimationEffect_Play);
    namespace steps = CharacterEffectSteps;
    if (!SkarrowUI::Alive(self))
        return;
    Skarrow_GameStats_t* run = self->runHelper;
    if (run == nullptr || !run->effectsEnabled)
        return;
    QorvClass* actionClass = QORV_CLASS("System.Action<System.Single>");
    if (self->targets != nullptr)
    {
        steps::ShowTargets(self, true);
        steps::EnableStates(self);
        steps::StartTween(self, reinterpret_cast<QorvObject*>(self),
                          QORV_METHOD("Skarrow.CharacterAnimationEffect::OnStateProgress"), actionClass);
        // Starting the tween hands control to the engine, so the effect is checked again before
        // its particles are read.
        if (!SkarrowUI::Alive(self))
            return;
    }
    if (!SkarrowUI::Alive(self->particles))
        return;
    VexelEngine_Transform_t* particles = SkarrowUI::TransformOf(self->particles);
    // The particles have no parent after Init, so this local rotation is also their rotation in
    // the world, whatever way the effect faces.
    VexelEngine_Transform_set_localEulerAngles(particles, Vector3f(270.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_position(particles, VexelEngine_Transform_get_position(SkarrowUI::TransformOf(self), nullptr),
                                       nullptr);
    // One slide is made on the first run with particles and reused by later ones. That is why its
    // distance is set back to zero below: otherwise a new run would begin as far behind the effect
    // as the last one ended.
    if (self->slide == nullptr)
    {
        auto* slide = qorv::codegen::New<Skarrow_CharacterEffectSlide_t>(QORV_CLASS("Skarrow.CharacterEffectSlide"));
        Skarrow_CharacterEffectSlide_ctor(slide, self, nullptr);
        self->slide = slide;
    }
    self->slide->distance = 0.0f;
    steps::StartTween(self, reinterpret_cast<QorvObject*>(self->slide),
                      QORV_METHOD("Skarrow.CharacterEffectSlide::Step"), actionClass);
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->particles))
        VexelEngine_ParticleSystem_Play(self->particles, nullptr);
}

// Uses the tween's progress as the normalized time of every live state, so the animation lasts as
// long as the effect's duration. The targets are hidden by the call whose value is exactly 1; a
// call with 0.99 leaves them visible.
extern "C" void Skarrow_CharacterAnimationEffect_OnStateProgress(Skarrow_CharacterAnimationEffect_t* self, float value,
                                                                 const QorvMethod*)
{
    if (!SkarrowUI::Alive(self))
        return;
    for (int32_t i = 0; i < CharacterEffectSteps::Count(self->states); ++i)
    {
        auto* state = qorv::codegen::ArrayElement<VexelEngine_AnimationState_t*>(self->states, i);
        if (SkarrowUI::Alive(state))
            VexelEngine_AnimationState_set_normalizedTime_Wrapper(state, value, nullptr);
    }
    if (value == 1.0f)
        CharacterEffectSteps::ShowTargets(self, false);
}

// Undoes what Init set up: the subscription that belongs to the mode, then the detached particles.
// The flag is cleared first, so a second call does not remove the handler again.
extern "C" void Skarrow_CharacterAnimationEffect_OnDestroy(Skarrow_CharacterAnimationEffect_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->isSubscribed)
    {
        self->isSubscribed = false;
        Skarrow_Character_t* character = self->character;
        if (SkarrowUI::Alive(character))
        {
            if (self->mode == 0 && self->laneHandler != nullptr)
                Skarrow_Character_remove_LaneChangeStarted(character, self->laneHandler, nullptr);
            else if (self->mode == 1 && self->playHandler != nullptr)
                Skarrow_Character_remove_AirJumped(character, self->playHandler, nullptr);
        }
    }
    if (SkarrowUI::Alive(self->particles))
        VexelEngine_Object_Destroy_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self->particles)), nullptr);
}

extern "C" void Skarrow_CharacterEffectSlide_ctor(Skarrow_CharacterEffectSlide_t* self,
                                                  Skarrow_CharacterAnimationEffect_t* effect, const QorvMethod*)
{
    NullCheck(self)->effect = effect;
}

// Lets the particles fall behind the effect along z at 20 units per second; the tween's value is
// ignored. A frame of 0.02 seconds adds 0.4, so after five frames the distance is 2. If the effect
// has meanwhile reached z 103, the particles stand at 101. Taking z from the effect's current
// place each time keeps them tied to its movement, while x and y stay where Play put them.
extern "C" void Skarrow_CharacterEffectSlide_Step(Skarrow_CharacterEffectSlide_t* self, float, const QorvMethod*)
{
    Skarrow_CharacterAnimationEffect_t* effect = NullCheck(self)->effect;
    if (!SkarrowUI::Alive(effect) || !SkarrowUI::Alive(effect->particles))
        return;
    self->distance += VexelEngine_Time_get_deltaTime_Wrapper(nullptr) * 20.0f;
    VexelEngine_Transform_t* particles = SkarrowUI::TransformOf(effect->particles);
    const Vector3f own = VexelEngine_Transform_get_position(particles, nullptr);
    const float z = VexelEngine_Transform_get_position(SkarrowUI::TransformOf(effect), nullptr).z - self->distance;
    VexelEngine_Transform_set_position(particles, Vector3f(own.x, own.y, z), nullptr);
}
