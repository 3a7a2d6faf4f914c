// The quality modes in the running engine (QualityModes.decl): the quality level lookup by name
// over the engine's quality settings, Apply with and without the level, the stored low-quality
// switch and its refusal during play, and the pose presets' stepping and fixed rotations.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LowQualityMode.h"
#include "Skarrow/PosePresetSettings.h"
#include "Skarrow/QualityChangedEventArgs.h"
#include "Skarrow/QualitySettingsManager.h"
#include "SkarrowTests/QualityChangeRecorder.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace SkarrowQualityModesTests
{
// Runs the quality manager, the stored low-quality switch and the pose presets against the
// engine's own quality settings and player preferences. Outside play, Set stores the switch and
// has the manager apply it; the manager looks up a level by name, Fastest for low quality and Good
// otherwise, selects it and raises its event. The tests install their own level names and read
// back the level, the preference, the recorder and the error count. Levels, preferences and the
// playing flag outlive a test, so the fixture restores or clears them.
class QualityModes : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        m_Levels = GetQualitySettings().GetLevels();
        m_Level = GetQualitySettings().GetCurrentIndex();
        // The tests start without a stored switch; the refusal test depends on it, since it checks
        // that the key is still absent afterwards.
        PlayerPrefs::DeleteKey("LowQualityMode");
    }
    void TearDown() override
    {
        // The levels go back before the index, because the index counts into that list and a test
        // may have left a shorter one.
        GetQualitySettings().SetLevels(m_Levels);
        GetQualitySettings().SetStoredIndex(m_Level);
        // The level's texture settings apply again, so later tests draw at full texture quality.
        GetQualitySettings().ApplySettings(-1, false);
        PlayerPrefs::DeleteKey("LowQualityMode");
        PlayerPrefs::DeleteKey(QualitySettings::kPreferenceKey);
        // Some tests switch this flag off, so it is set again before the base tear-down runs.
        SetIsWorldPlaying(true);
        SkarrowEngineTest::TearDown();
    }

    // Replaces the whole list with default levels that differ only in name, so a name's position
    // here is its level index. It selects no level: callers that care about the starting one set
    // it afterwards.
    static void SetLevelNames(const std::vector<const char*>& names)
    {
        dynamic_array<QualitySetting> levels(kMemDynamicArray);
        for (const char* name : names)
        {
            QualitySetting level;
            level.name = name;
            levels.push_back(level);
        }
        GetQualitySettings().SetLevels(levels);
    }

    // Exceptions count as errors, so an expected count of 1 also rules out an exception beside the
    // error. The count runs on through a test and is not reset between its steps.
    size_t Errors() const { return m_Log.Count(kLogTypeError) + m_Log.Count(kLogTypeException); }

    Skarrow_QualitySettingsManager_t* Manager()
    {
        return reinterpret_cast<Skarrow_QualitySettingsManager_t*>(
            NewObjectWith("QualitySettingsManager", GameClass("QualitySettingsManager")));
    }

    // A recorder of the manager's QualityChanged events.
    SkarrowTests_QualityChangeRecorder_t* Listen(Skarrow_QualitySettingsManager_t* manager)
    {
        auto* recorder = reinterpret_cast<SkarrowTests_QualityChangeRecorder_t*>(
            NewObjectWith("QualityRecorder", TestClass("QualityChangeRecorder")));
        // Only events raised after this call are counted, so it has to come before the first Apply
        // or Set.
        SkarrowTests_QualityChangeRecorder_Listen(recorder, manager, nullptr);
        return recorder;
    }

    dynamic_array<QualitySetting> m_Levels{kMemDynamicArray};
    int32_t m_Level = 0;
};

TEST_F(QualityModes, IndexOfQualityGivesTheFirstEqualNameOrMinusOne)
{
    struct Case
    {
        std::vector<const char*> levels;
        const char* name;
        int32_t index;
    };
    // A repeated name gives its first position, so Fastest is 0 and not 2. The comparison takes
    // the whole name and respects case: neither "good" nor "Fast" matches. An empty list gives -1.
    const Case cases[] = {
        {{"Fastest", "Good", "Fastest"}, "Fastest", 0},
        {{"Fastest", "Good", "Fastest"}, "Good", 1},
        {{"Fastest", "Good"}, "good", -1},
        {{"Fastest", "Good"}, "Fast", -1},
        {{}, "Good", -1},
    };
    for (const Case& entry : cases)
    {
        SetLevelNames(entry.levels);
        QorvString* name = qorv::codegen::NewString(entry.name);
        EXPECT_EQ(Skarrow_QualitySettingsManager_IndexOfQuality(name, nullptr), entry.index) << entry.name;
        // HasQuality is held to the same table: true exactly where the index is not -1.
        EXPECT_EQ(Skarrow_QualitySettingsManager_HasQuality(name, nullptr), entry.index != -1) << entry.name;
    }
}

TEST_F(QualityModes, ApplySelectsTheLevelByNameAndAlwaysRaisesQualityChanged)
{
    Skarrow_QualitySettingsManager_t* manager = Manager();
    ASSERT_NE(manager, nullptr);
    SkarrowTests_QualityChangeRecorder_t* recorder = Listen(manager);

    SetLevelNames({"Good", "Beautiful", "Fastest"});
    // Starts on Beautiful, which neither call selects, so both have to move the level: low quality
    // to index 2, normal quality to index 0.
    GetQualitySettings().SetCurrentIndex(1, false);
    Skarrow_QualitySettingsManager_Apply(manager, true, nullptr);
    EXPECT_EQ(Skarrow_QualitySettingsManager_GetQualityLevel(nullptr), 2);
    Skarrow_QualitySettingsManager_Apply(manager, false, nullptr);
    EXPECT_EQ(Skarrow_QualitySettingsManager_GetQualityLevel(nullptr), 0);
    EXPECT_EQ(Errors(), 0u);

    // Without the low level: one error, the level stays, the event still says low quality.
    SetLevelNames({"Good", "Beautiful"});
    GetQualitySettings().SetCurrentIndex(1, false);
    Skarrow_QualitySettingsManager_Apply(manager, true, nullptr);
    EXPECT_EQ(Skarrow_QualitySettingsManager_GetQualityLevel(nullptr), 1);
    EXPECT_EQ(Errors(), 1u);
    // One event for each of the three Apply calls, including the one that found no level.
    EXPECT_EQ(recorder->count, 3);
    EXPECT_TRUE(recorder->lastLowQuality);
    EXPECT_EQ(reinterpret_cast<void*>(recorder->lastSender), reinterpret_cast<void*>(manager));
}

TEST_F(QualityModes, TheStoredSwitchIsOnOnlyForOne)
{
    struct Case
    {
        bool stored;
        int32_t value;
        bool low;
    };
    // The first case leaves the key absent and its value unused. Only exactly 1 means on; 2 and -1
    // read as off, so this is not a test for any non-zero number.
    const Case cases[] = {{false, 0, false}, {true, 0, false}, {true, 1, true}, {true, 2, false}, {true, -1, false}};
    for (const Case& entry : cases)
    {
        PlayerPrefs::DeleteKey("LowQualityMode");
        if (entry.stored)
            PlayerPrefs::SetInt("LowQualityMode", entry.value);
        EXPECT_EQ(Skarrow_LowQualityMode_Get(nullptr), entry.low) << entry.value;
        EXPECT_EQ(Skarrow_QualitySettingsManager_get_IsLowQuality(nullptr), entry.low) << entry.value;
    }
}

TEST_F(QualityModes, SetIsRefusedDuringPlayAndAppliesOutsideIt)
{
    Skarrow_QualitySettingsManager_t* manager = Manager();
    ASSERT_NE(manager, nullptr);
    SkarrowTests_QualityChangeRecorder_t* recorder = Listen(manager);
    SetLevelNames({"Good", "Fastest"});
    GetQualitySettings().SetCurrentIndex(0, false);

    // A refused Set leaves no trace but one logged error: no key is written, the level stays at 0
    // and no event is raised.
    SetIsWorldPlaying(true);
    Skarrow_LowQualityMode_Set(true, nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("LowQualityMode"));
    EXPECT_EQ(Skarrow_QualitySettingsManager_GetQualityLevel(nullptr), 0);
    EXPECT_EQ(recorder->count, 0);
    EXPECT_EQ(Errors(), 1u);

    // The flag is off only around the call and is set again before the checks, so a failing check
    // cannot leave the world stopped.
    SetIsWorldPlaying(false);
    Skarrow_LowQualityMode_Set(true, nullptr);
    SetIsWorldPlaying(true);
    // The fallback of -5 is a value that Set does not store, so a missing key cannot pass for a
    // stored 0 or 1.
    EXPECT_EQ(PlayerPrefs::GetInt("LowQualityMode", -5), 1);
    EXPECT_EQ(Skarrow_QualitySettingsManager_GetQualityLevel(nullptr), 1);
    EXPECT_EQ(recorder->count, 1);
    EXPECT_TRUE(recorder->lastLowQuality);

    SetIsWorldPlaying(false);
    Skarrow_LowQualityMode_Set(false, nullptr);
    SetIsWorldPlaying(true);
    // Switching off stores 0 and keeps the key.
    EXPECT_EQ(PlayerPrefs::GetInt("LowQualityMode", -5), 0);
    EXPECT_EQ(Skarrow_QualitySettingsManager_GetQualityLevel(nullptr), 0);
    EXPECT_FALSE(recorder->lastLowQuality);
    // Still the single error from the refused call above; neither accepted Set added one.
    EXPECT_EQ(Errors(), 1u);
}

// With the data builder's manager prefabs listed as resources and no manager loaded, Set
// instantiates the quality settings manager's prefab (a scene copy, parked under its hierarchy
// container) and selects the level; the pose presets come from their prefab the same way.
TEST_F(QualityModes, SetWithoutAManagerInstantiatesTheBuiltPrefab)
{
    ASSERT_TRUE(WriteTrackDevicePrefabs(m_Temp.Path().c_str()));
    ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *FindGameDataFile(kTrackDevicesFile)));
    // A manager that already existed would let Set succeed without the prefab, so the test stops
    // here if there is one.
    ASSERT_FALSE(Skarrow_Singleton_1_get_HasInstance_Skarrow_QualitySettingsManager(nullptr));
    SetLevelNames({"Good", "Fastest"});
    GetQualitySettings().SetCurrentIndex(0, false);

    SetIsWorldPlaying(false);
    Skarrow_LowQualityMode_Set(true, nullptr);
    SetIsWorldPlaying(true);
    EXPECT_EQ(Skarrow_QualitySettingsManager_GetQualityLevel(nullptr), 1);
    // Checked before get_Instance is called below, since that call could create the manager itself
    // and hide a Set that did not.
    ASSERT_TRUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_QualitySettingsManager(nullptr));
    QorvObject* const managers[] = {
        reinterpret_cast<QorvObject*>(Skarrow_Singleton_1_get_Instance_Skarrow_QualitySettingsManager(nullptr)),
        reinterpret_cast<QorvObject*>(Skarrow_Singleton_1_get_Instance_Skarrow_PosePresetSettings(nullptr))};
    for (QorvObject* manager : managers)
    {
        GameObject* host = GameObjectOf(manager);
        ASSERT_NE(host, nullptr);
        // Objects loaded from data are persistent, so this shows that the instance is the scene
        // copy and not the prefab.
        EXPECT_FALSE(host->IsPersistent()) << host->GetName();
        EXPECT_NE(host->GetTransform()->GetParent(), nullptr) << host->GetName();
    }
    // The loaded prefab and its one copy each.
    EXPECT_EQ(CountGameObjectsNamed("QualitySettingsManager"), 2);
    EXPECT_EQ(CountGameObjectsNamed("PosePresetSettings"), 2);
    EXPECT_EQ(Errors(), 0u);
    // Both instances are destroyed here so that they do not remain as singletons for later tests.
    Skarrow_Singleton_1_DestroyInstance_Skarrow_QualitySettingsManager(nullptr);
    Skarrow_Singleton_1_DestroyInstance_Skarrow_PosePresetSettings(nullptr);
}

TEST_F(QualityModes, PosePresetsStepOnlyWhileEnabledAndAnswerFixedPoses)
{
    auto* settings = reinterpret_cast<Skarrow_PosePresetSettings_t*>(
        NewObjectWith("PosePresetSettings", GameClass("PosePresetSettings")));
    ASSERT_NE(settings, nullptr);

    // While disabled, both steps answer 0 and leave the mode arrays unbuilt, as the null checks
    // show.
    EXPECT_EQ(Skarrow_PosePresetSettings_NextPositionMode(settings, nullptr), 0);
    EXPECT_EQ(Skarrow_PosePresetSettings_NextRotationMode(settings, nullptr), 0);
    EXPECT_EQ(settings->positionModes, nullptr);
    EXPECT_EQ(settings->rotationModes, nullptr);

    Skarrow_PosePresetSettings_set_Enabled(settings, true, nullptr);
    std::string positions;
    for (int i = 0; i < 4; ++i)
        positions += std::to_string(Skarrow_PosePresetSettings_NextPositionMode(settings, nullptr));
    // There are two modes, starting from 0: the first step gives 1, the second wraps to 0, and so
    // on.
    EXPECT_EQ(positions, "1010");
    // Rotation keeps a mode of its own: its first step gives 1 although position has already
    // stepped four times.
    EXPECT_EQ(Skarrow_PosePresetSettings_NextRotationMode(settings, nullptr), 1);
    EXPECT_EQ(Skarrow_PosePresetSettings_get_RotationMode(settings, nullptr), 1);

    const Quaternionf straight = Skarrow_PosePresetSettings_GetRotation(settings, nullptr);
    // The stored components come back as they are, without being normalised: x and w are both
    // 0.05, which has the direction of a quarter turn about x but not unit length. That is why
    // they are compared one by one and exactly.
    EXPECT_EQ(straight.x, 0.05f);
    EXPECT_EQ(straight.y, 0.0f);
    EXPECT_EQ(straight.z, 0.0f);
    EXPECT_EQ(straight.w, 0.05f);
    Skarrow_PosePresetSettings_set_RotationMode(settings, 0, nullptr);
    const Quaternionf angled = Skarrow_PosePresetSettings_GetRotation(settings, nullptr);
    EXPECT_EQ(angled.x, 0.4f);
    EXPECT_EQ(angled.y, -0.3f);
    EXPECT_EQ(angled.z, 0.2f);
    EXPECT_EQ(angled.w, 0.81f);

    // The origin outside mode 0; mode 0 without a character is an error.
    Skarrow_PosePresetSettings_set_PositionMode(settings, 1, nullptr);
    EXPECT_EQ(Skarrow_PosePresetSettings_GetPosition(settings, nullptr), Vector3f(0.0f, 0.0f, 0.0f));
    // Checked before the switch to mode 0, so the one error counted at the end belongs to that
    // mode.
    EXPECT_EQ(Errors(), 0u);
    Skarrow_PosePresetSettings_set_PositionMode(settings, 0, nullptr);
    Skarrow_PosePresetSettings_GetPosition(settings, nullptr);
    EXPECT_EQ(Errors(), 1u);
}
} // namespace SkarrowQualityModesTests
