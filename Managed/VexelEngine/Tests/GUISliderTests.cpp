// The slider handler: empty and reversed ranges, the thumb's grab area, a press on the trough
// (a jump and a drag without a thumb size, a page towards the mouse with one), a drag that lost the
// hot control, and page steps repeated on repaint 250 ms after the press and then every 30 ms.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Managed/VexelEngine/Tests/GUILayoutTestFixture.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/SliderState.h"

namespace
{
class GUISlider : public GUILayoutTest
{
protected:
    static constexpr int32_t kId = 4242;

    void SetUp() override
    {
        GUILayoutTest::SetUp();
        m_Trough = StyleWithMargin(0);
        m_Thumb = StyleWithMargin(0);
        Native(m_Thumb).fixedWidth = 10;
        Native(m_Thumb).fixedHeight = 10;
        SetClock(0);
    }

    // One event at the mouse's x (y 10) through GUI.Slider over (0, 0, 110, 20); with start 0, end 100
    // and a thumb 10 wide a point is one unit.
    float Slide(int32_t type, float mouseX, float value, float size = 0, float start = 0, float end = 100,
                float width = 110)
    {
        VexelEngine_Event_t* event = EventOf(type, Vector2f(mouseX, 10));
        MakeCurrent(event);
        GUI().BeginPass(0);
        const float result = VexelEngine_GUI_Slider(Rectf(0, 0, width, 20), value, size, start, end, m_Trough,
                                                    m_Thumb, true, kId, nullptr);
        GUI().EndPass();
        m_Used = Native(event).type == kInputEventUsed;
        return result;
    }
    int32_t Hot() { return VexelEngine_GUIUtility_get_hotControl(nullptr); }
    VexelEngine_SliderState_t* State()
    {
        return reinterpret_cast<VexelEngine_SliderState_t*>(VexelEngine_GUIUtility_GetStateObject(
            reinterpret_cast<System_Type_t*>(TypeOf(EngineClass("SliderState"))), kId, nullptr));
    }
    int32_t Draws()
    {
        int32_t n = 0;
        for (const GUITestModuleRecorder::Call& call : GUI().calls)
            n += call.name == "DrawForControl" ? 1 : 0;
        return n;
    }

    VexelEngine_GUIStyle_t* m_Trough = nullptr;
    VexelEngine_GUIStyle_t* m_Thumb = nullptr;
    bool m_Used = false;
};

TEST_F(GUISlider, AnEmptySliderDrawsOnlyItsTroughAndNeverChanges)
{
    EXPECT_EQ(Slide(kInputEventMouseDown, 50, 5, 0, 5, 5), 5.0f);
    EXPECT_FALSE(m_Used);
    EXPECT_EQ(Hot(), 0);
    EXPECT_EQ(Slide(kInputEventRepaint, 50, 5, 0, 5, 5), 5.0f);
    EXPECT_EQ(Draws(), 1);
    GUI().calls.clear();
    Slide(kInputEventRepaint, 50, 5);
    EXPECT_EQ(Draws(), 2) << "trough and thumb";
    // A drag begun on a range that has since become empty leaves the value as it is.
    Slide(kInputEventMouseDown, 10, 5);
    ASSERT_TRUE(State()->isDragging);
    EXPECT_EQ(Slide(kInputEventMouseDrag, 60, 5, 0, 5, 5), 5.0f);
}

TEST_F(GUISlider, AReversedRangeMovesTheValueDownAsTheThumbMovesRight)
{
    // From 10 to 0 over 100 points: -10 points per unit; value 8 puts the thumb at 20..30.
    EXPECT_EQ(Slide(kInputEventMouseDown, 25, 8, 0, 10, 0), 8.0f) << "a press on the thumb does not move it";
    EXPECT_TRUE(State()->isDragging);
    EXPECT_EQ(Slide(kInputEventMouseDrag, 45, 8, 0, 10, 0), 6.0f);
    EXPECT_EQ(Slide(kInputEventMouseDrag, 500, 8, 0, 10, 0), 0.0f) << "clamped to the range";
    Slide(kInputEventMouseUp, 45, 6, 0, 10, 0);
    EXPECT_EQ(Hot(), 0);
}

TEST_F(GUISlider, AThinThumbIsGrabbedWithinTwelvePointsAroundItsCentre)
{
    Native(m_Thumb).fixedWidth = 4;
    struct Case
    {
        float pressX;
        float valueAfterPress;
    };
    // Value 50 over (0, 0, 104, 20): the thumb is 50..54, grabbed over 46..58; elsewhere the value jumps
    // to put the thumb's centre under the mouse.
    const Case cases[] = {{46, 50}, {57.5f, 50}, {52, 50}, {45, 43}, {58, 56}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pressX);
        VexelEngine_GUIUtility_set_hotControl(0, nullptr);
        EXPECT_EQ(Slide(kInputEventMouseDown, c.pressX, 50, 0, 0, 100, 104), c.valueAfterPress);
        EXPECT_EQ(Hot(), kId);
        EXPECT_TRUE(State()->isDragging) << "a plain slider drags from the press on";
    }
}

TEST_F(GUISlider, APressOnTheTroughJumpsWithoutSizeAndPagesWithIt)
{
    struct Case
    {
        const char* name;
        float size, pressX, value;
        bool dragging;
    };
    const Case cases[] = {{"size 0 jumps under the mouse", 0, 80, 75, true},
                          {"size 3 right of the thumb pages up by 2.7", 3, 90, 52.7f, false},
                          {"size 3 left of the thumb pages down by 2.7", 3, 10, 47.3f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VexelEngine_GUIUtility_set_hotControl(0, nullptr);
        EXPECT_FLOAT_EQ(Slide(kInputEventMouseDown, c.pressX, 50, c.size), c.value);
        EXPECT_TRUE(m_Used);
        EXPECT_EQ(State()->isDragging, c.dragging);
    }
}

TEST_F(GUISlider, ADragAfterLosingTheHotControlChangesNothing)
{
    Slide(kInputEventMouseDown, 55, 50);
    EXPECT_EQ(Slide(kInputEventMouseDrag, 65, 50), 60.0f);
    VexelEngine_GUIUtility_set_hotControl(0, nullptr);
    EXPECT_EQ(Slide(kInputEventMouseDrag, 85, 50), 50.0f);
    EXPECT_FALSE(m_Used);
}

TEST_F(GUISlider, PageStepsRepeatOnRepaintAfter250MillisecondsThenEvery30)
{
    float value = Slide(kInputEventMouseDown, 100, 20, 10);
    EXPECT_FLOAT_EQ(value, 29.0f) << "the first page step comes with the press";
    struct Step
    {
        int64_t ms;
        float value;
    };
    const Step steps[] = {{100, 29}, {249, 29}, {250, 38}, {270, 38}, {280, 47}, {300, 47}, {310, 56}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.ms);
        SetClock(s.ms);
        value = Slide(kInputEventRepaint, 100, value, 10);
        EXPECT_FLOAT_EQ(value, s.value);
    }
    // Once the thumb reaches the mouse, the repetition stops and lets go.
    SetClock(400);
    EXPECT_FLOAT_EQ(Slide(kInputEventRepaint, 100, 90, 10), 90.0f);
    EXPECT_EQ(Hot(), 0);
}

TEST_F(GUISlider, WithoutStylesTheValueStays)
{
    MakeCurrent(EventOf(kInputEventMouseDown, Vector2f(50, 10)));
    GUI().BeginPass(0);
    EXPECT_EQ(
        VexelEngine_GUI_Slider(Rectf(0, 0, 110, 20), 7, 0, 0, 100, nullptr, m_Thumb, true, kId, nullptr),
        7.0f);
    GUI().EndPass();
    EXPECT_EQ(Hot(), 0);
}
} // namespace
