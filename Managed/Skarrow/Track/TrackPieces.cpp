// Skarrow.Chunk, SectionChunkSet, KeyedSectionEntry, SectionEntry and SectionGroup
// (TrackPieces.decl).
#include <cmath>
#include <cstdint>
#include <string>
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkChangedHandler.h"
#include "Skarrow/EnvironmentBlockHandler.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KeyedSectionEntry.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/SectionChunkSet.h"
#include "Skarrow/SectionEntry.h"
#include "Skarrow/SectionGroup.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/ObjectSelector.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Rigidbody.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Transform.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Skarrow/ChunkEntry.h"
#include "Skarrow/SectionUsageRule.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/TrackPieces.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using ChunkList = System_Collections_Generic_List_1_Skarrow_Chunk_t;
using KindList = System_Collections_Generic_List_1_Skarrow_EnvironmentKind_t;
using TrackObjectList = System_Collections_Generic_List_1_Skarrow_TrackObject_t;
using SelectorList = System_Collections_Generic_List_1_Skarrow_ObjectSelector_t;

// The chunk's volume: a trigger box under the track, 70 wide and 20 high.
constexpr float kVolumeWidth = 70.0f;
constexpr float kVolumeHeight = 20.0f;
// Half the height lies on each side of the centre, so the box spans y from -19.4 to 0.6 relative
// to the environment root.
constexpr float kVolumeCentreY = -9.4f;
using EntryList = System_Collections_Generic_List_1_Skarrow_SectionEntry_t;

// Chunk.BlockUnits.
constexpr int32_t kBlockUnits = 90;
// The chunk's box: 60 wide and 90 high standing on the transform, Length long along +z.
constexpr float kChunkWidth = 60.0f;
constexpr float kChunkHeight = 90.0f;

// Takes any component type through void*, so the compiler cannot catch a wrong argument: the
// pointer must really be a component.
VexelEngine_Transform_t* TransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                       nullptr);
}
} // namespace

// --- Chunk -------------------------------------------------------------------------------------------

extern "C" void Skarrow_Chunk_ctor(Skarrow_Chunk_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_ctor);
    // Two blocks make a default chunk 180 long.
    NullCheck(self)->numBlocks = 2;
    self->canRepeat = true;
    self->generateBase = true;
    self->hideOffset = Vector3f(0.0f, -1000.0f, 0.0f);
    // The list starts empty, which SupportsEnvironment reads as no restriction.
    self->allowedEnvironments = SkarrowRoute::NewList<Skarrow_EnvironmentKind_t, KindList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentKind>"));
    QorvClass* trackObjectList = QORV_CLASS("System.Collections.Generic.List<Skarrow.TrackObject>");
    QorvClass* selectorList = QORV_CLASS("System.Collections.Generic.List<Skarrow.ObjectSelector>");
    self->ownTrackObjects = SkarrowRoute::NewList<Skarrow_TrackObject_t*, TrackObjectList>(trackObjectList);
    self->environmentTrackObjects = SkarrowRoute::NewList<Skarrow_TrackObject_t*, TrackObjectList>(trackObjectList);
    self->ownSelectors = SkarrowRoute::NewList<Skarrow_ObjectSelector_t*, SelectorList>(selectorList);
    self->environmentComponents = SkarrowRoute::NewList<Skarrow_ObjectSelector_t*, SelectorList>(selectorList);
}

// Prepares a chunk in two steps: it builds the environment root with its trigger volume if none is
// assigned, then collects the chunk's own track objects, parts and blocks.
extern "C" void Skarrow_Chunk_Awake(Skarrow_Chunk_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_Awake);
    NullCheck(self);
    // A root that is already assigned is kept as it is and gets no body, box or tag from here.
    if (!SkarrowRoute::Alive(self->environmentRoot))
    {
        auto* volume = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
        VexelEngine_GameObject_ctor_String(volume, qorv::codegen::NewString("Environment"), nullptr);
        self->environmentRoot = VexelEngine_GameObject_get_transform_Wrapper(volume, nullptr);
        VexelEngine_Transform_set_parent(self->environmentRoot, TransformOf(self), nullptr);
        // Has to follow the parenting: a zero local position then means the chunk's own origin,
        // which the box below is measured from.
        VexelEngine_Transform_set_localPosition(self->environmentRoot, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
        auto typeOf = [](QorvClass* klass)
        {
            return reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
        };
        auto* body = reinterpret_cast<VexelEngine_Rigidbody_t*>(VexelEngine_GameObject_AddComponent_System_Type(
            volume, typeOf(QORV_CLASS("VexelEngine.Rigidbody")), nullptr));
        // A kinematic body is not moved by gravity or collisions, so the volume stays with the
        // chunk.
        if (SkarrowRoute::Alive(body))
            VexelEngine_Rigidbody_set_isKinematic_Wrapper(body, true, nullptr);
        auto* box = reinterpret_cast<VexelEngine_BoxCollider_t*>(VexelEngine_GameObject_AddComponent_System_Type(
            volume, typeOf(QORV_CLASS("VexelEngine.BoxCollider")), nullptr));
        if (SkarrowRoute::Alive(box))
        {
            const float length = float(Skarrow_Chunk_get_Length(self, nullptr));
            // The box starts at the chunk's origin and runs forward, so its centre lies half the
            // length ahead. With two blocks the length is 180, the centre is at z = 90 and the box
            // covers 0 to 180. It is sized once; a later change of numBlocks does not resize it.
            VexelEngine_BoxCollider_set_center(box, Vector3f(0.0f, kVolumeCentreY, length * 0.5f), nullptr);
            VexelEngine_BoxCollider_set_size(box, Vector3f(kVolumeWidth, kVolumeHeight, length), nullptr);
            VexelEngine_Collider_set_isTrigger_Wrapper(reinterpret_cast<VexelEngine_Collider_t*>(box), true,
                                                       nullptr);
        }
        VexelEngine_GameObject_set_tag_Wrapper(volume, qorv::codegen::NewString("ChunkVolume"), nullptr);
    }
    if (!SkarrowRoute::Alive(self))
        return;
    // The chunk's own track objects, inactive ones included; the environment's pieces add theirs
    // when they are placed.
    QorvClass* trackObjectList = QORV_CLASS("System.Collections.Generic.List<Skarrow.TrackObject>");
    // The constructor makes these lists too; they are made again here if a field has become null
    // since, because the code below and the environment pieces add to them.
    if (self->ownTrackObjects == nullptr)
        self->ownTrackObjects = SkarrowRoute::NewList<Skarrow_TrackObject_t*, TrackObjectList>(trackObjectList);
    if (self->environmentTrackObjects == nullptr)
        self->environmentTrackObjects = SkarrowRoute::NewList<Skarrow_TrackObject_t*, TrackObjectList>(trackObjectList);
    if (self->environmentComponents == nullptr)
        self->environmentComponents = SkarrowRoute::NewList<Skarrow_ObjectSelector_t*, SelectorList>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.ObjectSelector>"));
    // Emptied before filling, so entries already in the list are not doubled by the search below.
    SkarrowRoute::Clear<Skarrow_TrackObject_t*>(self->ownTrackObjects);
    QorvArray* found = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(self),
        reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("Skarrow.TrackObject")))),
        true, nullptr);
    for (int32_t i = 0; found != nullptr && i < qorv::codegen::ArrayLength(found); ++i)
        SkarrowRoute::Add<Skarrow_TrackObject_t*>(self->ownTrackObjects,
                                                  qorv::codegen::ArrayElement<Skarrow_TrackObject_t*>(found, i));
    Skarrow_Chunk_CollectParts(self, nullptr);
    Skarrow_Chunk_CollectBlocks(self, nullptr);
}


extern "C" int32_t Skarrow_Chunk_get_Id(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->id;
}

extern "C" bool Skarrow_Chunk_get_CanRepeat(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->canRepeat;
}

extern "C" VexelEngine_Transform_t* Skarrow_Chunk_get_EnvironmentRoot(Skarrow_Chunk_t* self,
                                                                      const QorvMethod*)
{
    return NullCheck(self)->environmentRoot;
}

extern "C" KindList* Skarrow_Chunk_get_AllowedEnvironments(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->allowedEnvironments;
}

// Answers whether the chunk may be used with the kind. An empty list allows every kind; otherwise
// one entry must match in both type and variant, so an entry with type 1 and variant 0 does not
// cover type 1 with variant 2.
extern "C" bool Skarrow_Chunk_SupportsEnvironment(Skarrow_Chunk_t* self, Skarrow_EnvironmentKind_t kind,
                                                  const QorvMethod*)
{
    KindList* allowed = NullCheck(self)->allowedEnvironments;
    if (SkarrowRoute::Count(allowed) == 0)
        return true;
    for (int32_t i = 0; i < SkarrowRoute::Count(allowed); ++i)
    {
        Skarrow_EnvironmentKind_t entry = SkarrowRoute::At<Skarrow_EnvironmentKind_t>(allowed, i);
        if (entry.type == kind.type && entry.variant == kind.variant)
            return true;
    }
    return false;
}

// True as soon as one of the kinds is supported.
extern "C" bool Skarrow_Chunk_SupportsAnyEnvironment(Skarrow_Chunk_t* self, KindList* kinds,
                                                     const QorvMethod*)
{
    // Tested up front because the loop below does not run for an empty kinds list: an unrestricted
    // chunk still answers true there, while a restricted one answers false.
    if (SkarrowRoute::Count(NullCheck(self)->allowedEnvironments) == 0)
        return true;
    for (int32_t i = 0; i < SkarrowRoute::Count(kinds); ++i)
        if (Skarrow_Chunk_SupportsEnvironment(self, SkarrowRoute::At<Skarrow_EnvironmentKind_t>(kinds, i),
                                              nullptr))
            return true;
    return false;
}

// Draws one of the allowed kinds with equal chance, or takes the first without a generator. An
// unrestricted chunk returns a zeroed kind, which a caller cannot tell from a listed kind whose
// type and variant are both zero, so it should look at the list first if that matters.
extern "C" Skarrow_EnvironmentKind_t Skarrow_Chunk_PickAllowedEnvironment(Skarrow_Chunk_t* self,
                                                                          Skarrow_RandomGenerator_t* random,
                                                                          const QorvMethod*)
{
    KindList* allowed = NullCheck(self)->allowedEnvironments;
    const int32_t count = SkarrowRoute::Count(allowed);
    if (count == 0)
        return Skarrow_EnvironmentKind_t{};
    // The index has to stay below count, so count is passed as the exclusive upper end of the
    // range.
    const int32_t index =
        random != nullptr ? Skarrow_RandomGenerator_Range_Int32_Int32(random, 0, count, nullptr) : 0;
    return SkarrowRoute::At<Skarrow_EnvironmentKind_t>(allowed, index);
}

extern "C" int32_t Skarrow_Chunk_BlockIndexAt(Vector3f offset, const QorvMethod*)
{
    // Truncated toward zero; a negative offset is block 0 and a huge one the last whole block.
    const double z = double(offset.z);
    // The limits are compared in double, which holds 2147483647 exactly; a float would round it up
    // to 2147483648. Converting a value outside the int32 range is undefined in C++, so both ends
    // are cut off before the cast.
    const int32_t units = z <= 0.0 ? 0 : (z >= 2147483647.0 ? 2147483647 : int32_t(z));
    // An offset of 89.9 gives block 0, 90 gives block 1 and 200 gives block 2. The result is not
    // limited to the block count of any chunk, since the function has no chunk to ask; callers
    // compare it with NumBlocks themselves.
    return units / kBlockUnits;
}

extern "C" int32_t Skarrow_Chunk_get_NumBlocks(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->numBlocks;
}

extern "C" int32_t Skarrow_Chunk_get_Length(Skarrow_Chunk_t* self, const QorvMethod*)
{
    // Derived from the block count on each call, so it follows numBlocks: 2 blocks give 180, 3
    // give 270.
    return NullCheck(self)->numBlocks * kBlockUnits;
}

extern "C" Skarrow_Chunk_t* Skarrow_Chunk_get_Next(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->next;
}

// Sets this side of the link only. The neighbour's previous pointer is not touched, so whoever
// links two chunks has to set both.
extern "C" void Skarrow_Chunk_set_Next(Skarrow_Chunk_t* self, Skarrow_Chunk_t* value, const QorvMethod*)
{
    NullCheck(self)->next = value;
}

extern "C" Skarrow_Chunk_t* Skarrow_Chunk_get_Previous(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->previous;
}

extern "C" void Skarrow_Chunk_set_Previous(Skarrow_Chunk_t* self, Skarrow_Chunk_t* value, const QorvMethod*)
{
    NullCheck(self)->previous = value;
}

extern "C" bool Skarrow_Chunk_get_IsActivated(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->activated;
}

extern "C" Skarrow_RouteBuilder_t* Skarrow_Chunk_get_Builder(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->builder;
}

extern "C" Skarrow_SectionChunkSet_t* Skarrow_Chunk_get_Section(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->section;
}

extern "C" Skarrow_Chunk_t* Skarrow_Chunk_get_Prefab(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->prefab;
}

extern "C" Skarrow_EnvironmentKind_t Skarrow_Chunk_get_Environment(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->environment;
}

// The z at which the chunk begins along the track. While a builder is attached this is the value
// stored by Attach, so moving the transform afterwards does not shift the chunk in the route;
// without a builder the transform is read live.
extern "C" float Skarrow_Chunk_get_StartZ(Skarrow_Chunk_t* self, const QorvMethod*)
{
    NullCheck(self);
    return self->builder != nullptr ? self->placedZ
                                    : VexelEngine_Transform_get_position(TransformOf(self), nullptr).z;
}

extern "C" float Skarrow_Chunk_get_EndZ(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return Skarrow_Chunk_get_StartZ(self, nullptr) + float(Skarrow_Chunk_get_Length(self, nullptr));
}

// Mixes two sources: x and y come from the transform as it is now, z from EndZ, which rests on the
// stored start while the chunk is attached.
extern "C" Vector3f Skarrow_Chunk_get_EndPoint(Skarrow_Chunk_t* self, const QorvMethod*)
{
    Vector3f point = VexelEngine_Transform_get_position(TransformOf(NullCheck(self)), nullptr);
    point.z = Skarrow_Chunk_get_EndZ(self, nullptr);
    return point;
}

// The box as centre and half sizes. A two-block chunk at the origin of x and y that starts at z =
// 360 has its centre at (0, 45, 450) and half sizes (30, 45, 90), so it covers z from 360 to 540.
// As in EndPoint, x and y are live while z goes through StartZ.
extern "C" AABB Skarrow_Chunk_get_Bounds(Skarrow_Chunk_t* self, const QorvMethod*)
{
    const Vector3f position = VexelEngine_Transform_get_position(TransformOf(NullCheck(self)), nullptr);
    const float startZ = Skarrow_Chunk_get_StartZ(self, nullptr);
    const float length = float(Skarrow_Chunk_get_Length(self, nullptr));
    return AABB(Vector3f(position.x, position.y + kChunkHeight * 0.5f, startZ + length * 0.5f),
                Vector3f(kChunkWidth * 0.5f, kChunkHeight * 0.5f, length * 0.5f));
}

// Ties a placed chunk to its builder, section and prefab and clears what an earlier use may have
// left: links, activation and both environments. Setup follows later, when the environment is
// known. No event is raised.
extern "C" void Skarrow_Chunk_Attach(Skarrow_Chunk_t* self, Skarrow_RouteBuilder_t* builder,
                                     Skarrow_SectionChunkSet_t* section, Skarrow_Chunk_t* prefab,
                                     const QorvMethod*)
{
    // Reads the transform, so the chunk must already stand in its final place when Attach is
    // called. StartZ, EndZ and Bounds rely on this value until Detach.
    NullCheck(self)->placedZ = VexelEngine_Transform_get_position(TransformOf(self), nullptr).z;
    self->builder = builder;
    self->section = section;
    self->prefab = prefab;
    self->next = nullptr;
    self->previous = nullptr;
    self->activated = false;
    self->environment = Skarrow_EnvironmentKind_t{};
    self->previousEnvironment = Skarrow_EnvironmentKind_t{};
}

// The environment assembly raises the block notification; its handlers are script code and the
// caller looks the chunk up again afterwards.
extern "C" void Skarrow_Chunk_Setup(Skarrow_Chunk_t* self, Skarrow_EnvironmentKind_t kind,
                                    Skarrow_EnvironmentKind_t previousKind, const QorvMethod*)
{
    // The state is written before the assembly starts, because the handlers it calls may read the
    // chunk's environment and IsActivated. The chunk is not used after that call, as a handler may
    // have destroyed it.
    NullCheck(self)->environment = kind;
    self->previousEnvironment = previousKind;
    self->activated = true;
    self->environmentBuilt = false;
    Skarrow_Chunk_BuildEnvironment(self, kind, previousKind, nullptr);
}

// Takes the chunk out of the route. It is fully unlinked before the Changed handlers run, so they
// see no builder, section or neighbours, and StartZ already reads the transform again. The prefab
// and the environment kinds are kept, and the neighbours' own links to this chunk are left to the
// caller.
extern "C" void Skarrow_Chunk_Detach(Skarrow_Chunk_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_Detach);
    NullCheck(self)->builder = nullptr;
    self->section = nullptr;
    self->next = nullptr;
    self->previous = nullptr;
    // Remembered before the flag is cleared, since the event is raised only for a chunk that had
    // been activated. A second Detach, or one without a Setup before it, raises nothing.
    const bool wasActivated = self->activated;
    self->activated = false;
    // The handlers are script code: the caller looks the chunk up again afterwards.
    if (wasActivated)
        if (auto* handlers = SkarrowEvents::Read(self->changed))
            Skarrow_ChunkChangedHandler_Invoke(handlers, nullptr);
}

extern "C" void Skarrow_Chunk_add_Changed(Skarrow_Chunk_t* self, Skarrow_ChunkChangedHandler_t* handler,
                                          const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->changed, handler);
}

extern "C" void Skarrow_Chunk_remove_Changed(Skarrow_Chunk_t* self, Skarrow_ChunkChangedHandler_t* handler,
                                             const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->changed, handler);
}

// The event is static, one for all chunks. Its handler list does not go away with any single
// chunk, so a subscriber has to remove itself when it is done.
extern "C" void Skarrow_Chunk_add_EnvironmentBlock(Skarrow_EnvironmentBlockHandler_t* handler,
                                                   const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_add_EnvironmentBlock);
    SkarrowEvents::Add(Skarrow_Chunk_Statics(QORV_CLASS("Skarrow.Chunk"))->environmentBlock, handler);
}

extern "C" void Skarrow_Chunk_remove_EnvironmentBlock(Skarrow_EnvironmentBlockHandler_t* handler,
                                                      const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_remove_EnvironmentBlock);
    SkarrowEvents::Remove(Skarrow_Chunk_Statics(QORV_CLASS("Skarrow.Chunk"))->environmentBlock, handler);
}

// --- SectionChunkSet ---------------------------------------------------------------------------------

namespace
{
using EntryListOfChunks = System_Collections_Generic_List_1_Skarrow_ChunkEntry_t;
using PieceList = System_Collections_Generic_List_1_Skarrow_SectionChunkSet_t;

// A weighted choice among the entries whose prefab is live, has weight and passes the piece's
// filter; without a generator the first such entry. Null when none passes.
Skarrow_Chunk_t* PickEntry(Skarrow_SectionChunkSet_t* piece, EntryListOfChunks* entries,
                           Skarrow_RandomGenerator_t* random)
{
    int64_t total = 0;
    const int32_t count = SkarrowRoute::Count(entries);
    // Both loops below use this one test, so the total covers exactly the entries that the draw
    // walks over.
    auto usable = [piece](Skarrow_ChunkEntry_t* entry)
    {
        return entry != nullptr && entry->weight > 0 && SkarrowRoute::Alive(entry->prefab) &&
               Skarrow_SectionChunkSet_CanUseChunk(piece, entry->prefab, nullptr);
    };
    for (int32_t i = 0; i < count; ++i)
        if (usable(SkarrowRoute::At<Skarrow_ChunkEntry_t*>(entries, i)))
            total += SkarrowRoute::At<Skarrow_ChunkEntry_t*>(entries, i)->weight;
    // No entry passed, and a range from 0 to 0 would have nothing to draw.
    if (total == 0)
        return nullptr;
    // The draw lies between 0 and total - 1. Without a generator it is 0, which the first usable
    // entry takes, as its weight is at least 1.
    int64_t draw =
        random != nullptr ? Skarrow_RandomGenerator_Range_Int32_Int32(random, 0, int32_t(total), nullptr) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Skarrow_ChunkEntry_t* entry = SkarrowRoute::At<Skarrow_ChunkEntry_t*>(entries, i);
        if (!usable(entry))
            continue;
        // Each entry takes as many draws as its weight. With weights 1, 3 and 2 the total is 6:
        // draw 0 goes to the first entry, 1 to 3 to the second, 4 and 5 to the third. A draw of 3
        // becomes 2, then -1, and stops at the second.
        draw -= entry->weight;
        if (draw < 0)
            return entry->prefab;
    }
    return nullptr;
}
} // namespace

extern "C" void Skarrow_SectionChunkSet_ctor(Skarrow_SectionChunkSet_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SectionChunkSet_ctor);
    QorvClass* chunkList = QORV_CLASS("System.Collections.Generic.List<Skarrow.Chunk>");
    QorvClass* entryList = QORV_CLASS("System.Collections.Generic.List<Skarrow.ChunkEntry>");
    // With the limit on and both bounds at 1, a new set asks for exactly one middle chunk.
    NullCheck(self)->limitMiddleChunks = true;
    self->minMiddleChunks = 1;
    self->maxMiddleChunks = 1;
    self->startChunks = SkarrowRoute::NewList<Skarrow_ChunkEntry_t*, EntryListOfChunks>(entryList);
    self->middleChunks = SkarrowRoute::NewList<Skarrow_ChunkEntry_t*, EntryListOfChunks>(entryList);
    self->endChunks = SkarrowRoute::NewList<Skarrow_ChunkEntry_t*, EntryListOfChunks>(entryList);
    self->allowedEnvironments = SkarrowRoute::NewList<Skarrow_EnvironmentKind_t, KindList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentKind>"));
    self->chunkData = SkarrowRoute::NewList<Skarrow_EnvironmentKind_t, KindList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentKind>"));
    self->pickedChunks = SkarrowRoute::NewList<Skarrow_Chunk_t*, ChunkList>(chunkList);
    self->chunks = SkarrowRoute::NewList<Skarrow_Chunk_t*, ChunkList>(chunkList);
    // Allocation alone does not run the constructor, so it is called by hand to give the rule its
    // defaults and its list.
    self->usageRule = qorv::codegen::New<Skarrow_SectionUsageRule_t>(QORV_CLASS("Skarrow.SectionUsageRule"));
    Skarrow_SectionUsageRule_ctor(self->usageRule, nullptr);
}

// Starts the set on a new run and has to come before NextChunk. It forgets the chunks of the last
// run, draws how many middle chunks this one gets, and leaves the stage on the first list that has
// entries.
extern "C" void Skarrow_SectionChunkSet_Begin(Skarrow_SectionChunkSet_t* self,
                                              Skarrow_RouteBuilder_t* builder, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SectionChunkSet_Begin);
    // Kept because CanUseChunk asks the builder about each candidate while entries are being
    // picked.
    NullCheck(self)->builder = builder;
    QorvClass* chunkList = QORV_CLASS("System.Collections.Generic.List<Skarrow.Chunk>");
    if (self->chunks == nullptr)
        self->chunks = SkarrowRoute::NewList<Skarrow_Chunk_t*, ChunkList>(chunkList);
    if (self->pickedChunks == nullptr)
        self->pickedChunks = SkarrowRoute::NewList<Skarrow_Chunk_t*, ChunkList>(chunkList);
    SkarrowRoute::Clear<Skarrow_Chunk_t*>(self->pickedChunks);
    SkarrowRoute::Clear<Skarrow_Chunk_t*>(self->chunks);
    self->middleChunksPicked = 0;
    // The upper end of the integer range is exclusive, hence the + 1: bounds of 2 and 4 can give
    // 2, 3 or 4. The number comes from the engine's shared random state, not from the generator
    // handed to NextChunk.
    self->middleChunkTarget =
        VexelEngine_Random_Range_Int32_Int32(self->minMiddleChunks, self->maxMiddleChunks + 1, nullptr);
    self->stage = 0;
    // Stage 0 is entered without a look at its list. If there are no start chunks, Advance moves
    // on to the middle or end list, or to stage 3 if those are empty too.
    if (SkarrowRoute::Count(self->startChunks) == 0)
        Skarrow_SectionChunkSet_Advance(self, nullptr);
}

// Moves to the next stage that has entries: 0 is start, 1 middle, 2 end and 3 finished. Start and
// end give one chunk each, while the middle stage repeats. With all lists filled and a target of
// 2, the calls to NextChunk give start, middle, middle, end and then null.
extern "C" void Skarrow_SectionChunkSet_Advance(Skarrow_SectionChunkSet_t* self, const QorvMethod*)
{
    NullCheck(self);
    while (self->stage != 3)
    {
        if (SkarrowRoute::Count(Skarrow_SectionChunkSet_GetSelector(self, self->stage, nullptr)) > 0 &&
            self->stage == 1)
        {
            // Stays in the middle stage while chunks are still owed. Without the limit it never
            // leaves from here; the set then ends when NextChunk finds nothing to lay.
            if (!self->limitMiddleChunks || self->middleChunksPicked < self->middleChunkTarget)
                return;
        }
        ++self->stage;
        if (self->stage == 3)
            return;
        // An empty list is passed over, so the loop goes round again with the higher stage.
        if (SkarrowRoute::Count(Skarrow_SectionChunkSet_GetSelector(self, self->stage, nullptr)) > 0)
            return;
    }
}

// Gives the entry list of a stage. It returns the set's own list, not a copy, so changes to it
// change the set.
extern "C" EntryListOfChunks* Skarrow_SectionChunkSet_GetSelector(Skarrow_SectionChunkSet_t* self,
                                                                  int32_t stage, const QorvMethod*)
{
    NullCheck(self);
    switch (stage)
    {
    case 0:
        return self->startChunks;
    case 1:
        return self->middleChunks;
    case 2:
        return self->endChunks;
    default:
        // Stage 3 has no list and ends up here too, which is why Advance and NextChunk test for it
        // before they call. Raise does not return, so no value is needed after it.
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException(nullptr, std::to_string(stage).c_str()));
    }
}

// Picks the prefab for the next position and moves the stage on. The pick is weighted among the
// current stage's entries; if none passes, the builder's fallback chunk is used and an error is
// logged even though the route goes on. Null means the set is finished or has just been ended.
extern "C" Skarrow_Chunk_t* Skarrow_SectionChunkSet_NextChunk(Skarrow_SectionChunkSet_t* self,
                                                              Skarrow_RouteBuilder_t* builder,
                                                              Skarrow_RandomGenerator_t* random,
                                                              const QorvMethod*)
{
    NullCheck(self);
    if (self->stage == 3)
        return nullptr;
    Skarrow_Chunk_t* chunk =
        PickEntry(self, Skarrow_SectionChunkSet_GetSelector(self, self->stage, nullptr), random);
    if (chunk == nullptr)
    {
        chunk = builder != nullptr ? Skarrow_RouteBuilder_PickFallbackChunk(builder, nullptr) : nullptr;
        SkarrowRoute::LogError("SectionChunkSet " + SkarrowRoute::NameOf(self) + " has no chunk for stage " +
                                   std::to_string(self->stage) + " at " +
                                   std::to_string(builder != nullptr
                                                      ? Skarrow_RouteBuilder_get_BuildEndZ(builder, nullptr)
                                                      : 0) +
                                   "; the fallback is " + SkarrowRoute::NameOf(chunk),
                               self);
    }
    // Counted before Advance, which compares the count with the target; the other way round one
    // chunk too many would be laid. A fallback laid in the middle stage counts as well.
    if (self->stage == 1)
        ++self->middleChunksPicked;
    if (SkarrowRoute::Alive(chunk))
        Skarrow_SectionChunkSet_Advance(self, nullptr);
    else
    {
        // Nothing to lay: the piece ends rather than asking again every frame.
        self->stage = 3;
        return nullptr;
    }
    // Recorded so that CanUseChunk can refuse a second use of a chunk that may not repeat. The
    // list holds what was picked, while the chunks spawned from it go into the chunks list through
    // AddSpawnedChunk.
    SkarrowRoute::Add<Skarrow_Chunk_t*>(self->pickedChunks, chunk);
    return chunk;
}

// Picks a middle chunk outside the normal sequence: stage and middle count stay as they are, and
// there is no fallback, so the result is null when no entry passes. The pick is still recorded and
// counts against repeats.
extern "C" Skarrow_Chunk_t* Skarrow_SectionChunkSet_PickMiddleChunk(Skarrow_SectionChunkSet_t* self,
                                                                    Skarrow_RandomGenerator_t* random,
                                                                    const QorvMethod*)
{
    Skarrow_Chunk_t* chunk = PickEntry(NullCheck(self), self->middleChunks, random);
    if (chunk != nullptr)
        SkarrowRoute::Add<Skarrow_Chunk_t*>(self->pickedChunks, chunk);
    return chunk;
}

extern "C" bool Skarrow_SectionChunkSet_CanUseChunk(Skarrow_SectionChunkSet_t* self, Skarrow_Chunk_t* chunk,
                                                    const QorvMethod*)
{
    // A chunk that may not repeat is refused once it has been picked in this run. Begin empties
    // the list, so the ban ends with the run.
    if (chunk != nullptr && !chunk->canRepeat &&
        SkarrowRoute::IndexOf<Skarrow_Chunk_t*>(NullCheck(self)->pickedChunks, chunk) >= 0)
        return false;
    // The builder's own test: the linked ranges and the exact directives ahead.
    return chunk == nullptr || self->builder == nullptr || Skarrow_RouteBuilder_CanPlaceChunk(self->builder, chunk, nullptr);
}

// The same rule as SupportsEnvironment on a chunk, applied to the set's own list: empty allows
// everything, otherwise type and variant must both match. The two lists are separate, and neither
// check looks at the other.
extern "C" bool Skarrow_SectionChunkSet_IsEnvironmentAllowed(Skarrow_SectionChunkSet_t* self,
                                                             Skarrow_EnvironmentKind_t kind,
                                                             const QorvMethod*)
{
    KindList* allowed = NullCheck(self)->allowedEnvironments;
    if (SkarrowRoute::Count(allowed) == 0)
        return true;
    for (int32_t i = 0; i < SkarrowRoute::Count(allowed); ++i)
    {
        const Skarrow_EnvironmentKind_t entry = SkarrowRoute::At<Skarrow_EnvironmentKind_t>(allowed, i);
        if (entry.type == kind.type && entry.variant == kind.variant)
            return true;
    }
    return false;
}

// Compares prefab pointers, so a spawned chunk is not found; pass its Prefab instead. Weight does
// not matter here, so an entry that PickEntry would skip still counts.
extern "C" bool Skarrow_SectionChunkSet_ContainsChunk(Skarrow_SectionChunkSet_t* self,
                                                      Skarrow_Chunk_t* prefab, const QorvMethod*)
{
    // A braced list is evaluated from left to right, so the null check on the first element covers
    // the two reads after it.
    for (EntryListOfChunks* list : {NullCheck(self)->startChunks, self->middleChunks, self->endChunks})
        for (int32_t i = 0; i < SkarrowRoute::Count(list); ++i)
        {
            Skarrow_ChunkEntry_t* entry = SkarrowRoute::At<Skarrow_ChunkEntry_t*>(list, i);
            if (entry != nullptr && entry->prefab == prefab)
                return true;
        }
    return false;
}

extern "C" int32_t Skarrow_SectionChunkSet_get_Stage(Skarrow_SectionChunkSet_t* self, const QorvMethod*)
{
    return NullCheck(self)->stage;
}

extern "C" int32_t Skarrow_SectionChunkSet_get_MiddleChunkTarget(Skarrow_SectionChunkSet_t* self,
                                                                 const QorvMethod*)
{
    return NullCheck(self)->middleChunkTarget;
}

extern "C" int32_t Skarrow_SectionChunkSet_get_Length(Skarrow_SectionChunkSet_t* self, const QorvMethod*)
{
    return NullCheck(self)->length;
}

extern "C" ChunkList* Skarrow_SectionChunkSet_get_Chunks(Skarrow_SectionChunkSet_t* self, const QorvMethod*)
{
    return NullCheck(self)->chunks;
}

extern "C" ChunkList* Skarrow_SectionChunkSet_get_PickedChunks(Skarrow_SectionChunkSet_t* self,
                                                               const QorvMethod*)
{
    return NullCheck(self)->pickedChunks;
}

extern "C" bool Skarrow_SectionChunkSet_get_HasChunks(Skarrow_SectionChunkSet_t* self, const QorvMethod*)
{
    return SkarrowRoute::Count(NullCheck(self)->chunks) > 0;
}

// Says that no more chunks will be picked, not that the spawned ones are gone; HasChunks answers
// that.
extern "C" bool Skarrow_SectionChunkSet_get_IsComplete(Skarrow_SectionChunkSet_t* self, const QorvMethod*)
{
    return NullCheck(self)->stage == 3;
}

extern "C" void Skarrow_SectionChunkSet_AddSpawnedChunk(Skarrow_SectionChunkSet_t* self,
                                                        Skarrow_Chunk_t* chunk, const QorvMethod*)
{
    SkarrowRoute::Add<Skarrow_Chunk_t*>(NullCheck(self)->chunks, chunk);
}

// Leaves pickedChunks alone, so a chunk that may not repeat stays refused for the rest of the run
// after its spawned copy has been removed.
extern "C" bool Skarrow_SectionChunkSet_RemoveSpawnedChunk(Skarrow_SectionChunkSet_t* self,
                                                           Skarrow_Chunk_t* chunk, const QorvMethod*)
{
    return SkarrowRoute::Remove<Skarrow_Chunk_t*>(NullCheck(self)->chunks, chunk);
}

extern "C" int32_t Skarrow_SectionChunkSet_get_SpawnedChunkCount(Skarrow_SectionChunkSet_t* self,
                                                                 const QorvMethod*)
{
    return SkarrowRoute::Count(NullCheck(self)->chunks);
}

// An index outside the list gives null instead of an exception, so callers may probe with an index
// that has become stale.
extern "C" Skarrow_Chunk_t* Skarrow_SectionChunkSet_GetSpawnedChunk(Skarrow_SectionChunkSet_t* self,
                                                                    int32_t index, const QorvMethod*)
{
    if (index < 0 || index >= SkarrowRoute::Count(NullCheck(self)->chunks))
        return nullptr;
    return SkarrowRoute::At<Skarrow_Chunk_t*>(self->chunks, index);
}

extern "C" int32_t Skarrow_SectionChunkSet_get_MinStartZ(Skarrow_SectionChunkSet_t* self, const QorvMethod*)
{
    return NullCheck(self)->minStartZ;
}

extern "C" bool Skarrow_SectionChunkSet_get_HasMaxStartZ(Skarrow_SectionChunkSet_t* self, const QorvMethod*)
{
    return NullCheck(self)->hasMaxStartZ;
}

// Returned as stored whether or not a maximum applies, so read HasMaxStartZ first.
extern "C" int32_t Skarrow_SectionChunkSet_get_MaxStartZ(Skarrow_SectionChunkSet_t* self, const QorvMethod*)
{
    return NullCheck(self)->maxStartZ;
}

extern "C" int32_t Skarrow_SectionChunkSet_get_MinPrecedingSections(Skarrow_SectionChunkSet_t* self,
                                                                    const QorvMethod*)
{
    return NullCheck(self)->minPrecedingSections;
}

extern "C" Skarrow_SectionUsageRule_t* Skarrow_SectionChunkSet_get_UsageRule(Skarrow_SectionChunkSet_t* self,
                                                                             const QorvMethod*)
{
    return NullCheck(self)->usageRule;
}

extern "C" KindList* Skarrow_SectionChunkSet_get_ChunkData(Skarrow_SectionChunkSet_t* self, const QorvMethod*)
{
    return NullCheck(self)->chunkData;
}

extern "C" int32_t Skarrow_SectionChunkSet_get_ExtractedLength(Skarrow_SectionChunkSet_t* self,
                                                               const QorvMethod*)
{
    return NullCheck(self)->extractedLength;
}

namespace
{
// The largest (or smallest) length of the live chunk prefabs of the entries; 0 without one.
int32_t ChunkLengthBound(EntryListOfChunks* entries, bool largest)
{
    int32_t bound = 0;
    bool found = false;
    // Entries without a live prefab are passed over, but weight is not looked at: an entry of
    // weight 0 still affects the bound, although PickEntry would not choose it.
    for (int32_t i = 0; i < SkarrowRoute::Count(entries); ++i)
    {
        Skarrow_ChunkEntry_t* entry = SkarrowRoute::At<Skarrow_ChunkEntry_t*>(entries, i);
        if (entry == nullptr || !SkarrowRoute::Alive(entry->prefab))
            continue;
        const int32_t length = Skarrow_Chunk_get_Length(entry->prefab, nullptr);
        // The first live length is taken as it is. Without the found flag the smallest length
        // would stay at the initial 0. For lengths 180, 90 and 270 the results are 270 and 90.
        if (!found || (largest ? length > bound : length < bound))
            bound = length;
        found = true;
    }
    return bound;
}
} // namespace

extern "C" int32_t Skarrow_SectionChunkSet_MaxChunkLength(EntryListOfChunks* entries, const QorvMethod*)
{
    return ChunkLengthBound(entries, true);
}

extern "C" int32_t Skarrow_SectionChunkSet_MinChunkLength(EntryListOfChunks* entries, const QorvMethod*)
{
    return ChunkLengthBound(entries, false);
}

// --- ChunkEntry, SectionUsageRule --------------------------------------------------------------------

extern "C" void Skarrow_ChunkEntry_ctor(Skarrow_ChunkEntry_t* self, const QorvMethod*)
{
    // PickEntry skips entries whose weight is not above 0, so a new entry is usable from the
    // start.
    NullCheck(self)->weight = 1;
}

extern "C" void Skarrow_SectionUsageRule_ctor(Skarrow_SectionUsageRule_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SectionUsageRule_ctor);
    NullCheck(self)->cooldownUses = 1;
    self->excludedPredecessors = SkarrowRoute::NewList<Skarrow_SectionChunkSet_t*, PieceList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.SectionChunkSet>"));
}

// Back to the state of a set that has not been used: no cooldown, and no last end to keep a
// distance from. The configured gap, cooldown length and exclusions stay.
extern "C" void Skarrow_SectionUsageRule_Reset(Skarrow_SectionUsageRule_t* self, const QorvMethod*)
{
    NullCheck(self)->cooldown = 0;
    self->lastEnd = 0;
}

// Tests the distance from the last use only. Cooldown and excluded predecessors are separate
// questions, answered by get_Cooldown and AllowsAfter, and a caller has to ask all three.
extern "C" bool Skarrow_SectionUsageRule_CanUseAt(Skarrow_SectionUsageRule_t* self, int32_t z,
                                                  int32_t minimumGap, const QorvMethod*)
{
    // An end of 0 stands for no use yet, so the gap is not applied.
    if (NullCheck(self)->lastEnd == 0)
        return true;
    // The larger of the rule's own gap and the caller's wins. With a last end of 500 and gaps of
    // 100 and 300, the set may start at 800 or later. The sum is made in 64 bits so that a large
    // gap cannot overflow.
    const int64_t gap = self->minGap > minimumGap ? self->minGap : minimumGap;
    return int64_t(z) >= int64_t(self->lastEnd) + gap;
}

extern "C" bool Skarrow_SectionUsageRule_AllowsAfter(Skarrow_SectionUsageRule_t* self,
                                                     Skarrow_SectionChunkSet_t* previous, const QorvMethod*)
{
    // Compares by pointer, so only the very set in the list is refused. A null previous set passes
    // unless the list itself has an empty slot.
    return SkarrowRoute::IndexOf<Skarrow_SectionChunkSet_t*>(NullCheck(self)->excludedPredecessors,
                                                             previous) < 0;
}

// Call this when the set has been laid, with its start and length. It restarts the cooldown and
// stores the end that CanUseAt measures from: a start of 900 and a length of 360 give 1260.
extern "C" void Skarrow_SectionUsageRule_MarkUsed(Skarrow_SectionUsageRule_t* self, int32_t z, int32_t length,
                                                  const QorvMethod*)
{
    NullCheck(self)->cooldown = self->cooldownUses;
    self->lastEnd = z + length;
}

// Counts one step down and stops at 0. With the default of 1, a single Tick after MarkUsed ends
// the cooldown, so the order of the two calls matters: a Tick made before MarkUsed does not
// shorten the new cooldown.
extern "C" void Skarrow_SectionUsageRule_Tick(Skarrow_SectionUsageRule_t* self, const QorvMethod*)
{
    if (NullCheck(self)->cooldown > 0)
        --self->cooldown;
}

extern "C" int32_t Skarrow_SectionUsageRule_get_Cooldown(Skarrow_SectionUsageRule_t* self, const QorvMethod*)
{
    return NullCheck(self)->cooldown;
}

// Repairs what can be repaired and reports the rest. Negative numbers are raised to 0, while a
// missing predecessor is logged with its index and stays in the list, so the indices in the log
// match the list as it was set up.
extern "C" void Skarrow_SectionUsageRule_Validate(Skarrow_SectionUsageRule_t* self,
                                                  VexelEngine_Object_t* owner, const QorvMethod*)
{
    NullCheck(self);
    if (self->cooldownUses < 0)
        self->cooldownUses = 0;
    if (self->minGap < 0)
        self->minGap = 0;
    for (int32_t i = 0; i < SkarrowRoute::Count(self->excludedPredecessors); ++i)
        if (!SkarrowRoute::Alive(SkarrowRoute::At<Skarrow_SectionChunkSet_t*>(self->excludedPredecessors, i)))
            SkarrowRoute::LogError("SectionUsageRule of " + SkarrowRoute::NameOf(owner) +
                                       ": excluded predecessor " + std::to_string(i) + " is missing",
                                   owner);
}

// --- Section entries ---------------------------------------------------------------------------------

extern "C" void Skarrow_KeyedSectionEntry_ctor(Skarrow_KeyedSectionEntry_t*, const QorvMethod*) {}

extern "C" void Skarrow_SectionEntry_ctor(Skarrow_SectionEntry_t* self, const QorvMethod*)
{
    NullCheck(self)->weight = 1;
}

extern "C" void Skarrow_SectionGroup_ctor(Skarrow_SectionGroup_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SectionGroup_ctor);
    // A new group has an empty list rather than null, so entries can be added straight away.
    NullCheck(self)->entries = SkarrowRoute::NewList<Skarrow_SectionEntry_t*, EntryList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.SectionEntry>"));
}
