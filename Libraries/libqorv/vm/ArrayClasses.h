#pragma once
// Array classes: array types have no type definitions, so the runtime makes their class records
// on first need, once per (element class, rank, kind). A one-dimensional zero-based array (the
// element type SZARRAY) implements System.Collections.Generic's IList`1, ICollection`1 and
// IEnumerable`1 over its element class and over each of the element's covariant classes (its
// bases and interfaces); their methods are bound to the generic methods with the
// "InternalArray__" prefix that the core library's System.Array carries. Bounded rank-1 arrays
// (named "Int32[*]") and multi-dimensional arrays ("Int32[,]") have no interfaces.
//
// Thread rules: everything runs under the metadata lock. Class set-up calls the set-up steps
// below for every class whose rank is not 0.
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::vm
{

// One interface method an array answers: the interface method and the System.Array method
// ("InternalArray__...") that implements it.
struct QorvArrayInterfaceMethod
{
    const char* name; // "System.Collections.Generic.IList`1.get_Item" and the like
    const QorvMethod* arrayMethod;
    const QorvMethod* interfaceMethod;
};

class ArrayClasses
{
public:
    using ClassList = std::vector<QorvClass*, utils::RuntimeAllocator<QorvClass*>>;

    // Never null. Rank 0 is taken as 1; `bounded` asks for a rank-1 array with bounds.
    static QorvClass* GetArrayClass(QorvClass* elementClass, uint32_t rank, bool bounded);

    static void SetupInterfaces(QorvClass* arrayClass);
    // Cast class, interface offsets, the vtable and the methods.
    static void SetupVTable(QorvClass* arrayClass);
    static void SetCastClass(QorvClass* arrayClass);
    static void SetupMethods(QorvClass* arrayClass);
    // Appends the class, its declared interfaces, then its bases' (stopping at a value type,
    // System.ValueType or System.Enum).
    static void CollectCovariantClasses(QorvClass* elementClass, ClassList& classes);
    static QorvMethod* NewArrayMethod(QorvClass* klass, const char* name, const QorvType* returnType,
                                      uint8_t parameterCount, const QorvType* const* parameterTypes);

    // The interface-method table, built on the first method set-up (empty before).
    static const QorvArrayInterfaceMethod* GetInterfaceMethods(size_t* count);
    // Runtime shutdown: forgets every array class and the interface-method table.
    static void Clear();
};

} // namespace qorv::vm
