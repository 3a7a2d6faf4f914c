// The social manager as a behaviour in the running engine over the Game Center layer's script: its
// one hidden host and none while quitting, a second instance removing itself, the own names and
// picture with their fallbacks, the log-in state event only on a change, the refresh held while
// Game Center signs in or loads, and the events of a Game Center sign-in and of a signed-out answer.
#include "mscorlib/DateTime.h"

#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Social/SocialEngineTest.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Notifications/Notifications.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterLocalPlayer.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GameCenterPlugin.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/PushRegistration.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/Strings.h"
#include "SkarrowTests/AdEventProbe.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Texture2D.h"
#include "mscorlib/Action.h"
#include "Skarrow/CaptionPopup.h"
#include "Skarrow/FriendsService.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/LocalPlayerDirectory.h"
#include "Skarrow/PlayerDirectoryEntry.h"
#include "Skarrow/SocialUser.h"

namespace
{
QorvString* SmString(const char* text)
{
    return qorv::codegen::NewString(text);
}

class SocialManagerTest : public SocialEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        StartSocialBackend({"/social/player/info"});
        SignedOutScript();
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        WaitForGameCenterAnswers();
        Skarrow_SocialManager_Discard(nullptr);
        StopGameCenterSide();
        SkarrowTestRecord::Calls().clear();
        SkarrowEngineTest::TearDown();
    }
    // The first authentication fails: the manager's own start-up leaves the player signed out.
    static void SignedOutScript()
    {
        GameCenterScript script;
        script.authenticationSucceeds = false;
        GetGameCenter().Reset(script);
    }
    // The local player G:1 ("Gigi") with one friend on the leaderboard.
    static void SignedInScript()
    {
        GetGameCenter().Reset(SocialEngineTest::SignedInScript("Gigi", "G:1"));
    }
    // A started manager whose start-up sign-in has answered.
    static Skarrow_SocialManager_t* Started()
    {
        Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
        EXPECT_NE(social, nullptr);
        RunFrames(2);
        return social;
    }
    static std::string TakeCalls()
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    static size_t Count(const std::string& calls, const std::string& call)
    {
        size_t count = 0;
        for (size_t at = calls.find(call); at != std::string::npos; at = calls.find(call, at + call.size()))
            ++count;
        return count;
    }
};
} // namespace

// One manager on one hidden host; while the application quits there is none and none is made,
// also after its host is gone.
TEST_F(SocialManagerTest, TheManagerLivesOnOneHostAndIsNoneWhileQuitting)
{
    EXPECT_FALSE(Skarrow_SocialManager_get_HostExists(nullptr)) << "made on first access";
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    ASSERT_NE(social, nullptr);
    EXPECT_TRUE(Skarrow_SocialManager_get_HostExists(nullptr));
    EXPECT_EQ(Skarrow_SocialManager_get_Instance(nullptr), social) << "one host";
    auto* host = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(social), nullptr);
    EXPECT_EQ(
        Utf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(host), nullptr)),
        "SocialManager");
    EXPECT_TRUE(Skarrow_SocialManager_get_HasFocus(social, nullptr));
    Skarrow_SocialManager_OnApplicationFocus(social, false, nullptr);
    EXPECT_FALSE(Skarrow_SocialManager_get_HasFocus(social, nullptr));

    Skarrow_SocialManager_OnApplicationQuit(social, nullptr);
    EXPECT_EQ(Skarrow_SocialManager_get_Instance(nullptr), nullptr) << "none while quitting";
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(host),
                                                           nullptr);
    EXPECT_EQ(Skarrow_SocialManager_get_Instance(nullptr), nullptr) << "no new host while quitting";
    EXPECT_FALSE(Skarrow_SocialManager_get_HostExists(nullptr));
}

// A second social manager logs one error and removes itself; the first stays the instance.
TEST_F(SocialManagerTest, ASecondInstanceRemovesItselfAndLeavesTheFirst)
{
    Skarrow_SocialManager_t* first = Started();
    ASSERT_NE(first, nullptr);
    LogCapture log;
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("SocialManager"))));
    VexelEngine_Component_t* second =
        Skarrow_NativeCallbackRegistry_CreateHiddenComponent(type, SmString("Second"), false, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(log.Contains("SocialManager: a second social manager removes itself"));
    RunFrames(1);
    EXPECT_FALSE(SkarrowTools::Alive(second)) << "destroyed at the end of its frame";
    EXPECT_EQ(Skarrow_SocialManager_get_Instance(nullptr), first);
    EXPECT_TRUE(SkarrowTools::Alive(first));
}

// The own display name: the social network user's name, else the Game Center display name, else
// text 1517; the own name: the social network user's name, else text 1539; the own picture: the
// Game Center photo, else none.
TEST_F(SocialManagerTest, TheOwnNamesAndPictureFallBackInTurn)
{
    Skarrow_SocialManager_t* social = Started();
    ASSERT_NE(social, nullptr);
    const std::string text1517 = Utf8(Skarrow_Strings_Get(1517, nullptr));
    const std::string text1539 = Utf8(Skarrow_Strings_Get(1539, nullptr));
    ASSERT_NE(text1517, "null");
    ASSERT_NE(text1539, "null");
    auto* player = qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(GameClass("GameCenterPlayerInfo"));
    player->playerId = SmString("G:1");
    player->displayName = SmString("Gigi");
    struct Case
    {
        const char* facebookName;
        bool gameCenter;
        std::string displayName, name;
    };
    const Case cases[] = {
        {nullptr, false, text1517, text1539},
        {nullptr, true, "Gigi", text1539},
        {"Fay", true, "Fay", "Fay"},
        {"", true, "Gigi", text1539},
    };
    for (const Case& c : cases)
    {
        Skarrow_SocialManager_set_FacebookUserId(
            social, c.facebookName == nullptr ? nullptr : SmString("F:1"), nullptr);
        if (c.facebookName != nullptr)
            Skarrow_SocialManager_get_FacebookUser(social, nullptr)->userName = SmString(c.facebookName);
        social->gameCenterPlayer = c.gameCenter ? player : nullptr;
        EXPECT_EQ(Utf8(Skarrow_SocialManager_get_OwnDisplayName(social, nullptr)), c.displayName)
            << (c.facebookName == nullptr ? "none" : c.facebookName) << c.gameCenter;
        EXPECT_EQ(Utf8(Skarrow_SocialManager_get_OwnName(social, nullptr)), c.name);
        EXPECT_EQ(Skarrow_SocialManager_get_OwnPicture(social, nullptr), nullptr);
    }
    Skarrow_SocialManager_set_FacebookUserId(social, nullptr, nullptr);
    EXPECT_FALSE(Skarrow_SocialManager_get_HasFacebookUser(social, nullptr));
    social->gameCenterPlayer = nullptr;
}

// Setting the log-in state raises its event only when the value changes.
TEST_F(SocialManagerTest, TheLoginStateEventRisesOnlyOnAChange)
{
    Skarrow_SocialManager_t* social = Started();
    ASSERT_NE(social, nullptr);
    Skarrow_SocialManager_add_FacebookLoginStateChanged(
        social, SkarrowTests_AdEventProbe_Plain(SmString("login"), nullptr), nullptr);
    TakeCalls();
    for (int32_t state : {2, 2, 3, 3, 3, 1, 0, 0})
        Skarrow_SocialManager_set_FacebookLoginState(social, state, nullptr);
    EXPECT_EQ(Count(TakeCalls(), "login;"), 4u) << "2, 3, 1, 0";
    EXPECT_EQ(Skarrow_SocialManager_get_FacebookLoginState(social, nullptr), 0);
}

// While the Game Center friends service signs in or loads, a refresh does nothing (no request, no
// friends event); idle or ready, it ends with FriendsUpdated(true).
TEST_F(SocialManagerTest, TheRefreshWaitsWhileGameCenterSignsInOrLoads)
{
    Skarrow_SocialManager_t* social = Started();
    ASSERT_NE(social, nullptr);
    Skarrow_SocialManager_add_FriendsUpdated(
        social, SkarrowTests_AdEventProbe_Flag(SmString("friends"), nullptr), nullptr);
    social->facebookUser = nullptr;
    Skarrow_SocialManager_set_FacebookUserId(social, SmString("F:1"), nullptr);
    const size_t requestsBefore = m_Server.RequestCount();
    TakeCalls();
    for (int32_t state : {1, 2})
    {
        Skarrow_SocialManager_set_GameCenterSignInState(social, state, nullptr);
        Skarrow_SocialManager_Refresh(social, nullptr);
        RunFrames(3);
        EXPECT_EQ(TakeCalls(), "") << state;
        EXPECT_EQ(m_Server.RequestCount(), requestsBefore) << state;
    }
    for (int32_t state : {0, 3})
    {
        Skarrow_SocialManager_set_GameCenterSignInState(social, state, nullptr);
        Skarrow_SocialManager_Refresh(social, nullptr);
        EXPECT_EQ(Count(TakeCalls(), "friends(true);"), 1u) << state;
    }
    Skarrow_SocialManager_set_FacebookUserId(social, nullptr, nullptr);
}

// A Game Center sign-in: the player's record and its photo (with OwnPictureChanged), one
// Connected, StateChanged(true), and Changed once the friends are loaded. A signed-out answer
// later: the record goes, the service is idle, and StateChanged(false) and Changed follow.
TEST_F(SocialManagerTest, AGameCenterSignInConnectsAndBringsTheOwnPhoto)
{
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    ASSERT_NE(social, nullptr);
    EXPECT_EQ(Skarrow_SocialManager_get_GameCenterSignInState(social, nullptr), 1) << "the start-up signs in";
    RunFrames(2);
    EXPECT_EQ(Skarrow_SocialManager_get_GameCenterSignInState(social, nullptr), 0) << "the start-up's answer";
    EXPECT_FALSE(Skarrow_SocialManager_get_IsGameCenterLoggedIn(social, nullptr));
    Skarrow_SocialManager_add_Connected(
        social, SkarrowTests_AdEventProbe_Plain(SmString("connected"), nullptr), nullptr);
    Skarrow_SocialManager_add_StateChanged(social, SkarrowTests_AdEventProbe_Flag(SmString("state"), nullptr),
                                           nullptr);
    Skarrow_SocialManager_add_Changed(social, SkarrowTests_AdEventProbe_Plain(SmString("changed"), nullptr),
                                      nullptr);
    Skarrow_SocialManager_add_OwnPictureChanged(
        social, SkarrowTests_AdEventProbe_Plain(SmString("picture"), nullptr), nullptr);
    TakeCalls();

    // The player signs in later (from the settings): the manager hears the answer.
    SkarrowAnalyticsRecording::Start();
    // The once-only markers of earlier tests in this process are forgotten.
    for (const char* key : {"AnalyticsSocialUserFirstSeen", "AnalyticsDay_GameCenterFriends"})
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(SmString(key), nullptr);
    SignedInScript();
    Skarrow_GameCenterPlugin_Authenticate(nullptr);
    for (int i = 0; i < 10 && (Skarrow_SocialManager_get_GameCenterSignInState(social, nullptr) != 3 ||
                               Skarrow_SocialManager_get_OwnPicture(social, nullptr) == nullptr);
         ++i)
        RunFrames(1);
    EXPECT_TRUE(Skarrow_SocialManager_get_IsGameCenterLoggedIn(social, nullptr));
    EXPECT_EQ(Utf8(Skarrow_SocialManager_get_OwnDisplayName(social, nullptr)), "Gigi");
    VexelEngine_Texture2D_t* photo = Skarrow_SocialManager_get_OwnPicture(social, nullptr);
    ASSERT_NE(photo, nullptr);
    std::string calls = TakeCalls();
    EXPECT_EQ(Count(calls, "connected;"), 1u) << calls;
    EXPECT_GE(Count(calls, "state(true);"), 1u) << calls;
    EXPECT_EQ(Count(calls, "picture;"), 1u) << calls;
    EXPECT_GE(Count(calls, "changed;"), 1u) << "the friends are loaded: " << calls;
    std::string events;
    for (const std::string& event : SkarrowAnalyticsRecording::Events())
        events += event + "\n";
    EXPECT_EQ(Count(events, "LogEvent(SocialUserFirstSeen"), 1u) << events;
    EXPECT_EQ(Count(events, "LogEvent(GameCenterFriends"), 1u) << "the day's friends count: " << events;

    // The same player again keeps the record and its photo and connects no second time.
    Skarrow_SocialManager_OnGameCenterAuthentication(social, nullptr);
    EXPECT_EQ(Skarrow_SocialManager_get_OwnPicture(social, nullptr), photo);
    EXPECT_EQ(Count(TakeCalls(), "connected;"), 0u);
    events.clear();
    for (const std::string& event : SkarrowAnalyticsRecording::Events())
        events += event + "\n";
    EXPECT_EQ(Count(events, "LogEvent(SocialUserFirstSeen"), 1u) << "once per installation: " << events;

    SignedOutScript();
    GameCenterPluginStandIn::Reset();
    ASSERT_FALSE(Skarrow_GameCenterPlugin_get_LocalPlayer(nullptr).isAuthenticated);
    Skarrow_SocialManager_OnGameCenterAuthentication(social, nullptr);
    EXPECT_EQ(Skarrow_SocialManager_get_GameCenterPlayer(social, nullptr), nullptr);
    EXPECT_EQ(Skarrow_SocialManager_get_GameCenterSignInState(social, nullptr), 0);
    EXPECT_EQ(Skarrow_SocialManager_get_OwnPicture(social, nullptr), nullptr);
    calls = TakeCalls();
    EXPECT_GE(Count(calls, "state(false);"), 1u) << calls;
    EXPECT_EQ(Count(calls, "changed;"), 1u) << calls;
}

// Resumed with the push flag on and no token known, the registration is asked for again; pausing,
// or resuming with a token, asks for nothing.
TEST_F(SocialManagerTest, AResumeRenewsAPushRegistrationThatGotNoToken)
{
    Skarrow_SocialManager_t* social = Started();
    ASSERT_NE(social, nullptr);
    const auto registrations = []
    {
        size_t count = 0;
        for (const NotificationRequest& request : GetNotificationCenter().GetRequests())
            count += request.kind == NotificationRequestKind::kRegister && request.remote ? 1 : 0;
        return count;
    };
    NotificationScript noToken;
    noToken.deviceToken.clear();
    GetNotificationCenter().Reset(noToken);
    Skarrow_PushRegistration_Register(nullptr, nullptr);
    ASSERT_EQ(Utf8(Skarrow_PushRegistration_GetToken(nullptr)), "");
    const size_t before = registrations();
    Skarrow_SocialManager_OnApplicationPause(social, true, nullptr);
    EXPECT_EQ(registrations(), before) << "pausing";
    Skarrow_SocialManager_OnApplicationPause(social, false, nullptr);
    EXPECT_EQ(registrations(), before + 1) << "resumed without a token";

    GetNotificationCenter().Reset(NotificationScript{});
    Skarrow_PushRegistration_Register(nullptr, nullptr);
    ASSERT_NE(Utf8(Skarrow_PushRegistration_GetToken(nullptr)), "");
    const size_t withToken = registrations();
    Skarrow_SocialManager_OnApplicationPause(social, false, nullptr);
    EXPECT_EQ(registrations(), withToken) << "resumed with a token";
    Skarrow_PushRegistration_Disable(nullptr);
    GetNotificationCenter().Reset(NotificationScript{});
}

namespace
{
std::string DirectoryText(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

std::string DirectoryEntryText(Skarrow_PlayerDirectoryEntry_t* entry)
{
    return entry == nullptr ? "none"
                            : DirectoryText(entry->name) + "|" + DirectoryText(entry->id) + "|" +
                                  DirectoryText(entry->alias);
}
} // namespace

// The local player's directory entry comes from the social network's user, else the Game Center
// player, else it is three empty texts; the friends service's caption counts the friends.
TEST_F(SocialManagerTest, TheLocalEntryAndTheFriendsCaptionFollowTheSignedInSides)
{
    Skarrow_SocialManager_Discard(nullptr);
    ASSERT_FALSE(Skarrow_SocialManager_get_HostExists(nullptr));
    EXPECT_EQ(DirectoryEntryText(Skarrow_LocalPlayerDirectory_GetLocalEntry(nullptr)), "||")
        << "no social manager: empty texts";
    EXPECT_FALSE(Skarrow_SocialManager_get_HostExists(nullptr)) << "the lookup makes no social manager";
    Skarrow_FriendsService_Discard(nullptr);
    m_Log.Clear();
    EXPECT_EQ(Skarrow_FriendsService_get_Instance(nullptr), nullptr);
    EXPECT_TRUE(m_Log.Contains("FriendsService: there is no social manager to list the friends"));

    Skarrow_SocialManager_t* social = Started();
    ASSERT_NE(social, nullptr);
    EXPECT_EQ(DirectoryEntryText(Skarrow_LocalPlayerDirectory_GetLocalEntry(nullptr)), "||") << "nobody signed in";
    auto* player = qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(GameClass("GameCenterPlayerInfo"));
    player->playerId = SmString("G:1");
    player->alias = SmString("gg");
    player->displayName = SmString("Gigi");
    social->gameCenterPlayer = player;
    EXPECT_EQ(DirectoryEntryText(Skarrow_LocalPlayerDirectory_GetLocalEntry(nullptr)), "Gigi|G:1|gg");
    Skarrow_SocialManager_set_FacebookUserId(social, SmString("F:1"), nullptr);
    Skarrow_SocialUser_t* user = Skarrow_SocialManager_get_FacebookUser(social, nullptr);
    user->userName = SmString("Fay");
    user->nameForFriends = nullptr;
    EXPECT_EQ(DirectoryEntryText(Skarrow_LocalPlayerDirectory_GetLocalEntry(nullptr)), "Fay|F:1|")
        << "the social network's user first; a missing text is empty";

    Skarrow_FriendsService_t* service = Skarrow_FriendsService_get_Instance(nullptr);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(Skarrow_FriendsService_get_Instance(nullptr), service);
    EXPECT_EQ(Utf8(Skarrow_FriendsService_get_Caption(service, nullptr)), "0 friends");

    // The caption popup takes the service at set-up and shows its caption at each show.
    auto* popup = reinterpret_cast<Skarrow_CaptionPopup_t*>(NewObjectWith("CaptionPopup", GameClass("CaptionPopup")));
    auto* label = reinterpret_cast<Skarrow_UILabel_t*>(NewObjectWith("Caption", GameClass("UILabel")));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(label, nullptr);
    popup->captionLabel = label;
    Skarrow_CaptionPopup_Setup(popup, nullptr);
    EXPECT_EQ(popup->captionSource, service);
    Skarrow_SocialManager_set_Friends(social, qorv::codegen::NewArray(GameClass("Friend"), 1), nullptr);
    Skarrow_CaptionPopup_Show(popup, nullptr);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(label, nullptr)), "1 friend");
    Skarrow_SocialManager_set_Friends(social, qorv::codegen::NewArray(GameClass("Friend"), 3), nullptr);
    Skarrow_CaptionPopup_Show(popup, nullptr);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(label, nullptr)), "3 friends");
    Skarrow_SocialManager_set_Friends(social, nullptr, nullptr);
    Skarrow_SocialManager_set_FacebookUserId(social, nullptr, nullptr);
    social->gameCenterPlayer = nullptr;
    Skarrow_FriendsService_Discard(nullptr);
}
