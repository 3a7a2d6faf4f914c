// VexelEngine.Object (Object.decl): equality and truth read m_NativePtr directly, and the instance
// id is read from the engine object's memory at the offset the engine reports once.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Object.usages.h"
#include "VexelEngine/Transform.h"

namespace
{
// The one liveness test used in this file. Its callers deal with null references before they call
// it, so here it decides whether an existing managed object still has its engine object.
bool IsDead(const VexelEngine_Object_t* object)
{
    return IsNullByEngineComparison(object);
}
} // namespace

extern "C" void VexelEngine_Object_cctor(const QorvMethod* method)
{
    // -1 means the offset has not been asked for yet; GetInstanceID tests for exactly this value.
    // The statics are reached through the method's declaring class, so this function needs a real
    // method argument, not the nullptr that many calls in this file pass.
    static_cast<VexelEngine_Object_StaticFields*>(method->declaringClass->staticFields)->s_InstanceIdOffset =
        -1;
}

extern "C" int32_t VexelEngine_Object_GetInstanceID(VexelEngine_Object_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_GetInstanceID);
    qorv::codegen::NullCheck(self);
    // Has to come before the read below, which would otherwise follow the native pointer of a
    // destroyed object. Such an object reports 0.
    if (IsDead(self))
        return 0;
    VexelEngine_Object_StaticFields* statics = VexelEngine_Object_Statics(QORV_CLASS("VexelEngine.Object"));
    // The engine is asked only while the stored offset is still -1. The answer is kept in the
    // class statics and serves every object, since the offset belongs to the engine's object
    // layout and not to one instance.
    if (statics->s_InstanceIdOffset == -1)
        statics->s_InstanceIdOffset = qorv::codegen::CallMethod<int32_t>(
            QORV_METHOD("VexelEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject"));
    // Reads four bytes straight from engine memory. With m_NativePtr at 0x1000 and an offset of 8,
    // for example, the id is the int32 at 0x1008.
    return *reinterpret_cast<const int32_t*>(self->m_NativePtr + statics->s_InstanceIdOffset);
}

extern "C" int32_t VexelEngine_Object_GetHashCode(VexelEngine_Object_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_GetHashCode);
    // Uses the base System.Object hash and not the instance id, so neither the liveness test nor
    // the cached offset plays a part.
    return qorv::codegen::CallMethod<int32_t>(QORV_METHOD("System.Object::GetHashCode"),
                                              reinterpret_cast<QorvObject*>(self));
}

// The comparison behind Equals and the operators. A destroyed object equals null although its
// reference is not null; two non-null references are equal only when they are the same reference.
// Two different destroyed objects thus each equal null but not each other, so this equality is not
// transitive.
extern "C" bool VexelEngine_Object_CompareBaseObjects(VexelEngine_Object_t* lhs, VexelEngine_Object_t* rhs,
                                                      const QorvMethod*)
{
    const bool lhsNull = lhs == nullptr;
    const bool rhsNull = rhs == nullptr;
    if (lhsNull && rhsNull)
        return true;
    // Just one side is null from here on, so the answer is whether the other side counts as null.
    // Swapping the arguments gives the same result.
    if (rhsNull)
        return IsDead(lhs);
    if (lhsNull)
        return IsDead(rhs);
    // Liveness is not consulted here: a destroyed object still equals itself.
    return lhs == rhs;
}

extern "C" bool VexelEngine_Object_Equals(VexelEngine_Object_t* self, QorvObject* other,
                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_Equals);
    // Gives null both for a null argument and for an object of an unrelated class; the next test
    // tells the two apart by looking at other.
    auto* rhs = qorv::codegen::IsInst<VexelEngine_Object_t>(other, QORV_CLASS("VexelEngine.Object"));
    // Catches an argument that exists but is not an engine object. Without it a destroyed self
    // compared with, say, a string would reach the comparison below with a null rhs and come out
    // equal. A null argument passes on, so a destroyed self does equal null, and a destroyed rhs
    // passes on too because its reference is not null.
    if (VexelEngine_Object_CompareBaseObjects(rhs, nullptr, nullptr) && other != nullptr && rhs == nullptr)
        return false;
    return VexelEngine_Object_CompareBaseObjects(self, rhs, nullptr);
}

extern "C" bool VexelEngine_Object_op_Equality(VexelEngine_Object_t* x, VexelEngine_Object_t* y,
                                               const QorvMethod*)
{
    return VexelEngine_Object_CompareBaseObjects(x, y, nullptr);
}

extern "C" bool VexelEngine_Object_op_Inequality(VexelEngine_Object_t* x, VexelEngine_Object_t* y,
                                                 const QorvMethod*)
{
    return !VexelEngine_Object_CompareBaseObjects(x, y, nullptr);
}

extern "C" bool VexelEngine_Object_op_Implicit(VexelEngine_Object_t* exists, const QorvMethod*)
{
    // An object is true when it does not equal null, so a null reference and a destroyed object
    // both give false.
    return !VexelEngine_Object_CompareBaseObjects(exists, nullptr, nullptr);
}

extern "C" bool VexelEngine_Object_IsNativeObjectAlive(VexelEngine_Object_t* o, const QorvMethod*)
{
    // A null reference goes to NullCheck here, whereas the truth operator above simply answers
    // false for it.
    return !IsDead(qorv::codegen::NullCheck(o));
}

extern "C" intptr_t VexelEngine_Object_GetNativePtr(VexelEngine_Object_t* self, const QorvMethod*)
{
    // Returns the field as it stands, with no liveness test, so a caller that means to follow the
    // pointer has to test the object first.
    return qorv::codegen::NullCheck(self)->m_NativePtr;
}

// Tests the reference itself and not the engine's idea of null, so a destroyed object passes as an
// argument.
extern "C" void VexelEngine_Object_RequireNonNullArgument(QorvObject* o, QorvString* message,
                                                          const QorvMethod*)
{
    if (o != nullptr)
        return;
    std::string text;
    if (message != nullptr)
        for (char16_t unit : qorv::codegen::StringView(message))
            text += unit < 128 ? static_cast<char>(unit) : '?';
    qorv::codegen::Throw(qorv::vm::Exception::GetArgumentException("", text.c_str()));
}

extern "C" VexelEngine_Object_t*
VexelEngine_Object_Instantiate_VexelEngine_Object(VexelEngine_Object_t* original, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_Instantiate_VexelEngine_Object);
    VexelEngine_Object_Statics(QORV_CLASS("VexelEngine.Object"));
    // Comes before the clone call so that a null original ends in an argument exception with this
    // message and never reaches the engine.
    VexelEngine_Object_RequireNonNullArgument(reinterpret_cast<QorvObject*>(original),
                                              QORV_STRING("The Object you want to instantiate is null."),
                                              nullptr);
    return qorv::codegen::CallMethod<VexelEngine_Object_t*>(
        QORV_METHOD("VexelEngine.Object::Internal_CloneSingle"), original);
}

extern "C" VexelEngine_Object_t*
VexelEngine_Object_Instantiate_VexelEngine_Object_VexelEngine_Transform_Boolean(
    VexelEngine_Object_t* original, VexelEngine_Transform_t* parent, bool instantiateInWorldSpace,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_Instantiate_VexelEngine_Object_VexelEngine_Transform_Boolean);
    VexelEngine_Object_Statics(QORV_CLASS("VexelEngine.Object"));
    // The parent is judged by the engine comparison, so a destroyed one counts as none. The clone
    // is then made without a parent, and instantiateInWorldSpace has no effect on this path.
    if (VexelEngine_Object_CompareBaseObjects(reinterpret_cast<VexelEngine_Object_t*>(parent), nullptr,
                                              nullptr))
        return qorv::codegen::CallMethod<VexelEngine_Object_t*>(
            QORV_METHOD("VexelEngine.Object::Internal_CloneSingle"), original);
    VexelEngine_Object_RequireNonNullArgument(reinterpret_cast<QorvObject*>(original),
                                              QORV_STRING("The Object you want to instantiate is null."),
                                              nullptr);
    return qorv::codegen::CallMethod<VexelEngine_Object_t*>(
        QORV_METHOD("VexelEngine.Object::Internal_CloneSingleWithParent"), original, parent,
        instantiateInWorldSpace);
}

extern "C" VexelEngine_Object_t* VexelEngine_Object_Instantiate_VexelEngine_Object_VexelEngine_Transform(
    VexelEngine_Object_t* original, VexelEngine_Transform_t* parent, const QorvMethod*)
{
    // Leaving out the flag means false for instantiateInWorldSpace.
    return VexelEngine_Object_Instantiate_VexelEngine_Object_VexelEngine_Transform_Boolean(original, parent,
                                                                                           false, nullptr);
}

extern "C" VexelEngine_Object_t* VexelEngine_Object_Internal_InstantiateSingle(VexelEngine_Object_t* data,
                                                                               Vector3f pos, Quaternionf rot,
                                                                               const QorvMethod*)
{
    // The engine call takes the position and rotation by address. These point to this function's
    // own by-value copies, which are valid only for the length of the call.
    return VexelEngine_Object_INTERNAL_CALL_Internal_InstantiateSingle_Wrapper(data, &pos, &rot, nullptr);
}

extern "C" VexelEngine_Object_t*
VexelEngine_Object_Internal_InstantiateSingleWithParent(VexelEngine_Object_t* data,
                                                        VexelEngine_Transform_t* parent, Vector3f pos,
                                                        Quaternionf rot, const QorvMethod*)
{
    return VexelEngine_Object_INTERNAL_CALL_Internal_InstantiateSingleWithParent_Wrapper(data, parent, &pos,
                                                                                         &rot, nullptr);
}

extern "C" VexelEngine_Object_t*
VexelEngine_Object_Instantiate_VexelEngine_Object_VexelEngine_Vector3_VexelEngine_Quaternion(
    VexelEngine_Object_t* original, Vector3f position, Quaternionf rotation, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_Object_Instantiate_VexelEngine_Object_VexelEngine_Vector3_VexelEngine_Quaternion);
    VexelEngine_Object_Statics(QORV_CLASS("VexelEngine.Object"));
    VexelEngine_Object_RequireNonNullArgument(reinterpret_cast<QorvObject*>(original),
                                              QORV_STRING("The Object you want to instantiate is null."),
                                              nullptr);
    // Runs after the null check because a type test on null also gives null, which would let a
    // null original through as if it were an acceptable type.
    if (qorv::codegen::IsInst<QorvObject>(reinterpret_cast<QorvObject*>(original),
                                          QORV_CLASS("VexelEngine.ScriptableObject")) != nullptr)
        qorv::codegen::Throw(qorv::vm::Exception::GetArgumentException(
            "", "Cannot instantiate a ScriptableObject with a position and rotation"));
    return VexelEngine_Object_Internal_InstantiateSingle(original, position, rotation, nullptr);
}

// A parent equal to null (a destroyed one too) places the clone at the root without the checks of
// the three-argument form.
extern "C" VexelEngine_Object_t*
VexelEngine_Object_Instantiate_VexelEngine_Object_VexelEngine_Vector3_VexelEngine_Quaternion_VexelEngine_Transform(
    VexelEngine_Object_t* original, Vector3f position, Quaternionf rotation, VexelEngine_Transform_t* parent,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_Object_Instantiate_VexelEngine_Object_VexelEngine_Vector3_VexelEngine_Quaternion_VexelEngine_Transform);
    VexelEngine_Object_Statics(QORV_CLASS("VexelEngine.Object"));
    if (VexelEngine_Object_CompareBaseObjects(reinterpret_cast<VexelEngine_Object_t*>(parent), nullptr,
                                              nullptr))
        return VexelEngine_Object_Internal_InstantiateSingle(original, position, rotation, nullptr);
    VexelEngine_Object_RequireNonNullArgument(reinterpret_cast<QorvObject*>(original),
                                              QORV_STRING("The Object you want to instantiate is null."),
                                              nullptr);
    // Reached only with a live parent and a non-null original. Note the order of arguments: the
    // parent comes before the position here, but last in the public form.
    return VexelEngine_Object_Internal_InstantiateSingleWithParent(original, parent, position, rotation,
                                                                   nullptr);
}

extern "C" void VexelEngine_Object_Destroy_VexelEngine_Object(VexelEngine_Object_t* obj,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_Destroy_VexelEngine_Object);
    // The short form is the full one with a delay of 0. The method is looked up by its whole
    // signature because the name is shared by two overloads.
    qorv::codegen::CallMethod<void>(
        QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object,System.Single)"), obj, 0.0f);
}

extern "C" void VexelEngine_Object_DestroyObject_VexelEngine_Object(VexelEngine_Object_t* obj,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_DestroyObject_VexelEngine_Object);
    qorv::codegen::CallMethod<void>(
        QORV_METHOD("VexelEngine.Object::DestroyObject(VexelEngine.Object,System.Single)"), obj, 0.0f);
}

extern "C" void VexelEngine_Object_DestroyImmediate_VexelEngine_Object(VexelEngine_Object_t* obj,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_DestroyImmediate_VexelEngine_Object);
    // The second argument is fixed to false; a caller who wants true has to use the two-argument
    // overload.
    qorv::codegen::CallMethod<void>(
        QORV_METHOD("VexelEngine.Object::DestroyImmediate(VexelEngine.Object,System.Boolean)"), obj, false);
}

extern "C" VexelEngine_Object_t* VexelEngine_Object_FindObjectOfType_System_Type(System_Type_t* type,
                                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_FindObjectOfType_System_Type);
    QorvArray* found = qorv::codegen::CallMethod<QorvArray*>(
        QORV_METHOD("VexelEngine.Object::FindObjectsOfType(System.Type)"), type);
    // Both a null and an empty result mean that nothing was found, and the test must precede the
    // read of element 0, which an empty array does not have. With three matches the first is
    // returned and the others are dropped, so this costs as much as the full search.
    if (found == nullptr || qorv::codegen::ArrayLength(found) == 0)
        return nullptr;
    return qorv::codegen::ArrayElement<VexelEngine_Object_t*>(found, 0);
}
