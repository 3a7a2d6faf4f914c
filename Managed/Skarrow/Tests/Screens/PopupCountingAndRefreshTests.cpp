// The popup-counting screen (every third call, every call under the debug overrides) and the social
// refresh button (disabled for at least 1 s and at most 5 s, idempotent Enable and Disable) over the
// screen controller's fixture, whose clock drives the frame and the real time
// (Managed/Skarrow/Screens/Popups/PopupCountingScreen.decl, SocialRefreshButton.decl).
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/PopupCountingScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialRefreshButton.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"

namespace SkarrowPopupCountingAndRefreshTests
{
namespace Texts = SkarrowScreenTexts;

// The fixture makes one popup prefab and a two-entry text table, then switches to the main screen.
// The debug flag, the social manager and the texts reach beyond a single test, so TearDown puts
// them back before the base takes the scene down.
class CountingAndRefresh : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        AddPrefab(Texts::kPopupPrefix, "CountedPopup");
        // Ids 710 and 711 are the texts the button shows when disabled and when enabled. Both
        // differ from the "initial" MakeButton writes, so the label tells which call wrote it
        // last.
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "CountingAndRefresh",
                                                   "The refresh texts.\n[710] Busy\n[711] Refresh\n");
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->useDebugOverrides = false;
        Step(0.02, 4);
        Switch(Texts::kMainScreenName);
        Step(0.02);
    }
    void TearDown() override
    {
        // The popup test ends its last pass with this flag set to true; as a static field it would
        // otherwise carry over into later tests.
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->useDebugOverrides = false;
        Skarrow_SocialManager_Discard(nullptr);
        // Released by hand because the member would otherwise live until the fixture object is
        // destroyed, which comes after the base's TearDown.
        m_Texts.reset();
        ControllerScene::TearDown();
    }
    // Each call builds a new button under m_Root, so a test that calls this repeatedly starts with
    // an unused one each time.
    Skarrow_SocialRefreshButton_t* MakeButton()
    {
        GameObject* go = Make("RefreshButton", m_Root);
        auto* button = AddScript<Skarrow_GameButton_t>(go, GameClass("GameButton"));
        button->mainWidget = reinterpret_cast<Skarrow_UIWidget_t*>(
            AddScript<Skarrow_UISprite_t>(Make("Background", go), GameClass("UISprite")));
        auto* refresh = AddScript<Skarrow_SocialRefreshButton_t>(go, GameClass("SocialRefreshButton"));
        refresh->label = AddScript<Skarrow_UILabel_t>(Make("Label", go), GameClass("UILabel"));
        Skarrow_UILabel_set_text(refresh->label, Text("initial"), nullptr);
        return refresh;
    }
    // Seconds until the button is enabled again, in frames of 0.1 s; -1 when it is not within 8 s.
    static double SecondsUntilEnabled(Skarrow_SocialRefreshButton_t* refresh)
    {
        // The state is read before the frame is stepped: a button already enabled gives 0, and one
        // enabled during the tenth frame gives about 1.0.
        for (double t = 0.0; t < 8.0; t += 0.1)
        {
            if (refresh->isEnabled)
                return t;
            Step(0.1);
        }
        return -1.0;
    }
    std::unique_ptr<TextTableScope> m_Texts;
};

TEST_F(CountingAndRefresh, ThePopupComesOnEveryThirdCallAndOnEveryCallUnderTheDebugOverrides)
{
    for (bool overrides : {false, true})
    {
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->useDebugOverrides = overrides;
        GameObject* go = Make("CountingScreen", m_Root);
        auto* screen = AddScript<Skarrow_PopupCountingScreen_t>(go, GameClass("PopupCountingScreen"));
        // Keeps the call numbers and not just a count, since a popup on calls 1, 4 and 7 would
        // also come three times.
        std::vector<int32_t> shown;
        for (int32_t call = 1; call <= 9; ++call)
        {
            Skarrow_PopupCountingScreen_OnShown(screen, nullptr);
            Step(0.02);
            if (Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)) == "CountedPopup")
                shown.push_back(call);
            // Closed after every call, shown or not; otherwise the popup of call 3 would still be
            // the current one at call 4 and be counted again.
            Skarrow_ScreenController_ClosePopup(m_Controller, Text("CountedPopup"), nullptr);
            Step(0.02);
        }
        const std::vector<int32_t> expected =
            overrides ? std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9} : std::vector<int32_t>{3, 6, 9};
        EXPECT_EQ(expected, shown) << overrides;
    }
}

TEST_F(CountingAndRefresh, EnableAndDisableChangeNothingWhenTheButtonAlreadyShowsThatState)
{
    auto* refresh = MakeButton();
    EXPECT_TRUE(refresh->isEnabled);
    // The button starts enabled, so a call that rewrote the label would turn "initial" into
    // "Refresh".
    Skarrow_SocialRefreshButton_Enable(refresh, nullptr);
    EXPECT_EQ("initial", LabelText(refresh->label));
    Skarrow_SocialRefreshButton_Disable(refresh, nullptr);
    EXPECT_FALSE(refresh->isEnabled);
    EXPECT_EQ("Busy", LabelText(refresh->label));
    // A text the button never writes itself: a second Disable that did any work would replace it
    // with "Busy".
    Skarrow_UILabel_set_text(refresh->label, Text("kept"), nullptr);
    Skarrow_SocialRefreshButton_Disable(refresh, nullptr);
    EXPECT_EQ("kept", LabelText(refresh->label));
    Skarrow_SocialRefreshButton_Enable(refresh, nullptr);
    EXPECT_TRUE(refresh->isEnabled);
    EXPECT_EQ("Refresh", LabelText(refresh->label));
    // Kept disabled: no wait brings it back.
    Skarrow_SocialRefreshButton_BeginRefresh(refresh, true, nullptr);
    // The helper watches for 8 s, well past the 5 s limit, so -1 means that the limit does not
    // apply when the second argument is true.
    EXPECT_EQ(-1.0, SecondsUntilEnabled(refresh));
}

TEST_F(CountingAndRefresh, AFinishedFetchStillHoldsOneSecondAndNoneFinishingReturnsAtFiveSeconds)
{
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    ASSERT_NE(nullptr, social);
    struct Case
    {
        bool fetched;
        double seconds;
    };
    for (const Case& c : {Case{true, 1.0}, Case{false, 5.0}})
    {
        social->friendsFetchedOnce = c.fetched;
        auto* refresh = MakeButton();
        Skarrow_SocialRefreshButton_BeginRefresh(refresh, false, nullptr);
        EXPECT_EQ("Busy", LabelText(refresh->label));
        // The tolerance covers about two of the helper's 0.1 s frames, yet keeps the 1 s and 5 s
        // cases far apart.
        EXPECT_NEAR(c.seconds, SecondsUntilEnabled(refresh), 0.25) << c.fetched;
        EXPECT_EQ("Refresh", LabelText(refresh->label));
    }
    // A fetch finishing midway ends the wait at the next frame after the first second.
    social->friendsFetchedOnce = false;
    auto* refresh = MakeButton();
    Skarrow_SocialRefreshButton_BeginRefresh(refresh, false, nullptr);
    // 25 frames make 2.5 s, past the first second and short of the fifth, so it is the unfinished
    // fetch that still holds the button.
    Step(0.1, 25);
    EXPECT_FALSE(refresh->isEnabled);
    social->friendsFetchedOnce = true;
    // Accepts one or two frames (0.1 or 0.2); the helper's -1 for a button that never returns
    // would fail.
    EXPECT_NEAR(0.1, SecondsUntilEnabled(refresh), 0.15);
}
} // namespace SkarrowPopupCountingAndRefreshTests
