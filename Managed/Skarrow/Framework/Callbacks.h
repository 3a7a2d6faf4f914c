#pragma once
// The steps of the game's callbacks (Callbacks.decl) that every closed instance's body takes:
//
//   ActionExtensions.SafeInvoke<...>(callback, args...)   SafeInvoke<void>(callback, args...)
//   FuncExtensions.SafeInvoke<TResult>(callback)           SafeInvoke<TResult>(callback)
//   GameEvent<T>.Add / Remove / Raise / HasHandlers        AddHandler, RemoveHandler, Raise,
//                                                          HasHandlers on the event object
//   ObservableValue<T>..ctor / Value / Notify              Construct, SetValue, RaiseChanged
//   adding and removing a handler of ObservableValue<T>    AddChanged, RemoveChanged
//
// A callback is a delegate (System.Action, System.Func), null when empty; delegates are immutable,
// so the list a call runs is the one it read, whatever its handlers subscribe or unsubscribe.
// A managed exception of a handler passes through: the handlers after it do not run.
//
// Thread rules: main thread, except AddHandler and RemoveHandler, which may race each other and
// a raise (the event's invariant in Callbacks.decl).
#include <atomic>
#include <type_traits>
#include "Libraries/libqorv/codegen/DelegateCalls.h"

namespace SkarrowCallbacks
{
// Invokes the callback when it is set; an empty one gives the default value of R.
template <class R, class C, class... A> R SafeInvoke(C* callback, A... arguments)
{
    if (callback == nullptr)
    {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R{};
    }
    return qorv::codegen::InvokeDelegate<R, A...>(reinterpret_cast<QorvDelegate*>(callback), arguments...);
}

template <class E> auto HandlerSlot(E* event)
{
    return std::atomic_ref<decltype(event->handlers)>(qorv::codegen::NullCheck(event)->handlers);
}

// Replaces the event's handler delegate by `change` (seen) until no other add or remove came
// between the read and the swap.
template <class E, class Change> void SwapHandlers(E* event, Change&& change)
{
    using Handlers = decltype(event->handlers);
    auto slot = HandlerSlot(event);
    Handlers seen = slot.load(std::memory_order_acquire);
    while (!slot.compare_exchange_weak(
        seen, reinterpret_cast<Handlers>(change(reinterpret_cast<QorvDelegate*>(seen))),
        std::memory_order_acq_rel, std::memory_order_acquire))
    {
    }
}

// A null handler changes nothing.
template <class E, class H> void AddHandler(E* event, H* handler)
{
    if (handler == nullptr)
        return;
    SwapHandlers(event, [&](QorvDelegate* seen)
                 { return qorv::codegen::CombineDelegates(seen, reinterpret_cast<QorvDelegate*>(handler)); });
}

// Removes the last registration of the handler; one that is not registered changes nothing.
template <class E, class H> void RemoveHandler(E* event, H* handler)
{
    if (handler == nullptr)
        return;
    SwapHandlers(event, [&](QorvDelegate* seen)
                 { return qorv::codegen::RemoveDelegate(seen, reinterpret_cast<QorvDelegate*>(handler)); });
}

// Calls the handlers registered when the raise began, in the order they were added.
template <class E, class... A> void Raise(E* event, A... arguments)
{
    SafeInvoke<void>(HandlerSlot(event).load(std::memory_order_acquire), arguments...);
}

template <class E> bool HasHandlers(E* event)
{
    return HandlerSlot(event).load(std::memory_order_acquire) != nullptr;
}

// Runs the observable value's handlers with the value it holds when they are called.
template <class O> void RaiseChanged(O* observable)
{
    qorv::codegen::NullCheck(observable);
    SafeInvoke<void>(observable->changed, observable->value);
}

// Adds a handler to an observable value's `changed` (after those already there); a null handler
// changes nothing.
template <class O, class H> void AddChanged(O* observable, H* handler)
{
    qorv::codegen::NullCheck(observable);
    if (handler == nullptr)
        return;
    observable->changed = reinterpret_cast<decltype(observable->changed)>(qorv::codegen::CombineDelegates(
        reinterpret_cast<QorvDelegate*>(observable->changed), reinterpret_cast<QorvDelegate*>(handler)));
}

// Removes the last registration of the handler from an observable value's `changed`; one that is
// not registered changes nothing.
template <class O, class H> void RemoveChanged(O* observable, H* handler)
{
    qorv::codegen::NullCheck(observable);
    if (handler == nullptr)
        return;
    observable->changed = reinterpret_cast<decltype(observable->changed)>(qorv::codegen::RemoveDelegate(
        reinterpret_cast<QorvDelegate*>(observable->changed), reinterpret_cast<QorvDelegate*>(handler)));
}

// Stores the value; the handlers run only when it differs from the old one (the ordering
// comparison of numbers, booleans and enumerations), after it is stored, so a handler reads the
// new value and a handler that sets it again notifies again only for a different value.
template <class O, class T> void SetValue(O* observable, T value)
{
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>,
                  "a value of a reference or struct type compares through its comparer's body");
    qorv::codegen::NullCheck(observable);
    const T old = observable->value;
    observable->value = value;
    if (old != value)
        RaiseChanged(observable);
}
} // namespace SkarrowCallbacks
