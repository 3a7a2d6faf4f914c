// The main menu's static operations (FrontendMenuStatics.cpp) under a screen controller of the
// running engine: the menu's ad context left and entered again only while the menu is the top
// screen, the three popup openers and the menu's information action.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Skarrow/FrontendScreen.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/ScreenController.h"

namespace frontendmenustatics_tests
{
class FrontendMenuStatics : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        Skarrow_InterstitialManager_ResetForTests(nullptr);
    }
    void TearDown() override
    {
        Skarrow_InterstitialManager_ResetForTests(nullptr);
        ControllerScene::TearDown();
    }
    static int32_t PendingAdPlacement()
    {
        return Skarrow_InterstitialManager_get_PendingRequestId(Skarrow_InterstitialManager_get_Instance(nullptr),
                                                                nullptr);
    }
    bool Queued(const char* name)
    {
        return Skarrow_ScreenController_IsPopupQueued(m_Controller, qorv::codegen::NewString(name), nullptr) ||
               Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)) == name;
    }
};

// With the menu on top, a view's hiding enters the menu's context (placement 1) and its showing
// leaves it; with the game screen on top neither changes the pending request.
TEST_F(FrontendMenuStatics, TheMenusAdContextFollowsTheViewsOverTheMenuOnly)
{
    Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString(SkarrowScreenTexts::kMainScreenName), nullptr);
    Step(0.02, 2);
    ASSERT_EQ(Utf8(Skarrow_ScreenController_get_TopScreen(m_Controller, nullptr)), SkarrowScreenTexts::kMainScreenName);
    EXPECT_EQ(PendingAdPlacement(), 0);
    Skarrow_FrontendScreen_OnMenuHidden(nullptr);
    EXPECT_EQ(PendingAdPlacement(), 1);
    Skarrow_FrontendScreen_OnMenuShown(nullptr);
    EXPECT_EQ(PendingAdPlacement(), 0);

    Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString(SkarrowScreenTexts::kGameScreenName), nullptr);
    Step(0.02, 2);
    ASSERT_EQ(Utf8(Skarrow_ScreenController_get_TopScreen(m_Controller, nullptr)), SkarrowScreenTexts::kGameScreenName);
    Skarrow_FrontendScreen_OnMenuHidden(nullptr);
    EXPECT_EQ(PendingAdPlacement(), 0) << "another top screen enters nothing";
}

// The three openers queue the offers, character offer and board offer popups.
TEST_F(FrontendMenuStatics, TheOpenersQueueTheirPopups)
{
    for (const char* name : {"OffersPopup", "CharacterOfferPopup", "BoardOfferPopup"})
        AddPrefab(SkarrowScreenTexts::kPopupPrefix, name);
    Skarrow_FrontendScreen_OpenPopupA(nullptr);
    EXPECT_TRUE(Queued("OffersPopup"));
    Skarrow_FrontendScreen_OpenPopupB(nullptr);
    EXPECT_TRUE(Queued("CharacterOfferPopup"));
    Skarrow_FrontendScreen_OpenPopupC(nullptr);
    EXPECT_TRUE(Queued("BoardOfferPopup"));
}

TEST_F(FrontendMenuStatics, TheMenusActionPushesTheInformationPopup)
{
    AddPrefab(SkarrowScreenTexts::kPopupPrefix, "PrizeInfoPopup");
    Skarrow_FrontendScreen_RaiseMenuAction(nullptr);
    EXPECT_EQ(Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)), "PrizeInfoPopup");
}
} // namespace frontendmenustatics_tests
