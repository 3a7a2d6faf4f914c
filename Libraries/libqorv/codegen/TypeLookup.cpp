// Types by assembly-qualified name for generated code that has no usage slots.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Reflection.h"

namespace qorv::codegen
{

// A name that does not parse and one that parses but matches no type both end as null here and
// raise the same exception, so callers never receive null.
const QorvType* TypeFromName(const char* assemblyQualifiedName)
{
    vm::QorvTypeNameParseInfo info;
    vm::TypeNameParser parser(info, assemblyQualifiedName, false);
    const QorvType* type = parser.Parse(true) ? vm::Class::GetTypeFromParseInfo(info, true, false) : nullptr;
    if (type == nullptr)
        vm::Exception::Raise(vm::Exception::GetTypeLoadException());
    return type;
}

QorvClass* ClassFromName(const char* assemblyQualifiedName)
{
    QorvClass* klass = vm::Class::FromType(TypeFromName(assemblyQualifiedName));
    if (klass == nullptr)
        vm::Exception::Raise(vm::Exception::GetTypeLoadException());
    // Callers get a class that is already set up, whereas TypeFromName alone stops at the type
    // record.
    vm::Class::Init(klass);
    return klass;
}

QorvObject* TypeObjectFromName(const char* assemblyQualifiedName)
{
    return reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(TypeFromName(assemblyQualifiedName)));
}

} // namespace qorv::codegen
