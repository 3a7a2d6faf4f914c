/*
 * Tests the scene level of the engine: start-up from a built data folder, single and additive
 * scene loads, the post-load steps, scene roots, pausing and the player's shut-down. The fixtures
 * start a real engine on a temporary folder; the services must run before the folder is built and
 * made current, and the scene level starts last because it reads that folder. Loads go through the
 * scene manager, which hands back an operation, and the preload manager then runs it to its end.
 * Fakes put into service slots, manager slots and engine callbacks append strings to shared static
 * lists, and the tests compare those lists with the expected order. The static lists outlive a
 * single test, so they are cleared before use, and callbacks are unregistered before the locals
 * they reach go away.
 */
#include <gtest/gtest.h>
#include <set>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Archives/PlayerDataArchive.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DeleteBatch.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/AudioInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/SceneLoading/LoadSceneOperation.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/SceneLoading/PlayerStartup.h"
#include "Runtime/SceneLoading/PreloadData.h"
#include "Runtime/SceneLoading/PreloadManager.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"
#include "Runtime/SceneLoading/SceneChangeCleanup.h"
#include "Runtime/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/SerializedFile/TextAsset.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/LogMessageOnce.h"
#include "TestSupport/Gate.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Runtime/Serialize/Serialize.h"

// Makes kArchivesModule known here, so that the packed-archive test can pass it to the engine as
// an extra module.
SK_DECLARE_MODULE(Archives);

namespace
{
// Searches the live game objects, whatever scene they are in. With duplicate names the first one
// listed wins, and without a match the result is null, so tests use it both to fetch an object and
// to prove that it is gone.
GameObject* FindGameObject(const char* name)
{
    dynamic_array<Object*> all(kMemTempAlloc);
    // The search is limited to the game object type, which is what makes the static cast below
    // valid.
    Object::FindObjectsOfType(*GameObject::GetTypeStatic(), all);
    for (Object* object : all)
        if (std::string(object->GetName()) == name)
            return static_cast<GameObject*>(object);
    return nullptr;
}

// The names come in the order of the scene's root list, so comparisons against the result check
// the order as well as the content.
std::vector<std::string> RootNames(const VexelScene& scene)
{
    dynamic_array<Transform*> roots(kMemTempAlloc);
    scene.GetRoots(roots);
    std::vector<std::string> names;
    for (Transform* root : roots)
        names.push_back(root->GetGameObjectPtr()->GetName());
    return names;
}

// Returns the match with the lowest index. When "Extras" is loaded twice this is the earlier
// entry, and once that one is unloaded the same call finds the other.
VexelScene* FindScene(const char* name)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    for (size_t i = 0; i < scenes.GetSceneCount(); ++i)
        if (scenes.GetSceneAt(i)->GetName() == name)
            return scenes.GetSceneAt(i);
    return nullptr;
}

// Loads a scene and runs the preload manager until the load is complete.
void Load(const char* name, int32_t buildIndex, bool additive)
{
    // An index of -1 leaves the choice to the name, and an empty name leaves it to the index; the
    // tests use both forms.
    LoadSceneOperation* op =
        GetRuntimeSceneManager().LoadSceneAsyncNameIndexInternal(name, buildIndex, additive, false);
    // In a helper, a failed ASSERT returns from the helper alone, so the calling test would carry
    // on with the scenes as they were.
    ASSERT_NE(op, nullptr);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->GetProgress(), 1.0f);
    // The operation is read above after it has finished, so the caller's reference is given up
    // last.
    op->Release();
}

// The component names form a list that ends with nullptr. The new root has just a transform and
// joins the active scene.
GameObject* MakeRoot(const char* name)
{
    return CreateGameObject(name, "Transform", nullptr);
}

// The steps of the post-load clean-up, as the fakes below note them.
std::vector<std::string>& PostLoadSteps()
{
    // One list serves the whole process: the fakes have no other link to the test that reads it,
    // and that test clears it before it begins.
    static std::vector<std::string> s_Steps;
    return s_Steps;
}

// Stands in for the physics manager: notes when it is woken.
class WokenManager : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(WokenManager, NamedObject)
public:
    WokenManager(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    // The mode is part of the note, so the test can tell which kind of wake-up the load used; it
    // expects "physics 0".
    void AwakeFromLoad(int32_t mode) override
    {
        PostLoadSteps().push_back("physics " + std::to_string(mode));
    }
};

template <class TransferFunction> void WokenManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(WokenManager)

bool NoteDelayedCall(Object*, void* text)
{
    // The text is the user pointer that was given to CallDelayed. It is read when the call runs,
    // so it has to live until then.
    PostLoadSteps().push_back(static_cast<const char*>(text));
    return false;
}

// Everything but the state invalidation comes from the null device, so a load can run against it
// without real graphics.
class StateNotingDevice : public NullRenderDevice
{
public:
    void InvalidateState() override { PostLoadSteps().push_back("device state"); }
};

// Stands in for the audio module in its slot while it lives: notes each hook with whether the
// game object "World" of "level0" still exists.
class NotingAudio : public IAudio
{
public:
    NotingAudio() = default;
    // The slot member holds this object's own address, which a copied object would carry along
    // wrongly, so copying is ruled out.
    NotingAudio(const NotingAudio&) = delete;
    NotingAudio& operator=(const NotingAudio&) = delete;

    void ShutdownHook() override { Note("shutdown"); }
    void FrameHook() override { Note("frame"); }
    void LevelChangeHook() override { Note("level change"); }
    void SpareHook1() override { Note("spare 1"); }
    void SpareHook2() override { Note("spare 2"); }

    // Hooks in the order they were called, for example "level change (world)".
    std::vector<std::string> hooks;

private:
    // The world is looked up at the moment of the call. The suffix therefore dates the hook:
    // "(world)" means that it ran before the scene's objects were destroyed, "(no world)" that it
    // ran after.
    void Note(const char* hook)
    {
        hooks.push_back(std::string(hook) +
                        (FindGameObject("World") != nullptr ? " (world)" : " (no world)"));
    }
    // Declared after the list of hooks, so it is built after it and destroyed before it; the slot
    // is let go while the list still exists.
    ScopedEngineService<IAudio*> m_Slot{&EngineServices::audio, this};
};

// Handed to StartTestEngine, which takes the registration as a callback. The ids used here are
// FirstTest + 310 to + 313, and a further class needs a number of its own.
void RegisterSceneTestClasses()
{
    RegisterObjectClass<WokenManager>(ClassID::FirstTest + 310);
}

// The engine up to its services, the data builder's folder as the data folder, then the scene
// level: the global managers and "level0" are loaded.
class Scenes : public testing::Test
{
protected:
    void SetUp() override
    {
        // The steps depend on one another: the file system is used below, so the services come
        // first, and the scene level reads its files from the current directory, so the folder is
        // built and made current before it starts. A failed ASSERT in SetUp makes the test
        // framework skip the test's body.
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices, &RegisterSceneTestClasses));
        ASSERT_TRUE(BuildPlayerDataFolder(m_Temp.Path().c_str()));
        m_PreviousFolder = GetFileSystem()->SetCurrentDirectory(EngineString(m_Temp.Path().c_str()));
        EngineStartOptions options;
        options.level = kEngineLevelScene;
        ASSERT_TRUE(StartEngine(options));
    }
    void TearDown() override
    {
        // The engine stops while the data folder is still current. The old directory is restored
        // afterwards, before the fixture's members, and with them the temporary folder, are
        // destroyed.
        StopTestEngine();
        GetFileSystem()->SetCurrentDirectory(m_PreviousFolder);
    }

    TempFolder m_Temp;
    // The directory that was current before SetUp changed it, as returned by SetCurrentDirectory.
    EngineString m_PreviousFolder;
};

TEST_F(Scenes, StartUpLoadsTheManagersThePreloadDataAndTheFirstScene)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetSceneCount(), 2);
    EXPECT_TRUE(ManagerContextHasManager(ManagerContext::kPlayerSettings));
    EXPECT_TRUE(ManagerContextHasManager(ManagerContext::kRuntimeInitializeOnLoadManager));

    // The preload data of "globalgamemanagers.assets" lists the text asset.
    dynamic_array<Object*> texts(kMemTempAlloc);
    // Nothing in the test asks for the text asset, so finding it shows that the start-up read the
    // preload list and loaded what it names.
    Object::FindObjectsOfType(*TextAsset::GetTypeStatic(), texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_STREQ(texts[0]->GetName(), "Credits");

    // The default scene went with the start-up load's world destruction; level0 is active.
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    ASSERT_EQ(scenes.GetSceneCount(), 1u);
    VexelScene* main = scenes.GetActiveScene();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetName(), "Main");
    EXPECT_EQ(main->GetPath(), "Assets/Scenes/Main.vexel");
    EXPECT_EQ(main->GetBuildIndex(), 0);
    EXPECT_EQ(main->GetLoadState(), VexelScene::kLoaded);
    EXPECT_EQ(RootNames(*main), (std::vector<std::string>{"World", "Camera Rig"}));
    GameObject* runner = FindGameObject("Runner");
    ASSERT_NE(runner, nullptr);
    // "Runner" is no root, which is why it is missing from the root names above.
    EXPECT_STREQ(runner->GetTransform()->GetParent()->GetGameObjectPtr()->GetName(), "World");
    // GetTransformScene also answers for a child, by way of the tree it hangs in; GetSceneInternal
    // is null for a transform that has a father.
    EXPECT_EQ(GetTransformScene(*runner->GetTransform()), main);
    EXPECT_FALSE(runner->IsPersistent());
}

TEST_F(Scenes, ASingleLoadReplacesTheLoadedScenes)
{
    // Ids are kept instead of pointers, because the load destroys these objects and an id can
    // still be looked up afterwards.
    const int32_t world = FindGameObject("World")->GetInstanceID();
    const int32_t runner = FindGameObject("Runner")->GetInstanceID();
    int levelLoaded = 0;
    // The callback is a lambda without captures, so it reaches the local counter through a static
    // pointer. It has to be unregistered before the test returns, or the pointer would lead to a
    // dead local.
    static int* s_Count;
    s_Count = &levelLoaded;
    auto onLevelLoaded = [] { ++*s_Count; };
    EngineCallbacks::Get().levelLoaded.Register(onLevelLoaded);

    Load("Extras", -1, false);
    EngineCallbacks::Get().levelLoaded.Unregister(onLevelLoaded);
    EXPECT_EQ(levelLoaded, 1);
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    ASSERT_EQ(scenes.GetSceneCount(), 1u);
    VexelScene* extras = scenes.GetActiveScene();
    ASSERT_NE(extras, nullptr);
    EXPECT_EQ(extras->GetName(), "Extras");
    // The load was asked for by name with index -1, so the 1 here was looked up in the build
    // settings.
    EXPECT_EQ(extras->GetBuildIndex(), 1);
    EXPECT_EQ(RootNames(*extras), std::vector<std::string>{"Extras"});
    EXPECT_EQ(Object::IDToPointer(world), nullptr);
    EXPECT_EQ(Object::IDToPointer(runner), nullptr);
    EXPECT_NE(FindGameObject("Prop"), nullptr);
}

TEST_F(Scenes, AnAdditiveLoadAddsASceneAndKeepsTheActiveOne)
{
    // Kept to compare later: the additive load must leave this very scene active, not one that
    // merely has the same name.
    VexelScene* main = GetRuntimeSceneManager().GetActiveScene();
    int levelLoaded = 0;
    static int* s_Count;
    s_Count = &levelLoaded;
    auto onLevelLoaded = [] { ++*s_Count; };
    // The scene-loaded events see the scene's objects registered, asleep before and awake after.
    static std::vector<std::string> s_Events;
    // The list is static, so it survives a repeated run of the test in the same process and must
    // start empty.
    s_Events.clear();
    // Runs when the objects are in the awake queue but have not been woken, so the item count is
    // that of the objects waiting in the queue.
    auto before = [](int32_t handle, AwakeFromLoadQueue& queue, int32_t mode)
    {
        VexelScene* scene = GetRuntimeSceneManager().GetSceneByHandle(handle);
        s_Events.push_back("before " + std::string(scene->GetName().c_str()) + " mode " +
                           std::to_string(mode) + " objects " + std::to_string(queue.GetItemCount()) +
                           " roots " + std::to_string(scene->GetRootCount()));
    };
    auto after = [](int32_t handle, AwakeFromLoadQueue&, int32_t mode)
    {
        VexelScene* scene = GetRuntimeSceneManager().GetSceneByHandle(handle);
        s_Events.push_back("after " + std::string(scene->GetName().c_str()) + " mode " +
                           std::to_string(mode) + " roots " + std::to_string(scene->GetRootCount()));
    };
    EngineCallbacks& callbacks = EngineCallbacks::Get();
    callbacks.levelLoaded.Register(onLevelLoaded);
    callbacks.sceneLoadedBeforeAwake.Register(before);
    callbacks.sceneLoaded.Register(after);
    Load("", 1, true);
    callbacks.levelLoaded.Unregister(onLevelLoaded);
    callbacks.sceneLoadedBeforeAwake.Unregister(before);
    callbacks.sceneLoaded.Unregister(after);
    // The level-loaded event belongs to single loads. An additive load raises the two scene-loaded
    // events and leaves this counter at 0.
    EXPECT_EQ(levelLoaded, 0);
    // A root joins its scene's list when it wakes, so the count goes from 0 before the awake pass
    // to 1 after it. Both events carry the mode of the additive load, 1.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"before Extras mode 1 objects 4 roots 0",
                                                  "after Extras mode 1 roots 1"}));

    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    ASSERT_EQ(scenes.GetSceneCount(), 2u);
    EXPECT_EQ(scenes.GetActiveScene(), main);
    VexelScene* extras = FindScene("Extras");
    ASSERT_NE(extras, nullptr);
    EXPECT_EQ(extras->GetLoadState(), VexelScene::kLoaded);
    EXPECT_EQ(RootNames(*extras), std::vector<std::string>{"Extras"});
    EXPECT_EQ(RootNames(*main), (std::vector<std::string>{"World", "Camera Rig"}));
    EXPECT_NE(FindGameObject("World"), nullptr);

    // The same level again is a scene of its own with objects of its own.
    Load("Extras", -1, true);
    // The three are "Main" and two scenes named "Extras".
    EXPECT_EQ(scenes.GetSceneCount(), 3u);

    // Unloading one of several loaded scenes destroys its objects; the last one may not go.
    dynamic_array<Transform*> roots(kMemTempAlloc);
    extras->GetRoots(roots);
    ASSERT_EQ(roots.size(), 1u);
    // The id of the root's child is read before the unload, since the transform and its game
    // object are gone afterwards.
    const int32_t prop = roots[0]->GetChild(0).GetGameObjectPtr()->GetInstanceID();
    EXPECT_TRUE(scenes.UnloadScene(*extras));
    EXPECT_EQ(scenes.GetSceneCount(), 2u);
    EXPECT_EQ(Object::IDToPointer(prop), nullptr);
    // The first "Extras" has left the list, so the search by name now finds the second one.
    // Unloading it leaves "Main" as the last scene.
    EXPECT_TRUE(scenes.UnloadScene(*FindScene("Extras")));
    LogCapture log;
    EXPECT_FALSE(scenes.UnloadScene(*main));
    EXPECT_TRUE(
        log.Contains("Unloading the last loaded scene Main(build index: 0), is not supported. Please use "
                     "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another "
                     "scene."));
}

TEST_F(Scenes, ObjectsKeptWithDontDestroyOnLoadSurviveASingleLoad)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    GameObject* keeper = MakeRoot("Keeper");
    GameObject* child = MakeRoot("Keeper Child");
    SetParent(*child->GetTransform(), keeper->GetTransform(), kSetParentKeepWorld);
    // A root created at run time is put into the active scene. This is the starting point for the
    // change that DontDestroyOnLoad makes below.
    EXPECT_EQ(keeper->GetTransform()->GetSceneInternal(), scenes.GetActiveScene());

    // A component stands for its game object; a child cannot be kept on its own.
    LogCapture log;
    // The child's transform is a valid component but not on a root, so the call is refused with a
    // message and changes nothing.
    EXPECT_FALSE(scenes.DontDestroyOnLoad(*child->GetTransform()));
    EXPECT_TRUE(
        log.Contains("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects."));
    EXPECT_TRUE(scenes.DontDestroyOnLoad(*keeper->GetTransform()));
    // A kept root belongs to no scene at all, which is how the load, in destroying the scene's
    // objects, passes it by.
    EXPECT_EQ(keeper->GetTransform()->GetSceneInternal(), nullptr);
    EXPECT_EQ(RootNames(*scenes.GetActiveScene()), (std::vector<std::string>{"World", "Camera Rig"}));
    // Not kept: a root made at run time goes with its scene.
    const int32_t loose = MakeRoot("Loose")->GetInstanceID();

    // The ids are taken before the load, so a failure shows up as a null lookup and not as a read
    // through a dead pointer.
    const int32_t keeperID = keeper->GetInstanceID();
    const int32_t childID = child->GetInstanceID();
    Load("Extras", -1, false);
    EXPECT_NE(Object::IDToPointer(keeperID), nullptr);
    EXPECT_NE(Object::IDToPointer(childID), nullptr);
    EXPECT_EQ(Object::IDToPointer(loose), nullptr);
    EXPECT_EQ(keeper->GetTransform()->GetSceneInternal(), nullptr);
    EXPECT_EQ(RootNames(*scenes.GetActiveScene()), std::vector<std::string>{"Extras"});

    // Activating the kept object again does not put it back into a scene; it survives the next load.
    keeper->SetActive(false);
    keeper->SetActive(true);
    EXPECT_EQ(keeper->GetTransform()->GetSceneInternal(), nullptr);
    Load("Main", -1, false);
    EXPECT_NE(Object::IDToPointer(keeperID), nullptr);
    // The child was not marked itself; it stays through two loads because its root was kept.
    EXPECT_EQ(Object::IDToPointer(childID), child);
}

TEST_F(Scenes, ASingleLoadDestroysEveryGameObjectThatIsNeitherPersistentNorMarkedToStay)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    struct Case
    {
        const char* name;
        // Name of the father, or null for a root. It must stand in an earlier row, because the
        // loop looks the father up by name and uses the result directly.
        const char* parent;
        // Flags set on the game object itself; 0 leaves the new object as it is.
        uint32_t hideFlags;
        // Marks the game object persistent by hand, as an asset would be, after taking it out of
        // its scene.
        bool persistent;
        // Calls DontDestroyOnLoad on the row's object, so it may be set for roots alone.
        bool keptAcrossLoads;
        // Whether the object must still exist after the single load.
        bool survives;
    };
    // Among the rows with plain numbers as flags, those that hold the bit 4 survive: 4 itself, 52
    // = 32 + 16 + 4 and 61 = 32 + 16 + 8 + 4 + 1, while 1 does not. The bit counts for each object
    // alone, so an unflagged child dies under a surviving father. Being kept across loads works
    // differently and covers the whole hierarchy.
    const Case cases[] = {
        {"Plain", nullptr, 0, false, false, false},
        {"Plain Child", "Plain", 0, false, false, false},
        {"Hidden In Hierarchy", nullptr, 1, false, false, false},
        {"Not Destroyed With The World", nullptr, 4, false, false, true},
        {"Its Unflagged Child", "Not Destroyed With The World", 0, false, false, false},
        {"Its Flagged Child", "Not Destroyed With The World", 4, false, false, true},
        {"Dont Save", nullptr, 52, false, false, true},
        {"Hide And Dont Save", nullptr, 61, false, false, true},
        // An asset game object (kept from the unused-assets pass that follows the load).
        {"Persistent", nullptr, Object::kDontUnloadUnusedAsset, true, false, true},
        {"Kept", nullptr, 0, false, true, true},
        {"Kept Child", "Kept", 0, false, false, true},
        {"Kept Grandchild", "Kept Child", 0, false, false, true},
    };
    // Filled in the order of the table, so ids[i] belongs to cases[i] in the checks below.
    std::vector<int32_t> ids;
    for (const Case& c : cases)
    {
        // Every object begins as a root of the active scene; the row then moves or marks it.
        GameObject* gameObject = MakeRoot(c.name);
        if (c.parent != nullptr)
            SetParent(*gameObject->GetTransform(), FindGameObject(c.parent)->GetTransform(),
                      kSetParentKeepLocal);
        if (c.hideFlags != 0)
            gameObject->SetHideFlags(c.hideFlags);
        if (c.persistent)
        {
            // A persistent object is not part of a scene, so the transform leaves the root list
            // before the mark is set. Otherwise the scene would still list it when the load takes
            // the scene apart.
            VexelScene::RemoveRootTransform(*gameObject->GetTransform());
            gameObject->SetIsPersistent(true);
        }
        if (c.keptAcrossLoads)
        {
            // This happens while the table is still being worked through, so "Kept Child" and
            // "Kept Grandchild" are attached after "Kept" was kept. Their survival shows that the
            // hierarchy counts as it stands at the load, not at the call.
            ASSERT_TRUE(scenes.DontDestroyOnLoad(*gameObject));
        }
        ids.push_back(gameObject->GetInstanceID());
    }
    const int32_t world = FindGameObject("World")->GetInstanceID();
    const int32_t runner = FindGameObject("Runner")->GetInstanceID();

    // Static so that the lambda needs no capture, and reset here because it keeps its value
    // between runs.
    static int s_LevelUnloaded;
    s_LevelUnloaded = 0;
    auto onLevelUnloaded = [] { ++s_LevelUnloaded; };
    EngineCallbacks::Get().levelUnloaded.Register(onLevelUnloaded);
    ConsoleCapture console;
    LogCapture log;
    Load("Extras", -1, false);
    EngineCallbacks::Get().levelUnloaded.Unregister(onLevelUnloaded);

    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(Object::IDToPointer(ids[i]) != nullptr, cases[i].survives) << cases[i].name;
    EXPECT_EQ(Object::IDToPointer(world), nullptr);
    EXPECT_EQ(Object::IDToPointer(runner), nullptr);
    // Leaving some objects of a hierarchy alive while others go must not raise errors or asserts
    // on the way.
    EXPECT_EQ(log.Count(kLogTypeError) + log.Count(kLogTypeAssert), 0u);
    EXPECT_EQ(s_LevelUnloaded, 1);
    // The measured time differs from run to run, so the test looks for the label and then for the
    // unit somewhere behind it, not for a number.
    const size_t unloadTime = console.Text().find("UnloadTime: ");
    ASSERT_NE(unloadTime, std::string::npos) << console.Text();
    EXPECT_NE(console.Text().find(" ms\n", unloadTime), std::string::npos);

    // The marks that kept the hierarchy are gone again; flags of their own stay.
    for (const char* name : {"Kept", "Kept Child", "Kept Grandchild"})
    {
        GameObject* kept = FindGameObject(name);
        ASSERT_NE(kept, nullptr) << name;
        // The load marks the kept hierarchy for its own use and must undo that. Both the game
        // object and its transform are checked, since each carries flags of its own.
        EXPECT_EQ(kept->GetHideFlags(), 0u) << name;
        EXPECT_EQ(kept->GetTransform()->GetHideFlags(), 0u) << name;
    }
    EXPECT_EQ(FindGameObject("Dont Save")->GetHideFlags(), 52u);
    // The surviving scene root left its scene with the scene.
    EXPECT_EQ(FindGameObject("Not Destroyed With The World")->GetTransform()->GetSceneInternal(), nullptr);
    EXPECT_EQ(RootNames(*scenes.GetActiveScene()), std::vector<std::string>{"Extras"});

    // The persistent mark was set by hand on an object made at run time, so the test takes it off
    // again before the fixture stops the engine.
    for (size_t i = 0; i < ids.size(); ++i)
        if (Object* survivor = Object::IDToPointer(ids[i]); survivor != nullptr && cases[i].persistent)
            survivor->SetIsPersistent(false);
}

TEST_F(Scenes, ASingleLoadRunsThePostLoadStepsInOrderAndAnAdditiveLoadDoesNot)
{
    std::vector<std::string>& steps = PostLoadSteps();
    steps.clear();
    // Declared before the scoped slot that points to it, so the slot is given back while the
    // device still exists.
    StateNotingDevice device;
    ScopedEngineService<GfxDevice*> gfx(&EngineServices::gfxDevice, &device);
    using Step = void (*)();
    // A lambda without captures turns into the plain function pointer that the slot holds. The
    // scoped services last until the end of the test, so both loads below run with them.
    ScopedEngineService<Step> textures(&EngineServices::releaseUnusedTemporaryRenderTextures,
                                       [] { PostLoadSteps().push_back("render textures"); });
    ScopedEngineService<Step> scripting(&EngineServices::collectScriptingGarbage,
                                        [] { PostLoadSteps().push_back("managed collection"); });
    ScopedEngineService<Step> renderers(&EngineServices::prepareRenderersAfterSceneChange,
                                        [] { PostLoadSteps().push_back("renderers"); });
    ScopedEngineService<Step> quality(&EngineServices::reapplyQualityLevel,
                                      [] { PostLoadSteps().push_back("quality level"); });
    auto onPostLoad = [] { PostLoadSteps().push_back("post-load event"); };
    auto onSceneLoaded = [](int32_t, AwakeFromLoadQueue&, int32_t)
    { PostLoadSteps().push_back("scene loaded"); };
    auto onLevelLoaded = [] { PostLoadSteps().push_back("level loaded"); };
    EngineCallbacks& callbacks = EngineCallbacks::Get();
    callbacks.scenePostLoad.Register(onPostLoad);
    callbacks.sceneLoaded.Register(onSceneLoaded);
    callbacks.levelLoaded.Register(onLevelLoaded);

    // The physics manager's slot holds a stand-in; a delayed call waits for the after-load pass,
    // beside one that waits for the frame.
    auto* physics = static_cast<WokenManager*>(
        Object::Produce(WokenManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    Object* previousPhysics = GetManagerPtrFromContext(ManagerContext::kPhysicsManager);
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, physics);
    ASSERT_NE(GetDelayedCallManagerPtr(), nullptr);
    // Static storage, because the delayed call keeps just the pointer. The frame call is still
    // waiting when the test's locals go away, so a local array would not live long enough.
    static char s_AfterLoad[] = "after-load call";
    static char s_Frame[] = "frame call";
    // This call and the next differ in their text and their mode alone, so whichever one the load
    // runs is chosen by the mode.
    GetDelayedCallManager().CallDelayed(&NoteDelayedCall, physics->GetInstanceID(), -1.0f, s_AfterLoad, 0.0f,
                                        nullptr, DelayedCallManager::kRunAfterSceneLoad);
    GetDelayedCallManager().CallDelayed(&NoteDelayedCall, physics->GetInstanceID(), -1.0f, s_Frame, 0.0f,
                                        nullptr, DelayedCallManager::kRunDynamicFrameRate);
    // A text logged once may be logged again after the load.
    LogCapture log;
    LogMessageOnce("Logged once per scene", kLogModeWarning);
    // The repeat is swallowed: up to here the text has been logged once.
    LogMessageOnce("Logged once per scene", kLogModeWarning);

    // An additive load does not clean up.
    Load("Extras", -1, true);
    // The after-load call has not run either, so an additive load does not start the pass for
    // delayed calls.
    EXPECT_EQ(steps, std::vector<std::string>{"scene loaded"});
    steps.clear();

    Load("Extras", -1, false);
    // The whole order is fixed here. The new scene is announced first, the clean-up and the
    // wake-ups follow, and the level-loaded event comes last, when all of that is finished.
    EXPECT_EQ(steps, (std::vector<std::string>{"scene loaded", "post-load event", "render textures",
                                               "device state", "managed collection", "renderers", "physics 0",
                                               "after-load call", "quality level", "level loaded"}));
    // The single load has cleared the record of texts already logged, so this one goes through. Of
    // the three calls, the first and the third are logged, which gives the 2 below.
    LogMessageOnce("Logged once per scene", kLogModeWarning);
    size_t logged = 0;
    for (const CapturedLog& entry : log.Messages())
        logged += entry.message == "Logged once per scene" ? 1 : 0;
    EXPECT_EQ(logged, 2u);

    callbacks.scenePostLoad.Unregister(onPostLoad);
    callbacks.sceneLoaded.Unregister(onSceneLoaded);
    callbacks.levelLoaded.Unregister(onLevelLoaded);
    // Two calls were queued and the load ran one of them.
    EXPECT_EQ(GetDelayedCallManager().GetCallCount(), 1u) << "the frame call still waits";
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, previousPhysics);
    DestroyObjectImmediate(physics);
}

TEST_F(Scenes, SceneRootsFollowReparenting)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    VexelScene* main = scenes.GetActiveScene();
    Load("Extras", -1, true);
    VexelScene* extras = FindScene("Extras");
    ASSERT_NE(extras, nullptr);
    // These references stay valid through the reparenting below, which changes fathers and root
    // lists but not the transforms themselves. "Prop" is used until its game object is destroyed.
    Transform& world = *FindGameObject("World")->GetTransform();
    Transform& runner = *FindGameObject("Runner")->GetTransform();
    Transform& prop = *FindGameObject("Prop")->GetTransform();

    // A new root joins the active scene at the end of its list.
    Transform& loose = *MakeRoot("Loose")->GetTransform();
    EXPECT_EQ(RootNames(*main), (std::vector<std::string>{"World", "Camera Rig", "Loose"}));

    // Getting a father takes a root out of its list.
    ASSERT_TRUE(SetParent(loose, &world, kSetParentKeepWorld));
    // A transform with a father stores no scene of its own, but the lookup through its tree still
    // finds one.
    EXPECT_EQ(loose.GetSceneInternal(), nullptr);
    EXPECT_EQ(GetTransformScene(loose), main);
    EXPECT_EQ(RootNames(*main), (std::vector<std::string>{"World", "Camera Rig"}));

    // Losing it puts the transform into the scene of its former father's tree.
    ASSERT_TRUE(SetParent(prop, nullptr, kSetParentKeepWorld));
    // The active scene is "Main", yet "Prop" stays in "Extras", because the tree it leaves decides
    // and not the active scene.
    EXPECT_EQ(prop.GetSceneInternal(), extras);
    EXPECT_EQ(RootNames(*extras), (std::vector<std::string>{"Extras", "Prop"}));
    ASSERT_TRUE(SetParent(prop, &runner, kSetParentKeepWorld));
    EXPECT_EQ(RootNames(*extras), std::vector<std::string>{"Extras"});
    ASSERT_TRUE(SetParent(prop, nullptr, kSetParentKeepLocal));
    // The same call gives another scene this time: the former father is "Runner", whose tree
    // belongs to "Main".
    EXPECT_EQ(prop.GetSceneInternal(), main);
    EXPECT_EQ(RootNames(*main), (std::vector<std::string>{"World", "Camera Rig", "Prop"}));

    // A persistent root joins no scene when it wakes.
    GameObject* stored = MakeRoot("Stored");
    // Creating the object has put it into the active scene. It is taken out first, so that the
    // wake-up called by hand below is the one step that could put it back.
    VexelScene::RemoveRootTransform(*stored->GetTransform());
    stored->GetTransform()->SetIsPersistent(true);
    stored->GetTransform()->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    EXPECT_EQ(stored->GetTransform()->GetSceneInternal(), nullptr);
    // The mark is taken off so that the object is an ordinary one again when it is destroyed.
    stored->GetTransform()->SetIsPersistent(false);
    DestroyObjectImmediate(stored);

    // A destroyed root leaves its list.
    DestroyObjectImmediate(prop.GetGameObjectPtr());
    EXPECT_EQ(RootNames(*main), (std::vector<std::string>{"World", "Camera Rig"}));

    // Merging moves the roots over and unloads the source.
    EXPECT_TRUE(scenes.MergeScenes(*extras, *main));
    // Before the merge there were two scenes. The roots of "Extras" now stand at the end of the
    // list of "Main", and the emptied scene is gone.
    EXPECT_EQ(scenes.GetSceneCount(), 1u);
    EXPECT_EQ(RootNames(*main), (std::vector<std::string>{"World", "Camera Rig", "Extras"}));
    EXPECT_EQ(FindGameObject("Extras")->GetTransform()->GetSceneInternal(), main);
}

TEST_F(Scenes, ALevelFileThatCannotBeOpenedLoadsAnEmptyScene)
{
    // "Extras" has build index 1, so its objects would come from "level1". The build settings
    // still list the scene, which is why the request is accepted and the failure appears later, at
    // the opening of the file.
    ASSERT_EQ(std::remove((m_Temp / "level1").c_str()), 0);
    LogCapture log;
    Load("Extras", -1, true);
    VexelScene* extras = FindScene("Extras");
    ASSERT_NE(extras, nullptr);
    // The operation still ends and the scene counts as loaded, so code that waits for it is not
    // left waiting.
    EXPECT_EQ(extras->GetLoadState(), VexelScene::kLoaded);
    EXPECT_EQ(extras->GetRootCount(), 0u);
    EXPECT_TRUE(
        log.Contains("The scene file 'level1' cannot be opened; the scene is loaded without its objects."));
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), 2u);
}

// One request that must be refused: the name and index as given to the load, and the exact text of
// its error.
struct UnknownSceneCase
{
    const char* name;
    int32_t buildIndex;
    const char* error;
};

TEST_F(Scenes, UnknownScenesAreRefusedWithTheirError)
{
    // The data folder has two scenes, so 2 is the first index past the end. Only -1 means that the
    // name decides: "Main" with -7 is refused for its index although the name exists, and an empty
    // name with -1 leaves nothing to go by.
    const UnknownSceneCase cases[] = {
        {"Nowhere", -1,
         "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings or the "
         "AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu File->Build "
         "Settings..."},
        {"", -1, "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"},
        {"", 2,
         "Scene with build index: 2 couldn't be loaded because it has not been added to the build "
         "settings.\nTo add a scene to the build settings use the menu File->Build Settings..."},
        // A negative index other than -1 would reach before the scene list.
        {"", -2,
         "Scene with build index: -2 couldn't be loaded because it has not been added to the build "
         "settings.\nTo add a scene to the build settings use the menu File->Build Settings..."},
        {"Main", -7,
         "Scene with build index: -7 couldn't be loaded because it has not been added to the build "
         "settings.\nTo add a scene to the build settings use the menu File->Build Settings..."},
    };
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    for (const UnknownSceneCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.buildIndex));
        // A new capture for each case, so the count of exactly one message is not disturbed by the
        // case before.
        LogCapture log;
        EXPECT_EQ(scenes.LoadSceneAsyncNameIndexInternal(c.name, c.buildIndex, false, false), nullptr);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message, c.error);
        // A refused request must not leave a half-made scene behind; "Main" is still the one
        // scene.
        EXPECT_EQ(scenes.GetSceneCount(), 1u);
    }
}

TEST_F(Scenes, FileNamesComeFromTheBuildIndex)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    SceneFileNames files;
    // The files follow from the index: 1 gives "level1" and "sharedassets1.assets".
    ASSERT_TRUE(scenes.GetSceneFileNames("", 1, files));
    EXPECT_EQ(files.scenePath, "Assets/Scenes/Extras.vexel");
    EXPECT_EQ(files.levelFile, "level1");
    EXPECT_EQ(files.sharedAssetsFile, "sharedassets1.assets");
    EXPECT_EQ(files.buildIndex, 1);
    // The scene is stored as "Extras", so the lower-case name shows that the lookup ignores case.
    ASSERT_TRUE(scenes.GetSceneFileNames("extras", -1, files));
    EXPECT_EQ(files.levelFile, "level1");
    EXPECT_FALSE(scenes.GetSceneFileNames("", 2, files));
    EXPECT_FALSE(scenes.GetSceneFileNames("", -3, files));

    // Made directly and not through Load, because the test has to look at the operation before the
    // preload manager has finished it.
    LoadSceneOperation* op = scenes.LoadSceneAsyncNameIndexInternal("", 1, true, false);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetLevelFile(), "level1");
    EXPECT_EQ(op->GetScene()->GetSharedAssetsPath(), "sharedassets1.assets");
    EXPECT_EQ(op->GetScene()->GetLoadState(), VexelScene::kLoading);
    // A scene waiting for activation stays loading.
    op->SetAllowSceneActivation(false);
    // Updates until the progress reaches 0.9, the point where the load waits for activation, with
    // at most 50 rounds so that a stuck load fails the test instead of hanging it. The one further
    // update shows that the operation does not slip past the wait.
    for (int i = 0; i < 50 && op->GetProgress() < 0.9f; ++i)
        GetPreloadManager().UpdatePreloading();
    GetPreloadManager().UpdatePreloading();
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(op->GetScene()->GetLoadState(), VexelScene::kLoading);
    // Activation is allowed again before the wait for all operations, which could not end while
    // this one is held.
    op->SetAllowSceneActivation(true);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->GetScene()->GetLoadState(), VexelScene::kLoaded);
    op->Release();
}

TEST_F(Scenes, PauseAndResume)
{
    std::vector<bool> events;
    // The callback has no captures, so it writes to the local list through this pointer and is
    // unregistered while the list exists.
    static std::vector<bool>* s_Events;
    s_Events = &events;
    auto onPause = [](bool paused) { s_Events->push_back(paused); };
    EngineCallbacks::Get().pauseChanged.Register(onPause);

    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    SetPlayerPauseState(kPlayerPaused, true);
    SetPlayerPauseState(kPlayerPaused, true);       // twice: one event
    SetPlayerPauseState(kPlayerPausedSoftly, true); // a full pause is not weakened
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    // A full pause can be ended from the platform's side as well, and it raises the matching
    // resume event.
    PlayerPauseFromPlatform(false);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    SetPlayerPauseState(kPlayerPausedSoftly, true); // soft pauses raise nothing
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPausedSoftly);
    // Leaving a soft pause raises nothing either, so the whole sequence gives just one pause and
    // one resume.
    SetPlayerPauseState(kPlayerRunning, false);
    EngineCallbacks::Get().pauseChanged.Unregister(onPause);
    EXPECT_EQ(events, (std::vector<bool>{true, false}));

    // Shutting down pauses fully and unloads every scene; then the audio module's shut-down hook
    // runs.
    NotingAudio audio;
    // With true the shut-down is forced, so no handler can turn it down.
    EXPECT_TRUE(PlayerShutdown(true));
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), 0u);
    EXPECT_EQ(FindGameObject("World"), nullptr);
    EXPECT_EQ(audio.hooks, std::vector<std::string>{"shutdown (no world)"});
}

TEST_F(Scenes, TheAudioLevelChangeHookRunsBeforeASingleLoadDestroysTheWorld)
{
    NotingAudio audio;
    Load("Extras", -1, true);
    // Checked between the two loads: an empty list here means that the entry found later comes
    // from the single load.
    EXPECT_TRUE(audio.hooks.empty()) << "an additive load keeps the world";
    Load("Extras", -1, false);
    EXPECT_EQ(audio.hooks, std::vector<std::string>{"level change (world)"});
    // The hook still saw the world and now it is gone, so the hook ran ahead of the destruction.
    EXPECT_EQ(FindGameObject("World"), nullptr);
}

// Runs the scene level's start with the data folder and returns what it printed on the console.
std::string StartSceneLevelWith(const std::string& folder, bool& started)
{
    // The start finds its files through the current directory. The directory is put back at the
    // end on success and failure alike, since no path returns early.
    EngineString previous = GetFileSystem()->SetCurrentDirectory(EngineString(folder.c_str()));
    // The console output is gathered in a temporary file, which the C library removes when it is
    // closed.
    FILE* capture = std::tmpfile();
    SetConsoleStream(capture);
    EngineStartOptions options;
    options.level = kEngineLevelScene;
    // The caller's fixture must have the services running already; this call adds the scene level.
    // The result goes out through the parameter, as the return value is the printed text.
    started = StartEngine(options);
    // The console lets go of the stream before it is read and closed here.
    SetConsoleStream(nullptr);
    std::string text;
    // A stream that was written must be repositioned before it can be read, and the text is wanted
    // from its beginning.
    std::rewind(capture);
    char buffer[512];
    size_t n;
    // Reads blocks of up to 512 bytes. The count from fread says how much of the buffer is valid,
    // so no end mark is needed, and 0 ends the loop.
    while ((n = std::fread(buffer, 1, sizeof(buffer), capture)) > 0)
        text.append(buffer, n);
    std::fclose(capture);
    GetFileSystem()->SetCurrentDirectory(previous);
    return text;
}

// Starts the engine up to its services alone. The data folder is empty, so each test can prepare
// or damage it first and then start the scene level itself.
class PlayerStartup : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelServices)); }
    void TearDown() override { StopTestEngine(); }
    TempFolder m_Temp;
};

TEST_F(PlayerStartup, PreloadDataKeepsItsListAndBundleNames)
{
    PreloadData* preload = static_cast<PreloadData*>(
        Object::Produce(PreloadData::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    TextAsset* text = static_cast<TextAsset*>(
        Object::Produce(TextAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    preload->SetName("preload");
    preload->m_Assets.push_back(PPtr<Object>(text));
    preload->m_Assets.push_back(PPtr<Object>(text)); // repeated ids stay
    // A null reference is written too, and must come back as the id 0 in its place in the list.
    preload->m_Assets.push_back(PPtr<Object>());
    preload->m_Dependencies.push_back(EngineString("characters"));
    preload->m_Dependencies.push_back(EngineString("tracks/desert"));
    SerializedFileWriter writer;
    // The numbers 1 and 2 become the objects' ids inside the file, and the lookups after the load
    // use them.
    ASSERT_TRUE(writer.AddObject(*preload, 1));
    ASSERT_TRUE(writer.AddObject(*text, 2));
    const std::string path = m_Temp / "sharedassets7.assets";
    ASSERT_TRUE(writer.WriteToFile(path.c_str(), path.c_str()));

    PersistentManager& manager = *GetPersistentManagerInstance();
    ASSERT_EQ(manager.LoadFileCompletely(path.c_str()), 0);
    // The loaded object has its own instance id, given by path and file id, so this is not the
    // object that was written above.
    Object* loaded = Object::IDToPointer(manager.GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->Is<PreloadData>());
    const PreloadData& read = static_cast<PreloadData&>(*loaded);
    EXPECT_STREQ(read.GetName(), "preload");
    const int32_t textID = manager.GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 2);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    read.GetAssetInstanceIDs(ids);
    // Order, repeats and the empty entry all survive: text, text, nothing.
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), (std::vector<int32_t>{textID, textID, 0}));
    ASSERT_EQ(read.m_Dependencies.size(), 2u);
    EXPECT_EQ(read.m_Dependencies[0], "characters");
    EXPECT_EQ(read.m_Dependencies[1], "tracks/desert");
}

TEST_F(PlayerStartup, StartsFromThePackedPlayerDataArchiveAlone)
{
    ASSERT_TRUE(BuildPlayerDataFolder(m_Temp.Path().c_str()));
    ASSERT_TRUE(PackPlayerDataArchive(m_Temp.Path().c_str()));
    // With the loose files removed, a start that succeeds can have read its data from the archive
    // alone.
    for (const char* name : kPlayerDataFiles)
        ASSERT_EQ(std::remove((m_Temp / name).c_str()), 0) << name;
    // The archives module's services stage mounts the archive of the data folder, and its stop
    // takes it out again: the fixture's services run without it, so they start again with it.
    StopTestEngine();
    // The archives module looks for the archive while the services start, so the data folder has
    // to be current during that start. It is put back right after.
    const EngineString previous = GetFileSystem()->SetCurrentDirectory(EngineString(m_Temp.Path().c_str()));
    const ModuleDescriptor* const archives[] = {&kArchivesModule};
    EngineStartOptions options;
    options.level = kEngineLevelServices;
    options.extraModules = archives;
    ASSERT_TRUE(StartEngine(options));
    GetFileSystem()->SetCurrentDirectory(previous);
    ASSERT_NE(GetFileSystem()->GetPlayerDataArchive(), nullptr);

    bool started = false;
    const std::string text = StartSceneLevelWith(m_Temp.Path(), started);
    EXPECT_TRUE(started) << text;
    // Objects from "level0" exist, so the packed copy of the first scene was read and not just the
    // managers.
    EXPECT_NE(FindGameObject("World"), nullptr);
    EXPECT_NE(FindGameObject("Camera Rig"), nullptr);
    // Goes down below the services level, so that the archives module's stop runs as well and the
    // archive is taken out.
    StopEngine(kEngineLevelObjectModel);
    EXPECT_EQ(GetFileSystem()->GetPlayerDataArchive(), nullptr);
}

TEST_F(PlayerStartup, AMissingManagersFileStopsTheStart)
{
    // Starts out as true, so the false expected below must come from the failed start.
    bool started = true;
    LogCapture log;
    // The temporary folder is still empty, so the first file the start looks for is missing.
    const std::string text = StartSceneLevelWith(m_Temp.Path(), started);
    EXPECT_FALSE(started);
    EXPECT_NE(text.find("No GlobalGameManagers file was found, quitting player!\n"), std::string::npos)
        << text;
}

TEST_F(PlayerStartup, AManagerOfTheWrongClassStopsTheStart)
{
    ASSERT_TRUE(BuildPlayerDataFolder(m_Temp.Path().c_str()));
    // A level where the managers belong: its first object is a game object, not the player settings.
    ASSERT_EQ(std::rename((m_Temp / "level0").c_str(), (m_Temp / "globalgamemanagers").c_str()), 0);
    bool started = true;
    LogCapture log;
    const std::string text = StartSceneLevelWith(m_Temp.Path(), started);
    EXPECT_FALSE(started);
    // The player settings are the first manager read, which is why the message names index #0.
    EXPECT_NE(text.find("PlayerInitEngineNoGraphics settings: Failed to load PlayerSettings (internal index "
                        "#0).\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and "
                        "platform support versions.\n"),
              std::string::npos)
        << text;
}

TEST_F(PlayerStartup, MissingPreloadDataStopsTheStart)
{
    ASSERT_TRUE(BuildPlayerDataFolder(m_Temp.Path().c_str()));
    // The managers themselves are intact, so the start gets past them and fails at the next stage.
    ASSERT_EQ(std::remove((m_Temp / "globalgamemanagers.assets").c_str()), 0);
    bool started = true;
    LogCapture log;
    const std::string text = StartSceneLevelWith(m_Temp.Path(), started);
    EXPECT_FALSE(started);
    EXPECT_NE(text.find("PlayerInitEngineGraphics: PreloadData is missing. It should always be there.\n"),
              std::string::npos)
        << text;
}
} // namespace

namespace
{
// One way to spoil "level0": what names the case in the failure output, and removeLevel0 chooses
// between deleting the file and filling it with plain text.
struct BrokenFirstSceneCase
{
    const char* what;
    bool removeLevel0;
};

// A first scene that cannot be loaded must not leave the player running an empty world as if it
// had started: the scene level's start fails with its line.
TEST_F(PlayerStartup, AFirstSceneThatCannotBeLoadedStopsTheStart)
{
    const BrokenFirstSceneCase cases[] = {{"missing", true}, {"unreadable", false}};
    for (const BrokenFirstSceneCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a folder of its own, so the damage done for one does not carry over to
        // the next.
        TempFolder folder;
        ASSERT_TRUE(BuildPlayerDataFolder(folder.Path().c_str()));
        const std::string level0 = folder / "level0";
        if (c.removeLevel0)
            ASSERT_EQ(std::remove(level0.c_str()), 0);
        else
        {
            // Opening for writing empties the old level, so nothing of the valid file remains
            // behind the text.
            FILE* file = std::fopen(level0.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fputs("this is not a serialized file, only a few bytes of text", file);
            // Closed before the start, so that the bytes have really reached the file when the
            // engine reads it.
            std::fclose(file);
        }
        bool started = true;
        LogCapture log;
        const std::string text = StartSceneLevelWith(folder.Path(), started);
        EXPECT_FALSE(started);
        EXPECT_NE(text.find("The first scene could not be loaded from \"level0\", quitting player!\n"),
                  std::string::npos)
            << text;
        // The failed start is taken back to the services level, the state the next case expects to
        // begin from.
        StopEngine(kEngineLevelServices);
    }
}

// Replaces the one occurrence of `from` in the file by `to` (of the same length).
void ReplaceInFile(const std::string& path, const std::string& from, const std::string& to)
{
    // The file is changed as raw bytes. With equal lengths, everything behind the replaced text
    // keeps its position, so stored offsets and sizes still fit.
    ASSERT_EQ(from.size(), to.size());
    std::string bytes;
    {
        // The inner block closes the input before the same path is opened for writing.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << path;
    // A second occurrence would make it unclear which one was meant, so it fails the test instead
    // of changing just the first.
    ASSERT_EQ(bytes.find(from, at + 1), std::string::npos) << path;
    bytes.replace(at, from.size(), to);
    // The temporary stream is closed at the end of the statement, so the new bytes are on hand for
    // whoever opens the file next.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Stopping the scene level closes the files its start opened: a second start in the same process,
// on another data folder, reads that folder's managers and first scene, not the first folder's.
TEST_F(PlayerStartup, ASecondStartReadsItsOwnDataFolder)
{
    TempFolder first, second;
    ASSERT_TRUE(BuildPlayerDataFolder(first.Path().c_str()));
    ASSERT_TRUE(BuildPlayerDataFolder(second.Path().c_str()));
    // Both paths are 24 characters long, as ReplaceInFile needs. The changed path marks the second
    // folder's managers, and the other objects in "level0" mark its first scene.
    ReplaceInFile(second / "globalgamemanagers", kPlayerDataScenes[0], "Assets/Scenes/Home.vexel");
    ASSERT_TRUE(WriteLevelOfGameObjects(second.Path().c_str(), "level0", 3));

    bool started = false;
    std::string text = StartSceneLevelWith(first.Path(), started);
    ASSERT_TRUE(started) << text;
    ASSERT_NE(GetBuildSettingsPtr(), nullptr);
    EXPECT_STREQ(GetBuildSettingsPtr()->GetScenePathAt(0).c_str(), kPlayerDataScenes[0]);
    EXPECT_NE(FindGameObject("World"), nullptr);
    StopEngine(kEngineLevelServices);
    // The name is the same relative one for both folders, so a stream left open here would answer
    // for the second folder with the first one's data.
    EXPECT_FALSE(GetPersistentManagerInstance()->IsStreamLoaded("globalgamemanagers"));

    text = StartSceneLevelWith(second.Path(), started);
    ASSERT_TRUE(started) << text;
    ASSERT_NE(GetBuildSettingsPtr(), nullptr);
    EXPECT_STREQ(GetBuildSettingsPtr()->GetScenePathAt(0).c_str(), "Assets/Scenes/Home.vexel");
    // "World" exists in the first folder's level alone, so its absence and the presence of "Object
    // 0" together show which file was read.
    EXPECT_EQ(FindGameObject("World"), nullptr);
    EXPECT_NE(FindGameObject("Object 0"), nullptr);
}

// What a script that cancels the quit in its "OnApplicationQuit" handler does.
class QuitCanceller : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(QuitCanceller, Vexel::Component)
public:
    QuitCanceller(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
};

// A message callback that needs none of its arguments: being called is enough to cancel.
void CancelTheQuit(Object*, int32_t, MessageData&)
{
    CancelPlayerQuit();
}

void InitializeQuitCanceller()
{
    // Ties the handler to the class and not to one object, so any game object with this component
    // objects to the quit.
    GetMessageHandler().RegisterMessageCallback(*QuitCanceller::GetTypeStatic(), kOnApplicationQuit,
                                                &CancelTheQuit, kOnApplicationQuit.parameterType);
}

void RegisterQuitCanceller()
{
    // The initializer is passed along with the registration, because the message callback needs
    // the class's type.
    RegisterObjectClass<QuitCanceller>(ClassID::FirstTest + 311, {&InitializeQuitCanceller});
}

// Notes, through the world's teardown events, which objects are still alive at each step.
class NotedAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(NotedAsset, NamedObject)
public:
    NotedAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~NotedAsset() override;
};

// Shared by the noted classes and the world callbacks, so that their entries form one common
// order. The shut-down fixture empties it.
std::vector<std::string>& Teardown()
{
    static std::vector<std::string> s_Teardown;
    return s_Teardown;
}

NotedAsset::~NotedAsset()
{
    // The name belongs to the base class, which is still whole while this destructor's body runs.
    Teardown().push_back(std::string("asset ") + GetName());
}

// A component that notes when it goes, under the name of its game object: when its game object is
// destroyed (the memory may be freed later, on the batch-delete thread) or when it is deleted
// directly, whichever comes first.
class NotedComponent : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(NotedComponent, Vexel::Component)
public:
    NotedComponent(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    ~NotedComponent() override;
    // The usual way of going: the note is made when the destruction starts, not when the memory is
    // freed, so the order in the list does not depend on the other thread.
    void WillDestroyComponent() override { Note(); }
    // Can be reached twice for one object, from WillDestroyComponent and again from the
    // destructor; the flag lets the first one count.
    void Note()
    {
        if (!m_Noted)
            Teardown().push_back(m_Note);
        m_Noted = true;
    }
    // A copy of the game object's name. The destructor may run after the game object is gone, so
    // it cannot ask for the name then.
    std::string m_Note;
    bool m_Noted = false;
};

// When set, a noted component's memory is freed only once the gate opens; freed components are
// counted (on whichever thread frees them).
Gate* s_HoldNotedFreeing = nullptr;
// Atomic because the batch-delete thread raises it while the test's thread reads it.
std::atomic<int> s_NotedFreed{0};

NotedComponent::~NotedComponent()
{
    // Adds an entry only if the component was deleted without WillDestroyComponent.
    Note();
    // Waits before the count is raised, so a component held at the gate does not count as freed.
    if (s_HoldNotedFreeing != nullptr)
        s_HoldNotedFreeing->Wait();
    s_NotedFreed.fetch_add(1);
}

GameObject* MakeNoted(const char* name)
{
    // A result of null is passed on unchanged, and the callers check for it before they use the
    // object.
    GameObject* gameObject = CreateGameObject(name, "Transform", "NotedComponent", nullptr);
    if (gameObject != nullptr)
        gameObject->QueryComponent<NotedComponent>()->m_Note = name;
    return gameObject;
}

void NoteBeforeWorldDestroyed()
{
    Teardown().push_back("before world destroyed");
}

void NoteObjectsDestroyed()
{
    Teardown().push_back("objects destroyed");
}

// Takes the place of RegisterSceneTestClasses for the shut-down tests, whose world contains the
// noted classes and the quit canceller.
void RegisterTeardownClasses()
{
    RegisterQuitCanceller();
    RegisterObjectClass<NotedAsset>(ClassID::FirstTest + 312);
    RegisterObjectClass<NotedComponent>(ClassID::FirstTest + 313);
}

class PlayerShutdownTests : public Scenes
{
protected:
    // Repeats the steps of the base fixture with other classes registered. The base version must
    // not run as well, since it would start the engine a second time; its TearDown and its members
    // are used as they are.
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices, &RegisterTeardownClasses));
        ASSERT_TRUE(BuildPlayerDataFolder(m_Temp.Path().c_str()));
        m_PreviousFolder = GetFileSystem()->SetCurrentDirectory(EngineString(m_Temp.Path().c_str()));
        EngineStartOptions options;
        options.level = kEngineLevelScene;
        ASSERT_TRUE(StartEngine(options));
        // The list is static and still holds what earlier tests wrote, including entries from the
        // stopping of their engines.
        Teardown().clear();
    }
};
} // namespace

template <class TransferFunction> void QuitCanceller::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(QuitCanceller)
template <class TransferFunction> void NotedAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(NotedAsset)
template <class TransferFunction> void NotedComponent::Transfer(TransferFunction& transfer)
{
    // The note and its flag are not transferred; they are set at run time by MakeNoted and by the
    // component itself.
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(NotedComponent)

namespace
{
TEST_F(PlayerShutdownTests, AQuitThatAScriptCancelsGoesOnOnlyWhenForced)
{
    ASSERT_NE(CreateGameObject("Objector", "Transform", "QuitCanceller", nullptr), nullptr);
    EXPECT_FALSE(PlayerShutdown(false));
    // The player goes on running as before, so a refused quit does not leave it paused.
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_NE(FindGameObject("World"), nullptr) << "a cancelled quit leaves the scenes loaded";
    // The same objector is still in the world, so its handler no longer has a say once the quit is
    // forced.
    EXPECT_TRUE(PlayerShutdown(true));
    EXPECT_EQ(FindGameObject("World"), nullptr);
}

TEST_F(PlayerShutdownTests, WithoutAnObjectionTheQuitGoesOn)
{
    EXPECT_TRUE(PlayerShutdown(false));
    // Requested and confirmed are two states: a handler can step in between them, and here none
    // does.
    EXPECT_TRUE(IsPlayerQuitRequested());
    EXPECT_TRUE(IsPlayerQuitConfirmed());
    EXPECT_EQ(FindGameObject("World"), nullptr);
}

// The world's objects go to the batch-delete thread, which is held in the first one's destructor
// until well after the shut-down began: the quit goes on only once they are freed.
TEST_F(PlayerShutdownTests, TheWorldsObjectsAreFreedBeforeTheQuitGoesOn)
{
    // Without the thread the memory would be freed on this one, and the wait that the test is
    // about would not take place.
    ASSERT_TRUE(IsBatchDeleteThreadRunning());
    ASSERT_NE(MakeNoted("Slow"), nullptr);
    Gate hold;
    s_HoldNotedFreeing = &hold;
    s_NotedFreed = 0;
    // The gate has to be opened from another thread, because this one is inside the shut-down by
    // then. The 50 milliseconds give a shut-down that does not wait the time to return early and
    // be noticed.
    std::thread opener(
        [&hold]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            hold.Open();
        });
    EXPECT_TRUE(PlayerShutdown(true));
    // Read before the join. A shut-down that came back too soon shows 0 here, while after the join
    // the component might have been freed in the meantime.
    const int freed = s_NotedFreed.load();
    opener.join();
    // Cleared after the shut-down and the join, before the local gate goes away; components freed
    // later then pass without waiting.
    s_HoldNotedFreeing = nullptr;
    EXPECT_EQ(freed, 1) << "the component of \"Slow\" is freed when the shut-down returns";
}

TEST_F(PlayerShutdownTests, TheWorldIsTornDownInPasses)
{
    GameObject* plain = MakeNoted("Plain");
    GameObject* child = MakeNoted("Child");
    GameObject* hidden = MakeNoted("Hidden");
    GameObject* kept = MakeNoted("Kept");
    ASSERT_TRUE(plain != nullptr && child != nullptr && hidden != nullptr && kept != nullptr);
    ASSERT_TRUE(SetParent(*child->GetTransform(), plain->GetTransform(), kSetParentKeepWorld));
    hidden->SetHideFlags(kHideFlagDontDestroyWithWorld);
    kept->SetIsPersistent(true);
    auto* flagged = static_cast<NotedAsset*>(
        Object::Produce(NotedAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // The destructor writes this name, which gives the entry "asset Flagged".
    flagged->SetName("Flagged");
    flagged->SetHideFlags(kHideFlagDontDestroyWithWorld);
    // The managers are destroyed with the world, so the id is read now and looked up afterwards.
    const int32_t settings = GetManagerPtrFromContext(ManagerContext::kPlayerSettings)->GetInstanceID();

    EngineCallbacks::Get().beforeWorldDestroyed.Register(&NoteBeforeWorldDestroyed);
    EngineCallbacks::Get().objectsDestroyed.Register(&NoteObjectsDestroyed);
    DestroyWorld();
    EngineCallbacks::Get().beforeWorldDestroyed.Unregister(&NoteBeforeWorldDestroyed);
    EngineCallbacks::Get().objectsDestroyed.Unregister(&NoteObjectsDestroyed);

    // Pass 1 takes the plain root with its child; pass 2 the hidden root; pass 3 the persistent
    // one; pass 4 what is flagged and not a game object.
    const std::vector<std::string>& steps = Teardown();
    // Joined into one line for the failure message, as a wrong count alone would not show which
    // step is missing.
    std::string all;
    for (const std::string& step : steps)
        all += step + "; ";
    // The seven are the opening event, "Plain", "Child", "Hidden", "Kept", the event after the
    // objects and the asset.
    ASSERT_EQ(steps.size(), 7u) << all;
    EXPECT_EQ(steps[0], "before world destroyed");
    // Father and child go in the same pass, and their order inside it is left open.
    EXPECT_TRUE((steps[1] == "Plain" && steps[2] == "Child") || (steps[1] == "Child" && steps[2] == "Plain"));
    EXPECT_EQ(steps[3], "Hidden");
    EXPECT_EQ(steps[4], "Kept");
    // The event falls between the game objects and the flagged asset, so its listeners can still
    // find such assets alive.
    EXPECT_EQ(steps[5], "objects destroyed");
    EXPECT_EQ(steps[6], "asset Flagged");

    dynamic_array<Object*> left(kMemTempAlloc);
    // Asks for the base type, so objects of every class are counted, not just game objects.
    Object::FindObjectsOfType(*Object::GetTypeStatic(), left);
    EXPECT_TRUE(left.empty()) << left.size() << " objects left";
    EXPECT_EQ(Object::IDToPointer(settings), nullptr);
    // The slots must be emptied along with the managers, or they would point to destroyed objects.
    for (int32_t index = 0; index < ManagerContext::kManagerCount; ++index)
        EXPECT_EQ(GetManagerPtrFromContext(index), nullptr) << "manager " << index;
}

// An asset loaded from a file is deleted by the teardown's passes: the persistent manager forgets its
// id with it, so the id no longer names the file's object (it named a freed object before).
TEST_F(PlayerShutdownTests, TheTeardownMakesTheAssetsItDeletesUnpersistent)
{
    const std::string path = m_Temp / "deletedbytheteardown.assets";
    {
        auto* text = static_cast<TextAsset*>(
            Object::Produce(TextAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        text->SetName("deleted by the teardown");
        SerializedFileWriter writer;
        ASSERT_TRUE(writer.AddObject(*text, 1));
        ASSERT_TRUE(writer.WriteToFile(path.c_str(), path.c_str()));
        // The object that was written is removed, so the one loaded below comes from the file.
        DestroyObjectImmediate(text);
    }
    PersistentManager& manager = *GetPersistentManagerInstance();
    const int32_t id = manager.GetInstanceIDFromPathAndFileID(path.c_str(), 1);
    Object* loaded = manager.LoadObject(id);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->IsPersistent());
    std::set<int32_t> ids;
    manager.GetLoadedInstanceIDsOfFile(path.c_str(), ids);
    // Shows that the id is known before the teardown; without this the check at the end would also
    // pass for an id that was never mapped.
    ASSERT_EQ(ids.count(id), 1u);

    DestroyWorld();

    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    FileObjectID location;
    EXPECT_FALSE(manager.InstanceIDToFileObjectID(id, location)) << "the deleted asset's id stays mapped";
}

// A loading thread inside LoadFileCompletelyThreaded holds the persistent manager's main lock and
// then asks for the object-creation lock; the teardown holds the object-creation lock while its
// events run. The hook below lets the loader take the main lock exactly while the teardown holds
// the creation lock: the teardown must not then wait for the main lock.
struct TeardownLoad
{
    // Guards both flags, and the condition variable signals a change of either. Each side sets its
    // own flag and waits for the other's.
    std::mutex mutex;
    std::condition_variable changed;
    bool teardownLocked = false; // the teardown runs its events under the creation lock
    bool loaderLocked = false;   // the loader holds the main lock
};
// The world event takes no argument, so the hook reaches the test's state through this pointer. It
// is valid while the hook is registered.
TeardownLoad* g_TeardownLoad = nullptr;

// Registered for objectsDestroyed, so it runs on the tearing-down thread under the creation lock.
// It does not return until the loader has the main lock, which fixes the one order of locking that
// matters.
void LetTheLoaderIn()
{
    std::unique_lock<std::mutex> lock(g_TeardownLoad->mutex);
    g_TeardownLoad->teardownLocked = true;
    g_TeardownLoad->changed.notify_all();
    // Waiting releases the mutex, so the loader can set its flag. The condition is checked before
    // sleeping as well, so a signal that came early is not missed.
    g_TeardownLoad->changed.wait(lock, [] { return g_TeardownLoad->loaderLocked; });
}

TEST_F(PlayerShutdownTests, AThreadedLoadDuringTheTeardownFinishesWithIt)
{
    const std::string path = m_Temp / "loadedduringteardown.assets";
    {
        auto* text = static_cast<TextAsset*>(
            Object::Produce(TextAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        text->SetName("loaded during the teardown");
        SerializedFileWriter writer;
        ASSERT_TRUE(writer.AddObject(*text, 1));
        ASSERT_TRUE(writer.WriteToFile(path.c_str(), path.c_str()));
    }
    PersistentManager& manager = *GetPersistentManagerInstance();

    TeardownLoad state;
    g_TeardownLoad = &state;
    // Begins at -1, so the 0 expected below can come from a load that ran to its end.
    std::atomic<int32_t> loadResult{-1};
    std::thread loader(
        [&]
        {
            {
                std::unique_lock<std::mutex> lock(state.mutex);
                // Holds the loader back until the teardown has the creation lock; otherwise the
                // load could be over before the two meet.
                state.changed.wait(lock, [&] { return state.teardownLocked; });
            }
            manager.Lock(); // as LoadFileCompletelyThreaded takes it, before it clears the loaded ids
            {
                std::lock_guard<std::mutex> lock(state.mutex);
                state.loaderLocked = true;
                // Tells the hook while the main lock is already held, so the teardown goes on with
                // both locks in different hands.
                state.changed.notify_all();
            }
            LoadProgress progress;
            // Needs the creation lock on the way and so may have to wait for the teardown. The
            // main lock is already held by this thread and is taken again inside the call.
            loadResult =
                manager.LoadFileCompletelyThreaded(path.c_str(), nullptr, nullptr, -1, false, progress);
            manager.Unlock();
        });
    // A deadlock never returns: the watchdog ends the run with the reason instead of hanging it.
    std::atomic<bool> finished{false};
    std::thread watchdog(
        [&]
        {
            // 600 rounds of 100 milliseconds give a limit of about 60 seconds, and a finished test
            // is noticed within one round.
            for (int i = 0; i < 600 && !finished; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!finished)
            {
                std::fprintf(stderr, "The world teardown and a threaded load deadlocked.\n");
                // Ends the process at once, without running destructors or exit handlers, which
                // could block on the same locks.
                std::_Exit(1);
            }
        });

    EngineCallbacks::Get().objectsDestroyed.Register(&LetTheLoaderIn);
    DestroyWorld();
    EngineCallbacks::Get().objectsDestroyed.Unregister(&LetTheLoaderIn);
    // The loader is joined before the flag is set, so the watchdog covers a load that hangs after
    // the teardown has returned.
    loader.join();
    finished = true;
    watchdog.join();
    // Cleared once the hook is unregistered and the loader has ended, before the state on the
    // stack goes away.
    g_TeardownLoad = nullptr;

    EXPECT_EQ(loadResult.load(), 0);
    // A threaded load leaves its objects waiting to be taken over, so the lookup by id follows
    // after this step.
    manager.IntegrateAllLoadedObjects();
    Object* loaded = Object::IDToPointer(manager.GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(static_cast<TextAsset*>(loaded)->GetName(), "loaded during the teardown");
}

TEST_F(PlayerShutdownTests, TheBuiltinResourceFilesAreRemapped)
{
    PersistentManager& manager = *GetPersistentManagerInstance();
    const EngineString application = GetFileSystem()->GetApplicationContentsPath();
    // This file maps to the application's own "Data" folder, not to the player's data folder.
    EXPECT_EQ(manager.RemapToAbsolutePath("Library/vexel default resources"),
              application + "/Data/vexel default resources");
    // The match ignores case, and the result is the fixed spelling. Unlike the file above, this
    // one stays a relative path.
    EXPECT_EQ(manager.RemapToAbsolutePath("RESOURCES/Vexel_Builtin_Extra"), "Resources/vexel_builtin_extra");
}
} // namespace
