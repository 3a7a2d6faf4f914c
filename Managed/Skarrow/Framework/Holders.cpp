// Bodies of the type converter, the integer holder, the operation base and the component's
// position record (Holders.decl); the closed joined text lists, read-only views and target
// adapters are written where a program names them, with the steps of HolderSteps.h.
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Skarrow/ComponentPosition.h"
#include "Skarrow/ComponentPositionHolder.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Holders.usages.h"
#include "Skarrow/IntHolder.h"
#include "Skarrow/OperationBase.h"
#include "Skarrow/TypeConverter.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Convert.h"
#include "mscorlib/CultureInfo.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/Type.h"

// Keeps small pieces of state behind runtime entry points, each of which raises the null-reference
// error when self is null. The converter and the integer holder give back what was stored in them,
// and conversion itself is handed to System.Convert. The operation base supplies fixed answers and
// refuses to run, while its completion passes a result to a delegate. Position data flows from a
// component through its transform into a record, and the holder variant fills the record embedded
// in it by the same route.
extern "C" void Skarrow_TypeConverter_ctor(Skarrow_TypeConverter_t* self, System_Type_t* targetType,
                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->targetType = targetType;
}

extern "C" System_Type_t* Skarrow_TypeConverter_get_TargetType(Skarrow_TypeConverter_t* self,
                                                               const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->targetType;
}

extern "C" QorvObject* Skarrow_TypeConverter_Convert(Skarrow_TypeConverter_t* self, QorvObject* value,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TypeConverter_Convert);
    System_Type_t* type = qorv::codegen::NullCheck(self)->targetType;
    // Nothing to convert and nothing to convert to: no answer rather than an argument error.
    if (type == nullptr && value == nullptr)
        return nullptr;
    // Reached when at least one of type and value is set, so a single null is left to ChangeType.
    // The culture is read on every call: the text "1,5" converts to the double 1.5 under a culture
    // with a decimal comma.
    return System_Convert_ChangeType_Object_System_Type_System_IFormatProvider(
        value, type,
        reinterpret_cast<QorvObject*>(System_Globalization_CultureInfo_get_CurrentCulture(nullptr)), nullptr);
}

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

// There is nothing to initialise here, so only the null check on self remains.
extern "C" void Skarrow_OperationBase_ctor(Skarrow_OperationBase_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The callback may run script code; the operation is not touched after it.
extern "C" void Skarrow_OperationBase_Complete(Skarrow_OperationBase_t* self, int32_t result,
                                               const QorvMethod*)
{
    // The delegate is read once into a local, and without one the result is dropped. Nothing
    // records the completion, so a second call invokes the delegate again.
    if (auto* completed = qorv::codegen::NullCheck(self)->completed)
        qorv::codegen::InvokeDelegate<void, int32_t>(reinterpret_cast<QorvDelegate*>(completed), result);
}

// Takes a snapshot: the component is kept as a reference, but the position is the one at the time
// of the call and does not follow later movement.
extern "C" void Skarrow_ComponentPosition_Fill(Skarrow_ComponentPosition_t* self,
                                               VexelEngine_Component_t* from, const QorvMethod*)
{
    VexelEngine_Transform_t* transform =
        VexelEngine_Component_get_transform_Wrapper(qorv::codegen::NullCheck(from), nullptr);
    const Vector3f position =
        VexelEngine_Transform_get_position(qorv::codegen::NullCheck(transform), nullptr);
    // Written only after both reads have succeeded, so a null component or transform raises its
    // error with the record unchanged.
    qorv::codegen::NullCheck(self)->component = from;
    self->position = position;
}

extern "C" void Skarrow_ComponentPositionHolder_ctor(Skarrow_ComponentPositionHolder_t* self,
                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The record lies inside the holder, so its address is passed and filled in place without an
// allocation. The holder is checked before that address is formed.
extern "C" void Skarrow_ComponentPositionHolder_Fill(Skarrow_ComponentPositionHolder_t* self,
                                                     VexelEngine_Component_t* from, const QorvMethod*)
{
    Skarrow_ComponentPosition_Fill(&qorv::codegen::NullCheck(self)->record, from, nullptr);
}

// OperationBase.RunMessage.
constexpr const char* kRunMessage = "The operation has no work of its own.";

// Never returns normally: a null self raises the null-reference error, and any other raises the
// not-supported error with the message above.
extern "C" void Skarrow_OperationBase_Run(Skarrow_OperationBase_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(kRunMessage));
}

// A constant that reads no field, so it stays 0 after Complete as well.
extern "C" int32_t Skarrow_OperationBase_GetStatus(Skarrow_OperationBase_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return 0;
}

// The conversion keeps the sign: -1 stays -1 in 64 bits instead of becoming 4294967295.
extern "C" int64_t Skarrow_OperationBase_Widen(Skarrow_OperationBase_t* self, int32_t value,
                                               const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return value;
}

// Constant like GetStatus; calling Complete does not move it.
extern "C" int32_t Skarrow_OperationBase_GetProgress(Skarrow_OperationBase_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return 0;
}
