/*
 * Loads scenes from files the test writes itself and checks which shared assets survive the
 * unused-assets pass behind a single-mode load. The fixture writes one shared assets file and two
 * level files, and notes the instance id of every shared asset, so a test can ask by id whether
 * the object is still in memory. WriteScenes has to run before Load or any use of m_Shared. One
 * test sets up several kinds of root and then changes scene; the other goes back to the first
 * scene and expects its asset to return under the same id.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/AssetBundles/AssetBundleAssetRequest.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/SceneLoading/LoadSceneOperation.h"
#include "Runtime/SceneLoading/PreloadManager.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformPath.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"

using namespace AssetBundleTest;

namespace
{
// The assets of the shared file, at path ids 1, 2, ... in this order.
enum SharedAsset
{
    // Each enumerator is also the asset's index in m_Shared and its m_Value: kUsedByAManager is
    // index 4, value 4 and path id 5. A new entry goes before kSharedAssetCount and needs its own
    // row in the first test's table to be checked.
    kUnreferenced,
    kUsedByTheFirstSceneOnly,
    kUsedByTheSecondScene,
    kReachedThroughAUsedAsset,
    kUsedByAManager,
    kUsedByAKeptObject,
    kMarkedDoNotUnload,
    kUsedByAnObjectKeptAcrossLoads,
    kHeldByABundleRequest,
    kSharedAssetCount
};

constexpr uint8_t kNoIdentifier[16] = {};

class SceneChangeUnloadTest : public AssetBundleFixture
{
protected:
    // Runs after a failed ASSERT too, so each member may still be null here.
    void TearDown() override
    {
        if (m_Request != nullptr)
        {
            // The request leaves the manager's list before the fixture gives up its reference, so
            // the list is not left with a pointer to a released request.
            Manager().RemoveAssetRequest(*m_Request);
            m_Request->Release();
        }
        // The slot is cleared before the object in it is destroyed, so the context never points at
        // a deleted manager. Clearing is harmless for a test that left the slot alone.
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        if (m_Manager != nullptr)
            DestroyObjectImmediate(m_Manager);
        // The base goes last because the steps above still use its Manager().
        AssetBundleFixture::TearDown();
    }

    // A root game object with a Transform and a component that uses `asset`.
    static std::vector<Object*> UserObject(const char* name, int32_t asset)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", "AssetUser", nullptr);
        auto* user = gameObject->QueryComponent<AssetUser>();
        // Built from an instance id, so the helper does not need the asset object itself.
        user->m_Uses = PPtr<Object>(asset);
        // All three objects are returned because the caller writes exactly this list to the level
        // file.
        return {gameObject, gameObject->GetTransform(), user};
    }

    // Writes the shared assets file and the two level files.
    void WriteScenes()
    {
        std::vector<Object*> assets;
        for (int i = 0; i < kSharedAssetCount; ++i)
        {
            TestAsset* asset = NewObject<TestAsset>();
            asset->m_Value = i;
            assets.push_back(asset);
        }
        // Index 2 uses index 3, and no level file names index 3, so it survives only if the pass
        // follows references from one asset to another. The link is set before the file is written
        // so that it is stored with it.
        static_cast<TestAsset*>(assets[kUsedByTheSecondScene])->m_Uses = assets[kReachedThroughAUsedAsset];
        m_SharedPath = WriteFileOfObjects("sharedassets.assets", assets);
        // Path ids start at 1, so index 0 asks for path id 1 and index 8 for path id 9. The ids
        // are needed before the level files, whose components refer to them.
        for (int i = 0; i < kSharedAssetCount; ++i)
            m_Shared.push_back(
                GetPersistentManagerInstance()->GetInstanceIDFromPathAndFileID(m_SharedPath.c_str(), i + 1));

        std::vector<Object*> first = UserObject("First", m_Shared[kUsedByTheFirstSceneOnly]);
        const std::vector<Object*> kept = UserObject("Kept", m_Shared[kUsedByAnObjectKeptAcrossLoads]);
        // Both roots go into one level file, six objects in all, so one load brings in First and
        // Kept together.
        first.insert(first.end(), kept.begin(), kept.end());
        m_FirstLevel = WriteFileOfObjects("level-first", first);
        m_SecondLevel =
            WriteFileOfObjects("level-second", UserObject("Second", m_Shared[kUsedByTheSecondScene]));
    }

    // Returns once the preload queue is empty, so a test can look up objects straight afterwards.
    void Load(const char* scene, const std::string& level, const std::string& sharedAssets,
              LoadSceneMode mode)
    {
        LoadSceneOperation* operation = GetRuntimeSceneManager().CreateSceneAndLoadOperation(
            scene, level.c_str(), sharedAssets.c_str(), kNoIdentifier, -1, mode, false);
        // The load, then (single mode) the unused-assets pass queued behind it.
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        // An EXPECT, not an ASSERT, so a failure still reaches the Release below; the state is
        // read while the reference is still held.
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
    }

    // The active root game object of that name.
    static GameObject* Find(const char* name)
    {
        const std::string path = std::string("/") + name;
        Transform* root = FindGameObjectByPath(path.c_str());
        return root != nullptr ? root->GetGameObjectPtr() : nullptr;
    }

    // A finished asset request of a registered bundle holds the asset.
    void HoldWithABundleRequest(int32_t asset)
    {
        AssetBundle* bundle = MakeBundle("held", {{"assets/held.asset", asset, {}}});
        Manager().RegisterAssetBundle(*bundle);
        m_Request = new (LabelNewTag{kMemTest, 16, __FILE__, __LINE__})
            AssetBundleAssetRequest(kMemTest, PPtr<AssetBundle>(bundle), *TestAsset::GetTypeStatic());
        // The bundle was made with a single container entry, so begin() is the one for this asset.
        m_Request->AddEntry(EngineString("assets/held.asset"), bundle->GetContainer().begin()->second);
        m_Request->GetObjectsToLoad().push_back(asset);
        Manager().AddAssetRequest(*m_Request);
        // Confirms that the request resolves to this very asset; otherwise its survival later
        // would say nothing about requests as roots.
        EXPECT_EQ(m_Request->GetAsset(), Object::IDToPointer(asset));
    }

    std::string m_SharedPath, m_FirstLevel, m_SecondLevel;
    // Ids rather than pointers, since a pointer would dangle once the pass unloads its asset.
    std::vector<int32_t> m_Shared;
    AssetBundleAssetRequest* m_Request = nullptr;
    TestAsset* m_Manager = nullptr;
};
} // namespace

TEST_F(SceneChangeUnloadTest, ASingleLoadUnloadsTheAssetsNothingKeepsAndKeepsEveryRootsAssets)
{
    WriteScenes();
    // Added to the empty world: no unused-assets pass follows, every shared asset stays loaded.
    Load("First", m_FirstLevel, m_SharedPath, kLoadSceneAdditive);
    // Without this check, an asset that was never loaded would later pass for one that was
    // unloaded.
    for (int i = 0; i < kSharedAssetCount; ++i)
        ASSERT_NE(Object::IDToPointer(m_Shared[i]), nullptr) << "the shared assets are loaded with the scene";
    GameObject* first = Find("First");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsPersistent());

    // The roots that outlive the scene.
    ASSERT_TRUE(GetRuntimeSceneManager().DontDestroyOnLoad(*Find("Kept")));
    // A manager slot whose class this program lacks holds a stand-in.
    m_Manager = NewObject<TestAsset>();
    m_Manager->m_Uses = PPtr<Object>(m_Shared[kUsedByAManager]);
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Manager);
    // Here the flag sits on the object that refers to the asset; the line for kMarkedDoNotUnload
    // puts it on the asset itself. The two cases test different roots.
    TestAsset* keptHolder = NewObject<TestAsset>();
    keptHolder->SetHideFlags(Object::kDontUnloadUnusedAsset);
    keptHolder->m_Uses = PPtr<Object>(m_Shared[kUsedByAKeptObject]);
    Object::IDToPointer(m_Shared[kMarkedDoNotUnload])->SetHideFlags(Object::kDontUnloadUnusedAsset);
    HoldWithABundleRequest(m_Shared[kHeldByABundleRequest]);
    // Ids are taken now because the next load destroys the first scene's objects, and the pointer
    // `first` must not be used after it.
    const int32_t firstID = first->GetInstanceID();
    const int32_t firstUser = first->QueryComponent<AssetUser>()->GetInstanceID();

    // The captures start after the setup, so the checks below see only output from the scene
    // change.
    ConsoleCapture console;
    LogCapture log;
    Load("Second", m_SecondLevel, "", kLoadSceneSingle);
    // If the pass had not run, every row that expects a living asset would pass without proving
    // anything.
    EXPECT_NE(console.Text().find("unused Assets to reduce memory usage"), std::string::npos)
        << "the unused-assets pass ran: " << console.Text();
    EXPECT_EQ(log.Count(kLogTypeError) + log.Count(kLogTypeAssert), 0u);

    struct Expectation
    {
        const char* root;
        int32_t id;
        bool alive;
    };
    // Index 2 lives because Second's component names it and index 3 because index 2 does, while
    // index 1 goes with its component. The last two rows are scene objects, not assets.
    const Expectation cases[] = {
        {"nothing refers to it", m_Shared[kUnreferenced], false},
        {"the first scene's component, gone with its scene", m_Shared[kUsedByTheFirstSceneOnly], false},
        {"the second scene's component", m_Shared[kUsedByTheSecondScene], true},
        {"an asset the second scene's component uses", m_Shared[kReachedThroughAUsedAsset], true},
        {"a global manager", m_Shared[kUsedByAManager], true},
        {"an object kept with the do-not-unload hide flag", m_Shared[kUsedByAKeptObject], true},
        {"the do-not-unload hide flag of its own", m_Shared[kMarkedDoNotUnload], true},
        {"a game object kept across loads", m_Shared[kUsedByAnObjectKeptAcrossLoads], true},
        {"a finished request of a loaded bundle", m_Shared[kHeldByABundleRequest], true},
        {"(the first scene's game object)", firstID, false},
        {"(the first scene's component)", firstUser, false},
    };
    // IDToPointer suits this check because it only looks up objects in memory and does not read a
    // missing one back.
    for (const Expectation& expected : cases)
        EXPECT_EQ(Object::IDToPointer(expected.id) != nullptr, expected.alive) << expected.root;
    EXPECT_NE(Find("Second"), nullptr);
    EXPECT_NE(Find("Kept"), nullptr);
    EXPECT_EQ(Object::IDToPointer(keptHolder->GetInstanceID()), keptHolder);

    // The holder is a local that TearDown knows nothing about, so the test destroys it itself.
    DestroyObjectImmediate(keptHolder);
}

TEST_F(SceneChangeUnloadTest, AnAssetUnloadedAsUnusedLoadsAgainWhenASceneUsesIt)
{
    WriteScenes();
    Load("First", m_FirstLevel, m_SharedPath, kLoadSceneSingle);
    // Shows the asset was in memory first, so the null after the second load means it was
    // unloaded.
    ASSERT_NE(Object::IDToPointer(m_Shared[kUsedByTheFirstSceneOnly]), nullptr);
    Load("Second", m_SecondLevel, "", kLoadSceneSingle);
    ASSERT_EQ(Object::IDToPointer(m_Shared[kUsedByTheFirstSceneOnly]), nullptr) << "unloaded as unused";

    // Back to the first scene: its component finds its asset again, under the same id.
    LogCapture log;
    Load("First", m_FirstLevel, m_SharedPath, kLoadSceneSingle);
    GameObject* first = Find("First");
    ASSERT_NE(first, nullptr);
    Object* used = first->QueryComponent<AssetUser>()->m_Uses;
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->GetInstanceID(), m_Shared[kUsedByTheFirstSceneOnly]);
    // The value 1 was written into the asset at path id 2, so a match shows that the right object
    // was read back.
    EXPECT_EQ(static_cast<TestAsset*>(used)->m_Value, int32_t(kUsedByTheFirstSceneOnly));
    EXPECT_TRUE(used->IsPersistent());
    EXPECT_EQ(log.Count(kLogTypeError), 0u);

    // An unloaded asset nothing refers to is read again when asked for by its id.
    ASSERT_EQ(Object::IDToPointer(m_Shared[kUnreferenced]), nullptr);
    // No scene uses this asset, so returning to the first scene left it unloaded. Unlike
    // IDToPointer, this call reads the object from its file.
    auto* again = static_cast<TestAsset*>(ReadObjectFromPersistentManager(m_Shared[kUnreferenced]));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_Value, int32_t(kUnreferenced));
}
