// System.CilType: names, relatives and member lists of a type, filtered by binding flags.
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/mscorlib/System/TypeSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/String.h"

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

} // namespace qorv::icalls::mscorlib::System::CilType
