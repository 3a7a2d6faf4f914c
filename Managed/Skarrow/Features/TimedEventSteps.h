#pragma once
// The step of every closed TimedEventManager.GetActiveEvent<T> (TimedEvents.decl): the active
// current event as a T; another class is caught as System.InvalidCastException and logged once.
// Main thread only.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Skarrow/TimedEventManager.h"
#include "mscorlib/Exception.h"
#include "mscorlib/Type.h"

namespace SkarrowTimedEvents
{
// klass is T's class and invalidCast System.InvalidCastException's, both usages of the body.
template <class T>
T* ActiveEventAs(Skarrow_TimedEventManager_t* self, QorvClass* klass, QorvClass* invalidCast)
{
    QorvObject* active = Skarrow_TimedEventManager_ActiveEvent(self, nullptr);
    T* result = nullptr;
    qorv::codegen::TryCatch(
        invalidCast, [&] { result = qorv::codegen::CastClass<T>(active, klass); },
        [&](QorvException* raised)
        {
            Skarrow_TimedEventManager_LogMismatch(
                reinterpret_cast<System_Type_t*>(
                    qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
                reinterpret_cast<System_Exception_t*>(raised), nullptr);
            result = nullptr;
        });
    return result;
}
} // namespace SkarrowTimedEvents
