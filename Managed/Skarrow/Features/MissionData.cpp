// The mission content (MissionManager.decl) as static data: the 100 mission types, the 29 starter
// and 44 main sets, the data fixes of older saves and the 41 achievements; and the manager's
// caches and queries over them. Main thread only.
#include <cstdint>
#include <cstdio>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Features/MissionSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/Achievements.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/MissionData.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;
namespace skm = SkarrowMissions;

namespace
{
// One mission type row: the text base (-1: no texts), the goal kind and the flags.
enum : uint8_t
{
    // Each flag has its own bit so that a row can combine them: type 39 has kSingle | kAtMost,
    // which is 3. TypeInfoOf splits them into separate booleans again.
    kSingle = 1,
    kAtMost = 2,
    kExact = 4,
    kFourth = 8
};
// A row's position in kTypes is its mission type number, so rows can't be moved or removed without
// changing what the set and achievement tables refer to. Several types may share one goal kind:
// types 1 and 2 both have kind 1 and differ in kSingle.
struct TypeRow
{
    int16_t textBase;
    int16_t goalKind;
    uint8_t flags;
};
constexpr int16_t kNoTexts = -1;
// This type's row says kNoTexts, yet it does have texts. Its last two don't follow the usual order
// from a base, so they are listed singly.
constexpr int32_t kTypeWithOwnTexts = 98;
// In the order description, alternate, completed, completed singular, which is how TypeInfoOf
// reads them.
constexpr int32_t kOwnTexts[4] = {950, 949, 951, 952};

// The tables keep their rows as laid out here.
// clang-format off
constexpr TypeRow kTypes[100] = {
    {kNoTexts, 0, 0},   {384, 1, 0},     {388, 1, kSingle},  {392, 2, 0},      {396, 3, 0},          // 0-4
    {400, 4, 0},     {404, 4, kSingle}, {408, 5, 0},      {412, 5, kSingle}, {416, 6, 0},         // 5-9
    {420, 6, kSingle}, {424, 7, 0},   {428, 8, 0},        {432, 9, 0},      {436, 10, 0},         // 10-14
    {440, 11, 0},    {444, 12, 0},    {448, 13, 0},       {452, 13, kSingle}, {456, 14, 0},       // 15-19
    {460, 14, kSingle}, {464, 15, 0}, {468, 16, 0},       {472, 16, kSingle}, {536, 17, 0},       // 20-24
    {476, 18, 0},    {480, 18, kSingle}, {484, 19, 0},    {488, 20, 0},     {492, 21, 0},         // 25-29
    {496, 22, 0},    {500, 22, kSingle}, {504, 23, 0},    {508, 30, kSingle}, {512, 24, 0},       // 30-34
    {516, 25, 0},    {520, 26, 0},    {524, 27, 0},       {528, 28, 0},     {532, 29, kSingle | kAtMost}, // 35-39
    {552, 30, 0},    {548, 31, 0},    {544, 32, 0},       {540, 33, 0},     {564, 3, kSingle},    // 40-44
    {556, 34, 0},    {560, 35, 0},    {568, 36, kSingle | kFourth}, {572, 38, kSingle}, {kNoTexts, 39, 0}, // 45-49
    {kNoTexts, 40, 0},  {kNoTexts, 41, 0},  {kNoTexts, 42, 0},     {kNoTexts, 37, 0},   {kNoTexts, 43, 0},       // 50-54
    {kNoTexts, 44, 0},  {kNoTexts, 45, 0},  {kNoTexts, 46, 0},     {kNoTexts, 47, 0},   {628, 48, 0},         // 55-59
    {kNoTexts, 49, 0},  {kNoTexts, 50, 0},  {kNoTexts, 51, 0},     {kNoTexts, 52, 0},   {kNoTexts, 53, 0},       // 60-64
    {kNoTexts, 54, 0},  {576, 21, kSingle}, {580, 35, kSingle}, {584, 33, kSingle}, {588, 32, kSingle}, // 65-69
    {kNoTexts, 55, 0},  {kNoTexts, 56, 0},  {kNoTexts, 58, kSingle}, {636, 59, 0},   {592, 60, 0},         // 70-74
    {596, 61, kSingle | kFourth}, {600, 62, 0}, {604, 63, kSingle | kFourth}, {608, 64, kSingle | kFourth},
    {612, 65, kSingle | kFourth},                                                                   // 75-79
    {616, 66, kSingle}, {620, 67, 0}, {624, 68, 0},       {632, 78, kExact}, {640, 72, 0},        // 80-84
    {644, 73, 0},    {648, 74, kSingle | kFourth}, {652, 69, 0}, {656, 70, kSingle}, {660, 70, 0}, // 85-89
    {664, 71, 0},    {668, 75, 0},    {672, 76, 0},       {676, 77, 0},     {929, 79, 0},         // 90-94
    {933, 80, kSingle}, {937, 81, 0}, {941, 82, 0},       {kNoTexts, 84, 0},   {945, 83, 0},         // 95-99
};

// One goal: a row number of kTypes and the amount to reach. Targets go up to 5000000, so they need
// 32 bits.
struct GoalRow
{
    int32_t type;
    int32_t target;
};
using SetRow = GoalRow[3];

// A set is known by its position, and the profile stores the current set as an index. Inserting or
// reordering rows therefore changes which set a saved number means. The first set asks for 500 of
// type 1, 1000 of type 44 and 2 of type 34.
constexpr SetRow kStarterSets[] = {
    {{1, 500}, {44, 1000}, {34, 2}},       {{2, 200}, {7, 20}, {19, 2}},        {{28, 2}, {9, 30}, {3, 2000}},
    {{27, 1}, {29, 20}, {44, 6000}},       {{1, 2500}, {8, 30}, {37, 1}},       {{45, 1}, {22, 5}, {82, 1}},
    {{17, 2}, {84, 50}, {35, 1}},          {{33, 3}, {36, 40}, {39, 10}},       {{46, 1}, {24, 2}, {10, 30}},
    {{44, 20000}, {34, 12}, {5, 2}},       {{47, 4000}, {12, 50}, {1, 5000}},   {{27, 2}, {29, 40}, {19, 5}},
    {{81, 4}, {36, 160}, {23, 2}},         {{94, 4}, {10, 40}, {2, 400}},       {{4, 100000}, {17, 5}, {42, 12}},
    {{27, 3}, {20, 3}, {5, 4}},            {{44, 50000}, {3, 4000}, {22, 15}},  {{18, 2}, {33, 6}, {46, 3}},
    {{89, 3}, {23, 3}, {28, 5}},           {{4, 250000}, {8, 40}, {95, 4}},     {{43, 15}, {37, 3}, {36, 240}},
    {{29, 80}, {3, 8000}, {20, 4}},        {{86, 50}, {5, 10}, {17, 15}},       {{96, 500}, {12, 200}, {27, 4}},
    {{1, 15000}, {44, 120000}, {6, 3}},    {{10, 50}, {4, 500000}, {47, 12000}}, {{28, 10}, {37, 6}, {42, 20}},
    {{8, 50}, {45, 12}, {46, 4}},          {{2, 750}, {43, 25}, {44, 250000}},
};

// These follow the starter sets in the combined list, so row 0 here is set 29 there and the last
// row is set 72.
constexpr SetRow kMainSets[] = {
    {{6, 4}, {18, 3}, {36, 1200}},           {{73, 3}, {81, 5}, {91, 1500}},         {{66, 30}, {23, 5}, {35, 10}},
    {{39, 5}, {90, 4}, {11, 400}},           {{80, 5}, {86, 100}, {93, 1500}},       {{67, 4}, {48, 4}, {76, 3}},
    {{83, 300}, {87, 1}, {85, 2000000}},     {{41, 5}, {24, 10}, {9, 300}},          {{83, 512}, {95, 5}, {88, 3}},
    {{75, 30}, {17, 20}, {84, 2000}},        {{8, 70}, {20, 5}, {79, 120000}},       {{23, 5}, {10, 100}, {89, 5}},
    {{75, 20}, {33, 12}, {3, 9000}},         {{44, 300000}, {77, 25000}, {4, 5000000}}, {{43, 40}, {68, 4}, {7, 300}},
    {{83, 200}, {92, 1500}, {79, 120000}},   {{2, 800}, {80, 5}, {21, 12}},          {{5, 50}, {47, 10000}, {96, 200}},
    {{10, 70}, {37, 10}, {1, 20000}},        {{74, 10}, {78, 25000}, {29, 150}},     {{90, 5}, {22, 20}, {89, 10}},
    {{45, 20}, {46, 8}, {34, 50}},           {{69, 5}, {12, 200}, {42, 40}},         {{80, 5}, {48, 5}, {79, 140000}},
    {{35, 5}, {68, 8}, {86, 200}},           {{17, 12}, {18, 4}, {35, 12}},          {{33, 18}, {96, 300}, {73, 4}},
    {{2, 1000}, {36, 1500}, {1, 20000}},     {{7, 400}, {19, 20}, {77, 70000}},      {{67, 5}, {37, 10}, {3, 12000}},
    {{81, 5}, {12, 100}, {4, 3000000}},      {{75, 30}, {23, 5}, {22, 20}},          {{48, 6}, {74, 12}, {82, 1}},
    {{77, 30000}, {78, 30000}, {79, 160000}}, {{24, 10}, {88, 2}, {27, 3}},          {{13, 100}, {95, 4}, {85, 1000000}},
    {{74, 12}, {67, 10}, {34, 40}},          {{83, 200}, {86, 300}, {94, 10}},       {{68, 6}, {37, 15}, {21, 15}},
    {{47, 16000}, {78, 32000}, {36, 4000}},  {{8, 90}, {66, 40}, {29, 200}},         {{69, 8}, {24, 12}, {9, 400}},
    {{45, 30}, {67, 8}, {84, 3000}},         {{19, 24}, {20, 6}, {27, 4}},
};
// The row count comes from the initialiser, so these checks catch a lost or added set. They don't
// catch a set with fewer than three goals, whose rest would silently be zero.
static_assert(sizeof(kStarterSets) / sizeof(kStarterSets[0]) == 29);
static_assert(sizeof(kMainSets) / sizeof(kMainSets[0]) == 44);

// Names one slot of one set together with the data version the fix belongs to. Slots run from 0 to
// 2.
struct FixRow
{
    int32_t version, set, slot;
};
// The same place may appear under several versions: set 23, slot 0 is listed for version 1 and
// again for version 3. Both rows are kept, in this order.
constexpr FixRow kStarterFixes[] = {{1, 6, 2}, {1, 13, 0}, {1, 19, 0}, {1, 23, 0}, {3, 7, 1}, {3, 23, 0}};
constexpr FixRow kMainFixes[] = {{3, 38, 2}};
// The main sets that data version 1 inserted, as 1-based positions in the main table.
constexpr int32_t kInsertedVersion = 1;
// Every second position from 3 to 41. The static constructor copies exactly 20 entries, so its two
// literals have to change along with this size.
constexpr int32_t kInsertedByVersion1[20] = {3, 5, 7, 9, 11, 13, 15, 17, 19, 21,
                                             23, 25, 27, 29, 31, 33, 35, 37, 39, 41};

// The achievements: the identifier's suffix and the goal. Index 36 is reported when two set
// missions are complete during a run; the type-52 entry by the consumable count.
struct AchievementRow
{
    // Only the part after kAchievementPrefix; the constructor joins the two. A row left out of the
    // 41 would have a null name here, which must not reach the formatting.
    const char* name;
    int32_t type, target;
};
// The index counts: GetMissions puts entry i in slot kSetSlots + i, so "two_missions" at index 36
// sits in slot 39. Each type occurs once, which lets IndexOfType stop at its first match.
constexpr AchievementRow kAchievements[41] = {
    {"mission_sets", 49, 30},      {"events_40", 50, 10},         {"upgrades", 51, 20},
    {"quick_starts", 52, 5},       {"owned_flags", 53, 8},        {"goal_43", 54, 1},
    {"goal_44", 55, 1},            {"goal_45", 56, 1},            {"goal_46", 57, 1},
    {"goal_47", 58, 1},            {"session_event", 60, 1},      {"run_time", 61, 300},
    {"daily_streak", 62, 7},       {"score_63", 63, 1},           {"score_64", 64, 1},
    {"character_event", 65, 1},    {"social_login", 70, 1},       {"big_coin_prize", 71, 1},
    {"sets_in_one_run", 72, 2},    {"first_steps", 0, 1},         {"sneakers", 14, 50},
    {"letters", 15, 100},          {"magnets", 16, 50},           {"events_18", 25, 10},
    {"events_18_run", 26, 100},    {"counter_22", 30, 100},       {"counter_22_run", 31, 50},
    {"counter_23", 32, 10},        {"events_28", 38, 5},          {"events_30", 40, 100},
    {"goal_82", 97, 10},           {"goal_84", 98, 5},            {"goal_83", 99, 5},
    {"coins", 1, 100000},          {"score", 4, 1000000},         {"quick_run", 39, 10},
    {"two_missions", 59, 10},      {"coins_one_run", 2, 1000},    {"score_one_run", 44, 100000},
    {"daily_words", 19, 30},       {"pogo", 94, 50},
};
// clang-format on
constexpr const char* kAchievementPrefix = "skarrow.achievement.";

// Expands a compact row into the managed record. The type must be 0 to 99, since it indexes kTypes
// unchecked. A type without texts keeps 0 in all four text fields.
Skarrow_MissionTypeInfo_t TypeInfoOf(int32_t type)
{
    const TypeRow& row = kTypes[type];
    Skarrow_MissionTypeInfo_t info{};
    // Tested before the text base, because this type's row would otherwise take the path without
    // texts.
    if (type == kTypeWithOwnTexts)
    {
        info.DescriptionText = kOwnTexts[0];
        info.AlternateText = kOwnTexts[1];
        info.CompletedText = kOwnTexts[2];
        info.CompletedTextSingular = kOwnTexts[3];
    }
    else if (row.textBase != kNoTexts)
    {
        // Four consecutive texts belong to a base, but not in field order. Type 1 with base 384
        // gets description 385, alternate 384, completed 387 and completed singular 386.
        info.DescriptionText = row.textBase + 1;
        info.AlternateText = row.textBase;
        info.CompletedText = row.textBase + 3;
        info.CompletedTextSingular = row.textBase + 2;
    }
    info.GoalKind = row.goalKind;
    info.SingleRun = (row.flags & kSingle) != 0;
    info.AtMost = (row.flags & kAtMost) != 0;
    info.ExactValue = (row.flags & kExact) != 0;
    info.FourthFlag = (row.flags & kFourth) != 0;
    return info;
}

// Copies a constant table into a managed array of arrays, one inner array of three goals per set.
// N is deduced from the table, so the result's length follows it.
template <size_t N> QorvArray* NewSets(QorvClass* goalClass, const SetRow (&rows)[N])
{
    // The outer elements are themselves arrays of goals, hence the array class of goalClass and
    // not goalClass itself.
    QorvArray* sets = qorv::codegen::NewArray(qorv::vm::Class::GetArrayClass(goalClass, 1), int32_t(N));
    for (size_t i = 0; i < N; ++i)
    {
        QorvArray* set = qorv::codegen::NewArray(goalClass, 3);
        for (int32_t m = 0; m < 3; ++m)
            ArrayElement<Skarrow_MissionGoal_t>(set, m) = {rows[i][m].type, rows[i][m].target};
        ArrayElement<QorvArray*>(sets, int32_t(i)) = set;
    }
    return sets;
}

// Copies the rows in table order and without merging, so the order of versions survives in the
// managed list.
template <size_t N> skm::FixList* NewFixes(QorvClass* listClass, const FixRow (&rows)[N])
{
    skm::FixList* list = skm::FixListOps::New(listClass);
    for (const FixRow& row : rows)
        skm::FixListOps::Add(list, {row.version, row.set, row.slot});
    return list;
}
} // namespace

// --- Achievements ---------------------------------------------------------------------------------

extern "C" void Skarrow_Achievements_ctor(Skarrow_Achievements_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Achievements_ctor);
    NullCheck(self);
    // Ids and Goals are parallel: entry i of both describes the same achievement, and both are
    // filled in the same pass.
    self->Ids = qorv::codegen::NewArray(qorv_defaults.stringClass, skm::kAchievementCount);
    self->Goals = qorv::codegen::NewArray(QORV_CLASS("Skarrow.MissionGoal"), skm::kAchievementCount);
    for (int32_t i = 0; i < skm::kAchievementCount; ++i)
    {
        // The longest identifier is the 20-character prefix plus a 15-character name, 36 bytes
        // with the terminator. A longer name would be cut off by snprintf, not written past the
        // end.
        char id[96];
        std::snprintf(id, sizeof id, "%s%s", kAchievementPrefix, kAchievements[i].name);
        ArrayElement<QorvString*>(self->Ids, i) = qorv::codegen::NewString(id);
        ArrayElement<Skarrow_MissionGoal_t>(self->Goals, i) = {kAchievements[i].type,
                                                               kAchievements[i].target};
    }
}

// Creates the single instance on first use. The tests and the store aren't locked, which relies on
// the main-thread rule.
extern "C" Skarrow_Achievements_t* Skarrow_Achievements_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Achievements_get_Instance);
    auto* statics = Skarrow_Achievements_Statics(QORV_CLASS("Skarrow.Achievements"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_Achievements_t>(QORV_CLASS("Skarrow.Achievements"));
        Skarrow_Achievements_ctor(made, nullptr);
        // Stored only after the constructor has returned, so the static field never holds an
        // object without its arrays, and a constructor that throws leaves it null for the next
        // call to try again.
        statics->instance = made;
    }
    return statics->instance;
}

// Returns an index into the achievement arrays, not a mission slot: type 59 gives 36, while its
// slot is kSetSlots higher. Types that no achievement uses, such as 3, give -1.
extern "C" int32_t Skarrow_Achievements_IndexOfType(Skarrow_Achievements_t* self, int32_t missionType,
                                                    const QorvMethod*)
{
    QorvArray* goals = NullCheck(NullCheck(self)->Goals);
    for (int32_t i = 0; i < ArrayLength(goals); ++i)
        if (ArrayElement<Skarrow_MissionGoal_t>(goals, i).MissionType == missionType)
            return i;
    return -1;
}

// --- MissionManager: tables -----------------------------------------------------------------------

extern "C" void Skarrow_MissionManager_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_cctor);
    QorvClass* goalClass = QORV_CLASS("Skarrow.MissionGoal");
    QorvClass* fixListClass = QORV_CLASS("System.Collections.Generic.List<Skarrow.MissionDataFix>");
    auto* statics = Skarrow_MissionManager_Statics(QORV_CLASS("Skarrow.MissionManager"));
    // The shared tables are built here once. The getters below return these same objects, so a
    // caller that modifies one changes it for all managers.
    statics->StarterSetFixes = NewFixes(fixListClass, kStarterFixes);
    statics->MainSetFixes = NewFixes(fixListClass, kMainFixes);
    skm::InsertedMap* inserted = skm::InsertedMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Int32[]>"), 0, nullptr);
    QorvArray* positions = qorv::codegen::NewArray(qorv_defaults.int32Class, 20);
    for (int32_t i = 0; i < 20; ++i)
        ArrayElement<int32_t>(positions, i) = kInsertedByVersion1[i];
    // Keyed by data version, so an upgrade can look up which main sets a version added. The
    // positions stay 1-based in the managed copy.
    skm::InsertedMapOps::Add(inserted, kInsertedVersion, positions);
    statics->InsertedMainSets = inserted;
    statics->MainSets = NewSets(goalClass, kMainSets);
    statics->StarterSets = NewSets(goalClass, kStarterSets);
    skm::TypeMap* types = skm::TypeMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,Skarrow.MissionTypeInfo>"), 0,
        nullptr);
    // The row number becomes the key. The bound is taken from the table, so a row appended to
    // kTypes is registered without a change here.
    for (int32_t type = 0; type < int32_t(sizeof(kTypes) / sizeof(kTypes[0])); ++type)
        skm::TypeMapOps::Add(types, type, TypeInfoOf(type));
    statics->MissionTypes = types;
}

extern "C" skm::TypeMap* Skarrow_MissionManager_get_Types(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_get_Types);
    return Skarrow_MissionManager_Statics(QORV_CLASS("Skarrow.MissionManager"))->MissionTypes;
}

extern "C" skm::FixList* Skarrow_MissionManager_get_StarterFixes(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_get_StarterFixes);
    return Skarrow_MissionManager_Statics(QORV_CLASS("Skarrow.MissionManager"))->StarterSetFixes;
}

extern "C" skm::FixList* Skarrow_MissionManager_get_MainFixes(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_get_MainFixes);
    return Skarrow_MissionManager_Statics(QORV_CLASS("Skarrow.MissionManager"))->MainSetFixes;
}

extern "C" skm::InsertedMap* Skarrow_MissionManager_get_InsertedSets(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_get_InsertedSets);
    return Skarrow_MissionManager_Statics(QORV_CLASS("Skarrow.MissionManager"))->InsertedMainSets;
}

// Counts the static starter table, 29 sets. It doesn't look at any manager's combined list, so it
// can be called without an instance.
extern "C" int32_t Skarrow_MissionManager_get_StarterTableLength(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_get_StarterTableLength);
    return ArrayLength(
        NullCheck(Skarrow_MissionManager_Statics(QORV_CLASS("Skarrow.MissionManager"))->StarterSets));
}

extern "C" int32_t Skarrow_MissionManager_get_MainTableLength(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_get_MainTableLength);
    return ArrayLength(
        NullCheck(Skarrow_MissionManager_Statics(QORV_CLASS("Skarrow.MissionManager"))->MainSets));
}

// Joins starter and main sets into one list of 29 + 44 = 73, built on the first call and kept per
// manager. Only references are copied, so the inner arrays are shared with the static tables, and
// changing a goal through one shows in the other.
extern "C" QorvArray* Skarrow_MissionManager_get_AllSets(Skarrow_MissionManager_t* self,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_get_AllSets);
    if (NullCheck(self)->allSetsCache != nullptr)
        return self->allSetsCache;
    auto* statics = Skarrow_MissionManager_Statics(QORV_CLASS("Skarrow.MissionManager"));
    QorvArray* starter = NullCheck(statics->StarterSets);
    QorvArray* main = NullCheck(statics->MainSets);
    const int32_t starterCount = ArrayLength(starter);
    QorvArray* all =
        qorv::codegen::NewArray(qorv::vm::Class::GetArrayClass(QORV_CLASS("Skarrow.MissionGoal"), 1),
                                starterCount + ArrayLength(main));
    for (int32_t i = 0; i < starterCount; ++i)
        ArrayElement<QorvArray*>(all, i) = ArrayElement<QorvArray*>(starter, i);
    // Main sets are shifted by starterCount, which keeps the starter sets at the front: main row 0
    // lands at index 29.
    for (int32_t i = 0; i < ArrayLength(main); ++i)
        ArrayElement<QorvArray*>(all, starterCount + i) = ArrayElement<QorvArray*>(main, i);
    // Cached only when completely filled, because a non-null cache is returned without further
    // checks.
    self->allSetsCache = all;
    return all;
}

extern "C" int32_t Skarrow_MissionManager_get_SetCount(Skarrow_MissionManager_t* self, const QorvMethod*)
{
    return ArrayLength(Skarrow_MissionManager_get_AllSets(self, nullptr));
}

// Found by subtraction, 73 - 44 = 29, so it describes the part of this manager's combined list
// that lies before the main sets.
extern "C" int32_t Skarrow_MissionManager_get_StarterSetCount(Skarrow_MissionManager_t* self,
                                                              const QorvMethod*)
{
    return Skarrow_MissionManager_get_SetCount(self, nullptr) -
           Skarrow_MissionManager_get_MainTableLength(nullptr);
}

// Read from the profile on each call and never stored here. The mission caches notice a new set by
// comparing this value with the one they were filled for.
extern "C" int32_t Skarrow_MissionManager_get_CurrentSetIndex(Skarrow_MissionManager_t* self,
                                                              const QorvMethod*)
{
    return Skarrow_PlayerProfile_get_MissionSet(NullCheck(NullCheck(self)->profile), nullptr);
}

// The counters array doubles as the run marker: it exists during a run and is null otherwise, so
// there is no separate flag to keep in step.
extern "C" bool Skarrow_MissionManager_get_IsRunActive(Skarrow_MissionManager_t* self, const QorvMethod*)
{
    return NullCheck(self)->runCounters != nullptr;
}

// Gives out the live array, or null outside a run. It is indexed by mission slot, as
// GetMissionStatus does.
extern "C" QorvArray* Skarrow_MissionManager_get_RunCounters(Skarrow_MissionManager_t* self,
                                                             const QorvMethod*)
{
    return NullCheck(self)->runCounters;
}

extern "C" skm::TextList* Skarrow_MissionManager_get_Calls(Skarrow_MissionManager_t* self, const QorvMethod*)
{
    return NullCheck(self)->calls;
}

// --- MissionManager: the current missions ---------------------------------------------------------

// Slots 0 to 2 follow the current set whenever it changed; the achievements are copied once.
extern "C" QorvArray* Skarrow_MissionManager_GetMissions(Skarrow_MissionManager_t* self,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_GetMissions);
    NullCheck(self);
    // The array is allocated once and refilled in place, so a caller that keeps it sees its first
    // slots change when the set does.
    if (self->goalCache == nullptr)
        self->goalCache = qorv::codegen::NewArray(QORV_CLASS("Skarrow.MissionGoal"), skm::kSlotCount);
    const int32_t current = Skarrow_MissionManager_get_CurrentSetIndex(self, nullptr);
    if (self->goalCacheSet != current)
    {
        QorvArray* set = skm::SetAt(self, current);
        // A null or short set writes blank goals into the remaining slots; skipping them would
        // leave goals of the previous set behind.
        for (int32_t i = 0; i < skm::kSetSlots; ++i)
            ArrayElement<Skarrow_MissionGoal_t>(self->goalCache, i) =
                set != nullptr && i < ArrayLength(set) ? ArrayElement<Skarrow_MissionGoal_t>(set, i)
                                                       : Skarrow_MissionGoal_t{};
        // -1 marks a cache that was never filled. Achievements don't depend on the set, so they
        // are copied in that case alone.
        if (self->goalCacheSet == -1)
        {
            QorvArray* goals = NullCheck(Skarrow_Achievements_get_Instance(
                                             QORV_METHOD("Skarrow.Achievements::get_Instance")))
                                   ->Goals;
            for (int32_t i = 0; i < skm::kAchievementCount && i < ArrayLength(NullCheck(goals)); ++i)
                ArrayElement<Skarrow_MissionGoal_t>(self->goalCache, skm::kSetSlots + i) =
                    ArrayElement<Skarrow_MissionGoal_t>(goals, i);
        }
        // Has to come last: the test for -1 above still needs the old value, and an earlier store
        // would mark a half-filled cache as current.
        self->goalCacheSet = current;
    }
    return self->goalCache;
}

// Gives the type record for each slot of GetMissions, at the same index. It has its own set marker
// because either cache can be asked for first. The first pass also builds the index from goal
// kinds to achievement slots.
extern "C" QorvArray* Skarrow_MissionManager_GetMissionInfos(Skarrow_MissionManager_t* self,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_GetMissionInfos);
    NullCheck(self);
    if (self->infoCache == nullptr)
        self->infoCache = qorv::codegen::NewArray(QORV_CLASS("Skarrow.MissionTypeInfo"), skm::kSlotCount);
    const int32_t current = Skarrow_MissionManager_get_CurrentSetIndex(self, nullptr);
    if (self->infoCacheSet != current)
    {
        // Brings the goals up to date before their types are looked up; the infos would otherwise
        // describe the previous set.
        QorvArray* missions = Skarrow_MissionManager_GetMissions(self, nullptr);
        skm::TypeMap* types = Skarrow_MissionManager_get_Types(nullptr);
        for (int32_t i = 0; i < skm::kSlotCount; ++i)
        {
            // After the first fill the achievement infos are still valid, so a change of set
            // redoes only the set's own slots.
            if (self->infoCacheSet != -1 && i >= skm::kSetSlots)
                break;
            // Declared inside the loop so that a failed lookup can't carry over the record of the
            // slot before it.
            Skarrow_MissionTypeInfo_t info{};
            // A type the table lacks cannot come from the tables; it is logged and counts nothing.
            if (!skm::TypeMapOps::TryGetValue(
                    types, ArrayElement<Skarrow_MissionGoal_t>(missions, i).MissionType, &info))
                Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(
                                          qorv::codegen::NewString("MissionManager: unknown mission type")),
                                      nullptr, QORV_METHOD("Skarrow.GameLog::Error"));
            ArrayElement<Skarrow_MissionTypeInfo_t>(self->infoCache, i) = info;
        }
        if (self->infoCacheSet == -1)
        {
            // One 64-bit mask per goal kind, with bit i standing for slot i, so the achievements
            // that count a kind are found without a scan. The slot count must therefore stay
            // within 64.
            self->achievementGoalSlots = qorv::codegen::NewArray(qorv_defaults.uint64Class, skm::kIndexedGoalKinds);
            for (int32_t i = skm::kSetSlots; i < skm::kSlotCount; ++i)
            {
                const int32_t kind = ArrayElement<Skarrow_MissionTypeInfo_t>(self->infoCache, i).GoalKind;
                // Kinds outside the index are left out of it. The bits are combined because
                // achievements can share a kind: types 1 and 2 both have kind 1 and sit in slots
                // 36 and 40, so that mask holds both bits.
                if (kind >= 0 && kind < skm::kIndexedGoalKinds)
                    ArrayElement<uint64_t>(self->achievementGoalSlots, kind) |= uint64_t(1) << i;
            }
        }
        // Stored after the index is built, for the same reason as in GetMissions: -1 is still
        // needed above.
        self->infoCacheSet = current;
    }
    return self->infoCache;
}

// Collects goal, type record and progress of one slot into a value of its own. The slot indexes
// both caches, so it must lie below kSlotCount.
extern "C" Skarrow_MissionStatus_t Skarrow_MissionManager_GetMissionStatus(Skarrow_MissionManager_t* self,
                                                                           int32_t slot, const QorvMethod*)
{
    const Skarrow_MissionGoal_t goal =
        ArrayElement<Skarrow_MissionGoal_t>(Skarrow_MissionManager_GetMissions(self, nullptr), slot);
    Skarrow_MissionStatus_t status{};
    status.MissionType = goal.MissionType;
    status.Target = goal.Target;
    status.Info =
        ArrayElement<Skarrow_MissionTypeInfo_t>(Skarrow_MissionManager_GetMissionInfos(self, nullptr), slot);
    status.Progress = skm::Progress(self, slot);
    // Decided from the recorded progress before the run counter may replace it. With 0 recorded
    // and 200 counted in this run towards a target of 200, the status shows 200 but isn't yet
    // completed.
    status.Completed = status.Progress >= status.Target;
    // An open single-run mission shows what this run has reached so far. Completed missions keep
    // their recorded progress, and so does everything outside a run.
    if (!status.Completed && status.Info.SingleRun && self->runCounters != nullptr)
        status.Progress = ArrayElement<int32_t>(self->runCounters, slot);
    return status;
}

// Returns a new array on each call, a snapshot the caller may keep; later progress doesn't appear
// in it.
extern "C" QorvArray* Skarrow_MissionManager_GetMissionStatuses(Skarrow_MissionManager_t* self,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_GetMissionStatuses);
    QorvArray* statuses = qorv::codegen::NewArray(QORV_CLASS("Skarrow.MissionStatus"), skm::kSlotCount);
    for (int32_t i = 0; i < skm::kSlotCount; ++i)
        ArrayElement<Skarrow_MissionStatus_t>(statuses, i) =
            Skarrow_MissionManager_GetMissionStatus(self, i, nullptr);
    return statuses;
}

// Open means that the progress still lies below the target. A goal kind that no current slot has
// counts as not open.
extern "C" bool Skarrow_MissionManager_IsGoalOpen(Skarrow_MissionManager_t* self, int32_t goal,
                                                  const QorvMethod*)
{
    QorvArray* infos = Skarrow_MissionManager_GetMissionInfos(self, nullptr);
    QorvArray* missions = Skarrow_MissionManager_GetMissions(self, nullptr);
    // The lowest slot with this kind decides, and set missions come before achievements. If slot 1
    // and slot 36 share a kind, slot 1 alone gives the answer.
    for (int32_t i = 0; i < skm::kSlotCount; ++i)
        if (ArrayElement<Skarrow_MissionTypeInfo_t>(infos, i).GoalKind == goal)
            return skm::Progress(self, i) < ArrayElement<Skarrow_MissionGoal_t>(missions, i).Target;
    return false;
}

// Passes the message on as a plain object, which is the type the logger takes, along with the
// engine object it concerns.
extern "C" void Skarrow_MissionManager_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionManager_LogError);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(message), context,
                          QORV_METHOD("Skarrow.GameLog::Error"));
}
