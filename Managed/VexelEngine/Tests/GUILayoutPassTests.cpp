// The automatic layout's passes: what controls receive in the Layout event and in the events after
// it, fixed widths, word-wrapped labels, horizontal groups and their box, windows laid out at the
// window code's position, the root's limit of the screen in points, and the errors of a script
// whose events disagree with its Layout event.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Managed/VexelEngine/Tests/GUILayoutTestFixture.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "VexelEngine/AutoLayoutWindow.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/GUIAutoLayout.h"
#include "VexelEngine/WindowFunction.h"

namespace
{
class GUILayoutPasses : public GUILayoutTest
{
protected:
    void TearDown() override
    {
        // The callable captures locals of the test body by reference, and those are gone by now,
        // so it is cleared before the base tears down.
        LayoutWindowContents() = nullptr;
        GUILayoutTest::TearDown();
    }
    VexelEngine_GUIContent_t* Content(const char* text)
    {
        auto* content = qorv::codegen::New<VexelEngine_GUIContent_t>(EngineClass("GUIContent"));
        VexelEngine_GUIContent_ctor_String(content, qorv::codegen::NewString(text), nullptr);
        return content;
    }
    // Asks for one control's rectangle as a script's layout call would; it works only inside a
    // pass, and the result depends on the event type.
    Rectf GetRect(VexelEngine_GUIStyle_t* style, QorvArray* params = nullptr, const char* text = "x")
    {
        return VexelEngine_GUILayoutUtility_GetRect(Content(text), style, params, nullptr);
    }
    // The size the style gives the text, as the layout asks for it.
    Vector2f SizeOf(VexelEngine_GUIStyle_t* style, const char* text = "x")
    {
        return VexelEngine_GUIStyle_CalcSize(style, Content(text), nullptr);
    }
    // The root of the cache selected last, so after a Pass it is the tree of that pass's owner.
    Container* Root() { return UtilityStatics()->current->rootContainer; }
    // Counts the draws recorded since GUI().calls was last cleared, so a test clears it before the
    // event it wants to measure.
    int32_t Draws()
    {
        int32_t n = 0;
        for (const GUITestModuleRecorder::Call& call : GUI().calls)
            n += call.name == "DrawForControl" ? 1 : 0;
        return n;
    }
};

TEST_F(GUILayoutPasses, ControlsGetTheDummyRectangleInLayoutAndThePlacedOneAfter)
{
    VexelEngine_GUIStyle_t* style = StyleWithMargin(0);
    const Vector2f x = SizeOf(style);
    // With an empty size the two placed rectangles would coincide and the test could not tell
    // first from second.
    ASSERT_GT(x.x, 0.0f);
    ASSERT_GT(x.y, 0.0f);
    std::vector<Rectf> got;
    const auto callback = [&]
    {
        got.push_back(GetRect(style));
        got.push_back(GetRect(style));
    };
    // The order matters: Layout records the two controls and gives out dummies, Repaint then hands
    // out the places computed at the end of the Layout pass, and a Used event gets dummies again.
    Pass(kInputEventLayout, callback);
    Pass(kInputEventRepaint, callback);
    Pass(kInputEventUsed, callback);
    // In pairs, one per event. The second placed control starts at y = x.y, directly under the
    // first, because the margins are 0.
    const std::vector<Rectf> expected = {Rectf(0, 0, 1, 1),      Rectf(0, 0, 1, 1), Rectf(0, 0, x.x, x.y),
                                         Rectf(0, x.y, x.x, x.y), Rectf(0, 0, 1, 1), Rectf(0, 0, 1, 1)};
    EXPECT_EQ(got, expected);
}

// Events after one Layout event each walk the recorded controls from the first: a second event
// without a Layout event between finds its controls where the first did.
TEST_F(GUILayoutPasses, EveryEventAfterTheLayoutEventWalksTheControlsFromTheFirst)
{
    VexelEngine_GUIStyle_t* style = StyleWithMargin(0);
    const Vector2f x = SizeOf(style);
    std::vector<Rectf> got;
    const auto callback = [&]
    {
        got.push_back(GetRect(style));
        got.push_back(GetRect(style));
    };
    Pass(kInputEventLayout, callback);
    // Drops the two dummy rectangles of the Layout event, so that only the later events are
    // compared.
    got.clear();
    for (const int32_t type : {kInputEventRepaint, kInputEventMouseDown, kInputEventRepaint})
    {
        std::string raised;
        // Caught inside the pass so that EndGUI still runs. If the walk were not restarted for
        // each event, the second one would ask for controls past the recorded two and raise an
        // error.
        Pass(type, [&] { raised = RaisedBy(callback); });
        EXPECT_EQ(raised, "") << "event " << type;
    }
    const std::vector<Rectf> placed = {Rectf(0, 0, x.x, x.y), Rectf(0, x.y, x.x, x.y)};
    std::vector<Rectf> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), placed.begin(), placed.end());
    EXPECT_EQ(got, expected);
}

TEST_F(GUILayoutPasses, AFixedWidthParameterFixesBothWidthsWhateverTheTextMeasures)
{
    // The style stretches, so a stretchWidth of 0 further down can only come from the parameter.
    VexelEngine_GUIStyle_t* style = StyleWithMargin(0, true);
    // Makes sure that the 100 comes from the parameter and not by chance from the text's own
    // width.
    ASSERT_NE(SizeOf(style).x, 100.0f);
    Rectf placed;
    const auto callback = [&]
    { placed = GetRect(style, Params({VexelEngine_GUIAutoLayout_Width(100, nullptr)})); };
    Pass(kInputEventLayout, callback);
    // Read between the two passes: the Layout event has built the tree, and the item shows what
    // the parameter did to it before anything is handed to the control.
    Item* label = Entry(Root(), 0);
    EXPECT_EQ(label->minWidth, 100.0f);
    EXPECT_EQ(label->maxWidth, 100.0f);
    EXPECT_EQ(label->stretchWidth, 0);
    Pass(kInputEventRepaint, callback);
    EXPECT_EQ(placed.width, 100.0f);
}

TEST_F(GUILayoutPasses, AWrappedLabelFollowsTheWidthOfItsParent)
{
    VexelEngine_GUIStyle_t* wrapping = StyleWithMargin(0, true);
    // Word wrapping is what makes the layout record a wrapping item, whose height is worked out
    // from the width it gets; the class check below relies on it.
    Native(wrapping).wordWrap = 1;
    const char* const text = "a wrapped label of several words";
    GUIContentRecord measured;
    measured.text = text;
    std::vector<float> heights;
    // The wide screen comes first, so heights[0] belongs to 200 and heights[1] to 100.
    for (const int32_t screenWidth : {200, 100})
    {
        SCOPED_TRACE(screenWidth);
        SetScreen(screenWidth, 200);
        Rectf placed;
        const auto callback = [&] { placed = GetRect(wrapping, nullptr, text); };
        Pass(kInputEventLayout, callback);
        EXPECT_EQ(Entry(Root(), 0)->object.klass, EngineClass("GUIWrapTextItem"));
        Pass(kInputEventRepaint, callback);
        const float width = float(screenWidth);
        // The stretching label fills the root, here the full screen width, and the expected height
        // is what the text module measures for that same width.
        EXPECT_EQ(placed, Rectf(0, 0, width, GetIMGUIModulePtr()->CalcHeight(Native(wrapping), measured, width)));
        heights.push_back(placed.height);
    }
    EXPECT_GT(heights[1], heights[0]) << "the narrower parent wraps the label onto more lines";
}

TEST_F(GUILayoutPasses, AHorizontalGroupDrawsABoxOnlyWithAStyleOrAContent)
{
    VexelEngine_GUIStyle_t* boxStyle = StyleWithMargin(0);
    // The shared GUIContent.none stands for no content, as GUIStyle.none does for no style; the
    // first case passes both and must draw nothing.
    VexelEngine_GUIContent_t* none = VexelEngine_GUIContent_Statics(EngineClass("GUIContent"))->none;
    struct Case
    {
        const char* name;
        bool styled, withContent;
        int32_t boxes;
    };
    const Case cases[] = {
        {"neither", false, false, 0}, {"a style", true, false, 1}, {"a content", false, true, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VexelEngine_GUIContent_t* content = c.withContent ? Content("title") : none;
        VexelEngine_GUIStyle_t* style = c.styled ? boxStyle : None();
        Rectf a;
        Rectf b;
        const auto callback = [&]
        {
            VexelEngine_GUIAutoLayout_BeginHorizontal_VexelEngine_GUIContent_VexelEngine_GUIStyle_VexelEngine_GUILayoutParamArray(
                content, style, nullptr, nullptr);
            // A new style object is made in every event, yet Repaint still finds the places:
            // recorded controls are matched by their order, not by their style.
            a = GetRect(StyleWithMargin(0));
            b = GetRect(StyleWithMargin(0));
            VexelEngine_GUIAutoLayout_EndHorizontal(nullptr);
        };
        const Vector2f x = SizeOf(StyleWithMargin(0));
        Pass(kInputEventLayout, callback);
        // Cleared between the events, so that Draws counts the Repaint event alone.
        GUI().calls.clear();
        Pass(kInputEventRepaint, callback);
        EXPECT_EQ(Draws(), c.boxes);
        EXPECT_EQ(a, Rectf(0, 0, x.x, x.y));
        // The second control begins where the first ends, at x.x, and both share y = 0.
        EXPECT_EQ(b, Rectf(x.x, 0, x.x, x.y)) << "the group runs left to right";
    }
}

TEST_F(GUILayoutPasses, AWindowKeepsTheWindowCodesPositionAndTakesTheMeasuredSize)
{
    VexelEngine_GUIStyle_t* windowStyle = StyleWithMargin(0);
    VexelEngine_GUIStyle_t* labelStyle = StyleWithMargin(0);
    const Vector2f x = SizeOf(labelStyle);
    // Larger than the contents, which are 50 wide, so a measured size and a forced one cannot be
    // confused.
    const Rectf given(30, 40, 100, 80);
    struct Case
    {
        const char* name;
        int32_t id;
        bool forceRect;
        Rectf laidOut;
    };
    // GUILayout.Window forces the rectangle it is given; a laid-out window declared without forcing
    // takes the size its contents measure.
    const Case cases[] = {{"measured", 5, false, Rectf(30, 40, 50, x.y)},
                          {"a forced rectangle fixes the size", 6, true, given}};
    Rectf label;
    // The id is ignored because both windows show the same single label.
    LayoutWindowContents() = [&](int32_t)
    { label = GetRect(labelStyle, Params({VexelEngine_GUIAutoLayout_Width(50, nullptr)})); };
    VexelEngine_GUI_WindowFunction_t* contents = LayoutWindowFunction();
    // The window function GUILayout.Window hands to the window code: the laid-out window over the
    // contents.
    auto* laidOut = qorv::codegen::New<VexelEngine_AutoLayoutWindow_t>(EngineClass("AutoLayoutWindow"));
    VexelEngine_AutoLayoutWindow_ctor(laidOut, contents, given, nullptr, windowStyle, nullptr);
    auto* forward = qorv::codegen::New<VexelEngine_GUI_WindowFunction_t>(EngineClass("GUI/WindowFunction"));
    // The delegate is bound to laidOut as its target, so calling it runs DoWindow, which lays out
    // the window and calls the contents.
    VexelEngine_GUI_WindowFunction_ctor(
        forward, &laidOut->object,
        reinterpret_cast<intptr_t>(MethodNamed(EngineClass("AutoLayoutWindow"), "DoWindow")), nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The window's cache is created before the event, so that KeepLayoutCaches also holds the
        // containers that the window's own Layout step replaces. The flag true selects a window's
        // cache, where Pass uses false for an owner's.
        VexelEngine_GUILayoutUtility_SelectCache(c.id, true, nullptr);
        KeepLayoutCaches();
        // Reset so that the second case cannot succeed on the rectangle left by the first.
        label = Rectf();
        WindowsEvent(EventOf(kInputEventRepaint),
                     [&]
                     {
                         VexelEngine_GUIUtility_BeginGUI(0, 1, 1, nullptr);
                         // The forced case takes the public layout call, which wraps the contents
                         // itself; the other hands the prepared forward function straight to the
                         // window code.
                         if (c.forceRect)
                             VexelEngine_GUIAutoLayout_Window(c.id, given, contents, qorv::codegen::NewString("w"),
                                                              nullptr, nullptr);
                         else
                             VexelEngine_GUI_DoWindow(c.id, given, forward, Content("w"), windowStyle, m_Skin, false,
                                                      nullptr);
                         VexelEngine_GUIUtility_EndGUI(1, nullptr);
                     });
        KeepLayoutCaches();
        // Stops here if the window was never recorded, since the next check reads through the
        // pointer.
        ASSERT_NE(WindowRecord(c.id), nullptr);
        EXPECT_EQ(WindowRecord(c.id)->rect, c.laidOut);
        EXPECT_EQ(label, Rectf(0, 0, 50, x.y)) << "placed from the window's own origin";
    }
}

TEST_F(GUILayoutPasses, TheRootOfAnOwnerNeverExceedsTheScreenInPoints)
{
    SetScreen(300, 200);
    // Two pixels per point turn the 300 by 200 screen into 150 by 100 points, the limit expected
    // below.
    GUI().GetGUIState(0)->pixelsPerPoint = 2.0f;
    VexelEngine_GUIStyle_t* stretching = StyleWithMargin(0, true);
    const auto callback = [&]
    {
        GetRect(stretching, Params({Param(VexelEngine_GUILayoutParamKind_minWidth, 10),
                                    Param(VexelEngine_GUILayoutParamKind_maxWidth, 1000)}));
    };
    // The callback holds the style by pointer, so changing its fixed height between passes changes
    // the next layout. 500 is well above the 100 points available.
    Native(stretching).fixedHeight = 500;
    Pass(kInputEventLayout, callback);
    EXPECT_EQ(Root()->rect, Rectf(0, 0, 150, 100));
    // Laid out to the screen, the root takes the whole screen.
    Pass(kInputEventLayout, callback, Vector2f(0, 0), 1, 2);
    EXPECT_EQ(Root()->rect, Rectf(0, 0, 150, 100));
    Native(stretching).fixedHeight = 30;
    Pass(kInputEventLayout, callback);
    EXPECT_EQ(Root()->rect.height, 30.0f) << "smaller content keeps its own height";
    Pass(kInputEventLayout, callback, Vector2f(0, 0), 1, 2);
    EXPECT_EQ(Root()->rect.height, 100.0f);
}

TEST_F(GUILayoutPasses, AGroupWhereTheLayoutEventRecordedAControlRaisesTheMismatchError)
{
    VexelEngine_GUIStyle_t* style = StyleWithMargin(0);
    bool group = false;
    const auto callback = [&]
    {
        // The group is never ended because the begin call itself is expected to raise: the entry
        // recorded at this position is a plain control, not a container.
        if (group)
            VexelEngine_GUIAutoLayout_BeginHorizontal_VexelEngine_GUILayoutParamArray(nullptr, nullptr);
        else
            GetRect(style);
    };
    Pass(kInputEventLayout, callback);
    group = true;
    std::string raised;
    // The exception is caught inside the pass, so EndGUI still runs and the next pass starts from
    // an orderly state.
    Pass(kInputEventRepaint, [&] { raised = RaisedBy(callback); });
    EXPECT_NE(raised.find("System.ArgumentException"), std::string::npos) << raised;
    EXPECT_NE(raised.find("Repaint"), std::string::npos) << raised;
    // More controls than the Layout event recorded: the position error.
    group = false;
    // A new Layout event records exactly one control again before the next mismatch is provoked.
    Pass(kInputEventLayout, callback);
    Pass(kInputEventRepaint,
         [&]
         {
             raised = RaisedBy(
                 [&]
                 {
                     GetRect(style);
                     GetRect(style);
                 });
         });
    // Positions count from 0: the recorded control is 0, so the second request asks for control 1.
    EXPECT_NE(raised.find("control 1"), std::string::npos) << raised;
}

TEST_F(GUILayoutPasses, OnlyContainerTypesMakeGroups)
{
    QorvObject* scrollType = TypeOf(EngineClass("GUILayoutScrollContainer"));
    Container* made =
        VexelEngine_GUILayoutUtility_CreateContainer(reinterpret_cast<System_Type_t*>(scrollType), nullptr);
    // Made without the fixture's New helpers, so it has to be registered by hand to be kept until
    // the test ends.
    KeepTree(made);
    EXPECT_EQ(made->object.klass, EngineClass("GUILayoutScrollContainer"));
    // A new managed object starts zeroed, so true here shows that the scroll container's own
    // constructor ran and not just the allocation.
    EXPECT_TRUE(reinterpret_cast<Scroll*>(made)->allowVerticalScroll);
    const std::string raised = RaisedBy(
        [&]
        {
            // GUILayoutItem is a layout type but not a container, so it cannot hold a group's
            // children and is refused with an argument error.
            VexelEngine_GUILayoutUtility_CreateContainer(
                reinterpret_cast<System_Type_t*>(TypeOf(EngineClass("GUILayoutItem"))), nullptr);
        });
    EXPECT_NE(raised.find("System.ArgumentException"), std::string::npos) << raised;
}

TEST_F(GUILayoutPasses, LayoutCallsOutsideAPassRaiseTheOnGUIError)
{
    // No BeginGUI has run, so the call must raise an error instead of recording into whichever
    // cache happens to be selected.
    const std::string raised = RaisedBy([&] { GetRect(StyleWithMargin(0)); });
    EXPECT_NE(raised.find("System.ArgumentException"), std::string::npos) << raised;
}
} // namespace
