// The friends highscore panel's social log-in (Managed/Skarrow/Screens/Social/FriendsHighscorePanel.decl)
// against the social manager over the stand-in social network SDK, under a screen controller whose
// request queue holds what the panel asks for: a success shows the log-in notice when every social
// reward is claimed and the social reward popup otherwise; a failure while pending queues one
// failure popup whose action starts the log-in again; a logged-out report cancels once.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Skarrow/FriendsHighscorePanel.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PopupRequest.h"
#include "Managed/Skarrow/Tests/SignInGrants.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialLoginNotifier.h"
#include "Skarrow/SocialLoginState.h"
#include "Skarrow/SocialManager.h"
#include "SkarrowTests/PurchaseProbe.h"
#include "mscorlib/Action.h"

namespace FriendsHighscoreLoginTests
{
using RequestOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_PopupRequest_t, Skarrow_PopupRequest_t*>;

class FriendsHighscoreLogin : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        AddPrefab(SkarrowScreenTexts::kPopupPrefix, "SocialRewardPopup");
        Step(0.02, 4);
        // Requests stay in the queue, where the tests read them.
        m_Controller->requestPopupShowing = true;
        SocialNetworkStandIn::Reset();
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        Skarrow_SocialLoginState_Discard(nullptr);
        m_Granted = SkarrowSignInGrants::Read();
        SetRewardsClaimed(false);
        SkarrowTestRecord::Calls().clear();
        m_Panel = AddScript<Skarrow_FriendsHighscorePanel_t>(Make("HighscorePanel"), GameClass("FriendsHighscorePanel"));
    }
    void TearDown() override
    {
        Skarrow_SocialLoginNotifier_Discard(nullptr);
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_SocialLoginState_Discard(nullptr);
        SocialNetworkStandIn::Reset();
        SkarrowSignInGrants::Restore(m_Granted);
        ControllerScene::TearDown();
    }
    static void SetRewardsClaimed(bool claimed)
    {
        SkarrowSignInGrants::Restore({claimed, claimed, claimed});
    }
    // The queued requests as "kind:variant" joined with ",".
    std::string Requests() const
    {
        std::string out;
        auto* queue = Skarrow_ScreenController_get_Requests(m_Controller, nullptr);
        for (int32_t i = 0; queue != nullptr && i < RequestOps::Count(queue); ++i)
        {
            Skarrow_PopupRequest_t* request = RequestOps::Get(queue, i);
            out += (i ? "," : "") + std::to_string(request->Kind) + ":" + std::to_string(request->IntB) +
                   (request->Obj != nullptr ? "+action" : "");
        }
        return out;
    }
    void ClearRequests() const { RequestOps::Clear(Skarrow_ScreenController_get_Requests(m_Controller, nullptr)); }
    static bool PendingIsDefault()
    {
        return Skarrow_SocialLoginNotifier_get_PendingHandler(nullptr) ==
               Skarrow_SocialLoginNotifier_get_DefaultHandler(nullptr);
    }
    // Whether the recorded calls show the social reward popup.
    static bool RewardPopupShown() { return SkarrowTestRecord::Calls().find("Show:SocialRewardPopup;") != std::string::npos; }

    Skarrow_FriendsHighscorePanel_t* m_Panel = nullptr;
    SkarrowSignInGrants::Flags m_Granted;
};

TEST_F(FriendsHighscoreLogin, ASuccessShowsTheNoticeOrTheRewardPopup)
{
    const struct
    {
        bool claimed;
        const char* requests;
        bool rewardPopup;
    } cases[] = {{true, "14:1", false}, {false, "", true}};
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.claimed ? "all claimed" : "one unclaimed");
        SetRewardsClaimed(each.claimed);
        ClearRequests();
        SkarrowTestRecord::Calls().clear();
        Skarrow_FriendsHighscorePanel_StartSocialLogin(m_Panel, nullptr);
        EXPECT_TRUE(m_Panel->socialLoginPending);
        EXPECT_FALSE(PendingIsDefault());
        Skarrow_FriendsHighscorePanel_OnSocialLoginResult(m_Panel, true, nullptr);
        EXPECT_EQ(Requests(), each.requests);
        EXPECT_EQ(RewardPopupShown(), each.rewardPopup);
        EXPECT_FALSE(m_Panel->socialLoginPending);
        EXPECT_TRUE(PendingIsDefault());
        Skarrow_ScreenController_ClosePopupsUntil(m_Controller, Text(""), nullptr);
        Skarrow_SocialManager_Discard(nullptr);
    }
}

// A failed log-in while pending queues one failure popup with a retry action, which starts the
// log-in again; a logged-out report of the notifier cancels once and the later false result adds
// nothing; a false result after the panel is disabled shows nothing.
TEST_F(FriendsHighscoreLogin, AFailureQueuesOneRetryPopup)
{
    Skarrow_FriendsHighscorePanel_StartSocialLogin(m_Panel, nullptr);
    Skarrow_FriendsHighscorePanel_OnSocialLoginResult(m_Panel, false, nullptr);
    EXPECT_EQ(Requests(), "14:0+action");
    EXPECT_FALSE(m_Panel->socialLoginPending);
    Skarrow_PopupRequest_t* request = RequestOps::Get(Skarrow_ScreenController_get_Requests(m_Controller, nullptr), 0);
    ClearRequests();
    // A new manager: the first log-in still runs on the old one.
    Skarrow_SocialManager_Discard(nullptr);
    System_Action_Invoke(reinterpret_cast<System_Action_t*>(request->Obj), nullptr);
    EXPECT_TRUE(m_Panel->socialLoginPending) << "the retry starts the log-in again";

    Skarrow_SocialLoginNotifier_Notify(false, nullptr);
    EXPECT_EQ(Requests(), "14:0+action");
    Skarrow_FriendsHighscorePanel_OnSocialLoginResult(m_Panel, false, nullptr);
    EXPECT_EQ(Requests(), "14:0+action") << "one popup";

    ClearRequests();
    Skarrow_SocialManager_Discard(nullptr);
    Skarrow_FriendsHighscorePanel_StartSocialLogin(m_Panel, nullptr);
    ASSERT_TRUE(m_Panel->socialLoginPending);
    Skarrow_FriendsHighscorePanel_OnDisable(m_Panel, nullptr);
    EXPECT_FALSE(m_Panel->socialLoginPending);
    EXPECT_TRUE(PendingIsDefault());
    Skarrow_FriendsHighscorePanel_OnSocialLoginResult(m_Panel, false, nullptr);
    EXPECT_EQ(Requests(), "");
}
} // namespace FriendsHighscoreLoginTests
