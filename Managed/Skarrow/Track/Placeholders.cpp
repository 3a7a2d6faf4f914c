// Skarrow.PlaceholderContainer, Placeholder, SelectablePlaceholder and StartPlaceholder
// (Placeholders.decl).
//
// Placement listeners, selector and track-object handlers and nested placeholders are script code:
// after each call the bodies check the objects they go on with by the engine's comparison, and walk
// lists by index with the count read again.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/PlaceholderSteps.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AssetPartList.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/IPlacementListener.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/ObjectSelectedHandler.h"
#include "Skarrow/ObjectSelector.h"
#include "Skarrow/Placeholder.h"
#include "Skarrow/PlaceholderContainer.h"
#include "Skarrow/PlaceholderSource.h"
#include "Skarrow/SelectablePlaceholder.h"
#include "Skarrow/StartPlaceholder.h"
#include "Skarrow/TrackObject.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/Placeholders.usages.h"

using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;

namespace SkarrowPlaceholderBodies
{
using SkarrowRoute::Alive;
using TrackObjectList = System_Collections_Generic_List_1_Skarrow_TrackObject_t;
using SelectorList = System_Collections_Generic_List_1_Skarrow_ObjectSelector_t;
using TransformList = System_Collections_Generic_List_1_VexelEngine_Transform_t;

// The hide flags of editor preview copies: never saved, never shown in the hierarchy.
constexpr int32_t kPreviewHideFlags = 52;

// An unchecked cast from void*: the argument must really derive from Placeholder, as the
// selectable and start placeholders passed here do.
Skarrow_Placeholder_t* AsPlaceholder(void* self)
{
    return static_cast<Skarrow_Placeholder_t*>(self);
}

// Neither the transform nor the index is tested here; callers keep the index below ChildCount,
// which also covers a dead transform.
VexelEngine_Transform_t* ChildOf(VexelEngine_Transform_t* transform, int32_t index)
{
    return VexelEngine_Transform_GetChild_Wrapper(transform, index, nullptr);
}

// A dead transform counts as 0 children, so a loop that asks again on each turn ends by itself
// when a callback destroys the transform.
int32_t ChildCount(VexelEngine_Transform_t* transform)
{
    return Alive(transform) ? VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr) : 0;
}

// The placeholder's container, initialised; null (with the error of Initialize) when missing.
Skarrow_PlaceholderContainer_t* ContainerOf(Skarrow_Placeholder_t* self)
{
    // Initialisation has to come first, since it is what looks up the container field. On later
    // calls the base version returns at its flag.
    CallVirtual<void>(NullCheck(self), Skarrow_Placeholder_EnsureInitialized_Slot);
    return Alive(self->container) ? self->container : nullptr;
}

// Does not initialise, unlike ContainerOf. Callers must have gone through ContainerOf or
// EnsureInitialized first, or the field may not be looked up yet. Null is a normal result for a
// placeholder without a source.
Skarrow_PlaceholderSource_t* SourceOf(Skarrow_Placeholder_t* self)
{
    return Alive(self->source) ? self->source : nullptr;
}
} // namespace SkarrowPlaceholderBodies

// --- PlaceholderContainer ---------------------------------------------------------------------------

extern "C" void Skarrow_PlaceholderContainer_ctor(Skarrow_PlaceholderContainer_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlaceholderContainer_ctor);
    // Created here because RegisterInstance and CollectTrackObjects add to the list without
    // testing it for null.
    NullCheck(self)->trackObjects =
        SkarrowRoute::NewList<Skarrow_TrackObject_t*, SkarrowPlaceholderBodies::TrackObjectList>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.TrackObject>"));
}

extern "C" SkarrowPlaceholderBodies::TrackObjectList*
Skarrow_PlaceholderContainer_get_TrackObjects(Skarrow_PlaceholderContainer_t* self, const QorvMethod*)
{
    // Hands out the live list, which Clear empties in place; a caller that wants to keep the
    // contents must copy them.
    return NullCheck(self)->trackObjects;
}

// Caches the transform and the placement listeners on the container's own object. Listeners are
// found once, so a listener component added later is not called unless Initialize runs again.
extern "C" void Skarrow_PlaceholderContainer_Initialize(Skarrow_PlaceholderContainer_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlaceholderContainer_Initialize);
    using SkarrowRoute::Alive;
    NullCheck(self)->containerTransform = SkarrowPlaceholders::TransformOf(self);
    QorvClass* listenerClass = QORV_CLASS("Skarrow.IPlacementListener");
    QorvArray* components = VexelEngine_Component_GetComponents_System_Type(
        SkarrowPlaceholders::AsComponent(self), SkarrowPlaceholders::TypeOf(QORV_CLASS("VexelEngine.Component")), nullptr);
    // The array has a fixed length, so the first pass counts and the second fills. With five
    // components of which two implement the interface, the array gets length 2 and next runs from
    // 0 to 2.
    int32_t count = 0;
    for (int32_t i = 0; i < SkarrowPlaceholders::Length(components); ++i)
        if (qorv::codegen::IsInst<QorvObject>(qorv::codegen::ArrayElement<QorvObject*>(components, i),
                                              listenerClass) != nullptr)
            ++count;
    QorvArray* listeners = qorv::codegen::NewArray(listenerClass, count);
    for (int32_t i = 0, next = 0; i < SkarrowPlaceholders::Length(components); ++i)
    {
        auto* component = qorv::codegen::ArrayElement<QorvObject*>(components, i);
        if (qorv::codegen::IsInst<QorvObject>(component, listenerClass) != nullptr)
            qorv::codegen::ArrayElement<QorvObject*>(listeners, next++) = component;
    }
    self->listeners = listeners;
    // EnsureInitialized does not set this flag itself. An override that neither sets it nor calls
    // this body would be run again on each use.
    self->initialized = true;
}

extern "C" void Skarrow_PlaceholderContainer_EnsureInitialized(Skarrow_PlaceholderContainer_t* self,
                                                               const QorvMethod*)
{
    if (!NullCheck(self)->initialized)
        CallVirtual<void>(self, Skarrow_PlaceholderContainer_Initialize_Slot);
}

// Counts the direct children of the container's transform, however they got there. Fill, Refresh
// and StartPlaceholder use the answer as the sign that the container is already filled, so a child
// placed by hand also blocks spawning.
extern "C" bool Skarrow_PlaceholderContainer_HasChildren(Skarrow_PlaceholderContainer_t* self, const QorvMethod*)
{
    Skarrow_PlaceholderContainer_EnsureInitialized(self, nullptr);
    return SkarrowPlaceholderBodies::ChildCount(self->containerTransform) > 0;
}

// Spawns one instance for each prefab of the source, but only into an empty container, so a
// repeated call adds no duplicates. The source's Select must have run before, as this only reads
// the list it left.
extern "C" void Skarrow_PlaceholderContainer_Fill(Skarrow_PlaceholderContainer_t* self,
                                                  Skarrow_PlaceholderSource_t* source, const QorvMethod*)
{
    Skarrow_PlaceholderContainer_EnsureInitialized(self, nullptr);
    if (Skarrow_PlaceholderContainer_HasChildren(self, nullptr) || !SkarrowRoute::Alive(source))
        return;
    SkarrowPlaceholderBodies::TransformList* prefabs = Skarrow_PlaceholderSource_get_Prefabs(source, nullptr);
    // The list belongs to the source and each spawn runs script code that may change it, so the
    // count is read again on every turn.
    for (int32_t i = 0; i < SkarrowRoute::Count(prefabs); ++i)
    {
        auto* prefab = SkarrowRoute::At<VexelEngine_Transform_t*>(prefabs, i);
        CallVirtual<VexelEngine_GameObject_t*>(self, Skarrow_PlaceholderContainer_SpawnInstance_Slot, prefab);
        // Spawning can destroy the container through a listener or an activated object; the
        // remaining prefabs are then dropped.
        if (!SkarrowRoute::Alive(self))
            return;
    }
}

// Takes an instance from the pool in play mode, or makes a preview copy otherwise, then places,
// activates and registers it in that order. Placing comes first so the object has its parent and
// position before it is switched on. Null means that no usable instance came out.
extern "C" VexelEngine_GameObject_t* Skarrow_PlaceholderContainer_SpawnInstance(Skarrow_PlaceholderContainer_t* self,
                                                                                VexelEngine_Transform_t* prefab,
                                                                                const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlaceholderContainer_SpawnInstance);
    using SkarrowRoute::Alive;
    NullCheck(self);
    if (!Alive(prefab))
        return nullptr;
    VexelEngine_Transform_t* instance = nullptr;
    if (SkarrowPlaceholders::IsPlaying())
    {
        instance = Skarrow_ObjectPool_Spawn(prefab, nullptr);
        if (!Alive(instance))
        {
            SkarrowRoute::LogError("PlaceholderContainer " + SkarrowPlaceholders::PathOf(self) + ": the pool gave no instance of " +
                                       SkarrowRoute::NameOf(prefab),
                                   self);
            return nullptr;
        }
    }
    else
    {
        auto* copy = reinterpret_cast<VexelEngine_GameObject_t*>(VexelEngine_Object_Instantiate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(SkarrowPlaceholders::GameObjectOf(prefab)), nullptr));
        if (!Alive(copy))
            return nullptr;
        instance = VexelEngine_GameObject_get_transform_Wrapper(copy, nullptr);
        // The flags are set on each game object of the copy, inactive ones included, because the
        // lookup is asked for inactive components too.
        QorvArray* parts = SkarrowPlaceholders::ComponentsBelow(instance, QORV_CLASS("VexelEngine.Transform"), true);
        for (int32_t i = 0; i < SkarrowPlaceholders::Length(parts); ++i)
            VexelEngine_Object_set_hideFlags_Wrapper(
                reinterpret_cast<VexelEngine_Object_t*>(
                    SkarrowPlaceholders::GameObjectOf(qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(parts, i))),
                SkarrowPlaceholderBodies::kPreviewHideFlags, nullptr);
    }
    // The name is taken from the prefab, so an instance reused from the pool or freshly copied
    // carries the prefab's name.
    QorvString* name = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(prefab), nullptr);
    CallVirtual<VexelEngine_Transform_t*>(self, Skarrow_PlaceholderContainer_PlaceInstance_Slot, instance, name);
    // The listeners have run by now and may have destroyed either object. The same test follows
    // activation, which can run scripts as well.
    if (!Alive(self) || !Alive(instance))
        return nullptr;
    VexelEngine_GameObject_t* object = SkarrowPlaceholders::GameObjectOf(instance);
    VexelEngine_GameObject_SetActive_Wrapper(object, true, nullptr);
    if (!Alive(self) || !Alive(object))
        return nullptr;
    // Last, so that the track objects are collected from the instance as it stands after placing
    // and activation.
    Skarrow_PlaceholderContainer_RegisterInstance(self, object, nullptr);
    return object;
}

// Makes the instance a child at the container's origin without rotation, then tells the listeners.
// They are called after the transform is complete, so what they change is not overwritten here.
// The instance is returned even when it is dead, so the caller has to test it.
extern "C" VexelEngine_Transform_t* Skarrow_PlaceholderContainer_PlaceInstance(Skarrow_PlaceholderContainer_t* self,
                                                                               VexelEngine_Transform_t* instance,
                                                                               QorvString* name, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlaceholderContainer_PlaceInstance);
    Skarrow_PlaceholderContainer_EnsureInitialized(NullCheck(self), nullptr);
    if (!SkarrowRoute::Alive(instance))
        return instance;
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(instance), name, nullptr);
    // Parenting may change the local scale; the instance keeps its own.
    const Vector3f scale = VexelEngine_Transform_get_localScale(instance, nullptr);
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(instance, self->containerTransform, false,
                                                                          nullptr);
    VexelEngine_Transform_set_localScale(instance, scale, nullptr);
    VexelEngine_Transform_set_localPosition(instance, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(instance, Quaternionf::identity, nullptr);
    QorvClass* listenerClass = QORV_CLASS("Skarrow.IPlacementListener");
    // A local reference to the array: if a listener causes a new initialisation, the walk goes on
    // over the array it started with.
    QorvArray* listeners = self->listeners;
    for (int32_t i = 0; i < SkarrowPlaceholders::Length(listeners); ++i)
    {
        auto* listener = qorv::codegen::ArrayElement<QorvObject*>(listeners, i);
        if (!SkarrowRoute::Alive(listener))
            continue;
        qorv::codegen::CallInterface<void>(listener, listenerClass, Skarrow_IPlacementListener_OnPlaced_Slot, self,
                                           instance);
        // A listener may destroy the container or the instance; the remaining ones would then be
        // called with a dead object.
        if (!SkarrowRoute::Alive(self) || !SkarrowRoute::Alive(instance))
            break;
    }
    return instance;
}

// Adds the track objects of an instance to the container's list, which ActivateAll and
// DeactivateAll walk. A part list on the instance's root replaces the search: what it names is
// taken as it is, and the hierarchy is not walked.
extern "C" void Skarrow_PlaceholderContainer_RegisterInstance(Skarrow_PlaceholderContainer_t* self,
                                                              VexelEngine_GameObject_t* instance, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlaceholderContainer_RegisterInstance);
    using SkarrowRoute::Alive;
    NullCheck(self);
    if (!Alive(instance))
        return;
    auto* parts = SkarrowPlaceholders::ComponentOnObject<Skarrow_AssetPartList_t>(instance, QORV_CLASS("Skarrow.AssetPartList"));
    if (parts != nullptr)
    {
        // Elements are copied without a test. Dead ones do no harm in the list, since ActivateAll
        // removes them and DeactivateAll passes over them.
        for (int32_t i = 0; i < SkarrowRoute::Count(parts->trackObjects); ++i)
            SkarrowRoute::Add<Skarrow_TrackObject_t*>(self->trackObjects,
                                                     SkarrowRoute::At<Skarrow_TrackObject_t*>(parts->trackObjects, i));
        return;
    }
    // Without a part list the whole instance is walked, starting with its root, hence true for
    // includeSelf.
    Skarrow_PlaceholderContainer_CollectTrackObjects(self, VexelEngine_GameObject_get_transform_Wrapper(instance, nullptr),
                                                     true, nullptr);
}

// Walks the hierarchy depth first and adds a parent before its children. Take root A, its child B
// with a nested container, and C below B, all with track objects: A and B are added, C is not. The
// container test applies to children only, so a container on the starting transform does not stop
// the walk.
extern "C" void Skarrow_PlaceholderContainer_CollectTrackObjects(Skarrow_PlaceholderContainer_t* self,
                                                                 VexelEngine_Transform_t* transform, bool includeSelf,
                                                                 const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlaceholderContainer_CollectTrackObjects);
    using SkarrowRoute::Alive;
    NullCheck(self);
    if (!Alive(transform))
        return;
    QorvClass* trackClass = QORV_CLASS("Skarrow.TrackObject");
    QorvClass* containerClass = QORV_CLASS("Skarrow.PlaceholderContainer");
    if (includeSelf)
        if (auto* own = SkarrowPlaceholders::ComponentOn<Skarrow_TrackObject_t>(transform, trackClass))
            SkarrowRoute::Add<Skarrow_TrackObject_t*>(self->trackObjects, own);
    const int32_t count = SkarrowPlaceholderBodies::ChildCount(transform);
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Transform_t* child = SkarrowPlaceholderBodies::ChildOf(transform, i);
        if (!Alive(child))
            continue;
        if (auto* track = SkarrowPlaceholders::ComponentOn<Skarrow_TrackObject_t>(child, trackClass))
            SkarrowRoute::Add<Skarrow_TrackObject_t*>(self->trackObjects, track);
        // A nested container's instances belong to it.
        if (SkarrowPlaceholders::ComponentOn<Skarrow_PlaceholderContainer_t>(child, containerClass) == nullptr)
            Skarrow_PlaceholderContainer_CollectTrackObjects(self, child, false, nullptr);
    }
}

// Gathers the selectors of the spawned content into the given list. If a direct child has a part
// list, only such lists are used and the result is true, even if they are empty. Otherwise the
// hierarchy is searched and the result is false, though selectors may have been added. So false
// does not mean that nothing was found.
extern "C" bool Skarrow_PlaceholderContainer_CollectComponents(Skarrow_PlaceholderContainer_t* self,
                                                               SkarrowPlaceholderBodies::SelectorList* results,
                                                               const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlaceholderContainer_CollectComponents);
    using SkarrowRoute::Alive;
    Skarrow_PlaceholderContainer_EnsureInitialized(NullCheck(self), nullptr);
    if (results == nullptr)
        return false;
    QorvClass* partListClass = QORV_CLASS("Skarrow.AssetPartList");
    VexelEngine_Transform_t* own = self->containerTransform;
    bool found = false;
    for (int32_t i = 0; i < SkarrowPlaceholderBodies::ChildCount(own); ++i)
    {
        auto* parts = SkarrowPlaceholders::ComponentOn<Skarrow_AssetPartList_t>(SkarrowPlaceholderBodies::ChildOf(own, i), partListClass);
        // Children without a part list add nothing if another child has one. With two children,
        // one listing three selectors and one without a list, the result holds three.
        if (parts == nullptr)
            continue;
        found = true;
        for (int32_t j = 0; j < SkarrowRoute::Count(parts->components); ++j)
            SkarrowRoute::Add<Skarrow_ObjectSelector_t*>(results,
                                                        SkarrowRoute::At<Skarrow_ObjectSelector_t*>(parts->components, j));
    }
    if (found)
        return true;
    // The content's selectors: those below the children, never the placeholder's own one (the walk
    // that handed over the list is running it).
    QorvClass* selectorClass = QORV_CLASS("Skarrow.ObjectSelector");
    for (int32_t i = 0; i < SkarrowPlaceholderBodies::ChildCount(own); ++i)
    {
        QorvArray* selectors = SkarrowPlaceholders::ComponentsBelow(SkarrowPlaceholderBodies::ChildOf(own, i), selectorClass, true);
        for (int32_t j = 0; j < SkarrowPlaceholders::Length(selectors); ++j)
            SkarrowRoute::Add<Skarrow_ObjectSelector_t*>(
                results, qorv::codegen::ArrayElement<Skarrow_ObjectSelector_t*>(selectors, j));
    }
    return false;
}

// Empties the container: in play mode the children go back to the pool, otherwise they are
// destroyed. It works on all direct children, not just on those that Fill spawned, and leaves the
// container ready for the next Fill.
extern "C" void Skarrow_PlaceholderContainer_Clear(Skarrow_PlaceholderContainer_t* self, const QorvMethod*)
{
    Skarrow_PlaceholderContainer_EnsureInitialized(NullCheck(self), nullptr);
    VexelEngine_Transform_t* own = self->containerTransform;
    // Read once, so the whole walk uses one way of removal.
    const bool playing = SkarrowPlaceholders::IsPlaying();
    for (int32_t i = SkarrowPlaceholderBodies::ChildCount(own) - 1; i >= 0; --i)
    {
        // Giving back a child can run scripts that remove others. If three children shrink to one
        // after the first step, index 1 is now out of range and skipped, and index 0 is still
        // handled.
        if (i >= SkarrowPlaceholderBodies::ChildCount(own))
            continue;
        VexelEngine_Transform_t* child = SkarrowPlaceholderBodies::ChildOf(own, i);
        if (!SkarrowRoute::Alive(child))
            continue;
        if (playing)
        {
            // The pool may change the scale; a reused instance must come back with its own.
            const Vector3f scale = VexelEngine_Transform_get_localScale(child, nullptr);
            Skarrow_ObjectPool_Despawn(child, nullptr);
            // If the pool destroyed the child instead of keeping it, there is nothing left to
            // detach or rescale.
            if (!SkarrowRoute::Alive(child))
                continue;
            // The pool leaves a given-back instance where it is: it leaves the container here so
            // that the container counts as empty (the walk runs from the last child, so the
            // earlier indices stay valid).
            VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(child, nullptr, false, nullptr);
            VexelEngine_Transform_set_localScale(child, scale, nullptr);
        }
        else
        {
            VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
                reinterpret_cast<VexelEngine_Object_t*>(SkarrowPlaceholders::GameObjectOf(child)), nullptr);
        }
    }
    // The entries point into the instances just removed; left in place, they would have
    // ActivateAll switch on objects that now belong to the pool.
    SkarrowRoute::Clear<Skarrow_TrackObject_t*>(self->trackObjects);
}

// Activates the registered track objects whose game object is active in the hierarchy and drops
// dead ones from the list on the way.
extern "C" void Skarrow_PlaceholderContainer_ActivateAll(Skarrow_PlaceholderContainer_t* self, const QorvMethod*)
{
    NullCheck(self);
    for (int32_t i = 0; i < SkarrowRoute::Count(self->trackObjects);)
    {
        auto* track = SkarrowRoute::At<Skarrow_TrackObject_t*>(self->trackObjects, i);
        if (!SkarrowRoute::Alive(track))
        {
            SkarrowRoute::RemoveAt<Skarrow_TrackObject_t*>(self->trackObjects, i);
            // The index stays, because the removal moved the next element to this place.
            continue;
        }
        if (VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowPlaceholders::GameObjectOf(track), nullptr))
            Skarrow_TrackObject_Activate(track, nullptr);
        // Activation runs handlers that may destroy this container, and its list must not be read
        // after that.
        if (!SkarrowRoute::Alive(self))
            return;
        ++i;
    }
}

// Touches only live track objects that report themselves active, so a repeated call does not
// deactivate them again. Dead entries stay in the list here; ActivateAll or Clear removes them.
extern "C" void Skarrow_PlaceholderContainer_DeactivateAll(Skarrow_PlaceholderContainer_t* self, const QorvMethod*)
{
    NullCheck(self);
    for (int32_t i = 0; i < SkarrowRoute::Count(self->trackObjects); ++i)
    {
        auto* track = SkarrowRoute::At<Skarrow_TrackObject_t*>(self->trackObjects, i);
        if (SkarrowRoute::Alive(track) && Skarrow_TrackObject_get_IsActive(track, nullptr))
            Skarrow_TrackObject_Deactivate(track, nullptr);
        if (!SkarrowRoute::Alive(self))
            return;
    }
}

extern "C" void Skarrow_PlaceholderContainer_OnValidate(Skarrow_PlaceholderContainer_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlaceholderContainer_OnValidate);
    using SkarrowRoute::Alive;
    // The container does nothing on its own: the shown calls to fill, clear and activate it come
    // from a Placeholder that looks for it on its own object.
    if (SkarrowPlaceholders::ComponentOn<Skarrow_Placeholder_t>(NullCheck(self), QORV_CLASS("Skarrow.Placeholder")) == nullptr)
        SkarrowRoute::LogError("PlaceholderContainer " + SkarrowPlaceholders::PathOf(self) + ": no Placeholder on its object", self);
}

// --- Placeholder ----------------------------------------------------------------------------------------

extern "C" Skarrow_PlaceholderSource_t* Skarrow_Placeholder_get_Source(Skarrow_Placeholder_t* self, const QorvMethod*)
{
    // The accessor initialises first, so it can be used before Awake has run. The field is
    // returned untested and may be null.
    CallVirtual<void>(NullCheck(self), Skarrow_Placeholder_EnsureInitialized_Slot);
    return self->source;
}

extern "C" Skarrow_PlaceholderContainer_t* Skarrow_Placeholder_get_Container(Skarrow_Placeholder_t* self,
                                                                            const QorvMethod*)
{
    CallVirtual<void>(NullCheck(self), Skarrow_Placeholder_EnsureInitialized_Slot);
    // Null here means the lookup in Initialize failed and an error was logged.
    return self->container;
}

extern "C" void Skarrow_Placeholder_EnsureInitialized(Skarrow_Placeholder_t* self, const QorvMethod*)
{
    if (NullCheck(self)->initialized)
        return;
    // Set first: Initialize reaches the accessors, which ask again.
    self->initialized = true;
    // The flag is not taken back on failure. A container missing at this moment is not looked for
    // again, and its error is logged once instead of on every access.
    CallVirtual<void>(self, Skarrow_Placeholder_Initialize_Slot);
}

// Finds source and container on the same object and empties a container that already has children.
// Without that step, content saved or left in the hierarchy would make HasChildren true and block
// the first Fill. A missing source is not an error, whereas a missing container is.
extern "C" void Skarrow_Placeholder_Initialize(Skarrow_Placeholder_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Placeholder_Initialize);
    using SkarrowRoute::Alive;
    NullCheck(self)->source = SkarrowPlaceholders::ComponentOn<Skarrow_PlaceholderSource_t>(self, QORV_CLASS("Skarrow.PlaceholderSource"));
    self->container = SkarrowPlaceholders::ComponentOn<Skarrow_PlaceholderContainer_t>(self, QORV_CLASS("Skarrow.PlaceholderContainer"));
    if (self->container == nullptr)
    {
        SkarrowRoute::LogError("Placeholder " + SkarrowPlaceholders::PathOf(self) + ": no PlaceholderContainer on its object", self);
        return;
    }
    if (Skarrow_PlaceholderContainer_HasChildren(self->container, nullptr))
        Skarrow_PlaceholderContainer_Clear(self->container, nullptr);
}

extern "C" void Skarrow_Placeholder_ClearContent(Skarrow_Placeholder_t* self, const QorvMethod*)
{
    // ContainerOf initialises on demand. If that is the first use, Initialize has already emptied
    // the container and this Clear finds no children.
    if (auto* container = SkarrowPlaceholderBodies::ContainerOf(self))
        Skarrow_PlaceholderContainer_Clear(container, nullptr);
}

// Starts initialisation early, so leftover children are removed even if nothing asks for content
// yet.
extern "C" void Skarrow_Placeholder_Awake(Skarrow_Placeholder_t* self, const QorvMethod*)
{
    CallVirtual<void>(NullCheck(self), Skarrow_Placeholder_EnsureInitialized_Slot);
}

// Lets the source choose its prefabs, then has the container spawn them. The choice is made even
// if the container is missing or already full, in which case nothing is spawned from it.
extern "C" void Skarrow_Placeholder_Fill(Skarrow_Placeholder_t* self, const QorvMethod*)
{
    Skarrow_PlaceholderContainer_t* container = SkarrowPlaceholderBodies::ContainerOf(self);
    // Has to follow ContainerOf, which runs the initialisation that sets the source field.
    Skarrow_PlaceholderSource_t* source = SkarrowPlaceholderBodies::SourceOf(self);
    if (source != nullptr)
        CallVirtual<void>(source, Skarrow_PlaceholderSource_Select_Slot);
    // Select is overridable and may run scripts, so the container is tested again and the source
    // is fetched a second time. A source that died gives null, and the container's Fill then
    // returns.
    if (container != nullptr && SkarrowRoute::Alive(container))
        CallVirtual<void>(container, Skarrow_PlaceholderContainer_Fill_Slot, SkarrowPlaceholderBodies::SourceOf(self));
}

// Works like Fill but tests for children before the virtual call, so an overriding container Fill
// is not reached while content is present. Existing content is kept, not replaced; to get new
// content, clear first.
extern "C" void Skarrow_Placeholder_Refresh(Skarrow_Placeholder_t* self, const QorvMethod*)
{
    Skarrow_PlaceholderContainer_t* container = SkarrowPlaceholderBodies::ContainerOf(self);
    Skarrow_PlaceholderSource_t* source = SkarrowPlaceholderBodies::SourceOf(self);
    if (source != nullptr)
        CallVirtual<void>(source, Skarrow_PlaceholderSource_Select_Slot);
    if (container != nullptr && SkarrowRoute::Alive(container) &&
        !Skarrow_PlaceholderContainer_HasChildren(container, nullptr))
        CallVirtual<void>(container, Skarrow_PlaceholderContainer_Fill_Slot, SkarrowPlaceholderBodies::SourceOf(self));
}

extern "C" void Skarrow_Placeholder_ClearIfFilled(Skarrow_Placeholder_t* self, const QorvMethod*)
{
    Skarrow_PlaceholderContainer_t* container = SkarrowPlaceholderBodies::ContainerOf(self);
    // An empty container is left alone, so neither the pool nor the track object list is touched.
    if (container != nullptr && Skarrow_PlaceholderContainer_HasChildren(container, nullptr))
        Skarrow_PlaceholderContainer_Clear(container, nullptr);
}

// Empties the container through the virtual ClearContent, so a derived class can add its own
// clean-up. It does not fill again.
extern "C" void Skarrow_Placeholder_Reset(Skarrow_Placeholder_t* self, const QorvMethod*)
{
    CallVirtual<void>(NullCheck(self), Skarrow_Placeholder_EnsureInitialized_Slot);
    CallVirtual<void>(self, Skarrow_Placeholder_ClearContent_Slot);
}

extern "C" void Skarrow_Placeholder_ActivateContent(Skarrow_Placeholder_t* self, const QorvMethod*)
{
    // Without a container this does nothing; the missing one was reported when the placeholder was
    // initialised.
    if (auto* container = SkarrowPlaceholderBodies::ContainerOf(self))
        Skarrow_PlaceholderContainer_ActivateAll(container, nullptr);
}

extern "C" void Skarrow_Placeholder_DeactivateContent(Skarrow_Placeholder_t* self, const QorvMethod*)
{
    // The content stays in place and registered, so ActivateContent can switch it on again.
    if (auto* container = SkarrowPlaceholderBodies::ContainerOf(self))
        Skarrow_PlaceholderContainer_DeactivateAll(container, nullptr);
}

extern "C" void Skarrow_Placeholder_OnValidate(Skarrow_Placeholder_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Placeholder_OnValidate);
    using SkarrowRoute::Alive;
    QorvArray* placeholders = VexelEngine_Component_GetComponents_System_Type(
        SkarrowPlaceholders::AsComponent(NullCheck(self)), SkarrowPlaceholders::TypeOf(QORV_CLASS("Skarrow.Placeholder")), nullptr);
    // The lookup also returns this component itself, so a length of 1 is the normal case and 2
    // means a second placeholder.
    if (SkarrowPlaceholders::Length(placeholders) >= 2)
        SkarrowRoute::LogError("Placeholder " + SkarrowRoute::NameOf(SkarrowPlaceholders::GameObjectOf(self)) + " (" + SkarrowPlaceholders::PathOf(self) +
                                   "): more than one placeholder on its object",
                               self);
}

// --- SelectablePlaceholder ------------------------------------------------------------------------------

extern "C" void Skarrow_SelectablePlaceholder_ctor(Skarrow_SelectablePlaceholder_t* self, const QorvMethod*)
{
    // A new placeholder passes each roll up to 1; a value of 0 would keep it from spawning through
    // TrySpawn.
    NullCheck(self)->Chance = 1.0f;
}

extern "C" bool Skarrow_SelectablePlaceholder_PassesChance(float chance, float roll, const QorvMethod*)
{
    // A chance of 0 never fills, a roll of exactly 0 included; a chance of 1 always does.
    return chance > 0.0f && roll <= chance;
}

extern "C" bool Skarrow_SelectablePlaceholder_GetSpawnOnStart(Skarrow_SelectablePlaceholder_t* self, const QorvMethod*)
{
    return NullCheck(self)->SpawnOnStart;
}

extern "C" float Skarrow_SelectablePlaceholder_GetChance(Skarrow_SelectablePlaceholder_t* self, const QorvMethod*)
{
    return NullCheck(self)->Chance;
}

// Adds the links to the selector and the track object on the same object, whose events drive
// spawning, activation and clearing. It must run once per object, which the flag in
// EnsureInitialized provides: a second run would subscribe the handlers again and each event would
// be handled twice.
extern "C" void Skarrow_SelectablePlaceholder_Initialize(Skarrow_SelectablePlaceholder_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SelectablePlaceholder_Initialize);
    using SkarrowRoute::Alive;
    // The base part may return early without a container; the handlers below are still attached,
    // and their calls then find no container and do nothing.
    Skarrow_Placeholder_Initialize(SkarrowPlaceholderBodies::AsPlaceholder(NullCheck(self)), nullptr);
    self->selector = SkarrowPlaceholders::ComponentOn<Skarrow_ObjectSelector_t>(self, QORV_CLASS("Skarrow.ObjectSelector"));
    if (self->selector != nullptr)
        Skarrow_ObjectSelector_add_Selected(
            self->selector,
            SkarrowRoute::Handler<Skarrow_ObjectSelectedHandler_t>(
                QORV_CLASS("Skarrow.ObjectSelectedHandler"), self,
                QORV_METHOD("Skarrow.SelectablePlaceholder::OnSelected")),
            nullptr);
    else
        SkarrowRoute::LogError("SelectablePlaceholder " + SkarrowPlaceholders::PathOf(self) + ": no ObjectSelector on its object", self);
    // Independent of the selector: if one of the two is missing, the error is logged and the other
    // is still connected.
    self->trackObject = SkarrowPlaceholders::ComponentOn<Skarrow_TrackObject_t>(self, QORV_CLASS("Skarrow.TrackObject"));
    if (self->trackObject != nullptr)
    {
        QorvClass* actionClass = QORV_CLASS("System.Action");
        Skarrow_TrackObject_add_Activated(
            self->trackObject,
            SkarrowRoute::Handler<System_Action_t>(actionClass, self,
                                                   QORV_METHOD("Skarrow.SelectablePlaceholder::OnActivated")),
            nullptr);
        Skarrow_TrackObject_add_Deactivated(
            self->trackObject,
            SkarrowRoute::Handler<System_Action_t>(actionClass, self,
                                                   QORV_METHOD("Skarrow.SelectablePlaceholder::OnDeactivated")),
            nullptr);
    }
    else
        SkarrowRoute::LogError("SelectablePlaceholder " + SkarrowPlaceholders::PathOf(self) + ": no TrackObject on its object", self);
}

// Covers placeholders that fill at scene start instead of on selection; OnSelected returns early
// for these, so the two paths do not overlap.
extern "C" void Skarrow_SelectablePlaceholder_Start(Skarrow_SelectablePlaceholder_t* self, const QorvMethod*)
{
    if (NullCheck(self)->SpawnOnStart && SkarrowPlaceholders::IsPlaying())
        Skarrow_SelectablePlaceholder_TrySpawn(self, true, true, self->InIntro, nullptr);
}

// Decides whether this placeholder spawns, has the source choose, and passes the result on. A
// skipped intro or a failed roll returns before anything is initialised or chosen, and since the
// cascade starts in SpawnFromSource, nested placeholders are not tried from here either.
extern "C" void Skarrow_SelectablePlaceholder_TrySpawn(Skarrow_SelectablePlaceholder_t* self, bool cascade,
                                                       bool immediate, bool intro, const QorvMethod*)
{
    NullCheck(self);
    // Tested ahead of the roll, so a skipped placeholder takes no number from the random sequence.
    if (intro && self->SkipInIntro)
        return;
    const float roll = VexelEngine_Random_get_value_Wrapper(nullptr);
    if (!Skarrow_SelectablePlaceholder_PassesChance(self->Chance, roll, nullptr))
        return;
    auto* base = SkarrowPlaceholderBodies::AsPlaceholder(self);
    // Needed before SourceOf, which reads the source field without initialising it.
    CallVirtual<void>(self, Skarrow_Placeholder_EnsureInitialized_Slot);
    if (Skarrow_PlaceholderSource_t* source = SkarrowPlaceholderBodies::SourceOf(base))
        CallVirtual<void>(source, Skarrow_PlaceholderSource_Select_Slot);
    // The source's Select may have run scripts that destroyed this placeholder.
    if (!SkarrowRoute::Alive(self))
        return;
    CallVirtual<void>(self, Skarrow_SelectablePlaceholder_SpawnFromSource_Slot, SkarrowPlaceholderBodies::SourceOf(base),
                      cascade, immediate, intro);
}

// Fills the container and, with cascade, tries the selectable placeholders below it. The fill
// comes first so that placeholders inside the new content are found by the search. A missing
// container does not stop the cascade.
extern "C" void Skarrow_SelectablePlaceholder_SpawnFromSource(Skarrow_SelectablePlaceholder_t* self,
                                                              Skarrow_PlaceholderSource_t* source, bool cascade,
                                                              bool immediate, bool intro, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SelectablePlaceholder_SpawnFromSource);
    using SkarrowRoute::Alive;
    if (auto* container = SkarrowPlaceholderBodies::ContainerOf(SkarrowPlaceholderBodies::AsPlaceholder(self)))
        CallVirtual<void>(container, Skarrow_PlaceholderContainer_Fill_Slot, source);
    if (!cascade || !Alive(self))
        return;
    QorvArray* nested = SkarrowPlaceholders::ComponentsBelow(self, QORV_CLASS("Skarrow.SelectablePlaceholder"), true);
    for (int32_t i = 0; i < SkarrowPlaceholders::Length(nested); ++i)
    {
        auto* other = qorv::codegen::ArrayElement<Skarrow_SelectablePlaceholder_t*>(nested, i);
        // The search also returns this component. Without the test it would call TrySpawn on
        // itself and come back here for as long as the rolls pass. A nested one may have been
        // destroyed by an earlier turn, hence the second test.
        if (other != self && Alive(other))
            Skarrow_SelectablePlaceholder_TrySpawn(other, true, immediate, intro, nullptr);
    }
}

// Hands the list on to the container and drops its result, as the caller only needs the selectors
// that were added.
extern "C" void Skarrow_SelectablePlaceholder_CollectComponents(Skarrow_SelectablePlaceholder_t* self,
                                                                SkarrowPlaceholderBodies::SelectorList* results,
                                                                const QorvMethod*)
{
    if (auto* container = SkarrowPlaceholderBodies::ContainerOf(SkarrowPlaceholderBodies::AsPlaceholder(self)))
        Skarrow_PlaceholderContainer_CollectComponents(container, results, nullptr);
}

// Runs when the selector on this object is chosen: spawns the content, then adds the content's own
// selectors to the list that came with the event, so they can take part in the same selection.
extern "C" void Skarrow_SelectablePlaceholder_OnSelected(Skarrow_SelectablePlaceholder_t* self,
                                                         SkarrowPlaceholderBodies::SelectorList* context,
                                                         const QorvMethod*)
{
    if (NullCheck(self)->SpawnOnStart)
        return;
    // No cascade here: nested placeholders have selectors of their own, which are handed over in
    // the next step.
    Skarrow_SelectablePlaceholder_TrySpawn(self, false, false, false, nullptr);
    // Runs after a failed roll too; content still in the container from before is then collected.
    if (SkarrowRoute::Alive(self))
        CallVirtual<void>(self, Skarrow_SelectablePlaceholder_CollectComponents_Slot, context);
}

extern "C" void Skarrow_SelectablePlaceholder_OnActivated(Skarrow_SelectablePlaceholder_t* self, const QorvMethod*)
{
    Skarrow_Placeholder_ActivateContent(SkarrowPlaceholderBodies::AsPlaceholder(self), nullptr);
}

// Switches the content off and then gives it back. The order is needed because clearing also
// empties the list of track objects, after which none could be deactivated.
extern "C" void Skarrow_SelectablePlaceholder_OnDeactivated(Skarrow_SelectablePlaceholder_t* self, const QorvMethod*)
{
    Skarrow_Placeholder_DeactivateContent(SkarrowPlaceholderBodies::AsPlaceholder(self), nullptr);
    // Content spawned at start is kept, because OnSelected does not refill such a placeholder. A
    // deactivation handler may also have destroyed this object.
    if (!SkarrowRoute::Alive(self) || self->SpawnOnStart)
        return;
    CallVirtual<void>(self, Skarrow_Placeholder_EnsureInitialized_Slot);
    CallVirtual<void>(self, Skarrow_Placeholder_ClearContent_Slot);
}

// Undoes the subscriptions of Initialize, so that a selector or track object that lives longer
// does not call into a destroyed placeholder. If Initialize never ran, both fields are null and
// nothing is removed.
extern "C" void Skarrow_SelectablePlaceholder_OnDestroy(Skarrow_SelectablePlaceholder_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SelectablePlaceholder_OnDestroy);
    NullCheck(self);
    if (SkarrowRoute::Alive(self->selector))
        Skarrow_ObjectSelector_remove_Selected(
            self->selector,
            SkarrowRoute::Handler<Skarrow_ObjectSelectedHandler_t>(
                QORV_CLASS("Skarrow.ObjectSelectedHandler"), self,
                QORV_METHOD("Skarrow.SelectablePlaceholder::OnSelected")),
            nullptr);
    if (SkarrowRoute::Alive(self->trackObject))
    {
        QorvClass* actionClass = QORV_CLASS("System.Action");
        Skarrow_TrackObject_remove_Activated(
            self->trackObject,
            SkarrowRoute::Handler<System_Action_t>(actionClass, self,
                                                   QORV_METHOD("Skarrow.SelectablePlaceholder::OnActivated")),
            nullptr);
        Skarrow_TrackObject_remove_Deactivated(
            self->trackObject,
            SkarrowRoute::Handler<System_Action_t>(actionClass, self,
                                                   QORV_METHOD("Skarrow.SelectablePlaceholder::OnDeactivated")),
            nullptr);
    }
}

// --- StartPlaceholder -------------------------------------------------------------------------------------

extern "C" void Skarrow_StartPlaceholder_Start(Skarrow_StartPlaceholder_t* self, const QorvMethod*)
{
    // The guard keeps editor runs from spawning; the cascade is on, so nested start placeholders
    // are filled as well.
    if (SkarrowPlaceholders::IsPlaying())
        Skarrow_StartPlaceholder_StartSpawn(self, true, nullptr);
}

// Works like TrySpawn without chance and intro test: initialise, let the source choose, then
// spawn. Initialisation comes first because SourceOf only reads the field.
extern "C" void Skarrow_StartPlaceholder_StartSpawn(Skarrow_StartPlaceholder_t* self, bool cascade, const QorvMethod*)
{
    auto* base = SkarrowPlaceholderBodies::AsPlaceholder(NullCheck(self));
    CallVirtual<void>(self, Skarrow_Placeholder_EnsureInitialized_Slot);
    if (Skarrow_PlaceholderSource_t* source = SkarrowPlaceholderBodies::SourceOf(base))
        CallVirtual<void>(source, Skarrow_PlaceholderSource_Select_Slot);
    // The source is fetched again after Select, which may have run scripts; one that died is
    // passed on as null.
    if (SkarrowRoute::Alive(self))
        CallVirtual<void>(self, Skarrow_StartPlaceholder_SpawnFromSource_Slot, SkarrowPlaceholderBodies::SourceOf(base),
                          cascade);
}

// Fills an empty container and then starts the start placeholders below it. A filled or missing
// container ends the method before the cascade, which differs from the selectable version.
extern "C" void Skarrow_StartPlaceholder_SpawnFromSource(Skarrow_StartPlaceholder_t* self,
                                                         Skarrow_PlaceholderSource_t* source, bool cascade,
                                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_StartPlaceholder_SpawnFromSource);
    using SkarrowRoute::Alive;
    Skarrow_PlaceholderContainer_t* container =
        SkarrowPlaceholderBodies::ContainerOf(SkarrowPlaceholderBodies::AsPlaceholder(NullCheck(self)));
    // This also absorbs double visits. With A above B above C, B's cascade reaches C and so does
    // A's own search; if the first visit filled C, the second one returns here.
    if (container == nullptr || Skarrow_PlaceholderContainer_HasChildren(container, nullptr))
        return;
    CallVirtual<void>(container, Skarrow_PlaceholderContainer_Fill_Slot, source);
    if (!cascade || !Alive(self))
        return;
    QorvArray* nested = SkarrowPlaceholders::ComponentsBelow(self, QORV_CLASS("Skarrow.StartPlaceholder"), true);
    for (int32_t i = 0; i < SkarrowPlaceholders::Length(nested); ++i)
    {
        auto* other = qorv::codegen::ArrayElement<Skarrow_StartPlaceholder_t*>(nested, i);
        // The search includes this component itself. If the source gave no prefabs, the container
        // would still be empty and a call on itself would recurse without end.
        if (other != self && Alive(other))
            Skarrow_StartPlaceholder_StartSpawn(other, true, nullptr);
    }
}
