// The enumeration-keyed maps of the saved profile and the enumeration helpers
// (Managed/Skarrow/Data/EnumMaps.decl), over the tests' enumerations Fruit (Apple 0, Name 2, Pear 3,
// Other 7, Last 9; declared out of order), Flags (None 0, A 1, B 2, C 4) and Small (a byte
// enumeration).
#include <gtest/gtest.h>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Data/EnumMapSteps.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Skarrow/EnumMapFormatter.h"
#include "Skarrow/EnumMapParser.h"
#include "Skarrow/EnumMapReader.h"
#include "Skarrow/EnumMapWriter.h"
#include "Skarrow/EnumNameTable.h"
#include "Skarrow/EnumNames.h"
#include "Skarrow/EnumUtil.h"
#include "Skarrow/FlagsUtil.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ProfileBinaryReader.h"
#include "Skarrow/ProfileBinaryWriter.h"
#include "SkarrowTests/GenericInstances.h"
#include "TestSupport/LogCapture.h"

namespace
{
using FruitIntMap = System_Collections_Generic_Dictionary_2_SkarrowTests_Fruit_Int32_t;
using FruitTextMap = System_Collections_Generic_Dictionary_2_SkarrowTests_Fruit_String_t;
using FruitBoolMap = System_Collections_Generic_Dictionary_2_SkarrowTests_Fruit_Boolean_t;
using FruitArrayMap = System_Collections_Generic_Dictionary_2_SkarrowTests_Fruit_Int32Array_t;
using IntOps = qorv::corlib::DictionaryOps<FruitIntMap, int32_t, int32_t>;
using TextOps = qorv::corlib::DictionaryOps<FruitTextMap, int32_t, QorvString*>;
using BoolOps = qorv::corlib::DictionaryOps<FruitBoolMap, int32_t, bool>;
using ArrayOps = qorv::corlib::DictionaryOps<FruitArrayMap, int32_t, QorvArray*>;

// Runs the Fruit, Flags and Small instances of the map and enumeration helpers and compares the
// results with standard C++ containers. Inputs are script maps filled by key number, literal
// texts, or byte streams put together by hand, so readers are tested apart from the writers as
// well as in round trips. Results are unpacked into std::map, which sorts by key and so hides
// dictionary order; where order matters, the tests compare text or bytes. A LogCapture has to
// exist before the call whose errors it counts. This enumeration mirrors the script one so that
// keys can be written by name.
enum EnumMapsFruit : int32_t
{
    kFruitApple = 0,
    kFruitName = 2,
    kFruitPear = 3,
    kFruitOther = 7,
    kFruitLast = 9
};

class EnumMaps : public GameServicesTest
{
protected:
    static QorvClass* TestClass(const char* name)
    {
        return Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", name);
    }
    static QorvArray* Bytes(const std::vector<uint8_t>& bytes)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(bytes.size()));
        // The bytes are copied one by one into a runtime array, so the caller's vector need not
        // outlive the reader.
        for (size_t i = 0; i < bytes.size(); ++i)
            qorv::codegen::ArrayElement<uint8_t>(array, int32_t(i)) = bytes[i];
        return array;
    }
    static std::vector<uint8_t> Unpacked(QorvArray* array)
    {
        std::vector<uint8_t> bytes;
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(array); ++i)
            bytes.push_back(qorv::codegen::ArrayElement<uint8_t>(array, i));
        return bytes;
    }
    static Skarrow_ProfileBinaryReader_t* Reader(const std::vector<uint8_t>& bytes)
    {
        auto* reader = qorv::codegen::New<Skarrow_ProfileBinaryReader_t>(GameClass("ProfileBinaryReader"));
        Skarrow_ProfileBinaryReader_ctor(reader, Bytes(bytes), nullptr);
        return reader;
    }
    static Skarrow_ProfileBinaryWriter_t* Writer()
    {
        auto* writer = qorv::codegen::New<Skarrow_ProfileBinaryWriter_t>(GameClass("ProfileBinaryWriter"));
        Skarrow_ProfileBinaryWriter_ctor(writer, nullptr);
        return writer;
    }
    static std::vector<uint8_t> Written(Skarrow_ProfileBinaryWriter_t* writer)
    {
        return Unpacked(Skarrow_ProfileBinaryWriter_ToArray(writer, nullptr));
    }
    // New empty maps of the closed classes, made by the operations themselves.
    static FruitIntMap* IntMap(std::initializer_list<std::pair<int32_t, int32_t>> entries)
    {
        FruitIntMap* map = Skarrow_EnumMapParser_ParseIntMap__SkarrowTests_Fruit(Text(""), nullptr);
        // Keys go in as plain numbers with no member check, which lets a test plant a key such as
        // 5 that Fruit does not name.
        for (const auto& [key, value] : entries)
            IntOps::Set(map, key, value);
        return map;
    }
    static FruitBoolMap* BoolMap(std::initializer_list<std::pair<int32_t, bool>> entries)
    {
        FruitBoolMap* map = Skarrow_EnumMapParser_ParseBoolMap__SkarrowTests_Fruit(Text(""), nullptr);
        for (const auto& [key, value] : entries)
            BoolOps::Set(map, key, value);
        return map;
    }
    static FruitTextMap* TextMap(std::initializer_list<std::pair<int32_t, const char*>> entries)
    {
        // The text map is obtained from the binary reader: four zero bytes are a count of 0, so an
        // empty map comes back.
        FruitTextMap* map =
            Skarrow_EnumMapReader_ReadStringMap__SkarrowTests_Fruit(Reader({0, 0, 0, 0}), nullptr);
        // A null text is stored as a real null, not as an empty string; the writer test relies on
        // the difference.
        for (const auto& [key, value] : entries)
            TextOps::Set(map, key, value != nullptr ? Text(value) : nullptr);
        return map;
    }
    static QorvArray* Ints(std::initializer_list<int32_t> values)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.int32Class, int32_t(values.size()));
        int32_t i = 0;
        for (int32_t value : values)
            qorv::codegen::ArrayElement<int32_t>(array, i++) = value;
        return array;
    }
    static FruitArrayMap* ArrayMap(std::initializer_list<std::pair<int32_t, QorvArray*>> entries)
    {
        FruitArrayMap* map = Skarrow_EnumMapParser_ParseIntArrayMap__SkarrowTests_Fruit(Text(""), nullptr);
        // The arrays are stored as given, null included, which the formatter test uses to provoke
        // its exception.
        for (const auto& [key, value] : entries)
            ArrayOps::Set(map, key, value);
        return map;
    }
    template <class Ops, class Map> static auto Contents(Map* map)
    {
        // The value type is deduced from Get inside decltype, which is never evaluated, so no
        // lookup of key 0 takes place.
        std::map<int32_t, decltype(Ops::Get(map, 0))> out;
        Ops::ForEach(map, [&](int32_t key, auto value) { out[key] = value; });
        return out;
    }
    // Texts are converted before comparing, since Contents would yield string pointers, which
    // compare by address and not by content.
    static std::map<int32_t, std::string> TextContents(FruitTextMap* map)
    {
        std::map<int32_t, std::string> out;
        TextOps::ForEach(map, [&](int32_t key, QorvString* value) { out[key] = Utf8(value); });
        return out;
    }
    static std::map<int32_t, std::vector<int32_t>> ArrayContents(FruitArrayMap* map)
    {
        std::map<int32_t, std::vector<int32_t>> out;
        ArrayOps::ForEach(map,
                          [&](int32_t key, QorvArray* values)
                          {
                              // The slot is created before the loop, so a key whose array is empty
                              // still appears in the result.
                              std::vector<int32_t>& slot = out[key];
                              for (int32_t i = 0; i < qorv::codegen::ArrayLength(values); ++i)
                                  slot.push_back(qorv::codegen::ArrayElement<int32_t>(values, i));
                          });
        return out;
    }
    static size_t Errors(const LogCapture& log)
    {
        size_t count = 0;
        // Counts error entries alone; messages of other types do not disturb the expected numbers.
        for (const CapturedLog& entry : log.Messages())
            count += entry.type == kLogTypeError ? 1 : 0;
        return count;
    }
    static System_Type_t* TypeOf(QorvClass* klass)
    {
        return reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
    }
    // The bytes of a name string as the profile writes it (ASCII names only).
    static void PutName(std::vector<uint8_t>& out, const std::string& name)
    {
        // One length byte is enough only below 128; a longer name would need a second prefix byte,
        // as the 200-byte text shows.
        out.push_back(uint8_t(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    static void PutInt(std::vector<uint8_t>& out, int32_t value)
    {
        // Lowest byte first: 4 becomes 4, 0, 0, 0 and -1 becomes four bytes of 0xFF. The cast to
        // unsigned keeps the shift free of sign bits.
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(uint32_t(value) >> (8 * i)));
    }
};

// --- Member names ---------------------------------------------------------------------------------

TEST_F(EnumMaps, NameTableHoldsTheMembersByValueAndIsBuiltOncePerType)
{
    System_Type_t* fruit = TypeOf(TestClass("Fruit"));
    Skarrow_EnumNames_t* names = Skarrow_EnumNameTable_Get(fruit, nullptr);
    // Compares pointers: the second call must hand back the same object, not an equal copy.
    EXPECT_EQ(Skarrow_EnumNameTable_Get(fruit, nullptr), names) << "cached per type";
    // The loop below indexes five elements, so a wrong count has to end the test here.
    ASSERT_EQ(Skarrow_EnumNames_get_Count(names, nullptr), 5);
    // Sorted by value, although the script enumeration declares its members in another order.
    const char* expected[] = {"Apple", "Name", "Pear", "Other", "Last"};
    const int64_t values[] = {0, 2, 3, 7, 9};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<QorvString*>(names->names, i)), expected[i]);
        // The table stores values as 64-bit elements even though Fruit's keys are 32-bit; reading
        // them with a narrower type would pick up the wrong bytes.
        EXPECT_EQ(qorv::codegen::ArrayElement<int64_t>(names->values, i), values[i]);
    }
    EXPECT_EQ(Utf8(Skarrow_EnumNameTable_GetName(fruit, 7, nullptr)), "Other");
    // 5 lies in the gap between Pear (3) and Other (7); a value without a member gives null
    // instead of raising.
    EXPECT_EQ(Skarrow_EnumNameTable_GetName(fruit, 5, nullptr), nullptr);
    EXPECT_EQ(RaisedBy([] { Skarrow_EnumNameTable_Get(nullptr, nullptr); })
                  .rfind("System.ArgumentNullException", 0),
              0u);
    // A type that is no enumeration is told apart from a null type by the exception:
    // ArgumentException here, ArgumentNullException above.
    EXPECT_EQ(RaisedBy([] { Skarrow_EnumNameTable_Get(TypeOf(qorv_defaults.int32Class), nullptr); })
                  .rfind("System.ArgumentException", 0),
              0u);
}

// --- Parsers --------------------------------------------------------------------------------------

TEST_F(EnumMaps, ParseIntMapKeepsGoodPairsSkipsUnknownNamesAndLogsBadValuesOnce)
{
    LogCapture log;
    // The text is read as pairs: Name/3 is kept, Bad/4 is dropped without a message because the
    // name is unknown, and Other/x is dropped with one error. Other is then missing from the map,
    // not present as 0.
    FruitIntMap* map =
        Skarrow_EnumMapParser_ParseIntMap__SkarrowTests_Fruit(Text("Name,3,Bad,4,Other,x"), nullptr);
    EXPECT_EQ((Contents<IntOps>(map)), (std::map<int32_t, int32_t>{{kFruitName, 3}}));
    // Stops the test if nothing was logged, because the next check indexes the first message.
    ASSERT_EQ(Errors(log), 1u);
    EXPECT_NE(log.Messages()[0].message.find("EnumMapParser: a value is not a 32-bit integer"),
              std::string::npos)
        << log.Messages()[0].message;
}

TEST_F(EnumMaps, ParseIntArrayMapLeavesBadValuesZeroAndDropsMalformedEntries)
{
    LogCapture log;
    // Semicolons separate entries, a dash separates name and values. The x is logged but keeps its
    // place as 0, giving 1, 0, 3, so later values do not shift. The empty entry and the dashless
    // "Other" vanish without a message.
    FruitArrayMap* map =
        Skarrow_EnumMapParser_ParseIntArrayMap__SkarrowTests_Fruit(Text("Name-1,x,3;;Other"), nullptr);
    EXPECT_EQ(ArrayContents(map), (std::map<int32_t, std::vector<int32_t>>{{kFruitName, {1, 0, 3}}}));
    EXPECT_EQ(Errors(log), 1u);
    // Forgets the error of the first text, so the zero expected below covers the second parse
    // alone.
    log.Clear();
    map = Skarrow_EnumMapParser_ParseIntArrayMap__SkarrowTests_Fruit(
        Text("Pear-1-2;Other-7;Nope-1;Name- 4 ,-5"), nullptr);
    EXPECT_EQ(ArrayContents(map), (std::map<int32_t, std::vector<int32_t>>{{kFruitOther, {7}}}))
        << "an entry with a second dash (also a negative value's sign) splits into three parts and is "
           "dropped";
    // Malformed entries and the unknown name Nope are dropped silently; errors are kept for values
    // that are not numbers.
    EXPECT_EQ(Errors(log), 0u);
}

TEST_F(EnumMaps, ParseBoolMapCases)
{
    struct Case
    {
        const char* text;
        std::map<int32_t, bool> expected;
        size_t logs;
    };
    // A name without a partner is ignored silently, both alone and as the trailing "Last". "yes"
    // is logged and its pair dropped. The value ignores case and surrounding spaces, as " TRUE "
    // shows, whereas the name must match exactly, so "name" is skipped without a message.
    const Case cases[] = {
        {"", {}, 0},
        {"Name", {}, 0},
        {"Name,True,Other,false", {{kFruitName, true}, {kFruitOther, false}}, 0},
        {"Name,yes,Pear, TRUE ,Last", {{kFruitPear, true}}, 1},
        {"name,True,Pear,False", {{kFruitPear, false}}, 0},
    };
    for (const Case& c : cases)
    {
        // A new capture for every case keeps the error counts from adding up.
        LogCapture log;
        FruitBoolMap* map = Skarrow_EnumMapParser_ParseBoolMap__SkarrowTests_Fruit(Text(c.text), nullptr);
        EXPECT_EQ((Contents<BoolOps>(map)), c.expected) << c.text;
        EXPECT_EQ(Errors(log), c.logs) << c.text;
    }
    // Null text raises, unlike empty text, which gives an empty map.
    EXPECT_EQ(RaisedBy([] { Skarrow_EnumMapParser_ParseBoolMap__SkarrowTests_Fruit(nullptr, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
}

// --- Binary readers and writers ---------------------------------------------------------------------

TEST_F(EnumMaps, EmptyIntMapWritesExactlyItsZeroCount)
{
    Skarrow_ProfileBinaryWriter_t* writer = Writer();
    Skarrow_EnumMapWriter_WriteIntMap__SkarrowTests_Fruit(writer, IntMap({}), nullptr);
    // The count is written as four bytes even for an empty map; a reader needs it to know that no
    // entry follows.
    EXPECT_EQ(Written(writer), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(EnumMaps, KeyedRecordWithNonAsciiTextsReadsBackEqual)
{
    const std::string long200(200, 'x');
    Skarrow_ProfileBinaryWriter_t* writer = Writer();
    // A number ahead of the maps shows that they can follow other data in the same stream.
    Skarrow_ProfileBinaryWriter_WriteInt32(writer, 1, nullptr);
    Skarrow_EnumMapWriter_WriteStringMap__SkarrowTests_Fruit(
        writer,
        TextMap(
            {{kFruitName, "Grüße €"}, {kFruitOther, ""}, {kFruitLast, long200.c_str()}, {kFruitApple, "😀"}}),
        nullptr);
    Skarrow_EnumMapWriter_WriteIntMap__SkarrowTests_Fruit(
        writer, IntMap({{kFruitPear, -5}, {kFruitName, 12}}), nullptr);
    const std::vector<uint8_t> bytes = Written(writer);
    // version, count 4, "Name" and the UTF-8 byte count of "Grüße €" (11 bytes for 7 characters).
    ASSERT_GE(bytes.size(), 14u);
    // Name comes first because it was inserted first, although Apple has the lower value: the
    // string map is written in its own order, not sorted by member.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 14),
              (std::vector<uint8_t>{1, 0, 0, 0, 4, 0, 0, 0, 4, 'N', 'a', 'm', 'e', 11}));

    Skarrow_ProfileBinaryReader_t* reader = Reader(bytes);
    // The stream has no markers between its parts, so the reads must repeat the order of the
    // writes: the number, the text map, then the integer map.
    EXPECT_EQ(Skarrow_ProfileBinaryReader_ReadInt32(reader, nullptr), 1);
    FruitTextMap* record = Skarrow_EnumMapReader_ReadStringMap__SkarrowTests_Fruit(reader, nullptr);
    EXPECT_EQ(TextContents(record),
              (std::map<int32_t, std::string>{
                  {kFruitName, "Grüße €"}, {kFruitOther, ""}, {kFruitLast, long200}, {kFruitApple, "😀"}}));
    FruitIntMap* counts = Skarrow_EnumMapReader_ReadIntMap__SkarrowTests_Fruit(reader, nullptr);
    EXPECT_EQ((Contents<IntOps>(counts)), (std::map<int32_t, int32_t>{{kFruitPear, -5}, {kFruitName, 12}}));
    // Nothing may be left over: together the two maps took exactly the bytes written for them.
    EXPECT_EQ(Skarrow_ProfileBinaryReader_get_Remaining(reader, nullptr), 0);
    EXPECT_FALSE(Skarrow_ProfileBinaryReader_get_Corrupt(reader, nullptr));

    // The 200-byte text's prefix is C8 01.
    Skarrow_ProfileBinaryWriter_t* single = Writer();
    Skarrow_ProfileBinaryWriter_WriteString(single, Text(long200.c_str()), nullptr);
    const std::vector<uint8_t> one = Written(single);
    // Two prefix bytes plus 200 characters of one byte each.
    ASSERT_EQ(one.size(), 202u);
    EXPECT_EQ(one[0], 0xC8);
    EXPECT_EQ(one[1], 0x01);
}

TEST_F(EnumMaps, ReadersMatchLetterCaseAsTheirRulesSay)
{
    // Built by hand because the name needs a spelling that differs from the member's own.
    std::vector<uint8_t> ints;
    PutInt(ints, 1);
    PutName(ints, "nAmE");
    PutInt(ints, 4);
    FruitIntMap* map = Skarrow_EnumMapReader_ReadIntMap__SkarrowTests_Fruit(Reader(ints), nullptr);
    EXPECT_EQ((Contents<IntOps>(map)), (std::map<int32_t, int32_t>{{kFruitName, 4}}))
        << "parsed ignoring case";

    std::vector<uint8_t> texts;
    PutInt(texts, 3);
    PutName(texts, "nAmE");
    PutName(texts, "skipped");
    PutName(texts, "Unknown");
    PutName(texts, "skipped too");
    PutName(texts, "Pear");
    PutName(texts, "kept");
    Skarrow_ProfileBinaryReader_t* reader = Reader(texts);
    // Unlike the integer reader, the string reader takes "nAmE" for an unknown name and leaves the
    // entry out without raising.
    FruitTextMap* record = Skarrow_EnumMapReader_ReadStringMap__SkarrowTests_Fruit(reader, nullptr);
    EXPECT_EQ(TextContents(record), (std::map<int32_t, std::string>{{kFruitPear, "kept"}}))
        << "the exact-spelling test skips the other case and unknown names";
    // The value of a skipped entry has to be read as well; otherwise "skipped" would be taken for
    // the next name and the entries after it would fall out of step.
    EXPECT_EQ(Skarrow_ProfileBinaryReader_get_Remaining(reader, nullptr), 0)
        << "skipped entries are consumed";
}

TEST_F(EnumMaps, ReadIntMapRaisesForANameThatIsNoMember)
{
    std::vector<uint8_t> ints;
    PutInt(ints, 2);
    PutName(ints, "Name");
    PutInt(ints, 4);
    PutName(ints, "Bad");
    PutInt(ints, 5);
    Skarrow_ProfileBinaryReader_t* reader = Reader(ints);
    // One good entry comes before the bad one, but the exception ends the call, so the caller gets
    // no half-filled map.
    EXPECT_EQ(
        FirstLine(RaisedBy([&] { Skarrow_EnumMapReader_ReadIntMap__SkarrowTests_Fruit(reader, nullptr); })),
        "System.ArgumentException: Requested value 'Bad' was not found.");
}

// The profile's item counts keep loading when a stored kind has left the enumeration.
TEST_F(EnumMaps, TheSkippingReaderLogsAndSkipsNamesThatAreNoMembers)
{
    std::vector<uint8_t> ints;
    PutInt(ints, 3);
    PutName(ints, "Name");
    PutInt(ints, 4);
    PutName(ints, "Gone");
    PutInt(ints, 5);
    PutName(ints, "pear");
    PutInt(ints, 6);
    LogCapture log;
    Skarrow_ProfileBinaryReader_t* reader = Reader(ints);
    // The closed map class is needed as an argument; it is taken from the object header of a
    // throwaway empty map.
    FruitIntMap* map = SkarrowEnumMaps::ReadIntMapSkippingUnknown<FruitIntMap, int32_t>(
        reader, TestClass("Fruit"), qorv::codegen::NullCheck(IntMap({}))->object.klass);
    // "pear" is matched ignoring case. It can be found at all only because the value 5 of the
    // skipped "Gone" was consumed first.
    EXPECT_EQ((Contents<IntOps>(map)), (std::map<int32_t, int32_t>{{kFruitName, 4}, {kFruitPear, 6}}));
    EXPECT_EQ(Skarrow_ProfileBinaryReader_get_Remaining(reader, nullptr), 0);
    EXPECT_FALSE(Skarrow_ProfileBinaryReader_get_Corrupt(reader, nullptr));
    // One error for the single unknown name; the stream itself is intact, so the corrupt flag
    // above stays clear.
    ASSERT_EQ(Errors(log), 1u);
    EXPECT_NE(log.Messages()[0].message.find("names 'Gone', no member of SkarrowTests.Fruit"),
              std::string::npos)
        << log.Messages()[0].message;
}

// A corrupt count or a cut entry gives a logged error and an empty map, and the reader is marked
// corrupt, instead of a huge allocation or an end-of-stream error out of the profile load.
TEST_F(EnumMaps, CorruptStreamsGiveALoggedErrorAndAnEmptyMap)
{
    // A real entry follows the huge count, but its 9 bytes cannot hold 2147483647 entries.
    std::vector<uint8_t> hugeCount;
    PutInt(hugeCount, 0x7FFFFFFF);
    PutName(hugeCount, "Name");
    PutInt(hugeCount, 4);
    std::vector<uint8_t> negativeCount;
    PutInt(negativeCount, -1);
    // The count of 1 is plausible here; the failure comes inside the entry, whose name claims 100
    // bytes where 8 are left.
    std::vector<uint8_t> cutString;
    PutInt(cutString, 1);
    cutString.insert(cutString.end(), {100, 'N', 'a', 'm', 'e', 0, 0, 0, 0});
    // The fifth prefix byte still announces another, which makes the length malformed rather than
    // merely cut off.
    std::vector<uint8_t> longPrefix;
    PutInt(longPrefix, 1);
    longPrefix.insert(longPrefix.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0});
    // Works for both readers: the text value claims 5 bytes and has 1, and an integer value needs
    // 4 bytes and finds 2.
    std::vector<uint8_t> cutValue;
    PutInt(cutValue, 1);
    PutName(cutValue, "Name");
    cutValue.insert(cutValue.end(), {5, 'a'});
    for (const std::vector<uint8_t>* bytes : {&hugeCount, &negativeCount, &cutString, &longPrefix, &cutValue})
    {
        // Every stream goes through both the integer and the string reader, because the two must
        // handle damage alike.
        for (bool textMap : {false, true})
        {
            LogCapture log;
            Skarrow_ProfileBinaryReader_t* reader = Reader(*bytes);
            const int32_t entries =
                textMap
                    ? TextOps::Count(Skarrow_EnumMapReader_ReadStringMap__SkarrowTests_Fruit(reader, nullptr))
                    : IntOps::Count(Skarrow_EnumMapReader_ReadIntMap__SkarrowTests_Fruit(reader, nullptr));
            EXPECT_EQ(entries, 0);
            EXPECT_TRUE(Skarrow_ProfileBinaryReader_get_Corrupt(reader, nullptr));
            // After damage the rest of the stream counts as used up, so a later read cannot start
            // in the middle of a broken entry.
            EXPECT_EQ(Skarrow_ProfileBinaryReader_get_Remaining(reader, nullptr), 0);
            ASSERT_EQ(Errors(log), 1u);
            EXPECT_NE(log.Messages()[0].message.find("EnumMapReader: the profile stream's"),
                      std::string::npos);
        }
    }
}

TEST_F(EnumMaps, ProfileReaderRaisesAtTheEndWithoutConsuming)
{
    // Called directly, the reader raises, in contrast to the map readers above, which log and
    // return an empty map. Three bytes are one short of an integer.
    Skarrow_ProfileBinaryReader_t* reader = Reader({1, 2, 3});
    EXPECT_EQ(FirstLine(RaisedBy([&] { Skarrow_ProfileBinaryReader_ReadInt32(reader, nullptr); })),
              "System.IO.EndOfStreamException: Unable to read beyond the end of the stream.");
    EXPECT_EQ(Skarrow_ProfileBinaryReader_get_Position(reader, nullptr), 0);
    Skarrow_ProfileBinaryReader_t* cut = Reader({5, 'a', 'b'});
    EXPECT_EQ(RaisedBy([&] { Skarrow_ProfileBinaryReader_ReadString(cut, nullptr); })
                  .rfind("System.IO.EndOfStreamException", 0),
              0u);
    // The length byte was readable, but the position still goes back to the start of the string.
    EXPECT_EQ(Skarrow_ProfileBinaryReader_get_Position(cut, nullptr), 0);
    // An overlong length prefix is a format error and must not be mistaken for the end of the
    // stream.
    Skarrow_ProfileBinaryReader_t* bad = Reader({0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
    EXPECT_EQ(RaisedBy([&] { Skarrow_ProfileBinaryReader_ReadString(bad, nullptr); })
                  .rfind("System.FormatException", 0),
              0u);
}

// The writers check every key before the count: a key without a member name leaves the stream as
// it was, never half written.
TEST_F(EnumMaps, WritersRefuseAnUnnamedKeyBeforeWritingAnything)
{
    Skarrow_ProfileBinaryWriter_t* writer = Writer();
    // Gives the stream some content, so "unchanged" can be told from "emptied" after the refused
    // writes.
    Skarrow_ProfileBinaryWriter_WriteInt32(writer, 1, nullptr);
    const std::string raised = RaisedBy(
        [&]
        {
            // The valid key comes first. A writer that checked entries while writing would already
            // have put out the count and the Name entry before reaching 5.
            Skarrow_EnumMapWriter_WriteIntMap__SkarrowTests_Fruit(writer, IntMap({{kFruitName, 1}, {5, 2}}),
                                                                  nullptr);
        });
    EXPECT_EQ(raised.rfind("System.ArgumentException", 0), 0u) << raised;
    EXPECT_NE(raised.find("the key 5 is no member of SkarrowTests.Fruit"), std::string::npos) << raised;
    // Still just the four bytes of the leading 1.
    EXPECT_EQ(Written(writer), (std::vector<uint8_t>{1, 0, 0, 0}));

    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      // A null text is refused in the same way, before the count and before the
                      // valid first entry reach the stream.
                      Skarrow_EnumMapWriter_WriteStringMap__SkarrowTests_Fruit(
                          writer, TextMap({{kFruitName, "a"}, {kFruitLast, nullptr}}), nullptr);
                  })
                  .rfind("System.ArgumentNullException", 0),
              0u);
    EXPECT_EQ(Written(writer), (std::vector<uint8_t>{1, 0, 0, 0}));
    // A missing map raises a different exception from a map with a bad key or a null value.
    EXPECT_EQ(
        RaisedBy([&] { Skarrow_EnumMapWriter_WriteIntMap__SkarrowTests_Fruit(writer, nullptr, nullptr); })
            .rfind("System.NullReferenceException", 0),
        0u);
}

// --- Formatters -------------------------------------------------------------------------------------

TEST_F(EnumMaps, FormatterTextsMatchTheParsersLayouts)
{
    EXPECT_EQ(Utf8(Skarrow_EnumMapFormatter_FormatBoolMap__SkarrowTests_Fruit(BoolMap({{kFruitName, true}}),
                                                                              nullptr)),
              "Name,True");
    // Here the entries follow each other with a comma, the same separator as between name and
    // value, so a parser has to count in pairs.
    EXPECT_EQ(Utf8(Skarrow_EnumMapFormatter_FormatBoolMap__SkarrowTests_Fruit(
                  BoolMap({{kFruitName, true}, {kFruitOther, false}}), nullptr)),
              "Name,True,Other,False");
    EXPECT_EQ(Utf8(Skarrow_EnumMapFormatter_FormatBoolMap__SkarrowTests_Fruit(BoolMap({}), nullptr)), "");
    // The text formatter does not refuse the unnamed key 5, as the binary writer does; it leaves
    // the name blank, which yields two commas in a row.
    EXPECT_EQ(Utf8(Skarrow_EnumMapFormatter_FormatIntMap__SkarrowTests_Fruit(
                  IntMap({{kFruitName, 3}, {kFruitOther, -12}, {5, 1}}), nullptr)),
              "Name,3,Other,-12,,1")
        << "a key without a name gives an empty name";
    // An empty array keeps its dash, so the name still stands in front of a separator.
    EXPECT_EQ(Utf8(Skarrow_EnumMapFormatter_FormatIntArrayMap__SkarrowTests_Fruit(
                  ArrayMap({{kFruitName, Ints({})}}), nullptr)),
              "Name-");
    EXPECT_EQ(Utf8(Skarrow_EnumMapFormatter_FormatIntArrayMap__SkarrowTests_Fruit(
                  ArrayMap({{kFruitName, Ints({1, 2, 3})}, {kFruitOther, Ints({7})}}), nullptr)),
              "Name-1,2,3;Other-7");
    // A null array is not treated as an empty one: it raises instead of giving "Name-".
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Skarrow_EnumMapFormatter_FormatIntArrayMap__SkarrowTests_Fruit(
                          ArrayMap({{kFruitName, nullptr}}), nullptr);
                  })
                  .rfind("System.NullReferenceException", 0),
              0u);

    // Formatted texts parse back to the same maps.
    QorvString* text = Skarrow_EnumMapFormatter_FormatIntArrayMap__SkarrowTests_Fruit(
        ArrayMap({{kFruitPear, Ints({1, 0})}, {kFruitLast, Ints({5})}}), nullptr);
    // The zero in the first array shows that real zeros survive. The values are not negative,
    // since a minus sign would count as a second dash and the parser would drop the entry.
    EXPECT_EQ(ArrayContents(Skarrow_EnumMapParser_ParseIntArrayMap__SkarrowTests_Fruit(text, nullptr)),
              (std::map<int32_t, std::vector<int32_t>>{{kFruitPear, {1, 0}}, {kFruitLast, {5}}}));
}

// --- Enumeration and flag helpers ---------------------------------------------------------------------

TEST_F(EnumMaps, EnumUtilWalksTheMembersInThePlatformsOrder)
{
    QorvArray* values = Skarrow_EnumUtil_GetIntValues__SkarrowTests_Fruit(nullptr);
    std::vector<int32_t> got;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(values); ++i)
        got.push_back(qorv::codegen::ArrayElement<int32_t>(values, i));
    EXPECT_EQ(got, (std::vector<int32_t>{0, 2, 3, 7, 9}));
    // The argument is a position, not a value: position 4 is Last, whose value is 9.
    EXPECT_EQ(Skarrow_EnumUtil_GetValueAt__SkarrowTests_Fruit(4, nullptr), kFruitLast);
    EXPECT_EQ(Skarrow_EnumUtil_GetValueAt__SkarrowTests_Fruit(0, nullptr), kFruitApple);
    // With five members, 5 is the first position past the end and -1 the last one before the
    // start.
    for (int32_t outside : {5, -1})
        EXPECT_EQ(RaisedBy([&] { Skarrow_EnumUtil_GetValueAt__SkarrowTests_Fruit(outside, nullptr); })
                      .rfind("System.IndexOutOfRangeException", 0),
                  0u)
            << outside;
    // No member has the value 5, yet it comes back unchanged: the conversion does not check
    // membership.
    EXPECT_EQ(Skarrow_EnumUtil_FromInt__SkarrowTests_Fruit(5, nullptr), 5);
    // Small is stored in bytes, and its values are refused as 32-bit integers rather than widened.
    EXPECT_EQ(RaisedBy([] { Skarrow_EnumUtil_GetIntValues__SkarrowTests_Small(nullptr); })
                  .rfind("System.InvalidCastException", 0),
              0u);
}

TEST_F(EnumMaps, ParseEnumTakesExactNamesOnly)
{
    struct Case
    {
        const char* text;
        int32_t expected;
    };
    // The fallback is Name, which none of the refused texts denotes. "3" is Pear's number and
    // "Pear,Apple" would combine to 3 as well, so getting Name proves that the text was rejected,
    // not converted.
    const Case cases[] = {
        {"Pear", kFruitPear}, {"Last", kFruitLast}, {"pear", kFruitName} /* letter case counts */,
        {"3", kFruitName} /* no numbers */, {"Pear,Apple", kFruitName} /* no lists */, {"", kFruitName},
        {" Pear", kFruitName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Skarrow_EnumUtil_ParseEnum__SkarrowTests_Fruit(Text(c.text), kFruitName, nullptr), c.expected)
            << '"' << c.text << '"';
    // Null text also gives the fallback; a different one is passed here to show that the result
    // comes from the argument.
    EXPECT_EQ(Skarrow_EnumUtil_ParseEnum__SkarrowTests_Fruit(nullptr, kFruitOther, nullptr), kFruitOther);
}

TEST_F(EnumMaps, IndexOfValueFindsMembersAndLogsOtherValues)
{
    QorvClass* fruit = TestClass("Fruit");
    LogCapture log;
    // Other has the value 7 but the expected result is 3, its position in value order after 0, 2
    // and 3.
    EXPECT_EQ(Skarrow_EnumUtil_IndexOfValue__SkarrowTests_Fruit(
                  qorv::codegen::Box<int32_t>(fruit, kFruitOther), nullptr),
              3);
    EXPECT_EQ(Errors(log), 0u);
    struct Case
    {
        QorvObject* value;
        const char* shown;
    };
    // A number without a member, the right number 7 boxed as a plain integer, and null. The second
    // shows that the box's class has to be Fruit; an equal number is not enough. The error names
    // the class and value that were passed.
    const Case cases[] = {
        {qorv::codegen::Box<int32_t>(fruit, 5), "SkarrowTests.Fruit 5"},
        {qorv::codegen::Box<int32_t>(qorv_defaults.int32Class, kFruitOther), "System.Int32 7"},
        {nullptr, "null"},
    };
    for (const Case& c : cases)
    {
        // The capture is shared by all cases, so it is emptied before each one; otherwise the
        // count and the first message would belong to an earlier case.
        log.Clear();
        EXPECT_EQ(Skarrow_EnumUtil_IndexOfValue__SkarrowTests_Fruit(c.value, nullptr), -1) << c.shown;
        ASSERT_EQ(Errors(log), 1u) << c.shown;
        EXPECT_NE(
            log.Messages()[0].message.find(std::string(c.shown) + " is no member of SkarrowTests.Fruit"),
            std::string::npos)
            << log.Messages()[0].message;
    }
}

TEST_F(EnumMaps, FlagsUtilCases)
{
    // 5 and 6 share the bit 4; one common bit is enough, not all of those asked for.
    EXPECT_TRUE(Skarrow_FlagsUtil_HasAny__SkarrowTests_Flags(1 | 4, 2 | 4, nullptr));
    EXPECT_FALSE(Skarrow_FlagsUtil_HasAny__SkarrowTests_Flags(1 | 4, 2, nullptr));
    EXPECT_FALSE(Skarrow_FlagsUtil_HasAny__SkarrowTests_Flags(7, 0, nullptr)) << "flags 0";
    // The byte-sized enumeration is refused here just as in GetIntValues.
    EXPECT_EQ(RaisedBy([] { Skarrow_FlagsUtil_HasAny__SkarrowTests_Small(1, 1, nullptr); })
                  .rfind("System.InvalidCastException", 0),
              0u);
    int32_t value = 2;
    Skarrow_FlagsUtil_Set__SkarrowTests_Flags(&value, 0, nullptr);
    EXPECT_EQ(value, 2);
    // Adds the bit to what is there: 2 | 4 = 6. Setting 0 before it changed nothing.
    Skarrow_FlagsUtil_Set__SkarrowTests_Flags(&value, 4, nullptr);
    EXPECT_EQ(value, 6);
    int32_t all = 0;
    // Starts from 0, so the result is the union of the members: 0 | 1 | 2 | 4 = 7.
    Skarrow_FlagsUtil_SetAll__SkarrowTests_Flags(&all, nullptr);
    EXPECT_EQ(all, 7);
}

// The steps of the profile's SetEnumValue and GetEnumValue: the member name as text, read back
// only with its exact letter case.
TEST_F(EnumMaps, EnumValuesAsTextReadBackWithTheirExactCase)
{
    QorvClass* fruit = TestClass("Fruit");
    EXPECT_EQ(Utf8(SkarrowEnumMaps::EnumText<int32_t>(kFruitPear, fruit)), "Pear");
    EXPECT_EQ(Utf8(SkarrowEnumMaps::EnumText<int32_t>(5, fruit)), "5") << "no member: the number";
    struct Case
    {
        const char* text;
        bool parses;
        int32_t value;
    };
    // Looser than ParseEnum: outer spaces, numbers with or without a member, and lists are
    // accepted. "Name, Pear" combines to 2 | 3 = 3, the same number as Pear alone. Letter case
    // still counts, and an empty part after a comma makes the whole text fail.
    const Case cases[] = {
        {"Pear", true, kFruitPear},
        {" Other ", true, kFruitOther},
        {"pear", false, 0},
        {"", false, 0},
        {"5", true, 5},
        {"-1", true, -1},
        {"Name, Pear", true, kFruitName | kFruitPear},
        {"Name,", false, 0},
        {"Nope", false, 0},
    };
    for (const Case& c : cases)
    {
        // No case expects 42, so finding it afterwards proves that a failed parse left the output
        // alone.
        int32_t value = 42;
        EXPECT_EQ(SkarrowEnumMaps::TryParseExact<int32_t>(Text(c.text), fruit, value), c.parses) << c.text;
        EXPECT_EQ(value, c.parses ? c.value : 42) << c.text;
    }
    int32_t untouched = 42;
    // Null text is reported as a failed parse and does not raise.
    EXPECT_FALSE(SkarrowEnumMaps::TryParseExact<int32_t>(nullptr, fruit, untouched));
}
} // namespace
