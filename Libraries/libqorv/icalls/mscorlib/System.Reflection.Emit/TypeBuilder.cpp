// System.Reflection.Emit.TypeBuilder: types are never built at run time.
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::Reflection::Emit::TypeBuilder
{

void create_generic_class(QorvObject*)
{
    QORV_UNSUPPORTED_ICALL(20,
                           "TypeBuilder::create_generic_class - System.Reflection.Emit is not supported.");
}

QorvObject* create_runtime_class(QorvObject*, QorvObject*)
{
    QORV_UNSUPPORTED_ICALL(25,
                           "TypeBuilder::create_runtime_class - System.Reflection.Emit is not supported.");
}

bool get_IsGenericParameter(QorvObject*)
{
    QORV_UNSUPPORTED_ICALL(37,
                           "TypeBuilder::get_IsGenericParameter - System.Reflection.Emit is not supported.");
}

void setup_internal_class(QorvObject*, QorvObject*)
{
    QORV_UNSUPPORTED_ICALL(43,
                           "TypeBuilder::setup_internal_class - System.Reflection.Emit is not supported.");
}

} // namespace qorv::icalls::mscorlib::System::Reflection::Emit::TypeBuilder
