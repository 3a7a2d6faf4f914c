/*
 * Makes the COM wrapper of a managed object and ties the object's lifetime to the wrapper's
 * reference count. Create asks the class's own factory first and falls back to the generic
 * ManagedObject, which must obtain a marshaler before it is handed out. AddRef and Release change
 * the count without a lock and call UpdateHandle when it crosses 0; UpdateHandle takes or frees
 * the collector handle under the handle lock.
 */
#include "Libraries/libqorv/vm/ManagedObject.h"
#include <atomic>
#include <new>
#include <string>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/os/COM.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/os/WindowsRuntime.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::vm
{

namespace
{
std::atomic<ManagedObject::CountChangedHook> g_CountChangedHook{nullptr};

// The converter-generated wrapper factory of the object's class (or of its generic definition).
QorvWrapperFactory FactoryOf(const QorvClass* klass)
{
    // A generic instance is looked up through its definition. A wrapperFactoryIndex of -1 means
    // the class has no factory, and the null result sends Create to the generic wrapper.
    const QorvClass* definition =
        klass->genericClass != nullptr ? GenericClass::GetTypeDefinition(klass->genericClass) : klass;
    if (definition == nullptr || definition->typeDefinition == nullptr ||
        definition->typeDefinition->wrapperFactoryIndex == -1)
        return nullptr;
    return MetadataCache::GetWrapperFactory(definition->typeDefinition->wrapperFactoryIndex);
}
} // namespace

namespace details
{
QorvGuid* AllocateIids(uint32_t count)
{
    return static_cast<QorvGuid*>(os::Memory::Allocate(size_t(count) * sizeof(QorvGuid)));
}
} // namespace details

QorvIUnknown* ComCallableWrapper::Create(QorvObject* object)
{
    if (QorvWrapperFactory factory = FactoryOf(object->klass))
        return factory(object);
    ManagedObject* wrapper = new (std::nothrow) ManagedObject(object);
    if (wrapper == nullptr)
        Exception::RaiseForHResult(kComOutOfMemory);
    void* marshaler = nullptr;
    const int32_t result = os::COM::CreateFreeThreadedMarshaler(wrapper->GetIdentity(), &marshaler);
    if (result < 0)
    {
        // The marshaler is not stored yet, so the destructor has none to release. The delete comes
        // before the raise because nothing after the raise would run.
        delete wrapper;
        Exception::RaiseForHResult(result);
    }
    wrapper->SetMarshaler(static_cast<QorvIUnknown*>(marshaler));
    return wrapper->GetIdentity();
}

ManagedObject::~ManagedObject()
{
    if (m_Marshaler != nullptr)
        m_Marshaler->Release();
    // The guard ends with the destructor's body, before the members, the lock among them, are
    // destroyed.
    os::FastMutex::AutoLock lock(m_HandleLock);
    if (m_Handle != 0)
        gc::GCHandle::Free(m_Handle);
}

int32_t ManagedObject::QueryInterface(const QorvGuid& iid, void** object)
{
    if (object == nullptr)
        return kComPointer;
    // The aggregated marshaler answers for IMarshal and does its own counting, so this path skips
    // the AddRef below.
    if (iid == kQorvIMarshalGuid)
    {
        if (m_Marshaler != nullptr)
            return m_Marshaler->QueryInterface(iid, object);
        *object = nullptr;
        return kComNoInterface;
    }
    QorvIUnknown* found = iid == kQorvIUnknownGuid ? GetIdentity() : Chain::Find(this, iid);
    if (found == nullptr)
    {
        *object = nullptr;
        return kComNoInterface;
    }
    // Counted before the pointer is stored: if this is the first reference, the handle is already
    // in place when the caller sees the interface.
    AddRef();
    *object = found;
    return kComOk;
}

uint32_t ManagedObject::AddRef()
{
    // fetch_add returns the old value, so 1 is added to get the new count. A result of 1 means
    // this call moved the count up from 0.
    const int32_t count = m_Count.fetch_add(1, std::memory_order_seq_cst) + 1;
    if (CountChangedHook hook = g_CountChangedHook.load(std::memory_order_acquire))
        hook(this, static_cast<uint32_t>(count));
    if (count == 1)
        UpdateHandle();
    return static_cast<uint32_t>(count);
}

uint32_t ManagedObject::Release()
{
    const int32_t count = m_Count.fetch_sub(1, std::memory_order_seq_cst) - 1;
    if (CountChangedHook hook = g_CountChangedHook.load(std::memory_order_acquire))
        hook(this, static_cast<uint32_t>(count));
    if (count == 0)
        UpdateHandle();
    return static_cast<uint32_t>(count);
}

// The thread that moved the count across 0 makes the handle follow the count as it stands now:
// another thread may have moved it back in between, and its own update may have run first.
void ManagedObject::UpdateHandle()
{
    // Example: one thread releases 1 to 0 and another adds 0 to 1 before the first gets the lock.
    // Both then read 1 here, find the handle still set and leave it alone.
    os::FastMutex::AutoLock lock(m_HandleLock);
    const bool referenced = m_Count.load(std::memory_order_seq_cst) > 0;
    if (referenced && m_Handle == 0)
        m_Handle = gc::GCHandle::New(m_Object, false);
    else if (!referenced && m_Handle != 0)
    {
        gc::GCHandle::Free(m_Handle);
        // Zero marks the handle as gone, so the destructor does not free it a second time.
        m_Handle = 0;
    }
}

uint32_t ManagedObject::GetHandle() const
{
    os::FastMutex::AutoLock lock(m_HandleLock);
    return m_Handle;
}

void ManagedObject::SetCountChangedHookForTests(CountChangedHook hook)
{
    g_CountChangedHook.store(hook, std::memory_order_release);
}

int32_t ManagedObject::GetSerializedBuffer(void** buffer)
{
    if (buffer == nullptr)
        return kComPointer;
    *buffer = nullptr;
    return kComNotImplemented;
}

int32_t ManagedObject::GetObjectIdentity(void** guid, int32_t* appDomainId, intptr_t* identity)
{
    if (guid == nullptr || appDomainId == nullptr || identity == nullptr)
        return kComPointer;
    *guid = nullptr;
    *appDomainId = 0;
    *identity = reinterpret_cast<intptr_t>(m_Object);
    return kComOk;
}

int32_t ManagedObject::GetRuntimeClassName(void** className)
{
    if (className == nullptr)
        return kComPointer;
    const QorvClass* klass = m_Object->klass;
    const std::u16string name =
        utils::StringUtils::Utf8ToUtf16(std::string(klass->namespaceName) + "." + klass->name);
    return os::WindowsRuntime::CreateString(name.data(), static_cast<uint32_t>(name.size()), className);
}

} // namespace qorv::vm
