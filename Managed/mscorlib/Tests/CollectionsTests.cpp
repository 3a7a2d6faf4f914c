// The core library's object collections: ArrayList, Hashtable and Stack through their own members and
// through the collection interfaces the engine reads them by, their enumerators, and the errors
// managed code expects.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "mscorlib/ArrayList.h"
#include "mscorlib/DictionaryEntry.h"
#include "mscorlib/Hashtable.h"
#include "mscorlib/ICollection.h"
#include "mscorlib/IDictionary.h"
#include "mscorlib/IDictionaryEnumerator.h"
#include "mscorlib/IEnumerable.h"
#include "mscorlib/IEnumerator.h"
#include "mscorlib/IList.h"
#include "mscorlib/Stack.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Runs the managed collections inside a script runtime and checks their results, order and errors.
// The fixture looks up and initialises classes, creates collections, boxes values and turns raised
// exceptions into class names that tests can compare. Some calls go straight to a collection's own
// functions, others through an interface class and slot number, so both routes are exercised on
// the same objects. Within a test the steps build on each other: counts, indexes and enumerator
// positions expected later depend on the earlier calls.
void QorvRegisterProgram();

namespace qorv::corlib::test
{

namespace
{

using codegen::CallInterface;
using qorv::test::ClassName;
using qorv::test::Raised;
using qorv::test::Utf8;

class CollectionsTest : public qorv::test::ScriptRuntimeTest
{
protected:
    // Hands the base fixture the core library's metadata and the function that registers the
    // compiled program.
    CollectionsTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    // Looks a class up by its short name and initialises it, so the result can be used at once for
    // allocation, interface calls or class comparisons.
    static QorvClass* Collections(const char* name)
    {
        QorvClass* klass = vm::Class::FromName(qorv_defaults.corlib, "System.Collections", name);
        EXPECT_NE(klass, nullptr) << name;
        vm::Class::Init(klass);
        return klass;
    }
    // Allocation and construction are two steps, as in NewTable: New makes the object, and the
    // constructor is then called by hand with a null method argument.
    static System_Collections_ArrayList_t* NewList()
    {
        auto* list = codegen::New<System_Collections_ArrayList_t>(Collections("ArrayList"));
        System_Collections_ArrayList_ctor(list, nullptr);
        return list;
    }
    static System_Collections_Hashtable_t* NewTable()
    {
        auto* table = codegen::New<System_Collections_Hashtable_t>(Collections("Hashtable"));
        System_Collections_Hashtable_ctor(table, nullptr);
        return table;
    }
    // Makes a new string object on each call. Lookups that pass a fresh Str therefore have to
    // match by text and not by reference.
    static QorvObject* Str(const char* text) { return reinterpret_cast<QorvObject*>(vm::String::New(text)); }
    // Boxes a fresh object each time, so finding an Int in a collection shows that values, not
    // references, were compared.
    static QorvObject* Int(int32_t value) { return vm::Object::Box(qorv_defaults.int32Class, &value); }
    // Reads the payload as an int32 without checking the class; pass a boxed int32, not null or a
    // string.
    static int32_t IntOf(QorvObject* boxed) { return *static_cast<int32_t*>(vm::Object::Unbox(boxed)); }
    // The cast is unchecked, so the object must be a string.
    static std::string Text(QorvObject* string) { return Utf8(reinterpret_cast<QorvString*>(string)); }

    // The strings an enumerator walks through IEnumerator.
    static std::vector<std::string> Walk(QorvObject* enumerator)
    {
        QorvClass* iEnumerator = Collections("IEnumerator");
        std::vector<std::string> seen;
        // Calls MoveNext before each Current, as the enumerator starts ahead of its first element.
        // The loop leaves it past the end, a state the ArrayList enumerator test relies on.
        // Elements must be strings because Text reads them.
        while (CallInterface<bool>(enumerator, iEnumerator, System_Collections_IEnumerator_MoveNext_Slot))
            seen.push_back(Text(CallInterface<QorvObject*>(enumerator, iEnumerator,
                                                           System_Collections_IEnumerator_get_Current_Slot)));
        return seen;
    }
    static std::vector<std::string> WalkCollection(QorvObject* collection)
    {
        // Gets a new enumerator through IEnumerable, so the same helper serves the key and value
        // collections of a Hashtable.
        return Walk(CallInterface<QorvObject*>(collection, Collections("IEnumerable"),
                                               System_Collections_IEnumerable_GetEnumerator_Slot));
    }
    // Runs the body and gives the full class name of the exception it raised, or an empty string
    // if it raised none. A missing error thus shows up as a plain mismatch in EXPECT_EQ.
    static std::string Raises(const std::function<void()>& body)
    {
        QorvException* raised = Raised(body);
        return raised == nullptr ? "" : ClassName(&raised->object);
    }
};

TEST_F(CollectionsTest, TheScriptingManagersCollectionClassesExist)
{
    // Streams the name into the failure message, since the loop would otherwise not tell which
    // class was not found.
    for (const char* name : {"ArrayList", "Hashtable", "IDictionaryEnumerator", "DictionaryEntry"})
        EXPECT_NE(vm::Class::FromName(qorv_defaults.corlib, "System.Collections", name), nullptr) << name;
}

// Adding past the first capacities, inserting, removing and reading through IList and
// ICollection keep the order.
TEST_F(CollectionsTest, AnArrayListKeepsItsElementsInOrderAsItGrows)
{
    System_Collections_ArrayList_t* list = NewList();
    // A new list starts with capacity 0, so the first Add already has to grow it.
    EXPECT_EQ(System_Collections_ArrayList_get_Capacity(list, nullptr), 0);
    // Add returns the index of the new element, which here equals the loop value.
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(System_Collections_ArrayList_Add(list, Int(i), nullptr), i);
    // Nine elements do not fit in 8, and the capacity is expected to have reached 16.
    EXPECT_EQ(System_Collections_ArrayList_get_Capacity(list, nullptr), 16);
    System_Collections_ArrayList_Insert(list, 0, Int(-1), nullptr);
    // The list holds 10 elements after the insert at the front, so index 10 is its end and the
    // insert acts as an append.
    System_Collections_ArrayList_Insert(list, 10, Int(100), nullptr);
    // The -1 at the front moved each number up by one, so index 5 holds 4.
    System_Collections_ArrayList_RemoveAt(list, 5, nullptr); // the 4
    System_Collections_ArrayList_Remove(list, Int(7), nullptr);
    System_Collections_ArrayList_Remove(list, Int(42), nullptr); // absent: nothing
    // Null is a legal element. It brings the count to 10: eleven after the inserts, less two
    // removals, plus this one.
    System_Collections_ArrayList_Add(list, nullptr, nullptr);

    QorvClass* iList = Collections("IList");
    QorvClass* iCollection = Collections("ICollection");
    const int32_t count =
        CallInterface<int32_t>(list, iCollection, System_Collections_ICollection_get_Count_Slot);
    std::vector<int32_t> values;
    // Stops one short of the count because the last element is the null, which IntOf cannot unbox.
    for (int32_t i = 0; i + 1 < count; ++i)
        values.push_back(
            IntOf(CallInterface<QorvObject*>(list, iList, System_Collections_IList_get_Item_Slot, i)));
    EXPECT_EQ(values, (std::vector<int32_t>{-1, 0, 1, 2, 3, 5, 6, 8, 100}));
    EXPECT_EQ(System_Collections_ArrayList_get_Item(list, count - 1, nullptr), nullptr);
    // The expected order is -1, 0, 1, 2, 3, 5, 6, 8, 100, which puts 8 at index 7. The argument is
    // a new box, not the stored one.
    EXPECT_EQ(System_Collections_ArrayList_IndexOf(list, Int(8), nullptr), 7)
        << "boxed values compare by value";
    // Searching for null has to work as well, without calling a method on the null argument or on
    // the null element.
    EXPECT_TRUE(System_Collections_ArrayList_Contains(list, nullptr, nullptr));
    EXPECT_FALSE(System_Collections_ArrayList_Contains(list, Int(4), nullptr));

    // Replaces the -1 through the interface; the array taken next must show the change.
    CallInterface<void>(list, iList, System_Collections_IList_set_Item_Slot, 0, Str("first"));
    QorvArray* copy = System_Collections_ArrayList_ToArray(list, nullptr);
    // Stops the test on a wrong size, because the element read below needs the array to be filled.
    ASSERT_EQ(copy->maxLength, count);
    EXPECT_EQ(Text(vm::Array::Element<QorvObject*>(copy, 0)), "first");
    // The copy is an object[] whatever the elements are; this list holds a string, boxed integers
    // and a null.
    EXPECT_EQ(copy->object.klass->elementClass, qorv_defaults.objectClass);

    System_Collections_ArrayList_Clear(list, nullptr);
    EXPECT_EQ(System_Collections_ArrayList_get_Count(list, nullptr), 0);
    // An empty list still gives an array, of length 0, rather than null.
    EXPECT_EQ(System_Collections_ArrayList_ToArray(list, nullptr)->maxLength, 0);
}

// Uses a list of one element, so index 1 is the nearest one outside it. Reading, writing and
// removing must refuse it, while Insert accepts it as the end position and refuses 2.
TEST_F(CollectionsTest, AnArrayListRefusesIndexesOutsideItsElements)
{
    System_Collections_ArrayList_t* list = NewList();
    System_Collections_ArrayList_Add(list, Str("a"), nullptr);
    const std::string outOfRange = "System.ArgumentOutOfRangeException";
    EXPECT_EQ(Raises([&] { System_Collections_ArrayList_get_Item(list, 1, nullptr); }), outOfRange);
    EXPECT_EQ(Raises([&] { System_Collections_ArrayList_get_Item(list, -1, nullptr); }), outOfRange);
    EXPECT_EQ(Raises([&] { System_Collections_ArrayList_set_Item(list, 1, nullptr, nullptr); }), outOfRange);
    EXPECT_EQ(Raises([&] { System_Collections_ArrayList_RemoveAt(list, 1, nullptr); }), outOfRange);
    EXPECT_EQ(Raises([&] { System_Collections_ArrayList_Insert(list, 2, nullptr, nullptr); }), outOfRange);
    EXPECT_EQ(Raises([&] { System_Collections_ArrayList_Insert(list, -1, nullptr, nullptr); }), outOfRange);
    // The negative capacity is refused by the constructor, so allocation and construction both
    // happen inside the body whose exception is caught.
    EXPECT_EQ(Raises(
                  [&]
                  {
                      auto* sized = codegen::New<System_Collections_ArrayList_t>(Collections("ArrayList"));
                      System_Collections_ArrayList_ctor_Int32(sized, -1, nullptr);
                  }),
              outOfRange);
    // The refused calls must have left the list at one element; this insert then makes the count
    // 2.
    System_Collections_ArrayList_Insert(list, 1, Str("b"), nullptr); // at the end: allowed
    EXPECT_EQ(System_Collections_ArrayList_get_Count(list, nullptr), 2);
}

// Last in, first out past the first capacity; an empty stack refuses Peek and Pop.
TEST_F(CollectionsTest, AStackGivesItsElementsBackLastInFirstOut)
{
    auto* stack = codegen::New<System_Collections_Stack_t>(Collections("Stack"));
    // Capacity 0 is valid, so the first Push has to grow from nothing.
    System_Collections_Stack_ctor_Int32(stack, 0, nullptr);
    for (int32_t i = 0; i < 20; ++i)
        System_Collections_Stack_Push(stack, Int(i), nullptr);
    // Pushed last, so that the null is on top and is the first thing popped: 20 numbers and the
    // null make 21.
    System_Collections_Stack_Push(stack, nullptr, nullptr);
    EXPECT_EQ(System_Collections_Stack_get_Count(stack, nullptr), 21);
    EXPECT_TRUE(System_Collections_Stack_Contains(stack, nullptr, nullptr));
    EXPECT_TRUE(System_Collections_Stack_Contains(stack, Int(7), nullptr)) << "boxed values compare by value";
    // Here null is the stored element and not a sign of an empty stack; popping an empty one
    // raises instead.
    EXPECT_EQ(System_Collections_Stack_Pop(stack, nullptr), nullptr);
    // The popped null must no longer be found.
    EXPECT_FALSE(System_Collections_Stack_Contains(stack, nullptr, nullptr));
    // Peek leaves the element in place, which the array of 20 below confirms.
    EXPECT_EQ(IntOf(System_Collections_Stack_Peek(stack, nullptr)), 19);

    // ToArray lists the elements in the order Pop would give them: 19 at index 0 and the first
    // pushed, 0, at index 19.
    QorvArray* top = System_Collections_Stack_ToArray(stack, nullptr);
    ASSERT_EQ(top->maxLength, 20);
    EXPECT_EQ(IntOf(vm::Array::Element<QorvObject*>(top, 0)), 19);
    EXPECT_EQ(IntOf(vm::Array::Element<QorvObject*>(top, 19)), 0);
    std::vector<int32_t> popped;
    // Starting from 20 elements, the loop pops three times, at counts 20, 19 and 18.
    while (System_Collections_Stack_get_Count(stack, nullptr) > 17)
        popped.push_back(IntOf(System_Collections_Stack_Pop(stack, nullptr)));
    EXPECT_EQ(popped, (std::vector<int32_t>{19, 18, 17}));

    System_Collections_Stack_Clear(stack, nullptr);
    EXPECT_EQ(System_Collections_Stack_get_Count(stack, nullptr), 0);
    // Zero was at the bottom of the stack before Clear, so finding it would mean that cleared
    // elements are still searched.
    EXPECT_FALSE(System_Collections_Stack_Contains(stack, Int(0), nullptr));
    const std::string invalid = "System.InvalidOperationException";
    EXPECT_EQ(Raises([&] { System_Collections_Stack_Pop(stack, nullptr); }), invalid);
    EXPECT_EQ(Raises([&] { System_Collections_Stack_Peek(stack, nullptr); }), invalid);
    // Calls the constructor again on the existing stack, since just the refusal of the negative
    // capacity matters here.
    EXPECT_EQ(Raises([&] { System_Collections_Stack_ctor_Int32(stack, -1, nullptr); }),
              "System.ArgumentOutOfRangeException");
}

// The enumerator walks the elements, refuses Current outside them and notices changes.
TEST_F(CollectionsTest, AnArrayListEnumeratorStopsWhenTheListChanges)
{
    System_Collections_ArrayList_t* list = NewList();
    for (const char* text : {"x", "y", "z"})
        System_Collections_ArrayList_Add(list, Str(text), nullptr);
    // The enumerator is used through its interfaces alone, so the test does not depend on its
    // concrete class.
    QorvObject* enumerator = CallInterface<QorvObject*>(list, Collections("IEnumerable"),
                                                        System_Collections_IEnumerable_GetEnumerator_Slot);
    QorvClass* iEnumerator = Collections("IEnumerator");
    const std::string invalid = "System.InvalidOperationException";
    // Before the first MoveNext there is no current element, and reading it is an error rather
    // than null.
    EXPECT_EQ(Raises(
                  [&] {
                      CallInterface<QorvObject*>(enumerator, iEnumerator,
                                                 System_Collections_IEnumerator_get_Current_Slot);
                  }),
              invalid);
    EXPECT_EQ(Walk(enumerator), (std::vector<std::string>{"x", "y", "z"}));
    // Walk ended with MoveNext returning false, so the position is now past the last element and
    // Current is refused again.
    EXPECT_EQ(Raises(
                  [&] {
                      CallInterface<QorvObject*>(enumerator, iEnumerator,
                                                 System_Collections_IEnumerator_get_Current_Slot);
                  }),
              invalid);
    // Reset puts the enumerator back before the first element, and the second walk must give the
    // same three strings.
    CallInterface<void>(enumerator, iEnumerator, System_Collections_IEnumerator_Reset_Slot);
    EXPECT_EQ(Walk(enumerator), (std::vector<std::string>{"x", "y", "z"}));

    CallInterface<void>(enumerator, iEnumerator, System_Collections_IEnumerator_Reset_Slot);
    // Moves onto "x" first, so the change below happens in the middle of a walk.
    EXPECT_TRUE(CallInterface<bool>(enumerator, iEnumerator, System_Collections_IEnumerator_MoveNext_Slot));
    // Replacing an element leaves the count at 3, so comparing counts would not reveal this
    // change; it must still end the enumeration.
    System_Collections_ArrayList_set_Item(list, 2, Str("changed"), nullptr);
    EXPECT_EQ(
        Raises(
            [&]
            { CallInterface<bool>(enumerator, iEnumerator, System_Collections_IEnumerator_MoveNext_Slot); }),
        invalid);
    // Reset does not revive an enumerator whose list has changed; a new one has to be requested.
    EXPECT_EQ(
        Raises([&]
               { CallInterface<void>(enumerator, iEnumerator, System_Collections_IEnumerator_Reset_Slot); }),
        invalid);
}

// Keys of several classes (strings equal by text, boxed integers by value) through IDictionary;
// growing past the first capacity keeps every entry.
TEST_F(CollectionsTest, AHashtableFindsKeysByEqualityThroughIDictionary)
{
    System_Collections_Hashtable_t* table = NewTable();
    QorvClass* iDictionary = Collections("IDictionary");
    // Stores i * 10 under i, so a lookup that lands on the wrong entry gives a visibly wrong
    // value.
    for (int32_t i = 0; i < 50; ++i)
        CallInterface<void>(table, iDictionary, System_Collections_IDictionary_Add_Slot, Int(i), Int(i * 10));
    CallInterface<void>(table, iDictionary, System_Collections_IDictionary_Add_Slot, Str("alert"),
                        Str("Hello"));
    EXPECT_EQ(CallInterface<int32_t>(table, Collections("ICollection"),
                                     System_Collections_ICollection_get_Count_Slot),
              51);
    // Reads each number back after the additions are done, so entries added before the table grew
    // are checked as well.
    for (int32_t i = 0; i < 50; ++i)
        EXPECT_EQ(IntOf(CallInterface<QorvObject*>(table, iDictionary,
                                                   System_Collections_IDictionary_get_Item_Slot, Int(i))),
                  i * 10);
    EXPECT_EQ(Text(System_Collections_Hashtable_get_Item(table, Str("alert"), nullptr)), "Hello")
        << "another string object with the same text finds the entry";
    // An absent key gives null and no error. A stored null looks the same, and ContainsKey tells
    // the two apart.
    EXPECT_EQ(System_Collections_Hashtable_get_Item(table, Str("missing"), nullptr), nullptr);
    EXPECT_TRUE(
        CallInterface<bool>(table, iDictionary, System_Collections_IDictionary_Contains_Slot, Int(49)));
    EXPECT_FALSE(System_Collections_Hashtable_ContainsKey(table, Int(50), nullptr));
    // 490 is the value stored under the last number, 49. No entry holds 491, so the second search
    // has to fail.
    EXPECT_TRUE(System_Collections_Hashtable_ContainsValue(table, Int(490), nullptr));
    EXPECT_FALSE(System_Collections_Hashtable_ContainsValue(table, Int(491), nullptr));

    // Assigning to an existing key replaces its value and assigning to a new key adds an entry.
    // The count therefore goes from 51 to 52, not 53.
    CallInterface<void>(table, iDictionary, System_Collections_IDictionary_set_Item_Slot, Str("alert"),
                        Str("Bye"));
    CallInterface<void>(table, iDictionary, System_Collections_IDictionary_set_Item_Slot, Str("badge"),
                        Int(3));
    EXPECT_EQ(Text(System_Collections_Hashtable_get_Item(table, Str("alert"), nullptr)), "Bye");
    EXPECT_EQ(System_Collections_Hashtable_get_Count(table, nullptr), 52);
}

TEST_F(CollectionsTest, AHashtableRefusesNullKeysAndAddingAKeyTwice)
{
    System_Collections_Hashtable_t* table = NewTable();
    // The stored value is null, so the second Add must detect the duplicate by its key; testing
    // the old value for null would miss it.
    System_Collections_Hashtable_Add(table, Str("key"), nullptr, nullptr);
    EXPECT_EQ(Raises([&] { System_Collections_Hashtable_Add(table, Str("key"), Int(1), nullptr); }),
              "System.ArgumentException");
    // The refused Add must not have overwritten the entry: its value would be 1 instead of null.
    EXPECT_EQ(System_Collections_Hashtable_get_Item(table, Str("key"), nullptr), nullptr)
        << "the first value stays";
    // Each body is one way to pass a null key: adding, reading, assigning, removing and asking.
    // All five must raise the same exception.
    for (auto body :
         std::vector<std::function<void()>>{
             [&] { System_Collections_Hashtable_Add(table, nullptr, Int(1), nullptr); },
             [&] { System_Collections_Hashtable_get_Item(table, nullptr, nullptr); },
             [&] { System_Collections_Hashtable_set_Item(table, nullptr, nullptr, nullptr); },
             [&] { System_Collections_Hashtable_Remove(table, nullptr, nullptr); },
             [&] { System_Collections_Hashtable_ContainsKey(table, nullptr, nullptr); }})
        EXPECT_EQ(Raises(body), "System.ArgumentNullException");
    // An empty table answers without hashing.
    EXPECT_EQ(Raises([&] { System_Collections_Hashtable_get_Item(NewTable(), nullptr, nullptr); }),
              "System.ArgumentNullException");
}

// Removed entries leave the chains intact and their slots are used again; a table without
// removals enumerates in the order of addition.
TEST_F(CollectionsTest, AHashtableReusesRemovedEntriesAndEnumeratesInEntryOrder)
{
    System_Collections_Hashtable_t* table = NewTable();
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (const char* name : names)
        System_Collections_Hashtable_Add(table, Str(name), Str(name), nullptr);
    // With no removals, the keys come out in the order they were added.
    EXPECT_EQ(WalkCollection(System_Collections_Hashtable_get_Keys(table, nullptr)),
              (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}));

    // The order of the two removals matters later: "c" frees the third slot first, then "f" frees
    // the sixth.
    System_Collections_Hashtable_Remove(table, Str("c"), nullptr);
    System_Collections_Hashtable_Remove(table, Str("f"), nullptr);
    System_Collections_Hashtable_Remove(table, Str("zz"), nullptr); // absent: nothing
    EXPECT_EQ(System_Collections_Hashtable_get_Count(table, nullptr), 6);
    // Checks each survivor, because unlinking an entry could cut off others that share its chain.
    for (const char* name : {"a", "b", "d", "e", "g", "h"})
        EXPECT_TRUE(System_Collections_Hashtable_ContainsKey(table, Str(name), nullptr)) << name;
    EXPECT_FALSE(System_Collections_Hashtable_ContainsKey(table, Str("c"), nullptr));
    // "x" takes the slot freed last, that of "f", and "y" then takes the one left by "c". This
    // gives a, b, y, d, e, x, g, h.
    System_Collections_Hashtable_Add(table, Str("x"), Str("x"), nullptr);
    System_Collections_Hashtable_Add(table, Str("y"), Str("y"), nullptr);
    QorvObject* values = System_Collections_Hashtable_get_Values(table, nullptr);
    // The values arrive as an ArrayList, which WalkCollection can enumerate through IEnumerable.
    EXPECT_EQ(values->klass, Collections("ArrayList"));
    EXPECT_EQ(WalkCollection(values), (std::vector<std::string>{"a", "b", "y", "d", "e", "x", "g", "h"}))
        << "the last removed slot is used first";

    System_Collections_Hashtable_Clear(table, nullptr);
    EXPECT_EQ(System_Collections_Hashtable_get_Count(table, nullptr), 0);
    EXPECT_FALSE(System_Collections_Hashtable_ContainsKey(table, Str("a"), nullptr));
    // Adds a key that was present before Clear. An entry left behind would make this a duplicate
    // and raise.
    System_Collections_Hashtable_Add(table, Str("a"), Int(1), nullptr);
    EXPECT_EQ(System_Collections_Hashtable_get_Count(table, nullptr), 1);
}

// The enumerator the engine walks: IDictionaryEnumerator's key, value and entry, the boxed entry
// as Current, and the errors after a change or outside the entries.
TEST_F(CollectionsTest, AHashtableEnumeratorGivesKeysValuesAndEntries)
{
    System_Collections_Hashtable_t* table = NewTable();
    System_Collections_Hashtable_Add(table, Str("alert"), Str("Hi"), nullptr);
    System_Collections_Hashtable_Add(table, Str("badge"), Int(2), nullptr);
    // The same object is called through IEnumerator for movement and through IDictionaryEnumerator
    // for the entry's parts.
    QorvObject* enumerator = CallInterface<QorvObject*>(table, Collections("IEnumerable"),
                                                        System_Collections_IEnumerable_GetEnumerator_Slot);
    QorvClass* iEnumerator = Collections("IEnumerator");
    QorvClass* iEntries = Collections("IDictionaryEnumerator");
    const std::string invalid = "System.InvalidOperationException";
    // Key follows the same rule as Current: it is refused until MoveNext has reached an entry.
    EXPECT_EQ(Raises(
                  [&] {
                      CallInterface<QorvObject*>(enumerator, iEntries,
                                                 System_Collections_IDictionaryEnumerator_get_Key_Slot);
                  }),
              invalid);

    // Asserted rather than expected, as the reads that follow need the enumerator to stand on an
    // entry.
    ASSERT_TRUE(CallInterface<bool>(enumerator, iEnumerator, System_Collections_IEnumerator_MoveNext_Slot));
    EXPECT_EQ(Text(CallInterface<QorvObject*>(enumerator, iEntries,
                                              System_Collections_IDictionaryEnumerator_get_Key_Slot)),
              "alert");
    EXPECT_EQ(Text(CallInterface<QorvObject*>(enumerator, iEntries,
                                              System_Collections_IDictionaryEnumerator_get_Value_Slot)),
              "Hi");
    QorvObject* current =
        CallInterface<QorvObject*>(enumerator, iEnumerator, System_Collections_IEnumerator_get_Current_Slot);
    // Current boxes the entry. The class is asserted before the payload is read as a
    // DictionaryEntry, because the cast below checks nothing.
    ASSERT_EQ(current->klass, Collections("DictionaryEntry"));
    auto* entry = static_cast<System_Collections_DictionaryEntry_t*>(vm::Object::Unbox(current));
    EXPECT_EQ(Text(System_Collections_DictionaryEntry_get_Key(entry, nullptr)), "alert");
    ASSERT_TRUE(CallInterface<bool>(enumerator, iEnumerator, System_Collections_IEnumerator_MoveNext_Slot));
    // Entry returns the structure by value, so the result type given to CallInterface must be the
    // structure itself and not an object pointer.
    System_Collections_DictionaryEntry_t second = CallInterface<System_Collections_DictionaryEntry_t>(
        enumerator, iEntries, System_Collections_IDictionaryEnumerator_get_Entry_Slot);
    EXPECT_EQ(Text(second._key), "badge");
    EXPECT_EQ(IntOf(second._value), 2);
    // There are two entries, so the third MoveNext returns false, after which Value is refused.
    EXPECT_FALSE(CallInterface<bool>(enumerator, iEnumerator, System_Collections_IEnumerator_MoveNext_Slot));
    EXPECT_EQ(Raises(
                  [&]
                  {
                      CallInterface<QorvObject*>(enumerator, iEntries,
                                                 System_Collections_IDictionaryEnumerator_get_Value_Slot);
                  }),
              invalid);

    CallInterface<void>(enumerator, iEnumerator, System_Collections_IEnumerator_Reset_Slot);
    // Adds a third key after Reset, so the error below comes from the change to the table and not
    // from standing past the end.
    System_Collections_Hashtable_set_Item(table, Str("sound"), Str("ding"), nullptr);
    EXPECT_EQ(
        Raises(
            [&]
            { CallInterface<bool>(enumerator, iEnumerator, System_Collections_IEnumerator_MoveNext_Slot); }),
        invalid);
}

} // namespace

} // namespace qorv::corlib::test
