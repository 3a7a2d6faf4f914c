// The profile's progress rules (PlayerProfile.decl): best score, level and multiplier, the daily
// word and its streak, counters and the prompt scheduler, the player id, the write-once text and
// the text map, the measured device score, and the characters' availability windows; with the
// mission manager's stand-in they read (MissionStreaks.decl). Main thread only.
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Managed/Skarrow/Data/EnumMapSteps.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Data/ProfileFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Runtime/Utilities/Digest.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceMeasurement.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionStreaks.h"
#include "Skarrow/WordHunt.h"
#include "Skarrow/WordHuntReward.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScoreBonusPowerup.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/TimedEvent.h"
#include "Skarrow/TimedEventManager.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/ProfileProgress.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using Profile = Skarrow_PlayerProfile_t;
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
using IntList = System_Collections_Generic_List_1_Int32_t;
using IntListOps = qorv::corlib::ListOps<IntList, int32_t>;

// The top of the range that get_PlayerLevel clamps to; the score multiplier starts from that
// clamped level.
constexpr int32_t kMaxLevel = 30;
// The mission goals of a completed daily word and of the daily word streak.
constexpr int32_t kDailyWordGoal = 19;
constexpr int32_t kStreakGoal = 62;
// A tick is 100 nanoseconds, so a day is 86,400 seconds times 10,000,000 ticks.
constexpr int64_t kTicksPerDay = 864000000000LL;
// The last tick of the year 9999, the largest date/time there is. TableEndDate returns it for a
// window without an end.
constexpr int64_t kMaxTicks = 3155378975999999999LL;
// The timed-event kinds that offer a character.
constexpr int32_t kCharacterEventKind = 3;
constexpr int32_t kFeaturedCharacterEventKind = 7;

std::u16string_view View(QorvString* text)
{
    return qorv::codegen::StringView(text);
}

QorvString* NewText(std::u16string_view text)
{
    return qorv::corlib::NewString(text);
}

System_DateTime_t DateOf(int64_t ticks, int32_t kind)
{
    return System_DateTime_t{ticks, kind, {}};
}

System_TimeSpan_t SpanOf(int64_t ticks)
{
    System_TimeSpan_t span{};
    span._ticks = ticks;
    return span;
}

// Day 1 to 366 of the date's year.
int32_t DayOfYear(System_DateTime_t date)
{
    // The days that precede each month in a common year, January first.
    static constexpr int32_t kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int32_t year = System_DateTime_get_Year(&date, nullptr);
    const int32_t month = System_DateTime_get_Month(&date, nullptr);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The leap day counts only after February: 1 March is 59 + 1 = 60 in 2023 and 59 + 1 + 1 = 61
    // in 2024.
    return kBefore[month - 1] + System_DateTime_get_Day(&date, nullptr) + (leap && month > 2 ? 1 : 0);
}

// Counted in UTF-16 units, the same units the letter loops index, so bit i of key3 belongs to unit
// i of key2.
int32_t WordLength(Profile* self)
{
    return int32_t(View(self->key2).size());
}

// A letter mask of the word's length (at most 31 letters count).
int32_t FullMask(int32_t length)
{
    // A length of 5 gives 31, five set bits, and a length of 0 gives 0. From 31 on the literal is
    // used, because shifting a signed 1 by 31 and subtracting would leave the range of int.
    return length >= 31 ? 0x7FFFFFFF : (1 << length) - 1;
}

bool LetterCollectedAt(Profile* self, int32_t position)
{
    // The range test comes first so that the shift stays below the sign bit.
    return position < 31 && (self->key3 & (1 << position)) != 0;
}

void Invoke(System_Action_t* action)
{
    SkarrowCallbacks::SafeInvoke<void>(action);
}

Skarrow_PlayerProfile_t* Instance()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// A random GUID in its "D" text form.
QorvString* NewGuidText()
{
    std::random_device device;
    uint8_t bytes[16];
    for (uint8_t& byte : bytes)
        byte = uint8_t(device());
    // The high half of byte 6 holds the GUID's version, 4 for a random one; the low half stays
    // random.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 are set to binary 10, the standard variant: 0xC5 becomes 0x85.
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    // The text takes 32 digits, 4 hyphens and the terminator, 37 bytes in all.
    char text[40];
    std::snprintf(text, sizeof(text), "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return qorv::codegen::NewString(text);
}

// The character's key text in the character catalogue, or its enumeration member name when the
// catalogue has no entry (or none is asked for).
std::u16string CharacterName(int32_t character, bool tableName)
{
    SkarrowProfile::Bind();
    if (tableName)
        if (Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
            entry != nullptr && entry->key != nullptr && entry->key->length > 0)
            return std::u16string(View(entry->key));
    // A value without a member yields an empty name, so the setting key built from it is the bare
    // prefix.
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(SkarrowProfile::Bound().characterId);
    const int32_t index = members.IndexOfValue(character);
    return index >= 0 ? std::u16string(members.names[size_t(index)]) : std::u16string();
}

// The name is appended without a separator; the prefixes bring their own trailing underscore, as
// in "character_end_".
QorvString* SettingKey(const char* prefix, const std::u16string& name)
{
    std::u16string key = qorv::corlib::Utf16(prefix);
    key += name;
    return NewText(key);
}

Skarrow_OnlineSettings_t* Settings()
{
    return Skarrow_OnlineSettings_get_Instance(nullptr);
}

// The outcomes are kept apart because the end and start dates react differently: an unreadable end
// falls back to the table, while an unreadable start means the window opened long ago.
enum class SettingDateRead
{
    kNoSetting,
    kParsed,
    kUnparsable,
    kNoValue, // the key holds an absent value: it cannot be fetched
};

// The date is meaningful only with kParsed; callers ignore it for the other results.
SettingDateRead SettingDate(QorvString* key, System_DateTime_t& date)
{
    Skarrow_OnlineSettings_t* settings = Settings();
    // The key is tested before its value is fetched, so that a null value below means a key
    // without a value and not a missing key.
    if (!Skarrow_OnlineSettings_HasKey(settings, key, nullptr))
        return SettingDateRead::kNoSetting;
    auto* value =
        reinterpret_cast<QorvString*>(Skarrow_OnlineSettings_GetValue(settings, key, nullptr, nullptr));
    if (value == nullptr)
        return SettingDateRead::kNoValue;
    return SkarrowProfile::ParseDate(View(value), date) ? SettingDateRead::kParsed
                                                        : SettingDateRead::kUnparsable;
}

// The match is exact, including case, and a null value does not count as withdrawn.
bool IsWithdrawn(QorvString* value)
{
    return value != nullptr && View(value) == u"withdrawn";
}

// The availability windows and key56 are measured in local time, whereas the daily word uses UTC.
// The two must not be mixed in one subtraction.
System_DateTime_t LocalNow()
{
    return Skarrow_Clock_get_Now(nullptr);
}
} // namespace

// --- Best score ----------------------------------------------------------------------------------

extern "C" void Skarrow_PlayerProfile_set_Highscore(Profile* self, int32_t score, const QorvMethod*)
{
    // The previous score takes the new value too, even when the best score is unchanged, so after
    // this call no improvement shows between the two. SetHighscoreIfHigher is the path that keeps
    // the old score.
    NullCheck(self)->previousHighscore = score;
    if (score == self->key1)
        return;
    self->key1 = score;
    self->isDirty = true;
    Invoke(self->HighscoreChanged);
}

// With a best score of 500, a score of 700 leaves 500 as the previous score and 700 as the best.
// An equal or lower score changes nothing and raises no event.
extern "C" void Skarrow_PlayerProfile_SetHighscoreIfHigher(Profile* self, int32_t score, const QorvMethod*)
{
    if (NullCheck(self)->key1 >= score)
        return;
    // Copied before the overwrite below, which would otherwise lose the old best score.
    self->previousHighscore = self->key1;
    self->key1 = score;
    self->isDirty = true;
    Invoke(self->HighscoreChanged);
}

// Closes the gap that SetHighscoreIfHigher left between the previous and the best score. The best
// score itself does not change, so neither the dirty flag nor the event is involved.
extern "C" void Skarrow_PlayerProfile_ResetPreviousHighscore(Profile* self, const QorvMethod*)
{
    NullCheck(self)->previousHighscore = self->key1;
}

// --- Level and multiplier ------------------------------------------------------------------------

extern "C" int32_t Skarrow_PlayerProfile_get_PlayerLevel(Profile* self, const QorvMethod*)
{
    // key7 counts from zero and the level from one: key7 of 0 gives level 1, 29 gives 30, and
    // larger values stay at 30. Negative values give 1.
    const int32_t level = NullCheck(self)->key7 + 1;
    return level < 1 ? 1 : (level > kMaxLevel ? kMaxLevel : level);
}

extern "C" int32_t Skarrow_PlayerProfile_get_Level(Profile* self, const QorvMethod*)
{
    return Skarrow_PlayerProfile_get_PlayerLevel(self, nullptr);
}

// True at level 1 only, which is key7 at 0 or below.
extern "C" bool Skarrow_PlayerProfile_IsBeginner(Profile* self, const QorvMethod*)
{
    return Skarrow_PlayerProfile_get_PlayerLevel(self, nullptr) < 2;
}

// The run statistics' bonuses: the start bonus, and the boost by its level.
extern "C" int32_t Skarrow_PlayerProfile_get_ScoreMultiplier(Profile* self, const QorvMethod*)
{
    // The bonuses are added first and the sum is doubled last. Level 10 with the start bonus (5),
    // a level 3 boost (7) and an active score bonus (10) gives 32, or 64 with score doubling.
    int32_t multiplier = Skarrow_PlayerProfile_get_PlayerLevel(self, nullptr);
    const Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    if (stats->startBonus)
        multiplier += 5;
    if (stats->boostActive)
    {
        const int32_t level = stats->boostLevel;
        // Levels 2 and 3 add 6 and 7; any other boost level adds the base 5.
        multiplier += level == 3 ? 7 : (level == 2 ? 6 : 5);
    }
    if (Skarrow_ScoreBonusPowerup_get_IsActive(nullptr))
        multiplier += 10;
    return self->scoreDoubling ? multiplier * 2 : multiplier;
}

extern "C" bool Skarrow_PlayerProfile_get_ScoreDoubling(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->scoreDoubling;
}

extern "C" void Skarrow_PlayerProfile_SetScoreDoubling(Profile* self, bool value, const QorvMethod*)
{
    // Setting the same value again raises no event, so handlers hear real changes only.
    if (NullCheck(self)->scoreDoubling == value)
        return;
    self->scoreDoubling = value;
    Invoke(self->ProfileChanged);
}

extern "C" void Skarrow_PlayerProfile_RaiseProfileChanged(Profile* self, const QorvMethod*)
{
    Invoke(NullCheck(self)->ProfileChanged);
}

extern "C" int32_t Skarrow_PlayerProfile_GetMissionSetGroup(Profile* self, const QorvMethod*)
{
    // The getter already turns an unset 0 into 3, so the guard matters for a negative value, which
    // yields group 0. With 3 sets per group, key7 of 7 is in group 2.
    const int32_t perGroup = Skarrow_MissionStreaks_get_SetsPerGroup(nullptr);
    return perGroup > 0 ? NullCheck(self)->key7 / perGroup : 0;
}

// Returns true only on the step that reaches the goal, so a caller can treat it as the moment of
// completion. With a goal of 3, a value of 2 becomes 3 and returns true; the next call returns
// false and leaves it at 3. A missing array or a slot outside it also returns false.
extern "C" bool Skarrow_PlayerProfile_AdvanceMissionProgress(Profile* self, int32_t slot, int32_t goal,
                                                             const QorvMethod*)
{
    QorvArray* progress = NullCheck(self)->key8;
    if (progress == nullptr || slot < 0 || slot >= qorv::codegen::ArrayLength(progress))
        return false;
    // A reference into the profile's own array, so the increment below is the store.
    int32_t& value = qorv::codegen::ArrayElement<int32_t>(progress, slot);
    if (value >= goal)
        return false;
    ++value;
    self->isDirty = true;
    return value == goal;
}

// --- Daily word ----------------------------------------------------------------------------------

extern "C" void Skarrow_PlayerProfile_SetDailyWord(Profile* self, QorvString* word, int32_t days,
                                                   const QorvMethod* method)
{
    // Stores the word with two deadlines: key4 is the given number of days after key99, and
    // dailyWordEndTime is the same number of days after the present UTC time. Either a new word or
    // a moved key4 marks the profile dirty.
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_SetDailyWord);
    NullCheck(self);
    if (Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->fixedDailyWord)
    {
        // The debug flag replaces the caller's word and gives it one more day, which moves both
        // deadlines.
        word = QORV_STRING("SKARROW");
        ++days;
    }
    bool wordChanged = false;
    // Progress is cleared only when the text differs. Setting the same word again keeps the
    // collected letters in key3 and the finished mark in key5, so a completed word is not rewarded
    // a second time.
    if (!SkarrowProfile::SameText(word, self->key2))
    {
        self->key2 = word;
        self->key5 = false;
        self->key3 = 0;
        self->isDirty = true;
        wordChanged = true;
    }
    // Widened before the multiplication, since the ticks of even one day do not fit in 32 bits.
    const int64_t span = int64_t(days) * kTicksPerDay;
    const System_DateTime_t date = DateOf(self->key99.ticks + span, self->key99.kind);
    const System_DateTime_t utc = Skarrow_Clock_get_UtcNow(nullptr);
    self->dailyWordEndTime = DateOf(utc.ticks + span, utc.kind);
    // Compared by ticks alone; a differing kind does not count as a change.
    if (date.ticks != self->key4.ticks)
    {
        self->key4 = date;
        self->isDirty = true;
    }
    // Raised last: the handlers are script code and nothing of the profile is read after them.
    if (wordChanged)
        Invoke(self->DailyWordChanged);
}

// Scans from the left and returns the first letter whose bit in key3 is clear. With letters 0 and
// 2 of a word collected, it returns letter 1. Zero means nothing is missing, which includes an
// empty word.
extern "C" char16_t Skarrow_PlayerProfile_GetNextMissingLetter(Profile* self, const QorvMethod*)
{
    const std::u16string_view word = View(NullCheck(self)->key2);
    for (size_t i = 0; i < word.size(); ++i)
        if (!LetterCollectedAt(self, int32_t(i)))
            return word[i];
    return 0;
}

extern "C" bool Skarrow_PlayerProfile_HasMissingLetter(Profile* self, const QorvMethod*)
{
    return Skarrow_PlayerProfile_GetNextMissingLetter(self, nullptr) != 0;
}

// Goes negative once key4 has passed; the span is not clamped, so callers compare it with zero.
extern "C" System_TimeSpan_t Skarrow_PlayerProfile_GetDailyWordTimeLeft(Profile* self, const QorvMethod*)
{
    return SpanOf(NullCheck(self)->key4.ticks - Skarrow_Clock_get_UtcNow(nullptr).ticks);
}

// Counts to the deadline taken from the clock when the word was set, not to key4, so the two spans
// can differ.
extern "C" System_TimeSpan_t Skarrow_PlayerProfile_GetDailyWordEndTimeLeft(Profile* self, const QorvMethod*)
{
    return SpanOf(NullCheck(self)->dailyWordEndTime.ticks - Skarrow_Clock_get_UtcNow(nullptr).ticks);
}

// Needs both a missing letter and time left: a completed word stops running before its deadline,
// and an empty word does not run at all.
extern "C" bool Skarrow_PlayerProfile_IsDailyWordRunning(Profile* self, const QorvMethod*)
{
    return Skarrow_PlayerProfile_HasMissingLetter(self, nullptr) &&
           Skarrow_PlayerProfile_GetDailyWordTimeLeft(self, nullptr)._ticks > 0;
}

extern "C" bool Skarrow_PlayerProfile_IsDailyWordComplete(Profile* self, const QorvMethod*)
{
    // The length test is needed because an empty word has a full mask of 0, which equals a cleared
    // key3 and would read as complete.
    const int32_t length = WordLength(NullCheck(self));
    return length > 0 && self->key3 == FullMask(length);
}

extern "C" int32_t Skarrow_PlayerProfile_GetDailyWordStreak(Profile* self, bool* completedToday,
                                                            const QorvMethod*)
{
    NullCheck(self);
    // The word's own date, key4, is compared with key47, the day of the last completed word. With
    // key47 at 100, day 100 keeps the streak and reports it completed, day 101 keeps it as not yet
    // completed, and day 102 returns 0.
    const int32_t day = DayOfYear(self->key4);
    const int32_t streakDay = self->key47;
    // The last test carries the streak over New Year, when day 365 or 366 is followed by day 1.
    if (day == streakDay || day == streakDay + 1 || (day == 1 && streakDay > 364))
    {
        *NullCheck(completedToday) = day == streakDay;
        return self->key24;
    }
    *NullCheck(completedToday) = false;
    return 0;
}

// The letter, word and reward handlers are script code: the profile is the singleton's, which they
// cannot destroy, and its fields are read again after each of them.
extern "C" void Skarrow_PlayerProfile_CollectLetter(Profile* self, char16_t letter, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_CollectLetter);
    const std::u16string_view word = View(NullCheck(self)->key2);
    // One call fills one position, the leftmost uncollected one with this letter, so a word with a
    // letter twice needs it collected twice. The limit of 31 matches the mask in key3.
    for (size_t i = 0; i < word.size() && i < 31; ++i)
    {
        if (word[i] != letter || LetterCollectedAt(self, int32_t(i)))
            continue;
        // The bit is set before the event, so handlers already see the letter as collected.
        self->key3 |= 1 << i;
        Invoke(self->LetterCollected);
        self->isDirty = true;
        // Leaving the loop here also means that the view of key2 is not read after the handlers,
        // which may have replaced the word.
        break;
    }
    // key5 marks the word as already rewarded, so letters collected later do not pay out again.
    if (!Skarrow_PlayerProfile_IsDailyWordComplete(self, nullptr) || self->key5)
        return;
    bool completedToday = false;
    // The streak must be read before key47 moves to the new day; the other way round, the days
    // would match and a broken streak would go on. With key24 at 3 and key47 at 120, a word of day
    // 121 makes the streak 4, and one of day 125 makes it 1.
    self->key24 = Skarrow_PlayerProfile_GetDailyWordStreak(self, &completedToday, nullptr) + 1;
    self->key47 = DayOfYear(self->key4);
    Invoke(self->WordCompleted);
    // The daily-word missions: the completed word and the streak goal.
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    Skarrow_MissionManager_ReportProgress(missions, kDailyWordGoal, 1, -1, nullptr);
    Skarrow_MissionManager_ReportProgress(missions, kStreakGoal, 1, -1, nullptr);
    // The streak's reward: coins are credited here; a mystery box waits for the screens, which
    // hear WordBoxDue and take it into the pending rewards.
    const int32_t rewardIndex = self->key24 - 1;
    // The streak counts from one and the rewards from zero, so a streak of 4 asks for reward 3.
    const Skarrow_WordHuntReward_t reward = Skarrow_WordHunt_GetReward(rewardIndex, nullptr);
    self->wordRewardIndex = rewardIndex;
    if (reward.kind == 0)
    {
        Skarrow_PlayerProfile_set_Coins(self, Skarrow_PlayerProfile_get_Coins(self, nullptr) + reward.amount, nullptr);
        self->pendingWordPopup = true;
    }
    else if (reward.kind == 1)
    {
        // 2 stands for a super box and 1 for a plain one; 0 means no box is waiting. The value
        // stays until TakeWordBox collects it.
        self->wordBoxDue = reward.isSuper != 0 ? 2 : 1;
        self->pendingWordPopup = true;
    }
    else
    {
        // The decimal text is plain ASCII, so widening it character by character gives valid
        // UTF-16.
        const std::string kind = std::to_string(reward.kind);
        GAME_LOG_ERROR(NewText(u"PlayerProfile: the word reward has an unknown kind " +
                               std::u16string(kind.begin(), kind.end())),
                       nullptr);
    }
    // Set for an unknown reward kind as well, so the same word does not advance the streak again
    // with the next letter.
    self->key5 = true;
    self->isDirty = true;
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("DailyWordCompleted"), QORV_STRING("word"), self->key2,
                                      nullptr);
    // Raised last: the handlers are script code.
    if (self->wordBoxDue != 0)
        Invoke(self->WordBoxDue);
}

// Reads and clears in one step, so a box is handed out once and a second call returns 0.
extern "C" int32_t Skarrow_PlayerProfile_TakeWordBox(Profile* self, const QorvMethod*)
{
    const int32_t box = NullCheck(self)->wordBoxDue;
    self->wordBoxDue = 0;
    return box;
}

// Resets the streak mission when the streak has lapsed. The second test covers a count of 0 on the
// very day stored in key47: completedToday is then true and the mission keeps its progress.
extern "C" void Skarrow_PlayerProfile_CheckDailyWordStreak(const QorvMethod*)
{
    bool completedToday = false;
    if (Skarrow_PlayerProfile_GetDailyWordStreak(Instance(), &completedToday, nullptr) == 0 &&
        !completedToday)
        Skarrow_MissionManager_ResetGoal(Skarrow_MissionManager_get_Instance(nullptr), kStreakGoal, nullptr);
}

extern "C" bool Skarrow_PlayerProfile_get_PendingWordPopup(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->pendingWordPopup;
}

extern "C" int32_t Skarrow_PlayerProfile_get_WordRewardIndex(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->wordRewardIndex;
}

extern "C" void Skarrow_PlayerProfile_set_PendingWordPopup(Profile* self, bool value, const QorvMethod*)
{
    NullCheck(self)->pendingWordPopup = value;
}

// --- Counters and flags --------------------------------------------------------------------------

extern "C" int32_t Skarrow_PlayerProfile_MapCounterIndex(int32_t index, const QorvMethod*)
{
    // Indexes 0 to 7 move up to slots 1 to 8, and everything from 8 on shares slot 0.
    return index < 8 ? index + 1 : 0;
}

extern "C" void Skarrow_PlayerProfile_IncrementCounter(Profile* self, int32_t index, const QorvMethod*)
{
    // The caller's index is not the slot: index 3 counts in slot 4. Code that reads a counter
    // directly must map its index the same way.
    Skarrow_CounterArray_t* counters = NullCheck(NullCheck(self)->key105);
    const int32_t counter = Skarrow_PlayerProfile_MapCounterIndex(index, nullptr);
    Skarrow_CounterArray_set_Item(counters, counter,
                                  Skarrow_CounterArray_get_Item(counters, counter, nullptr) + 1, nullptr);
}

// The flag can only be switched on here, and only the first call for an index marks the profile
// dirty.
extern "C" void Skarrow_PlayerProfile_SetKey21Flag(Profile* self, int32_t index, const QorvMethod*)
{
    bool& flag = qorv::codegen::ArrayElement<bool>(NullCheck(NullCheck(self)->key21), index);
    if (flag)
        return;
    flag = true;
    self->isDirty = true;
}

extern "C" void Skarrow_PlayerProfile_CountKey55(Profile* self, const QorvMethod*)
{
    // The test sees the count before the increment, so key56 takes the local time of the first
    // count in a series and later counts leave it alone.
    if (NullCheck(self)->key55++ == 0)
        self->key56 = LocalNow();
    self->isDirty = true;
}

extern "C" System_DateTime_t Skarrow_PlayerProfile_GetKey56(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->key56;
}

// The next CountKey55 starts a new series and stamps key56 again; until then key56 keeps the start
// of the old one.
extern "C" void Skarrow_PlayerProfile_ResetKey55(Profile* self, const QorvMethod*)
{
    NullCheck(self)->key55 = 0;
    self->isDirty = true;
}

// --- Prompt scheduler ----------------------------------------------------------------------------

namespace
{
// The key-22 entry of the item catalogue's entry 45.
constexpr int32_t kPromptCatalogueSlot = 40;
constexpr int32_t kPromptItemKind = 1;

// A missing or too short array reads as stage 0, which UpdatePromptFlags handles like an item
// without progress.
int32_t PromptItemStage(Profile* self)
{
    QorvArray* progress = self->key22;
    if (progress == nullptr || kPromptCatalogueSlot >= qorv::codegen::ArrayLength(progress))
        return 0;
    return qorv::codegen::ArrayElement<int32_t>(progress, kPromptCatalogueSlot);
}
} // namespace

// The social manager's log-in states: its social network session and, as its second sign-in
// check, the Game Center sign-in.
extern "C" void Skarrow_PlayerProfile_UpdatePromptFlags(Profile* self, const QorvMethod*)
{
    // Each call advances two counters. key30 keeps rising and switches key97 on from 4; key26 lets
    // one call in five through to the prompt stages, which run in the order key27, key34, key39,
    // key41. A stage that is still open returns, so the later ones wait for it.
    NullCheck(self)->isDirty = true;
    ++self->key26;
    ++self->key30;
    if (self->key30 >= 4 && !self->key97)
        self->key97 = true;
    if (self->key26 < 5)
        return;
    // Restarts the count of five before the stages are examined, so a stage that returns early
    // also waits five calls for its next turn.
    self->key26 = 0;
    if (!self->key27)
    {
        // While key33 is on, this method leaves the prompt flags as they are.
        if (self->key33)
            return;
        const int32_t n = PromptItemStage(self);
        // The stage and the held items add up to 3 in the waiting case: stage 1 with 2 items,
        // stage 2 with 1, stage 3 with none. These, and stage 0, raise key33; any other count
        // completes key27.
        if (n == 0 || Skarrow_PlayerProfile_GetConsumableCount(self, kPromptItemKind, nullptr) == 3 - n)
        {
            self->key33 = true;
            // The flags of the other prompts are dropped, so key33 stands alone among them.
            self->key35 = self->key42 = self->key40 = self->key44 = false;
            return;
        }
        // From here on the first stage is skipped, and the same call goes on to the next one.
        self->key27 = true;
        self->key33 = false;
    }
    // No social manager while the application quits: no log-in then.
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    const bool sessionOpen =
        social != nullptr && Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr);
    // An open session or key17 lets the sequence pass without key34 being set; only when all three
    // are false does key35 go up and the call end.
    if (!self->key34 && !sessionOpen && !self->key17)
    {
        self->key35 = true;
        return;
    }
    if (!self->key39)
    {
        // Levels 1 to 4 raise key40 and stop here. From level 5 on, key39 records the stage as
        // done and the call continues.
        if (Skarrow_PlayerProfile_get_PlayerLevel(self, nullptr) <= 4)
        {
            self->key40 = true;
            return;
        }
        self->key39 = true;
        self->key40 = false;
    }
    // Once key41 is set, the sequence is over and later calls end here at the latest.
    if (self->key41)
        return;
    // key63 closes the last stage without a prompt: key41 is set and both key42 and key46 are
    // withdrawn.
    if (self->key63)
    {
        self->key41 = true;
        self->key42 = self->key46 = false;
        return;
    }
    // Either sign-in is enough. Without a social manager both count as signed out and key42 stays
    // as it was.
    if (sessionOpen || (social != nullptr && Skarrow_SocialManager_get_IsGameCenterLoggedIn(social, nullptr)))
        self->key42 = true;
}

// key41 is not required here, although AnyPromptDone counts it.
extern "C" bool Skarrow_PlayerProfile_AllPromptsDone(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->key27 && self->key34 && self->key39;
}

extern "C" bool Skarrow_PlayerProfile_AnyPromptDone(Profile* self, const QorvMethod*)
{
    return NullCheck(self)->key27 || self->key41 || self->key34 || self->key39;
}

// --- Stage, player id, write-once text, text map -------------------------------------------------

extern "C" void Skarrow_PlayerProfile_AdvanceKey102(Profile* self, const QorvMethod*)
{
    // Moves up one stage at a time and stops at 5; a call at the last stage is logged and leaves
    // the profile unchanged.
    if (NullCheck(self)->key102 >= 5)
    {
        const std::string text =
            "PlayerProfile: key 102 is at its last stage: " + std::to_string(self->key102);
        GAME_LOG_ERROR(qorv::codegen::NewString(text.c_str()), nullptr);
        return;
    }
    ++self->key102;
    self->isDirty = true;
}

extern "C" QorvString* Skarrow_PlayerProfile_get_PlayerId(Profile* self, const QorvMethod*)
{
    // The id is made on first use, so this getter can change the profile and mark it dirty. Later
    // reads return the stored text.
    if (View(NullCheck(self)->key113).empty())
    {
        self->key113 = NewGuidText();
        self->isDirty = true;
    }
    return self->key113;
}

extern "C" QorvString* Skarrow_PlayerProfile_get_HashedPlayerId(Profile* self, const QorvMethod*)
{
    // Once filled, the hash is returned without reading key113 again.
    if (NullCheck(self)->hashedPlayerId != nullptr)
        return self->hashedPlayerId;
    // The digest covers the id's UTF-8 bytes, not its UTF-16 units; another encoding would give
    // another hash for the same player. Going through get_PlayerId makes sure an id exists first.
    const std::string id = enummaps::ToUtf8(View(Skarrow_PlayerProfile_get_PlayerId(self, nullptr)));
    uint8_t digest[kSHA256DigestSize] = {};
    ComputeSHA256(id.data(), id.size(), digest);
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t byte : digest)
    {
        // The high half of the byte comes first, so 0xAF becomes "AF", and the 32 bytes give 64
        // uppercase digits.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    self->hashedPlayerId = qorv::codegen::NewString(hex.c_str());
    return self->hashedPlayerId;
}

// The texts are the player's own data: the attempt is logged with both.
extern "C" void Skarrow_PlayerProfile_set_Key120(Profile* self, QorvString* value, const QorvMethod*)
{
    // Only a non-empty text counts as written; storing an empty one leaves the key open for a
    // later value.
    if (!View(NullCheck(self)->key120).empty())
    {
        std::u16string text = qorv::corlib::Utf16("PlayerProfile: key 120 is written once; kept ");
        text += View(self->key120);
        text += qorv::corlib::Utf16(" instead of ");
        text += View(value);
        GAME_LOG_ERROR(NewText(text), nullptr);
        return;
    }
    self->key120 = value;
    self->isDirty = true;
}

extern "C" bool Skarrow_PlayerProfile_HasKey120(Profile* self, const QorvMethod*)
{
    return !View(NullCheck(self)->key120).empty();
}

extern "C" bool Skarrow_PlayerProfile_AddKey57(Profile* self, QorvString* key, QorvString* value,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_AddKey57);
    NullCheck(self);
    const int32_t platform =
        qorv::codegen::CallMethod<int32_t>(QORV_METHOD("VexelEngine.Application::get_platform"));
    // On these platforms the call reports success without storing anything, so true does not prove
    // that the key is in the map.
    if (platform == 0 || platform == 7 || platform == 20)
        return true;
    // Tested before the insertion, so an existing key keeps its first value and the caller learns
    // from false that nothing was added.
    if (key == nullptr || TextMapOps::ContainsKey(NullCheck(self->key57), key))
        return false;
    TextMapOps::Add(self->key57, key, value);
    self->isDirty = true;
    return true;
}

extern "C" void Skarrow_PlayerProfile_RemoveKey57(Profile* self, QorvString* key, const QorvMethod*)
{
    // The profile becomes dirty only when an entry was really removed; a null or unknown key has
    // no effect.
    if (key != nullptr && TextMapOps::Remove(NullCheck(NullCheck(self)->key57), key))
        self->isDirty = true;
}

extern "C" bool Skarrow_PlayerProfile_HasKey57(Profile* self, QorvString* key, const QorvMethod*)
{
    return key != nullptr && TextMapOps::ContainsKey(NullCheck(NullCheck(self)->key57), key);
}

// The transaction is the key and the product the value, so recording the same transaction twice
// returns false wherever AddKey57 stores entries. Several transactions may carry the same product.
extern "C" bool Skarrow_PlayerProfile_RecordTransaction(Profile* self, QorvString* transaction,
                                                       QorvString* productId, const QorvMethod*)
{
    return Skarrow_PlayerProfile_AddKey57(self, transaction, productId, nullptr);
}

extern "C" void Skarrow_PlayerProfile_ForgetTransaction(Profile* self, QorvString* transaction, const QorvMethod*)
{
    Skarrow_PlayerProfile_RemoveKey57(self, transaction, nullptr);
}

extern "C" QorvString* Skarrow_PlayerProfile_FindKey57ByValue(Profile* self, QorvString* value,
                                                              const QorvMethod*)
{
    // The walk does not stop at a match, so the null test on found keeps the first one. Null is
    // returned when no entry has the value.
    QorvString* found = nullptr;
    TextMapOps::ForEach(NullCheck(NullCheck(self)->key57),
                        [&](QorvString* key, QorvString* entry)
                        {
                            if (found == nullptr && SkarrowProfile::SameText(entry, value))
                                found = key;
                        });
    return found;
}

extern "C" QorvString* Skarrow_PlayerProfile_Key57ToText(Profile* self, const QorvMethod*)
{
    std::u16string text;
    TextMapOps::ForEach(NullCheck(NullCheck(self)->key57),
                        [&](QorvString* key, QorvString* value)
                        {
                            // Each entry adds at least its equals sign, so the text is empty only
                            // before the first one and no comma leads. Two entries read as
                            // "a=1,b=2"; commas or equals signs inside the texts are not escaped.
                            if (!text.empty())
                                text += u',';
                            text += View(key);
                            text += u'=';
                            text += View(value);
                        });
    return NewText(text);
}

// --- Measured value ------------------------------------------------------------------------------

extern "C" float Skarrow_PlayerProfile_get_Key119(Profile* self, const QorvMethod*)
{
    // A negative value stands for "not measured yet". The first read runs the measurement and
    // stores it, so this getter can change the profile.
    if (NullCheck(self)->key119 < 0.0f)
    {
        self->key119 = Skarrow_DeviceMeasurement_Measure(nullptr);
        self->isDirty = true;
    }
    return self->key119;
}

// A negative or NaN value is refused: only a measurement replaces "not measured yet".
extern "C" void Skarrow_PlayerProfile_set_Key119(Profile* self, float value, const QorvMethod*)
{
    NullCheck(self);
    // Every comparison with NaN is false, so this one test refuses NaN along with the negative
    // values, and zero is accepted.
    if (value >= 0.0f)
        self->key119 = value;
}

// --- Availability windows ------------------------------------------------------------------------

namespace
{
// One catalogue entry's window: its table dates (the minimum date/time: none) and its setting keys.
struct Window
{
    System_DateTime_t tableEnd;
    System_DateTime_t tableStart;
    QorvString* endKey;
    QorvString* startKey;
};

// Only seasonal characters take dates from the catalogue; the others get zero dates, which read as
// no end and a start long ago. tableName selects the name inside the setting keys, not the dates.
Window CharacterWindow(int32_t character, bool tableName)
{
    const std::u16string name = CharacterName(character, tableName);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    const bool seasonal = entry != nullptr && entry->isSeasonal;
    return {seasonal ? entry->windowEnd : DateOf(0, 0), seasonal ? entry->windowStart : DateOf(0, 0),
            SettingKey("character_end_", name), SettingKey("character_start_", name)};
}

Window BoardWindow(int32_t board)
{
    SkarrowProfile::Bind();
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(SkarrowProfile::Bound().boardId);
    const int32_t index = members.IndexOfValue(board);
    const std::u16string name = index >= 0 ? std::u16string(members.names[size_t(index)]) : std::u16string();
    // Zero is the "no date" value for both: TableEndDate turns it into the largest date, and
    // StartDate passes it on as started long ago.
    int64_t from = 0, until = 0;
    SkarrowProfile::BoardCatalogueWindow(board, from, until);
    return {DateOf(until, 0), DateOf(from, 0), SettingKey("board_end_", name), SettingKey("board_start_", name)};
}

System_DateTime_t TableEndDate(const Window& window, int32_t entry)
{
    static_cast<void>(entry);
    const System_DateTime_t end = window.tableEnd;
    // Turning "no end" into the largest date lets callers compare and subtract without a special
    // case.
    return end.ticks != 0 ? end : DateOf(kMaxTicks, 0);
}

// The setting's date; a value that does not read as a date falls back to the table; an absent
// value cannot be fetched and ends the window at once.
System_DateTime_t EndDate(const Window& window, int32_t entry)
{
    System_DateTime_t date{};
    switch (SettingDate(window.endKey, date))
    {
    case SettingDateRead::kParsed:
        return date;
    case SettingDateRead::kNoValue:
        return DateOf(0, 0);
    case SettingDateRead::kUnparsable:
    case SettingDateRead::kNoSetting:
        break;
    }
    return TableEndDate(window, entry);
}

// The minimum date/time means started long ago.
System_DateTime_t StartDate(const Window& window, int32_t entry)
{
    // Unlike the end date, a start setting that is absent or unreadable does not fall back to the
    // table; it opens the window. Only a missing key uses the table's start.
    System_DateTime_t date{};
    switch (SettingDate(window.startKey, date))
    {
    case SettingDateRead::kParsed:
        return date;
    case SettingDateRead::kNoValue:
    case SettingDateRead::kUnparsable:
        return DateOf(0, 0);
    case SettingDateRead::kNoSetting:
        break;
    }
    static_cast<void>(entry);
    return window.tableStart;
}

// The span until the end of availability: "now" for a withdrawn entry or an end of the minimum
// date/time, a very large span without an end. `endDate` is the entry's end date by the setting.
System_TimeSpan_t TimeLeft(const Window& window, int32_t entry, System_DateTime_t (*endDate)(int32_t))
{
    // Starting from the present time makes a key without a value come out as about zero time left,
    // since nothing below replaces it.
    System_DateTime_t target = LocalNow();
    Skarrow_OnlineSettings_t* settings = Settings();
    if (Skarrow_OnlineSettings_HasKey(settings, window.endKey, nullptr))
    {
        auto* value = reinterpret_cast<QorvString*>(
            Skarrow_OnlineSettings_GetValue(settings, window.endKey, nullptr, nullptr));
        // The end is asked from the callback, which builds its own window. For characters, the key
        // tested here carries the member name, while CharacterEndDate looks up the one with the
        // catalogue's text.
        if (value != nullptr)
            target = IsWithdrawn(value) ? LocalNow() : endDate(entry);
    }
    else
        target = TableEndDate(window, entry);
    // Left at zero, the minimum date would give a huge negative span instead of about none.
    if (target.ticks == 0)
        target = LocalNow();
    // The clock is read anew, so an entry that ends "now" can come out slightly below zero. An end
    // in the past gives a negative span, so callers test for more than zero.
    return SpanOf(target.ticks - LocalNow().ticks);
}

// Takes the character alone, the signature TimeLeft expects of its callback.
System_DateTime_t CharacterEndDate(int32_t character)
{
    return EndDate(CharacterWindow(character, true), character);
}

System_DateTime_t BoardEndDate(int32_t board)
{
    return EndDate(BoardWindow(board), board);
}
} // namespace

extern "C" System_DateTime_t Skarrow_PlayerProfile_GetCharacterTableEndDate(int32_t character,
                                                                            const QorvMethod*)
{
    return TableEndDate(CharacterWindow(character, true), character);
}

extern "C" System_DateTime_t Skarrow_PlayerProfile_GetCharacterEndDate(int32_t character, const QorvMethod*)
{
    return CharacterEndDate(character);
}

extern "C" System_DateTime_t Skarrow_PlayerProfile_GetCharacterStartDate(int32_t character, const QorvMethod*)
{
    return StartDate(CharacterWindow(character, true), character);
}

// The timed event is asked only when its manager exists: availability never starts the manager.
// The event's active test and target are script code; the character is a plain value.
extern "C" bool Skarrow_PlayerProfile_IsCharacterAvailable(int32_t character, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_IsCharacterAvailable);
    // The checks run from strongest to weakest: the debug flag, a character without a season, a
    // withdrawn setting, a running event, and last the dates.
    if (Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->unlockAll)
        return true;
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    if (entry == nullptr || !entry->isSeasonal)
        return true;
    const Window window = CharacterWindow(character, true);
    Skarrow_OnlineSettings_t* settings = Settings();
    // This stands before the event test so that a withdrawn character stays unavailable even while
    // an event offers it.
    if (Skarrow_OnlineSettings_HasKey(settings, window.endKey, nullptr) &&
        IsWithdrawn(reinterpret_cast<QorvString*>(
            Skarrow_OnlineSettings_GetValue(settings, window.endKey, nullptr, nullptr))))
        return false;
    // The static field is read directly, because a getter might create the manager.
    if (Skarrow_TimedEventManager_t* events =
            Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->instance)
    {
        QorvObject* active =
            Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr);
        auto* offer = qorv::codegen::IsInst<Skarrow_TimedEvent_t>(active, QORV_CLASS("Skarrow.TimedEvent"));
        // With no matching active event, the decision falls through to the dates below.
        if (offer != nullptr)
        {
            const int32_t kind = Skarrow_TimedEvent_get_Kind(offer, nullptr);
            int32_t target = -1;
            // The kind is tested first, so the event's own code runs only for the two kinds that
            // offer a character. An event for another character does not block this one; its dates
            // still decide.
            if ((kind == kCharacterEventKind || kind == kFeaturedCharacterEventKind) &&
                qorv::codegen::CallVirtual<bool>(offer, Skarrow_TimedEvent_TryGetTarget_Slot, &target) &&
                target == character)
                return true;
        }
    }
    // Read once, so both ends are compared with the same instant. Both comparisons are strict: at
    // the exact start or end tick the character is not available.
    const int64_t now = LocalNow().ticks;
    return EndDate(window, character).ticks > now && StartDate(window, character).ticks < now;
}

// Its setting key uses the character's member name, the end date the table's name text.
extern "C" System_TimeSpan_t Skarrow_PlayerProfile_GetCharacterTimeLeft(int32_t character, const QorvMethod*)
{
    return TimeLeft(CharacterWindow(character, false), character, &CharacterEndDate);
}

extern "C" System_DateTime_t Skarrow_PlayerProfile_GetBoardTableEndDate(int32_t board, const QorvMethod*)
{
    return TableEndDate(BoardWindow(board), board);
}

extern "C" System_DateTime_t Skarrow_PlayerProfile_GetBoardEndDate(int32_t board, const QorvMethod*)
{
    return BoardEndDate(board);
}

extern "C" System_DateTime_t Skarrow_PlayerProfile_GetBoardStartDate(int32_t board, const QorvMethod*)
{
    return StartDate(BoardWindow(board), board);
}

// Boards build both keys from the member name, so the key TimeLeft tests and the one BoardEndDate
// reads are the same.
extern "C" System_TimeSpan_t Skarrow_PlayerProfile_GetBoardTimeLeft(int32_t board, const QorvMethod*)
{
    return TimeLeft(BoardWindow(board), board, &BoardEndDate);
}

// --- Mission manager stand-in --------------------------------------------------------------------

extern "C" int32_t Skarrow_MissionStreaks_get_SetsPerGroup(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionStreaks_get_SetsPerGroup);
    // A static that was not set holds 0 and reads as 3, which also keeps GetMissionSetGroup from
    // dividing by zero.
    const int32_t value = Skarrow_MissionStreaks_Statics(QORV_CLASS("Skarrow.MissionStreaks"))->setsPerGroup;
    return value != 0 ? value : 3;
}
// Storing 0 brings the default of 3 back. A negative value is kept as it is and makes
// GetMissionSetGroup return 0.
extern "C" void Skarrow_MissionStreaks_set_SetsPerGroup(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionStreaks_set_SetsPerGroup);
    Skarrow_MissionStreaks_Statics(QORV_CLASS("Skarrow.MissionStreaks"))->setsPerGroup = value;
}
