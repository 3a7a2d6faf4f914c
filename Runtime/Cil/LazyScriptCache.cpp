#include "Runtime/Cil/LazyScriptCache.h"
#include <cstring>
#include "Libraries/libqorv/utils/CallbackList.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingMessages.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/MurmurHash.h"

namespace
{
constexpr uint32_t kKeySeed = 0x1A21CAC4u;
constexpr uint32_t kNameSeed = 0xD00DD00Du;

char* CopyName(const char* name)
{
    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(SK_MALLOC(kMemLazyScriptCache, length + 1));
    std::memcpy(copy, name, length + 1);
    return copy;
}
} // namespace

LazyScriptCache::LazyScriptCache(Search search) : m_Search(search)
{
    Rebuild(kMinimumBuckets);
}

LazyScriptCache::~LazyScriptCache()
{
    FreeBuckets();
}

uint32_t LazyScriptCache::HashName(const char* name)
{
    return MurmurHash2A(name, std::strlen(name), kNameSeed);
}

ScriptingMethodRef LazyScriptCache::SearchInstanceMethod(QorvClass* klass, const char* name)
{
    const ScriptingMethodHandle handle =
        Scripting::FindMethod(klass, name, -1, Scripting::kSearchInstanceOnly);
    ScriptingMethodRef ref;
    ref.method = handle.method;
    ref.tag = handle.flags;
    return ref;
}

size_t LazyScriptCache::Place(QorvClass* klass, uint32_t nameHash)
{
    unsigned char key[sizeof(klass) + sizeof(nameHash)];
    std::memcpy(key, &klass, sizeof(klass));
    std::memcpy(key + sizeof(klass), &nameHash, sizeof(nameHash));
    return MurmurHash2A(key, sizeof(key), kKeySeed);
}

LazyScriptCache::Bucket* LazyScriptCache::Find(QorvClass* klass, uint32_t nameHash, const char* name) const
{
    const size_t mask = m_BucketCount - 1;
    size_t position = Place(klass, nameHash) & mask;
    for (size_t probe = 1; probe <= m_BucketCount; ++probe)
    {
        Bucket& bucket = m_Buckets[position];
        if (bucket.klass == nullptr && bucket.nameHash == 0)
            return nullptr;
        if (bucket.klass == klass && bucket.nameHash == nameHash && std::strcmp(bucket.name, name) == 0)
            return &bucket;
        position = (position + probe) & mask;
    }
    return nullptr;
}

ScriptingMethodRef LazyScriptCache::FindMethod(QorvClass* klass, const char* name)
{
    const uint32_t nameHash = HashName(name);
    if (const Bucket* bucket = Find(klass, nameHash, name))
        return bucket->Method();
    const ScriptingMethodRef method = m_Search(klass, name);
    Insert(klass, nameHash, name, method);
    return method;
}

void LazyScriptCache::Insert(QorvClass* klass, uint32_t nameHash, const char* name, ScriptingMethodRef method)
{
    if (m_EntryCount + 1 > m_GrowThreshold)
    {
        size_t count = kMinimumBuckets;
        while ((m_EntryCount + 1) * 2 > count)
            count *= 2;
        Rebuild(count);
    }
    const size_t mask = m_BucketCount - 1;
    size_t position = Place(klass, nameHash) & mask;
    for (size_t probe = 1; m_Buckets[position].klass != nullptr; ++probe)
        position = (position + probe) & mask;
    m_Buckets[position] = Bucket{klass, CopyName(name), method.method, nameHash, method.tag};
    ++m_EntryCount;
}

void LazyScriptCache::Rebuild(size_t bucketCount)
{
    Bucket* old = m_Buckets;
    const size_t oldCount = m_BucketCount;
    m_Buckets = static_cast<Bucket*>(SK_MALLOC(kMemLazyScriptCache, bucketCount * sizeof(Bucket)));
    for (size_t i = 0; i < bucketCount; ++i)
        m_Buckets[i] = Bucket{nullptr, nullptr, nullptr, 0, 0};
    m_BucketCount = bucketCount;
    m_GrowThreshold = bucketCount / 2;
    const size_t mask = bucketCount - 1;
    for (size_t i = 0; i < oldCount; ++i)
    {
        if (old[i].klass == nullptr)
            continue;
        size_t position = Place(old[i].klass, old[i].nameHash) & mask;
        for (size_t probe = 1; m_Buckets[position].klass != nullptr; ++probe)
            position = (position + probe) & mask;
        m_Buckets[position] = old[i];
    }
    if (old != nullptr)
        SK_FREE(kMemLazyScriptCache, old);
}

void LazyScriptCache::FreeBuckets()
{
    for (size_t i = 0; i < m_BucketCount; ++i)
        if (m_Buckets[i].name != nullptr)
            SK_FREE(kMemLazyScriptCache, m_Buckets[i].name);
    if (m_Buckets != nullptr)
        SK_FREE(kMemLazyScriptCache, m_Buckets);
    m_Buckets = nullptr;
    m_BucketCount = 0;
    m_EntryCount = 0;
}

void LazyScriptCache::Clear()
{
    FreeBuckets();
    Rebuild(kMinimumBuckets);
}

namespace
{
// The message senders' rule: a method of at most one parameter, in the class or its parents.
ScriptingMethodRef SearchMessageMethod(QorvClass* klass, const char* name)
{
    const ScriptingMethodHandle handle = Scripting::FindMessageMethod(klass, name);
    ScriptingMethodRef ref;
    ref.method = handle.method;
    ref.tag = handle.flags;
    return ref;
}

LazyScriptCache* s_Cache = nullptr;

// Every start of the script runtime begins with an empty cache: the classes and methods of an
// earlier run are gone, and their addresses may come back for others.
void ClearOnRuntimeStart()
{
    if (s_Cache != nullptr)
        s_Cache->Clear();
}
} // namespace

LazyScriptCache& GetLazyScriptCache()
{
    if (s_Cache == nullptr)
    {
        s_Cache = SK_NEW(LazyScriptCache, kMemLazyScriptCache)(&SearchMessageMethod);
        qorv::utils::CallbackList::RegisterRuntimeInitializeCallback(&ClearOnRuntimeStart);
    }
    return *s_Cache;
}

ScriptingMethodRef FindScriptMethodCached(QorvClass* klass, const char* name)
{
    return GetLazyScriptCache().FindMethod(klass, name);
}
