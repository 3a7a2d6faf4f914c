/*
 * Finds classes by namespace and name, keeps mapped and resolved resources per image, and works
 * out which image is calling. The first ClassFromName on an image builds a hash table of its
 * top-level types under the image lock and publishes it; later lookups read it without locking.
 * Resource data sits in two lists behind a separate mutex and is searched linearly.
 * ReleaseNameTables frees tables that lock-free lookups may be reading, so no lookup may be
 * running at that point.
 */
#include "Libraries/libqorv/vm/Image.h"
#include <cstring>
#include <new>
#include <sparsehash/dense_hash_map>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/os/MemoryMappedFile.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/StackTrace.h"

namespace qorv::vm
{

namespace
{

// The key borrows both pointers, so strings stored in a table must outlive it. A null name is
// reserved for the table's empty key.
struct ClassName
{
    const char* namespaceName;
    const char* name;
};

struct ClassNameHash
{
    size_t operator()(const ClassName& key) const
    {
        // The empty key must be hashable, and building a string_view from a null pointer is
        // undefined.
        if (key.name == nullptr)
            return 0;
        const std::hash<std::string_view> hash;
        // The multiplier makes the order count, so namespace "A" with name "B" normally hashes
        // differently from "B" with "A".
        return hash(key.namespaceName) * 31 + hash(key.name);
    }
};

struct ClassNameEqual
{
    bool operator()(const ClassName& a, const ClassName& b) const
    {
        // The map compares keys against the empty key, so nulls are settled before strcmp: two
        // null names are equal, one null is unequal.
        if (a.name == nullptr || b.name == nullptr)
            return a.name == b.name;
        return strcmp(a.name, b.name) == 0 && strcmp(a.namespaceName, b.namespaceName) == 0;
    }
};

using NameTable = google::dense_hash_map<ClassName, int32_t, ClassNameHash, ClassNameEqual,
                                         utils::RuntimeAllocator<std::pair<const ClassName, int32_t>>>;

os::FastMutex& ImageLock()
{
    // Allocated once and not destroyed at exit, so late callers in process shutdown still find a
    // live mutex.
    static os::FastMutex* lock = new os::FastMutex();
    return *lock;
}

NameTable* BuildNameTable(const QorvImage* image)
{
    void* block = os::Memory::Allocate(sizeof(NameTable));
    if (block == nullptr)
        throw std::bad_alloc();
    auto* table = new (block) NameTable();
    // dense_hash_map requires its empty key before the first insert.
    table->set_empty_key(ClassName{nullptr, nullptr});
    for (uint32_t i = 0; i < image->typeCount; ++i)
    {
        const int32_t index = image->typeStart + static_cast<int32_t>(i);
        const QorvTypeDefinition* d = MetadataCache::GetTypeDefinition(index);
        // Nested types are left out, so they cannot be found by their bare names.
        if (d->declaringTypeIndex != -1)
            continue;
        // Insert keeps an existing entry, so when two types share both names the lower index wins.
        table->insert(
            {ClassName{MetadataCache::GetString(d->namespaceIndex), MetadataCache::GetString(d->nameIndex)},
             index});
    }
    return table;
}

struct ResolvedResource
{
    // The name is copied, but data is a borrowed pointer that ReleaseResources forgets without
    // freeing.
    const QorvImage* image;
    std::string name;
    uint32_t word1;
    uint32_t word2;
    const void* data;
};

struct ResourceState
{
    os::FastMutex mutex;
    std::vector<std::pair<const QorvImage*, void*>> mappings;
    std::vector<ResolvedResource> resolved;
};

ResourceState& Resources()
{
    static ResourceState* state = new ResourceState();
    return *state;
}

} // namespace

void Image::GetTypes(const QorvImage* image, ClassList& classes)
{
    for (uint32_t i = 0; i < image->typeCount; ++i)
    {
        QorvClass* klass =
            MetadataCache::GetClassFromTypeDefinition(image->typeStart + static_cast<int32_t>(i));
        if (klass != nullptr && strcmp(klass->name, "<Module>") != 0)
            classes.push_back(klass);
    }
}

void Image::RegisterResourceMapping(const QorvImage* image, void* mapping)
{
    ResourceState& state = Resources();
    os::FastMutex::AutoLock lock(state.mutex);
    for (auto& entry : state.mappings)
        if (entry.first == image)
        {
            // Registering an image again replaces its pointer, which keeps one entry per image.
            entry.second = mapping;
            return;
        }
    state.mappings.emplace_back(image, mapping);
}

void* Image::GetResourceMapping(const QorvImage* image)
{
    ResourceState& state = Resources();
    os::FastMutex::AutoLock lock(state.mutex);
    for (const auto& entry : state.mappings)
        if (entry.first == image)
            return entry.second;
    return nullptr;
}

void Image::CacheResourceData(const QorvImage* image, const char* name, uint32_t word1, uint32_t word2,
                              const void* data)
{
    ResourceState& state = Resources();
    os::FastMutex::AutoLock lock(state.mutex);
    // No duplicate test is made here; FindCachedResourceData scans from the front, so the earliest
    // entry for a pair is the one returned.
    state.resolved.push_back({image, name, word1, word2, data});
}

const void* Image::FindCachedResourceData(const QorvImage* image, const char* name)
{
    ResourceState& state = Resources();
    os::FastMutex::AutoLock lock(state.mutex);
    for (const ResolvedResource& resource : state.resolved)
        if (resource.image == image && resource.name == name)
            return resource.data;
    return nullptr;
}

void Image::ReleaseResources()
{
    ResourceState& state = Resources();
    os::FastMutex::AutoLock lock(state.mutex);
    // Pointers obtained earlier from GetResourceMapping are invalid after this loop.
    for (const auto& entry : state.mappings)
        os::MemoryMappedFile::Unmap(entry.second);
    state.mappings.clear();
    state.resolved.clear();
}

const QorvImage* Image::GetCorlib()
{
    return qorv_defaults.corlib;
}

QorvClass* Image::ClassFromName(const QorvImage* image, const char* namespaceName, const char* name)
{
    if (image == nullptr || namespaceName == nullptr || name == nullptr)
        return nullptr;
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the filled table.
    auto* table = static_cast<NameTable*>(__atomic_load_n(&image->nameToClassHashTable, __ATOMIC_ACQUIRE));
    if (table == nullptr)
    {
        os::FastMutex::AutoLock lock(ImageLock());
        // Another thread may have built the table while this one waited for the lock; a plain read
        // is enough because writers hold it too.
        table = static_cast<NameTable*>(image->nameToClassHashTable);
        if (table == nullptr)
        {
            table = BuildNameTable(image);
            __atomic_store_n(&const_cast<QorvImage*>(image)->nameToClassHashTable, table, __ATOMIC_RELEASE);
        }
    }
    auto found = table->find(ClassName{namespaceName, name});
    if (found == table->end())
        return nullptr;
    // The table holds type indices, so the class itself is fetched per lookup.
    return MetadataCache::GetClassFromTypeDefinition(found->second);
}

void Image::ReleaseNameTables()
{
    os::FastMutex::AutoLock lock(ImageLock());
    for (int32_t i = 0; i < MetadataCache::GetImageCount(); ++i)
    {
        auto* image = const_cast<QorvImage*>(MetadataCache::GetImageFromIndex(i));
        if (auto* table = static_cast<NameTable*>(image->nameToClassHashTable))
        {
            // The table was made by placement new, so its destructor and its memory are released
            // separately. Clearing the pointer lets a later lookup build a new table.
            table->~NameTable();
            os::Memory::Free(table);
            image->nameToClassHashTable = nullptr;
        }
    }
}

const QorvImage* Image::GetCallingImage()
{
    const StackTrace::FrameList& frames = StackTrace::GetStackFrames();
    // The innermost frame is last in the list, hence the reverse walk.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
    {
        const QorvClass* declaring = (*it)->declaringClass;
        if (declaring == nullptr || declaring->image == nullptr)
            continue;
        const bool reflection =
            (strcmp(declaring->namespaceName, "System") == 0 && strcmp(declaring->name, "Type") == 0) ||
            (strcmp(declaring->namespaceName, "System.Reflection") == 0 &&
             strcmp(declaring->name, "Assembly") == 0);
        if (!reflection)
            return declaring->image;
    }
    return GetCorlib();
}

} // namespace qorv::vm
