#pragma once
// The application and device facts the services client reports: the bundle identifier and version
// (the application settings file "AppSettings.txt" of the application folder, the platform's
// information dictionary), the install mode (the embedded provisioning profile) and install store,
// and one small getter per reported device value.
//
// The application facts are computed on first use and kept in the ApplicationInfoCache
// (AdsIdRequestQueue.h), which lives while the Connect module runs; the path-taking and
// value-taking forms compute them from what they are given (tests, tools).
//
// Install modes: 0 unknown (no provisioning profile) "", 1 store "store", 2 development build
// "dev_release", 3 ad hoc "adhoc", 4 enterprise "enterprise", 5 editor "editor".
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

struct PropertyListValue;
class ShellAppSettings;

enum ApplicationInstallMode : int32_t
{
    kInstallModeUnknown = 0,
    kInstallModeStore = 1,
    kInstallModeDevRelease = 2,
    kInstallModeAdHoc = 3,
    kInstallModeEnterprise = 4,
    kInstallModeEditor = 5,
};

// The mode a provisioning profile gives: 0 without one (null); else 1, then 4 when
// "ProvisionsAllDevices" is true, else, when "ProvisionedDevices" lists at least one device, 2 when
// "Entitlements" -> "get-task-allow" is true and 3 when not.
int32_t InstallModeFromProfile(const PropertyListValue* profile);
// The table's text; "" for 0 and for values outside it.
const char* InstallModeText(int32_t mode);
// "Apple Store" for mode 1, else "".
const char* InstallStoreForMode(int32_t mode);
// "CFBundleIdentifier" of the settings; empty when absent.
EngineString BundleIdentifierFromSettings(const ShellAppSettings& settings);
// "CFBundleShortVersionString" of the settings, else "CFBundleVersion"; empty when neither.
EngineString BundleVersionFromSettings(const ShellAppSettings& settings);

// The cached facts of the running application (its folder is GetMainBundlePath()).
const EngineString& GetBundleIdentifier();
const EngineString& GetBundleVersion();
int32_t GetInstallMode();
const char* GetInstallModeText();
const EngineString& GetInstallStore();

// --- Device values ---

// "iPhonePlayer".
const char* GetPlatformName();
// The runtime platform code (8).
int32_t GetPlatformId();
// OS name and version joined by a space.
EngineString GetOSText();
// The processor architecture name of the running system, "UNKNOWN" when none.
EngineString GetProcessorName();
// The processor count, frequency and memory are those of Runtime/Player/SystemInfo.h
// (GetProcessorCount, GetProcessorFrequencyMHz, GetPhysicalMemoryMB).
// The screen's dots per inch, truncated.
int32_t GetScreenDPIValue();
// The hardware model identifier.
EngineString GetHardwareModelText();
// The device's unique identifier (its vendor identifier).
EngineString GetDeviceUniqueIdentifier();
// The player settings' cloud project identifier and product GUID as text; empty without settings.
EngineString GetCloudProjectId();
EngineString GetLocalProjectId();
// The graphics version text without the driver text: when the driver text occurs at character
// index 2 or later, that first occurrence and the one character before it are removed.
EngineString GraphicsVersionWithoutDriver(const char* version, const char* driver);
