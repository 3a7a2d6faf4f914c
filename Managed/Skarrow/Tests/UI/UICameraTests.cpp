// The UI event system (UICamera) in the running engine: scripted touches and mouse input through the
// platform's touch table and the input manager, delivered as messages to two buttons that the tests'
// EventRecorder behaviours log; ray casting through cameras of different depths, the fall-through
// and generic handlers, rigid bodies, and the nesting limit of notifications; a UIButton's states
// and click list driven by those messages.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Tests/Managed/EventRecorderLog.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Platform/Device/PlatformClock.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UIButtonColor.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIEventListener.h"
#include "Skarrow/UIEventTrigger.h"
#include "Skarrow/UIForwardEvents.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIWidget.h"
#include "mscorlib/GenericInstances.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "SkarrowTests/DelegateTarget.h"
#include "SkarrowTests/EventRecorder.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/SendMessageOptions.h"

namespace SkarrowUICameraTestSupport
{
using Cam = Skarrow_UICamera_t;
using Recorder = SkarrowTests_EventRecorder_t;
using SkarrowTestsEvents::Log;

double gClock = 100.0;
double Clock()
{
    return gClock;
}

// A screen of 1024 x 768 seen by an orthographic event camera of one world unit per pixel, centred
// on the world origin; button A sits 100 pixels left of the centre, button B 100 pixels right, each
// 100 x 40 pixels.
class UIEventSystem : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // The engine's real time starts well after its zero, whatever clock ran before.
        TimeManager::SetClock(nullptr);
        m_Zero = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup();
        gClock = m_Zero + 10.0;
        TimeManager::SetClock(&Clock);
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
        Log().clear();
    }
    void TearDown() override
    {
        ResetTouchInputState();
        TimeManager::SetClock(nullptr);
        Log().clear();
        SkarrowUIScreenTest::TearDown();
    }

    template <class T> static T* AddScript(GameObject* go, QorvClass* klass)
    {
        EngineString error;
        auto* made = reinterpret_cast<T*>(
            Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, klass, &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        return made;
    }
    static VexelEngine_GameObject_t* Managed(GameObject* go)
    {
        return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(go));
    }

    // An event camera of that depth looking along +z from z = -100.
    Cam* MakeCamera(const char* name, float depth, int32_t eventType = 1)
    {
        GameObject* go = CreateGameObject(name, "Transform", "Camera", nullptr);
        SetLocalPosition(*go->GetTransform(), Vector3f(0.0f, 0.0f, -100.0f));
        Cam* cam = AddScript<Cam>(go, GameClass("UICamera"));
        cam->eventType = eventType;
        VexelEngine_Camera_t* camera = Skarrow_UICamera_get_cachedCamera(cam, nullptr);
        VexelEngine_Camera_set_orthographic_Wrapper(camera, true, nullptr);
        VexelEngine_Camera_set_orthographicSize_Wrapper(camera, 384.0f, nullptr);
        VexelEngine_Camera_set_nearClipPlane_Wrapper(camera, 0.3f, nullptr);
        VexelEngine_Camera_set_farClipPlane_Wrapper(camera, 1000.0f, nullptr);
        VexelEngine_Camera_set_depth_Wrapper(camera, depth, nullptr);
        // The list is ordered when an event system is enabled.
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(cam), false, nullptr);
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(cam), true, nullptr);
        return cam;
    }
    // A box of 100 x 40 pixels at that world position with an event recorder.
    Recorder* MakeButton(const char* name, float x, float y = 0.0f, GameObject* parent = nullptr)
    {
        GameObject* go = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        if (parent != nullptr)
            SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*go->GetTransform(), Vector3f(x, y, 0.0f));
        SetLocalScale(*go->GetTransform(), Vector3f(100.0f, 40.0f, 1.0f));
        return AddScript<Recorder>(go, TestClass("EventRecorder"));
    }
    void MakeScene(bool useMouse = false)
    {
        m_Cam = MakeCamera("UI Camera", 0.0f);
        m_Cam->useMouse = useMouse;
        m_A = MakeButton("A", -100.0f);
        m_B = MakeButton("B", 100.0f);
        RunFrames(1);
        Log().clear();
    }

    // One frame of the player after the touch events, the clock moved on by the step first.
    static void TouchFrame(std::vector<TouchEvent> events, double step = 0.02)
    {
        gClock += step;
        std::vector<uint64_t> down;
        for (const TouchEvent& event : events)
            if (event.phase != kTouchEnded && event.phase != kTouchCanceled)
                down.push_back(event.touch);
        SendTouchEvents(events.data(), events.size(), down.data(), down.size());
        RunPlatformInputStep();
        RunFrames(1);
    }
    static void StillFrame(std::vector<uint64_t> down, double step)
    {
        gClock += step;
        SendTouchEvents(nullptr, 0, down.data(), down.size());
        RunPlatformInputStep();
        RunFrames(1);
    }
    // One frame with the mouse at x (the screen's middle row); button 1 presses the left button, 0
    // releases it, -1 leaves it.
    static void MouseFrame(float x, int32_t button, double step = 0.05)
    {
        gClock += step;
        InputManager& input = GetInputManager();
        input.SetMousePosition(x, 384.0f);
        if (button >= 0)
            input.SetKeyState(323, button != 0);
        RunFrames(1);
    }
    static TouchEvent Touch(uint64_t touch, int32_t phase, float x, float y = 384.0f)
    {
        TouchEvent event;
        event.touch = touch;
        event.phase = phase;
        event.location[0] = event.previousLocation[0] = x;
        event.location[1] = event.previousLocation[1] = y;
        event.tapCount = 1;
        return event;
    }
    static std::string TakeLog()
    {
        std::string log = Log();
        Log().clear();
        return log;
    }
    static bool Cast(float x, float y)
    {
        return Skarrow_UICamera_Raycast_VexelEngine_Vector3(Vector3f(x, y, 0.0f), nullptr);
    }
    static VexelEngine_GameObject_t* Hit()
    {
        return Skarrow_UICamera_Statics(GameClass("UICamera"))->mRayHitObject;
    }
    static VexelEngine_GameObject_t* ObjectOf(void* component)
    {
        return VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
    }

    double m_Zero = 0.0; // the clock's value at the engine's real time zero
    Cam* m_Cam = nullptr;
    Recorder* m_A = nullptr;
    Recorder* m_B = nullptr;
};

constexpr float kAx = 412.0f;
constexpr float kBx = 612.0f;

// Press and release over one button: press, selection, release and click, in that order.
TEST_F(UIEventSystem, ATapPressesSelectsReleasesAndClicks)
{
    MakeScene();
    TouchFrame({Touch(1, kTouchBegan, kAx)});
    TouchFrame({Touch(1, kTouchEnded, kAx)});
    EXPECT_EQ(TakeLog(), "A.OnPress(true) A.OnSelect(true) A.OnPress(false) A.OnClick");
}

// Touch thresholds are 40 pixels: a move of 5 neither drags nor cancels the click; a move within the
// same button past 40 drags and cancels the click but drops nothing.
TEST_F(UIEventSystem, TouchMovesBelowTheThresholdStillClickAndLongerMovesDrag)
{
    MakeScene();
    TouchFrame({Touch(1, kTouchBegan, kAx)});
    TouchFrame({Touch(1, kTouchMoved, kAx + 5.0f)});
    TouchFrame({Touch(1, kTouchEnded, kAx + 5.0f)});
    EXPECT_EQ(TakeLog(), "A.OnPress(true) A.OnSelect(true) A.OnPress(false) A.OnClick");

    TouchFrame({Touch(2, kTouchBegan, kAx - 25.0f)});
    TouchFrame({Touch(2, kTouchMoved, kAx + 20.0f)});
    TouchFrame({Touch(2, kTouchEnded, kAx + 20.0f)});
    EXPECT_EQ(TakeLog(), "A.OnPress(true) A.OnDragStart A.OnDragOver(A) A.OnDrag(45,0) A.OnDragOut(A) A.OnDragEnd "
                         "A.OnPress(false)");
}

// Leaving the pressed button starts a drag at once; releasing over the other one drops there and
// does not click.
TEST_F(UIEventSystem, LeavingThePressedObjectDragsAndReleasingElsewhereDrops)
{
    MakeScene();
    TouchFrame({Touch(1, kTouchBegan, kAx)});
    ASSERT_EQ(TakeLog(), "A.OnPress(true) A.OnSelect(true)");
    TouchFrame({Touch(1, kTouchMoved, kBx)});
    EXPECT_EQ(TakeLog(), "A.OnDragStart A.OnDragOver(A) A.OnDragOut(A) B.OnDragOver(A) A.OnDrag(200,0)");
    TouchFrame({Touch(1, kTouchEnded, kBx)});
    EXPECT_EQ(TakeLog(), "B.OnDragOut(A) A.OnDragEnd A.OnPress(false) B.OnDrop(A)");
}

// Two mouse clicks 0.34 seconds apart make a double click; from 0.35 seconds apart they do not. The
// camera compares its clock's times as floats, whose rounding at about 20 seconds decides exactly
// 0.35 either way, so the second case lies a fifth of a millisecond past it.
TEST_F(UIEventSystem, MouseClicksUnderThirtyFiveHundredthsApartAddADoubleClick)
{
    MakeScene(true);
    m_Cam->useTouch = false;
    MouseFrame(kAx, -1, 0.05);
    struct Case
    {
        double apart;
        const char* second;
    };
    for (const Case& c : {Case{0.34, "A.OnPress(true) A.OnPress(false) A.OnHover(true) A.OnClick A.OnDoubleClick"},
                          Case{0.3502, "A.OnPress(true) A.OnPress(false) A.OnHover(true) A.OnClick"}})
    {
        MouseFrame(kAx, 1, 5.0);
        MouseFrame(kAx, 0, 0.125);
        TakeLog();
        MouseFrame(kAx, 1, c.apart - 0.125);
        MouseFrame(kAx, 0, 0.125);
        EXPECT_EQ(TakeLog(), c.second) << c.apart;
    }
}

// The first click of a source has no earlier click to pair with, even right after the start.
TEST_F(UIEventSystem, AFirstClickRightAfterTheStartIsNoDoubleClick)
{
    MakeScene();
    gClock = m_Zero + 0.05;
    TouchFrame({Touch(1, kTouchBegan, kAx)});
    TouchFrame({Touch(1, kTouchEnded, kAx)});
    EXPECT_EQ(TakeLog(), "A.OnPress(true) A.OnSelect(true) A.OnPress(false) A.OnClick");
}

// A touch the platform reports as a second tap counts its release as a double click.
TEST_F(UIEventSystem, ASecondTapOfATouchDoubleClicks)
{
    MakeScene();
    TouchEvent second = Touch(1, kTouchBegan, kAx);
    second.tapCount = 2;
    TouchFrame({second});
    TouchEvent up = Touch(1, kTouchEnded, kAx);
    up.tapCount = 2;
    TouchFrame({up});
    EXPECT_EQ(TakeLog(), "A.OnPress(true) A.OnSelect(true) A.OnPress(false) A.OnClick A.OnDoubleClick");
}

// A press held still past the tooltip delay sends OnLongPress once, and its release does not click.
TEST_F(UIEventSystem, AHoldPastTheTooltipDelayLongPressesOnceAndDoesNotClick)
{
    MakeScene();
    TouchFrame({Touch(1, kTouchBegan, kAx)});
    TakeLog();
    StillFrame({1}, 0.5);
    EXPECT_EQ(TakeLog(), "");
    StillFrame({1}, 0.6);
    StillFrame({1}, 0.6);
    EXPECT_EQ(TakeLog(), "A.OnLongPress");
    TouchFrame({Touch(1, kTouchEnded, kAx)});
    EXPECT_EQ(TakeLog(), "A.OnPress(false)");
}

// Without multi-touch every finger is the one source of id 1 and only the first touch counts.
TEST_F(UIEventSystem, SingleTouchModeUsesIdOneFromTheFirstFinger)
{
    MakeScene();
    m_Cam->allowMultiTouch = false;
    TouchFrame({Touch(1, kTouchBegan, kAx), Touch(2, kTouchBegan, kBx)});
    EXPECT_EQ(TakeLog(), "A.OnPress(true) A.OnSelect(true)");
    QorvClass* klass = GameClass("UICamera");
    EXPECT_NE(Skarrow_UICamera_GetTouch(1, false, nullptr), nullptr);
    EXPECT_EQ(Skarrow_UICamera_Statics(klass)->activeTouches->_size, 1);
    TouchFrame({Touch(1, kTouchEnded, kAx), Touch(2, kTouchEnded, kBx)});
    EXPECT_EQ(TakeLog(), "A.OnPress(false) A.OnClick");
    EXPECT_EQ(Skarrow_UICamera_Statics(klass)->activeTouches->_size, 0);
}

// A touch first seen as moved (its began phase missed) still presses once.
TEST_F(UIEventSystem, AMissedBeganPhaseStillPresses)
{
    MakeScene();
    TouchFrame({Touch(1, kTouchBegan, kAx)});
    TakeLog();
    // The engine's record of finger 0 is dropped, as if the event system had never seen the began.
    Skarrow_UICamera_RemoveTouch(0, nullptr);
    TouchFrame({Touch(1, kTouchMoved, kAx + 1.0f)});
    EXPECT_EQ(TakeLog(), "A.OnPress(true)");
}

// A button that destroys itself on press gets nothing more, and the rest of the flow goes on.
TEST_F(UIEventSystem, AnObjectDestroyedByItsOwnHandlerGetsNoMoreEvents)
{
    MakeScene();
    m_A->destroyOn = qorv::vm::String::New("OnPress");
    TouchFrame({Touch(1, kTouchBegan, kAx)});
    TouchFrame({Touch(1, kTouchEnded, kAx)});
    EXPECT_EQ(CountGameObjectsNamed("A"), 0);
    TouchFrame({Touch(2, kTouchBegan, kBx)});
    TouchFrame({Touch(2, kTouchEnded, kBx)});
    EXPECT_EQ(TakeLog(), "A.OnPress(true) A.OnSelect(true) B.OnPress(true) B.OnSelect(true) B.OnPress(false) B.OnClick");
}

// The mouse: hover, then a press that moves 5 pixels starts a drag (threshold 4) and still clicks
// (threshold 10).
TEST_F(UIEventSystem, AMousePressMovingFivePixelsDragsAndStillClicks)
{
    MakeScene(true);
    m_Cam->useTouch = false;
    MouseFrame(kAx, -1);
    EXPECT_EQ(TakeLog(), "A.OnHover(true)");
    MouseFrame(kAx, 1);
    MouseFrame(kAx + 5.0f, -1);
    MouseFrame(kAx + 5.0f, 0);
    EXPECT_EQ(TakeLog(), "A.OnPress(true) A.OnSelect(true) A.OnDragStart A.OnDragOver(A) A.OnDrag(5,0) "
                         "A.OnDragOut(A) A.OnDragEnd A.OnPress(false) A.OnHover(true) A.OnClick");
}

// Resting on a button past the tooltip delay shows its tooltip; moving to the other button hides it
// and moves the hover.
TEST_F(UIEventSystem, TheMouseHoversShowsTooltipsAfterTheDelayAndMovesTheHover)
{
    MakeScene(true);
    m_Cam->useTouch = false;
    MouseFrame(kAx, -1);
    EXPECT_EQ(TakeLog(), "A.OnHover(true)");
    MouseFrame(kAx, -1, 0.5);
    EXPECT_EQ(TakeLog(), "");
    MouseFrame(kAx, -1, 0.6);
    EXPECT_EQ(TakeLog(), "A.OnTooltip(true)");
    MouseFrame(kBx, -1);
    EXPECT_EQ(TakeLog(), "A.OnTooltip(false) A.OnHover(false) B.OnHover(true)");
    EXPECT_EQ(Skarrow_UICamera_get_hoveredObject(nullptr), ObjectOf(m_B));
}

// The scheme follows the current key: none is touch, keys below 330 the mouse, joystick buttons
// the controller; leaving the mouse scheme makes the next two mouse frames report no movement.
TEST_F(UIEventSystem, TheControlSchemeFollowsTheCurrentKey)
{
    MakeScene();
    struct Case
    {
        int32_t key;
        int32_t scheme;
    };
    for (const Case& c : {Case{0, 1}, Case{323, 0}, Case{13, 0}, Case{330, 2}, Case{329, 0}})
    {
        Skarrow_UICamera_set_currentKey(c.key, nullptr);
        EXPECT_EQ(Skarrow_UICamera_get_currentScheme(nullptr), c.scheme) << c.key;
    }
    auto* mouse = Skarrow_UICamera_GetMouse(0, nullptr);
    mouse->ignoreDelta = 0;
    Skarrow_UICamera_set_currentScheme(2, nullptr);
    EXPECT_EQ(Skarrow_UICamera_get_currentKey(nullptr), 330);
    EXPECT_EQ(mouse->ignoreDelta, 2);
    Skarrow_UICamera_set_currentScheme(0, nullptr);
    EXPECT_EQ(Skarrow_UICamera_get_currentKey(nullptr), 323);
    Skarrow_UICamera_set_currentScheme(7, nullptr);
    EXPECT_EQ(Skarrow_UICamera_get_currentKey(nullptr), 48);
}

// Casting: the viewport's edges are inside, a point outside every viewport misses; the camera of
// depth 5 wins over the one of depth 1; a miss goes to the fall-through object, else to the generic
// handler.
TEST_F(UIEventSystem, CastingFindsTheDeepestCameraAndMissesGoToTheFallbacks)
{
    Cam* low = MakeCamera("Low", 1.0f);
    Cam* high = MakeCamera("High", 5.0f);
    Recorder* a = MakeButton("A", -100.0f);
    RunFrames(1);
    QorvClass* klass = GameClass("UICamera");
    auto* s = Skarrow_UICamera_Statics(klass);
    ASSERT_EQ(s->list->_size, 2);
    EXPECT_EQ(qorv::codegen::ArrayElement<Cam*>(s->list->_items, 0), high);
    ASSERT_TRUE(Cast(kAx, 384.0f));
    EXPECT_EQ(s->currentCamera, Skarrow_UICamera_get_cachedCamera(high, nullptr));
    EXPECT_EQ(Hit(), ObjectOf(a));
    for (float x : {0.0f, 1024.0f})
        EXPECT_FALSE(Cast(x, 384.0f)) << x; // inside the viewport, but nothing there
    EXPECT_FALSE(Cast(-1.0f, 384.0f));
    // With the deep camera off, the shallow one finds the button.
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(high), false, nullptr);
    ASSERT_TRUE(Cast(kAx, 384.0f));
    EXPECT_EQ(s->currentCamera, Skarrow_UICamera_get_cachedCamera(low, nullptr));

    Recorder* fall = MakeButton("Fall", 0.0f, 1000.0f);
    Recorder* generic = MakeButton("Generic", 0.0f, 2000.0f);
    auto* touch = Skarrow_UICamera_GetMouse(0, nullptr);
    touch->pos = Vector2f(900.0f, 700.0f);
    s->fallThrough = ObjectOf(fall);
    Skarrow_UICamera_Raycast_Skarrow_UICamera_MouseOrTouch(touch, nullptr);
    EXPECT_EQ(touch->current, ObjectOf(fall));
    s->fallThrough = nullptr;
    Skarrow_UICamera_set_genericEventHandler(ObjectOf(generic), nullptr);
    Skarrow_UICamera_Raycast_Skarrow_UICamera_MouseOrTouch(touch, nullptr);
    EXPECT_EQ(touch->current, ObjectOf(generic));
    EXPECT_EQ(touch->last, ObjectOf(fall));
}

// A world hit on a child collider of a rigid body reports the body's object unless the first event
// system sends events to colliders.
TEST_F(UIEventSystem, AChildColliderOfARigidBodyReportsTheBody)
{
    Cam* cam = MakeCamera("World Camera", 0.0f, 0);
    GameObject* body = CreateGameObject("Body", "Transform", "Rigidbody", nullptr);
    Recorder* child = MakeButton("Child", -100.0f, 0.0f, body);
    RunFrames(1);
    ASSERT_TRUE(Cast(kAx, 384.0f));
    EXPECT_EQ(Hit(), Managed(body));
    cam->eventsGoToColliders = true;
    ASSERT_TRUE(Cast(kAx, 384.0f));
    EXPECT_EQ(Hit(), ObjectOf(child));
}

// A handler that notifies its own object again is served eleven levels deep, then no more.
TEST_F(UIEventSystem, NestedNotificationsStopAfterElevenLevels)
{
    MakeScene();
    m_A->recurse = true;
    Skarrow_UICamera_Notify(ObjectOf(m_A), qorv::vm::String::New("OnClick"), nullptr, nullptr);
    std::string expected;
    for (int32_t i = 0; i < 11; ++i)
        expected += i == 0 ? "A.OnClick" : " A.OnClick";
    EXPECT_EQ(TakeLog(), expected);
}

// A generic event handler receives a copy of every message.
TEST_F(UIEventSystem, TheGenericHandlerGetsACopyOfEveryMessage)
{
    MakeScene();
    Skarrow_UICamera_set_genericEventHandler(ObjectOf(m_B), nullptr);
    TouchFrame({Touch(1, kTouchBegan, kAx)});
    TouchFrame({Touch(1, kTouchEnded, kAx)});
    EXPECT_EQ(TakeLog(), "A.OnPress(true) B.OnPress(true) A.OnSelect(true) B.OnSelect(true) A.OnPress(false) "
                         "B.OnPress(false) A.OnClick B.OnClick");
}
// Buttons reacting to the event system's own messages: the mouse's hover, press and release tint
// the states in order, a release off the button leaves it normal without a click, and each touch
// click runs the button's list once; a disabled button's collider is off, so touches pass it by.
class UIEventButtons : public UIEventSystem
{
protected:
    // The event camera and button A of the scene: a widget with a button on A's box, its click
    // list calling the target's CallbackA.
    Skarrow_UIButton_t* MakeButtonScene(bool useMouse)
    {
        m_Cam = MakeCamera("UI Camera", 0.0f);
        m_Cam->useMouse = useMouse;
        m_Cam->useTouch = !useMouse;
        GameObject* go = CreateGameObject("A", "Transform", "BoxCollider", nullptr);
        AddPlainPanel(go);
        SetLocalPosition(*go->GetTransform(), Vector3f(-100.0f, 0.0f, 0.0f));
        SetLocalScale(*go->GetTransform(), Vector3f(100.0f, 40.0f, 1.0f));
        AddScript<Skarrow_UIWidget_t>(go, TestClass("ProbeWidget"));
        auto* button = AddScript<Skarrow_UIButton_t>(go, GameClass("UIButton"));
        m_A = AddScript<Recorder>(go, TestClass("EventRecorder"));
        auto* target = reinterpret_cast<SkarrowTests_DelegateTarget_t*>(NewObjectWith("target", TestClass("DelegateTarget")));
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(
            button->onClick, SkarrowTests_DelegateTarget_CallbackA(target, nullptr), false, nullptr);
        RunFrames(1);
        Log().clear();
        SkarrowTestRecord::Calls().clear();
        return button;
    }
    void TearDown() override
    {
        SkarrowTestRecord::Calls().clear();
        UIEventSystem::TearDown();
    }
    static int32_t State(Skarrow_UIButton_t* button)
    {
        return Skarrow_UIButtonColor_get_state(reinterpret_cast<Skarrow_UIButtonColor_t*>(button), nullptr);
    }
};

TEST_F(UIEventButtons, TheMouseTintsHoverPressedHoverAndAReleaseElsewhereLeavesNormal)
{
    Skarrow_UIButton_t* button = MakeButtonScene(true);
    MouseFrame(1000.0f, -1);
    MouseFrame(kAx, -1);
    EXPECT_EQ(State(button), Skarrow_UIButtonColor_State_Hover);
    MouseFrame(kAx, 1);
    EXPECT_EQ(State(button), Skarrow_UIButtonColor_State_Pressed);
    MouseFrame(kAx, 0);
    EXPECT_EQ(State(button), Skarrow_UIButtonColor_State_Hover);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;");

    MouseFrame(kAx, 1);
    MouseFrame(1000.0f, -1);
    MouseFrame(1000.0f, 0);
    EXPECT_EQ(State(button), Skarrow_UIButtonColor_State_Normal);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;");
}

TEST_F(UIEventButtons, EachTouchClickRunsTheListOnceAndADisabledButtonIsPassedBy)
{
    Skarrow_UIButton_t* button = MakeButtonScene(false);
    for (int i = 0; i < 2; ++i)
    {
        TouchFrame({Touch(1, kTouchBegan, kAx)});
        TouchFrame({Touch(1, kTouchEnded, kAx)}, 0.5);
    }
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;A;");
    TakeLog();

    Skarrow_UIButton_set_isEnabled(button, false, nullptr);
    TouchFrame({Touch(1, kTouchBegan, kAx)});
    TouchFrame({Touch(1, kTouchEnded, kAx)}, 0.5);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;A;");
    // The touch lands on nothing, which only takes the selection away from A.
    EXPECT_EQ(TakeLog(), "A.OnSelect(false)");
    EXPECT_EQ(State(button), Skarrow_UIButtonColor_State_Disabled);
}

// A top panel seen by a 3D event camera carries a kinematic body without gravity, so that the
// colliders under it move as one body; under a 2D event camera, below another panel, or with a body
// of its own already, it gets none.
TEST_F(UIEventSystem, TopPanelsUnderA3DEventCameraGetAKinematicBody)
{
    struct Case
    {
        int32_t eventType;
        bool nested;
        bool hasBody;
        bool bodyAdded;
    };
    for (const Case& c : {Case{1, false, false, true}, Case{0, false, false, true}, Case{2, false, false, false},
                          Case{3, false, false, false}, Case{1, true, false, false}, Case{1, false, true, false}})
    {
        // The panels live on a layer that only the event camera draws, so that it is their camera.
        const int32_t layer = LayerNoCameraDraws();
        ASSERT_GE(layer, 0);
        Cam* cam = MakeCamera("Events", 0.0f, c.eventType);
        VexelEngine_Camera_set_cullingMask_Wrapper(Skarrow_UICamera_get_cachedCamera(cam, nullptr), 1 << layer, nullptr);
        GameObject* outer = CreateGameObject("Outer", "Transform", nullptr);
        outer->SetLayer(layer);
        GameObject* go = outer;
        if (c.nested)
        {
            AddScript<Skarrow_UIPanel_t>(outer, GameClass("UIPanel"));
            go = CreateGameObject("Inner", "Transform", nullptr);
            go->SetLayer(layer);
            SetParent(*go->GetTransform(), outer->GetTransform(), kSetParentKeepLocal);
        }
        Rigidbody* own = c.hasBody ? static_cast<Rigidbody*>(AddComponentByName(*go, "Rigidbody")) : nullptr;
        AddScript<Skarrow_UIPanel_t>(go, GameClass("UIPanel"));
        RunFrames(1);
        Rigidbody* body = go->QueryComponent<Rigidbody>();
        if (c.bodyAdded)
        {
            ASSERT_NE(body, nullptr) << c.eventType;
            EXPECT_TRUE(body->GetIsKinematic());
            EXPECT_FALSE(body->GetUseGravity());
        }
        else
            EXPECT_EQ(body, own) << c.eventType << " " << c.nested;
        DestroyObjectImmediate(outer);
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(ObjectOf(cam)),
                                                               nullptr);
    }
}

// The keyboard and controller source: the mouse sits away from the buttons and touches are off, so
// only the controller's messages reach the recorders.
class UIEventControllerSource : public UIEventSystem
{
protected:
    void SetUp() override
    {
        UIEventSystem::SetUp();
        MakeScene(true);
        m_Cam->useTouch = false;
        m_Statics = Skarrow_UICamera_Statics(GameClass("UICamera"));
        // Nothing under the pointer; the camera's own object takes what falls through.
        MouseFrame(5.0f, -1);
        TakeLog();
    }
    // One frame with the keys pressed (true) or released (false) in it.
    static void KeyFrame(std::vector<std::pair<int32_t, bool>> keys, double step = 0.05)
    {
        gClock += step;
        for (const auto& key : keys)
            GetInputManager().SetKeyState(key.first, key.second);
        RunFrames(1);
    }
    Skarrow_UICamera_StaticFields* m_Statics = nullptr;
};

// A stick held at 0.8 navigates at once and then every 0.25 seconds; at 0.75 it never does.
TEST_F(UIEventControllerSource, AHeldStickRepeatsEveryQuarterSecondAboveThreeQuarters)
{
    m_Statics->GetAxis = SkarrowTests_EventRecorder_AxisHook(nullptr);
    m_Cam->horizontalAxisName = nullptr;
    auto* recorderStatics = SkarrowTests_EventRecorder_Statics(TestClass("EventRecorder"));
    m_Statics->controller->current = ObjectOf(m_A);
    recorderStatics->axisValue = 0.75f;
    for (int32_t i = 0; i < 5; ++i)
        KeyFrame({}, 0.1);
    EXPECT_EQ(TakeLog(), "");
    recorderStatics->axisValue = 0.8f;
    std::string log;
    int32_t navigations = 0;
    for (int32_t i = 0; i < 10; ++i) // 0.1 s apart: at 0, 0.3, 0.6 and 0.9 seconds
    {
        KeyFrame({}, 0.1);
        const std::string frame = TakeLog();
        if (frame.find("OnNavigate(273)") != std::string::npos)
            ++navigations;
    }
    EXPECT_EQ(navigations, 4);
    m_Statics->GetAxis = nullptr;
}

// With Return as the first submit key, keypad Enter submits too (the controller's press starts);
// without Return among the submit keys it does not. A joystick submit presses and clicks the
// controller's object (and, as any key, reaches it as a key event).
TEST_F(UIEventControllerSource, KeypadEnterSubmitsWithReturnAndAJoystickSubmitClicks)
{
    KeyFrame({{271, true}}, 1.0);
    const float pressed = m_Statics->controller->pressTime;
    KeyFrame({{271, false}});
    EXPECT_GT(pressed, 0.0f);
    m_Cam->submitKey0 = 32;
    KeyFrame({{271, true}}, 1.0);
    KeyFrame({{271, false}});
    EXPECT_EQ(m_Statics->controller->pressTime, pressed);
    m_Statics->controller->current = ObjectOf(m_A);
    KeyFrame({{330, true}});
    KeyFrame({{330, false}});
    EXPECT_EQ(TakeLog(), "A.OnPress(true) A.OnSelect(true) A.OnKey(330) A.OnPress(false) A.OnClick");
}

// Mouse-button keys (323 to 329) give key events without useKeyboard; keyboard keys need it, and
// joystick buttons need useController.
TEST_F(UIEventControllerSource, KeyEventsFollowTheKeyboardAndControllerSwitches)
{
    m_Statics->controller->current = ObjectOf(m_A);
    m_Cam->useKeyboard = false;
    KeyFrame({{97, true}, {325, true}, {335, true}});
    KeyFrame({{97, false}, {325, false}, {335, false}});
    EXPECT_EQ(TakeLog(), "A.OnKey(325) A.OnKey(335)");
    m_Cam->useKeyboard = true;
    m_Cam->useController = false;
    KeyFrame({{97, true}, {335, true}});
    KeyFrame({{97, false}, {335, false}});
    EXPECT_EQ(TakeLog(), "A.OnKey(97)");
}

// --- listeners, triggers and forwarding ----------------------------------------------------------

class UIEventComponents : public UIEventSystem
{
protected:
    static void Send(void* component, const char* message, QorvObject* argument = nullptr)
    {
        VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            ObjectOf(component), qorv::vm::String::New(message), argument,
            VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    }
    static void SetCollider(void* component, bool on)
    {
        GameObject* go = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(ObjectOf(component))));
        go->QueryComponent<Collider>()->SetEnabled(on);
    }
    static void AddEntry(System_Collections_Generic_List_1_Skarrow_EventDelegate_t* list, Recorder* target,
                         const char* method)
    {
        auto* entry = qorv::codegen::New<Skarrow_EventDelegate_t>(GameClass("EventDelegate"));
        Skarrow_EventDelegate_ctor_VexelEngine_CilBehaviour_String(
            entry, reinterpret_cast<VexelEngine_CilBehaviour_t*>(target), qorv::vm::String::New(method), nullptr);
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(
            list, entry, nullptr);
    }
};

// Get adds one listener and then finds it; its callbacks get the object; with the collider off a
// click is ignored while a drag still reports; a null callback does nothing.
TEST_F(UIEventComponents, AListenerCallsItsCallbacksAndAnOffColliderStopsAllButDrags)
{
    MakeScene();
    auto* listener = Skarrow_UIEventListener_Get(ObjectOf(m_A), nullptr);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(Skarrow_UIEventListener_Get(ObjectOf(m_A), nullptr), listener);
    listener->onClick = SkarrowTests_EventRecorder_HeardHandler(nullptr);
    listener->onDrag = SkarrowTests_EventRecorder_DragHandler(nullptr);
    Skarrow_UICamera_Notify(ObjectOf(m_A), qorv::vm::String::New("OnDoubleClick"), nullptr, nullptr);
    TakeLog();
    TouchFrame({Touch(1, kTouchBegan, kAx)});
    TouchFrame({Touch(1, kTouchMoved, kAx + 45.0f)});
    TouchFrame({Touch(1, kTouchEnded, kAx + 45.0f)});
    TouchFrame({Touch(2, kTouchBegan, kAx)});
    TouchFrame({Touch(2, kTouchEnded, kAx)});
    const std::string log = TakeLog();
    EXPECT_NE(log.find("A.OnDrag(45,0) A.HeardDrag(45,0)"), std::string::npos) << log;
    EXPECT_NE(log.find("A.OnClick A.Heard"), std::string::npos) << log;

    SetCollider(listener, false);
    EXPECT_FALSE(Skarrow_UIEventListener_get_isColliderEnabled(listener, nullptr));
    Send(listener, "OnClick");
    Skarrow_UIEventListener_OnDrag(listener, Vector2f(3.0f, 4.0f), nullptr);
    EXPECT_EQ(TakeLog(), "A.OnClick A.HeardDrag(3,4)");
}

// An object with neither collider ignores every checked message.
TEST_F(UIEventComponents, AListenerWithoutAColliderIgnoresCheckedMessages)
{
    GameObject* bare = CreateGameObject("Bare", "Transform", nullptr);
    auto* listener = Skarrow_UIEventListener_Get(Managed(bare), nullptr);
    listener->onClick = SkarrowTests_EventRecorder_HeardHandler(nullptr);
    listener->onDragStart = SkarrowTests_EventRecorder_HeardHandler(nullptr);
    Skarrow_UIEventListener_OnClick(listener, nullptr);
    Skarrow_UIEventListener_OnDragStart(listener, nullptr);
    Skarrow_UIEventListener_OnPress(listener, true, nullptr);
    EXPECT_EQ(TakeLog(), "Bare.Heard");
}

// A press and release run onPress then onRelease with the trigger current during the run only; a
// callback that makes another trigger receive an event does not run that trigger's list; with the
// collider off onClick does not run but onDrag does.
TEST_F(UIEventComponents, TriggersRunTheirListsOneAtATime)
{
    MakeScene();
    auto* trigger = AddScript<Skarrow_UIEventTrigger_t>(static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(ObjectOf(m_A)))),
                                                       GameClass("UIEventTrigger"));
    auto* other = AddScript<Skarrow_UIEventTrigger_t>(static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(ObjectOf(m_B)))),
                                                     GameClass("UIEventTrigger"));
    AddEntry(trigger->onPress, m_A, "Ran");
    AddEntry(trigger->onRelease, m_A, "Ran");
    AddEntry(trigger->onClick, m_A, "Poke");
    AddEntry(trigger->onDrag, m_A, "Ran");
    AddEntry(other->onClick, m_B, "Ran");
    m_A->poke = ObjectOf(m_B);
    QorvClass* triggerClass = GameClass("UIEventTrigger");
    Skarrow_UIEventTrigger_OnPress(trigger, true, nullptr);
    Skarrow_UIEventTrigger_OnPress(trigger, false, nullptr);
    EXPECT_EQ(Skarrow_UIEventTrigger_Statics(triggerClass)->current, nullptr);
    EXPECT_EQ(TakeLog(), "A.Ran(A) A.Ran(A)");
    Skarrow_UIEventTrigger_OnClick(trigger, nullptr);
    EXPECT_EQ(TakeLog(), "A.Poke(A) B.OnClick");
    Skarrow_UIEventTrigger_OnClick(other, nullptr);
    EXPECT_EQ(TakeLog(), "B.Ran(B)");

    SetCollider(trigger, false);
    Skarrow_UIEventTrigger_OnClick(trigger, nullptr);
    Skarrow_UIEventTrigger_OnDrag(trigger, Vector2f(1.0f, 0.0f), nullptr);
    EXPECT_EQ(TakeLog(), "A.Ran(A)");
}

// Forwarding passes only the chosen messages with their arguments; no target, or a target without
// the handler, is no error.
TEST_F(UIEventComponents, ForwardingPassesTheChosenMessagesToTheTarget)
{
    MakeScene();
    auto* forward = AddScript<Skarrow_UIForwardEvents_t>(static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(ObjectOf(m_A)))),
                                                        GameClass("UIForwardEvents"));
    forward->onClick = true;
    Skarrow_UIForwardEvents_OnClick(forward, nullptr);
    EXPECT_EQ(TakeLog(), "");
    forward->target = ObjectOf(m_B);
    forward->onPress = true;
    forward->onDrag = true;
    Skarrow_UIForwardEvents_OnClick(forward, nullptr);
    Skarrow_UIForwardEvents_OnPress(forward, true, nullptr);
    Skarrow_UIForwardEvents_OnHover(forward, true, nullptr);
    Skarrow_UIForwardEvents_OnDrag(forward, Vector2f(2.0f, 3.0f), nullptr);
    EXPECT_EQ(TakeLog(), "B.OnClick B.OnPress(true) B.OnDrag(2,3)");
    GameObject* bare = CreateGameObject("Bare", "Transform", nullptr);
    forward->target = Managed(bare);
    Skarrow_UIForwardEvents_OnClick(forward, nullptr);
    EXPECT_EQ(TakeLog(), "");
}
// --- collider and camera tools --------------------------------------------------------------------

class UIColliderTools : public UIEventSystem
{
protected:
    // A widget of the tests' probe kind, 100 x 40 around its object's origin.
    GameObject* MakeWidget(const char* name, Vector4f region = Vector4f(0.0f, 0.0f, 1.0f, 1.0f),
                           Skarrow_UIWidget_t** made = nullptr)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        auto* widget = AddScript<Skarrow_UIWidget_t>(go, TestClass("ProbeWidget"));
        if (made != nullptr)
            *made = widget;
        Skarrow_UIWidget_set_width(widget, 100, nullptr);
        Skarrow_UIWidget_set_height(widget, 40, nullptr);
        Skarrow_UIWidget_set_drawRegion(widget, region, nullptr);
        return go;
    }
};

// Two overlapping widgets under one ray: the larger raycast depth wins, unless its panel clips the
// point away; then the next one in depth order is found.
TEST_F(UIColliderTools, TheDeepestUnclippedWidgetWinsTheCast)
{
    MakeCamera("UI Camera", 0.0f);
    GameObject* plain = CreateGameObject("Plain", "Transform", nullptr);
    GameObject* clipped = CreateGameObject("Clipped", "Transform", nullptr);
    AddScript<Skarrow_UIPanel_t>(plain, GameClass("UIPanel"));
    auto* clipPanel = AddScript<Skarrow_UIPanel_t>(clipped, GameClass("UIPanel"));
    Skarrow_UIPanel_set_depth(clipPanel, 5, nullptr);
    GameObject* low = MakeWidget("Low");
    GameObject* high = MakeWidget("High");
    SetParent(*low->GetTransform(), plain->GetTransform(), kSetParentKeepLocal);
    SetParent(*high->GetTransform(), clipped->GetTransform(), kSetParentKeepLocal);
    for (GameObject* go : {low, high})
    {
        SetLocalPosition(*go->GetTransform(), Vector3f(-100.0f, 0.0f, 0.0f));
        Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(Managed(go), nullptr);
    }
    RunFrames(2);
    ASSERT_TRUE(Cast(kAx, 384.0f));
    EXPECT_EQ(Hit(), Managed(high));
    Skarrow_UIPanel_set_clipping(clipPanel, 3, nullptr);
    Skarrow_UIPanel_set_baseClipRegion(clipPanel, Vector4f(400.0f, 0.0f, 50.0f, 50.0f), nullptr);
    RunFrames(1);
    ASSERT_TRUE(Cast(kAx, 384.0f));
    EXPECT_EQ(Hit(), Managed(low));
}

// With the controller scheme the last event position is the hovered widget's centre on screen;
// with the mouse it is the stored pointer position.
TEST_F(UIColliderTools, TheControllerSchemesEventPositionIsTheHoveredWidgetsCentre)
{
    // Only the event camera draws layer 8: the widget is projected through it.
    QorvArray* cameras = VexelEngine_Camera_get_allCameras_Wrapper(nullptr);
    for (int32_t i = 0; cameras != nullptr && i < qorv::codegen::ArrayLength(cameras); ++i)
    {
        auto* camera = qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(cameras, i);
        VexelEngine_Camera_set_cullingMask_Wrapper(camera, VexelEngine_Camera_get_cullingMask_Wrapper(camera, nullptr) & ~(1 << 8),
                                                   nullptr);
    }
    Cam* cam = MakeCamera("UI Camera", 0.0f);
    VexelEngine_Camera_set_cullingMask_Wrapper(Skarrow_UICamera_get_cachedCamera(cam, nullptr), 1 << 8, nullptr);
    GameObject* go = MakeWidget("Widget");
    go->SetLayer(8);
    SetLocalPosition(*go->GetTransform(), Vector3f(-100.0f, 20.0f, 0.0f));
    Skarrow_UICamera_set_lastEventPosition(Vector2f(7.0f, 8.0f), nullptr);
    Skarrow_UICamera_set_hoveredObject(Managed(go), nullptr);
    Skarrow_UICamera_set_currentScheme(2, nullptr);
    const Vector2f at = Skarrow_UICamera_get_lastEventPosition(nullptr);
    EXPECT_NEAR(at.x, kAx, 0.01f);
    EXPECT_NEAR(at.y, 404.0f, 0.01f);
    Skarrow_UICamera_set_currentScheme(0, nullptr);
    EXPECT_EQ(Skarrow_UICamera_get_lastEventPosition(nullptr), Vector2f(7.0f, 8.0f));
}

// A 2D event camera finds a widget's 2D box at the point where its ray meets the plane z = 0.
TEST_F(UIColliderTools, A2DEventCameraFindsA2DBox)
{
    MakeCamera("UI Camera", 0.0f, 3);
    GameObject* go = MakeWidget("Widget");
    AddPlainPanel(go);
    SetLocalPosition(*go->GetTransform(), Vector3f(-100.0f, 0.0f, 0.0f));
    Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(Managed(go), nullptr);
    RunFrames(1);
    ASSERT_TRUE(Cast(kAx, 384.0f));
    EXPECT_EQ(Hit(), Managed(go));
    const Vector3f at = Skarrow_UICamera_Statics(GameClass("UICamera"))->lastWorldPosition;
    EXPECT_EQ(at, Vector3f(-100.0f, 0.0f, 0.0f));
    EXPECT_FALSE(Cast(kBx, 384.0f));
}

// A collider over widgets that are all switched off is never hit; a collider without widgets is hit
// at depth 0.
TEST_F(UIColliderTools, AColliderWhoseWidgetsAreAllOffIsNeverHit)
{
    MakeCamera("UI Camera", 0.0f);
    Recorder* box = MakeButton("Box", -100.0f);
    GameObject* boxObject = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(ObjectOf(box))));
    RunFrames(1);
    ASSERT_TRUE(Cast(kAx, 384.0f));
    EXPECT_EQ(Hit(), ObjectOf(box));
    EXPECT_EQ(Skarrow_PLIXTools_CalculateRaycastDepth(ObjectOf(box), nullptr), 0);
    Skarrow_UIWidget_t* widget = nullptr;
    GameObject* child = MakeWidget("Off", Vector4f(0.0f, 0.0f, 1.0f, 1.0f), &widget);
    SetParent(*child->GetTransform(), boxObject->GetTransform(), kSetParentKeepLocal);
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(widget), false, nullptr);
    RunFrames(1);
    EXPECT_FALSE(Cast(kAx, 384.0f));
}

// A 100 x 40 centred widget gets a trigger box of its size; a draw region of the left half gets the
// left half; under a 2D event camera the box is 2D; another kind of collider is left alone.
TEST_F(UIColliderTools, WidgetCollidersCoverTheDrawnRectangle)
{
    MakeCamera("UI Camera", 0.0f);
    struct Case
    {
        Vector4f region;
        Vector3f center;
        Vector3f size;
    };
    for (const Case& c : {Case{Vector4f(0, 0, 1, 1), Vector3f(0, 0, 0), Vector3f(100, 40, 0)},
                          Case{Vector4f(0, 0, 0.5f, 1), Vector3f(-25, 0, 0), Vector3f(50, 40, 0)}})
    {
        GameObject* go = MakeWidget("Widget", c.region);
        Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(Managed(go), nullptr);
        auto* box = go->QueryComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->GetIsTrigger());
        EXPECT_EQ(box->GetCenter(), c.center) << c.region.z;
        EXPECT_EQ(box->GetSize(), c.size) << c.region.z;
    }
    GameObject* sphere = CreateGameObject("Ball", "Transform", "SphereCollider", nullptr);
    Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(Managed(sphere), nullptr);
    EXPECT_EQ(sphere->QueryComponent<BoxCollider>(), nullptr);
}

TEST_F(UIColliderTools, AWidgetSeenByA2DEventCameraGetsA2DBox)
{
    MakeCamera("UI Camera", 0.0f, 3);
    GameObject* go = MakeWidget("Widget");
    Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(Managed(go), nullptr);
    EXPECT_EQ(go->QueryComponent<BoxCollider>(), nullptr);
    auto* box = go->QueryComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSize(), Vector2f(100.0f, 40.0f));
}

// The view of the orthographic test camera (size 384 on a 1024 x 768 screen, at z = -100): corners
// and sides at depth 10, in world space and relative to a moved transform.
TEST_F(UIColliderTools, CameraViewSidesAndCornersOfAnOrthographicCamera)
{
    Cam* cam = MakeCamera("UI Camera", 0.0f);
    VexelEngine_Camera_t* camera = Skarrow_UICamera_get_cachedCamera(cam, nullptr);
    QorvArray* corners = Skarrow_PLIXTools_GetWorldCorners_VexelEngine_Camera_Single(camera, 10.0f, nullptr);
    const Vector3f expectedCorners[4] = {{-512, -384, -90}, {-512, 384, -90}, {512, 384, -90}, {512, -384, -90}};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(qorv::codegen::ArrayElement<Vector3f>(corners, i), expectedCorners[i]) << i;
    QorvArray* sides = Skarrow_PLIXTools_GetSides_VexelEngine_Camera_Single(camera, 10.0f, nullptr);
    EXPECT_EQ(sides, corners); // one shared buffer
    const Vector3f expectedSides[4] = {{-512, 0, -90}, {0, 384, -90}, {512, 0, -90}, {0, -384, -90}};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(qorv::codegen::ArrayElement<Vector3f>(sides, i), expectedSides[i]) << i;
    GameObject* anchor = CreateGameObject("Anchor", "Transform", nullptr);
    SetLocalPosition(*anchor->GetTransform(), Vector3f(12.0f, 0.0f, 0.0f));
    auto* t = VexelEngine_GameObject_get_transform_Wrapper(Managed(anchor), nullptr);
    sides = Skarrow_PLIXTools_GetSides_VexelEngine_Camera_Single_VexelEngine_Transform(camera, 10.0f, t, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayElement<Vector3f>(sides, 0), Vector3f(-524, 0, -90));
    // The mid depth between the clip planes (0.3 and 1000).
    corners = Skarrow_PLIXTools_GetWorldCorners_VexelEngine_Camera(camera, nullptr);
    EXPECT_FLOAT_EQ(qorv::codegen::ArrayElement<Vector3f>(corners, 0).z, -100.0f + 500.15f);
}
// A UI built in code in the test scene: a new root with an orthographic event camera of size 1 and
// clip planes -10 and 10 in front of every other camera, which no longer draw its layer; a second
// call finds the same panel; a transform given later goes under it.
TEST_F(UIColliderTools, CreateUIBuildsARootWithItsOwnEventCameraAndPanel)
{
    Cam* other = MakeCamera("Game Camera", 3.0f);
    VexelEngine_Camera_t* otherCamera = Skarrow_UICamera_get_cachedCamera(other, nullptr);
    auto* panel = Skarrow_PLIXTools_CreateUI_Boolean(false, nullptr);
    ASSERT_NE(panel, nullptr);
    GameObject* root = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(ObjectOf(panel))));
    EXPECT_STREQ(root->GetName(), "UI Root");
    const int32_t layer = root->GetLayer();
    auto* s = Skarrow_UICamera_Statics(GameClass("UICamera"));
    ASSERT_EQ(s->list->_size, 2);
    Cam* made = qorv::codegen::ArrayElement<Cam*>(s->list->_items, 0) == other
                    ? qorv::codegen::ArrayElement<Cam*>(s->list->_items, 1)
                    : qorv::codegen::ArrayElement<Cam*>(s->list->_items, 0);
    VexelEngine_Camera_t* camera = Skarrow_UICamera_get_cachedCamera(made, nullptr);
    EXPECT_TRUE(VexelEngine_Camera_get_orthographic_Wrapper(camera, nullptr));
    EXPECT_EQ(VexelEngine_Camera_get_orthographicSize_Wrapper(camera, nullptr), 1.0f);
    EXPECT_EQ(VexelEngine_Camera_get_nearClipPlane_Wrapper(camera, nullptr), -10.0f);
    EXPECT_EQ(VexelEngine_Camera_get_farClipPlane_Wrapper(camera, nullptr), 10.0f);
    EXPECT_EQ(VexelEngine_Camera_get_depth_Wrapper(camera, nullptr), 4.0f);
    EXPECT_EQ(VexelEngine_Camera_get_cullingMask_Wrapper(camera, nullptr), 1 << layer);
    EXPECT_EQ(VexelEngine_Camera_get_cullingMask_Wrapper(otherCamera, nullptr) & (1 << layer), 0);
    GameObject* cameraObject = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(ObjectOf(made))));
    EXPECT_EQ(cameraObject->GetTransform()->GetParent(), root->GetTransform());
    EXPECT_EQ(Skarrow_PLIXTools_CreateUI_Boolean_Int32(false, layer, nullptr), panel);
    GameObject* content = CreateGameObject("Content", "Transform", nullptr);
    auto* contentTransform = VexelEngine_GameObject_get_transform_Wrapper(Managed(content), nullptr);
    EXPECT_EQ(Skarrow_PLIXTools_CreateUI_VexelEngine_Transform_Boolean_Int32(contentTransform, false, layer, nullptr), panel);
    EXPECT_EQ(content->GetTransform()->GetParent(), root->GetTransform());
}

// --- UI sounds --------------------------------------------------------------------------------------

class UISounds : public UIEventSystem
{
protected:
    // The sounds' state is the toolkit's class state: earlier tests leave their listener, last clip
    // and time, and volume in it.
    void SetUp() override
    {
        UIEventSystem::SetUp();
        Skarrow_PLIXTools_set_SoundVolume(1.0f, nullptr);
        auto* statics = Skarrow_PLIXTools_Statics(GameClass("PLIXTools"));
        statics->mListener = nullptr;
        statics->mLastClip = nullptr;
        statics->mLastTimestamp = -1000.0f;
    }
    void TearDown() override
    {
        for (int32_t id : m_Clips)
            if (Object* clip = Object::IDToPointer(id))
                DestroyObjectImmediate(clip);
        UIEventSystem::TearDown();
    }
    VexelEngine_AudioClip_t* NewClip(const char* name)
    {
        auto* clip = static_cast<AudioClip*>(
            Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        // Nothing in the scene refers to the clip: an unload of unused assets that an earlier test
        // started must not take it.
        clip->SetHideFlags(Object::kDontUnloadUnusedAsset);
        clip->m_Length = 1.0f;
        clip->m_Frequency = 44100;
        m_Clips.push_back(clip->GetInstanceID());
        return reinterpret_cast<VexelEngine_AudioClip_t*>(Scripting::GetOrCreateManagedObject(clip));
    }
    // A frame the given seconds after the last one; the sounds' clock is the frame's unscaled time.
    static void After(double seconds)
    {
        gClock += seconds;
        RunFrames(1);
    }
    static bool Plays(VexelEngine_AudioClip_t* clip, float volume = 1.0f)
    {
        return Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single_Single(clip, volume, 1.0f, nullptr) != nullptr;
    }
    std::vector<int32_t> m_Clips;
};

// The last clip is not started again within 0.1 seconds of its start; another clip is not held
// back; a volume not above 0.01 after the sound volume plays nothing.
TEST_F(UISounds, OneClipStartsAtMostOncePerTenthOfASecondAndQuietSoundsDoNotPlay)
{
    Cam* cam = MakeCamera("UI Camera", 0.0f);
    VexelEngine_AudioClip_t* tap = NewClip("Tap");
    VexelEngine_AudioClip_t* chime = NewClip("Chime");
    After(1.0);
    EXPECT_TRUE(Plays(tap));
    // The scene had no listener: the camera got one.
    GameObject* cameraObject = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(ObjectOf(cam))));
    EXPECT_NE(cameraObject->QueryComponent<AudioListener>(), nullptr);
    After(0.05);
    EXPECT_FALSE(Plays(tap));
    After(0.0625);
    EXPECT_TRUE(Plays(tap));
    EXPECT_TRUE(Plays(chime));
    After(1.0);
    Skarrow_PLIXTools_set_SoundVolume(0.5f, nullptr);
    EXPECT_FALSE(Plays(tap, 0.02f));
    After(1.0);
    EXPECT_TRUE(Plays(tap, 0.03f));
    After(1.0);
    Skarrow_PLIXTools_set_SoundVolume(0.0f, nullptr);
    EXPECT_FALSE(Plays(chime));
    Skarrow_PLIXTools_set_SoundVolume(1.0f, nullptr);
    EXPECT_FALSE(Plays(nullptr));
}

// A kept listener whose object was switched off gives way to another active listener; with none,
// nothing plays and no listener is added.
TEST_F(UISounds, ASwitchedOffListenerIsReplacedByAnActiveOneOrNothingPlays)
{
    MakeCamera("UI Camera", 0.0f);
    GameObject* first = CreateGameObject("Ears", "Transform", "AudioListener", nullptr);
    VexelEngine_AudioClip_t* tap = NewClip("Tap");
    After(1.0);
    auto* source = Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip(tap, nullptr);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(ObjectOf(source), Managed(first));
    first->SetActive(false);
    After(1.0);
    EXPECT_FALSE(Plays(tap));
    GameObject* second = CreateGameObject("Other Ears", "Transform", "AudioListener", nullptr);
    After(1.0);
    source = Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip(tap, nullptr);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(ObjectOf(source), Managed(second));
}
} // namespace SkarrowUICameraTestSupport
