// The in-run HUD over a code-built prefab (a plain panel with the score, coin, multiplier and
// countdown labels, their boxes and the two gauges) in the running engine on a test clock that
// the tests advance frame by frame: the box layouts at their text-length thresholds, the countdown
// in unscaled real time, the multiplier's count-up, the gauges' needles, lamps, bonus points and
// timed hides; beside it the fixed text label.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Managed/Skarrow/Tests/Screens/ItemButtonsTestSupport.h"
#include "Skarrow/FixedTextLabel.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/HudMessage.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunHudScreen.h"
#include "Skarrow/ScoreBonusPowerup.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextId.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace
{
using Hud = Skarrow_RunHudScreen_t;
using Label = Skarrow_UILabel_t;
using Widget = Skarrow_UIWidget_t;

double g_HudClock = 0.0;
double HudClock()
{
    return g_HudClock;
}

std::string Text(Label* label)
{
    std::string out;
    QorvString* text = Skarrow_UILabel_get_text(label, nullptr);
    for (int32_t i = 0; text != nullptr && i < text->length; ++i)
        out += char(text->chars[i]);
    return out;
}

// The gauge angle table the HUD uses for both gauges.
constexpr int32_t kAngles[4] = {70, 25, -20, -65};

class RunHud : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_HudClock = 500.0;
        TimeManager::SetClock(&HudClock);
        SkarrowUIScreenTest::SetUp();
        Skarrow_ScreenController_set_IsGameRunning(true, nullptr);
        // Fresh run statistics and a level-1 profile without doubling for every case.
        Skarrow_GameStats_Statics(GameClass("GameStats"))->instance = nullptr;
        Profile()->key7 = 0;
        Skarrow_PlayerProfile_SetScoreDoubling(Profile(), false, nullptr);
    }
    void TearDown() override
    {
        Skarrow_ScoreBonusPowerup_Statics(GameClass("ScoreBonusPowerup"))->isActive = false;
        Skarrow_ScreenController_set_IsGameRunning(true, nullptr);
        Skarrow_GameStats_Statics(GameClass("GameStats"))->instance = nullptr;
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }

    // Frames of `seconds` of the test clock each.
    static void Frames(int32_t count, double seconds)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            g_HudClock += seconds;
            RunFrames(1);
        }
    }

    Label* AddLabel(const char* name, GameObject* parent, float x = 0.0f)
    {
        auto* label = AddScript<Label>(Make(name, parent), GameClass("UILabel"));
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(label))->GetTransform(),
                         Vector3f(x, 0, 0));
        return label;
    }
    Widget* AddWidget(const char* name, GameObject* parent, int32_t width)
    {
        auto* widget = AddScript<Widget>(Make(name, parent), GameClass("UIWidget"));
        Skarrow_UIWidget_SetDimensions(widget, width, 20, nullptr);
        return widget;
    }
    template <class T> QorvArray* Three(QorvClass* klass, GameObject* parent, const char* name)
    {
        QorvArray* parts = qorv::codegen::NewArray(klass, 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            const std::string part = std::string(name) + std::to_string(i + 1);
            qorv::codegen::ArrayElement<T*>(parts, i) = AddScript<T>(Make(part.c_str(), parent), klass);
        }
        return parts;
    }
    // A gauge: its root with a panel, the needle, three fills, number labels and flashes, a frame.
    void AddGauge(Hud* hud, bool a, GameObject* parent)
    {
        GameObject* root = MakeWithPanel(a ? "GaugeA" : "GaugeB", parent);
        auto* managedRoot = Managed<VexelEngine_GameObject_t>(root);
        auto* panel = reinterpret_cast<Skarrow_UIRect_t*>(
            Scripting::GetOrCreateManagedObject(&root->GetComponentAtIndex(root->GetComponentCount() - 1)));
        auto* needle = Managed<VexelEngine_Transform_t>(Make("Needle", root)->GetTransform());
        QorvArray* fills = Three<Widget>(GameClass("UIWidget"), root, "Fill");
        QorvArray* labels = Three<Label>(GameClass("UILabel"), root, "Number");
        QorvArray* flashes = Three<Widget>(GameClass("UIWidget"), root, "Flash");
        Widget* frame = AddWidget("Frame", root, 80);
        if (a)
        {
            hud->gaugeARoot = managedRoot, hud->gaugeAPanel = panel, hud->gaugeANeedle = needle;
            hud->gaugeAFillLamps = fills, hud->gaugeANumberLabels = labels, hud->gaugeAFlashLamps = flashes;
            hud->gaugeAFrame = frame;
        }
        else
        {
            hud->gaugeBRoot = managedRoot, hud->gaugeBPanel = panel, hud->gaugeBNeedle = needle;
            hud->gaugeBFillLamps = fills, hud->gaugeBNumberLabels = labels, hud->gaugeBFlashLamps = flashes;
            hud->gaugeBFrame = frame;
        }
    }
    // The HUD prefab over the scene's game session; its Start runs in the first frame and shows it.
    Hud* MakeHud()
    {
        if (m_Session == nullptr)
            m_Session = MakeSession();
        GameObject* root = MakeWithPanel("Run HUD");
        Label* score = AddLabel("Score", root, 100.0f);
        GameObject* icon = Make("Score Icon", root);
        SetLocalPosition(*icon->GetTransform(), Vector3f(60, 5, 0));
        Widget* scoreBox = AddWidget("Score Box", root, 120);
        Label* multiplier = AddLabel("Multiplier", root);
        Widget* multiplierBox = AddWidget("Multiplier Box", root, 34);
        Label* coins = AddLabel("Coins", root);
        Widget* coinsBox = AddWidget("Coins Box", root, 64);
        Label* title = AddLabel("Countdown Title", root);
        Label* number = AddLabel("Countdown Number", root);
        auto* hud = AddScript<Hud>(root, GameClass("RunHudScreen"));
        hud->scoreLabel = score;
        hud->scoreIcon = Managed<VexelEngine_Transform_t>(icon->GetTransform());
        hud->scoreBox = scoreBox;
        hud->multiplierLabel = multiplier;
        hud->multiplierBox = multiplierBox;
        hud->coinsLabel = coins;
        hud->coinsBox = coinsBox;
        hud->countdownTitleLabel = title;
        hud->countdownNumberLabel = number;
        hud->itemButtons = SkarrowItemButtonsTesting::MakeItemButtons(root);
        AddGauge(hud, true, root);
        AddGauge(hud, false, root);
        Frames(1, 1.0 / 30.0);
        return hud;
    }
    Skarrow_GameSession_t* MakeSession()
    {
        return AddScript<Skarrow_GameSession_t>(Make("Session"), GameClass("GameSession"));
    }
    static Skarrow_GameStats_t* Stats() { return Skarrow_GameStats_get_Instance(nullptr); }
    static Skarrow_PlayerProfile_t* Profile() { return Skarrow_PlayerProfile_get_Instance(nullptr); }
    static float X(void* component)
    {
        return VexelEngine_Transform_get_localPosition(
                   SkarrowUI::TransformOf(reinterpret_cast<QorvObject*>(component)), nullptr)
            .x;
    }
    static int32_t Width(Widget* widget) { return Skarrow_UIWidget_get_width(widget, nullptr); }
    static ColorRGBAf ColourOf(void* widget)
    {
        return Skarrow_UIWidget_get_color(reinterpret_cast<Widget*>(widget), nullptr);
    }
    static bool Active(VexelEngine_GameObject_t* go)
    {
        return VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr);
    }
    template <class T> static T* At(QorvArray* parts, int32_t i)
    {
        return qorv::codegen::ArrayElement<T*>(parts, i);
    }

    Skarrow_GameSession_t* m_Session = nullptr;
};

// Score, coins and multiplier at their layout thresholds: the score's icon and label move 11 units
// left and its box widens by 11 from the seventh digit on; the coin box is 64 for one digit and
// 12 wider per further digit; the multiplier box is 34, 44 and 50 for texts of 2, 3 and 4 or more.
TEST_F(RunHud, TheScoreCoinAndMultiplierBoxesFollowTheirTextLengths)
{
    Hud* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(Skarrow_RunHudScreen_get_Instance(nullptr)),
              reinterpret_cast<QorvObject*>(hud));

    struct ScoreCase
    {
        int32_t score;
        const char* text;
        float shift;
    };
    for (const ScoreCase& c :
         {ScoreCase{42, "000042", 0}, ScoreCase{999999, "999999", 0}, ScoreCase{1000000, "1000000", 11},
          ScoreCase{2147483647, "2147483647", 44}, ScoreCase{7, "000007", 0}})
    {
        Stats()->score = c.score;
        Frames(1, 1.0 / 30.0);
        EXPECT_EQ(Text(hud->scoreLabel), c.text) << c.score;
        EXPECT_FLOAT_EQ(X(hud->scoreLabel), 100.0f - c.shift) << c.score;
        EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(hud->scoreIcon, nullptr).x, 60.0f - c.shift)
            << c.score;
        EXPECT_EQ(Width(hud->scoreBox), 120 + int32_t(c.shift)) << c.score;
    }

    struct CoinCase
    {
        int32_t coins;
        int32_t width;
    };
    for (const CoinCase& c : {CoinCase{9, 64}, CoinCase{10, 76}, CoinCase{100, 88}, CoinCase{5, 64}})
    {
        Skarrow_GameStats_set_RunCoins(Stats(), c.coins, nullptr);
        EXPECT_EQ(Text(hud->coinsLabel), std::to_string(c.coins));
        EXPECT_EQ(Width(hud->coinsBox), c.width) << c.coins;
    }

    // The profile's multiplier: level 1 ("x1"), then 2 ("x2"); level 30 doubled ("x60"); with the start
    // bonus, a level-3 score booster and the score bonus power-up, doubled ("x104").
    Skarrow_PlayerProfile_t* profile = Profile();
    Skarrow_PlayerProfile_RaiseProfileChanged(profile, nullptr);
    EXPECT_EQ(Text(hud->multiplierLabel), "x1");
    EXPECT_EQ(Width(hud->multiplierBox), 34);
    // A mission set completed during the run raises the level, the multiplier's base.
    Skarrow_PlayerProfile_SetMissionSet(profile, 1, 3, false, nullptr);
    EXPECT_EQ(Text(hud->multiplierLabel), "x2");
    profile->key7 = 29;
    Skarrow_PlayerProfile_SetScoreDoubling(profile, true, nullptr);
    EXPECT_EQ(Text(hud->multiplierLabel), "x60");
    EXPECT_EQ(Width(hud->multiplierBox), 44);
    Stats()->startBonus = true;
    Stats()->boostActive = true;
    Stats()->boostLevel = 3;
    Skarrow_ScoreBonusPowerup_Statics(GameClass("ScoreBonusPowerup"))->isActive = true;
    Skarrow_PlayerProfile_RaiseProfileChanged(profile, nullptr);
    EXPECT_EQ(Text(hud->multiplierLabel), "x104");
    EXPECT_EQ(Width(hud->multiplierBox), 50);
}

// Score added after the HUD's update in a frame (a pickup that a coroutine collects, such as one the
// magnet pulls in) shows in that frame: the late update refreshes the label; an unchanged score
// leaves it as it is.
TEST_F(RunHud, ScoreAddedAfterTheUpdateShowsInTheSameFrame)
{
    Hud* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    Stats()->score = 120;
    Frames(1, 1.0 / 30.0);
    ASSERT_EQ(Text(hud->scoreLabel), "000120");
    Stats()->score = 780;
    Skarrow_RunHudScreen_LateUpdate(hud, nullptr);
    EXPECT_EQ(Text(hud->scoreLabel), "000780");
    EXPECT_EQ(hud->lastScore, 780);
    Skarrow_RunHudScreen_LateUpdate(hud, nullptr);
    EXPECT_EQ(Text(hud->scoreLabel), "000780");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// With a score booster on and no doubling the label counts from what it shows up to the profile's
// multiplier, one step per half second of game time.
TEST_F(RunHud, ABoostedMultiplierCountsUpOneStepPerHalfSecond)
{
    Hud* hud = MakeHud();
    Stats()->boostActive = true;
    Stats()->boostLevel = 3;
    ASSERT_EQ(Skarrow_PlayerProfile_get_ScoreMultiplier(Profile(), nullptr), 8);
    Skarrow_UILabel_set_text(hud->multiplierLabel, qorv::codegen::NewString("x3"), nullptr);
    std::vector<std::string> shown;
    for (int32_t frame = 0; frame < 40; ++frame)
    {
        Frames(1, 0.1);
        if (shown.empty() || shown.back() != Text(hud->multiplierLabel))
            shown.push_back(Text(hud->multiplierLabel));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"x3", "x4", "x5", "x6", "x7", "x8"}));
    // Five steps at 0.5 s each, plus the frame where the timer passes 1.
    Skarrow_UILabel_set_text(hud->multiplierLabel, qorv::codegen::NewString("x6"), nullptr);
    hud->multiplierCountDone = false;
    hud->multiplierTimer = 0.0f;
    int32_t framesToSeven = 0;
    while (Text(hud->multiplierLabel) == "x6" && framesToSeven < 20)
    {
        Frames(1, 0.1);
        ++framesToSeven;
    }
    EXPECT_EQ(framesToSeven, 6) << "one step after the timer passes 1 at 2 per second";
}

// The unscaled clock hands out whole milliseconds, halves to the even neighbour, and carries the
// rest: steps of 0.4 ms give 0, 1, 0, 1, 0 ms (carries 0.4, -0.2, 0.2, -0.4, 0).
TEST_F(RunHud, TheUnscaledClockHandsOutWholeMillisecondsAndCarriesTheRest)
{
    Hud* hud = MakeHud();
    hud->realTimeStarted = false;
    EXPECT_FLOAT_EQ(Skarrow_RunHudScreen_GetUnscaledDelta(hud, nullptr), 0.0f);
    std::vector<float> deltas;
    for (int32_t i = 0; i < 5; ++i)
    {
        g_HudClock += 0.0004;
        deltas.push_back(Skarrow_RunHudScreen_GetUnscaledDelta(hud, nullptr));
    }
    const std::vector<float> expected{0.0f, 0.001f, 0.0f, 0.001f, 0.0f};
    ASSERT_EQ(deltas.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(deltas[i], expected[i], 1e-6f) << i;
    // The clock never runs backwards.
    g_HudClock -= 1.0;
    EXPECT_FLOAT_EQ(Skarrow_RunHudScreen_GetUnscaledDelta(hud, nullptr), 0.0f);
}

// Shown while the session is paused (back from the pause menu) the HUD counts 3, 2, 1 in real time
// whatever the time scale, each number growing from its base scale, and unpauses the session once
// the time left passes below 0, about 1.71 s later; time spent in the background never counts.
TEST_F(RunHud, TheResumeCountdownShowsThreeTwoOneInRealTimeAndThenUnpauses)
{
    Hud* hud = MakeHud();
    Skarrow_GameSession_t* session = m_Session;
    Skarrow_GameSession_set_IsPaused(session, true, nullptr);
    Frames(1, 0.1);
    qorv::codegen::CallVirtual<void>(hud, Skarrow_RunHudScreen_Show_Slot);
    ASSERT_TRUE(hud->countdownActive);
    VexelEngine_Transform_set_localScale(SkarrowUI::TransformOf(hud->countdownNumberLabel), Vector3f(2, 2, 2),
                                         nullptr);

    // The game goes to the background for a minute: no frame runs, and the return starts the
    // countdown's clock again.
    Skarrow_RunHudScreen_OnApplicationPause(hud, true, nullptr);
    g_HudClock += 60.0;
    Skarrow_RunHudScreen_OnApplicationPause(hud, false, nullptr);

    std::vector<std::string> numbers;
    int32_t frames = 0;
    float largest = 0.0f;
    while (hud->countdownActive && frames < 100)
    {
        Frames(1, 0.05);
        ++frames;
        EXPECT_TRUE(Skarrow_GameSession_get_IsPaused(session, nullptr) || !hud->countdownActive);
        if (hud->countdownActive && (numbers.empty() || numbers.back() != Text(hud->countdownNumberLabel)))
            numbers.push_back(Text(hud->countdownNumberLabel));
        if (hud->countdownActive)
            largest = std::max(largest, VexelEngine_Transform_get_localScale(
                                            SkarrowUI::TransformOf(hud->countdownNumberLabel), nullptr)
                                            .x);
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"3", "2", "1"}));
    // The first frame after the return starts the clock (0 s); 3 / 1.75 s later it passes below 0.
    EXPECT_EQ(frames, 1 + int32_t(std::ceil(3.0 / 1.75 / 0.05)));
    EXPECT_FALSE(Skarrow_GameSession_get_IsPaused(session, nullptr));
    EXPECT_EQ(Text(hud->countdownNumberLabel), "");
    EXPECT_FALSE(VexelEngine_Behaviour_get_enabled_Wrapper(
        reinterpret_cast<VexelEngine_Behaviour_t*>(hud->countdownNumberLabel), nullptr));
    EXPECT_GT(largest, 2.8f) << "each number grows towards 1.5 times its base scale";
    EXPECT_LE(largest, 3.0f);

    // While the pause menu holds the game the countdown waits.
    Skarrow_GameSession_set_IsPaused(session, true, nullptr);
    qorv::codegen::CallVirtual<void>(hud, Skarrow_RunHudScreen_Show_Slot);
    Skarrow_ScreenController_set_IsGameRunning(false, nullptr);
    Frames(60, 0.05);
    EXPECT_TRUE(hud->countdownActive);
    EXPECT_TRUE(Skarrow_GameSession_get_IsPaused(session, nullptr));
}

// Three head starts: each lights its lamp, swings gauge A's needle to the level's angle and adds
// the use's bonus points (1000, 400, 250); gauge B appears dimmed beside it.
TEST_F(RunHud, AThirdHeadStartLightsLampThreeSwingsToTheLastAngleAndAdds250Points)
{
    Hud* hud = MakeHud();
    EXPECT_EQ(hud->stateA, 2);
    EXPECT_EQ(hud->stateB, 2);
    EXPECT_FALSE(Active(hud->gaugeARoot)) << "a hidden gauge is inactive after the first reset";
    const int32_t pendingBefore = Skarrow_GameStats_get_PendingBonus(Stats(), nullptr);
    const int32_t bonus[3] = {1000, 400, 250};
    for (int32_t use = 1; use <= 3; ++use)
    {
        const int32_t before = Skarrow_GameStats_get_PendingBonus(Stats(), nullptr);
        SkarrowItemButtonsTesting::RaiseHeadstartUsed(use);
        EXPECT_EQ(Skarrow_GameStats_get_PendingBonus(Stats(), nullptr) - before, bonus[use - 1]) << use;
        Frames(30, 0.05);
        EXPECT_NEAR(hud->gaugeANeedleAngle, float(kAngles[use]), 1e-3f) << use;
        EXPECT_NEAR(VexelEngine_Transform_get_localEulerAngles(hud->gaugeANeedle, nullptr).z,
                    std::fmod(float(kAngles[use]) + 360.0f, 360.0f), 1e-2f);
    }
    EXPECT_EQ(Skarrow_GameStats_get_PendingBonus(Stats(), nullptr) - pendingBefore, 1650);
    EXPECT_EQ(hud->gaugeALevel, 3);
    EXPECT_EQ(hud->stateA, 1);
    EXPECT_EQ(hud->stateB, 0);
    EXPECT_TRUE(Active(hud->gaugeARoot));
    EXPECT_NEAR(Skarrow_UIPanel_get_alpha(reinterpret_cast<Skarrow_UIPanel_t*>(hud->gaugeAPanel), nullptr),
                1.0f, 1e-5f);
    EXPECT_NEAR(Skarrow_UIPanel_get_alpha(reinterpret_cast<Skarrow_UIPanel_t*>(hud->gaugeBPanel), nullptr),
                0.35f, 1e-5f);
    const ColorRGBAf lit(254.0f / 255.0f, 235.0f / 255.0f, 0.0f, 1.0f);
    for (int32_t i = 0; i < 3; ++i)
    {
        const ColorRGBAf fill = ColourOf(At<Widget>(hud->gaugeAFillLamps, i));
        EXPECT_NEAR(fill.g, lit.g, 1e-4f) << "lamp " << i + 1 << " lit after its flash";
        EXPECT_EQ(Skarrow_UILabel_get_effectStyle(At<Label>(hud->gaugeANumberLabels, i), nullptr),
                  Skarrow_UILabel_Effect_None);
        EXPECT_EQ(Skarrow_UIWidget_get_width(At<Widget>(hud->gaugeAFlashLamps, i), nullptr), 61);
        EXPECT_NEAR(ColourOf(At<Widget>(hud->gaugeAFlashLamps, i)).a, 0.0f, 1e-4f);
    }
    // A bonus of an unknown use adds nothing; the stats refuse a negative amount.
    const int32_t pending = Skarrow_GameStats_get_PendingBonus(Stats(), nullptr);
    SkarrowItemButtonsTesting::RaiseHeadstartUsed(4);
    Skarrow_GameStats_AddBonusPoints(Stats(), -50, nullptr);
    EXPECT_EQ(Skarrow_GameStats_get_PendingBonus(Stats(), nullptr), pending);
}

// A score booster schedules the gauges' hide: 3 s when both boost buttons are used up, 5 s while
// one is still offered, and a second booster within the wait starts it again.
TEST_F(RunHud, TheGaugesHideThreeOrFiveSecondsAfterTheLastScoreBooster)
{
    Hud* hud = MakeHud();
    struct HideCase
    {
        bool buttonOffered;
        double secondBoosterAt; // 0: none
        double hiddenBy;        // seconds after the first booster
    };
    for (const HideCase& c : {HideCase{false, 0.0, 3.0}, HideCase{true, 0.0, 5.0}, HideCase{false, 2.0, 5.0}})
    {
        SkarrowItemButtonsTesting::SetShown(hud->itemButtons->headstartButton, c.buttonOffered);
        SkarrowItemButtonsTesting::SetShown(hud->itemButtons->boosterButton, false);
        SkarrowItemButtonsTesting::RaiseBoosterUsed(1);
        EXPECT_EQ(hud->stateB, 1);
        EXPECT_EQ(hud->stateA, 0);
        double elapsed = 0.0;
        bool second = false;
        while (elapsed < c.hiddenBy - 0.3)
        {
            Frames(1, 0.1);
            elapsed += 0.1;
            if (c.secondBoosterAt > 0.0 && !second && elapsed >= c.secondBoosterAt - 1e-6)
            {
                SkarrowItemButtonsTesting::RaiseBoosterUsed(2);
                second = true;
            }
        }
        EXPECT_EQ(hud->stateB, 1) << "still shown at " << elapsed << " s, case " << c.hiddenBy;
        EXPECT_TRUE(Active(hud->gaugeBRoot));
        Frames(10, 0.1);
        EXPECT_EQ(hud->stateB, 2) << "hidden by " << c.hiddenBy << " s";
        EXPECT_EQ(hud->stateA, 2);
        EXPECT_FALSE(Active(hud->gaugeBRoot));
        EXPECT_FALSE(Active(hud->gaugeARoot));
    }
}

// A head start while gauge B is hidden with level 2 brings B back in use at once, lamps 1 and 2
// lit without a flash and its needle at the second angle, and it hides again 5 s later.
TEST_F(RunHud, AHeadStartReshowsTheHiddenScoreBoosterGaugeAtItsLevel)
{
    Hud* hud = MakeHud();
    SkarrowItemButtonsTesting::SetShown(hud->itemButtons->headstartButton, false);
    SkarrowItemButtonsTesting::SetShown(hud->itemButtons->boosterButton, false);
    SkarrowItemButtonsTesting::RaiseBoosterUsed(1);
    SkarrowItemButtonsTesting::RaiseBoosterUsed(2);
    Frames(40, 0.1);
    ASSERT_EQ(hud->stateB, 2);
    ASSERT_EQ(hud->gaugeBLevel, 2) << "a hidden gauge B keeps its level";
    EXPECT_NEAR(hud->gaugeBNeedleAngle, float(kAngles[0]), 1e-4f) << "the reset needle";

    SkarrowItemButtonsTesting::RaiseHeadstartUsed(1);
    EXPECT_EQ(hud->stateB, 1);
    EXPECT_TRUE(Active(hud->gaugeBRoot));
    EXPECT_NEAR(hud->gaugeBNeedleAngle, float(kAngles[2]), 1e-4f) << "at once, without a swing";
    const ColorRGBAf lit(96.0f / 255.0f, 214.0f / 255.0f, 1.0f, 1.0f);
    EXPECT_NEAR(ColourOf(At<Widget>(hud->gaugeBFillLamps, 0)).r, lit.r, 1e-4f);
    EXPECT_NEAR(ColourOf(At<Widget>(hud->gaugeBFillLamps, 1)).r, lit.r, 1e-4f);
    EXPECT_NEAR(ColourOf(At<Widget>(hud->gaugeBFillLamps, 2)).a, 102.0f / 255.0f, 1e-4f)
        << "lamp 3 stays unlit";
    Frames(45, 0.1);
    EXPECT_EQ(hud->stateB, 1) << "4.5 s later";
    Frames(10, 0.1);
    EXPECT_EQ(hud->stateB, 2);
    EXPECT_EQ(hud->stateA, 2);
}

// Resuming from the pause restarts a needle from where it stopped; a needle at its target stays.
TEST_F(RunHud, ResumingRestartsAStoppedNeedleFromItsAngle)
{
    Hud* hud = MakeHud();
    Skarrow_GameSession_t* session = m_Session;
    SkarrowItemButtonsTesting::RaiseHeadstartUsed(2);
    Frames(6, 0.05);
    const float halfway = hud->gaugeANeedleAngle;
    EXPECT_LT(halfway, float(kAngles[0]));
    EXPECT_GT(halfway, float(kAngles[2]));
    Skarrow_GameSession_set_IsPaused(session, true, nullptr);
    Frames(10, 0.05);
    EXPECT_FLOAT_EQ(hud->gaugeANeedleAngle, halfway) << "the scaled time stops while paused";
    Skarrow_GameSession_set_IsPaused(session, false, nullptr);
    Frames(30, 0.05);
    EXPECT_NEAR(hud->gaugeANeedleAngle, float(kAngles[2]), 1e-3f);
    Skarrow_GameSession_set_IsPaused(session, true, nullptr);
    Skarrow_GameSession_set_IsPaused(session, false, nullptr);
    Frames(10, 0.05);
    EXPECT_NEAR(hud->gaugeANeedleAngle, float(kAngles[2]), 1e-3f);
}

// The hoverboard's messages reach the HUD message as "<text>|1|0"; once the HUD is gone they no
// longer do.
TEST_F(RunHud, TheHoverboardsMessagesShowOnTheHudMessage)
{
    using TextList = System_Collections_Generic_List_1_String_t;
    auto* board = AddScript<Skarrow_Hoverboard_t>(Make("Hoverboard"), GameClass("Hoverboard"));
    Hud* hud = MakeHud();
    TextList* shown = Skarrow_HudMessage_get_Shown(nullptr);
    const int32_t before = shown->_size;
    Skarrow_Hoverboard_RaiseMessage(board, qorv::codegen::NewString("Board 7 - Given"), nullptr);
    ASSERT_EQ(shown->_size, before + 1);
    QorvString* last = qorv::corlib::ListOps<TextList, QorvString*>::Get(shown, before);
    std::string text;
    for (int32_t i = 0; last != nullptr && i < last->length; ++i)
        text += char(last->chars[i]);
    EXPECT_EQ(text, "Board 7 - Given|1|0");
    DestroyObjectImmediate(GameObjectOf(reinterpret_cast<QorvObject*>(hud)));
    Skarrow_Hoverboard_RaiseMessage(board, qorv::codegen::NewString("Again"), nullptr);
    EXPECT_EQ(shown->_size, before + 1);
}

// The fixed label shows its localized text; without a label the behaviour does nothing.
TEST_F(RunHud, TheFixedTextLabelShowsItsLocalizedText)
{
    GameObject* root = MakeWithPanel("Fixed");
    Label* label = AddLabel("Label", root);
    auto* fixed = AddScript<Skarrow_FixedTextLabel_t>(root, GameClass("FixedTextLabel"));
    fixed->label = label;
    AddScript<Skarrow_FixedTextLabel_t>(Make("Without label"), GameClass("FixedTextLabel"));
    Frames(1, 0.05);
    QorvString* expected = Skarrow_Strings_Get(Skarrow_TextId_FixedLabelText, nullptr);
    ASSERT_NE(expected, nullptr);
    std::string text;
    for (int32_t i = 0; i < expected->length; ++i)
        text += char(expected->chars[i]);
    EXPECT_EQ(Text(label), text);
    EXPECT_FALSE(text.empty());
}
} // namespace

namespace
{
// A gauge used again while it fades out stays shown: the older fade to hidden stops instead of
// resetting the gauge at its end, and a lamp tween of before a reset never colours the reset lamp.
TEST_F(RunHud, AGaugeUsedAgainWhileFadingOutStaysShown)
{
    Hud* hud = MakeHud();
    SkarrowItemButtonsTesting::RaiseHeadstartUsed(1);
    Frames(20, 0.05);
    ASSERT_EQ(hud->stateA, 1);
    Skarrow_RunHudScreen_FadeOutGauges(hud, nullptr);
    Frames(2, 0.05);
    SkarrowItemButtonsTesting::RaiseHeadstartUsed(2);
    Frames(20, 0.05);
    EXPECT_EQ(hud->stateA, 1);
    EXPECT_TRUE(Active(hud->gaugeARoot));
    EXPECT_NEAR(Skarrow_UIPanel_get_alpha(reinterpret_cast<Skarrow_UIPanel_t*>(hud->gaugeAPanel), nullptr),
                1.0f, 1e-5f);
    EXPECT_EQ(hud->gaugeALevel, 2);

    // A reset in the middle of a lamp's flash leaves the lamp unlit.
    SkarrowItemButtonsTesting::RaiseHeadstartUsed(3);
    Frames(2, 0.05);
    Skarrow_RunHudScreen_OnRunReset(hud, nullptr);
    Frames(20, 0.05);
    EXPECT_NEAR(ColourOf(At<Widget>(hud->gaugeAFillLamps, 2)).a, 102.0f / 255.0f, 1e-4f);
    EXPECT_EQ(Skarrow_UIWidget_get_width(At<Widget>(hud->gaugeAFlashLamps, 2), nullptr), 40);
}
} // namespace
