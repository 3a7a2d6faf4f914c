#pragma once
// The component plumbing the placeholder bodies share (Placeholders.cpp, PlaceholderSources.cpp,
// CombinedMeshPlaceholder.cpp): component lookups by class, hierarchy paths for error entries and
// the play-mode test.
//
// Thread rules: main thread.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Skarrow/PLIXTools.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace SkarrowPlaceholders
{
using SkarrowRoute::Alive;

inline System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

inline VexelEngine_Component_t* AsComponent(void* component)
{
    return static_cast<VexelEngine_Component_t*>(component);
}

inline VexelEngine_GameObject_t* GameObjectOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(AsComponent(component), nullptr);
}

inline VexelEngine_Transform_t* TransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(AsComponent(component), nullptr);
}

// The first component of the class on the component's game object; null when none is alive.
template <class T> T* ComponentOn(void* component, QorvClass* klass)
{
    if (!Alive(component))
        return nullptr;
    auto* found = VexelEngine_Component_GetComponent_System_Type(AsComponent(component), TypeOf(klass), nullptr);
    return Alive(found) ? reinterpret_cast<T*>(found) : nullptr;
}

template <class T> T* ComponentOnObject(VexelEngine_GameObject_t* object, QorvClass* klass)
{
    if (!Alive(object))
        return nullptr;
    auto* found = VexelEngine_GameObject_GetComponent_System_Type_Wrapper(object, TypeOf(klass), nullptr);
    return Alive(found) ? reinterpret_cast<T*>(found) : nullptr;
}

// The components of the class on the component's object and below it, in hierarchy order.
inline QorvArray* ComponentsBelow(void* component, QorvClass* klass, bool includeInactive)
{
    if (!Alive(component))
        return nullptr;
    return VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(AsComponent(component), TypeOf(klass),
                                                                              includeInactive, nullptr);
}

inline int32_t Length(QorvArray* array)
{
    return array != nullptr ? qorv::codegen::ArrayLength(array) : 0;
}

// The names from the root down to the component's object, for error entries.
inline std::string PathOf(void* component)
{
    if (!Alive(component))
        return "(none)";
    return SkarrowRoute::Utf8(Skarrow_PLIXTools_GetHierarchyPath(GameObjectOf(component), nullptr));
}

inline std::string ObjectPath(VexelEngine_GameObject_t* object)
{
    if (!Alive(object))
        return "(none)";
    return SkarrowRoute::Utf8(Skarrow_PLIXTools_GetHierarchyPath(object, nullptr));
}

inline bool IsPlaying()
{
    return VexelEngine_Application_get_isPlaying_Wrapper(nullptr);
}
} // namespace SkarrowPlaceholders
