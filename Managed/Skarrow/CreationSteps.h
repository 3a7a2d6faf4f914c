#pragma once
// The body of every closed instance of GameObjectUtil.CreateHosted<T> (ComponentQueries.decl) over
// the C++ type R of T's objects and T's class (Creation.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Skarrow/HostedCreation.h"

namespace SkarrowCreation
{
template <class R> R* CreateHosted(QorvString* name, bool dontDestroyOnLoad, QorvClass* type)
{
    auto* typeObject =
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(type)));
    QorvObject* made = reinterpret_cast<QorvObject*>(
        Skarrow_HostedCreation_CreateHosted(typeObject, name, dontDestroyOnLoad, nullptr));
    return qorv::codegen::CastClass<R>(made, type);
}
} // namespace SkarrowCreation
