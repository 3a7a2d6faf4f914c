// Skarrow.UITable (UITable.decl). onCustomSort, the panel's constrain callback and onReposition
// are script code: after each, the table is checked again before it is touched, and children are
// only moved through references checked as they are reached.
#include <algorithm>
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UILayoutChildren.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UITable.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/UITable.usages.h"

namespace SkarrowUITableBodies
{
using Table = Skarrow_UITable_t;
using SkarrowUILayout::TransformList;
using SkarrowUILayout::TransformListOps;

// Start and LateUpdate use this to switch the table off once it has been laid out, and
// set_repositionNow uses it to switch it back on.
void SetEnabled(Table* table, bool on)
{
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(table), on, nullptr);
}

// Needs both the component's own flag and an active object hierarchy; Reposition and OnValidate
// ask this before they act.
bool ActiveBehaviour(Table* table)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(table), nullptr) &&
           VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(table), nullptr);
}

// Linear interpolation with the factor clamped to 0..1.
float ClampedLerp(float from, float to, float t)
{
    // The two ends may come in either order, since only the factor is clamped: from 0 to -60 at
    // 0.5 gives -30, which the layout below relies on.
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * t;
}

// Min and max of a box as a cell measures it: the widgets under the child in its own space,
// scaled by its local scale.
struct Cell
{
    Vector3f min;
    Vector3f max;
    Vector3f Center() const { return (min + max) * 0.5f; }
    Vector3f Extents() const { return (max - min) * 0.5f; }
    Vector3f Size() const { return max - min; }
};

// Grows a bound that starts as an empty box at the origin (so it always holds the origin).
void Encapsulate(Cell& bound, const Cell& cell)
{
    // Bounds only grow, and they start from kOrigin. A cell from x 10 to 50 therefore makes its
    // column 0 to 50, which is 50 wide and not 40.
    bound.min = Vector3f(std::min(bound.min.x, cell.min.x), std::min(bound.min.y, cell.min.y),
                         std::min(bound.min.z, cell.min.z));
    bound.max = Vector3f(std::max(bound.max.x, cell.max.x), std::max(bound.max.y, cell.max.y),
                         std::max(bound.max.z, cell.max.z));
}

// Serves both as the starting bound for columns and rows and as the measure of a child that is
// gone, which adds no size.
const Cell kOrigin{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

Cell Measure(VexelEngine_Transform_t* child, bool considerInactive)
{
    if (!SkarrowUI::Alive(child))
        return kOrigin;
    const AABB box = Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_Boolean(child, considerInactive, nullptr);
    // The box is in the child's own space while localPosition is in the table's, so the local
    // scale is applied to make the two comparable. Rotation is not taken into account.
    const Vector3f scale = VexelEngine_Transform_get_localScale(child, nullptr);
    const Vector3f min = box.GetMin();
    const Vector3f max = box.GetMax();
    return Cell{Vector3f(min.x * scale.x, min.y * scale.y, min.z * scale.z),
                Vector3f(max.x * scale.x, max.y * scale.y, max.z * scale.z)};
}

// Places the children of the list in rows and columns (the cell layout of the table).
void LayOut(Table* self, TransformList* list)
{
    // Works in two passes over the same order: the first measures each child and grows its column
    // and row, the second places the children. Placement can't start earlier, because a later
    // child may still widen a column.
    const int32_t n = TransformListOps::Count(list);
    const int32_t columns = self->columns;
    // Zero or fewer columns means one single row that holds all children.
    const int32_t perRow = columns > 0 ? columns : n;
    // Seven children in 3 columns give 7 / 3 + 1 = 3 rows. Six children also give 3, where the
    // last row stays empty and has no effect on placement.
    const int32_t rowCount = columns > 0 ? n / columns + 1 : 1;
    // Cells are stored row by row, so column x of row y sits at y * perRow + x. Both loops must
    // use this same index.
    std::vector<Cell> cells(size_t(rowCount) * size_t(perRow), kOrigin);
    std::vector<Cell> cols(size_t(perRow), kOrigin);
    std::vector<Cell> rows(size_t(rowCount), kOrigin);

    int32_t x = 0;
    int32_t y = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        // The flag is inverted: a table that hides inactive children leaves inactive widgets out
        // of the measure as well.
        const Cell b = Measure(TransformListOps::Get(list, i), !self->hideInactive);
        cells[size_t(y) * size_t(perRow) + size_t(x)] = b;
        Encapsulate(cols[size_t(x)], b);
        Encapsulate(rows[size_t(y)], b);
        // The increment comes first in the condition so that x also advances when there is no
        // column limit. With 3 columns x runs 0, 1, 2 and then wraps.
        if (++x >= columns && columns > 0)
        {
            x = 0;
            ++y;
        }
    }

    const Vector2f po = Skarrow_PLIXMath_PivotFraction(self->cellAlignment, nullptr);
    const Vector2f padding = self->padding;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    x = 0;
    y = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        // These references stay bound to the current cell, so the row height added further down
        // still belongs to the finished row after y has moved on.
        const Cell& b = cells[size_t(y) * size_t(perRow) + size_t(x)];
        const Cell& col = cols[size_t(x)];
        const Cell& row = rows[size_t(y)];
        VexelEngine_Transform_t* child = TransformListOps::Get(list, i);
        // A child that has gone since it was measured is not moved, but the offsets below still
        // advance, so its cell remains as a gap.
        if (SkarrowUI::Alive(child))
        {
            Vector3f pos = VexelEngine_Transform_get_localPosition(child, nullptr);
            const Vector3f ext = b.Extents();
            const Vector3f centre = b.Center();
            // The extent minus the centre puts the left edge at xOffset; the rest adds padding and
            // a share of the column's spare width. A child from -20 to 20 in a column 100 wide,
            // with padding 5 and fraction 0.5, lands at 0 + 20 - 0 - (-30 - 5) = 55, the middle of
            // the 110 wide slot.
            pos.x = xOffset + ext.x - centre.x - (ClampedLerp(0.0f, b.Size().x - col.Size().x, po.x) - padding.x);
            // Downwards, the top edge starts at -yOffset and a fraction of 1 keeps it there apart
            // from padding, while 0 drops it to the row's bottom. With height 20 around the
            // origin, row 50 and padding 4, y is -14 at fraction 1 and -44 at 0. Upwards, the
            // bottom edge is the one that starts at yOffset.
            if (self->direction == Skarrow_UITable_Direction_Down)
                pos.y = -yOffset - ext.y - centre.y + (ClampedLerp(b.Size().y - row.Size().y, 0.0f, po.y) - padding.y);
            else
                pos.y = yOffset + ext.y - centre.y - (ClampedLerp(0.0f, b.Size().y - row.Size().y, po.y) - padding.y);
            VexelEngine_Transform_set_localPosition(child, pos, nullptr);
        }
        // Padding counts on both sides of a cell, so a column of 100 with padding 5 advances by
        // 110.
        xOffset += col.Size().x + 2.0f * padding.x;
        if (++x >= columns && columns > 0)
        {
            x = 0;
            ++y;
            xOffset = 0.0f;
            yOffset += row.Size().y + 2.0f * padding.y;
        }
    }
}
} // namespace SkarrowUITableBodies

using namespace SkarrowUITableBodies;

extern "C" void Skarrow_UITable_ctor(Table* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->hideInactive = true;
}

// Only records the request; the move itself happens in LateUpdate. Passing false does nothing and
// does not cancel a request already made. The table has to be enabled again because Start and
// LateUpdate switch it off.
extern "C" void Skarrow_UITable_set_repositionNow(Table* self, bool value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!value)
        return;
    self->mReposition = true;
    SetEnabled(self, true);
}

extern "C" TransformList* Skarrow_UITable_GetChildList(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITable_GetChildList);
    qorv::codegen::NullCheck(self);
    TransformList* list = SkarrowUILayout::DirectChildren(
        SkarrowUI::TransformOf(self), self->hideInactive,
        QORV_CLASS("System.Collections.Generic.List<VexelEngine.Transform>"));
    switch (self->sorting)
    {
    case Skarrow_UITable_Sorting_None:
        break;
    case Skarrow_UITable_Sorting_Alphabetic:
        SkarrowUILayout::SortList(list, SkarrowUILayout::CompareNames);
        break;
    case Skarrow_UITable_Sorting_Horizontal:
        SkarrowUILayout::SortList(list, SkarrowUILayout::CompareX);
        break;
    case Skarrow_UITable_Sorting_Vertical:
        SkarrowUILayout::SortList(list, SkarrowUILayout::CompareYFromTop);
        break;
    default:
        // This branch takes every sorting value not named above. A script callback wins over the
        // virtual Sort, so an overriding Sort is not called while onCustomSort is set.
        if (self->onCustomSort != nullptr)
            SkarrowUILayout::SortByScript(list, self->onCustomSort);
        else
            qorv::codegen::CallVirtual<void>(self, Skarrow_UITable_Sort_Slot, list);
        break;
    }
    return list;
}

// The base version orders by name, as the alphabetic mode does; a derived table can replace it
// through the slot.
extern "C" void Skarrow_UITable_Sort(Table*, TransformList* list, const QorvMethod*)
{
    if (list != nullptr)
        SkarrowUILayout::SortList(list, SkarrowUILayout::CompareNames);
}

extern "C" void Skarrow_UITable_Init(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITable_Init);
    qorv::codegen::NullCheck(self);
    // Reposition tests this flag so that it does not repeat the panel search. The panel link may
    // end up null and is checked before use.
    self->mInitDone = true;
    self->mPanel = SkarrowUI::InParents<Skarrow_UIPanel_t>(SkarrowUI::TransformOf(self), QORV_CLASS("Skarrow.UIPanel"));
}

extern "C" void Skarrow_UITable_Reposition(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITable_Reposition);
    qorv::codegen::NullCheck(self);
    // Covers a Reposition that arrives before Start: in play mode, an active table finds its panel
    // first.
    if (VexelEngine_Application_get_isPlaying_Wrapper(nullptr) && !self->mInitDone && ActiveBehaviour(self))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UITable_Init_Slot);
    // Cleared before the sort and the callbacks run, so a request they raise leaves the flag set
    // instead of being wiped at the end.
    self->mReposition = false;
    TransformList* list = Skarrow_UITable_GetChildList(self, nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    // An empty table skips the layout but still goes through the panel step and calls
    // onReposition.
    if (TransformListOps::Count(list) > 0)
    {
        // The widget bounds ask the panel link, which knows panels only once the panel class has
        // been initialised in this run of the runtime.
        Skarrow_UIPanel_Statics(QORV_CLASS("Skarrow.UIPanel"));
        LayOut(self, list);
        if (self->pivot != Skarrow_UIWidget_Pivot_TopLeft)
        {
            const Vector2f po = Skarrow_PLIXMath_PivotFraction(self->pivot, nullptr);
            VexelEngine_Transform_t* own = SkarrowUI::TransformOf(self);
            // Measured after LayOut because the size depends on the new positions. For 200 by 100
            // and a pivot fraction of 0.5 each way, the shift values are 100 and -50, the pivot
            // point counted from the top left corner.
            const AABB tb = Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform(own, nullptr);
            const Vector3f size = tb.GetExtent() * 2.0f;
            SkarrowUILayout::ShiftChildren(own, ClampedLerp(0.0f, size.x, po.x), ClampedLerp(-size.y, 0.0f, po.y),
                                           QORV_CLASS("Skarrow.SpringPosition"));
        }
    }
    if (self->keepWithinPanel && SkarrowUI::Alive(self->mPanel))
    {
        // Held in a local so that the steps after the constrain call use the same panel even if
        // script code changes mPanel.
        Skarrow_UIPanel_t* panel = self->mPanel;
        Skarrow_UIPanel_ConstrainTargetToBounds_VexelEngine_Transform_Boolean(panel, SkarrowUI::TransformOf(self),
                                                                              true, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
        // The panel's scroll view measures the moved content again for its bars.
        if (SkarrowUI::Alive(panel))
        {
            auto* view = SkarrowUI::ComponentOf<Skarrow_UIScrollView_t>(panel, QORV_CLASS("Skarrow.UIScrollView"));
            if (SkarrowUI::Alive(view))
                qorv::codegen::CallVirtual<void>(view, Skarrow_UIScrollView_SyncBars_Boolean_Slot, true);
            if (!SkarrowUI::Alive(self))
                return;
        }
    }
    // Comes last, so the callback finds the children in their final places and nothing of the
    // table is touched after it.
    SkarrowCallbacks::SafeInvoke<void>(self->onReposition);
}

// Init runs here even if an early Reposition has already done it, which refreshes the panel link.
// The table then switches itself off until a reposition is requested.
extern "C" void Skarrow_UITable_Start(Table* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    qorv::codegen::CallVirtual<void>(self, Skarrow_UITable_Init_Slot);
    qorv::codegen::CallVirtual<void>(self, Skarrow_UITable_Reposition_Slot);
    if (SkarrowUI::Alive(self))
        SetEnabled(self, false);
}

// Handles one request and then disables the table, also when nothing was pending. The alive check
// is needed because onReposition may have destroyed it.
extern "C" void Skarrow_UITable_LateUpdate(Table* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mReposition)
        qorv::codegen::CallVirtual<void>(self, Skarrow_UITable_Reposition_Slot);
    if (SkarrowUI::Alive(self))
        SetEnabled(self, false);
}

// Lays the table out again outside play mode only; during play, changes go through
// set_repositionNow or a direct Reposition.
extern "C" void Skarrow_UITable_OnValidate(Table* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!VexelEngine_Application_get_isPlaying_Wrapper(nullptr) && ActiveBehaviour(self))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UITable_Reposition_Slot);
}
