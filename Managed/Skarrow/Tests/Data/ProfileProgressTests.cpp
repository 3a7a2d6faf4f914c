// The profile's progress rules and mission state (PlayerProfile.decl, ProfileProgress.cpp,
// ProfileMissions.cpp) on a fresh profile in the game services' temporary user data folder: best
// score, level and multiplier with the run statistics' bonuses and the score bonus power-up, the
// daily word and its streak across the year's end, the write-once and staged keys, the text map,
// the measured device score, the prompts with the social log-ins, character availability windows
// from the online settings and the timed event, and the mission state the mission manager keeps.
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Data/BoardTables.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/CharacterTimedEventB.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceMeasurement.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/ScoreBonusPowerup.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/TimedEventManager.h"
#include "SkarrowTests/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "SkarrowTests/SettingsHandlers.h"
#include "TestSupport/LogCapture.h"

namespace
{
using Profile = Skarrow_PlayerProfile_t;
// SetUp passes this to SetRuntimePlatformForTests before the profile is first asked for; TearDown
// passes -1 in its place.
constexpr int32_t kPlatformIPhone = 8;

// Midnight at the start of the given day. The constructor fills the zeroed struct in place, and
// the tests compare the ticks (units of 100 ns) of the result.
System_DateTime_t Date(int32_t year, int32_t month, int32_t day)
{
    System_DateTime_t date{};
    System_DateTime_ctor_Int32_Int32_Int32(&date, year, month, day, nullptr);
    return date;
}

// Fixture for the progress and mission tests. Event handlers from Action append a short word to
// one shared record, so comparing Calls() with a whole string checks the number and the order of
// the events together. The isDirty flag is the second witness: tests clear it by hand and then
// look whether a call set it again.
class ProfileProgressTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        // Set before get_Instance, so that this test's profile is not created or loaded ahead of
        // its checksum key.
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the progress tests"), nullptr);
        // The record is static and outlives a single test; left-over words would break the
        // whole-string comparisons.
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(kPlatformIPhone);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // Starts from a clean flag, so that a later true comes from the calls of the test itself.
        m_Profile->isDirty = false;
    }
    void TearDown() override
    {
        SetRuntimePlatformForTests(-1);
        GameServicesTest::TearDown();
    }
    static const std::string& Calls() { return SkarrowTestRecord::Calls(); }
    // Handler by number, as the tests below show: 0 records "changed;", 1 "letter;", 2 "word;" and
    // 3 "set;".
    static System_Action_t* Action(int32_t which)
    {
        return SkarrowTests_SettingsHandlers_ProfileAction(which, nullptr);
    }
    int32_t Multiplier() const { return Skarrow_PlayerProfile_get_ScoreMultiplier(m_Profile, nullptr); }
    // Writes one online setting. A null value is handed on as a null string and not as empty text,
    // which the board test uses for a value that cannot be fetched.
    static void Setting(const char* key, const char* value)
    {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text(key),
                                        value != nullptr ? Text(value) : nullptr, nullptr);
    }

    // Points at the profile singleton. A test that sets the static instance to null must fetch
    // this pointer again before it goes on.
    Profile* m_Profile = nullptr;
};

// --- Best score, level and multiplier ------------------------------------------------------------

TEST_F(ProfileProgressTest, TheBestScoreOnlyRisesAndRemembersThePreviousOne)
{
    // Handler 0 is attached before the first score, so the record covers every score change in
    // this test.
    m_Profile->HighscoreChanged = Action(0);
    Skarrow_PlayerProfile_SetHighscoreIfHigher(m_Profile, 100, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr), 100);
    EXPECT_EQ(Skarrow_PlayerProfile_get_PreviousHighscore(m_Profile, nullptr), 0);
    EXPECT_TRUE(m_Profile->isDirty);
    m_Profile->isDirty = false;
    // An equal and a lower score are both refused: the comparison is strict, the flag stays clear
    // and no event is raised.
    Skarrow_PlayerProfile_SetHighscoreIfHigher(m_Profile, 100, nullptr);
    Skarrow_PlayerProfile_SetHighscoreIfHigher(m_Profile, 50, nullptr);
    EXPECT_FALSE(m_Profile->isDirty);
    EXPECT_EQ(Calls(), "changed;");
    // The plain setter does not compare. 70 replaces the higher 100, the previous best becomes 70
    // as well, and the event is raised a second time.
    Skarrow_PlayerProfile_set_Highscore(m_Profile, 70, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr), 70);
    EXPECT_EQ(Skarrow_PlayerProfile_get_PreviousHighscore(m_Profile, nullptr), 70);
    EXPECT_EQ(Calls(), "changed;changed;");
}

TEST_F(ProfileProgressTest, TheLevelFollowsTheMissionSetWithinOneToThirty)
{
    // The level is the set index plus one, held to 1 to 30: index 28 gives 29, index 45 would give
    // 46 and is cut to 30, and index -1 would give 0 and is raised to 1. Level 1, so indexes -1
    // and 0, counts as a beginner.
    const std::pair<int32_t, int32_t> cases[] = {{-1, 1}, {0, 1}, {1, 2}, {28, 29}, {29, 30}, {45, 30}};
    for (const auto& [set, level] : cases)
    {
        // Written straight to the field, so that an out-of-range index reaches the getter without
        // passing through SetMissionSet.
        m_Profile->key7 = set;
        EXPECT_EQ(Skarrow_PlayerProfile_get_PlayerLevel(m_Profile, nullptr), level) << set;
        EXPECT_EQ(Skarrow_PlayerProfile_IsBeginner(m_Profile, nullptr), level < 2) << set;
    }
}

// At level 1: each bonus alone, then doubling over the sum; the power-up's +10 holds exactly while
// it is active and its destruction clears it.
TEST_F(ProfileProgressTest, TheScoreMultiplierAddsTheBonusesAndDoublesLast)
{
    // Index -1 gives level 1 and a multiplier of 1, the base of every sum in this test.
    m_Profile->key7 = -1;
    EXPECT_EQ(Multiplier(), 1);
    struct Case
    {
        bool startBonus, boostActive;
        int32_t boostLevel;
        int32_t expected;
    };
    // The start bonus adds 5, so 1 + 5 = 6. An active boost adds 5 at levels 0 and 1, 6 at level 2
    // and 7 at level 3; an inactive one adds nothing whatever its level. Both together at level 3
    // give 1 + 5 + 7 = 13.
    const Case cases[] = {{true, false, 0, 6}, {false, true, 1, 6},  {false, true, 0, 6}, {false, true, 2, 7},
                          {false, true, 3, 8}, {false, false, 3, 1}, {true, true, 3, 13}};
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    for (const Case& c : cases)
    {
        stats->startBonus = c.startBonus;
        stats->boostActive = c.boostActive;
        stats->boostLevel = c.boostLevel;
        EXPECT_EQ(Multiplier(), c.expected) << c.startBonus << c.boostActive << c.boostLevel;
    }
    // Both bonuses go off again, so that the figures below hold just the base, the power-up and
    // the doubling.
    stats->startBonus = false;
    stats->boostActive = false;

    m_Profile->ProfileChanged = Action(0);
    Skarrow_PlayerProfile_SetScoreDoubling(m_Profile, true, nullptr);
    EXPECT_EQ(Multiplier(), 2);
    Skarrow_PlayerProfile_SetScoreDoubling(m_Profile, true, nullptr);
    EXPECT_EQ(Calls(), "changed;") << "raised only for a change";
    EXPECT_FALSE(m_Profile->isDirty) << "not saved";
    // Doubling comes after the sum: (1 + 10) * 2 = 22, where doubling first would give 1 * 2 + 10
    // = 12. Switching the power-up on or off raises ProfileChanged too, which makes four events
    // with the two changes of the doubling.
    Skarrow_ScoreBonusPowerup_Activate(nullptr);
    EXPECT_EQ(Multiplier(), 22);
    Skarrow_PlayerProfile_SetScoreDoubling(m_Profile, false, nullptr);
    EXPECT_EQ(Multiplier(), 11);
    Skarrow_ScoreBonusPowerup_Deactivate(nullptr);
    EXPECT_EQ(Multiplier(), 1);
    EXPECT_EQ(Calls(), "changed;changed;changed;changed;");

    // Activated once more and then destroyed without Deactivate. The active state is static, so it
    // would outlive the object, and the bonus with it, if OnDestroy did not clear it.
    Skarrow_ScoreBonusPowerup_Activate(nullptr);
    auto* powerup = qorv::codegen::New<Skarrow_ScoreBonusPowerup_t>(GameClass("ScoreBonusPowerup"));
    Skarrow_ScoreBonusPowerup_OnDestroy(powerup, nullptr);
    EXPECT_FALSE(Skarrow_ScoreBonusPowerup_get_IsActive(nullptr));
    EXPECT_EQ(Multiplier(), 1);
}

// --- Daily word ----------------------------------------------------------------------------------

// The stored streak holds while the word's day is the streak day or the next one, also across the
// end of a common or a leap year.
TEST_F(ProfileProgressTest, TheStreakRunsOnFromTheLastDayOfTheYearToDayOne)
{
    struct Case
    {
        System_DateTime_t wordDate;
        int32_t streakDay;
        int32_t expected;
        bool today;
    };
    // The streak day is a day of the year without its year, so the turn of the year needs its own
    // rule. 1 January 2027 follows day 365 of 2026, and 1 January 2025 follows day 366 of the leap
    // year 2024. 10 March 2026 is day 31 + 28 + 10 = 69: stored day 69 is the same day, 68 the day
    // before, and 67 leaves a gap that gives 0. The last two rows miss 31 December and 1 January.
    const Case cases[] = {
        {Date(2027, 1, 1), 365, 4, false}, {Date(2025, 1, 1), 366, 4, false},
        {Date(2026, 3, 10), 69, 4, true},  {Date(2026, 3, 10), 68, 4, false},
        {Date(2026, 3, 10), 67, 0, false}, {Date(2026, 1, 1), 364, 0, false},
        {Date(2026, 1, 2), 365, 0, false},
    };
    for (const Case& c : cases)
    {
        m_Profile->key4 = c.wordDate;
        m_Profile->key47 = c.streakDay;
        // The stored streak; each case expects either this 4 back or 0.
        m_Profile->key24 = 4;
        // Preset to the opposite of the expected answer, so that a call which leaves the output
        // unwritten fails the check.
        bool today = !c.today;
        EXPECT_EQ(Skarrow_PlayerProfile_GetDailyWordStreak(m_Profile, &today, nullptr), c.expected)
            << c.streakDay;
        EXPECT_EQ(today, c.today) << c.streakDay;
    }
    // Main set 6, whose third mission (type 76, target 3) counts the streak goal 62.
    Skarrow_MissionManager_SetCurrentSet(Skarrow_MissionManager_get_Instance(nullptr), 34, nullptr);
    // Index 2 is the third mission; progress 2 is below its target of 3, so it is still running
    // when the streak breaks.
    Skarrow_PlayerProfile_SetMissionProgress(m_Profile, 2, 2, nullptr);
    // 1 May 2026 is day 121. With streak day 3 it is neither the same day nor the next, so the
    // streak is broken.
    m_Profile->key4 = Date(2026, 5, 1);
    m_Profile->key47 = 3;
    // Takes no profile argument: it works on the singleton, which is the object m_Profile points
    // at.
    Skarrow_PlayerProfile_CheckDailyWordStreak(nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_GetMissionProgress(m_Profile, 2, nullptr), 0)
        << "a broken streak resets the goal";
}

// A letter the word holds twice marks its first uncollected position only; the last letter
// completes the word once: streak, streak day, the reward and the analytics event; collecting
// after the reward sets the bit but grants nothing.
TEST_F(ProfileProgressTest, CollectingLettersCompletesTheWordOnce)
{
    m_Profile->LetterCollected = Action(1);
    m_Profile->WordCompleted = Action(2);
    // The word's date is counted from key 99: 1 June plus 1 day is 2 June, day 153 of 2026.
    m_Profile->key99 = Date(2026, 6, 1);
    Skarrow_PlayerProfile_SetDailyWord(m_Profile, Text("BOOK"), 1, nullptr);
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_DailyWord(m_Profile, nullptr)), "BOOK");
    EXPECT_EQ(m_Profile->key4.ticks, Date(2026, 6, 2).ticks);
    // With no letter collected, the first missing one is the B at position 0.
    EXPECT_EQ(int(Skarrow_PlayerProfile_GetNextMissingLetter(m_Profile, nullptr)), int(u'B'));
    m_Profile->key47 = 152; // 1 June: the word's day (2 June) continues the streak
    m_Profile->key24 = 2;

    // Key 3 holds one bit per position of the word, the first letter lowest: in BOOK the B is 1,
    // the two Os are 2 and 4, and the K is 8. The first O sets 0b0010 and the second adds 0b0100.
    Skarrow_PlayerProfile_CollectLetter(m_Profile, u'O', nullptr);
    EXPECT_EQ(m_Profile->key3, 0b0010);
    Skarrow_PlayerProfile_CollectLetter(m_Profile, u'O', nullptr);
    EXPECT_EQ(m_Profile->key3, 0b0110);
    // Both positions of O are taken and X is not in the word, so neither call sets a bit or raises
    // an event.
    Skarrow_PlayerProfile_CollectLetter(m_Profile, u'O', nullptr);
    Skarrow_PlayerProfile_CollectLetter(m_Profile, u'X', nullptr);
    EXPECT_EQ(m_Profile->key3, 0b0110);
    EXPECT_EQ(Calls(), "letter;letter;");
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    // Switched on just before the letters that complete the word, so that the list read by
    // reports() holds the calls made from here on.
    missions->recording = true;
    auto reports = [&]
    {
        std::string joined;
        auto* list = Skarrow_MissionManager_get_Calls(missions, nullptr);
        for (int32_t i = 0; i < list->_size; ++i)
            joined +=
                Utf8(qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>::Get(list,
                                                                                                         i)) +
                ";";
        // Empties the list after reading, so each use of reports() shows just the calls since the
        // one before.
        list->_size = 0;
        return joined;
    };
    // The reward is checked as a difference, so the test does not depend on the coins a fresh
    // profile starts with.
    const int32_t coinsBefore = Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_WordRewardIndex(m_Profile, nullptr), -1);
    // The letters may come in any order: after the two Os, B makes 0b0111 and K completes 0b1111.
    // The letter event of K comes before the word event.
    Skarrow_PlayerProfile_CollectLetter(m_Profile, u'B', nullptr);
    Skarrow_PlayerProfile_CollectLetter(m_Profile, u'K', nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsDailyWordComplete(m_Profile, nullptr));
    EXPECT_EQ(Calls(), "letter;letter;letter;letter;word;");
    EXPECT_EQ(reports(), "report 19 1 -1;report 62 1 -1;") << "the daily-word missions";
    // The stored streak of 2 grows to 3 because day 153 follows day 152, and the streak day moves
    // on to 153.
    EXPECT_EQ(Skarrow_PlayerProfile_get_DailyWordStreak(m_Profile, nullptr), 3);
    EXPECT_EQ(Skarrow_PlayerProfile_get_DailyWordStreakDay(m_Profile, nullptr), 153);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_DailyWordRewarded(m_Profile, nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_get_PendingWordPopup(m_Profile, nullptr));
    // Streak 3 takes the third streak reward: 1050 coins.
    EXPECT_EQ(Skarrow_PlayerProfile_get_WordRewardIndex(m_Profile, nullptr), 2);
    // The reward index is the streak less one, so streak 3 gives index 2, and the coins are paid
    // at once by the collecting call.
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), coinsBefore + 1050);

    // A rewarded word whose last letter is collected again grants nothing.
    m_Profile->key3 = 0b0111;
    // Cleared so that the next comparison holds just the events of the repeated K.
    SkarrowTestRecord::Calls().clear();
    // Only the bit of K is missing, so this call fills the word again. The word is already marked
    // as rewarded, which keeps the streak, the coins and the mission reports as they were.
    Skarrow_PlayerProfile_CollectLetter(m_Profile, u'K', nullptr);
    EXPECT_EQ(m_Profile->key3, 0b1111);
    EXPECT_EQ(Calls(), "letter;");
    EXPECT_EQ(Skarrow_PlayerProfile_get_DailyWordStreak(m_Profile, nullptr), 3);
    EXPECT_EQ(reports(), "");
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), coinsBefore + 1050);

    // A new word starts unrewarded with no letters.
    Skarrow_PlayerProfile_SetDailyWord(m_Profile, Text("RUN"), 2, nullptr);
    // Setting a word clears the letter bits and the rewarded mark together. Bits left from the old
    // word would count as letters of the new one, and a mark left set would block its reward.
    EXPECT_EQ(m_Profile->key3, 0);
    EXPECT_FALSE(m_Profile->key5);
    EXPECT_TRUE(Skarrow_PlayerProfile_HasMissingLetter(m_Profile, nullptr));
}

// The word's date is key 99 plus the days; under the developer switch the word is the developer
// word, one day longer.
TEST_F(ProfileProgressTest, TheDeveloperSwitchFixesTheDailyWord)
{
    m_Profile->key99 = Date(2026, 6, 1);
    // A reference to the static flag itself, so each assignment below takes effect for the next
    // SetDailyWord call.
    bool& fixed = Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->fixedDailyWord;
    fixed = true;
    Skarrow_PlayerProfile_SetDailyWord(m_Profile, Text("RUN"), 2, nullptr);
    EXPECT_EQ(Utf8(m_Profile->key2), "SKARROW");
    // 1 June plus 2 days is 3 June, and the developer switch adds one more day. The word passed
    // in, RUN, is ignored.
    EXPECT_EQ(m_Profile->key4.ticks, Date(2026, 6, 4).ticks);
    // With the switch off, the same call gives the word passed in and the date without the extra
    // day.
    fixed = false;
    Skarrow_PlayerProfile_SetDailyWord(m_Profile, Text("RUN"), 2, nullptr);
    EXPECT_EQ(Utf8(m_Profile->key2), "RUN");
    EXPECT_EQ(m_Profile->key4.ticks, Date(2026, 6, 3).ticks);
}

// --- Keys with rules of their own ----------------------------------------------------------------

TEST_F(ProfileProgressTest, WriteOnceStagedAndMappedKeys)
{
    Skarrow_PlayerProfile_set_Key120(m_Profile, Text("first"), nullptr);
    EXPECT_TRUE(m_Profile->isDirty);
    m_Profile->isDirty = false;
    // Created after the first, accepted write, so the single error counted below belongs to the
    // refused second one, whose message names the refused value.
    LogCapture log;
    Skarrow_PlayerProfile_set_Key120(m_Profile, Text("second"), nullptr);
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_Key120(m_Profile, nullptr)), "first");
    EXPECT_FALSE(m_Profile->isDirty);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_TRUE(log.Contains("second"));

    log.Clear();
    // Five steps lead from stage 0 to the last stage, 5, without an error.
    for (int32_t stage = 0; stage < 5; ++stage)
        Skarrow_PlayerProfile_AdvanceKey102(m_Profile, nullptr);
    EXPECT_EQ(m_Profile->key102, 5);
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
    m_Profile->isDirty = false;
    // A sixth step is refused with a log message: the stage stays at 5 and the profile is not
    // marked as changed.
    Skarrow_PlayerProfile_AdvanceKey102(m_Profile, nullptr);
    EXPECT_EQ(m_Profile->key102, 5);
    EXPECT_FALSE(m_Profile->isDirty);
    EXPECT_TRUE(log.Contains("key 102 is at its last stage: 5"));

    // Adding under a key that exists returns false and keeps the old value. FindKey57ByValue
    // searches the other way round, from value to key, and returns null when no entry holds the
    // value.
    EXPECT_TRUE(Skarrow_PlayerProfile_AddKey57(m_Profile, Text("a"), Text("1"), nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_AddKey57(m_Profile, Text("a"), Text("2"), nullptr));
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_FindKey57ByValue(m_Profile, Text("1"), nullptr)), "a");
    EXPECT_EQ(Skarrow_PlayerProfile_FindKey57ByValue(m_Profile, Text("2"), nullptr), nullptr)
        << "the old value stays";
    Skarrow_PlayerProfile_RemoveKey57(m_Profile, Text("a"), nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_HasKey57(m_Profile, Text("a"), nullptr));

    // 36 characters is the length of a GUID written with its hyphens. The second read has to
    // return the same text, since a new id on each read would give the player a new identity.
    const std::string id = Utf8(Skarrow_PlayerProfile_get_PlayerId(m_Profile, nullptr));
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_PlayerId(m_Profile, nullptr)), id) << "made once";
    // 64 characters is the length of a 32-byte hash written in hexadecimal.
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_HashedPlayerId(m_Profile, nullptr)).size(), 64u);

    // The argument is a checklist item, not a counter: item 2 raises counter 3, while item 9 lies
    // outside items 0 to 7 and raises counter 0.
    Skarrow_PlayerProfile_IncrementCounter(m_Profile, 2, nullptr);
    Skarrow_PlayerProfile_IncrementCounter(m_Profile, 9, nullptr);
    EXPECT_EQ(Skarrow_CounterArray_get_Item(m_Profile->key105, 3, nullptr), 1);
    EXPECT_EQ(Skarrow_CounterArray_get_Item(m_Profile->key105, 0, nullptr), 1);
}

// Key 119 is measured on its first read, or by a save before any read, and kept afterwards; the
// setter takes only values of 0 or more and never marks the profile changed.
TEST_F(ProfileProgressTest, TheDeviceScoreIsMeasuredOnceWhenFirstNeeded)
{
    // A negative value stands for "not measured yet", which is why the score itself has to be 0 or
    // more.
    EXPECT_LT(m_Profile->key119, 0.0f) << "a new profile has not measured";
    // The count of measurements is static, so the test compares with its value at this point and
    // not with fixed numbers.
    const int32_t before = Skarrow_DeviceMeasurement_get_Measurements(nullptr);
    const float score = Skarrow_PlayerProfile_get_Key119(m_Profile, nullptr);
    EXPECT_GT(score, 0.0f);
    EXPECT_TRUE(std::isfinite(score));
    EXPECT_TRUE(m_Profile->isDirty);
    m_Profile->isDirty = false;
    // The second read returns the kept score: no further measurement, and no new mark on the
    // profile.
    EXPECT_EQ(Skarrow_PlayerProfile_get_Key119(m_Profile, nullptr), score);
    EXPECT_EQ(Skarrow_DeviceMeasurement_get_Measurements(nullptr), before + 1) << "measured once";
    EXPECT_FALSE(m_Profile->isDirty);

    // NaN compares false with everything, so a setter that merely turned away values below 0 would
    // let it in; the value has to pass a test for 0 or more.
    for (const float refused : {-1.0f, -0.25f, std::numeric_limits<float>::quiet_NaN()})
    {
        Skarrow_PlayerProfile_set_Key119(m_Profile, refused, nullptr);
        EXPECT_EQ(m_Profile->key119, score) << refused;
    }
    // Zero is accepted: it is a valid score and does not mean "not measured".
    Skarrow_PlayerProfile_set_Key119(m_Profile, 0.0f, nullptr);
    EXPECT_EQ(m_Profile->key119, 0.0f);
    Skarrow_PlayerProfile_set_Key119(m_Profile, 12.5f, nullptr);
    EXPECT_EQ(m_Profile->key119, 12.5f);
    EXPECT_FALSE(m_Profile->isDirty);

    // Written to the field because the setter refuses negative values. This puts the profile back
    // to "not measured", so Save has to measure before it writes, the second measurement of the
    // test.
    m_Profile->key119 = -1.0f;
    Skarrow_PlayerProfile_Save(m_Profile, nullptr);
    EXPECT_EQ(Skarrow_DeviceMeasurement_get_Measurements(nullptr), before + 2);
    const float saved = m_Profile->key119;
    EXPECT_GT(saved, 0.0f);
    // Drops the cached profile, so that get_Instance loads the saved file. The old pointer must
    // not be used for the checks after it.
    Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The tolerance is relative to the score, since the stored text keeps a number of digits and
    // not a number of decimals.
    EXPECT_NEAR(m_Profile->key119, saved, saved * 1e-6f) << "the file holds the measured score to 7 digits";
}

// The scheduler counts runs in keys 26 and 30: key 97 from the fourth run on, and every fifth run
// it walks the prompts in order, stopping at the first that is due.
TEST_F(ProfileProgressTest, ThePromptSchedulerWalksThePromptsEveryFifthRun)
{
    // Calls the scheduler the given number of times, one call for each run of the game.
    const auto runs = [this](int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            Skarrow_PlayerProfile_UpdatePromptFlags(m_Profile, nullptr);
    };
    // After three runs key 97 is still clear, but the counting alone has marked the profile as
    // changed.
    runs(3);
    EXPECT_FALSE(m_Profile->key97);
    EXPECT_TRUE(m_Profile->isDirty);
    runs(1);
    EXPECT_TRUE(m_Profile->key97);
    EXPECT_EQ(m_Profile->key26, 4);
    EXPECT_FALSE(m_Profile->key33) << "nothing before the fifth run";
    // Fifth run: the first prompt is due while the item stage is 0.
    runs(1);
    // The fifth run sets key 26 back to 0, so the next walk through the prompts comes five runs
    // later.
    EXPECT_EQ(m_Profile->key26, 0);
    EXPECT_TRUE(m_Profile->key33);
    EXPECT_FALSE(m_Profile->key27);
    runs(5);
    EXPECT_FALSE(m_Profile->key27) << "held while key 33 is set";

    // With the first prompt done: the social prompt is due without a session or key 17.
    m_Profile->key27 = true;
    // The walk now passes the first prompt and stops at the social one, which sets key 35.
    runs(5);
    EXPECT_TRUE(m_Profile->key35);
    // Then the level prompt: at level 4 or less key 40, above it key 39.
    m_Profile->key17 = true;
    // Set index 2 is level 3, within the limit of 4, so the walk sets key 40.
    m_Profile->key7 = 2;
    runs(5);
    EXPECT_TRUE(m_Profile->key40);
    EXPECT_FALSE(m_Profile->key39);
    // Set index 10 is level 11, above the limit. The walk sets key 39 and clears the key 40 left
    // by the previous one.
    m_Profile->key7 = 10;
    m_Profile->key63 = true;
    runs(5);
    EXPECT_TRUE(m_Profile->key39);
    EXPECT_FALSE(m_Profile->key40);
    EXPECT_TRUE(m_Profile->key41) << "key 63 sets key 41";
    EXPECT_TRUE(Skarrow_PlayerProfile_AnyPromptDone(m_Profile, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_AllPromptsDone(m_Profile, nullptr)) << "key 34 is not set";
}

// On a fifth run past the first and the level prompts: the social prompt waits for a Facebook
// session (or key 17), and key 42 follows the session or the Game Center log-in.
TEST_F(ProfileProgressTest, TheSocialPromptsFollowTheSocialLogIns)
{
    struct Case
    {
        bool key34, session, gameCenter;
        bool key35, key42;
    };
    // Row by row: with nothing done and no session, the social prompt is due and the walk stops
    // before key 42. An open session passes the social prompt and sets key 42. With key 34 set the
    // social prompt is done, and the Game Center log-in alone sets key 42. With key 34 set and no
    // log-in of either kind, neither key is set.
    const Case cases[] = {{false, false, false, true, false},
                          {false, true, false, false, true},
                          {true, false, true, false, true},
                          {true, false, false, false, false}};
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    ASSERT_NE(social, nullptr);
    // Signed in with Game Center: the player's record is known.
    auto* gameCenterPlayer =
        qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(GameClass("GameCenterPlayerInfo"));
    gameCenterPlayer->playerId = qorv::codegen::NewString("G:1");
    const auto GameCenterRecord = [&] { return gameCenterPlayer; };
    // The sign-in state stays the same for all rows; what varies is whether the player's record is
    // present.
    Skarrow_SocialManager_set_GameCenterSignInState(social, 3, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        // Four runs counted, so the single call below is the fifth run and walks the prompts.
        m_Profile->key26 = 4;
        // Marks the first prompt and the level prompt as done, so that they cannot stop the walk
        // ahead of the keys under test.
        m_Profile->key27 = m_Profile->key39 = true;
        m_Profile->key34 = c.key34;
        // Key 17 would pass the social prompt without a session, and key 63 would set key 41, so
        // both are cleared for every row.
        m_Profile->key17 = m_Profile->key41 = m_Profile->key63 = false;
        m_Profile->key35 = m_Profile->key42 = false;
        Skarrow_SocialManager_set_IsFacebookSessionOpen(social, c.session, nullptr);
        social->gameCenterPlayer = c.gameCenter ? GameCenterRecord() : nullptr;
        Skarrow_PlayerProfile_UpdatePromptFlags(m_Profile, nullptr);
        EXPECT_EQ(m_Profile->key35, c.key35) << i;
        EXPECT_EQ(m_Profile->key42, c.key42) << i;
    }
    // Logs out of both services, so the part about quitting does not start with a session or a
    // player record.
    Skarrow_SocialManager_set_IsFacebookSessionOpen(social, false, nullptr);
    social->gameCenterPlayer = nullptr;

    // While the application quits there is no social manager: no log-in, and no failure.
    Skarrow_SocialManager_OnApplicationQuit(social, nullptr);
    // After the quit call get_Instance returns null and does not make a new manager, so callers
    // have to cope with null.
    ASSERT_EQ(Skarrow_SocialManager_get_Instance(nullptr), nullptr);
    m_Profile->key26 = 4;
    // Key 34 is set so that the walk gets past the social prompt and reaches the log-in check for
    // key 42, where the null manager matters.
    m_Profile->key27 = m_Profile->key39 = m_Profile->key34 = true;
    m_Profile->key41 = m_Profile->key63 = false;
    m_Profile->key42 = false;
    EXPECT_EQ(RaisedBy([&] { Skarrow_PlayerProfile_UpdatePromptFlags(m_Profile, nullptr); }), "");
    EXPECT_FALSE(m_Profile->key42);
    Skarrow_SocialManager_Discard(nullptr);
}

// Every stage of key 102 survives a save and a new start.
TEST_F(ProfileProgressTest, EveryStageOfKey102IsSavedByItsMemberName)
{
    // Covers each stage from 0 to the last, 5, since a stage whose name did not read back would
    // show up for that stage alone.
    for (int32_t stage = 0; stage <= 5; ++stage)
    {
        // Written directly, because AdvanceKey102 moves one step at a time and refuses to go past
        // the end.
        m_Profile->key102 = stage;
        Skarrow_PlayerProfile_Save(m_Profile, nullptr);
        // Without this, get_Instance would hand back the same object and the check would pass
        // without reading the file.
        Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        EXPECT_EQ(m_Profile->key102, stage);
    }
}

// --- Availability windows ------------------------------------------------------------------------

// The seasonal character "autumn" of the character catalogue (its window ended in 2012).
constexpr int32_t kAutumn = 15;

// A seasonal character of the character catalogue: its window is the catalogue's until the online
// settings (under its key text) move or withdraw it.
TEST_F(ProfileProgressTest, OnlineSettingsMoveAndWithdrawCharacterWindows)
{
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(kAutumn, nullptr);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isSeasonal);
    ASSERT_EQ(Utf8(entry->key), "autumn");
    const int64_t tableEnd = entry->windowEnd.ticks;
    // A precondition: the checks below on an ended window mean something only while the
    // catalogue's end lies in the past.
    ASSERT_LT(tableEnd, Skarrow_Clock_get_Now(nullptr).ticks);

    EXPECT_FALSE(Skarrow_PlayerProfile_IsCharacterAvailable(kAutumn, nullptr)) << "its catalogue window has ended";
    EXPECT_EQ(Skarrow_PlayerProfile_GetCharacterTableEndDate(kAutumn, nullptr).ticks, tableEnd);
    EXPECT_EQ(Skarrow_PlayerProfile_GetCharacterEndDate(kAutumn, nullptr).ticks, tableEnd);
    EXPECT_EQ(Skarrow_PlayerProfile_GetCharacterStartDate(kAutumn, nullptr).ticks, entry->windowStart.ticks);

    Setting("character_end_autumn", "not a date");
    EXPECT_EQ(Skarrow_PlayerProfile_GetCharacterEndDate(kAutumn, nullptr).ticks, tableEnd)
        << "an end date that does not parse falls back to the catalogue";
    // Settings dates are written month/day/year with an optional time, so this is 31 December 2099
    // at 23:00.
    Setting("character_end_autumn", "12/31/2099 23:00:00");
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterAvailable(kAutumn, nullptr)) << "moved by the setting";
    // A start that does not parse becomes tick 0, the earliest date-time, which lies before any
    // current time. An end that does not parse falls back to the catalogue instead.
    Setting("character_start_autumn", "soon");
    EXPECT_EQ(Skarrow_PlayerProfile_GetCharacterStartDate(kAutumn, nullptr).ticks, 0) << "counts as started";
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterAvailable(kAutumn, nullptr));

    Setting("character_end_autumn", "01/01/2001");
    EXPECT_FALSE(Skarrow_PlayerProfile_IsCharacterAvailable(kAutumn, nullptr)) << "ended";
    // The word "withdrawn" is not treated as a date that fails to parse: it closes the window at
    // once and does not fall back to the catalogue.
    Setting("character_end_autumn", "withdrawn");
    EXPECT_FALSE(Skarrow_PlayerProfile_IsCharacterAvailable(kAutumn, nullptr));
    Setting("character_end_Character15", "withdrawn");
    // 10000000 ticks are one second. Withdrawing leaves about no time, and not the large negative
    // span since the catalogue's end; the margin covers the time passing between two clock reads.
    EXPECT_LT(std::llabs(Skarrow_PlayerProfile_GetCharacterTimeLeft(kAutumn, nullptr)._ticks), 10000000LL)
        << "about zero";
    // The developer flag wins even over a withdrawing setting. It is cleared again so that
    // character 1 is shown to be available on its own account.
    bool& unlockAll = Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->unlockAll;
    unlockAll = true;
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterAvailable(kAutumn, nullptr));
    unlockAll = false;
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterAvailable(1, nullptr)) << "not time-limited";
}

// Outside its window a character is available while the active timed event of kind 3 or 7 offers
// it; an inactive event, another kind or another target change nothing, and a withdrawing setting
// wins over the event. Without a manager nothing starts one.
TEST_F(ProfileProgressTest, ACharacterEventOffersTheCharacterOutsideItsWindow)
{
    // Ends the window in the past, so that an available answer below can come only from the event.
    Setting("character_end_autumn", "01/01/2001");
    QorvClass* managerClass = GameClass("TimedEventManager");
    // Asked before any manager exists: the answer is no, and the check after it shows that the
    // question did not create one.
    EXPECT_FALSE(Skarrow_PlayerProfile_IsCharacterAvailable(kAutumn, nullptr));
    EXPECT_EQ(Skarrow_TimedEventManager_Statics(managerClass)->instance, nullptr);

    // New allocates the object and the constructor is called separately. The finished manager is
    // then stored as the static instance, where the availability check finds it.
    auto* manager = qorv::codegen::New<Skarrow_TimedEventManager_t>(managerClass);
    Skarrow_TimedEventManager_ctor(manager, nullptr);
    Skarrow_TimedEventManager_Statics(managerClass)->instance = manager;
    struct Case
    {
        int32_t kind;
        int64_t expiry;
        const char* target;
        bool available;
    };
    // Kinds 3 and 7 offer the character; 2 and 6 do not. Expiry 0 makes the event inactive, and
    // the target "Dev" names another character.
    const Case cases[] = {{3, 1, "Character15", true},  {7, 1, "Character15", true}, {2, 1, "Character15", false},
                          {6, 1, "Character15", false}, {3, 1, "Dev", false},        {3, 0, "Character15", false}};
    for (const Case& c : cases)
    {
        Skarrow_TimedEventManager_set_CurrentEvent(
            manager,
            reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEventB_Create(c.kind, c.expiry, nullptr)),
            nullptr);
        // The target comes from this setting and not from the event object, so both have to be in
        // place before the question is asked. It uses the member name "Character15", while the
        // window settings use the key text "autumn".
        Setting("feature_variant", c.target);
        EXPECT_EQ(Skarrow_PlayerProfile_IsCharacterAvailable(kAutumn, nullptr), c.available)
            << c.kind << " " << c.expiry << " " << c.target;
    }
    // The same event and target as in the first row, which offered the character, so the refusal
    // below is the work of the withdrawing setting.
    Skarrow_TimedEventManager_set_CurrentEvent(
        manager, reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEventB_Create(3, 1, nullptr)), nullptr);
    Setting("feature_variant", "Character15");
    Setting("character_end_autumn", "withdrawn");
    EXPECT_FALSE(Skarrow_PlayerProfile_IsCharacterAvailable(kAutumn, nullptr));
    // The instance was stored by hand, so the test also takes it down and leaves no manager for a
    // later one.
    Skarrow_TimedEventManager_Discard(nullptr);
}

// Boards read their settings under their member names; without one, the board catalogue's window.
TEST_F(ProfileProgressTest, BoardWindowsFollowTheSameSettings)
{
    constexpr int32_t kComet = 20;
    const boards::BoardItem& comet = boards::ItemCatalogue::Get(kComet);
    ASSERT_TRUE(comet.isLimited);
    // A precondition for the negative time left below: the window has to be over already.
    ASSERT_LT(comet.availableUntil, Skarrow_Clock_get_Now(nullptr).ticks) << "the catalogue's window has ended";
    EXPECT_EQ(Skarrow_PlayerProfile_GetBoardTableEndDate(kComet, nullptr).ticks, comet.availableUntil);
    EXPECT_EQ(Skarrow_PlayerProfile_GetBoardEndDate(kComet, nullptr).ticks, comet.availableUntil);
    EXPECT_EQ(Skarrow_PlayerProfile_GetBoardStartDate(kComet, nullptr).ticks, comet.availableFrom);
    EXPECT_LT(Skarrow_PlayerProfile_GetBoardTimeLeft(kComet, nullptr)._ticks, 0);
    ASSERT_FALSE(boards::ItemCatalogue::Get(0).isLimited);
    // A board without a limit ends at the latest date-time, about 3.155e18 ticks. Less the
    // present, about 0.64e18, that leaves some 2.5e18, above the bound.
    EXPECT_GT(Skarrow_PlayerProfile_GetBoardTimeLeft(0, nullptr)._ticks, 2000000000000000000LL) << "no end";
    Setting("board_end_Comet", "12/31/2099 23:00:00");
    // One hour is 36000000000 ticks, so this is 23:00 on the day as written: the text is taken as
    // it stands, with no time zone shift.
    EXPECT_EQ(Skarrow_PlayerProfile_GetBoardEndDate(kComet, nullptr).ticks,
              Date(2099, 12, 31).ticks + 23 * 36000000000LL);
    EXPECT_GT(Skarrow_PlayerProfile_GetBoardTimeLeft(kComet, nullptr)._ticks, 0);
    // Withdrawing moves the end to the present, so the time left is near zero, within the one
    // second allowed here.
    Setting("board_end_Comet", "withdrawn");
    EXPECT_LT(std::llabs(Skarrow_PlayerProfile_GetBoardTimeLeft(kComet, nullptr)._ticks), 10000000LL);
    // With a null value the end becomes tick 0, and not the catalogue's end that applies when no
    // setting exists.
    Setting("board_end_Comet", nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_GetBoardEndDate(kComet, nullptr).ticks, 0)
        << "a value that cannot be fetched";
    // There is no month 13 and no day 45, so the text does not parse and the start becomes tick 0,
    // as for a character.
    Setting("board_start_Comet", "13/45/2020");
    EXPECT_EQ(Skarrow_PlayerProfile_GetBoardStartDate(kComet, nullptr).ticks, 0);
    // The table's end date ignores the settings made above. For a board without a limit it is the
    // last tick a date-time can hold.
    EXPECT_EQ(Skarrow_PlayerProfile_GetBoardTableEndDate(kComet, nullptr).ticks, comet.availableUntil);
    EXPECT_EQ(Skarrow_PlayerProfile_GetBoardTableEndDate(0, nullptr).ticks, 3155378975999999999LL);
}

// --- Mission state -------------------------------------------------------------------------------

TEST_F(ProfileProgressTest, MissionSetProgressAndLevel)
{
    m_Profile->MissionSetChanged = Action(3);
    m_Profile->key7 = 4;
    // Without a progress array every mission reads as 0, and the read must not fail on the null.
    m_Profile->key8 = nullptr;
    EXPECT_EQ(Skarrow_PlayerProfile_GetMissionProgress(m_Profile, 2, nullptr), 0) << "no set progress";
    QorvArray* progress = qorv::codegen::NewArray(qorv_defaults.int32Class, 3);
    // Progress 7 at index 1 is the marker that shows whether SetMissionSet keeps or clears the
    // array.
    qorv::codegen::ArrayElement<int32_t>(progress, 1) = 7;
    m_Profile->key8 = progress;
    // Index 4 is already the current set, so the call changes nothing: progress kept, no event,
    // profile not marked.
    Skarrow_PlayerProfile_SetMissionSet(m_Profile, 4, 3, true, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_GetMissionProgress(m_Profile, 1, nullptr), 7)
        << "the current index keeps it";
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(m_Profile->isDirty);
    // A new index starts its missions from 0, raises the event and marks the profile as changed.
    Skarrow_PlayerProfile_SetMissionSet(m_Profile, 5, 3, true, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_GetMissionProgress(m_Profile, 1, nullptr), 0);
    EXPECT_EQ(Calls(), "set;");
    EXPECT_TRUE(m_Profile->isDirty);

    m_Profile->isDirty = false;
    // Index 10 lies past the three missions of the set, yet its value reads back. Such a change
    // does not mark the profile on its own, so it is not a reason to save.
    Skarrow_PlayerProfile_SetMissionProgress(m_Profile, 10, 6, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_GetMissionProgress(m_Profile, 10, nullptr), 6);
    EXPECT_FALSE(m_Profile->isDirty) << "achievement progress alone";
    // Advancing returns true when the value rises, here from 0 to 1, and false when the same value
    // is given again.
    EXPECT_TRUE(Skarrow_PlayerProfile_AdvanceMissionProgress(m_Profile, 0, 1, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_AdvanceMissionProgress(m_Profile, 0, 1, nullptr));
    // Index 3 is the first one past the three missions; it is answered with false and raises no
    // error.
    EXPECT_FALSE(Skarrow_PlayerProfile_AdvanceMissionProgress(m_Profile, 3, 1, nullptr))
        << "beyond the array";

    m_Profile->isDirty = false;
    m_Profile->key7 = 11;
    // Set to 0 so that the 12 found below can come only from the getter, which takes set index 11
    // plus one and stores the result in key 25 without marking the profile.
    m_Profile->key25 = 0;
    EXPECT_EQ(Skarrow_PlayerProfile_get_MissionLevel(m_Profile, nullptr), 12);
    EXPECT_EQ(m_Profile->key25, 12);
    EXPECT_FALSE(m_Profile->isDirty);
}
} // namespace
