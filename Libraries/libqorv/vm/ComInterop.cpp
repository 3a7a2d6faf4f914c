#include "Libraries/libqorv/vm/ComInterop.h"
#include <sparsehash/dense_hash_map>
#include <cstring>
#include <functional>
#include <utility>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/WindowsRuntime.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/ComObjectBase.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"

namespace qorv::vm
{

namespace
{

// Keyed by the identity pointer's value.
struct IdentityHash
{
    size_t operator()(const QorvIUnknown* identity) const { return reinterpret_cast<size_t>(identity); }
};

using WrapperMap = google::dense_hash_map<QorvIUnknown*, uint32_t, IdentityHash, std::equal_to<QorvIUnknown*>,
                                          utils::RuntimeAllocator<std::pair<QorvIUnknown* const, uint32_t>>>;

struct WrapperCache
{
    os::FastMutex mutex;
    WrapperMap map;

    WrapperCache()
    {
        map.set_empty_key(nullptr);
        // No COM object lives at address 1.
        map.set_deleted_key(reinterpret_cast<QorvIUnknown*>(uintptr_t(1)));
    }
};

WrapperCache& Cache()
{
    static WrapperCache* cache = new WrapperCache();
    return *cache;
}

QorvIUnknown* IdentityOf(QorvObject* wrapper)
{
    QorvIUnknown* identity;
    memcpy(&identity, reinterpret_cast<uint8_t*>(wrapper) + kObjectHeaderSize, sizeof(identity));
    return identity;
}

// A Windows Runtime class name the native object reports, or null when it reports none.
void* RuntimeClassNameOf(QorvIUnknown* pointer)
{
    void* inspectable = nullptr;
    if (pointer->QueryInterface(QorvIInspectable::kIid, &inspectable) != kComOk || inspectable == nullptr)
        return nullptr;
    void* name = nullptr;
    if (static_cast<QorvIInspectable*>(inspectable)->GetRuntimeClassName(&name) != kComOk)
        name = nullptr;
    static_cast<QorvIInspectable*>(inspectable)->Release();
    return name;
}

} // namespace

QorvObject* ComInterop::GetOrCreateWrapper(QorvIUnknown* pointer, QorvClass* defaultClass)
{
    if (pointer == nullptr)
        return nullptr;

    void* holder = nullptr;
    if (pointer->QueryInterface(QorvIManagedObjectHolder::kIid, &holder) == kComOk && holder != nullptr)
    {
        QorvObject* object = static_cast<QorvIManagedObjectHolder*>(holder)->GetManagedObject();
        static_cast<QorvIManagedObjectHolder*>(holder)->Release();
        return object;
    }

    void* identityAnswer = nullptr;
    const int32_t result = pointer->QueryInterface(kQorvIUnknownGuid, &identityAnswer);
    if (result < 0)
        Exception::RaiseForHResult(result);
    auto* identity = static_cast<QorvIUnknown*>(identityAnswer);

    WrapperCache& cache = Cache();
    os::FastMutex::AutoLock lock(cache.mutex);
    const auto found = cache.map.find(identity);
    if (found != cache.map.end())
    {
        if (QorvObject* target = gc::GCHandle::GetTarget(found->second))
        {
            identity->Release();
            return target;
        }
        gc::GCHandle::Free(found->second);
        cache.map.erase(found);
    }

    QorvObject* wrapper;
    try
    {
        // Reading a reported name would need Windows Runtime strings, which this platform lacks.
        if (RuntimeClassNameOf(pointer) != nullptr)
            Exception::RaiseForHResult(os::kErrorPlatformNotSupported);
        wrapper = Object::New(defaultClass);
    }
    catch (...)
    {
        identity->Release();
        throw;
    }
    memcpy(reinterpret_cast<uint8_t*>(wrapper) + kObjectHeaderSize, &identity, sizeof(identity));
    cache.map[identity] = gc::GCHandle::NewWeakRef(wrapper, false);
    return wrapper;
}

void ComInterop::RemoveWrapper(QorvObject* wrapper)
{
    if (wrapper == nullptr)
        return;
    WrapperCache& cache = Cache();
    os::FastMutex::AutoLock lock(cache.mutex);
    const auto found = cache.map.find(IdentityOf(wrapper));
    if (found == cache.map.end() || gc::GCHandle::GetTarget(found->second) != nullptr)
        return;
    gc::GCHandle::Free(found->second);
    cache.map.erase(found);
}

size_t ComInterop::GetWrapperCount()
{
    WrapperCache& cache = Cache();
    os::FastMutex::AutoLock lock(cache.mutex);
    return cache.map.size();
}

void ComInterop::Cleanup()
{
    WrapperCache& cache = Cache();
    os::FastMutex::AutoLock lock(cache.mutex);
    for (const auto& entry : cache.map)
        gc::GCHandle::Free(entry.second);
    cache.map.clear();
}

} // namespace qorv::vm
