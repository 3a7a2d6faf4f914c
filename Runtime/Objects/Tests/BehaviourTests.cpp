/*
 * Checks how behaviours enter, run in and leave the update lists. A script-like test class puts
 * one node in each of three managers and writes its calls to a shared log, which the tests compare
 * with the expected sequence. A hook run from inside a call lets a test disable, re-add or destroy
 * behaviours while the pass is still walking its list. The fixture starts the engine and clears
 * the log before each test, and its helpers build behaviours either already added or still outside
 * the lists.
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectModelRegistration.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/Tests/ObjectTestClasses.h"
#include "TestSupport/ObjectTransferTest.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"
#include "Runtime/Engine/ClassIDs.h"

namespace
{
std::vector<std::string>& CallLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

// A script-like behaviour in all three update lists, at a chosen execution order; each call is
// logged as "<name>.<pass>" and may run a hook.
class TestBehaviour : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(TestBehaviour, Behaviour)
public:
    TestBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void Update() override { Called("Update"); }
    void FixedUpdate() override { Called("FixedUpdate"); }
    void LateUpdate() override { Called("LateUpdate"); }
    // A behaviour is in three lists at once, so each manager gets a node of its own. m_Order must
    // be set before this runs, because it is read here as the sort key.
    void AddToManager() override
    {
        GetBehaviourManager().AddBehaviour(m_UpdateNode, m_Order);
        GetFixedBehaviourManager().AddBehaviour(m_FixedNode, m_Order);
        GetLateBehaviourManager().AddBehaviour(m_LateNode, m_Order);
    }
    void RemoveFromManager() override
    {
        m_UpdateNode.Unlink();
        m_FixedNode.Unlink();
        m_LateNode.Unlink();
    }

    std::string m_Label;
    int32_t m_Order = 0;
    // Runs after the logging in all three passes, not just in Update.
    std::function<void()> m_OnUpdate;
    PassNode m_UpdateNode{this};
    PassNode m_FixedNode{this};
    PassNode m_LateNode{this};

private:
    // The entry is logged before the hook runs, so a behaviour that destroys itself still shows up
    // in the log.
    void Called(const char* pass)
    {
        CallLog().push_back(m_Label + "." + pass);
        if (m_OnUpdate)
        {
            // The hook may destroy this behaviour: nothing of it is touched afterwards.
            std::function<void()> hook = m_OnUpdate;
            // Calling the local copy keeps the closure and its captures alive even when the hook
            // deletes the behaviour that owns m_OnUpdate.
            hook();
        }
    }
};

// Adds no field of its own, so the stream is exactly the base class's.
template <class TransferFunction> void TestBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
} // namespace

SK_IMPLEMENT_OBJECT_SERIALIZE(TestBehaviour)

namespace
{
class Behaviours : public testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture log;
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, []
                                    {
                                        ObjectsTest::RegisterObjectTestClasses();
                                        RegisterObjectClass<TestBehaviour>(ClassID::FirstTest + 60);
                                    }));
        // The log is a static that outlives a test, so entries of the previous one must go.
        CallLog().clear();
    }
    void TearDown() override { ObjectsTest::StopObjectModel(); }

    // A behaviour on an active game object of its own, woken (so added).
    TestBehaviour* Added(const char* label, int32_t order = 0)
    {
        TestBehaviour* behaviour = Create(label, order);
        auto* gameObject = static_cast<GameObject*>(
            Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->Activate();
        gameObject->AddComponentNoNotify(*behaviour);
        // Waking comes last: it adds an enabled behaviour only if its game object is already
        // linked and active.
        behaviour->AwakeFromLoad(kAwakeFromLoadActivation);
        return behaviour;
    }
    // Leaves the behaviour unwoken and without a game object, so it is in no update list until the
    // test puts it there.
    TestBehaviour* Create(const char* label, int32_t order = 0)
    {
        auto* behaviour = static_cast<TestBehaviour*>(
            Object::Produce(TestBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->m_Label = label;
        behaviour->m_Order = order;
        return behaviour;
    }
    // Runs one pass of the Update list alone and returns a copy of its calls, so a later pass does
    // not change an earlier result.
    static std::vector<std::string> Pass()
    {
        CallLog().clear();
        GetBehaviourManager().Update();
        return CallLog();
    }
    using Calls = std::vector<std::string>;
};
} // namespace

TEST_F(Behaviours, TheClassCallbacksCreateTheManagersAndTheTypeIsAbstract)
{
    EXPECT_NE(GetBehaviourManagerPtr(), nullptr);
    const RTTI* type = Behaviour::GetTypeStatic();
    EXPECT_EQ(type->persistentTypeID, 8);
    // An abstract class has no factory, so producing one gives null.
    EXPECT_EQ(Object::Produce(type, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
}

TEST_F(Behaviours, LowerExecutionOrdersRunFirstWhateverTheAddingOrder)
{
    Added("zero", 0);
    Added("early", -100);
    Added("zero2", 0);
    // Added during no pass: everything is pending and merged at the first pass.
    EXPECT_EQ(Pass(), (Calls{"early.Update", "zero.Update", "zero2.Update"}));
    // The second pass has nothing left to merge and must neither repeat nor lose an entry. Equal
    // orders keep their adding order: zero before zero2.
    EXPECT_EQ(Pass(), (Calls{"early.Update", "zero.Update", "zero2.Update"}));

    CallLog().clear();
    // These two managers hold their own pending nodes, so this is their first merge. The log is
    // cleared by hand because Pass runs Update only.
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    EXPECT_EQ(CallLog(), (Calls{"early.FixedUpdate", "zero.FixedUpdate", "zero2.FixedUpdate",
                                "early.LateUpdate", "zero.LateUpdate", "zero2.LateUpdate"}));
}

TEST_F(Behaviours, ABehaviourDisabledDuringAPassIsNotCalledInThatPass)
{
    TestBehaviour* a = Added("a");
    TestBehaviour* b = Added("b");
    Added("c");
    // Merges the pending nodes, so that b is already in the running list when the hook of a
    // disables it.
    Pass();
    bool reenable = false;
    a->m_OnUpdate = [&]
    {
        b->SetEnabled(false);
        if (reenable)
            b->SetEnabled(true); // lands in the pending list: not this pass
    };
    EXPECT_EQ(Pass(), (Calls{"a.Update", "c.Update"}));
    EXPECT_FALSE(b->IsAddedToManager());

    b->SetEnabled(true);
    reenable = true;
    // At the start of this pass b is enabled again, but the hook takes it out and puts it back as
    // pending, so it misses this pass too.
    EXPECT_EQ(Pass(), (Calls{"a.Update", "c.Update"}));
    // A pending node already counts as added.
    EXPECT_TRUE(b->IsAddedToManager());
    a->m_OnUpdate = nullptr;
    // With the hook gone b is merged and called. It comes after c because adding it again put it
    // at the end of the behaviours of order 0.
    EXPECT_EQ(Pass(), (Calls{"a.Update", "c.Update", "b.Update"}));
}

TEST_F(Behaviours, PendingAdditionsAreMergedAtTheNextPass)
{
    TestBehaviour* a = Added("a", 0);
    TestBehaviour* late = Create("late", 5);
    TestBehaviour* early = Create("early", -5);
    // Entered directly: UpdateEnabledState is told the (absent) game object is active.
    a->m_OnUpdate = [&]
    {
        late->UpdateEnabledState(true);  // a new entry after the running one: visited, nothing to call
        early->UpdateEnabledState(true); // a new entry before it
        a->SetEnabled(false);            // a removes and re-adds itself: called again next pass
        a->SetEnabled(true);
    };
    Added("b", 0);
    EXPECT_EQ(Pass(), (Calls{"a.Update", "b.Update"}));
    a->m_OnUpdate = nullptr;
    // The merge sorts by order: early (-5), then b and a (both 0), then late (5). a follows b
    // because it was removed and added again during the pass.
    EXPECT_EQ(Pass(), (Calls{"early.Update", "b.Update", "a.Update", "late.Update"}));
    // Four behaviours make three entries, one for each distinct order: -5, 0 and 5.
    EXPECT_EQ(GetBehaviourManager().GetEntryCount(), 3u);
}

TEST_F(Behaviours, DestroyingABehaviourInsideItsOwnUpdateLeavesThePassIntact)
{
    Added("a");
    TestBehaviour* b = Added("b");
    Added("c");
    b->m_OnUpdate = [b]
    {
        // The game object is fetched while b is still linked to it, since the next steps undo that
        // link and then delete b.
        GameObject& gameObject = b->GetGameObject();
        b->Deactivate(0);
        gameObject.RemoveComponentAtIndex(0);
        Object::DeleteObjectInternal(b);
    };
    // That c is still called shows the pass can go on after the node it was visiting is gone.
    EXPECT_EQ(Pass(), (Calls{"a.Update", "b.Update", "c.Update"}));
    EXPECT_EQ(Pass(), (Calls{"a.Update", "c.Update"}));
}

TEST_F(Behaviours, ANodeStillLinkedWhenItsBehaviourDiesLeavesTheList)
{
    Added("a");
    TestBehaviour* b = Added("b");
    Pass();
    // Taken off the game object first, so that its component list does not keep a deleted
    // component.
    b->GetGameObject().RemoveComponentAtIndex(0);
    Object::DeleteObjectInternal(b); // no Deactivate: the node unlinks itself
    EXPECT_EQ(Pass(), (Calls{"a.Update"}));
}

TEST_F(Behaviours, TheGameObjectsActivityDecidesWhetherAnEnabledBehaviourIsAdded)
{
    TestBehaviour* orphan = Create("orphan");
    orphan->AwakeFromLoad(kAwakeFromLoadDefault);
    EXPECT_FALSE(orphan->IsAddedToManager()); // no game object counts as inactive

    auto* gameObject = static_cast<GameObject*>(
        Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    TestBehaviour* behaviour = Create("b");
    gameObject->AddComponentNoNotify(*behaviour);
    behaviour->SetEnabled(false);
    // Toggling forces the enabled state to be evaluated again while the game object is inactive.
    behaviour->SetEnabled(true); // the game object is inactive: stored, not added
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());

    gameObject->Activate();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    EXPECT_EQ(Pass(), (Calls{"b.Update"}));

    gameObject->SetActive(false);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_EQ(Pass(), Calls{});

    gameObject->SetActive(true);
    // The other half of the rule: an active game object does not keep a disabled behaviour in the
    // list.
    behaviour->SetEnabled(false);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_EQ(Pass(), Calls{});
}

TEST_F(Behaviours, TheEnabledFlagIsSerializedAsAnAlignedByte)
{
    TestBehaviour* behaviour = Create("b");
    behaviour->SetEnabled(false);
    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*behaviour, tree);
    bool found = false;
    // The field is searched for by name, so the test does not depend on how many base-class nodes
    // precede it.
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        if (std::string(tree.GetName(i)) != "m_Enabled")
            continue;
        found = true;
        EXPECT_STREQ(tree.GetTypeName(i), "UInt8");
        // The align flag is masked out here; the padding itself shows in the stream size below.
        EXPECT_EQ(tree.GetNode(i).m_MetaFlags & ~uint32_t(kMetaAlignAfter), 0x101u);
    }
    EXPECT_TRUE(found);

    TestBehaviour* copy = Create("copy");
    dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*behaviour);
    // Without padding, a single byte after four-byte fields would leave a remainder of 1.
    EXPECT_EQ(bytes.size() % 4, 0u);
    ObjectsTest::ReadObject(*copy, bytes, false);
    // A new behaviour starts enabled, so false can only have come from the stream.
    EXPECT_FALSE(copy->GetEnabled());
}
