#pragma once
// Managed objects: allocation in the collector memory that fits the class (typed with the
// class's mark descriptor, scanned, or pointer-free), boxing and unboxing (nullable values box to
// null or to their argument's class), instance tests, virtual-method lookup and object hashes.
//
// Allocation runs the class's static constructor after the memory exists and before the caller
// sees the object. A failed allocation raises System.OutOfMemoryException.
//
// Thread rules: any thread registered with the collector may call these.
#include <cstddef>
#include <cstdint>
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::vm
{

// The collector memory an object of a class comes from.
enum class AllocationKind : uint8_t
{
    kPointerFree, // no references: never scanned, cleared by the runtime
    kScanned,     // references, no mark descriptor: scanned conservatively
    kTyped,       // references and a mark descriptor: only the reference words are scanned
};

class Object
{
public:
    // Allocation primitives: `size` bytes (header included) with the class word set; each counts
    // one object. Pointer-free memory is not cleared beyond the header.
    static QorvObject* AllocateScanned(size_t size, QorvClass* klass);
    static QorvObject* AllocatePtrFree(size_t size, QorvClass* klass);
    // Pointer-free memory for a string (GarbageCollector::AllocateString).
    static QorvObject* AllocateString(size_t size, QorvClass* klass);
    static QorvObject* AllocateTyped(size_t size, QorvClass* klass);
    // Which primitive objects and arrays of a set-up class use.
    static AllocationKind GetAllocationKind(const QorvClass* klass);

    // A new object of the class, cleared; a nullable class gives an object of its argument's
    // class. Registers the finaliser and runs the static constructor.
    static QorvObject* New(QorvClass* klass);
    static QorvObject* Allocate(QorvClass* klass) { return New(klass); }
    // A scanned copy of the object's instance bytes; the monitor word is not copied.
    static QorvObject* Clone(QorvObject* object);

    static QorvClass* GetClass(const QorvObject* object) { return object->klass; }
    static void* Unbox(QorvObject* object);
    // Value types: a new boxed copy of the value (a nullable without a value gives null);
    // reference types: the reference stored at `value`.
    static QorvObject* Box(QorvClass* klass, void* value);
    // Writes a nullable value of `nullableClass` at `destination` from a boxed value or null.
    static void UnboxNullable(QorvObject* object, QorvClass* nullableClass, void* destination);

    // The object when it is an instance of the class, else null.
    static QorvObject* IsInst(QorvObject* object, QorvClass* klass);
    // The method a virtual call of `method` on the object runs. Raises
    // System.ExecutionEngineException when the object's class lacks the method's interface.
    static const QorvMethod* GetVirtualMethod(QorvObject* object, const QorvMethod* method);
    // Stable for the object's life: objects never move.
    static int32_t GetHash(QorvObject* object);

    // Objects allocated since start-up (statistics; counts may be lost under contention).
    static uint64_t GetAllocatedObjectCount();
};

} // namespace qorv::vm
