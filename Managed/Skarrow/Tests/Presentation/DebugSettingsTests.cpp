// The developer switches in the running engine: their defaults and writes in a development
// build, the stored invincibility flag, the refusal of every accessor in a release build, and the
// normalization of the kind entries.
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Object.h"
#include "Skarrow/DebugSettings.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/GenericInstances.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/PlayerPrefs.h"

namespace
{
// The switches come from the data builder's prefab, listed as a resource.
class DebugSettingsTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test reads the switches
        // without the prefab. The file is written before it is listed.
        ASSERT_TRUE(WriteTrackDevicePrefabs(m_Temp.Path().c_str()));
        ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *FindGameDataFile(kTrackDevicesFile)));
    }
    void TearDown() override
    {
        // ApplyStoredFlag reads the invincibility flag from this key. Player preferences can
        // outlive the test, so a value left here would reach the next one.
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(qorv::codegen::NewString("LowQualityMode"), nullptr);
        SkarrowEngineTest::TearDown();
    }
    static Skarrow_EnvironmentKind_t Kind(int32_t type, int32_t variant)
    {
        // The braces zero the whole struct before the two fields are set.
        Skarrow_EnvironmentKind_t kind{};
        kind.type = type;
        kind.variant = variant;
        return kind;
    }
};

TEST_F(DebugSettingsTest, ADevelopmentBuildReadsAndWritesTheSwitches)
{
    ASSERT_TRUE(Skarrow_DebugSettings_get_IsAvailable(nullptr));
    bool cycling = false;
    // The first read of a switch is wrapped, so an exception on the way to the settings object
    // fails here with its text.
    ASSERT_EQ(RaisedBy([&] { cycling = Skarrow_DebugSettings_get_OptionCyclingEnabled(nullptr); }), "");
    EXPECT_TRUE(cycling);
    EXPECT_TRUE(Skarrow_DebugSettings_get_SwitchC(nullptr));
    EXPECT_TRUE(Skarrow_DebugSettings_get_UsePlatformPathInEditor(nullptr));
    EXPECT_FALSE(Skarrow_DebugSettings_get_Invincible(nullptr));
    EXPECT_FALSE(Skarrow_DebugSettings_get_SwitchE(nullptr));
    // Writes the opposite of the value just read; otherwise a setter that does nothing would pass.
    Skarrow_DebugSettings_set_SwitchE(true, nullptr);
    EXPECT_TRUE(Skarrow_DebugSettings_get_SwitchE(nullptr));

    // Applied once without the key and once with 1 stored, which shows that the stored value, and
    // not the call itself, turns the flag on.
    Skarrow_DebugSettings_ApplyStoredFlag(nullptr);
    EXPECT_FALSE(Skarrow_DebugSettings_get_Invincible(nullptr)) << "no stored flag";
    VexelEngine_PlayerPrefs_SetInt(qorv::codegen::NewString("LowQualityMode"), 1, nullptr);
    Skarrow_DebugSettings_ApplyStoredFlag(nullptr);
    EXPECT_TRUE(Skarrow_DebugSettings_get_Invincible(nullptr));
    EXPECT_EQ(m_Log.Count(kLogTypeError) + m_Log.Count(kLogTypeException), 0u);
}

TEST_F(DebugSettingsTest, AReleaseBuildRefusesEveryAccessorAndMakesNoObject)
{
    Object* settings =
        Object::Produce(BuildSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    // Availability follows the build settings installed in the manager context, so clearing
    // isDebugBuild on this object turns the running test into a release build.
    SetManagerPtrInContext(ManagerContext::kBuildSettings, settings);
    static_cast<BuildSettings*>(settings)->isDebugBuild = false;
    EXPECT_FALSE(Skarrow_DebugSettings_get_IsAvailable(nullptr));
    const std::vector<std::function<void()>> accessors = {
        [] { Skarrow_DebugSettings_get_OptionCyclingEnabled(nullptr); },
        [] { Skarrow_DebugSettings_get_Invincible(nullptr); },
        [] { Skarrow_DebugSettings_set_Invincible(true, nullptr); },
        [] { Skarrow_DebugSettings_get_SwitchC(nullptr); },
        [] { Skarrow_DebugSettings_set_SwitchC(false, nullptr); },
        [] { Skarrow_DebugSettings_get_UsePlatformPathInEditor(nullptr); },
        [] { Skarrow_DebugSettings_get_SwitchE(nullptr); },
        [] { Skarrow_DebugSettings_set_SwitchE(true, nullptr); },
        [] { Skarrow_DebugSettings_get_SwitchF(nullptr); },
        [] { Skarrow_DebugSettings_get_SwitchG(nullptr); },
        [] { Skarrow_DebugSettings_get_ValueH(nullptr); },
        [] { Skarrow_DebugSettings_get_SwitchI(nullptr); },
        [] { Skarrow_DebugSettings_get_KindEntries(nullptr); },
        [] { Skarrow_DebugSettings_EnsureAvailable(nullptr); },
    };
    // The texts are collected first and checked only after the build settings are taken out again,
    // so the checks themselves do not run in the release state.
    std::vector<std::string> raised;
    for (const auto& accessor : accessors)
        raised.push_back(RaisedBy(accessor));
    // Read while the release settings are still installed, to show that none of the refused calls
    // created the singleton on its way.
    const bool made = Skarrow_Singleton_1_get_HasInstance_Skarrow_DebugSettings(nullptr);
    // The context lets go of the object before it is destroyed, so it never holds a pointer to a
    // dead manager.
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
    DestroyObjectImmediate(settings);
    for (size_t i = 0; i < raised.size(); ++i)
        EXPECT_EQ(raised[i].rfind("System.InvalidOperationException: DebugSettings:", 0), 0u)
            << "accessor " << i << ": " << raised[i];
    EXPECT_FALSE(made);
}

TEST_F(DebugSettingsTest, KindEntriesAreNormalized)
{
    auto* debug = reinterpret_cast<Skarrow_DebugSettings_t*>(
        NewObjectWith("DebugSettings", GameClass("DebugSettings")));
    ASSERT_NE(debug, nullptr);
    QorvClass* kindClass = GameClass("EnvironmentKind");
    debug->kindEntries = qorv::codegen::NewArray(kindClass, 0);
    Skarrow_DebugSettings_NormalizeKindEntries(debug, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(debug->kindEntries), 0) << "an empty list stays empty";

    // One entry for each outcome: types 64 and the largest int32 become none, type 8 keeps its
    // type but has variant 4 replaced by the default, type 1 with variant 1 stays, and type 0
    // loses its stray variant 2.
    const Skarrow_EnvironmentKind_t given[] = {Kind(64, 2), Kind(8, 4), Kind(1, 1), Kind(0, 2),
                                               Kind(std::numeric_limits<int32_t>::max(), 1)};
    debug->kindEntries = qorv::codegen::NewArray(kindClass, 5);
    for (int32_t i = 0; i < 5; ++i)
        qorv::codegen::ArrayElement<Skarrow_EnvironmentKind_t>(debug->kindEntries, i) = given[i];
    // When the singleton is this object, the accessor must already have normalized the entries, as
    // no direct call follows in that case.
    QorvArray* entries = Skarrow_DebugSettings_get_KindEntries(nullptr);
    if (entries != debug->kindEntries)
    {
        // The singleton is another object (the prefab's): normalize this one directly.
        Skarrow_DebugSettings_NormalizeKindEntries(debug, nullptr);
        entries = debug->kindEntries;
    }
    const Skarrow_EnvironmentKind_t none = Skarrow_EnvironmentKind_get_None(nullptr);
    // The expected variant is asked from the code and not written out, so the last check is
    // needed: if the default were 4, the second entry would pass without having been changed.
    const int32_t variant8 = Skarrow_EnvironmentKind_DefaultVariant(8, nullptr);
    const Skarrow_EnvironmentKind_t expected[] = {none, Kind(8, variant8), Kind(1, 1), none, none};
    for (int32_t i = 0; i < 5; ++i)
    {
        const Skarrow_EnvironmentKind_t& entry =
            qorv::codegen::ArrayElement<Skarrow_EnvironmentKind_t>(entries, i);
        EXPECT_EQ(entry.type, expected[i].type) << "entry " << i;
        EXPECT_EQ(entry.variant, expected[i].variant) << "entry " << i;
    }
    EXPECT_NE(variant8, 4) << "kind 8 with variant 4 is a wrong value";
}
} // namespace
