#pragma once
// The COM-callable wrapper of a managed object: a native COM object that native code holds as an
// interface pointer. It answers IUnknown, IInspectable and two hidden interfaces
// (QorvIManagedObject, QorvIManagedObjectHolder), forwards IMarshal to the free-threaded marshaler
// it aggregates, and keeps the managed object alive through a strong collector handle for as long
// as its reference count is not 0.
//
// Creation (ComCallableWrapper::Create) uses the converter-generated wrapper of the object's
// class when there is one, else this generic wrapper. The operating-system layer of this
// platform has no free-threaded marshaler, so making the generic wrapper raises
// System.PlatformNotSupportedException ("Operation is not supported on this platform.").
//
// Release never frees the wrapper: its owner (the collector glue's wrapper cache) destroys it
// through QorvIManagedObjectHolder::Destroy.
//
// Invariant: the count changes only by atomic operations with full barriers, and the handle is
// created and freed only under the wrapper's handle lock by a thread that has just moved the
// count across 0 and then reads the count again under that lock, so once the last such step has
// run the handle is non-zero exactly when the count is.
#include <atomic>
#include <cstdint>
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/vm/ComObjectBase.h"

namespace qorv::vm
{

class ComCallableWrapper
{
public:
    // The identity pointer of a new wrapper of the object (with no reference counted yet).
    // Raises the exception of the failure (System.OutOfMemoryException when the wrapper cannot
    // be allocated; System.PlatformNotSupportedException on this platform for the generic one).
    static QorvIUnknown* Create(QorvObject* object);
};

class ManagedObject final
    : public ComObjectBase<details::HiddenInterface<QorvIManagedObject>,
                           details::HiddenInterface<QorvIManagedObjectHolder>, QorvIInspectable>
{
public:
    explicit ManagedObject(QorvObject* object) : m_Object(object) {}
    // Releases the marshaler when present.
    virtual ~ManagedObject();

    int32_t QueryInterface(const QorvGuid& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    int32_t GetSerializedBuffer(void** buffer) override;
    int32_t GetObjectIdentity(void** guid, int32_t* appDomainId, intptr_t* identity) override;
    int32_t GetRuntimeClassName(void** className) override;
    QorvObject* GetManagedObject() override { return m_Object; }
    void Destroy() override { delete this; }

    // The pointer that stands for the object's identity (its QorvIManagedObject table).
    QorvIUnknown* GetIdentity() { return static_cast<QorvIManagedObject*>(this); }
    // Takes over one reference to the aggregated free-threaded marshaler's inner IUnknown.
    void SetMarshaler(QorvIUnknown* marshaler) { m_Marshaler = marshaler; }
    // The strong collector handle to the object, 0 while the count is 0 (diagnostics and tests).
    uint32_t GetHandle() const;

    // Tests: called after every change of the count, before the handle follows it; null when unset.
    using CountChangedHook = void (*)(ManagedObject* wrapper, uint32_t newCount);
    static void SetCountChangedHookForTests(CountChangedHook hook);

private:
    void UpdateHandle();

    std::atomic<int32_t> m_Count{0};
    QorvIUnknown* m_Marshaler = nullptr;
    QorvObject* m_Object;
    uint32_t m_Handle = 0; // under m_HandleLock
    mutable os::FastMutex m_HandleLock;
};

} // namespace qorv::vm
