// The run results screen over the screen controller's fixture: the coin count's durations and the
// coins credited once, the highscore only for a strictly higher final score, a tap mid-count, the
// rating prompt every 15th result after an update, and the interstitial decision with its period
// and offset settings (Managed/Skarrow/Screens/Run/RunResultsScreen.decl).
#include <gtest/gtest.h>
#include <cctype>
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
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/BaseColors.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/CharacterTimedEventB.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/RunResultsScreen.h"
#include "Skarrow/ProductCatalogue.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/StoreProduct.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/VideoAdsManager.h"
#include "mscorlib/DateTime.h"

namespace SkarrowRunResultsScreenTests
{
namespace Texts = SkarrowScreenTexts;
using StringOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;
// Passed to SetRuntimePlatformForTests by the rating test alone. SetUp and TearDown pass -1
// instead, so the choice does not reach the next test.
constexpr int32_t kIphone = 8;

// Builds one results screen by hand under the scene's root and keeps pointers to the singletons it
// works with: profile, run stats, missions and online settings. Those outlive a single test, so
// SetUp brings them to a known state and TearDown restores or clears them again. A test that
// changes other shared state, such as the selected character or a product's price flag, has to put
// it back itself.
class RunResults : public SkarrowControllerScene::ControllerScene
{
protected:
    // The order matters: the singletons are brought to a known state first, then the controller
    // gets its main screen, and the results screen is built last, when its texts are already
    // available.
    void SetUp() override
    {
        ControllerScene::SetUp();
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        AddPrefab(Texts::kPopupPrefix, "RatingPopup");
        // The number in brackets is the key of a text. The screen's label76 and label80 are named
        // after their keys, so they are expected to read "Score" and "Play again".
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "RunResults",
                                                   "The results' texts.\n[76] Score\n[77] Coins\n[79] Total\n"
                                                   "[80] Play again\n[81] Best\n");
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // Coins and highscore are kept because the tests credit real amounts to the shared profile
        // and overwrite its highscore. TearDown writes both values back.
        m_SavedCoins = Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr);
        m_SavedHighscore = Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr);
        m_Stats = Skarrow_GameStats_get_Instance(nullptr);
        Skarrow_GameStats_ResetRun(m_Stats, nullptr);
        m_Missions = Skarrow_MissionManager_get_Instance(nullptr);
        // Recording makes the mission manager keep the reports that MissionReports reads. The list
        // is cleared right after, so that a report left from earlier cannot show up in a test's
        // first comparison.
        m_Missions->recording = true;
        StringOps::Clear(Skarrow_MissionManager_get_Calls(m_Missions, nullptr));
        m_Settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        SkarrowProfileFacts::Reset();
        Skarrow_InterstitialManager_ResetForTests(nullptr);
        DeviceUtilityStandIn::Reset();
        SetRuntimePlatformForTests(-1);
        Step(0.02, 4);
        Switch(Texts::kMainScreenName);
        Step(0.02);

        GameObject* go = Make("RunResultsScreen", m_Root);
        // The object stays inactive while the script is added and its fields are wired, and is
        // activated as the last step. Activation fills the fixed labels, so label76 and label80
        // must be assigned by then; the first test reads their texts without any other call on the
        // screen.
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
        // Starts hidden, so that a visible replay area after Show can only come from Show. The
        // callout below is left active for the opposite reason: the count has to begin with it
        // hidden.
        replay->SetActive(false);
        m_Screen->replayArea = Managed<VexelEngine_GameObject_t>(replay);
        GameObject* callout = Make("Callout", go);
        m_Screen->callout = Managed<VexelEngine_GameObject_t>(callout);
        go->SetActive(true);
    }
    // Undoes SetUp while the engine scene still exists. The static panel fields are cleared as
    // well, because they belong to the class and not to the screen and would carry over into the
    // next test.
    void TearDown() override
    {
        Skarrow_PlayerProfile_set_Coins(m_Profile, m_SavedCoins, nullptr);
        Skarrow_PlayerProfile_set_Highscore(m_Profile, m_SavedHighscore, nullptr);
        Skarrow_GameStats_ResetRun(m_Stats, nullptr);
        m_Missions->recording = false;
        StringOps::Clear(Skarrow_MissionManager_get_Calls(m_Missions, nullptr));
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        SkarrowProfileFacts::Reset();
        Skarrow_InterstitialManager_ResetForTests(nullptr);
        Skarrow_TimedEventManager_Discard(nullptr);
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        Skarrow_RunResultsScreen_Statics(GameClass("RunResultsScreen"))->PanelChanged = nullptr;
        Skarrow_RunResultsScreen_Statics(GameClass("RunResultsScreen"))->LastPanel = 0;
        DeviceUtilityStandIn::Reset();
        SetRuntimePlatformForTests(-1);
        // The texts go before the base teardown and the profile files after it, so the files scope
        // still covers whatever the base class does to the profile while it shuts down.
        m_Texts.reset();
        ControllerScene::TearDown();
        m_ProfileFiles.reset();
    }
    Skarrow_UILabel_t* Label(GameObject* parent, const char* name)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    // Joins the recorded calls, each closed by a semicolon, and then empties the list. A result
    // therefore holds just what was reported since the previous call, for example "report 78 250
    // -1;" after a transfer of 250 coins. Some tests call it and drop the result merely to start
    // from an empty list. It is const although it clears the manager's list, since the fixture
    // itself does not change.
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
        // The run's coins must be in the stats before the transfer begins, because the transfer
        // credits them from there. SetScore has to come between two transfers: BeginCoinTransfer
        // called again without it credits nothing, so repeated results would count as one.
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
    // Online settings hold text, so a number is stored as its decimal digits: 5 becomes "5" and -3
    // becomes "-3".
    void Setting(const char* key, int32_t value)
    {
        Skarrow_OnlineSettings_SetValue(m_Settings, Text(key), Text(std::to_string(value).c_str()), nullptr);
    }
    // Counts the pending rewards of one kind. A null array counts as none. Callers compare the
    // count before and after a step, so rewards that were already waiting do not disturb the
    // result.
    int32_t PendingOfKind(int32_t kind) const
    {
        QorvArray* all = Skarrow_PendingRewards_GetAll(nullptr);
        int32_t count = 0;
        for (int32_t i = 0; all != nullptr && i < qorv::codegen::ArrayLength(all); ++i)
            if (qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(all, i)->kind == kind)
                ++count;
        return count;
    }

    // Adds a child object to the screen. The caller picks the starting state opposite to the one
    // expected first where it can, so that a passing check proves the screen changed it.
    VexelEngine_GameObject_t* Part(const char* name, bool active)
    {
        GameObject* go = Make(name, static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(m_Screen)))));
        go->SetActive(active);
        return Managed<VexelEngine_GameObject_t>(go);
    }
    // Reads the object's own active flag, not the state it inherits from its parents, so a part
    // can be checked whatever the state of the screen around it.
    static bool Shown(VexelEngine_GameObject_t* object)
    {
        return VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr);
    }
    static void StartEvent(QorvObject* timedEvent)
    {
        Skarrow_TimedEventManager_set_CurrentEvent(Skarrow_TimedEventManager_get_Instance(nullptr), timedEvent,
                                                   nullptr);
    }

    // Held by pointer because the two scopes end at different moments of TearDown, which resets
    // them explicitly instead of leaving it to the order of the members.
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
    // The expected durations fit 0.3 s plus 0.017 s per coin, held at 2.0 s: no coins give 0.3, 50
    // coins give 0.3 + 0.85 = 1.15, and 250 coins would give 4.55 but stop at 2.0. The three cases
    // cover the lower end, the upper limit and a value between them.
    for (const Case& c : {Case{0, 0.3f}, Case{250, 2.0f}, Case{50, 1.15f}})
    {
        // Taken anew for each case, since the balance keeps growing: the coins of one case are
        // part of the starting balance of the next.
        const int32_t before = Coins();
        Skarrow_GameStats_set_RunCoins(m_Stats, c.coins, nullptr);
        Skarrow_RunResultsScreen_SetScore(m_Screen, 1000, nullptr);
        EXPECT_EQ("1000", LabelText(m_Screen->scoreLabel));
        Skarrow_RunResultsScreen_BeginCoinTransfer(m_Screen, nullptr);
        EXPECT_EQ(before + c.coins, Coins()) << "the coins are credited at once";
        EXPECT_NEAR(c.duration, m_Screen->countDuration, 1e-4f) << c.coins;
        // The report goes out with the credit, before the count has run, and it is sent for a run
        // without coins too, as "report 78 0 -1;".
        EXPECT_EQ("report 78 " + std::to_string(c.coins) + " -1;", MissionReports());
        EXPECT_FALSE(CalloutShown());
        // The label starts at 0 although the balance has already moved. The count is display only,
        // so leaving the screen early loses no coins.
        EXPECT_EQ("0", LabelText(m_Screen->coinsLabel));
        // The count runs for 1.2 s plus the duration, in frames of 0.05 s.
        double elapsed = 0.0;
        // The limit of 5 s keeps a count that does not end from hanging the test. It lies well
        // above the longest expected run, 1.2 + 2.0 = 3.2 s.
        while (m_Screen->counting && elapsed < 5.0)
        {
            Step(0.05);
            elapsed += 0.05;
        }
        // The tolerance of 0.11 s is a little over two frames, because the count can only be seen
        // to end on a frame boundary and the delay and the duration may each be rounded up to one.
        EXPECT_NEAR(1.2 + c.duration, elapsed, 0.11) << c.coins;
        EXPECT_TRUE(CalloutShown());
        EXPECT_EQ(std::to_string(c.coins), LabelText(m_Screen->coinsLabel));
        EXPECT_EQ(std::to_string(before + c.coins), LabelText(m_Screen->totalLabel));
        // The label that showed 1000 at the start ends on the final score, which includes the
        // run's coins scaled by level. It is read from the screen here; the tap test works the sum
        // out itself.
        EXPECT_EQ(std::to_string(m_Screen->finalScore), LabelText(m_Screen->scoreLabel));

        // A popup above closing asks again: nothing more is credited or reported.
        Skarrow_RunResultsScreen_BeginCoinTransfer(m_Screen, nullptr);
        EXPECT_EQ(before + c.coins, Coins());
        EXPECT_FALSE(m_Screen->counting);
        EXPECT_EQ("", MissionReports());
    }
    // Three results raise the counter to 3. The repeated BeginCoinTransfer in each case is not
    // counted as a result of its own.
    EXPECT_EQ(3, Skarrow_PlayerProfile_get_RatePromptRuns(SkarrowProfileFacts::Profile(), nullptr));
}

TEST_F(RunResults, ATapMidCountShowsTheFinalValuesAndEndsTheCount)
{
    const int32_t before = Coins();
    Skarrow_GameStats_set_RunCoins(m_Stats, 120, nullptr);
    Skarrow_RunResultsScreen_SetScore(m_Screen, 500, nullptr);
    Skarrow_RunResultsScreen_BeginCoinTransfer(m_Screen, nullptr);
    // 30 frames of 0.05 s make 1.5 s. That is past the delay of 1.2 s, so the label has left 0,
    // yet too early for it to have reached 120. With fewer than about 24 frames the count would
    // still be waiting.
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
    // A skipped count raises the rating counter just as one that ran to its end does, so tapping
    // does not put off the rating prompt.
    EXPECT_EQ(1, Skarrow_PlayerProfile_get_RatePromptRuns(SkarrowProfileFacts::Profile(), nullptr));
    // The stopped count changes nothing afterwards, and a second tap does nothing.
    Skarrow_UILabel_set_text(m_Screen->coinsLabel, Text("kept"), nullptr);
    // 40 more frames bring the total to 3.5 s, beyond the 3.2 s that even the count of 250 coins
    // takes. A count still running would have written its last value over "kept" by then.
    Step(0.05, 40);
    Skarrow_RunResultsScreen_SkipCount(m_Screen, nullptr);
    EXPECT_EQ("kept", LabelText(m_Screen->coinsLabel));
    EXPECT_EQ(1, Skarrow_PlayerProfile_get_RatePromptRuns(SkarrowProfileFacts::Profile(), nullptr));
}

TEST_F(RunResults, OnlyAStrictlyHigherFinalScoreRaisesTheHighscore)
{
    Skarrow_GameStats_set_RunCoins(m_Stats, 40, nullptr);
    // The final score is the run's score plus its coins scaled by level. Using the game's own
    // scaling here keeps the expectation right for whatever level the profile has.
    const int32_t final = Skarrow_GameStats_get_Score(m_Stats, nullptr) + Skarrow_GameStats_ScaleByLevel(40, nullptr);
    struct Case
    {
        int32_t highscore;
        bool raised;
    };
    // Equal, one above and one below the final score are the three values around the limit, and
    // only the last may raise. Each turn sets the highscore anew, so the order of the cases does
    // not matter.
    for (const Case& c : {Case{final, false}, Case{final + 1, false}, Case{final - 1, true}})
    {
        Skarrow_PlayerProfile_set_Highscore(m_Profile, c.highscore, nullptr);
        const int32_t rewards = PendingOfKind(9);
        MissionReports();
        EXPECT_EQ(c.raised, Skarrow_RunResultsScreen_RaiseHighscore(m_Screen, nullptr)) << c.highscore;
        EXPECT_EQ(c.raised ? final : c.highscore, Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr));
        // A raise adds exactly one reward of kind 9 and sends one mission report; a refused raise
        // must leave both untouched, or a player could collect the reward by repeating the same
        // score.
        EXPECT_EQ(rewards + (c.raised ? 1 : 0), PendingOfKind(9)) << c.highscore;
        EXPECT_EQ(c.raised ? "report 68 1 -1;" : "", MissionReports()) << c.highscore;
    }
}

TEST_F(RunResults, ShowingTheResultsShowsTheReplayAndRaisesAStrictlyHigherHighscore)
{
    Skarrow_GameStats_set_RunCoins(m_Stats, 30, nullptr);
    const int32_t final = Skarrow_GameStats_get_Score(m_Stats, nullptr) + Skarrow_GameStats_ScaleByLevel(30, nullptr);
    // One point below the final score is the smallest gap that still counts as a new highscore, so
    // Show has to raise it.
    Skarrow_PlayerProfile_set_Highscore(m_Profile, final - 1, nullptr);
    MissionReports();
    Skarrow_RunResultsScreen_Show(m_Screen, nullptr);
    EXPECT_EQ("Play again", LabelText(m_Screen->replayLabel));
    EXPECT_TRUE(static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(m_Screen->replayArea)))->IsActive());
    EXPECT_EQ(final, Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr));
    EXPECT_EQ("report 68 1 -1;", MissionReports());
    // The first Show has lifted the highscore to the final score, so the second compares equal
    // values and must send no further report.
    Skarrow_RunResultsScreen_Hide(m_Screen, nullptr);
    Skarrow_RunResultsScreen_Show(m_Screen, nullptr);
    EXPECT_EQ("", MissionReports()) << "the same final score again is no new highscore";
}

TEST_F(RunResults, TheRatingPromptAsksEveryFifteenthResultOnlyAfterAnUpdate)
{
    SetRuntimePlatformForTests(kIphone);
    DeviceUtilityFacts facts = DeviceUtilityStandIn::DefaultFacts();
    // The installed version is fixed at "2.0", and each case is judged against it: a player who
    // answered for "1.0", or not at all, is asked again, while an answer for "2.0" rules the
    // prompt out.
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
        // The counter is part of the profile and lives on between cases. Without this reset the 31
        // results of one case would shift the runs at which the next one is asked.
        Skarrow_PlayerProfile_set_RatePromptRuns(SkarrowProfileFacts::Profile(), 0, nullptr);
        Skarrow_PlayerProfile_set_RatedVersion(
            SkarrowProfileFacts::Profile(), c.answeredVersion ? Text(c.answeredVersion) : nullptr, nullptr);
        Skarrow_PlayerProfile_set_HasRated(SkarrowProfileFacts::Profile(), c.neverAsk, nullptr);
        std::vector<int32_t> asked;
        // 31 results reach the prompts at 15 and 30 and go one further, which also shows that the
        // prompt does not come back on the very next result.
        for (int32_t run = 1; run <= 31; ++run)
        {
            Result(100, 0);
            // The prompt counts as asked whether it is still queued or already open, so the test
            // does not depend on how quickly the controller opens it.
            if (Skarrow_ScreenController_IsPopupQueued(m_Controller, Text("RatingPopup"), nullptr) ||
                Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)) == "RatingPopup")
                asked.push_back(run);
            // The popup has to be gone before the next result. One left open or queued would be
            // seen again in the following turn and recorded for a run that did not ask.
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
    // A check at index i shows when i divided by the period leaves the offset: period 3 and offset
    // 2 give 2, 5, 8 and 11. An offset not below the period, as in 4/4, behaves like offset 1 and
    // gives 1, 5 and 9. Period 1 shows none, since its remainder is 0 for every i. Zero and
    // negative periods show none either.
    const Case cases[] = {{5, 1, {1, 6, 11}}, {3, 2, {2, 5, 8, 11}}, {4, 4, {1, 5, 9}},
                          {1, 1, {}},        {0, 1, {}},           {-3, 1, {}}};
    for (const Case& c : cases)
    {
        Setting("ResultsInterstitialEvery", c.every);
        Setting("ResultsInterstitialFirst", c.first);
        // A check older than the cool-down restarts the counter.
        m_Screen->interstitialCounter = 7;
        // The counter of 7 makes the restart visible. If it were kept, twelve checks would end at
        // 19 instead of 12, and period 5 with offset 1 would first show at i = 4, where the
        // counter is 11.
        m_Screen->lastInterstitialCheck.ticks = 0;
        std::vector<int32_t> shown;
        for (int32_t i = 0; i < 12; ++i)
            if (Skarrow_RunResultsScreen_ShouldShowInterstitial(m_Screen, nullptr))
                shown.push_back(i);
        EXPECT_EQ(c.shown, shown) << c.every << "/" << c.first;
        // Checks that show nothing advance the counter as well, even when the period is zero or
        // negative.
        EXPECT_EQ(12, m_Screen->interstitialCounter);
    }
}

TEST_F(RunResults, TheDefaultsEnterTheInterstitialContextOnTheSecondResultAndHidingLeavesIt)
{
    Skarrow_InterstitialManager_t* ads = Skarrow_InterstitialManager_get_Instance(nullptr);
    // No settings are stored here, so the defaults decide. The first result is index 0 and shows
    // nothing; the second is index 1 and enters the context.
    Result(100, 0);
    EXPECT_EQ(0, Skarrow_InterstitialManager_get_PendingRequestId(ads, nullptr));
    Result(100, 0);
    EXPECT_EQ(2, Skarrow_InterstitialManager_get_PendingRequestId(ads, nullptr));
    EXPECT_TRUE(m_Screen->adContextEntered);
    // Hiding has to withdraw the request together with the flag. Otherwise a request made for the
    // results would still be pending on the screen that follows.
    Skarrow_RunResultsScreen_Hide(m_Screen, nullptr);
    EXPECT_EQ(0, Skarrow_InterstitialManager_get_PendingRequestId(ads, nullptr));
    EXPECT_FALSE(m_Screen->adContextEntered);
}
TEST_F(RunResults, TheEventBannerShowsForAKindFourEventWhileTheDoubleCoinsOfferIsOpen)
{
    // The banner starts visible, so the first case already proves that Show hides it and does not
    // merely leave it alone.
    m_Screen->eventBanner = Part("Banner", true);
    m_Screen->bannerWidgetA = AddScript<Skarrow_UIWidget_t>(Make("BannerA", m_Root), GameClass("UIWidget"));
    m_Screen->bannerWidgetB = AddScript<Skarrow_UIWidget_t>(Make("BannerB", m_Root), GameClass("UIWidget"));
    auto* flags = Skarrow_DebugFlags_Statics(GameClass("DebugFlags"));
    auto* priced = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_String_Skarrow_StoreProduct_t,
                                               QorvString*, Skarrow_StoreProduct_t*>::
        Get(Skarrow_ProductCatalogue_get_Products(nullptr), Text("com.skarrow.doublecoins.offer"));
    ASSERT_NE(priced, nullptr);
    // The product belongs to the shared catalogue, so its flag is kept and written back at the
    // end. The null check stands before the change, so an early return leaves the product as it
    // was.
    const bool savedPrice = priced->hasPriceText;
    priced->hasPriceText = true;
    struct Case
    {
        int32_t kind;
        bool offer;
        bool shown;
    };
    // Each of the first three cases lacks one condition: no event, no open offer, or an event of
    // another kind. The last has both, and it stands at the end because the colours are read after
    // the loop, when the banner was last shown.
    for (const Case& c : {Case{0, true, false}, Case{4, false, false}, Case{2, true, false}, Case{4, true, true}})
    {
        // Drops the event of the previous case. Without this the case with kind 0, which starts
        // none, would depend on what ran before it.
        Skarrow_TimedEventManager_Discard(nullptr);
        if (c.kind != 0)
            StartEvent(reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(c.kind, 31, nullptr)));
        flags->useSettingOverrides = c.offer;
        Skarrow_RunResultsScreen_Show(m_Screen, nullptr);
        EXPECT_EQ(c.shown, Shown(m_Screen->eventBanner)) << c.kind << " " << c.offer;
        Skarrow_RunResultsScreen_Hide(m_Screen, nullptr);
    }
    // The base colours are stored as bytes and the widgets use floats from 0 to 1, so the expected
    // channel is divided by 255 before the comparison.
    const ColorRGBA32 a = Skarrow_BaseColors_Get(8, nullptr);
    const ColorRGBAf shownA = Skarrow_UIWidget_get_color(m_Screen->bannerWidgetA, nullptr);
    EXPECT_NEAR(a.g / 255.0f, shownA.g, 1e-4f);
    const ColorRGBA32 b = Skarrow_BaseColors_Get(9, nullptr);
    const ColorRGBAf shownB = Skarrow_UIWidget_get_color(m_Screen->bannerWidgetB, nullptr);
    EXPECT_NEAR(b.r / 255.0f, shownB.r, 1e-4f);
    EXPECT_NEAR(b.b / 255.0f, shownB.b, 1e-4f);
    flags->useSettingOverrides = false;
    priced->hasPriceText = savedPrice;
}

TEST_F(RunResults, OnlyTheSelectedCharactersFeaturedEventIsTheOwnEvent)
{
    // The variant has to be set before the event is created and asked for its target, because the
    // featured character comes from this setting.
    Skarrow_OnlineSettings_SetValue(m_Settings, Text("feature_variant"), Text("Character8"), nullptr);
    QorvObject* featured = reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEventB_Create(7, 1, nullptr));
    // The character is read from the event instead of being written into the test, so the checks
    // below do not depend on how "Character8" maps to an index.
    int32_t named = 0;
    ASSERT_TRUE(Skarrow_CharacterTimedEventB_TryGetTarget(
        reinterpret_cast<Skarrow_CharacterTimedEventB_t*>(featured), &named, nullptr));
    const int32_t saved = Skarrow_PlayerProfile_get_SelectedCharacter(m_Profile, nullptr);
    Skarrow_PlayerProfile_set_SelectedCharacter(m_Profile, named, nullptr);
    EXPECT_TRUE(Skarrow_RunResultsScreen_IsOwnCharacterEvent(featured, nullptr));
    EXPECT_FALSE(Skarrow_RunResultsScreen_IsOwnCharacterEvent(
        reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEventB_Create(3, 1, nullptr)), nullptr))
        << "another kind";
    EXPECT_FALSE(Skarrow_RunResultsScreen_IsOwnCharacterEvent(
        reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(7, 1, nullptr)), nullptr))
        << "an event that names no character";
    EXPECT_FALSE(Skarrow_RunResultsScreen_IsOwnCharacterEvent(nullptr, nullptr));
    // Picks an index that surely differs from the named one: 1 if that is 0, otherwise 0. The same
    // event must then no longer count as the player's own.
    Skarrow_PlayerProfile_set_SelectedCharacter(m_Profile, named == 0 ? 1 : 0, nullptr);
    EXPECT_FALSE(Skarrow_RunResultsScreen_IsOwnCharacterEvent(featured, nullptr)) << "another character";
    // TearDown does not restore the selected character, so it is done here.
    Skarrow_PlayerProfile_set_SelectedCharacter(m_Profile, saved, nullptr);
}

TEST_F(RunResults, TheEventRewardFillsItsLabelsAndThePanelHidesUnderPopups)
{
    m_Screen->rewardObject = Part("Reward", false);
    m_Screen->eventPanelObject = Part("EventPanel", true);
    m_Screen->eventRewardLabelA = Label(static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(m_Screen)))), "RewardA");
    m_Screen->eventRewardLabelB = Label(static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(m_Screen)))), "RewardB");
    m_Screen->eventRewardLabelC = Label(static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(m_Screen)))), "RewardC");
    Transform* third = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(m_Screen->eventRewardLabelC))))->GetTransform();
    // The start position is off zero on all three axes, so the later checks can tell that only x
    // is moved while y and z are kept.
    SetLocalPosition(*third, Vector3f(50.0f, 7.0f, 2.0f));

    // Missing texts leave the labels; the reward object follows the own flag.
    Skarrow_RunResultsScreen_ApplyEventReward(m_Screen, true, Text("A"), Text(""), Text("C"), nullptr);
    EXPECT_TRUE(Shown(m_Screen->rewardObject));
    // One empty text among the three is enough to hold the texts back: label A stays empty
    // although "A" was passed for it. The reward object is shown all the same.
    EXPECT_EQ("", LabelText(m_Screen->eventRewardLabelA));
    Skarrow_RunResultsScreen_ApplyEventReward(m_Screen, true, Text("3 days"), Text("Keys"), Text("x2"), nullptr);
    EXPECT_EQ("3 days", LabelText(m_Screen->eventRewardLabelA));
    EXPECT_EQ("Keys", LabelText(m_Screen->eventRewardLabelB));
    EXPECT_EQ("x2", LabelText(m_Screen->eventRewardLabelC));
    EXPECT_FLOAT_EQ(0.0f, third->GetLocalPosition().x) << "a text within its room sits at 0";
    EXPECT_FLOAT_EQ(7.0f, third->GetLocalPosition().y);
    EXPECT_FLOAT_EQ(2.0f, third->GetLocalPosition().z);
    Skarrow_RunResultsScreen_ApplyEventReward(m_Screen, false, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(Shown(m_Screen->rewardObject));

    // Without an event of the player's own character the panel hides.
    Skarrow_RunResultsScreen_RefreshEventPanel(m_Screen, nullptr);
    EXPECT_FALSE(Shown(m_Screen->eventPanelObject));
    EXPECT_FALSE(Shown(m_Screen->rewardObject));
    // A shown panel hides while a popup is open.
    VexelEngine_GameObject_SetActive_Wrapper(m_Screen->eventPanelObject, true, nullptr);
    // Called first with no popup open, where the panel must stay visible. The same call after the
    // popup has opened hides it, so the popup is what makes the difference.
    Skarrow_RunResultsScreen_HideEventPanelUnderPopups(m_Screen, nullptr);
    EXPECT_TRUE(Shown(m_Screen->eventPanelObject));
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("RatingPopup"), nullptr);
    // A queued popup needs some frames to open. The assertion below confirms that it did, as the
    // last check would otherwise say nothing about popups.
    Step(0.02, 2);
    ASSERT_TRUE(Skarrow_ScreenController_get_HasPopups(m_Controller, nullptr));
    Skarrow_RunResultsScreen_HideEventPanelUnderPopups(m_Screen, nullptr);
    EXPECT_FALSE(Shown(m_Screen->eventPanelObject));
    Skarrow_ScreenController_ClosePopup(m_Controller, Text("RatingPopup"), nullptr);
}

TEST_F(RunResults, ThePanelsSwitchToTheSecondOnceAndBackToTheFriends)
{
    // Both panels start the wrong way round, so ShowFriendsPanel has to switch each of them for
    // the first checks to pass.
    m_Screen->friendsPanelObject = Part("FriendsPanel", false);
    m_Screen->secondPanelObject = Part("SecondPanel", true);
    static int32_t s_Changes;
    s_Changes = 0;
    auto* statics = Skarrow_RunResultsScreen_Statics(GameClass("RunResultsScreen"));
    struct Probe
    {
        static void Changed() { ++s_Changes; }
    };
    EXPECT_TRUE(m_Screen->secondPanelPending);
    Skarrow_RunResultsScreen_ShowFriendsPanel(m_Screen, nullptr);
    EXPECT_TRUE(Shown(m_Screen->friendsPanelObject));
    EXPECT_FALSE(Shown(m_Screen->secondPanelObject));
    EXPECT_EQ(0, m_Screen->currentPanel);
    Skarrow_RunResultsScreen_ShowSecondPanel(m_Screen, nullptr);
    EXPECT_FALSE(Shown(m_Screen->friendsPanelObject));
    EXPECT_TRUE(Shown(m_Screen->secondPanelObject));
    EXPECT_EQ(1, m_Screen->currentPanel);
    // The last panel is kept in the class as well as in the screen, so it outlasts this screen
    // object.
    EXPECT_EQ(1, statics->LastPanel);
    EXPECT_FALSE(m_Screen->secondPanelPending);
    // The second panel shows once only; the friends panel comes back.
    Skarrow_RunResultsScreen_ShowFriendsPanel(m_Screen, nullptr);
    // The pending flag was used up by the first switch, so this call leaves the friends panel up
    // and currentPanel at 0.
    Skarrow_RunResultsScreen_ShowSecondPanel(m_Screen, nullptr);
    EXPECT_TRUE(Shown(m_Screen->friendsPanelObject));
    EXPECT_FALSE(Shown(m_Screen->secondPanelObject));
    EXPECT_EQ(0, m_Screen->currentPanel);
    EXPECT_EQ(0, Skarrow_RunResultsScreen_SetPanelChangedAction(nullptr, nullptr));
    (void)Probe::Changed;
}
TEST_F(RunResults, ShowingTheResultsReloadsVideoAdsOnlyWhenEnabledAndNoneIsReady)
{
    struct Case
    {
        int32_t mode;
        int32_t state;
        int32_t after;
    };
    // Reload marks the cycle 3 at once (no providers load here); a ready ad or a disabled manager
    // stays as it is.
    for (const Case& c : {Case{1, 0, 3}, Case{1, 3, 3}, Case{0, 0, 0}, Case{1, 2, 2}})
    {
        // The manager is reset and its instance fetched again in each turn, and mode and state are
        // set before Show, because Show is where the reload is decided. With mode 1, state 0 moves
        // to 3 and state 2 stays; with mode 0, state 0 stays.
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
        Skarrow_VideoAdsManager_set_Mode(videos, c.mode, nullptr);
        Skarrow_VideoAdsManager_set_State(videos, c.state, nullptr);
        Skarrow_RunResultsScreen_Show(m_Screen, nullptr);
        EXPECT_EQ(c.after, int32_t(Skarrow_VideoAdsManager_get_State(videos, nullptr))) << c.mode << " " << c.state;
        Skarrow_RunResultsScreen_Hide(m_Screen, nullptr);
    }
}
// The screen controller's run-end hand-over: the results screen it shows as "RunEnd" takes the
// run's score and counts the run's coins into the balance at once, saved; with a pending reward the
// reward popup opens over the count, and its closing credits nothing more. A player who quits
// under the popup keeps the run's coins.
TEST_F(RunResults, TheControllersRunEndHandsTheRunsScoreAndCoinsToTheResultsScreen)
{
    // The popup's prefab is registered before any reward is pending, because the controller opens
    // the popup itself during the switch to the results.
    AddPrefab(Texts::kPopupPrefix, Texts::kRewardPopupName);
    GameObject* prefab =
        static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(m_Screen))));
    // The fixture's screen now serves as the prefab. It is switched off so that it takes no part
    // in the scene while the controller works with its own copy.
    prefab->SetActive(false);
    std::string path = std::string(Texts::kScreenPrefix) + Texts::kResultsScreenName;
    // The resource is registered under a lower-case path. The cast to unsigned char is needed
    // because tolower is undefined for negative values, which a plain char may hold.
    for (char& c : path)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    GetResourceManager().AddResource(path.c_str(), PPtr<Object>(prefab));
    // No new highscore: the results add no reward of their own.
    Skarrow_PlayerProfile_set_Highscore(m_Profile, 1000000, nullptr);
    for (bool pending : {false, true})
    {
        SCOPED_TRACE(pending ? "a pending reward" : "no pending reward");
        // Going back to the main screen makes the later switch a real change of screen in the
        // second turn too, so the hand-over runs again.
        Switch(Texts::kMainScreenName);
        Skarrow_GameStats_ResetRun(m_Stats, nullptr);
        m_Stats->score = 300;
        Skarrow_GameStats_set_RunCoins(m_Stats, 40, nullptr);
        if (pending)
            Skarrow_PendingRewards_AddOfKind(1, false, nullptr);
        // Confirms the starting point: exactly the reward added here, or none. In the second turn
        // it also shows that the first left no reward behind.
        ASSERT_EQ(pending ? 1 : 0, Skarrow_PendingRewards_get_Count(nullptr));
        const int32_t before = Coins();
        Switch(Texts::kResultsScreenName);
        auto* results = reinterpret_cast<Skarrow_RunResultsScreen_t*>(
            Skarrow_ScreenController_GetScreen(m_Controller, Text(Texts::kResultsScreenName), nullptr));
        ASSERT_NE(results, nullptr);
        // The controller must show its own copy and not the prefab, so the checks below read from
        // this pointer and not from m_Screen.
        ASSERT_NE(results, m_Screen);
        EXPECT_EQ(300, results->score);
        // The test never calls BeginCoinTransfer here; the switch alone must have credited the 40
        // coins, even with the reward popup waiting above the results.
        EXPECT_EQ(before + 40, Coins());
        EXPECT_FALSE(results->transferPending);
        EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr)) << "the credited coins are saved";
        EXPECT_EQ(pending, Skarrow_ScreenController_IsPopupQueued(m_Controller, Text(Texts::kRewardPopupName), nullptr));
        if (pending)
        {
            // The rewards are taken out before the popup closes, so that closing it finds none
            // left to present and the balance can be compared without their effect.
            QorvArray* all = Skarrow_PendingRewards_GetAll(nullptr);
            for (int32_t i = 0; all != nullptr && i < qorv::codegen::ArrayLength(all); ++i)
                Skarrow_PendingRewards_Remove(qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(all, i), nullptr);
            Skarrow_ScreenController_ClosePopup(m_Controller, Text(Texts::kRewardPopupName), nullptr);
            EXPECT_EQ(before + 40, Coins());
        }
        // Another reward popup closing over the results credits nothing more.
        Skarrow_ScreenController_QueuePopup(m_Controller, Text(Texts::kRewardPopupName), nullptr);
        Skarrow_ScreenController_ClosePopup(m_Controller, Text(Texts::kRewardPopupName), nullptr);
        EXPECT_EQ(before + 40, Coins());
        // Ends the count, so that no running count is left behind when the next turn changes the
        // screen or the test is torn down.
        Skarrow_RunResultsScreen_SkipCount(results, nullptr);
    }
}
} // namespace SkarrowRunResultsScreenTests
