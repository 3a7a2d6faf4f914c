// System.Object and System.ValueType.
#include <cstring>
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Type.h"
#include "mscorlib/Object.h"
#include "mscorlib/Type.h"
#include "mscorlib/ValueType.h"

namespace
{

QorvString* TypeName(const QorvClass* klass)
{
    return qorv::vm::String::New(
        qorv::vm::Type::GetName(klass->byValueType, QorvTypeNameFormat::Reflection).c_str());
}

// The bytes of a boxed value (after the object header).
size_t ValueSize(const QorvObject* object)
{
    return object->klass->instanceSize - qorv::vm::kObjectHeaderSize;
}

} // namespace

extern "C" bool System_Object_Equals_Object(QorvObject* self, QorvObject* obj, const QorvMethod*)
{
    return self == obj;
}

extern "C" bool System_Object_Equals_Object_Object(QorvObject* objA, QorvObject* objB, const QorvMethod*)
{
    if (objA == objB)
        return true;
    if (objA == nullptr || objB == nullptr)
        return false;
    return qorv::codegen::CallVirtual<bool>(objA, System_Object_Equals_Object_Slot, objB);
}

extern "C" bool System_Object_ReferenceEquals(QorvObject* objA, QorvObject* objB, const QorvMethod*)
{
    return objA == objB;
}

extern "C" void System_Object_Finalize(QorvObject*, const QorvMethod*) {}

extern "C" int32_t System_Object_GetHashCode(QorvObject* self, const QorvMethod*)
{
    return qorv::vm::Object::GetHash(self);
}

extern "C" QorvString* System_Object_ToString(QorvObject* self, const QorvMethod*)
{
    return TypeName(self->klass);
}

extern "C" System_Type_t* System_Object_GetType(QorvObject* self, const QorvMethod*)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(self->klass->byValueType));
}

extern "C" QorvObject* System_Object_MemberwiseClone(QorvObject* self, const QorvMethod*)
{
    return qorv::vm::Object::Clone(self);
}

// Value types compare and hash their bytes: equal when the other object is a boxed value of the
// same type with the same contents.
extern "C" bool System_ValueType_Equals(System_ValueType_t* self, QorvObject* obj, const QorvMethod*)
{
    QorvObject* me = &self->object;
    if (obj == nullptr || obj->klass != me->klass)
        return false;
    return memcmp(qorv::vm::Object::Unbox(me), qorv::vm::Object::Unbox(obj), ValueSize(me)) == 0;
}

extern "C" int32_t System_ValueType_GetHashCode(System_ValueType_t* self, const QorvMethod*)
{
    const auto* bytes = static_cast<const uint8_t*>(qorv::vm::Object::Unbox(&self->object));
    uint32_t hash = 2166136261u;
    for (size_t i = 0, n = ValueSize(&self->object); i < n; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return static_cast<int32_t>(hash);
}

extern "C" QorvString* System_ValueType_ToString(System_ValueType_t* self, const QorvMethod*)
{
    return TypeName(self->object.klass);
}
