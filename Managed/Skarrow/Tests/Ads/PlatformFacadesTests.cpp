// The local notification facade (Services/LocalNotifications) with the test's UTC clock, and the
// Android-only network's interstitial adapter (Ads/AndroidAdAdapter) over the plug-in facade: idle
// on the iPhone even with a key, on Android initialised once with the configured key, the
// facade's events becoming the adapter's with the busy flag.
#include <gtest/gtest.h>
#include <cstdint>
#include <ctime>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Notifications/Notifications.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/AdNetworksStartup.h"
#include "Skarrow/AndroidAdAdapter.h"
#include "Skarrow/AndroidAdNetworkBridge.h"
#include "Skarrow/AndroidAdNetworkPlugin.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/InterstitialProvider.h"
#include "Skarrow/IOSLocalNotificationProvider.h"
#include "Skarrow/LocalNotifications.h"
#include "Skarrow/LocalNotificationsStartup.h"
#include "SkarrowTests/InterstitialProbe.h"
#include "SkarrowTests/ScriptedDevice.h"
#include "mscorlib/DateTime.h"

namespace platformfacades_tests
{
// The test clock's time in nanoseconds since 1970 UTC. The reminder test sets it before each case,
// and nothing advances it on its own.
int64_t g_Now = 0;
// Reads g_Now on each call, so once this function is installed a test moves the time by writing
// g_Now and need not install it again.
int64_t TestClock()
{
    return g_Now;
}

// Seconds since 1970 of a local date and time.
int64_t LocalSeconds(int year, int month, int day, int hour, int minute)
{
    // std::tm counts years from 1900 and months from 0, so June 2026 goes in as year 126 and month
    // 5. The fields not set below stay zero.
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    // A negative value lets mktime work out whether daylight saving applies on that date. With the
    // 0 from the initialiser, a summer time in a zone with daylight saving would come out an hour
    // off.
    parts.tm_isdst = -1;
    // mktime reads the fields in the machine's own time zone, so the tests expect the same local
    // hour wherever they run.
    return int64_t(std::mktime(&parts));
}

// The adapter, the plug-in, the facade, the configuration and the chosen platform live outside the
// fixture object, so they would carry over from one test to the next. That is why they are reset
// both before and after each test.
class PlatformFacades : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // This reset is the first step here and the last one in TearDown, so it encloses the
        // engine's whole run. The resets of the game's classes sit inside it, while the engine is
        // up.
        GetNotificationCenter().Reset();
        SkarrowEngineTest::SetUp();
        Skarrow_AdConfig_Forget(nullptr);
        SkarrowTests_ScriptedDevice_Install(nullptr);
        SkarrowTestAgeGate::Lift();
        // Both platforms get a key, so when the adapter stays idle on the iPhone a missing key
        // cannot be the reason.
        Skarrow_AdConfig_set_Identifiers(
            qorv::codegen::NewString("AdConfigIos.MdotMKey=ios-network-key,AdConfigAndroidVariantA.MdotMKey=network-key"),
            nullptr);
        Skarrow_AndroidAdNetworkPlugin_ResetForTests(nullptr);
        Skarrow_AndroidAdAdapter_Discard(nullptr);
        Skarrow_LocalNotifications_Discard(nullptr);
        // Cleared last, so nothing recorded during the set-up counts in a test.
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        // Null takes the test clock out again; otherwise later tests would run with the time
        // stopped at the last g_Now.
        SetUtcClockOverride(nullptr);
        Skarrow_LocalNotifications_Discard(nullptr);
        Skarrow_AndroidAdAdapter_Discard(nullptr);
        Skarrow_AndroidAdNetworkPlugin_ResetForTests(nullptr);
        Skarrow_AdConfig_Forget(nullptr);
        SkarrowTests_ScriptedDevice_Remove(nullptr);
        Skarrow_AdConfig_set_Identifiers(nullptr, nullptr);
        SetRuntimePlatformForTests(-1);
        SkarrowTestRecord::Calls().clear();
        Skarrow_InterstitialManager_ResetForTests(nullptr);
        SkarrowEngineTest::TearDown();
        GetNotificationCenter().Reset();
    }
    // Call this before asking for an adapter or a facade, because the platform decides what they
    // do or make.
    static void OnPlatform(int32_t platform)
    {
        SetRuntimePlatformForTests(platform);
        // The scripted device takes the same variant that the Android key is configured under in
        // SetUp (AdConfigAndroidVariantA).
        SkarrowTests_ScriptedDevice_Statics(TestClass("ScriptedDevice"))->VariantA = true;
    }
    // Each handler writes its name and the provider to the shared record, for example
    // "cached(AndroidAds);". Call it once for an adapter: a second call would add six more
    // handlers and double the entries.
    static void Listen(Skarrow_AndroidAdAdapter_t* adapter)
    {
        // The events belong to the base type. The cast relies on the adapter's object starting
        // with the base's fields.
        auto* base = reinterpret_cast<Skarrow_InterstitialProvider_t*>(adapter);
        Skarrow_InterstitialProvider_add_AdCached(base, SkarrowTests_InterstitialProbe_Handler(qorv::codegen::NewString("cached"), nullptr), nullptr);
        Skarrow_InterstitialProvider_add_AdFailedToCache(base, SkarrowTests_InterstitialProbe_Handler(qorv::codegen::NewString("failed"), nullptr), nullptr);
        Skarrow_InterstitialProvider_add_AdClosed(base, SkarrowTests_InterstitialProbe_Handler(qorv::codegen::NewString("closed"), nullptr), nullptr);
        Skarrow_InterstitialProvider_add_AdShown(base, SkarrowTests_InterstitialProbe_Handler(qorv::codegen::NewString("shown"), nullptr), nullptr);
        Skarrow_InterstitialProvider_add_AdFailedToShow(base, SkarrowTests_InterstitialProbe_Handler(qorv::codegen::NewString("showFailed"), nullptr), nullptr);
        Skarrow_InterstitialProvider_add_AdClicked(base, SkarrowTests_InterstitialProbe_Handler(qorv::codegen::NewString("clicked"), nullptr), nullptr);
    }
    static bool Busy(Skarrow_AndroidAdAdapter_t* adapter)
    {
        return Skarrow_InterstitialProvider_get_IsBusy(reinterpret_cast<Skarrow_InterstitialProvider_t*>(adapter), nullptr);
    }
};

// The reminder is today at 19:00 local time, also when that time has passed (23:30) and just
// after midnight.
TEST_F(PlatformFacades, TheReminderIsTodayAtSevenInTheEvening)
{
    SetUtcClockOverride(&TestClock);
    // 23:30 is the telling case: a rule that took the next 19:00 would answer 11 June instead of
    // 10 June. 19:00 itself is the boundary, and 0:01 would show a slip into the day before.
    const int cases[][2] = {{23, 30}, {6, 0}, {19, 0}, {0, 1}};
    for (const auto& at : cases)
    {
        SCOPED_TRACE(std::to_string(at[0]) + ":" + std::to_string(at[1]));
        // The product is formed in 64 bits. This date is about 1.78 billion seconds after 1970, so
        // roughly 1.78e18 nanoseconds, which still fits below the limit of about 9.2e18.
        g_Now = LocalSeconds(2026, 6, 10, at[0], at[1]) * kNanosecondsPerSecond;
        System_DateTime_t reminder = Skarrow_LocalNotifications_GetReminderTime(nullptr);
        EXPECT_EQ(System_DateTime_get_Year(&reminder, nullptr), 2026);
        EXPECT_EQ(System_DateTime_get_Month(&reminder, nullptr), 6);
        EXPECT_EQ(System_DateTime_get_Day(&reminder, nullptr), 10);
        EXPECT_EQ(System_DateTime_get_Hour(&reminder, nullptr), 19);
        EXPECT_EQ(System_DateTime_get_Minute(&reminder, nullptr), 0);
        // 2 is DateTimeKind.Local, 1 would be Utc. On a machine set to UTC the hour alone could
        // not tell the two apart.
        EXPECT_EQ(System_DateTime_get_Kind(&reminder, nullptr), 2) << "local time";
    }
}

// The facade makes the platform's provider once: Android's on 11, the iPhone's on 8, the fallback
// elsewhere.
TEST_F(PlatformFacades, TheFacadeMakesThePlatformsProviderOnce)
{
    const std::pair<int32_t, const char*> cases[] = {
        {11, "AndroidLocalNotificationProvider"}, {8, "IOSLocalNotificationProvider"},
        {2, "FallbackLocalNotificationProvider"}, {20, "FallbackLocalNotificationProvider"}};
    for (const auto& [platform, provider] : cases)
    {
        SCOPED_TRACE(platform);
        // Without this the facade of the previous case would still be there with its provider, and
        // the null check below would fail.
        Skarrow_LocalNotifications_Discard(nullptr);
        SetRuntimePlatformForTests(platform);
        // Asking for the provider does not make it; only get_Instance does.
        EXPECT_EQ(Skarrow_LocalNotifications_get_Platform(nullptr), nullptr);
        Skarrow_LocalNotifications_t* facade = Skarrow_LocalNotifications_get_Instance(nullptr);
        ASSERT_NE(facade, nullptr);
        QorvObject* made = Skarrow_LocalNotifications_get_Platform(nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->klass, GameClass(provider));
        // Moves to a mobile platform other than the case's own: 8 becomes 11, while 11, 2 and 20
        // become 8. A provider chosen again would then be another object of another class, and the
        // pointer comparison below would catch it.
        SetRuntimePlatformForTests(platform == 8 ? 11 : 8);
        EXPECT_EQ(Skarrow_LocalNotifications_get_Instance(nullptr), facade);
        EXPECT_EQ(Skarrow_LocalNotifications_get_Platform(nullptr), made) << "made once";
    }
}

// On the iPhone the adapter is unavailable although the network's key is configured, so Initialize
// never initialises the plug-in; its queries answer false.
TEST_F(PlatformFacades, OnTheIPhoneTheAndroidAdapterStaysIdle)
{
    OnPlatform(8);
    Skarrow_AndroidAdAdapter_t* adapter = Skarrow_AndroidAdAdapter_get_Instance(nullptr);
    EXPECT_FALSE(Skarrow_AndroidAdAdapter_IsAvailable(nullptr));
    Skarrow_AndroidAdAdapter_Initialize(adapter, nullptr);
    EXPECT_FALSE(Skarrow_AndroidAdAdapter_get_IsInitialized(adapter, nullptr));
    EXPECT_FALSE(Skarrow_AndroidAdNetworkPlugin_IsInitialized(nullptr));
    EXPECT_EQ(CountGameObjectsNamed("AndroidAdNetworkPlugin"), 0);
    EXPECT_FALSE(Skarrow_AndroidAdAdapter_IsReady(adapter, nullptr));
    EXPECT_FALSE(Skarrow_AndroidAdAdapter_Show(adapter, nullptr));
    // A load that was never sent gets no answer to clear the busy flag, so the flag must not be
    // raised here at all.
    Skarrow_AndroidAdAdapter_Load(adapter, nullptr);
    EXPECT_FALSE(Busy(adapter));
}

// On Android with the key the adapter initialises the plug-in once; a load makes it busy until an
// answer; clicked, cached, failed and closed clear the flag, shown leaves it; event F is not heard.
TEST_F(PlatformFacades, OnAndroidTheFacadesEventsBecomeTheAdaptersEvents)
{
    OnPlatform(11);
    EXPECT_TRUE(Skarrow_AndroidAdAdapter_IsAvailable(nullptr));
    Skarrow_AndroidAdAdapter_t* adapter = Skarrow_AndroidAdAdapter_get_Instance(nullptr);
    // The handlers are added before Initialize, so an event raised during the initialisation would
    // be recorded too.
    Listen(adapter);
    Skarrow_AndroidAdAdapter_Initialize(adapter, nullptr);
    // The repeated call is part of the test. If it subscribed to the plug-in again, each event
    // below would be recorded twice.
    Skarrow_AndroidAdAdapter_Initialize(adapter, nullptr);
    ASSERT_TRUE(Skarrow_AndroidAdAdapter_get_IsInitialized(adapter, nullptr));
    ASSERT_TRUE(Skarrow_AndroidAdNetworkPlugin_IsInitialized(nullptr));
    // The test takes the bridge the plug-in holds in its static fields and raises the events on it
    // directly, so no real network is needed.
    auto* bridge = reinterpret_cast<Skarrow_AndroidAdNetworkBridge_t*>(
        Skarrow_AndroidAdNetworkPlugin_Statics(GameClass("AndroidAdNetworkPlugin"))->implementation);
    ASSERT_NE(bridge, nullptr);

    // One event raised on the bridge, the exact record it must leave, and the busy flag expected
    // afterwards.
    struct Step
    {
        void (*raise)(Skarrow_AndroidAdNetworkBridge_t*, QorvString*, const QorvMethod*);
        const char* calls;
        bool busyAfter;
    };
    const Step steps[] = {
        {Skarrow_AndroidAdNetworkBridge_RaiseEventE, "shown(AndroidAds);", true},
        {Skarrow_AndroidAdNetworkBridge_RaiseEventB, "cached(AndroidAds);", false},
        {Skarrow_AndroidAdNetworkBridge_RaiseEventC, "failed(AndroidAds);", false},
        {Skarrow_AndroidAdNetworkBridge_RaiseEventD, "closed(AndroidAds);", false},
        {Skarrow_AndroidAdNetworkBridge_RaiseEventA, "clicked(AndroidAds);", false},
        {Skarrow_AndroidAdNetworkBridge_RaiseEventF, "", true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.calls);
        SkarrowTestRecord::Calls().clear();
        // Each step loads first, so the flag is known to be true before the event. Without that, a
        // false afterwards would prove nothing. For event C the flag goes from true to false and
        // the record reads "failed(AndroidAds);".
        Skarrow_AndroidAdAdapter_Load(adapter, nullptr);
        EXPECT_TRUE(Busy(adapter));
        step.raise(bridge, qorv::codegen::NewString("x"), nullptr);
        EXPECT_EQ(SkarrowTestRecord::Calls(), step.calls) << "each handler once";
        EXPECT_EQ(Busy(adapter), step.busyAfter);
        // Shown and event F leave the flag set. It is cleared by hand so that the next step's load
        // starts from an idle adapter.
        reinterpret_cast<Skarrow_InterstitialProvider_t*>(adapter)->busy = false;
    }
}
// The scene's start-up lists the Android-only network with the other interstitial networks: on
// the iPhone it stays out of the interstitial manager's choice silently and never initialises the
// plug-in; on Android with its key (the only configured network here) the manager attaches and
// initialises it.
TEST_F(PlatformFacades, TheStartupListsTheAndroidNetworkIdleOnTheIPhone)
{
    for (int32_t platform : {8, 11})
    {
        SCOPED_TRACE(platform);
        OnPlatform(platform);
        // Both platforms run in one test body, so what the fixture resets between tests must be
        // reset here between the rounds. The log is cleared too, so its counts cover one platform
        // only.
        Skarrow_AndroidAdNetworkPlugin_ResetForTests(nullptr);
        Skarrow_AndroidAdAdapter_Discard(nullptr);
        Skarrow_InterstitialManager_ResetForTests(nullptr);
        m_Log.Clear();
        // The networks are registered before the manager starts, so that they are there when it
        // makes its choice.
        Skarrow_AdNetworksStartup_RegisterNetworks(nullptr);
        Skarrow_InterstitialManager_set_AdsForEveryone(true, nullptr);
        Skarrow_InterstitialManager_Start(Skarrow_InterstitialManager_get_Instance(nullptr), nullptr);
        // The frames give a late initialisation time to happen, so the check on the iPhone covers
        // more than the moment of the start.
        for (int32_t i = 0; i < 3; ++i)
            RunFrames(1);
        Skarrow_AndroidAdAdapter_t* adapter = Skarrow_AndroidAdAdapter_get_Instance(nullptr);
        EXPECT_EQ(Skarrow_AndroidAdAdapter_get_IsInitialized(adapter, nullptr), platform == 11);
        EXPECT_EQ(Skarrow_AndroidAdNetworkPlugin_IsInitialized(nullptr), platform == 11);
        EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
        EXPECT_EQ(m_Log.Count(kLogTypeWarning), 0u);
    }
}
// The scene's start of the local notifications makes the facade and its provider and cancels
// what is scheduled, at the start and at each return from the background, not when the game goes
// to the background.
TEST_F(PlatformFacades, TheStartupCancelsTheScheduledNotificationsAtStartAndResume)
{
    OnPlatform(8);
    // Needs a facade that already exists, as get_Platform is null before that. The cast to the
    // iPhone's provider holds only because the test runs on platform 8.
    auto schedule = [](const char* body) {
        System_DateTime_t fire = Skarrow_LocalNotifications_GetReminderTime(nullptr);
        // The reminder is today's 19:00 and may already have passed, since this test uses the real
        // clock. A day more puts it in the future at any hour: at 23:30 the plain reminder is 4.5
        // hours old, the moved one 19.5 hours ahead.
        fire = System_DateTime_AddSeconds(&fire, 86400.0, nullptr);
        Skarrow_IOSLocalNotificationProvider_Schedule(
            reinterpret_cast<Skarrow_IOSLocalNotificationProvider_t*>(Skarrow_LocalNotifications_get_Platform(nullptr)), fire,
            qorv::codegen::NewString("Play"), qorv::codegen::NewString(body), nullptr, nullptr);
    };
    Skarrow_LocalNotifications_get_Instance(nullptr);
    schedule("first");
    schedule("second");
    // Proves that there is something to cancel, so that the empty list further down means
    // something.
    ASSERT_EQ(GetNotificationCenter().GetScheduledNotifications().size(), 2u);

    // Leaves no provider behind, so the one found after the frame must have been made by the
    // start-up component.
    Skarrow_LocalNotifications_Discard(nullptr);
    GameObject* go = CreateGameObject("Game Services", "Transform", nullptr);
    EngineString error;
    auto* startup = reinterpret_cast<Skarrow_LocalNotificationsStartup_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*go, GameClass("LocalNotificationsStartup"), &error)));
    ASSERT_TRUE(error.empty()) << error.c_str();
    // The component's start code runs in this frame, not when the component is added.
    RunFrames(1);
    EXPECT_NE(Skarrow_LocalNotifications_get_Platform(nullptr), nullptr) << "the start made the provider";
    EXPECT_TRUE(GetNotificationCenter().GetScheduledNotifications().empty());

    schedule("while away");
    // The engine's pause message is called directly: true on the way to the background, false on
    // the return. The single notification must survive the first call and be gone after the
    // second.
    Skarrow_LocalNotificationsStartup_OnApplicationPause(startup, true, nullptr);
    EXPECT_EQ(GetNotificationCenter().GetScheduledNotifications().size(), 1u) << "going away keeps them";
    Skarrow_LocalNotificationsStartup_OnApplicationPause(startup, false, nullptr);
    EXPECT_TRUE(GetNotificationCenter().GetScheduledNotifications().empty());
}
} // namespace platformfacades_tests
