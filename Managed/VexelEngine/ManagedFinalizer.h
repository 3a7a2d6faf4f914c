#pragma once
// The shape of a managed finaliser: its own step (most often the release of a native object), then
// System.Object's finaliser, which runs also when the step raises.
//
//   FinalizeAfter(&self->object, QORV_METHOD("System.Object::Finalize"), [&] { ...release... });
#include "mscorlib/Object.h"

template <class Step> void FinalizeAfter(QorvObject* self, const QorvMethod* objectFinalize, Step&& step)
{
    try
    {
        step();
    }
    catch (...)
    {
        System_Object_Finalize(self, objectFinalize);
        throw;
    }
    System_Object_Finalize(self, objectFinalize);
}
