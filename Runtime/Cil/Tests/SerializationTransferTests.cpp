// Script objects transferred through their command lists (Tests/Managed/VexelEngine/
// SerializationFixtures.decl): the stream the writer makes, the readers that read it back, the type
// tree, and what each functor does with missing nested objects and arrays.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "TestSupport/LogCapture.h"

namespace
{
using qorv::vm::Class;

// Maps each instance id to itself and ignores the flags, so a PPtrRemapper run with it changes no
// reference. What is left to observe is what the walk itself stores: nested objects and arrays.
struct KeepIDs : GenerateIDFunctor
{
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override { return id; }
};

// FilledCarrier and ExpectFilledValues belong together: a value changed in one has to change in
// the other, and in the word list that the writer test compares with.
class SerializationTransfer : public ScriptFieldTest
{
protected:
    // A Point element of a Point[] array: {x, y}.
    static int32_t* PointAt(QorvArray* array, int32_t index)
    {
        // The elements lie unboxed in the array, one elementSize apart, so the address is that of
        // x and index 1 of the result is y.
        return static_cast<int32_t*>(
            Scripting::GetArrayElementAddress(array, index, array->object.klass->elementSize));
    }
    // Carrier filled with before 1, inner 2, point {3, 4}, items [5, 6], points [{7, 8}], "abc",
    // after 9.
    static QorvObject* FilledCarrier()
    {
        QorvObject* carrier = New("Carrier");
        Field<int32_t>(carrier, "before") = 1;
        QorvObject* inner = New("Inner");
        Field<int32_t>(inner, "value") = 2;
        Field<QorvObject*>(carrier, "inner") = inner;
        // The reported offset of a struct's field counts the object header, although a struct
        // embedded in a class has none. The check below pins x at the header size, which is byte 0
        // of the embedded struct; that is why "point" with 0 extra bytes is x and with 4 is y.
        const int32_t pointX = Class::GetFieldFromName(TestClass("Point"), "x")->offset;
        Field<int32_t>(carrier, "point") = 3;
        Field<int32_t>(carrier, "point", 4) = 4;
        EXPECT_EQ(pointX, int32_t(qorv::vm::kObjectHeaderSize));
        QorvArray* items = Scripting::NewArray(TestClass("Inner"), 2);
        for (int32_t i = 0; i < 2; ++i)
        {
            // A new array of a class holds null references, so each element needs an object of its
            // own; the values become 5 and 6.
            QorvObject* item = New("Inner");
            Field<int32_t>(item, "value") = 5 + i;
            Scripting::SetArrayElement(items, i, item);
        }
        Field<QorvArray*>(carrier, "items") = items;
        QorvArray* points = Scripting::NewArray(TestClass("Point"), 1);
        PointAt(points, 0)[0] = 7;
        PointAt(points, 0)[1] = 8;
        Field<QorvArray*>(carrier, "points") = points;
        Field<QorvString*>(carrier, "label") = Scripting::NewStringFromUTF8("abc");
        Field<int32_t>(carrier, "after") = 9;
        return carrier;
    }

    // ASSERT_ macros return from the function they stand in, so this has to be void, and a failed
    // one leaves only this helper while the calling test goes on. The reader's name in each
    // message tells which of several calls failed.
    static void ExpectFilledValues(QorvObject* carrier, const char* reader)
    {
        EXPECT_EQ(Field<int32_t>(carrier, "before"), 1) << reader;
        QorvObject* inner = Field<QorvObject*>(carrier, "inner");
        ASSERT_NE(inner, nullptr) << reader;
        EXPECT_EQ(Field<int32_t>(inner, "value"), 2) << reader;
        EXPECT_EQ(Field<int32_t>(carrier, "point"), 3) << reader;
        EXPECT_EQ(Field<int32_t>(carrier, "point", 4), 4) << reader;
        QorvArray* items = Field<QorvArray*>(carrier, "items");
        ASSERT_NE(items, nullptr) << reader;
        // The lengths are asserted, not just expected, because the lines after them index into the
        // array.
        ASSERT_EQ(items->maxLength, 2) << reader;
        EXPECT_EQ(Field<int32_t>(Scripting::GetArrayElement(items, 0), "value"), 5) << reader;
        EXPECT_EQ(Field<int32_t>(Scripting::GetArrayElement(items, 1), "value"), 6) << reader;
        QorvArray* points = Field<QorvArray*>(carrier, "points");
        ASSERT_NE(points, nullptr) << reader;
        ASSERT_EQ(points->maxLength, 1) << reader;
        EXPECT_EQ(PointAt(points, 0)[0], 7) << reader;
        EXPECT_EQ(PointAt(points, 0)[1], 8) << reader;
        EXPECT_EQ(Text(Field<QorvString*>(carrier, "label")), "abc") << reader;
        EXPECT_EQ(Field<int32_t>(carrier, "after"), 9) << reader;
    }
};

// Lays out 32-bit words as stream bytes. The swap is relative to the machine: on a little-endian
// one, {1} gives 01 00 00 00, and with bigEndian set 00 00 00 01.
std::vector<uint8_t> Words(const std::vector<uint32_t>& words, bool bigEndian = false)
{
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
    {
        const uint32_t stored = bigEndian ? __builtin_bswap32(word) : word;
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&stored);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    return bytes;
}

// "abc" and one byte of alignment, as they lie in the stream whatever its byte order.
constexpr uint32_t kAbcWord = 0x00636261u;

TEST_F(SerializationTransfer, TheWriterLaysOutNestedClassesStructsArraysAndStringsInFieldOrder)
{
    QorvObject* carrier = FilledCarrier();
    CilScriptCache* cache = Cache(carrier->klass);
    const std::vector<uint8_t> bytes = Write(carrier, cache);
    // In order: before 1, inner's value 2, point 3 and 4, items as count 2 with 5 and 6, points as
    // count 1 with 7 and 8, the label as length 3 with its padded characters, after 9. Nested
    // classes and structs add no header of their own, so the total is 13 words or 52 bytes.
    EXPECT_EQ(bytes, Words({1, 2, 3, 4, 2, 5, 6, 1, 7, 8, 3, kAbcWord, 9}));

    // Every reader gives back the values, into objects without nested instances or arrays.
    QorvObject* read = New("Carrier");
    // Comparing the result with the stream's size catches a reader that stops early or runs past
    // the last field, even when the values happen to match.
    EXPECT_EQ(Read<StreamedReader>(bytes, read, cache), bytes.size());
    ExpectFilledValues(read, "reader");

    // The swapped stream is joined from three pieces because characters have no byte order: the
    // label's length 3 is swapped, the word holding "abc" is not, and the 9 after it is swapped
    // again.
    const std::vector<uint8_t> swapped = Words({1, 2, 3, 4, 2, 5, 6, 1, 7, 8, 3}, true);
    std::vector<uint8_t> swappedBytes = swapped;
    const std::vector<uint8_t> tail = Words({kAbcWord});
    swappedBytes.insert(swappedBytes.end(), tail.begin(), tail.end());
    const std::vector<uint8_t> last = Words({9}, true);
    swappedBytes.insert(swappedBytes.end(), last.begin(), last.end());
    QorvObject* readSwapped = New("Carrier");
    EXPECT_EQ(Read<SwappedStreamedReader>(swappedBytes, readSwapped, cache, kSwapEndianess),
              swappedBytes.size());
    ExpectFilledValues(readSwapped, "swapped reader");

    // The converting reader finds its way by a tree of the stored data, so the tree is generated
    // from the object that was written and not from the one being filled.
    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, carrier, cache);
    QorvObject* converted = New("Carrier");
    // The memory reader is given a pointer into bytes, which therefore has to stay alive and
    // unchanged until the reader has ended.
    MemoryCacheReader memory(bytes.data(), bytes.size());
    TypeTreeConvertingReader reader(tree, 0, kMemTempAlloc);
    reader.InitRead(memory, 0, bytes.size());
    TypeTreeConversionFunction converter = nullptr;
    // TransferScriptObject moves only the script's fields. The root node around them has to be
    // opened before and closed after, or the field lookups would have no parent node to search.
    reader.BeginTransfer("Base", "Carrier", &converter);
    TransferScriptObject(reader, converted, converted->klass, cache);
    reader.EndTransfer();
    reader.End();
    ExpectFilledValues(converted, "converting reader");
}

TEST_F(SerializationTransfer, TheConvertingReaderConvertsOtherTypesAndLeavesAbsentFieldsAlone)
{
    QorvObject* legacy = New("Legacy");
    // A negative short shows that the conversion to int keeps the sign: the stored 0xFFFE has to
    // come back as -2 and not as 65534.
    Field<int16_t>(legacy, "before") = -2;
    Field<int32_t>(legacy, "after") = 9;
    const std::vector<uint8_t> bytes = Write(legacy, nullptr);
    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, legacy, nullptr);

    QorvObject* carrier = New("Carrier");
    // Values are put into fields that Legacy does not store, so that a reader which cleared or
    // replaced them would be noticed.
    QorvString* label = Scripting::NewStringFromUTF8("kept");
    Field<QorvString*>(carrier, "label") = label;
    Field<int32_t>(carrier, "point") = 11;
    MemoryCacheReader memory(bytes.data(), bytes.size());
    TypeTreeConvertingReader reader(tree, 0, kMemTempAlloc);
    reader.InitRead(memory, 0, bytes.size());
    TypeTreeConversionFunction converter = nullptr;
    reader.BeginTransfer("Base", "Carrier", &converter);
    TransferScriptObject(reader, carrier, carrier->klass, nullptr);
    reader.EndTransfer();
    reader.End();
    EXPECT_EQ(Field<int32_t>(carrier, "before"), -2);
    EXPECT_EQ(Field<int32_t>(carrier, "after"), 9);
    // Compares the string object itself, not its text: an equal copy would also mean that the
    // absent field was written.
    EXPECT_EQ(Field<QorvString*>(carrier, "label"), label);
    EXPECT_EQ(Field<int32_t>(carrier, "point"), 11);
    // An array absent from the stored data stays null. This differs from an array stored with
    // count 0, which reads back as an empty array object.
    EXPECT_EQ(Field<QorvArray*>(carrier, "items"), nullptr);
}

TEST_F(SerializationTransfer, TheTypeTreeShowsNestedClassesAndArraysOfThem)
{
    // An array of nested classes whose class is not known has elements of "Generic Cil".
    {
        // The list is built by hand here instead of taken from the script cache, because its
        // commands are altered before they run and a cached list would carry the change into later
        // transfers.
        SerializationCommandBuildState state;
        state.walkedClass = TestClass("Carrier");
        state.listClass = state.walkedClass;
        state.coreClasses = GetCoreScriptingClasses();
        // The key and the template argument of the build call below name the same functor; the two
        // have to agree.
        state.key = kSerializationKeyTypeTreeGenerator;
        SerializationCommandList list;
        BuildSerializationCommands<TypeTreeGenerator>(state, list, false, nullptr);
        for (SerializationCommand& command : list.commands)
            command.fields.elementClassName = nullptr;
        TypeTree tree(kMemTempAlloc);
        TypeTreeGenerator generator(0, tree);
        generator.BeginTransfer("Base", "Carrier", nullptr, 0);
        RunSerializationCommands(list, generator,
                                 ScriptValueLocation{1, New("Carrier"), state.walkedClass, -1});
        generator.EndTransfer();
        // The indices are positions in the full node list checked further down: 7 is items and 10
        // is the data node of its array, after Array at 8 and size at 9.
        EXPECT_EQ(Nodes(tree)[7], "1 items Generic Cil");
        EXPECT_EQ(Nodes(tree)[10], "3 data Generic Cil");
    }

    QorvObject* carrier = New("Carrier");
    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, carrier, Cache(carrier->klass));
    // Each entry is depth, name and type. An array field is named after its element class and
    // holds an Array node with size and data: items is at depth 1, Array at 2, size and data at 3,
    // and the element's own value at 4. A string has the same shape with char data.
    EXPECT_EQ(Nodes(tree),
              (std::vector<std::string>{
                  "0 Base Carrier", "1 before int", "1 inner Inner",  "2 value int",    "1 point Point",
                  "2 x int",        "2 y int",      "1 items Inner",  "2 Array Array",  "3 size int",
                  "3 data Inner",   "4 value int",  "1 points Point", "2 Array Array",  "3 size int",
                  "3 data Point",   "4 x int",      "4 y int",        "1 label string", "2 Array Array",
                  "3 size int",     "3 data char",  "1 after int",
              }));
}

TEST_F(SerializationTransfer, FieldKindsDescribeThemselvesAsTheEngineTypes)
{
    LogCapture quiet; // the 64-bit enum fields are reported
    QorvObject* kinds = New("Kinds");
    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, kinds, Cache(kinds->klass));
    struct Expected
    {
        const char* name;
        const char* type;
        uint32_t metaFlags; // the node's flags without the alignment bits
    };
    const Expected expected[] = {
        {"flag", "UInt8", kScriptMetaUInt8IsBool},
        {"letter", "UInt16", kScriptMetaUInt16IsChar},
        {"plain", "UInt8", 0},
        {"count", "int", 0},
        {"flags", "vector", kScriptMetaUInt8IsBool},
        {"letters", "vector", kScriptMetaUInt16IsChar},
        {"lane", "UInt8", 0},
        {"tint", "ColorRGBA", 0},
        {"label", "string", 0},
    };
    // Depth 1 picks out the script's own fields; depth 0 is the root and deeper nodes are the
    // insides of vectors, strings and colours.
    std::vector<std::string> names;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        if (tree.GetNode(i).m_Depth == 1)
            names.push_back(tree.GetName(i));
    }
    // The comparison covers order and completeness, so a field added to the Kinds fixture that
    // gets a node needs an entry here. It also makes the lookup below meaningful: a name without a
    // node would otherwise be skipped without any check.
    EXPECT_EQ(names, (std::vector<std::string>{"flag", "letter", "plain", "flags", "letters", "count", "lane",
                                               "tint", "label"}));
    for (const Expected& e : expected)
    {
        for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        {
            if (tree.GetNode(i).m_Depth != 1 || std::string(tree.GetName(i)) != e.name)
                continue;
            EXPECT_STREQ(tree.GetTypeName(i), e.type) << e.name;
            // The mask clears bits 14 and 15 only, so any other unexpected flag on the node still
            // fails the comparison.
            EXPECT_EQ(tree.GetNode(i).m_MetaFlags & ~uint32_t(0xC000), e.metaFlags) << e.name;
        }
    }
}

TEST_F(SerializationTransfer, EveryFunctorCreatesAMissingNestedObjectAndTheWriterWritesMissingArraysAsEmpty)
{
    // The nested class of LinkedHolder refers to an engine object, so the remapper walks it too.
    const std::vector<uint8_t> stream = Write(New("LinkedHolder"));
    // The holder's nested object is null when it is written, so the 7 comes from an instance the
    // writer made with its constructor. This is asserted because the readers below are fed the
    // same stream.
    ASSERT_EQ(stream, Words({7, 0, 0, 0})); // value, then the null reference's file and path ids
    const std::vector<uint8_t> swapped = Words({7, 0, 0, 0}, true);
    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, New("LinkedHolder"));
    struct Case
    {
        const char* functor;
        // The functors are run through one signature. The lambdas that capture hold references to
        // stream, swapped and tree, which outlive the table.
        std::function<void(QorvObject*)> run;
    };
    const Case cases[] = {
        {"writer", [](QorvObject* o) { Write(o); }},
        {"type tree",
         [](QorvObject* o)
         {
             TypeTree generated(kMemTempAlloc);
             GenerateTree(generated, o);
         }},
        {"reader", [&](QorvObject* o) { Read<StreamedReader>(stream, o); }},
        {"swapping reader",
         [&](QorvObject* o) { Read<SwappedStreamedReader>(swapped, o, nullptr, kSwapEndianess); }},
        {"converting reader", [&](QorvObject* o) { ReadConverted(stream, tree, o); }},
        {"remapper",
         [](QorvObject* o)
         {
             KeepIDs ids;
             PPtrRemapper remapper(0, ids, false);
             TransferScriptObject(remapper, o, o->klass, nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        // Each functor gets a fresh holder, since an object created by an earlier one would hide
        // that a later one creates none. The null check before the run guards the same point.
        QorvObject* holder = New("LinkedHolder");
        ASSERT_EQ(Field<QorvObject*>(holder, "linked"), nullptr);
        c.run(holder);
        QorvObject* linked = Field<QorvObject*>(holder, "linked");
        ASSERT_NE(linked, nullptr) << c.functor;
        // The writer, the type tree and the remapper bring no stored value with them, so for these
        // the 7 can only come from the constructor.
        EXPECT_EQ(Field<int32_t>(linked, "value"), 7) << c.functor << ": the constructor ran";
    }

    // Null arrays and a null string are written as empty ones; the writer stores no array.
    QorvObject* carrier = New("Carrier");
    const std::vector<uint8_t> bytes = Write(carrier, nullptr);
    // In order: before 0, the created inner's constructor value 7, point 0 and 0, then count 0 for
    // items, points and label, and after 0.
    EXPECT_EQ(bytes, Words({0, 7, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Field<QorvArray*>(carrier, "items"), nullptr);
    QorvObject* read = New("Carrier");
    EXPECT_EQ(Read<StreamedReader>(bytes, read, nullptr), bytes.size());
    // A stored count of 0 gives an array object of length 0 and not null, so a null array does not
    // survive a round trip as null.
    for (const char* name : {"items", "points"})
    {
        QorvArray* array = Field<QorvArray*>(read, name);
        ASSERT_NE(array, nullptr) << name;
        EXPECT_EQ(array->maxLength, 0) << name;
    }
    EXPECT_EQ(Text(Field<QorvString*>(read, "label")), "");
}

TEST_F(SerializationTransfer, ReadingAnArrayOfTheSameLengthKeepsItsObjectsAndAnotherLengthReplacesIt)
{
    const std::vector<uint8_t> bytes = Write(FilledCarrier(), nullptr);

    QorvObject* same = New("Carrier");
    // The target is given its own array and elements with the stream's length of 2, so that object
    // identity can be compared after the read. Keeping them means that references held elsewhere
    // see the new values.
    QorvArray* items = Scripting::NewArray(TestClass("Inner"), 2);
    QorvObject* first = New("Inner");
    QorvObject* second = New("Inner");
    Scripting::SetArrayElement(items, 0, first);
    Scripting::SetArrayElement(items, 1, second);
    Field<QorvArray*>(same, "items") = items;
    Read<StreamedReader>(bytes, same, nullptr);
    EXPECT_EQ(Field<QorvArray*>(same, "items"), items);
    EXPECT_EQ(Scripting::GetArrayElement(items, 0), first);
    EXPECT_EQ(Scripting::GetArrayElement(items, 1), second);
    EXPECT_EQ(Field<int32_t>(first, "value"), 5);
    EXPECT_EQ(Field<int32_t>(second, "value"), 6);

    QorvObject* other = New("Carrier");
    // Length 3 against the stored 2 forces the other path: the array is not shortened or partly
    // reused but replaced, and its elements are made anew.
    QorvArray* longer = Scripting::NewArray(TestClass("Inner"), 3);
    Field<QorvArray*>(other, "items") = longer;
    Read<StreamedReader>(bytes, other, nullptr);
    QorvArray* replaced = Field<QorvArray*>(other, "items");
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced, longer);
    ExpectFilledValues(other, "reader into a longer array");
}

TEST_F(SerializationTransfer, ANestedElementCountLongerThanTheDataIsRefused)
{
    // items claims a billion elements in a stream of a few bytes.
    const std::vector<uint8_t> bytes = Words({1, 2, 3, 4, 1000000000u, 0, 0, 0});
    QorvObject* carrier = New("Carrier");
    LogCapture log;
    Read<StreamedReader>(bytes, carrier, nullptr);
    QorvArray* items = Field<QorvArray*>(carrier, "items");
    ASSERT_NE(items, nullptr);
    // The refused count leaves an empty array instead of a billion-element allocation, and exactly
    // one error is logged for it.
    EXPECT_EQ(items->maxLength, 0);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}

// The references-only list keeps the array of receivers (their receiver commands).
TEST_F(SerializationTransfer, TheRemapperStoresArraysBackOnlyWithWriteBack)
{
    KeepIDs ids;
    QorvObject* without = New("ReceiverHolder");
    PPtrRemapper readOnly(0, ids, false);
    TransferScriptObject(readOnly, without, without->klass, nullptr);
    // With write-back off the remapper passes over the missing array and leaves the field null;
    // with it on, below, the same walk stores an empty array.
    EXPECT_EQ(Field<QorvArray*>(without, "receivers"), nullptr);

    QorvObject* with = New("ReceiverHolder");
    PPtrRemapper writing(0, ids, true);
    TransferScriptObject(writing, with, with->klass, nullptr);
    QorvArray* items = Field<QorvArray*>(with, "receivers");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->maxLength, 0);
}
} // namespace

namespace
{
class GenericLists : public ScriptFieldTest
{
protected:
    // A new list of the field's class with `count` of `capacity` elements, stored into the field.
    static QorvObject* NewListIn(QorvObject* holder, const char* name, int32_t capacity, int32_t count)
    {
        // The list's class and its element class both come from the field's declared type, so the
        // helper works for a list of any element type.
        const QorvField* field = Class::GetFieldFromName(holder->klass, name);
        QorvObject* list = NewOf(Class::FromType(field->type));
        const QorvField* items = Scripting::GetGenericListItemsField(list->klass);
        EXPECT_NE(items, nullptr);
        QorvArray* array = Scripting::NewArray(ScriptArrayFieldAccessor::GetElementClass(field), capacity);
        Field<QorvArray*>(list, items->name) = array;
        // The count is the int directly after the items pointer, so it is reached as the items
        // field plus one pointer size. CountOf relies on the same layout. The count must not
        // exceed the capacity.
        Field<int32_t>(list, items->name, int32_t(sizeof(QorvArray*))) = count;
        Field<QorvObject*>(holder, name) = list;
        return list;
    }
    static QorvArray* ItemsOf(QorvObject* list)
    {
        return Field<QorvArray*>(list, Scripting::GetGenericListItemsField(list->klass)->name);
    }
    static int32_t CountOf(QorvObject* list)
    {
        return Field<int32_t>(list, Scripting::GetGenericListItemsField(list->klass)->name,
                              int32_t(sizeof(QorvArray*)));
    }
};

TEST_F(GenericLists, ANullListIsWrittenEmptyAndReadIntoANewListObject)
{
    QorvObject* lists = New("Lists");
    const std::vector<uint8_t> bytes = Write(lists);
    // One zero count for each of the three lists: numbers, names and inners.
    EXPECT_EQ(bytes, Words({0, 0, 0}));
    EXPECT_EQ(Field<QorvObject*>(lists, "numbers"), nullptr) << "writing stores nothing";

    QorvObject* read = New("Lists");
    EXPECT_EQ(Read<StreamedReader>(bytes, read), bytes.size());
    for (const char* name : {"numbers", "names", "inners"})
    {
        QorvObject* list = Field<QorvObject*>(read, name);
        // Reading count 0 makes three things: the list object, its items array, and a count of 0.
        ASSERT_NE(list, nullptr) << name;
        ASSERT_NE(ItemsOf(list), nullptr) << name;
        EXPECT_EQ(CountOf(list), 0) << name;
    }

    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, lists);
    // A list's node has the type name "vector", where an array of a nested class shows the
    // element's class. Node 4 is the element, after numbers, Array and size.
    EXPECT_EQ(Nodes(tree)[1], "1 numbers vector");
    EXPECT_EQ(Nodes(tree)[4], "3 data int");
}

// The list's count, not its capacity, is the length: a list of capacity 8 holding 3 keeps its
// array when 3 elements are read and gets a new one of 5 when 5 are.
TEST_F(GenericLists, AListWritesItsCountAndKeepsItsArrayWhenTheCountIsRead)
{
    QorvObject* lists = New("Lists");
    QorvObject* numbers = NewListIn(lists, "numbers", 8, 3);
    // All eight slots are filled with 10 to 17, so a writer that went by the capacity would put 13
    // and more into the stream.
    for (int32_t i = 0; i < 8; ++i)
        static_cast<int32_t*>(Scripting::GetArrayElementAddress(ItemsOf(numbers), i, 4))[0] = 10 + i;
    EXPECT_EQ(Write(lists), Words({3, 10, 11, 12, 0, 0}));

    struct Case
    {
        std::vector<uint32_t> stored;
        bool keepsArray;
    };
    // Five elements would fit into the capacity of 8, yet the array is replaced, because the
    // stored length is compared with the count of 3.
    const Case cases[] = {{{3, 1, 2, 3}, true}, {{5, 1, 2, 3, 4, 5}, false}};
    for (const Case& c : cases)
    {
        QorvObject* read = New("Lists");
        QorvObject* list = NewListIn(read, "numbers", 8, 3);
        QorvArray* array = ItemsOf(list);
        std::vector<uint32_t> words = c.stored;
        // The counts of the names and inners lists, which follow numbers in the stream.
        words.insert(words.end(), {0, 0});
        Read<StreamedReader>(Words(words), read);
        // The list object itself stays in both cases; only the array inside it can change.
        EXPECT_EQ(Field<QorvObject*>(read, "numbers"), list);
        EXPECT_EQ(ItemsOf(list) == array, c.keepsArray) << c.stored[0];
        EXPECT_EQ(CountOf(list), int32_t(c.stored[0]));
        if (!c.keepsArray)
        {
            EXPECT_EQ(ItemsOf(list)->maxLength, int32_t(c.stored[0]));
        }
        // Both streams carry 3 as their third element, so one check serves the kept and the new
        // array.
        EXPECT_EQ(static_cast<int32_t*>(Scripting::GetArrayElementAddress(ItemsOf(list), 2, 4))[0], 3);
    }
}
} // namespace
