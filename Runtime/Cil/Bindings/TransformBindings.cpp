// The internal calls of VexelEngine.Transform. The receiver is the managed wrapper (a null or dead
// one, or one that stands for no transform, raises System.NullReferenceException); value types
// arrive by address and results are written through the address the wrapper passes.
#include <cmath>
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Transform/TransformPath.h"

namespace
{
// Below this length a look direction that the look rotation refuses leaves the rotation alone.
constexpr float kLookAtMinimumLength = 0.00001f;
// SetAsLastSibling's index: clamped to the last place.
constexpr int32_t kLastSibling = 2147483647;

// Resolves the receiver in two stages: the conversion deals with null and dead wrappers, the type
// test here with a live object of another class. Handing back a reference spares the callers a
// null check of their own.
Transform& Self(QorvObject* self)
{
    Object* object = ScriptingWrapperToNativeObject(self);
    // Has to stand before the static_cast, which checks nothing itself; the cast relies on the
    // raise leaving the function.
    if (!object->Is<Transform>())
        RaiseNullReferenceException();
    return static_cast<Transform&>(*object);
}

// A null wrapper is allowed (no parent); a dead one or one of another class is refused.
Transform* OptionalTransform(QorvObject* wrapper)
{
    // Tested before Self, which would raise on null. Here null is a valid argument and means that
    // the transform becomes a root.
    if (wrapper == nullptr)
        return nullptr;
    return &Self(wrapper);
}

// Null stays null, so the parent of a root or a path without a match reaches the script as null
// instead of an exception.
QorvObject* WrapperOf(Transform* transform)
{
    return transform != nullptr ? Scripting::GetOrCreateManagedObject(transform) : nullptr;
}
} // namespace

// C linkage rules out overloads, so each body needs a name of its own. Unqualified calls such as
// SetPosition or SetParent in the bodies therefore mean the engine's free functions, not these
// entry points.
extern "C"
{
    // If the receiver is refused, the raise comes before the store and *out keeps its old
    // contents. The other calls that write through out behave the same way.
    void VexelEngine_Transform_INTERNAL_get_position(QorvObject* self, Vector3f* out)
    {
        *out = Self(self).GetPosition();
    }

    void VexelEngine_Transform_INTERNAL_set_position(QorvObject* self, const Vector3f* value)
    {
        // The receiver is checked before the value is read. Writing goes through a free function,
        // while the matching read is a member of Transform; the other property setters keep this
        // split.
        Transform& transform = Self(self);
        SetPosition(transform, *value);
    }

    void VexelEngine_Transform_INTERNAL_get_localPosition(QorvObject* self, Vector3f* out)
    {
        *out = Self(self).GetLocalPosition();
    }

    void VexelEngine_Transform_INTERNAL_set_localPosition(QorvObject* self, const Vector3f* value)
    {
        Transform& transform = Self(self);
        SetLocalPosition(transform, *value);
    }

    void VexelEngine_Transform_INTERNAL_get_rotation(QorvObject* self, Quaternionf* out)
    {
        *out = Self(self).GetRotation();
    }

    void VexelEngine_Transform_INTERNAL_set_rotation(QorvObject* self, const Quaternionf* value)
    {
        // The quaternion is handed on as it came from the script; no normalising or zero test
        // takes place at this level.
        Transform& transform = Self(self);
        SetRotation(transform, *value);
    }

    void VexelEngine_Transform_INTERNAL_get_localRotation(QorvObject* self, Quaternionf* out)
    {
        *out = Self(self).GetLocalRotation();
    }

    void VexelEngine_Transform_INTERNAL_set_localRotation(QorvObject* self, const Quaternionf* value)
    {
        Transform& transform = Self(self);
        SetLocalRotation(transform, *value);
    }

    void VexelEngine_Transform_INTERNAL_get_localScale(QorvObject* self, Vector3f* out)
    {
        *out = Self(self).GetLocalScale();
    }

    void VexelEngine_Transform_INTERNAL_set_localScale(QorvObject* self, const Vector3f* value)
    {
        Transform& transform = Self(self);
        SetLocalScale(transform, *value);
    }

    // Has no setter here. Below a rotated and unevenly scaled parent the true world scale includes
    // skew, which three numbers cannot hold, so the value is then an approximation.
    void VexelEngine_Transform_INTERNAL_get_lossyScale(QorvObject* self, Vector3f* out)
    {
        *out = Self(self).GetWorldScaleLossy();
    }

    QorvObject* VexelEngine_Transform_get_parentInternal(QorvObject* self)
    {
        return WrapperOf(Self(self).GetParent());
    }

    // Gives the same result as SetParent with worldPositionStays true.
    void VexelEngine_Transform_set_parentInternal(QorvObject* self, QorvObject* parent)
    {
        Transform& transform = Self(self);
        SetParent(transform, OptionalTransform(parent), kSetParentKeepWorld);
    }

    // The flag picks which pose survives the move. Take a root at (1, 0, 0) going under an
    // unrotated, unscaled parent at (10, 0, 0): with true it stays at world (1, 0, 0) and its
    // local position becomes (-9, 0, 0); with false the local (1, 0, 0) is kept and it ends up at
    // world (11, 0, 0).
    void VexelEngine_Transform_SetParent(QorvObject* self, QorvObject* parent, bool worldPositionStays)
    {
        Transform& transform = Self(self);
        // A dead parent, or one that is no transform, raises while the arguments are evaluated, so
        // the hierarchy is still unchanged at that point.
        SetParent(transform, OptionalTransform(parent),
                  worldPositionStays ? kSetParentKeepWorld : kSetParentKeepLocal);
    }

    void VexelEngine_Transform_INTERNAL_get_worldToLocalMatrix(QorvObject* self, Matrix4x4f* out)
    {
        *out = Self(self).GetWorldToLocalMatrix();
    }

    void VexelEngine_Transform_INTERNAL_get_localToWorldMatrix(QorvObject* self, Matrix4x4f* out)
    {
        *out = Self(self).GetLocalToWorldMatrix();
    }

    // The angle is in radians: a quarter turn arrives as about 1.5708, not 90. The axis is passed
    // on without being normalised.
    void VexelEngine_Transform_INTERNAL_CALL_RotateAroundInternal(QorvObject* self, const Vector3f* axis,
                                                                  float radians)
    {
        Transform& transform = Self(self);
        RotateAround(transform, *axis, radians);
    }

    void VexelEngine_Transform_INTERNAL_CALL_RotateAround(QorvObject* self, const Vector3f* axis,
                                                          float radians)
    {
        // Both internal call names share one body, so the receiver check and any change to the
        // rotation apply to the two alike.
        VexelEngine_Transform_INTERNAL_CALL_RotateAroundInternal(self, axis, radians);
    }

    // Points the forward axis (0, 0, 1) at the target with the up vector. Where the look rotation
    // refuses (the direction is zero or parallel to up) a direction of some length still turns the
    // forward axis onto it; a target at the transform's own position leaves the rotation alone.
    void VexelEngine_Transform_INTERNAL_CALL_LookAt(QorvObject* self, const Vector3f* target,
                                                    const Vector3f* up)
    {
        Transform& transform = Self(self);
        const Vector3f position = transform.GetPosition();
        // Not normalised. Target (3, 1, 4) seen from (1, 1, 1) gives (2, 0, 3).
        const Vector3f direction(target->x - position.x, target->y - position.y, target->z - position.z);
        // Only a starting value: either LookRotation succeeds and fills it, or the fallback below
        // overwrites it before use.
        Quaternionf rotation = Quaternionf::identity;
        if (LookRotation(direction, *up, rotation))
        {
            SetRotation(transform, rotation);
            return;
        }
        // Reached only after a refusal, so the usual case does without the square root.
        const float length =
            std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        // Written as a negated comparison so that a NaN length also returns here. It keeps the
        // divisions below away from zero as well.
        if (!(length > kLookAtMinimumLength))
            return;
        Matrix3x3f matrix;
        // The up vector plays no part any more, so the roll follows from the from-to rotation
        // alone. Looking straight up, direction (0, 5, 0) with up (0, 1, 0) has length 5 and unit
        // direction (0, 1, 0), and the matrix carries +Z onto +Y.
        FromToRotation(Vector3f(0.0f, 0.0f, 1.0f),
                       Vector3f(direction.x / length, direction.y / length, direction.z / length), matrix);
        MatrixToQuaternion(matrix, rotation);
        SetRotation(transform, rotation);
    }

    void VexelEngine_Transform_INTERNAL_CALL_TransformDirection(QorvObject* self, const Vector3f* direction,
                                                                Vector3f* out)
    {
        *out = Self(self).TransformDirection(*direction);
    }

    void VexelEngine_Transform_INTERNAL_CALL_InverseTransformDirection(QorvObject* self,
                                                                       const Vector3f* direction,
                                                                       Vector3f* out)
    {
        *out = Self(self).InverseTransformDirection(*direction);
    }

    void VexelEngine_Transform_INTERNAL_CALL_TransformPoint(QorvObject* self, const Vector3f* point,
                                                            Vector3f* out)
    {
        *out = Self(self).TransformPoint(*point);
    }

    void VexelEngine_Transform_INTERNAL_CALL_InverseTransformPoint(QorvObject* self, const Vector3f* point,
                                                                   Vector3f* out)
    {
        *out = Self(self).InverseTransformPoint(*point);
    }

    int32_t VexelEngine_Transform_get_childCount(QorvObject* self)
    {
        // Counts direct children; GetChild accepts 0 up to this number minus one.
        return int32_t(Self(self).GetChildrenCount());
    }

    // One pass over the children: a child whose move the object model refuses stays, and the call
    // ends.
    void VexelEngine_Transform_DetachChildren(QorvObject* self)
    {
        DetachChildren(Self(self));
    }

    void VexelEngine_Transform_SetAsFirstSibling(QorvObject* self)
    {
        SetSiblingIndex(Self(self), 0);
    }

    void VexelEngine_Transform_SetAsLastSibling(QorvObject* self)
    {
        SetSiblingIndex(Self(self), kLastSibling);
    }

    void VexelEngine_Transform_SetSiblingIndex(QorvObject* self, int32_t index)
    {
        // Unlike GetChild, this does no range check: the index goes on unchanged, and one beyond
        // the end lands in the last place, as SetAsLastSibling relies on.
        SetSiblingIndex(Self(self), index);
    }

    QorvObject* VexelEngine_Transform_Find(QorvObject* self, QorvString* name)
    {
        Transform& transform = Self(self);
        // Held in a local because the lookup works on its characters through c_str.
        const EngineString path = Scripting::StringToNative(name);
        // A path that matches nothing gives null and raises nothing.
        return WrapperOf(FindRelativeTransformWithPath(transform, path.c_str(), false));
    }

    bool VexelEngine_Transform_get_hasChanged(QorvObject* self)
    {
        return GetHasChanged(Self(self));
    }

    void VexelEngine_Transform_set_hasChanged(QorvObject* self, bool value)
    {
        SetHasChanged(Self(self), value);
    }

    QorvObject* VexelEngine_Transform_GetChild(QorvObject* self, int32_t index)
    {
        Transform& transform = Self(self);
        // The check has to come first, as GetChild returns a reference and cannot report a missing
        // child. With three children 0 to 2 pass, while -1 and 3 raise; without children every
        // index raises.
        if (index < 0 || size_t(index) >= transform.GetChildrenCount())
            Scripting::RaiseVexelException("Transform child out of bounds");
        return WrapperOf(&transform.GetChild(size_t(index)));
    }
} // extern "C"
