// The passed-friends popup (Managed/Skarrow/Screens/Social/PassedFriendsPopup.decl) after a scripted run:
// the rows' texts and colliders, the run's once-only flags, the log-in without a session and the
// closing after both actions, over the social manager and a results panel with passed friends.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/Friend.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/PassedFriendsPopup.h"
#include "Skarrow/PassedFriendsRow.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunResultsPanel.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"

namespace PassedFriendsPopupTesting
{
// Builds the popup by hand and drives it through its own entry points: Show, OnNotify, OnShare and
// OnLoginResult. A loopback server answers the social requests and Game Center refuses to sign in,
// so a test starts without a session unless it opens one itself. What the popup did is then read
// from three places: the rows' labels and colliders, the once-only flags in GameStats and the
// results panel's count of continues. The stats and the social manager are shared by the whole
// process, so SetUp and TearDown both put them back.
class PassedFriendsPopupTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        // The three paths get the same empty document. The close header ends the connection after
        // each answer, so none is kept open between requests.
        for (const char* path : {"/social/player/info", "/social/friends/list", "/social/friends/passed"})
            m_Server.Route(path,
                           [](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               response.body = "<social></social>";
                               response.headers.push_back({"Connection", "close"});
                           });
        m_Server.Start();
        // The backend address comes from the started server and carries the /social prefix that
        // the routes above share.
        socialbackend::SetForTests(m_Server.Url("/social"), "social-test-secret");
        GameCenterScript signedOut;
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        // Fetched after the backend address, the Game Center script and the age setting are in
        // place, so whatever the manager reads when it is created comes from this test's values.
        m_Social = Skarrow_SocialManager_get_Instance(nullptr);
        ASSERT_NE(m_Social, nullptr);
        // A flag left set by an earlier test would make the popup open with a finished row and no
        // collider, so the run starts clean here.
        Skarrow_GameStats_ResetRun(Skarrow_GameStats_get_Instance(nullptr), nullptr);
        RunFrames(2);
    }
    void TearDown() override
    {
        Skarrow_GameStats_ResetRun(Skarrow_GameStats_get_Instance(nullptr), nullptr);
        // Both waits come before the discards: an answer that is still on its way must not arrive
        // when the manager or the friends service it was meant for is gone.
        GetGameCenter().WaitForAnswers();
        bridge::WaitForAnswers();
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_GameCenterFriendsService_Discard(nullptr);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        GetGameCenter().Reset(GameCenterScript{});
        socialbackend::ResetForTests();
        // The base fixture is torn down last, after everything that this class put on top of it.
        SkarrowUIScreenTest::TearDown();
    }
    // A null string becomes an empty one, so an expectation of "" accepts a label with no text as
    // well as one with empty text.
    static std::string Utf8(QorvString* text)
    {
        return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    }
    static std::string Text(int32_t id) { return Utf8(Skarrow_Strings_Get(id, nullptr)); }
    // Without withDetail the detail field is not assigned; the share row is built like this, so
    // the popup has to manage with a title and a button text there. The helper adds no collider
    // itself, and the tests ask for one only after Show.
    Skarrow_PassedFriendsRow_t* Row(const char* name, GameObject* parent, bool withDetail)
    {
        GameObject* go = Make(name, parent);
        auto* row = AddScript<Skarrow_PassedFriendsRow_t>(go, GameClass("PassedFriendsRow"));
        row->title = AddScript<Skarrow_UILabel_t>(Make("Title", go), GameClass("UILabel"));
        if (withDetail)
            row->detail = AddScript<Skarrow_UILabel_t>(Make("Detail", go), GameClass("UILabel"));
        row->buttonText = AddScript<Skarrow_UILabel_t>(Make("Button", go), GameClass("UILabel"));
        return row;
    }
    // A popup with its two rows and a results panel with three passed friends.
    Skarrow_PassedFriendsPopup_t* NewPopup()
    {
        GameObject* root = MakeWithPanel("PassedFriendsPopup");
        auto* popup = AddScript<Skarrow_PassedFriendsPopup_t>(root, GameClass("PassedFriendsPopup"));
        popup->notifyRow = Row("Notify", root, true);
        popup->shareRow = Row("Share", root, false);
        m_Results = AddScript<Skarrow_RunResultsPanel_t>(Make("Results"), GameClass("RunResultsPanel"));
        // The length of this array is the number shown in the notify row's detail: three friends
        // give " (3)".
        m_Results->passedFriends = qorv::codegen::NewArray(GameClass("Friend"), 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* made = qorv::codegen::New<Skarrow_Friend_t>(GameClass("Friend"));
            // The constructor is a separate call and runs before the assignments, so its defaults
            // cannot overwrite the id and the score.
            Skarrow_Friend_ctor(made, nullptr);
            made->id = i + 1;
            made->score = 100 + i;
            qorv::codegen::ArrayElement<Skarrow_Friend_t*>(m_Results->passedFriends, i) = made;
        }
        popup->resultsPanel = m_Results;
        // The popup is put together by hand, so its screen name has to be assigned by hand too.
        // The field belongs to the base screen type, hence the cast.
        reinterpret_cast<Skarrow_UIScreen_t*>(popup)->ScreenName = qorv::codegen::NewString("PassedFriendsPopup");
        return popup;
    }
    static bool HasCollider(Skarrow_PassedFriendsRow_t* row)
    {
        auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(row, Scripting::FindClassOptional(
                                                                                  "VexelEngine.dll", "VexelEngine",
                                                                                  "Collider"));
        return SkarrowUI::Alive(collider);
    }
    static Skarrow_GameStats_t* Stats() { return Skarrow_GameStats_get_Instance(nullptr); }

    LoopbackHttpServer m_Server;
    Skarrow_SocialManager_t* m_Social = nullptr;
    // Null until NewPopup runs. Its continues count stays at 0 while the popup is open and tells
    // the tests when the popup has moved the results on.
    Skarrow_RunResultsPanel_t* m_Results = nullptr;
};

// Notifying marks the row done; the popup shown again in the same run shows the done row without
// a collider. Notifying alone does not close the popup.
TEST_F(PassedFriendsPopupTest, NotifyThenReopenShowsTheDoneRow)
{
    Skarrow_PassedFriendsPopup_t* popup = NewPopup();
    Skarrow_PassedFriendsPopup_Show(popup, nullptr);
    EXPECT_TRUE(HasCollider(popup->notifyRow));
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->notifyRow->title, nullptr)), Text(107));
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->notifyRow->detail, nullptr)), Text(108) + " (3)");
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->notifyRow->buttonText, nullptr)), Text(109));
    // Text 114 is the share title without a session; with an open session the same label shows
    // text 112.
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->shareRow->title, nullptr)), Text(114)) << "no session";
    Skarrow_PassedFriendsPopup_OnNotify(popup, nullptr);
    EXPECT_TRUE(Stats()->friendsNotified);
    // Checked before another frame runs, so the collider has to be gone by the time OnNotify
    // returns.
    EXPECT_FALSE(HasCollider(popup->notifyRow));
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->notifyRow->title, nullptr)), Text(116));
    EXPECT_EQ(m_Results->continues, 0) << "one action done, the popup stays";
    RunFrames(1);
    Skarrow_PassedFriendsPopup_Show(popup, nullptr);
    EXPECT_FALSE(HasCollider(popup->notifyRow));
    // A finished row has two looks: text 116 directly after the action, and text 106 with empty
    // detail and button texts when the popup is shown again.
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->notifyRow->title, nullptr)), Text(106));
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->notifyRow->detail, nullptr)), "");
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->notifyRow->buttonText, nullptr)), "");
}

// Sharing without a session starts the social network log-in and leaves the flag clear; a failed
// log-in changes nothing.
TEST_F(PassedFriendsPopupTest, ShareWithoutASessionStartsTheLogin)
{
    Skarrow_PassedFriendsPopup_t* popup = NewPopup();
    Skarrow_PassedFriendsPopup_Show(popup, nullptr);
    // If a log-in were already running, the check after OnShare would pass without proving that
    // OnShare started it.
    ASSERT_FALSE(Skarrow_SocialManager_get_IsLoginRunning(m_Social, nullptr));
    Skarrow_PassedFriendsPopup_OnShare(popup, nullptr);
    EXPECT_TRUE(Skarrow_SocialManager_get_IsLoginRunning(m_Social, nullptr));
    EXPECT_FALSE(Stats()->highscoreShared);
    EXPECT_TRUE(HasCollider(popup->shareRow));
    // The failed result is handed straight to the popup and does not pass through the social
    // manager, which therefore still counts the log-in as running until EndLogin below.
    Skarrow_PassedFriendsPopup_OnLoginResult(popup, false, nullptr);
    EXPECT_FALSE(Stats()->highscoreShared);
    EXPECT_FALSE(Stats()->friendsNotified);
    EXPECT_TRUE(HasCollider(popup->shareRow));
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->shareRow->title, nullptr)), Text(114));
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->shareRow->buttonText, nullptr)), Text(115));
    EXPECT_EQ(m_Results->continues, 0);
    Skarrow_SocialManager_EndLogin(m_Social, false, nullptr, nullptr);
}

// With the session open the share is done at once; the second completed action (the notify)
// closes the popup and moves the results on, which empties their passed list.
TEST_F(PassedFriendsPopupTest, TheSecondCompletedActionClosesThePopup)
{
    Skarrow_PassedFriendsPopup_t* popup = NewPopup();
    // Set before Show, because the share row's texts 112 and 113 are chosen for an open session.
    // No log-in takes place; only the flag changes.
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
    Skarrow_PassedFriendsPopup_Show(popup, nullptr);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->shareRow->title, nullptr)), Text(112));
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->shareRow->buttonText, nullptr)), Text(113));
    {
        // The social manager refuses the post: the stand-in social network has no session object.
        LogCapture log;
        Skarrow_PassedFriendsPopup_OnShare(popup, nullptr);
    }
    // The flag and the finished row follow from the action itself and do not wait for the post to
    // succeed, which is refused here.
    EXPECT_TRUE(Stats()->highscoreShared);
    EXPECT_FALSE(HasCollider(popup->shareRow));
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->shareRow->title, nullptr)), Text(110));
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->shareRow->buttonText, nullptr)), Text(111));
    EXPECT_EQ(m_Results->continues, 0);
    // One of the two actions is already done, so this one completes the pair and takes continues
    // from 0 to 1.
    Skarrow_PassedFriendsPopup_OnNotify(popup, nullptr);
    EXPECT_EQ(m_Results->continues, 1);
    // The list is replaced or cut to length 0, not left with its three friends.
    EXPECT_EQ(qorv::codegen::ArrayLength(m_Results->passedFriends), 0);
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, false, nullptr);
}
} // namespace PassedFriendsPopupTesting
