/*
 * Answers questions about type records by switching on the record's kind, which decides which
 * member of its data is meaningful, and builds class records for generic instances on demand.
 * Questions about a generic instance go through its generic definition, looked up in the metadata
 * cache; a definition index of -1 yields no definition. An inflated class starts as a copy of
 * scalar facts from the definition, then gets its parent, declaring, element and cast classes with
 * the type arguments substituted. The metadata lock covers that construction and the list of
 * classes in progress, while finished classes are read without it.
 */
#include "Libraries/libqorv/vm/Type.h"
#include <cstring>
#include <vector>
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::vm
{

const QorvGenericParameter* Type::GetGenericParameter(const QorvType* type)
{
    if (type->type != kQorvTypeVar && type->type != kQorvTypeMVar)
        return nullptr;
    return MetadataCache::GetGenericParameter(type->data.genericParameterIndex);
}

QorvClass* Type::GetClass(const QorvType* type)
{
    // The kind is not checked, so the caller must pass a type whose data holds a type-definition
    // index.
    return MetadataCache::GetClassFromTypeDefinition(type->data.typeDefinitionIndex);
}

QorvClass* Type::GetClassOrElementClass(const QorvType* type)
{
    if (type->type == kQorvTypeSzArray)
        return Class::FromType(type->data.elementType);
    if (type->type == kQorvTypeArray)
        return Class::FromType(type->data.arrayType->elementType);
    return MetadataCache::GetClassFromTypeDefinition(type->data.typeDefinitionIndex);
}

const QorvType* Type::GetUnderlyingType(const QorvType* type)
{
    // A reference to an enum is an address, not an integer, so it is returned unchanged.
    if (type->byref)
        return type;
    if (type->type == kQorvTypeValueType)
    {
        const QorvClass* klass = GetClass(type);
        if (klass->enumType)
            return MetadataCache::GetTypeFromIndex(klass->typeDefinition->elementTypeIndex);
    }
    else if (type->type == kQorvTypeGenericInst && GenericClass::IsEnum(type->data.genericClass))
    {
        // IsEnum has already found a definition, so this lookup needs no null check.
        const QorvClass* definition = GenericClass::GetTypeDefinition(type->data.genericClass);
        return MetadataCache::GetTypeFromIndex(definition->typeDefinition->elementTypeIndex);
    }
    return type;
}

bool Type::IsReference(const QorvType* type)
{
    if (type == nullptr)
        return false;
    switch (type->type)
    {
    case kQorvTypeString:
    case kQorvTypeClass:
    case kQorvTypeArray:
    case kQorvTypeObject:
    case kQorvTypeSzArray:
        return true;
    case kQorvTypeGenericInst:
        // An instance with definition index -1 is not a value type according to IsValueType, so it
        // counts as a reference here.
        return !GenericClass::IsValueType(type->data.genericClass);
    default:
        return false;
    }
}

bool Type::IsStruct(const QorvType* type)
{
    if (type->byref)
        return false;
    switch (type->type)
    {
    case kQorvTypeValueType:
        return !GetClass(type)->enumType;
    case kQorvTypeTypedByRef:
        return true;
    case kQorvTypeGenericInst:
        return GenericClass::IsValueType(type->data.genericClass) &&
               !GenericClass::IsEnum(type->data.genericClass);
    default:
        return false;
    }
}

bool Type::IsEnum(const QorvType* type)
{
    return type->type == kQorvTypeValueType && GetClass(type)->enumType;
}

bool Type::IsGenericInstanceValueType(const QorvType* type)
{
    return type->type == kQorvTypeGenericInst && GenericClass::IsValueType(type->data.genericClass);
}

bool Type::IsMissingGenericInstance(const QorvType* type)
{
    return type->type == kQorvTypeGenericInst && type->data.genericClass->typeDefinitionIndex == -1;
}

bool Type::IsCoreSystemType(const QorvType* type, const char* name)
{
    const QorvClass* klass = Class::FromType(type);
    // The image is compared as well as the names, so a System.Decimal declared in another assembly
    // does not match.
    return klass != nullptr && klass->image != nullptr && klass->image == qorv_defaults.corlib &&
           strcmp(klass->namespaceName, "System") == 0 && strcmp(klass->name, name) == 0;
}

QorvClass* GenericClass::GetTypeDefinition(const QorvGenericClass* genericClass)
{
    if (genericClass->typeDefinitionIndex == -1)
        return nullptr;
    return MetadataCache::GetClassFromTypeDefinition(genericClass->typeDefinitionIndex);
}

bool GenericClass::IsValueType(const QorvGenericClass* genericClass)
{
    const QorvClass* definition = GetTypeDefinition(genericClass);
    return definition != nullptr && definition->valueType;
}

bool GenericClass::IsEnum(const QorvGenericClass* genericClass)
{
    const QorvClass* definition = GetTypeDefinition(genericClass);
    return definition != nullptr && definition->valueType && definition->enumType;
}

namespace
{

// Inflated classes that the thread holding the metadata lock is filling; a re-entry for the same
// generic class on that thread gets the record, other threads see it once it is published.
struct GenericClassBeingMade
{
    const QorvGenericClass* genericClass;
    QorvClass* klass;
};
std::vector<GenericClassBeingMade, utils::RuntimeAllocator<GenericClassBeingMade>>& GenericClassesBeingMade()
{
    // Allocated on first use and never deleted, so no destructor runs for it at process exit.
    static auto* list =
        new std::vector<GenericClassBeingMade, utils::RuntimeAllocator<GenericClassBeingMade>>();
    return *list;
}

} // namespace

QorvClass* GenericClass::GetClass(QorvGenericClass* genericClass)
{
    // The acquire load pairs with the release store at the end: a thread that sees the pointer
    // also sees the filled record.
    if (QorvClass* cached = __atomic_load_n(&genericClass->cachedClass, __ATOMIC_ACQUIRE))
        return cached;
    // Held until return, through FillRelatedClasses too, so the mutex must admit a re-entry by the
    // thread that owns it.
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    // Another thread may have published the class between the first load and taking the lock;
    // without this second look a duplicate record would be made.
    if (genericClass->cachedClass != nullptr)
        return genericClass->cachedClass;
    // Stops endless recursion for a class such as Node<T> : Base<Node<T>>, where resolving the
    // parent can ask for Node again. The record handed back may still lack its parent and other
    // related classes. The match is by address of the generic class.
    for (const GenericClassBeingMade& made : GenericClassesBeingMade())
        if (made.genericClass == genericClass)
            return made.klass;
    QorvClass* definition = GetTypeDefinition(genericClass);
    // Leaves before anything is allocated or listed, so cachedClass stays null.
    if (definition == nullptr)
    {
        SK_LOG_ERROR(
            "QORV encountered a managed type which it cannot convert ahead-of-time. The type uses generic "
            "or array types which are nested beyond the maximum depth which can be converted.");
        return nullptr;
    }
    // The record's size depends on the definition's vtable count.
    auto* klass =
        static_cast<QorvClass*>(MetadataCache::Calloc(1, QorvClass::RecordSize(definition->vtableCount)));
    klass->name = definition->name;
    klass->namespaceName = definition->namespaceName;
    klass->image = definition->image;
    klass->typeAttributes = definition->typeAttributes;
    klass->genericClass = genericClass;
    klass->genericContainerIndex = -1;
    auto* types = static_cast<QorvType*>(MetadataCache::Calloc(2, sizeof(QorvType)));
    types[0].type = kQorvTypeGenericInst;
    types[0].data.genericClass = genericClass;
    // The by-reference twin is copied after the kind and generic class are set, so the two differ
    // only in the byref bit.
    types[1] = types[0];
    types[1].byref = 1;
    klass->byValueType = &types[0];
    klass->thisType = &types[1];
    // Only the member counts are copied; no member tables are filled in here.
    klass->eventCount = definition->eventCount;
    klass->fieldCount = definition->fieldCount;
    klass->interfaceCount = definition->interfaceCount;
    klass->methodCount = definition->methodCount;
    klass->propertyCount = definition->propertyCount;
    klass->enumType = definition->enumType;
    klass->valueType = definition->valueType;
    klass->hasClassConstructor = definition->hasClassConstructor;
    klass->hasFinalizer = definition->hasFinalizer;
    // The class is its own element and cast class by default; FillRelatedClasses replaces both for
    // nullables and enums, so this must come first.
    klass->elementClass = klass;
    klass->castClass = klass;
    klass->threadStaticFieldsOffset = -1;
    klass->nativeSize = -1;
    klass->customAttributeIndex = definition->customAttributeIndex;
    klass->token = definition->token;
    // Listed before the related classes are resolved, so that a re-entry finds this record.
    GenericClassesBeingMade().push_back({genericClass, klass});
    FillRelatedClasses(klass, definition);
    // Nested calls remove their own entries before returning, so the last entry is this one.
    GenericClassesBeingMade().pop_back();
    __atomic_store_n(&genericClass->cachedClass, klass, __ATOMIC_RELEASE);
    return klass;
}

void GenericClass::FillRelatedClasses(QorvClass* klass, const QorvClass* definition)
{
    // The instance's type arguments: for D<T> : B<T>, the parent of D<int> inflates to B<int>.
    const QorvGenericContext* context = &klass->genericClass->context;
    const QorvTypeDefinition* d = definition->typeDefinition;
    if (d->parentIndex != -1)
        klass->parent =
            Class::FromType(Generics::InflateType(MetadataCache::GetTypeFromIndex(d->parentIndex), context));
    if (d->declaringTypeIndex != -1)
        klass->declaringClass = Class::FromType(
            Generics::InflateType(MetadataCache::GetTypeFromIndex(d->declaringTypeIndex), context));
    if (Class::IsNullable(klass))
    {
        // For Nullable<int> both become the class of int.
        klass->elementClass = Class::GetNullableArgument(klass);
        klass->castClass = klass->elementClass;
    }
    else if (klass->enumType)
    {
        klass->elementClass = definition->elementClass;
        klass->castClass = definition->elementClass;
    }
}

QorvClass* GenericContainer::GetDeclaringType(const QorvGenericContainer* container)
{
    // ownerIndex is a method index or a type-definition index depending on isMethod.
    if (container->isMethod)
        return MetadataCache::GetMethodFromDefinition(container->ownerIndex)->declaringClass;
    return MetadataCache::GetClassFromTypeDefinition(container->ownerIndex);
}

const QorvGenericParameter* GenericContainer::GetGenericParameter(const QorvGenericContainer* container,
                                                                  uint16_t index)
{
    // A container's parameters are consecutive: with a start of 40, index 1 reads parameter 41.
    // The index is not checked against a count.
    return MetadataCache::GetGenericParameter(container->genericParameterStart + index);
}

} // namespace qorv::vm
