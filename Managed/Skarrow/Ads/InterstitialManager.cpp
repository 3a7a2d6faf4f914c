// Skarrow.InterstitialManager, InterstitialPlacement and AdProviderConfig (InterstitialManager.decl):
// eligibility, the network selection and its fall-over, the fetch deadline, the show rules of
// InterstitialRules.h and the reports.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Ads/InterstitialRules.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/InterstitialPlacement.h"
#include "Skarrow/AdProviderConfig.h"
#include "Skarrow/InterstitialProvider.h"
#include "Skarrow/NativeAdData.h"
#include "Skarrow/NativeAdView.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/VideoAdsManager.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Random.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/InterstitialManager.usages.h"

using Interstitials = Skarrow_InterstitialManager_t;
using Adapter = Skarrow_InterstitialProvider_t;
using Config = Skarrow_AdProviderConfig_t;
using AdapterList = System_Collections_Generic_List_1_Skarrow_InterstitialProvider_t;
using AdapterListOps = qorv::corlib::ListOps<AdapterList, Adapter*>;
using ConfigList = System_Collections_Generic_List_1_Skarrow_AdProviderConfig_t;
using ConfigListOps = qorv::corlib::ListOps<ConfigList, Config*>;
using AdapterHandler = System_Action_1_Skarrow_InterstitialProvider_t;

namespace
{
// A tick is 100 nanoseconds, the unit of the .NET DateTime, so one second holds ten million of
// them.
constexpr int64_t kTicksPerSecond = 10000000;
// The tick count of DateTime.MaxValue. TicksDate clamps to it and SecondsDate uses it for "never".
constexpr int64_t kMaxTicks = 3155378975999999999LL;
// Added to the UTC clock by RequestLoad. No timer runs in here: an overdue fetch is noticed when
// Refresh is next called.
constexpr int32_t kLoadTimeoutSeconds = 30;
constexpr int32_t kChineseLanguage = 6;
constexpr const char* kLogPrefix = "InterstitialManager: ";
constexpr const char* kShowEvent = "InterstitialShow_%d";
constexpr const char* kRegionalEvent = "%s_%s";
// Used when the online settings hold no region list. An online list replaces this one as a whole,
// the two are not merged.
constexpr const char* kDefaultRegions = "US;GB;DE;FR;JP;KR;CN;BR";
// The texts of the declaration's constants.
constexpr const char* kFirstDelayKey = "InterstitialFirstDelay";
constexpr const char* kCooldownKey = "InterstitialCooldown";
constexpr const char* kHourCapKey = "InterstitialHourCap";
constexpr const char* kDayCapKey = "InterstitialDayCap";
constexpr const char* kFailuresKey = "InterstitialFailuresBeforeSwitch";
constexpr const char* kSelectionLifetimeKey = "InterstitialSelectionLifetime";
constexpr const char* kSettingsVersionKey = "InterstitialSettingsVersion";
constexpr const char* kRegionsKey = "InterstitialAnalyticsRegions";
constexpr const char* kPlacementPrefix = "Interstitial_";
constexpr const char* kEnabledSuffix = "_enabled";
constexpr const char* kCooldownSuffix = "_cooldown";
constexpr const char* kFirstShownPreference = "InterstitialFirstShown";
constexpr const char* kCapEvent = "InterstitialCapReached";

// The manager class's static fields, bound by every entry point before the helpers run.
Skarrow_InterstitialManager_StaticFields* gInterstitialStatics = nullptr;

// The helpers below take no class argument and read the statics through this one pointer, so an
// entry point that reaches them must bind first.
void InterstitialBind(QorvClass* managerClass)
{
    gInterstitialStatics = Skarrow_InterstitialManager_Statics(managerClass);
}

// A null managed string becomes an empty one, so callers can compare and log names without a null
// check. Null and empty therefore count as equal in the name comparisons.
std::string InterstitialUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* InterstitialText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

Skarrow_InterstitialManager_StaticFields* InterstitialStatics()
{
    return gInterstitialStatics;
}

// Clamping keeps a sum or a converted value inside the range a DateTime can hold: a negative count
// becomes 0, the earliest date, and one past the end becomes the latest date.
System_DateTime_t TicksDate(int64_t ticks)
{
    System_DateTime_t date{};
    date.ticks = std::clamp<int64_t>(ticks, 0, kMaxTicks);
    return date;
}

// Zero ticks in the test clock means that no test clock is set and the system clock is read. Local
// time drives the selection lifetime and the cooldowns, so both sides of those comparisons must
// come from here.
System_DateTime_t LocalNow()
{
    const System_DateTime_t test = InterstitialStatics()->testLocalNow;
    return test.ticks != 0 ? test : System_DateTime_get_Now(nullptr);
}

// The fetch deadline and the cap windows use UTC, so a change of time zone or daylight saving does
// not stretch or shorten them. Do not mix these values with those of LocalNow.
System_DateTime_t UtcNow()
{
    const System_DateTime_t test = InterstitialStatics()->testUtcNow;
    return test.ticks != 0 ? test : System_DateTime_get_UtcNow(nullptr);
}

// Whole seconds, the fraction is dropped: 19,999,999 ticks give 1. The show rules work in this
// unit and SecondsDate is the way back.
int64_t Seconds(System_DateTime_t date)
{
    return date.ticks / kTicksPerSecond;
}

// The value is fetched from the online settings at each call and not cached here, so a changed
// setting takes effect at the next check.
int32_t Setting(const char* key, int32_t fallback)
{
    return Skarrow_OnlineSettings_GetInt(Skarrow_OnlineSettings_get_Instance(nullptr), InterstitialText(key),
                                         fallback, nullptr);
}

// Builds the per-placement settings key: id 3 with the cooldown suffix gives
// "Interstitial_3_cooldown".
std::string PlacementKey(int32_t id, const char* suffix)
{
    return std::string(kPlacementPrefix) + std::to_string(id) + suffix;
}

// The name is the identity of a network throughout: registration, the lookup by config and the
// sender check all compare it. A null adapter gives a null name, which InterstitialUtf8 turns into
// an empty text.
QorvString* AdapterName(Adapter* adapter)
{
    return adapter == nullptr
               ? nullptr
               : qorv::codegen::CallVirtual<QorvString*>(adapter, Skarrow_InterstitialProvider_get_Name_Slot);
}

// A missing adapter answers false, so "not ready", "not supported" and "not initialized" also
// cover the case without a provider. The slot must be that of a getter returning bool and taking
// no arguments, since the call is typed only by the template argument.
bool AdapterFlag(Adapter* adapter, int32_t slot)
{
    return adapter != nullptr && qorv::codegen::CallVirtual<bool>(adapter, slot);
}

// For virtual methods without arguments and result. With no adapter nothing happens, which lets
// callers pass the current provider unchecked.
void AdapterCall(Adapter* adapter, int32_t slot)
{
    if (adapter != nullptr)
        qorv::codegen::CallVirtual<void>(adapter, slot);
}

void InterstitialError(const std::string& text)
{
    GAME_LOG_ERROR(InterstitialText(kLogPrefix + text), nullptr);
}

void SendEvent(const std::string& event, const std::string& key, const std::string& value)
{
    Skarrow_AnalyticsTracker_LogEvent(InterstitialText(event), InterstitialText(key), InterstitialText(value),
                                      nullptr);
}

// Works on a copy, byte by byte. The cast to unsigned char is needed because toupper is undefined
// for negative values, which a plain char holds for the bytes of non-ASCII UTF-8.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The regional copy first when the device's region is one of the analytics regions, then the event.
void Report(const std::string& event, const std::string& adapterName, const std::string& value)
{
    // Region and list are both put in upper case, so "de" in the settings matches a device that
    // reports "DE".
    const std::string region = Upper(InterstitialUtf8(
        Skarrow_GameUtils_GetRegionFromLocale(Skarrow_DeviceUtility_GetLocale(nullptr), nullptr)));
    // Without a region there is no regional copy. This also keeps an empty region from matching an
    // empty entry, such as the one after a trailing semicolon.
    if (!region.empty())
    {
        QorvString* setting = nullptr;
        std::string regions = kDefaultRegions;
        if (Skarrow_OnlineSettings_TryGetValue(Skarrow_OnlineSettings_get_Instance(nullptr),
                                               InterstitialText(kRegionsKey), &setting, nullptr) &&
            setting != nullptr)
            regions = InterstitialUtf8(setting);
        regions = Upper(regions);
        size_t start = 0;
        // Walks the entries between semicolons. For "US;GB" the entries are 0 to 2 and 3 to 5;
        // then start becomes 6, past the size of 5, and the loop ends. When no semicolon is left,
        // find gives npos and the min turns it into the end of the text.
        while (start <= regions.size())
        {
            const size_t cut = std::min(regions.find(';', start), regions.size());
            if (regions.compare(start, cut - start, region) == 0 && cut - start == region.size())
            {
                // For region DE the event "InterstitialLoad" is first sent as
                // "InterstitialLoad_DE". The break keeps a region listed twice from being reported
                // twice.
                SendEvent(event + "_" + region, adapterName, value);
                break;
            }
            start = cut + 1;
        }
    }
    // Sent whether or not a regional copy went out, so the plain event counts all regions.
    SendEvent(event, adapterName, value);
}

// Looks the adapter up by name and not by index, because a manager's config list is a filtered and
// shrinking copy whose positions do not match the adapter list. A config kept from before a
// re-registration still finds the adapter that took over its name. A null config, no registration
// yet or an unknown name gives null.
Adapter* ProviderForConfig(Config* config)
{
    AdapterList* adapters = InterstitialStatics()->adapters;
    if (config == nullptr || adapters == nullptr)
        return nullptr;
    const std::string name = InterstitialUtf8(config->name);
    for (int32_t i = 0; i < AdapterListOps::Count(adapters); ++i)
        if (InterstitialUtf8(AdapterName(AdapterListOps::Get(adapters, i))) == name)
            return AdapterListOps::Get(adapters, i);
    return nullptr;
}

// Edits the managed list in place. Removing index 1 of A, B, C moves C down and leaves A, C with a
// size of 2. The index must be within the list, it is not checked here.
void RemoveConfigAt(ConfigList* list, int32_t index)
{
    for (int32_t i = index; i + 1 < list->_size; ++i)
        qorv::codegen::ArrayElement<Config*>(list->_items, i) =
            qorv::codegen::ArrayElement<Config*>(list->_items, i + 1);
    // The freed slot is cleared so that the backing array does not keep the config alive for the
    // garbage collector.
    qorv::codegen::ArrayElement<Config*>(list->_items, --list->_size) = nullptr;
    // The managed List uses its version to notice a change during enumeration, so a direct edit
    // has to raise it too.
    ++list->_version;
}

// Removes from the end, so no element has to be shifted.
void ClearConfigs(ConfigList* list)
{
    while (list->_size > 0)
        RemoveConfigAt(list, list->_size - 1);
}

// The checks run in order and the first two override the purchases: the switch for everyone, then
// the system language. Otherwise all three counts must be zero or less, so a single purchase,
// unlock purchase or restore makes the player ineligible.
bool PlayerIsEligible()
{
    if (InterstitialStatics()->adsForEveryone)
        return true;
    if (VexelEngine_Application_get_systemLanguage_Wrapper(nullptr) == kChineseLanguage)
        return true;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    return Skarrow_PlayerProfile_get_PurchaseCount(profile, nullptr) <= 0 &&
           Skarrow_PlayerProfile_get_UnlockPurchaseCount(profile, nullptr) <= 0 &&
           Skarrow_PlayerProfile_get_RestoreCount(profile, nullptr) <= 0;
}

// Makes a delegate on one of the manager's own methods. The constructor builds the six once and
// keeps them in fields, so SetProvider hands the same objects to the add and the remove calls.
AdapterHandler* ManagerHandler(QorvClass* handlerClass, Interstitials* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<AdapterHandler>(handlerClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(self), target);
    return handler;
}

// Fills the manager's list from the registered networks, in registration order. The old content
// goes first, even when nothing can be added, so a player whose birth date is still needed ends up
// with no candidates and hence no provider.
void RebuildConfigs(Interstitials* self)
{
    ClearConfigs(self->configs);
    if (Skarrow_AgeRestriction_get_NeedsBirthDate(nullptr))
        return;
    ConfigList* registered = InterstitialStatics()->registered;
    if (registered == nullptr)
        return;
    const bool restricted = Skarrow_AgeRestriction_get_IsRestricted(nullptr);
    for (int32_t i = 0; i < ConfigListOps::Count(registered); ++i)
    {
        Config* config = ConfigListOps::Get(registered, i);
        // ProviderForConfig answers null for a null config, so the adapter test below must stay in
        // front of the read of the weight.
        Adapter* adapter = ProviderForConfig(config);
        if (adapter == nullptr || !AdapterFlag(adapter, Skarrow_InterstitialProvider_get_IsSupported_Slot) ||
            config->weight < 1)
            continue;
        // For a restricted user a network has to allow such users explicitly. For others this
        // question is not asked.
        if (restricted &&
            !AdapterFlag(adapter, Skarrow_InterstitialProvider_get_AllowedForRestrictedUsers_Slot))
            continue;
        ConfigListOps::Add(self->configs, config);
    }
}

// The one place that attaches and detaches an adapter. Detaching also takes the network out of the
// candidate list, and this is what makes the fall-over move on: with candidates A and B and A
// attached, passing null leaves only B. Passing null while nothing is attached does nothing.
void SetProvider(Interstitials* self, Adapter* adapter)
{
    if (adapter != self->provider)
    {
        if (Adapter* old = self->provider)
        {
            // The handlers come off before the provider field changes. Each add below needs its
            // remove here, otherwise a dropped network would keep calling this manager.
            Skarrow_InterstitialProvider_remove_AdCached(old, self->onCached, nullptr);
            Skarrow_InterstitialProvider_remove_AdFailedToCache(old, self->onFailedToCache, nullptr);
            Skarrow_InterstitialProvider_remove_AdClicked(old, self->onClicked, nullptr);
            Skarrow_InterstitialProvider_remove_AdFailedToShow(old, self->onFailedToShow, nullptr);
            Skarrow_InterstitialProvider_remove_AdShown(old, self->onShown, nullptr);
            Skarrow_InterstitialProvider_remove_AdClosed(old, self->onClosed, nullptr);
            // The fetch flag and the failure count belong to the network that leaves. Carried
            // over, the flag would stop RequestLoad for the next one and the count would switch it
            // away too early.
            self->loading = false;
            const std::string name = InterstitialUtf8(AdapterName(old));
            for (int32_t i = 0; i < ConfigListOps::Count(self->configs); ++i)
                if (InterstitialUtf8(ConfigListOps::Get(self->configs, i)->name) == name)
                {
                    RemoveConfigAt(self->configs, i);
                    break;
                }
            self->failureCount = 0;
            self->provider = nullptr;
        }
        if (adapter == nullptr)
            return;
        self->provider = adapter;
        Skarrow_InterstitialProvider_add_AdCached(adapter, self->onCached, nullptr);
        Skarrow_InterstitialProvider_add_AdFailedToCache(adapter, self->onFailedToCache, nullptr);
        Skarrow_InterstitialProvider_add_AdClicked(adapter, self->onClicked, nullptr);
        Skarrow_InterstitialProvider_add_AdFailedToShow(adapter, self->onFailedToShow, nullptr);
        Skarrow_InterstitialProvider_add_AdShown(adapter, self->onShown, nullptr);
        Skarrow_InterstitialProvider_add_AdClosed(adapter, self->onClosed, nullptr);
    }
    if (adapter == nullptr)
        return;
    // The lifetime of the selection counts from here. Refresh compares it with the local clock.
    self->selectionTime = LocalNow();
    // Initialize is called just for an adapter that is not initialized yet, and it is held back
    // while the birth date is needed.
    if (AdapterFlag(adapter, Skarrow_InterstitialProvider_get_IsInitialized_Slot) ||
        Skarrow_AgeRestriction_get_NeedsBirthDate(nullptr))
        return;
    AdapterCall(adapter, Skarrow_InterstitialProvider_Initialize_Slot);
}

// The candidates are pushed in the order of the config list, so the index that Choose returns is
// also the index of the config. A negative index means no choice and leaves the manager without a
// provider.
void ChooseFromConfigs(Interstitials* self)
{
    std::vector<interstitialrules::Candidate> candidates;
    for (int32_t i = 0; i < ConfigListOps::Count(self->configs); ++i)
    {
        Config* config = ConfigListOps::Get(self->configs, i);
        candidates.push_back({config->priority, config->weight});
    }
    const int32_t chosen =
        interstitialrules::Choose(candidates,
                                  [](int64_t total)
                                  {
                                      // The total is 64-bit because weights are summed, while the
                                      // engine's Range takes 32-bit bounds, so a larger total is
                                      // cut to INT32_MAX instead of wrapping.
                                      return int64_t(VexelEngine_Random_Range_Int32_Int32(
                                          0, int32_t(std::min<int64_t>(total, INT32_MAX)), nullptr));
                                  });
    SetProvider(self, chosen < 0 ? nullptr : ProviderForConfig(ConfigListOps::Get(self->configs, chosen)));
}

// The mode decides when the candidate list is refilled: 0 never, 1 when it has run empty, 2 and 3
// at once. With networks A and B and mode 1, a timeout of A leaves B; a later timeout of B empties
// the list, so it is rebuilt and both can be chosen again.
void SelectProvider(Interstitials* self, int32_t mode)
{
    // Must come before the rebuild. Detaching removes the current network from the list, and done
    // afterwards it would strip that network from the fresh list.
    SetProvider(self, nullptr);
    if ((mode == 1 && ConfigListOps::Count(self->configs) == 0) || mode == 2 || mode == 3)
        RebuildConfigs(self);
    ChooseFromConfigs(self);
}

// Asks the attached adapter for an ad and starts the deadline. It does nothing while the manager
// is off, has no provider or is already fetching, so repeated calls do not stack requests.
void RequestLoad(Interstitials* self)
{
    if (!self->enabled || self->provider == nullptr || self->loading)
        return;
    AdapterCall(self->provider, Skarrow_InterstitialProvider_CacheAd_Slot);
    self->loadDeadline = TicksDate(UtcNow().ticks + kLoadTimeoutSeconds * kTicksPerSecond);
    self->loading = true;
}

// Exactly at the deadline counts as timed out. When no fetch runs the deadline is an old value, so
// the loading flag is tested first.
bool LoadTimedOut(Interstitials* self)
{
    return self->loading && self->loadDeadline.ticks - UtcNow().ticks <= 0;
}

// Brings the manager to a ready or loading ad, called at the start, on each accepted request of an
// eligible player and after failures. A ready ad ends it at once, so even a forced refresh does
// not throw away an ad that can be shown.
void Refresh(Interstitials* self, bool force, int32_t mode)
{
    if (AdapterFlag(self->provider, Skarrow_InterstitialProvider_get_IsAdReady_Slot))
        return;
    // The version is stored as soon as it differs, so one change of the settings causes one new
    // selection. It takes precedence over the lifetime test, and either of them overrides the
    // caller's mode.
    const int32_t version = Setting(kSettingsVersionKey, 0);
    // The default of 72000 seconds is 20 hours. The sum below is made in 64 bits.
    const int64_t lifetime = Setting(kSelectionLifetimeKey, 72000);
    if (version != self->settingsVersion)
    {
        self->settingsVersion = version;
        mode = 3;
    }
    else if (Seconds(LocalNow()) > Seconds(self->selectionTime) + lifetime)
        mode = 2;
    // A new selection here drops the current network even in the middle of a fetch. SetProvider
    // clears the loading flag with it, so the RequestLoad that follows can go ahead.
    if (mode == 2 || mode == 3 || force || self->provider == nullptr)
    {
        SelectProvider(self, mode);
        RequestLoad(self);
        return;
    }
    // The provider stays but has no ad and no running fetch, for example after a failure below the
    // switching limit. The same network is asked again.
    if (!self->loading)
    {
        RequestLoad(self);
        return;
    }
    if (LoadTimedOut(self))
    {
        // Reported before the selection, as the provider's name is gone once it is detached.
        Report("InterstitialLoad", InterstitialUtf8(AdapterName(self->provider)), "timeout");
        self->loading = false;
        // The network that timed out leaves the candidates and the next one is asked. A fetch
        // still inside its 30 seconds is left alone.
        SelectProvider(self, mode);
        RequestLoad(self);
    }
}

// Collects the inputs of the show rules in whole local seconds. The result can be one of the
// markers kAtOnce or kNever instead of a time, so use SecondsDate to turn it into a date.
int64_t EarliestShowSeconds(Interstitials* self)
{
    interstitialrules::ShowTimes times;
    // Id 0 stands for "no request". The placement values below are then the cleared ones, and this
    // flag tells the rules so.
    times.hasRequest = self->requestId != 0;
    // Only the presence of the preference counts, not its value. Show writes it, and it outlasts
    // the session.
    times.shownBefore =
        VexelEngine_PlayerPrefs_HasKey_Wrapper(InterstitialText(kFirstShownPreference), nullptr);
    times.firstStartup = Seconds(
        Skarrow_PlayerProfile_get_FirstStartupTime(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr));
    // The remote logger that would let the online delay apply is not on this device.
    times.firstDelay = 72000;
    times.lastInterstitial = Seconds(self->lastInterstitialTime);
    times.globalCooldown = Setting(kCooldownKey, 10);
    times.placementLastShown = Seconds(self->requestLastShown);
    // The online value for this placement comes first. The fall-back is the cooldown copied from
    // the placement when the request was made.
    times.placementCooldown =
        Setting(PlacementKey(self->requestId, kCooldownSuffix).c_str(), self->requestCooldownSeconds);
    return interstitialrules::EarliestShowTime(times, Seconds(LocalNow()));
}

// The range check stands before the multiplication, which could otherwise overflow. The last whole
// second that fits is 315537897599; later ones and kNever give the latest date, while kAtOnce and
// negative values give the earliest.
System_DateTime_t SecondsDate(int64_t seconds)
{
    if (seconds == interstitialrules::kNever || seconds > kMaxTicks / kTicksPerSecond)
        return TicksDate(kMaxTicks);
    if (seconds == interstitialrules::kAtOnce || seconds < 0)
        return TicksDate(0);
    return TicksDate(seconds * kTicksPerSecond);
}

// Not a pure test: it writes the cap windows back and reports a refusal, so call it once per
// attempt. The defaults are 20 shows a day and 5 an hour.
bool CheckCaps(Interstitials* self)
{
    const int32_t dayCap = Setting(kDayCapKey, 20);
    const int32_t hourCap = Setting(kHourCapKey, 5);
    interstitialrules::CapWindows windows{Seconds(self->dayWindowEnd), Seconds(self->hourWindowEnd),
                                          self->dayCount, self->hourCount};
    const interstitialrules::CapAnswer answer =
        interstitialrules::CheckCaps(windows, Seconds(UtcNow()), dayCap, hourCap);
    // Written back before the answer is used, so what the rules changed in the windows and counts
    // is kept after a refusal too.
    self->dayWindowEnd = SecondsDate(windows.dayEnd);
    self->hourWindowEnd = SecondsDate(windows.hourEnd);
    self->dayCount = windows.dayCount;
    self->hourCount = windows.hourCount;
    // The event carries which cap was hit and its current size. An attempt that both caps allow
    // sends nothing.
    if (answer == interstitialrules::CapAnswer::DayCapReached)
        SendEvent(kCapEvent, "day", std::to_string(dayCap));
    else if (answer == interstitialrules::CapAnswer::HourCapReached)
        SendEvent(kCapEvent, "hour", std::to_string(hourCap));
    return answer == interstitialrules::CapAnswer::Allowed;
}

// Id 7 gives "InterstitialShow_7", so each placement has its own event.
std::string ShowEventName(int32_t id)
{
    std::string format = kShowEvent;
    return format.replace(format.find("%d"), 2, std::to_string(id));
}

// Puts the ad on screen and does the bookkeeping, without checking any rule itself; TryShowRequest
// does that first. The adapter is held in a local because its events can arrive during the call
// and change the attached provider.
void Show(Interstitials* self)
{
    Adapter* adapter = self->provider;
    if (adapter == nullptr)
    {
        InterstitialError("no network to show the ad");
        return;
    }
    // Set before the adapter is called. A close event that arrives during the call clears it, and
    // setting it afterwards would leave the manager showing for good.
    self->showing = true;
    QorvString* marker = InterstitialText(kFirstShownPreference);
    if (!VexelEngine_PlayerPrefs_HasKey_Wrapper(marker, nullptr))
        VexelEngine_PlayerPrefs_SetInt(marker, 1, nullptr);
    SendEvent(ShowEventName(self->requestId), InterstitialUtf8(AdapterName(adapter)), "show");
    // An adapter that uses the native view only supplies the content, and the manager's own view
    // displays it. The others display their ad themselves.
    if (AdapterFlag(adapter, Skarrow_InterstitialProvider_get_UsesNativeView_Slot))
        Skarrow_InterstitialManager_ShowInNativeView(
            self,
            qorv::codegen::CallVirtual<QorvObject*>(adapter, Skarrow_InterstitialProvider_GetNativeAd_Slot),
            adapter, nullptr);
    else
        AdapterCall(adapter, Skarrow_InterstitialProvider_ShowAd_Slot);
    self->lastShownProvider = adapter;
    const System_DateTime_t now = LocalNow();
    // The time goes to two places: the placement object keeps it for later requests, and the copy
    // in the manager feeds the cooldown of the request that is still set.
    if (self->requestEntry != nullptr)
        self->requestEntry->lastShown = now;
    self->requestLastShown = now;
    self->lastInterstitialTime = now;
    // CheckCaps compares these counts at the next attempt. They also rise for shows made while the
    // limits are ignored.
    ++self->hourCount;
    ++self->dayCount;
}

// Shows the ad for the current request if everything allows it, otherwise returns silently and
// leaves the request in place. It is called after a request and again when an ad arrives, so
// either of the two may come first.
void TryShowRequest(Interstitials* self)
{
    if (!AdapterFlag(self->provider, Skarrow_InterstitialProvider_get_IsAdReady_Slot) ||
        !PlayerIsEligible() || self->requestId == 0)
        return;
    // An interstitial is not put over a running video ad. Without a video manager nothing can be
    // running.
    Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
    if (videos != nullptr && Skarrow_VideoAdsManager_get_IsShowing(videos, nullptr))
        return;
    // The order matters: CheckCaps changes the windows and sends events, so it runs only after the
    // cooldowns have passed. With the limits ignored neither is evaluated.
    if (!InterstitialStatics()->ignoreAdLimits &&
        (Seconds(LocalNow()) < EarliestShowSeconds(self) || !CheckCaps(self)))
        return;
    Show(self);
}

// The sender is the attached adapter; a stale or unknown one is logged.
bool FromAttached(Interstitials* self, Adapter* sender)
{
    // Compares names and not pointers, so an adapter registered again under the same name still
    // counts as attached.
    if (sender != nullptr && self->provider != nullptr &&
        InterstitialUtf8(AdapterName(sender)) == InterstitialUtf8(AdapterName(self->provider)))
        return true;
    InterstitialError("an event of " + InterstitialUtf8(AdapterName(sender)) + " while " +
                      InterstitialUtf8(AdapterName(self->provider)) + " is attached is ignored");
    return false;
}
} // namespace

// The manager uses id 0 for "no request", so a placement needs another id to be shown.
extern "C" void Skarrow_InterstitialPlacement_ctor(Skarrow_InterstitialPlacement_t* self, int32_t id,
                                                   int32_t defaultCooldownSeconds, int32_t enabledByDefault,
                                                   const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->id = id;
    self->defaultCooldownSeconds = defaultCooldownSeconds;
    self->enabledByDefault = enabledByDefault;
}

// The weight comes before the priority here, while RegisterProvider takes the priority first. Both
// are int32, so the compiler does not notice a swap.
extern "C" void Skarrow_AdProviderConfig_ctor(Config* self, QorvString* name, int32_t weight,
                                              int32_t priority, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = name;
    self->weight = weight;
    self->priority = priority;
}

// Creates the empty candidate list and the six handlers. SetProvider depends on both, so they must
// exist before a provider is chosen; no network is selected yet.
extern "C" void Skarrow_InterstitialManager_ctor(Interstitials* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_ctor);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    QorvClass* handlerClass = QORV_CLASS("System.Action<Skarrow.InterstitialProvider>");
    qorv::codegen::NullCheck(self)->configs =
        ConfigListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AdProviderConfig>"));
    self->onCached =
        ManagerHandler(handlerClass, self, QORV_METHOD("Skarrow.InterstitialManager::OnAdCached"));
    self->onFailedToCache =
        ManagerHandler(handlerClass, self, QORV_METHOD("Skarrow.InterstitialManager::OnAdFailedToCache"));
    self->onClicked =
        ManagerHandler(handlerClass, self, QORV_METHOD("Skarrow.InterstitialManager::OnAdClicked"));
    self->onFailedToShow =
        ManagerHandler(handlerClass, self, QORV_METHOD("Skarrow.InterstitialManager::OnAdFailedToShow"));
    self->onShown = ManagerHandler(handlerClass, self, QORV_METHOD("Skarrow.InterstitialManager::OnAdShown"));
    self->onClosed =
        ManagerHandler(handlerClass, self, QORV_METHOD("Skarrow.InterstitialManager::OnAdClosed"));
}

// Creates the manager on first use. The static is assigned after the constructor has run, so a
// manager without its list and handlers is not published.
extern "C" Interstitials* Skarrow_InterstitialManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_get_Instance);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    if (InterstitialStatics()->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Interstitials>(QORV_CLASS("Skarrow.InterstitialManager"));
        Skarrow_InterstitialManager_ctor(made, QORV_METHOD("Skarrow.InterstitialManager::.ctor"));
        InterstitialStatics()->instance = made;
    }
    return InterstitialStatics()->instance;
}

// Adds a network to the static lists, or replaces the one with the same name. A manager that
// already runs picks up a new network when its candidate list is next rebuilt.
extern "C" void Skarrow_InterstitialManager_RegisterProvider(Adapter* adapter, int32_t priority,
                                                             int32_t weight, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_RegisterProvider);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    QorvString* name = AdapterName(adapter);
    if (name == nullptr)
    {
        InterstitialError("a network without a name is not registered");
        return;
    }
    auto* statics = InterstitialStatics();
    // The two lists are created together and stay parallel, with the same index for the same
    // network, so testing one of them is enough.
    if (statics->adapters == nullptr)
    {
        statics->adapters =
            AdapterListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.InterstitialProvider>"));
        statics->registered =
            ConfigListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AdProviderConfig>"));
    }
    auto* config = qorv::codegen::New<Config>(QORV_CLASS("Skarrow.AdProviderConfig"));
    Skarrow_AdProviderConfig_ctor(config, name, weight, priority, nullptr);
    for (int32_t i = 0; i < ConfigListOps::Count(statics->registered); ++i)
        if (InterstitialUtf8(ConfigListOps::Get(statics->registered, i)->name) == InterstitialUtf8(name))
        {
            // Both lists are overwritten at the same index. The network keeps its position, so
            // registering twice gives no duplicate candidate.
            qorv::codegen::ArrayElement<Config*>(statics->registered->_items, i) = config;
            qorv::codegen::ArrayElement<Adapter*>(statics->adapters->_items, i) = adapter;
            return;
        }
    AdapterListOps::Add(statics->adapters, adapter);
    ConfigListOps::Add(statics->registered, config);
}

// Returns the statics to their first state. The first-show preference is not part of them and
// stays.
extern "C" void Skarrow_InterstitialManager_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_ResetForTests);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    auto* statics = InterstitialStatics();
    // The adapter can outlive the manager, so it is detached while the instance is still known.
    // Otherwise its events would go on calling the old manager.
    if (statics->instance != nullptr)
        SetProvider(statics->instance, nullptr);
    statics->instance = nullptr;
    statics->adapters = nullptr;
    statics->registered = nullptr;
    statics->adsForEveryone = false;
    statics->ignoreAdLimits = false;
    statics->testLocalNow = TicksDate(0);
    statics->testUtcNow = TicksDate(0);
}

// Each clock is replaced on its own. A date of zero ticks gives that clock back to the system.
extern "C" void Skarrow_InterstitialManager_SetTestClock(System_DateTime_t localNow, System_DateTime_t utcNow,
                                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_SetTestClock);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    InterstitialStatics()->testLocalNow = localNow;
    InterstitialStatics()->testUtcNow = utcNow;
}

extern "C" bool Skarrow_InterstitialManager_get_AdsForEveryone(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_get_AdsForEveryone);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    return InterstitialStatics()->adsForEveryone;
}

// Read by PlayerIsEligible at each check. Setting it starts no fetch and shows nothing by itself.
extern "C" void Skarrow_InterstitialManager_set_AdsForEveryone(bool value, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_set_AdsForEveryone);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    InterstitialStatics()->adsForEveryone = value;
}

extern "C" bool Skarrow_InterstitialManager_get_IgnoreAdLimits(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_get_IgnoreAdLimits);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    return InterstitialStatics()->ignoreAdLimits;
}

// Lifts the cooldowns, the first delay and the caps in TryShowRequest. Eligibility, a ready ad and
// a set request are still needed.
extern "C" void Skarrow_InterstitialManager_set_IgnoreAdLimits(bool value, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_set_IgnoreAdLimits);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    InterstitialStatics()->ignoreAdLimits = value;
}

// The latest possible date stands for never and the earliest for at once. The hour and day caps
// are not part of this answer.
extern "C" System_DateTime_t Skarrow_InterstitialManager_get_EarliestShowTime(Interstitials* self,
                                                                              const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_get_EarliestShowTime);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    return SecondsDate(EarliestShowSeconds(qorv::codegen::NullCheck(self)));
}

// For an ineligible player the manager is not switched on, so later refreshes fetch nothing.
// Otherwise the refresh is forced, with mode 1 to fill the still empty candidate list.
extern "C" void Skarrow_InterstitialManager_Start(Interstitials* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_Start);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    qorv::codegen::NullCheck(self);
    if (!PlayerIsEligible())
        return;
    self->enabled = true;
    Refresh(self, true, 1);
}

// The flag is read by RequestLoad alone: switching off stops new fetches, while a running one goes
// on and a ready ad can still be shown. The flag is stored for an ineligible player too, but
// nothing is fetched then.
extern "C" void Skarrow_InterstitialManager_SetEnabled(Interstitials* self, bool value, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_SetEnabled);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    qorv::codegen::NullCheck(self)->enabled = value;
    if (value && PlayerIsEligible())
        Refresh(self, false, 1);
}

// Sets or withdraws the one request the manager holds. A new request replaces the old one, and a
// show does not clear it: it stays until it is withdrawn or replaced, so a later ad can serve it
// again once the rules allow.
extern "C" void Skarrow_InterstitialManager_RequestShow(Interstitials* self,
                                                        Skarrow_InterstitialPlacement_t* placement, bool show,
                                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_RequestShow);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    qorv::codegen::NullCheck(self);
    if (placement == nullptr)
    {
        InterstitialError("a show request without a placement is ignored");
        return;
    }
    if (!show)
    {
        // Only the placement that owns the request can withdraw it. If placement 2 has replaced
        // placement 1, a late withdrawal by 1 changes nothing.
        if (self->requestId == placement->id)
        {
            self->requestId = 0;
            self->requestEntry = nullptr;
            self->requestLastShown = TicksDate(0);
            self->requestCooldownSeconds = 0;
            self->requestEnabledByDefault = 0;
        }
        return;
    }
    // The online switch, "Interstitial_3_enabled" for id 3, falls back to the placement's own
    // default. A disabled placement leaves an earlier request of another one untouched.
    if (!Skarrow_OnlineSettings_GetBool(Skarrow_OnlineSettings_get_Instance(nullptr),
                                        InterstitialText(PlacementKey(placement->id, kEnabledSuffix)),
                                        placement->enabledByDefault != 0, nullptr))
        return;
    // Stored before the eligibility test, so the request is known even when nothing can be shown
    // now. The last shown time is copied from the placement, which keeps its cooldown across
    // requests.
    self->requestId = placement->id;
    self->requestEntry = placement;
    self->requestLastShown = placement->lastShown;
    self->requestCooldownSeconds = placement->defaultCooldownSeconds;
    self->requestEnabledByDefault = placement->enabledByDefault;
    if (!PlayerIsEligible())
        return;
    // With an ad ready the refresh returns at once and the next line can show it. Otherwise a
    // fetch is started or continues, and OnAdCached tries the request again.
    Refresh(self, false, 1);
    TryShowRequest(self);
}

extern "C" bool Skarrow_InterstitialManager_get_IsShowing(Interstitials* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_get_IsShowing);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    return qorv::codegen::NullCheck(self)->showing;
}

extern "C" bool Skarrow_InterstitialManager_get_IsAdReady(Interstitials* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_get_IsAdReady);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    return AdapterFlag(qorv::codegen::NullCheck(self)->provider,
                       Skarrow_InterstitialProvider_get_IsAdReady_Slot);
}

// Both pointers must be valid, they are written in every case. A null result with two false flags
// means that no initialized network is attached.
extern "C" QorvString* Skarrow_InterstitialManager_GetStatus(Interstitials* self, bool* ready, bool* loading,
                                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_GetStatus);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    qorv::codegen::NullCheck(self);
    *ready = false;
    *loading = false;
    if (!AdapterFlag(self->provider, Skarrow_InterstitialProvider_get_IsInitialized_Slot))
        return nullptr;
    *ready = AdapterFlag(self->provider, Skarrow_InterstitialProvider_get_IsAdReady_Slot);
    *loading = self->loading;
    return AdapterName(self->provider);
}

// Kept apart from the current provider, so the name remains after a fall-over to another network.
// It is null before the first show.
extern "C" QorvString* Skarrow_InterstitialManager_get_LastShownProviderName(Interstitials* self,
                                                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_get_LastShownProviderName);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    return AdapterName(qorv::codegen::NullCheck(self)->lastShownProvider);
}

extern "C" int32_t Skarrow_InterstitialManager_get_PendingRequestId(Interstitials* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_get_PendingRequestId);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    return qorv::codegen::NullCheck(self)->requestId;
}

// The stored count. An expired window is not renewed by reading it, that happens when the caps are
// checked.
extern "C" int32_t Skarrow_InterstitialManager_get_DayCount(Interstitials* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_get_DayCount);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    return qorv::codegen::NullCheck(self)->dayCount;
}

extern "C" int32_t Skarrow_InterstitialManager_get_HourCount(Interstitials* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_get_HourCount);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    return qorv::codegen::NullCheck(self)->hourCount;
}

extern "C" bool Skarrow_InterstitialManager_IsEligible(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_IsEligible);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    return PlayerIsEligible();
}

// Ends the fetch and serves a waiting request. If the rules refuse the show, the ad stays with the
// adapter for the next RequestShow.
extern "C" void Skarrow_InterstitialManager_OnAdCached(Interstitials* self, Adapter* sender,
                                                       const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_OnAdCached);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    if (!FromAttached(qorv::codegen::NullCheck(self), sender))
        return;
    Report("InterstitialLoad", InterstitialUtf8(AdapterName(sender)), "cached");
    self->loading = false;
    TryShowRequest(self);
}

// Counts the failure and switches networks at the online limit. The default limit of 1 switches at
// the first failure; with 3, the first two leave the network attached and the next refresh asks it
// again.
extern "C" void Skarrow_InterstitialManager_OnAdFailedToCache(Interstitials* self, Adapter* sender,
                                                              const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_OnAdFailedToCache);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    if (!FromAttached(qorv::codegen::NullCheck(self), sender))
        return;
    self->showing = false;
    ++self->failureCount;
    Report("InterstitialLoad", InterstitialUtf8(AdapterName(sender)), "failed");
    self->loading = false;
    // Mode 0 does not refill an empty list. If A and then B fail, no provider is left and the
    // chain stops until a later request refreshes with mode 1; mode 1 here would restart the round
    // at once for as long as all networks fail. A new settings version or an expired selection can
    // still raise the mode.
    if (self->failureCount >= Setting(kFailuresKey, 1))
        Refresh(self, true, 0);
}

// The network that could not show leaves the candidates and another is attached. No fetch starts
// here; the next refresh asks for the ad.
extern "C" void Skarrow_InterstitialManager_OnAdFailedToShow(Interstitials* self, Adapter* sender,
                                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_OnAdFailedToShow);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    if (!FromAttached(qorv::codegen::NullCheck(self), sender))
        return;
    Report("InterstitialShowFailed", InterstitialUtf8(AdapterName(sender)), "failed");
    SelectProvider(self, 0);
}

extern "C" void Skarrow_InterstitialManager_OnAdClicked(Interstitials* self, Adapter* sender,
                                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_OnAdClicked);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    if (!FromAttached(qorv::codegen::NullCheck(self), sender))
        return;
    self->showing = false;
    SendEvent(kShowEvent, InterstitialUtf8(AdapterName(sender)), "clicked");
}

extern "C" void Skarrow_InterstitialManager_OnAdShown(Interstitials* self, Adapter* sender, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_OnAdShown);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    // The bookkeeping was done by Show, so the event is only checked for its sender and the answer
    // is not needed.
    FromAttached(qorv::codegen::NullCheck(self), sender);
}

extern "C" void Skarrow_InterstitialManager_OnAdClosed(Interstitials* self, Adapter* sender,
                                                       const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_OnAdClosed);
    InterstitialBind(QORV_CLASS("Skarrow.InterstitialManager"));
    // Cleared before the sender check. The provider may have been switched while the ad was on
    // screen, and the close event of the old one must still end the showing state.
    qorv::codegen::NullCheck(self)->showing = false;
    FromAttached(self, sender);
}

// The native-ad view's events reach the adapter they were bound to (the view is bound once, when it
// is taken from the screen controller).
extern "C" void Skarrow_InterstitialManager_ShowInNativeView(Interstitials* self, QorvObject* content,
                                                             Adapter* adapter, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InterstitialManager_ShowInNativeView);
    qorv::codegen::NullCheck(self);
    // The engine can destroy the view while the manager still points to it. Such a view is dropped
    // and another is fetched and bound; a living one keeps its handlers, as adding them again
    // would deliver each event twice.
    if (!SkarrowUI::Alive(self->nativeView))
    {
        self->nativeView = nullptr;
        if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
            return;
        Skarrow_NativeAdView_t* view =
            Skarrow_ScreenController_GetNativeAdView(Skarrow_ScreenController_get_Instance(nullptr), nullptr);
        if (!SkarrowUI::Alive(view))
            return;
        self->nativeView = view;
        self->nativeViewAdapter = adapter;
        QorvClass* actionClass = QORV_CLASS("System.Action");
        auto bind = [&](const QorvMethod* target)
        {
            auto* handler = qorv::codegen::New<System_Action_t>(actionClass);
            qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                             reinterpret_cast<QorvObject*>(self), target);
            return handler;
        };
        Skarrow_NativeAdView_add_Clicked(
            view, bind(QORV_METHOD("Skarrow.InterstitialManager::OnNativeViewClicked")), nullptr);
        Skarrow_NativeAdView_add_Hidden(
            view, bind(QORV_METHOD("Skarrow.InterstitialManager::OnNativeViewHidden")), nullptr);
        Skarrow_NativeAdView_add_Opened(
            view, bind(QORV_METHOD("Skarrow.InterstitialManager::OnNativeViewOpened")), nullptr);
    }
    Skarrow_NativeAdView_t* view = self->nativeView;
    // Content that is null or of another type gives null here, and is then treated like data the
    // view did not accept.
    auto* data = qorv::codegen::IsInst<Skarrow_NativeAdData_t>(content, QORV_CLASS("Skarrow.NativeAdData"));
    // The view's Show is script code: the view is looked at again after it.
    const bool accepted = data != nullptr && Skarrow_NativeAdView_Show(view, data, nullptr);
    if (!SkarrowUI::Alive(view))
        return;
    // Show fills the view and Open follows only if it accepted the data. Otherwise the view is
    // hidden and the adapter is told through its own failure method, which leaves the reaction to
    // it.
    if (accepted)
    {
        Skarrow_NativeAdView_Open(view, nullptr);
        return;
    }
    Skarrow_NativeAdView_Hide(view, nullptr);
    AdapterCall(adapter, Skarrow_InterstitialProvider_OnNativeViewFailed_Slot);
}

// The three view handlers touch only the instance and no static field, so they do not bind the
// statics. A helper that reads the statics must not be added here without a bind.
extern "C" void Skarrow_InterstitialManager_OnNativeViewClicked(Interstitials* self, const QorvMethod*)
{
    AdapterCall(qorv::codegen::NullCheck(self)->nativeViewAdapter,
                Skarrow_InterstitialProvider_OnNativeViewClicked_Slot);
}

// The view speaks of hidden where the adapter speaks of closed.
extern "C" void Skarrow_InterstitialManager_OnNativeViewHidden(Interstitials* self, const QorvMethod*)
{
    AdapterCall(qorv::codegen::NullCheck(self)->nativeViewAdapter,
                Skarrow_InterstitialProvider_OnNativeViewClosed_Slot);
}

extern "C" void Skarrow_InterstitialManager_OnNativeViewOpened(Interstitials* self, const QorvMethod*)
{
    AdapterCall(qorv::codegen::NullCheck(self)->nativeViewAdapter,
                Skarrow_InterstitialProvider_OnNativeViewShown_Slot);
}
