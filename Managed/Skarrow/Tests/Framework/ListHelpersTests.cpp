// The list helpers (ListHelpers.decl) and the seeded generators' choices (Random.decl: Pick,
// PickOther): sorted insertion, joining, swapping, and PickOther's draw bounds and fallback.
#include <gtest/gtest.h>
#include <algorithm>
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
#include "Skarrow/Logger.h"
#include "Skarrow/LoggingRandomGenerator.h"
#include "Skarrow/RandomGenerator.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/IntSequence.h"
#include "SkarrowTests/TextSequence.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/GenericInstances.h"

namespace ListHelpersTesting
{
using IntList = System_Collections_Generic_List_1_Int32_t;
using IntListOps = qorv::corlib::ListOps<IntList, int32_t>;

// The fixture converts between C++ vectors and managed lists and arrays, so a test can state its
// input and expected result as plain numbers. It also builds generators from fixed seeds. Two
// generators with the same seed give the same sequence, so a test can run a second one beside the
// first and compare picks or final states to learn which draws the tested code made.
class ListHelpersTest : public GameServicesTest
{
protected:
    // Builds a managed list holding the items in order. An empty vector gives an empty list, not
    // null, and the empty-input tests depend on that.
    static IntList* ListOf(const std::vector<int32_t>& items)
    {
        // The closed List<int> of the tests' record's field.
        QorvClass* record = Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", "SaveRecord");
        // The closed list class is read from the type of the record's "levels" field, so that
        // field has to stay a List<int>; IntListOps treats the object as one.
        IntList* list = IntListOps::New(qorv::vm::Class::FromType(
            qorv::vm::Field::GetType(qorv::vm::Class::GetFieldFromName(record, "levels"))));
        for (int32_t item : items)
            IntListOps::Add(list, item);
        return list;
    }
    // Copies the list out by index, so that EXPECT_EQ compares contents and order and prints both
    // sides when they differ.
    static std::vector<int32_t> Items(IntList* list)
    {
        std::vector<int32_t> items;
        for (int32_t i = 0; i < IntListOps::Count(list); ++i)
            items.push_back(IntListOps::Get(list, i));
        return items;
    }
    // Builds a managed Int32 array with the vector's length. An empty vector gives an array of
    // length 0, which the tests treat as a different input from a null array.
    static QorvArray* ArrayOf(const std::vector<int32_t>& items)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv::codegen::ClassFromName("System.Int32, mscorlib"),
                                                   int32_t(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            qorv::codegen::ArrayElement<int32_t>(array, int32_t(i)) = items[i];
        return array;
    }
    // Allocation and construction are two separate steps here, and the constructor call is what
    // puts the seed into the state. With seed 5 and no draw, the state still reads 5.
    static Skarrow_RandomGenerator_t* Seeded(uint32_t seed)
    {
        auto* generator = qorv::codegen::New<Skarrow_RandomGenerator_t>(GameClass("RandomGenerator"));
        Skarrow_RandomGenerator_ctor(generator, seed, nullptr);
        return generator;
    }
    static Skarrow_LoggingRandomGenerator_t* SeededLogging(uint32_t seed)
    {
        // The logger is built first because the generator's constructor takes it as an argument.
        // Each generator gets a logger of its own.
        auto* logger = qorv::codegen::New<Skarrow_Logger_t>(GameClass("Logger"));
        Skarrow_Logger_ctor(logger, 3, nullptr);
        auto* generator =
            qorv::codegen::New<Skarrow_LoggingRandomGenerator_t>(GameClass("LoggingRandomGenerator"));
        Skarrow_LoggingRandomGenerator_ctor_UInt32_Skarrow_Logger(generator, seed, logger, nullptr);
        return generator;
    }
    // The state of a generator of the seed after `draws` draws of Range(0, span).
    static uint32_t StateAfter(uint32_t seed, int draws, int32_t span)
    {
        // The twin makes the same Range calls that the tested generator is expected to make, so
        // equal states mean an equal number of draws. The span has to be the length of the tested
        // collection, for example 3 for [7, 7, 7].
        Skarrow_RandomGenerator_t* twin = Seeded(seed);
        for (int i = 0; i < draws; ++i)
            Skarrow_RandomGenerator_Range_Int32_Int32(twin, 0, span, nullptr);
        return twin->state;
    }
};

// Inserting must keep an already ascending list ascending, and each input list below is sorted
// beforehand. Equal integers can't be told apart, so the test does not show on which side of an
// equal element the new one lands.
TEST_F(ListHelpersTest, AddSortedKeepsAscendingOrder)
{
    struct Case
    {
        std::vector<int32_t> list;
        int32_t item;
        std::vector<int32_t> expected;
    };
    // The cases cover an empty list, the front, the end, both halves of an even-sized list and
    // duplicates at each of those places. Adding 4 to [1, 3, 5, 7] must land at index 2, and
    // adding 6 at index 3. Adding 9 to [1, 9] must give [1, 9, 9] without running past the end.
    for (const Case& c : {Case{{}, 3, {3}}, Case{{1, 5, 9}, 5, {1, 5, 5, 9}}, Case{{1, 5}, 0, {0, 1, 5}},
                          Case{{1, 9}, 9, {1, 9, 9}}, Case{{1, 3, 5, 7}, 4, {1, 3, 4, 5, 7}},
                          Case{{1, 3, 5, 7}, 6, {1, 3, 5, 6, 7}}, Case{{2, 2}, 2, {2, 2, 2}},
                          Case{{4}, 4, {4, 4}}, Case{{4, 8}, 4, {4, 4, 8}}})
    {
        IntList* list = ListOf(c.list);
        Skarrow_ListUtil_AddSorted__Int32(list, c.item, nullptr);
        EXPECT_EQ(Items(list), c.expected) << "item " << c.item;
    }
}

// Covers the list form of JoinToString, which takes a separator, and StringUtil's Join, which
// takes none and puts ", " between elements.
TEST_F(ListHelpersTest, JoiningTexts)
{
    EXPECT_EQ(Utf8(Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_List_1_M0_String__Int32(
                  ListOf({1, 2}), Text(", "), nullptr)),
              "1, 2");
    EXPECT_EQ(Utf8(Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_List_1_M0_String__Int32(
                  ListOf({-7}), Text("--"), nullptr)),
              "-7");
    EXPECT_EQ(Utf8(Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_List_1_M0_String__Int32(
                  ListOf({}), Text(", "), nullptr)),
              "");
    // A null separator is accepted as long as the list is empty, because there is no element to
    // join.
    EXPECT_EQ(Utf8(Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_List_1_M0_String__Int32(
                  ListOf({}), nullptr, nullptr)),
              "");
    // With a single element a null separator raises an error, even though a separator would not
    // appear in the result. Callers therefore can't pass null for lists they expect to be short.
    // Only the fact that something is raised is checked, not which exception.
    EXPECT_NE(RaisedBy(
                  [&]
                  {
                      Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_List_1_M0_String__Int32(
                          ListOf({1}), nullptr, nullptr);
                  }),
              "");

    EXPECT_EQ(Utf8(Skarrow_StringUtil_Join__Int32(ArrayOf({}), nullptr)), "");
    EXPECT_EQ(Utf8(Skarrow_StringUtil_Join__Int32(ArrayOf({4}), nullptr)), "4");
    EXPECT_EQ(Utf8(Skarrow_StringUtil_Join__Int32(ArrayOf({1, 2, 3}), nullptr)), "1, 2, 3");
    // Index 1 is never assigned and stays null. Join writes a null string as empty text and keeps
    // both separators around it, hence "a, , b"; JoinToString raises an error for a null element
    // instead.
    QorvArray* texts = qorv::codegen::NewArray(qorv::codegen::ClassFromName("System.String, mscorlib"), 3);
    qorv::codegen::ArrayElement<QorvString*>(texts, 0) = Text("a");
    qorv::codegen::ArrayElement<QorvString*>(texts, 2) = Text("b");
    EXPECT_EQ(Utf8(Skarrow_StringUtil_Join__String(texts, nullptr)), "a, , b");
}

// The sequence forms walk any IEnumerable<T> (here over a growable list, through its own
// enumerator): JoinToString drops the last separator, a null element is the null-reference error.
TEST_F(ListHelpersTest, JoiningASequence)
{
    // Wraps a growable list in an IntSequence, so the helper sees only an enumerable object and
    // can't take a path meant for List<T>. The cast to QorvObject matches the parameter type of
    // the sequence forms.
    auto ints = [](const std::vector<int32_t>& items)
    {
        auto* list = SkarrowTests_ContainerHandlers_NewIntList(nullptr);
        for (int32_t item : items)
            Skarrow_BufferList_1_Add_Int32(list, item, nullptr);
        auto* sequence = qorv::codegen::New<SkarrowTests_IntSequence_t>(
            Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", "IntSequence"));
        SkarrowTests_IntSequence_ctor(sequence, list, nullptr);
        return reinterpret_cast<QorvObject*>(sequence);
    };
    auto texts = [](const std::vector<const char*>& items)
    {
        auto* list = SkarrowTests_ContainerHandlers_NewTextList(nullptr);
        // A nullptr in the vector becomes a null element of the managed list; the null-element
        // check below relies on this.
        for (const char* item : items)
            Skarrow_BufferList_1_Add_String(list, item != nullptr ? qorv::codegen::NewString(item) : nullptr,
                                            nullptr);
        auto* sequence = qorv::codegen::New<SkarrowTests_TextSequence_t>(
            Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", "TextSequence"));
        SkarrowTests_TextSequence_ctor(sequence, list, nullptr);
        return reinterpret_cast<QorvObject*>(sequence);
    };
    struct Case
    {
        std::vector<int32_t> items;
        // nullptr stands for a null managed string, which is a different case from the empty
        // separator "".
        const char* separator;
        const char* joined;
    };
    // An empty separator is legal and simply runs the numbers together, so [3, 1, 2] gives "312".
    // The empty sequence gives "" with or without a separator, as in the list form.
    for (const Case& c :
         {Case{{1, 2}, ", ", "1, 2"}, Case{{-7}, "--", "-7"}, Case{{}, ", ", ""}, Case{{}, nullptr, ""},
          Case{{3, 1, 2}, "", "312"}, Case{{10, 20, 30}, " / ", "10 / 20 / 30"}})
        EXPECT_EQ(
            Utf8(
                Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_IEnumerable_1_M0_String__Int32(
                    ints(c.items), c.separator != nullptr ? Text(c.separator) : nullptr, nullptr)),
            c.joined)
            << c.joined;
    EXPECT_EQ(
        Utf8(Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_IEnumerable_1_M0_String__String(
            texts({"a", "b"}), Text(", "), nullptr)),
        "a, b");
    // The whole text is compared here, so both the exception type and its message are fixed. The
    // null comes second, after "a" has already been read, so a failure in the middle of the walk
    // must still reach the caller.
    EXPECT_EQ(
        RaisedBy(
            [&]
            {
                Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_IEnumerable_1_M0_String__String(
                    texts({"a", nullptr}), Text(", "), nullptr);
            }),
        "System.NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_NE(
        RaisedBy(
            [&]
            {
                Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_IEnumerable_1_M0_String__Int32(
                    ints({1}), nullptr, nullptr);
            }),
        "");
    // A null sequence is an error, unlike an empty one, which joins to "".
    EXPECT_NE(
        RaisedBy(
            [&]
            {
                Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_IEnumerable_1_M0_String__Int32(
                    nullptr, Text(", "), nullptr);
            }),
        "");
    // The list form over strings: a null element is the same error.
    auto* textList = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>::New(
        qorv::codegen::ClassFromName(
            "System.Collections.Generic.List`1[[System.String, mscorlib]], mscorlib"));
    qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>::Add(textList, Text("x"));
    qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>::Add(textList, Text("y"));
    EXPECT_EQ(Utf8(Skarrow_EnumerableUtil_JoinToString_System_Collections_Generic_List_1_M0_String__String(
                  textList, Text("+"), nullptr)),
              "x+y");

    // RandomElement of a sequence: one of its elements; one element is always that one.
    for (int i = 0; i < 50; ++i)
    {
        // No generator is passed in, so the choice can't be predicted. The check is limited to the
        // range of the elements and repeated 50 times to give a stray index a chance to show.
        const int32_t element =
            Skarrow_ListUtil_RandomElement_System_Collections_Generic_IEnumerable_1_M0__Int32(ints({4, 5, 6}),
                                                                                              nullptr);
        ASSERT_TRUE(element >= 4 && element <= 6) << element;
        ASSERT_EQ(Skarrow_ListUtil_RandomElement_System_Collections_Generic_IEnumerable_1_M0__Int32(ints({9}),
                                                                                                    nullptr),
                  9);
    }
    // rfind with position 0 can match only at the start, so this tests the exception's type name
    // and leaves the rest of the message open. If nothing were raised, the search would return
    // npos and the check would fail.
    EXPECT_EQ(RaisedBy(
                  [&] {
                      Skarrow_ListUtil_RandomElement_System_Collections_Generic_IEnumerable_1_M0__Int32(
                          ints({}), nullptr);
                  })
                  .rfind("System.ArgumentOutOfRangeException", 0),
              0u);
}

TEST_F(ListHelpersTest, SwapIgnoresAnIndexAtTheCount)
{
    IntList* list = ListOf({1, 2, 3});
    // The count is 3, so index 3 is one past the last element. Swap must return without touching
    // the list, whichever of the two arguments holds that index.
    Skarrow_ListUtil_Swap__Int32(list, 3, 0, nullptr);
    Skarrow_ListUtil_Swap__Int32(list, 0, 3, nullptr);
    EXPECT_EQ(Items(list), (std::vector<int32_t>{1, 2, 3}));
    Skarrow_ListUtil_Swap__Int32(list, 0, 2, nullptr);
    EXPECT_EQ(Items(list), (std::vector<int32_t>{3, 2, 1}));
    // A negative index is not ignored like the index at the count: it raises an error. The list is
    // compared again afterwards to show that the failed swap left no half-finished exchange
    // behind.
    EXPECT_NE(RaisedBy([&] { Skarrow_ListUtil_Swap__Int32(list, -1, 0, nullptr); }), "");
    EXPECT_EQ(Items(list), (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(ListHelpersTest, ProcessWideShuffleAndRandomElementKeepTheElements)
{
    IntList* list = ListOf({1, 2, 3, 4, 5, 6});
    Skarrow_ListUtil_Shuffle__Int32(list, nullptr);
    std::vector<int32_t> items = Items(list);
    // The shuffled order is unpredictable, so the items are sorted before comparing. An element
    // lost or duplicated by the shuffle would still show up.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    for (int i = 0; i < 200; ++i)
    {
        const int32_t element =
            Skarrow_ListUtil_RandomElement_System_Collections_Generic_List_1_M0__Int32(list, nullptr);
        ASSERT_TRUE(element >= 1 && element <= 6) << element;
    }
    // An empty list has nothing to return, and the helper reports that as an error, not as a
    // default value such as 0.
    EXPECT_NE(RaisedBy(
                  [&] {
                      Skarrow_ListUtil_RandomElement_System_Collections_Generic_List_1_M0__Int32(ListOf({}),
                                                                                                 nullptr);
                  }),
              "");
}

// The first generator class gives up after 2 x length draws and answers the last drawn.
TEST_F(ListHelpersTest, FirstGeneratorPickOtherOnSevensGivesUpAfterSixDraws)
{
    // This generator is used again for the 1000 picks further down, which carry on from the state
    // left by its first call.
    Skarrow_RandomGenerator_t* random = Seeded(2468);
    // Each element equals the avoided value, so no draw can succeed. The call still returns 7,
    // which means callers must not assume that the result differs from the value they wanted to
    // avoid.
    EXPECT_EQ(Skarrow_RandomGenerator_PickOther_M0Array_M0__Int32(random, ArrayOf({7, 7, 7}), 7, nullptr), 7);
    // The array has three elements, so the limit is 2 x 3 = 6 draws. One draw more or fewer would
    // leave a different state and shift each later result of a seeded run.
    EXPECT_EQ(random->state, StateAfter(2468, 6, 3));

    // The list form starts again from the same seed and must use exactly as many draws as the
    // array form.
    Skarrow_RandomGenerator_t* listed = Seeded(2468);
    EXPECT_EQ(Skarrow_RandomGenerator_PickOther_System_Collections_Generic_List_1_M0_M0__Int32(
                  listed, ListOf({7, 7, 7}), 7, nullptr),
              7);
    EXPECT_EQ(listed->state, StateAfter(2468, 6, 3));

    // One element: answered without a draw, even when avoided.
    Skarrow_RandomGenerator_t* single = Seeded(5);
    EXPECT_EQ(Skarrow_RandomGenerator_PickOther_M0Array_M0__Int32(single, ArrayOf({7}), 7, nullptr), 7);
    // The state still equals the seed, so the one-element shortcut consumed nothing from the
    // sequence.
    EXPECT_EQ(single->state, 5u);
    // With one other element of three, all six draws miss it with chance (2/3)^6, about 9 %.
    int nines = 0;
    for (int i = 0; i < 1000; ++i)
        nines +=
            Skarrow_RandomGenerator_PickOther_M0Array_M0__Int32(random, ArrayOf({7, 9, 7}), 7, nullptr) == 9;
    // The expected share of nines is 1 - 64/729, about 0.912. Over 1000 picks the standard
    // deviation is about 0.009, so 0.03 leaves a little over three of them. The seed is fixed, so
    // the outcome is the same on each run.
    EXPECT_NEAR(nines / 1000.0, 1.0 - 64.0 / 729.0, 0.03);
    EXPECT_NE(
        RaisedBy([&]
                 { Skarrow_RandomGenerator_PickOther_M0Array_M0__Int32(random, ArrayOf({}), 7, nullptr); }),
        "");
    EXPECT_EQ(Skarrow_RandomGenerator_Pick_System_Collections_Generic_List_1_M0__Int32(Seeded(1), ListOf({4}),
                                                                                       nullptr),
              4);
}

// Pick is the element at Range(0, count) of the generator's own sequence: a twin of the same seed
// predicts every pick, for the list and the array form of both classes.
TEST_F(ListHelpersTest, PickTakesTheElementAtTheNextDraw)
{
    // The value 1 occurs twice, at indices 1 and 3, so a single pick can't tell those two apart;
    // the long run of picks does that work. The twin's span of 8 below is the length of this
    // vector and has to change with it.
    const std::vector<int32_t> items{3, 1, 4, 1, 5, 9, 2, 6};
    IntList* list = ListOf(items);
    QorvArray* array = ArrayOf(items);
    // Each form gets its own generator because a pick moves the state on. If two forms shared one,
    // the second would already be a draw ahead of the twin.
    Skarrow_RandomGenerator_t* fromList = Seeded(77);
    Skarrow_RandomGenerator_t* fromArray = Seeded(77);
    Skarrow_LoggingRandomGenerator_t* secondList = SeededLogging(77);
    Skarrow_LoggingRandomGenerator_t* secondArray = SeededLogging(77);
    Skarrow_RandomGenerator_t* twin = Seeded(77);
    for (int i = 0; i < 200; ++i)
    {
        // The twin draws exactly once per round. A form that used two draws for a pick would fall
        // out of step and soon miss the expected values.
        const int32_t expected =
            items[size_t(Skarrow_RandomGenerator_Range_Int32_Int32(twin, 0, 8, nullptr))];
        ASSERT_EQ(
            Skarrow_RandomGenerator_Pick_System_Collections_Generic_List_1_M0__Int32(fromList, list, nullptr),
            expected);
        ASSERT_EQ(Skarrow_RandomGenerator_Pick_M0Array__Int32(fromArray, array, nullptr), expected);
        ASSERT_EQ(Skarrow_LoggingRandomGenerator_Pick_System_Collections_Generic_List_1_M0__Int32(
                      secondList, list, nullptr),
                  expected);
        ASSERT_EQ(Skarrow_LoggingRandomGenerator_Pick_M0Array__Int32(secondArray, array, nullptr), expected);
    }
    // An empty array fails as an out-of-range array index, with the exact text fixed here. The
    // generator is no longer compared with the twin at this point, so it doesn't matter whether
    // the failed pick consumed a draw.
    EXPECT_EQ(RaisedBy([&] { Skarrow_RandomGenerator_Pick_M0Array__Int32(fromArray, ArrayOf({}), nullptr); }),
              "System.IndexOutOfRangeException: Index was outside the bounds of the array.");
    EXPECT_NE(RaisedBy([&] { Skarrow_RandomGenerator_Pick_M0Array__Int32(fromArray, nullptr, nullptr); }),
              "");
}

// The second class draws 16 times, logs, counts the others (none) and logs again.
TEST_F(ListHelpersTest, SecondGeneratorPickOtherOnSevensDrawsSixteenTimesAndLogsTwice)
{
    Skarrow_LoggingRandomGenerator_t* random = SeededLogging(2468);
    {
        // The capture lives in its own block, opened after the generator is built, so the count
        // covers this one call only.
        LogCapture log;
        EXPECT_EQ(Skarrow_LoggingRandomGenerator_PickOther_M0Array_M0__Int32(random, ArrayOf({7, 7, 7}), 7,
                                                                             nullptr),
                  7);
        EXPECT_EQ(log.Messages().size(), 2u);
    }
    // The number of draws is a fixed 16 whatever the length, while the first class would stop
    // after 6 for the same three elements. The two classes are therefore not interchangeable where
    // a seeded sequence must be reproduced.
    EXPECT_EQ(random->state, StateAfter(2468, 16, 3));

    Skarrow_LoggingRandomGenerator_t* listed = SeededLogging(2468);
    {
        LogCapture log;
        EXPECT_EQ(Skarrow_LoggingRandomGenerator_PickOther_System_Collections_Generic_List_1_M0_M0__Int32(
                      listed, ListOf({7, 7, 7}), 7, nullptr),
                  7);
        EXPECT_EQ(log.Messages().size(), 2u);
    }
    EXPECT_EQ(listed->state, StateAfter(2468, 16, 3));

    // [7, 9] avoiding 7 gives 9; a one-element array of the avoided value logs once.
    for (uint32_t seed = 1; seed < 50; ++seed)
        ASSERT_EQ(Skarrow_LoggingRandomGenerator_PickOther_M0Array_M0__Int32(SeededLogging(seed),
                                                                             ArrayOf({7, 9}), 7, nullptr),
                  9);
    LogCapture log;
    EXPECT_EQ(Skarrow_LoggingRandomGenerator_PickOther_M0Array_M0__Int32(SeededLogging(3), ArrayOf({7}), 7,
                                                                         nullptr),
              7);
    // The generator is created while this capture is open, so the single message also shows that
    // building it adds none of its own.
    EXPECT_EQ(log.Messages().size(), 1u);
}
} // namespace ListHelpersTesting
