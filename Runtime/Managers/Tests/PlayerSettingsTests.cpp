/*
 * Checks the player settings object: its reset values, the repair of bad values, the effects of
 * awakening it, and its serialized form. Two tables of FieldCase entries, one for fields that
 * Reset restores and one for fields it keeps, drive the reset tests and also fill an object with
 * unusual values for the round trip. The cursor tests add a recording binding to the engine
 * services and take it out again afterwards. Several tests change state outside the settings
 * object, such as the manager table or the stack trace setting per log type, so they set what they
 * depend on first.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Managers/Tests/SettingsTestFixture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TypeManager.h"
#include "TestSupport/ObjectTransferTest.h"
#include "Runtime/Serialize/TypeTree.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/Engine/EngineServices.h"

using namespace SettingsTest;

namespace
{
// One field: how to give it a value no reset produces, and whether it holds its reset value.
struct FieldCase
{
    // The member's spelling, printed when a check fails. The test for fresh objects also compares
    // it to skip two fields.
    const char* field;
    // A std::function rather than a plain function pointer, because the productGUID case captures
    // a value.
    std::function<void(PlayerSettings&)> scramble;
    std::function<bool(const PlayerSettings&)> holdsResetValue;
};

// Builds one FieldCase from a member path. SK_FIELD(defaultScreenWidth, 1, 1024) gives the name
// "defaultScreenWidth", a lambda that stores 1 and one that compares with 1024. Nested paths work
// as well, and the name then includes "m_SplashScreen.". Commas inside parentheses, as in
// Vector2f(3.0f, 4.0f), do not split an argument, but commas in a bare braced list would.
#define SK_FIELD(member, scrambled, resetValue)                                                              \
    FieldCase                                                                                                \
    {                                                                                                        \
#member, [](PlayerSettings & s) { s.member = scrambled; }, [](const PlayerSettings& s)               \
        { return s.member == resetValue; }                                                                   \
    }

// The lambdas made by SK_FIELD capture nothing, so the values they compare with have to be
// literals, temporaries or constants at namespace scope like these two.
const Rectf kUnitRect(0.0f, 0.0f, 1.0f, 1.0f);
const ColorRGBAf kSplashColor(34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f);

// The scrambled value in the second column must differ from the reset value in the third; the
// reset test asserts this before it calls Reset. A changed default has to be changed here too.
std::vector<FieldCase> ResetFields()
{
    return {
        SK_FIELD(AndroidProfiler, true, false),
        SK_FIELD(defaultScreenOrientation, 1, 4),
        SK_FIELD(targetDevice, 7, 2),
        SK_FIELD(useOnDemandResources, true, false),
        SK_FIELD(accelerometerFrequency, 15, 60),
        SK_FIELD(defaultCursor, PPtr<Object>(44), PPtr<Object>()),
        SK_FIELD(cursorHotspot, Vector2f(3.0f, 4.0f), Vector2f(0.0f, 0.0f)),
        SK_FIELD(m_SplashScreen.m_SplashScreenBackgroundColor, ColorRGBAf(1, 0, 0, 1), kSplashColor),
        SK_FIELD(m_SplashScreen.m_ShowVexelSplashScreen, false, true),
        SK_FIELD(m_SplashScreen.m_ShowVexelSplashLogo, false, true),
        SK_FIELD(m_SplashScreen.m_SplashScreenOverlayOpacity, 0.5f, 1.0f),
        SK_FIELD(m_SplashScreen.m_SplashScreenAnimation, 3, 1),
        SK_FIELD(m_SplashScreen.m_SplashScreenLogoStyle, 0, 1),
        SK_FIELD(m_SplashScreen.m_SplashScreenDrawMode, 1, 0),
        SK_FIELD(m_SplashScreen.m_SplashScreenBackgroundAnimationZoom, 2.0f, 1.0f),
        SK_FIELD(m_SplashScreen.m_SplashScreenLogoAnimationZoom, 2.0f, 1.0f),
        SK_FIELD(m_SplashScreen.m_SplashScreenBackgroundLandscapeAspect, 2.0f, 1.0f),
        SK_FIELD(m_SplashScreen.m_SplashScreenBackgroundPortraitAspect, 2.0f, 1.0f),
        SK_FIELD(m_SplashScreen.m_SplashScreenBackgroundLandscapeUvs, Rectf(1, 2, 3, 4), kUnitRect),
        SK_FIELD(m_SplashScreen.m_SplashScreenBackgroundPortraitUvs, Rectf(1, 2, 3, 4), kUnitRect),
        SK_FIELD(m_SplashScreen.m_SplashScreenBackgroundLandscape, PPtr<Object>(46), PPtr<Object>()),
        SK_FIELD(m_SplashScreen.m_SplashScreenBackgroundPortrait, PPtr<Object>(48), PPtr<Object>()),
        SK_FIELD(m_SplashScreen.m_VirtualRealitySplashScreen, PPtr<Object>(50), PPtr<Object>()),
        SK_FIELD(m_HolographicTrackingLossScreen, PPtr<Object>(52), PPtr<Object>()),
        SK_FIELD(defaultScreenWidth, 1, 1024),
        SK_FIELD(defaultScreenHeight, 1, 768),
        SK_FIELD(defaultScreenWidthWeb, 1, 960),
        SK_FIELD(defaultScreenHeightWeb, 1, 600),
        SK_FIELD(m_StereoRenderingPath, 2, 0),
        SK_FIELD(m_ActiveColorSpace, 1, 0),
        SK_FIELD(m_MTRendering, false, true),
        SK_FIELD(m_MobileMTRendering, true, false),
        SK_FIELD(iosShowActivityIndicatorOnLoading, 3, -1),
        SK_FIELD(androidShowActivityIndicatorOnLoading, 3, -1),
        SK_FIELD(tizenShowActivityIndicatorOnLoading, 3, -1),
        SK_FIELD(iosAppInBackgroundBehavior, 2, 0),
        SK_FIELD(displayResolutionDialog, 0, 1),
        SK_FIELD(iosAllowHTTPDownload, false, true),
        SK_FIELD(allowedAutorotateToPortrait, false, true),
        SK_FIELD(allowedAutorotateToPortraitUpsideDown, false, true),
        SK_FIELD(allowedAutorotateToLandscapeRight, false, true),
        SK_FIELD(allowedAutorotateToLandscapeLeft, false, true),
        SK_FIELD(useOSAutorotation, false, true),
        SK_FIELD(use32BitDisplayBuffer, false, true),
        SK_FIELD(disableDepthAndStencilBuffers, true, false),
        SK_FIELD(defaultIsFullScreen, false, true),
        SK_FIELD(defaultIsNativeResolution, false, true),
        SK_FIELD(runInBackground, true, false),
        SK_FIELD(captureSingleScreen, true, false),
        SK_FIELD(muteOtherAudioSources, true, false),
        SK_FIELD(prepareIOSForRecording, true, false),
        SK_FIELD(submitAnalytics, false, true),
        SK_FIELD(usePlayerLog, false, true),
        SK_FIELD(bakeCollisionMeshes, true, false),
        SK_FIELD(forceSingleInstance, true, false),
        SK_FIELD(resizableWindow, true, false),
        SK_FIELD(gpuSkinning, true, false),
        SK_FIELD(graphicsJobs, true, false),
        SK_FIELD(xboxPIXTextureCapture, true, false),
        SK_FIELD(xboxEnableAvatar, true, false),
        SK_FIELD(xboxEnableKinect, true, false),
        SK_FIELD(xboxEnableKinectAutoTracking, true, false),
        SK_FIELD(xboxEnableFitness, true, false),
        SK_FIELD(visibleInBackground, true, false),
        SK_FIELD(allowFullscreenSwitch, false, true),
        SK_FIELD(macFullscreenMode, 3, 2),
        SK_FIELD(d3d9FullscreenMode, 3, 1),
        SK_FIELD(d3d11FullscreenMode, 3, 1),
        SK_FIELD(xboxSpeechDB, 9u, 0u),
        SK_FIELD(xboxEnableHeadOrientation, true, false),
        SK_FIELD(xboxEnableGuest, true, false),
        SK_FIELD(xboxEnablePIXSampling, true, false),
        SK_FIELD(n3dsDisableStereoscopicView, true, false),
        SK_FIELD(n3dsEnableSharedListOpt, false, true),
        SK_FIELD(n3dsEnableVSync, true, false),
        SK_FIELD(uiUse16BitDepthBuffer, true, false),
        SK_FIELD(ignoreAlphaClear, true, false),
        SK_FIELD(xboxOneResolution, 2, 0),
        SK_FIELD(xboxOneCilLoggingLevel, 2, 0),
        SK_FIELD(xboxOneLoggingLevel, 2, 1),
        SK_FIELD(videoMemoryForVertexBuffers, 2, 0),
        SK_FIELD(psp2PowerMode, 2, 0),
        SK_FIELD(psp2AcquireBGM, false, true),
        SK_FIELD(wiiUTVResolution, 2, 0),
        SK_FIELD(wiiUGamePadMSAA, 2, 1),
        SK_FIELD(wiiUSupportsNunchuk, true, false),
        SK_FIELD(wiiUSupportsClassicController, true, false),
        SK_FIELD(wiiUSupportsBalanceBoard, true, false),
        SK_FIELD(wiiUSupportsMotionPlus, true, false),
        SK_FIELD(wiiUSupportsProController, true, false),
        SK_FIELD(wiiUAllowScreenCapture, false, true),
        SK_FIELD(wiiUControllerCount, 4, 0),
        SK_FIELD(bundleIdentifier, "com.Other.Thing", "com.Company.ProductName"),
        SK_FIELD(bundleVersion, "7.2", "1.0"),
        SK_FIELD(metroInputSource, 2, 0),
        SK_FIELD(m_HolographicPauseOnTrackingLoss, false, true),
        SK_FIELD(xboxOneDisableKinectGpuReservation, true, false),
        SK_FIELD(protectGraphicsMemory, true, false),
        SK_FIELD(cloudEnabled, true, false),
    };
}
#undef SK_FIELD

// Fields Reset leaves as they are: each case's "reset value" is the scrambled value.
std::vector<FieldCase> KeptFields()
{
    // The first and last words get different values, so the GUID is neither clear nor symmetric.
    // The lambdas below copy it, since this local is gone by the time they run.
    GUID guid;
    guid.data[0] = 0x11111111u;
    guid.data[3] = 0x44444444u;
    return {
        {"productGUID", [guid](PlayerSettings& s) { s.productGUID = guid; },
         [guid](const PlayerSettings& s) { return s.productGUID == guid; }},
        {"companyName", [](PlayerSettings& s) { s.companyName = "Skarrow Games"; },
         [](const PlayerSettings& s) { return s.companyName == "Skarrow Games"; }},
        {"productName", [](PlayerSettings& s) { s.productName = "Skarrow"; },
         [](const PlayerSettings& s) { return s.productName == "Skarrow"; }},
        {"cloudProjectId", [](PlayerSettings& s) { s.cloudProjectId = "cloud-7"; },
         [](const PlayerSettings& s) { return s.cloudProjectId == "cloud-7"; }},
        {"projectName", [](PlayerSettings& s) { s.projectName = "runner"; },
         [](const PlayerSettings& s) { return s.projectName == "runner"; }},
        {"organizationId", [](PlayerSettings& s) { s.organizationId = "org"; },
         [](const PlayerSettings& s) { return s.organizationId == "org"; }},
        {"m_SupportedAspectRatios", [](PlayerSettings& s) { s.m_SupportedAspectRatios.ratio16x9 = false; },
         [](const PlayerSettings& s) { return !s.m_SupportedAspectRatios.ratio16x9; }},
        {"m_SplashScreenLogos",
         [](PlayerSettings& s) {
             // Scrambling appends instead of assigning, and the check expects exactly one entry.
             // So this case, like preloadedAssets, works only when it is run once on an object
             // whose list is empty.
             s.m_SplashScreen.m_SplashScreenLogos.push_back({PPtr<Object>(8), 3.0f});
         },
         [](const PlayerSettings& s) { return s.m_SplashScreen.m_SplashScreenLogos.size() == 1; }},
        {"preloadedAssets", [](PlayerSettings& s) { s.preloadedAssets.push_back(PPtr<Object>(10)); },
         [](const PlayerSettings& s) { return s.preloadedAssets.size() == 1; }},
    };
}

// Copies the list into a std::vector so that it can be compared with the braced lists in the case
// tables.
std::vector<int32_t> StackTraceTypes(const PlayerSettings& settings)
{
    return std::vector<int32_t>(settings.m_StackTraceTypes.begin(), settings.m_StackTraceTypes.end());
}

void SetStackTraceTypes(PlayerSettings& settings, const std::vector<int32_t>& types)
{
    // The assignment replaces the whole list, so a shorter list leaves nothing behind from an
    // earlier case. An empty vector gives an empty range.
    settings.m_StackTraceTypes.assign(types.data(), types.data() + types.size());
}

// Gives each test its own PlayerSettings object. The object is not entered in the manager table;
// tests that need it there do so themselves.
class PlayerSettingsTest : public SettingsTest::SettingsTest
{
protected:
    PlayerSettings* m_Settings = nullptr;
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Settings = Create<PlayerSettings>();
    }
};
} // namespace

// Construction and Reset agree on all fields of the reset table but two. The bundle identifier and
// version start empty, while Reset sets "com.Company.ProductName" and "1.0", so the loop leaves
// them out.
TEST_F(PlayerSettingsTest, AFreshObjectHasEmptyTextsAndListsAndResetValuesElsewhere)
{
    const PlayerSettings& s = *m_Settings;
    EXPECT_TRUE(s.bundleIdentifier.empty());
    EXPECT_TRUE(s.bundleVersion.empty());
    EXPECT_TRUE(s.companyName.empty());
    EXPECT_TRUE(s.m_StackTraceTypes.empty());
    EXPECT_TRUE(IsGuidClear(s.productGUID));
    EXPECT_EQ(s.m_SupportedAspectRatios, AspectRatios());
    EXPECT_TRUE(s.m_SupportedAspectRatios.others);
    for (const FieldCase& field : ResetFields())
    {
        if (std::strcmp(field.field, "bundleIdentifier") == 0 ||
            std::strcmp(field.field, "bundleVersion") == 0)
            continue;
        EXPECT_TRUE(field.holdsResetValue(s)) << field.field;
    }
}

// Both tables are scrambled first, then one Reset has to restore the first group and leave the
// second alone. The stack trace list is in neither table and has its own test.
TEST_F(PlayerSettingsTest, ResetRestoresEveryResetValueAndKeepsTheIdentityAndLists)
{
    for (const FieldCase& field : ResetFields())
        field.scramble(*m_Settings);
    for (const FieldCase& field : KeptFields())
        field.scramble(*m_Settings);
    // Guards against a table entry whose scrambled value equals the reset value: it would pass
    // below even if Reset never touched the field.
    for (const FieldCase& field : ResetFields())
        ASSERT_FALSE(field.holdsResetValue(*m_Settings)) << field.field << " was not scrambled";

    m_Settings->Reset();
    for (const FieldCase& field : ResetFields())
        EXPECT_TRUE(field.holdsResetValue(*m_Settings)) << field.field;
    for (const FieldCase& field : KeptFields())
        EXPECT_TRUE(field.holdsResetValue(*m_Settings)) << field.field << " should be kept";
}

// Reset does not replace the list but brings it to six entries: missing ones are added as 1,
// surplus ones are cut off at the end. So {2, 0} becomes {2, 0, 1, 1, 1, 1}, and eight entries
// lose their last two.
TEST_F(PlayerSettingsTest, ResetGivesSixStackTraceEntriesKeepingThosePresent)
{
    struct Case
    {
        std::vector<int32_t> before;
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        {{}, {1, 1, 1, 1, 1, 1}},
        {{0, 2, 0, 2, 0, 2}, {0, 2, 0, 2, 0, 2}},
        {{2, 0}, {2, 0, 1, 1, 1, 1}},
        {{0, 0, 0, 0, 0, 0, 2, 2}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SetStackTraceTypes(*m_Settings, c.before);
        m_Settings->Reset();
        EXPECT_EQ(StackTraceTypes(*m_Settings), c.after) << c.before.size() << " entries before";
    }
}

// The color space is limited to the range 0 to 1: 5 becomes 1, -3 becomes 0, and so does the
// smallest int. The list is padded with 1 or cut to six entries, as Reset does it.
TEST_F(PlayerSettingsTest, CheckConsistencyClampsTheColorSpaceAndSizesTheStackTraceList)
{
    struct Case
    {
        int32_t colorSpace;
        std::vector<int32_t> types;
        int32_t expectedColorSpace;
        std::vector<int32_t> expectedTypes;
    };
    const Case cases[] = {
        {5, {0, 0, 2, 2}, 1, {0, 0, 2, 2, 1, 1}},
        {-3, {0, 2, 0, 2, 0, 2, 1, 1}, 0, {0, 2, 0, 2, 0, 2}},
        {1, {2, 2, 2, 2, 2, 2}, 1, {2, 2, 2, 2, 2, 2}},
        {0, {}, 0, {1, 1, 1, 1, 1, 1}},
        {std::numeric_limits<int32_t>::min(), {0}, 0, {0, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        m_Settings->m_ActiveColorSpace = c.colorSpace;
        SetStackTraceTypes(*m_Settings, c.types);
        // Created anew in each pass, so a message is charged to the case that caused it.
        LogCapture log;
        m_Settings->CheckConsistency();
        EXPECT_EQ(m_Settings->m_ActiveColorSpace, c.expectedColorSpace) << c.colorSpace;
        EXPECT_EQ(StackTraceTypes(*m_Settings), c.expectedTypes) << c.types.size() << " entries";
        EXPECT_TRUE(log.Messages().empty()) << "repairs are silent";
    }
}

// The position in the list is the log type and the value is its setting. With {0, 2, 0, 2}, type 1
// gets 2, which is full, while types 4 and 5 have no entry and must not change.
TEST_F(PlayerSettingsTest, AwakeFromLoadAppliesTheStackTraceSettingOfEachListedLogType)
{
    // A starting value that does not occur in the list below, so an untouched log type can be told
    // from one that was set.
    SetAllStackTraceLogTypes(kStackTraceLogScriptOnly);
    SetStackTraceTypes(*m_Settings, {0, 2, 0, 2});
    m_Settings->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    EXPECT_EQ(GetStackTraceLogType(0), kStackTraceLogNone);
    EXPECT_EQ(GetStackTraceLogType(1), kStackTraceLogFull);
    EXPECT_EQ(GetStackTraceLogType(3), kStackTraceLogFull);
    EXPECT_EQ(GetStackTraceLogType(4), kStackTraceLogScriptOnly) << "no entry: left as it was";
    EXPECT_EQ(GetStackTraceLogType(5), kStackTraceLogScriptOnly);

    // Now types 4 and 5 have entries and take them, 2 and 0. The list is longer than six, and its
    // last two entries must not disturb these results.
    SetStackTraceTypes(*m_Settings, {2, 2, 2, 2, 2, 0, 2, 2});
    m_Settings->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    EXPECT_EQ(GetStackTraceLogType(4), kStackTraceLogFull);
    EXPECT_EQ(GetStackTraceLogType(5), kStackTraceLogNone);
    // These settings live outside m_Settings and would outlast the test, so they are set again to
    // values that do not come from the lists above.
    SetAllStackTraceLogTypes(kStackTraceLogScriptOnly);
    SetStackTraceLogType(kLogTypeLog, kStackTraceLogNone);
}

TEST_F(PlayerSettingsTest, AutoRotationAnswersFourOrientationsAndRefusesOthers)
{
    // Allowed and refused alternate, so an answer taken from a neighbouring flag would show. The
    // index runs through portrait, upside down, landscape right and landscape left.
    m_Settings->allowedAutorotateToPortrait = true;
    m_Settings->allowedAutorotateToPortraitUpsideDown = false;
    m_Settings->allowedAutorotateToLandscapeRight = true;
    m_Settings->allowedAutorotateToLandscapeLeft = false;
    EXPECT_TRUE(m_Settings->GetAutoRotationAllowed(0));
    EXPECT_FALSE(m_Settings->GetAutoRotationAllowed(1));
    EXPECT_TRUE(m_Settings->GetAutoRotationAllowed(2));
    EXPECT_FALSE(m_Settings->GetAutoRotationAllowed(3));

    LogCapture log;
    EXPECT_FALSE(m_Settings->GetAutoRotationAllowed(4));
    // The largest 32-bit value, which is what -1 becomes as an unsigned number, has to be refused
    // like 4, the first index past the end.
    EXPECT_FALSE(m_Settings->GetAutoRotationAllowed(0xFFFFFFFFu));
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].message, "orientation out of range");
    EXPECT_EQ(log.Messages()[0].mode, kLogModeError);
}

// Each pair holds the former name first and the present name second.
TEST_F(PlayerSettingsTest, TheClassRegistersItsFieldRenames)
{
    const char* const renames[][2] = {
        {"defaultWebScreenWidth", "defaultScreenWidthWeb"},
        {"defaultWebScreenHeight", "defaultScreenHeightWeb"},
        {"iPhoneBundleIdentifier", "bundleIdentifier"},
        {"iPhoneBundleVersion", "bundleVersion"},
        {"enableHWStatistics", "submitAnalytics"},
        {"singlePassStereoRendering", "m_StereoRenderingPath"},
        {"Override IPod Music", "muteOtherAudioSources"},
    };
    for (const auto& rename : renames)
        EXPECT_TRUE(IsAllowedFieldRename("PlayerSettings", rename[0], rename[1])) << rename[0];
    // A rename counts in one direction only: the present name is not accepted as a former one.
    EXPECT_FALSE(IsAllowedFieldRename("PlayerSettings", "bundleIdentifier", "iPhoneBundleIdentifier"));
}

// The color space is looked up through the manager table. The settings object already exists at
// the first check, but as long as it is not in the table the answer is uninitialized, and it is so
// again once the entry is cleared.
TEST_F(PlayerSettingsTest, TheActiveColorSpaceComesFromTheSettingsInTheManagerTable)
{
    EXPECT_EQ(GetActiveColorSpace(), kUninitializedColorSpace) << "no player settings yet";
    m_Settings->m_ActiveColorSpace = kLinearColorSpace;
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
    EXPECT_EQ(GetPlayerSettingsPtr(), m_Settings);
    EXPECT_EQ(GetActiveColorSpace(), kLinearColorSpace);
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
    EXPECT_EQ(GetActiveColorSpace(), kUninitializedColorSpace);
}

// The settings stay in the manager table here, so the uninitialized answer can only come from the
// cleanup itself.
TEST_F(PlayerSettingsTest, TheClassCleanupRemovesTheColorSpaceProvider)
{
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
    GetTypeManager().CallCleanupClass();
    EXPECT_EQ(GetActiveColorSpace(), kUninitializedColorSpace);
}

namespace
{
// One request to set the cursor, as the recording binding received it.
struct CursorCall
{
    Object* texture;
    Vector2f hotspot;
};
// At namespace scope because the lambdas of kCursorBinding capture nothing. The values outlive a
// test, so the fixture sets both again in SetUp.
std::vector<CursorCall> s_CursorCalls;
bool s_DevicePresent = true;

// Stands in for the platform's cursor: the first function records the call instead of showing
// anything, the second answers whether a graphics device is present.
const DefaultCursorBinding kCursorBinding{[](Object* texture, const Vector2f& hotspot) {
                                              s_CursorCalls.push_back({texture, hotspot});
                                          },
                                          []() { return s_DevicePresent; }};

// Extends the settings fixture with a cursor texture, a hotspot and the recording binding, so that
// awakening the settings leaves a trace in s_CursorCalls.
class DefaultCursorTest : public PlayerSettingsTest
{
protected:
    void SetUp() override
    {
        PlayerSettingsTest::SetUp();
        s_CursorCalls.clear();
        s_DevicePresent = true;
        GetEngineServices().defaultCursor = &kCursorBinding;
        m_Cursor = Create<Texture2D>();
        m_Settings->defaultCursor = PPtr<Object>(m_Cursor);
        m_Settings->cursorHotspot = Vector2f(2.0f, 5.0f);
    }
    void TearDown() override
    {
        // The services are shared beyond this fixture. Without this, awakening settings in a later
        // test would still reach the recorder.
        GetEngineServices().defaultCursor = nullptr;
        PlayerSettingsTest::TearDown();
    }
    Texture2D* m_Cursor = nullptr;
};
} // namespace

// The cursor is applied only if the mode is 1 or 2 and a device is present. Mode 1 without a
// device and modes 0 and 3 with one must record nothing.
TEST_F(DefaultCursorTest, AwakeningAfterLoadOrCreationWithADeviceAppliesTheCursor)
{
    const struct
    {
        int32_t mode;
        bool device;
        bool applied;
    } cases[] = {{1, true, true}, {2, true, true}, {1, false, false}, {3, true, false}, {0, true, false}};
    for (const auto& c : cases)
    {
        // Emptied for every case, because the check counts the calls of a single AwakeFromLoad.
        s_CursorCalls.clear();
        s_DevicePresent = c.device;
        m_Settings->AwakeFromLoad(c.mode);
        ASSERT_EQ(s_CursorCalls.size(), c.applied ? 1u : 0u) << "mode " << c.mode << " device " << c.device;
        if (c.applied)
        {
            EXPECT_EQ(s_CursorCalls[0].texture, m_Cursor);
            EXPECT_EQ(s_CursorCalls[0].hotspot, Vector2f(2.0f, 5.0f));
        }
    }
}

// A reference to a Font does not suppress the call: the binding is still called once, but with a
// null texture.
TEST_F(DefaultCursorTest, AReferenceToSomethingElseThanATextureGivesNoCursor)
{
    m_Settings->defaultCursor = PPtr<Object>(Create<TextRendering::Font>());
    m_Settings->AwakeFromLoad(1);
    ASSERT_EQ(s_CursorCalls.size(), 1u);
    EXPECT_EQ(s_CursorCalls[0].texture, nullptr);
}

TEST_F(DefaultCursorTest, PostInitializingTheClassAppliesTheCursorWithoutConditions)
{
    // With no device, AwakeFromLoad would not apply the cursor. Post-initializing the class has to
    // do it all the same, and needs only the settings in the manager table.
    s_DevicePresent = false;
    GetTypeManager().CallPostInitializeClass();
    EXPECT_TRUE(s_CursorCalls.empty()) << "no player settings in the table yet";
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
    GetTypeManager().CallPostInitializeClass();
    ASSERT_EQ(s_CursorCalls.size(), 1u);
    EXPECT_EQ(s_CursorCalls[0].texture, m_Cursor);
}

namespace
{
// Fills an object so that a field lost or mixed up in a transfer is likely to show. It expects a
// fresh object, because the list cases append.
void FillDistinctValues(PlayerSettings& s)
{
    for (const FieldCase& field : ResetFields())
        field.scramble(s);
    for (const FieldCase& field : KeptFields())
        field.scramble(s);
    // The kept fields already added one entry to each list. A second one makes two, so the order
    // and size of the elements matter in the round trip.
    s.m_SplashScreen.m_SplashScreenLogos.push_back({PPtr<Object>(12), 2.5f});
    s.preloadedAssets.push_back(PPtr<Object>(14));
    SetStackTraceTypes(s, {0, 1, 2, 0, 1, 2});
    s.m_SupportedAspectRatios.others = false;
    s.m_SupportedAspectRatios.ratio5x4 = false;
}

// Every serialized field of two settings objects, compared through what the writer writes.
bool SameSerializedState(PlayerSettings& a, PlayerSettings& b)
{
    // The parameters are not const because writing can change the object: a macFullscreenMode of 0
    // is 1 afterwards. Fields that are not serialized are not compared.
    const dynamic_array<uint8_t> aBytes = ObjectsTest::WriteObject(a);
    const dynamic_array<uint8_t> bBytes = ObjectsTest::WriteObject(b);
    // The sizes are compared first, so memcmp never reads past the shorter buffer.
    return aBytes.size() == bBytes.size() && std::memcmp(aBytes.data(), bBytes.data(), aBytes.size()) == 0;
}
} // namespace

// The helper fills both targets from the source. The whole serialized state is compared for one of
// them, and single fields are then checked by value, so an error shared by writer and reader does
// not go unnoticed there.
TEST_F(PlayerSettingsTest, RoundTripsThroughEveryTransfer)
{
    FillDistinctValues(*m_Settings);
    PlayerSettings* copy = Create<PlayerSettings>();
    PlayerSettings* swapped = Create<PlayerSettings>();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*m_Settings, *copy, *swapped));
    EXPECT_TRUE(SameSerializedState(*m_Settings, *swapped));
    EXPECT_EQ(copy->productGUID, m_Settings->productGUID);
    EXPECT_EQ(copy->bundleIdentifier, "com.Other.Thing");
    EXPECT_EQ(swapped->xboxSpeechDB, 9u);
    EXPECT_EQ(swapped->m_SplashScreen.m_SplashScreenBackgroundLandscapeUvs, Rectf(1, 2, 3, 4));
    EXPECT_EQ(swapped->m_SupportedAspectRatios, m_Settings->m_SupportedAspectRatios);
    EXPECT_EQ(swapped->preloadedAssets.size(), 2u);
    EXPECT_EQ(StackTraceTypes(*swapped), StackTraceTypes(*m_Settings));
    // An ASSERT, because the next line reads the second element.
    ASSERT_EQ(copy->m_SplashScreen.m_SplashScreenLogos.size(), 2u);
    EXPECT_EQ(copy->m_SplashScreen.m_SplashScreenLogos[1].duration, 2.5f);
}

// Stored data is matched by these names and types, so a change here affects data that was written
// earlier. The root has version 10.
TEST_F(PlayerSettingsTest, TheTypeTreeCarriesTheStoredNamesTypesAndVersion)
{
    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*m_Settings, tree);
    EXPECT_EQ(tree.GetNode(0).m_Version, 10);
    TypeTreeIterator root = tree.Root();
    struct Expected
    {
        const char* name;
        const char* type;
    };
    // The stored names and types can differ from the members: prepareIOSForRecording is stored as
    // "Prepare IOS For Recording", and defaultCursor, held as PPtr<Object>, is stored as
    // PPtr<Texture2D>. Dots lead down into nested nodes, through "Array.data" to the element of a
    // list.
    const Expected expected[] = {
        {"productGUID", "GUID"},
        {"productGUID.data[3]", "unsigned int"},
        {"defaultCursor", "PPtr<Texture2D>"},
        {"cursorHotspot", "Vector2f"},
        {"m_SplashScreenBackgroundColor", "ColorRGBA"},
        {"m_SplashScreenBackgroundLandscapeUvs", "Rectf"},
        {"m_SplashScreenLogos.Array.data.logo", "PPtr<Sprite>"},
        {"m_VirtualRealitySplashScreen", "PPtr<Texture2D>"},
        {"Prepare IOS For Recording", "bool"},
        {"xboxSpeechDB", "unsigned int"},
        {"m_SupportedAspectRatios", "AspectRatios"},
        {"preloadedAssets.Array.data", "PPtr<Object>"},
        {"cloudEnabled", "bool"},
    };
    for (const Expected& e : expected)
    {
        TypeTreeIterator node = root.FindChild(e.name);
        ASSERT_TRUE(node) << e.name;
        EXPECT_STREQ(node.Type(), e.type) << e.name;
    }
    // This node carries its own version, independent of the root's 10.
    EXPECT_EQ(root.FindChild("m_SplashScreenBackgroundLandscapeUvs").GetNode().m_Version, 2);
    // The splash block has no node of its own: its fields are children of the root.
    EXPECT_EQ(root.FindChild("m_ShowVexelSplashScreen").Parent().GetIndex(), root.GetIndex());
    // Fixes the end of the layout: a field added after cloudEnabled makes this check fail.
    EXPECT_STREQ(root.Children().LastChild().Name(), "cloudEnabled");
}

// Only "others" is set, so its position shows in the bytes: it comes fifth, after the four ratios.
TEST_F(PlayerSettingsTest, AspectRatiosAreWrittenInStreamOrderNotMemoryOrder)
{
    AspectRatios ratios;
    ratios.others = true;
    ratios.ratio4x3 = false;
    ratios.ratio5x4 = false;
    ratios.ratio16x10 = false;
    ratios.ratio16x9 = false;
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(ratios);
    // Five bytes of bools are padded with three more to a multiple of 4. Only the first five are
    // compared below, as the padding is not part of the values.
    ASSERT_EQ(bytes.size(), 8u) << "five bools, then aligned";
    const uint8_t expected[5] = {0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 5), 0);
    EXPECT_TRUE(TransferRoundTrips(ratios));

    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(ratios, tree);
    // The stored names are these labels and not the member names, such as "4:3" for ratio4x3.
    // Walking the siblings checks their order too.
    const char* const names[] = {"4:3", "5:4", "16:10", "16:9", "Others"};
    TypeTreeIterator child = tree.Root().Children();
    for (const char* name : names)
    {
        ASSERT_TRUE(child);
        EXPECT_STREQ(child.Name(), name);
        child = child.Next();
    }
}

TEST_F(PlayerSettingsTest, SplashLogoAndRectRoundTrip)
{
    SplashScreenLogo logo{PPtr<Object>(40), 4.0f};
    EXPECT_TRUE(TransferRoundTrips(logo));
    // Four different values, one of them negative, so that two exchanged components would be
    // noticed.
    EXPECT_TRUE(TransferRoundTrips(Rectf(0.25f, -1.0f, 640.0f, 480.0f)));
}

// The 0 goes into the stream as it is, and only then does the transfer turn the member into 1.
// Writing therefore changes the object, and reading a stored 0 gives 1 as well.
TEST_F(PlayerSettingsTest, AMacFullscreenModeOfZeroIsWrittenAsZeroButBecomesOneInMemory)
{
    m_Settings->macFullscreenMode = 0;
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*m_Settings);
    EXPECT_EQ(m_Settings->macFullscreenMode, 1) << "the writer leaves 1 behind";

    PlayerSettings* copy = Create<PlayerSettings>();
    // The last argument tells whether the bytes are in the other byte order; these come straight
    // from the writer, so it is false.
    ASSERT_TRUE(ObjectsTest::ReadObject(*copy, bytes, false));
    EXPECT_EQ(copy->macFullscreenMode, 1) << "a stored 0 reads as 1";
    // The stored value was 0: written again from the copy, it differs exactly there.
    const dynamic_array<uint8_t> rewritten = ObjectsTest::WriteObject(*copy);
    // With the sizes equal, the difference found below lies in the content: the first stream holds
    // 0 where the second holds 1.
    ASSERT_EQ(rewritten.size(), bytes.size());
    EXPECT_NE(std::memcmp(rewritten.data(), bytes.data(), bytes.size()), 0);
}

// Each transfer repairs the member after it has passed the value on. So -2 is stored, but memory
// holds 0 after writing and after reading in either byte order, while NaN is left alone.
TEST_F(PlayerSettingsTest, ANegativeSplashAspectBecomesZeroInEveryDirectionAndNaNStays)
{
    PlayerSettingsSplashScreen& splash = m_Settings->m_SplashScreen;
    splash.m_SplashScreenBackgroundLandscapeAspect = -2.0f;
    splash.m_SplashScreenBackgroundPortraitAspect = std::numeric_limits<float>::quiet_NaN();
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*m_Settings);
    EXPECT_EQ(splash.m_SplashScreenBackgroundLandscapeAspect, 0.0f) << "after writing";
    // A NaN is not equal to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(splash.m_SplashScreenBackgroundPortraitAspect));

    // The stream still holds -2 (it was written before the repair): reading repairs it again.
    PlayerSettings* copy = Create<PlayerSettings>();
    ASSERT_TRUE(ObjectsTest::ReadObject(*copy, bytes, false));
    EXPECT_EQ(copy->m_SplashScreen.m_SplashScreenBackgroundLandscapeAspect, 0.0f);
    EXPECT_TRUE(std::isnan(copy->m_SplashScreen.m_SplashScreenBackgroundPortraitAspect));

    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*m_Settings, tree);
    dynamic_array<uint8_t> swapped(kMemTest);
    std::string error;
    // Turns the bytes into the other byte order with the help of the type tree, which tells where
    // each value lies and how wide it is. ReadObject then gets true to swap them back while
    // reading.
    ASSERT_TRUE(TransferTest::SwapStreamByTypeTree(tree, bytes, swapped, error)) << error;
    PlayerSettings* swappedCopy = Create<PlayerSettings>();
    ASSERT_TRUE(ObjectsTest::ReadObject(*swappedCopy, swapped, true));
    EXPECT_EQ(swappedCopy->m_SplashScreen.m_SplashScreenBackgroundLandscapeAspect, 0.0f);
}

// The references are numbered in the order in which they must be visited: cursor, logos, the two
// backgrounds, the virtual reality screen, the tracking loss screen and last the preloaded assets.
// A moved field shows as a number out of place.
TEST_F(PlayerSettingsTest, TheRemapperVisitsTheReferencesInTheStoredOrder)
{
    m_Settings->defaultCursor = PPtr<Object>(1);
    m_Settings->m_SplashScreen.m_SplashScreenLogos.push_back({PPtr<Object>(2), 1.0f});
    m_Settings->m_SplashScreen.m_SplashScreenLogos.push_back({PPtr<Object>(3), 1.0f});
    m_Settings->m_SplashScreen.m_SplashScreenBackgroundLandscape = PPtr<Object>(4);
    m_Settings->m_SplashScreen.m_SplashScreenBackgroundPortrait = PPtr<Object>(5);
    m_Settings->m_SplashScreen.m_VirtualRealitySplashScreen = PPtr<Object>(6);
    m_Settings->m_HolographicTrackingLossScreen = PPtr<Object>(7);
    m_Settings->preloadedAssets.push_back(PPtr<Object>(8));
    m_Settings->preloadedAssets.push_back(PPtr<Object>(9));

    struct Recorder : GenerateIDFunctor
    {
        std::vector<int32_t> seen;
        int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override
        {
            seen.push_back(id);
            // Giving back the same ID leaves the references as they were; the recorder only looks
            // on.
            return id;
        }
    } recorder;
    PPtrRemapper remapper(0, recorder);
    m_Settings->VirtualRedirectTransfer(remapper);
    EXPECT_EQ(recorder.seen, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

namespace
{
// Player settings as older data stored them: fields under their former names (and types).
struct StoredPlayerSettings
{
    std::string iPhoneBundleIdentifier;
    std::string iPhoneBundleVersion;
    int32_t defaultWebScreenWidth = 0;
    int32_t defaultWebScreenHeight = 0;
    bool singlePassStereoRendering = false;
    bool enableHWStatistics = false;
    bool overrideIPodMusic = false;
    std::string companyName;

    // The same class name under which the field renames are registered.
    static const char* GetTypeString() { return "PlayerSettings"; }
    // The order of these calls is the layout of the stored data, and the names are the former ones
    // that the reader has to map to the present fields.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
        transfer.Transfer(iPhoneBundleVersion, "iPhoneBundleVersion");
        transfer.Transfer(defaultWebScreenWidth, "defaultWebScreenWidth");
        transfer.Transfer(defaultWebScreenHeight, "defaultWebScreenHeight");
        transfer.Transfer(singlePassStereoRendering, "singlePassStereoRendering");
        transfer.Transfer(enableHWStatistics, "enableHWStatistics");
        // The stored name contains spaces and so cannot be the name of a member.
        transfer.Transfer(overrideIPodMusic, "Override IPod Music");
        // The three bools take three bytes. The padding puts the string that follows back on an
        // aligned position.
        transfer.Align();
        transfer.Transfer(companyName, "companyName");
    }
};
} // namespace

// Besides the renames, this covers a changed type, a stored bool that is read into an int, and a
// field that the stored data does not have.
TEST_F(PlayerSettingsTest, FieldsStoredUnderTheirFormerNamesAreRead)
{
    StoredPlayerSettings stored;
    stored.iPhoneBundleIdentifier = "com.example.runner";
    stored.iPhoneBundleVersion = "2.1";
    stored.defaultWebScreenWidth = 960;
    stored.defaultWebScreenHeight = 600;
    stored.singlePassStereoRendering = true; // a bool into the stereo rendering path (int)
    stored.enableHWStatistics = true;
    stored.overrideIPodMusic = true;
    stored.companyName = "Skarrow";
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap ? "other byte order" : "machine byte order");
        // A new object for each byte order, so values read in the first pass cannot satisfy the
        // checks of the second.
        PlayerSettings* settings = Create<PlayerSettings>();
        // Remembered before reading: the stored layout has no such field, so the reader must leave
        // the value from construction in place.
        const int32_t defaultHeight = settings->defaultScreenHeight;
        ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *settings, swap));
        EXPECT_EQ(settings->bundleIdentifier, "com.example.runner");
        EXPECT_EQ(settings->bundleVersion, "2.1");
        EXPECT_EQ(settings->defaultScreenWidthWeb, 960);
        EXPECT_EQ(settings->defaultScreenHeightWeb, 600);
        // The stored bool true arrives as the number 1 in the int field.
        EXPECT_EQ(settings->m_StereoRenderingPath, 1);
        EXPECT_TRUE(settings->submitAnalytics);
        EXPECT_TRUE(settings->muteOtherAudioSources);
        EXPECT_EQ(settings->companyName, "Skarrow");
        EXPECT_EQ(settings->defaultScreenHeight, defaultHeight); // not stored: kept
    }
}
