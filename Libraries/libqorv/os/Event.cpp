/*
 * Changes the inherited signal count under the object's mutex, waking waiters when it is set.
 */
#include "Libraries/libqorv/os/Event.h"

namespace qorv::os
{
Event::Event(bool manualReset, bool signalled)
    : QorvWaitObject(manualReset ? kManualResetEvent : kAutoResetEvent, signalled ? 1 : 0)
{
}

void Event::Set()
{
    pthread_mutex_lock(&m_Mutex);
    // Assigned, not incremented: two Sets before a wait leave one signal.
    m_SignalledCount = 1;
    WakeWaiters(true);
    pthread_mutex_unlock(&m_Mutex);
}

void Event::Reset()
{
    pthread_mutex_lock(&m_Mutex);
    m_SignalledCount = 0;
    pthread_mutex_unlock(&m_Mutex);
}
} // namespace qorv::os
