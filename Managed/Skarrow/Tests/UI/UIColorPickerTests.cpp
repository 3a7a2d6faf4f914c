// The UI toolkit's colour field in the running engine (Managed/Skarrow/UI/UIColorPicker.decl): the
// spectrum, the texel coordinates it is sampled at, picking by colour, by pointer (an event camera
// of one world unit per pixel) and by controller pan.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIColorPicker.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/ToggleProbe.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Objects/AddComponent.h"

namespace SkarrowUIColorPickerTests
{
using Picker = Skarrow_UIColorPicker_t;

// Checks the colour field from both ends: the static sampling function alone, then a started
// picker whose coordinate, value, marker and change callback are read after each kind of input.
// The first test needs no objects, the others build a small picker through the fixture's helper
// and drive it directly or by message. Pointer input reaches the picker through static state of
// the event camera, the last event position and the control scheme, so these are set before each
// press or drag. The control scheme outlives a test and is put back to the mouse in the set-up.
class UIToolkitColorPicker : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Mouse, nullptr);
    }
    void TearDown() override
    {
        SkarrowTestRecord::Calls().clear();
        SkarrowUIScreenTest::TearDown();
    }
    static void SendBool(Picker* picker, const char* message, bool value)
    {
        // The argument travels as an object, so the bool is boxed as a System.Boolean. No receiver
        // is required, so a message that nobody handles passes silently and shows only in the
        // caller's checks.
        VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(picker), nullptr),
            qorv::codegen::NewString(message),
            qorv::codegen::Box(Scripting::FindClassOptional("mscorlib.dll", "System", "Boolean"), value),
            VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    }
    static ColorRGBAf Sample(float x, float y) { return Skarrow_UIColorPicker_Sample(x, y, nullptr); }
    static void ExpectColor(const ColorRGBAf& c, float r, float g, float b, const char* what)
    {
        EXPECT_NEAR(c.r, r, 1e-5f) << what;
        EXPECT_NEAR(c.g, g, 1e-5f) << what;
        EXPECT_NEAR(c.b, b, 1e-5f) << what;
        EXPECT_FLOAT_EQ(c.a, 1.0f) << what;
    }
    // An event camera whose world units are screen pixels around the screen's centre.
    static void MakeEventCamera()
    {
        // The orthographic size is half the view height: 384 gives 768 units over the 768 pixel
        // high screen, hence one unit per pixel. From z = -100 the camera looks along +z at
        // widgets lying at z 0.
        GameObject* go = CreateGameObject("EventCamera", "Transform", "Camera", nullptr);
        SetLocalPosition(*go->GetTransform(), Vector3f(0.0f, 0.0f, -100.0f));
        auto* cam = AddScript<Skarrow_UICamera_t>(go, GameClass("UICamera"));
        VexelEngine_Camera_t* camera = Skarrow_UICamera_get_cachedCamera(cam, nullptr);
        VexelEngine_Camera_set_orthographic_Wrapper(camera, true, nullptr);
        VexelEngine_Camera_set_orthographicSize_Wrapper(camera, 384.0f, nullptr);
    }
    // A picker on an 8 x 4 texture widget centred at the origin, with a marker and a recording
    // change callback; started.
    Picker* NewPicker(GameObject** markerOut = nullptr)
    {
        GameObject* go = Make("Picker");
        auto* texture = AddScript<Skarrow_UIWidget_t>(go, GameClass("UITexture"));
        // An 8 x 4 size keeps the numbers exact: one pixel is 1/8 of the width and 1/4 of the
        // height.
        Skarrow_UIWidget_SetDimensions(texture, 8, 4, nullptr);
        auto* picker = AddScript<Picker>(go, GameClass("UIColorPicker"));
        GameObject* marker = Make("Marker");
        picker->selectionWidget = AddScript<Skarrow_UIWidget_t>(marker, TestClass("ProbeWidget"));
        auto* probe = AddScript<SkarrowTests_ToggleProbe_t>(go, TestClass("ToggleProbe"));
        probe->label = qorv::codegen::NewString("change");
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            picker->onChange, SkarrowTests_ToggleProbe_CallbackChanged(probe, nullptr), nullptr);
        // Size, marker and callback are in place before this frame starts the picker. The log is
        // cleared afterwards, so the tests count only the changes they cause themselves.
        RunFrames(1);
        SkarrowTestRecord::Calls().clear();
        if (markerOut != nullptr)
            *markerOut = marker;
        return picker;
    }
};

TEST_F(UIToolkitColorPicker, TheSpectrumRunsFromBlackThroughTheHuesToWhite)
{
    ExpectColor(Sample(0.0f, 0.5f), 1, 0, 0, "red at the left middle");
    ExpectColor(Sample(1.0f, 0.5f), 0.5f, 0.5f, 0.5f, "grey at the right middle");
    // Cyan lies three steps of a seventh along from red, while the last step, at x = 1, is grey
    // instead of a hue.
    ExpectColor(Sample(3.0f / 7.0f, 0.5f), 0, 1, 1, "cyan at three sevenths");
    // The lower half blends from black at y = 0 to the full hue at y = 0.5, so a quarter up gives
    // half of red's 1.0.
    ExpectColor(Sample(0.0f, 0.25f), 0.5f, 0, 0, "half red a quarter up");
    // At both ends of y the column must not matter, so several x values have to give the same
    // colour.
    for (float x : {0.0f, 0.2f, 0.55f, 1.0f})
    {
        ExpectColor(Sample(x, 0.0f), 0, 0, 0, "black at the bottom");
        ExpectColor(Sample(x, 1.0f), 1, 1, 1, "white at the top");
    }
}

TEST_F(UIToolkitColorPicker, SelectingAColourFindsItsTexelAndKeepsTheColourItself)
{
    GameObject* marker = nullptr;
    Picker* picker = NewPicker(&marker);
    // Selecting by colour relies on the texture made at the start, so the test stops here without
    // one.
    ASSERT_NE(picker->mTex, nullptr);
    // The first texel is sampled one texel before the edge, the last two texels before the end.
    const Vector2f first = Skarrow_UIColorPicker_Select_VexelEngine_Color(picker, Sample(-1.0f / 8.0f, -1.0f / 4.0f), nullptr);
    // Texel i of n is sampled at (i - 1) / n, not i / n. Column 0 of 8 gives -1/8 = -0.125 and row
    // 0 of 4 gives -1/4; column 7 gives 6/8 = 0.75 and row 3 gives 2/4 = 0.5. The returned
    // coordinate is not clamped to 0.
    EXPECT_FLOAT_EQ(first.x, -0.125f);
    EXPECT_FLOAT_EQ(first.y, -0.25f);
    const Vector2f last = Skarrow_UIColorPicker_Select_VexelEngine_Color(picker, Sample(6.0f / 8.0f, 2.0f / 4.0f), nullptr);
    EXPECT_FLOAT_EQ(last.x, 0.75f);
    EXPECT_FLOAT_EQ(last.y, 0.5f);
    // Each selection notifies exactly once.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "change:;change:;");

    const Vector3f before = VexelEngine_Transform_get_position(
        Managed<VexelEngine_Transform_t>(marker->GetTransform()), nullptr);
    // With an alpha of 0.5 this colour equals no sample, as those are opaque. The marker moves to
    // a matching texel, yet the value keeps the given colour, alpha included.
    const ColorRGBAf odd(0.3f, 0.9f, 0.2f, 0.5f);
    Skarrow_UIColorPicker_Select_VexelEngine_Color(picker, odd, nullptr);
    EXPECT_EQ(picker->value, odd);
    const Vector3f after = VexelEngine_Transform_get_position(
        Managed<VexelEngine_Transform_t>(marker->GetTransform()), nullptr);
    EXPECT_NE(before.x, after.x);
    // The static current picker must be empty again once the callbacks have run.
    EXPECT_EQ(Skarrow_UIColorPicker_Statics(GameClass("UIColorPicker"))->current, nullptr);
}

TEST_F(UIToolkitColorPicker, PointerPicksClampToTheEdgeAndTheControllerPans)
{
    // Made before the picker, so the camera already exists in the frame that starts it.
    MakeEventCamera();
    Picker* picker = NewPicker();
    struct Case
    {
        const char* what;
        Vector2f screen;
        Vector2f want;
    };
    // Screen (512, 384) is the picker's centre; the texture spans 8 x 4 pixels around it.
    const Case cases[] = {
        {"inside", {512.0f - 2.0f, 384.0f + 1.0f}, {0.25f, 0.75f}},
        {"far top left", {-5000.0f, 9000.0f}, {0.0f, 1.0f}},
        {"far bottom right", {9000.0f, -9000.0f}, {1.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        Skarrow_UICamera_set_lastEventPosition(c.screen, nullptr);
        SendBool(picker, "OnPress", true);
        EXPECT_NEAR(picker->mPos.x, c.want.x, 1e-4f) << c.what;
        EXPECT_NEAR(picker->mPos.y, c.want.y, 1e-4f) << c.what;
        // Exact equality holds because a pointer pick takes its value from the sampling function
        // at the clamped coordinate, not from the nearest texel.
        EXPECT_EQ(picker->value, Sample(picker->mPos.x, picker->mPos.y)) << c.what;
    }

    // A drag that leaves the texture stops at its edge.
    Skarrow_UICamera_set_lastEventPosition(Vector2f(512.0f + 2.0f, 384.0f - 500.0f), nullptr);
    // The pick follows the event position, not the delta: x becomes 0.5 + 2/8 = 0.75 although the
    // delta has no x part and the last press left x at 1.
    Skarrow_UIColorPicker_OnDrag(picker, Vector2f(0.0f, -500.0f), nullptr);
    EXPECT_NEAR(picker->mPos.x, 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(picker->mPos.y, 0.0f);

    // This mouse press leaves the coordinate at (1, 0.5), a known start for the controller steps.
    Skarrow_UICamera_set_lastEventPosition(Vector2f(9000.0f, 384.0f), nullptr);
    SendBool(picker, "OnPress", true);
    Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Controller, nullptr);
    Skarrow_UICamera_set_lastEventPosition(Vector2f(512.0f, 384.0f), nullptr);
    SendBool(picker, "OnPress", true);
    // The press at the centre would have given 0.5; staying at 1 shows that a press under the
    // controller scheme picks nothing.
    EXPECT_FLOAT_EQ(picker->mPos.x, 1.0f);
    // The pan is added to the coordinate as it stands: (1, 0.5) plus (-0.25, -0.25) gives (0.75,
    // 0.25).
    Skarrow_UIColorPicker_OnPan(picker, Vector2f(-0.25f, -0.25f), nullptr);
    EXPECT_FLOAT_EQ(picker->mPos.x, 0.75f);
    EXPECT_FLOAT_EQ(picker->mPos.y, 0.25f);
}
} // namespace SkarrowUIColorPickerTests
