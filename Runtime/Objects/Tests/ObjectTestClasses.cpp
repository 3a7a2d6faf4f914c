/*
 * Supplies the test classes' serialization and message handlers, and starts and stops an engine
 * that knows them. StartObjectModel registers the classes, and the initializers passed along with
 * some of them add their callbacks to the message handler. When a message arrives, a callback
 * appends to ReceivedMessages and then runs the optional hook. This state lives in function-local
 * statics returned by reference, so tests can read, clear or replace it.
 */
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectModelRegistration.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/Tests/ObjectTestClasses.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/TestRuntime.h"

namespace ObjectsTest
{
std::vector<ReceivedMessage>& ReceivedMessages()
{
    static std::vector<ReceivedMessage> s_Messages;
    return s_Messages;
}

// An empty function means no hook. The hook may destroy the receiver.
std::function<void(Object* receiver)>& AfterReceivedMessage()
{
    static std::function<void(Object*)> s_Hook;
    return s_Hook;
}

int& AssetCleanups()
{
    static int s_Count = 0;
    return s_Count;
}

// Counts after the base class has cleaned up, so tests can tell how many assets went through this
// step.
void TestAsset::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    ++AssetCleanups();
}

// The order of these calls is the order of the fields in the data and in the type tree; changing
// it breaks the expectations of the type tree test.
template <class TransferFunction> void TestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Target, "m_Target");
}

// For classes that add no fields: their data is exactly that of the base class.
#define SK_TEST_EMPTY_TRANSFER(ClassName)                                                                    \
    template <class TransferFunction> void ClassName::Transfer(TransferFunction& transfer)                   \
    {                                                                                                        \
        Super::Transfer(transfer);                                                                           \
    }                                                                                                        \
    SK_IMPLEMENT_OBJECT_SERIALIZE(ClassName)

SK_IMPLEMENT_OBJECT_SERIALIZE(TestAsset)

template <class TransferFunction> void TestReferrer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Target, "m_Target");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(TestReferrer)
SK_TEST_EMPTY_TRANSFER(TestSpecialAsset)
SK_TEST_EMPTY_TRANSFER(TestOtherAsset)
SK_TEST_EMPTY_TRANSFER(PreloadData)
SK_TEST_EMPTY_TRANSFER(TestComponentA)
SK_TEST_EMPTY_TRANSFER(TestComponentB)
SK_TEST_EMPTY_TRANSFER(TestScriptComponent)
SK_TEST_EMPTY_TRANSFER(TestMismatchComponent)
SK_TEST_EMPTY_TRANSFER(PlayerSettings)
SK_TEST_EMPTY_TRANSFER(InputManager)
SK_TEST_EMPTY_TRANSFER(BuildSettings)
SK_TEST_EMPTY_TRANSFER(GraphicsSettings)
SK_TEST_EMPTY_TRANSFER(QualitySettings)
SK_TEST_EMPTY_TRANSFER(RuntimeInitializeOnLoadManager)
SK_TEST_EMPTY_TRANSFER(TimeManager)
SK_TEST_EMPTY_TRANSFER(RenderSettings)

namespace
{
void Record(Object* receiver, int32_t messageID, MessageData& data)
{
    // Recorded before the hook runs, because the hook may destroy the receiver; after that call
    // the pointer must not be used.
    ReceivedMessages().push_back({receiver->GetInstanceID(), messageID, data.data});
    if (AfterReceivedMessage())
        AfterReceivedMessage()(receiver);
}

void RecordNegated(Object* receiver, int32_t messageID, MessageData& data)
{
    // The flipped sign tells which handler ran: a payload of 7 is recorded as -7 here and as 7 by
    // Record.
    ReceivedMessages().push_back({receiver->GetInstanceID(), messageID, -data.data});
    if (AfterReceivedMessage())
        AfterReceivedMessage()(receiver);
}

bool CanHandleWhileEnabled(Object* receiver, int32_t, MessageData&)
{
    // The cast holds because this check is registered for TestScriptComponent alone. The answer
    // does not depend on the message.
    return static_cast<TestScriptComponent*>(receiver)->m_Enabled;
}

void InitializeComponentA()
{
    // The type given at the end must be the message's own parameter type, otherwise the handler is
    // logged and dropped at the start.
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(*TestComponentA::GetTypeStatic(), kOnTransformChanged, &Record,
                                    &TypeContainer<int>::rtti);
    handler.RegisterMessageCallback(*TestComponentA::GetTypeStatic(), kOnDidAddComponent, &Record,
                                    Vexel::Component::GetTypeStatic());
}

void InitializeComponentB()
{
    // Replaces one inherited handler; OnDidAddComponent is still handled by the one from
    // TestComponentA.
    GetMessageHandler().RegisterMessageCallback(*TestComponentB::GetTypeStatic(), kOnTransformChanged,
                                                &RecordNegated, &TypeContainer<int>::rtti);
}

void InitializeScriptComponent()
{
    // One callback serves all messages that go to scripts, and the check decides per object
    // whether it may run.
    GetMessageHandler().RegisterAllMessagesHandler(*TestScriptComponent::GetTypeStatic(), &Record,
                                                   &CanHandleWhileEnabled);
}

void InitializeMismatchComponent()
{
    // Off by default, since the int parameter registered below does not match OnLayersChanged and
    // would put an error in the startup log of each test.
    if (!RegisterMismatchedHandler())
        return;
    GetMessageHandler().RegisterMessageCallback(*TestMismatchComponent::GetTypeStatic(), kOnLayersChanged,
                                                &Record, &TypeContainer<int>::rtti);
}
} // namespace

void RegisterObjectTestClasses()
{
    RegisterObjectClass<PreloadData>(kPreloadDataID);
    RegisterObjectClass<TestAsset>(kTestAssetID);
    RegisterObjectClass<TestSpecialAsset>(kTestSpecialAssetID);
    RegisterObjectClass<TestOtherAsset>(kTestOtherAssetID);
    // The extra argument is the initializer that registers the message handlers of the class;
    // classes without one handle no messages of their own.
    RegisterObjectClass<TestComponentA>(kTestComponentAID, {&InitializeComponentA});
    RegisterObjectClass<TestComponentB>(kTestComponentBID, {&InitializeComponentB});
    RegisterObjectClass<TestScriptComponent>(kTestScriptComponentID, {&InitializeScriptComponent});
    RegisterObjectClass<TestMismatchComponent>(kTestMismatchComponentID, {&InitializeMismatchComponent});
    RegisterObjectClass<TestReferrer>(kTestReferrerID);
    RegisterObjectClass<PlayerSettings>(kPlayerSettingsID);
    RegisterObjectClass<InputManager>(kInputManagerID);
    RegisterObjectClass<BuildSettings>(kBuildSettingsID);
    RegisterObjectClass<GraphicsSettings>(kGraphicsSettingsID);
    RegisterObjectClass<QualitySettings>(kQualitySettingsID);
    RegisterObjectClass<RuntimeInitializeOnLoadManager>(kRuntimeInitializeOnLoadManagerID);
    RegisterObjectClass<TimeManager>(kTimeManagerID);
    RegisterObjectClass<RenderSettings>(kRenderSettingsID);
}

// StartObjectModel does not reset this flag, so a test that sets it must clear it again.
bool& RegisterMismatchedHandler()
{
    static bool s_Register = false;
    return s_Register;
}

std::vector<CapturedLog>& StartupLog()
{
    static std::vector<CapturedLog> s_Log;
    return s_Log;
}

void StartObjectModel()
{
    // Captures from before the start, so errors logged while classes and handlers are registered
    // end up in StartupLog.
    LogCapture log;
    EXPECT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterObjectTestClasses));
    // Assigned, not appended: after a restart the log holds the messages of the latest start.
    StartupLog() = log.Messages();
    // Cleared after the start, so that a test begins with no messages, hook or cleanup count left
    // from an earlier one.
    ReceivedMessages().clear();
    AfterReceivedMessage() = nullptr;
    AssetCleanups() = 0;
}

void StopObjectModel()
{
    StopTestEngine();
}
} // namespace ObjectsTest
