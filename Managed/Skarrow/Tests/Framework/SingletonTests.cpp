// The game's singleton base in the running engine: managers placed in a scene, created on first
// access from a prefab of the resources or on a new game object, kept across scene loads, and
// destroyed again (Managed/Skarrow/Framework/Singleton.decl).
#include <gtest/gtest.h>
#include <string>
#include "mscorlib/Type.h"
#include "Runtime/Objects/PPtr.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/InputManager.h"
#include "Skarrow/SingletonSupport.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/ManagerHandlers.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Class.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"

namespace
{
// Exercises the singleton base through its generated accessors, following a manager from
// registration in Awake or creation on first access, through its initialisation, to its end by
// scene load or destruction. Plain creates a manager when none is registered, HasPlain only looks,
// and ListPrefab supplies the prefab that Prefabbed clones. Managers and handlers append to one
// static record, so the order and number of initialisations are read as a single string. The
// record and the failure flag outlive a test, so the fixture resets them.
class GameSingleton : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        SkarrowTestRecord::FailInitialize() = false;
    }
    void TearDown() override
    {
        // The flag is static; it is lowered here too, so a test that leaves early does not pass it
        // on.
        SkarrowTestRecord::FailInitialize() = false;
        SkarrowEngineTest::TearDown();
    }

    static QorvObject* Plain()
    {
        return reinterpret_cast<QorvObject*>(
            Skarrow_Singleton_1_get_Instance_SkarrowTests_PlainManager(nullptr));
    }
    static bool HasPlain() { return Skarrow_Singleton_1_get_HasInstance_SkarrowTests_PlainManager(nullptr); }
    static QorvObject* Prefabbed()
    {
        return reinterpret_cast<QorvObject*>(
            Skarrow_Singleton_1_get_Instance_SkarrowTests_PrefabManager(nullptr));
    }
    static std::string NameOfHost(QorvObject* component)
    {
        GameObject* host = GameObjectOf(component);
        return host != nullptr ? host->GetName() : "(destroyed)";
    }
    // A game object of the scene without the manager component, listed as the prefab of
    // PrefabManager.
    static GameObject* ListPrefab()
    {
        GameObject* prefab = CreateGameObject("PrefabSource", "Transform", nullptr);
        // The key is the lower-case form of the class's path: "Prefabs/Managers/PrefabManager" is
        // found under "prefabs/managers/prefabmanager".
        GetResourceManagerPtr()->AddResource("prefabs/managers/prefabmanager", PPtr<Object>(prefab));
        return prefab;
    }
    static const std::string& Calls() { return SkarrowTestRecord::Calls(); }
};

TEST_F(GameSingleton, AManagerPlacedInTheSceneIsRegisteredByAwakeKeepsItsNameAndDiesWithItsScene)
{
    QorvObject* placed = NewObjectWith("Placed", TestClass("PlainManager"));
    ASSERT_NE(placed, nullptr);
    // True before any access to Instance, so registration is Awake's work; the empty record below
    // shows that initialisation waits for the first access.
    EXPECT_TRUE(HasPlain());
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Plain(), placed);
    EXPECT_EQ(Plain(), placed);
    EXPECT_EQ(Calls(), "PlainManager init;");
    EXPECT_EQ(NameOfHost(placed), "Placed");

    // The manager was placed rather than created, so nothing keeps it: the load destroys it and
    // its registration goes too.
    LoadScene(1);
    RunFrames(1);
    EXPECT_EQ(Native(placed), nullptr);
    EXPECT_FALSE(HasPlain());

    // The next access creates a persistent manager and initialises it again.
    QorvObject* created = Plain();
    ASSERT_NE(created, nullptr);
    EXPECT_NE(created, placed);
    EXPECT_EQ(NameOfHost(created), "PlainManager");
    EXPECT_EQ(Calls(), "PlainManager init;PlainManager init;");
    // The same kind of load that ended the placed manager leaves the created one alive, and the
    // access after it makes no second.
    LoadScene(0);
    RunFrames(1);
    EXPECT_NE(Native(created), nullptr);
    EXPECT_EQ(Plain(), created);
    EXPECT_EQ(CountGameObjectsNamed("PlainManager"), 1);
}

TEST_F(GameSingleton, HasInstanceNeverCreatesAndEnsureInstanceDoes)
{
    // Asking leaves no trace: the count stays 0 and the record empty until EnsureInstance, which
    // creates and initialises in one call.
    EXPECT_FALSE(HasPlain());
    EXPECT_EQ(CountGameObjectsNamed("PlainManager"), 0);
    EXPECT_EQ(Calls(), "");
    Skarrow_Singleton_1_EnsureInstance_SkarrowTests_PlainManager(nullptr);
    EXPECT_TRUE(HasPlain());
    EXPECT_EQ(CountGameObjectsNamed("PlainManager"), 1);
    EXPECT_EQ(Calls(), "PlainManager init;");
}

TEST_F(GameSingleton, APrefabLackingTheComponentGetsItAddedToTheClone)
{
    GameObject* prefab = ListPrefab();
    QorvObject* manager = Prefabbed();
    ASSERT_NE(manager, nullptr);
    // The clone is named like the class, without its clone suffix; the prefab stays without one.
    EXPECT_EQ(NameOfHost(manager), "PrefabManager");
    EXPECT_NE(GameObjectOf(manager), prefab);
    // The one component is the Transform the prefab was made with; a 2 here would mean the manager
    // had been added to the prefab itself.
    EXPECT_EQ(prefab->GetComponentCount(), 1u);
    EXPECT_EQ(Calls(), "PrefabManager init;");
    LoadScene(1);
    RunFrames(1);
    EXPECT_NE(Native(manager), nullptr);
    EXPECT_EQ(Prefabbed(), manager);
    EXPECT_EQ(Calls(), "PrefabManager init;");
}

TEST_F(GameSingleton, AMissingPrefabRaisesAndTheNextAccessTriesAgain)
{
    // rfind with position 0 matches only at the start, so a result of 0 means the text begins with
    // the class name; the message after it is left open.
    EXPECT_EQ(RaisedBy([] { Prefabbed(); }).rfind("System.ArgumentException", 0), 0u);
    EXPECT_FALSE(Skarrow_Singleton_1_get_HasInstance_SkarrowTests_PrefabManager(nullptr));
    ListPrefab();
    QorvObject* manager = Prefabbed();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(NameOfHost(manager), "PrefabManager");
}

// The input manager's Awake parents it under the persistent scene container of kind 3: the
// created manager is made persistent through its root, with no warning about a child object, and
// survives a scene load under that container.
TEST_F(GameSingleton, AManagerItsAwakeParentsIsKeptThroughItsRootWithoutAWarning)
{
    GetResourceManagerPtr()->AddResource("prefabs/managers/inputmanager",
                                         PPtr<Object>(CreateGameObject("InputSource", "Transform", nullptr)));
    QorvObject* input =
        reinterpret_cast<QorvObject*>(Skarrow_Singleton_1_get_Instance_Skarrow_InputManager(nullptr));
    ASSERT_NE(input, nullptr);
    Transform* parent = GameObjectOf(input)->GetTransform()->GetParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetGameObject().GetName(), std::string("Container 3"));
    // The engine logs this text when DontDestroyOnLoad is given a child object; its absence shows
    // that the root was passed.
    EXPECT_FALSE(m_Log.Contains("DontDestroyOnLoad only work for root GameObjects"));
    LoadScene(1);
    RunFrames(1);
    EXPECT_NE(Native(input), nullptr);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(Skarrow_Singleton_1_get_Instance_Skarrow_InputManager(nullptr)), input);
}

TEST_F(GameSingleton, ASubclassInheritsThePrefabPathOfItsBase)
{
    struct Case
    {
        const char* className;
        const char* path;
    };
    // LatePrefabManager must answer the path of its base and not one built from its own name.
    // PlainManager has no path at all, which is reported as null rather than as an empty string.
    const Case cases[] = {{"PrefabManager", "Prefabs/Managers/PrefabManager"},
                          {"LatePrefabManager", "Prefabs/Managers/PrefabManager"},
                          {"PlainManager", nullptr}};
    for (const Case& c : cases)
    {
        auto* type = reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(TestClass(c.className))));
        QorvString* path = Skarrow_SingletonSupport_PrefabPath(type, nullptr);
        if (c.path == nullptr)
            EXPECT_EQ(path, nullptr) << c.className;
        else
            EXPECT_EQ(qorv::test::Utf8(path), c.path) << c.className;
    }
}

TEST_F(GameSingleton, DestroyInstanceForgetsTheManagerAndTheNextAccessInitialisesANewOne)
{
    // Absent: nothing to destroy, nothing raised.
    Skarrow_Singleton_1_DestroyInstance_SkarrowTests_PlainManager(nullptr);
    EXPECT_EQ(CountGameObjectsNamed("PlainManager"), 0);

    QorvObject* first = Plain();
    Skarrow_Singleton_1_DestroyInstance_SkarrowTests_PlainManager(nullptr);
    // The registration is gone at once, while the object itself is checked only after a frame has
    // run.
    EXPECT_FALSE(HasPlain());
    RunFrames(1);
    EXPECT_EQ(Native(first), nullptr);
    QorvObject* second = Plain();
    EXPECT_NE(second, first);
    EXPECT_EQ(Calls(), "PlainManager init;PlainManager init;");
}

// The first manager to wake wins; destroying a stray second one leaves the first registered and
// initialised.
TEST_F(GameSingleton, DestroyingADuplicateLeavesTheFirstManagerRegistered)
{
    QorvObject* first = NewObjectWith("First", TestClass("PlainManager"));
    // The second one wakes while the first is registered and must not replace it; both are alive
    // when Plain is asked.
    QorvObject* second = NewObjectWith("Second", TestClass("PlainManager"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Plain(), first);
    DestroyObjectImmediate(GameObjectOf(second));
    EXPECT_EQ(Native(second), nullptr);
    // The end of an unregistered manager must not clear the registration; if it did, this would be
    // false and the next access would create a third manager.
    EXPECT_TRUE(HasPlain());
    EXPECT_EQ(Plain(), first);
    EXPECT_EQ(Calls(), "PlainManager init;");
    // The registered one's own destruction does unregister it.
    DestroyObjectImmediate(GameObjectOf(first));
    EXPECT_FALSE(HasPlain());
}

// A raising OnInitialize reaches the caller; the next access runs it again and, once it passes,
// raises the event.
TEST_F(GameSingleton, ARaisingOnInitializeIsRetriedByTheNextAccess)
{
    // Added before the first access, because the event is raised during that access.
    Skarrow_Singleton_1_add_Initialized_SkarrowTests_PlainManager(
        SkarrowTests_ManagerHandlers_PlainInitialized(nullptr), nullptr);
    SkarrowTestRecord::FailInitialize() = true;
    EXPECT_EQ(RaisedBy([] { Plain(); }), "System.InvalidOperationException: initialisation failed");
    // The entry is written before the failure, and no handler text follows: a failed
    // initialisation raises no event.
    EXPECT_EQ(Calls(), "PlainManager init;");
    SkarrowTestRecord::FailInitialize() = false;
    QorvObject* manager = Plain();
    EXPECT_NE(manager, nullptr);
    // A third access adds nothing, so the record ends as two init entries, one failed and one
    // passed, and one event.
    Plain();
    EXPECT_EQ(Calls(), "PlainManager init;PlainManager init;initialized PlainManager;");
}

TEST_F(GameSingleton, TheInitializedEventRunsOnceWithTheManagerAndARemovedHandlerNotAtAll)
{
    auto* handler = SkarrowTests_ManagerHandlers_PlainInitialized(nullptr);
    Skarrow_Singleton_1_add_Initialized_SkarrowTests_PlainManager(handler, nullptr);
    Plain();
    Plain();
    EXPECT_EQ(Calls(), "PlainManager init;initialized PlainManager;");
    // Removal comes before the destruction, so the new manager's initialisation finds no handler:
    // its init entry is the last one.
    Skarrow_Singleton_1_remove_Initialized_SkarrowTests_PlainManager(handler, nullptr);
    Skarrow_Singleton_1_DestroyInstance_SkarrowTests_PlainManager(nullptr);
    Plain();
    EXPECT_EQ(Calls(), "PlainManager init;initialized PlainManager;PlainManager init;");
}
} // namespace
