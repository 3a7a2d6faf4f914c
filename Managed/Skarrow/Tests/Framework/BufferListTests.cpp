// The game's growable list with exposed storage (BufferList.decl): the answers of an empty list,
// its capacities, insertion and removal, the stale slots after Clear, the stable sort, ToArray
// handing out the storage, and the enumerator.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/GenericInstances.h"

namespace BufferListTesting
{
using IntList = Skarrow_BufferList_1_Int32_t;

// Fills integer lists through the script-side factory, drives the list's methods and checks the
// outcome from two sides. Used reads through the indexer and stops at count, while Slot and
// Capacity look straight at the storage array, so slots past count stay visible. The tests build
// their own lists, so none depends on another's state. RaisedBy turns a managed error into text,
// and an empty text stands for no error.
class BufferListTest : public GameServicesTest
{
protected:
    // Goes through Add, so a short non-empty result already has the grown capacity of 32, not the
    // item count. An empty vector gives a list whose items is still null.
    static IntList* Made(const std::vector<int32_t>& items)
    {
        IntList* list = SkarrowTests_ContainerHandlers_NewIntList(nullptr);
        for (int32_t item : items)
            Skarrow_BufferList_1_Add_Int32(list, item, nullptr);
        return list;
    }
    // The loop bound is what keeps stale slots out: the indexer itself checks against the storage
    // length, not against count.
    static std::vector<int32_t> Used(IntList* list)
    {
        std::vector<int32_t> items;
        for (int32_t i = 0; i < list->count; ++i)
            items.push_back(Skarrow_BufferList_1_get_Item_Int32(list, i, nullptr));
        return items;
    }
    // Null storage has no length to read, so it is reported as 0.
    static int32_t Capacity(IntList* list)
    {
        return list->items == nullptr ? 0 : qorv::codegen::ArrayLength(list->items);
    }
    // Bypasses count so that a freed slot can be examined. The list must have storage.
    static int32_t Slot(IntList* list, int32_t index)
    {
        return qorv::codegen::ArrayElement<int32_t>(list->items, index);
    }
};

TEST_F(BufferListTest, AnEmptyListAnswersWithoutStorage)
{
    IntList* list = Made({});
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->items, nullptr);
    EXPECT_FALSE(Skarrow_BufferList_1_Contains_Int32(list, 0, nullptr));
    EXPECT_EQ(Skarrow_BufferList_1_IndexOf_Int32(list, 0, nullptr), -1);
    // Pop on an empty list gives the default value instead of raising.
    EXPECT_EQ(Skarrow_BufferList_1_Pop_Int32(list, nullptr), 0);
    EXPECT_EQ(Skarrow_BufferList_1_ToArray_Int32(list, nullptr), nullptr);
    EXPECT_FALSE(Skarrow_BufferList_1_Remove_Int32(list, 0, nullptr));
    // Index 0 equals count here, so it names no used slot and the call is ignored.
    Skarrow_BufferList_1_RemoveAt_Int32(list, 0, nullptr);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->items, nullptr);
    // Indexing a list without storage is the null-reference error.
    EXPECT_EQ(RaisedBy([&] { Skarrow_BufferList_1_get_Item_Int32(list, 0, nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
}

// The first growth gives 32 slots, then doubling; after a trim the next growth is max(2 x, 32).
TEST_F(BufferListTest, CapacitiesGrowFrom32AndDoubleAfterATrim)
{
    struct Case
    {
        // Also fixes the fill values 0 to added - 1, so slot i must hold i after the growth.
        int32_t added;
        bool trim;
        // Storage length after the adds and the optional trim, before the one further Add.
        int32_t capacityBefore;
        int32_t capacityAfterOneMore;
    };
    // 32 items fill the first storage exactly, so the 33rd doubles it to 64. Five items trimmed to
    // length 5 would double to only 10, so the minimum of 32 applies. Forty items are trimmed from
    // 64 to 40, and 2 x 40 gives 80.
    for (const Case c :
         {Case{1, false, 32, 32}, Case{32, false, 32, 64}, Case{5, true, 5, 32}, Case{40, true, 40, 80}})
    {
        IntList* list = Made({});
        for (int32_t i = 0; i < c.added; ++i)
            Skarrow_BufferList_1_Add_Int32(list, i, nullptr);
        if (c.trim)
            Skarrow_BufferList_1_TrimToCount_Int32(list, nullptr);
        EXPECT_EQ(Capacity(list), c.capacityBefore) << c.added;
        // 99 lies above every fill value (at most 39), so a leftover cannot pass for it.
        Skarrow_BufferList_1_Add_Int32(list, 99, nullptr);
        EXPECT_EQ(Capacity(list), c.capacityAfterOneMore) << c.added;
        EXPECT_EQ(list->count, c.added + 1);
        // Growth keeps every used slot.
        for (int32_t i = 0; i < c.added; ++i)
            ASSERT_EQ(Slot(list, i), i);
        EXPECT_EQ(Slot(list, c.added), 99);
    }
}

TEST_F(BufferListTest, InsertAtCountOrBadIndexAppendsAndAtZeroShifts)
{
    struct Case
    {
        int32_t index;
        std::vector<int32_t> expected;
    };
    // With two items, 2 is count itself, and -1 and 9 are out of range, so all three append. Index
    // 1 moves only the 2 up by one slot.
    for (const Case& c : {Case{2, {1, 2, 7}}, Case{-1, {1, 2, 7}}, Case{9, {1, 2, 7}}, Case{0, {7, 1, 2}},
                          Case{1, {1, 7, 2}}})
    {
        IntList* list = Made({1, 2});
        Skarrow_BufferList_1_Insert_Int32(list, c.index, 7, nullptr);
        EXPECT_EQ(Used(list), c.expected) << c.index;
    }
    // Insert into a list without storage grows it first.
    IntList* empty = Made({});
    Skarrow_BufferList_1_Insert_Int32(empty, 0, 4, nullptr);
    EXPECT_EQ(Used(empty), std::vector<int32_t>{4});
    EXPECT_EQ(Capacity(empty), 32);
}

TEST_F(BufferListTest, RemovalResetsTheFreedSlotAndClearKeepsStaleSlots)
{
    IntList* list = Made({10, 20, 30});
    // The 30 moves down into slot 1, and slot 2, now past count, is reset to 0.
    Skarrow_BufferList_1_RemoveAt_Int32(list, 1, nullptr);
    EXPECT_EQ(Used(list), (std::vector<int32_t>{10, 30}));
    EXPECT_EQ(Slot(list, 2), 0);
    Skarrow_BufferList_1_RemoveAt_Int32(list, 2, nullptr); // a stale slot is no used slot
    Skarrow_BufferList_1_RemoveAt_Int32(list, -1, nullptr);
    EXPECT_EQ(Used(list), (std::vector<int32_t>{10, 30}));

    // Remove searches by value: 10 sits in slot 0, so 30 moves down there and slot 1 is reset.
    EXPECT_TRUE(Skarrow_BufferList_1_Remove_Int32(list, 10, nullptr));
    EXPECT_EQ(Used(list), std::vector<int32_t>{30});
    EXPECT_EQ(Slot(list, 1), 0);
    EXPECT_FALSE(Skarrow_BufferList_1_Remove_Int32(list, 10, nullptr));

    // 40 goes into slot 1; Pop returns it, resets the slot and leaves count at 1 again.
    Skarrow_BufferList_1_Add_Int32(list, 40, nullptr);
    EXPECT_EQ(Skarrow_BufferList_1_Pop_Int32(list, nullptr), 40);
    EXPECT_EQ(Slot(list, 1), 0);

    // Clear resets count only. The 32 slots stay, with 30 still in slot 0, unlike the single
    // removals above, which reset the slot they free.
    Skarrow_BufferList_1_Clear_Int32(list, nullptr);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(Capacity(list), 32);
    // The indexer still answers 30, while Contains stops at count and no longer finds it.
    EXPECT_EQ(Skarrow_BufferList_1_get_Item_Int32(list, 0, nullptr), 30);
    EXPECT_FALSE(Skarrow_BufferList_1_Contains_Int32(list, 30, nullptr));
    // A stale slot below the capacity is readable; the capacity itself is the range error.
    EXPECT_EQ(RaisedBy([&] { Skarrow_BufferList_1_get_Item_Int32(list, 32, nullptr); }),
              "System.IndexOutOfRangeException: Index was outside the bounds of the array.");
    // Unlike Clear, this lets go of the array itself.
    Skarrow_BufferList_1_ReleaseStorage_Int32(list, nullptr);
    EXPECT_EQ(list->items, nullptr);
}

TEST_F(BufferListTest, SortIsStableWithOnlyPositiveResultsExchanging)
{
    IntList* list = Made({3, 1, 2});
    Skarrow_BufferList_1_Sort_Int32(list, SkarrowTests_ContainerHandlers_Order(0, nullptr), nullptr);
    EXPECT_EQ(Used(list), (std::vector<int32_t>{1, 2, 3}));

    // By tens only: 13, 11 and 15 are equal and keep their order.
    IntList* tens = Made({25, 13, 11, 2, 15, 21});
    // The keys are 2, 1, 1, 0, 1, 2. The item 2 comes first, then 13, 11, 15 as entered, then 25
    // before 21. Exchanging on a zero result as well would disturb the equal ones.
    Skarrow_BufferList_1_Sort_Int32(tens, SkarrowTests_ContainerHandlers_Order(1, nullptr), nullptr);
    EXPECT_EQ(Used(tens), (std::vector<int32_t>{2, 13, 11, 15, 25, 21}));

    // Fewer than two items never call the order: a null one is no error then.
    IntList* one = Made({5});
    EXPECT_EQ(RaisedBy([&] { Skarrow_BufferList_1_Sort_Int32(one, nullptr, nullptr); }), "");
    // Six items need the comparison, so a null order raises; only the presence of an error is
    // checked, not its text.
    EXPECT_NE(RaisedBy([&] { Skarrow_BufferList_1_Sort_Int32(tens, nullptr, nullptr); }), "");
}

TEST_F(BufferListTest, ToArrayTrimsAndHandsOutTheStorageItself)
{
    IntList* list = Made({1, 2, 3});
    // Made leaves 3 used slots out of 32, so this call first trims the storage to length 3 and
    // then returns that same array.
    QorvArray* storage = Skarrow_BufferList_1_ToArray_Int32(list, nullptr);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage, list->items);
    EXPECT_EQ(qorv::codegen::ArrayLength(storage), 3);
    // A write through the list shows up in the returned array, because both are one object until
    // the list next replaces its storage.
    Skarrow_BufferList_1_set_Item_Int32(list, 0, 9, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayElement<int32_t>(storage, 0), 9);
    // Exactly full: no copy.
    EXPECT_EQ(Skarrow_BufferList_1_ToArray_Int32(list, nullptr), storage);
    // The full storage of 3 has no room, so the list moves to a new array of max(2 x 3, 32) = 32
    // slots and the array handed out earlier is no longer its storage.
    Skarrow_BufferList_1_Add_Int32(list, 4, nullptr);
    EXPECT_EQ(Capacity(list), 32);
    EXPECT_NE(list->items, storage);
    // An emptied list drops even a large storage.
    Skarrow_BufferList_1_Clear_Int32(list, nullptr);
    // With count 0 the answer is null, not an array of length zero.
    EXPECT_EQ(Skarrow_BufferList_1_ToArray_Int32(list, nullptr), nullptr);
}

TEST_F(BufferListTest, FloatListFindsNaN)
{
    Skarrow_BufferList_1_Single_t* list = SkarrowTests_ContainerHandlers_NewFloatList(nullptr);
    Skarrow_BufferList_1_Add_Single(list, 1.5f, nullptr);
    Skarrow_BufferList_1_Add_Single(list, std::nanf(""), nullptr);
    // NaN is unequal to itself under the == operator, so a search built on that operator would
    // give -1 here.
    EXPECT_EQ(Skarrow_BufferList_1_IndexOf_Single(list, std::nanf(""), nullptr), 1);
    EXPECT_TRUE(Skarrow_BufferList_1_Remove_Single(list, std::nanf(""), nullptr));
    EXPECT_EQ(list->count, 1);
}

TEST_F(BufferListTest, EnumeratorWalksTheLiveListAndEndsOnDispose)
{
    IntList* list = Made({4, 5});
    auto* walk = Skarrow_BufferList_1_GetEnumerator_Int32(list, nullptr);
    std::vector<int32_t> seen;
    // MoveNext has to come before the first Current. The 6 is added after the first step and is
    // still reached, so the end is judged by the present count, not by one taken at the start.
    while (Skarrow_BufferList_1_Enumerator_MoveNext_Int32(walk, nullptr))
    {
        seen.push_back(Skarrow_BufferList_1_Enumerator_get_Current_Int32(walk, nullptr));
        if (seen.size() == 1)
            Skarrow_BufferList_1_Add_Int32(list, 6, nullptr); // items added during the walk are visited
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{4, 5, 6}));
    EXPECT_FALSE(Skarrow_BufferList_1_Enumerator_MoveNext_Int32(walk, nullptr));

    // The list holds three items by now, so the false after Dispose cannot come from reaching the
    // end.
    auto* disposed = Skarrow_BufferList_1_GetEnumerator_Int32(list, nullptr);
    EXPECT_TRUE(Skarrow_BufferList_1_Enumerator_MoveNext_Int32(disposed, nullptr));
    Skarrow_BufferList_1_Enumerator_Dispose_Int32(disposed, nullptr);
    EXPECT_FALSE(Skarrow_BufferList_1_Enumerator_MoveNext_Int32(disposed, nullptr));
    // rfind with position 0 gives 0 only when the text begins with the type name, which leaves the
    // message open.
    EXPECT_EQ(RaisedBy([&] { Skarrow_BufferList_1_Enumerator_Reset_Int32(disposed, nullptr); })
                  .rfind("System.NotSupportedException", 0),
              0u);

    auto* none = Skarrow_BufferList_1_GetEnumerator_Int32(Made({}), nullptr);
    EXPECT_FALSE(Skarrow_BufferList_1_Enumerator_MoveNext_Int32(none, nullptr));
}
} // namespace BufferListTesting
