// The asynchronous socket operation delegate and the count of finished operations.
#include <atomic>
#include "Libraries/libqorv/vm/Delegate.h"
#include "System/Socket.h"

namespace
{

std::atomic<int32_t> g_Finished{0};

} // namespace

extern "C" void System_Net_Sockets_Socket_Finished(const QorvMethod*)
{
    g_Finished.fetch_add(1, std::memory_order_acq_rel);
}

extern "C" int32_t System_Net_Sockets_Socket_get_FinishedCount(const QorvMethod*)
{
    return g_Finished.load(std::memory_order_acquire);
}

extern "C" void
System_Net_Sockets_Socket_SocketAsyncCall_ctor(System_Net_Sockets_Socket_SocketAsyncCall_t* self,
                                               QorvObject* object_, intptr_t method_, const QorvMethod*)
{
    const auto* callee = reinterpret_cast<const QorvMethod*>(method_);
    qorv::vm::Delegate::Construct(reinterpret_cast<QorvDelegate*>(self), object_, callee->methodPointer,
                                  callee);
}

extern "C" void
System_Net_Sockets_Socket_SocketAsyncCall_Invoke(System_Net_Sockets_Socket_SocketAsyncCall_t* self,
                                                 const QorvMethod*)
{
    auto* d = reinterpret_cast<QorvDelegate*>(self);
    if (d->target == nullptr)
        reinterpret_cast<void (*)(const QorvMethod*)>(d->methodPointer)(d->method);
    else
        reinterpret_cast<void (*)(QorvObject*, const QorvMethod*)>(d->methodPointer)(d->target, d->method);
}
