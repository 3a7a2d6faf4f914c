// System.Reflection.Module: the types of a module's image.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/Reflection.h"

namespace qorv::icalls::mscorlib::System::Reflection::Module
{

// The type objects of the image's classes in definition order, without "<Module>".
QorvArray* InternalGetTypes(QorvObject* self)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    const QorvImage* image = reinterpret_cast<QorvReflectionModule*>(self)->image;
    vm::Image::ClassList classes;
    if (image != nullptr)
        vm::Image::GetTypes(image, classes);
    QorvClass* typeClass = vm::Class::FromName(qorv_defaults.corlib, "System", "Type");
    QorvArray* types = vm::Array::NewFromElementClass(typeClass, static_cast<int32_t>(classes.size()));
    for (size_t i = 0; i < classes.size(); ++i)
        vm::Array::Element<QorvObject*>(types, i) =
            reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(classes[i]->byValueType));
    return types;
}

} // namespace qorv::icalls::mscorlib::System::Reflection::Module
