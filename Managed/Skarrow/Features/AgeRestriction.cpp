// Skarrow.AgeRestriction (AgeRestriction.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Features/AgeGateTexts.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/AnalyticsClient.h"
#include "Skarrow/AnalyticsIntegrationEvents.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CountryGroups.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/FriendsCache.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/AgeRestriction.usages.h"

namespace
{
using AgeTable = System_Collections_Generic_Dictionary_2_String_Int32_t;
using AgeTableOps = qorv::corlib::DictionaryOps<AgeTable, QorvString*, int32_t>;
using SkarrowHttpBodies::NewText;

// The caller passes the class in because QORV_CLASS is used here only in methods that open with
// QORV_METHOD_PROLOGUE, and this helper has no prologue of its own.
Skarrow_AgeRestriction_StaticFields* AgeGate(QorvClass* klass)
{
    return Skarrow_AgeRestriction_Statics(klass);
}

Skarrow_PlayerProfile_t* AgeGateProfile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

Skarrow_OnlineSettings_t* AgeGateSettings()
{
    return Skarrow_OnlineSettings_get_Instance(nullptr);
}

// Presence of the key decides, not its value: a setting of 0 still counts, which leaves the gate
// enabled with a minimum age of 0.
bool HasMinimumAgeSetting()
{
    return Skarrow_OnlineSettings_HasKey(AgeGateSettings(),
                                         NewText(std::string(SkarrowAgeGate::kMinimumAgeKey)), nullptr);
}

// Falls back to 0, so without the setting a stored version of 0 or more is recent enough.
int32_t OnlineAgeGateVersion()
{
    return Skarrow_OnlineSettings_GetInt(AgeGateSettings(), NewText(std::string(SkarrowAgeGate::kVersionKey)),
                                         0, nullptr);
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 and 2023 are not.
bool IsLeapYear(int32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table directly; GetAge checks that before
// calling. February gives 29 for 2024 and 28 for 2023.
int32_t DaysInMonth(int32_t year, int32_t month)
{
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The social layer hears the decision; a player who becomes restricted loses the social network
// friends of the menus' friends cache too.
void AgeGateTellSocial()
{
    // The old state has to be read before SetAgeRestricted replaces it. Friends are removed only
    // on the step from unrestricted to restricted, so telling the same decision twice does not
    // remove them again.
    const bool was = Skarrow_SocialManager_get_IsAgeRestricted(nullptr);
    const bool now = Skarrow_AgeRestriction_get_IsRestricted(nullptr);
    Skarrow_SocialManager_SetAgeRestricted(now, nullptr);
    if (now && !was)
        Skarrow_FriendsCache_RemoveSocialNetworkFriends(nullptr);
}

// Dates as comparable numbers, year-month-day.
int64_t DayKey(int32_t year, int32_t month, int32_t day)
{
    // The factors 13 and 32 exceed the largest month and day, so a smaller field never spills into
    // a larger one: 2010-12-31 gives 836575 and 2011-01-01 gives 836609. The keys are only for
    // comparing, as their differences are not day counts.
    return (int64_t(year) * 13 + month) * 32 + day;
}
} // namespace

// Builds the state in order of dependence: table and region first, then the enabled flag computed
// from them, then the birth date flag, and last the social layer, whose answer comes from both
// flags.
extern "C" void Skarrow_AgeRestriction_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_cctor);
    auto* statics = AgeGate(QORV_CLASS("Skarrow.AgeRestriction"));
    statics->countryMinimumAge = AgeTableOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Int32>"), 1, nullptr);
    AgeTableOps::Add(statics->countryMinimumAge, NewText(std::string(SkarrowAgeGate::kTableCountry)),
                     SkarrowAgeGate::kTableMinimumAge);
    // Must be set before ComputeIsEnabled, which looks the region up in the table when there is no
    // online minimum age.
    statics->region =
        Skarrow_CountryGroups_RegionFromLocale(Skarrow_DeviceUtility_GetLocale(nullptr), nullptr);
    statics->enabled = Skarrow_AgeRestriction_ComputeIsEnabled(nullptr);
    statics->hasBirthDate = Skarrow_AgeRestriction_HasValidBirthDate(nullptr);
    // The delegate is kept in a static field so that Reset can pass Remove the same one that was
    // added.
    if (statics->reportHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
        System_Action_ctor(handler, nullptr,
                           reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.AgeRestriction::ReportBirthDate")),
                           nullptr);
        statics->reportHandler = handler;
    }
    // This link lets SetBirthDate reach ReportBirthDate: it raises Changed without calling the
    // report itself.
    SkarrowEvents::Add(statics->changed, statics->reportHandler);
    // Changed is not raised during setup, so the social layer is told directly and no birth date
    // analytics are sent.
    AgeGateTellSocial();
}

// Reads locale, online settings and profile again and refreshes the cached flags. The country
// table and the report handler are kept from the class constructor.
extern "C" void Skarrow_AgeRestriction_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_Reset);
    auto* statics = AgeGate(QORV_CLASS("Skarrow.AgeRestriction"));
    statics->region =
        Skarrow_CountryGroups_RegionFromLocale(Skarrow_DeviceUtility_GetLocale(nullptr), nullptr);
    statics->enabled = Skarrow_AgeRestriction_ComputeIsEnabled(nullptr);
    statics->hasBirthDate = Skarrow_AgeRestriction_HasValidBirthDate(nullptr);
    // Listeners of other classes are theirs to remove; the class's own handler stays once.
    SkarrowEvents::Remove(statics->changed, statics->reportHandler);
    // Without the removal just before, one Reset would leave the handler subscribed twice and a
    // single birth date would be reported twice.
    SkarrowEvents::Add(statics->changed, statics->reportHandler);
    AgeGateTellSocial();
}

extern "C" void Skarrow_AgeRestriction_add_Changed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_add_Changed);
    SkarrowEvents::Add(AgeGate(QORV_CLASS("Skarrow.AgeRestriction"))->changed, value);
}

extern "C" void Skarrow_AgeRestriction_remove_Changed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_remove_Changed);
    SkarrowEvents::Remove(AgeGate(QORV_CLASS("Skarrow.AgeRestriction"))->changed, value);
}

// A player whose birth date is unknown is not restricted; that case shows up in NeedsBirthDate
// instead.
extern "C" bool Skarrow_AgeRestriction_get_IsRestricted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_get_IsRestricted);
    return AgeGate(QORV_CLASS("Skarrow.AgeRestriction"))->enabled &&
           Skarrow_AgeRestriction_IsBelowMinimumAge(nullptr);
}

// The comparison is strict: with a minimum of 13, age 12 is below it and age 13 is not.
extern "C" bool Skarrow_AgeRestriction_IsBelowMinimumAge(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_IsBelowMinimumAge);
    if (!AgeGate(QORV_CLASS("Skarrow.AgeRestriction"))->hasBirthDate)
        return false;
    return Skarrow_AgeRestriction_GetAge(nullptr) < Skarrow_AgeRestriction_GetMinimumAge(nullptr);
}

// Works from the cached flags. A later change of the online settings or the locale shows here only
// after Reset has run.
extern "C" bool Skarrow_AgeRestriction_get_NeedsBirthDate(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_get_NeedsBirthDate);
    auto* statics = AgeGate(QORV_CLASS("Skarrow.AgeRestriction"));
    return statics->enabled && !statics->hasBirthDate;
}

extern "C" bool Skarrow_AgeRestriction_get_ShouldAskBirthDate(const QorvMethod*)
{
    return Skarrow_AgeRestriction_get_NeedsBirthDate(nullptr);
}

extern "C" bool Skarrow_AgeRestriction_get_IsEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_get_IsEnabled);
    return AgeGate(QORV_CLASS("Skarrow.AgeRestriction"))->enabled;
}

// Only month and year are stored, so the birthday is taken as the last day of the birth month and
// the age is never too high. For May 2010 the result is 12 on 2023-05-30 and 13 on 2023-05-31.
extern "C" int32_t Skarrow_AgeRestriction_GetAge(const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = AgeGateProfile();
    const int32_t month = Skarrow_PlayerProfile_get_BirthMonth(profile, nullptr);
    const int32_t year = Skarrow_PlayerProfile_get_BirthYear(profile, nullptr);
    // Also keeps the month inside the table of DaysInMonth. The resulting age of 0 is below any
    // positive minimum.
    if (month < 1 || month > 12 || year < 1 || year > 9999)
        return 0;
    System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
    const int32_t todayYear = System_DateTime_get_Year(&now, nullptr);
    const int32_t todayMonth = System_DateTime_get_Month(&now, nullptr);
    const int32_t todayDay = System_DateTime_get_Day(&now, nullptr);
    int32_t age = todayYear - year;
    // Today moved back by the age in years: the same month and day in the birth year, with
    // 29 February becoming 28 February in a common year.
    const int32_t shiftedDay = todayMonth == 2 && todayDay == 29 && !IsLeapYear(year) ? 28 : todayDay;
    // Both keys use the birth year, so only month and day decide. Born in February 2011, on
    // 2024-02-29 the day becomes 28, equal to that month's end, and the age stays 13.
    if (DayKey(year, month, DaysInMonth(year, month)) > DayKey(year, todayMonth, shiftedDay))
        --age;
    return age;
}

// The online setting wins over the table even when it is lower. Without it, region "us" gives 13,
// and an unlisted or null region gives 0.
extern "C" int32_t Skarrow_AgeRestriction_GetMinimumAge(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_GetMinimumAge);
    if (HasMinimumAgeSetting())
        return Skarrow_OnlineSettings_GetInt(
            AgeGateSettings(), NewText(std::string(SkarrowAgeGate::kMinimumAgeKey)), 0, nullptr);
    auto* statics = AgeGate(QORV_CLASS("Skarrow.AgeRestriction"));
    int32_t minimum = 0;
    if (statics->region != nullptr &&
        AgeTableOps::TryGetValue(statics->countryMinimumAge, statics->region, &minimum))
        return minimum;
    return 0;
}

// Profile and flag are both complete before Changed is raised, because ReportBirthDate reads them
// back. The day of the date is dropped.
extern "C" void Skarrow_AgeRestriction_SetBirthDate(System_DateTime_t date, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_SetBirthDate);
    Skarrow_PlayerProfile_t* profile = AgeGateProfile();
    // HasValidBirthDate compares this version with the online one; if an older version stayed in
    // the profile, the new date would be rejected at the next Reset.
    Skarrow_PlayerProfile_set_AgeGateVersion(profile, OnlineAgeGateVersion(), nullptr);
    Skarrow_PlayerProfile_set_BirthMonth(profile, System_DateTime_get_Month(&date, nullptr), nullptr);
    Skarrow_PlayerProfile_set_BirthYear(profile, System_DateTime_get_Year(&date, nullptr), nullptr);
    auto* statics = AgeGate(QORV_CLASS("Skarrow.AgeRestriction"));
    statics->hasBirthDate = true;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(statics->changed));
}

// A default date with 0 ticks means there is none; a valid one is always the first of its month.
// January of year 1 also has 0 ticks and so reads as none.
extern "C" System_DateTime_t Skarrow_AgeRestriction_GetBirthDate(const QorvMethod*)
{
    System_DateTime_t date{};
    if (!Skarrow_AgeRestriction_HasValidBirthDate(nullptr))
        return date;
    Skarrow_PlayerProfile_t* profile = AgeGateProfile();
    const int32_t month = Skarrow_PlayerProfile_get_BirthMonth(profile, nullptr);
    const int32_t year = Skarrow_PlayerProfile_get_BirthYear(profile, nullptr);
    // A month or year the date cannot hold (a hand-edited profile) is no date rather than a throw.
    if (month > 12 || year > 9999)
        return date;
    System_DateTime_ctor_Int32_Int32_Int32(&date, year, month, 1, nullptr);
    return date;
}

// Raising the online version makes older answers invalid: a date stored with version 1 fails once
// the setting is 2, and equal versions pass.
extern "C" bool Skarrow_AgeRestriction_HasValidBirthDate(const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = AgeGateProfile();
    if (Skarrow_PlayerProfile_get_BirthMonth(profile, nullptr) <= 0 ||
        Skarrow_PlayerProfile_get_BirthYear(profile, nullptr) <= 0)
        return false;
    return Skarrow_PlayerProfile_get_AgeGateVersion(profile, nullptr) >= OnlineAgeGateVersion();
}

// Reads region and table when the setting is missing, so both must be filled first. Callers store
// the result, and get_IsEnabled returns the stored copy.
extern "C" bool Skarrow_AgeRestriction_ComputeIsEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_ComputeIsEnabled);
    if (HasMinimumAgeSetting())
        return true;
    auto* statics = AgeGate(QORV_CLASS("Skarrow.AgeRestriction"));
    return statics->region != nullptr &&
           AgeTableOps::ContainsKey(statics->countryMinimumAge, statics->region);
}

extern "C" void Skarrow_AgeRestriction_Log(QorvString* message, const QorvMethod*)
{
    // The prefix goes through NewText to become UTF-16, which lets it be joined with the message's
    // characters.
    const std::u16string text =
        std::u16string(SkarrowHttpBodies::View(NewText(std::string(SkarrowAgeGate::kLogPrefix)))) +
        std::u16string(SkarrowHttpBodies::View(message));
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(NewText(std::u16string_view(text))), nullptr,
                          nullptr);
}

// Runs as a listener of Changed. The social layer is told before the date check, so it hears the
// decision even when there is no date to report.
extern "C" void Skarrow_AgeRestriction_ReportBirthDate(const QorvMethod*)
{
    AgeGateTellSocial();
    System_DateTime_t birth = Skarrow_AgeRestriction_GetBirthDate(nullptr);
    if (birth.ticks == 0)
        return;
    Skarrow_AnalyticsClient_SetAge(Skarrow_AgeRestriction_GetAge(nullptr), nullptr);
    // The game's own analytics: the birth-data record (kind 5).
    Skarrow_AnalyticsIntegrationEvents_Send(5, false, nullptr, nullptr);
    // Months 1 to 6 fall in the first half: June 2010 gives "2010-H1" and July 2010 gives
    // "2010-H2". The month itself is not part of this event.
    const std::string value = std::to_string(System_DateTime_get_Year(&birth, nullptr)) + "-" +
                              (System_DateTime_get_Month(&birth, nullptr) < 7 ? SkarrowAgeGate::kFirstHalf
                                                                              : SkarrowAgeGate::kSecondHalf);
    Skarrow_AnalyticsTracker_LogEvent(NewText(std::string(SkarrowAgeGate::kBirthEventName)),
                                      NewText(std::string(SkarrowAgeGate::kBirthEventKey)), NewText(value),
                                      nullptr);
}
