#pragma once
// The registered test hierarchy shared by the object-model tests, and the fixture that starts a
// fresh object model around each test (ids from -12 again, classes registered and numbered, the
// manager slots typed, the message table resolved).
//
//   Object
//     EditorExtension
//       Component (Vexel)   TestComponentA -> TestComponentB;  TestScriptComponent;  TestMismatchComponent;
//                           TestReferrer
//       GameObject
//       NamedObject         TestAsset -> TestSpecialAsset;  TestOtherAsset;  PreloadData
//     GameManager
//       GlobalGameManager   PlayerSettings, InputManager, BuildSettings, GraphicsSettings,
//                           QualitySettings, RuntimeInitializeOnLoadManager, TimeManager
//       LevelGameManager    RenderSettings
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include "TestSupport/LogCapture.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Engine/ClassIDs.h"

namespace ObjectsTest
{
class TestAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(TestAsset, NamedObject)
public:
    TestAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    void AwakeFromLoad(int32_t mode) override { m_LastAwakeMode = mode; }
    void CleanupBeforeDestroy() override;

    int32_t m_Value = 0;
    PPtr<TestAsset> m_Target;
    int32_t m_LastAwakeMode = -1; // not serialized
};

class TestSpecialAsset : public TestAsset
{
    SK_DECLARE_OBJECT_CLASS(TestSpecialAsset, TestAsset)
public:
    TestSpecialAsset(MemLabelId label, ObjectCreationMode mode) : TestAsset(label, mode) {}
};

class TestOtherAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(TestOtherAsset, NamedObject)
public:
    TestOtherAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

class PreloadData : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(PreloadData, NamedObject)
public:
    PreloadData(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

// Records every message it receives as (message id, data value).
struct ReceivedMessage
{
    int32_t receiver;
    int32_t messageID;
    intptr_t value;
};
std::vector<ReceivedMessage>& ReceivedMessages();
// Runs after each recorded message, with its receiver (cleared by StartObjectModel).
std::function<void(Object* receiver)>& AfterReceivedMessage();

// Handles "OnTransformChanged" (int) and "OnDidAddComponent" (Vexel::Component).
class TestComponentA : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(TestComponentA, Vexel::Component)
public:
    TestComponentA(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
};

// Registers its own "OnTransformChanged" handler (the value arrives negated) and inherits
// "OnDidAddComponent".
class TestComponentB : public TestComponentA
{
    SK_DECLARE_OBJECT_CLASS(TestComponentB, TestComponentA)
public:
    TestComponentB(MemLabelId label, ObjectCreationMode mode) : TestComponentA(label, mode) {}
};

// A generic handler (script-visible messages only) whose can-handle check accepts while enabled.
class TestScriptComponent : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(TestScriptComponent, Vexel::Component)
public:
    TestScriptComponent(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override { m_Enabled = enabled; }

    bool m_Enabled = true;
};

// Registers "OnLayersChanged" (which carries nothing) with an int parameter, when asked to.
class TestMismatchComponent : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(TestMismatchComponent, Vexel::Component)
public:
    TestMismatchComponent(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
};

// Refers to any object through one serialized pointer.
class TestReferrer : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(TestReferrer, Vexel::Component)
public:
    TestReferrer(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}

    PPtr<Object> m_Target;
};

#define SK_TEST_GLOBAL_MANAGER(Name)                                                                         \
    class Name : public GlobalGameManager                                                                    \
    {                                                                                                        \
        SK_DECLARE_OBJECT_CLASS(Name, GlobalGameManager)                                                     \
    public:                                                                                                  \
        Name(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}                  \
    };
SK_TEST_GLOBAL_MANAGER(PlayerSettings)
SK_TEST_GLOBAL_MANAGER(InputManager)
SK_TEST_GLOBAL_MANAGER(BuildSettings)
SK_TEST_GLOBAL_MANAGER(GraphicsSettings)
SK_TEST_GLOBAL_MANAGER(QualitySettings)
SK_TEST_GLOBAL_MANAGER(RuntimeInitializeOnLoadManager)
SK_TEST_GLOBAL_MANAGER(TimeManager)
#undef SK_TEST_GLOBAL_MANAGER

class RenderSettings : public LevelGameManager
{
    SK_DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager)
public:
    RenderSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
};

// Persistent ids of the test classes (the test range), and of the stand-in for PreloadData, whose
// own id the object model's loaders look for.
enum TestClassID : int32_t
{
    kPreloadDataID = 150,
    kTestAssetID = ClassID::FirstTest + 0,
    kTestSpecialAssetID = ClassID::FirstTest + 1,
    kTestOtherAssetID = ClassID::FirstTest + 2,
    kTestComponentAID = ClassID::FirstTest + 10,
    kTestComponentBID = ClassID::FirstTest + 11,
    kTestScriptComponentID = ClassID::FirstTest + 12,
    kTestMismatchComponentID = ClassID::FirstTest + 13,
    kTestReferrerID = ClassID::FirstTest + 14,
    kPlayerSettingsID = ClassID::FirstTest + 30,
    kInputManagerID = ClassID::FirstTest + 31,
    kBuildSettingsID = ClassID::FirstTest + 32,
    kGraphicsSettingsID = ClassID::FirstTest + 33,
    kQualitySettingsID = ClassID::FirstTest + 34,
    kRuntimeInitializeOnLoadManagerID = ClassID::FirstTest + 35,
    kTimeManagerID = ClassID::FirstTest + 36,
    kRenderSettingsID = ClassID::FirstTest + 37,
};

// CleanupBeforeDestroy calls of TestAsset since the last start.
int& AssetCleanups();
// What the last StartObjectModel logged.
std::vector<CapturedLog>& StartupLog();
// When set, StartObjectModel lets TestMismatchComponent register its mismatched handler.
bool& RegisterMismatchedHandler();

// Registers the test classes (the engine's extra classes).
void RegisterObjectTestClasses();
// Starts the object model afresh with the test classes, through the engine's start-up;
// StopObjectModel stops it again (every live object is destroyed).
void StartObjectModel();
void StopObjectModel();

class ObjectModelTest : public testing::Test
{
protected:
    void SetUp() override { StartObjectModel(); }
    void TearDown() override { StopObjectModel(); }

    template <class T> T* Create(MemLabelId label = kMemBaseObject)
    {
        return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, label, kCreateObjectDefault));
    }
};
} // namespace ObjectsTest
