// The reward generator (RewardGenerator.decl) over a fresh player profile in the game services'
// temporary user data folder: the scripted first boxes of each category, the tables, the amount
// range, redraws of tokens and items nobody can use, the token query and the jackpot.
#include <gtest/gtest.h>
#include <cstdint>
#include <set>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Rand.h"
#include "Skarrow/BadgeManager.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/RewardGenerator.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/PlainTimedEvent.h"
#include "Skarrow/RewardNeighbours.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/RewardTableEntry.h"
#include "VexelEngine/GenericInstances.h"

namespace
{
using Profile = Skarrow_PlayerProfile_t;
using RewardBox = Skarrow_RewardRecord_t;
using PrizeEntry = Skarrow_RewardTableEntry_t;
using IdList = System_Collections_Generic_List_1_Int32_t;
using IdListOps = qorv::corlib::ListOps<IdList, int32_t>;

// Works on the generator's static functions and the profile fields that count the boxes handed
// out. The first boxes of a category are scripted, so a case about drawn category-0 boxes first
// moves key10 and key65 past the script and then narrows the table with KeepOnly().
class RewardGeneratorTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the reward tests"), nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // A fixed seed repeats the same draws on every run, which the checks on the sets of drawn
        // kinds and amounts rely on.
        GetGlobalRand().SetSeed(20261231);
    }
    void TearDown() override
    {
        // One case leaves a jackpot event current; discarding the manager keeps it from raising
        // the prizes of later cases.
        Skarrow_TimedEventManager_Discard(nullptr);
        GameServicesTest::TearDown();
    }
    static RewardBox* Generate(int32_t category)
    {
        return Skarrow_RewardGenerator_Generate(category, nullptr);
    }
    static QorvArray* Table(int32_t category) { return Skarrow_RewardGenerator_GetTable(category, nullptr); }
    static PrizeEntry* At(QorvArray* table, int32_t i)
    {
        return qorv::codegen::ArrayElement<PrizeEntry*>(table, i);
    }
    // Leaves only the entries the filter keeps drawable.
    // The character has all the tokens the catalogue asks of it.
    void CollectAllTokens(int32_t character)
    {
        // Exactly the required number, the lowest count at which the character needs no more
        // tokens.
        qorv::codegen::ArrayElement<int32_t>(m_Profile->key9, character) =
            Skarrow_CharacterCatalog_RequiredTokens(character, nullptr);
    }
    // Sets the weight of every rejected entry to 0 in the array that Generate() itself draws from.
    // The entries stay in place, so the length and the indexes do not change, but the weights no
    // longer add up to 100.
    template <class Keep> static void KeepOnly(int32_t category, Keep&& keep)
    {
        QorvArray* table = Table(category);
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(table); ++i)
            if (!keep(At(table, i)))
                At(table, i)->Weight = 0.0f;
    }
    // Values are passed as text, numbers included. A key stays set for the rest of the case and
    // can only be overwritten here.
    static void Setting(const char* key, const char* value)
    {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text(key), Text(value),
                                        nullptr);
    }
    // Type, amount, character and item: "1:1000:0:0" is 1000 of type 1, and "3:1:2:0" is one token
    // of character 2.
    static std::string Describe(RewardBox* r)
    {
        return std::to_string(r->rewardType) + ":" + std::to_string(r->amount) + ":" +
               std::to_string(r->character) + ":" + std::to_string(r->itemType);
    }

    Profile* m_Profile = nullptr;
};

TEST_F(RewardGeneratorTest, TheTablesHoldTheirEntriesAndWeighOneHundredEach)
{
    const int32_t sizes[] = {18, 24, 9};
    for (int32_t category = 0; category < 3; ++category)
    {
        QorvArray* table = Table(category);
        ASSERT_EQ(qorv::codegen::ArrayLength(table), sizes[category]);
        double total = 0.0;
        // The float weights are added up as double and compared with a tolerance, as their sum
        // need not be exactly 100. Equal bounds are allowed and mean a fixed amount.
        for (int32_t i = 0; i < sizes[category]; ++i)
        {
            total += At(table, i)->Weight;
            EXPECT_LE(At(table, i)->MinAmount, At(table, i)->MaxAmount);
        }
        EXPECT_NEAR(total, 100.0, 1e-3) << category;
    }
    // Only categories 0 to 2 have a table; a number on either side gives null, not a neighbouring
    // table.
    EXPECT_EQ(Table(3), nullptr);
    EXPECT_EQ(Table(-1), nullptr);
    auto* entry = qorv::codegen::New<PrizeEntry>(GameClass("RewardTableEntry"));
    // A newly constructed entry stands for an amount of one.
    Skarrow_RewardTableEntry_ctor(entry, nullptr);
    EXPECT_EQ(entry->MinAmount, 1);
    EXPECT_EQ(entry->MaxAmount, 1);
}

// The first four category-0 boxes of a new profile, with character 1 locked and unlocked.
TEST_F(RewardGeneratorTest, TheFirstCategoryZeroBoxesAreScripted)
{
    struct Case
    {
        bool characterOneLocked;
        const char* boxes[4];
    } cases[] = {
        {true, {"1:1000:0:0", "3:1:1:0", "2:3:0:1", "6:1:0:0"}},
        {false, {"1:1000:0:0", "3:1:2:0", "2:3:0:1", "6:1:0:0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.characterOneLocked);
        // Rewinds the script for each round: key10 counts the category-0 boxes, and key65 is true
        // once the scripted ones have been given.
        m_Profile->key10 = 0;
        m_Profile->key65 = false;
        // Decides the second box: its token goes to character 1 while that one is locked,
        // "3:1:1:0", and to character 2 otherwise, "3:1:2:0".
        qorv::codegen::ArrayElement<int32_t>(m_Profile->key9, 1) =
            c.characterOneLocked ? 0 : Skarrow_CharacterCatalog_RequiredTokens(1, nullptr);
        for (const char* expected : c.boxes)
        {
            // Cleared before every box, so each one has to mark the profile as changed by itself.
            m_Profile->isDirty = false;
            EXPECT_EQ(Describe(Generate(0)), expected);
            EXPECT_TRUE(m_Profile->isDirty) << "the progression is saved";
        }
        EXPECT_EQ(m_Profile->key10, 4);
        EXPECT_TRUE(m_Profile->key65);
        RewardBox* fifth = Generate(0);
        // The content of a drawn box is random, so only a real reward type and the count are
        // checked.
        EXPECT_NE(fifth->rewardType, 0) << "the fifth box is drawn";
        EXPECT_EQ(m_Profile->key10, 5);
    }
}

TEST_F(RewardGeneratorTest, CategoriesOneAndTwoStartWithTheirScriptedBoxes)
{
    // The first box of category 1 is a bonus: key66 notes that it was given, while the counter
    // key48 starts with the next box.
    EXPECT_EQ(Describe(Generate(1)), "6:1:0:0");
    EXPECT_TRUE(m_Profile->key66);
    EXPECT_EQ(m_Profile->key48, 0) << "the bonus box is not counted";
    for (int32_t n = 1; n <= 3; ++n)
    {
        EXPECT_NE(Generate(1)->rewardType, 0);
        EXPECT_EQ(m_Profile->key48, n);
    }
    // Both scripted boxes of category 2 do count, unlike the bonus of category 1, so key112 is 3
    // after the first drawn one.
    EXPECT_EQ(Describe(Generate(2)), "2:1:0:15");
    EXPECT_EQ(Describe(Generate(2)), "6:1:0:0");
    EXPECT_NE(Generate(2)->rewardType, 0);
    EXPECT_EQ(m_Profile->key112, 3);
    // Makes three boxes of category 2 and returns the last one; each is counted, 3 + 3 = 6.
    RewardBox* last = Skarrow_RewardGenerator_GenerateMany(3, 2, nullptr);
    EXPECT_NE(last->rewardType, 0);
    EXPECT_EQ(m_Profile->key112, 6);
}

TEST_F(RewardGeneratorTest, AnAmountRangeExcludesItsUpperBound)
{
    PrizeEntry* coins = At(Table(0), 3);
    // The bounds are asserted first, so a changed table fails here and not in the draws below.
    ASSERT_EQ(coins->MinAmount, 200);
    ASSERT_EQ(coins->MaxAmount, 300);
    std::set<int32_t> seen;
    // 10000 draws over 100 possible amounts give about 100 of each, so a missing amount points to
    // the range and not to chance.
    for (int32_t i = 0; i < 10000; ++i)
    {
        const int32_t amount = Skarrow_RewardGenerator_DrawAmount(coins, nullptr);
        ASSERT_GE(amount, 200);
        ASSERT_LT(amount, 300);
        seen.insert(amount);
    }
    // 200 to 299 are 100 amounts; 300 is not among them.
    EXPECT_EQ(seen.size(), 100u) << "every amount of the range occurs";
    // Excluding the upper bound would leave nothing between 1000 and 1000, so equal bounds return
    // the bound itself.
    EXPECT_EQ(Skarrow_RewardGenerator_DrawAmount(At(Table(0), 6), nullptr), 1000) << "equal bounds";
}

// Kind-3 entries need a character that still needs tokens, kind-4 entries an open item of the
// category; otherwise they are drawn again.
TEST_F(RewardGeneratorTest, TokensAndItemsNobodyCanUseAreDrawnAgain)
{
    // Four boxes given and the script finished: the next category-0 box is a drawn one.
    m_Profile->key10 = 4;
    m_Profile->key65 = true;
    // The 500-coin entry stays beside tokens and items, so that a redraw has something to land on
    // when neither can be used.
    KeepOnly(0, [](PrizeEntry* e)
             { return e->Kind == 3 || e->Kind == 4 || (e->Kind == 1 && e->MinAmount == 500); });
    // Characters 2 to 4 need tokens (character 1 has its own), no item is open: tokens and coins
    // only.
    CollectAllTokens(1);
    std::set<int32_t> kinds, characters;
    for (int32_t i = 0; i < 300; ++i)
    {
        RewardBox* box = Generate(0);
        kinds.insert(box->rewardType);
        if (box->rewardType == 3)
            characters.insert(box->character);
    }
    EXPECT_EQ(kinds, std::set<int32_t>({1, 3}));
    // Character 1 is missing because its tokens are complete; 0 needs none.
    EXPECT_EQ(characters, std::set<int32_t>({2, 3, 4}));
    // Nobody needs tokens (all collected), and item 2 of category 0 is open.
    for (int32_t character : {2, 3, 4})
        CollectAllTokens(character);
    // The index is the item and the value its category: item 0 belongs to category 1, items 1 to 3
    // to category 0.
    QorvArray* categories = qorv::codegen::NewArray(qorv_defaults.int32Class, 4);
    const int32_t itemCategories[4] = {1, 0, 0, 0};
    for (int32_t i = 0; i < 4; ++i)
        qorv::codegen::ArrayElement<int32_t>(categories, i) = itemCategories[i];
    Skarrow_RewardNeighbours_set_ItemCategories(categories, nullptr);
    // The badges' checklists count items 0 to 3 (counters 1 to 4); items 1 and 3 are done.
    Skarrow_BadgeManager_EnsureCreated(Skarrow_BadgeManager_get_Instance(nullptr), nullptr);
    // Counter n belongs to item n - 1, so counters 2 and 4 finish items 1 and 3. Item 0 is still
    // open but lies in category 1, which leaves item 2 alone for category 0.
    Skarrow_CounterArray_t* counters = Skarrow_PlayerProfile_get_Counters(m_Profile, nullptr);
    for (int32_t counter : {2, 4})
        Skarrow_CounterArray_set_Item(counters, counter, 1, nullptr);
    // The query is checked before the draws, so a wrong list shows up here first.
    IdList* items = Skarrow_RewardGenerator_AvailableItems(0, nullptr);
    ASSERT_EQ(IdListOps::Count(items), 1);
    EXPECT_EQ(IdListOps::Get(items, 0), 2);
    EXPECT_EQ(IdListOps::Count(Skarrow_RewardGenerator_AvailableCharacters(nullptr)), 0);
    // Emptied, because kind 3 from the first half would otherwise still be in the set.
    kinds.clear();
    for (int32_t i = 0; i < 300; ++i)
    {
        RewardBox* box = Generate(0);
        kinds.insert(box->rewardType);
        if (box->rewardType == 4)
        {
            // A kind-4 box names its item in optionA.
            EXPECT_EQ(box->optionA, 2);
        }
    }
    EXPECT_EQ(kinds, std::set<int32_t>({1, 4}));
}

// Pending token boxes count as tokens on their way; a given record counts unless told not to.
TEST_F(RewardGeneratorTest, ACharacterNeedsTokensBeyondThoseOwnedAndPending)
{
    // Character 2 needs 50 tokens in the catalogue; characters 1, 3 and 4 have theirs.
    ASSERT_EQ(Skarrow_CharacterCatalog_RequiredTokens(2, nullptr), 50);
    for (int32_t character : {1, 3, 4})
        CollectAllTokens(character);
    int64_t ids = 0;
    // Builds a box holding the given number of tokens for character 2. Each gets an id of its own,
    // as two of them are pending at the same time later.
    auto tokenBox = [&](int32_t amount)
    {
        auto* record = qorv::codegen::New<RewardBox>(GameClass("RewardRecord"));
        Skarrow_RewardRecord_ctor(record, nullptr);
        record->kind = 1;
        record->rewardType = 3;
        record->character = 2;
        record->amount = amount;
        record->id = ++ids;
        return record;
    };
    // With count true the given record is taken as already included and its tokens are not added
    // again.
    auto needs = [&](RewardBox* record, bool count)
    { return Skarrow_PlayerProfile_NeedsTokens(m_Profile, 2, record, count, nullptr); };
    EXPECT_TRUE(needs(nullptr, false));
    EXPECT_FALSE(Skarrow_PlayerProfile_NeedsTokens(m_Profile, 0, nullptr, false, nullptr)) << "needs none";
    EXPECT_FALSE(Skarrow_PlayerProfile_NeedsTokens(m_Profile, 60, nullptr, false, nullptr))
        << "no such character";
    // Leaves character 2 four tokens short of its 50.
    Skarrow_PlayerProfile_AddCollectedTokens(m_Profile, 2, 46, nullptr);
    EXPECT_TRUE(needs(nullptr, false));
    // 46 + 4 reaches 50, so no more are needed. With the flag set on the next line the same box
    // adds nothing, and 46 is still too few.
    EXPECT_FALSE(needs(tokenBox(4), false)) << "46 owned + 4 given";
    EXPECT_TRUE(needs(tokenBox(4), true)) << "the record is already counted";
    Skarrow_PlayerProfile_AddPendingReward(m_Profile, tokenBox(3), nullptr);
    EXPECT_TRUE(needs(nullptr, false)) << "46 owned + 3 pending of 50";
    // The box of 3 is still pending, so this one makes 46 + 3 + 1 = 50.
    Skarrow_PlayerProfile_AddPendingReward(m_Profile, tokenBox(1), nullptr);
    EXPECT_FALSE(needs(nullptr, false)) << "46 owned + 4 pending";
    IdList* candidates = Skarrow_RewardGenerator_AvailableCharacters(nullptr);
    EXPECT_EQ(IdListOps::Count(candidates), 0);
    // An empty list does not fail; the pick falls back to character 1.
    EXPECT_EQ(Skarrow_RewardGenerator_PickCharacter(candidates, nullptr), 1) << "no candidate";
}

TEST_F(RewardGeneratorTest, TheJackpotComesFromTheOnlineSettingsWhenPositive)
{
    struct Case
    {
        int32_t category;
        const char* key;
        const char* value; // null: absent
        int32_t amount;
    } cases[] = {
        {0, nullptr, nullptr, 900000},
        {1, nullptr, nullptr, 1500000},
        {0, "jackpot_mystery_box", "1234567", 1234567},
        {0, "jackpot_mystery_box", "0", 900000},
        {0, "jackpot_mystery_box", "-5", 900000},
        {1, "jackpot_super_mystery_box", "2000000", 2000000},
    };
    // The order matters: settings last from one round to the next, so the two cases with absent
    // keys have to come before those that set one. "0" and "-5" replace the positive value set
    // before them and bring back the built-in 900000.
    for (const Case& c : cases)
    {
        if (c.key != nullptr)
            Setting(c.key, c.value);
        EXPECT_EQ(Skarrow_RewardGenerator_JackpotAmount(c.category, nullptr), c.amount)
            << c.category << " " << (c.value != nullptr ? c.value : "absent");
    }
}

// A drawn top prize pays the jackpot only during the jackpot event; every coin prize above 4999
// reports goal 56.
TEST_F(RewardGeneratorTest, ATopPrizeDuringTheJackpotEventPaysTheJackpot)
{
    m_Profile->key10 = 4;
    m_Profile->key65 = true;
    // Leaves the 100000-coin entry as the only one that can be drawn, so each box has a known
    // amount without regard to the seed.
    KeepOnly(0, [](PrizeEntry* e) { return e->Kind == 1 && e->MinAmount == 100000; });
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    // Switched on before the first box, so all five are in the list counted at the end.
    missions->recording = true;
    EXPECT_EQ(Generate(0)->amount, 100000);
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_get_Instance(nullptr);
    Skarrow_TimedEventManager_set_CurrentEvent(
        events, reinterpret_cast<QorvObject*>(Skarrow_PlainTimedEvent_Create(4, 0, nullptr)), nullptr);
    EXPECT_EQ(Generate(0)->amount, 100000) << "a kind-4 event of id 0 is not running";
    Skarrow_TimedEventManager_set_CurrentEvent(
        events, reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(2, 1, nullptr)), nullptr);
    EXPECT_EQ(Generate(0)->amount, 100000) << "another kind is no jackpot";
    Skarrow_TimedEventManager_set_CurrentEvent(
        events, reinterpret_cast<QorvObject*>(Skarrow_PlainTimedEvent_Create(4, 1, nullptr)), nullptr);
    // The event's kind is 4 and its id is not 0, so the drawn 100000 is replaced by the built-in
    // jackpot of category 0.
    EXPECT_EQ(Generate(0)->amount, 900000);
    // The setting is read when a box is made, so it takes effect while the event is already
    // running.
    Setting("jackpot_mystery_box", "750000");
    EXPECT_EQ(Generate(0)->amount, 750000);
    auto* calls = Skarrow_MissionManager_get_Calls(missions, nullptr);
    // One report for each of the five boxes, with or without the jackpot, as 100000 is itself
    // above 4999. The reported amount is 1 for the prize, not its coins.
    ASSERT_EQ(calls->_size, 5);
    EXPECT_EQ(
        Utf8(qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>::Get(calls, 0)),
        "report 56 1 -1");
}
} // namespace
