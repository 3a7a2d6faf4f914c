// Game objects with their transforms: activation over the hierarchy, the active lists, layers and
// tags, the component list, consistency repairs and serialization. GameObject belongs to the
// object model, but most of what it does involves its transform, so its tests run here, where
// transforms exist.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageData.h"
#include "TestSupport/ObjectTransferTest.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "TestSupport/LogCapture.h"

using namespace TransformTest;

namespace
{
// Works on the plain transform model without component rules. The helpers turn active lists,
// recorded events and captured logs into vectors that a test can compare in one go.
class GameObjects : public TransformModelTest
{
protected:
    // Attaches without notifying, so setting up a test adds no component messages to the record.
    RecordingComponent& AddRecording(GameObject& gameObject)
    {
        RecordingComponent* component = Create<RecordingComponent>();
        gameObject.AddComponentNoNotify(*component);
        return *component;
    }

    // The game objects of one active list, in link order.
    static std::vector<GameObject*> ActiveList(GameObject::ActiveList list)
    {
        std::vector<GameObject*> out;
        // The list is a ring whose head is a bare link with no game object. The walk starts behind
        // it and ends on coming back, so an empty list gives an empty vector.
        const GameObjectListNode* head = GameObject::GetActiveList(list);
        for (const GameObjectListNode* node = head->next; node != head; node = node->next)
            out.push_back(node->owner);
        return out;
    }

    // Picks out the events of one object in the order they happened. It returns copies, so the
    // result stays valid when Events() is cleared.
    static std::vector<ComponentEvent> EventsOf(const Object& object)
    {
        std::vector<ComponentEvent> out;
        for (const ComponentEvent& event : Events())
            if (event.instanceID == object.GetInstanceID())
                out.push_back(event);
        return out;
    }

    // Keeps only the texts. Tests compare the whole vector, which catches an extra or missing
    // message as well as a wrong one.
    static std::vector<std::string> Texts(const LogCapture& log)
    {
        std::vector<std::string> out;
        for (const CapturedLog& entry : log.Messages())
            out.push_back(entry.message);
        return out;
    }
};

// Replaces one instance id by another and passes all others through unchanged, which lets a test
// redirect a single link.
class SwapIDs : public GenerateIDFunctor
{
public:
    SwapIDs(int32_t from, int32_t to) : m_From(from), m_To(to) {}
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override { return id == m_From ? m_To : id; }

private:
    int32_t m_From, m_To;
};
} // namespace

// --- Activation ------------------------------------------------------------------------------------

TEST_F(GameObjects, AGameObjectOfAnAssetFileIsNeverActive)
{
    GameObject& asset = NewGameObject("asset", true);
    // Set before the tree wakes, so the game object is never active, not even for a moment.
    asset.SetIsPersistent(true);
    AwakeTree(*asset.GetTransform());
    // The game object's own flag stays set. What IsActive answers is computed, and being
    // persistent overrides the flag there.
    EXPECT_TRUE(asset.IsSelfActive());
    EXPECT_FALSE(asset.IsActive());
    // An explicit request makes no difference either, and the game object does not join the active
    // list.
    asset.Activate();
    EXPECT_FALSE(asset.IsActive());
    EXPECT_TRUE(ActiveList(GameObject::kUntaggedList).empty());
}

TEST_F(GameObjects, ActivatingAParentWakesTheSubtreeThatWasInactive)
{
    // The parent's flag is off and the child's is on, so the child depends on the parent alone to
    // become active.
    GameObject& parent = NewGameObject("parent", false);
    GameObject& child = NewGameObject("child", true);
    RecordingComponent& parentComponent = AddRecording(parent);
    RecordingComponent& childComponent = AddRecording(child);
    Attach(*parent.GetTransform(), *child.GetTransform());
    AwakeTree(*parent.GetTransform());
    EXPECT_FALSE(child.IsActive()); // its own flag is set, its parent's is not
    EXPECT_TRUE(ActiveList(GameObject::kUntaggedList).empty());
    Events().clear();

    parent.Activate();
    EXPECT_TRUE(parent.IsActive());
    EXPECT_TRUE(child.IsActive());
    // Woken after the whole pass, with the activation mode; the children were visited first.
    ASSERT_EQ(Events().size(), 2u);
    // The child's component comes before the parent's, though the parent was the one activated.
    EXPECT_EQ(Events()[0].instanceID, childComponent.GetInstanceID());
    EXPECT_EQ(Events()[1].instanceID, parentComponent.GetInstanceID());
    for (const ComponentEvent& event : Events())
    {
        EXPECT_EQ(event.kind, ComponentEvent::kAwake);
        EXPECT_EQ(event.value, kAwakeFromLoadActivation);
    }
    // The active list has the same order, child before parent.
    EXPECT_EQ(ActiveList(GameObject::kUntaggedList), (std::vector<GameObject*>{&child, &parent}));

    // Activating again changes nothing.
    Events().clear();
    // The parent is already active, so no component is woken a second time.
    parent.Activate();
    EXPECT_TRUE(Events().empty());
}

TEST_F(GameObjects, DeactivatingTellsTheSubtreesComponentsAndLeavesTheLists)
{
    GameObject& parent = NewGameObject("parent");
    GameObject& child = NewGameObject("child");
    // Its own flag is off, so it is inactive from the start and must take no part in the passes
    // below.
    GameObject& grandchild = NewGameObject("grandchild", false);
    RecordingComponent& childComponent = AddRecording(child);
    RecordingComponent& hidden = AddRecording(grandchild);
    Attach(*parent.GetTransform(), *child.GetTransform());
    Attach(*child.GetTransform(), *grandchild.GetTransform());
    AwakeTree(*parent.GetTransform());
    ASSERT_TRUE(child.IsActive());
    Events().clear();

    // The argument is handed on to the components as the value of their deactivate event.
    parent.Deactivate(2);
    EXPECT_FALSE(parent.IsSelfActive());
    EXPECT_FALSE(child.IsActive());
    // Switching off the parent leaves the child's own flag alone, which is what lets the child
    // come back with the parent later.
    EXPECT_TRUE(child.IsSelfActive());
    ASSERT_EQ(EventsOf(childComponent).size(), 1u);
    EXPECT_EQ(EventsOf(childComponent)[0].kind, ComponentEvent::kDeactivate);
    EXPECT_EQ(EventsOf(childComponent)[0].value, 2);
    EXPECT_TRUE(EventsOf(hidden).empty()); // it was not active
    EXPECT_TRUE(ActiveList(GameObject::kUntaggedList).empty());

    // SetActive(true) brings the subtree back; SetActive(false) deactivates with mode 0.
    parent.SetActive(true);
    EXPECT_TRUE(child.IsActive());
    // The grandchild's own flag is still off, so an active parent is not enough to wake it.
    EXPECT_FALSE(grandchild.IsActive());
    Events().clear();
    parent.SetActive(false);
    // One event again: the second pass tells the component once, this time with 0.
    ASSERT_EQ(EventsOf(childComponent).size(), 1u);
    EXPECT_EQ(EventsOf(childComponent)[0].value, 0);
}

TEST_F(GameObjects, ActivatingFromADeactivationCallbackIsRefused)
{
    GameObject& gameObject = NewGameObject("runner");
    RecordingComponent& component = AddRecording(gameObject);
    AwakeTree(*gameObject.GetTransform());
    // Asks for activation while the deactivation pass is still under way, which would turn the
    // state round in the middle of the walk.
    component.onDeactivate = [&] { gameObject.Activate(); };
    LogCapture log;
    gameObject.Deactivate(0);
    ASSERT_EQ(Texts(log),
              (std::vector<std::string>{"GameObject is already being activated or deactivated."}));
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
    // The message names the game object, so it can be traced back to it.
    EXPECT_EQ(log.Messages()[0].instanceID, gameObject.GetInstanceID());
    EXPECT_FALSE(gameObject.IsActive());
    // The refused call must leave the pass marker as it found it, and the pass then resets it to
    // idle. If it stayed set, every later activation would be refused as well.
    EXPECT_EQ(gameObject.GetActivationState(), uint32_t(GameObject::kActivationIdle));
}

TEST_F(GameObjects, AGameObjectBeingDestroyedStaysDestroyedThroughItsDeactivation)
{
    GameObject& gameObject = NewGameObject("doomed");
    RecordingComponent& component = AddRecording(gameObject);
    AwakeTree(*gameObject.GetTransform());
    Events().clear();
    // The steps of a destruction done by hand, in this order: announce it first, then deactivate.
    gameObject.WillDestroyGameObject();
    gameObject.Deactivate(2);
    ASSERT_EQ(EventsOf(component).size(), 2u);
    EXPECT_EQ(EventsOf(component)[0].kind, ComponentEvent::kWillDestroy);
    EXPECT_EQ(EventsOf(component)[1].kind, ComponentEvent::kDeactivate);
    // The deactivation pass changes the activation state and returns, but must not wipe out the
    // mark that the object is being destroyed.
    EXPECT_TRUE(gameObject.IsDestroying());

    LogCapture log;
    gameObject.Activate();
    EXPECT_EQ(Texts(log), (std::vector<std::string>{
                              "GameObjects can not be made active when they are being destroyed."}));
    EXPECT_FALSE(gameObject.IsActive());
    // The mask is frozen once destruction began.
    gameObject.SetSupportedMessagesDirty();
    EXPECT_EQ(gameObject.GetSupportedMessages(), 0u);
}

TEST_F(GameObjects, AChangeOfParentActivatesOrDeactivatesOnlyWhatWasComputed)
{
    GameObject& parent = NewGameObject("parent", false);
    GameObject& child = NewGameObject("child", true);
    RecordingComponent& component = AddRecording(child);
    // Links the two without working out whether they are active, so the child has no computed
    // answer yet.
    Attach(*parent.GetTransform(), *child.GetTransform());
    // Never computed: nothing happens.
    child.TransformParentHasChanged();
    EXPECT_TRUE(Events().empty());

    // Computes the answers: the child's own flag is on, but its parent is inactive, so the child
    // is too.
    AwakeTree(*parent.GetTransform());
    EXPECT_FALSE(child.IsActive());
    // The child leaves its inactive parent (the structure as a re-parenting leaves it).
    LoadStructure(*child.GetTransform(), nullptr, {});
    LoadStructure(*parent.GetTransform(), nullptr, {});
    Events().clear();
    child.TransformParentHasChanged();
    EXPECT_TRUE(child.IsActive());
    // Now that there was a computed answer to compare with, the change from inactive to active
    // wakes the component once.
    ASSERT_EQ(EventsOf(component).size(), 1u);
    EXPECT_EQ(EventsOf(component)[0].value, kAwakeFromLoadActivation);
    EXPECT_EQ(ActiveList(GameObject::kUntaggedList), (std::vector<GameObject*>{&child}));
}

// --- Tags and layers ---------------------------------------------------------------------------

TEST_F(GameObjects, ATagChangeMovesAnActiveGameObjectToTheEndOfTheOtherList)
{
    GameObject& tagged = NewGameObject("tagged");
    GameObject& a = NewGameObject("a");
    GameObject& b = NewGameObject("b");
    GameObject& inactive = NewGameObject("inactive", false);
    RecordingComponent& component = AddRecording(b);
    // Woken one after the other, so the untagged list holds tagged, a and b in that order. The
    // inactive one joins no list.
    for (GameObject* gameObject : {&tagged, &a, &b, &inactive})
        AwakeTree(*gameObject->GetTransform());
    tagged.SetTag(3);
    // A tag other than 0 puts an active game object in the tagged list; the remaining two keep
    // their order.
    EXPECT_EQ(ActiveList(GameObject::kUntaggedList), (std::vector<GameObject*>{&a, &b}));
    Events().clear();

    b.SetTag(5);
    EXPECT_EQ(b.GetTag(), 5);
    EXPECT_EQ(ActiveList(GameObject::kUntaggedList), (std::vector<GameObject*>{&a}));
    // b joins behind tagged, which was moved there earlier.
    EXPECT_EQ(ActiveList(GameObject::kTaggedList), (std::vector<GameObject*>{&tagged, &b}));
    ASSERT_EQ(EventsOf(component).size(), 1u);
    // Components learn of a tag change through the same event kind as a layer change.
    EXPECT_EQ(EventsOf(component)[0].kind, ComponentEvent::kLayersChanged);

    // An inactive game object keeps its tag without joining a list.
    inactive.SetTag(5);
    EXPECT_EQ(ActiveList(GameObject::kTaggedList), (std::vector<GameObject*>{&tagged, &b}));
    // Tag 0 leads back to the untagged list, again at its end, which puts b behind a.
    b.SetTag(0);
    EXPECT_EQ(ActiveList(GameObject::kUntaggedList), (std::vector<GameObject*>{&a, &b}));
}

TEST_F(GameObjects, LayersAboveThirtyOneAreRefused)
{
    GameObject& gameObject = NewGameObject("runner");
    RecordingComponent& component = AddRecording(gameObject);
    // Gives the game object a layer other than the default, so that a refused change can be told
    // from a reset.
    gameObject.SetLayer(4);
    Events().clear();
    LogCapture log;
    gameObject.SetLayer(32);
    ASSERT_EQ(Texts(log),
              (std::vector<std::string>{
                  "A game object can only be in one layer. The layer needs to be in the range [0...31]"}));
    EXPECT_EQ(log.Messages()[0].mode, kLogModeError);
    // The refused value is neither clamped nor stored: the layer is still 4 and the components
    // were not told.
    EXPECT_EQ(gameObject.GetLayer(), 4u);
    EXPECT_TRUE(Events().empty());

    // The upper bound itself is valid, and this change does notify the component.
    gameObject.SetLayer(31);
    EXPECT_EQ(gameObject.GetLayer(), 31u);
    ASSERT_EQ(EventsOf(component).size(), 1u);
    EXPECT_EQ(EventsOf(component)[0].kind, ComponentEvent::kLayersChanged);
}

TEST_F(GameObjects, CopiedStateSharesTheNameAndIsComputedAfresh)
{
    GameObject& source = NewGameObject("Source Name Longer Than Fifteen");
    source.SetLayer(9);
    source.SetTag(7);
    GameObject& copy = NewGameObject("copy", false);
    // Computes the copy as inactive first, so there is an old answer that the copied state has to
    // replace.
    AwakeTree(*copy.GetTransform());
    source.CopyStateTo(copy);
    EXPECT_STREQ(copy.GetName(), "Source Name Longer Than Fifteen");
    // Compares the two pointers, not the characters: equal addresses mean both names use the same
    // storage.
    EXPECT_EQ(copy.GetName(), source.GetName()); // one shared text
    EXPECT_EQ(copy.GetLayer(), 9u);
    EXPECT_EQ(copy.GetTag(), 7);
    EXPECT_TRUE(copy.IsSelfActive());
    EXPECT_TRUE(copy.IsActive()); // recomputed, not the stale inactive answer
}

// --- Components and messages -----------------------------------------------------------------------

TEST_F(GameObjects, RemovingAComponentUnlinksItAndTellsTheOthers)
{
    GameObject& gameObject = NewGameObject("runner");
    RecordingComponent& removed = AddRecording(gameObject);
    RecordingComponent& stays = AddRecording(gameObject);
    Events().clear();
    // Index 0 is the transform, so this is the first recorder.
    gameObject.RemoveComponentAtIndex(1);
    EXPECT_EQ(gameObject.GetComponentCount(), 2u);
    EXPECT_EQ(removed.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(gameObject.GetComponentIndex(removed), -1);
    // The second recorder moves up from index 2 to 1 to close the gap.
    EXPECT_EQ(gameObject.GetComponentIndex(stays), 1);
    // Only the recorder that stays is told. The event's value carries the id of the one that left.
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].instanceID, stays.GetInstanceID());
    EXPECT_EQ(Events()[0].kind, ComponentEvent::kDidRemoveComponent);
    EXPECT_EQ(Events()[0].value, removed.GetInstanceID());
    gameObject.RemoveComponentAtIndex(7); // out of range: ignored
    EXPECT_EQ(gameObject.GetComponentCount(), 2u);
    // Removal detaches the component without deleting it. It belongs to no game object now, so the
    // test has to delete it.
    Object::DeleteObjectInternal(&removed);
}

TEST_F(GameObjects, QueriesTestDerivationOnTheCachedTypeIndex)
{
    // Created without a transform, so the list is just the recorder at index 0 and the special
    // transform at index 1.
    GameObject& gameObject = *Create<GameObject>();
    RecordingComponent* recording = Create<RecordingComponent>();
    SpecialTransform* special = Create<SpecialTransform>();
    gameObject.AddComponentNoNotify(*recording);
    gameObject.AddComponentNoNotify(*special);
    // A class derived from Transform serves as the game object's transform.
    EXPECT_EQ(gameObject.GetTransform(), special);
    // Both entries derive from Component; the first in the list is returned.
    EXPECT_EQ(gameObject.QueryComponentByType(*Vexel::Component::GetTypeStatic()), recording);
    // The exact query does not accept a derived class, so asking for Transform misses the
    // SpecialTransform.
    EXPECT_EQ(gameObject.QueryComponentExactType(*Transform::GetTypeStatic()), nullptr);
    EXPECT_EQ(gameObject.QueryComponentExactType(*SpecialTransform::GetTypeStatic()), special);
    EXPECT_EQ(gameObject.QueryComponent<RecordingComponent>(), recording);
    // Id 4 matches the special transform through its base, id 2 matches both entries. An id that
    // belongs to no registered class gives 0 instead of failing.
    EXPECT_EQ(gameObject.CountDerivedComponents(4), 1);
    EXPECT_EQ(gameObject.CountDerivedComponents(2), 2);
    EXPECT_EQ(gameObject.CountDerivedComponents(4711), 0);
}

TEST_F(GameObjects, HideFlagsReachEveryComponent)
{
    GameObject& gameObject = NewGameObject("runner");
    RecordingComponent& component = AddRecording(gameObject);
    gameObject.SetHideFlags(0x5);
    // The flags are stored on the game object and also written to each attached component,
    // including the transform.
    EXPECT_EQ(gameObject.GetHideFlags(), 0x5u);
    EXPECT_EQ(component.GetHideFlags(), 0x5u);
    EXPECT_EQ(gameObject.GetTransform()->GetHideFlags(), 0x5u);
    // A component attached later takes them over.
    RecordingComponent* later = Create<RecordingComponent>();
    gameObject.AddComponentInternal(*later);
    EXPECT_EQ(later->GetHideFlags(), 0x5u);
}

TEST_F(GameObjects, MessagesReachTheComponentsThatHandleThem)
{
    GameObject& gameObject = NewGameObject("runner");
    AddRecording(gameObject);
    // The recorder does not handle this message, so the game object's mask lacks it.
    EXPECT_FALSE(gameObject.WillHandleMessage(kOnTransformChanged));
    TransformListener* listener = Create<TransformListener>();
    gameObject.AddComponentInternal(*listener);
    // Attaching the listener must bring the mask up to date. With an outdated mask the message
    // would be taken as unhandled.
    EXPECT_TRUE(gameObject.WillHandleMessage(kOnTransformChanged));
    EXPECT_FALSE(gameObject.WillHandleMessage(kOnTriggerEnter));
    Events().clear();
    MessageData data(int32_t(0x4B), &TypeContainer<int>::rtti);
    gameObject.SendMessageAny(kOnTransformChanged, data);
    // One event for two recording components: the message goes to the listener and passes over the
    // plain recorder.
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].instanceID, listener->GetInstanceID());
    // The value arrives as it was packed into the message data.
    EXPECT_EQ(Events()[0].value, 0x4B);
}

// --- Consistency ---------------------------------------------------------------------------------

TEST_F(GameObjects, CheckConsistencyRepairsALoadedComponentList)
{
    // A bare game object, so the component list is exactly the one loaded below.
    GameObject& gameObject = *Create<GameObject>();
    GameObject& other = NewGameObject("other");
    Transform* transform = Create<Transform>();
    transform->Reset();
    RecordingComponent* twice = Create<RecordingComponent>();
    RecordingComponent* unlinked = Create<RecordingComponent>();
    RecordingComponent* foreign = Create<RecordingComponent>();
    transform->SetGameObjectInternal(&gameObject);
    twice->SetGameObjectInternal(&gameObject);
    foreign->SetGameObjectInternal(&other);
    // One component listed twice, one that could not be loaded (a null link), one without its
    // back link, one that belongs to another game object, and the transform not first.
    LoadGameObject(gameObject, {twice, transform, twice, nullptr, unlinked, foreign}, "loaded");
    // Loading takes the list as it is, duplicate and null link included. Repairs start with
    // CheckConsistency.
    ASSERT_EQ(gameObject.GetComponentCount(), 6u);

    LogCapture log;
    gameObject.CheckConsistency();
    // The messages follow the list: the second entry of twice, the null link, unlinked, then
    // foreign. Moving the transform to the front is done without a message.
    EXPECT_EQ(Texts(log),
              (std::vector<std::string>{
                  "Object GameObject (named 'loaded') has multiple entries of the same RecordingComponent "
                  "component. Removing it!",
                  "Component could not be loaded when loading game object. Cleaning up!",
                  "Component (RecordingComponent) has a broken GameObject reference. Fixing!",
                  "Failed to load component (RecordingComponent)! Removing it!",
              }));
    for (const CapturedLog& entry : log.Messages())
    {
        EXPECT_EQ(entry.mode, kLogModeError);
        EXPECT_EQ(entry.instanceID, gameObject.GetInstanceID());
    }
    // Six entries less the duplicate, the null link and the foreign component leave three.
    ASSERT_EQ(gameObject.GetComponentCount(), 3u);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(0), transform); // moved to the front
    // The entry is kept once and the component itself is untouched, because it is the list that
    // was wrong.
    EXPECT_EQ(&gameObject.GetComponentAtIndex(1), twice);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(2), unlinked);
    // A missing back link is filled in and the component stays. The foreign one has a link, but to
    // another game object, so it is dropped from this list.
    EXPECT_EQ(unlinked->GetGameObjectPtr(), &gameObject);
    EXPECT_EQ(foreign->GetHideFlags(), 0x3Du);
    // Being dropped here does not change which game object the foreign component points to; its
    // hide flags do change.
    EXPECT_EQ(foreign->GetGameObjectPtr(), &other);
    // The type index cached in each entry has to move along with the component when entries are
    // removed and reordered.
    EXPECT_EQ(gameObject.GetComponentTypeIndexAtIndex(1), twice->GetRuntimeTypeIndex());
}

TEST_F(GameObjects, AGameObjectWithoutTransformGetsOneWithExactlyOneMessage)
{
    GameObject& gameObject = *Create<GameObject>();
    RecordingComponent* component = Create<RecordingComponent>();
    // The back link is set so that the missing transform is the one thing to repair, and the one
    // message to expect.
    component->SetGameObjectInternal(&gameObject);
    LoadGameObject(gameObject, {component}, "bare");
    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_EQ(Texts(log), (std::vector<std::string>{
                              "Transform component could not be found on game object. Adding one!"}));
    ASSERT_EQ(gameObject.GetComponentCount(), 2u);
    Transform* added = gameObject.GetTransform();
    ASSERT_NE(added, nullptr);
    // The new transform goes to the front, and the loaded component moves to index 1.
    EXPECT_EQ(&gameObject.GetComponentAtIndex(0), added);
    EXPECT_EQ(added->GetGameObjectPtr(), &gameObject);
    EXPECT_NE(added->GetHierarchy(), nullptr); // awake
    // The scale is one in each direction, so the added transform starts with proper default
    // values.
    EXPECT_EQ(added->GetLocalScale(), Vector3f::one);
}

TEST_F(GameObjects, SecondTransformsAreMergedIntoTheFirst)
{
    Transform& father = NewTransform("father");
    GameObject& gameObject = NewGameObject("twice");
    Transform& first = *gameObject.GetTransform();
    Transform& second = *Create<Transform>();
    second.Reset();
    second.SetGameObjectInternal(&gameObject);
    Transform& c1 = NewTransform("c1");
    Transform& c2 = NewTransform("c2");
    // The first transform has a father and a child, the second just a child. Merging must
    // therefore keep one set of links and move the other child over.
    Attach(father, first);
    Attach(first, c1);
    Attach(second, c2);
    // Read in advance, since the second transform is deleted by the repair.
    const int32_t secondID = second.GetInstanceID();
    LoadGameObject(gameObject, {&first, &second}, "twice");

    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_EQ(Texts(log), (std::vector<std::string>{
                              "GameObject has multiple Transform components! Merged into single one."}));
    ASSERT_EQ(gameObject.GetComponentCount(), 1u);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(0), &first);
    EXPECT_EQ(Object::IDToPointer(secondID), nullptr);
    // The child of the second transform is appended behind the child the first already had.
    ASSERT_EQ(first.GetChildrenCount(), 2u);
    EXPECT_EQ(&first.GetChild(1), &c2);
    // The back link was changed too; otherwise c2 would still point at the deleted transform.
    EXPECT_EQ(c2.GetParent(), &first);
    EXPECT_EQ(first.GetParent(), &father);
    // The hierarchy record is built from the merged structure, then compared with the links.
    AwakeTree(father);
    ExpectHierarchyMatchesTree(father);
}

TEST_F(GameObjects, APersistentGameObjectWithTwoTransformsIsLeftAsItIs)
{
    GameObject& gameObject = NewGameObject("prefab");
    Transform& first = *gameObject.GetTransform();
    Transform& second = *Create<Transform>();
    second.SetGameObjectInternal(&gameObject);
    // Listed with the second transform in front, so an unwanted reordering would show as well.
    LoadGameObject(gameObject, {&second, &first}, "prefab");
    // Being persistent is what separates this case from the merge: the check reports the problem
    // and changes nothing.
    gameObject.SetIsPersistent(true);
    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_EQ(
        Texts(log),
        (std::vector<std::string>{
            "Prefab has multiple Transform components! Removing them automatically would not be safe."}));
    ASSERT_EQ(gameObject.GetComponentCount(), 2u);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(0), &second);
}

TEST_F(GameObjects, ARectangleTransformIsKeptAndTakesOverThePlainOnesPlaceAndValues)
{
    Transform& father = NewTransform("father");
    Transform& sibling = NewTransform("sibling");
    GameObject& gameObject = NewGameObject("panel");
    Transform& plain = *gameObject.GetTransform();
    UI::RectTransform& rect = *Create<UI::RectTransform>();
    rect.Reset();
    rect.SetGameObjectInternal(&gameObject);
    Transform& child = NewTransform("child");
    Attach(father, plain);
    // A sibling behind the plain transform makes the position testable: a replacement that was
    // merely appended would end up at index 1 instead of 0.
    Attach(father, sibling);
    Attach(plain, child);
    plain.SetLocalTRSWithoutNotification(Vector3f(4, 5, 6), AxisAngle(Vector3f::zAxis, 30),
                                         Vector3f(2, 1, 1));
    // Woken before the load, so the tree already has a hierarchy record that still refers to the
    // plain transform.
    AwakeTree(father);
    // The rectangle transform comes first in the list but has no links yet; father, child and
    // values all sit with the plain one.
    LoadGameObject(gameObject, {&rect, &plain}, "panel");

    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_EQ(Texts(log), (std::vector<std::string>{
                              "GameObject has multiple Transform components! Merged into single one."}));
    ASSERT_EQ(gameObject.GetComponentCount(), 1u);
    // The rectangle transform survives, and the transform with the links and values is the one
    // that goes.
    EXPECT_EQ(gameObject.GetTransform(), &rect);
    // The plain transform's place: first child of the father, the father of child.
    ASSERT_EQ(father.GetChildrenCount(), 2u);
    EXPECT_EQ(&father.GetChild(0), &rect);
    EXPECT_EQ(rect.GetParent(), &father);
    EXPECT_EQ(child.GetParent(), &rect);
    // Position and scale come from the plain transform, not from the Reset above.
    EXPECT_EQ(rect.GetLocalPosition(), Vector3f(4, 5, 6));
    EXPECT_EQ(rect.GetLocalScale(), Vector3f(2, 1, 1));
    // Taking over happens once. The anchored position then holds the x and y of the local position
    // (4, 5, 6), while z has no counterpart there.
    EXPECT_EQ(rect.takeOvers, 1);
    EXPECT_EQ(rect.anchoredPosition[0], 4.0f);
    EXPECT_EQ(rect.anchoredPosition[1], 5.0f);
    // The tree had a record: it has a new one that matches the new structure.
    ExpectHierarchyMatchesTree(father);
    // The child's position goes through the replacement: it lies at the rectangle transform's own
    // origin.
    EXPECT_TRUE(NearlyEqual(child.GetPosition(), rect.TransformPoint(Vector3f::zero)));
}

TEST_F(GameObjects, APlainTransformGivesWayToATransformOfAnotherClass)
{
    GameObject& gameObject = NewGameObject("special");
    Transform& plain = *gameObject.GetTransform();
    SpecialTransform& special = *Create<SpecialTransform>();
    special.Reset();
    special.SetGameObjectInternal(&gameObject);
    plain.SetLocalTRSWithoutNotification(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(3, 3, 3));
    // The plain transform is listed first and still loses, so the class decides here and not the
    // order. Between two plain ones, as in the merge test, the first stays.
    LoadGameObject(gameObject, {&plain, &special}, "special");
    const int32_t plainID = plain.GetInstanceID();
    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_TRUE(log.Contains("GameObject has multiple Transform components! Merged into single one."));
    ASSERT_EQ(gameObject.GetComponentCount(), 1u);
    EXPECT_EQ(gameObject.GetTransform(), &special);
    // The survivor takes on the values of the transform it replaces, which is then deleted.
    EXPECT_EQ(special.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(special.GetLocalScale(), Vector3f(3, 3, 3));
    EXPECT_EQ(Object::IDToPointer(plainID), nullptr);
}

// --- Serialization --------------------------------------------------------------------------------

TEST_F(GameObjects, TheSerializedFormRoundTrips)
{
    GameObject& source = NewGameObject("Runner");
    RecordingComponent& component = AddRecording(source);
    source.SetLayer(9);
    source.SetTag(20001);
    GameObject& copy = *Create<GameObject>();
    GameObject& swapped = *Create<GameObject>();
    ASSERT_TRUE(ObjectsTest::ObjectTransferRoundTrips(source, copy, swapped));
    for (GameObject* read : {&copy, &swapped})
    {
        ASSERT_EQ(read->GetComponentCount(), 2u);
        // Components are stored as links, so both read objects list the very components of the
        // source. Nothing is duplicated.
        EXPECT_EQ(&read->GetComponentAtIndex(0), source.GetTransform());
        EXPECT_EQ(&read->GetComponentAtIndex(1), &component);
        // The type index is not part of the stored form; it has to be worked out from the
        // component after reading.
        EXPECT_EQ(read->GetComponentTypeIndexAtIndex(1), component.GetRuntimeTypeIndex());
        EXPECT_EQ(read->GetLayer(), 9u);
        EXPECT_EQ(read->GetTag(), 20001);
        EXPECT_TRUE(read->IsSelfActive());
        EXPECT_STREQ(read->GetName(), "Runner");
    }

    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(source, tree);
    // Field name and type of each node, with a parent directly before its children. A change of
    // field order or type in the serialized form shows up here.
    const char* expected[][2] = {
        {"Base", "GameObject"}, {"m_Component", "vector"}, {"Array", "Array"},
        {"size", "int"},        {"data", "ComponentPair"}, {"component", "PPtr<Component>"},
        {"m_FileID", "int"},    {"m_PathID", "SInt64"},    {"m_Layer", "unsigned int"},
        {"m_Name", "string"},   {"Array", "Array"},        {"size", "int"},
        {"data", "char"},       {"m_Tag", "UInt16"},       {"m_IsActive", "bool"}};
    // An assertion, because the loop below indexes the tree by the length of the expected table
    // and must not run past its end.
    ASSERT_EQ(tree.GetNodeCount(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_STREQ(tree.GetName(i), expected[i][0]) << i;
        EXPECT_STREQ(tree.GetTypeName(i), expected[i][1]) << i;
    }
    EXPECT_EQ(tree.GetNode(0).m_Version, 5);
    EXPECT_EQ(tree.GetNode(1).m_MetaFlags, kMetaHidden | kMetaDependency);
    // Count, two links, layer, name (4 + 6 + 2 padding), tag, active flag: no padding at the end.
    EXPECT_EQ(ObjectsTest::WriteObject(source).size(), 4u + 2 * 12 + 4 + 12 + 2 + 1);
}

TEST_F(GameObjects, CopiesBetweenLiveGameObjectsKeepTheirOwnComponents)
{
    GameObject& source = NewGameObject("Source");
    source.SetLayer(3);
    GameObject& target = NewGameObject("Target");
    Transform* own = target.GetTransform();
    // The flag is passed both for writing and for reading, so the two sides agree on the form of
    // the data.
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(source, kCopySerializedState);
    ASSERT_TRUE(ObjectsTest::ReadObject(target, bytes, false, kCopySerializedState));
    ASSERT_EQ(target.GetComponentCount(), 1u);
    // The target keeps its own transform. Had the links been copied, two game objects would list
    // the same component.
    EXPECT_EQ(target.GetTransform(), own);
    // Layer and name do come from the source.
    EXPECT_EQ(target.GetLayer(), 3u);
    EXPECT_STREQ(target.GetName(), "Source");
}

TEST_F(GameObjects, TheRemapperRecomputesTheTypeIndex)
{
    GameObject& gameObject = NewGameObject("runner");
    RecordingComponent& recording = AddRecording(gameObject);
    TransformListener* listener = Create<TransformListener>();
    // Redirects the link from the recorder to the listener, which is of another class and was
    // never attached.
    SwapIDs swap(recording.GetInstanceID(), listener->GetInstanceID());
    PPtrRemapper remapper(0, swap);
    gameObject.VirtualRedirectTransfer(remapper);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(1), listener);
    // The cached index must follow the new link, since type queries go by it and would otherwise
    // still take the entry for the recorder's class.
    EXPECT_EQ(gameObject.GetComponentTypeIndexAtIndex(1), listener->GetRuntimeTypeIndex());
}
