#pragma once
// The game start-up's decisions as plain functions over local clock seconds: the online settings'
// refresh interval and when a refresh is due, the anti-aliasing device generations, the once-a-day
// test of the daily reports with the days since the last one, the value ranges the reports send,
// and the fire dates of the three reminders planned when the game goes to the background.
// Times are seconds of the device's local clock since a fixed midnight; a day is 86,400 seconds.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <charconv>
#include <cctype>
#include <cmath>
#include <vector>

namespace bootstraprules
{
inline constexpr int64_t kDay = 86400;
inline constexpr int64_t kHour = 3600;
inline constexpr int64_t kMinute = 60;

// The refresh interval of the online settings without a usable setting, and the smallest one
// accepted.
inline constexpr float kDefaultRefreshInterval = 3600.0f;
inline constexpr float kSmallestRefreshInterval = 10.0f;
// What a refused interval setting logs: the literal and what follows it.
inline constexpr const char* kIntervalTooSmallText =
    "GameBootstrap: the settings refresh interval is too small, using ";
inline constexpr const char* kIntervalUnreadableText =
    "GameBootstrap: the settings refresh interval is not a number: ";

// The range texts of the daily reports.
inline constexpr const char* kRangeSeparator = "-";
inline constexpr const char* kTableRangeSeparator = " to ";
inline constexpr const char* kOverRangeSuffix = "+";

// The day number of a local time (floor division, so times before the fixed midnight work too).
inline int64_t DayOf(int64_t local)
{
    return local >= 0 ? local / kDay : -((-local + kDay - 1) / kDay);
}
inline int64_t MidnightOf(int64_t local)
{
    return DayOf(local) * kDay;
}
inline int32_t HourOf(int64_t local)
{
    return static_cast<int32_t>((local - MidnightOf(local)) / kHour);
}

struct RefreshInterval
{
    float seconds = kDefaultRefreshInterval;
    // Empty when the setting was absent or accepted; the error line otherwise.
    std::string error;
};

// The interval of the online settings' refresh-interval setting (`setting` absent: no setting).
inline RefreshInterval ParseRefreshInterval(const std::optional<std::string_view>& setting)
{
    RefreshInterval result;
    if (!setting)
        return result;
    std::string_view text = *setting;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || std::isnan(value))
    {
        result.error = std::string(kIntervalUnreadableText) + std::string(*setting);
        return result;
    }
    if (value < kSmallestRefreshInterval)
    {
        result.error = std::string(kIntervalTooSmallText) + "3600";
        return result;
    }
    result.seconds = value;
    return result;
}

// Whether the start-up takes the first-launch branch: no first-launch key, or on the store app
// (platform 20) a profile that was not restored.
inline bool IsFirstLaunch(bool hasFirstLaunchKey, int32_t platform, bool profileRestored)
{
    return !hasFirstLaunchKey || (platform == 20 && !profileRestored);
}

// The board the legacy grant unlocks, and the part of the legacy record that names the grant.
inline constexpr int32_t kLegacyBoard = 19;

// Whether the legacy board grant unlocks board 19: it runs once per installation (`alreadyRan`:
// its key is present), and only for a legacy record of at least five ','-separated parts whose
// fifth is the integer 60, while the board is still locked.
inline bool GrantsLegacyBoard(bool alreadyRan, std::string_view record, bool boardUnlocked)
{
    if (alreadyRan || boardUnlocked)
        return false;
    std::string_view fifth;
    int parts = 0;
    size_t start = 0;
    while (true)
    {
        const size_t comma = record.find(',', start);
        const std::string_view part =
            record.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (++parts == 5)
            fifth = part;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (parts < 5)
        return false;
    while (!fifth.empty() && (fifth.front() == ' ' || fifth.front() == '\t'))
        fifth.remove_prefix(1);
    while (!fifth.empty() && (fifth.back() == ' ' || fifth.back() == '\t'))
        fifth.remove_suffix(1);
    if (!fifth.empty() && fifth.front() == '+')
        fifth.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(fifth.data(), fifth.data() + fifth.size(), value);
    return !fifth.empty() && error == std::errc() && end == fifth.data() + fifth.size() && value == 60;
}

// The coins the Game Center sign-in grants: 250 the first time it is seen logged in, then none.
inline constexpr int32_t kGameCenterReward = 250;
inline int32_t GameCenterReward(bool loggedIn, bool alreadyGranted)
{
    return loggedIn && !alreadyGranted ? kGameCenterReward : 0;
}

// Whether the settings refresh is due at real time `now` after the last refresh at `last`
// (negative infinity before the first, so the first check always refreshes).
inline bool SettingsRefreshDue(double now, double interval, double last)
{
    return now > interval + last;
}

// Whether a device generation gets anti-aliasing 2.
inline bool GetsAntiAliasing(int32_t generation, std::span<const int32_t> generations)
{
    for (const int32_t listed : generations)
        if (listed == generation)
            return true;
    return false;
}

// Whether the frame stalls to simulate a hitch: every fifth whole second of real time.
inline bool IsHitchSecond(double realtime)
{
    return static_cast<int64_t>(realtime) % 5 == 0;
}

// Whether a saved report date (absent: none or unreadable, which never counts as today) falls on
// today's date.
inline bool IsSameDay(const std::optional<int64_t>& saved, int64_t now)
{
    return saved && DayOf(*saved) == DayOf(now);
}

// The whole days from the saved report date (absent: now) to today; 0 when today is not later.
inline int32_t DaysSinceLastReport(const std::optional<int64_t>& saved, int64_t now)
{
    const int64_t last = saved.value_or(now);
    const int64_t days = DayOf(now) - DayOf(last);
    return days > 0 ? static_cast<int32_t>(days) : 0;
}

// The range of `value` in ten steps of `step`: "lower-upper" at the first upper bound it reaches,
// "" above ten steps.
inline std::string FormatBucket(int64_t value, int64_t step)
{
    for (int64_t i = 1; i <= 10; ++i)
    {
        const int64_t upper = step * i;
        if (upper >= value)
            return std::to_string(upper - step) + kRangeSeparator + std::to_string(upper);
    }
    return std::string();
}

// The coin balance's range: steps of 1,000 up to 10,000, then 10,000, 100,000 and 500,000, and
// over 3,000,000 the over-range text.
inline std::string CoinRange(int64_t coins)
{
    if (coins < 10001)
        return FormatBucket(coins, 1000);
    if (coins < 100001)
        return FormatBucket(coins, 10000);
    if (coins < 1000001)
        return FormatBucket(coins, 100000);
    if (coins < 3000001)
        return FormatBucket(coins, 500000);
    return std::string("3000000") + kOverRangeSuffix;
}

// The range of `value` in an ascending table of upper bounds: the value itself at or below the
// first bound, "(previous + 1) to bound" at the first bound it reaches, the last bound with the
// over-range suffix above them all. Nothing for an empty table (the caller raises the index error).
inline std::optional<std::string> FormatTableBucket(int64_t value, std::span<const int32_t> bounds)
{
    if (bounds.empty())
        return std::nullopt;
    if (value <= bounds[0])
        return std::to_string(value);
    for (size_t i = 1; i < bounds.size(); ++i)
        if (bounds[i] >= value)
            return std::to_string(int64_t(bounds[i - 1]) + 1) + kTableRangeSeparator +
                   std::to_string(bounds[i]);
    return std::to_string(bounds.back()) + kOverRangeSuffix;
}

// The daily report's counts of unlocked characters: each counted once, as flagged (its exclusive
// flag), starter (kind 1), social (kind 7, only while the social network's session is open; not
// counted at all otherwise) or other.
struct CharacterCounts
{
    int32_t flagged = 0;
    int32_t starter = 0;
    int32_t social = 0;
    int32_t other = 0;
    void Count(int32_t kind, bool exclusive, bool sessionOpen)
    {
        if (exclusive)
            ++flagged;
        else if (kind == 1)
            ++starter;
        else if (kind == 7)
            social += sessionOpen ? 1 : 0;
        else
            ++other;
    }
    int32_t Total() const { return flagged + starter + social + other; }
    // total, other, flagged, starter, social, joined by the separator.
    std::string Text(std::string_view separator) const
    {
        std::string text = std::to_string(Total());
        for (const int32_t value : {other, flagged, starter, social})
            text += std::string(separator) + std::to_string(value);
        return text;
    }
};

// The 15 ascending bounds of the reports' four bucket tables.
inline constexpr int32_t kBucketBounds[15] = {0, 1, 2, 3, 5, 10, 15, 20, 30, 50, 75, 100, 150, 250, 500};

// The streak reminder's fire date, from now, the time left of the daily word's streak and
// whether today's reward is claimed; none when no rule matches or there is no streak.
inline std::optional<int64_t> StreakReminder(int64_t now, int64_t left, int32_t streak, bool claimedToday)
{
    if (left <= 0 || streak < 1)
        return std::nullopt;
    const int64_t today = MidnightOf(now);
    const int64_t seventeen = today + 17 * kHour;
    const int64_t untilSeventeen = seventeen - now;
    const int32_t hour = HourOf(now + left + 30 * kMinute);
    if (hour == 17)
    {
        if (!claimedToday)
        {
            if (untilSeventeen < 0 && untilSeventeen + kHour > 0)
                return today + 18 * kHour;
            return std::nullopt;
        }
        return untilSeventeen > 0 ? today + 18 * kHour : today + kDay + 18 * kHour;
    }
    if (!claimedToday)
    {
        if (left > untilSeventeen && untilSeventeen > 0)
            return seventeen;
        return std::nullopt;
    }
    if (left < untilSeventeen)
        return seventeen;
    if (left > untilSeventeen)
        return seventeen + kDay;
    return std::nullopt;
}

// The video reminder's fire date from the last video's date and the second start-up's: a video
// or start yesterday reminds today at 19:00, one today reminds tomorrow at 19:00; else none.
inline std::optional<int64_t> VideoReminder(int64_t now, int64_t lastVideo, int64_t secondStartup)
{
    const int64_t today = DayOf(now);
    const int64_t evening = MidnightOf(now) + 19 * kHour;
    if (DayOf(lastVideo) == today - 1 || DayOf(secondStartup) == today - 1)
        return evening;
    if (DayOf(lastVideo) == today || DayOf(secondStartup) == today)
        return evening + kDay;
    return std::nullopt;
}

// The competition reminder: eight hours after the entry, when that falls strictly between 09:00
// and 21:00 of today or of tomorrow.
inline std::optional<int64_t> CompetitionReminder(int64_t now, int64_t entry)
{
    const int64_t candidate = entry + 8 * kHour;
    const int64_t today = MidnightOf(now);
    for (const int64_t day : {today, today + kDay})
        if (MidnightOf(candidate) == day && candidate > day + 9 * kHour && candidate < day + 21 * kHour)
            return candidate;
    return std::nullopt;
}

// Whether a notification is scheduled at all: only fire dates later than now.
inline bool IsSchedulable(int64_t fire, int64_t now)
{
    return fire > now;
}
// The online notification switch: "true" or "false" in any case, with blanks around; anything
// else is no answer (the caller logs it and leaves the reminders on).
inline std::optional<bool> ParseSwitch(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    auto same = [&](std::string_view word)
    {
        if (text.size() != word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
                return false;
        return true;
    };
    if (same("true"))
        return true;
    if (same("false"))
        return false;
    return std::nullopt;
}

inline constexpr const char* kSwitchUnreadableText =
    "GameBootstrap: the notification switch is not true or false: ";

// What the pause planning reads.
struct ReminderFacts
{
    int64_t now = 0;
    // The user option of local notifications and the online switch's text (absent: no setting).
    bool notificationsEnabled = true;
    std::optional<std::string_view> onlineSwitch;
    // The daily word's time left, its streak and whether today's reward is claimed.
    int64_t huntTimeLeft = 0;
    int32_t streak = 0;
    bool claimedToday = false;
    // Whether the video-ad manager exists; the last video's date and the second start-up's.
    bool hasVideoManager = false;
    int64_t lastVideo = 0;
    int64_t secondStartup = 0;
    // The current competition entry's date (absent: no service or no entry).
    std::optional<int64_t> competitionEntry;
};

enum class ReminderKind
{
    Streak,
    Video,
    Competition
};

struct PlannedReminder
{
    ReminderKind kind;
    int64_t fire;
    bool operator==(const PlannedReminder&) const = default;
};

// The reminders one stay in the background gets, in scheduling order, fire dates in the past
// dropped; `error` receives the line to log for an unreadable online switch.
inline std::vector<PlannedReminder> PlanReminders(const ReminderFacts& facts, std::string* error = nullptr)
{
    std::vector<PlannedReminder> planned;
    bool disabled = false;
    if (facts.onlineSwitch)
    {
        if (const std::optional<bool> on = ParseSwitch(*facts.onlineSwitch))
            disabled = !*on;
        else if (error != nullptr)
            *error = std::string(kSwitchUnreadableText) + std::string(*facts.onlineSwitch);
    }
    if (!facts.notificationsEnabled || disabled)
        return planned;
    auto add = [&](ReminderKind kind, const std::optional<int64_t>& fire)
    {
        if (fire && IsSchedulable(*fire, facts.now))
            planned.push_back({kind, *fire});
    };
    add(ReminderKind::Streak,
        StreakReminder(facts.now, facts.huntTimeLeft, facts.streak, facts.claimedToday));
    if (facts.hasVideoManager)
        add(ReminderKind::Video, VideoReminder(facts.now, facts.lastVideo, facts.secondStartup));
    if (facts.competitionEntry)
        add(ReminderKind::Competition, CompetitionReminder(facts.now, *facts.competitionEntry));
    return planned;
}
} // namespace bootstraprules
