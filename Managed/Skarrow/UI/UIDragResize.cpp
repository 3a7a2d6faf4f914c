// Skarrow.UIDragResize (UIDragResize.decl). Resizing runs the target's change steps and the
// anchor message reaches script code: the grip is checked again after them.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIDragResize.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Plane.h"
#include "VexelEngine/Ray.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIDragResize.usages.h"

namespace UIDragResizeBodies
{
using SkarrowUI::Alive;
using Grip = Skarrow_UIDragResize_t;

// Widths and heights may run from 100 to 100000 by default, and the grip starts as the bottom
// right one. OnDrag hands these five values to the resize unchanged.
extern "C" void Skarrow_UIDragResize_ctor(Grip* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->pivot = Skarrow_UIWidget_Pivot_BottomRight;
    self->minWidth = 100;
    self->minHeight = 100;
    self->maxWidth = 100000;
    self->maxHeight = 100000;
}

// Takes the snapshot that OnDrag measures from: the widget's plane, the point where the pointer's
// ray meets it, the local position and the size. Without a live target or a hit, no drag begins.
extern "C" void Skarrow_UIDragResize_OnDragStart(Grip* self, const QorvMethod*)
{
    if (!Alive(qorv::codegen::NullCheck(self)->target))
        return;
    QorvArray* corners = qorv::codegen::CallVirtual<QorvArray*>(self->target, Skarrow_UIRect_get_worldCorners_Slot);
    // Three corners of the widget fix the plane, so a tilted widget is dragged within its own
    // surface.
    VexelEngine_Plane_ctor_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Vector3(
        &self->mPlane, qorv::codegen::ArrayElement<Vector3f>(corners, 0), qorv::codegen::ArrayElement<Vector3f>(corners, 1),
        qorv::codegen::ArrayElement<Vector3f>(corners, 3), nullptr);
    const VexelEngine_Ray_t ray = Skarrow_UICamera_get_currentRay(nullptr);
    float enter = 0.0f;
    if (!VexelEngine_Plane_Raycast(&self->mPlane, ray, &enter, nullptr))
        return;
    self->mRayPos = ray.m_Origin + ray.m_Direction * enter;
    self->mLocalPos = VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(self->target), nullptr);
    self->mWidth = Skarrow_UIWidget_get_width(self->target, nullptr);
    self->mHeight = Skarrow_UIWidget_get_height(self->target, nullptr);
    // Set last, once the whole snapshot is in place.
    self->mDragging = true;
}

// Each event goes back to the snapshot and applies the whole move since the start, so rounding and
// size limits do not build up. With an unscaled, unrotated parent, hits 10 and then 30 units to
// the right give moves of 10 and 30, not 10 and 20.
extern "C" void Skarrow_UIDragResize_OnDrag(Grip* self, Vector2f, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->mDragging || !Alive(self->target))
        return;
    const VexelEngine_Ray_t ray = Skarrow_UICamera_get_currentRay(nullptr);
    float enter = 0.0f;
    // A ray along the plane changes nothing for this event.
    if (!VexelEngine_Plane_Raycast(&self->mPlane, ray, &enter, nullptr))
        return;
    Skarrow_UIWidget_t* target = self->target;
    VexelEngine_Transform_t* t = SkarrowUI::TransformOf(target);
    VexelEngine_Transform_set_localPosition(t, self->mLocalPos, nullptr);
    Skarrow_UIWidget_set_width(target, self->mWidth, nullptr);
    Skarrow_UIWidget_set_height(target, self->mHeight, nullptr);
    // The setters above can run code that destroys the grip or the widget, so both are checked
    // before they are used again.
    if (!Alive(self) || !Alive(target))
        return;
    const Vector3f hit = ray.m_Origin + ray.m_Direction * enter;
    // The world move is added to the restored position and read back as a local one, which leaves
    // the conversion to the transform.
    VexelEngine_Transform_set_position(t, VexelEngine_Transform_get_position(t, nullptr) + (hit - self->mRayPos), nullptr);
    // The move in the parent's axes; the resize turns it into the widget's own axes.
    const Vector3f moved = VexelEngine_Transform_get_localPosition(t, nullptr) - self->mLocalPos;
    // The trial move is undone first: the resize gets it as an argument and has to begin from the
    // starting position.
    VexelEngine_Transform_set_localPosition(t, self->mLocalPos, nullptr);
    Skarrow_PLIXMath_ResizeFromPivot_Skarrow_UIWidget_Skarrow_UIWidget_Pivot_Single_Single_Int32_Int32_Int32_Int32(
        target, self->pivot, moved.x, moved.y, self->minWidth, self->minHeight, self->maxWidth, self->maxHeight, nullptr);
    if (!Alive(self) || !Alive(target) || !self->updateAnchors)
        return;
    VexelEngine_Component_BroadcastMessage_String_VexelEngine_SendMessageOptions(
        reinterpret_cast<VexelEngine_Component_t*>(target), qorv::codegen::NewString("UpdateAnchors"),
        VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
}

extern "C" void Skarrow_UIDragResize_OnDragEnd(Grip* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mDragging = false;
}
} // namespace UIDragResizeBodies
