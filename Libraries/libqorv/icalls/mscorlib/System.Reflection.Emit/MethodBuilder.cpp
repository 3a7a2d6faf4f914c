// System.Reflection.Emit.MethodBuilder: code is never emitted at run time.
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::Reflection::Emit::MethodBuilder
{

QorvObject* MakeGenericMethod(QorvObject*, QorvArray*)
{
    QORV_UNSUPPORTED_ICALL(20, "MethodBuilder::MakeGenericMethod - System.Reflection.Emit is not supported.");
}

} // namespace qorv::icalls::mscorlib::System::Reflection::Emit::MethodBuilder
