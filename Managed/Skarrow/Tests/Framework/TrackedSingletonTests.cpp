// The tracked singleton base in the running engine (Managed/Skarrow/Framework/TrackedSingleton.decl):
// created hidden on demand, replaced by a manager placed in a scene, found visible first, and
// traced through its levelled log.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Skarrow/SingletonRegistry.h"
#include "Skarrow/TrackedSingleton.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/QuietTracked.h"
#include "SkarrowTests/TrackedManager.h"
#include "SkarrowTests/TrackedPrefabManager.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Exercises one live instance per manager class, kept in a registry that all these classes share.
// Asking for the instance returns the registered one or makes a host for it, while a manager
// component added to an object wakes and may take over at once. QuietTracked objects do not become
// the instance just by being created, so the tests can drive the search and SetInstance by hand.
// The registry outlives a single call and is reached through a global getter, so SetUp empties it
// before each test.
class TrackedSingletonBase : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        Skarrow_SingletonRegistry_t* registry = Registry();
        // Entry 0 is removed until none is left, so no index goes stale while the registry
        // shrinks. A leftover entry would be taken for the current instance of its class.
        while (Skarrow_SingletonRegistry_get_Count(registry, nullptr) > 0)
            Skarrow_SingletonRegistry_Remove(
                registry, Skarrow_SingletonRegistry_EntryAt(registry, 0, nullptr), nullptr);
    }
    static Skarrow_SingletonRegistry_t* Registry() { return Skarrow_SingletonRegistry_get_Instance(nullptr); }
    static QorvObject* Managed(void* object) { return static_cast<QorvObject*>(object); }
    // More than a plain read: with nothing registered, this call makes the hidden host, and
    // several tests use it for that effect.
    static void* Manager()
    {
        return Skarrow_TrackedSingleton_1_get_Instance_SkarrowTests_TrackedManager(nullptr);
    }
    // Unchecked cast from void*, so the object must be of a class built on the tracked base.
    static Skarrow_TrackedSingleton_t* Tracked(void* object)
    {
        return static_cast<Skarrow_TrackedSingleton_t*>(object);
    }
    // The registry is searched by managed type object, so the class is turned into its type first
    // and then into the object that stands for that type.
    static System_Type_t* TypeOf(QorvClass* klass)
    {
        return reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
    }
    // Asks the registry directly instead of through the instance getter, so the result shows what
    // was really registered.
    static void* Registered(const char* className)
    {
        return Skarrow_SingletonRegistry_FindExact_System_Type(Registry(), TypeOf(TestClass(className)),
                                                               nullptr);
    }
    // The object starts out visible, and tests that need a hidden one call SetVisible afterwards.
    static SkarrowTests_QuietTracked_t* Quiet(const char* name)
    {
        return reinterpret_cast<SkarrowTests_QuietTracked_t*>(NewObjectWith(name, TestClass("QuietTracked")));
    }
};

TEST_F(TrackedSingletonBase, AManagerWithoutPrefabPathIsMadeHiddenOnAnObjectNamedAfterItsClass)
{
    void* made = Manager();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(CountGameObjectsNamed("TrackedManager"), 1);
    EXPECT_EQ(GameObjectOf(Managed(made))->GetHideFlags(), 61u);
    // A second request must give the same object back, and the unchanged object count shows that
    // no second host was made for it.
    EXPECT_EQ(Manager(), made);
    EXPECT_EQ(CountGameObjectsNamed("TrackedManager"), 1);
    EXPECT_EQ(Registered("TrackedManager"), made);
    EXPECT_TRUE(Skarrow_TrackedSingleton_1_get_IsAwake_SkarrowTests_TrackedManager(
        static_cast<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_t*>(made), nullptr));
    EXPECT_FALSE(Skarrow_TrackedSingleton_1_get_HasPrefabPath_SkarrowTests_TrackedManager(nullptr));
}

// A manager placed in a scene takes over from the hidden one made earlier, which is destroyed.
TEST_F(TrackedSingletonBase, AHiddenHostIsReplacedByASceneInstance)
{
    void* hidden = Manager();
    ASSERT_NE(hidden, nullptr);
    // Adding the component wakes it, and that is when it takes over, so the next request already
    // answers with the placed manager.
    QorvObject* placed = NewObjectWith("Placed", TestClass("TrackedManager"));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(Manager(), placed);
    // Destruction has two steps: the managed flag is set at once, but the native object goes only
    // when a frame has run. The managed part can still be read after that.
    EXPECT_TRUE(Tracked(hidden)->isDestroyed);
    RunFrames(1);
    EXPECT_EQ(Native(Managed(hidden)), nullptr);
    EXPECT_EQ(Manager(), placed);
    EXPECT_EQ(Registered("TrackedManager"), placed);
    EXPECT_EQ(GameObjectOf(placed)->GetHideFlags(), 0u) << "a placed manager stays visible";

    // A hidden newcomer never replaces the visible instance: it is removed and destroyed itself.
    QorvObject* hiddenCopy = NewObjectWith("HiddenCopy", TestClass("TrackedManager"));
    ASSERT_NE(hiddenCopy, nullptr);
    // The copy is still visible when it wakes, so it takes over from the placed manager. It is
    // hidden only afterwards.
    EXPECT_EQ(Manager(), hiddenCopy) << "a visible newcomer wins";
    Skarrow_TrackedSingleton_SetVisible(Tracked(hiddenCopy), false, nullptr);
    // Called by hand with the placed manager as the newcomer and the now hidden copy as the
    // current instance. The visible one of the two becomes the instance again.
    Skarrow_TrackedSingleton_1_ResolveDuplicate_SkarrowTests_TrackedManager(
        reinterpret_cast<SkarrowTests_TrackedManager_t*>(placed),
        reinterpret_cast<SkarrowTests_TrackedManager_t*>(hiddenCopy), nullptr);
    EXPECT_EQ(Manager(), placed) << "a visible newcomer replaces a hidden current one";
}

TEST_F(TrackedSingletonBase, WakingTwiceWarnsAndChangesNothing)
{
    void* made = Manager();
    ASSERT_NE(made, nullptr);
    // The capture starts after the manager was made, so its first, regular wake is not part of the
    // log.
    LogCapture log;
    Skarrow_TrackedSingleton_1_Awake_SkarrowTests_TrackedManager(
        static_cast<Skarrow_TrackedSingleton_1_SkarrowTests_TrackedManager_t*>(made), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeWarning);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(log.Messages()[0].message.rfind("TrackedManager: woken twice", 0), 0u)
        << log.Messages()[0].message;
    EXPECT_EQ(Manager(), made);
    // Still one entry: the second wake did not register the manager again.
    EXPECT_EQ(Skarrow_SingletonRegistry_get_Count(Registry(), nullptr), 1);
}

// Of several loaded objects the search takes the first visible one from the second on, else the
// first.
TEST_F(TrackedSingletonBase, ASearchPrefersTheVisibleObjects)
{
    SkarrowTests_QuietTracked_t* first = Quiet("First");
    SkarrowTests_QuietTracked_t* second = Quiet("Second");
    SkarrowTests_QuietTracked_t* third = Quiet("Third");
    // With the first two hidden, the search passes over the second and settles on the third.
    Skarrow_TrackedSingleton_SetVisible(Tracked(first), false, nullptr);
    Skarrow_TrackedSingleton_SetVisible(Tracked(second), false, nullptr);
    EXPECT_TRUE(Skarrow_TrackedSingleton_1_TryFind_SkarrowTests_QuietTracked(nullptr));
    EXPECT_EQ(Registered("QuietTracked"), third);
}

TEST_F(TrackedSingletonBase, ASearchWithoutVisibleLaterObjectsTakesTheFirst)
{
    // With nothing loaded the search answers false; it does not make a host as the instance getter
    // does.
    EXPECT_FALSE(Skarrow_TrackedSingleton_1_TryFind_SkarrowTests_QuietTracked(nullptr)) << "none loaded";
    SkarrowTests_QuietTracked_t* first = Quiet("First");
    SkarrowTests_QuietTracked_t* second = Quiet("Second");
    SkarrowTests_QuietTracked_t* third = Quiet("Third");
    // No visible object is left from the second on, so the search falls back to the first.
    Skarrow_TrackedSingleton_SetVisible(Tracked(second), false, nullptr);
    Skarrow_TrackedSingleton_SetVisible(Tracked(third), false, nullptr);
    EXPECT_TRUE(Skarrow_TrackedSingleton_1_TryFind_SkarrowTests_QuietTracked(nullptr));
    EXPECT_EQ(Registered("QuietTracked"), first);
}

TEST_F(TrackedSingletonBase, ASecondLiveInstanceAndAnUnwokenOneRaise)
{
    SkarrowTests_QuietTracked_t* first = Quiet("First");
    SkarrowTests_QuietTracked_t* second = Quiet("Second");
    Skarrow_TrackedSingleton_1_SetInstance_SkarrowTests_QuietTracked(first, nullptr);
    // Setting the same object again is accepted. Only a different object raises while one is live.
    Skarrow_TrackedSingleton_1_SetInstance_SkarrowTests_QuietTracked(first, nullptr);
    EXPECT_EQ(
        RaisedBy([&] { Skarrow_TrackedSingleton_1_SetInstance_SkarrowTests_QuietTracked(second, nullptr); }),
        "System.InvalidOperationException: Two instances of QuietTracked are live.");
    // Being registered is not the same as being awake: SetInstance put the object in place without
    // waking it, so the wake check still raises.
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Skarrow_TrackedSingleton_1_EnsureAwake_SkarrowTests_QuietTracked(
                          reinterpret_cast<Skarrow_TrackedSingleton_1_SkarrowTests_QuietTracked_t*>(first),
                          nullptr);
                  }),
              "System.InvalidOperationException: QuietTracked has not woken.");
    // The slot has to be emptied first, or setting the second object would raise as it did above.
    Skarrow_TrackedSingleton_1_SetInstance_SkarrowTests_QuietTracked(nullptr, nullptr);
    Skarrow_TrackedSingleton_1_SetInstance_SkarrowTests_QuietTracked(second, nullptr);
    EXPECT_EQ(Registered("QuietTracked"), second);
}

// A prefab path that loads nothing logs and answers null; a clone without the component gets one.
TEST_F(TrackedSingletonBase, APrefabThatCannotBeLoadedGivesNullAndAClonesComponentIsAddedWhenMissing)
{
    EXPECT_TRUE(Skarrow_TrackedSingleton_1_get_HasPrefabPath_SkarrowTests_TrackedPrefabManager(nullptr));
    LogCapture log;
    // The path is set but no resource stands behind it yet, so the getter logs and gives null
    // instead of falling back to a hidden host.
    EXPECT_EQ(Skarrow_TrackedSingleton_1_get_Instance_SkarrowTests_TrackedPrefabManager(nullptr), nullptr);
    EXPECT_EQ(log.Count(kLogTypeWarning), 1u) << "the prefab extension is dropped";
    EXPECT_EQ(log.Count(kLogTypeError), 2u) << "no prefab, no clone";

    // The source carries only a Transform, which forces the loader to add the manager component to
    // the clone.
    GameObject* source = CreateGameObject("PrefabSource", "Transform", nullptr);
    // Stored under a lower-case path and requested below in mixed case, so the lookup must not
    // depend on case.
    GetResourceManagerPtr()->AddResource("prefabs/managers/trackedprefab", PPtr<Object>(source));
    void* cloned = Skarrow_TrackedSingleton_1_InstantiateFromPath_SkarrowTests_TrackedPrefabManager(
        qorv::codegen::NewString("Prefabs/Managers/TrackedPrefab"), nullptr);
    ASSERT_NE(cloned, nullptr);
    // The component must sit on the clone; adding it to the source would change the prefab itself.
    EXPECT_NE(GameObjectOf(Managed(cloned)), source);
    EXPECT_EQ(Skarrow_TrackedSingleton_1_get_Instance_SkarrowTests_TrackedPrefabManager(nullptr), cloned)
        << "the added component woke and registered";
}
} // namespace
