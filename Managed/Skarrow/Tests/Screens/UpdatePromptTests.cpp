// The update prompt, the replaceable popup and the device adjusters (Managed/Skarrow/Screens/
// UpdatePopup.cpp, SmallPopups.cpp) in the running engine: the versions come from the device
// utility's bridge stand-in (the iPhone platform) and the online settings, the store page is opened
// through the platform's list of opened URLs.
#include <gtest/gtest.h>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Platform/Device/OpenedURLs.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Utilities/Digest.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/DeviceScaleAdjuster.h"
#include "Skarrow/DeviceSizeAdjuster.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/ReplaceablePopup.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UpdatePopup.h"
#include "VexelEngine/Transform.h"

namespace SkarrowUpdatePromptTests
{
// Checks when the update prompt is queued, what its popup shows and opens, how a replaceable popup
// hands over, and how objects are scaled by device model. A test sets the device's versions and
// the online settings, lets a check run, and reads the result from the controller's front popup,
// the popup class's static flags, the log or the opened URLs. The settings instance, the device
// facts, the static flags and the device model outlive a single test, so the setup, the teardown
// or the test itself puts them back.
class UpdatePrompt : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        SetRuntimePlatformForTests(-1);
        DeviceUtilityStandIn::Reset();
        ClearOpenedURLs();
        Step(0.02, 4);
        // The flags are reset only after the frames and the switch to the main screen, so nothing
        // that happens on the way can leave them set when the test begins.
        Switch(SkarrowScreenTexts::kMainScreenName);
        Reset();
        m_Settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
    }
    // The shared state is cleared while the scene still exists; the base teardown comes last.
    void TearDown() override
    {
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        DeviceUtilityStandIn::Reset();
        bridge::EndRunLoopTurn();
        Reset();
        ControllerScene::TearDown();
    }
    // Both flags are statics of the popup class, not fields of a popup, so closing or destroying a
    // popup does not clear them. Either one left set would make the next check do nothing.
    void Reset()
    {
        auto* statics = Skarrow_UpdatePopup_Statics(GameClass("UpdatePopup"));
        statics->IsShowing = false;
        statics->ShownSincePause = false;
    }
    static void Device(const char* bundle, const char* system)
    {
        // Starts from the default facts and replaces just the two versions, so a second call
        // carries nothing over from the first.
        DeviceUtilityFacts facts = DeviceUtilityStandIn::DefaultFacts();
        facts.bundleVersion = bundle;
        facts.osVersion = system;
        DeviceUtilityStandIn::SetFacts(facts);
    }
    void Set(const char* key, const char* value)
    {
        Skarrow_OnlineSettings_SetValue(m_Settings, Text(key), Text(value), nullptr);
    }
    // Whether a check queued the prompt: it shows as the front popup.
    bool Check()
    {
        Skarrow_UpdatePopup_CheckForUpdate(nullptr);
        // The check's outcome is read from the controller. The prompt counts only when it is the
        // front popup, so one waiting behind another popup would read as false.
        return Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)) == "UpdatePopup";
    }
    // Closing the popups is not an answer to the prompt and leaves the static flags set, so they
    // are reset as well; otherwise no later case in a loop could prompt.
    void CloseAll()
    {
        Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
        Reset();
    }

    Skarrow_OnlineSettings_t* m_Settings = nullptr;
};

// A prompt needs a latest version above the bundle's and a system at or above the minimum, if one
// is set. Versions compare number by number: 1.78 is above 1.77.1, while 1.77 is below it and does
// not prompt. System 8.4 is under the minimum 9.0 and blocks the prompt; 9.0.1 passes.
TEST_F(UpdatePrompt, TheBundleVersionAgainstTheLatestAndTheSystemAgainstTheMinimum)
{
    struct Case
    {
        const char* bundle;
        // A null here or in minimum means that the setting is absent, which differs from text that
        // cannot be read as a version: absent settings are simply not set in the loop.
        const char* latest;
        const char* system;
        const char* minimum;
        bool prompts;
    };
    const Case cases[] = {
        {"1.77.1", "1.78", "9.0", nullptr, true},
        {"1.77.1", "1.77.1", "9.0", nullptr, false},
        {"1.77.1", "1.77", "9.0", nullptr, false},
        {"1.77.1", "1.78", "8.4", "9.0", false},
        {"1.77.1", "1.78", "9.0.1", "9.0", true},
        {"1.77.1", "1.78", "beta", "9.0", true},  // an unreadable system version ignores the minimum
        {"1.77.1", "one", "9.0", nullptr, false}, // an unreadable latest version never prompts
        {"1.77.1", nullptr, "9.0", nullptr, false},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(std::string(each.bundle) + " / " + (each.latest ? each.latest : "-") + " on " + each.system +
                     " / " + (each.minimum ? each.minimum : "-"));
        // Without this the minimum version set by one case would still apply to the next case that
        // sets none.
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        Device(each.bundle, each.system);
        if (each.latest != nullptr)
            Set("update_latest_version", each.latest);
        if (each.minimum != nullptr)
            Set("update_minimum_os_version", each.minimum);
        EXPECT_EQ(Check(), each.prompts);
        CloseAll();
    }
    // The log is checked after the loop because it keeps the messages of all the cases.
    EXPECT_TRUE(m_Log.Contains("cannot compare the versions \"1.77.1\" and \"one\"")) << "logged with both texts";
    EXPECT_TRUE(m_Log.Contains("\"beta\" and \"9.0\""));
}

// The settings of the fixture file, signed as the server signs them: a device below the minimum
// system version is not prompted, one above it is, and the popup shows the file's version text.
TEST_F(UpdatePrompt, TheFixtureSettingsPromptByTheirVersions)
{
    // Read in binary so that line ends reach the digest unchanged; a converted line end would give
    // another digest.
    std::ifstream file(std::filesystem::path(SKARROW_TESTS_DATA) / "UpdatePromptSettings.txt", std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::string body((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    constexpr char kSecret[] = "signature secret of the update prompt tests";
    // The suffix is shared state, so the previous one is kept and put back after the settings have
    // been accepted.
    QorvString* previous = Skarrow_OnlineSettings_get_SignatureSuffix(nullptr);
    Skarrow_OnlineSettings_set_SignatureSuffix(Text(kSecret), nullptr);
    // The digest covers the body without white space at either end, followed by the suffix. A body
    // of "\na\n" is thus signed as "a" plus the suffix, while the text handed over below still
    // holds the whole body.
    size_t begin = body.find_first_not_of(" \t\r\n");
    size_t end = body.find_last_not_of(" \t\r\n");
    const std::string signedBytes = body.substr(begin, end - begin + 1) + kSecret;
    // The accepted format is the hexadecimal SHA-1 digest on the first line and the settings after
    // it.
    const std::string text = std::string(ComputeSHA1Hex(signedBytes.data(), signedBytes.size()).c_str()) + "\n" + body;
    Skarrow_OnlineSettings_Accept(m_Settings, Text(text.c_str()), nullptr);
    // Restored before the assertion, which leaves the test when it fails and would otherwise leave
    // this suffix in place for later tests.
    Skarrow_OnlineSettings_set_SignatureSuffix(previous, nullptr);
    ASSERT_TRUE(Skarrow_OnlineSettings_HasKey(m_Settings, Text("update_latest_version"), nullptr)) << "accepted";

    Device("1.77.1", "8.4");
    // This check queues nothing and so sets no flag, which is why the next one can follow without
    // CloseAll.
    EXPECT_FALSE(Check()) << "below the minimum system version";
    Device("1.77.1", "9.0.1");
    EXPECT_TRUE(Check());
    // The popup is built by hand so that the test holds its label; Show then fills it from the
    // accepted settings.
    GameObject* go = Make("UpdatePopupScreen", m_Root);
    auto* popup = AddScript<Skarrow_UpdatePopup_t>(go, GameClass("UpdatePopup"));
    popup->versionLabel = AddScript<Skarrow_UILabel_t>(Make("Version", go), GameClass("UILabel"));
    qorv::codegen::CallVirtual<void>(popup, Skarrow_UIScreen_Show_Slot);
    EXPECT_EQ(LabelText(popup->versionLabel), "Version 1.78 is available");
}

// After the prompt was queued, checks do nothing until a button closes it and a pause resets the
// shown flag.
TEST_F(UpdatePrompt, AQueuedPromptWaitsForItsAnswerAndThePause)
{
    Device("1.0", "9.0");
    Set("update_latest_version", "2.0");
    ASSERT_TRUE(Check());
    // Closing through the controller takes the popup away but leaves IsShowing set, so the prompt
    // still counts as unanswered.
    Skarrow_ScreenController_ClosePopup(m_Controller, Text("UpdatePopup"), nullptr);
    EXPECT_FALSE(Check()) << "not answered yet";
    EXPECT_TRUE(Skarrow_UpdatePopup_Statics(GameClass("UpdatePopup"))->IsShowing);

    // The answer: the update button of the popup.
    GameObject* go = Make("UpdatePopup", m_Root);
    // This is a separate object from the popup that was queued. Pressing its button still answers
    // the prompt, because the flag belongs to the class.
    auto* popup = AddScript<Skarrow_UpdatePopup_t>(go, GameClass("UpdatePopup"));
    Skarrow_UpdatePopup_OnUpdatePressed(popup, nullptr);
    ASSERT_EQ(GetOpenedURLs().size(), 1u);
    EXPECT_STREQ(GetOpenedURLs()[0].c_str(), "itms-apps://itunes.apple.com/app/id0000000000")
        << "the iPhone's update link";
    EXPECT_FALSE(Skarrow_UpdatePopup_Statics(GameClass("UpdatePopup"))->IsShowing);
    // Two flags hold a check back. The button clears IsShowing, but ShownSincePause stays set
    // until the app has been paused.
    EXPECT_FALSE(Check()) << "answered, but shown since the last pause";
    // The whole cycle is played, into the pause and out of it, before the next check is expected
    // to prompt again.
    Skarrow_ScreenController_HandlePause(m_Controller, true, nullptr);
    Skarrow_ScreenController_HandlePause(m_Controller, false, nullptr);
    EXPECT_TRUE(Check()) << "after a pause";
}

// The label is filled at each show, not just the first. With the setting present its text is
// followed by " is available"; after the settings are cleared the same popup falls back to the
// general sentence and logs the missing text.
TEST_F(UpdatePrompt, TheVersionLabelShowsTheSettingsTextOrTheFallback)
{
    GameObject* go = Make("UpdatePopupScreen", m_Root);
    auto* popup = AddScript<Skarrow_UpdatePopup_t>(go, GameClass("UpdatePopup"));
    popup->versionLabel = AddScript<Skarrow_UILabel_t>(Make("Version", go), GameClass("UILabel"));
    Set("update_version_text", "Version 1.78");
    qorv::codegen::CallVirtual<void>(popup, Skarrow_UIScreen_Show_Slot);
    EXPECT_EQ(LabelText(popup->versionLabel), "Version 1.78 is available");
    Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
    // The first show's messages are dropped so that the one checked below must come from the
    // second show.
    m_Log.Clear();
    qorv::codegen::CallVirtual<void>(popup, Skarrow_UIScreen_Show_Slot);
    EXPECT_EQ(LabelText(popup->versionLabel), "A new version is available");
    EXPECT_TRUE(m_Log.Contains("the online settings have no version text"));
}

// The replacement is appended before this popup and the visible ones in front of it close; it then
// comes to the front in list order.
TEST_F(UpdatePrompt, AReplaceablePopupGivesWayToItsReplacement)
{
    GameObject* prefab = Make("SwapPopup");
    AddScript<Skarrow_ReplaceablePopup_t>(prefab, GameClass("ReplaceablePopup"));
    prefab->SetActive(false);
    // Registered under the lower-case path, while the controller is asked for the popup as
    // "SwapPopup".
    GetResourceManager().AddResource("ui/popups/swappopup", PPtr<Object>(prefab));
    // The order sets the scene: SwapPopup comes first, PopupA is pushed in front of it, and
    // UpdatePopup waits in the list. OnReplace then appends ReplacementPopup behind UpdatePopup.
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("SwapPopup"), nullptr);
    Skarrow_ScreenController_PushPopup(m_Controller, Text("PopupA"), nullptr);
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("UpdatePopup"), nullptr);
    // Clears the entries made while queueing, so the calls examined below come from the
    // replacement alone.
    SkarrowTestRecord::Calls().clear();
    // The controller's own instance is needed here; the object made above is only the prefab it
    // was created from.
    auto* swap = reinterpret_cast<Skarrow_ReplaceablePopup_t*>(
        Skarrow_ScreenController_GetScreen(m_Controller, Text("SwapPopup"), nullptr));
    ASSERT_NE(swap, nullptr);
    Skarrow_ReplaceablePopup_OnReplace(swap, nullptr);
    const std::string calls = SkarrowTestRecord::Calls();
    EXPECT_NE(calls.find("Hide:PopupA;"), std::string::npos) << calls;
    EXPECT_NE(calls.find("Show:UpdatePopup;"), std::string::npos) << "the popup queued before it comes first";
    EXPECT_EQ(calls.find("Show:ReplacementPopup;"), std::string::npos) << "the replacement waits behind it";
    // Closing UpdatePopup brings the next popup in the list to the front, which shows that the
    // replacement was waiting and not lost.
    Skarrow_ScreenController_CloseCurrentPopup(m_Controller, nullptr);
    EXPECT_EQ(Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)), "ReplacementPopup");
}

// The scale depends on the model alone, the position on model and side together. Models 2, 3 and 4
// all scale to 0.85, but each case moves only with its matching side: model 2 moves with side 0
// and keeps its place with side 3. Model 0 changes nothing.
TEST_F(UpdatePrompt, TheScaleAdjusterFollowsTheDeviceModel)
{
    struct Case
    {
        int32_t model;
        int32_t side;
        Vector3f position;
        float scale;
    };
    // Differs from each of the adjusted positions, so an object that was not moved can be told
    // from one that was.
    const Vector3f start(5.0f, 6.0f, 7.0f);
    const Case cases[] = {
        {1, 0, start, 0.9f},
        {5, 0, start, 0.75f},
        {2, 0, Vector3f(-80.0f, -39.0f, 20.0f), 0.85f},
        {3, 1, Vector3f(-75.0f, 10.0f, 30.0f), 0.85f},
        {4, 2, Vector3f(75.0f, 10.0f, 30.0f), 0.85f},
        {2, 3, start, 0.85f},  // another side keeps the position and still scales
        {0, 0, start, 1.0f},
    };
    Skarrow_DeviceInfo_t* info = Skarrow_DeviceInfo_get_Instance(nullptr);
    ASSERT_NE(info, nullptr);
    // The model is kept in the shared device info, so the real value is remembered here and
    // restored at the end of the test.
    const int32_t model = Skarrow_DeviceInfo_get_DeviceType(info, nullptr);
    for (const Case& each : cases)
    {
        SCOPED_TRACE(std::to_string(each.model) + " side " + std::to_string(each.side));
        // The model, the start position and the side are all in place before Step runs the frame
        // in which the adjuster does its work.
        Skarrow_DeviceInfo_set_DeviceType(info, each.model, nullptr);
        GameObject* go = Make("Adjusted", m_Root);
        auto* transform = Managed<VexelEngine_Transform_t>(go->GetTransform());
        VexelEngine_Transform_set_localPosition(transform, start, nullptr);
        auto* adjuster = AddScript<Skarrow_DeviceScaleAdjuster_t>(go, GameClass("DeviceScaleAdjuster"));
        adjuster->side = each.side;
        Step(0.02);
        const Vector3f at = VexelEngine_Transform_get_localPosition(transform, nullptr);
        const Vector3f scale = VexelEngine_Transform_get_localScale(transform, nullptr);
        EXPECT_FLOAT_EQ(at.x, each.position.x);
        EXPECT_FLOAT_EQ(at.y, each.position.y);
        EXPECT_FLOAT_EQ(at.z, each.position.z);
        EXPECT_FLOAT_EQ(scale.x, each.scale);
        EXPECT_FLOAT_EQ(scale.z, each.scale);
    }
    // The size adjuster sets a full scale instead of a factor: for model 1 it is 390 by 520, with
    // depth left at 1.
    Skarrow_DeviceInfo_set_DeviceType(info, 1, nullptr);
    GameObject* go = Make("Tablet", m_Root);
    AddScript<Skarrow_DeviceSizeAdjuster_t>(go, GameClass("DeviceSizeAdjuster"));
    Step(0.02);
    const Vector3f tablet = VexelEngine_Transform_get_localScale(Managed<VexelEngine_Transform_t>(go->GetTransform()),
                                                                 nullptr);
    EXPECT_FLOAT_EQ(tablet.x, 390.0f);
    EXPECT_FLOAT_EQ(tablet.y, 520.0f);
    EXPECT_FLOAT_EQ(tablet.z, 1.0f);
    Skarrow_DeviceInfo_set_DeviceType(info, model, nullptr);
}
} // namespace SkarrowUpdatePromptTests
