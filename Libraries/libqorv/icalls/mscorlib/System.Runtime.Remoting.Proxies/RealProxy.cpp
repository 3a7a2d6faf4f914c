// System.Runtime.Remoting.Proxies.RealProxy: proxies are not supported.
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::Runtime::Remoting::Proxies::RealProxy
{

QorvObject* InternalGetTransparentProxy(QorvObject*, QorvString*)
{
    QORV_UNSUPPORTED_ICALL(
        22, "RealProxy::InternalGetTransparentProxy - System.Runtime.Remoting is not supported.");
}

QorvObject* InternalGetProxyType(QorvObject*, QorvObject*)
{
    QORV_UNSUPPORTED_ICALL(28, "RealProxy::InternalGetProxyType - System.Runtime.Remoting is not supported.");
}

} // namespace qorv::icalls::mscorlib::System::Runtime::Remoting::Proxies::RealProxy
