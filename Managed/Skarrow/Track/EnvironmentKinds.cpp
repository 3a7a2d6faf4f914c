// Skarrow.EnvironmentKind, EnvironmentDefinition, EnvironmentSlot and EnvironmentSegmentKey
// (TrackPieces.decl): the fixed tables of the environment kinds and the combined segments.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Skarrow/EnvironmentDefinition.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/EnvironmentSegmentKey.h"
#include "Skarrow/EnvironmentSlot.h"
#include "Skarrow/EnvironmentType.h"
#include "Skarrow/EnvironmentVariant.h"
#include "Skarrow/EnvironmentKinds.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using Kind = Skarrow_EnvironmentKind_t;

// Being constexpr lets kDefinitionRows be filled at compile time. The pair is not checked here;
// IsValid does that on request.
constexpr Kind MakeKind(int32_t type, int32_t variant)
{
    // The empty braces zero the struct first, which a constexpr function needs before C++20.
    Kind kind{};
    kind.type = type;
    kind.variant = variant;
    return kind;
}

// EnvironmentDefinition.MaxBlocksLimit.
constexpr int32_t kMaxBlocksLimit = 100;

// One row of the definition table.
struct DefinitionRow
{
    // The rows are filled by position, so the field order here must match the braces in
    // kDefinitionRows.
    Kind kind;
    // hasEnds decides whether endUnits counts in GetUnits and in the getters that include the
    // ends. The other three flags are only stored and handed out by their getters.
    bool hasEnds, splitSides, continuesVariant, sameVariantBothSides;
    // maxBlocks is a count of blocks, while blockUnits and endUnits are lengths in units. The
    // Length getters turn units into lengths by multiplying by 90.
    int32_t maxBlocks, blockUnits, endUnits;
};

// The fallback row first, then AllDefinitions in their order.
constexpr DefinitionRow kDefinitionRows[] = {{MakeKind(0, 0), false, false, false, false, 0, 0, 0},
                                             {MakeKind(1, 1), false, true, false, false, 100, 2, 0},
                                             {MakeKind(1, 2), false, true, false, false, 100, 2, 0},
                                             {MakeKind(1, 4), false, true, false, false, 100, 2, 0},
                                             {MakeKind(8, 0), false, false, false, false, 1, 4, 0},
                                             {MakeKind(2, 0), false, false, true, false, 100, 2, 0},
                                             {MakeKind(4, 0), true, false, true, false, 100, 2, 1},
                                             {MakeKind(16, 0), true, false, true, false, 100, 2, 1},
                                             {MakeKind(32, 0), true, false, true, false, 100, 4, 4},
                                             {MakeKind(64, 0), false, false, false, false, 0, 0, 0}};
// The fallback row is left out of the count: 10 rows give 9 definitions.
constexpr int32_t kDefinitionCount = int32_t(sizeof(kDefinitionRows) / sizeof(kDefinitionRows[0])) - 1;

// S0 ... S17.
constexpr int32_t kSlots[18][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {2, 1, 1}, {2, 2, 1},
                                   {2, 3, 1}, {2, 0, 2}, {2, 1, 2}, {2, 2, 2}, {2, 3, 2}, {2, 0, 3},
                                   {2, 1, 3}, {2, 2, 3}, {2, 3, 3}, {3, 0, 3}, {3, 4, 3}, {4, 0, 3}};
// K0 ... K21: the slot number and the blocks.
constexpr int32_t kEnvironmentKeys[22][2] = {{2, 2},  {3, 2},  {4, 2},  {5, 2},  {6, 2},  {4, 1},  {6, 1},  {7, 2},
                                  {8, 2},  {9, 2},  {10, 2}, {8, 1},  {10, 1}, {11, 2}, {12, 2}, {13, 2},
                                  {14, 2}, {12, 1}, {14, 1}, {15, 2}, {16, 4}, {17, 1}};

// Both fields must match, so (1, 1) and (1, 2) are different kinds although they share a type.
bool SameKind(const Kind& a, const Kind& b)
{
    return a.type == b.type && a.variant == b.variant;
}

// Marked noreturn so that the default branches of IsValid and DefaultVariant can end without a
// return value. Type 64 gives the text "The environment type 64 is outside the table".
[[noreturn]] void RaiseOutOfRange(const char* what, int32_t value)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
        nullptr, (std::string(what) + " " + std::to_string(value) + " is outside the table").c_str()));
}

// PartSets has to take part in the comparison: S2 (2, 0, 0) and S3 (2, 0, 1) differ in nothing
// else.
bool SameSlot(const Skarrow_EnvironmentSlot_t& a, const Skarrow_EnvironmentSlot_t& b)
{
    return a.Category == b.Category && a.Index == b.Index && a.PartSets == b.PartSets;
}

// Does no range check of its own. EnvironmentSlot.Get tests the number first, and the segment keys
// pass slot numbers from kEnvironmentKeys, which lie between 2 and 17. For example, 16 gives (3,
// 4, 3).
Skarrow_EnvironmentSlot_t SlotNumber(int32_t number)
{
    Skarrow_EnvironmentSlot_t slot{};
    slot.Category = kSlots[number][0];
    slot.Index = kSlots[number][1];
    slot.PartSets = kSlots[number][2];
    return slot;
}
} // namespace

// --- EnvironmentKind ---------------------------------------------------------------------------------

extern "C" void Skarrow_EnvironmentKind_ctor(Kind* self, int32_t type, int32_t variant, const QorvMethod*)
{
    // Any pair is accepted and stored as given; a caller that needs a known variant goes through
    // IsValid or Normalized.
    self->type = type;
    self->variant = variant;
}

// (0, 0) is also the kind of the fallback definition, which is not in AllDefinitions. Asking
// EnvironmentDefinition.Get for it therefore logs an error and returns the fallback.
extern "C" Kind Skarrow_EnvironmentKind_get_None(const QorvMethod*)
{
    return MakeKind(0, 0);
}
// Has a definition row of its own with zero blocks and units, so EnvironmentDefinition.Get finds
// it without logging. IsValid and DefaultVariant do not list type 64 and raise for it.
extern "C" Kind Skarrow_EnvironmentKind_get_NoEnvironment(const QorvMethod*)
{
    return MakeKind(64, 0);
}
// Type 1 is the one type whose valid variants are not 0; this one is also its default variant.
extern "C" Kind Skarrow_EnvironmentKind_get_Type1Variant1(const QorvMethod*)
{
    return MakeKind(1, 1);
}
extern "C" Kind Skarrow_EnvironmentKind_get_Type1Variant2(const QorvMethod*)
{
    return MakeKind(1, 2);
}
extern "C" Kind Skarrow_EnvironmentKind_get_Type1Variant4(const QorvMethod*)
{
    return MakeKind(1, 4);
}
extern "C" Kind Skarrow_EnvironmentKind_get_Type8Kind(const QorvMethod*)
{
    return MakeKind(8, 0);
}
extern "C" Kind Skarrow_EnvironmentKind_get_Type2Kind(const QorvMethod*)
{
    return MakeKind(2, 0);
}
extern "C" Kind Skarrow_EnvironmentKind_get_Type4Kind(const QorvMethod*)
{
    return MakeKind(4, 0);
}
extern "C" Kind Skarrow_EnvironmentKind_get_Type16Kind(const QorvMethod*)
{
    return MakeKind(16, 0);
}
extern "C" Kind Skarrow_EnvironmentKind_get_Type32Kind(const QorvMethod*)
{
    return MakeKind(32, 0);
}

extern "C" int32_t Skarrow_EnvironmentKind_get_Type(Kind* self, const QorvMethod*)
{
    return self->type;
}

extern "C" int32_t Skarrow_EnvironmentKind_get_Variant(Kind* self, const QorvMethod*)
{
    return self->variant;
}

// Both fields must be zero, so (0, 1) is not none, although Normalized turns it into (0, 0).
extern "C" bool Skarrow_EnvironmentKind_get_IsNone(Kind* self, const QorvMethod*)
{
    return self->type == 0 && self->variant == 0;
}

// Looks at the type alone; the variant may hold anything.
extern "C" bool Skarrow_EnvironmentKind_get_IsBaseType(Kind* self, const QorvMethod*)
{
    return self->type == 1 || self->type == 2;
}

// Answers false only for a wrong variant of a listed type. A type outside the list raises an
// argument exception instead, so callers cannot use this to probe arbitrary type numbers.
extern "C" bool Skarrow_EnvironmentKind_IsValid(Kind kind, const QorvMethod*)
{
    switch (kind.type)
    {
    // The variants are single choices, not flags to combine: (1, 3) is not valid.
    case 1:
        return kind.variant == 1 || kind.variant == 2 || kind.variant == 4;
    case 0:
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
        return kind.variant == 0;
    default:
        RaiseOutOfRange("The environment type", kind.type);
    }
}

// Returns a variant that IsValid accepts for the same type, which is what makes the result of
// Normalized valid. A new type has to be added to both switches together.
extern "C" int32_t Skarrow_EnvironmentKind_DefaultVariant(int32_t type, const QorvMethod*)
{
    switch (type)
    {
    case 1:
        return 1;
    case 0:
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
        return 0;
    default:
        RaiseOutOfRange("The environment type", type);
    }
}

// Keeps a valid kind as it is and otherwise replaces only the variant: (1, 4) stays, (1, 3)
// becomes (1, 1) and (4, 2) becomes (4, 0). An unlisted type raises inside IsValid, before any
// replacement.
extern "C" Kind Skarrow_EnvironmentKind_get_Normalized(Kind* self, const QorvMethod*)
{
    if (Skarrow_EnvironmentKind_IsValid(*self, nullptr))
        return *self;
    return MakeKind(self->type, Skarrow_EnvironmentKind_DefaultVariant(self->type, nullptr));
}

// Compares two unboxed values, so it needs neither the class test nor the unboxing of Equals.
extern "C" bool Skarrow_EnvironmentKind_Same(Kind* self, Kind other, const QorvMethod*)
{
    return SameKind(*self, other);
}

extern "C" bool Skarrow_EnvironmentKind_Equals(Kind* self, QorvObject* other, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentKind_Equals);
    // The class test must come before Unbox, because the unboxed memory is read as a Kind without
    // further checks. Null and objects of another class are simply unequal.
    if (other == nullptr || other->klass != QORV_CLASS("Skarrow.EnvironmentKind"))
        return false;
    return SameKind(*self, *static_cast<const Kind*>(qorv::vm::Object::Unbox(other)));
}

extern "C" int32_t Skarrow_EnvironmentKind_GetHashCode(Kind* self, const QorvMethod*)
{
    // The sum is made in unsigned arithmetic so that large values wrap; signed overflow would be
    // undefined. It uses the same two fields as SameKind, so equal kinds hash alike: (1, 2) gives
    // 29 + 2 + 14297 = 14328.
    return int32_t(uint32_t(self->type) * 29u + uint32_t(self->variant) + 14297u);
}

extern "C" QorvString* Skarrow_EnvironmentKind_ToString(Kind* self, const QorvMethod*)
{
    // The kind (1, 2) reads "(Type 1, Variant 2)".
    const std::string text =
        "(Type " + std::to_string(self->type) + ", Variant " + std::to_string(self->variant) + ")";
    return qorv::codegen::NewString(text.c_str());
}

// --- EnvironmentDefinition ---------------------------------------------------------------------------

extern "C" void Skarrow_EnvironmentDefinition_ctor(Skarrow_EnvironmentDefinition_t* self, Kind kind,
                                                   bool hasEnds, bool splitSides, bool continuesVariant,
                                                   bool sameVariantBothSides, int32_t maxBlocks,
                                                   int32_t blockUnits, int32_t endUnits, const QorvMethod*)
{
    // This first access checks self for the field writes that follow.
    NullCheck(self)->kind = kind;
    self->hasEnds = hasEnds;
    self->splitSides = splitSides;
    self->continuesVariant = continuesVariant;
    self->sameVariantBothSides = sameVariantBothSides;
    self->maxBlocks = maxBlocks;
    self->blockUnits = blockUnits;
    self->endUnits = endUnits;
    // Going over the limit is reported but not corrected: maxBlocks keeps the value passed in. The
    // table's own maximum of 100 does not trigger the message, since the test is strictly greater.
    if (maxBlocks > kMaxBlocksLimit)
        SkarrowRoute::LogError("EnvironmentDefinition: the kind (" + std::to_string(kind.type) + ", " +
                               std::to_string(kind.variant) + ") asks for " + std::to_string(maxBlocks) +
                               " blocks, more than the limit of " + std::to_string(kMaxBlocksLimit));
}

// Fills the two statics that Get and AllDefinitions read. One shared object is made per table row.
extern "C" void Skarrow_EnvironmentDefinition_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentDefinition_cctor);
    QorvClass* definitionClass = QORV_CLASS("Skarrow.EnvironmentDefinition");
    auto* statics = static_cast<Skarrow_EnvironmentDefinition_StaticFields*>(definitionClass->staticFields);
    // Building through the constructor puts the table rows through the same block limit check as
    // any other definition.
    auto make = [definitionClass](const DefinitionRow& row)
    {
        auto* made = qorv::codegen::New<Skarrow_EnvironmentDefinition_t>(definitionClass);
        Skarrow_EnvironmentDefinition_ctor(made, row.kind, row.hasEnds, row.splitSides, row.continuesVariant,
                                           row.sameVariantBothSides, row.maxBlocks, row.blockUnits,
                                           row.endUnits, nullptr);
        return made;
    };
    // Kept apart from the array so that a search or a walk over AllDefinitions does not meet it.
    statics->fallback = make(kDefinitionRows[0]);
    statics->all = qorv::codegen::NewArray(definitionClass, kDefinitionCount);
    // The offset of one skips the fallback row: element 0 comes from row 1, kind (1, 1), and
    // element 8 from row 9, kind (64, 0).
    for (int32_t i = 0; i < kDefinitionCount; ++i)
        qorv::codegen::ArrayElement<Skarrow_EnvironmentDefinition_t*>(statics->all, i) =
            make(kDefinitionRows[i + 1]);
}

// Searches for an exact match of type and variant and does not normalize first, so (1, 3) is a
// miss. A miss logs an error and yields the shared fallback with zero blocks and units, so callers
// that divide by blockUnits must allow for zero.
extern "C" Skarrow_EnvironmentDefinition_t* Skarrow_EnvironmentDefinition_Get(Kind kind, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentDefinition_Get);
    auto* statics = Skarrow_EnvironmentDefinition_Statics(QORV_CLASS("Skarrow.EnvironmentDefinition"));
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(statics->all); ++i)
    {
        auto* definition = qorv::codegen::ArrayElement<Skarrow_EnvironmentDefinition_t*>(statics->all, i);
        if (SameKind(definition->kind, kind))
            return definition;
    }
    SkarrowRoute::LogError("EnvironmentDefinition: no definition for the kind (" + std::to_string(kind.type) +
                           ", " + std::to_string(kind.variant) + ")");
    return statics->fallback;
}

// Hands out the static array itself rather than a copy, so a write by the caller would change what
// Get finds.
extern "C" QorvArray* Skarrow_EnvironmentDefinition_get_AllDefinitions(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentDefinition_get_AllDefinitions);
    return Skarrow_EnvironmentDefinition_Statics(QORV_CLASS("Skarrow.EnvironmentDefinition"))->all;
}

// The expression is pasted in after the null check and may therefore read self directly. Name
// becomes the tail of the exported function name, so it must match the property being read.
#define SKARROW_DEFINITION_GETTER(Name, Type, expression)                                                    \
    extern "C" Type Skarrow_EnvironmentDefinition_get_##Name(Skarrow_EnvironmentDefinition_t* self,          \
                                                             const QorvMethod*)                              \
    {                                                                                                        \
        NullCheck(self);                                                                                     \
        return expression;                                                                                   \
    }

// The first eight getters return stored fields and the rest are computed on each call. For type
// 32, with 100 blocks of 4 units and two ends of 4, UnitsWithEnds is 4 + 2 * 4 = 12,
// LengthWithEnds 12 * 90 = 1080, MaxUnitsWithEnds 400 + 8 = 408 and MaxLength 408 * 90 = 36720.
// MaxUnits leaves the ends out and stays at 400.
SKARROW_DEFINITION_GETTER(Kind, Kind, self->kind)
SKARROW_DEFINITION_GETTER(HasEnds, bool, self->hasEnds)
SKARROW_DEFINITION_GETTER(SplitSides, bool, self->splitSides)
SKARROW_DEFINITION_GETTER(ContinuesVariant, bool, self->continuesVariant)
SKARROW_DEFINITION_GETTER(SameVariantBothSides, bool, self->sameVariantBothSides)
SKARROW_DEFINITION_GETTER(MaxBlocks, int32_t, self->maxBlocks)
SKARROW_DEFINITION_GETTER(BlockUnits, int32_t, self->blockUnits)
SKARROW_DEFINITION_GETTER(EndUnits, int32_t, self->endUnits)
SKARROW_DEFINITION_GETTER(BlockLength, int32_t, self->blockUnits * 90)
SKARROW_DEFINITION_GETTER(EndLength, int32_t, self->endUnits * 90)
SKARROW_DEFINITION_GETTER(UnitsWithEnds, int32_t, self->blockUnits + (self->hasEnds ? 2 * self->endUnits : 0))
SKARROW_DEFINITION_GETTER(LengthWithEnds, int32_t,
                          (self->blockUnits + (self->hasEnds ? 2 * self->endUnits : 0)) * 90)
SKARROW_DEFINITION_GETTER(MaxUnits, int32_t, self->maxBlocks * self->blockUnits)
SKARROW_DEFINITION_GETTER(MaxUnitsWithEnds, int32_t,
                          self->maxBlocks * self->blockUnits + (self->hasEnds ? 2 * self->endUnits : 0))
SKARROW_DEFINITION_GETTER(MaxLength, int32_t,
                          (self->maxBlocks * self->blockUnits + (self->hasEnds ? 2 * self->endUnits : 0)) *
                              90)

extern "C" int32_t Skarrow_EnvironmentDefinition_GetUnits(Skarrow_EnvironmentDefinition_t* self,
                                                          int32_t position, const QorvMethod*)
{
    NullCheck(self);
    // Positions 1 and 3 are the two ends. Position 2 and any other number count as a block, and so
    // does every position of a kind without ends. Type 4 gives 1, 2, 1 for positions 1 to 3.
    return self->hasEnds && (position == 1 || position == 3) ? self->endUnits : self->blockUnits;
}

// Raises the length to a minimum first and then rounds it down to whole blocks. For type 2, 7
// units become 6; for type 32, 5 units become 12 and 15 units also become 12.
extern "C" int32_t Skarrow_EnvironmentDefinition_SnapPieceLength(Kind kind, int32_t lengthUnits,
                                                                 const QorvMethod*)
{
    Skarrow_EnvironmentDefinition_t* definition = Skarrow_EnvironmentDefinition_Get(kind, nullptr);
    // 12 is the length of one type 32 block with both ends, 4 + 2 * 4. It is a multiple of the
    // block's 4 units, so the rounding below leaves it intact.
    const int32_t least = kind.type == 32 ? 12 : 2;
    int32_t length = lengthUnits < least ? least : lengthUnits;
    // The fallback and the kind (64, 0) have blockUnits 0, and the remainder by zero would be
    // undefined. For them only the minimum applies.
    if (definition->blockUnits >= 1)
        length -= length % definition->blockUnits;
    return length;
}

// --- EnvironmentSlot ---------------------------------------------------------------------------------

extern "C" void Skarrow_EnvironmentSlot_ctor(Skarrow_EnvironmentSlot_t* self, int32_t category, int32_t index,
                                             int32_t partSets, const QorvMethod*)
{
    self->Category = category;
    self->Index = index;
    self->PartSets = partSets;
}

extern "C" Skarrow_EnvironmentSlot_t Skarrow_EnvironmentSlot_Get(int32_t number, const QorvMethod*)
{
    // SlotNumber indexes the table unchecked, so the range 0 to 17 is enforced here.
    if (number < 0 || number >= 18)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetIndexOutOfRangeException());
    return SlotNumber(number);
}

extern "C" bool Skarrow_EnvironmentSlot_Same(Skarrow_EnvironmentSlot_t* self, Skarrow_EnvironmentSlot_t other,
                                             const QorvMethod*)
{
    return SameSlot(*self, other);
}

extern "C" bool Skarrow_EnvironmentSlot_Equals(Skarrow_EnvironmentSlot_t* self, QorvObject* other,
                                               const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentSlot_Equals);
    // As with the kinds, the exact class is tested before the boxed memory is read as a slot.
    if (other == nullptr || other->klass != QORV_CLASS("Skarrow.EnvironmentSlot"))
        return false;
    return SameSlot(*self, *static_cast<const Skarrow_EnvironmentSlot_t*>(qorv::vm::Object::Unbox(other)));
}

extern "C" int32_t Skarrow_EnvironmentSlot_GetHashCode(Skarrow_EnvironmentSlot_t* self, const QorvMethod*)
{
    // 841 is 29 * 29, so the three fields get the weights 29 squared, 29 and 1. The slot (2, 1, 3)
    // gives 1682 + 29 + 3 + 414613 = 416327. Unsigned arithmetic lets large values wrap.
    return int32_t(uint32_t(self->Category) * 841u + uint32_t(self->Index) * 29u + uint32_t(self->PartSets) +
                   414613u);
}

extern "C" QorvString* Skarrow_EnvironmentSlot_ToString(Skarrow_EnvironmentSlot_t* self, const QorvMethod*)
{
    const std::string text = "(" + std::to_string(self->Category) + ", " + std::to_string(self->Index) +
                             ", " + std::to_string(self->PartSets) + ")";
    return qorv::codegen::NewString(text.c_str());
}

// --- EnvironmentSegmentKey ---------------------------------------------------------------------------

extern "C" void Skarrow_EnvironmentSegmentKey_ctor(Skarrow_EnvironmentSegmentKey_t* self,
                                                   Skarrow_EnvironmentSlot_t slot, int32_t blocks,
                                                   const QorvMethod*)
{
    self->Slot = slot;
    self->Blocks = blocks;
}

extern "C" Skarrow_EnvironmentSegmentKey_t Skarrow_EnvironmentSegmentKey_Get(int32_t number,
                                                                             const QorvMethod*)
{
    // The limit is the row count of kEnvironmentKeys, and the segment builder relies on the same
    // 22 keys. Numbers outside 0 to 21 raise before any table is read.
    if (number < 0 || number >= 22)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetIndexOutOfRangeException());
    Skarrow_EnvironmentSegmentKey_t key{};
    // The lookup takes two steps: key 20 holds slot number 16 and 4 blocks, and slot 16 is (3, 4,
    // 3).
    key.Slot = SlotNumber(kEnvironmentKeys[number][0]);
    key.Blocks = kEnvironmentKeys[number][1];
    return key;
}

extern "C" bool Skarrow_EnvironmentSegmentKey_Same(Skarrow_EnvironmentSegmentKey_t* self,
                                                   Skarrow_EnvironmentSegmentKey_t other, const QorvMethod*)
{
    // The blocks matter because keys can share a slot: K2 and K5 both use S4 and differ only in
    // having 2 blocks and 1 block.
    return SameSlot(self->Slot, other.Slot) && self->Blocks == other.Blocks;
}

extern "C" bool Skarrow_EnvironmentSegmentKey_Equals(Skarrow_EnvironmentSegmentKey_t* self, QorvObject* other,
                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentSegmentKey_Equals);
    if (other == nullptr || other->klass != QORV_CLASS("Skarrow.EnvironmentSegmentKey"))
        return false;
    return Skarrow_EnvironmentSegmentKey_Same(
        self, *static_cast<const Skarrow_EnvironmentSegmentKey_t*>(qorv::vm::Object::Unbox(other)), nullptr);
}

extern "C" int32_t Skarrow_EnvironmentSegmentKey_GetHashCode(Skarrow_EnvironmentSegmentKey_t* self,
                                                             const QorvMethod*)
{
    // Reuses the slot's hash and adds the blocks, so the hash covers the same values as Same. The
    // cast back to unsigned comes before the multiplication so that it wraps.
    const uint32_t slotHash = uint32_t(Skarrow_EnvironmentSlot_GetHashCode(&self->Slot, nullptr));
    return int32_t(slotHash * 29u + uint32_t(self->Blocks) + 14297u);
}

extern "C" QorvString* Skarrow_EnvironmentSegmentKey_ToString(Skarrow_EnvironmentSegmentKey_t* self,
                                                              const QorvMethod*)
{
    // The slot's own text is nested inside, so K2 reads "((2, 1, 1), 2)".
    QorvString* slot = Skarrow_EnvironmentSlot_ToString(&self->Slot, nullptr);
    const std::string text = "(" + SkarrowRoute::Utf8(slot) + ", " + std::to_string(self->Blocks) + ")";
    return qorv::codegen::NewString(text.c_str());
}

// Works back from a key to its number by searching the table, where no key occurs twice. K5 gives
// "Segment K5"; a key not in the table gets the plain name "Segment" instead of an error.
extern "C" QorvString* Skarrow_EnvironmentSegmentKey_GetName(Skarrow_EnvironmentSegmentKey_t key,
                                                             const QorvMethod*)
{
    for (int32_t i = 0; i < 22; ++i)
    {
        Skarrow_EnvironmentSegmentKey_t known = Skarrow_EnvironmentSegmentKey_Get(i, nullptr);
        if (Skarrow_EnvironmentSegmentKey_Same(&known, key, nullptr))
            return qorv::codegen::NewString(("Segment K" + std::to_string(i)).c_str());
    }
    return qorv::codegen::NewString("Segment");
}
