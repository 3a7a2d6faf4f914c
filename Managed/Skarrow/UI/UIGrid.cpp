// Skarrow.UIGrid (UIGrid.decl). onCustomSort, the panel's constrain callback and onReposition are
// script code: after each, the grid is checked again before it is touched, and the children are
// only moved through references checked as they are reached.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UILayoutChildren.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/UIGrid.usages.h"

namespace SkarrowUIGridBodies
{
using Grid = Skarrow_UIGrid_t;
using SkarrowUILayout::TransformList;
using SkarrowUILayout::TransformListOps;

// The enabled flag serves as the grid's schedule: repositionNow switches it on, Update lays out
// once and switches it off again, so an idle grid costs no updates.
void SetEnabled(Grid* grid, bool on)
{
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(grid), on, nullptr);
}

bool Playing()
{
    return VexelEngine_Application_get_isPlaying_Wrapper(nullptr);
}

// The nearest whole multiple of cell (halves of a cell to the even multiple); a cell of 0 or less
// keeps the value.
float Snap(float value, float cell)
{
    // With a cell of 200, 290 is 1.45 cells and goes to 200; 300 is 1.5 cells and goes to 400, but
    // 500 is 2.5 cells and also goes to 400. The test for a positive cell also keeps the division
    // away from zero.
    return cell > 0.0f ? std::nearbyint(value / cell) * cell : value;
}

// Left squared to spare the root, so limits compared with it must be squares too.
float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
} // namespace SkarrowUIGridBodies

using namespace SkarrowUIGridBodies;

extern "C" void Skarrow_UIGrid_ctor(Grid* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->cellWidth = 200.0f;
    self->cellHeight = 200.0f;
}

// Asks for a layout at the grid's next Update. Passing false is ignored and does not withdraw an
// earlier request. Update doesn't look at mReposition; it is the enabling that brings the layout
// about.
extern "C" void Skarrow_UIGrid_set_repositionNow(Grid* self, bool value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!value)
        return;
    self->mReposition = true;
    SetEnabled(self, true);
}

// Gathers the direct children and puts them in layout order; a child's place in this list decides
// its cell. A custom sort runs script code that may destroy the grid, so callers check Alive
// before touching it again.
extern "C" TransformList* Skarrow_UIGrid_GetChildList(Grid* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIGrid_GetChildList);
    qorv::codegen::NullCheck(self);
    TransformList* list = SkarrowUILayout::DirectChildren(
        SkarrowUI::TransformOf(self), self->hideInactive,
        QORV_CLASS("System.Collections.Generic.List<VexelEngine.Transform>"));
    // CellSnap places each child by its own position and not by its index, so sorting would change
    // nothing there.
    if (self->sorting == Skarrow_UIGrid_Sorting_None || self->arrangement == Skarrow_UIGrid_Arrangement_CellSnap)
        return list;
    switch (self->sorting)
    {
    case Skarrow_UIGrid_Sorting_Alphabetic:
        SkarrowUILayout::SortList(list, SkarrowUILayout::CompareNames);
        break;
    case Skarrow_UIGrid_Sorting_Horizontal:
        SkarrowUILayout::SortList(list, SkarrowUILayout::CompareX);
        break;
    case Skarrow_UIGrid_Sorting_Vertical:
        SkarrowUILayout::SortList(list, SkarrowUILayout::CompareYFromTop);
        break;
    default:
        // A delegate takes precedence over the virtual Sort. With neither a delegate nor an
        // override, the children keep the order in which they were gathered, because the base Sort
        // is empty.
        if (self->onCustomSort != nullptr)
            SkarrowUILayout::SortByScript(list, self->onCustomSort);
        else
            qorv::codegen::CallVirtual<void>(self, Skarrow_UIGrid_Sort_Slot, list);
        break;
    }
    return list;
}

// The index counts in layout order, after sorting, and one outside the list gives null. The list
// is gathered and sorted again for each call, so a loop over the children does better with a
// single GetChildList.
extern "C" VexelEngine_Transform_t* Skarrow_UIGrid_GetChild(Grid* self, int32_t index, const QorvMethod*)
{
    TransformList* list = Skarrow_UIGrid_GetChildList(self, nullptr);
    return index >= 0 && index < TransformListOps::Count(list) ? TransformListOps::Get(list, index) : nullptr;
}

// Looks for the same reference and returns its layout index, or -1 when trans is not among the
// gathered children, as can happen to an inactive one under hideInactive.
extern "C" int32_t Skarrow_UIGrid_GetIndex(Grid* self, VexelEngine_Transform_t* trans, const QorvMethod*)
{
    TransformList* list = Skarrow_UIGrid_GetChildList(self, nullptr);
    for (int32_t i = 0; i < TransformListOps::Count(list); ++i)
        if (TransformListOps::Get(list, i) == trans)
            return i;
    return -1;
}

// Parents trans to the grid and lays the children out at once. Its place follows from the sorting,
// and the unnamed flag has no effect. This goes straight to ResetPosition, so neither the panel
// constraint nor onReposition runs, unlike in Reposition.
extern "C" void Skarrow_UIGrid_AddChild_VexelEngine_Transform_Boolean(Grid* self, VexelEngine_Transform_t* trans,
                                                                       bool, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!SkarrowUI::Alive(trans))
        return;
    // Must come before the list is gathered, or the new child would not be in it.
    VexelEngine_Transform_SetParent_VexelEngine_Transform(trans, SkarrowUI::TransformOf(self), nullptr);
    TransformList* list = Skarrow_UIGrid_GetChildList(self, nullptr);
    if (SkarrowUI::Alive(self))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIGrid_ResetPosition_Slot, list);
}

extern "C" void Skarrow_UIGrid_AddChild_VexelEngine_Transform(Grid* self, VexelEngine_Transform_t* trans,
                                                               const QorvMethod*)
{
    Skarrow_UIGrid_AddChild_VexelEngine_Transform_Boolean(self, trans, true, nullptr);
}

// Lays out the remaining children as if t were gone and tells whether it was found. The parent of
// t is left alone, so a later GetChildList can return it again until the caller moves or destroys
// it.
extern "C" bool Skarrow_UIGrid_RemoveChild(Grid* self, VexelEngine_Transform_t* t, const QorvMethod*)
{
    TransformList* list = Skarrow_UIGrid_GetChildList(self, nullptr);
    const int32_t count = TransformListOps::Count(list);
    for (int32_t i = 0; i < count; ++i)
    {
        if (TransformListOps::Get(list, i) != t)
            continue;
        // Closes the gap in the list's own array: removing B from [A, B, C, D] moves C and D down
        // one, clears slot 3 and leaves a size of 3. The cleared slot no longer keeps a transform
        // reachable, and the raised version tells running enumerators that the list changed.
        for (int32_t j = i + 1; j < count; ++j)
            qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(list->_items, j - 1) =
                qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(list->_items, j);
        qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(list->_items, count - 1) = nullptr;
        --list->_size;
        ++list->_version;
        if (SkarrowUI::Alive(self))
            qorv::codegen::CallVirtual<void>(self, Skarrow_UIGrid_ResetPosition_Slot, list);
        return true;
    }
    return false;
}

// Looks up the panel above the grid once. mPanel is set nowhere else here, so a grid moved under
// another panel keeps constraining to the first until Init runs again.
extern "C" void Skarrow_UIGrid_Init(Grid* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIGrid_Init);
    qorv::codegen::NullCheck(self);
    self->mInitDone = true;
    self->mPanel = SkarrowUI::InParents<Skarrow_UIPanel_t>(SkarrowUI::TransformOf(self), QORV_CLASS("Skarrow.UIPanel"));
}

// Does nothing by itself; derived grids override it to order the list in place, and GetChildList
// reaches it through its virtual slot.
extern "C" void Skarrow_UIGrid_Sort(Grid*, TransformList*, const QorvMethod*) {}

// The whole layout pass: initialise if needed, gather and sort, place, constrain to the panel,
// then notify. The later steps depend on the positions set by the earlier ones.
extern "C" void Skarrow_UIGrid_Reposition(Grid* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Covers a call that arrives before Start, since the constraint further down needs mPanel.
    // Outside play mode, or on an inactive object, Init is not run from here.
    if (Playing() && !self->mInitDone &&
        VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(self), nullptr))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIGrid_Init_Slot);
    // The sorted flag is turned into a sorting mode once and then cleared. It selects Alphabetic
    // where no mode is set and does not override a chosen one.
    if (self->sorted)
    {
        self->sorted = false;
        if (self->sorting == Skarrow_UIGrid_Sorting_None)
            self->sorting = Skarrow_UIGrid_Sorting_Alphabetic;
    }
    TransformList* list = Skarrow_UIGrid_GetChildList(self, nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIGrid_ResetPosition_Slot, list);
    if (!SkarrowUI::Alive(self))
        return;
    if (self->keepWithinPanel)
    {
        Skarrow_UIGrid_ConstrainWithinPanel(self, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
    }
    // Comes last, so the callback sees the final layout and nothing here touches the grid after
    // it, even if the callback destroys it.
    SkarrowCallbacks::SafeInvoke<void>(self->onReposition);
}

// x counts the cells along a line and y the lines. Horizontal fills rows and the other arrangement
// columns, with rows going down as negative y. With 3 per line and cells of 200, the sixth child
// has x = 2 and y = 1: (400, -200) in rows, (200, -400) in columns. The child's own z is kept.
extern "C" void Skarrow_UIGrid_ResetPosition(Grid* self, TransformList* list, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIGrid_ResetPosition);
    qorv::codegen::NullCheck(self);
    self->mReposition = false;
    // Springs are used in play mode only; elsewhere the children are placed directly.
    const bool smooth = self->animateSmoothly && Playing();
    int32_t x = 0;
    int32_t y = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
    for (int32_t i = 0; list != nullptr && i < TransformListOps::Count(list); ++i)
    {
        VexelEngine_Transform_t* t = TransformListOps::Get(list, i);
        if (SkarrowUI::Alive(t))
        {
            const Vector3f now = VexelEngine_Transform_get_localPosition(t, nullptr);
            Vector3f pos = now;
            if (self->arrangement == Skarrow_UIGrid_Arrangement_CellSnap)
            {
                pos.x = Snap(pos.x, self->cellWidth);
                pos.y = Snap(pos.y, self->cellHeight);
            }
            else if (self->arrangement == Skarrow_UIGrid_Arrangement_Horizontal)
                pos = Vector3f(self->cellWidth * float(x), -self->cellHeight * float(y), now.z);
            else
                pos = Vector3f(self->cellWidth * float(y), -self->cellHeight * float(x), now.z);
            // The limit is 0.01 units squared. A child closer than that is put in place directly,
            // with no spring started for an invisible move.
            if (smooth && SquaredDistance(now, pos) >= 0.0001f)
            {
                Skarrow_SpringPosition_t* spring =
                    Skarrow_SpringPosition_Begin(SkarrowUI::GameObjectOf(t), pos, 15.0f, nullptr);
                if (spring != nullptr)
                {
                    spring->ignoreTimeScale = true;
                    spring->updateScrollView = true;
                }
            }
            else
                VexelEngine_Transform_set_localPosition(t, pos, nullptr);
        }
        // Taken before x advances, so these are the highest indices used and not counts: five
        // children at 3 per line give maxX = 2 and maxY = 1. The step is outside the Alive test,
        // so a destroyed entry still takes up its cell.
        maxX = maxX > x ? maxX : x;
        maxY = maxY > y ? maxY : y;
        ++x;
        // A maxPerLine of 0 or less never wraps, and all children share one line.
        if (self->maxPerLine > 0 && x >= self->maxPerLine)
        {
            x = 0;
            ++y;
        }
    }
    // The loop already puts the first cell at the origin and grows right and down, which is the
    // top-left layout.
    if (self->pivot == Skarrow_UIWidget_Pivot_TopLeft)
        return;
    // The shift runs from the first cell's origin to the last one's, whatever the size of the
    // children. For the five children above in rows with cells of 200, the spans are 400 and -200,
    // so a fraction of one half on both axes gives 200 and -100.
    const Vector2f po = Skarrow_PLIXMath_PivotFraction(self->pivot, nullptr);
    float fx;
    float fy;
    if (self->arrangement == Skarrow_UIGrid_Arrangement_Horizontal)
    {
        fx = Skarrow_PLIXMath_Mix(0.0f, float(maxX) * self->cellWidth, po.x, nullptr);
        fy = Skarrow_PLIXMath_Mix(-float(maxY) * self->cellHeight, 0.0f, po.y, nullptr);
    }
    else
    {
        fx = Skarrow_PLIXMath_Mix(0.0f, float(maxY) * self->cellWidth, po.x, nullptr);
        fy = Skarrow_PLIXMath_Mix(-float(maxX) * self->cellHeight, 0.0f, po.y, nullptr);
    }
    // After a smooth pass a child may still be on its way to the position its spring aims at, so
    // the spring class is handed over along with the shift.
    SkarrowUILayout::ShiftChildren(SkarrowUI::TransformOf(self), fx, fy, QORV_CLASS("Skarrow.SpringPosition"));
}

// Does nothing without a live panel, such as before Init has run. The grid is not used again after
// the constrain call, whose callback may destroy it; Reposition makes that check for itself.
extern "C" void Skarrow_UIGrid_ConstrainWithinPanel(Grid* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIGrid_ConstrainWithinPanel);
    qorv::codegen::NullCheck(self);
    Skarrow_UIPanel_t* panel = self->mPanel;
    if (!SkarrowUI::Alive(panel))
        return;
    Skarrow_UIPanel_ConstrainTargetToBounds_VexelEngine_Transform_Boolean(panel, SkarrowUI::TransformOf(self), true,
                                                                          nullptr);
    // The constrain callback may have destroyed the panel; its scroll view measures the moved grid
    // again for its bars.
    if (!SkarrowUI::Alive(panel))
        return;
    auto* view = SkarrowUI::ComponentOf<Skarrow_UIScrollView_t>(panel, QORV_CLASS("Skarrow.UIScrollView"));
    if (SkarrowUI::Alive(view))
        qorv::codegen::CallVirtual<void>(view, Skarrow_UIScrollView_SyncBars_Boolean_Slot, true);
}

// This and the next two expose the comparers GetChildList uses for its built-in modes, so that a
// script sorting with them gets the same order.
extern "C" int32_t Skarrow_UIGrid_SortByName(VexelEngine_Transform_t* a, VexelEngine_Transform_t* b, const QorvMethod*)
{
    return SkarrowUILayout::CompareNames(a, b);
}

extern "C" int32_t Skarrow_UIGrid_SortHorizontal(VexelEngine_Transform_t* a, VexelEngine_Transform_t* b,
                                                 const QorvMethod*)
{
    return SkarrowUILayout::CompareX(a, b);
}

extern "C" int32_t Skarrow_UIGrid_SortVertical(VexelEngine_Transform_t* a, VexelEngine_Transform_t* b,
                                               const QorvMethod*)
{
    return SkarrowUILayout::CompareYFromTop(a, b);
}

// Does the first layout at once and then disables the grid until repositionNow is set.
extern "C" void Skarrow_UIGrid_Start(Grid* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Done here regardless of the conditions Reposition puts on its own Init call, so the panel is
    // known before the first layout.
    if (!self->mInitDone)
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIGrid_Init_Slot);
    const bool smooth = self->animateSmoothly;
    // Switched off for this one pass so that children appear in place instead of gliding there
    // from their initial positions; the setting is put back afterwards.
    self->animateSmoothly = false;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIGrid_Reposition_Slot);
    if (!SkarrowUI::Alive(self))
        return;
    self->animateSmoothly = smooth;
    SetEnabled(self, false);
}

extern "C" void Skarrow_UIGrid_Update(Grid* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIGrid_Reposition_Slot);
    if (SkarrowUI::Alive(self))
        SetEnabled(self, false);
}

// Lays the grid out again after an edit outside play mode, provided it is enabled and active. In
// play mode, changed values wait for the next Reposition.
extern "C" void Skarrow_UIGrid_OnValidate(Grid* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Playing() && VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self),
                                                                nullptr) &&
        VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(self), nullptr))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIGrid_Reposition_Slot);
}
