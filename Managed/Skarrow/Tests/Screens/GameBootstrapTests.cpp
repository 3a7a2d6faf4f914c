// The game's start-up behaviour (GameBootstrap.decl) in the running engine on the iPhone player,
// on a fixed clock in UTC: the start-up's services in their order on a first and a second launch,
// the settings refresh interval, anti-aliasing by device generation, the Game Center reward once,
// the daily reports' ranges and once-a-day rule, and the reminders planned at pause in the
// notification centre's record, cleared at the next resume.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Screens/Common/GameBootstrapRules.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Analytics/AnalyticsBridge.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Notifications/Notifications.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/BootstrapNeighbours.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/AdPlacementTimers.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/EventLoggerHooks.h"
#include "Skarrow/ItemFlags.h"
#include "Skarrow/OnlineConfigCache.h"
#include "Skarrow/PurchaseLayer.h"
#include "Skarrow/RunEventsListener.h"
#include "Skarrow/FirstFramesRoutine.h"
#include "Skarrow/GameBootstrap.h"
#include "Skarrow/Http.h"
#include "Skarrow/NotificationReceiver.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/UserSettings.h"
#include "Skarrow/WeeklyRewardSchedule.h"
#include "SkarrowTests/Handlers.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Time.h"
#include "mscorlib/DateTime.h"

namespace gamebootstrap_tests
{
constexpr int64_t kTicksPerSecond = 10000000;
// Ticks of 1970-01-01 and seconds from 1970 to 2001 (the notification centre's fire dates count
// from 2001).
constexpr int64_t kEpochTicks = 621355968000000000LL;
constexpr int64_t kSeconds2001 = 978307200;

int64_t gNowSeconds = 0;
int64_t FakeNow()
{
    return gNowSeconds * kNanosecondsPerSecond;
}

// Seconds since 1970 of a UTC calendar time.
int64_t Epoch(int year, int month, int day, int hour, int minute = 0)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    return int64_t(timegm(&parts));
}

System_DateTime_t DateAt(int64_t epochSeconds, int32_t kind)
{
    System_DateTime_t date{};
    date.ticks = kEpochTicks + epochSeconds * kTicksPerSecond;
    date.kind = kind;
    return date;
}

std::string Utf8(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// The analytics events recorded since the last clear whose names start with the prefix, by name.
std::vector<std::string> EventNames(const std::string& prefix)
{
    std::vector<std::string> names;
    for (const std::string& call : AnalyticsBridgeRecord::Calls())
    {
        const std::string head = "LogEvent(" + prefix;
        if (call.rfind(head, 0) != 0)
            continue;
        const size_t end = call.find_first_of(",)", 9);
        names.push_back(call.substr(9, end - 9));
    }
    return names;
}

// The recorded call of the event, "" when none.
std::string EventCall(const std::string& name)
{
    for (const std::string& call : AnalyticsBridgeRecord::Calls())
        if (call.rfind("LogEvent(" + name + ",", 0) == 0 || call == "LogEvent(" + name + ")")
            return call;
    return "";
}

class GameBootstrapTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        m_HadZone = zone != nullptr;
        m_Zone = zone != nullptr ? zone : "";
        setenv("TZ", "UTC0", 1);
        tzset();
        SetNow(Epoch(2027, 6, 15, 12));
        SetUtcClockOverride(&FakeNow);
        GetNotificationCenter().Reset();
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        m_Server.Route("/settings/v1/skarrow", [](const LoopbackRequest&, LoopbackResponse& response) {
            response.status = 404;
            response.body = "none";
            response.headers.push_back({"Connection", "close"});
        });
        m_Server.Start();
        Skarrow_OnlineSettings_set_ServerAddress(Text(m_Server.Url("").c_str()), nullptr);
        ForgetPreferences();
        ForgetLateServices();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        Skarrow_UserSettings_set_LocalNotificationsEnabled(true, nullptr);
        // The reports go to a running analytics session.
        Skarrow_AnalyticsTracker_StartSession(Text("test-key"), Text("test-user"), nullptr);
        AnalyticsBridgeRecord::Clear();
        m_Log.Clear();
    }
    void TearDown() override
    {
        ForgetPreferences();
        ForgetLateServices();
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_StoreManager_Discard(nullptr);
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        SkarrowEngineTest::TearDown();
        SetRuntimePlatformForTests(-1);
        SetDeviceHardwareModelForTests(nullptr);
        SetUtcClockOverride(nullptr);
        GetNotificationCenter().Reset();
        if (m_HadZone)
            setenv("TZ", m_Zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // The preferences the start-up writes, which outlive a test otherwise.
    static void ForgetPreferences()
    {
        Skarrow_BootstrapNeighbours_Reset(nullptr);
        for (const char* key : {"bootstrap_first_launch", "bootstrap_legacy_board", "sound_setting", "music_setting",
                                "audio_setting"})
            VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Text(key), nullptr);
    }
    // The services of the start-up's late steps, which outlive a test otherwise.
    static void ForgetLateServices()
    {
        Skarrow_ItemFlags_Discard(nullptr);
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Text("item_flags"), nullptr);
        Skarrow_OnlineConfigCache_Discard(nullptr);
        Skarrow_EventLoggerHooks_Discard(nullptr);
        Skarrow_EventLogger_ResetForTests(nullptr);
        Skarrow_AdPlacementTimers_Discard(nullptr);
        Skarrow_PurchaseLayer_ResetForTests(nullptr);
    }
    static void SetNow(int64_t epochSeconds) { gNowSeconds = epochSeconds; }
    // A start-up behaviour on a new scene object; its Start runs with the next frame.
    Skarrow_GameBootstrap_t* StartOnNewObject(const char* name)
    {
        auto* bootstrap = reinterpret_cast<Skarrow_GameBootstrap_t*>(NewObjectWith(name, GameClass("GameBootstrap")));
        EXPECT_NE(bootstrap, nullptr);
        RunFrames(1);
        return bootstrap;
    }
    // A start-up object outside any scene, for its reports and reminders alone.
    Skarrow_GameBootstrap_t* Plain()
    {
        auto* bootstrap = qorv::codegen::New<Skarrow_GameBootstrap_t>(GameClass("GameBootstrap"));
        Skarrow_GameBootstrap_ctor(bootstrap, nullptr);
        return bootstrap;
    }
    bool PrefHasKey(const char* key) { return VexelEngine_PlayerPrefs_HasKey_Wrapper(Text(key), nullptr); }
    int32_t Count(const std::string& line)
    {
        int32_t count = 0;
        for (const auto& entry : m_Log.Messages())
            if (entry.message.rfind(line, 0) == 0)
                ++count;
        return count;
    }
    Skarrow_GameBootstrap_StaticFields* Statics()
    {
        return Skarrow_GameBootstrap_Statics(GameClass("GameBootstrap"));
    }
    // The daily word ends `left` seconds from now with a streak of `streak`, today's reward claimed
    // or not (the streak day is the end date's day of the year, or the day before it).
    void SetStreak(int64_t left, int32_t streak, bool claimed)
    {
        m_Profile->key4 = DateAt(gNowSeconds + left, 1);
        m_Profile->key24 = streak;
        std::time_t end = std::time_t(gNowSeconds + left);
        std::tm parts{};
        gmtime_r(&end, &parts);
        m_Profile->key47 = parts.tm_yday + 1 - (claimed ? 0 : 1);
    }
    // The fire dates of the scheduled notifications, as seconds since 1970.
    static std::vector<int64_t> Scheduled()
    {
        std::vector<int64_t> fires;
        for (const PlatformLocalNotification& notification : GetNotificationCenter().GetScheduledNotifications())
            fires.push_back(int64_t(notification.fireDate.value_or(-1.0)) + kSeconds2001);
        return fires;
    }

    LoopbackHttpServer m_Server;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    bool m_HadZone = false;
    std::string m_Zone;
};

// The daily state reports, in their order, as the first launch sends them on the iPhone player
// (no memory report there).
const std::vector<std::string> kDailyReports = {
    "DailyNotificationTypes", "DailyNotificationsOption", "DailyCoins",       "DailyKeys",
    "DailyCharacterAndOutfit", "DailyBoardAndUpgrades",   "DailyFacebookSession", "DailyPerformanceLevel",
    "DailyCharacters",         "DailyOutfits",            "DailyBoards",      "DailyBoardUpgrades",
    "DailyConsumable1",        "DailyConsumable3",        "DailyConsumable15", "DailyItemFlags3",
    "DailyItemFlags2",         "DailyFirstStartup",
    "DailyBundleId"};

// The daily state reports among the recorded events (the region, logger and flag reports are
// families of their own).
std::vector<std::string> StateReports()
{
    std::vector<std::string> reports;
    for (const std::string& name : EventNames("Daily"))
        if (name != "DailyRegion" && name != "DailyLoggingAllowed" && name != "DailyFlag")
            reports.push_back(name);
    return reports;
}

// A first launch runs every step: the device utility, 60 frames a second, an object that outlives
// the scene, the English texts, the analytics session before the reports, the HTTP defaults, the
// timed events, the legacy audio preferences moved into the user settings, the social manager and
// the store, the scheduled notifications cleared, the first-launch values, the daily reports and
// the legacy board grant's key (a record of fewer than five parts grants nothing). A second launch
// the same day takes no first-launch branch, sends no report and never grants the board, even
// with a record that would.
TEST_F(GameBootstrapTest, TheStartUpRunsItsStepsOnAFirstAndASecondLaunch)
{
    PlatformLocalNotification waiting;
    waiting.fireDate = double(Epoch(2027, 6, 16, 9) - kSeconds2001);
    waiting.alertBody = "left from before";
    waiting.alertAction = "Play";
    GetNotificationCenter().ScheduleLocalNotification(waiting);
    Skarrow_GameBootstrap_SaveLegacyAudioPrefs(0, 1, nullptr);
    Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
    Skarrow_PlayerProfile_set_LegacyRecordText(m_Profile, Text("1,2,3"), nullptr);
    Skarrow_PlayerProfile_set_FirstStartupTime(m_Profile, System_DateTime_get_MinValue(nullptr), nullptr);
    VexelEngine_Application_set_targetFrameRate_Wrapper(30, nullptr);
    Skarrow_PlayerProfile_set_Coins(m_Profile, 0, nullptr);

    StartOnNewObject("Bootstrap");
    // The Game Center script signs the player in while the frames run: the reward comes once.
    RunFrames(10);

    EXPECT_EQ(VexelEngine_Application_get_targetFrameRate_Wrapper(nullptr), 60);
    EXPECT_EQ(Utf8(Skarrow_Strings_get_CurrentLanguage(nullptr)), "English");
    const std::vector<std::string>& calls = AnalyticsBridgeRecord::Calls();
    size_t session = calls.size();
    for (size_t i = 0; i < calls.size() && session == calls.size(); ++i)
        if (calls[i] == "StartSession")
            session = i;
    ASSERT_LT(session, calls.size()) << "the analytics session starts";
    for (size_t i = 0; i < session; ++i)
        EXPECT_NE(calls[i].rfind("LogEvent(Daily", 0), 0u) << "a report before the session: " << calls[i];
    EXPECT_EQ(StateReports(), kDailyReports);
    EXPECT_FLOAT_EQ(Skarrow_Http_get_DefaultTimeout(nullptr), 10.0f);
    EXPECT_TRUE(Skarrow_TimedEventManager_get_Initialized(Skarrow_TimedEventManager_get_Instance(nullptr), nullptr));
    EXPECT_FALSE(Skarrow_UserSettings_get_SoundEnabled(nullptr)) << "the legacy sound preference moved";
    EXPECT_FALSE(PrefHasKey("sound_setting"));
    EXPECT_FALSE(PrefHasKey("music_setting"));
    EXPECT_TRUE(Skarrow_SocialManager_get_HostExists(nullptr));
    EXPECT_TRUE(Skarrow_StoreManager_get_HasInstance(nullptr));
    EXPECT_TRUE(GetNotificationCenter().GetScheduledNotifications().empty()) << "cleared at the start";
    EXPECT_TRUE(PrefHasKey("bootstrap_first_launch"));
    const System_DateTime_t first = Skarrow_PlayerProfile_get_FirstStartupTime(m_Profile, nullptr);
    EXPECT_EQ((first.ticks - kEpochTicks) / kTicksPerSecond, gNowSeconds);
    const System_DateTime_t second = Skarrow_PlayerProfile_get_SecondStartupTime(m_Profile, nullptr);
    EXPECT_EQ((second.ticks - kEpochTicks) / kTicksPerSecond, gNowSeconds);
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_FirstVersion(m_Profile, nullptr)),
              Utf8(Skarrow_DeviceUtility_GetBundleVersion(nullptr)));
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_LastReportDate(m_Profile, nullptr)), "06/15/2027 12:00:00");
    EXPECT_TRUE(PrefHasKey("bootstrap_legacy_board"));
    EXPECT_FALSE(Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, 19, nullptr));
    EXPECT_EQ(Count("GameBootstrap: the game's services are started"), 1);
    EXPECT_EQ(CountGameObjectsNamed("Bootstrap"), 1);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 250);
    // The competition service is restored for the player and hears the sign-in.
    Skarrow_TournamentService_t* competition = Skarrow_TournamentServiceHolder_get_Instance(nullptr);
    ASSERT_NE(competition, nullptr);
    EXPECT_EQ(Utf8(Skarrow_TournamentService_get_PlayerKey(competition, nullptr)),
              Utf8(Skarrow_PlayerProfile_get_PlayerId(m_Profile, nullptr)));
    EXPECT_EQ(Count("GameBootstrap: no competition service to notify"), 0);
    // The late steps: the item flags and the offers cache initialised, the event logger started
    // (and left off) with its hooks, the run events listener on its kept host, the ad placements'
    // timers following the session; on the iPhone no Android store provider.
    EXPECT_TRUE(Skarrow_ItemFlags_get_IsInitialized(Skarrow_ItemFlags_get_Instance(nullptr), nullptr));
    EXPECT_TRUE(Skarrow_OnlineConfigCache_get_IsInitialized(Skarrow_OnlineConfigCache_get_Instance(nullptr), nullptr));
    EXPECT_TRUE(Skarrow_EventLogger_get_IsInitialized(nullptr));
    EXPECT_FALSE(Skarrow_EventLogger_get_IsEnabled(nullptr));
    EXPECT_TRUE(Skarrow_EventLoggerHooks_get_IsInitialized(nullptr));
    Skarrow_RunEventsListener_t* listener = Skarrow_RunEventsListener_get_Current(nullptr);
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(Skarrow_RunEventsListener_get_IsRegistered(listener, nullptr));
    EXPECT_EQ(CountGameObjectsNamed("RunEventsListener"), 1);
    EXPECT_TRUE(Skarrow_AdPlacementTimers_get_IsInitialized(nullptr));
    EXPECT_EQ(Skarrow_PurchaseLayer_get_AndroidProvider(nullptr), nullptr);
    EXPECT_EQ(EventCall("DailyItemFlags3"), "LogEvent(DailyItemFlags3, {\"flags\":\"0\"})");
    const std::string country = Utf8(Skarrow_GameBootstrap_CountryCode(nullptr));
    ASSERT_FALSE(country.empty());
    for (char c : country)
        EXPECT_TRUE(c >= 'A' && c <= 'Z') << country;

    // The second launch, an hour later on the same day.
    SetNow(Epoch(2027, 6, 15, 13));
    Skarrow_PlayerProfile_set_LegacyRecordText(m_Profile, Text("1,2,3,4,60"), nullptr);
    AnalyticsBridgeRecord::Clear();
    StartOnNewObject("Bootstrap Again");
    EXPECT_EQ(StateReports(), std::vector<std::string>()) << "the same day sends no state report";
    EXPECT_EQ(Skarrow_PlayerProfile_get_FirstStartupTime(m_Profile, nullptr).ticks, first.ticks);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SecondStartupTime(m_Profile, nullptr).ticks, second.ticks);
    EXPECT_FALSE(Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, 19, nullptr)) << "the grant ran once";
    EXPECT_EQ(Count("GameBootstrap: the game's services are started"), 2);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 250) << "no second Game Center reward";
    EXPECT_EQ(Skarrow_TournamentServiceHolder_get_Instance(nullptr), competition) << "the held service is kept";
    EXPECT_EQ(Skarrow_RunEventsListener_get_Current(nullptr), listener) << "the listener is made once";
    EXPECT_EQ(CountGameObjectsNamed("RunEventsListener"), 1);
}

// After the start-up a change of the profile refreshes the weekly reward schedule: a reference
// date set meanwhile gets its deadline at the next ProfileChanged, and a second start-up adds no
// second handler.
TEST_F(GameBootstrapTest, TheWeeklyRewardScheduleHearsTheProfilesChanges)
{
    Skarrow_WeeklyRewardSchedule_ForgetInstance(nullptr);
    Skarrow_PlayerProfile_set_WeeklyReferenceDate(m_Profile, System_DateTime_get_MinValue(nullptr), nullptr);
    StartOnNewObject("Bootstrap");
    StartOnNewObject("Bootstrap Again");
    Skarrow_PlayerProfile_set_WeeklyDeadline(m_Profile, System_DateTime_get_MinValue(nullptr), nullptr);
    Skarrow_PlayerProfile_set_WeeklyReferenceDate(m_Profile, DateAt(Epoch(2027, 6, 14, 9), 1), nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_WeeklyDeadline(m_Profile, nullptr).ticks, System_DateTime_get_MinValue(nullptr).ticks);
    Skarrow_PlayerProfile_RaiseProfileChanged(m_Profile, nullptr);
    EXPECT_NE(Skarrow_PlayerProfile_get_WeeklyDeadline(m_Profile, nullptr).ticks, System_DateTime_get_MinValue(nullptr).ticks)
        << "the schedule refreshed";
    // Without the one handler the start-up keeps, nothing refreshes the schedule any more.
    m_Profile->ProfileChanged = reinterpret_cast<System_Action_t*>(qorv::codegen::RemoveDelegate(
        reinterpret_cast<QorvDelegate*>(m_Profile->ProfileChanged),
        reinterpret_cast<QorvDelegate*>(Statics()->weeklyRewardHandler)));
    Skarrow_PlayerProfile_set_WeeklyDeadline(m_Profile, System_DateTime_get_MinValue(nullptr), nullptr);
    Skarrow_PlayerProfile_RaiseProfileChanged(m_Profile, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_WeeklyDeadline(m_Profile, nullptr).ticks, System_DateTime_get_MinValue(nullptr).ticks)
        << "a second start-up added no second handler";
    Skarrow_WeeklyRewardSchedule_ForgetInstance(nullptr);
    Skarrow_WeeklyRewardSchedule_ClearPending(nullptr);
}

// The daily state reports count the set item flags of kinds 3 and 2; while the purchase layer's
// switch is set the legacy audio preferences stay where they are.
TEST_F(GameBootstrapTest, TheItemFlagReportsAndThePurchaseLayersSwitch)
{
    Skarrow_ItemFlags_t* flags = Skarrow_ItemFlags_get_Instance(nullptr);
    Skarrow_ItemFlags_Set(flags, 3, 1, true, nullptr);
    Skarrow_ItemFlags_Set(flags, 3, 4, true, nullptr);
    Skarrow_ItemFlags_Set(flags, 2, 4, true, nullptr);
    Skarrow_ItemFlags_Set(flags, 5, 4, true, nullptr);
    Skarrow_PurchaseLayer_set_StaticFlag(true, nullptr);
    Skarrow_GameBootstrap_SaveLegacyAudioPrefs(0, 0, nullptr);
    Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
    StartOnNewObject("Bootstrap");
    EXPECT_EQ(EventCall("DailyItemFlags3"), "LogEvent(DailyItemFlags3, {\"flags\":\"2\"})");
    EXPECT_EQ(EventCall("DailyItemFlags2"), "LogEvent(DailyItemFlags2, {\"flags\":\"1\"})");
    EXPECT_TRUE(PrefHasKey("sound_setting")) << "the switch keeps the legacy keys";
    EXPECT_TRUE(PrefHasKey("music_setting"));
    EXPECT_TRUE(Skarrow_UserSettings_get_SoundEnabled(nullptr));
}

// A record whose fifth part is 60 unlocks board 19 at the first launch only.
TEST_F(GameBootstrapTest, TheLegacyBoardIsGrantedOncePerInstallation)
{
    Skarrow_PlayerProfile_set_LegacyRecordText(m_Profile, Text("a,b,c,d,60"), nullptr);
    ASSERT_FALSE(Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, 19, nullptr));
    Skarrow_GameBootstrap_GrantLegacyBoard(nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, 19, nullptr));
    EXPECT_TRUE(PrefHasKey("bootstrap_legacy_board"));
}

// A refresh interval of 5 logs and keeps 3600; with 30 the first check refreshes, a check 29 s
// after the last refresh does not and one 31 s after it does; the check starts a settings fetch.
TEST_F(GameBootstrapTest, TheSettingsRefreshFollowsItsInterval)
{
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    Skarrow_OnlineSettings_SetValue(settings, Text("settings_refresh_interval"), Text("5"), nullptr);
    Skarrow_GameBootstrap_RefreshOnlineSettingsIfDue(nullptr);
    EXPECT_EQ(Count("GameBootstrap: the settings refresh interval is too small, using 3600"), 1);
    EXPECT_TRUE(Skarrow_OnlineSettings_get_IsFetching(settings, nullptr)) << "the first check always refreshes";
    float last = Statics()->lastSettingsRefresh;
    EXPECT_GT(last, -std::numeric_limits<float>::infinity());
    Statics()->lastSettingsRefresh = last - 3000.0f;
    Skarrow_GameBootstrap_RefreshOnlineSettingsIfDue(nullptr);
    EXPECT_EQ(Statics()->lastSettingsRefresh, last - 3000.0f) << "3600 is kept";

    m_Log.Clear();
    Skarrow_OnlineSettings_SetValue(settings, Text("settings_refresh_interval"), Text("30"), nullptr);
    const float now = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
    Statics()->lastSettingsRefresh = now - 29.0f;
    Skarrow_GameBootstrap_RefreshOnlineSettingsIfDue(nullptr);
    EXPECT_EQ(Statics()->lastSettingsRefresh, now - 29.0f);
    Statics()->lastSettingsRefresh = now - 31.0f;
    Skarrow_GameBootstrap_RefreshOnlineSettingsIfDue(nullptr);
    EXPECT_GE(Statics()->lastSettingsRefresh, now);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Generation 10 (an iPad2,1) gets anti-aliasing 2; generation 11 keeps what it had.
TEST_F(GameBootstrapTest, AntiAliasingFollowsTheDeviceGeneration)
{
    QualitySettings& quality = GetQualitySettings();
    quality.SetAntiAliasing(0);
    SetDeviceHardwareModelForTests("iPhone4,1");
    Skarrow_GameBootstrap_ApplyAntiAliasing(nullptr);
    EXPECT_EQ(quality.GetCurrent().antiAliasing, 0);
    SetDeviceHardwareModelForTests("iPad2,1");
    Skarrow_GameBootstrap_ApplyAntiAliasing(nullptr);
    EXPECT_EQ(quality.GetCurrent().antiAliasing, 2);
}

// The Game Center sign-in is worth 250 coins once, however often the social state changes
// afterwards; before the sign-in a state change grants nothing. A screen's log-in callback hears
// each change until it is taken away.
TEST_F(GameBootstrapTest, TheGameCenterRewardIsGrantedOnce)
{
    Skarrow_GameBootstrap_t* bootstrap = Plain();
    Skarrow_PlayerProfile_set_Coins(m_Profile, 100, nullptr);
    Skarrow_SocialManager_EnsureHost(nullptr);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    ASSERT_NE(social, nullptr);
    ASSERT_FALSE(Skarrow_SocialManager_get_IsGameCenterLoggedIn(social, nullptr));
    Skarrow_GameBootstrap_OnSocialStateChanged(bootstrap, false, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 100) << "not signed in";
    for (int frame = 0; frame < 120 && !Skarrow_SocialManager_get_IsGameCenterLoggedIn(social, nullptr); ++frame)
        RunFrames(1);
    ASSERT_TRUE(Skarrow_SocialManager_get_IsGameCenterLoggedIn(social, nullptr)) << "the Game Center script signs in";
    for (int i = 0; i < 3; ++i)
        Skarrow_GameBootstrap_OnSocialStateChanged(bootstrap, true, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 350);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_GameCenterConnectFlag(m_Profile, nullptr));
    EXPECT_EQ(Count("GameBootstrap: no competition service to notify"), 4);
}

// The start-up makes the remote notification receiver and reports each notification it hears: the
// first text (a date and time in local time), the kind and, for the detail kind only, the detail.
TEST_F(GameBootstrapTest, TheStartUpReportsReceivedRemoteNotifications)
{
    const struct
    {
        const char* zone;
        const char* json;
        const char* reported;
    } cases[] = {
        {"UTC0", R"({"title":"n1","body":"b","data":{"kind":"event","detail":"weekly"}})", "n1|event|weekly"},
        {"UTC0", R"({"title":"n2","data":{"kind":"offer","detail":"weekly"}})", "n2|offer|"},
        {"UTC0", R"({"title":"n3","data":{"kind":7}})", "n3||"},
        {"UTC0", R"({"body":"no title"})", "||"},
        {"UTC0", R"({"title":"06/15/2027 12:00:00","data":{"kind":"event"}})", "06/15/2027 12:00:00|event|"},
        {"EST5", R"({"title":"06/15/2027 12:00:00","data":{"kind":"event"}})", "06/15/2027 07:00:00|event|"},
    };
    StartOnNewObject("Bootstrap");
    EXPECT_EQ(CountGameObjectsNamed("NotificationReceiver"), 1);
    Skarrow_NotificationReceiver_t* receiver = Skarrow_NotificationReceiver_get_Current(nullptr);
    ASSERT_NE(receiver, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        setenv("TZ", c.zone, 1);
        tzset();
        AnalyticsBridgeRecord::Clear();
        Skarrow_NotificationReceiver_OnNotificationJson(receiver, Text(c.json), nullptr);
        const std::string call = EventCall("RemoteNotification");
        EXPECT_NE(call.find(std::string("\"notification\"")), std::string::npos) << call;
        EXPECT_NE(call.find(std::string("\"") + c.reported + "\""), std::string::npos) << call;
    }
    setenv("TZ", "UTC0", 1);
    tzset();
}

// The first-frames event is raised once, at the end of a frame (a batch frame ends with its end-of-frame
// pass too), for every handler it has then; the routine's reset raises the not-supported error and its
// disposal ends it silently.
TEST_F(GameBootstrapTest, TheFirstFramesEventIsRaisedOnce)
{
    SkarrowTestRecord::Calls().clear();
    System_Action_t* handler = SkarrowTests_Handlers_PlainHandler(nullptr);
    Skarrow_GameBootstrap_add_FirstFramesRendered(handler, nullptr);
    StartOnNewObject("Bootstrap");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "not before a frame ends";
    RunFrames(3);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "plain;");
    RunEndOfFrameCalls(false);
    RunFrames(3);
    RunEndOfFrameCalls(false);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "plain;") << "once";
    Skarrow_GameBootstrap_remove_FirstFramesRendered(handler, nullptr);

    auto* routine = qorv::codegen::New<Skarrow_FirstFramesRoutine_t>(GameClass("FirstFramesRoutine"));
    Skarrow_FirstFramesRoutine_ctor(routine, nullptr);
    Skarrow_FirstFramesRoutine_Dispose(routine, nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_GameBootstrap_add_FirstFramesRendered(handler, nullptr);
    EXPECT_FALSE(Skarrow_FirstFramesRoutine_MoveNext(routine, nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    Skarrow_GameBootstrap_remove_FirstFramesRendered(handler, nullptr);
    EXPECT_EQ(RaisedBy([&] { Skarrow_FirstFramesRoutine_Reset(routine, nullptr); })
                  .rfind("System.NotSupportedException", 0),
              0u);
}

// Each frame raises the frame tick for its handlers until they are taken away; a screen's log-in
// callback hears whether the social session is open until the default is put back.
TEST_F(GameBootstrapTest, TheFrameTickAndTheLogInCallback)
{
    Skarrow_GameBootstrap_t* bootstrap = Plain();
    SkarrowTestRecord::Calls().clear();
    System_Action_t* tick = SkarrowTests_Handlers_PlainHandler(nullptr);
    Skarrow_GameBootstrap_add_FrameTick(tick, nullptr);
    Skarrow_GameBootstrap_Update(bootstrap, nullptr);
    Skarrow_GameBootstrap_Update(bootstrap, nullptr);
    Skarrow_GameBootstrap_remove_FrameTick(tick, nullptr);
    Skarrow_GameBootstrap_Update(bootstrap, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "plain;plain;");

    SkarrowTestRecord::Calls().clear();
    Skarrow_SocialManager_EnsureHost(nullptr);
    Skarrow_GameBootstrap_SetLoginCallback(SkarrowTests_Handlers_FlagHandler(nullptr), nullptr);
    Skarrow_GameBootstrap_OnSocialStateChanged(bootstrap, false, nullptr);
    Skarrow_GameBootstrap_ResetLoginCallback(nullptr);
    Skarrow_GameBootstrap_OnSocialStateChanged(bootstrap, false, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "flagfalse;");
}

// The coin ranges, the table buckets (an empty table raises the index error), and the days
// since the last report.
TEST_F(GameBootstrapTest, TheReportRanges)
{
    const std::pair<int32_t, const char*> coins[] = {{0, "0-1000"},
                                                     {10000, "9000-10000"},
                                                     {10001, "10000-20000"},
                                                     {2999999, "2500000-3000000"},
                                                     {3000001, "3000000+"}};
    Skarrow_GameBootstrap_t* bootstrap = Plain();
    for (const auto& [value, range] : coins)
    {
        Skarrow_PlayerProfile_set_Coins(m_Profile, value, nullptr);
        Skarrow_PlayerProfile_set_LastReportDate(m_Profile, Text(""), nullptr);
        AnalyticsBridgeRecord::Clear();
        Skarrow_GameBootstrap_SendDailyReports(bootstrap, nullptr);
        EXPECT_NE(EventCall("DailyCoins").find(std::string("\"") + range + "\""), std::string::npos)
            << value << ": " << EventCall("DailyCoins");
    }
    QorvArray* table = Skarrow_GameBootstrap_get_KeyBuckets(bootstrap, nullptr);
    const std::pair<int32_t, const char*> buckets[] = {{0, "0"}, {4, "4 to 5"}, {5, "4 to 5"}, {6, "6 to 10"},
                                                       {500, "251 to 500"}, {501, "500+"}};
    for (const auto& [value, bucket] : buckets)
        EXPECT_EQ(Utf8(Skarrow_GameBootstrap_FormatTableBucket(value, table, nullptr)), bucket) << value;
    QorvArray* empty = qorv::codegen::NewArray(qorv_defaults.int32Class, 0);
    EXPECT_EQ(RaisedBy([&] { Skarrow_GameBootstrap_FormatTableBucket(3, empty, nullptr); })
                  .rfind("System.IndexOutOfRangeException", 0),
              0u);

    Skarrow_PlayerProfile_set_LastReportDate(m_Profile, Text("06/12/2027 23:59:00"), nullptr);
    EXPECT_EQ(Skarrow_GameBootstrap_DaysSinceLastReport(nullptr), 3);
    EXPECT_FALSE(Skarrow_GameBootstrap_IsSameDay(Text("06/14/2027 23:59:59"), nullptr));
    EXPECT_TRUE(Skarrow_GameBootstrap_IsSameDay(Text("06/15/2027 00:00:00"), nullptr));
    EXPECT_FALSE(Skarrow_GameBootstrap_IsSameDay(Text("not a date"), nullptr));
    EXPECT_FALSE(Skarrow_GameBootstrap_IsSameDay(nullptr, nullptr));
    AnalyticsBridgeRecord::Clear();
    Skarrow_GameBootstrap_SendDailyReports(bootstrap, nullptr);
    EXPECT_NE(EventCall("DailyDaysSinceReport").find("\"3\""), std::string::npos) << EventCall("DailyDaysSinceReport");
}

// The region, logger and flag reports go out once a day each, on their own saved dates; the flag
// report does nothing in the editors, its date included.
TEST_F(GameBootstrapTest, TheOtherDailyReportsKeepTheirOwnDates)
{
    const struct
    {
        const char* event;
        void (*send)();
    } families[] = {
        {"DailyRegion", [] { Skarrow_GameBootstrap_SendRegionReport(false, nullptr); }},
        {"DailyLoggingAllowed", [] { Skarrow_GameBootstrap_SendDailyLoggerReports(nullptr); }},
        {"DailyFlag", [] { Skarrow_GameBootstrap_SendFlagReport(nullptr); }},
    };
    // The logger report goes to analytics only while the event logger is on.
    Skarrow_EventLogger_set_IsEnabled(true, nullptr);
    for (const auto& family : families)
    {
        AnalyticsBridgeRecord::Clear();
        family.send();
        family.send();
        EXPECT_EQ(EventNames(family.event).size(), 1u) << family.event;
        EXPECT_TRUE(StateReports().empty()) << family.event;
    }
    SetNow(Epoch(2027, 6, 16, 9));
    SetRuntimePlatformForTests(7);
    AnalyticsBridgeRecord::Clear();
    Skarrow_GameBootstrap_SendFlagReport(nullptr);
    EXPECT_TRUE(EventNames("DailyFlag").empty());
    EXPECT_EQ(Utf8(Skarrow_PlayerProfile_get_LastFlagReportDate(m_Profile, nullptr)), "06/15/2027 12:00:00");
}

// A kind-7 character counts (and adds to the total) only while the social session is open.
TEST(GameBootstrapCounts, ASocialCharacterCountsOnlyWithTheSessionOpen)
{
    const struct
    {
        bool sessionOpen;
        const char* text;
    } cases[] = {{true, "5;1;1;2;1"}, {false, "4;1;1;2;0"}};
    for (const auto& c : cases)
    {
        bootstraprules::CharacterCounts counts;
        counts.Count(1, false, c.sessionOpen);
        counts.Count(1, false, c.sessionOpen);
        counts.Count(7, false, c.sessionOpen);
        counts.Count(7, true, c.sessionOpen);
        counts.Count(2, false, c.sessionOpen);
        EXPECT_EQ(counts.Text(";"), c.text) << c.sessionOpen;
    }
}

// A pause ends the session and sends the day's reports; a second pause the same day sends none,
// a pause the next day sends them again.
TEST_F(GameBootstrapTest, ASecondPauseOnTheSameDaySendsNoStateReport)
{
    Skarrow_GameBootstrap_t* bootstrap = Plain();
    Skarrow_GameBootstrap_OnApplicationPause(bootstrap, true, nullptr);
    EXPECT_EQ(StateReports(), kDailyReports);
    EXPECT_EQ(EventNames("DailyFlag").size(), 1u);
    AnalyticsBridgeRecord::Clear();
    Skarrow_GameBootstrap_OnApplicationPause(bootstrap, false, nullptr);
    Skarrow_GameBootstrap_OnApplicationPause(bootstrap, true, nullptr);
    EXPECT_EQ(StateReports(), std::vector<std::string>());
    EXPECT_TRUE(EventNames("DailyFlag").empty());
    SetNow(Epoch(2027, 6, 16, 8));
    Skarrow_GameBootstrap_OnApplicationPause(bootstrap, false, nullptr);
    Skarrow_GameBootstrap_OnApplicationPause(bootstrap, true, nullptr);
    EXPECT_EQ(EventNames("DailyCoins").size(), 1u);
    EXPECT_EQ(EventNames("DailyDaysSinceReport").size(), 1u);
}

// The streak reminder on the fake clock, the options that turn all reminders off, and a resume
// that clears what a pause scheduled.
TEST_F(GameBootstrapTest, TheRemindersOfAStayInTheBackground)
{
    Skarrow_GameBootstrap_t* bootstrap = Plain();
    const struct
    {
        int64_t now;
        int64_t left;
        int32_t streak;
        bool claimed;
        std::vector<int64_t> fires;
    } cases[] = {
        {Epoch(2027, 6, 15, 20), 30 * 3600, 3, true, {Epoch(2027, 6, 16, 17)}},
        {Epoch(2027, 6, 15, 17, 30), 23 * 3600 + 15 * 60, 3, false, {Epoch(2027, 6, 15, 18)}},
        {Epoch(2027, 6, 15, 18, 10), 23 * 3600 + 15 * 60 - 40 * 60, 3, false, {}},
        {Epoch(2027, 6, 15, 20), 30 * 3600, 0, true, {}},
    };
    for (const auto& c : cases)
    {
        SetNow(c.now);
        SetStreak(c.left, c.streak, c.claimed);
        GetNotificationCenter().Reset();
        EXPECT_EQ(RaisedBy([&] { Skarrow_GameBootstrap_ScheduleLocalNotifications(bootstrap, nullptr); }), "");
        EXPECT_EQ(Scheduled(), c.fires) << c.now;
    }

    // With a start yesterday and an entry in the competition four hours ago the two other
    // reminders follow the streak's: 19:00 today and eight hours after the entry.
    SetNow(Epoch(2027, 6, 15, 12));
    SetStreak(30 * 3600, 0, true);
    Skarrow_PlayerProfile_set_SecondStartupTime(m_Profile, DateAt(Epoch(2027, 6, 14, 10), 2), nullptr);
    Skarrow_BootstrapNeighbours_set_CompetitionEntryTime(DateAt(Epoch(2027, 6, 15, 8), 2), nullptr);
    GetNotificationCenter().Reset();
    Skarrow_GameBootstrap_OnApplicationPause(bootstrap, true, nullptr);
    EXPECT_EQ(Scheduled(), (std::vector<int64_t>{Epoch(2027, 6, 15, 19), Epoch(2027, 6, 15, 16)}));
    const std::vector<PlatformLocalNotification>& scheduled = GetNotificationCenter().GetScheduledNotifications();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].alertAction.value_or("absent"), "Skarrow");
    EXPECT_EQ(scheduled[0].alertBody.value_or("absent"), "Your free video reward is ready");
    EXPECT_EQ(scheduled[1].alertBody.value_or("absent"), "Your competition is waiting");
    Skarrow_GameBootstrap_OnApplicationPause(bootstrap, false, nullptr);
    EXPECT_TRUE(GetNotificationCenter().GetScheduledNotifications().empty()) << "a resume clears the list";

    // The user option off, or the online switch false: nothing; a quit schedules as a pause does.
    SetStreak(30 * 3600, 3, true);
    Skarrow_UserSettings_set_LocalNotificationsEnabled(false, nullptr);
    Skarrow_GameBootstrap_ScheduleLocalNotifications(bootstrap, nullptr);
    EXPECT_TRUE(Scheduled().empty());
    Skarrow_UserSettings_set_LocalNotificationsEnabled(true, nullptr);
    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("local_notifications_enabled"),
                                    Text("false"), nullptr);
    Skarrow_GameBootstrap_ScheduleLocalNotifications(bootstrap, nullptr);
    EXPECT_TRUE(Scheduled().empty());
    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("local_notifications_enabled"),
                                    Text("true"), nullptr);
    Skarrow_GameBootstrap_OnApplicationQuit(bootstrap, nullptr);
    EXPECT_EQ(Scheduled().size(), 3u);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
} // namespace gamebootstrap_tests
