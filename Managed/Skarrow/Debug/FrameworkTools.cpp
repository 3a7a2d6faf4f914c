// Skarrow.TransformUtil's hierarchy helpers (ComponentQueries.decl), GizmoUtil and GuiScale
// (FrameworkTools.decl). None of them calls script code, so their walks need no re-checks.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GizmoUtil.h"
#include "Skarrow/GuiScale.h"
#include "Skarrow/StringUtil.h"
#include "Skarrow/TransformUtil.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Gizmos.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"

using qorv::codegen::NullCheck;

namespace
{
// Offers helpers for walking transform trees, drawing debug shapes and scaling the GUI. The tree
// walks call themselves for each child and go down depth first, handling a transform before its
// children where it takes part itself. ChildCount does the null check for them, so it has to be
// called before Child. The arrow and circle helpers compute points in the horizontal plane and
// pass them to the engine's gizmo calls, and the GUI helper sets one shared matrix.
int32_t ChildCount(VexelEngine_Transform_t* t)
{
    return VexelEngine_Transform_get_childCount_Wrapper(NullCheck(t), nullptr);
}

// Does no null check and no range check of its own; the loops call ChildCount first, which covers
// both.
VexelEngine_Transform_t* Child(VexelEngine_Transform_t* t, int32_t i)
{
    return VexelEngine_Transform_GetChild_Wrapper(t, i, nullptr);
}

// The script API's normalisation: a vector shorter than 1e-5 becomes zero.
Vector3f Normalised(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

// --- TransformUtil -------------------------------------------------------------------------------

extern "C" VexelEngine_Transform_t*
Skarrow_TransformUtil_FindDescendant_VexelEngine_Transform_String_Skarrow_StringMatchMode_Boolean(
    VexelEngine_Transform_t* root, QorvString* name, int32_t mode, bool ignoreCase, const QorvMethod* method)
{
    // The root's own name is tested first, so the result can be the root itself and not just
    // something below it.
    QorvString* own =
        VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(NullCheck(root)), nullptr);
    if (Skarrow_StringUtil_Matches(own, name, mode, ignoreCase, nullptr))
        return root;
    // The first match in depth-first order wins: a grandchild under child 0 is found before child
    // 1. Null means that the whole branch had no match.
    for (int32_t i = 0; i < ChildCount(root); ++i)
        if (VexelEngine_Transform_t* found =
                Skarrow_TransformUtil_FindDescendant_VexelEngine_Transform_String_Skarrow_StringMatchMode_Boolean(
                    Child(root, i), name, mode, ignoreCase, method))
            return found;
    return nullptr;
}

// Searches with match mode 0 and ignores case.
extern "C" VexelEngine_Transform_t* Skarrow_TransformUtil_FindDescendant_VexelEngine_Transform_String(
    VexelEngine_Transform_t* root, QorvString* name, const QorvMethod* method)
{
    return Skarrow_TransformUtil_FindDescendant_VexelEngine_Transform_String_Skarrow_StringMatchMode_Boolean(
        root, name, 0, true, method);
}

// Lets the caller choose the match mode; case is still ignored.
extern "C" VexelEngine_Transform_t* Skarrow_TransformUtil_FindDescendant_VexelEngine_Transform_String_Skarrow_StringMatchMode(
    VexelEngine_Transform_t* root, QorvString* name, int32_t mode, const QorvMethod* method)
{
    return Skarrow_TransformUtil_FindDescendant_VexelEngine_Transform_String_Skarrow_StringMatchMode_Boolean(
        root, name, mode, true, method);
}

// The transform itself is not counted. With two children, one of which has a child of its own, the
// sum is (1 + 1) + (0 + 1) = 3.
extern "C" int32_t Skarrow_TransformUtil_CountDescendants(VexelEngine_Transform_t* transform, const QorvMethod* method)
{
    int32_t count = 0;
    for (int32_t i = 0; i < ChildCount(transform); ++i)
        count += Skarrow_TransformUtil_CountDescendants(Child(transform, i), method) + 1;
    return count;
}

// Sets the object's own layer and then that of everything below it, inactive or not, as no state
// is tested.
extern "C" void Skarrow_TransformUtil_SetLayerRecursively(VexelEngine_Transform_t* transform, int32_t layer,
                                                          const QorvMethod* method)
{
    VexelEngine_GameObject_set_layer_Wrapper(
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(NullCheck(transform)),
                                                     nullptr),
        layer, nullptr);
    for (int32_t i = 0; i < ChildCount(transform); ++i)
        Skarrow_TransformUtil_SetLayerRecursively(Child(transform, i), layer, method);
}

extern "C" void Skarrow_TransformUtil_AttachAndReset(VexelEngine_Transform_t* parent, VexelEngine_Transform_t* child,
                                                     const QorvMethod*)
{
    // Parenting comes first, so the local values written below are relative to the new parent.
    // Only the child is null-checked; the parent is passed on as it is.
    VexelEngine_Transform_SetParent_VexelEngine_Transform(NullCheck(child), parent, nullptr);
    VexelEngine_Transform_set_localRotation(child, Quaternionf::identity, nullptr);
    VexelEngine_Transform_set_localPosition(child, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localScale(child, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
}

// --- GizmoUtil -----------------------------------------------------------------------------------

extern "C" void Skarrow_GizmoUtil_DrawArrow_VexelEngine_Vector3_VexelEngine_Vector3_Single(Vector3f from, Vector3f to,
                                                                                         float headLength,
                                                                                         const QorvMethod*)
{
    // Points from the tip back towards the start. Dropping y lays the head flat, while the shaft
    // itself still follows the real heights.
    Vector3f back = from - to;
    back.y = 0.0f;
    back = Normalised(back);
    // A horizontal vector at right angles to back. The fixed x axis replaces it when x and z are
    // about equal, which includes the zero vector of a vertical arrow.
    const Vector3f side = VexelEngine_Mathf_Approximately(back.x, back.z, nullptr)
                              ? Vector3f(1.0f, 0.0f, 0.0f)
                              : Normalised(Vector3f(back.z, 0.0f, -back.x));
    // Comes out vertical, so the head opens sideways: from the origin to (1, 0, 0), back is (-1,
    // 0, 0), side (0, 0, 1) and the axis (0, 1, 0).
    const Vector3f axis = Cross(back, side);
    VexelEngine_Gizmos_DrawLine(from, to, nullptr);
    for (const float degrees : {25.0f, -25.0f})
    {
        // A zero axis (a vertical arrow) turns nothing.
        const Vector3f unit = Normalised(axis);
        const Quaternionf turn = Magnitude(unit) == 0.0f ? Quaternionf::identity
                                                          : AxisAngleToQuaternion(unit, degrees * float(M_PI) / 180.0f);
        VexelEngine_Gizmos_DrawRay(to, RotateVectorByQuat(turn, back * headLength), nullptr);
    }
}

// The head is a tenth of the arrow's full length, so an arrow 5 long gets head lines of 0.5.
extern "C" void Skarrow_GizmoUtil_DrawArrow_VexelEngine_Vector3_VexelEngine_Vector3(Vector3f from, Vector3f to,
                                                                                  const QorvMethod* method)
{
    Skarrow_GizmoUtil_DrawArrow_VexelEngine_Vector3_VexelEngine_Vector3_Single(from, to, 0.1f * Magnitude(to - from),
                                                                             method);
}

// Draws 16 straight segments at the centre's height, each starting where the one before ended.
extern "C" void Skarrow_GizmoUtil_DrawCircle(Vector3f centre, float radius, const QorvMethod*)
{
    Vector3f p = centre + Vector3f(radius, 0.0f, 0.0f);
    for (int i = 1; i <= 16; ++i)
    {
        // Each step is a sixteenth of a turn, 22.5 degrees. Step 4 is a quarter turn and lands at
        // +radius on z; step 16 comes back to the first point and closes the ring.
        const float a = float(i) * 0.0625f * float(M_PI) * 2.0f;
        const Vector3f q = centre + Vector3f(radius * std::cos(a), 0.0f, radius * std::sin(a));
        VexelEngine_Gizmos_DrawLine(p, q, nullptr);
        p = q;
    }
}

// --- GuiScale ------------------------------------------------------------------------------------

extern "C" float Skarrow_GuiScale_Apply(const QorvMethod*)
{
    // The layout is 320 units wide: a screen 960 wide gives 3. The height is not used, so the
    // proportions are kept but the visible height in units varies.
    const float s = float(VexelEngine_Screen_get_width_Wrapper(nullptr)) / 320.0f;
    Matrix4x4f scale;
    scale.SetScale(Vector3f(s, s, 1.0f));
    // Replaces the GUI matrix, so calling it twice does not scale twice. The factor is returned
    // for callers that need to convert sizes themselves.
    VexelEngine_GUI_set_matrix(scale, nullptr);
    return s;
}
