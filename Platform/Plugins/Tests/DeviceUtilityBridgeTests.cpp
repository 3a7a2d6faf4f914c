// The device utility bridge over its Linux stand-in: folders, locale, real memory and disk figures,
// the log switch, the clipboard and alerts answered by a scripted press.
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
std::vector<std::string> s_Answers;

void RecordAnswer(const char* receiver, const char* method, const char* text)
{
    s_Answers.push_back(std::string(receiver) + "." + method + "(" + text + ")");
}

int64_t ResidentMiB()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    return read == 2 ? int64_t((resident * uint64_t(sysconf(_SC_PAGESIZE))) >> 20) : -1;
}

int64_t FreeDiskMiB()
{
    struct statvfs figures;
    if (statvfs(GetDocumentsDirectory().c_str(), &figures) != 0)
        return -1;
    return int64_t((uint64_t(figures.f_bavail) * figures.f_frsize) >> 20);
}

int64_t FreeMiB()
{
    DeviceVirtualMemoryStatistics statistics;
    return DeviceVirtualMemory(statistics) ? int64_t((statistics.freePages * statistics.pageSize) >> 20) : -1;
}

class DeviceUtilityBridgeTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        SetDeviceRootFolder((m_Temp.Path() + "/device").c_str());
        DeviceUtilityStandIn::Reset();
        s_Answers.clear();
        bridge::SetMessageSink(&RecordAnswer);
        bridge::ClearBridgeLogLines();
    }
    void TearDown() override
    {
        bridge::SetMessageSink(nullptr);
        DeviceUtilityStandIn::Reset();
        bridge::EndRunLoopTurn();
        SetDeviceRootFolder(nullptr);
    }
};
} // namespace

TEST_F(DeviceUtilityBridgeTest, TheHomeFolderIsTheShellsRootAndTextsAreTheConfiguredOnes)
{
    DeviceUtilityFacts facts = DeviceUtilityStandIn::DefaultFacts();
    facts.deviceIdentifier = "5E3D-11";
    facts.bundleVersion = "1.4.2";
    facts.bundleIdentifier = "com.example.skarrow";
    facts.osVersion = "7.1.2";
    DeviceUtilityStandIn::SetFacts(facts);
    EXPECT_STREQ(_deviceutility_getUserDataPath(), (m_Temp.Path() + "/device").c_str());
    EXPECT_STREQ(_deviceutility_getDeviceIdentifier(), "5E3D-11");
    EXPECT_STREQ(_deviceutility_getBundleVersion(), "1.4.2");
    EXPECT_STREQ(_deviceutility_getBundleIdentifier(), "com.example.skarrow");
    EXPECT_STREQ(_deviceutility_getOSVersion(), "7.1.2");
}

TEST_F(DeviceUtilityBridgeTest, LocaleTable)
{
    struct Case
    {
        const char* language;
        const char* country;
        const char* expected;
    };
    const Case cases[] = {
        {"en", "GB", "en-GB"}, {"en", "", "en"},    {"EN", "gb", "en-GB"}, {"haw", "US", ""},
        {"", "GB", ""},        {"pt", "BRA", "pt"}, {"d", "", ""},
    };
    for (const Case& c : cases)
    {
        DeviceUtilityFacts facts;
        facts.languageCode = c.language;
        facts.countryCode = c.country;
        DeviceUtilityStandIn::SetFacts(facts);
        EXPECT_STREQ(_deviceutility_getLocale(), c.expected) << c.language << "_" << c.country;
    }
}

// The figures are the system's own: disk sizes as statvfs of Documents gives them, the resident
// size of /proc/self/statm, the free memory of /proc/meminfo, all in whole MiB.
TEST_F(DeviceUtilityBridgeTest, MemoryAndDiskFiguresAreTheSystems)
{
    // Other programs write to the disk meanwhile: the answer lies between the figures read around it.
    const int64_t freeDiskBefore = FreeDiskMiB();
    const int32_t freeDisk = _deviceutility_getDiskSpaceFree();
    const int64_t freeDiskAfter = FreeDiskMiB();
    EXPECT_GE(freeDisk, std::min(freeDiskBefore, freeDiskAfter) - 1);
    EXPECT_LE(freeDisk, std::max(freeDiskBefore, freeDiskAfter) + 1);
    struct statvfs figures;
    ASSERT_EQ(statvfs(GetDocumentsDirectory().c_str(), &figures), 0);
    EXPECT_NEAR(_deviceutility_getDiskSpaceTotal(),
                int64_t((uint64_t(figures.f_blocks) * figures.f_frsize) >> 20), 1);
    EXPECT_GT(_deviceutility_getDiskSpaceTotal(), 0);

    const int64_t residentBefore = ResidentMiB();
    const int32_t usage = _deviceutility_getDeviceMemoryUsage();
    const int64_t residentAfter = ResidentMiB();
    EXPECT_GE(usage, std::min(residentBefore, residentAfter) - 1);
    EXPECT_LE(usage, std::max(residentBefore, residentAfter) + 1);
    EXPECT_GT(usage, 0);

    const int64_t freeBefore = FreeMiB();
    const int32_t freeMemory = _deviceutility_getDeviceFreeMemory();
    const int64_t freeAfter = FreeMiB();
    EXPECT_GE(freeMemory, std::min(freeBefore, freeAfter) - 1);
    EXPECT_LE(freeMemory, std::max(freeBefore, freeAfter) + 1);
}

TEST_F(DeviceUtilityBridgeTest, BatteryAndOtherAudio)
{
    EXPECT_EQ(_deviceutility_getBatteryLevel(), -100);
    DeviceUtilityFacts facts;
    facts.batteryLevel = 0.755f;
    facts.otherAudioPlaying = true;
    DeviceUtilityStandIn::SetFacts(facts);
    EXPECT_EQ(_deviceutility_getBatteryLevel(), 75);
    EXPECT_EQ(_deviceutility_getIOSOtherAudioPlaying(), 1);
}

// Off at start; on, each marked function writes its name; switching off writes nothing.
TEST_F(DeviceUtilityBridgeTest, TheLogSwitch)
{
    _deviceutility_getLocale();
    _deviceutility_setDebugEnabled(0);
    EXPECT_TRUE(bridge::BridgeLogLines().empty());
    _deviceutility_setDebugEnabled(1);
    _deviceutility_getLocale();
    _deviceutility_getDiskSpaceFree();
    _deviceutility_copyToClipboard("x");
    _deviceutility_setDebugEnabled(0);
    _deviceutility_getLocale();
    EXPECT_EQ(bridge::BridgeLogLines(),
              (std::vector<std::string>{"setDebugEnabled", "_deviceutility_getLocale"}));
}

TEST_F(DeviceUtilityBridgeTest, TheClipboardKeepsTheTextAndRefusesNull)
{
    _deviceutility_copyToClipboard("code 42");
    LogCapture log;
    _deviceutility_copyToClipboard(nullptr);
    EXPECT_TRUE(log.Contains("no text to copy"));
    EXPECT_EQ(DeviceUtilityStandIn::Clipboard(), "code 42");
}

TEST_F(DeviceUtilityBridgeTest, AnAlertsButtonsEndAtTheFirstMissingTitle)
{
    _deviceutility_showNativePopup(3, "Title", nullptr, "Cancel", nullptr, "Second");
    _deviceutility_showNativePopup(4, nullptr, "Body", nullptr, "One", "Two");
    const std::vector<DeviceUtilityAlert> alerts = DeviceUtilityStandIn::OpenAlerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Cancel"}));
    EXPECT_EQ(alerts[0].title, "Title");
    EXPECT_FALSE(alerts[0].message.has_value());
    EXPECT_EQ(alerts[1].buttons, (std::vector<std::string>{"One", "Two"}));
    EXPECT_FALSE(alerts[1].hasCancelButton);
}

// A press answers "tag;index" to the receiver and closes the alert; nothing is sent while the alert
// is only shown, and a second press of the closed alert is refused.
TEST_F(DeviceUtilityBridgeTest, APressAnswersTagAndIndexOnce)
{
    _deviceutility_showNativePopup(7, "Rate", "Like it?", "Later", "Yes", nullptr);
    EXPECT_TRUE(s_Answers.empty());
    EXPECT_TRUE(DeviceUtilityStandIn::PressAlertButton(7, 1));
    EXPECT_EQ(s_Answers, (std::vector<std::string>{
                             "DeviceUtility Receiver._callback_alertViewDidDismissWithButtonIndex(7;1)"}));
    LogCapture log;
    EXPECT_FALSE(DeviceUtilityStandIn::PressAlertButton(7, 1));
    EXPECT_TRUE(log.Contains("no open alert with tag 7"));
    _deviceutility_showNativePopup(8, nullptr, nullptr, "OK", nullptr, nullptr);
    EXPECT_FALSE(DeviceUtilityStandIn::PressAlertButton(8, 1));
    EXPECT_EQ(s_Answers.size(), 1u);
    EXPECT_TRUE(DeviceUtilityStandIn::OpenAlerts().size() == 1);
}

// The answer goes out after the stand-in's lock is released: a receiver that asks the stand-in again
// while the answer is delivered (as a sink on the same thread does) finds the alert closed instead
// of waiting on the lock forever.
TEST_F(DeviceUtilityBridgeTest, APressPostsItsAnswerOutsideTheStandInsLock)
{
    static size_t openWhileDelivering;
    openWhileDelivering = 99;
    bridge::SetMessageSink([](const char*, const char*, const char*)
                           { openWhileDelivering = DeviceUtilityStandIn::OpenAlerts().size(); });
    _deviceutility_showNativePopup(5, "Sure?", nullptr, "No", "Yes", nullptr);
    EXPECT_TRUE(DeviceUtilityStandIn::PressAlertButton(5, 0));
    EXPECT_EQ(openWhileDelivering, 0u);
}
