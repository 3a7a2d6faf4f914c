/*
 * Turns indices of the loaded metadata file and of the converted code's registration tables into
 * runtime records: classes, methods, generic instances, attributes, string literals and code
 * pointers. Register comes first, then Initialize or InitializeFromMemory, which check the file
 * and allocate the tables, then InitializeGCSafe, which needs those tables and the collector.
 * Later lookups fill the tables on first use, reading a slot with acquire and publishing a new
 * record with release or compare-exchange. All of this shares one CacheState; the metadata lock
 * serialises the making of classes, and Shutdown deletes the state after the caches that point
 * into it are cleared.
 */
#include "Libraries/libqorv/vm/MetadataCache.h"
#include <cstring>
#include <new>
#include <sparsehash/dense_hash_map>
#include <sparsehash/dense_hash_set>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/utils/MemoryPool.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/GenericKeys.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/MetadataLoader.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::vm
{

namespace
{

// The block comes from the runtime's allocator, not from operator new, so the record has to go
// back through DeleteRecord. Failure is an exception; the result is not null.
template <class T, class... A> T* NewRecord(A&&... args)
{
    void* block = os::Memory::Allocate(sizeof(T));
    if (block == nullptr)
        throw std::bad_alloc();
    return new (block) T(std::forward<A>(args)...);
}

template <class T> void DeleteRecord(T* record)
{
    if (record == nullptr)
        return;
    // Placement new built the record, so its destructor is called by hand and the block is then
    // returned to the allocator it came from.
    record->~T();
    os::Memory::Free(record);
}

// A list of type pointers as a key; entries may be null (a signature entry of -1).
struct TypeList
{
    // Not owned. A lookup points at the caller's array, while the lists stored in the signature
    // map point at pool memory that lives as long as the cache state.
    const QorvType* const* types;
    uint32_t count;
};

struct TypeListHash
{
    size_t operator()(const TypeList& list) const
    {
        // The order of the entries counts: for the list {a, null} the result is (hash of a) *
        // multiplier + 0. A null list, as in the map's empty key, hashes to 0 without being read.
        uint32_t h = 0;
        for (uint32_t i = 0; i < list.count && list.types != nullptr; ++i)
            h = h * GenericKeys::kMultiplier + (list.types[i] ? GenericKeys::HashType(list.types[i]) : 0);
        return h;
    }
};

struct TypeListEqual
{
    bool operator()(const TypeList& a, const TypeList& b) const
    {
        // The map compares keys with its empty key, whose list is null, so null lists are settled
        // here before TypeListsEqual could read them. A null list equals only another null list
        // with the same count.
        if (a.types == nullptr || b.types == nullptr)
            return a.types == b.types && a.count == b.count;
        return GenericKeys::TypeListsEqual(a.types, a.count, b.types, b.count);
    }
};

struct CodeIndices
{
    // Both are positions in the code registration's tables of generic method pointers and
    // invokers. The readers check each one separately and treat a negative or too large index as
    // no entry.
    int32_t codeIndex;
    int32_t invokerIndex;
};

using GenericInstSet = google::dense_hash_set<const QorvGenericInst*, GenericInstHash, GenericInstEqual,
                                              utils::RuntimeAllocator<const QorvGenericInst*>>;
using GenericMethodSet =
    google::dense_hash_set<const QorvGenericMethod*, GenericMethodKeyHash, GenericMethodKeyEqual,
                           utils::RuntimeAllocator<const QorvGenericMethod*>>;
using GenericMethodCodeMap =
    google::dense_hash_map<const QorvGenericMethod*, CodeIndices, GenericMethodKeyHash, GenericMethodKeyEqual,
                           utils::RuntimeAllocator<std::pair<const QorvGenericMethod* const, CodeIndices>>>;
using SignatureMap =
    google::dense_hash_map<TypeList, QorvMethodPointer, TypeListHash, TypeListEqual,
                           utils::RuntimeAllocator<std::pair<const TypeList, QorvMethodPointer>>>;

struct CacheState
{
    // The three registration pointers are borrowed from the converted code; ResetTables frees none
    // of them.
    const QorvCodeRegistration* code = nullptr;
    const QorvMetadataRegistration* metadata = nullptr;
    const QorvCodeGenOptions* options = nullptr;
    MetadataFile file;
    bool initialized = false;

    // Indexed by type index. Several type indices can lead to the same class, so this table does
    // not own its classes and ResetTables frees the table alone.
    QorvClass** classByType = nullptr;
    // Indexed by type definition index. This table owns its class records: ResetTables frees each
    // record and then the table.
    QorvClass** classByTypeDefinition = nullptr;
    const QorvMethod** methodByDefinition = nullptr;
    const QorvGenericMethod** genericMethodByInstance = nullptr;
    QorvImage* images = nullptr;
    int32_t imageCount = 0;
    QorvString** stringLiterals = nullptr; // collector fixed memory
    int32_t stringLiteralCount = 0;

    os::FastMutex poolMutex;
    uint64_t allocatedBytes = 0; // guarded by poolMutex
    // Serves Malloc and Calloc. Records taken from it are not freed one by one; they go when the
    // state is deleted.
    utils::MemoryPool generalPool{256 * 1024};
    utils::MemoryPool genericClassPool;
    utils::MemoryPool genericMethodPool;

    // Held over the whole find-or-insert of GetGenericInst, which takes poolMutex inside it. Code
    // that holds poolMutex must therefore not ask for a generic instance.
    os::FastMutex genericInstMutex;
    GenericInstSet genericInsts;
    os::FastMutex genericMethodMutex;
    GenericMethodSet genericMethods;
    // This map and the signature map are filled during start-up and only read afterwards, which is
    // why their lookups take no lock. A later insert could move the entries that
    // FindGenericMethodCode returns pointers to.
    GenericMethodCodeMap genericMethodCode;
    SignatureMap signatures;

    // Guards only the creation of the two tables below; their entries are published by
    // compare-exchange without it.
    os::FastMutex attributeMutex;
    const MetadataCache::AttributeTypes** attributeTypes = nullptr;
    QorvCustomAttributesCache** attributeObjects = nullptr; // each list in the collector's fixed memory

    os::FastMutex nameMutex;
    QorvClass** importedClasses = nullptr; // by type definition; the name map looks them up
    int32_t importedClassCount = 0;

    CacheState()
    {
        // The dense hash containers need an empty key before the first insert, and that key can't
        // be stored as an entry. Null pointers are filtered out before each insert, and a stored
        // signature has a non-null list, so none of them collides with the reserved keys.
        genericInsts.set_empty_key(nullptr);
        genericMethods.set_empty_key(nullptr);
        genericMethodCode.set_empty_key(nullptr);
        signatures.set_empty_key(TypeList{nullptr, 0xFFFFFFFFu});
    }
};

// Null before the first use and after Shutdown. IsRegistered and IsInitialized test the pointer
// directly, so asking them does not create a state.
CacheState* g_State = nullptr;

// Class records that the thread holding the metadata lock is filling. A re-entry for the same
// type definition on that thread (through a parent or enclosing class that names it) gets the
// record; other threads see it only once it is complete and published.
struct ClassBeingMade
{
    int32_t index;
    QorvClass* klass;
};
std::vector<ClassBeingMade, utils::RuntimeAllocator<ClassBeingMade>>& ClassesBeingMade()
{
    // The list is made once and not destroyed, so it does not depend on the order of static
    // destruction. It is read and changed only while the metadata lock is held.
    static auto* list = new std::vector<ClassBeingMade, utils::RuntimeAllocator<ClassBeingMade>>();
    return *list;
}

// Entries nest like a stack. If class 7 needs its parent 3 to be made, the list goes {7}, {7, 3},
// {7}, {}, so pop_back removes the guard's own entry. The destructor also removes it when filling
// the class throws.
struct BeingMadeGuard
{
    BeingMadeGuard(int32_t index, QorvClass* klass) { ClassesBeingMade().push_back({index, klass}); }
    ~BeingMadeGuard() { ClassesBeingMade().pop_back(); }
};

CacheState& State()
{
    // Made on demand, so Register can store the converted code's tables before any metadata file
    // is loaded.
    if (g_State == nullptr)
        g_State = NewRecord<CacheState>();
    return *g_State;
}

template <class T> T* AllocateTable(size_t count)
{
    // A count of 0 gives a null table, not an empty block. Otherwise the entries start zeroed,
    // which the lookups rely on: a null entry means the record has not been made yet.
    if (count == 0)
        return nullptr;
    void* block = os::Memory::Calloc(count, sizeof(T));
    if (block == nullptr)
        throw std::bad_alloc();
    return static_cast<T*>(block);
}

void FreeTable(const void* table)
{
    os::Memory::Free(const_cast<void*>(table));
}

// The type of a core-library class; its by-value type.
const QorvType* TypeOfClass(const QorvClass* klass)
{
    return klass != nullptr ? klass->byValueType : nullptr;
}

const QorvType* SharedType(const QorvType* type, bool shareValueTypes);

const QorvGenericInst* SharedInstOf(const QorvGenericInst* inst, bool shareValueTypes)
{
    if (inst == nullptr)
        return nullptr;
    const uint32_t count = inst->typeArgumentCount;
    // Up to 16 arguments are mapped on the stack; a longer list uses a temporary table. Either can
    // go away after the call to GetGenericInst, because that copies the list when it has to make a
    // new record.
    const QorvType* stackTypes[16] = {};
    const QorvType** types = count <= 16 ? stackTypes : AllocateTable<const QorvType*>(count);
    for (uint32_t i = 0; i < count; ++i)
        types[i] = SharedType(inst->typeArguments[i], shareValueTypes);
    const QorvGenericInst* shared = MetadataCache::GetGenericInst(types, count);
    if (types != stackTypes)
        FreeTable(types);
    return shared;
}

// The type a generic argument shares code under.
const QorvType* SharedType(const QorvType* type, bool shareValueTypes)
{
    // Instances over reference types share one body, so each reference argument becomes the object
    // class: a list of strings and a list of some other class are both looked up as a list of
    // objects.
    if (Type::IsReference(type))
        return TypeOfClass(qorv_defaults.objectClass);
    // With this option on, an enum is first replaced by its underlying type; then char shares with
    // the unsigned 16-bit type and bool with byte. The order matters, because the char and bool
    // tests must see the type behind the enum.
    if (shareValueTypes)
    {
        type = Type::GetUnderlyingType(type);
        if (type->type == kQorvTypeChar && qorv_defaults.uint16Class != nullptr)
            type = qorv_defaults.uint16Class->byValueType;
        else if (type->type == kQorvTypeBoolean && qorv_defaults.byteClass != nullptr)
            type = qorv_defaults.byteClass->byValueType;
    }
    // Reference types have already returned, so this is a generic value type. Its own arguments
    // are reduced in turn through SharedInstOf: a pair of (string, int) becomes a pair of (object,
    // int). If no class can be had for the result, the type stays as it was.
    if (type->type == kQorvTypeGenericInst)
    {
        const QorvGenericClass* g = type->data.genericClass;
        const QorvGenericInst* shared = SharedInstOf(g->context.classInstance, shareValueTypes);
        QorvGenericClass* sharedClass = Generics::GetGenericClass(g->typeDefinitionIndex, shared);
        QorvClass* klass = GenericClass::GetClass(sharedClass);
        if (klass != nullptr)
            return klass->byValueType;
    }
    return type;
}

// Without registered options value types are not shared; reference types are shared in either
// case.
bool ShareValueTypes()
{
    const CacheState& state = State();
    return state.options != nullptr && state.options->enablePrimitiveValueTypeGenericSharing != 0;
}

// The converted code's (code index, invoker index) of a generic method, exact or shared.
const CodeIndices* FindGenericMethodCode(const QorvGenericMethod* method)
{
    CacheState& state = State();
    // The exact instance is tried first, so code made for just this instance wins over a shared
    // body.
    auto found = state.genericMethodCode.find(method);
    if (found != state.genericMethodCode.end())
        return &found->second;
    const bool shareValueTypes = ShareValueTypes();
    // A temporary key: the map hashes and compares its contents, so it may live on the stack. The
    // definition stays the same and both argument lists are reduced, so a method instantiated over
    // string is found under object.
    QorvGenericMethod shared{};
    shared.methodDefinition = method->methodDefinition;
    shared.context.classInstance = SharedInstOf(method->context.classInstance, shareValueTypes);
    shared.context.methodInstance = SharedInstOf(method->context.methodInstance, shareValueTypes);
    found = state.genericMethodCode.find(&shared);
    return found != state.genericMethodCode.end() ? &found->second : nullptr;
}

// A method's signature reduced the way unresolved-call signatures are stored.
const QorvType* ReducedSignatureType(const QorvType* type)
{
    const QorvType* object = TypeOfClass(qorv_defaults.objectClass);
    // Any by-reference type is passed as a pointer, so it reduces to object before the type it
    // refers to is looked at.
    if (type->byref)
        return object;
    type = Type::GetUnderlyingType(type);
    switch (type->type)
    {
    case kQorvTypeString:
    case kQorvTypeByRef:
    case kQorvTypeClass:
    case kQorvTypeArray:
    case kQorvTypeObject:
    case kQorvTypeSzArray:
        return object;
    // Here char becomes the signed 16-bit class and bool the signed byte class, while SharedType
    // uses the unsigned ones. The two reductions serve different tables and must not be merged.
    case kQorvTypeChar:
        return TypeOfClass(qorv_defaults.int16Class);
    case kQorvTypeBoolean:
        return TypeOfClass(qorv_defaults.sbyteClass);
    // A generic value type is passed by value, so it keeps its exact type; a generic reference
    // type is one more object pointer.
    case kQorvTypeGenericInst:
        return Type::IsGenericInstanceValueType(type) ? type : object;
    default:
        return type;
    }
}

void ResetTables(CacheState& state)
{
    FreeTable(state.classByType);
    // The loop takes its bound from the loaded file, and the attribute loop below takes its bound
    // from the code registration. ResetTables must therefore run before the file is unloaded.
    for (int32_t i = 0; state.classByTypeDefinition != nullptr && i < state.file.Count<QorvTypeDefinition>();
         ++i)
        os::Memory::Free(state.classByTypeDefinition[i]);
    FreeTable(state.classByTypeDefinition);
    FreeTable(state.methodByDefinition);
    FreeTable(state.genericMethodByInstance);
    FreeTable(state.images);
    FreeTable(state.attributeTypes);
    // Attribute lists exist only for the indices that were asked for, so entries can be null. Each
    // list is two blocks of collector memory, the object array and the record that points to it;
    // the array goes first because its address is read from the record.
    if (state.attributeObjects != nullptr)
    {
        for (uint32_t i = 0; i < state.code->customAttributeCount; ++i)
            if (QorvCustomAttributesCache* list = state.attributeObjects[i])
            {
                gc::GarbageCollector::FreeFixed(list->attributes);
                gc::GarbageCollector::FreeFixed(list);
            }
        FreeTable(state.attributeObjects);
    }
    FreeTable(state.importedClasses);
    if (state.stringLiterals != nullptr)
        gc::GarbageCollector::FreeFixed(state.stringLiterals);
    state.stringLiterals = nullptr;
}

} // namespace

void MetadataCache::Register(const QorvCodeRegistration* code, const QorvMetadataRegistration* metadata,
                             const QorvCodeGenOptions* options)
{
    CacheState& state = State();
    state.code = code;
    state.metadata = metadata;
    state.options = options;
    // Null metadata is stored all the same; IsRegistered then answers false and start-up stops
    // with a logged error.
    if (metadata == nullptr)
        return;
    // Null entries and entries whose definition index is -1 name no generic class and are passed
    // over.
    for (int32_t i = 0; i < metadata->genericClassesCount; ++i)
        if (metadata->genericClasses[i] != nullptr && metadata->genericClasses[i]->typeDefinitionIndex != -1)
            Generics::RegisterGenericClass(metadata->genericClasses[i]);
    // The converted code's own instances go in before any lookup makes new ones, so GetGenericInst
    // later answers with the registered record for the same arguments and not with a second copy.
    for (int32_t i = 0; i < metadata->genericInstsCount; ++i)
        if (metadata->genericInsts[i] != nullptr)
            state.genericInsts.insert(metadata->genericInsts[i]);
}

bool MetadataCache::IsRegistered()
{
    return g_State != nullptr && g_State->code != nullptr && g_State->metadata != nullptr;
}

bool MetadataCache::Initialize(const std::string& dataFolder, const char* fileName)
{
    if (!IsRegistered())
    {
        SK_LOG_ERROR("The script runtime cannot start: the converted code registered no code and metadata "
                     "registration tables.");
        return false;
    }
    // The loader's result is not tested here; FinishInitialize does that for both ways of loading.
    CacheState& state = State();
    state.file = MetadataLoader::LoadMetadataFile(dataFolder.c_str(), fileName);
    return FinishInitialize();
}

bool MetadataCache::InitializeFromMemory(const void* data, size_t size)
{
    if (!IsRegistered())
    {
        SK_LOG_ERROR("The script runtime cannot start: the converted code registered no code and metadata "
                     "registration tables.");
        return false;
    }
    State().file = MetadataLoader::LoadMetadataFromMemory(data, size);
    return FinishInitialize();
}

bool MetadataCache::FinishInitialize()
{
    CacheState& state = State();
    if (!state.file.IsValid())
        return false; // the loader logged why, naming the path
    // The tables below take their sizes from the file and from the registration, so the two have
    // to agree. A mismatch is caught before anything is allocated, and unloading the file is all
    // the cleanup needed.
    if (!MetadataLoader::CheckRegistration(state.file, *state.code, *state.metadata))
    {
        MetadataLoader::UnloadMetadataFile(state.file);
        return false;
    }
    const MetadataFile& file = state.file;

    const int32_t assemblyCount = file.Count<QorvAssemblyDefinition>();
    // What is registered is an address inside the loaded file, so Shutdown has to clear the
    // assembly list before it unloads the file.
    for (int32_t i = 0; i < assemblyCount; ++i)
        Assembly::Register(&file.Get<QorvAssemblyDefinition>(i));

    // Each of these tables starts with null entries and is filled on first use. The first and the
    // fourth are sized by the registration, the others by the file.
    state.classByType = AllocateTable<QorvClass*>(state.metadata->typesCount);
    state.classByTypeDefinition = AllocateTable<QorvClass*>(file.Count<QorvTypeDefinition>());
    state.methodByDefinition = AllocateTable<const QorvMethod*>(file.Count<QorvMethodDefinition>());
    state.genericMethodByInstance =
        AllocateTable<const QorvGenericMethod*>(state.metadata->methodInstancesCount);
    state.importedClassCount = file.Count<QorvTypeDefinition>();
    state.importedClasses = AllocateTable<QorvClass*>(state.importedClassCount);

    state.imageCount = file.Count<QorvImageDefinition>();
    state.images = AllocateTable<QorvImage>(state.imageCount);
    for (int32_t i = 0; i < state.imageCount; ++i)
    {
        const QorvImageDefinition& d = file.Get<QorvImageDefinition>(i);
        QorvImage& image = state.images[i];
        // The name points into the file's string data and is not copied. Classes in turn keep
        // pointers to these image records, so the image table stays in place until Shutdown.
        image.name = file.GetString(d.nameIndex);
        image.assemblyIndex = d.assemblyIndex;
        image.typeStart = d.typeStart;
        image.typeCount = d.typeCount;
        image.unused16 = d.unused16;
        image.nameToClassHashTable = nullptr;
        image.token = d.token;
    }

    // Signature i of the file belongs to stub i of the code registration.
    for (uint32_t i = 0; i < state.code->unresolvedVirtualCallCount; ++i)
    {
        const QorvUnresolvedCallSignature& signature = file.Get<QorvUnresolvedCallSignature>(i);
        // At least one slot is allocated, so even a signature without types has a non-null list
        // and can't be confused with the map's empty key.
        auto** types =
            static_cast<const QorvType**>(Calloc(signature.count > 0 ? signature.count : 1, sizeof(void*)));
        for (int32_t k = 0; k < signature.count; ++k)
            types[k] =
                GetTypeFromIndex(file.Int32At(kMetadataUnresolvedCallTypes, int64_t(signature.start) + k));
        state.signatures[TypeList{types, static_cast<uint32_t>(signature.count)}] =
            state.code->unresolvedVirtualCallPointers[i];
    }
    // Set last, so IsInitialized answers true only when all tables above are in place. String
    // literals and generic method code still wait for InitializeGCSafe.
    state.initialized = true;
    return true;
}

void MetadataCache::InitializeGCSafe()
{
    CacheState& state = State();
    state.stringLiteralCount = state.file.Count<QorvStringLiteral>();
    // The table holds references to managed strings, so it is placed in the collector's fixed
    // memory and not on the runtime's heap. The null test keeps an existing table if this runs
    // again.
    if (state.stringLiteralCount > 0 && state.stringLiterals == nullptr)
    {
        const size_t bytes = size_t(state.stringLiteralCount) * sizeof(QorvString*);
        void* table = gc::GarbageCollector::AllocateFixed(bytes);
        if (table == nullptr)
            throw std::bad_alloc();
        // Cleared by hand because GetStringLiteralFromIndex reads a null slot as a string not made
        // yet.
        memset(table, 0, bytes);
        state.stringLiterals = static_cast<QorvString**>(table);
    }
    // Resolving an entry can make classes and set up their methods, so this needs the tables of
    // FinishInitialize. The record used as the key is the one GetGenericMethod hands out. An entry
    // whose method has no declaring type gives null and is skipped.
    for (int32_t i = 0; i < state.metadata->genericMethodTableCount; ++i)
    {
        const QorvGenericMethodTableEntry& entry = state.metadata->genericMethodTable[i];
        const QorvGenericMethod* method = GetGenericMethodFromIndex(entry.methodInstanceIndex);
        if (method != nullptr)
            state.genericMethodCode[method] = CodeIndices{entry.codeIndex, entry.invokerIndex};
    }

    // Every method with code, for mapping native stack addresses back to methods.
    std::vector<QorvMethodStartEntry, utils::RuntimeAllocator<QorvMethodStartEntry>> starts;
    const int32_t methodCount = state.file.Count<QorvMethodDefinition>();
    for (int32_t i = 0; i < methodCount; ++i)
    {
        // A method without code, for example one whose index is negative, gives null here and gets
        // no entry in the address table.
        const QorvMethodPointer code = GetMethodPointer(state.file.Get<QorvMethodDefinition>(i).methodIndex);
        if (code != nullptr)
            starts.push_back({reinterpret_cast<uintptr_t>(code), i, kMethodStartDefinition});
    }
    // Generic instances are listed by their method instance index, not by a definition index; the
    // kind stored with each entry tells the two apart. Instances that name the same codeIndex
    // produce several entries with one address.
    for (int32_t i = 0; i < state.metadata->genericMethodTableCount; ++i)
    {
        const QorvGenericMethodTableEntry& entry = state.metadata->genericMethodTable[i];
        if (entry.codeIndex < 0 ||
            static_cast<uint32_t>(entry.codeIndex) >= state.code->genericMethodPointersCount)
            continue;
        const QorvMethodPointer code = state.code->genericMethodPointers[entry.codeIndex];
        if (code != nullptr)
            starts.push_back(
                {reinterpret_cast<uintptr_t>(code), entry.methodInstanceIndex, kMethodStartGenericInstance});
    }
    SetMethodStartTable(starts.data(), starts.size());
}

void MetadataCache::Shutdown()
{
    // The order matters. The address table goes first, the name tables go while the images still
    // exist, and static fields, made classes, assemblies, generics and arrays are released while
    // the file and the class records they may refer to are still there.
    SetMethodStartTable(nullptr, 0);
    if (g_State != nullptr && g_State->images != nullptr)
        Image::ReleaseNameTables();
    Class::ReleaseStaticFields();
    Class::ReleaseMadeClasses();
    Assembly::Clear();
    Generics::Clear();
    ArrayClasses::Clear();
    if (g_State == nullptr)
        return;
    {
        // The lock is not part of the state, so it can stay held while the state is deleted under
        // it.
        os::FastMutex::AutoLock lock(MetadataLock());
        ResetTables(*g_State);
        MetadataLoader::UnloadMetadataFile(g_State->file);
        DeleteRecord(g_State);
        g_State = nullptr;
    }
}

bool MetadataCache::IsInitialized()
{
    return g_State != nullptr && g_State->initialized;
}

const MetadataFile& MetadataCache::File()
{
    return State().file;
}

os::FastMutex& MetadataCache::MetadataLock()
{
    // Made once and not destroyed, so it outlives each CacheState. One thread can take it again
    // while holding it: GetClassFromTypeDefinition reaches itself when a class's parent or
    // enclosing class has to be made too.
    static os::FastMutex* lock = new os::FastMutex();
    return *lock;
}

void* MetadataCache::Malloc(size_t size)
{
    // Goes through Calloc, so this memory is zeroed as well.
    return Calloc(1, size);
}

void* MetadataCache::Calloc(size_t count, size_t size)
{
    CacheState& state = State();
    os::FastMutex::AutoLock lock(state.poolMutex);
    void* block = state.generalPool.Calloc(count, size);
    if (block == nullptr)
        throw std::bad_alloc();
    // Counts the bytes asked for, not what the pool reserves. It changes under poolMutex together
    // with the pool, and a failed request does not reach it.
    state.allocatedBytes += count * size;
    return block;
}

uint64_t MetadataCache::GetAllocatedBytes()
{
    CacheState& state = State();
    os::FastMutex::AutoLock lock(state.poolMutex);
    return state.allocatedBytes;
}

// Returns a zeroed record that the caller fills in. It has its own pool but shares the lock and
// the byte count with the other allocations.
QorvGenericClass* MetadataCache::AllocateGenericClass()
{
    CacheState& state = State();
    os::FastMutex::AutoLock lock(state.poolMutex);
    void* block = state.genericClassPool.Calloc(1, sizeof(QorvGenericClass));
    if (block == nullptr)
        throw std::bad_alloc();
    state.allocatedBytes += sizeof(QorvGenericClass);
    return static_cast<QorvGenericClass*>(block);
}

QorvGenericMethod* MetadataCache::AllocateGenericMethod()
{
    CacheState& state = State();
    os::FastMutex::AutoLock lock(state.poolMutex);
    void* block = state.genericMethodPool.Calloc(1, sizeof(QorvGenericMethod));
    if (block == nullptr)
        throw std::bad_alloc();
    state.allocatedBytes += sizeof(QorvGenericMethod);
    return static_cast<QorvGenericMethod*>(block);
}

const char* MetadataCache::GetString(int32_t index)
{
    return index == -1 ? nullptr : State().file.GetString(index);
}

const QorvType* MetadataCache::GetTypeFromIndex(int32_t typeIndex)
{
    if (typeIndex == -1)
        return nullptr;
    // Types come from the registration, not from the file. Only -1 is handled as "no type"; any
    // other index must be in range.
    return State().metadata->types[typeIndex];
}

QorvClass* MetadataCache::GetClassFromTypeIndex(int32_t typeIndex)
{
    if (typeIndex == -1)
        return nullptr;
    // No lock: two threads may both compute the class; both store the same pointer.
    CacheState& state = State();
    if (QorvClass* klass = __atomic_load_n(&state.classByType[typeIndex], __ATOMIC_ACQUIRE))
        return klass;
    QorvClass* klass = Class::FromType(state.metadata->types[typeIndex]);
    if (klass == nullptr)
        return nullptr;
    // Stored before Class::Init, so if setting up the class leads back to this type index, the
    // lookup above finds the class. It also means another thread can get the class from the slot
    // while Init is still running, so callers that need its fields call Init themselves, as
    // InitializeMethodMetadata does.
    __atomic_store_n(&state.classByType[typeIndex], klass, __ATOMIC_RELEASE);
    Class::Init(klass);
    return klass;
}

QorvClass* MetadataCache::GetClassFromTypeDefinition(int32_t index)
{
    if (index == -1)
        return nullptr;
    CacheState& state = State();
    // The fast path without the lock. The acquire pairs with the release store at the end, so a
    // class seen here is seen with all the fields written before it was published.
    if (QorvClass* klass = __atomic_load_n(&state.classByTypeDefinition[index], __ATOMIC_ACQUIRE))
        return klass;
    os::FastMutex::AutoLock lock(MetadataLock());
    // Looked up again because another thread may have finished the class while this one waited for
    // the lock. A plain read is enough, since the slot is written only under this lock.
    if (state.classByTypeDefinition[index] != nullptr)
        return state.classByTypeDefinition[index];
    // Example: while class 5 is being filled, its parent may be a generic instance that has class
    // 5 as an argument. The record found here is the one under construction, so its parent or
    // declaring class may still be null.
    for (const ClassBeingMade& made : ClassesBeingMade())
        if (made.index == index)
            return made.klass;

    const MetadataFile& file = state.file;
    const QorvTypeDefinition& d = file.Get<QorvTypeDefinition>(index);
    // The record ends in its vtable, so its size depends on vtableCount. The zeroed block leaves
    // the parent, methods and everything else not set below as null.
    auto* klass = static_cast<QorvClass*>(os::Memory::Calloc(1, QorvClass::RecordSize(d.vtableCount)));
    if (klass == nullptr)
        throw std::bad_alloc();
    // Each image owns a half-open range of type definitions: start 100 with count 50 covers 100 to
    // 149. The sum is made in 64 bits so that it cannot overflow. If no range matches, the image
    // stays null.
    for (int32_t i = 0; i < state.imageCount; ++i)
    {
        const QorvImage& image = state.images[i];
        if (index >= image.typeStart && int64_t(index) < int64_t(image.typeStart) + image.typeCount)
        {
            klass->image = &image;
            break;
        }
    }
    klass->name = file.GetString(d.nameIndex);
    klass->namespaceName = file.GetString(d.namespaceIndex);
    klass->customAttributeIndex = d.customAttributeIndex;
    klass->byValueType = GetTypeFromIndex(d.byvalTypeIndex);
    klass->thisType = GetTypeFromIndex(d.byrefTypeIndex);
    klass->typeDefinition = &d;
    klass->genericContainerIndex = d.genericContainerIndex;
    // The sizes come from the converted code's registration, in the same order as the file's type
    // definitions.
    const QorvTypeSizes& sizes = *state.metadata->typeSizes[index];
    klass->instanceSize = sizes.instanceSize;
    klass->actualSize = sizes.instanceSize;
    klass->nativeSize = sizes.nativeSize;
    klass->staticFieldsSize = sizes.staticFieldsSize;
    klass->threadStaticFieldsSize = sizes.threadStaticFieldsSize;
    // With no offset assigned yet, -1 is used, because 0 could be taken for a real offset.
    klass->threadStaticFieldsOffset = -1;
    klass->typeAttributes = d.flags;
    klass->valueType = (d.bitfield & kTypeDefinitionValueType) != 0;
    klass->enumType = (d.bitfield & kTypeDefinitionEnum) != 0;
    klass->hasFinalizer = (d.bitfield & kTypeDefinitionHasFinalizer) != 0;
    klass->hasClassConstructor = (d.bitfield & kTypeDefinitionHasClassConstructor) != 0;
    klass->blittable = (d.bitfield & kTypeDefinitionBlittable) != 0;
    klass->comImport = (d.bitfield & kTypeDefinitionComImport) != 0;
    klass->genericDefinition = d.genericContainerIndex != -1;
    // The mask isolates the packing bits and the shift moves them down to a small code, which
    // PackingSizeFromCode translates into the packing size.
    klass->packingSize =
        PackingSizeFromCode((d.bitfield & kTypeDefinitionPackingMask) >> kTypeDefinitionPackingShift);
    klass->methodCount = d.methodCount;
    klass->propertyCount = d.propertyCount;
    klass->fieldCount = d.fieldCount;
    klass->eventCount = d.eventCount;
    klass->nestedTypeCount = d.nestedTypeCount;
    klass->vtableCount = d.vtableCount;
    klass->interfaceCount = d.interfacesCount;
    klass->interfaceOffsetCount = d.interfaceOffsetsCount;
    klass->token = d.token;
    // By default a class is its own element and cast class. FillRelatedClasses replaces both for
    // an enum, so these lines have to come before it.
    klass->elementClass = klass;
    klass->castClass = klass;
    {
        // The class is on the list only while its relations are resolved. The guard ends before
        // the class is published, but the metadata lock is still held, so no other thread can look
        // in between.
        const BeingMadeGuard beingMade(index, klass);
        FillRelatedClasses(klass, d, index);
    }
    __atomic_store_n(&state.classByTypeDefinition[index], klass, __ATOMIC_RELEASE);
    return klass;
}

void MetadataCache::FillRelatedClasses(QorvClass* klass, const QorvTypeDefinition& d, int32_t index)
{
    CacheState& state = State();
    // Each lookup here can make further classes and re-enter GetClassFromTypeDefinition on this
    // thread. An index of -1 means there is no such relation and leaves the field null.
    if (d.parentIndex != -1)
        klass->parent = GetClassFromTypeIndex(d.parentIndex);
    if (d.declaringTypeIndex != -1)
        klass->declaringClass = GetClassFromTypeIndex(d.declaringTypeIndex);
    // For an enum, elementTypeIndex names the underlying integer type, and the enum then takes
    // that class as its element and cast class. If it can't be resolved, the enum keeps itself.
    if (klass->enumType && d.elementTypeIndex != -1)
    {
        QorvClass* underlying = GetClassFromTypeIndex(d.elementTypeIndex);
        if (underlying != nullptr)
        {
            klass->elementClass = underlying;
            klass->castClass = underlying;
        }
    }
    // Imported classes are noted at the moment they are made. nameMutex is taken here inside the
    // metadata lock, so code holding nameMutex must not start making classes.
    if (klass->comImport && klass->byValueType != nullptr && klass->byValueType->type == kQorvTypeClass)
    {
        os::FastMutex::AutoLock nameLock(state.nameMutex);
        state.importedClasses[index] = klass;
    }
}

const QorvTypeDefinition* MetadataCache::GetTypeDefinition(int32_t index)
{
    // The result points into the loaded file and is valid until Shutdown. The other getters that
    // return file records follow the same rule, with -1 standing for "none".
    return index == -1 ? nullptr : &State().file.Get<QorvTypeDefinition>(index);
}

const QorvMethodDefinition* MetadataCache::GetMethodDefinition(int32_t index)
{
    return index == -1 ? nullptr : &State().file.Get<QorvMethodDefinition>(index);
}

const QorvMethod* MetadataCache::GetMethodFromDefinition(int32_t index)
{
    if (index == -1)
        return nullptr;
    CacheState& state = State();
    if (const QorvMethod* method = __atomic_load_n(&state.methodByDefinition[index], __ATOMIC_ACQUIRE))
        return method;
    const QorvMethodDefinition& d = state.file.Get<QorvMethodDefinition>(index);
    // A method definition without a declaring type has no runtime record. The slot stays null, so
    // the next call comes through here again.
    if (d.declaringType == -1)
        return nullptr;
    QorvClass* klass = GetClassFromTypeDefinition(d.declaringType);
    // SetupMethods must come first: a freshly made class record has no method array yet.
    Class::SetupMethods(klass);
    const int32_t first = state.file.Get<QorvTypeDefinition>(d.declaringType).methodStart;
    // The methods of a type lie next to each other in the file, so with methodStart 200 the method
    // 203 is methods[3]. The class owns the record, and threads that get here together store the
    // same pointer.
    const QorvMethod* method = klass->methods[index - first];
    __atomic_store_n(&state.methodByDefinition[index], method, __ATOMIC_RELEASE);
    return method;
}

const QorvMethod* MetadataCache::ResolveMethodUsage(uint32_t encoded)
{
    const uint32_t index = GetMetadataUsageIndex(encoded);
    // Index 0 is reserved for "no method" in the encoded form, unlike the plain indices, where -1
    // plays that part.
    if (index == 0)
        return nullptr;
    // A method reference is an index into the table of generic method instances; any other kind is
    // taken as a method definition index.
    if (GetMetadataUsageKind(encoded) == kUsageMethodRef)
        return Generics::GetInflatedMethod(GetGenericMethodFromIndex(static_cast<int32_t>(index)));
    return GetMethodFromDefinition(static_cast<int32_t>(index));
}

const QorvGenericMethod* MetadataCache::GetGenericMethodFromIndex(int32_t index)
{
    if (index == -1)
        return nullptr;
    CacheState& state = State();
    if (const QorvGenericMethod* cached =
            __atomic_load_n(&state.genericMethodByInstance[index], __ATOMIC_ACQUIRE))
        return cached;
    const QorvMethodInstance& instance = state.metadata->methodInstances[index];
    const QorvMethod* method = GetMethodFromDefinition(instance.methodDefinitionIndex);
    if (method == nullptr)
        return nullptr;
    // An index of -1 means there are no arguments at that level. A plain method of a generic class
    // has only a class instance, and a generic method of a plain class only a method instance.
    const QorvGenericInst* classInstance = instance.classInstanceIndex == -1
                                               ? nullptr
                                               : state.metadata->genericInsts[instance.classInstanceIndex];
    const QorvGenericInst* methodInstance = instance.methodInstanceIndex == -1
                                                ? nullptr
                                                : state.metadata->genericInsts[instance.methodInstanceIndex];
    const QorvGenericMethod* generic = GetGenericMethod(method, classInstance, methodInstance);
    // No lock is needed: GetGenericMethod gives one record for each key, so threads racing here
    // store the same pointer.
    __atomic_store_n(&state.genericMethodByInstance[index], generic, __ATOMIC_RELEASE);
    return generic;
}

const QorvGenericInst* MetadataCache::GetGenericInst(const QorvType* const* types, uint32_t count)
{
    CacheState& state = State();
    // Held from the lookup to the insert. Otherwise two threads could both miss and insert
    // separate records for one list, and callers could no longer rely on equal lists giving the
    // same pointer.
    os::FastMutex::AutoLock lock(state.genericInstMutex);
    const QorvGenericInst key{count, types};
    auto found = state.genericInsts.find(&key);
    if (found != state.genericInsts.end())
        return *found;
    // A new record: the pair and a copy of the list, from the metadata allocator.
    auto* record = static_cast<QorvGenericInst*>(Calloc(1, sizeof(QorvGenericInst)));
    // The key above only borrows the caller's array, which may be on the stack as in SharedInstOf,
    // so the stored record needs its own copy. The types themselves are not copied. An empty list
    // is stored as null.
    auto* copy = count > 0 ? static_cast<const QorvType**>(Calloc(count, sizeof(void*))) : nullptr;
    for (uint32_t i = 0; i < count; ++i)
        copy[i] = types[i];
    record->typeArgumentCount = count;
    record->typeArguments = copy;
    // Inserted only once it is filled, because the set hashes the record's contents.
    state.genericInsts.insert(record);
    return record;
}

const QorvGenericMethod* MetadataCache::GetGenericMethod(const QorvMethod* method,
                                                         const QorvGenericInst* classInstance,
                                                         const QorvGenericInst* methodInstance)
{
    CacheState& state = State();
    // As with generic instances, one lock covers the lookup and the insert, so a method with the
    // same two argument lists has a single record. The pool lock is taken inside this one.
    os::FastMutex::AutoLock lock(state.genericMethodMutex);
    const QorvGenericMethod key{method, {classInstance, methodInstance}};
    auto found = state.genericMethods.find(&key);
    if (found != state.genericMethods.end())
        return *found;
    QorvGenericMethod* record = AllocateGenericMethod();
    *record = key;
    state.genericMethods.insert(record);
    return record;
}

QorvMethodPointer MetadataCache::GetGenericMethodPointer(const QorvGenericMethod* method)
{
    // Null covers three cases: neither the exact nor the shared instance is listed, its entry has
    // no code, or the index lies outside the registration's table.
    const CodeIndices* code = FindGenericMethodCode(method);
    const QorvCodeRegistration* registration = State().code;
    if (code == nullptr || code->codeIndex < 0 ||
        static_cast<uint32_t>(code->codeIndex) >= registration->genericMethodPointersCount)
        return nullptr;
    return registration->genericMethodPointers[code->codeIndex];
}

QorvInvokerMethod MetadataCache::GetGenericMethodInvoker(const QorvGenericMethod* method)
{
    const CodeIndices* code = FindGenericMethodCode(method);
    const QorvCodeRegistration* registration = State().code;
    if (code == nullptr || code->invokerIndex < 0 ||
        static_cast<uint32_t>(code->invokerIndex) >= registration->invokerPointersCount)
        return nullptr;
    return registration->invokerPointers[code->invokerIndex];
}

const QorvGenericInst* MetadataCache::GetSharedInst(const QorvGenericInst* inst)
{
    return SharedInstOf(inst, ShareValueTypes());
}

QorvMethodPointer MetadataCache::GetUnresolvedVirtualCallStub(const QorvMethod* method)
{
    // The return type takes slot 0 and the parameters follow; the receiver is not listed. A method
    // returning int with the parameters (string, bool) has count 3 and the key {int, object,
    // signed byte}.
    const uint32_t count = 1u + method->parameterCount;
    const QorvType* types[256];
    types[0] = ReducedSignatureType(method->returnType);
    for (uint32_t i = 0; i < method->parameterCount; ++i)
        types[1 + i] = ReducedSignatureType(method->parameters[i].parameterType);
    CacheState& state = State();
    // The key borrows the local array and is used only for this lookup. The signatures from the
    // file were stored as they are, so they must already be in the reduced form.
    auto found = state.signatures.find(TypeList{types, count});
    return found != state.signatures.end() ? found->second : nullptr;
}

QorvClass* MetadataCache::GetGenericInstanceClass(const QorvClass* genericDefinition,
                                                  const QorvType* const* types, uint32_t count)
{
    const QorvGenericInst* inst = GetGenericInst(types, count);
    return GenericClass::GetClass(Generics::GetGenericClassOf(genericDefinition, inst));
}

const QorvGenericContext* MetadataCache::GetMethodGenericContext(const QorvMethod* method)
{
    // Only an inflated method's genericData points to a generic method record, so the cast below
    // must not be reached for any other method.
    if (!method->isInflated)
        return nullptr;
    return &static_cast<const QorvGenericMethod*>(method->genericData)->context;
}

const MetadataCache::AttributeTypes* MetadataCache::GetCustomAttributeTypes(int32_t index)
{
    CacheState& state = State();
    // Index 0 means no attributes, so the first valid index is 1. The index has to fit both the
    // table sized by the registration and the file's ranges.
    if (index <= 0 || static_cast<uint32_t>(index) >= state.code->customAttributeCount ||
        index >= state.file.Count<QorvCustomAttributeTypeRange>())
        return nullptr;
    // The table is made by the first request. Threads that arrive together meet at the lock, and
    // the second test lets only one of them allocate; the release store then shows the zeroed
    // table to readers without the lock.
    if (__atomic_load_n(&state.attributeTypes, __ATOMIC_ACQUIRE) == nullptr)
    {
        os::FastMutex::AutoLock lock(state.attributeMutex);
        if (state.attributeTypes == nullptr)
            __atomic_store_n(&state.attributeTypes,
                             AllocateTable<const AttributeTypes*>(state.code->customAttributeCount),
                             __ATOMIC_RELEASE);
    }
    if (const AttributeTypes* cached = __atomic_load_n(&state.attributeTypes[index], __ATOMIC_ACQUIRE))
        return cached;
    const QorvCustomAttributeTypeRange& range = state.file.Get<QorvCustomAttributeTypeRange>(index);
    auto* list = static_cast<AttributeTypes*>(Calloc(1, sizeof(AttributeTypes)));
    list->count = range.count;
    list->classes = static_cast<QorvClass**>(Calloc(range.count > 0 ? range.count : 1, sizeof(QorvClass*)));
    // The list is completed before it is published below, so a reader does not see it half filled.
    // A class that can't be resolved leaves a null entry.
    for (int32_t i = 0; i < range.count; ++i)
        list->classes[i] = GetClassFromTypeIndex(
            state.file.Int32At(kMetadataCustomAttributeTypes, int64_t(range.start) + i));
    const AttributeTypes* expected = nullptr;
    // The pool keeps a losing list; it is small and freed with the pool.
    if (!__atomic_compare_exchange_n(&state.attributeTypes[index], &expected, list, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE))
        return expected;
    return list;
}

const QorvCustomAttributesCache* MetadataCache::GetCustomAttributes(int32_t index)
{
    CacheState& state = State();
    if (index <= 0 || static_cast<uint32_t>(index) >= state.code->customAttributeCount ||
        index >= state.file.Count<QorvCustomAttributeTypeRange>())
        return nullptr;
    if (__atomic_load_n(&state.attributeObjects, __ATOMIC_ACQUIRE) == nullptr)
    {
        os::FastMutex::AutoLock lock(state.attributeMutex);
        if (state.attributeObjects == nullptr)
            __atomic_store_n(&state.attributeObjects,
                             AllocateTable<QorvCustomAttributesCache*>(state.code->customAttributeCount),
                             __ATOMIC_RELEASE);
    }
    if (QorvCustomAttributesCache* cached = __atomic_load_n(&state.attributeObjects[index], __ATOMIC_ACQUIRE))
        return cached;
    const AttributeTypes* types = GetCustomAttributeTypes(index);
    const int32_t count = types != nullptr ? types->count : 0;
    // The record and its array are in the collector's fixed memory because they refer to managed
    // attribute objects; pool memory would not do for them.
    auto* list = static_cast<QorvCustomAttributesCache*>(
        gc::GarbageCollector::AllocateFixed(sizeof(QorvCustomAttributesCache)));
    auto* objects = static_cast<QorvObject**>(
        gc::GarbageCollector::AllocateFixed(sizeof(QorvObject*) * (count > 0 ? count : 1)));
    if (list == nullptr || objects == nullptr)
        throw std::bad_alloc();
    // Cleared before the first Object::New, which may start a collection: by then the array must
    // hold only nulls or real objects.
    memset(objects, 0, sizeof(QorvObject*) * (count > 0 ? count : 1));
    list->count = count;
    list->attributes = objects;
    // Slots whose class could not be resolved stay null, so the other objects keep their positions
    // in the type list.
    for (int32_t i = 0; i < count; ++i)
        if (QorvClass* klass = types->classes[i])
            objects[i] = Object::New(klass);
    // The generator gets a list whose objects are already allocated and fills them in. Without a
    // generator table or entry they stay as allocated.
    if (QorvCustomAttributesGenerator generator = state.code->customAttributeGenerators != nullptr
                                                      ? state.code->customAttributeGenerators[index]
                                                      : nullptr)
        generator(list);
    QorvCustomAttributesCache* expected = nullptr;
    // Several threads may build the list and run the generator at once, but only one result is
    // stored. A loser frees its two blocks and returns the winner's list, which the failed
    // exchange has written to expected, so all callers share the same attribute objects.
    if (!__atomic_compare_exchange_n(&state.attributeObjects[index], &expected, list, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE))
    {
        gc::GarbageCollector::FreeFixed(objects);
        gc::GarbageCollector::FreeFixed(list);
        return expected;
    }
    return list;
}

namespace
{
// T is a pointer type, so null can stand for "no entry". The test for a negative index has to come
// before the cast to unsigned, and a missing table counts as empty.
template <class T> T TableEntry(int32_t index, uint32_t count, const T* table)
{
    if (index < 0 || static_cast<uint32_t>(index) >= count || table == nullptr)
        return nullptr;
    return table[index];
}
} // namespace

QorvMethodPointer MetadataCache::GetMethodPointer(int32_t index)
{
    const QorvCodeRegistration* code = State().code;
    return TableEntry(index, code->methodPointersCount, code->methodPointers);
}

QorvMethodPointer MetadataCache::GetReverseCallWrapper(int32_t index)
{
    const QorvCodeRegistration* code = State().code;
    return TableEntry(index, code->reverseCallWrapperCount, code->reverseCallWrappers);
}

QorvMethodPointer MetadataCache::GetDelegateWrapper(int32_t index)
{
    const QorvCodeRegistration* code = State().code;
    return TableEntry(index, code->delegateWrappersCount, code->delegateWrappers);
}

QorvWrapperFactory MetadataCache::GetWrapperFactory(int32_t index)
{
    const QorvCodeRegistration* code = State().code;
    return TableEntry(index, code->wrapperFactoryCount, code->wrapperFactories);
}

const QorvGuid* MetadataCache::GetInterfaceIdentifier(int32_t index)
{
    const QorvCodeRegistration* code = State().code;
    return TableEntry(index, code->interfaceIdentifierCount, code->interfaceIdentifiers);
}

QorvInvokerMethod MetadataCache::GetInvoker(int32_t index)
{
    const QorvCodeRegistration* code = State().code;
    return TableEntry(index, code->invokerPointersCount, code->invokerPointers);
}

int32_t MetadataCache::GetFieldOffset(int32_t typeDefinitionIndex, int32_t fieldNumber)
{
    // One row for each type definition and in it one offset for each field, counted from the
    // type's first field. Neither index is checked, so callers must pass numbers that belong
    // together.
    return State().metadata->fieldOffsets[typeDefinitionIndex][fieldNumber];
}

const QorvImage* MetadataCache::GetImageFromIndex(int32_t index)
{
    const CacheState& state = State();
    if (index < 0 || index >= state.imageCount)
        return nullptr;
    return &state.images[index];
}

int32_t MetadataCache::GetImageCount()
{
    return State().imageCount;
}

const QorvAssemblyDefinition* MetadataCache::GetAssemblyFromIndex(int32_t index)
{
    const MetadataFile& file = State().file;
    if (index < 0 || index >= file.Count<QorvAssemblyDefinition>())
        return nullptr;
    return &file.Get<QorvAssemblyDefinition>(index);
}

int32_t MetadataCache::GetAssemblyCount()
{
    return State().file.Count<QorvAssemblyDefinition>();
}

const QorvGenericContainer* MetadataCache::GetGenericContainer(int32_t index)
{
    return index == -1 ? nullptr : &State().file.Get<QorvGenericContainer>(index);
}

const QorvGenericParameter* MetadataCache::GetGenericParameter(int32_t index)
{
    return index == -1 ? nullptr : &State().file.Get<QorvGenericParameter>(index);
}

const QorvParameterDefinition* MetadataCache::GetParameter(int32_t index)
{
    return index == -1 ? nullptr : &State().file.Get<QorvParameterDefinition>(index);
}

const QorvFieldDefinition* MetadataCache::GetField(int32_t index)
{
    return index == -1 ? nullptr : &State().file.Get<QorvFieldDefinition>(index);
}

const QorvEventDefinition* MetadataCache::GetEvent(int32_t index)
{
    return index == -1 ? nullptr : &State().file.Get<QorvEventDefinition>(index);
}

const QorvPropertyDefinition* MetadataCache::GetProperty(int32_t index)
{
    return index == -1 ? nullptr : &State().file.Get<QorvPropertyDefinition>(index);
}

int32_t MetadataCache::GetNestedType(int32_t index)
{
    return State().file.Int32At(kMetadataNestedTypes, index);
}

int32_t MetadataCache::GetInterface(int32_t index)
{
    return State().file.Int32At(kMetadataInterfaces, index);
}

uint32_t MetadataCache::GetVTableMethod(int32_t index)
{
    return static_cast<uint32_t>(State().file.Int32At(kMetadataVTableMethods, index));
}

const QorvInterfaceOffsetPair* MetadataCache::GetInterfaceOffsetPair(int32_t index)
{
    return index == -1 ? nullptr : &State().file.Get<QorvInterfaceOffsetPair>(index);
}

const QorvGenericContextEntry* MetadataCache::GetGenericContextEntry(int32_t index)
{
    return index == -1 ? nullptr : &State().file.Get<QorvGenericContextEntry>(index);
}

const QorvFieldDefaultValue* MetadataCache::GetFieldDefaultValue(const QorvField* field)
{
    const QorvClass* parent = field->parent;
    // The file lists defaults by fields of the definition. A field of a generic instance is
    // therefore mapped to the definition, while its number is taken from its position in its own
    // class.
    if (parent->genericClass != nullptr)
        parent = GenericClass::GetTypeDefinition(parent->genericClass);
    if (parent == nullptr || parent->typeDefinition == nullptr || parent->fields == nullptr)
        return nullptr;
    // With fieldStart 40, the third field of the class is file field 42. The search below goes
    // through all defaults in turn and ends with null for a field without one.
    const int64_t fieldIndex = int64_t(parent->typeDefinition->fieldStart) + (field - field->parent->fields);
    const MetadataFile& file = State().file;
    for (int32_t i = 0; i < file.Count<QorvFieldDefaultValue>(); ++i)
        if (file.Get<QorvFieldDefaultValue>(i).fieldIndex == fieldIndex)
            return &file.Get<QorvFieldDefaultValue>(i);
    return nullptr;
}

const QorvParameterDefaultValue* MetadataCache::GetParameterDefaultValue(const QorvMethod* method,
                                                                         const QorvParameter* parameter)
{
    // Only a plain method's definition pointer is used here; an inflated method gets null, so a
    // caller has to ask with the method's definition.
    if (method->isInflated || method->definition == nullptr)
        return nullptr;
    const auto* definition = static_cast<const QorvMethodDefinition*>(method->definition);
    // The position counts from the method's first parameter: parameterStart 10 and position 2 give
    // file parameter 12.
    const int64_t parameterIndex = int64_t(definition->parameterStart) + parameter->position;
    const MetadataFile& file = State().file;
    for (int32_t i = 0; i < file.Count<QorvParameterDefaultValue>(); ++i)
        if (file.Get<QorvParameterDefaultValue>(i).parameterIndex == parameterIndex)
            return &file.Get<QorvParameterDefaultValue>(i);
    return nullptr;
}

const uint8_t* MetadataCache::GetDefaultValueData(int32_t dataIndex)
{
    return dataIndex == -1 ? nullptr : State().file.GetDefaultValueData(dataIndex);
}

const uint8_t* MetadataCache::GetDefaultValueDataEnd()
{
    // The address one past the last byte of the default value data, for use as a reading limit; it
    // must not be read itself.
    const MetadataFile& file = State().file;
    return file.TableData(kMetadataDefaultValueData) + file.Count(kMetadataDefaultValueData);
}

void MetadataCache::InitializeMethodMetadata(int32_t usageListIndex)
{
    CacheState& state = State();
    const QorvMetadataUsageList& list = state.file.Get<QorvMetadataUsageList>(usageListIndex);
    for (int32_t i = 0; i < list.count; ++i)
    {
        // Start-up checked every pair against the file's tables and the registration's slots.
        const QorvMetadataUsagePair& pair = state.file.Get<QorvMetadataUsagePair>(int64_t(list.start) + i);
        // Each pair names a slot of the converted code and the value that belongs in it. The
        // encoded source carries both a kind and an index, and the kind decides which table the
        // index refers to.
        void** slot = state.metadata->metadataUsages[pair.destinationIndex];
        void* value = nullptr;
        const uint32_t index = GetMetadataUsageIndex(pair.encodedSourceIndex);
        switch (GetMetadataUsageKind(pair.encodedSourceIndex))
        {
        case kUsageClass:
        {
            // A class that can't be resolved is stored as null. Init runs here because the class
            // may come from a slot whose first user is still initialising it.
            QorvClass* klass = GetClassFromTypeIndex(static_cast<int32_t>(index));
            if (klass != nullptr)
                Class::Init(klass);
            value = klass;
            break;
        }
        case kUsageType:
            value = const_cast<QorvType*>(GetTypeFromIndex(static_cast<int32_t>(index)));
            break;
        case kUsageMethodDef:
        case kUsageMethodRef:
            value = const_cast<QorvMethod*>(ResolveMethodUsage(pair.encodedSourceIndex));
            break;
        case kUsageFieldInfo:
        {
            const QorvFieldRef& ref = state.file.Get<QorvFieldRef>(static_cast<int32_t>(index));
            // Init must run before klass->fields is read, since a new record has no field array. A
            // fieldIndex beyond the class's fields gives null and not an address past the array.
            QorvClass* klass = GetClassFromTypeIndex(ref.typeIndex);
            if (klass != nullptr)
                Class::Init(klass);
            value = klass != nullptr && ref.fieldIndex < klass->fieldCount ? &klass->fields[ref.fieldIndex]
                                                                           : nullptr;
            break;
        }
        case kUsageStringLiteral:
            value = GetStringLiteralFromIndex(static_cast<int32_t>(index));
            break;
        default:
            continue; // kinds 0 and 7 leave the slot as it is
        }
        // Threads entering the method for the first time together write the same values.
        __atomic_store_n(slot, value, __ATOMIC_RELAXED);
    }
}

QorvString* MetadataCache::GetStringLiteralFromIndex(int32_t index)
{
    CacheState& state = State();
    // Before InitializeGCSafe the count is 0, so each index gives null until the table exists.
    if (index < 0 || index >= state.stringLiteralCount || state.stringLiterals == nullptr)
        return nullptr;
    if (QorvString* string = __atomic_load_n(&state.stringLiterals[index], __ATOMIC_ACQUIRE))
        return string;
    const QorvStringLiteral& literal = state.file.Get<QorvStringLiteral>(index);
    // The length is passed along, so the literal does not need a terminating zero in the file.
    QorvString* string =
        String::NewLen(state.file.GetStringLiteralData(literal), static_cast<uint32_t>(literal.length));
    QorvString* expected = nullptr;
    // Two threads may make the literal at once; both answer the string that was stored first.
    if (!__atomic_compare_exchange_n(&state.stringLiterals[index], &expected, string, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE))
        return expected;
    return string;
}

int32_t MetadataCache::GetTypeDefinitionIndex(const QorvClass* klass)
{
    // A generic instance reports the index of its definition, so all instances of one definition
    // give the same number.
    if (klass->genericClass != nullptr)
        return klass->genericClass->typeDefinitionIndex;
    if (klass->typeDefinition == nullptr)
        return -1;
    // typeDefinition points into the file's table, so the distance from the table's start is the
    // index: the record at position 12 gives 12. A class without a definition has already returned
    // -1.
    return static_cast<int32_t>(klass->typeDefinition - State().file.Table<QorvTypeDefinition>());
}

int32_t MetadataCache::GetGenericParameterIndex(const QorvGenericParameter* parameter)
{
    return static_cast<int32_t>(parameter - State().file.Table<QorvGenericParameter>());
}

QorvClass* MetadataCache::GetImportedClassByName(const char* fullName)
{
    CacheState& state = State();
    os::FastMutex::AutoLock lock(state.nameMutex);
    // Only imported classes whose records have been made are in this table; a name that was not
    // reached yet gives null. The lock matches the one FillRelatedClasses takes to write an entry.
    for (int32_t i = 0; i < state.importedClassCount; ++i)
    {
        QorvClass* klass = state.importedClasses[i];
        if (klass == nullptr)
            continue;
        // Compares in place without building a joined string. For "A.B.C" the namespace "A.B" has
        // length 3, the character at 3 must be the dot, and the rest must equal "C". The strncmp
        // has to succeed first: it shows that fullName is long enough for the character test.
        const size_t namespaceLength = strlen(klass->namespaceName);
        if (strncmp(fullName, klass->namespaceName, namespaceLength) == 0 &&
            fullName[namespaceLength] == '.' && strcmp(fullName + namespaceLength + 1, klass->name) == 0)
            return klass;
    }
    return nullptr;
}

} // namespace qorv::vm
