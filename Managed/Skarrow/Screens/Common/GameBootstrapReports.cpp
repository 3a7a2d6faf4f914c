// Skarrow.GameBootstrap's daily reports (GameBootstrap.decl): the player's state once per calendar
// day of the device clock, and the logger, region and flag reports, each family with its own
// saved date. The dates are stored in the invariant "MM/dd/yyyy HH:mm:ss" form.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/Skarrow/Screens/Common/GameBootstrapCalls.h"
#include "Managed/Skarrow/Screens/Common/GameBootstrapRules.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/ItemFlags.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/Clock.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameBootstrap.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProfileCatalogue.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialStatus.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/NotificationServices.h"
#include "VexelEngine/SystemInfo.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/GameBootstrapReports.usages.h"

using qorv::codegen::NullCheck;

namespace GameBootstrapDaily
{
using Bootstrap = Skarrow_GameBootstrap_t;
using BoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using BoardMapOps = qorv::corlib::DictionaryOps<BoardMap, int32_t, Skarrow_BoardItem_t*>;
using UpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeListOps = qorv::corlib::ListOps<UpgradeList, Skarrow_BoardUpgrade_t*>;
using UpgradeMap =
    System_Collections_Generic_Dictionary_2_Skarrow_BoardId_System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeMapOps = qorv::corlib::DictionaryOps<UpgradeMap, int32_t, UpgradeList*>;

// The report literals: the shared range (R) and option (O) parameters, each report's event.
constexpr const char* kRangeKey = "range";
constexpr const char* kOptionKey = "option";
// Joins the parts of a combined value, as in "7;5;2".
constexpr const char* kSeparator = ";";

// Sends one event with a single named parameter and converts all three texts to runtime strings on
// the way.
void Report(const char* event, const char* key, const std::string& value)
{
    Skarrow_AnalyticsTracker_LogEvent(SkarrowBootstrap::Text(event), SkarrowBootstrap::Text(key), SkarrowBootstrap::Text(value), nullptr);
}

// Reads a stored report date. The parser falls back to the minimum date for unreadable text, and
// SavedSeconds turns that into an absent value, so "never reported" and "unreadable" look the same
// to the rules.
std::optional<int64_t> Saved(QorvString* date)
{
    System_DateTime_t minimum = System_DateTime_get_MinValue(nullptr);
    return SkarrowBootstrap::SavedSeconds(Skarrow_GameUtils_ParseDateTime(date, minimum, nullptr));
}

// Uses the same clock that TodayText writes from, so saved and current seconds can be compared
// directly.
int64_t NowSeconds()
{
    return SkarrowBootstrap::SecondsOf(Skarrow_Clock_get_Now(nullptr));
}

// Gives a view of the runtime array's own elements without copying them, so it must not be kept
// longer than the array. Null and empty arrays give an empty view before element 0 is touched, as
// they have no such element.
std::span<const int32_t> Bounds(QorvArray* table)
{
    const size_t count = table == nullptr ? 0 : size_t(table->maxLength);
    return count == 0 ? std::span<const int32_t>()
                      : std::span<const int32_t>(&qorv::codegen::ArrayElement<int32_t>(table, 0), count);
}

// Goes through FormatTableBucket and shares its failures: a null table or a value without a bucket
// raises an exception that ends the report in progress.
std::string TableBucket(int32_t value, QorvArray* table)
{
    return SkarrowBootstrap::Utf8(Skarrow_GameBootstrap_FormatTableBucket(value, table, nullptr));
}

std::string Decimal(int64_t value)
{
    return std::to_string(value);
}

// The region comes from the device's locale at the time of the call, not from the profile.
std::string Region()
{
    return SkarrowBootstrap::Utf8(Skarrow_GameUtils_GetRegionFromLocale(Skarrow_DeviceUtility_GetLocale(nullptr), nullptr));
}

// Makes one pass over the character ids and sends two events: the counts by kind of character, and
// the total of unlocked outfits. The facebook flag is handed to the counting rule for each
// character.
void ReportCharacters(Skarrow_PlayerProfile_t* profile, bool facebook)
{
    bootstraprules::CharacterCounts counts;
    QorvArray* outfits = Skarrow_ProfileCatalogue_get_CharacterOutfits(nullptr);
    int32_t outfitCount = 0;
    // Ids 0 to 59 are asked for, and gaps in the catalogue are skipped below. A character with id
    // 60 or more is counted only if this limit is raised.
    for (int32_t id = 0; id < 60; ++id)
    {
        Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(id, nullptr);
        // A locked character is left out entirely, so its outfits do not count either.
        if (entry == nullptr || !Skarrow_PlayerProfile_IsCharacterUnlocked(profile, id, nullptr))
            continue;
        counts.Count(entry->requirementKind, entry->flagA, facebook);
        // The table holds one outfit count per character id; a missing table or one too short for
        // this id gives 0, which skips the loop below.
        const int32_t owned = outfits != nullptr && id < int32_t(outfits->maxLength)
                                  ? qorv::codegen::ArrayElement<int32_t>(outfits, id)
                                  : 0;
        // Outfit numbers start at 1. With a table entry of 3, the numbers 1, 2 and 3 are asked
        // for; if 1 and 3 are unlocked, the total grows by 2.
        for (int32_t outfit = 1; outfit <= owned; ++outfit)
            if (Skarrow_PlayerProfile_IsOutfitUnlocked(profile, id, outfit, nullptr))
                ++outfitCount;
    }
    Skarrow_AnalyticsTracker_LogEventWithParameters(SkarrowBootstrap::Text("DailyCharacters"), SkarrowBootstrap::Text("characters"),
                                                    SkarrowBootstrap::Text(counts.Text(kSeparator)), nullptr);
    Report("DailyOutfits", "unlocked", Decimal(outfitCount));
}

// Counts the unlocked boards by sort and the owned upgrades, then sends one event for each group.
// A missing map or state store leaves its counters at 0, and the events are sent all the same.
void ReportBoards(Skarrow_PlayerProfile_t* profile, BoardMap* boardMap, UpgradeMap* table)
{
    int32_t regular = 0;
    int32_t special = 0;
    if (boardMap != nullptr)
        BoardMapOps::ForEach(boardMap,
                             [&](int32_t board, Skarrow_BoardItem_t* item)
                             {
                                 // Leaves the callback for this board only; the walk over the map
                                 // goes on.
                                 if (item == nullptr || !Skarrow_PlayerProfile_IsBoardUnlocked(profile, board, nullptr))
                                     return;
                                 // The conditional yields one of the two counters itself, and the
                                 // increment acts on that one. Limited boards count as special.
                                 ++(item->isLimited ? special : regular);
                             });
    int32_t upgrades = 0;
    Skarrow_ItemStateStore_t* states = Skarrow_PlayerProfile_get_ItemStates(profile, nullptr);
    if (states != nullptr && table != nullptr)
        UpgradeMapOps::ForEach(table,
                               [&](int32_t board, UpgradeList* list)
                               {
                                   // The list is tested before each Count, so a board with a null
                                   // list adds nothing. No unlock test is made here: an owned
                                   // upgrade counts even when its board is locked.
                                   for (int32_t i = 0; list != nullptr && i < UpgradeListOps::Count(list); ++i)
                                       if (Skarrow_BoardUpgrade_t* upgrade = UpgradeListOps::Get(list, i))
                                           if (Skarrow_ItemStateStore_IsOwned(states, board, upgrade->upgradeId, nullptr))
                                               ++upgrades;
                               });
    // The order is total, regular, special: 5 regular and 2 special boards give "7;5;2".
    Skarrow_AnalyticsTracker_LogEventWithParameters(
        SkarrowBootstrap::Text("DailyBoards"), SkarrowBootstrap::Text("boards"),
        SkarrowBootstrap::Text(Decimal(regular + special) + kSeparator + Decimal(regular) + kSeparator + Decimal(special)), nullptr);
    Report("DailyBoardUpgrades", "unlocked", Decimal(upgrades));
}

// Describes the selected board and its active upgrades. A board with the code "b1" and active
// upgrades with the art keys "glow" and "trail" gives "b1;glow;trail"; without active upgrades it
// is just "b1".
std::string BoardAndUpgrades(Skarrow_PlayerProfile_t* profile, BoardMap* boards)
{
    const int32_t board = Skarrow_PlayerProfile_get_SelectedBoard(profile, nullptr);
    // The number stands in whenever the board is not in the map or has no code, so the first part
    // is always filled.
    std::string text = Decimal(board);
    if (boards != nullptr)
    {
        Skarrow_BoardItem_t* item = nullptr;
        if (BoardMapOps::TryGetValue(boards, board, &item) && item != nullptr && item->code != nullptr)
            text = SkarrowBootstrap::Utf8(item->code);
    }
    Skarrow_ItemStateStore_t* states = Skarrow_PlayerProfile_get_ItemStates(profile, nullptr);
    UpgradeList* list = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr);
    // Both the state store and the list may be null, and either case leaves the board text alone.
    // IsActive is asked here, where ReportBoards asks for IsOwned.
    for (int32_t i = 0; states != nullptr && list != nullptr && i < UpgradeListOps::Count(list); ++i)
        if (Skarrow_BoardUpgrade_t* upgrade = UpgradeListOps::Get(list, i))
            if (Skarrow_ItemStateStore_IsActive(states, board, upgrade->upgradeId, nullptr))
                text += kSeparator + SkarrowBootstrap::Utf8(upgrade->artKey);
    return text;
}
} // namespace GameBootstrapDaily

// Writes the current time in the form that Saved has to read back. A change of the pattern must
// keep it readable for ParseDateTime, or the saved date would count as absent and the daily check
// would lose its basis.
extern "C" QorvString* Skarrow_GameBootstrap_TodayText(const QorvMethod*)
{
    System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
    // The pattern needs 19 characters and a terminator; 32 bytes leave room.
    char text[32];
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d", System_DateTime_get_Month(&now, nullptr),
                  System_DateTime_get_Day(&now, nullptr), System_DateTime_get_Year(&now, nullptr),
                  System_DateTime_get_Hour(&now, nullptr), System_DateTime_get_Minute(&now, nullptr),
                  System_DateTime_get_Second(&now, nullptr));
    return qorv::codegen::NewString(text);
}

// The gate that each report family asks with its own saved date. A date that was never stored
// reaches the rule as absent, not as second 0.
extern "C" bool Skarrow_GameBootstrap_IsSameDay(QorvString* date, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_IsSameDay);
    return bootstraprules::IsSameDay(GameBootstrapDaily::Saved(date), GameBootstrapDaily::NowSeconds());
}

extern "C" QorvString* Skarrow_GameBootstrap_FormatBucket(int32_t value, int32_t step, const QorvMethod*)
{
    return SkarrowBootstrap::Text(bootstraprules::FormatBucket(value, step));
}

extern "C" QorvString* Skarrow_GameBootstrap_FormatTableBucket(int32_t value, QorvArray* bounds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_FormatTableBucket);
    // The null check comes before Bounds, which would otherwise treat a null array as an empty
    // one. A null table therefore raises the null error.
    const std::optional<std::string> text = bootstraprules::FormatTableBucket(value, GameBootstrapDaily::Bounds(NullCheck(bounds)));
    // An absent text means that the rule found no bucket for the value. Raise does not return, so
    // the text below is present.
    if (!text)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetIndexOutOfRangeException());
    return SkarrowBootstrap::Text(*text);
}

// Works from the stored date of the last report, so SendDailyReports has to call it before it
// writes the new one.
extern "C" int32_t Skarrow_GameBootstrap_DaysSinceLastReport(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_DaysSinceLastReport);
    return bootstraprules::DaysSinceLastReport(
        GameBootstrapDaily::Saved(
            Skarrow_PlayerProfile_get_LastReportDate(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr)),
        GameBootstrapDaily::NowSeconds());
}

// Sends the player's state as a series of events, at most once per day. The new date is written as
// the last step: an exception on the way, for instance from a bucket table, leaves the old date in
// place, and the next call starts again from the first event.
extern "C" void Skarrow_GameBootstrap_SendDailyReports(GameBootstrapDaily::Bootstrap* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_SendDailyReports);
    NullCheck(self);
    if (Skarrow_GameBootstrap_IsSameDay(
            Skarrow_PlayerProfile_get_LastReportDate(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr),
            nullptr))
        return;
    Skarrow_PlayerProfile_t* profile = NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr));
    const int32_t alert = 4;
    // Only the alert bit is tested: enabled types of 5 contain the 4 and report "True", while 3
    // does not and reports "False".
    GameBootstrapDaily::Report("DailyNotificationTypes", GameBootstrapDaily::kOptionKey,
           SkarrowBootstrap::BoolText((VexelEngine_iOS_NotificationServices_get_enabledNotificationTypes_Wrapper(nullptr) & alert) != 0));
    GameBootstrapDaily::Report("DailyNotificationsOption", GameBootstrapDaily::kOptionKey, SkarrowBootstrap::BoolText(Skarrow_UserSettings_get_LocalNotificationsEnabled(nullptr)));
    GameBootstrapDaily::Report("DailyCoins", GameBootstrapDaily::kRangeKey, bootstraprules::CoinRange(Skarrow_PlayerProfile_get_Coins(profile, nullptr)));
    GameBootstrapDaily::Report("DailyKeys", GameBootstrapDaily::kRangeKey, GameBootstrapDaily::TableBucket(Skarrow_PlayerProfile_get_Keys(profile, nullptr), self->keyBuckets));
    const int32_t character = Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    // The character's key is preferred, and its number stands in when the entry or the key is
    // missing: character 12 without a key, in outfit 2, gives "12;2".
    GameBootstrapDaily::Report("DailyCharacterAndOutfit", "character",
           (entry != nullptr && entry->key != nullptr ? SkarrowBootstrap::Utf8(entry->key) : GameBootstrapDaily::Decimal(character)) + GameBootstrapDaily::kSeparator +
               GameBootstrapDaily::Decimal(Skarrow_PlayerProfile_get_SelectedOutfit(profile, nullptr)));
    // The two static tables are read once here and used for both the selected board's report and
    // the board counts below; each may be null, which the helpers allow for.
    GameBootstrapDaily::BoardMap* boards = Skarrow_ItemCatalogue_Statics(QORV_CLASS("Skarrow.ItemCatalogue"))->Boards;
    GameBootstrapDaily::UpgradeMap* upgrades = Skarrow_BoardUpgradeTable_Statics(QORV_CLASS("Skarrow.BoardUpgradeTable"))->Upgrades;
    GameBootstrapDaily::Report("DailyBoardAndUpgrades", "board", GameBootstrapDaily::BoardAndUpgrades(profile, boards));
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    // Without a social manager the session counts as closed. The same flag also goes into the
    // character counts below.
    const bool facebook = social != nullptr && Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr);
    GameBootstrapDaily::Report("DailyFacebookSession", "session", facebook ? "open" : "closed");
    Skarrow_DeviceInfo_t* device = Skarrow_DeviceInfo_get_Instance(nullptr);
    // Level 2 alone is "high"; any other level, and a missing device object, is reported as "low".
    GameBootstrapDaily::Report("DailyPerformanceLevel", "level", device != nullptr && device->performanceLevel == 2 ? "high" : "low");
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    if (platform == 20 || platform == 2)
        GameBootstrapDaily::Report("DailySystemMemory", GameBootstrapDaily::kRangeKey, GameBootstrapDaily::Decimal(VexelEngine_SystemInfo_get_systemMemorySize_Wrapper(nullptr)));
    GameBootstrapDaily::ReportCharacters(profile, facebook);
    GameBootstrapDaily::ReportBoards(profile, boards, upgrades);
    // In this and the next two reports the number in the event name, the consumable id and the
    // bucket field belong together; a change to one has to be made in all three places.
    GameBootstrapDaily::Report("DailyConsumable1", GameBootstrapDaily::kRangeKey,
           GameBootstrapDaily::TableBucket(Skarrow_PlayerProfile_GetConsumableCount(profile, 1, nullptr), self->consumable1Buckets));
    GameBootstrapDaily::Report("DailyConsumable3", GameBootstrapDaily::kRangeKey,
           GameBootstrapDaily::TableBucket(Skarrow_PlayerProfile_GetConsumableCount(profile, 3, nullptr), self->consumable3Buckets));
    GameBootstrapDaily::Report("DailyConsumable15", GameBootstrapDaily::kRangeKey,
           GameBootstrapDaily::TableBucket(Skarrow_PlayerProfile_GetConsumableCount(profile, 15, nullptr), self->consumable15Buckets));
    System_DateTime_t first = Skarrow_PlayerProfile_get_FirstStartupTime(profile, nullptr);
    const System_DateTime_t minimum = System_DateTime_get_MinValue(nullptr);
    Skarrow_ItemFlags_t* itemFlags = Skarrow_ItemFlags_get_Instance(nullptr);
    GameBootstrapDaily::Report("DailyItemFlags3", "flags", GameBootstrapDaily::Decimal(Skarrow_ItemFlags_CountSet(itemFlags, 3, nullptr)));
    GameBootstrapDaily::Report("DailyItemFlags2", "flags", GameBootstrapDaily::Decimal(Skarrow_ItemFlags_CountSet(itemFlags, 2, nullptr)));
    // An unset first start is sent as "unknown" instead of a meaningless number. The seconds are
    // widened to 64 bits before the multiplication, because 1700000000 seconds become
    // 1700000000000 milliseconds, far beyond 32 bits.
    GameBootstrapDaily::Report("DailyFirstStartup", "time",
           first.ticks == minimum.ticks
               ? std::string("unknown")
               : GameBootstrapDaily::Decimal(int64_t(Skarrow_TimeUtil_ToEpochSeconds(first, nullptr)) * 1000));
    GameBootstrapDaily::Report("DailyBundleId", "bundle", SkarrowBootstrap::Utf8(Skarrow_DeviceUtility_GetBundleIdentifier(nullptr)));
    // Has to be read before the date is overwritten below, since it is worked out from the old
    // value.
    const int32_t days = Skarrow_GameBootstrap_DaysSinceLastReport(nullptr);
    // The event is left out for zero and for negative results.
    if (days > 0)
        GameBootstrapDaily::Report("DailyDaysSinceReport", "days", GameBootstrapDaily::Decimal(days));
    // Closes the gate for the rest of the day. The date is set on the profile, but this method
    // does not itself ask for the profile to be saved.
    Skarrow_PlayerProfile_set_LastReportDate(Skarrow_PlayerProfile_get_Instance(nullptr),
                                             Skarrow_GameBootstrap_TodayText(nullptr), nullptr);
}

// Has its own saved date, so it runs independently of the other families. The event goes through
// LogEventWhenEnabled instead of the Report helper. No result is read back, so the date is set
// whatever became of the event.
extern "C" void Skarrow_GameBootstrap_SendDailyLoggerReports(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_SendDailyLoggerReports);
    if (Skarrow_GameBootstrap_IsSameDay(Skarrow_PlayerProfile_get_LastLoggerReportDate(
                                            Skarrow_PlayerProfile_get_Instance(nullptr), nullptr),
                                        nullptr))
        return;
    Skarrow_AnalyticsTracker_LogEventWhenEnabled(SkarrowBootstrap::Text("DailyLoggingAllowed"), SkarrowBootstrap::Text("allowed"),
                                                 SkarrowBootstrap::Text(SkarrowBootstrap::BoolText(Skarrow_SocialStatus_IsEventLoggingAllowed(nullptr))),
                                                 nullptr);
    Skarrow_PlayerProfile_set_LastLoggerReportDate(Skarrow_PlayerProfile_get_Instance(nullptr),
                                                   Skarrow_GameBootstrap_TodayText(nullptr), nullptr);
}

// The flag changes only the parameter's name. Both variants share one saved date, so after a call
// with one flag value, a call with the other on the same day sends nothing.
extern "C" void Skarrow_GameBootstrap_SendRegionReport(bool flag, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_SendRegionReport);
    if (Skarrow_GameBootstrap_IsSameDay(Skarrow_PlayerProfile_get_LastRegionReportDate(
                                            Skarrow_PlayerProfile_get_Instance(nullptr), nullptr),
                                        nullptr))
        return;
    GameBootstrapDaily::Report("DailyRegion", flag ? "settings_region" : "region", GameBootstrapDaily::Region());
    Skarrow_PlayerProfile_set_LastRegionReportDate(Skarrow_PlayerProfile_get_Instance(nullptr),
                                                   Skarrow_GameBootstrap_TodayText(nullptr), nullptr);
}

extern "C" void Skarrow_GameBootstrap_SendFlagReport(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_SendFlagReport);
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    // Leaves before the date is touched, so on these two platforms nothing is sent, stored or
    // saved.
    if (platform == 7 || platform == 0)
        return;
    if (!Skarrow_GameBootstrap_IsSameDay(Skarrow_PlayerProfile_get_LastFlagReportDate(
                                             Skarrow_PlayerProfile_get_Instance(nullptr), nullptr),
                                         nullptr))
    {
        const std::string flag = SkarrowBootstrap::BoolText(
            Skarrow_PlayerProfile_get_ReportFlag(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr));
        // The flag appears both in the parameter's name and in the value: a set flag with region
        // "US" gives "flag_True" and "True;US". The joined name is a temporary that lives until
        // the call has ended, long enough for its character pointer.
        GameBootstrapDaily::Report("DailyFlag", ("flag_" + flag).c_str(), flag + GameBootstrapDaily::kSeparator + GameBootstrapDaily::Region());
    }
    // Stands outside the check, so the date is renewed on every call, even on a day already
    // reported.
    Skarrow_PlayerProfile_set_LastFlagReportDate(Skarrow_PlayerProfile_get_Instance(nullptr),
                                                 Skarrow_GameBootstrap_TodayText(nullptr), nullptr);
    // Asks the profile to save itself, which the other three report methods here leave out. The
    // instance is tested for null only at this point; the calls above pass it on as it comes.
    if (Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr))
        Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
}
