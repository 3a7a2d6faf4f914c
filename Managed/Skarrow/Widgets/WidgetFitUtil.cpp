// Skarrow.WidgetFitUtil, WidgetSpacedRow and WidgetCenteredGroup (WidgetFitUtil.decl).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/WidgetCenteredGroup.h"
#include "Skarrow/WidgetFitUtil.h"
#include "Skarrow/WidgetSpacedRow.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/SkinnedMeshRenderer.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/WidgetFitUtil.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// SendMessageOptions.DontRequireReceiver.
constexpr int32_t kDontRequireReceiver = 1;
// FitIntoWidget starts from this scale and multiplies it on each pass. It has to be non-zero,
// since no factor could bring a zero scale back.
constexpr float kFitStartScale = 5000.0f;
// Leaves a twentieth of the widget free on the tighter axis: an object fitted to 200 pixels ends
// at 190.
constexpr float kFitMargin = 0.95f;
// The upper limit for one pass's factor. It also turns the infinite ratio of an object without
// extent into a finite number.
constexpr float kFitMaximumFactor = 2147483648.0f;

VexelEngine_GameObject_t* GameObjectOf(VexelEngine_Transform_t* transform)
{
    return VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(NullCheck(transform)), nullptr);
}

// The void pointer is cast straight to a component, so callers may pass only engine components,
// such as the widgets and transforms used here. Null raises.
int32_t LayerOf(void* component)
{
    return VexelEngine_GameObject_get_layer_Wrapper(
        VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(NullCheck(component)),
                                                     nullptr),
        nullptr);
}

// Finds the camera for the layer the component's object is on. The callers null-check the result
// before projecting with it.
VexelEngine_Camera_t* CameraOfLayer(void* component)
{
    return Skarrow_PLIXTools_CameraForLayer(LayerOf(component), nullptr);
}

// The depth in the middle between the clip planes: near 1 and far 101 give 51. A null camera
// raises here, and callers rely on that check when they use the camera afterwards.
float HalfWayDepth(VexelEngine_Camera_t* camera)
{
    const float nearPlane = VexelEngine_Camera_get_nearClipPlane_Wrapper(NullCheck(camera), nullptr);
    const float farPlane = VexelEngine_Camera_get_farClipPlane_Wrapper(camera, nullptr);
    return nearPlane + (farPlane - nearPlane) * 0.5f;
}

// The factor applies when it is neither about 0 nor about 1.
bool FactorApplies(float factor)
{
    // Changes within one hundredth are skipped so a fitted object stays still: 1.005 is ignored,
    // 1.02 applies. A factor near 0 would collapse the scale for good. NaN fails both comparisons
    // and is rejected, but infinity passes, so callers have to deal with it themselves.
    return std::fabs(factor) > FLT_EPSILON && std::fabs(factor - 1.0f) > 0.01f;
}

Vector3f ArrayPoint(QorvArray* points, int32_t index)
{
    // An array shorter than the index raises the index error.
    return qorv::codegen::ArrayElement<Vector3f>(NullCheck(points), index);
}

// The bounds (z 0) of the vertices of the meshes under root whose objects are active, each mapped
// from world space by `project`.
template <class Project>
AABB ProjectedMeshBounds(VexelEngine_Transform_t* root, QorvClass* meshFilterClass, QorvClass* skinnedClass,
                         Project&& project)
{
    // Tells an empty box from one that really touches the origin. When no vertex is found, the
    // result is a box of zero size at the origin.
    bool any = false;
    Vector3f low(0, 0, 0), high(0, 0, 0);
    auto addMesh = [&](VexelEngine_Component_t* owner, VexelEngine_Mesh_t* mesh)
    {
        if (!SkarrowUI::Alive(mesh))
            return;
        // The component searches below also return inactive objects, and this test drops them. It
        // looks at the whole hierarchy, so an active child of an inactive parent is left out as
        // well.
        if (!VexelEngine_GameObject_get_activeInHierarchy_Wrapper(
                VexelEngine_Component_get_gameObject_Wrapper(owner, nullptr), nullptr))
            return;
        VexelEngine_Transform_t* transform = VexelEngine_Component_get_transform_Wrapper(owner, nullptr);
        QorvArray* vertices = VexelEngine_Mesh_get_vertices(mesh, nullptr);
        for (int32_t i = 0; vertices != nullptr && i < qorv::codegen::ArrayLength(vertices); ++i)
        {
            // Each vertex is taken to world space and projected separately. Projecting only the
            // corners of a mesh's box would give a looser result under rotation or perspective.
            const Vector3f world = VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(
                transform, qorv::codegen::ArrayElement<Vector3f>(vertices, i), nullptr);
            Vector3f point = project(world);
            // The projected depth is dropped, so the box is flat and its centre carries no usable
            // z.
            point.z = 0.0f;
            // The first point sets both corners. Growing from the zero start values instead would
            // always pull the origin into the box.
            if (!any)
            {
                low = high = point;
                any = true;
            }
            else
            {
                low = Vector3f(std::min(low.x, point.x), std::min(low.y, point.y), 0.0f);
                high = Vector3f(std::max(high.x, point.x), std::max(high.y, point.y), 0.0f);
            }
        }
    };
    auto* rootComponent = reinterpret_cast<VexelEngine_Component_t*>(NullCheck(root));
    QorvArray* filters = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        rootComponent, SkarrowUI::TypeOf(meshFilterClass), true, nullptr);
    for (int32_t i = 0; filters != nullptr && i < qorv::codegen::ArrayLength(filters); ++i)
    {
        auto* filter = qorv::codegen::ArrayElement<VexelEngine_MeshFilter_t*>(filters, i);
        if (SkarrowUI::Alive(filter))
            addMesh(reinterpret_cast<VexelEngine_Component_t*>(filter),
                    VexelEngine_MeshFilter_get_sharedMesh_Wrapper(filter, nullptr));
    }
    QorvArray* skinned = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        rootComponent, SkarrowUI::TypeOf(skinnedClass), true, nullptr);
    for (int32_t i = 0; skinned != nullptr && i < qorv::codegen::ArrayLength(skinned); ++i)
    {
        // For skinned renderers the shared mesh's vertices go through the renderer's transform; no
        // bone is read, so an animated pose doesn't change the bounds.
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_SkinnedMeshRenderer_t*>(skinned, i);
        if (SkarrowUI::Alive(renderer))
            addMesh(reinterpret_cast<VexelEngine_Component_t*>(renderer),
                    VexelEngine_SkinnedMeshRenderer_get_sharedMesh_Wrapper(renderer, nullptr));
    }
    AABB bounds;
    // The extent is half the size: corners (2, 4) and (6, 10) give centre (4, 7) and extent (2,
    // 3). Callers that need the full size double it.
    bounds.SetCenterAndExtent((low + high) * 0.5f, (high - low) * 0.5f);
    return bounds;
}


// Every vertex of the mesh filters' meshes under root (inactive ones included), handed to `visit`
// with the filter's transform.
template <class Visit> void VisitMeshFilterVertices(VexelEngine_Transform_t* root, QorvClass* meshFilterClass, Visit&& visit)
{
    QorvArray* filters = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(NullCheck(root)), SkarrowUI::TypeOf(meshFilterClass), true,
        nullptr);
    for (int32_t i = 0; filters != nullptr && i < qorv::codegen::ArrayLength(filters); ++i)
    {
        // Destroyed filters and filters without a mesh are skipped. Skinned renderers aren't
        // visited at all, in contrast to ProjectedMeshBounds.
        auto* filter = qorv::codegen::ArrayElement<VexelEngine_MeshFilter_t*>(filters, i);
        if (!SkarrowUI::Alive(filter))
            continue;
        VexelEngine_Mesh_t* mesh = VexelEngine_MeshFilter_get_sharedMesh_Wrapper(filter, nullptr);
        if (!SkarrowUI::Alive(mesh))
            continue;
        VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(filter);
        QorvArray* vertices = VexelEngine_Mesh_get_vertices(mesh, nullptr);
        // The vertex is passed in the mesh's own space, and the visitor has to apply the transform
        // itself.
        for (int32_t v = 0; vertices != nullptr && v < qorv::codegen::ArrayLength(vertices); ++v)
            visit(transform, qorv::codegen::ArrayElement<Vector3f>(vertices, v));
    }
}

// A growing box: the first point sets both corners.
struct PointBox
{
    bool any = false;
    Vector3f low{0, 0, 0}, high{0, 0, 0};
    void Add(const Vector3f& p)
    {
        // Without this case the zero start values would count as a point of the box.
        if (!any)
        {
            low = high = p;
            any = true;
            return;
        }
        low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    // A box that never got a point comes back with zero size at the origin, so a caller that must
    // tell the difference has to look at any.
    AABB Bounds() const
    {
        AABB bounds;
        bounds.SetCenterAndExtent((low + high) * 0.5f, (high - low) * 0.5f);
        return bounds;
    }
};

// The active children of the parent with their widget bounds in the parent's space.
struct LaidOutChild
{
    VexelEngine_Transform_t* transform;
    // Measured once, before any child moves. The layout methods work from these stored values, so
    // moving one child doesn't affect the figures for the others.
    AABB bounds;
};

// Collects the children in their order under the parent, which becomes their order in the row or
// column. Inactive children are left out and take up no room.
std::vector<LaidOutChild> ActiveChildren(VexelEngine_Transform_t* parent)
{
    std::vector<LaidOutChild> children;
    for (int32_t i = 0; i < VexelEngine_Transform_get_childCount_Wrapper(NullCheck(parent), nullptr); ++i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(parent, i, nullptr);
        if (!VexelEngine_GameObject_get_activeSelf_Wrapper(GameObjectOf(child), nullptr))
            continue;
        // Bounds in the parent's space share their units with the child's localPosition, so the
        // move methods can add a difference of bounds directly to the position.
        children.push_back(
            {child, Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform(parent, child,
                                                                                                   nullptr)});
    }
    return children;
}

// Moves the child along the axis (0 x, 1 y) so that its bounds' minimum is at `at`.
void MoveMinimumTo(const LaidOutChild& child, int axis, float at)
{
    // Shifts by the distance the edge is off, so the pivot may lie anywhere in the child: at local
    // x 10 with a minimum of 4, a target of 20 moves it by 16 to 26.
    Vector3f local = VexelEngine_Transform_get_localPosition(child.transform, nullptr);
    local[axis] += at - child.bounds.GetMin()[axis];
    VexelEngine_Transform_set_localPosition(child.transform, local, nullptr);
}

void MoveMaximumTo(const LaidOutChild& child, int axis, float at)
{
    // The same shift for the opposite edge: at local x 10 with a maximum of 16, a target of 0
    // moves the child by -16 to -6.
    Vector3f local = VexelEngine_Transform_get_localPosition(child.transform, nullptr);
    local[axis] += at - child.bounds.GetMax()[axis];
    VexelEngine_Transform_set_localPosition(child.transform, local, nullptr);
}

// Adds the sizes along the axis and one gap between neighbours: sizes 10, 20 and 30 with gap 5
// give 70.
float SpanOf(const std::vector<LaidOutChild>& children, int axis, float gap)
{
    float total = 0.0f;
    for (const LaidOutChild& child : children)
        total += child.bounds.GetExtent()[axis] * 2.0f;
    // For an empty list the unsigned size minus 1 would wrap to a huge number, so the gaps are
    // added only when there are children.
    if (!children.empty())
        total += gap * float(children.size() - 1);
    return total;
}

// Lays the children out from `start`: each minimum at the running position, growing (towards +)
// or each maximum at it, shrinking (towards -).
void LayOut(const std::vector<LaidOutChild>& children, int axis, float gap, float start, bool increasing)
{
    // With sizes 10, 20 and 30, gap 5 and start -35, the minimums land at -35, -20 and 5, and the
    // last child ends at 35. The gap added after the last child is never used.
    float at = start;
    for (const LaidOutChild& child : children)
    {
        const float size = child.bounds.GetExtent()[axis] * 2.0f;
        if (increasing)
        {
            MoveMinimumTo(child, axis, at);
            at += size + gap;
        }
        else
        {
            // Going towards -, the running position is the upper edge still free, so the child's
            // maximum goes there and its size is then taken off.
            MoveMaximumTo(child, axis, at);
            at -= size + gap;
        }
    }
}
} // namespace

// Returns the combined world bounds as minimum x and y in x and y, and maximum x and y in z and w.
// So z and w are the far corner, not a width and height.
extern "C" Vector4f Skarrow_WidgetFitUtil_GetRendererRect_VexelEngine_Component_VexelEngine_RendererArray(
    VexelEngine_Component_t* component, QorvArray* renderers, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WidgetFitUtil_GetRendererRect_VexelEngine_Component_VexelEngine_RendererArray);
    // Null means look the renderers up under the component, active objects only. An array passed
    // in is used as it is, even when empty, and component isn't read then.
    if (renderers == nullptr)
        renderers = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
            NullCheck(component), SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Renderer")), false, nullptr);
    // The start is turned inside out so that the first renderer replaces all four values. With no
    // renderers it is returned like this, and a caller can tell by x being greater than z.
    Vector4f rect(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int32_t i = 0; renderers != nullptr && i < qorv::codegen::ArrayLength(renderers); ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(renderers, i);
        // A null entry in the array raises instead of being skipped.
        const AABB bounds = VexelEngine_Renderer_get_bounds(NullCheck(renderer), nullptr);
        rect.x = std::min(rect.x, bounds.GetMin().x);
        rect.y = std::min(rect.y, bounds.GetMin().y);
        rect.z = std::max(rect.z, bounds.GetMax().x);
        rect.w = std::max(rect.w, bounds.GetMax().y);
    }
    return rect;
}

extern "C" Vector4f Skarrow_WidgetFitUtil_GetRendererRect_VexelEngine_Component(VexelEngine_Component_t* component,
                                                                               const QorvMethod*)
{
    return Skarrow_WidgetFitUtil_GetRendererRect_VexelEngine_Component_VexelEngine_RendererArray(component, nullptr,
                                                                                                 nullptr);
}

extern "C" AABB Skarrow_WidgetFitUtil_GetViewportBounds(VexelEngine_Transform_t* root, VexelEngine_Camera_t* camera,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WidgetFitUtil_GetViewportBounds);
    // The camera is otherwise first used for a vertex, so without this check a null camera would
    // go unnoticed whenever there is no mesh.
    NullCheck(camera);
    return ProjectedMeshBounds(root, QORV_CLASS("VexelEngine.MeshFilter"),
                               QORV_CLASS("VexelEngine.SkinnedMeshRenderer"), [camera](const Vector3f& world)
                               { return VexelEngine_Camera_WorldToViewportPoint(camera, world, nullptr); });
}

extern "C" AABB Skarrow_WidgetFitUtil_GetScreenBounds(VexelEngine_Transform_t* root, VexelEngine_Camera_t* camera,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WidgetFitUtil_GetScreenBounds);
    // Checked early for the same reason as in GetViewportBounds: an object without vertices would
    // never reach the camera.
    NullCheck(camera);
    return ProjectedMeshBounds(root, QORV_CLASS("VexelEngine.MeshFilter"),
                               QORV_CLASS("VexelEngine.SkinnedMeshRenderer"), [camera](const Vector3f& world)
                               { return VexelEngine_Camera_WorldToScreenPoint(camera, world, nullptr); });
}

extern "C" void Skarrow_WidgetFitUtil_DrawRectXY(AABB bounds, ColorRGBAf color, float duration, bool depthTest,
                                                 const QorvMethod*)
{
    const Vector3f low = bounds.GetMin();
    const Vector3f high = bounds.GetMax();
    // The rectangle is drawn flat at the middle depth of the bounds, and their thickness along z
    // isn't shown.
    const float z = bounds.GetCenter().z;
    const Vector3f bottomLeft(low.x, low.y, z), bottomRight(high.x, low.y, z);
    const Vector3f topLeft(low.x, high.y, z), topRight(high.x, high.y, z);
    const auto line = [&](const Vector3f& from, const Vector3f& to)
    {
        VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color_Single_Boolean(
            from, to, color, duration, depthTest, nullptr);
    };
    line(bottomLeft, bottomRight);
    line(bottomLeft, topLeft);
    line(bottomRight, topRight);
    line(topLeft, topRight);
}

// Kind 6 is the bottom-left pivot and takes the bottom-left corner (0), as 2 and 8 take the corners
// of their pivots.
extern "C" Vector3f Skarrow_WidgetFitUtil_GetWidgetPoint(Skarrow_UIWidget_t* widget, int32_t kind, const QorvMethod*)
{
    NullCheck(widget);
    // Corners run from bottom-left (0) through top-left (1) and top-right (2) to bottom-right (3).
    // FitToWidget counts on the same order when it picks the ends of an axis.
    const auto corner = [widget](int32_t index)
    {
        return ArrayPoint(qorv::codegen::CallVirtual<QorvArray*>(widget, Skarrow_UIWidget_get_worldCorners_Slot),
                          index);
    };
    const auto side = [widget](int32_t index)
    {
        return ArrayPoint(qorv::codegen::CallVirtual<QorvArray*>(widget, Skarrow_UIWidget_GetSides_Slot,
                                                                 static_cast<VexelEngine_Transform_t*>(nullptr)),
                          index);
    };
    switch (kind)
    {
    case 0: return corner(1);
    case 1: return side(1);
    case 2: return corner(2);
    case 3: return side(0);
    // Corners 0 and 2 lie on a diagonal, so their average is the middle of the widget even when it
    // is rotated.
    case 4: return (corner(0) + corner(2)) * 0.5f;
    case 5: return side(2);
    case 6: return corner(0);
    case 7: return side(3);
    case 8: return corner(3);
    // An unknown kind gives the world origin instead of an error, and PlaceAtWidgetPivot would
    // then place its target by that point.
    default: return Vector3f(0, 0, 0);
    }
}

// Moves the target to where a widget's pivot appears on screen, even when the two are drawn by
// different cameras. The pivot goes to screen space through the widget's camera and back to the
// world through the target's. A camera that is missing or destroyed is replaced by the one for the
// object's layer.
extern "C" void Skarrow_WidgetFitUtil_PlaceAtWidgetPivot(VexelEngine_Transform_t* target, Skarrow_UIWidget_t* widget,
                                                         VexelEngine_Camera_t* targetCamera,
                                                         VexelEngine_Camera_t* widgetCamera, int32_t kind,
                                                         const QorvMethod*)
{
    if (!SkarrowUI::Alive(widgetCamera))
        widgetCamera = CameraOfLayer(widget);
    if (!SkarrowUI::Alive(targetCamera))
        targetCamera = CameraOfLayer(target);
    Vector3f screen = VexelEngine_Camera_WorldToScreenPoint(
        NullCheck(widgetCamera), Skarrow_WidgetFitUtil_GetWidgetPoint(widget, kind, nullptr), nullptr);
    const float cameraDistance = std::fabs(
        VexelEngine_Transform_get_position(SkarrowUI::TransformOf(NullCheck(targetCamera)), nullptr).z -
        VexelEngine_Transform_get_position(SkarrowUI::TransformOf(widgetCamera), nullptr).z);
    // The depth from the first projection belongs to the widget's camera, so it is replaced before
    // the second camera uses it. With the target at z 5 and cameras at z -10 and -20 it becomes
    // 15.
    screen.z = VexelEngine_Transform_get_position(target, nullptr).z + cameraDistance;
    VexelEngine_Transform_set_position(target, VexelEngine_Camera_ScreenToWorldPoint(targetCamera, screen, nullptr),
                                       nullptr);
}

extern "C" void Skarrow_WidgetFitUtil_PlaceAtWidget(VexelEngine_Transform_t* target, VexelEngine_Camera_t* camera,
                                                    Skarrow_UIWidget_t* widget, float offsetX, float offsetY,
                                                    const QorvMethod*)
{
    VexelEngine_Transform_t* widgetTransform = SkarrowUI::TransformOf(NullCheck(widget));
    // The offset is added in the space of the widget's parent and follows its scale: under a
    // parent scaled by 2, an offset of 10 moves the point by 20 in the world.
    const Vector3f local = VexelEngine_Transform_get_localPosition(widgetTransform, nullptr) +
                           Vector3f(offsetX, offsetY, 0.0f);
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(widgetTransform, nullptr);
    // A widget without a parent already has its local position in world space.
    const Vector3f world =
        SkarrowUI::Alive(parent) ? VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(parent, local, nullptr)
                                 : local;
    Vector3f screen = VexelEngine_Camera_WorldToScreenPoint(NullCheck(CameraOfLayer(widget)), world, nullptr);
    // The target ends up halfway between the clip planes of its camera, whatever depth it had
    // before. HalfWayDepth also raises on a null camera before the next statement uses it.
    screen.z = HalfWayDepth(camera);
    VexelEngine_Transform_set_position(NullCheck(target), VexelEngine_Camera_ScreenToWorldPoint(camera, screen, nullptr),
                                       nullptr);
}

extern "C" void Skarrow_WidgetFitUtil_PlaceAtWidgetCenter(VexelEngine_Transform_t* target, VexelEngine_Camera_t* camera,
                                                          Skarrow_UIWidget_t* widget, const QorvMethod*)
{
    Skarrow_WidgetFitUtil_PlaceAtWidget(target, camera, widget, 0.0f, 0.0f, nullptr);
}

extern "C" void Skarrow_WidgetFitUtil_PlaceAtViewport(VexelEngine_Transform_t* target, VexelEngine_Camera_t* camera,
                                                      float offsetX, float offsetY, const QorvMethod*)
{
    // The middle of the viewport is 0.5 on both axes, so the offsets are fractions of the view: an
    // offsetX of 0.25 places the target three quarters across.
    const Vector3f point(0.5f + offsetX, 0.5f + offsetY, HalfWayDepth(camera));
    VexelEngine_Transform_set_position(NullCheck(target),
                                       VexelEngine_Camera_ViewportToWorldPoint(camera, point, nullptr), nullptr);
}

extern "C" void Skarrow_WidgetFitUtil_PlaceAtViewportCenter(VexelEngine_Transform_t* target,
                                                            VexelEngine_Camera_t* camera, const QorvMethod*)
{
    Skarrow_WidgetFitUtil_PlaceAtViewport(target, camera, 0.0f, 0.0f, nullptr);
}

// Scales the target until its projected size fits the widget. The old scale is discarded, and each
// pass measures the object on screen and corrects the scale by the remaining ratio. Repeating
// matters because under perspective the size on screen needn't follow the scale exactly.
extern "C" void Skarrow_WidgetFitUtil_FitIntoWidget(VexelEngine_Transform_t* target, VexelEngine_Camera_t* camera,
                                                    Skarrow_UIWidget_t* widget, float finalScale, int32_t iterations,
                                                    const QorvMethod*)
{
    NullCheck(target);
    NullCheck(widget);
    VexelEngine_Transform_set_localScale(target, Vector3f(kFitStartScale, kFitStartScale, kFitStartScale), nullptr);
    for (int32_t i = 0; i < iterations; ++i)
    {
        const AABB screen = Skarrow_WidgetFitUtil_GetScreenBounds(target, camera, nullptr);
        const Vector3f size = screen.GetExtent() * 2.0f;
        const float adjustment = Skarrow_UIRoot_GetPixelSizeAdjustment_VexelEngine_GameObject(
            SkarrowUI::GameObjectOf(widget), nullptr);
        // Widget units divided by the adjustment are comparable with screen pixels. A width of 400
        // with adjustment 2 is 200; for an object 1000 pixels wide the ratio is 0.2.
        const float widthRatio = (float(Skarrow_UIWidget_get_width(widget, nullptr)) / adjustment) / size.x;
        const float heightRatio = (float(Skarrow_UIWidget_get_height(widget, nullptr)) / adjustment) / size.y;
        // The smaller ratio is taken so that both axes fit. With ratios 0.2 and 0.3 the factor is
        // 0.19, and a scale of 5000 becomes 950. The next pass then finds a factor of about 1 and
        // changes nothing.
        const float factor = kFitMargin * std::min(widthRatio, heightRatio);
        if (FactorApplies(factor))
            VexelEngine_Transform_set_localScale(target,
                                                 VexelEngine_Transform_get_localScale(target, nullptr) *
                                                     std::clamp(factor, 0.0f, kFitMaximumFactor),
                                                 nullptr);
    }
    // Applied after the last pass so the fitting can't undo it. With no iterations the target
    // keeps the start scale times finalScale.
    VexelEngine_Transform_set_localScale(target, VexelEngine_Transform_get_localScale(target, nullptr) * finalScale,
                                         nullptr);
}

// Measures the mesh box with the root unrotated, then turns that box back and returns the bounds
// around it. The result encloses the meshes but can be larger than a box drawn tightly around the
// rotated vertices. A box 2 wide and 1 high, turned by 90 degrees about z, comes back 1 wide and 2
// high.
extern "C" AABB Skarrow_WidgetFitUtil_GetRotatedMeshBounds(VexelEngine_Transform_t* root, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WidgetFitUtil_GetRotatedMeshBounds);
    const Quaternionf rotation = VexelEngine_Transform_get_rotation(NullCheck(root), nullptr);
    // The root is really turned for the measurement, so the stored rotation must be put back
    // before the method returns. The children keep their rotations relative to the root.
    VexelEngine_Transform_set_rotation(root, Quaternionf(0, 0, 0, 1), nullptr);
    PointBox box;
    VisitMeshFilterVertices(root, QORV_CLASS("VexelEngine.MeshFilter"),
                            [&box](VexelEngine_Transform_t* transform, const Vector3f& vertex)
                            {
                                // The vertex is scaled, then rotated, then moved. Changing that
                                // order would give wrong points for a transform with uneven scale
                                // and a rotation.
                                const Vector3f scaled =
                                    Scale(vertex, VexelEngine_Transform_get_lossyScale(transform, nullptr));
                                box.Add(VexelEngine_Transform_get_position(transform, nullptr) +
                                        RotateVectorByQuat(VexelEngine_Transform_get_rotation(transform, nullptr),
                                                           scaled));
                            });
    VexelEngine_Transform_set_rotation(root, rotation, nullptr);
    const Vector3f pivot = VexelEngine_Transform_get_position(root, nullptr);
    PointBox turned;
    // The three bits of the number choose low or high for x, y and z: corner 5, binary 101, takes
    // high x, low y and high z.
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f point((corner & 1) ? box.high.x : box.low.x, (corner & 2) ? box.high.y : box.low.y,
                             (corner & 4) ? box.high.z : box.low.z);
        // Turns about the root's position, the point that stayed fixed while the rotation was
        // reset.
        turned.Add(pivot + RotateVectorByQuat(rotation, point - pivot));
    }
    return turned.Bounds();
}

// Scales the target once, from its current scale, so that its rotated bounds fit the widget on
// both axes. Unlike FitIntoWidget it neither resets the scale nor repeats, and it leaves no
// margin.
extern "C" void Skarrow_WidgetFitUtil_ScaleToFitWidget(VexelEngine_Transform_t* target, Skarrow_UIWidget_t* widget,
                                                       VexelEngine_Camera_t* camera, const QorvMethod*)
{
    NullCheck(widget);
    if (!SkarrowUI::Alive(camera))
        camera = CameraOfLayer(NullCheck(target));
    const AABB bounds = Skarrow_WidgetFitUtil_GetRotatedMeshBounds(target, nullptr);
    // Both corners are projected at the same depth, so perspective doesn't distort the distance
    // between them.
    const float depth = bounds.GetCenter().z;
    const Vector3f low = VexelEngine_Camera_WorldToScreenPoint(
        NullCheck(camera), Vector3f(bounds.GetMin().x, bounds.GetMin().y, depth), nullptr);
    const Vector3f high = VexelEngine_Camera_WorldToScreenPoint(
        camera, Vector3f(bounds.GetMax().x, bounds.GetMax().y, depth), nullptr);
    // A widget of 400 by 300 against a span of 800 by 300 gives ratios 0.5 and 1. The smaller is
    // kept, and an adjustment of 2 brings the factor to 0.25.
    const float factor =
        std::min(float(Skarrow_UIWidget_get_width(widget, nullptr)) / std::fabs(high.x - low.x),
                 float(Skarrow_UIWidget_get_height(widget, nullptr)) / std::fabs(high.y - low.y)) /
        Skarrow_UIRoot_GetPixelSizeAdjustment_VexelEngine_GameObject(SkarrowUI::GameObjectOf(widget), nullptr);
    // Without mesh vertices the span is 0 and the factor infinite: the scale stays.
    if (std::isfinite(factor) && FactorApplies(factor))
        VexelEngine_Transform_set_localScale(target, VexelEngine_Transform_get_localScale(target, nullptr) * factor,
                                             nullptr);
}

extern "C" void Skarrow_WidgetFitUtil_FitToWidget(VexelEngine_Transform_t* target, Skarrow_UIWidget_t* widget,
                                                  bool horizontal, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WidgetFitUtil_FitToWidget);
    VexelEngine_Transform_t* widgetTransform = SkarrowUI::TransformOf(NullCheck(widget));
    const Vector3f widgetWas = VexelEngine_Transform_get_position(widgetTransform, nullptr);
    const Vector3f targetWas = VexelEngine_Transform_get_position(NullCheck(target), nullptr);
    // Both objects are moved to the middle for the measurement, so their places on screen don't
    // affect it. The target keeps its z, since its projected size can depend on depth.
    VexelEngine_Transform_set_position(widgetTransform, Vector3f(0, 0, 0), nullptr);
    VexelEngine_Transform_set_position(target, Vector3f(0, 0, targetWas.z), nullptr);
    // Only this axis is measured, yet the factor is applied to the whole scale, so the proportions
    // stay and the other axis may go past the widget.
    const int axis = horizontal ? 0 : 1;

    bool any = false;
    float low = 0.0f, high = 0.0f;
    VisitMeshFilterVertices(target, QORV_CLASS("VexelEngine.MeshFilter"),
                            [&](VexelEngine_Transform_t* transform, const Vector3f& vertex)
                            {
                                const float at = VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(
                                    transform, vertex, nullptr)[axis];
                                // The first vertex sets both ends, which is why any changes only
                                // after low and high have been set.
                                low = any ? std::min(low, at) : at;
                                high = any ? std::max(high, at) : at;
                                any = true;
                            });
    QorvArray* corners = qorv::codegen::CallVirtual<QorvArray*>(widget, Skarrow_UIWidget_get_localCorners_Slot);
    const Vector3f widgetFrom =
        VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(widgetTransform, ArrayPoint(corners, 0), nullptr);
    // Corner 0 is the bottom left. Corner 2 lies across from it and differs in x, while corner 1
    // lies above it and differs in y.
    const Vector3f widgetTo = VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(
        widgetTransform, ArrayPoint(corners, horizontal ? 2 : 1), nullptr);

    // The ends differ only along the measured axis. The other coordinate is 0 because the target
    // has been moved there.
    Vector3f objectFrom(0, 0, targetWas.z), objectTo(0, 0, targetWas.z);
    objectFrom[axis] = low;
    objectTo[axis] = high;
    VexelEngine_Camera_t* widgetCamera = NullCheck(CameraOfLayer(widget));
    VexelEngine_Camera_t* targetCamera = NullCheck(CameraOfLayer(target));
    // Each span is measured by the camera of its own layer, and only the resulting screen lengths
    // are compared.
    const float widgetSpan = std::fabs(VexelEngine_Camera_WorldToScreenPoint(widgetCamera, widgetTo, nullptr)[axis] -
                                       VexelEngine_Camera_WorldToScreenPoint(widgetCamera, widgetFrom, nullptr)[axis]);
    const float objectSpan = std::fabs(VexelEngine_Camera_WorldToScreenPoint(targetCamera, objectTo, nullptr)[axis] -
                                       VexelEngine_Camera_WorldToScreenPoint(targetCamera, objectFrom, nullptr)[axis]);
    // Without mesh vertices the object has no span: the scale stays.
    const float factor = 0.5f * widgetSpan / objectSpan;
    // The object is made to cover half the widget: a widget span of 300 and an object span of 600
    // give 0.25, which leaves the object at 150.
    if (any && std::isfinite(factor))
        VexelEngine_Transform_set_localScale(target, VexelEngine_Transform_get_localScale(target, nullptr) * factor,
                                             nullptr);
    // The positions go back only after the scale is set, and the scale doesn't touch them, so both
    // objects end where they began.
    VexelEngine_Transform_set_position(widgetTransform, widgetWas, nullptr);
    VexelEngine_Transform_set_position(target, targetWas, nullptr);
}

extern "C" void Skarrow_WidgetFitUtil_NotifyComponent(VexelEngine_Component_t* component, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WidgetFitUtil_NotifyComponent);
    // The message carries no argument, and an object without a handler for it is accepted.
    VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
        SkarrowUI::GameObjectOf(NullCheck(component)), QORV_STRING("OnWidgetFitChanged"), nullptr,
        kDontRequireReceiver, nullptr);
}

// --- Layout ----------------------------------------------------------------------------------------

extern "C" float Skarrow_WidgetFitUtil_LayoutRowCentered(VexelEngine_Transform_t* parent, float gap, const QorvMethod*)
{
    const std::vector<LaidOutChild> children = ActiveChildren(parent);
    const float total = SpanOf(children, 0, gap);
    // The start depends on the total, so the span is measured first. A span of 70 runs from -35 to
    // 35 around the parent's origin.
    LayOut(children, 0, gap, -total * 0.5f, true);
    return total;
}

extern "C" float Skarrow_WidgetFitUtil_LayoutRowFromEdge(VexelEngine_Transform_t* parent, float gap, bool forward,
                                                         const QorvMethod*)
{
    const std::vector<LaidOutChild> children = ActiveChildren(parent);
    // The row begins at the parent's origin. Forward grows to the right from 0; otherwise the
    // first child's right edge is at 0 and the rest follow to the left.
    LayOut(children, 0, gap, 0.0f, forward);
    // The span comes from the bounds stored before the move, so measuring it after the layout
    // gives the same number.
    return SpanOf(children, 0, gap);
}

extern "C" float Skarrow_WidgetFitUtil_LayoutColumnCentered(VexelEngine_Transform_t* parent, float gap,
                                                            const QorvMethod*)
{
    const std::vector<LaidOutChild> children = ActiveChildren(parent);
    const float total = SpanOf(children, 1, gap);
    // A column is filled from the top: it starts at half the height and works down, so the first
    // child is the highest.
    LayOut(children, 1, gap, total * 0.5f, false);
    return total;
}

extern "C" float Skarrow_WidgetFitUtil_LayoutColumnFromEdge(VexelEngine_Transform_t* parent, float gap, bool downward,
                                                            const QorvMethod*)
{
    const std::vector<LaidOutChild> children = ActiveChildren(parent);
    // The flag is reversed because y grows upwards, so a downward column is one that decreases.
    LayOut(children, 1, gap, 0.0f, !downward);
    return SpanOf(children, 1, gap);
}

// Lays out the active items by a given width instead of their measured bounds, so every item gets
// the same room whatever it contains. A null item raises when its object is looked up.
extern "C" float Skarrow_WidgetFitUtil_LayoutRowFixed(QorvArray* items, float itemWidth, float gap, const QorvMethod*)
{
    std::vector<VexelEngine_Transform_t*> active;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(NullCheck(items)); ++i)
    {
        auto* item = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(items, i);
        if (VexelEngine_GameObject_get_activeSelf_Wrapper(GameObjectOf(item), nullptr))
            active.push_back(item);
    }
    const float count = float(active.size());
    const float total = itemWidth * count + gap * (count - 1.0f);
    // The position set is each item's middle, hence the half width. Three items of width 100 with
    // gap 10 make a total of 320 and land at -110, 0 and 110.
    float x = -total * 0.5f + itemWidth * 0.5f;
    for (VexelEngine_Transform_t* item : active)
    {
        Vector3f local = VexelEngine_Transform_get_localPosition(item, nullptr);
        local.x = x;
        VexelEngine_Transform_set_localPosition(item, local, nullptr);
        x += itemWidth + gap;
    }
    return total;
}

// --- Layout components -----------------------------------------------------------------------------

extern "C" void Skarrow_WidgetSpacedRow_Reposition(Skarrow_WidgetSpacedRow_t* self, const QorvMethod*)
{
    // The component moves its own transform to centre the row; the children keep their local
    // positions and must already stand Spacing apart.
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(NullCheck(self));
    int32_t count = 0;
    for (int32_t i = 0; i < VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr); ++i)
        if (!self->SkipInactive || VexelEngine_GameObject_get_activeSelf_Wrapper(
                                       GameObjectOf(VexelEngine_Transform_GetChild_Wrapper(transform, i, nullptr)),
                                       nullptr))
            ++count;
    Vector3f local = VexelEngine_Transform_get_localPosition(transform, nullptr);
    // The distance between the first and last child, halved and taken to the left: four children
    // at spacing 50 give -75, a single child gives 0.
    local.x = self->Spacing * float(count - 1) * -0.5f;
    VexelEngine_Transform_set_localPosition(transform, local, nullptr);
}

extern "C" void Skarrow_WidgetCenteredGroup_Reposition(Skarrow_WidgetCenteredGroup_t* self, const QorvMethod*)
{
    // As in WidgetSpacedRow, the group itself is moved and its children aren't touched.
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(NullCheck(self));
    float widths = 0.0f, tallest = 0.0f;
    int32_t count = 0;
    for (int32_t i = 0; i < VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr); ++i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(transform, i, nullptr);
        // Inactive children are skipped only when OnlyActive is set. Otherwise they count towards
        // both the width and the padding.
        if (self->OnlyActive && !VexelEngine_GameObject_get_activeSelf_Wrapper(GameObjectOf(child), nullptr))
            continue;
        const AABB bounds = Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform_Boolean_Boolean(
            transform, child, !self->OnlyActive, true, nullptr);
        const Vector3f size = bounds.GetExtent() * 2.0f;
        widths += size.x;
        tallest = std::max(tallest, size.y);
        ++count;
    }
    Vector3f local = VexelEngine_Transform_get_localPosition(transform, nullptr);
    // Each child has Padding on both sides. Widths 100 and 200 with padding 10 give -(300 + 20) /
    // 2 - 10, which is -170.
    local.x = -(widths + 2.0f * self->Padding * float(count - 1)) * 0.5f - self->Padding;
    // The group is raised by half its tallest child, so a tallest height of 80 puts it at y 40.
    local.y = tallest * 0.5f;
    VexelEngine_Transform_set_localPosition(transform, local, nullptr);
}
