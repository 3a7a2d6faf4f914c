// Skarrow.TransitionPrefabEntry, TransitionConfig, EnvironmentTransitions and
// EnvironmentTransitionSpawner (FarEnvironment.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Character.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/EnvironmentBlockHandler.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/EnvironmentTransitionSpawner.h"
#include "Skarrow/EnvironmentTransitions.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeManager.h"
#include "Skarrow/TransitionConfig.h"
#include "Skarrow/TransitionPrefabEntry.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/EnvironmentTransitions.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowEnvironmentTransitions
{
using TransitionEntryList = System_Collections_Generic_List_1_Skarrow_TransitionPrefabEntry_t;
using TransitionTransformList = System_Collections_Generic_List_1_VexelEngine_Transform_t;
using Spawner = Skarrow_EnvironmentTransitionSpawner_t;

// Places transition prefabs on the track where one environment kind gives way to another, and
// hands them back to the pool once the character is well past. A block event reaches
// OnEnvironmentBlock, which compares the new kind with the stored one, walks the theme's entries
// and lets TryPick roll chance and weight; SpawnTransition takes the pick from the pool and
// appends it to Spawned. Update watches NextDespawnZ, which belongs to the front of that list, and
// has DespawnOldest remove the front when it falls behind. OnEnable must run before any event can
// arrive, since it creates and subscribes the handlers.
bool TransitionContains(QorvArray* kinds, Skarrow_EnvironmentKind_t kind)
{
    // The null test is part of the loop condition, so a missing array acts like an empty one and
    // excludes nothing.
    for (int32_t i = 0; kinds != nullptr && i < qorv::codegen::ArrayLength(kinds); ++i)
        if (Skarrow_EnvironmentKind_Same(&qorv::codegen::ArrayElement<Skarrow_EnvironmentKind_t>(kinds, i), kind,
                                         nullptr))
            return true;
    return false;
}

// The cast is unchecked: pass only objects that derive from Component, such as the spawner itself
// or a Transform.
VexelEngine_Transform_t* TransitionTransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

VexelEngine_GameObject_t* TransitionGameObjectOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

} // namespace SkarrowEnvironmentTransitions

// --- TransitionPrefabEntry, TransitionConfig ---------------------------------------------------------

extern "C" void Skarrow_TransitionPrefabEntry_ctor(Skarrow_TransitionPrefabEntry_t* self, const QorvMethod*)
{
    // A weight of 1 makes a new entry eligible at once, since TryPick ignores weights of 0 or
    // less.
    NullCheck(self)->Weight = 1;
}

extern "C" void Skarrow_TransitionConfig_ctor(Skarrow_TransitionConfig_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TransitionConfig_ctor);
    // TryPick rejects only draws greater than Chance, so 1 lets every draw from 0 to 1 through.
    NullCheck(self)->Chance = 1.0f;
    self->Entries = SkarrowRoute::NewList<Skarrow_TransitionPrefabEntry_t*, SkarrowEnvironmentTransitions::TransitionEntryList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TransitionPrefabEntry>"));
}

// The result and the prefab answer different questions. False means the other kind is excluded or
// the chance roll failed; true with a null prefab means the config was accepted but has nothing to
// place. A caller must therefore still test the prefab, as SpawnTransition does.
extern "C" bool Skarrow_TransitionConfig_TryPick(Skarrow_TransitionConfig_t* self, Skarrow_EnvironmentKind_t other,
                                                 Skarrow_RandomGenerator_t* random, VexelEngine_Transform_t** prefab,
                                                 const QorvMethod*)
{
    using namespace SkarrowEnvironmentTransitions;
    NullCheck(self);
    *prefab = nullptr;
    if (TransitionContains(self->ExcludedKinds, other))
        return false;
    // Rolled after the exclusion test, so an excluded kind uses up no draw from the generator.
    // With Chance 0.25 a draw of 0.25 passes and 0.3 fails.
    if (Skarrow_RandomGenerator_NextFloat(NullCheck(random), nullptr) > self->Chance)
        return false;
    // Only positive weights are summed; the second pass must skip the same entries, or the running
    // sum would no longer match the range of the draw.
    int32_t total = 0;
    for (int32_t i = 0; i < SkarrowRoute::Count(self->Entries); ++i)
    {
        Skarrow_TransitionPrefabEntry_t* entry = SkarrowRoute::At<Skarrow_TransitionPrefabEntry_t*>(self->Entries, i);
        if (entry != nullptr && entry->Weight > 0)
            total += entry->Weight;
    }
    // Without a positive weight there is no range to draw from, so this leaves before the second
    // draw with the prefab still null.
    if (total <= 0)
        return true;
    // A draw of [1, total]: the first entry whose running sum reaches it.
    const int32_t drawn = Skarrow_RandomGenerator_Range_Int32_Int32(random, 0, total, nullptr) + 1;
    // Weights 2, 0 and 3 give a total of 5 and running sums of 2 and 5: draws 1 and 2 choose the
    // first entry, 3 to 5 the third.
    int32_t sum = 0;
    for (int32_t i = 0; i < SkarrowRoute::Count(self->Entries); ++i)
    {
        Skarrow_TransitionPrefabEntry_t* entry = SkarrowRoute::At<Skarrow_TransitionPrefabEntry_t*>(self->Entries, i);
        if (entry == nullptr || entry->Weight <= 0)
            continue;
        sum += entry->Weight;
        // The choice is final: if the chosen entry's prefab is gone the caller gets null, and no
        // other entry is tried in its place.
        if (sum >= drawn)
        {
            *prefab = SkarrowRoute::Alive(entry->Prefab) ? entry->Prefab : nullptr;
            return true;
        }
    }
    return true;
}

// --- EnvironmentTransitionSpawner --------------------------------------------------------------------

extern "C" void Skarrow_EnvironmentTransitionSpawner_ctor(SkarrowEnvironmentTransitions::Spawner* self,
                                                          const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentTransitionSpawner_ctor);
    // The list stays in spawn order: SpawnTransition appends at the end and DespawnOldest takes
    // from index 0.
    NullCheck(self)->Spawned =
        SkarrowRoute::NewList<VexelEngine_Transform_t*, SkarrowEnvironmentTransitions::TransitionTransformList>(
            QORV_CLASS("System.Collections.Generic.List<VexelEngine.Transform>"));
}

// A destroyed instance is turned into a plain null, so callers may use an ordinary pointer test.
extern "C" SkarrowEnvironmentTransitions::Spawner* Skarrow_EnvironmentTransitionSpawner_get_Instance(
    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentTransitionSpawner_get_Instance);
    auto* statics = Skarrow_EnvironmentTransitionSpawner_Statics(QORV_CLASS("Skarrow.EnvironmentTransitionSpawner"));
    return SkarrowRoute::Alive(statics->instance) ? statics->instance : nullptr;
}

extern "C" void Skarrow_EnvironmentTransitionSpawner_OnEnable(SkarrowEnvironmentTransitions::Spawner* self,
                                                              const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentTransitionSpawner_OnEnable);
    NullCheck(self);
    // The spawner enabled last becomes the instance, replacing an earlier one without disabling
    // it.
    Skarrow_EnvironmentTransitionSpawner_Statics(QORV_CLASS("Skarrow.EnvironmentTransitionSpawner"))->instance = self;
    // Both handlers are created once and kept in fields, so that OnDisable removes the very
    // objects added here and a later enable reuses them.
    if (self->blockHandler == nullptr)
        self->blockHandler = SkarrowRoute::Handler<Skarrow_EnvironmentBlockHandler_t>(
            QORV_CLASS("Skarrow.EnvironmentBlockHandler"), self,
            QORV_METHOD("Skarrow.EnvironmentTransitionSpawner::OnEnvironmentBlock"));
    if (self->resetHandler == nullptr)
        self->resetHandler = SkarrowRoute::Handler<System_Action_t>(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.EnvironmentTransitionSpawner::Reset"));
    Skarrow_Chunk_add_EnvironmentBlock(self->blockHandler, nullptr);
    Skarrow_GameSession_add_RunResetStarting(self->resetHandler, nullptr);
}

extern "C" void Skarrow_EnvironmentTransitionSpawner_OnDisable(SkarrowEnvironmentTransitions::Spawner* self,
                                                               const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentTransitionSpawner_OnDisable);
    NullCheck(self);
    auto* statics = Skarrow_EnvironmentTransitionSpawner_Statics(QORV_CLASS("Skarrow.EnvironmentTransitionSpawner"));
    // Clears the registration only if it is still this spawner's. If A is enabled, then B, and A
    // is then disabled, B stays the instance.
    if (statics->instance == self)
        statics->instance = nullptr;
    // A null handler means OnEnable has not created it, so there is no subscription to remove.
    // Instances already spawned stay in the list.
    if (self->blockHandler != nullptr)
        Skarrow_Chunk_remove_EnvironmentBlock(self->blockHandler, nullptr);
    if (self->resetHandler != nullptr)
        Skarrow_GameSession_remove_RunResetStarting(self->resetHandler, nullptr);
}

extern "C" void Skarrow_EnvironmentTransitionSpawner_OnEnvironmentBlock(SkarrowEnvironmentTransitions::Spawner* self,
                                                                        Skarrow_EnvironmentKind_t kind, int32_t blockZ,
                                                                        Skarrow_RouteSection_t* owner,
                                                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentTransitionSpawner_OnEnvironmentBlock);
    using namespace SkarrowEnvironmentTransitions;
    NullCheck(self);
    // Blocks from other section types are ignored entirely and leave CurrentKind as it was. The
    // liveness test comes first so that the type test gets a live object.
    if (!SkarrowRoute::Alive(owner) ||
        qorv::codegen::IsInst<QorvObject>(owner, QORV_CLASS("Skarrow.BuilderRouteSection")) == nullptr)
        return;
    // Consecutive blocks of one kind end here, so a transition is rolled once per change and not
    // once per block.
    if (Skarrow_EnvironmentKind_Same(&kind, self->CurrentKind, nullptr))
        return;
    // The old kind is saved before it is overwritten because the entries below need both. The new
    // kind is stored before the theme and session are checked, so a change that finds either
    // missing still counts as seen and is not rolled at the next block.
    const Skarrow_EnvironmentKind_t leaving = self->CurrentKind;
    self->CurrentKind = kind;
    Skarrow_ThemeManager_t* manager = Skarrow_ThemeManager_get_Instance(nullptr);
    Skarrow_Theme_t* theme = SkarrowRoute::Alive(manager) ? manager->CurrentTheme : nullptr;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!SkarrowRoute::Alive(theme) || !SkarrowRoute::Alive(session) || theme->Transitions == nullptr)
        return;
    Skarrow_RandomGenerator_t* random = Skarrow_GameSession_get_Random(session, nullptr);
    // Remembered before any spawn runs scripts, so the check after each spawn can tell that self
    // is still the same object.
    const int32_t id = VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
    // The entries are read by index: the pool's spawns wake objects whose scripts may change things.
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(theme->Transitions); ++i)
    {
        Skarrow_EnvironmentTransitions_t* entry =
            qorv::codegen::ArrayElement<Skarrow_EnvironmentTransitions_t*>(theme->Transitions, i);
        if (entry == nullptr)
            continue;
        VexelEngine_Transform_t* picked = nullptr;
        // Going from kind A to kind B, an entry for A uses its From config with B as the other
        // kind, and an entry for B uses its To config with A. The kinds differ here, so an entry
        // matches one side at most, but entries for both sides may each place a prefab at the same
        // z.
        if (Skarrow_EnvironmentKind_Same(&entry->Kind, leaving, nullptr))
        {
            // A missing config or a failed pick skips just this entry; later entries still get
            // their roll.
            if (entry->From == nullptr || !Skarrow_TransitionConfig_TryPick(entry->From, kind, random, &picked, nullptr))
                continue;
        }
        else if (Skarrow_EnvironmentKind_Same(&entry->Kind, kind, nullptr))
        {
            if (entry->To == nullptr || !Skarrow_TransitionConfig_TryPick(entry->To, leaving, random, &picked, nullptr))
                continue;
        }
        else
            continue;
        Skarrow_EnvironmentTransitionSpawner_SpawnTransition(self, picked, float(blockZ), nullptr);
        // The loop condition reads theme->Transitions again, so the spawner, the theme and the
        // array must all have survived the scripts the spawn may have run. If the array is now too
        // short for this index, the walk ends.
        if (!SkarrowRoute::Alive(self) ||
            VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr) != id ||
            !SkarrowRoute::Alive(theme) || theme->Transitions == nullptr || i >= qorv::codegen::ArrayLength(theme->Transitions))
            return;
    }
}

extern "C" void Skarrow_EnvironmentTransitionSpawner_SpawnTransition(SkarrowEnvironmentTransitions::Spawner* self,
                                                                     VexelEngine_Transform_t* prefab, float z,
                                                                     const QorvMethod*)
{
    using namespace SkarrowEnvironmentTransitions;
    NullCheck(self);
    // A null pick from TryPick ends here, before the pool is asked for anything.
    if (!SkarrowRoute::Alive(prefab))
        return;
    VexelEngine_Transform_t* instance = Skarrow_ObjectPool_Spawn(prefab, nullptr);
    if (!SkarrowRoute::Alive(instance))
        return;
    // Position and parent are set before the instance is activated, so its scripts wake with it
    // already in place.
    VexelEngine_Transform_set_position(instance, Vector3f(0.0f, 0.0f, z), nullptr);
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(instance, TransitionTransformOf(self), true, nullptr);
    // NextDespawnZ belongs to the front of the list, so only a spawn into an empty list sets it. A
    // first spawn at 300 sets 300; a second at 500 leaves it, and DespawnOldest moves it on later.
    if (SkarrowRoute::Count(self->Spawned) == 0)
        self->NextDespawnZ = z;
    // Recorded before activation, so scripts that run then, and a Reset they might cause, already
    // find this instance in the list.
    SkarrowRoute::Add<VexelEngine_Transform_t*>(self->Spawned, instance);
    // Waking the instance runs its scripts.
    VexelEngine_GameObject_SetActive_Wrapper(TransitionGameObjectOf(instance), true, nullptr);
}

extern "C" void Skarrow_EnvironmentTransitionSpawner_DespawnOldest(SkarrowEnvironmentTransitions::Spawner* self,
                                                                   const QorvMethod*)
{
    using namespace SkarrowEnvironmentTransitions;
    NullCheck(self);
    if (SkarrowRoute::Count(self->Spawned) == 0)
    {
        // Zero stands for nothing to despawn; Update acts only on values above it.
        self->NextDespawnZ = 0.0f;
        return;
    }
    VexelEngine_Transform_t* oldest = SkarrowRoute::At<VexelEngine_Transform_t*>(self->Spawned, 0);
    SkarrowRoute::RemoveAt<VexelEngine_Transform_t*>(self->Spawned, 0);
    // Drop instances destroyed meanwhile, so the next despawn z belongs to a live one.
    while (SkarrowRoute::Count(self->Spawned) > 0 &&
           !SkarrowRoute::Alive(SkarrowRoute::At<VexelEngine_Transform_t*>(self->Spawned, 0)))
        SkarrowRoute::RemoveAt<VexelEngine_Transform_t*>(self->Spawned, 0);
    // Read from the new front's current position, not from the z it was spawned with. The loop
    // above has made sure that a remaining front is alive.
    self->NextDespawnZ =
        SkarrowRoute::Count(self->Spawned) == 0
            ? 0.0f
            : VexelEngine_Transform_get_position(SkarrowRoute::At<VexelEngine_Transform_t*>(self->Spawned, 0), nullptr).z;
    // The pool call comes last, when the list and NextDespawnZ already agree. An instance
    // destroyed while it waited loses its slot but is not handed to the pool.
    if (SkarrowRoute::Alive(oldest))
        Skarrow_ObjectPool_Despawn(oldest, nullptr);
}

extern "C" void Skarrow_EnvironmentTransitionSpawner_Reset(SkarrowEnvironmentTransitions::Spawner* self,
                                                           const QorvMethod*)
{
    // Back to the default kind: the next block of any other kind counts as a change from it, while
    // a block of the default kind itself triggers nothing.
    NullCheck(self)->CurrentKind = Skarrow_EnvironmentKind_t{};
    // Each call removes at least the front entry, so the loop ends.
    while (SkarrowRoute::Count(self->Spawned) > 0)
        Skarrow_EnvironmentTransitionSpawner_DespawnOldest(self, nullptr);
    self->NextDespawnZ = 0.0f;
}

// Without a live character this yields 0, which puts Update's limit at -170. A positive
// NextDespawnZ is not below that, so nothing is removed.
extern "C" float Skarrow_EnvironmentTransitionSpawner_CharacterTrackZ(const QorvMethod*)
{
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    return SkarrowRoute::Alive(character) ? Skarrow_Character_get_Position(character, nullptr).z : 0.0f;
}

extern "C" void Skarrow_EnvironmentTransitionSpawner_Update(SkarrowEnvironmentTransitions::Spawner* self,
                                                            const QorvMethod*)
{
    NullCheck(self);
    // An instance at z 300 is returned once the character has passed 470. One Update removes the
    // front only; if the next one is also far enough behind, it goes on the following call.
    if (self->NextDespawnZ > 0.0f &&
        self->NextDespawnZ < Skarrow_EnvironmentTransitionSpawner_CharacterTrackZ(nullptr) - 170.0f)
        Skarrow_EnvironmentTransitionSpawner_DespawnOldest(self, nullptr);
}
