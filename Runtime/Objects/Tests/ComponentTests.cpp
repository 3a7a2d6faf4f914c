/*
 * Checks the link between a component and its game object through each way it is transferred:
 * plain bytes, type tree, file form, object-to-object copy and id remapping. It also covers what a
 * component asks of its game object, the repair of a one-sided link, and reading game objects from
 * older stored layouts. The fixture supplies one game object named "Runner" with one component;
 * tests write that pair to a stream and read it into newly created objects, whose links then show
 * what the stream carried.
 */
#include <gtest/gtest.h>
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Tests/ObjectTestClasses.h"
#include "TestSupport/ObjectTransferTest.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "TestSupport/FakePersistentManager.h"
#include "TestSupport/LogCapture.h"

using namespace ObjectsTest;

namespace
{
class Components : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because Create needs the object model running with
        // its classes registered.
        ObjectModelTest::SetUp();
        m_GameObject = Create<GameObject>();
        m_GameObject->SetName("Runner");
        m_Component = Create<TestComponentA>();
        m_GameObject->AddComponentNoNotify(*m_Component);
    }

    GameObject* m_GameObject = nullptr;
    TestComponentA* m_Component = nullptr;
};

// Replaces one id by another, passes the rest through unchanged, and remembers the flags of the
// last pointer it was asked about. The two ids are open so that a test can retarget it between
// transfers.
class SwapIDs : public GenerateIDFunctor
{
public:
    SwapIDs(int32_t from, int32_t to) : m_From(from), m_To(to) {}
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags metaFlags) override
    {
        m_MetaFlags = metaFlags;
        return id == m_From ? m_To : id;
    }
    int32_t m_From, m_To;
    TransferMetaFlags m_MetaFlags = 0;
};
} // namespace

TEST_F(Components, TheGameObjectLinkRoundTripsAsAPersistentPointer)
{
    TestComponentA* copy = Create<TestComponentA>();
    TestComponentA* swapped = Create<TestComponentA>();
    // Both targets start without a game object, so the links checked below were read from the
    // stream.
    ASSERT_TRUE(ObjectTransferRoundTrips(*m_Component, *copy, *swapped));
    EXPECT_EQ(copy->GetGameObjectPtr(), m_GameObject);
    EXPECT_EQ(swapped->GetGameObjectPtr(), m_GameObject);

    TypeTree tree(kMemTest);
    GenerateObjectTypeTree(*m_Component, tree);
    // The four nodes are the root, the link, and the link's two fields.
    ASSERT_EQ(tree.GetNodeCount(), 4u);
    EXPECT_STREQ(tree.GetTypeName(0), "TestComponentA");
    EXPECT_STREQ(tree.GetName(1), "m_GameObject");
    EXPECT_STREQ(tree.GetTypeName(1), "PPtr<GameObject>");
    EXPECT_EQ(tree.GetNode(1).m_MetaFlags, kMetaHidden | kMetaDependency);
    // 12 bytes are a 4-byte file id and an 8-byte path id, the same sum as PPtr's
    // MinimumStreamSize.
    EXPECT_EQ(tree.GetNode(1).m_ByteSize, 12);
    // The link's flags are carried down to its child nodes.
    EXPECT_EQ(tree.GetNode(2).m_MetaFlags, kMetaHidden | kMetaDependency);
}

TEST_F(Components, ObjectToObjectCopiesKeepEachComponentsOwnGameObject)
{
    // The link is this component's one serialized field, so leaving it out of a copy leaves an
    // empty stream.
    EXPECT_EQ(WriteObject(*m_Component, kCopySerializedState).size(), 0u);
    GameObject* other = Create<GameObject>();
    TestComponentA* copy = Create<TestComponentA>();
    other->AddComponentNoNotify(*copy);
    // Written without the copy flag on purpose: the 12 bytes hold the first game object's id,
    // which would replace the link if the read below took it.
    const dynamic_array<uint8_t> bytes = WriteObject(*m_Component);
    // The read reports failure because it ends with those 12 bytes left over.
    ASSERT_FALSE(ReadObject(*copy, bytes, false, kCopySerializedState)); // the stream's bytes go unread
    EXPECT_EQ(copy->GetGameObjectPtr(), other);
    TypeTree tree(kMemTest);
    GenerateObjectTypeTree(*m_Component, tree, kCopySerializedState);
    // Only the root node remains when the link is skipped.
    EXPECT_EQ(tree.GetNodeCount(), 1u);
}

TEST_F(Components, ALinkToAnObjectThatIsNotAGameObjectReadsAsNull)
{
    TestAsset* notAGameObject = Create<TestAsset>();
    dynamic_array<uint8_t> bytes = WriteObject(*m_Component);
    const int32_t id = notAGameObject->GetInstanceID();
    // In the in-memory form the instance id is the first four bytes of the stream; the other eight
    // stay as written.
    std::memcpy(bytes.data(), &id, sizeof(id));
    TestComponentA* copy = Create<TestComponentA>();
    // The read itself succeeds. The id does resolve to an object, but one that fails the class
    // check, so the link becomes null instead of a mistyped pointer.
    ASSERT_TRUE(ReadObject(*copy, bytes, false));
    EXPECT_EQ(copy->GetGameObjectPtr(), nullptr);
}

TEST_F(Components, FileFormLoadsTheGameObjectThroughThePersistentManager)
{
    // Serves the id lookups below, so it has to exist before the first of them.
    FakePersistentManager files;
    files.SetCurrentFile("level0");
    // A stored file id of 0 means the current file, so this is what makes path id 3 resolve to the
    // game object in level0.
    const int32_t gameObjectID = files.AddObject("level0", 3, GameObject::GetTypeStatic());
    const int32_t componentID = files.AddObject("level0", 4, TestComponentA::GetTypeStatic());
    // Nothing has created the component yet; asking for its id makes the manager load it.
    TestComponentA* loaded = static_cast<TestComponentA*>(Object::InstanceIDToPointer(componentID));
    ASSERT_NE(loaded, nullptr);

    const int32_t stored[3] = {0, 3, 0}; // m_FileID 0, m_PathID 3 (8 bytes, little-endian)
    dynamic_array<uint8_t> bytes(kMemTest);
    bytes.resize_uninitialized(12);
    std::memcpy(bytes.data(), stored, 12);
    // The unflagged round runs first and loads the game object, so it is already in memory when
    // the flagged round looks it up.
    for (bool threaded : {false, true})
    {
        ASSERT_TRUE(
            ReadObject(*loaded, bytes, false,
                       kPersistentPointersInFileForm | (threaded ? uint32_t(kFindLoadedObjectsOnly) : 0u)));
        ASSERT_NE(loaded->GetGameObjectPtr(), nullptr);
        EXPECT_EQ(loaded->GetGameObjectPtr()->GetInstanceID(), gameObjectID);
    }
    // And back to the same two fields.
    const dynamic_array<uint8_t> written = WriteObject(*loaded, kPersistentPointersInFileForm);
    ASSERT_EQ(written.size(), 12u);
    // Writing turns the instance id back into file id 0 and path id 3, byte for byte what was
    // read.
    EXPECT_EQ(std::memcmp(written.data(), stored, 12), 0);
}

TEST_F(Components, TheRemapperReplacesTheGameObject)
{
    GameObject* other = Create<GameObject>();
    SwapIDs swap(m_GameObject->GetInstanceID(), other->GetInstanceID());
    PPtrRemapper remapper(0, swap);
    m_Component->VirtualRedirectTransfer(remapper);
    EXPECT_EQ(m_Component->GetGameObjectPtr(), other);
    // The generator is told the flags of the field it remaps, here those of the game-object link.
    EXPECT_EQ(swap.m_MetaFlags, kMetaHidden | kMetaDependency);

    // With false as the last argument the remapper visits the pointers but does not store the
    // generator's answer.
    PPtrRemapper readOnly(0, swap, false);
    swap.m_From = other->GetInstanceID();
    // Mapping to 0 makes a stored answer visible: the link would turn null.
    swap.m_To = 0;
    m_Component->VirtualRedirectTransfer(readOnly);
    EXPECT_EQ(m_Component->GetGameObjectPtr(), other);
}

TEST_F(Components, NameAndEnabledStateAskTheGameObject)
{
    EXPECT_STREQ(m_Component->GetName(), "Runner");
    // The component has no name of its own; the call renames the game object.
    m_Component->SetName("Chaser");
    EXPECT_STREQ(m_GameObject->GetName(), "Chaser");
    EXPECT_EQ(m_Component->GetGameObjectInstanceID(), m_GameObject->GetInstanceID());

    TestComponentB* detached = Create<TestComponentB>();
    // Without a game object the class name stands in, and setting a name has nothing to change.
    EXPECT_STREQ(detached->GetName(), "TestComponentB");
    detached->SetName("Ignored");
    EXPECT_EQ(detached->GetGameObjectInstanceID(), 0);
    MessageData data;
    detached->SendMessageAny(kOnTransformChanged, data); // nothing to send to
    EXPECT_TRUE(ReceivedMessages().empty());

    EXPECT_FALSE(m_Component->SupportsEnabled());
    EXPECT_TRUE(m_Component->GetEnabled());
    // Capturing starts here, so the single message counted below is the one from SetEnabled.
    LogCapture log;
    m_Component->SetEnabled(false);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Component of class 'TestComponentA' does not support SetEnabled calls. Do "
              "not call SetEnabled on this class.");
    EXPECT_EQ(log.Messages()[0].mode, kLogModeWarning);
    // The warning names the class in its text but is not tied to an object.
    EXPECT_EQ(log.Messages()[0].instanceID, 0);
    EXPECT_TRUE(m_Component->GetEnabled());
}

TEST_F(Components, CheckConsistencyAttachesAComponentItsGameObjectDoesNotList)
{
    LogCapture log;
    // A component that its game object lists passes without a message.
    m_Component->CheckConsistency();
    EXPECT_TRUE(log.Messages().empty());

    TestComponentB* stray = Create<TestComponentB>();
    // Sets the component's side alone, which gives the one-sided link that the check has to find.
    stray->SetGameObjectInternal(m_GameObject);
    stray->CheckConsistency();
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "CheckConsistency: GameObject does not reference component TestComponentB. Fixing.");
    // The error points at the game object, whose list was incomplete, and not at the stray
    // component.
    EXPECT_EQ(log.Messages()[0].instanceID, m_GameObject->GetInstanceID());
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
    ASSERT_EQ(m_GameObject->GetComponentCount(), 2u);
    // The repair appends the component after the one already listed.
    EXPECT_EQ(m_GameObject->GetComponentIndex(*stray), 1);
    EXPECT_EQ(stray->GetGameObjectPtr(), m_GameObject);
}

namespace
{
// A game object as versions 3 and 4 stored it: the component list holds (class id, component)
// pairs.
struct StoredGameObjectV4
{
    // Supplies just the name that the pointer's type string is built from. The pointers are stored
    // and never dereferenced, so no run-time type is needed.
    struct ComponentTarget
    {
        static const char* GetTypeString() { return "Component"; }
    };
    // Set by the test, so one struct serves both stored versions.
    int16_t m_Version = 4;
    std::vector<std::pair<int32_t, PPtr<ComponentTarget>>> m_Component;
    uint32_t m_Layer = 0;
    std::string m_Name;
    uint16_t m_Tag = 0;
    bool m_IsActive = false;

    static const char* GetTypeString() { return "GameObject"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version comes before the fields, since it tells the reader which layout they follow.
        transfer.SetVersion(m_Version);
        transfer.Transfer(m_Component, "m_Component", kMetaHidden | kMetaDependency);
        transfer.Transfer(m_Layer, "m_Layer");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Tag, "m_Tag");
        transfer.Transfer(m_IsActive, "m_IsActive");
    }
};

} // namespace

TEST_F(Components, GameObjectsOfStoredVersionsThreeAndFourReadTheirComponentPairs)
{
    TestComponentB* second = Create<TestComponentB>();
    for (int16_t version : {4, 3})
    {
        SCOPED_TRACE(version);
        StoredGameObjectV4 stored;
        stored.m_Version = version;
        // Three pairs, the middle one null. Reading drops the null and keeps the order of the
        // others, so two components are expected.
        stored.m_Component = {{int32_t(ClassID::FirstTest),
                               PPtr<StoredGameObjectV4::ComponentTarget>(m_Component->GetInstanceID())},
                              {0, PPtr<StoredGameObjectV4::ComponentTarget>(0)},
                              {7, PPtr<StoredGameObjectV4::ComponentTarget>(second->GetInstanceID())}};
        stored.m_Layer = 5;
        stored.m_Name = "Stored";
        stored.m_Tag = 3;
        stored.m_IsActive = false;

        GameObject* loaded = Create<GameObject>();
        // Marks the object as coming from a file, which the version 3 rule on activity depends on.
        loaded->SetIsPersistent(true);
        ASSERT_TRUE(ReadObjectFromStoredLayout(stored, *loaded, version == 3));
        ASSERT_EQ(loaded->GetComponentCount(), 2u);
        EXPECT_EQ(&loaded->GetComponentAtIndex(0), m_Component);
        EXPECT_EQ(&loaded->GetComponentAtIndex(1), second);
        EXPECT_EQ(loaded->GetLayer(), 5u);
        EXPECT_STREQ(loaded->GetName(), "Stored");
        EXPECT_EQ(loaded->GetTag(), 3);
        // Version 3 and below: a game object from a file is active.
        EXPECT_EQ(loaded->IsSelfActive(), version == 3);

        GameObject* inMemory = Create<GameObject>();
        ASSERT_TRUE(ReadObjectFromStoredLayout(stored, *inMemory));
        // An object that is not persistent keeps the stored false in both versions.
        EXPECT_FALSE(inMemory->IsSelfActive());
    }
}

TEST_F(Components, GameObjectsOfTheCurrentVersionReadThroughTheConvertingReader)
{
    // A distinct value, so that the layer checked at the end must have come through the reader.
    m_GameObject->SetLayer(9);
    TypeTree tree(kMemTest);
    // The tree describes the very object that is written next, so stored and current layouts agree
    // and the converting reader has to match each field to itself.
    GenerateObjectTypeTree(*m_GameObject, tree);
    const dynamic_array<uint8_t> bytes = WriteObject(*m_GameObject);
    GameObject* loaded = Create<GameObject>();
    // The reader draws on this cache, which in turn draws on the bytes, so both must outlive the
    // transfer.
    MemoryCacheReader memory(bytes);
    TypeTreeConvertingReader reader(tree, 0, loaded->GetMemoryLabel());
    reader.InitRead(memory, 0, bytes.size());
    loaded->VirtualRedirectTransfer(reader);
    // Ends the read before the loaded object is inspected.
    reader.End();
    ASSERT_EQ(loaded->GetComponentCount(), 1u);
    EXPECT_EQ(&loaded->GetComponentAtIndex(0), m_Component);
    EXPECT_EQ(loaded->GetLayer(), 9u);
    EXPECT_STREQ(loaded->GetName(), "Runner");
}
