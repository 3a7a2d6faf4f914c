// The application and device facts: install modes from provisioning profiles, the bundle facts from
// the application settings, the graphics version without its driver text.
#include <gtest/gtest.h>
#include <string>
#include "Platform/Shell/PropertyList.h"
#include "Platform/Shell/ShellAppSettings.h"
#include "Runtime/Connect/ApplicationInfo.h"

namespace
{
PropertyListValue Profile(const std::string& body)
{
    const std::string text = "<plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    PropertyListValue profile;
    std::string error;
    EXPECT_TRUE(ParsePropertyList(text.data(), text.size(), profile, error)) << error;
    return profile;
}

TEST(InstallMode, ProfilesGiveTheirModeTextAndStore)
{
    struct Case
    {
        const char* profile;
        int32_t mode;
        const char* text;
        const char* store;
    };
    const Case cases[] = {
        // All devices wins even with devices listed.
        {"<key>ProvisionsAllDevices</key><true/><key>ProvisionedDevices</key><array><string>a</string></"
         "array>",
         kInstallModeEnterprise, "enterprise", ""},
        {"<key>ProvisionedDevices</key><array/>", kInstallModeStore, "store", "Apple Store"},
        {"<key>ProvisionsAllDevices</key><false/>", kInstallModeStore, "store", "Apple Store"},
        {"<key>ProvisionedDevices</key><array><string>a</string></array><key>Entitlements</key><dict>"
         "<key>get-task-allow</key><true/></dict>",
         kInstallModeDevRelease, "dev_release", ""},
        {"<key>ProvisionedDevices</key><array><string>a</string></array>", kInstallModeAdHoc, "adhoc", ""},
    };
    for (const Case& c : cases)
    {
        const PropertyListValue profile = Profile(c.profile);
        const int32_t mode = InstallModeFromProfile(&profile);
        EXPECT_EQ(mode, c.mode) << c.profile;
        EXPECT_STREQ(InstallModeText(mode), c.text) << c.profile;
        EXPECT_STREQ(InstallStoreForMode(mode), c.store) << c.profile;
    }
    // No profile: empty texts.
    EXPECT_EQ(InstallModeFromProfile(nullptr), kInstallModeUnknown);
    EXPECT_STREQ(InstallModeText(kInstallModeUnknown), "");
    EXPECT_STREQ(InstallStoreForMode(kInstallModeUnknown), "");
    EXPECT_STREQ(InstallModeText(kInstallModeEditor), "editor");
    EXPECT_STREQ(InstallModeText(99), "");
}

TEST(ApplicationFacts, TheBundleVersionIsTheShortVersionElseTheBundleVersion)
{
    ShellAppSettings settings;
    EXPECT_EQ(std::string(BundleVersionFromSettings(settings).c_str()), "");
    EXPECT_EQ(std::string(BundleIdentifierFromSettings(settings).c_str()), "");
    settings.Set("CFBundleVersion", "41");
    EXPECT_EQ(std::string(BundleVersionFromSettings(settings).c_str()), "41");
    settings.Set("CFBundleShortVersionString", "1.4.2");
    settings.Set("CFBundleIdentifier", "com.example.skarrow");
    EXPECT_EQ(std::string(BundleVersionFromSettings(settings).c_str()), "1.4.2");
    EXPECT_EQ(std::string(BundleIdentifierFromSettings(settings).c_str()), "com.example.skarrow");
}

TEST(DeviceFacts, TheGraphicsVersionLosesTheDriverTextAndTheCharacterBeforeIt)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* expected;
    };
    const Case cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6", "OpenGL ES 3.2"},
        {"Metal Apple A9", "Apple A9", "Metal"},
        // Only the first occurrence goes.
        {"GL d d", "d", "GL d"},
        // At index 0 or 1 the driver text stays.
        {"Mesa 22", "Mesa 22", "Mesa 22"},
        {"xMesa", "Mesa", "xMesa"},
        {"OpenGL ES 3.0", "", "OpenGL ES 3.0"},
        {"OpenGL ES 3.0", "absent", "OpenGL ES 3.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(GraphicsVersionWithoutDriver(c.version, c.driver).c_str()), c.expected)
            << c.version;
}

TEST(DeviceFacts, TheFixedValuesAreThoseOfTheIPhonePlayer)
{
    EXPECT_STREQ(GetPlatformName(), "iPhonePlayer");
    EXPECT_EQ(GetPlatformId(), 8);
    EXPECT_FALSE(GetProcessorName().empty());
    EXPECT_NE(std::string(GetOSText().c_str()).find(' '), std::string::npos);
}
} // namespace
