// The recycling table view (Managed/Skarrow/Widgets/TableView.decl) in the running engine: rows of
// a probe data source (SkarrowTests.ProbeTableRows) in a clipping panel of 200 x 150 with its
// scroll view, 30 units per row; touches go through the platform's touch table and the UI event
// system's camera (one world unit per pixel, the screen's centre (512, 384) on the world origin)
// with a replaced clock. The picture test draws a 1,000-row list of sprites and bitmap-font labels
// through the OpenGL ES device after a scripted drag and compares it with a golden image within 1
// per channel (SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead).
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Tests/TouchScriptFeed.h"
#include "Managed/Skarrow/Tests/UIBitmapFontTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Platform/Device/PlatformClock.h"
#include "Platform/Input/TouchTable.h"
#include "Platform/Shell/ShellEvents.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/TableScrollView.h"
#include "Skarrow/TableView.h"
#include "Skarrow/TableViewCellPool.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIDragScrollView.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/ProbeTableRows.h"
#include "SkarrowTests/WidgetRecorder.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Transform.h"

namespace TableViewTesting
{
double g_TableClock = 100.0;
double TableClock()
{
    return g_TableClock;
}

constexpr float kTouchCentreX = 512.0f;
constexpr float kTouchCentreY = 384.0f;

using Cell = Skarrow_ListCell_t;

struct TableParts
{
    GameObject* object = nullptr;
    Skarrow_TableView_t* table = nullptr;
    Skarrow_UIScrollView_t* view = nullptr;
    Skarrow_UIPanel_t* panel = nullptr;
    SkarrowTests_ProbeTableRows_t* rows = nullptr;
};

// The touch, clock and table helpers of both fixtures.
template <class Base> class TableFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        TimeManager::SetClock(nullptr);
        g_TableClock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&TableClock);
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
        m_Root = Base::Make("UI");
        Base::AddPlainPanel(m_Root);
    }
    void TearDown() override
    {
        ResetTouchInputState();
        TimeManager::SetClock(nullptr);
        Base::TearDown();
    }

    // A box of w x h under the root that drags the table's scroll view.
    void MakeDragArea(Skarrow_UIScrollView_t* view, float w, float h)
    {
        GameObject* go = CreateGameObject("Drag Area", "Transform", "BoxCollider", nullptr);
        SetParent(*go->GetTransform(), m_Root->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*go->GetTransform(), Vector3f(0.0f, 0.0f, 5.0f));
        SetLocalScale(*go->GetTransform(), Vector3f(w, h, 1.0f));
        auto* drag = Base::template AddScript<Skarrow_UIDragScrollView_t>(go, Base::GameClass("UIDragScrollView"));
        drag->scrollView = view;
    }
    // An inactive cell prefab: a probe widget of w x h.
    GameObject* MakeProbeCell(const char* name, int32_t w, int32_t h)
    {
        GameObject* go = Base::Make(name);
        auto* widget = Base::template AddScript<Skarrow_UIWidget_t>(go, Base::TestClass("ProbeWidget"));
        Skarrow_UIWidget_SetDimensions(widget, w, h, nullptr);
        go->SetActive(false);
        return go;
    }
    // A table view with a clip region of w x h (a scroll view of the table's own kind when asked)
    // over `count` rows of rowHeight from prefab A (and B for every kindEvery-th row).
    TableParts MakeTable(int32_t count, float w, float h, float rowHeight, GameObject* prefabA,
                         GameObject* prefabB = nullptr, int32_t kindEvery = 0, int32_t layoutMode = 0,
                         bool pullToRefresh = false, GameObject* indicator = nullptr, bool setSource = true)
    {
        TableParts parts;
        parts.object = Base::Make("Table", m_Root);
        parts.panel = Base::template AddScript<Skarrow_UIPanel_t>(parts.object, Base::GameClass("UIPanel"));
        Skarrow_UIPanel_set_depth(parts.panel, 1, nullptr);
        Skarrow_UIPanel_set_clipping(parts.panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
        Skarrow_UIPanel_set_baseClipRegion(parts.panel, Vector4f(0, 0, w, h), nullptr);
        Skarrow_UIPanel_set_clipSoftness(parts.panel, Vector2f(2, 2), nullptr);
        parts.view = Base::template AddScript<Skarrow_UIScrollView_t>(parts.object, Base::GameClass("TableScrollView"));
        parts.view->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Vertical;
        parts.view->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_None;
        parts.table = Base::template AddScript<Skarrow_TableView_t>(parts.object, Base::GameClass("TableView"));
        parts.table->layoutMode = layoutMode;
        parts.table->pullToRefresh = pullToRefresh;
        if (indicator != nullptr)
            parts.table->refreshIndicatorPrefab = Base::template Managed<VexelEngine_GameObject_t>(indicator);
        parts.rows = qorv::codegen::New<SkarrowTests_ProbeTableRows_t>(Base::TestClass("ProbeTableRows"));
        SkarrowTests_ProbeTableRows_ctor(parts.rows, nullptr);
        parts.rows->count = count;
        parts.rows->rowHeight = rowHeight;
        parts.rows->kindEvery = kindEvery;
        parts.rows->prefabA = Base::template Managed<VexelEngine_GameObject_t>(prefabA);
        if (prefabB != nullptr)
            parts.rows->prefabB = Base::template Managed<VexelEngine_GameObject_t>(prefabB);
        if (setSource)
            Skarrow_TableView_SetDataSource(parts.table, Source(parts), nullptr);
        return parts;
    }
    static Skarrow_TableViewDataSource_t* Source(const TableParts& parts)
    {
        return reinterpret_cast<Skarrow_TableViewDataSource_t*>(parts.rows);
    }
    static std::vector<Cell*> Visible(Skarrow_TableView_t* table)
    {
        std::vector<Cell*> cells;
        auto* list = Skarrow_TableView_GetVisibleCells(table, nullptr);
        for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
            cells.push_back(qorv::codegen::ArrayElement<Cell*>(list->_items, i));
        return cells;
    }
    static std::vector<int32_t> VisibleRows(Skarrow_TableView_t* table)
    {
        std::vector<int32_t> rows;
        for (Cell* cell : Visible(table))
            rows.push_back(cell->index);
        return rows;
    }
    static Cell* CellOfRow(Skarrow_TableView_t* table, int32_t row)
    {
        for (Cell* cell : Visible(table))
            if (cell->index == row)
                return cell;
        return nullptr;
    }
    // The scroll view's relative move.
    static void MoveView(Skarrow_UIScrollView_t* view, Vector3f offset)
    {
        qorv::codegen::CallVirtual<void>(view, Skarrow_UIScrollView_MoveBy_Slot, offset);
    }
    static float LocalY(Cell* cell)
    {
        return VexelEngine_Transform_get_localPosition(cell->transform, nullptr).y;
    }
    // One frame of the player after the touch events, the clock moved on first.
    static void TouchFrame(std::vector<TouchEvent> events, double step = 0.02)
    {
        g_TableClock += step;
        std::vector<uint64_t> down;
        for (const TouchEvent& event : events)
            if (event.phase != kTouchEnded && event.phase != kTouchCanceled)
                down.push_back(event.touch);
        SendTouchEvents(events.data(), events.size(), down.data(), down.size());
        RunPlatformInputStep();
        Base::RunFrames(1);
    }
    static TouchEvent Touch(int32_t phase, float x, float y)
    {
        TouchEvent event;
        event.touch = 1;
        event.phase = phase;
        event.location[0] = event.previousLocation[0] = kTouchCentreX + x;
        event.location[1] = event.previousLocation[1] = kTouchCentreY - y;
        event.tapCount = 1;
        return event;
    }
    static void StillFrames(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
            TouchFrame({});
    }

    GameObject* m_Root = nullptr;
};

using TableView = TableFixture<SkarrowUIScreenTest>;

// Rows of 30 in a viewport of 150: the clamped row and each alignment put the row's leading edge
// where the alignment says (0 ignores the offset, 3 applies it); the cell's transform follows.
TEST_F(TableView, ScrollToIndexClampsTheRowAndPlacesItByTheAlignment)
{
    const TableParts t = MakeTable(50, 200, 150, 30, MakeProbeCell("Cell", 180, 30));
    struct Case
    {
        int32_t row, alignment;
        float offset;
        int32_t shown;
        float start;
    };
    const Case cases[] = {{-5, 0, 0, 0, 0},      {53, 0, 0, 49, 120},   {10, 0, 40, 10, 0},
                          {10, 3, 45, 10, 45},   {10, 1, 0, 10, 60},    {10, 2, 0, 10, 120},
                          {49, 0, 0, 49, 120},   {0, 2, 0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("row " + std::to_string(c.row) + " alignment " + std::to_string(c.alignment));
        Skarrow_TableView_ScrollToIndex(t.table, c.row, c.alignment, c.offset, nullptr);
        Cell* cell = CellOfRow(t.table, c.shown);
        ASSERT_NE(cell, nullptr);
        EXPECT_FLOAT_EQ(cell->mainStart, c.start);
        EXPECT_FLOAT_EQ(LocalY(cell), 75.0f - c.start - 15.0f);
        const std::vector<int32_t> rows = VisibleRows(t.table);
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
        EXPECT_GE(rows.front(), 0);
        EXPECT_LE(rows.back(), 49);
        // The viewport is covered from its top to its bottom.
        EXPECT_LE(Visible(t.table).front()->mainStart, 0.0f);
        EXPECT_GE(Visible(t.table).back()->mainEnd, 150.0f);
    }
}

// No rows: nothing shows and nothing is logged; without a data source ScrollToIndex logs one
// error naming the object and changes nothing.
TEST_F(TableView, NoRowsShowNothingAndNoSourceIsAnError)
{
    LogCapture log;
    const TableParts t = MakeTable(0, 200, 150, 30, MakeProbeCell("Cell", 180, 30));
    RunFrames(2);
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
    EXPECT_TRUE(Visible(t.table).empty());
    EXPECT_EQ(Skarrow_TableView_get_CellCount(t.table, nullptr), 0);

    const TableParts bare = MakeTable(5, 200, 150, 30, MakeProbeCell("Cell2", 180, 30), nullptr, 0, 0, false,
                                      nullptr, false);
    Skarrow_TableView_ScrollToIndex(bare.table, 2, 0, 0.0f, nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_TRUE(log.Contains("Table: TableView.ScrollToIndex needs a data source"));
    EXPECT_EQ(Skarrow_TableView_GetVisibleCells(bare.table, nullptr), nullptr);
}

// A looping list of 8 rows: the last row is followed by row 0, and scrolling back from row 0
// brings the last rows in before it.
TEST_F(TableView, ALoopingListWrapsBothWays)
{
    const TableParts t = MakeTable(8, 200, 150, 30, MakeProbeCell("Cell", 180, 30), nullptr, 0, 1);
    EXPECT_TRUE(Skarrow_TableView_get_IsLooping(t.table, nullptr));
    Skarrow_TableView_ScrollToIndex(t.table, 6, 0, 0.0f, nullptr);
    EXPECT_EQ(VisibleRows(t.table), (std::vector<int32_t>{6, 7, 0, 1, 2}));

    Skarrow_TableView_ScrollToIndex(t.table, 0, 0, 0.0f, nullptr);
    MoveView(t.view, Vector3f(0.0f, -45.0f, 0.0f));
    RunFrames(1);
    const std::vector<int32_t> rows = VisibleRows(t.table);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], 6);
    EXPECT_EQ(rows[1], 7);
    EXPECT_EQ(rows[2], 0);

    // On past the end, many times around.
    for (int32_t i = 0; i < 60; ++i)
    {
        MoveView(t.view, Vector3f(0.0f, 17.0f, 0.0f));
        RunFrames(1);
        const std::vector<int32_t> now = VisibleRows(t.table);
        for (size_t k = 1; k < now.size(); ++k)
            EXPECT_EQ(now[k], (now[k - 1] + 1) % 8) << "frame " << i;
    }
}

// Scrolling through 200 rows of two kinds: a free cell is only given again for a row of its own
// kind, free cells wait at twice the screen size, and no more than the visible cells and two more
// exist at any time.
TEST_F(TableView, RecycledCellsAreParkedAndReusedForTheirKindOnly)
{
    const TableParts t = MakeTable(200, 200, 150, 30, MakeProbeCell("CellA", 180, 30), MakeProbeCell("CellB", 180, 30), 4);
    size_t mostVisible = 0;
    int32_t mostCells = 0, framesWithFreeCells = 0;
    for (int32_t i = 0; i < 150; ++i)
    {
        MoveView(t.view, Vector3f(0.0f, 7.0f, 0.0f));
        RunFrames(1);
        mostVisible = std::max(mostVisible, Visible(t.table).size());
        mostCells = std::max(mostCells, Skarrow_TableView_get_CellCount(t.table, nullptr));
        for (Cell* cell : Visible(t.table))
            EXPECT_EQ(cell->kind, cell->index % 4 == 3 ? 1 : 0);
        auto* free = t.table->pool->free;
        framesWithFreeCells += free->_size > 0 ? 1 : 0;
        for (int32_t k = 0; k < free->_size; ++k)
        {
            Cell* cell = qorv::codegen::ArrayElement<Cell*>(free->_items, k);
            EXPECT_EQ(VexelEngine_Transform_get_localPosition(cell->transform, nullptr), Vector3f(2048.0f, 1536.0f, 0.0f));
        }
    }
    EXPECT_EQ(t.rows->wrongKind, 0);
    EXPECT_GE(VisibleRows(t.table).front(), 30);
    EXPECT_LE(mostVisible, 6u);
    EXPECT_LE(mostCells, int32_t(mostVisible) + 2);
    EXPECT_EQ(t.rows->made, mostCells);
    EXPECT_GT(framesWithFreeCells, 0);
}

// A pull past the indicator above row 0 starts one refresh; when the content comes back to rest
// at the indicator the refresh finishes.
TEST_F(TableView, APullPastTheIndicatorRefreshesOnceAndFinishesAtRest)
{
    this->AddEventCamera();
    const TableParts t = MakeTable(20, 200, 150, 30, MakeProbeCell("Cell", 180, 30), nullptr, 0, 0, true,
                                   MakeProbeCell("Indicator", 180, 40));
    auto* recorder = AddScript<SkarrowTests_WidgetRecorder_t>(Make("Recorder"), TestClass("WidgetRecorder"));
    SkarrowTests_WidgetRecorder_Hook(recorder, t.table, nullptr);
    t.view->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_MomentumAndSpring;
    MakeDragArea(t.view, 200, 150);
    RunFrames(1);

    TouchFrame({Touch(kTouchBegan, 0.0f, 20.0f)});
    for (int32_t i = 1; i <= 10; ++i)
        TouchFrame({Touch(kTouchMoved, 0.0f, 20.0f - 20.0f * float(i))});
    EXPECT_EQ(recorder->refreshStarted, 1);
    EXPECT_EQ(recorder->refreshFinished, 0);
    EXPECT_GT(recorder->pulls, 0);
    EXPECT_LT(recorder->lastPull, 0);
    EXPECT_EQ(Skarrow_TableView_get_RefreshState(t.table, nullptr), 2);
    TouchFrame({Touch(kTouchEnded, 0.0f, -180.0f)});
    StillFrames(150);
    EXPECT_EQ(recorder->refreshStarted, 1);
    const AABB bounds = Skarrow_TableView_get_ContentBounds(t.table, nullptr);
    EXPECT_EQ(recorder->refreshFinished, 1) << "at y " << t.object->GetTransform()->GetLocalPosition().y << " pull "
                                            << recorder->lastPull << " bounds " << bounds.m_Center.y << " "
                                            << bounds.m_Extent.y;
    EXPECT_EQ(Skarrow_TableView_get_RefreshState(t.table, nullptr), 0);
}

// A swap with a row out of view ends at once with its callback; a swap of two visible rows moves
// their cells into each other's places and exchanges their rows.
TEST_F(TableView, SwapsEndAtOnceForARowOutOfViewAndExchangeVisibleRows)
{
    const TableParts t = MakeTable(50, 200, 150, 30, MakeProbeCell("Cell", 180, 30));
    auto* recorder = AddScript<SkarrowTests_WidgetRecorder_t>(Make("Recorder"), TestClass("WidgetRecorder"));
    Skarrow_TableView_set_IsAnimating(t.table, true, nullptr);
    Skarrow_TableView_SwapRowsAnimated(t.table, 0, 40, 0.25f, SkarrowTests_WidgetRecorder_DoneAction(recorder, nullptr),
                                       nullptr);
    EXPECT_EQ(recorder->done, 1);
    EXPECT_FALSE(Skarrow_TableView_get_IsAnimating(t.table, nullptr));

    Cell* first = CellOfRow(t.table, 0);
    Cell* second = CellOfRow(t.table, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const float firstY = LocalY(first), secondY = LocalY(second);
    Skarrow_TableView_SwapRowsAnimated(t.table, 0, 1, 0.25f, SkarrowTests_WidgetRecorder_DoneAction(recorder, nullptr),
                                       nullptr);
    EXPECT_TRUE(Skarrow_TableView_get_IsAnimating(t.table, nullptr));
    StillFrames(3);
    EXPECT_EQ(recorder->done, 1);
    EXPECT_LT(LocalY(first), firstY);
    EXPECT_GT(LocalY(first), secondY);
    StillFrames(20);
    EXPECT_EQ(recorder->done, 2);
    EXPECT_FALSE(Skarrow_TableView_get_IsAnimating(t.table, nullptr));
    EXPECT_FLOAT_EQ(LocalY(first), secondY);
    EXPECT_FLOAT_EQ(LocalY(second), firstY);
    EXPECT_EQ(first->index, 1);
    EXPECT_EQ(second->index, 0);
    EXPECT_EQ(VisibleRows(t.table).front(), 0);
}

// The source's change callback reloads from the row it names; a source that has no rows left
// empties the view and its pool.
TEST_F(TableView, TheSourcesChangeReloadsFromItsRowOrEmptiesTheView)
{
    const TableParts t = MakeTable(50, 200, 150, 30, MakeProbeCell("Cell", 180, 30));
    Skarrow_TableViewDataSource_NotifyChanged(Source(t), 20, nullptr);
    EXPECT_EQ(VisibleRows(t.table).front(), 20);
    EXPECT_FLOAT_EQ(t.object->GetTransform()->GetLocalPosition().y, 0.0f);
    t.rows->count = 0;
    Skarrow_TableViewDataSource_NotifyChanged(Source(t), 20, nullptr);
    EXPECT_TRUE(Visible(t.table).empty());
    EXPECT_EQ(Skarrow_TableView_get_CellCount(t.table, nullptr), 0);
    t.rows->count = 3;
    Skarrow_TableViewDataSource_NotifyChanged(Source(t), 1, nullptr);
    EXPECT_EQ(VisibleRows(t.table), (std::vector<int32_t>{0, 1, 2})) << "a short list is laid from its top";
    EXPECT_FLOAT_EQ(CellOfRow(t.table, 0)->mainStart, 0.0f);
}

// An animated jump to a visible row springs its leading edge to the viewport's top; a jump to a
// row out of view springs by the rows in between; each ends with its callback.
TEST_F(TableView, AnAnimatedJumpSpringsTheRowIntoPlaceAndCallsBack)
{
    const TableParts t = MakeTable(50, 200, 150, 30, MakeProbeCell("Cell", 180, 30));
    auto* recorder = AddScript<SkarrowTests_WidgetRecorder_t>(Make("Recorder"), TestClass("WidgetRecorder"));
    Skarrow_TableView_ScrollToRowAnimated(t.table, 2, 0, SkarrowTests_WidgetRecorder_DoneAction(recorder, nullptr),
                                          nullptr);
    EXPECT_TRUE(Skarrow_TableView_get_IsAnimating(t.table, nullptr));
    StillFrames(120);
    EXPECT_EQ(recorder->done, 1);
    EXPECT_FALSE(Skarrow_TableView_get_IsAnimating(t.table, nullptr));
    EXPECT_NEAR(t.object->GetTransform()->GetLocalPosition().y, 60.0f, 0.2f);
    EXPECT_EQ(VisibleRows(t.table).front(), 1) << "row 1 ends on the top edge";

    Skarrow_TableView_ScrollToRowAnimated(t.table, 12, 0, SkarrowTests_WidgetRecorder_DoneAction(recorder, nullptr),
                                          nullptr);
    StillFrames(120);
    EXPECT_EQ(recorder->done, 2);
    EXPECT_NEAR(t.object->GetTransform()->GetLocalPosition().y, 60.0f + 30.0f * float(12 - 6), 0.2f);
    EXPECT_EQ(VisibleRows(t.table).back(), 12) << "rows 7 to 12 came in below row 6";
}

// The source destroys the table's object while it fills a row, once during a rebuild and once
// during the passes of a frame: the view stops where it is, and nothing else breaks.
TEST_F(TableView, ASourceThatDestroysTheViewWhileFillingARowStopsIt)
{
    for (const bool duringPasses : {false, true})
    {
        SCOPED_TRACE(duringPasses ? "during the passes" : "during a rebuild");
        const TableParts t = MakeTable(50, 200, 150, 30, MakeProbeCell("Cell", 180, 30));
        t.rows->doomed = Managed<VexelEngine_GameObject_t>(t.object);
        t.rows->doomedRow = duringPasses ? 5 : 13;
        if (duringPasses)
        {
            MoveView(t.view, Vector3f(0.0f, 20.0f, 0.0f));
            RunFrames(2);
        }
        else
            Skarrow_TableView_ScrollToIndex(t.table, 10, 0, 0.0f, nullptr);
        EXPECT_FALSE(SkarrowTools::Alive(t.table));
        RunFrames(2);
    }
}

// ---- The picture

constexpr int32_t kTableFrameWidth = 160;
constexpr int32_t kTableFrameHeight = 120;

// A drag of 300 pixels up over 15 frames, then the touch released where it stopped.
constexpr char kDragScript[] = "# a drag up the 1,000-row list\n"
                               "1 touch began 1 512 424\n"
                               "2 touch moved 1 512 404\n"
                               "3 touch moved 1 512 384\n"
                               "4 touch moved 1 512 364\n"
                               "5 touch moved 1 512 344\n"
                               "6 touch moved 1 512 324\n"
                               "7 touch moved 1 512 304\n"
                               "8 touch moved 1 512 284\n"
                               "9 touch moved 1 512 264\n"
                               "10 touch moved 1 512 244\n"
                               "11 touch moved 1 512 224\n"
                               "12 touch moved 1 512 204\n"
                               "13 touch moved 1 512 184\n"
                               "14 touch moved 1 512 164\n"
                               "15 touch moved 1 512 144\n"
                               "16 touch moved 1 512 124\n"
                               "17 touch ended 1 512 124\n";

class TableViewGLES : public TableFixture<SkarrowUIBitmapFontTest>
{
protected:
    // Plays the script: each tick delivers its touches (screen pixels), then runs one frame; the
    // most cells alive and the most visible at any frame.
    void Play(const std::vector<ShellEvent>& events, int32_t ticks, Skarrow_TableView_t* table)
    {
        TouchScriptFeed feed(events);
        for (int32_t tick = 0; tick < ticks; ++tick)
        {
            g_TableClock += 0.02;
            feed.Feed(tick);
            RunFrames(1);
            m_MostCells = std::max(m_MostCells, Skarrow_TableView_get_CellCount(table, nullptr));
            m_MostVisible = std::max(m_MostVisible, Visible(table).size());
        }
    }
    // An inactive row prefab: a slate background sprite of 130 x 22 and a label over it.
    GameObject* MakeRowPrefab()
    {
        GameObject* go = Make("Row");
        AddSprite("Background", go, "Back", 0, 0, 130, 22, 1);
        Skarrow_UILabel_t* label = AddFontLabel("Label", go, "Row", 0, 0, 110, 12);
        Skarrow_UIWidget_set_depth(reinterpret_cast<Skarrow_UIWidget_t*>(label), 2, nullptr);
        go->SetActive(false);
        return go;
    }

    int32_t m_MostCells = 0;
    size_t m_MostVisible = 0;
};

// 1,000 rows of 24 in a viewport of 140 x 100, dragged up by a script and left to come to rest:
// at most the visible cells and two more exist, and the rows at rest match the golden image.
TEST_F(TableViewGLES, AThousandRowsDraggedByAScriptKeepFewCellsAndRestAsTheGoldenImage)
{
    MakeFont();
    this->AddEventCamera();
    const TableParts t = MakeTable(1000, 140, 100, 24, MakeRowPrefab());
    t.view->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_MomentumAndSpring;
    MakeDragArea(t.view, 140, 100);
    RunFrames(1);
    EXPECT_EQ(VisibleRows(t.table).front(), 0);

    std::vector<ShellEvent> events;
    ASSERT_TRUE(ParseShellEvents(kDragScript, events));
    Play(events, 200, t.table);
    EXPECT_GT(VisibleRows(t.table).front(), 12) << "the drag and its momentum carried the list on";
    EXPECT_LE(m_MostVisible, 6u);
    EXPECT_LE(m_MostCells, int32_t(m_MostVisible) + 2);
    EXPECT_EQ(t.rows->wrongKind, 0);

    Image frame(kTableFrameWidth, kTableFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kTableFrameWidth, kTableFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("TableViewGLES.png")), 0);
}
} // namespace TableViewTesting
