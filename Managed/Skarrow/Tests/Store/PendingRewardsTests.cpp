// Skarrow.PendingRewards over the player profile's pending list: the prize kinds, ids, duplicates,
// the queries and the bulk claim.
#include <gtest/gtest.h>
#include <set>
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "mscorlib/DateTime.h"
#include "TestSupport/LogCapture.h"

extern "C" int32_t VexelEngine_Random_RandomRangeInt(int32_t min, int32_t max);

namespace
{
using RewardList = System_Collections_Generic_List_1_Skarrow_RewardRecord_t;
using RewardListOps = qorv::corlib::ListOps<RewardList, Skarrow_RewardRecord_t*>;

class PendingRewardList : public GameServicesTest
{
protected:
    Skarrow_RewardRecord_t* Record(int32_t kind, int32_t rewardType, int64_t id = 0)
    {
        auto* record = qorv::codegen::New<Skarrow_RewardRecord_t>(GameClass("RewardRecord"));
        Skarrow_RewardRecord_ctor(record, nullptr);
        record->kind = kind;
        record->rewardType = rewardType;
        record->amount = 10;
        record->id = id;
        return record;
    }
    static Skarrow_PlayerProfile_t* Profile() { return Skarrow_PlayerProfile_get_Instance(nullptr); }
    static int32_t Count() { return Skarrow_PendingRewards_get_Count(nullptr); }
    // The boxes the reward generator made of the category: counted, or the bonus box given.
    static int32_t BoxesMade(int32_t category)
    {
        Skarrow_PlayerProfile_t* profile = Profile();
        if (category == 0)
            return profile->key10;
        if (category == 1)
            return profile->key48 + (profile->key66 ? 1 : 0);
        return profile->key112;
    }
    static RewardList* Pending() { return Skarrow_PlayerProfile_get_PendingRewards(Profile(), nullptr); }
    static void SetListAll(bool all)
    {
        Skarrow_PendingRewards_Statics(qorv::codegen::NullCheck(GameClass("PendingRewards")))->listAll = all;
    }
};

// Kind 3 makes nothing; 12 adds a box of category 2; 1, 2, 4 and 5 their categories, each box made
// by the reward generator.
TEST_F(PendingRewardList, AddOfKindMakesThePrizeOfItsCategory)
{
    struct Case
    {
        int32_t kind;
        int32_t category; // -1: nothing
    };
    const Case cases[] = {{3, -1}, {12, 2}, {1, 0}, {4, 0}, {2, 1}, {5, 1}, {0, -1}, {13, -1}};
    int32_t expected = 0;
    for (const Case& c : cases)
    {
        const int32_t served = c.category >= 0 ? BoxesMade(c.category) : 0;
        Skarrow_PendingRewards_AddOfKind(c.kind, false, nullptr);
        if (c.category < 0)
        {
            EXPECT_EQ(Count(), expected) << c.kind;
            continue;
        }
        ASSERT_EQ(Count(), ++expected) << c.kind;
        Skarrow_RewardRecord_t* added = RewardListOps::Get(Pending(), expected - 1);
        EXPECT_EQ(added->kind, c.kind);
        EXPECT_GT(added->id, 0);
        EXPECT_NE(added->rewardType, 0) << c.kind;
        EXPECT_EQ(BoxesMade(c.category), served + 1) << c.kind;
    }
}

// The same record twice: the first call gives it an id and appends it, the second adds nothing.
TEST_F(PendingRewardList, TheSameRecordIsAddedOnce)
{
    Skarrow_RewardRecord_t* record = Record(1, 1);
    Skarrow_PendingRewards_Add(record, true, nullptr);
    const int64_t id = record->id;
    EXPECT_GT(id, 0);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Saves(Profile(), nullptr), 1);
    Skarrow_PendingRewards_Add(record, true, nullptr);
    EXPECT_EQ(record->id, id);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Saves(Profile(), nullptr), 1) << "nothing saved either";
}

// A record whose id 0 another pending record also has gets a new id but is not appended.
TEST_F(PendingRewardList, ARecordWithAPendingIdIsNotAppended)
{
    Skarrow_RewardRecord_t* first = Record(1, 1);
    Skarrow_PlayerProfile_AddPendingReward(Profile(), first, nullptr); // kept with id 0
    Skarrow_RewardRecord_t* second = Record(2, 1);
    Skarrow_PendingRewards_Add(second, false, nullptr);
    EXPECT_GT(second->id, 0);
    EXPECT_EQ(Count(), 1);
    // A positive id that is pending keeps its id and is not appended.
    Skarrow_RewardRecord_t* pending = Record(2, 1, 77);
    Skarrow_PendingRewards_Add(pending, false, nullptr);
    EXPECT_NE(pending->id, 77) << "77 was no pending id";
    Skarrow_RewardRecord_t* twin = Record(2, 1, pending->id);
    Skarrow_PendingRewards_Add(twin, false, nullptr);
    EXPECT_EQ(twin->id, pending->id);
    EXPECT_EQ(Count(), 2);
}

// New ids never repeat a pending one.
TEST_F(PendingRewardList, NewIdsAreUnique)
{
    std::set<int64_t> ids;
    for (int i = 0; i < 200; ++i)
    {
        Skarrow_RewardRecord_t* record = Record(13, 1);
        Skarrow_PendingRewards_Add(record, false, nullptr);
        ids.insert(record->id);
    }
    EXPECT_EQ(ids.size(), 200u);
    EXPECT_EQ(Count(), 200);
}

// The engine's integer draw, replaced for one test: its first call plants pending records whose ids
// are every tick of the last ten milliseconds (the id is the ticks read just before the draw plus
// the draw, which is 0 here), so the first id drawn is pending; later calls are the engine's.
struct CollidingDraw
{
    static int32_t Draw(int32_t min, int32_t max)
    {
        if (draws++ > 0)
            return VexelEngine_Random_RandomRangeInt(min, max);
        // Every id from a time taken before the add began up to now: the add's own time lies in
        // between however long the machine kept this thread waiting.
        System_DateTime_t now = System_DateTime_get_Now(nullptr);
        const int64_t ticks = System_DateTime_get_Ticks(&now, nullptr);
        planted = 0;
        for (int64_t id = from; id <= ticks; ++id, ++planted)
        {
            auto* planted = qorv::codegen::New<Skarrow_RewardRecord_t>(recordClass);
            Skarrow_RewardRecord_ctor(planted, nullptr);
            planted->kind = 13;
            planted->rewardType = 1;
            planted->id = id;
            RewardListOps::Add(pending, planted);
        }
        return 0;
    }
    static inline int64_t from = 0;
    static inline int64_t planted = 0;
    static inline int draws = 0;
    static inline RewardList* pending = nullptr;
    static inline QorvClass* recordClass = nullptr;
};

// A new id that a pending record already has is drawn again.
TEST_F(PendingRewardList, ADrawnIdThatIsPendingIsDrawnAgain)
{
    // A first add outside the measured window: the calls' first-use work is done.
    Skarrow_RewardRecord_t* warmUp = Record(13, 1);
    Skarrow_PendingRewards_Add(warmUp, false, nullptr);
    Skarrow_PendingRewards_Remove(warmUp, nullptr);
    ASSERT_EQ(Count(), 0);
    CollidingDraw::draws = 0;
    CollidingDraw::pending = Pending();
    CollidingDraw::recordClass = GameClass("RewardRecord");
    Scripting::RegisterInternalCall("VexelEngine.Random::RandomRangeInt",
                                    reinterpret_cast<const void*>(&CollidingDraw::Draw));
    struct Restore
    {
        ~Restore()
        {
            Scripting::RegisterInternalCall(
                "VexelEngine.Random::RandomRangeInt",
                reinterpret_cast<const void*>(&VexelEngine_Random_RandomRangeInt));
        }
    } restore;
    Skarrow_RewardRecord_t* record = Record(13, 1);
    System_DateTime_t before = System_DateTime_get_Now(nullptr);
    CollidingDraw::from = System_DateTime_get_Ticks(&before, nullptr);
    Skarrow_PendingRewards_Add(record, false, nullptr);
    EXPECT_GE(CollidingDraw::draws, 2) << "the first id drawn was a pending one";
    ASSERT_GE(CollidingDraw::planted, 1);
    ASSERT_EQ(Count(), int32_t(CollidingDraw::planted) + 1);
    int32_t sharing = 0;
    for (int32_t i = 0; i < RewardListOps::Count(Pending()); ++i)
        sharing += RewardListOps::Get(Pending(), i)->id == record->id ? 1 : 0;
    EXPECT_EQ(sharing, 1);
}

TEST_F(PendingRewardList, TryAddNeedsKindAndRewardType)
{
    Skarrow_PendingRewards_TryAdd(Record(1, 0), false, nullptr);
    Skarrow_PendingRewards_TryAdd(Record(0, 1), false, nullptr);
    EXPECT_EQ(Count(), 0);
    Skarrow_PendingRewards_TryAdd(Record(1, 6), false, nullptr);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(RaisedBy([] { Skarrow_PendingRewards_TryAdd(nullptr, false, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
}

// Without listAll GetAll gives the record added last alone; with it, all in list order.
TEST_F(PendingRewardList, GetAllAndTheQueries)
{
    Skarrow_RewardRecord_t* a = Record(3, 1);
    Skarrow_RewardRecord_t* b = Record(1, 1);
    Skarrow_RewardRecord_t* c = Record(3, 6);
    for (Skarrow_RewardRecord_t* record : {a, b, c})
        Skarrow_PendingRewards_Add(record, false, nullptr);
    QorvArray* one = Skarrow_PendingRewards_GetAll(nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(one), 1);
    EXPECT_EQ(qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(one, 0), c);
    SetListAll(true);
    QorvArray* all = Skarrow_PendingRewards_GetAll(nullptr);
    SetListAll(false);
    ASSERT_EQ(qorv::codegen::ArrayLength(all), 3);
    EXPECT_EQ(qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(all, 1), b);
    RewardList* third = Skarrow_PendingRewards_GetOfKind3(nullptr);
    ASSERT_EQ(RewardListOps::Count(third), 2);
    EXPECT_EQ(RewardListOps::Get(third, 0), a);
    EXPECT_EQ(RewardListOps::Get(third, 1), c);
    Skarrow_PendingRewards_Remove(c, nullptr);
    EXPECT_EQ(Count(), 2);
    // With the last record gone, GetAll lists them all.
    EXPECT_EQ(qorv::codegen::ArrayLength(Skarrow_PendingRewards_GetAll(nullptr)), 2);
}

// Records of the kept kinds (1, 2, 4, 5, 13) stay for the reward screen; the others are granted.
TEST_F(PendingRewardList, ClaimOthersGrantsTheRecordsNotKeptForPresentation)
{
    for (int32_t kind : {1, 3, 2, 7, 4, 5, 13, 9})
        Skarrow_PendingRewards_Add(Record(kind, 1), false, nullptr);
    Skarrow_PendingRewards_ClaimOthers(nullptr);
    EXPECT_EQ(Count(), 5);
    for (int32_t i = 0; i < Count(); ++i)
        EXPECT_TRUE(Skarrow_PendingRewards_IsKeptKind(RewardListOps::Get(Pending(), i), nullptr));
    EXPECT_EQ(Skarrow_ScreenController_get_CoinsGranted(nullptr), 30);
}
} // namespace

namespace
{
// A grant credits the record by its reward type, then takes it off the pending list; a token record
// naming no character stays pending with a logged error.
TEST_F(PendingRewardList, GrantRewardCreditsEachRewardType)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    struct Case
    {
        int32_t rewardType;
        int32_t coins, keys, items, tokens;
    };
    const Case cases[] = {{1, 10, 0, 0, 0}, {2, 0, 0, 10, 0}, {3, 0, 0, 0, 10},
                          {6, 0, 10, 0, 0}, {4, 0, 0, 0, 0},  {9, 0, 0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("reward type " + std::to_string(c.rewardType));
        const int32_t coins = Skarrow_PlayerProfile_get_Coins(profile, nullptr);
        const int32_t keys = Skarrow_PlayerProfile_get_Keys(profile, nullptr);
        const int32_t items = Skarrow_PlayerProfile_GetItemCount(profile, 1, nullptr);
        const int32_t tokens = Skarrow_PlayerProfile_GetCollectedTokens(profile, 2, nullptr);
        Skarrow_RewardRecord_t* record = Record(3, c.rewardType);
        record->itemType = 1;
        record->character = 2;
        Skarrow_PendingRewards_Add(record, false, nullptr);
        ASSERT_EQ(Count(), 1);
        Skarrow_ScreenController_GrantReward(record, nullptr);
        EXPECT_EQ(Count(), 0);
        EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr) - coins, c.coins);
        EXPECT_EQ(Skarrow_PlayerProfile_get_Keys(profile, nullptr) - keys, c.keys);
        EXPECT_EQ(Skarrow_PlayerProfile_GetItemCount(profile, 1, nullptr) - items, c.items);
        EXPECT_EQ(Skarrow_PlayerProfile_GetCollectedTokens(profile, 2, nullptr) - tokens, c.tokens);
    }
    LogCapture log;
    Skarrow_RewardRecord_t* stray = Record(3, 3);
    stray->character = 100000;
    Skarrow_PendingRewards_Add(stray, false, nullptr);
    Skarrow_ScreenController_GrantReward(stray, nullptr);
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(log.Contains("the token reward names no character"));
}

// The unlock rewards: type 4 unlocks the item its optionA names, type 10 the character it names by
// giving the tokens the character still lacks; a record naming no such item or character is logged
// and stays pending, and the profile is left as it was.
TEST_F(PendingRewardList, UnlockRewardsUnlockTheirItemOrCharacterAndRefuseWhatTheyCannotName)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    SkarrowProfileFacts::Reset();
    int32_t locked = -1;
    for (int32_t id = 0; id < 60 && locked < 0; ++id)
        if (Skarrow_CharacterCatalog_RequiredTokens(id, nullptr) > 1 &&
            !Skarrow_PlayerProfile_IsCharacterUnlocked(profile, id, nullptr))
            locked = id;
    ASSERT_GE(locked, 0) << "the catalogue has a character that takes tokens";
    // Some of its tokens are collected already: the grant gives only the rest.
    Skarrow_PlayerProfile_AddCollectedTokens(profile, locked, 1, nullptr);
    const int32_t required = Skarrow_CharacterCatalog_RequiredTokens(locked, nullptr);
    struct Case
    {
        int32_t rewardType;
        int32_t optionA;
        int32_t character;
        bool granted;
        const char* logged;
    };
    const Case cases[] = {
        {4, 3, 0, true, nullptr},
        {4, 31, 0, true, nullptr},
        {4, 32, 0, false, "the unlock reward names no unlockable item"},
        {4, -1, 0, false, "the unlock reward names no unlockable item"},
        {10, 0, locked, true, nullptr},
        {10, 0, locked, true, nullptr},
        {10, 0, 100000, false, "the character reward names no character of the catalogue"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("reward type " + std::to_string(c.rewardType) + " item " + std::to_string(c.optionA) +
                     " character " + std::to_string(c.character));
        LogCapture log;
        const int32_t coins = Skarrow_PlayerProfile_get_Coins(profile, nullptr);
        Skarrow_RewardRecord_t* record = Record(3, c.rewardType);
        record->optionA = c.optionA;
        record->character = c.character;
        Skarrow_PendingRewards_Add(record, false, nullptr);
        Skarrow_ScreenController_GrantReward(record, nullptr);
        EXPECT_EQ(Count(), c.granted ? 0 : 1);
        EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), coins);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        if (c.rewardType == 4 && c.granted)
        {
            EXPECT_TRUE(
                Skarrow_PlayerProfile_IsItemUnlocked(SkarrowProfileFacts::Profile(), c.optionA, nullptr));
        }
        if (c.rewardType == 10 && c.granted)
        {
            EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(profile, locked, nullptr));
            EXPECT_EQ(Skarrow_PlayerProfile_GetCollectedTokens(profile, locked, nullptr), required)
                << "a second grant of an unlocked character gives nothing more";
        }
        if (!c.granted)
            Skarrow_PendingRewards_Remove(record, nullptr);
    }
    for (int32_t item : {0, 1, 2, 4, 30})
        EXPECT_FALSE(Skarrow_PlayerProfile_IsItemUnlocked(SkarrowProfileFacts::Profile(), item, nullptr))
            << item;
    // The next process from the same device root owns the items the rewards unlocked.
    Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
    Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    for (int32_t item : {3, 31})
        EXPECT_TRUE(Skarrow_PlayerProfile_IsItemUnlocked(SkarrowProfileFacts::Profile(), item, nullptr))
            << item;
    SkarrowProfileFacts::Reset();
}
} // namespace
