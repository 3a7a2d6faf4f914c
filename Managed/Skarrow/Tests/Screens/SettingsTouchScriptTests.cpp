// A touch script of the shell's event source (Platform/Shell/ShellEvents.h) on the settings page
// (Managed/Skarrow/Screens/Menus/SettingsScreen.decl) under a screen controller: a tap on the page's
// log-in button runs the social network log-in against the stand-in social network SDK and the
// loopback social backend, the page turns to its connected form, and a tap on the leaderboard
// button opens the friends leaderboard.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Tests/SignInGrants.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Input/TouchTable.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Platform/Shell/ShellEvents.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/ChangeScreenButton.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SettingsScreen.h"
#include "Skarrow/SocialLoginButton.h"
#include "Skarrow/SocialLoginNotifier.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/UICamera.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"

namespace SettingsTouchScriptTesting
{
// Each name serves twice: as the tail of a screen resource path and as the name the controller is
// asked for, so the two uses can't drift apart.
constexpr char kSettingsName[] = "SettingsScreen";
constexpr char kLeaderboardName[] = "FriendsLeaderboardScreen";
// The three JSON texts are the answers SetUp registers for the graph requests "me",
// "me/permissions" and "me/friends".
constexpr char kOwnUser[] = "{\"id\": \"F1\", \"name\": \"Fay Doe\", \"first_name\": \"Fay\"}";
constexpr char kGranted[] = "{\"data\": [{\"permission\": \"public_profile\", \"status\": \"granted\"},"
                            " {\"permission\": \"user_friends\", \"status\": \"granted\"}]}";
constexpr char kFriends[] = "{\"data\": [{\"id\": \"F2\", \"name\": \"Bo\", \"first_name\": \"Bo\"}]}";

// A tap on the log-in button at the left, then, once the log-in has ended, a tap on the
// leaderboard button at the right.
constexpr char kScript[] = "# the settings page's touch script\n"
                           "2 touch began 1 412 384\n"
                           "3 touch ended 1 412 384\n"
                           "40 touch began 2 612 384\n"
                           "41 touch ended 2 612 384\n";

// Fixture for a settings page driven only by touches. SetUp swaps every outside service for a
// scripted one, BuildSettings registers the page's prefab, and Play feeds the parsed script tick
// by tick. m_Next and m_Down outlive a Play call, so a test can stop between ticks, check the
// state and go on with the same script.
class SettingsTouchScript : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        GameCenterPluginStandIn::SetSystemVersion("9.3");
        bridge::SetMessageSink(nullptr);
        // The paths begin with the "/social" base that is handed to the backend configuration
        // below, so requests built on that base reach these routes. The answer is an empty
        // document, and the connection is closed after each one.
        for (const char* path : {"/social/player/info", "/social/friends/list", "/social/friends/all"})
            m_Server.Route(path,
                           [](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               response.body = "<social></social>";
                               response.headers.push_back({"Connection", "close"});
                           });
        m_Server.Start();
        socialbackend::SetForTests(m_Server.Url("/social"), "social-test-secret");
        GameCenterScript signedOut;
        // Game Center sign-in fails here, so a connected page can only come from the social
        // network log-in.
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        SocialNetworkStandIn::Reset();
        SocialNetworkStandIn::SetSystemVersion("9.3");
        SocialNetworkStandIn::SetGraphAnswer("me/permissions", {kGranted, std::nullopt});
        SocialNetworkStandIn::SetGraphAnswer("me", {kOwnUser, std::nullopt});
        SocialNetworkStandIn::SetGraphAnswer("me/friends", {kFriends, std::nullopt});
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        // The flags are read before they are overwritten; TearDown puts back exactly this copy.
        // The tutorial flag below is handled the same way.
        m_Granted = SkarrowSignInGrants::Read();
        // Every reward claimed: the log-in's notice is a queued request, which stays queued.
        SkarrowSignInGrants::Set(true, true, true);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        m_SavedTutorial = Skarrow_PlayerProfile_get_TutorialCompleted(m_Profile, nullptr);
        Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, true, nullptr);
        // Touches left by an earlier test would count as fingers still down, so the table is
        // emptied before the script starts and again in TearDown.
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
    }
    void TearDown() override
    {
        ResetTouchInputState();
        Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, m_SavedTutorial, nullptr);
        GetGameCenter().WaitForAnswers();
        bridge::WaitForAnswers();
        Skarrow_SocialLoginNotifier_Discard(nullptr);
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_GameCenterFriendsService_Discard(nullptr);
        SocialNetworkStandIn::Reset();
        GameCenterPluginStandIn::Reset();
        GetGameCenter().Reset(GameCenterScript{});
        socialbackend::ResetForTests();
        SkarrowSignInGrants::Restore(m_Granted);
        ControllerScene::TearDown();
    }
    // A 100 x 40 box collider at x on the screen's middle row.
    static GameObject* Box(const char* name, GameObject* parent, float x)
    {
        GameObject* go = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        // World units are pixels from the middle of a 1024 x 768 screen: x = -100 lies at pixel
        // 512 - 100 = 412 and x = 100 at 612, both on row 384. These are the points the touch
        // script taps, so moving a box means changing the script too.
        SetLocalPosition(*go->GetTransform(), Vector3f(x, 0.0f, 0.0f));
        SetLocalScale(*go->GetTransform(), Vector3f(100.0f, 40.0f, 1.0f));
        return go;
    }
    void BuildSettings()
    {
        GameObject* prefab = Make(kSettingsName);
        auto* screen = AddScript<Skarrow_SettingsScreen_t>(prefab, GameClass("SettingsScreen"));
        GameObject* notConnected = Make("NotConnected", prefab);
        screen->notConnectedGroup = Managed<VexelEngine_GameObject_t>(notConnected);
        screen->connectedGroup = Managed<VexelEngine_GameObject_t>(Make("Connected", prefab));
        // The log-in button hangs under the not-connected group and goes away with it once the
        // page turns to its connected form. The leaderboard button below hangs under the page
        // itself, so the second tap can still reach it.
        GameObject* loginObject = Box("LoginButton", notConnected, -100.0f);
        auto* login = AddScript<Skarrow_SocialLoginButton_t>(loginObject, GameClass("SocialLoginButton"));
        login->settingsScreen = Managed<VexelEngine_GameObject_t>(prefab);
        auto* open = AddScript<Skarrow_ChangeScreenButton_t>(Box("LeaderboardButton", prefab, 100.0f),
                                                             GameClass("ChangeScreenButton"));
        open->Kind = 0;
        open->ScreenName = Text(kLeaderboardName);
        // The prefab is inactive when it is registered, so its own boxes don't take the taps meant
        // for the page on show.
        prefab->SetActive(false);
        std::string path = std::string(SkarrowScreenTexts::kScreenPrefix) + kSettingsName;
        // The resource is registered under a lower-case path, "SettingsScreen" ending as
        // "settingsscreen". The cast to unsigned char is needed because tolower is undefined for
        // negative char values.
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(path.c_str(), PPtr<Object>(prefab));
    }
    // Plays the script from tick `from` up to `to`: each tick delivers its touches (view points are
    // screen pixels here), then runs one frame of 0.1 s.
    void Play(const std::vector<ShellEvent>& events, uint64_t from, uint64_t to)
    {
        // The range is half open: Play(events, 0, 6) runs ticks 0 to 5, and the next call starts
        // at 6 without repeating or losing a tick.
        for (uint64_t tick = from; tick < to; ++tick)
        {
            std::vector<TouchEvent> touches;
            // Takes all events due by this tick, which relies on the list being ordered by frame.
            // With script frames 2, 3, 40 and 41, the call for ticks 0 to 5 leaves m_Next at 2,
            // the call for 6 to 37 delivers nothing, and the last call delivers the other two.
            for (; m_Next < events.size() && events[m_Next].frame <= tick; ++m_Next)
            {
                const ShellEvent& event = events[m_Next];
                // The loop header still advances m_Next on this path, so an event of another kind
                // is passed over once and doesn't block those behind it.
                if (event.kind != ShellEventKind::kTouch)
                    continue;
                TouchEvent touch;
                touch.touch = event.touch.id;
                touch.phase = event.touch.phase;
                // Previous and current location are equal, so no touch carries a movement that
                // could turn the tap into a drag.
                touch.location[0] = touch.previousLocation[0] = event.touch.x;
                touch.location[1] = touch.previousLocation[1] = event.touch.y;
                touch.tapCount = event.touch.taps;
                touches.push_back(touch);
                // The id is removed before it may be added again, so it stands in the list at most
                // once. Touch 1 beginning gives {1}; its end gives an empty list.
                m_Down.erase(std::remove(m_Down.begin(), m_Down.end(), touch.touch), m_Down.end());
                if (touch.phase != kTouchEnded && touch.phase != kTouchCanceled)
                    m_Down.push_back(touch.touch);
            }
            // Sent on every tick, even with no new touches, and before the input step, so that the
            // frame run by Step works with this tick's input.
            SendTouchEvents(touches.data(), touches.size(), m_Down.data(), m_Down.size());
            RunPlatformInputStep();
            Step(0.1);
        }
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    bool m_SavedTutorial = false;
    SkarrowSignInGrants::Flags m_Granted;
    LoopbackHttpServer m_Server;
    // Index of the first event not yet delivered; it only grows, so one fixture object plays one
    // script.
    size_t m_Next = 0;
    // Ids of the fingers still on the screen after the latest delivered event.
    std::vector<uint64_t> m_Down;
};

TEST_F(SettingsTouchScript, TheLoginButtonConnectsAndTheLeaderboardOpens)
{
    AddPrefab(SkarrowScreenTexts::kScreenPrefix, kLeaderboardName);
    BuildSettings();
    AddScript<QorvObject>(m_Root, GameClass("MessageCenter"));
    AddEventCamera();
    Step(0.02, 4);
    m_Controller->requestPopupShowing = true;
    Switch(kSettingsName);
    Step(0.02);
    auto* page = reinterpret_cast<Skarrow_SettingsScreen_t*>(
        Skarrow_ScreenController_GetScreen(m_Controller, Text(kSettingsName), nullptr));
    // These checks are fatal because the lines below read the page's fields. They also fix the
    // starting form, without which the later connected state would prove nothing.
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(VexelEngine_GameObject_get_activeSelf_Wrapper(page->notConnectedGroup, nullptr));
    ASSERT_FALSE(VexelEngine_GameObject_get_activeSelf_Wrapper(page->connectedGroup, nullptr));

    std::vector<ShellEvent> events;
    ASSERT_TRUE(ParseShellEvents(kScript, events));
    // The finger goes down on tick 2 and up on tick 3, which leaves ticks 4 and 5 for the tap to
    // take effect.
    Play(events, 0, 6);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    ASSERT_NE(social, nullptr);
    EXPECT_TRUE(social->isLoginRunning || Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr))
        << "the tap started the log-in";
    // 32 frames of 0.1 s, or 3.2 s of game time, without a touch: the time the log-in has to
    // finish.
    Play(events, 6, 38);
    EXPECT_FALSE(social->isLoginRunning);
    EXPECT_TRUE(Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr));
    EXPECT_TRUE(VexelEngine_GameObject_get_activeSelf_Wrapper(page->connectedGroup, nullptr));
    EXPECT_FALSE(VexelEngine_GameObject_get_activeSelf_Wrapper(page->notConnectedGroup, nullptr));

    // Cleared so that the "Show" entry found at the end can only stem from the second tap.
    SkarrowTestRecord::Calls().clear();
    Play(events, 38, 46);
    EXPECT_EQ(qorv::codegen::StringView(Skarrow_ScreenController_get_TopScreen(m_Controller, nullptr)),
              u"FriendsLeaderboardScreen");
    EXPECT_NE(SkarrowTestRecord::Calls().find("Show:FriendsLeaderboardScreen;"), std::string::npos)
        << SkarrowTestRecord::Calls();
}
} // namespace SettingsTouchScriptTesting
