/*
 * Builds small object graphs, runs UnloadUnusedAssets on them and checks by instance ID which
 * objects survive. Assets must be reached from a root to stay, while scene game objects and
 * components are roots themselves. Several tests plug callbacks into engine-wide hooks, which pass
 * their data through file-level statics or registered pointers, so those must be set before the
 * unload and the hooks undone before the data goes away. The last test checks the counting of
 * AssetReferenceStorage on its own.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Objects/AssetReferenceStorage.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GarbageCollector.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Tests/ObjectTestClasses.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"

using namespace ObjectsTest;

namespace
{
// The bundle hook receives nothing but the collector state, so the ID it should mark travels
// through this static.
int32_t& BundleHeldID()
{
    static int32_t s_ID = 0;
    return s_ID;
}

void MarkBundleHeld(GarbageCollectorState& state)
{
    MarkInstanceIDAsRoot(BundleHeldID(), state);
}

// The ID is read through the registered pointer when the handler runs, so the variable must stay
// alive until the handler is unregistered.
void MarkFromHandler(void* id, GarbageCollectorState& state)
{
    MarkInstanceIDAsRoot(*static_cast<int32_t*>(id), state);
}

class UnloadUnusedAssetsTest : public ObjectModelTest
{
protected:
    ConsoleCapture m_Console;

    // The flag does not decide whether the asset survives: with either value it goes unless
    // something reaches it.
    TestAsset* Asset(bool persistent = true)
    {
        TestAsset* asset = Create<TestAsset>();
        asset->SetIsPersistent(persistent);
        return asset;
    }

    // A scene game object with a component that refers to `target`.
    TestReferrer* SceneReferrer(Object* target)
    {
        // Neither object is marked persistent, which makes them scene objects and therefore roots.
        // The target may be null.
        GameObject* gameObject = Create<GameObject>();
        TestReferrer* referrer = Create<TestReferrer>();
        gameObject->AddComponentNoNotify(*referrer);
        referrer->m_Target = target;
        return referrer;
    }

    // Looks the ID up instead of touching a pointer, which may dangle after an unload.
    static bool Alive(int32_t id) { return Object::IDToPointer(id) != nullptr; }
};

TEST_F(UnloadUnusedAssetsTest, KeepsWhatEachKindOfRootReachesAndDeletesTheRest)
{
    // Unreferenced assets, and a cycle of them, go.
    TestAsset* lonely = Asset();
    TestAsset* cycleA = Asset();
    TestAsset* cycleB = Asset();
    cycleA->m_Target = cycleB;
    cycleB->m_Target = cycleA;
    // An asset created in memory (not persistent) that nothing uses goes too.
    TestAsset* created = Asset(false);

    // Roots: a scene component, through a chain of two assets; a global manager; the hide flag;
    // the reference storage; the bundles in use; a collect-additional-roots handler.
    TestAsset* chainHead = Asset();
    TestAsset* chainTail = Asset();
    // The tail is reachable only through the head, so it survives only if marking goes on from
    // marked assets and does not stop at what the roots refer to directly.
    chainHead->m_Target = chainTail;
    TestReferrer* referrer = SceneReferrer(chainHead);
    PlayerSettings* manager = Create<PlayerSettings>();
    // Creating the manager is not what this case relies on; its place in the context makes it a
    // root.
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, manager);
    TestAsset* kept = Asset();
    kept->SetHideFlags(Object::kDontUnloadUnusedAsset);
    TestAsset* retained = Asset();
    AssetReferenceStorage::Get()->Retain(retained->GetInstanceID());
    TestAsset* bundleHeld = Asset();
    // Set before the unload, since MarkBundleHeld reads it while the roots are being marked.
    BundleHeldID() = bundleHeld->GetInstanceID();
    ScopedEngineService<void (*)(GarbageCollectorState&)> bundles(
        &EngineServices::markAssetBundleObjectsInUse, &MarkBundleHeld);
    TestAsset* handlerHeld = Asset();
    int32_t handlerID = handlerHeld->GetInstanceID();
    EngineCallbacks::Get().collectAdditionalRoots.Register(&MarkFromHandler, &handlerID);

    // Stores IDs read before the unload, because the pointers to the deleted objects can't be used
    // afterwards.
    struct Expectation
    {
        const char* what;
        int32_t id;
        bool alive;
    };
    const Expectation cases[] = {
        {"unreferenced asset", lonely->GetInstanceID(), false},
        {"cycle A", cycleA->GetInstanceID(), false},
        {"cycle B", cycleB->GetInstanceID(), false},
        {"unused object created in memory", created->GetInstanceID(), false},
        {"asset a scene component uses", chainHead->GetInstanceID(), true},
        {"asset reached through another asset", chainTail->GetInstanceID(), true},
        {"the scene component", referrer->GetInstanceID(), true},
        {"the scene game object", referrer->GetGameObjectPtr()->GetInstanceID(), true},
        {"global manager", manager->GetInstanceID(), true},
        {"do-not-unload hide flag", kept->GetInstanceID(), true},
        {"held in the reference storage", retained->GetInstanceID(), true},
        {"used by a loaded bundle", bundleHeld->GetInstanceID(), true},
        {"marked by a roots handler", handlerID, true},
    };

    UnloadUnusedAssets(false);
    // Must name the same function and pointer as the registration; handlerID is a local, so a
    // handler left registered would later read a dead variable.
    EngineCallbacks::Get().collectAdditionalRoots.Unregister(&MarkFromHandler, &handlerID);

    for (const Expectation& expected : cases)
        EXPECT_EQ(Alive(expected.id), expected.alive) << expected.what;
    // The count of 4 is the unreferenced asset, the two in the cycle and the object created in
    // memory.
    EXPECT_NE(
        m_Console.Text().find("\nUnloading 4 unused Assets to reduce memory usage. Loaded Objects now: "),
        std::string::npos)
        << m_Console.Text();
    EXPECT_NE(m_Console.Text().find("Total: "), std::string::npos);
    // Only the fixed parts of the timing line are matched, as the measured times differ from run
    // to run.
    EXPECT_NE(m_Console.Text().find(" ms (FindLiveObjects: "), std::string::npos);
}

TEST_F(UnloadUnusedAssetsTest, ReleasingTheLastStorageReferenceLetsTheAssetGo)
{
    TestAsset* asset = Asset();
    const int32_t id = asset->GetInstanceID();
    AssetReferenceStorage& storage = *AssetReferenceStorage::Get();
    storage.Retain(id);
    // Retained twice: after the first release the count is 1 and the asset must survive an unload,
    // and only the second release brings it to 0.
    storage.Retain(id);
    storage.Release(id);
    UnloadUnusedAssets(false);
    // Stops the test here on failure, since the second half means nothing if the asset is already
    // gone.
    ASSERT_TRUE(Alive(id));
    storage.Release(id);
    EXPECT_EQ(storage.GetCount(id), 0u);
    UnloadUnusedAssets(false);
    EXPECT_FALSE(Alive(id));
}

TEST_F(UnloadUnusedAssetsTest, APrefabIsKeptWholeWhenAnyOfItsPartsIsUsed)
{
    // A persistent game object with two persistent components.
    struct Prefab
    {
        int32_t gameObject, first, second;
    };
    // Returns the IDs for the checks after the unload, plus the first component as a pointer so
    // that a referrer can target it beforehand.
    auto makePrefab = [this]() -> std::pair<Prefab, TestComponentA*>
    {
        GameObject* gameObject = Create<GameObject>();
        TestComponentA* first = Create<TestComponentA>();
        TestReferrer* second = Create<TestReferrer>();
        gameObject->AddComponentNoNotify(*first);
        gameObject->AddComponentNoNotify(*second);
        // Marking all the parts persistent takes away their standing as scene objects; otherwise
        // they would be roots and the unused prefab would stay too.
        for (Object* part :
             {static_cast<Object*>(gameObject), static_cast<Object*>(first), static_cast<Object*>(second)})
            part->SetIsPersistent(true);
        return {{gameObject->GetInstanceID(), first->GetInstanceID(), second->GetInstanceID()}, first};
    };
    auto [used, usedComponent] = makePrefab();
    auto [unused, unusedComponent] = makePrefab();
    (void)unusedComponent;
    // Refers to the first component only. The game object and the second component, which nothing
    // targets, must be kept along with it.
    SceneReferrer(usedComponent);

    UnloadUnusedAssets(false);

    EXPECT_TRUE(Alive(used.gameObject));
    EXPECT_TRUE(Alive(used.first));
    EXPECT_TRUE(Alive(used.second));
    EXPECT_FALSE(Alive(unused.gameObject));
    EXPECT_FALSE(Alive(unused.first));
    EXPECT_FALSE(Alive(unused.second));
}

TEST_F(UnloadUnusedAssetsTest, SceneObjectsWithoutReferencesStay)
{
    GameObject* gameObject = Create<GameObject>();
    TestComponentA* component = Create<TestComponentA>();
    gameObject->AddComponentNoNotify(*component);
    GameObject* empty = Create<GameObject>();
    // Counted after everything is created, so an equal count after the unload means that nothing
    // at all was deleted.
    const size_t before = Object::GetLiveObjectCount();

    UnloadUnusedAssets(false);

    EXPECT_TRUE(Alive(gameObject->GetInstanceID()));
    EXPECT_TRUE(Alive(component->GetInstanceID()));
    EXPECT_TRUE(Alive(empty->GetInstanceID()));
    EXPECT_EQ(Object::GetLiveObjectCount(), before);
    // The summary is written even when there is nothing to unload.
    EXPECT_NE(m_Console.Text().find("Unloading 0 unused Assets"), std::string::npos);
}

TEST_F(UnloadUnusedAssetsTest, AComponentWithoutAGameObjectIsARootAndReferencesToDeadIdsAreSkipped)
{
    // Never added to a game object, yet it must count as a root and keep the asset it refers to.
    TestReferrer* loose = Create<TestReferrer>();
    TestAsset* used = Asset();
    loose->m_Target = used;
    TestReferrer* dangling = SceneReferrer(nullptr);
    // Sets an ID that belongs to no object created here; the marking must pass over it, and the
    // referrer itself must stay.
    dangling->m_Target.SetInstanceID(123456);

    UnloadUnusedAssets(false);

    EXPECT_TRUE(Alive(loose->GetInstanceID()));
    EXPECT_TRUE(Alive(used->GetInstanceID()));
    EXPECT_TRUE(Alive(dangling->GetInstanceID()));
}

// A class's own walk takes the place of its serialised pointers, for that exact class only.
void MarkNothing(Object&, GarbageCollectorState&) {}

TEST_F(UnloadUnusedAssetsTest, AClassWithAWalkOfItsOwnFollowsOnlyWhatTheWalkMarks)
{
    TestAsset* viaPointers = Asset();
    const int32_t assetID = viaPointers->GetInstanceID();
    // Only the ID is kept. The referrer's serialised pointer still leads to the asset, so the
    // asset's fate depends on whether that pointer is followed.
    const int32_t referrerID = SceneReferrer(viaPointers)->GetInstanceID();
    SetUnloadDependencyWalk(kTestReferrerID, &MarkNothing);
    UnloadUnusedAssets(false);
    // Passing null brings back the default walk. The setting outlasts a single unload, so leaving
    // it in place would affect the second half and later tests.
    SetUnloadDependencyWalk(kTestReferrerID, nullptr);
    EXPECT_TRUE(Alive(referrerID)) << "a scene component is a root";
    EXPECT_FALSE(Alive(assetID)) << "its own walk did not reach the asset";

    TestAsset* again = Asset();
    const int32_t againID = again->GetInstanceID();
    SceneReferrer(again);
    UnloadUnusedAssets(false);
    EXPECT_TRUE(Alive(againID)) << "without the walk the serialised pointers count";
}

// The walk of what managed code refers to: begun before the roots handlers run, the statics
// walked after them, ended after the marking; its marks keep objects (and what they reach), and
// nothing of it runs without the flag.
struct FakeManagedWalk
{
    std::vector<std::string> calls;
    const Object* fromStatics = nullptr;
    // Saved when the walk begins, because the statics callback is handed only the walk pointer but
    // needs the state to mark anything.
    GarbageCollectorState* state = nullptr;
};
// Begin gets no user pointer and the roots handler is registered with null, so both find the fake
// here. It must be set before an unload that runs them.
FakeManagedWalk* s_Walk = nullptr;

void* BeginFakeWalk(GarbageCollectorState& state)
{
    s_Walk->calls.push_back("begin");
    s_Walk->state = &state;
    // The returned pointer comes back as the walk argument of the later callbacks; FakeWalkStatics
    // casts it to this type.
    return s_Walk;
}
void FakeWalkFromObject(void*, QorvObject*)
{
    // The expected sequences contain no "object", so the test fails if this is called.
    s_Walk->calls.push_back("object");
}
void FakeWalkStatics(void* walk)
{
    auto& fake = *static_cast<FakeManagedWalk*>(walk);
    fake.calls.push_back("statics");
    MarkDependencyObject(fake.fromStatics, *fake.state);
    int stray = 0;
    // The address of a local int stands for a pointer that is no object. MarkDependencyObject has
    // to look it up before reading through it.
    MarkDependencyObject(reinterpret_cast<const Object*>(&stray), *fake.state); // no entry: ignored
    MarkDependencyObject(nullptr, *fake.state);
}
void EndFakeWalk(void*)
{
    s_Walk->calls.push_back("end");
}
void RecordRootsHandler(void*, GarbageCollectorState&)
{
    s_Walk->calls.push_back("roots handlers");
}

TEST_F(UnloadUnusedAssetsTest, WhatManagedCodeRefersToIsKeptWhenAsked)
{
    FakeManagedWalk fake;
    s_Walk = &fake;
    const ManagedReferenceWalk walk = {&BeginFakeWalk, &FakeWalkFromObject, &FakeWalkStatics, &EndFakeWalk};
    ScopedEngineService<const ManagedReferenceWalk*> managed(&EngineServices::unloadManagedReferences, &walk);
    EngineCallbacks::Get().collectAdditionalRoots.Register(&RecordRootsHandler, nullptr);

    // The same graph is built in both rounds, and only the flag differs: without it the held asset
    // and the one behind it both go, with it both stay.
    for (bool walkManaged : {false, true})
    {
        SCOPED_TRACE(walkManaged);
        fake.calls.clear();
        TestAsset* held = Asset();
        TestAsset* reachedFromHeld = Asset();
        held->m_Target = reachedFromHeld;
        fake.fromStatics = held;
        const int32_t heldID = held->GetInstanceID(), reachedID = reachedFromHeld->GetInstanceID();
        UnloadUnusedAssets(walkManaged);
        EXPECT_EQ(Alive(heldID), walkManaged);
        EXPECT_EQ(Alive(reachedID), walkManaged);
        const std::vector<std::string> expected =
            walkManaged ? std::vector<std::string>{"begin", "roots handlers", "statics", "end"}
                        : std::vector<std::string>{"roots handlers"};
        EXPECT_EQ(fake.calls, expected);
        // Removes the assets that the managed walk kept alive. It also records another "roots
        // handlers" entry, so it has to come after the sequence check; the list is emptied at the
        // start of a round.
        UnloadUnusedAssets(false);
    }
    EngineCallbacks::Get().collectAdditionalRoots.Unregister(&RecordRootsHandler, nullptr);
    s_Walk = nullptr;
}

TEST(AssetReferenceStorageTest, CountsPerIdAndIgnoresZeroAndUnknownIds)
{
    // A local storage instead of the shared one, so the counts start empty whatever other tests
    // retained.
    AssetReferenceStorage storage;
    // Zero is ignored by both calls, and releasing an unknown ID must not create an entry, so the
    // size is still 0 afterwards.
    storage.Retain(0);
    storage.Release(0);
    storage.Release(77); // never registered
    EXPECT_EQ(storage.size(), 0u);
    // Adds the even IDs from 2 to 198, which makes 99 entries with a count of 1 each.
    for (int32_t id = 2; id < 200; id += 2)
        storage.Retain(id); // grows past the first 32 buckets
    storage.Retain(10);
    EXPECT_EQ(storage.GetCount(10), 2u);
    EXPECT_EQ(storage.GetCount(12), 1u);
    storage.Release(10);
    storage.Release(12);
    EXPECT_EQ(storage.GetCount(10), 1u);
    EXPECT_EQ(storage.GetCount(12), 0u);
    // The size counts IDs, not references: 10 drops from 2 to 1 and stays, 12 drops from 1 to 0
    // and is removed, so 99 entries become 98.
    EXPECT_EQ(storage.size(), 98u);
}
} // namespace
