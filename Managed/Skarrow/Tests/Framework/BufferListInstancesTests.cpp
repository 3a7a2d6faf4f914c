// The game's growable list over references and the engine's value types (BufferList.decl): each
// element's own equality, Remove's default comparer, the stable sort, the enumerator through the
// platform's enumerator interfaces, and the inline call forms (BufferListCalls.h) against the
// out-of-line bodies.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/ContainerCalls.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "SkarrowTests/GenericInstances.h"
#include "mscorlib/IDisposable.h"
#include "mscorlib/IEnumerator.h"

namespace BufferListInstancesTesting
{
using TextList = Skarrow_BufferList_1_String_t;
using Vector3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;

// The helpers build lists through the game's own Add and reach enumerators only through interface
// dispatch. The tests can therefore compare what a call returns with the raw state behind it, the
// count and items fields, including slots past the count that no list call would show.
class BufferListInstancesTest : public GameServicesTest
{
protected:
    // A null pointer in the input becomes a null reference in the list, not an empty text, so a
    // test can place null slots at chosen indices.
    static TextList* Texts(const std::vector<const char*>& items)
    {
        TextList* list = SkarrowTests_ContainerHandlers_NewTextList(nullptr);
        for (const char* item : items)
            Skarrow_BufferList_1_Add_String(list, item != nullptr ? Text(item) : nullptr, nullptr);
        return list;
    }
    // The used slots' texts, "-" for a null slot.
    static std::vector<std::string> Used(TextList* list)
    {
        // The loop stops at count, so freed slots never appear here; tests that care about them
        // read list->items directly. A stored text "-" would look the same as a null slot.
        std::vector<std::string> items;
        for (int32_t i = 0; i < list->count; ++i)
        {
            QorvString* item = Skarrow_BufferList_1_get_Item_String(list, i, nullptr);
            items.push_back(item != nullptr ? Utf8(item) : "-");
        }
        return items;
    }
    // An empty input gives a list on which Add has never run, which is how the tests get an empty
    // list to pop from.
    static Vector3List* Vectors(const std::vector<Vector3f>& items)
    {
        Vector3List* list = SkarrowTests_ContainerHandlers_NewVector3List(nullptr);
        for (const Vector3f& item : items)
            Skarrow_BufferList_1_Add_VexelEngine_Vector3(list, item, nullptr);
        return list;
    }
    // The interface of the object's class whose name (with its arity) and namespace are those.
    static QorvClass* Interface(void* object, const char* ns, const char* name)
    {
        // The generic interface's name carries its arity, so "IEnumerator`1" and "IEnumerator" are
        // never confused. Type arguments are not looked at: the first interface with a matching
        // name and namespace is returned, or null when the class has none.
        const QorvClass* klass = static_cast<QorvObject*>(object)->klass;
        for (uint16_t i = 0; i < klass->interfaceOffsetCount; ++i)
        {
            QorvClass* candidate = klass->interfaceOffsets[i].interfaceType;
            if (std::strcmp(candidate->name, name) == 0 && std::strcmp(candidate->namespaceName, ns) == 0)
                return candidate;
        }
        return nullptr;
    }
    // The call goes through the interface slot, as code that knows only IEnumerator would make it,
    // so it also tests that the enumerator's class fills that slot correctly.
    static bool MoveNext(void* walk)
    {
        return qorv::codegen::CallInterface<bool>(walk, Interface(walk, "System.Collections", "IEnumerator"),
                                                  System_Collections_IEnumerator_MoveNext_Slot);
    }
    // The result is an object for every element type. For a value type it is a box, and the caller
    // has to unbox it before comparing.
    static QorvObject* UntypedCurrent(void* walk)
    {
        return qorv::codegen::CallInterface<QorvObject*>(walk,
                                                         Interface(walk, "System.Collections", "IEnumerator"),
                                                         System_Collections_IEnumerator_get_Current_Slot);
    }
    // E must be exactly the list's element type, because it alone decides how the returned value
    // is read.
    template <class E> static E TypedCurrent(void* walk)
    {
        // Slot 0 is enough because IEnumerator<T> itself declares only Current; MoveNext, Reset
        // and Dispose belong to the interfaces it extends.
        return qorv::codegen::CallInterface<E>(
            walk, Interface(walk, "System.Collections.Generic", "IEnumerator`1"), 0);
    }
    static void Dispose(void* walk)
    {
        qorv::codegen::CallInterface<void>(walk, Interface(walk, "System", "IDisposable"),
                                           System_IDisposable_Dispose_Slot);
    }
};

// A stored text answers by its own (overridden) Equals, so an equal text of another object is
// found; a null slot met first is passed over; Remove's default comparer also finds a null item.
TEST_F(BufferListInstancesTest, ReferenceListsCompareByTheElementsOwnEquality)
{
    // The null comes first on purpose: each search has to get past slot 0 before it reaches a
    // text, and the null still counts as a position, so "b" is at index 2.
    TextList* list = Texts({nullptr, "a", "b"});
    EXPECT_EQ(Skarrow_BufferList_1_IndexOf_String(list, Text("b"), nullptr), 2);
    EXPECT_TRUE(Skarrow_BufferList_1_Contains_String(list, Text("a"), nullptr));
    EXPECT_EQ(Skarrow_BufferList_1_IndexOf_String(list, Text("c"), nullptr), -1);
    // Contains does not find the null although slot 0 holds one, whereas Remove below does. The
    // two use different comparisons, and this difference is part of the tested behaviour.
    EXPECT_FALSE(Skarrow_BufferList_1_Contains_String(list, nullptr, nullptr));

    EXPECT_TRUE(Skarrow_BufferList_1_Remove_String(list, Text("a"), nullptr));
    EXPECT_EQ(Used(list), (std::vector<std::string>{"-", "b"}));
    // Removing "a" from index 1 moves "b" from 2 to 1. Slot 2 is then outside the count and must
    // be null, otherwise the array would keep a stale reference to "b" alive.
    EXPECT_EQ(qorv::codegen::ArrayElement<QorvString*>(list->items, 2), nullptr);
    EXPECT_TRUE(Skarrow_BufferList_1_Remove_String(list, nullptr, nullptr));
    EXPECT_EQ(Used(list), std::vector<std::string>{"b"});
    // The list held a single null and it is gone now, so the same call that just succeeded reports
    // false and changes nothing.
    EXPECT_FALSE(Skarrow_BufferList_1_Remove_String(list, nullptr, nullptr));
    EXPECT_FALSE(Skarrow_BufferList_1_Remove_String(list, Text("a"), nullptr));

    EXPECT_EQ(Utf8(Skarrow_BufferList_1_Pop_String(list, nullptr)), "b");
    // Popping an empty list returns null instead of raising. The pop before it also has to clear
    // slot 0, which the next line checks.
    EXPECT_EQ(Skarrow_BufferList_1_Pop_String(list, nullptr), nullptr);
    EXPECT_EQ(qorv::codegen::ArrayElement<QorvString*>(list->items, 0), nullptr);
}

TEST_F(BufferListInstancesTest, ReferenceListSortsStablyWithTheCallersOrder)
{
    TextList* list = Texts({"ccc", "a", "bb", "b", "aa", "c"});
    // The expected result is ordered by length alone. "a", "b", "c" keep their input order, and
    // "bb" stays ahead of "aa", which an alphabetical or an unstable sort could turn round.
    Skarrow_BufferList_1_Sort_String(list, SkarrowTests_ContainerHandlers_TextOrder(nullptr), nullptr);
    EXPECT_EQ(Used(list), (std::vector<std::string>{"a", "b", "c", "bb", "aa", "ccc"}));
    // Insert and RemoveAt move references like numbers; the freed slot is null.
    Skarrow_BufferList_1_Insert_String(list, 0, Text("x"), nullptr);
    // After the insert the list is x, a, b, c, bb, aa, ccc. Index 3 is "c"; removing it leaves six
    // items, so the freed slot is index 6.
    Skarrow_BufferList_1_RemoveAt_String(list, 3, nullptr);
    EXPECT_EQ(Used(list), (std::vector<std::string>{"x", "a", "b", "bb", "aa", "ccc"}));
    EXPECT_EQ(qorv::codegen::ArrayElement<QorvString*>(list->items, 6), nullptr);
}

// The engine's value types compare field by field, a NaN field equal to a NaN field; the
// stale-slot, growth and default-value rules are those of every instance.
TEST_F(BufferListInstancesTest, ValueTypeListsCompareFieldByField)
{
    // In C++ a NaN never equals itself, so a plain == on the fields could not find the vectors
    // below that contain it.
    const float nan = std::nanf("");
    {
        // (1, 2, 3) is stored twice, at 0 and 2, so a search has to return the first match.
        Vector3List* list = Vectors({Vector3f(1, 2, 3), Vector3f(nan, 0, 0), Vector3f(1, 2, 3)});
        struct Case
        {
            Vector3f item;
            int32_t index;
        };
        // The last two cases must miss: 3.0001 shows that there is no tolerance, and (0, 0, NaN)
        // shows that a NaN matches only a NaN in the same field, not the one stored in x.
        for (const Case& c : {Case{Vector3f(1, 2, 3), 0}, Case{Vector3f(nan, 0, 0), 1},
                              Case{Vector3f(1, 2, 3.0001f), -1}, Case{Vector3f(0, 0, nan), -1}})
            EXPECT_EQ(Skarrow_BufferList_1_IndexOf_VexelEngine_Vector3(list, c.item, nullptr), c.index)
                << c.item.x << " " << c.item.y << " " << c.item.z;
        EXPECT_TRUE(Skarrow_BufferList_1_Remove_VexelEngine_Vector3(list, Vector3f(nan, 0, 0), nullptr));
        EXPECT_EQ(list->count, 2);
        // Removing index 1 moved the last vector down from 2 to 1, so slot 2 is the freed one and
        // must read as the zero vector.
        const Vector3f freed = qorv::codegen::ArrayElement<Vector3f>(list->items, 2);
        EXPECT_TRUE(freed.x == 0 && freed.y == 0 && freed.z == 0);
        // A value type has no null to return, so popping an empty list gives the zero vector.
        const Vector3f popped = Skarrow_BufferList_1_Pop_VexelEngine_Vector3(Vectors({}), nullptr);
        EXPECT_TRUE(popped.x == 0 && popped.y == 0 && popped.z == 0);
        // Growth past 32 keeps every vector.
        for (int i = 0; i < 31; ++i)
            Skarrow_BufferList_1_Add_VexelEngine_Vector3(list, Vector3f(float(i), 0, 0), nullptr);
        // Two vectors were left and 31 were added, making 33. That is one more than 32 slots can
        // hold, so the array has 64.
        EXPECT_EQ(qorv::codegen::ArrayLength(list->items), 64);
        // The vector with x = 30 was added last, behind the two older ones, so its index is 2 + 30
        // = 32.
        EXPECT_EQ(Skarrow_BufferList_1_IndexOf_VexelEngine_Vector3(list, Vector3f(30, 0, 0), nullptr), 32);
        EXPECT_EQ(Skarrow_BufferList_1_IndexOf_VexelEngine_Vector3(list, Vector3f(1, 2, 3), nullptr), 0);
    }
    {
        auto* list = SkarrowTests_ContainerHandlers_NewVector2List(nullptr);
        Skarrow_BufferList_1_Add_VexelEngine_Vector2(list, Vector2f(1, nan), nullptr);
        EXPECT_TRUE(Skarrow_BufferList_1_Contains_VexelEngine_Vector2(list, Vector2f(1, nan), nullptr));
        // The same two values in swapped fields must not match.
        EXPECT_FALSE(Skarrow_BufferList_1_Contains_VexelEngine_Vector2(list, Vector2f(nan, 1), nullptr));
    }
    {
        auto* list = SkarrowTests_ContainerHandlers_NewVector4List(nullptr);
        Skarrow_BufferList_1_Add_VexelEngine_Vector4(list, Vector4f(1, 2, 3, 4), nullptr);
        EXPECT_EQ(Skarrow_BufferList_1_IndexOf_VexelEngine_Vector4(list, Vector4f(1, 2, 3, 4), nullptr), 0);
        // Only the last field differs, so a comparison that stopped after three fields would
        // wrongly return 0.
        EXPECT_EQ(Skarrow_BufferList_1_IndexOf_VexelEngine_Vector4(list, Vector4f(1, 2, 3, 5), nullptr), -1);
    }
    {
        auto* list = SkarrowTests_ContainerHandlers_NewColorList(nullptr);
        // The NaN sits in the second field, so Remove finds the colour only if it uses the same
        // NaN rule as the searches.
        Skarrow_BufferList_1_Add_VexelEngine_Color(list, ColorRGBAf(0.5f, nan, 0, 1), nullptr);
        EXPECT_TRUE(
            Skarrow_BufferList_1_Remove_VexelEngine_Color(list, ColorRGBAf(0.5f, nan, 0, 1), nullptr));
        EXPECT_EQ(list->count, 0);
    }
    {
        auto* list = SkarrowTests_ContainerHandlers_NewColor32List(nullptr);
        Skarrow_BufferList_1_Add_VexelEngine_Color32(list, ColorRGBA32(1, 2, 3, 4), nullptr);
        Skarrow_BufferList_1_Add_VexelEngine_Color32(list, ColorRGBA32(1, 2, 3, 5), nullptr);
        // The two colours differ only in the fourth byte, so index 1 proves that alpha takes part
        // in the comparison; ignoring it would give 0.
        EXPECT_EQ(Skarrow_BufferList_1_IndexOf_VexelEngine_Color32(list, ColorRGBA32(1, 2, 3, 5), nullptr),
                  1);
        EXPECT_EQ(Skarrow_BufferList_1_IndexOf_VexelEngine_Color32(list, ColorRGBA32(1, 2, 4, 5), nullptr),
                  -1);
        // ToArray hands the storage, four bytes per colour, to the caller.
        QorvArray* storage = Skarrow_BufferList_1_ToArray_VexelEngine_Color32(list, nullptr);
        // The length equals the number of colours added, so a caller can walk the whole array
        // without knowing the count.
        ASSERT_EQ(qorv::codegen::ArrayLength(storage), 2);
        EXPECT_EQ(qorv::codegen::ArrayElement<ColorRGBA32>(storage, 1).a, 5);
    }
}

// Entries of equal depth keep their order, as the camera's raycast entries do.
TEST_F(BufferListInstancesTest, VectorListSortsByDepthStably)
{
    // Here x is only a label for the input position and z is the sort key. The depths 5, 1, 5, 1,
    // 3 should give labels 2, 4 for depth 1, then 5 for depth 3, then 1, 3 for depth 5.
    Vector3List* list = Vectors(
        {Vector3f(1, 0, 5), Vector3f(2, 0, 1), Vector3f(3, 0, 5), Vector3f(4, 0, 1), Vector3f(5, 0, 3)});
    Skarrow_BufferList_1_Sort_VexelEngine_Vector3(list, SkarrowTests_ContainerHandlers_DepthOrder(nullptr),
                                                  nullptr);
    std::vector<float> order;
    for (int32_t i = 0; i < list->count; ++i)
        order.push_back(Skarrow_BufferList_1_get_Item_VexelEngine_Vector3(list, i, nullptr).x);
    EXPECT_EQ(order, (std::vector<float>{2, 4, 5, 1, 3}));
}

// A walk through IEnumerator, IEnumerator<T> and IDisposable: the typed current, the untyped one
// (the reference itself or the value boxed in its own class), the end, Dispose and Reset.
TEST_F(BufferListInstancesTest, EnumeratorsAnswerThroughThePlatformsEnumeratorInterfaces)
{
    {
        auto* list = SkarrowTests_ContainerHandlers_NewIntList(nullptr);
        Skarrow_BufferList_1_Add_Int32(list, 4, nullptr);
        Skarrow_BufferList_1_Add_Int32(list, 5, nullptr);
        auto* walk = Skarrow_BufferList_1_GetEnumerator_Int32(list, nullptr);
        std::vector<int32_t> typed, untyped;
        while (MoveNext(walk))
        {
            typed.push_back(TypedCurrent<int32_t>(walk));
            QorvObject* boxed = UntypedCurrent(walk);
            ASSERT_NE(boxed, nullptr);
            EXPECT_STREQ(boxed->klass->name, "Int32");
            // The class passed to Unbox is the box's own, so it is the name check above that
            // establishes the element type.
            untyped.push_back(qorv::codegen::Unbox<int32_t>(boxed, boxed->klass));
        }
        EXPECT_EQ(typed, (std::vector<int32_t>{4, 5}));
        EXPECT_EQ(untyped, typed);
        // The loop already ended on a false; asking again must stay false and not start over.
        EXPECT_FALSE(MoveNext(walk));
        // Only the start of the raised text is compared, so the exception's type is fixed but its
        // message is not.
        EXPECT_EQ(RaisedBy(
                      [&]
                      {
                          qorv::codegen::CallInterface<void>(
                              walk, Interface(walk, "System.Collections", "IEnumerator"),
                              System_Collections_IEnumerator_Reset_Slot);
                      })
                      .rfind("System.NotSupportedException", 0),
                  0u);
    }
    {
        TextList* list = Texts({"p", "q"});
        auto* walk = Skarrow_BufferList_1_GetEnumerator_String(list, nullptr);
        ASSERT_TRUE(MoveNext(walk));
        // This compares pointers, not texts: the untyped current must be the very object stored in
        // slot 0.
        EXPECT_EQ(UntypedCurrent(walk),
                  reinterpret_cast<QorvObject*>(qorv::codegen::ArrayElement<QorvString*>(list->items, 0)));
        EXPECT_EQ(Utf8(TypedCurrent<QorvString*>(walk)), "p");
        Dispose(walk);
        // "q" has not been visited yet, so the false comes from Dispose and not from reaching the
        // end.
        EXPECT_FALSE(MoveNext(walk));
    }
    {
        Vector3List* list = Vectors({Vector3f(1, 2, 3)});
        auto* walk = Skarrow_BufferList_1_GetEnumerator_VexelEngine_Vector3(list, nullptr);
        ASSERT_TRUE(MoveNext(walk));
        QorvObject* boxed = UntypedCurrent(walk);
        ASSERT_NE(boxed, nullptr);
        EXPECT_STREQ(boxed->klass->name, "Vector3");
        const Vector3f value = qorv::codegen::Unbox<Vector3f>(boxed, boxed->klass);
        EXPECT_TRUE(value.x == 1 && value.y == 2 && value.z == 3);
        // Reading the typed current after the untyped one gives the same element, since neither
        // read advances the walk.
        const Vector3f typed = TypedCurrent<Vector3f>(walk);
        EXPECT_TRUE(typed.x == 1 && typed.y == 2 && typed.z == 3);
        EXPECT_FALSE(MoveNext(walk));
    }
}

// The inline forms of Add and the indexer do what the registered out-of-line bodies do, failures
// included: each case runs once through each.
TEST_F(BufferListInstancesTest, InlineCallFormsMatchTheOutOfLineBodies)
{
    using IntList = Skarrow_BufferList_1_Int32_t;
    // Taking the address names the out-of-line body; a direct call takes the inline form.
    auto* const addOutOfLine = &Skarrow_BufferList_1_Add_Int32;
    auto* const getOutOfLine = &Skarrow_BufferList_1_get_Item_Int32;
    auto* const setOutOfLine = &Skarrow_BufferList_1_set_Item_Int32;
    // The counts sit on and around 32 and 64, where the array has to grow, so a differing growth
    // step would show up as a different array length. Zero covers a list that was never added to.
    for (int32_t added : {0, 1, 31, 32, 33, 64, 65})
    {
        // Each form works on its own list, so the two can be compared after every step without one
        // hiding the other's mistake.
        IntList* inlined = SkarrowTests_ContainerHandlers_NewIntList(nullptr);
        IntList* called = SkarrowTests_ContainerHandlers_NewIntList(nullptr);
        for (int32_t i = 0; i < added; ++i)
        {
            Skarrow_BufferList_1_Add_Int32(inlined, i * 3, nullptr);
            addOutOfLine(called, i * 3, nullptr);
        }
        ASSERT_EQ(inlined->count, called->count);
        // A missing array counts as length 0 here, because ArrayLength is only called on an array
        // that exists.
        ASSERT_EQ(inlined->items == nullptr ? 0 : qorv::codegen::ArrayLength(inlined->items),
                  called->items == nullptr ? 0 : qorv::codegen::ArrayLength(called->items))
            << added;
        for (int32_t i = 0; i < added; ++i)
        {
            ASSERT_EQ(Skarrow_BufferList_1_get_Item_Int32(inlined, i, nullptr),
                      getOutOfLine(called, i, nullptr));
            // Each slot changes from 3i to -i, for example from 15 to -5 at index 5, so for every
            // index above 0 the reads below would notice a write that was lost.
            Skarrow_BufferList_1_set_Item_Int32(inlined, i, -i, nullptr);
            setOutOfLine(called, i, -i, nullptr);
            ASSERT_EQ(Skarrow_BufferList_1_get_Item_Int32(inlined, i, nullptr), -i);
            ASSERT_EQ(getOutOfLine(called, i, nullptr), -i);
        }
        // The upper index is the array's length, not the count. With 33 elements in 64 slots it is
        // 64, and indices 33 to 63 are not tried. For an empty list without an array it is 0.
        for (int32_t index : {-1, inlined->items == nullptr ? 0 : qorv::codegen::ArrayLength(inlined->items)})
            EXPECT_EQ(RaisedBy([&] { Skarrow_BufferList_1_get_Item_Int32(inlined, index, nullptr); }),
                      RaisedBy([&] { getOutOfLine(called, index, nullptr); }))
                << added << " " << index;
    }
    // A null list must raise the managed exception with exactly this text in both forms, so the
    // inline form cannot simply dereference the pointer.
    EXPECT_EQ(RaisedBy([&] { Skarrow_BufferList_1_Add_Int32(nullptr, 1, nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_EQ(RaisedBy([&] { addOutOfLine(nullptr, 1, nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
}
} // namespace BufferListInstancesTesting
