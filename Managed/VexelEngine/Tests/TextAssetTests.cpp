// VexelEngine.TextAsset over the engine's text asset, and VexelEngine.JsonUtility: its checks of
// what it may write and read, the JSON text of script behaviours and plain serializable classes,
// pretty text, and malformed text.
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "EngineTests/Saved.h"
#include "EngineTests/Scorer.h"
#include "EngineTests/GenericInstances.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/Serialization/ScriptJSONSerialization.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/SerializedFile/TextAsset.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/JsonUtility.h"
#include "VexelEngine/TextAsset.h"

namespace
{
using qorv::codegen::NewString;
using qorv::test::Utf8;

class TextAssetApi : public EngineScriptsTest
{
protected:
    // A text asset holding the bytes, and its wrapper.
    QorvObject* MakeTextAsset(const std::string& bytes)
    {
        auto* asset = static_cast<TextAsset*>(
            Object::Produce(TextAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        asset->SetScript(bytes.data(), bytes.size(), false);
        m_Assets.push_back(asset->GetInstanceID());
        return Wrap(asset);
    }
    void TearDown() override
    {
        for (int32_t id : m_Assets)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectImmediate(object);
        EngineScriptsTest::TearDown();
    }
    static VexelEngine_TextAsset_t* AsText(QorvObject* wrapper)
    {
        return reinterpret_cast<VexelEngine_TextAsset_t*>(wrapper);
    }

    std::vector<int32_t> m_Assets;
};

// The text stops at the first zero byte; the bytes are all of them.
TEST_F(TextAssetApi, TextStopsAtAZeroByteAndBytesKeepEveryByte)
{
    const std::string data("[greeting]\nHello\0hidden", 23);
    QorvObject* wrapper = MakeTextAsset(data);
    ASSERT_EQ(qorv::test::ClassName(wrapper), "VexelEngine.TextAsset");
    EXPECT_EQ(Utf8(VexelEngine_TextAsset_get_text_Wrapper(AsText(wrapper), nullptr)), "[greeting]\nHello");
    EXPECT_EQ(Utf8(VexelEngine_TextAsset_ToString(AsText(wrapper), nullptr)), "[greeting]\nHello");
    QorvArray* bytes = VexelEngine_TextAsset_get_bytes_Wrapper(AsText(wrapper), nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(bytes), 23);
    for (int32_t i = 0; i < 23; ++i)
        EXPECT_EQ(char(qorv::codegen::ArrayElement<uint8_t>(bytes, i)), data[size_t(i)]) << i;
    // Text that is no UTF-8 still gives a string, not a failure.
    QorvObject* broken = MakeTextAsset("\xFF\xFE");
    EXPECT_EQ(
        RaisedBy([&]
                 { EXPECT_NE(VexelEngine_TextAsset_get_text_Wrapper(AsText(broken), nullptr), nullptr); }),
        "");
    EXPECT_EQ(qorv::codegen::ArrayLength(
                  VexelEngine_TextAsset_get_bytes_Wrapper(AsText(MakeTextAsset("")), nullptr)),
              0);
}

TEST_F(TextAssetApi, ADeadOrNullTextAssetRaises)
{
    QorvObject* wrapper = MakeTextAsset("text");
    DestroyObjectImmediate(Object::IDToPointer(m_Assets.back()));
    EXPECT_EQ(RaisedBy([&] { VexelEngine_TextAsset_get_text_Wrapper(AsText(wrapper), nullptr); }),
              "System.NullReferenceException: ");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_TextAsset_get_bytes_Wrapper(nullptr, nullptr); }),
              "System.NullReferenceException: ");
}

using JsonUtilityApi = TextAssetApi;

TEST_F(JsonUtilityApi, NullObjectsAndEmptyTextHaveFixedAnswers)
{
    EXPECT_EQ(Utf8(VexelEngine_JsonUtility_ToJson_Wrapper(nullptr, true, nullptr)), "");
    EXPECT_EQ(Utf8(VexelEngine_JsonUtility_ToJson_Wrapper(nullptr, false, nullptr)), "");
    // The type is not looked at for empty text, not even when it is null.
    EXPECT_EQ(VexelEngine_JsonUtility_FromJson_String_System_Type_Wrapper(NewString(""), nullptr, nullptr),
              nullptr);
    EXPECT_EQ(VexelEngine_JsonUtility_FromJson_String_System_Type_Wrapper(nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(VexelEngine_JsonUtility_FromJson_String__EngineTests_Saved(NewString(""), nullptr), nullptr);
    EXPECT_EQ(RaisedBy(
                  [] {
                      VexelEngine_JsonUtility_FromJson_String_System_Type_Wrapper(NewString("{}"), nullptr,
                                                                                  nullptr);
                  })
                  .rfind("System.ArgumentNullException", 0),
              0u);
}

// Engine objects other than script behaviours are refused before anything is written; engine
// types and open generic definitions are never made from JSON.
TEST_F(JsonUtilityApi, EngineTypesAreRefused)
{
    // A text asset, and a texture's wrapper: the check reads the managed class alone.
    QorvObject* text = MakeTextAsset("{}");
    QorvObject* texture = qorv::codegen::New(EngineClass("Texture2D"));
    for (QorvObject* object : {text, texture})
        EXPECT_EQ(RaisedBy([&] { VexelEngine_JsonUtility_ToJson_Wrapper(object, true, nullptr); }),
                  "System.ArgumentException: JsonUtility.ToJson does not support engine types.")
            << qorv::test::ClassName(object);

    struct Case
    {
        QorvClass* klass;
        const char* message;
    };
    const Case cases[] = {
        {EngineClass("TextAsset"), "Cannot deserialize JSON to new instances of type 'TextAsset.'"},
        {EngineClass("CilBehaviour"), "Cannot deserialize JSON to new instances of type 'CilBehaviour.'"},
        {TestClass("Box`1"), "Cannot deserialize JSON to new instances of type 'Box`1.'"},
        {TestClass("Shape"), "Cannot deserialize JSON to new instances of type 'Shape.'"},
        {TestClass("IScored"), "Cannot deserialize JSON to new instances of type 'IScored.'"},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.klass, nullptr) << c.message;
        EXPECT_EQ(RaisedBy(
                      [&]
                      {
                          VexelEngine_JsonUtility_FromJson_String_System_Type_Wrapper(
                              NewString("{\"value\": 1}"), reinterpret_cast<System_Type_t*>(TypeOf(c.klass)),
                              nullptr);
                      }),
                  std::string("System.ArgumentException: ") + c.message);
    }
}

// A new script object of the tests' class with its constructor run.
QorvObject* NewScriptObject(QorvClass* klass)
{
    QorvObject* object = qorv::codegen::New(klass);
    Scripting::RunParameterlessConstructor(object);
    return object;
}

QorvArray* NewInts(std::initializer_list<int32_t> values)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.int32Class, int32_t(values.size()));
    int32_t index = 0;
    for (int32_t value : values)
        qorv::codegen::ArrayElement<int32_t>(array, index++) = value;
    return array;
}

std::vector<int32_t> Ints(QorvArray* array)
{
    std::vector<int32_t> values;
    for (int32_t i = 0; array != nullptr && i < qorv::codegen::ArrayLength(array); ++i)
        values.push_back(qorv::codegen::ArrayElement<int32_t>(array, i));
    return values;
}

class JsonUtilityScripts : public TextAssetApi
{
protected:
    // A game object with a script behaviour whose managed instance is a new Scorer.
    EngineTests_Scorer_t* AddScorer()
    {
        GameObject* gameObject = CreateGameObject("Json", "Transform", nullptr);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        auto* behaviour = static_cast<CilBehaviour*>(
            Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(*behaviour);
        behaviour->SetCachedScriptingObject(NewScriptObject(TestClass("Scorer")));
        return reinterpret_cast<EngineTests_Scorer_t*>(behaviour->GetCachedScriptingObject());
    }
    static EngineTests_Saved_t* NewSaved(int32_t coins, const char* name, std::initializer_list<int32_t> laps)
    {
        auto* saved = reinterpret_cast<EngineTests_Saved_t*>(NewScriptObject(TestClass("Saved")));
        saved->coins = coins;
        saved->name = NewString(name);
        saved->laps = NewInts(laps);
        return saved;
    }
    static std::string ToJson(void* object, bool prettyPrint = false)
    {
        return Utf8(
            VexelEngine_JsonUtility_ToJson_Wrapper(static_cast<QorvObject*>(object), prettyPrint, nullptr));
    }
    static QorvObject* FromJson(const std::string& json, QorvClass* klass)
    {
        return VexelEngine_JsonUtility_FromJson_String_System_Type_Wrapper(
            NewString(json.c_str()), reinterpret_cast<System_Type_t*>(TypeOf(klass)), nullptr);
    }
    void TearDown() override
    {
        for (int32_t id : m_GameObjects)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectImmediate(object);
        TextAssetApi::TearDown();
    }

    std::vector<int32_t> m_GameObjects;
};

constexpr const char* kScorerJson =
    R"({"score":12,"player":"Ann","best":{"coins":3,"name":"Bo","speed":1.5,"laps":[4,5]},)"
    R"("spot":{"x":1.0,"y":2.0,"z":3.0},"times":[],"kept":true})";

// The behaviour's serialized fields in declaration order (a private field only with SerializeField);
// the behaviour's own engine state is not part of it.
TEST_F(JsonUtilityScripts, AScriptBehaviourIsWrittenAsItsSerializedFields)
{
    EngineTests_Scorer_t* scorer = AddScorer();
    scorer->score = 12;
    scorer->player = NewString("Ann");
    scorer->best = NewSaved(3, "Bo", {4, 5});
    scorer->spot = Vector3f(1, 2, 3);
    scorer->hidden = 9;
    scorer->kept = true;
    EXPECT_EQ(ToJson(scorer), kScorerJson);
}

// Pretty text is laid out with four spaces per level, compact text has no white space at all, and
// both read back into the same values.
TEST_F(JsonUtilityScripts, PrettyTextIndentsFourSpacesPerLevelAndCompactTextHasNone)
{
    EngineTests_Saved_t* saved = NewSaved(3, "Bo", {4, 5});
    const std::string pretty = ToJson(saved, true);
    EXPECT_EQ(pretty, "{\n"
                      "    \"coins\": 3,\n"
                      "    \"name\": \"Bo\",\n"
                      "    \"speed\": 1.5,\n"
                      "    \"laps\": [\n"
                      "        4,\n"
                      "        5\n"
                      "    ]\n"
                      "}");
    const std::string compact = ToJson(saved, false);
    EXPECT_EQ(compact, R"({"coins":3,"name":"Bo","speed":1.5,"laps":[4,5]})");
    EXPECT_EQ(ToJson(FromJson(pretty, TestClass("Saved"))), compact);
}

// A plain serializable class goes to text and back into a new object of equal fields, through the
// type and through the generic form; members the text lacks keep the constructor's values.
TEST_F(JsonUtilityScripts, APlainSerializableClassRoundTripsIntoNewObjects)
{
    EngineTests_Saved_t* saved = NewSaved(-7, "Zo\t\"q\"", {1, 2, 3});
    saved->speed = 0.1f;
    const std::string json = ToJson(saved);
    EXPECT_EQ(json, R"({"coins":-7,"name":"Zo\t\"q\"","speed":0.10000000149011612,"laps":[1,2,3]})");

    QorvObject* read = FromJson(json, TestClass("Saved"));
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, static_cast<QorvObject*>(static_cast<void*>(saved)));
    EXPECT_EQ(qorv::test::ClassName(read), "EngineTests.Saved");
    EXPECT_EQ(ToJson(read), json);
    EngineTests_Saved_t* generic =
        VexelEngine_JsonUtility_FromJson_String__EngineTests_Saved(NewString(json.c_str()), nullptr);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(ToJson(generic), json);

    auto* partial = reinterpret_cast<EngineTests_Saved_t*>(FromJson(R"({"coins":2})", TestClass("Saved")));
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->coins, 2);
    EXPECT_EQ(partial->speed, 1.5f);
    EXPECT_EQ(partial->name, nullptr);
    EXPECT_EQ(partial->laps, nullptr);

    // A struct type gives a boxed value.
    QorvObject* boxed = FromJson(R"({"y":2})", EngineClass("Vector3"));
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(*static_cast<Vector3f*>(qorv_object_unbox(boxed)), Vector3f(0, 2, 0));
    EXPECT_EQ(ToJson(boxed), R"({"x":0.0,"y":2.0,"z":0.0})");
}

// The text of one behaviour read into another gives the same text; reading into a behaviour that
// has values overwrites only what the text holds, nested objects included, in the same instances.
TEST_F(JsonUtilityScripts, AScriptBehaviourRoundTripsAndIsOverwrittenInPlace)
{
    EngineTests_Scorer_t* other = AddScorer();
    std::string text = kScorerJson;
    EngineString error;
    ASSERT_TRUE(JSONDeserializeIntoScriptObject(text.data(), reinterpret_cast<QorvObject*>(other), error, 0))
        << error.c_str();
    EXPECT_EQ(ToJson(other), kScorerJson);

    EngineTests_Saved_t* best = other->best;
    other->hidden = 9;
    std::string overwrite = R"({"score":99,"best":{"coins":1},"times":[0.5]})";
    ASSERT_TRUE(
        JSONDeserializeIntoScriptObject(overwrite.data(), reinterpret_cast<QorvObject*>(other), error, 0));
    EXPECT_EQ(other->score, 99);
    EXPECT_EQ(Utf8(other->player), "Ann");
    EXPECT_EQ(other->best, best);
    EXPECT_EQ(best->coins, 1);
    EXPECT_EQ(Utf8(best->name), "Bo");
    EXPECT_EQ(Ints(best->laps), (std::vector<int32_t>{4, 5}));
    ASSERT_EQ(qorv::codegen::ArrayLength(other->times), 1);
    EXPECT_EQ(qorv::codegen::ArrayElement<float>(other->times, 0), 0.5f);
    EXPECT_EQ(other->hidden, 9);
    EXPECT_TRUE(other->kept);

    // Text that is no object changes nothing.
    std::string broken = R"({"score":1)";
    EXPECT_FALSE(
        JSONDeserializeIntoScriptObject(broken.data(), reinterpret_cast<QorvObject*>(other), error, 0));
    EXPECT_STREQ(error.c_str(), "JSON parse error: Missing a comma or '}' after an object member.");
    EXPECT_EQ(other->score, 99);
}

// What the reader reports becomes the message of an ArgumentException; members of the wrong kind
// are no error; neither crashes, whatever the text.
TEST_F(JsonUtilityScripts, MalformedTextRaisesTheReadersErrorAsArgumentException)
{
    struct Case
    {
        std::string json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"coins": 3)", "JSON parse error: Missing a comma or '}' after an object member."},
        {"nonsense", "JSON parse error: Invalid value."},
        {"  ", "JSON parse error: The document is empty."},
        {"[1, 2]", "JSON must represent an object type."},
        {"null", "JSON must represent an object type."},
        {std::string(100000, '['), nullptr},
        {"{\"a\":" + std::string(100000, '{'), nullptr},
    };
    const std::string prefix = "System.ArgumentException: ";
    for (const Case& c : cases)
    {
        const std::string raised = RaisedBy([&] { FromJson(c.json, TestClass("Saved")); });
        if (c.message != nullptr)
            EXPECT_EQ(raised, prefix + c.message) << c.json;
        else
            EXPECT_EQ(raised.rfind(prefix + "JSON parse error: ", 0), 0u) << raised;
    }

    LogCapture log;
    QorvObject* read = nullptr;
    EXPECT_EQ(
        RaisedBy([&] { read = FromJson(R"({"coins":"many","name":[1],"laps":5})", TestClass("Saved")); }),
        "");
    ASSERT_NE(read, nullptr);
    auto* saved = reinterpret_cast<EngineTests_Saved_t*>(read);
    EXPECT_EQ(saved->coins, 0);
    EXPECT_EQ(Utf8(saved->name), "");
    EXPECT_EQ(Ints(saved->laps), std::vector<int32_t>{});
    EXPECT_TRUE(log.Contains("Unexpected node type."));
}
} // namespace
