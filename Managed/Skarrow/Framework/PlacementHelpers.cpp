// Skarrow.MiscUtil, TransformExtensions (PlacementHelpers.decl) and GameObjectExtensions'
// InstantiateInPlace and SetLayerRecursively (ComponentQueries.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GameObjectExtensions.h"
#include "Skarrow/MiscUtil.h"
#include "Skarrow/TransformExtensions.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"

using qorv::codegen::NullCheck;

namespace
{
// Places, layers and destroys scene objects through engine wrapper calls, keeping no state of its
// own. The small readers null-check their argument before the engine call, and the axis setters
// lean on that: each reads the whole vector first, replaces one component and writes it back, so a
// null transform raises before any write. Both layer methods share one recursive walk, with a flag
// that tells whether one layer is spared. Cloning copies the source's pose in a fixed order,
// because changing the parent also changes local values.
VexelEngine_Transform_t* TransformOf(VexelEngine_GameObject_t* gameObject)
{
    return VexelEngine_GameObject_get_transform_Wrapper(NullCheck(gameObject), nullptr);
}

// The cast goes to the base class, as a transform is a component. No null check is made here; the
// walk below passes a child it has just fetched.
VexelEngine_GameObject_t* GameObjectOfTransform(VexelEngine_Transform_t* transform)
{
    return VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(transform),
                                                        nullptr);
}

// Depth first in child order; setting a layer runs no script code, so the walk needs no re-checks.
void SetLayerBelow(VexelEngine_GameObject_t* gameObject, int32_t layer, bool keeps, int32_t keepLayer)
{
    // Each level of the recursion checks its own object, so a null one raises before its layer is
    // read or set.
    NullCheck(gameObject);
    // An object already on keepLayer stays there, yet its children are still visited. With layer 8
    // and keepLayer 5, a parent on 5 stays on 5 while its child on 0 goes to 8.
    if (!keeps || VexelEngine_GameObject_get_layer_Wrapper(gameObject, nullptr) != keepLayer)
        VexelEngine_GameObject_set_layer_Wrapper(gameObject, layer, nullptr);
    VexelEngine_Transform_t* transform = TransformOf(gameObject);
    for (int32_t i = 0; i < VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr); ++i)
        SetLayerBelow(GameObjectOfTransform(VexelEngine_Transform_GetChild_Wrapper(transform, i, nullptr)), layer,
                      keeps, keepLayer);
}

Vector3f LocalScale(VexelEngine_Transform_t* t)
{
    return VexelEngine_Transform_get_localScale(NullCheck(t), nullptr);
}

Vector3f LocalPosition(VexelEngine_Transform_t* t)
{
    return VexelEngine_Transform_get_localPosition(NullCheck(t), nullptr);
}

Vector3f Position(VexelEngine_Transform_t* t)
{
    return VexelEngine_Transform_get_position(NullCheck(t), nullptr);
}
} // namespace

// --- GameObjectExtensions ------------------------------------------------------------------------

extern "C" VexelEngine_GameObject_t* Skarrow_GameObjectExtensions_InstantiateInPlace(VexelEngine_GameObject_t* source,
                                                                                   const QorvMethod*)
{
    // A null source raises here, before anything is cloned.
    VexelEngine_Transform_t* from = TransformOf(source);
    auto* clone = reinterpret_cast<VexelEngine_GameObject_t*>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(source), nullptr));
    VexelEngine_Transform_t* to = TransformOf(clone);
    // The world position is set before parenting; the true passed below asks the engine to keep
    // the world pose, so this position survives the change of parent.
    VexelEngine_Transform_set_position(to, Position(from), nullptr);
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        to, VexelEngine_Transform_get_parent(from, nullptr), true, nullptr);
    // Must follow the parenting, since keeping the world pose recomputes the local scale: under a
    // parent scaled by 2, a clone of local scale 1 would be left at 0.5.
    VexelEngine_Transform_set_localScale(to, LocalScale(from), nullptr);
    // Copied in world space, so it does not depend on the local rotation that parenting produced.
    VexelEngine_Transform_set_rotation(to, VexelEngine_Transform_get_rotation(from, nullptr), nullptr);
    return clone;
}

extern "C" void Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(
    VexelEngine_GameObject_t* gameObject, int32_t layer, const QorvMethod*)
{
    // With the flag false the last argument is never compared, so this 0 does not spare layer 0.
    SetLayerBelow(gameObject, layer, false, 0);
}

extern "C" void Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32_Int32(
    VexelEngine_GameObject_t* gameObject, int32_t layer, int32_t keepLayer, const QorvMethod*)
{
    // The separate flag turns the exception on, so keepLayer needs no reserved value and 0 can be
    // spared too.
    SetLayerBelow(gameObject, layer, true, keepLayer);
}

// --- MiscUtil ------------------------------------------------------------------------------------

extern "C" void Skarrow_MiscUtil_DestroySafely(VexelEngine_Object_t* obj, const QorvMethod*)
{
    // The engine's comparison also counts an object whose native side is gone as null, so such an
    // object is skipped.
    if (IsNullByEngineComparison(obj))
        return;
    if (VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        VexelEngine_Object_Destroy_VexelEngine_Object(obj, nullptr);
    else
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(obj, nullptr);
}

// --- TransformExtensions ---------------------------------------------------------------------------

extern "C" void Skarrow_TransformExtensions_ResetLocal(VexelEngine_Transform_t* t, const QorvMethod*)
{
    // This one null check covers the two calls below as well.
    VexelEngine_Transform_set_localPosition(NullCheck(t), Vector3f(0, 0, 0), nullptr);
    // The w component comes last: (0, 0, 0, 1) is the identity rotation, while four zeros would be
    // no rotation at all.
    VexelEngine_Transform_set_localRotation(t, Quaternionf(0, 0, 0, 1), nullptr);
    VexelEngine_Transform_set_localScale(t, Vector3f(1, 1, 1), nullptr);
}

extern "C" void Skarrow_TransformExtensions_SetLocalScaleX(VexelEngine_Transform_t* t, float v, const QorvMethod*)
{
    // LocalScale checks t for the write below too, so the read has to stay first.
    Vector3f scale = LocalScale(t);
    scale.x = v;
    VexelEngine_Transform_set_localScale(t, scale, nullptr);
}

extern "C" void Skarrow_TransformExtensions_SetLocalScaleY(VexelEngine_Transform_t* t, float v, const QorvMethod*)
{
    Vector3f scale = LocalScale(t);
    scale.y = v;
    VexelEngine_Transform_set_localScale(t, scale, nullptr);
}

extern "C" void Skarrow_TransformExtensions_SetLocalScaleZ(VexelEngine_Transform_t* t, float v, const QorvMethod*)
{
    Vector3f scale = LocalScale(t);
    scale.z = v;
    VexelEngine_Transform_set_localScale(t, scale, nullptr);
}

extern "C" void Skarrow_TransformExtensions_SetLocalPositionX(VexelEngine_Transform_t* t, float v, const QorvMethod*)
{
    // Here v is relative to the parent; the SetPosition methods further down take world
    // coordinates.
    Vector3f position = LocalPosition(t);
    position.x = v;
    VexelEngine_Transform_set_localPosition(t, position, nullptr);
}

extern "C" void Skarrow_TransformExtensions_SetLocalPositionY(VexelEngine_Transform_t* t, float v, const QorvMethod*)
{
    Vector3f position = LocalPosition(t);
    position.y = v;
    VexelEngine_Transform_set_localPosition(t, position, nullptr);
}

extern "C" void Skarrow_TransformExtensions_SetLocalPositionZ(VexelEngine_Transform_t* t, float v, const QorvMethod*)
{
    Vector3f position = LocalPosition(t);
    position.z = v;
    VexelEngine_Transform_set_localPosition(t, position, nullptr);
}

extern "C" void Skarrow_TransformExtensions_SetPositionX(VexelEngine_Transform_t* t, float v, const QorvMethod*)
{
    // World space: under a rotated parent, changing x alone here can change several components of
    // the local position.
    Vector3f position = Position(t);
    position.x = v;
    VexelEngine_Transform_set_position(t, position, nullptr);
}

extern "C" void Skarrow_TransformExtensions_SetPositionY(VexelEngine_Transform_t* t, float v, const QorvMethod*)
{
    Vector3f position = Position(t);
    position.y = v;
    VexelEngine_Transform_set_position(t, position, nullptr);
}

extern "C" void Skarrow_TransformExtensions_SetPositionZ(VexelEngine_Transform_t* t, float v, const QorvMethod*)
{
    Vector3f position = Position(t);
    position.z = v;
    VexelEngine_Transform_set_position(t, position, nullptr);
}
