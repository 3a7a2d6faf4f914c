/*
 * Creates delegates and computes their sums and differences, which the Invoke templates in the
 * header then run. Combining and removing both treat a delegate as a flat list of single-target
 * entries, read through two helpers that make a lone delegate look like a list of one. A result
 * with two or more entries gets a new delegate around a new list, while smaller results reuse an
 * existing delegate or are null. Operands are only read, so delegates can share entries.
 */
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/vm/Defaults.h"

namespace qorv::codegen
{

namespace
{

// The single-target delegates a delegate calls, in order: its "delegates" array, or itself.
int32_t ListLength(QorvDelegate* delegate)
{
    const QorvArray* list = reinterpret_cast<QorvMulticastDelegate*>(delegate)->delegates;
    return list == nullptr ? 1 : list->maxLength;
}

QorvDelegate* ListEntry(QorvDelegate* delegate, int32_t index)
{
    QorvArray* list = reinterpret_cast<QorvMulticastDelegate*>(delegate)->delegates;
    return list == nullptr ? delegate : vm::Array::Element<QorvDelegate*>(list, static_cast<size_t>(index));
}

// A new invocation list of `length` entries, filled by the caller. The entries are copied from
// delegates the caller keeps using after this allocation, never from native memory: a delegate
// that only native memory refers to may be collected by the next allocation.
QorvArray* NewList(int32_t length)
{
    return vm::Array::NewFromElementClass(qorv_defaults.delegateClass, length);
}

// A delegate of `klass` over the list (two entries or more) that repeats its last entry's target
// (what Target and Method report for a combination).
QorvDelegate* OverList(QorvClass* klass, QorvArray* list)
{
    // The list must already be filled, because its last entry is read here to supply the
    // combination's own target and method.
    QorvMulticastDelegate* result = New<QorvMulticastDelegate>(klass);
    const QorvDelegate* last =
        vm::Array::Element<QorvDelegate*>(list, static_cast<size_t>(list->maxLength - 1));
    result->delegate.methodPointer = last->methodPointer;
    result->delegate.invoker = last->invoker;
    result->delegate.target = last->target;
    result->delegate.method = last->method;
    result->delegates = list;
    return &result->delegate;
}

} // namespace

void ConstructDelegate(QorvDelegate* self, QorvObject* target, const QorvMethod* method)
{
    NullCheck(self);
    if (method == nullptr)
        vm::Exception::Raise(vm::Exception::GetArgumentNullException("method"));
    // With a null target there is no object to resolve on, so a virtual method is stored as
    // declared and OpenVirtualTarget picks the override at each call.
    if (target != nullptr && (method->flags & kMethodAttributeVirtual) &&
        !(method->flags & kMethodAttributeStatic))
    {
        const QorvMethod* resolved = vm::Object::GetVirtualMethod(target, method);
        if (resolved != nullptr)
            method = resolved;
    }
    vm::Delegate::Construct(self, target, method->methodPointer, method);
}

const QorvMethod* OpenVirtualTarget(const QorvMethod* method, void* receiver)
{
    const QorvMethod* resolved =
        vm::Object::GetVirtualMethod(static_cast<QorvObject*>(NullCheck(receiver)), method);
    return resolved != nullptr ? resolved : method;
}

void RefuseAsynchronousDelegateCall()
{
    vm::Exception::Raise(vm::Exception::GetNotSupportedException(
        "Asynchronous delegate calls (BeginInvoke and EndInvoke) are not supported; call Invoke instead."));
}

bool SameDelegateTarget(const QorvDelegate* a, const QorvDelegate* b)
{
    // Targets compare by address, so two separate boxes holding equal values do not match. The
    // class test means a value of another delegate type removes nothing.
    return a->object.klass == b->object.klass && a->method == b->method && a->target == b->target;
}

void* DelegateReceiver(const QorvDelegate* delegate)
{
    QorvObject* target = delegate->target;
    const QorvMethod* method = delegate->method;
    // A boxed value can also run a method declared by a reference type, such as a base class; that
    // method expects the whole object, so the header is skipped only when the declaring class is a
    // value type.
    if (target->klass->valueType && !(method->flags & kMethodAttributeStatic) &&
        method->declaringClass != nullptr && method->declaringClass->valueType)
        return reinterpret_cast<uint8_t*>(target) + vm::kObjectHeaderSize;
    return target;
}

QorvDelegate* CombineDelegates(QorvDelegate* a, QorvDelegate* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    if (a->object.klass != b->object.klass)
        vm::Exception::Raise(
            vm::Exception::GetArgumentException(nullptr, "Delegates must be of the same type."));
    // Copying entries rather than the operands keeps lists from nesting: a list of 2 plus a list
    // of 3 gives 5 entries.
    const int32_t head = ListLength(a), tail = ListLength(b);
    QorvArray* list = NewList(head + tail);
    for (int32_t i = 0; i < head; ++i)
        vm::Array::Element<QorvDelegate*>(list, static_cast<size_t>(i)) = ListEntry(a, i);
    for (int32_t i = 0; i < tail; ++i)
        vm::Array::Element<QorvDelegate*>(list, static_cast<size_t>(head + i)) = ListEntry(b, i);
    return OverList(a->object.klass, list);
}

QorvDelegate* RemoveDelegate(QorvDelegate* source, QorvDelegate* value)
{
    if (source == nullptr || value == nullptr)
        return source;
    const int32_t length = ListLength(source), run = ListLength(value);
    if (run > length)
        return source;
    // Searching down from the last possible start finds the last occurrence first. For A B A B
    // minus A B, length is 4 and run is 2, so start 2 matches and entries 0 and 1 remain.
    for (int32_t start = length - run; start >= 0; --start)
    {
        bool match = true;
        for (int32_t i = 0; i < run && match; ++i)
            match = SameDelegateTarget(ListEntry(source, start + i), ListEntry(value, i));
        if (!match)
            continue;
        const int32_t left = length - run;
        if (left == 0)
            return nullptr;
        // A single survivor sits at one end: after the run when start is 0, otherwise at index 0.
        // Returning it directly keeps OverList to two entries or more.
        if (left == 1)
            return ListEntry(source, start == 0 ? run : 0);
        QorvArray* list = NewList(left);
        for (int32_t i = 0, kept = 0; i < length; ++i)
            if (i < start || i >= start + run)
                vm::Array::Element<QorvDelegate*>(list, static_cast<size_t>(kept++)) = ListEntry(source, i);
        return OverList(source->object.klass, list);
    }
    return source;
}

} // namespace qorv::codegen
