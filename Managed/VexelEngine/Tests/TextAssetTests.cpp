// VexelEngine.TextAsset over the engine's text asset, and VexelEngine.JsonUtility's checks of what
// it may write and read.
#include <gtest/gtest.h>
#include <string>
#include "EngineTests/GenericInstances.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/SerializedFile/TextAsset.h"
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
    QorvObject* text = MakeTextAsset("{}");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_JsonUtility_ToJson_Wrapper(text, true, nullptr); }),
              "System.ArgumentException: JsonUtility.ToJson does not support engine types.");

    struct Case
    {
        QorvClass* klass;
        const char* message;
    };
    const Case cases[] = {
        {EngineClass("TextAsset"), "Cannot deserialize JSON to new instances of type 'TextAsset.'"},
        {EngineClass("CilBehaviour"), "Cannot deserialize JSON to new instances of type 'CilBehaviour.'"},
        {TestClass("Box`1"), "Cannot deserialize JSON to new instances of type 'Box`1.'"},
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

// A script behaviour and a plain serializable class pass the checks; the JSON text of script
// objects is what this engine refuses then.
TEST_F(JsonUtilityApi, ScriptObjectsPassTheChecks)
{
    GameObject* gameObject = CreateGameObject("Json", "Transform", nullptr);
    auto* behaviour = static_cast<CilBehaviour*>(
        Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(*behaviour);
    behaviour->SetCachedScriptingObject(qorv::vm::Object::New(TestClass("Waiter")));
    QorvObject* script = behaviour->GetCachedScriptingObject();
    const std::string notSupported = "System.NotSupportedException: ";
    EXPECT_EQ(RaisedBy([&] { VexelEngine_JsonUtility_ToJson_Wrapper(script, false, nullptr); })
                  .rfind(notSupported, 0),
              0u);
    QorvObject* saved = qorv::codegen::New(TestClass("Saved"));
    EXPECT_EQ(RaisedBy([&] { VexelEngine_JsonUtility_ToJson_Wrapper(saved, false, nullptr); })
                  .rfind(notSupported, 0),
              0u);
    EXPECT_EQ(RaisedBy(
                  [&] {
                      VexelEngine_JsonUtility_FromJson_String__EngineTests_Saved(NewString("{\"coins\": 3}"),
                                                                                 nullptr);
                  })
                  .rfind(notSupported, 0),
              0u);
    DestroyObjectImmediate(gameObject);
}
} // namespace
