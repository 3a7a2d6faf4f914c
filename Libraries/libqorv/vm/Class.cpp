/*
 * Turns metadata types into runtime class records (QorvClass) and fills those records in on first
 * use. FromType picks a class from a type's element code, recursing through array and pointer
 * elements. Init takes the metadata lock and hands over to InitLocked, which runs the Setup steps
 * in a fixed order, since later steps read what earlier ones stored: accessors index the method
 * table, and the finaliser search reads the vtable. An inflated class reads its definition's
 * metadata and substitutes its own generic context. Finished work is marked by an array pointer or
 * a flag bit written with release order, so a repeated step finds it and returns.
 */
#include "Libraries/libqorv/vm/Class.h"
#include <atomic>
#include <cstring>
#include <string>
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::vm
{

namespace
{

// Raised once per completed InitLocked run. Relaxed order is enough because no other data is read
// on the strength of this number.
std::atomic<uint64_t> g_InitializedClassCount{0};
// Stays -1 until InitLocked has finished the vtable of the object class and found the slot there.
std::atomic<int32_t> g_FinalizerSlot{-1};

// Asks for at least one element, so a count of zero, such as a method without parameters, still
// requests a real block of memory.
template <class T> T* AllocateArray(size_t count)
{
    return static_cast<T*>(MetadataCache::Calloc(count > 0 ? count : 1, sizeof(T)));
}

// The generic definition's class of an inflated class.
QorvClass* DefinitionOf(const QorvClass* klass)
{
    return GenericClass::GetTypeDefinition(klass->genericClass);
}

// Valid only for an inflated class, because genericClass is dereferenced without a test. The
// result points into the generic class record and is not a copy.
const QorvGenericContext* ContextOf(const QorvClass* klass)
{
    return &klass->genericClass->context;
}

// The acquire load pairs with the release writes in SetFlag and ClearFlag: a thread that sees a
// bit set also sees what was written to the class before the bit.
bool HasFlag(const QorvClass* klass, uint16_t flag)
{
    return (__atomic_load_n(&klass->flagBits, __ATOMIC_ACQUIRE) & flag) != 0;
}

// Flags change after publication only through these, under the metadata lock.
void SetFlag(QorvClass* klass, uint16_t flag)
{
    // An atomic read-modify-write, so changing one bit never loses another bit of the shared flag
    // word.
    __atomic_or_fetch(&klass->flagBits, flag, __ATOMIC_RELEASE);
}

void ClearFlag(QorvClass* klass, uint16_t flag)
{
    __atomic_and_fetch(&klass->flagBits, static_cast<uint16_t>(~flag), __ATOMIC_RELEASE);
}

// The caller must hold the metadata lock. Declared early because Class::Init calls it before its
// body appears in the reopened unnamed namespace below.
bool InitLocked(QorvClass* klass);

} // namespace

// Looks only at the element code and its payload. A null type gives null, and an element without a
// class makes the enclosing array or pointer null too. For a vector of vectors of I4 the calls
// descend twice to int32Class, then GetArrayClass wraps it twice on the way back.
QorvClass* Class::FromType(const QorvType* type)
{
    if (type == nullptr)
        return nullptr;
    switch (type->type)
    {
    case kQorvTypeVoid:
        return qorv_defaults.voidClass;
    case kQorvTypeBoolean:
        return qorv_defaults.booleanClass;
    case kQorvTypeChar:
        return qorv_defaults.charClass;
    case kQorvTypeI1:
        return qorv_defaults.sbyteClass;
    case kQorvTypeU1:
        return qorv_defaults.byteClass;
    case kQorvTypeI2:
        return qorv_defaults.int16Class;
    case kQorvTypeU2:
        return qorv_defaults.uint16Class;
    case kQorvTypeI4:
        return qorv_defaults.int32Class;
    case kQorvTypeU4:
        return qorv_defaults.uint32Class;
    case kQorvTypeI8:
        return qorv_defaults.int64Class;
    case kQorvTypeU8:
        return qorv_defaults.uint64Class;
    case kQorvTypeR4:
        return qorv_defaults.singleClass;
    case kQorvTypeR8:
        return qorv_defaults.doubleClass;
    case kQorvTypeString:
        return qorv_defaults.stringClass;
    case kQorvTypeTypedByRef:
        return qorv_defaults.typedReferenceClass;
    case kQorvTypeI:
        return qorv_defaults.intPtrClass;
    case kQorvTypeU:
        return qorv_defaults.uintPtrClass;
    case kQorvTypeObject:
        return qorv_defaults.objectClass;
    case kQorvTypeValueType:
    case kQorvTypeClass:
        return MetadataCache::GetClassFromTypeDefinition(type->data.typeDefinitionIndex);
    case kQorvTypeGenericInst:
        return GenericClass::GetClass(type->data.genericClass);
    case kQorvTypeSzArray:
    {
        QorvClass* element = FromType(type->data.elementType);
        return element != nullptr ? ArrayClasses::GetArrayClass(element, 1, false) : nullptr;
    }
    // Takes the rank from the array record and passes true as the last argument, where the vector
    // case passes rank 1 and false. A rank-1 type with this code is therefore requested
    // differently from a vector.
    case kQorvTypeArray:
    {
        QorvClass* element = FromType(type->data.arrayType->elementType);
        return element != nullptr ? ArrayClasses::GetArrayClass(element, type->data.arrayType->rank, true)
                                  : nullptr;
    }
    case kQorvTypePtr:
    {
        QorvClass* element = FromType(type->data.elementType);
        return element != nullptr ? GetPtrClass(element) : nullptr;
    }
    case kQorvTypeVar:
    case kQorvTypeMVar:
    {
        const QorvGenericParameter* parameter = Type::GetGenericParameter(type);
        return parameter != nullptr ? FromGenericParameter(parameter) : nullptr;
    }
    default:
        return nullptr; // BYREF, FNPTR and the codes without a class
    }
}

QorvClass* Class::FromName(const QorvImage* image, const char* namespaceName, const char* name)
{
    return Image::ClassFromName(image, namespaceName, name);
}

const char* Class::GetAssemblyName(const QorvClass* klass)
{
    return klass->image != nullptr ? klass->image->name : nullptr;
}

const QorvType* Class::GetElementType(const QorvClass* klass)
{
    return klass->elementClass == klass ? nullptr : klass->elementClass->byValueType;
}

// A generic parameter has no interface attribute, so it is recognised by its VAR or MVAR element
// code. A class without a by-value type is simply not one.
bool Class::IsInterface(const QorvClass* klass)
{
    if (klass->typeAttributes & kTypeAttributeInterface)
        return true;
    const QorvType* type = klass->byValueType;
    return type != nullptr && (type->type == kQorvTypeVar || type->type == kQorvTypeMVar);
}

// Compares definition indices, so every instance matches whatever its argument. The test of the
// default class keeps the answer false while that class is not yet recorded.
bool Class::IsNullable(const QorvClass* klass)
{
    return klass->genericClass != nullptr && qorv_defaults.genericNullableClass != nullptr &&
           klass->genericClass->typeDefinitionIndex ==
               MetadataCache::GetTypeDefinitionIndex(qorv_defaults.genericNullableClass);
}

// Call only when IsNullable holds: the generic class, its class instance and the first type
// argument are all read without a test.
QorvClass* Class::GetNullableArgument(const QorvClass* klass)
{
    return FromType(klass->genericClass->context.classInstance->typeArguments[0]);
}

const QorvGenericContainer* Class::GetGenericContainer(const QorvClass* klass)
{
    return MetadataCache::GetGenericContainer(klass->genericContainerIndex);
}

uint32_t Class::GetValueSize(const QorvClass* klass)
{
    const QorvType* type = klass->byValueType;
    // Each pass either returns a size or replaces the type with a simpler one and looks again. An
    // enum stored as I4 first arrives as VALUETYPE, is replaced by its underlying type, and
    // returns 4 on the second pass.
    for (;;)
    {
        switch (type->type)
        {
        case kQorvTypeVoid:
            return 0;
        case kQorvTypeBoolean:
        case kQorvTypeI1:
        case kQorvTypeU1:
            return 1;
        case kQorvTypeChar:
        case kQorvTypeI2:
        case kQorvTypeU2:
            return 2;
        case kQorvTypeI4:
        case kQorvTypeU4:
        case kQorvTypeR4:
            return 4;
        case kQorvTypeI8:
        case kQorvTypeU8:
        case kQorvTypeR8:
            return 8;
        case kQorvTypeValueType:
        {
            const QorvClass* valueClass =
                MetadataCache::GetClassFromTypeDefinition(type->data.typeDefinitionIndex);
            // instanceSize counts the object header of a boxed value, which a value stored inline
            // in a field or element does not have.
            if (!valueClass->enumType)
                return valueClass->instanceSize - kObjectHeaderSize;
            type = MetadataCache::GetTypeFromIndex(valueClass->typeDefinition->elementTypeIndex);
            continue;
        }
        case kQorvTypeGenericInst:
        {
            // A struct instance takes the size of its own layout, which its type arguments decide;
            // its definition's size (parameters counted as references) would be too small.
            QorvGenericClass* genericClass = type->data.genericClass;
            const QorvClass* definition = GenericClass::GetTypeDefinition(genericClass);
            if (definition != nullptr && definition->valueType && !definition->enumType)
            {
                QorvClass* instance = GenericClass::GetClass(genericClass);
                if (instance == nullptr)
                    return 0xFFFFFFFFu;
                // The layout of an inflated struct comes from SetupFields, so it has to run before
                // instanceSize is read. Full Init is not needed for the size.
                Class::SetupFields(instance);
                return instance->instanceSize - kObjectHeaderSize;
            }
            if (definition == nullptr)
                return 0xFFFFFFFFu;
            // Reached by generic reference types and by enums with a generic instance type. The
            // definition's own type then decides: a CLASS code ends in the pointer-size case, an
            // enum goes through its underlying type.
            type = definition->byValueType;
            continue;
        }
        case kQorvTypeEnd:
        case kQorvTypeByRef:
        case kQorvTypeTypedByRef:
        case 0x17:
        case 0x1a:
        case kQorvTypeFnPtr:
            return 0xFFFFFFFFu;
        default:
            if (type->type > kQorvTypeMVar)
                return 0xFFFFFFFFu;
            return kPointerSize; // STRING, PTR, CLASS, VAR, ARRAY, I, U, OBJECT, SZARRAY, MVAR
        }
    }
}

// Unlike GetValueSize, this measures the body of the object even for a reference type, where
// GetValueSize answers one pointer.
uint32_t Class::GetValueSizeAndAlignment(QorvClass* klass, uint32_t* alignment)
{
    // The pending flag lets code reached from the class's own set-up read the size without
    // entering Init again. Init itself returns quickly for a finished class.
    if (!HasFlag(klass, kClassInitPending))
        Init(klass);
    if (alignment != nullptr)
        *alignment = klass->minimumAlignment;
    return klass->instanceSize - kObjectHeaderSize;
}

bool Class::Init(QorvClass* klass)
{
    if (HasFlag(klass, kClassInitialized))
        return true;
    // The mutex has to be recursive: InitLocked calls Setup steps that take the same lock, and
    // some of those call Init for an element class.
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    return InitLocked(klass);
}

namespace
{

// Returns false when the base, the hierarchy or the fields cannot be set up. The pending flag is
// cleared on those paths and finished steps keep their results, so a later call repeats only what
// is still undone.
bool InitLocked(QorvClass* klass)
{
    // Tested again under the lock, because another thread may have completed the class while this
    // one waited in Init.
    if (HasFlag(klass, kClassInitialized))
        return true;
    SetFlag(klass, kClassInitPending);
    ++klass->setupDepth;
    QorvClass* definition = klass->genericClass != nullptr ? DefinitionOf(klass) : nullptr;
    // The definition goes first because the steps below copy from it: inflated methods, for
    // example, are made from the definition's method table.
    if (definition != nullptr)
        InitLocked(definition);
    if (klass->rank != 0 && !HasFlag(klass->elementClass, kClassInitialized))
        InitLocked(klass->elementClass);
    Class::SetupInterfaces(klass);
    // A class cannot be completed without its base. A base that is already initialized skips the
    // recursive call.
    if (klass->parent != nullptr && !HasFlag(klass->parent, kClassInitialized) && !InitLocked(klass->parent))
    {
        ClearFlag(klass, kClassInitPending);
        return false;
    }
    Class::SetupMethods(klass);
    if (!Class::SetupTypeHierarchy(klass))
    {
        ClearFlag(klass, kClassInitPending);
        return false;
    }
    Class::SetupVTable(klass);
    Class::SetupFields(klass);
    // SetupFields returns nothing, so its flag is the only sign of whether it succeeded.
    if (!HasFlag(klass, kClassFieldsSetUp))
    {
        ClearFlag(klass, kClassInitPending);
        return false;
    }
    Class::SetupEvents(klass);
    Class::SetupProperties(klass);
    if (klass->genericClass == nullptr)
        Class::SetupNestedTypes(klass);
    if (klass == qorv_defaults.objectClass)
    {
        // Relies on SetupVTable having filled the slots. Slots may hold no method, hence the null
        // test, and if several methods carry the name the highest slot is kept.
        for (uint16_t i = 0; i < klass->vtableCount; ++i)
        {
            const QorvMethod* method = klass->VTable()[i].method;
            if (method != nullptr && strcmp(method->name, "Finalize") == 0)
                g_FinalizerSlot.store(i);
        }
    }
    // Runs after SetupFields, which determines which instances hold references. A generic
    // definition is skipped.
    if (!klass->genericDefinition)
        Class::SetupGCDescriptor(klass);
    // setupDepth was raised on entry, so a first run compares 1 with the limit of 6. At 7 the
    // context is left out, yet the class still completes. The null test keeps a context that was
    // built earlier.
    if (definition != nullptr && klass->setupDepth <= Class::kMaxGenericContextSetupDepth &&
        klass->genericContextData == nullptr)
    {
        const QorvTypeDefinition* d = definition->typeDefinition;
        klass->genericContextData = Generics::BuildRuntimeContext(
            d->genericContextStart, static_cast<int16_t>(d->genericContextCount & 0xFFFF),
            &klass->genericClass->context);
    }
    // Between these two writes a reader without the lock sees neither flag. Init then sends it to
    // the lock, where it waits until the initialized flag is in place.
    ClearFlag(klass, kClassInitPending);
    SetFlag(klass, kClassInitialized); // last: readers test it without the lock
    g_InitializedClassCount.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// Builds one method record of a class that is not inflated from its metadata definition. Inflated
// classes get theirs from Generics::InflateMethod instead, starting from records made here.
QorvMethod* MakeMethod(QorvClass* klass, int32_t definitionIndex)
{
    const QorvMethodDefinition& d = *MetadataCache::GetMethodDefinition(definitionIndex);
    auto* method = AllocateArray<QorvMethod>(1);
    method->name = MetadataCache::GetString(d.nameIndex);
    method->methodPointer = MetadataCache::GetMethodPointer(d.methodIndex);
    method->invoker = MetadataCache::GetInvoker(d.invokerIndex);
    method->declaringClass = klass;
    method->returnType = MetadataCache::GetTypeFromIndex(d.returnType);
    auto* parameters = AllocateArray<QorvParameter>(d.parameterCount);
    for (uint16_t p = 0; p < d.parameterCount; ++p)
    {
        const QorvParameterDefinition& pd = *MetadataCache::GetParameter(d.parameterStart + p);
        parameters[p].name = MetadataCache::GetString(pd.nameIndex);
        parameters[p].position = p;
        parameters[p].token = pd.token;
        parameters[p].customAttributeIndex = pd.customAttributeIndex;
        parameters[p].parameterType = MetadataCache::GetTypeFromIndex(pd.typeIndex);
    }
    method->parameters = parameters;
    method->customAttributeIndex = d.customAttributeIndex;
    method->token = d.token;
    method->flags = d.flags;
    method->implFlags = d.iflags;
    method->slot = d.slot;
    method->parameterCount = static_cast<uint8_t>(d.parameterCount);
    // d is a reference to the record returned by the metadata cache, so this stores that record's
    // address and not that of a local copy.
    method->definition = &d;
    // An index of -1 means the method has no type parameters of its own. Otherwise genericData
    // holds the generic container, whereas for an inflated method SetupVTable reads the same field
    // as a QorvGenericMethod.
    if (d.genericContainerIndex != -1)
    {
        method->genericData = MetadataCache::GetGenericContainer(d.genericContainerIndex);
        method->isGeneric = 1;
    }
    return method;
}

} // namespace

void Class::SetupMethods(QorvClass* klass)
{
    // A class without methods has nothing to publish and returns here each time. An array passes
    // even with a count of zero, because its methods are produced along with its vtable.
    if (__atomic_load_n(&klass->methods, __ATOMIC_ACQUIRE) != nullptr ||
        (klass->methodCount == 0 && klass->rank == 0))
        return;
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    if (klass->methods != nullptr)
        return;
    if (klass->rank != 0)
    {
        // An array's methods come with its vtable.
        Class::Init(klass->elementClass);
        SetupVTable(klass);
        return;
    }
    auto** methods = AllocateArray<const QorvMethod*>(klass->methodCount);
    if (klass->genericClass != nullptr)
    {
        QorvClass* definition = DefinitionOf(klass);
        // The definition's table must exist before its entries are inflated. Position i stays the
        // same in both tables, which lets property and event indices from the definition select
        // the inflated method.
        SetupMethods(definition);
        for (uint16_t i = 0; i < klass->methodCount; ++i)
            methods[i] = Generics::InflateMethod(definition->methods[i], ContextOf(klass));
    }
    else if (klass->typeDefinition != nullptr)
    {
        for (uint16_t i = 0; i < klass->methodCount; ++i)
            methods[i] = MakeMethod(klass, klass->typeDefinition->methodStart + i);
    }
    // Published only after the last entry is written, so a reader whose acquire load finds the
    // pointer can use the whole table.
    __atomic_store_n(&klass->methods, methods, __ATOMIC_RELEASE);
}

bool Class::SetupTypeHierarchy(QorvClass* klass)
{
    // A published hierarchy is final (its depth is written before the release store below):
    // casts and subclass tests on a set-up class take no lock.
    if (__atomic_load_n(&klass->typeHierarchy, __ATOMIC_ACQUIRE) != nullptr)
        return true;
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    if (klass->typeHierarchy != nullptr)
        return true;
    // Depth counts the class itself: a root has 1, its direct subclass 2, and a class below that
    // 3.
    uint8_t depth = 1;
    if (klass->parent != nullptr)
    {
        // The depth is one byte: a chain longer than it holds (hostile metadata) is refused
        // instead of wrapping to a hierarchy of no classes.
        if (!SetupTypeHierarchy(klass->parent))
        {
            klass->hierarchyDepth = 0; // refused with its base, which logged why
            return false;
        }
        if (klass->parent->hierarchyDepth >= kMaxHierarchyDepth)
        {
            const std::string message = std::string("The class '") +
                                        (klass->name != nullptr ? klass->name : "<unnamed>") +
                                        "' derives through more than " + std::to_string(kMaxHierarchyDepth) +
                                        " classes and is refused.";
            SK_LOG_ERROR(message.c_str());
            // typeHierarchy stays null, so a later call does not take the early return but reaches
            // this refusal, and its log entry, again.
            klass->hierarchyDepth = 0;
            return false;
        }
        depth = klass->parent->hierarchyDepth + 1;
    }
    // Copies the base's chain and appends the class. For Root, Base and Derived, the table of
    // Derived is [Root, Base, Derived] with depth 3, so an ancestor of depth n sits at index n -
    // 1.
    auto** hierarchy = AllocateArray<QorvClass*>(depth);
    for (uint8_t i = 0; i + 1 < depth; ++i)
        hierarchy[i] = klass->parent->typeHierarchy[i];
    hierarchy[depth - 1] = klass;
    klass->hierarchyDepth = depth;
    __atomic_store_n(&klass->typeHierarchy, hierarchy, __ATOMIC_RELEASE);
    return true;
}

void Class::SetupInterfaces(QorvClass* klass)
{
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    // Doubles as the check for finished work, made under the lock. For an array the list is left
    // entirely to ArrayClasses.
    if (klass->interfaceCount == 0 || klass->implementedInterfaces != nullptr)
        return;
    if (klass->rank != 0)
    {
        ArrayClasses::SetupInterfaces(klass);
        return;
    }
    auto** interfaces = AllocateArray<QorvClass*>(klass->interfaceCount);
    if (klass->genericClass != nullptr)
    {
        const QorvTypeDefinition* d = DefinitionOf(klass)->typeDefinition;
        for (uint16_t i = 0; i < klass->interfaceCount; ++i)
        {
            const QorvType* type =
                MetadataCache::GetTypeFromIndex(MetadataCache::GetInterface(d->interfacesStart + i));
            // The definition names its interfaces in terms of its own parameters. If it declares
            // an interface over T and this class was made for Int32, the entry becomes that
            // interface over Int32.
            interfaces[i] = FromType(Generics::InflateType(type, ContextOf(klass)));
        }
    }
    else if (klass->typeDefinition != nullptr)
    {
        for (uint16_t i = 0; i < klass->interfaceCount; ++i)
            interfaces[i] = MetadataCache::GetClassFromTypeIndex(
                MetadataCache::GetInterface(klass->typeDefinition->interfacesStart + i));
    }
    __atomic_store_n(&klass->implementedInterfaces, interfaces, __ATOMIC_RELEASE);
}

void Class::SetupNestedTypes(QorvClass* klass)
{
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    // Needs the class's own type definition for the start of its nested range. InitLocked does not
    // call this step for inflated classes.
    if (klass->nestedTypeCount == 0 || klass->nestedTypes != nullptr || klass->typeDefinition == nullptr)
        return;
    auto** nested = AllocateArray<QorvClass*>(klass->nestedTypeCount);
    for (uint16_t i = 0; i < klass->nestedTypeCount; ++i)
        nested[i] = MetadataCache::GetClassFromTypeDefinition(
            MetadataCache::GetNestedType(klass->typeDefinition->nestedTypesStart + i));
    __atomic_store_n(&klass->nestedTypes, nested, __ATOMIC_RELEASE);
}

void Class::SetupProperties(QorvClass* klass)
{
    if (klass->propertyCount == 0 || __atomic_load_n(&klass->properties, __ATOMIC_ACQUIRE) != nullptr)
        return;
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    if (klass->properties != nullptr)
        return;
    // The accessors below are looked up in klass->methods, so the method table has to be there
    // first. The nested lock is fine because the mutex is recursive.
    SetupMethods(klass);
    const QorvClass* definitionClass = klass->genericClass != nullptr ? DefinitionOf(klass) : klass;
    const QorvTypeDefinition* d = definitionClass->typeDefinition;
    auto* properties = AllocateArray<QorvProperty>(klass->propertyCount);
    for (uint16_t i = 0; i < klass->propertyCount; ++i)
    {
        const QorvPropertyDefinition& pd = *MetadataCache::GetProperty(d->propertyStart + i);
        QorvProperty& p = properties[i];
        p.parent = klass;
        p.name = MetadataCache::GetString(pd.nameIndex);
        // The index counts from the start of the class's own methods, with -1 for a missing
        // accessor: 2 selects methods[2]. The record comes from the definition but the table from
        // this class, so an inflated class gets inflated accessors.
        p.getMethod = pd.get != -1 ? klass->methods[pd.get] : nullptr;
        p.setMethod = pd.set != -1 ? klass->methods[pd.set] : nullptr;
        p.attributes = pd.attrs;
        p.customAttributeIndex = pd.customAttributeIndex;
        p.token = pd.token;
    }
    __atomic_store_n(&klass->properties, properties, __ATOMIC_RELEASE);
}

void Class::SetupEvents(QorvClass* klass)
{
    if (klass->eventCount == 0 || __atomic_load_n(&klass->events, __ATOMIC_ACQUIRE) != nullptr)
        return;
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    if (klass->events != nullptr)
        return;
    // Required before the loop, which resolves add, remove and raise through the method table by
    // class-relative index.
    SetupMethods(klass);
    const bool inflated = klass->genericClass != nullptr;
    const QorvClass* definitionClass = inflated ? DefinitionOf(klass) : klass;
    const QorvTypeDefinition* d = definitionClass->typeDefinition;
    auto* events = AllocateArray<QorvEvent>(klass->eventCount);
    for (uint16_t i = 0; i < klass->eventCount; ++i)
    {
        const QorvEventDefinition& ed = *MetadataCache::GetEvent(d->eventStart + i);
        QorvEvent& e = events[i];
        e.name = MetadataCache::GetString(ed.nameIndex);
        e.eventType = MetadataCache::GetTypeFromIndex(ed.typeIndex);
        // The definition's event type may mention its type parameters, so an inflated class
        // substitutes its own arguments.
        if (inflated)
            e.eventType = Generics::InflateType(e.eventType, ContextOf(klass));
        e.parent = klass;
        e.addMethod = ed.add != -1 ? klass->methods[ed.add] : nullptr;
        e.removeMethod = ed.remove != -1 ? klass->methods[ed.remove] : nullptr;
        e.raiseMethod = ed.raise != -1 ? klass->methods[ed.raise] : nullptr;
        e.customAttributeIndex = ed.customAttributeIndex;
        e.token = ed.token;
    }
    __atomic_store_n(&klass->events, events, __ATOMIC_RELEASE);
}

// Fills the interface offset table and then the slots. Slots are written in place in the class
// record, so a flag rather than a table pointer marks the step as done.
void Class::SetupVTable(QorvClass* klass)
{
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    if (HasFlag(klass, kClassVTableSetUp))
        return;
    if (klass->rank != 0)
    {
        Class::Init(klass->elementClass);
        ArrayClasses::SetupVTable(klass);
        SetFlag(klass, kClassVTableSetUp);
        return;
    }
    const bool inflated = klass->genericClass != nullptr;
    const QorvClass* definitionClass = inflated ? DefinitionOf(klass) : klass;
    const QorvTypeDefinition* d = definitionClass != nullptr ? definitionClass->typeDefinition : nullptr;
    // Leaves the flag unset, so this return does not count as a finished vtable.
    if (d == nullptr)
        return; // array and other runtime-made classes build their tables elsewhere
    if (d->interfaceOffsetsCount > 0 && klass->interfaceOffsets == nullptr)
    {
        auto* offsets = AllocateArray<QorvInterfaceOffset>(d->interfaceOffsetsCount);
        for (uint16_t i = 0; i < d->interfaceOffsetsCount; ++i)
        {
            const QorvInterfaceOffsetPair* pair =
                MetadataCache::GetInterfaceOffsetPair(d->interfaceOffsetsStart + i);
            const QorvType* type = MetadataCache::GetTypeFromIndex(pair->interfaceTypeIndex);
            // Only the interface type depends on the generic arguments. The offset is taken over
            // unchanged from the definition's metadata.
            if (inflated)
                type = Generics::InflateType(type, ContextOf(klass));
            offsets[i].interfaceType = FromType(type);
            offsets[i].offset = pair->offset;
        }
        klass->interfaceOffsetCount = d->interfaceOffsetsCount;
        klass->interfaceOffsets = offsets;
    }
    klass->vtableCount = d->vtableCount;
    for (uint16_t i = 0; i < d->vtableCount; ++i)
    {
        // The encoded value packs a usage kind and an index. The kind decides below how an
        // inflated class finds its method.
        const uint32_t encoded = MetadataCache::GetVTableMethod(d->vtableStart + i);
        const QorvMethod* method = nullptr;
        QorvMethodPointer code = nullptr;
        if (!inflated)
        {
            method = MetadataCache::ResolveMethodUsage(encoded);
            // An entry that resolves to no method leaves both code and method null in the slot, so
            // code that walks the vtable must test for that.
            code = method != nullptr ? method->methodPointer : nullptr;
        }
        else
        {
            // A method reference may itself be written in terms of the definition's parameters, so
            // it is inflated with this class's context before the actual method is fetched.
            if (GetMetadataUsageKind(encoded) == kUsageMethodRef)
            {
                const QorvGenericMethod* reference = MetadataCache::GetGenericMethodFromIndex(
                    static_cast<int32_t>(GetMetadataUsageIndex(encoded)));
                method = Generics::GetInflatedMethod(
                    Generics::InflateGenericMethodRef(reference, ContextOf(klass)));
            }
            else
            {
                method = MetadataCache::ResolveMethodUsage(encoded);
                // Only methods declared by a generic definition need inflating. One inherited from
                // an ordinary base, such as the root object class, is shared as it stands.
                if (method != nullptr && method->declaringClass->genericDefinition)
                    method = Generics::InflateMethod(method, ContextOf(klass));
            }
            if (method != nullptr)
            {
                code = method->methodPointer;
                // Without compiled code, an inflated method that has no method-level type
                // arguments gets a stub, so the slot has something to call. The order of the tests
                // matters: genericData may be read as a QorvGenericMethod only once isInflated is
                // known to be true.
                if (code == nullptr && method->isInflated && !method->isGeneric &&
                    static_cast<const QorvGenericMethod*>(method->genericData)->context.methodInstance ==
                        nullptr)
                    code = MetadataCache::GetUnresolvedVirtualCallStub(method);
            }
        }
        klass->VTable()[i] = {code, method};
    }
    // Set after the last slot, with release order, so whoever sees the flag also sees the slots
    // and the interface offsets.
    SetFlag(klass, kClassVTableSetUp);
}

uint64_t Class::GetInitializedClassCount()
{
    return g_InitializedClassCount.load(std::memory_order_relaxed);
}

// May answer -1, so check the result before using it as a vtable index.
int32_t Class::GetFinalizerSlot()
{
    return g_FinalizerSlot.load();
}

} // namespace qorv::vm
