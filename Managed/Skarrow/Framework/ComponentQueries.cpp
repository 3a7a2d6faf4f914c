// Skarrow.HierarchyUtil.CollectComponentsByDepth and Skarrow.ComponentQueries
// (ComponentQueries.decl): the steps of the typed searches and hierarchy queries that do not
// depend on their type argument. The closed instances take the steps of ComponentQuerySteps.h.
#include <algorithm>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ComponentQueries.h"
#include "Skarrow/HierarchyUtil.h"
#include "Skarrow/SingletonSupport.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/ComponentQueries.usages.h"

using qorv::codegen::CallMethod;

namespace
{
bool Alive(void* target)
{
    return Skarrow_SingletonSupport_IsAlive(static_cast<VexelEngine_Object_t*>(target), nullptr);
}

using ComponentList = qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_Component_t,
                                            VexelEngine_Component_t*>;
} // namespace

extern "C" QorvArray* Skarrow_ComponentQueries_Loaded(System_Type_t* type, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentQueries_Loaded);
    return CallMethod<QorvArray*>(QORV_METHOD("VexelEngine.Object::FindObjectsOfType(System.Type)"), type);
}

extern "C" VexelEngine_Object_t* Skarrow_ComponentQueries_AnyLoaded(System_Type_t* type, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentQueries_AnyLoaded);
    return CallMethod<VexelEngine_Object_t*>(QORV_METHOD("VexelEngine.Object::FindObjectOfType(System.Type)"),
                                             type);
}

extern "C" VexelEngine_Component_t* Skarrow_ComponentQueries_ComponentOf(VexelEngine_GameObject_t* gameObject,
                                                                         System_Type_t* type,
                                                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentQueries_ComponentOf);
    return CallMethod<VexelEngine_Component_t*>(
        QORV_METHOD("VexelEngine.GameObject::GetComponent(System.Type)"),
        qorv::codegen::NullCheck(gameObject), type);
}

extern "C" VexelEngine_Component_t* Skarrow_ComponentQueries_InParentOf(VexelEngine_Transform_t* transform,
                                                                        System_Type_t* type,
                                                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentQueries_InParentOf);
    return CallMethod<VexelEngine_Component_t*>(
        QORV_METHOD("VexelEngine.Component::GetComponentInParent(System.Type)"),
        qorv::codegen::NullCheck(transform), type);
}

extern "C" VexelEngine_Component_t* Skarrow_ComponentQueries_AddTo(VexelEngine_GameObject_t* gameObject,
                                                                   System_Type_t* type, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentQueries_AddTo);
    return CallMethod<VexelEngine_Component_t*>(
        QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"),
        qorv::codegen::NullCheck(gameObject), type);
}

extern "C" VexelEngine_Transform_t* Skarrow_ComponentQueries_ParentOf(VexelEngine_Transform_t* transform,
                                                                      const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentQueries_ParentOf);
    return CallMethod<VexelEngine_Transform_t*>(QORV_METHOD("VexelEngine.Transform::get_parent"),
                                                qorv::codegen::NullCheck(transform));
}

extern "C" VexelEngine_Transform_t* Skarrow_ComponentQueries_TransformOf(VexelEngine_Component_t* component,
                                                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentQueries_TransformOf);
    return CallMethod<VexelEngine_Transform_t*>(QORV_METHOD("VexelEngine.Component::get_transform"),
                                                qorv::codegen::NullCheck(component));
}

extern "C" VexelEngine_Transform_t*
Skarrow_ComponentQueries_TransformOfObject(VexelEngine_GameObject_t* gameObject, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentQueries_TransformOfObject);
    return CallMethod<VexelEngine_Transform_t*>(QORV_METHOD("VexelEngine.GameObject::get_transform"),
                                                qorv::codegen::NullCheck(gameObject));
}

extern "C" VexelEngine_GameObject_t* Skarrow_ComponentQueries_GameObjectOf(VexelEngine_Component_t* component,
                                                                           const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentQueries_GameObjectOf);
    return CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"),
                                                 qorv::codegen::NullCheck(component));
}

extern "C" void Skarrow_HierarchyUtil_CollectComponentsByDepth(
    VexelEngine_GameObject_t* root, System_Type_t* type, bool includeInactive,
    System_Collections_Generic_List_1_VexelEngine_Component_t* results, bool includeSelf, int32_t maxDepth,
    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_HierarchyUtil_CollectComponentsByDepth);
    qorv::codegen::NullCheck(root);
    if (results == nullptr)
        return;
    // The engine's children search gives the root's components first, then its subtree's in
    // hierarchy order; the depth of each is counted by walking parents up to the root.
    QorvArray* found = CallMethod<QorvArray*>(
        QORV_METHOD("VexelEngine.GameObject::GetComponentsInChildren(System.Type,System.Boolean)"), root,
        type, includeInactive);
    VexelEngine_Transform_t* rootTransform =
        CallMethod<VexelEngine_Transform_t*>(QORV_METHOD("VexelEngine.GameObject::get_transform"), root);
    struct Entry
    {
        int32_t depth;
        VexelEngine_Component_t* component;
    };
    std::vector<Entry> entries;
    const int32_t count = found != nullptr ? qorv::codegen::ArrayLength(found) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* component = qorv::codegen::ArrayElement<VexelEngine_Component_t*>(found, i);
        if (!Alive(component))
            continue;
        int32_t depth = 0;
        for (VexelEngine_Transform_t* at = Skarrow_ComponentQueries_TransformOf(component, nullptr);
             Alive(at) && at != rootTransform; at = Skarrow_ComponentQueries_ParentOf(at, nullptr))
            ++depth;
        if ((depth == 0 && !includeSelf) || depth > maxDepth)
            continue;
        entries.push_back({depth, component});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.depth < b.depth; });
    for (const Entry& entry : entries)
        ComponentList::Add(results, entry.component);
}

extern "C" QorvArray* Skarrow_ComponentQueries_ByDepth(VexelEngine_GameObject_t* root, System_Type_t* type,
                                                       bool includeInactive, bool includeSelf,
                                                       int32_t maxDepth, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentQueries_ByDepth);
    auto* collected =
        ComponentList::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.Component>"));
    Skarrow_HierarchyUtil_CollectComponentsByDepth(root, type, includeInactive, collected, includeSelf,
                                                   maxDepth, nullptr);
    const int32_t count = ComponentList::Count(collected);
    QorvArray* array = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Component"), count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<VexelEngine_Component_t*>(array, i) = ComponentList::Get(collected, i);
    return array;
}

extern "C" void Skarrow_ComponentQueries_InvokeOnComponents(VexelEngine_GameObject_t* gameObject,
                                                            System_Type_t* type, QorvString* methodName,
                                                            const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentQueries_InvokeOnComponents);
    QorvArray* components =
        CallMethod<QorvArray*>(QORV_METHOD("VexelEngine.GameObject::GetComponents(System.Type)"),
                               qorv::codegen::NullCheck(gameObject), type);
    const std::string name =
        methodName != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(methodName->chars, methodName->length)
                              : "";
    // The array is the engine's copy: a method that adds or destroys components changes neither
    // the walk nor its length; a component destroyed on the way is skipped.
    const int32_t count = components != nullptr ? qorv::codegen::ArrayLength(components) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* component = qorv::codegen::ArrayElement<QorvObject*>(components, i);
        if (!Alive(component))
            continue;
        const QorvMethod* found = nullptr;
        for (QorvClass* klass = component->klass; klass != nullptr && found == nullptr;
             klass = qorv::vm::Class::GetParent(klass))
        {
            const QorvMethod* candidate = qorv::vm::Class::GetMethodFromName(klass, name.c_str(), 0);
            if (candidate != nullptr && qorv::vm::Method::IsInstance(candidate))
                found = candidate;
        }
        if (found != nullptr)
            CallMethod<void>(found, component);
    }
}

extern "C" void Skarrow_ComponentQueries_InvokeOnHierarchy(VexelEngine_GameObject_t* root,
                                                           System_Type_t* type, QorvString* methodName,
                                                           const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ComponentQueries_InvokeOnHierarchy);
    Skarrow_ComponentQueries_InvokeOnComponents(root, type, methodName, nullptr);
    if (!Alive(root))
        return;
    VexelEngine_Transform_t* transform =
        CallMethod<VexelEngine_Transform_t*>(QORV_METHOD("VexelEngine.GameObject::get_transform"), root);
    // The child count is read once; a child is taken by index each time and skipped once the
    // invoked methods destroyed it or the transform.
    const int32_t children =
        CallMethod<int32_t>(QORV_METHOD("VexelEngine.Transform::get_childCount"), transform);
    for (int32_t i = 0; i < children; ++i)
    {
        if (!Alive(transform) ||
            i >= CallMethod<int32_t>(QORV_METHOD("VexelEngine.Transform::get_childCount"), transform))
            return;
        auto* child = CallMethod<VexelEngine_Transform_t*>(QORV_METHOD("VexelEngine.Transform::GetChild"),
                                                           transform, i);
        if (!Alive(child))
            continue;
        Skarrow_ComponentQueries_InvokeOnHierarchy(
            Skarrow_ComponentQueries_GameObjectOf(reinterpret_cast<VexelEngine_Component_t*>(child), nullptr),
            type, methodName, nullptr);
    }
}
