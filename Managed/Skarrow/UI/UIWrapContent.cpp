// Skarrow.UIWrapContent (UIWrapContent.decl). onInitializeItem is script code that may destroy the
// component, the panel or any item: the wrap pass walks the children by index with a re-check of
// the component and of each item after every call.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UILayoutChildren.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/ComponentQueries.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWrapContent.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/UIWrapContent.usages.h"

namespace SkarrowUIWrapContentBodies
{
using WrapBehaviour = Skarrow_UIWrapContent_t;
using SkarrowUI::Alive;
using SkarrowUILayout::TransformList;
using SkarrowUILayout::TransformListOps;

// Rounds halves to the even whole number; a value beyond the int range (an item size of 0) is 0.
int32_t WrapRoundToInt(float v)
{
    // Widening to double keeps both int limits in the next test exact; as a float, 2147483647
    // becomes 2147483648 and would let an overflowing value reach the cast. In the default
    // rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(double(v));
    // Casting NaN, an infinity or an out-of-range value to int32_t is undefined, so the test has
    // to come before the cast.
    return std::isfinite(r) && r >= -2147483648.0 && r <= 2147483647.0 ? int32_t(r) : 0;
}

// The children in child order, sorted by the comparison, then laid out again.
template <class Compare> void WrapSortChildren(WrapBehaviour* self, QorvClass* listClass, Compare&& compare)
{
    // On success this also refreshes mTrans, which the next step needs; on failure the old list
    // and the item positions stay as they were.
    if (!Skarrow_UIWrapContent_CacheScrollView(self, nullptr))
        return;
    TransformList* list = SkarrowUILayout::DirectChildren(self->mTrans, false, listClass);
    SkarrowUILayout::SortList(list, compare);
    // The list is stored before the reset because ResetChildPositions reads mChildren. Its order
    // also fixes the index that UpdateItem later passes on for each item.
    self->mChildren = list;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIWrapContent_ResetChildPositions_Slot);
}

// Moves t by the row's span when the new place stands for an index inside the range; answers the
// distance of the (possibly only proposed) place from the centre along the axis.
float WrapRecycle(WrapBehaviour* self, VexelEngine_Transform_t* t, int32_t index, float span, float center, bool& allInRange,
              bool& alive)
{
    // p is a copy, so the shift below is only a proposal until set_localPosition writes it back.
    Vector3f p = VexelEngine_Transform_get_localPosition(t, nullptr);
    float& axis = self->mHorizontal ? p.x : p.y;
    axis += span;
    const float d = axis - center;
    // The place divided by the item size gives the index in the endless row: with size 100, an
    // axis value of -300 gives -3. Rows that run downwards therefore count 0, -1, -2, and their
    // limits have to be given as negative numbers.
    const int32_t real = WrapRoundToInt(axis / float(self->itemSize));
    // Equal limits mean no limit at all, not a range of one index.
    if (self->minIndex == self->maxIndex || (self->minIndex <= real && real <= self->maxIndex))
    {
        // The move comes before the call because UpdateItem reads the position back to work out
        // the index it reports.
        VexelEngine_Transform_set_localPosition(t, p, nullptr);
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIWrapContent_UpdateItem_Slot, t, index);
        // Only the component is re-checked here; the item may be gone as well, and the caller
        // tests it again before using it.
        alive = Alive(self);
    }
    else
        allInRange = false;
    return d;
}
} // namespace SkarrowUIWrapContentBodies

using namespace SkarrowUIWrapContentBodies;

extern "C" void Skarrow_UIWrapContent_ctor(WrapBehaviour* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIWrapContent_ctor);
    qorv::codegen::NullCheck(self);
    self->itemSize = 100;
    self->cullContent = true;
    // While this is set, WrapContent also reports items that need no move, so that the first pass
    // initialises them too. Start clears it.
    self->mFirstTime = true;
    self->mChildren = TransformListOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.Transform>"));
}

extern "C" void Skarrow_UIWrapContent_Start(WrapBehaviour* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIWrapContent_Start);
    qorv::codegen::NullCheck(self);
    // The sort has to come first: it fills mTrans, mPanel, mScroll and mChildren, without which
    // the wrap pass returns at once.
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIWrapContent_SortBasedOnScrollMovement_Slot);
    if (!Alive(self))
        return;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIWrapContent_WrapContent_Slot);
    if (!Alive(self))
        return;
    if (Alive(self->mScroll) && Alive(self->mPanel))
    {
        // The panel is hooked up only after the first pass, so a clipping move reaches OnMove once
        // the items have been sorted and placed.
        auto* handler =
            qorv::codegen::New<Skarrow_UIPanel_OnClippingMoved_t>(QORV_CLASS("Skarrow.UIPanel/OnClippingMoved"));
        Skarrow_UIPanel_OnClippingMoved_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                             reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UIWrapContent::OnMove")),
                                             nullptr);
        // This is an assignment, not a combination: a handler that the panel already held is
        // replaced.
        self->mPanel->onClipMove = handler;
    }
    self->mFirstTime = false;
}

// The panel argument is ignored because the pass works with the cached mPanel. The call goes
// through the slot, so an override of WrapContent is honoured.
extern "C" void Skarrow_UIWrapContent_OnMove(WrapBehaviour* self, Skarrow_UIPanel_t*, const QorvMethod*)
{
    qorv::codegen::CallVirtual<void>(qorv::codegen::NullCheck(self), Skarrow_UIWrapContent_WrapContent_Slot);
}

extern "C" void Skarrow_UIWrapContent_SortBasedOnScrollMovement(WrapBehaviour* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIWrapContent_SortBasedOnScrollMovement);
    qorv::codegen::NullCheck(self);
    QorvClass* listClass = QORV_CLASS("System.Collections.Generic.List<VexelEngine.Transform>");
    // The cache call must be evaluated first, since it is what brings mHorizontal up to date. If
    // it fails, the vertical branch is taken, where WrapSortChildren asks again and leaves without
    // sorting.
    const bool horizontal = Skarrow_UIWrapContent_CacheScrollView(self, nullptr) && self->mHorizontal;
    if (horizontal)
        WrapSortChildren(self, listClass, SkarrowUILayout::CompareX);
    else
        WrapSortChildren(self, listClass, SkarrowUILayout::CompareYFromTop);
}

extern "C" void Skarrow_UIWrapContent_SortAlphabetically(WrapBehaviour* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIWrapContent_SortAlphabetically);
    WrapSortChildren(qorv::codegen::NullCheck(self), QORV_CLASS("System.Collections.Generic.List<VexelEngine.Transform>"),
                 SkarrowUILayout::CompareNames);
}

extern "C" bool Skarrow_UIWrapContent_CacheScrollView(WrapBehaviour* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIWrapContent_CacheScrollView);
    qorv::codegen::NullCheck(self);
    self->mTrans = SkarrowUI::TransformOf(self);
    self->mPanel = SkarrowUI::InParents<Skarrow_UIPanel_t>(self->mTrans, QORV_CLASS("Skarrow.UIPanel"));
    self->mScroll = Alive(self->mPanel) ? SkarrowUI::ComponentOf<Skarrow_UIScrollView_t>(
                                              self->mPanel, QORV_CLASS("Skarrow.UIScrollView"))
                                        : nullptr;
    if (!Alive(self->mScroll))
    {
        // A reference that failed the liveness test is replaced with a plain null.
        self->mScroll = nullptr;
        return false;
    }
    switch (self->mScroll->scrollAxes)
    {
    case Skarrow_UIScrollView_ScrollAxes_Horizontal: self->mHorizontal = true; return true;
    case Skarrow_UIScrollView_ScrollAxes_Vertical: self->mHorizontal = false; return true;
    // Any other axis setting answers false, so nothing is sorted, yet mPanel and mScroll stay
    // cached and mHorizontal keeps its former value.
    default: return false;
    }
}

extern "C" void Skarrow_UIWrapContent_ResetChildPositions(WrapBehaviour* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The walk holds on to this list, so a callback that sorts again and replaces mChildren does
    // not change what is being walked.
    TransformList* children = self->mChildren;
    for (int32_t i = 0; children != nullptr && i < TransformListOps::Count(children); ++i)
    {
        VexelEngine_Transform_t* t = TransformListOps::Get(children, i);
        if (!Alive(t))
            continue;
        // With an item size of 100 the items land at 0, 100, 200 in a horizontal row and at 0,
        // -100, -200 in a vertical one.
        const float step = float(i * self->itemSize);
        VexelEngine_Transform_set_localPosition(
            t, self->mHorizontal ? Vector3f(step, 0.0f, 0.0f) : Vector3f(0.0f, -step, 0.0f), nullptr);
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIWrapContent_UpdateItem_Slot, t, i);
        if (!Alive(self))
            return;
    }
}

extern "C" void Skarrow_UIWrapContent_WrapContent(WrapBehaviour* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIWrapContent_WrapContent);
    qorv::codegen::NullCheck(self);
    // Both are found by the sort at start; without them there is nothing to wrap against.
    if (!Alive(self->mPanel) || !Alive(self->mScroll) || !Alive(self->mTrans) || self->mChildren == nullptr)
        return;
    const bool horizontal = self->mHorizontal;
    // Half the length of the whole row: 6 items of 100 give extents 300 and span 600. An item at
    // -350 from the centre is past -300, so it moves by +600 and ends up at 250 on the other side.
    const float extents = float(self->itemSize) * float(TransformListOps::Count(self->mChildren)) * 0.5f;
    const float span = extents * 2.0f;
    QorvArray* world = Skarrow_UIPanel_get_worldCorners(self->mPanel, nullptr);
    if (world == nullptr || qorv::codegen::ArrayLength(world) < 4)
        return;
    Vector3f corners[4];
    // The corners are brought into the space of mTrans, the parent of the items, so that they can
    // be compared with the items' local positions.
    for (int32_t i = 0; i < 4; ++i)
        corners[i] = VexelEngine_Transform_InverseTransformPoint(
            self->mTrans, qorv::codegen::ArrayElement<Vector3f>(world, i), nullptr);
    const Vector3f center = (corners[0] + corners[2]) * 0.5f;
    const float centerAxis = horizontal ? center.x : center.y;
    // The visible range is widened by one item size at both ends, so an item that is only partly
    // outside stays active.
    const float lo = (horizontal ? corners[0].x : corners[0].y) - float(self->itemSize);
    const float hi = (horizontal ? corners[2].x : corners[2].y) + float(self->itemSize);
    bool allInRange = true;
    // The count is read anew on each round because a callback may have changed or replaced the
    // list.
    for (int32_t i = 0; i < TransformListOps::Count(self->mChildren); ++i)
    {
        VexelEngine_Transform_t* t = TransformListOps::Get(self->mChildren, i);
        if (!Alive(t))
            continue;
        const Vector3f pos = VexelEngine_Transform_get_localPosition(t, nullptr);
        float d = (horizontal ? pos.x : pos.y) - centerAxis;
        bool alive = true;
        // An item moves by one span at most in each pass; one that lies further out needs more
        // passes.
        if (d < -extents)
            d = WrapRecycle(self, t, i, span, centerAxis, allInRange, alive);
        else if (d > extents)
            d = WrapRecycle(self, t, i, -span, centerAxis, allInRange, alive);
        else if (self->mFirstTime)
        {
            qorv::codegen::CallVirtual<void>(self, Skarrow_UIWrapContent_UpdateItem_Slot, t, i);
            alive = Alive(self);
        }
        if (!alive)
            return;
        if (!Alive(self->mPanel) || !Alive(self->mTrans) || self->mChildren == nullptr)
            return;
        if (self->cullContent && Alive(t))
        {
            const Vector2f clip = Skarrow_UIPanel_get_clipOffset(self->mPanel, nullptr);
            const Vector3f own = VexelEngine_Transform_get_localPosition(self->mTrans, nullptr);
            // d is a distance from the centre, while lo and hi are places in the space of mTrans.
            // The clip offset less this transform's own position shifts d to such a place: clip
            // 200, own 50 and d 30 give 180.
            d += horizontal ? clip.x - own.x : clip.y - own.y;
            VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(t);
            // An item being pressed keeps its active state, so that culling does not switch it off
            // under the finger.
            if (!Skarrow_UICamera_IsPressed(go, nullptr))
                Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean_Boolean(go, d > lo && d < hi, false,
                                                                                  nullptr);
            // Switching an object on or off can run script code, hence another check before the
            // next round.
            if (!Alive(self) || self->mChildren == nullptr)
                return;
        }
    }
    // Set when the index limits refused at least one move in this pass, and cleared when every
    // move was allowed.
    if (Alive(self->mScroll))
        self->mScroll->keepInsidePanel = !allInRange;
}

extern "C" void Skarrow_UIWrapContent_UpdateItem(WrapBehaviour* self, VexelEngine_Transform_t* item, int32_t index,
                                                 const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->onInitializeItem == nullptr || !Alive(item))
        return;
    const Vector3f pos = VexelEngine_Transform_get_localPosition(item, nullptr);
    // The axis comes from the scroll view here, not from mHorizontal; without a live scroll view x
    // is used.
    const bool vertical = Alive(self->mScroll) && Skarrow_UIScrollView_get_movesVertically(self->mScroll, nullptr);
    const int32_t real = WrapRoundToInt((vertical ? pos.y : pos.x) / float(self->itemSize));
    // The callback receives two numbers: index is the item's fixed place in mChildren, real its
    // current place in the endless row. Item 2 of 6, moved one span up the axis from 200, reports
    // index 2 and real 8.
    qorv::codegen::InvokeDelegate<void, VexelEngine_GameObject_t*, int32_t, int32_t>(
        reinterpret_cast<QorvDelegate*>(self->onInitializeItem), SkarrowUI::GameObjectOf(item), index, real);
}

extern "C" void Skarrow_UIWrapContent_OnValidate(WrapBehaviour* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // A reversed range collapses to equal limits, which WrapRecycle reads as unlimited: 5 and 3
    // become 5 and 5.
    if (self->maxIndex < self->minIndex)
        self->maxIndex = self->minIndex;
}
