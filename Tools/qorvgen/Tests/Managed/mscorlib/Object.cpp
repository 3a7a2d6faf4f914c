// System.Object of the test program's core library.
#include "mscorlib/Object.h"

extern "C" bool System_Object_Equals(QorvObject* self, QorvObject* obj, const QorvMethod* method)
{
    return self == obj;
}

extern "C" void System_Object_Finalize(QorvObject* self, const QorvMethod* method) {}

extern "C" int32_t System_Object_GetHashCode(QorvObject* self, const QorvMethod* method)
{
    return qorv::vm::Object::GetHash(self);
}

extern "C" QorvString* System_Object_ToString(QorvObject* self, const QorvMethod* method)
{
    return qorv::codegen::NewString(self->klass->name);
}
