// Skarrow.DebugInfoValue and the row catalogue of Skarrow.DebugInfoScreen (DebugInfoScreen.decl):
// what each of the four tabs lists and how each value is read. A value whose source cannot tell it
// (a figure of 0 or -1 where the device utility answers so, an empty text, a missing service)
// shows the fallback text.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Debug/DebugInfoRows.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DebugInfoRowDefinition.h"
#include "Skarrow/DebugInfoScreen.h"
#include "Skarrow/DebugInfoValue.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/VideoAdProvider.h"
#include "Skarrow/VideoAdsManager.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/SystemInfo.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/DebugInfoValues.usages.h"

namespace SkarrowDebugInfo
{
using qorv::codegen::NullCheck;
using Screen = Skarrow_DebugInfoScreen_t;
using Definition = Skarrow_DebugInfoRowDefinition_t;
using MapOps = qorv::corlib::DictionaryOps<DefinitionMap, int32_t, DefinitionList*>;
using ListOps = qorv::corlib::ListOps<DefinitionList, Definition*>;

namespace
{
constexpr const char* kOwnIPhoneIdentifier = "com.skarrow.runner";
constexpr const char* kOwnOtherIdentifier = "com.skarrow.runner.android";
constexpr const char* kOwnIdentifierText = "Skarrow (own build)";
// Answers two rows: the application identifier on platform 20, and the store row, which is added
// to tab 3 only when the screen reports the Windows store.
constexpr const char* kWindowsStoreIdentifier = "Skarrow for the Windows store";
constexpr const char* kMegabytes = " MB";
constexpr const char* kGigabytes = " GB";
constexpr const char* kPercent = " %";
constexpr const char* kDpi = " dpi";

// A null string becomes an empty one, so callers cover both "no string" and "nothing in it" with a
// single empty() test. It takes the whole QorvString to UTF-8, the form in which this code
// compares and joins text.
std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text)) : std::string();
}

// The counterpart of Utf8: it turns UTF-8 back into a managed string. The text is handed over as a
// C string, so it ends at the first zero byte.
QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

QorvString* Fallback()
{
    return Text(kFallback);
}

QorvString* YesNo(bool value)
{
    return Text(value ? kYes : kNo);
}

// Null and zero-length strings both become the fallback, while other text is returned as the same
// object. A string of blanks counts as text and is shown as it is.
QorvString* OrFallback(QorvString* text)
{
    return text != nullptr && qorv::codegen::StringView(text).size() > 0 ? text : Fallback();
}

// Takes 64 bits so that a difference of two 32-bit figures, as for the memory in use, fits without
// wrapping. The suffix brings its own leading space: 2596 with the megabyte suffix gives "2596
// MB".
QorvString* Number(int64_t value, const char* suffix = "")
{
    return Text(std::to_string(value) + suffix);
}

// The format must hold exactly one conversion for a double, since that is the only argument
// passed. The suffix is joined on after formatting, so a percent sign in it could never be taken
// for a conversion. snprintf cuts a result longer than 63 characters instead of writing past the
// buffer.
QorvString* Formatted(const char* format, double value, const char* suffix = "")
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return Text(std::string(text) + suffix);
}

// Megabytes shown in gigabytes; -1 (the device cannot tell) as the fallback.
QorvString* Gigabytes(int32_t megabytes)
{
    // The divisor is 1024, not 1000: 1536 megabytes give "1.50 GB". Only -1 is treated as unknown,
    // so a size of 0 is shown as "0.00 GB".
    return megabytes == -1 ? Fallback() : Formatted("%.2f", double(megabytes) / 1024.0, kGigabytes);
}

// Total minus free in gigabytes; either figure -1 gives the fallback, never a negative size.
QorvString* UsedGigabytes(int32_t total, int32_t free)
{
    // Both figures have to be tested before the subtraction, because a -1 would otherwise enter
    // the sum as if it were a size. With a total of 65536 and 16384 free, the difference 49152 is
    // shown as "48.00 GB".
    return total == -1 || free == -1 ? Fallback() : Gigabytes(total - free);
}

QorvString* Date(System_DateTime_t date)
{
    // Zero ticks is the value of a DateTime that was never set, the first instant of the year 1.
    // It is taken as "no date" and not printed as a real day.
    if (System_DateTime_get_Ticks(&date, nullptr) == 0)
        return Fallback();
    return System_DateTime_ToString(&date, nullptr);
}

std::string Capitalized(std::string text)
{
    // The empty test has to come before text[0] is changed. The cast to unsigned char matters
    // because toupper is undefined for negative values, which a plain char can hold for bytes
    // above 127.
    if (!text.empty())
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// The first two letters of a provider's name (all of a shorter one); null without a name.
QorvString* ShortName(QorvString* name)
{
    // Null, not the fallback text, tells the caller that there is no name. Interstitial and
    // VideoProvider add a state to the name and must be able to leave it off when the name is
    // missing.
    if (name == nullptr || qorv::codegen::StringView(name).empty())
        return nullptr;
    // Two UTF-16 units are cut before the conversion to UTF-8, so the cut cannot fall inside the
    // bytes of one unit. substr stops at the end of the string by itself: "Example" gives "Ex" and
    // "X" stays "X".
    return qorv::codegen::NewString(
        qorv::utils::StringUtils::Utf16ToUtf8(std::u16string(qorv::codegen::StringView(name).substr(0, 2))).c_str());
}

// The name comes through the virtual slot, so the provider's own class decides it. A missing
// provider gives a null name, which ShortName passes on and VideoProvider turns into the fallback.
QorvString* ProviderName(Skarrow_VideoAdProvider_t* provider)
{
    return provider != nullptr ? qorv::codegen::CallVirtual<QorvString*>(provider, Skarrow_VideoAdProvider_get_Name_Slot)
                               : nullptr;
}

// The classes a value read needs, looked up by the body that reads.
struct Classes
{
    QorvClass* flags;
    QorvClass* screen;
};

Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

Skarrow_OnlineSettings_t* Online()
{
    // Existence is asked before the instance is fetched, and null stands for "no online settings".
    // Callers must test for it before reading a setting.
    return Skarrow_OnlineSettings_get_Exists(nullptr) ? Skarrow_OnlineSettings_get_Instance(nullptr) : nullptr;
}

// The session number: the profile's stored count plus one, fixed on the first read of a run.
int64_t SessionNumber(Skarrow_PlayerProfile_t* profile)
{
    // -1 marks "not read yet". With a stored 41 the first read gives 42, and later reads still
    // give 42 even if the profile's stored value changes in the meantime. The number belongs to
    // the process, not to the profile passed in later calls.
    static int64_t session = -1;
    if (session < 0)
        session = Skarrow_PlayerProfile_get_Key129(profile, nullptr) + 1;
    return session;
}

QorvString* LocalTime(bool offsetOnly)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own structure, whereas localtime would return a shared one
    // that another call can overwrite. It also sets tm_gmtoff, which the time zone branch below
    // needs.
    localtime_r(&now, &local);
    if (!offsetOnly)
    {
        char text[32];
        std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
        return Text(text);
    }
    // tm_gmtoff is in seconds east of UTC and includes daylight saving when that is in force.
    // 19800 seconds give 5.5 hours.
    const double hours = double(local.tm_gmtoff) / 3600.0;
    char text[32];
    // The plus sign has to be written out because %.1f prints a sign only for negative numbers.
    // 5.5 gives "UTC+5.5", -3 gives "UTC-3.0" and 0 gives "UTC0.0".
    std::snprintf(text, sizeof(text), hours > 0.0 ? "UTC+%.1f" : "UTC%.1f", hours);
    return Text(text);
}

const char* InstallModeName(int32_t mode)
{
    // The position in the table is the mode number, so the order of the names must not change:
    // mode 1 is "Store". A number outside 0 to 4 reads as "Unknown". A new name needs the bound in
    // the return below raised as well.
    static constexpr const char* kNames[] = {"Unknown", "Store", "DeveloperBuild", "Adhoc", "Enterprise"};
    return mode >= 0 && mode < 5 ? kNames[mode] : "Unknown";
}

const char* VideoStateName(int32_t state)
{
    // Indexed by the manager's state in the same way: 2 is "Ready", and a state outside 0 to 3 is
    // shown as "NotRequested".
    static constexpr const char* kNames[] = {"NotRequested", "Requesting", "Ready", "NotReady"};
    return state >= 0 && state < 4 ? kNames[state] : "NotRequested";
}

QorvString* OnlineEnvironment()
{
    Skarrow_OnlineSettings_t* online = Online();
    // Missing settings and an empty settings name both end as an empty string here, so the one
    // test below covers them.
    const std::string name = online != nullptr ? Utf8(Skarrow_OnlineSettings_get_SettingsName(online, nullptr)) : "";
    if (name.empty())
        return Fallback();
    if (name == "production")
        return Text("Production");
    if (name == "staging")
        return Text("Staging");
    // Other names are shown as the settings give them, with only the first letter raised:
    // "preview" becomes "Preview".
    return Text(Capitalized(name));
}

QorvString* GameCenterId()
{
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    // The sign-in state is checked before the player is asked for, so a signed-out player gives
    // the fallback without reading any player data.
    if (social == nullptr || !Skarrow_SocialManager_get_IsGameCenterSignedIn(social, nullptr))
        return Fallback();
    Skarrow_GameCenterPlayerInfo_t* player = Skarrow_SocialManager_get_GameCenterPlayer(social, nullptr);
    if (player == nullptr || player->playerId == nullptr)
        return Fallback();
    static const char* hex = "0123456789ABCDEF";
    std::string text = "GC ";
    // The id is written as two hex digits for each UTF-8 byte: "G:1" has the bytes 47, 3A and 31
    // and gives "GC 473A31". The loop variable is unsigned so that a byte above 127 shifts to an
    // index from 0 to 15 and not to a negative one.
    for (unsigned char byte : Utf8(player->playerId))
    {
        text.push_back(hex[byte >> 4]);
        text.push_back(hex[byte & 15]);
    }
    return Text(text);
}

QorvString* FacebookUser()
{
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    if (social == nullptr || !Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr))
        return Fallback();
    Skarrow_SocialUser_t* user = Skarrow_SocialManager_get_FacebookUser(social, nullptr);
    // Name and id are needed together. If either is missing, the whole row falls back, so a
    // half-filled "name ()" never appears.
    if (user == nullptr || Utf8(user->userName).empty() || Utf8(user->userId).empty())
        return Fallback();
    return Text(Utf8(user->userName) + " (" + Utf8(user->userId) + ")");
}

QorvString* Interstitial()
{
    Skarrow_InterstitialManager_t* manager = Skarrow_InterstitialManager_get_Instance(nullptr);
    if (manager == nullptr)
        return Fallback();
    bool ready = false;
    bool loading = false;
    // GetStatus returns the provider name and sets both flags through the pointers, so it has to
    // run before the state is chosen below.
    QorvString* name = ShortName(Skarrow_InterstitialManager_GetStatus(manager, &ready, &loading, nullptr));
    if (name == nullptr)
        return Fallback();
    // Loading wins when both flags are set. With neither set the state is "idle", so a provider
    // named "Example" then reads "Ex [idle]".
    const char* state = loading ? "loading" : ready ? "ready" : "idle";
    return Text(Utf8(name) + " [" + state + "]");
}

QorvString* VideoProvider(bool current)
{
    Skarrow_VideoAdsManager_t* manager = Skarrow_VideoAdsManager_get_Instance(nullptr);
    if (manager == nullptr)
        return Fallback();
    QorvString* name = ShortName(ProviderName(current ? manager->currentProvider : manager->shownProvider));
    if (name == nullptr)
        return Fallback();
    // The manager's state is joined only to its current provider. The shown provider is listed by
    // its short name alone.
    if (!current)
        return name;
    return Text(Utf8(name) + " " + VideoStateName(manager->state));
}

QorvString* External(const Classes& classes)
{
    // The provider is a delegate in the screen class's static data, so code outside this catalogue
    // can supply the text of the "External" row. Without one the row shows the fallback, as it
    // does when the delegate returns null or empty text.
    auto* provider = Skarrow_DebugInfoScreen_Statics(classes.screen)->externalProvider;
    if (provider == nullptr)
        return Fallback();
    return OrFallback(qorv::codegen::InvokeDelegate<QorvString*>(reinterpret_cast<QorvDelegate*>(provider)));
}

QorvString* ReadShared(int32_t which, const Classes& classes)
{
    Skarrow_PlayerProfile_t* profile = nullptr;
    // The range test relies on the order of the enumerators. A value whose case below uses
    // `profile` must lie between kUserId and kPlayerLevel, or its case would run with a null
    // profile.
    if (which >= kUserId && which <= kPlayerLevel)
    {
        profile = Profile();
        if (profile == nullptr)
            return Fallback();
    }
    Skarrow_DeviceInfo_t* device = nullptr;
    // The same rule holds for `device`: the cases that pass it on must lie between kHighResolution
    // and kDeviceType. The device generation needs no instance, as its getter takes none.
    if (which >= kHighResolution && which <= kDeviceType)
    {
        device = Skarrow_DeviceInfo_get_Instance(nullptr);
        if (device == nullptr)
            return Fallback();
    }
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    switch (which)
    {
    case kAppIdentifier:
    {
        // Platform 20 is answered before the bundle identifier is read, so its text does not
        // depend on that identifier.
        if (platform == 20)
            return Text(kWindowsStoreIdentifier);
        QorvString* identifier = VexelEngine_Application_get_bundleIdentifier_Wrapper(nullptr);
        const std::string own = platform == 8 ? kOwnIPhoneIdentifier : kOwnOtherIdentifier;
        // The game's own identifier is replaced by a readable label, and a different one is shown
        // unchanged. This makes a build under another identifier stand out on the screen.
        return Utf8(identifier) == own ? Text(kOwnIdentifierText) : OrFallback(identifier);
    }
    case kAppVersion:
    {
        QorvString* version = Skarrow_DeviceUtility_GetBundleVersion(nullptr);
        // Only platform 11 adds the build number, joined as plain text: version "2.4" and number
        // 57 give "2.4 (build 57)".
        if (platform != 11)
            return OrFallback(version);
        return Text(Utf8(version) + " (build " + std::to_string(Skarrow_DeviceUtility_GetAndroidIntA(nullptr)) + ")");
    }
    case kInstallMode:
    {
        std::string text = InstallModeName(VexelEngine_Application_get_installMode_Wrapper(nullptr));
        const std::string installer = Utf8(VexelEngine_Application_get_installerName_Wrapper(nullptr));
        // The installer is added only when it has a name, so no empty brackets appear. Mode 1 with
        // the installer "abc" reads "Store (abc)".
        if (!installer.empty())
            text += " (" + installer + ")";
        return Text(text);
    }
    case kSystemLanguage:
        return Number(VexelEngine_Application_get_systemLanguage_Wrapper(nullptr));
    case kLocalTime:
        return LocalTime(false);
    case kTimeZone:
        return LocalTime(true);
    case kScreenSize:
        return Text(std::to_string(VexelEngine_Screen_get_width_Wrapper(nullptr)) + " x " +
                    std::to_string(VexelEngine_Screen_get_height_Wrapper(nullptr)));
    case kScreenDpi:
    {
        const float dpi = VexelEngine_Screen_get_dpi_Wrapper(nullptr);
        // A density of exactly 0 is taken as unknown. Other values are rounded to whole numbers,
        // so 420.6 is shown as "421 dpi".
        return dpi == 0.0f ? Fallback() : Formatted("%.0f", dpi, kDpi);
    }
    case kDeviceGeneration:
        return Number(Skarrow_DeviceInfo_get_Generation(nullptr));
    case kHighResolution:
        return YesNo(Skarrow_DeviceInfo_get_IsHighResolution(device, nullptr));
    case kGpuScore:
        return Number(Skarrow_DeviceInfo_get_GpuScore(device, nullptr));
    case kDeviceType:
        return Number(Skarrow_DeviceInfo_get_DeviceType(device, nullptr));
    case kUserId:
        return OrFallback(Skarrow_PlayerProfile_get_PlayerId(profile, nullptr));
    case kFirstStartup:
        return Date(Skarrow_PlayerProfile_get_FirstStartupTime(profile, nullptr));
    case kDailyWordDate:
        return Date(Skarrow_PlayerProfile_get_DailyWordDate(profile, nullptr));
    case kWeeklyDeadline:
        return Date(Skarrow_PlayerProfile_get_WeeklyDeadline(profile, nullptr));
    case kDailyWord:
        return OrFallback(Skarrow_PlayerProfile_get_DailyWord(profile, nullptr));
    case kCoins:
        return Number(Skarrow_PlayerProfile_get_Coins(profile, nullptr));
    case kKeys:
        return Number(Skarrow_PlayerProfile_get_Keys(profile, nullptr));
    case kTutorialCompleted:
        return YesNo(Skarrow_PlayerProfile_get_TutorialCompleted(profile, nullptr));
    case kCounter33:
    {
        Skarrow_CounterArray_t* counters = Skarrow_PlayerProfile_get_Counters(profile, nullptr);
        // The item is read only when the profile has a counter array; without one the row shows
        // the fallback and not a count of 0.
        return counters != nullptr ? Number(Skarrow_CounterArray_get_Item(counters, 33, nullptr)) : Fallback();
    }
    case kSessionNumber:
        return Number(SessionNumber(profile));
    case kPerformanceScore:
        return Formatted("%.2f", Skarrow_PlayerProfile_get_Key119(profile, nullptr));
    case kHighscore:
        return Number(Skarrow_PlayerProfile_get_Highscore(profile, nullptr));
    case kMissionLevel:
        return Number(Skarrow_PlayerProfile_get_MissionLevel(profile, nullptr));
    case kPurchaseCount:
        return Number(Skarrow_PlayerProfile_get_PurchaseCount(profile, nullptr));
    case kUnsubmittedScores:
        return Number(Skarrow_PlayerProfile_get_UnsubmittedScores(profile, nullptr));
    case kPlayerLevel:
        return Number(Skarrow_PlayerProfile_get_Level(profile, nullptr));
    case kSystemMemory:
        return Number(VexelEngine_SystemInfo_get_systemMemorySize_Wrapper(nullptr), kMegabytes);
    case kMemoryInUse:
    {
        const int32_t free = Skarrow_DeviceUtility_GetDeviceFreeMemory(nullptr);
        // A free figure of 0 means that the utility has no answer; subtracting it would show all
        // memory as in use. The total is widened to 64 bits before the subtraction. A total of
        // 4096 with 1500 free gives "2596 MB".
        return free == 0 ? Fallback()
                         : Number(int64_t(VexelEngine_SystemInfo_get_systemMemorySize_Wrapper(nullptr)) - free, kMegabytes);
    }
    case kGameMemory:
    case kPlatformMemory1:
    case kPlatformMemory2:
    {
        const int32_t figure = which == kGameMemory         ? Skarrow_DeviceUtility_GetDeviceMemoryUsage(nullptr)
                               : which == kPlatformMemory1 ? Skarrow_DeviceUtility_GetDeviceIntA(nullptr)
                                                            : Skarrow_DeviceUtility_GetDeviceIntB(nullptr);
        // The three figures share one rule: 0 is "cannot tell", unlike the disk and battery
        // figures, where -1 says so and 0 is a real value.
        return figure == 0 ? Fallback() : Number(figure, kMegabytes);
    }
    case kTotalDisk:
        return Gigabytes(Skarrow_DeviceUtility_GetTotalDiskSpace(nullptr));
    case kUsedDisk:
        return UsedGigabytes(Skarrow_DeviceUtility_GetTotalDiskSpace(nullptr), Skarrow_DeviceUtility_GetFreeDiskSpace(nullptr));
    case kTotalExternal:
        return Gigabytes(Skarrow_DeviceUtility_GetDeviceIntC(nullptr));
    case kUsedExternal:
        return UsedGigabytes(Skarrow_DeviceUtility_GetDeviceIntC(nullptr), Skarrow_DeviceUtility_GetDeviceIntD(nullptr));
    case kBattery:
    {
        const int32_t level = Skarrow_DeviceUtility_GetBatteryLevel(nullptr);
        return level == -1 ? Fallback() : Number(level, kPercent);
    }
    case kRestoreCount:
    case kUnlockPurchaseCount:
    case kBackendValueA:
    case kBackendValueB:
    case kUpgradeLevelTotal:
    {
        // These values fetch and test the profile themselves, so they do not depend on the range
        // test at the top of the method.
        Skarrow_PlayerProfile_t* owner = Profile();
        if (owner == nullptr)
            return Fallback();
        return Number(which == kRestoreCount          ? Skarrow_PlayerProfile_get_RestoreCount(owner, nullptr)
                      : which == kUnlockPurchaseCount ? Skarrow_PlayerProfile_get_UnlockPurchaseCount(owner, nullptr)
                      : which == kBackendValueA       ? Skarrow_PlayerProfile_get_BackendValueA(owner, nullptr)
                      : which == kBackendValueB       ? Skarrow_PlayerProfile_get_BackendValueB(owner, nullptr)
                                                      : Skarrow_PlayerProfile_get_UpgradeLevelTotal(owner, nullptr));
    }
    case kDebugSwitch:
        return YesNo(Skarrow_DebugFlags_Statics(classes.flags)->useDebugOverrides);
    case kBackKey:
        return YesNo(Skarrow_DeviceUtility_HasBackKey(nullptr));
    case kDebugText:
    {
        auto* flags = Skarrow_DebugFlags_Statics(classes.flags);
        const std::string text = Utf8(flags->debugText);
        // The text is shown only while debugSwitch1 is on; with the switch off, a text that is set
        // still gives the fallback.
        return flags->debugSwitch1 && !text.empty() ? Text(Capitalized(text)) : Fallback();
    }
    case kOnlineEnvironment:
        return OnlineEnvironment();
    case kOnlineText:
    case kOnlineFloatA:
    case kOnlineFloatB:
    case kOnlineBool:
    {
        Skarrow_OnlineSettings_t* online = Online();
        // One test serves all four online values, so a yes/no setting shows the fallback, not
        // "no", when the settings do not exist.
        if (online == nullptr)
            return Fallback();
        if (which == kOnlineText)
            return OrFallback(Skarrow_OnlineSettings_get_LastSignature(online, nullptr));
        if (which == kOnlineBool)
            return YesNo(Skarrow_OnlineSettings_GetBool(online, Text("VideoAdsEnabled"), false, nullptr));
        return Formatted("%g", Skarrow_OnlineSettings_GetFloat(
                                   online, Text(which == kOnlineFloatA ? "InterstitialCooldown" : "InterstitialFirstDelay"),
                                   0.0f, nullptr));
    }
    case kExternal:
        return External(classes);
    case kBirthKnown:
        return YesNo(Skarrow_AgeRestriction_HasValidBirthDate(nullptr));
    case kRestricted:
        return YesNo(Skarrow_AgeRestriction_get_IsRestricted(nullptr));
    case kBirthDate:
        // The validity check guards the read of the date, so a stored date that is not valid is
        // never shown.
        return Skarrow_AgeRestriction_HasValidBirthDate(nullptr) ? Date(Skarrow_AgeRestriction_GetBirthDate(nullptr))
                                                                  : Fallback();
    case kFacebookUser:
        return FacebookUser();
    case kGameCenterPlayer:
        return GameCenterId();
    case kInterstitial:
        return Interstitial();
    case kVideoProvider:
        return VideoProvider(true);
    case kOtherVideoProvider:
        return VideoProvider(false);
    case kAndroidApiLevel:
        return Number(Skarrow_DeviceUtility_GetAndroidApiLevel(nullptr));
    case kIosGeneration:
        return Number(Skarrow_DeviceInfo_get_Generation(nullptr));
    case kDebugStep:
        return Number(Skarrow_DebugFlags_Statics(classes.flags)->debugStep);
    case kWindowsStore:
        return Text(kWindowsStoreIdentifier);
    case kOsVersion:
        return OrFallback(Skarrow_DeviceUtility_GetOSVersion(nullptr));
    case kAndroidTextA:
        return OrFallback(Skarrow_DeviceUtility_GetAndroidTextA(nullptr));
    case kAndroidTextB:
        return OrFallback(Skarrow_DeviceUtility_GetAndroidTextB(nullptr));
    case kDebugValue1:
    case kDebugValue2:
    case kDebugValue3:
    case kDebugValue4:
    {
        auto* flags = Skarrow_DebugFlags_Statics(classes.flags);
        const int32_t values[] = {flags->debugValue1, flags->debugValue2, flags->debugValue3, flags->debugValue4};
        // The index is the distance from kDebugValue1, so the four enumerators must stay
        // consecutive and in the order of the array: kDebugValue3 gives index 2 and reads
        // debugValue3.
        return Number(values[which - kDebugValue1]);
    }
    default:
        return Fallback();
    }
}
} // namespace

DefinitionMap* NewDefinitionMap(QorvClass* screenClass)
{
    // The class of the dictionary is taken from the declared type of the screen's rowDefinitions
    // field, so the map created here matches the field that later holds it.
    return MapOps::New(qorv::corlib::FieldClass(screenClass, "rowDefinitions"), 0, nullptr);
}

DefinitionList* TabDefinitions(Screen* screen, int32_t tab)
{
    // The list starts as null and stays so when the map has no such tab. Callers get null for a
    // missing screen, for rows not built yet and for an unknown tab number. Otherwise they get the
    // screen's own list, not a copy, so changes to it change the tab.
    DefinitionList* list = nullptr;
    if (screen != nullptr && screen->rowDefinitions != nullptr)
        MapOps::TryGetValue(screen->rowDefinitions, tab, &list);
    return list;
}
} // namespace SkarrowDebugInfo

using namespace SkarrowDebugInfo;

// The text field is not a parameter: whoever creates a kFixedText value must set it afterwards, or
// Read answers with the fallback. The owner may be null for kinds that do not need a screen.
extern "C" void Skarrow_DebugInfoValue_ctor(Skarrow_DebugInfoValue_t* self, int32_t which, Screen* owner, const QorvMethod*)
{
    NullCheck(self)->which = which;
    self->owner = owner;
}

extern "C" QorvString* Skarrow_DebugInfoValue_Read(Skarrow_DebugInfoValue_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugInfoValue_Read);
    // Two kinds depend on data in the object itself: the fixed text, and the advertising id read
    // through the owning screen. The others are decided by `which` alone, and that is why one
    // object of each can serve all screens.
    switch (NullCheck(self)->which)
    {
    case kFixedText:
        return OrFallback(self->text);
    case kAdvertisingId:
        return self->owner != nullptr ? OrFallback(Skarrow_DebugInfoScreen_ReadAdvertisingId(self->owner, nullptr))
                                      : Fallback();
    default:
        return ReadShared(self->which, Classes{QORV_CLASS("Skarrow.DebugFlags"), QORV_CLASS("Skarrow.DebugInfoScreen")});
    }
}

extern "C" Skarrow_DebugInfoValue_t* Skarrow_DebugInfoScreen_SharedValue(int32_t which, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugInfoScreen_SharedValue);
    // Kinds below kFirstShared need their own object and are refused with null, as are numbers
    // past the end. This test also keeps the array index below within bounds.
    if (which < kFirstShared || which >= kValueCount)
        return nullptr;
    auto* statics = Skarrow_DebugInfoScreen_Statics(QORV_CLASS("Skarrow.DebugInfoScreen"));
    // The array is created on the first request and is indexed by `which` directly, without
    // subtracting kFirstShared, so it needs kValueCount places and the lowest ones stay empty.
    if (statics->sharedValues == nullptr)
        statics->sharedValues =
            qorv::codegen::NewArray(QORV_CLASS("Skarrow.DebugInfoValue"), kValueCount);
    Skarrow_DebugInfoValue_t*& slot = qorv::codegen::ArrayElement<Skarrow_DebugInfoValue_t*>(statics->sharedValues, which);
    // Each value is made when it is first asked for and then kept in the static array. Building
    // the rows again, or for another screen, reuses the same objects.
    if (slot == nullptr)
    {
        auto* value = qorv::codegen::New<Skarrow_DebugInfoValue_t>(QORV_CLASS("Skarrow.DebugInfoValue"));
        Skarrow_DebugInfoValue_ctor(value, which, nullptr, nullptr);
        slot = value;
    }
    return slot;
}

// The four tabs: 0 the application and the device (14 rows), 1 the player (10, one more with the
// debug overrides on), 2 memory, storage and purchases (8, one more on the iPhone), 3 debug,
// online, age gate, social and ads (12, with rows of the platform and the debug switches).
extern "C" void Skarrow_DebugInfoScreen_BuildRowDefinitions(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugInfoScreen_BuildRowDefinitions);
    DefinitionMap* map = NewDefinitionMap(QORV_CLASS("Skarrow.DebugInfoScreen"));
    QorvClass* listClass = QORV_CLASS("System.Collections.Generic.List<Skarrow.DebugInfoRowDefinition>");
    QorvClass* definitionClass = QORV_CLASS("Skarrow.DebugInfoRowDefinition");
    DefinitionList* tab = nullptr;
    auto value = [](int32_t which) { return Skarrow_DebugInfoScreen_SharedValue(which, nullptr); };
    // Rows go to the end of the current tab, so the order of the calls is the order of the list.
    // The second label decides the form: with one, the definition gets 3 and both providers;
    // without one, it gets 0 and null for the second pair.
    auto add = [&](const char* label, Skarrow_DebugInfoValue_t* provider, const char* secondLabel = nullptr,
                   Skarrow_DebugInfoValue_t* secondProvider = nullptr) {
        auto* definition = qorv::codegen::New<Definition>(definitionClass);
        Skarrow_DebugInfoRowDefinition_ctor(definition, Text(label), provider, secondLabel != nullptr ? 3 : 0,
                                            secondLabel != nullptr ? Text(secondLabel) : nullptr, secondProvider, nullptr);
        ListOps::Add(tab, definition);
    };
    auto single = [&](const char* label, int32_t which) { add(label, value(which)); };
    auto pair = [&](const char* label, int32_t which, const char* secondLabel, int32_t second) {
        add(label, value(which), secondLabel, value(second));
    };
    // Sets the list that `add` writes to, so it must be called before the first row of a tab. The
    // list goes into the map while still empty; rows added later appear there because the map
    // holds the same list object.
    auto newTab = [&](int32_t number) {
        tab = ListOps::New(listClass);
        MapOps::Set(map, number, tab);
    };
    // Flags and platform are asked while the rows are built, so they fix which rows exist. A flag
    // changed later alters the set of rows only after another build, while the shared values are
    // read anew on each Read.
    auto* flags = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"));
    const bool iPhone = Skarrow_DebugInfoScreen_get_IsIPhone(nullptr);
    const bool android = Skarrow_DebugInfoScreen_get_IsAndroid(nullptr);

    newTab(0);
    single("Application", kAppIdentifier);
    single("Version", kAppVersion);
    single("Install mode", kInstallMode);
    single("System language", kSystemLanguage);
    single("Local time", kLocalTime);
    single("Time zone", kTimeZone);
    single("Screen", kScreenSize);
    single("Screen density", kScreenDpi);
    single("Device generation", kDeviceGeneration);
    single("High resolution", kHighResolution);
    single("GPU score", kGpuScore);
    single("Device type", kDeviceType);
    {
        auto* level = qorv::codegen::New<Skarrow_DebugInfoValue_t>(QORV_CLASS("Skarrow.DebugInfoValue"));
        Skarrow_DebugInfoValue_ctor(level, kFixedText, nullptr, nullptr);
        // The debug level is turned into text at this moment. A level of 2 stays "2" in this row
        // until the definitions are built again, unlike the rows whose values are looked up when
        // read.
        level->text = Number(flags->debugLevel);
        add("Debug level", level);
    }
    {
        auto* advertising = qorv::codegen::New<Skarrow_DebugInfoValue_t>(QORV_CLASS("Skarrow.DebugInfoValue"));
        // The screen is passed as owner because Read gets the id through it. A shared value has no
        // owner and would always show the fallback here.
        Skarrow_DebugInfoValue_ctor(advertising, kAdvertisingId, self, nullptr);
        add("Advertising id", advertising);
    }

    newTab(1);
    single("User id", kUserId);
    single("First start", kFirstStartup);
    pair("Daily word date", kDailyWordDate, "Weekly deadline", kWeeklyDeadline);
    single("Daily word", kDailyWord);
    pair("Coins", kCoins, "Keys", kKeys);
    single("Tutorial done", kTutorialCompleted);
    pair("Counter 33", kCounter33, "Session", kSessionNumber);
    single("Performance score", kPerformanceScore);
    pair("High score", kHighscore, "Mission level", kMissionLevel);
    pair("Purchases", kPurchaseCount, "Unsent scores", kUnsubmittedScores);
    if (flags->useDebugOverrides)
        single("Level", kPlayerLevel);

    newTab(2);
    pair("System memory", kSystemMemory, "Memory in use", kMemoryInUse);
    pair("Game memory", kGameMemory, "Platform memory", kPlatformMemory1);
    single("Battery", kBattery);
    pair("Disk", kTotalDisk, "Disk used", kUsedDisk);
    pair("External storage", kTotalExternal, "External used", kUsedExternal);
    pair("Restores", kRestoreCount, "Unlock purchases", kUnlockPurchaseCount);
    pair("Backend A", kBackendValueA, "Backend B", kBackendValueB);
    single("Upgrade levels", kUpgradeLevelTotal);
    if (iPhone)
        single("Platform memory 2", kPlatformMemory2);

    newTab(3);
    single("Debug overrides", kDebugSwitch);
    single("Back key", kBackKey);
    single("Debug text", kDebugText);
    single("Online environment", kOnlineEnvironment);
    single("Online signature", kOnlineText);
    pair("Interstitial cool-down", kOnlineFloatA, "First interstitial", kOnlineFloatB);
    single("Video ads online", kOnlineBool);
    single("External", kExternal);
    pair("Birth date known", kBirthKnown, "Age restricted", kRestricted);
    single("Birth date", kBirthDate);
    pair("Facebook", kFacebookUser, "Game Center", kGameCenterPlayer);
    pair("Interstitials", kInterstitial, "Video ads", kVideoProvider);
    if (android)
        single("Android API level", kAndroidApiLevel);
    if (iPhone)
        single("iOS generation", kIosGeneration);
    if (flags->useDebugOverrides)
        single("Debug step", kDebugStep);
    if (Skarrow_DebugInfoScreen_get_IsWindowsStore(nullptr))
        single("Store", kWindowsStore);
    if (iPhone || android)
        pair("Other video ads", kOtherVideoProvider, "OS version", kOsVersion);
    if (android)
        pair("Android A", kAndroidTextA, "Android B", kAndroidTextB);
    // These four rows depend on showDebugInfo, not on the debug overrides. With Android as the
    // only platform check that holds and both flags on, the tab has 12 rows plus API level, debug
    // step, other video ads, the Android pair and these four, 20 in all.
    if (flags->showDebugInfo)
    {
        single("Debug value 1", kDebugValue1);
        single("Debug value 2", kDebugValue2);
        single("Debug value 3", kDebugValue3);
        single("Debug value 4", kDebugValue4);
    }
    // The map is stored only when all four tabs are filled, so TabDefinitions finds either the
    // earlier rows or the complete new ones.
    NullCheck(self)->rowDefinitions = map;
}
