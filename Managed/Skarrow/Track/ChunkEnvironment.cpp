// The environment assembly of Skarrow.Chunk (TrackPieces.decl): the theme's environment assets and
// the logic assets of each run of equal kinds, and the combined base segments, block by block.
#include <cmath>
#include <cstdint>
#include <string>
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AssetPartList.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkBlock.h"
#include "Skarrow/EnvironmentBlockHandler.h"
#include "Skarrow/EnvironmentDefinition.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/EnvironmentType.h"
#include "Skarrow/EnvironmentVariant.h"
#include "Skarrow/EnvironmentSegmentBuilder.h"
#include "Skarrow/EnvironmentSegmentKey.h"
#include "Skarrow/EnvironmentSlot.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LogicAssetsManager.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/ObjectSelector.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeManager.h"
#include "Skarrow/TrackObject.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/ChunkEnvironment.usages.h"

using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;

namespace
{
using TrackObjectList = System_Collections_Generic_List_1_Skarrow_TrackObject_t;
using SelectorList = System_Collections_Generic_List_1_Skarrow_ObjectSelector_t;
using Kind = Skarrow_EnvironmentKind_t;
using Slot = Skarrow_EnvironmentSlot_t;

// Length of one block along z: block 3 starts at 270 below the chunk's environment root.
constexpr int32_t kBlockUnits = 90;
// The asset group the chunks read.
constexpr int32_t kAssetGroup = 0;
// Sides of an environment asset: both, left, right.
constexpr int32_t kBothSides = 0;
constexpr int32_t kLeftSide = 1;
constexpr int32_t kRightSide = 2;
// Placements: start piece, middle block, end piece.
constexpr int32_t kStart = 1;
constexpr int32_t kMiddle = 2;
constexpr int32_t kEnd = 3;
// No variant drawn.
constexpr int32_t kNoVariant = 0;
// The section kind of the main run's builder.
constexpr int32_t kMainSectionKind = 1;

bool SameKind(const Kind& a, const Kind& b)
{
    return a.type == b.type && a.variant == b.variant;
}

// Slots are values without an identity, so a numbered slot is recognised by comparing the three
// fields with those of SlotNumber.
bool SameSlot(const Slot& a, const Slot& b)
{
    return a.Category == b.Category && a.Index == b.Index && a.PartSets == b.PartSets;
}

// The kind of a block that names no environment of its own: BuildEnvironment puts the chunk's
// environment in its place.
bool IsNone(const Kind& kind)
{
    return kind.type == Skarrow_EnvironmentType_None && kind.variant == Skarrow_EnvironmentVariant_None;
}

// In contrast to IsNone, this kind is not replaced by the chunk's environment: its blocks get
// neither theme nor logic assets.
bool IsNoEnvironment(const Kind& kind)
{
    return kind.type == Skarrow_EnvironmentType_Type64 && kind.variant == Skarrow_EnvironmentVariant_None;
}

Slot SlotNumber(int32_t number)
{
    return Skarrow_EnvironmentSlot_Get(number, nullptr);
}

System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

VexelEngine_GameObject_t* GameObjectOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                        nullptr);
}

// The classes the assembly's steps look components up by, named in the bodies that call them.
struct PartClasses
{
    QorvClass* partList;
    QorvClass* selector;
    QorvClass* trackObject;
    QorvClass* gameObject;
};

// The part list's entries, or the selectors and track objects below the instance (inactive ones
// included), join the chunk's environment lists.
void CollectAssetParts(Skarrow_Chunk_t* chunk, VexelEngine_Transform_t* instance, const PartClasses& classes)
{
    auto* asComponent = reinterpret_cast<VexelEngine_Component_t*>(instance);
    auto* list = reinterpret_cast<Skarrow_AssetPartList_t*>(
        VexelEngine_Component_GetComponent_System_Type(asComponent, TypeOf(classes.partList), nullptr));
    if (SkarrowRoute::Alive(list))
    {
        for (int32_t i = 0; i < SkarrowRoute::Count(list->components); ++i)
            SkarrowRoute::Add<Skarrow_ObjectSelector_t*>(
                chunk->environmentComponents,
                SkarrowRoute::At<Skarrow_ObjectSelector_t*>(list->components, i));
        for (int32_t i = 0; i < SkarrowRoute::Count(list->trackObjects); ++i)
            SkarrowRoute::Add<Skarrow_TrackObject_t*>(
                chunk->environmentTrackObjects,
                SkarrowRoute::At<Skarrow_TrackObject_t*>(list->trackObjects, i));
        // The part list stands in for the search below; going on would enter parts that are also
        // found in the hierarchy a second time.
        return;
    }
    // Inactive children have to be included because PlaceInstance collects the parts before it
    // activates the instance.
    QorvArray* selectors = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        asComponent, TypeOf(classes.selector), true, nullptr);
    for (int32_t i = 0; selectors != nullptr && i < qorv::codegen::ArrayLength(selectors); ++i)
        SkarrowRoute::Add<Skarrow_ObjectSelector_t*>(
            chunk->environmentComponents,
            qorv::codegen::ArrayElement<Skarrow_ObjectSelector_t*>(selectors, i));
    QorvArray* trackObjects = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        asComponent, TypeOf(classes.trackObject), true, nullptr);
    for (int32_t i = 0; trackObjects != nullptr && i < qorv::codegen::ArrayLength(trackObjects); ++i)
        SkarrowRoute::Add<Skarrow_TrackObject_t*>(
            chunk->environmentTrackObjects,
            qorv::codegen::ArrayElement<Skarrow_TrackObject_t*>(trackObjects, i));
}

// A pooled instance placed under the chunk's environment root at z along it, shown.
void PlaceInstance(Skarrow_Chunk_t* chunk, VexelEngine_Transform_t* instance, int32_t z,
                   const PartClasses& classes)
{
    CollectAssetParts(chunk, instance, classes);
    // The parent is set before the local position, so that z counts from the environment root.
    // Activation comes last, when the instance already stands in its place.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(instance, chunk->environmentRoot,
                                                                          false, nullptr);
    VexelEngine_Transform_set_localPosition(instance, Vector3f(0.0f, 0.0f, float(z)), nullptr);
    VexelEngine_GameObject_SetActive_Wrapper(GameObjectOf(instance), true, nullptr);
}

// Spawns one theme asset for a side and placement. A missing theme manager or a theme without such
// an asset ends quietly, since not every combination needs one; a pool that gives no instance is
// logged.
void SpawnKindAsset(Skarrow_Chunk_t* chunk, Skarrow_ThemeManager_t* themes, Kind kind, int32_t placement,
                    int32_t side, int32_t variant, int32_t z, const PartClasses& classes)
{
    if (themes == nullptr)
        return;
    VexelEngine_GameObject_t* prefab = Skarrow_ThemeManager_GetEnvironmentAsset(
        themes, kAssetGroup, kind, placement, side, variant, nullptr);
    if (!SkarrowRoute::Alive(prefab))
        return;
    // A weaker device takes the theme's cheaper variant of the prefab.
    if (Skarrow_Theme_t* theme = Skarrow_ThemeManager_GetCurrentTheme(themes, nullptr))
    {
        // This object hides the variant number of the parameter list, which has already served its
        // purpose in the lookup above. The theme returns a plain object, so it replaces the prefab
        // only if it is alive and really a game object.
        VexelEngine_Object_t* variant = nullptr;
        if (Skarrow_Theme_TryGetVariant(theme, reinterpret_cast<VexelEngine_Object_t*>(prefab), &variant,
                                        nullptr) &&
            SkarrowRoute::Alive(variant) &&
            qorv::codegen::IsInst<QorvObject>(variant, classes.gameObject) != nullptr)
            prefab = reinterpret_cast<VexelEngine_GameObject_t*>(variant);
    }
    VexelEngine_Transform_t* instance =
        Skarrow_ObjectPool_Spawn(VexelEngine_GameObject_get_transform_Wrapper(prefab, nullptr), nullptr);
    if (!SkarrowRoute::Alive(instance))
    {
        SkarrowRoute::LogError("Chunk " + SkarrowRoute::NameOf(chunk) + ": the pool gave no instance of " +
                                   SkarrowRoute::NameOf(prefab),
                               chunk);
        return;
    }
    PlaceInstance(chunk, instance, z, classes);
}

// The variant the next block of the run keeps (kNoVariant: it draws again).
int32_t SpawnKindAssets(Skarrow_Chunk_t* chunk, Skarrow_EnvironmentDefinition_t* definition,
                        int32_t placement, int32_t variant, int32_t z, const PartClasses& classes)
{
    const Kind kind = Skarrow_EnvironmentDefinition_get_Kind(definition, nullptr);
    Skarrow_ThemeManager_t* themes = Skarrow_ThemeManager_get_Instance(nullptr);
    // One more than the number of variants, as the upper argument of the draws from 1 below: three
    // variants give Range(1, 4). Without a theme manager it is Range(1, 1), and SpawnKindAsset
    // then spawns nothing.
    const int32_t count =
        (themes != nullptr ? Skarrow_ThemeManager_GetVariantCount(themes, kAssetGroup, kind, nullptr) : 0) +
        1;
    // A carried variant survives only if the definition asks for it. In such a run the first block
    // may draw 2, and the following blocks repeat 2 until BuildEnvironment resets it at a change
    // of kind.
    const bool keepGiven =
        variant != kNoVariant && Skarrow_EnvironmentDefinition_get_ContinuesVariant(definition, nullptr);
    // Split definitions spawn a left and a right asset at the same z. Nothing is carried over from
    // them: the next block draws again.
    if (Skarrow_EnvironmentDefinition_get_SplitSides(definition, nullptr))
    {
        int32_t left = variant;
        int32_t right = variant;
        if (!Skarrow_EnvironmentDefinition_get_SameVariantBothSides(definition, nullptr))
        {
            left = VexelEngine_Random_Range_Int32_Int32(1, count, nullptr);
            right = VexelEngine_Random_Range_Int32_Int32(1, count, nullptr);
        }
        else if (left == kNoVariant)
        {
            // One variant for both sides and none carried over: one draw serves both.
            left = right = VexelEngine_Random_Range_Int32_Int32(1, count, nullptr);
        }
        SpawnKindAsset(chunk, themes, kind, placement, kLeftSide, left, z, classes);
        SpawnKindAsset(chunk, themes, kind, placement, kRightSide, right, z, classes);
        return kNoVariant;
    }
    if (!keepGiven)
        variant = VexelEngine_Random_Range_Int32_Int32(1, count, nullptr);
    SpawnKindAsset(chunk, themes, kind, placement, kBothSides, variant, z, classes);
    return variant;
}

// The next block that receives environment assets.
int32_t SpawnBlock(Skarrow_Chunk_t* chunk, int32_t index, Skarrow_EnvironmentDefinition_t* definition,
                   int32_t placement, int32_t* variant, const PartClasses& classes,
                   Skarrow_LogicAssetsManager_t* logic)
{
    // A definition without end pieces uses its middle piece throughout. This is settled before the
    // spawns and before GetUnits, so that the assets and the returned index refer to the same
    // piece.
    if (!Skarrow_EnvironmentDefinition_get_HasEnds(definition, nullptr) &&
        (placement == kStart || placement == kEnd))
        placement = kMiddle;
    const int32_t z = index * kBlockUnits;
    const int32_t type = Skarrow_EnvironmentDefinition_get_Kind(definition, nullptr).type;
    // Logic assets are an addition to the theme's assets and share their z. If the type is not
    // supported, the manager is absent or it returns nothing, the theme assets are spawned all the
    // same.
    if (Skarrow_LogicAssetsManager_SupportsType(type, nullptr) && SkarrowRoute::Alive(logic))
        if (VexelEngine_Transform_t* instance =
                Skarrow_LogicAssetsManager_SpawnAsset(logic, type, placement, nullptr);
            SkarrowRoute::Alive(instance))
            PlaceInstance(chunk, instance, z, classes);
    *variant = SpawnKindAssets(chunk, definition, placement, *variant, z, classes);
    // A piece of 3 units at block 2 stands at z 180 and hands block 5 to the next one. The units
    // must be at least 1: with 0 the caller's cursor would fall behind its loop index and no
    // further piece would be spawned in this chunk.
    return index + Skarrow_EnvironmentDefinition_GetUnits(definition, placement, nullptr);
}

// The blocks the segment covers.
int32_t SpawnSegment(Skarrow_Chunk_t* chunk, int32_t index, Slot slot, Kind kind)
{
    const int32_t blocks = Skarrow_Chunk_SegmentBlocks(slot, kind, nullptr);
    if (slot.Category == 1)
        return blocks;
    Skarrow_ThemeManager_t* themes = Skarrow_ThemeManager_get_Instance(nullptr);
    Skarrow_Theme_t* theme =
        themes != nullptr ? Skarrow_ThemeManager_GetCurrentTheme(themes, nullptr) : nullptr;
    // An environment the current theme supports gets no base segment here.
    if (theme != nullptr && Skarrow_Theme_SupportsEnvironment(theme, kind, nullptr))
        return blocks;
    // The key combines slot and length, so the same slot asks for different segments when it
    // covers one block and when it covers two.
    Skarrow_EnvironmentSegmentKey_t key{};
    Skarrow_EnvironmentSegmentKey_ctor(&key, slot, blocks, nullptr);
    // Only a scene that has a segment builder lays base segments.
    if (!Skarrow_Singleton_1_get_HasInstance_Skarrow_EnvironmentSegmentBuilder(nullptr))
        return blocks;
    Skarrow_EnvironmentSegmentBuilder_t* builder =
        Skarrow_Singleton_1_get_Instance_Skarrow_EnvironmentSegmentBuilder(nullptr);
    VexelEngine_Transform_t* segment =
        SkarrowRoute::Alive(builder) ? Skarrow_EnvironmentSegmentBuilder_TryGetSegment(builder, key, nullptr)
                                     : nullptr;
    VexelEngine_Transform_t* instance =
        segment != nullptr ? Skarrow_ObjectPool_Spawn(segment, nullptr) : nullptr;
    // Covers a dead builder, an unknown key and an empty pool alike: the name of the key is logged
    // and the blocks stay without a base.
    if (!SkarrowRoute::Alive(instance))
    {
        SkarrowRoute::LogError("Chunk " + SkarrowRoute::NameOf(chunk) + ": no segment " +
                                   SkarrowRoute::Utf8(Skarrow_EnvironmentSegmentKey_GetName(key, nullptr)),
                               chunk);
        return blocks;
    }
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(instance, chunk->environmentRoot,
                                                                          false, nullptr);
    VexelEngine_Transform_set_localPosition(instance, Vector3f(0.0f, 0.0f, float(index * kBlockUnits)),
                                            nullptr);
    VexelEngine_GameObject_SetActive_Wrapper(GameObjectOf(instance), true, nullptr);
    return blocks;
}

// Looks past the end of the chunk, so that the last segment can be matched to what follows. Every
// index beyond the chunk reads the first block of the next chunk; without a live next chunk that
// has blocks, the result is slot 0.
Slot SlotAfter(Skarrow_Chunk_t* chunk, int32_t index)
{
    if (index < chunk->numBlocks)
        return Skarrow_Chunk_GetBlock(chunk, index, nullptr).slot;
    if (SkarrowRoute::Alive(chunk->next) && chunk->next->numBlocks > 0)
        return Skarrow_Chunk_GetBlock(chunk->next, 0, nullptr).slot;
    return SlotNumber(0);
}
} // namespace

extern "C" bool Skarrow_Chunk_get_EnvironmentBuilt(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->environmentBuilt;
}

// Slot 16 covers 4 blocks whatever the kind. Other slots cover 2, except that those with Index 1
// or 3 cover a single block for the kinds Type4 and Type16.
extern "C" int32_t Skarrow_Chunk_SegmentBlocks(Skarrow_EnvironmentSlot_t slot, Skarrow_EnvironmentKind_t kind,
                                               const QorvMethod*)
{
    if (SameSlot(slot, SlotNumber(16)))
        return 4;
    if (slot.Index != 1 && slot.Index != 3)
        return 2;
    return kind.type == Skarrow_EnvironmentType_Type4 || kind.type == Skarrow_EnvironmentType_Type16 ? 1 : 2;
}

// Picks the start, middle or end piece for a block, with runEnd as the last block of the run,
// inclusive. For runEnd 9 and an end piece of 2 units, block 7 has 3 blocks left and gets a
// middle, while block 8 has 2 left and gets the end.
extern "C" int32_t Skarrow_Chunk_ChoosePlacement(Skarrow_Chunk_t* self, int32_t index, int32_t runEnd,
                                                 Skarrow_EnvironmentDefinition_t* definition, bool start,
                                                 const QorvMethod*)
{
    NullCheck(self);
    // An index outside the chunk is logged and answered with the end piece, before the definition
    // is looked at.
    if (index >= self->numBlocks)
    {
        SkarrowRoute::LogError("Chunk " + SkarrowRoute::NameOf(self) + ": placement asked for block " +
                                   std::to_string(index) + " of " + std::to_string(self->numBlocks),
                               self);
        return kEnd;
    }
    // The start outranks the end: a run that is just one piece long gets a start piece, and the
    // remaining length is not checked.
    if (start)
        return kStart;
    const int32_t remaining = runEnd - index + 1;
    const int32_t endUnits = Skarrow_EnvironmentDefinition_GetUnits(NullCheck(definition), kEnd, nullptr);
    if (remaining > endUnits)
        return kMiddle;
    // Too few blocks for the end piece, such as 1 left for an end of 2 units, is logged, but the
    // end piece is still used and reaches beyond the run.
    if (remaining < endUnits)
    {
        const Kind kind = Skarrow_EnvironmentDefinition_get_Kind(definition, nullptr);
        SkarrowRoute::LogError("Chunk " + SkarrowRoute::NameOf(self) + ": " + std::to_string(remaining) +
                                   " blocks left of environment type " + std::to_string(kind.type) +
                                   " variant " + std::to_string(kind.variant) + ", shorter than its end of " +
                                   std::to_string(endUnits),
                               self);
    }
    return kEnd;
}

// Turns a block's own slot into the one to lay. Two kinds have a fixed slot, the continuous kinds
// get a start, middle or end slot according to their place in the run, and the others keep their
// own slot or a default.
extern "C" Skarrow_EnvironmentSlot_t Skarrow_Chunk_ChooseSlot(Skarrow_Chunk_t* self, Kind kind, Kind previous,
                                                              Kind environment, Slot slot, Slot nextSlot,
                                                              int32_t index, int32_t runEnd,
                                                              const QorvMethod*)
{
    NullCheck(self);
    // Slot 0 means no base segment: the caller then moves on by a single block.
    if (kind.type == Skarrow_EnvironmentType_Type32 && kind.variant == Skarrow_EnvironmentVariant_None)
        return SlotNumber(0);
    if (kind.type == Skarrow_EnvironmentType_Type8 && kind.variant == Skarrow_EnvironmentVariant_None)
        return SlotNumber(16);
    const bool continuous =
        kind.variant == Skarrow_EnvironmentVariant_None &&
        (kind.type == Skarrow_EnvironmentType_Type2 || kind.type == Skarrow_EnvironmentType_Type4 ||
         kind.type == Skarrow_EnvironmentType_Type16);
    if (!continuous)
    {
        // A slot set on the block wins. Slot 0 becomes 11 when the chunk's builder belongs to a
        // section of the main kind, and otherwise stays 0, also when there is no live builder or
        // owner.
        if (!SameSlot(slot, SlotNumber(0)))
            return slot;
        Skarrow_RouteSection_t* owner = SkarrowRoute::Alive(self->builder)
                                            ? Skarrow_RouteBuilder_get_Owner(self->builder, nullptr)
                                            : nullptr;
        const bool mainSection =
            SkarrowRoute::Alive(owner) &&
            CallVirtual<int32_t>(owner, Skarrow_RouteSection_get_Kind_Slot) == kMainSectionKind;
        return SlotNumber(mainSection ? 11 : 0);
    }
    bool atEnd = false;
    // One block early, because a segment of 2 blocks that starts at runEnd - 1 already covers the
    // run's last block.
    if (index >= runEnd - 1)
    {
        atEnd = true;
        // The run ends with this chunk but the environment may not. If the builder reports that
        // this chunk's length would not exceed the environment, the end slot is used only when the
        // next slot is something other than slot 0.
        if (SameKind(kind, environment) && SkarrowRoute::Alive(self->builder) &&
            !CallVirtual<bool>(self->builder, Skarrow_RouteBuilder_WouldExceedEnvironment_Slot,
                               Skarrow_Chunk_get_Length(self, nullptr)))
            atEnd = !SameSlot(nextSlot, SlotNumber(0));
    }
    const int32_t partSets = slot.PartSets;
    // Each part set has three consecutive slots for start, middle and end: 4, 5, 6 for one set, 8,
    // 9, 10 for two and 12, 13, 14 for any other count. The start is tested before the end, so a
    // run of a single segment gets the start slot.
    if (!SameKind(kind, previous))
        return SlotNumber(partSets == 1 ? 4 : partSets == 2 ? 8 : 12);
    if (atEnd)
        return SlotNumber(partSets == 1 ? 6 : partSets == 2 ? 10 : 14);
    return SlotNumber(partSets == 1 ? 5 : partSets == 2 ? 9 : 13);
}

// The block handlers are script code: after each the chunk is looked at again and the assembly
// stops when it went away.
extern "C" void Skarrow_Chunk_BuildEnvironment(Skarrow_Chunk_t* self, Kind environment,
                                               Kind previousEnvironment, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_BuildEnvironment);
    // Comes before the chunk is used, and the chunk is checked afterwards because it may no longer
    // be alive.
    Skarrow_Chunk_RestoreHiddenObjects(NullCheck(self), nullptr);
    if (!SkarrowRoute::Alive(self))
        return;
    if (self->environmentComponents == nullptr)
        self->environmentComponents = SkarrowRoute::NewList<Skarrow_ObjectSelector_t*, SelectorList>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.ObjectSelector>"));
    if (self->environmentTrackObjects == nullptr)
        self->environmentTrackObjects = SkarrowRoute::NewList<Skarrow_TrackObject_t*, TrackObjectList>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.TrackObject>"));
    SkarrowRoute::Clear<Skarrow_ObjectSelector_t*>(self->environmentComponents);
    // The pieces of the chunk's previous use went back to the pool with their track objects.
    SkarrowRoute::Clear<Skarrow_TrackObject_t*>(self->environmentTrackObjects);
    // With both flags off, an empty environment counts as built. With either one on, the whole
    // walk below runs.
    if (!self->generateSurrounding && !self->generateBase)
    {
        self->environmentBuilt = true;
        return;
    }
    const PartClasses classes{QORV_CLASS("Skarrow.AssetPartList"), QORV_CLASS("Skarrow.ObjectSelector"),
                              QORV_CLASS("Skarrow.TrackObject"), QORV_CLASS("VexelEngine.GameObject")};
    // Logic assets come from the scene's manager when there is one.
    Skarrow_LogicAssetsManager_t* logic =
        Skarrow_Singleton_1_get_HasInstance_Skarrow_LogicAssetsManager(nullptr)
            ? Skarrow_Singleton_1_get_Instance_Skarrow_LogicAssetsManager(nullptr)
            : nullptr;
    const int32_t blocks = self->numBlocks;
    // Rounded down and not toward zero, so a start of -0.5 gives -1. It is used for the z passed
    // to the handlers, while the assets are placed relative to the environment root.
    const int32_t startZ = int32_t(std::floor(Skarrow_Chunk_get_StartZ(self, nullptr)));
    // Environment pieces and base segments have different lengths, so each has its own cursor that
    // names the block where the next one starts. With pieces of 3 units and segments of 2 blocks,
    // pieces start at 0, 3, 6 and segments at 0, 2, 4. A block at neither cursor is already
    // covered.
    int32_t envCursor = 0;
    int32_t segCursor = 0;
    Kind previous = previousEnvironment;
    Kind kind = environment;
    int32_t runEnd = -1;
    int32_t variant = kNoVariant;
    // nextSlot is the slot of block i + 1. A chunk of one block starts with slot 11 here and does
    // not look at the next chunk.
    Slot nextSlot = blocks >= 2 ? Skarrow_Chunk_GetBlock(self, 1, nullptr).slot : SlotNumber(11);
    for (int32_t i = 0; i < blocks; ++i)
    {
        if (i == envCursor)
        {
            // The kind is read where a piece starts and then holds for all the blocks the piece
            // covers, which the segment step below relies on.
            kind = Skarrow_Chunk_GetBlock(self, i, nullptr).kind;
            if (IsNone(kind))
                kind = environment;
            runEnd = Skarrow_Chunk_RunEnd(self, i, nullptr);
            // No end found means that the run reaches the last block. runEnd is inclusive, hence
            // the - 1.
            if (runEnd == -1)
                runEnd = blocks - 1;
            // A variant number belongs to one kind and means nothing for another, so it is dropped
            // before the new kind's first piece is spawned.
            if (!SameKind(kind, previous))
                variant = kNoVariant;
            if (!IsNone(kind) && !IsNoEnvironment(kind))
            {
                Skarrow_EnvironmentDefinition_t* definition =
                    Skarrow_EnvironmentDefinition_Get(kind, nullptr);
                const int32_t placement = Skarrow_Chunk_ChoosePlacement(self, i, runEnd, definition,
                                                                        !SameKind(kind, previous), nullptr);
                // variant goes in as the number carried over and comes back as the one the next
                // piece may keep.
                envCursor = SpawnBlock(self, i, definition, placement, &variant, classes, logic);
            }
            else
                envCursor = i + 1;
            // Handlers hear of every new piece, and also of blocks whose kind spawns nothing. They
            // get the block's z along the track: a chunk start of 180.7 and block 2 give 180 + 180
            // = 360.
            if (auto* handlers =
                    SkarrowEvents::Read(Skarrow_Chunk_Statics(QORV_CLASS("Skarrow.Chunk"))->environmentBlock))
            {
                Skarrow_RouteSection_t* owner = self->builder != nullptr
                                                    ? Skarrow_RouteBuilder_get_Owner(self->builder, nullptr)
                                                    : nullptr;
                Skarrow_EnvironmentBlockHandler_Invoke(handlers, kind, startZ + i * kBlockUnits, owner,
                                                       nullptr);
                // Leaving here keeps environmentBuilt as it was, because the assembly is
                // incomplete.
                if (!SkarrowRoute::Alive(self))
                    return;
            }
        }
        if (i == segCursor)
        {
            Slot slot = Skarrow_Chunk_GetBlock(self, i, nullptr).slot;
            // Without generateBase the slot stored in the block is used unchanged.
            if (self->generateBase)
                slot = Skarrow_Chunk_ChooseSlot(self, kind, previous, environment, slot, nextSlot, segCursor,
                                                runEnd, nullptr);
            // Slot 0 lays nothing and moves the cursor by one, so the next block is asked for its
            // own slot.
            segCursor += SameSlot(slot, SlotNumber(0)) ? 1 : SpawnSegment(self, segCursor, slot, kind);
        }
        // i + 2 because the value is read in the next round, where it must again be the slot after
        // the current block. In the round for the second to last block this reaches into the next
        // chunk.
        nextSlot = SlotAfter(self, i + 2);
        // Updated for every block, so within a run previous equals kind, and a difference marks
        // the first block of a new run. In the first round it is the kind passed in for what came
        // before the chunk.
        previous = kind;
    }
    self->environmentBuilt = true;
}
