/*
 * Checks that bytes written with one field layout read correctly into a class with another, guided
 * by the type tree that describes the stored bytes. Most tests go through ConvertThroughStream: it
 * builds the tree from the stored object, writes the object, swaps the bytes if asked and reads
 * them into the second type, whose fields the test then compares. Other tests drive the reader by
 * hand or patch the bytes first. The conversion and rename tables are shared by the tests, so the
 * fixture resets them around each one.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/Tests/TransferTestTypes.h"
#include "Runtime/Serialize/TypeTreeConversions.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TransferRoundTrip.h"

using namespace TransferTest;

namespace
{
// Looked up as part of the captured log text, so it has to match the logged wording exactly.
const char kCorrupted[] = "is corrupted! Remove it and launch vexel again!";

// Layout A: what older data holds.
struct StoredLayout
{
    int32_t m_Count = 0;
    int32_t m_Small = 0;
    int8_t m_Signed = 0;
    // Stored as a signed byte, not as a bool, so that a value such as -1 can be fed to the
    // conversion to bool.
    int8_t m_Flag = 0;
    std::string m_Name;
    int64_t m_Big = 0;
    uint64_t m_Huge = 0;
    float m_Ratio = 0;
    double m_Precise = 0;
    int32_t m_Whole = 0;
    std::vector<std::string> m_Words;
    std::vector<int16_t> m_Shorts;
    int32_t m_Removed = 0;

    // CurrentLayout returns the same string. The rename from m_Count to m_Total is registered
    // under this class name.
    static const char* GetTypeString() { return "Layout"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Small, "m_Small");
        transfer.Transfer(m_Signed, "m_Signed");
        transfer.Transfer(m_Flag, "m_Flag");
        // The two single bytes before this point would leave m_Name off its boundary. The padding
        // is recorded in the tree as a flag on m_Flag, so a reader can step over it from the tree
        // alone.
        transfer.Align();
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Big, "m_Big");
        transfer.Transfer(m_Huge, "m_Huge");
        transfer.Transfer(m_Ratio, "m_Ratio");
        transfer.Transfer(m_Precise, "m_Precise");
        transfer.Transfer(m_Whole, "m_Whole");
        transfer.Transfer(m_Words, "m_Words");
        transfer.Transfer(m_Shorts, "m_Shorts");
        // An odd number of 2-byte elements ends off a 4-byte boundary. CurrentLayout has no Align
        // at this point, so the padding has to be taken from the stored tree and not from the
        // reading class.
        transfer.Align();
        transfer.Transfer(m_Removed, "m_Removed");
    }
};

// Layout B: the running program's layout of the same class. m_Name moved to the front, m_Count
// is now m_Total (registered rename), most fields changed type, m_Removed is gone and two fields
// are new.
struct CurrentLayout
{
    std::string m_Name = "default name";
    // Stays -1 when no rename leads from the stored m_Count to this field.
    int32_t m_Total = -1;
    uint8_t m_Small = 0;
    uint32_t m_Signed = 0;
    bool m_Flag = false;
    // Stored as SInt64, for which the table has no conversion to int, so the 7 has to survive the
    // read.
    int32_t m_Big = 7;
    int64_t m_Huge = 0;
    double m_Ratio = 0;
    float m_Precise = 0;
    float m_Whole = 0;
    std::vector<std::string> m_Words;
    std::vector<int32_t> m_Shorts;
    // No stored field has this name or the next one, so both defaults must come through unchanged.
    int32_t m_Missing = 123;
    std::string m_Added = "kept";

    static const char* GetTypeString() { return "Layout"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Total, "m_Total");
        transfer.Transfer(m_Small, "m_Small");
        transfer.Transfer(m_Signed, "m_Signed");
        transfer.Transfer(m_Flag, "m_Flag");
        transfer.Align();
        transfer.Transfer(m_Big, "m_Big");
        transfer.Transfer(m_Huge, "m_Huge");
        transfer.Transfer(m_Ratio, "m_Ratio");
        transfer.Transfer(m_Precise, "m_Precise");
        transfer.Transfer(m_Whole, "m_Whole");
        transfer.Transfer(m_Words, "m_Words");
        transfer.Transfer(m_Shorts, "m_Shorts");
        transfer.Transfer(m_Missing, "m_Missing");
        transfer.Transfer(m_Added, "m_Added");
    }
};

// One field of one type: the conversion table's cases.
template <class T> struct Single
{
    // Value-initialized, so it starts as 0 or false. The cases without a conversion rely on that:
    // they expect the field to be 0 after the read.
    T m_Value{};
    static const char* GetTypeString() { return "Single"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Align();
    }
};

// Writes `stored` and reads it into `current` through the converting reader, in the machine's
// byte order or the other one.
template <class Stored, class Current>
bool ConvertThroughStream(Stored& stored, Current& current, bool swap, uint32_t flags = 0)
{
    // The tree describes Stored, not Current, and is made with the same flags as the bytes,
    // because the reader finds each value by walking this tree.
    TypeTree tree(kMemTest);
    GenerateTypeTree(stored, tree, flags);
    dynamic_array<uint8_t> bytes = WriteToBytes(stored, flags);
    if (swap)
    {
        // The swap needs the tree as well: only the tree tells how wide each value is and so how
        // many bytes to reverse.
        dynamic_array<uint8_t> swapped(kMemTest);
        std::string error;
        if (!SwapStreamByTypeTree(tree, bytes, swapped, error))
        {
            // ADD_FAILURE records the error but does not leave the function, hence the explicit
            // return. The false result then fails the check of the caller too.
            ADD_FAILURE() << error;
            return false;
        }
        bytes = swapped;
        // Set only now, so that the tree and the bytes above were produced with the caller's own
        // flags and only the read sees the swap flag.
        flags |= kSwapEndianess;
    }
    bool outOfBounds = false;
    ReadConvertingFromBytes(current, tree, bytes, flags, &outOfBounds);
    // True means just that the read stayed inside the data. A field without a match or a
    // conversion does not make it false, so callers must still compare the values.
    return !outOfBounds;
}

class TypeTreeConvertingReaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before registering, so that the table holds exactly the builtin entries whatever
        // ran earlier. The test that counts conversions depends on this.
        ClearTypeTreeConversions();
        RegisterBuiltinTypeTreeConversions();
        ClearAllowedFieldRenames();
    }
    // Puts the builtin conversions back because a test may have emptied the table, and drops
    // registered renames so that m_Count does not keep matching m_Total in a later test.
    void TearDown() override
    {
        ClearAllowedFieldRenames();
        ClearTypeTreeConversions();
        RegisterBuiltinTypeTreeConversions();
    }
};
} // namespace

namespace
{
struct Versioned
{
    int16_t version = 3;
    int32_t m_Value = 0;
    static const char* GetTypeString() { return "Versioned"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version goes into the tree with the class node, which is where the reader later
        // finds the 3 to compare with.
        transfer.SetVersion(version);
        transfer.Transfer(m_Value, "m_Value");
    }
};

// Puts a fixed-size field behind two lists of variable length, so the position of m_After follows
// only from the counts and string lengths stored before it.
struct Lists
{
    std::vector<int32_t> m_Numbers;
    std::vector<std::string> m_Words;
    int32_t m_After = 0;
    static const char* GetTypeString() { return "Lists"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Numbers, "m_Numbers");
        transfer.Transfer(m_Words, "m_Words");
        transfer.Transfer(m_After, "m_After");
    }
};

// Has the type string of Lists but asks only for the last field, which forces the reader to walk
// over both lists without reading them into anything.
struct AfterOnly
{
    // Starts at -1 so that a result of 0 shows the field was written by the read and not left
    // alone.
    int32_t m_After = -1;
    static const char* GetTypeString() { return "Lists"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_After, "m_After");
    }
};

// Holds elements whose size depends on their content at two levels, so the position of an element
// cannot be computed from its number.
struct Nested
{
    std::vector<std::vector<std::string>> m_Groups;
    std::map<std::string, int32_t> m_Table;
    static const char* GetTypeString() { return "Nested"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Groups, "m_Groups");
        transfer.Transfer(m_Table, "m_Table");
    }
};
} // namespace

TEST_F(TypeTreeConvertingReaderTest, ReadsRenamedMovedRetypedAndMissingFieldsInBothByteOrders)
{
    RegisterAllowedFieldRename("Layout", "m_Count", "m_Total");
    StoredLayout stored;
    stored.m_Count = 41;
    stored.m_Small = 300;
    stored.m_Signed = -1;
    stored.m_Flag = -1;
    stored.m_Name = "moved to the front";
    // Needs more than 32 bits: cut down to an int it would be 0x23456789. The test expects neither
    // that nor the full value, but the untouched default 7.
    stored.m_Big = 0x123456789LL;
    // The top bit is set, so the same 64 bits are a negative number in the signed m_Huge. The
    // check below casts back to unsigned to compare the bits.
    stored.m_Huge = 0xFEDCBA9876543210ull;
    stored.m_Ratio = 0.25f;
    stored.m_Precise = 1.5;
    stored.m_Whole = -12;
    // Lengths 5, 0, 5 and 6 give strings that need different padding, and one of them is empty.
    stored.m_Words = {"alpha", "", "gamma", "delta!"};
    stored.m_Shorts = {-2, 7, 32767};
    // CurrentLayout never asks for this field. It has to be passed over without a log message.
    stored.m_Removed = 99;

    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap ? "other byte order" : "machine byte order");
        // Created anew in each pass, since the checks on the defaults would mean nothing on an
        // object that had been read into before.
        CurrentLayout current;
        LogCapture log;
        ASSERT_TRUE(ConvertThroughStream(stored, current, swap));
        // Fields that are renamed, absent, dropped or without a conversion are ordinary cases for
        // the reader, so none of them may log anything.
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(current.m_Name, "moved to the front");
        EXPECT_EQ(current.m_Total, 41);
        EXPECT_EQ(current.m_Small, 44);                             // 300 into 8 bits
        EXPECT_EQ(current.m_Signed, 4294967295u);                   // -1 into unsigned int
        EXPECT_TRUE(current.m_Flag);                                // -1 into bool
        EXPECT_EQ(current.m_Big, 7);                                // SInt64 -> int: no conversion
        EXPECT_EQ(uint64_t(current.m_Huge), 0xFEDCBA9876543210ull); // 64 bits kept
        // 0.25 and 1.5 are exact in both float and double, so plain equality is enough after
        // changing the width.
        EXPECT_EQ(current.m_Ratio, 0.25);
        EXPECT_EQ(current.m_Precise, 1.5f);
        EXPECT_EQ(current.m_Whole, -12.0f);
        EXPECT_EQ(current.m_Words, stored.m_Words);
        EXPECT_EQ(current.m_Shorts, (std::vector<int32_t>{-2, 7, 32767}));
        EXPECT_EQ(current.m_Missing, 123);
        EXPECT_EQ(current.m_Added, "kept");
    }
}

TEST_F(TypeTreeConvertingReaderTest, WithoutTheRenameTheFieldIsAbsentAndKeepsItsDefault)
{
    StoredLayout stored;
    stored.m_Count = 41;
    CurrentLayout current;
    ASSERT_TRUE(ConvertThroughStream(stored, current, false));
    // The fixture has emptied the rename table, so m_Total finds no stored field and the 41 is not
    // used.
    EXPECT_EQ(current.m_Total, -1);

    // The reader's own table serves as well.
    static const ConvertingReaderRename kOwn[] = {{"Layout", "m_Count", "m_Total"}};
    TypeTree tree(kMemTest);
    GenerateTypeTree(stored, tree);
    dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    MemoryCacheReader memory(bytes);
    // Driven by hand because the renames must be handed to the reader object before the transfer
    // that looks up m_Total.
    TypeTreeConvertingReader reader(tree, 0, kMemTest);
    reader.SetOwnRenames(kOwn, 1);
    reader.InitRead(memory, 0, bytes.size());
    // The root of a generated tree is called "Base". Another name here would be reported as a
    // mismatch.
    reader.Transfer(current, "Base");
    reader.End();
    // The registered table is still empty, so the 41 can only have been found through kOwn.
    EXPECT_EQ(current.m_Total, 41);
}

TEST_F(TypeTreeConvertingReaderTest, ConversionTableFollowsTheStoredTypesWidthAndSignedness)
{
    struct Case
    {
        const char* what;
        std::function<bool(bool swap)> check;
    };
    // The argument types choose the conversion: the type of storedValue becomes the stored field
    // and the type of expected the requested one. This is why the cases below cast their literals;
    // a plain 44 in place of uint8_t(44) would ask for an int.
    auto convert = [](auto storedValue, auto expected, bool swap)
    {
        Single<decltype(storedValue)> stored;
        stored.m_Value = storedValue;
        Single<decltype(expected)> current;
        if (!ConvertThroughStream(stored, current, swap))
            return false;
        // Floating results are compared bit by bit, which also tells 0 from -0. For the other
        // types == does the same job.
        if constexpr (std::is_floating_point_v<decltype(expected)>)
            return std::memcmp(&current.m_Value, &expected, sizeof(expected)) == 0;
        else
            return current.m_Value == expected;
    };
    // The stored type decides how a value widens: SInt16 -2 extends its sign to
    // 0xFFFFFFFFFFFFFFFE, while unsigned 0xFFFFFFF0 becomes the positive 4294967280. Narrowing
    // keeps the low bits: 0x100000005 gives 5, and UInt8 200 gives 200 - 256 = -56. The int
    // -16777217 is -(2^24 + 1), which a float cannot hold, so it rounds to -16777216. Pairs
    // without a conversion expect 0, the initial value of the field, and not the stored 5 or a
    // truncated 2.
    const Case cases[] = {
        {"int 300 -> UInt8", [&](bool s) { return convert(int32_t(300), uint8_t(44), s); }},
        {"SInt8 -1 -> unsigned int", [&](bool s) { return convert(int8_t(-1), uint32_t(4294967295u), s); }},
        {"SInt8 -1 -> bool", [&](bool s) { return convert(int8_t(-1), true, s); }},
        {"SInt16 -2 -> UInt64",
         [&](bool s) { return convert(int16_t(-2), uint64_t(0xFFFFFFFFFFFFFFFEull), s); }},
        {"UInt16 65535 -> SInt16", [&](bool s) { return convert(uint16_t(65535), int16_t(-1), s); }},
        {"UInt16 65535 -> int", [&](bool s) { return convert(uint16_t(65535), int32_t(65535), s); }},
        {"unsigned int -> SInt64",
         [&](bool s) { return convert(uint32_t(0xFFFFFFF0u), int64_t(0xFFFFFFF0), s); }},
        {"int -5 -> SInt64", [&](bool s) { return convert(int32_t(-5), int64_t(-5), s); }},
        {"UInt64 -> int truncates", [&](bool s) { return convert(uint64_t(0x100000005ull), int32_t(5), s); }},
        {"UInt64 -> SInt64 keeps 64 bits",
         [&](bool s) { return convert(uint64_t(0x8000000000000001ull), int64_t(INT64_MIN + 1), s); }},
        {"UInt8 200 -> SInt8", [&](bool s) { return convert(uint8_t(200), int8_t(-56), s); }},
        {"bool -> int", [&](bool s) { return convert(true, int32_t(1), s); }},
        {"UInt8 2 -> bool", [&](bool s) { return convert(uint8_t(2), true, s); }},
        {"UInt8 0 -> bool", [&](bool s) { return convert(uint8_t(0), false, s); }},
        {"SInt64 -> int keeps the field", [&](bool s) { return convert(int64_t(5), int32_t(0), s); }},
        {"float -> double", [&](bool s) { return convert(0.1f, double(0.1f), s); }},
        {"double -> float", [&](bool s) { return convert(0.1, 0.1f, s); }},
        {"double beyond float -> infinity",
         [&](bool s) { return convert(1e300, std::numeric_limits<float>::infinity(), s); }},
        {"double below float -> -infinity",
         [&](bool s) { return convert(-1e300, -std::numeric_limits<float>::infinity(), s); }},
        {"int -> float", [&](bool s) { return convert(int32_t(-16777217), float(-16777216), s); }},
        {"float -> int has no conversion", [&](bool s) { return convert(2.5f, int32_t(0), s); }},
    };
    // Uses EXPECT, so one failing pair does not hide the rest, and prints the name of the pair
    // with its byte order.
    for (const Case& c : cases)
        for (bool swap : {false, true})
            EXPECT_TRUE(c.check(swap)) << c.what << (swap ? " (other byte order)" : "");
}

TEST_F(TypeTreeConvertingReaderTest, TheTableCountsTheBuiltinConversions)
{
    // 3 floating conversions and 8 stored x 9 requested integer pairs.
    const char* const stored[] = {"UInt64", "int",   "unsigned int", "UInt16",
                                  "SInt16", "UInt8", "SInt8",        "bool"};
    // SInt64 appears here but not in the stored list: values can be converted to it, not from it.
    // That gives 8 x 9 = 72 pairs, including those of a type with itself.
    const char* const requested[] = {"UInt64", "SInt64", "int",   "unsigned int", "UInt16",
                                     "SInt16", "UInt8",  "SInt8", "bool"};
    int count = 0;
    for (const char* s : stored)
        for (const char* r : requested)
            count += FindTypeTreeConversion(s, r) != nullptr;
    EXPECT_EQ(count, 72);
    EXPECT_NE(FindTypeTreeConversion("float", "double"), nullptr);
    EXPECT_NE(FindTypeTreeConversion("double", "float"), nullptr);
    EXPECT_NE(FindTypeTreeConversion("int", "float"), nullptr);
    EXPECT_EQ(FindTypeTreeConversion("SInt64", "int"), nullptr);
    EXPECT_EQ(FindTypeTreeConversion("float", "int"), nullptr);
    // After clearing, even a builtin pair must not be found. TearDown registers the builtin
    // conversions again.
    ClearTypeTreeConversions();
    EXPECT_EQ(FindTypeTreeConversion("int", "float"), nullptr);
}

TEST_F(TypeTreeConvertingReaderTest, EveryKindOfFieldReadsBackThroughItsOwnTree)
{
    // The round trip includes the converting reader over the record's own tree, both byte orders.
    EXPECT_TRUE(TransferRoundTrips(TransferTestTypes::MakeEveryFieldRecord()));
}

TEST_F(TypeTreeConvertingReaderTest, StoredVersionsAreAskedOfTheCurrentField)
{
    Versioned stored;
    stored.m_Value = 5;
    TypeTree tree(kMemTest);
    GenerateTypeTree(stored, tree);
    dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    MemoryCacheReader memory(bytes);
    TypeTreeConvertingReader reader(tree, 0, kMemTest);
    reader.InitRead(memory, 0, bytes.size());
    // Opens the root, so the lookups that follow are relative to it. No converter is asked for,
    // hence the null pointer.
    EXPECT_EQ(reader.BeginTransfer("Base", "Versioned", nullptr), kStoredFieldSameType);
    // States the version of the reading class, 4. The tree says 3, so the data are not current,
    // and the queries below answer from the stored 3: at most 3 is true, at most 2 is false.
    reader.SetVersion(4);
    EXPECT_FALSE(reader.IsCurrentVersion());
    EXPECT_TRUE(reader.IsStoredVersion(3));
    EXPECT_TRUE(reader.IsStoredVersionAtMost(3));
    EXPECT_FALSE(reader.IsStoredVersionAtMost(2));
    TypeTreeConversionFunction converter = nullptr;
    // The stored and requested types are both int, so the value can be read directly and no
    // converter is needed.
    EXPECT_EQ(reader.BeginTransfer("m_Value", "int", &converter), kStoredFieldRaw);
    EXPECT_EQ(reader.ReadCurrentValue<int32_t>(), 5);
    reader.EndTransfer();
    EXPECT_TRUE(reader.DidReadLastProperty());
    // An absent field opens nothing, so it has no matching EndTransfer. Calling one here would
    // close the root too early.
    EXPECT_EQ(reader.BeginTransfer("m_Nothing", "int", &converter), kStoredFieldAbsent);
    EXPECT_FALSE(reader.DidReadLastProperty());
    // Asks for m_Value a second time, now as float, after a failed lookup: fields can be looked up
    // again and in any order.
    EXPECT_EQ(reader.BeginTransfer("m_Value", "float", &converter), kStoredFieldNeedsConversion);
    // BeginTransfer only hands out the function from the table; it is not run here.
    EXPECT_EQ(converter, FindTypeTreeConversion("int", "float"));
    // The first call closes m_Value and the second the root, so each successful BeginTransfer has
    // its EndTransfer before End.
    reader.EndTransfer();
    reader.EndTransfer();
    reader.End();
}

TEST_F(TypeTreeConvertingReaderTest, ARootOfAnotherNameIsReportedAndStillRead)
{
    Single<int32_t> stored;
    stored.m_Value = 9;
    TypeTree tree(kMemTest);
    // The generator is used directly to give the root a name other than "Base". The bytes can be
    // written as usual, as names are kept in the tree only.
    TypeTreeGenerator generator(0, tree, &stored, sizeof(stored));
    generator.Transfer(stored, "Other");
    dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    Single<int32_t> current;
    LogCapture log;
    ReadConvertingFromBytes(current, tree, bytes, 0);
    EXPECT_TRUE(log.Contains("name != m_OldBaseType.Name ()"));
    // The mismatch is only reported: the field is still matched by its own name and type.
    EXPECT_EQ(current.m_Value, 9);
}

TEST_F(TypeTreeConvertingReaderTest, CountsBeyondTheDataAreClampedBeforeAnythingIsSized)
{
    Lists stored;
    stored.m_Numbers = {1, 2, 3};
    stored.m_Words = {"a", "b"};
    stored.m_After = 77;
    TypeTree tree(kMemTest);
    GenerateTypeTree(stored, tree);
    // 40 bytes: the number count and three ints take 16, the word count 4, two words of 4 + 1
    // bytes padded to 8 take 16, and m_After takes 4.
    const dynamic_array<uint8_t> good = WriteToBytes(stored);

    // The number count says two billion: the list holds what 40 bytes can.
    {
        dynamic_array<uint8_t> bytes = good;
        const int32_t huge = 0x7FFFFFF0;
        std::memcpy(bytes.data(), &huge, 4);
        Lists current;
        LogCapture log;
        ReadConvertingFromBytes(current, tree, bytes, 0);
        EXPECT_TRUE(log.Contains(kCorrupted));
        // After the 4-byte count 36 bytes are left, which is room for at most 9 ints. The list
        // must not be sized from the stored count.
        EXPECT_LE(current.m_Numbers.size(), (bytes.size() - 4) / 4);
    }
    // The word count says two billion and only m_After is asked for: the walk over the words stops
    // at the end of the data.
    {
        dynamic_array<uint8_t> bytes = good;
        const int32_t huge = 0x7FFFFFFF;
        std::memcpy(bytes.data() + 16, &huge, 4); // after 4 + 3 x 4 bytes of numbers
        AfterOnly current;
        LogCapture log;
        ReadConvertingFromBytes(current, tree, bytes, 0);
        EXPECT_TRUE(log.Contains(kCorrupted));
        // The tree does have m_After, so it is not treated as absent: with no bytes left it reads
        // as 0 and does not keep its -1.
        EXPECT_EQ(current.m_After, 0);
    }
    // A negative count reads as empty.
    {
        dynamic_array<uint8_t> bytes = good;
        const int32_t negative = -3;
        std::memcpy(bytes.data(), &negative, 4);
        Lists current;
        // Filled beforehand, so that an empty list afterwards shows the read replaced the old
        // content.
        current.m_Numbers = {9};
        LogCapture log;
        ReadConvertingFromBytes(current, tree, bytes, 0);
        EXPECT_TRUE(current.m_Numbers.empty());
    }
}

TEST_F(TypeTreeConvertingReaderTest, ElementsOfVariableSizeAreFoundByWalkingOnce)
{
    Nested stored;
    // Group i has i % 5 words of i % 7 characters: group 0 is empty, group 7 has two empty words
    // and group 13 has three words of 6 characters. Neighbouring groups therefore differ in size,
    // and a wrong step would shift all that follows.
    for (int i = 0; i < 200; ++i)
        stored.m_Groups.push_back(std::vector<std::string>(size_t(i % 5), std::string(size_t(i % 7), 'x')));
    stored.m_Table = {{"one", 1}, {"three", 3}, {"two", 2}};
    Nested current;
    ASSERT_TRUE(ConvertThroughStream(stored, current, false));
    EXPECT_EQ(current.m_Groups, stored.m_Groups);
    EXPECT_EQ(current.m_Table, stored.m_Table);
}

namespace
{
// A name followed by a list of words, as stored; read by a class that asks for a field the data
// lack after both.
struct WordsThenEnd
{
    std::string m_Name;
    std::vector<std::string> m_Words;

    static const char* GetTypeString() { return "Words"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Words, "m_Words");
        transfer.Align();
    }
};

// Inherits the type string "Words", so it reads the tree of WordsThenEnd as its own class with one
// more field.
struct WordsThenMore : WordsThenEnd
{
    int32_t m_Later = 7;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The qualified name is needed: this Transfer hides the one of the base, and a plain call
        // would recurse. The base runs first so that the absent field is asked for after both
        // stored ones.
        WordsThenEnd::Transfer(transfer);
        transfer.Transfer(m_Later, "m_Later");
    }
};
} // namespace

TEST_F(TypeTreeConvertingReaderTest, AnAbsentFieldLeavesTheReaderWhereTheReadDataEnd)
{
    // Looking for the absent field walks the stored ones and reads their counts: the reader must
    // still end where the same read without the absent field ends.
    WordsThenEnd stored;
    stored.m_Name = "name";
    stored.m_Words = {"a", "bb", "ccc"};
    TypeTree tree;
    GenerateTypeTree(stored, tree);
    const dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    WordsThenEnd same;
    // A read with the same class gives the end position to compare with, so the test does not
    // depend on how trailing padding is treated.
    const size_t expected = ReadConvertingFromBytes(same, tree, bytes, 0);
    // Up to 3 bytes of padding may stay unread at the end. Here "ccc" is followed by one.
    EXPECT_GE(expected, bytes.size() - 3);
    WordsThenMore current;
    // Starts as true, so the check below also shows that the call sets it.
    bool outOfBounds = true;
    const size_t end = ReadConvertingFromBytes(current, tree, bytes, 0, &outOfBounds);
    EXPECT_FALSE(outOfBounds);
    EXPECT_EQ(end, expected);
    EXPECT_EQ(current.m_Words, stored.m_Words);
    EXPECT_EQ(current.m_Later, 7);
}
