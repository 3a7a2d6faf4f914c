// The in-run HUD drawn on Mesa through an orthographic camera of one unit per pixel, over a
// code-built prefab of the test atlas's sprites and its bitmap font, compared with golden images
// within 1 per channel: mid-run (score, coins, multiplier 3, gauge A in use with two lamps lit,
// gauge B dimmed beside it) and the resume countdown at "2". SKARROW_WRITE_GOLDEN_IMAGES=1 writes
// the images instead.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIBitmapFontTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Input/TimeManager.h"
#include "Managed/Skarrow/Tests/Screens/ItemButtonsTestSupport.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunHudScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace
{
// The capture and the Image it fills both take this size, and the golden images are tied to it, so
// a change here or to a position in the prefab needs the images written again.
constexpr int32_t kHudFrameWidth = 320;
constexpr int32_t kHudFrameHeight = 160;

// Engine time for these tests. SetUp sets it and Frames advances it; between those calls it stands
// still, so a picture does not depend on how fast the machine runs.
double g_HudPictureClock = 0.0;
double HudPictureClock()
{
    return g_HudPictureClock;
}

// Fixture for the pictures: a test builds the prefab with MakeHud, drives it to a state with
// Frames, then freezes and captures it with Draw.
class RunHudGLES : public SkarrowUIBitmapFontTest
{
protected:
    void SetUp() override
    {
        // The clock is reset and installed before the base SetUp, so whatever the base starts
        // already runs on test time.
        g_HudPictureClock = 700.0;
        TimeManager::SetClock(&HudPictureClock);
        SkarrowUIBitmapFontTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it touches the game's classes.
        if (IsSkipped())
            return;
        Skarrow_ScreenController_set_IsGameRunning(true, nullptr);
        // The statistics hang on a static field that outlives a test; clearing it keeps an earlier
        // score and coin count out of the picture.
        Skarrow_GameStats_Statics(GameClass("GameStats"))->instance = nullptr;
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // The level is key7 + 1 and is the multiplier's base, so 0 gives "x1".
        profile->key7 = 0;
        Skarrow_PlayerProfile_SetScoreDoubling(profile, false, nullptr);
    }
    void TearDown() override
    {
        Skarrow_GameStats_Statics(GameClass("GameStats"))->instance = nullptr;
        SkarrowUIBitmapFontTest::TearDown();
        // Removed last, so the base teardown still runs on the test clock.
        TimeManager::SetClock(nullptr);
    }
    // Advances the clock before running the frame, so the frame sees the step as its own elapsed
    // time; Frames(20, 0.05) plays one second.
    static void Frames(int32_t count, double seconds)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            g_HudPictureClock += seconds;
            RunFrames(1);
        }
    }

    // Builds the three like parts of a gauge as a managed array. T has to be the managed type that
    // `klass` names, since the casts are unchecked. A null sprite makes number labels "1" to "3"
    // of a fixed size instead of sprites.
    template <class T>
    QorvArray* Row(const char* klass, GameObject* parent, const char* name, const char* sprite, int32_t w,
                   int32_t h, int32_t depth)
    {
        QorvArray* parts = qorv::codegen::NewArray(GameClass(klass), 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            const std::string part = std::string(name) + std::to_string(i + 1);
            // Gives x = -10, 15 and 40, the same for fills, flashes and numbers, so the parts of
            // one lamp share a centre.
            const float x = -10.0f + 25.0f * float(i);
            if (sprite != nullptr)
                qorv::codegen::ArrayElement<T*>(parts, i) =
                    reinterpret_cast<T*>(AddSprite(part.c_str(), parent, sprite, x, 0, w, h, depth));
            else
                qorv::codegen::ArrayElement<T*>(parts, i) = reinterpret_cast<T*>(
                    AddFontLabel(part.c_str(), parent, std::to_string(i + 1).c_str(), x, 0, 10, 12));
        }
        return parts;
    }
    void AddGauge(Skarrow_RunHudScreen_t* hud, bool a, GameObject* parent)
    {
        GameObject* root = MakeWithPanel(a ? "Gauge A" : "Gauge B", parent);
        SetLocalPosition(*root->GetTransform(), Vector3f(a ? -70.0f : 70.0f, -45.0f, 0));
        // Takes the root's last component as the panel, so this must run before anything else is
        // added to the root.
        auto* panel = reinterpret_cast<Skarrow_UIRect_t*>(
            Scripting::GetOrCreateManagedObject(&root->GetComponentAtIndex(root->GetComponentCount() - 1)));
        auto* frame =
            reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite("Frame", root, "Back", 5, 0, 110, 36, 0));
        auto* needle = AddSprite("Needle", root, "Mark", -40, 0, 4, 26, 4);
        QorvArray* fills = Row<Skarrow_UIWidget_t>("UIWidget", root, "Fill", "Heart", 16, 16, 1);
        // Larger than the fills and above them in depth; a finished flash has faded to alpha 0, so
        // it does not cover the lit lamp.
        QorvArray* flashes = Row<Skarrow_UIWidget_t>("UIWidget", root, "Flash", "Heart", 40, 46, 2);
        QorvArray* labels = Row<Skarrow_UILabel_t>("UILabel", root, "Number", nullptr, 0, 0, 3);
        auto* needleTransform = Managed<VexelEngine_Transform_t>(
            GameObjectOf(reinterpret_cast<QorvObject*>(needle))->GetTransform());
        auto* managedRoot = Managed<VexelEngine_GameObject_t>(root);
        if (a)
        {
            hud->gaugeARoot = managedRoot, hud->gaugeAPanel = panel, hud->gaugeANeedle = needleTransform;
            hud->gaugeAFillLamps = fills, hud->gaugeANumberLabels = labels, hud->gaugeAFlashLamps = flashes;
            hud->gaugeAFrame = frame;
        }
        else
        {
            hud->gaugeBRoot = managedRoot, hud->gaugeBPanel = panel, hud->gaugeBNeedle = needleTransform;
            hud->gaugeBFillLamps = fills, hud->gaugeBNumberLabels = labels, hud->gaugeBFlashLamps = flashes;
            hud->gaugeBFrame = frame;
        }
    }
    // The HUD prefab over a game session; its Start runs (and shows it) in the first frame.
    Skarrow_RunHudScreen_t* MakeHud()
    {
        m_Session = AddScript<Skarrow_GameSession_t>(Make("Session"), GameClass("GameSession"));
        MakeFont();
        GameObject* root = MakeWithPanel("Run HUD");
        auto* scoreBox = AddSprite("Score Box", root, "Back", 100, 60, 100, 20, 0);
        auto* icon = AddSprite("Score Icon", root, "Heart", 58, 60, 12, 12, 2);
        auto* score = AddFontLabel("Score", root, "0", 108, 60, 70, 12);
        auto* coinsBox = AddSprite("Coins Box", root, "Back", 120, 38, 64, 18, 0);
        auto* coins = AddFontLabel("Coins", root, "0", 120, 38, 60, 12);
        auto* multiplierBox = AddSprite("Multiplier Box", root, "Back", -130, 60, 34, 20, 0);
        auto* multiplier = AddFontLabel("Multiplier", root, "x1", -130, 60, 40, 12);
        auto* title = AddFontLabel("Countdown Title", root, "", 0, 20, 200, 12);
        auto* number = AddFontLabel("Countdown Number", root, "", 0, 0, 40, 12);
        // Lifts the texts above their boxes at depth 0 and the score icon at depth 2.
        for (Skarrow_UILabel_t* label : {score, coins, multiplier, title, number})
            Skarrow_UIWidget_set_depth(reinterpret_cast<Skarrow_UIWidget_t*>(label), 3, nullptr);
        auto* hud = AddScript<Skarrow_RunHudScreen_t>(root, GameClass("RunHudScreen"));
        // These fields and both gauges must be filled in before the single frame at the end,
        // because the HUD's Start runs in it.
        hud->scoreLabel = score;
        hud->scoreBox = reinterpret_cast<Skarrow_UIWidget_t*>(scoreBox);
        hud->scoreIcon = Managed<VexelEngine_Transform_t>(
            GameObjectOf(reinterpret_cast<QorvObject*>(icon))->GetTransform());
        hud->coinsLabel = coins;
        hud->coinsBox = reinterpret_cast<Skarrow_UIWidget_t*>(coinsBox);
        hud->multiplierLabel = multiplier;
        hud->multiplierBox = reinterpret_cast<Skarrow_UIWidget_t*>(multiplierBox);
        hud->countdownTitleLabel = title;
        hud->countdownNumberLabel = number;
        hud->itemButtons = SkarrowItemButtonsTesting::MakeItemButtons(root);
        AddGauge(hud, true, root);
        AddGauge(hud, false, root);
        Frames(1, 1.0 / 30.0);
        return hud;
    }
    // Calls RunFrames directly rather than Frames: two frames run with the clock stopped, so the
    // HUD can settle while needles, flashes and the countdown stay where the test left them.
    static void Draw(Image& frame)
    {
        RunFrames(2);
        SkarrowUIFrames::CaptureUIFrame(frame, kHudFrameWidth, kHudFrameHeight);
    }

    // Set by MakeHud and null before it; the countdown test pauses the HUD through it.
    Skarrow_GameSession_t* m_Session = nullptr;
};

TEST_F(RunHudGLES, MidRunScoreCoinsMultiplierThreeAndGaugeAWithTwoLamps)
{
    Skarrow_RunHudScreen_t* hud = MakeHud();
    // Mission set 2 raises the level from 1 to 3, which the label shows as "x3".
    Skarrow_PlayerProfile_SetMissionSet(Skarrow_PlayerProfile_get_Instance(nullptr), 2, 3, false, nullptr);
    // A plain field write that the HUD picks up in its next update, padded to six digits as
    // "004321".
    Skarrow_GameStats_get_Instance(nullptr)->score = 4321;
    // The setter updates the label and box at once; two digits make the coin box 64 + 12 = 76
    // wide.
    Skarrow_GameStats_set_RunCoins(Skarrow_GameStats_get_Instance(nullptr), 57, nullptr);
    SkarrowItemButtonsTesting::RaiseHeadstartUsed(1);
    Frames(20, 0.05);
    SkarrowItemButtonsTesting::RaiseHeadstartUsed(2);
    // Two seconds let the second lamp's flash fade and the needle come to rest at -20, the angle
    // of level 2.
    Frames(40, 0.05);
    // State 1 is in use, 0 is shown dimmed and 2 is hidden. Checking the states first tells a HUD
    // logic error from a drawing error.
    ASSERT_EQ(hud->stateA, 1);
    ASSERT_EQ(hud->stateB, 0);
    Image frame(kHudFrameWidth, kHudFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("RunHudMidRunGLES.png")), 0);
}

TEST_F(RunHudGLES, TheResumeCountdownAtTwo)
{
    Skarrow_RunHudScreen_t* hud = MakeHud();
    // The pause has to come before Show, which starts the countdown when it finds the session
    // paused; the Show in MakeHud's first frame found it running.
    Skarrow_GameSession_set_IsPaused(m_Session, true, nullptr);
    qorv::codegen::CallVirtual<void>(hud, Skarrow_RunHudScreen_Show_Slot);
    // 0.75 s of real time: 3 − 1.75 × 0.75 = 1.6875 left, shown as "2" at 1.156 times its size.
    Frames(3, 0.25);
    // The countdown would end after 3 / 1.75, about 1.71 s. At 1.6875 left the "2" has grown by
    // half of 2 - 1.6875, which gives the scale 1.156.
    ASSERT_TRUE(hud->countdownActive);
    Image frame(kHudFrameWidth, kHudFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("RunHudCountdownGLES.png")), 0);
}
} // namespace
