#pragma once
// The bodies of the closed instances of BundleInstanceLoader<T> (BundleLoading.decl) over the
// loader's struct L, the C++ type R of T's objects and the callback's struct C (an Action<T>
// whose Invoke is `invoke`). The steps that do not depend on T are BundleInstanceRecords'.
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/BundleCache.h"
#include "Skarrow/BundleInstanceRecords.h"

namespace SkarrowBundleLoading
{
inline System_Type_t* TypeObjectOf(QorvClass* type)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(type)));
}

// records and loadsComponent set; `action` (a new System.Action of the loader's SweepBundles)
// added to the cache's sweep action.
template <class L>
void Construct(L* self, QorvClass* type, QorvClass* componentClass, QorvClass* recordsClass, QorvObject* action)
{
    qorv::codegen::NullCheck(self);
    auto* records = qorv::codegen::New<Skarrow_BundleInstanceRecords_t>(recordsClass);
    Skarrow_BundleInstanceRecords_ctor(records, nullptr);
    self->records = records;
    self->loadsComponent = qorv::vm::Class::IsSubclassOf(type, componentClass, false);
    Skarrow_BundleCache_t* cache = Skarrow_BundleCache_get_Instance(nullptr);
    cache->sweepBundles = reinterpret_cast<System_Action_t*>(qorv::codegen::CombineDelegates(
        reinterpret_cast<QorvDelegate*>(cache->sweepBundles), reinterpret_cast<QorvDelegate*>(action)));
}

template <class L, class R, class C>
void CreateInstance(L* self, VexelEngine_AssetBundle_t* bundle, QorvString* key, C* callback, QorvClass* type,
                    void (*invoke)(C*, R*, const QorvMethod*))
{
    qorv::codegen::NullCheck(self);
    Skarrow_BundleInstanceRecords_t* records = self->records;
    VexelEngine_Object_t* made = Skarrow_BundleInstanceRecords_Instantiate(records, bundle, key, TypeObjectOf(type),
                                                                          self->loadsComponent, nullptr);
    if (callback != nullptr)
        invoke(callback, qorv::codegen::IsInst<R>(reinterpret_cast<QorvObject*>(made), type), nullptr);
}

template <class L, class R, class C>
void Load(L* self, QorvString* name, C* callback, QorvClass* type, void (*invoke)(C*, R*, const QorvMethod*),
          void (*create)(L*, VexelEngine_AssetBundle_t*, QorvString*, C*, const QorvMethod*))
{
    qorv::codegen::NullCheck(self);
    QorvString* key = Skarrow_BundleInstanceRecords_BeginLoad(self->records, name, nullptr);
    VexelEngine_AssetBundle_t* bundle =
        Skarrow_BundleCache_Get(Skarrow_BundleCache_get_Instance(nullptr), key, false, nullptr);
    if (IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(bundle)))
    {
        // The load is over: its count goes back, so that the bundle can still be released.
        Skarrow_BundleInstanceRecords_Failed(self->records, key, nullptr);
        invoke(qorv::codegen::NullCheck(callback), nullptr, nullptr);
        return;
    }
    create(self, bundle, key, callback, nullptr);
}
} // namespace SkarrowBundleLoading
