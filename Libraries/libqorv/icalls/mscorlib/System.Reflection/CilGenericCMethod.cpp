// System.Reflection.CilGenericCMethod: the reflected type of a generic constructor instance is not
// kept.
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::Reflection::CilGenericCMethod
{

QorvObject* get_ReflectedType(QorvObject*)
{
    QORV_UNSUPPORTED_ICALL(20,
                           "CilGenericCMethod::get_ReflectedType - \"This icall is not supported by qorv.\"");
}

} // namespace qorv::icalls::mscorlib::System::Reflection::CilGenericCMethod
