// System.Reflection.CilPropertyInfo: custom modifiers of property types are not kept.
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::Reflection::CilPropertyInfo
{

QorvArray* GetTypeModifiers(QorvObject*, bool)
{
    QORV_UNSUPPORTED_ICALL(57,
                           "CilPropertyInfo::GetTypeModifiers - \"This icall is not supported by qorv.\"");
}

} // namespace qorv::icalls::mscorlib::System::Reflection::CilPropertyInfo
