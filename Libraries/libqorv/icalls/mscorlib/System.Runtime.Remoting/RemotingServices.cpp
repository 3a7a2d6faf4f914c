// System.Runtime.Remoting.RemotingServices: no object is ever a proxy.
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::Runtime::Remoting::RemotingServices
{

bool IsTransparentProxy(QorvObject*)
{
    return false;
}

QorvObject* GetVirtualMethod(QorvObject*, QorvObject*)
{
    QORV_UNSUPPORTED_ICALL(20,
                           "RemotingServices::GetVirtualMethod - System.Runtime.Remoting is not supported.");
}

} // namespace qorv::icalls::mscorlib::System::Runtime::Remoting::RemotingServices
