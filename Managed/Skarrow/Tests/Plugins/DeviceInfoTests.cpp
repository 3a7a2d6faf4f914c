// The device classification: the generation table, the phone, tablet and model fallbacks by
// screen height, the shader globals, the graphics rating threshold of the platform and the debug
// override of the performance level, over the platform layer's stand-in device model.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/GpuTier.h"
#include "Skarrow/PlayerProfile.h"

namespace DeviceInfoTests
{
QorvString* Text(const char* utf8)
{
    return qorv::codegen::NewString(utf8);
}

std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(std::u16string(qorv::codegen::StringView(text))) : "";
}

struct Classified
{
    int32_t level;
    int32_t type;
    bool highResolution;
    float dpi;
};

class DeviceInfoTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        Skarrow_DebugFlags_Reset(nullptr);
    }
    void TearDown() override
    {
        SetDeviceHardwareModelForTests(nullptr);
        SetRuntimePlatformForTests(-1);
        Skarrow_DebugFlags_Reset(nullptr);
        Skarrow_DeviceInfo_Forget(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    static void SetHeight(int32_t height)
    {
        SetScreenSize(640, height);
        GetScreenManager().SetResolutionImmediate(640, height, 0, 60);
    }
    // A new classification of the model at that screen height.
    static Skarrow_DeviceInfo_t* Classify(const char* model, int32_t height)
    {
        SetDeviceHardwareModelForTests(model);
        SetHeight(height);
        Skarrow_DeviceInfo_Forget(nullptr);
        return Skarrow_DeviceInfo_get_Instance(nullptr);
    }
    static Classified Read(Skarrow_DeviceInfo_t* info)
    {
        return {info->performanceLevel, Skarrow_DeviceInfo_get_DeviceType(info, nullptr),
                Skarrow_DeviceInfo_get_IsHighResolution(info, nullptr), Skarrow_DeviceInfo_get_ScreenDpi(info, nullptr)};
    }
    static float Global(const char* name)
    {
        ShaderPropertySheet& sheet = GetGlobalShaderState().properties;
        const int32_t index = sheet.FindPropertyIndex(FastPropertyName(name).index, kShaderPropFloat);
        return index >= 0 ? sheet.GetFloat(index) : -1.0f;
    }
};

TEST_F(DeviceInfoTest, TheGenerationTableAndItsFallbacks)
{
    const struct
    {
        const char* model;
        int32_t height;
        int32_t generation;
        Classified expected;
    } cases[] = {
        {"iPhone3,1", 2000, 8, {0, 0, true, 330.0f}},
        {"iPhone2,1", 2000, 3, {0, 0, false, 165.0f}},
        {"iPod4,1", 400, 9, {0, 0, true, 330.0f}},
        {"iPad2,1", 768, 10, {0, 1, true, 131.0f}},
        {"iPad3,1", 768, 12, {0, 1, true, 263.0f}},
        {"iPhone5,1", 400, 13, {2, 5, true, 325.0f}},
        {"iPad2,5", 768, 15, {0, 1, true, 162.0f}},
        {"iPad4,4", 768, 20, {2, 1, true, 324.0f}},
        {"iPhone7,2", 400, 21, {2, 6, true, 325.0f}},
        {"iPhone7,1", 400, 22, {2, 7, true, 401.0f}},
        {"iPad5,1", 768, 28, {2, 1, true, 324.0f}},
        {"iPhone9,4", 400, 32, {2, 7, true, 401.0f}},
        // Known to the engine but not to the table: the model test decides.
        {"iPad6,7", 2048, 27, {2, 1, true, 264.0f}},
        {"iPhone8,4", 1136, 29, {2, 8, true, 300.0f}},
        {"iPad6,3", 1024, 30, {0, 1, true, 264.0f}},
        // Families outside the table, strictly above their heights.
        {"iPhone10,1", 960, 10001, {0, 8, true, 300.0f}},
        {"iPhone10,1", 961, 10001, {2, 8, true, 300.0f}},
        {"iPad9,1", 1024, 10002, {0, 1, true, 264.0f}},
        {"iPad9,1", 1025, 10002, {2, 1, true, 264.0f}},
        {"iPod9,1", 480, 10003, {0, 8, false, 300.0f}},
        {"iPod7,1", 1136, 33, {2, 8, true, 300.0f}},
        {"Standard PC", 768, 0, {0, 8, true, 300.0f}},
    };
    for (const auto& c : cases)
    {
        const Classified got = Read(Classify(c.model, c.height));
        EXPECT_EQ(Skarrow_DeviceInfo_get_Generation(nullptr), c.generation) << c.model;
        EXPECT_EQ(got.level, c.expected.level) << c.model << " " << c.height;
        EXPECT_EQ(got.type, c.expected.type) << c.model << " " << c.height;
        EXPECT_EQ(got.highResolution, c.expected.highResolution) << c.model << " " << c.height;
        EXPECT_EQ(got.dpi, c.expected.dpi) << c.model << " " << c.height;
    }
}

TEST_F(DeviceInfoTest, GenerationsOneToSixAreNeverHighResolution)
{
    // Generation 3 is the only one of 1 to 6 that a model gives; the row covers them all.
    for (int32_t height : {480, 481, 2048})
        EXPECT_FALSE(Skarrow_DeviceInfo_get_IsHighResolution(Classify("iPhone2,1", height), nullptr)) << height;
}

TEST_F(DeviceInfoTest, TheShaderGlobalsAreFiveAndTenOrOneAndZeroOnGenerationEight)
{
    auto* statics = Skarrow_DeviceInfo_Statics(GameClass("DeviceInfo"));
    const std::string a = Utf8(statics->ShaderGlobalNameA);
    const std::string b = Utf8(statics->ShaderGlobalNameB);
    Classify("iPhone5,1", 1136);
    EXPECT_EQ(Global(a.c_str()), 5.0f);
    EXPECT_EQ(Global(b.c_str()), 10.0f);
    Classify("iPhone3,2", 960);
    EXPECT_EQ(Global(a.c_str()), 1.0f);
    EXPECT_EQ(Global(b.c_str()), 0.0f);
}

TEST_F(DeviceInfoTest, TheDebugOverrideIsUsedOnceAndOnlyUnderTheDebugSwitch)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_PerformanceLevelOverride(profile, nullptr), -1);
    Skarrow_PlayerProfile_set_PerformanceLevelOverride(profile, 1, nullptr);
    EXPECT_EQ(Classify("iPhone5,1", 1136)->performanceLevel, 2) << "ignored without the switch";
    EXPECT_EQ(Skarrow_PlayerProfile_get_PerformanceLevelOverride(profile, nullptr), 1) << "and kept";
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->useDebugOverrides = true;
    Skarrow_DeviceInfo_t* info = Classify("iPhone5,1", 1136);
    EXPECT_EQ(info->performanceLevel, 1);
    EXPECT_TRUE(Skarrow_DeviceInfo_IsPerformanceLevelAtLeast(info, 1, nullptr));
    EXPECT_FALSE(Skarrow_DeviceInfo_IsPerformanceLevelAtLeast(info, 2, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_PerformanceLevelOverride(profile, nullptr), -1) << "consumed";
    EXPECT_EQ(Classify("iPhone5,1", 1136)->performanceLevel, 2) << "used once";
}

TEST_F(DeviceInfoTest, TheIphoneRatesAgainstTwoToTheThirtyFirstAndReportsNoUnknownGpu)
{
    SkarrowAnalyticsRecording::Start();
    SetRuntimePlatformForTests(8);
    Skarrow_DeviceInfo_t* info = Classify("iPhone7,2", 1334);
    EXPECT_EQ(Skarrow_DeviceInfo_get_GpuTier(info, nullptr), 0) << "not rated on the iPhone";
    EXPECT_EQ(Skarrow_DeviceInfo_get_GpuScore(info, nullptr), Skarrow_GpuTier_get_Score(nullptr));
    EXPECT_EQ(Skarrow_GpuTier_TierFromScore(2000000000, 2147483648.0f, nullptr), 2)
        << "the iPhone threshold is above every score the table gives";
    struct Case { int32_t score; float threshold; int32_t tier; };
    for (const Case& c : {Case{2147483647, 2147483648.0f, 2}, Case{16777217, 16777216.0f, 4},
                          Case{16777216, 16777216.0f, 4}, Case{-2147483647 - 1, -2147483648.0f, 4},
                          Case{2147483520, 2147483520.0f, 4}, Case{2147483519, 2147483520.0f, 2}})
        EXPECT_EQ(Skarrow_GpuTier_TierFromScore(c.score, c.threshold, nullptr), c.tier)
            << c.score << " against " << c.threshold << ": compared exactly, not rounded to float";
    Skarrow_DeviceInfo_OnUnknownGpu(info, Text("Some GPU"), nullptr);
    EXPECT_TRUE(SkarrowAnalyticsRecording::Events().empty());
    // On the rating table's platforms an unlisted device is reported.
    for (int32_t platform : {2, 11, 20})
    {
        SetRuntimePlatformForTests(platform);
        Skarrow_DeviceInfo_OnUnknownGpu(info, Text("Some GPU"), nullptr);
    }
    const std::vector<std::string> expected(3, "LogEvent(UnknownGpu, {\"gpu\":\"Some GPU\"})");
    EXPECT_EQ(SkarrowAnalyticsRecording::Events(), expected);
}
} // namespace DeviceInfoTests
