// The generic collection, type and random-index helpers and the typed lookups of managers'
// current objects (Managed/Skarrow/Framework/Helpers.decl, the timed event manager of
// TimedEvents.decl).
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KeyedSelection.h"
#include "Skarrow/LoggingRandomGenerator.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/ValueSerializer.h"
#include "mscorlib/Version.h"
#include "SkarrowTests/GenericInstances.h"
#include "TestSupport/LogCapture.h"

namespace
{
using IntList = System_Collections_Generic_List_1_Int32_t;
using IntListOps = qorv::corlib::ListOps<IntList, int32_t>;
using ObjectList = System_Collections_Generic_List_1_Object_t;
using ObjectListOps = qorv::corlib::ListOps<ObjectList, QorvObject*>;

// Runs instantiated generic helpers on lists, maps, arrays and events built from native code, and
// compares the results with plain values or with a twin object. The builders need the runtime
// class of each closed generic type: they take it from a declared field of that type, or let the
// serializer make the list. The random tests rest on determinism, since two generators with one
// seed agree only while both have made the same draws. Identity matters as well: some helpers
// compare by Equals and others by reference, so tests choose between reusing an object and making
// an equal one.
class GameHelpers : public GameServicesTest
{
protected:
    // Looks in the test assembly alone; classes of the game itself come from GameClass.
    static QorvClass* TestClass(const char* name)
    {
        return Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", name);
    }
    static IntList* Ints(std::initializer_list<int32_t> items)
    {
        // The list class is the declared type of SaveRecord.levels. That field has to stay a list
        // of int32, because ListOps works on the object through the IntList layout without
        // checking it.
        IntList* list = IntListOps::New(qorv::vm::Class::FromType(
            qorv::vm::Field::GetType(qorv::vm::Class::GetFieldFromName(TestClass("SaveRecord"), "levels"))));
        for (int32_t item : items)
            IntListOps::Add(list, item);
        return list;
    }
    // List<object>, the serializer's list class.
    static ObjectList* Objects(std::initializer_list<QorvObject*> items)
    {
        // Parsing an empty JSON array gives an empty list to fill. The cast is unchecked and
        // relies on the serializer's list class matching ObjectList.
        auto* list = reinterpret_cast<ObjectList*>(Skarrow_ValueSerializer_Parse(Text("[]"), nullptr));
        for (QorvObject* item : items)
            ObjectListOps::Add(list, item);
        return list;
    }
    // Gives a new string object for each call, so two calls with one text are equal but not the
    // same reference. A test that needs the same reference keeps the result in a variable.
    static QorvObject* Word(const char* text) { return reinterpret_cast<QorvObject*>(Text(text)); }
    // The class of a field's type.
    static QorvClass* FieldClass(QorvClass* owner, const char* field)
    {
        // Gives the closed generic class, such as the int-to-int dictionary of
        // GameStats.placedByKind. Callers name a field whose type fits the Ops template they use,
        // as nothing compares the two.
        return qorv::vm::Class::FromType(
            qorv::vm::Field::GetType(qorv::vm::Class::GetFieldFromName(owner, field)));
    }
    static QorvArray* Bytes(std::initializer_list<uint8_t> items)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(items.size()));
        int32_t i = 0;
        // The element type given here must match the class the array was made with, since it sets
        // the stride of the writes.
        for (uint8_t item : items)
            qorv::codegen::ArrayElement<uint8_t>(array, i++) = item;
        return array;
    }
    static QorvArray* Words(std::initializer_list<const char*> items)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.objectClass, int32_t(items.size()));
        int32_t i = 0;
        // A null entry stays a null element instead of becoming a string, which lets the
        // comparison tests place nulls inside arrays.
        for (const char* item : items)
            qorv::codegen::ArrayElement<QorvObject*>(array, i++) = item != nullptr ? Word(item) : nullptr;
        return array;
    }
    // Constructors are called separately. The generators, the selection and the version get theirs
    // right after this step, while the tracked objects, the timed event manager and its events are
    // used without one.
    template <class T> static T* Made(QorvClass* klass) { return qorv::codegen::New<T>(klass); }
    // Each call starts the sequence of seed 11 anew, so a first draw can be predicted whatever
    // other generators have drawn.
    static Skarrow_RandomGenerator_t* Seeded11()
    {
        auto* generator = Made<Skarrow_RandomGenerator_t>(GameClass("RandomGenerator"));
        Skarrow_RandomGenerator_ctor(generator, 11, nullptr);
        return generator;
    }
};

TEST_F(GameHelpers, IsValidIndexChecksTheSignBeforeTheCollection)
{
    IntList* three = Ints({4, 5, 6});
    struct Case
    {
        IntList* list;
        int32_t index;
        bool valid;
    };
    // The null list with index -1 answers false without raising, which is possible only if the
    // sign is tested first. For three items, 2 is the last valid index and 3 is already outside.
    for (const Case& c : {Case{nullptr, -1, false}, Case{three, -1, false}, Case{three, 0, true},
                          Case{three, 2, true}, Case{three, 3, false}, Case{Ints({}), 0, false}})
        EXPECT_EQ(Skarrow_CollectionUtil_IsValidIndex__Int32(c.list, c.index, nullptr), c.valid) << c.index;
    // With an index that passes the sign test the null list is reached and raises; which exception
    // it is stays open here.
    EXPECT_FALSE(RaisedBy([] { Skarrow_CollectionUtil_IsValidIndex__Int32(nullptr, 0, nullptr); }).empty());
}

TEST_F(GameHelpers, AddRangeIfMissingTriesEveryItemAndAnswersWhetherAllWereAdded)
{
    IntList* target = Ints({});
    // The first 7 goes in and then makes the second one a duplicate, so the answer is false
    // although the target has grown to one item.
    EXPECT_FALSE(Skarrow_CollectionUtil_AddRangeIfMissing__Int32(target, Ints({7, 7}), nullptr));
    ASSERT_EQ(IntListOps::Count(target), 1);
    EXPECT_FALSE(Skarrow_CollectionUtil_AddRangeIfMissing__Int32(target, Ints({7, 8, 9}), nullptr));
    EXPECT_EQ(IntListOps::Count(target), 3) << "items after a refused one are still tried";
    EXPECT_TRUE(Skarrow_CollectionUtil_AddRangeIfMissing__Int32(target, Ints({1, 2}), nullptr));
    // No item is refused in an empty range, so the answer is true.
    EXPECT_TRUE(Skarrow_CollectionUtil_AddRangeIfMissing__Int32(target, Ints({}), nullptr));
    // Every item is already present, so nothing is added while the list is both source and target,
    // and the count stays at 3 + 2 = 5.
    EXPECT_FALSE(Skarrow_CollectionUtil_AddRangeIfMissing__Int32(target, target, nullptr)) << "its own items";
    EXPECT_EQ(IntListOps::Count(target), 5);

    // References compare with their own Equals: an equal text is a present item.
    ObjectList* words = Objects({Word("lane")});
    EXPECT_TRUE(Skarrow_CollectionUtil_Contains__Object(words, Word("lane"), nullptr));
    EXPECT_FALSE(Skarrow_CollectionUtil_AddIfMissing__Object(words, Word("lane"), nullptr));
    // Null is an item like others: it is added once here and refused in the next call, which still
    // adds "coin". That leaves lane, null and coin, three items.
    EXPECT_TRUE(Skarrow_CollectionUtil_AddIfMissing__Object(words, nullptr, nullptr));
    EXPECT_FALSE(
        Skarrow_CollectionUtil_AddRangeIfMissing__Object(words, Objects({nullptr, Word("coin")}), nullptr));
    EXPECT_EQ(ObjectListOps::Count(words), 3);
}

TEST_F(GameHelpers, CopyDictionaryKeepsTheSourcesEntriesInOrderInAMapOfItsOwn)
{
    using IntMap = System_Collections_Generic_Dictionary_2_Int32_Int32_t;
    using IntMapOps = qorv::corlib::DictionaryOps<IntMap, int32_t, int32_t>;
    using ObjectMap = System_Collections_Generic_Dictionary_2_Object_Object_t;
    using ObjectMapOps = qorv::corlib::DictionaryOps<ObjectMap, QorvObject*, QorvObject*>;
    // Collects the pairs in iteration order, so comparing two results checks the order as well as
    // the content.
    auto entries = [](IntMap* map)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        IntMapOps::ForEach(map, [&](int32_t key, int32_t value) { out.emplace_back(key, value); });
        return out;
    };
    IntMap* source = IntMapOps::New(FieldClass(GameClass("GameStats"), "placedByKind"), 0, nullptr);
    IntMap* empty = Skarrow_CollectionUtil_CopyDictionary__Int32_Int32(source, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty, source);
    EXPECT_EQ(IntMapOps::Count(empty), 0);
    for (int32_t key : {5, 1, 9, 3})
        IntMapOps::Add(source, key, key * 10);
    // An add after a removal may land in the freed place, so the iteration order need not be the
    // order of the adds. The copy is therefore compared with the source and not with a fixed list.
    // The keys left are 5, 9, 3 and 7.
    IntMapOps::Remove(source, 1);
    IntMapOps::Add(source, 7, 70);
    IntMap* copy = Skarrow_CollectionUtil_CopyDictionary__Int32_Int32(source, nullptr);
    EXPECT_EQ(entries(copy), entries(source)) << "the source's order, removed entries left out";
    EXPECT_EQ(IntMapOps::Count(copy), 4);
    // Both a changed value and a new key in the source must stay out of the copy, which keeps 5 *
    // 10 = 50.
    IntMapOps::Set(source, 5, -1);
    IntMapOps::Add(source, 11, 110);
    EXPECT_EQ(IntMapOps::Get(copy, 5), 50) << "the copy is a map of its own";
    EXPECT_FALSE(IntMapOps::ContainsKey(copy, 11));
    EXPECT_NE(RaisedBy([] { Skarrow_CollectionUtil_CopyDictionary__Int32_Int32(nullptr, nullptr); })
                  .find("System.NullReferenceException"),
              std::string::npos);

    // Reference keys compare with their own Equals in the copy: an equal text finds its entry.
    ObjectMap* words = ObjectMapOps::New(FieldClass(GameClass("KeyedSelection"), "entries"), 0, nullptr);
    ObjectMapOps::Add(words, Word("lane"), Word("one"));
    // An entry with a null value is still an entry: it counts towards the 2 and reads back as
    // null.
    ObjectMapOps::Add(words, Word("coin"), nullptr);
    ObjectMap* wordCopy = Skarrow_CollectionUtil_CopyDictionary__Object_Object(words, nullptr);
    EXPECT_EQ(ObjectMapOps::Count(wordCopy), 2);
    EXPECT_TRUE(ObjectMapOps::ContainsKey(wordCopy, Word("lane")));
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(ObjectMapOps::Get(wordCopy, Word("lane")))), "one");
    EXPECT_EQ(ObjectMapOps::Get(wordCopy, Word("coin")), nullptr);
}

TEST_F(GameHelpers, CloneAsksTheItemForItsCloneAndChecksItsType)
{
    QorvClass* versionClass = Scripting::FindClassOptional("mscorlib.dll", "System", "Version");
    // The lookup may find nothing, so the test stops here before it allocates from the class.
    ASSERT_NE(versionClass, nullptr);
    auto* version = qorv::codegen::New<System_Version_t>(versionClass);
    System_Version_ctor_Int32_Int32(version, 4, 2, nullptr);
    System_Version_t* clone = Skarrow_CollectionUtil_Clone__System_Version(version, nullptr);
    ASSERT_NE(clone, nullptr);
    // Compares pointers, so the clone has to be a second object; the getters then show that 4 and
    // 2 were carried over.
    EXPECT_NE(clone, version);
    EXPECT_EQ(System_Version_get_Major(clone, nullptr), 4);
    EXPECT_EQ(System_Version_get_Minor(clone, nullptr), 2);
    // A text's clone is the text itself; a list is not cloneable; null raises.
    QorvObject* word = Word("lane");
    EXPECT_EQ(Skarrow_CollectionUtil_Clone__Object(word, nullptr), word);
    EXPECT_NE(
        RaisedBy([&]
                 { Skarrow_CollectionUtil_Clone__Object(reinterpret_cast<QorvObject*>(Ints({1})), nullptr); })
            .find("System.InvalidCastException"),
        std::string::npos);
    EXPECT_NE(RaisedBy([] { Skarrow_CollectionUtil_Clone__Object(nullptr, nullptr); })
                  .find("System.NullReferenceException"),
              std::string::npos);
}

TEST_F(GameHelpers, SequenceEqualCases)
{
    struct Case
    {
        QorvArray* a;
        QorvArray* b;
        bool equal;
    };
    QorvArray* same = Bytes({1, 2});
    // Null equals only null, and an empty array differs from it on either side. {1} against {1, 1}
    // agrees in every shared position, so the lengths must be compared too.
    const Case bytes[] = {{nullptr, nullptr, true},
                          {Bytes({}), nullptr, false},
                          {nullptr, Bytes({}), false},
                          {Bytes({}), Bytes({}), true},
                          {Bytes({1, 2}), Bytes({1, 2}), true},
                          {Bytes({1, 2}), Bytes({1, 3}), false},
                          {Bytes({1}), Bytes({1, 1}), false},
                          {same, same, true}};
    for (const Case& c : bytes)
        EXPECT_EQ(Skarrow_ArrayUtil_SequenceEqual__Byte(c.a, c.b, nullptr), c.equal);
    // Equal texts here are separate strings, so elements compare by content. The last row has the
    // null on the left, where calling Equals on the element itself would raise.
    const Case words[] = {{Words({"a", nullptr}), Words({"a", nullptr}), true},
                          {Words({"a", nullptr}), Words({"a", "b"}), false},
                          {Words({nullptr}), Words({"b"}), false}};
    for (const Case& c : words)
        EXPECT_EQ(Skarrow_ArrayUtil_SequenceEqual__Object(c.a, c.b, nullptr), c.equal);
}

TEST_F(GameHelpers, IsExactlyRefusesSubclasses)
{
    EXPECT_TRUE(
        Skarrow_TypeUtil_IsExactly__SkarrowTests_TrackedA(Made<QorvObject>(TestClass("TrackedA")), nullptr));
    // A C# "is" test would also accept a derived class; the exact test must not.
    EXPECT_FALSE(
        Skarrow_TypeUtil_IsExactly__SkarrowTests_TrackedA(Made<QorvObject>(TestClass("TrackedB")), nullptr));
    // The text spells the type's name, but the class of the object decides, and that is string.
    EXPECT_FALSE(Skarrow_TypeUtil_IsExactly__SkarrowTests_TrackedA(Word("TrackedA"), nullptr));
    // Unlike "is", which answers false for null, this reads the object's type and so raises.
    EXPECT_EQ(RaisedBy([] { Skarrow_TypeUtil_IsExactly__SkarrowTests_TrackedA(nullptr, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
}

TEST_F(GameHelpers, RandomIndexIsTheGeneratorsRangeOverTheCount)
{
    auto* first = Made<Skarrow_RandomGenerator_t>(GameClass("RandomGenerator"));
    Skarrow_RandomGenerator_ctor(first, 11, nullptr);
    auto* twin = Made<Skarrow_RandomGenerator_t>(GameClass("RandomGenerator"));
    Skarrow_RandomGenerator_ctor(twin, 11, nullptr);
    IntList* three = Ints({1, 2, 3});
    // Each pass advances both generators by one call. If RandomIndex drew more often or with other
    // bounds than 0 and 3, the sequences would drift apart within the 50 passes.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Skarrow_RandomGenerator_RandomIndex__Int32(first, three, nullptr),
                  Skarrow_RandomGenerator_Range_Int32_Int32(twin, 0, 3, nullptr));
    // The twin makes no matching call here, so a draw by the first generator would put the two a
    // step apart in the NextUInt comparison that follows.
    EXPECT_EQ(Skarrow_RandomGenerator_RandomIndex__Int32(first, Ints({}), nullptr), 0);
    EXPECT_EQ(Skarrow_RandomGenerator_NextUInt(first, nullptr),
              Skarrow_RandomGenerator_NextUInt(twin, nullptr))
        << "an empty collection draws nothing";
    auto* second = Made<Skarrow_LoggingRandomGenerator_t>(GameClass("LoggingRandomGenerator"));
    Skarrow_LoggingRandomGenerator_ctor_UInt32(second, 11, nullptr);
    // The expected value comes from a fresh generator because first and twin have already moved
    // along their sequences.
    EXPECT_EQ(Skarrow_LoggingRandomGenerator_RandomIndex__Object(
                  second, Objects({Word("a"), Word("b"), Word("c")}), nullptr),
              Skarrow_RandomGenerator_Range_Int32_Int32(Seeded11(), 0, 3, nullptr));
}

TEST_F(GameHelpers, ElementForKeyFallsBackToTheElementAfterTheLastKey)
{
    auto* selection = Made<Skarrow_KeyedSelection_t>(GameClass("KeyedSelection"));
    Skarrow_KeyedSelection_ctor(selection, nullptr);
    QorvObject* k1 = Word("k1");
    QorvObject* k2 = Word("k2");
    // The order of these calls gives the positions: k2 is at 1 and so selects "b" from the list
    // below.
    Skarrow_KeyedSelection_Set(selection, k1, nullptr, nullptr);
    Skarrow_KeyedSelection_Set(selection, k2, nullptr, nullptr);
    ObjectList* list = Objects({Word("a"), Word("b"), Word("c")});
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(
                  Skarrow_KeyedSelection_ElementForKey__Object(selection, list, k2, nullptr))),
              "b");
    // An unknown key gets the position after the last key, 2 for two keys, which selects "c".
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(
                  Skarrow_KeyedSelection_ElementForKey__Object(selection, list, Word("other"), nullptr))),
              "c");
    // k2 stands at position 1, beyond a list of one element; the answer is null and not an
    // exception.
    EXPECT_EQ(Skarrow_KeyedSelection_ElementForKey__Object(selection, Objects({Word("a")}), k2, nullptr),
              nullptr);
    // This "k1" is a new string with the same text, so it is not found and gets the position 2 of
    // an unknown key.
    EXPECT_EQ(Skarrow_KeyedSelection_PositionOf(selection, Word("k1"), nullptr), 2)
        << "keys match by reference";
}

TEST_F(GameHelpers, GetActiveEventGivesTheActiveEventOfItsClassAndLogsAMismatchOnce)
{
    auto* manager = Made<Skarrow_TimedEventManager_t>(GameClass("TimedEventManager"));
    // Has to be in place before the first lookup, since the test also checks that lookups without
    // a mismatch log nothing.
    LogCapture log;
    EXPECT_EQ(Skarrow_TimedEventManager_GetActiveEvent__SkarrowTests_RunEvent(manager, nullptr), nullptr);
    auto* run = Made<Skarrow_BasicTimedEvent_t>(TestClass("RunEvent"));
    Skarrow_TimedEventManager_set_CurrentEvent(manager, reinterpret_cast<QorvObject*>(run), nullptr);
    EXPECT_EQ(Skarrow_TimedEventManager_GetActiveEvent__SkarrowTests_RunEvent(manager, nullptr), nullptr)
        << "inactive";
    EXPECT_TRUE(log.Messages().empty());
    // This write is the one change between the lookup that gave null and the next one that finds
    // the event, so the id decides whether an event is active.
    run->id = 1;
    // The two pointers have different static types; as void* they are compared for identity alone.
    EXPECT_EQ(reinterpret_cast<void*>(
                  Skarrow_TimedEventManager_GetActiveEvent__SkarrowTests_RunEvent(manager, nullptr)),
              reinterpret_cast<void*>(run));
    EXPECT_TRUE(log.Messages().empty());
    // The current event is still the active RunEvent. Asking for another class gives null and one
    // error that names the class asked for, not the one present.
    EXPECT_EQ(Skarrow_TimedEventManager_GetActiveEvent__SkarrowTests_BoardEvent(manager, nullptr), nullptr);
    // Stops the test on any other count, as the lines below read the first message.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
    EXPECT_NE(log.Messages()[0].message.find("SkarrowTests.BoardEvent"), std::string::npos)
        << log.Messages()[0].message;
}
} // namespace
