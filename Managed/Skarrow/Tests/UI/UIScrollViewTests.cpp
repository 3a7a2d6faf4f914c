// The UI toolkit's scroll view (Managed/Skarrow/UI/UIScrollView.decl) in the running engine: a view
// with a 300 x 300 clip region at the origin, content made of probe widgets below it, scroll bars
// beside it, scripted presses and drags through the event system's state (UICamera) seen by an
// orthographic camera of one world unit per pixel, and a replaced frame clock.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UICenterOnChild.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScrollBar.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/DelegateTarget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Objects/AddComponent.h"

namespace UIScrollViewTests
{
// Holds the time in seconds that the engine reads through ScrollClock while these tests run. SetUp
// puts it to 2000 and Step moves it on, so no real time enters a result and a fade or spring
// covers the same distance on every run.
double g_ScrollClock = 0.0;

// A plain function, because TimeManager::SetClock takes its address; it reads the global anew on
// each call, so a change made by Step counts from the next frame.
double ScrollClock()
{
    return g_ScrollClock;
}

// The tests share one pattern: NewView and NewBar build objects that have not started, the test
// links them and sets fields, and a first Step lets them start. After that a test either calls the
// view's methods directly, which act at once, or runs further frames for motion that needs time.
class UIScrollViews : public SkarrowUIScreenTest
{
protected:
    // The clock is set and installed before the base SetUp, so the screen is built on scripted
    // time. The camera and the touch come last, because they are written into UICamera's static
    // fields.
    void SetUp() override
    {
        g_ScrollClock = 2000.0;
        TimeManager::SetClock(&ScrollClock);
        SkarrowUIScreenTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        Step(0.1, 2);
        Skarrow_UICamera_set_currentScheme(Skarrow_UICamera_ControlScheme_Mouse, nullptr);
        GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        // The camera stands 100 units in front of the plane z = 0 where the widgets lie, which
        // falls between its clip planes at 0.3 and 1000.
        SetLocalPosition(*go->GetTransform(), Vector3f(0.0f, 0.0f, -100.0f));
        m_Camera = SkarrowUI::ComponentOf<VexelEngine_Camera_t>(
            Managed<VexelEngine_Transform_t>(go->GetTransform()),
            Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Camera"));
        VexelEngine_Camera_set_orthographic_Wrapper(m_Camera, true, nullptr);
        // Orthographic size is half the visible height: 384 shows 768 units, which on a screen 768
        // pixels high makes one unit one pixel. TouchAt relies on this scale.
        VexelEngine_Camera_set_orthographicSize_Wrapper(m_Camera, 384.0f, nullptr);
        VexelEngine_Camera_set_nearClipPlane_Wrapper(m_Camera, 0.3f, nullptr);
        VexelEngine_Camera_set_farClipPlane_Wrapper(m_Camera, 1000.0f, nullptr);
        // New is followed by an explicit constructor call, as everywhere in these tests where a
        // managed object with a constructor of its own is made.
        m_Touch = qorv::codegen::New<Skarrow_UICamera_MouseOrTouch_t>(GameClass("UICamera/MouseOrTouch"));
        Skarrow_UICamera_MouseOrTouch_ctor(m_Touch, nullptr);
        auto* camera = Camera();
        // The view's drag code finds its camera and touch through these statics, so they stand in
        // for an event system pass that is under way.
        camera->currentCamera = m_Camera;
        camera->currentTouch = m_Touch;
        camera->currentTouchID = 1;
    }
    // UICamera's statics outlive a test, so the references to this test's camera and touch are
    // dropped before the base class tears the scene down. The scripted clock is removed last and
    // so still serves during that teardown.
    void TearDown() override
    {
        auto* camera = Camera();
        camera->currentCamera = nullptr;
        camera->currentTouch = nullptr;
        camera->currentTouchID = -100;
        camera->lastWorldPosition = Vector3f(0.0f, 0.0f, 0.0f);
        SkarrowTestRecord::Calls().clear();
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    // Initialises the class before fetching its static fields, so SetUp can call this before any
    // toolkit code has used UICamera.
    static Skarrow_UICamera_StaticFields* Camera()
    {
        QorvClass* klass = GameClass("UICamera");
        qorv::vm::Class::Init(klass);
        return Skarrow_UICamera_Statics(klass);
    }
    // The seconds are added for each frame, not shared among them: Step(0.1, 40) runs 40 frames
    // and moves the clock by 4 seconds.
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_ScrollClock += seconds;
            RunFrames(1);
        }
    }
    static std::string& Calls() { return SkarrowTestRecord::Calls(); }
    // Made on first use and kept for the rest of the test, so that all callbacks taken from it
    // belong to one object.
    SkarrowTests_DelegateTarget_t* Target()
    {
        if (m_Target == nullptr)
            m_Target = reinterpret_cast<SkarrowTests_DelegateTarget_t*>(NewObjectWith("target", TestClass("DelegateTarget")));
        return m_Target;
    }
    // A view of those axes with a 300 x 300 clip region and one content widget of w x h centred at (x, y).
    Skarrow_UIScrollView_t* NewView(int32_t axes, int32_t w, int32_t h, float x, float y)
    {
        // Both members are overwritten by each call, so ViewPos and ClipOffset speak of the newest
        // view. Tests that build a view per case depend on that.
        m_ViewObject = Make("View");
        m_Panel = AddScript<Skarrow_UIPanel_t>(m_ViewObject, GameClass("UIPanel"));
        Skarrow_UIPanel_set_clipping(m_Panel, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
        Skarrow_UIPanel_set_baseClipRegion(m_Panel, Vector4f(0.0f, 0.0f, 300.0f, 300.0f), nullptr);
        auto* view = AddScript<Skarrow_UIScrollView_t>(m_ViewObject, GameClass("UIScrollView"));
        // Written before the first frame, so the view already has its axes when it starts. Bars
        // have to be linked in the same gap, between NewView and the first Step.
        view->scrollAxes = axes;
        // The content is the view's first child: moving the view carries it along, and the
        // centring test fetches it again as child 0. With a height of 600 centred at y = -150 it
        // reaches from 150 down to -450, while the clip region reaches from 150 to -150.
        GameObject* content = Make("Content", m_ViewObject);
        SetLocalPosition(*content->GetTransform(), Vector3f(x, y, 0.0f));
        auto* widget = AddScript<Skarrow_UIWidget_t>(content, TestClass("ProbeWidget"));
        Skarrow_UIWidget_set_width(widget, w, nullptr);
        Skarrow_UIWidget_set_height(widget, h, nullptr);
        return view;
    }
    // A scroll bar with a 200 x 20 foreground at that value, not yet started. Its start runs its
    // change callbacks once, and so scrolls its view to the value.
    Skarrow_UIScrollBar_t* NewBar(int32_t direction, float value)
    {
        GameObject* go = Make("Bar");
        // The component is a UIScrollBar but is handled here as its base type UIProgressBar, whose
        // fields and setters the setup needs. The cast back at the end is valid because the object
        // really is the derived class.
        auto* bar = AddScript<Skarrow_UIProgressBar_t>(go, GameClass("UIScrollBar"));
        GameObject* fg = Make("Foreground", go);
        auto* widget = AddScript<Skarrow_UIWidget_t>(fg, TestClass("ProbeWidget"));
        Skarrow_UIWidget_set_width(widget, 200, nullptr);
        Skarrow_UIWidget_set_height(widget, 20, nullptr);
        Skarrow_UIProgressBar_set_foregroundWidget(bar, widget, nullptr);
        // Direction and value are stored straight into the fields instead of going through
        // setters, so the bar meets them when it starts.
        bar->mFill = direction;
        bar->mValue = value;
        return reinterpret_cast<Skarrow_UIScrollBar_t*>(bar);
    }
    static Skarrow_UIProgressBar_t* AsBar(Skarrow_UIScrollBar_t* bar) { return reinterpret_cast<Skarrow_UIProgressBar_t*>(bar); }
    static float Value(Skarrow_UIScrollBar_t* bar) { return Skarrow_UIProgressBar_get_value(AsBar(bar), nullptr); }
    static float Handle(Skarrow_UIScrollBar_t* bar) { return Skarrow_UIScrollBar_get_handleSize(bar, nullptr); }
    // Moving the content means moving the view's own transform, so this local position is the
    // scroll distance. A scroll of 150 shows here as y = 150 and in ClipOffset as y = -150.
    Vector3f ViewPos() const
    {
        return VexelEngine_Transform_get_localPosition(Managed<VexelEngine_Transform_t>(m_ViewObject->GetTransform()),
                                                       nullptr);
    }
    Vector2f ClipOffset() const { return Skarrow_UIPanel_get_clipOffset(m_Panel, nullptr); }
    static void MoveBy(Skarrow_UIScrollView_t* view, float x, float y)
    {
        Skarrow_UIScrollView_MoveBy(view, Vector3f(x, y, 0.0f), nullptr);
    }
    // The touch at the screen point over world (x, y), having moved `moved` pixels since it went down.
    void TouchAt(float x, float y, Vector2f moved = Vector2f(0.0f, 0.0f))
    {
        // Screen points count from the bottom left corner and the camera looks at the middle of
        // 1024 x 768, so half the screen is added: world (0, 12) becomes pixel (512, 396). This
        // sets the state alone; the drag happens when the test calls HandleDrag.
        m_Touch->pos = Vector2f(512.0f + x, 384.0f + y);
        m_Touch->totalDelta = moved;
    }
    static void PressAt(Skarrow_UIScrollView_t* view, float x, float y)
    {
        // The world point has to be in place before the press is handled, since HandlePress gets
        // no position as an argument.
        Camera()->lastWorldPosition = Vector3f(x, y, 0.0f);
        Skarrow_UIScrollView_HandlePress(view, true, nullptr);
    }
    static void Listen(Skarrow_UIProgressBar_t* bar, Skarrow_EventDelegate_Callback_t* callback)
    {
        // Tests call this after the first Step, because the bar's start already runs its change
        // callbacks once and that call would end up in the record.
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            bar->onChange, callback, nullptr);
    }

    VexelEngine_Camera_t* m_Camera = nullptr;
    Skarrow_UICamera_MouseOrTouch_t* m_Touch = nullptr;
    GameObject* m_ViewObject = nullptr;
    Skarrow_UIPanel_t* m_Panel = nullptr;
    SkarrowTests_DelegateTarget_t* m_Target = nullptr;
};

// Content 600 high whose top meets the top of the 300 view: 300 lie below it.
TEST_F(UIScrollViews, TheVerticalBarFollowsTheContentWithOneChangePerMove)
{
    // The numbers follow from the sizes: 600 of content in a view of 300 leaves 300 to scroll, so
    // the value is the distance moved divided by 300, and the handle is 300 / 600 = 0.5.
    Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 100, 600, 0.0f, -150.0f);
    Skarrow_UIScrollBar_t* bar = NewBar(Skarrow_UIProgressBar_FillDirection_TopToBottom, 0.0f);
    view->verticalBar = AsBar(bar);
    Step(0.1);
    Skarrow_UIScrollView_SyncBars(view, nullptr);
    EXPECT_FLOAT_EQ(Value(bar), 0.0f);
    EXPECT_FLOAT_EQ(Handle(bar), 0.5f);
    // Added only after the start and the sync, so the record holds nothing but the changes made by
    // the moves below.
    Listen(AsBar(bar), SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr));
    struct Case
    {
        float move;
        float value;
    };
    // Each move writes the bar once; the bar's own callback to the view does not move it again.
    const Case cases[] = {{150.0f, 0.5f}, {150.0f, 1.0f}, {-300.0f, 0.0f}};
    // The running position: 150, then 300, then back to 0, giving the values 0.5, 1 and 0.
    float y = 0.0f;
    for (const Case& c : cases)
    {
        Calls().clear();
        MoveBy(view, 0.0f, c.move);
        y += c.move;
        EXPECT_FLOAT_EQ(Value(bar), c.value) << c.move;
        EXPECT_FLOAT_EQ(Handle(bar), 0.5f);
        // The record was cleared before the move, so a second write of the bar, or a loop from the
        // bar back into the view, would show as a further "A;".
        EXPECT_EQ(Calls(), "A;") << c.move;
        EXPECT_FLOAT_EQ(ViewPos().y, y);
        // The clip offset runs opposite to the transform, so the window stays where it is on the
        // screen while the content passes through it.
        EXPECT_FLOAT_EQ(ClipOffset().y, -y);
    }
    // The user moving the bar scrolls the content to the fraction.
    Skarrow_UIProgressBar_set_value(AsBar(bar), 0.5f, nullptr);
    EXPECT_FLOAT_EQ(ViewPos().y, 150.0f);
    EXPECT_FLOAT_EQ(ClipOffset().y, -150.0f);
}

// Content 200 wide centred in the 300 view fits: half the room lies on either side.
TEST_F(UIScrollViews, FittingContentNearlyFillsTheHandle)
{
    // 200 of content leaves 100 of room, 50 on each side, so the value is 50 / (50 + 50) = 0.5.
    Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Horizontal, 200, 100, 0.0f, 0.0f);
    Skarrow_UIScrollBar_t* bar = NewBar(Skarrow_UIProgressBar_FillDirection_LeftToRight, 0.5f);
    view->horizontalBar = AsBar(bar);
    Step(0.1);
    Skarrow_UIScrollView_SyncBars(view, nullptr);
    EXPECT_FLOAT_EQ(Value(bar), 0.5f);
    // The handle stays just short of full size even though everything is visible. The tolerance is
    // tight enough to tell 0.9975 from 1.
    EXPECT_NEAR(Handle(bar), 0.9975f, 1e-6f);
    EXPECT_FALSE(Skarrow_UIScrollView_get_overflowsHorizontally(view, nullptr));
    // Without lockWhenFits the view scrolls even content that fits.
    EXPECT_TRUE(Skarrow_UIScrollView_get_needsScrolling(view, nullptr));
    view->lockWhenFits = true;
    EXPECT_FALSE(Skarrow_UIScrollView_get_needsScrolling(view, nullptr));
}

// The fourth argument selects the mode that leaves the content alone. An ordinary move changes the
// transform and the clip offset together; here the offset goes to -300 while the view stays at the
// origin, so the two no longer cancel out until the position is reset.
TEST_F(UIScrollViews, BarsOnlyFractionsMoveTheClipAndTheBarsButNotTheContent)
{
    Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 100, 600, 0.0f, -150.0f);
    Skarrow_UIScrollBar_t* bar = NewBar(Skarrow_UIProgressBar_FillDirection_TopToBottom, 0.0f);
    view->verticalBar = AsBar(bar);
    Step(0.1);
    view->dragTouchId = -10;
    // The fractions run from 0 at the top to 1 at the bottom, so y = 1 asks for the whole hidden
    // 300.
    Skarrow_UIScrollView_SetScrollFraction(view, 0.0f, 1.0f, true, nullptr);
    EXPECT_EQ(ViewPos(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(ClipOffset().y, -300.0f);
    EXPECT_FLOAT_EQ(Value(bar), 1.0f);
    // The content anchor (top left) brings it back to the top.
    Skarrow_UIScrollView_ResetClippingPosition(view, nullptr);
    EXPECT_FLOAT_EQ(ClipOffset().y, 0.0f);
    EXPECT_FLOAT_EQ(Value(bar), 0.0f);
}

// Each notch of 1 adds 0.25. The third delta gives -0.25 and not 0.25, since turning the wheel
// round drops the 0.5 gathered so far. No frame runs between the calls, so nothing uses up the sum
// in the meantime.
TEST_F(UIScrollViews, WheelStepsAddUpAndAChangeOfSignStartsOver)
{
    Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 100, 600, 0.0f, -150.0f);
    Step(0.1);
    const float deltas[] = {1.0f, 1.0f, -1.0f};
    const float totals[] = {0.25f, 0.5f, -0.25f};
    for (int32_t i = 0; i < 3; ++i)
    {
        Skarrow_UIScrollView_HandleWheel(view, deltas[i], nullptr);
        EXPECT_FLOAT_EQ(view->wheelScroll, totals[i]) << i;
    }
    EXPECT_TRUE(view->needsMove);
}

// With easeDragStart left on, the movement that was needed to recognise the drag is not applied to
// the content, which would otherwise jump by 12 when the drag begins.
TEST_F(UIScrollViews, AnEasedDragStartsWhereTheTouchCrossedTheThreshold)
{
    Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 100, 600, 0.0f, -150.0f);
    view->onDragBegin = nullptr;
    Step(0.1);
    PressAt(view, 0.0f, 0.0f);
    // A drag on a view that is not pressed would leave it in place and make the position checks
    // below meaningless, so the test stops here.
    ASSERT_TRUE(view->isPressed);
    // The first drag event after 12 pixels: the eased point is the press point.
    TouchAt(0.0f, 12.0f, Vector2f(0.0f, 12.0f));
    Skarrow_UIScrollView_HandleDrag(view, nullptr);
    EXPECT_TRUE(view->dragBegun);
    EXPECT_EQ(ViewPos(), Vector3f(0.0f, 0.0f, 0.0f));
    // Ten pixels further the content follows by ten (still inside the panel: full speed).
    TouchAt(0.0f, 22.0f, Vector2f(0.0f, 22.0f));
    Skarrow_UIScrollView_HandleDrag(view, nullptr);
    EXPECT_NEAR(ViewPos().y, 10.0f, 1e-4f);
    EXPECT_EQ(m_Touch->clickNotification, Skarrow_UICamera_ClickNotification_BasedOnDelta);
}

TEST_F(UIScrollViews, BeyondTheEdgeARubberBandDragMovesAtHalfSpeed)
{
    Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 100, 600, 0.0f, -150.0f);
    // Without easing the drag is measured from the press point itself, so the first HandleDrag
    // already moves the view and no total delta is needed.
    view->easeDragStart = false;
    Step(0.1);
    PressAt(view, 0.0f, 0.0f);
    // Pulled 50 down past the top edge.
    MoveBy(view, 0.0f, -50.0f);
    // Set by hand so that the blend below starts from a known value.
    view->momentum = Vector3f(0.0f, -8.0f, 0.0f);
    TouchAt(0.0f, -10.0f);
    Skarrow_UIScrollView_HandleDrag(view, nullptr);
    // The touch went 10 down and half of it counts: -50 - 5 = -55.
    EXPECT_NEAR(ViewPos().y, -55.0f, 1e-4f);
    // The momentum took its share of the step and was halved.
    const float expected = (-8.0f + (-8.0f - 10.0f * 0.35f - -8.0f) * 0.67f) * 0.5f;
    EXPECT_NEAR(view->momentum.y, expected, 1e-4f);
}

// Both cases release the view 50.4 outside its range and differ in the release motion. With the
// spring the return is left to a SpringPanel and takes later frames; without it the view is put
// back within the release call.
TEST_F(UIScrollViews, ReleasingPastTheEdgeSpringsBackOrJumps)
{
    struct Case
    {
        int32_t motion;
        bool spring;
    };
    const Case cases[] = {{Skarrow_UIScrollView_ReleaseMotion_MomentumAndSpring, true},
                          {Skarrow_UIScrollView_ReleaseMotion_Momentum, false}};
    for (const Case& c : cases)
    {
        Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 100, 600, 0.0f, -150.0f);
        view->releaseMotion = c.motion;
        view->easeDragStart = false;
        Step(0.1);
        PressAt(view, 0.0f, 0.0f);
        MoveBy(view, 0.0f, -50.4f);
        // Momentum on both axes, so that the check below can tell clearing one axis from clearing
        // the whole vector.
        view->momentum = Vector3f(3.0f, -4.0f, 0.0f);
        Skarrow_UIScrollView_HandlePress(view, false, nullptr);
        auto* spring = SkarrowUI::ComponentOf<Skarrow_SpringPanel_t>(view, GameClass("SpringPanel"));
        if (c.spring)
        {
            // The spring's fields are read next, so a missing component has to end the test here.
            ASSERT_NE(spring, nullptr);
            EXPECT_TRUE(VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(spring), nullptr));
            EXPECT_EQ(spring->strength, 8.0f);
            EXPECT_EQ(spring->target, Vector3f(0.0f, 0.0f, 0.0f));
            // No frame has run since the release, so the spring exists and knows its target but
            // has not moved the view yet.
            EXPECT_NEAR(ViewPos().y, -50.4f, 1e-4f);
        }
        else
        {
            // Either outcome is accepted: no spring at all, or one that is switched off.
            EXPECT_TRUE(spring == nullptr ||
                        !VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(spring), nullptr));
            EXPECT_NEAR(ViewPos().y, 0.0f, 1e-4f);
            // Only the corrected axis loses its momentum.
            EXPECT_EQ(view->momentum, Vector3f(3.0f, 0.0f, 0.0f));
        }
    }
}

// Content 200 high fits in 300, and lockWhenFits turns that into a refusal: the press is not
// taken, so the drag of 40 that follows has nothing to continue.
TEST_F(UIScrollViews, AViewWhoseContentFitsIgnoresDragsWhenLocked)
{
    Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 100, 200, 0.0f, 0.0f);
    view->lockWhenFits = true;
    view->easeDragStart = false;
    Step(0.1);
    PressAt(view, 0.0f, 0.0f);
    EXPECT_FALSE(view->isPressed);
    TouchAt(0.0f, 40.0f);
    Skarrow_UIScrollView_HandleDrag(view, nullptr);
    EXPECT_EQ(ViewPos(), Vector3f(0.0f, 0.0f, 0.0f));
    // The wheel still adds up, but nothing moves while the view need not move.
    Skarrow_UIScrollView_HandleWheel(view, 1.0f, nullptr);
    EXPECT_FLOAT_EQ(view->wheelScroll, 0.25f);
    EXPECT_FALSE(view->needsMove);
    // A frame is run because wheel scrolling is applied over time; without it the unchanged
    // position would prove nothing.
    Step(0.1);
    EXPECT_EQ(ViewPos(), Vector3f(0.0f, 0.0f, 0.0f));
}

// The rates are per second and a frame is 0.1 s: fading in adds 6 x 0.1 = 0.6, fading out takes 3
// x 0.1 = 0.3 away and leaves 0.3. That remainder then shows that switching to always-shown stops
// the fade where it is, without restoring the bar.
TEST_F(UIScrollViews, WhileMovingBarsFadeInAtSixAndOutAtThreePerSecond)
{
    Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 100, 600, 0.0f, -150.0f);
    view->barVisibility = Skarrow_UIScrollView_BarVisibility_WhileMoving;
    Skarrow_UIScrollBar_t* bar = NewBar(Skarrow_UIProgressBar_FillDirection_TopToBottom, 0.0f);
    view->verticalBar = AsBar(bar);
    Step(0.1);
    // Hooked while not always shown: hidden.
    EXPECT_EQ(Skarrow_UIProgressBar_get_alpha(AsBar(bar), nullptr), 0.0f);
    // Writing a touch id makes the view count as being dragged, without the need for a press or a
    // drag event.
    view->dragTouchId = 1;
    Step(0.1);
    EXPECT_NEAR(Skarrow_UIProgressBar_get_alpha(AsBar(bar), nullptr), 0.6f, 1e-4f);
    view->dragTouchId = -10;
    Step(0.1);
    EXPECT_NEAR(Skarrow_UIProgressBar_get_alpha(AsBar(bar), nullptr), 0.3f, 1e-4f);
    // Always-shown bars are never faded.
    view->barVisibility = Skarrow_UIScrollView_BarVisibility_Always;
    Step(0.1);
    EXPECT_NEAR(Skarrow_UIProgressBar_get_alpha(AsBar(bar), nullptr), 0.3f, 1e-4f);
}

// With a centring component the release must not also constrain the view or announce the end of a
// drag, or two motions would compete for the same transform.
TEST_F(UIScrollViews, ACentringComponentTakesOverTheRelease)
{
    Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 100, 600, 0.0f, -150.0f);
    view->easeDragStart = false;
    // One item 100 below the content's origin: centring brings it to the clip centre.
    GameObject* content = m_ViewObject->GetTransform()->GetChild(0).GetGameObjectPtr();
    GameObject* item = Make("Item", content);
    // In the view's space the item lies at (30, -150 - 100) = (30, -250), so centring scrolls by
    // 250, which is inside the range of 0 to 300. The offset of 30 in x must have no effect.
    SetLocalPosition(*item->GetTransform(), Vector3f(30.0f, -100.0f, 0.0f));
    auto* centring = AddScript<Skarrow_UICenterOnChild_t>(content, GameClass("UICenterOnChild"));
    // Four seconds, enough for the start and for the first centring to come to rest before a
    // position is noted.
    Step(0.1, 40);
    // The test never sets this link; the component enters itself in the view.
    ASSERT_EQ(view->centering, centring);
    auto* ended = qorv::codegen::New<Skarrow_UIScrollView_ScrollNotification_t>(GameClass("UIScrollView/ScrollNotification"));
    auto* a = SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr);
    // The notification is another delegate type than the callback, so a new delegate is built on
    // the same target with the method taken from CallbackA. Calling it therefore also records
    // "A;".
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(ended), reinterpret_cast<QorvObject*>(Target()),
                                     reinterpret_cast<const QorvMethod*>(a->method_));
    view->onDragEnd = ended;
    // Centred at start: the item sits at the clip centre.
    EXPECT_NEAR(item->GetTransform()->GetPosition().y, ViewPos().y + ClipOffset().y, 0.05f);
    const float centred = ViewPos().y;
    PressAt(view, 0.0f, 0.0f);
    MoveBy(view, 0.0f, -50.0f);
    // Cleared after the pull, so whatever is recorded comes from the release.
    Calls().clear();
    Skarrow_UIScrollView_HandlePress(view, false, nullptr);
    // Only the centring: no constraint and no drag-end notification.
    EXPECT_EQ(Calls(), "");
    // The release leaves the view where it was pulled to; the way back takes the frames below.
    EXPECT_NEAR(ViewPos().y, centred - 50.0f, 1e-4f);
    Step(0.1, 60);
    // The vertical view moves only vertically: the item ends at the clip centre's height.
    const Vector3f at = item->GetTransform()->GetPosition();
    EXPECT_NEAR(at.y, ViewPos().y + ClipOffset().y, 0.05f);
    EXPECT_NEAR(ViewPos().x, 0.0f, 1e-4f);
}
// A panel spring on the view moves the bar with every step, without the view's own motion.
TEST_F(UIScrollViews, TheBarsFollowAPanelSpring)
{
    Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 100, 600, 0.0f, -150.0f);
    Skarrow_UIScrollBar_t* bar = NewBar(Skarrow_UIProgressBar_FillDirection_TopToBottom, 0.0f);
    view->verticalBar = AsBar(bar);
    Step(0.1);
    EXPECT_FLOAT_EQ(Value(bar), 0.0f);
    // The spring is started on the view's object from outside, so the bar can follow only if the
    // view hears of the panel's movement and not just of its own.
    Skarrow_SpringPanel_Begin(Managed<VexelEngine_GameObject_t>(m_ViewObject), Vector3f(0.0f, 300.0f, 0.0f), 8.0f,
                              nullptr);
    Step(0.1);
    const float first = Value(bar);
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.0f);
    // The range is 300, so the value has to equal y / 300 partway too, not just at the end.
    EXPECT_NEAR(first, ViewPos().y / 300.0f, 1e-3f);
    Step(0.1, 60);
    EXPECT_NEAR(Value(bar), 1.0f, 1e-3f);
}

// Follows a throw from release to rest. The second step has to be shorter than the first yet still
// positive, which shows damping and not a sudden stop.
TEST_F(UIScrollViews, ReleasedMomentumGlidesDampsAndAnnouncesTheStopOnce)
{
    Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 100, 600, 0.0f, -150.0f);
    view->easeDragStart = false;
    Step(0.1);
    auto* stopped =
        qorv::codegen::New<Skarrow_UIScrollView_ScrollNotification_t>(GameClass("UIScrollView/ScrollNotification"));
    auto* a = SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(stopped), reinterpret_cast<QorvObject*>(Target()),
                                     reinterpret_cast<const QorvMethod*>(a->method_));
    view->onMotionStopped = stopped;
    PressAt(view, 0.0f, 0.0f);
    // The press and release end before the velocity is set and the record is cleared, so neither
    // can disturb the motion or the count of notifications.
    Skarrow_UIScrollView_HandlePress(view, false, nullptr);
    Calls().clear();
    // Upwards into the content below the view: nothing to constrain.
    Skarrow_UIScrollView_set_velocity(view, Vector3f(0.0f, 20.0f, 0.0f), nullptr);
    float last = ViewPos().y;
    Step(0.1);
    const float first = ViewPos().y - last;
    EXPECT_GT(first, 0.0f);
    last = ViewPos().y;
    Step(0.1);
    EXPECT_GT(ViewPos().y - last, 0.0f);
    EXPECT_LT(ViewPos().y - last, first);
    EXPECT_EQ(Calls(), "");
    Step(0.1, 60);
    EXPECT_FALSE(view->needsMove);
    EXPECT_EQ(Calls(), "A;");
    // Staying below 300, the end of the range, shows that damping ended the glide and not the
    // edge.
    EXPECT_LT(ViewPos().y, 300.0f);
    // Further frames at rest must not repeat the notification.
    Step(0.1, 3);
    EXPECT_EQ(Calls(), "A;");
}

// The bar's fraction is kept and the content moves to match it. Taking the fraction from the
// unchanged position instead would give 150 / 600 = 0.25.
TEST_F(UIScrollViews, ReapplyingTheBarsKeepsTheFractionsOfGrownContent)
{
    Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 100, 600, 0.0f, -150.0f);
    Skarrow_UIScrollBar_t* bar = NewBar(Skarrow_UIProgressBar_FillDirection_TopToBottom, 0.5f);
    view->verticalBar = AsBar(bar);
    Step(0.1);
    EXPECT_FLOAT_EQ(ViewPos().y, 150.0f);
    // Another 300 below: the middle is now 450 down the range of 600.
    GameObject* more = Make("More", m_ViewObject);
    // The new widget spans -450 to -750 and joins the old content without a gap, giving 900 in
    // all: 600 to scroll, half of it 300, and a handle of 300 / 900.
    SetLocalPosition(*more->GetTransform(), Vector3f(0.0f, -600.0f, 0.0f));
    auto* widget = AddScript<Skarrow_UIWidget_t>(more, TestClass("ProbeWidget"));
    Skarrow_UIWidget_set_width(widget, 100, nullptr);
    Skarrow_UIWidget_set_height(widget, 300, nullptr);
    Skarrow_UIScrollView_ReapplyBarPositions(view, nullptr);
    EXPECT_FLOAT_EQ(Value(bar), 0.5f);
    EXPECT_FLOAT_EQ(ViewPos().y, 300.0f);
    EXPECT_NEAR(Handle(bar), 1.0f / 3.0f, 1e-5f);
    // Left set, the flag would outlast the call, so it has to be down again here.
    EXPECT_FALSE(view->ignoreBarEvents);
}
// A bar's change callback destroys the view's object while the view writes the bars.
TEST_F(UIScrollViews, ABarCallbackThatDestroysTheViewEndsTheMoveCleanly)
{
    // The content spans -150 to 450 across and 150 to -450 down, so it starts at the top left with
    // 300 to scroll each way. The move below would bring both bars to 0.5.
    Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Both, 600, 600, 150.0f, -150.0f);
    Skarrow_UIScrollBar_t* horizontal = NewBar(Skarrow_UIProgressBar_FillDirection_LeftToRight, 0.0f);
    Skarrow_UIScrollBar_t* vertical = NewBar(Skarrow_UIProgressBar_FillDirection_TopToBottom, 0.0f);
    view->horizontalBar = AsBar(horizontal);
    view->verticalBar = AsBar(vertical);
    Step(0.1);
    // The component sits on the view's own object, so its DestroySelf takes the view with it. It
    // is hooked after the first Step, because the bar's start would otherwise run it too early.
    auto* killer = AddScript<VexelEngine_CilBehaviour_t>(m_ViewObject, TestClass("DelegateTarget"));
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(
        AsBar(horizontal)->onChange,
        SkarrowTests_DelegateTarget_NewEntry(killer, qorv::codegen::NewString("DestroySelf"), nullptr), nullptr);
    Calls().clear();
    const float before = Value(vertical);
    MoveBy(view, -150.0f, 150.0f);
    EXPECT_EQ(Calls(), "D;");
    // The native side is gone, so from here on the view is only asked whether it is alive. The
    // vertical bar is an object of its own and can still be read.
    EXPECT_FALSE(SkarrowUI::Alive(view));
    // The vertical bar is not written after the view is gone.
    EXPECT_EQ(Value(vertical), before);
}
// The old scale becomes an axis setting: (0, 1) gives vertical, (1, 1) gives both with z ignored,
// and a part such as 0.5 needs the custom axes. The old reset offset becomes an anchor with y
// counted downwards, so (0, 1) is the bottom left.
TEST_F(UIScrollViews, StoredAxesAndResetOffsetsOfOlderViewsAreConvertedAtAwake)
{
    struct Case
    {
        Vector3f scale;
        Vector2f resetOffset;
        int32_t axes;
        Vector2f custom;
        int32_t anchor;
    };
    const Case cases[] = {
        {Vector3f(0.0f, 1.0f, 0.0f), Vector2f(0.0f, 0.0f), Skarrow_UIScrollView_ScrollAxes_Vertical, Vector2f(1.0f, 0.0f),
         Skarrow_UIWidget_Pivot_TopLeft},
        {Vector3f(1.0f, 1.0f, 5.0f), Vector2f(1.0f, 0.0f), Skarrow_UIScrollView_ScrollAxes_Both, Vector2f(1.0f, 0.0f),
         Skarrow_UIWidget_Pivot_TopRight},
        {Vector3f(0.5f, 0.0f, 0.0f), Vector2f(0.5f, 0.5f), Skarrow_UIScrollView_ScrollAxes_Custom, Vector2f(0.5f, 0.0f),
         Skarrow_UIWidget_Pivot_Center},
        // Too small to count: the axes stay.
        {Vector3f(0.01f, 0.01f, 0.0f), Vector2f(0.0f, 1.0f), Skarrow_UIScrollView_ScrollAxes_Horizontal,
         Vector2f(1.0f, 0.0f), Skarrow_UIWidget_Pivot_BottomLeft},
    };
    for (const Case& c : cases)
    {
        Skarrow_UIScrollView_t* view = NewView(Skarrow_UIScrollView_ScrollAxes_Horizontal, 100, 100, 0.0f, 0.0f);
        view->legacyScale = c.scale;
        view->legacyResetOffset = c.resetOffset;
        // Awake is called by hand, because the old fields can be filled in only once the component
        // exists.
        Skarrow_UIScrollView_Awake(view, nullptr);
        EXPECT_EQ(view->scrollAxes, c.axes) << c.scale.x << "," << c.scale.y;
        EXPECT_EQ(view->customAxes, c.custom) << c.scale.x << "," << c.scale.y;
        EXPECT_EQ(view->contentAnchor, c.anchor) << c.resetOffset.x << "," << c.resetOffset.y;
        // The old value is cleared once converted, so a further Awake finds nothing left to turn
        // into an anchor.
        EXPECT_EQ(view->legacyResetOffset, Vector2f(0.0f, 0.0f));
    }
}
} // namespace UIScrollViewTests
