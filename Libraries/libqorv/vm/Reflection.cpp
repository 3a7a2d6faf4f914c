/*
 * Creates the managed objects that stand for types, assemblies, modules, members and parameters,
 * and caches them so that repeated requests get the same object until Cleanup. A request takes the
 * shared lock, looks up its key, and on a miss builds the object, fills it and inserts it.
 * Builders call one another while holding that lock, so it must allow re-entry by the same thread.
 * The attribute queries go the other way, from a managed object back to its native record and
 * attribute index. The Type methods at the end turn native type relations into these cached
 * objects.
 */
#include "Libraries/libqorv/vm/Reflection.h"
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/GenericKeys.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Parameter.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::vm
{

namespace
{

// A reflection object of the class with room for the runtime's view of it (View). A core library
// whose class declares fewer fields than the view has gets an object of the view's size, scanned
// whole, so that the fields the runtime fills never lie past the object's end.
template <class View> View* NewReflectionObject(QorvClass* klass)
{
    // Initialised first because the instance size is compared on the next line.
    Class::Init(klass);
    // With a 48-byte view, a class of 48 bytes or more takes the normal path, while a class of 40
    // bytes gets a 48-byte object below.
    if (Class::GetInstanceSize(klass) >= sizeof(View))
        return reinterpret_cast<View*>(Object::New(klass));
    QorvObject* object = Object::AllocateScanned(sizeof(View), klass);
    // This path bypasses Object::New, so a class with a finalizer has its object registered here.
    if (klass->hasFinalizer)
        gc::GarbageCollector::RegisterFinalizerForNewObject(object);
    return reinterpret_cast<View*>(object);
}

using PairKey = std::pair<const void*, const void*>;

// Hashes the first pointer alone; the shift drops low bits that alignment tends to leave zero, so
// 0x1000 becomes 0x200. Pairs that differ just in the second pointer share a hash, and the full
// pair comparison tells them apart.
struct PairHash
{
    size_t operator()(const PairKey& key) const { return reinterpret_cast<uintptr_t>(key.first) >> 3; }
};

// Hashes a type by the generic key rules, not by its address. It must agree with TypeEqual: types
// that compare equal need the same hash, or lookups would miss them.
struct TypeHash
{
    size_t operator()(const QorvType* type) const { return GenericKeys::HashType(type); }
};

struct TypeEqual
{
    bool operator()(const QorvType* a, const QorvType* b) const { return GenericKeys::TypesEqual(a, b); }
};

// Objects in a growing array of the collector's fixed memory (scanned, never collected); the
// table maps a key to the object's index.
template <class Key, class Hash, class Equal> class ObjectCache
{
public:
    // Takes no lock itself; like Insert and Clear it relies on the caller holding the state's
    // lock.
    QorvObject* Find(const Key& key) const
    {
        const auto found = m_Indices.find(key);
        return found != m_Indices.end() ? m_Objects[found->second] : nullptr;
    }

    void Insert(const Key& key, QorvObject* object)
    {
        // The first object for a key stays; a second one is dropped, so references already handed
        // out keep matching the cache.
        if (m_Indices.count(key) != 0)
            return;
        if (m_Count == m_Capacity)
            Grow();
        // The slot is written before the table names it, so an index found in the table refers to
        // a filled slot.
        m_Objects[m_Count] = object;
        m_Indices.emplace(key, m_Count);
        ++m_Count;
    }

    // Drops the cache's references, so cached objects that nothing else refers to become
    // collectable. With the capacity back at 0 the next Insert allocates afresh.
    void Clear()
    {
        m_Indices.clear();
        if (m_Objects != nullptr)
            gc::GarbageCollector::FreeFixed(m_Objects);
        m_Objects = nullptr;
        m_Count = m_Capacity = 0;
    }

private:
    struct GrowRequest
    {
        QorvObject** from;
        QorvObject** to;
        size_t count;
    };

    // Has the void*(void*) shape that CallWithAllocLockHeld expects. It runs with the allocation
    // lock held, so it must do no collector allocation of its own.
    static void* CopyLocked(void* argument)
    {
        auto* request = static_cast<GrowRequest*>(argument);
        memcpy(request->to, request->from, request->count * sizeof(QorvObject*));
        return nullptr;
    }

    // Capacity runs 0, 8, 16, 32 and so on. The members change after the copy has succeeded, so a
    // failed allocation raises with the old array still in place.
    void Grow()
    {
        const size_t capacity = m_Capacity == 0 ? 8 : m_Capacity * 2;
        auto* grown =
            static_cast<QorvObject**>(gc::GarbageCollector::AllocateFixed(capacity * sizeof(QorvObject*)));
        if (grown == nullptr)
            Exception::RaiseOutOfMemoryException();
        // The collector scans the whole array, so slots beyond the count must hold null and not
        // leftover bits.
        memset(grown, 0, capacity * sizeof(QorvObject*));
        if (m_Objects != nullptr)
        {
            // The copy runs under the collector's allocation lock: no collection sees it half done.
            GrowRequest request{m_Objects, grown, m_Count};
            gc::GarbageCollector::CallWithAllocLockHeld(&CopyLocked, &request);
            gc::GarbageCollector::FreeFixed(m_Objects);
        }
        m_Objects = grown;
        m_Capacity = capacity;
    }

    // Maps to indices and not to slot addresses, since Grow moves the array and addresses into it
    // would go stale.
    std::unordered_map<Key, size_t, Hash, Equal, utils::RuntimeAllocator<std::pair<const Key, size_t>>>
        m_Indices;
    // This array, not the table, is what keeps the cached objects alive.
    QorvObject** m_Objects = nullptr;
    size_t m_Count = 0;
    size_t m_Capacity = 0;
};

using PairCache = ObjectCache<PairKey, PairHash, std::equal_to<PairKey>>;
using TypeCache = ObjectCache<const QorvType*, TypeHash, TypeEqual>;

// One lock guards the whole set of caches, because building one kind of object can look up or
// insert another kind.
struct ReflectionState
{
    os::FastMutex lock;
    // Separate caches are needed even where keys have the same form: methods and parameters both
    // use a method and class pair, but one holds a method object and the other an array.
    PairCache assemblies, fields, methods, properties, events, modules, parameters;
    TypeCache types;
};

ReflectionState& State()
{
    // Created on first use and not deleted, so no destructor tears the caches down at process
    // exit.
    static auto* state = new ReflectionState();
    return *state;
}

// Does not return null: a core library without the class leads to a NotSupportedException that
// names it.
QorvClass* ReflectionClass(const char* name)
{
    QorvClass* klass = Class::FromName(qorv_defaults.corlib, "System.Reflection", name);
    if (klass == nullptr)
        Exception::Raise(Exception::GetNotSupportedException(
            (std::string("The core library has no reflection class System.Reflection.") + name).c_str()));
    return klass;
}

bool IsConstructorName(const char* name)
{
    // The first character rejects ordinary names such as "Add" without a string comparison.
    // Instance and static constructors both count.
    return name[0] == '.' && (strcmp(name, ".ctor") == 0 || strcmp(name, ".cctor") == 0);
}

bool IsCore(const QorvClass* klass, const char* namespaceName, const char* name)
{
    return strcmp(klass->namespaceName, namespaceName) == 0 && strcmp(klass->name, name) == 0;
}

} // namespace

void Reflection::Initialize()
{
    Cleanup();
}

// Objects already handed out stay valid for their holders, but a later request builds a new
// object, so identity does not carry across this call.
void Reflection::Cleanup()
{
    ReflectionState& state = State();
    os::FastMutex::AutoLock lock(state.lock);
    for (PairCache* cache : {&state.assemblies, &state.fields, &state.methods, &state.properties,
                             &state.events, &state.modules, &state.parameters})
        cache->Clear();
    // Has a different key type from the pair caches and so can't join the loop above.
    state.types.Clear();
}

QorvReflectionType* Reflection::GetTypeObject(const QorvType* type)
{
    ReflectionState& state = State();
    os::FastMutex::AutoLock lock(state.lock);
    // The lookup compares types by structure, so two distinct records for the same type share one
    // object, which keeps the record of the first request.
    if (QorvObject* found = state.types.Find(type))
        return reinterpret_cast<QorvReflectionType*>(found);
    QorvClass* typeClass =
        qorv_defaults.cilTypeClass != nullptr ? qorv_defaults.cilTypeClass : qorv_defaults.typeClass;
    auto* object = NewReflectionObject<QorvReflectionType>(typeClass);
    object->type = type;
    // The pointer itself becomes the key and is read again by later lookups, so the type record
    // must outlive the cache entry.
    state.types.Insert(type, &object->object);
    return object;
}

QorvReflectionAssembly* Reflection::GetAssemblyObject(const QorvAssembly* assembly)
{
    ReflectionState& state = State();
    os::FastMutex::AutoLock lock(state.lock);
    // The second half of the pair is unused for assemblies, and likewise for modules.
    const PairKey key{assembly, nullptr};
    if (QorvObject* found = state.assemblies.Find(key))
        return reinterpret_cast<QorvReflectionAssembly*>(found);
    QorvClass* klass =
        qorv_defaults.assemblyClass != nullptr ? qorv_defaults.assemblyClass : ReflectionClass("Assembly");
    auto* object = NewReflectionObject<QorvReflectionAssembly>(klass);
    object->assembly = assembly;
    state.assemblies.Insert(key, &object->object);
    return object;
}

QorvReflectionModule* Reflection::GetModuleObject(const QorvImage* image)
{
    ReflectionState& state = State();
    os::FastMutex::AutoLock lock(state.lock);
    const PairKey key{image, nullptr};
    if (QorvObject* found = state.modules.Find(key))
        return reinterpret_cast<QorvReflectionModule*>(found);
    QorvClass* klass =
        qorv_defaults.moduleClass != nullptr ? qorv_defaults.moduleClass : ReflectionClass("Module");
    auto* object = NewReflectionObject<QorvReflectionModule>(klass);
    object->image = image;
    // Takes the lock a second time on this thread. When the index yields no assembly, the field
    // keeps the value it had after allocation.
    if (const QorvAssembly* assembly = MetadataCache::GetAssemblyFromIndex(image->assemblyIndex))
        object->assembly = GetAssemblyObject(assembly);
    object->name = String::New(image->name);
    object->scopeName = String::New(image->name);
    state.modules.Insert(key, &object->object);
    return object;
}

// The reflected class is part of the key: a field declared in Base and asked for through Base and
// through Derived gives two objects, each with its own klass.
QorvReflectionField* Reflection::GetFieldObject(QorvClass* reflectedClass, QorvField* field)
{
    ReflectionState& state = State();
    os::FastMutex::AutoLock lock(state.lock);
    const PairKey key{field, reflectedClass};
    if (QorvObject* found = state.fields.Find(key))
        return reinterpret_cast<QorvReflectionField*>(found);
    QorvClass* klass =
        qorv_defaults.cilFieldClass != nullptr ? qorv_defaults.cilFieldClass : ReflectionClass("CilField");
    auto* object = NewReflectionObject<QorvReflectionField>(klass);
    object->klass = reflectedClass;
    object->field = field;
    object->name = String::New(field->name);
    object->fieldType = GetTypeObject(field->type);
    object->attributes = field->type->attrs;
    state.fields.Insert(key, &object->object);
    return object;
}

// Caches by method and reflected class after settling which class applies. Inflated methods use
// their declaring class whatever the caller passes; others do so when the caller passes null.
QorvReflectionMethod* Reflection::GetMethodObject(const QorvMethod* method, QorvClass* reflectedClass)
{
    ReflectionState& state = State();
    os::FastMutex::AutoLock lock(state.lock);
    const bool constructor = IsConstructorName(method->name);
    if (method->isInflated)
        reflectedClass = method->declaringClass;
    else if (reflectedClass == nullptr)
        reflectedClass = method->declaringClass;
    // Built after the class is settled, so a null class and the declaring class lead to the same
    // cached object.
    const PairKey key{method, reflectedClass};
    if (QorvObject* found = state.methods.Find(key))
        return reinterpret_cast<QorvReflectionMethod*>(found);
    QorvClass* klass;
    // Four managed classes are possible: constructor or method, each in an inflated and a plain
    // form.
    if (method->isInflated)
        klass = ReflectionClass(constructor ? "CilGenericCMethod" : "CilGenericMethod");
    else if (constructor)
        klass = ReflectionClass("CilCMethod");
    else
        klass = qorv_defaults.cilMethodClass != nullptr ? qorv_defaults.cilMethodClass
                                                        : ReflectionClass("CilMethod");
    auto* object = NewReflectionObject<QorvReflectionMethod>(klass);
    object->method = method;
    if (method->isInflated)
        object->name = String::New(method->name);
    object->reflectedType = GetTypeObject(reflectedClass->byValueType);
    state.methods.Insert(key, &object->object);
    return object;
}

QorvReflectionProperty* Reflection::GetPropertyObject(QorvClass* reflectedClass, const QorvProperty* property)
{
    ReflectionState& state = State();
    os::FastMutex::AutoLock lock(state.lock);
    const PairKey key{property, reflectedClass};
    if (QorvObject* found = state.properties.Find(key))
        return reinterpret_cast<QorvReflectionProperty*>(found);
    auto* object = NewReflectionObject<QorvReflectionProperty>(ReflectionClass("CilProperty"));
    object->klass = reflectedClass;
    object->property = property;
    state.properties.Insert(key, &object->object);
    return object;
}

QorvReflectionEvent* Reflection::GetEventObject(QorvClass* reflectedClass, const QorvEvent* event)
{
    ReflectionState& state = State();
    os::FastMutex::AutoLock lock(state.lock);
    const PairKey key{event, reflectedClass};
    if (QorvObject* found = state.events.Find(key))
        return reinterpret_cast<QorvReflectionEvent*>(found);
    auto* object = NewReflectionObject<QorvReflectionEvent>(ReflectionClass("CilEvent"));
    // Events keep the reflected class as a type object, where fields and properties keep the
    // native class pointer.
    object->reflectedType = GetTypeObject(reflectedClass->byValueType);
    object->event = event;
    state.events.Insert(key, &object->object);
    return object;
}

// Picks the placeholder for a parameter without a usable default: attributes 0x11 contain the 0x10
// bit and give Missing.Value, while 0x01 gives the value of DBNull. The answer is null when the
// class or its Value field is not found.
QorvObject* Reflection::GetMissingDefault(uint32_t parameterAttributes)
{
    constexpr uint32_t kOptional = 0x10;
    QorvClass* klass = (parameterAttributes & kOptional)
                           ? Class::FromName(qorv_defaults.corlib, "System.Reflection", "Missing")
                           : qorv_defaults.dbNullClass;
    if (klass == nullptr)
        return nullptr;
    QorvField* value = Class::GetFieldFromName(klass, "Value");
    return value != nullptr ? Field::GetValueObject(value, nullptr) : nullptr;
}

// Builds the parameter array once per method and reflected class and hands the same array to later
// callers. The class goes into the key as passed, so null and the declaring class have separate
// arrays, though their entries share one member object.
QorvArray* Reflection::GetParamObjects(const QorvMethod* method, QorvClass* reflectedClass)
{
    QorvClass* parameterClass = qorv_defaults.parameterInfoClass != nullptr
                                    ? qorv_defaults.parameterInfoClass
                                    : ReflectionClass("ParameterInfo");
    // Answered before the lock and the cache, so a method without parameters gets a new empty
    // array on each call.
    if (method->parameterCount == 0)
        return Array::NewFromElementClass(parameterClass, 0);
    ReflectionState& state = State();
    os::FastMutex::AutoLock lock(state.lock);
    const PairKey key{method, reflectedClass};
    if (QorvObject* found = state.parameters.Find(key))
        return reinterpret_cast<QorvArray*>(found);
    QorvReflectionMethod* member = GetMethodObject(method, reflectedClass);
    QorvArray* array = Array::NewFromElementClass(parameterClass, method->parameterCount);
    for (uint8_t i = 0; i < method->parameterCount; ++i)
    {
        const QorvParameter& parameter = method->parameters[i];
        auto* object = NewReflectionObject<QorvReflectionParameter>(parameterClass);
        // Stored in the array before its fields are filled, so the array refers to the object
        // while the calls below allocate more.
        Array::Element<QorvReflectionParameter*>(array, i) = object;
        object->parameterType = GetTypeObject(parameter.parameterType);
        object->member = member;
        object->name = parameter.name != nullptr ? String::New(parameter.name) : nullptr;
        object->position = i;
        object->attributes = parameter.parameterType->attrs;
        constexpr uint32_t kHasDefault = 0x1000;
        bool explicitlyNull = false;
        const QorvType* type = nullptr;
        // The flag alone is not enough. A stored value or an explicit null leads to the real
        // default; a flag with neither falls back to the placeholder. The explicit null has to be
        // checked separately because it also comes back as a null pointer.
        if ((object->attributes & kHasDefault) &&
            (Parameter::GetDefaultValue(method, &parameter, &type, &explicitlyNull) != nullptr ||
             explicitlyNull))
            object->defaultValue = Parameter::GetDefaultValueObject(method, &parameter, &explicitlyNull);
        else
            object->defaultValue = GetMissingDefault(static_cast<uint32_t>(object->attributes));
    }
    state.parameters.Insert(key, &array->object);
    return array;
}

// Finds the native record behind a reflection object by the name of its class, then reads that
// record's attribute index. The casts depend on those name tests, so a new reflection class needs
// its own branch; otherwise it falls through to the index of its own class.
int32_t Reflection::GetCustomAttributeIndex(QorvObject* object)
{
    QorvClass* klass = object->klass;
    // Classes outside the core library are not treated as reflection views, even if their names
    // match.
    if (klass->image != qorv_defaults.corlib)
        return klass->customAttributeIndex;
    if (strcmp(klass->namespaceName, "System.Reflection") == 0)
    {
        if (IsCore(klass, "System.Reflection", "CilMethod") ||
            IsCore(klass, "System.Reflection", "CilCMethod") ||
            IsCore(klass, "System.Reflection", "CilGenericMethod") ||
            IsCore(klass, "System.Reflection", "CilGenericCMethod"))
            return reinterpret_cast<QorvReflectionMethod*>(object)->method->customAttributeIndex;
        if (IsCore(klass, "System.Reflection", "CilProperty"))
            return reinterpret_cast<QorvReflectionProperty*>(object)->property->customAttributeIndex;
        if (IsCore(klass, "System.Reflection", "CilField"))
            return reinterpret_cast<QorvReflectionField*>(object)->field->customAttributeIndex;
        if (IsCore(klass, "System.Reflection", "CilEvent"))
            return reinterpret_cast<QorvReflectionEvent*>(object)->event->customAttributeIndex;
        if (IsCore(klass, "System.Reflection", "ParameterInfo"))
        {
            auto* parameter = reinterpret_cast<QorvReflectionParameter*>(object);
            const QorvMethod* method = parameter->member != nullptr ? parameter->member->method : nullptr;
            // The position comes from a managed object, so it is checked against the method before
            // indexing: with two parameters, 0 and 1 pass, and -1 or 2 gives index 0.
            if (method == nullptr || method->parameters == nullptr || parameter->position < 0 ||
                parameter->position >= method->parameterCount)
                return 0;
            return method->parameters[parameter->position].customAttributeIndex;
        }
        if (IsCore(klass, "System.Reflection", "Assembly"))
            return reinterpret_cast<QorvReflectionAssembly*>(object)->assembly->customAttributeIndex;
    }
    if (IsCore(klass, "System", "CilType"))
    {
        // For a type object the attributes wanted are those of the class it describes, not those
        // of CilType.
        QorvClass* typeClass = Class::FromType(reinterpret_cast<QorvReflectionType*>(object)->type);
        return typeClass != nullptr ? typeClass->customAttributeIndex : 0;
    }
    return klass->customAttributeIndex;
}

const QorvCustomAttributesCache* Reflection::GetCustomAttributes(QorvObject* object)
{
    return MetadataCache::GetCustomAttributes(GetCustomAttributeIndex(object));
}

bool Reflection::HasAttribute(QorvObject* object, QorvClass* attributeClass)
{
    return HasAttribute(GetCustomAttributeIndex(object), attributeClass);
}

// Works from the classes of the applied attributes, without asking for the attribute objects as
// GetCustomAttributes does.
bool Reflection::HasAttribute(int32_t customAttributeIndex, QorvClass* attributeClass)
{
    const MetadataCache::AttributeTypes* types = MetadataCache::GetCustomAttributeTypes(customAttributeIndex);
    if (types == nullptr)
        return false;
    for (int32_t i = 0; i < types->count; ++i)
    {
        QorvClass* applied = types->classes[i];
        if (applied == nullptr)
            continue;
        // An attribute derived from the requested class also matches. When an interface is
        // requested, an attribute class that implements it matches through the assignability test.
        if (Class::HasParent(applied, attributeClass) ||
            (Class::IsInterface(attributeClass) && Class::IsAssignableFrom(attributeClass, applied)))
            return true;
    }
    return false;
}

QorvReflectionType* Type::GetDeclaringType(const QorvType* type)
{
    // A by-reference type has no declaring type here, even if the type it refers to is nested.
    if (type->byref)
        return nullptr;
    // A generic parameter is declared by the owner of its container, so T of List<T> answers
    // List<T>. A missing parameter, container or owner gives null.
    if (type->type == kQorvTypeVar || type->type == kQorvTypeMVar)
    {
        const QorvGenericParameter* parameter = GetGenericParameter(type);
        const QorvGenericContainer* container =
            parameter != nullptr ? MetadataCache::GetGenericContainer(parameter->ownerIndex) : nullptr;
        QorvClass* owner = container != nullptr ? GenericContainer::GetDeclaringType(container) : nullptr;
        return owner != nullptr ? Reflection::GetTypeObject(owner->byValueType) : nullptr;
    }
    QorvClass* klass = Class::FromType(type);
    if (klass == nullptr || klass->declaringClass == nullptr)
        return nullptr;
    return Reflection::GetTypeObject(klass->declaringClass->byValueType);
}

// An open definition such as List<> answers its own parameter T, and List<int> answers int. A type
// that is neither gives an empty array, not null.
QorvArray* Type::GetGenericArgumentsArray(const QorvReflectionType* typeObject)
{
    QorvClass* klass = Class::FromType(typeObject->type);
    std::vector<const QorvType*> arguments;
    if (klass != nullptr && klass->genericDefinition)
    {
        if (const QorvGenericContainer* container = Class::GetGenericContainer(klass))
            for (int32_t i = 0; i < container->typeArgumentCount; ++i)
                arguments.push_back(Class::FromGenericParameter(GenericContainer::GetGenericParameter(
                                                                    container, static_cast<uint16_t>(i)))
                                        ->byValueType);
    }
    else if (klass != nullptr && klass->genericClass != nullptr)
    {
        const QorvGenericInst* inst = klass->genericClass->context.classInstance;
        for (uint32_t i = 0; inst != nullptr && i < inst->typeArgumentCount; ++i)
            arguments.push_back(inst->typeArguments[i]);
    }
    // The types are gathered first because the managed array needs its length when it is created.
    QorvArray* array =
        Array::NewFromElementClass(qorv_defaults.typeClass, static_cast<int32_t>(arguments.size()));
    for (size_t i = 0; i < arguments.size(); ++i)
        Array::Element<QorvReflectionType*>(array, i) = Reflection::GetTypeObject(arguments[i]);
    return array;
}

} // namespace qorv::vm
