#pragma once
// Generic instantiation: closed types, generic classes and inflated methods made from a
// definition and a list of type arguments, each made once so that records compare by address.
// - QorvGenericClass: unique per (generic definition, class instantiation). The converter's own
//   records are entered at start-up, so a lookup for an instance it generated returns its record.
// - Inflated QorvMethod: unique per QorvGenericMethod.
// - Inflated QorvType records: unique per content (GenericKeys::TypesEqual and equal attrs), so
//   inflating the same type again allocates nothing.
//
// Thread rules: the generic-class set has a recursive mutex of its own, held around one lookup
// and insert. The inflated-method map is guarded by the metadata lock, which may be held when the
// generic-class mutex is taken, never the other way round. Type inflation takes no lock.
#include <cstdint>
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::vm
{

class Generics
{
public:
    // Never null. A new record comes zero-filled from the metadata allocator.
    static QorvGenericClass* GetGenericClass(int32_t typeDefinitionIndex,
                                             const QorvGenericInst* classInstance);
    static QorvGenericClass* GetGenericClassOf(const QorvClass* genericDefinition,
                                               const QorvGenericInst* classInstance);
    // Replaces the generic parameters inside a type with the context's arguments. Element types
    // that cannot hold a parameter (PTR included) give the argument itself; equal inflations give
    // one record.
    static const QorvType* InflateType(const QorvType* type, const QorvGenericContext* context);
    static const QorvParameter* InflateParameters(const QorvParameter* parameters, uint8_t count,
                                                  const QorvGenericContext* context);
    // The inflated method of a generic method, made once; null for null or when its declaring
    // class cannot be made.
    static const QorvMethod* GetInflatedMethod(const QorvGenericMethod* method);
    static const QorvMethod* InflateMethod(const QorvMethod* definition, const QorvGenericContext* context);
    // A reference whose arguments name generic parameters, inflated with a context; null when an
    // instantiation nests more than kMaxNestingWeight generic instances.
    static const QorvGenericMethod* InflateGenericMethodRef(const QorvGenericMethod* reference,
                                                            const QorvGenericContext* context);
    // The run-time generic context array of `count` entries from `first`; null when first is -1.
    static void** BuildRuntimeContext(int32_t first, int16_t count, const QorvGenericContext* context);
    // Nesting weight of an instantiation: the sum over its GENERICINST arguments of 1 + the
    // larger weight of that argument's instantiations.
    static uint32_t GetNestingWeight(const QorvGenericInst* inst);
    static constexpr uint32_t kMaxNestingWeight = 7;

    // Start-up only: enters a record of the converter's registration.
    static void RegisterGenericClass(QorvGenericClass* genericClass);
    // Shutdown: forgets every record, and the classes made for the registration's records.
    static void Clear();
};

} // namespace qorv::vm
