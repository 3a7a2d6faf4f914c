// The screen controller's application pause, focus and resume (Managed/Skarrow/Screens/
// ApplicationPause.cpp) in the running engine: the shell's event script sends the application to
// the background and back through the headless application, whose engine side runs the test's
// engine, so the pause and focus messages arrive as they do in the player.
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/RunningShellEngine.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Platform/Device/PlatformClock.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/ChangeScreenButton.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UICamera.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellEvents.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Transform/GameObjectUtility.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UpdatePopup.h"
#include "SkarrowTests/ServiceHandlers.h"
#include "Runtime/Objects/AddComponent.h"

namespace SkarrowApplicationPauseTests
{
// The running engine with the script's touches.
class RunningEngine : public RunningShellEngine
{
public:
    using RunningShellEngine::RunningShellEngine;
    // The script's touches go to the input step as the view's handlers would send them.
    void DeliverTouch(const ShellTouch& touch, const std::vector<uint64_t>& onScreen) override
    {
        TouchEvent event;
        event.touch = touch.id;
        event.phase = touch.phase;
        event.location[0] = event.previousLocation[0] = touch.x;
        event.location[1] = event.previousLocation[1] = touch.y;
        event.tapCount = touch.taps;
        std::vector<uint64_t> down;
        for (uint64_t id : onScreen)
            if (id != touch.id || (touch.phase != kTouchEnded && touch.phase != kTouchCanceled))
                down.push_back(id);
        SendTouchEvents(&event, 1, down.data(), down.size());
    }
};

class ApplicationPause : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the pause tests"), nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        Step(0.02, 4);
        Skarrow_ScreenController_add_ApplicationResumed(SkarrowTests_ServiceHandlers_Note(0, nullptr), nullptr);
        Switch(SkarrowScreenTexts::kMainScreenName);
        Shows();
    }
    void TearDown() override
    {
        SetRuntimePlatformForTests(-1);
        ControllerScene::TearDown();
    }
    static void OneFrame()
    {
        RunPlatformInputStep();
        Step(0.05);
    }
    // Runs the headless application over the script's events.
    static void RunScript(const char* script, uint64_t ticks = 12)
    {
        RunningEngine engine(&OneFrame);
        ShellOptions options;
        ASSERT_TRUE(ParseShellEvents(script, options.events));
        options.tickLimit = ticks;
        HeadlessApplication application(engine, options);
        application.SetExitFunction([](int) {});
        application.SetQuitHandler([] {});
        application.Run();
    }
    // A run on the game screen: a live session.
    Skarrow_GameSession_t* StartRun()
    {
        auto* session = AddScript<Skarrow_GameSession_t>(Make("GameSession"), GameClass("GameSession"));
        Skarrow_ObservableValue_1_set_Value_Boolean(session->isRunning, true, nullptr);
        Switch(SkarrowScreenTexts::kGameScreenName);
        Shows();
        return session;
    }
    static std::string FileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The profile's saved copies: the file's numbered slots 0 to 4.
    static std::vector<std::string> SavedCopies()
    {
        const std::string path = Utf8(Skarrow_PlayerProfile_GetSavePath(nullptr));
        std::vector<std::string> copies;
        for (int32_t slot = 0; slot < 5; ++slot)
            copies.push_back(FileBytes(path + "." + std::to_string(slot)));
        return copies;
    }
    // The different texts written over the copies between the two readings: one per save (a save
    // writes its text into more than one slot of the ring).
    static size_t Written(const std::vector<std::string>& before, const std::vector<std::string>& after)
    {
        std::vector<std::string> texts;
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i] && std::find(texts.begin(), texts.end(), after[i]) == texts.end())
                texts.push_back(after[i]);
        return texts.size();
    }
    void Pause(bool pausing) { Skarrow_ScreenController_HandlePause(m_Controller, pausing, nullptr); }
    void Focus(bool focused) { Skarrow_ScreenController_HandleFocus(m_Controller, focused, nullptr); }
    static float TimeScale() { return GetTimeManager().GetTimeScale(); }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
};

// Background and return during a run: the profile is saved once, the pause screen shows on the
// first frame after the return and the resume event is raised once.
TEST_F(ApplicationPause, BackgroundAndReturnDuringARunSavesPausesAndResumesOnce)
{
    ASSERT_NE(m_Profile, nullptr);
    StartRun();
    Skarrow_PlayerProfile_set_Coins(m_Profile, Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr) + 25, nullptr);
    const int32_t saves = Skarrow_PlayerProfile_get_Saves(m_Profile, nullptr);
    const std::vector<std::string> before = SavedCopies();

    // The return arrives as an un-pause and, a frame later, a focus gain: one return.
    RunScript("0 active\n2 resign\n3 background\n6 foreground\n7 active\n");
    EXPECT_EQ(Skarrow_PlayerProfile_get_Saves(m_Profile, nullptr), saves + 1) << "saved once";
    EXPECT_EQ(Written(before, SavedCopies()), 1u) << "the saved file changed once";
    EXPECT_EQ(Shows(), "Show:PauseScreen;resumed;");
    EXPECT_FALSE(Skarrow_ScreenController_get_IsPaused(m_Controller, nullptr));
    EXPECT_TRUE(Skarrow_ScreenController_get_HasFocus(m_Controller, nullptr));
}

TEST_F(ApplicationPause, TheReturnOpensThePauseScreenOnlyOverARunningGame)
{
    struct Case
    {
        const char* what;
        bool run;
        bool ended;
        bool inRunPopup;
        const char* shows;
    };
    const Case cases[] = {
        {"a running game", true, false, false, "Show:PauseScreen;resumed;"},
        {"a run that has ended", true, true, false, "resumed;"},
        {"the in-run popup in front", true, false, true, "resumed;"},
        {"a menu screen", false, false, false, "resumed;"},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.what);
        Switch(SkarrowScreenTexts::kMainScreenName);
        Skarrow_GameSession_t* session = each.run ? StartRun() : nullptr;
        if (session != nullptr)
            session->hasCrashed = each.ended;
        if (each.inRunPopup)
            Skarrow_ScreenController_QueuePopup(m_Controller, Text(SkarrowScreenTexts::kInRunPopupName), nullptr);
        Shows();
        Pause(true);
        Step(0.02);
        Pause(false);
        EXPECT_EQ(Shows(), "") << "nothing before the next frame";
        Step(0.02);
        EXPECT_EQ(Shows(), each.shows);
        Step(0.02);
        EXPECT_EQ(Shows(), "") << "once";
        Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
        if (session != nullptr)
            DestroyObjectImmediate(GameObjectOf(reinterpret_cast<QorvObject*>(session)));
        Step(0.02);
    }
}

TEST_F(ApplicationPause, APauseClearsTheUpdatePromptsShownFlag)
{
    auto* prompt = Skarrow_UpdatePopup_Statics(GameClass("UpdatePopup"));
    prompt->ShownSincePause = true;
    Pause(true);
    EXPECT_FALSE(prompt->ShownSincePause);
    EXPECT_TRUE(Skarrow_ScreenController_get_IsPaused(m_Controller, nullptr));
}

// The application's pause arrives as a focus loss and a pause message: the front popup is reported
// once, with the top screen before it.
TEST_F(ApplicationPause, APauseIsReportedOnceWithTheTopScreenAndTheFrontPopup)
{
    SkarrowAnalyticsRecording::Start();
    Pause(true);
    Pause(false);
    EXPECT_TRUE(SkarrowAnalyticsRecording::Events().empty()) << "no popup, no report";
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PopupA"), nullptr);
    Step(0.02);
    Shows();
    AnalyticsBridgeRecord::Clear();
    Focus(false);
    Pause(true);
    const std::vector<std::string> events = SkarrowAnalyticsRecording::Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "LogEvent(AppPausedIOS, {\"screen\":\"MainScreen > PopupA\"})");
    Pause(false);
    Focus(true);
    Step(0.02);
    EXPECT_EQ(Shows(), "resumed;");
}

// The platform number decides what focus and pause do to the game's time.
TEST_F(ApplicationPause, PlatformsFreezeTimeOrSkipFocusAsTheirRulesSay)
{
    struct Case
    {
        int32_t platform;
        bool byFocus;
        bool frozen;
        bool paused;
    };
    const Case cases[] = {
        {20, false, true, true},  // the Windows store platform freezes on a pause over a run
        {8, false, false, true},  // the iPhone only pauses
        {11, true, true, true},   // Android freezes on focus loss (its flag B answers false here)
        {0, true, false, false},  // the editor platforms skip the focus steps
        {7, true, false, false},
    };
    StartRun();
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.platform);
        SetRuntimePlatformForTests(each.platform);
        GetTimeManager().SetTimeScale(1.0f);
        if (each.byFocus)
            Focus(false);
        else
            Pause(true);
        EXPECT_EQ(TimeScale() == 0.0f, each.frozen);
        EXPECT_EQ(Skarrow_ScreenController_get_IsPaused(m_Controller, nullptr), each.paused);
        if (each.byFocus)
        {
            EXPECT_FALSE(Skarrow_ScreenController_get_HasFocus(m_Controller, nullptr)) << "followed on every platform";
            Focus(true);
        }
        Pause(false);
        GetTimeManager().SetTimeScale(1.0f);
        Step(0.02);
        Shows();
        Switch(SkarrowScreenTexts::kGameScreenName);
        Shows();
    }
}
// A touch script taps the main screen's play button, which shows the game screen over the run of
// the scene's session, then sends the application to the background and back: the screens show
// the pause screen once and the saved profile changed once.
TEST_F(ApplicationPause, ATouchScriptPlaysARunGoesToTheBackgroundAndComesBack)
{
    // The touches' times are the platform clock's; the test's clock runs a little ahead of it.
    TimeManager::SetClock(nullptr);
    SkarrowControllerScene::g_Clock =
        PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
    TimeManager::SetClock(&SkarrowControllerScene::Clock);
    ResetTouchInputState();
    SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
    GameObject* main = AddPrefab(SkarrowScreenTexts::kScreenPrefix, "PlayMenu");
    GameObject* play = CreateGameObject("Play Button", "Transform", "BoxCollider", nullptr);
    SetParent(*play->GetTransform(), main->GetTransform(), kSetParentKeepLocal);
    SetLocalPosition(*play->GetTransform(), Vector3f(100.0f, 0.0f, 0.0f));
    SetLocalScale(*play->GetTransform(), Vector3f(100.0f, 40.0f, 1.0f));
    auto* button = AddScript<Skarrow_ChangeScreenButton_t>(play, GameClass("ChangeScreenButton"));
    button->Kind = 0;
    button->ScreenName = Text(SkarrowScreenTexts::kGameScreenName);
    AddScript<QorvObject>(m_Root, GameClass("MessageCenter"));
    AddEventCamera();
    auto* session = AddScript<Skarrow_GameSession_t>(Make("GameSession"), GameClass("GameSession"));
    Skarrow_ObservableValue_1_set_Value_Boolean(session->isRunning, true, nullptr);
    Switch("PlayMenu");
    Step(0.05);
    Shows();
    ASSERT_NE(m_Profile, nullptr);
    Skarrow_PlayerProfile_set_Coins(m_Profile, Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr) + 40, nullptr);
    const std::vector<std::string> before = SavedCopies();

    RunScript("0 active\n"
              "2 touch began 1 612 384\n"
              "3 touch ended 1 612 384\n"
              "6 resign\n"
              "7 background\n"
              "10 foreground\n"
              "11 active\n",
              16);
    EXPECT_EQ(Shows(), "Show:GameScreen;Show:PauseScreen;resumed;");
    EXPECT_EQ(Stack(), "MainScreen,PlayMenu,GameScreen,PauseScreen");
    EXPECT_EQ(Written(before, SavedCopies()), 1u) << "the saved file changed once";
    ResetTouchInputState();
}
} // namespace SkarrowApplicationPauseTests
