/*
 * Turns generic definitions and type arguments into closed types, generic-class records and
 * methods, and keeps the results in hash tables so that an equal request finds the earlier record.
 * InflateType replaces the parameters inside a type, going through GetGenericClass for generic
 * instances and Intern for the records it builds. GetInflatedMethod uses it for the return type,
 * the parameters and the run-time context, whose entries can lead back into GetInflatedMethod. One
 * process-wide state object owns the three tables, each built on first use. Clear drops the tables
 * but keeps that object, so a later start begins with empty ones.
 */
#include "Libraries/libqorv/vm/Generics.h"
#include <algorithm>
#include <new>
#include <sparsehash/dense_hash_map>
#include <sparsehash/dense_hash_set>
#include <vector>
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/GenericKeys.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::vm
{

namespace
{

using GenericClassSet = google::dense_hash_set<QorvGenericClass*, GenericClassKeyHash, GenericClassKeyEqual,
                                               utils::RuntimeAllocator<QorvGenericClass*>>;

// Inflated types compare by content; equal inflations share one record, so repeated inflation of
// the same type allocates nothing.
struct InflatedTypeHash
{
    // attrs is mixed in because HashType leaves it out while InflatedTypeEqual compares it: the
    // same type with different flags gets a record of its own.
    size_t operator()(const QorvType* type) const
    {
        return type ? GenericKeys::HashType(type) * GenericKeys::kMultiplier + type->attrs : 0;
    }
};
struct InflatedTypeEqual
{
    bool operator()(const QorvType* a, const QorvType* b) const
    {
        if (a == b)
            return true;
        if (a == nullptr || b == nullptr)
            return false;
        return a->attrs == b->attrs && GenericKeys::TypesEqual(a, b);
    }
};
using InflatedTypeSet = google::dense_hash_set<const QorvType*, InflatedTypeHash, InflatedTypeEqual,
                                               utils::RuntimeAllocator<const QorvType*>>;

using InflatedMethodMap = google::dense_hash_map<
    const QorvGenericMethod*, const QorvMethod*, GenericMethodKeyHash, GenericMethodKeyEqual,
    utils::RuntimeAllocator<std::pair<const QorvGenericMethod* const, const QorvMethod*>>>;

struct GenericClassState
{
    os::FastMutex mutex;
    // Guarded by mutex; null until first use and again after Clear.
    GenericClassSet* set = nullptr;
    InflatedMethodMap* inflatedMethods = nullptr; // guarded by the metadata lock
    os::FastMutex typeMutex;
    InflatedTypeSet* inflatedTypes = nullptr; // guarded by typeMutex

    InflatedTypeSet& InflatedTypes() { return Lazy(inflatedTypes); }
    InflatedMethodMap& InflatedMethods() { return Lazy(inflatedMethods); }
    GenericClassSet& Set() { return Lazy(set); }

    // A table made on first use in the runtime's allocation table, keyed by pointers (null empty).
    template <class Table> static Table& Lazy(Table*& table)
    {
        // No lock is taken here. Two threads arriving together could both see null and build a
        // table, so the accessors are called with the table's lock held.
        if (table == nullptr)
        {
            void* block = qorv::os::Memory::Allocate(sizeof(Table));
            if (block == nullptr)
                throw std::bad_alloc();
            table = new (block) Table();
            // A dense_hash table needs its empty key before the first lookup or insert. Null is
            // then reserved and can never be stored as a key.
            table->set_empty_key(nullptr);
        }
        return *table;
    }
    template <class Table> static void Release(Table*& table)
    {
        if (table == nullptr)
            return;
        // The table was built by placement new in a block from Memory::Allocate, so it is
        // destroyed by hand and the block freed separately. The records its entries point to are
        // not freed here.
        table->~Table();
        qorv::os::Memory::Free(table);
        // Null makes Lazy build a fresh table on the next use.
        table = nullptr;
    }
};

// The object is created once and never deleted, so its mutexes are not destroyed at process exit
// while other threads may still use them.
GenericClassState& State()
{
    static GenericClassState* state = new GenericClassState();
    return *state;
}

} // namespace

QorvGenericClass* Generics::GetGenericClass(int32_t typeDefinitionIndex, const QorvGenericInst* classInstance)
{
    GenericClassState& state = State();
    os::FastMutex::AutoLock lock(state.mutex);
    // A key on the stack is enough for the lookup, since hash and equality read only these two
    // fields. The lock covers both lookup and insert, so two threads asking for the same instance
    // cannot each make a record.
    QorvGenericClass key{};
    key.typeDefinitionIndex = typeDefinitionIndex;
    key.context.classInstance = classInstance;
    GenericClassSet& set = state.Set();
    auto found = set.find(&key);
    if (found != set.end())
        return *found;
    QorvGenericClass* record = MetadataCache::AllocateGenericClass();
    record->typeDefinitionIndex = typeDefinitionIndex;
    record->context.classInstance = classInstance;
    // The record is inserted only after both key fields are set; changing either one later would
    // leave it in the wrong bucket.
    set.insert(record);
    return record;
}

QorvGenericClass* Generics::GetGenericClassOf(const QorvClass* genericDefinition,
                                              const QorvGenericInst* classInstance)
{
    // Going through the definition index lets requests by class and by index share one record.
    return GetGenericClass(MetadataCache::GetTypeDefinitionIndex(genericDefinition), classInstance);
}

void Generics::RegisterGenericClass(QorvGenericClass* genericClass)
{
    GenericClassState& state = State();
    os::FastMutex::AutoLock lock(state.mutex);
    // Insert keeps an entry that is already there, so of two equal records the first stays the one
    // that lookups return. The argument must not be null, which is the table's empty key.
    state.Set().insert(genericClass);
}

void Generics::Clear()
{
    GenericClassState& state = State();
    os::FastMutex::AutoLock lock(state.mutex);
    // The converted code's records outlive the runtime, but the classes made for them go with
    // the metadata pools: a later start makes its own.
    if (state.set != nullptr)
        for (QorvGenericClass* genericClass : *state.set)
            __atomic_store_n(&genericClass->cachedClass, nullptr, __ATOMIC_RELEASE);
    GenericClassState::Release(state.set);
    GenericClassState::Release(state.inflatedMethods);
    // The type lock is taken second, while the generic-class mutex is held. Code holding typeMutex
    // must therefore never ask for the generic-class mutex, or the two could deadlock.
    os::FastMutex::AutoLock typeLock(state.typeMutex);
    GenericClassState::Release(state.inflatedTypes);
}

namespace
{

// The one record of an inflated type: an equal record made before, else a copy of `type`.
const QorvType* Intern(const QorvType& type)
{
    GenericClassState& state = State();
    os::FastMutex::AutoLock lock(state.typeMutex);
    InflatedTypeSet& set = state.InflatedTypes();
    auto found = set.find(&type);
    if (found != set.end())
        return *found;
    auto* copy = static_cast<QorvType*>(MetadataCache::Calloc(1, sizeof(QorvType)));
    *copy = type;
    // InflateType passes an array type whose QorvArrayType lives on its stack. Copying only the
    // outer record would leave the table entry pointing at a dead frame, and later comparisons
    // read rank and element type through that pointer.
    if (type.type == kQorvTypeArray)
    {
        auto* arrayType = static_cast<QorvArrayType*>(MetadataCache::Calloc(1, sizeof(QorvArrayType)));
        *arrayType = *type.data.arrayType;
        copy->data.arrayType = arrayType;
    }
    // Inserted last, when every pointer that the hash and equality follow leads to lasting memory.
    set.insert(copy);
    return copy;
}

// An argument of an instantiation at a generic parameter's position, with the source type's
// byref bit and attrs.
const QorvType* InflateParameter(const QorvType* type, const QorvGenericInst* inst)
{
    // Parameters of all containers share one index space, so the container's start is subtracted.
    // With a start of 40, parameter 41 has position 1 and takes the second argument. Without an
    // instantiation, or with a position outside it, the parameter is returned as it is and the
    // type stays open.
    const QorvGenericParameter* parameter = Type::GetGenericParameter(type);
    if (inst == nullptr || parameter == nullptr)
        return type;
    // The parameter's position inside its container.
    const int64_t position = int64_t(MetadataCache::GetGenericParameterIndex(parameter)) -
                             MetadataCache::GetGenericContainer(parameter->ownerIndex)->genericParameterStart;
    if (position < 0 || position >= inst->typeArgumentCount)
        return type;
    // The argument supplies the type, while the place where the parameter stood supplies byref and
    // flags: a byref T with an int argument becomes a byref int. The change is made on a copy
    // because the argument record is shared.
    QorvType result = *inst->typeArguments[position];
    result.byref = type->byref;
    result.attrs = type->attrs;
    return Intern(result);
}

const QorvGenericInst* InflateInst(const QorvGenericInst* inst, const QorvGenericContext* context)
{
    if (inst == nullptr)
        return nullptr;
    // Each argument is closed before the list is looked up, recursing through InflateType for
    // nested generic instances. A null instantiation stays null and does not become an empty one,
    // as the two are different keys.
    std::vector<const QorvType*, utils::RuntimeAllocator<const QorvType*>> types(inst->typeArgumentCount);
    for (uint32_t i = 0; i < inst->typeArgumentCount; ++i)
        types[i] = Generics::InflateType(inst->typeArguments[i], context);
    return MetadataCache::GetGenericInst(types.data(), inst->typeArgumentCount);
}

} // namespace

// Without a context the type comes back untouched. No lock is held across the recursion:
// GetGenericClass and Intern each take and release their own.
const QorvType* Generics::InflateType(const QorvType* type, const QorvGenericContext* context)
{
    if (type == nullptr || context == nullptr)
        return type;
    switch (type->type)
    {
    case kQorvTypeVar:
        return InflateParameter(type, context->classInstance);
    case kQorvTypeMVar:
        return context->methodInstance == nullptr ? type : InflateParameter(type, context->methodInstance);
    case kQorvTypeSzArray:
    {
        // Interned even when the element did not change, so the result can be a different record
        // from the input. A changed address therefore does not prove that a parameter was
        // replaced.
        QorvType result = *type;
        result.data.elementType = InflateType(type->data.elementType, context);
        return Intern(result);
    }
    case kQorvTypeArray:
    {
        const QorvType* element = InflateType(type->data.arrayType->elementType, context);
        // An unchanged element returns the original record, unlike the one-dimensional case above.
        if (element == type->data.arrayType->elementType)
            return type;
        QorvArrayType arrayType = *type->data.arrayType; // copied by Intern when the type is new
        arrayType.elementType = element;
        QorvType result = *type;
        result.data.arrayType = &arrayType;
        return Intern(result);
    }
    case kQorvTypeGenericInst:
    {
        const QorvGenericClass* g = type->data.genericClass;
        const QorvGenericInst* inst = InflateInst(g->context.classInstance, context);
        QorvType result = *type;
        // The instance is named by its definition and its closed arguments, so List<T> inflated
        // with int shares its generic-class record with any other request for List<int>.
        result.data.genericClass = GetGenericClass(g->typeDefinitionIndex, inst);
        return Intern(result);
    }
    default:
        return type;
    }
}

const QorvParameter* Generics::InflateParameters(const QorvParameter* parameters, uint8_t count,
                                                 const QorvGenericContext* context)
{
    // At least one record is requested, so a method without parameters still asks for a real block
    // and not one of size zero.
    auto* result =
        static_cast<QorvParameter*>(MetadataCache::Calloc(count > 0 ? count : 1, sizeof(QorvParameter)));
    for (uint8_t i = 0; i < count; ++i)
    {
        result[i].name = parameters[i].name;
        result[i].position = parameters[i].position;
        result[i].token = parameters[i].token;
        result[i].parameterType = InflateType(parameters[i].parameterType, context);
    }
    return result;
}

const QorvMethod* Generics::GetInflatedMethod(const QorvGenericMethod* g)
{
    if (g == nullptr)
        return nullptr;
    // Held until the method is complete, so other threads never find a half-filled record in the
    // map. BuildRuntimeContext can call back into this method on the same thread, so the lock has
    // to be recursive.
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    InflatedMethodMap& map = State().InflatedMethods();
    auto found = map.find(g);
    if (found != map.end())
        return found->second;

    const QorvMethod* d = g->methodDefinition;
    QorvClass* declaringClass = d->declaringClass;
    if (g->context.classInstance != nullptr)
    {
        declaringClass =
            GenericClass::GetClass(GetGenericClassOf(d->declaringClass, g->context.classInstance));
        // Returning before anything is entered in the map lets a later call try again.
        if (declaringClass == nullptr)
            return nullptr;
    }
    auto* method = static_cast<QorvMethod*>(MetadataCache::Calloc(1, sizeof(QorvMethod)));
    // Entered before it is filled: its run-time generic context may name the method itself.
    map[g] = method;
    method->declaringClass = declaringClass;
    method->flags = d->flags;
    method->implFlags = d->implFlags;
    method->slot = d->slot;
    method->name = d->name;
    method->isGeneric = 0;
    method->isInflated = 1;
    method->customAttributeIndex = d->customAttributeIndex;
    method->token = d->token;
    method->returnType = InflateType(d->returnType, &g->context);
    method->parameterCount = d->parameterCount;
    method->parameters = InflateParameters(d->parameters, d->parameterCount, &g->context);
    method->genericData = g;
    // With method arguments the definition field holds the run-time context array; without them it
    // holds the metadata definition record. Code that reads the field must know which kind of
    // method it has before casting.
    if (g->context.methodInstance != nullptr)
    {
        const auto* definition = static_cast<const QorvMethodDefinition*>(d->definition);
        // Only the low 16 bits of the count are used, as a signed value: 0x10002 gives 2 entries,
        // and 0xFFFF gives -1, which means none.
        method->definition =
            definition != nullptr
                ? BuildRuntimeContext(definition->genericContextStart,
                                      static_cast<int16_t>(definition->genericContextCount & 0xFFFF),
                                      &g->context)
                : nullptr;
    }
    else
    {
        // Only the class is closed here, so a method with type parameters of its own is still
        // generic and needs its flag back. If the declaring class is not a generic instance, the
        // definition's own generic data replaces g.
        method->isGeneric = d->isGeneric;
        if (declaringClass->genericClass == nullptr)
            method->genericData = d->genericData;
        method->definition = d->definition;
    }
    // Filled after the nested calls, so a method that reaches itself through its context sees a
    // record without code pointers. Storing the address is fine, since the record is completed in
    // place.
    method->invoker = MetadataCache::GetGenericMethodInvoker(g);
    method->methodPointer = MetadataCache::GetGenericMethodPointer(g);
    return method;
}

const QorvMethod* Generics::InflateMethod(const QorvMethod* definition, const QorvGenericContext* context)
{
    if (definition == nullptr)
        return nullptr;
    // A null context counts as one with no arguments. GetGenericMethod supplies the key record
    // under which the inflated method is then stored.
    return GetInflatedMethod(MetadataCache::GetGenericMethod(
        definition, context ? context->classInstance : nullptr, context ? context->methodInstance : nullptr));
}

// Sibling arguments add up and nested ones deepen the sum. For Dictionary<List<int>,
// List<List<int>>> the first argument weighs 1 and the second 1 + 1 = 2, giving 3. An argument
// that is an array of a generic instance counts 0, because only direct generic instances are
// followed.
uint32_t Generics::GetNestingWeight(const QorvGenericInst* inst)
{
    if (inst == nullptr)
        return 0;
    uint32_t weight = 0;
    for (uint32_t i = 0; i < inst->typeArgumentCount; ++i)
    {
        const QorvType* argument = inst->typeArguments[i];
        if (argument->type != kQorvTypeGenericInst)
            continue;
        const QorvGenericContext& c = argument->data.genericClass->context;
        weight += 1 + std::max(GetNestingWeight(c.classInstance), GetNestingWeight(c.methodInstance));
    }
    return weight;
}

const QorvGenericMethod* Generics::InflateGenericMethodRef(const QorvGenericMethod* reference,
                                                           const QorvGenericContext* context)
{
    if (reference == nullptr)
        return nullptr;
    const QorvGenericInst* classInstance = InflateInst(reference->context.classInstance, context);
    const QorvGenericInst* methodInstance = InflateInst(reference->context.methodInstance, context);
    // This ends otherwise endless expansion. If M<T> refers to M<List<T>>, starting from M<int>
    // gives weights 1, 2 and so on; weight 7 is still built, and at 8 the null result passes
    // through GetInflatedMethod and leaves a null context slot.
    if (GetNestingWeight(classInstance) > kMaxNestingWeight ||
        GetNestingWeight(methodInstance) > kMaxNestingWeight)
        return nullptr;
    return MetadataCache::GetGenericMethod(reference->methodDefinition, classInstance, methodInstance);
}

void** Generics::BuildRuntimeContext(int32_t first, int16_t count, const QorvGenericContext* context)
{
    if (first == -1)
        return nullptr;
    // The block is zero-filled, so an entry of an unknown kind leaves its slot null while later
    // entries keep their positions. A count of zero or less still yields a one-slot array,
    // distinct from the null that means no context.
    auto** data = static_cast<void**>(MetadataCache::Calloc(count > 0 ? count : 1, sizeof(void*)));
    for (int16_t i = 0; i < count; ++i)
    {
        const QorvGenericContextEntry* entry = MetadataCache::GetGenericContextEntry(first + i);
        switch (entry->kind)
        {
        case kGenericContextType:
            data[i] =
                const_cast<QorvType*>(InflateType(MetadataCache::GetTypeFromIndex(entry->index), context));
            break;
        case kGenericContextClass:
            data[i] = Class::FromType(InflateType(MetadataCache::GetTypeFromIndex(entry->index), context));
            break;
        case kGenericContextMethod:
            // The slot may receive null when the nesting limit is passed or the declaring class
            // cannot be made, so readers of a method slot have to allow for it.
            data[i] = const_cast<QorvMethod*>(GetInflatedMethod(
                InflateGenericMethodRef(MetadataCache::GetGenericMethodFromIndex(entry->index), context)));
            break;
        default:
            break;
        }
    }
    return data;
}

} // namespace qorv::vm
