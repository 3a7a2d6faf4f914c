// The streams of script fields of every value kind, byte for byte: written by the writer, read back
// by the reader, by the byte-swapping reader (from the bytes in the other order) and by the
// converting reader (through the tree of the class); the type-tree shapes of the kinds.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Cil/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Engine/EngineServices.h"
#include "TestSupport/LogCapture.h"

namespace
{
using qorv::vm::Class;

// One value of the expected stream: `width` bytes (1, 2, 4 or 8) holding `value`, in the machine's
// order for the writer and reversed for the swapping reader.
struct Item
{
    uint8_t width;
    uint64_t value;
};
Item U8(uint64_t v)
{
    return {1, v};
}
Item U16(uint64_t v)
{
    return {2, v};
}
Item U32(uint64_t v)
{
    return {4, v};
}
Item U64(uint64_t v)
{
    return {8, v};
}
Item F32(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return {4, bits};
}
std::vector<Item> Pad(int count)
{
    return std::vector<Item>(size_t(count), U8(0));
}
std::vector<Item> Chars(const char* text)
{
    std::vector<Item> out;
    for (const char* c = text; *c != '\0'; ++c)
        out.push_back(U8(uint8_t(*c)));
    return out;
}
std::vector<Item> Join(std::initializer_list<std::vector<Item>> parts)
{
    std::vector<Item> out;
    for (const std::vector<Item>& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<uint8_t> Bytes(const std::vector<Item>& items, bool swapped)
{
    std::vector<uint8_t> out;
    for (const Item& item : items)
    {
        for (int i = 0; i < item.width; ++i)
        {
            const int shift = swapped ? (item.width - 1 - i) * 8 : i * 8;
            out.push_back(uint8_t(item.value >> shift));
        }
    }
    return out;
}

struct StreamCase;

class ScriptFieldStreams : public ScriptFieldTest
{
protected:
    void ExpectEveryReaderReadsBack(const StreamCase& c);
    // A new list of the field's class holding `count` elements (zeroed), stored into the field.
    static QorvObject* NewListIn(QorvObject* holder, const char* name, int32_t count)
    {
        const QorvField* field = Class::GetFieldFromName(holder->klass, name);
        QorvObject* list = NewOf(Class::FromType(field->type));
        const QorvField* items = Scripting::GetGenericListItemsField(list->klass);
        EXPECT_NE(items, nullptr);
        Field<QorvArray*>(list, items->name) =
            Scripting::NewArray(ScriptArrayFieldAccessor::GetElementClass(field), count);
        Field<int32_t>(list, items->name, int32_t(sizeof(QorvArray*))) = count;
        Field<QorvObject*>(holder, name) = list;
        return list;
    }
    static QorvArray* ItemsOf(QorvObject* list)
    {
        return Field<QorvArray*>(list, Scripting::GetGenericListItemsField(list->klass)->name);
    }
};

struct StreamCase
{
    const char* className;
    std::function<void(QorvObject*)> fill;
    std::vector<Item> stream;
};

// Writes the case's object, checks the stream, and reads it back with every reader (the swapping
// ones from the bytes in the other order): what each read writes the same stream again.
void ScriptFieldStreams::ExpectEveryReaderReadsBack(const StreamCase& c)
{
    QorvClass* klass = TestClass(c.className);
    ASSERT_NE(klass, nullptr);
    CilScriptCache* cache = Cache(klass);
    QorvObject* written = NewOf(klass);
    c.fill(written);
    const std::vector<uint8_t> native = Bytes(c.stream, false);
    const std::vector<uint8_t> swapped = Bytes(c.stream, true);
    EXPECT_EQ(Write(written, cache), native) << c.className;

    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, written, cache);
    // The streamed readers end where the stream ends; the converting reader at the end of the
    // last field it read (trailing alignment is not read).
    struct Reader
    {
        const char* name;
        std::function<size_t(QorvObject*)> read;
        bool readsTrailingAlignment;
    };
    const Reader readers[] = {
        {"reader", [&](QorvObject* o) { return Read<StreamedReader>(native, o, cache); }, true},
        {"swapping reader",
         [&](QorvObject* o) { return Read<SwappedStreamedReader>(swapped, o, cache, kSwapEndianess); },
         true},
        {"converting reader", [&](QorvObject* o) { return ReadConverted(native, tree, o, cache); },
         false},
        {"swapping converting reader",
         [&](QorvObject* o) { return ReadConverted(swapped, tree, o, cache, kSwapEndianess); }, false},
    };
    for (const Reader& reader : readers)
    {
        QorvObject* read = NewOf(klass);
        const size_t end = reader.read(read);
        if (reader.readsTrailingAlignment)
            EXPECT_EQ(end, native.size()) << c.className << ", " << reader.name;
        else
            EXPECT_LE(end, native.size()) << c.className << ", " << reader.name;
        // What was read writes the same stream again.
        EXPECT_EQ(Write(read, cache), native) << c.className << ", " << reader.name;
    }
}

TEST_F(ScriptFieldStreams, EveryKindIsWrittenAsTheEngineTypeAndReadBackByEveryReader)
{
    const StreamCase cases[] = {
        {"Label", [](QorvObject* o) { Field<QorvString*>(o, "text") = Scripting::NewStringFromUTF8("abc"); },
         Join({{U32(3)}, Chars("abc"), Pad(1), {U32(0)}})},
        {"TwoFlags", [](QorvObject* o) { Field<uint8_t>(o, "first") = 1; },
         Join({{U8(1)}, Pad(3), {U8(0)}, Pad(3)})},
        {"OneLetter",
         [](QorvObject* o)
         {
             Field<uint16_t>(o, "letter") = 'A';
             Field<int32_t>(o, "after") = 7;
         },
         Join({{U16(65)}, Pad(2), {U32(7)}})},
        {"FiveBytes",
         [](QorvObject* o)
         {
             uint8_t* bytes = Elements<uint8_t>(NewArrayIn(o, "bytes", 5));
             for (int i = 0; i < 5; ++i)
                 bytes[i] = uint8_t(i + 1);
             Field<int32_t>(o, "after") = 9;
         },
         Join({{U32(5), U8(1), U8(2), U8(3), U8(4), U8(5)}, Pad(3), {U32(9)}})},
        {"ThreeShorts",
         [](QorvObject* o)
         {
             int16_t* values = Elements<int16_t>(NewArrayIn(o, "values", 3));
             values[0] = 1, values[1] = -2, values[2] = 3;
             Field<int32_t>(o, "after") = 4;
         },
         Join({{U32(3), U16(1), U16(0xFFFE), U16(3)}, Pad(2), {U32(4)}})},
        {"SignedBytes",
         [](QorvObject* o)
         {
             int8_t* values = Elements<int8_t>(NewArrayIn(o, "values", 2));
             values[0] = -1, values[1] = 2;
             Field<int32_t>(o, "after") = 5;
         },
         Join({{U32(2), U8(0xFF), U8(2)}, Pad(2), {U32(5)}})},
        {"Flags",
         [](QorvObject* o)
         {
             uint8_t* values = Elements<uint8_t>(NewArrayIn(o, "values", 3));
             values[0] = 1, values[2] = 1;
             Field<int32_t>(o, "after") = 6;
         },
         Join({{U32(3), U8(1), U8(0), U8(1)}, Pad(1), {U32(6)}})},
        {"Texts",
         [](QorvObject* o)
         {
             QorvArray* texts = NewArrayIn(o, "values", 3);
             Scripting::SetArrayElement(texts, 0,
                                        reinterpret_cast<QorvObject*>(Scripting::NewStringFromUTF8("ab")));
             Scripting::SetArrayElement(texts, 2,
                                        reinterpret_cast<QorvObject*>(Scripting::NewStringFromUTF8("xyz")));
             Field<int32_t>(o, "after") = 8;
         },
         // A null element is an empty string; every string is aligned, the array is not.
         Join({{U32(3), U32(2)}, Chars("ab"), Pad(2), {U32(0), U32(3)}, Chars("xyz"), Pad(1), {U32(8)}})},
        {"Wide64",
         [](QorvObject* o)
         {
             Field<int64_t>(o, "signed") = 0x0102030405060708;
             Field<uint64_t>(o, "unsigned") = 0xF0E0D0C0B0A09080u;
             Field<double>(o, "real") = 1.5;
         },
         {U64(0x0102030405060708), U64(0xF0E0D0C0B0A09080u), U64(0x3FF8000000000000u)}},
        {"MatrixHolder",
         [](QorvObject* o)
         {
             // Columns (1, 2, 3, 4) to (13, 14, 15, 16), stored one after the other.
             float* m = &Field<float>(o, "matrix");
             for (int i = 0; i < 16; ++i)
                 m[i] = float(i + 1);
         },
         // Written row by row.
         {F32(1), F32(5), F32(9), F32(13), F32(2), F32(6), F32(10), F32(14), F32(3), F32(7), F32(11), F32(15),
          F32(4), F32(8), F32(12), F32(16)}},
        {"Tint32",
         [](QorvObject* o)
         {
             uint8_t* tint = &Field<uint8_t>(o, "tint");
             for (int i = 0; i < 4; ++i)
                 tint[i] = uint8_t(i + 1);
             uint8_t* tints = Elements<uint8_t>(NewArrayIn(o, "tints", 3));
             for (int i = 0; i < 12; ++i)
                 tints[i] = uint8_t(i + 5);
         },
         // The four bytes keep their order r, g, b, a in either byte order.
         {U8(1), U8(2), U8(3), U8(4), U32(3), U8(5), U8(6), U8(7), U8(8), U8(9), U8(10), U8(11), U8(12),
          U8(13), U8(14), U8(15), U8(16)}},
        {"Mask", [](QorvObject* o) { Field<uint32_t>(o, "mask") = 0x21; }, {U32(0x21)}},
        {"Path",
         [](QorvObject* o)
         {
             float* points = Elements<float>(NewArrayIn(o, "points", 3));
             for (int i = 0; i < 6; ++i)
                 points[i] = float(i + 1);
         },
         {U32(3), F32(1), F32(2), F32(3), F32(4), F32(5), F32(6)}},
    };
    for (const StreamCase& c : cases)
        ExpectEveryReaderReadsBack(c);
}

// A Color32 keeps its stream order r, g, b, a in every layout a field can have (alone and in an
// array: the Tint32 case above; here in a struct, an array of structs, a list, and a nested class
// holding all of these), in either byte order and through every reader.
TEST_F(ScriptFieldStreams, AColor32KeepsItsByteOrderInEveryLayout)
{
    // Four bytes from `first` on.
    const auto rgba = [](int first) {
        return std::vector<Item>{U8(uint64_t(first)), U8(uint64_t(first + 1)), U8(uint64_t(first + 2)),
                                 U8(uint64_t(first + 3))};
    };
    const auto setRgba = [](uint8_t* colour, int first)
    {
        for (int i = 0; i < 4; ++i)
            colour[i] = uint8_t(first + i);
    };
    const StreamCase layouts = {
        "TintLayouts",
        [&](QorvObject* o)
        {
            // TintedPoint: int x, then the colour.
            Field<int32_t>(o, "point") = 0x0A0B0C0D;
            setRgba(&Field<uint8_t>(o, "point", 4), 1);
            uint8_t* points = Elements<uint8_t>(NewArrayIn(o, "points", 2));
            for (int i = 0; i < 2; ++i)
            {
                std::memcpy(points + 8 * i, &i, 4);
                setRgba(points + 8 * i + 4, 10 + 4 * i);
            }
            QorvObject* listed = NewListIn(o, "listed", 3);
            for (int i = 0; i < 3; ++i)
                setRgba(Elements<uint8_t>(ItemsOf(listed)) + 4 * i, 30 + 4 * i);
            QorvObject* box = New("TintedBox");
            Field<QorvObject*>(o, "box") = box;
            Field<int32_t>(box, "point") = 5;
            setRgba(&Field<uint8_t>(box, "point", 4), 50);
            setRgba(Elements<uint8_t>(NewArrayIn(box, "tints", 1)), 60);
            QorvObject* boxed = NewListIn(box, "listed", 2);
            for (int i = 0; i < 2; ++i)
                setRgba(Elements<uint8_t>(ItemsOf(boxed)) + 4 * i, 70 + 4 * i);
            QorvArray* boxes = NewArrayIn(o, "boxes", 1);
            QorvObject* element = New("TintedBox");
            Scripting::SetArrayElement(boxes, 0, element);
            Field<int32_t>(element, "point") = 6;
            setRgba(&Field<uint8_t>(element, "point", 4), 80);
            uint8_t* elementTints = Elements<uint8_t>(NewArrayIn(element, "tints", 2));
            setRgba(elementTints, 90);
            setRgba(elementTints + 4, 94);
            QorvObject* elementList = NewListIn(element, "listed", 1);
            setRgba(Elements<uint8_t>(ItemsOf(elementList)), 100);
        },
        Join({{U32(0x0A0B0C0D)}, rgba(1),                                        // point
              {U32(2), U32(0)}, rgba(10), {U32(1)}, rgba(14),                     // points
              {U32(3)}, rgba(30), rgba(34), rgba(38),                             // listed
              {U32(5)}, rgba(50), {U32(1)}, rgba(60), {U32(2)}, rgba(70), rgba(74),  // box
              {U32(1), U32(6)}, rgba(80), {U32(2)}, rgba(90), rgba(94), {U32(1)}, rgba(100)}) // boxes
    };
    ExpectEveryReaderReadsBack(layouts);
}

TEST_F(ScriptFieldStreams, TheSwappingReaderPutsTheFirstStoredByteOfA64BitValueMostSignificant)
{
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5,
                                        4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    QorvObject* wide = New("Wide64");
    EXPECT_EQ(Read<SwappedStreamedReader>(bytes, wide, nullptr, kSwapEndianess), bytes.size());
    EXPECT_EQ(Field<int64_t>(wide, "signed"), 0x0102030405060708);
    EXPECT_EQ(Field<uint64_t>(wide, "unsigned"), 0x0807060504030201u);
}

TEST_F(ScriptFieldStreams, ALayerMaskOfVersionOneWithBitFiveReadsWithTheUpperBitsSet)
{
    QorvObject* mask = New("Mask");
    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, mask);
    const size_t node = FindNode(tree, "mask");
    ASSERT_LT(node, tree.GetNodeCount());
    EXPECT_EQ(tree.GetNode(node).m_Version, 2);
    struct Case
    {
        int16_t storedVersion;
        uint32_t stored;
        uint32_t expected;
    };
    const Case cases[] = {
        {1, 0x21, 0xFFFF0021u}, // bits 0 and 5: bits 16 to 31 set as well
        {2, 0x21, 0x21},        // the current version is taken as it is
        {1, 0x01, 0x01},        // without bit 5 nothing changes
    };
    for (const Case& c : cases)
    {
        tree.GetNode(node).m_Version = c.storedVersion;
        QorvObject* read = New("Mask");
        ReadConverted(Bytes({U32(c.stored)}, false), tree, read);
        EXPECT_EQ(Field<uint32_t>(read, "mask"), c.expected) << c.storedVersion << " " << c.stored;
    }
}

TEST_F(ScriptFieldStreams, TheKindsDescribeThemselvesAsTheirEngineTypes)
{
    LogCapture quiet;
    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, New("AllValues"));
    struct Expected
    {
        const char* name;
        const char* type;
        int32_t byteSize;
        int16_t version;
        uint32_t metaFlags; // without the alignment bits
        std::vector<std::string> children;
    };
    const Expected expected[] = {
        {"i8", "SInt8", 1, 1, 0, {}},
        {"u16", "UInt16", 2, 1, 0, {}},
        {"i32", "int", 4, 1, 0, {}},
        {"u32", "unsigned int", 4, 1, 0, {}},
        {"i64", "SInt64", 8, 1, 0, {}},
        {"u64", "UInt64", 8, 1, 0, {}},
        {"f64", "double", 8, 1, 0, {}},
        {"flag", "UInt8", 1, 1, kScriptMetaUInt8IsBool, {}},
        {"letter", "UInt16", 2, 1, kScriptMetaUInt16IsChar, {}},
        {"text", "string", -1, 1, 0, {"2 Array Array", "3 size int", "3 data char"}},
        {"position", "Vector3f", 12, 1, 0x200000, {"2 x float", "2 y float", "2 z float"}},
        {"uv", "Vector2f", 8, 1, 0x200000, {"2 x float", "2 y float"}},
        {"tangent", "Vector4f", 16, 1, 0x200000, {"2 x float", "2 y float", "2 z float", "2 w float"}},
        {"area", "Rectf", 16, 2, 0, {"2 x float", "2 y float", "2 width float", "2 height float"}},
        {"rotation", "Quaternionf", 16, 1, 0x200000, {"2 x float", "2 y float", "2 z float", "2 w float"}},
        {"matrix", "Matrix4x4f", 64, 1, 0, {}},
        {"box",
         "AABB",
         24,
         1,
         0,
         {"2 m_Center Vector3f", "3 x float", "3 y float", "3 z float", "2 m_Extent Vector3f", "3 x float",
          "3 y float", "3 z float"}},
        {"tint", "ColorRGBA", 16, 1, 0x200000, {"2 r float", "2 g float", "2 b float", "2 a float"}},
        {"tint32", "ColorRGBA", 4, 2, 0, {"2 rgba unsigned int"}},
        {"mask", "BitField", 4, 2, 0, {"2 m_Bits unsigned int"}},
        {"ints", "vector", -1, 1, 0, {"2 Array Array", "3 size int", "3 data int"}},
        {"texts",
         "vector",
         -1,
         1,
         0,
         {"2 Array Array", "3 size int", "3 data string", "4 Array Array", "5 size int", "5 data char"}},
        {"positions",
         "vector",
         -1,
         1,
         0,
         {"2 Array Array", "3 size int", "3 data Vector3f", "4 x float", "4 y float", "4 z float"}},
    };
    const std::vector<std::string> nodes = Nodes(tree);
    for (const Expected& e : expected)
    {
        const size_t node = FindNode(tree, e.name);
        ASSERT_LT(node, tree.GetNodeCount()) << e.name;
        const TypeTreeNode& record = tree.GetNode(node);
        EXPECT_STREQ(tree.GetTypeName(node), e.type) << e.name;
        EXPECT_EQ(record.m_ByteSize, e.byteSize) << e.name;
        EXPECT_EQ(record.m_Version, e.version) << e.name;
        EXPECT_EQ(record.m_MetaFlags & ~uint32_t(kMetaAlignAfter | kMetaChildAligned), e.metaFlags) << e.name;
        std::vector<std::string> children;
        for (size_t i = node + 1; i < nodes.size() && tree.GetNode(i).m_Depth > 1; ++i)
            children.push_back(nodes[i]);
        if (e.children.empty())
            continue;
        EXPECT_EQ(children, e.children) << e.name;
    }
    // The matrix's members are e<row><column>, row by row.
    const size_t matrix = FindNode(tree, "matrix");
    EXPECT_EQ(nodes[matrix + 1], "2 e00 float");
    EXPECT_EQ(nodes[matrix + 2], "2 e01 float");
    EXPECT_EQ(nodes[matrix + 16], "2 e33 float");
    // Members of a colour of bytes have meta flags 1, a layer mask's bits 0x400001.
    EXPECT_EQ(tree.GetNode(FindNode(tree, "rgba", 2)).m_MetaFlags, 1u);
    EXPECT_EQ(tree.GetNode(FindNode(tree, "m_Bits", 2)).m_MetaFlags, 0x400001u);
}

TEST_F(ScriptFieldStreams, ArraysOfOneAndTwoByteKindsAlignAsTheEngineVectorsDo)
{
    TypeTree flags(kMemTempAlloc);
    GenerateTree(flags, New("Flags"));
    EXPECT_EQ(Nodes(flags), (std::vector<std::string>{"0 Base Flags", "1 values vector", "2 Array Array",
                                                      "3 size int", "3 data UInt8", "1 after int"}));
    const size_t values = FindNode(flags, "values");
    // Meta flag 0x100 on the field node and, by inheritance, its children; the align flag on both
    // the "Array" node and the field node.
    EXPECT_EQ(flags.GetNode(values).m_MetaFlags & (kScriptMetaUInt8IsBool | kMetaAlignAfter),
              kScriptMetaUInt8IsBool | kMetaAlignAfter);
    EXPECT_EQ(flags.GetNode(values + 1).m_MetaFlags & (kScriptMetaUInt8IsBool | kMetaAlignAfter),
              kScriptMetaUInt8IsBool | kMetaAlignAfter);
    EXPECT_NE(flags.GetNode(values + 3).m_MetaFlags & kScriptMetaUInt8IsBool, 0u);

    // 16-bit and signed 8-bit elements align after the field only; strings after every string.
    struct Case
    {
        const char* className;
        bool arrayAligned;
        bool fieldAligned;
    };
    const Case cases[] = {
        {"ThreeShorts", false, true}, {"SignedBytes", false, true}, {"Texts", false, false}};
    for (const Case& c : cases)
    {
        TypeTree tree(kMemTempAlloc);
        GenerateTree(tree, New(c.className));
        const size_t field = FindNode(tree, "values");
        EXPECT_EQ((tree.GetNode(field + 1).m_MetaFlags & kMetaAlignAfter) != 0, c.arrayAligned)
            << c.className;
        EXPECT_EQ((tree.GetNode(field).m_MetaFlags & kMetaAlignAfter) != 0, c.fieldAligned) << c.className;
    }
}

// Reading a stored count equal to the length fills the same array; another count installs a new
// one. Without the field in the data (converting reader) the array is kept, as any field is.
TEST_F(ScriptFieldStreams, ReadersReuseAnArrayOfTheSameLengthAndAbsentArraysKeepTheirs)
{
    QorvObject* written = New("FiveBytes");
    uint8_t* bytes = Elements<uint8_t>(NewArrayIn(written, "bytes", 5));
    for (int i = 0; i < 5; ++i)
        bytes[i] = uint8_t(10 + i);
    const std::vector<uint8_t> stream = Write(written);

    QorvObject* same = New("FiveBytes");
    QorvArray* five = NewArrayIn(same, "bytes", 5);
    Read<StreamedReader>(stream, same);
    EXPECT_EQ(Field<QorvArray*>(same, "bytes"), five);
    EXPECT_EQ(Elements<uint8_t>(five)[4], 14);

    QorvObject* other = New("FiveBytes");
    QorvArray* three = NewArrayIn(other, "bytes", 3);
    Read<StreamedReader>(stream, other);
    QorvArray* replaced = Field<QorvArray*>(other, "bytes");
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced, three);
    EXPECT_EQ(int32_t(replaced->maxLength), 5);

    // Data of a class with only "after": the byte array and a string array stay as they were.
    QorvObject* older = New("Label");
    Field<int32_t>(older, "after") = 3;
    TypeTree olderTree(kMemTempAlloc);
    GenerateTree(olderTree, older);
    const std::vector<uint8_t> olderStream = Write(older);
    for (const char* className : {"FiveBytes", "Texts"})
    {
        QorvObject* kept = New(className);
        const char* name = std::string(className) == "FiveBytes" ? "bytes" : "values";
        QorvArray* array = NewArrayIn(kept, name, 2);
        ReadConverted(olderStream, olderTree, kept);
        EXPECT_EQ(Field<QorvArray*>(kept, name), array) << className;
        EXPECT_EQ(Field<int32_t>(kept, "after"), 3) << className;
    }
}

TEST_F(ScriptFieldStreams, StoredCountsLongerThanTheDataAreRefusedBeforeAnythingIsSized)
{
    struct Case
    {
        const char* className;
        const char* field;
    };
    const Case cases[] = {{"FiveBytes", "bytes"}, {"Texts", "values"}, {"Path", "points"}};
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> stream = Bytes({U32(0x7FFFFFFF), U32(0)}, false);
        QorvObject* object = New(c.className);
        LogCapture log;
        Read<StreamedReader>(stream, object);
        QorvArray* array = Field<QorvArray*>(object, c.field);
        ASSERT_NE(array, nullptr) << c.className;
        EXPECT_EQ(int32_t(array->maxLength), 0) << c.className;
        EXPECT_EQ(log.Count(kLogTypeError), 1u) << c.className;
    }
}
} // namespace
