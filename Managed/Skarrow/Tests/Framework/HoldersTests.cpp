// The joined text list and the read-only view (Holders.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "SkarrowTests/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"

namespace HoldersTesting
{
using IntList = System_Collections_Generic_List_1_Int32_t;
using IntListOps = qorv::corlib::ListOps<IntList, int32_t>;
using TextList = System_Collections_Generic_List_1_String_t;

class HoldersTest : public GameServicesTest
{
protected:
    static IntList* ListOf(const std::vector<int32_t>& items)
    {
        // The closed List<int> of the tests' record's field.
        QorvClass* record = Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", "SaveRecord");
        IntList* list = IntListOps::New(qorv::vm::Class::FromType(
            qorv::vm::Field::GetType(qorv::vm::Class::GetFieldFromName(record, "levels"))));
        for (int32_t item : items)
            IntListOps::Add(list, item);
        return list;
    }
    static std::vector<std::string> Lines(TextList* lines)
    {
        std::vector<std::string> texts;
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
        for (int32_t item : c.items)
            IntListOps::Add(joined->items, item);
        EXPECT_EQ(Skarrow_JoinedTextList_1_get_Count_Int32(joined, nullptr), int32_t(c.items.size()));
        EXPECT_EQ(Lines(Skarrow_JoinedTextList_1_TextLines_Int32(joined, nullptr)),
                  std::vector<std::string>{c.line});
    }
    // Without a list, the text lines are the null-reference error.
    auto* empty = SkarrowTests_ContainerHandlers_NewJoinedInts(-1, nullptr);
    EXPECT_EQ(empty->items, nullptr);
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
    IntListOps::Add(list, 5);
    EXPECT_EQ(Skarrow_ReadOnlyView_1_get_Count_Int32(view, nullptr), 3);
    EXPECT_EQ(Skarrow_ReadOnlyView_1_get_Item_Int32(view, 2, nullptr), 5);
    EXPECT_TRUE(Skarrow_ReadOnlyView_1_Contains_Int32(view, 5, nullptr));
    EXPECT_EQ(Skarrow_ReadOnlyView_1_IndexOf_Int32(view, 4, nullptr), 1);
    EXPECT_EQ(Skarrow_ReadOnlyView_1_IndexOf_Int32(view, 9, nullptr), -1);
    QorvArray* copy = qorv::codegen::NewArray(qorv::codegen::ClassFromName("System.Int32, mscorlib"), 4);
    Skarrow_ReadOnlyView_1_CopyTo_Int32(view, copy, 1, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayElement<int32_t>(copy, 1), 3);
    EXPECT_EQ(qorv::codegen::ArrayElement<int32_t>(copy, 3), 5);
    EXPECT_NE(RaisedBy([&] { Skarrow_ReadOnlyView_1_CopyTo_Int32(view, copy, 2, nullptr); }), "");

    const std::string refused = "System.NotSupportedException: The collection is read-only.";
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ReadOnlyView_1_Add_Int32(view, 1, nullptr); })), refused);
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ReadOnlyView_1_Insert_Int32(view, 0, 1, nullptr); })),
              refused);
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ReadOnlyView_1_Remove_Int32(view, 3, nullptr); })), refused);
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ReadOnlyView_1_RemoveAt_Int32(view, 0, nullptr); })), refused);
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ReadOnlyView_1_Clear_Int32(view, nullptr); })), refused);
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ReadOnlyView_1_set_Item_Int32(view, 0, 1, nullptr); })),
              refused);
    EXPECT_EQ(IntListOps::Count(list), 3);

    auto* unbound = SkarrowTests_ContainerHandlers_NewIntView(nullptr, nullptr);
    EXPECT_NE(RaisedBy([&] { Skarrow_ReadOnlyView_1_get_Count_Int32(unbound, nullptr); }), "");
}
} // namespace HoldersTesting
