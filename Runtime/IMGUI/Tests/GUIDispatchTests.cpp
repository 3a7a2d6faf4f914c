// The dispatch of GUI events: the queue, depth order with the windows, display masks, keyboard
// navigation, and the refusals of bad display indices and of nesting too deep.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/IMGUI/Tests/IMGUITestSupport.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "TestSupport/LogCapture.h"

using namespace GUITest;

namespace
{
using Strings = std::vector<std::string>;

// Windows that record what the dispatcher asks of them.
class RecordingWindows : public IGUIWindows
{
public:
    void DispatchEvent(GUIDisplayState& state, bool) override { Record("windows", state); }
    void LayoutPass(GUIDisplayState& state, bool) override { Record("windows layout", state); }
    void ClosingPass(GUIDisplayState&, bool) override {}
    void RepaintPass(GUIDisplayState& state, bool) override { Record("windows drawn", state); }
    // With no modal and no focused window, these tests see only the ordinary window passes.
    bool HasModalWindow(GUIDisplayState&) override { return false; }
    void RepaintModalWindow(GUIDisplayState&) override {}
    GUIIDList* GetFocusedWindowIDList(GUIDisplayState&) override { return nullptr; }

private:
    static void Record(const char* what, GUIDisplayState& state)
    {
        // Appends the event type at the moment of the call. In the expected lists 8 is the layout
        // pass, 0 the mouse down and 7 the repaint.
        Calls().push_back(std::string(what) + ":" + std::to_string(state.currentEvent->type));
    }
};

class GUIDispatchTest : public GUITestBase
{
protected:
    void SetUp() override
    {
        GUITestBase::SetUp();
        CreateGUIEventManager();
    }
    void TearDown() override
    {
        // The RecordingWindows objects are locals of the test bodies and already gone by now, so
        // the manager must drop its pointer before the rest is torn down.
        Manager().SetWindows(nullptr);
        DestroyGUIEventManager();
        GUITestBase::TearDown();
    }
    static GUIEventManager& Queue() { return *GetGUIEventManagerPtr(); }
    // Uses every event of the type it sees.
    static void UseType(NativeGUIBehaviour& behaviour, int32_t type)
    {
        behaviour.onGUI = [type](GUIDisplayState& state)
        {
            if (state.currentEvent->type == type)
                state.currentEvent->type = kInputEventUsed;
        };
    }
};

TEST_F(GUIDispatchTest, MouseMovesStayQueuedAndOnlyUsedEventsLeaveTheQueue)
{
    NativeGUIBehaviour* gui = AddBehaviour("gui");
    int32_t downs = 0;
    gui->onGUI = [&downs](GUIDisplayState& state)
    {
        // The counter rises only when the type matches, so layout calls do not count: the first
        // mouse down passes and the second is used.
        if (state.currentEvent->type == kInputEventMouseDown && ++downs == 2)
            state.currentEvent->type = kInputEventUsed;
    };
    InputEvent first = Event(kInputEventMouseDown, Vector2f(1.0f, 1.0f));
    InputEvent second = Event(kInputEventMouseDown, Vector2f(2.0f, 2.0f));
    Queue().PushEvent(Event(kInputEventMouseMove));
    Queue().PushEvent(first);
    Queue().PushEvent(second);
    // Runs the GUI input phase through its player loop slot, as a frame would, instead of calling
    // the queue directly.
    GetPlayerLoopCallbacks().slots[kPlayerLoopIMGUIInput]();
    EXPECT_EQ(TakeCalls(), (Strings{"gui:8", "gui:0", "gui:8", "gui:0"})) << "no call for the move";
    // Three events went in and only the used one left, so the move and the first mouse down remain
    // in their old order.
    ASSERT_EQ(Queue().GetEventCount(), 2u);
    EXPECT_EQ(Queue().GetEvent(0)->type, kInputEventMouseMove);
    EXPECT_EQ(Queue().GetEvent(1)->mousePosition, first.mousePosition) << "the unused mouse down stays";
    // The saved event is the last one dispatched, at (2, 2), even though it has left the queue.
    EXPECT_EQ(Manager().GetSavedEvent(0).mousePosition, second.mousePosition);
}

TEST_F(GUIDispatchTest, BehavioursOfDepthOneTakeInputAfterTheWindowsAndAreDrawnBeforeThem)
{
    RecordingWindows windows;
    Manager().SetWindows(&windows);
    AddBehaviour("a");
    AddBehaviour("b");
    AddBehaviour("c");
    InputEvent down = Event(kInputEventMouseDown);
    Manager().DoGUIEvent(down, true);
    // Each pass asks the windows first, then a, b, c. Layout is finished for all of them before
    // the mouse down is handed out.
    EXPECT_EQ(TakeCalls(), (Strings{"windows:8", "a:8", "b:8", "c:8", "windows layout:8", "windows:0", "a:0",
                                    "b:0", "c:0"}));
    GetPlayerLoopCallbacks().guiHook(0);
    // Drawing reverses the input order: a, the first to get input, is painted last among the
    // behaviours and so lies on top of b and c. The windows are painted after all three.
    EXPECT_EQ(TakeCalls(), (Strings{"windows:8", "a:8", "b:8", "c:8", "windows layout:8", "windows:7", "c:7",
                                    "b:7", "a:7", "windows drawn:7"}));
}

TEST_F(GUIDispatchTest, ABehaviourOfDepthZeroIsDrawnInFrontOfTheWindows)
{
    RecordingWindows windows;
    Manager().SetWindows(&windows);
    AddBehaviour("front", 0);
    AddBehaviour("back", 1);
    Manager().RepaintGUIForDisplay(0);
    const Strings calls = TakeCalls();
    ASSERT_EQ(calls.size(), 8u);
    // Skips the four layout calls (the windows twice and each behaviour once), whose order is not
    // checked here.
    const Strings drawn(calls.begin() + 4, calls.end());
    // Depth 0 is painted after the windows and depth 1 before them, so the lower depth ends up in
    // front.
    EXPECT_EQ(drawn, (Strings{"windows:7", "back:7", "windows drawn:7", "front:7"}));
}

TEST_F(GUIDispatchTest, ABehaviourRunsOnlyOnTheDisplaysOfItsMask)
{
    // The mask has one bit per display: 1 would be display 0, and 2 is display 1. Of the eight
    // events below only one reaches the behaviour, giving one layout call and one event call.
    AddBehaviour("second display", 1, true, 2);
    for (int32_t display = 0; display < kGUIDisplayCount; ++display)
    {
        InputEvent down = Event(kInputEventMouseDown, Vector2f(0.0f, 0.0f), display);
        Manager().DoGUIEvent(down, true);
    }
    EXPECT_EQ(TakeCalls(), (Strings{"second display:8", "second display:0"}));
}

TEST_F(GUIDispatchTest, ABehaviourWithoutLayoutIsCalledOnceWithoutTheLayoutPass)
{
    NativeGUIBehaviour* plain = AddBehaviour("plain", 1, false);
    InputEvent down = Event(kInputEventMouseDown);
    Manager().DoGUIEvent(down, true);
    EXPECT_EQ(TakeCalls(), (Strings{"plain:0"}));
    // The behaviour is also told that it runs without layout, besides being spared the extra call.
    EXPECT_EQ(plain->lastUseLayout, 0);
}

TEST_F(GUIDispatchTest, WithoutALayoutClientTheWindowsNeitherTakeInputNorAreDrawn)
{
    RecordingWindows windows;
    Manager().SetWindows(&windows);
    AddBehaviour("plain", 1, false);
    InputEvent down = Event(kInputEventMouseDown);
    Manager().DoGUIEvent(down, true);
    Manager().RepaintGUIForDisplay(0);
    // The mouse down never reaches the windows. In the repaint they are called once, after the
    // behaviour, and no "windows drawn" entry follows.
    EXPECT_EQ(TakeCalls(), (Strings{"plain:0", "plain:7", "windows:7"}))
        << "the repaint only notes the mouse";
}

TEST_F(GUIDispatchTest, AnUnusedTabMovesTheKeyboardControlAndShiftMovesItBack)
{
    std::vector<int32_t> ids;
    NativeGUIBehaviour* gui = AddBehaviour("gui");
    gui->onGUI = [&ids](GUIDisplayState& state)
    {
        // OnGUI runs for the layout and again for the event, so the list is restarted each time
        // and ends with the three ids of the last call.
        ids.clear();
        for (int32_t hint = 1; hint <= 3; ++hint)
            ids.push_back(GetControlID(state, hint, 1, nullptr));
    };
    InputEvent tab = Event(kInputEventKeyDown);
    // Character 9 is the tab. The behaviour leaves it unused, which is what lets the dispatcher
    // move the focus.
    tab.character = 9;
    Manager().DoGUIEvent(tab, true);
    EXPECT_EQ(Manager().GetKeyboardControl(0), ids[0]) << "from none to the first";
    Manager().DoGUIEvent(tab, true);
    EXPECT_EQ(Manager().GetKeyboardControl(0), ids[1]);
    InputEvent back = tab;
    back.modifiers = 1;
    Manager().DoGUIEvent(back, true);
    EXPECT_EQ(Manager().GetKeyboardControl(0), ids[0]);
    // The focus is on the first of three controls, so one more step back lands on the third,
    // ids[2].
    Manager().DoGUIEvent(back, true);
    EXPECT_EQ(Manager().GetKeyboardControl(0), ids[2]) << "backwards past the first wraps";

    InputEvent click = Event(kInputEventMouseDown);
    Manager().DoGUIEvent(click, true);
    EXPECT_EQ(Manager().GetKeyboardControl(0), 0) << "a click on nothing takes the focus away";
}

TEST_F(GUIDispatchTest, WithoutBehavioursAnEventLeavesTheKeyboardControl)
{
    // No behaviour is registered, so 42 belongs to no control. It must survive all the same,
    // unlike the focus in the test above, which a click takes away when a behaviour ran.
    Manager().SetKeyboardControl(0, 42);
    InputEvent down = Event(kInputEventMouseDown);
    Manager().DoGUIEvent(down, true);
    EXPECT_EQ(Manager().GetKeyboardControl(0), 42);
    EXPECT_FALSE(Manager().GetMouseUsed());
}

TEST_F(GUIDispatchTest, AnEventForADisplayOutsideTheEightIsDropped)
{
    AddBehaviour("gui");
    // Valid displays are 0 to 7, so these are one below the range, the first one past it and one
    // far outside.
    for (int32_t display : {-1, 8, 100})
    {
        LogCapture log;
        InputEvent down = Event(kInputEventMouseDown, Vector2f(0.0f, 0.0f), display);
        Manager().DoGUIEvent(down, true);
        EXPECT_EQ(log.Count(kLogTypeError), 1u) << display;
        // A refused event keeps its type, so the caller does not take it for used.
        EXPECT_EQ(down.type, kInputEventMouseDown) << display;
        // A capture of its own counts the repaint's error apart from the event's.
        LogCapture repaint;
        Manager().RepaintGUIForDisplay(display);
        EXPECT_EQ(repaint.Count(kLogTypeError), 1u) << display;
    }
    EXPECT_TRUE(TakeCalls().empty());
    // The refusals must leave no display pushed.
    EXPECT_EQ(GetGUIDisplayStackDepth(), 0);
}

TEST_F(GUIDispatchTest, EventsNestingDeeperThanTheDisplayStackAreRefusedOnce)
{
    // Without layout the body runs once per event, so each level of nesting dispatches exactly one
    // more event.
    NativeGUIBehaviour* gui = AddBehaviour("gui", 1, false);
    int32_t deepest = 0;
    gui->onGUI = [&deepest](GUIDisplayState&)
    {
        deepest = std::max(deepest, GetGUIDisplayStackDepth());
        // deepest is shared by all levels. The limit of ten above the capacity ends the recursion
        // even if no push is refused.
        if (deepest < kGUIDisplayStackCapacity + 10)
        {
            InputEvent nested(1);
            nested.type = kInputEventKeyDown;
            const int32_t before = GetGUIDisplayStackDepth();
            GetGUIManagerPtr()->DoGUIEvent(nested, true);
            // At full depth the nested event is refused and returns without running this body.
            // Only the level that started at the capacity sets the end value; the outer levels
            // started lower and just unwind.
            if (GetGUIDisplayStackDepth() == before && before == kGUIDisplayStackCapacity)
                deepest = kGUIDisplayStackCapacity + 10; // the refused push ends the nesting
        }
    };
    // Covers all eight displays, so the receiver runs whichever display a nested event names.
    gui->SetGUIOwnerID(0xff);
    LogCapture log;
    InputEvent down = Event(kInputEventKeyDown);
    Manager().DoGUIEvent(down, true);
    EXPECT_EQ(deepest, kGUIDisplayStackCapacity + 10);
    // One error for the whole nest: only the innermost dispatch is refused, and unwinding does not
    // try again.
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_TRUE(log.Contains(kGUIDisplayStackFullMessage));
    EXPECT_EQ(GetGUIDisplayStackDepth(), 0);
}
} // namespace
