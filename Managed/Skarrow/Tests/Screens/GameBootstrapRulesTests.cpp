// The game start-up's decisions (Screens/Common/GameBootstrapRules.h) on a fake local clock: the settings
// refresh interval, the once-a-day reports with their ranges, and the reminders planned for a stay
// in the background.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <span>
#include <string_view>
#include <limits>
#include <optional>
#include <string>
#include <vector>
#include "Managed/Skarrow/Screens/Common/GameBootstrapRules.h"

namespace
{
using namespace bootstraprules;

// The day number of the tests' today, large enough that the earliest offset used, 40 days back,
// stays above zero.
constexpr int64_t kToday = 20000;

// Local time on day `day` (relative to today) at hh:mm.
int64_t At(int64_t day, int64_t hours, int64_t minutes = 0)
{
    // Nothing is clamped: a negative day lies before today, and the third value counts minutes, so
    // At(0, 0, 1) is one minute past midnight.
    return (kToday + day) * kDay + hours * kHour + minutes * kMinute;
}

// Turns a planned time into a short text, so that a failed check shows a readable day and hour:
// tomorrow at 17:00 gives "+1 17:00", and no time gives "none".
std::string Text(const std::optional<int64_t>& time)
{
    if (!time)
        return "none";
    const int64_t day = DayOf(*time) - kToday;
    // Whole minutes since midnight, with anything smaller dropped; 17:00 gives 1020, which is
    // split into 17 and 0 below.
    const int64_t minutes = (*time - MidnightOf(*time)) / kMinute;
    char text[64];
    // The plus flag prints a sign for zero too, so today reads "+0" in the expected texts.
    std::snprintf(text, sizeof text, "%+lld %02lld:%02lld", static_cast<long long>(day),
                  static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
    return text;
}
} // namespace

// An interval below 10 or unreadable is logged and 3600 kept; the first check refreshes at once
// (the last refresh is negative infinity), later ones only after more than the interval.
TEST(GameBootstrapRules, TheSettingsRefreshIntervalAndWhenItIsDue)
{
    const struct
    {
        // No setting at all keeps 3600 without an error, while an empty text is a value that
        // cannot be read and is reported.
        std::optional<std::string_view> setting;
        // 9.99 is refused and 10 accepted, so the limit itself is allowed. The text nan needs its
        // own refusal, because a comparison with 10 is false for it and would let it pass.
        float interval;
        const char* error;
    } cases[] = {{std::nullopt, 3600.0f, ""},
                 {"5", 3600.0f, "GameBootstrap: the settings refresh interval is too small, using 3600"},
                 {"9.99", 3600.0f, "GameBootstrap: the settings refresh interval is too small, using 3600"},
                 {"10", 10.0f, ""},
                 {"30", 30.0f, ""},
                 {" 7200.5 ", 7200.5f, ""},
                 {"soon", 3600.0f, "GameBootstrap: the settings refresh interval is not a number: soon"},
                 {"", 3600.0f, "GameBootstrap: the settings refresh interval is not a number: "},
                 {"30s", 3600.0f, "GameBootstrap: the settings refresh interval is not a number: 30s"},
                 {"nan", 3600.0f, "GameBootstrap: the settings refresh interval is not a number: nan"}};
    for (const auto& c : cases)
    {
        const RefreshInterval parsed = ParseRefreshInterval(c.setting);
        EXPECT_EQ(parsed.seconds, c.interval) << c.setting.value_or("(none)");
        EXPECT_EQ(parsed.error, c.error) << c.setting.value_or("(none)");
    }
    // Any time minus negative infinity is infinite and so more than any interval, which makes the
    // first check due even at time 0.
    const double never = -std::numeric_limits<double>::infinity();
    EXPECT_TRUE(SettingsRefreshDue(0.0, 3600.0, never));
    // Exactly 30 seconds after the last refresh is not yet more than 30; 30.01 is.
    EXPECT_FALSE(SettingsRefreshDue(30.0, 30.0, 0.0));
    EXPECT_TRUE(SettingsRefreshDue(30.01, 30.0, 0.0));
    // The elapsed time counts, not the clock: 3599 - 0.5 is 3598.5, below 3600.
    EXPECT_FALSE(SettingsRefreshDue(3599.0, 3600.0, 0.5));
}

TEST(GameBootstrapRules, AntiAliasingGenerationsAndHitchSeconds)
{
    // The number has to be in the list itself; the neighbours 9 and 11 get nothing, so it is not a
    // lower limit.
    const int32_t generations[] = {10};
    EXPECT_TRUE(GetsAntiAliasing(10, generations));
    for (const int32_t other : {0, 9, 11, -1})
        EXPECT_FALSE(GetsAntiAliasing(other, generations)) << other;
    // The fraction is cut, not rounded: 5.9 belongs to second 5 and counts, while 4.99 belongs to
    // second 4 and does not.
    EXPECT_TRUE(IsHitchSecond(0.2));
    EXPECT_TRUE(IsHitchSecond(5.9));
    EXPECT_FALSE(IsHitchSecond(6.0));
    EXPECT_FALSE(IsHitchSecond(4.99));
}

// The first-launch branch, the legacy board grant (once per installation, also when the record
// is missing or short) and the Game Center reward (once over repeated state changes).
TEST(GameBootstrapRules, FirstLaunchLegacyBoardAndTheGameCenterReward)
{
    // A false first value makes a first launch here whatever the last one says. Once it is true,
    // platform 8 answers no, and on platform 20 the last value decides.
    EXPECT_TRUE(IsFirstLaunch(false, 8, true));
    EXPECT_FALSE(IsFirstLaunch(true, 8, false));
    EXPECT_TRUE(IsFirstLaunch(true, 20, false));
    EXPECT_FALSE(IsFirstLaunch(true, 20, true));
    const struct
    {
        bool ran;
        // The fifth field of the comma-separated record has to be the number 60. Spaces around it
        // and further fields do no harm, but 60 in the fourth place, 60x or a number too large for
        // 32 bits grants nothing.
        const char* record;
        // A board that is already unlocked is not granted again, even with a matching record.
        bool unlocked;
        bool grants;
    } cases[] = {{false, "a,b,c,d,60", false, true},
                 {false, "a,b,c,d,60,x,y", false, true},
                 {false, "a,b,c,d, 60 ", false, true},
                 {true, "a,b,c,d,60", false, false},
                 {false, "a,b,c,d,60", true, false},
                 {false, "a,b,c,60", false, false},
                 {false, "", false, false},
                 {false, "60", false, false},
                 {false, "a,b,c,d,61", false, false},
                 {false, "a,b,c,d,", false, false},
                 {false, "a,b,c,d,60x", false, false},
                 {false, "a,b,c,d,99999999999", false, false}};
    for (const auto& c : cases)
        EXPECT_EQ(GrantsLegacyBoard(c.ran, c.record, c.unlocked), c.grants) << c.record << " ran " << c.ran;
    // The caller keeps this mark, and the reward function only reads it; the loop plays that
    // caller.
    bool granted = false;
    int32_t coins = 0;
    for (const bool loggedIn : {false, true, true, false, true})
    {
        // The five states pay 0, 250, 0, 0 and 0: the first login pays, and logging out and in
        // again does not pay a second time.
        const int32_t reward = GameCenterReward(loggedIn, granted);
        coins += reward;
        granted = granted || reward > 0;
    }
    EXPECT_EQ(coins, 250);
}

// A missing date never counts as today, so the first report goes out; a date of today stops a
// second one; the days since the last report count calendar days, not 24-hour spans.
TEST(GameBootstrapRules, TheOnceADayTestAndTheDaysSinceTheLastReport)
{
    const int64_t now = At(0, 10);
    EXPECT_FALSE(IsSameDay(std::nullopt, now));
    EXPECT_TRUE(IsSameDay(At(0, 0), now));
    // A time later today is still the same day, so only the day numbers are compared, not which
    // time comes first.
    EXPECT_TRUE(IsSameDay(At(0, 23, 59), now));
    EXPECT_FALSE(IsSameDay(At(-1, 23, 59), now));
    EXPECT_FALSE(IsSameDay(At(1, 0), now));
    EXPECT_EQ(DaysSinceLastReport(std::nullopt, now), 0);
    EXPECT_EQ(DaysSinceLastReport(At(0, 1), now), 0);
    // Two minutes lie between these times, but midnight is among them, so the result is 1.
    EXPECT_EQ(DaysSinceLastReport(At(-1, 23, 59), At(0, 0, 1)), 1);
    EXPECT_EQ(DaysSinceLastReport(At(-7, 12), now), 7);
    // A date three days ahead, as after the clock was set back, gives 0 and not -3.
    EXPECT_EQ(DaysSinceLastReport(At(3, 12), now), 0);
    // Plain integer division would round -1 toward zero and give day 0; the day has to round down,
    // which leaves hour 23 of the day before.
    EXPECT_EQ(DayOf(-1), -1);
    EXPECT_EQ(HourOf(-1), 23);
}

TEST(GameBootstrapRules, CoinRanges)
{
    const struct
    {
        // The lower end of a range is exclusive and the upper one inclusive: 1000 is in 0-1000 and
        // 1001 in 1000-2000. Zero belongs to the first range as well, and above 3000000 the range
        // is open.
        int64_t coins;
        const char* range;
    } cases[] = {{0, "0-1000"},
                 {1, "0-1000"},
                 {1000, "0-1000"},
                 {1001, "1000-2000"},
                 {10000, "9000-10000"},
                 {10001, "10000-20000"},
                 {100001, "100000-200000"},
                 {1000001, "1000000-1500000"},
                 {2999999, "2500000-3000000"},
                 {3000000, "2500000-3000000"},
                 {3000001, "3000000+"},
                 {2000000000, "3000000+"}};
    for (const auto& c : cases)
        EXPECT_EQ(CoinRange(c.coins), c.range) << c.coins;
    // With a step of 1, 10 is the last value that has a range, 9-10; for 11 the empty text says
    // that this step has none.
    EXPECT_EQ(FormatBucket(11, 1), "");
    EXPECT_EQ(FormatBucket(10, 1), "9-10");
}

TEST(GameBootstrapRules, TableBuckets)
{
    // Each bound closes its range, and the next range starts one above it: 6 lies between 5 and 10
    // and gives "6 to 10".
    const int32_t fives[] = {0, 5, 10, 15};
    const struct
    {
        // Values up to the first bound are printed as they are, so -3 gives "-3"; those above the
        // last bound share the open range "15+".
        int64_t value;
        const char* range;
    } cases[] = {{-3, "-3"},     {0, "0"},         {1, "1 to 5"}, {3, "1 to 5"}, {5, "1 to 5"},
                 {6, "6 to 10"}, {15, "11 to 15"}, {16, "15+"},   {1000, "15+"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatTableBucket(c.value, fives), c.range) << c.value;
    // With a single bound there is no range in between, only the value itself and the open end.
    const int32_t one[] = {4};
    EXPECT_EQ(FormatTableBucket(4, one), "4");
    EXPECT_EQ(FormatTableBucket(5, one), "4+");
    // An empty table has no range to name, so the result is no text at all instead of an empty
    // one.
    EXPECT_EQ(FormatTableBucket(1, std::span<const int32_t>()), std::nullopt);
    EXPECT_EQ(FormatTableBucket(7, kBucketBounds), "6 to 10");
    // The ranges are built from neighbouring bounds, so the real table has to rise strictly; an
    // equal pair would give a range that starts above its end.
    for (size_t i = 1; i < std::size(kBucketBounds); ++i)
        EXPECT_LT(kBucketBounds[i - 1], kBucketBounds[i]);
}

// The streak reminder's rules by the hour at which the streak's expiry plus 30 minutes falls.
TEST(GameBootstrapRules, TheStreakReminder)
{
    const struct
    {
        const char* name;
        int64_t now;
        // The time until the streak expires, counted from now. With 23 h 15 left at 17:30, expiry
        // plus 30 minutes is 17:15 tomorrow, so the hour is 17 and the reminder moves from 17:00
        // to 18:00.
        int64_t left;
        int32_t streak;
        // Whether today's part is done already. At 10:00 with 14 hours left an open day is
        // reminded today at 17:00, a claimed one tomorrow at 17:00.
        bool claimed;
        // The expected time in the form of Text. It is "none" when the hour has passed, as at
        // 18:10 for 18:00, or when an open streak ends before 17:00, as at 10:00 with 4 hours
        // left.
        const char* fire;
    } cases[] = {
        {"20:00 claimed, 30 h left", At(0, 20), 30 * kHour, 3, true, "+1 17:00"},
        {"17:30 open, 23 h 15 left", At(0, 17, 30), 23 * kHour + 15 * kMinute, 3, false, "+0 18:00"},
        {"18:10 open, same expiry", At(0, 18, 10), 22 * kHour + 35 * kMinute, 3, false, "none"},
        {"18:10 open, 23 h 15 left", At(0, 18, 10), 23 * kHour + 15 * kMinute, 3, false, "none"},
        {"no streak", At(0, 20), 30 * kHour, 0, true, "none"},
        {"nothing left", At(0, 10), 0, 3, true, "none"},
        {"expiry hour 17, claimed before 17", At(0, 9), 7 * kHour + 40 * kMinute, 2, true, "+0 18:00"},
        {"expiry hour 17, claimed after 17", At(0, 20), 20 * kHour + 40 * kMinute, 2, true, "+1 18:00"},
        {"10:00 open, expires at night", At(0, 10), 14 * kHour, 2, false, "+0 17:00"},
        {"10:00 open, expires before 17", At(0, 10), 4 * kHour, 2, false, "none"},
        {"10:00 claimed, expires before 17", At(0, 10), 4 * kHour, 2, true, "+0 17:00"},
        {"10:00 claimed, expires at night", At(0, 10), 14 * kHour, 2, true, "+1 17:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(StreakReminder(c.now, c.left, c.streak, c.claimed)), c.fire) << c.name;
}

TEST(GameBootstrapRules, TheVideoAndCompetitionReminders)
{
    const int64_t now = At(0, 12);
    // The reminder falls at 19:00 on the day after the last video, here today; in the next line
    // yesterday's second start-up does the same while the last video is a month old.
    EXPECT_EQ(Text(VideoReminder(now, At(-1, 8), At(-30, 8))), "+0 19:00");
    EXPECT_EQ(Text(VideoReminder(now, At(-30, 8), At(-1, 8))), "+0 19:00");
    EXPECT_EQ(Text(VideoReminder(now, At(0, 8), At(-30, 8))), "+1 19:00");
    EXPECT_EQ(Text(VideoReminder(now, At(-1, 8), At(0, 8))), "+0 19:00");
    // The day after the video was yesterday and the second start-up is long past, so no date is
    // left to plan.
    EXPECT_EQ(Text(VideoReminder(now, At(-2, 8), At(-30, 8))), "none");
    // Eight hours after the entry: 05:00 gives 13:00. The result has to lie strictly between 09:00
    // and 21:00, so both limits themselves give none.
    EXPECT_EQ(Text(CompetitionReminder(now, At(0, 5))), "+0 13:00");
    EXPECT_EQ(Text(CompetitionReminder(now, At(0, 1))), "none");  // 09:00 itself
    EXPECT_EQ(Text(CompetitionReminder(now, At(0, 13))), "none"); // 21:00 itself
    EXPECT_EQ(Text(CompetitionReminder(now, At(0, 20))), "none"); // 04:00 tomorrow
    EXPECT_EQ(Text(CompetitionReminder(now, At(1, 2))), "+1 10:00");
    EXPECT_EQ(Text(CompetitionReminder(now, At(2, 2))), "none");
    EXPECT_EQ(Text(CompetitionReminder(now, At(-1, 5))), "none");
}

// The whole pause planning: the options switch everything off, a streak of 0 still plans the
// two others, a passed fire date is dropped, an unreadable online switch is logged and ignored.
TEST(GameBootstrapRules, ThePausePlanning)
{
    ReminderFacts facts;
    facts.now = At(0, 20);
    // From 20:00 this runs until 02:00 in the night after tomorrow; with today claimed the
    // reminder is due tomorrow at 17:00.
    facts.huntTimeLeft = 30 * kHour;
    facts.streak = 4;
    facts.claimedToday = true;
    facts.hasVideoManager = true;
    facts.lastVideo = At(0, 9);
    // Far enough back to plan nothing by itself, so the video reminder depends on the last video
    // alone.
    facts.secondStartup = At(-40, 9);
    facts.competitionEntry = At(0, 6);
    using K = ReminderKind;
    // The competition's 14:00 and the video's tomorrow 19:00: 14:00 has passed at 20:00.
    EXPECT_EQ(PlanReminders(facts),
              (std::vector<PlannedReminder>{{K::Streak, At(1, 17)}, {K::Video, At(1, 19)}}));
    ReminderFacts later = facts;
    // At 04:00 the competition's 14:00 is still ahead, so all three reminders are planned.
    later.now = At(0, 4);
    // 04:00 plus 46 hours is the same moment as 20:00 plus 30 hours, so the streak's expiry does
    // not move with the earlier clock.
    later.huntTimeLeft = 46 * kHour;
    EXPECT_EQ(PlanReminders(later),
              (std::vector<PlannedReminder>{
                  {K::Streak, At(1, 17)}, {K::Video, At(1, 19)}, {K::Competition, At(0, 14)}}));
    ReminderFacts noStreak = later;
    noStreak.streak = 0;
    EXPECT_EQ(PlanReminders(noStreak),
              (std::vector<PlannedReminder>{{K::Video, At(1, 19)}, {K::Competition, At(0, 14)}}));
    ReminderFacts videoPassed = facts;
    // A video yesterday puts the reminder at 19:00 today, which has passed at 20:00, so only the
    // streak is left.
    videoPassed.lastVideo = At(-1, 9);
    EXPECT_EQ(PlanReminders(videoPassed), (std::vector<PlannedReminder>{{K::Streak, At(1, 17)}}));
    ReminderFacts optionOff = later;
    // The facts above never set this option and still gave reminders, so it is on by default.
    optionOff.notificationsEnabled = false;
    EXPECT_TRUE(PlanReminders(optionOff).empty());
    // Neither the case of the letters nor spaces around the word keep the switch from being read
    // as off.
    for (const char* off : {"false", "False", " FALSE "})
    {
        ReminderFacts switchOff = later;
        switchOff.onlineSwitch = off;
        EXPECT_TRUE(PlanReminders(switchOff).empty()) << off;
    }
    ReminderFacts switchOn = later;
    switchOn.onlineSwitch = "true";
    EXPECT_EQ(PlanReminders(switchOn).size(), 3u);
    ReminderFacts unreadable = later;
    unreadable.onlineSwitch = "maybe";
    std::string error;
    // A value that cannot be read does not stop the planning: all three reminders remain, and the
    // message comes back through the optional pointer that the other calls leave out.
    EXPECT_EQ(PlanReminders(unreadable, &error).size(), 3u);
    EXPECT_EQ(error, "GameBootstrap: the notification switch is not true or false: maybe");
}
