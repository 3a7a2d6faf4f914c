#pragma once
// The steps of the typed searches and hierarchy queries (ComponentQueries.decl) that every closed
// instance's body takes, over the C++ type R of T's objects and T's class:
//
//   GameUtils.FindObjectOfType<T>, FindAnyObjectOfType<T>   FindObjectOfType<R>, FindAnyObjectOfType<R>
//   GameUtils.FindInParents<T> (transform or component)      FindInParents<R>, FindInParentsOf<R>
//   PLIXTools.FindObjectsOfType<T>                           FindObjectsOfType
//   GameObjectExtensions.GetComponentInParents<T>            GetComponentInParents<R>, InParentsOf<R>
//   TransformUtil.GetComponentInAncestors<T>                 GetComponentInAncestors<R>
//   HierarchyUtil/PLIXTools.GetOrAddComponent<T>             GetOrAddComponent<R>
//   GameObjectUtil.GetOrAddComponent<T>                      GetOrAddComponentPlain<R>
//   HierarchyUtil.GetComponentUpwards<T>                     GetComponentUpwards<R>
//   HierarchyUtil.GetComponentsInChildrenByDepth<T>          GetComponentsInChildrenByDepth<List, R>
//   ComponentSearch.InChildrenByDepth<T>                     InChildrenByDepth<R>
//   GameUtils.ConvertAll<TIn, TOut>                          ConvertAll<TIn, TOut>
//   PLIXTools.InvokeOnComponents<T>, InvokeOnHierarchy<T>    ComponentQueries' non-generic forms
//
// A predicate is script code and may destroy any object: the walk asks for the current transform
// again (engine comparison) before each step.
//
// Thread rules: main thread.
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ComponentQueries.h"
#include "Skarrow/SingletonSupport.h"

namespace SkarrowQueries
{
inline System_Type_t* TypeOf(QorvClass* type)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(type)));
}

// The engine's object comparison with null (Object.op_Equality), inline.
inline bool Missing(void* target)
{
    return IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

template <class R> R* FindObjectOfType(QorvClass* type)
{
    QorvArray* loaded = Skarrow_ComponentQueries_Loaded(TypeOf(type), nullptr);
    if (loaded == nullptr || qorv::codegen::ArrayLength(loaded) == 0)
        return nullptr;
    return qorv::codegen::CastClass<R>(qorv::codegen::ArrayElement<QorvObject*>(loaded, 0), type);
}

template <class R> R* FindAnyObjectOfType(QorvClass* type)
{
    return qorv::codegen::CastClass<R>(Skarrow_ComponentQueries_AnyLoaded(TypeOf(type), nullptr), type);
}

// Null when the engine's array is not an array of the type.
inline QorvArray* FindObjectsOfType(QorvClass* type)
{
    return qorv::codegen::IsInst<QorvArray>(Skarrow_ComponentQueries_Loaded(TypeOf(type), nullptr),
                                            qorv::vm::Class::GetArrayClass(type, 1));
}

template <class R, class P> R* FindInParents(VexelEngine_Transform_t* start, P* predicate, QorvClass* type)
{
    for (VexelEngine_Transform_t* at = start; !Missing(at);
         at = Skarrow_ComponentQueries_ParentOf(at, nullptr))
    {
        VexelEngine_Component_t* found = Skarrow_ComponentQueries_ComponentOf(
            Skarrow_ComponentQueries_GameObjectOf(reinterpret_cast<VexelEngine_Component_t*>(at), nullptr),
            TypeOf(type), nullptr);
        if (Missing(found))
            continue;
        R* typed = qorv::codegen::CastClass<R>(found, type);
        if (predicate == nullptr || SkarrowCallbacks::SafeInvoke<bool>(predicate, typed))
            return typed;
        if (Missing(at))
            return nullptr;
    }
    return nullptr;
}

// From the parent of the component's transform: the component's own object is not searched.
template <class R, class P>
R* FindInParentsOf(VexelEngine_Component_t* component, P* predicate, QorvClass* type)
{
    VexelEngine_Transform_t* own =
        Skarrow_ComponentQueries_TransformOf(qorv::codegen::NullCheck(component), nullptr);
    return FindInParents<R>(Skarrow_ComponentQueries_ParentOf(own, nullptr), predicate, type);
}

template <class R> R* GetComponentInParents(VexelEngine_GameObject_t* gameObject, QorvClass* type)
{
    if (Missing(gameObject))
        return nullptr;
    VexelEngine_Component_t* found = Skarrow_ComponentQueries_ComponentOf(gameObject, TypeOf(type), nullptr);
    for (VexelEngine_Transform_t* at = Skarrow_ComponentQueries_TransformOfObject(gameObject, nullptr);
         Missing(found);)
    {
        at = Skarrow_ComponentQueries_ParentOf(at, nullptr);
        if (Missing(at))
            return nullptr;
        found = Skarrow_ComponentQueries_ComponentOf(
            Skarrow_ComponentQueries_GameObjectOf(reinterpret_cast<VexelEngine_Component_t*>(at), nullptr),
            TypeOf(type), nullptr);
    }
    return qorv::codegen::CastClass<R>(found, type);
}

template <class R> R* InParentsOf(VexelEngine_Transform_t* transform, QorvClass* type)
{
    if (Missing(transform))
        return nullptr;
    return qorv::codegen::CastClass<R>(Skarrow_ComponentQueries_InParentOf(transform, TypeOf(type), nullptr),
                                       type);
}

// The transform itself is not searched.
template <class R> R* GetComponentInAncestors(VexelEngine_Transform_t* transform, QorvClass* type)
{
    for (VexelEngine_Transform_t* at =
             Skarrow_ComponentQueries_ParentOf(qorv::codegen::NullCheck(transform), nullptr);
         !Missing(at); at = Skarrow_ComponentQueries_ParentOf(at, nullptr))
    {
        VexelEngine_Component_t* found = Skarrow_ComponentQueries_ComponentOf(
            Skarrow_ComponentQueries_GameObjectOf(reinterpret_cast<VexelEngine_Component_t*>(at), nullptr),
            TypeOf(type), nullptr);
        if (!Missing(found))
            return qorv::codegen::CastClass<R>(found, type);
    }
    return nullptr;
}

template <class R> R* GetOrAddComponent(VexelEngine_GameObject_t* gameObject, QorvClass* type)
{
    VexelEngine_Component_t* found =
        Skarrow_ComponentQueries_ComponentOf(qorv::codegen::NullCheck(gameObject), TypeOf(type), nullptr);
    if (Missing(found))
        found = Skarrow_ComponentQueries_AddTo(gameObject, TypeOf(type), nullptr);
    return qorv::codegen::CastClass<R>(found, type);
}

// The found component is tested by reference, not by the engine comparison.
template <class R> R* GetOrAddComponentPlain(VexelEngine_GameObject_t* gameObject, QorvClass* type)
{
    VexelEngine_Component_t* found =
        Skarrow_ComponentQueries_ComponentOf(qorv::codegen::NullCheck(gameObject), TypeOf(type), nullptr);
    if (found == nullptr)
        found = Skarrow_ComponentQueries_AddTo(gameObject, TypeOf(type), nullptr);
    return qorv::codegen::CastClass<R>(found, type);
}

template <class R> R* GetComponentUpwards(VexelEngine_GameObject_t* gameObject, QorvClass* type)
{
    for (VexelEngine_Transform_t* at =
             Skarrow_ComponentQueries_TransformOfObject(qorv::codegen::NullCheck(gameObject), nullptr);
         !Missing(at); at = Skarrow_ComponentQueries_ParentOf(at, nullptr))
    {
        VexelEngine_Component_t* found = Skarrow_ComponentQueries_ComponentOf(
            Skarrow_ComponentQueries_GameObjectOf(reinterpret_cast<VexelEngine_Component_t*>(at), nullptr),
            TypeOf(type), nullptr);
        if (!Missing(found))
            return qorv::codegen::CastClass<R>(found, type);
    }
    return nullptr;
}

// No depth limit.
constexpr int32_t kAnyDepth = 2147483647;

// Appends to `results` after what it holds; a null list does nothing.
template <class List, class R>
void GetComponentsInChildrenByDepth(VexelEngine_GameObject_t* root, bool includeInactive, List* results,
                                    bool includeSelf, int32_t maxDepth, QorvClass* type)
{
    if (results == nullptr)
        return;
    QorvArray* ordered = Skarrow_ComponentQueries_ByDepth(qorv::codegen::NullCheck(root), TypeOf(type),
                                                          includeInactive, includeSelf, maxDepth, nullptr);
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(ordered); ++i)
        qorv::corlib::ListOps<List, R*>::Add(
            results, qorv::codegen::CastClass<R>(qorv::codegen::ArrayElement<QorvObject*>(ordered, i), type));
}

// The depth-ordered components as a new array of T's class, nearest first.
template <class R>
QorvArray* InChildrenByDepth(VexelEngine_GameObject_t* root, bool includeInactive, bool includeSelf,
                             int32_t maxDepth, QorvClass* type)
{
    QorvArray* ordered = Skarrow_ComponentQueries_ByDepth(qorv::codegen::NullCheck(root), TypeOf(type),
                                                          includeInactive, includeSelf, maxDepth, nullptr);
    const int32_t count = qorv::codegen::ArrayLength(ordered);
    QorvArray* typed = qorv::codegen::NewArray(type, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<R*>(typed, i) =
            qorv::codegen::CastClass<R>(qorv::codegen::ArrayElement<QorvObject*>(ordered, i), type);
    return typed;
}

// Each element through the converter into a new array of `outClass`, in order; a managed exception
// of the converter passes through.
template <class TIn, class TOut, class C>
QorvArray* ConvertAll(QorvArray* array, C* converter, QorvClass* outClass)
{
    if (array == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("array"));
    if (converter == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("converter"));
    const int32_t count = qorv::codegen::ArrayLength(array);
    QorvArray* converted = qorv::codegen::NewArray(outClass, count);
    for (int32_t i = 0; i < count; ++i)
    {
        TOut value = qorv::codegen::InvokeDelegate<TOut, TIn>(reinterpret_cast<QorvDelegate*>(converter),
                                                              qorv::codegen::ArrayElement<TIn>(array, i));
        qorv::codegen::ArrayElement<TOut>(converted, i) = value;
    }
    return converted;
}
} // namespace SkarrowQueries
