// The social log-in flow against the social manager over the stand-in social network SDK, under a
// screen controller whose request queue holds what the flow asks for: a false result after
// ClearPendingLogin shows nothing; the notifier reporting a logged-in player changes nothing, a
// logged-out one queues exactly one failure popup and the later false result none; two quick
// clicks start one log-in and count one mission goal; a success with every social reward claimed
// shows the log-in notice and never the reward popup; the settings screen's log-in button.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PopupRequest.h"
#include "Managed/Skarrow/Tests/SignInGrants.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialLoginButton.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/SocialLoginNotifier.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/PurchaseProbe.h"
#include "Runtime/Physics/BoxCollider.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"

namespace SocialLoginFlowTests
{
using RequestOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_PopupRequest_t, Skarrow_PopupRequest_t*>;
using StringOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;

class SocialLoginFlowTest : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        AddPrefab(SkarrowScreenTexts::kPopupPrefix, "SocialRewardPopup");
        // The controller's Start prepares the request popups.
        Step(0.02, 4);
        // Requests stay in the queue, where the tests read them.
        m_Controller->requestPopupShowing = true;
        SocialNetworkStandIn::Reset();
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        m_Granted = SkarrowSignInGrants::Read();
        SetRewardsClaimed(false);
        m_Missions = Skarrow_MissionManager_get_Instance(nullptr);
        ASSERT_NE(m_Missions, nullptr);
        m_Missions->recording = true;
        StringOps::Clear(Skarrow_MissionManager_get_Calls(m_Missions, nullptr));
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Skarrow_SocialLoginNotifier_Discard(nullptr);
        Skarrow_SocialManager_Discard(nullptr);
        SocialNetworkStandIn::Reset();
        SkarrowSignInGrants::Restore(m_Granted);
        if (m_Missions != nullptr)
        {
            m_Missions->recording = false;
            StringOps::Clear(Skarrow_MissionManager_get_Calls(m_Missions, nullptr));
        }
        ControllerScene::TearDown();
    }
    static void SetRewardsClaimed(bool claimed) { SkarrowSignInGrants::Set(claimed, claimed, claimed); }
    // A flow whose success and failure steps record "success;" and "failure;".
    static Skarrow_SocialLoginFlow_t* NewFlow()
    {
        auto* flow = qorv::codegen::New<Skarrow_SocialLoginFlow_t>(GameClass("SocialLoginFlow"));
        Skarrow_SocialLoginFlow_ctor(flow, SkarrowTests_PurchaseProbe_SuccessHandler(nullptr),
                                     SkarrowTests_PurchaseProbe_FailureHandler(nullptr), nullptr, nullptr);
        return flow;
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
    // Runs the action of the queued request at the index (the popup's button).
    void RunRequestAction(int32_t index) const
    {
        Skarrow_PopupRequest_t* request = RequestOps::Get(Skarrow_ScreenController_get_Requests(m_Controller, nullptr), index);
        ASSERT_NE(request->Obj, nullptr);
        System_Action_Invoke(reinterpret_cast<System_Action_t*>(request->Obj), nullptr);
    }
    std::string MissionReports() const
    {
        std::string out;
        auto* calls = Skarrow_MissionManager_get_Calls(m_Missions, nullptr);
        for (int32_t i = 0; i < StringOps::Count(calls); ++i)
            out += Utf8(StringOps::Get(calls, i)) + ";";
        return out;
    }
    // The recorded calls without the screens' set-up and layout entries.
    static std::string Calls()
    {
        std::string out, all = SkarrowTestRecord::Calls();
        for (size_t at = 0; at < all.size();)
        {
            const size_t end = all.find(';', at);
            const std::string call = all.substr(at, end - at + 1);
            if (call.rfind("Setup:", 0) != 0 && call.rfind("Layout:", 0) != 0)
                out += call;
            at = end == std::string::npos ? all.size() : end + 1;
        }
        return out;
    }
    static bool Shown(VexelEngine_GameObject_t* object)
    {
        return SkarrowUI::Alive(object) && VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr);
    }
    static Skarrow_SocialManager_t* Social() { return Skarrow_SocialManager_get_Instance(nullptr); }
    static bool PendingIsDefault()
    {
        return Skarrow_SocialLoginNotifier_get_PendingHandler(nullptr) ==
               Skarrow_SocialLoginNotifier_get_DefaultHandler(nullptr);
    }

    Skarrow_MissionManager_t* m_Missions = nullptr;
    SkarrowSignInGrants::Flags m_Granted;
};

// ClearPendingLogin makes the flow idle without a popup: the log-in's later false result runs the
// failure step and queues nothing.
TEST_F(SocialLoginFlowTest, AFalseResultAfterClearPendingLoginShowsNothing)
{
    Skarrow_SocialLoginFlow_t* flow = NewFlow();
    ASSERT_TRUE(Skarrow_SocialLoginFlow_ConnectSocial(flow, nullptr));
    EXPECT_TRUE(Skarrow_SocialLoginFlow_get_IsPending(flow, nullptr));
    EXPECT_FALSE(PendingIsDefault());
    Skarrow_SocialLoginFlow_ClearPendingLogin(flow, nullptr);
    EXPECT_FALSE(Skarrow_SocialLoginFlow_get_IsPending(flow, nullptr));
    EXPECT_TRUE(PendingIsDefault());

    Skarrow_SocialLoginFlow_OnSocialLoginResult(flow, false, nullptr);
    EXPECT_EQ(Requests(), "");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "failure;");
}

// While a log-in is pending, the social manager's report of a logged-in player changes nothing; a
// logged-out one queues exactly one failure popup, and the log-in's later false result queues no
// second one. The popup's action ends the flow once more with its failure step.
TEST_F(SocialLoginFlowTest, OnlyALoggedOutReportQueuesOneFailurePopup)
{
    Skarrow_SocialLoginFlow_t* flow = NewFlow();
    ASSERT_TRUE(Skarrow_SocialLoginFlow_ConnectSocial(flow, nullptr));
    EXPECT_EQ(Skarrow_SocialManager_get_FacebookLoginState(Social(), nullptr), 2) << "logging in reports nothing";
    EXPECT_EQ(Requests(), "");

    Skarrow_SocialManager_set_FacebookLoginState(Social(), 3, nullptr);
    EXPECT_EQ(Requests(), "") << "logged in";
    EXPECT_TRUE(Skarrow_SocialLoginFlow_get_IsPending(flow, nullptr));

    Skarrow_SocialManager_set_FacebookLoginState(Social(), 1, nullptr);
    EXPECT_EQ(Requests(), "14:0+action");
    EXPECT_FALSE(Skarrow_SocialLoginFlow_get_IsPending(flow, nullptr));
    EXPECT_FALSE(PendingIsDefault()) << "the handler stays until the result or the popup's action";
    Skarrow_SocialManager_set_FacebookLoginState(Social(), 0, nullptr);
    EXPECT_EQ(Requests(), "14:0+action") << "no longer pending";

    Skarrow_SocialLoginFlow_OnSocialLoginResult(flow, false, nullptr);
    EXPECT_EQ(Requests(), "14:0+action");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "failure;");
    EXPECT_TRUE(PendingIsDefault());

    RunRequestAction(0);
    EXPECT_EQ(Requests(), "14:0+action");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "failure;failure;");
}

// Two quick clicks: the second log-in is refused while the first runs and counts no goal; the
// flow stays pending until the notifier or ClearPendingLogin ends it.
TEST_F(SocialLoginFlowTest, TwoQuickClicksStartOneLoginAndCountOneGoal)
{
    Skarrow_SocialLoginFlow_t* flow = NewFlow();
    EXPECT_TRUE(Skarrow_SocialLoginFlow_ConnectSocial(flow, nullptr));
    EXPECT_FALSE(Skarrow_SocialLoginFlow_ConnectSocial(flow, nullptr));
    EXPECT_EQ(MissionReports(), "report 55 1 -1;");
    EXPECT_TRUE(Skarrow_SocialLoginFlow_get_IsPending(flow, nullptr));

    Skarrow_SocialManager_SetAgeRestricted(true, nullptr);
    Skarrow_SocialLoginFlow_t* restricted = NewFlow();
    StringOps::Clear(Skarrow_MissionManager_get_Calls(m_Missions, nullptr));
    EXPECT_FALSE(Skarrow_SocialLoginFlow_ConnectSocial(restricted, nullptr));
    EXPECT_EQ(MissionReports(), "");
    EXPECT_TRUE(Skarrow_SocialLoginFlow_get_IsPending(restricted, nullptr));
}

// A success shows the kind-14 notice when every social reward is claimed and the social reward
// popup otherwise, never both; the success step runs and the flow is idle.
TEST_F(SocialLoginFlowTest, ASuccessShowsTheNoticeOrTheRewardPopup)
{
    struct Case
    {
        bool claimed;
        const char* requests;
        const char* calls;
    } cases[] = {{true, "14:1", "success;"}, {false, "", "Show:SocialRewardPopup;success;"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.claimed ? "all claimed" : "one unclaimed");
        SetRewardsClaimed(c.claimed);
        RequestOps::Clear(Skarrow_ScreenController_get_Requests(m_Controller, nullptr));
        SkarrowTestRecord::Calls().clear();
        Skarrow_SocialLoginFlow_t* flow = NewFlow();
        Skarrow_SocialLoginFlow_ConnectSocial(flow, nullptr);
        Skarrow_SocialLoginFlow_OnSocialLoginResult(flow, true, nullptr);
        EXPECT_EQ(Requests(), c.requests);
        std::string calls = Calls();
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(Skarrow_SocialLoginFlow_get_IsPending(flow, nullptr));
        EXPECT_TRUE(PendingIsDefault());
        Skarrow_ScreenController_ClosePopupsUntil(m_Controller, Text(""), nullptr);
        Skarrow_SocialManager_Discard(nullptr);
    }
}

// The notifier's default handler, told of a logged-in player while a social reward is unclaimed,
// shows the social reward popup; logged out, or with every reward claimed, nothing.
TEST_F(SocialLoginFlowTest, TheDefaultHandlerOffersTheRewardPopupOnce)
{
    Skarrow_SocialLoginNotifier_Notify(false, nullptr);
    SetRewardsClaimed(true);
    Skarrow_SocialLoginNotifier_Notify(true, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    SetRewardsClaimed(false);
    Skarrow_SocialLoginNotifier_Notify(true, nullptr);
    EXPECT_EQ(Calls(), "Show:SocialRewardPopup;");
}

// The settings screen's log-in button: texts and the not-connected look when enabled, the
// connected look (collider off) while its log-in runs, back to not connected on a failure, and
// pending cleared when it is disabled.
TEST_F(SocialLoginFlowTest, TheLoginButtonShowsItsStateAndClearsWhenDisabled)
{
    GameObject* go = CreateGameObject("LoginButton", "Transform", "BoxCollider", nullptr);
    go->SetActive(false);
    auto* collider = reinterpret_cast<VexelEngine_Collider_t*>(Managed<QorvObject>(go->QueryComponent<BoxCollider>()));
    auto* button = AddScript<Skarrow_SocialLoginButton_t>(go, GameClass("SocialLoginButton"));
    button->connectLabel = AddScript<Skarrow_UILabel_t>(Make("Connect", go), GameClass("UILabel"));
    button->hintLabel = AddScript<Skarrow_UILabel_t>(Make("Hint", go), GameClass("UILabel"));
    button->connectedLabel = AddScript<Skarrow_UILabel_t>(Make("Connected", go), GameClass("UILabel"));
    button->idleObject = Managed<VexelEngine_GameObject_t>(Make("Idle", go));
    button->connectedObject = Managed<VexelEngine_GameObject_t>(Make("ConnectedMark", go));
    button->arrowObject = Managed<VexelEngine_GameObject_t>(Make("Arrow", go));
    go->SetActive(true);
    EXPECT_TRUE(Shown(button->idleObject));
    EXPECT_FALSE(Shown(button->connectedObject));
    EXPECT_TRUE(Active(button->connectLabel));
    EXPECT_TRUE(VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr));

    Skarrow_SocialLoginButton_OnClick(button, nullptr);
    EXPECT_FALSE(Shown(button->idleObject));
    EXPECT_TRUE(Shown(button->connectedObject));
    EXPECT_TRUE(Active(button->connectedLabel));
    EXPECT_FALSE(VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr));
    Skarrow_SocialLoginFlow_t* flow = Skarrow_SocialLoginButton_get_Flow(button, nullptr);
    EXPECT_TRUE(Skarrow_SocialLoginFlow_get_IsPending(flow, nullptr));

    Skarrow_SocialLoginFlow_OnSocialLoginResult(flow, false, nullptr);
    EXPECT_TRUE(Shown(button->idleObject));
    EXPECT_FALSE(Shown(button->connectedObject));
    EXPECT_EQ(Requests(), "14:0+action") << "still pending at the false result";

    Skarrow_SocialManager_Discard(nullptr);
    Skarrow_SocialLoginButton_OnClick(button, nullptr);
    EXPECT_TRUE(Skarrow_SocialLoginFlow_get_IsPending(flow, nullptr));
    go->SetActive(false);
    EXPECT_FALSE(Skarrow_SocialLoginFlow_get_IsPending(flow, nullptr));
    EXPECT_TRUE(PendingIsDefault());
}
} // namespace SocialLoginFlowTests
