// Bodies of the integer holder, the operation base and the component's position record
// (Holders.decl); the closed joined text lists and read-only views are written where a program
// names them, with the steps of HolderSteps.h.
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/ComponentPosition.h"
#include "Skarrow/ComponentPositionHolder.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Holders.usages.h"
#include "Skarrow/IntHolder.h"
#include "Skarrow/OperationBase.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"

// Stores small values and passes them on: an integer kept in one field, a result handed to a
// stored callback, and a component recorded together with its transform's position. The position
// holder keeps its record inside itself and fills it through the record's own method. The object
// pointer goes through NullCheck before its fields are touched.
extern "C" void Skarrow_IntHolder_ctor(Skarrow_IntHolder_t* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->value = value;
}

extern "C" int32_t Skarrow_IntHolder_get_Value(Skarrow_IntHolder_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->value;
}

extern "C" void Skarrow_IntHolder_set_Value(Skarrow_IntHolder_t* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->value = value;
}

// Sets no field, so a new operation has no callback until one is stored in completed.
extern "C" void Skarrow_OperationBase_ctor(Skarrow_OperationBase_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The callback may run script code; the operation is not touched after it.
extern "C" void Skarrow_OperationBase_Complete(Skarrow_OperationBase_t* self, int32_t result,
                                               const QorvMethod*)
{
    // Without a callback the result is dropped, since it is not stored anywhere. The callback is
    // not cleared either, so a second call would invoke it again.
    if (auto* completed = qorv::codegen::NullCheck(self)->completed)
        qorv::codegen::InvokeDelegate<void, int32_t>(reinterpret_cast<QorvDelegate*>(completed), result);
}

extern "C" void Skarrow_ComponentPosition_Fill(Skarrow_ComponentPosition_t* self,
                                               VexelEngine_Component_t* from, const QorvMethod*)
{
    // The transform and its position are fetched before the record is written, so if a step here
    // raises, the record keeps its earlier component and position as a matching pair.
    VexelEngine_Transform_t* transform =
        VexelEngine_Component_get_transform_Wrapper(qorv::codegen::NullCheck(from), nullptr);
    const Vector3f position =
        VexelEngine_Transform_get_position(qorv::codegen::NullCheck(transform), nullptr);
    qorv::codegen::NullCheck(self)->component = from;
    self->position = position;
}

extern "C" void Skarrow_ComponentPositionHolder_ctor(Skarrow_ComponentPositionHolder_t* self,
                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Passes the address of the embedded record, so it is filled in place and nothing has to be copied
// back.
extern "C" void Skarrow_ComponentPositionHolder_Fill(Skarrow_ComponentPositionHolder_t* self,
                                                     VexelEngine_Component_t* from, const QorvMethod*)
{
    Skarrow_ComponentPosition_Fill(&qorv::codegen::NullCheck(self)->record, from, nullptr);
}
