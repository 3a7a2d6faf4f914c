#pragma once
// Runtime records of classes and their members: QorvClass, QorvField, QorvMethod, QorvParameter,
// QorvProperty, QorvEvent, QorvGenericMethod, and QorvImage (one per image of the metadata file).
// Converted code, the metadata cache, class set-up and the engine's scripting bridge all read and
// write these same records.
//
// Ownership: records are made zero-filled by the runtime (metadata cache, class set-up), never
// freed and never moved, so any thread may keep raw pointers and compare them by address. Names
// point into the mapped metadata file's string area or into runtime-owned copies.
//
// Layouts are those of the 64-bit host: every pointer-sized field is 8 bytes, and the sizes below
// are derived with sizeof/offsetof. The 32-bit byte counts the record formats were first given
// in are kept as named constants for reference only.
#include <cstddef>
#include <cstdint>
#include "Libraries/libqorv/vm/RegistrationTables.h"
#include "Libraries/libqorv/vm/TypeRecords.h"

struct QorvClass;
struct QorvMethod;
struct QorvImage;
struct QorvObject;

// The header of every managed object: its class and the monitor word (two words; eight bytes on
// a 32-bit target). The collector's typed allocation reads the class's mark descriptor through
// `klass`, so it must stay the first word.
struct QorvObject
{
    QorvClass* klass;
    void* monitor;
};
static_assert(sizeof(QorvObject) == 2 * sizeof(void*));
static_assert(offsetof(QorvObject, klass) == 0);

// One pair {interface class, first vtable slot of that interface in the implementing class}.
struct QorvInterfaceOffset
{
    QorvClass* interfaceType;
    int32_t offset;
};

// One vtable slot: converted code calls through methodPointer and passes method as its trailing
// argument.
struct QorvVTableEntry
{
    QorvMethodPointer methodPointer;
    const QorvMethod* method;
};

struct QorvField
{
    const char* name;
    const QorvType* type; // its attrs are the field's FieldAttributes
    QorvClass* parent;    // the declaring class
    // Instance fields: bytes from the start of the object, header included. Static fields: bytes
    // into the class's staticFields block. kThreadStaticFieldOffset (-1): a thread-static field.
    int32_t offset;
    int32_t customAttributeIndex;
    uint32_t token;
};

struct QorvParameter
{
    const char* name;
    int32_t position; // 0-based
    uint32_t token;
    int32_t customAttributeIndex;
    const QorvType* parameterType;
};

struct QorvMethod
{
    QorvMethodPointer methodPointer; // null when no code was converted
    QorvInvokerMethod invoker;       // calls the method with boxed arguments; null when none
    const char* name;
    QorvClass* declaringClass;
    const QorvType* returnType;
    const QorvParameter* parameters; // parameterCount records
    // Non-inflated methods: the QorvMethodDefinition of the metadata file. Inflated methods with
    // a method instantiation: their run-time generic context array.
    const void* definition;
    // Generic definitions: their QorvGenericContainer; inflated methods: their QorvGenericMethod.
    const void* genericData;
    int32_t customAttributeIndex;
    uint32_t token;
    uint16_t flags;     // ECMA-335 MethodAttributes
    uint16_t implFlags; // ECMA-335 MethodImplAttributes
    uint16_t slot;      // vtable slot of a virtual method; an interface method's index in its interface
    uint8_t parameterCount;
    uint8_t isGeneric : 1;  // the method has its own generic parameters
    uint8_t isInflated : 1; // made from a generic definition by inflation
};

struct QorvProperty
{
    QorvClass* parent;
    const char* name;
    const QorvMethod* getMethod; // null when none
    const QorvMethod* setMethod; // null when none
    uint32_t attributes;         // ECMA-335 PropertyAttributes
    int32_t customAttributeIndex;
    uint32_t token;
};

struct QorvEvent
{
    const char* name;
    const QorvType* eventType;
    QorvClass* parent;
    const QorvMethod* addMethod; // null when absent
    const QorvMethod* removeMethod;
    const QorvMethod* raiseMethod;
    int32_t customAttributeIndex;
    uint32_t token;
};

// A generic method (or a method of a generic class instance) with its type arguments; unique per
// (methodDefinition, class instantiation, method instantiation).
struct QorvGenericMethod
{
    const QorvMethod* methodDefinition;
    QorvGenericContext context;
};
constexpr size_t kGenericMethodRecordBytes32 = 12;
static_assert(sizeof(QorvGenericMethod) == 3 * sizeof(void*));

// One image of the metadata file (seven words on a 32-bit target).
struct QorvImage
{
    const char* name; // the image file name, e.g. "mscorlib.dll"
    int32_t assemblyIndex;
    int32_t typeStart; // first type definition
    uint32_t typeCount;
    int32_t unused16;           // copied from the image record, never read
    void* nameToClassHashTable; // made on demand by the name lookups
    uint32_t token;
};
constexpr size_t kImageRecordBytes32 = 28;
static_assert(sizeof(QorvImage) == 40);

enum QorvClassFlags : uint16_t
{
    kClassValueType = 1u << 0,
    kClassInitialized = 1u << 1,
    kClassEnumType = 1u << 2,
    kClassGenericDefinition = 1u << 3,
    kClassHasReferences = 1u << 4,
    kClassInitPending = 1u << 5,
    kClassFieldsSetUp = 1u << 6,
    kClassHasFinalizer = 1u << 7,
    kClassHasClassConstructor = 1u << 8,
    kClassBlittable = 1u << 9,
    kClassComImport = 1u << 10,
    kClassVTableSetUp = 1u << 11,
};

// States of a class's static constructor (QorvClass::cctorFinished). A failed constructor is
// not run again; every later use of the class raises the exception its failure made.
constexpr uint32_t kCctorNotFinished = 0;
constexpr uint32_t kCctorSucceeded = 1;
constexpr uint32_t kCctorFailed = 2;

struct QorvClass
{
    const QorvImage* image;
    // The collector's mark descriptor for objects of this class. It is the second word because
    // typed allocation reads it through the first word of each object, which points to the class.
    uintptr_t gcDescriptor;
    const char* name;          // a generic definition keeps its arity suffix ("Nullable`1")
    const char* namespaceName; // "" when none
    const QorvType* byValueType;
    const QorvType* thisType; // the same type with byref set
    // Arrays: the element class; enums: the underlying integer class; instances of
    // System.Nullable`1: the class of the type argument; otherwise the class itself.
    QorvClass* elementClass;
    QorvClass* castClass;           // enums and nullables as elementClass; arrays as array set-up sets it
    QorvClass* declaringClass;      // enclosing class of a nested class
    QorvClass* parent;              // null for System.Object, interfaces and pointer classes
    QorvGenericClass* genericClass; // inflated generic instances only
    const QorvTypeDefinition* typeDefinition; // null in inflated classes
    QorvField* fields;
    QorvEvent* events;
    QorvProperty* properties;
    const QorvMethod** methods;
    QorvClass** nestedTypes;
    QorvClass** implementedInterfaces;
    QorvInterfaceOffset* interfaceOffsets;
    void* staticFields; // scanned, never-collected collector memory
    void** genericContextData;
    QorvClass** typeHierarchy;     // root first, the class itself last; written once under the
                                   // metadata lock with a release store after hierarchyDepth, read
                                   // with an acquire load and no lock
    uint32_t cctorStarted;         // 1 once a thread has started the class constructor
    uint32_t cctorFinished;        // kCctorNotFinished, kCctorSucceeded or kCctorFailed
    uint64_t cctorThread;          // the thread running the class constructor, 0 when none
    int32_t genericContainerIndex; // generic definitions only; -1 for other type definitions
    int32_t customAttributeIndex;
    uint32_t instanceSize; // object header included; the boxed size for value types
    uint32_t actualSize;   // end of the last instance field, before rounding to the alignment
    uint32_t elementSize;  // arrays: bytes of one element
    int32_t nativeSize;    // marshalled size, -1 when the class has no native layout
    uint32_t staticFieldsSize;
    uint32_t threadStaticFieldsSize;
    int32_t threadStaticFieldsOffset; // slot in each thread's thread-static table, -1 when none
    uint32_t typeAttributes;          // ECMA-335 TypeAttributes
    uint32_t token;
    uint16_t methodCount;
    uint16_t propertyCount;
    uint16_t fieldCount;
    uint16_t eventCount;
    uint16_t nestedTypeCount;
    uint16_t vtableCount;
    uint16_t interfaceCount;
    uint16_t interfaceOffsetCount;
    uint8_t hierarchyDepth; // entries of typeHierarchy
    uint8_t setupDepth;     // entries into class set-up for this class
    uint8_t rank;           // arrays; 0 for other classes
    uint8_t minimumAlignment;
    uint8_t packingSize; // 0 (default) or 1, 2, 4 ... 128
    union
    {
        // The flag bits as one word (QorvClassFlags), for lock-free tests and for publishing a
        // bit with an atomic operation once the work it stands for is complete.
        uint16_t flagBits;
        struct
        {
            uint16_t valueType : 1;
            uint16_t initialized : 1; // set-up has completed
            uint16_t enumType : 1;
            uint16_t genericDefinition : 1; // an open generic type definition
            uint16_t hasReferences : 1;     // instances hold managed references
            uint16_t initPending : 1;       // set-up is in progress
            uint16_t fieldsSetUp : 1;
            uint16_t hasFinalizer : 1;
            uint16_t hasClassConstructor : 1;
            uint16_t blittable : 1; // same layout in managed and native memory
            uint16_t comImport : 1; // a COM-imported or Windows Runtime class
            uint16_t vtableSetUp : 1;
        };
    };

    // vtableCount entries follow the record in the same allocation.
    QorvVTableEntry* VTable() { return reinterpret_cast<QorvVTableEntry*>(this + 1); }
    const QorvVTableEntry* VTable() const { return reinterpret_cast<const QorvVTableEntry*>(this + 1); }
    static size_t RecordSize(uint16_t vtableCount)
    {
        return sizeof(QorvClass) + vtableCount * sizeof(QorvVTableEntry);
    }
};
// The record's fixed part was 176 bytes and each vtable slot 8 bytes with 32-bit pointers.
constexpr size_t kClassRecordBytes32 = 176;
constexpr size_t kVTableEntryBytes32 = 8;
static_assert(offsetof(QorvClass, gcDescriptor) == sizeof(void*), "typed allocation reads word 1");
static_assert(sizeof(QorvClass) == 264);
static_assert(sizeof(QorvClass) % alignof(QorvVTableEntry) == 0, "the vtable follows the record");
static_assert(sizeof(QorvVTableEntry) == 2 * sizeof(void*));
