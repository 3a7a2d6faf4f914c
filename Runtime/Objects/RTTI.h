#pragma once
// RTTI: the run-time type record of one engine class, filled when the class registers with the
// TypeManager. Every class has exactly one static record, TypeContainer<Class>::rtti; it is
// constant-initialised to the unregistered state, so other code may refer to a class's record
// (a message's parameter type, say) before, or without, the class registering.
//
// After TypeManager::InitializeAllTypes the classes are numbered depth-first: a class's
// descendants occupy the type indices [typeIndex, typeIndex + descendantCount), which makes
// "derives from" one unsigned subtraction and comparison.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"

class Object;
struct StreamedRun;

// How a factory's new object enters the instance-id map (Object::Produce).
enum ObjectCreationMode : int32_t
{
    // Registered under the object lock.
    kCreateObjectDefault = 0,
    // Left out of the map; the caller registers it later (objects made on the loading thread).
    kCreateObjectWithoutRegistering = 1,
    // Registered without taking the object lock: the caller holds it around a batch.
    kCreateObjectNoLock = 2,
};

// Allocates and constructs an instance under the label; null for abstract classes.
using ObjectFactoryFunction = Object* (*)(MemLabelId label, ObjectCreationMode mode);
// Constructs an instance in memory the caller allocated under the label (the record's size, at
// its alignment), as the factory constructs it. If the constructor throws, the memory stays the
// caller's.
using ObjectConstructFunction = Object* (*)(void* memory, MemLabelId label, ObjectCreationMode mode);
// Constructs `count` instances, objects[i] in blocks[i], as the construct function constructs each,
// with one call. When a constructor throws, `constructed` holds how many were made before it and
// the exception goes on; the rest of the blocks stay the caller's.
using ObjectConstructRunFunction = void (*)(void* const* blocks, size_t count, MemLabelId label,
                                            ObjectCreationMode mode, Object** objects, size_t& constructed);
// Reads a run of objects of exactly the class (StreamedRunReader.h).
using ObjectStreamedRunFunction = void (*)(const StreamedRun& run);

constexpr uint32_t kUndefinedTypeIndex = 0x80000000u;

struct RTTI
{
    const RTTI* base = nullptr;              // null for roots
    ObjectFactoryFunction factory = nullptr; // null for types that are never created
    // Null when only the factory makes the class's objects (Object::ProduceRun then makes them one
    // at a time).
    ObjectConstructFunction construct = nullptr;
    // The construct function for a run of objects; used only with `construct` (a registration
    // that replaces the construct function clears it).
    ObjectConstructRunFunction constructRun = nullptr;
    // The class's run reader: null for abstract classes.
    ObjectStreamedRunFunction readStreamedRun = nullptr;
    const char* className = "[UNREGISTERED]";
    const char* classNamespace = ""; // "Vexel" for Vexel::Component only
    int32_t persistentTypeID = -1;   // the class id stored in serialized files
    int32_t size = -1;               // instance size in bytes
    int32_t alignment = 16;          // of instances, at least 16
    uint32_t typeIndex = kUndefinedTypeIndex;
    uint32_t descendantCount = 0; // the class included
    bool isAbstract = false;
    // Two flags that some registrations set and nothing in the object model reads: the first by
    // a few classes' own registrations, the second by one module on its own type afterwards.
    bool registrationFlag = false;
    bool moduleFlag = false;
    // A stripped type gets no type index and no entry by name.
    bool isStripped = false;

    constexpr RTTI() = default;

    bool IsDerivedFrom(const RTTI& ancestor) const
    {
        return typeIndex - ancestor.typeIndex < ancestor.descendantCount;
    }
};

// Unsigned on purpose: an unset index, or one below the ancestor's, wraps to a large number.
inline bool IsDerivedFrom(uint32_t typeIndex, const RTTI& ancestor)
{
    return typeIndex - ancestor.typeIndex < ancestor.descendantCount;
}

// The one static record of a class (T may be only declared). Non-object types (message
// parameter types such as int) have records here too.
template <class T> struct TypeContainer
{
    static inline RTTI rtti{};
};
