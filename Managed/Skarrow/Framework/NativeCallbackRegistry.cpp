// Skarrow.NativeCallbackRegistry (NativeCallbackRegistry.decl): a dictionary of cookie to handler,
// every operation under the dictionary's monitor (which is re-entrant, so Register draws its cookie
// through NextCookie inside its own hold).
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Monitor.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/NativeCallbackHandler.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/NativeCallbackRegistry.usages.h"
#include "mscorlib/Object.h"

namespace
{
using PendingMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_NativeCallbackHandler_t;
using PendingOps = qorv::corlib::DictionaryOps<PendingMap, int32_t, Skarrow_NativeCallbackHandler_t>;

// Holds the monitor of the table for its lifetime; a raised exception releases it too.
class PendingLock
{
public:
    explicit PendingLock(PendingMap* pending) : m_Pending(reinterpret_cast<QorvObject*>(pending))
    {
        qorv::vm::Monitor::Enter(m_Pending);
    }
    ~PendingLock() { qorv::vm::Monitor::Exit(m_Pending); }
    PendingLock(const PendingLock&) = delete;
    PendingLock& operator=(const PendingLock&) = delete;

private:
    QorvObject* m_Pending;
};
} // namespace

extern "C" void Skarrow_NativeCallbackRegistry_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NativeCallbackRegistry_cctor);
    auto* statics = Skarrow_NativeCallbackRegistry_Statics(QORV_CLASS("Skarrow.NativeCallbackRegistry"));
    statics->nextCookie = 1;
    statics->pending = PendingOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,Skarrow.NativeCallbackHandler>"), 0,
        nullptr);
}

extern "C" int32_t Skarrow_NativeCallbackRegistry_NextCookie(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NativeCallbackRegistry_NextCookie);
    auto* statics = Skarrow_NativeCallbackRegistry_Statics(QORV_CLASS("Skarrow.NativeCallbackRegistry"));
    // Callers outside Register draw cookies too: the counter is changed under the same lock.
    PendingLock lock(statics->pending);
    return statics->nextCookie++;
}

extern "C" int32_t Skarrow_NativeCallbackRegistry_Register(System_Delegate_t* callback, QorvObject* context,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NativeCallbackRegistry_Register);
    if (callback == nullptr)
        return 0;
    auto* statics = Skarrow_NativeCallbackRegistry_Statics(QORV_CLASS("Skarrow.NativeCallbackRegistry"));
    PendingLock lock(statics->pending);
    const int32_t cookie = Skarrow_NativeCallbackRegistry_NextCookie(nullptr);
    Skarrow_NativeCallbackHandler_t handler{};
    handler.context = context;
    handler.callback = callback;
    PendingOps::Set(statics->pending, cookie, handler);
    return cookie;
}

extern "C" System_Delegate_t* Skarrow_NativeCallbackRegistry_Take(int32_t cookie, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NativeCallbackRegistry_Take);
    if (cookie == 0)
        return nullptr;
    auto* statics = Skarrow_NativeCallbackRegistry_Statics(QORV_CLASS("Skarrow.NativeCallbackRegistry"));
    PendingLock lock(statics->pending);
    Skarrow_NativeCallbackHandler_t handler{};
    if (!PendingOps::TryGetValue(statics->pending, cookie, &handler))
        return nullptr;
    PendingOps::Remove(statics->pending, cookie);
    return handler.callback;
}

extern "C" void Skarrow_NativeCallbackRegistry_RemoveAllForContext(QorvObject* context,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NativeCallbackRegistry_RemoveAllForContext);
    auto* statics = Skarrow_NativeCallbackRegistry_Statics(QORV_CLASS("Skarrow.NativeCallbackRegistry"));
    PendingLock lock(statics->pending);
    // Equals may be script code; it runs under the lock, like the rest of the walk, and the cookies
    // are removed after the walk so that the table does not change under it.
    std::vector<int32_t> matching;
    PendingOps::ForEach(
        statics->pending,
        [&](int32_t cookie, Skarrow_NativeCallbackHandler_t handler)
        {
            if (handler.context != nullptr &&
                qorv::codegen::CallVirtual<bool>(handler.context, System_Object_Equals_Object_Slot, context))
                matching.push_back(cookie);
        });
    for (int32_t cookie : matching)
        PendingOps::Remove(statics->pending, cookie);
}

extern "C" void Skarrow_NativeCallbackRegistry_Clear(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NativeCallbackRegistry_Clear);
    auto* statics = Skarrow_NativeCallbackRegistry_Statics(QORV_CLASS("Skarrow.NativeCallbackRegistry"));
    // The table stays the same object: it is the lock other threads may be waiting on.
    PendingLock lock(statics->pending);
    std::vector<int32_t> cookies;
    PendingOps::ForEach(statics->pending,
                        [&](int32_t cookie, Skarrow_NativeCallbackHandler_t) { cookies.push_back(cookie); });
    for (int32_t cookie : cookies)
        PendingOps::Remove(statics->pending, cookie);
}

extern "C" int32_t Skarrow_NativeCallbackRegistry_get_Count(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NativeCallbackRegistry_get_Count);
    auto* statics = Skarrow_NativeCallbackRegistry_Statics(QORV_CLASS("Skarrow.NativeCallbackRegistry"));
    PendingLock lock(statics->pending);
    return PendingOps::Count(statics->pending);
}

extern "C" VexelEngine_Component_t*
Skarrow_NativeCallbackRegistry_CreateHiddenComponent(System_Type_t* componentType, QorvString* name,
                                                     bool keepAcrossLoads, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NativeCallbackRegistry_CreateHiddenComponent);
    auto* made = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    if (name != nullptr)
        qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"), made,
                                        name);
    else
        qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::.ctor()"), made);
    if (keepAcrossLoads)
        qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad"), made);
    QorvObject* added = qorv::codegen::CallMethod<QorvObject*>(
        QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"), made,
        reinterpret_cast<QorvObject*>(componentType));
    return qorv::codegen::IsInst<VexelEngine_Component_t>(added, QORV_CLASS("VexelEngine.Component"));
}
