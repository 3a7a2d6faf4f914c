// System.Reflection.FieldInfo: field objects from runtime handles.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"

namespace qorv::icalls::mscorlib::System::Reflection::FieldInfo
{

// Reflected on the field's class; with a type handle, only when that type's class is the field's
// class or derives from it.
QorvObject* internal_from_handle_type(intptr_t fieldHandle, intptr_t typeHandle)
{
    auto* field = reinterpret_cast<QorvField*>(fieldHandle);
    if (field == nullptr)
        RaiseArgumentNull("handle");
    if (typeHandle != 0)
    {
        QorvClass* klass = vm::Class::FromType(reinterpret_cast<const QorvType*>(typeHandle));
        if (klass == nullptr || !vm::Class::IsSubclassOf(klass, field->parent, false))
            return nullptr;
    }
    return reinterpret_cast<QorvObject*>(vm::Reflection::GetFieldObject(field->parent, field));
}

} // namespace qorv::icalls::mscorlib::System::Reflection::FieldInfo
