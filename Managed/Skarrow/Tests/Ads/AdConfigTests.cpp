// The ad network configuration in the running engine: the provider chosen once by platform,
// Android variant, test-ads switch and age gate, the analytics key read anew, identifiers that come
// only from the identifier text (empty without one), and the text's rules as plain functions.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Ads/AdConfigRules.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/AdConfigTable.h"
#include "Skarrow/DebugFlags.h"
#include "SkarrowTests/ScriptedDevice.h"

namespace AdConfigTesting
{
// Checks which configuration is chosen for a platform, device variant, test switch and gate, and
// which identifiers are then read under that configuration's name. Each engine test sets these
// inputs first and then asks for the configuration, because the first ask fixes the choice until
// it is forgotten. Device answers come from a scripted device whose static fields the tests write
// and whose question counters they read. The keys below are deliberately incomplete, so that a
// lookup under the wrong name gives an empty or different value. The last test needs no engine and
// calls the text lookup directly.
constexpr const char* kIdentifiers = "Analytics.Ios=ios-key, Analytics.IosTest=ios-test-key\n"
                                     "Analytics.AndroidTest=android-test-key,Analytics.AndroidVariantA=a-key,"
                                     "Analytics.AndroidVariantB=b-key,Analytics.AndroidOther=other-key,"
                                     "Analytics.Fallback=never-read,"
                                     "AdConfigIosTest.SupersonicAppKey=test-mediation-key,"
                                     "AdConfigIosRestricted.SupersonicAppKey=restricted-mediation-key,"
                                     "AdConfigIos.ChartboostAppSignature=signature";

// Null becomes the word "null", so an expected "" proves that the value is an empty string and not
// a missing one.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

class AdConfigTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        Reset();
        Skarrow_AdConfig_set_Identifiers(qorv::codegen::NewString(kIdentifiers), nullptr);
    }
    void TearDown() override
    {
        // Reset installs the scripted device, so it has to run before the removal; the other way
        // round the device would stay installed after the test.
        Reset();
        SkarrowTests_ScriptedDevice_Remove(nullptr);
        Skarrow_AdConfig_set_Identifiers(nullptr, nullptr);
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    // Returns each input to a known state: no configuration chosen, a freshly installed device
    // with its question counters at zero, the gate lifted and test ads off. It leaves the
    // identifiers and the platform alone, so those survive a reset in the middle of a test.
    static void Reset()
    {
        Skarrow_AdConfig_Forget(nullptr);
        SkarrowTests_ScriptedDevice_Install(nullptr);
        SkarrowTestAgeGate::Lift();
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->testAds = false;
    }
    static SkarrowTests_ScriptedDevice_StaticFields* Device()
    {
        return SkarrowTests_ScriptedDevice_Statics(TestClass("ScriptedDevice"));
    }
    static void SetTestAds(bool on) { Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->testAds = on; }
    // The chosen provider's class name.
    static std::string ChosenProvider()
    {
        // Asking for the instance makes a configuration if there is none, so calling this helper
        // fixes the choice by itself. Inputs set afterwards have no effect on the provider until
        // the configuration is forgotten.
        QorvObject* provider = Skarrow_AdConfig_get_Provider(Skarrow_AdConfig_get_Instance(nullptr), nullptr);
        auto* table = qorv::codegen::IsInst<Skarrow_AdConfigTable_t>(provider, GameClass("AdConfigTable"));
        return table == nullptr ? "none" : Utf8(Skarrow_AdConfigTable_get_ProviderName(table, nullptr));
    }
};

TEST_F(AdConfigTest, TheProviderAndTheAnalyticsKeyFollowPlatformVariantSwitchAndGate)
{
    struct Case
    {
        int32_t platform;
        bool variantA;
        bool variantB;
        bool testAds;
        bool restricted;
        const char* provider;
        const char* analyticsKey;
    };
    // The rows also fix which input wins. Test ads beat the restricted gate: platform 8 with both
    // gives AdConfigIosTest. Variant A beats B when both are true. The gate changes the provider
    // but not the analytics key, which stays ios-key. Variant B with test ads has an empty key
    // although variant A and the other devices get android-test-key. Platforms 0, 7 and 2 take the
    // fallback, whose key stays empty although the text holds an entry for it.
    const Case cases[] = {
        {0, false, false, false, false, "AdConfigFallback", ""},
        {7, false, false, true, true, "AdConfigFallback", ""},
        {2, false, false, false, true, "AdConfigFallback", ""},
        {8, false, false, false, false, "AdConfigIos", "ios-key"},
        {8, false, false, false, true, "AdConfigIosRestricted", "ios-key"},
        {8, false, false, true, true, "AdConfigIosTest", "ios-test-key"},
        {11, true, true, false, false, "AdConfigAndroidVariantA", "a-key"},
        {11, true, false, true, true, "AdConfigAndroidVariantATest", "android-test-key"},
        {11, false, true, false, true, "AdConfigAndroidVariantBRestricted", "b-key"},
        {11, false, true, true, false, "AdConfigAndroidVariantBTest", ""},
        {11, false, false, false, false, "AdConfigAndroidOther", "other-key"},
        {11, false, false, true, false, "AdConfigAndroidOtherTest", "android-test-key"},
        {20, false, false, false, true, "AdConfigWindowsStoreRestricted", ""},
        {20, false, false, true, true, "AdConfigWindowsStoreTest", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.platform) + " A" + std::to_string(test.variantA) + " B" +
                     std::to_string(test.variantB) + " test" + std::to_string(test.testAds) + " restricted" +
                     std::to_string(test.restricted));
        // Comes before the inputs of the case: it drops the configuration kept from the last one,
        // and it would undo the device answers, the switch and the gate if it ran after them.
        Reset();
        SetRuntimePlatformForTests(test.platform);
        Device()->VariantA = test.variantA;
        Device()->VariantB = test.variantB;
        SetTestAds(test.testAds);
        SkarrowTestAgeGate::SetRestricted(test.restricted);
        EXPECT_EQ(ChosenProvider(), test.provider);
        EXPECT_EQ(Utf8(Skarrow_AdConfig_get_AnalyticsKey(nullptr)), test.analyticsKey);
    }
}

TEST_F(AdConfigTest, TheVariantBQuestionWaitsForVariantAAndOtherPlatformsAskNeither)
{
    SetRuntimePlatformForTests(11);
    // With variant A confirmed the answer is settled, so the counter for B must stay at zero.
    Device()->VariantA = true;
    Skarrow_AdConfig_get_Instance(nullptr);
    EXPECT_EQ(Device()->VariantAQuestions, 1);
    EXPECT_EQ(Device()->VariantBQuestions, 0);
    // Starts the counters again, so the zero below belongs to platform 8 alone and not to the
    // question counted above.
    Reset();
    SetRuntimePlatformForTests(8);
    Skarrow_AdConfig_get_Instance(nullptr);
    EXPECT_EQ(Device()->VariantAQuestions, 0);
}

TEST_F(AdConfigTest, TheProviderIsChosenOnceTheAnalyticsKeyOnEveryCall)
{
    SetRuntimePlatformForTests(8);
    Skarrow_AdConfig_t* config = Skarrow_AdConfig_get_Instance(nullptr);
    EXPECT_EQ(ChosenProvider(), "AdConfigIos");
    // Gate and switch both change after the choice. The instance and its provider stay as they
    // were, while the analytics key follows the switch at once.
    SkarrowTestAgeGate::SetRestricted(true);
    SetTestAds(true);
    EXPECT_EQ(Skarrow_AdConfig_get_Instance(nullptr), config);
    EXPECT_EQ(ChosenProvider(), "AdConfigIos");
    EXPECT_EQ(Utf8(Skarrow_AdConfig_get_AnalyticsKey(nullptr)), "ios-test-key");
    // A configuration made after the gate restricts is the restricted one.
    SetTestAds(false);
    // With the switch off again only the gate is left to matter, so the new choice is the
    // restricted provider and not the test one.
    Skarrow_AdConfig_Forget(nullptr);
    EXPECT_EQ(ChosenProvider(), "AdConfigIosRestricted");
}

TEST_F(AdConfigTest, AccessorsReadTheProvidersValuesAndAMissingOneIsEmpty)
{
    SetRuntimePlatformForTests(8);
    SetTestAds(true);
    Skarrow_AdConfig_t* config = Skarrow_AdConfig_get_Instance(nullptr);
    EXPECT_EQ(Utf8(Skarrow_AdConfig_get_SupersonicAppKey(config, nullptr)), "test-mediation-key");
    // Read twice on purpose: a repeated read must give the same value as the first.
    EXPECT_EQ(Utf8(Skarrow_AdConfig_get_SupersonicAppKey(config, nullptr)), "test-mediation-key");
    // The text holds a signature under AdConfigIos, but the chosen provider is AdConfigIosTest.
    // The empty result shows that a missing value is not borrowed from the ordinary configuration.
    EXPECT_EQ(Utf8(Skarrow_AdConfig_get_ChartboostAppSignature(config, nullptr)), "");
    EXPECT_EQ(Utf8(Skarrow_AdConfig_get_AudienceNetworkPlacementId(config, nullptr)), "");
}

// The repository's build sets no identifier: every provider's every value is empty, so every network
// is off until the build configures it.
TEST_F(AdConfigTest, WithoutTheBuildsIdentifiersEveryNetworkIsOff)
{
    // Null takes away the text that SetUp gave, and Reset does not bring it back, so it stays away
    // for all the combinations below.
    Skarrow_AdConfig_set_Identifiers(nullptr, nullptr);
    using Getter = QorvString* (*)(Skarrow_AdConfig_t*, const QorvMethod*);
    // The accessors share one signature, so a table of function pointers can run them all. With 16
    // accessors and 4 platforms times 2 switch states times 2 gate states, 256 values are read.
    const Getter getters[] = {
        Skarrow_AdConfig_get_FlurryAdsKey,
        Skarrow_AdConfig_get_AdColonyAppId,
        Skarrow_AdConfig_get_AdColonyZoneId,
        Skarrow_AdConfig_get_OfferWallValue1,
        Skarrow_AdConfig_get_OfferWallValue2,
        Skarrow_AdConfig_get_OfferWallValue3,
        Skarrow_AdConfig_get_ChartboostAppId,
        Skarrow_AdConfig_get_ChartboostAppSignature,
        Skarrow_AdConfig_get_InMobiAccountId,
        Skarrow_AdConfig_get_InMobiInterstitialPlacementId,
        Skarrow_AdConfig_get_InMobiVideoPlacementId,
        Skarrow_AdConfig_get_VungleAppId,
        Skarrow_AdConfig_get_MdotMKey,
        Skarrow_AdConfig_get_SupersonicAppKey,
        Skarrow_AdConfig_get_SpareValue,
        Skarrow_AdConfig_get_AudienceNetworkPlacementId,
    };
    for (int32_t platform : {8, 11, 20, 0})
        for (bool testAds : {false, true})
            for (bool restricted : {false, true})
            {
                SCOPED_TRACE(std::to_string(platform) + " " + std::to_string(testAds) +
                             std::to_string(restricted));
                Reset();
                SetRuntimePlatformForTests(platform);
                SetTestAds(testAds);
                SkarrowTestAgeGate::SetRestricted(restricted);
                Skarrow_AdConfig_t* config = Skarrow_AdConfig_get_Instance(nullptr);
                for (Getter getter : getters)
                    EXPECT_EQ(Utf8(getter(config, nullptr)), "");
                EXPECT_EQ(Utf8(Skarrow_AdConfig_get_AnalyticsKey(nullptr)), "");
            }
}

TEST(AdConfigRules, IdentifierTextEntries)
{
    struct Case
    {
        const char* text;
        const char* key;
        const char* value;
    };
    // Entries end at a comma or a newline, and blanks and a carriage return around key and value
    // are dropped: " A.b = 1 \r" gives "A.b" and "1". The first equals sign splits the entry, so
    // "A.b=x=y" yields "x=y". Of two entries with the same key the later one counts. The key must
    // match as a whole, so "A.bc" does not answer for "A.b", and an entry without an equals sign
    // gives an empty value.
    const Case cases[] = {
        {"A.b=1", "A.b", "1"},
        {" A.b = 1 \r\nA.c=2", "A.b", "1"},
        {"A.b=1,A.b=2", "A.b", "2"},
        {"A.b", "A.b", ""},
        {"=1,A.b=", "A.b", ""},
        {"A.bc=1", "A.b", ""},
        {"A.b=x=y", "A.b", "x=y"},
        {",,\n\n", "A.b", ""},
        {"", "", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(adconfigrules::Lookup(test.text, test.key), test.value);
    }
}
} // namespace AdConfigTesting
