/*
 * Starts the test engine with the recorder class registered, puts a fresh physics manager into its
 * context slot and takes it all down again after each test. While a test steps that manager,
 * messages for a game object with a recorder reach Record, which appends them to one log shared by
 * the whole process. Tests read that log through Received or, as plain strings, through
 * MessageNames. The log is emptied in both SetUp and TearDown, so no test sees the messages of
 * another.
 */
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/TestRuntime.h"

namespace PhysicsTest
{
std::vector<ReceivedMessage>& Received()
{
    static std::vector<ReceivedMessage> received;
    return received;
}

// Gives one string per logged message in order of arrival: a trigger entered by an object named
// Box reads "Box:OnTriggerEnter" if Box holds the recorder.
std::vector<std::string> MessageNames()
{
    std::vector<std::string> names;
    for (const ReceivedMessage& message : Received())
        names.push_back(message.receiver + ":" + message.message);
    return names;
}

namespace
{
void Record(Object* receiver, int32_t messageID, MessageData& data)
{
    auto* recorder = static_cast<MessageRecorder*>(receiver);
    ReceivedMessage received;
    received.message = GetMessageHandler().GetMessageName(messageID);
    received.receiver = recorder->GetName();
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test:
    // the three trigger messages go here and the three collision messages to the other branch.
    if (received.message.rfind("OnTrigger", 0) == 0)
    {
        const Object* argument = data.GetData<Object*>();
        received.argument = argument != nullptr ? argument->GetName() : "";
    }
    else
    {
        received.record = data.GetData<CollisionRecord*>();
        // The record is kept by pointer, but its side is copied now, so that it keeps the value it
        // had during the message.
        received.flipped = received.record->flipped;
    }
    // Logged before the action runs, so messages the action itself causes come after this one in
    // the log.
    Received().push_back(received);
    const LiveObject<MessageRecorder> live(*recorder);
    if (recorder->onMessage)
    {
        // A copy: the action may destroy the recorder and with it the function.
        const std::function<void(const std::string&)> action = recorder->onMessage;
        action(received.message);
    }
}
void IgnoreControllerHit(Object*, int32_t, MessageData&) {}
} // namespace

void MessageRecorder::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    for (const MessageIdentifier* message : {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit,
                                             &kOnTriggerEnter, &kOnTriggerStay, &kOnTriggerExit})
        handler.RegisterMessageCallback(*GetTypeStatic(), *message, &Record, message->parameterType);
    // Makes the recorder's game object a receiver of controller hits (the hits themselves reach the
    // tests through the controller hit sender).
    handler.RegisterMessageCallback(*GetTypeStatic(), kOnControllerColliderHit, &IgnoreControllerHit,
                                    kOnControllerColliderHit.parameterType);
}

template <class TransferFunction> void MessageRecorder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(MessageRecorder)

void RegisterPhysicsTestClasses()
{
    // AddRecorder asks for the component by this same class ID; the two must change together.
    RegisterObjectClass<MessageRecorder>(ClassID::FirstTest + 600,
                                         {&MessageRecorder::InitializeClass, nullptr, nullptr});
}

void PhysicsWorldTest::SetUp()
{
    Received().clear();
    // The level is read here, so a fixture that wants another one has to set it before this SetUp
    // runs.
    ASSERT_TRUE(StartTestEngine(level, &RegisterPhysicsTestClasses));
    ASSERT_NE(GetPhysicsSDK(), nullptr);
    SetIsWorldPlaying(true);
    InstallWorldManagers();
    manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
    manager->AwakeFromLoad(0);
}

// World objects go first, while the manager is still in its slot for bodies and colliders being
// removed. The slot is emptied before the manager is destroyed, so the context never holds a
// dangling pointer.
void PhysicsWorldTest::TearDown()
{
    DestroyWorldObjects();
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
    DestroyObjectImmediate(manager);
    RemoveWorldManagers();
    SetIsWorldPlaying(false);
    StopTestEngine();
    Received().clear();
}

MessageRecorder& PhysicsWorldTest::AddRecorder(GameObject& gameObject, uint32_t supported)
{
    auto& recorder = *static_cast<MessageRecorder*>(AddComponentOf(gameObject, ClassID::FirstTest + 600));
    recorder.supported = supported;
    // The recorder reported 0 when it was added, so the game object has to gather its message bits
    // again now that the real ones are set.
    gameObject.SetSupportedMessagesDirty();
    return recorder;
}

void PhysicsWorldTest::Step(int count)
{
    for (int i = 0; i < count; ++i)
        manager->SimulateStep();
}
} // namespace PhysicsTest
