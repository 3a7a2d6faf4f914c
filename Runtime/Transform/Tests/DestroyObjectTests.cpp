// Destroying components and game objects at once: the guards and their texts, the dependency
// check, and the order in which a hierarchy is deleted.
#include <gtest/gtest.h>
#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DeleteBatch.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Tests/ComponentRuleTestSupport.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"

using namespace ComponentRuleTest;
using TransformTest::RecordingComponent;

namespace
{
// The instance ids of each committed batch.
std::vector<std::vector<int32_t>>& Batches()
{
    // Built on first use and kept for the whole process, which is why the fixture clears it before
    // each test.
    static std::vector<std::vector<int32_t>> s_Batches;
    return s_Batches;
}

// Commit observer. It runs while the entries can still be read and copies their ids, because the
// pointers mean nothing once the batch is freed. An empty entry is recorded as 0, which keeps the
// positions of the others.
void RecordBatch(Object* const* entries, size_t count)
{
    std::vector<int32_t> ids;
    for (size_t i = 0; i < count; ++i)
        ids.push_back(entries[i] != nullptr ? entries[i]->GetInstanceID() : 0);
    Batches().push_back(ids);
}

// Adds a record of committed delete batches to the rule test model, so a test can check the order
// and grouping of deletions as well as their outcome.
class DestroyObject : public ComponentRuleModelTest
{
protected:
    void SetUp() override
    {
        ComponentRuleModelTest::SetUp();
        Batches().clear();
        DeleteBatch::SetCommitObserver(&RecordBatch);
    }
    void TearDown() override
    {
        // The observer goes before the model is stopped, so deletions made during shutdown are not
        // recorded.
        DeleteBatch::SetCommitObserver(nullptr);
        ComponentRuleModelTest::TearDown();
    }

    // Attaches through AddComponentInternal without consulting the component rules, and leaves the
    // component owned by the game object.
    RecordingComponent& AddRecording(GameObject& gameObject)
    {
        RecordingComponent* component = Create<RecordingComponent>();
        gameObject.AddComponentInternal(*component);
        return *component;
    }

    // Looks the object up by id and never touches a pointer, so it can be asked after the object
    // is freed. The id has to be read before the destruction.
    static bool Alive(int32_t instanceID) { return Object::IDToPointer(instanceID) != nullptr; }
};

TEST_F(DestroyObject, ComponentThatAnotherRequiresStaysUnlessItHasATwin)
{
    GameObject& gameObject = NewEmptyGameObject("Eye");
    // GUILayer requires Camera, so this call adds both. With the Transform the list is Transform,
    // Camera, GUILayer, which puts the camera at index 1.
    Vexel::Component* guiLayer = AddComponentByName(gameObject, "GUILayer");
    ASSERT_NE(guiLayer, nullptr);
    Vexel::Component& camera = gameObject.GetComponentAtIndex(1);
    {
        LogCapture log;
        DestroyObjectImmediate(&camera);
        EXPECT_TRUE(log.Contains("Can't remove Camera because GUILayer depends on it"));
        // All three components are still there: the refusal removed nothing.
        EXPECT_EQ(gameObject.GetComponentCount(), 3u);
    }

    // A second camera (placed by hand: the rules refuse two) lets one of them go.
    Camera* twin = Create<Camera>();
    // The list now has four entries, two of them cameras.
    gameObject.AddComponentInternal(*twin);
    const int32_t cameraID = camera.GetInstanceID();
    // Starts with text in it, so the empty string below proves that a successful check clears the
    // error instead of leaving it alone.
    EngineString error("stale");
    EXPECT_TRUE(CanRemoveComponent(camera, &error));
    EXPECT_STREQ(error.c_str(), "");
    DestroyObjectImmediate(&camera);
    EXPECT_FALSE(Alive(cameraID));
    // Four entries less the destroyed camera; the twin now satisfies GUILayer.
    EXPECT_EQ(gameObject.GetComponentCount(), 3u);

    // With the check skipped a required component goes anyway.
    const int32_t twinID = twin->GetInstanceID();
    // The twin is the last camera and GUILayer is still attached, so without the second argument
    // this would be refused as above.
    DestroyObjectImmediate(twin, true);
    EXPECT_FALSE(Alive(twinID));
}

TEST_F(DestroyObject, TransformIsNeverDestroyedAlone)
{
    // The transform guard holds whether or not the dependency check is skipped. The flag merely
    // selects the text, and the two texts differ in a single capital letter in the last sentence.
    struct Case
    {
        bool skipCheck;
        const char* message;
    };
    const Case cases[] = {
        {false,
         "Can't destroy Transform component of 'Box'. If you want to destroy the game object, please call "
         "'Destroy' on the game object instead. Destroying the transform component is not allowed."},
        {true,
         "Can't destroy Transform component of 'Box'. If you want to destroy the game object, please call "
         "'Destroy' on the game object instead. Destroying the Transform component is not allowed."},
    };
    for (const Case& c : cases)
    {
        GameObject& gameObject = NewGameObject("Box");
        Transform* transform = gameObject.GetTransform();
        LogCapture log;
        DestroyObjectImmediate(transform, c.skipCheck);
        EXPECT_TRUE(log.Contains(c.message)) << c.skipCheck;
        // The game object still lists the same transform, and below its id still resolves, so the
        // refusal came before any detaching.
        EXPECT_EQ(gameObject.GetTransform(), transform);
        EXPECT_TRUE(Alive(transform->GetInstanceID()));
    }
}

TEST_F(DestroyObject, ComponentIsDeactivatedToldAndRemoved)
{
    GameObject& gameObject = NewEmptyGameObject("Box");
    RecordingComponent& component = AddRecording(gameObject);
    const int32_t id = component.GetInstanceID();
    // Clears what attaching recorded, so the two events counted below come from the destruction
    // alone.
    TransformTest::Events().clear();
    DestroyObjectImmediate(&component);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(gameObject.GetComponentCount(), 0u);
    const std::vector<TransformTest::ComponentEvent>& events = TransformTest::Events();
    // Exactly two events in this order: the component is deactivated first and told of its
    // destruction second.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, TransformTest::ComponentEvent::kDeactivate);
    EXPECT_EQ(events[1].kind, TransformTest::ComponentEvent::kWillDestroy);
}

TEST_F(DestroyObject, ComponentThatDestroysItselfWhileDeactivatedIsDeletedOnce)
{
    GameObject& gameObject = NewEmptyGameObject("Box");
    RecordingComponent& component = AddRecording(gameObject);
    const int32_t id = component.GetInstanceID();
    // The inner destruction deactivates the component again: only the first call destroys.
    bool destroying = false;
    // Destroys the component from inside its own deactivation. Since the inner call deactivates it
    // again, the flag is needed to stop the callback from nesting without end. It is captured by
    // reference and has to outlive the outer call.
    component.onDeactivate = [&component, &destroying]
    {
        if (!destroying)
        {
            destroying = true;
            DestroyObjectImmediate(&component, true);
        }
    };
    LogCapture log;
    DestroyObjectImmediate(&component);
    // After both calls have returned the id resolves to nothing and the list is empty, so the
    // nested destruction left no half-removed entry.
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(gameObject.GetComponentCount(), 0u);
}

TEST_F(DestroyObject, HierarchyIsDeletedChildrenFirstInOneBatch)
{
    GameObject& parent = NewGameObject("Parent");
    GameObject& child1 = NewGameObject("Child1");
    GameObject& child2 = NewGameObject("Child2");
    Attach(*parent.GetTransform(), *child1.GetTransform());
    Attach(*parent.GetTransform(), *child2.GetTransform());
    AwakeTree(*parent.GetTransform());
    // The order a batch should have: children in sibling order, each transform just before its
    // game object, and the parent last. The ids are collected now because the references dangle
    // after the destruction.
    const std::vector<int32_t> expected = {child1.GetTransform()->GetInstanceID(), child1.GetInstanceID(),
                                           child2.GetTransform()->GetInstanceID(), child2.GetInstanceID(),
                                           parent.GetTransform()->GetInstanceID(), parent.GetInstanceID()};

    DestroyObjectImmediate(&parent);
    // All six objects go in one commit, not one commit per game object.
    ASSERT_EQ(Batches().size(), 1u);
    EXPECT_EQ(Batches()[0], expected);
    for (int32_t id : expected)
        EXPECT_FALSE(Alive(id));
}

TEST_F(DestroyObject, GameObjectInItsOwnDeactivationPassIsNotDestroyed)
{
    GameObject& gameObject = NewGameObject("Box");
    RecordingComponent& component = AddRecording(gameObject);
    // Fires inside the deactivation pass that SetActive(false) starts below, so the game object is
    // asked to go while that pass is still walking its components.
    component.onDeactivate = [&gameObject] { DestroyObjectImmediate(&gameObject); };
    LogCapture log;
    gameObject.SetActive(false);
    EXPECT_TRUE(log.Contains("Cannot destroy GameObject while it is being activated or deactivated."));
    EXPECT_TRUE(Alive(gameObject.GetInstanceID()));
    // Nothing reached the commit observer, so the refusal came before a batch was formed.
    EXPECT_TRUE(Batches().empty());
}

// A child's deactivation callback destroys the root of its hierarchy: the whole destruction is
// refused before anything is detached, told or deleted, so nothing is left pointing into freed
// transforms.
TEST_F(DestroyObject, HierarchyWithAGameObjectInAnActivationPassIsRefusedWhole)
{
    GameObject& parent = NewGameObject("Parent");
    GameObject& child = NewGameObject("Child");
    Attach(*parent.GetTransform(), *child.GetTransform());
    AwakeTree(*parent.GetTransform());
    RecordingComponent& component = AddRecording(child);
    // The pass runs on the child while the destruction targets the parent, so the guard must look
    // at the whole hierarchy and not just at the object it is given.
    component.onDeactivate = [&parent] { DestroyObjectImmediate(&parent); };
    LogCapture log;
    child.SetActive(false);
    EXPECT_TRUE(log.Contains("Cannot destroy GameObject while it is being activated or deactivated."));
    EXPECT_TRUE(Batches().empty());
    // Neither object is left marked as being destroyed. A mark left behind would block later
    // activation and the second attempt below.
    EXPECT_FALSE(parent.IsDestroying());
    EXPECT_FALSE(child.IsDestroying());
    EXPECT_EQ(child.GetTransform()->GetParent(), parent.GetTransform());
    // Only the child was switched off; the parent keeps its own state.
    EXPECT_TRUE(parent.IsActive());

    // Once the pass is over the same call succeeds.
    component.onDeactivate = nullptr;
    // Read before the destruction, because the child is freed together with its parent.
    const int32_t childID = child.GetInstanceID();
    DestroyObjectImmediate(&parent);
    EXPECT_FALSE(Alive(childID));
}

TEST_F(DestroyObject, GuardsRefuseAndLeaveTheObject)
{
    GameObject& gameObject = NewGameObject("Box");
    const int32_t id = gameObject.GetInstanceID();
    {
        LogCapture log;
        // Returns the previous setting, which is put back right after the call so that the later
        // destructions in this test are not refused by it.
        const bool before = SetDisableImmediateDestruction(true);
        DestroyObjectImmediate(&gameObject);
        SetDisableImmediateDestruction(before);
        EXPECT_TRUE(log.Contains(
            "Destroying GameObjects immediately is not permitted during physics trigger/contact, "
            "animation event callbacks or OnValidate. You must use Destroy instead."));
    }
    {
        LogCapture log;
        gameObject.SetHideFlags(kHideFlagDontAllowDestruction);
        DestroyObjectImmediate(&gameObject);
        EXPECT_TRUE(log.Contains("Destroying object \"Box\" is not allowed at this time."));
        // Lifts the second guard again for the final call.
        gameObject.SetHideFlags(0);
    }
    EXPECT_TRUE(Alive(id));
    // The same call now works on the same object, which shows that the guards alone held it back
    // and that the refusals did it no harm.
    DestroyObjectImmediate(&gameObject);
    EXPECT_FALSE(Alive(id));
}

// Root -> Child -> Grandchild, each with its Transform only; destroying any one of them takes it
// and what lies below it out of the tree, and leaves the rest linked.
TEST_F(DestroyObject, AChildLeavesItsParentAndGoesWithItsSubtree)
{
    // The values serve as indices into victims and ids below, so the three must keep the same
    // order, from the deepest object up to the root.
    enum Target
    {
        kGrandchild,
        kChild,
        kRoot
    };
    for (Target target : {kGrandchild, kChild, kRoot})
    {
        SCOPED_TRACE(int(target));
        GameObject& root = NewGameObject("Root");
        GameObject& child = NewGameObject("Child");
        GameObject& grandchild = NewGameObject("Grandchild");
        Attach(*root.GetTransform(), *child.GetTransform());
        Attach(*child.GetTransform(), *grandchild.GetTransform());
        AwakeTree(*root.GetTransform());
        const int32_t ids[] = {grandchild.GetInstanceID(), child.GetInstanceID(), root.GetInstanceID()};

        LogCapture log;
        GameObject* victims[] = {&grandchild, &child, &root};
        DestroyObjectImmediate(victims[target]);
        // Destroying a part of a tree must be silent. The streamed text is evaluated only when the
        // expectation fails, so indexing the first message is fine when there are none.
        EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0].message;
        // Objects up to and including the target are gone, those above it live on. For kChild (1),
        // ids 0 and 1 are dead and id 2, the root, is alive.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Alive(ids[i]), i > int(target)) << "object " << i;
        if (target == kGrandchild)
        {
            // The surviving parent must have dropped its link to the destroyed child.
            EXPECT_EQ(child.GetTransform()->GetChildrenCount(), 0u);
        }
        if (target == kChild)
        {
            EXPECT_EQ(root.GetTransform()->GetChildrenCount(), 0u);
        }
        // Removes what the round left over, so that in the end all three ids are dead whichever
        // object was the target.
        if (target != kRoot)
            DestroyObjectImmediate(&root);
        for (int32_t id : ids)
            EXPECT_FALSE(Alive(id));
    }
}

// The first child's destroy callback changes the hierarchy while it is being prepared: it destroys
// its next sibling and moves the one after that out to another root. The moved one lives on untold,
// the rest is told once and deleted once.
TEST_F(DestroyObject, DestroyCallbacksThatChangeTheHierarchyAreFollowed)
{
    GameObject& root = NewGameObject("Root");
    GameObject& first = NewGameObject("First");
    GameObject& doomed = NewGameObject("Doomed");
    GameObject& moved = NewGameObject("Moved");
    GameObject& last = NewGameObject("Last");
    GameObject& outside = NewGameObject("Outside");
    // Sibling order matters here: First is told before Doomed, Moved and Last, so its callback can
    // still change what happens to them.
    for (GameObject* child : {&first, &doomed, &moved, &last})
        Attach(*root.GetTransform(), *child->GetTransform());
    AwakeTree(*root.GetTransform());
    AwakeTree(*outside.GetTransform());
    RecordingComponent& mover = AddRecording(first);
    const int32_t movedRecorder = AddRecording(moved).GetInstanceID();
    const int32_t lastRecorder = AddRecording(last).GetInstanceID();
    // Runs while the root's destruction is under way. Doomed is destroyed by a nested call, and
    // Moved is hung under a root that is not being destroyed.
    mover.onWillDestroy = [&doomed, &moved, &outside]
    {
        DestroyObjectImmediate(&doomed);
        SetParent(*moved.GetTransform(), outside.GetTransform(), kSetParentKeepLocal);
    };
    // Everything expected to go, as ids read beforehand. Moved and its recorder are left out.
    const int32_t gone[] = {root.GetInstanceID(), first.GetInstanceID(), doomed.GetInstanceID(),
                            last.GetInstanceID(), lastRecorder};
    const int32_t movedID = moved.GetInstanceID();
    TransformTest::Events().clear();

    LogCapture log;
    DestroyObjectImmediate(&root);
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0].message;
    for (int32_t id : gone)
        EXPECT_FALSE(Alive(id)) << id;
    ASSERT_TRUE(Alive(movedID));
    EXPECT_FALSE(moved.IsDestroying());
    EXPECT_EQ(moved.GetTransform()->GetParent(), outside.GetTransform());
    // Each matching event adds one, so telling a component twice would show up as 2.
    size_t movedTold = 0, lastTold = 0;
    for (const TransformTest::ComponentEvent& event : TransformTest::Events())
        if (event.kind == TransformTest::ComponentEvent::kWillDestroy)
        {
            movedTold += event.instanceID == movedRecorder;
            lastTold += event.instanceID == lastRecorder;
        }
    EXPECT_EQ(movedTold, 0u);
    EXPECT_EQ(lastTold, 1u);
    // The nested call may commit a batch of its own, so all batches are joined before looking for
    // duplicates. After sorting, equal ids stand side by side and adjacent_find returns the end
    // exactly when there are none. Empty entries count too, since two of them would appear as two
    // zeros.
    std::vector<int32_t> deleted;
    for (const std::vector<int32_t>& batch : Batches())
        deleted.insert(deleted.end(), batch.begin(), batch.end());
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(std::adjacent_find(deleted.begin(), deleted.end()), deleted.end());
    // Takes Moved along with it, as it now hangs under Outside.
    DestroyObjectImmediate(&outside);
}

// A game object read from a file whose component links did not all resolve lists empty entries (a
// file's objects are read without a consistency check). Destroyed as a root or below one, it goes
// with the components it has and the empty entries are passed over.
TEST_F(DestroyObject, EmptyComponentEntriesArePassedOver)
{
    for (bool asChild : {false, true})
    {
        SCOPED_TRACE(asChild);
        GameObject& root = NewGameObject("Root");
        GameObject& holder = NewGameObject("Holder");
        RecordingComponent* recorder = Create<RecordingComponent>();
        // Replaces the component list as a load would, with a null link in the middle. Loading
        // fills the list but not the components' back links, so the recorder's link is set by hand
        // on the next line.
        LoadGameObject(holder, {holder.GetTransform(), nullptr, recorder}, "Holder", true);
        recorder->SetGameObjectInternal(&holder);
        if (asChild)
            Attach(*root.GetTransform(), *holder.GetTransform());
        // Covers the holder as well when it was attached above. Otherwise it is a root of its own
        // and needs its own call.
        AwakeTree(*root.GetTransform());
        if (!asChild)
            AwakeTree(*holder.GetTransform());
        // The empty entry still counts and keeps its index, so the destruction below really meets
        // it.
        ASSERT_EQ(holder.GetComponentCount(), 3u);
        ASSERT_EQ(holder.GetComponentPtrAtIndex(1), nullptr);
        const int32_t ids[] = {holder.GetTransform()->GetInstanceID(), recorder->GetInstanceID(),
                               holder.GetInstanceID()};
        TransformTest::Events().clear();

        DestroyObjectImmediate(asChild ? &root : &holder);
        for (int32_t id : ids)
            EXPECT_FALSE(Alive(id)) << id;
        // ids[1] is the recorder, the component behind the gap. It must be told exactly once, so
        // the empty entry may not end the walk early.
        size_t told = 0;
        for (const TransformTest::ComponentEvent& event : TransformTest::Events())
            told += event.instanceID == ids[1] && event.kind == TransformTest::ComponentEvent::kWillDestroy;
        EXPECT_EQ(told, 1u);
        // On its own the holder does not take the root along, so the root goes here.
        if (!asChild)
            DestroyObjectImmediate(&root);
    }
}

TEST_F(DestroyObject, ManyObjectsGoInBatchesOfAtMost256)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 300; ++i)
        ids.push_back(Create<RecordingComponent>()->GetInstanceID());
    // The hole takes up a slot: 300 objects and one hole give 301 entries, which split into 256
    // and 45.
    ids.insert(ids.begin() + 10, 0x7FFFFFF0); // resolves to nothing: a hole
    DeleteObjectsByInstanceID(ids.data(), ids.size());
    ASSERT_EQ(Batches().size(), 2u);
    EXPECT_EQ(Batches()[0].size(), 256u);
    EXPECT_EQ(Batches()[1].size(), 45u);
    // The hole keeps its position in the batch and the observer records it as 0.
    EXPECT_EQ(Batches()[0][10], 0);
    for (int32_t id : ids)
        EXPECT_FALSE(Alive(id));
}

// --- With the deletion thread running -----------------------------------------------------------

// The threads on which FreeRecordingComponents were destroyed, in order.
std::mutex s_FreedMutex;
// Appended to by destructors on whichever thread runs them, so it is touched only with
// s_FreedMutex held.
std::vector<std::thread::id> s_FreedOn;

// Takes the list and leaves an empty one behind in a single locked step. SetUp calls it for that
// second effect, to drop entries of an earlier test.
std::vector<std::thread::id> TakeFreedOn()
{
    std::lock_guard<std::mutex> lock(s_FreedMutex);
    std::vector<std::thread::id> freed;
    freed.swap(s_FreedOn);
    return freed;
}

// A recording component that reports the thread its destructor runs on. Not registered: it
// carries RecordingComponent's type.
class FreeRecordingComponent : public RecordingComponent
{
public:
    using RecordingComponent::RecordingComponent;

protected:
    // Reports the thread that frees the object, which may differ from the one that asked for the
    // destruction.
    ~FreeRecordingComponent() override
    {
        std::lock_guard<std::mutex> lock(s_FreedMutex);
        s_FreedOn.push_back(std::this_thread::get_id());
    }
};

// Runs the same fixture with the batch delete thread started, so that preparing a destruction and
// freeing the memory can happen on different threads.
class DestroyObjectOnDeleteThread : public DestroyObject
{
protected:
    void SetUp() override
    {
        DestroyObject::SetUp();
        TakeFreedOn();
        ASSERT_TRUE(StartBatchDeleteThread());
    }
    void TearDown() override
    {
        // The thread stops before the model does, so it cannot still be freeing objects whose
        // types are being torn down. A test may already have stopped it, so this can be the second
        // stop.
        StopBatchDeleteThread();
        DestroyObject::TearDown();
    }

    // Constructs the component directly, as its class is not registered, and therefore assigns the
    // instance id by hand. That step uses EXPECT_TRUE because ASSERT macros need a function
    // returning void.
    FreeRecordingComponent& AddFreeRecording(GameObject& gameObject)
    {
        auto* component =
            new (LabelNewTag{kMemBaseObject, alignof(FreeRecordingComponent), __FILE__, __LINE__})
                FreeRecordingComponent(kMemBaseObject, kCreateObjectDefault);
        EXPECT_TRUE(component->AllocateAndAssignInstanceID());
        gameObject.AddComponentInternal(*component);
        return *component;
    }
};

TEST_F(DestroyObjectOnDeleteThread, HierarchyIsPreparedAtOnceAndFreedOnTheThread)
{
    GameObject& parent = NewGameObject("Parent");
    GameObject& child = NewGameObject("Child");
    Attach(*parent.GetTransform(), *child.GetTransform());
    AwakeTree(*parent.GetTransform());
    AddFreeRecording(child);
    // Within the child the order is transform, other components, game object. The recorder is at
    // index 1, behind the transform.
    const std::vector<int32_t> ids = {child.GetTransform()->GetInstanceID(),
                                      child.GetComponentAtIndex(1).GetInstanceID(), child.GetInstanceID(),
                                      parent.GetTransform()->GetInstanceID(), parent.GetInstanceID()};

    DestroyObjectImmediate(&parent);
    ASSERT_EQ(Batches().size(), 1u);
    EXPECT_EQ(Batches()[0], ids);
    // The ids stop resolving as soon as the call returns, whether or not the thread has got round
    // to the memory.
    for (int32_t id : ids)
        EXPECT_FALSE(Alive(id));

    // Has to come before reading the list: until the thread is stopped, the destructor may not
    // have run yet.
    StopBatchDeleteThread();
    const std::vector<std::thread::id> freedOn = TakeFreedOn();
    // Five objects are freed, but the recorder alone reports its thread.
    ASSERT_EQ(freedOn.size(), 1u);
    EXPECT_NE(freedOn[0], std::this_thread::get_id());
}

TEST_F(DestroyObjectOnDeleteThread, BatchWithAnActiveGameObjectIsFreedAtOnce)
{
    // Deleted by id without being deactivated: the game object is still in the active list,
    // which only the main thread may change.
    GameObject& gameObject = NewGameObject("Box");
    FreeRecordingComponent& component = AddFreeRecording(gameObject);
    ASSERT_TRUE(gameObject.IsActive());
    const std::vector<int32_t> ids = {gameObject.GetTransform()->GetInstanceID(), component.GetInstanceID(),
                                      gameObject.GetInstanceID()};

    DeleteObjectsByInstanceID(ids.data(), ids.size());
    // Read without stopping the thread first, because the batch must already be freed when the
    // call returns.
    const std::vector<std::thread::id> freedOn = TakeFreedOn();
    ASSERT_EQ(freedOn.size(), 1u);
    EXPECT_EQ(freedOn[0], std::this_thread::get_id());
    // Walks the ring of active game objects once around. The freed object is compared by address
    // and never read; finding it would mean the list still points into freed memory.
    for (const GameObjectListNode* node = GameObject::GetActiveList(GameObject::kUntaggedList)->next;
         node != GameObject::GetActiveList(GameObject::kUntaggedList); node = node->next)
        EXPECT_NE(node->owner, &gameObject);
}
} // namespace
