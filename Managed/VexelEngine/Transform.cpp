// VexelEngine.Transform (Transform.decl): value-type properties over the INTERNAL_get_ and
// INTERNAL_set_ calls (a zeroed local passed by address), the conversions over the INTERNAL_CALL_
// ones, translations and rotations built from the Quaternion and Vector3 operators, and the child
// enumerator.
#include <cstring>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Space.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/Transform.usages.h"

using qorv::codegen::CallMethod;

namespace
{
// Degrees to radians for Rotate(axis, angle).
constexpr float kDegreesToRadians = 0.0174532924f;

// Walks from the object's own class up through its parents, so a class derived from RectTransform
// counts too. The transform must not be null, since its class pointer is read at once; set_parent
// checks that before calling.
bool IsRectTransform(const VexelEngine_Transform_t* transform)
{
    for (const QorvClass* klass = reinterpret_cast<const QorvObject*>(transform)->klass; klass != nullptr;
         klass = qorv::vm::Class::GetParent(klass))
    {
        // Name and namespace must both match, so a class called RectTransform in some other
        // namespace is not taken for the engine's. The test is on text and needs no class handle.
        if (std::strcmp(qorv::vm::Class::GetName(klass), "RectTransform") == 0 &&
            std::strcmp(qorv::vm::Class::GetNamespace(klass), "VexelEngine") == 0)
            return true;
    }
    return false;
}
} // namespace

// --- Placement ---------------------------------------------------------------------------------

extern "C" Vector3f VexelEngine_Transform_get_position(VexelEngine_Transform_t* self, const QorvMethod*)
{
    Vector3f value{};
    VexelEngine_Transform_INTERNAL_get_position_Wrapper(self, &value, nullptr);
    return value;
}

// The setters in this group pass the address of their by-value parameter. The internal call reads
// this method's copy, so the caller's variable is not touched and the address is good just for the
// length of the call.
extern "C" void VexelEngine_Transform_set_position(VexelEngine_Transform_t* self, Vector3f value,
                                                   const QorvMethod*)
{
    VexelEngine_Transform_INTERNAL_set_position_Wrapper(self, &value, nullptr);
}

extern "C" Vector3f VexelEngine_Transform_get_localPosition(VexelEngine_Transform_t* self, const QorvMethod*)
{
    Vector3f value{};
    VexelEngine_Transform_INTERNAL_get_localPosition_Wrapper(self, &value, nullptr);
    return value;
}

extern "C" void VexelEngine_Transform_set_localPosition(VexelEngine_Transform_t* self, Vector3f value,
                                                        const QorvMethod*)
{
    VexelEngine_Transform_INTERNAL_set_localPosition_Wrapper(self, &value, nullptr);
}

extern "C" Quaternionf VexelEngine_Transform_get_rotation(VexelEngine_Transform_t* self, const QorvMethod*)
{
    Quaternionf value{};
    VexelEngine_Transform_INTERNAL_get_rotation_Wrapper(self, &value, nullptr);
    return value;
}

extern "C" void VexelEngine_Transform_set_rotation(VexelEngine_Transform_t* self, Quaternionf value,
                                                   const QorvMethod*)
{
    VexelEngine_Transform_INTERNAL_set_rotation_Wrapper(self, &value, nullptr);
}

extern "C" Quaternionf VexelEngine_Transform_get_localRotation(VexelEngine_Transform_t* self,
                                                               const QorvMethod*)
{
    Quaternionf value{};
    VexelEngine_Transform_INTERNAL_get_localRotation_Wrapper(self, &value, nullptr);
    return value;
}

extern "C" void VexelEngine_Transform_set_localRotation(VexelEngine_Transform_t* self, Quaternionf value,
                                                        const QorvMethod*)
{
    VexelEngine_Transform_INTERNAL_set_localRotation_Wrapper(self, &value, nullptr);
}

extern "C" Vector3f VexelEngine_Transform_get_localScale(VexelEngine_Transform_t* self, const QorvMethod*)
{
    Vector3f value{};
    VexelEngine_Transform_INTERNAL_get_localScale_Wrapper(self, &value, nullptr);
    return value;
}

extern "C" void VexelEngine_Transform_set_localScale(VexelEngine_Transform_t* self, Vector3f value,
                                                     const QorvMethod*)
{
    VexelEngine_Transform_INTERNAL_set_localScale_Wrapper(self, &value, nullptr);
}

// The scale properties differ in that this one has a getter and no setter here; a scale is written
// through localScale.
extern "C" Vector3f VexelEngine_Transform_get_lossyScale(VexelEngine_Transform_t* self, const QorvMethod*)
{
    Vector3f value{};
    VexelEngine_Transform_INTERNAL_get_lossyScale_Wrapper(self, &value, nullptr);
    return value;
}

// Derived from the local rotation on each call, not stored. One rotation can be written as several
// sets of Euler angles, so the angles read back may differ from the ones last set and still
// describe the same rotation.
extern "C" Vector3f VexelEngine_Transform_get_localEulerAngles(VexelEngine_Transform_t* self,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Transform_get_localEulerAngles);
    // A named, non-const local is needed because get_eulerAngles is an instance method of a value
    // type and takes its object by address.
    Quaternionf rotation = VexelEngine_Transform_get_localRotation(self, nullptr);
    return CallMethod<Vector3f>(QORV_METHOD("VexelEngine.Quaternion::get_eulerAngles"), &rotation);
}

// Turns the angles into a quaternion and writes it through the localRotation setter, replacing the
// local rotation as a whole. Changing one angle means reading the three, altering one and setting
// them again.
extern "C" void VexelEngine_Transform_set_localEulerAngles(VexelEngine_Transform_t* self, Vector3f value,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Transform_set_localEulerAngles);
    VexelEngine_Transform_set_localRotation(
        self,
        CallMethod<Quaternionf>(QORV_METHOD("VexelEngine.Quaternion::Euler(VexelEngine.Vector3)"), value),
        nullptr);
}

namespace
{
// Turns a unit axis by the world rotation, which gives that axis of the transform in world space.
// The multiply method is a parameter because the lookup is made in the calling property, after its
// own method prologue.
Vector3f RotatedAxis(VexelEngine_Transform_t* self, const QorvMethod* multiply, Vector3f axis)
{
    return CallMethod<Vector3f>(multiply, VexelEngine_Transform_get_rotation(self, nullptr), axis);
}
} // namespace

// With an identity rotation the result is the axis itself, (1, 0, 0). The up and forward
// properties work the same way from (0, 1, 0) and (0, 0, 1), and scale plays no part in any of the
// three.
extern "C" Vector3f VexelEngine_Transform_get_right(VexelEngine_Transform_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Transform_get_right);
    return RotatedAxis(
        self, QORV_METHOD("VexelEngine.Quaternion::op_Multiply(VexelEngine.Quaternion,VexelEngine.Vector3)"),
        Vector3f(1.0f, 0.0f, 0.0f));
}

extern "C" Vector3f VexelEngine_Transform_get_up(VexelEngine_Transform_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Transform_get_up);
    return RotatedAxis(
        self, QORV_METHOD("VexelEngine.Quaternion::op_Multiply(VexelEngine.Quaternion,VexelEngine.Vector3)"),
        Vector3f(0.0f, 1.0f, 0.0f));
}

extern "C" Vector3f VexelEngine_Transform_get_forward(VexelEngine_Transform_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Transform_get_forward);
    return RotatedAxis(
        self, QORV_METHOD("VexelEngine.Quaternion::op_Multiply(VexelEngine.Quaternion,VexelEngine.Vector3)"),
        Vector3f(0.0f, 0.0f, 1.0f));
}

extern "C" Matrix4x4f VexelEngine_Transform_get_worldToLocalMatrix(VexelEngine_Transform_t* self,
                                                                   const QorvMethod*)
{
    Matrix4x4f value{};
    VexelEngine_Transform_INTERNAL_get_worldToLocalMatrix_Wrapper(self, &value, nullptr);
    return value;
}

extern "C" Matrix4x4f VexelEngine_Transform_get_localToWorldMatrix(VexelEngine_Transform_t* self,
                                                                   const QorvMethod*)
{
    Matrix4x4f value{};
    VexelEngine_Transform_INTERNAL_get_localToWorldMatrix_Wrapper(self, &value, nullptr);
    return value;
}

// --- Parent ------------------------------------------------------------------------------------

extern "C" VexelEngine_Transform_t* VexelEngine_Transform_get_parent(VexelEngine_Transform_t* self,
                                                                     const QorvMethod*)
{
    return VexelEngine_Transform_get_parentInternal_Wrapper(self, nullptr);
}

// A UI element keeps its world placement through this setter, which rarely suits its layout: the
// script log says so about the element, and the parent is set all the same.
extern "C" void VexelEngine_Transform_set_parent(VexelEngine_Transform_t* self,
                                                 VexelEngine_Transform_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Transform_set_parent);
    // The null test guards IsRectTransform, which reads the object's class. It does not end the
    // method: a null self skips the warning and still goes on to the internal call.
    if (self != nullptr && IsRectTransform(self))
        CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object,VexelEngine.Object)"),
                         reinterpret_cast<QorvObject*>(QORV_STRING(
                             "The parent of a RectTransform set through the parent property keeps "
                             "the element's world placement; SetParent(parent, false) keeps its "
                             "local placement instead.")),
                         self);
    VexelEngine_Transform_set_parentInternal_Wrapper(self, value, nullptr);
}

// The fixed true asks for the world placement to be kept, the counterpart of the false that the
// warning above recommends. This path does not log for a RectTransform, unlike the parent
// property.
extern "C" void VexelEngine_Transform_SetParent_VexelEngine_Transform(VexelEngine_Transform_t* self,
                                                                      VexelEngine_Transform_t* parent,
                                                                      const QorvMethod*)
{
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(self, parent, true, nullptr);
}

// --- Moving and turning ------------------------------------------------------------------------

extern "C" void VexelEngine_Transform_Translate_VexelEngine_Vector3_VexelEngine_Space(
    VexelEngine_Transform_t* self, Vector3f translation, int32_t relativeTo, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Transform_Translate_VexelEngine_Vector3_VexelEngine_Space);
    // The sum below is made in world space, so an offset given in the transform's own frame is
    // converted first. The test is against World, so a value that is neither World nor Self is
    // handled as Self.
    const Vector3f offset = relativeTo == VexelEngine_Space_World
                                ? translation
                                : VexelEngine_Transform_TransformDirection(self, translation, nullptr);
    // Reads the world position, adds the offset and writes the result back. From (1, 2, 3), a
    // World translation of (0, 0, 5) ends at (1, 2, 8).
    VexelEngine_Transform_set_position(
        self,
        CallMethod<Vector3f>(
            QORV_METHOD("VexelEngine.Vector3::op_Addition(VexelEngine.Vector3,VexelEngine.Vector3)"),
            VexelEngine_Transform_get_position(self, nullptr), offset),
        nullptr);
}

// Self is the default, so a translation of (0, 0, 1) moves along the transform's forward direction
// and not along the world's z axis.
extern "C" void VexelEngine_Transform_Translate_VexelEngine_Vector3(VexelEngine_Transform_t* self,
                                                                    Vector3f translation, const QorvMethod*)
{
    VexelEngine_Transform_Translate_VexelEngine_Vector3_VexelEngine_Space(self, translation,
                                                                          VexelEngine_Space_Self, nullptr);
}

// Self: the local rotation followed by the Euler rotation. World: the world rotation followed by
// the Euler rotation about the world axes, expressed in the transform's own frame.
extern "C" void VexelEngine_Transform_Rotate_VexelEngine_Vector3_VexelEngine_Space(
    VexelEngine_Transform_t* self, Vector3f eulerAngles, int32_t relativeTo, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Transform_Rotate_VexelEngine_Vector3_VexelEngine_Space);
    const QorvMethod* multiply =
        QORV_METHOD("VexelEngine.Quaternion::op_Multiply(VexelEngine.Quaternion,VexelEngine.Quaternion)");
    const Quaternionf euler = CallMethod<Quaternionf>(
        QORV_METHOD("VexelEngine.Quaternion::Euler(VexelEngine.Vector3)"), eulerAngles);
    // Here the test is against Self, so a value that is neither Self nor World takes the world
    // path, the reverse of Translate.
    if (relativeTo == VexelEngine_Space_Self)
    {
        // The new rotation stands on the right of the product, which applies it in the transform's
        // own frame. Quaternion multiplication is not commutative; swapping the operands would
        // turn about the parent's axes instead.
        VexelEngine_Transform_set_localRotation(
            self,
            CallMethod<Quaternionf>(multiply, VexelEngine_Transform_get_localRotation(self, nullptr), euler),
            nullptr);
        return;
    }
    const Quaternionf rotation = VexelEngine_Transform_get_rotation(self, nullptr);
    const Quaternionf inverse =
        CallMethod<Quaternionf>(QORV_METHOD("VexelEngine.Quaternion::Inverse"), rotation);
    // With q for the world rotation and e for the Euler one, this is inverse(q) * e * q, the world
    // turn as seen from the transform's own frame.
    const Quaternionf inOwnFrame =
        CallMethod<Quaternionf>(multiply, CallMethod<Quaternionf>(multiply, inverse, euler), rotation);
    // Multiplying by q on the left cancels the inverse: q * inverse(q) * e * q comes to e * q, the
    // old rotation followed by a turn about the world axes. For an identity q the result is simply
    // e, the same as in the Self branch for a local rotation of identity.
    VexelEngine_Transform_set_rotation(self, CallMethod<Quaternionf>(multiply, rotation, inOwnFrame),
                                       nullptr);
}

extern "C" void VexelEngine_Transform_Rotate_VexelEngine_Vector3(VexelEngine_Transform_t* self,
                                                                 Vector3f eulerAngles, const QorvMethod*)
{
    VexelEngine_Transform_Rotate_VexelEngine_Vector3_VexelEngine_Space(self, eulerAngles,
                                                                       VexelEngine_Space_Self, nullptr);
}

// Packs the three angles into a vector in x, y, z order, in degrees as Euler takes them, and
// leaves the choice of frame to the vector overload.
extern "C" void
VexelEngine_Transform_Rotate_Single_Single_Single_VexelEngine_Space(VexelEngine_Transform_t* self,
                                                                    float xAngle, float yAngle, float zAngle,
                                                                    int32_t relativeTo, const QorvMethod*)
{
    VexelEngine_Transform_Rotate_VexelEngine_Vector3_VexelEngine_Space(self, Vector3f(xAngle, yAngle, zAngle),
                                                                       relativeTo, nullptr);
}

extern "C" void VexelEngine_Transform_Rotate_Single_Single_Single(VexelEngine_Transform_t* self, float xAngle,
                                                                  float yAngle, float zAngle,
                                                                  const QorvMethod*)
{
    VexelEngine_Transform_Rotate_VexelEngine_Vector3_VexelEngine_Space(self, Vector3f(xAngle, yAngle, zAngle),
                                                                       VexelEngine_Space_Self, nullptr);
}

// The angle in degrees; Self takes the axis in the transform's own frame.
extern "C" void VexelEngine_Transform_Rotate_VexelEngine_Vector3_Single_VexelEngine_Space(
    VexelEngine_Transform_t* self, Vector3f axis, float angle, int32_t relativeTo, const QorvMethod*)
{
    // The internal call is given a world-space axis, so just the Self case needs a conversion.
    // Another value leaves the axis as the caller gave it.
    if (relativeTo == VexelEngine_Space_Self)
    {
        // The transform is fetched through the Component property, and both it and self are
        // null-checked, so a null in this branch raises an exception before the axis is converted.
        auto* transform = VexelEngine_Component_get_transform_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(qorv::codegen::NullCheck(self)), nullptr);
        // Reuses the by-value parameter for the converted axis; the call below then takes its
        // address whichever branch was followed.
        axis = VexelEngine_Transform_TransformDirection(qorv::codegen::NullCheck(transform), axis, nullptr);
    }
    // The internal call works in radians, so an angle of 90 goes in as about 1.5708. Callers must
    // not convert beforehand, or the angle would be scaled twice.
    VexelEngine_Transform_INTERNAL_CALL_RotateAroundInternal_Wrapper(self, &axis, angle * kDegreesToRadians,
                                                                     nullptr);
}

extern "C" void VexelEngine_Transform_Rotate_VexelEngine_Vector3_Single(VexelEngine_Transform_t* self,
                                                                        Vector3f axis, float angle,
                                                                        const QorvMethod*)
{
    VexelEngine_Transform_Rotate_VexelEngine_Vector3_Single_VexelEngine_Space(
        self, axis, angle, VexelEngine_Space_Self, nullptr);
}

// The angle is taken as radians, unlike Rotate's degrees.
extern "C" void VexelEngine_Transform_RotateAround(VexelEngine_Transform_t* self, Vector3f axis, float angle,
                                                   const QorvMethod*)
{
    // The angle goes through without the factor used by Rotate above. A quarter turn is about
    // 1.5708 here, while Rotate expects 90 for the same turn.
    VexelEngine_Transform_INTERNAL_CALL_RotateAround_Wrapper(self, &axis, angle, nullptr);
}

extern "C" void VexelEngine_Transform_LookAt_VexelEngine_Vector3_VexelEngine_Vector3(
    VexelEngine_Transform_t* self, Vector3f worldPosition, Vector3f worldUp, const QorvMethod*)
{
    VexelEngine_Transform_INTERNAL_CALL_LookAt_Wrapper(self, &worldPosition, &worldUp, nullptr);
}

// Uses the world's y axis as the up direction. To keep a roll or follow another up vector, a
// caller needs the overload that takes worldUp.
extern "C" void VexelEngine_Transform_LookAt_VexelEngine_Vector3(VexelEngine_Transform_t* self,
                                                                 Vector3f worldPosition, const QorvMethod*)
{
    VexelEngine_Transform_LookAt_VexelEngine_Vector3_VexelEngine_Vector3(self, worldPosition,
                                                                         Vector3f(0.0f, 1.0f, 0.0f), nullptr);
}

// --- Conversions -------------------------------------------------------------------------------

extern "C" Vector3f VexelEngine_Transform_TransformDirection(VexelEngine_Transform_t* self,
                                                             Vector3f direction, const QorvMethod*)
{
    Vector3f value{};
    VexelEngine_Transform_INTERNAL_CALL_TransformDirection_Wrapper(self, &direction, &value, nullptr);
    return value;
}

extern "C" Vector3f VexelEngine_Transform_InverseTransformDirection(VexelEngine_Transform_t* self,
                                                                    Vector3f direction, const QorvMethod*)
{
    Vector3f value{};
    VexelEngine_Transform_INTERNAL_CALL_InverseTransformDirection_Wrapper(self, &direction, &value, nullptr);
    return value;
}

extern "C" Vector3f VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(VexelEngine_Transform_t* self,
                                                                             Vector3f position,
                                                                             const QorvMethod*)
{
    Vector3f value{};
    VexelEngine_Transform_INTERNAL_CALL_TransformPoint_Wrapper(self, &position, &value, nullptr);
    return value;
}

extern "C" Vector3f VexelEngine_Transform_TransformPoint_Single_Single_Single(VexelEngine_Transform_t* self,
                                                                              float x, float y, float z,
                                                                              const QorvMethod*)
{
    return VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(self, Vector3f(x, y, z), nullptr);
}

extern "C" Vector3f VexelEngine_Transform_InverseTransformPoint(VexelEngine_Transform_t* self,
                                                                Vector3f position, const QorvMethod*)
{
    Vector3f value{};
    VexelEngine_Transform_INTERNAL_CALL_InverseTransformPoint_Wrapper(self, &position, &value, nullptr);
    return value;
}

// --- Children ----------------------------------------------------------------------------------

extern "C" VexelEngine_Transform_t* VexelEngine_Transform_FindChild(VexelEngine_Transform_t* self,
                                                                    QorvString* name, const QorvMethod*)
{
    return VexelEngine_Transform_Find_Wrapper(self, name, nullptr);
}

extern "C" QorvObject* VexelEngine_Transform_GetEnumerator(VexelEngine_Transform_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Transform_GetEnumerator);
    auto* enumerator = qorv::codegen::New<VexelEngine_Transform_Enumerator_t>(
        QORV_CLASS("VexelEngine.Transform/Enumerator"));
    VexelEngine_Transform_Enumerator_ctor(enumerator, self, nullptr);
    return reinterpret_cast<QorvObject*>(enumerator);
}

extern "C" void VexelEngine_Transform_Enumerator_ctor(VexelEngine_Transform_Enumerator_t* self,
                                                      VexelEngine_Transform_t* outer, const QorvMethod*)
{
    self->outer = outer;
    self->currentIndex = -1;
}

extern "C" QorvObject* VexelEngine_Transform_Enumerator_get_Current(VexelEngine_Transform_Enumerator_t* self,
                                                                    const QorvMethod*)
{
    return reinterpret_cast<QorvObject*>(VexelEngine_Transform_GetChild_Wrapper(
        qorv::codegen::NullCheck(self->outer), self->currentIndex, nullptr));
}

extern "C" bool VexelEngine_Transform_Enumerator_MoveNext(VexelEngine_Transform_Enumerator_t* self,
                                                          const QorvMethod*)
{
    const int32_t count =
        VexelEngine_Transform_get_childCount_Wrapper(qorv::codegen::NullCheck(self->outer), nullptr);
    return ++self->currentIndex < count;
}

extern "C" void VexelEngine_Transform_Enumerator_Reset(VexelEngine_Transform_Enumerator_t* self,
                                                       const QorvMethod*)
{
    self->currentIndex = -1;
}
