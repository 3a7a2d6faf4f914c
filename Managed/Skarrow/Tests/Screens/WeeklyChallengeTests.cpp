// The weekly challenge season in the running engine on an injected clock: the current entry by
// date, the fallback entry, collections up to the goal with the completion popup and reward, and
// the progress text in the profile across starts.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "SkarrowTests/ServiceHandlers.h"
#include "Skarrow/WeeklyChallenge.h"
#include "Skarrow/WeeklyChallengeEntry.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"

namespace WeeklyChallengeTesting
{
using RequestOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_PopupRequest_t, Skarrow_PopupRequest_t*>;

// Ticks are 100-nanosecond steps counted from the start of year 1; this is the tick count at the
// start of 1970, which SetLocalNow subtracts to get a Unix-based time.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
// The injected time, in nanoseconds since 1970. It is a global because the clock override takes a
// plain function, which cannot reach the fixture. Nothing resets it between tests, so a test that
// depends on the date calls SetLocalNow first.
inline int64_t g_UtcNanoseconds = 0;
int64_t TestUtcClock()
{
    return g_UtcNanoseconds;
}

// The season lives in class statics and in the profile, and both outlast a single test. SetUp
// therefore saves what the tests change, puts the engine on the injected clock and resets the
// season; TearDown undoes this. A test that changes further profile state has to save and restore
// it in the same way.
class WeeklyChallenges : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        m_Files = std::make_unique<ProfileFilesScope>();
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "WeeklyChallenges",
                                                   "The weekly challenge tests.\n[744] Challenge complete\n");
        // The controller's Start prepares the request popups: each is active for two frames.
        Step(0.02, 4);
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the weekly challenge tests"), nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // A failure here skips the test body, but TearDown still runs, which is why it checks
        // m_Profile before restoring anything.
        ASSERT_NE(m_Profile, nullptr);
        m_StoredProgress = Skarrow_PlayerProfile_get_ChallengeProgressText(m_Profile, nullptr);
        m_StoredFlags = Skarrow_PlayerProfile_get_ChallengeBoardFlags(m_Profile, nullptr);
        m_StoredCounter = Skarrow_CounterArray_get_Item(Counters(), 36, nullptr);
        // Used later as an index: records from this position on were added by the test.
        m_StoredPending = Skarrow_PendingRewards_get_Count(nullptr);
        SetUtcClockOverride(&TestUtcClock);
        ResetSeason();
    }
    // The profile, the season and the run hooks as the test found them.
    void TearDown() override
    {
        auto* statics = Statics();
        // ResetSeason clears Initialized but does not unsubscribe these two handlers, so without
        // the removal they would stay attached to the game session after the test.
        Skarrow_GameSession_remove_RunStarted(statics->runStartedHandler, nullptr);
        Skarrow_GameSession_remove_RunReset(statics->runResetHandler, nullptr);
        ResetSeason();
        if (m_Profile != nullptr)
        {
            Skarrow_PlayerProfile_set_ChallengeProgressText(m_Profile, m_StoredProgress, nullptr);
            Skarrow_PlayerProfile_set_ChallengeBoardFlags(m_Profile, m_StoredFlags, nullptr);
            Skarrow_CounterArray_set_Item(Counters(), 36, m_StoredCounter, nullptr);
            QorvArray* pending = Skarrow_PendingRewards_GetAll(nullptr);
            // Walks one array fetched before the first removal, starting at the saved count. With
            // 2 records before the test and 1 added by it, only index 2 is removed.
            for (int32_t i = m_StoredPending; pending != nullptr && i < qorv::codegen::ArrayLength(pending); ++i)
                Skarrow_PendingRewards_Remove(qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(pending, i), nullptr);
        }
        SetUtcClockOverride(nullptr);
        // Both scopes were created after the base SetUp, so they are released before the base
        // TearDown.
        m_Files.reset();
        m_Texts.reset();
        ControllerScene::TearDown();
    }
    Skarrow_WeeklyChallenge_StaticFields* Statics() const
    {
        return Skarrow_WeeklyChallenge_Statics(GameClass("WeeklyChallenge"));
    }
    // Puts the season into the state before its first initialization, so the next call that needs
    // it reads the stored progress text again. The text in the profile is left alone, which lets a
    // test use this as a new start of the game.
    void ResetSeason()
    {
        auto* statics = Statics();
        statics->Initialized = false;
        statics->FallbackIsThird = true;
        statics->StartedFromZero = false;
        // Drops the listeners a test added, so they do not hear the collections of a later one.
        statics->progressChanged = nullptr;
        for (int32_t id = 1; id <= 4; ++id)
            Entry(id)->Progress = 0;
    }
    // Returns the season's own entry and not a copy: writing Progress through it changes what the
    // challenge code sees. The ids used here are 1 to 4.
    static Skarrow_WeeklyChallengeEntry_t* Entry(int32_t id)
    {
        using Ops = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Int32_Skarrow_WeeklyChallengeEntry_t,
                                                int32_t, Skarrow_WeeklyChallengeEntry_t*>;
        return Ops::Get(Skarrow_WeeklyChallenge_Statics(GameClass("WeeklyChallenge"))->Entries, id);
    }
    // The clock's local now on that day and hour.
    static void SetLocalNow(int32_t year, int32_t month, int32_t day, int32_t hour)
    {
        System_DateTime_t local{};
        System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32(&local, year, month, day, hour, 0, 0, nullptr);
        // The dates in the tests are local while the injected clock gives UTC, so the conversion
        // keeps the expected results the same in any time zone of the machine.
        const System_DateTime_t utc = System_DateTime_ToUniversalTime(&local, nullptr);
        // One tick is 100 nanoseconds: one second past 1970 is 10,000,000 ticks and becomes
        // 1,000,000,000. The 64-bit result holds dates up to the year 2262.
        g_UtcNanoseconds = (utc.ticks - kUnixEpochTicks) * 100;
    }
    Skarrow_CounterArray_t* Counters() const { return Skarrow_PlayerProfile_get_Counters(m_Profile, nullptr); }
    std::string ProgressText() const
    {
        // Each UTF-16 unit is cut to one char, which is exact only for ASCII; the dates, digits
        // and commas of the progress text are.
        std::string out;
        for (char16_t c : qorv::codegen::StringView(Skarrow_PlayerProfile_get_ChallengeProgressText(m_Profile, nullptr)))
            out += char(c);
        return out;
    }
    // The kinds of the requests still queued, in queue order and joined by commas, such as "8,6";
    // a missing or empty queue gives an empty string.
    std::string WaitingKinds() const
    {
        std::string out;
        auto* queue = Skarrow_ScreenController_get_Requests(m_Controller, nullptr);
        for (int32_t i = 0; queue != nullptr && i < RequestOps::Count(queue); ++i)
            out += (i ? "," : "") + std::to_string(RequestOps::Get(queue, i)->Kind);
        return out;
    }

    std::unique_ptr<ProfileFilesScope> m_Files;
    std::unique_ptr<TextTableScope> m_Texts;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    QorvString* m_StoredProgress = nullptr;
    QorvString* m_StoredFlags = nullptr;
    int32_t m_StoredCounter = 0;
    int32_t m_StoredPending = 0;
};

// The first entry in table order whose inclusive window holds now; entry 4 (2016) only counts
// when the fallback is not the third entry; the fallback entry and the season's end follow it.
TEST_F(WeeklyChallenges, TheCurrentEntryIsTheFirstWhoseWindowHoldsNow)
{
    struct Case
    {
        int32_t year, month, day, hour;
        bool fallbackIsThird;
        int32_t current;
        bool seasonRunning;
    };
    // The rows sit on the edges of the windows: 3 September 23h is still outside and 4 September
    // 0h is inside, 12 October 23h is the last hour and 13 October 0h is outside. A current id of
    // 0 means no entry. The last two rows show that a current entry does not imply a running
    // season: with entry 4 as the fallback, entry 3 is still found on 12 October 2017, but the
    // season counts as over.
    for (const Case& c : {Case{2017, 9, 3, 23, true, 0, false}, Case{2017, 9, 4, 0, true, 1, true},
                          Case{2017, 9, 28, 12, true, 1, true}, Case{2017, 9, 29, 0, true, 2, true},
                          Case{2017, 10, 5, 8, true, 2, true}, Case{2017, 10, 12, 23, true, 3, true},
                          Case{2017, 10, 13, 0, true, 0, false}, Case{2016, 9, 2, 12, true, 0, false},
                          Case{2016, 9, 2, 12, false, 4, false}, Case{2017, 10, 12, 23, false, 3, false}})
    {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour << "h fallback "
                                        << (c.fallbackIsThird ? 3 : 4));
        Statics()->FallbackIsThird = c.fallbackIsThird;
        SetLocalNow(c.year, c.month, c.day, c.hour);
        EXPECT_EQ(Skarrow_WeeklyChallenge_GetCurrentId(nullptr), c.current);
        EXPECT_EQ(Skarrow_WeeklyChallenge_IsSeasonRunning(nullptr), c.seasonRunning);
        // Id 0 is not in the table, so the lookup has to return the very object of the fallback
        // entry.
        EXPECT_EQ(Skarrow_WeeklyChallenge_GetChallenge(0, nullptr), Entry(c.fallbackIsThird ? 3 : 4));
    }
    // The last row left this false.
    Statics()->FallbackIsThird = true;
    SetLocalNow(2017, 9, 28, 12);
    // On 28 September entry 1 is running (2), entry 3 is still to come (0) and entry 4, from 2016,
    // is over (1).
    EXPECT_EQ(Skarrow_WeeklyChallenge_GetState(1, nullptr), 2);
    EXPECT_EQ(Skarrow_WeeklyChallenge_GetState(3, nullptr), 0);
    EXPECT_EQ(Skarrow_WeeklyChallenge_GetState(4, nullptr), 1);
    EXPECT_EQ(Skarrow_WeeklyChallenge_GetCount(nullptr), 4);
    EXPECT_FALSE(Skarrow_WeeklyChallenge_IsHidden(0, nullptr));
    EXPECT_EQ(Skarrow_WeeklyChallenge_GetProgressForBoard(19, nullptr), 0) << "no shipped entry rewards a board";
    EXPECT_EQ(Skarrow_WeeklyChallenge_GetGoalForBoard(19, nullptr), 0);
}

// The 25th collection of entry 1 queues popup kind 8 and the reward once; further collections only
// raise the progress event. Each collection is stored at once in the culture-independent form.
TEST_F(WeeklyChallenges, TheGoalsCollectionQueuesThePopupAndTheRewardOnce)
{
    SetLocalNow(2017, 9, 10, 12);
    // This query also initializes the season: ResetSeason left StartedFromZero false, and it is
    // true right afterwards.
    ASSERT_TRUE(Skarrow_WeeklyChallenge_HasActiveChallenge(nullptr));
    EXPECT_TRUE(Statics()->StartedFromZero);
    // Emptied just before the listener is added, so the record compared at the end holds only this
    // test's progress events.
    SkarrowTestRecord::Calls().clear();
    Skarrow_WeeklyChallenge_add_ProgressChanged(SkarrowTests_ServiceHandlers_Note(0, nullptr), nullptr);
    const int32_t pendingBefore = Skarrow_PendingRewards_get_Count(nullptr);
    // One short of the goal of 25, so there must be no popup and no reward yet, while the stored
    // text already says 24.
    for (int32_t i = 0; i < 24; ++i)
        Skarrow_WeeklyChallenge_IncrementProgress(nullptr);
    EXPECT_EQ(ActivePopups(), "");
    EXPECT_EQ(Skarrow_PendingRewards_get_Count(nullptr), pendingBefore);
    EXPECT_EQ(ProgressText(), "2017-09-04T00:00:00,24,0,0,0");
    // The first of these reaches the goal and the other two go past it: Progress stays at 25, and
    // the reward and the popup are not repeated.
    for (int32_t i = 0; i < 3; ++i)
        Skarrow_WeeklyChallenge_IncrementProgress(nullptr);
    EXPECT_EQ(Entry(1)->Progress, 25);
    EXPECT_EQ(ActivePopups(), "6") << "the request popup of kind 8 shows";
    // The request has left the queue because its popup is already showing.
    EXPECT_EQ(WaitingKinds(), "");
    // Fatal on a mismatch, because the lines below read the last element, which an empty array
    // does not have.
    ASSERT_EQ(Skarrow_PendingRewards_get_Count(nullptr), pendingBefore + 1);
    QorvArray* pending = Skarrow_PendingRewards_GetAll(nullptr);
    auto* record = qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(pending, qorv::codegen::ArrayLength(pending) - 1);
    EXPECT_EQ(record->kind, 3);
    EXPECT_EQ(record->rewardType, 2);
    EXPECT_EQ(record->amount, 25);
    EXPECT_EQ(record->itemType, 1);
    EXPECT_EQ(Skarrow_CounterArray_get_Item(Counters(), 36, nullptr), m_StoredCounter + 1);
    EXPECT_EQ(ProgressText(), "2017-09-04T00:00:00,25,0,0,0");
    std::string raised;
    // 24 collections before the goal's check and 3 after it make 27 events, including the two past
    // the goal.
    for (int32_t i = 0; i < 27; ++i)
        raised += "resumed;";
    EXPECT_EQ(SkarrowTestRecord::Calls(), raised) << "every collection raises the progress event";
    // 10 September is still inside entry 1's window; it is the reached goal that ends the active
    // challenge.
    EXPECT_FALSE(Skarrow_WeeklyChallenge_HasActiveChallenge(nullptr));
}

// The stored progress text at the first initialization: the season's own date (in the written
// form or the month-first form of earlier texts) keeps its counts; another date, an unreadable
// text or none starts the season over with four zeros; unreadable counts read as 0.
TEST_F(WeeklyChallenges, TheStoredProgressBelongsToItsSeason)
{
    struct Case
    {
        const char* stored;
        const char* after;
        int32_t first, second;
    };
    // In the first three rows the text must stay exactly as stored: the month-first date is not
    // rewritten, nor is the unreadable count "x" or the short list. 30 February is a well-formed
    // date that does not exist, so it counts as unreadable.
    for (const Case& c : {Case{"2017-09-04T00:00:00,12,3,0,0", "2017-09-04T00:00:00,12,3,0,0", 12, 3},
                          Case{"09/04/2017 00:00:00,7,1,0,0", "09/04/2017 00:00:00,7,1,0,0", 7, 1},
                          Case{"2017-09-04T00:00:00,x,4", "2017-09-04T00:00:00,x,4", 0, 4},
                          Case{"2016-09-02T00:00:00,5,5,5,5", "2017-09-04T00:00:00,0,0,0,0", 0, 0},
                          Case{"04.09.2017 00:00:00,5,5,5,5", "2017-09-04T00:00:00,0,0,0,0", 0, 0},
                          Case{"2017-02-30T00:00:00,5", "2017-09-04T00:00:00,0,0,0,0", 0, 0},
                          Case{"", "2017-09-04T00:00:00,0,0,0,0", 0, 0}})
    {
        SCOPED_TRACE(c.stored);
        ResetSeason();
        // A value no row expects, so a 0 afterwards proves that the initialization wrote it and
        // that it is not left over from ResetSeason.
        Entry(1)->Progress = 9;
        Skarrow_PlayerProfile_set_ChallengeProgressText(m_Profile, Text(c.stored), nullptr);
        Skarrow_WeeklyChallenge_EnsureInitialized(nullptr);
        EXPECT_EQ(ProgressText(), c.after);
        EXPECT_EQ(Entry(1)->Progress, c.first);
        EXPECT_EQ(Entry(2)->Progress, c.second);
    }
}

// A text written on one start reads back on the next whatever the device's language: the date
// has one form, without month names or a culture's order.
TEST_F(WeeklyChallenges, AWrittenTextReadsBackOnTheNextStart)
{
    // 1 October lies in entry 2's window, so both collections go to the second count and the
    // others stay 0.
    SetLocalNow(2017, 10, 1, 9);
    Skarrow_WeeklyChallenge_IncrementProgress(nullptr);
    Skarrow_WeeklyChallenge_IncrementProgress(nullptr);
    const std::string written = ProgressText();
    EXPECT_EQ(written, "2017-09-04T00:00:00,0,2,0,0");
    // Sets the entries back to 0, so the 2 expected below can only come from the stored text.
    ResetSeason();
    Skarrow_WeeklyChallenge_EnsureInitialized(nullptr);
    EXPECT_EQ(Entry(2)->Progress, 2);
    EXPECT_EQ(ProgressText(), written);
}
} // namespace WeeklyChallengeTesting
