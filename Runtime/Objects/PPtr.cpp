// The object model's side of persistent pointers (declared with PPtr in Runtime/Objects/PPtr.h).
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Object.h"

Object* DereferencePPtr(int32_t instanceID)
{
    return Object::InstanceIDToPointer(instanceID, false);
}

Object* DereferencePPtrOfType(int32_t instanceID, const RTTI& type)
{
    Object* object = DereferencePPtr(instanceID);
    return object != nullptr && object->IsDerivedFrom(type) ? object : nullptr;
}
