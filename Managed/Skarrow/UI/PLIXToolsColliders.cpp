// Skarrow.PLIXTools (ComponentQueries.decl): box colliders fitted to widgets, for the 3D or the 2D
// physics that the event system casts against, and the sides and corners of a camera's view.
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/BoxCollider2D.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Collider2D.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/PLIXToolsColliders.usages.h"

namespace
{
using GO = VexelEngine_GameObject_t;

struct Fit
{
    Vector3f center;
    Vector3f size;
};

// The rectangle a box on the object covers: the widget's corners when it draws its whole region,
// its drawn part otherwise, and without a widget the bounds of the widgets below the object.
Fit FitFor(GO* go, Skarrow_UIWidget_t* widget, bool considerInactive)
{
    Fit fit;
    if (SkarrowUI::Alive(widget) && widget != nullptr)
    {
        const Vector4f region = Skarrow_UIWidget_get_drawRegion(widget, nullptr);
        if (region.x == 0.0f && region.y == 0.0f && region.z == 1.0f && region.w == 1.0f)
        {
            QorvArray* corners = qorv::codegen::CallVirtual<QorvArray*>(widget, Skarrow_UIWidget_get_localCorners_Slot);
            const Vector3f a = qorv::codegen::ArrayElement<Vector3f>(corners, 0);
            const Vector3f c = qorv::codegen::ArrayElement<Vector3f>(corners, 2);
            fit.center = Vector3f((a.x + c.x) * 0.5f, (a.y + c.y) * 0.5f, (a.z + c.z) * 0.5f);
            fit.size = Vector3f(c.x - a.x, c.y - a.y, c.z - a.z);
            return fit;
        }
        const Vector4f d = qorv::codegen::CallVirtual<Vector4f>(widget, Skarrow_UIWidget_get_drawingDimensions_Slot);
        fit.center = Vector3f((d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f, 0.0f);
        fit.size = Vector3f(d.z - d.x, d.w - d.y, 0.0f);
        return fit;
    }
    const AABB bounds = Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_Boolean(
        VexelEngine_GameObject_get_transform_Wrapper(go, nullptr), considerInactive, nullptr);
    fit.center = bounds.GetCenter();
    fit.size = Vector3f(bounds.m_Extent.x * 2.0f, bounds.m_Extent.y * 2.0f, 0.0f);
    return fit;
}

template <class R> R* On(GO* go, QorvClass* klass)
{
    auto* found = reinterpret_cast<R*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(go, SkarrowUI::TypeOf(klass), nullptr));
    return found != nullptr && SkarrowUI::Alive(found) ? found : nullptr;
}

void FitBox(VexelEngine_BoxCollider_t* box, QorvClass* widgetClass, bool considerInactive)
{
    if (box == nullptr || !SkarrowUI::Alive(box))
        return;
    GO* go = SkarrowUI::GameObjectOf(box);
    const Fit fit = FitFor(go, On<Skarrow_UIWidget_t>(go, widgetClass), considerInactive);
    VexelEngine_BoxCollider_set_center(box, fit.center, nullptr);
    VexelEngine_BoxCollider_set_size(box, fit.size, nullptr);
}

void FitBox2D(VexelEngine_BoxCollider2D_t* box, QorvClass* widgetClass, bool considerInactive)
{
    if (box == nullptr || !SkarrowUI::Alive(box))
        return;
    GO* go = SkarrowUI::GameObjectOf(box);
    const Fit fit = FitFor(go, On<Skarrow_UIWidget_t>(go, widgetClass), considerInactive);
    VexelEngine_Collider2D_set_offset(reinterpret_cast<VexelEngine_Collider2D_t*>(box), Vector2f(fit.center.x, fit.center.y),
                                      nullptr);
    VexelEngine_BoxCollider2D_set_size(box, Vector2f(fit.size.x, fit.size.y), nullptr);
}

Vector2f ScreenSize()
{
    return Vector2f(float(VexelEngine_Screen_get_width_Wrapper(nullptr)), float(VexelEngine_Screen_get_height_Wrapper(nullptr)));
}

QorvArray* ViewPoints(QorvClass* vectorClass, QorvClass* toolsClass)
{
    auto* statics = Skarrow_PLIXTools_Statics(toolsClass);
    if (statics->mViewPoints == nullptr)
        statics->mViewPoints = reinterpret_cast<decltype(statics->mViewPoints)>(qorv::codegen::NewArray(vectorClass, 4));
    return reinterpret_cast<QorvArray*>(statics->mViewPoints);
}

// The four view points at the depth: viewport points for a perspective camera; for an orthographic
// one the view's half sizes turned by the camera's rotation (its scale ignored), the sides nudged
// by a pixel's half on odd screen sizes.
QorvArray* FillView(QorvArray* points, VexelEngine_Camera_t* cam, float depth, VexelEngine_Transform_t* relativeTo, bool sides)
{
    qorv::codegen::NullCheck(cam);
    if (!VexelEngine_Camera_get_orthographic_Wrapper(cam, nullptr))
    {
        static const Vector2f kSides[4] = {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.0f}};
        static const Vector2f kCorners[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
        for (int32_t i = 0; i < 4; ++i)
        {
            const Vector2f v = sides ? kSides[i] : kCorners[i];
            qorv::codegen::ArrayElement<Vector3f>(points, i) =
                VexelEngine_Camera_ViewportToWorldPoint(cam, Vector3f(v.x, v.y, depth), nullptr);
        }
    }
    else
    {
        const float os = VexelEngine_Camera_get_orthographicSize_Wrapper(cam, nullptr);
        const Vector2f screen = ScreenSize();
        const Rectf rect = VexelEngine_Camera_get_rect(cam, nullptr);
        const float aspect = (screen.x / screen.y) * (rect.width / rect.height);
        const float x0 = -os * aspect, x1 = os * aspect, y0 = -os, y1 = os;
        VexelEngine_Transform_t* t = SkarrowUI::TransformOf(cam);
        const Quaternionf rot = VexelEngine_Transform_get_rotation(t, nullptr);
        Vector3f pos = VexelEngine_Transform_get_position(t, nullptr);
        if (sides)
        {
            if (int32_t(std::lround(screen.x)) % 2 != 0)
                pos.x -= 1.0f / screen.x;
            if (int32_t(std::lround(screen.y)) % 2 != 0)
                pos.y += 1.0f / screen.y;
        }
        const Vector2f sidesAt[4] = {{x0, 0.0f}, {0.0f, y1}, {x1, 0.0f}, {0.0f, y0}};
        const Vector2f cornersAt[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        for (int32_t i = 0; i < 4; ++i)
        {
            const Vector2f v = sides ? sidesAt[i] : cornersAt[i];
            const Vector3f turned = RotateVectorByQuat(rot, Vector3f(v.x, v.y, depth));
            qorv::codegen::ArrayElement<Vector3f>(points, i) = Vector3f(turned.x + pos.x, turned.y + pos.y, turned.z + pos.z);
        }
    }
    if (relativeTo != nullptr && SkarrowUI::Alive(relativeTo))
        for (int32_t i = 0; i < 4; ++i)
        {
            Vector3f& p = qorv::codegen::ArrayElement<Vector3f>(points, i);
            p = VexelEngine_Transform_InverseTransformPoint(relativeTo, p, nullptr);
        }
    return points;
}

float MidDepth(VexelEngine_Camera_t* cam)
{
    qorv::codegen::NullCheck(cam);
    const float n = VexelEngine_Camera_get_nearClipPlane_Wrapper(cam, nullptr);
    const float f = VexelEngine_Camera_get_farClipPlane_Wrapper(cam, nullptr);
    return n + (f - n) * 0.5f;
}
} // namespace

extern "C" void Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(GO* go, const QorvMethod*)
{
    Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject_Boolean(go, false, nullptr);
}

extern "C" void Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject_Boolean(GO* go, bool considerInactive,
                                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject_Boolean);
    if (go == nullptr || !SkarrowUI::Alive(go))
        return;
    QorvClass* widgetClass = QORV_CLASS("Skarrow.UIWidget");
    QorvClass* boxClass = QORV_CLASS("VexelEngine.BoxCollider");
    QorvClass* box2DClass = QORV_CLASS("VexelEngine.BoxCollider2D");
    if (auto* collider = On<VexelEngine_Collider_t>(go, QORV_CLASS("VexelEngine.Collider")))
    {
        // Only a box is fitted; any other kind of collider is the object's own business.
        if (collider->object.klass == boxClass)
            FitBox(reinterpret_cast<VexelEngine_BoxCollider_t*>(collider), widgetClass, considerInactive);
        return;
    }
    if (auto* box2D = On<VexelEngine_BoxCollider2D_t>(go, box2DClass))
    {
        FitBox2D(box2D, widgetClass, considerInactive);
        return;
    }
    auto* widget = On<Skarrow_UIWidget_t>(go, widgetClass);
    auto* system = Skarrow_UICamera_FindCameraForLayer(VexelEngine_GameObject_get_layer_Wrapper(go, nullptr), nullptr);
    if (system != nullptr && (system->eventType == 2 || system->eventType == 3))
    {
        auto* box2D = reinterpret_cast<VexelEngine_BoxCollider2D_t*>(
            VexelEngine_GameObject_AddComponent_System_Type(go, SkarrowUI::TypeOf(box2DClass), nullptr));
        if (box2D == nullptr) // the engine logged why it could not add one
            return;
        VexelEngine_Collider2D_set_isTrigger_Wrapper(reinterpret_cast<VexelEngine_Collider2D_t*>(box2D), true, nullptr);
        if (widget != nullptr)
            widget->autoResizeBoxCollider = true;
        FitBox2D(box2D, widgetClass, considerInactive);
        return;
    }
    auto* box = reinterpret_cast<VexelEngine_BoxCollider_t*>(
        VexelEngine_GameObject_AddComponent_System_Type(go, SkarrowUI::TypeOf(boxClass), nullptr));
    if (box == nullptr)
        return;
    VexelEngine_Collider_set_isTrigger_Wrapper(reinterpret_cast<VexelEngine_Collider_t*>(box), true, nullptr);
    if (widget != nullptr)
        widget->autoResizeBoxCollider = true;
    FitBox(box, widgetClass, considerInactive);
}

extern "C" void Skarrow_PLIXTools_UpdateWidgetCollider_VexelEngine_GameObject(GO* go, const QorvMethod*)
{
    Skarrow_PLIXTools_UpdateWidgetCollider_VexelEngine_GameObject_Boolean(go, false, nullptr);
}

extern "C" void Skarrow_PLIXTools_UpdateWidgetCollider_VexelEngine_GameObject_Boolean(GO* go, bool considerInactive,
                                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_UpdateWidgetCollider_VexelEngine_GameObject_Boolean);
    if (go == nullptr || !SkarrowUI::Alive(go))
        return;
    QorvClass* widgetClass = QORV_CLASS("Skarrow.UIWidget");
    if (auto* box = On<VexelEngine_BoxCollider_t>(go, QORV_CLASS("VexelEngine.BoxCollider")))
        FitBox(box, widgetClass, considerInactive);
    else if (auto* box2D = On<VexelEngine_BoxCollider2D_t>(go, QORV_CLASS("VexelEngine.BoxCollider2D")))
        FitBox2D(box2D, widgetClass, considerInactive);
}

extern "C" void Skarrow_PLIXTools_UpdateWidgetCollider_VexelEngine_BoxCollider_Boolean(VexelEngine_BoxCollider_t* box,
                                                                                        bool considerInactive,
                                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_UpdateWidgetCollider_VexelEngine_BoxCollider_Boolean);
    FitBox(box, QORV_CLASS("Skarrow.UIWidget"), considerInactive);
}

extern "C" void Skarrow_PLIXTools_UpdateWidgetCollider_VexelEngine_BoxCollider2D_Boolean(
    VexelEngine_BoxCollider2D_t* box, bool considerInactive, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_UpdateWidgetCollider_VexelEngine_BoxCollider2D_Boolean);
    FitBox2D(box, QORV_CLASS("Skarrow.UIWidget"), considerInactive);
}

extern "C" Vector2f Skarrow_PLIXTools_get_screenSize(const QorvMethod*)
{
    return ScreenSize();
}

extern "C" QorvArray* Skarrow_PLIXTools_GetSides_VexelEngine_Camera(VexelEngine_Camera_t* cam, const QorvMethod*)
{
    return Skarrow_PLIXTools_GetSides_VexelEngine_Camera_Single_VexelEngine_Transform(cam, MidDepth(cam), nullptr, nullptr);
}

extern "C" QorvArray* Skarrow_PLIXTools_GetSides_VexelEngine_Camera_Single(VexelEngine_Camera_t* cam, float depth,
                                                                            const QorvMethod*)
{
    return Skarrow_PLIXTools_GetSides_VexelEngine_Camera_Single_VexelEngine_Transform(cam, depth, nullptr, nullptr);
}

extern "C" QorvArray* Skarrow_PLIXTools_GetSides_VexelEngine_Camera_VexelEngine_Transform(
    VexelEngine_Camera_t* cam, VexelEngine_Transform_t* relativeTo, const QorvMethod*)
{
    return Skarrow_PLIXTools_GetSides_VexelEngine_Camera_Single_VexelEngine_Transform(cam, MidDepth(cam), relativeTo,
                                                                                       nullptr);
}

extern "C" QorvArray* Skarrow_PLIXTools_GetSides_VexelEngine_Camera_Single_VexelEngine_Transform(
    VexelEngine_Camera_t* cam, float depth, VexelEngine_Transform_t* relativeTo, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_GetSides_VexelEngine_Camera_Single_VexelEngine_Transform);
    return FillView(ViewPoints(QORV_CLASS("VexelEngine.Vector3"), QORV_CLASS("Skarrow.PLIXTools")), cam, depth, relativeTo,
                    true);
}

extern "C" QorvArray* Skarrow_PLIXTools_GetWorldCorners_VexelEngine_Camera(VexelEngine_Camera_t* cam, const QorvMethod*)
{
    return Skarrow_PLIXTools_GetWorldCorners_VexelEngine_Camera_Single_VexelEngine_Transform(cam, MidDepth(cam), nullptr,
                                                                                              nullptr);
}

extern "C" QorvArray* Skarrow_PLIXTools_GetWorldCorners_VexelEngine_Camera_Single(VexelEngine_Camera_t* cam, float depth,
                                                                                   const QorvMethod*)
{
    return Skarrow_PLIXTools_GetWorldCorners_VexelEngine_Camera_Single_VexelEngine_Transform(cam, depth, nullptr, nullptr);
}

extern "C" QorvArray* Skarrow_PLIXTools_GetWorldCorners_VexelEngine_Camera_VexelEngine_Transform(
    VexelEngine_Camera_t* cam, VexelEngine_Transform_t* relativeTo, const QorvMethod*)
{
    return Skarrow_PLIXTools_GetWorldCorners_VexelEngine_Camera_Single_VexelEngine_Transform(cam, MidDepth(cam),
                                                                                              relativeTo, nullptr);
}

extern "C" QorvArray* Skarrow_PLIXTools_GetWorldCorners_VexelEngine_Camera_Single_VexelEngine_Transform(
    VexelEngine_Camera_t* cam, float depth, VexelEngine_Transform_t* relativeTo, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_GetWorldCorners_VexelEngine_Camera_Single_VexelEngine_Transform);
    return FillView(ViewPoints(QORV_CLASS("VexelEngine.Vector3"), QORV_CLASS("Skarrow.PLIXTools")), cam, depth, relativeTo,
                    false);
}
