#include "Libraries/libqorv/icalls/mscorlib/System/Activator.h"
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"

namespace qorv::icalls::mscorlib::System::Activator
{

QorvObject* CreateInstanceInternal(QorvObject* type)
{
    if (type == nullptr)
        RaiseArgumentNull("type");
    QorvClass* klass = vm::Class::FromType(reinterpret_cast<QorvReflectionType*>(type)->type);
    if (klass == nullptr)
        return nullptr;
    try
    {
        vm::Class::Init(klass);
        return vm::Object::New(klass);
    }
    catch (const QorvExceptionWrapper&)
    {
        return nullptr;
    }
}

} // namespace qorv::icalls::mscorlib::System::Activator
