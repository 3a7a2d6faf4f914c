// VexelEngine.Application's facts and folders, screenshots, URLs and the advertising identifier;
// VexelEngine.AsyncOperation over a native operation; Resources loads by path; scenes by handle;
// the argument checks of AssetBundle.LoadAsset; LayerMask names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fstream>
#include <string>
#include "EngineTests/AdvertisingRecorder.h"
#include "EngineTests/GenericInstances.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Device/OpenedURLs.h"
#include "Runtime/Cil/Bindings/AsyncOperationBindings.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Connect/AdsIdRequestQueue.h"
#include "Runtime/Connect/ConnectTestHooks.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"
#include "Runtime/Screenshot/Screenshot.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/TempFolder.h"
#include "VexelEngine/Scene.h"

namespace
{
using qorv::test::Utf8;

// Runs each test with the device root in a temporary folder, so the folders and screenshot paths
// asked for here stay out of the real ones.
class ApplicationFacts : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        SetDeviceRootFolder(m_Temp.Path().c_str());
    }
    void TearDown() override
    {
        // Screenshot requests, opened URLs and the device root are process-wide, so they are put
        // back here for the tests that follow, even after a failed ASSERT.
        ReleaseScreenshotState();
        ClearOpenedURLs();
        SetDeviceRootFolder(nullptr);
        EngineScriptsTest::TearDown();
    }
    static const QorvMethod* App(const char* name, std::initializer_list<const char*> parameters = {})
    {
        return Member("VexelEngine.Application", name, parameters);
    }
    static std::string Text(const char* getter) { return Utf8(Call<QorvString*>(App(getter))); }
    // A delegate of Application.AdvertisingIdentifierCallback over a static method of the recorder.
    static QorvObject* AdsCallback(const char* method)
    {
        // The class is nested in Application, hence the slash in the name used for the lookup; the
        // managed parameter lists elsewhere write the same type with a plus sign.
        QorvClass* callbackClass = EngineClass("Application/AdvertisingIdentifierCallback");
        QorvObject* callback = qorv::codegen::New(callbackClass);
        // `New` only allocates, so the two-argument delegate constructor is called by hand. It
        // takes a target, null because the recorder's methods are static, and the method passed as
        // an integer.
        qorv::codegen::CallMethod<void>(
            qorv::vm::Class::GetMethodFromName(callbackClass, ".ctor", 2), callback,
            static_cast<QorvObject*>(nullptr),
            reinterpret_cast<intptr_t>(Member("EngineTests.AdvertisingRecorder", method,
                                              {"System.String", "System.Boolean", "System.String"})));
        return callback;
    }

    TempFolder m_Temp;
};

bool IsFolder(const std::string& path)
{
    // A path that does not exist and a path to a regular file both answer false.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

TEST_F(ApplicationFacts, ThePlayersFactsAreThoseOfTheIPhonePlayer)
{
    EXPECT_EQ(Call<int32_t>(App("get_platform")), 8);
    EXPECT_FALSE(Call<bool>(App("get_isEditor")));
    EXPECT_FALSE(Call<bool>(App("get_isWebPlayer")));
    EXPECT_TRUE(Call<bool>(App("get_isPlaying")));
    EXPECT_EQ(Text("get_vexelVersion"), "5.5.1v1");
    EXPECT_EQ(Call<int32_t>(App("get_installMode")), 0);
    EXPECT_EQ(Text("get_installerName"), "");
    Call<void>(App("set_targetFrameRate", {"System.Int32"}), 30);
    EXPECT_EQ(Call<int32_t>(App("get_targetFrameRate")), 30);
    // Puts the setting to -1 after the round trip, so the 30 does not stay behind in later tests.
    Call<void>(App("set_targetFrameRate", {"System.Int32"}), -1);
    const QorvMethod* set =
        App("SetStackTraceLogType", {"VexelEngine.LogType", "VexelEngine.StackTraceLogType"});
    const QorvMethod* get = App("GetStackTraceLogType", {"VexelEngine.LogType"});
    // The setting is global, so the value found is kept and written back once the round trip has
    // been checked.
    const int32_t before = Call<int32_t>(get, 3);
    Call<void>(set, 3, 0);
    EXPECT_EQ(Call<int32_t>(get, 3), 0);
    Call<void>(set, 3, before);
    // 1 is written and 0 is read back, which shows that the value was not stored under the unknown
    // type.
    Call<void>(set, 9, 1); // no such log type: nothing
    EXPECT_EQ(Call<int32_t>(get, 9), 0);
    // The answer depends on the device that runs the test, so only its range is checked.
    const int32_t language = Call<int32_t>(App("get_systemLanguage"));
    EXPECT_TRUE(language >= 0 && language <= 42);
}

TEST_F(ApplicationFacts, QuitAsksTheInputManagerToEndThePlayer)
{
    Object* object = Object::Produce(InputManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    auto* input = static_cast<InputManager*>(object);
    Call<void>(App("Quit")); // without an input manager: nothing
    // The same call now finds a manager. It only raises the quit and unload requests, so the test
    // process carries on.
    SetManagerPtrInContext(ManagerContext::kInputManager, input);
    Call<void>(App("Quit"));
    EXPECT_TRUE(input->IsQuitRequested());
    EXPECT_TRUE(input->IsUnloadRequested());
}

// The folders are made under the device root; one that cannot be made is an error the scripts
// hear, and its path is still answered, never "".
TEST_F(ApplicationFacts, FolderQueriesMakeTheirFolderOrFailLoudly)
{
    const std::string documents = Text("get_persistentDataPath");
    EXPECT_EQ(documents, m_Temp.Path() + "/Documents");
    EXPECT_TRUE(IsFolder(documents));
    EXPECT_EQ(Text("get_temporaryCachePath"), m_Temp.Path() + "/Library/Caches");
    EXPECT_FALSE(Text("get_dataPath").empty());

    // The stream is a temporary, closed at the end of the statement, so the file is on disk before
    // it is used as the root. No folder can be made beneath a regular file.
    std::ofstream(m_Temp / "file") << "not a folder";
    LogCapture log;
    SetDeviceRootFolder((m_Temp / "file").c_str());
    // Whatever setting the root may have logged is dropped, so the single error counted below
    // belongs to the query.
    log.Clear();
    const std::string blocked = Text("get_persistentDataPath");
    EXPECT_EQ(blocked, m_Temp.Path() + "/file/Documents");
    ASSERT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_NE(log.Messages()[0].message.find("Could not create the folder"), std::string::npos);
    EXPECT_FALSE(IsFolder(blocked));
}

// A screenshot name with a path separator or ".." is refused with an error; a plain name lands in
// the documents folder.
TEST_F(ApplicationFacts, ScreenshotNamesMustBePlainFileNames)
{
    const QorvMethod* capture = App("CaptureScreenshot", {"System.String", "System.Int32"});
    // The names cover a climb to the parent, a subfolder, a backslash, the bare parent name and
    // the empty name.
    for (const char* name : {"../escape.png", "shots/one.png", "a\\b.png", "..", ""})
    {
        SCOPED_TRACE(name);
        // A new capture for each name, so that one error is counted per refusal and not a running
        // total.
        LogCapture log;
        Call<void>(capture, qorv::codegen::NewString(name), int32_t(1));
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
        EXPECT_FALSE(IsScreenshotRequested());
    }
    // A super size of 40 is accepted but limited: the pending request holds 16.
    Call<void>(capture, qorv::codegen::NewString("shot.png"), int32_t(40));
    ASSERT_TRUE(IsScreenshotRequested());
    EXPECT_EQ(std::string(GetPendingScreenshotPath().c_str()), m_Temp.Path() + "/Documents/shot.png");
    EXPECT_EQ(GetPendingScreenshotSuperSize(), 16);
}

TEST_F(ApplicationFacts, URLsAndTheAdvertisingIdentifierGoToThePlatform)
{
    Call<void>(App("OpenURL", {"System.String"}), qorv::codegen::NewString("https://example.invalid/page"));
    ASSERT_EQ(GetOpenedURLs().size(), 1u);
    EXPECT_EQ(GetOpenedURLs()[0], "https://example.invalid/page");

    // Set before the request, because the callback reports the identifier and tracking flag in
    // force when the request is answered.
    SetDeviceAdvertisingIdentifier("ad-id", true);
    QorvClass* callbackClass = EngineClass("Application/AdvertisingIdentifierCallback");
    ASSERT_NE(callbackClass, nullptr);
    QorvObject* callback = qorv::codegen::New(callbackClass);
    qorv::codegen::CallMethod<void>(
        qorv::vm::Class::GetMethodFromName(callbackClass, ".ctor", 2), callback,
        static_cast<QorvObject*>(nullptr),
        reinterpret_cast<intptr_t>(Member("EngineTests.AdvertisingRecorder", "Received",
                                          {"System.String", "System.Boolean", "System.String"})));
    QorvClass* recorder = TestClass("AdvertisingRecorder");
    // The statics are reached directly and not through managed code, so the class is initialised
    // explicitly before they are read or written.
    qorv::vm::Class::Init(recorder);
    EngineTests_AdvertisingRecorder_Statics(recorder)->calls = 0;
    EXPECT_TRUE(Call<bool>(
        App("RequestAdvertisingIdentifierAsync", {"VexelEngine.Application+AdvertisingIdentifierCallback"}),
        callback));
    auto* statics = EngineTests_AdvertisingRecorder_Statics(recorder);
    // The count is read straight after the request returns, so the delegate has to be called
    // within the request, not in a later frame.
    EXPECT_EQ(statics->calls, 1);
    EXPECT_EQ(Utf8(statics->lastIdentifier), "ad-id");
    EXPECT_TRUE(statics->lastTracking);
}

// Script requests go through the services client's queue: each request tells the delegates queued
// so far once, a null delegate is skipped, a throwing one does not stop the next, and every
// request answers true.
TEST_F(ApplicationFacts, AdvertisingIdentifierRequestsTellEachDelegateOnce)
{
    ASSERT_NE(GetEngineServices().applicationScripting, nullptr);
    const QorvMethod* request =
        App("RequestAdvertisingIdentifierAsync", {"VexelEngine.Application+AdvertisingIdentifierCallback"});
    QorvClass* recorder = TestClass("AdvertisingRecorder");
    qorv::vm::Class::Init(recorder);
    auto* statics = EngineTests_AdvertisingRecorder_Statics(recorder);
    // The recorder's statics outlive a test, so every counter checked below starts from 0 here.
    statics->calls = statics->otherCalls = statics->throwingCalls = 0;

    // No identifier: "" and the platform's tracking flag.
    SetDeviceAdvertisingIdentifier("", true);
    EXPECT_TRUE(Call<bool>(request, AdsCallback("Received")));
    EXPECT_EQ(statics->calls, 1);
    EXPECT_EQ(Utf8(statics->lastIdentifier), "");
    EXPECT_TRUE(statics->lastTracking);
    EXPECT_EQ(Utf8(statics->lastError), "");

    // Two requests in a row: each calls only its own delegate.
    SetDeviceAdvertisingIdentifier("ad-5", false);
    // `calls` stays at 1 while `otherCalls` becomes 1: the delegate of the earlier request has
    // left the queue and is not told twice.
    EXPECT_TRUE(Call<bool>(request, AdsCallback("ReceivedOther")));
    EXPECT_EQ(statics->calls, 1);
    EXPECT_EQ(statics->otherCalls, 1);
    EXPECT_TRUE(Call<bool>(request, AdsCallback("Received")));
    EXPECT_EQ(statics->calls, 2);
    EXPECT_EQ(statics->otherCalls, 1);
    EXPECT_EQ(Utf8(statics->lastIdentifier), "ad-5");
    EXPECT_FALSE(statics->lastTracking);

    // A null delegate is skipped; a throwing one is logged and the next still runs.
    EXPECT_TRUE(Call<bool>(request, static_cast<QorvObject*>(nullptr)));
    LogCapture log;
    EXPECT_TRUE(Call<bool>(request, AdsCallback("ReceivedAndThrows")));
    EXPECT_EQ(statics->throwingCalls, 1);
    EXPECT_GE(log.Count(kLogTypeException), 1u);
    // The delegate that threw must leave the queue too, or the next request would call it again.
    EXPECT_EQ(GetAdsIdRequestQueue()->GetQueuedScriptCount(), 0u);
    // The platform's identifier is global and is emptied again for later tests.
    SetDeviceAdvertisingIdentifier("", false);
}

// Delegates queued by requests whose refresh failed are told with the next request, in order: a
// throwing one does not stop those behind it, a null one is skipped.
TEST_F(ApplicationFacts, AThrowingDelegateDoesNotStopTheDelegatesBehindIt)
{
    QorvClass* recorder = TestClass("AdvertisingRecorder");
    qorv::vm::Class::Init(recorder);
    auto* statics = EngineTests_AdvertisingRecorder_Statics(recorder);
    statics->calls = statics->throwingCalls = 0;
    const QorvMethod* request =
        App("RequestAdvertisingIdentifierAsync", {"VexelEngine.Application+AdvertisingIdentifierCallback"});
    // Set here, not only at its first use: a repeated run starts with the refresh failing again.
    static bool s_RefreshWorks;
    // Being static, the flag can be read by the hook's lambda without a capture, and changing it
    // later switches the refresh from failing to working.
    s_RefreshWorks = false;
    SetAdsIdRefreshHook([] { return s_RefreshWorks; });
    // A failed refresh still answers true to the script; the delegate waits in the queue, and so
    // does the null one, which makes the count 2.
    EXPECT_TRUE(Call<bool>(request, AdsCallback("ReceivedAndThrows")));
    EXPECT_TRUE(Call<bool>(request, static_cast<QorvObject*>(nullptr)));
    EXPECT_EQ(statics->throwingCalls, 0);
    EXPECT_EQ(GetAdsIdRequestQueue()->GetQueuedScriptCount(), 2u);
    s_RefreshWorks = true;
    LogCapture log;
    // This request brings the queue to three entries: the throwing delegate, the null one and
    // "Received". The working refresh then goes through them in that order and leaves the queue
    // empty.
    EXPECT_TRUE(Call<bool>(request, AdsCallback("Received")));
    SetAdsIdRefreshHook(nullptr);
    EXPECT_EQ(statics->throwingCalls, 1);
    EXPECT_EQ(statics->calls, 1);
    EXPECT_GE(log.Count(kLogTypeException), 1u);
    EXPECT_EQ(GetAdsIdRequestQueue()->GetQueuedScriptCount(), 0u);
}

TEST_F(ApplicationFacts, NameToLayerAnswersMinusOneForAnUnknownName)
{
    const QorvMethod* nameToLayer = Member("VexelEngine.LayerMask", "NameToLayer", {"System.String"});
    EXPECT_EQ(Call<int32_t>(nameToLayer, qorv::codegen::NewString("Default")), 0);
    // Layer 0 is a real layer, so an unknown name needs an answer that cannot be mistaken for it.
    EXPECT_EQ(Call<int32_t>(nameToLayer, qorv::codegen::NewString("No Such Layer")), -1);
}

namespace
{
// An operation that keeps the priority it is given and says when it is gone.
class PriorityOperation final : public AsyncOperation
{
public:
    explicit PriorityOperation(bool* destroyed) : AsyncOperation(kMemTempAlloc), m_Destroyed(destroyed) {}
    bool IsDone() const override { return true; }
    float GetProgress() const override { return 1.0f; }
    int32_t GetPriority() const override { return m_Priority; }
    void SetPriority(int32_t priority) override { m_Priority = priority; }

protected:
    // Protected, so a test cannot delete the operation directly and has to go through its
    // reference. The flag it writes must outlive the operation.
    ~PriorityOperation() override { *m_Destroyed = true; }

private:
    bool* m_Destroyed;
    // Starts at a value that is neither 0 nor 4, so both priorities read back in the test must
    // have been written by the setter.
    int32_t m_Priority = 3;
};
} // namespace

// A negative priority is logged and 0 set; InternalDestroy releases the one reference; a handle
// without an operation raises "GetRef".
TEST_F(ApplicationFacts, AsyncOperationsOwnOneReferenceAndRefuseNegativePriorities)
{
    bool destroyed = false;
    // Allocated under the same memory label that the constructor hands to the base class.
    auto* operation = new (LabelNewTag{kMemTempAlloc, 16, __FILE__, __LINE__}) PriorityOperation(&destroyed);
    // The managed object takes over the operation's one reference, which is why the test never
    // releases it itself.
    QorvObject* managed = Scripting::NewManagedAsyncOperation(operation, EngineClass("AsyncOperation"));
    ASSERT_NE(managed, nullptr);
    const QorvMethod* setPriority = Member("VexelEngine.AsyncOperation", "set_priority", {"System.Int32"});
    const QorvMethod* getPriority = Member("VexelEngine.AsyncOperation", "get_priority", {});
    {
        LogCapture log;
        Call<void>(setPriority, managed, int32_t(-5));
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message.rfind("Priority can't be set to negative value", 0), 0u);
    }
    // The refused -5 does not leave the old 3 in place; the priority becomes 0.
    EXPECT_EQ(Call<int32_t>(getPriority, managed), 0);
    Call<void>(setPriority, managed, int32_t(4));
    EXPECT_EQ(Call<int32_t>(getPriority, managed), 4);
    EXPECT_TRUE(Call<bool>(Member("VexelEngine.AsyncOperation", "get_isDone", {}), managed));
    Call<void>(Member("VexelEngine.AsyncOperation", "InternalDestroy", {}), managed);
    // Destroyed within the call, which shows that the managed object held the last reference.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(RaisedBy([&] { Call<int32_t>(getPriority, managed); }),
              "System.NullReferenceException: GetRef");
    // The handle was emptied by the first call, so a second one must neither raise nor release
    // again.
    Call<void>(Member("VexelEngine.AsyncOperation", "InternalDestroy", {}),
               managed); // nothing more to release
}

// Paths with backslashes and capitals find the lower-case entry; a component type gives that
// component of the prefab's root; no type finds any engine object; a null type raises.
TEST_F(ApplicationFacts, ResourcesLoadNormalisesThePathAndFindsComponentsOfPrefabs)
{
    QorvObject* runner = qorv::codegen::New(EngineClass("GameObject"));
    // The constructor is called by hand, since `New` only allocates; it creates the native game
    // object that the next statement fetches.
    Call<void>(Member("VexelEngine.GameObject", ".ctor", {"System.String"}), runner,
               qorv::codegen::NewString("Runner"));
    Object* native = ScriptingWrapper::GetCachedPointer(runner);
    Object* made = Object::Produce(ResourceManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    auto* resources = static_cast<ResourceManager*>(made);
    // The entry is stored in lower case. The loads below reach it as "Prefabs\\Runner",
    // "PREFABS/RUNNER" and "prefabs/Runner", so it is the requested path that gets normalised.
    resources->AddResource("prefabs/runner", PPtr<Object>(native));
    SetManagerPtrInContext(ManagerContext::kResourceManager, resources);

    const QorvMethod* load = Member("VexelEngine.Resources", "Load", {"System.String", "System.Type"});
    // Compared by pointer: the load must give back the very managed object made above, not a new
    // wrapper for the same native one.
    EXPECT_EQ(Call<QorvObject*>(load, qorv::codegen::NewString("Prefabs\\Runner"),
                                TypeOf(EngineClass("GameObject"))),
              runner);
    QorvObject* transform =
        Call<QorvObject*>(load, qorv::codegen::NewString("PREFABS/RUNNER"), TypeOf(EngineClass("Transform")));
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->klass, EngineClass("Transform"));
    // The generic form of Load is called through its compiled instance for Transform and has to
    // find the same managed object as the call that passes a type.
    EXPECT_EQ(reinterpret_cast<QorvObject*>(VexelEngine_Resources_Load_String_2__VexelEngine_Transform(
                  qorv::codegen::NewString("prefabs/Runner"), nullptr)),
              transform);
    EXPECT_EQ(Call<QorvObject*>(Member("VexelEngine.Resources", "Load", {"System.String"}),
                                qorv::codegen::NewString("prefabs/runner")),
              runner);
    // A path without an entry gives null and does not raise, unlike the null type below.
    EXPECT_EQ(Call<QorvObject*>(load, qorv::codegen::NewString("prefabs/walker"),
                                TypeOf(EngineClass("GameObject"))),
              nullptr);
    EXPECT_EQ(
        RaisedBy(
            [&]
            { Call<QorvObject*>(load, qorv::codegen::NewString("x"), static_cast<QorvObject*>(nullptr)); }),
        "System.NullReferenceException: (null)");
    // A null array is passed through as null and not turned into an empty one.
    EXPECT_EQ(VexelEngine_Resources_ConvertObjects__VexelEngine_Transform(nullptr, nullptr), nullptr);
    {
        LogCapture log;
        // A game object is not an asset that can be unloaded on its own, so the call only logs its
        // one message.
        Call<void>(Member("VexelEngine.Resources", "UnloadAsset", {"VexelEngine.Object"}), runner);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message.rfind("UnloadAsset can only be used on assets;", 0), 0u);
    }
    // The context is global, so the manager made for this test is taken out again.
    SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
}

TEST_F(ApplicationFacts, ScenesCompareByHandleAndWithoutAManagerThereAreNone)
{
    QorvClass* sceneClass =
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine.SceneManagement", "Scene");
    QorvClass* managerClass =
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine.SceneManagement", "SceneManager");
    // The optional lookups are checked before use, since the class pointers are passed on to every
    // call below.
    ASSERT_TRUE(sceneClass != nullptr && managerClass != nullptr);
    // Plain handles that belong to no loaded scene, which is enough because comparison and hash
    // use nothing but the number.
    VexelEngine_SceneManagement_Scene_t seven{7};
    VexelEngine_SceneManagement_Scene_t eight{8};
    // Scene is a value type: the instance is passed by address, while the argument is an object
    // and has to be boxed.
    const QorvMethod* equals = MethodNamed(sceneClass, "Equals");
    EXPECT_TRUE(Call<bool>(equals, &seven, qorv::codegen::Box(sceneClass, seven)));
    EXPECT_FALSE(Call<bool>(equals, &seven, qorv::codegen::Box(sceneClass, eight)));
    // The text matches the handle, but an object of another type is never equal to a scene.
    EXPECT_FALSE(Call<bool>(equals, &seven, qorv::codegen::NewString("7")));
    EXPECT_EQ(Call<int32_t>(MethodNamed(sceneClass, "GetHashCode"), &seven), 7);
    EXPECT_EQ(Call<QorvString*>(MethodNamed(sceneClass, "get_name"), &seven), nullptr);
    // Without a manager the queries give empty answers instead of raising: a null name, a scene
    // with handle 0 and no operation.
    EXPECT_EQ(Call<VexelEngine_SceneManagement_Scene_t>(MethodNamed(managerClass, "GetActiveScene")).m_Handle,
              0);
    EXPECT_EQ(Call<QorvObject*>(MethodNamed(managerClass, "LoadSceneAsync"), qorv::codegen::NewString("x"),
                                int32_t(0)),
              nullptr);
}

TEST_F(ApplicationFacts, LoadAssetChecksItsArgumentsBeforeTheBundle)
{
    // Allocated without a constructor, so it has no engine object behind it. Any call that got
    // past the argument checks would raise the null reference expected at the end.
    QorvObject* bundle = qorv::codegen::New(EngineClass("AssetBundle"));
    const QorvMethod* loadAsset =
        Member("VexelEngine.AssetBundle", "LoadAsset", {"System.String", "System.Type"});
    QorvObject* type = TypeOf(EngineClass("Transform"));
    // Only the start of the text is compared, as the rest of the message is not of interest. The
    // prefixes still tell the cases apart, because "System.ArgumentException" does not match
    // "System.ArgumentNullException".
    EXPECT_EQ(RaisedBy([&] { Call<QorvObject*>(loadAsset, bundle, static_cast<QorvString*>(nullptr), type); })
                  .rfind("System.ArgumentNullException", 0),
              0u);
    EXPECT_EQ(RaisedBy([&] { Call<QorvObject*>(loadAsset, bundle, qorv::codegen::NewString(""), type); })
                  .rfind("System.ArgumentException", 0),
              0u);
    // With a valid name the type is the next thing checked, still ahead of the bundle.
    EXPECT_EQ(RaisedBy(
                  [&] {
                      Call<QorvObject*>(loadAsset, bundle, qorv::codegen::NewString("a"),
                                        static_cast<QorvObject*>(nullptr));
                  })
                  .rfind("System.ArgumentNullException", 0),
              0u);
    // Both arguments are valid now, so the missing engine object is finally what raises.
    EXPECT_EQ(RaisedBy([&] { Call<QorvObject*>(loadAsset, bundle, qorv::codegen::NewString("a"), type); })
                  .rfind("System.NullReferenceException", 0),
              0u)
        << "a bundle without its engine object";
}
