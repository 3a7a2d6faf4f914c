// The device rating table: the table text from the resources, the longest contained fragment,
// thresholds to tiers, the platforms that are rated and the handler of unlisted devices.
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/GpuTier.h"
#include "SkarrowTests/DeviceHandlers.h"

namespace
{
// The rating reads the device name from the process-wide graphics caps and the platform from a
// global override. Both are set here for each test and put back afterwards, so a leftover device
// name or platform cannot change the result of a later test.
class GpuTierTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        // The old name has to be saved before Rate or a test body overwrites it, because TearDown
        // writes this copy back.
        m_PreviousDevice = GetGraphicsCaps().rendererString;
        SetRuntimePlatformForTests(11);
    }
    void TearDown() override
    {
        SetRuntimePlatformForTests(-1);
        GetGraphicsCaps().rendererString = m_PreviousDevice;
        GameServicesTest::TearDown();
    }
    // The table and the device name must both be in place before Initialize, which loads the table
    // and rates the device in the same call. The recording handler is passed along, so an unlisted
    // device shows up in Calls().
    void Rate(const char* table, const char* device, float threshold = 1000.0f)
    {
        AddTextResource("Settings/GpuTiers", table);
        GetGraphicsCaps().rendererString = device;
        Skarrow_GpuTier_Initialize(threshold, SkarrowTests_DeviceHandlers_Handler(nullptr), nullptr);
    }
    static int32_t Score() { return Skarrow_GpuTier_get_Score(nullptr); }
    static int32_t Tier() { return Skarrow_GpuTier_get_Tier(nullptr); }
    static const std::string& Calls() { return SkarrowTestRecord::Calls(); }

    EngineString m_PreviousDevice;
};

// Both fragments are contained in "mali-t760 mp8": the longer wins; the threshold alone moves the
// tier, without reloading the table.
TEST_F(GpuTierTest, TheLongestContainedFragmentGivesTheScore)
{
    Rate("mali 600\nmali-t760 1200\n", "Mali-T760 MP8", 1000.0f);
    EXPECT_EQ(Score(), 1200);
    // A score of 1200 against the threshold 1000 gives tier 4, while against 1400 below it gives
    // tier 2. The threshold 1200 gives 4 again, so a score equal to the threshold counts as
    // reaching it.
    EXPECT_EQ(Tier(), 4);
    // If Refresh read the resource again, the score would drop to 100. That it stays at 1200 shows
    // that the entries parsed by Initialize are still in use.
    AddTextResource("Settings/GpuTiers", "mali-t760 100\n");
    Skarrow_GpuTier_Refresh(1400.0f, nullptr);
    EXPECT_EQ(Score(), 1200);
    EXPECT_EQ(Tier(), 2);
    Skarrow_GpuTier_Refresh(1200.0f, nullptr);
    EXPECT_EQ(Tier(), 4);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Utf8(Skarrow_GpuTier_Describe(nullptr)), "Mali-T760 MP8 tier High score 1200");
}

struct GpuTierCase
{
    const char* what;
    const char* table;
    const char* device;
    int32_t score;
};

class GpuTierTables : public GpuTierTest, public testing::WithParamInterface<GpuTierCase>
{
};

TEST_P(GpuTierTables, ReadsTheTableAsWritten)
{
    // The default threshold will do here, since the score does not depend on it and the tier is
    // not checked.
    Rate(GetParam().table, GetParam().device);
    EXPECT_EQ(Score(), GetParam().score);
    EXPECT_EQ(Calls(), "");
}

// Names are matched in lower case, so the entry "Mali-T760" is never found and the shorter "mali"
// gives 600. "t760" and "mali" are both four characters long, and the tie goes to the earlier
// entry. In the third table "mali" is entered again with 650 but stays ahead of "t760"; had it
// moved to the end, the result would be 700.
INSTANTIATE_TEST_SUITE_P(
    Tables, GpuTierTables,
    testing::Values(GpuTierCase{"capitals never match", "Mali-T760 1900\nmali 600\n", "mali-t760 mp8", 600},
                    GpuTierCase{"equal lengths: the first entered", "t760 700\nmali 600\n", "mali-t760", 700},
                    GpuTierCase{"a replaced fragment keeps its place", "mali 600\nt760 700\nmali 650\n",
                                "mali-t760", 650},
                    GpuTierCase{"comments, blank lines, carriage returns and extra fields",
                                "  # adreno 999\r\n\n\t\r\nmali 600 ignored fields\r\n#mali-t760 5\n",
                                "mali-t760", 600},
                    GpuTierCase{"a name without (tm) and its clock", "mali-t760mp8 800\n",
                                "Mali-T760(TM)MP8 @ 600 MHz", 800}),
    [](const testing::TestParamInfo<GpuTierCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(GpuTierTest, TheNormalizedNameIsLowerCaseWithoutTheMarkAndTheClock)
{
    GetGraphicsCaps().rendererString = "PowerVR(TM) SGX 544 @ 1.2GHz rev";
    // The clock is cut out from the middle of the name together with one blank, and the text after
    // it stays: " @ 1.2GHz rev" leaves " rev".
    EXPECT_EQ(Utf8(Skarrow_GpuTier_GetNormalizedDeviceName(nullptr)), "powervr sgx 544 rev");
}

// The iOS player reports platform 8: tier 0, score 0, the handler not called.
TEST_F(GpuTierTest, PlatformEightIsNotRated)
{
    // This must come before Rate, which initializes and rates at once; SetUp has chosen platform
    // 11, which is rated.
    SetRuntimePlatformForTests(8);
    Rate("mali 600\n", "Unknown Device");
    EXPECT_EQ(Tier(), 0);
    EXPECT_EQ(Score(), 0);
    // The device is not in the table either, so on a rated platform the handler would have left an
    // entry here.
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(Skarrow_GpuTier_IsTablePlatform(nullptr));
}

TEST_F(GpuTierTest, AnUnlistedDeviceIsReportedByItsRawNameOnEveryRating)
{
    Rate("mali 600\n", "Adreno (TM) 330");
    EXPECT_EQ(Tier(), 0);
    // The record holds the name with its mark and capitals, not the normalized form used for
    // matching.
    EXPECT_EQ(Calls(), "unlistedAdreno (TM) 330;");
    Skarrow_GpuTier_Refresh(900.0f, nullptr);
    // The record was not cleared in between, so the second entry comes from Refresh alone.
    EXPECT_EQ(Calls(), "unlistedAdreno (TM) 330;unlistedAdreno (TM) 330;");
}

TEST_F(GpuTierTest, ABrokenOrMissingTableRaisesAFormatError)
{
    // The first line is valid, so the error has to come from the second one, which the message
    // quotes.
    AddTextResource("Settings/GpuTiers", "mali 600\nadreno\n");
    GetGraphicsCaps().rendererString = "mali";
    EXPECT_EQ(FirstLine(RaisedBy([] { Skarrow_GpuTier_Initialize(1000.0f, nullptr, nullptr); })),
              "System.FormatException: GpuTier: the table line \"adreno\" has no score");
    AddTextResource("Settings/GpuTiers", "mali many\n");
    // Searching backwards from position 0 makes this a test of the beginning: only the exception's
    // type is compared, not its text.
    EXPECT_EQ(RaisedBy([] { Skarrow_GpuTier_LoadTable(nullptr); }).rfind("System.FormatException", 0), 0u);
}

TEST_F(GpuTierTest, RefreshBeforeInitializeDoesNothing)
{
    GetGraphicsCaps().rendererString = "mali";
    Skarrow_GpuTier_Refresh(1000.0f, nullptr);
    EXPECT_EQ(Tier(), 0);
    EXPECT_EQ(Score(), 0);
}

// The table the data builder ships, in the engine started on its folder.
class GpuTierShippedTable : public SkarrowEngineTest
{
protected:
    void TearDown() override
    {
        SetRuntimePlatformForTests(-1);
        GetGraphicsCaps().rendererString = m_PreviousDevice;
        SkarrowEngineTest::TearDown();
    }
    // This initializer runs when the fixture is constructed, before SetUp starts the engine, so it
    // holds the name from before the test.
    EngineString m_PreviousDevice = GetGraphicsCaps().rendererString;
};

TEST_F(GpuTierShippedTable, RatesADeviceFromTheBuiltTable)
{
    SetRuntimePlatformForTests(20);
    GetGraphicsCaps().rendererString = "Mali-T760 MP8";
    Skarrow_GpuTier_Initialize(1400.0f, nullptr, nullptr);
    EXPECT_EQ(Skarrow_GpuTier_get_Score(nullptr), 1200);
    EXPECT_EQ(Skarrow_GpuTier_get_Tier(nullptr), 2);
    GetGraphicsCaps().rendererString = "Adreno (TM) 330";
    // Refresh reads the device name anew but uses the table already loaded: the new device scores
    // 700, which reaches 500 and gives tier 4.
    Skarrow_GpuTier_Refresh(500.0f, nullptr);
    EXPECT_EQ(Skarrow_GpuTier_get_Score(nullptr), 700);
    EXPECT_EQ(Skarrow_GpuTier_get_Tier(nullptr), 4);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
} // namespace
