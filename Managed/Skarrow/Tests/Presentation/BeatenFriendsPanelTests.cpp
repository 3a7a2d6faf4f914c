// The beaten-friends panel (Managed/Skarrow/Presentation/BeatenFriendsPanel.decl) at the end of a
// scripted run: fixture friends with scores on the social manager, the profile's high score before
// and after the run, and the panel's state after its intro sequence.
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/BeatenFriendsPanel.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/Friend.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/CilBehaviour.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/DateTime.h"

namespace BeatenFriendsPanelTesting
{
// The scripted time in seconds. Clock hands it out and AdvanceSeconds moves it; SetUp puts it back
// to 1000, so time spent by one test does not carry over into the next.
double g_Now = 1000.0;
// TimeManager takes a plain function pointer, which cannot capture a fixture, so the time it
// returns lives at namespace scope. It stands still until AdvanceSeconds moves it, however long a
// test really takes.
double Clock()
{
    return g_Now;
}

struct FixtureFriend
{
    const char* name;
    int32_t score;
};

// A test here first fixes the social state, then calls Scores, NewPanel and PlayThrough in that
// order, and last reads the panel's mode, labels and active objects. Scores has to come before the
// intro because the panel works from the friends and high scores it finds there. The object
// pointers belong to the panel made last, so a second NewPanel in the same test redirects the
// Active checks to the new panel.
class BeatenFriendsPanelTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_Now = 1000.0;
        // The clock goes in before the base SetUp, so time read through TimeManager during that
        // call is already the scripted one.
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        // The same value is set again in TearDown, so the iPhone platform chosen by the Game
        // Center test does not reach another test.
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        for (const char* path : {"/social/player/info", "/social/friends/list"})
            m_Server.Route(path,
                           [](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               // The answer is well formed but holds neither a player nor friends,
                               // so the friends a test sees are those it passes to Scores.
                               response.body = "<social></social>";
                               response.headers.push_back({"Connection", "close"});
                           });
        m_Server.Start();
        // The backend address is replaced before the social manager is created further down, so
        // that requests of the manager go to the loopback server from the start.
        socialbackend::SetForTests(m_Server.Url("/social"), "social-test-secret");
        GameCenterScript signedOut;
        // Sign-in fails by script. A test that wants a Game Center player puts one into the
        // manager itself.
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        // The restriction is static and outlives a manager, so it is cleared before the instance
        // is made and again in TearDown.
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        m_Social = Skarrow_SocialManager_get_Instance(nullptr);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use m_Social
        // without checking it again.
        ASSERT_NE(m_Social, nullptr);
        // These frames run with the clock unmoved at 1000, as only AdvanceSeconds adds time.
        RunFrames(2);
    }
    // Pending Game Center and bridge answers are waited for before the manager is discarded and
    // the scripts are reset; a late answer could otherwise arrive in the middle of the teardown or
    // in the next test.
    void TearDown() override
    {
        SetRuntimePlatformForTests(-1);
        GetGameCenter().WaitForAnswers();
        bridge::WaitForAnswers();
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        Skarrow_GameCenterFriendsService_Discard(nullptr);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        GetGameCenter().Reset(GameCenterScript{});
        socialbackend::ResetForTests();
        SkarrowUIScreenTest::TearDown();
        // The clock comes off after the base TearDown, the reverse of SetUp, so the engine still
        // runs on scripted time while it is taken down.
        TimeManager::SetClock(nullptr);
    }
    // Frames of 0.1 s covering the seconds.
    static void AdvanceSeconds(double seconds)
    {
        // Adding 0.5 before the cut to an integer rounds to the nearest frame count, so a product
        // a hair under a whole number loses no frame: 0.8 s gives 8.5, cut to 8 frames.
        for (int32_t i = 0; i < int32_t(seconds * 10.0 + 0.5); ++i)
        {
            // Time moves before the frame runs, so each frame already sees its own 0.1 s step.
            g_Now += 0.1;
            RunFrames(1);
        }
    }
    // The routine advances with the frames the test runs afterwards, so a call to this needs an
    // AdvanceSeconds behind it.
    static void StartCoroutineOn(Skarrow_BeatenFriendsPanel_t* panel, QorvObject* routine)
    {
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(panel), routine, nullptr);
    }
    // A null string reads as an empty one, so a comparison with "" holds both for a label without
    // a text and for one with an empty text.
    static std::string Utf8(QorvString* text)
    {
        return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    }
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    // Friends in this list order with local names; the profile's high score goes from `previous`
    // (before the run) to `best`.
    void Scores(int32_t previous, int32_t best, std::initializer_list<FixtureFriend> friends)
    {
        // The array has exactly the length of the list; an empty list gives an array of length 0
        // and not a null one, which the delayed high score test uses.
        QorvArray* array = qorv::codegen::NewArray(GameClass("Friend"), int32_t(friends.size()));
        int32_t i = 0;
        for (const FixtureFriend& entry : friends)
        {
            auto* made = qorv::codegen::New<Skarrow_Friend_t>(GameClass("Friend"));
            Skarrow_Friend_ctor(made, nullptr);
            // The index is raised only when the array slot is filled below, so the first friend
            // gets id 1 in slot 0.
            made->id = i + 1;
            made->score = entry.score;
            Skarrow_Friend_set_Name(made, S(entry.name), nullptr);
            qorv::codegen::ArrayElement<Skarrow_Friend_t*>(array, i++) = made;
        }
        Skarrow_SocialManager_set_Friends(m_Social, array, nullptr);
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // A failed assertion here leaves Scores but not the calling test, which would run on with
        // the old high score.
        ASSERT_NE(profile, nullptr);
        // The order matters: the first call sets the score from before the run, the second raises
        // it as a finished run would. With 100 and then 200, a friend at 150 counts as passed. The
        // callers give a best above the previous score, as the second call would otherwise change
        // nothing.
        Skarrow_PlayerProfile_set_Highscore(profile, previous, nullptr);
        Skarrow_PlayerProfile_SetHighscoreIfHigher(profile, best, nullptr);
    }
    Skarrow_UILabel_t* Label(const char* name, GameObject* parent)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    static VexelEngine_GameObject_t* M(GameObject* go) { return Managed<VexelEngine_GameObject_t>(go); }
    // Each call builds a whole new object tree and overwrites the fixture's object pointers; an
    // earlier panel is not destroyed here.
    Skarrow_BeatenFriendsPanel_t* NewPanel()
    {
        GameObject* root = MakeWithPanel("BeatenFriends");
        m_Plain = Make("Plain", root);
        m_GameCenter = Make("GameCenter", root);
        m_SocialPanel = Make("Social", root);
        m_Group = Make("Friends", root);
        m_ShareOnly = Make("ShareOnly", root);
        // No frame runs between adding the script and filling its references, so the panel is not
        // updated while half wired.
        auto* panel = AddScript<Skarrow_BeatenFriendsPanel_t>(root, GameClass("BeatenFriendsPanel"));
        panel->plainPanel = M(m_Plain);
        panel->gameCenterPanel = M(m_GameCenter);
        panel->socialPanel = M(m_SocialPanel);
        panel->friendsGroup = M(m_Group);
        panel->shareOnlyObject = M(m_ShareOnly);
        panel->highscoreCaption = Label("HighscoreCaption", root);
        panel->highscoreValue = Label("HighscoreValue", root);
        panel->passedCaption = Label("PassedCaption", root);
        panel->introLabelA = Label("IntroA", root);
        panel->introLabelB = Label("IntroB", root);
        // This label and the others label are children of the friends group, so they are hidden
        // and shown along with it, while the other labels hang on the root.
        panel->friendName = Label("FriendName", m_Group);
        // Built without the Label helper because the tests need the object itself to ask whether
        // the panel switched it off.
        m_OthersObject = Make("Others", m_Group);
        panel->othersLabel = AddScript<Skarrow_UILabel_t>(m_OthersObject, GameClass("UILabel"));
        return panel;
    }
    // The intro, then frames of 0.1 s past the sequence's one-second wait and the group's fade.
    void PlayThrough(Skarrow_BeatenFriendsPanel_t* panel)
    {
        Skarrow_BeatenFriendsPanel_PlayIntro(panel, nullptr);
        // Twenty frames: after the one-second wait a full second is left for the fade to end.
        AdvanceSeconds(2.0);
    }
    // The names keep the order of the panel's list, so comparing the result checks the sorting as
    // well as the selection.
    static std::vector<std::string> PassedNames(Skarrow_BeatenFriendsPanel_t* panel)
    {
        std::vector<std::string> names;
        QorvArray* passed = Skarrow_BeatenFriendsPanel_GetPassedFriends(panel, nullptr);
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(passed); ++i)
            names.push_back(
                Utf8(Skarrow_Friend_get_Name(qorv::codegen::ArrayElement<Skarrow_Friend_t*>(passed, i), nullptr)));
        return names;
    }
    static bool Active(GameObject* go) { return go->IsActive(); }

    LoopbackHttpServer m_Server;
    // Owned by the social manager's own static instance; TearDown discards it there, so the
    // pointer is not deleted here.
    Skarrow_SocialManager_t* m_Social = nullptr;
    // This and the object pointers below are null until NewPanel fills them.
    GameObject* m_Plain = nullptr;
    GameObject* m_GameCenter = nullptr;
    GameObject* m_SocialPanel = nullptr;
    GameObject* m_Group = nullptr;
    GameObject* m_ShareOnly = nullptr;
    GameObject* m_OthersObject = nullptr;
};

// The passed list (highest first, the previous high score counts, the new one does not) and the
// top friend (the earlier of two equal top scores).
TEST_F(BeatenFriendsPanelTest, PassedFriendsAndTopFriendFollowTheScores)
{
    struct Case
    {
        const char* what;
        int32_t previous;
        int32_t best;
        std::vector<FixtureFriend> friends;
        std::vector<std::string> passed;
        // Null stands for the case in which no friend was passed.
        const char* top;
    };
    // In "bounds" 99 lies under the previous 100, while 200 and 300 are not below the new score,
    // which leaves 150 and then 100. In "tie" both 180s come before 120 and keep their list order,
    // so Bo stands before Cy and is also the top friend.
    const std::vector<Case> cases = {
        {"bounds", 100, 200, {{"Low", 99}, {"AtPrevious", 100}, {"Mid", 150}, {"AtBest", 200}, {"High", 300}},
         {"Mid", "AtPrevious"}, "Mid"},
        {"tie", 100, 200, {{"Ann", 120}, {"Bo", 180}, {"Cy", 180}}, {"Bo", "Cy", "Ann"}, "Bo"},
        {"nobody", 100, 200, {{"Low", 50}, {"High", 250}}, {}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The steps of Scores are repeated here because its initializer_list parameter cannot take
        // the vector held by a case.
        QorvArray* array = qorv::codegen::NewArray(GameClass("Friend"), int32_t(c.friends.size()));
        int32_t i = 0;
        for (const FixtureFriend& entry : c.friends)
        {
            auto* made = qorv::codegen::New<Skarrow_Friend_t>(GameClass("Friend"));
            Skarrow_Friend_ctor(made, nullptr);
            made->score = entry.score;
            Skarrow_Friend_set_Name(made, S(entry.name), nullptr);
            qorv::codegen::ArrayElement<Skarrow_Friend_t*>(array, i++) = made;
        }
        Skarrow_SocialManager_set_Friends(m_Social, array, nullptr);
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // The plain setter takes the score back down to 100 after the case before raised it to
        // 200. Without it the raise to 200 would not be a raise, and the previous score would be
        // wrong.
        Skarrow_PlayerProfile_set_Highscore(profile, c.previous, nullptr);
        Skarrow_PlayerProfile_SetHighscoreIfHigher(profile, c.best, nullptr);
        Skarrow_BeatenFriendsPanel_t* panel = NewPanel();
        EXPECT_EQ(PassedNames(panel), c.passed);
        Skarrow_Friend_t* top = Skarrow_BeatenFriendsPanel_GetTopFriend(panel, nullptr);
        // Null is turned into the text "null" on both sides, so an absent top friend compares as a
        // string and no null pointer is read.
        EXPECT_EQ(top == nullptr ? std::string("null") : Utf8(Skarrow_Friend_get_Name(top, nullptr)),
                  c.top == nullptr ? "null" : c.top);
    }
}

// With the social network's session open: one passed friend hides the others label, three show
// text 760 followed by 2; the social panel is the one follow-up shown.
TEST_F(BeatenFriendsPanelTest, TheOthersLabelCountsThePassedFriendsBesidesTheTop)
{
    // Set once for both blocks; the second panel is built with the same open session.
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
    {
        SCOPED_TRACE("one passed");
        // Only Ann at 150 lies between 100 and 200. She is the top friend, so nobody is left to be
        // counted by the others label.
        Scores(100, 200, {{"Ann", 150}, {"Bo", 250}});
        Skarrow_BeatenFriendsPanel_t* panel = NewPanel();
        PlayThrough(panel);
        // Mode 3 belongs to the social panel, as the active checks below show.
        EXPECT_EQ(Skarrow_BeatenFriendsPanel_get_Mode(panel, nullptr), 3);
        EXPECT_FALSE(Active(m_OthersObject));
        EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(panel->friendName, nullptr)), "Ann");
        EXPECT_TRUE(Active(m_Group));
        EXPECT_TRUE(Active(m_SocialPanel));
        EXPECT_FALSE(Active(m_Plain));
        EXPECT_FALSE(Active(m_GameCenter));
    }
    {
        SCOPED_TRACE("three passed");
        // Ann at 390, Bo at 300 and Cy at exactly the previous 200 are passed, Di at 500 is not.
        // Ann is the top friend, which leaves the 2 expected on the others label.
        Scores(200, 400, {{"Ann", 390}, {"Bo", 300}, {"Cy", 200}, {"Di", 500}});
        Skarrow_BeatenFriendsPanel_t* panel = NewPanel();
        PlayThrough(panel);
        EXPECT_TRUE(Active(m_OthersObject));
        // The expected text is built from the string table, so the check does not depend on its
        // wording.
        EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(panel->othersLabel, nullptr)),
                  Utf8(Skarrow_Strings_Get(760, nullptr)) + "2");
        EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(panel->highscoreValue, nullptr)), "400");
        EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(panel->highscoreCaption, nullptr)),
                  Utf8(Skarrow_Strings_Get(758, nullptr)));
        EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(panel->friendName), nullptr),
                        1.0f)
            << "the group's widgets fade back in";
        // SetUp left the age restriction off, so the share-only object stays visible; the Game
        // Center test shows the opposite.
        EXPECT_TRUE(Active(m_ShareOnly));
    }
}

// On the iPhone, signed in to Game Center and not to the social network, with a friend passed: the
// Game Center panel. The share-only object hides for a player who cannot use the social network.
TEST_F(BeatenFriendsPanelTest, GameCenterOnlyWithAFriendPassedGivesTheGameCenterMode)
{
    // The platform is chosen before the sign-in state is asked for and before the panel is built,
    // as both are meant to see an iPhone.
    SetRuntimePlatformForTests(8);
    auto* player = qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(GameClass("GameCenterPlayerInfo"));
    Skarrow_GameCenterPlayerInfo_ctor(player, S("G:1"), S("Me"), S("Me"), System_DateTime_t{}, nullptr);
    // Written straight into the field, because the scripted sign-in of SetUp fails and would give
    // no player.
    m_Social->gameCenterPlayer = player;
    // These two assertions hold the preconditions of the mode. If one failed, the mode read below
    // would say nothing about Game Center alone.
    ASSERT_TRUE(Skarrow_SocialManager_get_IsGameCenterSignedIn(m_Social, nullptr));
    ASSERT_FALSE(Skarrow_SocialManager_get_IsFacebookSessionOpen(m_Social, nullptr));
    // This is what hides the share-only object at the end of the test.
    Skarrow_SocialManager_SetAgeRestricted(true, nullptr);
    Scores(100, 200, {{"Ann", 150}});
    Skarrow_BeatenFriendsPanel_t* panel = NewPanel();
    PlayThrough(panel);
    EXPECT_EQ(Skarrow_BeatenFriendsPanel_get_Mode(panel, nullptr), 2);
    EXPECT_TRUE(Active(m_GameCenter));
    EXPECT_FALSE(Active(m_SocialPanel));
    EXPECT_FALSE(Active(m_Plain));
    EXPECT_TRUE(Active(m_Group));
    EXPECT_FALSE(Active(m_ShareOnly));
}

// Nobody passed: the plain mode, only the plain panel, the friends group hidden, whatever the
// social service.
TEST_F(BeatenFriendsPanelTest, NobodyPassedGivesThePlainPanelOnly)
{
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
    // Ann at 50 is under the previous 100 and Bo equals the new 200, which does not count as
    // passed, so the list is empty although there are friends and an open session.
    Scores(100, 200, {{"Ann", 50}, {"Bo", 200}});
    Skarrow_BeatenFriendsPanel_t* panel = NewPanel();
    PlayThrough(panel);
    EXPECT_EQ(Skarrow_BeatenFriendsPanel_get_Mode(panel, nullptr), 1);
    EXPECT_TRUE(Active(m_Plain));
    EXPECT_FALSE(Active(m_GameCenter));
    EXPECT_FALSE(Active(m_SocialPanel));
    EXPECT_FALSE(Active(m_Group));
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(panel->introLabelA, nullptr)), Utf8(Skarrow_Strings_Get(761, nullptr)));
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(panel->introLabelB, nullptr)), Utf8(Skarrow_Strings_Get(762, nullptr)));
    // Checked after the whole play time, so a caption that merely faded in late would be caught
    // too.
    EXPECT_FLOAT_EQ(
        Skarrow_UIWidget_get_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(panel->passedCaption), nullptr), 0.0f)
        << "the passed caption stays hidden in the plain mode";
}

// The delayed high score waits, then fades the caption and value in over half a second.
TEST_F(BeatenFriendsPanelTest, TheDelayedHighscoreFadesInAfterItsWait)
{
    // No friends are needed, since this test starts the high score routine directly and not
    // through the intro.
    Scores(100, 200, {});
    Skarrow_BeatenFriendsPanel_t* panel = NewPanel();
    auto* caption = reinterpret_cast<Skarrow_UIWidget_t*>(panel->highscoreCaption);
    // Both widgets start invisible, so a higher alpha later can come only from the routine.
    Skarrow_UIWidget_set_alpha(caption, 0.0f, nullptr);
    Skarrow_UIWidget_set_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(panel->highscoreValue), 0.0f, nullptr);
    StartCoroutineOn(panel, Skarrow_BeatenFriendsPanel_PlayDelayedHighscore(panel, 1.0f, nullptr));
    // Half of the one-second wait: neither the alpha nor the text may have changed yet.
    AdvanceSeconds(0.5);
    EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(caption, nullptr), 0.0f);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(panel->highscoreValue, nullptr)), "");
    // Now 1.3 s have passed in all, about 0.3 s into the half-second fade. The check asks for a
    // value strictly between 0 and 1, which leaves room for a frame more or less at the start of
    // the fade.
    AdvanceSeconds(0.8);
    const float midway = Skarrow_UIWidget_get_alpha(caption, nullptr);
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(panel->highscoreValue, nullptr)), "200");
    // At 1.8 s the wait and the fade, 1.5 s together, are over.
    AdvanceSeconds(0.5);
    EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(caption, nullptr), 1.0f);
}
} // namespace BeatenFriendsPanelTesting
