#pragma once
// Event accessors over a delegate field of a game class (UpdateHub, GameTimer, AppLifecycle,
// ApplicationEvents): adds and removes replace the field by compare-and-swap until no other add
// or remove came between the read and the swap, so concurrent subscriptions lose none; a raise
// reads the field once and runs the list as it was then.
#include <atomic>
#include "Libraries/libqorv/codegen/DelegateCalls.h"

namespace SkarrowEvents
{
template <class D> D* Read(D*& field)
{
    return std::atomic_ref<D*>(field).load(std::memory_order_acquire);
}

template <class D, class Change> void Swap(D*& field, Change&& change)
{
    std::atomic_ref<D*> slot(field);
    D* seen = slot.load(std::memory_order_acquire);
    while (!slot.compare_exchange_weak(seen,
                                       reinterpret_cast<D*>(change(reinterpret_cast<QorvDelegate*>(seen))),
                                       std::memory_order_acq_rel, std::memory_order_acquire))
    {
    }
}

// A null handler changes nothing.
template <class D> void Add(D*& field, D* handler)
{
    if (handler != nullptr)
        Swap(field, [handler](QorvDelegate* seen)
             { return qorv::codegen::CombineDelegates(seen, reinterpret_cast<QorvDelegate*>(handler)); });
}

template <class D> void Remove(D*& field, D* handler)
{
    if (handler != nullptr)
        Swap(field, [handler](QorvDelegate* seen)
             { return qorv::codegen::RemoveDelegate(seen, reinterpret_cast<QorvDelegate*>(handler)); });
}
} // namespace SkarrowEvents
