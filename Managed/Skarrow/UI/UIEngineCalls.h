#pragma once
// The engine calls the UI toolkit's bodies share: live checks, cached lookups of components by
// class, and the nearest component of a class on a transform or above it.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Skarrow/SingletonSupport.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Type.h"

namespace SkarrowUI
{
// A managed reference of an engine object that is neither null nor destroyed.
template <class T> bool Alive(T* object)
{
    return object != nullptr &&
           Skarrow_SingletonSupport_IsAlive(reinterpret_cast<VexelEngine_Object_t*>(object), nullptr);
}

inline System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

template <class C> VexelEngine_Transform_t* TransformOf(C* component)
{
    return VexelEngine_Component_get_transform_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(qorv::codegen::NullCheck(component)), nullptr);
}

template <class C> VexelEngine_GameObject_t* GameObjectOf(C* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(qorv::codegen::NullCheck(component)), nullptr);
}

// The component of that class on the object of the component or transform; null without one.
template <class R, class C> R* ComponentOf(C* component, QorvClass* klass)
{
    return reinterpret_cast<R*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(qorv::codegen::NullCheck(component)), TypeOf(klass), nullptr));
}

// The nearest component of that class on the transform or one of its ancestors; null for a missing
// transform or when there is none.
template <class R> R* InParents(VexelEngine_Transform_t* transform, QorvClass* klass)
{
    while (Alive(transform))
    {
        if (R* found = ComponentOf<R>(transform, klass); Alive(found))
            return found;
        transform = VexelEngine_Transform_get_parent(transform, nullptr);
    }
    return nullptr;
}
} // namespace SkarrowUI
