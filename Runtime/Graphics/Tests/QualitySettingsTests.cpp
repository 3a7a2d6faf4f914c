#include <gtest/gtest.h>
#include <cstring>
#include <limits>
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/FakeScreenManager.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class QualitySettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        SetDeviceRootFolder(m_Temp.Path().c_str());
        m_Screen = new (LabelNewTag{kMemManager, alignof(FakeScreenManager), __FILE__, __LINE__})
            FakeScreenManager();
        SetScreenManager(m_Screen);
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        PlayerPrefs::Release();
        SetDeviceRootFolder(nullptr);
        StopTestEngine();
    }

    QualitySettings& NewSettings()
    {
        Object* object =
            Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        EXPECT_NE(object, nullptr);
        QualitySettings& settings = static_cast<QualitySettings&>(*object);
        settings.Reset();
        return settings;
    }

    TempFolder m_Temp;
    FakeScreenManager* m_Screen = nullptr;
};

TEST_F(QualitySettingsTest, TheBuiltinLevelsDifferFromTheDefaultsAsListed)
{
    QualitySettings& settings = NewSettings();
    const dynamic_array<QualitySetting>& levels = settings.GetLevels();
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_EQ(settings.GetCurrentIndex(), 5);
    EXPECT_TRUE(levels[0] == QualitySetting()) << "Fastest is the level defaults";
    const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_STREQ(levels[i].name.c_str(), names[i]);
    EXPECT_EQ(levels[1].particleRaycastBudget, 16);
    EXPECT_EQ(levels[2].anisotropicTextures, 1);
    EXPECT_EQ(levels[3].shadowCascades, 2);
    EXPECT_FALSE(levels[3].softParticles);
    EXPECT_TRUE(levels[3].billboardsFaceCameraPosition);
    EXPECT_EQ(levels[4].antiAliasing, 2);
    EXPECT_FLOAT_EQ(levels[4].lodBias, 1.5f);
    EXPECT_EQ(levels[5].shadowCascades, 4);
    EXPECT_FLOAT_EQ(levels[5].shadowDistance, 150.0f);
    EXPECT_EQ(levels[5].particleRaycastBudget, 4096);
    for (const QualitySetting& level : levels)
    {
        QualitySetting clamped = level;
        clamped.Clamp();
        EXPECT_TRUE(clamped == level) << level.name.c_str() << " is already consistent";
    }
}

TEST_F(QualitySettingsTest, SelectingALevelClampsItAndRemembersItAsThePreference)
{
    QualitySettings& settings = NewSettings();
    settings.SetCurrentIndex(9, false);
    EXPECT_EQ(settings.GetCurrentIndex(), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("VexelGraphicsQuality", -1), 5);
    EXPECT_EQ(Texture::GetAnisotropicFilteringMode(), 2);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 0);
    settings.SetCurrentIndex(-3, false);
    EXPECT_EQ(settings.GetCurrentIndex(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("VexelGraphicsQuality", -1), 0);
    EXPECT_EQ(Texture::GetAnisotropicFilteringMode(), 0);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1) << "Fastest drops one mip level";
}

TEST_F(QualitySettingsTest, LoadingTakesTheStoredPreferenceClamped)
{
    QualitySettings& settings = NewSettings();
    settings.AwakeFromLoad(kAwakeFromLoadAfterLoading);
    EXPECT_EQ(settings.GetCurrentIndex(), 5) << "without a preference the loaded level stays";
    PlayerPrefs::SetInt("VexelGraphicsQuality", 2);
    settings.AwakeFromLoad(kAwakeFromLoadAfterLoading);
    EXPECT_EQ(settings.GetCurrentIndex(), 2);
    PlayerPrefs::SetInt("VexelGraphicsQuality", 40);
    settings.AwakeFromLoad(kAwakeFromLoadAfterLoading);
    EXPECT_EQ(settings.GetCurrentIndex(), 5);
    EXPECT_EQ(m_Screen->reapplyCount, 0) << "loading applies nothing expensive";
}

TEST_F(QualitySettingsTest, ThePostLoadStepAppliesTheCurrentLevelAgain)
{
    QualitySettings& settings = NewSettings();
    settings.SetCurrentIndex(0, false);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, &settings);
    Texture::SetMasterTextureLimit(9, false);
    ASSERT_NE(GetEngineServices().reapplyQualityLevel, nullptr);
    GetEngineServices().reapplyQualityLevel();
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
}

TEST_F(QualitySettingsTest, TheConsistencyCheckClampsEveryLevel)
{
    struct Case
    {
        int32_t antiAliasing, shadowCascades, blendWeights;
        int32_t expectedAntiAliasing, expectedCascades, expectedBlendWeights;
    } cases[] = {
        {3, 3, 3, 2, 2, 2}, {5, 0, 0, 4, 1, 1},  {16, 9, 9, 8, 4, 4},
        {1, 1, 1, 0, 1, 1}, {-4, 2, 2, 0, 2, 2}, {8, 4, 4, 8, 4, 4},
    };
    QualitySettings& settings = NewSettings();
    dynamic_array<QualitySetting> levels(kMemTest);
    for (const Case& c : cases)
    {
        QualitySetting level;
        level.antiAliasing = c.antiAliasing;
        level.shadowCascades = c.shadowCascades;
        level.blendWeights = c.blendWeights;
        levels.push_back(level);
    }
    QualitySetting wild;
    wild.pixelLightCount = -1;
    wild.shadows = 7;
    wild.shadowResolution = -2;
    wild.shadowProjection = 5;
    wild.shadowDistance = -3.0f;
    wild.textureQuality = 11;
    wild.anisotropicTextures = 3;
    wild.vSyncCount = 4;
    wild.lodBias = std::numeric_limits<float>::quiet_NaN(); // a broken file
    wild.shadowNearPlaneOffset = std::numeric_limits<float>::quiet_NaN();
    wild.maximumLODLevel = 8;
    levels.push_back(wild);
    settings.SetLevels(levels);
    settings.CheckConsistency();
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const QualitySetting& level = settings.GetLevels()[i];
        EXPECT_EQ(level.antiAliasing, cases[i].expectedAntiAliasing)
            << "anti-aliasing " << cases[i].antiAliasing;
        EXPECT_EQ(level.shadowCascades, cases[i].expectedCascades) << "cascades " << cases[i].shadowCascades;
        EXPECT_EQ(level.blendWeights, cases[i].expectedBlendWeights)
            << "blend weights " << cases[i].blendWeights;
    }
    const QualitySetting& clamped = settings.GetLevels().back();
    EXPECT_EQ(clamped.pixelLightCount, 0);
    EXPECT_EQ(clamped.shadows, 2);
    EXPECT_EQ(clamped.shadowResolution, 0);
    EXPECT_EQ(clamped.shadowProjection, 1);
    EXPECT_EQ(clamped.shadowDistance, 0.0f);
    EXPECT_EQ(clamped.shadowNearPlaneOffset, 0.0f);
    EXPECT_EQ(clamped.textureQuality, 10);
    EXPECT_EQ(clamped.anisotropicTextures, 2);
    EXPECT_EQ(clamped.vSyncCount, 2);
    EXPECT_FLOAT_EQ(clamped.lodBias, 0.01f);
    EXPECT_EQ(clamped.maximumLODLevel, 7);
}

TEST_F(QualitySettingsTest, AnEmptyListBecomesOneGoodLevel)
{
    QualitySettings& settings = NewSettings();
    settings.SetLevels(dynamic_array<QualitySetting>(kMemTest));
    settings.CheckConsistency();
    ASSERT_EQ(settings.GetLevels().size(), 1u);
    EXPECT_TRUE(settings.GetLevels()[0] == QualitySetting::Builtin(QualitySetting::kGood));
    EXPECT_EQ(settings.GetCurrentIndex(), 0);
}

TEST_F(QualitySettingsTest, OnlyAnAntiAliasingOrVerticalSyncChangeReappliesTheScreen)
{
    QualitySettings& settings = NewSettings();
    dynamic_array<QualitySetting> levels(kMemTest);
    QualitySetting a, b, c, d;
    b.lodBias = 2.0f; // differs from a only in the LOD bias
    c.antiAliasing = 4;
    d.vSyncCount = 1;
    levels.push_back(a);
    levels.push_back(b);
    levels.push_back(c);
    levels.push_back(d);
    settings.SetLevels(levels);
    settings.SetCurrentIndex(0, true);
    m_Screen->reapplyCount = 0;

    settings.SetCurrentIndex(1, true);
    settings.SetCurrentIndex(0, true);
    EXPECT_EQ(m_Screen->reapplyCount, 0);
    settings.SetCurrentIndex(2, false);
    EXPECT_EQ(m_Screen->reapplyCount, 0) << "not asked to apply expensive changes";
    settings.SetCurrentIndex(0, true);
    EXPECT_EQ(m_Screen->reapplyCount, 1);
    settings.SetCurrentIndex(3, true);
    EXPECT_EQ(m_Screen->reapplyCount, 2);

    settings.SetAntiAliasing(0); // unchanged
    EXPECT_EQ(m_Screen->reapplyCount, 2);
    settings.SetAntiAliasing(3);
    EXPECT_EQ(settings.GetCurrent().antiAliasing, 2) << "a changed value is clamped";
    EXPECT_EQ(m_Screen->reapplyCount, 3);
    EXPECT_TRUE(m_Screen->HasRequestedResolution()) << "the screen applies it in its next phase";

    settings.SetShadowDistance(-5.0f);
    EXPECT_EQ(settings.GetShadowDistance(), 0.0f);
}

TEST_F(QualitySettingsTest, ALevelNamedFastestTakesOneHundredStreamBytes)
{
    QualitySetting level;
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(level);
    ASSERT_EQ(bytes.size(), 100u);
    int32_t length = 0;
    std::memcpy(&length, bytes.data(), 4);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(std::memcmp(bytes.data() + 4, "Fastest", 7), 0);
    int32_t budget = 0;
    std::memcpy(&budget, bytes.data() + 100 - 12, 4);
    EXPECT_EQ(budget, 4) << "particleRaycastBudget, then the two upload values";

    QualitySetting fantastic = QualitySetting::Builtin(QualitySetting::kFantastic);
    EXPECT_TRUE(TransferRoundTrips(fantastic));
}

TEST_F(QualitySettingsTest, TheLevelLayoutKeepsItsStoredFlagsAndVersion)
{
    QualitySetting level;
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(level, tree);
    EXPECT_EQ(tree.GetNode(0).m_Version, 2);
    struct Expected
    {
        const char* name;
        const char* type;
        int32_t size;
        uint32_t flags;
    } expected[] = {
        {"shadowCascade4Split", "Vector3f", 12, 0x200000},
        {"softParticles", "bool", 1, 0},
        {"softVegetation", "bool", 1, 1},
        {"billboardsFaceCameraPosition", "bool", 1, 0x4000},
        {"vSyncCount", "int", 4, 0},
        {"asyncUploadBufferSize", "int", 4, 0x4000},
    };
    for (const Expected& e : expected)
    {
        bool found = false;
        for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        {
            if (tree.GetNode(i).m_Depth != 1 || std::strcmp(tree.GetName(i), e.name) != 0)
                continue;
            found = true;
            EXPECT_STREQ(tree.GetTypeName(i), e.type) << e.name;
            EXPECT_EQ(tree.GetNode(i).m_ByteSize, e.size) << e.name;
            EXPECT_EQ(tree.GetNode(i).m_MetaFlags, e.flags) << e.name;
        }
        EXPECT_TRUE(found) << e.name;
    }
}

TEST_F(QualitySettingsTest, TheSettingsRoundTripThroughEveryReader)
{
    QualitySettings& source = NewSettings();
    source.SetCurrentIndex(3, false);
    QualitySettings& copy = NewSettings();
    QualitySettings& swapped = NewSettings();
    copy.SetLevels(dynamic_array<QualitySetting>(kMemTest));
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(source, copy, swapped));
    EXPECT_EQ(copy.GetCurrentIndex(), 3);
    ASSERT_EQ(copy.GetLevels().size(), 6u);
    EXPECT_TRUE(copy.GetLevels()[4] == source.GetLevels()[4]);
}

// The layout of version 4: the level vector, then the per-platform defaults.
struct QualitySettingsVersion4
{
    static const char* GetTypeString() { return "QualitySettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(current, "m_CurrentQuality");
        transfer.Transfer(levels, "m_QualitySettings");
        if (withDefaults)
        {
            transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
            transfer.Transfer(webPlayer, "m_DefaultWebPlayerQuality");
            transfer.Transfer(mobile, "m_DefaultMobileQuality");
        }
        transfer.Transfer(editor, "m_EditorQuality");
        transfer.Transfer(stripped, "m_StrippedMaximumLODLevel");
    }
    bool withDefaults = true;
    int32_t current = 0;
    dynamic_array<QualitySetting> levels{kMemTest};
    int32_t standalone = 1, webPlayer = 1, mobile = 4, editor = 1, stripped = 3;
};

TEST_F(QualitySettingsTest, AVersion4FileGetsTheStandardNamesAndTheMobileLevel)
{
    QualitySettingsVersion4 stored;
    for (int32_t i = 0; i < 6; ++i)
    {
        QualitySetting level = QualitySetting::Builtin(i);
        level.name.assign("Level");
        level.pixelLightCount = 10 + i;
        stored.levels.push_back(level);
    }
    QualitySettings& settings = NewSettings();
    settings.SetLevels(dynamic_array<QualitySetting>(kMemTest));
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, settings));
    ASSERT_EQ(settings.GetLevels().size(), 6u);
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(settings.GetLevels()[size_t(i)].name.c_str(), QualitySetting::GetBuiltinName(i));
        EXPECT_EQ(settings.GetLevels()[size_t(i)].pixelLightCount, 10 + i) << "the stored values stay";
    }
    EXPECT_EQ(settings.GetCurrentIndex(), 4);
    EXPECT_EQ(settings.GetStrippedMaximumLODLevel(), 3);

    stored.withDefaults = false;
    stored.levels.pop_back();
    QualitySettings& other = NewSettings();
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, other));
    EXPECT_EQ(other.GetCurrentIndex(), 2) << "the mobile default when the field is missing";
    ASSERT_EQ(other.GetLevels().size(), 5u);
    EXPECT_STREQ(other.GetLevels()[0].name.c_str(), "Level") << "only six levels are renamed";
}

// The layout of version 2: one field per built-in level; this file stores only "Good".
struct QualitySettingsVersion2
{
    static const char* GetTypeString() { return "QualitySettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(current, "m_CurrentQuality");
        transfer.Transfer(good, "Good");
    }
    int32_t current = 0;
    QualitySetting good;
};

TEST_F(QualitySettingsTest, AVersion2FileYieldsTheBuiltinLevelsWithTheStoredOneAndNoShadowProjection)
{
    QualitySettingsVersion2 stored;
    stored.good = QualitySetting::Builtin(QualitySetting::kGood);
    stored.good.pixelLightCount = 7;
    stored.good.shadowProjection = 1;
    QualitySettings& settings = NewSettings();
    settings.SetLevels(dynamic_array<QualitySetting>(kMemTest));
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, settings));
    ASSERT_EQ(settings.GetLevels().size(), 6u);
    for (int32_t i = 0; i < 6; ++i)
    {
        QualitySetting expected = QualitySetting::Builtin(i);
        if (i == QualitySetting::kGood)
            expected.pixelLightCount = 7;
        expected.shadowProjection = 0;
        EXPECT_TRUE(settings.GetLevels()[size_t(i)] == expected) << QualitySetting::GetBuiltinName(i);
    }
    EXPECT_EQ(settings.GetCurrentIndex(), 2);
}

// A level of version 1 stored vertical sync as the switch "syncToVBL".
struct QualitySettingVersion1
{
    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(antiAliasing, "antiAliasing");
        if (withSync)
            transfer.Transfer(syncToVBL, "syncToVBL");
        transfer.Align();
    }
    EngineString name{kMemString};
    int32_t antiAliasing = 4;
    bool withSync = true;
    bool syncToVBL = true;
};

TEST_F(QualitySettingsTest, AVersion1LevelTakesItsVerticalSyncFromTheStoredSwitch)
{
    struct Case
    {
        bool withSync, syncToVBL;
        int32_t expected;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, false, 2}};
    for (const Case& c : cases)
    {
        QualitySettingVersion1 stored;
        stored.name.assign("Old");
        stored.withSync = c.withSync;
        stored.syncToVBL = c.syncToVBL;
        TypeTree tree(kMemTest);
        TransferTest::GenerateTypeTree(stored, tree);
        const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(stored);
        QualitySetting level;
        level.vSyncCount = 2;
        bool outOfBounds = true;
        TransferTest::ReadConvertingFromBytes(level, tree, bytes, 0, &outOfBounds);
        EXPECT_FALSE(outOfBounds);
        EXPECT_STREQ(level.name.c_str(), "Old");
        EXPECT_EQ(level.antiAliasing, 4);
        EXPECT_EQ(level.vSyncCount, c.expected) << c.withSync << c.syncToVBL;
    }
}
} // namespace
