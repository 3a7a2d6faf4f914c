// Component queries over game objects and their trees, the main-camera and tag searches, the
// broadcast to every game object and the descriptions of objects in messages.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectModelRegistration.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/GameObjectUtility.h"
#include "Runtime/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Transform/TransformRegistration.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ClassIDs.h"
#include "TestSupport/TestRuntime.h"

using namespace TransformTest;

namespace QueryTest
{
// A managed class as the fake scripting bridge sees it.
struct FakeClass
{
    // Must point to a real string, since GetScriptClassFullName reads its first character without
    // a null check. An empty string means the class has no namespace and its name is printed bare.
    const char* classNamespace;
    const char* name;
    // A null base ends the chain that IsClassOrSubclassOf walks, so a chain must not loop back on
    // itself.
    const FakeClass* base;
};

// The bridge interface deals in opaque class pointers, so a FakeClass travels as one and is cast
// back before it is read. The address is the identity of the class: two FakeClass objects with
// equal names are different classes, and null stays null.
QorvClass* Handle(const FakeClass* klass)
{
    return reinterpret_cast<QorvClass*>(const_cast<FakeClass*>(klass));
}

// Stands in for the camera: a component that can be disabled.
class CameraStandIn : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(CameraStandIn, Vexel::Component)
public:
    CameraStandIn(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return enabled; }
    void SetEnabled(bool value) override { enabled = value; }
    bool enabled = true;
};

// Takes part in class queries both as the exact class and as the base that HeavyBodyStandIn is
// found through.
class BodyStandIn : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(BodyStandIn, Vexel::Component)
public:
    BodyStandIn(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
};

// A subclass, so that derived and exact queries differ.
class HeavyBodyStandIn : public BodyStandIn
{
    SK_DECLARE_OBJECT_CLASS(HeavyBodyStandIn, BodyStandIn)
public:
    HeavyBodyStandIn(MemLabelId label, ObjectCreationMode mode) : BodyStandIn(label, mode) {}
};

// The script component class (persistent id 114); its managed object's class, if any.
class ScriptStandIn : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(ScriptStandIn, Vexel::Component)
public:
    ScriptStandIn(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    // Null stands for a script with no managed object. The bridge then hands out a null class,
    // which matches no query, and reports no full name. The pointee belongs to the test and must
    // outlive the calls made on it.
    const FakeClass* managedClass = nullptr;
};

// A script asset naming a managed class, and an asset that is neither game object nor component.
class ScriptAssetStandIn : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(ScriptAssetStandIn, NamedObject)
public:
    ScriptAssetStandIn(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    const FakeClass* klass = nullptr;
};

// Has a name but no game object, so it checks that paths come back empty and the transform null
// for such an object, while its description still carries the name.
class MaterialStandIn : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(MaterialStandIn, NamedObject)
public:
    MaterialStandIn(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

// Records "OnApplicationPause"; a test may hook what it does.
class PauseReceiver : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(PauseReceiver, Vexel::Component)
public:
    PauseReceiver(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    // Runs inside the broadcast, after this receiver has been recorded, and may create or destroy
    // other game objects. Left empty, the receiver only records.
    std::function<void()> onPause;
};

// Shared by ReceivePause and the tests. The static outlives a single test, so SetUp clears it
// before each one.
std::vector<int32_t>& PausedGameObjects()
{
    static std::vector<int32_t> s_Paused;
    return s_Paused;
}

// The downcast is unchecked; it holds because InitializePauseReceiver registers this callback for
// the PauseReceiver type.
void ReceivePause(Object* receiver, int32_t, MessageData& data)
{
    PauseReceiver* self = static_cast<PauseReceiver*>(receiver);
    // Both broadcast tests send true, so this checks that the payload reaches the handler intact.
    EXPECT_TRUE(data.GetData<bool>());
    // The id is stored before the hook runs, so whatever the hook creates or destroys cannot
    // affect this record. Ids are kept rather than pointers because a recorded game object may be
    // gone by the time a test looks.
    PausedGameObjects().push_back(self->GetGameObjectInstanceID());
    if (self->onPause)
        self->onPause();
}

void InitializePauseReceiver()
{
    // SetUp passes this function along with the registration of PauseReceiver. The parameter type
    // given here is the one the tests build their MessageData with; the two must agree for the
    // handler to read a bool.
    GetMessageHandler().RegisterMessageCallback(*PauseReceiver::GetTypeStatic(), kOnApplicationPause,
                                                &ReceivePause, kOnApplicationPause.parameterType);
}

#define SK_QUERY_TEST_EMPTY_TRANSFER(ClassName)                                                              \
    template <class TransferFunction> void ClassName::Transfer(TransferFunction& transfer)                   \
    {                                                                                                        \
        Super::Transfer(transfer);                                                                           \
    }                                                                                                        \
    SK_IMPLEMENT_OBJECT_SERIALIZE(ClassName)

SK_QUERY_TEST_EMPTY_TRANSFER(CameraStandIn)
SK_QUERY_TEST_EMPTY_TRANSFER(BodyStandIn)
SK_QUERY_TEST_EMPTY_TRANSFER(HeavyBodyStandIn)
SK_QUERY_TEST_EMPTY_TRANSFER(ScriptStandIn)
SK_QUERY_TEST_EMPTY_TRANSFER(ScriptAssetStandIn)
SK_QUERY_TEST_EMPTY_TRANSFER(MaterialStandIn)
SK_QUERY_TEST_EMPTY_TRANSFER(PauseReceiver)

constexpr int32_t kBodyID = ClassID::FirstTest + 150;
constexpr int32_t kHeavyBodyID = ClassID::FirstTest + 151;
// SetUp registers no class under this id. Queries given it are expected to answer null, just as
// they do when no component matches.
constexpr int32_t kUnregisteredID = 399;

class FakeBridge : public IGameObjectScriptingBridge
{
public:
    QorvClass* GetScriptClass(Object& script) override
    {
        // Unchecked cast: the object passed as the script has to be a ScriptAssetStandIn. A null
        // klass comes back as a null handle.
        return Handle(static_cast<ScriptAssetStandIn&>(script).klass);
    }
    QorvClass* GetManagedClass(Vexel::Component& component) override
    {
        return Handle(static_cast<ScriptStandIn&>(component).managedClass);
    }
    // Compares the class itself first and then each base. With Runner deriving from Behaviour,
    // asking Runner against Behaviour fails on the first step and succeeds on the second. A null
    // klass never enters the loop, so it is not a subclass of anything, not even of a null
    // ancestor.
    bool IsClassOrSubclassOf(QorvClass* klass, QorvClass* ancestor) override
    {
        for (const FakeClass* k = reinterpret_cast<const FakeClass*>(klass); k != nullptr; k = k->base)
            if (Handle(k) == ancestor)
                return true;
        return false;
    }
    // Returns false and leaves the output untouched when the component has no managed class, which
    // lets the caller fall back to the native class name.
    bool GetScriptClassFullName(Vexel::Component& component, EngineString& out) override
    {
        const FakeClass* klass = static_cast<ScriptStandIn&>(component).managedClass;
        if (klass == nullptr)
            return false;
        // "Game" and "Runner" give "Game.Runner", while an empty namespace and "Loose" give
        // "Loose" without a leading dot. The temporary string lives until the end of the whole
        // statement, so its characters are still valid while they are assigned.
        out = klass->classNamespace[0] != '\0'
                  ? std::string(klass->classNamespace).append(".").append(klass->name).c_str()
                  : klass->name;
        return true;
    }
    void RaiseNullReferenceException(const char* message) override { nullReferences.push_back(message); }
    void RaiseEngineException(const char* message) override { engineExceptions.push_back(message); }

    // One list per kind of exception, so a test can tell which of the two was raised as well as
    // its text.
    std::vector<std::string> nullReferences;
    std::vector<std::string> engineExceptions;
};

class GameObjectQueries : public TransformModelTest
{
protected:
    // The transform model with this file's classes registered beside the shared test classes.
    void SetUp() override
    {
        LogCapture quiet;
        // A failed start returns from SetUp at once, before the services below are filled in. The
        // classes are registered from within the start, after the shared test classes.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, []
                                    {
                                        RegisterTransformTestClasses();
                                        RegisterObjectClass<CameraStandIn>(ClassID::FirstTest + 140);
                                        RegisterObjectClass<BodyStandIn>(kBodyID);
                                        RegisterObjectClass<HeavyBodyStandIn>(kHeavyBodyID);
                                        // Registered under the real script class id because the
                                        // script queries are made with that id, and FakeBridge
                                        // casts the components they find to ScriptStandIn.
                                        RegisterObjectClass<ScriptStandIn>(ClassID::CilBehaviour);
                                        RegisterObjectClass<ScriptAssetStandIn>(ClassID::FirstTest + 152);
                                        RegisterObjectClass<MaterialStandIn>(ClassID::FirstTest + 153);
                                        RegisterObjectClass<PauseReceiver>(ClassID::FirstTest + 154,
                                                                           {&InitializePauseReceiver});
                                    }));
        Events().clear();
        PausedGameObjects().clear();
        // The services keep a plain pointer to a member of this fixture. TearDown has to reset it,
        // or it would dangle once the fixture is destroyed.
        GetEngineServices().gameObjectScripting = &bridge;
        // FindMainCamera looks for components of this type. The type comes from the registration
        // above, so this follows the engine start.
        GetEngineServices().mainCameraType = CameraStandIn::GetTypeStatic();
    }
    void TearDown() override
    {
        GetEngineServices().gameObjectScripting = nullptr;
        GetEngineServices().mainCameraType = nullptr;
        TransformModelTest::TearDown();
    }

    // Appends the new component after those already present, the Transform being at index 0. The
    // order of Add calls matters to the tests, since a query with several matches returns the
    // earliest one. The game object holds the component; the reference is only for the test's use.
    template <class T> T& Add(GameObject& gameObject)
    {
        T* component = Create<T>();
        gameObject.AddComponentNoNotify(*component);
        return *component;
    }

    // A root game object awake on its own.
    GameObject& NewRoot(const char* name, bool active = true)
    {
        GameObject& gameObject = NewGameObject(name, active);
        AwakeTree(*gameObject.GetTransform());
        return gameObject;
    }

    // Root -> Mid -> Leaf, awake.
    void MakeChain(bool midActive = true)
    {
        // The pointers are stored in the fixture so that tests can add components to each level.
        // Tests call AwakeTree on the root once their set-up is complete.
        root = &NewGameObject("Root");
        mid = &NewGameObject("Mid", midActive);
        leaf = &NewGameObject("Leaf");
        Attach(*mid->GetTransform(), *leaf->GetTransform());
        Attach(*root->GetTransform(), *mid->GetTransform());
    }

    // Destroys a root game object with its components, the way a handler would.
    static void DestroyRootGameObject(GameObject& gameObject)
    {
        // Announces the destruction while the components are still attached. The broadcast test
        // for active game objects relies on this call alone to take an object out of the
        // broadcast.
        gameObject.WillDestroyGameObject();
        // Works from the back, so no remaining component changes its index and the Transform at
        // index 0 goes last. The reference is taken before the removal, because afterwards the
        // index no longer leads to the component. The game object itself is deleted once it is
        // empty.
        while (gameObject.GetComponentCount() > 0)
        {
            Vexel::Component& component = gameObject.GetComponentAtIndex(gameObject.GetComponentCount() - 1);
            gameObject.RemoveComponentAtIndex(gameObject.GetComponentCount() - 1);
            Object::DeleteObjectInternal(&component);
        }
        Object::DeleteObjectInternal(&gameObject);
    }

    // A new fixture is built for each test, so the recorded exceptions start out empty.
    FakeBridge bridge;
    // These three stay null until a test calls MakeChain.
    GameObject* root = nullptr;
    GameObject* mid = nullptr;
    GameObject* leaf = nullptr;
};

// --- Component queries ---------------------------------------------------------------------------

TEST_F(GameObjectQueries, ClassIdQueriesTellDerivedFromExactClasses)
{
    // The heavy body is added first on purpose. The derived query for the body class stops at it,
    // while the exact query must pass over it and return the plain body behind it.
    GameObject& gameObject = NewRoot("Box");
    HeavyBodyStandIn& heavy = Add<HeavyBodyStandIn>(gameObject);
    BodyStandIn& plain = Add<BodyStandIn>(gameObject);

    EXPECT_EQ(QueryComponentByClassId(gameObject, kBodyID), &heavy);
    EXPECT_EQ(GetComponentOfExactClass(gameObject, kBodyID), &plain);
    EXPECT_EQ(GetComponentOfExactClass(gameObject, kHeavyBodyID), &heavy);
    EXPECT_EQ(QueryComponentByClassId(gameObject, 340), nullptr);
    EXPECT_EQ(QueryComponentByClassId(gameObject, kUnregisteredID), nullptr);
    EXPECT_EQ(GetComponentOfExactClass(gameObject, kUnregisteredID), nullptr);
    // Not a script query: the plain class query.
    EXPECT_EQ(QueryComponentByClassIdOrScript(gameObject, kBodyID, nullptr), &heavy);
}

// The component without a managed class is added first, so a script query that ignored managed
// classes would return it and fail the checks below.
TEST_F(GameObjectQueries, ScriptQueryMatchesTheManagedClassOrASubclass)
{
    const FakeClass behaviour{"Game", "Behaviour", nullptr};
    const FakeClass runner{"Game", "Runner", &behaviour};
    const FakeClass other{"", "Other", nullptr};
    GameObject& gameObject = NewRoot("Player");
    ScriptStandIn& noManagedObject = Add<ScriptStandIn>(gameObject);
    ScriptStandIn& otherScript = Add<ScriptStandIn>(gameObject);
    otherScript.managedClass = &other;
    ScriptStandIn& runnerScript = Add<ScriptStandIn>(gameObject);
    runnerScript.managedClass = &runner;
    ScriptAssetStandIn* asset = Create<ScriptAssetStandIn>();

    // The first script has no class and Other has no base, so both are passed over. Runner matches
    // through its base Behaviour.
    asset->klass = &behaviour;
    EXPECT_EQ(QueryComponentByClassIdOrScript(gameObject, ClassID::CilBehaviour, asset),
              &runnerScript);
    asset->klass = &other;
    EXPECT_EQ(QueryComponentByClassIdOrScript(gameObject, ClassID::CilBehaviour, asset),
              &otherScript);
    // A script asset with no class matches nothing, even though the first component has no managed
    // class either: two nulls do not count as equal.
    asset->klass = nullptr;
    EXPECT_EQ(QueryComponentByClassIdOrScript(gameObject, ClassID::CilBehaviour, asset), nullptr);
    // Without a script asset, any script component.
    EXPECT_EQ(QueryComponentByClassIdOrScript(gameObject, ClassID::CilBehaviour, nullptr),
              &noManagedObject);
    // Without a bridge there are no managed classes to compare.
    asset->klass = &behaviour;
    GetEngineServices().gameObjectScripting = nullptr;
    EXPECT_EQ(QueryComponentByClassIdOrScript(gameObject, ClassID::CilBehaviour, asset), nullptr);
}

TEST_F(GameObjectQueries, ParentQueryWalksUpToTheRoot)
{
    MakeChain();
    BodyStandIn& onRoot = Add<BodyStandIn>(*root);
    AwakeTree(*root->GetTransform());

    // Leaf and Mid have no body, so the search climbs two levels. Once Leaf has its own body the
    // search ends there, which shows that it begins with the given game object.
    EXPECT_EQ(QueryComponentInParents(*leaf, kBodyID), &onRoot);
    BodyStandIn& onLeaf = Add<BodyStandIn>(*leaf);
    EXPECT_EQ(QueryComponentInParents(*leaf, kBodyID), &onLeaf);
    EXPECT_EQ(QueryComponentInParents(*leaf, 340), nullptr);
    EXPECT_EQ(QueryComponentInParents(*leaf, kUnregisteredID), nullptr);
}

TEST_F(GameObjectQueries, ChildrenAreCollectedParentFirstAndInactiveOnesOnRequest)
{
    // Root -> Mid (inactive) -> Leaf, and Root -> Other after Mid.
    MakeChain(false);
    GameObject& other = NewGameObject("Other");
    Attach(*root->GetTransform(), *other.GetTransform());
    BodyStandIn& onRoot = Add<BodyStandIn>(*root);
    BodyStandIn& onMid = Add<BodyStandIn>(*mid);
    HeavyBodyStandIn& onLeaf = Add<HeavyBodyStandIn>(*leaf);
    BodyStandIn& onOther = Add<BodyStandIn>(other);
    AwakeTree(*root->GetTransform());
    // Leaf's own flag is on; it is inactive only because its parent Mid is. The search without
    // inactive objects must therefore drop the whole subtree under Mid.
    ASSERT_FALSE(leaf->IsActive());

    dynamic_array<Vexel::Component*> found(kMemTest);
    // The type matches derived classes too, which is why the heavy body on Leaf shows up once
    // inactive objects are included. The expected order is depth first: everything under Mid comes
    // before its sibling Other.
    CollectComponentsInChildren(*root, false, *BodyStandIn::GetTypeStatic(), found);
    EXPECT_EQ(std::vector<Vexel::Component*>(found.begin(), found.end()),
              (std::vector<Vexel::Component*>{&onRoot, &onOther}));

    found.clear();
    CollectComponentsInChildren(*root, true, *BodyStandIn::GetTypeStatic(), found);
    EXPECT_EQ(std::vector<Vexel::Component*>(found.begin(), found.end()),
              (std::vector<Vexel::Component*>{&onRoot, &onMid, &onLeaf, &onOther}));

    // Appends, and starts at the given game object.
    CollectComponentsInChildren(*mid, true, *HeavyBodyStandIn::GetTypeStatic(), found);
    // The four earlier results are kept and one is added. Mid itself carries only a plain body,
    // which does not match the heavier class, so the fifth entry is Leaf's.
    EXPECT_EQ(found.size(), 5u);
    EXPECT_EQ(found.back(), &onLeaf);
}

// --- Tags and the main camera --------------------------------------------------------------------

TEST_F(GameObjectQueries, TagSearchFindsActiveGameObjectsOfTheTagOnly)
{
    GameObject& player = NewRoot("Player");
    GameObject& sleeping = NewRoot("Sleeping", false);
    GameObject& finish = NewRoot("Finish");
    NewRoot("Untagged");
    // Tags are set after the game objects are awake, so the search has to notice changes made to
    // objects that are already active.
    player.SetTag(6);
    sleeping.SetTag(6);
    finish.SetTag(2);

    dynamic_array<GameObject*> found(kMemTest);
    FindGameObjectsWithTag(6, found);
    EXPECT_EQ(std::vector<GameObject*>(found.begin(), found.end()), std::vector<GameObject*>{&player});
    found.clear();
    // Searching for tag 0 yields nothing, although an active game object that was never given a
    // tag exists.
    FindGameObjectsWithTag(0, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(GameObjectQueries, MainCameraIsTheFirstEnabledCameraOfTheTag)
{
    EXPECT_EQ(FindMainCamera(), nullptr);
    GameObject& first = NewRoot("First");
    GameObject& second = NewRoot("Second");
    GameObject& untaggedCamera = NewRoot("Untagged");
    CameraStandIn& firstCamera = Add<CameraStandIn>(first);
    CameraStandIn& secondCamera = Add<CameraStandIn>(second);
    // This camera stays enabled throughout. It shows that an untagged camera is not picked even
    // when both tagged ones are disabled.
    Add<CameraStandIn>(untaggedCamera);
    first.SetTag(5);
    second.SetTag(5);
    EXPECT_EQ(FindMainCamera(), &firstCamera);

    firstCamera.SetEnabled(false);
    EXPECT_EQ(FindMainCamera(), &secondCamera);
    secondCamera.SetEnabled(false);
    EXPECT_EQ(FindMainCamera(), nullptr);

    // A usable tagged camera is restored first, so the null result below can only come from the
    // missing camera type.
    secondCamera.SetEnabled(true);
    GetEngineServices().mainCameraType = nullptr;
    EXPECT_EQ(FindMainCamera(), nullptr);
}

// Supplies just the lookup that TagNameToIndexForScripting calls, with -1 for an unknown name. It
// builds a std::string from the name, which is undefined for null, so the null case has to be
// settled before the table is asked.
struct FakeTagTable
{
    int32_t TagFromName(const char* name) const { return std::string(name) == "Player" ? 6 : -1; }
};

TEST_F(GameObjectQueries, TagNamesFromScriptsRaiseOnNullAndUnknownNames)
{
    const FakeTagTable tags;
    EXPECT_EQ(TagNameToIndexForScripting("Player", tags), 6);
    EXPECT_TRUE(bridge.nullReferences.empty());
    EXPECT_TRUE(bridge.engineExceptions.empty());

    // A null name and an unknown name both return -1; only the kind of exception tells them apart.
    // Each list holding exactly one entry also shows that neither case raises twice.
    EXPECT_EQ(TagNameToIndexForScripting(nullptr, tags), -1);
    EXPECT_EQ(bridge.nullReferences, std::vector<std::string>{"Tag: tag name is null."});
    EXPECT_EQ(TagNameToIndexForScripting("Enemy", tags), -1);
    EXPECT_EQ(bridge.engineExceptions, std::vector<std::string>{"Tag: Enemy is not defined."});

    // With no bridge there is nobody to raise the exception, and the null name still has to give
    // -1 without a crash.
    GetEngineServices().gameObjectScripting = nullptr;
    EXPECT_EQ(TagNameToIndexForScripting(nullptr, tags), -1);
}

// --- Broadcast -----------------------------------------------------------------------------------

TEST_F(GameObjectQueries, BroadcastReachesActiveGameObjectsOnly)
{
    GameObject& awake = NewRoot("Awake");
    GameObject& asleep = NewRoot("Asleep", false);
    GameObject& dying = NewRoot("Dying");
    // Mid is inactive, so of the chain only Root can hear the broadcast; Leaf is silenced through
    // its parent.
    MakeChain(false);
    for (GameObject* gameObject : {&awake, &asleep, &dying, root, mid, leaf})
        Add<PauseReceiver>(*gameObject);
    // Still in the map, but its destruction has begun.
    dying.WillDestroyGameObject();
    AwakeTree(*root->GetTransform());

    MessageData data(true, kOnApplicationPause.parameterType);
    SendMessageToEverything(kOnApplicationPause, data);
    // The order in which game objects are visited is not part of the contract, so both lists are
    // sorted before they are compared. Six receivers exist and two are expected: Awake and Root.
    std::vector<int32_t> paused = PausedGameObjects();
    std::sort(paused.begin(), paused.end());
    std::vector<int32_t> expected{awake.GetInstanceID(), root->GetInstanceID()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paused, expected);
}

TEST_F(GameObjectQueries, BroadcastSkipsGameObjectsDestroyedByAnEarlierHandler)
{
    // Whichever of the two hears the message first destroys the other, whatever the map order.
    GameObject* pair[2] = {&NewRoot("A"), &NewRoot("B")};
    GameObject& bystander = NewRoot("Bystander");
    Add<PauseReceiver>(bystander);
    for (int i = 0; i < 2; ++i)
    {
        PauseReceiver& receiver = Add<PauseReceiver>(*pair[i]);
        // Points at the slot in the array, not at the game object. Clearing the slot is then
        // visible to the other handler and to the checks at the end. The array outlives the
        // broadcast, so the captured pointer stays valid.
        GameObject** victim = &pair[1 - i];
        receiver.onPause = [victim]
        {
            if (*victim != nullptr)
            {
                // Deletes the other object's receiver along with its hook. The hook now running
                // belongs to the survivor, so it does not destroy itself.
                DestroyRootGameObject(**victim);
                *victim = nullptr;
            }
        };
    }
    // A game object created by a handler is not visited in the same broadcast.
    bool created = false;
    // Index 1 is the receiver added above, as index 0 is the Transform. Locals can be captured by
    // reference because the broadcast finishes before the test returns.
    static_cast<PauseReceiver&>(bystander.GetComponentAtIndex(1)).onPause = [this, &created]
    {
        // The new game object is active, awake and has a receiver, so it would be recorded if the
        // broadcast picked up objects added while it runs.
        GameObject& late = NewRoot("Late");
        Add<PauseReceiver>(late);
        created = true;
    };

    MessageData data(true, kOnApplicationPause.parameterType);
    SendMessageToEverything(kOnApplicationPause, data);
    // Without this check the test could pass simply because the bystander's hook never ran.
    EXPECT_TRUE(created);
    // The two entries are the bystander and one of the pair. A third would mean that the destroyed
    // object or the late one was visited.
    ASSERT_EQ(PausedGameObjects().size(), 2u);
    // Exactly one slot must be cleared: if both were, the survivor would be null and could not be
    // read below.
    EXPECT_TRUE((pair[0] == nullptr) != (pair[1] == nullptr));
    const GameObject* survivor = pair[0] != nullptr ? pair[0] : pair[1];
    std::vector<int32_t> paused = PausedGameObjects();
    EXPECT_NE(std::find(paused.begin(), paused.end(), survivor->GetInstanceID()), paused.end());
    EXPECT_NE(std::find(paused.begin(), paused.end(), bystander.GetInstanceID()), paused.end());
}

// --- Paths and descriptions ----------------------------------------------------------------------

TEST_F(GameObjectQueries, HierarchyPathsReadFromTheRoot)
{
    MakeChain();
    AwakeTree(*root->GetTransform());
    MaterialStandIn* material = Create<MaterialStandIn>();
    material->SetName("Stone");

    EXPECT_STREQ(GetHierarchyPath(leaf).c_str(), "Root/Mid/Leaf");
    EXPECT_STREQ(GetHierarchyPath(leaf->GetTransform()).c_str(), "Root/Mid/Leaf");
    EXPECT_STREQ(GetHierarchyPath(root).c_str(), "Root");
    // An object that is neither game object nor component has no place in a hierarchy, so its path
    // is empty, as it is for null. The description then stays empty too, rather than printing its
    // prefix around an empty path.
    EXPECT_STREQ(GetHierarchyPath(material).c_str(), "");
    EXPECT_STREQ(GetHierarchyPath(nullptr).c_str(), "");

    EXPECT_STREQ(GetHierarchyPathDescription(leaf).c_str(), "Scene hierarchy path \"Root/Mid/Leaf\"");
    EXPECT_STREQ(GetHierarchyPathDescription(material).c_str(), "");
    EXPECT_STREQ(GetHierarchyPathDescription(nullptr).c_str(), "");
}

TEST_F(GameObjectQueries, TransformOfObjectComesFromTheGameObject)
{
    GameObject& gameObject = NewRoot("Box");
    BodyStandIn& body = Add<BodyStandIn>(gameObject);
    // A component that was never added to a game object has no transform to offer, so the result
    // is null.
    BodyStandIn* detached = Create<BodyStandIn>();
    EXPECT_EQ(GetTransformOfObject(&gameObject), gameObject.GetTransform());
    EXPECT_EQ(GetTransformOfObject(&body), gameObject.GetTransform());
    EXPECT_EQ(GetTransformOfObject(gameObject.GetTransform()), gameObject.GetTransform());
    EXPECT_EQ(GetTransformOfObject(detached), nullptr);
    EXPECT_EQ(GetTransformOfObject(Create<MaterialStandIn>()), nullptr);
    EXPECT_EQ(GetTransformOfObject(nullptr), nullptr);
}

TEST_F(GameObjectQueries, ObjectDescriptionsNameTheType)
{
    const FakeClass runner{"Game", "Runner", nullptr};
    const FakeClass global{"", "Loose", nullptr};
    GameObject& gameObject = NewRoot("Hero");
    ScriptStandIn& script = Add<ScriptStandIn>(gameObject);
    MaterialStandIn* material = Create<MaterialStandIn>();
    material->SetName("Stone");

    EXPECT_STREQ(GetObjectDescription(nullptr).c_str(), "null");
    EXPECT_STREQ(GetObjectDescription(&gameObject).c_str(), "Hero (VexelEngine.GameObject)");
    // Components are described by the name of their game object, with their own type in the
    // brackets. Native types carry the engine namespace, while scripts show the managed name the
    // bridge returns.
    EXPECT_STREQ(GetObjectDescription(gameObject.GetTransform()).c_str(), "Hero (VexelEngine.Transform)");
    EXPECT_STREQ(GetObjectDescription(material).c_str(), "Stone (VexelEngine.MaterialStandIn)");
    script.managedClass = &runner;
    EXPECT_STREQ(GetObjectDescription(&script).c_str(), "Hero (Game.Runner)");
    script.managedClass = &global;
    EXPECT_STREQ(GetObjectDescription(&script).c_str(), "Hero (Loose)");
    // No class to name: the native class.
    script.managedClass = nullptr;
    // The bridge reports no name for a null class, so the description falls back to the native
    // type.
    EXPECT_STREQ(GetObjectDescription(&script).c_str(), "Hero (VexelEngine.ScriptStandIn)");
}
} // namespace QueryTest
