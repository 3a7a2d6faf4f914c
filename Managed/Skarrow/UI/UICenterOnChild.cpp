// Skarrow.UICenterOnChild and Skarrow.UICenterOnClick (UICenterOnChild.decl). onCenter, the grid's
// custom order and the spring start are script code or may run it: after each, the behaviour is
// checked again before it is touched.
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
#include "Skarrow/SpringPanel.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UICenterOnChild.h"
#include "Skarrow/UICenterOnClick.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWrapContent.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/UICenterOnChild.usages.h"

namespace SkarrowUICenterOnChildBodies
{
using CenterBehaviour = Skarrow_UICenterOnChild_t;
using SkarrowUI::Alive;
using SkarrowUILayout::TransformList;
using SkarrowUILayout::TransformListOps;

// Takes a void pointer so that both behaviours here can ask without a cast of their own. It does
// no null check, so the caller passes an object it has already tested.
bool CenteringEnabled(void* behaviour)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(static_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
}

// Left squared so that Recenter can compare distances without a root. CenteringPagedTarget takes
// the root itself where it needs a real length.
float CenteringSquaredLength(const Vector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

// The distance a velocity carries the content while a spring of strength 9 damps it over two
// seconds in millisecond steps: v * (f^n - 1) / ln f * 0.06 with f = 1 - 9 * 0.001 and n = 1000.
Vector3f CenteringTravel(const Vector3f& velocity)
{
    // Here f is 0.991 and f^1000 is about 0.00012, so the content has all but stopped after the
    // two seconds. The scale comes to about 6.64.
    const double f = 1.0 - 9.0 * 0.001;
    const float scale = float((std::pow(f, 1000.0) - 1.0) / std::log(f) * 0.06);
    return velocity * scale;
}

// The midpoint of the panel's world corners 0 and 2.
Vector3f CenteringPanelCenter(Skarrow_UIPanel_t* panel)
{
    // The corners come in world space, and so does the result. CenterOn converts it to the panel's
    // local space later.
    QorvArray* corners = Skarrow_UIPanel_get_worldCorners(panel, nullptr);
    // Corner 2 is read below, so fewer than three entries would run past the array. The panel's
    // own position then stands in for the center.
    if (corners == nullptr || qorv::codegen::ArrayLength(corners) < 3)
        return VexelEngine_Transform_get_position(SkarrowUI::TransformOf(panel), nullptr);
    // Corners (0, 0) and (200, 100) give (100, 50).
    return (qorv::codegen::ArrayElement<Vector3f>(corners, 2) + qorv::codegen::ArrayElement<Vector3f>(corners, 0)) *
           0.5f;
}

// Keeps the concrete delegate type across the untyped combine call. The result has to be written
// back to the field it came from, as both uses in Recenter do, or the added handler is lost.
template <class D> D* CenteringCombined(D* list, D* added)
{
    return reinterpret_cast<D*>(
        qorv::codegen::CombineDelegates(reinterpret_cast<QorvDelegate*>(list), reinterpret_cast<QorvDelegate*>(added)));
}

// The active candidate one page away from the winner (at activeIndex among the active ones), or
// null to keep the winner. Paging counts active candidates only, so it never lands on a hidden one.
VexelEngine_Transform_t* CenteringPagedTarget(CenterBehaviour* self, Skarrow_UICamera_MouseOrTouch_t* touch, bool wraps,
                                     TransformList* candidates, int32_t activeIndex)
{
    // Paging is measured from the drag of the current touch. A Recenter that runs outside a touch,
    // from Start for instance, has no drag and keeps the nearest child.
    if (touch == nullptr)
        return nullptr;
    // Turns the drag by the behaviour's own rotation, so that x and y can be compared with the
    // scroll axes below.
    const Vector3f d = VexelEngine_Transform_TransformDirection(
        SkarrowUI::TransformOf(self), Vector3f(touch->totalDelta.x, touch->totalDelta.y, 0.0f), nullptr);
    float delta;
    switch (self->mScrollView->scrollAxes)
    {
    case Skarrow_UIScrollView_ScrollAxes_Horizontal: delta = d.x; break;
    case Skarrow_UIScrollView_ScrollAxes_Vertical: delta = d.y; break;
    default: delta = std::sqrt(CenteringSquaredLength(d)); break;
    }
    const float threshold = self->nextPageThreshold;
    // A drag of exactly the threshold still counts as too short. Past this line a delta that isn't
    // above the threshold must lie below its negative, which is why the choice further down needs
    // no second test.
    if (std::fabs(delta) <= threshold)
        return nullptr;
    const int32_t count = TransformListOps::Count(candidates);
    int32_t index;
    // A positive drag steps back one entry and a negative one steps forward. With five active
    // children and activeIndex 0, a positive drag gives 4 when the content wraps and stays at 0
    // when it doesn't. From activeIndex 4, a negative drag gives 0 or stays at 4.
    if (delta > threshold)
        index = activeIndex > 0 ? activeIndex - 1 : (wraps ? count - 1 : 0);
    else
        index = activeIndex < count - 1 ? activeIndex + 1 : (wraps ? 0 : count - 1);
    return index >= 0 && index < count ? TransformListOps::Get(candidates, index) : nullptr;
}
} // namespace SkarrowUICenterOnChildBodies

using namespace SkarrowUICenterOnChildBodies;

// CenterOn hands this strength to each spring it starts.
extern "C" void Skarrow_UICenterOnChild_ctor(CenterBehaviour* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->springStrength = 8.0f;
}

// Gives whatever the last CenterOn stored, which is null if that call had no live target. There is
// no liveness test here, so a caller that means to use the object should make one, as Recenter
// does.
extern "C" VexelEngine_GameObject_t* Skarrow_UICenterOnChild_get_centeredObject(CenterBehaviour* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mCenteredObject;
}

// Picks the child nearest to where the content would come to rest, swaps it for a neighbour after
// a long enough drag, and passes the winner to CenterOn. Start, OnEnable and OnDragFinished all
// lead here.
extern "C" void Skarrow_UICenterOnChild_Recenter(CenterBehaviour* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICenterOnChild_Recenter);
    qorv::codegen::NullCheck(self);
    // The handlers are added only while there is no live scroll view. Later calls skip this block,
    // so one drag end doesn't recenter several times over. If the view has been destroyed, the
    // search runs again and the new view gets its own handlers.
    if (!Alive(self->mScrollView))
    {
        // Registers with the scroll view above and its bars; without one the behaviour switches off.
        auto* view = SkarrowUI::InParents<Skarrow_UIScrollView_t>(SkarrowUI::TransformOf(self),
                                                                  QORV_CLASS("Skarrow.UIScrollView"));
        // Cleared before the search result is tested, so no reference to a destroyed view stays
        // behind when none is found. OnDisable then has no view to release.
        self->mScrollView = nullptr;
        if (!Alive(view))
        {
            VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), false, nullptr);
            return;
        }
        self->mScrollView = view;
        view->centering = self;
        // One method serves the view's and the bars' delegate types, so letting go of the content
        // and letting go of a bar end in the same OnDragFinished.
        const intptr_t handler = reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UICenterOnChild::OnDragFinished"));
        auto* onView = qorv::codegen::New<Skarrow_UIScrollView_ScrollNotification_t>(
            QORV_CLASS("Skarrow.UIScrollView/ScrollNotification"));
        Skarrow_UIScrollView_ScrollNotification_ctor(onView, reinterpret_cast<QorvObject*>(self), handler, nullptr);
        // Combined with what is there, not assigned, so handlers that others put on the view keep
        // working.
        view->onDragEnd = CenteringCombined(view->onDragEnd, onView);
        Skarrow_UIProgressBar_t* bars[] = {view->horizontalBar, view->verticalBar};
        for (Skarrow_UIProgressBar_t* bar : bars)
        {
            // Either bar may be absent, and a missing one is skipped without affecting the other.
            if (!Alive(bar))
                continue;
            auto* onBar = qorv::codegen::New<Skarrow_UIProgressBar_OnDragFinished_t>(
                QORV_CLASS("Skarrow.UIProgressBar/OnDragFinished"));
            Skarrow_UIProgressBar_OnDragFinished_ctor(onBar, reinterpret_cast<QorvObject*>(self), handler, nullptr);
            bar->onDragFinished = CenteringCombined(bar->onDragFinished, onBar);
        }
    }
    Skarrow_UIPanel_t* panel = Skarrow_UIScrollView_get_panel(self->mScrollView, nullptr);
    VexelEngine_Transform_t* trans = SkarrowUI::TransformOf(self);
    // With no panel or no children the call ends early. The centered object stays as it was and
    // onCenter isn't raised.
    if (!Alive(panel) || VexelEngine_Transform_get_childCount_Wrapper(trans, nullptr) == 0)
        return;
    const Vector3f center = CenteringPanelCenter(panel);
    const Vector3f velocity = self->mScrollView->momentum * self->mScrollView->momentumGain;
    // The point is moved against the motion, because the child that will reach the center still
    // lies on the side the content is coming from. The two factors together are about 0.066, so a
    // velocity of 100 to the right looks 6.6 units left of center.
    const Vector3f pick = center - CenteringTravel(velocity) * 0.01f;

    TransformList* candidates = nullptr;
    // A grid supplies the children in its own order, and paging steps through that order. Without
    // a grid, the transform's child order is used.
    if (auto* grid = SkarrowUI::ComponentOf<Skarrow_UIGrid_t>(self, QORV_CLASS("Skarrow.UIGrid")); Alive(grid))
    {
        candidates = Skarrow_UIGrid_GetChildList(grid, nullptr);
        if (!Alive(self))
            return;
    }
    else
    {
        candidates = TransformListOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.Transform>"));
        const int32_t count = VexelEngine_Transform_get_childCount_Wrapper(trans, nullptr);
        for (int32_t i = 0; i < count; ++i)
            TransformListOps::Add(candidates, VexelEngine_Transform_GetChild_Wrapper(trans, i, nullptr));
    }
    VexelEngine_Transform_t* closest = nullptr;
    float best = 0.0f;
    int32_t activeIndex = 0;
    int32_t active = 0;
    // Paging indexes into this list, not into the candidates, so activeIndex has to count the same
    // entries.
    TransformList* actives = TransformListOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.Transform>"));
    const int32_t count = candidates != nullptr ? TransformListOps::Count(candidates) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Transform_t* t = TransformListOps::Get(candidates, i);
        // Destroyed and hidden children are left out of both the contest and the count. With A
        // hidden and B and C shown, C has active index 1 although its candidate index is 2.
        if (!Alive(t) || !VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(t), nullptr))
            continue;
        TransformListOps::Add(actives, t);
        const Vector3f d = VexelEngine_Transform_get_position(t, nullptr) - pick;
        const float sq = CenteringSquaredLength(d);
        // The first active child wins outright, since best means nothing before it. On a tie the
        // earlier child stays.
        if (closest == nullptr || sq < best)
        {
            closest = t;
            best = sq;
            activeIndex = active;
        }
        ++active;
    }
    // Paging applies only when the nearest child is the one already centered, meaning the drag was
    // too short to bring another closer. If another child is nearer, the content has already moved
    // on and a further step would skip one. A threshold of 0 turns paging off.
    if (self->nextPageThreshold > 0.0f && closest != nullptr && Alive(self->mCenteredObject) &&
        VexelEngine_GameObject_get_transform_Wrapper(self->mCenteredObject, nullptr) == closest)
    {
        auto* touch = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"))->currentTouch;
        const bool wraps =
            Alive(SkarrowUI::ComponentOf<Skarrow_UIWrapContent_t>(self, QORV_CLASS("Skarrow.UIWrapContent")));
        if (VexelEngine_Transform_t* paged = CenteringPagedTarget(self, touch, wraps, actives, activeIndex))
            closest = paged;
    }
    // Passes the real center, since the shifted point serves only to choose the child. When no
    // child was active, closest is null, and CenterOn clears the centered object and still reports
    // it.
    Skarrow_UICenterOnChild_CenterOn_VexelEngine_Transform_VexelEngine_Vector3(self, closest, center, nullptr);
}

// Without a live scroll view or panel this does nothing at all, not even raise onCenter. A null
// target does go through and clears the centered object.
extern "C" void Skarrow_UICenterOnChild_CenterOn_VexelEngine_Transform(CenterBehaviour* self, VexelEngine_Transform_t* target,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICenterOnChild_CenterOn_VexelEngine_Transform);
    qorv::codegen::NullCheck(self);
    if (!Alive(self->mScrollView))
        return;
    Skarrow_UIPanel_t* panel = Skarrow_UIScrollView_get_panel(self->mScrollView, nullptr);
    if (!Alive(panel))
        return;
    Skarrow_UICenterOnChild_CenterOn_VexelEngine_Transform_VexelEngine_Vector3(self, target, CenteringPanelCenter(panel),
                                                                              nullptr);
}

extern "C" void Skarrow_UICenterOnChild_CenterOn_VexelEngine_Transform_VexelEngine_Vector3(CenterBehaviour* self,
                                                                                          VexelEngine_Transform_t* target,
                                                                                          Vector3f panelCenter,
                                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICenterOnChild_CenterOn_VexelEngine_Transform_VexelEngine_Vector3);
    qorv::codegen::NullCheck(self);
    Skarrow_UIScrollView_t* view = self->mScrollView;
    Skarrow_UIPanel_t* panel = Alive(view) ? Skarrow_UIScrollView_get_panel(view, nullptr) : nullptr;
    if (Alive(target) && Alive(panel))
    {
        // Stored before the spring starts, so script that runs during the start already sees the
        // new centered object.
        self->mCenteredObject = SkarrowUI::GameObjectOf(target);
        VexelEngine_Transform_t* pt = SkarrowUI::TransformOf(panel);
        // Both points are taken into the panel's local space, because the spring moves the panel
        // by its local position.
        const Vector3f cp = VexelEngine_Transform_InverseTransformPoint(
            pt, VexelEngine_Transform_get_position(target, nullptr), nullptr);
        const Vector3f cc = VexelEngine_Transform_InverseTransformPoint(pt, panelCenter, nullptr);
        // The panel has to move by the opposite of this gap. A target at local x 300 with the
        // center at 100 gives 200, so a panel at local x 0 springs to -200.
        Vector3f offset = cp - cc;
        // An axis the view doesn't scroll gets no offset, so the spring's goal on it is the
        // panel's present coordinate.
        if (!Skarrow_UIScrollView_get_movesHorizontally(view, nullptr))
            offset.x = 0.0f;
        if (!Skarrow_UIScrollView_get_movesVertically(view, nullptr))
            offset.y = 0.0f;
        offset.z = 0.0f;
        Skarrow_SpringPanel_t* spring =
            Skarrow_SpringPanel_Begin(SkarrowUI::GameObjectOf(panel),
                                      VexelEngine_Transform_get_localPosition(pt, nullptr) - offset,
                                      self->springStrength, nullptr);
        if (!Alive(self))
            return;
        // Assigned after the start because the spring exists only then. It replaces any finish
        // callback the spring held before.
        if (Alive(spring))
            spring->onFinished = self->onFinished;
    }
    else
        self->mCenteredObject = nullptr;
    // Stands outside both branches, so listeners also hear, through a null argument, that nothing
    // is centered.
    if (self->onCenter != nullptr)
        SkarrowCallbacks::SafeInvoke<void>(self->onCenter, self->mCenteredObject);
}

// The handlers stay attached after OnDisable, which clears only the view's centering field. The
// enabled test is what keeps a switched-off behaviour from reacting to a drag.
extern "C" void Skarrow_UICenterOnChild_OnDragFinished(CenterBehaviour* self, const QorvMethod*)
{
    if (CenteringEnabled(qorv::codegen::NullCheck(self)))
        Skarrow_UICenterOnChild_Recenter(self, nullptr);
}

extern "C" void Skarrow_UICenterOnChild_Start(CenterBehaviour* self, const QorvMethod*)
{
    Skarrow_UICenterOnChild_Recenter(qorv::codegen::NullCheck(self), nullptr);
}

extern "C" void Skarrow_UICenterOnChild_OnEnable(CenterBehaviour* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The view is unknown until Recenter has found one, so enabling before that does nothing and
    // the Recenter from Start does the work.
    if (!Alive(self->mScrollView))
        return;
    self->mScrollView->centering = self;
    Skarrow_UICenterOnChild_Recenter(self, nullptr);
}

extern "C" void Skarrow_UICenterOnChild_OnDisable(CenterBehaviour* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Alive(self->mScrollView))
        self->mScrollView->centering = nullptr;
}

// The threshold is compared with the size of a drag in either direction, so -40 is turned into 40.
// Left negative, it would switch paging off in Recenter.
extern "C" void Skarrow_UICenterOnChild_OnValidate(CenterBehaviour* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->nextPageThreshold = std::fabs(self->nextPageThreshold);
}

// UICenterOnClick

extern "C" void Skarrow_UICenterOnClick_ctor(Skarrow_UICenterOnClick_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_UICenterOnClick_OnClick(Skarrow_UICenterOnClick_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICenterOnClick_OnClick);
    VexelEngine_Transform_t* trans = SkarrowUI::TransformOf(qorv::codegen::NullCheck(self));
    auto* center = SkarrowUI::InParents<CenterBehaviour>(trans, QORV_CLASS("Skarrow.UICenterOnChild"));
    auto* panel = SkarrowUI::InParents<Skarrow_UIPanel_t>(trans, QORV_CLASS("Skarrow.UIPanel"));
    // A centering parent takes precedence over the panel. If it is disabled the click is dropped,
    // with no fallback to moving the panel directly.
    if (Alive(center))
    {
        if (CenteringEnabled(center))
            Skarrow_UICenterOnChild_CenterOn_VexelEngine_Transform(center, trans, nullptr);
        return;
    }
    // A panel without clipping isn't moved by a click.
    if (!Alive(panel) || Skarrow_UIPanel_get_clipping(panel, nullptr) == Skarrow_UIPanel_Clipping_None)
        return;
    VexelEngine_Transform_t* pt = SkarrowUI::TransformOf(panel);
    // This is a goal for the panel's local position, not a distance to add as in CenterOn. An
    // object at (120, -40) inside the panel gives (-120, 40).
    Vector3f offset =
        VexelEngine_Transform_InverseTransformPoint(pt, VexelEngine_Transform_get_position(trans, nullptr), nullptr) *
        -1.0f;
    // Without a scroll view on the panel's object both axes follow the click.
    auto* view = SkarrowUI::ComponentOf<Skarrow_UIScrollView_t>(panel, QORV_CLASS("Skarrow.UIScrollView"));
    if (Alive(view))
    {
        // As the goal is absolute, an axis that may not scroll takes the panel's present
        // coordinate. A zero there would pull the panel to its parent's origin.
        const Vector3f local = VexelEngine_Transform_get_localPosition(pt, nullptr);
        if (!Skarrow_UIScrollView_get_movesHorizontally(view, nullptr))
            offset.x = local.x;
        if (!Skarrow_UIScrollView_get_movesVertically(view, nullptr))
            offset.y = local.y;
    }
    Skarrow_SpringPanel_Begin(SkarrowUI::GameObjectOf(panel), offset, 6.0f, nullptr);
}
