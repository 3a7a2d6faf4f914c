#pragma once
// One hash and equality rule for types, instantiations, contexts, generic classes and generic
// methods, used by every type-keyed cache of the runtime. The rules follow the records' content,
// so a key built on the stack (a type list, a context) finds the record made from an equal key.
// Hash arithmetic is unsigned 32-bit and wraps; `attrs` of a type take no part.
#include <cstdint>
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::vm
{

class GenericKeys
{
public:
    static constexpr uint32_t kMultiplier = 486187739u; // 0x1CFAA2DB

    static uint32_t HashType(const QorvType* type);
    // Element types that hold no class identity (0x00, BYREF, 0x17, 0x1a, FNPTR, 0x1f and above)
    // are never equal, not even to themselves.
    static bool TypesEqual(const QorvType* a, const QorvType* b);

    // Starts at the argument count; an empty instantiation hashes to 0.
    static uint32_t HashInst(const QorvGenericInst* inst);
    static bool InstsEqual(const QorvGenericInst* a, const QorvGenericInst* b);

    // A plain list: the same as HashInst but starting at 0.
    static uint32_t HashTypeList(const QorvType* const* types, uint32_t count);
    static bool TypeListsEqual(const QorvType* const* a, uint32_t aCount, const QorvType* const* b,
                               uint32_t bCount);

    static uint32_t HashContext(const QorvGenericContext* context);
    static bool ContextsEqual(const QorvGenericContext* a, const QorvGenericContext* b);

    // (typeDefinitionIndex, class instantiation); the method instantiation is not compared.
    static uint32_t HashGenericClassKey(const QorvGenericClass* genericClass);
    static bool GenericClassKeysEqual(const QorvGenericClass* a, const QorvGenericClass* b);

    // (method definition record, context).
    static uint32_t HashGenericMethodKey(const QorvGenericMethod* method);
    static bool GenericMethodKeysEqual(const QorvGenericMethod* a, const QorvGenericMethod* b);
};

// Functors for the hash containers; each accepts null keys (the containers' empty and deleted
// markers) without dereferencing them.
struct GenericInstHash
{
    size_t operator()(const QorvGenericInst* inst) const { return inst ? GenericKeys::HashInst(inst) : 0; }
};
struct GenericInstEqual
{
    bool operator()(const QorvGenericInst* a, const QorvGenericInst* b) const
    {
        return a == b || (a != nullptr && b != nullptr && GenericKeys::InstsEqual(a, b));
    }
};
struct GenericClassKeyHash
{
    size_t operator()(const QorvGenericClass* g) const { return g ? GenericKeys::HashGenericClassKey(g) : 0; }
};
struct GenericClassKeyEqual
{
    bool operator()(const QorvGenericClass* a, const QorvGenericClass* b) const
    {
        return a == b || (a != nullptr && b != nullptr && GenericKeys::GenericClassKeysEqual(a, b));
    }
};
struct GenericMethodKeyHash
{
    size_t operator()(const QorvGenericMethod* m) const
    {
        return m ? GenericKeys::HashGenericMethodKey(m) : 0;
    }
};
struct GenericMethodKeyEqual
{
    bool operator()(const QorvGenericMethod* a, const QorvGenericMethod* b) const
    {
        return a == b || (a != nullptr && b != nullptr && GenericKeys::GenericMethodKeysEqual(a, b));
    }
};

} // namespace qorv::vm
