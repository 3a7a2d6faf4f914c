#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Device/DeviceFolders.h"
#include <filesystem>
#include <memory>
#include "Runtime/Objects/Object.h"
#include "Runtime/Memory/DynamicArray.h"
#include <string>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/SceneLoading/LoadSceneOperation.h"
#include "Runtime/SceneLoading/PreloadManager.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

void QorvRegisterProgram();

namespace
{
// The engine at the services level with the script runtime on the tests' program, whose data
// folder holds "Metadata/global-metadata.dat"; stopped again in the opposite order.
// extraClasses registers a test's own engine classes (or is null).
bool StartServicesAndRuntime(void (*extraClasses)() = nullptr)
{
    if (!StartTestEngine(kEngineLevelServices, extraClasses))
        return false;
    const std::string data =
        std::filesystem::path(SKARROW_TESTS_METADATA).parent_path().parent_path().string();
    const char* const arguments[] = {"SkarrowTests"};
    QorvRegisterProgram();
    return InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments);
}

void StopServicesAndRuntime()
{
    qorv::gc::GarbageCollector::Collect();
    qorv::gc::GarbageCollector::WaitForPendingFinalizers();
    StopTestEngine();
    ShutdownScriptingRuntime();
}

// Writing the data folder is about half of a test's start, and its files are the same for every
// test of a kind (with or without the game's data files). The first test of each kind in the
// process writes it into a folder that lives as long as the process, in an engine and runtime of
// their own that stop again (the runtime runs while the folder is written, as in the data
// builder's program), so that no test starts on what the writing left in memory; every test gets
// a copy of its own in its temporary folder, which it may change as it likes.
bool CopyBuiltDataFolder(const std::string& into, bool withGameData)
{
    static std::unique_ptr<TempFolder> built[2];
    std::unique_ptr<TempFolder>& source = built[withGameData ? 1 : 0];
    if (source == nullptr)
    {
        auto folder = std::make_unique<TempFolder>();
        if (!StartServicesAndRuntime())
            return false;
        const bool written = BuildPlayerDataFolder(folder->Path().c_str(), nullptr, withGameData);
        StopServicesAndRuntime();
        if (!written)
            return false;
        source = std::move(folder);
    }
    std::error_code error;
    std::filesystem::copy(source->Path(), into,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    EXPECT_FALSE(error) << "copying " << source->Path() << " to " << into << ": " << error.message();
    return !error;
}
} // namespace

void SkarrowEngineTest::SetUp()
{
    // The engine's start sets the stack-trace settings from the player settings and the tests run
    // in play, as the player does; both go back to what they were when the test ends.
    for (int type = 0; type < kStackTraceLogTypeCount; ++type)
        m_StackTraces[type] = GetStackTraceLogType(type);
    m_WasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(true);
    ASSERT_TRUE(CopyBuiltDataFolder(m_Temp.Path(), m_WithGameData));
    // Every test has a device of its own: what one test saves (the player profile, the player
    // preferences, caches) is never read by the next, whatever their order.
    ASSERT_TRUE(SetDeviceRootFolder((m_Temp.Path() + "/device").c_str()));
    m_DeviceRootSet = true;
    ASSERT_TRUE(StartServicesAndRuntime(m_ExtraClasses));
    m_RuntimeStarted = true;
    m_PreviousFolder = GetFileSystem()->SetCurrentDirectory(EngineString(m_Temp.Path().c_str()));
    EngineStartOptions options;
    options.level = kEngineLevelScene;
    m_Started = StartEngine(options);
    ASSERT_TRUE(m_Started);
    // The player's folder names the engine's and the game's assemblies; the tests' classes are in
    // a third, which the manager opens when it wakes again.
    CilManager& manager = GetCilManager();
    dynamic_array<EngineString> names = manager.GetAssemblyNames();
    names.push_back(EngineString("SkarrowTests.dll"));
    manager.SetAssemblyNames(names);
    manager.AwakeFromLoad(0);
    m_Log.Clear();
}

void SkarrowEngineTest::TearDown()
{
    // The managed handles of coroutines give their native coroutine back when finalised: a
    // collection and its finalisers run while the engine still runs, so none outlives it.
    if (m_RuntimeStarted)
    {
        qorv::gc::GarbageCollector::Collect();
        qorv::gc::GarbageCollector::WaitForPendingFinalizers();
    }
    StopTestEngine();
    if (!m_PreviousFolder.empty())
        GetFileSystem()->SetCurrentDirectory(m_PreviousFolder);
    if (m_RuntimeStarted)
        ShutdownScriptingRuntime();
    if (m_DeviceRootSet)
        SetDeviceRootFolder(nullptr);
    for (int type = 0; type < kStackTraceLogTypeCount; ++type)
        SetStackTraceLogType(type, m_StackTraces[type]);
    SetIsWorldPlaying(m_WasPlaying);
}

QorvClass* SkarrowEngineTest::TestClass(const char* name)
{
    QorvClass* klass = Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", name);
    EXPECT_NE(klass, nullptr) << name;
    return klass;
}

QorvClass* SkarrowEngineTest::GameClass(const char* name)
{
    QorvClass* klass = Scripting::FindClassOptional("Skarrow.dll", "Skarrow", name);
    EXPECT_NE(klass, nullptr) << name;
    return klass;
}

void SkarrowEngineTest::RunFrames(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        RunPlayerFrame(true);
}

void SkarrowEngineTest::LoadScene(int32_t buildIndex)
{
    LoadSceneOperation* op =
        GetRuntimeSceneManager().LoadSceneAsyncNameIndexInternal("", buildIndex, false, false);
    ASSERT_NE(op, nullptr);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(op->IsDone());
    op->Release();
}

QorvObject* SkarrowEngineTest::NewObjectWith(const char* name, QorvClass* script)
{
    GameObject* made = CreateGameObject(name, "Transform", nullptr);
    if (made == nullptr || script == nullptr)
        return nullptr;
    EngineString error;
    Vexel::Component* component = AddComponentFromScripting(*made, script, &error);
    EXPECT_TRUE(error.empty()) << error.c_str();
    return component != nullptr ? Scripting::GetOrCreateManagedObject(component) : nullptr;
}

Object* SkarrowEngineTest::Native(QorvObject* managed)
{
    return ScriptingWrapper::GetCachedPointer(managed);
}

GameObject* SkarrowEngineTest::GameObjectOf(QorvObject* component)
{
    auto* native = dynamic_cast<Vexel::Component*>(Native(component));
    return native != nullptr ? native->GetGameObjectPtr() : nullptr;
}

int32_t SkarrowEngineTest::CountGameObjectsNamed(const char* name)
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(*GameObject::GetTypeStatic(), found);
    int32_t count = 0;
    for (Object* object : found)
        count += std::string(object->GetName()) == name ? 1 : 0;
    return count;
}

std::string SkarrowEngineTest::RaisedBy(const std::function<void()>& body)
{
    QorvException* raised = qorv::test::Raised(body);
    if (raised == nullptr)
        return "";
    return qorv::test::ClassName(&raised->object) + ": " + qorv::test::Utf8(raised->message);
}
