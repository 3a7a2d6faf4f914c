// The game's JSON codec (Json.decl) through the script runtime: the tolerant reader's cases, its
// three read errors and its nesting bound, and the writer's forms of every value kind.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Json.h"
#include "TestSupport/LogCapture.h"

namespace
{
using JsonObjectList = System_Collections_Generic_List_1_Object_t;
using JsonObjectListOps = qorv::corlib::ListOps<JsonObjectList, QorvObject*>;
using JsonObjectMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using JsonObjectMapOps = qorv::corlib::DictionaryOps<JsonObjectMap, QorvString*, QorvObject*>;

// Both directions are compared as text: ReadBack turns what the reader made into a description,
// and Write turns a value into the writer's JSON. A table row can therefore state its expectation
// as a plain literal, and a failure prints both sides in readable form.
class GameJsonTest : public GameServicesTest
{
protected:
    // The length comes from the string object and not from a terminator, so each UTF-16 unit is
    // handed over as it stands, surrogate halves included.
    static QorvString* Units(const std::u16string& text)
    {
        return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
    }
    static std::u16string UnitsOf(QorvString* text)
    {
        // A null result becomes the text (null), so a comparison fails with a message instead of
        // reading through a null pointer.
        return text == nullptr ? u"(null)" : std::u16string(text->chars, size_t(text->length));
    }
    // A readable form of a read value: null, i12, d12.5, btrue, s"text" (units above 126 as
    // \u{hex}), [a,b], {key:value}.
    static std::string Describe(QorvObject* value)
    {
        // The null check has to come first, because the class is read from the object itself.
        if (value == nullptr)
            return "null";
        QorvClass* klass = value->klass;
        // Classes are compared by pointer, and the i and d prefixes keep the two numeric kinds
        // apart: a reader that gave a double 12 where an integer 12 is expected would show d12 and
        // fail.
        if (klass == qorv_defaults.int64Class)
            return "i" + std::to_string(qorv::codegen::Unbox<int64_t>(value, klass));
        if (klass == qorv_defaults.doubleClass)
        {
            char digits[48];
            // Seventeen significant digits tell any two different doubles apart, while %g drops
            // trailing zeros, so 1.5e3 shows as d1500. The longest result, with sign, point and
            // exponent, stays far below 48 characters.
            std::snprintf(digits, sizeof(digits), "d%.17g", qorv::codegen::Unbox<double>(value, klass));
            return digits;
        }
        if (klass == qorv_defaults.booleanClass)
            return qorv::codegen::Unbox<bool>(value, klass) ? "btrue" : "bfalse";
        if (klass == qorv_defaults.stringClass)
        {
            std::string out = "s\"";
            for (char16_t c : qorv::codegen::StringView(reinterpret_cast<QorvString*>(value)))
            {
                // Quotes and backslashes pass through unescaped, so the description is for
                // comparing and cannot be parsed back. A character outside the basic plane shows
                // as two codes, one for each surrogate half.
                if (c >= 32 && c <= 126)
                    out.push_back(char(c));
                else
                {
                    char code[16];
                    std::snprintf(code, sizeof(code), "\\u{%x}", unsigned(c));
                    out += code;
                }
            }
            return out + "\"";
        }
        // A list is recognised by the start of its class name. What is left after this test is
        // cast to the map type unchecked, so Describe may be given just the kinds handled here; a
        // boxed int32, for example, would be misread as a map.
        if (std::string(qorv::vm::Class::GetName(klass)).rfind("List", 0) == 0)
        {
            auto* list = reinterpret_cast<JsonObjectList*>(value);
            std::string out = "[";
            for (int32_t i = 0; i < JsonObjectListOps::Count(list); ++i)
                out += (i > 0 ? "," : "") + Describe(JsonObjectListOps::Get(list, i));
            return out + "]";
        }
        std::string out = "{";
        bool first = true;
        // Members appear in the map's own order, so the expected texts also pin that order: in the
        // case with the keys a, b, a the second a replaces the value but keeps the first place,
        // giving {a:i3,b:i2}.
        JsonObjectMapOps::ForEach(reinterpret_cast<JsonObjectMap*>(value),
                                  [&](QorvString* key, QorvObject* member)
                                  {
                                      out += (first ? "" : ",") + Utf8(key) + ":" + Describe(member);
                                      first = false;
                                  });
        return out + "}";
    }
    // The description of the text's value, or "error:" and the exception's class name.
    static std::string ReadBack(const std::u16string& text)
    {
        std::string described;
        // RaisedBy gives an empty text when nothing was raised. Otherwise the text starts with the
        // class name, and cutting at the first colon leaves, for example, System.FormatException,
        // so the message wording is not part of these cases.
        const std::string raised =
            RaisedBy([&] { described = Describe(Skarrow_Json_Deserialize(Units(text), nullptr)); });
        return raised.empty() ? described : "error:" + raised.substr(0, raised.find(':'));
    }
    static std::u16string Write(QorvObject* value) { return UnitsOf(Skarrow_Json_Serialize(value, nullptr)); }
    // Unlike ReadBack, this lets an exception through, so it suits texts that are expected to
    // parse.
    static QorvObject* Read(const char* text) { return Skarrow_Json_Deserialize(Text(text), nullptr); }
};

// The reader's edge cases, one text each.
TEST_F(GameJsonTest, ReadsTheTolerantGrammar)
{
    struct Case
    {
        std::u16string text;
        const char* value;
    };
    // In the number rows a decimal point selects the double: 1.5e3 gives 1500, while 1e3 is tried
    // as an integer, does not parse and gives 0. One past the largest int64 also gives 0. A failed
    // object in a list becomes null and reading goes on behind the failure: after {"c" the list
    // still takes 2, then a null for the stray brace, then 3.
    const Case cases[] = {
        {u"", "null"},
        {u"[1,,2,]", "[i1,i2]"},
        {u"[1 2]", "[i1,i2]"},
        {u"{,\"a\":1,,}", "{a:i1}"},
        {u"{\"a\":1,\"a\":2}", "{a:i2}"},
        {u"{\"a\":1,\"b\":2,\"a\":3}", "{a:i3,b:i2}"},
        {u"[}]", "[null]"},
        {u"{\"a\" 1}", "null"},
        {u"12", "i12"},
        {u"12.5", "d12.5"},
        {u"1e3", "i0"},
        {u"1.5e3", "d1500"},
        {u"-0", "i0"},
        {u"-12", "i-12"},
        {u"9223372036854775807", "i9223372036854775807"},
        {u"-9223372036854775808", "i-9223372036854775808"},
        {u"9223372036854775808", "i0"},
        {u"12abc", "i0"},
        {u"1.2.3", "d0"},
        {u"1.0e999", "d0"},
        {u"-", "i0"},
        {u"true", "btrue"},
        {u"false", "bfalse"},
        {u"null", "null"},
        {u"True", "null"},
        {u"NULL", "null"},
        {u"xyz", "null"},
        {u"\"a\\xb\"", "s\"ab\""},
        {u"\"\\u00e9\"", "s\"\\u{e9}\""},
        {u"\"\\u00E9\"", "s\"\\u{e9}\""},
        {u"\"a\\/b\"", "s\"a/b\""},
        {u"\"\\b\\f\\n\\r\\t\\\"\\\\\"", "s\"\\u{8}\\u{c}\\u{a}\\u{d}\\u{9}\"\\\""},
        {u"\"cut", "s\"cut\""},
        {u"\"cut\\", "s\"cut\""},
        {u"\"\u00e9\u4e2d\"", "s\"\\u{e9}\\u{4e2d}\""},
        {u"{}xyz", "{}"},
        {u"[1] [2]", "[i1]"},
        {u"  [ 1 , { \"k\" : [ true ] } ]", "[i1,{k:[btrue]}]"},
        {u"{\"a\":[1,{\"b\":2}],\"c\":2}", "{a:[i1,{b:i2}],c:i2}"},
        {u"[[1,xyz],2]", "[null]"},
        {u"{\"a\":{\"b\" 1},\"c\":2}", "null"},
        {u"{\"a\":[1,{\"b\":}],\"c\":2}", "null"},
        {u"[{\"b\":1},{\"c\" 2},3]", "[{b:i1},null,i2,null,i3]"},
        {u"[1,:2]", "null"},
        {u"[1", "null"},
        {u"{\"a\":1", "null"},
        {u"{]\"a\":1}", "{a:i1}"},
        {u"{]", "null"},
        {u"[1,{]", "null"},
        {u"   ", "error:System.FormatException"},
        {u"[1, ", "error:System.FormatException"},
        {u"\"\\u00", "error:System.FormatException"},
        {u"\"\\u00g9\"", "error:System.FormatException"},
        {u"[\"\\u12\"]", "error:System.FormatException"},
    };
    // The failure message narrows each unit to one byte, so non-ASCII texts look garbled there;
    // the comparison itself uses the full units.
    for (const Case& c : cases)
        EXPECT_EQ(ReadBack(c.text), c.value) << std::string(c.text.begin(), c.text.end());
    // A null string needs its own check, since Units turns each table text into a string object.
    EXPECT_EQ(Skarrow_Json_Deserialize(nullptr, nullptr), nullptr);
}

// Nesting past the bound gives the absent value (logged) instead of exhausting the stack; the
// bound itself is read.
TEST_F(GameJsonTest, NestingDeeperThanTheBoundIsTheAbsentValue)
{
    // Repeats the opening part, places the inner text once and closes as often: depth 2 with
    // brackets around 1 gives [[1]].
    const auto nested =
        [](int depth, const std::u16string& open, const std::u16string& inner, const std::u16string& close)
    {
        std::u16string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        text += inner;
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    // The number inside 256 containers is still read, so the bound counts lists and objects and
    // not the scalar they hold.
    EXPECT_NE(Skarrow_Json_Deserialize(Units(nested(256, u"[", u"1", u"]")), nullptr), nullptr);
    EXPECT_NE(Skarrow_Json_Deserialize(Units(nested(256, u"{\"k\":", u"1", u"}")), nullptr), nullptr);
    // The last two texts test more than the exact edge: 100000 brackets that are never closed, and
    // a deep list between two good elements. The latter must make the whole result null and not
    // [1,null,2].
    for (const std::u16string& text :
         {nested(257, u"[", u"1", u"]"), nested(257, u"{\"k\":", u"1", u"}"), std::u16string(100000, u'['),
          u"[1," + nested(300, u"[", u"", u"]") + u",2]"})
    {
        // A new capture for each text, so a message logged for an earlier one cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(Skarrow_Json_Deserialize(Units(text), nullptr), nullptr);
        EXPECT_TRUE(log.Contains("nested deeper than 256 levels"));
    }
}

// Characters above 126 are written as escapes and read back unchanged, surrogate halves too.
TEST_F(GameJsonTest, TextAbove126RoundTrips)
{
    // The emoji is stored as the two units D83D and DE00, and the row of single characters tests
    // both edges of the escaped range: 7F just above the printable characters, FFFF at the top,
    // and two control characters below 32.
    const std::u16string text = u"caf\u00e9 \u4e2d\u6587 \U0001F600 \u007f\u0080\u00ff\uffff \u000b\u0001";
    QorvString* written = Skarrow_Json_Serialize(reinterpret_cast<QorvObject*>(Units(text)), nullptr);
    // Checking the written units as well as the round trip matters: a writer that left these
    // characters unescaped could still read its own output back.
    for (char16_t c : UnitsOf(written))
        EXPECT_TRUE(c >= 32 && c <= 126) << int(c);
    QorvObject* back = Skarrow_Json_Deserialize(written, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(UnitsOf(reinterpret_cast<QorvString*>(back)), text);
}

// The writer's forms: insertion order, no spaces, the escapes, the numeric kinds unquoted and
// everything else as quoted text.
TEST_F(GameJsonTest, WritesEveryValueKind)
{
    // Reading {} is a short way to get an empty map of the class the reader itself uses. The key b
    // is set before a, so a writer that sorted its keys would fail.
    auto* map = reinterpret_cast<JsonObjectMap*>(Read("{}"));
    JsonObjectMapOps::Set(map, Text("b"), qorv::codegen::Box(qorv_defaults.int64Class, int64_t(1)));
    JsonObjectMapOps::Set(map, Text("a"), reinterpret_cast<QorvObject*>(Text("x\ny")));
    EXPECT_EQ(Write(reinterpret_cast<QorvObject*>(map)), u"{\"b\":1,\"a\":\"x\\ny\"}");

    struct Case
    {
        QorvObject* value;
        std::u16string text;
    };
    // A typed array holds bare int32 elements instead of object references, so the writer has to
    // take a different path from the one for lists.
    QorvArray* ints = qorv::vm::Array::NewFromElementClass(qorv_defaults.int32Class, 2);
    qorv::vm::Array::Element<int32_t>(ints, 0) = 3;
    qorv::vm::Array::Element<int32_t>(ints, 1) = -4;
    // A value of this class boxed with 8 must be written as the quoted text Number and not as the
    // digit.
    QorvClass* token = GameClass("JsonToken");
    ASSERT_NE(token, nullptr);
    // A class without a text form of its own writes its type name; one with it writes that text.
    QorvClass* plain = GameClass("BitmapGlyph");
    ASSERT_NE(plain, nullptr);
    QorvClass* record = GameClass("RewardRecord");
    ASSERT_NE(record, nullptr);
    // Singles and doubles are formatted with their own precision: 0.1f gives 0.1 and not the
    // longer digits of its double value, and a third is cut to 15 digits. Infinity has no JSON
    // form and becomes null. The slash is written plain, although the reader also accepts it
    // escaped.
    const Case cases[] = {
        {nullptr, u"null"},
        {qorv::codegen::Box(qorv_defaults.booleanClass, true), u"true"},
        {qorv::codegen::Box(qorv_defaults.booleanClass, false), u"false"},
        {qorv::codegen::Box(qorv_defaults.charClass, char16_t(127)), u"\"\\u007f\""},
        {qorv::codegen::Box(qorv_defaults.charClass, char16_t('q')), u"\"q\""},
        {reinterpret_cast<QorvObject*>(Text("a\"b\\c/d\b\f\r\t\x0b")),
         u"\"a\\\"b\\\\c/d\\b\\f\\r\\t\\u000b\""},
        {qorv::codegen::Box(qorv_defaults.singleClass, 0.5f), u"0.5"},
        {qorv::codegen::Box(qorv_defaults.singleClass, 0.1f), u"0.1"},
        {qorv::codegen::Box(qorv_defaults.doubleClass, 0.1), u"0.1"},
        {qorv::codegen::Box(qorv_defaults.doubleClass, 1e20), u"1E+20"},
        {qorv::codegen::Box(qorv_defaults.doubleClass, 1.0 / 3.0), u"0.333333333333333"},
        {qorv::codegen::Box(qorv_defaults.doubleClass, 1.0 / 0.0), u"null"},
        {qorv::codegen::Box(qorv_defaults.int32Class, int32_t(-7)), u"-7"},
        {qorv::codegen::Box(qorv_defaults.byteClass, uint8_t(200)), u"200"},
        {qorv::codegen::Box(qorv_defaults.uint64Class, uint64_t(18446744073709551615ull)),
         u"18446744073709551615"},
        {qorv::codegen::Box(qorv_defaults.int64Class, int64_t(INT64_MIN)), u"-9223372036854775808"},
        {reinterpret_cast<QorvObject*>(ints), u"[3,-4]"},
        {Read("[1,[],{},\"x\",null,true,2.5]"), u"[1,[],{},\"x\",null,true,2.5]"},
        {qorv::codegen::Box(token, int32_t(8)), u"\"Number\""},
        {qorv::codegen::New<QorvObject>(plain), u"\"Skarrow.BitmapGlyph\""},
        {qorv::codegen::New<QorvObject>(record), u"\"0,0,0,0,0,0,0,0,0,0,\\\\0,0,0,0,0,0,\\\\0\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Write(c.value), c.text) << std::string(c.text.begin(), c.text.end());
}

// A list that holds itself, and lists nested past the bound, are refused with an exception.
TEST_F(GameJsonTest, WritingPastTheNestingBoundRaises)
{
    auto* loop = reinterpret_cast<JsonObjectList*>(Read("[1]"));
    // The list now holds 1 and itself, so following its elements would never end; the writer has
    // to give up with an exception.
    JsonObjectListOps::Add(loop, reinterpret_cast<QorvObject*>(loop));
    // A search that may match at position 0 and nowhere else is a prefix test: the exception class
    // is fixed, its message is free.
    EXPECT_EQ(RaisedBy([&] { Skarrow_Json_Serialize(reinterpret_cast<QorvObject*>(loop), nullptr); })
                  .rfind("System.InvalidOperationException", 0),
              0u);
    // Builds 256 opening and 256 closing brackets, 512 characters in all. The innermost list is
    // empty, which puts the last container exactly on the bound.
    std::string deep;
    for (int i = 0; i < 256; ++i)
        deep += "[";
    deep += "]";
    for (int i = 0; i < 255; ++i)
        deep += "]";
    QorvObject* bounded = Read(deep.c_str());
    ASSERT_NE(bounded, nullptr);
    EXPECT_EQ(Write(bounded).size(), deep.size());
    // The reader refuses 257 levels, so the value that is one level too deep is made by adding the
    // deepest readable list to another list.
    auto* deeper = reinterpret_cast<JsonObjectList*>(Read("[]"));
    JsonObjectListOps::Add(deeper, bounded);
    EXPECT_NE(RaisedBy([&] { Skarrow_Json_Serialize(reinterpret_cast<QorvObject*>(deeper), nullptr); }), "");
}
// Keys chosen to share one value of the runtime's fixed string hash (every mix of the blocks "Aa"
// and "BB" hashes alike under h * 31 + c): the reader's map hashes them apart, so no input makes
// its inserts walk all earlier keys, and every key is still found through the map's operations.
TEST_F(GameJsonTest, KeysThatShareTheFixedStringHashAreHashedApart)
{
    std::vector<std::string> keys{""};
    // Each round replaces every key by two longer ones, so ten rounds turn one key into 1024. The
    // blocks are interchangeable because 65 * 31 + 97 and 66 * 31 + 66 both give 2112.
    for (int block = 0; block < 10; ++block)
    {
        std::vector<std::string> longer;
        for (const std::string& key : keys)
        {
            longer.push_back(key + "Aa");
            longer.push_back(key + "BB");
        }
        keys.swap(longer);
    }
    ASSERT_EQ(keys.size(), 1024u);
    // Compares the two extremes, the key made of Aa blocks alone and the one made of BB blocks
    // alone. Without this check the test would prove nothing if the string hash ever changed.
    EXPECT_EQ(qorv::vm::String::GetHash(Text(keys.front().c_str())),
              qorv::vm::String::GetHash(Text(keys.back().c_str())))
        << "the keys collide under the runtime's string hash";
    // Key number i holds the value i, and key 7 comes once more at the end with -1, which must
    // replace its value without adding an entry.
    std::string text = "{";
    for (size_t i = 0; i < keys.size(); ++i)
        text += (i == 0 ? "\"" : ",\"") + keys[i] + "\":" + std::to_string(i);
    text += ",\"" + keys[7] + "\":-1}";
    auto* map = reinterpret_cast<JsonObjectMap*>(Read(text.c_str()));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(JsonObjectMapOps::Count(map), int32_t(keys.size())) << "the repeated key keeps one entry";
    std::set<int32_t> hashes;
    // Looks into the map's stored hashes directly; the loop stops at _count because the array may
    // have more slots than entries.
    for (int32_t entry = 0; entry < map->_count; ++entry)
        hashes.insert(qorv::vm::Array::Element<int32_t>(map->_hashes, size_t(entry)));
    // The integer product gives 921, so at least 922 different hashes are needed among 1024 keys.
    // A few chance repeats are tolerated, while the fixed hash would leave a single value.
    EXPECT_GT(hashes.size(), keys.size() * 9 / 10) << "the keys spread over the hash values";
    for (size_t i = 0; i < keys.size(); ++i)
    {
        QorvObject* value = nullptr;
        // Lookup must hash a key the same way as the insert did; a map that mixed two hash
        // functions would hold the entries and still miss them here.
        ASSERT_TRUE(JsonObjectMapOps::TryGetValue(map, Text(keys[i].c_str()), &value)) << keys[i];
        EXPECT_EQ(Describe(value), i == 7 ? "i-1" : "i" + std::to_string(i)) << keys[i];
    }
    QorvObject* missing = nullptr;
    // This text is built from the same blocks but is shorter than the stored keys, so it must not
    // be found.
    EXPECT_FALSE(JsonObjectMapOps::TryGetValue(map, Text("AaAa"), &missing));
    // The writer sees the same members in the same order.
    EXPECT_EQ(Describe(Skarrow_Json_Deserialize(Skarrow_Json_Serialize(&map->object, nullptr), nullptr)),
              Describe(&map->object));
}
} // namespace
