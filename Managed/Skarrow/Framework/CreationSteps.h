#pragma once
// The bodies of the closed instances of GameObjectUtil.CreateHosted<T>, PLIXTools.GetTypeName<T>
// and PLIXTools.AddChild<T> (ComponentQueries.decl) over the C++ type R of T's objects and T's
// class (Creation.decl).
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

// The bodies of PLIXTools.GetTypeName<T> and AddChild<T> over T's class.
inline System_Type_t* TypeObjectOf(QorvClass* type)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(type)));
}

inline QorvString* GetTypeName(QorvClass* type)
{
    return Skarrow_HostedCreation_TypeName(TypeObjectOf(type), nullptr);
}

template <class R> R* AddChild(VexelEngine_GameObject_t* parent, bool flag, QorvClass* type)
{
    QorvObject* made =
        reinterpret_cast<QorvObject*>(Skarrow_HostedCreation_AddChild(parent, TypeObjectOf(type), flag, nullptr));
    return qorv::codegen::CastClass<R>(made, type);
}
} // namespace SkarrowCreation
