#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Managers/TagManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/SerializedFile/TextAsset.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/TestRuntime.h"

void QorvRegisterProgram();

namespace
{
// The game's behaviours the scripting manager knows as script assets.
constexpr const char* kScriptClasses[] = {"RealTimeClock", "TimeUtil"};

double s_Now = 0.0;
double TestClock()
{
    return s_Now;
}

template <class T> T* ProduceManager(int32_t slot)
{
    Object* object = Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    SetManagerPtrInContext(slot, object);
    return static_cast<T*>(object);
}
} // namespace

void GameServicesTest::SetUp()
{
    ASSERT_TRUE(SetDeviceRootFolder(m_Device.Path().c_str()));
    s_Now = 10.0;
    TimeManager::SetClock(&TestClock);
    const std::string data =
        std::filesystem::path(SKARROW_TESTS_METADATA).parent_path().parent_path().string();
    const char* const arguments[] = {"SkarrowTests"};
    QorvRegisterProgram();
    ASSERT_TRUE(InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments));
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    m_Manager = ProduceManager<CilManager>(ManagerContext::kCilManager);
    ASSERT_NE(m_Manager, nullptr);
    dynamic_array<EngineString> names(kMemString);
    names.push_back(EngineString("VexelEngine.dll"));
    names.push_back(EngineString("Skarrow.dll"));
    names.push_back(EngineString("SkarrowTests.dll"));
    m_Manager->SetAssemblyNames(names);
    {
        // What the engine assembly lacks of the core class table is logged here, outside the tests.
        LogCapture quiet;
        m_Manager->AwakeFromLoad(0);
    }
    for (const char* name : kScriptClasses)
    {
        CilScript* script = CreateCilScriptForClass(GameClass(name));
        ASSERT_NE(script, nullptr) << name;
        m_Manager->AddScript(*script);
    }
    ProduceManager<TagManager>(ManagerContext::kTagManager);
    ProduceManager<DelayedCallManager>(ManagerContext::kDelayedCallManager);
    m_Time = ProduceManager<TimeManager>(ManagerContext::kTimeManager);
    m_Time->Reset();
    m_Time->AwakeFromLoad(0);
    m_Time->ResetTime(true);
    m_Resources = ProduceManager<ResourceManager>(ManagerContext::kResourceManager);
    AddTextResource("Localization/Strings_English", FixtureBytes("Strings_English.txt"));
    AddTextResource("Localization/Strings_German", FixtureBytes("Strings_German.txt"));
    GetEngineServices().timeClocks = &m_Clocks;
    SetIsWorldPlaying(true);
}

void GameServicesTest::TearDown()
{
    SetIsWorldPlaying(false);
    GetEngineServices().timeClocks = nullptr;
    for (int32_t id : m_Assets)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectImmediate(object);
    SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    StopTestEngine();
    ShutdownScriptingRuntime();
    TimeManager::SetClock(nullptr);
    PlayerPrefs::Release();
    SetDeviceRootFolder(nullptr);
}

QorvClass* GameServicesTest::GameClass(const char* name)
{
    return Scripting::FindClassOptional("Skarrow.dll", "Skarrow", name);
}

void GameServicesTest::AddTextResource(const std::string& path, const std::string& bytes)
{
    auto* asset = static_cast<TextAsset*>(
        Object::Produce(TextAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetScript(bytes.data(), bytes.size(), false);
    m_Assets.push_back(asset->GetInstanceID());
    std::string lower = path;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    m_Resources->AddResource(lower.c_str(), PPtr<Object>(asset));
}

std::string GameServicesTest::FixtureBytes(const char* name)
{
    std::ifstream file(std::filesystem::path(SKARROW_TESTS_DATA) / name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void GameServicesTest::AdvanceClock(double seconds)
{
    s_Now += seconds;
}

void GameServicesTest::Frame(double seconds)
{
    s_Now += seconds;
    m_Time->Update();
}

std::string GameServicesTest::Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

std::string GameServicesTest::FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

std::string GameServicesTest::RaisedText(QorvException* raised)
{
    return qorv::test::ClassName(&raised->object) + ": " + qorv::test::Utf8(raised->message);
}
