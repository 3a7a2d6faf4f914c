// The game's shuffle bag (ShuffleBag.decl): exact seeded sequences, no item twice in a row over
// long runs, the discards coming back behind the waiting items, and the draws that change nothing.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/ShuffleBagSteps.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RandomGenerator.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "SkarrowTests/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"

namespace ShuffleBagTesting
{
using IntBag = Skarrow_ShuffleBag_1_Int32_t;
using IntList = System_Collections_Generic_List_1_Int32_t;

// The bag is driven through its generated functions, and these helpers turn its managed lists into
// std::vector values that can be compared whole. Most tests fill a bag, make some draws and then
// check both piles, because an item moves between the draw pile and the discard pile and a wrong
// step can show in either one.
class ShuffleBagTest : public GameServicesTest
{
protected:
    static Skarrow_RandomGenerator_t* Seeded(uint32_t seed)
    {
        auto* generator = qorv::codegen::New<Skarrow_RandomGenerator_t>(GameClass("RandomGenerator"));
        Skarrow_RandomGenerator_ctor(generator, seed, nullptr);
        return generator;
    }
    // Adding never shuffles, so the draw pile starts in the order of the argument. Tests rely on
    // this to know the first draws without knowing the generator's numbers.
    static IntBag* Holding(const std::vector<int32_t>& items)
    {
        IntBag* bag = SkarrowTests_ContainerHandlers_NewIntBag(nullptr);
        for (int32_t item : items)
            Skarrow_ShuffleBag_1_Add_Int32(bag, item, nullptr);
        return bag;
    }
    // Copies the list's first _size elements; the backing array can be longer, and its spare slots
    // are not items. The list must not be null. As the result is a copy, it stays a snapshot of
    // that moment when the bag changes later.
    static std::vector<int32_t> Items(IntList* list)
    {
        std::vector<int32_t> items;
        for (int32_t i = 0; i < list->_size; ++i)
            items.push_back(qorv::codegen::ArrayElement<int32_t>(list->_items, i));
        return items;
    }
    static std::vector<int32_t> Drawing(IntBag* bag)
    {
        return Items(Skarrow_ShuffleBag_1_get_DrawPile_Int32(bag, nullptr));
    }
    static std::vector<int32_t> Discarded(IntBag* bag)
    {
        return Items(Skarrow_ShuffleBag_1_get_DiscardPile_Int32(bag, nullptr));
    }
};

// Seed 1337 draws 339970090 (even) and then 3449400233 (odd): the first recycling of [1, 2] gives
// [2, 1], the second of [3, 2] keeps [3, 2].
TEST_F(ShuffleBagTest, SeededDrawsGiveTheExactSequence)
{
    IntBag* bag = Holding({1, 2, 3});
    Skarrow_RandomGenerator_t* random = Seeded(0);
    std::vector<int32_t> drawn;
    for (int i = 0; i < 6; ++i)
        drawn.push_back(Skarrow_ShuffleBag_1_Next_Int32(bag, random, nullptr));
    // After 1 and 2 are drawn the pile is [3] and the discards [1, 2] return as [2, 1], giving [3,
    // 2, 1]. Drawing 3 and 2 leaves [1] with [3, 2] discarded, which returns unchanged as [1, 3,
    // 2]. The last two draws are therefore 1 and 3.
    EXPECT_EQ(drawn, (std::vector<int32_t>{1, 2, 3, 2, 1, 3}));
    EXPECT_EQ(Skarrow_ShuffleBag_1_get_Count_Int32(bag, nullptr), 3);
    // The full item list keeps insertion order, however often the piles have been recycled.
    EXPECT_EQ(Items(Skarrow_ShuffleBag_1_get_AllItems_Int32(bag, nullptr)), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(ShuffleBagTest, NoItemComesTwiceInARowOverAHundredThousandDraws)
{
    for (const std::vector<int32_t>& items :
         {std::vector<int32_t>{1, 2}, std::vector<int32_t>{1, 2, 3}, std::vector<int32_t>{1, 2, 3, 4},
          std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}})
    {
        IntBag* bag = Holding(items);
        // The seed depends on the size, so each bag gets its own repeatable sequence: 15838 for
        // two items, 79190 for ten.
        Skarrow_RandomGenerator_t* random = Seeded(uint32_t(items.size()) * 7919u);
        Skarrow_ShuffleBag_1_Reset_Int32(bag, random, nullptr);
        // Indexed by item value, with slot 0 left unused because the items run from 1 to n. Other
        // item values would need a different index.
        std::vector<int64_t> counts(items.size() + 1, 0);
        // No item is -1, so the first draw cannot count as a repeat.
        int32_t last = -1;
        for (int i = 0; i < 100000; ++i)
        {
            const int32_t item = Skarrow_ShuffleBag_1_Next_Int32(bag, random, nullptr);
            ASSERT_NE(item, last) << items.size() << " items, draw " << i;
            last = item;
            counts[size_t(item)] += 1;
        }
        // Every item keeps coming: none falls below half its share.
        for (size_t i = 1; i < counts.size(); ++i)
            EXPECT_GT(counts[i], 100000 / int64_t(items.size()) / 2) << items.size() << " items, item " << i;
        // The draws must neither lose nor duplicate an item. The limits above are 25000 draws each
        // for two items, 16666 for three, 12500 for four and 5000 for ten.
        EXPECT_EQ(Skarrow_ShuffleBag_1_get_Count_Int32(bag, nullptr), int32_t(items.size()));
    }
}

TEST_F(ShuffleBagTest, DiscardsComeBackBehindTheTwoWaitingItems)
{
    IntBag* bag = Holding({1, 2, 3, 4, 5, 6});
    Skarrow_RandomGenerator_t* random = Seeded(5);
    for (int i = 0; i < 3; ++i)
        Skarrow_ShuffleBag_1_Next_Int32(bag, random, nullptr);
    // Three waiting, three discarded: not low yet.
    EXPECT_EQ(Drawing(bag), (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(Discarded(bag), (std::vector<int32_t>{1, 2, 3}));
    // This draw leaves two waiting against four discarded, and the recycling happens within the
    // same call, so the pile is full again when it returns. The 4 just drawn goes behind 5 and 6
    // and cannot come up next.
    EXPECT_EQ(Skarrow_ShuffleBag_1_Next_Int32(bag, random, nullptr), 4);
    const std::vector<int32_t> pile = Drawing(bag);
    // Must stop the test on a mismatch, since the lines below index the pile and step two past its
    // beginning.
    ASSERT_EQ(pile.size(), 6u);
    EXPECT_EQ(pile[0], 5);
    EXPECT_EQ(pile[1], 6);
    std::vector<int32_t> recycled(pile.begin() + 2, pile.end());
    // The shuffled order depends on the seed, so sorting reduces the check to which items came
    // back.
    std::sort(recycled.begin(), recycled.end());
    EXPECT_EQ(recycled, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(Discarded(bag).empty());
}

TEST_F(ShuffleBagTest, EmptyBagAndRejectingPredicateChangeNothing)
{
    Skarrow_RandomGenerator_t* random = Seeded(9);
    IntBag* empty = Holding({});
    EXPECT_TRUE(Skarrow_ShuffleBag_1_get_IsEmpty_Int32(empty, nullptr));
    // An empty bag answers with zero, the default of the item type, and raises nothing. A caller
    // storing real zeros has to ask IsEmpty to tell the two apart.
    EXPECT_EQ(Skarrow_ShuffleBag_1_Next_Int32(empty, random, nullptr), 0);
    EXPECT_TRUE(Drawing(empty).empty());
    EXPECT_TRUE(Discarded(empty).empty());

    IntBag* bag = Holding({4, 4, 6, 8});
    // Takes the first 4, leaving [4, 6, 8] waiting and [4] discarded, so both piles hold something
    // that a rejected call could disturb.
    Skarrow_ShuffleBag_1_Next_Int32(bag, random, nullptr);
    const std::vector<int32_t> waiting = Drawing(bag), discarded = Discarded(bag);
    SkarrowTests_ContainerHandlers_Keep(0, nullptr);
    EXPECT_EQ(Skarrow_ShuffleBag_1_NextMatching_Int32(
                  bag, random, SkarrowTests_ContainerHandlers_IntFilter(1, nullptr), nullptr),
              0);
    EXPECT_EQ(Drawing(bag), waiting);
    EXPECT_EQ(Discarded(bag), discarded);
    // Each distinct waiting item is offered once: [4, 6, 8].
    EXPECT_EQ(SkarrowTests_ContainerHandlers_FilterCalls(nullptr), 3);
    // A missing predicate is the null-reference error.
    EXPECT_NE(RaisedBy([&] { Skarrow_ShuffleBag_1_NextMatching_Int32(bag, random, nullptr, nullptr); }), "");
}

TEST_F(ShuffleBagTest, NextMatchingDiscardsTheFirstAcceptedWaitingItem)
{
    IntBag* bag = Holding({2, 4, 5, 7, 8});
    Skarrow_RandomGenerator_t* random = Seeded(3);
    // The filter passes over 2 and 4 and accepts 5 from the middle of the pile. The items behind
    // it must close up in order: filling the gap with the last one would give [2, 4, 8, 7].
    EXPECT_EQ(Skarrow_ShuffleBag_1_NextMatching_Int32(
                  bag, random, SkarrowTests_ContainerHandlers_IntFilter(0, nullptr), nullptr),
              5);
    EXPECT_EQ(Drawing(bag), (std::vector<int32_t>{2, 4, 7, 8}));
    EXPECT_EQ(Discarded(bag), std::vector<int32_t>{5});
}

TEST_F(ShuffleBagTest, AddKeepsInsertionOrderAndClearEmptiesEverything)
{
    IntBag* bag = Holding({1, 2, 3, 4, 5});
    EXPECT_EQ(Drawing(bag), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(Skarrow_ShuffleBag_1_get_IsEmpty_Int32(bag, nullptr));
    Skarrow_ShuffleBag_1_Clear_Int32(bag, nullptr);
    EXPECT_TRUE(Skarrow_ShuffleBag_1_get_IsEmpty_Int32(bag, nullptr));
    EXPECT_TRUE(Items(Skarrow_ShuffleBag_1_get_AllItems_Int32(bag, nullptr)).empty());
}
// The inline move of a removal against memmove, for every length up to its limit and every
// offset within a 16-byte block.
TEST(ShuffleBagSteps, ShortMovesMatchMemmoveForEveryLength)
{
    // The highest byte read is below 15 + 4 + 64 = 83, so all cases stay inside the 96-byte
    // buffers.
    for (size_t offset = 0; offset < 16; ++offset)
        for (size_t bytes = 0; bytes <= 64; ++bytes)
        {
            unsigned char moved[96], expected[96];
            // Multiplying by 7 gives 96 different byte values, so a byte landing in the wrong
            // place cannot match by chance.
            for (size_t i = 0; i < sizeof(moved); ++i)
                moved[i] = expected[i] = static_cast<unsigned char>(i * 7 + 1);
            // Steps cycle from 1 to 4: offset 6 moves bytes down by 3, from 9 to 6. With such
            // small steps source and destination overlap for nearly every length, so a move that
            // overwrites source bytes before reading them fails.
            const size_t step = 1 + offset % 4;
            std::memmove(expected + offset, expected + offset + step, bytes);
            // The whole buffers are compared afterwards, which also catches writes before the
            // destination or past its end.
            SkarrowShuffleBag::MoveShort(moved + offset, moved + offset + step, bytes);
            ASSERT_EQ(std::memcmp(moved, expected, sizeof(moved)), 0) << offset << " " << bytes;
        }
}

// A bag of references: the draws hand out the same objects, never one twice in a row, and the
// slots freed in the draw pile are reset to null.
TEST_F(ShuffleBagTest, ABagOfTextsDrawsItsOwnObjects)
{
    auto* set = SkarrowTests_ContainerHandlers_NewTextSet(nullptr);
    auto* bag = set->bag;
    QorvString* texts[] = {Text("a"), Text("b"), Text("c"), Text("d"), Text("e")};
    for (QorvString* text : texts)
        Skarrow_ShuffleBag_1_Add_String(bag, text, nullptr);
    Skarrow_RandomGenerator_t* random = Seeded(99);
    QorvString* last = nullptr;
    for (int i = 0; i < 1000; ++i)
    {
        QorvString* drawn = Skarrow_ShuffleBag_1_Next_String(bag, random, nullptr);
        // Compares pointers, not characters: an equal copy of a text would fail here.
        ASSERT_TRUE(std::find(std::begin(texts), std::end(texts), drawn) != std::end(texts));
        ASSERT_NE(drawn, last);
        last = drawn;
        auto* pile = Skarrow_ShuffleBag_1_get_DrawPile_String(bag, nullptr);
        // Runs from the first slot past the items to the end of the backing array. A reference
        // left there would keep its object reachable for the garbage collector after the pile had
        // dropped it.
        for (int32_t slot = pile->_size; slot < qorv::codegen::ArrayLength(pile->_items); ++slot)
            ASSERT_EQ(qorv::codegen::ArrayElement<QorvString*>(pile->_items, slot), nullptr) << slot;
    }
    EXPECT_EQ(Skarrow_ShuffleBag_1_get_Count_String(bag, nullptr), 5);
}
// Discard removes the first occurrence by the item type's default equality: a text equal to a
// waiting one (another object) takes the first equal text out of the draw pile.
TEST_F(ShuffleBagTest, DiscardFindsItsItemByEquality)
{
    auto* bag = SkarrowTests_ContainerHandlers_NewTextSet(nullptr)->bag;
    QorvString* first = Text("x");
    QorvString* other = Text("y");
    QorvString* second = Text("x");
    for (QorvString* text : {first, other, second})
        Skarrow_ShuffleBag_1_Add_String(bag, text, nullptr);
    // The argument is a third "x" object, so a search by reference would find nothing.
    Skarrow_ShuffleBag_1_Discard_String(bag, Text("x"), Seeded(1), nullptr);
    auto* pile = Skarrow_ShuffleBag_1_get_DrawPile_String(bag, nullptr);
    ASSERT_EQ(pile->_size, 2);
    // Both remaining checks are by pointer, because first and second have the same text and only
    // their identity shows which one left.
    EXPECT_EQ(qorv::codegen::ArrayElement<QorvString*>(pile->_items, 0), other);
    EXPECT_EQ(qorv::codegen::ArrayElement<QorvString*>(pile->_items, 1), second);
    EXPECT_EQ(Skarrow_ShuffleBag_1_get_DiscardPile_String(bag, nullptr)->_size, 1);
}
} // namespace ShuffleBagTesting
