// Skarrow.PerformanceModel, PerformanceLevelModelInfo, PerformanceModelSwitcher, PerformanceGate,
// TrackObjectVisibility, LowTierMaterialSwap and RandomMirror (TrackDeviceObjects.decl).
//
// Activation handlers run inside a track object's event, next to other script handlers that may
// destroy this object or its children: every object is checked alive before it is touched.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LowTierMaterialSwap.h"
#include "Skarrow/PerformanceGate.h"
#include "Skarrow/PerformanceLevelModelInfo.h"
#include "Skarrow/PerformanceModel.h"
#include "Skarrow/PerformanceModelSwitcher.h"
#include "Skarrow/RandomMirror.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeManager.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/TrackObjectRendererToggle.h"
#include "Skarrow/TrackObjectVisibility.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/TrackDeviceObjects.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowTrackDeviceObjects
{
using SkarrowRoute::Alive;
using RendererList = System_Collections_Generic_List_1_VexelEngine_Renderer_t;

// Turns a runtime class into the System.Type object that the engine's GetComponent and
// AddComponent calls in this code take as their argument.
System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// Only reinterprets the pointer. Nothing checks the type, so the caller must pass an object that
// really is a component.
VexelEngine_Component_t* AsComponent(void* self)
{
    return static_cast<VexelEngine_Component_t*>(self);
}

// Looks up a component on the same object as self. A component that is found but no longer alive
// is returned as null, so callers can test the result with a plain null comparison.
VexelEngine_Component_t* Find(void* self, QorvClass* klass)
{
    VexelEngine_Component_t* found =
        VexelEngine_Component_GetComponent_System_Type(AsComponent(self), TypeOf(klass), nullptr);
    return Alive(found) ? found : nullptr;
}

// The device's performance level, which this code compares with 0, 1 and 2 for low, medium and
// high. The DeviceInfo instance must exist, since the null check comes before the read.
int32_t DeviceCategory()
{
    return qorv::codegen::NullCheck(Skarrow_DeviceInfo_get_Instance(nullptr))->performanceLevel;
}

// A model entry counts as usable only when it exists and its mesh is alive. ApplyModel relies on
// this to report a missing variant as false.
bool HasMesh(Skarrow_PerformanceModel_t* info)
{
    return info != nullptr && Alive(info->Mesh);
}
} // namespace SkarrowTrackDeviceObjects

// --- PerformanceModel, PerformanceLevelModelInfo ---------------------------------------------------

extern "C" void Skarrow_PerformanceModel_ctor(Skarrow_PerformanceModel_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_PerformanceLevelModelInfo_ctor(Skarrow_PerformanceLevelModelInfo_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// --- PerformanceModelSwitcher ----------------------------------------------------------------------

extern "C" bool Skarrow_PerformanceModelSwitcher_get_IsApplied(Skarrow_PerformanceModelSwitcher_t* self,
                                                               const QorvMethod*)
{
    return NullCheck(self)->applied;
}

// Looks up the renderer, the mesh filter and the theme manager once and keeps them. Both Awake and
// Apply call it, so it works whichever of them runs first.
extern "C" void Skarrow_PerformanceModelSwitcher_Init(Skarrow_PerformanceModelSwitcher_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PerformanceModelSwitcher_Init);
    if (NullCheck(self)->initialised)
        return;
    self->objectRenderer = reinterpret_cast<VexelEngine_Renderer_t*>(
        SkarrowTrackDeviceObjects::Find(self, QORV_CLASS("VexelEngine.Renderer")));
    self->meshFilter = reinterpret_cast<VexelEngine_MeshFilter_t*>(
        SkarrowTrackDeviceObjects::Find(self, QORV_CLASS("VexelEngine.MeshFilter")));
    self->themes = Skarrow_ThemeManager_get_Instance(nullptr);
    // Set even when a lookup found nothing. A renderer added to the object later is therefore not
    // picked up, and the users of these fields test them with Alive.
    self->initialised = true;
}

// Init has dereferenced self through its null check by the time the flag is read. If Apply was
// already called from elsewhere, the swap is not done a second time.
extern "C" void Skarrow_PerformanceModelSwitcher_Awake(Skarrow_PerformanceModelSwitcher_t* self, const QorvMethod*)
{
    Skarrow_PerformanceModelSwitcher_Init(self, nullptr);
    if (!self->applied)
        Skarrow_PerformanceModelSwitcher_Apply(self, nullptr);
}

// Puts one model's mesh and materials on the object. The result says whether the entry had a live
// mesh, not whether anything was assigned: with neither mesh filter nor renderer it still returns
// true.
extern "C" bool Skarrow_PerformanceModelSwitcher_ApplyModel(Skarrow_PerformanceModelSwitcher_t* self,
                                                            Skarrow_PerformanceModel_t* info, const QorvMethod*)
{
    NullCheck(self);
    if (!SkarrowTrackDeviceObjects::HasMesh(info))
        return false;
    if (SkarrowRoute::Alive(self->meshFilter))
        VexelEngine_MeshFilter_set_mesh_Wrapper(self->meshFilter, info->Mesh, nullptr);
    // An entry without materials keeps the ones the renderer already has and changes the mesh
    // alone.
    if (SkarrowRoute::Alive(self->objectRenderer) && info->Materials != nullptr)
        VexelEngine_Renderer_set_materials_Wrapper(self->objectRenderer, info->Materials, nullptr);
    return true;
}

// Picks the model entry for a performance level. A false result covers three cases, namely no
// model set, a level outside 0 to 2, and an entry without a live mesh, and Apply answers them all
// the same way.
extern "C" bool Skarrow_PerformanceModelSwitcher_SetModelForCategory(Skarrow_PerformanceModelSwitcher_t* self,
                                                                     int32_t category, const QorvMethod*)
{
    Skarrow_PerformanceLevelModelInfo_t* models = NullCheck(self)->Models;
    if (models == nullptr)
        return false;
    switch (category)
    {
    case 0: return Skarrow_PerformanceModelSwitcher_ApplyModel(self, models->LowPerformance, nullptr);
    case 1: return Skarrow_PerformanceModelSwitcher_ApplyModel(self, models->MediumPerformance, nullptr);
    case 2: return Skarrow_PerformanceModelSwitcher_ApplyModel(self, models->HighPerformance, nullptr);
    default: return false;
    }
}

// Adapts the object to the device once. A dedicated model for the level comes first. If there is
// none and the level is not 2, the renderer's materials are replaced by the current theme's
// variants where it has them. Every path that gets past the first check ends with applied set.
extern "C" void Skarrow_PerformanceModelSwitcher_Apply(Skarrow_PerformanceModelSwitcher_t* self, const QorvMethod*)
{
    if (NullCheck(self)->applied)
        return;
    // The renderer and the theme manager are read below, and a caller may get here before Awake
    // has run.
    Skarrow_PerformanceModelSwitcher_Init(self, nullptr);
    const int32_t category = SkarrowTrackDeviceObjects::DeviceCategory();
    // The model is tried first and the level tested second, so level 2 still gets its own model.
    // Without one, level 2 keeps its original look and skips the theme variants, while levels 0
    // and 1 go on to them.
    if (Skarrow_PerformanceModelSwitcher_SetModelForCategory(self, category, nullptr) || category == 2)
    {
        self->applied = true;
        return;
    }
    Skarrow_Theme_t* theme = SkarrowRoute::Alive(self->themes)
                                 ? Skarrow_ThemeManager_GetCurrentTheme(self->themes, nullptr)
                                 : nullptr;
    if (!SkarrowRoute::Alive(self->objectRenderer) || !SkarrowRoute::Alive(theme))
    {
        // Without a renderer there is nothing to swap; without a theme there is no variant.
        self->applied = true;
        return;
    }
    QorvArray* materials = VexelEngine_Renderer_get_sharedMaterials_Wrapper(self->objectRenderer, nullptr);
    // Slots are replaced one at a time, and a slot with no live variant keeps its material. With
    // three materials and a variant for the second only, the first and third stay as they were.
    for (int32_t i = 0; materials != nullptr && i < qorv::codegen::ArrayLength(materials); ++i)
    {
        auto*& slot = qorv::codegen::ArrayElement<VexelEngine_Material_t*>(materials, i);
        VexelEngine_Object_t* variant = nullptr;
        if (slot != nullptr &&
            Skarrow_Theme_TryGetVariant(theme, reinterpret_cast<VexelEngine_Object_t*>(slot), &variant, nullptr) &&
            SkarrowRoute::Alive(variant))
            slot = reinterpret_cast<VexelEngine_Material_t*>(variant);
    }
    // The loop edits the array alone; handing it back is what gives the renderer the new set.
    if (materials != nullptr)
        VexelEngine_Renderer_set_sharedMaterials_Wrapper(self->objectRenderer, materials, nullptr);
    self->applied = true;
}

// --- PerformanceGate -------------------------------------------------------------------------------

extern "C" void Skarrow_PerformanceGate_Start(Skarrow_PerformanceGate_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (Skarrow_DeviceInfo_IsPerformanceLevelAtLeast(Skarrow_DeviceInfo_get_Instance(nullptr), self->MinPerformance, nullptr))
        return;
    VexelEngine_Object_Destroy_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(
            SkarrowTrackDeviceObjects::AsComponent(self), nullptr)),
        nullptr);
}

// --- TrackObjectVisibility -------------------------------------------------------------------------

namespace SkarrowTrackDeviceObjects
{
// The object's track object, added when there is none; null when adding destroyed the caller.
Skarrow_TrackObject_t* TrackObjectOf(void* self, QorvClass* trackObjectClass, const QorvMethod* addComponent)
{
    // An existing track object is reused, so several scripts on one object subscribe to the same
    // events.
    auto* track = reinterpret_cast<Skarrow_TrackObject_t*>(Find(self, trackObjectClass));
    if (track != nullptr)
        return track;
    auto* gameObject = VexelEngine_Component_get_gameObject_Wrapper(AsComponent(self), nullptr);
    track = reinterpret_cast<Skarrow_TrackObject_t*>(
        VexelEngine_GameObject_AddComponent_System_Type(gameObject, TypeOf(trackObjectClass), addComponent));
    // Adding a component can run script code that destroys either side, so both are tested before
    // the pointer is handed out.
    return Alive(self) && Alive(track) ? track : nullptr;
}
} // namespace SkarrowTrackDeviceObjects

// Subscribes to the track object's activation events, finds the collider to enable later, and
// leaves the piece hidden. It stays hidden until OnActivated or Show runs.
extern "C" void Skarrow_TrackObjectVisibility_Start(Skarrow_TrackObjectVisibility_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackObjectVisibility_Start);
    NullCheck(self);
    Skarrow_TrackObject_t* track = SkarrowTrackDeviceObjects::TrackObjectOf(
        self, QORV_CLASS("Skarrow.TrackObject"), QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"));
    // A null track can mean that this object is gone or only that the track object is not alive.
    // This check separates the two: in the second case the collider search and the hiding still
    // take place.
    if (!SkarrowRoute::Alive(self))
        return;
    if (track != nullptr)
    {
        Skarrow_TrackObject_add_Activated(
            track,
            SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                   QORV_METHOD("Skarrow.TrackObjectVisibility::OnActivated")),
            nullptr);
        Skarrow_TrackObject_add_Deactivated(
            track,
            SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                   QORV_METHOD("Skarrow.TrackObjectVisibility::OnDeactivated")),
            nullptr);
    }
    System_Type_t* colliderType = SkarrowTrackDeviceObjects::TypeOf(QORV_CLASS("VexelEngine.Collider"));
    self->pieceCollider = nullptr;
    // Walks from the object itself up through its parents and stops at the nearest live collider.
    // If both the parent and the grandparent have one, the parent's is taken. If none has,
    // pieceCollider stays null and EnableCollider does nothing.
    for (VexelEngine_Transform_t* at = VexelEngine_Component_get_transform_Wrapper(
             SkarrowTrackDeviceObjects::AsComponent(self), nullptr);
         SkarrowRoute::Alive(at); at = VexelEngine_Transform_get_parent(at, nullptr))
    {
        VexelEngine_Component_t* found = VexelEngine_Component_GetComponent_System_Type(
            SkarrowTrackDeviceObjects::AsComponent(at), colliderType, nullptr);
        if (SkarrowRoute::Alive(found))
        {
            self->pieceCollider = reinterpret_cast<VexelEngine_Collider_t*>(found);
            break;
        }
    }
    // Comes last and touches renderers only, so the collider found above keeps whatever enabled
    // state it has.
    Skarrow_TrackObjectVisibility_SetShown(self, false, nullptr);
}

// Detaches both handlers. It uses Find instead of TrackObjectOf, because the latter would add a
// new track object during teardown when there is none.
extern "C" void Skarrow_TrackObjectVisibility_OnDestroy(Skarrow_TrackObjectVisibility_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackObjectVisibility_OnDestroy);
    auto* track = reinterpret_cast<Skarrow_TrackObject_t*>(
        SkarrowTrackDeviceObjects::Find(NullCheck(self), QORV_CLASS("Skarrow.TrackObject")));
    if (track == nullptr)
        return;
    // The delegate is built from the same object and method as in Start, which is what lets it
    // stand for the one added there.
    Skarrow_TrackObject_remove_Activated(
        track,
        SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                               QORV_METHOD("Skarrow.TrackObjectVisibility::OnActivated")),
        nullptr);
    Skarrow_TrackObject_remove_Deactivated(
        track,
        SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                               QORV_METHOD("Skarrow.TrackObjectVisibility::OnDeactivated")),
        nullptr);
}

// The one place where visibility changes: the main renderer, the linked toggle and the extra
// renderers all follow the same flag. Each is optional, and missing or destroyed ones are skipped.
extern "C" void Skarrow_TrackObjectVisibility_SetShown(Skarrow_TrackObjectVisibility_t* self, bool shown,
                                                       const QorvMethod*)
{
    NullCheck(self);
    if (SkarrowRoute::Alive(self->mainRenderer))
        VexelEngine_Renderer_set_enabled_Wrapper(self->mainRenderer, shown, nullptr);
    if (SkarrowRoute::Alive(self->linkedToggle))
    {
        if (shown)
            Skarrow_TrackObjectRendererToggle_ShowRenderers(self->linkedToggle, nullptr);
        else
            Skarrow_TrackObjectRendererToggle_HideRenderers(self->linkedToggle, nullptr);
    }
    auto* extra = self->extraRenderers;
    for (int32_t i = 0; i < SkarrowRoute::Count(extra); ++i)
    {
        auto* renderer = SkarrowRoute::At<VexelEngine_Renderer_t*>(extra, i);
        if (SkarrowRoute::Alive(renderer))
            VexelEngine_Renderer_set_enabled_Wrapper(renderer, shown, nullptr);
    }
    // Records the state that was asked for, even if no renderer was there to change.
    // IsMainRendererEnabled reads the renderer itself, so the two can differ when other code
    // switches it.
    self->isShown = shown;
}

extern "C" bool Skarrow_TrackObjectVisibility_get_IsShown(Skarrow_TrackObjectVisibility_t* self, const QorvMethod*)
{
    return NullCheck(self)->isShown;
}

// A missing or destroyed main renderer counts as not enabled.
extern "C" bool Skarrow_TrackObjectVisibility_IsMainRendererEnabled(Skarrow_TrackObjectVisibility_t* self,
                                                                    const QorvMethod*)
{
    NullCheck(self);
    return SkarrowRoute::Alive(self->mainRenderer) &&
           VexelEngine_Renderer_get_enabled_Wrapper(self->mainRenderer, nullptr);
}

extern "C" VexelEngine_Collider_t* Skarrow_TrackObjectVisibility_get_FoundCollider(Skarrow_TrackObjectVisibility_t* self,
                                                                                   const QorvMethod*)
{
    return NullCheck(self)->pieceCollider;
}

namespace SkarrowTrackDeviceObjects
{
// The shown callbacks are script code: the piece is checked alive again afterwards.
bool RunShown(Skarrow_TrackObjectVisibility_t* self)
{
    if (self->onShown != nullptr)
        Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onShown,
                                                                                              nullptr);
    return Alive(self);
}

// Only ever switches the collider on. Hiding a piece does not switch it off again.
void EnableCollider(Skarrow_TrackObjectVisibility_t* self)
{
    if (Alive(self->pieceCollider))
        VexelEngine_Collider_set_enabled_Wrapper(self->pieceCollider, true, nullptr);
}
} // namespace SkarrowTrackDeviceObjects

// Handler for the track object's Activated event. The game object is made active before the
// callbacks run, and the renderers are switched on last, so during the callbacks isShown still has
// its earlier value.
extern "C" void Skarrow_TrackObjectVisibility_OnActivated(Skarrow_TrackObjectVisibility_t* self, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_GameObject_SetActive_Wrapper(
        VexelEngine_Component_get_gameObject_Wrapper(SkarrowTrackDeviceObjects::AsComponent(self), nullptr), true,
        nullptr);
    if (!SkarrowTrackDeviceObjects::RunShown(self))
        return;
    SkarrowTrackDeviceObjects::EnableCollider(self);
    Skarrow_TrackObjectVisibility_SetShown(self, true, nullptr);
}

// The mirror of OnActivated, but without callbacks and without touching the collider.
extern "C" void Skarrow_TrackObjectVisibility_OnDeactivated(Skarrow_TrackObjectVisibility_t* self, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_GameObject_SetActive_Wrapper(
        VexelEngine_Component_get_gameObject_Wrapper(SkarrowTrackDeviceObjects::AsComponent(self), nullptr), false,
        nullptr);
    // Deactivating the game object can run other scripts, so the piece is tested again before its
    // renderers are used.
    if (SkarrowRoute::Alive(self))
        Skarrow_TrackObjectVisibility_SetShown(self, false, nullptr);
}

// Shows the piece without changing the game object's active state. Unlike OnActivated it enables
// the collider before the callbacks, so they already find it on.
extern "C" void Skarrow_TrackObjectVisibility_Show(Skarrow_TrackObjectVisibility_t* self, const QorvMethod*)
{
    SkarrowTrackDeviceObjects::EnableCollider(NullCheck(self));
    if (!SkarrowTrackDeviceObjects::RunShown(self))
        return;
    Skarrow_TrackObjectVisibility_SetShown(self, true, nullptr);
}

// Switches the renderers off but leaves the game object active and the collider as it is, unlike
// OnDeactivated, which also deactivates the object.
extern "C" void Skarrow_TrackObjectVisibility_Hide(Skarrow_TrackObjectVisibility_t* self, const QorvMethod*)
{
    Skarrow_TrackObjectVisibility_SetShown(self, false, nullptr);
}

// Derives a kind number from a word contained in the object's name. "Track_Wide_03" gives 32. When
// no word matches, or the object is not alive, it logs an error and falls back to 8, the same
// number as "Small".
extern "C" int32_t Skarrow_TrackObjectVisibility_GetKindFromName(VexelEngine_GameObject_t* gameObject,
                                                                 const QorvMethod*)
{
    const std::string name = SkarrowRoute::NameOf(gameObject);
    struct KindText
    {
        const char* text;
        int32_t kind;
    };
    // The order matters, because the first word found wins: a name with both "Large" and "Tiny"
    // gives 4, not 2. The search is case-sensitive, so "small" does not match "Small".
    static const KindText kinds[] = {{"Small", 8}, {"Large", 4}, {"Wide", 32}, {"Tiny", 2}};
    if (SkarrowRoute::Alive(gameObject))
        for (const KindText& entry : kinds)
            if (name.find(entry.text) != std::string::npos)
                return entry.kind;
    SkarrowRoute::LogError("TrackObjectVisibility: no kind in the name of " + name, gameObject);
    return 8;
}

// --- LowTierMaterialSwap ---------------------------------------------------------------------------

extern "C" void Skarrow_LowTierMaterialSwap_Start(Skarrow_LowTierMaterialSwap_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LowTierMaterialSwap_Start);
    NullCheck(self);
    if (!SkarrowRoute::Alive(self->targetRenderer))
        return;
    // maxTier is inclusive. With maxTier 1, levels 0 and 1 get the swap and level 2 returns here.
    if (self->maxTier < SkarrowTrackDeviceObjects::DeviceCategory())
        return;
    QorvArray* shared = VexelEngine_Renderer_get_sharedMaterials_Wrapper(self->targetRenderer, nullptr);
    if (shared == nullptr)
        return;
    QorvClass* materialClass = QORV_CLASS("VexelEngine.Material");
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(shared); ++i)
    {
        auto*& slot = qorv::codegen::ArrayElement<VexelEngine_Material_t*>(shared, i);
        // Empty or destroyed slots stay as they are, so the remaining materials keep their
        // positions in the array.
        if (!SkarrowRoute::Alive(slot))
            continue;
        auto* copy = qorv::codegen::New<VexelEngine_Material_t>(materialClass);
        // The shader is set on a new copy, because changing the shared material itself would alter
        // every other object that uses it.
        VexelEngine_Material_ctor_VexelEngine_Material(copy, slot, nullptr);
        if (SkarrowRoute::Alive(self->replacementShader))
            VexelEngine_Material_set_shader_Wrapper(copy, self->replacementShader, nullptr);
        slot = copy;
    }
    // Assigned once after the loop, so the renderer receives the complete set and not one slot at
    // a time.
    VexelEngine_Renderer_set_materials_Wrapper(self->targetRenderer, shared, nullptr);
}

// --- RandomMirror ----------------------------------------------------------------------------------

extern "C" void Skarrow_RandomMirror_Awake(Skarrow_RandomMirror_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RandomMirror_Awake);
    NullCheck(self);
    Skarrow_TrackObject_t* track = SkarrowTrackDeviceObjects::TrackObjectOf(
        self, QORV_CLASS("Skarrow.TrackObject"), QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"));
    if (!SkarrowRoute::Alive(self))
        return;
    // Kept so that OnDestroy can detach without a new lookup. It may be null, in which case
    // nothing is subscribed.
    self->trackObject = track;
    if (track != nullptr)
        Skarrow_TrackObject_add_Activated(
            track,
            SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                   QORV_METHOD("Skarrow.RandomMirror::OnActivated")),
            nullptr);
    VexelEngine_Transform_t* own =
        VexelEngine_Component_get_transform_Wrapper(SkarrowTrackDeviceObjects::AsComponent(self), nullptr);
    const int32_t count = VexelEngine_Transform_get_childCount_Wrapper(own, nullptr);
    // The list is taken once. Children added later are not mirrored, and deeper descendants move
    // only along with their parents.
    QorvArray* children = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Transform"), count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(children, i) =
            VexelEngine_Transform_GetChild_Wrapper(own, i, nullptr);
    self->children = children;
}

extern "C" void Skarrow_RandomMirror_OnDestroy(Skarrow_RandomMirror_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RandomMirror_OnDestroy);
    Skarrow_TrackObject_t* track = NullCheck(self)->trackObject;
    // Cleared before the handler is removed, so a repeated call finds no track object and returns.
    self->trackObject = nullptr;
    if (!SkarrowRoute::Alive(track))
        return;
    Skarrow_TrackObject_remove_Activated(
        track,
        SkarrowRoute::Handler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                               QORV_METHOD("Skarrow.RandomMirror::OnActivated")),
        nullptr);
}

// Runs on each activation and either keeps or flips the x position of all cached children
// together, so their arrangement is mirrored as a whole.
extern "C" void Skarrow_RandomMirror_OnActivated(Skarrow_RandomMirror_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Maps the random integer to a sign: 0 gives 2 * 0 - 1 = -1, and 1 gives 2 * 1 - 1 = 1. It is
    // drawn once, before the loop, because a draw per child would break up the arrangement.
    const float sign = static_cast<float>(2 * VexelEngine_Random_RandomRangeInt_Wrapper(0, 2, nullptr) - 1);
    QorvArray* children = self->children;
    for (int32_t i = 0; children != nullptr && i < qorv::codegen::ArrayLength(children); ++i)
    {
        auto* child = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(children, i);
        // A cached child may have been destroyed since Awake; the others are still mirrored.
        if (!SkarrowRoute::Alive(child))
            continue;
        Vector3f local = VexelEngine_Transform_get_localPosition(child, nullptr);
        // The sign applies to the current position, not to a stored original. A child at x = 3
        // goes to -3 on a draw of -1, and a second -1 at the next activation brings it back to 3.
        // The distance from the centre never changes.
        local.x *= sign;
        VexelEngine_Transform_set_localPosition(child, local, nullptr);
    }
}
