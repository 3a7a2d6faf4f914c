// Skarrow.ObjectPool, Skarrow.PrefabPool, Skarrow.PooledInstanceInfo and Skarrow.ObjectPoolPreload
// (ObjectPool.decl).
#include <cstdint>
#include <exception>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/ObjectPoolPreload.h"
#include "Skarrow/PooledInstanceInfo.h"
#include "Skarrow/PrefabPool.h"
#include "Skarrow/SingletonSupport.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/ObjectPool.usages.h"

using qorv::codegen::CallMethod;

namespace
{
using TransformList = qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_Transform_t,
                                            VexelEngine_Transform_t*>;
using PoolList =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_PrefabPool_t, Skarrow_PrefabPool_t*>;

// ObjectPool.FrameBudgetMs at start, and the first length of the record table.
constexpr int32_t kDefaultFrameBudgetMs = 5;
constexpr int32_t kFirstTableLength = 64;

using SkarrowTools::Alive;

template <class E, class L> E PopLast(L* list)
{
    const int32_t last = --list->_size;
    E& slot = qorv::codegen::ArrayElement<E>(list->_items, last);
    E item = slot;
    slot = nullptr;
    ++list->_version;
    return item;
}

uint32_t SlotOf(int32_t id, int32_t length)
{
    return (uint32_t(id) * 2654435761u) & uint32_t(length - 1);
}

void LogError(const std::string& message)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())), nullptr,
                          nullptr);
}

std::string NameOf(VexelEngine_Transform_t* transform)
{
    QorvString* name =
        VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(transform), nullptr);
    return name == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(name->chars, name->length);
}
} // namespace

// --- PrefabPool ------------------------------------------------------------------------------------

extern "C" void Skarrow_PrefabPool_ctor(Skarrow_PrefabPool_t* self, VexelEngine_Transform_t* prefab,
                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PrefabPool_ctor);
    qorv::codegen::NullCheck(self)->prefab = prefab;
    self->free = TransformList::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.Transform>"));
}

// --- ObjectPool ------------------------------------------------------------------------------------

extern "C" void Skarrow_ObjectPool_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ObjectPool_cctor);
    auto* statics =
        static_cast<Skarrow_ObjectPool_StaticFields*>(QORV_CLASS("Skarrow.ObjectPool")->staticFields);
    statics->FrameBudgetMs = kDefaultFrameBudgetMs;
    statics->pools = PoolList::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.PrefabPool>"));
    statics->infoIds = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), kFirstTableLength);
    statics->infos = qorv::codegen::NewArray(QORV_CLASS("Skarrow.PooledInstanceInfo"), kFirstTableLength);
}

namespace
{
Skarrow_ObjectPool_StaticFields* PoolStatics(QorvClass* poolClass)
{
    return Skarrow_ObjectPool_Statics(poolClass);
}

void InsertInfo(Skarrow_ObjectPool_StaticFields* statics, Skarrow_PooledInstanceInfo_t* info);

// Makes room for one more record. The records of destroyed instances are dropped here, so the table
// holds the live ones and doubles only when they fill more than a quarter of it.
void GrowTable(Skarrow_ObjectPool_StaticFields* statics, QorvClass* intClass, QorvClass* infoClass)
{
    QorvArray* oldIds = statics->infoIds;
    QorvArray* oldInfos = statics->infos;
    const int32_t oldLength = qorv::codegen::ArrayLength(oldIds);
    std::vector<bool> live(size_t(oldLength), false);
    int32_t liveCount = 0;
    for (int32_t i = 0; i < oldLength; ++i)
        if (qorv::codegen::ArrayElement<int32_t>(oldIds, i) != 0 &&
            Alive(qorv::codegen::ArrayElement<Skarrow_PooledInstanceInfo_t*>(oldInfos, i)->instance))
        {
            live[size_t(i)] = true;
            ++liveCount;
        }
    const int32_t length = (liveCount + 1) * 4 > oldLength ? oldLength * 2 : oldLength;
    statics->infoIds = qorv::codegen::NewArray(intClass, length);
    statics->infos = qorv::codegen::NewArray(infoClass, length);
    statics->infoCount = 0;
    for (int32_t i = 0; i < oldLength; ++i)
        if (live[size_t(i)])
            InsertInfo(statics, qorv::codegen::ArrayElement<Skarrow_PooledInstanceInfo_t*>(oldInfos, i));
}

void InsertInfo(Skarrow_ObjectPool_StaticFields* statics, Skarrow_PooledInstanceInfo_t* info)
{
    const int32_t length = qorv::codegen::ArrayLength(statics->infoIds);
    for (uint32_t slot = SlotOf(info->instanceId, length);; slot = (slot + 1) & uint32_t(length - 1))
    {
        int32_t& id = qorv::codegen::ArrayElement<int32_t>(statics->infoIds, int32_t(slot));
        if (id == 0 || id == info->instanceId)
        {
            statics->infoCount += id == 0 ? 1 : 0;
            id = info->instanceId;
            qorv::codegen::ArrayElement<Skarrow_PooledInstanceInfo_t*>(statics->infos, int32_t(slot)) = info;
            return;
        }
    }
}

Skarrow_PooledInstanceInfo_t* FindInfo(Skarrow_ObjectPool_StaticFields* statics, int32_t instanceId)
{
    if (instanceId == 0)
        return nullptr;
    const int32_t length = qorv::codegen::ArrayLength(statics->infoIds);
    for (uint32_t slot = SlotOf(instanceId, length);; slot = (slot + 1) & uint32_t(length - 1))
    {
        const int32_t id = qorv::codegen::ArrayElement<int32_t>(statics->infoIds, int32_t(slot));
        if (id == instanceId)
            return qorv::codegen::ArrayElement<Skarrow_PooledInstanceInfo_t*>(statics->infos, int32_t(slot));
        if (id == 0)
            return nullptr;
    }
}
} // namespace

extern "C" Skarrow_PrefabPool_t* Skarrow_ObjectPool_GetPool(VexelEngine_Transform_t* prefab,
                                                            const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ObjectPool_GetPool);
    if (!Alive(prefab))
    {
        LogError("ObjectPool.GetPool: the prefab is missing");
        return nullptr;
    }
    auto* statics = PoolStatics(QORV_CLASS("Skarrow.ObjectPool"));
    for (int32_t i = 0; i < PoolList::Count(statics->pools); ++i)
    {
        Skarrow_PrefabPool_t* pool = PoolList::Get(statics->pools, i);
        if (pool->prefab == prefab)
            return pool;
    }
    auto* pool = qorv::codegen::New<Skarrow_PrefabPool_t>(QORV_CLASS("Skarrow.PrefabPool"));
    Skarrow_PrefabPool_ctor(pool, prefab, nullptr);
    PoolList::Add(statics->pools, pool);
    return pool;
}

namespace
{
// A new inactive instance of the pool's prefab at the origin, recorded (spawned or free); null when
// the prefab is gone or its copy is not a transform. Cloning runs the copy's Awake, which may change
// anything: the pool and the statics are read again afterwards.
VexelEngine_Transform_t* MakeInstance(Skarrow_PrefabPool_t* pool, bool spawned, QorvClass* poolClass,
                                      QorvClass* transformClass, QorvClass* infoClass, QorvClass* intClass,
                                      const QorvMethod* instantiate)
{
    if (!Alive(pool->prefab))
        return nullptr;
    const Vector3f origin(0.0f, 0.0f, 0.0f);
    const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
    QorvObject* copy = CallMethod<QorvObject*>(
        instantiate, reinterpret_cast<VexelEngine_Object_t*>(pool->prefab), origin, identity);
    auto* instance = qorv::codegen::IsInst<VexelEngine_Transform_t>(copy, transformClass);
    if (!Alive(instance))
        return nullptr;
    ++pool->created;
    VexelEngine_GameObject_SetActive_Wrapper(
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(instance),
                                                     nullptr),
        false, nullptr);
    auto* info = qorv::codegen::New<Skarrow_PooledInstanceInfo_t>(infoClass);
    info->pool = pool;
    info->instance = instance;
    info->instanceId =
        VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(instance), nullptr);
    info->isSpawned = spawned;
    auto* statics = PoolStatics(poolClass);
    if ((statics->infoCount + 1) * 2 > qorv::codegen::ArrayLength(statics->infoIds))
        GrowTable(statics, intClass, infoClass);
    InsertInfo(statics, info);
    if (!spawned)
        TransformList::Add(pool->free, instance);
    return instance;
}
} // namespace

extern "C" VexelEngine_Transform_t* Skarrow_ObjectPool_Spawn(VexelEngine_Transform_t* prefab,
                                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ObjectPool_Spawn);
    if (!Alive(prefab))
    {
        LogError("ObjectPool.Spawn: the prefab is missing");
        return nullptr;
    }
    Skarrow_PrefabPool_t* pool = Skarrow_ObjectPool_GetPool(prefab, nullptr);
    QorvClass* poolClass = QORV_CLASS("Skarrow.ObjectPool");
    auto* statics = PoolStatics(poolClass);
    while (TransformList::Count(pool->free) > 0)
    {
        VexelEngine_Transform_t* instance = PopLast<VexelEngine_Transform_t*>(pool->free);
        if (!Alive(instance))
            continue;
        Skarrow_PooledInstanceInfo_t* info = FindInfo(
            statics,
            VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(instance), nullptr));
        if (info == nullptr || info->isSpawned)
            continue;
        info->isSpawned = true;
        VexelEngine_Transform_set_position(instance, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
        VexelEngine_Transform_set_rotation(instance, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
        return instance;
    }
    VexelEngine_Transform_t* made =
        MakeInstance(pool, true, poolClass, QORV_CLASS("VexelEngine.Transform"),
                     QORV_CLASS("Skarrow.PooledInstanceInfo"), QORV_CLASS("System.Int32"),
                     QORV_METHOD("VexelEngine.Object::Instantiate(VexelEngine.Object,VexelEngine.Vector3,"
                                 "VexelEngine.Quaternion)"));
    if (made == nullptr)
        LogError("ObjectPool.Spawn: the prefab could not be copied");
    return made;
}

extern "C" void Skarrow_ObjectPool_Despawn(VexelEngine_Transform_t* instance, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ObjectPool_Despawn);
    if (!Alive(instance))
    {
        LogError("ObjectPool.Despawn: the instance is missing");
        return;
    }
    auto* statics = PoolStatics(QORV_CLASS("Skarrow.ObjectPool"));
    Skarrow_PooledInstanceInfo_t* info =
        FindInfo(statics, VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(instance),
                                                           nullptr));
    if (info == nullptr || !info->isSpawned)
    {
        LogError("ObjectPool.Despawn: \"" + NameOf(instance) + "\" is not a spawned pool instance");
        return;
    }
    info->isSpawned = false;
    // Deactivating runs OnDisable, which may destroy the instance or spawn it again (a despawn there
    // finds it not spawned and is refused): it is listed free only when it is still alive and given
    // back. An instance is listed free only here, while given back, so it is never listed twice.
    VexelEngine_GameObject_SetActive_Wrapper(
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(instance),
                                                     nullptr),
        false, nullptr);
    if (Alive(instance) && !info->isSpawned && Alive(info->pool->prefab))
        TransformList::Add(info->pool->free, instance);
}

extern "C" Skarrow_PooledInstanceInfo_t* Skarrow_ObjectPool_GetInstanceInfo(int32_t instanceId,
                                                                            const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ObjectPool_GetInstanceInfo);
    return FindInfo(PoolStatics(QORV_CLASS("Skarrow.ObjectPool")), instanceId);
}

extern "C" bool Skarrow_ObjectPool_get_IsPreloading(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ObjectPool_get_IsPreloading);
    return PoolStatics(QORV_CLASS("Skarrow.ObjectPool"))->preloading;
}

extern "C" void Skarrow_ObjectPool_Preload(VexelEngine_CilBehaviour_t* host, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ObjectPool_Preload);
    auto* statics = PoolStatics(QORV_CLASS("Skarrow.ObjectPool"));
    if (statics->preloadStarted)
        return;
    statics->preloadStarted = true;
    statics->preloading = true;
    auto* routine = qorv::codegen::New<Skarrow_ObjectPoolPreload_t>(QORV_CLASS("Skarrow.ObjectPoolPreload"));
    // Starting runs the first step at once; a start that raises (outside play) leaves no preload
    // marked running.
    struct EndOnRaise
    {
        Skarrow_ObjectPool_StaticFields* statics;
        int exceptions = std::uncaught_exceptions();
        ~EndOnRaise()
        {
            if (std::uncaught_exceptions() > exceptions)
                statics->preloading = false;
        }
    } guard{statics};
    if (Alive(host))
        CallMethod<VexelEngine_Coroutine_t*>(
            QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine(System.Collections.IEnumerator)"), host,
            reinterpret_cast<QorvObject*>(routine));
    else
        Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" void Skarrow_ObjectPool_PreloadWithProgress(System_Action_1_Single_t* progress, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ObjectPool_PreloadWithProgress);
    PoolStatics(QORV_CLASS("Skarrow.ObjectPool"))->preloadProgress = progress;
    Skarrow_ObjectPool_Preload(nullptr, nullptr);
}

extern "C" bool Skarrow_ObjectPool_PreloadStep(Skarrow_ObjectPoolPreload_t* routine, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ObjectPool_PreloadStep);
    QorvClass* poolClass = QORV_CLASS("Skarrow.ObjectPool");
    QorvClass* transformClass = QORV_CLASS("VexelEngine.Transform");
    QorvClass* infoClass = QORV_CLASS("Skarrow.PooledInstanceInfo");
    QorvClass* intClass = QORV_CLASS("System.Int32");
    const QorvMethod* instantiate = QORV_METHOD(
        "VexelEngine.Object::Instantiate(VexelEngine.Object,VexelEngine.Vector3,VexelEngine.Quaternion)");
    qorv::codegen::NullCheck(routine);
    auto* statics = PoolStatics(poolClass);
    if (!routine->counted)
    {
        routine->counted = true;
        for (int32_t i = 0; i < PoolList::Count(statics->pools); ++i)
        {
            Skarrow_PrefabPool_t* pool = PoolList::Get(statics->pools, i);
            routine->total += pool->PreloadCount > pool->created ? pool->PreloadCount - pool->created : 0;
        }
    }
    // The slice is measured on the engine's real-time clock: on a device the time of day, in the
    // headless player the display link's virtual clock, which stands still within a frame, so a
    // preload takes the same frames on every run whatever the machine's speed.
    const double start = double(VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr));
    int32_t made = 0;
    auto report = [&](float fraction)
    {
        // The callback is script code: nothing is touched after it.
        if (auto* progress = PoolStatics(poolClass)->preloadProgress)
            qorv::codegen::InvokeDelegate<void, float>(reinterpret_cast<QorvDelegate*>(progress), fraction);
    };
    for (int32_t i = 0; i < PoolList::Count(PoolStatics(poolClass)->pools); ++i)
    {
        Skarrow_PrefabPool_t* pool = PoolList::Get(PoolStatics(poolClass)->pools, i);
        while (pool->created < pool->PreloadCount)
        {
            const double spentMs =
                (double(VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr)) - start) * 1000.0;
            if (made > 0 && spentMs >= double(PoolStatics(poolClass)->FrameBudgetMs))
            {
                const int32_t total = routine->total > routine->done ? routine->total : routine->done;
                report(total > 0 ? float(routine->done) / float(total) : 1.0f);
                return true;
            }
            if (MakeInstance(pool, false, poolClass, transformClass, infoClass, intClass, instantiate) ==
                nullptr)
                break;
            ++routine->done;
            ++made;
        }
    }
    Skarrow_ObjectPool_PreloadEnded(nullptr);
    report(1.0f);
    return false;
}

extern "C" void Skarrow_ObjectPool_PreloadEnded(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ObjectPool_PreloadEnded);
    PoolStatics(QORV_CLASS("Skarrow.ObjectPool"))->preloading = false;
}

// --- ObjectPoolPreload --------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_ObjectPoolPreload_get_Current(Skarrow_ObjectPoolPreload_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" bool Skarrow_ObjectPoolPreload_MoveNext(Skarrow_ObjectPoolPreload_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->finished)
        return false;
    const bool more = Skarrow_ObjectPool_PreloadStep(self, nullptr);
    if (!more)
        self->finished = true;
    return more;
}

extern "C" void Skarrow_ObjectPoolPreload_Reset(Skarrow_ObjectPoolPreload_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// A preload stopped before its end counts as ended.
extern "C" void Skarrow_ObjectPoolPreload_Dispose(Skarrow_ObjectPoolPreload_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->finished)
        return;
    self->finished = true;
    Skarrow_ObjectPool_PreloadEnded(nullptr);
}
