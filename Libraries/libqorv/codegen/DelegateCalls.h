#pragma once
// Delegate construction, invocation and combination for the delegate bodies the generator writes.
//
// A delegate holds one target method. Its code is called in one of two shapes:
// - closed: the delegate's target object comes first, then the Invoke arguments (an instance
//   method on its object, or a static method whose first parameter is bound to the object);
// - open: the Invoke arguments alone (a static method, or an instance method whose receiver is
//   the first Invoke argument).
// A combined delegate keeps its single-target delegates, in call order, in the "delegates" array
// of System.MulticastDelegate; Invoke calls each and returns the last result.
//
// Thread rules: any attached thread. Delegates are never changed after construction: Combine
// and Remove make new ones, so a delegate read by one thread while another combines is whole.
#include <cstdint>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Delegate.h"

// System.MulticastDelegate: the delegate fields, then the invocation list (null for a delegate
// with a single target). The generated program checks that the core library declares it so.
struct QorvMulticastDelegate
{
    QorvDelegate delegate;
    QorvArray* delegates;
};

namespace qorv::codegen
{

// Fills a new delegate with `target` and `method` (a QorvMethod record). A virtual method with a
// target object is resolved on that object now, so the delegate calls the override.
void ConstructDelegate(QorvDelegate* self, QorvObject* target, const QorvMethod* method);

// a + b: the invocation list of `a` followed by that of `b`; either may be null. Raises
// System.ArgumentException when both are given and their classes differ.
QorvDelegate* CombineDelegates(QorvDelegate* a, QorvDelegate* b);

// `source` without the last occurrence of `value`'s invocation list (as a contiguous run); null
// when nothing remains, `source` itself when the run is absent.
QorvDelegate* RemoveDelegate(QorvDelegate* source, QorvDelegate* value);

// The body of BeginInvoke and EndInvoke: asynchronous delegate calls are refused with
// System.NotSupportedException.
[[noreturn]] void RefuseAsynchronousDelegateCall();

// Whether two single-target delegates call the same method on the same target.
bool SameDelegateTarget(const QorvDelegate* a, const QorvDelegate* b);

// The receiver the closed shape passes: the value inside a boxed object for methods of value
// types, else the object.
void* DelegateReceiver(const QorvDelegate* delegate);

// True when the delegate passes its target object before the Invoke arguments.
inline bool IsClosedDelegate(const QorvDelegate* delegate, size_t invokeParameterCount)
{
    if (delegate->target == nullptr)
        return false;
    const QorvMethod* target = delegate->method;
    if (!(target->flags & kMethodAttributeStatic))
        return true;
    return target->parameterCount == invokeParameterCount + 1;
}

// The method an open delegate over a virtual instance method runs for its first argument.
const QorvMethod* OpenVirtualTarget(const QorvMethod* method, void* receiver);

template <class First, class... Rest> inline First FirstOf(First first, Rest...)
{
    return first;
}

template <class R, class... A> inline R InvokeSingleDelegate(const QorvDelegate* delegate, A... arguments)
{
    const QorvMethod* target = delegate->method;
    if (target == nullptr || delegate->methodPointer == nullptr)
        vm::Runtime::RaiseExecutionEngineException(target);
    if (IsClosedDelegate(delegate, sizeof...(A)))
        return CallCode<R (*)(void*, A..., const QorvMethod*)>(
            delegate->methodPointer, DelegateReceiver(delegate), arguments..., target);
    QorvMethodPointer code = delegate->methodPointer;
    if constexpr (sizeof...(A) > 0)
    {
        // An open instance delegate: the receiver is the first argument, and a virtual method
        // runs the receiver's override.
        if constexpr (std::is_pointer_v<decltype(FirstOf(arguments...))>)
            if (!(target->flags & kMethodAttributeStatic) && (target->flags & kMethodAttributeVirtual))
            {
                target = OpenVirtualTarget(target, static_cast<void*>(FirstOf(arguments...)));
                code = target->methodPointer;
                if (code == nullptr)
                    vm::Runtime::RaiseExecutionEngineException(target);
            }
    }
    return CallCode<R (*)(A..., const QorvMethod*)>(code, arguments..., target);
}

// The body of a delegate type's Invoke.
template <class R, class... A> inline R InvokeDelegate(QorvDelegate* delegate, A... arguments)
{
    NullCheck(delegate);
    QorvArray* list = reinterpret_cast<QorvMulticastDelegate*>(delegate)->delegates;
    if (list == nullptr)
        return InvokeSingleDelegate<R, A...>(delegate, arguments...);
    const int32_t count = list->maxLength;
    if constexpr (std::is_void_v<R>)
    {
        for (int32_t i = 0; i < count; ++i)
            InvokeSingleDelegate<R, A...>(vm::Array::Element<QorvDelegate*>(list, static_cast<size_t>(i)),
                                          arguments...);
    }
    else
    {
        R result{};
        for (int32_t i = 0; i < count; ++i)
            result = InvokeSingleDelegate<R, A...>(
                vm::Array::Element<QorvDelegate*>(list, static_cast<size_t>(i)), arguments...);
        return result;
    }
}

} // namespace qorv::codegen
