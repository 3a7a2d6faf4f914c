// The thread start delegates: a static method is called with the delegate's arguments, an instance
// method on the delegate's target.
#include "Libraries/libqorv/vm/Delegate.h"
#include "mscorlib/ParameterizedThreadStart.h"
#include "mscorlib/ThreadStart.h"

namespace
{

// Both thread start types are used through the QorvDelegate layout, so their objects must match
// it; the cast itself checks nothing.
QorvDelegate* AsDelegate(void* self)
{
    return static_cast<QorvDelegate*>(self);
}

// The method arrives as an integer that must hold the address of a QorvMethod: it is dereferenced
// at once for its methodPointer, so zero is not allowed here.
void Construct(void* self, QorvObject* target, intptr_t method)
{
    const auto* callee = reinterpret_cast<const QorvMethod*>(method);
    qorv::vm::Delegate::Construct(AsDelegate(self), target, callee->methodPointer, callee);
}

} // namespace

extern "C" void System_Threading_ThreadStart_ctor(System_Threading_ThreadStart_t* self, QorvObject* object_,
                                                  intptr_t method_, const QorvMethod*)
{
    Construct(self, object_, method_);
}

extern "C" void System_Threading_ThreadStart_Invoke(System_Threading_ThreadStart_t* self, const QorvMethod*)
{
    QorvDelegate* d = AsDelegate(self);
    // A null target selects the static signature. The cast has to match the callee's real
    // parameter list, with the method record last, because nothing checks it at the call.
    if (d->target == nullptr)
        reinterpret_cast<void (*)(const QorvMethod*)>(d->methodPointer)(d->method);
    else
        reinterpret_cast<void (*)(QorvObject*, const QorvMethod*)>(d->methodPointer)(d->target, d->method);
}

extern "C" void
System_Threading_ParameterizedThreadStart_ctor(System_Threading_ParameterizedThreadStart_t* self,
                                               QorvObject* object_, intptr_t method_, const QorvMethod*)
{
    Construct(self, object_, method_);
}

extern "C" void
System_Threading_ParameterizedThreadStart_Invoke(System_Threading_ParameterizedThreadStart_t* self,
                                                 QorvObject* obj, const QorvMethod*)
{
    QorvDelegate* d = AsDelegate(self);
    // The argument's position depends on the target: obj comes first for a static method and
    // second, after the target, for an instance method.
    if (d->target == nullptr)
        reinterpret_cast<void (*)(QorvObject*, const QorvMethod*)>(d->methodPointer)(obj, d->method);
    else
        reinterpret_cast<void (*)(QorvObject*, QorvObject*, const QorvMethod*)>(d->methodPointer)(
            d->target, obj, d->method);
}
