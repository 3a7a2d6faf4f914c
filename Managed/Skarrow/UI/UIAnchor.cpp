// Skarrow.UIAnchor (UIAnchor.decl). Placing the transform and the screen-size hook run no script
// code of their own; the anchor touches only its own transform.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIReferenceRect.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIAnchor.usages.h"

namespace SkarrowUIAnchorBodies
{
using SkarrowUI::Alive;
using Anchor = Skarrow_UIAnchor_t;

float Round(float v)
{
    return std::nearbyint(v);
}

bool Same(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

void Run(Anchor* self, QorvClass* widgetClass, QorvClass* panelClass)
{
    if (!Alive(self->mTrans))
        self->mTrans = SkarrowUI::TransformOf(self);
    if (Alive(self->mAnim) &&
        VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->mAnim), nullptr) &&
        VexelEngine_Animation_get_isPlaying_Wrapper(self->mAnim, nullptr))
        return;
    Skarrow_UIWidget_t* wc = nullptr;
    Skarrow_UIPanel_t* pc = nullptr;
    VexelEngine_Transform_t* containerT = nullptr;
    VexelEngine_Transform_t* containerParent = nullptr;
    if (Alive(self->container))
    {
        containerT = VexelEngine_GameObject_get_transform_Wrapper(self->container, nullptr);
        containerParent = VexelEngine_Transform_get_parent(containerT, nullptr);
        if (!Alive(containerParent))
            containerParent = nullptr;
        wc = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(containerT, widgetClass);
        pc = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(containerT, panelClass);
        if (!Alive(wc))
            wc = nullptr;
        if (!Alive(pc))
            pc = nullptr;
    }
    bool screenPixels = false;
    if (wc != nullptr)
        self->mRect =
            SkarrowUIReference::FromBox(Skarrow_UIWidget_CalculateBounds_VexelEngine_Transform(wc, containerParent, nullptr));
    else if (pc != nullptr)
        self->mRect = SkarrowUIReference::PanelRect(pc, self->mRoot);
    else if (containerT != nullptr)
        self->mRect = SkarrowUIReference::FromBox(
            containerParent != nullptr ? Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform(
                                             containerParent, containerT, nullptr)
                                       : Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform(containerT, nullptr));
    else if (Alive(self->uiCamera))
    {
        self->mRect = VexelEngine_Camera_get_pixelRect(self->uiCamera, nullptr);
        screenPixels = true;
    }
    else
        return;

    const Rectf r = self->mRect;
    const float cx = r.x + r.width * 0.5f;
    const float cy = r.y + r.height * 0.5f;
    Vector3f v(cx, cy, 0.0f);
    switch (self->side)
    {
    case Skarrow_UIAnchor_Side_Center:
        break;
    case Skarrow_UIAnchor_Side_Left:
        v = Vector3f(r.x, cy, 0.0f);
        break;
    case Skarrow_UIAnchor_Side_TopLeft:
        v = Vector3f(r.x, r.GetYMax(), 0.0f);
        break;
    case Skarrow_UIAnchor_Side_Top:
        v = Vector3f(cx, r.GetYMax(), 0.0f);
        break;
    case Skarrow_UIAnchor_Side_TopRight:
        v = Vector3f(r.GetXMax(), r.GetYMax(), 0.0f);
        break;
    case Skarrow_UIAnchor_Side_Right:
        v = Vector3f(r.GetXMax(), cy, 0.0f);
        break;
    case Skarrow_UIAnchor_Side_BottomRight:
        v = Vector3f(r.GetXMax(), r.y, 0.0f);
        break;
    case Skarrow_UIAnchor_Side_Bottom:
        v = Vector3f(cx, r.y, 0.0f);
        break;
    default:
        v = Vector3f(r.x, r.y, 0.0f);
        break;
    }
    v.x += self->pixelOffset.x + self->relativeOffset.x * r.width;
    v.y += self->pixelOffset.y + self->relativeOffset.y * r.height;

    const Vector3f own = VexelEngine_Transform_get_position(self->mTrans, nullptr);
    const bool ortho = screenPixels && VexelEngine_Camera_get_orthographic_Wrapper(self->uiCamera, nullptr);
    if (screenPixels)
    {
        if (ortho)
        {
            v.x = Round(v.x);
            v.y = Round(v.y);
        }
        v.z = VexelEngine_Camera_WorldToScreenPoint(self->uiCamera, own, nullptr).z;
        v = VexelEngine_Camera_ScreenToWorldPoint(self->uiCamera, v, nullptr);
    }
    else
    {
        v.x = Round(v.x);
        v.y = Round(v.y);
        if (pc != nullptr)
            v = VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(
                Skarrow_UIRect_get_cachedTransform(reinterpret_cast<Skarrow_UIRect_t*>(pc), nullptr), v, nullptr);
        else if (containerParent != nullptr)
            v = VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(containerParent, v, nullptr);
        v.z = own.z;
    }

    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(self->mTrans, nullptr);
    if (ortho && Alive(parent))
    {
        v = VexelEngine_Transform_InverseTransformPoint(parent, v, nullptr);
        v.x = Round(v.x);
        v.y = Round(v.y);
        if (!Same(VexelEngine_Transform_get_localPosition(self->mTrans, nullptr), v))
            VexelEngine_Transform_set_localPosition(self->mTrans, v, nullptr);
    }
    else if (!Same(own, v))
        VexelEngine_Transform_set_position(self->mTrans, v, nullptr);
    if (self->runOnlyOnce && VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), false, nullptr);
}
} // namespace SkarrowUIAnchorBodies

using namespace SkarrowUIAnchorBodies;

extern "C" void Skarrow_UIAnchor_ctor(Anchor* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->side = Skarrow_UIAnchor_Side_Center;
    self->runOnlyOnce = true;
}

extern "C" void Skarrow_UIAnchor_Awake(Anchor* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIAnchor_Awake);
    qorv::codegen::NullCheck(self);
    self->mTrans = SkarrowUI::TransformOf(self);
    self->mAnim = SkarrowUI::ComponentOf<VexelEngine_Animation_t>(self, QORV_CLASS("VexelEngine.Animation"));
    SkarrowUIReference::SetResizeHook(QORV_CLASS("Skarrow.UICamera"), QORV_CLASS("Skarrow.UICamera/OnScreenResize"),
                                      reinterpret_cast<QorvObject*>(self),
                                      QORV_METHOD("Skarrow.UIAnchor::ScreenSizeChanged"), true);
}

extern "C" void Skarrow_UIAnchor_OnDestroy(Anchor* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIAnchor_OnDestroy);
    SkarrowUIReference::SetResizeHook(QORV_CLASS("Skarrow.UICamera"), QORV_CLASS("Skarrow.UICamera/OnScreenResize"),
                                      reinterpret_cast<QorvObject*>(self),
                                      QORV_METHOD("Skarrow.UIAnchor::ScreenSizeChanged"), false);
}

extern "C" void Skarrow_UIAnchor_ScreenSizeChanged(Anchor* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIAnchor_ScreenSizeChanged);
    qorv::codegen::NullCheck(self);
    if (Alive(self) && self->mStarted && self->runOnlyOnce)
        Run(self, QORV_CLASS("Skarrow.UIWidget"), QORV_CLASS("Skarrow.UIPanel"));
}

extern "C" void Skarrow_UIAnchor_Start(Anchor* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIAnchor_Start);
    qorv::codegen::NullCheck(self);
    if (!Alive(self->container) && Alive(self->widgetContainer))
    {
        self->container = SkarrowUI::GameObjectOf(self->widgetContainer);
        self->widgetContainer = nullptr;
    }
    self->mRoot = SkarrowUI::InParents<Skarrow_UIRoot_t>(SkarrowUI::TransformOf(self), QORV_CLASS("Skarrow.UIRoot"));
    if (!Alive(self->uiCamera))
        self->uiCamera = SkarrowUI::CameraForLayer(
            VexelEngine_GameObject_get_layer_Wrapper(SkarrowUI::GameObjectOf(self), nullptr));
    Run(self, QORV_CLASS("Skarrow.UIWidget"), QORV_CLASS("Skarrow.UIPanel"));
    self->mStarted = true;
}

extern "C" void Skarrow_UIAnchor_Update(Anchor* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIAnchor_Update);
    Run(qorv::codegen::NullCheck(self), QORV_CLASS("Skarrow.UIWidget"), QORV_CLASS("Skarrow.UIPanel"));
}
