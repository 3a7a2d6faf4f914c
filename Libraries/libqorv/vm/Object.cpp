/*
 * Creates managed objects and answers questions about them: which class they satisfy, which method
 * a virtual call reaches, what they hash to. New sets the class up, swaps a nullable for its
 * argument, allocates by GetAllocationKind, then registers the finaliser and runs the static
 * constructor; Box builds on New. The allocation primitives pass the collector's block through
 * Checked before using it and add to one shared counter.
 */
#include "Libraries/libqorv/vm/Object.h"
#include <atomic>
#include <cstring>
#include <string>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/QorvIUnknown.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::vm
{

namespace
{

// A plain 64-bit counter: statistics may lose counts under contention.
uint64_t g_AllocatedObjects = 0;

// Turns a null block into the exception, so the primitives can write the header without a test of
// their own.
QorvObject* Checked(void* block)
{
    if (block == nullptr)
        Exception::RaiseOutOfMemoryException();
    return static_cast<QorvObject*>(block);
}

// The load and the store are separate atomic steps, not one increment: two threads that both read
// 41 both store 42.
void CountObject()
{
    __atomic_store_n(&g_AllocatedObjects, __atomic_load_n(&g_AllocatedObjects, __ATOMIC_RELAXED) + 1,
                     __ATOMIC_RELAXED);
}

// A counted object with its header written in uncleared pointer-free memory.
QorvObject* PointerFreeObject(void* block, QorvClass* klass)
{
    QorvObject* object = Checked(block);
    object->klass = klass;
    // The block is uncleared, so a leftover value here would be read as a monitor record already
    // attached.
    object->monitor = nullptr;
    CountObject();
    return object;
}

// The first field of a COM wrapper holds the wrapped identity.
QorvIUnknown* WrappedIdentity(QorvObject* object)
{
    QorvIUnknown* identity;
    memcpy(&identity, reinterpret_cast<uint8_t*>(object) + kObjectHeaderSize, sizeof(identity));
    return identity;
}

// Asks the wrapped COM object itself whether it implements the interface. A generic instance is
// looked up through its type definition, which holds the identifier index.
bool WrappedObjectAnswers(QorvObject* object, const QorvClass* interfaceClass)
{
    const QorvClass* definition = interfaceClass->genericClass != nullptr
                                      ? GenericClass::GetTypeDefinition(interfaceClass->genericClass)
                                      : interfaceClass;
    if (definition == nullptr || definition->typeDefinition == nullptr)
        return false;
    const QorvGuid* iid =
        MetadataCache::GetInterfaceIdentifier(definition->typeDefinition->interfaceIdentifierIndex);
    QorvIUnknown* identity = WrappedIdentity(object);
    if (iid == nullptr || identity == nullptr)
        return false;
    void* result = nullptr;
    if (identity->QueryInterface(*iid, &result) != 0 || result == nullptr)
        return false;
    // A successful QueryInterface adds a reference; only the answer matters here, so it is given
    // back at once.
    static_cast<QorvIUnknown*>(result)->Release();
    return true;
}

} // namespace

// Writes only the class word. New adds no clearing on this path, so the monitor word and the
// fields stay as the collector delivered them.
QorvObject* Object::AllocateScanned(size_t size, QorvClass* klass)
{
    QorvObject* object = Checked(gc::GarbageCollector::Allocate(size));
    object->klass = klass;
    CountObject();
    return object;
}

QorvObject* Object::AllocatePtrFree(size_t size, QorvClass* klass)
{
    return PointerFreeObject(gc::GarbageCollector::AllocateAtomic(size), klass);
}

QorvObject* Object::AllocateString(size_t size, QorvClass* klass)
{
    return PointerFreeObject(gc::GarbageCollector::AllocateString(size), klass);
}

// The collector receives the class along with the size, and no class word is written here, unlike
// in the other primitives.
QorvObject* Object::AllocateTyped(size_t size, QorvClass* klass)
{
    QorvObject* object = Checked(gc::GarbageCollector::AllocateTyped(size, klass));
    CountObject();
    return object;
}

// Reads fields that class set-up fills in, so call it after Class::Init. A zero descriptor means
// the class has none.
AllocationKind Object::GetAllocationKind(const QorvClass* klass)
{
    if (!klass->hasReferences)
        return AllocationKind::kPointerFree;
    return klass->gcDescriptor != 0 ? AllocationKind::kTyped : AllocationKind::kScanned;
}

QorvObject* Object::New(QorvClass* klass)
{
    // A set-up class is asked without the call (the flag Class::Init tests first).
    if ((__atomic_load_n(&klass->flagBits, __ATOMIC_ACQUIRE) & kClassInitialized) == 0)
        Class::Init(klass);
    // The swap must precede the reads of size, kind and flags below, since all of them have to
    // describe the argument's class.
    if (klass->genericClass != nullptr && Class::IsNullable(klass))
    {
        klass = klass->elementClass;
        Class::Init(klass);
    }
    const size_t size = klass->instanceSize;
    QorvObject* object;
    switch (GetAllocationKind(klass))
    {
    case AllocationKind::kTyped:
        object = AllocateTyped(size, klass);
        break;
    case AllocationKind::kScanned:
        object = AllocateScanned(size, klass);
        break;
    default:
        object = AllocatePtrFree(size, klass);
        // With a 16-byte header, an object of 24 bytes has its last 8 cleared; one that is only a
        // header has nothing to clear.
        if (size > kObjectHeaderSize)
            memset(reinterpret_cast<uint8_t*>(object) + kObjectHeaderSize, 0, size - kObjectHeaderSize);
        break;
    }
    if (klass->hasFinalizer)
        gc::GarbageCollector::RegisterFinalizerForNewObject(object);
    if (klass->hasClassConstructor)
        Runtime::ClassInit(klass);
    return object;
}

// Takes scanned memory whatever the class's allocation kind, so references among the copied bytes
// are visible to the collector. The copy starts after the header, because a monitor record belongs
// to one object.
QorvObject* Object::Clone(QorvObject* object)
{
    QorvClass* klass = object->klass;
    const size_t size = klass->instanceSize;
    QorvObject* copy = AllocateScanned(size, klass);
    if (size > kObjectHeaderSize)
        memcpy(reinterpret_cast<uint8_t*>(copy) + kObjectHeaderSize,
               reinterpret_cast<uint8_t*>(object) + kObjectHeaderSize, size - kObjectHeaderSize);
    // Registration belongs to an object, not its bytes, so the copy needs its own.
    if (klass->hasFinalizer)
        gc::GarbageCollector::RegisterFinalizerForNewObject(copy);
    return copy;
}

void* Object::Unbox(QorvObject* object)
{
    return reinterpret_cast<uint8_t*>(object) + kObjectHeaderSize;
}

QorvObject* Object::Box(QorvClass* klass, void* value)
{
    Class::Init(klass);
    if (!klass->valueType)
        return *static_cast<QorvObject**>(value);
    if (Class::IsNullable(klass))
    {
        QorvClass* argument = klass->elementClass;
        Class::Init(argument);
        // The flag byte directly follows the value. For an argument with instanceSize 20 and a
        // 16-byte header, the value fills bytes 0 to 3 and the flag is byte 4.
        const uint8_t hasValue = static_cast<uint8_t*>(value)[argument->instanceSize - kObjectHeaderSize];
        if (hasValue == 0)
            return nullptr;
        klass = argument;
    }
    QorvObject* boxed = New(klass);
    // The size is now the argument's, so a nullable's flag is left out of the box.
    memcpy(Unbox(boxed), value, klass->instanceSize - kObjectHeaderSize);
    return boxed;
}

// The reverse of Box for nullables, with the same layout: value first, flag byte after it. For
// null only the flag is written.
void Object::UnboxNullable(QorvObject* object, QorvClass* nullableClass, void* destination)
{
    QorvClass* argument = nullableClass->elementClass;
    Class::Init(argument);
    const size_t size = argument->instanceSize - kObjectHeaderSize;
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    if (object == nullptr)
    {
        bytes[size] = 0;
        return;
    }
    memcpy(bytes, Unbox(object), size);
    bytes[size] = 1;
}

QorvObject* Object::IsInst(QorvObject* object, QorvClass* klass)
{
    if (object == nullptr)
        return nullptr;
    if (Class::IsAssignableFrom(klass, object->klass))
        return object;
    // The COM query runs only after the metadata test fails, and only if both classes are COM
    // imports and the target is an interface.
    if (klass->comImport && object->klass->comImport && Class::IsInterface(klass) &&
        WrappedObjectAnswers(object, klass))
        return object;
    return nullptr;
}

const QorvMethod* Object::GetVirtualMethod(QorvObject* object, const QorvMethod* method)
{
    if ((method->flags & kMethodAttributeFinal) || !(method->flags & kMethodAttributeVirtual))
        return method;
    QorvClass* klass = object->klass;
    const QorvClass* declaring = method->declaringClass;
    // A class method keeps its slot in derived classes, so the object's own table gives the
    // override directly.
    if (!Class::IsInterface(declaring))
        return method->slot < klass->vtableCount ? klass->VTable()[method->slot].method : nullptr;
    for (uint16_t i = 0; i < klass->interfaceOffsetCount; ++i)
    {
        const QorvInterfaceOffset& pair = klass->interfaceOffsets[i];
        if (pair.interfaceType != declaring)
            continue;
        // Interface slots count from where the interface's block starts in this class's table:
        // offset 7 and method slot 2 give entry 9.
        const uint32_t slot = static_cast<uint32_t>(pair.offset) + method->slot;
        return slot < klass->vtableCount ? klass->VTable()[slot].method : nullptr;
    }
    const std::string message = std::string("Attempting to use interface '") + declaring->name +
                                "' on type '" + klass->name +
                                "' for which no ahead-of-time code was generated. This requires just-in-time "
                                "execution, which is not supported by QORV.";
    Exception::Raise(Exception::GetExecutionEngineException(message.c_str()));
}

// Shifts out the two low address bits, then multiplies modulo 2^32: address 0x1000 becomes 0x400
// and hashes to 0xDDE6C400. The odd factor keeps different 32-bit inputs different, but addresses
// 16 GiB apart collide.
int32_t Object::GetHash(QorvObject* object)
{
    const uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object) >> 2);
    return static_cast<int32_t>(address * 0x9E3779B1u);
}

uint64_t Object::GetAllocatedObjectCount()
{
    return __atomic_load_n(&g_AllocatedObjects, __ATOMIC_RELAXED);
}

} // namespace qorv::vm
