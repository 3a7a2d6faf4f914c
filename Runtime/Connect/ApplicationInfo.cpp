#include "Runtime/Connect/ApplicationInfo.h"
#include <cstring>
#include <optional>
#include <string>
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Shell/PropertyList.h"
#include "Platform/Shell/ShellAppSettings.h"
#include "Platform/Shell/ShellServices.h"
#include "Runtime/Connect/AdsIdRequestQueue.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Utilities/Guid.h"

int32_t InstallModeFromProfile(const PropertyListValue* profile)
{
    if (profile == nullptr)
        return kInstallModeUnknown;
    if (const PropertyListValue* all = profile->Find("ProvisionsAllDevices"); all != nullptr && all->IsTrue())
        return kInstallModeEnterprise;
    const PropertyListValue* devices = profile->Find("ProvisionedDevices");
    if (devices == nullptr || devices->type != PropertyListValue::kArray || devices->items.empty())
        return kInstallModeStore;
    const PropertyListValue* entitlements = profile->Find("Entitlements");
    const PropertyListValue* taskAllow =
        entitlements != nullptr ? entitlements->Find("get-task-allow") : nullptr;
    return taskAllow != nullptr && taskAllow->IsTrue() ? kInstallModeDevRelease : kInstallModeAdHoc;
}

const char* InstallModeText(int32_t mode)
{
    switch (mode)
    {
    case kInstallModeStore:
        return "store";
    case kInstallModeDevRelease:
        return "dev_release";
    case kInstallModeAdHoc:
        return "adhoc";
    case kInstallModeEnterprise:
        return "enterprise";
    case kInstallModeEditor:
        return "editor";
    default:
        return "";
    }
}

const char* InstallStoreForMode(int32_t mode)
{
    return mode == kInstallModeStore ? "Apple Store" : "";
}

EngineString BundleIdentifierFromSettings(const ShellAppSettings& settings)
{
    const std::optional<std::string> value = settings.GetString("CFBundleIdentifier");
    return EngineString(value ? value->c_str() : "");
}

EngineString BundleVersionFromSettings(const ShellAppSettings& settings)
{
    std::optional<std::string> value = settings.GetString("CFBundleShortVersionString");
    if (!value)
        value = settings.GetString("CFBundleVersion");
    return EngineString(value ? value->c_str() : "");
}

namespace
{
// The application settings of the running application, read at each first use of a fact.
ShellAppSettings ReadApplicationSettings()
{
    ShellAppSettings settings;
    settings.Load((std::string(GetMainBundlePath().c_str()) + "/" + kShellAppSettingsFileName).c_str());
    return settings;
}

ApplicationInfoCache& Cache()
{
    // Outside the module's life the facts are computed again at each call, into a record kept for
    // the process (made on the first such call, never destroyed, so nothing runs at exit).
    ApplicationInfoCache* cache = GetApplicationInfoCache();
    if (cache != nullptr)
        return *cache;
    static ApplicationInfoCache* s_Transient = new ApplicationInfoCache();
    *s_Transient = ApplicationInfoCache();
    return *s_Transient;
}
} // namespace

const EngineString& GetBundleIdentifier()
{
    ApplicationInfoCache& cache = Cache();
    if (cache.bundleIdentifier.empty())
        cache.bundleIdentifier = BundleIdentifierFromSettings(ReadApplicationSettings());
    return cache.bundleIdentifier;
}

const EngineString& GetBundleVersion()
{
    ApplicationInfoCache& cache = Cache();
    if (cache.version.empty())
        cache.version = BundleVersionFromSettings(ReadApplicationSettings());
    return cache.version;
}

int32_t GetInstallMode()
{
    ApplicationInfoCache& cache = Cache();
    if (!cache.installModeKnown)
    {
        PropertyListValue profile;
        cache.installMode =
            InstallModeFromProfile(ReadEmbeddedProvisioningProfile(profile) ? &profile : nullptr);
        cache.installModeKnown = true;
    }
    return cache.installMode;
}

const char* GetInstallModeText()
{
    return InstallModeText(GetInstallMode());
}

const EngineString& GetInstallStore()
{
    ApplicationInfoCache& cache = Cache();
    if (cache.installerName.empty())
        cache.installerName.assign(InstallStoreForMode(GetInstallMode()));
    return cache.installerName;
}

const char* GetPlatformName()
{
    return "iPhonePlayer";
}

int32_t GetPlatformId()
{
    return GetRuntimePlatform();
}

EngineString GetOSText()
{
    EngineString text = DeviceSystemName();
    text += " ";
    text += DeviceSystemVersion();
    return text;
}

EngineString GetProcessorName()
{
    EngineString architecture;
    if (!DeviceProcessorArchitecture(architecture) || architecture.empty())
        return EngineString("UNKNOWN");
    return architecture;
}

int32_t GetScreenDPIValue()
{
    return int32_t(DeviceDPI());
}

EngineString GetHardwareModelText()
{
    return DeviceHardwareModel();
}

EngineString GetDeviceUniqueIdentifier()
{
    return DeviceVendorIdentifier();
}

EngineString GetCloudProjectId()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->cloudProjectId : EngineString();
}

EngineString GetLocalProjectId()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? GuidToString(settings->productGUID) : EngineString();
}

EngineString GraphicsVersionWithoutDriver(const char* version, const char* driver)
{
    std::string text = version != nullptr ? version : "";
    const std::string removed = driver != nullptr ? driver : "";
    if (!removed.empty())
    {
        const size_t at = text.find(removed);
        if (at != std::string::npos && at >= 2)
            text.erase(at - 1, removed.size() + 1);
    }
    return EngineString(text.c_str());
}
