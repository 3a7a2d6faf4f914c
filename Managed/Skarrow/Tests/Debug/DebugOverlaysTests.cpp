// The debug menu's overlays and buttons in the running engine: the colour thresholds of the
// frame-rate and memory overlays, the overlay button that hides and shows the overlay it loaded
// instead of loading another, a missing overlay prefab reported and refused, and the plain flag
// button.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/DebugFlagToggle.h"
#include "Skarrow/FpsOverlay.h"
#include "Skarrow/FpsOverlayToggle.h"
#include "Skarrow/MemoryOverlay.h"
#include "Skarrow/MemoryOverlayToggle.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Both overlays and their buttons are driven by calling the generated script methods directly,
// with objects made through the engine so that Awake has run. Awake records the overlay as the
// single instance. A button's Start copies whether an overlay is showing into its own flag, and
// each click inverts that flag and hides or shows the recorded overlay. Start therefore has to run
// after the overlay exists and before the first click.
const ColorRGBAf kGreen(0, 1, 0, 1);
const ColorRGBAf kRed(1, 0, 0, 1);
const ColorRGBAf kYellow(1, 0.921568632f, 0.0156862754f, 1);

class DebugOverlaysTest : public SkarrowEngineTest
{
};

TEST_F(DebugOverlaysTest, FrameRateColoursFollowTheThresholds)
{
    struct Case
    {
        float rate;
        ColorRGBAf colour;
    };
    // 30 itself is still green and 10 is already yellow, so red covers the rates above 10 and
    // below 30.
    for (const Case& c : {Case{30, kGreen}, Case{29.5f, kRed}, Case{10.5f, kRed}, Case{10, kYellow}, Case{3, kYellow}})
        EXPECT_EQ(Skarrow_FpsOverlay_ColourOf(c.rate, nullptr), c.colour) << c.rate;
}

TEST_F(DebugOverlaysTest, MemoryColoursFollowTheThresholds)
{
    struct Case
    {
        int32_t megabytes;
        ColorRGBAf colour;
    };
    // The values are whole megabytes, so the neighbours 100 and 99, then 51 and 50, fix both
    // borders exactly: green from 100 up, yellow from 50 down.
    for (const Case& c : {Case{500, kGreen}, Case{100, kGreen}, Case{99, kRed}, Case{51, kRed}, Case{50, kYellow},
                          Case{0, kYellow}})
        EXPECT_EQ(Skarrow_MemoryOverlay_ColourOf(c.megabytes, nullptr), c.colour) << c.megabytes;
}

TEST_F(DebugOverlaysTest, SwitchingTheFrameRateOverlayOffAndOnReusesTheLoadedOne)
{
    auto* overlay = reinterpret_cast<Skarrow_FpsOverlay_t*>(NewObjectWith("FpsOverlay", GameClass("FpsOverlay")));
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(Skarrow_FpsOverlay_get_Instance(nullptr), overlay) << "Awake keeps the instance";
    // The root is set by hand to the overlay's own game object, the one whose active state is
    // checked after each click.
    overlay->root = reinterpret_cast<VexelEngine_GameObject_t*>(
        Scripting::GetOrCreateManagedObject(GameObjectOf(reinterpret_cast<QorvObject*>(overlay))));
    auto* toggle =
        reinterpret_cast<Skarrow_FpsOverlayToggle_t*>(NewObjectWith("FpsButton", GameClass("FpsOverlayToggle")));
    ASSERT_NE(toggle, nullptr);
    Skarrow_FpsOverlayToggle_Start(toggle, nullptr);
    EXPECT_TRUE(toggle->on) << "the overlay is active";
    Skarrow_FpsOverlayToggle_OnClick(toggle, nullptr);
    EXPECT_FALSE(toggle->on);
    EXPECT_FALSE(overlay->visible);
    EXPECT_FALSE(GameObjectOf(reinterpret_cast<QorvObject*>(overlay))->IsActive());
    Skarrow_FpsOverlayToggle_OnClick(toggle, nullptr);
    EXPECT_TRUE(toggle->on);
    EXPECT_TRUE(overlay->visible);
    EXPECT_TRUE(GameObjectOf(reinterpret_cast<QorvObject*>(overlay))->IsActive());
    EXPECT_EQ(Skarrow_FpsOverlay_get_Instance(nullptr), overlay);
    // A second object of this name would mean that the click had made a new overlay instead of
    // showing the hidden one.
    EXPECT_EQ(CountGameObjectsNamed("FpsOverlay"), 1);
    EXPECT_FALSE(m_Log.Contains("no prefab")) << "nothing was loaded";
}

TEST_F(DebugOverlaysTest, AMissingOverlayPrefabIsReportedAndNothingIsShown)
{
    // With an instance already recorded, the click would have an overlay to show and the missing
    // prefab would not be reached.
    ASSERT_EQ(Skarrow_MemoryOverlay_get_Instance(nullptr), nullptr);
    auto* toggle = reinterpret_cast<Skarrow_MemoryOverlayToggle_t*>(
        NewObjectWith("MemoryButton", GameClass("MemoryOverlayToggle")));
    ASSERT_NE(toggle, nullptr);
    Skarrow_MemoryOverlayToggle_Start(toggle, nullptr);
    EXPECT_FALSE(toggle->on);
    Skarrow_MemoryOverlayToggle_OnClick(toggle, nullptr);
    EXPECT_TRUE(m_Log.Contains("Debug overlay: no prefab at Debug/MemoryOverlay"));
    EXPECT_EQ(Skarrow_MemoryOverlay_get_Instance(nullptr), nullptr);
}

TEST_F(DebugOverlaysTest, TheFlagButtonOnlyInvertsItsFlag)
{
    auto* toggle = reinterpret_cast<Skarrow_DebugFlagToggle_t*>(NewObjectWith("Flag", GameClass("DebugFlagToggle")));
    ASSERT_NE(toggle, nullptr);
    // Start is not called here: the flag begins as false in a new object, and two clicks bring it
    // back there.
    EXPECT_FALSE(toggle->on);
    Skarrow_DebugFlagToggle_OnClick(toggle, nullptr);
    EXPECT_TRUE(toggle->on);
    Skarrow_DebugFlagToggle_OnClick(toggle, nullptr);
    EXPECT_FALSE(toggle->on);
}
} // namespace
