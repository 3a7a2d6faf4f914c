// The mission tables and the mission manager (MissionManager.decl) over a fresh player profile in
// the game services' temporary user data folder, read through the script runtime: the tables'
// keys, texts and sets, progress by goal kind with skips, single-run, exact and at-most
// missions, set completion and its rewards, the run passes, the data upgrade and set navigation.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Features/MissionSteps.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterLocalPlayer.h"
#include "Skarrow/GameCenterPlugin.h"
#include "Skarrow/Achievements.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionNeighbours.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "VexelEngine/GenericInstances.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "SkarrowTests/MissionHandlers.h"
#include "TestSupport/LogCapture.h"

namespace
{
using SkarrowMissions::FixList;
using SkarrowMissions::FixListOps;
using SkarrowMissions::InsertedMapOps;
using SkarrowMissions::TextListOps;
using SkarrowMissions::TypeMap;
using SkarrowMissions::TypeMapOps;
using Manager = Skarrow_MissionManager_t;
using Profile = Skarrow_PlayerProfile_t;
using RewardList = System_Collections_Generic_List_1_Skarrow_RewardRecord_t;
using RewardListOps = qorv::corlib::ListOps<RewardList, Skarrow_RewardRecord_t*>;

// Set indices of the tables used below.
constexpr int32_t kStarterSet17 = 16;   // (44, 50000), (3, 4000), (22, 15): slot 1 has goal 2
constexpr int32_t kLastStarterSet = 28; // (2, 750), (43, 25), (44, 250000)
// Indices count from zero across the starter sets and then the main sets. Starter set n sits at n
// - 1 and main set n at 28 + n, so main set 9 is 37 and index 72 is main set 44.
constexpr int32_t kMainSet1 = 29;       // (6, 4) single-run goal 4, (18, 3), (36, 1200)
constexpr int32_t kMainSet4 = 32;       // (39, 5) at most 5 seconds
constexpr int32_t kMainSet9 = 37;       // (83, 512) exact, goal 78
constexpr int32_t kLastSet = 72;        // (19, 24), (20, 6), (27, 4)

// Progress slots 0 to 2 belong to the current set's missions, and slot 3 + i belongs to
// achievement i. The tests rely on this layout when they read slot 3 or slot 3 + 16.
class MissionTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the mission tests"), nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // The achievements reach Game Center through the social service: the player is signed in.
        SetRuntimePlatformForTests(-1);
        // Plugin and Game Center both start from a default script before the sign-in, so no
        // request or answer of an earlier test is carried over.
        GameCenterPluginStandIn::Reset();
        GetGameCenter().Reset(GameCenterScript{});
        Skarrow_GameCenterPlugin_Authenticate(nullptr);
        ASSERT_TRUE(Skarrow_GameCenterPlugin_get_LocalPlayer(nullptr).isAuthenticated);
        ASSERT_NE(Skarrow_SocialManager_get_Instance(nullptr), nullptr);
        // Called for its side effect: it moves the read position past the requests made during
        // set-up, so a test sees its own reports alone.
        AchievementReports();
    }
    void TearDown() override
    {
        // Answers still under way are waited for first, because the services that could receive
        // them are discarded right after.
        GetGameCenter().WaitForAnswers();
        bridge::WaitForAnswers();
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_GameCenterFriendsService_Discard(nullptr);
        GameCenterPluginStandIn::Reset();
        GetGameCenter().Reset(GameCenterScript{});
        GameServicesTest::TearDown();
    }
    // The instance is fetched anew on each call. A pointer kept across FreshMissions would still
    // name the manager that was replaced.
    static Manager* Missions() { return Skarrow_MissionManager_get_Instance(nullptr); }
    // A new manager over the profile as it is now (its constructor runs the data upgrade).
    static Manager* FreshMissions()
    {
        Skarrow_MissionManager_Replace(nullptr);
        return Missions();
    }
    // Moving to a different set clears the set's progress, while naming the current one keeps it.
    // The assertion ends only this helper when it fails, not the calling test.
    void OnSet(int32_t index)
    {
        Skarrow_MissionManager_SetCurrentSet(Missions(), index, nullptr);
        ASSERT_EQ(Skarrow_MissionManager_get_CurrentSetIndex(Missions(), nullptr), index);
    }
    int32_t Progress(int32_t slot) const
    {
        return Skarrow_PlayerProfile_GetMissionProgress(m_Profile, slot, nullptr);
    }
    // Writes straight to the profile: no completion, message or counter follows. Tests use it to
    // fill missions so that one later report finishes the set.
    void SetProgress(int32_t slot, int32_t value)
    {
        Skarrow_PlayerProfile_SetMissionProgress(m_Profile, slot, value, nullptr);
    }
    // The goal is a goal kind, not a mission type: main set 1's first mission has type 6 but is
    // reported as kind 4. The default skip of -1 leaves no slot out.
    static void Report(int32_t goal, int32_t amount, int32_t skip = -1)
    {
        Skarrow_MissionManager_ReportProgress(Missions(), goal, amount, skip, nullptr);
    }
    static void Run(bool started) { Skarrow_MissionManager_OnRunStateChanged(Missions(), started, nullptr); }
    // Needs the run counters to exist, so call it while a run is active.
    static int32_t RunCounter(int32_t slot)
    {
        return qorv::codegen::ArrayElement<int32_t>(qorv::codegen::NullCheck(Missions()->runCounters), slot);
    }
    static std::vector<std::string> Texts(System_Collections_Generic_List_1_String_t* list)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
            texts.push_back(Utf8(TextListOps::Get(list, i)));
        return texts;
    }
    // The achievement reports that reached Game Center since the last call, as "<id>=<percent>".
    std::vector<std::string> AchievementReports()
    {
        std::vector<std::string> texts;
        const std::vector<GameCenterRequest>& requests = GetGameCenter().GetRequests();
        // Starts at the first request not yet seen and keeps the progress reports, passing over
        // other kinds. With %g a whole percentage prints as "=100" and a fraction as "=0.3".
        for (size_t i = m_ReportsSeen; i < requests.size(); ++i)
            if (requests[i].kind == GameCenterRequestKind::kReportProgress)
            {
                char text[40];
                std::snprintf(text, sizeof text, "=%g", requests[i].progress);
                texts.push_back(requests[i].id + text);
            }
        // The position counts requests of every kind, not just the reports returned, so it must
        // move to the end of the whole list.
        m_ReportsSeen = requests.size();
        return texts;
    }
    // Looks for the complete line anywhere in the list, since the order in which achievements are
    // reported does not matter to the tests.
    static bool Reported(const std::vector<std::string>& reports, const std::string& line)
    {
        for (const std::string& report : reports)
            if (report == line)
                return true;
        return false;
    }
    // Counter 13 goes up by one when a set mission is completed. It keeps growing over a test, so
    // loops compare it with an earlier reading.
    int32_t CompletedCounter() const
    {
        return Skarrow_CounterArray_get_Item(Skarrow_PlayerProfile_get_Counters(m_Profile, nullptr), 13,
                                             nullptr);
    }
    // Reads one type and target pair by value. It serves the mission sets and the achievements'
    // goals alike, as both hold the same element type.
    static Skarrow_MissionGoal_t Goal(QorvArray* set, int32_t slot)
    {
        return qorv::codegen::ArrayElement<Skarrow_MissionGoal_t>(set, slot);
    }

    // Points to the profile instance fetched in SetUp. Replacing the manager does not replace the
    // profile, so this stays usable afterwards.
    Profile* m_Profile = nullptr;
    size_t m_ReportsSeen = 0;
};

// --- Tables --------------------------------------------------------------------------------------

TEST_F(MissionTest, TheTypeTableHoldsExactlyTheKeysZeroToNinetyNineAndEveryTypeInUse)
{
    TypeMap* types = Skarrow_MissionManager_get_Types(nullptr);
    // The count and the loop work together: with 100 entries and the keys 0 to 99 all present,
    // there is no room for any other key.
    ASSERT_EQ(TypeMapOps::Count(types), 100);
    for (int32_t type = 0; type < 100; ++type)
        EXPECT_TRUE(TypeMapOps::ContainsKey(types, type)) << type;
    EXPECT_FALSE(TypeMapOps::ContainsKey(types, 100));
    QorvArray* all = Skarrow_MissionManager_get_AllSets(Missions(), nullptr);
    std::set<int32_t> used;
    for (int32_t s = 0; s < qorv::codegen::ArrayLength(all); ++s)
    {
        QorvArray* set = qorv::codegen::ArrayElement<QorvArray*>(all, s);
        // Checked with an assertion because the loop below indexes three slots without looking at
        // the length again.
        ASSERT_EQ(qorv::codegen::ArrayLength(set), 3) << s;
        for (int32_t m = 0; m < 3; ++m)
        {
            used.insert(Goal(set, m).MissionType);
            // A target of 0 would already be met by the starting progress of 0.
            EXPECT_GT(Goal(set, m).Target, 0) << s;
        }
    }
    Skarrow_Achievements_t* achievements = Skarrow_Achievements_get_Instance(nullptr);
    // Goals and identifiers are separate arrays with one entry per achievement, so their lengths
    // have to change together.
    ASSERT_EQ(qorv::codegen::ArrayLength(achievements->Goals), 41);
    ASSERT_EQ(qorv::codegen::ArrayLength(achievements->Ids), 41);
    for (int32_t i = 0; i < 41; ++i)
        used.insert(Goal(achievements->Goals, i).MissionType);
    for (int32_t type : used)
        EXPECT_TRUE(TypeMapOps::ContainsKey(types, type)) << type;
    // The types the sets leave out serve the achievements.
    for (int32_t type : {0, 14, 15, 16, 25, 26, 30, 31, 32, 38, 40, 97, 98, 99})
        EXPECT_EQ(Skarrow_Achievements_IndexOfType(achievements, type, nullptr) >= 0, true) << type;
}

TEST_F(MissionTest, TextIdsFollowTheBasePatternExceptTypeNinetyEight)
{
    TypeMap* types = Skarrow_MissionManager_get_Types(nullptr);
    // The ids of a type normally run upwards from its alternate text: description +1, singular +2,
    // completed +3, as in 384, 385, 386, 387 for type 1. Type 98 has the last two swapped: 949,
    // 950, then completed 951 and singular 952. Types 0, 49 and 72 have no texts.
    struct Case
    {
        int32_t type;
        int32_t description, alternate, completed, singular, goal;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},           {1, 385, 384, 387, 386, 1},   {24, 537, 536, 539, 538, 17},
        {49, 0, 0, 0, 0, 39},         {83, 633, 632, 635, 634, 78}, {98, 950, 949, 951, 952, 84},
        {99, 946, 945, 948, 947, 83}, {72, 0, 0, 0, 0, 58},
    };
    for (const Case& c : cases)
    {
        const Skarrow_MissionTypeInfo_t info = TypeMapOps::Get(types, c.type);
        EXPECT_EQ(info.DescriptionText, c.description) << c.type;
        EXPECT_EQ(info.AlternateText, c.alternate) << c.type;
        EXPECT_EQ(info.CompletedText, c.completed) << c.type;
        EXPECT_EQ(info.CompletedTextSingular, c.singular) << c.type;
        EXPECT_EQ(info.GoalKind, c.goal) << c.type;
    }
    // The flags are gathered over the whole table, so a flag set on a wrong type shows up by its
    // number. Single-run types are merely counted.
    std::set<int32_t> atMost, exact, fourth;
    int32_t singleRun = 0;
    for (int32_t type = 0; type < 100; ++type)
    {
        const Skarrow_MissionTypeInfo_t info = TypeMapOps::Get(types, type);
        if (info.AtMost)
            atMost.insert(type);
        if (info.ExactValue)
            exact.insert(type);
        if (info.FourthFlag)
            fourth.insert(type);
        singleRun += info.SingleRun ? 1 : 0;
    }
    // Type 39 is the one at-most type and type 83 the one exact type, which is why the later tests
    // of these rules use main sets 4 and 9.
    EXPECT_EQ(atMost, std::set<int32_t>({39}));
    EXPECT_EQ(exact, std::set<int32_t>({83}));
    EXPECT_EQ(fourth, std::set<int32_t>({47, 75, 77, 78, 79, 86}));
    EXPECT_EQ(singleRun, 27);
}

TEST_F(MissionTest, AllSetsAreTheStarterSetsFollowedByTheMainSets)
{
    Manager* missions = Missions();
    QorvArray* all = Skarrow_MissionManager_get_AllSets(missions, nullptr);
    // 29 starter sets and 44 main sets make 73. Adding or removing a set moves the indices on
    // which saved games and the constants above depend.
    ASSERT_EQ(qorv::codegen::ArrayLength(all), 73);
    EXPECT_EQ(Skarrow_MissionManager_get_SetCount(missions, nullptr), 73);
    EXPECT_EQ(Skarrow_MissionManager_get_StarterSetCount(missions, nullptr), 29);
    EXPECT_EQ(Skarrow_MissionManager_get_StarterTableLength(nullptr), 29);
    struct Case
    {
        int32_t index;
        // Flat pairs of type and target: slot m is at 2 * m and 2 * m + 1, so set 0 asks for 500
        // of type 1, 1000 of type 44 and 2 of type 34.
        int32_t goals[6];
    } cases[] = {
        {0, {1, 500, 44, 1000, 34, 2}},
        {28, {2, 750, 43, 25, 44, 250000}},
        {kMainSet1, {6, 4, 18, 3, 36, 1200}},
        {kLastSet, {19, 24, 20, 6, 27, 4}},
    };
    for (const Case& c : cases)
    {
        QorvArray* set = qorv::codegen::ArrayElement<QorvArray*>(all, c.index);
        for (int32_t m = 0; m < 3; ++m)
        {
            EXPECT_EQ(Goal(set, m).MissionType, c.goals[2 * m]) << c.index;
            EXPECT_EQ(Goal(set, m).Target, c.goals[2 * m + 1]) << c.index;
        }
    }
    EXPECT_EQ(Skarrow_MissionManager_get_AllSets(missions, nullptr), all) << "built once";
    // The inserted main sets of data version 1: twenty ascending positions of the main table.
    QorvArray* positions = nullptr;
    ASSERT_TRUE(InsertedMapOps::TryGetValue(Skarrow_MissionManager_get_InsertedSets(nullptr), 1, &positions));
    EXPECT_EQ(InsertedMapOps::Count(Skarrow_MissionManager_get_InsertedSets(nullptr)), 1);
    ASSERT_EQ(qorv::codegen::ArrayLength(positions), 20);
    // Strictly ascending also rules out duplicates.
    for (int32_t i = 1; i < 20; ++i)
        EXPECT_LT(qorv::codegen::ArrayElement<int32_t>(positions, i - 1),
                  qorv::codegen::ArrayElement<int32_t>(positions, i));
}

// A fix row with set number n clears that slot on starter index n - 1 or main index 28 + n, and
// nowhere else.
TEST_F(MissionTest, AFixRowNamesItsSetByItsNumberWithinItsOwnTable)
{
    struct Row
    {
        FixList* list;
        // Added to a row's set number to get the index: starter set 6 is -1 + 6 = 5, and main set
        // 38 is 28 + 38 = 66.
        int32_t base;
    } tables[] = {{Skarrow_MissionManager_get_StarterFixes(nullptr), -1},
                  {Skarrow_MissionManager_get_MainFixes(nullptr), 28}};
    EXPECT_EQ(FixListOps::Count(tables[0].list), 6);
    EXPECT_EQ(FixListOps::Count(tables[1].list), 1);
    for (const Row& table : tables)
        for (int32_t i = 0; i < FixListOps::Count(table.list); ++i)
        {
            const Skarrow_MissionDataFix_t fix = FixListOps::Get(table.list, i);
            // Tries the set that the row names and the one after it, which would catch a base that
            // is off by one.
            for (int32_t index : {table.base + fix.SetNumber, table.base + fix.SetNumber + 1})
            {
                OnSet(index);
                // Every slot gets a 1 so that a cleared slot can be told from one that was left
                // alone.
                for (int32_t slot = 0; slot < 3; ++slot)
                    SetProgress(slot, 1);
                // Applies the rows of this one version to the current set. The manager's own
                // upgrade has already run in its constructor, so the call is made by hand.
                Skarrow_MissionManager_ApplyDataFix(Missions(), fix.DataVersion, nullptr);
                // No row of the same version names a neighbouring set.
                const bool named = index == table.base + fix.SetNumber;
                EXPECT_EQ(Progress(fix.Slot), named ? 0 : 1)
                    << fix.DataVersion << " " << fix.SetNumber << " " << index;
            }
        }
}

// --- Progress ------------------------------------------------------------------------------------

TEST_F(MissionTest, AReportSkipsItsSkippedSlotAndCountsEveryOtherMissionOfTheGoal)
{
    OnSet(kStarterSet17);
    // Slot 1 is the set's only mission of goal 2, so skipping it leaves nothing to count.
    Report(2, 100, 1);
    EXPECT_EQ(Progress(1), 0) << "the skipped slot";
    Report(2, 100);
    EXPECT_EQ(Progress(1), 100);
    // Slot 1 has type 3 but goal kind 2. Reporting 3 must therefore not touch it.
    Report(3, 100);
    EXPECT_EQ(Progress(1), 100) << "another goal";
    // 100 + 5000 would be 5100. The stored value stops at the target of 4000, and that step counts
    // as the completion.
    Report(2, 5000);
    EXPECT_EQ(Progress(1), 4000) << "held at the target";
    EXPECT_EQ(CompletedCounter(), 1);
    Report(2, 100);
    EXPECT_EQ(Progress(1), 4000);
    EXPECT_EQ(CompletedCounter(), 1) << "a complete mission is not completed again";
    EXPECT_FALSE(Skarrow_MissionManager_IsGoalOpen(Missions(), 2, nullptr));
    EXPECT_TRUE(Skarrow_MissionManager_IsGoalOpen(Missions(), 16, nullptr)) << "type 22, slot 2";
    EXPECT_FALSE(Skarrow_MissionManager_IsGoalOpen(Missions(), 127, nullptr)) << "no mission has it";
}

TEST_F(MissionTest, ASingleRunMissionCountsInOneRunOnlyAndStartsAgainNextRun)
{
    OnSet(kMainSet1);
    Report(4, 3);
    EXPECT_EQ(Progress(0), 0) << "outside a run nothing counts";
    Run(true);
    // The target is 4, so a count of 3 stays in the run counter alone. The stored progress remains
    // 0 until the target is reached within one run.
    Report(4, 3);
    EXPECT_EQ(Progress(0), 0);
    EXPECT_EQ(RunCounter(0), 3);
    const Skarrow_MissionStatus_t status = Skarrow_MissionManager_GetMissionStatus(Missions(), 0, nullptr);
    EXPECT_EQ(status.Progress, 3) << "the screens show the run's count";
    EXPECT_FALSE(status.Completed);
    // Ending the run drops the unfinished 3; the next run begins at 0 and does not add to it.
    Run(false);
    EXPECT_FALSE(Skarrow_MissionManager_get_IsRunActive(Missions(), nullptr));
    Run(true);
    EXPECT_EQ(RunCounter(0), 0);
    Report(4, 3);
    EXPECT_EQ(Progress(0), 0);
    // 3 + 1 reaches the target inside this run, and the stored progress goes from 0 to 4 in one
    // step.
    Report(4, 1);
    EXPECT_EQ(Progress(0), 4);
    EXPECT_TRUE(Skarrow_MissionManager_GetMissionStatus(Missions(), 0, nullptr).Completed);
    Run(false);
}

TEST_F(MissionTest, ExactAndAtMostMissionsCompleteOnlyOnTheirValues)
{
    struct Case
    {
        const char* name;
        int32_t set, goal;
        bool run;
        std::vector<int32_t> amounts;
        // The expected progress is the target once the mission is complete, so a 4-second run
        // stores 5 and not 4. A run counter of -1 means that it is not checked.
        int32_t progress, runCounter;
    } cases[] = {
        {"exact: 300 of 512", kMainSet9, 78, false, {300}, 0, -1},
        {"exact: 256 + 256", kMainSet9, 78, false, {256, 256}, 0, -1},
        {"exact: 512", kMainSet9, 78, false, {512}, 512, -1},
        {"at most 5: a 4-second run", kMainSet4, 29, true, {4}, 5, 4},
        {"at most 5: a 6-second run", kMainSet4, 29, true, {6}, 0, 6},
        {"at most 5: exactly 5", kMainSet4, 29, true, {5}, 5, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Going through set 0 clears the progress, which would survive if the same set were chosen
        // twice in a row.
        OnSet(0);
        OnSet(c.set);
        if (c.run)
            Run(true);
        // An exact mission compares a single report with its target, so 256 and 256 do not add up
        // to 512.
        for (int32_t amount : c.amounts)
            Report(c.goal, amount);
        EXPECT_EQ(Progress(0), c.progress);
        if (c.runCounter >= 0)
        {
            EXPECT_EQ(RunCounter(0), c.runCounter);
        }
        if (c.run)
        {
            // Drops the run without the run-end pass, which has an at-most check of its own that
            // could complete the mission and carry over into the next case.
            Missions()->runCounters = nullptr;
        }
    }
}

// The run's end completes an at-most mission whose counter stayed under the limit, except on top
// of the excluded screen; a mission already complete is not completed twice.
TEST_F(MissionTest, TheRunEndCompletesAnAtMostMissionWhoseLimitHeld)
{
    struct Case
    {
        const char* topScreen;
        int32_t reported; // -1: no goal-29 report
        int32_t progress;
        int32_t completions;
    } cases[] = {
        {"", -1, 5, 1},
        {"TutorialScreen", -1, 0, 0},
        {"", 6, 0, 0},
        {"", 3, 5, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.topScreen) + " " + std::to_string(c.reported));
        OnSet(0);
        OnSet(kMainSet4);
        Skarrow_ScreenController_ShowScreen(Text(c.topScreen), nullptr);
        // The counter runs on through the cases, so the difference is what this case added.
        const int32_t before = CompletedCounter();
        Run(true);
        // A report of 3 already completes the mission during the run, and the run's end must not
        // count it again. A report of 6 breaks the limit of 5, so the end finds nothing to
        // complete.
        if (c.reported >= 0)
            Report(29, c.reported);
        Run(false);
        EXPECT_EQ(Progress(0), c.progress);
        EXPECT_EQ(CompletedCounter() - before, c.completions);
    }
}

TEST_F(MissionTest, TheThirdMissionOfTheLastSetMovesThePlayerBackToMainSetOne)
{
    OnSet(kLastSet);
    m_Profile->key25 = 0;
    const int32_t level = Skarrow_PlayerProfile_get_MissionLevel(m_Profile, nullptr);
    // The level is one above the index, here 73.
    EXPECT_EQ(level, kLastSet + 1);
    // Two missions are filled directly, so the report of goal 19 for type 27 with target 4 is the
    // one that finishes the set.
    SetProgress(0, 24);
    SetProgress(1, 6);
    // Recording starts just before the report, which lets the test expect exactly one event.
    SkarrowAnalyticsRecording::Start();
    Report(19, 4);
    EXPECT_EQ(Skarrow_MissionManager_get_CurrentSetIndex(Missions(), nullptr), kMainSet1);
    // The index jumps back to 29 but the level goes on to 74. Code that needs the position in the
    // tables must not derive it from the level.
    EXPECT_EQ(Skarrow_PlayerProfile_get_MissionLevel(m_Profile, nullptr), level + 1);
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(Progress(slot), 0) << "the new set starts at 0";
    // A main set: the kind-2 box (its first is the category-1 bonus) and the popup outside a run.
    ASSERT_EQ(Skarrow_PendingRewards_get_Count(nullptr), 1);
    Skarrow_RewardRecord_t* box =
        RewardListOps::Get(Skarrow_PlayerProfile_get_PendingRewards(m_Profile, nullptr), 0);
    EXPECT_EQ(box->kind, 2);
    EXPECT_EQ(box->rewardType, 6);
    EXPECT_EQ(Skarrow_MissionNeighbours_get_RewardPopups(nullptr), 1);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_StarterSetsDone(m_Profile, nullptr));
    const std::vector<std::string> sent = SkarrowAnalyticsRecording::Events();
    ASSERT_EQ(sent.size(), 1u);
    // The event is sent with the level after the move, 74 rather than 73.
    EXPECT_EQ(sent[0], "LogEvent(MissionSetCompleted, {\"mission_level\":\"" + std::to_string(level + 1) + "\"})");
    // Goal 39 reached the sets-completed achievement (type 49, achievement 0).
    EXPECT_EQ(Progress(3), 1);
}

TEST_F(MissionTest, TheLastStarterSetSetsTheDoneFlagAndGivesNoBox)
{
    OnSet(kLastStarterSet);
    m_Profile->isDirty = false;
    SetProgress(0, 750);
    SetProgress(2, 250000);
    // Goal 33 belongs to type 43 in slot 1, whose target is 25. The other two were filled directly
    // and add nothing to the completed counter, which ends at 1.
    Report(33, 25);
    EXPECT_EQ(Skarrow_MissionManager_get_CurrentSetIndex(Missions(), nullptr), kMainSet1);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_StarterSetsDone(m_Profile, nullptr));
    // Unlike the main sets, a finished starter set leaves no pending reward and opens no popup.
    EXPECT_EQ(Skarrow_PendingRewards_get_Count(nullptr), 0);
    EXPECT_EQ(Skarrow_MissionNeighbours_get_RewardPopups(nullptr), 0);
    EXPECT_EQ(CompletedCounter(), 1);
}

TEST_F(MissionTest, TwoCompleteSetMissionsDuringARunReportTheTwoMissionsAchievement)
{
    OnSet(kStarterSet17);
    AchievementReports();
    Run(true);
    // Slot 1 is filled directly and the report completes slot 2. Slot 0 has to stay open, or the
    // set would be finished and its progress cleared by the move.
    SetProgress(1, 4000);
    Report(16, 15);
    EXPECT_EQ(Progress(0), 0) << "mission 0 stays open";
    const std::vector<std::string> reports = AchievementReports();
    EXPECT_TRUE(Reported(reports, "skarrow.achievement.two_missions=100"));
    EXPECT_EQ(reports.size(), 1u) << "no other achievement reaches the platform during a run";
    Run(false);
}

TEST_F(MissionTest, SkippingAMissionCompletesItAndCountsTheSkip)
{
    OnSet(kMainSet1);
    // A skip raises the progress to the target, 1200 for this slot, and counts as one completion.
    Skarrow_MissionManager_SkipMission(Missions(), 2, nullptr);
    EXPECT_EQ(Progress(2), 1200);
    EXPECT_EQ(CompletedCounter(), 1);
    LogCapture log;
    // Slot 3 is the first achievement slot. The call is refused with an error and the slot stays
    // as it was.
    Skarrow_MissionManager_SkipMission(Missions(), 3, nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 1u) << "achievements are not skipped";
    EXPECT_EQ(Progress(3), 0);
}

TEST_F(MissionTest, ResettingAGoalClearsOnlyItsUnfinishedMissions)
{
    OnSet(kStarterSet17);
    Run(true);
    // 300 of 4000 leaves slot 1 unfinished, while 15 of 15 completes slot 2. Resetting both goals
    // then clears the first and leaves the second.
    Report(2, 300);
    Report(16, 15);
    Skarrow_MissionManager_ResetGoal(Missions(), 2, nullptr);
    Skarrow_MissionManager_ResetGoal(Missions(), 16, nullptr);
    EXPECT_EQ(Progress(1), 0);
    EXPECT_EQ(Progress(2), 15) << "complete: kept";
    Run(false);
}

// The completion message is the type's completion text (its singular form for a target of 1)
// with the target; the set handler runs after the move to the next set.
TEST_F(MissionTest, ACompletedSetMissionSendsItsMessageAndTheSetHandlerRunsAfterTheMove)
{
    Manager* missions = Missions();
    missions->missionCompleted = SkarrowTests_MissionHandlers_Completed(nullptr);
    missions->setCompleted = SkarrowTests_MissionHandlers_SetCompleted(nullptr);
    SkarrowTestRecord::Calls().clear();
    // The fresh profile is on set 0, whose first mission is type 1 with the target 500. One report
    // completes it and the number in the message is that target.
    Report(1, 500);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "completed:500 coins collected!;");
    SkarrowTestRecord::Calls().clear();
    SetProgress(1, 1000);
    {
        // Type 34 has no text in the fixture: the error is logged and the message is empty.
        LogCapture log;
        // This finishes the set: slot 0 is done, slot 1 was filled directly, and type 34 needs 2.
        // The mission's own message comes before the set handler's.
        Report(24, 2);
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
    }
    EXPECT_EQ(SkarrowTestRecord::Calls(), "completed:;set completed;");
    EXPECT_EQ(Skarrow_MissionManager_get_CurrentSetIndex(missions, nullptr), 1);
}

// A saved set progress shorter than three slots, or none, is padded before a report stores into it.
TEST_F(MissionTest, AShortOrMissingSavedSetProgressIsPaddedBeforeAStore)
{
    OnSet(kStarterSet17);
    // -1 means no array at all, 0 an empty one and 2 one that lacks the last slot.
    for (int32_t length : {-1, 0, 2})
    {
        SCOPED_TRACE(length);
        m_Profile->key8 = length < 0 ? nullptr : qorv::codegen::NewArray(qorv_defaults.int32Class, length);
        if (length == 2)
            qorv::codegen::ArrayElement<int32_t>(m_Profile->key8, 1) = 30;
        // Goal 16 is in slot 2, an element that none of these arrays has. Without the padding the
        // store would have no place to go, and values already saved, such as the 30, must survive
        // it.
        Report(16, 5);
        ASSERT_EQ(qorv::codegen::ArrayLength(m_Profile->key8), 3);
        EXPECT_EQ(Progress(2), 5);
        EXPECT_EQ(Progress(1), length == 2 ? 30 : 0) << "kept";
    }
}

// --- Run passes, upgrade and navigation ------------------------------------------------------------

TEST_F(MissionTest, TheDataUpgradeClearsTheRowsOfEachVersionAfterTheSavedOne)
{
    struct Case
    {
        int32_t version, set;
        int32_t progress[3];
        int32_t expectedSet;
        bool changed;
    } cases[] = {
        {0, 5, {1, 2, 0}, 5, true},   // row (1, 6, 2)
        {2, 66, {1, 2, 0}, 66, true}, // row (3, 38, 2)
        {3, 5, {1, 2, 3}, 5, false},  // never changed
        {3, 66, {1, 2, 3}, 66, false},
        // Version 1 inserted main sets before main set 5: the player stays on it, with its progress.
        {0, 33, {1, 2, 3}, 36, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.set));
        // The saved state is written into the profile's fields directly: key7 is the set index,
        // key8 its progress and key77 the data version. The array must be in place before
        // SetProgress fills it.
        m_Profile->key7 = c.set;
        m_Profile->key8 = qorv::codegen::NewArray(qorv_defaults.int32Class, 3);
        for (int32_t slot = 0; slot < 3; ++slot)
            SetProgress(slot, slot + 1);
        m_Profile->key77 = c.version;
        // Cleared last, after the writes above, so that a set flag can only come from the upgrade.
        m_Profile->isDirty = false;
        FreshMissions();
        // Index 33 is main set 5. Three sets were inserted before it, so the player's set is now
        // at 33 + 3 = 36.
        EXPECT_EQ(m_Profile->key7, c.expectedSet);
        // Starting from version 0 on index 5, the row for starter set 6 and slot 2 turns 1, 2, 3
        // into 1, 2, 0.
        for (int32_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(Progress(slot), c.progress[slot]) << slot;
        EXPECT_EQ(m_Profile->key77, 3);
        // A profile that already has version 3 is left untouched and is not marked for saving.
        EXPECT_EQ(m_Profile->isDirty, c.changed);
    }
}

TEST_F(MissionTest, SetNavigationWrapsPastTheLastSetAndRefusesNegativeIndices)
{
    OnSet(kLastSet);
    // From the last set, an index beyond the table leads to main set 1 and not to the starter
    // sets.
    Skarrow_MissionManager_SetCurrentSet(Missions(), 80, nullptr);
    EXPECT_EQ(m_Profile->key7, kMainSet1);
    OnSet(5);
    SetProgress(0, 7);
    Skarrow_MissionManager_SetCurrentSet(Missions(), 5, nullptr);
    EXPECT_EQ(Progress(0), 7) << "the same set keeps its progress";
    Skarrow_MissionManager_SetCurrentSet(Missions(), 6, nullptr);
    EXPECT_EQ(Progress(0), 0);
    LogCapture log;
    Skarrow_MissionManager_SetCurrentSet(Missions(), -3, nullptr);
    // Asked for from set 6, index 90 is refused like the negative one: an error is logged and the
    // index stays at 6.
    Skarrow_MissionManager_SetCurrentSet(Missions(), 90, nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 2u);
    EXPECT_EQ(m_Profile->key7, 6);
    // Set numbers count from 1, so 73 is index 72. Beyond that the 44 main sets repeat: 74 and 74
    // + 44 = 118 both land on index 29, main set 1.
    const std::pair<int32_t, int32_t> numbers[] = {{1, 0}, {73, 72}, {74, 29}, {74 + 44, 29}, {30, 29}};
    for (const auto& [number, index] : numbers)
    {
        Skarrow_MissionManager_SetSetNumber(Missions(), number, nullptr);
        EXPECT_EQ(m_Profile->key7, index) << number;
    }
}

TEST_F(MissionTest, ARunOfExactlyFiftyCoinsReportsItsAchievement)
{
    // The neighbours 49 and 51 show that the amount must match exactly; having more than fifty
    // coins is not enough.
    for (int32_t coins : {49, 50, 51})
    {
        Run(true);
        Skarrow_GameStats_set_RunCoins(Skarrow_GameStats_get_Instance(nullptr), coins, nullptr);
        // Discards what was reported up to here, so that the check below sees the run's end alone.
        AchievementReports();
        Run(false);
        EXPECT_EQ(Reported(AchievementReports(), "skarrow.achievement.exact_coins=100"), coins == 50)
            << coins;
    }
}

// At the run's end each achievement reports the larger of its stored and its run fraction, and
// the absolute values take the profile's state.
TEST_F(MissionTest, TheRunEndReportsTheAchievementsAndTheirAbsoluteValues)
{
    Missions();
    Run(true);
    Report(1, 300);
    EXPECT_EQ(AchievementReports().size(), 0u) << "held back during a run";
    Run(false);
    const std::vector<std::string> reports = AchievementReports();
    // One report for each of the 41 achievements, whether or not it made progress.
    EXPECT_EQ(reports.size(), 41u);
    // The same 300 coins count twice over: 300 of 1000 within one run is 30 percent, and 300 of
    // 100000 overall is 0.3 percent.
    EXPECT_TRUE(Reported(reports, "skarrow.achievement.coins_one_run=30")) << "the run's 300 of 1000";
    EXPECT_TRUE(Reported(reports, "skarrow.achievement.coins=0.3")) << "300 of 100000 stored";
    EXPECT_TRUE(Reported(reports, "skarrow.achievement.quick_run=100")) << "an at-most limit that held";
    EXPECT_EQ(Progress(3), 0) << "goal 39: the current set index";
    // The absolute values: the set index, the owned flags, the social session.
    OnSet(11);
    Skarrow_SocialManager_set_IsFacebookSessionOpen(Skarrow_SocialManager_get_Instance(nullptr), true,
                                                    nullptr);
    // Called directly, without a run, to show that the values are taken from the current state and
    // not added up from reports.
    Skarrow_MissionManager_UpdateAbsoluteAchievements(Missions(), nullptr);
    // Slot 3 takes the set index as it stands, 11, and achievement 16 in slot 19 reads 1 with the
    // session open.
    EXPECT_EQ(Progress(3), 11);
    EXPECT_EQ(Progress(3 + 16), 1);
}
} // namespace
