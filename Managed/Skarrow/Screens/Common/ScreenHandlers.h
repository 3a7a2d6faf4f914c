#pragma once
// The handler delegates the screens and the run reports subscribe to events: a System.Action,
// Action<int>, Action<bool> or Action<string> over a method of an object (null for a static method). The
// classes, methods and constructors come as the calling body's usage tokens. Main thread only.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/GenericInstances.h"
#include "mscorlib/Action.h"

namespace SkarrowScreenHandlers
{
inline System_Action_t* NewAction(QorvClass* klass, void* target, const QorvMethod* handler)
{
    auto* made = qorv::codegen::New<System_Action_t>(klass);
    System_Action_ctor(made, reinterpret_cast<QorvObject*>(target), reinterpret_cast<intptr_t>(handler),
                       nullptr);
    return made;
}

inline System_Action_1_Int32_t* NewIntAction(QorvClass* klass, const QorvMethod* ctor, void* target,
                                             const QorvMethod* handler)
{
    auto* made = qorv::codegen::New<System_Action_1_Int32_t>(klass);
    System_Action_1_ctor_Int32(made, reinterpret_cast<QorvObject*>(target),
                               reinterpret_cast<intptr_t>(handler), ctor);
    return made;
}

inline System_Action_1_Boolean_t* NewFlagAction(QorvClass* klass, const QorvMethod* ctor, void* target,
                                                const QorvMethod* handler)
{
    auto* made = qorv::codegen::New<System_Action_1_Boolean_t>(klass);
    System_Action_1_ctor_Boolean(made, reinterpret_cast<QorvObject*>(target),
                                 reinterpret_cast<intptr_t>(handler), ctor);
    return made;
}

inline System_Action_1_String_t* NewTextAction(QorvClass* klass, const QorvMethod* ctor, void* target,
                                               const QorvMethod* handler)
{
    auto* made = qorv::codegen::New<System_Action_1_String_t>(klass);
    System_Action_1_ctor_String(made, reinterpret_cast<QorvObject*>(target),
                                reinterpret_cast<intptr_t>(handler), ctor);
    return made;
}
} // namespace SkarrowScreenHandlers
