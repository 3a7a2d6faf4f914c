// Skarrow.WeeklyChallenge, Skarrow.WeeklyChallengeEntry and Skarrow.ChallengeReward
// (WeeklyChallenge.decl).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/WeeklyChallenge.h"
#include "Skarrow/WeeklyChallengeEntry.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/WeeklyChallenge.usages.h"

namespace
{
using ChallengeEntry = Skarrow_WeeklyChallengeEntry_t;
using Reward = Skarrow_ChallengeReward_t;
using EntryMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_WeeklyChallengeEntry_t;
using EntryMapOps = qorv::corlib::DictionaryOps<EntryMap, int32_t, ChallengeEntry*>;

// Passed as the popup kind when the challenge's last step is counted in IncrementProgress.
constexpr int32_t kPopupKindChallengeDone = 8;
// Slot in the profile's counter array, raised by one when a challenge is finished while
// StartedFromZero is set.
constexpr int32_t kCounterChallengesFromZero = 36;
// Reward type whose subject is a board. Code that tests for it reads BoardId, while type 2 rewards
// carry their detail in Value.
constexpr int32_t kBoardRewardType = 7;
constexpr int64_t kClockTicksPerSecond = 10000000;
constexpr int64_t kClockTicksPerDay = kClockTicksPerSecond * 86400;

// One row of the table below. Dates are plain calendar days, and the static constructor turns them
// into tick ranges. The last three numbers go unchanged into the entry's Reward.
struct ShippedEntry
{
    int32_t id, goal, titleTextId;
    int32_t startYear, startMonth, startDay, endYear, endMonth, endDay;
    int32_t amount, type, value;
};

// Added to the dictionary in this order; every reward has category 3.
constexpr ShippedEntry kShipped[] = {
    {1, 25, 724, 2017, 9, 4, 2017, 9, 28, 25, 2, 1},
    {2, 20, 727, 2017, 9, 28, 2017, 10, 5, 5, 6, 0},
    {3, 10, 732, 2017, 10, 5, 2017, 10, 12, 3, 2, 3},
    {4, 10, 735, 2016, 9, 2, 2016, 9, 2, 2, 2, 15},
};

using ChallengeStatics = Skarrow_WeeklyChallenge_StaticFields;

ChallengeStatics* Statics(QorvClass* klass)
{
    return Skarrow_WeeklyChallenge_Statics(klass);
}

// The entries in dictionary order (the order of their adding).
std::vector<std::pair<int32_t, ChallengeEntry*>> Ordered(ChallengeStatics* s)
{
    // Positions in this list matter. LoadProgress matches stored numbers to entries by position,
    // and RefreshBoardOwnership does the same with its flags, so a changed adding order would give
    // saved values to other challenges.
    std::vector<std::pair<int32_t, ChallengeEntry*>> out;
    if (EntryMap* map = s->Entries)
        EntryMapOps::ForEach(map, [&out](int32_t id, ChallengeEntry* entry) { out.emplace_back(id, entry); });
    return out;
}

// Returns null both for a missing dictionary and for an unknown id. It does not treat id 0
// specially, unlike GetChallenge, so callers here test for 0 themselves.
ChallengeEntry* Find(ChallengeStatics* s, int32_t id)
{
    ChallengeEntry* entry = nullptr;
    if (EntryMap* map = s->Entries; map != nullptr && EntryMapOps::TryGetValue(map, id, &entry))
        return entry;
    return nullptr;
}

// The id of the fallback and the season's last entry.
int32_t LastId(ChallengeStatics* s)
{
    // With the flag set by the static constructor this gives 3, so challenge 4 is neither the
    // fallback nor the end of the season.
    return s->FallbackIsThird ? 3 : 4;
}

// Now on the same tick scale as the Start and End of the entries, so the two can be compared
// directly.
int64_t LocalNowTicks()
{
    return Skarrow_Clock_get_Now(nullptr).ticks;
}

// The window is inclusive: an end day counts until its last tick.
bool Inside(const ChallengeEntry* entry, int64_t now)
{
    return entry->Start.ticks <= now && now <= entry->End.ticks;
}

// Midnight at the start of the given day. The three numbers must form a real date, which is why
// ParseDate runs ValidDate before it calls this.
System_DateTime_t LocalDay(int32_t year, int32_t month, int32_t day)
{
    System_DateTime_t date{};
    System_DateTime_ctor_Int32_Int32_Int32(&date, year, month, day, nullptr);
    return date;
}

Skarrow_PlayerProfile_t* ChallengeProfile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

QorvString* ChallengeText(const std::string& text)
{
    return qorv::vm::String::New(text.c_str());
}

// Turns a managed UTF-16 string into plain ASCII for the parsers below. Null gives an empty
// string, and a unit of 128 or above becomes '?', which no date, number or flag accepts.
std::string Narrow(QorvString* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    const int32_t length = qorv::vm::String::GetLength(text);
    const char16_t* chars = qorv::vm::String::GetChars(text);
    out.reserve(size_t(length));
    for (int32_t i = 0; i < length; ++i)
        out.push_back(chars[i] < 128 ? char(chars[i]) : '?');
    return out;
}

// The result has at least one part, even for empty text, so LoadProgress may read parts[0] without
// a check. Empty fields are kept: "a,,b" gives three parts, which keeps later fields in their
// positions.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text)
    {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

// Accepts an optional sign followed by digits and nothing else, with no spaces. On failure *value
// is left untouched, so the caller must supply its own default.
bool ParseInt(const std::string& text, int32_t* value)
{
    // At most ten characters, sign included, keeps the sum in the loop far below the int64 limit.
    if (text.empty() || text.size() > 10)
        return false;
    size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative || text[0] == '+')
        ++i;
    // A lone sign has no digits and is refused.
    if (i == text.size())
        return false;
    int64_t n = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        n = n * 10 + (text[i] - '0');
    }
    n = negative ? -n : n;
    // Ten digits can still exceed 32 bits: 2147483648 passes the length check and is refused here.
    if (n < INT32_MIN || n > INT32_MAX)
        return false;
    *value = int32_t(n);
    return true;
}

// The season start in the culture-independent form yyyy-MM-ddTHH:mm:ss.
std::string DateText(System_DateTime_t date)
{
    char text[32];
    // The remainder gives the ticks since midnight, and the division drops any fraction of a
    // second. For 01:02:03 this is 3723, which the format below splits into 3723 / 3600 = 1, 3723
    // / 60 % 60 = 2 and 3723 % 60 = 3.
    const int64_t time = date.ticks % kClockTicksPerDay / kClockTicksPerSecond;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", System_DateTime_get_Year(&date, nullptr),
                  System_DateTime_get_Month(&date, nullptr), System_DateTime_get_Day(&date, nullptr),
                  int(time / 3600), int(time / 60 % 60), int(time % 60));
    return text;
}

bool ValidDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    // February is listed with 29 days, and the leap test below then refuses the 29th in ordinary
    // years. The month is checked before it is used as an index here.
    static constexpr int32_t kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return false;
    // The Gregorian rule: 2000 is a leap year because 400 divides it, and 2100 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap)
        return false;
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// Reads the written form, and the month-first form that texts stored by earlier versions hold;
// false for anything else.
bool ParseDate(const std::string& text, System_DateTime_t* date)
{
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The trailing %c catches extra text: a seventh match makes the count 7 and the test fail. The
    // length of 19 also forces full-width fields, since %2d alone would take "9" as well as "09".
    const bool iso = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                                 &second, &tail) == 6 &&
                     text.size() == 19;
    // Tried only after the first form failed. That attempt may have filled some of the variables,
    // but six matches here overwrite them all.
    const bool monthFirst = !iso &&
                            std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &month, &day, &year, &hour, &minute,
                                        &second, &tail) == 6 &&
                            text.size() == 19;
    // The range check comes before LocalDay because the DateTime constructor throws on an
    // impossible date, while stored text should merely fail to parse.
    if ((!iso && !monthFirst) || !ValidDate(year, month, day, hour, minute, second))
        return false;
    *date = LocalDay(year, month, day);
    // LocalDay gives midnight, so the time of day is added as ticks. 01:02:03 is 3723 seconds, or
    // 37230000000 ticks, which needs 64 bits.
    date->ticks += (int64_t(hour) * 3600 + minute * 60 + second) * kClockTicksPerSecond;
    return true;
}

// The handler list is read once into a local, so the null test and the call use the same value.
// With no subscribers nothing happens.
void RaiseProgressChanged(ChallengeStatics* s)
{
    if (System_Action_t* handlers = SkarrowEvents::Read(s->progressChanged))
        System_Action_Invoke(handlers, nullptr);
}

// The delegate gets a null target because the handlers are static methods. The method descriptor
// itself is passed as the function pointer argument.
System_Action_t* NewStaticAction(QorvClass* actionClass, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(handler, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
    return handler;
}

// The text ids of a reward's display class: name and plural; 0 for none.
int32_t DisplayClass(const Reward& reward)
{
    // The order of tests decides the result: category 5 wins over any type, and type 6 wins over
    // the value. A reward of category 5 and type 6 is therefore class 2, not 1.
    if (reward.Category == 5)
        return 2;
    if (reward.Type == 6)
        return 1;
    if (reward.Type == kBoardRewardType)
    {
        switch (reward.BoardId)
        {
        case 19: return 9;
        case 28: return 6;
        case 40: return 8;
        case 58: return 7;
        default:
            // An unknown board is logged, but the break leaves only the inner switch. The value
            // below can still supply a class, and otherwise the result is 0 and the name is empty.
            Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(ChallengeText("WeeklyChallenge: no reward name for this board")),
                                  nullptr, nullptr);
            break;
        }
    }
    // The first shipped row has type 2 and value 1, so it reaches this switch and gets class 3.
    switch (reward.Value)
    {
    case 1: return 3;
    case 3: return 5;
    case 15: return 4;
    default: return 0;
    }
}

// Both tables are indexed by display class. Class 3 gives text 1331 for one item and 1332 for
// several, while classes 6 and 8 use the same text for both. Slot 0 is never read, because class 0
// returns an empty string first.
QorvString* RewardName(const Reward& reward, bool plural)
{
    static constexpr int32_t kNames[] = {0, 1329, 1333, 1331, 1337, 1335, 793, 1383, 795, 1461};
    static constexpr int32_t kPlurals[] = {0, 1330, 1334, 1332, 1338, 1336, 793, 1384, 795, 1462};
    const int32_t cls = DisplayClass(reward);
    if (cls == 0)
        return qorv::vm::String::New("");
    return Skarrow_Strings_Get(plural ? kPlurals[cls] : kNames[cls], nullptr);
}
} // namespace

// Sets no fields. The static constructor fills in the entry right after this call.
extern "C" void Skarrow_WeeklyChallengeEntry_ctor(ChallengeEntry* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_WeeklyChallenge_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_cctor);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    auto* statics = S;
    // A placeholder until EnsureInitialized copies the start of challenge 1. Saved progress is
    // compared with this date, so it must be replaced before loading.
    statics->SeasonStart = System_DateTime_get_MinValue(nullptr);
    statics->Initialized = false;
    // While this is true, challenge 4 is left out of GetCurrentId and id 0 stands for challenge 3
    // in GetChallenge.
    statics->FallbackIsThird = true;
    statics->BoardDisplayPosition = Vector3f(8.3f, 9.75f, 0.0f);
    statics->BoardDisplayRotation = Vector3f(-18.2f, -33.3f, 17.5f);
    statics->BoardDisplayScale = Vector3f(13.75f, 13.75f, 13.75f);
    statics->StartedFromZero = false;
    EntryMap* entries = EntryMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,Skarrow.WeeklyChallengeEntry>"), 0, nullptr);
    statics->Entries = entries;
    QorvClass* entryClass = QORV_CLASS("Skarrow.WeeklyChallengeEntry");
    for (const ShippedEntry& row : kShipped)
    {
        auto* entry = qorv::codegen::New<ChallengeEntry>(entryClass);
        Skarrow_WeeklyChallengeEntry_ctor(entry, nullptr);
        entry->Goal = row.goal;
        entry->TitleTextId = row.titleTextId;
        entry->Start = LocalDay(row.startYear, row.startMonth, row.startDay);
        // The end day is inclusive: its whole day counts.
        entry->End = LocalDay(row.endYear, row.endMonth, row.endDay);
        // One day less one tick moves midnight to the last tick of the same day. Row 4 starts and
        // ends on 2 September 2016, so it covers that one full day rather than a single instant.
        entry->End.ticks += kClockTicksPerDay - 1;
        entry->Reward.Amount = row.amount;
        entry->Reward.Category = 3;
        entry->Reward.Type = row.type;
        entry->Reward.Value = row.value;
        EntryMapOps::Add(entries, row.id, entry);
    }
}

extern "C" void Skarrow_WeeklyChallenge_add_ProgressChanged(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_add_ProgressChanged);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    SkarrowEvents::Add(S->progressChanged, value);
}

extern "C" void Skarrow_WeeklyChallenge_remove_ProgressChanged(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_remove_ProgressChanged);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    SkarrowEvents::Remove(S->progressChanged, value);
}

// Run at the start of the lookups, directly or through GetCurrentId and GetChallenge, so callers
// need no set-up call. After the first run it returns at once.
extern "C" void Skarrow_WeeklyChallenge_EnsureInitialized(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_EnsureInitialized);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    auto* statics = S;
    if (statics->Initialized)
        return;
    // Set before the work below, so a call that comes back here while progress is loading returns
    // instead of starting over.
    statics->Initialized = true;
    // Must come before LoadProgress, which treats stored progress with a different season start as
    // belonging to another season and resets it.
    if (ChallengeEntry* first = Find(S, 1))
        statics->SeasonStart = first->Start;
    Skarrow_WeeklyChallenge_LoadProgress(nullptr);
    // The delegates are kept in static fields, so a later initialization removes and adds the same
    // objects instead of creating new ones.
    if (statics->runStartedHandler == nullptr)
        statics->runStartedHandler = NewStaticAction(QORV_CLASS("System.Action"), QORV_METHOD("Skarrow.WeeklyChallenge::OnRunStarted"));
    if (statics->runResetHandler == nullptr)
        statics->runResetHandler = NewStaticAction(QORV_CLASS("System.Action"), QORV_METHOD("Skarrow.WeeklyChallenge::OnRunReset"));
    // A second initialization (after Initialized was cleared) keeps one subscription of each.
    Skarrow_GameSession_remove_RunStarted(statics->runStartedHandler, nullptr);
    Skarrow_GameSession_add_RunStarted(statics->runStartedHandler, nullptr);
    Skarrow_GameSession_remove_RunReset(statics->runResetHandler, nullptr);
    Skarrow_GameSession_add_RunReset(statics->runResetHandler, nullptr);
}

// Gives the id of the first entry whose window holds the current time, or 0 if there is none. A
// finished challenge still counts as current.
extern "C" int32_t Skarrow_WeeklyChallenge_GetCurrentId(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_GetCurrentId);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    Skarrow_WeeklyChallenge_EnsureInitialized(nullptr);
    const int64_t now = LocalNowTicks();
    const bool fourCounts = !S->FallbackIsThird;
    // Windows share their border days, and the earlier entry wins. On 28 September 2017 both 1 and
    // 2 are inside their windows and the result is 1 for the whole day, so challenge 2 becomes
    // current on the 29th.
    for (const auto& [id, entry] : Ordered(S))
    {
        if (id == 4 && !fourCounts)
            continue;
        if (entry != nullptr && Inside(entry, now))
            return id;
    }
    return 0;
}

// Id 0 means "none current" in GetCurrentId, but here it selects the season's last entry. Callers
// that must tell the two apart have to test for 0 first. An unknown id gives null.
extern "C" ChallengeEntry* Skarrow_WeeklyChallenge_GetChallenge(int32_t id, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_GetChallenge);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    Skarrow_WeeklyChallenge_EnsureInitialized(nullptr);
    return Find(S, id == 0 ? LastId(S) : id);
}

// True while the current challenge is below its goal. This is more than a query: seeing progress 0
// also sets StartedFromZero, which IncrementProgress reads at completion.
extern "C" bool Skarrow_WeeklyChallenge_HasActiveChallenge(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_HasActiveChallenge);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    const int32_t id = Skarrow_WeeklyChallenge_GetCurrentId(nullptr);
    ChallengeEntry* entry = id != 0 ? Find(S, id) : nullptr;
    if (entry == nullptr || entry->Progress >= entry->Goal)
        return false;
    if (entry->Progress == 0)
        S->StartedFromZero = true;
    return true;
}

// Has the same side effect on StartedFromZero as HasActiveChallenge. The clock is read again for
// the second lookup, so the progress test is repeated on the entry that lookup returns.
extern "C" bool Skarrow_WeeklyChallenge_IsCurrentIncomplete(const QorvMethod*)
{
    if (!Skarrow_WeeklyChallenge_HasActiveChallenge(nullptr))
        return false;
    ChallengeEntry* entry = Skarrow_WeeklyChallenge_GetChallenge(Skarrow_WeeklyChallenge_GetCurrentId(nullptr), nullptr);
    return entry != nullptr && entry->Progress < entry->Goal;
}

// Spans from the start of challenge 1 to the end of the last one, without looking at the windows
// between. With challenge 3 as last, that is 4 September through the end of 12 October 2017.
extern "C" bool Skarrow_WeeklyChallenge_IsSeasonRunning(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_IsSeasonRunning);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    Skarrow_WeeklyChallenge_EnsureInitialized(nullptr);
    const ChallengeEntry* first = Find(S, 1);
    const ChallengeEntry* last = Find(S, LastId(S));
    const int64_t now = LocalNowTicks();
    return first != nullptr && last != nullptr && now <= last->End.ticks && now >= first->Start.ticks;
}

// Returns 2 inside the window, 1 after it, and 0 before it or for an unknown id. Id 0 reports on
// the fallback entry.
extern "C" int32_t Skarrow_WeeklyChallenge_GetState(int32_t id, const QorvMethod*)
{
    const ChallengeEntry* entry = Skarrow_WeeklyChallenge_GetChallenge(id, nullptr);
    if (entry == nullptr)
        return 0;
    const int64_t now = LocalNowTicks();
    if (Inside(entry, now))
        return 2;
    return now > entry->End.ticks ? 1 : 0;
}

extern "C" bool Skarrow_WeeklyChallenge_IsHidden(int32_t id, const QorvMethod*)
{
    // Without this test GetChallenge would turn 0 into the last entry and report that entry's
    // flag.
    if (id == 0)
        return false;
    const ChallengeEntry* entry = Skarrow_WeeklyChallenge_GetChallenge(id, nullptr);
    return entry != nullptr && entry->Hidden;
}

// BoardOwned is brought up to date by RefreshBoardOwnership, so a caller that needs the present
// choice must run that first, as CreateRewardRecord does.
extern "C" bool Skarrow_WeeklyChallenge_UseAltReward(int32_t id, const QorvMethod*)
{
    const ChallengeEntry* entry = Skarrow_WeeklyChallenge_GetChallenge(id, nullptr);
    return entry != nullptr && entry->HasAltReward && entry->BoardOwned;
}

// An unknown id gives an empty reward with category 0, which CreateRewardRecord handles in its
// default case. Id 0 gives the fallback entry's reward.
extern "C" Reward Skarrow_WeeklyChallenge_GetReward(int32_t id, const QorvMethod*)
{
    const ChallengeEntry* entry = Skarrow_WeeklyChallenge_GetChallenge(id, nullptr);
    if (entry == nullptr)
        return Reward{};
    return Skarrow_WeeklyChallenge_UseAltReward(id, nullptr) ? entry->AltReward : entry->Reward;
}

extern "C" int32_t Skarrow_WeeklyChallenge_GetCount(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_GetCount);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    Skarrow_WeeklyChallenge_EnsureInitialized(nullptr);
    EntryMap* map = S->Entries;
    return map != nullptr ? EntryMapOps::Count(map) : 0;
}

extern "C" bool Skarrow_WeeklyChallenge_IsCurrentRewardBoard(int32_t boardId, const QorvMethod*)
{
    const int32_t id = Skarrow_WeeklyChallenge_GetCurrentId(nullptr);
    // Stops here because GetReward would answer for the fallback entry when no challenge is
    // current.
    if (id == 0)
        return false;
    // Goes through GetReward, so an alternative reward that has taken over is the one compared.
    const Reward reward = Skarrow_WeeklyChallenge_GetReward(id, nullptr);
    return reward.Type == kBoardRewardType && reward.BoardId == boardId;
}

namespace
{
// Finds the first entry, in dictionary order, whose main reward is this board, whatever its dates.
// AltReward is not searched. The shipped rows have types 2 and 6, so none of them matches.
const ChallengeEntry* BoardEntry(ChallengeStatics* s, int32_t boardId)
{
    Skarrow_WeeklyChallenge_EnsureInitialized(nullptr);
    for (const auto& [id, entry] : Ordered(s))
        if (entry != nullptr && entry->Reward.Type == kBoardRewardType && entry->Reward.BoardId == boardId)
            return entry;
    return nullptr;
}
} // namespace

// A board that belongs to no challenge gives 0, the same as a challenge not yet begun.
extern "C" int32_t Skarrow_WeeklyChallenge_GetProgressForBoard(int32_t boardId, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_GetProgressForBoard);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    const ChallengeEntry* entry = BoardEntry(S, boardId);
    return entry != nullptr ? entry->Progress : 0;
}

extern "C" int32_t Skarrow_WeeklyChallenge_GetGoalForBoard(int32_t boardId, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_GetGoalForBoard);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    const ChallengeEntry* entry = BoardEntry(S, boardId);
    return entry != nullptr ? entry->Goal : 0;
}

// With no current challenge the lookup falls back to the last entry, so the result is negative
// once that entry has ended. A zero span is returned if there is no entry at all.
extern "C" System_TimeSpan_t Skarrow_WeeklyChallenge_GetTimeLeft(const QorvMethod*)
{
    System_TimeSpan_t left{};
    const ChallengeEntry* entry = Skarrow_WeeklyChallenge_GetChallenge(Skarrow_WeeklyChallenge_GetCurrentId(nullptr), nullptr);
    if (entry != nullptr)
        left._ticks = entry->End.ticks - LocalNowTicks();
    return left;
}

extern "C" QorvString* Skarrow_WeeklyChallenge_GetRewardName(Reward reward, const QorvMethod*)
{
    Skarrow_WeeklyChallenge_EnsureInitialized(nullptr);
    return RewardName(reward, false);
}

extern "C" QorvString* Skarrow_WeeklyChallenge_GetRewardNamePlural(Reward reward, const QorvMethod*)
{
    Skarrow_WeeklyChallenge_EnsureInitialized(nullptr);
    return RewardName(reward, true);
}

// Counts one step for the current challenge. The step that reaches the goal also queues the popup,
// creates the reward, logs the event and may raise a counter.
extern "C" void Skarrow_WeeklyChallenge_IncrementProgress(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_IncrementProgress);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    const int32_t id = Skarrow_WeeklyChallenge_GetCurrentId(nullptr);
    ChallengeEntry* entry = id != 0 ? Find(S, id) : nullptr;
    // A finished challenge takes no more steps. Since progress rises by one from below the goal,
    // the completion branch runs once per challenge until progress is reset.
    if (entry != nullptr && entry->Progress < entry->Goal)
    {
        entry->Progress += 1;
        // Saved before the completion work, so the profile already holds the final count when the
        // reward is created.
        Skarrow_WeeklyChallenge_SaveProgress(false, nullptr);
        if (entry->Progress == entry->Goal)
        {
            auto* statics = S;
            System_DateTime_t season = statics->SeasonStart;
            char date[24];
            // The season start goes into the analytics value without zero padding: 4 September
            // 2017 becomes "4.9.2017".
            std::snprintf(date, sizeof date, "%d.%d.%d", System_DateTime_get_Day(&season, nullptr),
                          System_DateTime_get_Month(&season, nullptr), System_DateTime_get_Year(&season, nullptr));
            if (Skarrow_ScreenController_get_InstanceExists(nullptr))
            {
                Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
                if (SkarrowUI::Alive(controller))
                {
                    auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
                    Skarrow_PopupRequest_ctor_Int32(request, kPopupKindChallengeDone, nullptr);
                    Skarrow_ScreenController_EnqueuePopupRequest(controller, request, nullptr);
                }
            }
            // By now Progress equals Goal, so the ownership refresh inside this call uses the flag
            // stored earlier instead of asking the profile again. The choice between main and
            // alternative reward thus stays as it was before completion.
            Skarrow_RewardRecord_t* record = Skarrow_WeeklyChallenge_CreateRewardRecord(id, nullptr);
            Skarrow_PendingRewards_TryAdd(record, true, nullptr);
            Skarrow_PlayerProfile_t* profile = ChallengeProfile();
            if (record != nullptr && record->rewardType == kBoardRewardType && profile != nullptr)
                Skarrow_PlayerProfile_UnlockBoard(profile, record->board, nullptr);
            char value[40];
            // The id follows the date directly with two digits, so challenge 1 gives "4.9.201701".
            std::snprintf(value, sizeof value, "%s%02d", date, id);
            Skarrow_AnalyticsTracker_LogEvent(ChallengeText("Weekly Challenge Completed"), ChallengeText("Challenge"), ChallengeText(value),
                                              nullptr);
            // Set when progress was seen at 0 by OnRunStarted or HasActiveChallenge, and cleared
            // by OnRunReset. A challenge completed after a reset, with progress already above 0,
            // is therefore not counted.
            if (statics->StartedFromZero && profile != nullptr)
            {
                Skarrow_CounterArray_t* counters = Skarrow_PlayerProfile_get_Counters(profile, nullptr);
                if (counters != nullptr)
                    Skarrow_CounterArray_set_Item(
                        counters, kCounterChallengesFromZero,
                        Skarrow_CounterArray_get_Item(counters, kCounterChallengesFromZero, nullptr) + 1, nullptr);
            }
        }
    }
    // Raised on every call, even when no challenge is current or the goal was already reached.
    RaiseProgressChanged(S);
}

// Building the record also changes the profile: a board reward is unlocked here, and category 6
// selects it too. Do not call this merely to preview a reward.
extern "C" Skarrow_RewardRecord_t* Skarrow_WeeklyChallenge_CreateRewardRecord(int32_t id, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_CreateRewardRecord);
    // Must precede GetReward, which uses BoardOwned to choose between the main and the alternative
    // reward.
    Skarrow_WeeklyChallenge_RefreshBoardOwnership(nullptr);
    const Reward reward = Skarrow_WeeklyChallenge_GetReward(id, nullptr);
    auto* record = qorv::codegen::New<Skarrow_RewardRecord_t>(QORV_CLASS("Skarrow.RewardRecord"));
    Skarrow_RewardRecord_ctor(record, nullptr);
    switch (reward.Category)
    {
    case 3:
    case 6:
    {
        record->kind = reward.Category;
        record->rewardType = reward.Type;
        record->amount = reward.Amount;
        // Each type fills its own detail field. Shipped row 3 gives kind 3, type 2, amount 3 and
        // itemType 3. Type 6 needs no more than the amount.
        if (reward.Type == 2)
            record->itemType = reward.Value;
        else if (reward.Type == 3 || reward.Type == 8)
            record->value2 = reward.Value2;
        else if (reward.Type == kBoardRewardType)
        {
            record->board = reward.BoardId;
            if (Skarrow_PlayerProfile_t* profile = ChallengeProfile())
            {
                Skarrow_PlayerProfile_UnlockBoard(profile, reward.BoardId, nullptr);
                if (reward.Category == 6)
                {
                    // The profile and the UI manager each receive the selection, so both must be
                    // told.
                    Skarrow_PlayerProfile_set_SelectedBoard(profile, reward.BoardId, nullptr);
                    Skarrow_UIManager_SetSelectedBoard(reward.BoardId, nullptr);
                }
            }
        }
        break;
    }
    case 1:
    case 2:
    case 4:
    // These categories pass on their kind alone; type and amount are not copied.
    case 5: record->kind = reward.Category; break;
    // Covers the empty reward of an unknown id: the record gets kind 3 but no type or amount from
    // the reward.
    default: record->kind = 3; break;
    }
    return record;
}

// Brings BoardOwned and the profile's flag text into line. Unfinished challenges have their flag
// worked out anew, while finished ones take it from the stored text, because the reward itself may
// have unlocked the board since.
extern "C" void Skarrow_WeeklyChallenge_RefreshBoardOwnership(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_RefreshBoardOwnership);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    Skarrow_WeeklyChallenge_EnsureInitialized(nullptr);
    Skarrow_PlayerProfile_t* profile = ChallengeProfile();
    if (profile == nullptr)
        return;
    // Flag i belongs to entry i of this list, so the text depends on the dictionary order and not
    // on the ids.
    const auto entries = Ordered(S);
    std::vector<bool> flags;
    for (const std::string& item : Split(Narrow(Skarrow_PlayerProfile_get_ChallengeBoardFlags(profile, nullptr)), ';'))
    {
        std::string lower;
        for (char c : item)
            lower.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
        // The comparison ignores case, and anything other than "true" counts as false.
        flags.push_back(lower == "true");
    }
    // Empty text splits into one empty part, which would look like a single false flag. One flag
    // or fewer is therefore taken as nothing stored, and even a lone "True" is dropped.
    if (flags.size() <= 1)
        flags.assign(entries.size(), false);
    // A stored text of another length keeps what it holds and gains false flags.
    if (flags.size() < entries.size())
        flags.resize(entries.size(), false);
    const int32_t current = Skarrow_WeeklyChallenge_GetCurrentId(nullptr);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& [id, entry] = entries[i];
        if (entry == nullptr)
            continue;
        if (entry->Progress != entry->Goal)
        {
            bool owned = false;
            // Ownership is asked only for the current challenge, and only if an alternative could
            // replace its board. Other unfinished entries get a false flag, and their BoardOwned
            // is left as it is.
            if (entry->HasAltReward && id == current && entry->Reward.Type == kBoardRewardType)
            {
                owned = Skarrow_PlayerProfile_IsBoardUnlocked(profile, entry->Reward.BoardId, nullptr);
                entry->BoardOwned = owned;
            }
            flags[i] = owned;
        }
        else
            entry->BoardOwned = flags[i];
    }
    std::string text;
    // Joins all flags, including any beyond the number of entries, so surplus stored flags
    // survive. Four false flags give "False;False;False;False".
    for (size_t i = 0; i < flags.size(); ++i)
        text += (i == 0 ? "" : ";") + std::string(flags[i] ? "True" : "False");
    Skarrow_PlayerProfile_set_ChallengeBoardFlags(profile, ChallengeText(text), nullptr);
}

// Reads text such as "2017-09-04T00:00:00,25,3,0,0": the season start, then one number per entry
// in dictionary order. SeasonStart must already be set.
extern "C" void Skarrow_WeeklyChallenge_LoadProgress(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_LoadProgress);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    Skarrow_PlayerProfile_t* profile = ChallengeProfile();
    if (profile == nullptr)
        return;
    const std::vector<std::string> parts =
        Split(Narrow(Skarrow_PlayerProfile_get_ChallengeProgressText(profile, nullptr)), ',');
    System_DateTime_t stored{};
    // An unreadable date, empty text or another season's start leads to a reset. This keeps counts
    // from one season out of the next, and the save writes the new date with zeros.
    if (!ParseDate(parts[0], &stored) || stored.ticks != S->SeasonStart.ticks)
    {
        Skarrow_WeeklyChallenge_SaveProgress(true, nullptr);
        return;
    }
    const auto entries = Ordered(S);
    // Part 0 is the date, so part k belongs to entry k - 1. Surplus numbers are ignored, and
    // entries without a number keep the progress they have.
    for (size_t k = 1; k < parts.size() && k <= entries.size(); ++k)
    {
        int32_t value = 0;
        // A damaged number costs only its own entry, which goes to 0; the rest are still read.
        if (!ParseInt(parts[k], &value))
            value = 0;
        if (ChallengeEntry* entry = entries[k - 1].second)
            entry->Progress = value;
    }
}

// Writes the form that LoadProgress reads. Challenge 4 is included even while GetCurrentId skips
// it, so the positions do not depend on FallbackIsThird.
extern "C" void Skarrow_WeeklyChallenge_SaveProgress(bool reset, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_SaveProgress);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    std::string text = DateText(S->SeasonStart);
    for (const auto& [id, entry] : Ordered(S))
    {
        if (entry == nullptr)
            continue;
        // Zeroed before the number is appended, so memory and text agree.
        if (reset)
            entry->Progress = 0;
        text += "," + std::to_string(entry->Progress);
    }
    // Without a profile nothing is stored, but a reset has still cleared the progress in memory.
    if (Skarrow_PlayerProfile_t* profile = ChallengeProfile())
        Skarrow_PlayerProfile_set_ChallengeProgressText(profile, ChallengeText(text), nullptr);
}

// Subscribed to RunStarted by EnsureInitialized. It only ever sets the flag, so a run that begins
// with progress above 0 leaves an earlier true in place.
extern "C" void Skarrow_WeeklyChallenge_OnRunStarted(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_OnRunStarted);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    const int32_t id = Skarrow_WeeklyChallenge_GetCurrentId(nullptr);
    const ChallengeEntry* entry = id != 0 ? Find(S, id) : nullptr;
    if (entry != nullptr && entry->Progress == 0)
        S->StartedFromZero = true;
}

// Clears the flag until progress 0 is seen again at a run start or by HasActiveChallenge. Progress
// itself is not touched.
extern "C" void Skarrow_WeeklyChallenge_OnRunReset(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyChallenge_OnRunReset);
    ChallengeStatics* const S = Statics(QORV_CLASS("Skarrow.WeeklyChallenge"));
    S->StartedFromZero = false;
}
