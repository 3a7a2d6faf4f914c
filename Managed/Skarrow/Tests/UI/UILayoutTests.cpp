// The UI toolkit's fixed-cell grid and table layouts in the running engine
// (Managed/Skarrow/UI/UIGrid.decl, UITable.decl): children under a laid-out object, measured by the
// widgets on them, placed at start and on request.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/TweenScale.h"
#include "Skarrow/UITweener.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScrollBar.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UITable.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/LayoutProbe.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace SkarrowUILayoutTests
{
using Grid = Skarrow_UIGrid_t;
using Table = Skarrow_UITable_t;

// A local position in the parent's space. Expected values are compared on x and y only; the same
// pair also carries a table case's padding and a child's starting place.
struct XY
{
    float x;
    float y;
};

// Shared helpers for the layout tests. A test builds a host and its children, sets the layout's
// fields, lets a frame run or calls Reposition, and then compares local positions.
class UIToolkitLayouts : public SkarrowUIScreenTest
{
protected:
    static VexelEngine_Transform_t* T(GameObject* go) { return Managed<VexelEngine_Transform_t>(go->GetTransform()); }
    // Reads the position relative to the parent, so expected values do not depend on where the
    // layout object itself stands.
    static Vector3f Pos(GameObject* go) { return VexelEngine_Transform_get_localPosition(T(go), nullptr); }
    // Also writes z as 0, so any depth the object had is lost.
    static void Place(GameObject* go, float x, float y)
    {
        VexelEngine_Transform_set_localPosition(T(go), Vector3f(x, y, 0.0f), nullptr);
    }
    // The cast is unchecked: C has to be a component type derived from Behaviour. The tests use
    // the flag to see whether a layout is still pending.
    template <class C> static bool Enabled(C* c)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(c), nullptr);
    }
    static void SetActive(GameObject* go, bool on)
    {
        VexelEngine_GameObject_SetActive_Wrapper(Managed<VexelEngine_GameObject_t>(go), on, nullptr);
    }
    // Named children "c0", "c1", ... under the parent.
    static std::vector<GameObject*> Children(GameObject* parent, int32_t count)
    {
        // Numbering starts at 0 on every call, so a second call under the same parent would repeat
        // the names. A test that adds children later names them itself. Creation order and name
        // order agree up to ten children.
        std::vector<GameObject*> made;
        for (int32_t i = 0; i < count; ++i)
            made.push_back(Make(("c" + std::to_string(i)).c_str(), parent));
        return made;
    }
    // A top-left widget of that size on the child: it spans from the origin rightward and downward.
    static void Sized(GameObject* child, int32_t w, int32_t h)
    {
        // Each call adds another widget, so call this once per child.
        auto* widget = AddScript<Skarrow_UIWidget_t>(child, TestClass("ProbeWidget"));
        Skarrow_UIWidget_set_rawPivot(widget, Skarrow_UIWidget_Pivot_TopLeft, nullptr);
        Skarrow_UIWidget_SetDimensions(widget, w, h, nullptr);
    }
    static void ExpectAt(const std::vector<GameObject*>& children, const std::vector<XY>& want, const char* what)
    {
        // Guards the indexing below. A failed ASSERT leaves only this helper; the calling test
        // goes on with its next statement.
        ASSERT_EQ(children.size(), want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i)
        {
            const Vector3f p = Pos(children[i]);
            EXPECT_FLOAT_EQ(p.x, want[i].x) << what << " child " << i;
            EXPECT_FLOAT_EQ(p.y, want[i].y) << what << " child " << i;
        }
    }
};

// Every case lays out five children in cells of 100 x 50. Rows grow downward, so y falls by 50 per
// row.
TEST_F(UIToolkitLayouts, GridPlacesChildrenInRowsOrColumnsAroundThePivot)
{
    struct Case
    {
        const char* what;
        int32_t arrangement;
        // Children per row when horizontal, per column when vertical; 0 puts them all in one line.
        int32_t maxPerLine;
        int32_t pivot;
        // One entry per child, in creation order.
        std::vector<XY> want;
    };
    // The pivot shift follows from the last column and row used. Five children at two per line
    // reach column 1 and row 2, an extent of 100 x 100. The centre pivot moves everything by half
    // of it, so the first child goes from (0, 0) to (-50, 50); the bottom-right pivot moves by all
    // of it, to (-100, 100).
    const Case cases[] = {
        {"horizontal, 2 per line, top left", Skarrow_UIGrid_Arrangement_Horizontal, 2, Skarrow_UIWidget_Pivot_TopLeft,
         {{0, 0}, {100, 0}, {0, -50}, {100, -50}, {0, -100}}},
        {"horizontal, 2 per line, centre", Skarrow_UIGrid_Arrangement_Horizontal, 2, Skarrow_UIWidget_Pivot_Center,
         {{-50, 50}, {50, 50}, {-50, 0}, {50, 0}, {-50, -50}}},
        {"vertical, 3 per line", Skarrow_UIGrid_Arrangement_Vertical, 3, Skarrow_UIWidget_Pivot_TopLeft,
         {{0, 0}, {0, -50}, {0, -100}, {100, 0}, {100, -50}}},
        {"horizontal, no limit", Skarrow_UIGrid_Arrangement_Horizontal, 0, Skarrow_UIWidget_Pivot_TopLeft,
         {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}}},
        {"vertical, no limit", Skarrow_UIGrid_Arrangement_Vertical, 0, Skarrow_UIWidget_Pivot_TopLeft,
         {{0, 0}, {0, -50}, {0, -100}, {0, -150}, {0, -200}}},
        {"horizontal, 2 per line, bottom right", Skarrow_UIGrid_Arrangement_Horizontal, 2,
         Skarrow_UIWidget_Pivot_BottomRight, {{-100, 100}, {0, 100}, {-100, 50}, {0, 50}, {-100, 0}}},
    };
    for (const Case& c : cases)
    {
        GameObject* host = Make("Grid");
        auto* grid = AddScript<Grid>(host, GameClass("UIGrid"));
        // The settings and the children have to be in place before the frame runs, because the
        // grid lays itself out when it starts.
        grid->arrangement = c.arrangement;
        grid->maxPerLine = c.maxPerLine;
        grid->pivot = c.pivot;
        grid->cellWidth = 100.0f;
        grid->cellHeight = 50.0f;
        const std::vector<GameObject*> children = Children(host, 5);
        RunFrames(1);
        ExpectAt(children, c.want, c.what);
        // A grid switches itself off once its layout is done, so a disabled grid means nothing is
        // pending.
        EXPECT_FALSE(Enabled(grid)) << c.what;
    }
}

TEST_F(UIToolkitLayouts, GridCellSnapRoundsHalvesToTheEvenCellAndKeepsAnAxisWithoutCells)
{
    GameObject* host = Make("Grid");
    auto* grid = AddScript<Grid>(host, GameClass("UIGrid"));
    // In this mode a child goes to the cell nearest its own position instead of the next free one,
    // so two children may share a column and the sorting does not affect the result.
    grid->arrangement = Skarrow_UIGrid_Arrangement_CellSnap;
    grid->sorting = Skarrow_UIGrid_Sorting_Alphabetic;
    grid->cellWidth = 100.0f;
    // A cell height of 0 gives y nothing to snap to, so each child keeps its y, here 37 and -12.5.
    grid->cellHeight = 0.0f;
    GameObject* b = Make("b", host);
    GameObject* a = Make("a", host);
    // Both are exact halves: 150 / 100 = 1.5 rounds to 2 and 250 / 100 = 2.5 also rounds to 2, so
    // both children land on x 200. Rounding halves upward would put the second at 300.
    Place(b, 150.0f, 37.0f);
    Place(a, 250.0f, -12.5f);
    RunFrames(1);
    ExpectAt({b, a}, {{200, 37}, {200, -12.5f}}, "snap");

    grid->cellHeight = 100.0f;
    // Just off the half, the nearest cell wins: 1.49 gives 1 and 1.51 gives 2. Negative halves go
    // to the even cell too: -0.5 gives 0 and -2.5 gives -2, hence y -200.
    Place(b, 149.0f, 151.0f);
    Place(a, -50.0f, -250.0f);
    // The direct call lays out at once, so no frame is needed before the check.
    Skarrow_UIGrid_Reposition(grid, nullptr);
    ExpectAt({b, a}, {{100, 200}, {0, -200}}, "snap both axes");
}

TEST_F(UIToolkitLayouts, GridSortsAndSkipsInactiveChildrenButShiftsThemWithThePivot)
{
    GameObject* host = Make("Grid");
    auto* grid = AddScript<Grid>(host, GameClass("UIGrid"));
    grid->cellWidth = 100.0f;
    grid->cellHeight = 50.0f;
    grid->sorting = Skarrow_UIGrid_Sorting_Alphabetic;
    // Created out of name order, so that creation order would give different cells from the
    // alphabetic one.
    GameObject* c = Make("c", host);
    GameObject* a = Make("a", host);
    GameObject* b = Make("b", host);
    RunFrames(1);
    ExpectAt({a, b, c}, {{0, 0}, {100, 0}, {200, 0}}, "by name");
    ASSERT_EQ(Skarrow_UIGrid_GetIndex(grid, T(c), nullptr), 2);
    EXPECT_EQ(Skarrow_UIGrid_GetChild(grid, 0, nullptr), T(a));
    // Valid indices are 0 to 2; one past the end answers null.
    EXPECT_EQ(Skarrow_UIGrid_GetChild(grid, 3, nullptr), nullptr);

    grid->hideInactive = true;
    // The right pivot shifts x by the full extent and y by half. With a single row the y extent is
    // 0, so only x changes.
    grid->pivot = Skarrow_UIWidget_Pivot_Right;
    SetActive(a, false);
    // An x that is no multiple of the cell width shows that a gets no cell of its own and is only
    // shifted: 7 - 100 = -93.
    Place(a, 7.0f, 0.0f);
    Skarrow_UIGrid_Reposition(grid, nullptr);
    // b and c take two cells (maxX 1): the right pivot moves every child, a included, by 100.
    ExpectAt({b, c, a}, {{-100, 0}, {0, 0}, {-93, 0}}, "inactive skipped");
    // An inactive child is not in the grid's list while hideInactive is set, so it has no index.
    EXPECT_EQ(Skarrow_UIGrid_GetIndex(grid, T(a), nullptr), -1);

    grid->pivot = Skarrow_UIWidget_Pivot_TopLeft;
    // With b out of the list c takes cell 0, and the top-left pivot adds no shift. If b still
    // counted, c would stand at 100.
    EXPECT_TRUE(Skarrow_UIGrid_RemoveChild(grid, T(b), nullptr));
    ExpectAt({c}, {{0, 0}}, "after removing b");
    // The inactive a is not in the list, so there is nothing to remove.
    EXPECT_FALSE(Skarrow_UIGrid_RemoveChild(grid, T(a), nullptr));
}

TEST_F(UIToolkitLayouts, GridRepositionNowFalseKeepsAPendingLayout)
{
    GameObject* host = Make("Grid");
    auto* grid = AddScript<Grid>(host, GameClass("UIGrid"));
    grid->cellWidth = 10.0f;
    // Lets the start layout pass while the grid is still empty. From here on, only a request can
    // switch the grid on again.
    RunFrames(1);
    ASSERT_FALSE(Enabled(grid));
    const std::vector<GameObject*> children = Children(host, 2);
    // Off its cell on purpose: the move from 55 to 0 proves that the later layout really ran.
    Place(children[0], 55.0f, 0.0f);
    // With nothing pending, false must not switch the grid on.
    Skarrow_UIGrid_set_repositionNow(grid, false, nullptr);
    EXPECT_FALSE(Enabled(grid));
    Skarrow_UIGrid_set_repositionNow(grid, true, nullptr);
    // False does not withdraw the request made just before; the grid stays enabled and lays out in
    // the next frame.
    Skarrow_UIGrid_set_repositionNow(grid, false, nullptr);
    EXPECT_TRUE(Enabled(grid));
    RunFrames(1);
    ExpectAt(children, {{0, 0}, {10, 0}}, "laid out");
    EXPECT_FALSE(Enabled(grid));
}

TEST_F(UIToolkitLayouts, GridAnimatesOnlyAfterTheFirstLayout)
{
    GameObject* host = Make("Grid");
    auto* grid = AddScript<Grid>(host, GameClass("UIGrid"));
    grid->cellWidth = 100.0f;
    grid->animateSmoothly = true;
    const std::vector<GameObject*> children = Children(host, 2);
    // The first layout places the children directly even though smooth animation is asked for.
    RunFrames(1);
    ExpectAt(children, {{0, 0}, {100, 0}}, "first layout is immediate");
    // The setting has to survive that immediate first layout, or later ones would not animate.
    EXPECT_TRUE(grid->animateSmoothly);

    // Only the second child is moved off its cell, so only that one has a way to travel.
    Place(children[1], 0.0f, 0.0f);
    Skarrow_UIGrid_Reposition(grid, nullptr);
    auto* spring = SkarrowUI::ComponentOf<Skarrow_SpringPosition_t>(T(children[1]), GameClass("SpringPosition"));
    // Stops the test here if no spring was added, since the lines below read through the pointer.
    ASSERT_NE(spring, nullptr);
    EXPECT_FLOAT_EQ(spring->target.x, 100.0f);
    EXPECT_EQ(spring->strength, 15.0f);
    EXPECT_TRUE(spring->ignoreTimeScale);
    // No frame has run since Reposition, so the spring has its target of 100 but the child has not
    // moved yet.
    EXPECT_FLOAT_EQ(Pos(children[1]).x, 0.0f);
    // The first child already stands in its cell, so it gets no spring.
    EXPECT_EQ(SkarrowUI::ComponentOf<Skarrow_SpringPosition_t>(T(children[0]), GameClass("SpringPosition")), nullptr);
}

TEST_F(UIToolkitLayouts, TableColumnsTakeTheirWidestCellWithPadding)
{
    struct Case
    {
        const char* what;
        // Cells per row; 0 keeps all children in one row.
        int32_t columns;
        std::vector<int32_t> widths;
        // Added on both sides of each cell. With widths 100 and 50 and a padding of 4, the first
        // child starts at 4, the second at 4 + 100 + 4 + 4 = 112 and the third at 112 + 50 + 4 + 4
        // = 170.
        XY padding;
        // Where a cell's content sits within its column and row. In a column 100 wide, a child 40
        // wide aligned to the right starts at 60.
        int32_t alignment;
        std::vector<XY> want;
    };
    const Case cases[] = {
        {"one row with padding", 0, {100, 50, 80}, {4, 2}, Skarrow_UIWidget_Pivot_TopLeft,
         {{4, -2}, {112, -2}, {170, -2}}},
        {"two columns, five children", 2, {100, 100, 100, 100, 100}, {0, 0}, Skarrow_UIWidget_Pivot_TopLeft,
         {{0, 0}, {100, 0}, {0, -20}, {100, -20}, {0, -40}}},
        {"top-right alignment", 1, {100, 40}, {0, 0}, Skarrow_UIWidget_Pivot_TopRight, {{0, 0}, {60, -20}}},
    };
    for (const Case& c : cases)
    {
        GameObject* host = Make("Table");
        auto* table = AddScript<Table>(host, GameClass("UITable"));
        table->columns = c.columns;
        table->padding = Vector2f(c.padding.x, c.padding.y);
        table->cellAlignment = c.alignment;
        const std::vector<GameObject*> children = Children(host, int32_t(c.widths.size()));
        // The table measures the widgets, so they need their sizes before the frame runs. All are
        // 20 high, which makes each row step -20 when there is no padding.
        for (size_t i = 0; i < children.size(); ++i)
            Sized(children[i], c.widths[i], 20);
        RunFrames(1);
        ExpectAt(children, c.want, c.what);
        EXPECT_FALSE(Enabled(table)) << c.what;
    }
}

TEST_F(UIToolkitLayouts, TableRowsGoUpAndInactiveChildrenLeaveNoGap)
{
    GameObject* host = Make("Table");
    auto* table = AddScript<Table>(host, GameClass("UITable"));
    table->columns = 1;
    // Going up, a row's origin is the sum of the heights so far: 20 for the first row, 20 + 30 =
    // 50 for the second.
    table->direction = Skarrow_UITable_Direction_Up;
    const std::vector<GameObject*> children = Children(host, 2);
    Sized(children[0], 100, 20);
    Sized(children[1], 100, 30);
    RunFrames(1);
    // A cell's widgets span downward from its origin: the first row's bottom edge sits at 0.
    ExpectAt(children, {{0, 20}, {0, 50}}, "upward");

    table->direction = Skarrow_UITable_Direction_Down;
    // Back to a single row, so that a gap left by the inactive child would show in x.
    table->columns = 0;
    GameObject* third = Make("c2", host);
    Sized(third, 80, 20);
    SetActive(children[1], false);
    Skarrow_UITable_Reposition(table, nullptr);
    // Right behind the first child, which is 100 wide. Had the inactive second child kept its
    // place, this would be 200.
    EXPECT_FLOAT_EQ(Pos(third).x, 100.0f);
    EXPECT_FLOAT_EQ(Pos(third).y, 0.0f);
}

TEST_F(UIToolkitLayouts, TablePivotShiftGoesToSpringTargetsAndRepositionNowFalseDoesNothing)
{
    GameObject* host = Make("Table");
    auto* table = AddScript<Table>(host, GameClass("UITable"));
    table->pivot = Skarrow_UIWidget_Pivot_Center;
    const std::vector<GameObject*> children = Children(host, 2);
    Sized(children[0], 100, 20);
    Sized(children[1], 100, 20);
    auto* spring = AddScript<Skarrow_SpringPosition_t>(children[1], GameClass("SpringPosition"));
    // Disabled so that the spring does not move the child itself during the frame; the table still
    // finds the component and shifts its target.
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(spring), false, nullptr);
    spring->target = Vector3f(0.0f, 0.0f, 0.0f);
    RunFrames(1);
    // The widgets span 200 x 20: the centre moves everything by (-100, +10).
    ExpectAt({children[0]}, {{-100, 10}}, "centre");
    // The table placed this child at x 100, behind the first one. The pivot shift went to the
    // spring's target instead, from (0, 0) to (-100, 10).
    ExpectAt({children[1]}, {{100, 0}}, "spring child keeps its place");
    EXPECT_FLOAT_EQ(spring->target.x, -100.0f);
    EXPECT_FLOAT_EQ(spring->target.y, 10.0f);

    // The layout has already run, so false leaves the table off; only true asks for another.
    Skarrow_UITable_set_repositionNow(table, false, nullptr);
    EXPECT_FALSE(Enabled(table));
    Skarrow_UITable_set_repositionNow(table, true, nullptr);
    EXPECT_TRUE(Enabled(table));
    RunFrames(1);
    EXPECT_FALSE(Enabled(table));
}

TEST_F(UIToolkitLayouts, TableOrdersChildrenByNameOrPosition)
{
    struct Case
    {
        const char* what;
        int32_t sorting;
        // Where child i ends up, as the index of its cell.
        std::vector<int32_t> cell;
    };
    // Children "c0" at y 0, "b1" at y 5, "a2" at y -5, x 30, 10, 20.
    const Case cases[] = {
        {"none", Skarrow_UITable_Sorting_None, {0, 1, 2}},
        {"alphabetic", Skarrow_UITable_Sorting_Alphabetic, {2, 1, 0}},
        {"horizontal", Skarrow_UITable_Sorting_Horizontal, {2, 0, 1}},
        {"vertical", Skarrow_UITable_Sorting_Vertical, {1, 0, 2}},
        {"custom without a comparison sorts by name", Skarrow_UITable_Sorting_Custom, {2, 1, 0}},
    };
    for (const Case& c : cases)
    {
        GameObject* host = Make("Table");
        auto* table = AddScript<Table>(host, GameClass("UITable"));
        // No comparison is assigned in any case, which is what makes the custom case fall back to
        // names.
        table->sorting = c.sorting;
        // Names run against creation order, so alphabetic sorting gives the reverse of no sorting.
        const char* names[] = {"c0", "b1", "a2"};
        // Sorting by position reads these starting places, so they are set before the frame. By x
        // the order is b1 (10), a2 (20), c0 (30), which gives cells 2, 0, 1 for the children as
        // created. Vertical sorting puts the highest y first: b1 (5), c0 (0), a2 (-5), which gives
        // 1, 0, 2.
        const XY at[] = {{30, 0}, {10, 5}, {20, -5}};
        std::vector<GameObject*> children;
        for (int32_t i = 0; i < 3; ++i)
        {
            children.push_back(Make(names[i], host));
            Sized(children.back(), 10, 10);
            Place(children.back(), at[i].x, at[i].y);
        }
        RunFrames(1);
        // One row of cells 10 wide without padding, so x divided by 10 is the cell index.
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(Pos(children[size_t(i)]).x, 10.0f * float(c.cell[size_t(i)])) << c.what << " " << names[i];
    }
}

TEST_F(UIToolkitLayouts, KeepWithinPanelMovesTheLayoutIntoTheClipRegion)
{
    struct Case
    {
        const char* what;
        bool table;
        bool keep;
    };
    const Case cases[] = {{"grid", false, true}, {"table", true, true}, {"grid left alone", false, false}};
    for (const Case& c : cases)
    {
        GameObject* panelGo = Make("Panel");
        auto* panel = AddScript<Skarrow_UIPanel_t>(panelGo, GameClass("UIPanel"));
        Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
        // The region is given as centre and size, so it spans -50 to 50 on both axes.
        Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0.0f, 0.0f, 100.0f, 100.0f), nullptr);
        GameObject* host = Make("Layout", panelGo);
        // Far outside the region, so the layout has to move to satisfy the check; the case without
        // keepWithinPanel stays here.
        Place(host, 200.0f, 0.0f);
        const std::vector<GameObject*> children = Children(host, 1);
        Sized(children[0], 40, 40);
        if (c.table)
            AddScript<Table>(host, GameClass("UITable"))->keepWithinPanel = c.keep;
        else
            AddScript<Grid>(host, GameClass("UIGrid"))->keepWithinPanel = c.keep;
        RunFrames(1);
        // The 40-wide cell spans 0..40 to the right of the layout's origin; the clip region ends at 50.
        const float x = Pos(host).x;
        // Any x from -50 to 10 keeps the cell inside, so the check is a range and not one exact
        // place.
        if (c.keep)
        {
            EXPECT_LE(x + 40.0f, 50.0f + 0.01f) << c.what;
            EXPECT_GE(x, -50.0f) << c.what;
        }
        else
            EXPECT_FLOAT_EQ(x, 200.0f) << c.what;
    }
}

// A layout inside a scroll view that keeps itself within the panel refreshes the view's bars: three
// 100-high cells fill the 300-high view, six need half of it.
TEST_F(UIToolkitLayouts, KeepWithinPanelRefreshesTheScrollViewsBars)
{
    for (const bool table : {false, true})
    {
        GameObject* viewGo = Make("View");
        auto* panel = AddScript<Skarrow_UIPanel_t>(viewGo, GameClass("UIPanel"));
        Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
        // Centred on the origin, so the view reaches from 150 at the top to -150 at the bottom.
        Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0.0f, 0.0f, 300.0f, 300.0f), nullptr);
        auto* view = AddScript<Skarrow_UIScrollView_t>(viewGo, GameClass("UIScrollView"));
        view->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Vertical;
        GameObject* barGo = Make("Bar");
        // The component is a UIScrollBar, held through its progress bar base because the fields
        // set below belong to that type. It is cast back where the handle size is read.
        auto* bar = AddScript<Skarrow_UIProgressBar_t>(barGo, GameClass("UIScrollBar"));
        GameObject* fg = Make("Foreground", barGo);
        auto* fgWidget = AddScript<Skarrow_UIWidget_t>(fg, TestClass("ProbeWidget"));
        Skarrow_UIWidget_SetDimensions(fgWidget, 20, 200, nullptr);
        Skarrow_UIProgressBar_set_foregroundWidget(bar, fgWidget, nullptr);
        bar->mFill = Skarrow_UIProgressBar_FillDirection_TopToBottom;
        view->verticalBar = bar;
        GameObject* host = Make("Layout", viewGo);
        // The layout's origin sits on the view's top edge, so three cells run from 150 down to
        // -150 and fill it exactly.
        Place(host, -50.0f, 150.0f);
        std::vector<GameObject*> children = Children(host, 3);
        for (GameObject* child : children)
            Sized(child, 100, 100);
        // Only the pointer of the layout under test is set; the other stays null, and the branch
        // on table below picks the right one.
        Grid* grid = nullptr;
        Table* layout = nullptr;
        if (table)
        {
            layout = AddScript<Table>(host, GameClass("UITable"));
            layout->columns = 1;
            layout->keepWithinPanel = true;
        }
        else
        {
            grid = AddScript<Grid>(host, GameClass("UIGrid"));
            grid->cellWidth = 100.0f;
            grid->cellHeight = 100.0f;
            grid->maxPerLine = 1;
            grid->keepWithinPanel = true;
        }
        // The handle shows the visible share of the content: 300 of 300 gives 1.
        RunFrames(2);
        auto* scrollBar = reinterpret_cast<Skarrow_UIScrollBar_t*>(bar);
        EXPECT_FLOAT_EQ(Skarrow_UIScrollBar_get_handleSize(scrollBar, nullptr), 1.0f) << table;
        // Continues the names from c2, so the new children follow the first three.
        for (int32_t i = 3; i < 6; ++i)
        {
            GameObject* child = Make(("c" + std::to_string(i)).c_str(), host);
            Sized(child, 100, 100);
        }
        // No frame runs: only the layout can have told the view.
        if (table)
            Skarrow_UITable_Reposition(layout, nullptr);
        else
            Skarrow_UIGrid_Reposition(grid, nullptr);
        // Six cells are 600 high, and 300 of 600 gives 0.5. A view that had not been told would
        // still show 1.
        EXPECT_FLOAT_EQ(Skarrow_UIScrollBar_get_handleSize(scrollBar, nullptr), 0.5f) << table;
    }
}

// A scale tween with updateTable lays the table above out again after it writes its value; without
// a table above it switches the refresh off.
TEST_F(UIToolkitLayouts, AScaleTweenWithUpdateTableLaysTheTableOutAgain)
{
    for (const bool withTable : {true, false})
    {
        GameObject* host = Make("Layout");
        std::vector<GameObject*> children = Children(host, 2);
        for (GameObject* child : children)
            Sized(child, 100, 100);
        if (withTable)
            AddScript<Table>(host, GameClass("UITable"))->columns = 1;
        // The table finishes its own layout and goes idle here, so a later change of position has
        // to come from the tween.
        RunFrames(2);
        if (withTable)
            ExpectAt(children, {{0.0f, 0.0f}, {0.0f, -100.0f}}, "laid out");
        auto* tween = AddScript<Skarrow_TweenScale_t>(children[0], GameClass("TweenScale"));
        // Both ends are the same, so every value the tween writes is 2 and the result does not
        // depend on how far it has run.
        tween->from = Vector3f(2.0f, 2.0f, 2.0f);
        tween->to = Vector3f(2.0f, 2.0f, 2.0f);
        tween->updateTable = true;
        reinterpret_cast<Skarrow_UITweener_t*>(tween)->duration = 10.0f;
        RunFrames(3);
        // The flag stays on with a table above and is cleared without one.
        EXPECT_EQ(tween->updateTable, withTable);
        // The doubled first cell is 200 high.
        if (withTable)
        {
            // The first cell is 100 x 2 = 200 high, so the second row moves from -100 to -200.
            EXPECT_FLOAT_EQ(Pos(children[1]).y, -200.0f);
        }
    }
}

TEST_F(UIToolkitLayouts, CustomSortingRunsTheScriptOrderAndEveryLayoutCallsOnReposition)
{
    for (bool table : {false, true})
    {
        // The record is shared by both passes, so the table pass must not see the grid's calls.
        SkarrowTestRecord::Calls().clear();
        GameObject* host = Make("Layout");
        auto* probe = AddScript<SkarrowTests_LayoutProbe_t>(host, TestClass("LayoutProbe"));
        GameObject* a = Make("a", host);
        GameObject* b = Make("b", host);
        GameObject* c = Make("c", host);
        for (GameObject* child : {a, b, c})
            Sized(child, 10, 10);
        if (table)
        {
            auto* layout = AddScript<Table>(host, GameClass("UITable"));
            layout->sorting = Skarrow_UITable_Sorting_Custom;
            // Both delegates have to be assigned before the frame, because the start layout is the
            // one that sorts and notifies.
            layout->onCustomSort = SkarrowTests_LayoutProbe_ReverseOrder(probe, nullptr);
            layout->onReposition = SkarrowTests_LayoutProbe_TableRepositioned(probe, nullptr);
        }
        else
        {
            auto* layout = AddScript<Grid>(host, GameClass("UIGrid"));
            // Matches the 10-wide widgets, so the grid's fixed cells and the table's measured ones
            // give the same x values.
            layout->cellWidth = 10.0f;
            layout->sorting = Skarrow_UIGrid_Sorting_Custom;
            layout->onCustomSort = SkarrowTests_LayoutProbe_ReverseOrder(probe, nullptr);
            layout->onReposition = SkarrowTests_LayoutProbe_GridRepositioned(probe, nullptr);
        }
        RunFrames(1);
        const char* what = table ? "table" : "grid";
        // Each child's own y is passed back as the expected one, so only x is checked: the
        // reversed order c, b, a at 0, 10, 20.
        ExpectAt({c, b, a}, {{0, Pos(c).y}, {10, Pos(b).y}, {20, Pos(a).y}}, what);
        const std::string& calls = SkarrowTestRecord::Calls();
        EXPECT_NE(calls.find("cmp;"), std::string::npos) << what;
        // The marker is 13 characters long, so this checks that it is the last entry, after all
        // comparisons.
        EXPECT_EQ(calls.substr(calls.size() - 13), "repositioned;") << what;
        // The first occurrence is also the last entry, so the layout notified exactly once.
        EXPECT_EQ(calls.find("repositioned;"), calls.size() - 13) << what;
    }
}
} // namespace SkarrowUILayoutTests
