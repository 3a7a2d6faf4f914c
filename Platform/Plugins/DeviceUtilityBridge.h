#pragma once
// The device utility bridge (its entry functions are in BridgeEntryFunctions.h): the game's questions about
// the device and the application and three small services (a system alert whose answer comes back as a
// message, the clipboard, the keyboard's return-key type). Every text result is borrowed (BridgeProtocol.h):
// valid until the current run-loop turn ends, never freed by the caller.
//
// On this machine the device is a stand-in: the home folder is the device root of the shell's
// folders, the memory figures come from /proc/self/statm and /proc/meminfo, the disk figures from
// statvfs of the Documents folder; the identifier (by default the device's vendor identifier),
// bundle version and identifier, locale, OS text, battery level and other-audio flag are configured
// (DeviceUtilityFacts). A bundle fact left empty is read from the main bundle's information, which
// the engine hands over while it runs (SetBundleInfoSource), as the device reads one bundle for
// both the engine and the bridge. An alert stays open until
// the user's press is scripted (DeviceUtilityStandIn::PressAlertButton), which sends
// "_callback_alertViewDidDismissWithButtonIndex" with "tag;index" to "DeviceUtility Receiver".
//
// Invariant: the facts, the bundle information source, the open alerts, the clipboard and the log
// switch are read and changed only under the stand-in's mutex; a press posts its answer and the
// source is called after the lock is released.
//
// Thread rules: entry functions on the main thread; the stand-in's set-up and presses from any.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeEntryFunctions.h"

// The configured facts of the stand-in device.
struct DeviceUtilityFacts
{
    std::string deviceIdentifier;
    std::string bundleVersion;
    std::string bundleIdentifier;
    // The current locale's codes as the platform gives them (any case; "" when missing).
    std::string languageCode;
    std::string countryCode;
    std::string osVersion;
    // 0.0 to 1.0; -1.0 when unknown.
    float batteryLevel = -1.0f;
    bool otherAudioPlaying = false;
};

// An alert on the screen: its tag, its texts and its buttons in index order (the cancel button
// first when there is one).
struct DeviceUtilityAlert
{
    int32_t tag = 0;
    std::optional<std::string> title;
    std::optional<std::string> message;
    std::vector<std::string> buttons;
    bool hasCancelButton = false;
};

// The main bundle's information: its version ("CFBundleVersion") and identifier.
struct DeviceBundleInfo
{
    std::string version;
    std::string identifier;
};
using DeviceBundleInfoSource = DeviceBundleInfo (*)();

namespace DeviceUtilityStandIn
{
// The facts of a fresh stand-in: the device's vendor identifier (DeviceVendorIdentifier), the
// locale of the environment (DevicePreferredLanguage), the system's version text, the bundle facts
// empty (read from the bundle information), the battery level unknown.
DeviceUtilityFacts DefaultFacts();
void SetFacts(const DeviceUtilityFacts& facts);
DeviceUtilityFacts Facts();
// "ll-CC" from a 2-letter language and a 2-letter country, "ll" without such a country, "" when the
// language is missing or not 2 letters long.
std::string LocaleText(const std::string& languageCode, const std::string& countryCode);
// The alerts shown and not yet answered, oldest first.
std::vector<DeviceUtilityAlert> OpenAlerts();
// The user presses button `index` of the open alert with the tag (the oldest one when several have
// it): the alert closes and its answer is posted. False, logged, when no such alert or button is
// open.
bool PressAlertButton(int32_t tag, int32_t index);
std::string Clipboard();
bool DebugEnabled();
// Where the bundle facts that the configured ones leave empty come from; null: nowhere (they stay
// empty). Called on the main thread outside the stand-in's lock.
void SetBundleInfoSource(DeviceBundleInfoSource source);
// Default facts, no alerts, empty clipboard, log switch off (the bundle information source stays).
void Reset();
} // namespace DeviceUtilityStandIn
