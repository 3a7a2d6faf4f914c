// The character model's reactions outside the character's own events: the jump clips, the restart
// with a jump, the pull to the camera, the run's restart, the prop holder's switch, the special
// state's bool reaction and the set-up's attachments (CharacterModel.decl).
//
// The animation player reports to its listener and instantiating wakes the clone's scripts, both
// script code: the model is compared with the engine's null again after each such call.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Presentation/CharacterModelRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnimationPlayer.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterAnimationNames.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/PropHolder.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/MagnetCollector.h"
#include "Skarrow/PullToCameraRoutine.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/CharacterModelActions.usages.h"

using qorv::codegen::NullCheck;

namespace CharacterModelActions
{
// The untyped parameter lets callers pass any engine object without a cast, but the cast here is
// sound just for types laid out as engine objects. Players, animation states and strings are not,
// which is why the code compares those with plain nullptr.
bool ActionAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

System_Type_t* ActionType(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

VexelEngine_GameObject_t* ActionGameObject(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

VexelEngine_Transform_t* ActionTransform(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

void StopRoutines(Skarrow_CharacterModel_t* self)
{
    VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), nullptr);
}

// A clone of the prefab; null without a prefab or when the clone's scripts destroyed it or the
// model.
VexelEngine_GameObject_t* Clone(Skarrow_CharacterModel_t* self, VexelEngine_GameObject_t* prefab,
                                QorvClass* gameObjectClass)
{
    // A destroyed prefab counts as no prefab. Callers get a plain null in every failing case, so a
    // simple pointer test on the result is enough.
    if (!ActionAlive(prefab))
        return nullptr;
    // IsInst turns a result that is not a GameObject into null, and the check below then treats it
    // like a clone that destroyed itself while waking.
    auto* made = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(prefab), nullptr),
        gameObjectClass);
    if (!ActionAlive(made))
        return nullptr;
    // The clone's scripts have already run by now and may have taken the model with them. Such a
    // clone has nobody left to own it, so it is destroyed here instead of staying in the scene.
    if (!ActionAlive(self))
    {
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(made), nullptr);
        return nullptr;
    }
    return made;
}
} // namespace CharacterModelActions

extern "C" void Skarrow_CharacterModel_PlayJumpClip(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    using namespace CharacterModelActions;
    if (!ActionAlive(NullCheck(self)))
        return;
    // The picked name is stored even when there is no player, and a null pick overwrites the
    // previous clip name. The fade below therefore has to test both.
    self->currentClip = Skarrow_CharacterModel_PickName(self, modelrules::kJumpList, nullptr);
    if (self->currentClip != nullptr && self->mainPlayer != nullptr)
        Skarrow_AnimationPlayer_CrossFade_String_Single(self->mainPlayer, self->currentClip, 0.15f, nullptr);
}

extern "C" void Skarrow_CharacterModel_PlayJumpAtBaseHeight(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    using namespace CharacterModelActions;
    if (!ActionAlive(NullCheck(self)))
        return;
    // Without a living character the base height falls back to 0, so OnJumped is still called and
    // the jump is not dropped.
    const float base = ActionAlive(self->character) ? self->character->baseJumpHeight : 0.0f;
    Skarrow_CharacterModel_OnJumped(self, base, false, nullptr);
}

extern "C" void Skarrow_CharacterModel_RestartWithJumpClip(Skarrow_CharacterModel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_RestartWithJumpClip);
    using namespace CharacterModelActions;
    if (!ActionAlive(NullCheck(self)))
        return;
    // Routines go first: a pull to the camera still running on this model would otherwise keep
    // moving the character while the jump clip plays.
    StopRoutines(self);
    self->stopped = false;
    self->currentClip = Skarrow_CharacterModel_PickName(self, modelrules::kJumpList, nullptr);
    // The player is kept in a local because its calls below run listener code. The later steps
    // then address the same player whatever happens to the field.
    Skarrow_AnimationPlayer_t* player = self->mainPlayer;
    if (player == nullptr)
        return;
    // Stop comes before Play so that the jump starts with nothing left over from the earlier
    // clips. It reports to the listener, hence the check of the model right after it.
    Skarrow_AnimationPlayer_Stop(player, nullptr);
    if (!ActionAlive(self))
        return;
    if (self->currentClip != nullptr)
    {
        Skarrow_AnimationPlayer_Play(player, self->currentClip, nullptr);
        if (!ActionAlive(self))
            return;
    }
    auto* magnet = reinterpret_cast<Skarrow_MagnetCollector_t*>(
        VexelEngine_Object_FindObjectOfType_System_Type(ActionType(QORV_CLASS("Skarrow.MagnetCollector")), nullptr));
    // The magnet clip is started again just when a collector exists in the scene and is on, since
    // the Stop above ended it together with the other clips.
    if (!ActionAlive(magnet) || !Skarrow_MagnetCollector_get_IsOn(magnet, nullptr))
        return;
    QorvString* layer = QORV_STRING("magnetLayer");
    // Not every model has to carry the magnet clip; without that state the restart ends with the
    // jump alone.
    if (!Skarrow_AnimationPlayer_HasState(player, layer, nullptr))
        return;
    // On a layer of its own the magnet clip plays beside the jump instead of stopping it.
    if (VexelEngine_AnimationState_t* state = Skarrow_AnimationPlayer_GetState(player, layer, nullptr))
        VexelEngine_AnimationState_set_layer_Wrapper(state, 3, nullptr);
    // The state is enabled on its own layer before it is played, and the model is checked once
    // more in between.
    Skarrow_AnimationPlayer_SetStateEnabled(player, layer, true, nullptr);
    if (ActionAlive(self))
        Skarrow_AnimationPlayer_Play(player, layer, nullptr);
}

extern "C" void Skarrow_CharacterModel_PlayPullToCamera(Skarrow_CharacterModel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_PlayPullToCamera);
    using namespace CharacterModelActions;
    if (!ActionAlive(NullCheck(self)))
        return;
    // The pull itself does not depend on the clip: without a name or a player the character still
    // moves, just without an animation.
    QorvString* name = Skarrow_CharacterModel_PickName(self, modelrules::kPullToCameraList, nullptr);
    if (name != nullptr && self->mainPlayer != nullptr)
    {
        Skarrow_AnimationPlayer_Play(self->mainPlayer, name, nullptr);
        if (!ActionAlive(self))
            return;
    }
    Skarrow_Character_t* character = self->character;
    Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr);
    // The character was read after the clip call, so a change made by the listener is respected.
    // All three objects are compared here because looking up the camera comes between that read
    // and their use.
    if (!ActionAlive(character) || !ActionAlive(camera) || !ActionAlive(self))
        return;
    const Vector3f start = Skarrow_Character_get_Position(character, nullptr);
    const Vector3f eye = Skarrow_GameCamera_get_Position(camera, nullptr);
    self->pullStart = start;
    // The target takes x from the camera, y from 33 below it and z from the character, so the pull
    // never changes depth. With the character at (4, 0, 10) and the camera at (0, 50, -20) the
    // target is (0, 17, 10).
    self->pullTarget = Vector3f(eye.x, eye.y - 33.0f, start.z);
    auto* routine = qorv::codegen::New<Skarrow_PullToCameraRoutine_t>(QORV_CLASS("Skarrow.PullToCameraRoutine"));
    // The routine receives the model and a duration of half a second but no positions. Both end
    // points must therefore be in the model's fields before its first step reads them.
    Skarrow_PullToCameraRoutine_ctor(routine, self, 0.5f, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" void Skarrow_CharacterModel_PullToCameraStep(Skarrow_CharacterModel_t* self, float t, const QorvMethod*)
{
    using namespace CharacterModelActions;
    if (!ActionAlive(NullCheck(self)) || !ActionAlive(self->character))
        return;
    const Vector3f& a = self->pullStart;
    const Vector3f& b = self->pullTarget;
    // The clamp keeps the character between the two end points for any caller, also for one that
    // does not limit t as the routine does.
    const float s = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // The position is computed from the stored end points and not from the character's current
    // place, so steps do not add up errors. From (0, 0, 10) to (4, 16, 10), t = 0.25 gives (1, 4,
    // 10).
    Skarrow_Character_set_Position(self->character, a + (b - a) * s, nullptr);
}

extern "C" void Skarrow_CharacterModel_RestartRun(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    using namespace CharacterModelActions;
    // While variants are on the run is left as it is, and the names are not refreshed either.
    if (!ActionAlive(NullCheck(self)) || Skarrow_CharacterModel_get_VariantsOn(self, nullptr))
        return;
    // The names are refreshed before PlayRun so that the run starts from the new ones; the model
    // is checked between the two calls.
    Skarrow_CharacterModel_RefreshAnimationNames(self, nullptr);
    if (ActionAlive(self))
        Skarrow_CharacterModel_PlayRun(self, nullptr);
}

extern "C" void Skarrow_CharacterModel_SetPropHolderEffect(Skarrow_CharacterModel_t* self, int32_t value,
                                                           const QorvMethod*)
{
    // The part is filled in by InstantiateAttachments. Until then, or when the clone has no such
    // component, the call does nothing.
    if (CharacterModelActions::ActionAlive(NullCheck(self)->propHolderPart))
        Skarrow_PropHolder_SetEffect(self->propHolderPart, value, nullptr);
}

extern "C" void Skarrow_CharacterModel_PlayPropHolderMode(Skarrow_CharacterModel_t* self, int32_t mode,
                                                          const QorvMethod*)
{
    if (CharacterModelActions::ActionAlive(NullCheck(self)->propHolderPart))
        Skarrow_PropHolder_PlayMode(self->propHolderPart, mode, nullptr);
}

extern "C" void Skarrow_CharacterModel_HidePropHolder(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    using namespace CharacterModelActions;
    // The field holds a transform, so the object to switch off is fetched from it. The field stays
    // set, which keeps InstantiateAttachments from cloning a second holder.
    if (ActionAlive(NullCheck(self)->propHolder))
        VexelEngine_GameObject_SetActive_Wrapper(ActionGameObject(self->propHolder), false, nullptr);
}

extern "C" void Skarrow_CharacterModel_OnSpecialStateChanged(Skarrow_CharacterModel_t* self, bool on,
                                                            const QorvMethod*)
{
    // Just the switch to off is handled here. With on true the condition stops at its first half,
    // and the model is not even looked at.
    if (!on && CharacterModelActions::ActionAlive(NullCheck(self)))
        Skarrow_CharacterModel_SetSpecialState(self, false, nullptr);
}

extern "C" void Skarrow_CharacterModel_InstantiateAttachments(Skarrow_CharacterModel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_InstantiateAttachments);
    using namespace CharacterModelActions;
    if (!ActionAlive(NullCheck(self)))
        return;
    QorvClass* gameObjectClass = QORV_CLASS("VexelEngine.GameObject");
    // Each of the two attachments is made just when its field holds no living object, so a
    // repeated call adds no duplicates and replaces one that was destroyed.
    if (!ActionAlive(self->propHolder))
        if (VexelEngine_GameObject_t* holder = Clone(self, self->propHolderPrefab, gameObjectClass))
        {
            VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(holder, nullptr);
            Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(transform, 2, false, nullptr);
            if (!ActionAlive(self))
                return;
            self->propHolder = transform;
            auto* part = reinterpret_cast<Skarrow_PropHolder_t*>(VexelEngine_Component_GetComponent_System_Type(
                reinterpret_cast<VexelEngine_Component_t*>(transform), ActionType(QORV_CLASS("Skarrow.PropHolder")),
                nullptr));
            // A missing or destroyed component is stored as a real null, which is why the next
            // line can use a plain pointer test.
            self->propHolderPart = ActionAlive(part) ? part : nullptr;
            if (self->propHolderPart != nullptr)
                Skarrow_PropHolder_Initialize(self->propHolderPart, self->rig, nullptr);
        }
    // Initialize runs on the part before this point, so the model is checked again. The early
    // return also covers an attachment that is already there.
    if (!ActionAlive(self) || ActionAlive(self->attachment))
        return;
    VexelEngine_GameObject_t* made = Clone(self, self->attachmentPrefab, gameObjectClass);
    if (made == nullptr)
        return;
    // The character's transform is preferred as parent so that the attachment follows the
    // character; without one it hangs on the model itself.
    VexelEngine_Transform_t* parent =
        ActionAlive(self->character) ? ActionTransform(self->character) : ActionTransform(self);
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(made, nullptr);
    // With false the clone does not keep its world placement. The two calls below then put it
    // exactly on the parent's origin with the parent's rotation; its local scale is left alone.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(transform, parent, false, nullptr);
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(transform, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
    self->attachment = made;
    // The last argument lets the search include inactive children, so an animation on a part that
    // is switched off is found too.
    auto* animation = reinterpret_cast<VexelEngine_Animation_t*>(VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(transform), ActionType(QORV_CLASS("VexelEngine.Animation")), true,
        nullptr));
    VexelEngine_AnimationState_t* state =
        ActionAlive(animation) ? VexelEngine_Animation_get_Item(animation, QORV_STRING("attachment"), nullptr) : nullptr;
    // The field is written even when no state was found, so it cannot keep pointing to the state
    // of an earlier attachment.
    self->attachmentState = state;
    if (state != nullptr)
    {
        // The state is enabled at full weight with speed 0 and time 0: it shows the clip's first
        // pose and stays there until something sets its time or speed.
        VexelEngine_AnimationState_set_normalizedTime_Wrapper(state, 0.0f, nullptr);
        VexelEngine_AnimationState_set_weight_Wrapper(state, 1.0f, nullptr);
        VexelEngine_AnimationState_set_enabled_Wrapper(state, true, nullptr);
        VexelEngine_AnimationState_set_speed_Wrapper(state, 0.0f, nullptr);
    }
    // Hiding comes last, after the lookup and the state's set-up, so the attachment is complete
    // when it is later switched on.
    if (ActionAlive(made))
        VexelEngine_GameObject_SetActive_Wrapper(made, false, nullptr);
}

// --- PullToCameraRoutine ------------------------------------------------------------------------------

extern "C" void Skarrow_PullToCameraRoutine_ctor(Skarrow_PullToCameraRoutine_t* self, Skarrow_CharacterModel_t* model,
                                                 float duration, const QorvMethod*)
{
    // The state field is not set here: the routine relies on a newly created object starting at 0,
    // the value MoveNext takes as not yet begun.
    NullCheck(self)->model = model;
    self->duration = duration;
}

extern "C" QorvObject* Skarrow_PullToCameraRoutine_get_Current(Skarrow_PullToCameraRoutine_t*, const QorvMethod*)
{
    // A null current value makes the engine resume the coroutine on the next frame, which gives
    // one step per frame.
    return nullptr;
}

extern "C" void Skarrow_PullToCameraRoutine_Reset(Skarrow_PullToCameraRoutine_t*, const QorvMethod*)
{
    // A routine serves a single pull and cannot be rewound; PlayPullToCamera creates a new one
    // each time.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// State 0 before the first step, 1 stepping, 2 done.
extern "C" bool Skarrow_PullToCameraRoutine_MoveNext(Skarrow_PullToCameraRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    // A model destroyed between two steps ends the routine quietly, before anything is read from
    // it.
    if (self->state == 2 || !CharacterModelActions::ActionAlive(self->model))
        return false;
    const float now = VexelEngine_Time_get_unscaledTime_Wrapper(nullptr);
    // The start time is taken at the first step and not in the constructor, so time spent waiting
    // before it does not shorten the pull. That first step has t = 0 when the duration is
    // positive.
    if (self->state == 0)
    {
        self->state = 1;
        self->startTime = now;
    }
    // With a start at 10.0 and a duration of 0.5, a step at 10.25 gives t = 0.5 and one at 10.6
    // gives 1.2, cut to 1 below. A duration of zero or less gives 1 at once and avoids the
    // division.
    float t = self->duration > 0.0f ? (now - self->startTime) / self->duration : 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    if (t >= 1.0f)
        self->state = 2;
    // The last step still runs with t = 1, so the character lands exactly on the target before
    // this same call returns false.
    Skarrow_CharacterModel_PullToCameraStep(self->model, t, nullptr);
    return self->state != 2;
}
