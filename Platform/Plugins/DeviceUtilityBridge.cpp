#include "Platform/Plugins/DeviceUtilityBridge.h"

#include <sys/statvfs.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <mutex>
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Device/SystemLanguage.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Runtime/Logging/Check.h"

namespace
{
constexpr const char* kAlertAnswerMethod = "_callback_alertViewDidDismissWithButtonIndex";

struct StandIn
{
    std::mutex lock;
    bool made = false;                        // under lock
    DeviceUtilityFacts facts;                 // under lock
    std::vector<DeviceUtilityAlert> alerts;   // under lock
    std::string clipboard;                    // under lock
    bool debug = false;                       // under lock
    DeviceBundleInfoSource bundleInfo = nullptr; // under lock
};

StandIn& Shared()
{
    static StandIn standIn;
    return standIn;
}

// Runs `work` with the stand-in locked, making its default facts first.
template <class Work> auto Locked(Work&& work)
{
    StandIn& standIn = Shared();
    std::lock_guard<std::mutex> hold(standIn.lock);
    if (!standIn.made)
    {
        standIn.facts = DeviceUtilityStandIn::DefaultFacts();
        standIn.made = true;
    }
    return work(standIn);
}

// Writes the entry function's name while the log switch is on.
void LogCall(const char* function)
{
    if (Locked([](StandIn& standIn) { return standIn.debug; }))
        bridge::WriteBridgeLog(bridge::BridgeLog::kDeviceUtility, function);
}

// Bytes to whole MiB as a 32-bit value (the largest one for more).
int32_t MiB(uint64_t bytes)
{
    return static_cast<int32_t>(std::min<uint64_t>(bytes >> 20, INT32_MAX));
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The configured bundle fact, or the bundle information's when it is empty.
std::string BundleFact(std::string DeviceUtilityFacts::*configured, std::string DeviceBundleInfo::*fromBundle)
{
    DeviceBundleInfoSource source = nullptr;
    std::string fact = Locked(
        [&](StandIn& standIn)
        {
            source = standIn.bundleInfo;
            return standIn.facts.*configured;
        });
    if (fact.empty() && source != nullptr)
        fact = source().*fromBundle;
    return fact;
}

bool DiskFigures(struct statvfs& figures)
{
    const EngineString documents = GetDocumentsDirectory();
    return statvfs(documents.c_str(), &figures) == 0;
}
} // namespace

namespace DeviceUtilityStandIn
{
DeviceUtilityFacts DefaultFacts()
{
    DeviceUtilityFacts facts;
    const std::string tag = DevicePreferredLanguage();
    const size_t split = tag.find('-');
    facts.languageCode = tag.substr(0, split);
    if (split != std::string::npos)
        facts.countryCode = tag.substr(split + 1);
    facts.osVersion = DeviceSystemVersion().c_str();
    facts.deviceIdentifier = DeviceVendorIdentifier().c_str();
    return facts;
}

void SetFacts(const DeviceUtilityFacts& facts)
{
    Locked([&](StandIn& standIn) { standIn.facts = facts; });
}

DeviceUtilityFacts Facts()
{
    return Locked([](StandIn& standIn) { return standIn.facts; });
}

std::string LocaleText(const std::string& languageCode, const std::string& countryCode)
{
    if (languageCode.size() != 2)
        return std::string();
    if (countryCode.size() != 2)
        return Lower(languageCode);
    return Lower(languageCode) + "-" + Upper(countryCode);
}

std::vector<DeviceUtilityAlert> OpenAlerts()
{
    return Locked([](StandIn& standIn) { return standIn.alerts; });
}

bool PressAlertButton(int32_t tag, int32_t index)
{
    const bool pressed = Locked(
        [&](StandIn& standIn)
        {
            auto alert = std::find_if(standIn.alerts.begin(), standIn.alerts.end(),
                                      [&](const DeviceUtilityAlert& open) { return open.tag == tag; });
            if (alert == standIn.alerts.end() || index < 0 || index >= int32_t(alert->buttons.size()))
                return false;
            standIn.alerts.erase(alert);
            return true;
        });
    SK_REFUSE_UNLESS(pressed, false, "Device utility: no open alert with tag %d has a button %d", tag, index);
    LogCall("alertView:clickedButtonAtIndex:");
    bridge::PostMessage(bridge::kDeviceUtilityReceiver, kAlertAnswerMethod,
                        bridge::AlertAnswerPayload(tag, index).c_str());
    return true;
}

std::string Clipboard()
{
    return Locked([](StandIn& standIn) { return standIn.clipboard; });
}

bool DebugEnabled()
{
    return Locked([](StandIn& standIn) { return standIn.debug; });
}

void SetBundleInfoSource(DeviceBundleInfoSource source)
{
    Locked([&](StandIn& standIn) { standIn.bundleInfo = source; });
}

void Reset()
{
    Locked(
        [](StandIn& standIn)
        {
            standIn.facts = DefaultFacts();
            standIn.alerts.clear();
            standIn.clipboard.clear();
            standIn.debug = false;
        });
}
} // namespace DeviceUtilityStandIn

extern "C"
{
void _deviceutility_setDebugEnabled(int32_t enabled)
{
    Locked([&](StandIn& standIn) { standIn.debug = enabled != 0; });
    LogCall("setDebugEnabled");
}

const char* _deviceutility_getUserDataPath()
{
    LogCall("_deviceutility_getUserDataPath");
    return bridge::BorrowedText(GetDeviceRootFolder().c_str());
}

const char* _deviceutility_getDeviceIdentifier()
{
    LogCall("_deviceutility_getDeviceIdentifier");
    return bridge::BorrowedText(Locked([](StandIn& standIn) { return standIn.facts.deviceIdentifier; }));
}

const char* _deviceutility_getBundleVersion()
{
    LogCall("_deviceutility_getBundleVersion");
    return bridge::BorrowedText(BundleFact(&DeviceUtilityFacts::bundleVersion, &DeviceBundleInfo::version));
}

const char* _deviceutility_getBundleIdentifier()
{
    LogCall("_deviceutility_getBundleIdentifier");
    return bridge::BorrowedText(
        BundleFact(&DeviceUtilityFacts::bundleIdentifier, &DeviceBundleInfo::identifier));
}

const char* _deviceutility_getLocale()
{
    LogCall("_deviceutility_getLocale");
    return bridge::BorrowedText(Locked([](StandIn& standIn)
                                       { return DeviceUtilityStandIn::LocaleText(standIn.facts.languageCode,
                                                                                 standIn.facts.countryCode); }));
}

const char* _deviceutility_getOSVersion()
{
    LogCall("_deviceutility_getOSVersion");
    return bridge::BorrowedText(Locked([](StandIn& standIn) { return standIn.facts.osVersion; }));
}

int32_t _deviceutility_getDeviceFreeMemory()
{
    LogCall("_deviceutility_getDeviceFreeMemory");
    DeviceVirtualMemoryStatistics statistics;
    if (!DeviceVirtualMemory(statistics))
        return 0;
    return MiB(statistics.freePages * statistics.pageSize);
}

int32_t _deviceutility_getDeviceMemoryUsage()
{
    LogCall("_deviceutility_getDeviceMemoryUsage");
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr)
        return 0;
    unsigned long long sizePages = 0;
    unsigned long long residentPages = 0;
    const int read = std::fscanf(file, "%llu %llu", &sizePages, &residentPages);
    std::fclose(file);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (read != 2 || pageSize <= 0)
        return 0;
    return MiB(residentPages * static_cast<uint64_t>(pageSize));
}

int32_t _deviceutility_getBatteryLevel()
{
    LogCall("_deviceutility_getBatteryLevel");
    const float level = Locked([](StandIn& standIn) { return standIn.facts.batteryLevel; });
    return static_cast<int32_t>(level * 100.0f);
}

int32_t _deviceutility_getDiskSpaceFree()
{
    struct statvfs figures;
    if (!DiskFigures(figures))
        return 0;
    return MiB(uint64_t(figures.f_bavail) * figures.f_frsize);
}

int32_t _deviceutility_getDiskSpaceTotal()
{
    struct statvfs figures;
    if (!DiskFigures(figures))
        return 0;
    return MiB(uint64_t(figures.f_blocks) * figures.f_frsize);
}

void _deviceutility_setKeyboardReturnKeyType(int32_t)
{
    // The engine keyboard offers no return-key type to set.
}

void _deviceutility_showNativePopup(int32_t tag, const char* title, const char* message, const char* cancelTitle,
                                    const char* firstOtherTitle, const char* secondOtherTitle)
{
    LogCall("_deviceutility_showNativePopup");
    DeviceUtilityAlert alert;
    alert.tag = tag;
    if (title != nullptr)
        alert.title = title;
    if (message != nullptr)
        alert.message = message;
    if (cancelTitle != nullptr)
    {
        alert.buttons.push_back(cancelTitle);
        alert.hasCancelButton = true;
    }
    if (firstOtherTitle != nullptr)
    {
        alert.buttons.push_back(firstOtherTitle);
        if (secondOtherTitle != nullptr)
            alert.buttons.push_back(secondOtherTitle);
    }
    Locked([&](StandIn& standIn) { standIn.alerts.push_back(std::move(alert)); });
}

void _deviceutility_copyToClipboard(const char* text)
{
    SK_REFUSE_IF_VOID(text == nullptr, "_deviceutility_copyToClipboard: no text to copy");
    Locked([&](StandIn& standIn) { standIn.clipboard = text; });
}

int32_t _deviceutility_getIOSOtherAudioPlaying()
{
    LogCall("_deviceutility_getIOSOtherAudioPlaying");
    return Locked([](StandIn& standIn) { return standIn.facts.otherAudioPlaying; }) ? 1 : 0;
}
}
