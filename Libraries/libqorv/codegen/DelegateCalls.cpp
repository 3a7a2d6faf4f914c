#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include <vector>
#include "Libraries/libqorv/vm/Defaults.h"

namespace qorv::codegen
{

namespace
{

// The single-target delegates a delegate calls, in order.
std::vector<QorvDelegate*> InvocationList(QorvDelegate* delegate)
{
    std::vector<QorvDelegate*> out;
    QorvArray* list = reinterpret_cast<QorvMulticastDelegate*>(delegate)->delegates;
    if (list == nullptr)
    {
        out.push_back(delegate);
        return out;
    }
    for (int32_t i = 0; i < list->maxLength; ++i)
        out.push_back(vm::Array::Element<QorvDelegate*>(list, static_cast<size_t>(i)));
    return out;
}

// A delegate of `klass` over the list: the single entry itself, or a new delegate that holds the
// list and repeats its last entry's target (what Target and Method report for a combination).
QorvDelegate* FromInvocationList(QorvClass* klass, const std::vector<QorvDelegate*>& entries)
{
    if (entries.empty())
        return nullptr;
    if (entries.size() == 1)
        return entries[0];
    QorvArray* list =
        vm::Array::NewFromElementClass(qorv_defaults.delegateClass, static_cast<int32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        vm::Array::Element<QorvDelegate*>(list, i) = entries[i];
    QorvMulticastDelegate* result = New<QorvMulticastDelegate>(klass);
    const QorvDelegate* last = entries.back();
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
    return a->object.klass == b->object.klass && a->method == b->method && a->target == b->target;
}

void* DelegateReceiver(const QorvDelegate* delegate)
{
    QorvObject* target = delegate->target;
    const QorvMethod* method = delegate->method;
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
    std::vector<QorvDelegate*> entries = InvocationList(a);
    const std::vector<QorvDelegate*> tail = InvocationList(b);
    entries.insert(entries.end(), tail.begin(), tail.end());
    return FromInvocationList(a->object.klass, entries);
}

QorvDelegate* RemoveDelegate(QorvDelegate* source, QorvDelegate* value)
{
    if (source == nullptr || value == nullptr)
        return source;
    std::vector<QorvDelegate*> entries = InvocationList(source);
    const std::vector<QorvDelegate*> run = InvocationList(value);
    if (run.size() > entries.size())
        return source;
    for (size_t start = entries.size() - run.size() + 1; start-- > 0;)
    {
        bool match = true;
        for (size_t i = 0; i < run.size() && match; ++i)
            match = SameDelegateTarget(entries[start + i], run[i]);
        if (!match)
            continue;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(start),
                      entries.begin() + static_cast<std::ptrdiff_t>(start + run.size()));
        return FromInvocationList(source->object.klass, entries);
    }
    return source;
}

} // namespace qorv::codegen
