#pragma once
// The two tables that converted code hands to the runtime before start-up: QorvCodeRegistration
// (code pointers, invokers, wrappers, attribute generators, stubs) and QorvMetadataRegistration
// (type records, generic records, field offsets, type sizes, usage slots). Indices stored in the
// metadata file ("global-metadata.dat") select entries of these arrays.
//
// Layout: pairs of a 32-bit count and a pointer to an array, in a fixed order. On the 32-bit
// target each pair is 8 bytes; here the pointer is 8 bytes and the pair is padded to 16.
#include <cstddef>
#include <cstdint>
#include "Libraries/libqorv/vm/TypeRecords.h"

struct QorvObject;
struct QorvMethod;
// The attribute objects of one custom-attribute index, allocated but not yet constructed when
// the converted code's generator receives them; the generator runs their constructors and sets
// their properties.
struct QorvCustomAttributesCache
{
    int32_t count;
    QorvObject** attributes;
};
struct QorvIUnknown;

// A 16-byte COM interface identifier.
struct QorvGuid
{
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
static_assert(sizeof(QorvGuid) == 16);

// Code pointers are stored untyped; callers cast to the method's real signature.
using QorvMethodPointer = void (*)();
// Calls a method with boxed arguments: (method, object or null, argument pointers) -> boxed result.
using QorvInvokerMethod = QorvObject* (*)(const QorvMethod* method, void* object, void** arguments);
// Runs the constructors of the attribute objects of one custom-attribute index and sets their properties.
using QorvCustomAttributesGenerator = void (*)(QorvCustomAttributesCache* cache);
// Makes the callable wrapper of a managed object.
using QorvWrapperFactory = QorvIUnknown* (*)(QorvObject* object);

struct QorvCodeRegistration
{
    uint32_t methodPointersCount;
    const QorvMethodPointer* methodPointers; // by a method definition's code index
    uint32_t reverseCallWrapperCount;
    const QorvMethodPointer* reverseCallWrappers; // by a method definition's reverse-call wrapper index
    uint32_t delegateWrappersCount;
    const QorvMethodPointer* delegateWrappers; // by a type definition's delegate wrapper index
    uint32_t unusedTableCount;                 // not read by the runtime
    const QorvMethodPointer* unusedTable;
    uint32_t wrapperFactoryCount;
    const QorvWrapperFactory* wrapperFactories; // by a type definition's wrapper factory index
    uint32_t genericMethodPointersCount;
    const QorvMethodPointer* genericMethodPointers; // by a generic method table entry's code index
    uint32_t invokerPointersCount;
    const QorvInvokerMethod* invokerPointers;
    uint32_t customAttributeCount; // custom-attribute indices, including index 0 ("none")
    const QorvCustomAttributesGenerator* customAttributeGenerators;
    uint32_t interfaceIdentifierCount;
    const QorvGuid* const* interfaceIdentifiers; // by a type definition's interface identifier index
    uint32_t unresolvedVirtualCallCount;         // one stub per unresolved-call signature of the file
    const QorvMethodPointer* unresolvedVirtualCallPointers;
};
constexpr size_t kCodeRegistrationWords = 20; // 32-bit words of the record on a 32-bit target
static_assert(sizeof(QorvCodeRegistration) == kCodeRegistrationWords / 2 * 16);

// One converted instance of a generic method: which code and invoker serve a method instance.
struct QorvGenericMethodTableEntry
{
    int32_t methodInstanceIndex; // into QorvMetadataRegistration::methodInstances
    int32_t codeIndex;           // into QorvCodeRegistration::genericMethodPointers
    int32_t invokerIndex;        // into QorvCodeRegistration::invokerPointers
};
static_assert(sizeof(QorvGenericMethodTableEntry) == 12);

// A method of a generic class instance and/or with its own type arguments.
struct QorvMethodInstance
{
    int32_t methodDefinitionIndex;
    int32_t classInstanceIndex;  // into genericInsts, -1 none
    int32_t methodInstanceIndex; // into genericInsts, -1 none
};
static_assert(sizeof(QorvMethodInstance) == 12);

// Sizes of a type definition's instances and static storage, in bytes.
struct QorvTypeSizes
{
    uint32_t instanceSize; // object header included; boxed size for value types
    int32_t nativeSize;    // marshalled size, -1 when the type has no native layout
    uint32_t staticFieldsSize;
    uint32_t threadStaticFieldsSize;
};
static_assert(sizeof(QorvTypeSizes) == 16);

// Field offset of a thread-static field in the field offset table.
constexpr int32_t kThreadStaticFieldOffset = -1;

struct QorvMetadataRegistration
{
    int32_t genericClassesCount;
    QorvGenericClass* const* genericClasses;
    int32_t genericInstsCount;
    const QorvGenericInst* const* genericInsts;
    int32_t genericMethodTableCount;
    const QorvGenericMethodTableEntry* genericMethodTable;
    int32_t typesCount;
    const QorvType* const* types; // a type index of the metadata file selects an entry
    int32_t methodInstancesCount;
    const QorvMethodInstance* methodInstances;
    int32_t fieldOffsetsCount;             // one per type definition
    const int32_t* const* fieldOffsets;    // per type definition: offsets in declaration order, or null
    int32_t typeSizesCount;                // one per type definition
    const QorvTypeSizes* const* typeSizes; // per type definition
    int32_t metadataUsagesCount;
    void** const* metadataUsages; // pointers to the converted code's usage slots
};
constexpr size_t kMetadataRegistrationWords = 16; // 32-bit words of the record on a 32-bit target
static_assert(sizeof(QorvMetadataRegistration) == kMetadataRegistrationWords / 2 * 16);
