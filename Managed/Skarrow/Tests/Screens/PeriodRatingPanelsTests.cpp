// The period reward with its popup, label and panel switcher (PeriodRewards.cpp over the stand-in of
// the period service), the rating prompt (RatingPopup.cpp), the event information panels
// (EventInfoPanels.cpp) and the score tier table with the list rows (ScoreTierTable.cpp), over the
// screen controller's fixture: the popup list, the profile's counters and pending rewards, the
// platform's opened URLs and the analytics bridge's record.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Platform/Analytics/AnalyticsBridge.h"
#include "Platform/Device/OpenedURLs.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AnalyticsClient.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CompetitionPeriod.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/EventInfoPanel.h"
#include "Skarrow/EventInfoPanelLarge.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/InfoPopupLauncher.h"
#include "Skarrow/PrizeInfoPopup.h"
#include "Skarrow/ListRow.h"
#include "Skarrow/ListRow2.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PeriodEntry.h"
#include "Skarrow/PeriodListener.h"
#include "Skarrow/PeriodPanelSwitcher.h"
#include "Skarrow/PeriodResultLabel.h"
#include "Skarrow/PeriodRewardPopup.h"
#include "Skarrow/PeriodRewards.h"
#include "Skarrow/PeriodService.h"
#include "Skarrow/PeriodView.h"
#include "Skarrow/PlainTimedEvent.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PrizeRulesPanel.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "Skarrow/RatingPopup.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScoreTier.h"
#include "Skarrow/ScoreTierTable.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIToggle.h"
#include "SkarrowTests/ProbeScreen.h"
#include "VexelEngine/GameObject.h"

namespace SkarrowPeriodRatingPanelsTests
{
namespace Texts = SkarrowScreenTexts;
using RewardList = System_Collections_Generic_List_1_Skarrow_RewardRecord_t;
using RewardListOps = qorv::corlib::ListOps<RewardList, Skarrow_RewardRecord_t*>;
using EntryList = System_Collections_Generic_List_1_Skarrow_PeriodEntry_t;
using EntryListOps = qorv::corlib::ListOps<EntryList, Skarrow_PeriodEntry_t*>;
using TierList = System_Collections_Generic_List_1_Skarrow_ScoreTier_t;
using TierListOps = qorv::corlib::ListOps<TierList, Skarrow_ScoreTier_t*>;

// Runs the period, rating, event and list-row code on managed objects that the tests build in the
// controller's scene. Register publishes a period service through a static field, the reward code
// copies its period into the profile, and the claiming calls then work from the profile. Results
// are read as counter differences, pending rewards, the name of the front popup, label texts,
// opened URLs and analytics events. Much of this state is static and outlives a test, so SetUp and
// TearDown both clear it.
class PeriodScreens : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        // Comes before the first fetch of the profile, so the profile is loaded from and saved to
        // this scope's files.
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        for (const char* name : {"PeriodRewardPopup", "RatingPopup"})
            AddPrefab(Texts::kPopupPrefix, name);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        // Each line of the table is an id in brackets and its text, and the label expectations
        // below come from here. Text 149 has a placeholder: 250000 put into it gives "250,000
        // points". Of the twelve rules only the first, 1195, and the last, 1206, are given texts.
        m_Texts = std::make_unique<TextTableScope>(
            GameClass("Strings"), "PeriodScreens",
            "The period screens' tests.\n[1038] Period over\n[1045] Your tier\n[1046] Your prize\n[11] OK\n"
            "[16] Enjoying the run?\n[17] Rate us\n[18] Tell others\n[19] Rate now\n[20] Not now\n"
            "[148] Reach\n[149] {0} points\n[167] Event bonus\n[146] A1\n[147] A2\n[150] A3\n[151] A4\n"
            "[1195] R1\n[1206] R12\n");
        SkarrowProfileFacts::Reset();
        // A service left registered by an earlier test would break the case that expects a claim
        // to be refused for want of one.
        Skarrow_PeriodService_Statics(GameClass("PeriodService"))->Registered = nullptr;
        Skarrow_PeriodListener_Discard(nullptr);
        // The counting adds to this static total and never restarts it, so an exact expectation
        // needs a known start.
        Skarrow_PeriodRewards_Statics(GameClass("PeriodRewards"))->EntriesBelowCount = 0;
        m_Settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        SetRuntimePlatformForTests(-1);
        DeviceUtilityStandIn::Reset();
        ClearOpenedURLs();
        Step(0.02, 4);
        Switch(Texts::kMainScreenName);
        Step(0.02);
        // Recording starts last, so events raised while the scene starts and switches to the main
        // screen do not count.
        SkarrowAnalyticsRecording::Start();
    }
    void TearDown() override
    {
        // The manager holds the current event; if it survived, the next test's panels would open
        // during that event.
        Skarrow_TimedEventManager_Discard(nullptr);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        SkarrowProfileFacts::Reset();
        Skarrow_PeriodService_Statics(GameClass("PeriodService"))->Registered = nullptr;
        Skarrow_PeriodListener_Discard(nullptr);
        Skarrow_PeriodRewards_Statics(GameClass("PeriodRewards"))->EntriesBelowCount = 0;
        AnalyticsBridgeRecord::Clear();
        DeviceUtilityStandIn::Reset();
        ClearOpenedURLs();
        SetRuntimePlatformForTests(-1);
        m_Texts.reset();
        ControllerScene::TearDown();
        // After the engine stopped: nothing saves the profile any more.
        m_ProfileFiles.reset();
    }
    // Reads through the profile object fetched in SetUp and does not look the profile up again, so
    // a test that replaces the singleton must not use this afterwards.
    int32_t Counter(int32_t index) const
    {
        return Skarrow_CounterArray_get_Item(Skarrow_PlayerProfile_get_Counters(m_Profile, nullptr), index, nullptr);
    }
    // The counters that changed since `before`, as "28+1 24+1".
    std::string Changes(const std::vector<int32_t>& before) const
    {
        // Goes through the counters in ascending order, whatever order they changed in. If counter
        // 28 goes from 0 to 1 and counter 24 from 5 to 6, the result is "24+1 28+1"; with no
        // change it is empty.
        std::string out;
        for (int32_t i = 0; i < int32_t(before.size()); ++i)
            if (Counter(i) != before[i])
                out += (out.empty() ? "" : " ") + std::to_string(i) + "+" + std::to_string(Counter(i) - before[i]);
        return out;
    }
    std::vector<int32_t> Counters() const
    {
        std::vector<int32_t> values;
        // The snapshot covers indexes 0 to 36, and Changes compares just as many, so a counter
        // beyond them would change unnoticed.
        for (int32_t i = 0; i < 37; ++i)
            values.push_back(Counter(i));
        return values;
    }
    // The rating prompt's analytics events since the session started.
    static std::vector<std::string> RatingEvents()
    {
        // Other analytics events may be recorded in the same session, so the list is narrowed to
        // those that name the prompt before a test counts them.
        std::vector<std::string> events;
        for (const std::string& event : SkarrowAnalyticsRecording::Events())
            if (event.find("rating_prompt") != std::string::npos)
                events.push_back(event);
        return events;
    }
    // An empty string means that no popup is open.
    static std::string Front() { return Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)); }
    // A registered service whose current period has the id, result, player value and tiers.
    Skarrow_PeriodService_t* Register(const char* id, uint32_t result, uint32_t playerValue)
    {
        // Builds the service and its current period from nothing: thresholds 100, 400 and 900, an
        // empty entry list and the given values. A second call replaces the service registered
        // before.
        auto* service = qorv::codegen::New<Skarrow_PeriodService_t>(GameClass("PeriodService"));
        Skarrow_PeriodService_ctor(service, nullptr);
        auto* period = qorv::codegen::New<Skarrow_CompetitionPeriod_t>(GameClass("CompetitionPeriod"));
        Skarrow_CompetitionPeriod_ctor(period, nullptr);
        period->Id = Text(id);
        period->Result = result;
        period->DisplayName = Text("Spring cup");
        period->SpriteName = Text("cup_spring");
        // The element class has to match the uint32_t used to write the elements, because
        // ArrayElement is told the type by the caller.
        period->TierThresholds = qorv::codegen::NewArray(qorv::codegen::ClassFromName("System.UInt32, mscorlib"), 3);
        const uint32_t thresholds[] = {100, 400, 900};
        for (int32_t i = 0; i < 3; ++i)
            qorv::codegen::ArrayElement<uint32_t>(period->TierThresholds, i) = thresholds[i];
        period->Entries = EntryListOps::New(qorv::codegen::ClassFromName(
            "System.Collections.Generic.List`1[[Skarrow.PeriodEntry, Skarrow]], mscorlib"));
        service->Current = period;
        service->PlayerValue = playerValue;
        // The claiming calls take no service argument, so this static field is how they find it.
        Skarrow_PeriodService_Statics(GameClass("PeriodService"))->Registered = service;
        return service;
    }
    // Needs a service from Register, whose current period already has its entry list.
    void AddEntry(Skarrow_PeriodService_t* service, bool flag, uint32_t value)
    {
        auto* entry = qorv::codegen::New<Skarrow_PeriodEntry_t>(GameClass("PeriodEntry"));
        Skarrow_PeriodEntry_ctor(entry, nullptr);
        entry->Flag = flag;
        entry->Value = value;
        EntryListOps::Add(service->Current->Entries, entry);
    }
    // Makes a popup script of its own, apart from the one that the controller shows from the
    // prefab. The tests call the button handlers on this object, while the name of the
    // controller's front popup decides whether an answer is recorded. The toggle has to exist,
    // since the dismiss answer depends on it.
    Skarrow_RatingPopup_t* MakeRatingPopup(bool toggleOn)
    {
        GameObject* go = Make("RatingPopupScreen", m_Root);
        auto* popup = AddScript<Skarrow_RatingPopup_t>(go, GameClass("RatingPopup"));
        popup->neverAskToggle = AddScript<Skarrow_UIToggle_t>(Make("Toggle", go), GameClass("UIToggle"));
        Skarrow_UIToggle_set_value(popup->neverAskToggle, toggleOn, nullptr);
        return popup;
    }
    void QueueRatingPopup() { Skarrow_ScreenController_QueuePopup(m_Controller, Text("RatingPopup"), nullptr); }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    Skarrow_OnlineSettings_t* m_Settings = nullptr;
    std::unique_ptr<TextTableScope> m_Texts;
    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
};

// --- Period reward ---------------------------------------------------------------------------------

TEST_F(PeriodScreens, APeriodIsClaimedOnceWhenItIsStoredAndNotClaimedYet)
{
    struct Case
    {
        const char* period;
        const char* claimed;
        bool can;
    };
    // A period can be claimed when its id is neither null nor empty and differs from the claimed
    // id. A claimed id of null counts as different, so week-7 with nothing claimed yet is open.
    const Case cases[] = {{nullptr, nullptr, false}, {"", "week-6", false}, {"week-7", "week-7", false},
                          {"week-7", "week-6", true}, {"week-7", nullptr, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.period ? c.period : "null") + " / " + (c.claimed ? c.claimed : "null"));
        Skarrow_PlayerProfile_set_PeriodId(SkarrowProfileFacts::Profile(),
                                           c.period ? Text(c.period) : nullptr, nullptr);
        Skarrow_PlayerProfile_set_ClaimedPeriodId(SkarrowProfileFacts::Profile(),
                                                  c.claimed ? Text(c.claimed) : nullptr, nullptr);
        EXPECT_EQ(Skarrow_PeriodRewards_CanClaim(nullptr), c.can);
    }

    // The last case above left week-7 stored and unclaimed, and the grant below relies on that.
    // Reordering the cases would change what is granted.
    Skarrow_PlayerProfile_set_PeriodTier(SkarrowProfileFacts::Profile(), 2, nullptr);
    Skarrow_PlayerProfile_set_PeriodValue(SkarrowProfileFacts::Profile(), 4321, nullptr);
    Skarrow_PlayerProfile_set_PeriodResult(SkarrowProfileFacts::Profile(), 77, nullptr);
    RewardList* pending = Skarrow_PlayerProfile_get_PendingRewards(m_Profile, nullptr);
    // The list may already hold rewards, so the test compares sizes and then reads the last
    // record, where the new one is added.
    const int32_t before = pending->_size;
    Skarrow_PeriodRewards_GrantReward(nullptr);
    EXPECT_FALSE(Skarrow_PeriodRewards_CanClaim(nullptr)) << "granted";
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_ClaimedPeriodId(SkarrowProfileFacts::Profile(), nullptr)),
              "week-7");
    ASSERT_EQ(pending->_size, before + 1);
    Skarrow_RewardRecord_t* record = RewardListOps::Get(pending, pending->_size - 1);
    EXPECT_EQ(record->kind, 11);
    EXPECT_EQ(record->rewardType, 10);
    EXPECT_EQ(record->value2, 3) << "the tier counts from 1";
    EXPECT_EQ(record->value3, 4321);
    EXPECT_EQ(record->value4, 77);
    EXPECT_EQ(Front(), "PeriodRewardPopup") << "the reward popup is queued";
}

TEST_F(PeriodScreens, TheGrantedTierCountsItsOwnCounter)
{
    struct Case
    {
        int32_t periodTier;
        const char* changes;
    };
    // Tiers 1 to 10 have their own counter at 13 plus the tier: 1 gives 14, 4 gives 17 and 10
    // gives 23. Tier 0 uses counter 28. Counter 24 goes up as well for the tiers 0, 1 and 3 but
    // not for 4 or 10. A tier outside the range, such as 11 or -1, goes to counter 0.
    const Case cases[] = {{0, "24+1 28+1"}, {1, "14+1 24+1"}, {3, "16+1 24+1"}, {4, "17+1"},
                          {10, "23+1"},      {11, "0+1"},      {-1, "0+1"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.periodTier);
        // Every grant marks the period as claimed, so each round stores it again and clears the
        // claimed id.
        Skarrow_PlayerProfile_set_PeriodId(SkarrowProfileFacts::Profile(), Text("week-9"), nullptr);
        Skarrow_PlayerProfile_set_ClaimedPeriodId(SkarrowProfileFacts::Profile(), nullptr, nullptr);
        Skarrow_PlayerProfile_set_PeriodTier(SkarrowProfileFacts::Profile(), c.periodTier, nullptr);
        const std::vector<int32_t> before = Counters();
        // The listener's count runs on through the rounds, so only the step from this value is
        // checked: one notification for each grant.
        const int32_t notified = Skarrow_PeriodListener_get_Instance(nullptr)->Notifications;
        Skarrow_PeriodRewards_GrantAndNotify(m_Profile, nullptr);
        EXPECT_EQ(Changes(before), c.changes);
        EXPECT_EQ(Skarrow_PeriodListener_get_Instance(nullptr)->Notifications, notified + 1);
        EXPECT_FALSE(Skarrow_PeriodRewards_CanClaim(nullptr));
    }
}

// Three attempts on the same stored period: no service, a period that is already claimed, and then
// a valid claim. The two refusals must leave the counters alone, because the last check still
// measures against the snapshot taken at the start.
TEST_F(PeriodScreens, AClaimWithoutAServiceOrAnOpenPeriodIsRefused)
{
    Skarrow_PlayerProfile_set_PeriodId(SkarrowProfileFacts::Profile(), Text("week-3"), nullptr);
    Skarrow_PlayerProfile_set_PeriodBonusCount(SkarrowProfileFacts::Profile(), 3, nullptr);
    const std::vector<int32_t> before = Counters();
    // Cleared before each refused attempt, so that the message found is from that attempt.
    m_Log.Clear();
    Skarrow_PeriodRewards_Claim(nullptr);
    EXPECT_TRUE(m_Log.Contains("no period service is registered"));
    EXPECT_EQ(Changes(before), "");
    // A refused claim must not use the period up, or the player would lose the reward.
    EXPECT_TRUE(Skarrow_PeriodRewards_CanClaim(nullptr)) << "nothing changed";

    Register("week-3", 10, 500);
    Skarrow_PlayerProfile_set_ClaimedPeriodId(SkarrowProfileFacts::Profile(), Text("week-3"), nullptr);
    m_Log.Clear();
    Skarrow_PeriodRewards_Claim(nullptr);
    EXPECT_TRUE(m_Log.Contains("there is no unclaimed period"));
    EXPECT_EQ(Changes(before), "");

    // A claimed id from another week opens week-3 again. The three bonus units stored at the top
    // are now paid into counter 30.
    Skarrow_PlayerProfile_set_ClaimedPeriodId(SkarrowProfileFacts::Profile(), Text("week-2"), nullptr);
    Skarrow_PeriodRewards_Claim(nullptr);
    EXPECT_EQ(Changes(before), "30+3") << "the bonus units, one at a time";
    EXPECT_FALSE(Skarrow_PeriodRewards_CanClaim(nullptr));
    // The next process from the same device root finds the period claimed.
    Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    // With the instance dropped, the profile has to be loaded again from the files, so this passes
    // only if the claim was saved and not just kept in memory. m_Profile still points to the old
    // object and is not used from here on.
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_ClaimedPeriodId(SkarrowProfileFacts::Profile(), nullptr)),
              "week-3");
    EXPECT_FALSE(Skarrow_PeriodRewards_CanClaim(nullptr));
}

TEST_F(PeriodScreens, TheServicesPeriodIsStoredWithItsTierAndEntriesBelowThePlayerCount)
{
    // The player value of 500 is the measure for both results: the thresholds it has reached give
    // the tier, and the flagged entries with a lower value are counted.
    Skarrow_PeriodService_t* service = Register("week-12", 1200, 500);
    AddEntry(service, true, 300);
    AddEntry(service, true, 700);
    AddEntry(service, false, 100);
    // Of the four entries, 300 and 499 count. 700 lies above the player's 500, and 100 lies below
    // it but has no flag.
    AddEntry(service, true, 499);
    Skarrow_PeriodRewards_StorePeriod(service, m_Profile, nullptr);
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_PeriodId(SkarrowProfileFacts::Profile(), nullptr)), "week-12");
    EXPECT_EQ(Skarrow_PlayerProfile_get_PeriodResult(SkarrowProfileFacts::Profile(), nullptr), 1200u);
    EXPECT_EQ(Skarrow_PlayerProfile_get_PeriodValue(SkarrowProfileFacts::Profile(), nullptr), 500u);
    EXPECT_EQ(Skarrow_PlayerProfile_get_PeriodTier(SkarrowProfileFacts::Profile(), nullptr), 2)
        << "500 passes the thresholds 100 and 400";
    // This call takes no service and finds the registered one itself. Each call adds 2 to the
    // static total, so two calls give 4 and not 2.
    Skarrow_PeriodRewards_CountEntriesBelow(nullptr);
    Skarrow_PeriodRewards_CountEntriesBelow(nullptr);
    EXPECT_EQ(Skarrow_PeriodRewards_Statics(GameClass("PeriodRewards"))->EntriesBelowCount, 4)
        << "two flagged entries below 500, counted by each call";
}

TEST_F(PeriodScreens, ThePopupTheLabelAndTheSwitcherShowThePeriod)
{
    Register("week-4", 0, 10);
    GameObject* go = Make("PeriodRewardPopup", m_Root);
    auto* popup = AddScript<Skarrow_PeriodRewardPopup_t>(go, GameClass("PeriodRewardPopup"));
    popup->titleLabel1 = AddScript<Skarrow_UILabel_t>(Make("T1", go), GameClass("UILabel"));
    popup->titleLabel3 = AddScript<Skarrow_UILabel_t>(Make("T3", go), GameClass("UILabel"));
    popup->nameLabel = AddScript<Skarrow_UILabel_t>(Make("Name", go), GameClass("UILabel"));
    popup->iconSprite = AddScript<Skarrow_UISprite_t>(Make("Icon", go), GameClass("UISprite"));
    // Called through the virtual slot, so the popup's own override runs, as it does for a caller
    // that knows just the base screen type.
    qorv::codegen::CallVirtual<void>(popup, Skarrow_UIScreen_Show_Slot);
    EXPECT_EQ(LabelText(popup->titleLabel1), "Period over");
    EXPECT_EQ(LabelText(popup->titleLabel3), "Your prize");
    // The period's name is stored as "Spring cup"; the popup turns it into capitals.
    EXPECT_EQ(LabelText(popup->nameLabel), "SPRING CUP");
    EXPECT_EQ(Utf8(Skarrow_UISprite_get_spriteName(popup->iconSprite, nullptr)), "cup_spring");
    // Showing the popup is enough to mark it as seen in the profile; no button has to be pressed.
    EXPECT_TRUE(Skarrow_PlayerProfile_get_PeriodPopupSeen(SkarrowProfileFacts::Profile(), nullptr));

    auto* label = AddScript<Skarrow_PeriodResultLabel_t>(Make("Result", m_Root), GameClass("PeriodResultLabel"));
    label->label = AddScript<Skarrow_UILabel_t>(Make("Text", m_Root), GameClass("UILabel"));
    Skarrow_PeriodResultLabel_Refresh(label, nullptr);
    EXPECT_EQ(LabelText(label->label), "Result: 0");

    GameObject* first = Make("First", m_Root);
    // Sits on the first panel before the switcher wakes, because the switcher looks for it there
    // in Awake.
    auto* view = AddScript<Skarrow_PeriodView_t>(first, GameClass("PeriodView"));
    GameObject* panels[] = {first, Make("Second", m_Root), Make("Third", m_Root)};
    GameObject* host = Make("Switcher", m_Root);
    // Awake runs as soon as a script is added to an active object. Keeping the host inactive
    // delays it until the three panel fields are filled, and switching the host on then runs it.
    host->SetActive(false);
    auto* switcher = AddScript<Skarrow_PeriodPanelSwitcher_t>(host, GameClass("PeriodPanelSwitcher"));
    switcher->FirstPanel = Managed<VexelEngine_GameObject_t>(panels[0]);
    switcher->SecondPanel = Managed<VexelEngine_GameObject_t>(panels[1]);
    switcher->ThirdPanel = Managed<VexelEngine_GameObject_t>(panels[2]);
    host->SetActive(true);
    ASSERT_EQ(switcher->FirstPanelView, view) << "found by Awake";
    // Gives one digit per panel from first to third, 1 for active, so "010" means that the second
    // panel alone is shown.
    auto shown = [&]
    {
        std::string out;
        for (GameObject* panel : panels)
            out += panel->IsActive() ? '1' : '0';
        return out;
    };
    // State 0 shows the first panel and state 1 the second. Other values, here 5 and -3, fall to
    // the third, so an unexpected state still shows exactly one panel.
    const std::pair<int32_t, const char*> cases[] = {{5, "001"}, {1, "010"}, {0, "100"}, {-3, "001"}};
    for (const auto& [state, expected] : cases)
    {
        Skarrow_PeriodPanelSwitcher_Show(switcher, state, nullptr);
        EXPECT_EQ(shown(), expected) << state;
    }
    // State 0 comes up once in the four cases, so one refresh is right. Waking the switcher or
    // showing another panel must not add one.
    EXPECT_EQ(view->Refreshes, 1) << "the first panel's view refreshes when it shows";
}

// The continue button leaves for the main screen: the popups up to the reward popup close without
// the all-closed event, which the next closing of every popup raises again.
TEST_F(PeriodScreens, ContinueClosesThePopupsForTheMainScreenWithoutTheAllClosedEventOnce)
{
    auto* popup = AddScript<Skarrow_PeriodRewardPopup_t>(Make("Continue Popup", m_Root), GameClass("PeriodRewardPopup"));
    // This handler writes "Created:;" into the test record, and that text is how the test sees
    // whether the all-closed event was raised.
    System_Action_t* handler = SkarrowTests_ProbeScreen_CreatedHandler(nullptr);
    Skarrow_ScreenController_add_AllPopupsClosed(m_Controller, handler, nullptr);
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PeriodRewardPopup"), nullptr);
    Step(0.02);
    ASSERT_EQ(Front(), "PeriodRewardPopup");
    // Whatever the queueing recorded is dropped, so the search below sees the continue step alone.
    SkarrowTestRecord::Calls().clear();
    Skarrow_PeriodRewardPopup_OnContinue(popup, nullptr);
    Step(0.02);
    EXPECT_EQ(Utf8(Skarrow_ScreenController_get_ShownScreen(nullptr)), "MainScreen");
    EXPECT_EQ(Front(), "") << "the reward popup closed";
    EXPECT_EQ(SkarrowTestRecord::Calls().find("Created:;"), std::string::npos) << SkarrowTestRecord::Calls();
    // The flag works for a single closing. If it stayed set, the next closing of all popups would
    // be silent too and its listeners would miss it.
    EXPECT_FALSE(m_Controller->suppressAllPopupsClosedOnce) << "the close took the flag";

    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PeriodRewardPopup"), nullptr);
    Step(0.02);
    SkarrowTestRecord::Calls().clear();
    // An ordinary close after the suppressed one; the event is expected before this call returns,
    // with no frame in between.
    Skarrow_ScreenController_ClosePopup(m_Controller, Text("PeriodRewardPopup"), nullptr);
    EXPECT_NE(SkarrowTestRecord::Calls().find("Created:;"), std::string::npos) << "raised again";
    // The handler is taken off again before the scene is torn down, so popups that close there do
    // not call it.
    Skarrow_ScreenController_remove_AllPopupsClosed(m_Controller, handler, nullptr);
}

// --- Rating prompt ---------------------------------------------------------------------------------

TEST_F(PeriodScreens, RatingUnderAnotherPopupOpensThePageAndRecordsNothing)
{
    // PopupA is queued first and stays in front, so the rating prompt waits behind it.
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PopupA"), nullptr);
    QueueRatingPopup();
    ASSERT_EQ(Front(), "PopupA");
    Skarrow_RatingPopup_t* popup = MakeRatingPopup(false);
    // Opening the page does not depend on the front popup; recording the answer does. So one URL
    // is expected here, but no flag, version or event.
    Skarrow_RatingPopup_RateNow(popup, nullptr);
    ASSERT_EQ(GetOpenedURLs().size(), 1u);
    const std::string opened = GetOpenedURLs()[0].c_str();
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for the prefix: the address must use the App Store's scheme.
    EXPECT_EQ(opened.rfind("itms-apps://", 0), 0u) << opened;
    EXPECT_FALSE(Skarrow_PlayerProfile_get_HasRated(SkarrowProfileFacts::Profile(), nullptr));
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_RatedVersion(SkarrowProfileFacts::Profile(), nullptr)), "");
    EXPECT_TRUE(RatingEvents().empty());
    EXPECT_EQ(Front(), "PopupA") << "nothing closed";
}

TEST_F(PeriodScreens, TheAnswersAreKeptWithTheVersionWhenThePromptIsInFront)
{
    // The version kept with an answer is the bundle version from the device utility, so a known
    // one is set here in place of the default.
    DeviceUtilityFacts facts = DeviceUtilityStandIn::DefaultFacts();
    facts.bundleVersion = "2.4.1";
    DeviceUtilityStandIn::SetFacts(facts);
    struct Case
    {
        const char* name;
        bool rate;
        bool toggle;
        bool flagBefore;
        bool flagAfter;
        const char* answer;
    };
    // The flag ends as true after rating, and after a dismissal it takes the toggle's value. The
    // second case starts with the flag set to show that a dismissal with the toggle off clears it
    // and does not merely leave it alone.
    const Case cases[] = {{"rate", true, false, false, true, "rate"},
                          {"dismiss, toggle off, clears an earlier flag", false, false, true, false, "later"},
                          {"dismiss, toggle on", false, true, false, true, "never"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each round starts from an empty profile, event record and URL list, since the checks
        // below count exactly one event and at most one URL.
        SkarrowProfileFacts::Reset();
        Skarrow_PlayerProfile_set_HasRated(SkarrowProfileFacts::Profile(), c.flagBefore, nullptr);
        AnalyticsBridgeRecord::Clear();
        ClearOpenedURLs();
        QueueRatingPopup();
        ASSERT_EQ(Front(), "RatingPopup");
        Skarrow_RatingPopup_t* popup = MakeRatingPopup(c.toggle);
        if (c.rate)
            Skarrow_RatingPopup_RateNow(popup, nullptr);
        else
            Skarrow_RatingPopup_NotNow(popup, nullptr);
        EXPECT_EQ(Front(), "") << "closed";
        EXPECT_EQ(Skarrow_PlayerProfile_get_HasRated(SkarrowProfileFacts::Profile(), nullptr), c.flagAfter);
        EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_RatedVersion(SkarrowProfileFacts::Profile(), nullptr)),
                  "2.4.1");
        const std::vector<std::string> events = RatingEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_NE(events[0].find("rating_prompt"), std::string::npos) << events[0];
        EXPECT_NE(events[0].find(c.answer), std::string::npos) << events[0];
        // Only the rate button opens the page; a dismissal records its answer and nothing more.
        EXPECT_EQ(GetOpenedURLs().size(), c.rate ? 1u : 0u);
    }
}

TEST_F(PeriodScreens, OnPlatform20TheRateButtonRecordsTheAnswerButOpensNoPage)
{
    // The override applies to the whole process; TearDown sets it back to -1.
    SetRuntimePlatformForTests(20);
    QueueRatingPopup();
    Skarrow_RatingPopup_t* popup = MakeRatingPopup(false);
    Skarrow_RatingPopup_RateNow(popup, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_HasRated(SkarrowProfileFacts::Profile(), nullptr));
    EXPECT_TRUE(GetOpenedURLs().empty());
    // The dismiss button under another popup records nothing.
    SkarrowProfileFacts::Reset();
    // The rating prompt was closed by its answer, so PopupA is now in front. The toggle is on for
    // the call below, because a dismissal that was recorded would then set the flag and be
    // noticed.
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PopupA"), nullptr);
    Skarrow_RatingPopup_NotNow(MakeRatingPopup(true), nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_HasRated(SkarrowProfileFacts::Profile(), nullptr));
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_RatedVersion(SkarrowProfileFacts::Profile(), nullptr)), "");
}

// --- Event information panels -----------------------------------------------------------------------

TEST_F(PeriodScreens, ThePanelsShowTheEventThresholdOnlyDuringAKindFourEvent)
{
    struct Case
    {
        const char* name;
        int32_t eventKind; // 0: none
        const char* setting;
        bool eventGroup;
        const char* eventA;
        const char* eventB;
    };
    // The first panel uses a positive setting as its threshold and falls back to 900,000 when the
    // setting is missing, zero or negative. The large panel shows 1,500,000 whatever the setting
    // is. With no event, or one of another kind, both event labels stay empty.
    const Case cases[] = {{"no event", 0, nullptr, false, "", ""},
                          {"another kind", 2, nullptr, false, "", ""},
                          {"kind 4, no setting", 4, nullptr, true, "900,000 points", "1,500,000 points"},
                          {"kind 4, setting 0", 4, "0", true, "900,000 points", "1,500,000 points"},
                          {"kind 4, setting -5", 4, "-5", true, "900,000 points", "1,500,000 points"},
                          {"kind 4, setting 1234567", 4, "1234567", true, "1,234,567 points", "1,500,000 points"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The settings object is shared by the rounds, so a threshold from the previous case would
        // otherwise still apply.
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        if (c.setting != nullptr)
            Skarrow_OnlineSettings_SetValue(m_Settings, Text("event_info_threshold"), Text(c.setting), nullptr);
        Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_get_Instance(nullptr);
        Skarrow_TimedEventManager_set_CurrentEvent(
            events, c.eventKind == 0 ? nullptr : reinterpret_cast<QorvObject*>(Skarrow_PlainTimedEvent_Create(c.eventKind, 1, nullptr)),
            nullptr);
        // A new panel is made for each round and kept inactive until its labels are assigned,
        // because it fills them when it is switched on. Panels from earlier rounds stay in the
        // scene, but their labels are not read again.
        GameObject* a = Make("PanelA", m_Root);
        a->SetActive(false);
        auto* panelA = AddScript<Skarrow_EventInfoPanel_t>(a, GameClass("EventInfoPanel"));
        panelA->standardLabel1 = AddScript<Skarrow_UILabel_t>(Make("Standard", a), GameClass("UILabel"));
        panelA->captionLabel1 = AddScript<Skarrow_UILabel_t>(Make("Caption", a), GameClass("UILabel"));
        panelA->eventLabel1 = AddScript<Skarrow_UILabel_t>(Make("Event", a), GameClass("UILabel"));
        GameObject* standardGroup = Make("StandardGroup", a);
        GameObject* eventGroup = Make("EventGroup", a);
        panelA->standardGroup = Managed<VexelEngine_GameObject_t>(standardGroup);
        panelA->eventGroup = Managed<VexelEngine_GameObject_t>(eventGroup);
        // Three of the fixed labels, the fourth (optional) left unset.
        panelA->textLabels = qorv::codegen::NewArray(GameClass("UILabel"), 4);
        for (int32_t i = 0; i < 3; ++i)
            qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(panelA->textLabels, i) =
                AddScript<Skarrow_UILabel_t>(Make("Fixed", a), GameClass("UILabel"));
        m_Log.Clear();
        a->SetActive(true);
        // The fixed texts are not numbered without a gap: 146 and 147 are followed by 150 and 151.
        // The label at index 2 therefore shows text 150, "A3", and not text 148.
        EXPECT_EQ(LabelText(qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(panelA->textLabels, 2)), "A3");
        EXPECT_FALSE(m_Log.Contains("Exception")) << "the unset label is skipped";
        EXPECT_EQ(eventGroup->IsActive(), c.eventGroup);
        // The two groups exclude each other, so the panel never shows the standard and the event
        // threshold together.
        EXPECT_EQ(standardGroup->IsActive(), !c.eventGroup);
        // The standard label is filled in during an event as well, although its group is hidden
        // then.
        EXPECT_EQ(LabelText(panelA->standardLabel1), "250,000 points");
        EXPECT_EQ(LabelText(panelA->captionLabel1), "Reach");
        EXPECT_EQ(LabelText(panelA->eventLabel1), c.eventA);

        GameObject* b = Make("PanelB", m_Root);
        b->SetActive(false);
        auto* panelB = AddScript<Skarrow_EventInfoPanelLarge_t>(b, GameClass("EventInfoPanelLarge"));
        panelB->eventLabel2 = AddScript<Skarrow_UILabel_t>(Make("Event", b), GameClass("UILabel"));
        panelB->noteLabel1 = AddScript<Skarrow_UILabel_t>(Make("Note", b), GameClass("UILabel"));
        b->SetActive(true);
        EXPECT_EQ(LabelText(panelB->eventLabel2), c.eventB);
        // The note does not depend on the event and is expected in every case.
        EXPECT_EQ(LabelText(panelB->noteLabel1), "Event bonus");
    }
}

// The panel listens while it is enabled and has to let go when it is disabled. The same pause and
// resume is sent in both states, and the label shows whether the panel reacted.
TEST_F(PeriodScreens, AnEnabledPanelFollowsTheEventsUntilItIsDisabled)
{
    GameObject* a = Make("PanelA", m_Root);
    a->SetActive(false);
    auto* panel = AddScript<Skarrow_EventInfoPanel_t>(a, GameClass("EventInfoPanel"));
    panel->eventLabel1 = AddScript<Skarrow_UILabel_t>(Make("Event", a), GameClass("UILabel"));
    a->SetActive(true);
    EXPECT_EQ(LabelText(panel->eventLabel1), "");
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_get_Instance(nullptr);
    Skarrow_TimedEventManager_set_CurrentEvent(
        events, reinterpret_cast<QorvObject*>(Skarrow_PlainTimedEvent_Create(4, 1, nullptr)), nullptr);
    // The screen controller's resumed notification refreshes the texts.
    Skarrow_ScreenController_HandlePause(m_Controller, true, nullptr);
    // Completes the pause begun by the call above. The event was set after the panel had filled
    // its label with an empty text, so the 900,000 can only come from a refresh.
    Skarrow_ScreenController_HandlePause(m_Controller, false, nullptr);
    Step(0.02, 2);
    EXPECT_EQ(LabelText(panel->eventLabel1), "900,000 points");
    a->SetActive(false);
    // The event is still running, so a panel that went on listening would replace this marker with
    // "900,000 points".
    Skarrow_UILabel_set_text(panel->eventLabel1, Text("kept"), nullptr);
    Skarrow_ScreenController_HandlePause(m_Controller, true, nullptr);
    Skarrow_ScreenController_HandlePause(m_Controller, false, nullptr);
    Step(0.02, 2);
    EXPECT_EQ(LabelText(panel->eventLabel1), "kept") << "a disabled panel no longer listens";
}

// Covers opening and closing the information popup through the controller, and then the rules
// panel, which fills its twelve labels when it is switched on.
TEST_F(PeriodScreens, TheLauncherPushesTheInformationPopupWhichClosesItself)
{
    // The prefab has to be known before Open, which asks the controller for the popup by name.
    AddPrefab(Texts::kPopupPrefix, "PrizeInfoPopup");
    Skarrow_InfoPopupLauncher_Open(nullptr);
    EXPECT_EQ(Front(), "PrizeInfoPopup");
    auto* popup = AddScript<Skarrow_PrizeInfoPopup_t>(Make("Info", m_Root), GameClass("PrizeInfoPopup"));
    // Called on a separate script object, yet the controller's popup goes away: the close works on
    // the popup in the controller's list and not on this object.
    Skarrow_PrizeInfoPopup_Close(popup, nullptr);
    EXPECT_EQ(Front(), "");

    GameObject* go = Make("Rules", m_Root);
    go->SetActive(false);
    auto* rules = AddScript<Skarrow_PrizeRulesPanel_t>(go, GameClass("PrizeRulesPanel"));
    // Label i takes text 1195 + i, so the twelve labels end at 1206. Checking the first and the
    // last catches a shift in the ids.
    rules->labels = qorv::codegen::NewArray(GameClass("UILabel"), 12);
    for (int32_t i = 0; i < 12; ++i)
        qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(rules->labels, i) =
            AddScript<Skarrow_UILabel_t>(Make("Rule", go), GameClass("UILabel"));
    go->SetActive(true);
    EXPECT_EQ(LabelText(qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(rules->labels, 0)), "R1");
    EXPECT_EQ(LabelText(qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(rules->labels, 11)), "R12");
}

// --- Score tiers and list rows -------------------------------------------------------------------------

TEST_F(PeriodScreens, TheTierTableHoldsTwelveRowsInDescendingOrder)
{
    // The table is read from the class's static field, so no instance is needed, but the list must
    // already be filled at this point.
    TierList* tiers = Skarrow_ScoreTierTable_Statics(GameClass("ScoreTierTable"))->Tiers;
    ASSERT_NE(tiers, nullptr);
    ASSERT_EQ(tiers->_size, 12);
    EXPECT_EQ(TierListOps::Get(tiers, 0)->Score, 1000000);
    EXPECT_EQ(TierListOps::Get(tiers, 11)->Score, 2000);
    // Each score must be strictly lower than the one before, so two rows with the same score fail
    // as well as a wrong order.
    for (int32_t i = 1; i < 12; ++i)
        EXPECT_LT(TierListOps::Get(tiers, i)->Score, TierListOps::Get(tiers, i - 1)->Score) << i;
    // Names are not unique: row 7 repeats the name of row 2, row 9 that of row 0 and row 11 that
    // of row 1. A tier can therefore be told apart by its row or score, but not by its name.
    const std::pair<int32_t, int32_t> sameNames[] = {{7, 2}, {9, 0}, {11, 1}};
    for (const auto& [row, earlier] : sameNames)
        EXPECT_EQ(Utf8(TierListOps::Get(tiers, row)->Name), Utf8(TierListOps::Get(tiers, earlier)->Name)) << row;
}

// Both row classes have to accept a missing callback and return quietly. The callback given later
// has an effect that can be seen from outside, a popup in front, so the test needs no handler of
// its own.
TEST_F(PeriodScreens, ARowInvokesItsCallbackOnlyWhenItHasOne)
{
    auto* row = qorv::codegen::New<Skarrow_ListRow_t>(GameClass("ListRow"));
    Skarrow_ListRow_ctor(row, nullptr);
    // Without a callback nothing happens.
    Skarrow_ListRow_InvokeCallback(row, nullptr);
    auto* row2 = qorv::codegen::New<Skarrow_ListRow2_t>(GameClass("ListRow2"));
    Skarrow_ListRow2_ctor(row2, nullptr);
    Skarrow_ListRow2_InvokeCallback(row2, nullptr);
    // A callback: the launcher's Open, which pushes the information popup.
    AddPrefab(Texts::kPopupPrefix, "PrizeInfoPopup");
    // The target is null because Open is called without an object; the 0 asks for the overload
    // that takes no parameters.
    row->Callback = SkarrowScreenHandlers::NewAction(
        qorv::codegen::ClassFromName("System.Action, mscorlib"), nullptr,
        qorv::vm::Class::GetMethodFromName(GameClass("InfoPopupLauncher"), "Open", 0));
    Skarrow_ListRow_InvokeCallback(row, nullptr);
    EXPECT_EQ(Front(), "PrizeInfoPopup");
}
} // namespace SkarrowPeriodRatingPanelsTests
