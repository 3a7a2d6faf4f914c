#pragma once
// Weak pointers: holders of a WeakPtr<T> read the target through a shared record that the
// target's owner keeps current. When the target goes away its owner clears the record, and every
// holder then reads null; the record itself lives until the last holder lets go.
//
//   class Voice { WeakPtrTarget<Voice> m_Self{this, kMemAudio}; ... };
//   WeakPtr<Voice> weak = voice->m_Self.GetWeakPtr();
//   if (Voice* v = weak.Get()) ...               // null once the voice is destroyed
//
// Thread rules: the reference count and the target pointer are atomic, so holders may copy,
// drop and read weak pointers on any thread. Reading a non-null target does not keep it alive:
// the owner's thread rules decide when a read target may be used.
#include <atomic>
#include <utility>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

// The shared record: one target pointer, plus the label it was allocated with so that any
// holder can free it.
class WeakPtrSharedData : public ThreadSharedObject
{
public:
    WeakPtrSharedData(void* target, MemLabelId label) : m_Target(target), m_Label(label) {}

    void* GetTarget() const { return m_Target.load(std::memory_order_acquire); }
    void SetTarget(void* target) { m_Target.store(target, std::memory_order_release); }
    MemLabelId GetMemoryLabel() const { return m_Label; }

    // Drops one reference; the last one frees the record.
    void ReleaseReference() const { ThreadSharedObject::Release(this, m_Label); }

protected:
    ~WeakPtrSharedData() override = default;

private:
    std::atomic<void*> m_Target;
    MemLabelId m_Label;
};

template <class T> class WeakPtr
{
public:
    // The record type of this target type; derived classes (for example per-subsystem records)
    // keep the layout of WeakPtrSharedData.
    class SharedData : public WeakPtrSharedData
    {
    public:
        using WeakPtrSharedData::WeakPtrSharedData;
        T* Get() const { return static_cast<T*>(GetTarget()); }
    };

    WeakPtr() = default;
    // Shares data (adds a reference); null gives an empty weak pointer.
    explicit WeakPtr(WeakPtrSharedData* data) : m_Data(data)
    {
        if (m_Data)
            m_Data->AddRef();
    }
    WeakPtr(const WeakPtr& other) : WeakPtr(other.m_Data) {}
    WeakPtr(WeakPtr&& other) noexcept : m_Data(std::exchange(other.m_Data, nullptr)) {}
    WeakPtr& operator=(WeakPtr other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        return *this;
    }
    ~WeakPtr()
    {
        if (m_Data)
            m_Data->ReleaseReference();
    }

    // The target, or null when it is gone or this weak pointer is empty.
    T* Get() const { return m_Data ? static_cast<T*>(m_Data->GetTarget()) : nullptr; }
    bool IsExpired() const { return Get() == nullptr; }
    const WeakPtrSharedData* GetSharedData() const { return m_Data; }

private:
    WeakPtrSharedData* m_Data = nullptr;
};

// The owner's side, kept as a member of the target: creates the record on the first request and
// clears it when the owner is destroyed.
template <class T> class WeakPtrTarget
{
public:
    WeakPtrTarget(T* owner, MemLabelId label) : m_Owner(owner), m_Label(label) {}
    WeakPtrTarget(const WeakPtrTarget&) = delete;
    WeakPtrTarget& operator=(const WeakPtrTarget&) = delete;
    ~WeakPtrTarget() { Expire(); }

    WeakPtr<T> GetWeakPtr()
    {
        if (m_Data == nullptr)
            m_Data = SK_NEW(typename WeakPtr<T>::SharedData, m_Label)(m_Owner, m_Label);
        return WeakPtr<T>(m_Data);
    }

    // Every weak pointer handed out so far reads null from now on; later requests get a new
    // record.
    void Expire()
    {
        if (m_Data == nullptr)
            return;
        m_Data->SetTarget(nullptr);
        m_Data->ReleaseReference();
        m_Data = nullptr;
    }

private:
    T* m_Owner;
    MemLabelId m_Label;
    WeakPtrSharedData* m_Data = nullptr;
};
