// System.AppDomain: the process identity and context switches of remoting are not supported.
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::AppDomain
{

QorvString* InternalGetProcessGuid(QorvString*)
{
    QORV_UNSUPPORTED_ICALL(111, "AppDomain::InternalGetProcessGuid - \"This icall is only used in "
                                "System.Runtime.Remoting.RemotingConfiguraiton.ProcessId.\"");
}

QorvObject* InternalSetContext(QorvObject*)
{
    QORV_UNSUPPORTED_ICALL(133, "AppDomain::InternalSetContext - \"This icall is only used in the "
                                "System.Runtime.Remoting namespace.\"");
}

} // namespace qorv::icalls::mscorlib::System::AppDomain
