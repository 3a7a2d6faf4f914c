// The reward generator (RewardGenerator.decl): scripted first boxes, weighted prize tables with
// redraws of tokens and items nobody can use, and the jackpot amount; the profile's values of the
// progression and its token query. The record's rewardType is the content kind, `character` the
// token character, `itemType` the consumable type and `optionA` the item of kind 4.
// Main thread only.
#include <cstdint>
#include <iterator>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/RewardGenerator.h"
#include "Skarrow/RewardNeighbours.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/RewardTableEntry.h"
#include "Skarrow/TimedEventKind.h"
#include "Skarrow/TimedEventManager.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Random.h"
#include "Skarrow/RewardGenerator.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;

namespace
{
using Profile = Skarrow_PlayerProfile_t;
using IntList = System_Collections_Generic_List_1_Int32_t;
using IntListOps = qorv::corlib::ListOps<IntList, int32_t>;
using WeightMap = System_Collections_Generic_Dictionary_2_Int32_Int32_t;
using WeightMapOps = qorv::corlib::DictionaryOps<WeightMap, int32_t, int32_t>;
using RewardList = std::remove_pointer_t<decltype(Profile::key82)>;
using RewardListOps = qorv::corlib::ListOps<RewardList, Skarrow_RewardRecord_t*>;

// These values are the first column of the prize tables and also the rewardType written to
// records. NeedsTokens compares kTokens with records held in the profile's list, so renumbering
// must keep tables and records in step.
enum : int32_t
{
    kCoins = 1,
    kConsumable = 2,
    kTokens = 3,
    kItem = 4,
    kFifthKind = 5,
    kUnits = 6
};
constexpr int32_t kGoalBigCoinPrize = 56;
// The constants of RewardGenerator.decl.
constexpr int32_t kCategory0TopPrize = 100000;
// Generate finds a top prize by comparing the drawn amount for equality with these two constants.
// They must match the 100000 row of kCategory0 and the 300000 row of kCategory1; changing only one
// side stops the jackpot from ever replacing the prize.
constexpr int32_t kCategory1TopPrize = 300000;
// The two jackpot values are fallbacks for JackpotAmount, used when the online setting is not
// positive. They equal the default goal scores in RewardFactory.cpp but are read under different
// setting keys.
constexpr int32_t kCategory0Jackpot = 900000;
constexpr int32_t kOtherJackpot = 1500000;
// The comparison is strictly greater, so the 5000 coin rows are the smallest that count as big.
constexpr int32_t kBigCoinPrize = 4999;
// A table always holds usable entries (coins); the cap only guards a table built without them.
constexpr int32_t kMaxDraws = 10000;

// A compile-time row that the class constructor copies into a managed entry. The weight is
// relative to the table's sum, and subType matters only for kConsumable rows, where it becomes the
// record's itemType.
struct EntryRow
{
    int32_t kind;
    float weight;
    int32_t minAmount, maxAmount, subType;
};
// The weights add up to 100, so each reads as a percentage before redraws: the 100000 row has
// 0.04. When neither tokens nor items are usable, 46 of the 100 are rejected and that row's share
// rises to 0.04 / 54, about 0.074 percent.
constexpr EntryRow kCategory0[] = {
    {3, 45, 1, 1, 0},      {4, 1, 1, 1, 0},          {2, 5.5f, 1, 1, 1},
    {1, 12, 200, 300, 0},  {1, 10.36f, 500, 500, 0}, {2, 9, 2, 2, 1},
    {1, 5, 1000, 1000, 0}, {1, 2.5f, 1500, 1500, 0}, {2, 2, 3, 9, 1},
    {6, 1, 1, 1, 0},       {2, 2.7f, 1, 1, 3},       {1, 0.8f, 2500, 2500, 0},
    {2, 2, 1, 1, 15},      {2, 0.5f, 10, 10, 1},     {1, 0.3f, 5000, 5000, 0},
    {2, 0.2f, 2, 2, 3},    {2, 0.1f, 3, 3, 3},       {1, 0.04f, 100000, 100000, 0},
};
// These weights also add up to 100, with 0.08 for the top prize. PickEntry divides by the real
// sum, so an added row needs no rebalancing, but it lowers the share of all the others.
constexpr EntryRow kCategory1[] = {
    {3, 30, 3, 3, 0},
    {4, 6, 1, 1, 0},
    {1, 15.52f, 1500, 1500, 0},
    {2, 8, 4, 8, 1},
    {6, 2.5f, 1, 1, 0},
    {1, 11, 2000, 2000, 0},
    {2, 1.8f, 1, 1, 3},
    {1, 7, 3000, 3000, 0},
    {2, 3, 1, 1, 15},
    {6, 1.5f, 2, 2, 0},
    {2, 1, 2, 2, 3},
    {2, 0.7f, 10, 20, 1},
    {1, 4, 5000, 5000, 0},
    {6, 1, 3, 3, 0},
    {2, 0.8f, 3, 3, 3},
    {2, 2, 2, 2, 15},
    {1, 1.5f, 8000, 8000, 0},
    {2, 1, 3, 3, 15},
    {2, 0.4f, 5, 5, 3},
    {2, 0.3f, 40, 40, 1},
    {1, 0.4f, 15000, 15000, 0},
    {1, 0.3f, 20000, 20000, 0},
    {1, 0.2f, 50000, 50000, 0},
    {1, 0.08f, 300000, 300000, 0},
};
// No row here is a token or an item, so a draw from this table is never rejected for lack of a
// usable character or item.
constexpr EntryRow kCategory2[] = {
    {1, 36, 100, 100, 0}, {1, 25, 150, 150, 0}, {1, 15, 200, 200, 0}, {2, 14.5f, 1, 1, 1}, {2, 5, 2, 2, 1},
    {2, 2, 3, 3, 1},      {6, 1.7f, 1, 1, 0},   {2, 0.5f, 1, 1, 15},  {6, 0.3f, 2, 2, 0},
};
// A new character needs a row in kCharacterWeights too, or PickCharacter logs it and gives it no
// weight. The size 4 is repeated in the class constructor's array and loop.
constexpr int32_t kTokenCharacters[4] = {1, 2, 3, 4};
// Pairs of character and weight. The chance depends on who is still a candidate: with only 2 and 4
// left, the weights 30 and 5 give about 86 and 14 percent.
constexpr int32_t kCharacterWeights[4][2] = {{1, 50}, {2, 30}, {3, 15}, {4, 5}};
constexpr int32_t kScriptedCoins = 1000;
constexpr int32_t kScriptedConsumableAmount = 3;

void LogRewardError(const char* text, const QorvMethod* errorMethod)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)), nullptr,
                          errorMethod);
}

// Only the kind and amount are written. The caller must fill the field that goes with the kind:
// itemType for consumables, character for tokens, optionA for items.
void SetContent(Skarrow_RewardRecord_t* record, int32_t kind, int32_t amount)
{
    record->rewardType = kind;
    record->amount = amount;
}
} // namespace

// The defaults describe an entry that yields exactly one unit, since DrawAmount returns the
// minimum when both bounds are equal. The class constructor below overwrites them from the row.
extern "C" void Skarrow_RewardTableEntry_ctor(Skarrow_RewardTableEntry_t* self, const QorvMethod*)
{
    NullCheck(self)->MinAmount = 1;
    self->MaxAmount = 1;
}

// Builds the managed statics that the other generator methods read: the token characters, their
// weights and the three prize tables. Each static is a managed copy of a constant array above, so
// the odds are changed there and not here.
extern "C" void Skarrow_RewardGenerator_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardGenerator_cctor);
    auto* statics = Skarrow_RewardGenerator_Statics(QORV_CLASS("Skarrow.RewardGenerator"));
    statics->TokenCharacters = qorv::codegen::NewArray(qorv_defaults.int32Class, 4);
    for (int32_t i = 0; i < 4; ++i)
        ArrayElement<int32_t>(statics->TokenCharacters, i) = kTokenCharacters[i];
    WeightMap* weights = WeightMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Int32>"), 0, nullptr);
    for (const auto& row : kCharacterWeights)
        WeightMapOps::Add(weights, row[0], row[1]);
    statics->CharacterWeights = weights;
    QorvClass* entryClass = QORV_CLASS("Skarrow.RewardTableEntry");
    // NewArray takes the element class, so the outer array is given the class of a one-dimensional
    // entry array; this makes it an array of three tables.
    QorvArray* tables = qorv::codegen::NewArray(qorv::vm::Class::GetArrayClass(entryClass, 1), 3);
    auto fill = [&](int32_t category, const EntryRow* rows, int32_t count)
    {
        QorvArray* table = qorv::codegen::NewArray(entryClass, count);
        for (int32_t i = 0; i < count; ++i)
        {
            auto* entry = qorv::codegen::New<Skarrow_RewardTableEntry_t>(entryClass);
            Skarrow_RewardTableEntry_ctor(entry, nullptr);
            entry->Kind = rows[i].kind;
            entry->Weight = rows[i].weight;
            entry->MinAmount = rows[i].minAmount;
            entry->MaxAmount = rows[i].maxAmount;
            entry->SubType = rows[i].subType;
            ArrayElement<Skarrow_RewardTableEntry_t*>(table, i) = entry;
        }
        ArrayElement<QorvArray*>(tables, category) = table;
    };
    // The first argument is the slot GetTable later looks up, so it has to be the same category
    // number that Generate receives.
    fill(0, kCategory0, int32_t(std::size(kCategory0)));
    fill(1, kCategory1, int32_t(std::size(kCategory1)));
    fill(2, kCategory2, int32_t(std::size(kCategory2)));
    // The tables are published only after all three slots are filled, so no reader finds a partly
    // built set.
    statics->PrizeTables = tables;
}

// A category outside 0 to 2 gives null instead of an index error. PickEntry passes that null on,
// and Generate then logs an error and returns a record without a prize.
extern "C" QorvArray* Skarrow_RewardGenerator_GetTable(int32_t category, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardGenerator_GetTable);
    QorvArray* tables = Skarrow_RewardGenerator_Statics(QORV_CLASS("Skarrow.RewardGenerator"))->PrizeTables;
    if (tables == nullptr || category < 0 || category >= ArrayLength(tables))
        return nullptr;
    return ArrayElement<QorvArray*>(tables, category);
}

// The running sum is kept in the same order and precision as the total, so the last entry's sum
// equals the total and a draw of 1 still finds an entry.
extern "C" Skarrow_RewardTableEntry_t* Skarrow_RewardGenerator_PickEntry(int32_t category,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardGenerator_PickEntry);
    QorvArray* table = Skarrow_RewardGenerator_GetTable(category, nullptr);
    if (table == nullptr || ArrayLength(table) == 0)
        return nullptr;
    float total = 0.0f;
    for (int32_t i = 0; i < ArrayLength(table); ++i)
        total += ArrayElement<Skarrow_RewardTableEntry_t*>(table, i)->Weight;
    const float x = VexelEngine_Random_Range_Single_Single_Wrapper(
        0.0f, 1.0f, QORV_METHOD("VexelEngine.Random::Range(System.Single,System.Single)"));
    // In category 2 the total is 100, so x = 0.5 gives 50: the first sum, 36, is too small, the
    // second, 61, reaches it, and the 150 coin row is chosen.
    const float drawn = x * total;
    float sum = 0.0f;
    for (int32_t i = 0; i < ArrayLength(table); ++i)
    {
        Skarrow_RewardTableEntry_t* entry = ArrayElement<Skarrow_RewardTableEntry_t*>(table, i);
        sum += entry->Weight;
        if (sum >= drawn)
            return entry;
    }
    // A last resort that keeps the result non-null for a table with rows, should no running sum
    // reach the drawn value.
    return ArrayElement<Skarrow_RewardTableEntry_t*>(table, ArrayLength(table) - 1);
}

extern "C" int32_t Skarrow_RewardGenerator_DrawAmount(Skarrow_RewardTableEntry_t* entry,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardGenerator_DrawAmount);
    NullCheck(entry);
    // Fixed amounts return here without using up a random number; only rows with a real span, such
    // as 200 to 300 coins, go on to the random call.
    if (entry->MaxAmount <= entry->MinAmount)
        return entry->MinAmount;
    return VexelEngine_Random_Range_Int32_Int32(
        entry->MinAmount, entry->MaxAmount,
        QORV_METHOD("VexelEngine.Random::Range(System.Int32,System.Int32)"));
}

// Lists the characters that can still use tokens, in the order of TokenCharacters. An empty result
// makes Generate redraw token entries.
extern "C" IntList* Skarrow_RewardGenerator_AvailableCharacters(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardGenerator_AvailableCharacters);
    IntList* list = IntListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
    QorvArray* characters =
        Skarrow_RewardGenerator_Statics(QORV_CLASS("Skarrow.RewardGenerator"))->TokenCharacters;
    Profile* profile = Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance"));
    for (int32_t i = 0; i < ArrayLength(NullCheck(characters)); ++i)
    {
        const int32_t character = ArrayElement<int32_t>(characters, i);
        // With a null record, NeedsTokens judges only the tokens held and those waiting in the
        // profile's list.
        if (Skarrow_PlayerProfile_NeedsTokens(profile, character, nullptr, false,
                                              QORV_METHOD("Skarrow.PlayerProfile::NeedsTokens")))
            IntListOps::Add(list, character);
    }
    return list;
}

// The index in ItemCategories is the item and the stored value its category, so the list holds
// indexes. An item qualifies when its category matches and the profile still has it open.
extern "C" IntList* Skarrow_RewardGenerator_AvailableItems(int32_t category, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardGenerator_AvailableItems);
    IntList* list = IntListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
    QorvArray* categories = Skarrow_RewardNeighbours_get_ItemCategories(
        QORV_METHOD("Skarrow.RewardNeighbours::get_ItemCategories"));
    // A missing category array ends the loop at once and gives an empty list, so item entries are
    // redrawn rather than failing.
    for (int32_t item = 0; categories != nullptr && item < ArrayLength(categories); ++item)
        if (ArrayElement<int32_t>(categories, item) == category &&
            Skarrow_PlayerProfile_IsChecklistItemOpen(item, nullptr))
            IntListOps::Add(list, item);
    return list;
}

// A candidate without a weight is logged and weighs nothing.
extern "C" int32_t Skarrow_RewardGenerator_PickCharacter(IntList* candidates, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardGenerator_PickCharacter);
    WeightMap* weights =
        Skarrow_RewardGenerator_Statics(QORV_CLASS("Skarrow.RewardGenerator"))->CharacterWeights;
    // Used by both passes, so the total and the running sum treat a missing weight alike; such a
    // character may be logged once per pass.
    auto weightOf = [&](int32_t character)
    {
        int32_t weight = 0;
        if (!WeightMapOps::TryGetValue(weights, character, &weight))
            LogRewardError("RewardGenerator: a token character has no weight",
                           QORV_METHOD("Skarrow.GameLog::Error"));
        return weight;
    };
    int32_t total = 0;
    for (int32_t i = 0; i < IntListOps::Count(NullCheck(candidates)); ++i)
        total += weightOf(IntListOps::Get(candidates, i));
    auto* random = qorv::codegen::New<Skarrow_RandomGenerator_t>(QORV_CLASS("Skarrow.RandomGenerator"));
    // The lower bound of 1 keeps the seed positive, so the cast to uint32_t preserves its value.
    const int32_t seed = VexelEngine_Random_Range_Int32_Int32(
        1, INT32_MAX, QORV_METHOD("VexelEngine.Random::Range(System.Int32,System.Int32)"));
    Skarrow_RandomGenerator_ctor(random, uint32_t(seed), QORV_METHOD("Skarrow.RandomGenerator::.ctor"));
    const int32_t r = Skarrow_RandomGenerator_Range_Int32_Int32(
        random, 0, total, QORV_METHOD("Skarrow.RandomGenerator::Range(System.Int32,System.Int32)"));
    int32_t sum = 0;
    for (int32_t i = 0; i < IntListOps::Count(candidates); ++i)
    {
        sum += weightOf(IntListOps::Get(candidates, i));
        // The comparison must be strict because r starts at 0. For candidates 1 and 3 the total is
        // 65: r = 49 picks 1, since 50 > 49, while r = 50 moves on to 3. A candidate of weight
        // zero adds nothing and is passed over.
        if (sum > r)
            return IntListOps::Get(candidates, i);
    }
    // Reached when no sum exceeds r, as with an empty list. Generate avoids that case by redrawing
    // token entries while no character is available.
    return 1;
}

// Category 0 has its own key and fallback; every other category shares the second pair. Generate
// asks only for categories 0 and 1.
extern "C" int32_t Skarrow_RewardGenerator_JackpotAmount(int32_t category, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardGenerator_JackpotAmount);
    const int32_t fallback = category == 0 ? kCategory0Jackpot : kOtherJackpot;
    QorvString* key =
        category == 0 ? QORV_STRING("jackpot_mystery_box") : QORV_STRING("jackpot_super_mystery_box");
    const int32_t value = Skarrow_OnlineSettings_GetInt(
        Skarrow_OnlineSettings_get_Instance(QORV_METHOD("Skarrow.OnlineSettings::get_Instance")), key,
        fallback, QORV_METHOD("Skarrow.OnlineSettings::GetInt"));
    // A setting of zero or below is ignored, so category 0 then pays 900000.
    return value > 0 ? value : fallback;
}

// Tries the scripted prizes for the category first, then draws from its table until the entry is
// usable, and finally turns the entry into a record. The prize itself is only described in the
// returned record, but each call may advance the profile's counters and flags and report mission
// progress, so it must not be called just to preview a prize.
extern "C" Skarrow_RewardRecord_t* Skarrow_RewardGenerator_Generate(int32_t category,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardGenerator_Generate);
    auto* record = qorv::codegen::New<Skarrow_RewardRecord_t>(QORV_CLASS("Skarrow.RewardRecord"));
    Skarrow_RewardRecord_ctor(record, QORV_METHOD("Skarrow.RewardRecord::.ctor"));
    Profile* profile = Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance"));
    if (category == 0)
    {
        const int32_t n = Skarrow_PlayerProfile_get_Category0RewardCount(profile, nullptr);
        // The counter is raised before any return, so each call moves one step on; n keeps the
        // earlier value and selects the scripted box. Values 0, 1 and 2 give coins, a token and
        // consumables.
        Skarrow_PlayerProfile_set_Category0RewardCount(profile, n + 1, nullptr);
        // The comma expression fills the record first and then returns it.
        if (n == 0)
            return SetContent(record, kCoins, kScriptedCoins), record;
        if (n == 1)
        {
            SetContent(record, kTokens, 1);
            // The token goes to character 1, or to character 2 once 1 is unlocked.
            record->character = Skarrow_PlayerProfile_IsCharacterUnlocked(
                                    profile, 1, QORV_METHOD("Skarrow.PlayerProfile::IsCharacterUnlocked"))
                                    ? 2
                                    : 1;
            return record;
        }
        if (n == 2)
        {
            SetContent(record, kConsumable, kScriptedConsumableAmount);
            record->itemType = 1;
            return record;
        }
        // Reached from the fourth box on. The flag, not the counter, decides, so a profile already
        // past that count still receives the bonus once.
        if (!Skarrow_PlayerProfile_get_Category0BonusGiven(profile, nullptr))
        {
            Skarrow_PlayerProfile_set_Category0BonusGiven(profile, true, nullptr);
            return SetContent(record, kUnits, 1), record;
        }
    }
    else if (category == 2)
    {
        const int32_t n = Skarrow_PlayerProfile_get_Category2RewardCount(profile, nullptr);
        // As in category 0, the old count picks the scripted prize: 0 gives one consumable of type
        // 15, 1 gives one kUnits prize, and from 2 on the table is used.
        Skarrow_PlayerProfile_set_Category2RewardCount(profile, n + 1, nullptr);
        if (n == 0)
        {
            SetContent(record, kConsumable, 1);
            record->itemType = 15;
            return record;
        }
        if (n == 1)
            return SetContent(record, kUnits, 1), record;
    }
    else if (category == 1)
    {
        // The bonus returns before the counter below is raised, so Category1RewardCount leaves
        // that box out.
        if (!Skarrow_PlayerProfile_get_Category1BonusGiven(profile, nullptr))
        {
            Skarrow_PlayerProfile_set_Category1BonusGiven(profile, true, nullptr);
            return SetContent(record, kUnits, 1), record;
        }
        Skarrow_PlayerProfile_set_Category1RewardCount(
            profile, Skarrow_PlayerProfile_get_Category1RewardCount(profile, nullptr) + 1, nullptr);
    }
    // Both lists are built once, after the scripted returns, because nothing in the draw loop
    // changes what the profile needs. The same lists later supply the item or character, so the
    // check and the choice agree.
    IntList* items = Skarrow_RewardGenerator_AvailableItems(category, nullptr);
    IntList* characters = Skarrow_RewardGenerator_AvailableCharacters(nullptr);
    Skarrow_RewardTableEntry_t* entry = nullptr;
    for (int32_t draw = 0; draw < kMaxDraws; ++draw)
    {
        entry = Skarrow_RewardGenerator_PickEntry(category, nullptr);
        // An entry is rejected when its kind has no possible recipient. Redrawing spreads its
        // weight over the remaining rows in proportion to their own weights.
        if (entry == nullptr || (entry->Kind == kItem && IntListOps::Count(items) == 0) ||
            (entry->Kind == kTokens && IntListOps::Count(characters) == 0))
        {
            // A null entry means a missing or empty table, which another draw cannot mend, so the
            // loop stops early.
            if (entry == nullptr)
                break;
            // Clearing the rejected entry makes an exhausted loop end in the error branch below
            // instead of paying out an unusable prize.
            entry = nullptr;
            continue;
        }
        break;
    }
    if (entry == nullptr)
    {
        LogRewardError("RewardGenerator: no usable prize in the category's table",
                       QORV_METHOD("Skarrow.GameLog::Error"));
        // The caller gets the record as its constructor left it, not null.
        return record;
    }
    switch (entry->Kind)
    {
    case kCoins:
    {
        int32_t amount = Skarrow_RewardGenerator_DrawAmount(entry, nullptr);
        // Judged on the drawn amount, before a jackpot can replace it.
        if (amount > kBigCoinPrize)
            Skarrow_MissionManager_ReportProgress(
                Skarrow_MissionManager_get_Instance(QORV_METHOD("Skarrow.MissionManager::get_Instance")),
                kGoalBigCoinPrize, 1, -1, QORV_METHOD("Skarrow.MissionManager::ReportProgress"));
        // The category is part of the test because each table has its own top amount. The event
        // manager is asked only when this holds.
        const bool topPrize = (category == 0 && amount == kCategory0TopPrize) ||
                              (category == 1 && amount == kCategory1TopPrize);
        // The jackpot runs while the timed event of kind 4 is active.
        if (topPrize && Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(
                            Skarrow_TimedEventManager_get_Instance(nullptr), Skarrow_TimedEventKind_Plain,
                            nullptr) != nullptr)
            amount = Skarrow_RewardGenerator_JackpotAmount(category, nullptr);
        SetContent(record, kCoins, amount);
        break;
    }
    case kConsumable:
        SetContent(record, kConsumable, Skarrow_RewardGenerator_DrawAmount(entry, nullptr));
        // The subtype travels from the table row to the record here, so a row with subType 15
        // yields itemType 15.
        record->itemType = entry->SubType;
        break;
    case kTokens:
        SetContent(record, kTokens, Skarrow_RewardGenerator_DrawAmount(entry, nullptr));
        // The list cannot be empty here, because the draw loop rejects token entries when it is.
        record->character = Skarrow_RewardGenerator_PickCharacter(characters, nullptr);
        break;
    case kItem:
        SetContent(record, kItem, Skarrow_RewardGenerator_DrawAmount(entry, nullptr));
        // The draw loop has ensured at least one item, so there is an index to choose. The stored
        // value is the item's index in ItemCategories.
        record->optionA =
            IntListOps::Get(items, VexelEngine_Random_Range_Int32_Int32(
                                       0, IntListOps::Count(items),
                                       QORV_METHOD("VexelEngine.Random::Range(System.Int32,System.Int32)")));
        break;
    case kFifthKind:
        SetContent(record, kFifthKind, 1);
        break;
    case kUnits:
        SetContent(record, kUnits, Skarrow_RewardGenerator_DrawAmount(entry, nullptr));
        break;
    default:
        break;
    }
    return record;
}

// Runs Generate count times and returns only the last record, though every run advances the
// counters. With category 0 counted at 0, a count of 3 returns the three consumables and leaves
// the counter at 3. A count of zero or less returns null.
extern "C" Skarrow_RewardRecord_t* Skarrow_RewardGenerator_GenerateMany(int32_t count, int32_t category,
                                                                        const QorvMethod*)
{
    Skarrow_RewardRecord_t* last = nullptr;
    for (int32_t i = 0; i < count; ++i)
        last = Skarrow_RewardGenerator_Generate(category, nullptr);
    return last;
}

// --- RewardNeighbours -----------------------------------------------------------------------------

extern "C" QorvArray* Skarrow_RewardNeighbours_get_ItemCategories(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardNeighbours_get_ItemCategories);
    return Skarrow_RewardNeighbours_Statics(QORV_CLASS("Skarrow.RewardNeighbours"))->itemCategories;
}

// Stores the reference without copying, so later changes to the array affect AvailableItems.
extern "C" void Skarrow_RewardNeighbours_set_ItemCategories(QorvArray* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardNeighbours_set_ItemCategories);
    Skarrow_RewardNeighbours_Statics(QORV_CLASS("Skarrow.RewardNeighbours"))->itemCategories = value;
}

// --- PlayerProfile: the generator's values ----------------------------------------------------------

namespace
{
// Marks the profile dirty only when the value really changes, so writing the same value again
// causes no needless save mark. All the reward setters below go through here; writing a field
// directly would leave isDirty unset.
template <class T> void StoreRewardValue(Profile* self, T& field, T value)
{
    if (field == value)
        return;
    field = value;
    self->isDirty = true;
}
} // namespace

extern "C" int32_t Skarrow_PlayerProfile_get_Category0RewardCount(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->key10;
}
extern "C" void Skarrow_PlayerProfile_set_Category0RewardCount(Profile* self, int32_t value,
                                                               const QorvMethod*)
{
    StoreRewardValue(NullCheck(self), self->key10, value);
}
// Generate reads this count only to add one to it; the category 1 bonus depends on its flag
// instead.
extern "C" int32_t Skarrow_PlayerProfile_get_Category1RewardCount(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->key48;
}
extern "C" void Skarrow_PlayerProfile_set_Category1RewardCount(Profile* self, int32_t value,
                                                               const QorvMethod*)
{
    StoreRewardValue(NullCheck(self), self->key48, value);
}
extern "C" int32_t Skarrow_PlayerProfile_get_Category2RewardCount(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->key112;
}
extern "C" void Skarrow_PlayerProfile_set_Category2RewardCount(Profile* self, int32_t value,
                                                               const QorvMethod*)
{
    StoreRewardValue(NullCheck(self), self->key112, value);
}
// Generate tests this flag before giving the one-time kUnits prize and sets it to true in the same
// step, so the bonus is not repeated.
extern "C" bool Skarrow_PlayerProfile_get_Category0BonusGiven(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->key65;
}
extern "C" void Skarrow_PlayerProfile_set_Category0BonusGiven(Profile* self, bool value, const QorvMethod*)
{
    StoreRewardValue(NullCheck(self), self->key65, value);
}
extern "C" bool Skarrow_PlayerProfile_get_Category1BonusGiven(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->key66;
}
extern "C" void Skarrow_PlayerProfile_set_Category1BonusGiven(Profile* self, bool value, const QorvMethod*)
{
    StoreRewardValue(NullCheck(self), self->key66, value);
}

// A character beyond the token store or the catalogue has no tokens and needs none.
extern "C" bool Skarrow_PlayerProfile_NeedsTokens(Profile* self, int32_t character,
                                                  Skarrow_RewardRecord_t* record, bool countRecord,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_NeedsTokens);
    NullCheck(self);
    int32_t pending = 0;
    // A null list counts as empty, and null entries, other kinds and other characters are skipped.
    if (RewardList* list = self->key82)
        for (int32_t i = 0; i < RewardListOps::Count(list); ++i)
        {
            Skarrow_RewardRecord_t* entry = RewardListOps::Get(list, i);
            if (entry != nullptr && entry->rewardType == kTokens && entry->character == character)
                pending += entry->amount;
        }
    const int32_t need = Skarrow_CharacterCatalog_RequiredTokens(character, nullptr);
    QorvArray* tokens = self->key9;
    int32_t have = tokens != nullptr && character >= 0 && character < ArrayLength(tokens)
                       ? ArrayElement<int32_t>(tokens, character)
                       : 0;
    // The record's amount is treated as already held. With need 10, have 4 and a record of 6, have
    // becomes 10 and the answer is false.
    if (record != nullptr && !countRecord)
        have += record->amount;
    // With need 10 and have 4, six are missing: 5 pending tokens still leave a need, while 6 cover
    // it and give false.
    return pending < need - have && have < need;
}
