/*
 * Runs a small 2D physics world for tests and logs the messages its objects receive. Set-up starts
 * the engine with the recorder class registered, then installs the managers and a fresh settings
 * object; tear-down undoes this before stopping the engine. While a test steps the world, a
 * callback turns each collision or trigger message into an entry of one shared list, which is
 * emptied at both ends of a test.
 */
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/TestRuntime.h"

namespace Physics2DTest
{
// Returns the list itself, not a copy, so callers can append to it or clear it.
std::vector<Received2D>& Received()
{
    static std::vector<Received2D> received;
    return received;
}

std::vector<std::string> MessageNames()
{
    std::vector<std::string> names;
    for (const Received2D& message : Received())
        names.push_back(message.receiver + ":" + message.message);
    return names;
}

namespace
{
// The cast holds because this callback is registered for the recorder's type only.
void Record(Object* receiver, int32_t messageID, MessageData& data)
{
    auto* recorder = static_cast<MessageRecorder2D*>(receiver);
    Received2D received;
    received.message = GetMessageHandler().GetMessageName(messageID);
    received.receiver = recorder->GetName();
    // Searching back from position 0 can match only at the start, so this is a prefix test. It
    // decides which type the payload is read as, and that must agree with the message's parameter
    // type.
    if (received.message.rfind("OnTrigger", 0) == 0)
    {
        const Object* argument = data.GetData<Object*>();
        received.argument = argument != nullptr ? argument->GetName() : "";
    }
    else
    {
        const Collision2D* record = data.GetData<Collision2D*>();
        received.argument = record->receiverIsA ? "A" : "B";
        received.contactCount = record->contactCount;
    }
    // Logged before the action runs, so the action already finds its own message in the list.
    Received().push_back(received);
    if (recorder->onMessage)
    {
        // A copy: the action may destroy the recorder and with it the function.
        const std::function<void(const std::string&)> action = recorder->onMessage;
        // Only locals are used from here on, since the recorder may be gone once the action
        // returns.
        action(received.message);
    }
}
} // namespace

void MessageRecorder2D::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    for (const MessageIdentifier* message : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D,
                                             &kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
        handler.RegisterMessageCallback(*GetTypeStatic(), *message, &Record, message->parameterType);
}

// Only the base class state is stored; the onMessage action is not.
template <class TransferFunction> void MessageRecorder2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(MessageRecorder2D)

namespace
{
constexpr int32_t kRecorderID = ClassID::FirstTest + 650;

void RegisterPhysics2DTestClasses()
{
    RegisterObjectClass<MessageRecorder2D>(kRecorderID,
                                           {&MessageRecorder2D::InitializeClass, nullptr, nullptr});
}
} // namespace

void World2DTest::SetUp()
{
    Received().clear();
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterPhysics2DTestClasses));
    ASSERT_NE(GetWorld2D(), nullptr);
    manager = GetPhysics2DManager();
    ASSERT_NE(manager, nullptr);
    SetIsWorldPlaying(true);
    InstallWorldManagers();
    settings = static_cast<Physics2DSettings*>(
        Object::Produce(Physics2DSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // Defaults come first, then the slot, then the awake call, which applies the values to the
    // world.
    settings->Reset();
    SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, settings);
    settings->AwakeFromLoad(0);
}

void World2DTest::TearDown()
{
    // Objects go while the settings and managers they may use still exist.
    DestroyWorldObjects();
    // The slot is emptied before the object is destroyed, so it never holds a dangling pointer.
    SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
    DestroyObjectImmediate(settings);
    RemoveWorldManagers();
    SetIsWorldPlaying(false);
    StopTestEngine();
    Received().clear();
}

MessageRecorder2D& World2DTest::AddRecorder(GameObject& gameObject)
{
    // The cast relies on kRecorderID being the id under which the recorder class was registered.
    return *static_cast<MessageRecorder2D*>(AddComponentOf(gameObject, kRecorderID));
}

BoxCollider2D& World2DTest::AddBox(GameObject& gameObject, const Vector2f& size)
{
    BoxCollider2D& box = Add<BoxCollider2D>(gameObject);
    box.SetSize(size);
    return box;
}

void World2DTest::Step(int count)
{
    // Runs the manager's fixed update directly, without the player loop; a count of zero or less
    // does nothing.
    for (int i = 0; i < count; ++i)
        manager->FixedUpdate();
}
} // namespace Physics2DTest
