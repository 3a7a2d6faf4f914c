// The joined text list and the read-only view (Holders.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "SkarrowTests/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/IEnumerable.h"
#include "mscorlib/IEnumerator.h"

namespace HoldersTesting
{
using IntList = System_Collections_Generic_List_1_Int32_t;
using IntListOps = qorv::corlib::ListOps<IntList, int32_t>;
using TextList = System_Collections_Generic_List_1_String_t;

// Runs the int and float forms of a joined text list and the int form of a read-only view against
// lists held in managed memory. ListOf builds the lists to wrap, and Lines turns a managed list of
// strings into native strings that can be compared. The joined cases fill the holder's own list
// after the holder is made, while the view cases keep the wrapped list and change it behind the
// view. Expected errors come back from RaisedBy as text, so a comparison with the empty string
// asks only whether something was raised.
class HoldersTest : public GameServicesTest
{
protected:
    static IntList* ListOf(const std::vector<int32_t>& items)
    {
        // The closed List<int> of the tests' record's field.
        QorvClass* record = Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", "SaveRecord");
        // The record is only a route to the closed class: its levels field must stay a List<int>,
        // because the new object is used as an IntList from here on.
        IntList* list = IntListOps::New(qorv::vm::Class::FromType(
            qorv::vm::Field::GetType(qorv::vm::Class::GetFieldFromName(record, "levels"))));
        for (int32_t item : items)
            IntListOps::Add(list, item);
        return list;
    }
    static std::vector<std::string> Lines(TextList* lines)
    {
        std::vector<std::string> texts;
        // Bounded by _size and not by the array's length, since a list's backing array can have
        // spare slots after its last element.
        for (int32_t i = 0; i < lines->_size; ++i)
            texts.push_back(Utf8(qorv::codegen::ArrayElement<QorvString*>(lines->_items, i)));
        return texts;
    }
};

TEST_F(HoldersTest, JoinedTextListGivesOneLineSeparatedBySpaces)
{
    struct Case
    {
        std::vector<int32_t> items;
        std::string line;
    };
    for (const Case& c : {Case{{}, ""}, Case{{5}, "5"}, Case{{1, -2, 3}, "1 -2 3"}})
    {
        auto* joined = SkarrowTests_ContainerHandlers_NewJoinedInts(4, nullptr);
        // The items go straight into the inner list after the holder exists, so the count and the
        // text have to be worked out when they are asked for.
        for (int32_t item : c.items)
            IntListOps::Add(joined->items, item);
        EXPECT_EQ(Skarrow_JoinedTextList_1_get_Count_Int32(joined, nullptr), int32_t(c.items.size()));
        // The whole result is compared, so an empty list must still give one line holding an empty
        // text, not zero lines.
        EXPECT_EQ(Lines(Skarrow_JoinedTextList_1_TextLines_Int32(joined, nullptr)),
                  std::vector<std::string>{c.line});
    }
    // Without a list, the text lines are the null-reference error.
    auto* empty = SkarrowTests_ContainerHandlers_NewJoinedInts(-1, nullptr);
    EXPECT_EQ(empty->items, nullptr);
    // Any raised error passes here; its kind is not compared.
    EXPECT_NE(RaisedBy([&] { Skarrow_JoinedTextList_1_TextLines_Int32(empty, nullptr); }), "");
}

// Float elements are written as the base library writes floats.
TEST_F(HoldersTest, JoinedFloatsWriteTheBaseLibrarysFloatTexts)
{
    using FloatListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Single_t, float>;
    struct Case
    {
        std::vector<float> items;
        std::string line;
    };
    // The values are exact in binary, so no rounding digits appear in the text. A whole float
    // loses its decimal point: 1.0f is written as "1".
    for (const Case& c : {Case{{}, ""}, Case{{0.5f}, "0.5"}, Case{{1.0f, -2.25f, 3.0f}, "1 -2.25 3"}})
    {
        auto* joined = SkarrowTests_ContainerHandlers_NewJoinedFloats(2, nullptr);
        for (float item : c.items)
            FloatListOps::Add(joined->items, item);
        EXPECT_EQ(Skarrow_JoinedTextList_1_get_Count_Single(joined, nullptr), int32_t(c.items.size()));
        EXPECT_EQ(Lines(Skarrow_JoinedTextList_1_TextLines_Single(joined, nullptr)),
                  std::vector<std::string>{c.line});
    }
    EXPECT_EQ(SkarrowTests_ContainerHandlers_NewJoinedFloats(-1, nullptr)->items, nullptr);
}

TEST_F(HoldersTest, ReadOnlyViewReflectsTheListAndRefusesChanges)
{
    IntList* list = ListOf({3, 4});
    auto* view = SkarrowTests_ContainerHandlers_NewIntView(list, nullptr);
    EXPECT_TRUE(Skarrow_ReadOnlyView_1_get_IsReadOnly_Int32(view, nullptr));
    EXPECT_EQ(Skarrow_ReadOnlyView_1_get_Count_Int32(view, nullptr), 2);
    // The element is added to the list and not to the view. The view's count going from 2 to 3
    // shows that it reads through to the list and holds no copy.
    IntListOps::Add(list, 5);
    EXPECT_EQ(Skarrow_ReadOnlyView_1_get_Count_Int32(view, nullptr), 3);
    EXPECT_EQ(Skarrow_ReadOnlyView_1_get_Item_Int32(view, 2, nullptr), 5);
    EXPECT_TRUE(Skarrow_ReadOnlyView_1_Contains_Int32(view, 5, nullptr));
    EXPECT_EQ(Skarrow_ReadOnlyView_1_IndexOf_Int32(view, 4, nullptr), 1);
    EXPECT_EQ(Skarrow_ReadOnlyView_1_IndexOf_Int32(view, 9, nullptr), -1);
    // Four slots with a start index of 1 are an exact fit for three elements: 3, 4 and 5 land at
    // indices 1 to 3.
    QorvArray* copy = qorv::codegen::NewArray(qorv::codegen::ClassFromName("System.Int32, mscorlib"), 4);
    Skarrow_ReadOnlyView_1_CopyTo_Int32(view, copy, 1, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayElement<int32_t>(copy, 1), 3);
    EXPECT_EQ(qorv::codegen::ArrayElement<int32_t>(copy, 3), 5);
    // From index 2 the three elements would need indices 2 to 4, one past the end of the array, so
    // the copy must raise.
    EXPECT_NE(RaisedBy([&] { Skarrow_ReadOnlyView_1_CopyTo_Int32(view, copy, 2, nullptr); }), "");

    const std::string refused = "System.NotSupportedException: The collection is read-only.";
    // The arguments of these calls would suit a writable list of three elements (index 0 exists
    // and the value 3 is present), so the refusal cannot come from a range check or a missing
    // item.
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ReadOnlyView_1_Add_Int32(view, 1, nullptr); })), refused);
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ReadOnlyView_1_Insert_Int32(view, 0, 1, nullptr); })),
              refused);
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ReadOnlyView_1_Remove_Int32(view, 3, nullptr); })), refused);
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ReadOnlyView_1_RemoveAt_Int32(view, 0, nullptr); })), refused);
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ReadOnlyView_1_Clear_Int32(view, nullptr); })), refused);
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ReadOnlyView_1_set_Item_Int32(view, 0, 1, nullptr); })),
              refused);
    // The length is still 3 after the refused calls, including Clear. A changed element would not
    // show in this count.
    EXPECT_EQ(IntListOps::Count(list), 3);

    // A view over no list can be made; the error comes at its first use.
    auto* unbound = SkarrowTests_ContainerHandlers_NewIntView(nullptr, nullptr);
    EXPECT_NE(RaisedBy([&] { Skarrow_ReadOnlyView_1_get_Count_Int32(unbound, nullptr); }), "");
}
TEST_F(HoldersTest, ReadOnlyViewEnumeratesTheWrappedListAndStopsWhenItChanges)
{
    IntList* list = ListOf({3, 4, 5});
    auto* view = SkarrowTests_ContainerHandlers_NewIntView(list, nullptr);
    using Enumerator = System_Collections_Generic_ListEnumerator_1_Int32_t;
    // Walks from wherever the enumerator stands and leaves it at the end, so a second walk needs a
    // reset or a new enumerator.
    auto walk = [](Enumerator* enumerator)
    {
        std::vector<int32_t> seen;
        while (System_Collections_Generic_ListEnumerator_1_MoveNext_Int32(enumerator, nullptr))
            seen.push_back(
                System_Collections_Generic_ListEnumerator_1_get_Current_Int32(enumerator, nullptr));
        return seen;
    };
    // The cast holds only while the view hands out the wrapped list's own enumerator type.
    auto* enumerator =
        reinterpret_cast<Enumerator*>(Skarrow_ReadOnlyView_1_GetEnumerator_Int32(view, nullptr));
    EXPECT_EQ(System_Collections_Generic_ListEnumerator_1_get_Current_Int32(enumerator, nullptr), 0)
        << "the default before the first element";
    EXPECT_EQ(walk(enumerator), (std::vector<int32_t>{3, 4, 5}));
    // Once MoveNext has returned false, Current is back at 0 and does not keep the last element,
    // 5.
    EXPECT_EQ(System_Collections_Generic_ListEnumerator_1_get_Current_Int32(enumerator, nullptr), 0);
    EXPECT_FALSE(System_Collections_Generic_ListEnumerator_1_MoveNext_Int32(enumerator, nullptr))
        << "stays at the end";
    // Reset works here because the list has not changed since the enumerator was made; the same
    // call is refused further down.
    System_Collections_Generic_ListEnumerator_1_Reset_Int32(enumerator, nullptr);
    EXPECT_EQ(walk(enumerator), (std::vector<int32_t>{3, 4, 5})) << "a reset walks again";

    // Through the non-generic interfaces, with the element boxed.
    QorvClass* enumerable = qorv::codegen::ClassFromName("System.Collections.IEnumerable, mscorlib");
    QorvClass* enumeratorInterface = qorv::codegen::ClassFromName("System.Collections.IEnumerator, mscorlib");
    ASSERT_NE(enumerable, nullptr);
    ASSERT_NE(enumeratorInterface, nullptr);
    // Each slot number counts within its own interface, so the interface class and the slot must
    // be passed as a matching pair.
    auto* plain = qorv::codegen::CallInterface<QorvObject*>(
        reinterpret_cast<QorvObject*>(view), enumerable, System_Collections_IEnumerable_GetEnumerator_Slot);
    std::vector<int32_t> boxed;
    while (qorv::codegen::CallInterface<bool>(plain, enumeratorInterface,
                                              System_Collections_IEnumerator_MoveNext_Slot))
        boxed.push_back(qorv::codegen::Unbox<int32_t>(
            qorv::codegen::CallInterface<QorvObject*>(plain, enumeratorInterface,
                                                      System_Collections_IEnumerator_get_Current_Slot),
            qorv_defaults.int32Class));
    EXPECT_EQ(boxed, (std::vector<int32_t>{3, 4, 5}));

    // A walk sees the list as it is when the walk starts; a change during the walk stops it.
    IntListOps::Add(list, 6);
    auto* later = reinterpret_cast<Enumerator*>(Skarrow_ReadOnlyView_1_GetEnumerator_Int32(view, nullptr));
    // The first step succeeds, which ties the later failure to the Add that follows and not to the
    // enumerator itself.
    EXPECT_TRUE(System_Collections_Generic_ListEnumerator_1_MoveNext_Int32(later, nullptr));
    IntListOps::Add(list, 7);
    const std::string changed =
        "System.InvalidOperationException: Collection was modified; enumeration operation may not execute.";
    EXPECT_EQ(FirstLine(RaisedBy(
                  [&] { System_Collections_Generic_ListEnumerator_1_MoveNext_Int32(later, nullptr); })),
              changed);
    // Reset cannot revive an enumerator whose list has changed; a new one is needed, as the next
    // check shows.
    EXPECT_EQ(
        FirstLine(RaisedBy([&] { System_Collections_Generic_ListEnumerator_1_Reset_Int32(later, nullptr); })),
        changed);
    EXPECT_EQ(walk(reinterpret_cast<Enumerator*>(Skarrow_ReadOnlyView_1_GetEnumerator_Int32(view, nullptr))),
              (std::vector<int32_t>{3, 4, 5, 6, 7}));

    auto* unbound = SkarrowTests_ContainerHandlers_NewIntView(nullptr, nullptr);
    // A position of 0 means the text begins with this exception name; the message after it is left
    // open.
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ReadOnlyView_1_GetEnumerator_Int32(unbound, nullptr); }))
                  .find("System.ArgumentNullException"),
              0u);
}
} // namespace HoldersTesting
