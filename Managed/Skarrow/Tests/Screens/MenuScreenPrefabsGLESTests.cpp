// The main menu and the run results screen of the data builder's prefabs
// (Tools/DataBuilder/MenuScreenPrefabs.h) under the game's screen controller, on a fresh profile (its
// copies restored by the scope) and texts of the test: the menu's first-run layout as it draws
// through the OpenGL ES device, compared with a golden image within 1 per channel; a touch script
// of the shell's event source whose tap on the first run's play button shows the game screen; and
// a touch script whose tap on the results' tap area in the middle of the coin count shows the final
// values at once.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/TouchScriptFeed.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Platform/Input/TouchTable.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Platform/Shell/ShellEvents.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/FrontendScreen.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/MenuNeighbours.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunResultsScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/VideoAdsManager.h"
#include "TestSupport/GoldenImage.h"
#include "Tools/DataBuilder/MenuScreenPrefabs.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Transform.h"

namespace MenuScreenPrefabsGLESTesting
{
// Menu screens from freshly written prefabs are shown under a screen controller, then checked as a
// picture or driven by a scripted tap. SetUp prepares the profile, device facts, texts and prefabs
// before a test shows a screen, because the screens draw on them; TearDown puts the shared state
// back. A tap goes as text through the shell's event parser and the touch feed, one tick per
// frame, so it takes the input path and not a direct call to a button. The profile, the statics
// cleared by ForgetMenuState and the touch state outlive a single test.
constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 240;

class MenuScreenPrefabsGLES : public SkarrowScreenGLESTest
{
protected:
    MenuScreenPrefabsGLES() : SkarrowScreenGLESTest(1000.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        // When the base setup has stopped, m_Profile stays null, which TearDown takes as nothing
        // to restore.
        if (SetUpStopped())
            return;
        // The scope opens before the profile is fetched, so what the profile reads or writes from
        // here on falls inside it.
        m_Files = std::make_unique<ProfileFilesScope>();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        // The file scope covers the files but not the profile object in memory, so the values the
        // tests change are kept here.
        m_SavedTutorial = Skarrow_PlayerProfile_get_TutorialCompleted(m_Profile, nullptr);
        m_SavedCoins = Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr);
        m_SavedHighscore = Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr);
        ForgetMenuState();
        // Only the version differs from the default facts; it is fixed so that the screens do not
        // depend on the device's own.
        DeviceUtilityFacts facts = DeviceUtilityStandIn::DefaultFacts();
        facts.bundleVersion = "2.4.1";
        DeviceUtilityStandIn::SetFacts(facts);
        // The number in brackets is the text's key: 30 gives the PLAY that the layout test reads
        // from label30.
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "MenuPictures",
                                                   "The menu pictures.\n[30] PLAY\n[31] SHOP\n[32] ME\n[33] TOP\n"
                                                   "[36] NEWS\n[37] MORE\n[76] SCORE\n[77] COINS\n[79] TOTAL\n"
                                                   "[80] AGAIN\n[81] BEST\n");
        // The prefabs are written first and then listed from the same directory. A failed assert
        // here ends SetUp, and the test's body is skipped while TearDown still runs.
        ASSERT_TRUE(WriteMenuScreenPrefabs(m_Temp.Path().c_str()));
        ASSERT_TRUE(ListMenuScreenPrefabs(m_Temp.Path().c_str()));
        // The game screen the play button shows: an empty screen.
        GameObject* game = Make(SkarrowScreenTexts::kGameScreenName);
        AddScript<Skarrow_UIScreen_t>(game, GameClass("UIScreen"));
        // Inactive, so this screen takes no part in the scene until the controller shows it.
        game->SetActive(false);
        std::string path = std::string(SkarrowScreenTexts::kScreenPrefix) + SkarrowScreenTexts::kGameScreenName;
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(path.c_str(), PPtr<Object>(game));
    }
    void TearDown() override
    {
        // Null when SetUp ended before fetching the profile.
        if (m_Profile != nullptr)
        {
            Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, m_SavedTutorial, nullptr);
            Skarrow_PlayerProfile_set_Coins(m_Profile, m_SavedCoins, nullptr);
            Skarrow_PlayerProfile_set_Highscore(m_Profile, m_SavedHighscore, nullptr);
            Skarrow_GameStats_ResetRun(Skarrow_GameStats_get_Instance(nullptr), nullptr);
        }
        ForgetMenuState();
        DeviceUtilityStandIn::Reset();
        ResetTouchInputState();
        m_Texts.reset();
        // Dropped after the setters above, so whatever they write to the profile's files is still
        // undone by the scope.
        m_Files.reset();
        SkarrowScreenGLESTest::TearDown();
    }
    // Runs at both ends of a test: before, so nothing an earlier test left decides the menu's
    // layout, and after, so this test leaves nothing behind.
    static void ForgetMenuState()
    {
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(qorv::codegen::NewString("menu_seen_version"), nullptr);
        Skarrow_FrontendScreen_ResetStatics(nullptr);
        Skarrow_MenuNeighbours_Reset(nullptr);
        Skarrow_TimedEventManager_Discard(nullptr);
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
    }
    // The screen controller under a UI root at the origin, showing the named screen of the prefabs.
    Skarrow_UIScreen_t* ShowScreen(const char* name)
    {
        m_Controller = MakeScreenController();
        return ShowScreenOf(m_Controller, name);
    }
    // A tap at the world position (units are pixels from the screen's middle; touches count rows
    // from the top), as a touch script played over the ticks.
    static void Tap(const Vector3f& at, uint64_t ticks)
    {
        // The view is 1024 x 768 with the origin in its middle, and y is turned over: world (0, 0)
        // is pixel (512, 384), and world y 100 is row 284.
        const int x = int(512.0f + at.x), y = int(384.0f - at.y);
        // The finger goes down at tick 2 and up at tick 3, so ticks must be at least 4 for the tap
        // to end; any more are frames in which the screen can respond.
        const std::string script = "# a tap\n2 touch began 1 " + std::to_string(x) + " " + std::to_string(y) +
                                   "\n3 touch ended 1 " + std::to_string(x) + " " + std::to_string(y) + "\n";
        std::vector<ShellEvent> events;
        // A failed assert leaves Tap only; the calling test goes on to its own checks.
        ASSERT_TRUE(ParseShellEvents(script.c_str(), events));
        TouchScriptFeed feed(events);
        for (uint64_t tick = 0; tick < ticks; ++tick)
        {
            SkarrowScreenGLES::g_Clock += 0.05;
            // Fed before the frame, so that the same tick's frame sees the touch.
            feed.Feed(tick);
            RunFrames(1);
        }
    }
    static std::string Text(Skarrow_UILabel_t* label) { return Utf8Of(Skarrow_UILabel_get_text(label, nullptr)); }

    std::unique_ptr<ProfileFilesScope> m_Files;
    std::unique_ptr<TextTableScope> m_Texts;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    Skarrow_ScreenController_t* m_Controller = nullptr;
    bool m_SavedTutorial = false;
    int32_t m_SavedCoins = 0;
    int32_t m_SavedHighscore = 0;
};

TEST_F(MenuScreenPrefabsGLES, TheMenusFirstRunLayout)
{
    // Set before the screen is shown, since the layout follows from it.
    Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, false, nullptr);
    Skarrow_PlayerProfile_set_Highscore(m_Profile, 1234, nullptr);
    auto* menu = reinterpret_cast<Skarrow_FrontendScreen_t*>(ShowScreen(SkarrowScreenTexts::kMainScreenName));
    ASSERT_NE(menu, nullptr);
    // 20 frames make 1 s for the menu to settle; if anything still moves then, another number of
    // steps changes the picture.
    Step(0.05, 20);
    // The first check asks for the group's own flag, the second also needs all its parents to be
    // active.
    EXPECT_FALSE(VexelEngine_GameObject_get_activeSelf_Wrapper(menu->group1, nullptr));
    EXPECT_TRUE(VexelEngine_GameObject_get_activeInHierarchy_Wrapper(menu->group3, nullptr));
    EXPECT_EQ("PLAY", Text(menu->label30));
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("MenuFirstRunGLES.png")), 0);
}

TEST_F(MenuScreenPrefabsGLES, ATouchScriptOnTheFirstRunsPlayButtonShowsTheGameScreen)
{
    // Touches left over from an earlier test would mix with the scripted one.
    ResetTouchInputState();
    SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
    Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, false, nullptr);
    ASSERT_NE(ShowScreen(SkarrowScreenTexts::kMainScreenName), nullptr);
    // Needed for the tap; the layout test sends no touches and does without it.
    AddEventCamera();
    Step(0.05, 20);
    // Ticks 0 to 7: four frames remain after the finger lifts for the controller to change
    // screens.
    Tap(Vector3f(kMenuPlayX, kMenuPlayY, 0.0f), 8);
    EXPECT_EQ(SkarrowScreenTexts::kGameScreenName, Utf8Of(Skarrow_ScreenController_get_TopScreen(m_Controller, nullptr)));
}

TEST_F(MenuScreenPrefabsGLES, ATouchScriptMidCountShowsTheResultsFinalValues)
{
    ResetTouchInputState();
    SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
    Skarrow_PlayerProfile_set_Coins(m_Profile, 500, nullptr);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    // The run's figures are cleared before the screen is shown and set only after it has run two
    // frames.
    Skarrow_GameStats_ResetRun(stats, nullptr);
    auto* results = reinterpret_cast<Skarrow_RunResultsScreen_t*>(ShowScreen(SkarrowScreenTexts::kResultsScreenName));
    ASSERT_NE(results, nullptr);
    AddEventCamera();
    Step(0.05, 2);
    Skarrow_GameStats_set_RunCoins(stats, 250, nullptr);
    Skarrow_RunResultsScreen_SetScore(results, 1000, nullptr);
    Skarrow_RunResultsScreen_BeginCoinTransfer(results, nullptr);
    // 500 + 250 = 750: the profile has the coins before the count begins, so the count only moves
    // the labels.
    EXPECT_EQ(750, Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr)) << "credited at once";
    // 1.2 s of delay, then a quarter of the 2 s count.
    Step(0.05, 34);
    // Were the count already over, the tap below would prove nothing, so the test stops here. The
    // 34 frames make 1.7 s, 0.5 s of it counting.
    ASSERT_TRUE(results->counting);
    EXPECT_NE("250", Text(results->coinsLabel));
    // Six ticks add 0.3 s, which makes 2.0 s since the transfer began. Left alone the count would
    // end at 1.2 + 2 = 3.2 s, so the final values can only come from the tap.
    Tap(Vector3f(0.0f, 0.0f, 0.0f), 6);
    EXPECT_FALSE(results->counting);
    EXPECT_EQ("250", Text(results->coinsLabel));
    EXPECT_EQ("750", Text(results->totalLabel));
    // Compared with the screen's own final score and not with the 1000 passed in, so the check
    // holds even if the two differ.
    EXPECT_EQ(std::to_string(results->finalScore), Text(results->scoreLabel));
    // Still 750: ending the count early does not credit the coins a second time.
    EXPECT_EQ(750, Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr));
}
} // namespace MenuScreenPrefabsGLESTesting
