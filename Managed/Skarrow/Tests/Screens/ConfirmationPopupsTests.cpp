// The popups' analytics labels and the quit, link and confirmation popups (Managed/Skarrow/
// Screens/Popups/PopupLabels.cpp, ConfirmationPopups.cpp) on the screen controller's scene: the popups are
// prefabs under the popup prefix, opened by name; the back key goes through the input manager.
#include <gtest/gtest.h>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Platform/Analytics/AnalyticsBridge.h"
#include "Platform/Device/OpenedURLs.h"
#include "Runtime/Input/InputManager.h"
#include "Skarrow/AnalyticsClient.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/ConfirmActionPopup.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LinkPopup.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PopupLabels.h"
#include "Skarrow/QuitRunPopup.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/UILabel.h"
#include "mscorlib/Action.h"

namespace SkarrowConfirmationPopupsTests
{
namespace Texts = SkarrowScreenTexts;

std::string Utf8Text(QorvString* text)
{
    std::string out;
    if (text != nullptr)
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
    return out;
}

std::string Label(const char* objectName)
{
    return Utf8Text(Skarrow_PopupLabels_GetPopupLabel(qorv::codegen::NewString(objectName), nullptr));
}

class PopupLabelsTest : public SkarrowUIScreenTest
{
};

// The first fragment of the fixed order wins wherever it stands in the name; a name without one
// has the empty label, not the bare prefix.
TEST_F(PopupLabelsTest, TheFirstFragmentInTheFixedOrderNamesThePopup)
{
    struct Case
    {
        const char* name;
        const char* label;
    };
    const Case cases[] = {
        {"QuitRunPopup", "popup_quit_run"},
        {"LinkPopup", "popup_link"},
        {"TipLinkPopup", "popup_link"},        // "LinkPopup" comes before "Tip" and "Popup"
        {"PopupTipQuitRun", "popup_quit_run"}, // the earliest in the order, though last in the name
        {"UpdatePopup", "popup_Update"},       // a fragment that is its own label
        {"RatingUpdate", "popup_Rating"},
        {"ShopPopup", "popup_Popup"},
        {"BirthDatePopup(Clone)", "popup_age_gate"},
        {"MainScreen", ""},
        {"popup", ""}, // ordinal: the case counts
        {"", ""},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(Label(each.name), each.label);
    }
    auto* statics = Skarrow_PopupLabels_Statics(GameClass("PopupLabels"));
    EXPECT_EQ(Utf8Text(statics->MainScreenName), "MainScreen");
    EXPECT_EQ(Utf8Text(statics->ShopScreenName), "ShopScreen");
    EXPECT_EQ(Utf8Text(statics->FriendsScreenName), "FriendsScreen");
}

// The three popups as prefabs with their five labels, the texts of their ids in a language of the
// test's own, analytics recorded.
class ConfirmationPopups : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        m_Texts = std::make_unique<TextTableScope>(
            GameClass("Strings"), "ConfirmationPopups",
            "The confirmation popups' tests.\n[1518] Q1\n[1519] Q2\n[1520] Q3\n[1521] Q5\n[1522] Q4\n[141] L1\n"
            "[142] L2\n[143] L3\n[144] L5\n[145] L4\n[1523] C1\n[1524] C2\n[1525] C3\n[1526] C4\n[1527] C5\n");
        m_Quit = Prefab<Skarrow_QuitRunPopup_t>("QuitRunPopup");
        m_Link = Prefab<Skarrow_LinkPopup_t>("LinkPopup");
        m_Confirm = Prefab<Skarrow_ConfirmActionPopup_t>("ConfirmActionPopup");
        ClearOpenedURLs();
        Step(0.02, 4);
        Switch(Texts::kGameScreenName);
        Step(0.02);
        SkarrowAnalyticsRecording::Start();
    }
    void TearDown() override
    {
        GetInputManager().SetKeyState(27, false);
        auto* statics = Skarrow_ConfirmActionPopup_Statics(GameClass("ConfirmActionPopup"));
        statics->PendingAction = nullptr;
        statics->confirmed = nullptr;
        AnalyticsBridgeRecord::Clear();
        ClearOpenedURLs();
        m_Texts.reset();
        ControllerScene::TearDown();
        m_ProfileFiles.reset();
    }
    // An inactive prefab of the popup class with five labels, under the popup prefix.
    template <class P> GameObject* Prefab(const char* name)
    {
        GameObject* go = Make(name);
        auto* popup = AddScript<P>(go, GameClass(name));
        Skarrow_UILabel_t** labels[] = {&popup->label1, &popup->label2, &popup->label3, &popup->label4, &popup->label5};
        for (int32_t i = 0; i < 5; ++i)
            *labels[i] = AddScript<Skarrow_UILabel_t>(Make(("Label" + std::to_string(i + 1)).c_str(), go),
                                                      GameClass("UILabel"));
        go->SetActive(false);
        std::string path = std::string(Texts::kPopupPrefix) + name;
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(path.c_str(), PPtr<Object>(go));
        return go;
    }
    // The popup the controller made from the prefab, queued and in front.
    template <class P> P* Open(const char* name)
    {
        Skarrow_ScreenController_QueuePopup(m_Controller, Text(name), nullptr);
        Step(0.02);
        return reinterpret_cast<P*>(Skarrow_ScreenController_GetScreen(m_Controller, Text(name), nullptr));
    }
    template <class P> static std::string Labels(P* popup)
    {
        std::string out;
        for (Skarrow_UILabel_t* label : {popup->label1, popup->label2, popup->label3, popup->label4, popup->label5})
            out += (out.empty() ? "" : ",") + LabelText(label);
        return out;
    }
    // One frame with the back key pressed.
    static void PressBack()
    {
        GetInputManager().SetKeyState(27, true);
        Step(0.02);
        GetInputManager().SetKeyState(27, false);
        Step(0.02);
    }
    std::string Front() { return Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)); }
    std::string Top() { return Utf8(Skarrow_ScreenController_get_TopScreen(m_Controller, nullptr)); }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    GameObject* m_Quit = nullptr;
    GameObject* m_Link = nullptr;
    GameObject* m_Confirm = nullptr;
};

// Each popup fills its five labels from its ids in field order.
TEST_F(ConfirmationPopups, SetupFillsTheFiveLabelsInFieldOrder)
{
    EXPECT_EQ(Labels(Open<Skarrow_QuitRunPopup_t>("QuitRunPopup")), "Q1,Q2,Q3,Q4,Q5");
    Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
    EXPECT_EQ(Labels(Open<Skarrow_LinkPopup_t>("LinkPopup")), "L1,L2,L3,L4,L5");
    Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
    EXPECT_EQ(Labels(Open<Skarrow_ConfirmActionPopup_t>("ConfirmActionPopup")), "C1,C2,C3,C4,C5");
}

// The back key closes the quit popup and the run's screen stays; the confirming button leaves for
// the menus.
TEST_F(ConfirmationPopups, BackOnTheQuitPopupClosesItAndTheRunGoesOn)
{
    auto* popup = Open<Skarrow_QuitRunPopup_t>("QuitRunPopup");
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(Front(), "QuitRunPopup");
    PressBack();
    EXPECT_EQ(Front(), "");
    EXPECT_FALSE(Active(popup));
    EXPECT_EQ(Top(), Texts::kGameScreenName) << "the run goes on";

    Open<Skarrow_QuitRunPopup_t>("QuitRunPopup");
    Skarrow_QuitRunPopup_OnConfirm(popup, nullptr);
    Step(0.02);
    EXPECT_EQ(Front(), "");
    EXPECT_EQ(Top(), Texts::kMainScreenName) << "confirmed: back to the menus";
}

// The back key on the link popup reports exactly what its closing button reports, and opens
// nothing; the confirming button reports its confirm and opens the page on the next frame.
TEST_F(ConfirmationPopups, BackOnTheLinkPopupSendsTheCloseEventLikeTheButton)
{
    auto* popup = Open<Skarrow_LinkPopup_t>("LinkPopup");
    ASSERT_NE(popup, nullptr);
    AnalyticsBridgeRecord::Clear();
    PressBack();
    const std::vector<std::string> byKey = SkarrowAnalyticsRecording::Events();
    EXPECT_EQ(Front(), "");
    Open<Skarrow_LinkPopup_t>("LinkPopup");
    AnalyticsBridgeRecord::Clear();
    Skarrow_LinkPopup_OnClose(popup, nullptr);
    Step(0.02);
    const std::vector<std::string> byButton = SkarrowAnalyticsRecording::Events();
    const std::vector<std::string> expected = {"LogEvent(popup_link, {\"choice\":\"declined\"})"};
    EXPECT_EQ(byKey, expected);
    EXPECT_EQ(byButton, expected);
    EXPECT_TRUE(GetOpenedURLs().empty());

    Open<Skarrow_LinkPopup_t>("LinkPopup");
    AnalyticsBridgeRecord::Clear();
    Skarrow_LinkPopup_OnConfirm(popup, nullptr);
    EXPECT_TRUE(GetOpenedURLs().empty()) << "the page opens on the next frame";
    EXPECT_EQ(Front(), "");
    Step(0.02, 2);
    ASSERT_EQ(GetOpenedURLs().size(), 1u);
    EXPECT_STREQ(GetOpenedURLs()[0].c_str(), "https://skarrow.example.com/community");
    EXPECT_EQ(SkarrowAnalyticsRecording::Events(),
              std::vector<std::string>{"LogEvent(popup_link, {\"choice\":\"accepted\"})"});
}

// Confirmed with no handler registered, the popup still saves the profile and the social data and
// closes; the pending action runs on the next frame, once. Closing without confirming keeps it.
TEST_F(ConfirmationPopups, AConfirmationWithoutHandlersStillSavesAndCloses)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(social, nullptr);
    auto* statics = Skarrow_ConfirmActionPopup_Statics(GameClass("ConfirmActionPopup"));
    ASSERT_EQ(statics->confirmed, nullptr);
    // The pending action records "static;".
    auto* action = SkarrowScreenHandlers::NewAction(qorv::codegen::ClassFromName("System.Action, mscorlib"), nullptr,
                                                    qorv::vm::Class::GetMethodFromName(TestClass("DelegateTarget"),
                                                                                       "StaticTarget", 0));
    statics->PendingAction = action;
    SkarrowTestRecord::Calls().clear();

    auto* popup = Open<Skarrow_ConfirmActionPopup_t>("ConfirmActionPopup");
    PressBack();
    EXPECT_EQ(Front(), "");
    EXPECT_EQ(statics->PendingAction, action) << "closed without confirming: the action waits";

    Open<Skarrow_ConfirmActionPopup_t>("ConfirmActionPopup");
    profile->isDirty = true;
    social->friendCacheDirty = true;
    Skarrow_ConfirmActionPopup_OnConfirm(popup, nullptr);
    EXPECT_FALSE(profile->isDirty) << "the profile was saved";
    EXPECT_FALSE(social->friendCacheDirty) << "the social data was saved";
    EXPECT_EQ(Front(), "");
    EXPECT_FALSE(Active(popup));
    Step(0.02, 2);
    EXPECT_EQ(statics->PendingAction, nullptr) << "taken by the confirmation";
    EXPECT_EQ(SkarrowTestRecord::Calls(), "static;") << "run once";
    std::error_code ignored;
    std::filesystem::remove(Utf8(Skarrow_SocialManager_GetFriendCachePath(nullptr)), ignored);
    Skarrow_SocialManager_Discard(nullptr);
}
} // namespace SkarrowConfirmationPopupsTests
