// The scripting manager as the player gets it: the script runtime started on the tests' engine
// assembly, the data builder's folder as the data folder, and the engine's scene level, which loads
// the global managers from "globalgamemanagers" and wakes them.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Object.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

void QorvRegisterProgram();

namespace
{
int s_RegisterUECatcherCalls = 0;

void RegisterUECatcher()
{
    ++s_RegisterUECatcherCalls;
}

size_t CountContaining(const LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const CapturedLog& entry : log.Messages())
        count += entry.message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

class ScriptingManagerStartup : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        ASSERT_TRUE(BuildPlayerDataFolder(m_Temp.Path().c_str()));
        // The player's start: the runtime's data folder holds "Metadata/global-metadata.dat".
        const std::string data =
            std::filesystem::path(CIL_TEST_METADATA).parent_path().parent_path().string();
        const char* const arguments[] = {"CilStartupTests"};
        QorvRegisterProgram();
        ASSERT_TRUE(InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments));
        m_RuntimeStarted = true;
        s_RegisterUECatcherCalls = 0;
        Scripting::RegisterInternalCall("VexelEngine.UnhandledExceptionHandler::RegisterUECatcher",
                                        reinterpret_cast<const void*>(&RegisterUECatcher));
        m_PreviousFolder = GetFileSystem()->SetCurrentDirectory(EngineString(m_Temp.Path().c_str()));
        m_Log.Clear(); // what building the folder logged
        EngineStartOptions options;
        options.level = kEngineLevelScene;
        m_Started = StartEngine(options);
    }
    void TearDown() override
    {
        StopTestEngine();
        GetFileSystem()->SetCurrentDirectory(m_PreviousFolder);
        if (m_RuntimeStarted)
            ShutdownScriptingRuntime();
    }

    TempFolder m_Temp;
    EngineString m_PreviousFolder;
    LogCapture m_Log; // what the start logged
    bool m_Started = false;
    bool m_RuntimeStarted = false;
};

TEST_F(ScriptingManagerStartup, TheManagerWakesWithTheBuildersAssembliesAndBuildsItsTables)
{
    ASSERT_TRUE(m_Started);
    CilManager* manager = GetCilManagerPtr();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetAssemblyNames().size(), 1u);
    EXPECT_EQ(manager->GetAssemblyNames()[0], "VexelEngine.dll");

    const CilAssemblyImages& images = GetCilAssemblyImages();
    ASSERT_EQ(images.GetCount(), 1u);
    ASSERT_NE(images.GetImage(0), nullptr);
    EXPECT_STREQ(qorv::vm::Image::GetName(images.GetImage(0)), "VexelEngine.dll");
    EXPECT_EQ(s_RegisterUECatcherCalls, 1);

    const CommonScriptingClasses& common = manager->GetCommonClasses();
    EXPECT_EQ(common.engineImage, images.GetImage(0));
    EXPECT_EQ(common.systemObject, qorv_defaults.objectClass);
    EXPECT_EQ(common.int32, qorv_defaults.int32Class);
    EXPECT_NE(common.iEnumerator, nullptr);
    EXPECT_NE(common.iEnumeratorMoveNext.method, nullptr);
    EXPECT_NE(common.iDisposableDispose.method, nullptr);
    ASSERT_NE(common.singleArray, nullptr);
    EXPECT_EQ(qorv::vm::Class::GetElementClass(common.singleArray), qorv_defaults.singleClass);

    // The engine type CilBehaviour has no class of its own in the tests' assembly: it maps to
    // Behaviour's, which maps back only to Behaviour.
    QorvClass* behaviour = manager->FindClass("VexelEngine.dll", "VexelEngine", "Behaviour");
    ASSERT_NE(behaviour, nullptr);
    const RTTI* cilBehaviourType = Object::ClassIDToRTTI(ClassID::CilBehaviour);
    EXPECT_EQ(GetScriptingClassMaps().GetClassForTypeIndex(cilBehaviourType->typeIndex), behaviour);
    EXPECT_EQ(GetScriptingClassMaps().GetTypeForClass(behaviour), Object::ClassIDToRTTI(ClassID::Behaviour));
    EXPECT_EQ(manager->GetMessageArgumentType(qorv_defaults.int32Class)->persistentTypeID, 100000);
}

TEST_F(ScriptingManagerStartup, TheCoreClassTableIsBuiltOnceAndLogsItsMissingRequiredClasses)
{
    ASSERT_TRUE(m_Started);
    EXPECT_EQ(CountContaining(m_Log, "Unable to find type [VexelEngine.dll]VexelEngine.Gradient"), 1u);
    // An optional class is missing silently.
    EXPECT_EQ(CountContaining(m_Log, "VexelEngine.WWW"), 0u);
    EXPECT_NE(GetCoreScriptingClasses()->object, nullptr);
    EXPECT_EQ(GetCoreScriptingClasses()->gradient, nullptr);
}
} // namespace
