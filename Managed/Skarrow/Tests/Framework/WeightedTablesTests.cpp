// Weighted tables and candidate sets (WeightedTables.decl): the table's rule that favours its first
// entry, ignored weights of 0, the bag filled by weight, the filter's fallback to an earlier draw,
// all-null entries, and entries added after the bag was filled.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RandomGenerator.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "SkarrowTests/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"

namespace WeightedTablesTesting
{
using IntSet = Skarrow_CandidateSet_1_Int32_t;
using IntList = System_Collections_Generic_List_1_Int32_t;

// Checks weighted choice in two forms. Pick, on a table or a set, makes one draw over the running
// weights, while Next takes items from a shuffle bag that holds each item as often as its weight.
// The bag is filled by the first Next, so entries and weights have to be in place before that
// call. All randomness comes from a generator passed in by the caller, which makes every sequence
// here repeatable from its seed.
class WeightedTablesTest : public GameServicesTest
{
protected:
    // Two generators made with the same seed give the same draws, which the twin test relies on.
    static Skarrow_RandomGenerator_t* Seeded(uint32_t seed)
    {
        auto* generator = qorv::codegen::New<Skarrow_RandomGenerator_t>(GameClass("RandomGenerator"));
        Skarrow_RandomGenerator_ctor(generator, seed, nullptr);
        return generator;
    }
    // Item first, then weight, so {10, 3} is item 10 with weight 3.
    struct Weighted
    {
        int32_t item, weight;
    };
    // Adds the entries in the given order, which matters because a pick walks the running weights
    // in that order.
    static IntSet* SetOf(const std::vector<Weighted>& entries)
    {
        IntSet* set = SkarrowTests_ContainerHandlers_NewIntSet(nullptr);
        for (const Weighted& e : entries)
            Skarrow_CandidateSet_1_Add_Int32(
                set, SkarrowTests_ContainerHandlers_NewIntItem(e.item, e.weight, nullptr), nullptr);
        return set;
    }
    // Reads only the first _size elements, since a list's backing array can be longer than the
    // list. The result is a copy, so later draws cannot change a list that a test has saved.
    static std::vector<int32_t> Items(IntList* list)
    {
        std::vector<int32_t> items;
        for (int32_t i = 0; i < list->_size; ++i)
            items.push_back(qorv::codegen::ArrayElement<int32_t>(list->_items, i));
        return items;
    }
};

// r is drawn from [0, total]: r = 0 also picks the first entry, so weights 1 and 1 give it 2/3.
TEST_F(WeightedTablesTest, TablePicksTheFirstOfTwoEqualWeightsTwoThirdsOfTheTime)
{
    auto* table = SkarrowTests_ContainerHandlers_NewIntTable(nullptr);
    Skarrow_RandomGenerator_t* random = Seeded(31337);
    EXPECT_TRUE(Skarrow_WeightedTable_1_get_IsEmpty_Int32(table, nullptr));
    // An empty table answers with the default value, 0 for integers, and does not raise. The same
    // holds again after Clear.
    EXPECT_EQ(Skarrow_WeightedTable_1_Pick_Int32(table, random, nullptr), 0);

    Skarrow_WeightedTable_1_Add_Int32(table, 5, 1, nullptr);
    // With total weight 1 the draw is 0 or 1, and both lead to the only entry.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Skarrow_WeightedTable_1_Pick_Int32(table, random, nullptr), 5);
    Skarrow_WeightedTable_1_Add_Int32(table, 6, 1, nullptr);
    // The entry with weight 0 is not stored at all: the count stays at 2 and the total at 2.
    Skarrow_WeightedTable_1_Add_Int32(table, 7, 0, nullptr);
    EXPECT_EQ(Skarrow_WeightedTable_1_get_Count_Int32(table, nullptr), 2);
    EXPECT_EQ(Skarrow_WeightedTable_1_get_TotalWeight_Int32(table, nullptr), 2);

    constexpr int kPicks = 100000;
    int first = 0;
    for (int i = 0; i < kPicks; ++i)
    {
        const int32_t picked = Skarrow_WeightedTable_1_Pick_Int32(table, random, nullptr);
        ASSERT_TRUE(picked == 5 || picked == 6) << picked;
        first += picked == 5;
    }
    // Draws 0 and 1 give item 5 and draw 2 gives item 6. Over 100000 picks the standard deviation
    // of the share is about 0.0015, so a tolerance of 0.01 is wide, yet it clearly rules out an
    // even split.
    EXPECT_NEAR(double(first) / kPicks, 2.0 / 3.0, 0.01);

    Skarrow_WeightedTable_1_Clear_Int32(table, nullptr);
    EXPECT_EQ(Skarrow_WeightedTable_1_get_TotalWeight_Int32(table, nullptr), 0);
    EXPECT_EQ(Skarrow_WeightedTable_1_Pick_Int32(table, random, nullptr), 0);
}

// Each pick is one draw r = Range(0, total + 1) of the caller's generator, mapped to the first
// entry whose running weight reaches r: a twin generator of the same seed predicts every pick.
TEST_F(WeightedTablesTest, SeededPicksFollowTheGeneratorsDrawsExactly)
{
    auto* table = SkarrowTests_ContainerHandlers_NewIntTable(nullptr);
    Skarrow_WeightedTable_1_Add_Int32(table, 10, 2, nullptr);
    Skarrow_WeightedTable_1_Add_Int32(table, 20, 1, nullptr);
    Skarrow_WeightedTable_1_Add_Int32(table, 30, 3, nullptr);
    // The same entries as the table, to show that a set's Pick maps a draw in the same way.
    IntSet* set = SetOf({{10, 2}, {20, 1}, {30, 3}});
    // Each pick uses up one draw, so the table, the set and the prediction need a generator each.
    // With a shared one they would see different numbers.
    Skarrow_RandomGenerator_t* random = Seeded(4242);
    Skarrow_RandomGenerator_t* fromSet = Seeded(4242);
    Skarrow_RandomGenerator_t* twin = Seeded(4242);
    for (int i = 0; i < 1000; ++i)
    {
        // The upper bound is exclusive, so r runs from 0 to 6. The running weights are 2, 3 and 6:
        // r = 0 to 2 gives 10, r = 3 gives 20, and r = 4 to 6 gives 30, or chances of 3/7, 1/7 and
        // 3/7.
        const int32_t r = Skarrow_RandomGenerator_Range_Int32_Int32(twin, 0, 7, nullptr);
        const int32_t expected = r <= 2 ? 10 : r <= 3 ? 20 : 30;
        ASSERT_EQ(Skarrow_WeightedTable_1_Pick_Int32(table, random, nullptr), expected) << "pick " << i;
        ASSERT_EQ(Skarrow_CandidateSet_1_Pick_Int32(set, fromSet, nullptr), expected) << "set pick " << i;
    }
}

// The bag of a 3:1 set under seed 1337 (seed 0), exactly: the first four draws are a shuffle of
// [1, 1, 1, 2], later ones come from discards recycled behind the items still waiting.
TEST_F(WeightedTablesTest, SeededBagDrawsGiveTheExactSequence)
{
    IntSet* set = SetOf({{1, 3}, {2, 1}});
    Skarrow_RandomGenerator_t* random = Seeded(0);
    std::vector<int32_t> drawn;
    for (int i = 0; i < 16; ++i)
        drawn.push_back(Skarrow_CandidateSet_1_Next_Int32(set, random, nullptr));
    // Pins the order as well as the shares. A change in how the bag shuffles, recycles or uses the
    // generator alters this list even if the 3:1 ratio stays.
    EXPECT_EQ(drawn, (std::vector<int32_t>{1, 1, 2, 1, 1, 2, 1, 2, 1, 1, 1, 2, 1, 1, 2, 1}));
}

TEST_F(WeightedTablesTest, AThreeToOneSetFillsABagOfFourInAShuffledOrder)
{
    IntSet* set = SetOf({{10, 3}, {20, 1}});
    Skarrow_RandomGenerator_t* random = Seeded(77);
    const int32_t drawn = Skarrow_CandidateSet_1_Next_Int32(set, random, nullptr);
    EXPECT_TRUE(drawn == 10 || drawn == 20);
    // Read only after the first Next, because that call fills the bag.
    auto* bag = set->bag;
    std::vector<int32_t> all = Items(Skarrow_ShuffleBag_1_get_AllItems_Int32(bag, nullptr));
    // One item is already drawn, yet all four are listed: this list covers the whole content of
    // the bag, not just what is waiting.
    EXPECT_EQ(all, (std::vector<int32_t>{10, 10, 10, 20}));
    EXPECT_EQ(Skarrow_ShuffleBag_1_get_Count_Int32(bag, nullptr), 4);
    // Over many draws the bag hands out three 10s for every 20.
    std::map<int32_t, int> counts;
    for (int i = 0; i < 4000; ++i)
        counts[Skarrow_CandidateSet_1_Next_Int32(set, random, nullptr)] += 1;
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_NEAR(counts[10] / 4000.0, 0.75, 0.02);
}

TEST_F(WeightedTablesTest, WeightZeroNeverComesOutOfNextOrPick)
{
    IntSet* set = SetOf({{1, 2}, {2, 0}, {3, 1}});
    Skarrow_RandomGenerator_t* random = Seeded(4);
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_NE(Skarrow_CandidateSet_1_Next_Int32(set, random, nullptr), 2);
        ASSERT_NE(Skarrow_CandidateSet_1_Pick_Int32(set, random, nullptr), 2);
    }
    // Weights 2, 0 and 1 put 2 + 0 + 1 = 3 items in the bag, so item 2 is missing from it and not
    // merely skipped when drawing.
    EXPECT_EQ(Items(Skarrow_ShuffleBag_1_get_AllItems_Int32(set->bag, nullptr)).size(), 3u);
}

TEST_F(WeightedTablesTest, AFilterRejectingEveryWaitingItemReturnsAnAcceptedEarlierDraw)
{
    IntSet* set = SetOf({{1, 1}, {2, 1}, {3, 1}});
    Skarrow_RandomGenerator_t* random = Seeded(12);
    const int32_t first = Skarrow_CandidateSet_1_Next_Int32(set, random, nullptr);
    // Saved before the filter is set, so it can be compared with the pile after the filtered
    // draws.
    const std::vector<int32_t> waiting = Items(Skarrow_ShuffleBag_1_get_DrawPile_Int32(set->bag, nullptr));
    ASSERT_EQ(waiting.size(), 2u);
    // The filter chosen below accepts only the value kept here. That value has been drawn already,
    // so both waiting items are refused.
    SkarrowTests_ContainerHandlers_Keep(first, nullptr);
    Skarrow_CandidateSet_1_set_Filter_Int32(set, SkarrowTests_ContainerHandlers_IntFilter(2, nullptr),
                                            nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Skarrow_CandidateSet_1_Next_Int32(set, random, nullptr), first);
    // Falling back to an earlier draw takes nothing from the pile and leaves its order as it was.
    EXPECT_EQ(Items(Skarrow_ShuffleBag_1_get_DrawPile_Int32(set->bag, nullptr)), waiting);
    // Pick honours the filter as well.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(Skarrow_CandidateSet_1_Pick_Int32(set, random, nullptr), first);
    // A filter that accepts nothing gives the default value.
    Skarrow_CandidateSet_1_set_Filter_Int32(set, SkarrowTests_ContainerHandlers_IntFilter(1, nullptr),
                                            nullptr);
    EXPECT_EQ(Skarrow_CandidateSet_1_Next_Int32(set, random, nullptr), 0);
    EXPECT_EQ(Skarrow_CandidateSet_1_Pick_Int32(set, random, nullptr), 0);
    // A null filter is refused.
    EXPECT_NE(RaisedBy([&] { Skarrow_CandidateSet_1_set_Filter_Int32(set, nullptr, nullptr); }), "");
}

TEST_F(WeightedTablesTest, AllNullEntriesDrawNothing)
{
    auto* set = SkarrowTests_ContainerHandlers_NewTextSet(nullptr);
    Skarrow_RandomGenerator_t* random = Seeded(8);
    EXPECT_TRUE(Skarrow_CandidateSet_1_get_IsEmpty_String(set, nullptr));
    Skarrow_CandidateSet_1_Add_String(set, nullptr, nullptr);
    Skarrow_CandidateSet_1_Add_String(set, nullptr, nullptr);
    // Null entries are counted, but the set still reports itself as empty because none of them can
    // be drawn.
    EXPECT_EQ(Skarrow_CandidateSet_1_get_Count_String(set, nullptr), 2);
    EXPECT_TRUE(Skarrow_CandidateSet_1_get_IsEmpty_String(set, nullptr));
    EXPECT_EQ(Skarrow_CandidateSet_1_Next_String(set, random, nullptr), nullptr);
    EXPECT_EQ(Skarrow_CandidateSet_1_Pick_String(set, random, nullptr), nullptr);
    EXPECT_EQ(Utf8(Skarrow_CandidateSet_1_Describe_String(set, nullptr)),
              "CandidateSet(empty=true, count=2)");
}

TEST_F(WeightedTablesTest, EntriesAddedAfterTheBagWasFilledNeverReachItUntilClear)
{
    IntSet* set = SetOf({{1, 1}, {2, 1}});
    Skarrow_RandomGenerator_t* random = Seeded(21);
    Skarrow_CandidateSet_1_Next_Int32(set, random, nullptr);
    // Weight 5 beside two entries of weight 1 would make item 3 the most frequent by far, so 500
    // draws without it show that the filled bag does not take it in.
    Skarrow_CandidateSet_1_Add_Int32(set, SkarrowTests_ContainerHandlers_NewIntItem(3, 5, nullptr), nullptr);
    for (int i = 0; i < 500; ++i)
        ASSERT_NE(Skarrow_CandidateSet_1_Next_Int32(set, random, nullptr), 3);
    // Clear drops the entries and the old bag with them. The next Next fills a new one from item 3
    // alone, so the result does not depend on the seed.
    Skarrow_CandidateSet_1_Clear_Int32(set, nullptr);
    EXPECT_EQ(Skarrow_CandidateSet_1_get_Count_Int32(set, nullptr), 0);
    Skarrow_CandidateSet_1_Add_Int32(set, SkarrowTests_ContainerHandlers_NewIntItem(3, 1, nullptr), nullptr);
    EXPECT_EQ(Skarrow_CandidateSet_1_Next_Int32(set, random, nullptr), 3);
}
} // namespace WeightedTablesTesting
