/*
 * Exercises the bundle manager with bundles built in memory and small serialized files: lookup by
 * name and scene path, the closure of preload ids and its final order, loading by name, and the
 * ids that requests hold. The fixture owns the bundles it makes, but a test must register them
 * itself before the manager can find them. The Find calls run while the test holds the manager's
 * read lock; registering and collecting run without it, since registering waits on that lock as a
 * writer. Plain ids such as 100 or 200 need no object behind them: they are keys that link one
 * entry's preload list to another entry.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/AssetBundles/AssetBundleAssetRequest.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/Objects/Object.h"
#include "TestSupport/LogCapture.h"

using namespace AssetBundleTest;

namespace
{
using AssetBundleManagerTest = AssetBundleFixture;

// Takes a copy, so the caller's list keeps its order. It is used where a test fixes which ids the
// closure holds but not their sequence.
std::vector<int32_t> Sorted(std::vector<int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Waits for a future; a closure that deadlocked would never return, so the process ends instead of
// hanging the test run.
template <class T> void ExpectFinishes(std::future<T>& future, const char* what)
{
    // A future from std::async blocks in its destructor until its task ends, so a failed assertion
    // that left the test would hang on a stuck task just the same.
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
    {
        std::fprintf(stderr, "%s did not finish: deadlock\n", what);
        // _Exit need not flush streams, so the message is pushed out by hand first.
        std::fflush(stderr);
        // _Exit skips destructors and exit handlers, which could themselves wait for the stuck
        // thread or its lock.
        std::_Exit(1);
    }
}
} // namespace

TEST_F(AssetBundleManagerTest, TheLaterBundleOfANameIsFoundAndUnregisteringEitherRemovesTheName)
{
    AssetBundle* first = MakeBundle("shared", {});
    AssetBundle* second = MakeBundle("shared", {});
    AssetBundle* other = MakeBundle("other", {});
    // Each round registers all three bundles and then removes one of the two that share a name. In
    // the second round two of them are still registered from the first, so registering again is
    // covered too.
    for (AssetBundle* unregistered : {first, second})
    {
        Manager().RegisterAssetBundle(*first);
        Manager().RegisterAssetBundle(*second);
        Manager().RegisterAssetBundle(*other);
        {
            // The inner block gives the read lock back before the manager is changed again below.
            ReadWriteLock::AutoReadLock lock(Manager().GetLock());
            EXPECT_EQ(Manager().FindBundleByName("shared"), second);
            EXPECT_EQ(Manager().FindBundleByName("other"), other);
            EXPECT_EQ(Manager().FindBundleByName("Shared"), nullptr) << "names compare byte for byte";
        }
        Manager().UnregisterAssetBundle(unregistered);
        ReadWriteLock::AutoReadLock lock(Manager().GetLock());
        // The name is gone although the other bundle called "shared" was not the one removed:
        // there is no falling back to it.
        EXPECT_EQ(Manager().FindBundleByName("shared"), nullptr);
        EXPECT_EQ(Manager().FindBundleByName("other"), other);
    }
    Manager().UnregisterAssetBundle(nullptr);
    Manager().UnregisterAssetBundle(first); // never mind that it is no longer registered
}

TEST_F(AssetBundleManagerTest, SceneBundlesAreFoundByScenePathAndShortNameButNotByBundleName)
{
    AssetBundle* scenes = MakeSceneBundle("levels", {"Assets/Levels/Main.vexel", "Assets/Menu.vexel"});
    // MakeSceneBundle sets just the object name. With a bundle name set as well, the failed lookup
    // below shows that scene bundles are kept out of the name lookup, not that the name was
    // missing.
    scenes->SetAssetBundleName("levels");
    Manager().RegisterAssetBundle(*scenes);
    ReadWriteLock::AutoReadLock lock(Manager().GetLock());
    EXPECT_EQ(Manager().FindBundleByName("levels"), nullptr);

    struct Case
    {
        const char* name;
        const char* scenePath; // null: no bundle
    };
    // A scene answers to its full path, to that path without "Assets/", without its extension, or
    // without both, and to its bare file name. So "Levels/Main" leads to
    // "Assets/Levels/Main.vexel", and the lookup hands back the full path whichever form was asked
    // for.
    const Case cases[] = {
        {"Main", "Assets/Levels/Main.vexel"},
        {"main", nullptr}, // the short-name map is case-sensitive
        {"Menu", "Assets/Menu.vexel"},
        {"Assets/Levels/Main.vexel", "Assets/Levels/Main.vexel"},
        {"Levels/Main", "Assets/Levels/Main.vexel"},
        {"Levels/Main.vexel", "Assets/Levels/Main.vexel"},
        {"Assets/Levels/Main", "Assets/Levels/Main.vexel"},
        {"assets/Levels/Main.vexel", nullptr}, // paths match byte for byte
        {"Levels/main", nullptr},
        {"Other", nullptr},
    };
    for (const Case& c : cases)
    {
        // A new string for each case, so a path left by an earlier hit cannot satisfy a later
        // check.
        EngineString scenePath(kMemTest);
        AssetBundle* found = Manager().FindSceneBundle(c.name, scenePath);
        if (c.scenePath == nullptr)
        {
            EXPECT_EQ(found, nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(found, scenes) << c.name;
        EXPECT_STREQ(scenePath.c_str(), c.scenePath) << c.name;
    }
}

TEST_F(AssetBundleManagerTest, TheShortNamePicksTheScenePathIgnoringCase)
{
    // The file name is stored in lower case and asked for in lower case; the result must be the
    // whole stored path, not the short name.
    AssetBundle* scenes = MakeSceneBundle("levels", {"Assets/main.vexel"});
    Manager().RegisterAssetBundle(*scenes);
    ReadWriteLock::AutoReadLock lock(Manager().GetLock());
    EngineString scenePath(kMemTest);
    EXPECT_EQ(Manager().FindSceneBundle("main", scenePath), scenes);
    EXPECT_STREQ(scenePath.c_str(), "Assets/main.vexel");
}

TEST_F(AssetBundleManagerTest, ASceneProvidedTwiceStaysWithItsFirstBundle)
{
    AssetBundle* first = MakeSceneBundle("first", {"Assets/A.vexel"});
    // The second bundle overlaps the first in A but has B to itself, so the test can tell a
    // refused scene from a refused bundle.
    AssetBundle* second = MakeSceneBundle("second", {"Assets/A.vexel", "Assets/B.vexel"});
    Manager().RegisterAssetBundle(*first);
    {
        LogCapture log;
        Manager().RegisterAssetBundle(*second);
        // One warning for two scenes: B is entered without complaint. The assertion is fatal
        // because the first message is read next.
        ASSERT_EQ(log.Count(kLogTypeWarning), 1u);
        EXPECT_EQ(log.Messages()[0].message,
                  "Scene 'Assets/A.vexel' from AssetBundle 'second' is already registered with another "
                  "AssetBundle 'first'.");
    }
    EngineString scenePath(kMemTest);
    {
        ReadWriteLock::AutoReadLock lock(Manager().GetLock());
        EXPECT_EQ(Manager().FindSceneBundle("A", scenePath), first);
        EXPECT_EQ(Manager().FindSceneBundle("Assets/A.vexel", scenePath), first);
        EXPECT_EQ(Manager().FindSceneBundle("B", scenePath), second);
    }
    // The second bundle lists A too, yet does not own it. Removing it must take away B and leave A
    // with the first bundle, so entries have to be removed by owner and not just by path.
    Manager().UnregisterAssetBundle(second);
    ReadWriteLock::AutoReadLock lock(Manager().GetLock());
    EXPECT_EQ(Manager().FindSceneBundle("A", scenePath), first);
    EXPECT_EQ(Manager().FindSceneBundle("Assets/A.vexel", scenePath), first);
    EXPECT_EQ(Manager().FindSceneBundle("B", scenePath), nullptr);
}

TEST_F(AssetBundleManagerTest, ASceneFileNeedsABundleWithAnOpenedArchive)
{
    AssetBundle* scenes = MakeSceneBundle("levels", {"Assets/Main.vexel"});
    Manager().RegisterAssetBundle(*scenes);
    EngineString scenePath(kMemTest), filePath(kMemTest);
    // "Main" does belong to a registered scene bundle, but a bundle made in code has no archive
    // behind it, so there is no file to point to. The call fails just as it does for an unknown
    // scene, and the file path stays empty.
    EXPECT_FALSE(Manager().GetSceneFilePath("Main", scenePath, filePath));
    EXPECT_FALSE(Manager().GetSceneFilePath("Missing", scenePath, filePath));
    EXPECT_TRUE(filePath.empty());
}

TEST_F(AssetBundleManagerTest, TheMountDirectoryFollowsTheFirstNodesName)
{
    struct Case
    {
        const char* node;
        const char* directory;
    };
    // Three prefixes, compared with case, give a directory that ends in a slash; other names give
    // an empty one. For the BuildPlayer prefix the extension is dropped first, so
    // "BuildPlayer-Level.sharedAssets" and "BuildPlayer-Level" share one directory.
    const Case cases[] = {
        {"CAB-0123abcd", "CAB-0123abcd/"},
        {"CustomAssetBundle-42", "CustomAssetBundle-42/"},
        {"BuildPlayer-Level.sharedAssets", "BuildPlayer-Level/"},
        {"BuildPlayer-Level", "BuildPlayer-Level/"},
        {"sharedassets0.assets", ""},
        {"cab-lower", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetArchiveMountDirectory(c.node).c_str(), c.directory) << c.node;
}

TEST_F(AssetBundleManagerTest, WithoutDependenciesTheListIsOnlyOrdered)
{
    AssetBundle* bundle = MakeBundle("b", {{"assets/a.prefab", 100, {200, 201}}});
    Manager().RegisterAssetBundle(*bundle);
    dynamic_array<int32_t> ids = ToArray({100, 300, 100});
    // An empty name list turns the expansion off, even with a bundle given: 100 is an asset of
    // this bundle, yet its preload ids 200 and 201 are not added. These ids are neither scripts
    // nor in a file, so the ordering leaves them where they are.
    Manager().CollectPreloadObjects(bundle, BundleNameList(), false, ids);
    EXPECT_EQ(ToVector(ids), (std::vector<int32_t>{100, 300, 100})) << "not expanded, repeats kept";

    dynamic_array<int32_t> empty(kMemTest);
    Manager().CollectPreloadObjects(bundle, BundleNameList(bundle->GetDependencies()), false, empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(AssetBundleManagerTest, TheClosureFollowsDependenciesAndTerminatesOnCycles)
{
    // a -> b -> c -> a, and each bundle's assets preload assets of the next one.
    AssetBundle* a =
        MakeBundle("a", {{"assets/a1.prefab", 100, {200, 101}}, {"assets/a2.prefab", 101, {100}}}, {"b"});
    // Asset 200 lists itself, the shortest cycle there can be.
    AssetBundle* b = MakeBundle("b", {{"assets/b1.prefab", 200, {300, 200}}}, {"c"});
    // "missing" names no registered bundle and has to be passed over. 301 is no bundle's asset, so
    // it ends its branch but stays in the list.
    AssetBundle* c = MakeBundle("c", {{"assets/c1.prefab", 300, {100, 301}}}, {"a", "missing"});
    for (AssetBundle* bundle : {a, b, c})
        Manager().RegisterAssetBundle(*bundle);

    dynamic_array<int32_t> ids = ToArray({100, 100});
    // a gives 100 -> 200 and 101; b, named by a, gives 200 -> 300; c, named by b, gives 300 -> 100
    // and 301. Ids already seen are not followed again, which ends the cycle and also merges the
    // repeated 100 of the input.
    Manager().CollectPreloadObjects(a, BundleNameList(a->GetDependencies()), false, ids);
    EXPECT_EQ(Sorted(ToVector(ids)), (std::vector<int32_t>{100, 101, 200, 300, 301}));

    // Only the given bundle and its direct dependencies provide; deeper ones come through them.
    dynamic_array<int32_t> fromScene = ToArray({300});
    const EngineString names[] = {EngineString("b"), EngineString("c")};
    // Without a bundle the names alone provide: c gives 300 -> 100 and 301, then a comes in
    // through c's dependencies and gives 100 -> 200 and 101.
    Manager().CollectPreloadObjects(nullptr, BundleNameList(names, 2), false, fromScene);
    EXPECT_EQ(Sorted(ToVector(fromScene)), (std::vector<int32_t>{100, 101, 200, 300, 301}));

    dynamic_array<int32_t> unknown = ToArray({300});
    const EngineString onlyB[] = {EngineString("b")};
    // b depends on c, but that link is followed from an asset that b provides. 300 stands in b's
    // preload table without being an asset of b, so the search ends at once.
    Manager().CollectPreloadObjects(nullptr, BundleNameList(onlyB, 1), false, unknown);
    EXPECT_EQ(ToVector(unknown), std::vector<int32_t>{300}) << "300 is in c, which is not named";
}

TEST_F(AssetBundleManagerTest, ALongChainOfSlicesIsFollowedToItsEnd)
{
    // Each asset preloads the next: the closure is as deep as the chain is long.
    AssetBundle* bundle = NewObject<AssetBundle>();
    // Built without MakeBundle, so it is handed to the fixture here; otherwise TearDown would
    // neither unregister nor delete it.
    m_Bundles.push_back(bundle);
    bundle->SetAssetBundleName("chain");
    // The bundle names itself as a dependency because an empty name list would turn the expansion
    // off. Several tests below do the same with "b".
    bundle->AddDependency("chain");
    // Following the chain by recursion would nest 200000 calls, so the length also tests that the
    // walk does not lean on the call stack.
    constexpr int32_t kLength = 200000;
    dynamic_array<PPtr<Object>> table(kMemTest);
    for (int32_t i = 0; i < kLength; ++i)
    {
        // Asset i has the id 1000 + 2 * i and a slice of one element at index i, which holds the
        // id of asset i + 1. Asset 0 is 1000 and preloads 1002.
        table.push_back(PPtr<Object>(1000 + 2 * (i + 1)));
        bundle->AddAsset(("assets/" + std::to_string(i)).c_str(),
                         AssetInfo{i, 1, PPtr<Object>(1000 + 2 * i)});
    }
    bundle->SetPreloadTable(table);
    bundle->RebuildIndexes();
    Manager().RegisterAssetBundle(*bundle);
    dynamic_array<int32_t> ids = ToArray({1000});
    Manager().CollectPreloadObjects(bundle, BundleNameList(bundle->GetDependencies()), false, ids);
    // The last asset, 400998, preloads 401000, which is no asset. That final id is the one on top
    // of kLength.
    EXPECT_EQ(ids.size(), size_t(kLength) + 1);
}

TEST_F(AssetBundleManagerTest, LiveObjectsStayInTheListButAreNotExpanded)
{
    // An object that exists in memory under its id. Its preload id 500 must stay out of the
    // result, while 400, which is not loaded, is expanded to 501.
    TestAsset* live = NewObject<TestAsset>();
    const int32_t liveID = live->GetInstanceID();
    AssetBundle* bundle =
        MakeBundle("b", {{"assets/live.prefab", liveID, {500}}, {"assets/x.prefab", 400, {501}}}, {"b"});
    Manager().RegisterAssetBundle(*bundle);
    dynamic_array<int32_t> ids = ToArray({liveID, 400});
    Manager().CollectPreloadObjects(bundle, BundleNameList(bundle->GetDependencies()), false, ids);
    EXPECT_EQ(Sorted(ToVector(ids)), Sorted({liveID, 400, 501}));
    Object::DeleteObjectInternal(live);
}

TEST_F(AssetBundleManagerTest, ScriptsComeFirstThenFileByFileInFileOrder)
{
    // first holds the ids of an asset, a script and an asset; second those of a script and an
    // asset of another class. An index in these lists is the path id in the file minus one.
    const std::vector<int32_t> first = WriteFileOfClasses(
        "first.assets", {TestAsset::GetTypeStatic(), CilScript::GetTypeStatic(), TestAsset::GetTypeStatic()});
    const std::vector<int32_t> second =
        WriteFileOfClasses("second.assets", {CilScript::GetTypeStatic(), OtherAsset::GetTypeStatic()});
    const int32_t unknown = 999999;
    AssetBundle* bundle = MakeBundle("b",
                                     {{"assets/x.prefab", first[0], {second[1], first[2], unknown}},
                                      {"assets/y.prefab", first[2], {second[0], first[1]}}},
                                     {"b"});
    Manager().RegisterAssetBundle(*bundle);

    dynamic_array<int32_t> ids = ToArray({first[0]});
    // first[0] brings second[1], first[2] and the unknown id; first[2] then brings second[0] and
    // first[1]. All six ids are in the closure before it is ordered.
    Manager().CollectPreloadObjects(bundle, BundleNameList(bundle->GetDependencies()), false, ids);
    // Scripts (first's 2, second's 1), then the unknown id (no file), then first's 1 and 3, second's 2.
    EXPECT_EQ(ToVector(ids),
              (std::vector<int32_t>{first[1], second[0], unknown, first[0], first[2], second[1]}));

    dynamic_array<int32_t> scripts = ToArray({first[0]});
    // With the flag set the closure is still followed in full, as both scripts are reached through
    // first[2], but then just the scripts are kept; the id without a file goes too.
    Manager().CollectPreloadObjects(bundle, BundleNameList(bundle->GetDependencies()), true, scripts);
    EXPECT_EQ(ToVector(scripts), (std::vector<int32_t>{first[1], second[0]}));

    dynamic_array<int32_t> unexpanded = ToArray({second[1], first[1], first[0], second[0]});
    // No names, so nothing is added, but the ordering still applies: the two scripts move to the
    // front and the rest follow by file.
    Manager().CollectPreloadObjects(bundle, BundleNameList(), false, unexpanded);
    EXPECT_EQ(ToVector(unexpanded), (std::vector<int32_t>{first[1], second[0], first[0], second[1]}));
}

TEST_F(AssetBundleManagerTest, ABundleThatIsGoneLeavesTheListAsItIs)
{
    AssetBundle* bundle = MakeBundle("b", {{"assets/a.prefab", 100, {200}}}, {"b"});
    Manager().RegisterAssetBundle(*bundle);
    TestAsset* notABundle = NewObject<TestAsset>();
    // Null, an id without an object, and an object of another class all count as an unloaded
    // bundle: one warning, and the list is left as given.
    for (int32_t pointer : {0, 123456, notABundle->GetInstanceID()})
    {
        LogCapture log;
        dynamic_array<int32_t> ids = ToArray({100});
        Manager().CollectPreloadObjectsForBundle(PPtr<AssetBundle>(pointer), false, ids);
        EXPECT_EQ(ToVector(ids), std::vector<int32_t>{100});
        ASSERT_EQ(log.Count(kLogTypeWarning), 1u);
        EXPECT_EQ(log.Messages()[0].message, "Asset bundle was already unloaded.");
    }
    Object::DeleteObjectInternal(notABundle);

    dynamic_array<int32_t> ids = ToArray({100});
    // The same call with a live bundle does expand. No names are passed: the dependencies are the
    // bundle's own.
    Manager().CollectPreloadObjectsForBundle(PPtr<AssetBundle>(bundle), false, ids);
    EXPECT_EQ(Sorted(ToVector(ids)), (std::vector<int32_t>{100, 200}));
}

TEST_F(AssetBundleManagerTest, AWriterQueuedDuringAClosureDoesNotDeadlockIt)
{
    // b's asset 100 preloads 200 and 300, each provided by the dependency c. The closure is held at
    // its first alive-test (the object-creation lock) while a writer queues behind its read lock;
    // the remaining provider searches must not ask for the read lock again.
    AssetBundle* b = MakeBundle("b", {{"assets/b.prefab", 100, {200, 300}}}, {"c"});
    AssetBundle* c =
        MakeBundle("c", {{"assets/c1.prefab", 200, {201}}, {"assets/c2.prefab", 300, {301}}}, {});
    AssetBundle* late = MakeBundle("late", {});
    Manager().RegisterAssetBundle(*b);
    Manager().RegisterAssetBundle(*c);

    // Both entry points are tried, since each has to take the read lock once and keep it through
    // the whole search.
    for (bool forBundle : {false, true})
    {
        // Taken before the task starts, so the closure is sure to stop at its first alive-test,
        // with the read lock already in its hands.
        LockObjectCreation();
        std::future<std::vector<int32_t>> closure = std::async(
            std::launch::async,
            [&]
            {
                dynamic_array<int32_t> ids(kMemTempAlloc);
                ids.push_back(100);
                if (forBundle)
                    Manager().CollectPreloadObjectsForBundle(PPtr<AssetBundle>(b), false, ids);
                else
                    Manager().CollectPreloadObjects(b, BundleNameList(b->GetDependencies()), false, ids);
                return ToVector(ids);
            });
        // The writer may start once the closure holds its read lock. Started sooner, it could
        // register and be gone before the closure began, and nothing would be tested.
        while (Manager().GetLock().HoldingReaders() == 0)
            std::this_thread::yield();
        std::future<void> writer =
            std::async(std::launch::async, [&] { Manager().RegisterAssetBundle(*late); });
        // Waits until the writer is counted at the lock. From here a second read request would
        // wait behind the writer, which in turn waits for the first read to end.
        while (Manager().GetLock().Writers() == 0)
            std::this_thread::yield();
        // Lets the closure go on to look for the providers of 200 and 300 with the writer still
        // queued.
        UnlockObjectCreation();

        // The closure is awaited first because the writer cannot get the lock until the closure
        // gives it up.
        ExpectFinishes(closure, "the closure");
        ExpectFinishes(writer, "the registration");
        EXPECT_EQ(Sorted(closure.get()), (std::vector<int32_t>{100, 200, 201, 300, 301}));
        // Puts the registrations back as they were, so the second round starts like the first.
        Manager().UnregisterAssetBundle(late);
    }
}

TEST_F(AssetBundleManagerTest, LoadingAnAssetByNameLoadsItsPreloadObjectsAndChecksItsClass)
{
    const std::vector<int32_t> file =
        WriteFileOfClasses("assets.assets", {TestAsset::GetTypeStatic(), OtherAsset::GetTypeStatic(),
                                             CilScript::GetTypeStatic(), TestAsset::GetTypeStatic()});
    // Both entries have the short name "hero". In container order "assets/hero.prefab" comes
    // first, but its asset file[1] is an OtherAsset, so a search for a TestAsset must go on to the
    // second entry.
    AssetBundle* bundle = MakeBundle("b", {{"assets/hero.prefab", file[1], {file[2]}},
                                           {"assets/other/hero.prefab", file[0], {file[3], file[2]}}});
    Manager().RegisterAssetBundle(*bundle);

    Object* asset = LoadAssetFromBundle(*bundle, "Hero", *TestAsset::GetTypeStatic());
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetInstanceID(), file[0]) << "the first entry is an OtherAsset";
    EXPECT_NE(Object::IDToPointer(file[2]), nullptr) << "the script of the skipped candidate is loaded";
    EXPECT_NE(Object::IDToPointer(file[3]), nullptr);

    // Both candidates exist, but neither is of this class, so the result is null, as it is for a
    // name that finds nothing.
    EXPECT_EQ(LoadAssetFromBundle(*bundle, "hero", *AssetBundle::GetTypeStatic()), nullptr);
    EXPECT_EQ(LoadAssetFromBundle(*bundle, "missing", *Object::GetTypeStatic()), nullptr);
    for (int32_t id : file)
        Object::DeleteObjectInternal(Object::IDToPointer(id));
}

TEST_F(AssetBundleManagerTest, RequestsHoldTheirObjectsOnceFinished)
{
    dynamic_array<int32_t> held(kMemTest);
    Manager().CollectRequestReferences(held);
    EXPECT_TRUE(held.empty());

    // The asset is already in memory, so finishing the request needs no file.
    TestAsset* asset = NewObject<TestAsset>();
    AssetBundle* bundle = MakeBundle("b", {{"assets/a.prefab", asset->GetInstanceID(), {}}});
    Manager().RegisterAssetBundle(*bundle);
    auto* request = new (LabelNewTag{kMemTest, 16, __FILE__, __LINE__})
        AssetBundleAssetRequest(kMemTest, PPtr<AssetBundle>(bundle), *TestAsset::GetTypeStatic());
    request->AddEntry(EngineString("assets/a.prefab"), bundle->GetContainer().begin()->second);
    request->GetObjectsToLoad().push_back(asset->GetInstanceID());
    // 70 goes into both lists of the request and 50 into the held one alone, to show that the two
    // lists are merged without repeats.
    request->GetObjectsToLoad().push_back(70);
    request->GetHeldObjects().push_back(50);
    request->GetHeldObjects().push_back(70);
    Manager().AddAssetRequest(*request);
    Manager().CollectRequestReferences(held);
    EXPECT_TRUE(held.empty()) << "an unfinished request holds nothing";

    // Asking for the asset finishes the request on the spot: before this call it held nothing,
    // after it IsDone is true.
    EXPECT_EQ(request->GetAsset(), asset);
    EXPECT_TRUE(request->IsDone());
    Manager().CollectRequestReferences(held);
    // The result is compared as it comes, without sorting it, so the manager must return the ids
    // in ascending order and each one once.
    EXPECT_EQ(ToVector(held), Sorted({50, 70, asset->GetInstanceID()}));
    dynamic_array<Object*> all(kMemTest);
    request->GetAllAssets(all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], asset);

    // The manager lets go of the request before it is released, so that it is not left with a
    // pointer to a request that may be gone.
    Manager().RemoveAssetRequest(*request);
    request->Release();
    held.clear();
    Manager().CollectRequestReferences(held);
    EXPECT_TRUE(held.empty());
    Object::DeleteObjectInternal(asset);
}
