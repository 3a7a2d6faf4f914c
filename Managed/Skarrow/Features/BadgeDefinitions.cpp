// The badge records and the fixed table of the 27 badges (Badges.decl): three tiers each with the
// rewards 3, 5 and 8, the requirement amounts per tier, the display order, and the trim of the
// event counter that a new timed event starts from. Main thread only.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BadgeDefinition.h"
#include "Skarrow/BadgeDefinitions.h"
#include "Skarrow/BadgeRequirement.h"
#include "Skarrow/BadgeTier.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KindedBadgeRequirement.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/BadgeDefinitions.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;

namespace BadgeTable
{
namespace
{
using TierMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_BadgeTier_t;
using TierMapOps = qorv::corlib::DictionaryOps<TierMap, int32_t, Skarrow_BadgeTier_t*>;
using IdList = System_Collections_Generic_List_1_Int32_t;
using IdListOps = qorv::corlib::ListOps<IdList, int32_t>;

// This count sizes the rows and the display order and bounds the loop in the static constructor. A
// new badge needs a row at the end of kRows and an entry in kDisplayOrder. If the count grows
// alone, C++ fills the gap with zeros: a row of type 0, which the manager turns into no badge, and
// a second entry for id 0.
constexpr int32_t kBadgeCount = 27;
// The constants of Badges.decl.
constexpr int32_t kTrimmedCounter = 34;
// This id and kTrimmedCounter belong together: row 22 is the one whose counter is 34, and its
// amounts decide where that counter is cut.
constexpr int32_t kTrimmedBadge = 22;
// Indexed by tier from zero and shared by all badges, so a change here alters every definition.
constexpr int32_t kRewards[3] = {3, 5, 8};
// No counter: a plain requirement.
constexpr int32_t kPlain = -1;
// A checklist of four counters in every tier.
constexpr int32_t kChecklist = -2;

// One row holds what Build needs for one badge. The row's position is the badge id, so rows must
// not be reordered or removed from the middle.
struct Row
{
    // A singular of 0 means that the badge has no singular text; Build derives
    // UsesSingularDescription from it. Rows 13 and 21 set one, and both begin with an amount of 1.
    int32_t type, title, description, singular;
    bool progressBar, hidden, fromStart, pastProgress;
    // Zero or more is the kind of a counter; the two negative values choose a different shape of
    // requirement.
    int32_t counter;
    // One amount per tier, lowest tier first. In a checklist row all four requirements of a tier
    // get the same amount.
    int32_t amounts[3];
};
// In id order.
constexpr Row kRows[kBadgeCount] = {
    {1, 993, 0, 0, false, false, true, false, kChecklist, {1, 1, 1}},
    {1, 994, 0, 0, false, false, true, false, kChecklist, {1, 1, 1}},
    {1, 995, 996, 0, true, true, true, true, 9, {3000, 20000, 100000}},
    {3, 999, 1000, 0, true, false, true, false, kPlain, {2, 12, 30}},
    {1, 997, 998, 0, true, false, true, true, 13, {7, 50, 210}},
    {2, 1001, 1002, 0, true, false, true, false, kPlain, {5, 21, 42}},
    {4, 1003, 1004, 0, true, false, true, false, kPlain, {5, 14, 34}},
    {1, 1058, 1059, 0, true, false, true, false, 24, {3, 14, 21}},
    {1, 1060, 1061, 0, true, false, true, false, 25, {100, 1200, 5000}},
    {5, 1062, 1063, 0, true, false, true, false, kPlain, {5, 16, 32}},
    {6, 1064, 1065, 0, true, false, true, false, kPlain, {50000, 80000, 120000}},
    {7, 1066, 1067, 0, true, false, true, false, kPlain, {2, 3, 6}},
    {1, 1068, 1069, 0, true, false, true, false, 14, {3, 7, 15}},
    {8, 1070, 1071, 1072, true, false, true, false, kPlain, {1, 2, 3}},
    {9, 1073, 1074, 0, true, false, true, false, kPlain, {30, 120, 810}},
    {1, 1075, 1076, 0, true, true, true, false, 26, {20, 100, 300}},
    {1, 1209, 1210, 0, true, false, true, false, 27, {10, 25, 50}},
    {1, 1232, 1233, 0, true, false, true, false, 29, {20, 160, 320}},
    {1, 1242, 1243, 0, true, true, true, false, 30, {10, 50, 200}},
    {10, 1267, 1268, 0, true, false, true, false, kPlain, {60000, 140000, 300000}},
    {1, 1274, 1275, 0, true, false, true, false, 31, {10, 70, 120}},
    {1, 1283, 1284, 1294, true, true, false, false, 32, {1, 2, 3}},
    {1, 1286, 1287, 0, true, false, true, false, 34, {5, 8, 12}},
    {1, 1295, 1296, 0, true, false, true, false, 35, {10, 80, 160}},
    {1, 1302, 1303, 0, true, true, true, false, 36, {2, 6, 12}},
    {1, 1311, 1312, 0, true, false, true, false, 28, {5, 10, 20}},
    {11, 1327, 1328, 0, true, false, true, false, kPlain, {45000, 90000, 180000}},
};
// The checklist counters and their labels of badges 0 and 1.
struct ChecklistRow
{
    // Becomes the Kind of the requirement, in the same number space as the counter of a Row.
    int32_t counter;
    const char* label;
};
// The first index is the badge id itself, so only ids 0 and 1 may use kChecklist. Another id
// marked that way would read past this table.
constexpr ChecklistRow kChecklists[2][4] = {
    {{3, "Jump"}, {6, "Crash"}, {8, "Grab a magnet"}, {7, "Grab a power-up"}},
    {{4, "Roll"}, {5, "Change lanes"}, {2, "Collect a key"}, {1, "Collect a coin"}},
};
// Each id from 0 to 26 must stand here exactly once: a missing id never becomes a live badge, and
// a repeated one becomes two.
constexpr int32_t kDisplayOrder[kBadgeCount] = {26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                                12, 11, 10, 9,  8,  7,  6,  5,  3,  4,  2,  0,  1};

// The class handles are looked up once in the static constructor and handed down, so that the
// loops over badges, tiers and requirements need no lookups of their own.
struct Classes
{
    QorvClass* definition;
    QorvClass* tier;
    QorvClass* plain;
    QorvClass* kinded;
    // The element class for NewArray, the same class as plain. Kinded requirements are stored in
    // these arrays too.
    QorvClass* requirementArray;
    QorvClass* tierMap;
};

// Picks the record type by the sign of the counter. Counter 9 with amount 3000 gives a kinded
// requirement of Kind 9; kPlain with amount 2 gives a plain one that holds just the amount, and
// flag and label are dropped.
Skarrow_BadgeRequirement_t* Requirement(const Classes& c, int32_t counter, int32_t amount, bool flag,
                                        const char* label)
{
    if (counter < 0)
    {
        auto* plain = qorv::codegen::New<Skarrow_BadgeRequirement_t>(c.plain);
        plain->Amount = amount;
        return plain;
    }
    auto* kinded = qorv::codegen::New<Skarrow_KindedBadgeRequirement_t>(c.kinded);
    kinded->Amount = amount;
    kinded->Flag = flag;
    kinded->Label = label != nullptr ? qorv::codegen::NewString(label) : nullptr;
    kinded->Kind = counter;
    // The caller sees the base type, so code that wants Kind must first test the object's class,
    // as the manager's IsCounterRequirementOpen does.
    return reinterpret_cast<Skarrow_BadgeRequirement_t*>(kinded);
}

// Makes the definition of one id with its three tiers. The id indexes kRows unchecked, so it must
// lie between 0 and 26.
Skarrow_BadgeDefinition_t* Build(const Classes& c, int32_t id)
{
    const Row& row = kRows[id];
    auto* definition = qorv::codegen::New<Skarrow_BadgeDefinition_t>(c.definition);
    // Must run before the fields are filled: it sets two flags to true, and the row's values have
    // to win over them.
    Skarrow_BadgeDefinition_ctor(definition, nullptr);
    definition->Id = id;
    definition->TitleTextId = row.title;
    definition->DescriptionTextId = row.description;
    definition->ShowsProgressBar = row.progressBar;
    definition->HiddenUnderAgeRestriction = row.hidden;
    definition->CountsFromStart = row.fromStart;
    definition->CountsPastProgress = row.pastProgress;
    definition->Type = row.type;
    definition->UsesSingularDescription = row.singular != 0;
    definition->SingularDescriptionTextId = row.singular;
    definition->Tiers = TierMapOps::New(c.tierMap, 3, nullptr);
    for (int32_t t = 0; t < 3; ++t)
    {
        auto* tier = qorv::codegen::New<Skarrow_BadgeTier_t>(c.tier);
        // Keys count from 1 while the arrays count from 0: t = 0 gives key 1 with reward 3, t = 2
        // gives key 3 with reward 8. This leaves 0 free to mean no tier when badges are compared.
        tier->Key = t + 1;
        tier->Reward = kRewards[t];
        const bool checklist = row.counter == kChecklist;
        // Badges 0 and 1 get four requirements per tier, the others one.
        tier->Requirements = qorv::codegen::NewArray(c.requirementArray, checklist ? 4 : 1);
        if (checklist)
            for (int32_t i = 0; i < 4; ++i)
                ArrayElement<Skarrow_BadgeRequirement_t*>(tier->Requirements, i) = Requirement(
                    c, kChecklists[id][i].counter, row.amounts[t], true, kChecklists[id][i].label);
        else
            ArrayElement<Skarrow_BadgeRequirement_t*>(tier->Requirements, 0) =
                Requirement(c, row.counter, row.amounts[t], false, nullptr);
        TierMapOps::Add(definition->Tiers, tier->Key, tier);
    }
    return definition;
}

// Reads the first requirement of a tier and ignores further ones, so it suits badges with one
// requirement per tier. A missing tier or an empty requirement array counts as 0; a null
// definition fails the null check.
int32_t SingleAmount(Skarrow_BadgeDefinition_t* definition, int32_t key)
{
    Skarrow_BadgeTier_t* tier = nullptr;
    if (!TierMapOps::TryGetValue(NullCheck(definition)->Tiers, key, &tier) || tier == nullptr ||
        ArrayLength(tier->Requirements) < 1)
        return 0;
    return NullCheck(ArrayElement<Skarrow_BadgeRequirement_t*>(tier->Requirements, 0))->Amount;
}
} // namespace
} // namespace BadgeTable

extern "C" void Skarrow_BadgeDefinition_ctor(Skarrow_BadgeDefinition_t* self, const QorvMethod*)
{
    NullCheck(self)->ShowsProgressBar = true;
    self->CountsFromStart = true;
}

// Fills both statics that the accessors below read. The definitions are built from kRows in id
// order, while the order list just holds ids.
extern "C" void Skarrow_BadgeDefinitions_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeDefinitions_cctor);
    auto* statics = Skarrow_BadgeDefinitions_Statics(QORV_CLASS("Skarrow.BadgeDefinitions"));
    BadgeTable::IdList* order = BadgeTable::IdListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Int32>"),
                                               BadgeTable::kBadgeCount);
    for (int32_t id : BadgeTable::kDisplayOrder)
        BadgeTable::IdListOps::Add(order, id);
    statics->displayOrder = order;
    const BadgeTable::Classes classes{
        QORV_CLASS("Skarrow.BadgeDefinition"),
        QORV_CLASS("Skarrow.BadgeTier"),
        QORV_CLASS("Skarrow.BadgeRequirement"),
        QORV_CLASS("Skarrow.KindedBadgeRequirement"),
        QORV_CLASS("Skarrow.BadgeRequirement"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,Skarrow.BadgeTier>"),
    };
    QorvArray* all = qorv::codegen::NewArray(QORV_CLASS("Skarrow.BadgeDefinition"), BadgeTable::kBadgeCount);
    // The index in the array equals the badge id, which is what lets Get find a definition without
    // a search.
    for (int32_t id = 0; id < BadgeTable::kBadgeCount; ++id)
        ArrayElement<Skarrow_BadgeDefinition_t*>(all, id) = BadgeTable::Build(classes, id);
    statics->all = all;
}

// Hands out the stored array itself, so a caller that writes to its elements changes what Get
// returns.
extern "C" QorvArray* Skarrow_BadgeDefinitions_get_All(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeDefinitions_get_All);
    return Skarrow_BadgeDefinitions_Statics(QORV_CLASS("Skarrow.BadgeDefinitions"))->all;
}

// Replaces the array for Get and GetInDisplayOrder too. The display order stays as it was, so the
// new array must cover its ids, or the ordered query raises an exception.
extern "C" void Skarrow_BadgeDefinitions_set_All(QorvArray* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeDefinitions_set_All);
    Skarrow_BadgeDefinitions_Statics(QORV_CLASS("Skarrow.BadgeDefinitions"))->all = value;
}

extern "C" BadgeTable::IdList* Skarrow_BadgeDefinitions_get_DisplayOrder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeDefinitions_get_DisplayOrder);
    return Skarrow_BadgeDefinitions_Statics(QORV_CLASS("Skarrow.BadgeDefinitions"))->displayOrder;
}

// Raises an argument exception for an id outside the array instead of returning null, so callers
// use the result without a test.
extern "C" Skarrow_BadgeDefinition_t* Skarrow_BadgeDefinitions_Get(int32_t id, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeDefinitions_Get);
    QorvArray* all = Skarrow_BadgeDefinitions_Statics(QORV_CLASS("Skarrow.BadgeDefinitions"))->all;
    if (id < 0 || id >= ArrayLength(all))
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("id", "no badge has this id"));
    return ArrayElement<Skarrow_BadgeDefinition_t*>(all, id);
}

// Makes a new array on each call, which the caller may rearrange; the definitions in it are the
// shared ones. Position 0 holds badge 26 and the last position badge 1.
extern "C" QorvArray* Skarrow_BadgeDefinitions_GetInDisplayOrder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeDefinitions_GetInDisplayOrder);
    auto* statics = Skarrow_BadgeDefinitions_Statics(QORV_CLASS("Skarrow.BadgeDefinitions"));
    const int32_t count = BadgeTable::IdListOps::Count(statics->displayOrder);
    QorvArray* result = qorv::codegen::NewArray(QORV_CLASS("Skarrow.BadgeDefinition"), count);
    for (int32_t i = 0; i < count; ++i)
        ArrayElement<Skarrow_BadgeDefinition_t*>(result, i) =
            Skarrow_BadgeDefinitions_Get(BadgeTable::IdListOps::Get(statics->displayOrder, i), nullptr);
    return result;
}

// Lowers the counter to the total of the tiers it has fully passed. The amounts 5, 8 and 12 give
// the totals 5, 13 and 25, so a value of 15 becomes 13, 7 becomes 5 and 3 becomes 0.
extern "C" void Skarrow_BadgeDefinitions_TrimEventCounter(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeDefinitions_TrimEventCounter);
    Skarrow_BadgeDefinition_t* badge =
        Skarrow_BadgeDefinitions_Get(BadgeTable::kTrimmedBadge, nullptr);
    const int32_t a1 = BadgeTable::SingleAmount(badge, 1);
    const int32_t a2 = BadgeTable::SingleAmount(badge, 2);
    const int32_t a3 = BadgeTable::SingleAmount(badge, 3);
    Skarrow_CounterArray_t* counters =
        Skarrow_PlayerProfile_get_Counters(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    const int32_t value = Skarrow_CounterArray_get_Item(counters, BadgeTable::kTrimmedCounter, nullptr);
    // With all three tiers passed, here from 25 up, the counter keeps its value.
    if (value >= a1 + a2 + a3)
        return;
    // The larger total is tested first; the other way round, a value of 15 would already match the
    // first tier and fall to 5.
    const int32_t start = value >= a1 + a2 ? a1 + a2 : value >= a1 ? a1 : 0;
    Skarrow_CounterArray_set_Item(counters, BadgeTable::kTrimmedCounter, start, nullptr);
}
