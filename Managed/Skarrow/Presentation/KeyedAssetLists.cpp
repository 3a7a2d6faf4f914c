// Skarrow.KeyedAssetList and Skarrow.KeyedAssetLists (KeyedAssetLists.decl), and the closed
// Singleton<KeyedAssetLists> the manager derives from, whose bodies take the steps of Singleton.h.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KeyedAssetList.h"
#include "Skarrow/KeyedAssetLists.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/KeyedAssetLists.usages.h"

using namespace SkarrowSingleton;
using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace SkarrowKeyedAssetLists
{
template <class S> S* Statics(QorvClass* closed)
{
    return static_cast<S*>(qorv::codegen::StaticFields(closed));
}
using Filed = System_Collections_Generic_Dictionary_2_Int32_VexelEngine_GameObjectArray_t;
using FiledOps = qorv::corlib::DictionaryOps<Filed, int32_t, QorvArray*>;
} // namespace SkarrowKeyedAssetLists

// --- Singleton<KeyedAssetLists> -------------------------------------------------------------------------

extern "C" Skarrow_KeyedAssetLists_t*
Skarrow_Singleton_1_get_Instance_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_Skarrow_KeyedAssetLists);
    return GetInstance(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
                       QORV_CLASS("Skarrow.KeyedAssetLists"),
                       Skarrow_Singleton_1_Skarrow_KeyedAssetLists_OnInitialize_Slot);
}

extern "C" bool Skarrow_Singleton_1_get_HasInstance_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_KeyedAssetLists);
    return HasInstance(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")));
}

extern "C" void Skarrow_Singleton_1_EnsureInstance_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_Skarrow_KeyedAssetLists);
    GetInstance(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                    QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
                QORV_CLASS("Skarrow.KeyedAssetLists"),
                Skarrow_Singleton_1_Skarrow_KeyedAssetLists_OnInitialize_Slot);
}

extern "C" Skarrow_KeyedAssetLists_t*
Skarrow_Singleton_1_CreateInstance_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_Skarrow_KeyedAssetLists);
    return CreateInstance(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                              QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
                          QORV_CLASS("Skarrow.KeyedAssetLists"));
}

extern "C" void Skarrow_Singleton_1_InitializeInstance_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_Skarrow_KeyedAssetLists);
    InitializeInstance(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
                       Skarrow_Singleton_1_Skarrow_KeyedAssetLists_OnInitialize_Slot);
}

extern "C" void Skarrow_Singleton_1_DestroyInstance_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_Skarrow_KeyedAssetLists);
    DestroyInstance(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")));
}

extern "C" void Skarrow_Singleton_1_RaiseInitialized_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_Skarrow_KeyedAssetLists);
    RaiseInitialized(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")));
}

extern "C" void Skarrow_Singleton_1_add_Initialized_Skarrow_KeyedAssetLists(
    System_Action_1_Skarrow_KeyedAssetLists_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_Skarrow_KeyedAssetLists);
    AddInitialized(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                       QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
                   handler);
}

extern "C" void Skarrow_Singleton_1_remove_Initialized_Skarrow_KeyedAssetLists(
    System_Action_1_Skarrow_KeyedAssetLists_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_Skarrow_KeyedAssetLists);
    RemoveInitialized(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                          QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
                      handler);
}

extern "C" void
Skarrow_Singleton_1_Awake_Skarrow_KeyedAssetLists(Skarrow_Singleton_1_Skarrow_KeyedAssetLists_t* self,
                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_Skarrow_KeyedAssetLists);
    Awake(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
              QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
          self);
}

extern "C" void Skarrow_Singleton_1_OnDestroy_Skarrow_KeyedAssetLists(
    Skarrow_Singleton_1_Skarrow_KeyedAssetLists_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_Skarrow_KeyedAssetLists);
    OnDestroy(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                  QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
              self);
}

extern "C" void
Skarrow_Singleton_1_OnInitialize_Skarrow_KeyedAssetLists(Skarrow_Singleton_1_Skarrow_KeyedAssetLists_t*,
                                                            const QorvMethod*)
{
}


// --- KeyedAssetList --------------------------------------------------------------------------------

extern "C" void Skarrow_KeyedAssetList_ctor(Skarrow_KeyedAssetList_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_KeyedAssetList_ctor);
    NullCheck(self)->items = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GameObject"), 0);
}

// --- KeyedAssetLists -------------------------------------------------------------------------------

extern "C" void Skarrow_KeyedAssetLists_ctor(Skarrow_KeyedAssetLists_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_KeyedAssetLists_ctor);
    NullCheck(self)->lists = qorv::codegen::NewArray(QORV_CLASS("Skarrow.KeyedAssetList"), 0);
    self->filed = SkarrowKeyedAssetLists::FiledOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,VexelEngine.GameObject[]>"), 0, nullptr);
    CallMethod<void>(QORV_METHOD("Skarrow.Singleton<Skarrow.KeyedAssetLists>::.ctor"), self);
}

extern "C" void Skarrow_KeyedAssetLists_Awake(Skarrow_KeyedAssetLists_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_KeyedAssetLists_Awake);
    Skarrow_Singleton_1_Awake_Skarrow_KeyedAssetLists(
        reinterpret_cast<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_t*>(NullCheck(self)), nullptr);
    if (self->filed == nullptr)
        self->filed = SkarrowKeyedAssetLists::FiledOps::New(
            QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,VexelEngine.GameObject[]>"), 0, nullptr);
    QorvArray* lists = self->lists;
    for (int32_t i = 0; lists != nullptr && i < ArrayLength(lists); ++i)
    {
        Skarrow_KeyedAssetList_t* entry = ArrayElement<Skarrow_KeyedAssetList_t*>(lists, i);
        if (entry != nullptr)
            SkarrowKeyedAssetLists::FiledOps::Add(self->filed, entry->key, entry->items);
    }
}

extern "C" QorvArray* Skarrow_KeyedAssetLists_Get(Skarrow_KeyedAssetLists_t* self, uint8_t key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_KeyedAssetLists_Get);
    NullCheck(self);
    QorvArray* items = nullptr;
    if (self->filed != nullptr && SkarrowKeyedAssetLists::FiledOps::TryGetValue(self->filed, key, &items))
        return items;
    QorvArray* lists = self->lists;
    for (int32_t i = 0; lists != nullptr && i < ArrayLength(lists); ++i)
    {
        Skarrow_KeyedAssetList_t* entry = ArrayElement<Skarrow_KeyedAssetList_t*>(lists, i);
        if (entry != nullptr && entry->key == key)
            return entry->items;
    }
    GAME_LOG_ERROR(qorv::codegen::NewString(("KeyedAssetLists: no asset list has the key " + std::to_string(key)).c_str()),
                   self);
    return qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GameObject"), 0);
}
