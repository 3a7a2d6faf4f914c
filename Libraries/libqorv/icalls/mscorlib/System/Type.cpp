// System.Type: lookup by name, type codes, identity, instance and subtype tests, and the
// construction of generic instances.
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/mscorlib/System/TypeSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Libraries/libqorv/vm/TypeNameParser.h"
#include "Libraries/libqorv/utils/StringUtils.h"

namespace qorv::icalls::mscorlib::System::Type
{

namespace
{

// The image is compared as well as the names, so a class called System.Decimal in another assembly
// does not count as the core one.
bool IsCoreClass(const QorvClass* klass, const char* namespaceName, const char* name)
{
    return klass != nullptr && klass->image == qorv_defaults.corlib &&
           strcmp(klass->namespaceName, namespaceName) == 0 && strcmp(klass->name, name) == 0;
}

// Maps a runtime type record to the number its type code has in managed code. 1 is the answer for
// whatever has no code of its own.
int32_t CodeOf(const QorvType* type)
{
    // Tested first because the element type of a by-ref record is that of the type referred to: a
    // reference to a kQorvTypeI4 gives 1, not 9.
    if (type->byref)
        return 1;
    switch (type->type)
    {
    case kQorvTypeBoolean:
        return 3;
    case kQorvTypeChar:
        return 4;
    case kQorvTypeI1:
        return 5;
    case kQorvTypeU1:
        return 6;
    case kQorvTypeI2:
        return 7;
    case kQorvTypeU2:
        return 8;
    case kQorvTypeI4:
        return 9;
    case kQorvTypeU4:
        return 10;
    case kQorvTypeI8:
        return 11;
    case kQorvTypeU8:
        return 12;
    case kQorvTypeR4:
        return 13;
    case kQorvTypeR8:
        return 14;
    case kQorvTypeString:
        return 18;
    // Enumerations, Decimal, DateTime and other structs share this one element type, so the class
    // has to tell them apart.
    case kQorvTypeValueType:
    {
        QorvClass* klass = vm::Class::FromType(type);
        if (klass == nullptr)
            return 1;
        // An enumeration takes the code of its underlying type: one over kQorvTypeU1 recurses with
        // that type's by-value record and gives 6.
        if (klass->enumType && klass->elementClass != nullptr)
            return CodeOf(klass->elementClass->byValueType);
        if (IsCoreClass(klass, "System", "Decimal"))
            return 15;
        if (IsCoreClass(klass, "System", "DateTime"))
            return 16;
        return 1;
    }
    // Among reference types other than strings, DBNull alone has its own code, 2.
    case kQorvTypeClass:
        return IsCoreClass(vm::Class::FromType(type), "System", "DBNull") ? 2 : 1;
    default:
        return 1;
    }
}

// Reads the text's length and characters directly, so the text must not be null.
std::string Utf8Of(const QorvString* text)
{
    return utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

} // namespace

// A name that does not parse is an argument error when asked to throw, else null; a name of no
// type raises System.TypeLoadException when asked to throw, else null.
QorvObject* internal_from_name(QorvString* name, bool throwOnError, bool ignoreCase)
{
    // A null name raises whatever throwOnError says; the flag governs only names that fail to
    // parse or to resolve.
    if (name == nullptr)
        RaiseArgumentNull("typeName");
    vm::QorvTypeNameParseInfo info;
    const std::string text = Utf8Of(name); // the parser keeps a view of it
    vm::TypeNameParser parser(info, text, false);
    if (!parser.Parse(true))
    {
        if (throwOnError)
            RaiseArgument("typeName", "Invalid type name");
        return nullptr;
    }
    // The lookup gets throwOnError too, but may still come back with null, which is handled below.
    const QorvType* type = vm::Class::GetTypeFromParseInfo(info, throwOnError, ignoreCase);
    if (type == nullptr)
    {
        if (throwOnError)
            vm::Exception::Raise(vm::Exception::GetTypeLoadException());
        return nullptr;
    }
    return TypeObject(type);
}

// A null type object gives 0, which CodeOf itself does not return.
int32_t GetTypeCodeInternal(QorvObject* type)
{
    return type == nullptr ? 0 : CodeOf(TypeOf(type));
}

// Turns the type objects into runtime records, then asks the class layer for the instance of the
// definition over them. Failure raises NotSupported rather than returning null.
QorvObject* MakeGenericType(QorvObject* definition, QorvArray* arguments)
{
    if (definition == nullptr)
        RaiseArgumentNull("gt");
    if (arguments == nullptr)
        RaiseArgumentNull("types");
    std::vector<const QorvType*> types;
    for (int32_t i = 0; i < arguments->maxLength; ++i)
    {
        QorvObject* argument = vm::Array::Element<QorvObject*>(arguments, static_cast<size_t>(i));
        // Checked per element because TypeOf reads through the pointer.
        if (argument == nullptr)
            RaiseArgumentNull("types");
        types.push_back(TypeOf(argument));
    }
    QorvClass* definitionClass = ClassOf(definition);
    // A class that is no generic definition is not inflated; it ends as null, like an instance
    // that cannot be made, so both reach the one error below.
    QorvClass* made = definitionClass == nullptr || !definitionClass->genericDefinition
                          ? nullptr
                          : vm::Class::GetInflatedGenericInstanceClass(definitionClass, types.data(),
                                                                       static_cast<uint32_t>(types.size()));
    if (made == nullptr)
    {
        // The names are joined only on failure. The separator is left out while the list is still
        // empty, so arguments A and B read "[A, B]".
        std::string names;
        for (const QorvType* type : types)
            names += (names.empty() ? "" : ", ") + vm::Type::GetName(type, QorvTypeNameFormat::FullName);
        // The concatenated temporary lives until the end of the full expression, so the pointer
        // from c_str() stays valid throughout the call.
        RaiseNotSupported(("Failed to construct generic type '" +
                           vm::Type::GetName(TypeOf(definition), QorvTypeNameFormat::FullName) +
                           "' with generic arguments [" + names + "] at runtime.")
                              .c_str());
    }
    return TypeObject(made);
}

// Here `a` is the possible subtype and `b` the ancestor, the reverse of type_is_assignable_from,
// where `a` is the target.
bool type_is_subtype_of(QorvObject* a, QorvObject* b, bool checkInterfaces)
{
    if (a == nullptr)
        RaiseArgumentNull("a");
    // Only a null `a` is an error; nothing is a subtype of a null `b`.
    if (b == nullptr)
        return false;
    QorvClass* klass = ClassOf(a);
    QorvClass* candidate = ClassOf(b);
    return klass != nullptr && candidate != nullptr &&
           vm::Class::IsSubclassOf(klass, candidate, checkInterfaces);
}

// Whether a value of type `b` can be stored in a location of type `a`.
bool type_is_assignable_from(QorvObject* a, QorvObject* b)
{
    // With both null, the error names "a".
    if (a == nullptr || b == nullptr)
        RaiseArgumentNull(a == nullptr ? "a" : "b");
    // Decided on the type records, since the by-ref flag lives there and the test below is given
    // classes only.
    if (TypeOf(a)->byref && !TypeOf(b)->byref)
        return false;
    QorvClass* target = ClassOf(a);
    QorvClass* source = ClassOf(b);
    return target != nullptr && source != nullptr && vm::Class::IsAssignableFrom(target, source);
}

// A null object is an instance of no type. Otherwise IsInst decides, its non-null result meaning
// yes.
bool IsInstanceOfType(QorvObject* self, QorvObject* o)
{
    QorvClass* klass = ClassOf(self);
    return o != nullptr && klass != nullptr && vm::Object::IsInst(o, klass) != nullptr;
}

// Compares the addresses of the two runtime records, not the type objects or the records'
// contents. The receiver must not be null.
bool EqualsInternal(QorvObject* self, QorvObject* type)
{
    return type != nullptr && TypeOf(self) == TypeOf(type);
}

// A non-zero rank marks an array class, whatever its number of dimensions.
bool IsArrayImpl(QorvObject* t)
{
    QorvClass* klass = ClassOf(t);
    return klass != nullptr && klass->rank != 0;
}

// True for a definition such as List<> and for an instance such as List<int>, but not for a
// reference to either. The by-ref flag must be read from the record because the class does not
// show it.
bool get_IsGenericType(QorvObject* self)
{
    const QorvClass* klass = ClassOf(self);
    return !TypeOf(self)->byref && klass != nullptr &&
           (klass->genericClass != nullptr || klass->genericDefinition);
}

// Narrower than get_IsGenericType: List<> passes, List<int> does not.
bool get_IsGenericTypeDefinition(QorvObject* self)
{
    const QorvClass* klass = ClassOf(self);
    return !TypeOf(self)->byref && klass != nullptr && klass->genericDefinition;
}

// The receiver for a generic definition, the definition of an instance, otherwise null.
QorvObject* GetGenericTypeDefinition_impl(QorvObject* self)
{
    QorvClass* klass = ClassOf(self);
    if (TypeOf(self)->byref || klass == nullptr)
        return nullptr;
    // The receiver itself is handed back, so asking a definition for its definition changes
    // nothing.
    if (klass->genericDefinition)
        return self;
    // The index selects the definition's class in the metadata; a negative one selects none, and
    // the answer is then null.
    if (klass->genericClass != nullptr && klass->genericClass->typeDefinitionIndex >= 0)
        return TypeObject(
            vm::MetadataCache::GetClassFromTypeDefinition(klass->genericClass->typeDefinitionIndex));
    return nullptr;
}

// The type object of the class of a type handle (the runtime's type record); null for none.
QorvObject* internal_from_handle(intptr_t handle)
{
    const auto* type = reinterpret_cast<const QorvType*>(handle);
    // The overload for classes is chosen here: it gives the type object of the class's by-value
    // record, and null when there is no class.
    return type == nullptr ? nullptr : TypeObject(vm::Class::FromType(type));
}

} // namespace qorv::icalls::mscorlib::System::Type
