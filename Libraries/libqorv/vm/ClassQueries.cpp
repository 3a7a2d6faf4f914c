// Class queries (declared in Class.h): member lookups by name and the relations between classes.
// The relation tests read the published, immutable tables of set-up classes and take no lock.
#include <cstring>
#include <unordered_map>
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include <string>
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::vm
{

namespace
{

// Whether the class is set up (its hierarchy published before the flag, with a release store).
bool IsSetUp(const QorvClass* klass)
{
    return (__atomic_load_n(&klass->flagBits, __ATOMIC_ACQUIRE) & kClassInitialized) != 0;
}

// A set-up class that casts by its hierarchy alone: no array, interface (Class::IsInterface, here
// without the call), generic parameter or generic instance (a nullable is one).
bool CastsByHierarchy(const QorvClass* klass)
{
    if (klass->rank != 0 || klass->genericClass != nullptr || (klass->typeAttributes & kTypeAttributeInterface))
        return false;
    const QorvType* type = klass->byValueType;
    // A class without byValueType passes as plain. The set-up test belongs here because
    // IsAssignableFrom goes on to read the hierarchy without setting it up.
    return (type == nullptr || (type->type != kQorvTypeVar && type->type != kQorvTypeMVar)) && IsSetUp(klass);
}

// Whether the class itself declares the interface; sets up the class's interface list.
bool DeclaresInterface(QorvClass* klass, const QorvClass* interfaceClass)
{
    Class::SetupInterfaces(klass);
    for (uint16_t i = 0; i < klass->interfaceCount; ++i)
        if (klass->implementedInterfaces[i] == interfaceClass)
            return true;
    return false;
}

// Whether the class declares the interface or holds it among its interface offsets. The offsets
// exist only once the class's vtable is built, which Class::Init does; before that the count is
// known but the array is not.
bool DeclaresOrImplementsInterface(QorvClass* klass, const QorvClass* interfaceClass)
{
    if (DeclaresInterface(klass, interfaceClass))
        return true;
    if (klass->interfaceOffsets == nullptr)
        return false;
    for (uint16_t i = 0; i < klass->interfaceOffsetCount; ++i)
        if (klass->interfaceOffsets[i].interfaceType == interfaceClass)
            return true;
    return false;
}

// The first class of a group of same-sized integers that arrays may exchange.
const QorvClass* IntegerGroupOf(const QorvClass* klass)
{
    // A group is known by its signed member: uint32 gives int32Class, as int32 does. Bool, char
    // and other classes give null, and the caller then compares the classes themselves.
    const QorvDefaults& d = qorv_defaults;
    if (klass == d.sbyteClass || klass == d.byteClass)
        return d.sbyteClass;
    if (klass == d.int16Class || klass == d.uint16Class)
        return d.int16Class;
    if (klass == d.int32Class || klass == d.uint32Class)
        return d.int32Class;
    if (klass == d.int64Class || klass == d.uint64Class)
        return d.int64Class;
    if (klass == d.intPtrClass || klass == d.uintPtrClass)
        return d.intPtrClass;
    return nullptr;
}

template <class K>
using MadeClassMap = std::unordered_map<K, QorvClass*, std::hash<K>, std::equal_to<K>,
                                        utils::RuntimeAllocator<std::pair<const K, QorvClass*>>>;

// Guarded by the metadata lock; the records live in the metadata pools.
MadeClassMap<const QorvClass*>& PointerClasses()
{
    static auto* map = new MadeClassMap<const QorvClass*>();
    return *map;
}

MadeClassMap<const QorvGenericParameter*>& GenericParameterClasses()
{
    static auto* map = new MadeClassMap<const QorvGenericParameter*>();
    return *map;
}

// Walks an array of `count` entries with a cursor that holds the address of the next entry.
template <class T> T* NextEntry(T* entries, uint16_t count, void** cursor)
{
    if (entries == nullptr || count == 0)
        return nullptr;
    // A cursor holding null starts at the first entry; otherwise the walk moves one past the entry
    // given last. With two entries the third call returns null and leaves the cursor on the
    // second, so a further call returns null too.
    T* next = *cursor == nullptr ? entries : static_cast<T*>(*cursor) + 1;
    if (next >= entries + count)
        return nullptr;
    *cursor = next;
    return next;
}

QorvType* NewType()
{
    return static_cast<QorvType*>(MetadataCache::Calloc(1, sizeof(QorvType)));
}

const QorvType* ByRefCopy(const QorvType* type)
{
    // The flag goes on a copy because the by-value type record stays in use as the class's
    // byValueType.
    QorvType* copy = NewType();
    *copy = *type;
    copy->byref = 1;
    return copy;
}

} // namespace

QorvField* Class::GetFields(QorvClass* klass, void** cursor)
{
    SetupFields(klass);
    return NextEntry(klass->fields, klass->fieldCount, cursor);
}

const QorvMethod* Class::GetMethods(QorvClass* klass, void** cursor)
{
    SetupMethods(klass);
    // This table holds pointers, so the cursor keeps the address of a slot and the method is read
    // through it.
    const QorvMethod** entry = NextEntry(klass->methods, klass->methodCount, cursor);
    return entry != nullptr ? *entry : nullptr;
}

const QorvProperty* Class::GetProperties(QorvClass* klass, void** cursor)
{
    SetupProperties(klass);
    return NextEntry(klass->properties, klass->propertyCount, cursor);
}

const QorvEvent* Class::GetEvents(QorvClass* klass, void** cursor)
{
    SetupEvents(klass);
    return NextEntry(klass->events, klass->eventCount, cursor);
}

QorvClass* Class::GetInterfaces(QorvClass* klass, void** cursor)
{
    SetupInterfaces(klass);
    QorvClass** entry = NextEntry(klass->implementedInterfaces, klass->interfaceCount, cursor);
    return entry != nullptr ? *entry : nullptr;
}

QorvClass* Class::GetNestedTypes(QorvClass* klass, void** cursor)
{
    if (klass->genericClass != nullptr)
        return nullptr;
    SetupNestedTypes(klass);
    QorvClass** entry = NextEntry(klass->nestedTypes, klass->nestedTypeCount, cursor);
    return entry != nullptr ? *entry : nullptr;
}

const QorvMethod* Class::GetFinalizer(QorvClass* klass)
{
    // Init comes first because it builds the vtable. The slot is checked at both ends, so a
    // negative slot or one at or past vtableCount gives null instead of a read outside the table.
    Init(klass);
    const int32_t slot = GetFinalizerSlot();
    if (!klass->hasFinalizer || slot < 0 || slot >= klass->vtableCount)
        return nullptr;
    return klass->VTable()[slot].method;
}

bool Class::HasAttribute(QorvClass* klass, QorvClass* attributeClass)
{
    return Reflection::HasAttribute(klass->customAttributeIndex, attributeClass);
}

bool Class::IsSubclassOf(QorvClass* klass, QorvClass* candidate, bool checkInterfaces)
{
    SetupTypeHierarchy(klass);
    SetupTypeHierarchy(candidate);
    SetupInterfaces(klass);
    if (checkInterfaces && IsInterface(candidate))
    {
        if (!IsInterface(klass))
        {
            // A class's own list names what that class declares, so an inherited interface is
            // found by walking the parents.
            for (QorvClass* c = klass; c != nullptr; c = c->parent)
                if (DeclaresInterface(c, candidate))
                    return true;
        }
        else
        {
            for (uint16_t i = 0; i < klass->interfaceCount; ++i)
                if (klass->implementedInterfaces[i] == candidate)
                    return true;
        }
        return candidate == qorv_defaults.objectClass;
    }
    // HasParent is also true when both are the same class. An interface skips it and counts here
    // as a subclass of object alone, through the return below.
    if (!IsInterface(klass) && HasParent(klass, candidate))
        return true;
    return candidate == qorv_defaults.objectClass;
}

QorvClass* Class::GetPtrClass(QorvClass* elementClass)
{
    // The lock is held from lookup to insertion, so two threads cannot make two classes for one
    // element class. The relation tests compare classes by pointer and depend on that.
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    MadeClassMap<const QorvClass*>& cache = PointerClasses();
    const auto found = cache.find(elementClass);
    if (found != cache.end())
        return found->second;
    auto* klass = static_cast<QorvClass*>(MetadataCache::Calloc(1, QorvClass::RecordSize(0)));
    const std::string name = std::string(elementClass->name) + "*";
    // The name is copied into metadata memory because the class record outlives the local string;
    // the extra byte is the terminator.
    auto* copy = static_cast<char*>(MetadataCache::Malloc(name.size() + 1));
    memcpy(copy, name.c_str(), name.size() + 1);
    klass->name = copy;
    klass->namespaceName = elementClass->namespaceName;
    klass->image = elementClass->image;
    // Both flags are set by hand, so the set-up steps have nothing left to do for a class that is
    // filled in here.
    klass->initialized = 1;
    klass->fieldsSetUp = 1;
    // Just the visibility bits carry over. An interface bit from the element class would make the
    // pointer class count as an interface in casts.
    klass->typeAttributes = elementClass->typeAttributes & kTypeAttributeVisibilityMask;
    klass->instanceSize = sizeof(void*);
    QorvType* type = NewType();
    type->type = kQorvTypePtr;
    type->data.elementType = elementClass->byValueType;
    klass->byValueType = type;
    klass->thisType = ByRefCopy(type);
    klass->elementClass = elementClass;
    klass->castClass = elementClass;
    klass->nativeSize = -1;
    klass->threadStaticFieldsOffset = -1;
    klass->genericContainerIndex = -1;
    cache[elementClass] = klass;
    return klass;
}

QorvClass* Class::FromGenericParameter(const QorvGenericParameter* parameter)
{
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    MadeClassMap<const QorvGenericParameter*>& cache = GenericParameterClasses();
    const auto found = cache.find(parameter);
    if (found != cache.end())
        return found->second;
    // The container may be missing. The class then has no image, and its type is marked as a class
    // parameter (VAR), not a method parameter (MVAR).
    const QorvGenericContainer* container = MetadataCache::GetGenericContainer(parameter->ownerIndex);
    auto* klass = static_cast<QorvClass*>(MetadataCache::Calloc(1, QorvClass::RecordSize(0)));
    klass->name = MetadataCache::GetString(parameter->nameIndex);
    klass->namespaceName = "";
    const QorvClass* owner = container != nullptr ? GenericContainer::GetDeclaringType(container) : nullptr;
    klass->image = owner != nullptr ? owner->image : nullptr;
    klass->initialized = 1;
    klass->fieldsSetUp = 1;
    // A parameter is treated like an object reference: it derives from object, stands for itself
    // in casts and takes one pointer.
    klass->parent = qorv_defaults.objectClass;
    klass->elementClass = klass;
    klass->castClass = klass;
    klass->typeAttributes = kTypeAttributePublic;
    QorvType* type = NewType();
    type->type = container != nullptr && container->isMethod ? kQorvTypeMVar : kQorvTypeVar;
    type->data.genericParameterIndex = MetadataCache::GetGenericParameterIndex(parameter);
    klass->byValueType = type;
    klass->thisType = ByRefCopy(type);
    klass->instanceSize = sizeof(void*);
    klass->nativeSize = -1;
    klass->threadStaticFieldsOffset = -1;
    klass->genericContainerIndex = -1;
    cache[parameter] = klass;
    return klass;
}

QorvClass* Class::GetInflatedGenericInstanceClass(QorvClass* definition, const QorvType* const* arguments,
                                                  uint32_t count)
{
    return MetadataCache::GetGenericInstanceClass(definition, arguments, count);
}

void Class::ReleaseMadeClasses()
{
    // The maps are emptied but the class records are not freed here, as they belong to the
    // metadata pools. A later lookup makes a new record instead of returning an old pointer.
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    PointerClasses().clear();
    GenericParameterClasses().clear();
}

QorvField* Class::GetFieldFromName(QorvClass* klass, const char* name)
{
    // The search goes from the class up through its parents, so a field that hides an inherited
    // one of the same name is found first.
    for (QorvClass* c = klass; c != nullptr; c = c->parent)
    {
        SetupFields(c);
        for (uint16_t i = 0; i < c->fieldCount; ++i)
            if (strcmp(c->fields[i].name, name) == 0)
                return &c->fields[i];
    }
    return nullptr;
}

const QorvMethod* Class::GetMethodFromName(QorvClass* klass, const char* name, int32_t parameterCount)
{
    return GetMethodFromNameFlags(klass, name, parameterCount, 0);
}

const QorvMethod* Class::GetMethodFromNameFlags(QorvClass* klass, const char* name, int32_t parameterCount,
                                                uint32_t flags)
{
    Init(klass);
    for (QorvClass* c = klass; c != nullptr; c = c->parent)
    {
        SetupMethods(c);
        for (uint16_t i = 0; i < c->methodCount; ++i)
        {
            const QorvMethod* method = c->methods[i];
            // A parameterCount of -1 accepts any number, and the method must carry all the bits in
            // flags, where 0 asks for none. Among overloads the first in the list wins, and a
            // class's own methods come before inherited ones.
            if (strcmp(method->name, name) == 0 &&
                (parameterCount == -1 || method->parameterCount == parameterCount) &&
                (method->flags & flags) == flags)
                return method;
        }
    }
    return nullptr;
}

const QorvMethod* Class::GetCCtor(QorvClass* klass)
{
    // The flag saves building the method list for a class without a static constructor. Parents
    // are not searched, since a static constructor belongs to one class.
    if (!klass->hasClassConstructor)
        return nullptr;
    SetupMethods(klass);
    for (uint16_t i = 0; i < klass->methodCount; ++i)
    {
        const QorvMethod* method = klass->methods[i];
        if ((method->flags & kMethodAttributeSpecialName) && strcmp(method->name, ".cctor") == 0)
            return method;
    }
    return nullptr;
}

bool Class::HasParent(QorvClass* klass, QorvClass* ancestor)
{
    SetupTypeHierarchy(klass);
    SetupTypeHierarchy(ancestor);
    // A class of depth d sits at index d - 1 in its own table and in those of its descendants, so
    // one comparison replaces a walk: an ancestor of depth 2 is looked for at index 1. The depth
    // tests come first to keep the index inside the table, and an ancestor of depth 0 gives false.
    return ancestor->hierarchyDepth != 0 && klass->hierarchyDepth >= ancestor->hierarchyDepth &&
           klass->typeHierarchy[ancestor->hierarchyDepth - 1] == ancestor;
}

bool Class::IsAssignableFrom(QorvClass* target, QorvClass* source)
{
    // The common cast, to a plain class from a set-up class: one look at the published hierarchies,
    // without the set-up steps the general walk below takes.
    if (source != target && CastsByHierarchy(target) && IsSetUp(source) && target != qorv_defaults.objectClass)
    {
        // This is the test of HasParent without its set-up calls. Object is left to the walk
        // below, which accepts it whatever the source's hierarchy holds.
        const uint8_t depth = target->hierarchyDepth;
        return depth != 0 && source->hierarchyDepth >= depth && source->typeHierarchy[depth - 1] == target;
    }
    // A round either gives an answer or takes off one layer: a nullable target is replaced by its
    // elementClass, two arrays of equal rank by their castClass.
    for (;;)
    {
        if (source == target)
            return true;
        Init(target);
        Init(source);
        if (IsInterface(target))
        {
            for (QorvClass* c = source; c != nullptr; c = c->parent)
                if (DeclaresOrImplementsInterface(c, target))
                    return true;
            return false;
        }
        if (target->rank == 0)
        {
            if (target == qorv_defaults.objectClass)
                return true;
            if (IsNullable(target))
            {
                // A nullable accepts what its element class accepts: with int as the source and a
                // nullable int as the target, the next round finds both equal.
                target = target->elementClass;
                continue;
            }
            return HasParent(source, target);
        }
        // A source that is no array has rank 0 and fails here, as does int[] against int[,] with
        // ranks 1 and 2.
        if (source->rank != target->rank)
            return false;
        target = target->castClass;
        source = source->castClass;
        // Reference elements go round again, so string[] fits object[] because string fits object.
        // Value-type elements are stored by value, so they need the stricter comparison below.
        if (!source->valueType)
            continue; // covariance of reference elements
        const QorvClass* targetGroup = IntegerGroupOf(target);
        const QorvClass* reduced = targetGroup != nullptr ? targetGroup : target;
        // With uint elements in the source and int in the target, both reduce to int32Class and
        // the cast holds. With int in the source and object in the target, reduced is the object
        // class, so it fails.
        if (const QorvClass* sourceGroup = IntegerGroupOf(source))
            return reduced == sourceGroup;
        return reduced == source;
    }
}

std::string Class::GetInvalidCastMessage(const QorvClass* from, const QorvClass* to)
{
    // A null class gives an empty message, so callers can pass what they have without a test of
    // their own.
    if (from == nullptr || to == nullptr)
        return std::string();
    return std::string("Unable to cast object of type '") + from->name + "' to type '" + to->name + "'.";
}

QorvClass* Class::GetArrayClass(QorvClass* elementClass, uint32_t rank)
{
    return ArrayClasses::GetArrayClass(elementClass, rank, false);
}

} // namespace qorv::vm
