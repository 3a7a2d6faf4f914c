// Skarrow.UIDragObject (UIDragObject.decl). Moving the target, its spring and the panel's
// constraint run script code (enable and constraint callbacks, scroll bar change lists): the
// behaviour is checked again after each.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/TimeScaleUtil.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIDragObject.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Plane.h"
#include "VexelEngine/Ray.h"
#include "VexelEngine/Rigidbody.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIDragObject.usages.h"

namespace UIDragObjectBodies
{
using SkarrowUI::Alive;
using Drag = Skarrow_UIDragObject_t;

float Length(const Vector3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
Vector3f Lerp3(const Vector3f& a, const Vector3f& b, float t)
{
    return a + (b - a) * t;
}

bool Active(Drag* self)
{
    return Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(reinterpret_cast<VexelEngine_Behaviour_t*>(self), nullptr);
}

// The panel moves the target inside its clip region (at once or by a spring); true when it had to.
bool Constrain(Drag* self, bool immediate)
{
    // A missing panel or target gives false before the call is made. The bounds go in by address,
    // so the panel works on the field itself; they must be current, and callers test
    // restrictWithinPanel themselves.
    return Alive(self->panelRegion) && Alive(self->target) &&
           qorv::codegen::CallVirtual<bool>(
               self->panelRegion, Skarrow_UIPanel_ConstrainTargetToBounds_VexelEngine_Transform_VexelEngine_BoundsRef_Boolean_Slot,
               self->target, &self->mBounds, immediate);
}

// The zero in z keeps a drag in the target's own x/y plane, since OnDrag multiplies the movement
// by scale axis by axis.
extern "C" void Skarrow_UIDragObject_ctor(Drag* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->dragEffect = Skarrow_UIDragObject_DragEffect_MomentumAndSpring;
    self->momentumAmount = 35.0f;
    self->scale = Vector3f(1.0f, 1.0f, 0.0f);
}

// Reads the same field that OnDrag uses as scale; there is no separate value behind this property.
extern "C" Vector3f Skarrow_UIDragObject_get_dragMovement(Drag* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->scale;
}

extern "C" void Skarrow_UIDragObject_set_dragMovement(Drag* self, Vector3f value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->scale = value;
}

extern "C" void Skarrow_UIDragObject_OnEnable(Drag* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragObject_OnEnable);
    qorv::codegen::NullCheck(self);
    // Turns the single wheel factor into a vector once: a factor of 2 with scale (1, 1, 0) gives
    // (2, 2, 0). The factor is then zeroed, so enabling again keeps scrollMomentum even if scale
    // has changed since.
    if (self->scrollWheelFactor != 0.0f)
    {
        self->scrollMomentum = self->scale * self->scrollWheelFactor;
        self->scrollWheelFactor = 0.0f;
    }
    // The target's own widget becomes the content rectangle only while playing and only if none is
    // set, so an assigned one is kept.
    if (VexelEngine_Application_get_isPlaying_Wrapper(nullptr) && !Alive(self->contentRect) && Alive(self->target))
    {
        auto* widget = SkarrowUI::ComponentOf<Skarrow_UIRect_t>(self->target, QORV_CLASS("Skarrow.UIWidget"));
        if (Alive(widget))
            self->contentRect = widget;
    }
    // Move adds to this world position when there is a panel, so it has to start from where the
    // target is now.
    self->mTargetPos = Alive(self->target) ? VexelEngine_Transform_get_position(self->target, nullptr)
                                           : Vector3f(0.0f, 0.0f, 0.0f);
}

// The next drag message counts as the first again, so the pointer's movement in the meantime does
// not make the target jump.
extern "C" void Skarrow_UIDragObject_OnDisable(Drag* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mStarted = false;
}

// Looks from the target's parent upwards, so a panel on the target itself is not taken for the
// clip region. The old panel is dropped first.
extern "C" void Skarrow_UIDragObject_FindPanel(Drag* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->panelRegion = nullptr;
    if (Alive(self->target))
    {
        VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(self->target, nullptr);
        if (Alive(parent))
            self->panelRegion = Skarrow_UIPanel_Find_VexelEngine_Transform(parent, nullptr);
    }
    // Without a panel there is nothing to stay within. Finding one later does not turn the
    // restriction on again here.
    if (!Alive(self->panelRegion))
        self->restrictWithinPanel = false;
}

// Measures the content in the panel's local space, from the corners of contentRect if there is one
// and otherwise from the widgets at the target. Without a panel the old bounds stay.
extern "C" void Skarrow_UIDragObject_UpdateBounds(Drag* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->panelRegion))
        return;
    VexelEngine_Transform_t* panelTrans = SkarrowUI::TransformOf(self->panelRegion);
    if (Alive(self->contentRect))
    {
        QorvArray* corners = qorv::codegen::CallVirtual<QorvArray*>(self->contentRect, Skarrow_UIRect_get_worldCorners_Slot);
        Vector3f lo(0.0f, 0.0f, 0.0f), hi(0.0f, 0.0f, 0.0f);
        for (int32_t i = 0; corners != nullptr && i < qorv::codegen::ArrayLength(corners); ++i)
        {
            const Vector3f p = VexelEngine_Transform_InverseTransformPoint(
                panelTrans, qorv::codegen::ArrayElement<Vector3f>(corners, i), nullptr);
            // The first corner seeds both ends. Corners at x = 10 and x = 30 give 10 to 30;
            // starting from the zero vectors would pull the origin in and give 0 to 30.
            lo = i == 0 ? p : Vector3f(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
            hi = i == 0 ? p : Vector3f(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
        }
        // The box is built from its centre and half its size: 10 to 30 becomes centre 20 and
        // extent 10. A null corner array leaves an empty box at the origin.
        self->mBounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    }
    else
        self->mBounds =
            Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform(panelTrans, self->target, nullptr);
}

// Stops the glide and puts the target on whole local units. Halves go to the even neighbour, so
// 2.5 becomes 2 and 3.5 becomes 4.
extern "C" void Skarrow_UIDragObject_CancelMovement(Drag* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Alive(self->target))
    {
        const Vector3f p = VexelEngine_Transform_get_localPosition(self->target, nullptr);
        VexelEngine_Transform_set_localPosition(
            self->target,
            Vector3f(float(SkarrowUIRound::HalfEven(p.x)), float(SkarrowUIRound::HalfEven(p.y)),
                     float(SkarrowUIRound::HalfEven(p.z))),
            nullptr);
    }
    // Read again after the rounding; otherwise the next Move with a panel would start from the
    // unrounded position.
    self->mTargetPos = Alive(self->target) ? VexelEngine_Transform_get_position(self->target, nullptr)
                                           : Vector3f(0.0f, 0.0f, 0.0f);
    // Both have to be cleared, because LateUpdate adds mScroll to the momentum and would set the
    // target moving again.
    self->mMomentum = Vector3f(0.0f, 0.0f, 0.0f);
    self->mScroll = Vector3f(0.0f, 0.0f, 0.0f);
}

// The spring is disabled and not removed, so it can be enabled again later. A target without one
// is left alone.
extern "C" void Skarrow_UIDragObject_CancelSpring(Drag* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragObject_CancelSpring);
    if (!Alive(qorv::codegen::NullCheck(self)->target))
        return;
    auto* spring = SkarrowUI::ComponentOf<VexelEngine_Behaviour_t>(self->target, QORV_CLASS("Skarrow.SpringPosition"));
    if (Alive(spring))
        VexelEngine_Behaviour_set_enabled_Wrapper(spring, false, nullptr);
}

// A press stops all movement and sets up the plane that OnDrag follows; the release of the same
// touch lets the glide begin or sends the target back into the panel.
extern "C" void Skarrow_UIDragObject_OnPress(Drag* self, bool pressed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragObject_OnPress);
    qorv::codegen::NullCheck(self);
    auto* events = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    const int32_t id = events->currentTouchID;
    // These are the right and middle mouse buttons, which do not drag.
    if (id == -2 || id == -3)
        return;
    // Slow motion ignores presses; a paused game (scale 0) still takes them.
    const float timeScale =
        Skarrow_TimeScaleUtil_get_TimeScale(Skarrow_Singleton_1_get_Instance_Skarrow_TimeScaleUtil(nullptr), nullptr);
    // A time scale of 0.005 returns here, while 0 and 1 go on.
    if (timeScale < 0.01f && timeScale != 0.0f)
        return;
    if (!Alive(self) || !Active(self) || !Alive(self->target))
        return;
    if (pressed)
    {
        // Only one touch drags at a time; a second press must not replace mTouchID or the plane.
        if (self->mPressed)
            return;
        self->mTouchID = id;
        self->mPressed = true;
        self->mStarted = false;
        // This runs before the bounds are measured, so they match the rounded position.
        Skarrow_UIDragObject_CancelMovement(self, nullptr);
        if (self->restrictWithinPanel && !Alive(self->panelRegion))
            Skarrow_UIDragObject_FindPanel(self, nullptr);
        // The flag is tested again because FindPanel clears it when there is no panel.
        if (self->restrictWithinPanel)
            Skarrow_UIDragObject_UpdateBounds(self, nullptr);
        Skarrow_UIDragObject_CancelSpring(self, nullptr);
        // The drag plane faces along the panel's negative z axis, or the camera's if there is no
        // panel, and the world's if there is neither. A tilted panel is thus dragged along its own
        // surface.
        Quaternionf rotation = Quaternionf::identity;
        if (Alive(self->panelRegion))
            rotation = VexelEngine_Transform_get_rotation(SkarrowUI::TransformOf(self->panelRegion), nullptr);
        else if (Alive(events->currentCamera))
            rotation = VexelEngine_Transform_get_rotation(SkarrowUI::TransformOf(events->currentCamera), nullptr);
        const Vector3f normal = RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, -1.0f));
        // The plane passes through the point that was touched, and the same point is the first
        // reference for OnDrag.
        self->mLastPos = events->lastWorldPosition;
        VexelEngine_Plane_ctor_VexelEngine_Vector3_VexelEngine_Vector3(&self->mPlane, normal, events->lastWorldPosition,
                                                                       nullptr);
        return;
    }
    if (!self->mPressed || self->mTouchID != id)
        return;
    // Cleared first: from now on LateUpdate moves the target by its momentum and no longer just
    // damps it.
    self->mPressed = false;
    // The order of the tests matters, as Constrain itself moves the target. It is asked for a
    // spring and not a jump, and if one was needed the momentum is cleared so that it does not
    // work against the spring.
    if (self->restrictWithinPanel && self->dragEffect == Skarrow_UIDragObject_DragEffect_MomentumAndSpring &&
        Constrain(self, false) && Alive(self))
        Skarrow_UIDragObject_CancelMovement(self, nullptr);
}

// The screen delta is ignored. The pointer's ray is cut with the plane from OnPress, so the target
// follows the pointer in world space at any camera angle.
extern "C" void Skarrow_UIDragObject_OnDrag(Drag* self, Vector2f, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragObject_OnDrag);
    qorv::codegen::NullCheck(self);
    auto* events = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    if (!self->mPressed || self->mTouchID != events->currentTouchID || !Active(self) || !Alive(self->target))
        return;
    Skarrow_UICamera_MouseOrTouch_t* touch = events->currentTouch;
    if (touch == nullptr || !Alive(events->currentCamera))
        return;
    touch->clickNotification = Skarrow_UICamera_ClickNotification_BasedOnDelta;
    const VexelEngine_Ray_t ray =
        VexelEngine_Camera_ScreenPointToRay(events->currentCamera, Vector3f(touch->pos.x, touch->pos.y, 0.0f), nullptr);
    float enter = 0.0f;
    // If the ray misses the plane, the target stays and mLastPos is kept, so the next hit covers
    // the whole distance.
    if (!VexelEngine_Plane_Raycast(&self->mPlane, ray, &enter, nullptr))
        return;
    const Vector3f hit = ray.m_Origin + ray.m_Direction * enter;
    Vector3f offset = hit - self->mLastPos;
    self->mLastPos = hit;
    // The first drag message only sets the reference point. The distance covered before the drag
    // was recognised is dropped, so the target does not jump.
    if (!self->mStarted)
    {
        self->mStarted = true;
        offset = Vector3f(0.0f, 0.0f, 0.0f);
    }
    // The scale applies along the target's own axes, hence the way into local space and back. A
    // scale of (1, 0, 0) lets the target slide only along its local x axis, even if it is rotated.
    if (offset.x != 0.0f || offset.y != 0.0f)
    {
        offset = VexelEngine_Transform_InverseTransformDirection(self->target, offset, nullptr);
        offset = Vector3f(offset.x * self->scale.x, offset.y * self->scale.y, offset.z * self->scale.z);
        offset = VexelEngine_Transform_TransformDirection(self->target, offset, nullptr);
    }
    // With the default amount of 35, each message adds 0.35 * 0.67 = 0.2345 of the offset: a
    // movement of 10 raises the momentum by 2.345.
    if (self->dragEffect != Skarrow_UIDragObject_DragEffect_None)
        self->mMomentum = Lerp3(self->mMomentum, self->mMomentum + offset * (0.01f * self->momentumAmount), 0.67f);
    const Vector3f before = VexelEngine_Transform_get_localPosition(self->target, nullptr);
    Skarrow_UIDragObject_Move(self, offset, nullptr);
    if (!Alive(self) || !Alive(self->target))
        return;
    if (self->restrictWithinPanel)
    {
        const Vector3f after = VexelEngine_Transform_get_localPosition(self->target, nullptr);
        // The bounds are shifted by the distance the target really went, which can differ from
        // offset because Move rounds; this saves measuring the corners again.
        self->mBounds.m_Center = self->mBounds.m_Center + (after - before);
        // With MomentumAndSpring the content may be pulled past the edge until the release. The
        // other effects hold it inside at once, and the cancelled movement brings mTargetPos back
        // to where the panel put it.
        if (self->dragEffect != Skarrow_UIDragObject_DragEffect_MomentumAndSpring && Constrain(self, true) &&
            Alive(self))
            Skarrow_UIDragObject_CancelMovement(self, nullptr);
    }
}

// Without a panel the target is simply shifted. With one, the exact position is kept in mTargetPos
// and only the shown position is rounded, and scroll bars are brought into step.
extern "C" void Skarrow_UIDragObject_Move(Drag* self, Vector3f worldDelta, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragObject_Move);
    qorv::codegen::NullCheck(self);
    if (!Alive(self->target))
        return;
    if (!Alive(self->panelRegion))
    {
        VexelEngine_Transform_set_position(
            self->target, VexelEngine_Transform_get_position(self->target, nullptr) + worldDelta, nullptr);
        return;
    }
    // The unrounded sum is kept so that slow movement is not lost: under an unscaled parent, three
    // steps of 0.2 from 0 show 0, 0 and then 1, whereas rounding each step by itself would stay at
    // 0.
    self->mTargetPos = self->mTargetPos + worldDelta;
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(self->target, nullptr);
    auto* body = SkarrowUI::ComponentOf<VexelEngine_Rigidbody_t>(self->target, QORV_CLASS("VexelEngine.Rigidbody"));
    if (Alive(parent))
    {
        // The rounding is done in the parent's space, for x and y only; the depth keeps its exact
        // value.
        Vector3f local = VexelEngine_Transform_InverseTransformPoint(parent, self->mTargetPos, nullptr);
        local.x = float(SkarrowUIRound::HalfEven(local.x));
        local.y = float(SkarrowUIRound::HalfEven(local.y));
        // A rigidbody is placed in world space, so the rounded local point is converted back
        // first.
        if (Alive(body))
            VexelEngine_Rigidbody_set_position(body, VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(parent, local, nullptr), nullptr);
        else
            VexelEngine_Transform_set_localPosition(self->target, local, nullptr);
    }
    else if (Alive(body))
        VexelEngine_Rigidbody_set_position(body, self->mTargetPos, nullptr);
    else
        VexelEngine_Transform_set_position(self->target, self->mTargetPos, nullptr);
    if (!Alive(self) || !Alive(self->panelRegion))
        return;
    auto* view = SkarrowUI::ComponentOf<Skarrow_UIScrollView_t>(self->panelRegion, QORV_CLASS("Skarrow.UIScrollView"));
    if (Alive(view))
        Skarrow_UIScrollView_SyncBars(view, nullptr);
}

// Runs the glide after a release and the wheel scrolling. Each frame the momentum is damped and
// turned into a step, and the result is held inside the panel if that is asked for.
extern "C" void Skarrow_UIDragObject_LateUpdate(Drag* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->target))
        return;
    // Unscaled time keeps the glide and the wheel going at normal speed while the game is paused.
    const float dt = Skarrow_TimeUtil_get_UnscaledDeltaTime(nullptr);
    // The pending wheel amount already points against scrollMomentum for a positive delta.
    self->mMomentum = self->mMomentum + self->mScroll;
    // The wheel amount fades towards zero over several frames, and what is left is added to the
    // momentum each time, so a wheel notch starts smoothly.
    self->mScroll = Skarrow_PLIXMath_SpringStep_VexelEngine_Vector3_VexelEngine_Vector3_Single_Single(
        self->mScroll, Vector3f(0.0f, 0.0f, 0.0f), 20.0f, dt, nullptr);
    if (Length(self->mMomentum) < 0.0001f)
        return;
    // While the touch is down OnDrag moves the target. Here the momentum is only damped, so
    // holding still before letting go takes the speed out of the glide.
    if (self->mPressed)
    {
        Skarrow_PLIXMath_DampVelocity_VexelEngine_Vector3Ref_Single_Single(&self->mMomentum, 9.0f, dt, nullptr);
        return;
    }
    // The panel is looked up even without a restriction, because Move chooses between plain and
    // rounded movement by it.
    if (!Alive(self->panelRegion))
        Skarrow_UIDragObject_FindPanel(self, nullptr);
    // The call does two things: it reduces mMomentum through the pointer and returns the distance
    // to move in this frame.
    const Vector3f step =
        Skarrow_PLIXMath_DampVelocity_VexelEngine_Vector3Ref_Single_Single(&self->mMomentum, 9.0f, dt, nullptr);
    Skarrow_UIDragObject_Move(self, step, nullptr);
    if (!Alive(self))
        return;
    if (self->restrictWithinPanel && Alive(self->panelRegion))
    {
        // Measured after the move, so that the constraint judges the new position.
        Skarrow_UIDragObject_UpdateBounds(self, nullptr);
        // With no drag effect the panel corrects the position at once, otherwise by a spring. A
        // needed correction ends the glide; if none was needed, an older spring is switched off so
        // that it does not pull against the glide.
        if (Constrain(self, self->dragEffect == Skarrow_UIDragObject_DragEffect_None))
        {
            if (!Alive(self))
                return;
            Skarrow_UIDragObject_CancelMovement(self, nullptr);
        }
        else
        {
            if (!Alive(self))
                return;
            Skarrow_UIDragObject_CancelSpring(self, nullptr);
        }
    }
    // A second damping in the same frame, whose step is not used: a free glide thus slows faster
    // than momentum under a held press.
    Skarrow_PLIXMath_DampVelocity_VexelEngine_Vector3Ref_Single_Single(&self->mMomentum, 9.0f, dt, nullptr);
    // When the glide has all but stopped, the target is put on whole units and the remaining
    // momentum is cleared.
    if (Length(self->mMomentum) < 0.0001f)
        Skarrow_UIDragObject_CancelMovement(self, nullptr);
}

// Only collects the wheel movement; LateUpdate turns it into motion. A delta of 1 with
// scrollMomentum (2, 2, 0) takes (0.1, 0.1, 0) from mScroll, and several notches in one frame add
// up.
extern "C" void Skarrow_UIDragObject_OnScroll(Drag* self, float delta, const QorvMethod*)
{
    if (Active(qorv::codegen::NullCheck(self)))
        self->mScroll = self->mScroll - self->scrollMomentum * (delta * 0.05f);
}
} // namespace UIDragObjectBodies
