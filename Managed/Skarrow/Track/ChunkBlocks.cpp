// Skarrow.ChunkBlock, EnvironmentPiece, EnvironmentSegmentMarker (ChunkBlocks.decl) and the blocks,
// obstacle hiding and hierarchy queries of Skarrow.Chunk (TrackPieces.decl).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkBlock.h"
#include "Skarrow/EnvironmentDefinition.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/EnvironmentPiece.h"
#include "Skarrow/EnvironmentSegmentMarker.h"
#include "Skarrow/EnvironmentSlot.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/IChunkHideListener.h"
#include "Skarrow/Layers.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteSection.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/ChunkBlocks.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using BlockList = System_Collections_Generic_List_1_Skarrow_ChunkBlock_t;
using PieceList = System_Collections_Generic_List_1_Skarrow_EnvironmentPiece_t;
using MarkerList = System_Collections_Generic_List_1_Skarrow_EnvironmentSegmentMarker_t;
using TransformList = System_Collections_Generic_List_1_VexelEngine_Transform_t;
using PositionList = System_Collections_Generic_List_1_VexelEngine_Vector3_t;

// S0, the empty slot, and S11, the slot of ChunkBlock.Default.
constexpr int32_t kEmptySlot = 0;
// A marker with part sets 3 and no live complete-segments object gives this same slot number.
constexpr int32_t kDefaultSlot = 11;

// Both block equality and the runs of RunEnd rest on this test, so what counts as the same kind is
// decided here for both.
bool SameKind(const Skarrow_EnvironmentKind_t& a, const Skarrow_EnvironmentKind_t& b)
{
    return a.type == b.type && a.variant == b.variant;
}

bool SameSlot(const Skarrow_EnvironmentSlot_t& a, const Skarrow_EnvironmentSlot_t& b)
{
    return a.Category == b.Category && a.Index == b.Index && a.PartSets == b.PartSets;
}

Skarrow_ChunkBlock_t MakeBlock(Skarrow_EnvironmentKind_t kind, Skarrow_EnvironmentSlot_t slot)
{
    Skarrow_ChunkBlock_t block{};
    block.kind = kind;
    block.slot = slot;
    return block;
}

// The component lookups take a managed Type object, not a runtime class, so a class goes through
// its runtime type first.
System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// The untyped parameter lets pieces, markers, chunks and transforms be passed without a cast at
// each call. Nothing checks the type, so only pass objects that derive from Component.
VexelEngine_Transform_t* TransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                       nullptr);
}

VexelEngine_GameObject_t* GameObjectOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                        nullptr);
}

// The result may be null or a destroyed component, so callers test it with Alive before relying on
// it.
VexelEngine_Component_t* ComponentOn(void* component, QorvClass* klass)
{
    return VexelEngine_Component_GetComponent_System_Type(static_cast<VexelEngine_Component_t*>(component),
                                                          TypeOf(klass), nullptr);
}

// The block the component starts at along the chunk.
int32_t StartBlockOf(Skarrow_Chunk_t* chunk, void* component)
{
    // The offset is a plain difference of world positions. It is not turned into the chunk's local
    // axes, so a rotation of the chunk has no part in it.
    const Vector3f at = VexelEngine_Transform_get_position(TransformOf(component), nullptr);
    const Vector3f origin = VexelEngine_Transform_get_position(TransformOf(chunk), nullptr);
    return Skarrow_Chunk_BlockIndexAt(at - origin, nullptr);
}

// The live components of the class in the chunk's children (inactive ones included), sorted by
// position, into the list.
template <class E, class List> void CollectSorted(Skarrow_Chunk_t* chunk, QorvClass* klass, List* into)
{
    // The list is emptied and refilled in place, so whoever got it from get_Pieces or
    // get_SegmentMarkers holds the same object and sees the new content.
    SkarrowRoute::Clear<E>(into);
    QorvArray* found = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(chunk), TypeOf(klass), true, nullptr);
    std::vector<E> sorted;
    for (int32_t i = 0; found != nullptr && i < qorv::codegen::ArrayLength(found); ++i)
    {
        auto* component = qorv::codegen::ArrayElement<VexelEngine_Component_t*>(found, i);
        // Dead entries are dropped before the sort, because the comparison would place them at z 0
        // among the live ones.
        if (SkarrowRoute::Alive(component))
            sorted.push_back(reinterpret_cast<E>(component));
    }
    // The sort is stable, so components at equal z keep the order in which the lookup returned
    // them. That order matters later: where spans overlap, CollectBlocks takes the entry that
    // comes first in the list.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](E a, E b)
                     {
                         return Skarrow_Chunk_CompareByPosition(reinterpret_cast<VexelEngine_Component_t*>(a),
                                                                reinterpret_cast<VexelEngine_Component_t*>(b),
                                                                nullptr) < 0;
                     });
    for (E entry : sorted)
        SkarrowRoute::Add<E>(into, entry);
}

void LogOutsideBlocks(Skarrow_Chunk_t* chunk, int32_t index, int32_t count)
{
    SkarrowRoute::LogError("Chunk " + SkarrowRoute::NameOf(chunk) + ": block " + std::to_string(index) +
                               " is outside its " + std::to_string(count) + " blocks",
                           chunk);
}

// The classes the obstacle walk asks about, resolved by the calling method.
struct HideClasses
{
    // An interface rather than a component class, so components are tested against it one by one
    // instead of being looked up by it.
    QorvClass* listener;
    QorvClass* component;
    // Marks an object as an obstacle. The walk stops descending at the first object that carries
    // it.
    QorvClass* obstacle;
    // Optional on an obstacle; when present, its bounds decide where the obstacle begins.
    QorvClass* collider;
};

// Tells every listener component of the object; false when the chunk went away meanwhile (each
// listener is script code).
bool TellListeners(Skarrow_Chunk_t* chunk, VexelEngine_Transform_t* object, bool hidden,
                   const HideClasses& classes)
{
    QorvClass* listenerClass = classes.listener;
    // The array is fixed before the first call, so components added by a listener are not told in
    // this pass, and those destroyed by one are still in it and need the Alive test below.
    QorvArray* components = VexelEngine_Component_GetComponents_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(object), TypeOf(classes.component), nullptr);
    for (int32_t i = 0; components != nullptr && i < qorv::codegen::ArrayLength(components); ++i)
    {
        auto* component = qorv::codegen::ArrayElement<VexelEngine_Component_t*>(components, i);
        if (!SkarrowRoute::Alive(component) ||
            !qorv::vm::Class::IsAssignableFrom(listenerClass, reinterpret_cast<QorvObject*>(component)->klass))
            continue;
        qorv::codegen::CallInterface<void>(component, listenerClass,
                                           hidden ? Skarrow_IChunkHideListener_OnHiddenByChunk_Slot
                                                  : Skarrow_IChunkHideListener_OnRestoredByChunk_Slot);
        // The chunk is checked after each call, not once at the end, so that no further listener
        // is told on behalf of a destroyed chunk and the callers stop touching its fields.
        if (!SkarrowRoute::Alive(chunk))
            return false;
    }
    return true;
}

// A negative result means the object is not hidden at present; HideObject relies on that before it
// stores a position.
int32_t HiddenIndex(Skarrow_Chunk_t* chunk, VexelEngine_Transform_t* object)
{
    return SkarrowRoute::IndexOf<VexelEngine_Transform_t*>(chunk->hiddenObjects, object);
}

// Hides the object when it is an obstacle before z, else visits its children; false when the chunk
// went away.
bool HideObject(Skarrow_Chunk_t* chunk, VexelEngine_Transform_t* object, float z, int32_t keptLayer,
                const HideClasses& classes)
{
    // True means carry on: a dead object is no reason to stop visiting its siblings.
    if (!SkarrowRoute::Alive(object))
        return true;
    // An obstacle is handled as a whole. Each path through this branch returns, so its children
    // are not visited, whether it is hidden or kept; they move along with it as part of its
    // hierarchy.
    if (SkarrowRoute::Alive(ComponentOn(object, classes.obstacle)))
    {
        // With a collider the near face of its bounds counts, not the pivot. An obstacle whose
        // bounds run from z 7 to 13 has front 7, so a limit of 8 hides it although its middle lies
        // at 10.
        auto* collider = reinterpret_cast<VexelEngine_Collider_t*>(ComponentOn(object, classes.collider));
        const float front = SkarrowRoute::Alive(collider) ? VexelEngine_Collider_get_bounds(collider, nullptr).GetMin().z
                                                          : VexelEngine_Transform_get_position(object, nullptr).z;
        // An obstacle exactly at z stays. The negated comparison also keeps one whose front is not
        // a number, since every comparison with NaN is false.
        if (!(front < z) || VexelEngine_GameObject_get_layer_Wrapper(GameObjectOf(object), nullptr) == keptLayer)
            return true;
        // Listeners run before the move, so they still find a newly hidden obstacle at its usual
        // place.
        if (!TellListeners(chunk, object, true, classes))
            return false;
        // A listener may have destroyed the object, or restored the chunk, which sets both lists
        // to null. Only this object is given up then; the walk goes on.
        if (!SkarrowRoute::Alive(object) || chunk->hiddenObjects == nullptr || chunk->hiddenPositions == nullptr)
            return true;
        // An object already in the list must not be shifted again: its shifted position would be
        // stored as the original one, and restoring would leave it displaced.
        if (HiddenIndex(chunk, object) < 0)
        {
            // Read after the listeners have run, so a move made by one of them is part of what
            // gets restored.
            const Vector3f local = VexelEngine_Transform_get_localPosition(object, nullptr);
            // The two lists are parallel: entry i of one belongs to entry i of the other, so they
            // must grow together.
            SkarrowRoute::Add<VexelEngine_Transform_t*>(chunk->hiddenObjects, object);
            SkarrowRoute::Add<Vector3f>(chunk->hiddenPositions, local);
            // Hiding is a shift in the parent's space; the object stays active. With an offset of
            // (0, -50, 0), an object at local (1, 0, 4) goes to (1, -50, 4), while (1, 0, 4) stays
            // in the list for restoring.
            VexelEngine_Transform_set_localPosition(object, local + chunk->hideOffset, nullptr);
        }
        return true;
    }
    // The child count is read again at every step: a listener may have changed the hierarchy.
    for (int32_t i = 0; SkarrowRoute::Alive(object) && i < VexelEngine_Transform_get_childCount_Wrapper(object, nullptr);
         ++i)
        if (!HideObject(chunk, VexelEngine_Transform_GetChild_Wrapper(object, i, nullptr), z, keptLayer, classes))
            return false;
    return true;
}
} // namespace

// --- ChunkBlock --------------------------------------------------------------------------------------

extern "C" void Skarrow_ChunkBlock_ctor(Skarrow_ChunkBlock_t* self, Skarrow_EnvironmentKind_t kind,
                                        Skarrow_EnvironmentSlot_t slot, const QorvMethod*)
{
    *NullCheck(self) = MakeBlock(kind, slot);
}

// Also the answer of GetBlock and NextRunStart when there is no block to give. It is built from
// slot 11, whereas a block that no piece or marker covers is built from slot 0.
extern "C" Skarrow_ChunkBlock_t Skarrow_ChunkBlock_get_Default(const QorvMethod*)
{
    return MakeBlock(Skarrow_EnvironmentKind_get_None(nullptr), Skarrow_EnvironmentSlot_Get(kDefaultSlot, nullptr));
}

extern "C" Skarrow_EnvironmentKind_t Skarrow_ChunkBlock_get_Kind(Skarrow_ChunkBlock_t* self, const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" Skarrow_EnvironmentSlot_t Skarrow_ChunkBlock_get_Slot(Skarrow_ChunkBlock_t* self, const QorvMethod*)
{
    return NullCheck(self)->slot;
}

// Kind and slot must both match. RunEnd is looser and compares the kind alone.
extern "C" bool Skarrow_ChunkBlock_Same(Skarrow_ChunkBlock_t* self, Skarrow_ChunkBlock_t other, const QorvMethod*)
{
    return SameKind(NullCheck(self)->kind, other.kind) && SameSlot(self->slot, other.slot);
}

// The exact class is tested before unboxing, so null and boxed values of other types compare as
// unequal instead of being read as a block.
extern "C" bool Skarrow_ChunkBlock_Equals(Skarrow_ChunkBlock_t* self, QorvObject* other, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChunkBlock_Equals);
    if (other == nullptr || other->klass != QORV_CLASS("Skarrow.ChunkBlock"))
        return false;
    return Skarrow_ChunkBlock_Same(self, *static_cast<const Skarrow_ChunkBlock_t*>(qorv::vm::Object::Unbox(other)),
                                   nullptr);
}

// Built from the two members that Equals compares, so the hashes of kind and slot must agree with
// their equality. The sum is unsigned, so overflow wraps in a defined way. Kind hash 2 and slot
// hash 5 give 2 * 29 + 5 + 14297 = 14360.
extern "C" int32_t Skarrow_ChunkBlock_GetHashCode(Skarrow_ChunkBlock_t* self, const QorvMethod*)
{
    const uint32_t kind = uint32_t(Skarrow_EnvironmentKind_GetHashCode(&NullCheck(self)->kind, nullptr));
    const uint32_t slot = uint32_t(Skarrow_EnvironmentSlot_GetHashCode(&self->slot, nullptr));
    return int32_t(kind * 29u + slot + 14297u);
}

extern "C" QorvString* Skarrow_ChunkBlock_ToString(Skarrow_ChunkBlock_t* self, const QorvMethod*)
{
    const std::string text = "(" + SkarrowRoute::Utf8(Skarrow_EnvironmentKind_ToString(&NullCheck(self)->kind, nullptr)) +
                             ", " + SkarrowRoute::Utf8(Skarrow_EnvironmentSlot_ToString(&self->slot, nullptr)) + ")";
    return qorv::codegen::NewString(text.c_str());
}

// --- EnvironmentPiece, EnvironmentSegmentMarker ------------------------------------------------------

extern "C" void Skarrow_EnvironmentPiece_ctor(Skarrow_EnvironmentPiece_t* self, const QorvMethod*)
{
    // Lengths are counted in blocks by CollectBlocks, so a new piece covers two.
    NullCheck(self)->lengthUnits = 2;
}

extern "C" Skarrow_EnvironmentKind_t Skarrow_EnvironmentPiece_get_Kind(Skarrow_EnvironmentPiece_t* self,
                                                                     const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" int32_t Skarrow_EnvironmentPiece_get_LengthUnits(Skarrow_EnvironmentPiece_t* self, const QorvMethod*)
{
    return NullCheck(self)->lengthUnits;
}

// The snapped length replaces the field, and CollectBlocks reads that field directly. A length set
// by other means is not snapped until this runs.
extern "C" void Skarrow_EnvironmentPiece_OnValidate(Skarrow_EnvironmentPiece_t* self, const QorvMethod*)
{
    NullCheck(self)->lengthUnits = Skarrow_EnvironmentDefinition_SnapPieceLength(self->kind, self->lengthUnits, nullptr);
}

extern "C" void Skarrow_EnvironmentSegmentMarker_ctor(Skarrow_EnvironmentSegmentMarker_t* self, const QorvMethod*)
{
    // Part sets 3 selects the last entry of the table in get_Slot, and a length of 2 is the least
    // that OnValidate lets through.
    NullCheck(self)->partSets = 3;
    self->lengthUnits = 2;
}

extern "C" VexelEngine_GameObject_t* Skarrow_EnvironmentSegmentMarker_get_CompleteSegments(
    Skarrow_EnvironmentSegmentMarker_t* self, const QorvMethod*)
{
    return NullCheck(self)->completeSegments;
}

extern "C" int32_t Skarrow_EnvironmentSegmentMarker_get_PartSets(Skarrow_EnvironmentSegmentMarker_t* self,
                                                                 const QorvMethod*)
{
    return NullCheck(self)->partSets;
}

extern "C" int32_t Skarrow_EnvironmentSegmentMarker_get_LengthUnits(Skarrow_EnvironmentSegmentMarker_t* self,
                                                                    const QorvMethod*)
{
    return NullCheck(self)->lengthUnits;
}

// A live complete-segments object takes precedence: the marker then gives slot 1 and its part sets
// are not looked at.
extern "C" Skarrow_EnvironmentSlot_t Skarrow_EnvironmentSegmentMarker_get_Slot(Skarrow_EnvironmentSegmentMarker_t* self,
                                                                             const QorvMethod*)
{
    if (SkarrowRoute::Alive(NullCheck(self)->completeSegments))
        return Skarrow_EnvironmentSlot_Get(1, nullptr);
    // Indexed by the part sets value, so the order of the entries matters: part sets 2 gives slot
    // 7. The bounds test below must grow with the table.
    static const int32_t kSlotOfPartSets[] = {2, 3, 7, 11};
    // Values outside 0 to 3, such as -1 or 4, give the empty slot and never reach the table.
    const bool known = self->partSets >= 0 && self->partSets <= 3;
    return Skarrow_EnvironmentSlot_Get(known ? kSlotOfPartSets[self->partSets] : kEmptySlot, nullptr);
}

extern "C" void Skarrow_EnvironmentSegmentMarker_OnValidate(Skarrow_EnvironmentSegmentMarker_t* self,
                                                            const QorvMethod*)
{
    // Raised to 2 first and then rounded down to an even number: 7 becomes 6, 3 becomes 2, and 0
    // or -3 becomes 2. Since the minimum comes first, the remainder is never negative and the
    // result never falls below 2.
    const int32_t length = std::max(NullCheck(self)->lengthUnits, 2);
    self->lengthUnits = length - length % 2;
}

// --- Chunk: blocks -----------------------------------------------------------------------------------

extern "C" bool Skarrow_Chunk_get_GenerateSurrounding(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->generateSurrounding;
}

extern "C" bool Skarrow_Chunk_get_GenerateBase(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->generateBase;
}

extern "C" PieceList* Skarrow_Chunk_get_Pieces(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->pieces;
}

extern "C" MarkerList* Skarrow_Chunk_get_SegmentMarkers(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->segmentMarkers;
}

extern "C" BlockList* Skarrow_Chunk_get_Blocks(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->blocks;
}

// Refreshes both part lists from the hierarchy. Call it before CollectBlocks, which reads these
// lists but does not search for components itself.
extern "C" void Skarrow_Chunk_CollectParts(Skarrow_Chunk_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_CollectParts);
    NullCheck(self);
    if (self->pieces == nullptr)
        self->pieces = SkarrowRoute::NewList<Skarrow_EnvironmentPiece_t*, PieceList>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentPiece>"));
    if (self->segmentMarkers == nullptr)
        self->segmentMarkers = SkarrowRoute::NewList<Skarrow_EnvironmentSegmentMarker_t*, MarkerList>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentSegmentMarker>"));
    CollectSorted<Skarrow_EnvironmentPiece_t*>(self, QORV_CLASS("Skarrow.EnvironmentPiece"), self->pieces);
    CollectSorted<Skarrow_EnvironmentSegmentMarker_t*>(self, QORV_CLASS("Skarrow.EnvironmentSegmentMarker"),
                                                       self->segmentMarkers);
}

// Lays pieces and markers over the chunk's blocks: pieces supply the kind, markers the slot,
// independently of each other. With both part lists empty, each block gets kind None and the empty
// slot.
extern "C" void Skarrow_Chunk_CollectBlocks(Skarrow_Chunk_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_CollectBlocks);
    NullCheck(self);
    if (self->pieces == nullptr)
        self->pieces = SkarrowRoute::NewList<Skarrow_EnvironmentPiece_t*, PieceList>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentPiece>"));
    if (self->segmentMarkers == nullptr)
        self->segmentMarkers = SkarrowRoute::NewList<Skarrow_EnvironmentSegmentMarker_t*, MarkerList>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentSegmentMarker>"));
    if (self->blocks == nullptr)
        self->blocks = SkarrowRoute::NewList<Skarrow_ChunkBlock_t, BlockList>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.ChunkBlock>"));
    // The blocks are rebuilt from nothing each time, so repeated calls do not pile up entries.
    SkarrowRoute::Clear<Skarrow_ChunkBlock_t>(self->blocks);
    // Each span holds a start block and a length. They are worked out once up front, so the
    // transforms are not read again for each block.
    std::vector<std::pair<int32_t, int32_t>> pieceSpans, markerSpans;
    for (int32_t p = 0; p < SkarrowRoute::Count(self->pieces); ++p)
    {
        auto* piece = SkarrowRoute::At<Skarrow_EnvironmentPiece_t*>(self->pieces, p);
        // A dead piece still gets an entry, of length 0. It covers nothing but keeps span index
        // and list index equal, which the lookup of the kind below depends on.
        pieceSpans.emplace_back(SkarrowRoute::Alive(piece) ? StartBlockOf(self, piece) : 0,
                                SkarrowRoute::Alive(piece) ? piece->lengthUnits : 0);
    }
    for (int32_t m = 0; m < SkarrowRoute::Count(self->segmentMarkers); ++m)
    {
        auto* marker = SkarrowRoute::At<Skarrow_EnvironmentSegmentMarker_t*>(self->segmentMarkers, m);
        markerSpans.emplace_back(SkarrowRoute::Alive(marker) ? StartBlockOf(self, marker) : 0,
                                 SkarrowRoute::Alive(marker) ? marker->lengthUnits : 0);
    }
    auto covering = [](const std::vector<std::pair<int32_t, int32_t>>& spans, int32_t block)
    {
        // Spans include the start and exclude the end: start 4 with length 2 covers blocks 4 and
        // 5, not 6. The first match wins, which in a freshly collected list is the part with the
        // smallest z. The end is summed in 64 bits so that a huge length cannot overflow.
        for (size_t s = 0; s < spans.size(); ++s)
            if (spans[s].first <= block && int64_t(block) < int64_t(spans[s].first) + spans[s].second)
                return int32_t(s);
        return int32_t(-1);
    };
    // A piece at block 0 with length 4 and a marker at block 2 with length 2 give blocks 0 and 1
    // the piece's kind with the empty slot, and blocks 2 and 3 both kind and slot. Parts of a span
    // beyond numBlocks are ignored, as are those before block 0.
    for (int32_t i = 0; i < self->numBlocks; ++i)
    {
        Skarrow_EnvironmentKind_t kind = Skarrow_EnvironmentKind_get_None(nullptr);
        Skarrow_EnvironmentSlot_t slot = Skarrow_EnvironmentSlot_Get(kEmptySlot, nullptr);
        const int32_t piece = covering(pieceSpans, i);
        if (piece >= 0)
            kind = SkarrowRoute::At<Skarrow_EnvironmentPiece_t*>(self->pieces, piece)->kind;
        // A match is a marker that was alive when its span was made, since dead ones cover no
        // block.
        const int32_t marker = covering(markerSpans, i);
        if (marker >= 0)
            slot = Skarrow_EnvironmentSegmentMarker_get_Slot(
                SkarrowRoute::At<Skarrow_EnvironmentSegmentMarker_t*>(self->segmentMarkers, marker), nullptr);
        SkarrowRoute::Add<Skarrow_ChunkBlock_t>(self->blocks, MakeBlock(kind, slot));
    }
}

// An index out of range is logged and answered with the default block, so callers get a usable
// value but cannot tell it from a stored block of equal content.
extern "C" Skarrow_ChunkBlock_t Skarrow_Chunk_GetBlock(Skarrow_Chunk_t* self, int32_t index, const QorvMethod*)
{
    const int32_t count = SkarrowRoute::Count(NullCheck(self)->blocks);
    if (index < 0 || index >= count)
    {
        LogOutsideBlocks(self, index, count);
        return Skarrow_ChunkBlock_get_Default(nullptr);
    }
    return SkarrowRoute::At<Skarrow_ChunkBlock_t>(self->blocks, index);
}

// Last block of the stretch of equal kind around index, searched forwards only. It returns -1 when
// the stretch reaches the chunk's last block, and also, after logging, for an index out of range.
// With kinds A A B B, index 0 gives 1 and index 2 gives -1. A change of slot does not end the
// stretch.
extern "C" int32_t Skarrow_Chunk_RunEnd(Skarrow_Chunk_t* self, int32_t index, const QorvMethod*)
{
    const int32_t count = SkarrowRoute::Count(NullCheck(self)->blocks);
    if (index < 0 || index >= count)
    {
        LogOutsideBlocks(self, index, count);
        return -1;
    }
    const Skarrow_EnvironmentKind_t kind = SkarrowRoute::At<Skarrow_ChunkBlock_t>(self->blocks, index).kind;
    int32_t last = index;
    while (last + 1 < count && SameKind(SkarrowRoute::At<Skarrow_ChunkBlock_t>(self->blocks, last + 1).kind, kind))
        ++last;
    return last == count - 1 ? -1 : last;
}

// The first block of a different kind after index. For kinds A A B B, index 0 or 1 gives block 2,
// while index 2 gives the default block because no other stretch follows.
extern "C" Skarrow_ChunkBlock_t Skarrow_Chunk_NextRunStart(Skarrow_Chunk_t* self, int32_t index, const QorvMethod*)
{
    const int32_t end = Skarrow_Chunk_RunEnd(self, index, nullptr);
    if (end < 0)
        return Skarrow_ChunkBlock_get_Default(nullptr);
    Skarrow_ChunkBlock_t first = SkarrowRoute::At<Skarrow_ChunkBlock_t>(self->blocks, index);
    // In range, because RunEnd returns a non-negative index only when at least one more block
    // comes after it.
    const Skarrow_ChunkBlock_t next = SkarrowRoute::At<Skarrow_ChunkBlock_t>(self->blocks, end + 1);
    return Skarrow_ChunkBlock_Same(&first, next, nullptr) ? Skarrow_ChunkBlock_get_Default(nullptr) : next;
}

// --- Chunk: hiding obstacles -------------------------------------------------------------------------

extern "C" void Skarrow_Chunk_HideObjectsBefore(Skarrow_Chunk_t* self, float z, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_HideObjectsBefore);
    NullCheck(self);
    // Without a layer table the kept layer falls back to -1, meaning no layer is exempt.
    Skarrow_Layers_t* layers = Skarrow_Layers_get_Instance(nullptr);
    // Obstacles on the layer of slot 3 of the layer table are never hidden.
    const int32_t keptLayer = layers != nullptr ? layers->Slot3 : -1;
    const HideClasses classes{QORV_CLASS("Skarrow.IChunkHideListener"), QORV_CLASS("VexelEngine.Component"),
                              QORV_CLASS("Skarrow.ObstacleComponent"), QORV_CLASS("VexelEngine.Collider")};
    // Restoring leaves both lists null, so the next hide starts with new ones. Otherwise later
    // calls add to what is already hidden.
    if (self->hiddenObjects == nullptr || self->hiddenPositions == nullptr)
    {
        self->hiddenObjects = SkarrowRoute::NewList<VexelEngine_Transform_t*, TransformList>(
            QORV_CLASS("System.Collections.Generic.List<VexelEngine.Transform>"));
        self->hiddenPositions = SkarrowRoute::NewList<Vector3f, PositionList>(
            QORV_CLASS("System.Collections.Generic.List<VexelEngine.Vector3>"));
    }
    // The walk starts at the children, so the chunk's own object is not tested as an obstacle.
    VexelEngine_Transform_t* root = TransformOf(self);
    for (int32_t i = 0; SkarrowRoute::Alive(self) && SkarrowRoute::Alive(root) &&
                        i < VexelEngine_Transform_get_childCount_Wrapper(root, nullptr);
         ++i)
        if (!HideObject(self, VexelEngine_Transform_GetChild_Wrapper(root, i, nullptr), z, keptLayer, classes))
            return;
}

extern "C" void Skarrow_Chunk_RestoreHiddenObjects(Skarrow_Chunk_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_RestoreHiddenObjects);
    NullCheck(self);
    // With nothing hidden the call ends here, without telling listeners or dropping the lists, so
    // calling it twice is harmless.
    if (SkarrowRoute::Count(self->hiddenObjects) == 0)
        return;
    const HideClasses classes{QORV_CLASS("Skarrow.IChunkHideListener"), QORV_CLASS("VexelEngine.Component"),
                              QORV_CLASS("Skarrow.ObstacleComponent"), QORV_CLASS("VexelEngine.Collider")};
    // The lists are taken over first: a listener may hide or restore again.
    TransformList* objects = self->hiddenObjects;
    PositionList* positions = self->hiddenPositions;
    // From here on the chunk counts as having nothing hidden. If a listener hides objects during
    // the loop, they go into new lists and not into the ones being walked.
    self->hiddenObjects = nullptr;
    self->hiddenPositions = nullptr;
    for (int32_t i = 0; i < SkarrowRoute::Count(objects); ++i)
    {
        VexelEngine_Transform_t* object = SkarrowRoute::At<VexelEngine_Transform_t*>(objects, i);
        // An object destroyed while hidden is skipped; the index still moves on, so the remaining
        // objects keep their own positions.
        if (!SkarrowRoute::Alive(object))
            continue;
        // The stored position is written back rather than the offset subtracted, so a change of
        // hideOffset in the meantime does no harm, and any move made while hidden is overwritten.
        // It comes before the listeners, who thus find the object back in place.
        VexelEngine_Transform_set_localPosition(object, SkarrowRoute::At<Vector3f>(positions, i), nullptr);
        if (!TellListeners(self, object, false, classes))
            return;
    }
}

// Drops to 0 as soon as a restore takes the lists over. Objects destroyed while hidden are still
// counted until then.
extern "C" int32_t Skarrow_Chunk_get_HiddenObjectCount(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return SkarrowRoute::Count(NullCheck(self)->hiddenObjects);
}

// --- Chunk: hierarchy queries ------------------------------------------------------------------------

extern "C" int32_t Skarrow_Chunk_CompareByPosition(VexelEngine_Component_t* a, VexelEngine_Component_t* b,
                                                   const QorvMethod*)
{
    // Only world z orders components; x and y play no part. A dead component counts as z 0.
    const float za = SkarrowRoute::Alive(a) ? VexelEngine_Transform_get_position(TransformOf(a), nullptr).z : 0.0f;
    const float zb = SkarrowRoute::Alive(b) ? VexelEngine_Transform_get_position(TransformOf(b), nullptr).z : 0.0f;
    // Compared rather than subtracted: the difference between 0.4 and 0.1 would be cut to 0 as an
    // integer and the two would look equal.
    return za < zb ? -1 : (zb < za ? 1 : 0);
}

// Climbs from the object itself to the top of its hierarchy, so the chunk's own object counts as
// inside, and so does a descendant at any depth.
extern "C" bool Skarrow_Chunk_IsInsideChunk(VexelEngine_GameObject_t* target, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_IsInsideChunk);
    if (!SkarrowRoute::Alive(target))
        return false;
    for (VexelEngine_Transform_t* at = VexelEngine_GameObject_get_transform_Wrapper(target, nullptr);
         SkarrowRoute::Alive(at); at = VexelEngine_Transform_get_parent(at, nullptr))
        if (SkarrowRoute::Alive(ComponentOn(at, QORV_CLASS("Skarrow.Chunk"))))
            return true;
    return false;
}

extern "C" QorvString* Skarrow_Chunk_ToString(Skarrow_Chunk_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_RouteSection_t* owner =
        self->builder != nullptr ? Skarrow_RouteBuilder_get_Owner(self->builder, nullptr) : nullptr;
    // The section kind is a virtual call and needs a live owner; with no builder or no live owner
    // the text shows 0.
    const int32_t kind =
        SkarrowRoute::Alive(owner) ? qorv::codegen::CallVirtual<int32_t>(owner, Skarrow_RouteSection_get_Kind_Slot) : 0;
    // The start z is cut towards zero for the text, so 12.9 shows as 12 and -0.5 as 0.
    const std::string text = SkarrowRoute::NameOf(self) + " (section kind " + std::to_string(kind) + ", length " +
                             std::to_string(Skarrow_Chunk_get_Length(self, nullptr)) + ", z " +
                             std::to_string(int32_t(Skarrow_Chunk_get_StartZ(self, nullptr))) + ")";
    return qorv::codegen::NewString(text.c_str());
}
