// The UI toolkit's drag components (Managed/Skarrow/UI/UIDragScrollView.decl, UIDragDrop.decl,
// UIDragObject.decl, UIDragResize.decl, UIDraggableCamera.decl) in the running engine: scripted touches and mouse buttons through the platform's touch table and
// the input manager, delivered by an orthographic event camera of one world unit per pixel whose
// screen centre (512, 384) sees the world origin, with a replaced clock.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/Skarrow/Tests/Managed/EventRecorderLog.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Device/PlatformClock.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/TimeScaleUtil.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIDragDropContainer.h"
#include "Skarrow/UIDragDropItem.h"
#include "Skarrow/UIDragDropRoot.h"
#include "Skarrow/UIDragObject.h"
#include "Skarrow/UIDragResize.h"
#include "Skarrow/UIDragCamera.h"
#include "Skarrow/UIDraggableCamera.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/UIDragScrollView.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/EventRecorder.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Runtime/Objects/AddComponent.h"

namespace UIDragTests
{
double gDragClock = 100.0;
double DragClock()
{
    return gDragClock;
}

constexpr float kCentreX = 512.0f;
constexpr float kCentreY = 384.0f;

class UIDragging : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        TimeManager::SetClock(nullptr);
        gDragClock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&DragClock);
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
        SkarrowTestsEvents::Log().clear();
        m_Cam = MakeCamera();
    }
    void TearDown() override
    {
        ResetTouchInputState();
        Skarrow_TimeScaleUtil_SetTimeScale(1.0f, nullptr);
        TimeManager::SetClock(nullptr);
        SkarrowTestsEvents::Log().clear();
        SkarrowUIScreenTest::TearDown();
    }

    // An event camera looking along +z from z = -100.
    Skarrow_UICamera_t* MakeCamera()
    {
        GameObject* go = CreateGameObject("UI Camera", "Transform", "Camera", nullptr);
        SetLocalPosition(*go->GetTransform(), Vector3f(0.0f, 0.0f, -100.0f));
        auto* cam = AddScript<Skarrow_UICamera_t>(go, GameClass("UICamera"));
        cam->eventType = 1;
        VexelEngine_Camera_t* camera = Skarrow_UICamera_get_cachedCamera(cam, nullptr);
        VexelEngine_Camera_set_orthographic_Wrapper(camera, true, nullptr);
        VexelEngine_Camera_set_orthographicSize_Wrapper(camera, 384.0f, nullptr);
        VexelEngine_Camera_set_nearClipPlane_Wrapper(camera, 0.3f, nullptr);
        VexelEngine_Camera_set_farClipPlane_Wrapper(camera, 1000.0f, nullptr);
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(cam), false, nullptr);
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(cam), true, nullptr);
        m_CameraObject = go;
        return cam;
    }
    // An object with a box collider of w x h at that local position.
    static GameObject* MakeBox(const char* name, float x, float y, float w, float h, GameObject* parent = nullptr)
    {
        GameObject* go = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        if (parent != nullptr)
            SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*go->GetTransform(), Vector3f(x, y, 0.0f));
        SetLocalScale(*go->GetTransform(), Vector3f(w, h, 1.0f));
        return go;
    }
    // A scroll view of those axes with a 300 x 300 clip region centred at (x, 0) and a content
    // widget of 100 x 900 below it.
    Skarrow_UIScrollView_t* MakeView(const char* name, float x, int32_t axes = Skarrow_UIScrollView_ScrollAxes_Vertical)
    {
        GameObject* go = Make(name);
        SetLocalPosition(*go->GetTransform(), Vector3f(x, 0.0f, 0.0f));
        auto* panel = AddScript<Skarrow_UIPanel_t>(go, GameClass("UIPanel"));
        Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
        Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0.0f, 0.0f, 300.0f, 300.0f), nullptr);
        auto* view = AddScript<Skarrow_UIScrollView_t>(go, GameClass("UIScrollView"));
        view->scrollAxes = axes;
        GameObject* content = Make("Content", go);
        SetLocalPosition(*content->GetTransform(), Vector3f(0.0f, -300.0f, 0.0f));
        auto* widget = AddScript<Skarrow_UIWidget_t>(content, TestClass("ProbeWidget"));
        Skarrow_UIWidget_set_width(widget, 100, nullptr);
        Skarrow_UIWidget_set_height(widget, 900, nullptr);
        m_ViewObject = go;
        return view;
    }
    // A draggable item of 100 x 40 at that local position.
    Skarrow_UIDragDropItem_t* MakeItem(const char* name, float x, float y, GameObject* parent, bool dragScrollView)
    {
        GameObject* go = MakeBox(name, x, y, 100.0f, 40.0f, parent);
        if (dragScrollView)
            AddScript<Skarrow_UIDragScrollView_t>(go, GameClass("UIDragScrollView"));
        return AddScript<Skarrow_UIDragDropItem_t>(go, GameClass("UIDragDropItem"));
    }

    // One frame of the player after the touch events, the clock moved on by the step first.
    static void TouchFrame(std::vector<TouchEvent> events, double step = 0.02)
    {
        gDragClock += step;
        std::vector<uint64_t> down;
        for (const TouchEvent& event : events)
            if (event.phase != kTouchEnded && event.phase != kTouchCanceled)
                down.push_back(event.touch);
        SendTouchEvents(events.data(), events.size(), down.data(), down.size());
        RunPlatformInputStep();
        RunFrames(1);
    }
    // A frame in which the touches stay where they are.
    static void StillFrame(std::vector<uint64_t> down, double step)
    {
        gDragClock += step;
        SendTouchEvents(nullptr, 0, down.data(), down.size());
        RunPlatformInputStep();
        RunFrames(1);
    }
    // A touch over world (x, y); touch rows count down from the top of the screen.
    static TouchEvent Touch(uint64_t touch, int32_t phase, float x, float y = 0.0f)
    {
        TouchEvent event;
        event.touch = touch;
        event.phase = phase;
        event.location[0] = event.previousLocation[0] = kCentreX + x;
        event.location[1] = event.previousLocation[1] = kCentreY - y;
        event.tapCount = 1;
        return event;
    }
    // Press at `from`, move in steps of 20 pixels to `to`, release there.
    static void Swipe(Vector2f from, Vector2f to, bool release = true)
    {
        TouchFrame({Touch(1, kTouchBegan, from.x, from.y)});
        const Vector2f d(to.x - from.x, to.y - from.y);
        const int32_t steps = std::max(1, int32_t(std::ceil(std::max(std::fabs(d.x), std::fabs(d.y)) / 20.0f)));
        for (int32_t i = 1; i <= steps; ++i)
        {
            const float t = float(i) / float(steps);
            TouchFrame({Touch(1, kTouchMoved, from.x + d.x * t, from.y + d.y * t)});
        }
        if (release)
            TouchFrame({Touch(1, kTouchEnded, to.x, to.y)});
    }
    // One frame with the mouse over world (x, y); key 323 is the left button, 324 the right one.
    static void MouseFrame(float x, float y, int32_t key, int32_t state, double step = 0.05)
    {
        gDragClock += step;
        InputManager& input = GetInputManager();
        input.SetMousePosition(kCentreX + x, kCentreY + y);
        if (state >= 0)
            input.SetKeyState(key, state != 0);
        RunFrames(1);
    }

    static Vector3f LocalPos(void* component)
    {
        return VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(static_cast<VexelEngine_Component_t*>(component)),
                                                       nullptr);
    }
    static VexelEngine_Transform_t* ParentOf(void* component)
    {
        return VexelEngine_Transform_get_parent(SkarrowUI::TransformOf(static_cast<VexelEngine_Component_t*>(component)),
                                                nullptr);
    }
    static VexelEngine_Transform_t* T(GameObject* go) { return Managed<VexelEngine_Transform_t>(go->GetTransform()); }
    static int32_t DraggedCount()
    {
        QorvClass* klass = GameClass("UIDragDropItem");
        qorv::vm::Class::Init(klass);
        auto* list = Skarrow_UIDragDropItem_Statics(klass)->draggedItems;
        return list == nullptr ? 0 : list->_size;
    }
    static std::string TakeLog()
    {
        std::string log = SkarrowTestsEvents::Log();
        SkarrowTestsEvents::Log().clear();
        return log;
    }

    static float ViewY(Skarrow_UIScrollView_t* view) { return LocalPos(view).y; }
    // A handle of 400 x 400 at the origin that drags the target.
    Skarrow_UIDragObject_t* MakeHandle(GameObject* target)
    {
        GameObject* handle = MakeBox("Handle", 0.0f, 0.0f, 400.0f, 400.0f);
        SetLocalPosition(*handle->GetTransform(), Vector3f(0.0f, 0.0f, 10.0f));
        m_HandleObject = handle;
        auto* drag = AddScript<Skarrow_UIDragObject_t>(handle, GameClass("UIDragObject"));
        drag->target = T(target);
        return drag;
    }
    // A panel object at the origin whose clip region, when given, is 300 x 300.
    Skarrow_UIPanel_t* MakePanel(bool clipped, float scale = 1.0f)
    {
        m_PanelObject = Make("Panel");
        SetLocalScale(*m_PanelObject->GetTransform(), Vector3f(scale, scale, 1.0f));
        auto* panel = AddScript<Skarrow_UIPanel_t>(m_PanelObject, GameClass("UIPanel"));
        if (clipped)
        {
            Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
            Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0.0f, 0.0f, 300.0f, 300.0f), nullptr);
        }
        return panel;
    }
    // A target with a 100 x 100 widget under the parent.
    GameObject* MakeTarget(GameObject* parent)
    {
        GameObject* go = Make("Target", parent);
        auto* widget = AddScript<Skarrow_UIWidget_t>(go, TestClass("ProbeWidget"));
        Skarrow_UIWidget_set_width(widget, 100, nullptr);
        Skarrow_UIWidget_set_height(widget, 100, nullptr);
        return go;
    }
    static Vector3f Local(GameObject* go) { return go->GetTransform()->GetLocalPosition(); }

    Skarrow_UICamera_t* m_Cam = nullptr;
    GameObject* m_CameraObject = nullptr;
    GameObject* m_ViewObject = nullptr; // the object of the last view made
    GameObject* m_PanelObject = nullptr; // the object of the last panel made
    GameObject* m_HandleObject = nullptr; // the object of the last drag handle made
};

// ---- Drag scroll view

// A drag on an item scrolls the view it belongs to; a view assigned by hand outside the item's
// parents is the one that moves; a disabled forwarder moves nothing.
TEST_F(UIDragging, AnItemForwardsItsDragToItsScrollView)
{
    struct Case
    {
        const char* name;
        bool assignOther;
        bool disable;
        bool ownMoves;
        bool otherMoves;
    };
    const Case cases[] = {{"found", false, false, true, false},
                          {"assigned", true, false, false, true},
                          {"disabled", false, true, false, false}};
    for (const Case& c : cases)
    {
        Skarrow_UIScrollView_t* other = MakeView("Other", 400.0f);
        GameObject* otherObject = m_ViewObject;
        Skarrow_UIScrollView_t* own = MakeView("Own", 0.0f);
        GameObject* item = MakeBox("Item", 0.0f, 0.0f, 100.0f, 40.0f, m_ViewObject);
        auto* forward = AddScript<Skarrow_UIDragScrollView_t>(item, GameClass("UIDragScrollView"));
        RunFrames(1);
        if (c.assignOther)
            forward->scrollView = other;
        if (c.disable)
            VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(forward), false, nullptr);
        Swipe(Vector2f(0.0f, 0.0f), Vector2f(0.0f, 120.0f));
        EXPECT_EQ(ViewY(own) > 10.0f, c.ownMoves) << c.name << " " << ViewY(own);
        EXPECT_EQ(ViewY(other) > 10.0f, c.otherMoves) << c.name << " " << ViewY(other);
        DestroyObjectImmediate(m_ViewObject);
        DestroyObjectImmediate(otherObject);
        RunFrames(1);
    }
}

// ---- Drag and drop

// In a vertical view, an item that drags only horizontally lets a vertical swipe scroll the view
// and is picked up by a horizontal one, which leaves the view where it is.
TEST_F(UIDragging, AHorizontalItemInAVerticalViewScrollsOrIsPickedUpByTheSwipeDirection)
{
    Skarrow_UIScrollView_t* view = MakeView("View", 0.0f);
    Skarrow_UIDragDropItem_t* item = MakeItem("Item", 0.0f, 0.0f, m_ViewObject, true);
    item->restriction = Skarrow_UIDragDropItem_Restriction_Horizontal;
    RunFrames(1);

    Swipe(Vector2f(0.0f, 0.0f), Vector2f(0.0f, 100.0f));
    const float scrolled = ViewY(view);
    EXPECT_GT(scrolled, 10.0f);
    EXPECT_FLOAT_EQ(LocalPos(item).x, 0.0f);
    EXPECT_EQ(DraggedCount(), 0);
    RunFrames(30);

    const float start = ViewY(view);
    const float itemY = LocalPos(item).y + start;
    Swipe(Vector2f(0.0f, itemY), Vector2f(100.0f, itemY), false);
    EXPECT_EQ(DraggedCount(), 1);
    EXPECT_NEAR(ViewY(view), start, 0.5f) << "the press only rounds the view's position";
    EXPECT_GT(LocalPos(item).x, 40.0f);
    TouchFrame({Touch(1, kTouchEnded, 100.0f, itemY)});
    EXPECT_EQ(DraggedCount(), 0);
}

// A press-and-hold item is picked up after its delay of real time, also with the game paused, and
// never by movement alone.
TEST_F(UIDragging, APressAndHoldItemIsPickedUpOnlyAfterItsDelay)
{
    GameObject* shelf = Make("Shelf");
    Skarrow_UIDragDropItem_t* item = MakeItem("Item", 0.0f, 0.0f, shelf, false);
    item->restriction = Skarrow_UIDragDropItem_Restriction_PressAndHold;
    item->pressAndHoldDelay = 0.5f;
    RunFrames(1);
    Skarrow_TimeScaleUtil_SetTimeScale(0.0f, nullptr);
    TouchFrame({Touch(1, kTouchBegan, 0.0f)});
    TouchFrame({Touch(1, kTouchMoved, 60.0f)});
    TouchFrame({Touch(1, kTouchMoved, 80.0f)});
    EXPECT_EQ(DraggedCount(), 0) << "moved, not held long enough";
    StillFrame({1}, 0.3);
    EXPECT_EQ(DraggedCount(), 0);
    StillFrame({1}, 0.3);
    EXPECT_EQ(DraggedCount(), 1);
    TouchFrame({Touch(1, kTouchMoved, 100.0f)});
    EXPECT_FLOAT_EQ(LocalPos(item).x, 20.0f);
    TouchFrame({Touch(1, kTouchEnded, 100.0f)});
    EXPECT_EQ(DraggedCount(), 0);
}

// Dropped on empty space an item goes back under its old parent; dropped on a child of a
// container it goes under the container's target at z 0.
TEST_F(UIDragging, ADropPlacesTheItemUnderTheContainerOrBackUnderItsParent)
{
    GameObject* shelf = Make("Shelf");
    GameObject* carrier = Make("Carrier");
    AddScript<Skarrow_UIDragDropRoot_t>(carrier, GameClass("UIDragDropRoot"));
    GameObject* box = MakeBox("Box", 250.0f, 0.0f, 200.0f, 200.0f);
    GameObject* target = Make("Target");
    auto* container = AddScript<Skarrow_UIDragDropContainer_t>(box, GameClass("UIDragDropContainer"));
    container->reparentTarget = T(target);
    GameObject* slot = MakeBox("Slot", 0.0f, 0.0f, 0.5f, 0.5f, box);
    SetLocalPosition(*slot->GetTransform(), Vector3f(0.0f, 0.0f, -1.0f));
    Skarrow_UIDragDropItem_t* item = MakeItem("Item", 0.0f, 0.0f, shelf, false);
    RunFrames(1);

    Swipe(Vector2f(0.0f, 0.0f), Vector2f(-300.0f, 0.0f), false);
    EXPECT_EQ(ParentOf(item), T(carrier)) << "carried under the root";
    TouchFrame({Touch(1, kTouchEnded, -300.0f, 0.0f)});
    EXPECT_EQ(ParentOf(item), T(shelf));
    EXPECT_FLOAT_EQ(LocalPos(item).x, -300.0f);

    Swipe(Vector2f(-300.0f, 0.0f), Vector2f(250.0f, 0.0f));
    EXPECT_EQ(ParentOf(item), T(target));
    EXPECT_FLOAT_EQ(LocalPos(item).z, 0.0f);
    EXPECT_EQ(DraggedCount(), 0);
}

// A copy is dragged and destroyed on release wherever it lands; the source stays, shown released
// and not hovered.
TEST_F(UIDragging, ACloneOnDragLeavesTheSourceAndIsDestroyedOnRelease)
{
    GameObject* shelf = Make("Shelf");
    GameObject* box = MakeBox("Box", 250.0f, 0.0f, 200.0f, 200.0f);
    AddScript<Skarrow_UIDragDropContainer_t>(box, GameClass("UIDragDropContainer"));
    GameObject* itemObject = MakeBox("Item", 0.0f, 0.0f, 100.0f, 40.0f, shelf);
    AddScript<SkarrowTests_EventRecorder_t>(itemObject, TestClass("EventRecorder"));
    auto* item = AddScript<Skarrow_UIDragDropItem_t>(itemObject, GameClass("UIDragDropItem"));
    item->cloneOnDrag = true;
    RunFrames(1);
    TakeLog();

    Swipe(Vector2f(0.0f, 0.0f), Vector2f(250.0f, 0.0f), false);
    EXPECT_NE(TakeLog().find("Item.OnPress(false) Item.OnHover(false)"), std::string::npos);
    EXPECT_EQ(shelf->GetTransform()->GetChildrenCount(), 2);
    EXPECT_EQ(DraggedCount(), 1);
    EXPECT_FLOAT_EQ(LocalPos(item).x, 0.0f);
    TouchFrame({Touch(1, kTouchEnded, 250.0f, 0.0f)});
    RunFrames(1);
    EXPECT_EQ(DraggedCount(), 0);
    EXPECT_EQ(shelf->GetTransform()->GetChildrenCount(), 1);
    EXPECT_EQ(box->GetTransform()->GetChildrenCount(), 0);
    EXPECT_EQ(ParentOf(item), T(shelf));
}

// An item with a button is switched off through the button (its collider with it) while dragged,
// so the drop finds the container under it, and is switched on again after the drop.
TEST_F(UIDragging, AnItemsButtonIsOffWhileItIsDragged)
{
    GameObject* shelf = Make("Shelf");
    GameObject* box = MakeBox("Box", 250.0f, 0.0f, 200.0f, 200.0f);
    AddScript<Skarrow_UIDragDropContainer_t>(box, GameClass("UIDragDropContainer"));
    GameObject* itemObject = MakeBox("Item", 0.0f, 0.0f, 100.0f, 40.0f, shelf);
    auto* button = AddScript<Skarrow_UIButton_t>(itemObject, GameClass("UIButton"));
    auto* item = AddScript<Skarrow_UIDragDropItem_t>(itemObject, GameClass("UIDragDropItem"));
    RunFrames(1);
    Swipe(Vector2f(0.0f, 0.0f), Vector2f(250.0f, 0.0f), false);
    EXPECT_FALSE(Skarrow_UIButton_get_isEnabled(button, nullptr));
    EXPECT_FALSE(itemObject->QueryComponent<Collider>()->GetEnabled());
    TouchFrame({Touch(1, kTouchEnded, 250.0f, 0.0f)});
    EXPECT_TRUE(Skarrow_UIButton_get_isEnabled(button, nullptr));
    EXPECT_TRUE(itemObject->QueryComponent<Collider>()->GetEnabled());
    EXPECT_EQ(ParentOf(item), T(box));
    EXPECT_EQ(DraggedCount(), 0);
}

// The left mouse button drags an item; the right one never does.
TEST_F(UIDragging, OnlyTheLeftMouseButtonDrags)
{
    m_Cam->useMouse = true;
    m_Cam->useTouch = false;
    GameObject* shelf = Make("Shelf");
    Skarrow_UIDragDropItem_t* item = MakeItem("Item", 0.0f, 0.0f, shelf, false);
    RunFrames(1);
    struct Case
    {
        int32_t key;
        bool drags;
    };
    for (const Case& c : {Case{324, false}, Case{323, true}})
    {
        MouseFrame(0.0f, 0.0f, c.key, -1);
        MouseFrame(0.0f, 0.0f, c.key, 1);
        MouseFrame(30.0f, 0.0f, c.key, -1);
        MouseFrame(60.0f, 0.0f, c.key, -1);
        EXPECT_EQ(DraggedCount(), c.drags ? 1 : 0) << c.key;
        EXPECT_EQ(LocalPos(item).x > 1.0f, c.drags) << c.key;
        MouseFrame(60.0f, 0.0f, c.key, 0);
    }
}

// An item dropped from one view into another drives the new view; moved back by hand, it drives
// its old view again after its next release.
TEST_F(UIDragging, AnItemMovedIntoAnotherViewDrivesItAfterItsNextRelease)
{
    Skarrow_UIScrollView_t* first = MakeView("First", -200.0f);
    GameObject* firstObject = m_ViewObject;
    Skarrow_UIDragDropItem_t* item = MakeItem("Item", 0.0f, 0.0f, m_ViewObject, true);
    item->restriction = Skarrow_UIDragDropItem_Restriction_Horizontal;
    Skarrow_UIScrollView_t* second = MakeView("Second", 200.0f);
    GameObject* box = MakeBox("Box", 0.0f, 0.0f, 200.0f, 200.0f, m_ViewObject);
    AddScript<Skarrow_UIDragDropContainer_t>(box, GameClass("UIDragDropContainer"));
    RunFrames(1);

    Swipe(Vector2f(-200.0f, 0.0f), Vector2f(200.0f, 0.0f));
    ASSERT_EQ(ParentOf(item), T(box));
    RunFrames(1);
    Swipe(Vector2f(200.0f, 0.0f), Vector2f(200.0f, 100.0f));
    EXPECT_GT(ViewY(second), 10.0f);
    EXPECT_FLOAT_EQ(ViewY(first), 0.0f);
    RunFrames(60);

    const float secondY = ViewY(second);
    VexelEngine_Transform_set_parent(SkarrowUI::TransformOf(item), T(firstObject), nullptr);
    VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(item), Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    TouchFrame({Touch(1, kTouchBegan, -200.0f, 0.0f)});
    TouchFrame({Touch(1, kTouchEnded, -200.0f, 0.0f)});
    Swipe(Vector2f(-200.0f, 0.0f), Vector2f(-200.0f, 100.0f));
    EXPECT_GT(ViewY(first), 10.0f);
    EXPECT_NEAR(ViewY(second), secondY, 0.5f);
}
// ---- Drag object

// The first drag event after a press only finds the touch on the plane; the second moves.
TEST_F(UIDragging, TheFirstDragEventAfterAPressNeverMovesTheTarget)
{
    GameObject* target = Make("Target");
    MakeHandle(target);
    RunFrames(1);
    TouchFrame({Touch(1, kTouchBegan, 0.0f)});
    TouchFrame({Touch(1, kTouchMoved, 50.0f)});
    EXPECT_FLOAT_EQ(Local(target).x, 0.0f);
    TouchFrame({Touch(1, kTouchMoved, 70.0f)});
    EXPECT_FLOAT_EQ(Local(target).x, 20.0f);
    TouchFrame({Touch(1, kTouchEnded, 70.0f)});
}

// With movement only along local x, a target under a rotated parent follows only the part of the
// drag along its own x axis.
TEST_F(UIDragging, DragMovementFollowsTheTargetsLocalAxesUnderARotatedParent)
{
    struct Case
    {
        float degrees;
        Vector2f drag;
        float localX; // sign of the local x change, 0 for none
    };
    const Case cases[] = {{0.0f, Vector2f(100.0f, 0.0f), 1.0f},
                          {0.0f, Vector2f(0.0f, 100.0f), 0.0f},
                          {90.0f, Vector2f(100.0f, 0.0f), 0.0f},
                          {90.0f, Vector2f(0.0f, 100.0f), 1.0f}};
    for (const Case& c : cases)
    {
        GameObject* frame = Make("Frame");
        SetLocalRotation(*frame->GetTransform(), EulerToQuaternion(Vector3f(0.0f, 0.0f, c.degrees * 0.017453292f)));
        GameObject* target = Make("Target", frame);
        Skarrow_UIDragObject_t* drag = MakeHandle(target);
        Skarrow_UIDragObject_set_dragMovement(drag, Vector3f(1.0f, 0.0f, 0.0f), nullptr);
        RunFrames(1);
        Swipe(Vector2f(0.0f, 0.0f), c.drag, false);
        const Vector3f p = Local(target);
        EXPECT_NEAR(p.y, 0.0f, 0.01f) << c.degrees;
        if (c.localX == 0.0f)
        {
            EXPECT_NEAR(p.x, 0.0f, 0.01f) << c.degrees;
        }
        else
        {
            EXPECT_GT(p.x, 30.0f) << c.degrees;
        }
        TouchFrame({Touch(1, kTouchEnded, c.drag.x, c.drag.y)});
        RunFrames(20);
        EXPECT_NEAR(Local(target).y, 0.0f, 0.01f) << c.degrees << " after the glide";
        DestroyObjectImmediate(frame);
        DestroyObjectImmediate(m_HandleObject);
    }
}
// A target inside a panel scaled by 0.37 lands on whole pixels of its parent after every move,
// while dragged and while gliding.
TEST_F(UIDragging, ATargetInsideAPanelMovesOnWholeLocalPixels)
{
    Skarrow_UIPanel_t* panel = MakePanel(false, 0.37f);
    GameObject* target = MakeTarget(m_PanelObject);
    Skarrow_UIDragObject_t* drag = MakeHandle(target);
    drag->panelRegion = panel;
    RunFrames(1);
    TouchFrame({Touch(1, kTouchBegan, 0.0f)});
    for (float x : {45.0f, 58.0f, 71.0f, 97.0f})
    {
        TouchFrame({Touch(1, kTouchMoved, x, x * 0.5f)});
        const Vector3f p = Local(target);
        EXPECT_EQ(p.x, std::round(p.x)) << x;
        EXPECT_EQ(p.y, std::round(p.y)) << x;
    }
    EXPECT_GT(Local(target).x, 100.0f);
    TouchFrame({Touch(1, kTouchEnded, 97.0f, 48.5f)});
    for (int32_t i = 0; i < 10; ++i)
    {
        StillFrame({}, 0.02);
        const Vector3f p = Local(target);
        EXPECT_EQ(p.x, std::round(p.x)) << i;
        EXPECT_EQ(p.y, std::round(p.y)) << i;
    }
}

// Restricted to a 300 x 300 panel, a 100 x 100 target may reach local x 100. With the spring it
// leaves while dragged and comes back after the release; without it, it stops at the edge and the
// release adds no glide.
TEST_F(UIDragging, ARestrictedTargetStopsAtThePanelEdgeOrSpringsBack)
{
    struct Case
    {
        int32_t effect;
        bool leaves;
    };
    for (const Case& c : {Case{Skarrow_UIDragObject_DragEffect_MomentumAndSpring, true},
                          Case{Skarrow_UIDragObject_DragEffect_Momentum, false},
                          Case{Skarrow_UIDragObject_DragEffect_None, false}})
    {
        MakePanel(true);
        GameObject* target = MakeTarget(m_PanelObject);
        Skarrow_UIDragObject_t* drag = MakeHandle(target);
        drag->restrictWithinPanel = true;
        drag->dragEffect = c.effect;
        RunFrames(1);
        Swipe(Vector2f(0.0f, 0.0f), Vector2f(180.0f, 0.0f), false);
        if (c.leaves)
        {
            EXPECT_GT(Local(target).x, 110.0f) << c.effect;
        }
        else
        {
            EXPECT_NEAR(Local(target).x, 100.0f, 0.5f) << c.effect;
        }
        TouchFrame({Touch(1, kTouchEnded, 180.0f, 0.0f)});
        for (int32_t i = 0; i < 120; ++i)
            StillFrame({}, 0.02);
        EXPECT_NEAR(Local(target).x, 100.0f, 1.0f) << c.effect;
        EXPECT_NEAR(Local(target).y, 0.0f, 0.5f) << c.effect;
        DestroyObjectImmediate(m_PanelObject);
        DestroyObjectImmediate(m_HandleObject);
        RunFrames(1);
    }
}

// A time scale below 0.01 ignores presses; a paused game (0) and normal speed serve them.
TEST_F(UIDragging, SlowMotionIgnoresPressesButAPausedGameServesThem)
{
    struct Case
    {
        float timeScale;
        bool moves;
    };
    for (const Case& c : {Case{0.005f, false}, Case{0.0f, true}, Case{1.0f, true}})
    {
        GameObject* target = Make("Target");
        MakeHandle(target);
        RunFrames(1);
        Skarrow_TimeScaleUtil_SetTimeScale(c.timeScale, nullptr);
        Swipe(Vector2f(0.0f, 0.0f), Vector2f(100.0f, 0.0f), false);
        EXPECT_EQ(Local(target).x > 1.0f, c.moves) << c.timeScale;
        TouchFrame({Touch(1, kTouchEnded, 100.0f, 0.0f)});
        Skarrow_TimeScaleUtil_SetTimeScale(1.0f, nullptr);
        DestroyObjectImmediate(target);
        DestroyObjectImmediate(m_HandleObject);
        RunFrames(1);
    }
}

// The wheel glides the target against scrollMomentum for a positive delta, along it for a negative one.
TEST_F(UIDragging, TheWheelMovesAgainstScrollMomentum)
{
    for (float delta : {1.0f, -1.0f})
    {
        GameObject* target = Make("Target");
        Skarrow_UIDragObject_t* drag = MakeHandle(target);
        drag->scrollMomentum = Vector3f(0.0f, 10.0f, 0.0f);
        RunFrames(1);
        Skarrow_UICamera_Notify(SkarrowUI::GameObjectOf(drag), qorv::codegen::NewString("OnScroll"),
                                qorv::codegen::Box(Scripting::FindClassOptional("mscorlib.dll", "System", "Single"), delta), nullptr);
        for (int32_t i = 0; i < 30; ++i)
            StillFrame({}, 0.02);
        EXPECT_LT(Local(target).y * delta, -0.01f) << delta;
        EXPECT_FLOAT_EQ(Local(target).x, 0.0f) << delta;
        DestroyObjectImmediate(target);
        DestroyObjectImmediate(m_HandleObject);
        RunFrames(1);
    }
}
// ---- Drag resize

// A 200 x 100 widget at the origin resized from its bottom-right corner by a grip at (300, 200).
class UIDragResizing : public UIDragging
{
protected:
    void Build(float degrees)
    {
        m_Widget = MakeWithPanel("Widget");
        SetLocalRotation(*m_Widget->GetTransform(), EulerToQuaternion(Vector3f(0.0f, 0.0f, degrees * 0.017453292f)));
        m_Target = AddScript<Skarrow_UIWidget_t>(m_Widget, TestClass("ProbeWidget"));
        Skarrow_UIWidget_set_width(m_Target, 200, nullptr);
        Skarrow_UIWidget_set_height(m_Target, 100, nullptr);
        GameObject* grip = MakeBox("Grip", 300.0f, 200.0f, 40.0f, 40.0f);
        m_Grip = AddScript<Skarrow_UIDragResize_t>(grip, GameClass("UIDragResize"));
        m_Grip->target = m_Target;
        RunFrames(1);
    }
    int32_t Width() const { return Skarrow_UIWidget_get_width(m_Target, nullptr); }
    int32_t Height() const { return Skarrow_UIWidget_get_height(m_Target, nullptr); }
    // Touch 1 pressed on the grip; the first move past the threshold starts the drag.
    static void Grab() { TouchFrame({Touch(1, kTouchBegan, 300.0f, 200.0f)}); }
    static void DragTo(float dx, float dy) { TouchFrame({Touch(1, kTouchMoved, 300.0f + dx, 200.0f + dy)}); }

    GameObject* m_Widget = nullptr;
    Skarrow_UIWidget_t* m_Target = nullptr;
    Skarrow_UIDragResize_t* m_Grip = nullptr;
};

// The grip's moves resize the widget from its bottom-right corner; a drag back to the start gives
// the starting size and position exactly.
TEST_F(UIDragResizing, ADragBackToItsStartRestoresTheSizeExactly)
{
    Build(0.0f);
    const Vector3f start = Local(m_Widget);
    Grab();
    struct Step
    {
        float dx, dy;
        int32_t width, height;
    };
    // The first move crosses the drag threshold and starts the drag there, 50 pixels right.
    const Step steps[] = {{50.0f, 0.0f, 200, 100}, {100.0f, -30.0f, 250, 130}, {36.0f, -70.0f, 186, 170},
                          {50.0f, 0.0f, 200, 100}};
    for (const Step& step : steps)
    {
        DragTo(step.dx, step.dy);
        EXPECT_EQ(Width(), step.width) << step.dx << "," << step.dy;
        EXPECT_EQ(Height(), step.height) << step.dx << "," << step.dy;
    }
    EXPECT_EQ(Local(m_Widget).x, start.x);
    EXPECT_EQ(Local(m_Widget).y, start.y);
    TouchFrame({Touch(1, kTouchEnded, 300.0f, 200.0f)});
}

// The sizes stay within the grip's limits.
TEST_F(UIDragResizing, TheSizesStayWithinTheLimits)
{
    Build(0.0f);
    m_Grip->maxWidth = 300;
    m_Grip->maxHeight = 260;
    m_Grip->minWidth = 120;
    m_Grip->minHeight = 80;
    Grab();
    DragTo(50.0f, 0.0f);
    DragTo(900.0f, -900.0f);
    EXPECT_EQ(Width(), 300);
    EXPECT_EQ(Height(), 260);
    DragTo(-900.0f, 900.0f);
    EXPECT_EQ(Width(), 120);
    EXPECT_EQ(Height(), 80);
    TouchFrame({Touch(1, kTouchEnded, 300.0f, 200.0f)});
}

// A widget turned by 90 degrees grows along its own x axis when dragged along the world's y axis.
TEST_F(UIDragResizing, ARotatedWidgetResizesAlongItsOwnAxes)
{
    Build(90.0f);
    Grab();
    DragTo(50.0f, 0.0f);
    DragTo(50.0f, 40.0f);
    EXPECT_EQ(Width(), 240);
    EXPECT_EQ(Height(), 100);
    DragTo(90.0f, 40.0f);
    EXPECT_EQ(Width(), 240);
    EXPECT_EQ(Height(), 140);
    TouchFrame({Touch(1, kTouchEnded, 300.0f, 200.0f)});
}

// With the camera turned to look along the widget's plane, a drag event changes nothing.
TEST_F(UIDragResizing, ARayAlongThePlaneChangesNothing)
{
    Build(0.0f);
    Grab();
    DragTo(50.0f, 0.0f);
    DragTo(100.0f, 0.0f);
    ASSERT_EQ(Width(), 250);
    SetLocalRotation(*m_CameraObject->GetTransform(), EulerToQuaternion(Vector3f(0.0f, 1.5707964f, 0.0f)));
    DragTo(150.0f, -40.0f);
    EXPECT_EQ(Width(), 250);
    EXPECT_EQ(Height(), 100);
    TouchFrame({Touch(1, kTouchEnded, 300.0f, 200.0f)});
}
// ---- Draggable camera

// The event camera pans over 2048 x 1536 of content centred on the origin: its x may go from -512
// to 512. A 4000 x 4000 surface behind the content forwards the touches to it.
class UIDraggingCamera : public UIDragging
{
protected:
    Skarrow_UIDraggableCamera_t* Build(int32_t effect, bool withRoot = true)
    {
        GameObject* root = MakeWithPanel("Content");
        GameObject* page = Make("Page", root);
        auto* widget = AddScript<Skarrow_UIWidget_t>(page, TestClass("ProbeWidget"));
        Skarrow_UIWidget_set_width(widget, 2048, nullptr);
        Skarrow_UIWidget_set_height(widget, 1536, nullptr);
        m_Pan = AddScript<Skarrow_UIDraggableCamera_t>(m_CameraObject, GameClass("UIDraggableCamera"));
        m_Pan->dragEffect = effect;
        if (withRoot)
            m_Pan->rootForBounds = T(root);
        GameObject* surface = MakeBox("Surface", 0.0f, 0.0f, 4000.0f, 4000.0f);
        SetLocalPosition(*surface->GetTransform(), Vector3f(0.0f, 0.0f, 10.0f));
        auto* forward = AddScript<Skarrow_UIDragCamera_t>(surface, GameClass("UIDragCamera"));
        forward->draggableCamera = m_Pan;
        RunFrames(1);
        return m_Pan;
    }
    float CamX() const { return Local(m_CameraObject).x; }
    Skarrow_UIDraggableCamera_t* m_Pan = nullptr;
};

// The first drag event after a press is swallowed; the second pans against the finger.
TEST_F(UIDraggingCamera, ASmoothStartSkipsTheFirstDragEvent)
{
    Build(Skarrow_UIDraggableCamera_DragEffect_MomentumAndSpring);
    TouchFrame({Touch(1, kTouchBegan, 0.0f)});
    TouchFrame({Touch(1, kTouchMoved, 50.0f)});
    EXPECT_FLOAT_EQ(CamX(), 0.0f);
    TouchFrame({Touch(1, kTouchMoved, 70.0f)});
    EXPECT_FLOAT_EQ(CamX(), -20.0f);
    TouchFrame({Touch(1, kTouchEnded, 70.0f)});
}

// With the spring the view may leave the content while dragged and springs back (strength 13)
// after the release; without it the view stops at the edge and keeps no momentum.
TEST_F(UIDraggingCamera, TheViewSpringsBackOrStaysInsideTheContent)
{
    struct Case
    {
        int32_t effect;
        bool leaves;
    };
    for (const Case& c : {Case{Skarrow_UIDraggableCamera_DragEffect_MomentumAndSpring, true},
                          Case{Skarrow_UIDraggableCamera_DragEffect_Momentum, false},
                          Case{Skarrow_UIDraggableCamera_DragEffect_None, false}})
    {
        Build(c.effect);
        TouchFrame({Touch(1, kTouchBegan, 400.0f)});
        float most = 0.0f;
        for (float x = 360.0f; x >= -400.0f; x -= 40.0f)
        {
            TouchFrame({Touch(1, kTouchMoved, x)});
            most = std::max(most, CamX());
        }
        if (c.leaves)
        {
            EXPECT_GT(most, 600.0f) << c.effect;
        }
        else
        {
            EXPECT_LE(most, 512.0f + 0.01f) << c.effect;
        }
        TouchFrame({Touch(1, kTouchEnded, -400.0f)});
        if (c.leaves)
        {
            auto* spring = SkarrowUI::ComponentOf<Skarrow_SpringPosition_t>(m_Pan, GameClass("SpringPosition"));
            ASSERT_TRUE(SkarrowUI::Alive(spring));
            EXPECT_FLOAT_EQ(spring->strength, 13.0f);
        }
        for (int32_t i = 0; i < 120; ++i)
        {
            StillFrame({}, 0.02);
            if (!c.leaves)
            {
                EXPECT_LE(CamX(), 512.0f + 0.01f) << c.effect << " frame " << i;
            }
        }
        EXPECT_NEAR(CamX(), 512.0f, 1.0f) << c.effect;
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(m_Pan), nullptr);
        auto* spring = SkarrowUI::ComponentOf<VexelEngine_Object_t>(m_Pan, GameClass("SpringPosition"));
        if (SkarrowUI::Alive(spring))
            VexelEngine_Object_Destroy_VexelEngine_Object(spring, nullptr);
        SetLocalPosition(*m_CameraObject->GetTransform(), Vector3f(0.0f, 0.0f, -100.0f));
        RunFrames(1);
    }
}

// A wheel turn the other way drops the pending amount before adding its own: the view glides the
// way of the last turn.
TEST_F(UIDraggingCamera, AnOppositeWheelTurnCancelsThePendingAmount)
{
    Build(Skarrow_UIDraggableCamera_DragEffect_MomentumAndSpring);
    m_Pan->scrollWheelFactor = 1.0f;
    Skarrow_UIDraggableCamera_Scroll(m_Pan, 1.0f, nullptr);
    Skarrow_UIDraggableCamera_Scroll(m_Pan, 1.0f, nullptr);
    Skarrow_UIDraggableCamera_Scroll(m_Pan, -1.0f, nullptr);
    for (int32_t i = 0; i < 10; ++i)
        StillFrame({}, 0.02);
    EXPECT_LT(CamX(), -1.0f) << "the pending +2 was dropped, so the -1 turn moves the view";
    EXPECT_LT(Local(m_CameraObject).y, -1.0f);
}

// Without a root for the bounds the camera logs the problem with its path and switches off.
TEST_F(UIDraggingCamera, WithoutARootForTheBoundsItLogsAndDisablesItself)
{
    Build(Skarrow_UIDraggableCamera_DragEffect_MomentumAndSpring, false);
    EXPECT_FALSE(VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(m_Pan), nullptr));
    EXPECT_TRUE(m_Log.Contains("UI Camera: UIDraggableCamera has no root for bounds"));
}
} // namespace UIDragTests
