// The friends screens in the running engine over the social manager with the loopback backend and
// the fake social platform, on a clock the test advances: the leaderboard's refresh (lists, rows,
// connect rows, the delayed scroll, the brag once per run), the social connect panel and buttons,
// the gift rows and the in-run race banner, checked as widget state.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/ClaimTable.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendGiftButton.h"
#include "Skarrow/FriendGiftCollectButton.h"
#include "Skarrow/FriendGiftProgress.h"
#include "Skarrow/FriendGiftRow.h"
#include "Skarrow/FriendGiftState.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "Skarrow/FriendRaceBanner.h"
#include "Skarrow/FriendRaceNotifier.h"
#include "Skarrow/FriendsBoardScreen.h"
#include "Skarrow/FriendsLeaderboardRow.h"
#include "Skarrow/FriendsTestData.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/GameCenterConnectRow.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RaceCompetition.h"
#include "Skarrow/RaceEntry.h"
#include "Skarrow/RaceOptions.h"
#include "Skarrow/RaceParticipant.h"
#include "Skarrow/RewardOffer.h"
#include "Skarrow/RewardOfferButton.h"
#include "Skarrow/RewardOffers.h"
#include "Skarrow/SocialConnectButton.h"
#include "Skarrow/SocialConnectPanel.h"
#include "Skarrow/SocialFriendsScreen.h"
#include "Skarrow/SocialInviteButton.h"
#include "Skarrow/SocialLogoutButton.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/SpecialGiftEntry.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"

namespace FriendsScreensTesting
{
using Screen = Skarrow_SocialFriendsScreen_t;
using Row = Skarrow_FriendsLeaderboardRow_t;
using Panel = Skarrow_SocialConnectPanel_t;
using GiftRow = Skarrow_FriendGiftRow_t;
using Notifier = Skarrow_FriendRaceNotifier_t;
using Banner = Skarrow_FriendRaceBanner_t;
using StringOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;
using FriendListOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_Friend_t, Skarrow_Friend_t*>;
using ParticipantOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_RaceParticipant_t, Skarrow_RaceParticipant_t*>;

// The engine clock in seconds that these tests drive by hand. SetUp puts it back to 500 for each
// test and Step moves it forward; RunFrames alone leaves it where it is, so a wait that is
// measured in time does not progress unless a test calls Step.
inline double g_Clock = 0.0;
inline double Clock()
{
    return g_Clock;
}

// Turns the engine's UTF-16 string into UTF-8 for comparing and printing. A null string becomes an
// empty one, so an expectation of "" accepts a label whose text is null as well as one whose text
// is empty.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

std::string Text(Skarrow_UILabel_t* label)
{
    return Utf8(Skarrow_UILabel_get_text(label, nullptr));
}

// Reads the object's own active flag, not whether its parents are active too. The connect panel
// tests depend on this: they call Setup on a panel whose root is still inactive and can still read
// which state object was switched on. A null object counts as not active.
bool Active(VexelEngine_GameObject_t* go)
{
    return go != nullptr && VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr);
}

// The shared fixture. It routes the social backend to a loopback server, signs Game Center out,
// puts the engine on g_Clock and records the mission reports. The profile, stats, missions and
// social manager are fetched as process-wide instances, so what a test changes on them has to be
// undone in TearDown or it would leak into the next test. The helpers below build friends,
// buttons, labels and textures for the derived fixtures.
class FriendsScreensTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_Clock = 500.0;
        // The clock is installed before the base set-up and removed after the base tear-down, so
        // every frame the fixture runs sees the test's time. Installing it later would let the
        // first frames mix real time with the 500 seconds used here.
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        // These routes answer with an empty document, enough for a request to complete without
        // bringing in friends or scores. The friends a test sees are therefore those it sets
        // itself.
        for (const char* path : {"/social/player/info", "/social/friends/list", "/social/friends/send"})
            m_Server.Route(path,
                           [](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               response.body = "<social></social>";
                               response.headers.push_back({"Connection", "close"});
                           });
        // The brag has a route of its own so that its posts can be counted. The handler captures
        // the fixture and may run while the test is inside its frame loop, which is why the
        // counter is atomic.
        m_Server.Route("/social/friends/passed",
                       [this](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           ++m_PassedPosts;
                           response.body = "<social></social>";
                           response.headers.push_back({"Connection", "close"});
                       });
        m_Server.Start();
        // The backend address, the Game Center script and the age flag are all set before the
        // social manager is fetched below, so anything the manager does when it is first created
        // already runs against the loopback server and a signed-out player.
        socialbackend::SetForTests(m_Server.Url("/social"), "social-test-secret");
        GameCenterScript signedOut;
        // Authentication fails by default, so no Game Center player appears on its own. Tests that
        // need one assign gameCenterPlayer directly.
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        m_Social = Skarrow_SocialManager_get_Instance(nullptr);
        ASSERT_NE(m_Social, nullptr);
        m_Stats = Skarrow_GameStats_get_Instance(nullptr);
        Skarrow_GameStats_ResetRun(m_Stats, nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // The profile values that tests overwrite are read here and written back in TearDown. A
        // derived SetUp that changes one of them, as FriendRaceTest does with the tutorial flag,
        // must do so after calling this one, or the changed value would be saved as the original.
        m_SavedHighscore = Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr);
        m_SavedPrevious = m_Profile->previousHighscore;
        m_SavedTutorial = Skarrow_PlayerProfile_get_TutorialCompleted(m_Profile, nullptr);
        m_SavedCoins = Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr);
        m_Missions = Skarrow_MissionManager_get_Instance(nullptr);
        // While recording is on, the mission manager keeps its calls as strings, which
        // MissionReports joins for comparison. The list is cleared here because earlier calls
        // would otherwise sit in front of the ones a test expects.
        m_Missions->recording = true;
        StringOps::Clear(Skarrow_MissionManager_get_Calls(m_Missions, nullptr));
        m_TextureClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Texture2D");
        ASSERT_NE(m_TextureClass, nullptr);
        // The label expectations in the tests below are these texts, looked up by id, so an id or
        // a text changed here must be changed there too. For example, id 924 with its {0} filled
        // in gives the "Get 5000 coins" that the connect panel test compares. The scope object is
        // released in TearDown.
        m_Texts = std::make_unique<TextTableScope>(
            GameClass("Strings"), "FriendsScreens",
            "The friends screens' texts.\n[916] Title\n[918] L1\n[919] L2\n[920] L3\n[921] L4\n[922] Offer A\n"
            "[923] Offer B\n[924] Get {0} coins\n[925] Alt A\n[926] Alt B\n[1184] Alt B2\n[1008] Third A\n"
            "[1009] Third B\n[801] Not connected\n[802] Log out\n[803] Connected\n[92] Competition\n"
            "[93] Highscore\n[1539] You\n[1517] You\n");
        // The test friends, profile facts, claims, competition and race options are static and
        // outlive a fixture, so they are reset on both ends: here against leftovers from other
        // tests, and in TearDown so that nothing is left for later ones.
        ResetStandIns();
        RunFrames(2);
    }
    void TearDown() override
    {
        ResetStandIns();
        SetRuntimePlatformForTests(-1);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        Skarrow_SocialManager_set_StatusFlags(m_Social, 0, nullptr);
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->forceSocialLogin = false;
        Skarrow_PlayerProfile_set_Highscore(m_Profile, m_SavedHighscore, nullptr);
        // The previous highscore is written after the highscore setter, as in Scores, so that the
        // saved value is what finally stands in the field whatever the setter does.
        m_Profile->previousHighscore = m_SavedPrevious;
        Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, m_SavedTutorial, nullptr);
        Skarrow_PlayerProfile_set_Coins(m_Profile, m_SavedCoins, nullptr);
        Skarrow_GameStats_ResetRun(m_Stats, nullptr);
        m_Missions->recording = false;
        StringOps::Clear(Skarrow_MissionManager_get_Calls(m_Missions, nullptr));
        m_Texts.reset();
        // Outstanding platform answers are waited for before the social manager and the friends
        // service are discarded. In the other order an answer could arrive for an object that is
        // already gone.
        GetGameCenter().WaitForAnswers();
        bridge::WaitForAnswers();
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_GameCenterFriendsService_Discard(nullptr);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        GetGameCenter().Reset(GameCenterScript{});
        socialbackend::ResetForTests();
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void ResetStandIns()
    {
        Skarrow_FriendsTestData_Reset(nullptr);
        SkarrowProfileFacts::Reset();
        Skarrow_ClaimTable_Reset(nullptr);
        Skarrow_RaceCompetition_Reset(nullptr);
        Skarrow_RaceOptions_Reset(nullptr);
    }
    // Advances the clock by the seconds before each of the frames.
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            // The clock moves first and the frame runs second, so each frame sees its own time
            // step. Step(0.1, 18) is eighteen frames of 0.1 seconds, not one jump of 1.8 seconds,
            // which matters to code that counts frames or eases a value from frame to frame.
            g_Clock += seconds;
            RunFrames(1);
        }
    }
    // Joins the recorded mission calls in order, each closed by a semicolon, so one string
    // comparison checks the content, the number and the order of the reports. Two identical
    // reports read "report 18 1 -1;report 18 1 -1;", and no report at all reads as an empty
    // string.
    std::string MissionReports() const
    {
        std::string out;
        auto* calls = Skarrow_MissionManager_get_Calls(m_Missions, nullptr);
        for (int32_t i = 0; i < StringOps::Count(calls); ++i)
            out += Utf8(StringOps::Get(calls, i)) + ";";
        return out;
    }
    // Makes a square texture of the given side. The callers use different sides, but the tests
    // compare the texture pointers, so it is the separate object that tells a default picture from
    // a special or a loaded one.
    VexelEngine_Texture_t* Texture(int32_t side)
    {
        auto* made = qorv::codegen::New<VexelEngine_Texture2D_t>(m_TextureClass);
        VexelEngine_Texture2D_ctor_Int32_Int32(made, side, side, nullptr);
        return reinterpret_cast<VexelEngine_Texture_t*>(made);
    }
    // Sets the two scores that bound what counts as newly beaten. With Scores(400, 500) a friend
    // at 450 lies between them and has been passed, while one at 900 has not. Equal values, as in
    // Scores(500, 500), leave no such gap.
    void Scores(int32_t previous, int32_t highscore)
    {
        Skarrow_PlayerProfile_set_Highscore(m_Profile, highscore, nullptr);
        m_Profile->previousHighscore = previous;
    }
    // A social network friend with a name, a score and a gift state at the counter's baseline.
    Skarrow_Friend_t* NewFriend(const char* name, int32_t score)
    {
        auto* made = qorv::codegen::New<Skarrow_Friend_t>(GameClass("Friend"));
        Skarrow_Friend_ctor(made, nullptr);
        // Ids start at 1 and rise through the test, and the user id is built from the same number,
        // for example "fb:1". Friends made within one test can therefore never be taken for one
        // another, even with equal names or scores.
        made->id = ++m_NextId;
        made->score = score;
        auto* user = qorv::codegen::New<Skarrow_SocialUser_t>(GameClass("SocialUser"));
        Skarrow_SocialUser_ctor(user, nullptr);
        user->userId = qorv::codegen::NewString(("fb:" + std::to_string(made->id)).c_str());
        user->userName = qorv::codegen::NewString(name);
        made->socialNetworkUser = user;
        made->giftState = qorv::codegen::New<Skarrow_FriendGiftState_t>(GameClass("FriendGiftState"));
        Skarrow_FriendGiftState_ctor(made->giftState, nullptr);
        return made;
    }
    QorvArray* Friends(std::initializer_list<Skarrow_Friend_t*> entries)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("Friend"), int32_t(entries.size()));
        int32_t i = 0;
        for (Skarrow_Friend_t* entry : entries)
            qorv::codegen::ArrayElement<Skarrow_Friend_t*>(array, i++) = entry;
        return array;
    }
    // Makes friends named F0, F1 and so on, in the order of the scores given. The array is not
    // sorted, so a test can pass {100, 900, 500} and see that the leaderboard does the ordering
    // itself. An empty list gives an empty array, which the leaderboard treats differently from
    // null.
    QorvArray* FriendsWithScores(const std::vector<int32_t>& scores)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("Friend"), int32_t(scores.size()));
        for (size_t i = 0; i < scores.size(); ++i)
            qorv::codegen::ArrayElement<Skarrow_Friend_t*>(array, int32_t(i)) =
                NewFriend(("F" + std::to_string(i)).c_str(), scores[i]);
        return array;
    }
    // Builds a button with the parts that ButtonLive and LooksPressed read: a box collider for the
    // first, a second widget for the second. The parent is needed because the object is made at
    // the scene root and then moved below it, keeping its local position.
    Skarrow_GameButton_t* MakeButton(const char* name, GameObject* parent)
    {
        GameObject* go = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        auto* widget = AddScript<Skarrow_UIWidget_t>(Make("Back", go), GameClass("UITexture"));
        auto* second = AddScript<Skarrow_UIWidget_t>(Make("Second", go), GameClass("UITexture"));
        auto* button = AddScript<Skarrow_GameButton_t>(go, GameClass("GameButton"));
        button->mainWidget = widget;
        button->secondWidget = second;
        // With no transition time the button's look changes without the clock moving. LooksPressed
        // relies on this, since it runs a single frame and does not call Step.
        button->duration = 0.0f;
        return button;
    }
    // A button counts as live when its collider is enabled, which is what lets it receive touches.
    // The lookup asks for the base class Collider and so finds the BoxCollider that MakeButton
    // added; a button without a collider stops at the null check instead of reading as not live.
    static bool ButtonLive(Skarrow_GameButton_t* button)
    {
        auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(
            button, Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Collider"));
        return VexelEngine_Collider_get_enabled_Wrapper(qorv::codegen::NullCheck(collider), nullptr);
    }
    // The button's second widget goes (transparent, or hidden without a scheme colour) while it
    // looks pressed.
    static bool LooksPressed(Skarrow_GameButton_t* button)
    {
        RunFrames(1);
        if (button->secondColor.hasValue)
            return Skarrow_UIWidget_get_alpha(button->secondWidget, nullptr) < 0.01f;
        return !Active(SkarrowUI::GameObjectOf(button->secondWidget));
    }
    Skarrow_UILabel_t* Label(const char* name, GameObject* parent)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    static Vector3f LocalPosition(VexelEngine_GameObject_t* go)
    {
        return VexelEngine_Transform_get_localPosition(VexelEngine_GameObject_get_transform_Wrapper(go, nullptr),
                                                       nullptr);
    }

    LoopbackHttpServer m_Server;
    // Counts the posts to the passed-friends route. It starts at zero for each test because the
    // test framework makes a new fixture object every time.
    std::atomic<int32_t> m_PassedPosts{0};
    Skarrow_SocialManager_t* m_Social = nullptr;
    Skarrow_GameStats_t* m_Stats = nullptr;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    Skarrow_MissionManager_t* m_Missions = nullptr;
    // Copies of the profile's values from before the test, taken in SetUp and written back in
    // TearDown.
    int32_t m_SavedHighscore = 0;
    int32_t m_SavedPrevious = 0;
    bool m_SavedTutorial = false;
    int32_t m_SavedCoins = 0;
    // The last friend id handed out; NewFriend raises it before use, so the first friend has id 1.
    int32_t m_NextId = 0;
    QorvClass* m_TextureClass = nullptr;
    std::unique_ptr<TextTableScope> m_Texts;
};

// --- the social connect panel and buttons ---------------------------------------------------------

class SocialConnectPanelTest : public FriendsScreensTest
{
protected:
    // An inactive panel with everything set; activate it to run it.
    Panel* NewPanel()
    {
        m_PanelObject = Make("ConnectPanel");
        // The object is switched off before the script is added, so the panel does not start while
        // its fields are still empty. The caller activates it once it needs the panel to run;
        // Setup is also called on the inactive panel.
        m_PanelObject->SetActive(false);
        auto* panel = AddScript<Panel>(m_PanelObject, GameClass("SocialConnectPanel"));
        auto state = [&](const char* name) { return Managed<VexelEngine_GameObject_t>(Make(name, m_PanelObject)); };
        panel->connectingState = state("Connecting");
        panel->offerState = state("Offer");
        panel->connectedState = state("Connected");
        panel->variant1State = state("Variant1");
        panel->variant2State = state("Variant2");
        panel->variant3State = state("Variant3");
        panel->variant4State = state("Variant4");
        panel->connectButton = MakeButton("Button", m_PanelObject);
        panel->secondButton = MakeButton("Second", m_PanelObject);
        panel->titleLabel = Label("Title", m_PanelObject);
        panel->listLabel1 = Label("List1", m_PanelObject);
        panel->listLabel4 = Label("List4", m_PanelObject);
        panel->rewardLabel1 = Label("Reward1", m_PanelObject);
        panel->rewardLabel2 = Label("Reward2", m_PanelObject);
        panel->alternativeLabel1 = Label("Alt1", m_PanelObject);
        panel->alternativeLabel2 = Label("Alt2", m_PanelObject);
        panel->amountLabel = Label("Amount", m_PanelObject);
        panel->specialLabel1 = Label("Special1", m_PanelObject);
        panel->specialLabel2 = Label("Special2", m_PanelObject);
        // Setup writes a horizontal offset to the anchor on this label, and the table test reads
        // it back through the same component, so the label needs a real anchor here.
        AddScript<Skarrow_UIAnchor_t>(GameObjectOf(reinterpret_cast<QorvObject*>(panel->alternativeLabel1)),
                                      GameClass("UIAnchor"));
        return panel;
    }
    // Names the state object that is switched on, gives "several" if more than one is, and an
    // empty string if none is. Comparing the result with a single name therefore also checks that
    // the other six are off.
    static std::string ShownState(Panel* panel)
    {
        const std::pair<const char*, VexelEngine_GameObject_t*> states[] = {
            {"connecting", panel->connectingState}, {"offer", panel->offerState},
            {"connected", panel->connectedState},   {"v1", panel->variant1State},
            {"v2", panel->variant2State},           {"v3", panel->variant3State},
            {"v4", panel->variant4State}};
        std::string shown;
        for (const auto& [name, go] : states)
            if (Active(go))
                shown = shown.empty() ? name : "several";
        return shown;
    }
    void DestroyPanel()
    {
        // The immediate form of destroy is used so that the panel is gone before this returns and
        // the next case of a loop starts without it. The pointer is cleared because the native
        // object it named no longer exists.
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(Managed<VexelEngine_GameObject_t>(m_PanelObject)), nullptr);
        m_PanelObject = nullptr;
    }

    GameObject* m_PanelObject = nullptr;
};

// Runs Setup over a table of flag combinations, with a new panel for each row so that no text or
// state carries over. Setup runs on an inactive panel here, which shows that it does its work
// directly and does not wait for the script to start or for a frame to pass.
TEST_F(SocialConnectPanelTest, SetUpShowsTheStateSchemeAndTextsTheFlagsChoose)
{
    // One row holds the seven flags in the order Setup takes them, then the expected state, button
    // scheme, three label texts and anchor offset. An empty text means that the label must stay
    // empty, which checks that a variant does not fill the labels of another.
    struct Case
    {
        const char* what;
        bool offer, alternative, c, d, e, f, keepScheme;
        const char* state;
        int32_t scheme;
        const char* reward1;
        const char* alt2;
        const char* special1;
        float anchorX;
    };
    // The rows also pin down which flag wins. "special" shows v3, but the same row with the next
    // flag set falls back to v1 and its "Offer A" text. "e without alternative" gives v1 as well,
    // while together with the alternative flag it gives v4. The last flag changes nothing but the
    // scheme: v4 has scheme 1 without it and 2 with it.
    const Case cases[] = {
        {"offer", true, false, false, false, false, false, false, "offer", 13, "Offer A", "", "", 13.0f},
        {"normal", false, false, false, false, false, false, false, "v1", 2, "Offer A", "", "", 13.0f},
        {"alternative", false, true, false, false, false, false, false, "v2", 2, "", "Alt B", "", 13.0f},
        {"alternative f", false, true, false, false, false, true, false, "v2", 2, "", "Alt B2", "", 30.0f},
        {"special", false, false, true, false, false, false, false, "v3", 2, "", "", "Third A", 0.0f},
        {"special cancelled by d", false, false, true, true, false, false, false, "v1", 2, "Offer A", "", "", 13.0f},
        {"variant 4", false, true, false, false, true, false, false, "v4", 1, "", "Alt B", "", 13.0f},
        {"variant 4 keeps scheme", false, true, false, false, true, false, true, "v4", 2, "", "Alt B", "", 13.0f},
        {"e without alternative", false, false, false, false, true, false, false, "v1", 2, "Offer A", "", "", 13.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Panel* panel = NewPanel();
        Skarrow_SocialConnectPanel_Setup(panel, c.offer, c.alternative, c.c, c.d, c.e, c.f, c.keepScheme, nullptr);
        EXPECT_EQ(ShownState(panel), c.state);
        EXPECT_EQ(panel->connectButton->scheme, c.scheme);
        EXPECT_TRUE(panel->shown);
        EXPECT_TRUE(ButtonLive(panel->connectButton));
        EXPECT_EQ(Text(panel->titleLabel), "Title");
        EXPECT_EQ(Text(panel->listLabel4), "L4");
        EXPECT_EQ(Text(panel->rewardLabel1), c.reward1);
        EXPECT_EQ(Text(panel->alternativeLabel2), c.alt2);
        EXPECT_EQ(Text(panel->specialLabel1), c.special1);
        // The expected amount follows from the special text: the row that shows "Third A" must
        // leave the amount label empty, and the others must show "Get 5000 coins".
        EXPECT_EQ(Text(panel->amountLabel), std::string(c.special1).empty() ? "Get 5000 coins" : "");
        auto* anchor = SkarrowUI::ComponentOf<Skarrow_UIAnchor_t>(panel->alternativeLabel1, GameClass("UIAnchor"));
        EXPECT_EQ(anchor->pixelOffset.x, c.anchorX);
        DestroyPanel();
    }
}

// Follows one live panel through the log-in states, a click, a failed and a successful connection,
// the session event, the age gate and its own destruction. The steps build on each other: each one
// starts from the state and the shown flag that the previous one left or set, so moving a step
// changes what the next one proves.
TEST_F(SocialConnectPanelTest, TheLoginStateAndTheConnectionMoveThePanel)
{
    Panel* panel = NewPanel();
    Skarrow_SocialConnectPanel_Setup(panel, false, false, false, false, false, false, false, nullptr);
    m_PanelObject->SetActive(true);
    Skarrow_SocialManager_set_FacebookLoginState(m_Social, 2, nullptr);
    Skarrow_SocialConnectPanel_RefreshFromLoginState(panel, nullptr);
    EXPECT_EQ(ShownState(panel), "connecting");
    EXPECT_FALSE(panel->shown);
    EXPECT_FALSE(ButtonLive(panel->connectButton));
    {
        LogCapture log;
        // The panel is hidden at this point, so the click must be ignored. The log-in flag is what
        // shows it: a click that got through would set it, as the later click on the shown panel
        // does.
        Skarrow_SocialConnectPanel_OnConnectClicked(panel, nullptr);
        EXPECT_FALSE(Skarrow_SocialManager_get_IsLoginRunning(m_Social, nullptr)) << "a click while hidden does nothing";
    }
    // While hidden a state change presses no button.
    Skarrow_SocialConnectPanel_OnStateChanged(panel, true, nullptr);
    EXPECT_FALSE(LooksPressed(panel->connectButton));

    Skarrow_SocialManager_set_FacebookLoginState(m_Social, 1, nullptr);
    // Reads the state back before going on, since the expectations below mean nothing if the
    // manager did not take the new value.
    ASSERT_EQ(Skarrow_SocialManager_get_FacebookLoginState(m_Social, nullptr), 1);
    Skarrow_SocialConnectPanel_RefreshFromLoginState(panel, nullptr);
    EXPECT_EQ(ShownState(panel), "offer");
    EXPECT_TRUE(panel->shown);
    EXPECT_TRUE(ButtonLive(panel->connectButton));
    Skarrow_SocialConnectPanel_OnStateChanged(panel, true, nullptr);
    EXPECT_TRUE(LooksPressed(panel->connectButton));
    EXPECT_TRUE(LooksPressed(panel->secondButton)) << "the offer is active: the second button too";
    // Releases the buttons again, so that the pressed look does not last into the later steps.
    Skarrow_SocialConnectPanel_OnStateChanged(panel, false, nullptr);

    Skarrow_SocialManager_set_FacebookLoginState(m_Social, 3, nullptr);
    Skarrow_SocialConnectPanel_RefreshFromLoginState(panel, nullptr);
    EXPECT_EQ(ShownState(panel), "offer") << "other log-in states change nothing";

    // A click while shown: connecting, hidden, the log-in runs.
    Skarrow_SocialManager_set_FacebookLoginState(m_Social, 0, nullptr);
    Skarrow_SocialConnectPanel_OnConnectClicked(panel, nullptr);
    EXPECT_EQ(ShownState(panel), "connecting");
    EXPECT_FALSE(panel->shown);
    EXPECT_TRUE(Skarrow_SocialManager_get_IsLoginRunning(m_Social, nullptr));
    // Lets the log-in run to its end, waiting for the platform's answers after each frame. The
    // loop is bounded at 400 steps of 0.05 seconds, 20 seconds of test time, so a log-in that
    // never ends cannot hang the test.
    for (int32_t i = 0; i < 400 && Skarrow_SocialManager_get_IsLoginRunning(m_Social, nullptr); ++i)
    {
        Step(0.05);
        bridge::WaitForAnswers();
    }
    // The outcome of that log-in is not what is tested here, so the panel is put into the offer
    // state by hand and the next steps start from a known point.
    Skarrow_SocialConnectPanel_ShowState(panel, panel->offerState, nullptr);
    Skarrow_SocialConnectPanel_SetShown(panel, true, nullptr);

    // A failed connection shows the offer again 2 seconds later.
    Skarrow_SocialConnectPanel_ShowState(panel, panel->connectingState, nullptr);
    Skarrow_SocialConnectPanel_SetShown(panel, false, nullptr);
    Skarrow_SocialConnectPanel_OnConnectResult(panel, false, nullptr);
    // Eighteen steps of 0.1 make 1.8 seconds, still short of the 2-second delay, so the panel must
    // still show connecting. The three further steps reach 2.1 seconds, just past it. The margin
    // on both sides keeps rounding of the summed steps from deciding the result.
    Step(0.1, 18);
    EXPECT_EQ(ShownState(panel), "connecting");
    Step(0.1, 3);
    EXPECT_EQ(ShownState(panel), "offer");
    EXPECT_TRUE(panel->shown);

    // Success hides the button and counts the social action.
    StringOps::Clear(Skarrow_MissionManager_get_Calls(m_Missions, nullptr));
    Skarrow_SocialConnectPanel_OnConnectResult(panel, true, nullptr);
    EXPECT_FALSE(panel->shown);
    EXPECT_FALSE(ButtonLive(panel->connectButton));

    // The session opening while bit 0 of the status is clear shows the connected state; with the
    // bit set it leaves the panel as it is.
    Skarrow_SocialManager_set_StatusFlags(m_Social, 1, nullptr);
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
    EXPECT_EQ(ShownState(panel), "offer");
    // The session is closed between the two halves so that setting it to open is again a change.
    // The status flag is set before the session each time, because the panel reads it at the
    // moment the session opens.
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, false, nullptr);
    Skarrow_SocialManager_set_StatusFlags(m_Social, 0, nullptr);
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
    EXPECT_EQ(ShownState(panel), "connected");
    EXPECT_FALSE(panel->shown);

    // A connection the age gate refuses brings the offer back at once.
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, false, nullptr);
    Skarrow_SocialConnectPanel_ShowState(panel, panel->offerState, nullptr);
    Skarrow_SocialConnectPanel_SetShown(panel, true, nullptr);
    // The age flag is what makes the connection fail at once here. No Step follows the click, so
    // the offer has to be back without the 2-second wait of an ordinary failure.
    Skarrow_SocialManager_SetAgeRestricted(true, nullptr);
    Skarrow_SocialConnectPanel_OnConnectClicked(panel, nullptr);
    EXPECT_EQ(ShownState(panel), "offer");
    EXPECT_TRUE(panel->shown);
    EXPECT_TRUE(ButtonLive(panel->connectButton));
    Skarrow_SocialManager_SetAgeRestricted(false, nullptr);

    // A destroyed panel hears no more.
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, false, nullptr);
    DestroyPanel();
    // The session was closed just before the panel was destroyed, so opening it now is a real
    // change that would reach a handler still attached. The panel is gone and cannot be asked, so
    // the test looks for errors and exceptions in the log.
    LogCapture log;
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
    EXPECT_EQ(log.Count(kLogTypeException), 0u);
}

// SetShown switches the button's collider only when the state objects it watches are all present.
// Two of them are taken away in turn: the shown flag still changes, but the collider stays
// enabled.
TEST_F(SocialConnectPanelTest, WithoutAllWatchedObjectsTheButtonIsLeftAlone)
{
    Panel* panel = NewPanel();
    Skarrow_SocialConnectPanel_Setup(panel, true, false, false, false, false, false, false, nullptr);
    ASSERT_TRUE(ButtonLive(panel->connectButton));
    // The loop goes over the addresses of the fields so that it can clear one and then put the
    // same object back. The second round therefore misses one object, not two.
    for (VexelEngine_GameObject_t** missing : {&panel->variant3State, &panel->connectedState})
    {
        VexelEngine_GameObject_t* kept = *missing;
        *missing = nullptr;
        Skarrow_SocialConnectPanel_SetShown(panel, false, nullptr);
        EXPECT_FALSE(panel->shown);
        EXPECT_TRUE(ButtonLive(panel->connectButton)) << "one watched object missing: the button stays";
        *missing = kept;
    }
    // The shown flag is already false from the loop, yet this call must still disable the button
    // now that the objects are back. SetShown may therefore not return early just because the flag
    // has not changed.
    Skarrow_SocialConnectPanel_SetShown(panel, false, nullptr);
    EXPECT_FALSE(ButtonLive(panel->connectButton));
}

// Covers the log-out button's two looks, its effect on an open leaderboard, and the reward offer
// button. The offer button runs its callback after an offer that exists but refuses, while an
// index without an offer runs nothing.
TEST_F(SocialConnectPanelTest, TheLogoutButtonsLooksAndTheOfferButtonsCallback)
{
    GameObject* go = CreateGameObject("Logout", "Transform", "BoxCollider", nullptr);
    auto* logout = AddScript<Skarrow_SocialLogoutButton_t>(go, GameClass("SocialLogoutButton"));
    logout->firstLabel = Label("First", go);
    logout->secondLabel = Label("Second", go);
    logout->marker = Managed<VexelEngine_GameObject_t>(Make("Marker", go));
    logout->buttonWidget = AddScript<Skarrow_UIWidget_t>(Make("Widget", go), GameClass("UITexture"));
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(
        logout, Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Collider"));
    struct Case
    {
        bool enabled;
        const char* first;
        const char* second;
        int32_t colour;
    };
    // The disabled look comes first and the enabled one second, on the same button, so the second
    // round also proves that enabling turns the marker and the collider back on and fills the
    // first label that disabling had emptied.
    for (const Case& c : {Case{false, "", "Not connected", 73}, Case{true, "Log out", "Connected", 70}})
    {
        SCOPED_TRACE(c.enabled);
        if (c.enabled)
            Skarrow_SocialLogoutButton_ShowEnabled(logout, nullptr);
        else
            Skarrow_SocialLogoutButton_ShowDisabled(logout, nullptr);
        EXPECT_EQ(Text(logout->firstLabel), c.first);
        EXPECT_EQ(Text(logout->secondLabel), c.second);
        EXPECT_EQ(Active(logout->marker), c.enabled);
        EXPECT_EQ(VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr), c.enabled);
        const ColorRGBA32 palette = Skarrow_ColorPalette_Get(c.colour, nullptr);
        const ColorRGBAf shown = Skarrow_UIWidget_get_color(logout->buttonWidget, nullptr);
        // The palette stores bytes and the widget stores floats, so each channel is divided by 255
        // before comparing. The alpha is left out of the comparison.
        EXPECT_NEAR(shown.r, palette.r / 255.0f, 1e-6f);
        EXPECT_NEAR(shown.g, palette.g / 255.0f, 1e-6f);
        EXPECT_NEAR(shown.b, palette.b / 255.0f, 1e-6f);
    }

    // The log-out closes the session and reloads the open leaderboard.
    GameObject* boardObject = Make("Leaderboard");
    // This leaderboard has neither lists nor friends. Its refresh can do nothing but log that
    // there is nothing to list, and that message is the sign that the log-out reached the screen.
    AddScript<Screen>(boardObject, GameClass("SocialFriendsScreen"));
    RunFrames(1);
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
    {
        LogCapture log;
        Skarrow_SocialLogoutButton_OnClick(logout, nullptr);
        EXPECT_FALSE(Skarrow_SocialManager_get_IsFacebookSessionOpen(m_Social, nullptr));
        EXPECT_TRUE(log.Contains("no friends and no test friends")) << "the leaderboard refreshed";
    }

    GameObject* offerObject = Make("Offer");
    auto* offer = AddScript<Skarrow_RewardOfferButton_t>(offerObject, GameClass("RewardOfferButton"));
    offer->firstLabel = Label("First", offerObject);
    offer->secondLabel = Label("Second", offerObject);
    // A callback that records "static;" when it runs.
    auto* callback = SkarrowScreenHandlers::NewAction(
        qorv::codegen::ClassFromName("System.Action, mscorlib"), nullptr,
        qorv::vm::Class::GetMethodFromName(TestClass("DelegateTarget"), "StaticTarget", 0));
    Skarrow_RewardOfferButton_Setup(offer, -1, qorv::codegen::NewString("Free"), qorv::codegen::NewString("Coins"),
                                    callback, nullptr, nullptr);
    EXPECT_EQ(offer->offerIndex, -1);
    EXPECT_EQ(Text(offer->firstLabel), "Free");
    EXPECT_EQ(Text(offer->secondLabel), "Coins");
    // Empties the record of called targets so that the checks below see just what the offer
    // button's clicks run.
    SkarrowTestRecord::Calls().clear();
    {
        LogCapture log;
        Skarrow_RewardOfferButton_OnClick(offer, nullptr);
        EXPECT_TRUE(log.Contains("RewardOfferButton: there is no offer -1"));
        EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "a bad index runs nothing";
    }
    // The social log-in offer, already taken: the offer refuses, then the callback runs.
    int32_t loginOffer = -1;
    QorvArray* offers = Skarrow_RewardOffers_Statics(GameClass("RewardOffers"))->Offers;
    for (int32_t i = 0; offers != nullptr && i < qorv::codegen::ArrayLength(offers); ++i)
        if (qorv::codegen::ArrayElement<Skarrow_RewardOffer_t*>(offers, i)->kind == 9)
            loginOffer = i;
    ASSERT_GE(loginOffer, 0);
    const bool connectFlag = Skarrow_PlayerProfile_get_FacebookConnectFlag(m_Profile, nullptr);
    // Setting the connect flag makes the log-in offer count as already taken. The fixture does not
    // save this flag, so the test keeps the old value itself and writes it back at the end.
    Skarrow_PlayerProfile_set_FacebookConnectFlag(m_Profile, true, nullptr);
    offer->offerIndex = loginOffer;
    LogCapture log;
    Skarrow_RewardOfferButton_OnClick(offer, nullptr);
    EXPECT_TRUE(log.Contains("the offer is not available"));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "static;");
    Skarrow_PlayerProfile_set_FacebookConnectFlag(m_Profile, connectFlag, nullptr);
}

// The refused clicks come first, while no log-in has ever run in this test, so the running flag
// can show that neither button started one. The same invite click then starts the log-in once the
// age flag is cleared, which shows that the flag was what held it back.
TEST_F(SocialConnectPanelTest, TheInviteAndConnectButtonsStartTheLogInUnlessRefused)
{
    GameObject* go = Make("Buttons");
    auto* invite = AddScript<Skarrow_SocialInviteButton_t>(go, GameClass("SocialInviteButton"));
    auto* connect = AddScript<Skarrow_SocialConnectButton_t>(go, GameClass("SocialConnectButton"));
    // The age gate refuses the connection: nothing starts.
    Skarrow_SocialManager_SetAgeRestricted(true, nullptr);
    Skarrow_SocialConnectButton_OnClick(connect, nullptr);
    Skarrow_SocialInviteButton_OnClick(invite, nullptr);
    EXPECT_FALSE(Skarrow_SocialManager_get_IsLoginRunning(m_Social, nullptr));
    Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
    // Without an open session the invite button connects.
    Skarrow_SocialInviteButton_OnClick(invite, nullptr);
    EXPECT_TRUE(Skarrow_SocialManager_get_IsLoginRunning(m_Social, nullptr));
    for (int32_t i = 0; i < 400 && Skarrow_SocialManager_get_IsLoginRunning(m_Social, nullptr); ++i)
    {
        Step(0.05);
        bridge::WaitForAnswers();
    }
    // The loop also ends after its 400 steps, so this check tells a log-in that finished from one
    // that was still running when the steps ran out.
    EXPECT_FALSE(Skarrow_SocialManager_get_IsLoginRunning(m_Social, nullptr));
}

// --- the leaderboard's refresh --------------------------------------------------------------------

class LeaderboardRefreshTest : public FriendsScreensTest
{
protected:
    // The row that the leaderboard copies for each entry. Rows and RowScores read the copies
    // through the component and the labels set here.
    GameObject* MakeRowPrefab(GameObject* parent)
    {
        GameObject* prefab = Make("RowPrefab", parent);
        Row* row = AddScript<Row>(prefab, GameClass("FriendsLeaderboardRow"));
        row->placeLabel = Label("Place", prefab);
        row->nameLabel = Label("Name", prefab);
        row->scoreLabel = Label("Score", prefab);
        row->picture = AddScript<Skarrow_UITexture_t>(Make("Picture", prefab), GameClass("UITexture"));
        row->background = reinterpret_cast<Skarrow_UIWidget_t*>(
            AddScript<Skarrow_UITexture_t>(Make("Background", prefab), GameClass("UITexture")));
        row->defaultPicture = Texture(4);
        return prefab;
    }
    // A connect-row prefab carrying a social connect panel with its state objects and button.
    GameObject* MakeConnectPrefab(GameObject* parent)
    {
        GameObject* prefab = Make("ConnectPrefab", parent);
        // Of the panel's fields only the state objects and the connect button are set. The text
        // labels stay empty, so the panel's Setup has to work without them when the leaderboard
        // makes a connect row.
        auto* panel = AddScript<Panel>(prefab, GameClass("SocialConnectPanel"));
        for (VexelEngine_GameObject_t** state :
             {&panel->connectingState, &panel->offerState, &panel->connectedState, &panel->variant1State,
              &panel->variant2State, &panel->variant3State, &panel->variant4State})
            *state = Managed<VexelEngine_GameObject_t>(Make("State", prefab));
        panel->connectButton = MakeButton("Button", prefab);
        return prefab;
    }
    // A screen with its three lists, each under its own panel, tab roots, header, pages and
    // connect parents.
    Screen* NewScreen()
    {
        m_Root = MakeWithPanel("FriendsLeaderboard");
        GameObject* prefabs = Make("Prefabs", m_Root);
        // The prefab holder and the root are both switched off while the fields are filled, so no
        // script starts half set up. They are switched on at the end, the holder first, so the
        // prefabs are already active in themselves when the root brings the whole tree to life.
        prefabs->SetActive(false);
        m_Root->SetActive(false);
        Screen* screen = AddScript<Screen>(m_Root, GameClass("SocialFriendsScreen"));
        screen->rowPrefab = Managed<VexelEngine_GameObject_t>(MakeRowPrefab(prefabs));
        screen->facebookConnectRowPrefab = Managed<VexelEngine_GameObject_t>(MakeConnectPrefab(prefabs));
        auto object = [&](const char* name) { return Managed<VexelEngine_GameObject_t>(Make(name, m_Root)); };
        screen->header = object("Header");
        SetLocalPosition(*Make("HeaderChild", GameObjectOf(reinterpret_cast<QorvObject*>(screen->header)))->GetTransform(),
                         Vector3f(0, 0, 0));
        // The header's height of 100 is the base that the layout checks count from: the tab root
        // is expected at 100, the combined layout's header at 100 + 37 = 137 and the test layout's
        // at 100 - 46 = 54.
        VexelEngine_Transform_set_localPosition(VexelEngine_GameObject_get_transform_Wrapper(screen->header, nullptr),
                                                Vector3f(0, 100, 0), nullptr);
        screen->facebookTabRoot = object("FacebookTab");
        screen->gameCenterTabRoot = object("GameCenterTab");
        screen->connectPage = object("ConnectPage");
        screen->facebookBadge = object("FacebookBadge");
        screen->gameCenterBadge = object("GameCenterBadge");
        screen->firstConnectParent = object("FirstConnect");
        screen->secondConnectParent = object("SecondConnect");
        auto list = [&](const char* name) {
            // Each list gets a panel of its own as its parent, because the lists scroll
            // separately. ListPanel depends on this shape and looks for the panel one level above
            // the list.
            GameObject* holder = MakeWithPanel("ListPanel", m_Root);
            return AddScript<Skarrow_UIGrid_t>(Make(name, holder), GameClass("UIGrid"));
        };
        screen->combinedList = list("Combined");
        screen->facebookList = list("Facebook");
        screen->gameCenterList = list("GameCenter");
        screen->currentList = screen->combinedList;
        prefabs->SetActive(true);
        m_Root->SetActive(true);
        return screen;
    }
    // Collects the row components of a list's children in child order, which is the order the
    // player sees. RowScores reads through each entry, so the list may hold nothing but
    // leaderboard rows.
    static std::vector<Row*> Rows(Skarrow_UIGrid_t* list)
    {
        std::vector<Row*> rows;
        VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(list);
        for (int32_t i = 0; i < VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr); ++i)
        {
            auto* child = SkarrowUI::GameObjectOf(VexelEngine_Transform_GetChild_Wrapper(transform, i, nullptr));
            rows.push_back(reinterpret_cast<Row*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                child, SkarrowUI::TypeOf(GameClass("FriendsLeaderboardRow")), nullptr)));
        }
        return rows;
    }
    static std::vector<std::string> RowScores(const std::vector<Row*>& rows)
    {
        std::vector<std::string> out;
        // The own row is written as "own" whatever its score, so an expectation shows its place
        // directly. In {"900", "own", "500", "100"} the own score is 500 too, which shows that the
        // player is listed before a friend with an equal score.
        for (Row* row : rows)
            out.push_back(row->ownRow ? "own" : Text(row->scoreLabel));
        return out;
    }
    static int32_t Children(VexelEngine_GameObject_t* go)
    {
        return VexelEngine_Transform_get_childCount_Wrapper(VexelEngine_GameObject_get_transform_Wrapper(go, nullptr),
                                                           nullptr);
    }
    Skarrow_UIPanel_t* ListPanel(Skarrow_UIGrid_t* list)
    {
        VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(SkarrowUI::TransformOf(list), nullptr);
        return SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(parent, GameClass("UIPanel"));
    }

    GameObject* m_Root = nullptr;
};

// Takes one screen through rows, a connect row, a full clear and the connect page. The session
// stays open throughout while the status bit changes, so the difference between listing friends
// and offering the connection comes from that bit alone.
TEST_F(LeaderboardRefreshTest, TheLoginAndStatusFlagsChooseTheListsAndTheConnectRow)
{
    // Social network session open (login flags 1) with the status bit set: the rows go to the
    // last shown list, best score first, with the own row at its place.
    Scores(500, 500);
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
    Skarrow_SocialManager_set_StatusFlags(m_Social, 1, nullptr);
    Skarrow_SocialManager_set_Friends(m_Social, FriendsWithScores({100, 900, 500}), nullptr);
    Screen* screen = NewScreen();
    RunFrames(1);
    Skarrow_SocialFriendsScreen_Refresh(screen, nullptr);
    EXPECT_EQ(screen->currentList, screen->gameCenterList);
    EXPECT_EQ(RowScores(Rows(screen->gameCenterList)), (std::vector<std::string>{"900", "own", "500", "100"}));
    // The own score of 500 stands behind 900 and before the friend's 500, which is index 1 counted
    // from zero.
    EXPECT_EQ(screen->ownRowIndex, 1);
    EXPECT_TRUE(Active(screen->gameCenterTabRoot));
    EXPECT_EQ(LocalPosition(screen->gameCenterTabRoot).y, 100.0f) << "the tab root at the header's base";
    EXPECT_EQ(Children(screen->firstConnectParent), 0);

    // The status bit clear: the social network list with its connect row and no rows.
    Skarrow_SocialFriendsScreen_ClearAll(screen, nullptr);
    RunFrames(1);
    Skarrow_SocialManager_set_StatusFlags(m_Social, 0, nullptr);
    Skarrow_SocialFriendsScreen_Refresh(screen, nullptr);
    EXPECT_EQ(screen->currentList, screen->facebookList);
    EXPECT_TRUE(Rows(screen->facebookList).empty());
    ASSERT_EQ(Children(screen->firstConnectParent), 1);
    VexelEngine_GameObject_t* row = SkarrowUI::GameObjectOf(VexelEngine_Transform_GetChild_Wrapper(
        VexelEngine_GameObject_get_transform_Wrapper(screen->firstConnectParent, nullptr), 0, nullptr));
    EXPECT_EQ(Utf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(row), nullptr)),
              "FacebookConnectRow");
    // The local height depends on whether the other connect parent also has a row. Alone the row
    // sits at -18; the iPhone test covers the case where a second row sits below it.
    EXPECT_EQ(LocalPosition(row).y, -18.0f) << "the other parent is empty";
    auto* panel = reinterpret_cast<Panel*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        row, SkarrowUI::TypeOf(GameClass("SocialConnectPanel")), nullptr));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Active(panel->offerState)) << "set up with the open session as its offer flag";

    // Clearing everything hides the tabs and takes the connect row away.
    Skarrow_SocialFriendsScreen_ClearAll(screen, nullptr);
    RunFrames(1);
    EXPECT_FALSE(Active(screen->facebookTabRoot));
    EXPECT_FALSE(Active(screen->header));
    EXPECT_EQ(Children(screen->firstConnectParent), 0);

    // The connect page hides the badge of a service whose connect flag is set.
    Skarrow_PlayerProfile_set_GameCenterConnectFlag(SkarrowProfileFacts::Profile(), true, nullptr);
    Skarrow_SocialFriendsScreen_ShowConnectPage(screen, nullptr);
    EXPECT_TRUE(Active(screen->connectPage));
    EXPECT_FALSE(Active(screen->gameCenterBadge));
    // The fixture does not set the social network's connect flag, so the expected badge is worked
    // out from whatever the profile holds instead of being fixed.
    EXPECT_EQ(Active(screen->facebookBadge),
              !Skarrow_PlayerProfile_get_FacebookConnectFlag(m_Profile, nullptr));
}

// Goes through the combinations of open services and status bits, with a fresh screen for each.
// Friends are set in every case, so an empty list means that the screen chose not to show them.
// Rows appear where an open service has its own bit set: bit 1 for the social network and bit 2
// for Game Center.
TEST_F(LeaderboardRefreshTest, EachLoginAndStatusCombinationChoosesItsList)
{
    // These values index the lists array in the loop, so the order here and the order there have
    // to match.
    enum List
    {
        Combined,
        Facebook,
        GameCenter
    };
    struct Case
    {
        const char* what;
        bool facebook, gameCenter;
        int32_t status;
        List current;
        bool rows;
    };
    // With both services open, status 0 leaves the list empty, 1 and 2 fill one list each, and 3
    // fills the combined list. With one service open and its bit set, the rows go to the same list
    // as when both are open with just that bit.
    const Case cases[] = {
        {"Game Center only, bit clear", false, true, 0, GameCenter, false},
        {"Game Center only, bit set", false, true, 2, Facebook, true},
        {"both, no bit", true, true, 0, GameCenter, false},
        {"both, social network bit", true, true, 1, GameCenter, true},
        {"both, Game Center bit", true, true, 2, Facebook, true},
        {"both, both bits", true, true, 3, Combined, true},
        {"social network only, bit clear", true, false, 0, Facebook, false},
        {"social network only, bit set", true, false, 1, GameCenter, true},
    };
    Scores(500, 500);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, c.facebook, nullptr);
        if (c.gameCenter)
        {
            // The fixture signs Game Center out, so the player is made by hand and assigned to the
            // manager. This is enough to make the manager count as logged in there.
            auto* player = qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(GameClass("GameCenterPlayerInfo"));
            Skarrow_GameCenterPlayerInfo_ctor(player, qorv::codegen::NewString("G:1"), qorv::codegen::NewString("Me"),
                                              qorv::codegen::NewString("Me"), System_DateTime_t{}, nullptr);
            m_Social->gameCenterPlayer = player;
        }
        else
            m_Social->gameCenterPlayer = nullptr;
        Skarrow_SocialManager_set_StatusFlags(m_Social, c.status, nullptr);
        Skarrow_SocialManager_set_Friends(m_Social, FriendsWithScores({100, 900, 500}), nullptr);
        Screen* screen = NewScreen();
        RunFrames(1);
        Skarrow_SocialFriendsScreen_Refresh(screen, nullptr);
        Skarrow_UIGrid_t* lists[] = {screen->combinedList, screen->facebookList, screen->gameCenterList};
        EXPECT_EQ(screen->currentList, lists[c.current]);
        const std::vector<std::string> expected =
            c.rows ? std::vector<std::string>{"900", "own", "500", "100"} : std::vector<std::string>{};
        // Compares the rows of the chosen list with the case's expectation. The scores and the
        // order are the same for every case that has rows, so just the flag for rows or no rows
        // needs a place in the table.
        EXPECT_EQ(RowScores(Rows(lists[c.current])), expected);
        if (c.current == Combined)
        {
            EXPECT_EQ(LocalPosition(screen->header).y, 100.0f + 37.0f) << "the combined layout raises the header";
        }
        // Removes the whole screen at once, so the next case starts with empty lists and there is
        // never more than one leaderboard listening to the manager.
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(Managed<VexelEngine_GameObject_t>(m_Root)), nullptr);
    }
    m_Social->gameCenterPlayer = nullptr;
}

// With no session open and test friends present, the screen uses its test layout, which on the
// iPhone offers both connections. The platform is changed before the screen is built and set back
// to -1, the fixture's own value, at the end.
TEST_F(LeaderboardRefreshTest, OnTheIPhoneTheTestListShowsBothConnectRows)
{
    SetRuntimePlatformForTests(8);
    Scores(300, 300);
    Screen* screen = NewScreen();
    // The first prefab holder is already active once NewScreen returns, so the Game Center prefab
    // gets a second one that stays off until its fields are filled.
    GameObject* prefabs = Make("MorePrefabs", m_Root);
    prefabs->SetActive(false);
    GameObject* gcPrefab = Make("GameCenterPrefab", prefabs);
    auto* gcRow = AddScript<Skarrow_GameCenterConnectRow_t>(gcPrefab, GameClass("GameCenterConnectRow"));
    for (VexelEngine_GameObject_t** state :
         {&gcRow->waitingState, &gcRow->connectedState, &gcRow->justConnectedState, &gcRow->offerState,
          &gcRow->offerWithFlagState, &gcRow->thirdOfferState})
        *state = Managed<VexelEngine_GameObject_t>(Make("State", gcPrefab));
    gcRow->button = MakeButton("Button", gcPrefab);
    screen->gameCenterConnectRowPrefab = Managed<VexelEngine_GameObject_t>(gcPrefab);
    prefabs->SetActive(true);
    Skarrow_FriendsTestData_Statics(GameClass("FriendsTestData"))->friends = FriendsWithScores({900});
    RunFrames(1);
    Skarrow_SocialFriendsScreen_Refresh(screen, nullptr);
    EXPECT_TRUE(screen->testMode);
    EXPECT_EQ(RowScores(Rows(screen->combinedList)), (std::vector<std::string>{"900", "own"}));
    ASSERT_EQ(Children(screen->firstConnectParent), 1);
    ASSERT_EQ(Children(screen->secondConnectParent), 1);
    auto child = [](VexelEngine_GameObject_t* parent) {
        return SkarrowUI::GameObjectOf(VexelEngine_Transform_GetChild_Wrapper(
            VexelEngine_GameObject_get_transform_Wrapper(parent, nullptr), 0, nullptr));
    };
    VexelEngine_GameObject_t* gameCenter = child(screen->secondConnectParent);
    EXPECT_EQ(Utf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(gameCenter), nullptr)),
              "GameCenterConnectRow");
    // The second row sits 40 below the first, which stays at -18, so the two do not cover each
    // other.
    EXPECT_EQ(LocalPosition(gameCenter).y, -58.0f) << "below the social network's row";
    EXPECT_EQ(LocalPosition(child(screen->firstConnectParent)).y, -18.0f);
    auto* made = reinterpret_cast<Skarrow_GameCenterConnectRow_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        gameCenter, SkarrowUI::TypeOf(GameClass("GameCenterConnectRow")), nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->shown) << "set up as not connected";
    SetRuntimePlatformForTests(-1);
}

// Tells apart two ways of having no friends. Without any test data the refresh logs an error and
// lists nothing; with test data that is merely empty it goes on in test mode and lists the own row
// alone, at index 0.
TEST_F(LeaderboardRefreshTest, WithoutFriendsTheTestDataOrAnErrorDecides)
{
    Scores(300, 300);
    Screen* screen = NewScreen();
    RunFrames(1);
    {
        LogCapture log;
        Skarrow_SocialFriendsScreen_Refresh(screen, nullptr);
        EXPECT_TRUE(log.Contains("no friends and no test friends to list"));
    }
    EXPECT_TRUE(Rows(screen->combinedList).empty());

    // Empty test data: every list shown, the combined one current, the own row alone.
    Skarrow_FriendsTestData_Statics(GameClass("FriendsTestData"))->friends = FriendsWithScores({});
    Skarrow_SocialFriendsScreen_Refresh(screen, nullptr);
    EXPECT_TRUE(screen->testMode);
    EXPECT_EQ(screen->currentList, screen->combinedList);
    EXPECT_EQ(RowScores(Rows(screen->combinedList)), (std::vector<std::string>{"own"}));
    EXPECT_EQ(screen->ownRowIndex, 0);
    EXPECT_EQ(LocalPosition(screen->header).y, 100.0f - 46.0f) << "the test layout lowers the header";
}

// The leaderboard's screen of the screen controller: its test friends become the test data at
// set-up (a line that is not "<score> <name>" is logged and skipped, test data already there is
// kept), its show clears and refreshes the board over them (the friends the new best score passed
// are collected) and its hide acknowledges the beaten friends.
TEST_F(LeaderboardRefreshTest, TheBoardScreenGivesItsTestFriendsAndReloadsTheBoardWhenShown)
{
    Scores(1500, 2000);
    Screen* board = NewScreen();
    GameObject* host = Make("FriendsBoard", m_Root);
    auto* screen = AddScript<Skarrow_FriendsBoardScreen_t>(host, GameClass("FriendsBoardScreen"));
    screen->board = board;
    // The lines try the parser's edges. Spaces around and between the parts and a carriage return
    // are dropped, so the second friend is "Bob Lee" with 1800. Refused are a line without a
    // score, a negative score, a score without a name, and a number too large for 32 bits. The
    // accepted lines are 3000, 1800 and 1000.
    screen->testFriends = qorv::codegen::NewString("3000 Ann\nnot a friend\n\n  1800   Bob Lee \r\n-5 Cid\n700\n"
                                                   "99999999999 Dan\n1000 Eve");
    RunFrames(1);
    {
        LogCapture log;
        Skarrow_FriendsBoardScreen_Setup(screen, nullptr);
        for (const char* bad : {": not a friend", ": -5 Cid", ": 700", ": 99999999999 Dan"})
            EXPECT_TRUE(log.Contains(bad)) << bad;
    }
    ASSERT_TRUE(Skarrow_FriendsTestData_get_IsAvailable(nullptr));
    QorvArray* friends = Skarrow_FriendsTestData_Load(nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(friends), 3);
    auto* second = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, 1);
    // The id is 2 although Bob stands on the fourth line, so ids follow the friends that were
    // accepted and not the lines of the text.
    EXPECT_EQ(second->id, 2);
    EXPECT_EQ(second->score, 1800);
    EXPECT_EQ(Utf8(Skarrow_Friend_get_Name(second, nullptr)), "Bob Lee");

    Skarrow_FriendsBoardScreen_Show(screen, nullptr);
    EXPECT_TRUE(board->testMode);
    const std::vector<Row*> rows = Rows(board->combinedList);
    EXPECT_EQ(RowScores(rows), (std::vector<std::string>{"3000", "own", "1800", "1000"}));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(Text(rows[2]->nameLabel), "Bob Lee");
    EXPECT_EQ(Text(rows[3]->placeLabel), "4");
    // The new best score passed Bob; leaving the screen acknowledges it.
    EXPECT_EQ(FriendListOps::Count(Skarrow_SocialFriendsScreen_get_BeatenFriends(board, nullptr)), 1);
    Skarrow_FriendsBoardScreen_Hide(screen, nullptr);
    EXPECT_EQ(FriendListOps::Count(Skarrow_SocialFriendsScreen_get_BeatenFriends(board, nullptr)), 0);
    EXPECT_FALSE(screen->isVisible);

    // In the social network without its status bit the board lists no rows; with listTestFriends
    // the screen lists the test friends all the same, in the board's test layout.
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
    Skarrow_SocialManager_set_Friends(m_Social, FriendsWithScores({900}), nullptr);
    Skarrow_FriendsBoardScreen_Show(screen, nullptr);
    // Lets the change to or from the test layout settle for a frame before the rows are read.
    RunFrames(1);
    EXPECT_FALSE(board->testMode);
    EXPECT_TRUE(Rows(board->combinedList).empty());
    // From here on nothing but this flag differs from the step before: the session is still open
    // and the real friend at 900 is still set, yet the three test friends must be listed.
    screen->listTestFriends = true;
    Skarrow_FriendsBoardScreen_Show(screen, nullptr);
    RunFrames(1);
    EXPECT_TRUE(board->testMode);
    EXPECT_EQ(RowScores(Rows(board->combinedList)), (std::vector<std::string>{"3000", "own", "1800", "1000"}));
    EXPECT_EQ(LocalPosition(board->header).y, 100.0f - 46.0f) << "the test layout lowers the header";

    // A second screen keeps the test data there.
    auto* other = AddScript<Skarrow_FriendsBoardScreen_t>(Make("OtherBoard", m_Root), GameClass("FriendsBoardScreen"));
    other->testFriends = qorv::codegen::NewString("10 Zed");
    Skarrow_FriendsBoardScreen_Setup(other, nullptr);
    // Still three friends and not the single "10 Zed", so the second set-up did not replace or add
    // to the test data.
    EXPECT_EQ(qorv::codegen::ArrayLength(Skarrow_FriendsTestData_Load(nullptr)), 3);
}

TEST_F(LeaderboardRefreshTest, TheDelayedScrollKeepsTheOwnRowInViewWithoutScrollingTwice)
{
    // 20 friends, the own row at index 18, a view of 200 pixels: 21 x 33 - 200 = 493.
    std::vector<int32_t> scores;
    // The scores run from 2000 down to 100 in steps of 100. Eighteen of them, 2000 to 300, lie
    // above the own 250, which puts the own row at index 18 and makes 21 rows in all.
    for (int32_t i = 0; i < 20; ++i)
        scores.push_back(2000 - i * 100);
    Scores(250, 250);
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
    Skarrow_SocialManager_set_StatusFlags(m_Social, 1, nullptr);
    Skarrow_SocialManager_set_Friends(m_Social, FriendsWithScores(scores), nullptr);
    Screen* screen = NewScreen();
    Skarrow_UIPanel_t* panel = ListPanel(screen->gameCenterList);
    // The last component of the clip region is the height of the view, the 200 in the expected
    // scroll. It has to be set before the refresh, which computes the scroll from it.
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0.0f, 0.0f, 300.0f, 200.0f), nullptr);
    RunFrames(1);
    Skarrow_SocialFriendsScreen_Refresh(screen, nullptr);
    EXPECT_EQ(screen->ownRowIndex, 18);
    // Checked at once, with no frame in between, so the refresh itself has scrolled. The checks
    // after the four frames then show that the delayed scroll arrives at the same place and does
    // not add its distance a second time.
    EXPECT_NEAR(VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(panel), nullptr).y, 493.0f, 1e-3f);
    RunFrames(4);
    EXPECT_EQ(screen->scrollFramesLeft, -1) << "the delayed scroll ran";
    EXPECT_NEAR(VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(panel), nullptr).y, 493.0f, 1e-3f);
    // The clip offset moves against the panel by the same amount, so the visible window stays
    // still on the screen while the rows move under it.
    EXPECT_NEAR(Skarrow_UIPanel_get_clipOffset(panel, nullptr).y, -493.0f, 1e-3f);
}

// Ann's 450 lies between the previous best of 400 and the new best of 500, so she is the one
// beaten friend; Bob's 900 is not reached. The second refresh still sees her as beaten, and what
// must stop another post is that the run has already bragged.
TEST_F(LeaderboardRefreshTest, ARefreshBragsOncePerRunAndAReloadForgetsTheBeatenFriends)
{
    Scores(400, 500);
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
    Skarrow_SocialManager_set_StatusFlags(m_Social, 1, nullptr);
    Skarrow_SocialManager_set_Friends(m_Social, Friends({NewFriend("Ann", 450), NewFriend("Bob", 900)}), nullptr);
    Screen* screen = NewScreen();
    RunFrames(1);
    Skarrow_SocialFriendsScreen_Refresh(screen, nullptr);
    EXPECT_TRUE(screen->newBeat);
    EXPECT_EQ(FriendListOps::Count(Skarrow_SocialFriendsScreen_get_BeatenFriends(screen, nullptr)), 1);
    Skarrow_SocialFriendsScreen_ClearAll(screen, nullptr);
    Skarrow_SocialFriendsScreen_Refresh(screen, nullptr);
    // The post travels to the loopback server in real time, so this wait uses the real clock and
    // not g_Clock. It ends as soon as a post arrives, and the 10 seconds are only a limit for the
    // case that none does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_PassedPosts.load() == 0 && std::chrono::steady_clock::now() < deadline)
    {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A second post would come a little after the first, so the test keeps running frames for at
    // least 40 milliseconds before it counts. Without this wait the count could be read before an
    // unwanted second post had arrived.
    for (int32_t i = 0; i < 20; ++i)
    {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(m_PassedPosts.load(), 1) << "no second brag in the same run";

    // Reloading marks the highscore as seen: the previous best becomes 500, equal to the current
    // one. No friend lies between them any more, so the beaten list is empty while the rows are
    // still listed.
    Skarrow_SocialFriendsScreen_Reload(screen, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_PreviousHighscore(m_Profile, nullptr), 500) << "the highscore is seen";
    EXPECT_EQ(FriendListOps::Count(Skarrow_SocialFriendsScreen_get_BeatenFriends(screen, nullptr)), 0);
    EXPECT_EQ(RowScores(Rows(screen->gameCenterList)), (std::vector<std::string>{"900", "own", "450"}));
}

// --- the gift rows -----------------------------------------------------------------------------------

class FriendGiftRowTest : public FriendsScreensTest
{
protected:
    // Builds an active gift row with its progress part, collect button and send button. The object
    // is also kept in m_RowObject, which the next call overwrites, so a test that needs two rows
    // has to save the first object itself.
    GiftRow* NewRow()
    {
        GameObject* go = Make("GiftRow");
        auto* row = AddScript<GiftRow>(go, GameClass("FriendGiftRow"));
        GameObject* progress = Make("Progress", go);
        auto* part = AddScript<Skarrow_FriendGiftProgress_t>(progress, GameClass("FriendGiftProgress"));
        part->progressLabel = Label("ProgressLabel", progress);
        part->progressBar = AddScript<Skarrow_UIProgressBar_t>(Make("Bar", progress), GameClass("UIProgressBar"));
        GameObject* anchor = Make("Anchor", progress);
        SetLocalPosition(*anchor->GetTransform(), Vector3f(12.0f, 34.0f, 0.0f));
        part->anchor = VexelEngine_GameObject_get_transform_Wrapper(Managed<VexelEngine_GameObject_t>(anchor), nullptr);
        row->progressObject = Managed<VexelEngine_GameObject_t>(progress);
        GameObject* collect = Make("Collect", go);
        AddScript<Skarrow_FriendGiftCollectButton_t>(collect, GameClass("FriendGiftCollectButton"));
        row->collectButton = Managed<VexelEngine_GameObject_t>(collect);
        row->nameLabel = Label("Name", go);
        row->picture = AddScript<Skarrow_UITexture_t>(Make("Picture", go), GameClass("UITexture"));
        row->background = AddScript<Skarrow_UIWidget_t>(Make("Background", go), GameClass("UITexture"));
        row->defaultPicture = Texture(4);
        row->specialPicture = Texture(6);
        GameObject* send = CreateGameObject("Send", "Transform", "BoxCollider", nullptr);
        SetParent(*send->GetTransform(), go->GetTransform(), kSetParentKeepLocal);
        auto* button = AddScript<Skarrow_FriendGiftButton_t>(send, GameClass("FriendGiftButton"));
        button->button = reinterpret_cast<VexelEngine_Behaviour_t*>(button);
        // Arming the send button shows in its collider, so the collider is linked here and Armed
        // reads it from there.
        button->touchArea = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(
            button, Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Collider"));
        row->sendButton = button;
        m_RowObject = go;
        return row;
    }
    static Skarrow_FriendGiftProgress_t* Part(GiftRow* row)
    {
        return reinterpret_cast<Skarrow_FriendGiftProgress_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            row->progressObject, SkarrowUI::TypeOf(GameClass("FriendGiftProgress")), nullptr));
    }
    // True when the send button can be touched, which the row allows once a day has passed since
    // the last gift and no collected reward is waiting.
    static bool Armed(GiftRow* row)
    {
        return VexelEngine_Collider_get_enabled_Wrapper(row->sendButton->touchArea, nullptr);
    }
    int32_t Counter9()
    {
        return Skarrow_CounterArray_get_Item(Skarrow_PlayerProfile_get_Counters(m_Profile, nullptr), 9, nullptr);
    }

    GameObject* m_RowObject = nullptr;
};

// Checks both sides of the limit of 50. At 49 the progress part shows "49 of 50" and a bar of 49 /
// 50 = 0.98; at 50 the collect button takes its place, and at 75 it stays.
TEST_F(FriendGiftRowTest, TheProgressOrTheCollectButtonShows)
{
    struct Case
    {
        int32_t progress;
        bool collect;
        const char* text;
        float bar;
    };
    for (const Case& c : {Case{0, false, "0 of 50", 0.0f}, Case{49, false, "49 of 50", 0.98f},
                          Case{50, true, "", 0.0f}, Case{75, true, "", 0.0f}})
    {
        SCOPED_TRACE(c.progress);
        GiftRow* row = NewRow();
        Skarrow_Friend_t* ann = NewFriend("Ann", 300);
        // Progress is the counter less the baseline, so a baseline other than zero proves that the
        // row subtracts it. For the 49 case the counter is 59, and 59 - 10 = 49.
        ann->giftCounter = 10 + c.progress;
        ann->giftState->baseline = 10;
        // A gift was sent two days ago: one may be sent again.
        ann->giftState->lastSendTime.ticks = System_DateTime_get_UtcNow(nullptr).ticks - 2 * 864000000000LL;
        Skarrow_FriendGiftRow_Setup(row, ann, true, nullptr);
        EXPECT_EQ(Text(row->nameLabel), "Ann");
        const ColorRGBAf stripe = Skarrow_UIWidget_get_color(row->background, nullptr);
        EXPECT_NEAR(stripe.r, 120.0f / 255.0f, 1e-6f) << "the odd stripe colour";
        EXPECT_NEAR(stripe.a, 127.0f / 255.0f, 1e-6f);
        EXPECT_EQ(Active(row->collectButton), c.collect);
        EXPECT_EQ(Active(row->progressObject), !c.collect);
        if (c.collect)
        {
            const Vector3f at = LocalPosition(row->collectButton);
            EXPECT_EQ(at, Vector3f(75.0f, -22.0f, 0.0f));
            auto* collect = reinterpret_cast<Skarrow_FriendGiftCollectButton_t*>(
                VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                    row->collectButton, SkarrowUI::TypeOf(GameClass("FriendGiftCollectButton")), nullptr));
            EXPECT_EQ(collect->row, Managed<VexelEngine_GameObject_t>(m_RowObject));
            // The last gift was two days ago, so the day's wait cannot be the reason that sending
            // is off. It is off because a reward is waiting to be collected.
            EXPECT_FALSE(Armed(row)) << "the send button is disarmed while the gift waits";
        }
        else
        {
            EXPECT_EQ(Text(Part(row)->progressLabel), c.text);
            EXPECT_NEAR(Skarrow_UIProgressBar_get_value(Part(row)->progressBar, nullptr), c.bar, 1e-6f);
            EXPECT_TRUE(Armed(row)) << "a day has passed since the last gift";
            EXPECT_EQ(row->sendButton->armed, ann);
        }
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(Managed<VexelEngine_GameObject_t>(m_RowObject)), nullptr);
    }
}

TEST_F(FriendGiftRowTest, CollectingPaysTheRewardAndStartsTheProgressAgain)
{
    // The payout is not a fixed sum, just one between 50 and 349, so the collection is repeated
    // with a new row and friend to check several payouts against the range.
    for (int32_t round = 0; round < 8; ++round)
    {
        SCOPED_TRACE(round);
        GiftRow* row = NewRow();
        Skarrow_Friend_t* ann = NewFriend("Ann", 300);
        ann->giftCounter = 75;
        ann->giftState->baseline = 0;
        Skarrow_FriendGiftRow_Setup(row, ann, false, nullptr);
        ASSERT_TRUE(Active(row->collectButton));
        StringOps::Clear(Skarrow_MissionManager_get_Calls(m_Missions, nullptr));
        const int32_t coins = Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr);
        const int32_t counter = Counter9();
        Skarrow_FriendGiftRow_OnCollect(row, nullptr);
        // The coins and counter 9 belong to the shared profile and keep growing from round to
        // round, so the test compares the change in each and not the total.
        const int32_t paid = Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr) - coins;
        EXPECT_GE(paid, 50);
        EXPECT_LE(paid, 349);
        EXPECT_EQ(Counter9() - counter, paid) << "counter 9 grows with the coins";
        EXPECT_EQ(MissionReports(), "report 28 1 -1;") << "goal 28 once per collection";
        EXPECT_EQ(Skarrow_Friend_get_GiftProgress(ann, nullptr), 0);
        // Collecting moves the baseline up to the counter's present value, 75, and not by the 50
        // that were needed. The 25 above the limit are not carried over, and the progress starts
        // again at 0.
        EXPECT_EQ(ann->giftState->baseline, 75);
        EXPECT_FALSE(Active(row->collectButton));
        EXPECT_EQ(Text(Part(row)->progressLabel), "0 of 50");
        EXPECT_EQ(Skarrow_UIProgressBar_get_value(Part(row)->progressBar, nullptr), 0.0f);
        EXPECT_TRUE(Skarrow_PlayerProfile_get_FriendGiftCollected(SkarrowProfileFacts::Profile(), nullptr));
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(Managed<VexelEngine_GameObject_t>(m_RowObject)), nullptr);
    }
}

TEST_F(FriendGiftRowTest, AFirstListingArmsSendingOneDayLater)
{
    GiftRow* row = NewRow();
    Skarrow_Friend_t* ann = NewFriend("Ann", 300);
    // A new friend's last send time is the minimum date, which stands for never. If that were
    // compared with the current time, a gift could be sent at once; the first listing replaces it
    // with the current time, so the day's wait begins there.
    ASSERT_EQ(ann->giftState->lastSendTime.ticks, System_DateTime_get_MinValue(nullptr).ticks);
    // Taken just before Setup, so the recorded time can be checked as not earlier than this
    // without knowing it exactly.
    const int64_t before = System_DateTime_get_UtcNow(nullptr).ticks;
    Skarrow_FriendGiftRow_Setup(row, ann, false, nullptr);
    EXPECT_GE(ann->giftState->lastSendTime.ticks, before) << "the first listing records the current time";
    EXPECT_FALSE(Armed(row));
    EXPECT_FALSE(Skarrow_Friend_get_CanSendGift(ann, nullptr));
    // Moves the recorded time back by one day, since this wait runs on the system date and not on
    // the test's clock. A tick is 100 nanoseconds, so 864000000000 of them are 24 hours.
    ann->giftState->lastSendTime.ticks -= 864000000000LL;
    Skarrow_FriendGiftRow_Setup(row, ann, false, nullptr);
    EXPECT_TRUE(Armed(row)) << "one day later a gift may be sent";
}

TEST_F(FriendGiftRowTest, SpecialRowsPicturesAndTeardown)
{
    GiftRow* row = NewRow();
    auto* entry = qorv::codegen::New<Skarrow_SpecialGiftEntry_t>(GameClass("SpecialGiftEntry"));
    Skarrow_SpecialGiftEntry_ctor(entry, nullptr);
    entry->id = qorv::codegen::NewString("special-1");
    entry->name = qorv::codegen::NewString("Daily gift");
    // A special entry says itself whether it is still in progress, so the collect button appears
    // when this flag is cleared, although the progress value is still 20.
    entry->inProgress = true;
    entry->progress = 20;
    Skarrow_FriendGiftRow_SetupSpecial(row, entry, false, nullptr);
    EXPECT_EQ(Text(row->nameLabel), "Daily gift");
    EXPECT_EQ(Skarrow_UITexture_get_mainTexture(row->picture, nullptr), row->specialPicture);
    EXPECT_EQ(Text(Part(row)->progressLabel), "20 of 50");
    EXPECT_FALSE(Armed(row));
    entry->inProgress = false;
    Skarrow_FriendGiftRow_SetupSpecial(row, entry, false, nullptr);
    EXPECT_TRUE(Active(row->collectButton));
    Skarrow_PlayerProfile_set_SpecialGiftFlag(SkarrowProfileFacts::Profile(), true, nullptr);
    StringOps::Clear(Skarrow_MissionManager_get_Calls(m_Missions, nullptr));
    // A special gift is claimed by its entry's id in the claim table. It reports no mission goal,
    // unlike a friend's gift, which reports goal 28.
    Skarrow_FriendGiftRow_OnCollect(row, nullptr);
    EXPECT_TRUE(Skarrow_ClaimTable_IsClaimed(entry->id, nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_get_SpecialGiftDone(SkarrowProfileFacts::Profile(), nullptr));
    EXPECT_EQ(MissionReports(), "") << "a special gift reports no friend goal";
    EXPECT_EQ(Text(Part(row)->progressLabel), "0 of 50");

    // A friend row without a loaded picture follows the friend's picture until it goes.
    GiftRow* friendRow = NewRow();
    // NewRow stores the latest row in m_RowObject and is called again further down, so this row's
    // object is kept separately for its destruction.
    GameObject* friendObject = m_RowObject;
    Skarrow_Friend_t* ann = NewFriend("Ann", 300);
    Skarrow_FriendGiftRow_Setup(friendRow, ann, false, nullptr);
    EXPECT_EQ(Skarrow_UITexture_get_mainTexture(friendRow->picture, nullptr), friendRow->defaultPicture);
    VexelEngine_Texture_t* loaded = Texture(8);
    // Setting the field alone does not tell the row. The event raised on the next line is what
    // makes it take the new picture in place of the default one.
    ann->socialNetworkUser->picture = reinterpret_cast<VexelEngine_Texture2D_t*>(loaded);
    Skarrow_Friend_RaisePictureChanged(ann, nullptr);
    EXPECT_EQ(Skarrow_UITexture_get_mainTexture(friendRow->picture, nullptr), loaded);
    VexelEngine_Object_Destroy_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(Managed<VexelEngine_GameObject_t>(friendObject)), nullptr);
    // The normal destroy takes effect at the end of the frame, so a frame has to run before the
    // row has detached its handler. Raising the event again afterwards must then cause no
    // exception.
    RunFrames(1);
    EXPECT_FALSE(friendRow->handlerAttached);
    LogCapture log;
    Skarrow_Friend_RaisePictureChanged(ann, nullptr);
    EXPECT_EQ(log.Count(kLogTypeException), 0u);

    // A friend row without a friend logs and pays nothing.
    GiftRow* empty = NewRow();
    const int32_t coins = Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr);
    // This row never went through Setup and so has no friend. The log capture from above is still
    // open and catches its message, and the unchanged coins show that nothing was paid.
    Skarrow_FriendGiftRow_OnCollect(empty, nullptr);
    EXPECT_TRUE(log.Contains("a friend row without a friend cannot collect"));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), coins);
}

// --- the in-run race banner --------------------------------------------------------------------------

class FriendRaceTest : public FriendsScreensTest
{
protected:
    void SetUp() override
    {
        FriendsScreensTest::SetUp();
        // Set after the base set-up, which has by then saved the player's own value for TearDown
        // to restore.
        Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, true, nullptr);
    }
    // An inactive banner with its notifier; activate it to start them.
    Notifier* NewBanner()
    {
        m_BannerObject = Make("RaceBanner", MakeWithPanel("UI"));
        // Switched off while the banner, its widgets and the notifier are put together, so that
        // the notifier does not choose a target before the test has set its friends, scores or
        // competition.
        m_BannerObject->SetActive(false);
        auto* banner = AddScript<Banner>(m_BannerObject, GameClass("FriendRaceBanner"));
        auto widget = [&](const char* name) {
            return AddScript<Skarrow_UIWidget_t>(Make(name, m_BannerObject), GameClass("UITexture"));
        };
        banner->background = widget("Background");
        Skarrow_UIWidget_set_width(banner->background, 120, nullptr);
        banner->secondWidget = widget("Second");
        banner->distanceLabel = Label("Distance", m_BannerObject);
        banner->captionLabel = Label("Caption", m_BannerObject);
        banner->picture = AddScript<Skarrow_UITexture_t>(Make("Picture", m_BannerObject), GameClass("UITexture"));
        banner->badge = widget("Badge");
        auto* notifier = AddScript<Notifier>(m_BannerObject, GameClass("FriendRaceNotifier"));
        notifier->banner = banner;
        notifier->defaultPicture = Texture(4);
        return notifier;
    }
    // Sets the run's score and lets the notifier see it for one frame. The clock stands still, so
    // a slide in progress does not move on.
    void SetScore(int32_t score)
    {
        m_Stats->score = score;
        RunFrames(1);
    }
    static std::string Distance(Notifier* n) { return Text(n->banner->distanceLabel); }
    // The badge is switched by its component's enabled flag and not by its object's active flag,
    // so it needs this check and not Active.
    static bool BadgeOn(Notifier* n)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(n->banner->badge),
                                                         nullptr);
    }
    static std::string Caption(Notifier* n) { return Text(n->banner->captionLabel); }
    // Runs until the banner has slid in.
    void SlideIn(Notifier* n)
    {
        // State 1 is the banner at rest in view. The wait ends after 20 steps of 0.05, one second
        // of test time. The assertion leaves just this helper when it fails, so the calling test
        // goes on and may report more failures after it.
        for (int32_t i = 0; i < 20 && n->banner->state != 1; ++i)
            Step(0.05);
        ASSERT_EQ(n->banner->state, 1);
    }
    // Passes the shown score, then lets the banner slide out and the next target come.
    void Pass(Notifier* n, int32_t score)
    {
        SetScore(score);
        EXPECT_EQ(Distance(n), "Passed!");
        EXPECT_EQ(n->banner->state, 4);
        Step(0.3);
        EXPECT_EQ(n->banner->state, 4) << "sliding out over 0.5 s";
        Step(0.3);
    }
    void SetFriends(std::initializer_list<int32_t> scores)
    {
        Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
        Skarrow_SocialManager_set_Friends(m_Social, FriendsWithScores(scores), nullptr);
    }

    GameObject* m_BannerObject = nullptr;
};

// The distance is the target less the score: 1000 - 400 = 600. At 1000 it is 0 and the target
// still stands, and 1001 is the first score that passes it. With no other target left, the banner
// slides out and stays blocked.
TEST_F(FriendRaceTest, TheHighscoreAloneCountsDownAndSlidesOutWhenPassed)
{
    Scores(1000, 1000);
    Notifier* n = NewBanner();
    m_BannerObject->SetActive(true);
    RunFrames(1);
    EXPECT_TRUE(n->active);
    EXPECT_EQ(Distance(n), "1000");
    EXPECT_EQ(Caption(n), "Highscore");
    SlideIn(n);
    EXPECT_EQ(LocalPosition(Managed<VexelEngine_GameObject_t>(m_BannerObject)), Vector3f(0.0f, -76.0f, 0.0f));
    SetScore(400);
    EXPECT_EQ(Distance(n), "600");
    SetScore(1000);
    EXPECT_EQ(Distance(n), "0");
    SetScore(1001);
    EXPECT_EQ(Distance(n), "Passed!");
    ASSERT_EQ(n->banner->state, 4);
    // A quarter of a second is half of the slide, so the alpha is near 0.5 and the height halfway
    // from -76 to -215, which is -145.5. The tolerances allow for the easing and the frame times.
    Step(0.25);
    EXPECT_EQ(n->banner->state, 4);
    EXPECT_NEAR(Skarrow_UIWidget_get_alpha(n->banner->background, nullptr), 0.5f, 0.02f) << "half faded mid-slide";
    EXPECT_NEAR(LocalPosition(Managed<VexelEngine_GameObject_t>(m_BannerObject)).y, -76.0f + (-215.0f + 76.0f) * 0.5f,
                1.0f);
    Step(0.3);
    EXPECT_EQ(n->banner->state, 2) << "hidden after 0.5 s";
    EXPECT_TRUE(n->banner->blocked) << "nothing left to beat";
    // The fade is undone once the banner is hidden, so that it would not come back transparent the
    // next time it is shown.
    EXPECT_EQ(Skarrow_UIWidget_get_alpha(n->banner->background, nullptr), 1.0f);
}

// The friends are given as 800 and 300 but come up lowest first: 300, then 800, then the highscore
// of 1000. Goal 18 is reported once for each friend who is shown; the reports add up over the
// test, so the unchanged string at the end shows that the highscore reported nothing.
TEST_F(FriendRaceTest, FriendsComeInOrderBeforeTheHighscore)
{
    Scores(1000, 1000);
    SetFriends({800, 300});
    Notifier* n = NewBanner();
    m_BannerObject->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(Distance(n), "300");
    EXPECT_EQ(MissionReports(), "report 18 1 -1;");
    SlideIn(n);
    SetScore(100);
    EXPECT_EQ(Distance(n), "200");
    Pass(n, 301);
    EXPECT_EQ(n->shownScore, 800);
    EXPECT_EQ(MissionReports(), "report 18 1 -1;report 18 1 -1;");
    SlideIn(n);
    Pass(n, 801);
    EXPECT_EQ(n->shownScore, 1000);
    EXPECT_EQ(Caption(n), "Highscore");
    EXPECT_EQ(MissionReports(), "report 18 1 -1;report 18 1 -1;") << "the highscore is no friend";
}

// The competition's own target of 500 comes before the entries, although the friend and a
// participant are listed too. After it come the participant at 600 and the friend at 700.
// Switching the competition off and on must rebuild the entries in the middle of a run.
TEST_F(FriendRaceTest, TheCompetitionTargetComesFirstAndTheOptionRebuildsTheEntries)
{
    Scores(100, 100);
    SetFriends({700});
    auto* competition = qorv::codegen::New<Skarrow_RaceCompetition_t>(GameClass("RaceCompetition"));
    Skarrow_RaceCompetition_ctor(competition, nullptr);
    competition->targetScore = 500;
    competition->hasBoard = true;
    for (int32_t score : {400, 600})
    {
        auto* participant = qorv::codegen::New<Skarrow_RaceParticipant_t>(GameClass("RaceParticipant"));
        Skarrow_RaceParticipant_ctor(participant, nullptr);
        participant->score = score;
        participant->hasPlayer = true;
        // The picture is needed for the badge check further down: the badge is expected on a
        // participant who has one, while the competition's own target shows none.
        participant->picture = Texture(5);
        ParticipantOps::Add(competition->participants, participant);
    }
    Skarrow_RaceCompetition_Statics(GameClass("RaceCompetition"))->current = competition;
    Notifier* n = NewBanner();
    m_BannerObject->SetActive(true);
    RunFrames(1);
    std::vector<int32_t> entries;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(n->entries); ++i)
        entries.push_back(qorv::codegen::ArrayElement<Skarrow_RaceEntry_t*>(n->entries, i)->score);
    // The entries are held highest score first, which is the order FindTargetIndex expects.
    EXPECT_EQ(entries, (std::vector<int32_t>{700, 600})) << "the participant at 400 is not above the target";
    EXPECT_EQ(Distance(n), "500");
    EXPECT_EQ(Caption(n), "Competition");
    SlideIn(n);
    EXPECT_FALSE(BadgeOn(n)) << "the competition's own target has no badge";
    Pass(n, 501);
    EXPECT_EQ(n->shownScore, 600);
    EXPECT_EQ(Caption(n), "Competition");
    EXPECT_TRUE(BadgeOn(n)) << "a participant with a picture and marker 0";
    EXPECT_EQ(Skarrow_UITexture_get_mainTexture(n->banner->picture, nullptr),
              ParticipantOps::Get(competition->participants, 1)->picture);
    SlideIn(n);
    Pass(n, 601);
    EXPECT_EQ(n->shownScore, 700);
    EXPECT_EQ(Caption(n), "Highscore") << "the friend";

    // The option off: friends only, the start highscore (100) before the friend.
    SetScore(0);
    Skarrow_RaceOptions_SetCompetitionOption(false, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(n->entries), 1);
    EXPECT_EQ(n->shownScore, 100);
    EXPECT_EQ(Caption(n), "Highscore");
    // On again during the run: the competition may show again.
    Skarrow_RaceOptions_SetCompetitionOption(true, nullptr);
    // Both entries, the friend and the participant at 600, are back, and the target of 500 is
    // shown again although it was passed earlier in this run.
    EXPECT_EQ(qorv::codegen::ArrayLength(n->entries), 2);
    EXPECT_EQ(n->shownScore, 500);
}

// The entries are sorted from high to low, and the search returns the last one that is strictly
// above the score. With {900, 500, 100}, score 0 gives index 2. Score 100 gives index 1, since an
// equal entry is not above it. Score 900 gives -1, as nothing is left to beat. Null and empty
// arrays give -1 too.
TEST_F(FriendRaceTest, TheTargetIndexIsTheLowestEntryAboveTheScore)
{
    QorvArray* entries = qorv::codegen::NewArray(GameClass("RaceEntry"), 3);
    const int32_t scores[] = {900, 500, 100};
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* entry = qorv::codegen::New<Skarrow_RaceEntry_t>(GameClass("RaceEntry"));
        Skarrow_RaceEntry_ctor(entry, nullptr);
        entry->score = scores[i];
        qorv::codegen::ArrayElement<Skarrow_RaceEntry_t*>(entries, i) = entry;
    }
    struct Case
    {
        int32_t score;
        int32_t index;
    };
    for (const Case& c : {Case{0, 2}, Case{100, 1}, Case{499, 1}, Case{500, 0}, Case{900, -1}})
        EXPECT_EQ(Skarrow_FriendRaceNotifier_FindTargetIndex(entries, c.score, nullptr), c.index) << c.score;
    EXPECT_EQ(Skarrow_FriendRaceNotifier_FindTargetIndex(nullptr, 0, nullptr), -1);
    EXPECT_EQ(Skarrow_FriendRaceNotifier_FindTargetIndex(qorv::codegen::NewArray(GameClass("RaceEntry"), 0), 0, nullptr),
              -1);
}
} // namespace FriendsScreensTesting
