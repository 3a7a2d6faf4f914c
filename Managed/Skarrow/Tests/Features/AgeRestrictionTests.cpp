// The age gate: who is asked for a birth date, the age in whole years on the test's calendar, the
// minimum age from the online settings or the country table, the age-gate version, and what a
// stored birth date tells the analytics SDK.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "Managed/Skarrow/Features/AgeGateTexts.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "SkarrowTests/TimedEventHandlers.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"

namespace
{
// Checks the age gate against a calendar the tests control: SetToday writes this variable,
// AgeGateClock hands it to the engine's UTC clock, and the gate sets that date against the birth
// month and year in the profile. Online settings and profile are shared instances, so tests clear
// or overwrite the values they depend on. The gate keeps its decision until it is reset, so
// settings and birth date are written first and Reset or StartIn follows. The last test also reads
// the recorded handler and analytics calls.
int64_t g_AgeGateNow = 0;

// Installed once as the override and reads the variable on each call, so a later SetToday takes
// effect without installing it again.
int64_t AgeGateClock()
{
    return g_AgeGateNow;
}

// Days since 1970-01-01 of a civil date.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // Counts years from March, so January and February belong to the year before and a leap day
    // falls at the very end of a year.
    year -= month <= 2;
    // Rounds down for negative years too, where plain integer division would round towards zero;
    // this keeps yoe within 0 to 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    // Day of the March-based year, from 0. Five months from March have 153 days, which gives the
    // month starts without a table: March 30 is 0 + 29 = 29, and February 29 is 337 + 28 = 365.
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 2013-03-30, era 5 and doe 4777 give 730485 + 4777 - 719468 = 15794.
    return era * 146097 + doe - 719468;
}

// Noon UTC, so the local date is the same in every time zone within eleven hours.
void SetToday(int year, int month, int day)
{
    // The 64-bit day count keeps the whole product in 64 bits: 2013-03-30 is 1364644800 seconds,
    // or about 1.36e18 nanoseconds, far beyond 32 bits but below the int64_t limit of about
    // 9.2e18.
    g_AgeGateNow = (DaysFromCivil(year, month, day) * 86400 + 12 * 3600) * kNanosecondsPerSecond;
}

class AgeRestrictionTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        // The date and the override are in place before the base SetUp, so anything that reads the
        // clock during the start already sees 2013-03-30.
        SetToday(2013, 3, 30);
        SetUtcClockOverride(&AgeGateClock);
        GameServicesTest::SetUp();
        Skarrow_OnlineSettings_Clear(Settings(), nullptr);
    }
    void TearDown() override
    {
        // The override goes last, so the base TearDown still runs on the test's date.
        GameServicesTest::TearDown();
        SetUtcClockOverride(nullptr);
    }

    static Skarrow_OnlineSettings_t* Settings() { return Skarrow_OnlineSettings_get_Instance(nullptr); }
    static Skarrow_PlayerProfile_t* Profile() { return Skarrow_PlayerProfile_get_Instance(nullptr); }
    // Stores the number as text, as the settings take it. A gate that has already been decided
    // does not follow until the next Reset.
    static void SetSetting(const char* key, int value)
    {
        Skarrow_OnlineSettings_SetValue(Settings(), Text(key), Text(std::to_string(value).c_str()), nullptr);
    }
    // Writes the profile fields directly instead of calling SetBirthDate, so values that no date
    // can hold, such as month 0 or -1, can be stored. Version 0 fits the tests that set no version
    // online.
    static void SetBirth(int month, int year, int version = 0)
    {
        Skarrow_PlayerProfile_set_BirthMonth(Profile(), month, nullptr);
        Skarrow_PlayerProfile_set_BirthYear(Profile(), year, nullptr);
        Skarrow_PlayerProfile_set_AgeGateVersion(Profile(), version, nullptr);
    }
    // The gate decided again with the device in that country (as CountryGroups.RegionFromLocale
    // names it).
    static void StartIn(const char* region)
    {
        // Reset decides for the real device, so the region is replaced afterwards and both kept
        // answers are worked out again, the region first because the enabled state depends on it.
        // The birth date must already be in the profile, or hasBirthDate is stale.
        Skarrow_AgeRestriction_Reset(nullptr);
        auto* statics = Skarrow_AgeRestriction_Statics(GameClass("AgeRestriction"));
        statics->region = Text(region);
        statics->enabled = Skarrow_AgeRestriction_ComputeIsEnabled(nullptr);
        statics->hasBirthDate = Skarrow_AgeRestriction_HasValidBirthDate(nullptr);
    }
    static System_DateTime_t Date(int year, int month, int day)
    {
        System_DateTime_t date{};
        System_DateTime_ctor_Int32_Int32_Int32(&date, year, month, day, nullptr);
        return date;
    }
};

struct AgeCase
{
    int birthMonth, birthYear;
    int year, month, day;
    int age;
};

TEST_F(AgeRestrictionTest, ThePlayerTurnsAYearOlderOnTheLastDayOfTheBirthMonth)
{
    // The birth day is unknown, so the last day of the birth month in the birth year counts. Born
    // in 3/2000, a player is 12 on 2013-03-30 and 13 on the 31st. February 2000 ended on the 29th,
    // so 2013-02-28 still gives 12 and March 1 gives 13, while February 2001 ended on the 28th and
    // its player turns 12 on 2013-02-28.
    const AgeCase cases[] = {
        {3, 2000, 2013, 3, 30, 12}, {3, 2000, 2013, 3, 31, 13},   {3, 2000, 2013, 4, 1, 13},
        {2, 2000, 2013, 2, 28, 12}, {2, 2000, 2013, 3, 1, 13},    {2, 2000, 2016, 2, 29, 16},
        {2, 2001, 2013, 2, 28, 12}, {12, 1999, 2013, 12, 30, 13}, {12, 1999, 2013, 12, 31, 14},
    };
    for (const AgeCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.birthMonth) + "/" + std::to_string(c.birthYear) + " on " +
                     std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        SetToday(c.year, c.month, c.day);
        SetBirth(c.birthMonth, c.birthYear);
        StartIn(SkarrowAgeGate::kTableCountry);
        EXPECT_EQ(Skarrow_AgeRestriction_GetAge(nullptr), c.age);
        // The limit of 13 comes from the country table here, as SetUp cleared the online settings.
        // Being exactly 13 is no longer restricted.
        EXPECT_EQ(Skarrow_AgeRestriction_get_IsRestricted(nullptr), c.age < 13);
    }
}

// A setting of 0 and no setting are different cases: 0 switches the gate on with a minimum age
// that restricts nobody, while -1 leaves the decision to the country.
struct GateCase
{
    const char* name;
    const char* region;
    int minimumAgeSetting; // -1: no setting
    bool enabled;
    int minimumAge;
};

TEST_F(AgeRestrictionTest, TheMinimumAgeComesFromTheOnlineSettingElseTheCountryTable)
{
    const GateCase cases[] = {
        {"country in the table", SkarrowAgeGate::kTableCountry, -1, true, 13},
        {"setting with another country", "de", 16, true, 16},
        {"setting in the table's country", SkarrowAgeGate::kTableCountry, 16, true, 16},
        {"setting 0", "de", 0, true, 0},
        {"another country, no setting", "de", -1, false, 0},
        {"no country, no setting", "", -1, false, 0},
    };
    for (const GateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The loop shares one settings instance and one profile, so the setting and the birth date
        // of the case before must be removed, or they would decide this one.
        Skarrow_OnlineSettings_Clear(Settings(), nullptr);
        if (c.minimumAgeSetting >= 0)
            SetSetting(SkarrowAgeGate::kMinimumAgeKey, c.minimumAgeSetting);
        SetBirth(0, 0);
        StartIn(c.region);
        EXPECT_EQ(Skarrow_AgeRestriction_get_IsEnabled(nullptr), c.enabled);
        EXPECT_EQ(Skarrow_AgeRestriction_GetMinimumAge(nullptr), c.minimumAge);
        EXPECT_EQ(Skarrow_AgeRestriction_get_NeedsBirthDate(nullptr), c.enabled);
        EXPECT_EQ(Skarrow_AgeRestriction_get_ShouldAskBirthDate(nullptr), c.enabled);
        EXPECT_FALSE(Skarrow_AgeRestriction_get_IsRestricted(nullptr)) << "no birth date restricts nobody";
        // A five-year-old once the date is known.
        Skarrow_AgeRestriction_SetBirthDate(Date(2008, 1, 15), nullptr);
        // Storing a date through SetBirthDate updates the running gate at once, with no Reset in
        // between.
        EXPECT_FALSE(Skarrow_AgeRestriction_get_NeedsBirthDate(nullptr));
        // January 2008 makes the player 5 on 2013-03-30, so minimum ages 13 and 16 restrict and 0
        // does not; with the gate off nothing does.
        EXPECT_EQ(Skarrow_AgeRestriction_get_IsRestricted(nullptr), c.enabled && c.minimumAge > 5);
    }
}

TEST_F(AgeRestrictionTest, ARaisedAgeGateVersionInvalidatesTheStoredBirthDateAtTheNextStart)
{
    SetSetting(SkarrowAgeGate::kMinimumAgeKey, 13);
    SetSetting(SkarrowAgeGate::kVersionKey, 1);
    Skarrow_AgeRestriction_Reset(nullptr);
    // Storing the date also stamps the profile with the online version of that moment, here 1,
    // which is what the raised version is later compared with.
    Skarrow_AgeRestriction_SetBirthDate(Date(2000, 3, 17), nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_AgeGateVersion(Profile(), nullptr), 1);
    EXPECT_TRUE(Skarrow_AgeRestriction_HasValidBirthDate(nullptr));
    System_DateTime_t birth = Skarrow_AgeRestriction_GetBirthDate(nullptr);
    // The day 17 is dropped and the date reads back as the first of the month, although the age
    // counts from the month's last day.
    EXPECT_EQ(birth.ticks, Date(2000, 3, 1).ticks) << "only the month and year are kept";

    // The stored version 1 is now behind 2. HasValidBirthDate compares on each call and turns
    // false at once, while NeedsBirthDate answers from the state kept since the start.
    SetSetting(SkarrowAgeGate::kVersionKey, 2);
    EXPECT_FALSE(Skarrow_AgeRestriction_HasValidBirthDate(nullptr));
    EXPECT_EQ(Skarrow_AgeRestriction_GetBirthDate(nullptr).ticks, 0);
    EXPECT_FALSE(Skarrow_AgeRestriction_get_NeedsBirthDate(nullptr))
        << "the running process keeps its answer";
    // Stands in for the next start: the kept answer is dropped and the player is asked again.
    Skarrow_AgeRestriction_Reset(nullptr);
    EXPECT_TRUE(Skarrow_AgeRestriction_get_NeedsBirthDate(nullptr));
}

TEST_F(AgeRestrictionTest, AMonthOrYearOfZeroIsNoBirthDate)
{
    SetSetting(SkarrowAgeGate::kMinimumAgeKey, 13);
    // Either part missing is enough to make the date invalid, and the -1 shows that negative
    // values are refused as well as zero.
    for (const auto& [month, year] :
         {std::pair{0, 2000}, std::pair{3, 0}, std::pair{0, 0}, std::pair{-1, 2000}})
    {
        SCOPED_TRACE(std::to_string(month) + "/" + std::to_string(year));
        SetBirth(month, year);
        Skarrow_AgeRestriction_Reset(nullptr);
        EXPECT_FALSE(Skarrow_AgeRestriction_HasValidBirthDate(nullptr));
        EXPECT_EQ(Skarrow_AgeRestriction_GetBirthDate(nullptr).ticks, 0);
        EXPECT_TRUE(Skarrow_AgeRestriction_get_NeedsBirthDate(nullptr));
        EXPECT_FALSE(Skarrow_AgeRestriction_get_IsRestricted(nullptr));
    }
}

TEST_F(AgeRestrictionTest, EachStoredBirthDateRaisesChangedOnceAndReportsTheYearAndItsHalf)
{
    SkarrowAnalyticsRecording::Start();
    SetSetting(SkarrowAgeGate::kMinimumAgeKey, 13);
    Skarrow_AgeRestriction_Reset(nullptr);
    // Cleared after the set-up and just before the handler is added, so the count below covers the
    // three stores alone.
    SkarrowTestRecord::Calls().clear();
    Skarrow_AgeRestriction_add_Changed(SkarrowTests_TimedEventHandlers_Changed(nullptr), nullptr);
    Skarrow_AgeRestriction_SetBirthDate(Date(2000, 3, 17), nullptr);
    Skarrow_AgeRestriction_SetBirthDate(Date(2000, 3, 17), nullptr);
    Skarrow_AgeRestriction_SetBirthDate(Date(1990, 7, 1), nullptr);
    size_t changes = 0;
    // Searching on from at + 1 counts each occurrence once, wherever it stands in the recorded
    // text.
    for (size_t at = SkarrowTestRecord::Calls().find("changed@"); at != std::string::npos;
         at = SkarrowTestRecord::Calls().find("changed@", at + 1))
        ++changes;
    EXPECT_EQ(changes, 3u) << "also when the same date is stored again";
    // The common start of the expected events; only year and half differ. March falls in the first
    // half and gives "2000-H1", July in the second and gives "1990-H2".
    const std::string event = std::string("LogEvent(") + SkarrowAgeGate::kBirthEventName + ", {\"" +
                              SkarrowAgeGate::kBirthEventKey + "\":\"";
    EXPECT_EQ(
        SkarrowAnalyticsRecording::Events(),
        (std::vector<std::string>{event + "2000-H1\"})", event + "2000-H1\"})", event + "1990-H2\"})"}));
    std::vector<std::string> ages;
    // Keeps just the SetAge calls, so other recorded bridge calls do not disturb the comparison.
    for (const std::string& call : AnalyticsBridgeRecord::Calls())
        if (call.rfind("SetAge(", 0) == 0)
            ages.push_back(call);
    // On 2013-03-30 a player born in March 2000 is still 12, one day short of 13, and one born in
    // July 1990 is 22 until the end of July.
    EXPECT_EQ(ages, (std::vector<std::string>{"SetAge(12)", "SetAge(12)", "SetAge(22)"}));
}
} // namespace
