// The social network log-in of the social manager over the stand-in SDK, on a clock the tests move:
// the log-in from the session's opening through the permission check to the own user and the
// friends (capped by id), a second log-in and an age-restricted one refused, the opening wait that
// counts only focused short frames and ends after ten seconds (a late opening still moves the
// log-in state), the renewed permission request, a friends answer that shows an invalid session,
// the log-out, the dialogs, the message to all friends and the online client's view.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Social/SocialEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Input/TimeManager.h"
#include "Skarrow/FacebookPlugin.h"
#include "Skarrow/Friend.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlinePerson.h"
#include "Skarrow/OnlineServiceClient.h"
#include "Skarrow/OnlineSocialView.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialUser.h"
#include "SkarrowTests/AdEventProbe.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/PlayerPrefs.h"

namespace SocialLoginTests
{
double g_Now = 1000.0;
double Clock()
{
    return g_Now;
}

// The answers the stand-in SDK posts while a test holds them back.
std::mutex g_HeldLock;
std::vector<std::tuple<std::string, std::string, std::string>> g_Held;
void HoldMessage(const char* receiver, const char* method, const char* text)
{
    std::lock_guard<std::mutex> lock(g_HeldLock);
    g_Held.emplace_back(receiver == nullptr ? "" : receiver, method == nullptr ? "" : method,
                        text == nullptr ? "" : text);
}

using UserMapOps =
    qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_String_Skarrow_SocialUser_t,
                                QorvString*, Skarrow_SocialUser_t*>;
using PersonOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_OnlinePerson_t, Skarrow_OnlinePerson_t*>;

QorvString* LtString(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

std::string LtText(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

size_t LtCount(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The decoded value of a form field of the body; "<absent>" without the field.
std::string FormValue(const std::string& body, const std::string& key)
{
    size_t at = 0;
    while (at <= body.size())
    {
        const size_t end = std::min(body.find('&', at), body.size());
        const std::string pair = body.substr(at, end - at);
        if (pair.compare(0, key.size() + 1, key + "=") == 0)
        {
            std::string value;
            for (size_t i = key.size() + 1; i < pair.size(); ++i)
            {
                if (pair[i] == '%' && i + 2 < pair.size())
                {
                    value.push_back(char(std::stoi(pair.substr(i + 1, 2), nullptr, 16)));
                    i += 2;
                }
                else
                    value.push_back(pair[i] == '+' ? ' ' : pair[i]);
            }
            return value;
        }
        at = end + 1;
    }
    return "<absent>";
}

constexpr const char* kGranted = "{\"data\": [{\"permission\": \"public_profile\", \"status\": \"granted\"},"
                                 " {\"permission\": \"user_friends\", \"status\": \"granted\"}]}";
constexpr const char* kDeclined = "{\"data\": [{\"permission\": \"public_profile\", \"status\": \"granted\"},"
                                  " {\"permission\": \"user_friends\", \"status\": \"declined\"}]}";
constexpr const char* kOwnUser = "{\"id\": \"F1\", \"name\": \"Fay Doe\", \"first_name\": \"Fay\"}";

// The friends answer of `count` friends with ids "F000" upwards, listed highest id first.
std::string FriendsAnswer(int32_t count)
{
    std::string data;
    for (int32_t i = count - 1; i >= 0; --i)
    {
        char id[16];
        std::snprintf(id, sizeof(id), "F%03d", i);
        data += std::string(data.empty() ? "" : ", ") + "{\"id\": \"" + id + "\", \"name\": \"Friend " + id +
                "\", \"first_name\": \"" + id + "\"}";
    }
    return "{\"data\": [" + data + "]}";
}

class SocialLoginTest : public SocialEngineTest
{
protected:
    void SetUp() override
    {
        g_Now = 1000.0;
        TimeManager::SetClock(&Clock);
        SkarrowEngineTest::SetUp();
        SocialNetworkStandIn::Reset();
        SocialNetworkStandIn::SetSystemVersion("9.3");
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        StartSocialBackend({"/social/player/info", "/social/friends/list"});
        m_Server.Route("/social/friends/all",
                       [this](const LoopbackRequest& request, LoopbackResponse& response)
                       {
                           std::lock_guard<std::mutex> lock(m_BodyLock);
                           m_AllFriendsBodies.push_back(request.body);
                           response.body = "<social></social>";
                           response.headers.push_back({"Connection", "close"});
                       });
        GameCenterScript signedOut;
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        for (const char* key :
             {"AnalyticsSocialFirstLogin", "AnalyticsDay_SocialNetworkFriends", "AnalyticsDay_SocialFriends"})
            VexelEngine_PlayerPrefs_DeleteKey_Wrapper(LtString(key), nullptr);
        SkarrowTestRecord::Calls().clear();
        m_Social = Skarrow_SocialManager_get_Instance(nullptr);
        ASSERT_NE(m_Social, nullptr);
        Frames(2, 0.1);
        SetAnswers(kGranted, kOwnUser, FriendsAnswer(3));
    }
    void TearDown() override
    {
        bridge::SetMessageSink(nullptr);
        {
            std::lock_guard<std::mutex> lock(g_HeldLock);
            g_Held.clear();
        }
        WaitForGameCenterAnswers();
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        for (const char* key :
             {"AnalyticsSocialFirstLogin", "AnalyticsDay_SocialNetworkFriends", "AnalyticsDay_SocialFriends"})
            VexelEngine_PlayerPrefs_DeleteKey_Wrapper(LtString(key), nullptr);
        SocialNetworkStandIn::Reset();
        StopGameCenterSide();
        SkarrowTestRecord::Calls().clear();
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void SetAnswers(const std::string& permissions, const std::string& own, const std::string& friends)
    {
        SocialNetworkStandIn::SetGraphAnswer("me/permissions", {permissions, std::nullopt});
        SocialNetworkStandIn::SetGraphAnswer("me", {own, std::nullopt});
        SocialNetworkStandIn::SetGraphAnswer("me/friends", {friends, std::nullopt});
    }
    static void Frames(int32_t count, double step)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            g_Now += step;
            RunFrames(1);
        }
    }
    // Frames of 0.1 s until the log-in has ended (at most 50).
    void FinishLogin()
    {
        for (int32_t i = 0; i < 50 && m_Social->isLoginRunning; ++i)
            Frames(1, 0.1);
        EXPECT_FALSE(m_Social->isLoginRunning);
    }
    bool StartLogin(const char* name)
    {
        return Skarrow_SocialManager_StartFacebookLogin(
            m_Social, SkarrowTests_AdEventProbe_Flag(LtString(name), nullptr), nullptr);
    }
    static std::vector<std::string> GraphPaths()
    {
        std::vector<std::string> paths;
        for (const SocialGraphRequest& request : SocialNetworkStandIn::GraphRequests())
            paths.push_back(request.path);
        return paths;
    }
    static Skarrow_Friend_t* MakeFriend(int32_t id, Skarrow_SocialUser_t* user,
                                        Skarrow_GameCenterPlayerInfo_t* player)
    {
        auto* made = qorv::codegen::New<Skarrow_Friend_t>(GameClass("Friend"));
        Skarrow_Friend_ctor(made, nullptr);
        made->id = id;
        made->socialNetworkUser = user;
        made->gameCenterPlayer = player;
        return made;
    }
    static Skarrow_SocialUser_t* MakeUser(const char* id, const char* name)
    {
        auto* user = qorv::codegen::New<Skarrow_SocialUser_t>(GameClass("SocialUser"));
        Skarrow_SocialUser_ctor(user, nullptr);
        user->userId = LtString(id);
        user->userName = LtString(name);
        user->nameForFriends = LtString(name);
        return user;
    }
    static Skarrow_GameCenterPlayerInfo_t* MakePlayer(const char* id, const char* alias)
    {
        auto* player = qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(GameClass("GameCenterPlayerInfo"));
        Skarrow_GameCenterPlayerInfo_ctor(player, LtString(id), LtString(alias), LtString(alias),
                                          System_DateTime_t{}, nullptr);
        return player;
    }
    static QorvArray* FriendArray(std::initializer_list<Skarrow_Friend_t*> friends)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("Friend"), int32_t(friends.size()));
        int32_t i = 0;
        for (Skarrow_Friend_t* entry : friends)
            qorv::codegen::ArrayElement<Skarrow_Friend_t*>(array, i++) = entry;
        return array;
    }

    Skarrow_SocialManager_t* m_Social = nullptr;
    std::mutex m_BodyLock;
    std::vector<std::string> m_AllFriendsBodies;
};

// A log-in opens the session, checks the permissions, reads the own user and keeps the first 200 of
// 250 friends in id order; a second log-in while it runs is refused. The online client's view
// carries the session, the user and the friends; the first log-in and the friends are reported.
TEST_F(SocialLoginTest, ALoginReadsTheUserAndKeepsTheFirstFriendsById)
{
    SetAnswers(kGranted, kOwnUser, FriendsAnswer(250));
    SkarrowAnalyticsRecording::Start();
    ASSERT_FALSE(Skarrow_SocialManager_get_CanUseFacebook(nullptr)) << "no saved token";
    EXPECT_TRUE(StartLogin("login"));
    EXPECT_FALSE(StartLogin("second")) << "a log-in runs";
    EXPECT_EQ(Skarrow_SocialManager_get_FacebookLoginState(m_Social, nullptr), 2);
    FinishLogin();

    EXPECT_EQ(SkarrowTestRecord::Calls(), "login(true);");
    EXPECT_EQ(Skarrow_SocialManager_get_FacebookLoginState(m_Social, nullptr), 3);
    EXPECT_TRUE(Skarrow_SocialManager_get_IsFacebookSessionOpen(m_Social, nullptr));
    EXPECT_TRUE(m_Social->facebookFriendsLoaded);
    EXPECT_TRUE(Skarrow_SocialManager_get_CanUseFacebook(nullptr));
    ASSERT_NE(m_Social->facebookUser, nullptr);
    EXPECT_EQ(LtText(m_Social->facebookUser->userId), "F1");
    EXPECT_EQ(LtText(m_Social->facebookUser->userName), "Fay Doe");
    EXPECT_EQ(LtText(m_Social->facebookUser->nameForFriends), "Fay");
    ASSERT_NE(m_Social->facebookFriends, nullptr);
    EXPECT_EQ(UserMapOps::Count(m_Social->facebookFriends), 200);
    for (const char* id : {"F000", "F100", "F199"})
        EXPECT_TRUE(UserMapOps::ContainsKey(m_Social->facebookFriends, LtString(id))) << id;
    for (const char* id : {"F200", "F249"})
        EXPECT_FALSE(UserMapOps::ContainsKey(m_Social->facebookFriends, LtString(id))) << id;
    const std::vector<std::string> paths = GraphPaths();
    EXPECT_EQ(paths, (std::vector<std::string>{"me/permissions", "me", "me/friends"}));
    EXPECT_NE(SocialNetworkStandIn::GraphRequests().back().parametersJson.find("5000"), std::string::npos)
        << "the friends limit";
    EXPECT_EQ(SocialNetworkStandIn::InitPermissions(),
              (std::vector<std::string>{"public_profile", "user_friends"}));

    Skarrow_OnlineSocialView_t* view = Skarrow_OnlineServiceClient_get_Social(nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isReady);
    EXPECT_TRUE(Skarrow_OnlineSocialView_get_FriendsGranted(view, nullptr));
    EXPECT_EQ(LtText(view->userId), "F1");
    EXPECT_EQ(LtText(view->userName), "Fay Doe");
    ASSERT_NE(view->friends, nullptr);
    EXPECT_EQ(PersonOps::Count(view->friends), 200);

    std::string events;
    for (const std::string& event : SkarrowAnalyticsRecording::Events())
        events += event + "\n";
    EXPECT_EQ(LtCount(events, "LogEvent(SocialFirstLogin"), 1u) << events;
    EXPECT_EQ(LtCount(events, "LogEvent(SocialNetworkFriends"), 1u) << events;
    EXPECT_NE(events.find("250"), std::string::npos) << events;
}

// An age-restricted player cannot log in and cannot use the social network; a player who becomes
// restricted is logged out: the session closes without its token, the social network's user and
// friends are gone, and a friend known only there leaves the friends list.
TEST_F(SocialLoginTest, TheAgeRestrictionRefusesTheLoginAndLogsOut)
{
    ASSERT_TRUE(StartLogin("login"));
    FinishLogin();
    ASSERT_TRUE(Skarrow_SocialManager_get_IsFacebookSessionOpen(m_Social, nullptr));
    Skarrow_GameCenterPlayerInfo_t* player = MakePlayer("G:5", "Gus");
    m_Social->friends = FriendArray(
        {MakeFriend(1, MakeUser("F001", "Ann"), nullptr), MakeFriend(2, MakeUser("F002", "Bo"), player)});
    m_Social->loginFlags = 3;
    Skarrow_SocialManager_add_Changed(m_Social, SkarrowTests_AdEventProbe_Plain(LtString("changed"), nullptr),
                                      nullptr);
    SkarrowTestRecord::Calls().clear();

    Skarrow_SocialManager_SetAgeRestricted(true, nullptr);
    EXPECT_TRUE(Skarrow_SocialManager_get_IsAgeRestricted(nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "changed;");
    EXPECT_EQ(SocialNetworkStandIn::SessionState(), kSocialStateClosed);
    EXPECT_FALSE(SocialNetworkStandIn::HasCachedToken());
    EXPECT_FALSE(Skarrow_SocialManager_get_IsFacebookSessionOpen(m_Social, nullptr));
    EXPECT_EQ(m_Social->facebookUser, nullptr);
    EXPECT_EQ(m_Social->facebookFriends, nullptr);
    EXPECT_EQ(m_Social->loginFlags, 2);
    ASSERT_NE(m_Social->friends, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(m_Social->friends), 1);
    Skarrow_Friend_t* left = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(m_Social->friends, 0);
    EXPECT_EQ(left->id, 2);
    EXPECT_EQ(left->socialNetworkUser, nullptr);
    EXPECT_EQ(left->gameCenterPlayer, player);

    SkarrowTestRecord::Calls().clear();
    EXPECT_FALSE(StartLogin("restricted"));
    EXPECT_FALSE(m_Social->isLoginRunning);
    EXPECT_FALSE(Skarrow_SocialManager_get_CanUseFacebook(nullptr));
    Frames(3, 0.1);
    EXPECT_EQ(SkarrowTestRecord::Calls().find("restricted("), std::string::npos) << "no log-in ran";
    Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
    EXPECT_TRUE(StartLogin("again"));
    FinishLogin();
    EXPECT_NE(SkarrowTestRecord::Calls().find("again(true);"), std::string::npos)
        << SkarrowTestRecord::Calls();
}

// The age gate's decision reaches the social layer: a player the gate finds too young is logged out
// and cannot log in; once the gate is lifted, the log-in runs again.
TEST_F(SocialLoginTest, TheAgeGateTellsTheSocialLayer)
{
    ASSERT_TRUE(StartLogin("login"));
    FinishLogin();
    ASSERT_NE(m_Social->facebookUser, nullptr);
    SkarrowTestAgeGate::SetRestricted(true);
    EXPECT_TRUE(Skarrow_SocialManager_get_IsAgeRestricted(nullptr));
    EXPECT_EQ(m_Social->facebookUser, nullptr) << "logged out";
    EXPECT_FALSE(StartLogin("restricted"));
    SkarrowTestAgeGate::SetRestricted(false);
    EXPECT_FALSE(Skarrow_SocialManager_get_IsAgeRestricted(nullptr));
    SkarrowTestAgeGate::Lift();
    EXPECT_FALSE(Skarrow_SocialManager_get_IsAgeRestricted(nullptr));
    EXPECT_TRUE(StartLogin("again"));
    FinishLogin();
    EXPECT_NE(SkarrowTestRecord::Calls().find("again(true);"), std::string::npos)
        << SkarrowTestRecord::Calls();
}

// The opening wait counts only focused frames shorter than half a second: with the session's
// answer held back, a minute without focus and a long frame use up nothing, then ten focused
// seconds end the log-in with false and state 1. The session opening afterwards moves the log-in
// state to 3 and leaves the ended log-in as it is.
TEST_F(SocialLoginTest, TheOpeningWaitCountsFocusedShortFramesAndEndsAfterTenSeconds)
{
    bridge::SetMessageSink(&HoldMessage);
    ASSERT_TRUE(StartLogin("login"));
    ASSERT_EQ(Skarrow_SocialManager_get_FacebookLoginState(m_Social, nullptr), 2);
    Skarrow_SocialManager_OnApplicationFocus(m_Social, false, nullptr);
    Frames(240, 0.25);
    Skarrow_SocialManager_OnApplicationFocus(m_Social, true, nullptr);
    Frames(1, 0.6);
    Frames(1, 30.0);
    Frames(39, 0.25);
    EXPECT_TRUE(m_Social->isLoginRunning) << "9.75 focused seconds";
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    Frames(1, 0.25);
    EXPECT_FALSE(m_Social->isLoginRunning) << "ten focused seconds";
    EXPECT_EQ(SkarrowTestRecord::Calls(), "login(false);");
    EXPECT_EQ(Skarrow_SocialManager_get_FacebookLoginState(m_Social, nullptr), 1);

    bridge::SetMessageSink(nullptr);
    std::vector<std::tuple<std::string, std::string, std::string>> held;
    {
        std::lock_guard<std::mutex> lock(g_HeldLock);
        held.swap(g_Held);
    }
    ASSERT_FALSE(held.empty());
    for (const auto& [receiver, method, text] : held)
        VexelSendMessage(receiver.c_str(), method.c_str(), text.c_str());
    Frames(3, 0.1);
    EXPECT_EQ(Skarrow_SocialManager_get_FacebookLoginState(m_Social, nullptr), 3) << "the late opening";
    EXPECT_EQ(SkarrowTestRecord::Calls(), "login(false);") << "the ended log-in stays ended";
    EXPECT_TRUE(GraphPaths().empty()) << "no permission check after the wait ran out";
}

// A missing permission is asked for once more: granted then, the log-in goes on; still missing, the
// player is logged out and the log-in fails.
TEST_F(SocialLoginTest, AMissingPermissionIsAskedForOnceMore)
{
    for (const bool grantedLater : {true, false})
    {
        SCOPED_TRACE(grantedLater ? "granted when asked again" : "still missing");
        // Each case starts logged out.
        Skarrow_SocialManager_LogOutFacebook(m_Social, nullptr);
        Frames(2, 0.1);
        SetAnswers(kDeclined, kOwnUser, FriendsAnswer(2));
        const size_t requestsBefore = SocialNetworkStandIn::PermissionRequests().size();
        const size_t pathsBefore = SocialNetworkStandIn::GraphRequests().size();
        SkarrowTestRecord::Calls().clear();
        LogCapture log;
        ASSERT_TRUE(StartLogin("login"));
        for (int32_t i = 0; i < 50 && m_Social->isLoginRunning; ++i)
        {
            Frames(1, 0.1);
            if (grantedLater && SocialNetworkStandIn::PermissionRequests().size() > requestsBefore)
                SocialNetworkStandIn::SetGraphAnswer("me/permissions", {kGranted, std::nullopt});
        }
        std::string seen;
        for (const std::string& path : GraphPaths())
            seen += path + ",";
        ASSERT_FALSE(m_Social->isLoginRunning) << seen << " state " << SocialNetworkStandIn::SessionState();
        EXPECT_TRUE(log.Contains("SocialManager: a read permission is not granted: user_friends"));
        const std::vector<std::pair<std::string, int32_t>> asked = SocialNetworkStandIn::PermissionRequests();
        ASSERT_EQ(asked.size(), requestsBefore + 2) << "the read permissions once more";
        EXPECT_EQ(asked.back().first, "user_friends");
        if (grantedLater)
        {
            EXPECT_EQ(SkarrowTestRecord::Calls(), "login(true);");
            EXPECT_EQ(Skarrow_SocialManager_get_FacebookLoginState(m_Social, nullptr), 3);
            EXPECT_EQ(m_Social->grantedFlags, 1);
        }
        else
        {
            EXPECT_EQ(SkarrowTestRecord::Calls(), "login(false);");
            EXPECT_TRUE(log.Contains("SocialManager: a read permission is still missing after asking again"));
            EXPECT_EQ(SocialNetworkStandIn::SessionState(), kSocialStateClosed) << "logged out";
            EXPECT_EQ(m_Social->facebookUser, nullptr);
            const std::vector<std::string> paths = GraphPaths();
            EXPECT_EQ(std::count(paths.begin() + std::ptrdiff_t(pathsBefore), paths.end(), "me"), 0)
                << "no own user read";
        }
    }
}

// A friends answer that shows an invalid session logs the player out and ends the log-in with
// false; the next log-in is not refused.
TEST_F(SocialLoginTest, AnInvalidSessionInTheFriendsAnswerEndsTheLogin)
{
    SocialNetworkError invalid;
    invalid.code = 190;
    invalid.category = 2;
    SocialNetworkStandIn::SetGraphAnswer("me/friends", {"", invalid});
    ASSERT_TRUE(StartLogin("login"));
    FinishLogin();
    EXPECT_EQ(SkarrowTestRecord::Calls(), "login(false);");
    EXPECT_TRUE(m_Social->facebookFriendsLoaded);
    EXPECT_EQ(m_Social->facebookUser, nullptr) << "logged out";
    SetAnswers(kGranted, kOwnUser, FriendsAnswer(1));
    EXPECT_TRUE(StartLogin("again"));
    FinishLogin();
    EXPECT_EQ(SkarrowTestRecord::Calls(), "login(false);again(true);");
}

// An own user that cannot be read ends the log-in with false and the social network's part with it:
// the session stays open, and the refresh, which waits for that part while the session can be used,
// waits no longer.
TEST_F(SocialLoginTest, AnUnreadableOwnUserEndsTheSocialNetworksPart)
{
    SocialNetworkError refused;
    refused.code = 100;
    refused.category = -2;
    SocialNetworkStandIn::SetGraphAnswer("me", {"", refused});
    LogCapture log;
    ASSERT_TRUE(StartLogin("login"));
    FinishLogin();
    EXPECT_EQ(SkarrowTestRecord::Calls(), "login(false);");
    EXPECT_TRUE(log.Contains("SocialManager: the own user could not be read: "));
    EXPECT_TRUE(Skarrow_SocialManager_get_CanUseFacebook(nullptr)) << "the session stays open";
    EXPECT_TRUE(m_Social->facebookFriendsLoaded) << "the refresh waits no longer";
    const std::vector<std::string> paths = GraphPaths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "me/friends"), 0);
}

// The invite and the score post open their dialogs only with an open session; a completed post is
// reported and raises HighscoreShared; the post names the beaten friends.
TEST_F(SocialLoginTest, TheDialogsNeedAnOpenSessionAndReportTheirCompletion)
{
    {
        LogCapture log;
        Skarrow_SocialManager_InviteFriends(m_Social, nullptr);
        Skarrow_SocialManager_ShareHighscore(m_Social, nullptr, nullptr);
        EXPECT_TRUE(log.Contains("SocialManager: the social network's session is not open"));
        EXPECT_TRUE(SocialNetworkStandIn::DialogsShown().empty());
    }
    ASSERT_TRUE(StartLogin("login"));
    FinishLogin();
    ASSERT_TRUE(Skarrow_SocialManager_get_IsFacebookSessionOpen(m_Social, nullptr));
    SocialNetworkStandIn::ScriptDialog("apprequests",
                                       {std::string("fbconnect://success?request=77"), std::nullopt});
    SocialNetworkStandIn::ScriptDialog("feed", {std::string("fbconnect://success?post_id=9"), std::nullopt});
    Skarrow_SocialManager_add_HighscoreShared(
        m_Social, SkarrowTests_AdEventProbe_Plain(LtString("shared"), nullptr), nullptr);
    SkarrowAnalyticsRecording::Start();
    SkarrowTestRecord::Calls().clear();
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t highscore = Skarrow_PlayerProfile_get_Highscore(profile, nullptr);
    Skarrow_SocialManager_InviteFriends(m_Social, nullptr);
    Skarrow_SocialManager_ShareHighscore(m_Social,
                                         FriendArray({MakeFriend(1, MakeUser("F001", "Ann"), nullptr),
                                                      MakeFriend(2, nullptr, MakePlayer("G:2", "Gus"))}),
                                         nullptr);
    Frames(2, 0.1);
    const std::vector<SocialDialogShown> shown = SocialNetworkStandIn::DialogsShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].name, "apprequests");
    EXPECT_NE(shown[0].parametersJson.find("Come and run with me in Skarrow!"), std::string::npos)
        << shown[0].parametersJson;
    EXPECT_EQ(shown[1].name, "feed");
    EXPECT_NE(shown[1].parametersJson.find(std::to_string(highscore)), std::string::npos)
        << shown[1].parametersJson;
    EXPECT_EQ(shown[1].parametersJson.find("Gus"), std::string::npos)
        << "no social network user, never named";
    EXPECT_EQ(LtText(Skarrow_SocialManager_GetDeviceWord(nullptr)), "device") << "not an iPhone";
    EXPECT_NE(shown[1].parametersJson.find("on my device"), std::string::npos) << shown[1].parametersJson;
    EXPECT_EQ(SkarrowTestRecord::Calls(), "shared;");
    std::string events;
    for (const std::string& event : SkarrowAnalyticsRecording::Events())
        events += event + "\n";
    EXPECT_EQ(LtCount(events, "LogEvent(SocialInviteSent"), 1u) << events;
    EXPECT_EQ(LtCount(events, "LogEvent(SocialHighscoreShared"), 1u) << events;
}

// The message to all friends goes to the friends whose source kind shares a bit with the mask and
// whose id is not 0, with the player's names and ids of the networks in the mask only.
TEST_F(SocialLoginTest, TheMessageToAllFriendsFollowsTheMask)
{
    m_Social->facebookUser = MakeUser("F9", "Fay");
    m_Social->friends = FriendArray({MakeFriend(1, MakeUser("F1", "Ann"), nullptr),
                                     MakeFriend(2, nullptr, MakePlayer("G:2", "Gus")),
                                     MakeFriend(3, MakeUser("F3", "Cy"), MakePlayer("G:3", "Cyd")),
                                     MakeFriend(0, MakeUser("F0", "Nil"), nullptr)});
    Skarrow_SocialManager_SendToAllFriends(m_Social, 1, nullptr);
    Skarrow_SocialManager_SendToAllFriends(m_Social, 0, nullptr);
    // The request goes over the loopback server's thread: wait for it in real time (at most 10 s).
    for (int32_t i = 0; i < 1000; ++i)
    {
        Frames(1, 0.1);
        {
            std::lock_guard<std::mutex> lock(m_BodyLock);
            if (!m_AllFriendsBodies.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    WaitForGameCenterAnswers();
    Frames(2, 0.1);
    std::lock_guard<std::mutex> lock(m_BodyLock);
    ASSERT_EQ(m_AllFriendsBodies.size(), 1u) << "mask 0 reaches nobody";
    const std::string& body = m_AllFriendsBodies[0];
    EXPECT_EQ(FormValue(body, "ids"), "1;3") << body;
    EXPECT_EQ(FormValue(body, "masks"), "1;1") << body;
    EXPECT_EQ(FormValue(body, "name"), "Fay") << body;
    EXPECT_EQ(FormValue(body, "facebook_id"), "F9") << body;
    EXPECT_EQ(FormValue(body, "alias"), "") << "Game Center is not in the mask: " << body;
    EXPECT_EQ(FormValue(body, "game_center_id"), "") << body;
}

// The manager that made the online client's view takes it away when it goes.
TEST_F(SocialLoginTest, TheOnlineViewGoesWithTheManager)
{
    Skarrow_OnlineSocialView_t* view = Skarrow_OnlineServiceClient_get_Social(nullptr);
    ASSERT_NE(view, nullptr) << "made at the start";
    EXPECT_TRUE(view->isReady) << "no log-in runs";
    EXPECT_FALSE(view->sessionOpen);
    Skarrow_SocialManager_Discard(nullptr);
    EXPECT_EQ(Skarrow_OnlineServiceClient_get_Social(nullptr), nullptr);
}
} // namespace SocialLoginTests
