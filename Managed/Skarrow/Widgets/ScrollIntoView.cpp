// Skarrow.ExpandableList, ScrollIntoView and DelayedScrollRoutine (ScrollIntoView.decl).
//
// C and E are the row's collapsed and expanded heights, S the list's selected index (-1 for none),
// i the row's index, L the limit y and H the height of the panel's base clip region.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/DelayedScrollRoutine.h"
#include "Skarrow/ExpandableList.h"
#include "Skarrow/ScrollIntoView.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/ScrollIntoView.usages.h"

using qorv::codegen::NullCheck;
using Row = Skarrow_ScrollIntoView_t;

namespace
{
// Works out where a list row will lie after switching between its collapsed and expanded heights,
// and scrolls the panel if that place passes the upper or lower limit. EnsureVisible computes the
// edges and hands them to ScrollUpTo or ScrollDownTo. These allow for another expanded row and end
// in ScrollBy, either at once or a few steps later through the coroutine. The rows share the
// list's selected index, which EnsureVisible sets from an expanded row.
float LocalYOf(void* component)
{
    return VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(static_cast<VexelEngine_Component_t*>(component)),
                                                   nullptr)
        .y;
}

// Gives -1 for a missing list as well as for no selection, so callers need one test for both.
int32_t SelectedOf(Row* self)
{
    return SkarrowUI::Alive(self->list) ? self->list->selectedIndex : -1;
}

bool AnyRowExpanded(Row* self)
{
    return SkarrowUI::Alive(self->list) && Skarrow_ExpandableList_get_AnyExpanded(self->list, nullptr);
}
} // namespace

// --- ExpandableList ------------------------------------------------------------------------------------

extern "C" void Skarrow_ExpandableList_ctor(Skarrow_ExpandableList_t* self, const QorvMethod*)
{
    NullCheck(self)->selectedIndex = -1;
}

extern "C" bool Skarrow_ExpandableList_get_AnyExpanded(Skarrow_ExpandableList_t* self, const QorvMethod*)
{
    QorvArray* rows = NullCheck(self)->rows;
    if (rows == nullptr)
        return false;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(rows); ++i)
    {
        Row* row = qorv::codegen::ArrayElement<Row*>(rows, i);
        if (SkarrowUI::Alive(row) && Skarrow_ScrollIntoView_get_IsExpanded(row, nullptr))
            return true;
    }
    return false;
}

// --- ScrollIntoView -------------------------------------------------------------------------------------

extern "C" void Skarrow_ScrollIntoView_Start(Row* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScrollIntoView_Start);
    NullCheck(self);
    // A panel that is already set is kept; the parents are searched only without one.
    if (!SkarrowUI::Alive(self->panel))
        self->panel = SkarrowUI::InParents<Skarrow_UIPanel_t>(SkarrowUI::TransformOf(self), QORV_CLASS("Skarrow.UIPanel"));
}

extern "C" bool Skarrow_ScrollIntoView_get_IsCollapsed(Row* self, const QorvMethod*)
{
    NullCheck(self);
    // A row without a live widget counts as collapsed, and so never as expanded.
    if (!SkarrowUI::Alive(self->rowWidget))
        return true;
    // Any height other than C counts as expanded, including one halfway through a change.
    return Skarrow_UIWidget_get_height(self->rowWidget, nullptr) == self->collapsedHeight;
}

extern "C" bool Skarrow_ScrollIntoView_get_IsExpanded(Row* self, const QorvMethod*)
{
    return !Skarrow_ScrollIntoView_get_IsCollapsed(self, nullptr);
}

extern "C" void Skarrow_ScrollIntoView_ScrollBy(Row* self, float delta, const QorvMethod*)
{
    Skarrow_UIPanel_t* panel = NullCheck(self)->panel;
    if (!SkarrowUI::Alive(panel))
        return;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(panel);
    Vector3f position = VexelEngine_Transform_get_localPosition(transform, nullptr);
    position.y += delta;
    VexelEngine_Transform_set_localPosition(transform, position, nullptr);
    Vector2f offset = Skarrow_UIPanel_get_clipOffset(panel, nullptr);
    // The clip offset moves against the panel, so the content scrolls while the clip window stays
    // in place. A delta of 30 takes the panel from y 100 to 130 and the offset from 0 to -30;
    // their sum stays 100.
    offset.y -= delta;
    Skarrow_UIPanel_set_clipOffset(panel, offset, nullptr);
}

extern "C" void Skarrow_ScrollIntoView_EnsureVisible(Row* self, const QorvMethod*)
{
    NullCheck(self);
    if (!SkarrowUI::Alive(self->panel))
        return;
    const float collapsed = float(self->collapsedHeight);
    const float expanded = float(self->expandedHeight);
    const bool isCollapsed = Skarrow_ScrollIntoView_get_IsCollapsed(self, nullptr);
    const float half = (expanded - collapsed) * 0.5f;
    const float ownY = LocalYOf(self);
    // The centre and height are those of the opposite state, with the row's top edge held still.
    // For C = 100, E = 300 and a collapsed row at y 0, the centre is -100 and the height 300: the
    // row spans -250 to 50, and 50 was its top before.
    const float centre = isCollapsed ? ownY - half : ownY + half;
    const float height = isCollapsed ? expanded : collapsed;
    const float panelY = LocalYOf(self->panel);
    const float limit = self->limitY;
    const float clipHeight = Skarrow_UIPanel_get_baseClipRegion(self->panel, nullptr).w;
    const float bottom = panelY + centre - height * 0.5f;
    // The lower limit is L - H. With L = 400 and H = 800 it is -400, so a bottom at -450 calls for
    // a scroll.
    if (bottom < limit - clipHeight)
        Skarrow_ScrollIntoView_ScrollUpTo(self, bottom, limit - clipHeight, nullptr);
    const float top = panelY + centre + height * 0.5f;
    const int32_t selected = SelectedOf(self);
    if (selected != -1 && selected < self->index)
    {
        // When an expanded row before this one collapses, this row rises by E - C, so the raised
        // top is tested too. With L = 400, a top of 250 and E - C = 200 it would reach 450. The
        // unraised top is passed on, as ScrollDownTo makes the correction itself.
        if (limit < top + (expanded - collapsed) || limit < top)
            Skarrow_ScrollIntoView_ScrollDownTo(self, top, limit, nullptr);
    }
    else if (limit < top)
        Skarrow_ScrollIntoView_ScrollDownTo(self, top, limit, nullptr);
    // Done last, because the tests above need the index of the row selected before this one.
    if (Skarrow_ScrollIntoView_get_IsExpanded(self, nullptr) && SkarrowUI::Alive(self->list))
        self->list->selectedIndex = self->index;
}

extern "C" void Skarrow_ScrollIntoView_ScrollUpTo(Row* self, float edge, float limit, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScrollIntoView_ScrollUpTo);
    NullCheck(self);
    // Positive when the edge lies below the limit: -400 - (-450) = 50 moves the content up by 50.
    const float delta = limit - edge;
    const bool isCollapsed = Skarrow_ScrollIntoView_get_IsCollapsed(self, nullptr);
    const int32_t selected = SelectedOf(self);
    if (!AnyRowExpanded(self))
    {
        if (!isCollapsed)
            return;
        auto* routine =
            qorv::codegen::New<Skarrow_DelayedScrollRoutine_t>(QORV_CLASS("Skarrow.DelayedScrollRoutine"));
        routine->owner = self;
        routine->delta = delta;
        // MoveNext returns true three times and scrolls on the fourth call.
        routine->steps = 3;
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
    }
    else if (selected != -1 && self->index < selected)
    {
        // The selected row comes after this one, so its collapse does not shift this row and the
        // full distance is needed.
        if (isCollapsed)
            Skarrow_ScrollIntoView_ScrollBy(self, delta, nullptr);
    }
    else if (selected != -1 && selected < self->index)
    {
        // The selected row comes before this one and lifts it by E - C on collapsing, so that part
        // is taken off: 250 - 200 leaves 50.
        if (isCollapsed)
            Skarrow_ScrollIntoView_ScrollBy(self, delta - float(self->expandedHeight - self->collapsedHeight), nullptr);
    }
}

extern "C" void Skarrow_ScrollIntoView_ScrollDownTo(Row* self, float edge, float limit, const QorvMethod*)
{
    NullCheck(self);
    if (!Skarrow_ScrollIntoView_get_IsCollapsed(self, nullptr))
        return;
    // Leaves a gap of 10 below the limit; a top of 450 against a limit of 400 gives -60 and ends
    // at 390.
    float delta = limit - edge - 10.0f;
    const int32_t selected = SelectedOf(self);
    // The index alone does not prove that a row is open, as nothing here resets it on a collapse.
    // The rise of E - C is taken off: for a top of 250, L = 400 and E - C = 200, delta is 140 -
    // 200 = -60, and 250 + 200 - 60 = 390.
    if (AnyRowExpanded(self) && selected != -1 && selected < self->index)
        delta += float(self->collapsedHeight - self->expandedHeight);
    Skarrow_ScrollIntoView_ScrollBy(self, delta, nullptr);
}

// --- DelayedScrollRoutine -------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_DelayedScrollRoutine_get_Current(Skarrow_DelayedScrollRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" bool Skarrow_DelayedScrollRoutine_MoveNext(Skarrow_DelayedScrollRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->done)
        return false;
    if (self->steps > 0)
    {
        --self->steps;
        return true;
    }
    // Set before the scroll, so a further call cannot scroll a second time.
    self->done = true;
    // The row may have been destroyed during the waiting steps.
    if (SkarrowUI::Alive(self->owner))
        Skarrow_ScrollIntoView_ScrollBy(self->owner, self->delta, nullptr);
    return false;
}

extern "C" void Skarrow_DelayedScrollRoutine_Reset(Skarrow_DelayedScrollRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_DelayedScrollRoutine_Dispose(Skarrow_DelayedScrollRoutine_t* self, const QorvMethod*)
{
    // Disposing during the wait cancels the scroll, as MoveNext then returns before reaching it.
    NullCheck(self)->done = true;
}
