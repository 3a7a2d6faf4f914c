// Script objects written to JSON and read from it through the JSON functors' command lists (keys 8
// and 9 of a class's set): what is written for each kind, the receivers, and what reading does to
// arrays, strings, nested objects, engine values and references.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/SerializedFile/ObjectSerialization.h"
#include "Runtime/Cil/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONSerialization.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Input/GUIStyle.h"
#include "TestSupport/LogCapture.h"

namespace
{
using qorv::vm::Class;

class ScriptFieldJSON : public ScriptFieldTest
{
protected:
    // The object's fields as compact JSON text.
    static std::string ToJSON(QorvObject* object, const CilScriptCache* cache = nullptr)
    {
        JSONWrite writer;
        TransferScriptObject(writer, object, object->klass, cache);
        EngineString text;
        writer.OutputToString(text, false);
        return text.c_str();
    }
    // Reads the text into the object; false when the text is no JSON object.
    static bool FromJSON(const std::string& text, QorvObject* object, const CilScriptCache* cache = nullptr)
    {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        EngineString error;
        JSONRead* reader = CreateJSONRead(buffer.data(), error, 0);
        if (reader == nullptr)
            return false;
        TransferScriptObject(*reader, object, object->klass, cache);
        DestroyJSONRead(reader);
        return true;
    }
};

TEST_F(ScriptFieldJSON, EveryKindIsWrittenAsTheJSONOfItsEngineType)
{
    struct Case
    {
        const char* className;
        std::function<void(QorvObject*)> fill;
        const char* json;
    };
    const Case cases[] = {
        // true and 'A' are written true and 65.
        {"TwoFlags", [](QorvObject* o) { Field<uint8_t>(o, "first") = 1; },
         R"({"first":true,"second":false})"},
        {"OneLetter", [](QorvObject* o) { Field<uint16_t>(o, "letter") = 'A'; },
         R"({"letter":65,"after":0})"},
        {"Label", [](QorvObject* o) { Field<QorvString*>(o, "text") = Scripting::NewStringFromUTF8("abc"); },
         R"({"text":"abc","after":0})"},
        // Inherited fields first.
        {"DerivedFields", [](QorvObject* o) { Field<int32_t>(o, "first") = 1; }, R"({"first":1,"second":0})"},
        // Null lists and arrays are empty arrays.
        {"Lists", [](QorvObject*) {}, R"({"numbers":[],"names":[],"inners":[]})"},
        {"Flags", [](QorvObject* o) { Elements<uint8_t>(NewArrayIn(o, "values", 2))[1] = 1; },
         R"({"values":[false,true],"after":0})"},
        {"Tint32",
         [](QorvObject* o)
         {
             uint8_t* tint = &Field<uint8_t>(o, "tint");
             tint[0] = 1, tint[1] = 2, tint[2] = 3, tint[3] = 4;
             uint8_t* tints = Elements<uint8_t>(NewArrayIn(o, "tints", 2));
             for (int i = 0; i < 8; ++i)
                 tints[i] = uint8_t(5 + i);
         },
         R"({"tint":{"r":1,"g":2,"b":3,"a":4},"tints":[{"r":5,"g":6,"b":7,"a":8},{"r":9,"g":10,"b":11,"a":12}]})"},
        {"Mask", [](QorvObject* o) { Field<uint32_t>(o, "mask") = 0x21; },
         R"({"mask":{"serializedVersion":"2","m_Bits":33}})"},
        {"Path", [](QorvObject* o) { Elements<float>(NewArrayIn(o, "points", 1))[1] = 2; },
         R"({"points":[{"x":0.0,"y":2.0}]})"},
        // A class without the serializable attribute is not written.
        {"PlainHolder", [](QorvObject* o) { Field<int32_t>(o, "after") = 3; }, R"({"after":3})"},
        {"References", [](QorvObject*) {},
         R"({"target":{"m_FileID":0,"m_PathID":0},"texture":{"m_FileID":0,"m_PathID":0},"targets":[]})"},
    };
    for (const Case& c : cases)
    {
        QorvObject* object = New(c.className);
        c.fill(object);
        EXPECT_EQ(ToJSON(object), c.json) << c.className;
        // What was written reads back into the same text, with and without the class's set.
        QorvObject* read = New(c.className);
        ASSERT_TRUE(FromJSON(c.json, read, Cache(read->klass))) << c.className;
        EXPECT_EQ(ToJSON(read, Cache(read->klass)), c.json) << c.className;
    }
}

TEST_F(ScriptFieldJSON, ANullNestedFieldIsWrittenWithANewInstanceThatTheFieldKeeps)
{
    QorvObject* carrier = New("Carrier");
    EXPECT_EQ(ToJSON(carrier),
              R"({"before":0,"inner":{"value":7},"point":{"x":0,"y":0},"items":[],"points":[],)"
              R"("label":"","after":0})");
    QorvObject* inner = Field<QorvObject*>(carrier, "inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Field<int32_t>(inner, "value"), 7);
    EXPECT_EQ(Field<QorvArray*>(carrier, "items"), nullptr) << "writing stores no array";
}

TEST_F(ScriptFieldJSON, TheReceiversRunBeforeTheFirstFieldIsWrittenAndAfterTheLastIsRead)
{
    QorvObject* receiver = New("CallbackReceiver");
    Field<int32_t>(receiver, "value") = 5;
    const std::string json = ToJSON(receiver);
    EXPECT_EQ(json, R"({"value":5})");
    EXPECT_EQ(Field<int32_t>(receiver, "beforeCalls"), 1);
    EXPECT_EQ(Field<int32_t>(receiver, "afterCalls"), 0);
    ASSERT_TRUE(FromJSON(json, receiver));
    EXPECT_EQ(Field<int32_t>(receiver, "beforeCalls"), 1);
    EXPECT_EQ(Field<int32_t>(receiver, "afterCalls"), 1);

    // A nested receiver's OnBeforeSerialize (which adds 1000) runs before its value is written, its
    // OnAfterDeserialize (which adds 1) after it is read.
    QorvObject* holder = New("ReceiverHolder");
    const std::string nested = ToJSON(holder);
    EXPECT_EQ(nested, R"({"nested":{"value":1000},"receivers":[]})");
    QorvObject* read = New("ReceiverHolder");
    ASSERT_TRUE(FromJSON(R"({"nested":{"value":5}})", read));
    ASSERT_NE(Field<QorvObject*>(read, "nested"), nullptr);
    EXPECT_EQ(Field<int32_t>(Field<QorvObject*>(read, "nested"), "value"), 6);
}

TEST_F(ScriptFieldJSON, AWideEnumIsLeftOutAndReportedEveryTimeAListIsBuilt)
{
    QorvObject* kinds = New("Kinds");
    for (int time = 0; time < 2; ++time)
    {
        LogCapture log;
        const std::string json = ToJSON(kinds);
        EXPECT_EQ(json.find("wide"), std::string::npos);
        EXPECT_NE(json.find("\"lane\":0"), std::string::npos);
        EXPECT_EQ(log.Count(kLogTypeError), 2u) << "the field and the array field";
    }
}

// An int array holding [1, 2, 3] read from each text.
TEST_F(ScriptFieldJSON, AnArrayIsReplacedRefilledKeptOrEmptiedAsTheMemberSays)
{
    struct Case
    {
        const char* json;
        std::vector<int32_t> expected;
        bool sameArray;
        bool logsUnexpectedNode;
    };
    const Case cases[] = {
        {R"({"a":[4,5]})", {4, 5}, false, false}, {R"({"a":[7,8,9]})", {7, 8, 9}, true, false},
        {R"({})", {1, 2, 3}, true, false},        {R"({"a":null})", {}, false, false},
        {R"({"a":5})", {}, false, true},
    };
    for (const Case& c : cases)
    {
        QorvObject* object = New("IntArray");
        QorvArray* array = NewArrayIn(object, "a", 3);
        for (int32_t i = 0; i < 3; ++i)
            Elements<int32_t>(array)[i] = i + 1;
        LogCapture log;
        ASSERT_TRUE(FromJSON(c.json, object)) << c.json;
        QorvArray* read = Field<QorvArray*>(object, "a");
        ASSERT_NE(read, nullptr) << c.json;
        EXPECT_EQ(read == array, c.sameArray) << c.json;
        EXPECT_EQ(std::vector<int32_t>(Elements<int32_t>(read), Elements<int32_t>(read) + read->maxLength),
                  c.expected)
            << c.json;
        EXPECT_EQ(log.Contains("Unexpected node type."), c.logsUnexpectedNode) << c.json;
    }
}

TEST_F(ScriptFieldJSON, ValuesAreConvertedFromWhatTheMembersHold)
{
    // A bool array from [true, 0, 2] holds the bytes 1, 0 and 2.
    QorvObject* flags = New("Flags");
    ASSERT_TRUE(FromJSON(R"({"values":[true,0,2]})", flags));
    QorvArray* values = Field<QorvArray*>(flags, "values");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(Elements<uint8_t>(values), Elements<uint8_t>(values) + values->maxLength),
              (std::vector<uint8_t>{1, 0, 2}));

    // A char from 65 is 'A'; from "A" it is the character of code 0.
    QorvObject* letter = New("OneLetter");
    ASSERT_TRUE(FromJSON(R"({"letter":65})", letter));
    EXPECT_EQ(Field<uint16_t>(letter, "letter"), 'A');
    ASSERT_TRUE(FromJSON(R"({"letter":"A"})", letter));
    EXPECT_EQ(Field<uint16_t>(letter, "letter"), 0);

    // A string from 5 is "5"; a missing member leaves a null string null.
    QorvObject* label = New("Label");
    ASSERT_TRUE(FromJSON(R"({})", label));
    EXPECT_EQ(Field<QorvString*>(label, "text"), nullptr);
    ASSERT_TRUE(FromJSON(R"({"text":5})", label));
    EXPECT_EQ(Text(Field<QorvString*>(label, "text")), "5");
}

TEST_F(ScriptFieldJSON, ReadingConstructsNestedObjectsAndStructArraysAndGivesEngineValuesDefaults)
{
    // A null nested field read from {} is a new object with its constructor's values.
    QorvObject* carrier = New("Carrier");
    ASSERT_TRUE(FromJSON(R"({})", carrier));
    QorvObject* inner = Field<QorvObject*>(carrier, "inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Field<int32_t>(inner, "value"), 7);

    // An empty struct array read from [{"x": 1}, {}] holds two structs, the second all zero.
    ASSERT_TRUE(FromJSON(R"({"points":[{"x":1},{}]})", carrier));
    QorvArray* points = Field<QorvArray*>(carrier, "points");
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->maxLength, 2);
    EXPECT_EQ(std::vector<int32_t>(Elements<int32_t>(points), Elements<int32_t>(points) + 4),
              (std::vector<int32_t>{1, 0, 0, 0}));
    // A class array: null elements are made; a member that is no array keeps the array.
    ASSERT_TRUE(FromJSON(R"({"items":[{"value":3},{}]})", carrier));
    QorvArray* items = Field<QorvArray*>(carrier, "items");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->maxLength, 2);
    EXPECT_EQ(Field<int32_t>(Scripting::GetArrayElement(items, 0), "value"), 3);
    EXPECT_EQ(Field<int32_t>(Scripting::GetArrayElement(items, 1), "value"), 7);
    {
        LogCapture log;
        ASSERT_TRUE(FromJSON(R"({"items":4})", carrier));
        EXPECT_EQ(Field<QorvArray*>(carrier, "items"), items);
        EXPECT_TRUE(log.Contains("Unexpected node type."));
    }

    // A curve read from {"m_Curve": []} has no keys and the default wrap modes and rotation
    // order, whatever it held before.
    QorvObject* values = New("EngineValues");
    QorvObject* curve = NewOf(EngineClass("AnimationCurve"));
    AnimationCurve* native = NativeOf<AnimationCurve>(curve);
    const Keyframe key(1.0f, 2.0f);
    native->SetKeys(&key, 1);
    native->SetPreInfinity(2);
    native->SetRotationOrder(1);
    Field<QorvObject*>(values, "curve") = curve;
    ASSERT_TRUE(FromJSON(R"({"curve":{"m_Curve":[]}})", values));
    EXPECT_EQ(Field<QorvObject*>(values, "curve"), curve);
    EXPECT_EQ(native->GetKeyCount(), 0);
    EXPECT_EQ(int(native->GetPreInfinity()), 2);
    EXPECT_EQ(int(native->GetPostInfinity()), 2);
    EXPECT_EQ(native->GetRotationOrder(), 4);
    // A null engine value field read from a member gets a new wrapper.
    ASSERT_TRUE(FromJSON(R"({"offset":{"m_Left":1,"m_Right":2,"m_Top":3,"m_Bottom":4}})", values));
    ASSERT_NE(Field<QorvObject*>(values, "offset"), nullptr);
    EXPECT_EQ(NativeOf<RectOffset>(Field<QorvObject*>(values, "offset"))->m_Bottom, 4);
}

TEST_F(ScriptFieldJSON, AReferenceOfFileAndPathIdZeroReadsAsNull)
{
    GameObject* gameObject = CreateGameObject("Target", nullptr);
    QorvObject* wrapper = Scripting::GetOrCreateManagedObject(gameObject);
    QorvObject* references = New("References");
    Field<QorvObject*>(references, "target") = wrapper;
    // Without pointer conversion the file id is the instance id.
    const std::string json = ToJSON(references);
    EXPECT_NE(json.find("\"m_FileID\":" + std::to_string(gameObject->GetInstanceID())), std::string::npos);
    QorvObject* read = New("References");
    ASSERT_TRUE(FromJSON(json, read));
    EXPECT_EQ(Field<QorvObject*>(read, "target"), wrapper);

    ASSERT_TRUE(FromJSON(R"({"target":{"m_FileID":0,"m_PathID":0}})", references));
    EXPECT_EQ(Field<QorvObject*>(references, "target"), nullptr);
    DestroyObjectImmediate(gameObject);
}

TEST_F(ScriptFieldJSON, AStyleReadFromJSONGetsItsAfterReadCall)
{
    FakeStyleGUI gui(TestClass("Style"));
    ScopedEngineService<IIMGUIBehaviours*> registered(&EngineServices::imguiBehaviours, &gui);
    QorvObject* styles = New("Styles");
    ASSERT_TRUE(FromJSON(R"({"style":{"m_FontSize":12},"styles":[{},{}]})", styles));
    QorvObject* style = Field<QorvObject*>(styles, "style");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(NativeOf<GUIStyle>(style)->fontSize, 12);
    EXPECT_EQ(Field<int32_t>(style, "afterReadCalls"), 1);
    QorvArray* array = Field<QorvArray*>(styles, "styles");
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->maxLength, 2);
    EXPECT_EQ(Field<int32_t>(Scripting::GetArrayElement(array, 1), "afterReadCalls"), 1);
}

// Everything that a stream holds round-trips through JSON as well.
TEST_F(ScriptFieldJSON, AnObjectOfEveryValueKindRoundTripsThroughJSON)
{
    QorvObject* values = New("AllValues");
    Field<int8_t>(values, "i8") = -8;
    Field<uint64_t>(values, "u64") = 0xFEDCBA9876543210u;
    Field<double>(values, "f64") = 0.1;
    Field<float>(values, "f32") = -2.5f;
    Field<QorvString*>(values, "text") = Scripting::NewStringFromUTF8("text");
    Field<Vector3f>(values, "position") = Vector3f(1, 2, 3);
    Field<uint32_t>(values, "mask") = 7;
    Elements<float>(NewArrayIn(values, "floats", 2))[1] = 0.5f;
    const std::vector<uint8_t> stream = Write(values);
    QorvObject* read = New("AllValues");
    ASSERT_TRUE(FromJSON(ToJSON(values), read));
    EXPECT_EQ(Write(read), stream);
}
} // namespace

namespace
{
// A script component's JSON holds its script's fields after its own.
TEST_F(ScriptFieldJSON, AScriptComponentWritesAndReadsItsScriptsFieldsAsJSON)
{
    CilScript* script = CreateCilScriptForClass(TestClass("Everything"));
    ASSERT_NE(script, nullptr);
    GameObject* gameObject = CreateGameObject("Holder", nullptr);
    auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(*gameObject, ClassID::CilBehaviour));
    behaviour->SetScript(script);
    QorvObject* instance = behaviour->GetCachedScriptingObject();
    ASSERT_NE(instance, nullptr);
    Field<int32_t>(instance, "i32") = -32;
    EngineString json;
    WriteObjectToJSON(*behaviour, json);
    const std::string text = json.c_str();
    EXPECT_NE(text.find("\"m_Script\":"), std::string::npos);
    EXPECT_LT(text.find("\"m_Script\":"), text.find("\"i32\":-32"));

    Field<int32_t>(instance, "i32") = 0;
    EngineString error;
    EXPECT_TRUE(ReadObjectFromJSON(*behaviour, R"({"i32":41})", error)) << error.c_str();
    EXPECT_EQ(Field<int32_t>(instance, "i32"), 41);
    DestroyObjectImmediate(gameObject);
    Object::DeleteObjectInternal(script);
}
} // namespace
