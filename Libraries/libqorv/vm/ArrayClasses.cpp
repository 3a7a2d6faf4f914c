/*
 * Creates class records for array types on demand and fills them in stages. GetArrayClass looks up
 * or builds the bare record, with its name, types, sizes and vtable capacity, and caches it in the
 * shared state. SetupInterfaces later lists a vector's own generic interfaces, while SetupVTable
 * sets the cast class, lays out interface offsets and then calls SetupMethods, which creates the
 * methods and binds them into those slots. The stages agree only because each one derives its
 * counts from CollectCovariantClasses and the same three interface definitions, so a change to
 * either must suit them all.
 */
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include <cstring>
#include <new>
#include <sparsehash/dense_hash_map>
#include <string>
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/GenericKeys.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::vm
{

namespace
{

// Public is 0x1, sealed 0x100 and serializable 0x2000, which add up to the asserted value.
constexpr uint32_t kArrayTypeAttributes =
    kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeSerializable;
static_assert(kArrayTypeAttributes == 0x2101);
constexpr const char* kInternalArrayPrefix = "InternalArray__";

// Hashes the element's type rather than its address, so that two class records whose types compare
// equal land in the same bucket, as ElementEqual requires.
struct ElementHash
{
    size_t operator()(const QorvClass* element) const
    {
        return element != nullptr ? GenericKeys::HashType(element->byValueType) : 0;
    }
};
struct ElementEqual
{
    bool operator()(const QorvClass* a, const QorvClass* b) const
    {
        if (a == b)
            return true;
        return a != nullptr && b != nullptr && GenericKeys::TypesEqual(a->byValueType, b->byValueType);
    }
};

struct RankedKey
{
    const QorvClass* element;
    uint32_t rank;
};
// Multiplying by the rank spreads arrays of different ranks over one element; a collision is
// harmless because RankedEqual compares both parts.
struct RankedHash
{
    size_t operator()(const RankedKey& key) const
    {
        return key.element != nullptr ? uint32_t(GenericKeys::HashType(key.element->byValueType) * key.rank)
                                      : 0;
    }
};
struct RankedEqual
{
    bool operator()(const RankedKey& a, const RankedKey& b) const
    {
        return a.rank == b.rank && ElementEqual()(a.element, b.element);
    }
};

using VectorCache =
    google::dense_hash_map<const QorvClass*, QorvClass*, ElementHash, ElementEqual,
                           utils::RuntimeAllocator<std::pair<const QorvClass* const, QorvClass*>>>;
using RankedCache = google::dense_hash_map<RankedKey, QorvClass*, RankedHash, RankedEqual,
                                           utils::RuntimeAllocator<std::pair<const RankedKey, QorvClass*>>>;
using InterfaceMethodList =
    std::vector<QorvArrayInterfaceMethod, utils::RuntimeAllocator<QorvArrayInterfaceMethod>>;

// Guarded by the metadata lock; forgotten at runtime shutdown, when the records go with the
// metadata pools.
struct ArrayClassState
{
    VectorCache vectors;
    RankedCache ranked;
    InterfaceMethodList interfaceMethods;

    ArrayClassState()
    {
        // dense_hash_map must be given its empty key before any insertion, and that key can never
        // be stored. Cached elements are never null, and GetArrayClass turns rank 0 into 1, so no
        // real entry clashes with it.
        vectors.set_empty_key(nullptr);
        ranked.set_empty_key(RankedKey{nullptr, 0});
    }
};

ArrayClassState* g_State = nullptr;

// Creates the state on first use. There is no locking here, so callers that may create or change
// it must hold the metadata lock.
ArrayClassState& State()
{
    if (g_State == nullptr)
    {
        void* block = os::Memory::Allocate(sizeof(ArrayClassState));
        if (block == nullptr)
            throw std::bad_alloc();
        g_State = new (block) ArrayClassState();
    }
    return *g_State;
}

// The three generic interfaces a vector implements, in their fixed order (null when the core
// library lacks one).
QorvClass* const* GenericInterfaceDefinitions()
{
    // Refilled on every call, so the entries follow the current qorv_defaults. The order fixes the
    // interface order in implementedInterfaces and in the offset table.
    static QorvClass* definitions[3];
    definitions[0] = qorv_defaults.genericIListClass;
    definitions[1] = qorv_defaults.genericICollectionClass;
    definitions[2] = qorv_defaults.genericIEnumerableClass;
    return definitions;
}

QorvClass* InterfaceOver(const QorvClass* definition, const QorvType* argument)
{
    return MetadataCache::GetGenericInstanceClass(definition, &argument, 1);
}

bool IsVector(const QorvClass* arrayClass)
{
    return arrayClass->byValueType->type == kQorvTypeSzArray;
}

// Only the characters are copied; the terminator is the last byte of the zeroed block. The copy
// lives in metadata memory, so the std::string may be temporary.
const char* CopyName(const std::string& name)
{
    auto* copy = static_cast<char*>(MetadataCache::Calloc(name.size() + 1, 1));
    memcpy(copy, name.data(), name.size());
    return copy;
}

// Pairs each System.Array method carrying the internal prefix with the interface method it
// answers. A method whose interface is absent, or has no method of that name, is left out of the
// table.
void BuildInterfaceMethods(InterfaceMethodList& table)
{
    QorvClass* arrayClass = qorv_defaults.arrayClass;
    Class::SetupMethods(arrayClass);
    // The bare prefix must come last because it also matches the two longer ones.
    // "InternalArray__ICollection_Add" leaves "Add" for ICollection`1, while
    // "InternalArray__get_Item" falls through to IList`1 and leaves "get_Item".
    const struct
    {
        const char* prefix;
        QorvClass* definition;
        const char* interfaceName;
    } kinds[] = {
        {"InternalArray__ICollection_", qorv_defaults.genericICollectionClass, "ICollection`1"},
        {"InternalArray__IEnumerable_", qorv_defaults.genericIEnumerableClass, "IEnumerable`1"},
        {kInternalArrayPrefix, qorv_defaults.genericIListClass, "IList`1"},
    };
    for (uint16_t i = 0; i < arrayClass->methodCount; ++i)
    {
        const QorvMethod* method = arrayClass->methods[i];
        if (strncmp(method->name, kInternalArrayPrefix, strlen(kInternalArrayPrefix)) != 0)
            continue;
        for (const auto& kind : kinds)
        {
            if (strncmp(method->name, kind.prefix, strlen(kind.prefix)) != 0)
                continue;
            const char* rest = method->name + strlen(kind.prefix);
            const QorvMethod* match = nullptr;
            if (kind.definition != nullptr)
            {
                // The definition's method table has to be filled before its names can be searched.
                Class::SetupMethods(kind.definition);
                for (uint16_t k = 0; k < kind.definition->methodCount; ++k)
                    if (strcmp(kind.definition->methods[k]->name, rest) == 0)
                        match = kind.definition->methods[k]; // the last one wins
            }
            if (match != nullptr)
                table.push_back(
                    {CopyName(std::string("System.Collections.Generic.") + kind.interfaceName + "." + rest),
                     method, match});
            // The first matching prefix settles the interface, even if no method was found in it.
            break;
        }
    }
}

} // namespace

QorvClass* ArrayClasses::GetArrayClass(QorvClass* elementClass, uint32_t rank, bool bounded)
{
    if (rank == 0)
        rank = 1;
    // The bounded flag matters only at rank 1. Higher ranks share one record whatever the flag
    // says, which is why the ranked key leaves it out.
    const bool vector = rank == 1 && !bounded;
    // Held from the lookup to the insertion, so two threads asking for the same array type cannot
    // each build a record.
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    ArrayClassState& state = State();
    if (vector)
    {
        auto found = state.vectors.find(elementClass);
        if (found != state.vectors.end())
            return found->second;
    }
    else
    {
        auto found = state.ranked.find(RankedKey{elementClass, rank});
        if (found != state.ranked.end())
            return found->second;
    }

    QorvClass* arrayClass = qorv_defaults.arrayClass;
    // System.Array must be set up first, since its vtable count and sizes are copied into the new
    // record.
    Class::Init(arrayClass);
    ClassList covariant;
    if (vector)
        CollectCovariantClasses(elementClass, covariant);
    uint32_t interfaceMethodCount = 0;
    uint16_t interfaceCount = 0;
    if (vector)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (QorvClass* definition = GenericInterfaceDefinitions()[i])
            {
                interfaceMethodCount += definition->methodCount;
                ++interfaceCount;
            }
        }
    }
    // Every covariant class needs a full set of slots for the three interfaces after the inherited
    // ones: 2 classes and 13 interface methods add 26 slots. The sum is kept in 64 bits so that
    // the test against the 16-bit field sees the true value.
    const uint64_t vtableCount = arrayClass->vtableCount + uint64_t(covariant.size()) * interfaceMethodCount;
    if (vtableCount > 0xFFFF)
        Exception::Raise(Exception::GetNestingTooDeepException());

    // The vtable is part of the record, so its capacity is fixed here and SetupVTable can only
    // fill it, not enlarge it.
    auto* klass = static_cast<QorvClass*>(
        MetadataCache::Calloc(1, QorvClass::RecordSize(static_cast<uint16_t>(vtableCount))));
    klass->image = elementClass->image;
    klass->namespaceName = elementClass->namespaceName;
    std::string name = std::string(elementClass->name) + "[";
    // One comma for each dimension after the first: rank 3 gives "[,,]", and a bounded rank 1
    // gives "[*]".
    for (uint32_t i = 1; i < rank; ++i)
        name += ",";
    if (bounded && rank < 2)
        name += "*";
    name += "]";
    klass->name = CopyName(name);
    klass->parent = arrayClass;
    klass->typeAttributes = kArrayTypeAttributes;
    klass->rank = static_cast<uint8_t>(rank);
    klass->instanceSize = arrayClass->instanceSize;
    klass->actualSize = arrayClass->actualSize;
    // The element's fields are set up before its value size is read, as the stride depends on
    // their layout.
    Class::SetupFields(elementClass);
    klass->elementSize = Class::GetValueSize(elementClass);
    klass->nativeSize = -1;
    klass->threadStaticFieldsOffset = -1;
    klass->genericContainerIndex = -1;
    // An array of structs that contain references counts as holding references too, not just an
    // array of reference types.
    if (Type::IsReference(elementClass->byValueType) || elementClass->hasReferences)
        klass->hasReferences = 1;
    klass->elementClass = elementClass;
    // One allocation holds both the by-value type and its by-reference twin; they share the
    // element data and differ only in the byref bit.
    auto* types = static_cast<QorvType*>(MetadataCache::Calloc(2, sizeof(QorvType)));
    if (vector)
    {
        types[0].type = kQorvTypeSzArray;
        types[0].data.elementType = elementClass->byValueType;
    }
    else
    {
        auto* arrayType = static_cast<QorvArrayType*>(MetadataCache::Calloc(1, sizeof(QorvArrayType)));
        arrayType->elementType = elementClass->byValueType;
        arrayType->rank = static_cast<uint8_t>(rank);
        types[0].type = kQorvTypeArray;
        types[0].data.arrayType = arrayType;
    }
    types[1] = types[0];
    types[1].byref = 1;
    klass->byValueType = &types[0];
    klass->thisType = &types[1];
    // Only the count is known at this stage. SetupInterfaces uses it to size the list, which stays
    // null until then.
    klass->interfaceCount = interfaceCount;
    klass->vtableCount = static_cast<uint16_t>(vtableCount);

    // Stored last, so a build that raises on the way leaves no partial record in the cache.
    if (vector)
        state.vectors[elementClass] = klass;
    else
        state.ranked[RankedKey{elementClass, rank}] = klass;
    return klass;
}

// For a reference type, walks up the bases and adds each with its interfaces. Nothing removes
// duplicates: an interface declared by both a class and its base appears twice and takes two sets
// of vtable slots. The order decides the slot layout.
void ArrayClasses::CollectCovariantClasses(QorvClass* elementClass, ClassList& classes)
{
    for (QorvClass* c = elementClass; c != nullptr;)
    {
        classes.push_back(c);
        Class::SetupInterfaces(c);
        for (uint16_t i = 0; i < c->interfaceCount; ++i)
            classes.push_back(c->implementedInterfaces[i]);
        // A value type contributes itself and its interfaces but no bases, because an array of
        // Int32 cannot be viewed as an array of Object.
        if (c->valueType)
            break;
        c = c->parent;
        if (c == nullptr || c->valueType || c == qorv_defaults.valueTypeClass || c == qorv_defaults.enumClass)
            break;
    }
}

// Lists the interfaces over the element class itself; those over covariant classes appear only in
// the interface offsets. Returns at once when the list exists or the array is not a vector.
void ArrayClasses::SetupInterfaces(QorvClass* arrayClass)
{
    if (!IsVector(arrayClass) || arrayClass->implementedInterfaces != nullptr ||
        arrayClass->interfaceCount == 0)
        return;
    auto** interfaces =
        static_cast<QorvClass**>(MetadataCache::Calloc(arrayClass->interfaceCount, sizeof(QorvClass*)));
    uint16_t count = 0;
    for (int i = 0; i < 3; ++i)
        if (QorvClass* definition = GenericInterfaceDefinitions()[i])
            interfaces[count++] = InterfaceOver(definition, arrayClass->elementClass->byValueType);
    // The release store publishes the list after its entries, so a thread that loads the pointer
    // with acquire sees them filled.
    __atomic_store_n(&arrayClass->implementedInterfaces, interfaces, __ATOMIC_RELEASE);
}

// Maps element types that may stand in for each other in array casts to one class. An enum over
// UInt32 first becomes UInt32 and then Int32, so its arrays share a cast class with Int32 and
// UInt32 arrays.
void ArrayClasses::SetCastClass(QorvClass* arrayClass)
{
    QorvClass* element = arrayClass->elementClass;
    QorvClass* cast = element->enumType ? element->elementClass : element;
    const QorvDefaults& d = qorv_defaults;
    if (cast == d.sbyteClass)
        cast = d.byteClass;
    else if (cast == d.uint16Class)
        cast = d.int16Class;
    else if (cast == d.uint32Class)
        cast = d.int32Class;
    else if (cast == d.uint64Class)
        cast = d.int64Class;
    else if (cast == d.intPtrClass || cast == d.uintPtrClass)
        // Arrays of pointer-sized integers exchange with those of the integer of their size: a
        // 32-bit target's Int32, this host's Int64 (an Int32 stride over 8-byte elements would
        // read past the array's end).
        cast = sizeof(void*) == 8 ? d.int64Class : d.int32Class;
    arrayClass->castClass = cast;
    if (Type::IsReference(element->byValueType) || element->hasReferences)
        arrayClass->hasReferences = 1;
}

// Copies what System.Array provides, then appends an offset entry for each covariant class and
// interface pair. The record must come from GetArrayClass, which reserved the slots.
void ArrayClasses::SetupVTable(QorvClass* arrayClass)
{
    SetCastClass(arrayClass);
    const QorvClass* systemArray = qorv_defaults.arrayClass;
    ClassList covariant;
    if (IsVector(arrayClass))
        CollectCovariantClasses(arrayClass->elementClass, covariant);
    const uint32_t inherited = systemArray->interfaceOffsetCount;
    uint32_t definitions = 0;
    for (int i = 0; i < 3; ++i)
        definitions += GenericInterfaceDefinitions()[i] != nullptr ? 1 : 0;
    const uint32_t pairCount = inherited + definitions * static_cast<uint32_t>(covariant.size());
    auto* offsets = static_cast<QorvInterfaceOffset*>(
        MetadataCache::Calloc(pairCount > 0 ? pairCount : 1, sizeof(QorvInterfaceOffset)));
    for (uint32_t i = 0; i < inherited; ++i)
        offsets[i] = systemArray->interfaceOffsets[i];
    // The second bound keeps the copy inside the space reserved in this record.
    for (uint16_t i = 0; i < systemArray->vtableCount && i < arrayClass->vtableCount; ++i)
        arrayClass->VTable()[i] = systemArray->VTable()[i];
    // Slots are handed out in sequence. If System.Array has 10 and the interfaces have 5, 7 and 1
    // methods, the first class gets offsets 10, 15 and 22, and the next class starts at 23.
    int32_t slot = systemArray->vtableCount;
    uint32_t next = inherited;
    for (QorvClass* c : covariant)
    {
        for (int i = 0; i < 3; ++i)
        {
            QorvClass* definition = GenericInterfaceDefinitions()[i];
            if (definition == nullptr)
                continue;
            QorvClass* k = InterfaceOver(definition, c->byValueType);
            offsets[next++] = {k, slot};
            slot += k->methodCount;
        }
    }
    // Must be set before SetupMethods runs, since that walks the offsets to find which interface
    // methods to create and where they go.
    arrayClass->interfaceOffsets = offsets;
    arrayClass->interfaceOffsetCount = static_cast<uint16_t>(pairCount);
    SetupMethods(arrayClass);
}

// Makes a run-time method record with no method pointer. The name pointer is kept as given and
// must outlive the class, so callers pass literals; the parameter type pointers are copied out, so
// the caller may reuse its array.
QorvMethod* ArrayClasses::NewArrayMethod(QorvClass* klass, const char* name, const QorvType* returnType,
                                         uint8_t parameterCount, const QorvType* const* parameterTypes)
{
    auto* method = static_cast<QorvMethod*>(MetadataCache::Calloc(1, sizeof(QorvMethod)));
    const bool constructor = strcmp(name, ".ctor") == 0;
    method->name = name;
    method->declaringClass = klass;
    method->returnType = returnType;
    method->flags =
        constructor ? (kMethodAttributePublic | kMethodAttributeSpecialName | kMethodAttributeRTSpecialName)
                    : kMethodAttributePublic;
    method->implFlags = constructor ? 0x1000 : 0x1003; // run-time code; methods are internal calls
    method->slot = kQorvInvalidSlot;
    method->parameterCount = parameterCount;
    auto* parameters = static_cast<QorvParameter*>(
        MetadataCache::Calloc(parameterCount > 0 ? parameterCount : 1, sizeof(QorvParameter)));
    for (uint8_t i = 0; i < parameterCount; ++i)
    {
        parameters[i].position = i;
        parameters[i].parameterType = parameterTypes[i];
    }
    method->parameters = parameters;
    return method;
}

// Creates the accessors and constructors, then one method per interface entry and covariant class,
// and writes the latter into the vtable.
void ArrayClasses::SetupMethods(QorvClass* arrayClass)
{
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    // Tested under the lock, so a second thread that waited for it finds the finished table and
    // leaves.
    if (arrayClass->methods != nullptr)
        return;
    ArrayClassState& state = State();
    // The table is shared by all array classes and normally built once; an empty result is tried
    // again next time.
    if (state.interfaceMethods.empty())
        BuildInterfaceMethods(state.interfaceMethods);
    const uint32_t rank = arrayClass->rank;
    uint32_t covariantCount = 0;
    if (IsVector(arrayClass))
    {
        ClassList covariant;
        CollectCovariantClasses(arrayClass->elementClass, covariant);
        covariantCount = static_cast<uint32_t>(covariant.size());
    }
    const uint32_t constructors = rank > 1 ? 2 : 1;
    // The 3 are Set, Address and Get. A vector with 2 covariant classes and 13 table entries needs
    // 3 + 1 + 26 = 30; a rank-2 array needs 5. This is an upper limit, as the loop below may
    // create fewer.
    const uint64_t count = 3 + constructors + uint64_t(state.interfaceMethods.size()) * covariantCount;
    if (count > 0xFFFF)
        Exception::Raise(Exception::GetNestingTooDeepException());
    auto** methods = static_cast<const QorvMethod**>(MetadataCache::Calloc(count, sizeof(QorvMethod*)));

    const QorvType* intType = qorv_defaults.int32Class->byValueType;
    const QorvType* voidType = qorv_defaults.voidClass->byValueType;
    const QorvClass* element = arrayClass->elementClass;
    // Sized for the longest signature below, with Int32 everywhere. At rank 2 the constructors use
    // 2 and 4 entries, and Set uses 3.
    std::vector<const QorvType*, utils::RuntimeAllocator<const QorvType*>> parameters(2 * rank + 1, intType);
    uint32_t i = 0;
    methods[i++] =
        NewArrayMethod(arrayClass, ".ctor", voidType, static_cast<uint8_t>(rank), parameters.data());
    // Takes a lower bound and a length for each dimension. It has to be made before entry `rank`
    // is changed for Set, because it reads that entry.
    if (rank > 1)
        methods[i++] =
            NewArrayMethod(arrayClass, ".ctor", voidType, static_cast<uint8_t>(2 * rank), parameters.data());
    // Set takes the indices followed by the value, so the element type goes right after the `rank`
    // indices.
    parameters[rank] = element->byValueType;
    methods[i++] =
        NewArrayMethod(arrayClass, "Set", voidType, static_cast<uint8_t>(rank + 1), parameters.data());
    parameters[rank] = intType;
    methods[i++] = NewArrayMethod(arrayClass, "Address", element->thisType, static_cast<uint8_t>(rank),
                                  parameters.data());
    methods[i++] = NewArrayMethod(arrayClass, "Get", element->byValueType, static_cast<uint8_t>(rank),
                                  parameters.data());

    for (uint16_t p = 0; p < arrayClass->interfaceOffsetCount && i < count; ++p)
    {
        const QorvInterfaceOffset& pair = arrayClass->interfaceOffsets[p];
        const QorvClass* k = pair.interfaceType;
        // Interfaces inherited from System.Array that are not generic already have their slots
        // filled by the vtable copy.
        if (k == nullptr || k->genericClass == nullptr)
            continue;
        const QorvClass* definition = GenericClass::GetTypeDefinition(k->genericClass);
        // The argument comes from the interface, not from the array: for the IList`1 over Object
        // of a String array, the methods are inflated over Object.
        const QorvType* argument = k->genericClass->context.classInstance->typeArguments[0];
        const QorvGenericInst* inst = MetadataCache::GetGenericInst(&argument, 1);
        for (const QorvArrayInterfaceMethod& entry : state.interfaceMethods)
        {
            if (entry.interfaceMethod->declaringClass != definition || i >= count)
                continue;
            auto* method = static_cast<QorvMethod*>(MetadataCache::Calloc(1, sizeof(QorvMethod)));
            method->name = CopyName(entry.name);
            method->declaringClass = arrayClass;
            const QorvMethod* implementation = entry.arrayMethod;
            // A method that does not depend on the element type is used as it stands; a generic
            // one is inflated over the interface's argument.
            if (entry.arrayMethod->isGeneric)
            {
                const QorvGenericMethod* generic =
                    MetadataCache::GetGenericMethod(entry.arrayMethod, nullptr, inst);
                implementation = Generics::GetInflatedMethod(generic);
                method->isInflated = 1;
                method->genericData = generic;
                method->definition = implementation->definition;
            }
            // The new record belongs to the array class but borrows the implementation's code
            // pointer, invoker and signature.
            method->slot = implementation->slot;
            method->parameterCount = implementation->parameterCount;
            method->parameters = implementation->parameters;
            method->returnType = implementation->returnType;
            method->methodPointer = implementation->methodPointer;
            method->invoker = implementation->invoker;
            methods[i++] = method;
            // The interface's offset plus the method's own slot: offset 15 and slot 2 bind vtable
            // entry 17.
            const uint32_t vtableSlot = static_cast<uint32_t>(pair.offset) + entry.interfaceMethod->slot;
            if (vtableSlot < arrayClass->vtableCount)
                arrayClass->VTable()[vtableSlot] = {method->methodPointer, method};
        }
    }
    // The count is written before the release store, so a thread that acquires a non-null
    // `methods` also sees the right count.
    arrayClass->methodCount = static_cast<uint16_t>(i);
    __atomic_store_n(&arrayClass->methods, methods, __ATOMIC_RELEASE);
}

// Takes no lock itself. The returned pointer leads into the shared table and is invalid after
// Clear.
const QorvArrayInterfaceMethod* ArrayClasses::GetInterfaceMethods(size_t* count)
{
    ArrayClassState& state = State();
    *count = state.interfaceMethods.size();
    return state.interfaceMethods.data();
}

void ArrayClasses::Clear()
{
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    if (g_State == nullptr)
        return;
    // The state was built by placement new in a raw block, so its destructor is run by hand before
    // the block is freed. Nulling the pointer lets State start afresh.
    g_State->~ArrayClassState();
    os::Memory::Free(g_State);
    g_State = nullptr;
}

} // namespace qorv::vm
