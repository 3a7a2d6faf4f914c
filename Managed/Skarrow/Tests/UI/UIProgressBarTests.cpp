// The UI toolkit's progress bars, sliders, scroll bars, slider colours and sound-volume sliders
// (Managed/Skarrow/UI/UIProgressBar.decl) in the running engine. Presses and drags come through the
// event listeners the slider hooks, with the event system's last event position set by the test
// and an orthographic camera of one world unit per pixel centred on the world origin.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIEventListener.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScrollBar.h"
#include "Skarrow/UISlider.h"
#include "Skarrow/UISliderColors.h"
#include "Skarrow/UISoundVolume.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/DelegateTarget.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/PlayerPrefs.h"
#include "Runtime/Objects/AddComponent.h"

namespace UIProgressBarTests
{
// Drives progress bars, sliders and scroll bars through generated calls and checks the shown
// value, draw region, thumb, listeners and callbacks. NewBar builds a bar with two widgets and
// runs a frame to start it; tests then set values or invoke the listener delegates and read the
// result back. Callbacks append to one static string shared by the tests, so it is cleared in
// SetUp, TearDown and NewBar, and again before a step that counts calls. UISliders adds a camera
// so that a screen point can stand for a fraction of the bar. Control scheme, current bar, event
// position and sound volume are static too, so they are reset around the tests.
class UIProgressBars : public SkarrowUIScreenTest
{
protected:
    // The base fixture comes first, because GameClass and the scene helpers are used right after
    // it. The scheme is put back to Mouse since one test leaves it at Controller, under which
    // presses are ignored.
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Mouse, nullptr);
        BarStatics()->current = nullptr;
    }
    // The camera reference is dropped and the event position zeroed before the base fixture tears
    // down, so the static field does not keep pointing at a camera of a finished test.
    void TearDown() override
    {
        Skarrow_UICamera_Statics(GameClass("UICamera"))->currentCamera = nullptr;
        Skarrow_UICamera_set_lastEventPosition(Vector2f(0.0f, 0.0f), nullptr);
        BarStatics()->current = nullptr;
        SkarrowTestRecord::Calls().clear();
        SkarrowUIScreenTest::TearDown();
    }

    static std::string& Calls() { return SkarrowTestRecord::Calls(); }
    // Narrows each UTF-16 unit to one char, which is right for ASCII text such as "25%" and would
    // garble other characters.
    static std::string Text(QorvString* s)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(s))
            out += char(c);
        return out;
    }
    // The class is initialised before its static fields are handed out; otherwise a write made
    // here could come before the static constructor and be overwritten by it.
    static Skarrow_UIProgressBar_StaticFields* BarStatics()
    {
        QorvClass* klass = GameClass("UIProgressBar");
        qorv::vm::Class::Init(klass);
        return Skarrow_UIProgressBar_Statics(klass);
    }
    // Same order as BarStatics: initialise the class first, then take its static fields.
    static Skarrow_PLIXTools_StaticFields* ToolStatics()
    {
        QorvClass* klass = GameClass("PLIXTools");
        qorv::vm::Class::Init(klass);
        return Skarrow_PLIXTools_Statics(klass);
    }
    // Created on first use and then reused, so the delegates made in one test share a single
    // target object. GoogleTest builds a new fixture per test, so the next test starts with null
    // again.
    SkarrowTests_DelegateTarget_t* Target()
    {
        if (m_Target == nullptr)
            m_Target = reinterpret_cast<SkarrowTests_DelegateTarget_t*>(NewObjectWith("target", TestClass("DelegateTarget")));
        return m_Target;
    }
    // The bar's change list records "A;".
    void Listen(Skarrow_UIProgressBar_t* bar)
    {
        // This overload takes a plain callback; the label test uses the one that takes a ready
        // EventDelegate. The entry is appended, so calling Listen twice on a bar would not replace
        // the first one.
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            bar->onChange, SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr), nullptr);
    }
    // A widget of w x h pixels, centred on its object, under the parent.
    static Skarrow_UIWidget_t* NewWidget(const char* name, GameObject* parent, int32_t w, int32_t h, bool collider = false)
    {
        // The collider is created together with the object, so it is already there when the widget
        // script is added.
        GameObject* go = collider ? CreateGameObject(name, "Transform", "BoxCollider", nullptr) : Make(name);
        // Keeping the local transform leaves the widget at the parent's origin. A 200 x 20
        // foreground therefore spans -100..100 and -10..10 in the bar's space, which the point and
        // thumb cases count on. With a null parent the widget stays at the scene root.
        if (parent != nullptr)
            SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        auto* widget = AddScript<Skarrow_UIWidget_t>(go, TestClass("ProbeWidget"));
        Skarrow_UIWidget_set_width(widget, w, nullptr);
        Skarrow_UIWidget_set_height(widget, h, nullptr);
        return widget;
    }
    // A bar of that class with a 200 x 20 foreground (and background) started by a frame.
    template <class T> T* NewBar(const char* klass, int32_t direction, GameObject** host = nullptr,
                                 bool colliders = false)
    {
        // Builds the bar in a fixed order: panel, bar script, widgets, direction, then the frame
        // that starts it. The class name and T must name the same type or a base of it, because
        // the cast at the end is unchecked.
        GameObject* go = colliders ? CreateGameObject("Bar", "Transform", "BoxCollider", nullptr) : Make("Bar");
        AddPlainPanel(go);
        // Handed out for tests that hang a thumb or another script on the bar's own object.
        if (host != nullptr)
            *host = go;
        auto* bar = AddScript<Skarrow_UIProgressBar_t>(go, GameClass(klass));
        Skarrow_UIProgressBar_set_backgroundWidget(bar, NewWidget("Background", go, 200, 20, colliders), nullptr);
        Skarrow_UIProgressBar_set_foregroundWidget(bar, NewWidget("Foreground", go, 200, 20, colliders), nullptr);
        // Written straight to the field, before the first frame, so the bar starts with this
        // direction instead of being switched to it later.
        bar->mFill = direction;
        // Starts the bar; the record is emptied afterwards so a test sees just the calls it causes
        // itself.
        RunFrames(1);
        Calls().clear();
        return reinterpret_cast<T*>(bar);
    }
    // The region holds fractions of the widget in the order left, bottom, right, top: a quarter
    // filled from the left reads (0, 0, 0.25, 1).
    static Vector4f Region(Skarrow_UIProgressBar_t* bar)
    {
        return Skarrow_UIWidget_get_drawRegion(bar->mFG, nullptr);
    }
    // Goes through the getter, so steps are applied; mValue holds the stored number. The untyped
    // pointer accepts sliders and scroll bars without a cast, but it must point to a bar.
    static float Value(void* bar)
    {
        return Skarrow_UIProgressBar_get_value(static_cast<Skarrow_UIProgressBar_t*>(bar), nullptr);
    }
    static void SetValue(void* bar, float v)
    {
        Skarrow_UIProgressBar_set_value(static_cast<Skarrow_UIProgressBar_t*>(bar), v, nullptr);
    }

    // Null until Target() is first called.
    SkarrowTests_DelegateTarget_t* m_Target = nullptr;
};

// The cases form a chain: whether a set runs the callbacks depends on the value shown by the case
// before, so reordering them changes the expected calls.
TEST_F(UIProgressBars, StepsRoundHalvesToEvenAndOnlyAShownChangeRunsTheCallbacks)
{
    auto* bar = NewBar<Skarrow_UIProgressBar_t>("UIProgressBar", Skarrow_UIProgressBar_FillDirection_LeftToRight);
    // Five steps leave four gaps of 0.25. A raw 0.3 gives 0.3 * 4 = 1.2, rounded to 1, shown as
    // 0.25; 0.375 gives 1.5, which goes to 2 and shows 0.5; 0.625 gives 2.5, which also goes to 2
    // and shows 0.5.
    bar->numberOfSteps = 5;
    Listen(bar);
    struct Case
    {
        float raw;
        float shown;
        const char* calls;
    };
    // From the start value 1: each shown change runs the list once; 0.32 shows 0.25 again.
    const Case cases[] = {
        {0.3f, 0.25f, "A;"}, {0.32f, 0.25f, ""}, {0.375f, 0.5f, "A;"}, {0.625f, 0.5f, ""}, {1.5f, 1.0f, "A;"},
        {1.0f, 1.0f, ""},    {-2.0f, 0.0f, "A;"},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case so that the comparison counts this one set, not the sum so far.
        Calls().clear();
        SetValue(bar, c.raw);
        EXPECT_FLOAT_EQ(Value(bar), c.shown) << c.raw;
        EXPECT_EQ(Calls(), c.calls) << c.raw;
    }
    // Continuous: the raw value is shown, clamped; setting the same raw value again runs nothing.
    bar->numberOfSteps = 0;
    SetValue(bar, 0.3f);
    // The first set of 0.3 moves the bar away from 0 and is reported; clearing here leaves the
    // repeated set alone in the record.
    Calls().clear();
    SetValue(bar, 0.3f);
    EXPECT_FLOAT_EQ(Value(bar), 0.3f);
    EXPECT_EQ(Calls(), "");
    SetValue(bar, 1.5f);
    // Reads the field, not the getter: 1.5 is clamped when it is stored, not just when it is
    // shown.
    EXPECT_EQ(bar->mValue, 1.0f);
    EXPECT_EQ(Calls(), "A;");
}

// Labels named in a bar's change list by method show its value as a number or a percentage; a
// call outside a bar's callbacks leaves the text.
TEST_F(UIProgressBars, LabelsShowTheReportingBarsValueAsProgressOrPercent)
{
    // Both labels listen to the same bar, so one set updates the two texts. Each case differs from
    // the value before it, starting from 1, because an unchanged value would run no callback and
    // leave the old text.
    auto* bar = NewBar<Skarrow_UIProgressBar_t>("UIProgressBar", Skarrow_UIProgressBar_FillDirection_LeftToRight);
    auto* progress = AddScript<Skarrow_UILabel_t>(Make("Progress"), GameClass("UILabel"));
    auto* percent = AddScript<Skarrow_UILabel_t>(Make("Percent"), GameClass("UILabel"));
    for (auto [label, method] : {std::pair{progress, "SetCurrentProgress"}, std::pair{percent, "SetCurrentPercent"}})
    {
        // The entry names its method by string, so a renamed label method would still compile here
        // and show up as a text that does not change.
        auto* entry = qorv::codegen::New<Skarrow_EventDelegate_t>(GameClass("EventDelegate"));
        Skarrow_EventDelegate_ctor_VexelEngine_CilBehaviour_String(
            entry, reinterpret_cast<VexelEngine_CilBehaviour_t*>(label), qorv::codegen::NewString(method), nullptr);
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(
            bar->onChange, entry, nullptr);
    }
    struct Case
    {
        float value;
        const char* progress;
        const char* percent;
    };
    // 0.125 and 0.625 lie halfway between two percentages: they go to the even one.
    const Case cases[] = {{0.25f, "0.25", "25%"}, {1.0f, "1.00", "100%"}, {0.3333f, "0.33", "33%"},
                          {0.125f, nullptr, "12%"},  {0.625f, nullptr, "62%"},  {0.0f, "0.00", "0%"}};
    // Percentages are rounded to whole numbers: 0.3333 gives 33, while 0.125 gives 12.5 and goes
    // to 12, and 0.625 gives 62.5 and goes to 62.
    for (const Case& c : cases)
    {
        Skarrow_UIProgressBar_set_value(bar, c.value, nullptr);
        // A null progress text marks a case that checks the percentage alone.
        if (c.progress != nullptr)
        {
            EXPECT_EQ(Text(Skarrow_UILabel_get_text(progress, nullptr)), c.progress) << c.value;
        }
        EXPECT_EQ(Text(Skarrow_UILabel_get_text(percent, nullptr)), c.percent) << c.value;
    }
    // Called directly, with no bar reporting, so the text keeps the "0%" of the last case.
    Skarrow_UILabel_SetCurrentPercent(percent, nullptr);
    EXPECT_EQ(Text(Skarrow_UILabel_get_text(percent, nullptr)), "0%");
}

// The filled part starts at the edge the direction names first. For right to left at 0.25 the left
// edge is 1 - 0.25 = 0.75 and the right edge stays at 1; the vertical directions do the same with
// bottom and top.
TEST_F(UIProgressBars, TheFillDirectionPicksTheForegroundsDrawRegion)
{
    struct Case
    {
        int32_t direction;
        Vector4f region;
    };
    const Case cases[] = {
        {Skarrow_UIProgressBar_FillDirection_LeftToRight, Vector4f(0.0f, 0.0f, 0.25f, 1.0f)},
        {Skarrow_UIProgressBar_FillDirection_RightToLeft, Vector4f(0.75f, 0.0f, 1.0f, 1.0f)},
        {Skarrow_UIProgressBar_FillDirection_BottomToTop, Vector4f(0.0f, 0.0f, 1.0f, 0.25f)},
        {Skarrow_UIProgressBar_FillDirection_TopToBottom, Vector4f(0.0f, 0.75f, 1.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new bar, so the foreground switched off and on below does not carry
        // over to the next direction.
        auto* bar = NewBar<Skarrow_UIProgressBar_t>("UIProgressBar", c.direction);
        SetValue(bar, 0.25f);
        EXPECT_EQ(Region(bar), c.region) << c.direction;
        // An empty bar switches its foreground off; a filled one on again.
        SetValue(bar, 0.0f);
        EXPECT_FALSE(VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(bar->mFG), nullptr));
        // Half full after empty: this proves that the switch-off is undone by the next value above
        // zero.
        SetValue(bar, 0.5f);
        EXPECT_TRUE(VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(bar->mFG), nullptr));
    }
}

// Uses one alpha below the threshold, 0.0005, and one well above it, 0.5, and expects the
// foreground's and background's colliders to switch together.
TEST_F(UIProgressBars, AlphaSwitchesTheWidgetsCollidersAtOneThousandth)
{
    auto* bar = NewBar<Skarrow_UIProgressBar_t>("UIProgressBar", Skarrow_UIProgressBar_FillDirection_LeftToRight,
                                                nullptr, true);
    // Looked up as the base class Collider, which also finds the BoxCollider that NewWidget
    // creates.
    QorvClass* colliderClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Collider");
    auto collidersOn = [&]
    {
        auto* fg = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(bar->mFG, colliderClass);
        auto* bg = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(bar->mBG, colliderClass);
        return std::vector<bool>{VexelEngine_Collider_get_enabled_Wrapper(fg, nullptr),
                                 VexelEngine_Collider_get_enabled_Wrapper(bg, nullptr)};
    };
    Skarrow_UIProgressBar_set_alpha(bar, 0.0005f, nullptr);
    EXPECT_EQ(collidersOn(), (std::vector<bool>{false, false}));
    // The small alpha itself is kept and reported as set, although the colliders are already off.
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_alpha(bar, nullptr), 0.0005f);
    Skarrow_UIProgressBar_set_alpha(bar, 0.5f, nullptr);
    EXPECT_EQ(collidersOn(), (std::vector<bool>{true, true}));
    // Without widgets the bar reads as opaque.
    auto* bare = AddScript<Skarrow_UIProgressBar_t>(Make("Bare"), GameClass("UIProgressBar"));
    EXPECT_EQ(Skarrow_UIProgressBar_get_alpha(bare, nullptr), 1.0f);
}

// A point turns into its distance from the starting edge divided by the foreground's length. At x
// = 200, left to right, that is (200 + 100) / 200 = 1.5; at y = 5, bottom to top, (5 + 10) / 20 =
// 0.75, and top to bottom gives 1 - 0.75 = 0.25. Results outside 0..1 are expected here, so a
// caller that needs a bar value has to clamp.
TEST_F(UIProgressBars, LocalPointsMapOntoTheForegroundWithoutClamping)
{
    struct Case
    {
        int32_t direction;
        Vector2f point;
        float value;
    };
    // The foreground spans x -100..100 and y -10..10 in the bar's space.
    const Case cases[] = {
        {Skarrow_UIProgressBar_FillDirection_LeftToRight, Vector2f(-100.0f, 0.0f), 0.0f},
        {Skarrow_UIProgressBar_FillDirection_LeftToRight, Vector2f(100.0f, 0.0f), 1.0f},
        {Skarrow_UIProgressBar_FillDirection_LeftToRight, Vector2f(200.0f, 0.0f), 1.5f},
        {Skarrow_UIProgressBar_FillDirection_LeftToRight, Vector2f(-200.0f, 0.0f), -0.5f},
        {Skarrow_UIProgressBar_FillDirection_RightToLeft, Vector2f(-100.0f, 0.0f), 1.0f},
        {Skarrow_UIProgressBar_FillDirection_BottomToTop, Vector2f(0.0f, 5.0f), 0.75f},
        {Skarrow_UIProgressBar_FillDirection_TopToBottom, Vector2f(0.0f, 5.0f), 0.25f},
    };
    for (const Case& c : cases)
    {
        auto* bar = NewBar<Skarrow_UIProgressBar_t>("UIProgressBar", c.direction);
        EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_LocalToValue(bar, c.point, nullptr), c.value)
            << c.direction << " " << c.point.x << "," << c.point.y;
    }
    // Without a foreground the current value comes back.
    auto* bare = AddScript<Skarrow_UIProgressBar_t>(Make("Bare"), GameClass("UIProgressBar"));
    // A bar with no widgets still stores a value, which gives the fallback below something other
    // than the starting 1 to return.
    SetValue(bare, 0.4f);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_LocalToValue(bare, Vector2f(50.0f, 0.0f), nullptr), 0.4f);
}

// Left to right at 0.25 the fill ends at -100 + 0.25 * 200 = -50; right to left it ends at 100 -
// 50 = 50.
TEST_F(UIProgressBars, TheThumbFollowsTheFillEdgeInWholePixels)
{
    GameObject* host = nullptr;
    auto* bar = NewBar<Skarrow_UIProgressBar_t>("UIProgressBar", Skarrow_UIProgressBar_FillDirection_LeftToRight, &host);
    // Made a child of the bar's own object, so the thumb's local position can be compared directly
    // with coordinates in the bar's space.
    GameObject* thumb = Make("Thumb", host);
    bar->thumb = Managed<VexelEngine_Transform_t>(thumb->GetTransform());
    struct Case
    {
        int32_t direction;
        float value;
        Vector3f at;
    };
    const Case cases[] = {
        {Skarrow_UIProgressBar_FillDirection_LeftToRight, 0.25f, Vector3f(-50.0f, 0.0f, 0.0f)},
        {Skarrow_UIProgressBar_FillDirection_RightToLeft, 0.25f, Vector3f(50.0f, 0.0f, 0.0f)},
        // 20 pixels high: a quarter is 5 pixels from the bottom edge at -10.
        {Skarrow_UIProgressBar_FillDirection_BottomToTop, 0.25f, Vector3f(0.0f, -5.0f, 0.0f)},
        // 0.0025 of 200 pixels is half a pixel: -99.5 rounds to the even -100.
        {Skarrow_UIProgressBar_FillDirection_LeftToRight, 0.0025f, Vector3f(-100.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        // The same bar is reused, so the direction goes through the setter here and not through
        // the field as in NewBar.
        Skarrow_UIProgressBar_set_fillDirection(bar, c.direction, nullptr);
        SetValue(bar, c.value);
        // No frame runs inside this loop, so the update is forced before the thumb's position is
        // read.
        Skarrow_UIProgressBar_ForceUpdate(bar, nullptr);
        EXPECT_EQ(VexelEngine_Transform_get_localPosition(bar->thumb, nullptr), c.at) << c.direction << " " << c.value;
    }
}

// A slider and its camera: presses and drags at screen points along a 200-pixel bar at the origin.
class UISliders : public UIProgressBars
{
protected:
    // Runs after the bar fixture's SetUp and adds a camera looking along z. It sits at z = -100
    // with clip planes 0.3 and 1000, so the bar at z = 0 lies well inside the visible depth.
    void SetUp() override
    {
        UIProgressBars::SetUp();
        GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        SetLocalPosition(*go->GetTransform(), Vector3f(0.0f, 0.0f, -100.0f));
        m_Camera = SkarrowUI::ComponentOf<VexelEngine_Camera_t>(
            Managed<VexelEngine_Transform_t>(go->GetTransform()),
            Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Camera"));
        VexelEngine_Camera_set_orthographic_Wrapper(m_Camera, true, nullptr);
        // The orthographic size is half the view's height in world units: 384 covers 768 units,
        // one per pixel on a screen 768 pixels high.
        VexelEngine_Camera_set_orthographicSize_Wrapper(m_Camera, 384.0f, nullptr);
        VexelEngine_Camera_set_nearClipPlane_Wrapper(m_Camera, 0.3f, nullptr);
        VexelEngine_Camera_set_farClipPlane_Wrapper(m_Camera, 1000.0f, nullptr);
        // The slider needs this camera to turn the event's screen point into a point on the bar.
        // The base TearDown clears it again.
        Skarrow_UICamera_Statics(GameClass("UICamera"))->currentCamera = m_Camera;
    }
    // The event's screen point over the fraction of the 200-pixel bar.
    static void At(float fraction)
    {
        // The world origin is at screen point (512, 384) and the bar starts 100 pixels left of it.
        // A fraction of 0.3 gives x = 512 - 100 + 60 = 472, which is 40 units left of the origin
        // and 60 of 200 along the bar.
        Skarrow_UICamera_set_lastEventPosition(Vector2f(512.0f - 100.0f + 200.0f * fraction, 384.0f), nullptr);
    }
    // The listener is looked up on the widget's object, where the slider has hooked it, so the bar
    // must have been started by NewBar's frame first.
    static Skarrow_UIEventListener_t* Listener(Skarrow_UIWidget_t* widget)
    {
        return SkarrowUI::ComponentOf<Skarrow_UIEventListener_t>(widget, GameClass("UIEventListener"));
    }
    // Invokes the hooked delegate as the event system would, with the listener's object and the
    // pressed state. Call At first, because the position is not an argument. A failed ASSERT
    // leaves this helper but not the test that called it.
    static void Press(Skarrow_UIEventListener_t* listener, bool pressed)
    {
        ASSERT_NE(listener, nullptr);
        ASSERT_NE(listener->onPress, nullptr);
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(listener->onPress),
                                            SkarrowUI::GameObjectOf(listener), pressed);
    }
    // The delta of (1, 0) is a filler: the expected values follow from the point set by At, and
    // one pixel more would already shift them by 0.005.
    static void Drag(Skarrow_UIEventListener_t* listener)
    {
        ASSERT_NE(listener, nullptr);
        ASSERT_NE(listener->onDrag, nullptr);
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(listener->onDrag),
                                            SkarrowUI::GameObjectOf(listener), Vector2f(1.0f, 0.0f));
    }

    VexelEngine_Camera_t* m_Camera = nullptr;
};

// Background and handle answer a press differently: the background moves the value to the touch,
// the handle remembers the distance between value and touch and adds it while dragging.
TEST_F(UISliders, PressesOnTheBackgroundJumpAndTheHandleKeepsItsDistanceToTheTouch)
{
    auto* slider = NewBar<Skarrow_UIScrollBar_t>("UIScrollBar", Skarrow_UIProgressBar_FillDirection_LeftToRight,
                                                 nullptr, true);
    auto* bar = reinterpret_cast<Skarrow_UIProgressBar_t*>(slider);
    // With a handle of size zero the usable path is the full 200 pixels, so the fraction given to
    // At is the expected value. A longer handle would shorten the path and shift these numbers.
    Skarrow_UIScrollBar_set_handleSize(slider, 0.0f, nullptr);
    // The background jumps to the touch.
    At(0.3f);
    Press(Listener(bar->mBG), true);
    // The tolerance allows for float rounding on the way from screen point to world point to
    // value.
    EXPECT_NEAR(Value(bar), 0.3f, 1e-5f);
    At(0.7f);
    Drag(Listener(bar->mBG));
    EXPECT_NEAR(Value(bar), 0.7f, 1e-5f);
    Press(Listener(bar->mBG), false);
    // The handle keeps the offset of its press: pressed at 0.40 while at 0.45, dragged to 0.60.
    SetValue(bar, 0.45f);
    At(0.4f);
    Press(Listener(bar->mFG), true);
    // The offset is value minus touch: 0.45 - 0.40 = 0.05. Dragging to 0.60 then gives 0.60 + 0.05
    // = 0.65.
    EXPECT_NEAR(bar->mOffset, 0.05f, 1e-5f);
    // Pressing the handle alone must not move it; without the offset it would jump to 0.40.
    EXPECT_NEAR(Value(bar), 0.45f, 1e-5f);
    At(0.6f);
    Drag(Listener(bar->mFG));
    EXPECT_NEAR(Value(bar), 0.65f, 1e-5f);
    // Under the controller scheme presses and drags change nothing.
    Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Controller, nullptr);
    At(0.1f);
    Press(Listener(bar->mBG), true);
    Drag(Listener(bar->mBG));
    // Still the value of the handle drag, not the 0.1 under the touch.
    EXPECT_NEAR(Value(bar), 0.65f, 1e-5f);
}

// The callback belongs to the release: it must stay silent while the press is down and run once
// when it ends.
TEST_F(UISliders, ReleasingAPressRunsTheDragFinishedCallback)
{
    auto* bar = NewBar<Skarrow_UIProgressBar_t>("UISlider", Skarrow_UIProgressBar_FillDirection_LeftToRight, nullptr,
                                                true);
    auto* done = qorv::codegen::New<Skarrow_UIProgressBar_OnDragFinished_t>(GameClass("UIProgressBar/OnDragFinished"));
    // The same target and method as the recording callback "A;".
    auto* a = SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr);
    // Takes the method pointer out of a ready CallbackA delegate and binds it to the same target
    // under the drag-finished delegate type, so a call is recorded as "A;" without a second
    // recording method.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(done), reinterpret_cast<QorvObject*>(Target()),
                                     reinterpret_cast<const QorvMethod*>(a->method_));
    bar->onDragFinished = done;
    At(0.5f);
    Press(Listener(bar->mBG), true);
    // The press does move the value from 1 to 0.5, but nothing listens to the change list here, so
    // an entry at this point could come from the drag-finished delegate alone.
    EXPECT_EQ(Calls(), "");
    Press(Listener(bar->mBG), false);
    EXPECT_EQ(Calls(), "A;");
}

// Components with old serialised fields hand them over to the current ones on their first frame.
// NewBar is not used, because it writes the direction itself and runs that frame before the old
// fields could be filled.
TEST_F(UISliders, OldSlidersAndScrollBarsTakeTheirStoredDirectionOnce)
{
    struct Case
    {
        const char* klass;
        int32_t oldDirection;
        bool inverted;
        int32_t fill;
    };
    // A vertical slider fills upwards, a vertical scroll bar downwards, unless inverted.
    const Case cases[] = {
        {"UISlider", 0, false, Skarrow_UIProgressBar_FillDirection_LeftToRight},
        {"UISlider", 0, true, Skarrow_UIProgressBar_FillDirection_RightToLeft},
        {"UISlider", 1, false, Skarrow_UIProgressBar_FillDirection_BottomToTop},
        {"UISlider", 1, true, Skarrow_UIProgressBar_FillDirection_TopToBottom},
        {"UIScrollBar", 0, true, Skarrow_UIProgressBar_FillDirection_RightToLeft},
        {"UIScrollBar", 1, false, Skarrow_UIProgressBar_FillDirection_TopToBottom},
        {"UIScrollBar", 1, true, Skarrow_UIProgressBar_FillDirection_BottomToTop},
    };
    for (const Case& c : cases)
    {
        auto* bar = AddScript<Skarrow_UIProgressBar_t>(Make("Old"), GameClass(c.klass));
        auto* slider = reinterpret_cast<Skarrow_UISlider_t*>(bar);
        // Inversion is set through the slider type for both classes; direction and value have
        // separate fields for the scroll bar, chosen below.
        slider->legacyInverted = c.inverted;
        // Decides which pair of old fields is filled and which one is read back, since a scroll
        // bar has its own.
        const bool scroll = std::string(c.klass) == "UIScrollBar";
        if (scroll)
        {
            reinterpret_cast<Skarrow_UIScrollBar_t*>(bar)->legacyScrollDirection = c.oldDirection;
            reinterpret_cast<Skarrow_UIScrollBar_t*>(bar)->legacyScroll = 0.3f;
        }
        else
        {
            slider->legacyDirection = c.oldDirection;
            slider->legacyValue = 0.3f;
        }
        // The old fields must be set before this frame, because it is the one that carries them
        // over.
        RunFrames(1);
        EXPECT_EQ(bar->mFill, c.fill) << c.klass << " " << c.oldDirection << " " << c.inverted;
        EXPECT_FLOAT_EQ(bar->mValue, 0.3f) << c.klass;
        // The stored direction, 0 or 1 at the start, ends at 2 in each case, which shows that the
        // old setting was used up and is no longer in the field.
        EXPECT_EQ(scroll ? reinterpret_cast<Skarrow_UIScrollBar_t*>(bar)->legacyScrollDirection : slider->legacyDirection,
                  2);
    }
}

// The handle covers its size and slides over what is left. With size 0.25 and value 0.5 the free
// part is 0.75, so the handle starts at 0.5 * 0.75 = 0.375 and ends at 0.625.
TEST_F(UIProgressBars, TheScrollHandleIsAPartOfTheForegroundAsLongAsItsSize)
{
    struct Case
    {
        int32_t direction;
        float size;
        float value;
        Vector4f region;
    };
    // In the reversed directions value 0 puts the handle at the right or top end. Sizes 1 and 1.5
    // leave no free part, so the whole foreground is shown whatever the value.
    const Case cases[] = {
        {Skarrow_UIProgressBar_FillDirection_LeftToRight, 0.25f, 0.0f, Vector4f(0.0f, 0.0f, 0.25f, 1.0f)},
        {Skarrow_UIProgressBar_FillDirection_LeftToRight, 0.25f, 1.0f, Vector4f(0.75f, 0.0f, 1.0f, 1.0f)},
        {Skarrow_UIProgressBar_FillDirection_LeftToRight, 0.25f, 0.5f, Vector4f(0.375f, 0.0f, 0.625f, 1.0f)},
        {Skarrow_UIProgressBar_FillDirection_RightToLeft, 0.25f, 0.0f, Vector4f(0.75f, 0.0f, 1.0f, 1.0f)},
        {Skarrow_UIProgressBar_FillDirection_BottomToTop, 0.25f, 0.0f, Vector4f(0.0f, 0.0f, 1.0f, 0.25f)},
        {Skarrow_UIProgressBar_FillDirection_TopToBottom, 0.25f, 0.0f, Vector4f(0.0f, 0.75f, 1.0f, 1.0f)},
        {Skarrow_UIProgressBar_FillDirection_LeftToRight, 1.0f, 0.3f, Vector4f(0.0f, 0.0f, 1.0f, 1.0f)},
        {Skarrow_UIProgressBar_FillDirection_LeftToRight, 1.5f, 0.7f, Vector4f(0.0f, 0.0f, 1.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        auto* scroll = NewBar<Skarrow_UIScrollBar_t>("UIScrollBar", c.direction);
        Skarrow_UIScrollBar_set_handleSize(scroll, c.size, nullptr);
        SetValue(scroll, c.value);
        Skarrow_UIScrollBar_ForceUpdate(scroll, nullptr);
        const Vector4f region = Region(reinterpret_cast<Skarrow_UIProgressBar_t*>(scroll));
        // Compared one component at a time with a small tolerance, since the edges come from float
        // products; the index in the message tells which edge is off.
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_NEAR(region[i], c.region[i], 1e-6f) << c.direction << " " << c.size << " " << c.value << " " << i;
    }
}

// A scroll bar measures a point against the path of the handle's centre, not against the whole
// foreground as a plain bar does.
TEST_F(UIProgressBars, TheHandlesCentrePathMapsToTheValue)
{
    auto* scroll = NewBar<Skarrow_UIScrollBar_t>("UIScrollBar", Skarrow_UIProgressBar_FillDirection_LeftToRight);
    // A handle of half the bar: its centre runs from -50 to 50.
    Skarrow_UIScrollBar_set_handleSize(scroll, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_UIScrollBar_LocalToValue(scroll, Vector2f(-50.0f, 0.0f), nullptr), 0.0f);
    // The path is 100 units long from -50, so x = 25 gives 75 / 100 = 0.75, and x = 100 gives 150
    // / 100 = 1.5, again without clamping.
    EXPECT_FLOAT_EQ(Skarrow_UIScrollBar_LocalToValue(scroll, Vector2f(25.0f, 0.0f), nullptr), 0.75f);
    EXPECT_FLOAT_EQ(Skarrow_UIScrollBar_LocalToValue(scroll, Vector2f(100.0f, 0.0f), nullptr), 1.5f);
    Skarrow_UIProgressBar_set_fillDirection(reinterpret_cast<Skarrow_UIProgressBar_t*>(scroll),
                                            Skarrow_UIProgressBar_FillDirection_RightToLeft, nullptr);
    // The same point counted from the other end: 1 - 0.75 = 0.25.
    EXPECT_FLOAT_EQ(Skarrow_UIScrollBar_LocalToValue(scroll, Vector2f(25.0f, 0.0f), nullptr), 0.25f);
    // A handle that fills the bar cannot be moved.
    Skarrow_UIScrollBar_set_handleSize(scroll, 1.0f, nullptr);
    // At full size the centre's path has length zero and there is nothing to divide by, so the
    // current value comes back whatever the point.
    SetValue(scroll, 0.4f);
    EXPECT_FLOAT_EQ(Skarrow_UIScrollBar_LocalToValue(scroll, Vector2f(90.0f, 0.0f), nullptr), 0.4f);
}

// Just a changed size is reported. The second 0.25 adds nothing to the record, and 3.0 is clamped
// to 1 and counts as one more change.
TEST_F(UIProgressBars, ARepeatedHandleSizeRunsTheCallbacksOnce)
{
    auto* scroll = NewBar<Skarrow_UIScrollBar_t>("UIScrollBar", Skarrow_UIProgressBar_FillDirection_LeftToRight);
    auto* bar = reinterpret_cast<Skarrow_UIProgressBar_t*>(scroll);
    Listen(bar);
    Skarrow_UIScrollBar_set_handleSize(scroll, 0.25f, nullptr);
    Skarrow_UIScrollBar_set_handleSize(scroll, 0.25f, nullptr);
    EXPECT_EQ(Calls(), "A;");
    Skarrow_UIScrollBar_set_handleSize(scroll, 3.0f, nullptr);
    EXPECT_EQ(Skarrow_UIScrollBar_get_handleSize(scroll, nullptr), 1.0f);
    EXPECT_EQ(Calls(), "A;A;");
}

// The list has three colours, so a value is spread over two gaps: 0.75 * 2 = 1.5, halfway between
// the second and the third. Red is then (1 + 0) / 2 = 0.5, and green and blue are averaged in the
// same way.
TEST_F(UIProgressBars, SliderColoursBlendAlongTheListAndKeepTheWidgetsAlpha)
{
    struct Case
    {
        float value;
        ColorRGBAf color;
    };
    const Case cases[] = {
        {0.0f, ColorRGBAf(1.0f, 0.0f, 0.0f, 0.5f)},
        {0.75f, ColorRGBAf(0.5f, (0.92156863f + 1.0f) * 0.5f, 0.015686275f * 0.5f, 0.5f)},
        {1.0f, ColorRGBAf(0.0f, 1.0f, 0.0f, 0.5f)},
    };
    GameObject* host = nullptr;
    auto* bar = NewBar<Skarrow_UIProgressBar_t>("UIProgressBar", Skarrow_UIProgressBar_FillDirection_LeftToRight, &host);
    Skarrow_UIWidget_t* tinted = NewWidget("Tinted", nullptr, 10, 10);
    // Half transparent before the blending starts, so an alpha taken from the list's colours
    // instead of the widget would show up.
    Skarrow_UIWidget_set_color(tinted, ColorRGBAf(1.0f, 1.0f, 1.0f, 0.5f), nullptr);
    // Added to the bar's own object, where it finds the bar whose value it follows; the widget it
    // tints can be elsewhere, here at the scene root.
    auto* colors = AddScript<Skarrow_UISliderColors_t>(host, GameClass("UISliderColors"));
    colors->sprite = tinted;
    for (const Case& c : cases)
    {
        SetValue(bar, c.value);
        // The colour is applied during a frame, not by setting the value, so one has to run before
        // it is read.
        RunFrames(1);
        const ColorRGBAf got = Skarrow_UIWidget_get_color(tinted, nullptr);
        EXPECT_NEAR(got.r, c.color.r, 1e-5f) << c.value;
        EXPECT_NEAR(got.g, c.color.g, 1e-5f) << c.value;
        EXPECT_NEAR(got.b, c.color.b, 1e-5f) << c.value;
        EXPECT_NEAR(got.a, c.color.a, 1e-5f) << c.value;
    }
}

// Follows the volume from the slider to the toolkit setting, to the stored preference, and on to a
// sound that is then not played.
TEST_F(UIProgressBars, AVolumeSliderAtZeroSilencesTheToolkitsSoundsAndStoresIt)
{
    // Set before the script is added, because the slider takes its starting value from it at that
    // moment: 0.5 is expected below before any frame has run.
    Skarrow_PLIXTools_set_SoundVolume(0.5f, nullptr);
    GameObject* go = Make("Volume");
    auto* volume = AddScript<Skarrow_UISoundVolume_t>(go, GameClass("UISoundVolume"));
    // The object was made without a slider, so finding one here shows that adding the volume
    // script brings it along.
    auto* slider = SkarrowUI::ComponentOf<Skarrow_UIProgressBar_t>(volume, GameClass("UISlider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(Value(slider), 0.5f);
    // Lets the slider start before its value is changed.
    RunFrames(1);
    SetValue(slider, 0.0f);
    EXPECT_EQ(Skarrow_PLIXTools_get_SoundVolume(nullptr), 0.0f);
    // The default of -1 tells a stored zero apart from a missing key.
    EXPECT_EQ(VexelEngine_PlayerPrefs_GetFloat_Wrapper(qorv::codegen::NewString("PLIXSoundVolume"), -1.0f, nullptr),
              0.0f);
    // A native clip made by hand, with just a length and a frequency filled in; the flag keeps it
    // from being unloaded as an unused asset while the test holds it.
    auto* clip = static_cast<AudioClip*>(
        Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetHideFlags(Object::kDontUnloadUnusedAsset);
    clip->m_Length = 1.0f;
    clip->m_Frequency = 44100;
    auto* managedClip = reinterpret_cast<VexelEngine_AudioClip_t*>(Scripting::GetOrCreateManagedObject(clip));
    // The last played clip is remembered in a static field; clearing it keeps an earlier sound
    // from affecting the result, so the null comes from the volume of zero.
    ToolStatics()->mLastClip = nullptr;
    EXPECT_EQ(Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip(managedClip, nullptr), nullptr);
    // Cleared again before the clip is destroyed, so the static field does not keep a reference to
    // a dead object.
    ToolStatics()->mLastClip = nullptr;
    DestroyObjectImmediate(clip);
    // The volume is shared by the toolkit, so full volume is set again for the tests that follow.
    Skarrow_PLIXTools_set_SoundVolume(1.0f, nullptr);
}
} // namespace UIProgressBarTests
