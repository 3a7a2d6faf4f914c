// Skarrow.UIScrollView (UIScrollView.decl): life cycle, press, drag, wheel and pan input, momentum
// and the constraint to the panel. The notifications, MoveBy (virtual, and through SyncBars the
// bars' change callbacks) and the panel's clip-move callbacks are script code: the view is checked
// again after each.
#include <cmath>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/BufferListBodies.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UICenterOnChild.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Plane.h"
#include "VexelEngine/Ray.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIScrollView.usages.h"

// The list of enabled views, activeViews.
SKARROW_BUFFER_LIST_BODIES(Skarrow_UIScrollView, Skarrow_UIScrollView_t*)

extern "C" BufferListEnumerator_Skarrow_UIScrollView*
Skarrow_BufferList_1_GetEnumerator_Skarrow_UIScrollView(BufferList_Skarrow_UIScrollView* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_Skarrow_UIScrollView);
    auto* made = qorv::codegen::New<BufferListEnumerator_Skarrow_UIScrollView>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<Skarrow.UIScrollView>"));
    // The enumerator is built over the list itself. A null list fails in the check here.
    Skarrow_BufferList_1_Enumerator_ctor_Skarrow_UIScrollView(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}

namespace UIScrollViewBodies
{
using SkarrowUI::Alive;
using View = Skarrow_UIScrollView_t;
// Value of dragTouchId while no touch holds the drag. HandleDrag claims the view when it finds
// this value, and LateUpdate takes a different one as a sign that a drag is going on.
constexpr int32_t kNoTouch = -10;

// Press, drag and wheel input do nothing while this is false.
bool Usable(View* self)
{
    return Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(reinterpret_cast<VexelEngine_Behaviour_t*>(self), nullptr);
}

// Press and drag are ignored under the controller scheme. The wheel handler makes no such test.
bool Controller()
{
    return Skarrow_UICamera_get_currentScheme(nullptr) == Skarrow_UICamera_ControlScheme_Controller;
}

// Rounds to a whole unit with exact halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
float Even(float v)
{
    return float(SkarrowUIRound::HalfEven(v));
}

// An unset callback is skipped. The call may destroy the view, so a caller that goes on using it
// must test Alive first.
void Notify(Skarrow_UIScrollView_ScrollNotification_t* callback)
{
    if (callback != nullptr)
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(callback));
}

// Reads cachedPanel without a test, so Awake must have run and found a panel.
int32_t Clipping(View* self)
{
    return Skarrow_UIPanel_get_clipping(self->cachedPanel, nullptr);
}

// Looked up on each call and not cached, so a spring that is put on the object after Awake is
// still found. The result may be missing, and the callers test it with Alive.
Skarrow_SpringPanel_t* Spring(View* self, QorvClass* springClass)
{
    return SkarrowUI::ComponentOf<Skarrow_SpringPanel_t>(self, springClass);
}

bool Enabled(void* behaviour)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(static_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
}

// Asks the centring component to recentre the view (its callbacks may destroy the view).
void CenterOnNearest(View* self)
{
    // Uses centering without a test. Both callers make sure it is alive first.
    Skarrow_UICenterOnChild_Recenter(self->centering, nullptr);
}

// The offset that brings the content bounds inside the panel.
Vector3f ConstrainOffset(View* self)
{
    // The bounds come through a virtual slot, so a derived view can supply its own.
    const AABB b = qorv::codegen::CallVirtual<AABB>(self, Skarrow_UIScrollView_get_contentBounds_Slot);
    const Vector3f lo = b.GetMin();
    const Vector3f hi = b.GetMax();
    // The panel compares in two dimensions: only x and y of the two corners are handed over. A
    // longer offset means the content lies further outside.
    return qorv::codegen::CallVirtual<Vector3f>(self->cachedPanel, Skarrow_UIPanel_CalculateConstrainOffset_Slot,
                                                Vector2f(lo.x, lo.y), Vector2f(hi.x, hi.y));
}

extern "C" void Skarrow_UIScrollView_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollView_cctor);
    // One list shared by all views. OnEnable adds a view to it and OnDisable takes it out.
    Skarrow_UIScrollView_Statics(QORV_CLASS("Skarrow.UIScrollView"))->activeViews =
        qorv::codegen::New<Skarrow_BufferList_1_Skarrow_UIScrollView_t>(
            QORV_CLASS("Skarrow.BufferList<Skarrow.UIScrollView>"));
}

extern "C" void Skarrow_UIScrollView_ctor(View* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Horizontal;
    self->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_MomentumAndSpring;
    self->keepInsidePanel = true;
    self->easeDragStart = true;
    self->rubberBandDrag = true;
    self->wheelFactor = 0.25f;
    self->momentumGain = 35.0f;
    self->dampingStrength = 9.0f;
    self->barVisibility = Skarrow_UIScrollView_BarVisibility_WhenScrollable;
    // The custom weights count only while scrollAxes is Custom.
    self->customAxes = Vector2f(1.0f, 0.0f);
    self->contentAnchor = Skarrow_UIWidget_Pivot_TopLeft;
    // Agrees with the Horizontal default above: Awake translates (1, 0) into Horizontal, so an
    // untouched view keeps its axis.
    self->legacyScale = Vector3f(1.0f, 0.0f, 0.0f);
    self->dragTouchId = kNoTouch;
}

extern "C" Skarrow_UIPanel_t* Skarrow_UIScrollView_get_panel(View* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->cachedPanel;
}

// Both flags are needed. A release clears isPressed but leaves dragBegun set until a later press
// resets it.
extern "C" bool Skarrow_UIScrollView_get_isDragging(View* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->isPressed && self->dragBegun;
}

// Under Custom a weight other than 0 is enough, a negative one included. Weights of (0, 1)
// therefore give false here and true for the vertical test.
extern "C" bool Skarrow_UIScrollView_get_movesHorizontally(View* self, const QorvMethod*)
{
    const int32_t axes = qorv::codegen::NullCheck(self)->scrollAxes;
    return axes == Skarrow_UIScrollView_ScrollAxes_Horizontal || axes == Skarrow_UIScrollView_ScrollAxes_Both ||
           (axes == Skarrow_UIScrollView_ScrollAxes_Custom && self->customAxes.x != 0.0f);
}

extern "C" bool Skarrow_UIScrollView_get_movesVertically(View* self, const QorvMethod*)
{
    const int32_t axes = qorv::codegen::NullCheck(self)->scrollAxes;
    return axes == Skarrow_UIScrollView_ScrollAxes_Vertical || axes == Skarrow_UIScrollView_ScrollAxes_Both ||
           (axes == Skarrow_UIScrollView_ScrollAxes_Custom && self->customAxes.y != 0.0f);
}

extern "C" Vector3f Skarrow_UIScrollView_get_velocity(View* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->momentum;
}

extern "C" void Skarrow_UIScrollView_set_velocity(View* self, Vector3f value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->momentum = value;
    // Without this flag LateUpdate returns before it reaches the momentum, and a velocity set on a
    // resting view would have no effect.
    self->needsMove = true;
}

// Caches the transform and the panel that the input methods use without looking them up again,
// then carries the two legacy fields over into scrollAxes, customAxes and contentAnchor.
extern "C" void Skarrow_UIScrollView_Awake(View* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollView_Awake);
    qorv::codegen::NullCheck(self)->cachedTransform = SkarrowUI::TransformOf(self);
    self->cachedPanel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(self, QORV_CLASS("Skarrow.UIPanel"));
    // Under Clipping None the input methods skip the constraint to the panel, so such a panel is
    // switched to ConstrainOnly.
    if (Alive(self->cachedPanel) && Clipping(self) == Skarrow_UIPanel_Clipping_None)
        Skarrow_UIPanel_set_clipping(self->cachedPanel, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
    const Vector3f s = self->legacyScale;
    // A legacy scale of about zero has nothing to carry over, and an explicit Custom setting is
    // never replaced.
    if (self->scrollAxes != Skarrow_UIScrollView_ScrollAxes_Custom && SqrMagnitude(s) > 0.001f)
    {
        if (s.x == 1.0f && s.y == 0.0f)
            self->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Horizontal;
        else if (s.x == 0.0f && s.y == 1.0f)
            self->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Vertical;
        else if (s.x == 1.0f && s.y == 1.0f)
            self->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Both;
        else
        {
            // A mixed scale becomes weights: (0.5, 0) gives Custom with customAxes (0.5, 0).
            self->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Custom;
            self->customAxes = Vector2f(s.x, s.y);
        }
        // Cleared once translated, so the old scale cannot override scrollAxes a second time.
        self->legacyScale = Vector3f(0.0f, 0.0f, 0.0f);
    }
    if (self->contentAnchor == Skarrow_UIWidget_Pivot_TopLeft &&
        (self->legacyResetOffset.x != 0.0f || self->legacyResetOffset.y != 0.0f))
    {
        // The legacy offset counts y from the opposite edge, so it is flipped: (0.5, 0) becomes
        // the fraction (0.5, 1). This is done only while the anchor still has its default,
        // TopLeft, so another choice wins over the old offset.
        self->contentAnchor = Skarrow_PLIXMath_PivotFromFraction(
            Vector2f(self->legacyResetOffset.x, 1.0f - self->legacyResetOffset.y), nullptr);
        self->legacyResetOffset = Vector2f(0.0f, 0.0f);
    }
}

extern "C" void Skarrow_UIScrollView_OnEnable(View* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollView_OnEnable);
    Skarrow_BufferList_1_Add_Skarrow_UIScrollView(
        Skarrow_UIScrollView_Statics(QORV_CLASS("Skarrow.UIScrollView"))->activeViews, qorv::codegen::NullCheck(self),
        nullptr);
    // On the first enabling started is still false and the bars are left to Start. Later enablings
    // hook them here, because Start does not run again.
    if (self->started && VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        Skarrow_UIScrollView_HookBars(self, nullptr);
}

extern "C" void Skarrow_UIScrollView_Start(View* self, const QorvMethod*)
{
    // Set even when the application is not playing. It tells OnEnable that Start has already been
    // through.
    qorv::codegen::NullCheck(self)->started = true;
    if (VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        Skarrow_UIScrollView_HookBars(self, nullptr);
}

extern "C" void Skarrow_UIScrollView_OnDisable(View* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollView_OnDisable);
    Skarrow_BufferList_1_Remove_Skarrow_UIScrollView(
        Skarrow_UIScrollView_Statics(QORV_CLASS("Skarrow.UIScrollView"))->activeViews, qorv::codegen::NullCheck(self),
        nullptr);
}

// The spring is switched off and not removed. LateUpdate counts only an enabled spring as motion
// still under way.
extern "C" void Skarrow_UIScrollView_StopSpring(View* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollView_StopSpring);
    if (auto* spring = Spring(qorv::codegen::NullCheck(self), QORV_CLASS("Skarrow.SpringPanel")); Alive(spring))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(spring), false, nullptr);
}

// Moves the content by an offset in local units and shifts the clip offset the other way, so the
// visible window stays where it is while the content slides under it. From position x 10 and clip
// x -10, an offset of 5 gives 15 and -15: their sum does not change. Changing one without the
// other would carry the window along with the content.
extern "C" void Skarrow_UIScrollView_MoveBy(View* self, Vector3f offset, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const Vector3f pos = VexelEngine_Transform_get_localPosition(self->cachedTransform, nullptr);
    VexelEngine_Transform_set_localPosition(self->cachedTransform, pos + offset, nullptr);
    const Vector2f clip = Skarrow_UIPanel_get_clipOffset(self->cachedPanel, nullptr);
    Skarrow_UIPanel_set_clipOffset(self->cachedPanel, Vector2f(clip.x - offset.x, clip.y - offset.y), nullptr);
    if (Alive(self))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIScrollView_SyncBars_Boolean_Slot, false);
}

// The offset is a displacement, not a point. Subtracting the transformed origin cancels the
// transform's position and leaves rotation and scale. For an unrotated view at x 100 with scale 2,
// a world offset of 10 gives (10 - 100) / 2 = -45, the origin gives -50, and the move is 5.
extern "C" void Skarrow_UIScrollView_MoveByWorld(View* self, Vector3f offset, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const Vector3f a = VexelEngine_Transform_InverseTransformPoint(self->cachedTransform, offset, nullptr);
    const Vector3f b = VexelEngine_Transform_InverseTransformPoint(self->cachedTransform, Vector3f(0.0f, 0.0f, 0.0f),
                                                                   nullptr);
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIScrollView_MoveBy_Slot, a - b);
}

extern "C" bool Skarrow_UIScrollView_ConstrainToPanel_Boolean(View* self, bool instant, const QorvMethod*)
{
    return Skarrow_UIScrollView_ConstrainToPanel_Boolean_Boolean_Boolean(self, instant, true, true, nullptr);
}

// Brings content that lies outside the panel back, by a spring or at once. The result is true when
// a correction was started or made, and false when there is no live panel or the content is close
// enough.
extern "C" bool Skarrow_UIScrollView_ConstrainToPanel_Boolean_Boolean_Boolean(View* self, bool instant, bool horizontal,
                                                                               bool vertical, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollView_ConstrainToPanel_Boolean_Boolean_Boolean);
    if (!Alive(qorv::codegen::NullCheck(self)->cachedPanel))
        return false;
    Vector3f c = ConstrainOffset(self);
    // Axes the caller leaves out are dropped before the size test, so being outside along them
    // neither moves the view nor counts as a correction.
    if (!horizontal)
        c.x = 0.0f;
    if (!vertical)
        c.y = 0.0f;
    // This compares the squared length, so the tolerance is about 0.32 units: an offset of 0.3
    // gives 0.09 and is ignored, one of 0.4 gives 0.16 and is corrected.
    if (c.x * c.x + c.y * c.y + c.z * c.z <= 0.1f)
        return false;
    if (!instant && self->releaseMotion == Skarrow_UIScrollView_ReleaseMotion_MomentumAndSpring)
    {
        // The spring heads for the present position plus the correction, with x and y rounded so
        // that the view comes to rest on whole units. z keeps its fraction.
        Vector3f target = VexelEngine_Transform_get_localPosition(self->cachedTransform, nullptr) + c;
        target.x = Even(target.x);
        target.y = Even(target.y);
        auto* spring = Skarrow_SpringPanel_Begin(SkarrowUI::GameObjectOf(self->cachedPanel), target, 8.0f, nullptr);
        if (Alive(spring))
            spring->strength = 8.0f;
        return true;
    }
    // Reached for an instant correction, or when the release motion has no spring. The whole
    // offset is applied in one step.
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIScrollView_MoveBy_Slot, c);
    if (!Alive(self))
        return true;
    // Only an axis that was corrected loses its momentum. A view stopped at its top edge can go on
    // coasting sideways.
    if (std::fabs(c.x) > 0.01f)
        self->momentum.x = 0.0f;
    if (std::fabs(c.y) > 0.01f)
        self->momentum.y = 0.0f;
    if (std::fabs(c.z) > 0.01f)
        self->momentum.z = 0.0f;
    self->wheelScroll = 0.0f;
    return true;
}

// Handles both the press and the release. A press stops the motion under way and sets the
// reference point and plane that HandleDrag measures against. A release hands the view to the
// centring component or to the constraint and reports the end of the drag. LateUpdate then carries
// the remaining momentum.
extern "C" void Skarrow_UIScrollView_HandlePress(View* self, bool pressed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollView_HandlePress);
    if (Controller())
        return;
    // Only a press resets the drag. On release dragBegun must survive, because it decides below
    // whether onDragEnd is sent.
    if (qorv::codegen::NullCheck(self)->easeDragStart && pressed)
    {
        self->dragBegun = false;
        self->dragStartOffset = Vector2f(0.0f, 0.0f);
    }
    if (!Usable(self))
        return;
    auto* camera = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    // Only the touch that holds the drag gives it up. The release of another finger leaves
    // dragTouchId alone.
    if (!pressed && self->dragTouchId == camera->currentTouchID)
        self->dragTouchId = kNoTouch;
    // The bounds are marked stale before the question whether scrolling is needed, since the
    // content may have changed since the last press.
    self->boundsValid = false;
    const bool needs = qorv::codegen::CallVirtual<bool>(self, Skarrow_UIScrollView_get_needsScrolling_Slot);
    self->needsMove = needs;
    if (!needs)
        return;
    self->isPressed = pressed;
    if (pressed)
    {
        self->momentum = Vector3f(0.0f, 0.0f, 0.0f);
        self->wheelScroll = 0.0f;
        Skarrow_UIScrollView_StopSpring(self, nullptr);
        // HandleDrag moves the view by the distance from this point and then advances it.
        self->lastDragPoint = camera->lastWorldPosition;
        // The plane goes through the pressed point and faces along the view's own z axis. Casting
        // the touch onto it keeps drags in the plane of the view even when the view is tilted or
        // seen in perspective.
        const Vector3f normal = VexelEngine_Transform_TransformDirection(self->cachedTransform,
                                                                         Vector3f(0.0f, 0.0f, -1.0f), nullptr);
        VexelEngine_Plane_ctor_VexelEngine_Vector3_VexelEngine_Vector3(&self->dragPlane, normal, self->lastDragPoint,
                                                                       nullptr);
        const Vector2f clip = Skarrow_UIPanel_get_clipOffset(self->cachedPanel, nullptr);
        // Clip offset and position are both rounded, so that the drag starts from whole units. z
        // is left out of the rounding.
        Skarrow_UIPanel_set_clipOffset(self->cachedPanel, Vector2f(Even(clip.x), Even(clip.y)), nullptr);
        if (!Alive(self))
            return;
        const Vector3f pos = VexelEngine_Transform_get_localPosition(self->cachedTransform, nullptr);
        VexelEngine_Transform_set_localPosition(self->cachedTransform, Vector3f(Even(pos.x), Even(pos.y), pos.z),
                                                nullptr);
        // Without eased starting the drag counts as begun at the press. Otherwise onDragBegin
        // waits for the first HandleDrag.
        if (!self->easeDragStart)
        {
            self->dragBegun = true;
            self->dragStartOffset = Vector2f(0.0f, 0.0f);
            Notify(self->onDragBegin);
        }
        return;
    }
    // The centring component decides where the view settles, so the constraint below is not
    // applied as well.
    if (Alive(self->centering))
    {
        CenterOnNearest(self);
        return;
    }
    if (self->keepInsidePanel && Clipping(self) != Skarrow_UIPanel_Clipping_None)
    {
        // With release motion None the content is put back at once. In the other modes instant is
        // false, and MomentumAndSpring lets a spring pull it back.
        Skarrow_UIScrollView_ConstrainToPanel_Boolean_Boolean_Boolean(
            self, self->releaseMotion == Skarrow_UIScrollView_ReleaseMotion_None,
            Skarrow_UIScrollView_get_movesHorizontally(self, nullptr), Skarrow_UIScrollView_get_movesVertically(self, nullptr),
            nullptr);
        if (!Alive(self))
            return;
    }
    if (self->dragBegun)
    {
        Notify(self->onDragEnd);
        if (!Alive(self))
            return;
    }
    // needsMove was true when this release began, so normally the notice comes later from
    // LateUpdate, once the motion has died down.
    if (!self->needsMove)
        Notify(self->onMotionStopped);
}

// Casts the touch onto the plane set by HandlePress and moves the view by the distance from the
// previous point. The same distance also feeds the momentum that carries the view on after
// release.
extern "C" void Skarrow_UIScrollView_HandleDrag(View* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollView_HandleDrag);
    // needsMove was set by HandlePress, so content that needs no scrolling does not follow the
    // finger.
    if (Controller() || !Usable(qorv::codegen::NullCheck(self)) || !self->needsMove)
        return;
    auto* camera = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    Skarrow_UICamera_MouseOrTouch_t* touch = camera->currentTouch;
    if (touch == nullptr || !Alive(camera->currentCamera))
        return;
    // The first touch to drag takes the view and keeps it until HandlePress sees that touch
    // released.
    if (self->dragTouchId == kNoTouch)
        self->dragTouchId = camera->currentTouchID;
    touch->clickNotification = Skarrow_UICamera_ClickNotification_BasedOnDelta;
    Vector2f s = touch->pos;
    if (self->easeDragStart)
    {
        if (!self->dragBegun)
        {
            self->dragBegun = true;
            // The distance covered before the drag began is taken off each later position, so the
            // content does not jump. Pressed at x 100 and first reported at 112 with a total delta
            // of 12, the touch counts as 100 and nothing moves. At 115 it counts as 103, which
            // moves the view by 3 pixels' worth.
            self->dragStartOffset = touch->totalDelta;
            Notify(self->onDragBegin);
            if (!Alive(self))
                return;
        }
        s = Vector2f(s.x - self->dragStartOffset.x, s.y - self->dragStartOffset.y);
    }
    const VexelEngine_Ray_t ray = VexelEngine_Camera_ScreenPointToRay(camera->currentCamera, Vector3f(s.x, s.y, 0.0f),
                                                                      nullptr);
    float enter = 0.0f;
    // A ray that misses the plane moves nothing. lastDragPoint stays, so the next hit covers the
    // whole distance since the last good one.
    if (!VexelEngine_Plane_Raycast(&self->dragPlane, ray, &enter, nullptr))
        return;
    const Vector3f p = ray.m_Origin + ray.m_Direction * enter;
    Vector3f offset = p - self->lastDragPoint;
    self->lastDragPoint = p;
    if (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f)
    {
        // The axes belong to the view, so the offset is turned into its local directions, masked
        // there and turned back to world space for MoveByWorld.
        offset = VexelEngine_Transform_InverseTransformDirection(self->cachedTransform, offset, nullptr);
        switch (self->scrollAxes)
        {
        case Skarrow_UIScrollView_ScrollAxes_Horizontal: offset = Vector3f(offset.x, 0.0f, 0.0f); break;
        case Skarrow_UIScrollView_ScrollAxes_Vertical: offset = Vector3f(0.0f, offset.y, 0.0f); break;
        case Skarrow_UIScrollView_ScrollAxes_Both: offset = Vector3f(offset.x, offset.y, 0.0f); break;
        // Custom weights scale the movement: a local offset of (4, 2) with weights (1, 0.5)
        // becomes (4, 1).
        default: offset = Vector3f(offset.x * self->customAxes.x, offset.y * self->customAxes.y, 0.0f); break;
        }
        offset = VexelEngine_Transform_TransformDirection(self->cachedTransform, offset, nullptr);
    }
    // Each drag step adds a share of its offset to the momentum: gain x 0.01 x 0.67. With the
    // default gain of 35 that is 0.2345, so a step of 10 from rest leaves a momentum of 2.345.
    if (self->releaseMotion == Skarrow_UIScrollView_ReleaseMotion_None)
        self->momentum = Vector3f(0.0f, 0.0f, 0.0f);
    else
        self->momentum = Lerp(self->momentum, self->momentum + offset * (self->momentumGain * 0.01f), 0.67f);
    const bool spring = self->releaseMotion == Skarrow_UIScrollView_ReleaseMotion_MomentumAndSpring;
    if (!self->rubberBandDrag || !spring)
        Skarrow_UIScrollView_MoveByWorld(self, offset, nullptr);
    else
    {
        // A correction longer than 1 unit means the content is already pulled past its edge. From
        // there it follows at half speed and the momentum is halved too: a drag of 10 moves it by
        // 5.
        const Vector3f c = ConstrainOffset(self);
        if (std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) > 1.0f)
        {
            Skarrow_UIScrollView_MoveByWorld(self, offset * 0.5f, nullptr);
            if (Alive(self))
                self->momentum = self->momentum * 0.5f;
        }
        else
            Skarrow_UIScrollView_MoveByWorld(self, offset, nullptr);
    }
    if (!Alive(self))
        return;
    // Without the spring nothing would pull the content back later, so it is held inside the panel
    // during the drag itself.
    if (self->keepInsidePanel && Clipping(self) != Skarrow_UIPanel_Clipping_None && !spring)
        Skarrow_UIScrollView_ConstrainToPanel_Boolean_Boolean_Boolean(
            self, true, Skarrow_UIScrollView_get_movesHorizontally(self, nullptr),
            Skarrow_UIScrollView_get_movesVertically(self, nullptr), nullptr);
}

// Only collects the wheel movement in wheelScroll. LateUpdate turns it into momentum and lets it
// run out.
extern "C" void Skarrow_UIScrollView_HandleWheel(View* self, float delta, const QorvMethod*)
{
    if (!Usable(qorv::codegen::NullCheck(self)) || self->wheelFactor == 0.0f)
        return;
    // A spring still pulling towards its target would work against the wheel.
    Skarrow_UIScrollView_StopSpring(self, nullptr);
    const bool needs = qorv::codegen::CallVirtual<bool>(self, Skarrow_UIScrollView_get_needsScrolling_Slot);
    // The flag is only ever raised here, so motion already under way is not cut off when the view
    // reports no need to scroll.
    self->needsMove = needs || self->needsMove;
    // Mathf.Sign: 0 counts as positive.
    if ((self->wheelScroll >= 0.0f) != (delta >= 0.0f))
        self->wheelScroll = 0.0f;
    // With the default factor of 0.25, a stored 0.5 followed by a delta of -1 is first reset to 0
    // and then becomes -0.25, so a change of direction takes effect at once.
    self->wheelScroll += delta * self->wheelFactor;
}

extern "C" void Skarrow_UIScrollView_HandlePan(View* self, Vector2f delta, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // A live bar takes the pan instead of the view, which then moves through the bar's value.
    if (Alive(self->horizontalBar) || Alive(self->verticalBar))
    {
        if (Alive(self->horizontalBar))
            qorv::codegen::CallVirtual<void>(self->horizontalBar, Skarrow_UIProgressBar_OnPan_Slot, delta);
        // The first bar's callbacks may have destroyed the view, so the view is tested before its
        // second bar is read.
        if (Alive(self) && Alive(self->verticalBar))
            qorv::codegen::CallVirtual<void>(self->verticalBar, Skarrow_UIProgressBar_OnPan_Slot, delta);
        return;
    }
    if (self->legacyScale.x != 0.0f)
        Skarrow_UIScrollView_HandleWheel(self, delta.x, nullptr);
    else if (self->legacyScale.y != 0.0f)
        Skarrow_UIScrollView_HandleWheel(self, delta.y, nullptr);
}

// Runs once per frame in play. It fades the bars, then either damps the momentum of a held view,
// lets a released one coast, or, when both momentum and wheel are spent, waits for the spring and
// reports the stop.
extern "C" void Skarrow_UIScrollView_LateUpdate(View* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScrollView_LateUpdate);
    if (!VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        return;
    qorv::codegen::NullCheck(self);
    // Unscaled time keeps the bars and the coasting going while the game's time scale is 0.
    const float dt = Skarrow_TimeUtil_get_UnscaledDeltaTime(nullptr);
    if (self->barVisibility != Skarrow_UIScrollView_BarVisibility_Always &&
        (Alive(self->verticalBar) || Alive(self->horizontalBar)))
    {
        bool showV = false;
        bool showH = false;
        // Under WhileMoving the bars are wanted only during a drag or while there is momentum. In
        // the remaining mode the overflow alone decides. Where this test fails both stay false and
        // the bars fade out.
        if (self->barVisibility != Skarrow_UIScrollView_BarVisibility_WhileMoving || self->dragTouchId != kNoTouch ||
            Magnitude(self->momentum) > 0.01f)
        {
            showV = qorv::codegen::CallVirtual<bool>(self, Skarrow_UIScrollView_get_overflowsVertically_Slot);
            showH = qorv::codegen::CallVirtual<bool>(self, Skarrow_UIScrollView_get_overflowsHorizontally_Slot);
        }
        Skarrow_UIProgressBar_t* bars[2] = {self->verticalBar, self->horizontalBar};
        const bool shown[2] = {showV, showH};
        for (int32_t i = 0; i < 2; ++i)
        {
            if (!Alive(bars[i]))
                continue;
            const float alpha = Skarrow_UIProgressBar_get_alpha(bars[i], nullptr);
            // A bar fades in at 6 per second and out at 3, so it takes a sixth of a second to
            // appear fully and a third to vanish.
            float a = shown[i] ? alpha + dt * 6.0f : alpha - dt * 3.0f;
            a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
            // A bar already at its end value is left alone, so its alpha is set only in frames
            // that change it.
            if (a != alpha)
                Skarrow_UIProgressBar_set_alpha(bars[i], a, nullptr);
        }
    }
    if (!self->needsMove)
        return;
    if (self->isPressed)
    {
        self->wheelScroll = 0.0f;
        // A held view loses momentum without being moved by it: the returned step is ignored. A
        // finger that rests before letting go therefore releases the view with little or no
        // coasting.
        Skarrow_PLIXMath_DampVelocity_VexelEngine_Vector3Ref_Single_Single(&self->momentum, 9.0f, dt, nullptr);
        return;
    }
    if (Magnitude(self->momentum) > 0.0001f || self->wheelScroll != 0.0f)
    {
        // Only a twentieth of the stored wheel movement goes into the momentum in one frame.
        const float w = self->wheelScroll * 0.05f;
        Vector3f local;
        switch (self->scrollAxes)
        {
        case Skarrow_UIScrollView_ScrollAxes_Horizontal: local = Vector3f(w, 0.0f, 0.0f); break;
        case Skarrow_UIScrollView_ScrollAxes_Vertical: local = Vector3f(0.0f, w, 0.0f); break;
        case Skarrow_UIScrollView_ScrollAxes_Both: local = Vector3f(w, w, 0.0f); break;
        default: local = Vector3f(w * self->customAxes.x, w * self->customAxes.y, 0.0f); break;
        }
        // The wheel's share is subtracted, so a positive wheel moves the content the negative way.
        // On an unrotated horizontal view a wheelScroll of 1 takes 0.05 off the momentum's x in
        // this frame.
        self->momentum = self->momentum - VexelEngine_Transform_TransformDirection(self->cachedTransform, local, nullptr);
        // The stored wheel movement runs down towards 0, which spreads one turn of the wheel over
        // several frames.
        self->wheelScroll = Skarrow_PLIXMath_SpringStep_Single_Single_Single_Single(self->wheelScroll, 0.0f, 20.0f, dt,
                                                                                    nullptr);
        // One call does both: it damps the momentum in place and returns the distance to move in
        // this frame.
        const Vector3f offset = Skarrow_PLIXMath_DampVelocity_VexelEngine_Vector3Ref_Single_Single(
            &self->momentum, self->dampingStrength, dt, nullptr);
        Skarrow_UIScrollView_MoveByWorld(self, offset, nullptr);
        if (!Alive(self))
            return;
        if (self->keepInsidePanel && Clipping(self) != Skarrow_UIPanel_Clipping_None)
        {
            // A live and active centring component replaces the constraint while the view coasts.
            if (Alive(self->centering) &&
                Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(
                    reinterpret_cast<VexelEngine_Behaviour_t*>(self->centering), nullptr))
            {
                // A paging centring component decides at release; the view stops coasting.
                if (self->centering->nextPageThreshold != 0.0f)
                {
                    self->momentum = Vector3f(0.0f, 0.0f, 0.0f);
                    self->wheelScroll = 0.0f;
                }
                else
                    CenterOnNearest(self);
            }
            else
                Skarrow_UIScrollView_ConstrainToPanel_Boolean_Boolean_Boolean(
                    self, false, Skarrow_UIScrollView_get_movesHorizontally(self, nullptr),
                    Skarrow_UIScrollView_get_movesVertically(self, nullptr), nullptr);
            if (!Alive(self))
                return;
        }
        Notify(self->onMomentumStep);
        return;
    }
    // Clears the small remainder below the threshold, so it cannot add up with later input.
    self->wheelScroll = 0.0f;
    self->momentum = Vector3f(0.0f, 0.0f, 0.0f);
    // While the spring is still pulling, the motion is not over. needsMove stays set and the next
    // frame asks again.
    if (auto* spring = Spring(self, QORV_CLASS("Skarrow.SpringPanel")); Alive(spring) && Enabled(spring))
        return;
    // Lowered before the notice, so onMotionStopped is sent once for each motion and a callback
    // that sets a new velocity is not overruled afterwards.
    self->needsMove = false;
    Notify(self->onMotionStopped);
}
} // namespace UIScrollViewBodies
