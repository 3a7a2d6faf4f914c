// System.Object: the type object, the hash and the shallow copy of any object.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"

namespace qorv::icalls::mscorlib::System::Object
{

QorvObject* GetType(QorvObject* self)
{
    return reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(self->klass->byValueType));
}

int32_t InternalGetHashCode(QorvObject* o)
{
    return vm::Object::GetHash(o);
}

QorvObject* MemberwiseClone(QorvObject* self)
{
    return vm::Object::Clone(self);
}

} // namespace qorv::icalls::mscorlib::System::Object
