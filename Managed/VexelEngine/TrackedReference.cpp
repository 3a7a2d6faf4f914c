// VexelEngine.TrackedReference (TrackedReference.decl): handles equal by their native address, a
// dead handle (m_Ptr zero) equal to null; and the parameter-default attribute's equality.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/NoDocumentationAttribute.h"
#include "VexelEngine/ParameterDefaultAttribute.h"
#include "VexelEngine/TrackedReference.h"
#include "VexelEngine/TrackedReference.usages.h"

using qorv::codegen::CallMethod;

namespace
{
// The one comparison behind both operators, Equals and the conversion to bool, so a change here
// changes them together. A handle with m_Ptr zero equals null and equals another dead handle; two
// live handles are equal when their addresses match, even if they are different objects.
bool SameReference(const VexelEngine_TrackedReference_t* x, const VexelEngine_TrackedReference_t* y)
{
    // This case has to be tested first: the next two branches read m_Ptr from the other operand
    // and rely on at least one being non-null.
    if (x == nullptr && y == nullptr)
        return true;
    if (y == nullptr)
        return x->m_Ptr == 0;
    if (x == nullptr)
        return y->m_Ptr == 0;
    return x->m_Ptr == y->m_Ptr;
}
} // namespace

extern "C" bool VexelEngine_TrackedReference_op_Equality(VexelEngine_TrackedReference_t* x,
                                                         VexelEngine_TrackedReference_t* y, const QorvMethod*)
{
    return SameReference(x, y);
}

extern "C" bool VexelEngine_TrackedReference_op_Inequality(VexelEngine_TrackedReference_t* x,
                                                           VexelEngine_TrackedReference_t* y,
                                                           const QorvMethod*)
{
    return !SameReference(x, y);
}

// IsInst gives null for an object of another type as well as for null itself. Both therefore reach
// the comparison as null, and the answer is then whether this handle's m_Ptr is zero.
extern "C" bool VexelEngine_TrackedReference_Equals(VexelEngine_TrackedReference_t* self, QorvObject* o,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_TrackedReference_Equals);
    return SameReference(self, qorv::codegen::IsInst<VexelEngine_TrackedReference_t>(
                                   o, QORV_CLASS("VexelEngine.TrackedReference")));
}

// The address taken as a 32-bit integer.
extern "C" int32_t VexelEngine_TrackedReference_GetHashCode(VexelEngine_TrackedReference_t* self,
                                                            const QorvMethod*)
{
    // Equal live handles hash alike because they share an address, and a dead handle gives 0. With
    // 64-bit addresses the upper half is dropped, so 0x100000010 and 0x10 both give 16; a matching
    // hash does not prove equality.
    return int32_t(self->m_Ptr);
}

// True for a non-null handle whose m_Ptr is not zero, so a test of the handle covers both a
// missing object and a dead one.
extern "C" bool VexelEngine_TrackedReference_op_Implicit(VexelEngine_TrackedReference_t* exists,
                                                         const QorvMethod*)
{
    return !SameReference(exists, nullptr);
}

extern "C" void VexelEngine_ParameterDefaultAttribute_ctor(VexelEngine_ParameterDefaultAttribute_t* self,
                                                           QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_ParameterDefaultAttribute_ctor);
    CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
    self->m_Value = value;
}

extern "C" QorvString*
VexelEngine_ParameterDefaultAttribute_get_Value(VexelEngine_ParameterDefaultAttribute_t* self,
                                                const QorvMethod*)
{
    return self->m_Value;
}

// Equal to another parameter-default attribute with an equal value (two null values included).
extern "C" bool VexelEngine_ParameterDefaultAttribute_Equals(VexelEngine_ParameterDefaultAttribute_t* self,
                                                             QorvObject* obj, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_ParameterDefaultAttribute_Equals);
    auto* other = qorv::codegen::IsInst<VexelEngine_ParameterDefaultAttribute_t>(
        obj, QORV_CLASS("VexelEngine.ParameterDefaultAttribute"));
    if (other == nullptr)
        return false;
    // The null value is settled before the string call, which uses m_Value as the object it is
    // called on. A null other value with a non-null one here goes on to String.Equals, which
    // returns false for it.
    if (self->m_Value == nullptr)
        return other->m_Value == nullptr;
    return CallMethod<bool>(QORV_METHOD("System.String::Equals(System.String)"), self->m_Value,
                            other->m_Value);
}

extern "C" int32_t
VexelEngine_ParameterDefaultAttribute_GetHashCode(VexelEngine_ParameterDefaultAttribute_t* self,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_ParameterDefaultAttribute_GetHashCode);
    if (self->m_Value == nullptr)
        return CallMethod<int32_t>(QORV_METHOD("System.Object::GetHashCode"), self);
    // Hashes the text and not the attribute object, so two attributes holding separate strings
    // with the same characters get the same hash, in line with Equals.
    return CallMethod<int32_t>(QORV_METHOD("System.String::GetHashCode"), self->m_Value);
}
