/*
 * Hashes and compares types, instantiations, contexts and generic class and method keys by
 * content, so that a record built separately from the same parts can be matched. Types and
 * instantiations recurse into each other: a generic type is hashed and compared through its
 * arguments, which may be generic types themselves. Each hash depends only on things its
 * comparison also demands to be equal, so equal keys hash alike; unequal keys may collide, and the
 * comparison then tells them apart.
 */
#include "Libraries/libqorv/vm/GenericKeys.h"

namespace qorv::vm
{

// Array and generic-parameter types take the default branch, so rank, element type and parameter
// index stay out of their hash: two different parameters of one class collide, and TypesEqual
// separates them. A part added here must also be compared in TypesEqual, or equal types would hash
// differently and lookups would miss.
uint32_t GenericKeys::HashType(const QorvType* type)
{
    const uint32_t b = type->byref + type->type * kMultiplier;
    switch (type->type)
    {
    case kQorvTypePtr:
    case kQorvTypeSzArray:
        return b * kMultiplier + HashType(type->data.elementType);
    case kQorvTypeValueType:
    case kQorvTypeClass:
        return b * kMultiplier + static_cast<uint32_t>(type->data.typeDefinitionIndex);
    case kQorvTypeGenericInst:
    {
        const QorvGenericClass* g = type->data.genericClass;
        uint32_t h = b * kMultiplier + static_cast<uint32_t>(g->typeDefinitionIndex);
        const QorvGenericInst* inst = g->context.classInstance;
        if (inst != nullptr)
            for (uint32_t i = 0; i < inst->typeArgumentCount; ++i)
                h = h * kMultiplier + HashType(inst->typeArguments[i]);
        return h;
    }
    default:
        return b;
    }
}

// The type code is compared first because it decides which member of data has meaning for the two
// records. attrs is not compared here; InflatedTypeEqual adds that test where flags matter.
bool GenericKeys::TypesEqual(const QorvType* a, const QorvType* b)
{
    if (a->type != b->type || a->byref != b->byref)
        return false;
    switch (a->type)
    {
    // These codes identify their type completely, so nothing in data needs a look.
    case kQorvTypeVoid:
    case kQorvTypeBoolean:
    case kQorvTypeChar:
    case kQorvTypeI1:
    case kQorvTypeU1:
    case kQorvTypeI2:
    case kQorvTypeU2:
    case kQorvTypeI4:
    case kQorvTypeU4:
    case kQorvTypeI8:
    case kQorvTypeU8:
    case kQorvTypeR4:
    case kQorvTypeR8:
    case kQorvTypeString:
    case kQorvTypeTypedByRef:
    case kQorvTypeI:
    case kQorvTypeU:
    case kQorvTypeObject:
        return true;
    case kQorvTypePtr:
    case kQorvTypeSzArray:
        return TypesEqual(a->data.elementType, b->data.elementType);
    case kQorvTypeValueType:
    case kQorvTypeClass:
        return a->data.typeDefinitionIndex == b->data.typeDefinitionIndex;
    case kQorvTypeVar:
    case kQorvTypeMVar:
        return a->data.genericParameterIndex == b->data.genericParameterIndex;
    case kQorvTypeArray:
        return a->data.arrayType->rank == b->data.arrayType->rank &&
               TypesEqual(a->data.arrayType->elementType, b->data.arrayType->elementType);
    case kQorvTypeGenericInst:
    {
        const QorvGenericClass* ga = a->data.genericClass;
        const QorvGenericClass* gb = b->data.genericClass;
        return ga->typeDefinitionIndex == gb->typeDefinitionIndex &&
               InstsEqual(ga->context.classInstance, gb->context.classInstance);
    }
    default:
        return false;
    }
}

// One non-byref I4 argument (code 8) hashes to 8 * 486187739 = 3889501912; the count 1 adds
// 486187739, and the sum wraps to 80722355. HashTypeList gives 3889501912 for the same list, so
// the two results cannot stand in for each other.
uint32_t GenericKeys::HashInst(const QorvGenericInst* inst)
{
    if (inst == nullptr || inst->typeArgumentCount == 0)
        return 0;
    uint32_t h = inst->typeArgumentCount;
    for (uint32_t i = 0; i < inst->typeArgumentCount; ++i)
        h = h * kMultiplier + HashType(inst->typeArguments[i]);
    return h;
}

bool GenericKeys::InstsEqual(const QorvGenericInst* a, const QorvGenericInst* b)
{
    // The same address, or null on both sides, settles the question without walking the arguments.
    // It also makes a record equal to itself when an argument has a type code that TypesEqual
    // never matches.
    if (a == b)
        return true;
    // A null and an empty instantiation both hash to 0 but are different keys.
    if (a == nullptr || b == nullptr)
        return false;
    return TypeListsEqual(a->typeArguments, a->typeArgumentCount, b->typeArguments, b->typeArgumentCount);
}

uint32_t GenericKeys::HashTypeList(const QorvType* const* types, uint32_t count)
{
    uint32_t h = 0;
    for (uint32_t i = 0; i < count; ++i)
        h = h * kMultiplier + HashType(types[i]);
    return h;
}

bool GenericKeys::TypeListsEqual(const QorvType* const* a, uint32_t aCount, const QorvType* const* b,
                                 uint32_t bCount)
{
    if (aCount != bCount)
        return false;
    for (uint32_t i = 0; i < aCount; ++i)
    {
        // A null entry matches only another null, and is settled here because TypesEqual
        // dereferences both arguments.
        if (a[i] == nullptr || b[i] == nullptr)
        {
            if (a[i] != b[i])
                return false;
            continue;
        }
        if (!TypesEqual(a[i], b[i]))
            return false;
    }
    return true;
}

uint32_t GenericKeys::HashContext(const QorvGenericContext* context)
{
    // Only the class part is multiplied, so one instantiation used as class arguments generally
    // hashes differently from the same one used as method arguments.
    return (context->classInstance ? HashInst(context->classInstance) * kMultiplier : 0) +
           (context->methodInstance ? HashInst(context->methodInstance) : 0);
}

bool GenericKeys::ContextsEqual(const QorvGenericContext* a, const QorvGenericContext* b)
{
    return InstsEqual(a->classInstance, b->classInstance) && InstsEqual(a->methodInstance, b->methodInstance);
}

uint32_t GenericKeys::HashGenericClassKey(const QorvGenericClass* genericClass)
{
    // A generic class's context has no method instantiation; only the class part is hashed, as
    // only it is compared.
    return static_cast<uint32_t>(genericClass->typeDefinitionIndex) * kMultiplier +
           HashInst(genericClass->context.classInstance) * kMultiplier;
}

bool GenericKeys::GenericClassKeysEqual(const QorvGenericClass* a, const QorvGenericClass* b)
{
    return a->typeDefinitionIndex == b->typeDefinitionIndex &&
           InstsEqual(a->context.classInstance, b->context.classInstance);
}

uint32_t GenericKeys::HashGenericMethodKey(const QorvGenericMethod* method)
{
    // The hash uses the token but equality uses the address of the definition record, so two
    // definitions with the same token merely collide.
    return method->methodDefinition->token * kMultiplier + HashContext(&method->context);
}

bool GenericKeys::GenericMethodKeysEqual(const QorvGenericMethod* a, const QorvGenericMethod* b)
{
    return a->methodDefinition == b->methodDefinition && ContextsEqual(&a->context, &b->context);
}

} // namespace qorv::vm
