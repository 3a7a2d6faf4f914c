#pragma once
// Base of reference-counted records shared between holders, possibly on several threads. A new
// object holds one reference (its creator's). AddRef and Release are atomic; the release that
// drops the last reference runs the virtual destructor and frees the memory under the label the
// object was allocated with (the caller names it, as the memory manager requires):
//
//   Foo* foo = SK_NEW(Foo, kMemUtility)();     // count 1
//   foo->AddRef();                             // count 2, a second holder
//   ThreadSharedObject::Release(foo, kMemUtility);
//
// Copying an object gives a new record with its own count of 1.
//
// Invariant: the destructor runs once, after every other holder's last use of the object (each
// release is an acquire-release decrement of the count).
#include <atomic>
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"

class ThreadSharedObject
{
public:
    ThreadSharedObject() = default;
    ThreadSharedObject(const ThreadSharedObject&) : m_RefCount(1) {}
    ThreadSharedObject& operator=(const ThreadSharedObject&) { return *this; }

    void AddRef() const { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // Drops one reference of object (null is ignored); the last one destroys it and frees its
    // memory under label. Returns true when the object was destroyed.
    static bool Release(const ThreadSharedObject* object, MemLabelId label);

protected:
    virtual ~ThreadSharedObject() = default;

private:
    mutable std::atomic<int32_t> m_RefCount{1};
};
