// The character model's visible model (CharacterModel.decl): the selected character's prefab found
// in the resources, instantiated under the behaviour in place of the model there, and made again
// when the model is rebuilt.
//
// Instantiating wakes the clone's scripts and the animation player reports to its listener, which
// is script code: the model is compared with the engine's null again after each such call.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/AnimationPlayer.h"
#include "Skarrow/CharacterAnimationNames.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/PlayerProfile.h"
#include "VexelEngine/Animation.h"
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
// Puts the selected character's model under the behaviour and binds an animation player to it.
// RebuildModel drives the work: InstantiateModel gets a prefab from FindModelPrefab, clones it and
// replaces the previous model; then a new player is made over the clone's animation and a first
// clip is started. modelInstance and rigAnimation are the shared state, and both can be null after
// a rebuild. Engine calls can run scripts that destroy self, so RigAlive is asked again before the
// work goes on.
bool RigAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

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

System_Type_t* RigTypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}
} // namespace CharacterModelRigBodies

// Gives Characters/ followed by the entry's key, or null when the character has no entry or no
// key; FindModelPrefab takes that null as no model.
extern "C" QorvString* Skarrow_CharacterModel_ModelResourcePath(int32_t character, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_ModelResourcePath);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    if (entry == nullptr || entry->key == nullptr)
        return nullptr;
    return System_String_Concat_String_String(QORV_STRING("Characters/"), entry->key, nullptr);
}

extern "C" VexelEngine_GameObject_t* Skarrow_CharacterModel_FindModelPrefab(Skarrow_CharacterModel_t* self,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_FindModelPrefab);
    using namespace CharacterModelRigBodies;
    // A prefab set on the component wins, and the profile is then not read.
    if (RigAlive(NullCheck(self)->modelPrefab))
        return self->modelPrefab;
    const int32_t selected =
        Skarrow_PlayerProfile_get_SelectedCharacter(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    QorvString* path = Skarrow_CharacterModel_ModelResourcePath(selected, nullptr);
    if (path == nullptr)
        return nullptr;
    auto* prefab = qorv::codegen::IsInst<VexelEngine_GameObject_t>(VexelEngine_Resources_Load_String(path, nullptr),
                                                                   QORV_CLASS("VexelEngine.GameObject"));
    // One test covers a path without a resource and a resource that is not a GameObject.
    return RigAlive(prefab) ? prefab : nullptr;
}

extern "C" bool Skarrow_CharacterModel_InstantiateModel(Skarrow_CharacterModel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_InstantiateModel);
    using namespace CharacterModelRigBodies;
    VexelEngine_GameObject_t* prefab = Skarrow_CharacterModel_FindModelPrefab(NullCheck(self), nullptr);
    // Nothing has been changed yet, so a missing prefab leaves the model in place.
    if (prefab == nullptr || !RigAlive(self))
        return false;
    // The model in place: the previous instance, else the one whose animation plays the clips, else
    // any animated child the scene put under the behaviour; never the behaviour's own object.
    VexelEngine_GameObject_t* previous = RigAlive(self->modelInstance) ? self->modelInstance : nullptr;
    if (previous == nullptr)
    {
        void* animation = RigAlive(self->rigAnimation)
                              ? static_cast<void*>(self->rigAnimation)
                              : static_cast<void*>(VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
                                    reinterpret_cast<VexelEngine_Component_t*>(self),
                                    RigTypeOf(QORV_CLASS("VexelEngine.Animation")), true, nullptr));
        if (RigAlive(animation))
            previous = RigGameObjectOf(animation);
        // An animation on the behaviour's own object would make that object the previous model,
        // and destroying it below would take the behaviour with it.
        if (previous == RigGameObjectOf(self))
            previous = nullptr;
    }
    // The previous model is settled before the clone exists, so the search for an animated child
    // cannot find the clone.
    auto* made = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(prefab), nullptr),
        QORV_CLASS("VexelEngine.GameObject"));
    if (!RigAlive(self) || !RigAlive(made))
        return false;
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(made, nullptr);
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(transform, RigTransformOf(self), false,
                                                                        nullptr);
    // Set after parenting, since a local position is measured from the parent.
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    // Tested again because scripts woken by the clone may have destroyed it. It is switched off
    // first, so it does not show beside the new model if the removal takes effect later.
    if (RigAlive(previous))
    {
        VexelEngine_GameObject_SetActive_Wrapper(previous, false, nullptr);
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(previous), nullptr);
    }
    if (!RigAlive(self))
        return false;
    // Switching off or destroying the old model can run scripts too, so the clone is tested once
    // more.
    self->modelInstance = RigAlive(made) ? made : nullptr;
    // Cleared first, so that it cannot keep pointing into the destroyed model when the clone has
    // no animation.
    self->rigAnimation = nullptr;
    if (self->modelInstance != nullptr)
    {
        // Searched from the clone and not from the behaviour, so an old animation still under the
        // behaviour cannot be picked.
        auto* animation = reinterpret_cast<VexelEngine_Animation_t*>(
            VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
                reinterpret_cast<VexelEngine_Component_t*>(transform), RigTypeOf(QORV_CLASS("VexelEngine.Animation")),
                true, nullptr));
        self->rigAnimation = RigAlive(animation) ? animation : nullptr;
    }
    // True says that the swap was carried out; the clone or its animation can still be missing.
    return true;
}

extern "C" VexelEngine_Animation_t* Skarrow_CharacterModel_RebuildModel(Skarrow_CharacterModel_t* self,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModel_RebuildModel);
    using namespace CharacterModelRigBodies;
    // The result is not needed: if no clone was made, the player is built over the animation that
    // was there before.
    Skarrow_CharacterModel_InstantiateModel(NullCheck(self), nullptr);
    if (!RigAlive(self))
        return nullptr;
    auto* player = qorv::codegen::New<Skarrow_AnimationPlayer_t>(QORV_CLASS("Skarrow.AnimationPlayer"));
    Skarrow_AnimationPlayer_ctor(player, RigAlive(self->rigAnimation) ? self->rigAnimation : nullptr, true, nullptr);
    // Must be set before the steps below, which ask mainPlayer for its states.
    self->mainPlayer = player;
    Skarrow_CharacterModel_FillAnimationNames(self, nullptr);
    if (!RigAlive(self))
        return nullptr;
    QorvString* stand = Skarrow_CharacterModel_PickName(self, 1, nullptr);
    // Starts the clip only when a name was picked, the animation is alive and the player knows
    // that state; otherwise no clip is started here.
    if (stand != nullptr && RigAlive(self->rigAnimation) &&
        Skarrow_AnimationPlayer_HasState(self->mainPlayer, stand, nullptr))
        Skarrow_AnimationPlayer_Play(self->mainPlayer, stand, nullptr);
    if (!RigAlive(self))
        return nullptr;
    return RigAlive(self->rigAnimation) ? self->rigAnimation : nullptr;
}
