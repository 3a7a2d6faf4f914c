// System.Object and System.ValueType.
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Type.h"
#include "mscorlib/Object.h"
#include "mscorlib/Type.h"
#include "mscorlib/ValueType.h"

namespace
{

// Works from the class alone, so both ToString bodies can share it. The pointer from c_str lives
// only until the end of the full expression, so the text has to be read within the call.
QorvString* TypeName(const QorvClass* klass)
{
    return qorv::vm::String::New(
        qorv::vm::Type::GetName(klass->byValueType, QorvTypeNameFormat::Reflection).c_str());
}

} // namespace

// The default is identity: two distinct objects with equal contents are unequal unless their class
// overrides this.
extern "C" bool System_Object_Equals_Object(QorvObject* self, QorvObject* obj, const QorvMethod*)
{
    return self == obj;
}

extern "C" bool System_Object_Equals_Object_Object(QorvObject* objA, QorvObject* objB, const QorvMethod*)
{
    // Also settles two nulls as equal, and makes an object equal to itself without asking its
    // override.
    if (objA == objB)
        return true;
    // Past the identity test at most one side is null, so this is a definite no; it also guards
    // the virtual call on objA.
    if (objA == nullptr || objB == nullptr)
        return false;
    // The override of objA decides, with objB as its argument.
    return qorv::codegen::CallVirtual<bool>(objA, System_Object_Equals_Object_Slot, objB);
}

extern "C" bool System_Object_ReferenceEquals(QorvObject* objA, QorvObject* objB, const QorvMethod*)
{
    return objA == objB;
}

// Empty, as a plain object has nothing to release.
extern "C" void System_Object_Finalize(QorvObject*, const QorvMethod*) {}

extern "C" int32_t System_Object_GetHashCode(QorvObject* self, const QorvMethod*)
{
    return System_Object_InternalGetHashCode(self, nullptr);
}

// Uses the object's actual class, so a derived class without its own ToString shows its own name,
// not System.Object.
extern "C" QorvString* System_Object_ToString(QorvObject* self, const QorvMethod*)
{
    return TypeName(self->klass);
}

// Value types compare and hash field by field: the runtime compares and hashes fields of
// primitive types and strings and hands back the values of the other fields, which are compared
// pairwise (this object's, then the other's) or hashed here.
extern "C" bool System_ValueType_Equals(System_ValueType_t* self, QorvObject* obj, const QorvMethod*)
{
    if (obj == nullptr)
        return false;
    QorvArray* fields = nullptr;
    // A true result is final. On false, the array tells whether the matter is settled or fields
    // are left to compare.
    if (System_ValueType_InternalEquals(&self->object, obj, &fields, nullptr))
        return true;
    // False without an array means the values are already known to differ.
    if (fields == nullptr)
        return false;
    // Pairs sit at even and odd slots: with 4 entries, 0 is compared with 1 and 2 with 3. Testing
    // i + 1 keeps the second of each pair inside the array.
    for (int32_t i = 0; i + 1 < fields->maxLength; i += 2)
        if (!System_Object_Equals_Object_Object(qorv::vm::Array::Element<QorvObject*>(fields, i),
                                                qorv::vm::Array::Element<QorvObject*>(fields, i + 1),
                                                nullptr))
            return false;
    return true;
}

extern "C" int32_t System_ValueType_GetHashCode(System_ValueType_t* self, const QorvMethod*)
{
    QorvArray* fields = nullptr;
    int32_t hash = System_ValueType_InternalGetHashCode(&self->object, &fields, nullptr);
    // The leftover fields are mixed in with exclusive or, through each field's own override; null
    // fields add nothing. A start of 5 and one field hashing to 3 give 6.
    if (fields != nullptr)
        for (int32_t i = 0; i < fields->maxLength; ++i)
            if (QorvObject* field = qorv::vm::Array::Element<QorvObject*>(fields, i))
                hash ^= qorv::codegen::CallVirtual<int32_t>(field, System_Object_GetHashCode_Slot);
    return hash;
}

extern "C" QorvString* System_ValueType_ToString(System_ValueType_t* self, const QorvMethod*)
{
    return TypeName(self->object.klass);
}
