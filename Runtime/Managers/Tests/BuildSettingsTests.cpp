/*
 * Checks the build settings: scene lookup and path building, level names, the version check on
 * reading, class and script hashes, and the serialized layout. Most read tests write the settings
 * to bytes and read them into a second object through ReadBack. An incompatible version normally
 * ends the process, so the fixture swaps in a function that only records the exit code, and one
 * death test puts the real behaviour back. The last test covers Hash128 alone.
 */
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <vector>
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Managers/Tests/SettingsTestFixture.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/ObjectTransferTest.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Utilities/Version.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TransferRoundTrip.h"

using namespace SettingsTest;

namespace
{
// Gives 16 consecutive byte values from the seed on, so MakeHash(10) holds 10 to 25. Different
// seeds differ already in the first byte, and no seed gives an all-zero hash, which the lookups
// return for a miss.
Hash128 MakeHash(uint8_t seed)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(seed + i);
    return hash;
}

// Static because the exit hook is a plain function pointer and cannot carry the fixture with it.
std::vector<int> s_ExitCodes;
void RecordExit(int code)
{
    // Returns instead of exiting, so the read that asked for the exit carries on.
    s_ExitCodes.push_back(code);
}

class BuildSettingsTest : public SettingsTest::SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // The list outlives each test, so codes from an earlier one must be dropped.
        s_ExitCodes.clear();
        m_PreviousExit = SetBuildSettingsExitFunction(&RecordExit);
        m_Settings = Create<BuildSettings>();
        // With the engine's own version a read back passes the version check, so tests on other
        // subjects record no exit code.
        m_Settings->SetVersion(kEngineVersionText);
    }
    void TearDown() override
    {
        // The hook is shared by the whole process; left in place, it would go on swallowing exits
        // after this fixture.
        SetBuildSettingsExitFunction(m_PreviousExit);
        SettingsTest::TearDown();
    }

    void SetScenes(std::initializer_list<const char*> paths)
    {
        m_Settings->scenes.clear();
        for (const char* path : paths)
            m_Settings->scenes.push_back(EngineString(path));
    }

    // The settings written and read back into a fresh object (exit requests recorded).
    BuildSettings* ReadBack(BuildSettings& source)
    {
        const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(source);
        BuildSettings* copy = Create<BuildSettings>();
        // Holds for incompatible data too: the recorded exit returns, the read finishes and the
        // copy can be inspected.
        EXPECT_TRUE(ObjectsTest::ReadObject(*copy, bytes, false));
        return copy;
    }

    BuildSettings* m_Settings = nullptr;
    BuildSettingsExitFunction m_PreviousExit = nullptr;
};
} // namespace

TEST_F(BuildSettingsTest, SceneIndexByNameOrPath)
{
    // Two scenes end in "Main", so the bare name must find index 0 and only a longer path can
    // reach index 1. "Other/Bonus.vexel" lies outside "Assets/" to show that only that prefix is
    // dropped.
    SetScenes(
        {"Assets/Main.vexel", "Assets/Levels/Main.vexel", "Other/Bonus.vexel", "Assets/Levels/Boss.vexel"});
    const struct
    {
        const char* name;
        int32_t index;
    } cases[] = {
        {"Main", 0},                     // last component without extension, first match
        {"MAIN", 0},                     // ASCII case ignored
        {"levels/main", 1},              // shortened path: no "Assets/", no extension
        {"ASSETS/LEVELS/MAIN.VEXEL", 1}, // whole path
        {"Boss", 3},
        {"other/bonus", 2}, // a path outside "Assets/" keeps its first component
        {"Bonus", 2},
        {"Levels/Main.vexel", -1}, // neither the whole nor the shortened path
        {"Assets/Main", -1},
        {"Unknown", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_Settings->GetSceneIndex(c.name), c.index) << c.name;
    EXPECT_EQ(m_Settings->GetSceneIndex(nullptr), -1);
}

TEST_F(BuildSettingsTest, ScenePathAtRefusesEveryIndexOutsideTheList)
{
    SetScenes({"Assets/A.vexel", "Assets/B.vexel"});
    EXPECT_EQ(m_Settings->GetScenePathAt(0), "Assets/A.vexel");
    EXPECT_EQ(m_Settings->GetScenePathAt(1), "Assets/B.vexel");
    // Index 2 is the first past the two scenes. Negative values must give an empty path as well,
    // not count from the end; the extremes guard against overflow in the range check.
    for (int32_t index : {-1, -2, -100, INT_MIN, 2, 3, INT_MAX})
        EXPECT_TRUE(m_Settings->GetScenePathAt(index).empty()) << index;
}

TEST_F(BuildSettingsTest, MakeScenePathAddsWhatIsMissing)
{
    // Prefix and extension are checked separately and without regard to case, and text already
    // there keeps its spelling: "assets/" and ".VEXEL" stay as they are.
    const struct
    {
        const char* name;
        const char* path;
    } cases[] = {
        {"Levels/Main", "Assets/Levels/Main.vexel"},
        {"assets/Levels/Main.VEXEL", "assets/Levels/Main.VEXEL"},
        {"Main.vexel", "Assets/Main.vexel"},
        {"Assets/Main", "Assets/Main.vexel"},
        {"", "Assets/.vexel"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeScenePath(c.name), c.path) << c.name;
}

TEST_F(BuildSettingsTest, AwakeFromLoadNamesOneLevelPerScene)
{
    SetScenes({"Assets/A.vexel", "Assets/B.vexel", "Assets/C.vexel"});
    // This call creates the level names, which come from the position in the scene list and not
    // from the paths: the third scene becomes "level2".
    m_Settings->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    ASSERT_EQ(m_Settings->levelNames.size(), 3u);
    EXPECT_EQ(m_Settings->GetLevelName(0), "level0");
    EXPECT_EQ(m_Settings->GetLevelName(1), "level1");
    EXPECT_EQ(m_Settings->GetLevelName(2), "level2");
    EXPECT_TRUE(m_Settings->GetLevelName(3).empty());
    EXPECT_TRUE(m_Settings->GetLevelName(-1).empty());
}

TEST_F(BuildSettingsTest, DataFromAnEngineOlderThanTheOldestSupportedEndsTheProcess)
{
    // The cases surround the limit 5.0.0a1: the major number decides first, so 4.99.99p9 is still
    // too old, while 5.0.0f4 passes as a later release of the same numbers.
    const struct
    {
        const char* version;
        bool accepted;
    } cases[] = {
        {kEngineVersionText, true}, // this engine's own data
        {"5.0.0a1", true},          // the oldest supported exactly
        {"5.0.0f4", true},          {"6.1.0b2", true}, {"4.7.2f1", false},
        {"4.99.99p9", false},       {"1.6.0", false}, // the default of data that lacks the field
    };
    for (const auto& c : cases)
    {
        // Each case checks its own read only, so codes of the previous one are removed; the log
        // capture is created anew for the same reason.
        s_ExitCodes.clear();
        m_Settings->SetVersion(c.version);
        LogCapture log;
        BuildSettings* copy = ReadBack(*m_Settings);
        // The version is read even when it is refused.
        EXPECT_EQ(copy->GetVersion(), c.version);
        if (c.accepted)
        {
            EXPECT_TRUE(s_ExitCodes.empty()) << c.version;
            EXPECT_FALSE(log.Contains("Incompatible build settings.")) << c.version;
        }
        else
        {
            EXPECT_EQ(s_ExitCodes, std::vector<int>{1}) << c.version;
            // Stops the test unless there is exactly one message, as the next lines access the
            // first.
            ASSERT_EQ(log.Messages().size(), 1u) << c.version;
            EXPECT_EQ(log.Messages()[0].message, "Incompatible build settings.");
            EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
        }
    }
}

TEST_F(BuildSettingsTest, AVersionTextThatDoesNotParseCountsAsIncompatible)
{
    m_Settings->SetVersion("garbage");
    LogCapture log;
    ReadBack(*m_Settings);
    EXPECT_EQ(s_ExitCodes, std::vector<int>{1});
    EXPECT_TRUE(log.Contains("Incompatible build settings."));
}

TEST_F(BuildSettingsTest, IncompatibleDataReallyEndsTheProcessWithExitCodeOne)
{
    // TearDown later installs the saved function again, so this change stays within the test.
    SetBuildSettingsExitFunction(nullptr); // back to ending the process
    m_Settings->SetVersion("4.0.0f1");
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*m_Settings);
    BuildSettings* copy = Create<BuildSettings>();
    // In this style the child process starts the test program anew and runs this test up to the
    // death statement, instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The read happens in the child process, so its exit does not end the test run.
    EXPECT_EXIT(ObjectsTest::ReadObject(*copy, bytes, false), testing::ExitedWithCode(1), "");
}

TEST_F(BuildSettingsTest, TheAuthTokenNeverReachesTheLog)
{
    const char* const token = "tok-7f3a-SECRET";
    m_Settings->SetAuthToken(token);
    // Created after the token is set, so it captures what the version changes and reads log. Two
    // of the three versions are refused and one is accepted, which covers both paths.
    LogCapture log;
    for (const char* version : {"garbage", "3.0.0f1", kEngineVersionText})
    {
        m_Settings->SetVersion(version);
        BuildSettings* copy = ReadBack(*m_Settings);
        // Shows that the token survived the read; otherwise its absence from the log would prove
        // nothing.
        EXPECT_TRUE(copy->HasAuthToken());
    }
    // Without any messages the loop below would pass without checking anything.
    EXPECT_FALSE(log.Messages().empty()) << "the incompatible reads were reported";
    // Searching for a part of the token also finds a log entry that holds only a piece of it,
    // provided that part is included.
    for (const CapturedLog& entry : log.Messages())
        EXPECT_EQ(entry.message.find("SECRET"), std::string::npos) << entry.message;
}

TEST_F(BuildSettingsTest, RuntimeClassHashesKeepRegisteredAndUnknownClasses)
{
    // No class is registered under this id. The lookup on the copy uses this same pointer, so
    // reading id 9999 has to lead back to the same record.
    const RTTI* unknown = GetTypeManager().GetUnregisteredType(9999);
    dynamic_array<std::pair<const RTTI*, Hash128>> hashes(kMemTest);
    hashes.push_back({PlayerSettings::GetTypeStatic(), MakeHash(10)});
    hashes.push_back({unknown, MakeHash(30)});
    hashes.push_back({BuildSettings::GetTypeStatic(), MakeHash(50)});
    hashes.push_back({nullptr, MakeHash(70)});
    m_Settings->SetRuntimeClassHashes(hashes);

    BuildSettings* copy = ReadBack(*m_Settings);
    EXPECT_EQ(copy->GetRuntimeClassHash(PlayerSettings::GetTypeStatic()), MakeHash(10));
    EXPECT_EQ(copy->GetRuntimeClassHash(BuildSettings::GetTypeStatic()), MakeHash(50));
    EXPECT_EQ(copy->GetRuntimeClassHash(unknown), MakeHash(30)) << "the placeholder record of id 9999";
    EXPECT_EQ(copy->GetRuntimeClassHash(nullptr), MakeHash(70)) << "stored id -1";
    // A class that was never added gives the zero hash.
    EXPECT_TRUE(copy->GetRuntimeClassHash(Texture2D::GetTypeStatic()).IsZero());
}

TEST_F(BuildSettingsTest, ScriptHashesAreFoundWhateverTheStoredOrder)
{
    dynamic_array<std::pair<Hash128, Hash128>> hashes(kMemTest);
    // The keys are neither ascending nor descending, and each value is the hash of seed + 1: the
    // key from 200 must return the hash from 201.
    for (uint8_t seed : {200, 3, 90, 41})
        hashes.push_back({MakeHash(seed), MakeHash(uint8_t(seed + 1))});
    m_Settings->SetScriptHashes(hashes);
    BuildSettings* copy = ReadBack(*m_Settings);
    for (uint8_t seed : {200, 3, 90, 41})
        EXPECT_EQ(copy->GetScriptHash(MakeHash(seed)), MakeHash(uint8_t(seed + 1))) << int(seed);
    // Seed 7 lies between the stored 3 and 41, so a search that settles for a neighbouring key
    // would fail here.
    EXPECT_TRUE(copy->GetScriptHash(MakeHash(7)).IsZero());
}

TEST_F(BuildSettingsTest, RoundTripsThroughEveryTransfer)
{
    SetScenes({"Assets/Main.vexel", "Assets/Levels/Runner.vexel"});
    m_Settings->preloadedPlugins.push_back(EngineString("libsocial"));
    m_Settings->enabledVRDevices.push_back(EngineString("None"));
    m_Settings->hasShadows = false;
    m_Settings->hasClusterRendering = true;
    m_Settings->isDebugBuild = false;
    // 16 goes before 11 so that the check on the first element below notices if the list is sorted
    // on the way.
    m_Settings->m_GraphicsAPIs.push_back(16);
    m_Settings->m_GraphicsAPIs.push_back(11);
    m_Settings->SetAuthToken("token");
    dynamic_array<std::pair<const RTTI*, Hash128>> classHashes(kMemTest);
    classHashes.push_back({PlayerSettings::GetTypeStatic(), MakeHash(1)});
    m_Settings->SetRuntimeClassHashes(classHashes);
    dynamic_array<std::pair<Hash128, Hash128>> scriptHashes(kMemTest);
    scriptHashes.push_back({MakeHash(2), MakeHash(3)});
    m_Settings->SetScriptHashes(scriptHashes);

    BuildSettings* copy = Create<BuildSettings>();
    BuildSettings* swapped = Create<BuildSettings>();
    // Fills both objects, so the loop below can check the same values on each.
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*m_Settings, *copy, *swapped));
    EXPECT_TRUE(s_ExitCodes.empty());
    for (BuildSettings* read : {copy, swapped})
    {
        EXPECT_EQ(read->GetSceneCount(), 2);
        EXPECT_EQ(read->GetScenePathAt(1), "Assets/Levels/Runner.vexel");
        EXPECT_FALSE(read->hasShadows);
        EXPECT_TRUE(read->hasClusterRendering);
        ASSERT_EQ(read->m_GraphicsAPIs.size(), 2u);
        EXPECT_EQ(read->m_GraphicsAPIs[0], 16);
        EXPECT_EQ(read->GetRuntimeClassHash(PlayerSettings::GetTypeStatic()), MakeHash(1));
        EXPECT_EQ(read->GetScriptHash(MakeHash(2)), MakeHash(3));
    }

    // The type tree describes the stored layout. These checks pin the field names, types and
    // version that other readers of the data depend on, down to the sixteenth byte of a script
    // hash.
    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*m_Settings, tree);
    EXPECT_EQ(tree.GetNode(0).m_Version, 2);
    EXPECT_STREQ(tree.Root().FindChild("runtimeClassHashes").Type(), "map");
    EXPECT_STREQ(tree.Root().FindChild("runtimeClassHashes.Array.data.first").Type(), "Type*");
    EXPECT_STREQ(tree.Root().FindChild("scriptHashes.Array.data.second.bytes[15]").Type(), "UInt8");
    // The flag asks for padding after this bool, so the field that follows starts aligned.
    EXPECT_NE(tree.Root().FindChild("hasClusterRendering").GetNode().m_MetaFlags & kMetaAlignAfter, 0u);
}

TEST(Hash128, RoundTripsAndOrdersByItsTwoHalves)
{
    EXPECT_TRUE(TransferRoundTrips(MakeHash(9)));
    Hash128 low, high;
    // The first half decides before the second: here it is 0 against 1, so the 0xFF in the second
    // half has no influence.
    low.bytes[8] = 0xFF;  // second half large
    high.bytes[0] = 0x01; // first half larger
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    Hash128 lastByte;
    // Each half compares as a little-endian number: byte 7 set to 1 means 2^56, while byte 0 set
    // to 1 in high means 1. Comparing byte by byte from the front would give the opposite order.
    lastByte.bytes[7] = 1; // the most significant byte of the first half
    EXPECT_TRUE(high < lastByte);
}
