// Skarrow.UIDraggableCamera and UIDragCamera (UIDraggableCamera.decl). Moving the camera and
// starting its spring run script code (the spring's enable steps): the camera behaviour is checked
// again after them.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIDragCamera.h"
#include "Skarrow/UIDraggableCamera.h"
#include "Skarrow/UIRoot.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"
#include "Skarrow/UIDraggableCamera.usages.h"

namespace UIDraggableCameraBodies
{
using SkarrowUI::Alive;
using Pan = Skarrow_UIDraggableCamera_t;

// Takes an untyped pointer because both the camera and its event forwarder pass themselves in; the
// object must be a behaviour.
bool Active(void* behaviour)
{
    return Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(static_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
}

// Zero counts as positive, so an idle scroll value of 0 and a turn of 0.1 have the same sign.
float Sign(float v)
{
    return v >= 0.0f ? 1.0f : -1.0f;
}

// The spring component is disabled, not removed, and a camera without one is left as it is.
void StopSpring(Pan* self, QorvClass* springClass)
{
    auto* spring = SkarrowUI::ComponentOf<VexelEngine_Behaviour_t>(self, springClass);
    if (Alive(spring))
        VexelEngine_Behaviour_set_enabled_Wrapper(spring, false, nullptr);
}

void MoveLocal(Pan* self, Vector2f by)
{
    const Vector3f p = VexelEngine_Transform_get_localPosition(self->mTrans, nullptr);
    VexelEngine_Transform_set_localPosition(self->mTrans, Vector3f(p.x + by.x, p.y + by.y, p.z), nullptr);
}

// Decays the momentum once without moving.
void Decay(Pan* self, float dt)
{
    self->mScroll = 0.0f;
    // The damping shrinks mMomentum through the pointer; the movement it returns is dropped here,
    // while Update uses it.
    Skarrow_PLIXMath_DampVelocity_VexelEngine_Vector2Ref_Single_Single(&self->mMomentum, 9.0f, dt, nullptr);
}

extern "C" void Skarrow_UIDraggableCamera_ctor(Pan* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->scale = Vector2f(1.0f, 1.0f);
    self->dragEffect = Skarrow_UIDraggableCamera_DragEffect_MomentumAndSpring;
    self->smoothDragStart = true;
    self->momentumAmount = 35.0f;
}

extern "C" Vector2f Skarrow_UIDraggableCamera_get_currentMomentum(Pan* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mMomentum;
}

extern "C" void Skarrow_UIDraggableCamera_set_currentMomentum(Pan* self, Vector2f value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mMomentum = value;
}

extern "C" void Skarrow_UIDraggableCamera_Start(Pan* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDraggableCamera_Start);
    qorv::codegen::NullCheck(self)->mCam =
        SkarrowUI::ComponentOf<VexelEngine_Camera_t>(self, QORV_CLASS("VexelEngine.Camera"));
    // Stored before the root is looked up, since that search starts from this transform.
    self->mTrans = SkarrowUI::TransformOf(self);
    self->mRoot = SkarrowUI::InParents<Skarrow_UIRoot_t>(self->mTrans, QORV_CLASS("Skarrow.UIRoot"));
    if (Alive(self->rootForBounds))
        return;
    QorvString* path = Skarrow_PLIXTools_GetHierarchyPath(SkarrowUI::GameObjectOf(self), nullptr);
    QorvString* text = System_String_Concat_String_String(
        path, QORV_STRING(": UIDraggableCamera has no root for bounds (rootForBounds) and turns itself off"), nullptr);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(text), reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
    // The object is checked again after the log call, before it is switched off.
    if (Alive(self))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), false, nullptr);
}

// Compares the camera's visible rectangle with mBounds in world x and y and returns the offset
// needed to contain it. The bounds are not refreshed here: Press and Update do that, so a caller
// has to rely on one of them.
extern "C" Vector3f Skarrow_UIDraggableCamera_CalculateConstrainOffset(Pan* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // With no content, an empty root or no camera there is nothing to stay within, so the offset
    // is zero.
    if (!Alive(self->rootForBounds) || VexelEngine_Transform_get_childCount_Wrapper(self->rootForBounds, nullptr) == 0 ||
        !Alive(self->mCam))
        return Vector3f(0.0f, 0.0f, 0.0f);
    // The camera's rect is in fractions of the screen. On a 1920 by 1080 screen a rect with x 0.5,
    // y 0, width 0.5 and height 1 gives the pixel corners (960, 0) and (1920, 1080).
    const Rectf view = VexelEngine_Camera_get_rect(self->mCam, nullptr);
    const float w = float(VexelEngine_Screen_get_width_Wrapper(nullptr));
    const float h = float(VexelEngine_Screen_get_height_Wrapper(nullptr));
    const Vector3f bottomLeft = VexelEngine_Camera_ScreenToWorldPoint(
        self->mCam, Vector3f(view.x * w, view.y * h, 0.0f), nullptr);
    const Vector3f topRight = VexelEngine_Camera_ScreenToWorldPoint(
        self->mCam, Vector3f(view.GetXMax() * w, view.GetYMax() * h, 0.0f), nullptr);
    const Vector3f lo = self->mBounds.GetMin();
    const Vector3f hi = self->mBounds.GetMax();
    const Vector2f offset = Skarrow_PLIXMath_ContainOffset(Vector2f(lo.x, lo.y), Vector2f(hi.x, hi.y),
                                                           Vector2f(bottomLeft.x, bottomLeft.y),
                                                           Vector2f(topRight.x, topRight.y), nullptr);
    return Vector3f(offset.x, offset.y, 0.0f);
}

// Returns true when the camera was out of bounds and a correction was made or started, false when
// there was nothing to correct. Drag and Update both branch on this result.
extern "C" bool Skarrow_UIDraggableCamera_ConstrainToBounds(Pan* self, bool immediate, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->mTrans) || !Alive(self->rootForBounds))
        return false;
    const Vector3f offset = Skarrow_UIDraggableCamera_CalculateConstrainOffset(self, nullptr);
    if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= 0.0f)
        return false;
    const Vector3f target = VexelEngine_Transform_get_position(self->mTrans, nullptr) - offset;
    if (immediate)
    {
        VexelEngine_Transform_set_position(self->mTrans, target, nullptr);
        return true;
    }
    Skarrow_SpringPosition_t* spring = Skarrow_SpringPosition_Begin(SkarrowUI::GameObjectOf(self), target, 13.0f, nullptr);
    if (Alive(spring))
    {
        // The target is a world position, so the spring has to work in world space. Ignoring the
        // time scale matches Update, which also runs on unscaled time.
        spring->ignoreTimeScale = true;
        spring->worldSpace = true;
    }
    return true;
}

extern "C" void Skarrow_UIDraggableCamera_Press(Pan* self, bool isPressed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDraggableCamera_Press);
    // Reset before the bounds check, so the smooth start of a drag also works for a camera without
    // rootForBounds.
    if (isPressed)
        qorv::codegen::NullCheck(self)->mDragStarted = false;
    if (!Alive(qorv::codegen::NullCheck(self)->rootForBounds))
        return;
    self->mPressed = isPressed;
    if (isPressed)
    {
        // Drag constrains against these bounds without measuring them again, so they are taken
        // fresh at each press.
        self->mBounds = Skarrow_PLIXMath_WorldWidgetBounds(self->rootForBounds, nullptr);
        self->mMomentum = Vector2f(0.0f, 0.0f);
        self->mScroll = 0.0f;
        // A spring still running from the last release would pull the camera away from the
        // pointer.
        StopSpring(self, QORV_CLASS("Skarrow.SpringPosition"));
    }
    else if (self->dragEffect == Skarrow_UIDraggableCamera_DragEffect_MomentumAndSpring)
        Skarrow_UIDraggableCamera_ConstrainToBounds(self, false, nullptr);
}

extern "C" void Skarrow_UIDraggableCamera_Drag(Pan* self, Vector2f delta, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDraggableCamera_Drag);
    qorv::codegen::NullCheck(self);
    // With a smooth start the first drag event after a press is swallowed, which hides the jump
    // made by the distance the pointer covers before a drag is recognised.
    if (self->smoothDragStart && !self->mDragStarted)
    {
        self->mDragStarted = true;
        return;
    }
    if (!Alive(self->mTrans))
        return;
    auto* events = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    if (events->currentTouch != nullptr)
        events->currentTouch->clickNotification = Skarrow_UICamera_ClickNotification_BasedOnDelta;
    if (Alive(self->mRoot))
    {
        // Pointer deltas are in screen pixels; the root's factor turns them into its own units.
        const float k = Skarrow_UIRoot_get_pixelSizeAdjustment(self->mRoot, nullptr);
        delta = Vector2f(delta.x * k, delta.y * k);
    }
    // The camera moves against the pointer, so the content seems to follow it. With scale (1, 1) a
    // delta of (10, -4) moves the camera by (-10, 4).
    const Vector2f offset(delta.x * -self->scale.x, delta.y * -self->scale.y);
    MoveLocal(self, offset);
    // Each event adds part of its offset to the momentum, blended at 0.67. With the default amount
    // of 35 the gain is 0.35, so from rest an offset of 10 gives next 3.5 and a momentum of 2.345.
    const float gain = 0.01f * self->momentumAmount;
    const Vector2f next(self->mMomentum.x + offset.x * gain, self->mMomentum.y + offset.y * gain);
    self->mMomentum = Vector2f(self->mMomentum.x + (next.x - self->mMomentum.x) * 0.67f,
                               self->mMomentum.y + (next.y - self->mMomentum.y) * 0.67f);
    if (self->dragEffect != Skarrow_UIDraggableCamera_DragEffect_MomentumAndSpring &&
        Skarrow_UIDraggableCamera_ConstrainToBounds(self, true, nullptr))
    {
        // At the edge the stored motion is dropped, or Update would go on pushing the camera
        // outward after the release. With the spring effect the drag may pass the edge, and the
        // release pulls it back.
        self->mMomentum = Vector2f(0.0f, 0.0f);
        self->mScroll = 0.0f;
    }
}

extern "C" void Skarrow_UIDraggableCamera_Scroll(Pan* self, float delta, const QorvMethod*)
{
    if (!Active(qorv::codegen::NullCheck(self)))
        return;
    // A turn the other way drops what is still pending.
    if (Sign(self->mScroll) != Sign(delta))
        self->mScroll = 0.0f;
    // The turn is only stored here; Update turns it into momentum over the next frames. With 0.3
    // pending and a factor of 1, a delta of -0.1 leaves -0.1, not 0.2.
    self->mScroll += delta * self->scrollWheelFactor;
}

// While pressed, Drag does the moving and this method just lets the momentum fade. Otherwise wheel
// input feeds the momentum, the momentum moves the camera, and the new position is checked against
// the bounds.
extern "C" void Skarrow_UIDraggableCamera_Update(Pan* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDraggableCamera_Update);
    qorv::codegen::NullCheck(self);
    const float dt = Skarrow_TimeUtil_get_UnscaledDeltaTime(nullptr);
    if (self->mPressed)
    {
        StopSpring(self, QORV_CLASS("Skarrow.SpringPosition"));
        // Momentum fades while the pointer is held still, so a pause before the release weakens
        // the throw.
        Decay(self, dt);
        return;
    }
    // A pending scroll of 0.1 adds 2 to the momentum on an axis with scale 1. The scroll value
    // itself is then eased toward zero.
    self->mMomentum = Vector2f(self->mMomentum.x + self->scale.x * (self->mScroll * 20.0f),
                               self->mMomentum.y + self->scale.y * (self->mScroll * 20.0f));
    self->mScroll = Skarrow_PLIXMath_SpringStep_Single_Single_Single_Single(self->mScroll, 0.0f, 20.0f, dt, nullptr);
    const float length = std::sqrt(self->mMomentum.x * self->mMomentum.x + self->mMomentum.y * self->mMomentum.y);
    // Momentum of 0.01 or less counts as standing still. Decay also clears the pending scroll, so
    // tiny remainders do not linger.
    if (length <= 0.01f || !Alive(self->mTrans))
    {
        Decay(self, dt);
        return;
    }
    MoveLocal(self, Skarrow_PLIXMath_DampVelocity_VexelEngine_Vector2Ref_Single_Single(&self->mMomentum, 9.0f, dt, nullptr));
    if (!Alive(self->rootForBounds))
        return;
    // Measured again on each moving frame because the content may have changed since the press.
    self->mBounds = Skarrow_PLIXMath_WorldWidgetBounds(self->rootForBounds, nullptr);
    // The effect None snaps back at once, the others start a spring. Inside the bounds no
    // correction is due, so a spring left from before is stopped.
    if (!Skarrow_UIDraggableCamera_ConstrainToBounds(
            self, self->dragEffect == Skarrow_UIDraggableCamera_DragEffect_None, nullptr) &&
        Alive(self))
        StopSpring(self, QORV_CLASS("Skarrow.SpringPosition"));
}

extern "C" void Skarrow_UIDragCamera_ctor(Skarrow_UIDragCamera_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Like the two handlers below, passes the event on when this behaviour is active and its camera is
// alive; it keeps no drag state of its own.
extern "C" void Skarrow_UIDragCamera_OnPress(Skarrow_UIDragCamera_t* self, bool isPressed, const QorvMethod*)
{
    if (Active(qorv::codegen::NullCheck(self)) && Alive(self->draggableCamera))
        Skarrow_UIDraggableCamera_Press(self->draggableCamera, isPressed, nullptr);
}

extern "C" void Skarrow_UIDragCamera_OnDrag(Skarrow_UIDragCamera_t* self, Vector2f delta, const QorvMethod*)
{
    if (Active(qorv::codegen::NullCheck(self)) && Alive(self->draggableCamera))
        Skarrow_UIDraggableCamera_Drag(self->draggableCamera, delta, nullptr);
}

extern "C" void Skarrow_UIDragCamera_OnScroll(Skarrow_UIDragCamera_t* self, float delta, const QorvMethod*)
{
    if (Active(qorv::codegen::NullCheck(self)) && Alive(self->draggableCamera))
        Skarrow_UIDraggableCamera_Scroll(self->draggableCamera, delta, nullptr);
}
} // namespace UIDraggableCameraBodies
