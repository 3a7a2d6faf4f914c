// System.Reflection.CilGenericMethod: the reflected type of a generic method instance is not kept.
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::Reflection::CilGenericMethod
{

QorvObject* get_ReflectedType(QorvObject*)
{
    QORV_UNSUPPORTED_ICALL(20,
                           "CilGenericMethod::get_ReflectedType - \"This icall is not supported by qorv.\"");
}

} // namespace qorv::icalls::mscorlib::System::Reflection::CilGenericMethod
