// The count of finished asynchronous socket operations.
#include <atomic>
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
