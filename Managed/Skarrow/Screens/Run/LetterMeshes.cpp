// Skarrow.LetterMeshSwapper and Skarrow.LetterMeshRegistry (LetterMeshes.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/LetterMeshRegistry.h"
#include "Skarrow/LetterMeshSwapper.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/TrackObjectListener.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/LetterMeshes.usages.h"

using qorv::codegen::NullCheck;
using Swapper = Skarrow_LetterMeshSwapper_t;
using Registry = Skarrow_LetterMeshRegistry_t;

namespace
{
using SwapperList = System_Collections_Generic_List_1_Skarrow_LetterMeshSwapper_t;
using SwapperListOps = qorv::corlib::ListOps<SwapperList, Swapper*>;

// Takes any engine pointer as void*, so callers need no cast. The engine's own comparison is used
// because a destroyed object can still have a non-null pointer, which a plain null test would let
// through.
bool MeshesAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}
} // namespace

// --- LetterMeshSwapper ---------------------------------------------------------------------------------

extern "C" void Skarrow_LetterMeshSwapper_SetLetter(Swapper* self, char16_t letter, const QorvMethod*)
{
    // The letter is kept before the range test, so currentLetter follows the last call even when
    // no mesh fits it and the old mesh stays in place.
    NullCheck(self)->currentLetter = letter;
    QorvArray* meshes = self->letterMeshes;
    // Meshes are ordered from 'A', code 65. 'C' is 67 and gives index 2; with 26 meshes 'Z' gives
    // 25, the last one, and code 91 gives 26 and is refused. The first test keeps the index from
    // going negative, and the null test must come before the length is read.
    if (letter < u'A' || meshes == nullptr || int32_t(letter) - 65 >= qorv::codegen::ArrayLength(meshes))
        return;
    // The filter can be gone while the swapper is still listed in the registry, so it is tested
    // right before use.
    if (MeshesAlive(self->meshFilter))
        VexelEngine_MeshFilter_set_sharedMesh_Wrapper(
            self->meshFilter, qorv::codegen::ArrayElement<VexelEngine_Mesh_t*>(meshes, int32_t(letter) - 65), nullptr);
}

// Register both lists the swapper and gives it the current letter, so a swapper that starts late
// needs no further call. If no live registry exists yet, get_Instance builds one on the way.
extern "C" void Skarrow_LetterMeshSwapper_Start(Swapper* self, const QorvMethod*)
{
    Skarrow_LetterMeshRegistry_Register(Skarrow_LetterMeshRegistry_get_Instance(nullptr), NullCheck(self), nullptr);
}

// Reads the letter straight from the registry, so the right mesh is chosen on activation whether
// or not Start has already registered this swapper.
extern "C" void Skarrow_LetterMeshSwapper_OnActivated(Swapper* self, const QorvMethod*)
{
    Skarrow_TrackObjectListener_OnActivated(reinterpret_cast<Skarrow_TrackObjectListener_t*>(NullCheck(self)), nullptr);
    const int32_t letter = Skarrow_LetterMeshRegistry_get_CurrentLetter(Skarrow_LetterMeshRegistry_get_Instance(nullptr),
                                                                        nullptr);
    Skarrow_LetterMeshSwapper_SetLetter(self, char16_t(letter), nullptr);
}

// --- LetterMeshRegistry --------------------------------------------------------------------------------

extern "C" void Skarrow_LetterMeshRegistry_ctor(Registry* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LetterMeshRegistry_ctor);
    // Register and ApplyAll use this list without a null test of their own, so it has to exist
    // from construction on.
    NullCheck(self)->swappers =
        SwapperListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.LetterMeshSwapper>"), 0);
}

// The profile is the singleton's, which no script handler can destroy; the registry made here is
// looked up again after the component's Awake has run.
extern "C" Registry* Skarrow_LetterMeshRegistry_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LetterMeshRegistry_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.LetterMeshRegistry");
    // Tested for life and not just for null: after the registry's object is destroyed the static
    // field still holds the old pointer, and this test is what leads to a new registry.
    if (MeshesAlive(Skarrow_LetterMeshRegistry_Statics(klass)->instance))
        return Skarrow_LetterMeshRegistry_Statics(klass)->instance;
    auto* made = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(made, QORV_STRING("LetterMeshRegistry"), nullptr);
    auto* type = reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
    QorvObject* added = reinterpret_cast<QorvObject*>(VexelEngine_GameObject_AddComponent_System_Type(made, type, nullptr));
    auto* registry = qorv::codegen::CastClass<Registry>(added, klass);
    // Stored before the profile is asked for anything, so a call that comes back into get_Instance
    // from here on finds this registry and does not build a second one.
    Skarrow_LetterMeshRegistry_Statics(klass)->instance = registry;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Filled in before the registry is returned, because Register hands this value to the swapper
    // at once.
    registry->currentLetter = int32_t(Skarrow_PlayerProfile_GetNextMissingLetter(profile, nullptr));
    // A collected letter and a new word refresh the registry.
    auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    // One delegate bound to this registry serves both events. It is kept in profileHandler so that
    // OnDestroy can remove the same object that was added here.
    System_Action_ctor(handler, reinterpret_cast<QorvObject*>(registry),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.LetterMeshRegistry::Refresh")), nullptr);
    registry->profileHandler = handler;
    SkarrowEvents::Add(profile->LetterCollected, handler);
    SkarrowEvents::Add(profile->DailyWordChanged, handler);
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(made, nullptr);
    // The parent is set first because the sibling order counts among the children of the current
    // parent; the other way round, the last place would be taken under the old parent.
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(transform, 2, false, nullptr);
    VexelEngine_Transform_SetAsLastSibling_Wrapper(transform, nullptr);
    return registry;
}

// Clears the static field only. The registry's object and its event handlers stay as they are, and
// the next get_Instance builds a new registry.
extern "C" void Skarrow_LetterMeshRegistry_ForgetInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LetterMeshRegistry_ForgetInstance);
    Skarrow_LetterMeshRegistry_Statics(QORV_CLASS("Skarrow.LetterMeshRegistry"))->instance = nullptr;
}

extern "C" void Skarrow_LetterMeshRegistry_OnDestroy(Registry* self, const QorvMethod*)
{
    // A null handler means that nothing was subscribed or that it has been removed already, so a
    // second call does nothing.
    if (NullCheck(self)->profileHandler == nullptr)
        return;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    SkarrowEvents::Remove(profile->LetterCollected, self->profileHandler);
    SkarrowEvents::Remove(profile->DailyWordChanged, self->profileHandler);
    self->profileHandler = nullptr;
}

// Only the new swapper gets its mesh here; the others already had theirs from their own Register
// or from ApplyAll.
extern "C" void Skarrow_LetterMeshRegistry_Register(Registry* self, Swapper* swapper, const QorvMethod*)
{
    SwapperListOps::Add(NullCheck(self)->swappers, swapper);
    Skarrow_LetterMeshSwapper_SetLetter(NullCheck(swapper), char16_t(self->currentLetter), nullptr);
}

extern "C" int32_t Skarrow_LetterMeshRegistry_get_CurrentLetter(Registry* self, const QorvMethod*)
{
    return NullCheck(self)->currentLetter;
}

// SetLetter touches only the swapper's filter; the list is still walked by index with its count
// read on every step.
extern "C" void Skarrow_LetterMeshRegistry_ApplyAll(Registry* self, const QorvMethod*)
{
    NullCheck(self);
    for (int32_t i = 0; i < SwapperListOps::Count(self->swappers); ++i)
    {
        Swapper* swapper = SwapperListOps::Get(self->swappers, i);
        // A destroyed swapper can still be in the list, so each entry is tested before its fields
        // are touched.
        if (MeshesAlive(swapper))
            Skarrow_LetterMeshSwapper_SetLetter(swapper, char16_t(self->currentLetter), nullptr);
    }
}

extern "C" void Skarrow_LetterMeshRegistry_Refresh(Registry* self, const QorvMethod*)
{
    // The field must be written before ApplyAll, which reads the letter from it. If the profile
    // now gives 'D' (68), each live swapper with enough meshes changes to index 3.
    NullCheck(self)->currentLetter =
        int32_t(Skarrow_PlayerProfile_GetNextMissingLetter(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr));
    Skarrow_LetterMeshRegistry_ApplyAll(self, nullptr);
}
