// System.CilType: names, relatives and member lists of a type, filtered by binding flags.
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include <initializer_list>
#include "Libraries/libqorv/icalls/CharTables.h"
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/mscorlib/System/TypeSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Property.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::icalls::mscorlib::System::CilType
{

namespace
{

bool Passes(uint32_t attributes, const QorvClass* owner, const QorvClass* queried, int32_t flags)
{
    return PassesBindingFlags(attributes, owner != queried, flags);
}

// ASCII letters compare without case; other bytes exactly.
bool SameName(const char* a, const char* b, bool ignoreCase)
{
    if (!ignoreCase)
        return strcmp(a, b) == 0;
    for (; *a != 0 && *b != 0; ++a, ++b)
    {
        const char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
        const char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
        if (x != y)
            return false;
    }
    return *a == *b;
}

QorvArray* ObjectArray(const char* namespaceName, const char* name, const std::vector<QorvObject*>& objects)
{
    QorvClass* element = vm::Class::FromName(qorv_defaults.corlib, namespaceName, name);
    if (element == nullptr)
        element = qorv_defaults.objectClass;
    QorvArray* array = vm::Array::NewFromElementClass(element, static_cast<int32_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        vm::Array::Element<QorvObject*>(array, i) = objects[i];
    return array;
}

} // namespace

QorvString* get_Name(QorvObject* self)
{
    const QorvType* type = TypeOf(self);
    QorvClass* klass = vm::Class::FromType(type);
    if (klass == nullptr)
        return nullptr;
    return vm::String::New(type->byref ? (std::string(klass->name) + "&").c_str() : klass->name);
}

QorvString* get_Namespace(QorvObject* self)
{
    const QorvClass* klass = ClassOf(self);
    if (klass == nullptr)
        return nullptr;
    while (klass->declaringClass != nullptr)
        klass = klass->declaringClass;
    return klass->namespaceName[0] == 0 ? nullptr : vm::String::New(klass->namespaceName);
}

QorvObject* get_BaseType(QorvObject* self)
{
    const QorvClass* klass = ClassOf(self);
    return klass == nullptr ? nullptr : TypeObject(klass->parent);
}

QorvObject* GetElementType(QorvObject* self)
{
    const QorvType* type = TypeOf(self);
    QorvClass* klass = vm::Class::FromType(type);
    if (klass == nullptr)
        return nullptr;
    if (type->byref)
        return TypeObject(klass);
    if (klass->rank != 0 || type->type == kQorvTypePtr)
        return TypeObject(klass->elementClass);
    return nullptr;
}

// Each interface of the class and its ancestors once, ordered by the identity of its class.
QorvArray* GetInterfaces(QorvObject* self)
{
    std::set<QorvClass*> interfaces;
    for (QorvClass* klass = ClassOf(self); klass != nullptr; klass = klass->parent)
    {
        vm::Class::Init(klass);
        void* cursor = nullptr;
        while (QorvClass* each = vm::Class::GetInterfaces(klass, &cursor))
            interfaces.insert(each);
    }
    std::vector<QorvObject*> objects;
    for (QorvClass* each : interfaces)
        objects.push_back(TypeObject(each));
    return ObjectArray("System", "Type", objects);
}

bool IsByRefImpl(QorvObject* self)
{
    return TypeOf(self)->byref;
}

bool IsPointerImpl(QorvObject* self)
{
    return TypeOf(self)->type == kQorvTypePtr;
}

bool IsPrimitiveImpl(QorvObject* self)
{
    const QorvType* type = TypeOf(self);
    return !type->byref && ((type->type >= kQorvTypeBoolean && type->type <= kQorvTypeR8) ||
                            type->type == kQorvTypeI || type->type == kQorvTypeU);
}

bool get_IsGenericParameter(QorvObject* self)
{
    const QorvType* type = TypeOf(self);
    return !type->byref && (type->type == kQorvTypeVar || type->type == kQorvTypeMVar);
}

// A generic parameter's owner; otherwise the enclosing class, or null.
QorvObject* get_DeclaringType(QorvObject* self)
{
    const QorvType* type = TypeOf(self);
    if (type->byref)
        return nullptr;
    QorvClass* klass = vm::Class::FromType(type);
    if (klass == nullptr)
        return nullptr;
    return TypeObject(klass->declaringClass);
}

// A definition's generic parameters or an instance's arguments, in order; otherwise none.
QorvArray* GetGenericArguments(QorvObject* self)
{
    std::vector<QorvObject*> objects;
    QorvClass* klass = ClassOf(self);
    if (klass != nullptr && klass->genericDefinition)
    {
        const QorvGenericContainer* container = vm::Class::GetGenericContainer(klass);
        for (int32_t i = 0; container != nullptr && i < container->typeArgumentCount; ++i)
            if (QorvClass* parameter = vm::Class::FromGenericParameter(
                    vm::GenericContainer::GetGenericParameter(container, static_cast<uint16_t>(i))))
                objects.push_back(TypeObject(parameter));
    }
    else if (klass != nullptr && klass->genericClass != nullptr &&
             klass->genericClass->context.classInstance != nullptr)
    {
        const QorvGenericInst* instance = klass->genericClass->context.classInstance;
        for (uint32_t i = 0; i < instance->typeArgumentCount; ++i)
            objects.push_back(TypeObject(instance->typeArguments[i]));
    }
    return ObjectArray("System", "Type", objects);
}

// Reflection's form, the full name or the assembly-qualified name; null when empty, and null for
// the full name of a generic parameter.
QorvString* getFullName(QorvObject* self, bool fullName, bool assemblyQualified)
{
    const QorvType* type = TypeOf(self);
    QorvTypeNameFormat format = QorvTypeNameFormat::Reflection;
    if (fullName)
        format = assemblyQualified ? QorvTypeNameFormat::AssemblyQualified : QorvTypeNameFormat::FullName;
    if (fullName && (type->type == kQorvTypeVar || type->type == kQorvTypeMVar))
        return nullptr;
    const std::string name = vm::Type::GetName(type, format);
    return name.empty() ? nullptr : vm::String::New(name.c_str());
}

int32_t GetAttributeFlagsImpl(QorvObject* self)
{
    const QorvClass* klass = ClassOf(self);
    return klass == nullptr ? 0 : static_cast<int32_t>(klass->typeAttributes);
}

// The first field of the class, then of its ancestors, that passes the flags and has the name.
QorvObject* GetField(QorvObject* self, QorvString* name, int32_t flags)
{
    if (name == nullptr)
        RaiseArgumentNull("name");
    QorvClass* queried = ClassOf(self);
    if (TypeOf(self)->byref || queried == nullptr)
        return nullptr;
    const std::string wanted = utils::StringUtils::Utf16ToUtf8(name->chars, name->length);
    for (QorvClass* klass = queried; klass != nullptr; klass = klass->parent)
    {
        vm::Class::Init(klass);
        void* cursor = nullptr;
        while (QorvField* field = vm::Class::GetFields(klass, &cursor))
            if (Passes(field->type->attrs, klass, queried, flags) &&
                SameName(field->name, wanted.c_str(), (flags & kBindingIgnoreCase) != 0))
                return reinterpret_cast<QorvObject*>(vm::Reflection::GetFieldObject(queried, field));
        if (flags & kBindingDeclaredOnly)
            break;
    }
    return nullptr;
}

QorvArray* GetFields_internal(QorvObject* self, int32_t flags, QorvObject* reflectedType)
{
    std::vector<QorvObject*> objects;
    QorvClass* queried = reflectedType == nullptr ? nullptr : ClassOf(reflectedType);
    if ((flags & (kBindingInstance | kBindingStatic)) != 0 && !TypeOf(self)->byref && queried != nullptr)
        for (QorvClass* klass = queried; klass != nullptr; klass = klass->parent)
        {
            vm::Class::Init(klass);
            void* cursor = nullptr;
            while (QorvField* field = vm::Class::GetFields(klass, &cursor))
                if (Passes(field->type->attrs, klass, queried, flags))
                    objects.push_back(
                        reinterpret_cast<QorvObject*>(vm::Reflection::GetFieldObject(klass, field)));
            if (flags & kBindingDeclaredOnly)
                break;
        }
    return ObjectArray("System.Reflection", "FieldInfo", objects);
}

// Methods from the most derived class up; an override hides the methods it overrides.
QorvArray* GetMethodsByName(QorvObject* self, QorvString* name, int32_t flags, bool ignoreCase,
                            QorvObject* reflectedType)
{
    std::vector<QorvObject*> objects;
    QorvClass* queried = reflectedType == nullptr ? nullptr : ClassOf(reflectedType);
    const std::string wanted =
        name == nullptr ? std::string() : utils::StringUtils::Utf16ToUtf8(name->chars, name->length);
    if ((flags & (kBindingInstance | kBindingStatic)) != 0 && !TypeOf(self)->byref && queried != nullptr)
    {
        std::vector<bool> seenSlots(65535, false);
        for (QorvClass* klass = queried; klass != nullptr; klass = klass->parent)
        {
            vm::Class::Init(klass);
            void* cursor = nullptr;
            while (const QorvMethod* method = vm::Class::GetMethods(klass, &cursor))
            {
                if ((method->flags & kMethodAttributeRTSpecialName) &&
                    (strcmp(method->name, ".ctor") == 0 || strcmp(method->name, ".cctor") == 0))
                    continue;
                if (!Passes(method->flags, klass, queried, flags))
                    continue;
                if (name != nullptr && !SameName(method->name, wanted.c_str(), ignoreCase))
                    continue;
                if (method->flags & kMethodAttributeVirtual)
                {
                    if (method->slot < seenSlots.size())
                    {
                        if (seenSlots[method->slot])
                            continue;
                        seenSlots[method->slot] = true;
                    }
                }
                objects.push_back(
                    reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(method, queried)));
            }
            if (flags & kBindingDeclaredOnly)
                break;
        }
    }
    return ObjectArray("System.Reflection", "MethodInfo", objects);
}

// The receiver class's own constructors (instance and class constructors) that pass the access and
// static parts of the flags, reflected on the reflected type's class.
QorvArray* GetConstructors_internal(QorvObject* self, int32_t flags, QorvObject* reflectedType)
{
    std::vector<QorvObject*> objects;
    QorvClass* klass = ClassOf(self);
    QorvClass* reflected = reflectedType == nullptr ? klass : ClassOf(reflectedType);
    if (!TypeOf(self)->byref && klass != nullptr)
    {
        vm::Class::Init(klass);
        void* cursor = nullptr;
        while (const QorvMethod* method = vm::Class::GetMethods(klass, &cursor))
        {
            if (strcmp(method->name, ".ctor") != 0 && strcmp(method->name, ".cctor") != 0)
                continue;
            if (PassesBindingFlags(method->flags, false, flags))
                objects.push_back(
                    reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(method, reflected)));
        }
    }
    return ObjectArray("System.Reflection", "ConstructorInfo", objects);
}

namespace
{

// The attribute bits a property or event is filtered by: access and the static bit of its first
// accessor present (getter, then setter; add, remove, then raise), public when any of them is
// public, private only when every present one is.
uint32_t AccessorAttributes(std::initializer_list<const QorvMethod*> accessors)
{
    constexpr uint32_t kAccessMask = 0x7, kPrivate = 1, kPublic = 6, kStatic = 0x10;
    const QorvMethod* first = nullptr;
    bool anyPublic = false, allPrivate = true;
    for (const QorvMethod* accessor : accessors)
    {
        if (accessor == nullptr)
            continue;
        if (first == nullptr)
            first = accessor;
        const uint32_t access = accessor->flags & kAccessMask;
        anyPublic = anyPublic || access == kPublic;
        allPrivate = allPrivate && access == kPrivate;
    }
    if (first == nullptr)
        return kPrivate;
    const uint32_t access = anyPublic ? kPublic : allPrivate ? kPrivate : (first->flags & kAccessMask);
    return access | (first->flags & kStatic);
}

// Names compared exactly, or after lowering every UTF-16 unit through the character tables.
bool SameMemberName(const char* name, const std::u16string& wanted, const std::string& wantedUtf8,
                    bool ignoreCase)
{
    if (!ignoreCase)
        return strcmp(name, wantedUtf8.c_str()) == 0;
    const std::u16string units = utils::StringUtils::Utf8ToUtf16(name, static_cast<uint32_t>(strlen(name)));
    if (units.size() != wanted.size())
        return false;
    for (size_t i = 0; i < units.size(); ++i)
        if (tables::ToLower(units[i]) != tables::ToLower(wanted[i]))
            return false;
    return true;
}

} // namespace

// Properties from the most derived class up; a property hides a base property of the same name and
// index parameters.
QorvArray* GetPropertiesByName(QorvObject* self, QorvString* name, int32_t flags, bool ignoreCase,
                               QorvObject* reflectedType)
{
    std::vector<QorvObject*> objects;
    std::vector<const QorvProperty*> collected;
    QorvClass* queried = reflectedType == nullptr ? nullptr : ClassOf(reflectedType);
    const std::u16string wanted =
        name == nullptr ? std::u16string() : std::u16string(name->chars, name->chars + name->length);
    const std::string wantedUtf8 = utils::StringUtils::Utf16ToUtf8(wanted);
    if ((flags & (kBindingInstance | kBindingStatic)) != 0 && !TypeOf(self)->byref && queried != nullptr)
        for (QorvClass* klass = queried; klass != nullptr; klass = klass->parent)
        {
            vm::Class::Init(klass);
            void* cursor = nullptr;
            while (const QorvProperty* property = vm::Class::GetProperties(klass, &cursor))
            {
                if (!Passes(AccessorAttributes({property->getMethod, property->setMethod}), klass, queried,
                            flags))
                    continue;
                if (name != nullptr && !SameMemberName(property->name, wanted, wantedUtf8, ignoreCase))
                    continue;
                bool hidden = false;
                for (const QorvProperty* earlier : collected)
                    if (strcmp(earlier->name, property->name) == 0 &&
                        vm::Property::HasSameIndexSignature(earlier, property))
                    {
                        hidden = true;
                        break;
                    }
                if (hidden)
                    continue;
                collected.push_back(property);
                objects.push_back(
                    reinterpret_cast<QorvObject*>(vm::Reflection::GetPropertyObject(queried, property)));
            }
            if (flags & kBindingDeclaredOnly)
                break;
        }
    return ObjectArray("System.Reflection", "PropertyInfo", objects);
}

// The first event of the class, then of its ancestors, that passes the flags and has the name.
QorvObject* GetEvent(QorvObject* self, QorvString* name, int32_t flags)
{
    if (name == nullptr)
        RaiseArgumentNull("name");
    QorvClass* queried = ClassOf(self);
    if ((flags & (kBindingInstance | kBindingStatic)) == 0 || TypeOf(self)->byref || queried == nullptr)
        return nullptr;
    const std::u16string wanted(name->chars, name->chars + name->length);
    const std::string wantedUtf8 = utils::StringUtils::Utf16ToUtf8(wanted);
    for (QorvClass* klass = queried; klass != nullptr; klass = klass->parent)
    {
        vm::Class::Init(klass);
        void* cursor = nullptr;
        while (const QorvEvent* event = vm::Class::GetEvents(klass, &cursor))
            if (Passes(AccessorAttributes({event->addMethod, event->removeMethod, event->raiseMethod}), klass,
                       queried, flags) &&
                SameMemberName(event->name, wanted, wantedUtf8, (flags & kBindingIgnoreCase) != 0))
                return reinterpret_cast<QorvObject*>(vm::Reflection::GetEventObject(queried, event));
        if (flags & kBindingDeclaredOnly)
            break;
    }
    return nullptr;
}

QorvObject* get_Assembly(QorvObject* self)
{
    const QorvClass* klass = ClassOf(self);
    if (klass == nullptr || klass->image == nullptr)
        return nullptr;
    return reinterpret_cast<QorvObject*>(vm::Reflection::GetAssemblyObject(
        vm::MetadataCache::GetAssemblyFromIndex(klass->image->assemblyIndex)));
}

QorvObject* get_Module(QorvObject* self)
{
    const QorvClass* klass = ClassOf(self);
    if (klass == nullptr || klass->image == nullptr)
        return nullptr;
    return reinterpret_cast<QorvObject*>(vm::Reflection::GetModuleObject(klass->image));
}

} // namespace qorv::icalls::mscorlib::System::CilType
