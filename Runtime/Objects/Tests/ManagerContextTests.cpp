#include <gtest/gtest.h>
#include <string>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Tests/ObjectTestClasses.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/FakePersistentManager.h"
#include "TestSupport/LogCapture.h"

using namespace ObjectsTest;

namespace
{
const char* const kManagersFile = "globalgamemanagers";
const char* const kAssetsFile = "globalgamemanagers.assets";

std::string FailedLoadText(const char* className, int index)
{
    return std::string("Failed to load ") + className + " (internal index #" + std::to_string(index) +
           ").\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform "
           "support "
           "versions.";
}

class Managers : public ObjectModelTest
{
protected:
    // The file's object for a slot sits at local identifier slot + 1.
    void Put(int32_t slot, const RTTI* type) { m_Files.AddObject(kManagersFile, slot + 1, type); }

    void PutFirstManagers()
    {
        Put(ManagerContext::kPlayerSettings, PlayerSettings::GetTypeStatic());
        Put(ManagerContext::kInputManager, InputManager::GetTypeStatic());
        Put(ManagerContext::kBuildSettings, BuildSettings::GetTypeStatic());
        Put(ManagerContext::kGraphicsSettings, GraphicsSettings::GetTypeStatic());
        Put(ManagerContext::kQualitySettings, QualitySettings::GetTypeStatic());
        Put(ManagerContext::kRuntimeInitializeOnLoadManager, RuntimeInitializeOnLoadManager::GetTypeStatic());
    }

    FakePersistentManager m_Files;
};

using PreloadAssetsReader = void (*)(Object&, dynamic_array<int32_t>&);

void ListTwoAssets(Object&, dynamic_array<int32_t>& out)
{
    out.push_back(70);
    out.push_back(71);
}
} // namespace

TEST_F(Managers, TheFirstSixManagersLoadIntoTheirSlots)
{
    PutFirstManagers();
    EngineString error("not yet");
    LoadFirstGlobalManagers(error, kManagersFile);
    EXPECT_TRUE(error.empty()) << error.c_str();
    EXPECT_TRUE(GetManagerFromContext(ManagerContext::kPlayerSettings)->Is<PlayerSettings>());
    EXPECT_TRUE(GetManagerFromContext(ManagerContext::kInputManager)->Is<InputManager>());
    EXPECT_TRUE(GetManagerFromContext(ManagerContext::kRuntimeInitializeOnLoadManager)
                    ->Is<RuntimeInitializeOnLoadManager>());
    EXPECT_FALSE(ManagerContextHasManager(ManagerContext::kTimeManager));
    EXPECT_EQ(m_Files.GetObjectsLoaded(), 6);
    EXPECT_TRUE(GetManagerFromContext(ManagerContext::kPlayerSettings)->IsPersistent());
}

TEST_F(Managers, AFirstManagerWhoseClassTheBuildLacksIsPassedOver)
{
    PutFirstManagers();
    m_Files.AddObject(kManagersFile, ManagerContext::kGraphicsSettings + 1, nullptr); // not even listed data
    const RTTI* graphics = GetManagerContext().m_ManagerTypes[ManagerContext::kGraphicsSettings];
    GetManagerContext().m_ManagerTypes[ManagerContext::kGraphicsSettings] = nullptr;
    EngineString error("not yet");
    LoadFirstGlobalManagers(error, kManagersFile);
    GetManagerContext().m_ManagerTypes[ManagerContext::kGraphicsSettings] = graphics;
    EXPECT_TRUE(error.empty()) << error.c_str();
    EXPECT_FALSE(ManagerContextHasManager(ManagerContext::kGraphicsSettings));
    EXPECT_TRUE(ManagerContextHasManager(ManagerContext::kQualitySettings));
    EXPECT_EQ(m_Files.GetObjectsLoaded(), 5);
}

TEST_F(Managers, AMissingFirstManagerStopsTheLoadWithItsText)
{
    PutFirstManagers();
    m_Files.AddObject(kManagersFile, ManagerContext::kBuildSettings + 1, nullptr); // listed, cannot be loaded
    EngineString error;
    LoadFirstGlobalManagers(error, kManagersFile);
    EXPECT_EQ(std::string(error.c_str()), FailedLoadText("BuildSettings", 10));
    EXPECT_FALSE(ManagerContextHasManager(ManagerContext::kBuildSettings));
    // Loading stopped there: GraphicsSettings (the next one) was not loaded.
    EXPECT_FALSE(ManagerContextHasManager(ManagerContext::kGraphicsSettings));
    EXPECT_EQ(m_Files.GetObjectsLoaded(), 2);
}

TEST_F(Managers, AFirstManagerOfTheWrongClassIsRefusedAndItsSlotStaysEmpty)
{
    PutFirstManagers();
    Put(ManagerContext::kInputManager, TimeManager::GetTypeStatic());
    EngineString error;
    LoadFirstGlobalManagers(error, kManagersFile);
    EXPECT_EQ(std::string(error.c_str()), FailedLoadText("InputManager", 1));
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kInputManager), nullptr);
    EXPECT_TRUE(ManagerContextHasManager(ManagerContext::kPlayerSettings));
}

TEST_F(Managers, WithoutAPersistentManagerNothingLoads)
{
    FakePersistentManager* none = nullptr;
    IPersistentManager* previous = InstallPersistentManager(none);
    EngineString error;
    LoadFirstGlobalManagers(error, kManagersFile);
    EXPECT_EQ(std::string(error.c_str()), FailedLoadText("PlayerSettings", 0));
    InstallPersistentManager(previous);
}

TEST_F(Managers, TheSecondLoadRefusesManagersOfTheWrongClass)
{
    PutFirstManagers();
    Put(ManagerContext::kTimeManager, TimeManager::GetTypeStatic());
    Put(ManagerContext::kQualitySettings, TimeManager::GetTypeStatic()); // corrupt data
    m_Files.AddObject(kAssetsFile, 1, PreloadData::GetTypeStatic());
    m_Files.AddObject(kAssetsFile, 2, TestAsset::GetTypeStatic()); // the preload list names it below
    ScopedEngineService<PreloadAssetsReader> reader(&EngineServices::preloadAssets, &ListTwoAssets);

    EngineString error;
    LogCapture log;
    LoadGlobalManagers(error, kManagersFile, kAssetsFile, 0xFFFFFFFFu);
    EXPECT_TRUE(error.empty()) << error.c_str();
    EXPECT_TRUE(GetManagerFromContext(ManagerContext::kTimeManager)->Is<TimeManager>());
    EXPECT_TRUE(GetManagerFromContext(ManagerContext::kInputManager)->Is<InputManager>());
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kQualitySettings), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "The data file holds a TimeManager where the QualitySettings belongs (internal "
              "index #11); it is not used. Most likely data file is corrupted.");
    // Slots whose class the build lacks are never asked for (TagManager is not registered here).
    EXPECT_EQ(m_Files.FindInstanceID(kManagersFile, ManagerContext::kTagManager + 1), 0);
    EXPECT_EQ(m_Files.GetBatchLoadedIDs(), (std::vector<int32_t>{70, 71}));
    ASSERT_EQ(m_Files.GetFinishedFiles().size(), 1u);
    EXPECT_EQ(m_Files.GetFinishedFiles()[0], kAssetsFile);

    // The mask selects slots.
    GetManagerContext().m_Managers[ManagerContext::kTimeManager] = nullptr;
    LoadGlobalManagers(error, kManagersFile, kAssetsFile, 1u << ManagerContext::kPlayerSettings);
    EXPECT_FALSE(ManagerContextHasManager(ManagerContext::kTimeManager));

    m_Files.SetFinishLoadingFails(true);
    LoadGlobalManagers(error, kManagersFile, kAssetsFile, 0xFFFFFFFFu);
    EXPECT_STREQ(error.c_str(), "PlayerInitEngineGraphics: Loading game manager assets failed");
}

TEST_F(Managers, MissingPreloadDataIsReported)
{
    ScopedEngineService<PreloadAssetsReader> reader(&EngineServices::preloadAssets, &ListTwoAssets);
    EngineString error;
    LoadGlobalManagers(error, kManagersFile, kAssetsFile, 0xFFFFFFFFu);
    EXPECT_STREQ(error.c_str(), "PreloadData is missing. It should always be there.");

    m_Files.AddObject(kAssetsFile, 1, TestAsset::GetTypeStatic()); // not a PreloadData
    LoadGlobalManagers(error, kManagersFile, kAssetsFile, 0xFFFFFFFFu);
    EXPECT_STREQ(error.c_str(), "PreloadData is missing. It should always be there.");
    EXPECT_TRUE(m_Files.GetFinishedFiles().empty());
}

TEST_F(Managers, ADestroyedManagerLeavesItsSlot)
{
    TimeManager* time = Create<TimeManager>();
    SetManagerPtrInContext(ManagerContext::kTimeManager, time);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kTimeManager), time);
    EXPECT_STREQ(time->GetName(), "TimeManager");
    EXPECT_TRUE(time->IsGameManagerFlag());
    Object::DeleteObjectInternal(time);
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kTimeManager), nullptr);
    EXPECT_EQ(GetManagerPtrFromContext(-1), nullptr);
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kManagerCount), nullptr);
}

TEST_F(Managers, SlotsKnowTheirClassesAndRefuseOthers)
{
    EXPECT_EQ(GetManagerContext().m_ManagerTypes[ManagerContext::kTimeManager], TimeManager::GetTypeStatic());
    EXPECT_EQ(GetManagerContext().m_ManagerTypes[ManagerContext::kRenderSettings],
              RenderSettings::GetTypeStatic());
    EXPECT_EQ(GetManagerContext().m_ManagerTypes[ManagerContext::kTagManager], nullptr);
    EXPECT_STREQ(GetManagerClassName(ManagerContext::kNavMeshSettings), "NavMeshSettings");
    EXPECT_STREQ(GetManagerClassName(ManagerContext::kCrashReportManager), "CrashReportManager");

    TimeManager* time = Create<TimeManager>();
    LogCapture log;
    SetManagerPtrInContext(ManagerContext::kInputManager, time);
    EXPECT_FALSE(ManagerContextHasManager(ManagerContext::kInputManager));
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    RenderSettings* render = Create<RenderSettings>();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, render);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kRenderSettings), render);
    EXPECT_STREQ(render->GetName(), ""); // level managers have no name
}

TEST_F(Managers, ManagersTransferOnlyTheirClassRoot)
{
    TimeManager* source = Create<TimeManager>();
    TimeManager* copy = Create<TimeManager>();
    TimeManager* swapped = Create<TimeManager>();
    EXPECT_TRUE(ObjectTransferRoundTrips(*source, *copy, *swapped));
    EXPECT_EQ(WriteObject(*source).size(), 0u);
}
