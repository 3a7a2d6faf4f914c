#pragma once
// What the event calls (EventCalls.cpp) and the serializable events (PersistentEvents.cpp) share:
// the closed classes of the generic calls made for run-time type arguments, the type arguments of
// a closed call or event class, and the call list's growable array.
#include "Libraries/libqorv/codegen/QorvCodegen.h"

struct VexelEngine_Events_EventCallArray_t;
struct VexelEngine_Events_EventCallBase_t;

namespace EventCalls
{
// The class made from the generic definition of `closedInstance` (any closed instance of it) with
// those type arguments; it runs the code of the instance over object when the arguments are
// reference types.
QorvClass* CloseOver(QorvClass* closedInstance, const QorvType* const* arguments, uint32_t count);
// The type arguments of the closest class in `klass`'s ancestry made from the same generic
// definition as `closedInstance`; null when there is none.
const QorvGenericInst* TypeArgumentsOf(QorvClass* klass, QorvClass* closedInstance);
// A new call of the closed class, constructed through its constructor of `count` parameters with
// one pointer per argument (the value's address for value types); its exception passes on.
VexelEngine_Events_EventCallBase_t* NewCall(QorvClass* callClass, void** arguments, uint8_t count);

VexelEngine_Events_EventCallArray_t* NewArray(QorvClass* arrayClass, QorvClass* elementClass);
void Append(VexelEngine_Events_EventCallArray_t* list, QorvClass* elementClass,
            VexelEngine_Events_EventCallBase_t* call);
void Clear(VexelEngine_Events_EventCallArray_t* list);
} // namespace EventCalls
