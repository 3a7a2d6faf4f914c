// The run results screen over the screen controller's fixture: the coin count's durations and the
// coins credited once, the highscore only for a strictly higher final score, a tap mid-count, the
// rating prompt every 15th result after an update, and the interstitial decision with its period
// and offset settings (Managed/Skarrow/Screens/RunResultsScreen.decl).
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProfileNeighbours.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/RunResultsScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "mscorlib/DateTime.h"

namespace SkarrowRunResultsScreenTests
{
namespace Texts = SkarrowScreenTexts;
using StringOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;
constexpr int32_t kIphone = 8;

class RunResults : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        AddPrefab(Texts::kPopupPrefix, "RatingPopup");
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "RunResults",
                                                   "The results' texts.\n[76] Score\n[77] Coins\n[79] Total\n"
                                                   "[80] Play again\n[81] Best\n");
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        m_SavedCoins = Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr);
        m_SavedHighscore = Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr);
        m_Stats = Skarrow_GameStats_get_Instance(nullptr);
        Skarrow_GameStats_ResetRun(m_Stats, nullptr);
        m_Missions = Skarrow_MissionManager_get_Instance(nullptr);
        m_Missions->recording = true;
        StringOps::Clear(Skarrow_MissionManager_get_Calls(m_Missions, nullptr));
        m_Settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        Skarrow_ProfileNeighbours_ResetAnswers(nullptr);
        Skarrow_InterstitialManager_ResetForTests(nullptr);
        DeviceUtilityStandIn::Reset();
        SetRuntimePlatformForTests(-1);
        Step(0.02, 4);
        Switch(Texts::kMainScreenName);
        Step(0.02);

        GameObject* go = Make("RunResultsScreen", m_Root);
        go->SetActive(false);
        m_Screen = AddScript<Skarrow_RunResultsScreen_t>(go, GameClass("RunResultsScreen"));
        m_Screen->scoreLabel = Label(go, "Score");
        m_Screen->coinsLabel = Label(go, "Coins");
        m_Screen->totalLabel = Label(go, "Total");
        m_Screen->label76 = Label(go, "L76");
        m_Screen->label80 = Label(go, "L80");
        m_Screen->coinIcon = AddScript<Skarrow_UISprite_t>(Make("Icon", go), GameClass("UISprite"));
        m_Screen->replayLabel = Label(go, "Replay");
        GameObject* replay = Make("ReplayArea", go);
        replay->SetActive(false);
        m_Screen->replayArea = Managed<VexelEngine_GameObject_t>(replay);
        GameObject* callout = Make("Callout", go);
        m_Screen->callout = Managed<VexelEngine_GameObject_t>(callout);
        go->SetActive(true);
    }
    void TearDown() override
    {
        Skarrow_PlayerProfile_set_Coins(m_Profile, m_SavedCoins, nullptr);
        Skarrow_PlayerProfile_set_Highscore(m_Profile, m_SavedHighscore, nullptr);
        Skarrow_GameStats_ResetRun(m_Stats, nullptr);
        m_Missions->recording = false;
        StringOps::Clear(Skarrow_MissionManager_get_Calls(m_Missions, nullptr));
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        Skarrow_ProfileNeighbours_ResetAnswers(nullptr);
        Skarrow_InterstitialManager_ResetForTests(nullptr);
        DeviceUtilityStandIn::Reset();
        SetRuntimePlatformForTests(-1);
        m_Texts.reset();
        ControllerScene::TearDown();
        m_ProfileFiles.reset();
    }
    Skarrow_UILabel_t* Label(GameObject* parent, const char* name)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    std::string MissionReports() const
    {
        std::string out;
        auto* calls = Skarrow_MissionManager_get_Calls(m_Missions, nullptr);
        for (int32_t i = 0; i < StringOps::Count(calls); ++i)
            out += Utf8(StringOps::Get(calls, i)) + ";";
        StringOps::Clear(calls);
        return out;
    }
    // One result: the score, the run's coins, the transfer and the tap that ends the count.
    void Result(int32_t score, int32_t coins)
    {
        Skarrow_GameStats_set_RunCoins(m_Stats, coins, nullptr);
        Skarrow_RunResultsScreen_SetScore(m_Screen, score, nullptr);
        Skarrow_RunResultsScreen_BeginCoinTransfer(m_Screen, nullptr);
        Skarrow_RunResultsScreen_SkipCount(m_Screen, nullptr);
    }
    bool CalloutShown() const
    {
        return static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(m_Screen->callout)))->IsActive();
    }
    int32_t Coins() const { return Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr); }
    void Setting(const char* key, int32_t value)
    {
        Skarrow_OnlineSettings_SetValue(m_Settings, Text(key), Text(std::to_string(value).c_str()), nullptr);
    }
    int32_t PendingOfKind(int32_t kind) const
    {
        QorvArray* all = Skarrow_PendingRewards_GetAll(nullptr);
        int32_t count = 0;
        for (int32_t i = 0; all != nullptr && i < qorv::codegen::ArrayLength(all); ++i)
            if (qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(all, i)->kind == kind)
                ++count;
        return count;
    }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    Skarrow_GameStats_t* m_Stats = nullptr;
    Skarrow_MissionManager_t* m_Missions = nullptr;
    Skarrow_OnlineSettings_t* m_Settings = nullptr;
    Skarrow_RunResultsScreen_t* m_Screen = nullptr;
    int32_t m_SavedCoins = 0;
    int32_t m_SavedHighscore = 0;
};

TEST_F(RunResults, TheCountLastsItsDelayAndDurationAndTheCoinsAreCreditedOnce)
{
    EXPECT_EQ("Score", LabelText(m_Screen->label76));
    EXPECT_EQ("Play again", LabelText(m_Screen->label80));
    struct Case
    {
        int32_t coins;
        float duration;
    };
    for (const Case& c : {Case{0, 0.3f}, Case{250, 2.0f}, Case{50, 1.15f}})
    {
        const int32_t before = Coins();
        Skarrow_GameStats_set_RunCoins(m_Stats, c.coins, nullptr);
        Skarrow_RunResultsScreen_SetScore(m_Screen, 1000, nullptr);
        EXPECT_EQ("1000", LabelText(m_Screen->scoreLabel));
        Skarrow_RunResultsScreen_BeginCoinTransfer(m_Screen, nullptr);
        EXPECT_EQ(before + c.coins, Coins()) << "the coins are credited at once";
        EXPECT_NEAR(c.duration, m_Screen->countDuration, 1e-4f) << c.coins;
        EXPECT_EQ("report 78 " + std::to_string(c.coins) + " -1;", MissionReports());
        EXPECT_FALSE(CalloutShown());
        EXPECT_EQ("0", LabelText(m_Screen->coinsLabel));
        // The count runs for 1.2 s plus the duration, in frames of 0.05 s.
        double elapsed = 0.0;
        while (m_Screen->counting && elapsed < 5.0)
        {
            Step(0.05);
            elapsed += 0.05;
        }
        EXPECT_NEAR(1.2 + c.duration, elapsed, 0.11) << c.coins;
        EXPECT_TRUE(CalloutShown());
        EXPECT_EQ(std::to_string(c.coins), LabelText(m_Screen->coinsLabel));
        EXPECT_EQ(std::to_string(before + c.coins), LabelText(m_Screen->totalLabel));
        EXPECT_EQ(std::to_string(m_Screen->finalScore), LabelText(m_Screen->scoreLabel));

        // A popup above closing asks again: nothing more is credited or reported.
        Skarrow_RunResultsScreen_BeginCoinTransfer(m_Screen, nullptr);
        EXPECT_EQ(before + c.coins, Coins());
        EXPECT_FALSE(m_Screen->counting);
        EXPECT_EQ("", MissionReports());
    }
    EXPECT_EQ(3, Skarrow_ProfileNeighbours_Statics(GameClass("ProfileNeighbours"))->RatePromptRuns);
}

TEST_F(RunResults, ATapMidCountShowsTheFinalValuesAndEndsTheCount)
{
    const int32_t before = Coins();
    Skarrow_GameStats_set_RunCoins(m_Stats, 120, nullptr);
    Skarrow_RunResultsScreen_SetScore(m_Screen, 500, nullptr);
    Skarrow_RunResultsScreen_BeginCoinTransfer(m_Screen, nullptr);
    Step(0.05, 30);
    ASSERT_TRUE(m_Screen->counting);
    const std::string midway = LabelText(m_Screen->coinsLabel);
    EXPECT_NE("0", midway);
    EXPECT_NE("120", midway);
    Skarrow_RunResultsScreen_SkipCount(m_Screen, nullptr);
    EXPECT_FALSE(m_Screen->counting);
    EXPECT_EQ("120", LabelText(m_Screen->coinsLabel));
    EXPECT_EQ(std::to_string(before + 120), LabelText(m_Screen->totalLabel));
    EXPECT_EQ(std::to_string(500 + Skarrow_GameStats_ScaleByLevel(120, nullptr)), LabelText(m_Screen->scoreLabel));
    EXPECT_TRUE(CalloutShown());
    EXPECT_EQ(1, Skarrow_ProfileNeighbours_Statics(GameClass("ProfileNeighbours"))->RatePromptRuns);
    // The stopped count changes nothing afterwards, and a second tap does nothing.
    Skarrow_UILabel_set_text(m_Screen->coinsLabel, Text("kept"), nullptr);
    Step(0.05, 40);
    Skarrow_RunResultsScreen_SkipCount(m_Screen, nullptr);
    EXPECT_EQ("kept", LabelText(m_Screen->coinsLabel));
    EXPECT_EQ(1, Skarrow_ProfileNeighbours_Statics(GameClass("ProfileNeighbours"))->RatePromptRuns);
}

TEST_F(RunResults, OnlyAStrictlyHigherFinalScoreRaisesTheHighscore)
{
    Skarrow_GameStats_set_RunCoins(m_Stats, 40, nullptr);
    const int32_t final = Skarrow_GameStats_get_Score(m_Stats, nullptr) + Skarrow_GameStats_ScaleByLevel(40, nullptr);
    struct Case
    {
        int32_t highscore;
        bool raised;
    };
    for (const Case& c : {Case{final, false}, Case{final + 1, false}, Case{final - 1, true}})
    {
        Skarrow_PlayerProfile_set_Highscore(m_Profile, c.highscore, nullptr);
        const int32_t rewards = PendingOfKind(9);
        MissionReports();
        EXPECT_EQ(c.raised, Skarrow_RunResultsScreen_RaiseHighscore(m_Screen, nullptr)) << c.highscore;
        EXPECT_EQ(c.raised ? final : c.highscore, Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr));
        EXPECT_EQ(rewards + (c.raised ? 1 : 0), PendingOfKind(9)) << c.highscore;
        EXPECT_EQ(c.raised ? "report 68 1 -1;" : "", MissionReports()) << c.highscore;
    }
}

TEST_F(RunResults, ShowingTheResultsShowsTheReplayAndRaisesAStrictlyHigherHighscore)
{
    Skarrow_GameStats_set_RunCoins(m_Stats, 30, nullptr);
    const int32_t final = Skarrow_GameStats_get_Score(m_Stats, nullptr) + Skarrow_GameStats_ScaleByLevel(30, nullptr);
    Skarrow_PlayerProfile_set_Highscore(m_Profile, final - 1, nullptr);
    MissionReports();
    Skarrow_RunResultsScreen_Show(m_Screen, nullptr);
    EXPECT_EQ("Play again", LabelText(m_Screen->replayLabel));
    EXPECT_TRUE(static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(m_Screen->replayArea)))->IsActive());
    EXPECT_EQ(final, Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr));
    EXPECT_EQ("report 68 1 -1;", MissionReports());
    Skarrow_RunResultsScreen_Hide(m_Screen, nullptr);
    Skarrow_RunResultsScreen_Show(m_Screen, nullptr);
    EXPECT_EQ("", MissionReports()) << "the same final score again is no new highscore";
}

TEST_F(RunResults, TheRatingPromptAsksEveryFifteenthResultOnlyAfterAnUpdate)
{
    SetRuntimePlatformForTests(kIphone);
    DeviceUtilityFacts facts = DeviceUtilityStandIn::DefaultFacts();
    facts.bundleVersion = "2.0";
    DeviceUtilityStandIn::SetFacts(facts);
    struct Case
    {
        const char* answeredVersion;
        bool neverAsk;
        std::vector<int32_t> asked;
    };
    const Case cases[] = {{"1.0", false, {15, 30}}, {nullptr, false, {15, 30}}, {"2.0", false, {}}, {"1.0", true, {}}};
    for (const Case& c : cases)
    {
        auto* values = Skarrow_ProfileNeighbours_Statics(GameClass("ProfileNeighbours"));
        values->RatePromptRuns = 0;
        values->RatingAnswerVersion = c.answeredVersion ? Text(c.answeredVersion) : nullptr;
        values->RatingNeverAsk = c.neverAsk;
        std::vector<int32_t> asked;
        for (int32_t run = 1; run <= 31; ++run)
        {
            Result(100, 0);
            if (Skarrow_ScreenController_IsPopupQueued(m_Controller, Text("RatingPopup"), nullptr) ||
                Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)) == "RatingPopup")
                asked.push_back(run);
            Skarrow_ScreenController_ClosePopupsUntil(m_Controller, Text("RatingPopup"), nullptr);
            Skarrow_ScreenController_ClosePopup(m_Controller, Text("RatingPopup"), nullptr);
            Step(0.02);
        }
        EXPECT_EQ(c.asked, asked) << (c.answeredVersion ? c.answeredVersion : "none") << " " << c.neverAsk;
    }
}

TEST_F(RunResults, TheInterstitialFollowsItsPeriodAndOffsetAndAPeriodOfZeroShowsNone)
{
    struct Case
    {
        int32_t every;
        int32_t first;
        std::vector<int32_t> shown;
    };
    const Case cases[] = {{5, 1, {1, 6, 11}}, {3, 2, {2, 5, 8, 11}}, {4, 4, {1, 5, 9}},
                          {1, 1, {}},        {0, 1, {}},           {-3, 1, {}}};
    for (const Case& c : cases)
    {
        Setting("ResultsInterstitialEvery", c.every);
        Setting("ResultsInterstitialFirst", c.first);
        // A check older than the cool-down restarts the counter.
        m_Screen->interstitialCounter = 7;
        m_Screen->lastInterstitialCheck.ticks = 0;
        std::vector<int32_t> shown;
        for (int32_t i = 0; i < 12; ++i)
            if (Skarrow_RunResultsScreen_ShouldShowInterstitial(m_Screen, nullptr))
                shown.push_back(i);
        EXPECT_EQ(c.shown, shown) << c.every << "/" << c.first;
        EXPECT_EQ(12, m_Screen->interstitialCounter);
    }
}

TEST_F(RunResults, TheDefaultsEnterTheInterstitialContextOnTheSecondResultAndHidingLeavesIt)
{
    Skarrow_InterstitialManager_t* ads = Skarrow_InterstitialManager_get_Instance(nullptr);
    Result(100, 0);
    EXPECT_EQ(0, Skarrow_InterstitialManager_get_PendingRequestId(ads, nullptr));
    Result(100, 0);
    EXPECT_EQ(2, Skarrow_InterstitialManager_get_PendingRequestId(ads, nullptr));
    EXPECT_TRUE(m_Screen->adContextEntered);
    Skarrow_RunResultsScreen_Hide(m_Screen, nullptr);
    EXPECT_EQ(0, Skarrow_InterstitialManager_get_PendingRequestId(ads, nullptr));
    EXPECT_FALSE(m_Screen->adContextEntered);
}
} // namespace SkarrowRunResultsScreenTests
