// Scroll views and scrollbars: which scrollbars a view shows and how they narrow its clip, the mouse
// wheel, a held scrollbar arrow's repeat timing, reversed scrollbar ranges, the ids a view takes in
// the Layout event, and the automatic-layout scroll view.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Managed/VexelEngine/Tests/GUILayoutTestFixture.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/GUIAutoLayout.h"
#include "VexelEngine/GUIScrollViewRecord.h"
#include "mscorlib/Stack.h"

namespace
{
// Runs scroll views and scrollbars one event at a time: a helper makes the event current, begins a
// pass, calls the GUI and ends the pass. View also copies out the clip, the record and a probe id
// while the view is open. Scroll positions and the held arrow carry over from one pass to the
// next, so the order of calls within a test matters. Arrow repeats follow the clock that SetClock
// sets.
class GUIScrollView : public GUILayoutTest
{
protected:
    void SetUp() override
    {
        GUILayoutTest::SetUp();
        SetClock(0);
        // The skin's scrollbars: 15 thick with a margin of 2 towards the content.
        m_Horizontal = m_Skin->m_horizontalScrollbar;
        m_Vertical = m_Skin->m_verticalScrollbar;
        Native(m_Horizontal).fixedHeight = 15;
        MarginOf(m_Horizontal).m_Top = 2;
        Native(m_Vertical).fixedWidth = 15;
        MarginOf(m_Vertical).m_Left = 2;
        for (VexelEngine_GUIStyle_t* part :
             {m_Skin->m_horizontalScrollbarThumb, m_Skin->m_verticalScrollbarThumb})
            Native(part).fixedWidth = Native(part).fixedHeight = 10;
        // Arrows 15 wide put the right one of a 130 wide scroller at 130 - 15 = 115, which the
        // mouse positions in the arrow tests rely on.
        for (VexelEngine_GUIStyle_t* button :
             {m_Skin->m_horizontalScrollbarLeftButton, m_Skin->m_horizontalScrollbarRightButton,
              m_Skin->m_verticalScrollbarUpButton, m_Skin->m_verticalScrollbarDownButton})
            Native(button).fixedWidth = Native(button).fixedHeight = 15;
    }

    // A view over (0, 0, 200, 200) in one event; returns the position to keep.
    Vector2f View(int32_t type, const Rectf& content, Vector2f scroll = Vector2f(0, 0),
                  Vector2f mouse = Vector2f(100, 100), Vector2f delta = Vector2f(0, 0))
    {
        VexelEngine_Event_t* event = EventOf(type, mouse);
        Native(event).delta = delta;
        MakeCurrent(event);
        GUI().BeginPass(0);
        VexelEngine_GUI_set_skin(m_Skin, nullptr);
        const Vector2f kept = VexelEngine_GUI_BeginScrollView(
            Rectf(0, 0, 200, 200), scroll, content, false, false, m_Horizontal, m_Vertical, None(), nullptr);
        // The view's clip is on top of the stack only until EndScrollView, so its rect and offset
        // are copied now.
        const GUIClipState& clip = GetGUIDisplayState(0)->clip;
        m_Clip = clip.stack.back().pushed;
        m_Offset = clip.stack.back().scroll;
        // Peek leaves the record on the stack, where EndScrollView still needs it.
        m_Record =
            reinterpret_cast<VexelEngine_GUIScrollViewRecord_t*>(qorv::codegen::CallVirtual<QorvObject*>(
                VexelEngine_GUI_Statics(EngineClass("GUI"))->s_ScrollViewStates,
                System_Collections_Stack_Peek_Slot));
        // An id taken right after the view's own shows how many ids the view used. The hint 777
        // just marks the probe.
        m_Probe = VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_Wrapper(777, 2, nullptr);
        VexelEngine_GUI_EndScrollView(true, nullptr);
        GUI().EndPass();
        // Read after the view has ended, so it covers an event used by either the begin or the end
        // call.
        m_Used = Native(event).type == kInputEventUsed;
        return kept;
    }

    // One event through a horizontal Scroller over (0, 0, 130, 15): arrows of 15 at both ends.
    float Press(int32_t type, float mouseX, float value, float left = 0, float right = 100)
    {
        // The bar is 15 high, so y = 5 is on it and mouseX alone chooses the part: below 15 the
        // left arrow, from 115 the right one.
        MakeCurrent(EventOf(type, Vector2f(mouseX, 5)));
        GUI().BeginPass(0);
        const float result = VexelEngine_GUI_Scroller(
            Rectf(0, 0, 130, 15), value, 10, left, right, m_Horizontal, m_Skin->m_horizontalScrollbarThumb,
            m_Skin->m_horizontalScrollbarLeftButton, m_Skin->m_horizontalScrollbarRightButton, true, nullptr);
        GUI().EndPass();
        return result;
    }

    VexelEngine_GUIStyle_t* m_Horizontal = nullptr;
    VexelEngine_GUIStyle_t* m_Vertical = nullptr;
    // Results of the latest View call. The next call overwrites them, so a test must check or copy
    // them first.
    Rectf m_Clip;
    Vector2f m_Offset;
    VexelEngine_GUIScrollViewRecord_t* m_Record = nullptr;
    int32_t m_Probe = 0;
    bool m_Used = false;
};

TEST_F(GUIScrollView, ScrollbarsShowWhereTheContentIsLargerAndNarrowTheClip)
{
    struct Case
    {
        const char* name;
        Rectf content;
        Rectf clip;
        Rectf visible;
    };
    // A shown scrollbar takes 15 plus its margin of 2 from the clip: 200 - 17 = 183. The visible
    // rect is 200 - 15 + 2 = 187. In the last case a width of 190 would fit in 200, but the
    // vertical scrollbar leaves less than that, so the horizontal one appears too.
    const Case cases[] = {
        {"fits", Rectf(0, 0, 150, 150), Rectf(0, 0, 200, 200), Rectf(0, 0, 200, 200)},
        {"taller: 17 off the width, the margin added to the visible width", Rectf(0, 0, 100, 300),
         Rectf(0, 0, 183, 200), Rectf(0, 0, 187, 200)},
        {"wider", Rectf(0, 0, 300, 100), Rectf(0, 0, 200, 183), Rectf(0, 0, 200, 187)},
        {"taller, and then too wide for the narrowed clip", Rectf(0, 0, 190, 300), Rectf(0, 0, 183, 183),
         Rectf(0, 0, 187, 187)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        View(kInputEventRepaint, c.content);
        EXPECT_EQ(m_Clip, c.clip);
        EXPECT_EQ(m_Record->visibleRect, c.visible);
    }
}

TEST_F(GUIScrollView, TheClipIsOffsetByTheRoundedScrollPosition)
{
    // The position returned keeps its fraction and only the clip offset is rounded, so repeated
    // passes do not make the position drift. Half to even takes 40.5 to 40, where rounding up
    // would give 41.
    const Vector2f kept = View(kInputEventRepaint, Rectf(0, 0, 100, 300), Vector2f(0, 40.5f));
    EXPECT_EQ(kept, Vector2f(0, 40.5f));
    EXPECT_EQ(m_Offset, Vector2f(0, -40)) << "half to even";
    // Without a horizontal scrollbar needed the x position goes back to 0.
    EXPECT_EQ(View(kInputEventRepaint, Rectf(0, 0, 100, 300), Vector2f(30, 10)), Vector2f(0, 10));
}

TEST_F(GUIScrollView, TheWheelScrolls20PointsPerStepWithinTheContentAndTheNextViewUsesIt)
{
    struct Case
    {
        Vector2f delta;
        Vector2f mouse;
        Vector2f next;
    };
    // Three steps give 3 * 20 = 60. Nine would give 180 but stop at 300 - 200 = 100, the content
    // height less the view height. Minus two would give -40 and stops at 0. In the last case the
    // mouse is at x = 300, outside the 200 wide view, so nothing scrolls and the event stays
    // unused.
    const Case cases[] = {{Vector2f(0, 3), Vector2f(100, 100), Vector2f(0, 60)},
                          {Vector2f(0, 9), Vector2f(100, 100), Vector2f(0, 100)},
                          {Vector2f(0, -2), Vector2f(100, 100), Vector2f(0, 0)},
                          {Vector2f(0, 3), Vector2f(300, 100), Vector2f(0, 0)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delta.y);
        // This pass and the wheel pass both hand in (0, 0), so a case does not start from the
        // position the one before it reached.
        View(kInputEventRepaint, Rectf(0, 0, 100, 300));
        View(kInputEventScrollWheel, Rectf(0, 0, 100, 300), Vector2f(0, 0), c.mouse, c.delta);
        EXPECT_EQ(m_Used, c.mouse.x < 200);
        // The scrolled position is checked in the pass after the wheel event, where the view
        // returns it in place of the (0, 0) handed in.
        EXPECT_EQ(View(kInputEventRepaint, Rectf(0, 0, 100, 300)), c.next) << "the caller passed (0, 0)";
    }
}

TEST_F(GUIScrollView, AHeldArrowStepsOnceThenAfter250MillisecondsThenEvery30)
{
    // The right arrow is 115..130.
    float value = Press(kInputEventMouseDown, 120, 50);
    EXPECT_EQ(value, 50.0f);
    struct Step
    {
        int64_t ms;
        float value;
    };
    // A step is worth 10. The one at 0 ms sets the next for 250, and from there they are due at
    // 280 and 310, so 270 and 290 change nothing. The last value, 90, is also the end of the
    // range: 100 less the size of 10.
    const Step steps[] = {{0, 60},   {100, 60}, {249, 60}, {250, 70},
                          {270, 70}, {280, 80}, {290, 80}, {310, 90}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.ms);
        SetClock(s.ms);
        // The result goes back in as the next value, as a caller would do, so the steps add up.
        value = Press(kInputEventRepaint, 120, value);
        EXPECT_EQ(value, s.value);
    }
    Press(kInputEventMouseUp, 120, value);
    EXPECT_EQ(VexelEngine_GUI_Statics(EngineClass("GUI"))->scrollControlId, 0)
        << "a release forgets the scroller";
}

TEST_F(GUIScrollView, AReversedScrollbarClampsToItsRangeAndItsDecreaseArrowIncreases)
{
    // The size of 10 comes off the upper end even with the ends swapped, so 95 is held to 100 - 10
    // = 90 and -5 to 0.
    EXPECT_EQ(Press(kInputEventRepaint, 60, 95, 100, 0), 90.0f);
    EXPECT_EQ(Press(kInputEventRepaint, 60, -5, 100, 0), 0.0f);
    // x = 5 is on the left arrow. The left end stands for 100 here, so a step towards it takes 50
    // up to 60.
    Press(kInputEventMouseDown, 5, 50, 100, 0);
    EXPECT_EQ(Press(kInputEventRepaint, 5, 50, 100, 0), 60.0f);
}

TEST_F(GUIScrollView, TheLayoutEventTakesSixIdsAndDrawsNothing)
{
    const int32_t before =
        VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_Wrapper(777, 2, nullptr);
    View(kInputEventLayout, Rectf(0, 0, 100, 300));
    // The view takes before + 1 and the two scrollers take three ids each, up to before + 7, which
    // leaves before + 8 for the probe.
    EXPECT_EQ(m_Probe, before + 8) << "the view's own id, six for the scrollers, then the probe";
    EXPECT_TRUE(GUI().calls.empty());
    const int32_t layoutProbe = m_Probe;
    View(kInputEventRepaint, Rectf(0, 0, 100, 300));
    EXPECT_EQ(m_Probe, layoutProbe) << "the scrollers took the same ids";
    View(kInputEventRepaint, Rectf(0, 0, 100, 100));
    // If a hidden scrollbar skipped its ids, controls after the view would get other ids as soon
    // as the content size changed, and would lose state kept under the old ones.
    EXPECT_EQ(m_Probe, layoutProbe) << "hidden scrollbars still take their ids";
}

TEST_F(GUIScrollView, EndingAViewThatWasNotBegunRaisesTheStacksError)
{
    MakeCurrent(EventOf(kInputEventRepaint));
    GUI().BeginPass(0);
    // RaisedBy returns the exception as text, so control comes back here and EndPass still closes
    // the pass.
    const std::string raised = RaisedBy([&] { VexelEngine_GUI_EndScrollView(true, nullptr); });
    GUI().EndPass();
    EXPECT_NE(raised.find("System.InvalidOperationException"), std::string::npos) << raised;
}

TEST_F(GUIScrollView, TheLayoutScrollViewGivesItsContentTheRoomAndScrollsIt)
{
    // A line 100 wide and 300 high: the content is three times higher than the view shows.
    VexelEngine_GUIStyle_t* line = StyleWithMargin(0);
    Native(line).fixedWidth = 100;
    Native(line).fixedHeight = 300;
    Rectf content;
    Vector2f scroll(0, 0);
    // The same callback runs for the Layout event and for the event after it. It captures by
    // reference, so scroll carries over between passes and content holds the rect from the latest
    // one.
    const auto callback = [&]
    {
        scroll =
            VexelEngine_GUIAutoLayout_BeginScrollView_VexelEngine_Vector2_VexelEngine_GUILayoutParamArray(
                scroll, Params({Param(VexelEngine_GUILayoutParamKind_fixedHeight, 150)}), nullptr);
        content = VexelEngine_GUILayoutUtility_GetRect(
            VexelEngine_GUIContent_Statics(EngineClass("GUIContent"))->none, line, nullptr, nullptr);
        VexelEngine_GUIAutoLayout_EndScrollView(nullptr);
    };
    // The engine runs a Layout event before every other event.
    const auto event = [&](int32_t type, Vector2f delta = Vector2f(0, 0))
    {
        Pass(kInputEventLayout, callback);
        // Set after the Layout pass and cleared at the end, so the wheel delta reaches only the
        // event it is meant for.
        m_PassDelta = delta;
        Pass(type, callback, Vector2f(50, 50));
        m_PassDelta = Vector2f(0, 0);
    };
    event(kInputEventRepaint);
    EXPECT_EQ(content, Rectf(0, 0, 100, 300)) << "placed from the view's origin";
    // The scroll view is the first thing the callback lays out at the top level, so it is entry 0
    // of the root container. The cast depends on that.
    auto* view = reinterpret_cast<Scroll*>(Entry(UtilityStatics()->current->rootContainer, 0));
    EXPECT_EQ(view->rect, Rectf(0, 0, 100, 150)) << "as wide as its content, as high as the parameter says";
    EXPECT_EQ(view->clientHeight, 300.0f);
    event(kInputEventScrollWheel, Vector2f(0, 3));
    // The wheel event alone is not enough: scroll gets the new position from a later
    // BeginScrollView. Three steps give 60, within the 300 - 150 = 150 the content can move.
    event(kInputEventRepaint);
    EXPECT_EQ(scroll, Vector2f(0, 60));
}
} // namespace
