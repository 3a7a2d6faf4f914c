/*
 * Checks how built-in messages get their ids, how a component class's handlers are found and run,
 * and how a game object passes a message on to its components. The tests use the handler callbacks
 * of the shared test classes, which append an entry to the global ReceivedMessages list; a test
 * sends a message and then reads that list. A message goes to one component with HandleMessage, or
 * to the whole game object with SendMessageAny. The last test builds its own handler over a
 * hand-made list of records.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Tests/ObjectTestClasses.h"
#include "Runtime/Objects/TypeManager.h"
#include "TestSupport/LogCapture.h"

using namespace ObjectsTest;

namespace
{
struct ExpectedMessage
{
    const char* name;
    // Position of the name in sorted order, or -1 for a record that gets no slot in the handler's
    // table.
    int32_t id;
};
// The built-in messages in registration order with the ids the handler gives them.
const ExpectedMessage kExpectedMessages[] = {
    {"OnTriggerEnter", 63},
    {"OnTriggerExit", 65},
    {"OnTriggerStay", 67},
    {"OnCollisionEnter", 17},
    {"OnCollisionExit", 19},
    {"OnCollisionStay", 21},
    {"OnCollisionEnter2D", 18},
    {"OnCollisionExit2D", 20},
    {"OnCollisionStay2D", 22},
    {"OnTriggerEnter2D", 64},
    {"OnTriggerExit2D", 66},
    {"OnTriggerStay2D", 68},
    {"OnJointBreak2D", 42},
    {"OnJointBreak", 41},
    {"OnTransformChanged", 60},
    {"OnBeforeTransformParentChanged", 9},
    {"OnTransformParentChanged", 62},
    {"OnTransformChildrenChanged", 61},
    {"OnParticleCollision", 48},
    {"OnParticleTrigger", 49},
    {"OnDidModifyMeshValidity", 33},
    {"OnDidModifyMeshDelete", 32},
    {"OnDidModifyMeshBounds", 31},
    {"OnDidModifyMesh", 30},
    {"OnLayersChanged", 43},
    {"OnDestroyedComponent", -1},
    {"OnDidAddComponent", 25},
    {"OnDidRemoveComponent", 35},
    {"OnBecameVisible", 8},
    {"OnBecameInvisible", 7},
    {"OnWillRenderObject", 69},
    {"OnPreCull", 53},
    {"OnPostRender", 52},
    {"OnPreRender", 54},
    {"OnControllerColliderHit", 24},
    {"OnAnimatorMove", 2},
    {"OnAnimatorMoveBuiltin", 3},
    {"OnAnimatorIK", 1},
    {"ForceRecreateCollider", 0},
    {"OnServerInitialized", 57},
    {"OnPlayerConnected", 50},
    {"OnConnectedToServer", 23},
    {"OnPlayerDisconnected", 51},
    {"OnDisconnectedFromServer", 38},
    {"OnFailedToConnect", 39},
    {"OnFailedToConnectToMasterServer", 40},
    {"OnDisconnectedFromMasterServer", 37},
    {"OnMasterServerEvent", 45},
    {"OnLevelWasLoaded", 44},
    {"OnApplicationPause", 5},
    {"OnApplicationFocus", 4},
    {"OnApplicationQuit", 6},
    {"OnTerrainChanged", 59},
    {"OnDidModifyAnimatorController", 27},
    {"OnDidModifyMotion", 34},
    {"OnDidDeleteMotion", 26},
    {"OnDidVelocityChange", 36},
    {"OnDidModifyAvatar", 29},
    {"OnRectTransformRemoved", 56},
    {"OnDidModifyAudioMixer", 28},
    {"OnChangeAudioMixerFloat", 14},
    {"OnChangeAudioMixerMute", 15},
    {"OnChangeAudioMixerSolo", 16},
    {"OnChangeAudioMixerBypassGroupEffects", 12},
    {"OnChangeAudioMixerBypassSingleEffect", 13},
    {"OnRectTransformDimensionsChange", 55},
    {"OnMovieEvent", 47},
    {"OnCanvasGroupChanged", 10},
    {"OnCanvasHierarchyChanged", 11},
    {"OnSetPolygon2D", 58},
    {"OnMeshFilterChanged", 46},
};

// Collects into a set, so the result tells which ids reached the receiver, but not how often or in
// what order. Tests that care about count or order read ReceivedMessages directly.
std::set<int32_t> ReceivedIDs(int32_t receiver)
{
    std::set<int32_t> ids;
    for (const ReceivedMessage& message : ReceivedMessages())
        if (message.receiver == receiver)
            ids.insert(message.messageID);
    return ids;
}
} // namespace

using Messages = ObjectModelTest;

// Ids follow the byte order of the names, not the order of registration: "ForceRecreateCollider"
// sorts first and gets 0, and "OnTriggerEnter" gets 63, just before "OnTriggerEnter2D" with 64.
// Adding or renaming a built-in message therefore shifts the ids of the names that sort after it,
// and the table above must be renumbered.
TEST_F(Messages, TheBuiltinMessagesAreNumberedByName)
{
    const dynamic_array<MessageIdentifier*>& registered = GetRegisteredMessageIdentifiers();
    // Both sizes are fatal assertions because the loop below indexes both arrays up to
    // kBuiltinMessageCount; a shorter one would be read past its end.
    ASSERT_EQ(registered.size(), kBuiltinMessageCount);
    ASSERT_EQ(std::size(kExpectedMessages), kBuiltinMessageCount);
    const MessageHandler& handler = GetMessageHandler();
    // The count covers ids 0 to 69; the record with id -1 is registered but not counted.
    EXPECT_EQ(handler.GetMessageCount(), 70);
    for (size_t i = 0; i < kBuiltinMessageCount; ++i)
    {
        SCOPED_TRACE(kExpectedMessages[i].name);
        EXPECT_STREQ(registered[i]->messageName, kExpectedMessages[i].name);
        EXPECT_EQ(registered[i]->messageID, kExpectedMessages[i].id);
        EXPECT_EQ(handler.FindMessageID(kExpectedMessages[i].name), kExpectedMessages[i].id);
        // An id of -1 cannot be used as an index, so the lookups by id are left out for it. The
        // lookup by name above still runs and has to return -1.
        if (kExpectedMessages[i].id >= 0)
        {
            EXPECT_STREQ(handler.GetMessageName(kExpectedMessages[i].id), kExpectedMessages[i].name);
            EXPECT_EQ(handler.GetMessageParameterType(kExpectedMessages[i].id), registered[i]->parameterType);
        }
    }
    EXPECT_EQ(kForceRecreateCollider.messageID, 0);
    EXPECT_EQ(kOnAnimatorIK.messageID, 1);
    EXPECT_EQ(kOnWillRenderObject.messageID, 69);
    EXPECT_EQ(kOnDestroyedComponent.messageID, -1);
    // 70 equals the message count, which makes it the first id past the end; the lookup answers
    // with null.
    EXPECT_EQ(handler.GetMessageName(70), nullptr);
}

TEST_F(Messages, TheRecordsCarryTheirParameterTypesAndOptions)
{
    // Types are compared by the address of their type record, so the message must point at the
    // same record that a handler names when it registers. Types that this test does not refer to
    // directly are compared by class name instead.
    EXPECT_EQ(kOnTransformChanged.parameterType, &TypeContainer<int>::rtti);
    EXPECT_STREQ(kOnTransformChanged.parameterType->className, "int");
    EXPECT_EQ(kOnDidAddComponent.parameterType, Vexel::Component::GetTypeStatic());
    EXPECT_EQ(kOnParticleCollision.parameterType, GameObject::GetTypeStatic());
    EXPECT_STREQ(kOnCollisionEnter.parameterType->className, "Collision");
    EXPECT_STREQ(kOnDidVelocityChange.parameterType->className, "Vector3f");
    EXPECT_STREQ(kOnSetPolygon2D.parameterType->className, "Polygon2D");
    // A message without a parameter has a null type here, not a record for an empty type.
    EXPECT_EQ(kOnBecameVisible.parameterType, nullptr);
    // The 2D joint class is not in this build: its record keeps no index.
    EXPECT_STREQ(kOnJointBreak2D.parameterType->className, "[UNREGISTERED]");
    EXPECT_EQ(kOnJointBreak2D.parameterType->typeIndex, kUndefinedTypeIndex);
    EXPECT_EQ(kOnPreRender.options, kSendToScripts | kDontSendToDisabledScripts);
    EXPECT_EQ(kOnTriggerEnter.options, kSendToScripts);
    EXPECT_EQ(kOnDidVelocityChange.options, kDontSendToDisabledScripts);
    EXPECT_STREQ(kOnServerInitialized.scriptParameterName, "NetworkPlayer");
    EXPECT_STREQ(kOnTerrainChanged.scriptParameterName, "TerrainChangedFlags");
    EXPECT_EQ(kOnApplicationQuit.scriptParameterName, nullptr);
}

// Sends each message that has an id to five receivers and compares whole sets, so a message that
// is missing fails the test just as one too many does.
TEST_F(Messages, AComponentReceivesExactlyTheMessagesItsClassHandles)
{
    Vexel::Component* plain = Create<Vexel::Component>();
    TestComponentA* a = Create<TestComponentA>();
    TestComponentB* b = Create<TestComponentB>();
    TestScriptComponent* script = Create<TestScriptComponent>();
    TestMismatchComponent* mismatch = Create<TestMismatchComponent>();
    // Built from the options of the records themselves, so the expectation for the script
    // component follows the built-in table when a message gains or loses kSendToScripts.
    std::set<int32_t> scriptVisible;
    for (MessageIdentifier* message : GetRegisteredMessageIdentifiers())
    {
        // Records kept out of the table have no id to dispatch on.
        if (message->messageID < 0)
            continue;
        if (message->options & kSendToScripts)
            scriptVisible.insert(message->messageID);
        for (Vexel::Component* receiver :
             std::initializer_list<Vexel::Component*>{plain, a, b, script, mismatch})
        {
            // Made anew for each receiver because handlers take the data by non-const reference.
            // It carries the message's own parameter type, and the callbacks only store the
            // number, so 9 will do even where that type is an object class.
            MessageData data(int32_t(9), message->parameterType);
            receiver->HandleMessage(*message, data);
        }
    }
    const std::set<int32_t> handledByA{kOnTransformChanged.messageID, kOnDidAddComponent.messageID};
    EXPECT_TRUE(ReceivedIDs(plain->GetInstanceID()).empty());
    EXPECT_EQ(ReceivedIDs(a->GetInstanceID()), handledByA);
    EXPECT_EQ(ReceivedIDs(b->GetInstanceID()), handledByA); // inherited
    EXPECT_EQ(ReceivedIDs(script->GetInstanceID()), scriptVisible);
    // This class registers its handler only while RegisterMismatchedHandler() is true, which it is
    // not here.
    EXPECT_TRUE(ReceivedIDs(mismatch->GetInstanceID()).empty());

    // B's own "OnTransformChanged" handler wins over the inherited one (it negates the value).
    for (const ReceivedMessage& message : ReceivedMessages())
    {
        if (message.messageID == kOnTransformChanged.messageID)
        {
            EXPECT_EQ(message.value, message.receiver == b->GetInstanceID() ? -9 : 9);
        }
    }
}

// A handler whose declared parameter type differs from the message's is reported during the start
// and then dropped, while the start itself still succeeds.
TEST_F(Messages, AHandlerWithAnotherParameterTypeIsLoggedAndDisabled)
{
    EXPECT_TRUE(StartupLog().empty());
    // The flag is read while the model starts, so it has to be set before the restart; setting it
    // on a running model would change nothing.
    RegisterMismatchedHandler() = true;
    StopObjectModel();
    StartObjectModel();
    // Reset before the first fatal assertion, which would leave the test early. The flag is a
    // static that outlives the test, and a later start would register the bad handler again.
    RegisterMismatchedHandler() = false;
    const std::string expected =
        "The message: OnLayersChanged in the class with type index: " +
        std::to_string(TestMismatchComponent::GetTypeStatic()->typeIndex) +
        " uses a parameter type that is different from the message's parameter type: int "
        "!= null.";
    ASSERT_EQ(StartupLog().size(), 1u);
    EXPECT_EQ(StartupLog()[0].message, expected);
    EXPECT_EQ(StartupLog()[0].type, kLogTypeError);
    EXPECT_FALSE(GetMessageHandler().HasMessageCallback(TestMismatchComponent::GetTypeStatic()->typeIndex,
                                                        kOnLayersChanged.messageID));
}

// CanHandleMessageNow asks the check function without running the handler. The ids and type
// indices that have no handler must give false, not an access outside the table.
TEST_F(Messages, TheGenericHandlerAsksItsCheckAndUnhandledIdsAreRefused)
{
    TestScriptComponent* script = Create<TestScriptComponent>();
    TestComponentA* a = Create<TestComponentA>();
    const MessageHandler& handler = GetMessageHandler();
    const uint32_t scriptType = script->GetRuntimeTypeIndex();
    EXPECT_TRUE(handler.CanHandleMessageNow(*script, scriptType, kOnTriggerEnter.messageID));
    // The check reads m_Enabled at the time of the call, so the same question gets a new answer
    // without a new registration.
    script->m_Enabled = false;
    EXPECT_FALSE(handler.CanHandleMessageNow(*script, scriptType, kOnTriggerEnter.messageID));
    EXPECT_FALSE(
        handler.CanHandleMessageNow(*script, scriptType, kOnTransformChanged.messageID)); // not for scripts
    EXPECT_TRUE(handler.CanHandleMessageNow(*a, a->GetRuntimeTypeIndex(), kOnTransformChanged.messageID));

    MessageData data;
    EXPECT_FALSE(a->HandleMessage(kOnDestroyedComponent, data)); // id -1
    EXPECT_FALSE(handler.HandleMessage(*a, Object::kUnsetTypeIndex, kOnTransformChanged.messageID, data));
    // Valid ids end at the count minus one, so the count itself is the smallest id that is too
    // large.
    EXPECT_FALSE(handler.HasMessageCallback(a->GetRuntimeTypeIndex(), handler.GetMessageCount()));
    // Nothing was recorded, even though two of the questions above were answered with true: asking
    // does not deliver.
    EXPECT_TRUE(ReceivedMessages().empty());
}

TEST_F(Messages, AGameObjectSendsToItsComponentsInListOrder)
{
    GameObject* gameObject = Create<GameObject>();
    // The same data object serves both sends of this message; RecordNegated negates a copy of the
    // value, so component a still sees 7 after b has run.
    MessageData data(int32_t(7), &TypeContainer<int>::rtti);
    gameObject->SendMessageAny(kOnTransformChanged, data); // no components: nothing
    EXPECT_TRUE(ReceivedMessages().empty());

    TestComponentB* b = Create<TestComponentB>();
    TestScriptComponent* script = Create<TestScriptComponent>();
    TestComponentA* a = Create<TestComponentA>();
    // Adding in this way must send no OnDidAddComponent: TestComponentA and TestComponentB both
    // record that message, and the count of 2 checked below would come out higher.
    gameObject->AddComponentNoNotify(*b);
    gameObject->AddComponentNoNotify(*script);
    gameObject->AddComponentNoNotify(*a);
    // Sent through a component, the message still goes to the whole game object in list order. So
    // b comes first although a is the sender, and script is passed over because OnTransformChanged
    // lacks kSendToScripts.
    a->SendMessageAny(kOnTransformChanged, data);
    ASSERT_EQ(ReceivedMessages().size(), 2u);
    EXPECT_EQ(ReceivedMessages()[0].receiver, b->GetInstanceID());
    EXPECT_EQ(ReceivedMessages()[0].value, -7);
    EXPECT_EQ(ReceivedMessages()[1].receiver, a->GetInstanceID());
    EXPECT_EQ(ReceivedMessages()[1].value, 7);

    // Emptied so that index 0 below means the first receiver of the second send.
    ReceivedMessages().clear();
    // A null object is a valid payload here because the recording callback stores it without
    // following it.
    MessageData collider(static_cast<Object*>(nullptr), kOnTriggerEnter.parameterType);
    gameObject->SendMessageAny(kOnTriggerEnter, collider);
    ASSERT_EQ(ReceivedMessages().size(), 1u);
    EXPECT_EQ(ReceivedMessages()[0].receiver, script->GetInstanceID());
}

// A receiver may destroy itself, a component after it, or its game object: the walk reaches every
// component still there, each once, and touches nothing of a destroyed game object.
TEST_F(Messages, AReceiverThatDestroysComponentsOrItsGameObjectLeavesTheWalkSound)
{
    struct Case
    {
        const char* name;
        int destroyed; // -1: the game object, else the index of the component the first receiver destroys
        // Indices into the case's component list, in the order the message arrived.
        std::vector<int> received;
    };
    // The first receiver has its entry in the list before it destroys anything, so 0 appears in
    // all three results. Destroying component 1 removes it before its turn and gives 0, 2;
    // destroying the game object ends the walk after 0.
    const Case cases[] = {
        {"itself", 0, {0, 1, 2}},
        {"the next one", 1, {0, 2}},
        {"the game object", -1, {0}},
    };
    for (const Case& c : cases)
    {
        GameObject* gameObject = Create<GameObject>();
        std::vector<Vexel::Component*> components = {Create<TestComponentA>(), Create<TestComponentA>(),
                                                     Create<TestComponentB>()};
        // Ids are noted up front because some components are gone when the results are read, and
        // their pointers must not be followed then.
        std::vector<int32_t> ids;
        for (Vexel::Component* component : components)
        {
            gameObject->AddComponentNoNotify(*component);
            ids.push_back(component->GetInstanceID());
        }
        // The list is shared by the cases, so entries of the previous one have to go.
        ReceivedMessages().clear();
        const int32_t first = ids[0];
        AfterReceivedMessage() = [&](Object* receiver)
        {
            // Without this test the later receivers would destroy the same target a second time,
            // through a pointer that is no longer valid.
            if (receiver->GetInstanceID() != first)
                return;
            DestroyObjectImmediate(c.destroyed < 0 ? static_cast<Object*>(gameObject)
                                                   : components[size_t(c.destroyed)]);
        };
        MessageData data(int32_t(7), &TypeContainer<int>::rtti);
        gameObject->SendMessageAny(kOnTransformChanged, data);
        // The hook holds references to locals of this pass, so it must be cleared before they go
        // out of scope.
        AfterReceivedMessage() = nullptr;
        std::vector<int> received;
        // Turns receiver ids back into positions in the component list, keeping the order of
        // arrival.
        for (const ReceivedMessage& message : ReceivedMessages())
            for (size_t i = 0; i < ids.size(); ++i)
                if (message.receiver == ids[i])
                    received.push_back(int(i));
        EXPECT_EQ(received, c.received) << c.name;
    }
}

// Definitions with the same name share one entry, and the first one in the list decides its
// parameter type and options. Each later one that differs is logged but still gets the shared id.
TEST_F(Messages, ConflictingDefinitionsAreLoggedAndTheFirstWins)
{
    // Listed first but expected to get id 1, as "Alpha" sorts before "Zeta".
    MessageIdentifier zeta("Zeta", nullptr, kMessageOptionsNone);
    MessageIdentifier alpha("Alpha", &TypeContainer<int>::rtti, kSendToScripts);
    MessageIdentifier alphaOtherParameter("Alpha", &TypeContainer<float>::rtti, kSendToScripts);
    // Same parameter type as the first definition; the script parameter name alone is enough for a
    // conflict.
    MessageIdentifier alphaOtherScriptClass("Alpha", &TypeContainer<int>::rtti, kSendToScripts,
                                            "NetworkPlayer");
    MessageIdentifier alphaOtherOptions("Alpha", &TypeContainer<int>::rtti, kMessageOptionsNone);
    MessageIdentifier excluded("Beta", nullptr, kExcludeFromMessageTable);
    MessageIdentifier* list[] = {
        &zeta, &alpha, &alphaOtherParameter, &alphaOtherScriptClass, &alphaOtherOptions, &excluded};
    // A local handler leaves the table of the global one, which the running object model uses, as
    // it is.
    MessageHandler handler;
    LogCapture log;
    handler.Initialize(GetTypeManager(), *Object::GetTypeStatic(), list, std::size(list));
    const std::string definitions =
        "There are conflicting definitions of the message: Alpha. The parameter of one "
        "message has to be the same across all definitions of that message.";
    ASSERT_EQ(log.Messages().size(), 3u);
    EXPECT_EQ(log.Messages()[0].message, definitions);
    EXPECT_EQ(log.Messages()[1].message, definitions);
    EXPECT_EQ(log.Messages()[2].message, "There are conflicting options of the message: Alpha");
    // Six records leave two messages: four share the name Alpha, one is Zeta, and Beta is
    // excluded.
    EXPECT_EQ(handler.GetMessageCount(), 2);
    EXPECT_EQ(alpha.messageID, 0);
    EXPECT_EQ(alphaOtherOptions.messageID, 0);
    EXPECT_EQ(zeta.messageID, 1);
    EXPECT_EQ(excluded.messageID, -1);
    EXPECT_EQ(handler.GetMessageParameterType(0), &TypeContainer<int>::rtti);
    EXPECT_EQ(handler.GetMessage(0).options, kSendToScripts);

    handler.Cleanup();
    EXPECT_EQ(handler.GetMessageCount(), 0);
    EXPECT_EQ(alpha.messageID, 0); // the records keep their ids
}
