// The device utility in the running engine: the facade that makes its implementation on first use
// and answers its defaults without one, the iOS implementation over the Linux bridge, and native
// alerts whose answers arrive through the frame's message delivery and find their callbacks once.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Services/BridgeText.h"
#include "Managed/Skarrow/Services/StoreAppDeviceRules.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "SkarrowTests/Handlers.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/SystemInfo.h"

namespace
{
constexpr const char* kReceiver = "DeviceUtility Receiver";
constexpr const char* kAnswer = "_callback_alertViewDidDismissWithButtonIndex";

std::string Utf8(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* Text(const char* text)
{
    return text != nullptr ? qorv::codegen::NewString(text) : nullptr;
}

class DeviceUtilityTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(-1);
        DeviceUtilityStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        bridge::WaitForAnswers();
        bridge::SetAnswersOnThreads(false);
        DeviceUtilityStandIn::Reset();
        bridge::EndRunLoopTurn();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    // Shows a three-button alert with the recording callback; its tag is the registered cookie.
    static int32_t ShowRateAlert()
    {
        Skarrow_DeviceUtility_ShowNativePopup_String_String_String_String_String_System_Action_1_String(
            Text("Rate"), Text("Like it?"), Text("Later"), Text("Yes"), Text("No"),
            SkarrowTests_Handlers_TitleHandler(nullptr), nullptr);
        const std::vector<DeviceUtilityAlert> alerts = DeviceUtilityStandIn::OpenAlerts();
        return alerts.empty() ? -1 : alerts.back().tag;
    }
    static void Answer(const std::string& text) { VexelSendMessage(kReceiver, kAnswer, text.c_str()); }
};
} // namespace

TEST_F(DeviceUtilityTest, TheFirstUseMakesOneReceiverThatInitKeeps)
{
    DeviceUtilityFacts facts;
    facts.languageCode = "en";
    facts.countryCode = "GB";
    DeviceUtilityStandIn::SetFacts(facts);
    EXPECT_EQ(CountGameObjectsNamed(kReceiver), 0);
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetLocale(nullptr)), "en-GB");
    EXPECT_EQ(CountGameObjectsNamed(kReceiver), 1);
    Skarrow_DeviceUtility_Init(nullptr);
    Skarrow_DeviceUtility_Init(nullptr);
    EXPECT_EQ(CountGameObjectsNamed(kReceiver), 1);
    EXPECT_TRUE(Skarrow_DeviceUtility_IsSupported(nullptr));
}

// On iOS the folders are the engine's, with the trailing "/" the profile and the settings cache
// add their file names to; the Android figures are constants.
TEST_F(DeviceUtilityTest, TheIOSImplementationAnswersFromTheEngineAndTheBridge)
{
    DeviceUtilityFacts facts;
    facts.batteryLevel = 0.5f;
    facts.otherAudioPlaying = true;
    facts.bundleIdentifier = "com.example.skarrow";
    DeviceUtilityStandIn::SetFacts(facts);
    const std::string folder = Utf8(VexelEngine_Application_get_persistentDataPath_Wrapper(nullptr));
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetUserDataPath(nullptr)), folder + "/");
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetCachePath(nullptr)),
              Utf8(VexelEngine_Application_get_temporaryCachePath_Wrapper(nullptr)));
    EXPECT_EQ(Skarrow_DeviceUtility_GetBatteryLevel(nullptr), 50);
    EXPECT_TRUE(Skarrow_DeviceUtility_IsOtherAudioPlaying(nullptr));
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetBundleIdentifier(nullptr)), "com.example.skarrow");
    EXPECT_GT(Skarrow_DeviceUtility_GetTotalDiskSpace(nullptr), 0);
    EXPECT_EQ(Skarrow_DeviceUtility_GetAndroidApiLevel(nullptr), -1);
    EXPECT_FALSE(Skarrow_DeviceUtility_GetAndroidApiLevel(nullptr) > 15);
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetDeviceMaker(nullptr)), "Apple");
    Skarrow_DeviceUtility_CopyToClipboard(Text("code 42"), nullptr);
    EXPECT_EQ(DeviceUtilityStandIn::Clipboard(), "code 42");
}

// The bundle version and the device identifier come through the bridge like the other facts; a
// bundle fact the device leaves unconfigured is the main bundle's, which the engine also answers.
TEST_F(DeviceUtilityTest, TheBundleVersionAndIdentifierComeThroughTheBridge)
{
    DeviceUtilityFacts facts;
    facts.bundleVersion = "2.5.1";
    facts.deviceIdentifier = "0F0E0D0C-0000-4000-8000-0A0B0C0D0E0F";
    DeviceUtilityStandIn::SetFacts(facts);
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetBundleVersion(nullptr)), "2.5.1");
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetDeviceIdentifier(nullptr)), facts.deviceIdentifier);
    DeviceUtilityStandIn::SetFacts(DeviceUtilityFacts{});
    const std::string engineVersion = Utf8(VexelEngine_Application_get_version_Wrapper(nullptr));
    ASSERT_FALSE(engineVersion.empty());
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetBundleVersion(nullptr)), engineVersion);
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetBundleIdentifier(nullptr)),
              Utf8(VexelEngine_Application_get_bundleIdentifier_Wrapper(nullptr)));
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetDeviceIdentifier(nullptr)), "");
    DeviceUtilityStandIn::Reset();
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetDeviceIdentifier(nullptr)),
              Utf8(VexelEngine_SystemInfo_get_deviceUniqueIdentifier_Wrapper(nullptr)));
}

// Without an implementation the folders raise, so that nothing is written to an empty path, and
// the other operations answer their defaults; an unsupported code is logged at every attempt.
TEST_F(DeviceUtilityTest, WithoutAnImplementationTheFoldersRaiseAndTheRestAnswerDefaults)
{
    struct Case
    {
        int32_t platform;
        bool logged;
    };
    for (const Case c : {Case{3, true}, Case{0, false}, Case{11, false}})
    {
        SetRuntimePlatformForTests(c.platform);
        m_Log.Clear();
        EXPECT_EQ(RaisedBy([] { Skarrow_DeviceUtility_GetUserDataPath(nullptr); }),
                  "System.InvalidOperationException: DeviceUtility: there is no data path without a platform "
                  "implementation")
            << c.platform;
        EXPECT_NE(RaisedBy([] { Skarrow_DeviceUtility_GetCachePath(nullptr); }), "") << c.platform;
        EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetLocale(nullptr)), "") << c.platform;
        EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetBundleVersion(nullptr)), "") << c.platform;
        EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetDeviceIdentifier(nullptr)), "") << c.platform;
        EXPECT_EQ(Skarrow_DeviceUtility_GetBatteryLevel(nullptr), -1);
        EXPECT_EQ(Skarrow_DeviceUtility_GetFreeDiskSpace(nullptr), -1);
        EXPECT_EQ(Skarrow_DeviceUtility_GetDeviceFreeMemory(nullptr), 0);
        EXPECT_EQ(Skarrow_DeviceUtility_GetAndroidApiLevel(nullptr), -1);
        EXPECT_FALSE(Skarrow_DeviceUtility_IsOtherAudioPlaying(nullptr));
        Skarrow_DeviceUtility_ShowNativePopup_String_String_String_System_Action_1_String(
            Text("t"), Text("m"), Text("OK"), SkarrowTests_Handlers_TitleHandler(nullptr), nullptr);
        EXPECT_TRUE(DeviceUtilityStandIn::OpenAlerts().empty());
        EXPECT_EQ(m_Log.Contains("no device utility for this platform: 3"), c.logged) << c.platform;
        EXPECT_EQ(Skarrow_DeviceUtility_IsSupported(nullptr), c.platform != 3);
    }
    EXPECT_EQ(CountGameObjectsNamed(kReceiver), 0);
}

// The store app (platform 20) has an implementation without a native layer: the folders and
// identifiers are the engine's, the locale comes from the culture (the runtime's current culture
// is the invariant one), the figures it cannot measure are -1, the back key is there, the Android
// facts are neutral, and a popup with a callback is logged because its answer never comes.
TEST_F(DeviceUtilityTest, TheStoreAppAnswersFromTheEngineAndNeutralConstants)
{
    SetRuntimePlatformForTests(20);
    const std::string folder = Utf8(VexelEngine_Application_get_persistentDataPath_Wrapper(nullptr));
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetUserDataPath(nullptr)), folder + "/");
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetCachePath(nullptr)),
              Utf8(VexelEngine_Application_get_temporaryCachePath_Wrapper(nullptr)));
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetDeviceIdentifier(nullptr)),
              Utf8(VexelEngine_SystemInfo_get_deviceUniqueIdentifier_Wrapper(nullptr)));
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetBundleIdentifier(nullptr)),
              Utf8(VexelEngine_Application_get_bundleIdentifier_Wrapper(nullptr)));
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetLocale(nullptr)), "en-US");
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetBundleVersion(nullptr)), "");
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetOSVersion(nullptr)), "");
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetDeviceMaker(nullptr)), "Windows");
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetDeviceBrand(nullptr)), "Windows");
    for (int32_t figure :
         {Skarrow_DeviceUtility_GetDeviceFreeMemory(nullptr),
          Skarrow_DeviceUtility_GetDeviceMemoryUsage(nullptr), Skarrow_DeviceUtility_GetBatteryLevel(nullptr),
          Skarrow_DeviceUtility_GetFreeDiskSpace(nullptr), Skarrow_DeviceUtility_GetTotalDiskSpace(nullptr),
          Skarrow_DeviceUtility_GetAndroidApiLevel(nullptr)})
        EXPECT_EQ(figure, -1);
    EXPECT_TRUE(Skarrow_DeviceUtility_HasBackKey(nullptr));
    EXPECT_FALSE(Skarrow_DeviceUtility_IsOtherAudioPlaying(nullptr));
    EXPECT_EQ(Utf8(Skarrow_DeviceUtility_GetAndroidTextA(nullptr)), "");
    EXPECT_EQ(CountGameObjectsNamed(kReceiver), 0);
    m_Log.Clear();
    Skarrow_DeviceUtility_ShowNativePopup_String_String_String_System_Action_1_String(
        Text("t"), Text("m"), Text("OK"), nullptr, nullptr);
    EXPECT_FALSE(m_Log.Contains("no native popups"));
    Skarrow_DeviceUtility_ShowNativePopup_String_String_String_System_Action_1_String(
        Text("t"), Text("m"), Text("OK"), SkarrowTests_Handlers_TitleHandler(nullptr), nullptr);
    EXPECT_TRUE(m_Log.Contains("StoreAppDeviceUtility: there are no native popups in the store app"));
    EXPECT_TRUE(DeviceUtilityStandIn::OpenAlerts().empty());
    EXPECT_TRUE(SkarrowTestRecord::Calls().empty());
}

TEST(StoreAppDeviceRules, TheLocaleOfACultureName)
{
    const struct
    {
        bool invariant;
        const char* name;
        const char* locale;
    } cases[] = {{true, "de-DE", "en-US"},    {false, "de-DE", "de-DE"}, {false, "de", "de"},
                 {false, "zh-Hant-TW", "zh"}, {false, "sr_RS", "en-US"}, {false, "", "en-US"},
                 {false, "haw-US", "en-US"},  {false, "pt-BR", "pt-BR"}};
    for (const auto& c : cases)
        EXPECT_EQ(storeapprules::LocaleFor(c.invariant, c.name), c.locale) << c.name;
}

// The press posts "tag;index"; the callback runs in the next delivery phase, never during the
// native call, with the pressed button's title; the answer repeated finds nothing.
TEST_F(DeviceUtilityTest, AnAlertAnswerCallsTheCallbackWithThePressedTitleOnce)
{
    const int32_t cookie = ShowRateAlert();
    ASSERT_GT(cookie, 0);
    const std::vector<DeviceUtilityAlert> alerts = DeviceUtilityStandIn::OpenAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Later", "Yes", "No"}));
    EXPECT_TRUE(DeviceUtilityStandIn::PressAlertButton(cookie, 1));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "titleYes;");
    Answer(std::to_string(cookie) + ";1");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "titleYes;");
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_Take(cookie, nullptr), nullptr);
}

TEST_F(DeviceUtilityTest, EachButtonIndexSelectsItsTitle)
{
    struct Case
    {
        int32_t index;
        const char* record;
    };
    for (const Case c : {Case{0, "titleLater;"}, Case{1, "titleYes;"}, Case{2, "titleNo;"}})
    {
        SkarrowTestRecord::Calls().clear();
        const int32_t cookie = ShowRateAlert();
        EXPECT_TRUE(DeviceUtilityStandIn::PressAlertButton(cookie, c.index));
        RunFrames(1);
        EXPECT_EQ(SkarrowTestRecord::Calls(), c.record) << c.index;
    }
}

// Answers without exactly two ';' parts are logged and dropped, and an empty cookie raises the format
// error out of the receiver; none of them takes the registration from the real answer.
TEST_F(DeviceUtilityTest, AnAnswerWithoutExactlyTwoPartsIsLoggedAndDropped)
{
    const int32_t cookie = ShowRateAlert();
    const std::string tag = std::to_string(cookie);
    for (const std::string& bad : {tag, tag + ";1;2", std::string(), std::string(";")})
    {
        m_Log.Clear();
        Answer(bad);
        RunFrames(1);
        if (bad != ";")
        {
            EXPECT_TRUE(m_Log.Contains("an alert answer needs a cookie and a button index: " + bad)) << bad;
        }
    }
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    EXPECT_TRUE(DeviceUtilityStandIn::PressAlertButton(cookie, 2));
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "titleNo;");
}

// Without a callback the alert is shown under cookie 0, registers nothing and its answer calls
// nothing; the one-button form passes no other titles.
TEST_F(DeviceUtilityTest, AnAlertWithoutCallbackAndTheOneButtonForm)
{
    const int32_t pending = Skarrow_NativeCallbackRegistry_get_Count(nullptr);
    Skarrow_DeviceUtility_ShowNativePopup_String_String_String_System_Action_1_String(
        Text("Note"), Text("Saved"), Text("OK"), nullptr, nullptr);
    const std::vector<DeviceUtilityAlert> alerts = DeviceUtilityStandIn::OpenAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].tag, 0);
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_get_Count(nullptr), pending);
    EXPECT_TRUE(DeviceUtilityStandIn::PressAlertButton(0, 0));
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
}

// Two presses in one frame arrive in the order sent, in the next delivery phase.
TEST_F(DeviceUtilityTest, TwoAnswersOfOneFrameArriveInOrder)
{
    const int32_t first = ShowRateAlert();
    const int32_t second = ShowRateAlert();
    EXPECT_TRUE(DeviceUtilityStandIn::PressAlertButton(second, 2));
    EXPECT_TRUE(DeviceUtilityStandIn::PressAlertButton(first, 0));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "titleNo;titleLater;");
}

// Eight completions post from eight worker threads at once; each callback runs exactly once, on
// the main thread, in the frame's delivery.
TEST_F(DeviceUtilityTest, AnswersPostedFromEightThreadsAreDeliveredOnceEach)
{
    std::vector<int32_t> cookies;
    for (int i = 0; i < 8; ++i)
        cookies.push_back(ShowRateAlert());
    bridge::SetAnswersOnThreads(true);
    for (int32_t cookie : cookies)
        EXPECT_TRUE(DeviceUtilityStandIn::PressAlertButton(cookie, 1));
    bridge::WaitForAnswers();
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    RunFrames(1);
    std::string expected;
    for (int i = 0; i < 8; ++i)
        expected += "titleYes;";
    EXPECT_EQ(SkarrowTestRecord::Calls(), expected);
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), expected);
}

// Owned results are released after conversion (a leak or a double release shows under the address
// sanitizer); borrowed ones are converted and left to the bridge.
TEST_F(DeviceUtilityTest, OwnedResultsAreFreedAndBorrowedOnesAreNot)
{
    EXPECT_EQ(Utf8(SkarrowBridgeText::FromOwned(bridge::OwnedText("token"))), "token");
    EXPECT_EQ(SkarrowBridgeText::FromOwned(nullptr), nullptr);
    static const char kStatic[] = "en-GB";
    EXPECT_EQ(Utf8(SkarrowBridgeText::FromBorrowed(kStatic)), "en-GB");
    const char* borrowed = _deviceutility_getLocale();
    EXPECT_EQ(Utf8(SkarrowBridgeText::FromBorrowed(borrowed)), borrowed);
}
