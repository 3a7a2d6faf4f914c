// The character rig's body, props, board and attached objects, its model and faces, its power-up
// view, and the body's part map (CharacterRig.decl).
//
// Instantiating wakes the clone's scripts, which may destroy anything, the rig included: the rig is
// compared with the engine's null again after each instantiation.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Skarrow/AssetLoaderChannel.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AssetLoader.h"
#include "Skarrow/CharacterBoardFactory.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterItem.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/CharacterPartsMap.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/CharacterSoundEvents.h"
#include "Skarrow/ExpressionFace.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/Layers.h"
#include "Skarrow/OutfitLoader.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/VariantFace.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/SkinnedMeshRenderer.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"
#include "Skarrow/CharacterRig.usages.h"

using qorv::codegen::NullCheck;

namespace CharacterRigBodies
{
using GameObjectList = System_Collections_Generic_List_1_VexelEngine_GameObject_t;

// Takes an untyped pointer so the same test serves game objects, components, renderers and assets.
// A plain null check is not enough, because an object the engine has destroyed can still have a
// non-null pointer here.
bool RigLive(const void* target)
{
    // The cast from void* is unchecked, so only pointers to engine objects may be passed in.
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Turns a destroyed object into a plain null, so callers can go on with an ordinary nullptr
// comparison and never hand a dead object to the engine.
template <class T> T* RigLiveOrNull(T* target)
{
    return RigLive(target) ? target : nullptr;
}

// The part map's counts (CharacterPartsMap.SlotCount, PartRendererCount).
constexpr int32_t kSlotCount = 16;
// BuildBody lists exactly five partRenderer fields in a local array and loops up to this count.
// Raising it without adding a field there would index past that array.
constexpr int32_t kPartRendererCount = 5;

// The reflection type object is what the engine's GetComponent family takes as its search key.
System_Type_t* RigClassType(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// The argument must be a component. A game object would pass the cast just as quietly, so
// transforms of game objects are fetched with VexelEngine_GameObject_get_transform_Wrapper
// instead.
VexelEngine_Transform_t* TransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(component),
                                                       nullptr);
}

// Like TransformOf, this relies on the caller passing a component, since the cast checks nothing.
VexelEngine_GameObject_t* GameObjectOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(component),
                                                        nullptr);
}

// A null or destroyed renderer is skipped, which lets callers pass fields for parts and props that
// may not exist.
void SetRendererOn(VexelEngine_Renderer_t* renderer, bool on)
{
    if (RigLive(renderer))
        VexelEngine_Renderer_set_enabled_Wrapper(renderer, on, nullptr);
}

// The engine carries out the destruction at the end of the frame, so the object can still pass
// RigLive until then. Callers that keep a pointer to it therefore clear their field themselves.
void Destroy(void* object)
{
    if (RigLive(object))
        VexelEngine_Object_Destroy_VexelEngine_Object(static_cast<VexelEngine_Object_t*>(object), nullptr);
}

// The transform under the parent (none: a root) with local position zero, identity rotation and
// unit scale.
void PlaceNeutral(VexelEngine_Transform_t* transform, VexelEngine_Transform_t* parent)
{
    // The parent is set before the local values, since those are relative to it. The false
    // argument stops the engine from recomputing them to keep the old world placement. A destroyed
    // parent counts as none.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(transform, RigLiveOrNull(parent), false,
                                                                          nullptr);
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(transform, Quaternionf(0, 0, 0, 1), nullptr);
    VexelEngine_Transform_set_localScale(transform, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
}

// A clone of the prefab placed neutrally under the parent; null for a missing prefab, or when the
// clone's scripts destroyed it or the rig.
VexelEngine_GameObject_t* Spawn(Skarrow_CharacterRig_t* rig, VexelEngine_GameObject_t* prefab,
                                VexelEngine_Transform_t* parent, QorvClass* gameObjectClass)
{
    // A prefab that was not assigned is a normal case, so this returns null without logging.
    if (!RigLive(prefab))
        return nullptr;
    // IsInst yields null when the result is not a game object, and the liveness test below then
    // handles that together with a clone that destroyed itself.
    auto* made = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(prefab),
                                                          nullptr),
        gameObjectClass);
    if (!RigLive(made))
        return nullptr;
    // The parent was worked out by the caller before the clone's scripts ran, so it has to be
    // tested again along with the rig.
    if (!RigLive(rig) || !RigLive(parent))
    {
        // The clone has no parent yet and no field refers to it, so it would stay behind as a root
        // object if it were not destroyed here.
        Destroy(made);
        return nullptr;
    }
    // Placement comes last, once clone, rig and parent are known to be alive. The clone's active
    // state is not changed here; callers that need it shown or hidden set that themselves.
    PlaceNeutral(VexelEngine_GameObject_get_transform_Wrapper(made, nullptr), parent);
    return made;
}

// The search goes through the transform because the children lookup takes a component. The true
// argument includes inactive children, so a prefab whose renderer sits on a switched-off child
// still works.
VexelEngine_Renderer_t* RendererInChildren(VexelEngine_GameObject_t* object, System_Type_t* rendererType)
{
    return RigLiveOrNull(reinterpret_cast<VexelEngine_Renderer_t*>(VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(VexelEngine_GameObject_get_transform_Wrapper(object, nullptr)),
        rendererType, true, nullptr)));
}

// Looks on the object itself only, unlike RendererInChildren. Both have the same signature, so
// RendererProp can take either as its find argument.
VexelEngine_Renderer_t* RendererOn(VexelEngine_GameObject_t* object, System_Type_t* rendererType)
{
    return RigLiveOrNull(reinterpret_cast<VexelEngine_Renderer_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(object, rendererType, nullptr)));
}

GameObjectList* NewObjectList(QorvClass* listClass)
{
    return SkarrowRoute::NewList<VexelEngine_GameObject_t*, GameObjectList>(listClass);
}

using ItemList = System_Collections_Generic_List_1_Skarrow_CharacterItem_t;

ItemList* NewItemList(QorvClass* listClass)
{
    return SkarrowRoute::NewList<Skarrow_CharacterItem_t*, ItemList>(listClass);
}

// A missing array, an index outside it and a destroyed entry all give null, so callers need one
// check only. With 16 entries, index 15 is the last that answers, while -1 and 16 give null.
template <class T> T* ArrayEntry(QorvArray* array, int32_t index)
{
    if (array == nullptr || index < 0 || index >= int32_t(qorv::codegen::ArrayLength(array)))
        return nullptr;
    return RigLiveOrNull(qorv::codegen::ArrayElement<T*>(array, index));
}

// The parent of a prop: the slot, else the rig.
VexelEngine_Transform_t* PropParent(Skarrow_CharacterRig_t* self, int32_t slot)
{
    // Falls back to the rig's own transform when the slot is empty or the body is not built yet,
    // so a prop still gets a parent.
    VexelEngine_Transform_t* parent = Skarrow_CharacterRig_GetSlot(self, slot, nullptr);
    return parent != nullptr ? parent : TransformOf(self);
}
} // namespace CharacterRigBodies

// --- CharacterPartsMap ----------------------------------------------------------------------------

extern "C" VexelEngine_Transform_t* Skarrow_CharacterPartsMap_GetSlot(Skarrow_CharacterPartsMap_t* self,
                                                                      int32_t slot, const QorvMethod*)
{
    // Slots count from one and the array from zero: slot 16 reads index 15. Slot 0 becomes index
    // -1, which ArrayEntry answers with null.
    return CharacterRigBodies::ArrayEntry<VexelEngine_Transform_t>(NullCheck(self)->slots, slot - 1);
}

// Parts count from one as slots do, so part 5 reads index 4 and part 0 gives null.
extern "C" VexelEngine_Renderer_t* Skarrow_CharacterPartsMap_GetPartRenderer(Skarrow_CharacterPartsMap_t* self,
                                                                             int32_t part, const QorvMethod*)
{
    return CharacterRigBodies::ArrayEntry<VexelEngine_Renderer_t>(NullCheck(self)->partRenderers, part - 1);
}

// Kinds count from zero, unlike slots and parts, so the index is passed on without subtracting
// one.
extern "C" VexelEngine_Transform_t*
Skarrow_CharacterPartsMap_GetAttachPoint(Skarrow_CharacterPartsMap_t* self, int32_t kind, const QorvMethod*)
{
    return CharacterRigBodies::ArrayEntry<VexelEngine_Transform_t>(NullCheck(self)->attachPoints, kind);
}

// One accessor per attach-point kind (CharacterAttachPoint).
#define SKARROW_PARTS_MAP_POINT(Accessor, kind)                                                              \
    extern "C" VexelEngine_Transform_t* Skarrow_CharacterPartsMap_get_##Accessor(                            \
        Skarrow_CharacterPartsMap_t* self, const QorvMethod*)                                                \
    {                                                                                                        \
        return Skarrow_CharacterPartsMap_GetAttachPoint(self, kind, nullptr);                                \
    }
// These numbers are positions in the attachPoints array, so the array must hold its transforms in
// this same order. An array that is too short makes the later accessors return null rather than
// fail.
SKARROW_PARTS_MAP_POINT(AttachPoint, 0)
SKARROW_PARTS_MAP_POINT(HeadPoint, 1)
SKARROW_PARTS_MAP_POINT(FacePoint, 2)
SKARROW_PARTS_MAP_POINT(NeckPoint, 3)
SKARROW_PARTS_MAP_POINT(BackPoint, 4)
SKARROW_PARTS_MAP_POINT(ChestPoint, 5)
SKARROW_PARTS_MAP_POINT(HipsPoint, 6)
SKARROW_PARTS_MAP_POINT(LeftHandPoint, 7)
SKARROW_PARTS_MAP_POINT(LeftFootPoint, 8)
SKARROW_PARTS_MAP_POINT(RightFootPoint, 9)
SKARROW_PARTS_MAP_POINT(LeftShoulderPoint, 10)
SKARROW_PARTS_MAP_POINT(RightShoulderPoint, 11)
#undef SKARROW_PARTS_MAP_POINT

// --- Body -----------------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterRig_ctor(Skarrow_CharacterRig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_ctor);
    QorvClass* listClass = QORV_CLASS("System.Collections.Generic.List<VexelEngine.GameObject>");
    // The lists exist from construction on, before Awake or Start. AttachObject and AttachItem
    // still create their own list when they find it null.
    NullCheck(self)->boardParts = CharacterRigBodies::NewObjectList(listClass);
    self->attachedObjects = CharacterRigBodies::NewObjectList(listClass);
    self->attachedComponents = CharacterRigBodies::NewItemList(QORV_CLASS("System.Collections.Generic.List<Skarrow.CharacterItem>"));
}

// Returns true only once the rig's body fields are filled. Each failure returns before the first
// of them is written, so a rig whose build failed keeps the values it had.
extern "C" bool Skarrow_CharacterRig_BuildBody(Skarrow_CharacterRig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_BuildBody);
    using namespace CharacterRigBodies;
    NullCheck(self);
    // The body hangs under the assigned bodyParent if there is a live one, otherwise directly
    // under the rig.
    VexelEngine_Transform_t* parent =
        RigLive(self->bodyParent) ? VexelEngine_GameObject_get_transform_Wrapper(self->bodyParent, nullptr)
                                : TransformOf(self);
    // Null here covers a missing prefab as well as scripts that destroyed the clone, the parent or
    // the rig, and nothing has been stored in any of these cases.
    VexelEngine_GameObject_t* body = Spawn(self, self->bodyPrefab, parent, QORV_CLASS("VexelEngine.GameObject"));
    if (body == nullptr)
        return false;
    // The part map has to sit on the root object of the body prefab, because children are not
    // searched.
    auto* map = RigLiveOrNull(reinterpret_cast<Skarrow_CharacterPartsMap_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        body, RigClassType(QORV_CLASS("Skarrow.CharacterPartsMap")), nullptr)));
    if (map == nullptr)
    {
        SkarrowRoute::LogError("CharacterRig: the body prefab has no CharacterPartsMap", self);
        // Without a map there are no slots or renderers to work with, so the clone is taken away
        // again instead of standing in the scene unused.
        Destroy(body);
        return false;
    }
    // A body prefab kept as an inactive object of the scene gives an inactive clone: the body shows.
    VexelEngine_GameObject_SetActive_Wrapper(body, true, nullptr);
    // Activating the body can wake scripts of its own, just as instantiating does, so rig, body
    // and map are all tested again before anything is stored.
    if (!RigLive(self) || !RigLive(body) || !RigLive(map))
        return false;
    self->body = body;
    self->partsMap = map;
    const int32_t slotCount = kSlotCount;
    // The rig keeps its own copy of the slots, with slot n at index n - 1. A slot the map lacks is
    // stored as null, which keeps the following slots at their places.
    QorvArray* slots = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Transform"), slotCount);
    for (int32_t slot = 1; slot <= slotCount; ++slot)
        qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(slots, slot - 1) =
            Skarrow_CharacterPartsMap_GetSlot(map, slot, nullptr);
    self->slots = slots;
    // Slot 1 is kept as a game object in boardMount as well, and the rig's GetSlot answers slot 1
    // from that field instead of from the array.
    VexelEngine_Transform_t* anchor = Skarrow_CharacterPartsMap_GetSlot(map, 1, nullptr);
    self->boardMount = anchor != nullptr ? GameObjectOf(anchor) : nullptr;
    self->bodyRenderer = RigLiveOrNull(map->bodyRenderer);
    // The renderers live in five separate fields, so the loop reaches them through their
    // addresses: part 3 uses parts[2], which is partRenderer3.
    VexelEngine_Renderer_t** parts[] = {&self->partRenderer1, &self->partRenderer2, &self->partRenderer3,
                                        &self->partRenderer4, &self->partRenderer5};
    for (int32_t part = 1; part <= kPartRendererCount; ++part)
    {
        *parts[part - 1] = Skarrow_CharacterPartsMap_GetPartRenderer(map, part, nullptr);
        // Body parts start hidden. ApplyModel later switches the second one on when it gives it
        // the model's mesh.
        SetRendererOn(*parts[part - 1], false);
    }
    self->bodyAnimation = RigLiveOrNull(map->bodyAnimation);
    return true;
}

namespace CharacterRigBodies
{
// The follower under the rig with its renderer switched on, once; false when its scripts destroyed
// the rig.
bool MakeFollower(Skarrow_CharacterRig_t* self, QorvClass* gameObjectClass, System_Type_t* rendererType)
{
    // An existing follower and a missing prefab both count as success, since neither is a reason
    // for Start to stop.
    if (RigLive(self->follower) || !RigLive(self->followerPrefab))
        return true;
    VexelEngine_GameObject_t* made = Spawn(self, self->followerPrefab, TransformOf(self), gameObjectClass);
    // Spawn returns null both when the rig is gone and when just the clone is missing. Testing the
    // rig first tells the two apart: only a dead rig gives false.
    if (!RigLive(self))
        return false;
    if (made == nullptr)
        return true;
    // The follower is stored before its renderer is looked up, so a follower without a renderer is
    // still remembered and not made a second time.
    self->follower = made;
    self->followerRenderer = RendererInChildren(made, rendererType);
    SetRendererOn(self->followerRenderer, true);
    // Tested once more because the caller goes on to use the rig straight away.
    return RigLive(self);
}
} // namespace CharacterRigBodies

// The steps run in a fixed order: body, follower, prop A, then the character. Prop A hangs under a
// slot that exists only after the body is built, and the model needs the body's renderer and part
// map.
extern "C" void Skarrow_CharacterRig_Start(Skarrow_CharacterRig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_Start);
    using namespace CharacterRigBodies;
    // The body is built once: a rig whose body exists already keeps it.
    if (RigLive(NullCheck(self)->body) && RigLive(self->partsMap))
        return;
    // BuildBody has already logged a body without a map. In each failing case the rig is left
    // without follower, prop and character.
    if (!RigLive(self->bodyPrefab) || !Skarrow_CharacterRig_BuildBody(self, nullptr) || !RigLive(self))
        return;
    if (!MakeFollower(self, QORV_CLASS("VexelEngine.GameObject"), RigClassType(QORV_CLASS("VexelEngine.Renderer"))))
        return;
    // Prop A is created now and switched off, so the first later use needs no instantiation.
    // GetPropA returns null when there is no prefab, and then there is nothing to hide.
    if (VexelEngine_GameObject_t* prop = Skarrow_CharacterRig_GetPropA(self, nullptr))
        VexelEngine_GameObject_SetActive_Wrapper(prop, false, nullptr);
    // Creating prop A and switching it off can both run scripts, so the rig is tested before the
    // engine searches its parents.
    if (!RigLive(self))
        return;
    // The running character's rig shows the profile's character as the run starts.
    QorvObject* character = reinterpret_cast<QorvObject*>(VexelEngine_Component_GetComponentInParent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), RigClassType(QORV_CLASS("Skarrow.Character")), nullptr));
    // A rig that has no Skarrow.Character on itself or above it stops here and shows no model
    // until one is requested by other means.
    if (RigLive(character))
        Skarrow_CharacterRig_LoadSelectedCharacter(self, nullptr);
}

// Answers null for an empty slot, for a number outside 1 to 16 and for a rig whose body has not
// been built.
extern "C" VexelEngine_Transform_t* Skarrow_CharacterRig_GetSlot(Skarrow_CharacterRig_t* self, int32_t slot,
                                                                 const QorvMethod*)
{
    using namespace CharacterRigBodies;
    NullCheck(self);
    // Slot 1 follows boardMount, so a change of that field takes effect at once for boards and for
    // prop D. The first entry of the slots array is not read here.
    if (slot == 1)
        return RigLive(self->boardMount) ? VexelEngine_GameObject_get_transform_Wrapper(self->boardMount, nullptr)
                                       : nullptr;
    // For example, slot 10 reads index 9 and slot 17 reads index 16, which lies past the 16
    // entries and gives null.
    return ArrayEntry<VexelEngine_Transform_t>(self->slots, slot - 1);
}

extern "C" VexelEngine_Transform_t* Skarrow_CharacterRig_get_BoardAnchor(Skarrow_CharacterRig_t* self,
                                                                         const QorvMethod*)
{
    return Skarrow_CharacterRig_GetSlot(self, 1, nullptr);
}

// Gives the mount's game object, where get_BoardAnchor gives its transform. Both return null once
// the mount is destroyed.
extern "C" VexelEngine_GameObject_t* Skarrow_CharacterRig_GetBoardAnchorObject(Skarrow_CharacterRig_t* self,
                                                                               const QorvMethod*)
{
    return CharacterRigBodies::RigLiveOrNull(NullCheck(self)->boardMount);
}

// --- Props ----------------------------------------------------------------------------------------

extern "C" VexelEngine_GameObject_t* Skarrow_CharacterRig_GetPropA(Skarrow_CharacterRig_t* self,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_GetPropA);
    using namespace CharacterRigBodies;
    // The prop is made on first use and kept. If it has been destroyed since, the test fails and
    // the next call makes a new one.
    if (RigLive(NullCheck(self)->propA))
        return self->propA;
    // The prop comes back in whatever active state its prefab has, so showing or hiding it is up
    // to the caller, as Start does.
    VexelEngine_GameObject_t* made = Spawn(self, self->propPrefabA, PropParent(self, 16), QORV_CLASS("VexelEngine.GameObject"));
    // A failed spawn leaves the field as it was, so a later call tries again. It is also the only
    // sign that the rig may be gone, which is why the rig is written to only for a non-null clone.
    if (made != nullptr)
        self->propA = made;
    return made;
}

namespace CharacterRigBodies
{
// A prop kept by its renderer: the stored one while it is alive, else a clone of the prefab under
// the slot whose renderer (found by `find`) is stored switched off.
VexelEngine_Renderer_t* RendererProp(Skarrow_CharacterRig_t* self, VexelEngine_Renderer_t*& stored,
                                     VexelEngine_GameObject_t* prefab, int32_t slot,
                                     VexelEngine_Renderer_t* (*find)(VexelEngine_GameObject_t*, System_Type_t*),
                                     QorvClass* gameObjectClass, System_Type_t* rendererType)
{
    // The stored renderer stands for the whole prop. Its visibility is returned as it is, so
    // asking for a prop that is already shown does not hide it.
    if (RigLive(stored))
        return stored;
    // The parameter stored is a reference into the rig. Spawn returns null when the rig was
    // destroyed, so returning on null also keeps the later write away from a dead rig.
    VexelEngine_GameObject_t* made = Spawn(self, prefab, PropParent(self, slot), gameObjectClass);
    if (made == nullptr)
        return nullptr;
    VexelEngine_Renderer_t* renderer = find(made, rendererType);
    // The prop is remembered only by its renderer. A clone without one could not be found again
    // and each call would add another, so it is destroyed and the error logged.
    if (renderer == nullptr)
    {
        SkarrowRoute::LogError("CharacterRig: a prop prefab has no renderer", self);
        Destroy(made);
        return nullptr;
    }
    // Only the renderer is switched off, not the object, so the caller shows the prop by enabling
    // the renderer it gets back.
    SetRendererOn(renderer, false);
    stored = renderer;
    return renderer;
}
} // namespace CharacterRigBodies

extern "C" VexelEngine_Renderer_t* Skarrow_CharacterRig_GetPropB(Skarrow_CharacterRig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_GetPropB);
    using namespace CharacterRigBodies;
    // Hangs under slot 16, the same one as prop A, and accepts a renderer anywhere below the
    // prefab's root.
    return RendererProp(NullCheck(self), self->propRendererB, self->propPrefabB, 16, RendererInChildren,
                        QORV_CLASS("VexelEngine.GameObject"), RigClassType(QORV_CLASS("VexelEngine.Renderer")));
}

extern "C" VexelEngine_Renderer_t* Skarrow_CharacterRig_GetPropC(Skarrow_CharacterRig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_GetPropC);
    using namespace CharacterRigBodies;
    // Differs from prop B only in its prefab, its field and its slot, which is 10.
    return RendererProp(NullCheck(self), self->propRendererC, self->propPrefabC, 10, RendererInChildren,
                        QORV_CLASS("VexelEngine.GameObject"), RigClassType(QORV_CLASS("VexelEngine.Renderer")));
}

extern "C" VexelEngine_Renderer_t* Skarrow_CharacterRig_GetPropD(Skarrow_CharacterRig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_GetPropD);
    using namespace CharacterRigBodies;
    // Slot 1 is the board mount, so this prop rides where the board does. RendererOn requires the
    // renderer to sit on the prefab's root object, not on a child.
    return RendererProp(NullCheck(self), self->propRendererD, self->propPrefabD, 1, RendererOn,
                        QORV_CLASS("VexelEngine.GameObject"), RigClassType(QORV_CLASS("VexelEngine.Renderer")));
}

// Works on the stored fields instead of calling the getters, because those would create props that
// were never used just to hide them. Nothing is destroyed, and prop D is left as it is.
extern "C" void Skarrow_CharacterRig_HideProps(Skarrow_CharacterRig_t* self, const QorvMethod*)
{
    using namespace CharacterRigBodies;
    NullCheck(self);
    if (RigLive(self->extraObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->extraObject, false, nullptr);
    SetRendererOn(self->propRendererC, false);
    // The third body part is switched off along with the props, although it belongs to the body
    // and not to a prop prefab.
    SetRendererOn(self->partRenderer3, false);
    SetRendererOn(self->propRendererB, false);
    if (RigLive(self->propA))
        VexelEngine_GameObject_SetActive_Wrapper(self->propA, false, nullptr);
}

// --- Board ----------------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterRig_RemoveBoard(Skarrow_CharacterRig_t* self, const QorvMethod*)
{
    using namespace CharacterRigBodies;
    // The list only forgets its entries; the objects in it are not destroyed one by one. What is
    // destroyed is the current board object.
    SkarrowRoute::Clear<VexelEngine_GameObject_t*>(NullCheck(self)->boardParts);
    if (RigLive(self->currentBoardObject))
        Destroy(self->currentBoardObject);
    // The field is cleared by hand because the board stays alive until the end of the frame.
    // Otherwise ShowBoard and HideBoard could still act on it during that time.
    self->currentBoardObject = nullptr;
}

extern "C" VexelEngine_GameObject_t* Skarrow_CharacterRig_AttachBoard(Skarrow_CharacterRig_t* self,
                                                                      VexelEngine_Behaviour_t* board,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_AttachBoard);
    using namespace CharacterRigBodies;
    // The old board goes before the new one is even checked. Attaching null is therefore the same
    // as removing the board, with null returned.
    Skarrow_CharacterRig_RemoveBoard(NullCheck(self), nullptr);
    if (!RigLive(board))
        return nullptr;
    // activeBoard keeps the behaviour and currentBoardObject its game object. The first is for
    // callers, the second is what showing, hiding and removing work on.
    self->activeBoard = board;
    VexelEngine_GameObject_t* object = GameObjectOf(board);
    self->currentBoardObject = object;
    // The board's own position, rotation and scale are overwritten, so it sits exactly on slot 1,
    // or on the rig's origin when there is no such slot.
    PlaceNeutral(TransformOf(board), PropParent(self, 1));
    return object;
}

extern "C" VexelEngine_Behaviour_t* Skarrow_CharacterRig_get_ActiveBoard(Skarrow_CharacterRig_t* self,
                                                                          const QorvMethod*)
{
    // Returns the stored reference without testing it, so a caller has to compare it with the
    // engine's null before use.
    return NullCheck(self)->activeBoard;
}

extern "C" void Skarrow_CharacterRig_set_ActiveBoard(Skarrow_CharacterRig_t* self, VexelEngine_Behaviour_t* value,
                                                     const QorvMethod*)
{
    // Only the reference changes. Placing the board under the rig and replacing the old one is
    // done by AttachBoard.
    NullCheck(self)->activeBoard = value;
}

// The factory is held in the class's static fields, so all rigs share it. It has to be set before
// any of the three factory-based attach methods is called, or they log an error and return null.
extern "C" Skarrow_CharacterBoardFactory_t* Skarrow_CharacterRig_get_BoardFactory(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_get_BoardFactory);
    return Skarrow_CharacterRig_Statics(QORV_CLASS("Skarrow.CharacterRig"))->boardFactory;
}

extern "C" void Skarrow_CharacterRig_set_BoardFactory(Skarrow_CharacterBoardFactory_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_set_BoardFactory);
    Skarrow_CharacterRig_Statics(QORV_CLASS("Skarrow.CharacterRig"))->boardFactory = value;
}

namespace CharacterRigBodies
{
// The factory's board (made by `create`) attached to the rig; null without a factory (logged) or
// without a board. The factory's loaders run the board's scripts: the rig is looked at again after.
template <class Create>
VexelEngine_Behaviour_t* AttachFromFactory(Skarrow_CharacterRig_t* self, Create create)
{
    Skarrow_CharacterBoardFactory_t* factory = Skarrow_CharacterRig_get_BoardFactory(nullptr);
    if (factory == nullptr)
    {
        SkarrowRoute::LogError("CharacterRig: no board factory to create the board with", self);
        return nullptr;
    }
    // The new board is created while the old one is still in place. The old one is removed only
    // afterwards, inside AttachBoard.
    VexelEngine_Behaviour_t* board = RigLiveOrNull(create(factory));
    if (!RigLive(self))
    {
        // With the rig gone there is nothing to attach the new board to, so it is destroyed here.
        // Destroy accepts the null of a factory that made none.
        Destroy(board);
        return nullptr;
    }
    // A null board is passed on as well: AttachBoard then removes the old board and the rig ends
    // up without one.
    Skarrow_CharacterRig_AttachBoard(self, board, nullptr);
    return board;
}
} // namespace CharacterRigBodies

extern "C" VexelEngine_Behaviour_t* Skarrow_CharacterRig_AttachSelectedBoard(Skarrow_CharacterRig_t* self,
                                                                             const QorvMethod*)
{
    // The choice of board is left to the factory through a virtual call, so a different factory
    // can be set without changing the rig.
    return CharacterRigBodies::AttachFromFactory(NullCheck(self), [](Skarrow_CharacterBoardFactory_t* factory) {
        return qorv::codegen::CallVirtual<VexelEngine_Behaviour_t*>(
            factory, Skarrow_CharacterBoardFactory_CreateSelectedBoard_Slot);
    });
}

extern "C" VexelEngine_Behaviour_t* Skarrow_CharacterRig_AttachRandomBoard(Skarrow_CharacterRig_t* self,
                                                                           const QorvMethod*)
{
    return CharacterRigBodies::AttachFromFactory(NullCheck(self), [](Skarrow_CharacterBoardFactory_t* factory) {
        return qorv::codegen::CallVirtual<VexelEngine_Behaviour_t*>(factory,
                                                                    Skarrow_CharacterBoardFactory_CreateRandomBoard_Slot);
    });
}

// The board model has no owner flag to take, so the flag ends here.
extern "C" VexelEngine_Behaviour_t* Skarrow_CharacterRig_AttachBoardByName(Skarrow_CharacterRig_t* self,
                                                                           QorvString* boardName, bool,
                                                                           const QorvMethod*)
{
    // The lambda holds the bare string pointer, which is enough because AttachFromFactory calls it
    // before returning and does not keep it.
    return CharacterRigBodies::AttachFromFactory(NullCheck(self), [boardName](Skarrow_CharacterBoardFactory_t* factory) {
        return qorv::codegen::CallVirtual<VexelEngine_Behaviour_t*>(
            factory, Skarrow_CharacterBoardFactory_CreateBoard_Slot, boardName);
    });
}

// Activates the whole board object, so its scripts and children come back too, not just its
// renderer. Without a board nothing happens.
extern "C" void Skarrow_CharacterRig_ShowBoard(Skarrow_CharacterRig_t* self, const QorvMethod*)
{
    if (CharacterRigBodies::RigLive(NullCheck(self)->currentBoardObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->currentBoardObject, true, nullptr);
}

extern "C" void Skarrow_CharacterRig_HideBoard(Skarrow_CharacterRig_t* self, const QorvMethod*)
{
    if (CharacterRigBodies::RigLive(NullCheck(self)->currentBoardObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->currentBoardObject, false, nullptr);
}

// --- Attached objects -----------------------------------------------------------------------------

extern "C" VexelEngine_GameObject_t* Skarrow_CharacterRig_AttachObject(Skarrow_CharacterRig_t* self,
                                                                       VexelEngine_GameObject_t* prefab,
                                                                       VexelEngine_Transform_t* parent,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_AttachObject);
    using namespace CharacterRigBodies;
    // A missing or destroyed parent means the rig itself, so the object moves with the rig by
    // default.
    VexelEngine_GameObject_t* made = Spawn(NullCheck(self), prefab, RigLive(parent) ? parent : TransformOf(self),
                                           QORV_CLASS("VexelEngine.GameObject"));
    // Null also covers the case where the clone's scripts destroyed the rig, so the fields below
    // are touched only on a live rig.
    if (made == nullptr)
        return nullptr;
    if (self->attachedObjects == nullptr)
        self->attachedObjects =
            NewObjectList(QORV_CLASS("System.Collections.Generic.List<VexelEngine.GameObject>"));
    // Listing the object is what makes ClearAttached destroy it later. It is listed last, once it
    // is known to be alive and placed.
    SkarrowRoute::Add<VexelEngine_GameObject_t*>(self->attachedObjects, made);
    return made;
}

extern "C" void Skarrow_CharacterRig_ClearAttached(Skarrow_CharacterRig_t* self, const QorvMethod*)
{
    using namespace CharacterRigBodies;
    GameObjectList* list = NullCheck(self)->attachedObjects;
    // Returning early leaves attachedComponents alone, which is fine because AttachItem adds an
    // item only after AttachObject has listed its object.
    if (SkarrowRoute::Count(list) == 0)
        return;
    // Destroying is deferred to the end of the frame, so no script runs while the list is walked.
    for (int32_t i = 0; i < SkarrowRoute::Count(list); ++i)
        Destroy(SkarrowRoute::At<VexelEngine_GameObject_t*>(list, i));
    // Both lists are emptied in the same call, since the second holds components that sit on
    // objects in the first and die with them.
    SkarrowRoute::Clear<VexelEngine_GameObject_t*>(list);
    if (self->attachedComponents != nullptr)
        SkarrowRoute::Clear<Skarrow_CharacterItem_t*>(self->attachedComponents);
}

// Null has two meanings here. Either nothing was attached, or the object was attached but carries
// no CharacterItem; in the second case it stays under its parent and in attachedObjects.
extern "C" Skarrow_CharacterItem_t* Skarrow_CharacterRig_AttachItem(Skarrow_CharacterRig_t* self,
                                                                    VexelEngine_GameObject_t* prefab, bool setLayer,
                                                                    VexelEngine_Transform_t* parent,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_AttachItem);
    using namespace CharacterRigBodies;
    VexelEngine_GameObject_t* made = Skarrow_CharacterRig_AttachObject(NullCheck(self), prefab, parent, nullptr);
    if (made == nullptr || !RigLive(self))
        return nullptr;
    // Children are searched, inactive ones included, so the component need not be on the prefab's
    // root.
    auto* item = RigLiveOrNull(reinterpret_cast<Skarrow_CharacterItem_t*>(VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(VexelEngine_GameObject_get_transform_Wrapper(made, nullptr)),
        RigClassType(QORV_CLASS("Skarrow.CharacterItem")), true, nullptr)));
    if (item != nullptr)
    {
        if (self->attachedComponents == nullptr)
            self->attachedComponents = NewItemList(QORV_CLASS("System.Collections.Generic.List<Skarrow.CharacterItem>"));
        SkarrowRoute::Add<Skarrow_CharacterItem_t*>(self->attachedComponents, item);
    }
    // The layer is set whether or not an item was found, because it concerns the object and not
    // the component.
    if (setLayer)
    {
        Skarrow_Layers_t* layers = Skarrow_Layers_get_Instance(nullptr);
        // A negative number means there is no usable layer, and the object then keeps its prefab's
        // layers. Otherwise the root and everything below it are moved to the layer.
        if (layers != nullptr && layers->Slot4 >= 0)
            Skarrow_GameUtils_SetLayerRecursively(VexelEngine_GameObject_get_transform_Wrapper(made, nullptr),
                                                  layers->Slot4, nullptr);
    }
    return item;
}

// The parent comes before the prefab here, the reverse of AttachObject. Both are game objects, so
// swapped arguments would compile without a warning.
extern "C" VexelEngine_GameObject_t* Skarrow_CharacterRig_AttachExtra(Skarrow_CharacterRig_t* self,
                                                                      VexelEngine_GameObject_t* parent,
                                                                      VexelEngine_GameObject_t* prefab,
                                                                      QorvString* name,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_AttachExtra);
    using namespace CharacterRigBodies;
    NullCheck(self);
    // The former extra and everything attached go first, even if the new prefab then turns out to
    // be missing. A failed call therefore leaves the rig with neither.
    Destroy(self->extraObject);
    self->extraObject = nullptr;
    Skarrow_CharacterRig_ClearAttached(self, nullptr);
    VexelEngine_GameObject_t* made =
        Spawn(self, prefab,
              RigLive(parent) ? VexelEngine_GameObject_get_transform_Wrapper(parent, nullptr) : TransformOf(self),
              QORV_CLASS("VexelEngine.GameObject"));
    if (made == nullptr)
        return nullptr;
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(made), name, nullptr);
    // The extra is kept in its own field and not in attachedObjects, so ClearAttached leaves it
    // alone. HideProps and the next AttachExtra deal with it.
    self->extraObject = made;
    return made;
}

// --- The follower ---------------------------------------------------------------------------------

extern "C" VexelEngine_Renderer_t* Skarrow_CharacterRig_get_FollowerRenderer(Skarrow_CharacterRig_t* self,
                                                                             const QorvMethod*)
{
    return CharacterRigBodies::RigLiveOrNull(NullCheck(self)->followerRenderer);
}

extern "C" bool Skarrow_CharacterRig_get_FollowerVisible(Skarrow_CharacterRig_t* self, const QorvMethod*)
{
    // A rig without a follower, or whose follower was destroyed, reports not visible instead of
    // failing.
    VexelEngine_Renderer_t* renderer = Skarrow_CharacterRig_get_FollowerRenderer(self, nullptr);
    return renderer != nullptr && VexelEngine_Renderer_get_enabled_Wrapper(renderer, nullptr);
}

extern "C" void Skarrow_CharacterRig_set_FollowerVisible(Skarrow_CharacterRig_t* self, bool visible,
                                                         const QorvMethod*)
{
    // The wish is not remembered when there is no follower yet. One made later by MakeFollower
    // starts visible whatever was set before.
    CharacterRigBodies::SetRendererOn(NullCheck(self)->followerRenderer, visible);
}

extern "C" void Skarrow_CharacterRig_HideFollower(Skarrow_CharacterRig_t* self, const QorvMethod*)
{
    CharacterRigBodies::SetRendererOn(NullCheck(self)->followerRenderer, false);
}

// --- The power-ups' view --------------------------------------------------------------------------

extern "C" void Skarrow_CharacterRig_Awake(Skarrow_CharacterRig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_Awake);
    // This is a reference to the static field itself, so the assignment below changes the shared
    // instance.
    Skarrow_CharacterRig_t*& stored = Skarrow_CharacterRig_Statics(QORV_CLASS("Skarrow.CharacterRig"))->instance;
    // The first live rig keeps the place and a second one does not take it over. Only an empty
    // field or a destroyed rig is replaced.
    if (!CharacterRigBodies::RigLive(stored))
        stored = NullCheck(self);
}

extern "C" Skarrow_CharacterRig_t* Skarrow_CharacterRig_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_get_Instance);
    using namespace CharacterRigBodies;
    QorvClass* klass = QORV_CLASS("Skarrow.CharacterRig");
    Skarrow_CharacterRig_t*& stored = Skarrow_CharacterRig_Statics(klass)->instance;
    // In the usual case Awake has already stored a rig, and the scene search below is skipped.
    if (RigLive(stored))
        return stored;
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
    QorvObject* found =
        reinterpret_cast<QorvObject*>(VexelEngine_Object_FindObjectOfType_System_Type(type, nullptr));
    // The result is cached even when it is null. As null fails the test above, each further call
    // searches the scene again until a rig turns up.
    stored = RigLive(found) ? qorv::codegen::IsInst<Skarrow_CharacterRig_t>(found, klass) : nullptr;
    return stored;
}

extern "C" VexelEngine_Renderer_t* Skarrow_CharacterRig_GetPartRenderer(Skarrow_CharacterRig_t* self,
                                                                        int32_t index, const QorvMethod*)
{
    // Reads the rig's own partRenderers array and counts from zero. The part map's method of the
    // same name counts from one, and BuildBody's partRenderer1 to partRenderer5 are separate
    // fields.
    return CharacterRigBodies::ArrayEntry<VexelEngine_Renderer_t>(NullCheck(self)->partRenderers, index);
}

extern "C" void Skarrow_CharacterRig_ShowPart(Skarrow_CharacterRig_t* self, int32_t index, bool shown,
                                              const QorvMethod*)
{
    // An index outside the array gives a null renderer, which SetRendererOn ignores, so nothing
    // changes.
    CharacterRigBodies::SetRendererOn(Skarrow_CharacterRig_GetPartRenderer(self, index, nullptr), shown);
}

// --- The part map's face and outfit references ----------------------------------------------------

extern "C" Skarrow_OutfitLoader_t* Skarrow_CharacterPartsMap_get_Outfits(Skarrow_CharacterPartsMap_t* self,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterPartsMap_get_Outfits);
    using namespace CharacterRigBodies;
    // A reference that is already set and alive is used as it is. Otherwise the loader is looked
    // up on the map's own object and cached, and a failed lookup is repeated on the next call.
    if (!RigLive(NullCheck(self)->outfitLoader))
        self->outfitLoader = RigLiveOrNull(
            reinterpret_cast<Skarrow_OutfitLoader_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                GameObjectOf(self), RigClassType(QORV_CLASS("Skarrow.OutfitLoader")), nullptr)));
    return RigLiveOrNull(self->outfitLoader);
}

extern "C" VexelEngine_Object_t* Skarrow_CharacterPartsMap_GetFaceValue(Skarrow_CharacterPartsMap_t* self,
                                                                        int32_t index, const QorvMethod*)
{
    // Counts from zero. ApplyModel reads entries 0 to 3, and an entry that is missing reaches the
    // face as null.
    return CharacterRigBodies::ArrayEntry<VexelEngine_Object_t>(NullCheck(self)->faceValues, index);
}

// --- Model ----------------------------------------------------------------------------------------

namespace CharacterRigBodies
{
// The rig's faces answer only once the body is built.
bool FacesReady(Skarrow_CharacterRig_t* self)
{
    // bodyRenderer is filled by BuildBody, so before that, and after the body is destroyed, the
    // expression methods do nothing.
    return RigLive(NullCheck(self)->bodyRenderer);
}

// This face comes from the model, so ChangeModel clears it and ApplyModel sets it anew. It is null
// while no model is shown.
Skarrow_ExpressionFace_t* FaceA(Skarrow_CharacterRig_t* self)
{
    return RigLiveOrNull(self->faceA);
}

// This face comes from the body's part map, so it outlives a change of model and is merely
// initialised again for the new one.
Skarrow_VariantFace_t* FaceB(Skarrow_CharacterRig_t* self)
{
    return RigLiveOrNull(self->faceB);
}

// A renderer of another kind gives null rather than a wrongly typed pointer, since only skinned
// renderers take a mesh this way.
VexelEngine_SkinnedMeshRenderer_t* AsSkinned(VexelEngine_Renderer_t* renderer, QorvClass* skinnedClass)
{
    return RigLiveOrNull(qorv::codegen::IsInst<VexelEngine_SkinnedMeshRenderer_t>(
        reinterpret_cast<QorvObject*>(renderer), skinnedClass));
}

void RigError(const std::string& message, void* context)
{
    SkarrowRoute::LogError("CharacterRig: " + message, context);
}
} // namespace CharacterRigBodies

extern "C" void Skarrow_CharacterRig_SetExpression(Skarrow_CharacterRig_t* self, int32_t expression,
                                                   const QorvMethod*)
{
    using namespace CharacterRigBodies;
    // An expression asked for too early is dropped, not stored, so it has to be requested again
    // once body and model are there.
    if (!FacesReady(self))
        return;
    if (auto* face = FaceA(self))
        Skarrow_ExpressionFace_ShowExpression(face, expression, nullptr);
}

extern "C" void Skarrow_CharacterRig_ResetExpression(Skarrow_CharacterRig_t* self, const QorvMethod*)
{
    using namespace CharacterRigBodies;
    if (!FacesReady(self))
        return;
    if (auto* face = FaceA(self))
        Skarrow_ExpressionFace_ResetFace(face, nullptr);
}

extern "C" void Skarrow_CharacterRig_SetExpressionAndFaceVariant(Skarrow_CharacterRig_t* self,
                                                                 int32_t expression, const QorvMethod*)
{
    using namespace CharacterRigBodies;
    if (!FacesReady(self))
        return;
    // The variant is put back to 0 before the expression is shown, so the expression does not
    // appear on top of an earlier variant.
    if (auto* face = FaceB(self))
        Skarrow_VariantFace_SetVariant(face, 0, nullptr);
    // The call on the first face may have run code that destroyed the rig, and the second face is
    // read from the rig.
    if (!RigLive(self))
        return;
    if (auto* face = FaceA(self))
        Skarrow_ExpressionFace_ShowExpression(face, expression, nullptr);
}

extern "C" void Skarrow_CharacterRig_ShowExpression3(Skarrow_CharacterRig_t* self, const QorvMethod*)
{
    using namespace CharacterRigBodies;
    if (!FacesReady(self))
        return;
    // Goes first through the body's face, then shows expression 3 on the model's face. A missing
    // face is skipped without stopping the other.
    if (auto* face = FaceB(self))
        Skarrow_VariantFace_ActionA(face, nullptr);
    if (!RigLive(self))
        return;
    if (auto* face = FaceA(self))
        Skarrow_ExpressionFace_ShowExpression(face, 3, nullptr);
}

// The letters are shifted by one: this calls the face's ActionB and FaceBActionB calls its
// ActionC. ActionA is reached through ShowExpression3.
extern "C" void Skarrow_CharacterRig_FaceBActionA(Skarrow_CharacterRig_t* self, const QorvMethod*)
{
    using namespace CharacterRigBodies;
    if (!FacesReady(self))
        return;
    if (auto* face = FaceB(self))
        Skarrow_VariantFace_ActionB(face, nullptr);
}

extern "C" void Skarrow_CharacterRig_FaceBActionB(Skarrow_CharacterRig_t* self, const QorvMethod*)
{
    using namespace CharacterRigBodies;
    if (!FacesReady(self))
        return;
    if (auto* face = FaceB(self))
        Skarrow_VariantFace_ActionC(face, nullptr);
}

// ChangeModel calls this before it destroys the old model, because faceA belongs to that model and
// must still be alive to be reset.
extern "C" void Skarrow_CharacterRig_ResetFaces(Skarrow_CharacterRig_t* self, const QorvMethod*)
{
    using namespace CharacterRigBodies;
    if (!FacesReady(self))
        return;
    if (auto* face = FaceB(self))
        Skarrow_VariantFace_ResetFace(face, nullptr);
    if (!RigLive(self))
        return;
    if (auto* face = FaceA(self))
        Skarrow_ExpressionFace_ResetFace(face, nullptr);
}

extern "C" void Skarrow_CharacterRig_ApplyModel(Skarrow_CharacterRig_t* self,
                                                Skarrow_CharacterModelData_t* model, QorvString* name,
                                                int32_t outfit, bool spawnExtra, bool keepSpawned,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_ApplyModel);
    using namespace CharacterRigBodies;
    NullCheck(self);
    // A null or destroyed model leaves the rig exactly as it was, including the model already
    // shown.
    if (!RigLive(model))
        return;
    // One model at a time: a model applied over another (a load that did not go through
    // ChangeModel) replaces it.
    if (RigLive(self->currentModel) && self->currentModel != model)
        Destroy(GameObjectOf(self->currentModel));
    // Stored before any step that can return early. Even if the faces or the outfit are not
    // finished, the next change of model finds this one and destroys it.
    self->currentModel = model;
    VexelEngine_GameObject_t* modelObject = GameObjectOf(model);
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(modelObject), name, nullptr);
    // The false argument keeps the model's local placement, so it moves with the rig using the
    // offsets it was saved with.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(TransformOf(model),
                                                                          TransformOf(self), false, nullptr);
    // The model supplies the mesh, but the body's renderer draws it. A model without a main mesh
    // sets null, so the old model's mesh does not stay visible.
    if (RigLive(self->bodyRenderer))
        VexelEngine_SkinnedMeshRenderer_set_sharedMesh_Wrapper(self->bodyRenderer,
                                                               RigLiveOrNull(model->mainMesh), nullptr);
    Skarrow_CharacterPartsMap_t* map = RigLiveOrNull(self->partsMap);
    // Read again from the map for each model, and cleared if the map is gone, so no face of a lost
    // body is kept.
    self->faceB = map != nullptr ? RigLiveOrNull(map->faceB) : nullptr;
    // Null when the second part is missing or is not skinned. The second mesh is then left out,
    // and the same null goes on to the face and the outfit loader below.
    VexelEngine_SkinnedMeshRenderer_t* part2 =
        AsSkinned(self->partRenderer2, QORV_CLASS("VexelEngine.SkinnedMeshRenderer"));
    if (part2 != nullptr)
    {
        // Hidden while its mesh is exchanged and switched on again afterwards, which also ends the
        // hidden state BuildBody gave it.
        SetRendererOn(reinterpret_cast<VexelEngine_Renderer_t*>(part2), false);
        VexelEngine_SkinnedMeshRenderer_set_sharedMesh_Wrapper(part2, nullptr, nullptr);
        VexelEngine_SkinnedMeshRenderer_set_sharedMesh_Wrapper(part2, RigLiveOrNull(model->secondMesh),
                                                               nullptr);
        SetRendererOn(RendererOn(GameObjectOf(part2), RigClassType(QORV_CLASS("VexelEngine.Renderer"))),
                      true);
    }
    if (auto* face = FaceB(self))
    {
        Skarrow_VariantFace_Initialise(face, model, nullptr);
        // The model is tested too, because its face and face data are read further down.
        if (!RigLive(self) || !RigLive(model))
            return;
    }
    self->faceA = RigLiveOrNull(model->faceA);
    if (auto* face = FaceA(self))
    {
        // The map was fetched before the face was initialised, so each read tests it again and
        // passes null if it has died meanwhile.
        auto value = [map](int32_t index)
        {
            return map != nullptr && RigLive(map)
                       ? Skarrow_CharacterPartsMap_GetFaceValue(map, index, nullptr)
                       : nullptr;
        };
        // The part map's 28th, 27th, 26th and 29th references, in that order.
        Skarrow_ExpressionFace_SetUp(face, self->ownedAssetB, Skarrow_CharacterRig_GetSlot(self, 15, nullptr),
                                     value(2), value(1), value(0), value(3), part2, model->faceData, nullptr);
        if (!RigLive(self))
            return;
    }
    // Without a live map there is no outfit loader to ask, and the model stays as set up so far.
    if (map == nullptr || !RigLive(map))
        return;
    Skarrow_OutfitLoader_t* outfits = Skarrow_CharacterPartsMap_get_Outfits(map, nullptr);
    if (outfits == nullptr)
    {
        RigError("the body has no outfit loader; the model " + SkarrowRoute::Utf8(name) +
                     " shows without its outfit",
                 self);
        return;
    }
    // The outfit comes last, since it is handed the renderers after they have received the model's
    // meshes. spawnExtra and keepSpawned are only passed through the rig and take effect in the
    // loader.
    Skarrow_OutfitLoader_Apply(outfits, name, outfit, RigLiveOrNull(self->bodyRenderer),
                               AsSkinned(self->partRenderer1, QORV_CLASS("VexelEngine.SkinnedMeshRenderer")),
                               part2, map, spawnExtra, keepSpawned, false, nullptr);
}

// Loads and applies a model without first clearing the old one, which ApplyModel then replaces.
// ChangeModel is the variant that resets the faces and removes the old model beforehand.
extern "C" void Skarrow_CharacterRig_ChangeModelInternal(Skarrow_CharacterRig_t* self, QorvString* name,
                                                         int32_t outfit, bool spawnExtra, bool keepSpawned,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_ChangeModelInternal);
    using namespace CharacterRigBodies;
    NullCheck(self);
    // The loader answers within the request (CharacterModelData.LoadModelAsync's answer).
    VexelEngine_Object_t* made =
        Skarrow_AssetLoaderChannel_Load(Skarrow_AssetLoader_get_Instance(nullptr)->models, name, nullptr);
    // A name without an asset and an asset of another type both end as null and are reported the
    // same way.
    auto* model = qorv::codegen::IsInst<Skarrow_CharacterModelData_t>(
        reinterpret_cast<QorvObject*>(made), QORV_CLASS("Skarrow.CharacterModelData"));
    if (model == nullptr)
    {
        RigError("there is no character model " + SkarrowRoute::Utf8(name) + "; no model shows", self);
        return;
    }
    // Loading can wake the model's scripts. If they destroyed the rig, the fresh model has no
    // owner and is destroyed as well.
    if (!RigLive(self))
    {
        Destroy(GameObjectOf(model));
        return;
    }
    Skarrow_CharacterRig_ApplyModel(self, model, name, outfit, spawnExtra, keepSpawned, nullptr);
}

extern "C" void Skarrow_CharacterRig_ChangeModel(Skarrow_CharacterRig_t* self, QorvString* name,
                                                 int32_t outfit, bool spawnExtra, bool keepSpawned,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_ChangeModel);
    using namespace CharacterRigBodies;
    // Has to run while the old model is alive, as its face is reset too. The reset may in turn
    // destroy the rig, hence the test that follows.
    Skarrow_CharacterRig_ResetFaces(NullCheck(self), nullptr);
    if (!RigLive(self))
        return;
    if (RigLive(self->currentModel))
        Destroy(GameObjectOf(self->currentModel));
    // Cleared because the old model still counts as alive until the end of the frame. ApplyModel
    // would otherwise destroy it a second time, and a failed load would leave its face in use.
    self->currentModel = nullptr;
    self->faceA = nullptr;
    Skarrow_CharacterRig_ChangeModelInternal(self, name, outfit, spawnExtra, keepSpawned, nullptr);
}

extern "C" QorvString* Skarrow_CharacterRig_ModelNameOf(int32_t character, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_ModelNameOf);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    // Null stands both for an id the catalog lacks and for an entry without a key. SelectedModel
    // treats the two alike.
    return entry != nullptr ? entry->key : nullptr;
}

namespace CharacterRigBodies
{
// The character a new profile selects, shown for a selected id the character table lacks.
constexpr int32_t kDefaultCharacter = 0;

// The selected character's model name and outfit; with `logUnknown` a character the table lacks is
// logged. The default character stands in for it; false when even that one is missing.
bool SelectedModel(Skarrow_CharacterRig_t* self, bool logUnknown, QorvString*& name, int32_t& outfit)
{
    // The profile is used twice, for the selected character and then for its outfit, so both
    // answers come from the same object.
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    int32_t character = Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr);
    name = Skarrow_CharacterRig_ModelNameOf(character, nullptr);
    if (name == nullptr)
    {
        // A profile written by another version may name a character this table lacks: the default
        // character shows rather than no model at all.
        if (logUnknown)
            RigError("the character table has no character " + std::to_string(character) +
                         "; the default character " + std::to_string(kDefaultCharacter) + " shows",
                     self);
        // The id is replaced as well as the name. If 57 is selected but missing, 0 is used from
        // here on, and the outfit asked for below is that of character 0.
        character = kDefaultCharacter;
        name = Skarrow_CharacterRig_ModelNameOf(character, nullptr);
        if (name == nullptr)
            return false;
    }
    // Asked only after a possible replacement, so the outfit belongs to the character that will
    // really be shown.
    outfit = Skarrow_PlayerProfile_GetSelectedOutfit(profile, character, nullptr);
    return true;
}
} // namespace CharacterRigBodies

// Used by Start for the first model, and then also refreshes what depends on it. The model comes
// first, followed by the hoverboard and the sounds, with the rig tested between the steps.
extern "C" void Skarrow_CharacterRig_LoadSelectedCharacter(Skarrow_CharacterRig_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_LoadSelectedCharacter);
    using namespace CharacterRigBodies;
    QorvString* name = nullptr;
    int32_t outfit = 0;
    if (!SelectedModel(NullCheck(self), true, name, outfit))
        return;
    Skarrow_CharacterRig_ChangeModelInternal(self, name, outfit, false, true, nullptr);
    // The first part renderer is read again from the map once the outfit has been applied, so the
    // field matches what the map holds now.
    if (RigLive(self) && RigLive(self->partsMap))
        self->partRenderer1 = Skarrow_CharacterPartsMap_GetPartRenderer(self->partsMap, 1, nullptr);
    if (!RigLive(self))
        return;
    // The hoverboard rides on the board anchor of the body now shown.
    Skarrow_Hoverboard_t* hoverboard = Skarrow_Hoverboard_get_Instance(nullptr);
    if (RigLive(hoverboard))
        Skarrow_Hoverboard_RefreshBoardRoot(hoverboard, nullptr);
    if (!RigLive(self))
        return;
    // Searched only after the model hangs under the rig, so a component that came with the model
    // is found too. Inactive children are included.
    auto* sounds = RigLiveOrNull(reinterpret_cast<Skarrow_CharacterSoundEvents_t*>(
        VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
            reinterpret_cast<VexelEngine_Component_t*>(self),
            RigClassType(QORV_CLASS("Skarrow.CharacterSoundEvents")), true, nullptr)));
    if (sounds != nullptr)
        Skarrow_CharacterSoundEvents_SetUp(sounds, nullptr);
}

// Swaps the model on a rig that is already running. Unlike LoadSelectedCharacter it resets the
// faces first, does not log an unknown character, and leaves hoverboard and sounds alone.
extern "C" void Skarrow_CharacterRig_ReloadSelectedCharacter(Skarrow_CharacterRig_t* self,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_ReloadSelectedCharacter);
    using namespace CharacterRigBodies;
    QorvString* name = nullptr;
    int32_t outfit = 0;
    if (!SelectedModel(NullCheck(self), false, name, outfit))
        return;
    Skarrow_CharacterRig_ChangeModel(self, name, outfit, false, true, nullptr);
    if (RigLive(self) && RigLive(self->partsMap))
        self->partRenderer1 = Skarrow_CharacterPartsMap_GetPartRenderer(self->partsMap, 1, nullptr);
}

extern "C" void Skarrow_CharacterRig_OnDestroy(Skarrow_CharacterRig_t* self, const QorvMethod*)
{
    using namespace CharacterRigBodies;
    // This asset is destroyed at once, within the call, whereas the second one goes through
    // Destroy and disappears at the end of the frame.
    if (RigLive(NullCheck(self)->ownedAssetA))
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(self->ownedAssetA, nullptr);
    // This is the asset ApplyModel hands to the model's face, so it has to live as long as the rig
    // can show a model. A null one is ignored.
    Destroy(self->ownedAssetB);
}
