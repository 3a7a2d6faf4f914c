// System.Runtime.Remoting.Activation.ActivationServices: instances without their constructor run;
// proxy activation is not supported.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/mscorlib/System/Activator.h"

namespace qorv::icalls::mscorlib::System::Runtime::Remoting::Activation::ActivationServices
{

QorvObject* AllocateUninitializedClassInstance(QorvObject* type)
{
    return System::Activator::CreateInstanceInternal(type);
}

void EnableProxyActivation(QorvObject*, bool)
{
    QORV_UNSUPPORTED_ICALL(
        28, "ActivationServices::EnableProxyActivation - System.Runtime.Remoting is not supported.");
}

} // namespace qorv::icalls::mscorlib::System::Runtime::Remoting::Activation::ActivationServices
