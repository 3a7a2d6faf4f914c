// Skarrow.UIDragScrollView (UIDragScrollView.decl). The view's press, drag, wheel and pan
// handlers run its notifications (script code), so the item is looked at again after each.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIDragScrollView.h"
#include "Skarrow/UIScrollView.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIDragScrollView.usages.h"

namespace UIDragScrollViewBodies
{
using SkarrowUI::Alive;
using Item = Skarrow_UIDragScrollView_t;

// Enabled, its object active in the hierarchy, and a live view to drive.
bool Forwards(Item* self)
{
    return Alive(self->scrollView) &&
           Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(reinterpret_cast<VexelEngine_Behaviour_t*>(self), nullptr);
}

extern "C" void Skarrow_UIDragScrollView_ctor(Item* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// A dead view is replaced by the one found in the parents, and automatic search is turned on. A
// live view that came from a search follows the parents, even when nothing is found. One assigned
// by hand stays, but counts as automatic once the search finds the same view.
extern "C" void Skarrow_UIDragScrollView_FindScrollView(Item* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragScrollView_FindScrollView);
    qorv::codegen::NullCheck(self);
    auto* found = SkarrowUI::InParents<Skarrow_UIScrollView_t>(SkarrowUI::TransformOf(self),
                                                               QORV_CLASS("Skarrow.UIScrollView"));
    if (!Alive(self->scrollView))
    {
        self->scrollView = found;
        self->mAutoFind = true;
    }
    else if (self->mAutoFind && found != self->scrollView)
        self->scrollView = found;
    else if (self->scrollView == found)
        self->mAutoFind = true;
    // OnPress compares scrollView with this copy to notice a view assigned since the search.
    self->mScroll = self->scrollView;
}

extern "C" void Skarrow_UIDragScrollView_OnEnable(Item* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mTrans = SkarrowUI::TransformOf(self);
    // A view given through draggablePanel moves to scrollView and the old field is cleared. This
    // has to come before the search below, which would otherwise fill the empty scrollView first.
    if (!Alive(self->scrollView) && Alive(self->draggablePanel))
    {
        self->scrollView = self->draggablePanel;
        self->draggablePanel = nullptr;
    }
    // Before Start has run nothing is searched here; Start makes the first search itself.
    if (self->mStarted && (self->mAutoFind || !Alive(self->mScroll)))
        Skarrow_UIDragScrollView_FindScrollView(self, nullptr);
}

extern "C" void Skarrow_UIDragScrollView_Start(Item* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mStarted = true;
    Skarrow_UIDragScrollView_FindScrollView(self, nullptr);
}

extern "C" void Skarrow_UIDragScrollView_OnPress(Item* self, bool pressed, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // A view assigned by hand since the last search stays.
    if (self->mAutoFind && self->mScroll != self->scrollView)
    {
        // With mAutoFind cleared, the release at the end of this press starts no search.
        self->mScroll = self->scrollView;
        self->mAutoFind = false;
    }
    if (!Forwards(self))
        return;
    Skarrow_UIScrollView_HandlePress(self->scrollView, pressed, nullptr);
    if (!Alive(self))
        return;
    // The item may sit under other parents by the time it is released, so an automatic view is
    // looked up again.
    if (!pressed && self->mAutoFind)
        Skarrow_UIDragScrollView_FindScrollView(self, nullptr);
}

extern "C" void Skarrow_UIDragScrollView_OnDrag(Item* self, Vector2f, const QorvMethod*)
{
    // Nothing is read from the item after this call, so it needs no second check.
    if (Forwards(qorv::codegen::NullCheck(self)))
        Skarrow_UIScrollView_HandleDrag(self->scrollView, nullptr);
}

extern "C" void Skarrow_UIDragScrollView_OnScroll(Item* self, float delta, const QorvMethod*)
{
    if (Forwards(qorv::codegen::NullCheck(self)))
        Skarrow_UIScrollView_HandleWheel(self->scrollView, delta, nullptr);
}

extern "C" void Skarrow_UIDragScrollView_OnPan(Item* self, Vector2f delta, const QorvMethod*)
{
    if (Forwards(qorv::codegen::NullCheck(self)))
        Skarrow_UIScrollView_HandlePan(self->scrollView, delta, nullptr);
}
} // namespace UIDragScrollViewBodies
