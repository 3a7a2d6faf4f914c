// Skarrow.AnalyticsTracker (AnalyticsTracker.decl): the game's analytics facade over
// AnalyticsClient.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsClient.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/Clock.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/AnalyticsTracker.usages.h"

namespace SkarrowAnalyticsTracker
{
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
using SkarrowHttpBodies::NewText;
using SkarrowHttpBodies::View;

// The platform value that LogSocialUserFirstSeen compares with; on other platforms it does
// nothing.
constexpr int32_t kIphone = 8;
constexpr int32_t kRangeCount = 5;
// Start, end and step of the count labels: single values up to 9, then buckets of 5, 10, 100 and
// 1000.
constexpr int32_t kRanges[kRangeCount][3] = {
    {0, 9, 1}, {10, 49, 5}, {50, 99, 10}, {100, 999, 100}, {1000, 9999, 1000}};

// The source groups of LogSourceEvent: one or two source texts, the event, and for the group
// with an open-popup variant (the tenth) its alternative event.
struct SourceGroup
{
    // A group with one source leaves the second view empty. LogSourceEvent skips empty views, so
    // that slot matches nothing.
    std::u16string_view sources[2];
    const char* eventName;
    // Null for a group without a popup variant. A value here also sends the group down its own
    // branch in LogSourceEvent, where the detail text is not logged.
    const char* alternativeEvent;
};

// Searched from the top with exact comparison, so case matters and the first matching row wins. A
// source text should therefore appear in one row only.
constexpr SourceGroup kSourceGroups[] = {
    {{u"shop_coins", u"menu_coins"}, "PurchaseCoins", nullptr},
    {{u"shop_keys", u"menu_keys"}, "PurchaseKeys", nullptr},
    {{u"shop_boards", u"board_panel"}, "PurchaseBoard", nullptr},
    {{u"shop_characters", u"character_panel"}, "PurchaseCharacter", nullptr},
    {{u"shop_upgrades", u"upgrade_panel"}, "PurchaseUpgrade", nullptr},
    {{u"shop_bundles", u"bundle_panel"}, "PurchaseBundle", nullptr},
    {{u"shop_packs", u"pack_panel"}, "PurchasePack", nullptr},
    {{u"run_end", u"results"}, "PurchaseAtRunEnd", nullptr},
    {{u"revive", u"save_me"}, "PurchaseRevive", nullptr},
    {{u"offer", u"special_offer"}, "PurchaseOffer", "PurchaseOfferPopup"},
    {{u"event", {}}, "PurchaseEventItem", nullptr},
    {{u"daily", {}}, "PurchaseDaily", nullptr},
    {{u"mission", {}}, "PurchaseMissionSkip", nullptr},
    {{u"outfit", {}}, "PurchaseOutfit", nullptr},
    {{u"starter", {}}, "PurchaseStarterPack", nullptr},
};

// Every piece between ';', empty pieces kept.
std::vector<std::u16string_view> Split(std::u16string_view text)
{
    // The pieces are views into the given text and must not outlive it. "a;;b" gives "a", "" and
    // "b", and an empty text gives one empty piece, so the result is never empty.
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    for (;;)
    {
        const size_t at = text.find(u';', start);
        if (at == std::u16string_view::npos)
        {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Day 1 to 366 of the date's year.
int32_t DayOfYear(System_DateTime_t date)
{
    // Days that come before each month in a year of 365 days, indexed by month - 1.
    static constexpr int32_t kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int32_t year = System_DateTime_get_Year(&date, nullptr);
    const int32_t month = System_DateTime_get_Month(&date, nullptr);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The leap day counts only from March on. 1 March of a leap year is 59 + 1 + 1 = 61, while 29
    // February is 31 + 29 = 60 without the extra day.
    return kBefore[month - 1] + System_DateTime_get_Day(&date, nullptr) + (leap && month > 2 ? 1 : 0);
}

QorvString* Decimal(int64_t value)
{
    return NewText(std::to_string(value));
}

// The variant flag picks a second event name with the same stem: "PurchaseSource" becomes
// "PurchaseSource_B".
QorvString* WithSuffix(const char* name, bool variant)
{
    std::string text = name;
    if (variant)
        text += "_B";
    return NewText(text);
}
} // namespace SkarrowAnalyticsTracker

namespace skat = SkarrowAnalyticsTracker;

extern "C" void Skarrow_AnalyticsTracker_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsTracker_cctor);
    auto* statics = Skarrow_AnalyticsTracker_Statics(QORV_CLASS("Skarrow.AnalyticsTracker"));
    // The table is flattened row by row into 15 integers, with column j of row i at i * 3 + j. The
    // step of row 2, which is 10, lands at index 8. GetRange and GetRangeLabel depend on this
    // layout.
    QorvArray* ranges = qorv::codegen::NewArray(qorv_defaults.int32Class, skat::kRangeCount * 3);
    for (int32_t i = 0; i < skat::kRangeCount; ++i)
        for (int32_t j = 0; j < 3; ++j)
            qorv::codegen::ArrayElement<int32_t>(ranges, i * 3 + j) = skat::kRanges[i][j];
    statics->ranges = ranges;
    // Split above compares with its own ';', so changing this array does not change how
    // BuildParameters cuts its texts.
    QorvArray* separators = qorv::codegen::NewArray(qorv_defaults.charClass, 1);
    qorv::codegen::ArrayElement<char16_t>(separators, 0) = u';';
    statics->separators = separators;
}

extern "C" void Skarrow_AnalyticsTracker_LogEventName(QorvString* eventName, const QorvMethod*)
{
    Skarrow_AnalyticsClient_LogEvent(eventName, nullptr);
}

extern "C" void Skarrow_AnalyticsTracker_LogEventWithDictionary(QorvString* eventName, skat::TextMap* parameters,
                                                                const QorvMethod*)
{
    Skarrow_AnalyticsClient_LogEventWithParameters(eventName, parameters, nullptr);
}

// Wraps the single pair in a new dictionary, since the client takes parameters only in that form.
// Most of the logging methods below end up here.
extern "C" void Skarrow_AnalyticsTracker_LogEvent(QorvString* eventName, QorvString* key, QorvString* value,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsTracker_LogEvent);
    skat::TextMap* parameters = skat::TextMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0, nullptr);
    skat::TextMapOps::Add(parameters, key, value);
    Skarrow_AnalyticsClient_LogEventWithParameters(eventName, parameters, nullptr);
}

// Turns two texts separated by ';' into a dictionary by pairing their pieces by position.
extern "C" skat::TextMap* Skarrow_AnalyticsTracker_BuildParameters(QorvString* keys, QorvString* values,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsTracker_BuildParameters);
    Skarrow_AnalyticsTracker_Statics(QORV_CLASS("Skarrow.AnalyticsTracker"));
    skat::TextMap* parameters = skat::TextMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0, nullptr);
    const std::vector<std::u16string_view> keyPieces = skat::Split(skat::View(qorv::codegen::NullCheck(keys)));
    const std::vector<std::u16string_view> valuePieces = skat::Split(skat::View(qorv::codegen::NullCheck(values)));
    // Stops at the shorter side, and surplus pieces are dropped: keys "a;b;c" with values "1;2"
    // give a=1 and b=2.
    for (size_t i = 0; i < keyPieces.size() && i < valuePieces.size(); ++i)
        skat::TextMapOps::Add(parameters, skat::NewText(keyPieces[i]), skat::NewText(valuePieces[i]));
    return parameters;
}

extern "C" void Skarrow_AnalyticsTracker_LogEventWithParameters(QorvString* eventName, QorvString* keys,
                                                                QorvString* values, const QorvMethod*)
{
    Skarrow_AnalyticsClient_LogEventWithParameters(eventName, Skarrow_AnalyticsTracker_BuildParameters(keys, values, nullptr),
                                                   nullptr);
}

// The enabled test sits in this method only; LogEvent itself passes events on without asking the
// logger.
extern "C" void Skarrow_AnalyticsTracker_LogEventWhenEnabled(QorvString* eventName, QorvString* key,
                                                             QorvString* value, const QorvMethod*)
{
    if (Skarrow_EventLogger_get_IsEnabled(nullptr))
        Skarrow_AnalyticsTracker_LogEvent(eventName, key, value, nullptr);
}

extern "C" void Skarrow_AnalyticsTracker_LogPopupAccepted(QorvString* eventName, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsTracker_LogPopupAccepted);
    // An empty name logs nothing, while a null name still goes on to LogEvent. View is reached
    // only when the name is not null.
    if (eventName == nullptr || !skat::View(eventName).empty())
        Skarrow_AnalyticsTracker_LogEvent(eventName, QORV_STRING("choice"), QORV_STRING("accepted"), nullptr);
}

extern "C" void Skarrow_AnalyticsTracker_LogPopupDeclined(QorvString* eventName, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsTracker_LogPopupDeclined);
    // The same rule for names as in LogPopupAccepted; only the choice value differs.
    if (eventName == nullptr || !skat::View(eventName).empty())
        Skarrow_AnalyticsTracker_LogEvent(eventName, QORV_STRING("choice"), QORV_STRING("declined"), nullptr);
}

// Logs once for as long as the marker stays in the player preferences, also across restarts;
// deleting the preferences lets the event go out again.
extern "C" void Skarrow_AnalyticsTracker_LogSocialFirstLogin(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsTracker_LogSocialFirstLogin);
    QorvString* marker = QORV_STRING("AnalyticsSocialFirstLogin");
    if (VexelEngine_PlayerPrefs_HasKey_Wrapper(marker, nullptr))
        return;
    Skarrow_AnalyticsTracker_LogEventName(QORV_STRING("SocialFirstLogin"), nullptr);
    // Set after the event has been handed over, so if logging raises, the marker stays unset and
    // the next call tries again.
    VexelEngine_PlayerPrefs_SetInt(marker, 1, nullptr);
}

extern "C" void Skarrow_AnalyticsTracker_LogSocialUserFirstSeen(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsTracker_LogSocialUserFirstSeen);
    // Tested before the marker, so other platforms neither log the event nor store anything.
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) != skat::kIphone)
        return;
    QorvString* marker = QORV_STRING("AnalyticsSocialUserFirstSeen");
    if (VexelEngine_PlayerPrefs_HasKey_Wrapper(marker, nullptr))
        return;
    Skarrow_AnalyticsTracker_LogEventName(QORV_STRING("SocialUserFirstSeen"), nullptr);
    VexelEngine_PlayerPrefs_SetInt(marker, 1, nullptr);
}

// Asking also records the answer: the first call of a day stores the day number and returns true,
// and later calls that day with the same name return false. With 61 stored, a call on day 62
// returns true and stores 62. Call it only when the action will follow.
extern "C" bool Skarrow_AnalyticsTracker_IsFirstTimeToday(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsTracker_IsFirstTimeToday);
    const int32_t day = skat::DayOfYear(Skarrow_Clock_get_Now(nullptr));
    std::u16string keyText = u"AnalyticsDay_";
    // Each name has its own key. A null name leaves the bare prefix and so shares its key with the
    // empty name.
    if (name != nullptr)
        keyText += skat::View(name);
    QorvString* key = skat::NewText(keyText);
    if (VexelEngine_PlayerPrefs_HasKey_Wrapper(key, nullptr) &&
        VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(key, 0, nullptr) == day)
        return false;
    VexelEngine_PlayerPrefs_SetInt(key, day, nullptr);
    return true;
}

// Copies one row into a new array, so changes by the caller do not reach the shared table. Index 2
// reads elements 6 to 8 and gives 50, 99 and 10; the valid rows are 0 to 4.
extern "C" QorvArray* Skarrow_AnalyticsTracker_GetRange(int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsTracker_GetRange);
    QorvArray* ranges = Skarrow_AnalyticsTracker_Statics(QORV_CLASS("Skarrow.AnalyticsTracker"))->ranges;
    QorvArray* triple = qorv::codegen::NewArray(qorv_defaults.int32Class, 3);
    for (int32_t j = 0; j < 3; ++j)
        qorv::codegen::ArrayElement<int32_t>(triple, j) = qorv::codegen::ArrayElement<int32_t>(ranges, index * 3 + j);
    return triple;
}

// Finds the row that holds the value, then walks its buckets. 7 gives "7"; 23 falls into the row
// from 10 to 49 with step 5, passes 10 and 15, and gives "20-24"; 250 gives "200-299". Values
// outside all rows, such as -3 or 12000, come back as plain numbers.
extern "C" QorvString* Skarrow_AnalyticsTracker_GetRangeLabel(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsTracker_GetRangeLabel);
    QorvArray* ranges = Skarrow_AnalyticsTracker_Statics(QORV_CLASS("Skarrow.AnalyticsTracker"))->ranges;
    const int32_t count = qorv::codegen::ArrayLength(ranges) / 3;
    for (int32_t i = 0; i < count; ++i)
    {
        // 64-bit bounds: a bucket's upper end past the 32-bit range neither wraps nor loops.
        const int64_t start = qorv::codegen::ArrayElement<int32_t>(ranges, i * 3);
        const int64_t end = qorv::codegen::ArrayElement<int32_t>(ranges, i * 3 + 1);
        const int64_t step = qorv::codegen::ArrayElement<int32_t>(ranges, i * 3 + 2);
        // A step below 1 would keep the loop below from moving forward, so such a row is skipped.
        if (value < start || value > end || step < 1)
            continue;
        for (int64_t lower = start; lower <= end; lower += step)
        {
            const int64_t upper = lower + step;
            if (lower <= value && value < upper)
            {
                if (step == 1)
                    return skat::Decimal(value);
                // Upper is the start of the next bucket, so the label ends one below it: 20 with
                // step 5 ends at 24.
                return skat::NewText(std::to_string(lower) + "-" + std::to_string(upper - 1));
            }
        }
    }
    return skat::Decimal(value);
}

// The continue time and the user id are set before the session starts, so that they are already in
// place when it does.
extern "C" void Skarrow_AnalyticsTracker_StartSession(QorvString* apiKey, QorvString* userId, const QorvMethod*)
{
    Skarrow_AnalyticsClient_SetSessionContinueMilliseconds(10000, nullptr);
    Skarrow_AnalyticsClient_SetUserId(userId, nullptr);
    Skarrow_AnalyticsClient_StartSession(apiKey, nullptr);
}

extern "C" void Skarrow_AnalyticsTracker_EndSession(const QorvMethod*)
{
    Skarrow_AnalyticsClient_EndSession(nullptr);
}

// Logs up to two events. The first names the source and is sent whatever the source is; the second
// follows only for a source found in the table, under that group's event name and with the
// player's mission set as its level.
extern "C" void Skarrow_AnalyticsTracker_LogSourceEvent(QorvString* source, QorvString* detail, bool variant,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsTracker_LogSourceEvent);
    Skarrow_AnalyticsTracker_LogEvent(skat::WithSuffix("PurchaseSource", variant), QORV_STRING("source"), source,
                                      nullptr);
    const std::u16string_view sourceText = source != nullptr ? skat::View(source) : std::u16string_view();
    const skat::SourceGroup* group = nullptr;
    // The loops run to the end without a break, so the test for a null group is what keeps the
    // first match. The test for empty text keeps an empty source from matching the unused slot of
    // a group with one source.
    for (const skat::SourceGroup& candidate : skat::kSourceGroups)
        for (const std::u16string_view& text : candidate.sources)
            if (group == nullptr && source != nullptr && !text.empty() && text == sourceText)
                group = &candidate;
    if (group == nullptr)
        return;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    QorvString* level = skat::Decimal(Skarrow_PlayerProfile_get_MissionSet(profile, nullptr));
    if (group->alternativeEvent != nullptr)
    {
        bool alternative = false;
        if (Skarrow_ScreenController_get_InstanceExists(nullptr))
        {
            QorvString* popup = Skarrow_ScreenController_get_CurrentPopupName(nullptr);
            // The alternative event is used only while the popup of exactly this name is current;
            // with no screen controller, no popup or another one, the normal event is logged.
            alternative = popup != nullptr && !skat::View(popup).empty() && skat::View(popup) == u"OfferPopup";
        }
        Skarrow_AnalyticsTracker_LogEvent(
            skat::WithSuffix(alternative ? group->alternativeEvent : group->eventName, variant),
            QORV_STRING("level"), level, nullptr);
        return;
    }
    QorvString* eventName = skat::WithSuffix(group->eventName, variant);
    // With a detail, both values travel as joined texts that BuildParameters splits again: level
    // 12 and detail "gold" become "12;gold" and end up as level=12 and detail=gold. Without one,
    // the level goes alone.
    if (detail == nullptr || skat::View(detail).empty())
        Skarrow_AnalyticsTracker_LogEvent(eventName, QORV_STRING("level"), level, nullptr);
    else
        Skarrow_AnalyticsTracker_LogEventWithParameters(
            eventName, QORV_STRING("level;detail"),
            skat::NewText(std::u16string(skat::View(level)) + u";" + std::u16string(skat::View(detail))), nullptr);
}

// A null message still logs the prefix alone, so the call is never lost. The context object goes
// to the game log unchanged.
extern "C" void Skarrow_AnalyticsTracker_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                  const QorvMethod*)
{
    std::u16string text = u"AnalyticsTracker: ";
    if (message != nullptr)
        text += skat::View(message);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(skat::NewText(text)), context, nullptr);
}
