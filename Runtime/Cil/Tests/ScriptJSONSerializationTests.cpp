// The JSON entry points of script objects: the text of an object, compact and pretty, a new object
// made from text, text read into an existing object, and what they answer for text that is no JSON
// object.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Cil/Serialization/ScriptJSONSerialization.h"
#include "Runtime/Cil/Tests/ScriptFieldTestSupport.h"

namespace
{
using ScriptJSONSerialization = ScriptFieldTest;

std::vector<char> Buffer(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return buffer;
}

std::string ToJSON(QorvObject* object, bool prettyPrint)
{
    EngineString text;
    JSONSerializeScriptObject(object, text, prettyPrint, 0);
    return text.c_str();
}

TEST_F(ScriptJSONSerialization, CompactTextHasNoWhiteSpaceAndPrettyTextFourSpacesPerLevel)
{
    QorvObject* carrier = New("Carrier");
    EXPECT_EQ(ToJSON(carrier, false), R"({"before":0,"inner":{"value":7},"point":{"x":0,"y":0},"items":[],)"
                                      R"("points":[],"label":"","after":0})");
    EXPECT_EQ(ToJSON(carrier, true), "{\n"
                                     "    \"before\": 0,\n"
                                     "    \"inner\": {\n"
                                     "        \"value\": 7\n"
                                     "    },\n"
                                     "    \"point\": {\n"
                                     "        \"x\": 0,\n"
                                     "        \"y\": 0\n"
                                     "    },\n"
                                     "    \"items\": [],\n"
                                     "    \"points\": [],\n"
                                     "    \"label\": \"\",\n"
                                     "    \"after\": 0\n"
                                     "}");

    // Nothing is written for null: the output keeps what it held.
    EngineString output("kept");
    JSONSerializeScriptObject(nullptr, output, false, 0);
    EXPECT_STREQ(output.c_str(), "kept");
}

// A new object gets its constructor's values where the text has no member, the text's elsewhere.
TEST_F(ScriptJSONSerialization, ANewObjectIsConstructedThenFilledFromTheText)
{
    std::vector<char> text = Buffer(R"({"before":4,"points":[{"x":1}],"label":"L"})");
    EngineString error("stale");
    QorvObject* carrier = JSONDeserializeNewScriptObject(text.data(), TestClass("Carrier"), error, 0);
    ASSERT_NE(carrier, nullptr);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(carrier->klass, TestClass("Carrier"));
    EXPECT_EQ(Field<int32_t>(carrier, "before"), 4);
    EXPECT_EQ(Text(Field<QorvString*>(carrier, "label")), "L");
    ASSERT_NE(Field<QorvObject*>(carrier, "inner"), nullptr);
    EXPECT_EQ(Field<int32_t>(Field<QorvObject*>(carrier, "inner"), "value"), 7);
    EXPECT_EQ(ToJSON(carrier, false), R"({"before":4,"inner":{"value":7},"point":{"x":0,"y":0},"items":[],)"
                                      R"("points":[{"x":1,"y":0}],"label":"L","after":0})");
}

// Text that is no JSON object makes no object and changes none; the error says why.
TEST_F(ScriptJSONSerialization, TextThatIsNoObjectIsRefusedWithTheReason)
{
    struct Case
    {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {"", "JSON parse error: The document is empty."},
        {R"({"before":1)", "JSON parse error: Missing a comma or '}' after an object member."},
        {R"({"label":"open)", "JSON parse error: Missing a closing quotation mark in string."},
        {"{} {}", "JSON parse error: The document root must not follow by other values."},
        {"[1]", "JSON must represent an object type."},
        {"3", "JSON must represent an object type."},
        {R"("text")", "JSON must represent an object type."},
        {"true", "JSON must represent an object type."},
        {"false", "JSON must represent an object type."},
        {"null", "JSON must represent an object type."},
    };
    QorvObject* existing = New("Carrier");
    Field<int32_t>(existing, "before") = 5;
    const std::string before = ToJSON(existing, false);
    for (const Case& c : cases)
    {
        EngineString error;
        std::vector<char> text = Buffer(c.json);
        EXPECT_EQ(JSONDeserializeNewScriptObject(text.data(), TestClass("Carrier"), error, 0), nullptr)
            << c.json;
        EXPECT_STREQ(error.c_str(), c.error) << c.json;

        error.clear();
        text = Buffer(c.json);
        EXPECT_FALSE(JSONDeserializeIntoScriptObject(text.data(), existing, error, 0)) << c.json;
        EXPECT_STREQ(error.c_str(), c.error) << c.json;
        EXPECT_EQ(ToJSON(existing, false), before) << c.json;
    }

    // No object to read into: false, and no error text.
    EngineString error;
    std::vector<char> text = Buffer("{}");
    EXPECT_FALSE(JSONDeserializeIntoScriptObject(text.data(), nullptr, error, 0));
    EXPECT_TRUE(error.empty());
}
} // namespace
