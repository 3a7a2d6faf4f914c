// The automatic layout's tree: layout parameters on items and containers, measuring and placing
// along and across a run (collapsed margins, padding, the common scale, stretch weights, rounding),
// scroll containers wider than their room, and the errors of a wrong parameter or a missing entry.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Managed/VexelEngine/Tests/GUILayoutTestFixture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/GUIWrapTextItem.h"

namespace
{
enum
{
    kFixedWidth = VexelEngine_GUILayoutParamKind_fixedWidth,
    kFixedHeight = VexelEngine_GUILayoutParamKind_fixedHeight,
    kMinWidth = VexelEngine_GUILayoutParamKind_minWidth,
    kMaxWidth = VexelEngine_GUILayoutParamKind_maxWidth,
    kMinHeight = VexelEngine_GUILayoutParamKind_minHeight,
    kMaxHeight = VexelEngine_GUILayoutParamKind_maxHeight,
    kStretchWidth = VexelEngine_GUILayoutParamKind_stretchWidth,
    kSpacing = VexelEngine_GUILayoutParamKind_spacing,
    // An alignment kind, which an item accepts and ignores; used to show that a kind without a
    // size changes nothing.
    kAlignMiddle = VexelEngine_GUILayoutParamKind_alignMiddle,
};

using GUILayoutTree = GUILayoutTest;

// A width-kind or height-kind parameter: its value as a float.
struct Option
{
    int32_t kind;
    float value;
};

// Each parameter is applied to the result of the one before it, so minimum and maximum never end
// up crossed and the later value decides.
TEST_F(GUILayoutTree, ParametersSetSizesInOrderAndLaterOnesWin)
{
    struct Case
    {
        const char* name;
        std::vector<Option> options;
        float minWidth, maxWidth;
        int32_t stretchWidth;
    };
    // The item starts at width 0..0 on a stretching style.
    const Case cases[] = {
        {"max 20 then min 30", {{kMaxWidth, 20}, {kMinWidth, 30}}, 30, 30, 0},
        {"min 30 then max 20", {{kMinWidth, 30}, {kMaxWidth, 20}}, 20, 20, 0},
        {"fixed", {{kFixedWidth, 40}}, 40, 40, 0},
        {"min alone raises max and keeps stretching", {{kMinWidth, 15}}, 15, 15, 1},
        {"alignment kinds do nothing", {{kAlignMiddle, 99}}, 0, 0, 1},
    };
    VexelEngine_GUIStyle_t* stretching = StyleWithMargin(0, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<VexelEngine_GUILayoutParam_t*> params;
        for (const Option& o : c.options)
            params.push_back(Param(o.kind, o.value));
        // Built by hand because the fixture's Params takes a braced list, and here the number of
        // parameters varies by case.
        QorvArray* array = qorv::codegen::NewArray(EngineClass("GUILayoutParam"), int32_t(params.size()));
        for (size_t i = 0; i < params.size(); ++i)
            qorv::codegen::ArrayElement<VexelEngine_GUILayoutParam_t*>(array, int32_t(i)) = params[i];
        Item* item = NewItem(0, 0, 0, 0, stretching, array);
        EXPECT_EQ(item->minWidth, c.minWidth);
        EXPECT_EQ(item->maxWidth, c.maxWidth);
        EXPECT_EQ(item->stretchWidth, c.stretchWidth);
    }
    // A null array changes nothing, and a null style becomes GUIStyle.none.
    Item* plain = NewItem(1, 2, 3, 4, nullptr);
    EXPECT_EQ(plain->m_Style, None());
    // Must return without touching the item; the maximum height of 4 from the constructor is still
    // there afterwards.
    VexelEngine_GUILayoutItem_ApplyOptions(plain, nullptr, nullptr);
    EXPECT_EQ(plain->maxHeight, 4.0f);
}

TEST_F(GUILayoutTree, WidthKindsOnAContainerKeepTheHeightPaddingAndTheOtherWayRound)
{
    struct Case
    {
        int32_t kind;
        bool keepWidthPadding, keepHeightPadding;
    };
    // Any width kind, even a minimum or maximum alone, stops the container from keeping its width
    // padding and leaves the height flag on; height kinds do the reverse.
    const Case cases[] = {{kFixedWidth, false, true},  {kMinWidth, false, true},  {kMaxWidth, false, true},
                          {kFixedHeight, true, false}, {kMinHeight, true, false}, {kMaxHeight, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Container* g = NewContainer();
        VexelEngine_GUILayoutContainer_ApplyOptions(g, Params({Param(c.kind, 10)}), nullptr);
        EXPECT_EQ(g->keepWidthPadding, c.keepWidthPadding);
        EXPECT_EQ(g->keepHeightPadding, c.keepHeightPadding);
    }
    Container* spaced = NewContainer();
    // Spacing is read from a boxed int, unlike the sizes, which are boxed floats, and is stored in
    // a float field.
    VexelEngine_GUILayoutContainer_ApplyOptions(spaced, Params({IntParam(kSpacing, 6)}), nullptr);
    EXPECT_EQ(spaced->spacing, 6.0f);
}

TEST_F(GUILayoutTree, ABoxedValueOfTheWrongTypeRaisesTheCastErrorNamingBothTypes)
{
    const std::string raised =
        RaisedBy([&] { NewItem(0, 0, 0, 0, None(), Params({IntParam(kFixedWidth, 10)})); });
    EXPECT_NE(raised.find("System.InvalidCastException"), std::string::npos) << raised;
    EXPECT_NE(raised.find("Int32"), std::string::npos) << raised;
    EXPECT_NE(raised.find("Single"), std::string::npos) << raised;
}

TEST_F(GUILayoutTree, MarginsBetweenChildrenCollapseAndMoveOutToAContainerWithoutStyle)
{
    VexelEngine_GUIStyle_t* four = StyleWithMargin(4);
    struct Case
    {
        const char* name;
        // At the left edge the larger of the container's padding and the first child's margin is
        // used, not their sum: 10 against 4 gives 10, and 2 against 4 gives 4.
        int32_t paddingLeft; // -1: the container has no style
        float firstX;
    };
    const Case cases[] = {{"no style", -1, 0.0f},
                          {"padding 10 wins over margin 4", 10, 10.0f},
                          {"margin 4 wins over padding 2", 2, 4.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Container* row = NewContainer(false);
        if (c.paddingLeft >= 0)
        {
            VexelEngine_GUIStyle_t* style = StyleWithMargin(0);
            PaddingOf(style).m_Left = c.paddingLeft;
            // Set through the property and only after the padding is filled in, because the
            // container may take values from the style at this moment.
            VexelEngine_GUILayoutItem_set_style(AsItem(row), style, nullptr);
        }
        for (int i = 0; i < 3; ++i)
            Add(row, NewItem(50, 50, 20, 20, four));
        // More room than the row needs, but the children's maximum is 50 and they do not stretch,
        // so the positions depend on margins alone.
        LayOut(row, 400, 100);
        EXPECT_EQ(Entry(row, 0)->rect.x, c.firstX);
        // Neighbours share one margin of 4 instead of adding two, so each child starts 50 + 4 = 54
        // after the previous one.
        EXPECT_EQ(Entry(row, 1)->rect.x, c.firstX + 54);
        EXPECT_EQ(Entry(row, 2)->rect.x, c.firstX + 108);
        if (c.paddingLeft < 0)
        {
            // Without a style the outer margins become the container's own, so the first child
            // sits at 0 and the minimum width is 3 * 50 + 2 * 4 = 158.
            EXPECT_EQ(Edges(row->m_Margin).m_Left, 4);
            EXPECT_EQ(Edges(row->m_Margin).m_Right, 4);
            EXPECT_EQ(row->minWidth, 158.0f);
        }
    }
}

TEST_F(GUILayoutTree, RoomLeftAlongTheRunGoesToTheCommonScaleThenToTheStretchWeights)
{
    VexelEngine_GUIStyle_t* plain = StyleWithMargin(0);
    struct Case
    {
        const char* name;
        float width;
        std::vector<std::array<float, 3>> children; // min, max, stretch weight
        std::vector<float> widths;
    };
    // At 130 the maxima take 40, and the other 90 is split 30 and 60 by weight, giving 50 and 80.
    // At 45 the minima sum to 30 and the maxima to 60, so every child goes (45 - 30) / 30 = half
    // way: 15 and 30. At 10 the minima do not fit and the children overflow the row at 10 and 20.
    const Case cases[] = {
        {"surplus split 1:2", 130, {{10, 20, 1}, {10, 20, 2}}, {50, 80}},
        {"no stretching child keeps its maximum", 130, {{10, 20, 0}, {10, 20, 0}}, {20, 20}},
        {"between min and max one scale for all", 45, {{10, 20, 0}, {20, 40, 0}}, {15, 30}},
        {"below the minimum every child stays at its minimum", 10, {{10, 20, 0}, {20, 40, 0}}, {10, 20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Container* row = NewContainer(false);
        for (const auto& child : c.children)
        {
            Item* item = NewItem(child[0], child[1], 10, 10, plain);
            // Set after construction because the shared style does not stretch; the weight is a
            // number, not just on or off.
            item->stretchWidth = int32_t(child[2]);
            Add(row, item);
        }
        LayOut(row, c.width, 50);
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_EQ(Entry(row, int32_t(i))->rect.width, c.widths[i]) << i;
    }
}

TEST_F(GUILayoutTree, PositionsAndSizesAlongTheRunRoundHalfToEven)
{
    struct Case
    {
        float x, width;
        float placedX, placedWidth;
    };
    // Ties go to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2. The size is rounded by
    // itself, not from the rounded ends: 2.5 + 10.5 ends at 13, which would give a width of 11,
    // yet 10 is expected.
    const Case cases[] = {{2.5f, 10.5f, 2, 10}, {3.5f, 11.5f, 4, 12}, {-2.5f, 10.5f, -2, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        Container* row = NewContainer(false);
        Add(row, NewItem(c.width, c.width, 10, 10, StyleWithMargin(0)));
        // Only the width axis is run, and measuring comes first because placing relies on the
        // measured minimum and maximum.
        VexelEngine_GUILayoutContainer_CalcWidth(row, nullptr);
        VexelEngine_GUILayoutContainer_SetHorizontal(row, c.x, c.width, nullptr);
        EXPECT_EQ(Entry(row, 0)->rect.x, c.placedX);
        EXPECT_EQ(Entry(row, 0)->rect.width, c.placedWidth);
    }
}

TEST_F(GUILayoutTree, AnEmptyContainerMeasuresItsPadding)
{
    Container* g = NewContainer();
    VexelEngine_GUIStyle_t* style = StyleWithMargin(0);
    // The first two values add up to the width, 3 + 5 = 8, and the last two to the height, 1 + 2 =
    // 3. With no children, minimum and maximum are the same.
    PaddingOf(style) = RectOffset{3, 5, 1, 2};
    VexelEngine_GUILayoutItem_set_style(AsItem(g), style, nullptr);
    VexelEngine_GUILayoutContainer_CalcWidth(g, nullptr);
    VexelEngine_GUILayoutContainer_CalcHeight(g, nullptr);
    EXPECT_EQ(g->minWidth, 8.0f);
    EXPECT_EQ(g->maxWidth, 8.0f);
    EXPECT_EQ(g->minHeight, 3.0f);
    EXPECT_EQ(g->maxHeight, 3.0f);
}

TEST_F(GUILayoutTree, AVerticalRunStacksHeightsAndGivesEveryChildTheWidth)
{
    Container* column = NewContainer(true);
    // Both children have a margin of 2, so the side margins can move out to the container and the
    // children start at x = 0.
    VexelEngine_GUIStyle_t* two = StyleWithMargin(2, true);
    Item* wide = NewItem(10, 500, 20, 20, two);
    Item* narrow = NewItem(10, 30, 20, 20, StyleWithMargin(2));
    Add(column, wide);
    Add(column, narrow);
    // The 200 of height is more than needed, but neither child may grow beyond 20.
    LayOut(column, 100, 200);
    EXPECT_EQ(wide->rect, Rectf(0, 0, 100, 20)) << "margins moved out to the container";
    EXPECT_EQ(narrow->rect, Rectf(0, 22, 30, 20)) << "clamped to its maximum, 2 below the first";
    // Two heights of 20 and the one shared margin of 2.
    EXPECT_EQ(column->minHeight, 42.0f);
}

TEST_F(GUILayoutTree, ScrollContentWiderThanItsRoomNeedsAHorizontalScrollbar)
{
    Scroll* view = NewScroll();
    Container* view_ = reinterpret_cast<Container*>(view);
    Add(view_, NewItem(500, 500, 100, 100, StyleWithMargin(0)));
    VexelEngine_GUILayoutScrollContainer_CalcWidth(view, nullptr);
    // The real need of the content is remembered separately, because minWidth is capped and would
    // no longer tell whether the content fits.
    EXPECT_EQ(view->calcMinWidth, 500.0f);
    EXPECT_EQ(view->minWidth, 32.0f) << "capped while scrolling is allowed";
    // 500 does not fit into 200, so the view keeps the room it was given while its content is laid
    // out at the full 500 and scrolls.
    VexelEngine_GUILayoutScrollContainer_SetHorizontal(view, 0, 200, nullptr);
    EXPECT_TRUE(view->needsHorizontalScrollbar);
    EXPECT_EQ(view->rect.width, 200.0f);
    EXPECT_EQ(view->clientWidth, 500.0f);
    EXPECT_EQ(Entry(view_, 0)->rect.width, 500.0f);

    // A minimum the parameters set stays.
    Scroll* given = NewScroll();
    // Set before measuring, as a parameter would do it; the cap must not replace a minimum that is
    // already there.
    given->minWidth = 120;
    Add(reinterpret_cast<Container*>(given), NewItem(500, 500, 100, 100, StyleWithMargin(0)));
    VexelEngine_GUILayoutScrollContainer_CalcWidth(given, nullptr);
    EXPECT_EQ(given->minWidth, 120.0f);

    // Content that fits: no scrollbar, the content gets the room.
    Scroll* fits = NewScroll();
    // The content needs only 50 and stretches up to 500, so it fits into 200 and takes all of it.
    Add(reinterpret_cast<Container*>(fits), NewItem(50, 500, 10, 10, StyleWithMargin(0, true)));
    VexelEngine_GUILayoutScrollContainer_CalcWidth(fits, nullptr);
    VexelEngine_GUILayoutScrollContainer_SetHorizontal(fits, 0, 200, nullptr);
    EXPECT_FALSE(fits->needsHorizontalScrollbar);
    EXPECT_EQ(fits->clientWidth, 200.0f);
}

TEST_F(GUILayoutTree, ContentTallerThanItsRoomIsPlacedAgainWithoutTheVerticalScrollbarsWidth)
{
    Scroll* view = NewScroll();
    VexelEngine_GUIStyle_t* bar = StyleWithMargin(0);
    // The bar costs its width plus its left margin, 15 + 2 = 17, which leaves 200 - 17 = 183 for
    // the content.
    Native(bar).fixedWidth = 15;
    MarginOf(bar).m_Left = 2;
    view->verticalScrollbar = bar;
    view->horizontalScrollbar = bar;
    // Stretches in width, so its final width shows the room it was given, and 300 high, so it
    // cannot fit into 100.
    Item* line = NewItem(10, 1000, 300, 300, StyleWithMargin(0, true));
    Add(reinterpret_cast<Container*>(view), line);
    // The height is known only after the widths are placed, so the vertical step has to place the
    // widths a second time. The calls go through virtual slots and reach the scroll container's
    // own versions despite the cast.
    LayOut(reinterpret_cast<Container*>(view), 200, 100);
    EXPECT_EQ(view->clientHeight, 300.0f);
    EXPECT_EQ(view->rect.height, 100.0f);
    EXPECT_EQ(view->clientWidth, 183.0f);
    EXPECT_EQ(line->rect.width, 183.0f);
    // Only the content shrinks; the view's own rectangle keeps the full 200.
    EXPECT_EQ(view->rect.width, 200.0f);
}

TEST_F(GUILayoutTree, AWrappedTextItemTakesItsHeightFromTheWidthItGets)
{
    auto* content = qorv::codegen::New<VexelEngine_GUIContent_t>(EngineClass("GUIContent"));
    VexelEngine_GUIContent_ctor_String(content, qorv::codegen::NewString("words that wrap"), nullptr);
    VexelEngine_GUIStyle_t* style = StyleWithMargin(0, true);
    Native(style).wordWrap = 1;
    auto* wrap = qorv::codegen::New<VexelEngine_GUIWrapTextItem_t>(EngineClass("GUIWrapTextItem"));
    VexelEngine_GUIWrapTextItem_ctor(wrap, style, content, nullptr, nullptr);
    // Replacing the caller's text after construction must not reach the item, since a script may
    // reuse one content object for several controls.
    content->m_Text = qorv::codegen::NewString("changed");
    EXPECT_EQ(qorv::codegen::StringView(wrap->content->m_Text), u"words that wrap") << "the item keeps a copy";
    Container* column = NewContainer(true);
    Add(column, wrap);
    GUIContentRecord measured;
    measured.text = "words that wrap";
    std::vector<float> heights;
    // The same tree is laid out twice, so the second round also shows that the height is measured
    // again and not kept from the first width.
    for (float width : {300.0f, 50.0f})
    {
        LayOut(column, width, 500);
        EXPECT_EQ(wrap->rect.width, width);
        EXPECT_EQ(wrap->rect.height, GetIMGUIModulePtr()->CalcHeight(Native(style), measured, width)) << width;
        heights.push_back(wrap->rect.height);
    }
    EXPECT_GT(heights[1], heights[0]) << "the narrow column wraps the words onto more lines";
}

TEST_F(GUILayoutTree, AskingPastTheLastEntryRaisesAnArgumentErrorWithThePosition)
{
    Container* g = NewContainer();
    Add(g, NewItem(1, 1, 1, 1, None()));
    // The error text names the current event's type, so an event has to be current before the
    // failing call.
    MakeCurrent(EventOf(kInputEventRepaint));
    EXPECT_EQ(VexelEngine_GUILayoutContainer_GetNext(g, nullptr), Entry(g, 0));
    // The first call moved the cursor past the only entry, so this one asks for position 1,
    // counted from 0.
    const std::string raised = RaisedBy([&] { VexelEngine_GUILayoutContainer_GetNext(g, nullptr); });
    EXPECT_NE(raised.find("System.ArgumentException"), std::string::npos) << raised;
    EXPECT_NE(raised.find("control 1"), std::string::npos) << raised;
    EXPECT_NE(raised.find("Repaint"), std::string::npos) << raised;
    VexelEngine_GUILayoutContainer_ResetCursor(g, nullptr);
    // After the reset the walk starts over at the first entry, even though the call before it
    // failed.
    EXPECT_EQ(VexelEngine_GUILayoutContainer_GetNext(g, nullptr), Entry(g, 0));
}

TEST_F(GUILayoutTree, TheDebugTextListsTheEntriesIndented)
{
    Container* g = NewContainer();
    Add(g, NewItem(1, 2, 3, 4, StyleWithMargin(0)));
    const std::string text = qorv::test::Utf8(VexelEngine_GUILayoutContainer_ToString(g, nullptr));
    const size_t newline = text.find('\n');
    ASSERT_NE(newline, std::string::npos) << text;
    // The first line describes the container itself; the entry starts after the line break, four
    // spaces in.
    EXPECT_EQ(text.compare(newline + 1, 4, "    "), 0) << text;
}
} // namespace
