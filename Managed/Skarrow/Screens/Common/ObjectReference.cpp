// Skarrow.ObjectReference (ObjectReference.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/ObjectReference.h"
#include "VexelEngine/Object.h"

using qorv::codegen::NullCheck;

// Holds a single engine object reference that callers read and replace through the accessors. The
// value is passed on as stored, with no check for null or for a destroyed object, so callers must
// test it themselves.
extern "C" void Skarrow_ObjectReference_ctor(Skarrow_ObjectReference_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" VexelEngine_Object_t* Skarrow_ObjectReference_get_Value(Skarrow_ObjectReference_t* self, const QorvMethod*)
{
    return NullCheck(self)->value;
}

extern "C" void Skarrow_ObjectReference_set_Value(Skarrow_ObjectReference_t* self, VexelEngine_Object_t* value,
                                                  const QorvMethod*)
{
    NullCheck(self)->value = value;
}
