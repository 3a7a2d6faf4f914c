// Skarrow.GameBootstrap (GameBootstrap.decl): the start-up sequence, the frame tick and the
// simulated hitches, the settings refresh, the lifecycle messages, the social state handler with
// the Game Center reward, the first launch, the legacy audio preferences and the legacy board.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/GameBootstrapCalls.h"
#include "Managed/Skarrow/Screens/Common/GameBootstrapRules.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CountryGroups.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/AdPlacementTimers.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/EventLoggerHooks.h"
#include "Skarrow/ItemFlags.h"
#include "Skarrow/OnlineConfigCache.h"
#include "Skarrow/PurchaseLayer.h"
#include "Skarrow/RunEventsListener.h"
#include "Skarrow/GameBootstrap.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/Http.h"
#include "Skarrow/LocalNotificationsStartup.h"
#include "Skarrow/OnlineServiceClient.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/NoticeManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RequestFactory.h"
#include "Skarrow/RunStartSteps.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/UserSettings.h"
#include "Skarrow/VideoAdsManager.h"
#include "Skarrow/WordHunt.h"
#include "Skarrow/WeeklyRewardSchedule.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/QualitySettings.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Device.h"
#include "mscorlib/Action.h"
#include "mscorlib/Action_1.h"
#include "Skarrow/GenericInstances.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/Type.h"
#include "Skarrow/GameBootstrap.usages.h"

using qorv::codegen::NullCheck;

namespace GameBootstrapStart
{
using Bootstrap = Skarrow_GameBootstrap_t;

// Copies the shared bucket bounds into a newly allocated managed array. The constructor calls it
// once for each of its four fields, so writing to one table cannot change another.
QorvArray* BucketTable()
{
    constexpr int32_t count = int32_t(std::size(bootstraprules::kBucketBounds));
    QorvArray* table = qorv::codegen::NewArray(qorv_defaults.int32Class, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<int32_t>(table, i) = bootstraprules::kBucketBounds[i];
    return table;
}

bool PrefHasKey(const char* key)
{
    return VexelEngine_PlayerPrefs_HasKey_Wrapper(SkarrowBootstrap::Text(key), nullptr);
}
} // namespace GameBootstrapStart

extern "C" void Skarrow_GameBootstrap_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_cctor);
    auto* statics = Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"));
    QorvArray* generations = qorv::codegen::NewArray(qorv_defaults.int32Class, 1);
    // The one listed generation. ApplyAntiAliasing hands this table to its rule together with the
    // device's own generation.
    qorv::codegen::ArrayElement<int32_t>(generations, 0) = 10;
    statics->antiAliasingGenerations = generations;
    // Now minus negative infinity is positive infinity, more than any finite interval, so elapsed
    // time measured from this mark is long enough on the first check, even right after launch.
    statics->lastSettingsRefresh = -std::numeric_limits<float>::infinity();
    statics->frameTick = nullptr;
    statics->firstFramesRendered = nullptr;
    statics->loginCallback = nullptr;
}

extern "C" void Skarrow_GameBootstrap_ctor(GameBootstrapStart::Bootstrap* self, const QorvMethod*)
{
    NullCheck(self);
    self->keyBuckets = GameBootstrapStart::BucketTable();
    self->consumable1Buckets = GameBootstrapStart::BucketTable();
    self->consumable3Buckets = GameBootstrapStart::BucketTable();
    self->consumable15Buckets = GameBootstrapStart::BucketTable();
}

// Hands out the array itself, not a copy: a caller that writes to it changes this object's
// buckets.
extern "C" QorvArray* Skarrow_GameBootstrap_get_KeyBuckets(GameBootstrapStart::Bootstrap* self, const QorvMethod*)
{
    return NullCheck(self)->keyBuckets;
}

// The event is static and does not belong to an instance. A handler stays subscribed, and its
// target stays reachable, until it is removed or ResetStatics clears the field.
extern "C" void Skarrow_GameBootstrap_add_FrameTick(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_add_FrameTick);
    SkarrowEvents::Add(Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"))->frameTick, handler);
}

extern "C" void Skarrow_GameBootstrap_remove_FrameTick(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_remove_FrameTick);
    SkarrowEvents::Remove(Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"))->frameTick, handler);
}

// There is one slot, not a list: a second caller replaces the first one's callback.
// OnSocialStateChanged calls it on each state change and does not clear it, so it stays until it
// is replaced or reset.
extern "C" void Skarrow_GameBootstrap_SetLoginCallback(System_Action_1_Boolean_t* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_SetLoginCallback);
    Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"))->loginCallback = callback;
}

extern "C" void Skarrow_GameBootstrap_ResetLoginCallback(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_ResetLoginCallback);
    Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"))->loginCallback = nullptr;
}

// Writes the two keys that MigrateAudioPrefs reads, where zero means off and any other value means
// on. The values reach the user settings when that migration next runs.
extern "C" void Skarrow_GameBootstrap_SaveLegacyAudioPrefs(int32_t sound, int32_t music, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_SaveLegacyAudioPrefs);
    VexelEngine_PlayerPrefs_SetInt(QORV_STRING("sound_setting"), sound, nullptr);
    VexelEngine_PlayerPrefs_SetInt(QORV_STRING("music_setting"), music, nullptr);
}

// Removes three keys although the migration reads two: the value under "audio_setting" is dropped
// without being carried over.
extern "C" void Skarrow_GameBootstrap_DeleteLegacyAudioPrefs(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_DeleteLegacyAudioPrefs);
    for (QorvString* key : {QORV_STRING("sound_setting"), QORV_STRING("music_setting"), QORV_STRING("audio_setting")})
        if (VexelEngine_PlayerPrefs_HasKey_Wrapper(key, nullptr))
            VexelEngine_PlayerPrefs_DeleteKey_Wrapper(key, nullptr);
}

// Messages go to the error log, not to the plain log that Start writes to when it finishes.
extern "C" void Skarrow_GameBootstrap_Log(QorvString* message, VexelEngine_Object_t* context, const QorvMethod*)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(message), context, nullptr);
}

// Puts the changing statics back to their first state and leaves the anti-aliasing table alone.
// The weekly reward handler is forgotten here, not taken off the profile's ProfileChanged, so
// FollowProfileForWeeklyReward cannot remove it afterwards; this reset belongs with a profile that
// is made again too.
extern "C" void Skarrow_GameBootstrap_ResetStatics(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_ResetStatics);
    auto* statics = Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"));
    statics->lastSettingsRefresh = -std::numeric_limits<float>::infinity();
    statics->frameTick = nullptr;
    statics->firstFramesRendered = nullptr;
    statics->loginCallback = nullptr;
    statics->weeklyRewardHandler = nullptr;
}

// Runs the whole start-up in a fixed order, because several steps use what an earlier one has set
// up. Check the callees before moving a line: some of them look up services through static holders
// and return early, or log an error, when the service is not there yet.
extern "C" void Skarrow_GameBootstrap_Start(GameBootstrapStart::Bootstrap* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_Start);
    NullCheck(self);
    Skarrow_DeviceUtility_Init(nullptr);
    VexelEngine_Application_set_targetFrameRate_Wrapper(60, nullptr);
    // Update, the pause message and the delegates bound to this component must go on working after
    // a scene change, so its game object is kept across loads.
    VexelEngine_Object_DontDestroyOnLoad_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(
            VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr)),
        nullptr);
    // English is loaded whatever the device's locale says; in this class the locale decides the
    // country code alone.
    Skarrow_Strings_LoadLanguage(QORV_STRING("English"), nullptr);
    // The session has to be open before SendDailyReports further down, since events are accepted
    // only while a session runs.
    Skarrow_GameBootstrap_StartAnalyticsSession(nullptr);
    Skarrow_GameBootstrap_ConfigureServices(nullptr);
    // Must come before StartSocial, which may call OnSocialStateChanged at once; that handler
    // looks for the competition service and logs an error if the holder is empty.
    Skarrow_GameBootstrap_RestoreCompetition(nullptr);
    Skarrow_GameBootstrap_RefreshOnlineSettingsIfDue(nullptr);
    Skarrow_TimedEventManager_Init(Skarrow_TimedEventManager_get_Instance(nullptr), nullptr);
    Skarrow_RunStartSteps_Init(nullptr);
    Skarrow_GameBootstrap_RegisterHandlers(self, nullptr);
    Skarrow_GameBootstrap_ApplyAntiAliasing(nullptr);
    Skarrow_GameBootstrap_MigrateAudioPrefs(nullptr);
    Skarrow_PurchaseLayer_SetUpAndroidStore(nullptr);
    Skarrow_GameBootstrap_StartSocial(self, nullptr);
    Skarrow_StoreManager_EnsureCreated(nullptr);
    // The notices of the store's packs and offers: the currency shop buys the pack whose notice opens.
    Skarrow_NoticeManager_Create(nullptr);
    Skarrow_GameBootstrap_InitLocalNotifications(nullptr);
    Skarrow_GameBootstrap_HandleFirstLaunch(nullptr);
    Skarrow_GameBootstrap_SendDailyReports(self, nullptr);
    Skarrow_GameBootstrap_GrantLegacyBoard(nullptr);
    Skarrow_ItemFlags_Initialize(Skarrow_ItemFlags_get_Instance(nullptr), nullptr);
    Skarrow_OnlineConfigCache_Initialize(Skarrow_OnlineConfigCache_get_Instance(nullptr), nullptr);
    Skarrow_GameBootstrap_FollowProfileForWeeklyReward(nullptr);
    Skarrow_EventLogger_Initialize(false, nullptr);
    Skarrow_EventLoggerHooks_Initialize(nullptr);
    Skarrow_GameBootstrap_CreateRunEventsHost(nullptr);
    Skarrow_AdPlacementTimers_Initialize(nullptr);
    Skarrow_GameBootstrap_ListenToRemoteNotifications(self, nullptr);
    Skarrow_GameBootstrap_StartFirstFramesRoutine(self, nullptr);
    Skarrow_GameLog_Log(reinterpret_cast<QorvObject*>(QORV_STRING("GameBootstrap: the game's services are started")),
                        nullptr, nullptr);
}

// Called from Start and again on each return from a pause, because pausing ends the session. The
// player id is read anew each time.
extern "C" void Skarrow_GameBootstrap_StartAnalyticsSession(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_StartAnalyticsSession);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_AnalyticsTracker_StartSession(QORV_STRING("skarrow-analytics"),
                                          Skarrow_PlayerProfile_get_PlayerId(NullCheck(profile), nullptr), nullptr);
}

// Sets the HTTP defaults and the client context before the next steps of Start create the online
// service client and may begin a settings fetch.
extern "C" void Skarrow_GameBootstrap_ConfigureServices(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_ConfigureServices);
    Skarrow_Http_set_DefaultTimeout(10.0f, nullptr);
    Skarrow_Http_CleanCache(6, 2419200.0f, nullptr);
    Skarrow_RequestFactory_SetClientContext(QORV_STRING("skarrow"), nullptr);
}

// Gives the region of the device's locale in capitals, so "de" becomes "DE", and falls back to
// "US" when no region can be found. RestoreCompetition passes the result to the online client.
extern "C" QorvString* Skarrow_GameBootstrap_CountryCode(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_CountryCode);
    std::string region =
        SkarrowBootstrap::Utf8(Skarrow_CountryGroups_RegionFromLocale(Skarrow_DeviceUtility_GetLocale(nullptr), nullptr));
    if (region.empty())
        return QORV_STRING("US");
    // Only the ASCII letters a to z are changed: 'd' is 100, less 97 plus 65 is 68, 'D'. The bytes
    // of longer UTF-8 characters lie outside that range and pass through untouched, and the result
    // does not depend on the C locale.
    for (char& c : region)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return SkarrowBootstrap::Text(region);
}

extern "C" void Skarrow_GameBootstrap_RestoreCompetition(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_RestoreCompetition);
    // A service already in the holder is kept, so running Start again does not replace the object
    // that other code may be using.
    if (Skarrow_TournamentServiceHolder_get_Instance(nullptr) != nullptr)
        return;
    Skarrow_PlayerProfile_t* profile = NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr));
    auto* client = qorv::codegen::New<Skarrow_OnlineServiceClient_t>(QORV_CLASS("Skarrow.OnlineServiceClient"));
    // Country, level and high score are given to the client as they stand now; nothing in this
    // class passes on later changes.
    Skarrow_OnlineServiceClient_ctor(client, Skarrow_GameBootstrap_CountryCode(nullptr),
                                     Skarrow_PlayerProfile_get_PlayerLevel(profile, nullptr),
                                     Skarrow_PlayerProfile_get_Highscore(profile, nullptr), nullptr);
    auto* service = qorv::codegen::New<Skarrow_TournamentService_t>(QORV_CLASS("Skarrow.TournamentService"));
    Skarrow_TournamentService_ctor(service, Skarrow_PlayerProfile_get_PlayerId(profile, nullptr), client, nullptr);
    // From here on OnSocialStateChanged can find the service through the holder.
    Skarrow_TournamentServiceHolder_Initialize(service, nullptr);
}

// Called at start-up and on each return from a pause. The interval is itself an online setting, so
// a newly fetched value takes effect at the next call, not during the one that fetched it.
extern "C" void Skarrow_GameBootstrap_RefreshOnlineSettingsIfDue(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_RefreshOnlineSettingsIfDue);
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    QorvString* setting = nullptr;
    // Stays empty when the setting is missing, which lets the parser tell a missing key from a key
    // with empty text.
    std::optional<std::string> text;
    if (Skarrow_OnlineSettings_TryGetValue(settings, QORV_STRING("settings_refresh_interval"), &setting, nullptr))
        text = SkarrowBootstrap::Utf8(setting);
    // The view points into text, which therefore has to live until the parser has returned.
    const bootstraprules::RefreshInterval interval =
        bootstraprules::ParseRefreshInterval(text ? std::optional<std::string_view>(*text) : std::nullopt);
    // A bad interval is reported but does not stop the refresh: interval.seconds is used below in
    // either case.
    if (!interval.error.empty())
        SkarrowBootstrap::Error(interval.error);
    // This clock counts from the start of the game and the mark lives in a static, so nothing
    // carries over to the next launch; each launch begins with no earlier refresh.
    const float now = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
    auto* statics = Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"));
    if (bootstraprules::SettingsRefreshDue(now, interval.seconds, statics->lastSettingsRefresh))
    {
        // The mark is set before the fetch and does not wait for its result. A fetch that fails,
        // or one that was already running, therefore also counts, and the next try waits for the
        // interval.
        statics->lastSettingsRefresh = now;
        // Keeps a second fetch from being started on top of one still under way.
        if (!Skarrow_OnlineSettings_get_IsFetching(settings, nullptr))
            Skarrow_OnlineSettings_Fetch(settings, nullptr);
        // Start reaches this before its own call to StoreManager_EnsureCreated, so the readiness
        // check has to come before the instance is used.
        if (Skarrow_StoreManager_get_IsReady(nullptr))
            Skarrow_StoreManager_RefreshProducts(Skarrow_StoreManager_get_Instance(nullptr), nullptr);
    }
    else if (Skarrow_StoreManager_get_IsReady(nullptr))
    {
        Skarrow_StoreManager_t* store = Skarrow_StoreManager_get_Instance(nullptr);
        // Between refreshes the products are asked for only while they are still not loaded. This
        // catches up when the store was not ready at the last due refresh, without waiting for the
        // next one.
        if (!Skarrow_StoreManager_get_ProductsLoaded(store, nullptr))
            Skarrow_StoreManager_RefreshProducts(store, nullptr);
    }
}

// Subscribes this component to the settings' Updated event. Each call makes and adds a new
// delegate while settingsHandler remembers just the last, so a second call would have every update
// send its reports twice.
extern "C" void Skarrow_GameBootstrap_RegisterHandlers(GameBootstrapStart::Bootstrap* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_RegisterHandlers);
    auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(handler, reinterpret_cast<QorvObject*>(NullCheck(self)),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameBootstrap::OnSettingsUpdated")), nullptr);
    self->settingsHandler = handler;
    Skarrow_OnlineSettings_add_Updated(Skarrow_OnlineSettings_get_Instance(nullptr), handler, nullptr);
}

// Runs when online settings have been updated, not at a fixed point of the start-up, so it can
// happen several times in one launch.
extern "C" void Skarrow_GameBootstrap_OnSettingsUpdated(GameBootstrapStart::Bootstrap*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_OnSettingsUpdated);
    Skarrow_GameBootstrap_SendRegionReport(true, nullptr);
    Skarrow_GameBootstrap_SendDailyLoggerReports(nullptr);
}

extern "C" void Skarrow_GameBootstrap_ApplyAntiAliasing(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_ApplyAntiAliasing);
    QorvArray* generations = Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"))->antiAliasingGenerations;
    const int32_t generation = VexelEngine_iOS_Device_get_generation_Wrapper(nullptr);
    // A missing table counts as an empty one.
    const int32_t count = generations == nullptr ? 0 : int32_t(generations->maxLength);
    // An empty array has no element 0 whose address could be taken, so the span is built from a
    // null pointer and length 0 instead.
    const std::span<const int32_t> listed(count == 0 ? nullptr : &qorv::codegen::ArrayElement<int32_t>(generations, 0),
                                          size_t(count));
    // Devices that the rule turns down keep whatever level the quality settings already have.
    if (bootstraprules::GetsAntiAliasing(generation, listed))
        VexelEngine_QualitySettings_set_antiAliasing_Wrapper(2, nullptr);
}

// Moves the old sound and music preferences into the user settings and then deletes them. The
// deletion makes this a one-time step: were the keys left, each launch would overwrite the
// player's newer choice with the old one.
extern "C" void Skarrow_GameBootstrap_MigrateAudioPrefs(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_MigrateAudioPrefs);
    // With the flag set, the old keys are neither read nor deleted, so a later run without it can
    // still migrate them.
    if (Skarrow_PurchaseLayer_get_StaticFlag(nullptr))
        return;
    // The key check matters because the default of 1 would otherwise switch sound on for a player
    // who has no old preference. A stored 0 gives off, a stored 1 gives on.
    if (VexelEngine_PlayerPrefs_HasKey_Wrapper(QORV_STRING("sound_setting"), nullptr))
        Skarrow_UserSettings_set_SoundEnabled(
            VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(QORV_STRING("sound_setting"), 1, nullptr) != 0, nullptr);
    if (VexelEngine_PlayerPrefs_HasKey_Wrapper(QORV_STRING("music_setting"), nullptr))
        Skarrow_UserSettings_set_MusicEnabled(
            VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(QORV_STRING("music_setting"), 1, nullptr) != 0, nullptr);
    // Has to stay last, after both values have been read.
    Skarrow_GameBootstrap_DeleteLegacyAudioPrefs(nullptr);
}

extern "C" void Skarrow_GameBootstrap_StartSocial(GameBootstrapStart::Bootstrap* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_StartSocial);
    // Runs before the instance is looked up, so that the lookup can find a manager whose host was
    // made just now.
    Skarrow_SocialManager_EnsureHost(nullptr);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    if (social == nullptr)
        return;
    auto* handler = qorv::codegen::New<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"));
    System_Action_1_ctor_Boolean(handler, reinterpret_cast<QorvObject*>(NullCheck(self)),
                                 reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameBootstrap::OnSocialStateChanged")),
                                 QORV_METHOD("System.Action<System.Boolean>::.ctor"));
    self->socialStateHandler = handler;
    // Subscribing comes before the connection check below, so a change cannot slip through between
    // the two.
    Skarrow_SocialManager_add_StateChanged(social, handler, nullptr);
    // A connection made before the subscription raised its event too early for this handler, so
    // the handler is called by hand to catch up.
    if (Skarrow_SocialManager_get_IsConnected(social, nullptr))
        Skarrow_GameBootstrap_OnSocialStateChanged(self, true, nullptr);
}

// Makes the weekly reward schedule refresh on each profile change. The old handler is taken off
// before the new one goes on, so two calls with the same profile leave one refresh in the list,
// not two.
extern "C" void Skarrow_GameBootstrap_FollowProfileForWeeklyReward(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_FollowProfileForWeeklyReward);
    auto* statics = Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"));
    Skarrow_PlayerProfile_t* profile = NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr));
    Skarrow_WeeklyRewardSchedule_t* schedule = Skarrow_WeeklyRewardSchedule_get_Instance(nullptr);
    // A new profile or schedule (tests make both again) gets a handler of its own.
    if (statics->weeklyRewardHandler != nullptr)
        profile->ProfileChanged = reinterpret_cast<System_Action_t*>(qorv::codegen::RemoveDelegate(
            reinterpret_cast<QorvDelegate*>(profile->ProfileChanged),
            reinterpret_cast<QorvDelegate*>(statics->weeklyRewardHandler)));
    auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    // The delegate is bound to the schedule that exists now, which is why an old handler cannot
    // simply be used again after the schedule has been replaced.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(schedule),
                                     QORV_METHOD("Skarrow.WeeklyRewardSchedule::Refresh"));
    statics->weeklyRewardHandler = handler;
    // Combining gives back a new delegate and leaves the old one as it was, so the result must be
    // stored in the field or the subscription is lost.
    profile->ProfileChanged = reinterpret_cast<System_Action_t*>(qorv::codegen::CombineDelegates(
        reinterpret_cast<QorvDelegate*>(profile->ProfileChanged), reinterpret_cast<QorvDelegate*>(handler)));
}

extern "C" void Skarrow_GameBootstrap_CreateRunEventsHost(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_CreateRunEventsHost);
    // One listener is enough: a second Start finds the current one and adds no other host.
    if (Skarrow_RunEventsListener_get_Current(nullptr) != nullptr)
        return;
    auto* host = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(host, QORV_STRING("RunEventsListener"), nullptr);
    // The listener must outlive scene changes, so its host is kept across loads like the
    // bootstrap's own object.
    VexelEngine_Object_DontDestroyOnLoad_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(host), nullptr);
    // AddComponent takes a managed type object, which is obtained here from the runtime class.
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("Skarrow.RunEventsListener"))));
    auto* listener = reinterpret_cast<Skarrow_RunEventsListener_t*>(
        VexelEngine_GameObject_AddComponent_System_Type(host, type, nullptr));
    if (listener != nullptr)
        Skarrow_RunEventsListener_Initialize(listener, nullptr);
}

// Reached through the manager's event and straight from StartSocial. The bool argument is ignored:
// the states of Facebook and Game Center are read from the manager itself.
extern "C" void Skarrow_GameBootstrap_OnSocialStateChanged(GameBootstrapStart::Bootstrap*, bool, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_OnSocialStateChanged);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (social == nullptr || profile == nullptr)
        return;
    const bool facebook = Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr);
    // The callback is told whether a Facebook session is open, so a change that connects Game
    // Center alone passes false.
    if (System_Action_1_Boolean_t* callback = Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"))->loginCallback)
        SkarrowCallbacks::SafeInvoke<void>(callback, facebook);
    // The callback may have ended the social manager or the profile: look both up again.
    social = Skarrow_SocialManager_get_Instance(nullptr);
    profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (social == nullptr || profile == nullptr)
        return;
    // The rule weighs the Game Center login against the profile's flag, which records that the
    // reward has been paid.
    const int32_t reward =
        bootstraprules::GameCenterReward(Skarrow_SocialManager_get_IsGameCenterLoggedIn(social, nullptr),
                                         Skarrow_PlayerProfile_get_GameCenterConnectFlag(profile, nullptr));
    if (reward > 0)
    {
        // Coins and flag change together and before the save below. Without the flag, the next
        // state change could pay again: with 100 coins and a reward of 50, the balance would go to
        // 150 and then 200.
        Skarrow_PlayerProfile_set_Coins(profile, Skarrow_PlayerProfile_get_Coins(profile, nullptr) + reward, nullptr);
        Skarrow_PlayerProfile_set_GameCenterConnectFlag(profile, true, nullptr);
    }
    // Runs without a reward too, so a change that the login callback made to the profile is saved
    // as well.
    Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
    if (Skarrow_TournamentService_t* competition = Skarrow_TournamentServiceHolder_get_Instance(nullptr))
        Skarrow_TournamentService_RequestRefresh(competition, nullptr);
    else
        SkarrowBootstrap::Error("GameBootstrap: no competition service to notify");
}

// The counterpart of ScheduleLocalNotifications, which runs on pause and quit: notices scheduled
// for the time away are cancelled at start-up and on return.
extern "C" void Skarrow_GameBootstrap_InitLocalNotifications(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_InitLocalNotifications);
    Skarrow_LocalNotificationsStartup_CancelScheduled(nullptr);
}

// Writes the profile's first-launch data once. A missing key alone does not decide it; the
// platform and the profile's restored flag go into the rule as well.
extern "C" void Skarrow_GameBootstrap_HandleFirstLaunch(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_HandleFirstLaunch);
    const bool hasKey = VexelEngine_PlayerPrefs_HasKey_Wrapper(QORV_STRING("bootstrap_first_launch"), nullptr);
    if (!bootstraprules::IsFirstLaunch(
            hasKey, VexelEngine_Application_get_platform_Wrapper(nullptr),
            Skarrow_PlayerProfile_get_RestoredFlag(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr)))
        return;
    // Leaves the mark that later launches find, so that the start times and the first version
    // below are not overwritten.
    VexelEngine_PlayerPrefs_SetString(QORV_STRING("bootstrap_first_launch"), QORV_STRING("launched"), nullptr);
    Skarrow_PlayerProfile_t* profile = NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr));
    Skarrow_PlayerProfile_set_LaunchFlag(profile, false, nullptr);
    // The clock is read once, so both start-up times are exactly equal after a first launch.
    const System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
    Skarrow_PlayerProfile_set_FirstStartupTime(profile, now, nullptr);
    Skarrow_PlayerProfile_set_SecondStartupTime(profile, now, nullptr);
    Skarrow_PlayerProfile_set_FirstVersion(profile, Skarrow_DeviceUtility_GetBundleVersion(nullptr), nullptr);
}

// Decides once whether an old record earns the legacy board, and unlocks it if the rule agrees.
extern "C" void Skarrow_GameBootstrap_GrantLegacyBoard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_GrantLegacyBoard);
    if (GameBootstrapStart::PrefHasKey("bootstrap_legacy_board"))
        return;
    // The mark is set before the outcome is known and whatever it is. A player who does not
    // qualify now is not looked at again while the key exists.
    VexelEngine_PlayerPrefs_SetInt(QORV_STRING("bootstrap_legacy_board"), 1, nullptr);
    Skarrow_PlayerProfile_t* profile = NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr));
    const std::string record = SkarrowBootstrap::Utf8(
        Skarrow_PlayerProfile_get_LegacyRecordText(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr));
    // False stands for the key as it was on entry, where the early return has ruled out true.
    // Reading the key again here would find the mark just written.
    if (bootstraprules::GrantsLegacyBoard(false, record,
                                          Skarrow_PlayerProfile_IsBoardUnlocked(profile, bootstraprules::kLegacyBoard, nullptr)))
        Skarrow_PlayerProfile_UnlockBoard(profile, bootstraprules::kLegacyBoard, nullptr);
}

extern "C" void Skarrow_GameBootstrap_Update(GameBootstrapStart::Bootstrap*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_Update);
    // The handler list is read once into a local. Delegates do not change in place, so a handler
    // that unsubscribes during the tick affects the next frame's list, not this call.
    if (System_Action_t* handlers = SkarrowEvents::Read(Skarrow_GameBootstrap_Statics(QORV_CLASS("Skarrow.GameBootstrap"))->frameTick))
        SkarrowCallbacks::SafeInvoke<void>(handlers);
    Skarrow_GameBootstrap_SimulateHitch(nullptr);
}

// Runs at the end of each Update, after the tick handlers, and does nothing unless the debug flag
// is set.
extern "C" void Skarrow_GameBootstrap_SimulateHitch(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_SimulateHitch);
    if (!Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->simulateHitches)
        return;
    if (!bootstraprules::IsHitchSecond(VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr)))
        return;
    // The frame stalls for half a second of real time, measured on the steady clock, so that a
    // time manager whose clock stands still cannot hold the frame for ever.
    const auto start = std::chrono::steady_clock::now();
    // Spins instead of sleeping, so the calling thread stays busy and Update does not return until
    // 500 milliseconds have passed.
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500))
    {
    }
}

// The two branches mirror each other: pausing schedules notifications and ends the analytics
// session, and returning starts a new session and cancels those notifications.
extern "C" void Skarrow_GameBootstrap_OnApplicationPause(GameBootstrapStart::Bootstrap* self, bool paused, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_OnApplicationPause);
    NullCheck(self);
    if (paused)
    {
        // The reports go out while the session still runs: the analytics client drops the events
        // of an ended session, and the day's date would be stored for reports never sent.
        Skarrow_GameBootstrap_SendDailyReports(self, nullptr);
        Skarrow_GameBootstrap_ScheduleLocalNotifications(self, nullptr);
        // Like the daily reports, this has to go out before EndSession.
        Skarrow_GameBootstrap_SendFlagReport(nullptr);
        Skarrow_AnalyticsTracker_EndSession(nullptr);
        return;
    }
    // The pause closed the earlier session, so a new one is opened before the other steps of the
    // return.
    Skarrow_GameBootstrap_StartAnalyticsSession(nullptr);
    Skarrow_GameBootstrap_InitLocalNotifications(nullptr);
    // The word hunt may not exist at this point; then no word is requested and the rest of the
    // return goes on.
    if (Skarrow_WordHunt_t* hunt = Skarrow_WordHunt_get_Instance(nullptr))
        Skarrow_WordHunt_RequestWord(hunt, nullptr);
    // The game may have been away longer than the refresh interval, so the settings are checked
    // here as well as at start-up.
    Skarrow_GameBootstrap_RefreshOnlineSettingsIfDue(nullptr);
}

// Does less than pausing: it schedules the notifications and sends the flag report, but neither
// sends the daily reports nor ends the session.
extern "C" void Skarrow_GameBootstrap_OnApplicationQuit(GameBootstrapStart::Bootstrap* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_OnApplicationQuit);
    Skarrow_GameBootstrap_ScheduleLocalNotifications(NullCheck(self), nullptr);
    Skarrow_GameBootstrap_SendFlagReport(nullptr);
}

// Can be called repeatedly: once the ads are enabled, further calls neither enable them again nor
// request another ad. Without an ads manager nothing happens.
extern "C" void Skarrow_GameBootstrap_EnableVideoAds(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_EnableVideoAds);
    Skarrow_VideoAdsManager_t* ads = Skarrow_VideoAdsManager_get_Instance(nullptr);
    if (ads != nullptr && !Skarrow_VideoAdsManager_get_IsEnabled(ads, nullptr))
    {
        Skarrow_VideoAdsManager_Enable(ads, nullptr);
        Skarrow_VideoAdsManager_RequestAd(ads, nullptr);
    }
}
