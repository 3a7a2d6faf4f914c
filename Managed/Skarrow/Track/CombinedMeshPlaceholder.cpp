// Skarrow.CombineKey, CombinedMeshPlaceholder and PlaceholderCombineRoutine (Placeholders.decl),
// over the mesh combiner, its cache and its scheduler (MeshCombiner.decl).
//
// Filling, track-object switches and cache callbacks are script code: the placeholder is checked
// by the engine's comparison after each of them.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Track/PlaceholderSteps.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Skarrow/CombineKey.h"
#include "Skarrow/CombineScheduler.h"
#include "Skarrow/CombinedMeshCache.h"
#include "Skarrow/CombinedMeshPlaceholder.h"
#include "Skarrow/ComponentExtensions.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MeshCombiner.h"
#include "Skarrow/ModelInfo.h"
#include "Skarrow/Placeholder.h"
#include "Skarrow/PlaceholderCombineRoutine.h"
#include "Skarrow/PlaceholderContainer.h"
#include "Skarrow/PlaceholderSource.h"
#include "Skarrow/SelectablePlaceholder.h"
#include "Skarrow/TrackObject.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/MeshRenderer.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/IEnumerator.h"
#include "Skarrow/CombinedMeshPlaceholder.usages.h"

using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;

namespace SkarrowCombinedPlaceholderBodies
{
using SkarrowRoute::Alive;
using TransformList = System_Collections_Generic_List_1_VexelEngine_Transform_t;
using ModelCallback = System_Action_1_Skarrow_ModelInfo_t;

// The cast goes through void*, so the compiler neither checks the type nor adjusts the address.
// The argument must already be a selectable placeholder whose base part starts at the object's own
// address.
Skarrow_SelectablePlaceholder_t* AsSelectable(void* self)
{
    return static_cast<Skarrow_SelectablePlaceholder_t*>(self);
}

Skarrow_Placeholder_t* AsPlaceholder(void* self)
{
    return static_cast<Skarrow_Placeholder_t*>(self);
}

// Appended to the placeholder's name for the merged mesh.
constexpr const char* kMeshSuffix = " (combined)";

// Gives null for a missing or destroyed key, so the null check in get_Key is not reached with such
// a key. Callers pass the result on to the cache or test it themselves.
QorvString* KeyText(Skarrow_CombineKey_t* key)
{
    return Alive(key) ? Skarrow_CombineKey_get_Key(key, nullptr) : nullptr;
}

// Last step of both ways to a merged mesh: a cache hit in SpawnFromSource and a delivered model in
// Apply. The model must not be null here, and both callers test that first. Filter and renderer
// are optional because Initialize fetches them only while playing.
void Show(Skarrow_CombinedMeshPlaceholder_t* self, Skarrow_ModelInfo_t* model)
{
    if (Alive(self->meshFilter))
        VexelEngine_MeshFilter_set_sharedMesh_Wrapper(self->meshFilter, Skarrow_ModelInfo_get_Mesh(model, nullptr),
                                                      nullptr);
    if (Alive(self->meshRenderer))
    {
        auto* renderer = reinterpret_cast<VexelEngine_Renderer_t*>(self->meshRenderer);
        VexelEngine_Renderer_set_sharedMaterials_Wrapper(renderer, Skarrow_ModelInfo_get_Materials(model, nullptr),
                                                         nullptr);
        VexelEngine_Renderer_set_enabled_Wrapper(renderer, true, nullptr);
    }
    // Set even when filter or renderer is absent. ClearContent reads this flag to choose between
    // hiding the merged mesh and clearing spawned content.
    self->combinedShown = true;
}
} // namespace SkarrowCombinedPlaceholderBodies

// --- CombineKey ---------------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_CombineKey_get_Key(Skarrow_CombineKey_t* self, const QorvMethod*)
{
    // The text is built on first use and then kept, so later calls return the same string. A key
    // that already has text keeps it; otherwise instance id 42 gives "CombineKey 42".
    if (NullCheck(self)->key == nullptr)
    {
        const int32_t id = VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        self->key = qorv::codegen::NewString(("CombineKey " + std::to_string(id)).c_str());
    }
    return self->key;
}

// --- CombinedMeshPlaceholder ---------------------------------------------------------------------------

extern "C" bool Skarrow_CombinedMeshPlaceholder_get_CombinedShown(Skarrow_CombinedMeshPlaceholder_t* self,
                                                                  const QorvMethod*)
{
    return NullCheck(self)->combinedShown;
}

extern "C" bool Skarrow_CombinedMeshPlaceholder_get_Pending(Skarrow_CombinedMeshPlaceholder_t* self, const QorvMethod*)
{
    return NullCheck(self)->pending;
}

extern "C" Skarrow_CombineKey_t* Skarrow_CombinedMeshPlaceholder_get_Key(Skarrow_CombinedMeshPlaceholder_t* self,
                                                                         const QorvMethod*)
{
    return NullCheck(self)->key;
}

extern "C" QorvObject* Skarrow_CombinedMeshPlaceholder_get_Routine(Skarrow_CombinedMeshPlaceholder_t* self,
                                                                   const QorvMethod*)
{
    return NullCheck(self)->routine;
}

extern "C" void Skarrow_CombinedMeshPlaceholder_SetPending(Skarrow_CombinedMeshPlaceholder_t* self, bool value,
                                                           const QorvMethod*)
{
    NullCheck(self)->pending = value;
}

// Runs the base initialisation first, then fetches the two components that display the merged
// mesh, adding them where they are missing.
extern "C" void Skarrow_CombinedMeshPlaceholder_Initialize(Skarrow_CombinedMeshPlaceholder_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CombinedMeshPlaceholder_Initialize);
    using SkarrowRoute::Alive;
    Skarrow_SelectablePlaceholder_Initialize(SkarrowCombinedPlaceholderBodies::AsSelectable(NullCheck(self)), nullptr);
    // The base call can run script code that destroys the object, so it is compared again before
    // components are added to it. Outside play mode nothing is added, and the two fields stay as
    // they were.
    if (!SkarrowPlaceholders::IsPlaying() || !Alive(self))
        return;
    self->meshFilter = reinterpret_cast<VexelEngine_MeshFilter_t*>(Skarrow_ComponentExtensions_GetOrAddComponent(
        SkarrowPlaceholders::AsComponent(self), SkarrowPlaceholders::TypeOf(QORV_CLASS("VexelEngine.MeshFilter")), nullptr));
    self->meshRenderer = reinterpret_cast<VexelEngine_MeshRenderer_t*>(Skarrow_ComponentExtensions_GetOrAddComponent(
        SkarrowPlaceholders::AsComponent(self), SkarrowPlaceholders::TypeOf(QORV_CLASS("VexelEngine.MeshRenderer")), nullptr));
}

// Takes one of four ways, tried in this order: no key on the prefab gives a plain spawn; a cached
// model is shown at once; a key that is already pending gets a callback; otherwise the content is
// spawned and merged here. Only the first and last of these spawn anything.
extern "C" void Skarrow_CombinedMeshPlaceholder_SpawnFromSource(Skarrow_CombinedMeshPlaceholder_t* self,
                                                                Skarrow_PlaceholderSource_t* source, bool cascade,
                                                                bool immediate, bool intro, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CombinedMeshPlaceholder_SpawnFromSource);
    using SkarrowRoute::Alive;
    using SkarrowCombinedPlaceholderBodies::AsSelectable;
    NullCheck(self);
    SkarrowCombinedPlaceholderBodies::TransformList* prefabs =
        Alive(source) ? Skarrow_PlaceholderSource_get_Prefabs(source, nullptr) : nullptr;
    const int32_t count = SkarrowRoute::Count(prefabs);
    // The message appears only outside play mode, but the rule holds in both: entry 0 supplies the
    // key, whatever else is selected.
    if (count > 1 && !SkarrowPlaceholders::IsPlaying())
        SkarrowRoute::LogError("CombinedMeshPlaceholder " + SkarrowPlaceholders::PathOf(self) + ": " + std::to_string(count) +
                                   " prefabs selected, only the first is combined",
                               self);
    // Nothing selected: nothing to take a key from, nothing to spawn.
    if (count == 0)
        return;
    auto* first = SkarrowRoute::At<VexelEngine_Transform_t*>(prefabs, 0);
    // Replaces the key of an earlier spawn, or clears it if this prefab has none. OnCombined and
    // ClearContent later read the field, so it has to match the content being filled now.
    self->key = SkarrowPlaceholders::ComponentOn<Skarrow_CombineKey_t>(first, QORV_CLASS("Skarrow.CombineKey"));
    if (self->key == nullptr)
    {
        if (!SkarrowPlaceholders::IsPlaying())
            SkarrowRoute::LogError("CombinedMeshPlaceholder " + SkarrowPlaceholders::PathOf(self) + ": prefab " + SkarrowRoute::NameOf(first) +
                                       " has no CombineKey",
                                   self);
        // Without a key the result could not be shared, so the placeholder acts as its base type
        // does and passes the caller's cascade value through unchanged.
        Skarrow_SelectablePlaceholder_SpawnFromSource(AsSelectable(self), source, cascade, immediate, intro, nullptr);
        return;
    }
    QorvString* keyText = SkarrowCombinedPlaceholderBodies::KeyText(self->key);
    Skarrow_ModelInfo_t* cached = nullptr;
    // A hit needs no content at all: the model goes straight to Show, bypassing Apply, so the mesh
    // is not renamed.
    if (Skarrow_CombinedMeshCache_TryGet(keyText, &cached, nullptr) && cached != nullptr)
    {
        SkarrowCombinedPlaceholderBodies::Show(self, cached);
        self->immediateFill = immediate;
        return;
    }
    // Another placeholder has already marked this key, so this one spawns nothing and waits for
    // that result. It registers Apply and not OnCombined, because adding to the cache and putting
    // content to sleep is the work of the placeholder that did the merge.
    if (Skarrow_CombinedMeshCache_IsPending(keyText, nullptr))
    {
        Skarrow_CombinedMeshCache_AddCallback(
            keyText,
            SkarrowRoute::Handler<SkarrowCombinedPlaceholderBodies::ModelCallback>(
                QORV_CLASS("System.Action<Skarrow.ModelInfo>"), self,
                QORV_METHOD("Skarrow.CombinedMeshPlaceholder::Apply")),
            nullptr);
        self->immediateFill = immediate;
        return;
    }
    // Nested selectable placeholders in the content fill too and join the merged mesh.
    Skarrow_SelectablePlaceholder_SpawnFromSource(AsSelectable(self), source, true, immediate, intro, nullptr);
    // Spawning can run script code that destroys this placeholder, and the lines below search
    // beneath it and write its fields.
    if (!Alive(self))
        return;
    // The search can return the placeholder's own filter as well. That one receives the merged
    // mesh and must not be a source for it, so it is left out of the count and of the copy.
    QorvArray* filters = SkarrowPlaceholders::ComponentsBelow(self, QORV_CLASS("VexelEngine.MeshFilter"), true);
    int32_t parts = 0;
    for (int32_t i = 0; i < SkarrowPlaceholders::Length(filters); ++i)
        if (qorv::codegen::ArrayElement<VexelEngine_MeshFilter_t*>(filters, i) != self->meshFilter)
            ++parts;
    // The first pass only counts, because the array needs its length up front. Four filters found,
    // one of them our own, give parts = 3 and slots 0 to 2. With no parts there is nothing to
    // merge, and the key is not marked pending.
    if (parts > 0)
    {
        QorvArray* components = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Component"), parts);
        for (int32_t i = 0, next = 0; i < SkarrowPlaceholders::Length(filters); ++i)
        {
            auto* filter = qorv::codegen::ArrayElement<VexelEngine_MeshFilter_t*>(filters, i);
            // This test has to stay the same as the one in the counting loop; if it let more
            // filters through, next would run past the end of the array.
            if (filter != self->meshFilter)
                qorv::codegen::ArrayElement<VexelEngine_MeshFilter_t*>(components, next++) = filter;
        }
        // Either the caller or the placeholder's own setting can ask for a merge within this call.
        // That way does not mark the key or create a routine.
        if (immediate || self->CombineImmediately)
            Skarrow_CombinedMeshPlaceholder_CombineNow(self, components, nullptr);
        else
        {
            // Marked before the routine is queued, not when it first runs. Placeholders with the
            // same key that spawn while the routine is still waiting its turn then register a
            // callback instead of starting a second merge.
            Skarrow_CombinedMeshCache_MarkPending(keyText, nullptr);
            // Kept in a field so that ClearContent can take this same object out of the scheduler.
            self->routine = Skarrow_CombinedMeshPlaceholder_CreateRoutine(self, components, nullptr);
            Skarrow_CombineScheduler_Enqueue(Skarrow_CombineScheduler_get_Instance(nullptr), self->routine, nullptr);
        }
    }
    // CombineNow ends in OnCombined, which runs script code, so the placeholder may be gone by
    // now.
    if (Alive(self))
        self->immediateFill = immediate;
}

// Merges in one call and hands the model to OnCombined directly, so this way and the stepped
// routine finish through the same code.
extern "C" void Skarrow_CombinedMeshPlaceholder_CombineNow(Skarrow_CombinedMeshPlaceholder_t* self, QorvArray* parts,
                                                           const QorvMethod*)
{
    NullCheck(self);
    auto* collected = Skarrow_MeshCombiner_CollectParts(parts, nullptr);
    Skarrow_ModelInfo_t* model =
        Skarrow_MeshCombiner_CombineParts(SkarrowPlaceholders::GameObjectOf(self), collected, nullptr);
    Skarrow_CombinedMeshPlaceholder_OnCombined(self, model, nullptr);
}

extern "C" QorvObject* Skarrow_CombinedMeshPlaceholder_CreateRoutine(Skarrow_CombinedMeshPlaceholder_t* self,
                                                                     QorvArray* parts, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CombinedMeshPlaceholder_CreateRoutine);
    auto* routine = qorv::codegen::New<Skarrow_PlaceholderCombineRoutine_t>(
        QORV_CLASS("Skarrow.PlaceholderCombineRoutine"));
    Skarrow_PlaceholderCombineRoutine_ctor(routine, parts, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

// Shows a model on this placeholder without touching the cache or the spawned content. It is
// called by OnCombined for the placeholder that merged, and as the cache callback for those that
// waited.
extern "C" void Skarrow_CombinedMeshPlaceholder_Apply(Skarrow_CombinedMeshPlaceholder_t* self, Skarrow_ModelInfo_t* model,
                                                      const QorvMethod*)
{
    using SkarrowRoute::Alive;
    if (!Alive(self))
        return;
    // A null model means the merge gave no result. The error is logged, and the mesh, renderer and
    // combinedShown stay as they were.
    if (model == nullptr)
    {
        SkarrowRoute::LogError("CombinedMeshPlaceholder " + SkarrowPlaceholders::PathOf(self) + ": no combined model",
                               self);
        return;
    }
    VexelEngine_Mesh_t* mesh = Skarrow_ModelInfo_get_Mesh(model, nullptr);
    // The name is taken from the placeholder that applies the model: one called "Shed" names the
    // mesh "Shed (combined)".
    if (Alive(mesh))
        VexelEngine_Object_set_name_Wrapper(
            reinterpret_cast<VexelEngine_Object_t*>(mesh),
            qorv::codegen::NewString(
                (SkarrowRoute::NameOf(self) + SkarrowCombinedPlaceholderBodies::kMeshSuffix).c_str()),
            nullptr);
    SkarrowCombinedPlaceholderBodies::Show(self, model);
}

// Finishes a merge in a fixed order: show the mesh, add it to the cache, then put the content that
// it replaces to sleep. Showing comes first so that the content is not switched off before there
// is something in its place.
extern "C" void Skarrow_CombinedMeshPlaceholder_OnCombined(Skarrow_CombinedMeshPlaceholder_t* self,
                                                           Skarrow_ModelInfo_t* model, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CombinedMeshPlaceholder_OnCombined);
    using SkarrowRoute::Alive;
    if (!Alive(self))
        return;
    Skarrow_CombinedMeshPlaceholder_Apply(self, model, nullptr);
    // With a null model nothing is cached and the spawned content stays active, since no mesh has
    // replaced it.
    if (model != nullptr && Alive(self))
    {
        Skarrow_CombinedMeshCache_Add(SkarrowCombinedPlaceholderBodies::KeyText(self->key), model, nullptr);
        // Adding to the cache can run the callbacks of waiting placeholders, which are script code
        // and may destroy this one.
        if (!Alive(self))
            return;
        // The content's track objects go to sleep and nested containers give their content back.
        // The placeholder's own track object belongs to the chunk and stays as it is: switching it
        // off would hide the mesh just shown.
        Skarrow_TrackObject_t* own = self->trackObject;
        QorvArray* tracks = SkarrowPlaceholders::ComponentsBelow(self, QORV_CLASS("Skarrow.TrackObject"), true);
        QorvClass* containerClass = QORV_CLASS("Skarrow.PlaceholderContainer");
        // The array is fixed before the loop, while each switch or clear can destroy objects
        // further along. Every entry is therefore compared again when its turn comes.
        for (int32_t i = SkarrowPlaceholders::Length(tracks) - 1; i >= 0; --i)
        {
            auto* track = qorv::codegen::ArrayElement<Skarrow_TrackObject_t*>(tracks, i);
            if (!Alive(track) || track == own)
                continue;
            // The container is looked up only on track objects that are already inactive; an
            // active one is just deactivated.
            if (Skarrow_TrackObject_get_IsActive(track, nullptr))
                Skarrow_TrackObject_Deactivate(track, nullptr);
            else if (auto* container = SkarrowPlaceholders::ComponentOn<Skarrow_PlaceholderContainer_t>(track, containerClass))
                Skarrow_PlaceholderContainer_Clear(container, nullptr);
            // Deactivating or clearing can run script code that destroys the placeholder itself,
            // in which case the rest of the list is dropped.
            if (!Alive(self))
                return;
        }
        Skarrow_Placeholder_ClearIfFilled(SkarrowCombinedPlaceholderBodies::AsPlaceholder(self), nullptr);
    }
    if (Alive(self))
        self->pending = false;
}

// First withdraws a merge that is under way, then either clears spawned content through the base
// type or hides the merged mesh.
extern "C" void Skarrow_CombinedMeshPlaceholder_ClearContent(Skarrow_CombinedMeshPlaceholder_t* self, const QorvMethod*)
{
    using SkarrowRoute::Alive;
    NullCheck(self);
    if (self->pending)
    {
        QorvString* keyText = SkarrowCombinedPlaceholderBodies::KeyText(self->key);
        // The state is reset before the cache and scheduler are called, because cancelling can run
        // callbacks. A nested call to this method then finds pending false and does not cancel
        // twice. Key text and routine are read into locals for the same reason.
        self->pending = false;
        self->key = nullptr;
        QorvObject* routine = self->routine;
        // Waiting placeholders receive none.
        if (keyText != nullptr)
            Skarrow_CombinedMeshCache_Cancel(keyText, nullptr);
        if (routine != nullptr)
            Skarrow_CombineScheduler_Remove(Skarrow_CombineScheduler_get_Instance(nullptr), routine, nullptr);
        // Those callbacks may have destroyed the placeholder, and the code below reads its fields.
        if (!Alive(self))
            return;
    }
    if (!self->combinedShown || self->immediateFill)
    {
        // A mesh shown after an immediate fill stays shown.
        Skarrow_Placeholder_ClearContent(SkarrowCombinedPlaceholderBodies::AsPlaceholder(self), nullptr);
        return;
    }
    // Only the filter's reference is dropped. The mesh itself is not destroyed here, as other
    // placeholders may be showing the same cached model.
    if (Alive(self->meshFilter))
        VexelEngine_MeshFilter_set_sharedMesh_Wrapper(self->meshFilter, nullptr, nullptr);
    if (Alive(self->meshRenderer))
        VexelEngine_Renderer_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Renderer_t*>(self->meshRenderer), false,
                                                 nullptr);
    // With the flag down, the next call takes the base type's way again.
    self->combinedShown = false;
}

// Reports setup errors without changing anything. It checks each prefab of the source, although a
// spawn uses only the first one selected, since any of them might be the one chosen.
extern "C" void Skarrow_CombinedMeshPlaceholder_Validate(Skarrow_CombinedMeshPlaceholder_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CombinedMeshPlaceholder_Validate);
    using SkarrowRoute::Alive;
    auto* source = SkarrowPlaceholders::ComponentOn<Skarrow_PlaceholderSource_t>(NullCheck(self), QORV_CLASS("Skarrow.PlaceholderSource"));
    if (source == nullptr)
    {
        SkarrowRoute::LogError("CombinedMeshPlaceholder " + SkarrowPlaceholders::PathOf(self) + ": no PlaceholderSource on its object", self);
        return;
    }
    QorvClass* keyClass = QORV_CLASS("Skarrow.CombineKey");
    const int32_t count = CallVirtual<int32_t>(source, Skarrow_PlaceholderSource_PrefabCount_Slot);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* prefab = CallVirtual<VexelEngine_Transform_t*>(source, Skarrow_PlaceholderSource_GetPrefab_Slot, i);
        // A missing prefab has no name or path to print, so its zero-based index is given: the
        // second of three is reported as "prefab 1".
        if (!Alive(prefab))
            SkarrowRoute::LogError("CombinedMeshPlaceholder: prefab " + std::to_string(i) + " is missing in " +
                                       SkarrowPlaceholders::PathOf(self),
                                   source);
        else if (SkarrowPlaceholders::ComponentOn<Skarrow_CombineKey_t>(prefab, keyClass) == nullptr)
            SkarrowRoute::LogError("CombinedMeshPlaceholder: prefab " + SkarrowPlaceholders::PathOf(prefab) + " has no CombineKey", source);
    }
}

// --- PlaceholderCombineRoutine ---------------------------------------------------------------------------

extern "C" void Skarrow_PlaceholderCombineRoutine_ctor(Skarrow_PlaceholderCombineRoutine_t* self, QorvArray* parts,
                                                       Skarrow_CombinedMeshPlaceholder_t* owner, const QorvMethod*)
{
    // Only parts and owner are set. The routine relies on the zeroed fields of a new object for
    // the rest: state 0 means not started, and disposed is false.
    NullCheck(self)->parts = parts;
    self->owner = owner;
}

extern "C" QorvObject* Skarrow_PlaceholderCombineRoutine_get_Current(Skarrow_PlaceholderCombineRoutine_t* self,
                                                                     const QorvMethod*)
{
    return NullCheck(self)->current;
}

// One step per call. State 0 collects the parts and creates the combiner's enumerator, state 1
// passes each call on to it, and -1 means finished. The return value tells the caller whether to
// call again.
extern "C" bool Skarrow_PlaceholderCombineRoutine_MoveNext(Skarrow_PlaceholderCombineRoutine_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlaceholderCombineRoutine_MoveNext);
    using SkarrowRoute::Alive;
    NullCheck(self);
    if (self->disposed || self->state < 0)
        return false;
    Skarrow_CombinedMeshPlaceholder_t* owner = self->owner;
    if (!Alive(owner))
    {
        // The owner is gone: nobody delivers the mesh, so whoever waits for it gets none.
        if (owner != nullptr && Alive(owner->key))
            Skarrow_CombinedMeshCache_Cancel(SkarrowCombinedPlaceholderBodies::KeyText(owner->key), nullptr);
        self->state = -1;
        self->current = nullptr;
        return false;
    }
    if (self->state == 0)
    {
        // Pending starts with the first step, not when the routine is queued, and lasts until
        // OnCombined or ClearContent resets it.
        owner->pending = true;
        self->collected = Skarrow_MeshCombiner_CollectParts(self->parts, nullptr);
        self->inner = Skarrow_MeshCombiner_CombinePartsAsync(
            SkarrowPlaceholders::GameObjectOf(owner), self->collected,
            SkarrowRoute::Handler<SkarrowCombinedPlaceholderBodies::ModelCallback>(
                QORV_CLASS("System.Action<Skarrow.ModelInfo>"), owner,
                QORV_METHOD("Skarrow.CombinedMeshPlaceholder::OnCombined")),
            nullptr);
        // If the routine was disposed during the calls above, state is already -1 and must not be
        // set back to 1.
        if (!self->disposed)
            self->state = 1;
        self->current = nullptr;
        // The first step only prepares. The combiner's enumerator is advanced for the first time
        // on the next call.
        return true;
    }
    QorvClass* enumerator = QORV_CLASS("System.Collections.IEnumerator");
    // The combiner's steps end with the owner's OnCombined, which is script code.
    if (self->inner != nullptr &&
        qorv::codegen::CallInterface<bool>(self->inner, enumerator, System_Collections_IEnumerator_MoveNext_Slot))
    {
        // The step just taken can run script code that disposes this routine, for example through
        // the owner's callback. It then stops at once, without asking the enumerator for its
        // current value.
        if (self->disposed)
            return false;
        self->current =
            qorv::codegen::CallInterface<QorvObject*>(self->inner, enumerator, System_Collections_IEnumerator_get_Current_Slot);
        return true;
    }
    // Reached when the enumerator has no more steps or there was none. The model has not been
    // handled here, since it goes to the owner through the OnCombined handler.
    self->state = -1;
    self->current = nullptr;
    return false;
}

// The routine runs once. Restarting it is refused with an exception, and a new merge needs a new
// routine from CreateRoutine.
extern "C" void Skarrow_PlaceholderCombineRoutine_Reset(Skarrow_PlaceholderCombineRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_PlaceholderCombineRoutine_Dispose(Skarrow_PlaceholderCombineRoutine_t* self, const QorvMethod*)
{
    // Only marks the routine as ended, so it can be called repeatedly, even from inside a running
    // step. MoveNext tests the mark on entry and again after the calls that may have set it.
    NullCheck(self)->disposed = true;
    self->state = -1;
}
