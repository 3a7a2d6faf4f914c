/*
 * Checks property list parsing, the readers that take property lists out of files, and the shell's
 * small query and forwarding functions. The parser tests work on text in memory, while the file
 * readers get files written through the fixture's temporary folder, so container bytes, absent
 * files and logging are covered too. The service tests go through free functions whose state
 * outlives a single call: capture authorization, the idle timer, forwarded motion, and the pending
 * request with its finished flag. Tests that depend on such state set or clear it first, and
 * several reset it at the end for whatever runs next in the process.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include "Platform/Input/MotionSensors.h"
#include "Platform/Shell/PropertyList.h"
#include "Platform/Shell/ShellServices.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// Holds eight top-level keys that together use each value type the tests read. The base64 text is
// split over two indented lines, so the parser has to skip white space inside <data>, and the
// comment between two entries must not count as an entry. The cut-off test also walks this text
// byte by byte, so an addition here is tried at each length as well.
const char* const kProfilePlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>\n"
    "  <key>AppIDName</key><string>Skarrow &amp; Co &#x263A;</string>\n"
    "  <key>ProvisionedDevices</key><array><string>a1</string><string>b2</string></array>\n"
    "  <key>ProvisionsAllDevices</key><false/>\n"
    "  <key>TimeToLive</key><integer>-365</integer>\n"
    "  <key>Version</key><real>1.5</real>\n"
    "  <key>CreationDate</key><date>2026-01-02T03:04:05Z</date>\n"
    "  <key>DeveloperCertificates</key><array><data>\n  aGVs\n  bG8=\n</data></array>\n"
    "  <!-- a comment -->\n"
    "  <key>Entitlements</key><dict><key>get-task-allow</key><true/><key>empty</key><dict/></dict>\n"
    "</dict>\n</plist>\n";

TEST(PropertyList, EveryValueTypeIsRead)
{
    PropertyListValue root;
    std::string error;
    ASSERT_TRUE(ParsePropertyList(kProfilePlist, std::strlen(kProfilePlist), root, error)) << error;
    ASSERT_EQ(root.type, PropertyListValue::kDictionary);
    ASSERT_EQ(root.entries.size(), 8u);
    EXPECT_EQ(root.entries[0].first, "AppIDName");
    // Both entity forms are resolved: &amp; becomes a plain ampersand, and the numeric &#x263A;
    // becomes the UTF-8 bytes E2 98 BA.
    EXPECT_EQ(root.Find("AppIDName")->text, "Skarrow & Co \xE2\x98\xBA");
    const PropertyListValue* devices = root.Find("ProvisionedDevices");
    ASSERT_EQ(devices->type, PropertyListValue::kArray);
    ASSERT_EQ(devices->items.size(), 2u);
    EXPECT_EQ(devices->items[1].text, "b2");
    EXPECT_EQ(root.Find("ProvisionsAllDevices")->type, PropertyListValue::kBoolean);
    EXPECT_FALSE(root.Find("ProvisionsAllDevices")->IsTrue());
    EXPECT_EQ(root.Find("TimeToLive")->integer, -365);
    EXPECT_DOUBLE_EQ(root.Find("Version")->real, 1.5);
    EXPECT_EQ(root.Find("CreationDate")->type, PropertyListValue::kDate);
    EXPECT_EQ(root.Find("CreationDate")->text, "2026-01-02T03:04:05Z");
    EXPECT_EQ(root.Find("DeveloperCertificates")->items[0].type, PropertyListValue::kData);
    EXPECT_EQ(root.Find("DeveloperCertificates")->items[0].text, "hello");
    EXPECT_TRUE(root.Find("Entitlements")->Find("get-task-allow")->IsTrue());
    EXPECT_EQ(root.Find("Entitlements")->Find("empty")->type, PropertyListValue::kDictionary);
    EXPECT_EQ(root.Find("Missing"), nullptr);
    // Find on a value that is no dictionary, here an integer, answers null as a missing key does,
    // so lookups can be chained up to the null check.
    EXPECT_EQ(root.Find("TimeToLive")->Find("x"), nullptr);
}

TEST(PropertyList, MalformedDocumentsAreRefusedWithTheReason)
{
    struct Case
    {
        std::string text;
        const char* reason;
    };
    // Each text breaks one rule, and the reason is matched as a substring, so the message may
    // carry more detail around it. <plistx> shows that the root's whole name is compared and not
    // just its first letters. The twenty-digit integer lies beyond the signed 64-bit maximum of
    // 9223372036854775807 and must be refused, not wrapped.
    const Case cases[] = {
        {"<dict></dict>", "no <plist> element"},
        {"<plistx><dict/></plistx>", "no <plist> element"},
        {"<plist><dict><key>a</key></dict></plist>", "a key without a value"},
        {"<plist><dict><string>a</string></dict></plist>", "expected <key>"},
        {"<plist><frob/></plist>", "unknown element <frob>"},
        {"<plist><integer>12x</integer></plist>", "bad number"},
        {"<plist><integer>99999999999999999999</integer></plist>", "bad number"},
        {"<plist><string>a &bogus; b</string></plist>", "unknown entity"},
        {"<plist><data>a$b=</data></plist>", "bad base64"},
        {"<plist><string>open", "unterminated"},
        {"<plist><true/></plist> trailing", "text after </plist>"},
        {"<plist><array><true/></plist>", "unexpected closing tag"},
        {"<plist>text</plist>", "expected an element"},
        {std::string("<plist>") +
             []
             {
                 // The arrays are opened but not closed, so the depth check has to fire while
                 // descending. If the parser reached the end of the text first, the reason would
                 // be an unterminated element instead.
                 std::string nested;
                 for (int i = 0; i < kPropertyListMaxDepth + 1; ++i)
                     nested += "<array>";
                 return nested;
             }(),
         "nesting too deep"},
    };
    for (const Case& test : cases)
    {
        PropertyListValue root;
        // A type that a fresh value does not have serves as a marker: if a failed parse cleared or
        // partly filled the output, the kString check at the end of the loop would notice.
        root.type = PropertyListValue::kString;
        std::string error;
        EXPECT_FALSE(ParsePropertyList(test.text.data(), test.text.size(), root, error)) << test.text;
        EXPECT_NE(error.find(test.reason), std::string::npos) << test.text << " -> " << error;
        EXPECT_EQ(root.type, PropertyListValue::kString) << "the output was touched";
    }
}

TEST(PropertyList, EveryCutOffDocumentIsRefusedAndReadsNothingPastItsEnd)
{
    const std::string whole(kProfilePlist);
    // The newline after </plist> is left out of the range, because a text cut there is already a
    // complete document and would parse. The longest cut tried, end - 1 bytes, lacks just the
    // final '>'.
    const size_t end = whole.rfind("</plist>") + std::strlen("</plist>");
    for (size_t length = 0; length < end; ++length)
    {
        // A copy of exactly `length` bytes, so that a read past the end is caught by the sanitizers.
        const std::unique_ptr<char[]> cut(new char[length == 0 ? 1 : length]);
        std::memcpy(cut.get(), whole.data(), length);
        PropertyListValue root;
        std::string error;
        EXPECT_FALSE(ParsePropertyList(cut.get(), length, root, error)) << length;
        EXPECT_FALSE(error.empty()) << length;
    }
}

// Adds nothing to TempFolderTest; it gives these tests their own suite name together with the
// m_Temp folder.
class ProvisioningProfile : public TempFolderTest
{
};

TEST_F(ProvisioningProfile, ThePropertyListInsideTheSignedContainerIsReadAndBytesAroundItIgnored)
{
    // Signature bytes before and after the property list, Latin-1 bytes and a NUL among them.
    std::string container("\x30\x82\x0b\xff\x06\x09signed\0data", 18);
    container += kProfilePlist;
    // The lengths are passed explicitly because construction from a plain C string would stop at
    // the first NUL. This tail has 3 bytes, 10 for <trailing>, 8 for </plist> and 2 more, 23 in
    // all. Its second </plist> makes the reader end at the first closing mark after the start;
    // ending at the last one would hand the parser text after </plist>, which it refuses.
    container += std::string("\xa0\x82\x05<trailing></plist>\xe9\x00", 23);
    const std::string path = m_Temp.WriteFile("embedded.mobileprovision", container);
    PropertyListValue profile;
    ASSERT_TRUE(ReadProvisioningProfileFile(path.c_str(), profile));
    EXPECT_TRUE(profile.Find("Entitlements")->Find("get-task-allow")->IsTrue());
    EXPECT_EQ(profile.Find("ProvisionedDevices")->items.size(), 2u);
}

TEST_F(ProvisioningProfile, AFileWithoutEitherMarkOrWithoutTheFileGivesNone)
{
    LogCapture log;
    PropertyListValue profile;
    // The three texts lack both marks, the opening mark and the closing mark in turn. None of them
    // counts as a broken property list, so they fail without a log message, just like the absent
    // file below.
    for (const char* bytes : {"no property list at all", "<?xml?><dict></dict></plist>", "<plist><dict/>"})
    {
        const std::string path = m_Temp.WriteFile("embedded.mobileprovision", bytes);
        EXPECT_FALSE(ReadProvisioningProfileFile(path.c_str(), profile)) << bytes;
    }
    EXPECT_FALSE(ReadProvisioningProfileFile((m_Temp.Path() + "/absent").c_str(), profile));
    EXPECT_EQ(profile.type, PropertyListValue::kNone);
    EXPECT_TRUE(log.Messages().empty());

    // A property list that does not parse is logged.
    const std::string broken = m_Temp.WriteFile("broken.mobileprovision", "xx<plist><frob/></plist>yy");
    EXPECT_FALSE(ReadProvisioningProfileFile(broken.c_str(), profile));
    EXPECT_TRUE(log.Contains("unknown element <frob>"));
}

TEST_F(ProvisioningProfile, TheLaunchStoryboardNameComesFromInfoPlist)
{
    std::string name;
    const std::string info =
        m_Temp.WriteFile("Info.plist", "<plist version=\"1.0\"><dict><key>UILaunchStoryboardName</key>"
                                       "<string>LaunchScreen</string></dict></plist>");
    ASSERT_TRUE(ReadLaunchStoryboardName(info.c_str(), name));
    EXPECT_EQ(name, "LaunchScreen");
    // The key is present but holds an integer, which must fail like a missing file does: the name
    // is taken from a string value and no number is converted.
    const std::string other = m_Temp.WriteFile(
        "Other.plist", "<plist><dict><key>UILaunchStoryboardName</key><integer>1</integer></dict></plist>");
    EXPECT_FALSE(ReadLaunchStoryboardName(other.c_str(), name));
    EXPECT_FALSE(ReadLaunchStoryboardName((m_Temp.Path() + "/absent.plist").c_str(), name));
}

TEST(ShellServices, TheTargetFrameRateIsClampedTo30Through60)
{
    // Zero and negative targets give 30, while positive ones are kept up to 60. So 1 stays 1 and
    // is not raised to 30, and 61 comes back as 60.
    const int32_t cases[][2] = {{-1, 30}, {0, 30}, {1, 1}, {30, 30}, {45, 45}, {60, 60}, {61, 60}, {120, 60}};
    for (const auto& test : cases)
        EXPECT_EQ(GetClampedTargetFrameRate(test[0]), test[1]) << test[0];
}

TEST(ShellServices, TheDeviceQueriesAnswerWhatTheDeviceLayerAnswersAndKeepTheirTexts)
{
    EXPECT_STREQ(GetHardwareModel(), DeviceHardwareModel().c_str());
    EXPECT_STREQ(GetVendorIdentifier(), DeviceVendorIdentifier().c_str());
    EXPECT_STREQ(GetDeviceName(), DeviceName().c_str());
    EXPECT_STREQ(GetSystemName(), "Linux");
    EXPECT_STREQ(GetSystemVersion(), DeviceSystemVersion().c_str());
    // Compares the two pointers, not the characters: repeated calls must hand out the same stored
    // text, so a caller can hold on to it across a further query.
    EXPECT_EQ(GetSystemName(), GetSystemName());
    EXPECT_EQ(IsGyroscopeAvailable(), GyroscopeAvailable());
}

TEST(ShellServices, OnlyValidUtf8BecomesAPlatformString)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // Valid text comes back byte for byte and invalid text as an empty string, with no partial
    // result: "ok" followed by a stray 80 loses its good part too. For the boundary cases, C0 AF
    // encodes U+002F in two bytes where one is enough, ED A0 80 gives U+D800, and F4 90 80 80
    // gives U+110000, one past the last code point.
    const Case cases[] = {
        {"plain", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"\xC3", false},             // cut short
        {"\xC3\x28", false},         // bad continuation
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xFF", false},
        {"ok\x80", false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(StringToNSString(test.text), test.valid ? std::string(test.text) : std::string())
            << test.text;
    EXPECT_EQ(StringToNSString(nullptr), "");
}

TEST(ShellServices, CaptureAuthorizationAnswersTheThreeEngineStates)
{
    struct Case
    {
        CaptureAuthorization system;
        int32_t answer;
    };
    // Four system states fold into three answers, with restricted and denied both reported as 2.
    const Case cases[] = {
        {kCaptureNotDetermined, 0}, {kCaptureAuthorized, 1}, {kCaptureRestricted, 2}, {kCaptureDenied, 2}};
    for (int32_t kind : {1, 2})
        for (const Case& test : cases)
        {
            SetSystemCaptureAuthorization(kind, test.system);
            EXPECT_EQ(GetCaptureAuthorizationStatus(kind), test.answer) << kind << " " << test.system;
        }
    // The loop leaves both kinds denied, which answers 2 as well. Authorizing them first makes
    // sure that the 2 for an unknown kind cannot come from a stored state.
    SetSystemCaptureAuthorization(1, kCaptureAuthorized);
    SetSystemCaptureAuthorization(2, kCaptureAuthorized);
    // Another kind answers 2 without asking, even while both kinds are authorized.
    EXPECT_EQ(GetCaptureAuthorizationStatus(3), 2);
    EXPECT_EQ(GetCaptureAuthorizationStatus(0), 2);
}

TEST(ShellServices, ScreenSleepFollowsTheIdleTimer)
{
    SetScreenSleepAllowed(false);
    EXPECT_FALSE(ScreenSleepAllowed());
    SetScreenSleepAllowed(true);
    EXPECT_TRUE(ScreenSleepAllowed());
}

TEST(ShellServices, MotionForwardsStoreTheirVectorsAndTheAttitude)
{
    ResetForwardedMotionState();
    ForwardMotionVector1(1, 2, 3);
    ForwardMotionVector2(4, 5, 6);
    ForwardMotionVector3(7, 8, 9);
    ForwardMotionVector4(10, 11, 12);
    ForwardAttitude(0.5f, 0.25f, 0.125f, 0.75f);
    const ForwardedMotionState& state = GetForwardedMotionState();
    // The forwarded numbers run from 1 to 12, so each slot has its own expected value and a
    // swapped vector or axis shows up. For v = 2 and axis = 1 the formula gives 2 * 3 + 1 + 1 = 8,
    // the second argument of ForwardMotionVector3.
    for (int v = 0; v < 4; ++v)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(state.vectors[v][axis], float(v * 3 + axis + 1)) << v << " " << axis;
    EXPECT_EQ(state.attitude[0], 0.5f);
    EXPECT_EQ(state.attitude[3], 0.75f);
    ResetForwardedMotionState();
    // The reset state is not all zeros: the attitude's last component returns to 1.
    EXPECT_EQ(GetForwardedMotionState().attitude[3], 1.0f);

    ClearAccelerationSamples();
    ForwardAccelerationSample(0.1f, 0.2f, 0.3f, 1.0);
    EXPECT_EQ(AccelerationSampleCount(), 1u);
    ClearAccelerationSamples();
}

TEST(ShellServices, FinishingThePendingRequestRunsBothCallbacksOnceAndDeletesIt)
{
    ClearPlatformRequestFinished();
    // With no request pending, finishing still raises the finished flag; it has to be cleared
    // again before the real request is tested.
    FinishPendingPlatformRequest();
    EXPECT_TRUE(IsPlatformRequestFinished());
    ClearPlatformRequestFinished();

    // Static storage lets the lambdas append without capturing anything. The text survives a
    // repeated run of the test in the same process, hence the clear.
    static std::string s_Calls;
    s_Calls.clear();
    // Ownership passes on with SetPendingPlatformRequest, and finishing the request deletes it.
    // The test must neither delete the pointer nor use it after that call.
    auto* request = new PendingPlatformRequest();
    request->onFinished = [](void* data)
    { s_Calls += std::string("finished:") + static_cast<const char*>(data) + " "; };
    request->onCompleted = [](void* data)
    { s_Calls += std::string("completed:") + static_cast<const char*>(data); };
    request->userData = const_cast<char*>("r");
    SetPendingPlatformRequest(request);
    EXPECT_FALSE(IsPlatformRequestFinished());
    FinishPendingPlatformRequest();
    EXPECT_TRUE(IsPlatformRequestFinished());
    EXPECT_EQ(s_Calls, "finished:r completed:r");
    // A second finish finds nothing pending, so the text stays as it was. If the request were
    // still remembered, its callbacks would run again on a deleted object.
    FinishPendingPlatformRequest();
    EXPECT_EQ(s_Calls, "finished:r completed:r");
    ClearPlatformRequestFinished();
}
} // namespace
