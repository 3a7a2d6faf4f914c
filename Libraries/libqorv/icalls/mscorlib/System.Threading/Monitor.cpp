// System.Threading.Monitor: the object monitors of the runtime; a null object raises.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Monitor.h"

namespace qorv::icalls::mscorlib::System::Threading::Monitor
{

void Enter(QorvObject* obj)
{
    if (obj == nullptr)
        RaiseArgumentNull("obj");
    vm::Monitor::Enter(obj);
}

void Exit(QorvObject* obj)
{
    if (obj == nullptr)
        RaiseArgumentNull("obj");
    vm::Monitor::Exit(obj);
}

bool Monitor_test_owner(QorvObject* obj)
{
    if (obj == nullptr)
        RaiseArgumentNull("obj");
    return vm::Monitor::IsAcquired(obj);
}

void Monitor_pulse(QorvObject* obj)
{
    if (obj == nullptr)
        RaiseArgumentNull("obj");
    vm::Monitor::Pulse(obj);
}

bool Monitor_wait(QorvObject* obj, int32_t ms)
{
    if (obj == nullptr)
        RaiseArgumentNull("obj");
    return vm::Monitor::Wait(obj, ms);
}

} // namespace qorv::icalls::mscorlib::System::Threading::Monitor
