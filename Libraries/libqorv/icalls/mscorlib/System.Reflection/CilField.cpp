// System.Reflection.CilField: reading and storing a field's value through reflection.
#include <cstring>
#include <string>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/RegistrationTables.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::icalls::mscorlib::System::Reflection::CilField
{

// Reads and stores field values for managed reflection, and answers which class a field belongs to
// and where it lies in its instance. Each method starts from the native field record held by the
// reflection object. Reading is handed to vm::Field, while storing is done here: check the value,
// find the destination, then copy by the kind of the field's type. Native offsets count from the
// start of the object, header included, so the store adds them to the object pointer and the
// offset query takes the header off again.
QorvObject* GetValueInternal(QorvObject* self, QorvObject* object)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    return vm::Field::GetValueObject(reinterpret_cast<QorvReflectionField*>(self)->field, object);
}

// Checks the value's type before anything is written; a static field's class constructor runs
// before the store. A constant has no storage: storing into it raises FieldAccessException.
void SetValueInternal(QorvObject* fieldObject, QorvObject* object, QorvObject* value)
{
    if (fieldObject == nullptr)
        RaiseArgumentNull("field");
    const QorvField* field = reinterpret_cast<QorvReflectionField*>(fieldObject)->field;
    // Tested first because a constant has no destination to compute.
    if (vm::Field::IsLiteral(field))
        vm::Exception::Raise(vm::Exception::GetFieldAccessException("Cannot set a constant field."));
    QorvClass* fieldClass = vm::Class::FromType(field->type);
    // Null passes this check for each field type. It is stored later as a null reference, an empty
    // nullable or a zeroed value, depending on the field.
    if (value != nullptr && !vm::Class::IsAssignableFrom(fieldClass, value->klass))
    {
        const std::string message =
            "Object of type '" + vm::Type::GetName(value->klass->byValueType, QorvTypeNameFormat::FullName) +
            "' cannot be converted to type '" + vm::Type::GetName(field->type, QorvTypeNameFormat::FullName) +
            "'.";
        vm::Exception::Raise(vm::Exception::GetArgumentException("value", message.c_str()));
    }
    uint8_t* destination = nullptr;
    if (!vm::Field::IsInstance(field))
    {
        // The static storage address is read after the class constructor has run, so the
        // constructor's own assignments cannot overwrite the value stored here.
        vm::Class::Init(field->parent);
        vm::Runtime::ClassInit(field->parent);
        // Thread-static values live in each thread's block.
        if (field->offset == kThreadStaticFieldOffset)
            return;
        destination = static_cast<uint8_t*>(field->parent->staticFields) + field->offset;
    }
    else
    {
        if (object == nullptr)
            RaiseArgumentNull("obj");
        destination = reinterpret_cast<uint8_t*>(object) + field->offset;
    }
    // A reference field holds the pointer itself, so the bytes of the variable value are copied,
    // not the object it points to.
    if (!fieldClass->valueType)
    {
        std::memcpy(destination, &value, sizeof value);
        return;
    }
    // Initialised before its instanceSize is read, since the copy lengths below are derived from
    // it.
    vm::Class::Init(fieldClass);
    if (vm::Class::IsNullable(fieldClass))
    {
        QorvClass* underlying = fieldClass->elementClass;
        vm::Class::Init(underlying);
        // A nullable keeps the value first and the flag byte right after it. With a 16-byte header
        // and an underlying int of instance size 20, size is 4 and the flag lies at
        // destination[4].
        const size_t size = underlying->instanceSize - sizeof(QorvObject);
        // A boxed nullable is a box of the underlying type, so the unboxed bytes fit the value
        // part directly. For null just the flag is cleared and the old value bytes stay behind it.
        if (value != nullptr)
            std::memcpy(destination, vm::Object::Unbox(value), size);
        destination[size] = value != nullptr ? 1 : 0;
        return;
    }
    // instanceSize counts the object header, but a value stored in a field has none. An instance
    // size of 24 with a 16-byte header means 8 bytes to copy or clear.
    const size_t size = fieldClass->instanceSize - sizeof(QorvObject);
    if (value != nullptr)
        std::memcpy(destination, vm::Object::Unbox(value), size);
    else
        std::memset(destination, 0, size);
}

// The field's declaring class, or the class it was reflected on.
QorvObject* GetParentType(QorvObject* self, bool declaring)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    const auto* object = reinterpret_cast<QorvReflectionField*>(self);
    // The two answers differ for an inherited field: a field declared in Base and looked up
    // through Derived gives Base when declaring is true, and Derived otherwise.
    QorvClass* klass = declaring ? object->field->parent : object->klass;
    return klass == nullptr
               ? nullptr
               : reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(klass->byValueType));
}

// The offset from the start of the instance's fields (after the object header).
int32_t GetFieldOffset(QorvObject* self)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    // With a 16-byte header, a native offset of 24 is reported as 8.
    return reinterpret_cast<QorvReflectionField*>(self)->field->offset -
           static_cast<int32_t>(sizeof(QorvObject));
}

} // namespace qorv::icalls::mscorlib::System::Reflection::CilField
