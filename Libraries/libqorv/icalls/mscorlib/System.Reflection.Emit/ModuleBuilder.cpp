// System.Reflection.Emit.ModuleBuilder: code is never emitted at run time.
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::Reflection::Emit::ModuleBuilder
{

void RegisterToken(QorvObject*, QorvObject*, int32_t)
{
    QORV_UNSUPPORTED_ICALL(25, "ModuleBuilder::RegisterToken - System.Reflection.Emit is not supported.");
}

int32_t getToken(QorvObject*, QorvObject*)
{
    QORV_UNSUPPORTED_ICALL(47, "ModuleBuilder::getToken - System.Reflection.Emit is not supported.");
}

} // namespace qorv::icalls::mscorlib::System::Reflection::Emit::ModuleBuilder
