// GUI state, control ids, event filters, keyboard focus, clipping and the GUI matrix.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/IMGUI/Tests/IMGUITestSupport.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "TestSupport/LogCapture.h"

using namespace GUITest;

namespace
{
// Begin and End bracket one GUI call on display 0. The caller keeps the GUIIDList, because the ids
// live in it between calls; passing the same list to a second Begin is what lets a later event
// find the earlier ids.
class GUIStateTest : public GUITestBase
{
protected:
    // The result is dereferenced unchecked, so the display must be one that has a state.
    GUIDisplayState& State(int32_t display = 0) { return *GetGUIDisplayState(display); }
    // Starts a GUI call on display 0 with the event type and the list.
    GUIDisplayState& Begin(GUIIDList& list, int32_t type)
    {
        GUIDisplayState& state = State();
        // The type is written first because StartGUIClip takes this event, and the ids handed out
        // during the call depend on it as well.
        state.currentEvent->type = type;
        StartGUIClip(state.clip, *state.currentEvent, 1.0f);
        StartGUICall(state, &list);
        return state;
    }
    void End(GUIDisplayState& state)
    {
        // Closing runs in the reverse order of Begin: the call that was started inside the clip
        // ends before the clip does.
        EndGUICall(state);
        EndGUIClip(state.clip, *state.currentEvent);
    }
};

TEST_F(GUIStateTest, TheModuleFillsItsSlotsAndPhasesWhileItRuns)
{
    EXPECT_NE(GetIIMGUI(), nullptr);
    EXPECT_NE(GetEngineServices().imguiBehaviours, nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().slots[kPlayerLoopIMGUIInput], nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().guiHook, nullptr);
    // An index without a display answers null instead of creating a state, so callers of
    // GetGUIState have to test the result.
    EXPECT_EQ(GetIIMGUI()->GetGUIState(8), nullptr);
    EXPECT_EQ(GetIIMGUI()->GetGUIState(3)->displayIndex, 3);
    EXPECT_EQ(&GetIIMGUI()->GetCurrentGUIState(), GetIIMGUI()->GetGUIState(0)) << "display 0 outside events";
}

TEST_F(GUIStateTest, OutsideAGUICallIdsComeFromTheCounter)
{
    // No list is active here, so a hint cannot be matched to an earlier entry: asking twice with
    // hint 7 gives two consecutive ids, not the same one.
    const int32_t first = GetControlID(State(), 7, 0, nullptr);
    EXPECT_EQ(GetControlID(State(), 7, 0, nullptr), first + 1);
}

TEST_F(GUIStateTest, AHintSequenceKeepsItsIdsAcrossEvents)
{
    GUIIDList list;
    GUIDisplayState& state = Begin(list, kInputEventLayout);
    // The layout event fills the list with one entry per hint, in call order. The following events
    // are matched against these entries.
    const int32_t a = GetControlID(state, 'A', 0, nullptr);
    const int32_t b = GetControlID(state, 'B', 0, nullptr);
    const int32_t c = GetControlID(state, 'C', 0, nullptr);
    End(state);
    EXPECT_TRUE(a != b && b != c && a != c);

    // The returned reference can be dropped, since Begin works on display 0 each time and state
    // already refers to it.
    Begin(list, kInputEventRepaint);
    EXPECT_EQ(GetControlID(state, 'A', 0, nullptr), a);
    // The search goes on from the entry after A and passes over B until the hint C matches. A
    // control left out during repaint therefore does not shift the ids of those behind it.
    EXPECT_EQ(GetControlID(state, 'C', 0, nullptr), c) << "B's entry is skipped";
    End(state);

    Begin(list, kInputEventUsed);
    // A used event gets no id from the list, even for a hint that is in it; -1 marks that.
    EXPECT_EQ(GetControlID(state, 'A', 0, nullptr), -1);
    End(state);
}

TEST_F(GUIStateTest, EventFiltersFollowEnabledTheClipAndTheHotControl)
{
    GUIIDList list;
    GUIDisplayState& state = Begin(list, kInputEventKeyDown);
    InputEvent& event = *state.currentEvent;
    // With GUI disabled, input types read as ignore, also when asked for a specific control.
    // Repaint, layout and used pass unchanged, so disabled controls are still laid out and drawn.
    state.enabled = false;
    for (int32_t type : {kInputEventKeyDown, kInputEventMouseDown, kInputEventScrollWheel})
    {
        event.type = type;
        EXPECT_EQ(GetEventType(state, event), kInputEventIgnore) << type;
        EXPECT_EQ(GetEventTypeForControl(state, event, 5), kInputEventIgnore) << type;
    }
    for (int32_t type : {kInputEventRepaint, kInputEventLayout, kInputEventUsed})
    {
        event.type = type;
        EXPECT_EQ(GetEventType(state, event), type);
    }
    state.enabled = true;

    // Control 5 is hot; the mouse is outside a pushed group.
    state.shared->hotControl = 5;
    // The position is stored in the event and in the clip state, so that the push below works from
    // the new mouse and not from the one present at Begin. At (500, 500) it lies far outside the
    // 10 by 10 group.
    event.mousePosition = Vector2f(500.0f, 500.0f);
    state.clip.absoluteMouse = event.mousePosition;
    Vector2f scroll(0.0f, 0.0f);
    PushGUIClip(state.clip, event, Rectf(0.0f, 0.0f, 10.0f, 10.0f), scroll, Vector2f(0.0f, 0.0f), false,
                1.0f);
    event.type = kInputEventMouseDrag;
    // Being hot outranks the clip: control 5 still receives the drag from outside the group, which
    // keeps a drag alive once the mouse leaves. Control 6 gets ignore.
    EXPECT_EQ(GetEventTypeForControl(state, event, 5), kInputEventMouseDrag);
    EXPECT_EQ(GetEventTypeForControl(state, event, 6), kInputEventIgnore);
    // With no hot control left, the clip test alone decides the mouse down below.
    state.shared->hotControl = 0;
    event.type = kInputEventMouseDown;
    EXPECT_EQ(GetEventType(state, event), kInputEventIgnore) << "outside the clip";
    // The group has to go before End, because EndGUIClip reports groups left on the stack.
    PopGUIClip(state.clip, event, 1.0f);
    End(state);
}

TEST_F(GUIStateTest, TabFocusWrapsOverTheListsAndFindsNoneWithoutFocusableControls)
{
    GUIIDList first, second;
    // The lists cover the controls 3 to 4 and 7 to 8. Forward from the focused second list wraps
    // to the first control of the first list, 3. Backward enters the preceding list at its last
    // control, 4, and does not step to 7.
    first.first = 3;
    first.last = 4;
    second.first = 7;
    second.last = 8;
    second.hasFocus = true; // the keyboard control is 8, the last one
    GUIIDList* lists[] = {&first, &second};
    EXPECT_EQ(NextKeyboardControl(lists, 2, true), 3);
    EXPECT_EQ(NextKeyboardControl(lists, 2, false), 4);
    // A list without focusable controls is passed over, and 0 is the answer when no list offers
    // one. The search must end here in both directions instead of wrapping forever.
    GUIIDList empty;
    GUIIDList* none[] = {&empty};
    EXPECT_EQ(NextKeyboardControl(none, 1, true), 0);
    EXPECT_EQ(NextKeyboardControl(none, 1, false), 0);
}

TEST_F(GUIStateTest, InstallingTheCurrentEventKeepsTheOwnedRecord)
{
    GUIDisplayState& state = State(2);
    InputEvent* owned = state.currentEvent;
    ASSERT_TRUE(state.ownsCurrentEvent);
    // Installing the pointer that is already there has to change nothing. Releasing the owned
    // record first would leave the state pointing at freed memory.
    GetIIMGUI()->SetCurrentEvent(state, owned);
    EXPECT_TRUE(state.ownsCurrentEvent);
    EXPECT_EQ(state.currentEvent, owned);
    // This event lives on the test's stack, so the ownership flag must drop: the state may use the
    // event but not free it.
    InputEvent outside(2);
    GetIIMGUI()->SetCurrentEvent(state, &outside);
    EXPECT_FALSE(state.ownsCurrentEvent);
    EXPECT_EQ(state.currentEvent, &outside);
}

// ---- Clipping ----------------------------------------------------------------------------------

class GUIClipTest : public testing::Test
{
protected:
    // Each test begins with only the root on the stack and the mouse at (150, 60). No TearDown
    // ends the clip, so a test may finish with groups still pushed.
    void SetUp() override
    {
        event.type = kInputEventMouseDown;
        event.mousePosition = Vector2f(150.0f, 60.0f);
        StartGUIClip(clip, event, 1.0f);
    }
    // The scroll is taken by non-const reference, which is why the tests pass a named vector
    // instead of a temporary.
    void Push(const Rectf& rect, Vector2f& scroll)
    {
        PushGUIClip(clip, event, rect, scroll, Vector2f(0.0f, 0.0f), false, 1.0f);
    }
    GUIClipState clip;
    InputEvent event;
};

TEST_F(GUIClipTest, AGroupMapsTheMouseIntoItsLocalCoordinates)
{
    EXPECT_EQ(event.mousePosition, Vector2f(150.0f, 60.0f)) << "the root keeps absolute coordinates";
    Vector2f scroll(0.0f, 0.0f);
    Push(Rectf(100.0f, 50.0f, 200.0f, 100.0f), scroll);
    // The group's origin is subtracted from the mouse: 150 - 100 = 50 and 60 - 50 = 10. The
    // visible rectangle is in the same local coordinates and so starts at 0, 0.
    EXPECT_EQ(event.mousePosition, Vector2f(50.0f, 10.0f));
    EXPECT_EQ(clip.visibleRect, Rectf(0.0f, 0.0f, 200.0f, 100.0f));
    EXPECT_NE(clip.mouseInsideClip, 0);
    PopGUIClip(clip, event, 1.0f);
    EXPECT_EQ(event.mousePosition, Vector2f(150.0f, 60.0f));
}

TEST_F(GUIClipTest, AGroupPartlyLeftOfItsParentIsCutAndScrolled)
{
    Vector2f scroll(0.0f, 0.0f);
    Push(Rectf(100.0f, 50.0f, 200.0f, 100.0f), scroll);
    const Vector2f before = event.mousePosition;
    Vector2f inner(0.0f, 0.0f);
    // The parent starts at 100, so this group spans 70 to 170 in absolute x. Cutting it at the
    // parent's edge leaves 100 to 170, which is 70 wide, and the 30 units cut away go into the
    // scroll. The mouse still counts from the uncut origin: 150 - 70 = 80, which is 30 more than
    // before.
    Push(Rectf(-30.0f, 0.0f, 100.0f, 50.0f), inner);
    const GUIClipRecord& top = clip.stack[clip.stack.size() - 1];
    EXPECT_EQ(top.clip.x, 100.0f) << "starts at the parent's edge";
    EXPECT_EQ(top.clip.width, 70.0f);
    EXPECT_EQ(top.scroll.x, -30.0f);
    EXPECT_EQ(event.mousePosition.x, before.x + 30.0f) << "local coordinates of the pushed rectangle";

    Vector2f away(0.0f, 0.0f);
    // A rectangle with no overlap ends up with zero size, not a negative one, and the mouse cannot
    // be inside it.
    Push(Rectf(1000.0f, 1000.0f, 10.0f, 10.0f), away);
    EXPECT_EQ(clip.stack[clip.stack.size() - 1].clip.width, 0.0f);
    EXPECT_EQ(clip.stack[clip.stack.size() - 1].clip.height, 0.0f);
    EXPECT_EQ(clip.mouseInsideClip, 0);
}

TEST_F(GUIClipTest, UnbalancedStacksAreReportedAndLeftSane)
{
    LogCapture log;
    PopGUIClip(clip, event, 1.0f);
    EXPECT_TRUE(log.Contains(kGUIClipInvalidPopMessage));
    EXPECT_EQ(clip.stack.size(), 1u) << "the root stays";

    Vector2f scroll(0.0f, 0.0f);
    Push(Rectf(0.0f, 0.0f, 10.0f, 10.0f), scroll);
    log.Clear();
    // Ending with a group still pushed logs and then cuts the stack back to the root, so the next
    // use starts balanced.
    EndGUIClip(clip, event);
    EXPECT_TRUE(log.Contains(kGUIClipPushMoreMessage));
    EXPECT_EQ(clip.stack.size(), 1u);

    log.Clear();
    event.type = kInputEventUsed;
    Push(Rectf(0.0f, 0.0f, 10.0f, 10.0f), scroll);
    EndGUIClip(clip, event);
    EXPECT_TRUE(log.Messages().empty()) << "a used event is not checked";
    // Clearing by hand also removes the root, which popping cannot do. The type goes back to mouse
    // down because a used event would skip the check.
    clip.stack.clear();
    event.type = kInputEventMouseDown;
    EndGUIClip(clip, event);
    EXPECT_TRUE(log.Contains(kGUIClipPopMoreMessage));
    Push(Rectf(0.0f, 0.0f, 10.0f, 10.0f), scroll);
    EXPECT_TRUE(log.Contains(kGUIClipPushEmptyMessage));
}

TEST_F(GUIClipTest, ASingularMatrixIsRefusedAndThePreviousStaysInForce)
{
    Matrix4x4f scaled;
    // Doubling the scale halves the local mouse: (150, 60) becomes (75, 30).
    scaled.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
    SetGUIMatrix(clip, event, scaled, 1.0f);
    EXPECT_EQ(event.mousePosition, Vector2f(75.0f, 30.0f));
    Matrix4x4f flat;
    // A zero z scale makes the determinant zero, so there is no inverse to map the mouse with. Had
    // the matrix been taken, the mouse would read (150, 60), as its x and y scales are 1.
    flat.SetScale(Vector3f(1.0f, 1.0f, 0.0f));
    LogCapture log;
    SetGUIMatrix(clip, event, flat, 1.0f);
    EXPECT_TRUE(log.Contains(kGUIClipInvalidMatrixMessage));
    EXPECT_EQ(clip.matrix.Get(0, 0), 2.0f);
    EXPECT_EQ(event.mousePosition, Vector2f(75.0f, 30.0f));
}

TEST_F(GUIClipTest, AScrollWheelKeepsItsDeltaThroughPushesAndPops)
{
    event.type = kInputEventScrollWheel;
    event.delta = Vector2f(0.0f, 3.0f);
    // SetUp opened the clip with a mouse down, so it is started again to take in the wheel type
    // and its delta.
    StartGUIClip(clip, event, 1.0f);
    Vector2f scroll(0.0f, 0.0f);
    Push(Rectf(100.0f, 50.0f, 200.0f, 100.0f), scroll);
    EXPECT_EQ(event.delta, Vector2f(0.0f, 3.0f));
    PopGUIClip(clip, event, 1.0f);
    EXPECT_EQ(event.delta, Vector2f(0.0f, 3.0f));
}

TEST_F(GUIClipTest, TheClipTextureMatrixMapsTheVisibleRectangleOntoTheOpaqueInterior)
{
    const Matrix4x4f m = GetGUIClipTextureMatrix(Rectf(0.0f, 0.0f, 200.0f, 100.0f));
    // The visible rectangle maps to 1/16 through 15/16, which leaves out one texel on each side of
    // a texture 16 texels wide. The scale is that span divided by the size, so a width of zero
    // gives infinity.
    EXPECT_FLOAT_EQ(m.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)).x, 0.0625f);
    EXPECT_FLOAT_EQ(m.MultiplyPoint3(Vector3f(200.0f, 100.0f, 0.0f)).y, 0.9375f);
    EXPECT_TRUE(std::isinf(GetGUIClipTextureMatrix(Rectf(0.0f, 0.0f, 0.0f, 10.0f)).Get(0, 0)));
}
} // namespace
