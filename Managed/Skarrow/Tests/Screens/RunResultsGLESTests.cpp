// The run results screen halfway through its coin count as it draws through the OpenGL ES device:
// the score, run coins and balance labels between their start and final values, the callout shown,
// compared with a golden image within 1 per channel (Managed/Skarrow/Screens/Run/RunResultsScreen.decl).
#include <gtest/gtest.h>
#include <memory>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunResultsScreen.h"
#include "Skarrow/UILabel.h"
#include "TestSupport/GoldenImage.h"

namespace RunResultsGLESTesting
{
// The captured frame and the golden image have to agree in size, so changing either dimension also
// calls for a new RunResultsGLES.png.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

class RunResultsGLES : public SkarrowScreenGLESTest
{
protected:
    RunResultsGLES() : SkarrowScreenGLESTest(900.0) {}
};

TEST_F(RunResultsGLES, TheCountHalfwayShowsTheLabelsBetweenTheirStartAndFinalValues)
{
    ProfileFilesScope files;
    // The bracketed numbers match the fields label76, label77 and label79 assigned below, so the
    // picture's titles do not depend on the game's own string table.
    TextTableScope texts(GameClass("Strings"), "RunResultsPicture",
                         "The results picture's texts.\n[76] SCORE\n[77] COINS\n[79] TOTAL\n[80] AGAIN\n[81] BEST\n");
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The profile is reached through a shared instance, so its balance is kept here and put back
    // at the end. The fixed 500 makes the total in the picture independent of what the profile
    // held.
    const int32_t savedCoins = Skarrow_PlayerProfile_get_Coins(profile, nullptr);
    Skarrow_PlayerProfile_set_Coins(profile, 500, nullptr);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    Skarrow_GameStats_ResetRun(stats, nullptr);

    TextRendering::Font* font = MakeDynamicFont();
    GameObject* root = MakeWithPanel("UI");
    GameObject* go = Make("RunResultsScreen", root);
    // The screen stays inactive until its labels and callout are assigned, so code that runs on
    // activation does not meet half-filled fields.
    go->SetActive(false);
    auto* screen = AddScript<Skarrow_RunResultsScreen_t>(go, GameClass("RunResultsScreen"));
    AddSprite(go, "Back", "Framed", 0, 0, 220, 150, 0);
    screen->label76 = AddLabel(go, "ScoreTitle", font, -40, 50, 100, 2);
    screen->scoreLabel = AddLabel(go, "Score", font, 50, 50, 100, 2);
    screen->label77 = AddLabel(go, "CoinsTitle", font, -40, 20, 100, 2);
    screen->coinsLabel = AddLabel(go, "Coins", font, 50, 20, 100, 2);
    screen->label79 = AddLabel(go, "TotalTitle", font, -40, -10, 100, 2);
    screen->totalLabel = AddLabel(go, "Total", font, 50, -10, 100, 2);
    GameObject* callout = Make("Callout", go);
    AddSprite(callout, "Dot", "Disc", 0, -45, 24, 24, 3);
    screen->callout = M(callout);
    go->SetActive(true);
    Step(0.05);

    // The run's coins and score are set before the transfer begins, so the count has its final
    // values from its first step.
    Skarrow_GameStats_set_RunCoins(stats, 250, nullptr);
    Skarrow_RunResultsScreen_SetScore(screen, 1000, nullptr);
    Skarrow_RunResultsScreen_BeginCoinTransfer(screen, nullptr);
    // 1.2 s before the count, then half of its 2 s.
    Step(0.1, 22);
    // 22 steps of 0.1 s make 2.2 s: 1.2 s of waiting and 1.0 s of counting. Stopping here if the
    // count is not running avoids comparing the wrong moment.
    ASSERT_TRUE(screen->counting);
    const std::string coins = Utf8Of(Skarrow_UILabel_get_text(screen->coinsLabel, nullptr));
    // Neither end value may show: "0" would mean the count has not moved, "250" that it has
    // already finished.
    EXPECT_NE("0", coins);
    EXPECT_NE("250", coins);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("RunResultsGLES.png")), 0);

    // The count is still running at this point, so it is ended before the run is reset. The saved
    // balance is written last, so it stands whatever the two calls before it do to the coins.
    Skarrow_RunResultsScreen_SkipCount(screen, nullptr);
    Skarrow_GameStats_ResetRun(stats, nullptr);
    Skarrow_PlayerProfile_set_Coins(profile, savedCoins, nullptr);
}
} // namespace RunResultsGLESTesting
