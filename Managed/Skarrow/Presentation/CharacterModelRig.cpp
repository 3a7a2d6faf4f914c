// The character model's visible model (CharacterModel.decl): the selected character's prefab found
// in the resources, instantiated under the behaviour in place of the model there, and made again
// when the model is rebuilt; its pause and resume under a menu's popup.
//
// Instantiating wakes the clone's scripts and the animation player reports to its listener, which
// is script code: the model is compared with the engine's null again after each such call.
#include <algorithm>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/AnimationPlayer.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterAnimationNames.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/ISpecialClips.h"
#include "Skarrow/MovementVariants.h"
#include "Skarrow/LayerFadeRoutine.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/RouteObjectAddedEventArgs.h"
#include "Skarrow/RouteObjectAddedHandler.h"
#include "Skarrow/SpecialRouteObject.h"
#include "Skarrow/GenericInstances.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Presentation/CharacterModelRig.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Skarrow/PropBlend.h"
#include "Skarrow/PropBlendSettings.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Action.h"
#include "Runtime/Math/Quaternionf.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CharacterModelRig.usages.h"

using qorv::codegen::NullCheck;

namespace CharacterModelRigBodies
{
// The character a new profile selects, shown for a selected id the character table lacks.
constexpr int32_t kDefaultCharacter = 0;

// The engine's comparison also counts a destroyed object as null, so a pointer that is not the C++
// null can still fail this test. That is why a plain pointer check is not enough after a call that
// can run scripts. The cast is unchecked: pass engine objects only.
bool RigAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The parameter is untyped so that the model, the rig and the character can all be passed without
// a cast at the call. Nothing checks it: it has to be a component. For a game object, such as a
// fresh clone, call the game object's own transform getter instead.
VexelEngine_Transform_t* RigTransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(component),
                                                       nullptr);
}

VexelEngine_GameObject_t* RigGameObjectOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(component),
                                                        nullptr);
}

// The engine's component searches take the managed type object, not the runtime's class, so the
// class goes through its type to reach it.
System_Type_t* RigTypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}
} // namespace CharacterModelRigBodies

// Null has two causes here: the table has no entry for the character, or the entry has no key.
// FindModelPrefab must tell them apart and therefore asks the catalog a second time. A key "abc"
// gives "Characters/abc".
extern "C" QorvString* Skarrow_CharacterModel_ModelResourcePath(int32_t character, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_ModelResourcePath);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    if (entry == nullptr || entry->key == nullptr)
        return nullptr;
    return System_String_Concat_String_String(QORV_STRING("Characters/"), entry->key, nullptr);
}

// Looks in a fixed order: the prefab set on the behaviour, then the selected character's resource,
// then the default character's. A null result makes InstantiateModel stop before it changes
// anything, so the model in place stays.
extern "C" VexelEngine_GameObject_t* Skarrow_CharacterModel_FindModelPrefab(Skarrow_CharacterModel_t* self,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_FindModelPrefab);
    using namespace CharacterModelRigBodies;
    // A prefab set on the behaviour wins outright; the profile and the table are not asked then.
    if (RigAlive(NullCheck(self)->modelPrefab))
        return self->modelPrefab;
    const int32_t selected =
        Skarrow_PlayerProfile_get_SelectedCharacter(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    QorvString* path = Skarrow_CharacterModel_ModelResourcePath(selected, nullptr);
    // Both tests are needed. With selected 99 and no entry for it, the path and the entry are
    // null, so the error is logged and character 0 is used. A character that has an entry but no
    // key also has a null path, but it does not fall back: the method returns null below.
    if (path == nullptr && Skarrow_CharacterCatalog_Get(selected, nullptr) == nullptr)
    {
        // A profile written by another version may name a character this table lacks: the default
        // character shows rather than no model at all.
        const std::string message = "CharacterModel: the character table has no character " +
                                    std::to_string(selected) + "; the default character " +
                                    std::to_string(kDefaultCharacter) + " shows";
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())),
                              reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        path = Skarrow_CharacterModel_ModelResourcePath(kDefaultCharacter, nullptr);
    }
    // Reached with null when the selected entry has no key, or when the default character gives no
    // path either.
    if (path == nullptr)
        return nullptr;
    // The load returns a plain engine object. A missing resource and one that is not a game object
    // both come out as null here, so the caller has one failure to handle.
    auto* prefab = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Resources_Load_String(path, nullptr), QORV_CLASS("VexelEngine.GameObject"));
    return RigAlive(prefab) ? prefab : nullptr;
}

// Replaces the model under the behaviour with a new clone. True means that the exchange ran to its
// end with the behaviour alive, not that a model is there: if scripts destroyed the clone on the
// way, modelInstance, rigAnimation and rig are null and the result is still true. RebuildModel
// therefore reads the fields and not the result.
extern "C" bool Skarrow_CharacterModel_InstantiateModel(Skarrow_CharacterModel_t* self,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_InstantiateModel);
    using namespace CharacterModelRigBodies;
    VexelEngine_GameObject_t* prefab = Skarrow_CharacterModel_FindModelPrefab(NullCheck(self), nullptr);
    // The prefab search reads the profile and may log, so the behaviour is tested again before it
    // is used. Nothing has changed yet at this point.
    if (prefab == nullptr || !RigAlive(self))
        return false;
    // The model in place: the previous instance, else the one whose animation plays the clips, else
    // any animated child the scene put under the behaviour; never the behaviour's own object.
    VexelEngine_GameObject_t* previous = RigAlive(self->modelInstance) ? self->modelInstance : nullptr;
    // The old model has to be settled before the clone is put under the behaviour. A child search
    // made afterwards could return the clone's own animation, and the new model would be destroyed
    // as the old one.
    if (previous == nullptr)
    {
        // The casts to void* give both branches one type. The search includes inactive children,
        // so a model that is switched off is found and replaced too.
        void* animation =
            RigAlive(self->rigAnimation)
                ? static_cast<void*>(self->rigAnimation)
                : static_cast<void*>(VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
                      reinterpret_cast<VexelEngine_Component_t*>(self),
                      RigTypeOf(QORV_CLASS("VexelEngine.Animation")), true, nullptr));
        if (RigAlive(animation))
            previous = RigGameObjectOf(animation);
        // A search in children starts at the object itself. If the animation sits on the
        // behaviour's own object, destroying its owner would destroy this behaviour, so that
        // result is dropped and nothing is removed.
        if (previous == RigGameObjectOf(self))
            previous = nullptr;
    }
    auto* made = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(prefab),
                                                          nullptr),
        QORV_CLASS("VexelEngine.GameObject"));
    // On this return the previous model has not been touched and the fields still describe it.
    if (!RigAlive(self) || !RigAlive(made))
        return false;
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(made, nullptr);
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(transform, RigTransformOf(self),
                                                                          false, nullptr);
    // Only the position is reset; the clone's local rotation and scale are left as the prefab has
    // them. GetProp, in contrast, resets all three for a prop.
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    // The previous model is tested again because the clone's scripts ran since it was found.
    if (RigAlive(previous))
    {
        // Destroy takes effect only at the end of the frame. Switching the object off first hides
        // it at once; without this the old and the new model would both show for the rest of the
        // frame.
        VexelEngine_GameObject_SetActive_Wrapper(previous, false, nullptr);
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(previous),
                                                      nullptr);
    }
    // Switching the old model off runs its scripts' disable callbacks, which can destroy the
    // behaviour or the clone, so both are tested again before the fields are written.
    if (!RigAlive(self))
        return false;
    self->modelInstance = RigAlive(made) ? made : nullptr;
    // Cleared before the searches so that a clone without an animation or a rig leaves null here,
    // and not a pointer into the model that was just destroyed.
    self->rigAnimation = nullptr;
    self->rig = nullptr;
    if (self->modelInstance != nullptr)
    {
        // The search starts at the clone and not at the behaviour: the old model is still attached
        // until the frame ends, and its components could be found first.
        auto* animation = reinterpret_cast<VexelEngine_Animation_t*>(
            VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
                reinterpret_cast<VexelEngine_Component_t*>(transform),
                RigTypeOf(QORV_CLASS("VexelEngine.Animation")), true, nullptr));
        self->rigAnimation = RigAlive(animation) ? animation : nullptr;
        auto* rig = reinterpret_cast<Skarrow_CharacterRig_t*>(
            VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
                reinterpret_cast<VexelEngine_Component_t*>(transform),
                RigTypeOf(QORV_CLASS("Skarrow.CharacterRig")), true, nullptr));
        self->rig = RigAlive(rig) ? rig : nullptr;
    }
    return true;
}

// Makes the whole animated model again. The order matters: the new instance supplies the
// animation, the player wraps it, and only then can the stand clip be looked up and started. Null
// is returned when the behaviour died on the way and also when the model has no animation, so a
// caller can't tell the two apart by the result.
extern "C" VexelEngine_Animation_t* Skarrow_CharacterModel_RebuildModel(Skarrow_CharacterModel_t* self,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_RebuildModel);
    using namespace CharacterModelRigBodies;
    // The result is not read. When no prefab was found the old rigAnimation is still in place, and
    // the new player simply wraps that one again.
    Skarrow_CharacterModel_InstantiateModel(NullCheck(self), nullptr);
    if (!RigAlive(self))
        return nullptr;
    // The faded layer's state went with the previous model.
    self->layerState = nullptr;
    auto* player = qorv::codegen::New<Skarrow_AnimationPlayer_t>(QORV_CLASS("Skarrow.AnimationPlayer"));
    // The player is made even when there is no animation. After a finished rebuild mainPlayer is
    // therefore set while rigAnimation may be null, which is why later methods test both before
    // they play.
    Skarrow_AnimationPlayer_ctor(player, RigAlive(self->rigAnimation) ? self->rigAnimation : nullptr, true,
                                 nullptr);
    self->mainPlayer = player;
    Skarrow_CharacterModel_FillAnimationNames(self, nullptr);
    if (!RigAlive(self))
        return nullptr;
    QorvString* stand = Skarrow_CharacterModel_PickName(self, 1, nullptr);
    // A picked name may have no clip on this character's animation. Then nothing is started and
    // the rebuild goes on, without an error.
    if (stand != nullptr && RigAlive(self->rigAnimation) &&
        Skarrow_AnimationPlayer_HasState(self->mainPlayer, stand, nullptr))
        Skarrow_AnimationPlayer_Play(self->mainPlayer, stand, nullptr);
    // Play can report to the player's listener, which is script code, so the behaviour is tested
    // once more before the renderers are hidden.
    if (!RigAlive(self))
        return nullptr;
    Skarrow_CharacterModel_HideEffectRenderers(self, nullptr);
    return RigAlive(self->rigAnimation) ? self->rigAnimation : nullptr;
}

// The pausing half of a pair with PlayContextAnimation. The flag is set before the animation is
// tested, so the pause is recorded even for a model that has no animation at the moment.
extern "C" void Skarrow_CharacterModel_StopAnimation(Skarrow_CharacterModel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_StopAnimation);
    using namespace CharacterModelRigBodies;
    NullCheck(self)->menuPaused = true;
    if (RigAlive(self->rigAnimation))
        VexelEngine_Animation_Stop(self->rigAnimation, nullptr);
}

// The resuming half of the pair. It does not continue the clip that StopAnimation ended but picks
// a stand name again, as RebuildModel does, and plays it from the player. The pause flag is
// cleared first, so it is gone even when there is nothing to play.
extern "C" void Skarrow_CharacterModel_PlayContextAnimation(Skarrow_CharacterModel_t* self, int32_t, int32_t,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_PlayContextAnimation);
    using namespace CharacterModelRigBodies;
    NullCheck(self)->menuPaused = false;
    if (self->mainPlayer == nullptr || !RigAlive(self->rigAnimation))
        return;
    QorvString* stand = Skarrow_CharacterModel_PickName(self, 1, nullptr);
    if (stand != nullptr && RigAlive(self) && Skarrow_AnimationPlayer_HasState(self->mainPlayer, stand, nullptr))
        Skarrow_AnimationPlayer_Play(self->mainPlayer, stand, nullptr);
}

namespace CharacterModelRigBodies
{
// The layers' clip names: three upper-body layers the model mixes over the rest of its clips.
const char* const kUpperBodyLayerClips[] = {"layerWave", "layerLook", "layerCheer"};

// The names' list; null when it is missing.
QorvArray* RigList(Skarrow_CharacterModel_t* self, int32_t list)
{
    return self->names != nullptr ? Skarrow_CharacterAnimationNames_GetList(self->names, list, nullptr)
                                  : nullptr;
}

// The gate for the clips played through RigCrossFade and for the layers. A null or empty name, a
// missing player and a missing clip all give false, so callers can pass a failed random pick
// straight in.
bool RigHasState(Skarrow_CharacterModel_t* self, QorvString* name)
{
    return name != nullptr && name->length > 0 && self->mainPlayer != nullptr &&
           Skarrow_AnimationPlayer_HasState(self->mainPlayer, name, nullptr);
}

// Cross-fades the name when the animation has its clip; false when the call destroyed the model.
bool RigCrossFade(Skarrow_CharacterModel_t* self, QorvString* name, float fade, bool queued)
{
    // A missing clip returns true because the result tells only whether the model survived. In
    // PlaySpecial this means that the prop holder is still shown and specialPending is still set
    // when the animation lacks the special clip.
    if (!RigHasState(self, name))
        return true;
    // A queued fade waits for the playing clip to end, while the other starts at once.
    // OnModeChangeA uses the pair to chain two clips.
    if (queued)
        Skarrow_AnimationPlayer_CrossFadeQueued_String_Single(self->mainPlayer, name, fade, nullptr);
    else
        Skarrow_AnimationPlayer_CrossFade_String_Single(self->mainPlayer, name, fade, nullptr);
    return RigAlive(self);
}

// A random name of the list, null when the list is empty or missing.
QorvString* RigPick(Skarrow_CharacterModel_t* self, int32_t list)
{
    return Skarrow_CharacterAnimationNames_RandomElement(RigList(self, list), nullptr);
}

// The mode-change reactions' list per mode; 0 where the mode plays nothing.
int32_t RigModeList(char reaction, int32_t mode)
{
    // For example, reaction 'A' with mode 1 gives list 19, while 'B' with mode 1 gives 0 and so
    // plays nothing. Because 0 stands for "no list", list 0 itself can't be used as a reaction
    // here.
    switch (reaction)
    {
    case 'A':
        return mode == 0 ? 37 : mode == 1 ? 19 : mode == 2 ? 39 : 0;
    case 'B':
        return mode == 0 ? 38 : mode == 2 ? 40 : 0;
    case 'C':
        return mode == 0 ? 33 : mode == 1 ? 35 : 0;
    case 'D':
        return mode == 0 ? 34 : mode == 1 ? 36 : 0;
    default:
        return 0;
    }
}

// Shared by the B, C and D reactions. Reaction 'C' with mode 1 and a fade of 0.2 picks a random
// name from list 35 and fades to it at once. For a mode without a list it returns before the model
// is even looked at, and an empty list ends in RigCrossFade, which ignores the null name.
void RigModeChange(Skarrow_CharacterModel_t* self, char reaction, int32_t mode, float fade)
{
    const int32_t list = RigModeList(reaction, mode);
    if (list != 0 && RigAlive(NullCheck(self)))
        RigCrossFade(self, RigPick(self, list), fade, false);
}
} // namespace CharacterModelRigBodies

// Returns the rig that InstantiateModel cached, without searching for one. This is a different
// field from bodyRig, which Skarrow_CharacterModel_FindRig fills. A destroyed rig is turned into
// the plain null, so callers may use an ordinary comparison on the result.
extern "C" Skarrow_CharacterRig_t* Skarrow_CharacterModel_get_Rig(Skarrow_CharacterModel_t* self,
                                                                       const QorvMethod*)
{
    Skarrow_CharacterRig_t* rig = NullCheck(self)->rig;
    return CharacterModelRigBodies::RigAlive(rig) ? rig : nullptr;
}

extern "C" QorvArray* Skarrow_CharacterModel_get_UpperBodyLayerClips(const QorvMethod*)
{
    using namespace CharacterModelRigBodies;
    // A new array is made on each call, so a caller can change its copy freely. The 3 here and in
    // the loop has to match the length of kUpperBodyLayerClips; SetUpUpperBodyLayers walks that
    // array directly and needs no such number.
    QorvArray* names = qorv::codegen::NewArray(qorv_defaults.stringClass, 3);
    for (int32_t i = 0; i < 3; ++i)
        qorv::codegen::ArrayElement<QorvString*>(names, i) =
            qorv::codegen::NewString(kUpperBodyLayerClips[i]);
    return names;
}

// Prepares the layer clips on the animation that mainPlayer now wraps. The settings live in that
// animation's states, so they are lost with the model and have to be made again after a rebuild.
// Without a rig, an upper-body bone or a player nothing is changed.
extern "C" void Skarrow_CharacterModel_SetUpUpperBodyLayers(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    using namespace CharacterModelRigBodies;
    Skarrow_CharacterRig_t* rig = Skarrow_CharacterModel_get_Rig(NullCheck(self), nullptr);
    if (rig == nullptr || !RigAlive(rig->upperBody) || self->mainPlayer == nullptr)
        return;
    for (const char* clip : kUpperBodyLayerClips)
    {
        QorvString* name = qorv::codegen::NewString(clip);
        // A character may lack some of the three clips; the others are still set up.
        if (!RigHasState(self, name))
            continue;
        VexelEngine_AnimationState_t* state =
            Skarrow_AnimationPlayer_GetState(self->mainPlayer, name, nullptr);
        // Making the name and asking the player come between the tests, so the model, the rig and
        // the bone are checked again in each round. A failure here ends the whole loop, unlike a
        // missing clip.
        if (state == nullptr || !RigAlive(self) || !RigAlive(rig) || !RigAlive(rig->upperBody))
            return;
        // The true includes the bones below upperBody. The clip then moves only that branch of the
        // skeleton, and the rest of the body keeps following the clips on the other layers.
        VexelEngine_AnimationState_AddMixingTransform_VexelEngine_Transform_Boolean_Wrapper(
            state, rig->upperBody, true, nullptr);
        // Higher layers take their share of the blend first, so on the mixed bones layer 2
        // overrides the clips on lower layers. The weight is set but the state is not enabled
        // here; a layer that goes through FadeInLayer has its weight set to 0 and raised again.
        VexelEngine_AnimationState_set_layer_Wrapper(state, 2, nullptr);
        VexelEngine_AnimationState_set_weight_Wrapper(state, 1.0f, nullptr);
    }
}

// Filters one name list and stores the result as a new array; the old array is not changed. Order
// and duplicates are kept. With the list {a, b, a, c} and {b} excluded, kept holds {a, a, c,
// null}, keptCount is 3 and the stored list is {a, a, c}.
extern "C" void Skarrow_CharacterModel_ExcludeFromList(Skarrow_CharacterModel_t* self, int32_t list,
                                                       QorvArray* excluded, const QorvMethod*)
{
    using namespace CharacterModelRigBodies;
    QorvArray* names = RigList(NullCheck(self), list);
    if (names == nullptr || excluded == nullptr)
        return;
    const int32_t count = qorv::codegen::ArrayLength(names);
    // No more names can be kept than the list has, so this size is enough whatever is excluded.
    QorvArray* kept = qorv::codegen::NewArray(qorv_defaults.stringClass, count);
    int32_t keptCount = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        QorvString* name = qorv::codegen::ArrayElement<QorvString*>(names, i);
        bool out = false;
        // Names are compared by their text, not by reference, and the inner loop stops at the
        // first match.
        for (int32_t j = 0; !out && j < qorv::codegen::ArrayLength(excluded); ++j)
            out = System_String_op_Equality(name, qorv::codegen::ArrayElement<QorvString*>(excluded, j),
                                            nullptr);
        if (!out)
            qorv::codegen::ArrayElement<QorvString*>(kept, keptCount++) = name;
    }
    // The copy has the exact length so that the unused tail of kept does not get into the list,
    // where a random pick could return a null name. If all names are excluded the stored list is
    // empty, and picks from it give null, which plays nothing.
    QorvArray* result = qorv::codegen::NewArray(qorv_defaults.stringClass, keptCount);
    for (int32_t i = 0; i < keptCount; ++i)
        qorv::codegen::ArrayElement<QorvString*>(result, i) =
            qorv::codegen::ArrayElement<QorvString*>(kept, i);
    Skarrow_CharacterAnimationNames_SetList(self->names, list, result, nullptr);
}

// Starts a coroutine that waits out the delay and then raises the layer's weight from 0 to 1. A
// name without a clip is ignored. The state is remembered in layerState, which RebuildModel clears
// because the state belongs to the old model's animation.
extern "C" void Skarrow_CharacterModel_FadeInLayer(Skarrow_CharacterModel_t* self, QorvString* stateName,
                                                   float delay, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_FadeInLayer);
    using namespace CharacterModelRigBodies;
    if (!RigHasState(NullCheck(self), stateName))
        return;
    VexelEngine_AnimationState_t* state =
        Skarrow_AnimationPlayer_GetState(self->mainPlayer, stateName, nullptr);
    if (state == nullptr || !RigAlive(self))
        return;
    self->layerState = state;
    auto* routine = qorv::codegen::New<Skarrow_LayerFadeRoutine_t>(QORV_CLASS("Skarrow.LayerFadeRoutine"));
    Skarrow_LayerFadeRoutine_ctor(routine, self, state, delay, nullptr);
    // The engine runs a coroutine up to its first yield inside this call, so the layer is already
    // at weight 0 and enabled when FadeInLayer returns.
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

// Plays a clip from list 43 and marks the special as pending. A special object is optional: with
// null the list is used as it stands. Otherwise the object may put its own clips into list 43
// first, so this call has to come before the pick.
extern "C" void Skarrow_CharacterModel_PlaySpecial(Skarrow_CharacterModel_t* self, QorvObject* special,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_PlaySpecial);
    using namespace CharacterModelRigBodies;
    NullCheck(self);
    if (special != nullptr)
    {
        // The call goes through the interface into script code, so the model has to be tested
        // again after it.
        qorv::codegen::CallInterface<void>(special, QORV_CLASS("Skarrow.ISpecialClips"),
                                           Skarrow_ISpecialClips_AdjustNames_Slot, self->names, self);
        if (!RigAlive(self))
            return;
    }
    // The pick is stored even when it is null or the animation lacks the clip, so currentClip does
    // not prove that a clip is playing.
    self->currentClip = RigPick(self, 43);
    if (!RigCrossFade(self, self->currentClip, 0.1f, false))
        return;
    // Showing the holder wakes scripts on it, hence the test that follows. The flag below is set
    // only if the model survived both the fade and this step.
    if (RigAlive(self->propHolder))
        VexelEngine_GameObject_SetActive_Wrapper(RigGameObjectOf(self->propHolder), true, nullptr);
    if (!RigAlive(self))
        return;
    // ClearSpecialPending takes this flag back; SetSpecialState(true) joins that method to the
    // character's FallStarted.
    self->specialPending = true;
    Skarrow_CharacterModel_StopRoutinesIfBusy(self, nullptr);
}

// Called with false from OnSpecialObjectFlagged and with true from OnSpecialObjectLeft. False
// refreshes the names and may restart the run, unless a roll is in progress or the variants are
// on. True fades to a clip from list 42 and arranges for the pending flag to be cleared at the
// character's next fall.
extern "C" void Skarrow_CharacterModel_SetSpecialState(Skarrow_CharacterModel_t* self, bool on,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_SetSpecialState);
    using namespace CharacterModelRigBodies;
    NullCheck(self);
    if (!on)
    {
        Skarrow_CharacterModel_RefreshAnimationNames(self, nullptr);
        // With the variants on the run is not restarted here.
        if (RigAlive(self) && !self->rollInProgress && !Skarrow_CharacterModel_get_VariantsOn(self, nullptr))
            Skarrow_CharacterModel_PlayRun(self, nullptr);
        return;
    }
    Skarrow_Character_t* character = self->character;
    // A rolling character is left alone: neither the clip nor the FallStarted join below is done.
    // A missing character does not stop the clip, only the join.
    if (RigAlive(character) && character->isRolling)
        return;
    self->currentClip = RigPick(self, 42);
    if (!RigCrossFade(self, self->currentClip, 0.3f, false))
        return;
    // Read again because the fade can run script code, which may have destroyed or exchanged the
    // character since the first read.
    character = self->character;
    if (!RigAlive(character))
        return;
    // One delegate serves both calls below. Removal matches on target and method, so it also finds
    // a handler that an earlier call made as a different object.
    auto* clear = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(clear, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.CharacterModel::ClearSpecialPending")),
                       nullptr);
    // Joined once: an earlier join of the same handler is left first.
    Skarrow_Character_remove_FallStarted(character, clear, nullptr);
    Skarrow_Character_add_FallStarted(character, clear, nullptr);
}

// Works as a one-time handler: the first fall clears the flag and takes the handler off the event
// again. The flag is cleared before the character is tested, so it is reset even when the
// character is gone. Removing during the event's own call is sound because delegates are immutable
// and the running call keeps its own list.
extern "C" void Skarrow_CharacterModel_ClearSpecialPending(Skarrow_CharacterModel_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_ClearSpecialPending);
    NullCheck(self)->specialPending = false;
    Skarrow_Character_t* character = self->character;
    if (!CharacterModelRigBodies::RigAlive(character))
        return;
    auto* clear = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(clear, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.CharacterModel::ClearSpecialPending")),
                       nullptr);
    Skarrow_Character_remove_FallStarted(character, clear, nullptr);
}

// Does two separate things: plays the clips for the mode, then makes sure that the ride effect
// exists. The second part also runs when the mode has no clip; mode 5, for example, gets list 0
// and a null name, plays nothing, and still gets the effect.
extern "C" void Skarrow_CharacterModel_OnModeChangeA(Skarrow_CharacterModel_t* self, int32_t mode,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_OnModeChangeA);
    using namespace CharacterModelRigBodies;
    NullCheck(self);
    QorvString* name = nullptr;
    // Mode 1 draws from list 19 while leaving out the clip used last time, so repeated changes
    // vary. Modes 0 and 2 draw freely from lists 37 and 39. The 19 is also in RigModeList, and
    // both places have to agree.
    if (mode == 1)
        name = Skarrow_CharacterAnimationNames_RandomOtherThan(self->names, RigList(self, 19),
                                                               self->lastModeClip, nullptr);
    else if (const int32_t list = RigModeList('A', mode); list != 0)
        name = RigPick(self, list);
    if (RigHasState(self, name))
    {
        Skarrow_Character_t* character = self->character;
        // The limit itself counts as falling: -10.0 does, -9.9 does not. Without a living
        // character the model is treated as not falling.
        const bool falling = RigAlive(character) && character->verticalVelocity <= -10.0f;
        if (!falling)
        {
            // On the normal path a clip from list 18 starts at once and the mode's clip is queued
            // behind it. A fast fall skips the first clip and goes directly to the mode's own. If
            // list 18 yields nothing, the queued fade still happens, after whatever is playing.
            if (!RigCrossFade(self, RigPick(self, 18), 0.1f, false) || !RigCrossFade(self, name, 0.1f, true))
                return;
        }
        else if (!RigCrossFade(self, name, 0.1f, false))
            return;
        // Recorded only when the animation has the clip, so the next draw for mode 1 leaves out a
        // name that was really passed to the player.
        self->lastModeClip = name;
    }
    // At most one effect is kept. Further mode changes leave it in place until OnModeChangeAEnded
    // removes it, and a model without an effect prefab stops here.
    if (RigAlive(self->rideEffectInstance) || !RigAlive(self->rideEffectPrefab))
        return;
    auto* made = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(self->rideEffectPrefab), nullptr),
        QORV_CLASS("VexelEngine.GameObject"));
    if (!RigAlive(self) || !RigAlive(made))
        return;
    self->rideEffectInstance = made;
    Skarrow_Character_t* character = self->character;
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(made, nullptr);
    // The effect hangs on the character when there is one, else on the model. The three resets
    // after this put it exactly on its parent: zero offset, the identity rotation (0, 0, 0, 1) and
    // scale 1.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        transform, RigAlive(character) ? RigTransformOf(character) : RigTransformOf(self), false, nullptr);
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(transform, Quaternionf(0, 0, 0, 1), nullptr);
    VexelEngine_Transform_set_localScale(transform, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
}

// Mode 0 plays from list 38 and mode 2 from list 40; mode 1 has no B list and leaves the running
// clip as it is.
extern "C" void Skarrow_CharacterModel_OnModeChangeB(Skarrow_CharacterModel_t* self, int32_t mode,
                                                     const QorvMethod*)
{
    CharacterModelRigBodies::RigModeChange(self, 'B', mode, 0.1f);
}

// Mode 0 plays from list 33 and mode 1 from list 35; mode 2 plays nothing. The fade takes 0.2,
// twice as long as for B and D.
extern "C" void Skarrow_CharacterModel_OnModeChangeC(Skarrow_CharacterModel_t* self, int32_t mode,
                                                     const QorvMethod*)
{
    CharacterModelRigBodies::RigModeChange(self, 'C', mode, 0.2f);
}

// Answers the same modes as C, with list 34 for mode 0 and list 36 for mode 1.
extern "C" void Skarrow_CharacterModel_OnModeChangeD(Skarrow_CharacterModel_t* self, int32_t mode,
                                                     const QorvMethod*)
{
    CharacterModelRigBodies::RigModeChange(self, 'D', mode, 0.1f);
}

// Joined by JoinVariantsEvents to the session's RunReset, so it ends the A reaction's effect when
// a run is reset. It may be called with no effect present.
extern "C" void Skarrow_CharacterModel_OnModeChangeAEnded(Skarrow_CharacterModel_t* self,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_OnModeChangeAEnded);
    NullCheck(self)->lastModeClip = QORV_STRING("");
    // The field is emptied before the destruction. A destroyed object still counts as alive until
    // the end of the frame, and OnModeChangeA would otherwise find it in the field and not make a
    // new effect.
    VexelEngine_GameObject_t* effect = self->rideEffectInstance;
    self->rideEffectInstance = nullptr;
    if (CharacterModelRigBodies::RigAlive(effect))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(effect),
                                                      nullptr);
}

// The variants are known only after JoinVariantsEvents has joined them. Before that, after
// leaving, or with the component disabled, the answer is false.
extern "C" bool Skarrow_CharacterModel_get_VariantsOn(Skarrow_CharacterModel_t* self, const QorvMethod*)
{
    Skarrow_MovementVariants_t* variants = NullCheck(self)->variants;
    return CharacterModelRigBodies::RigAlive(variants) &&
           VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(variants), nullptr);
}

// Leaves the joined variants' events and the run's reset, then (when joining) joins those of the
// scene's variants. Equal delegates remove, so the handlers are made fresh each time.
extern "C" void Skarrow_CharacterModel_JoinVariantsEvents(Skarrow_CharacterModel_t* self, bool join,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_JoinVariantsEvents);
    using namespace CharacterModelRigBodies;
    NullCheck(self);
    QorvClass* modeClass = QORV_CLASS("System.Action<System.Int32>");
    const QorvMethod* modeCtor = QORV_METHOD("System.Action<System.Int32>::.ctor");
    // This table and the two accessor tables below are parallel: index i has to name the same
    // event, A to D, in all three. Another event needs an entry in each of them and a higher limit
    // in both loops.
    const QorvMethod* reactions[] = {QORV_METHOD("Skarrow.CharacterModel::OnModeChangeA"),
                                     QORV_METHOD("Skarrow.CharacterModel::OnModeChangeB"),
                                     QORV_METHOD("Skarrow.CharacterModel::OnModeChangeC"),
                                     QORV_METHOD("Skarrow.CharacterModel::OnModeChangeD")};
    using Accessor = void (*)(Skarrow_MovementVariants_t*, System_Action_1_Int32_t*, const QorvMethod*);
    const Accessor adds[] = {&Skarrow_MovementVariants_add_ModeChangedA, &Skarrow_MovementVariants_add_ModeChangedB,
                             &Skarrow_MovementVariants_add_ModeChangedC, &Skarrow_MovementVariants_add_ModeChangedD};
    const Accessor removes[] = {
        &Skarrow_MovementVariants_remove_ModeChangedA, &Skarrow_MovementVariants_remove_ModeChangedB,
        &Skarrow_MovementVariants_remove_ModeChangedC, &Skarrow_MovementVariants_remove_ModeChangedD};
    auto modeHandler = [&](int32_t which)
    {
        auto* handler = qorv::codegen::New<System_Action_1_Int32_t>(modeClass);
        System_Action_1_ctor_Int32(handler, reinterpret_cast<QorvObject*>(self),
                                   reinterpret_cast<intptr_t>(reactions[which]), modeCtor);
        return handler;
    };
    auto endedHandler = [&]
    {
        auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
        System_Action_ctor(handler, reinterpret_cast<QorvObject*>(self),
                           reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.CharacterModel::OnModeChangeAEnded")),
                           nullptr);
        return handler;
    };
    // A variants object that has been destroyed is dropped without removing the handlers; only a
    // living one is asked to remove them.
    Skarrow_MovementVariants_t* previous = RigAlive(self->variants) ? self->variants : nullptr;
    self->variants = nullptr;
    if (previous != nullptr)
        for (int32_t i = 0; i < 4; ++i)
            removes[i](previous, modeHandler(i), nullptr);
    // RunReset belongs to the session class and not to an object, so it can be left without
    // knowing whether it was joined; removing an absent handler does nothing. Leaving first also
    // means that joining twice in a row does not call OnModeChangeAEnded twice per reset.
    Skarrow_GameSession_remove_RunReset(endedHandler(), nullptr);
    if (!join)
        return;
    // Joined before the variants are looked up, so the reset is heard even in a scene that has
    // none.
    Skarrow_GameSession_add_RunReset(endedHandler(), nullptr);
    Skarrow_MovementVariants_t* variants = Skarrow_MovementVariants_get_Instance(nullptr);
    if (!RigAlive(variants))
        return;
    // Remembered so that a later call leaves the same object it joined, even if the current
    // instance has changed by then.
    self->variants = variants;
    for (int32_t i = 0; i < 4; ++i)
        adds[i](variants, modeHandler(i), nullptr);
}

// --- LayerFadeRoutine -----------------------------------------------------------------------------

extern "C" void Skarrow_LayerFadeRoutine_ctor(Skarrow_LayerFadeRoutine_t* self,
                                              Skarrow_CharacterModel_t* model,
                                              VexelEngine_AnimationState_t* fadeState, float delay,
                                              const QorvMethod*)
{
    // Sets only what the caller supplies. The step number and the start time rely on a new managed
    // object being zeroed: state 0 is the value that MoveNext takes as "not started".
    NullCheck(self)->model = model;
    self->fadeState = fadeState;
    self->delay = delay;
}

// A null value tells the engine to continue on the next frame, so MoveNext runs once per frame and
// does its own timing.
extern "C" QorvObject* Skarrow_LayerFadeRoutine_get_Current(Skarrow_LayerFadeRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

// The enumerator interface demands this method, but the routine can't be restarted; a new fade
// needs a new routine. A call raises the not-supported exception.
extern "C" void Skarrow_LayerFadeRoutine_Reset(Skarrow_LayerFadeRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// State 0 before the first step, 1 waiting out the delay (game time), 2 fading (real time), 3 done.
extern "C" bool Skarrow_LayerFadeRoutine_MoveNext(Skarrow_LayerFadeRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_AnimationState_t* state = self->fadeState;
    // If the model is destroyed during the wait or the fade, the routine ends here and does not
    // touch the state of an animation that may be gone.
    if (self->state == 3 || !CharacterModelRigBodies::RigAlive(self->model) || state == nullptr)
        return false;
    if (self->state == 0)
    {
        // The weight goes to 0 before the state is enabled, so the clip does not flash up at its
        // old weight, and its time goes back to the beginning. The layer is thus already running,
        // unseen, during the delay.
        VexelEngine_AnimationState_set_weight_Wrapper(state, 0.0f, nullptr);
        VexelEngine_AnimationState_set_normalizedTime_Wrapper(state, 0.0f, nullptr);
        VexelEngine_AnimationState_set_enabled_Wrapper(state, true, nullptr);
        self->state = 1;
        self->startTime = VexelEngine_Time_get_time_Wrapper(nullptr);
        return true;
    }
    if (self->state == 1)
    {
        // A wait that has lasted exactly the delay is over. The first step returns in any case, so
        // even a delay of 0 starts the fade one frame later. As this is game time, the wait stands
        // still while the time scale is 0.
        if (VexelEngine_Time_get_time_Wrapper(nullptr) - self->startTime < self->delay)
            return true;
        self->state = 2;
        // The start time has to be taken anew because the clock changes: subtracting a game time
        // from a real time would give a meaningless progress. The step then falls through to the
        // fade, where the progress is 0 in this frame.
        self->startTime = VexelEngine_Time_get_unscaledTime_Wrapper(nullptr);
    }
    // The fade lasts 0.2 seconds. After 0.05 seconds the weight is 0.25; after 0.3 seconds the
    // quotient is 1.5 and is cut to 1, so a long frame ends the fade at exactly full weight.
    const float t =
        std::clamp((VexelEngine_Time_get_unscaledTime_Wrapper(nullptr) - self->startTime) / 0.2f, 0.0f, 1.0f);
    VexelEngine_AnimationState_set_weight_Wrapper(state, t, nullptr);
    if (t < 1.0f)
        return true;
    self->state = 3;
    return false;
}

// --- CharacterModelRig ----------------------------------------------------------------------------

namespace CharacterModelRigBodies
{
// The prop's prefab and piece fields; null for a number outside 0..2.
VexelEngine_GameObject_t** RigPropSlot(Skarrow_CharacterRig_t* self, int32_t which, bool prefab)
{
    // Returns the address of the field and not its value, so that GetProp can both read the slot
    // and store the new piece in it. The same numbers are valid for prefab and piece, so one null
    // check covers both.
    switch (which)
    {
    case 0:
        return prefab ? &self->runPropPrefab : &self->runProp;
    case 1:
        return prefab ? &self->ridePropPrefabA : &self->ridePropA;
    case 2:
        return prefab ? &self->ridePropPrefabB : &self->ridePropB;
    default:
        return nullptr;
    }
}
} // namespace CharacterModelRigBodies

// Makes the prop on first use and returns the same piece afterwards. A piece that was destroyed in
// the meantime fails the test and is made again. Null means that the number is outside 0 to 2,
// that there is no prefab, or that the rig or the clone did not survive the clone's waking.
extern "C" VexelEngine_GameObject_t*
Skarrow_CharacterRig_GetProp(Skarrow_CharacterRig_t* self, int32_t which, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_GetProp);
    using namespace CharacterModelRigBodies;
    NullCheck(self);
    // This check permits the later uses of the slot without a test of their own; a number such as
    // 3 ends here.
    if (RigPropSlot(self, which, false) == nullptr)
        return nullptr;
    if (VexelEngine_GameObject_t* made = *RigPropSlot(self, which, false); RigAlive(made))
        return made;
    VexelEngine_GameObject_t* prefab = *RigPropSlot(self, which, true);
    if (!RigAlive(prefab))
        return nullptr;
    auto* made = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(prefab),
                                                          nullptr),
        QORV_CLASS("VexelEngine.GameObject"));
    if (!RigAlive(self) || !RigAlive(made))
        return nullptr;
    *RigPropSlot(self, which, false) = made;
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(made, nullptr);
    // Without a prop bone the piece hangs on the rig's own transform. The identity pose set below
    // makes the parent alone decide where the prop is.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        transform, RigAlive(self->propBone) ? self->propBone : RigTransformOf(self), false, nullptr);
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(transform, Quaternionf(0, 0, 0, 1), nullptr);
    VexelEngine_Transform_set_localScale(transform, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
    return made;
}

// The two directions differ on purpose of cost: switching on goes through GetProp and may make the
// piece, while switching off only reads the slot, so a prop that was not yet made is not created
// just to be hidden.
extern "C" void Skarrow_CharacterRig_SetPropActive(Skarrow_CharacterRig_t* self, int32_t which,
                                                        bool active, const QorvMethod*)
{
    using namespace CharacterModelRigBodies;
    VexelEngine_GameObject_t* prop = nullptr;
    if (active)
        prop = Skarrow_CharacterRig_GetProp(NullCheck(self), which, nullptr);
    else if (VexelEngine_GameObject_t** slot = RigPropSlot(NullCheck(self), which, false))
        prop = *slot;
    if (RigAlive(prop))
        VexelEngine_GameObject_SetActive_Wrapper(prop, active, nullptr);
}

// Stores the setting only; no object is switched on or off in this call.
extern "C" void Skarrow_CharacterRig_SetAttachedProp(Skarrow_CharacterRig_t* self, bool on,
                                                          const QorvMethod*)
{
    NullCheck(self)->attachedPropOn = on;
}

// --- Prop blend -----------------------------------------------------------------------------------

extern "C" void Skarrow_PropBlendSettings_ctor(Skarrow_PropBlendSettings_t* self, const QorvMethod*)
{
    // With these values a prop repeats the body exactly: full weight, the same speed and the same
    // time. timeOffset is not set and stays at the zero of a new object.
    NullCheck(self)->weight = 1.0f;
    self->speedScale = 1.0f;
    self->followEnabled = true;
    self->followTime = true;
}

extern "C" Skarrow_PropBlendSettings_t* Skarrow_PropBlendSettings_Copy(Skarrow_PropBlendSettings_t* self,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PropBlendSettings_Copy);
    NullCheck(self);
    // The constructor is not run on the copy, so a field that is not copied below would be zero
    // and not its default. A new settings field needs a line here as well.
    auto* copy = qorv::codegen::New<Skarrow_PropBlendSettings_t>(QORV_CLASS("Skarrow.PropBlendSettings"));
    copy->weight = self->weight;
    copy->speedScale = self->speedScale;
    copy->timeOffset = self->timeOffset;
    copy->followEnabled = self->followEnabled;
    copy->followTime = self->followTime;
    return copy;
}

// Follows once at the end so that the prop has the body's pose state straight away and not only
// from the next LateUpdate. Passing null for all three detaches the blend: Follow then returns at
// its first test. SetUpPropBlend uses that to silence an old one.
extern "C" void Skarrow_PropBlend_Setup(Skarrow_PropBlend_t* self, VexelEngine_Animation_t* body,
                                        VexelEngine_Animation_t* prop, Skarrow_PropBlendSettings_t* settings,
                                        const QorvMethod*)
{
    NullCheck(self)->body = body;
    self->prop = prop;
    self->settings = settings;
    Skarrow_PropBlend_Follow(self, nullptr);
}

// Copies the playing state of the body's clips to the prop's clips of the same name. A clip that
// only the prop has is left as it is.
extern "C" void Skarrow_PropBlend_Follow(Skarrow_PropBlend_t* self, const QorvMethod*)
{
    using namespace CharacterModelRigBodies;
    NullCheck(self);
    VexelEngine_Animation_t* body = self->body;
    VexelEngine_Animation_t* prop = self->prop;
    Skarrow_PropBlendSettings_t* settings = self->settings;
    if (!RigAlive(body) || !RigAlive(prop) || settings == nullptr)
        return;
    const int32_t count = VexelEngine_Animation_GetStateCount_Wrapper(prop, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_AnimationState_t* state = VexelEngine_Animation_GetStateAtIndex_Wrapper(prop, i, nullptr);
        if (state == nullptr)
            continue;
        QorvString* name = VexelEngine_AnimationState_get_name_Wrapper(state, nullptr);
        VexelEngine_AnimationState_t* followed =
            name != nullptr ? VexelEngine_Animation_GetState_Wrapper(body, name, nullptr) : nullptr;
        if (followed == nullptr)
            continue;
        // With followEnabled off the prop's own switch is written back unchanged. The weight still
        // depends on it: a disabled state gets 0, not the settings' weight.
        const bool enabled = settings->followEnabled
                                 ? VexelEngine_AnimationState_get_enabled_Wrapper(followed, nullptr)
                                 : VexelEngine_AnimationState_get_enabled_Wrapper(state, nullptr);
        VexelEngine_AnimationState_set_enabled_Wrapper(state, enabled, nullptr);
        VexelEngine_AnimationState_set_weight_Wrapper(state, enabled ? settings->weight : 0.0f, nullptr);
        // The speed is computed from the body's state, not from the prop's last value, so running
        // this each frame does not build up. A body speed of 1.5 with a scale of 2 gives 3 every
        // time.
        VexelEngine_AnimationState_set_speed_Wrapper(
            state, VexelEngine_AnimationState_get_speed_Wrapper(followed, nullptr) * settings->speedScale,
            nullptr);
        // Normalized time is a fraction of the clip's length, so clips of different lengths stay
        // in step: a body clip at half its length puts the prop's clip at half of its own. At 0.5
        // with an offset of 0.1 the prop is set to 0.6.
        if (settings->followTime)
            VexelEngine_AnimationState_set_normalizedTime_Wrapper(
                state,
                VexelEngine_AnimationState_get_normalizedTime_Wrapper(followed, nullptr) +
                    settings->timeOffset,
                nullptr);
    }
}

// Runs after the frame's Update calls, so changes that scripts made to the body's clips in Update
// reach the prop in the same frame.
extern "C" void Skarrow_PropBlend_LateUpdate(Skarrow_PropBlend_t* self, const QorvMethod*)
{
    Skarrow_PropBlend_Follow(self, nullptr);
}

// Leaves propBlendSettings set in either case: from the prefab's blend if it has one with
// settings, else with the constructor's defaults. A missing resource is not reported.
extern "C" void Skarrow_CharacterModel_LoadPropBlendSettings(Skarrow_CharacterModel_t* self,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_LoadPropBlendSettings);
    using namespace CharacterModelRigBodies;
    NullCheck(self);
    auto* loaded = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Resources_Load_String(QORV_STRING("Prefabs/Managers/PropBlend"), nullptr),
        QORV_CLASS("VexelEngine.GameObject"));
    Skarrow_PropBlend_t* blend = nullptr;
    if (RigAlive(loaded))
        blend = reinterpret_cast<Skarrow_PropBlend_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            loaded, RigTypeOf(QORV_CLASS("Skarrow.PropBlend")), nullptr));
    if (RigAlive(blend) && blend->settings != nullptr)
    {
        // The loaded prefab is shared by all its users, so the model takes a copy; changes to the
        // model's settings then do not reach the prefab.
        self->propBlendSettings = Skarrow_PropBlendSettings_Copy(blend->settings, nullptr);
        return;
    }
    auto* settings = qorv::codegen::New<Skarrow_PropBlendSettings_t>(QORV_CLASS("Skarrow.PropBlendSettings"));
    Skarrow_PropBlendSettings_ctor(settings, nullptr);
    self->propBlendSettings = settings;
}

// Connects a newly held prop to the body's animation, or disconnects the old one when the prop is
// null. The secondary player gets the prop's animation, and a blend copies the body's state to it
// each frame. LoadPropBlendSettings need not have run: defaults are made here if the settings are
// missing.
extern "C" void Skarrow_CharacterModel_SetUpPropBlend(Skarrow_CharacterModel_t* self,
                                                      VexelEngine_GameObject_t* prop,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_SetUpPropBlend);
    using namespace CharacterModelRigBodies;
    NullCheck(self);
    if (self->secondaryPlayer == nullptr)
    {
        auto* player = qorv::codegen::New<Skarrow_AnimationPlayer_t>(QORV_CLASS("Skarrow.AnimationPlayer"));
        Skarrow_AnimationPlayer_ctor(player, nullptr, false, nullptr);
        self->secondaryPlayer = player;
    }
    if (self->propBlendSettings == nullptr)
    {
        auto* settings =
            qorv::codegen::New<Skarrow_PropBlendSettings_t>(QORV_CLASS("Skarrow.PropBlendSettings"));
        Skarrow_PropBlendSettings_ctor(settings, nullptr);
        self->propBlendSettings = settings;
    }
    // The old blend is detached before the new one is chosen. Its LateUpdate goes on running, and
    // without this it would keep driving the previous prop's clips. If the same default blend is
    // picked again below, Setup simply connects it anew.
    Skarrow_PropBlend_t* previous = RigAlive(self->propMixer) ? self->propMixer : nullptr;
    self->propMixer = nullptr;
    if (previous != nullptr)
        Skarrow_PropBlend_Setup(previous, nullptr, nullptr, nullptr, nullptr);
    if (!RigAlive(prop))
    {
        Skarrow_AnimationPlayer_set_Animation(self->secondaryPlayer, nullptr, nullptr);
        return;
    }
    System_Type_t* animationType = RigTypeOf(QORV_CLASS("VexelEngine.Animation"));
    System_Type_t* blendType = RigTypeOf(QORV_CLASS("Skarrow.PropBlend"));
    VexelEngine_Transform_t* propTransform = VexelEngine_GameObject_get_transform_Wrapper(prop, nullptr);
    auto* animation = reinterpret_cast<VexelEngine_Animation_t*>(
        VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
            reinterpret_cast<VexelEngine_Component_t*>(propTransform), animationType, true, nullptr));
    animation = RigAlive(animation) ? animation : nullptr;
    // Set even when the prop has no animation, so that the player does not keep the previous
    // prop's.
    Skarrow_AnimationPlayer_set_Animation(self->secondaryPlayer, animation, nullptr);
    auto* blend = reinterpret_cast<Skarrow_PropBlend_t*>(
        VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
            reinterpret_cast<VexelEngine_Component_t*>(propTransform), blendType, true, nullptr));
    // A blend that the prop carries itself is preferred. Otherwise one on the model's own object
    // serves; it is added once, kept in defaultPropBlend and used again for later props.
    if (!RigAlive(blend))
    {
        if (!RigAlive(self->defaultPropBlend))
        {
            // Adding the component wakes it (script code).
            self->defaultPropBlend = reinterpret_cast<Skarrow_PropBlend_t*>(
                VexelEngine_GameObject_AddComponent_System_Type(RigGameObjectOf(self), blendType, nullptr));
            if (!RigAlive(self))
                return;
        }
        blend = RigAlive(self->defaultPropBlend) ? self->defaultPropBlend : nullptr;
    }
    // propMixer was cleared above, so it stays null when there is nothing to blend.
    if (blend == nullptr || animation == nullptr)
        return;
    self->propMixer = blend;
    Skarrow_PropBlend_Setup(blend, RigAlive(self->rigAnimation) ? self->rigAnimation : nullptr, animation,
                            self->propBlendSettings, nullptr);
}

// --- Special route objects ------------------------------------------------------------------------

extern "C" void Skarrow_SpecialRouteObject_AdjustNames(Skarrow_SpecialRouteObject_t* self,
                                                       Skarrow_CharacterAnimationNames_t* names,
                                                       Skarrow_CharacterModel_t*, const QorvMethod*)
{
    // PlaySpecial reaches this through the ISpecialClips interface just before it picks from list
    // 43. An object without clips leaves the list unchanged, so the character's current special
    // clips are used.
    QorvArray* clips = NullCheck(self)->specialClips;
    if (names != nullptr && clips != nullptr && qorv::codegen::ArrayLength(clips) > 0)
        Skarrow_CharacterAnimationNames_SetList(names, 43, clips, nullptr);
}

// The object passes itself along, and the model's OnSpecialObjectEntered hands it on to
// PlaySpecial as the source of the clips.
extern "C" void Skarrow_SpecialRouteObject_RaiseEntered(Skarrow_SpecialRouteObject_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->onEntered, self);
}

// Passes only the flag, not the object, so this event needs a different delegate type from the
// other three; SpecialHandlers keeps a second class and constructor for it.
extern "C" void Skarrow_SpecialRouteObject_RaiseFlagged(Skarrow_SpecialRouteObject_t* self, bool flag,
                                                        const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->onFlagged, flag);
}

extern "C" void Skarrow_SpecialRouteObject_RaiseLeft(Skarrow_SpecialRouteObject_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->onLeft, self);
}

extern "C" void Skarrow_SpecialRouteObject_RaiseDone(Skarrow_SpecialRouteObject_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->onDone, self);
}

namespace CharacterModelRigBodies
{
// The model's callbacks on a special route object: made fresh each time (equal delegates remove).
struct SpecialHandlers
{
    // A delegate needs its class, its constructor's method and a target method. The first two come
    // in two kinds, one for actions that take the object and one for the action that takes the
    // flag.
    QorvClass* objectActionClass;
    const QorvMethod* objectActionCtor;
    QorvClass* flagActionClass;
    const QorvMethod* flagActionCtor;
    // The target methods, one for each event. A caller fills in only what it uses and leaves the
    // rest null, so a null entry must not be passed to RigObjectAction.
    const QorvMethod* entered;
    const QorvMethod* flagged;
    const QorvMethod* left;
    const QorvMethod* done;
};

// Two handlers made here with the same model and target are equal, although they are different
// objects. That is what lets OnSpecialObjectLeft and OnSpecialObjectDone remove handlers that
// OnRouteObjectAdded made.
System_Action_1_Skarrow_SpecialRouteObject_t*
RigObjectAction(Skarrow_CharacterModel_t* self, const SpecialHandlers& kinds, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<System_Action_1_Skarrow_SpecialRouteObject_t>(kinds.objectActionClass);
    System_Action_1_ctor_Skarrow_SpecialRouteObject(handler, reinterpret_cast<QorvObject*>(self),
                                                    reinterpret_cast<intptr_t>(target),
                                                    kinds.objectActionCtor);
    return handler;
}

System_Action_1_Boolean_t* RigFlagAction(Skarrow_CharacterModel_t* self, const SpecialHandlers& kinds)
{
    auto* handler = qorv::codegen::New<System_Action_1_Boolean_t>(kinds.flagActionClass);
    System_Action_1_ctor_Boolean(handler, reinterpret_cast<QorvObject*>(self),
                                 reinterpret_cast<intptr_t>(kinds.flagged), kinds.flagActionCtor);
    return handler;
}
} // namespace CharacterModelRigBodies

// Runs for objects added to the route and picks out the special ones; for another type the checked
// cast gives null and nothing is joined. From then on the object's own events drive PlaySpecial
// and SetSpecialState.
extern "C" void Skarrow_CharacterModel_OnRouteObjectAdded(Skarrow_CharacterModel_t* self, QorvObject*,
                                                          Skarrow_RouteObjectAddedEventArgs_t* args,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_OnRouteObjectAdded);
    using namespace CharacterModelRigBodies;
    if (!RigAlive(NullCheck(self)) || args == nullptr)
        return;
    auto* special = qorv::codegen::IsInst<Skarrow_SpecialRouteObject_t>(
        args->RouteObject, QORV_CLASS("Skarrow.SpecialRouteObject"));
    if (!RigAlive(special))
        return;
    const SpecialHandlers kinds{QORV_CLASS("System.Action<Skarrow.SpecialRouteObject>"),
                                QORV_METHOD("System.Action<Skarrow.SpecialRouteObject>::.ctor"),
                                QORV_CLASS("System.Action<System.Boolean>"),
                                QORV_METHOD("System.Action<System.Boolean>::.ctor"),
                                QORV_METHOD("Skarrow.CharacterModel::OnSpecialObjectEntered"),
                                QORV_METHOD("Skarrow.CharacterModel::OnSpecialObjectFlagged"),
                                QORV_METHOD("Skarrow.CharacterModel::OnSpecialObjectLeft"),
                                QORV_METHOD("Skarrow.CharacterModel::OnSpecialObjectDone")};
    SkarrowEvents::Add(special->onEntered, RigObjectAction(self, kinds, kinds.entered));
    SkarrowEvents::Add(special->onFlagged, RigFlagAction(self, kinds));
    SkarrowEvents::Add(special->onLeft, RigObjectAction(self, kinds, kinds.left));
    SkarrowEvents::Add(special->onDone, RigObjectAction(self, kinds, kinds.done));
}

extern "C" void Skarrow_CharacterModel_OnSpecialObjectEntered(Skarrow_CharacterModel_t* self,
                                                              Skarrow_SpecialRouteObject_t* special,
                                                              const QorvMethod*)
{
    if (CharacterModelRigBodies::RigAlive(NullCheck(self)))
        Skarrow_CharacterModel_PlaySpecial(self, reinterpret_cast<QorvObject*>(special), nullptr);
}

// The sense turns round here: a true flag switches the special state off. A false flag does
// nothing, and the model is not even tested then.
extern "C" void Skarrow_CharacterModel_OnSpecialObjectFlagged(Skarrow_CharacterModel_t* self, bool flag,
                                                              const QorvMethod*)
{
    if (flag && CharacterModelRigBodies::RigAlive(NullCheck(self)))
        Skarrow_CharacterModel_SetSpecialState(self, false, nullptr);
}

// Takes the entered and left handlers off this object, so a second pass over it does not start the
// special again, and then switches the special state on. The state is switched on even without an
// object.
extern "C" void Skarrow_CharacterModel_OnSpecialObjectLeft(Skarrow_CharacterModel_t* self,
                                                           Skarrow_SpecialRouteObject_t* special,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_OnSpecialObjectLeft);
    using namespace CharacterModelRigBodies;
    NullCheck(self);
    if (special != nullptr)
    {
        // Only the object actions are needed for the removal, so the flag kind and the unused
        // targets stay null.
        const SpecialHandlers kinds{QORV_CLASS("System.Action<Skarrow.SpecialRouteObject>"),
                                    QORV_METHOD("System.Action<Skarrow.SpecialRouteObject>::.ctor"),
                                    nullptr,
                                    nullptr,
                                    QORV_METHOD("Skarrow.CharacterModel::OnSpecialObjectEntered"),
                                    nullptr,
                                    QORV_METHOD("Skarrow.CharacterModel::OnSpecialObjectLeft"),
                                    nullptr};
        SkarrowEvents::Remove(special->onLeft, RigObjectAction(self, kinds, kinds.left));
        SkarrowEvents::Remove(special->onEntered, RigObjectAction(self, kinds, kinds.entered));
    }
    if (RigAlive(self))
        Skarrow_CharacterModel_SetSpecialState(self, true, nullptr);
}

// Removes the entered handler too, for an object that is done without having been left. If
// OnSpecialObjectLeft has already removed it, the second removal changes nothing. The animation is
// not touched.
extern "C" void Skarrow_CharacterModel_OnSpecialObjectDone(Skarrow_CharacterModel_t* self,
                                                           Skarrow_SpecialRouteObject_t* special,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_OnSpecialObjectDone);
    using namespace CharacterModelRigBodies;
    NullCheck(self);
    if (special == nullptr)
        return;
    const SpecialHandlers kinds{QORV_CLASS("System.Action<Skarrow.SpecialRouteObject>"),
                                QORV_METHOD("System.Action<Skarrow.SpecialRouteObject>::.ctor"),
                                nullptr,
                                nullptr,
                                QORV_METHOD("Skarrow.CharacterModel::OnSpecialObjectEntered"),
                                nullptr,
                                nullptr,
                                QORV_METHOD("Skarrow.CharacterModel::OnSpecialObjectDone")};
    SkarrowEvents::Remove(special->onDone, RigObjectAction(self, kinds, kinds.done));
    SkarrowEvents::Remove(special->onEntered, RigObjectAction(self, kinds, kinds.entered));
}

// Joins (or leaves) the route manager's ObjectAdded: run by Initialize and OnDestroy.
void SkarrowCharacterModelRouteManager(Skarrow_CharacterModel_t* self, bool join, QorvClass* handlerClass,
                                       const QorvMethod* target)
{
    using namespace CharacterModelRigBodies;
    auto handler = [&]
    {
        auto* made = qorv::codegen::New<Skarrow_RouteObjectAddedHandler_t>(handlerClass);
        Skarrow_RouteObjectAddedHandler_ctor(made, reinterpret_cast<QorvObject*>(self),
                                             reinterpret_cast<intptr_t>(target), nullptr);
        return made;
    };
    // The manager that was joined is left first, whether the call joins or leaves, so repeated
    // joins do not add the handler twice. It comes from the model's field because the current
    // instance may be another one by now.
    Skarrow_RouteManager_t* previous = RigAlive(self->routeManager) ? self->routeManager : nullptr;
    self->routeManager = nullptr;
    if (previous != nullptr)
        Skarrow_RouteManager_remove_ObjectAdded(previous, handler(), nullptr);
    // Whether an instance exists is asked before the instance itself, so a scene without a route
    // manager ends here with the field null.
    if (!join || !Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr))
        return;
    Skarrow_RouteManager_t* manager = Skarrow_Singleton_1_get_Instance_Skarrow_RouteManager(nullptr);
    if (!RigAlive(manager))
        return;
    self->routeManager = manager;
    Skarrow_RouteManager_add_ObjectAdded(manager, handler(), nullptr);
}

// GameSession.SwitchOffRigProp (GameSession.decl): the running model's rig switches its attached
// prop off.
extern "C" void Skarrow_GameSession_SwitchOffRigProp(Skarrow_GameSession_t* self, const QorvMethod* method)
{
    // A session without a running model, or a model without a rig, makes this a call without
    // effect. The session object is only checked for null; the model comes from the class's
    // current instance.
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_SwitchOffRigProp);
    NullCheck(self);
    Skarrow_CharacterModel_t* model = Skarrow_CharacterModel_get_Instance(nullptr);
    if (IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(model)))
        return;
    Skarrow_CharacterRig_t* rig = Skarrow_CharacterModel_get_Rig(model, nullptr);
    if (!IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(rig)))
        Skarrow_CharacterRig_SetAttachedProp(rig, false, nullptr);
}
