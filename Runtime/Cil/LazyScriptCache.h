#pragma once
// The lazy method cache of messages sent to scripts by name: for a script class and a method name,
// the instance method of that name found in the class or its parents, searched once and kept,
// also when there is none (the empty reference), until the cache is cleared.
//
// An open-addressing table under kMemLazyScriptCache: power-of-two bucket counts from 32, grown to
// the smallest count that keeps the entries at most half full; a key is placed by the MurmurHash2A
// of its class pointer and the name's MurmurHash2A, probing quadratically (the i-th probe adds i).
// The key also holds a copy of the name: two names of one class with equal hashes get their own
// entries and never each other's method.
//
// The process-wide cache answers the message senders (SendScriptingMessage): its search is their
// rule, Scripting::FindMessageMethod. It is cleared when the script runtime starts and when it shuts
// down: cached methods are records of one run of the runtime.
//
// Thread rules: main thread only; the table has no lock.
#include <cstddef>
#include <cstdint>
#include "Runtime/Cil/CilScriptCache.h"

struct QorvClass;

class LazyScriptCache
{
public:
    // The search a miss runs: the instance method named `name` in the class, then its parents.
    using Search = ScriptingMethodRef (*)(QorvClass* klass, const char* name);

    static constexpr size_t kMinimumBuckets = 32;

    explicit LazyScriptCache(Search search = &SearchInstanceMethod);
    ~LazyScriptCache();
    LazyScriptCache(const LazyScriptCache&) = delete;
    LazyScriptCache& operator=(const LazyScriptCache&) = delete;

    // The cached answer; on a miss the search's, stored before it is returned.
    ScriptingMethodRef FindMethod(QorvClass* klass, const char* name);
    // Drops every entry and returns to 32 buckets.
    void Clear();

    size_t GetBucketCount() const { return m_BucketCount; }
    size_t GetEntryCount() const { return m_EntryCount; }

    // MurmurHash2A of the name's bytes (length by strlen) with the name seed.
    static uint32_t HashName(const char* name);
    static ScriptingMethodRef SearchInstanceMethod(QorvClass* klass, const char* name);

private:
    // 32 bytes: the method reference is kept as its two parts beside the hash.
    struct Bucket
    {
        QorvClass* klass; // null: empty (nameHash 0) or deleted (nameHash 1)
        char* name;       // owned copy, terminated by 0
        const QorvMethod* method;
        uint32_t nameHash;
        uint8_t tag;

        ScriptingMethodRef Method() const
        {
            ScriptingMethodRef ref;
            ref.method = method;
            ref.tag = tag;
            return ref;
        }
    };

    static size_t Place(QorvClass* klass, uint32_t nameHash);
    Bucket* Find(QorvClass* klass, uint32_t nameHash, const char* name) const;
    void Insert(QorvClass* klass, uint32_t nameHash, const char* name, ScriptingMethodRef method);
    void Rebuild(size_t bucketCount);
    void FreeBuckets();

    Search m_Search;
    Bucket* m_Buckets = nullptr;
    size_t m_BucketCount = 0;
    size_t m_EntryCount = 0;
    size_t m_GrowThreshold = 0;
};

// The process-wide cache of the message senders, made on first use.
LazyScriptCache& GetLazyScriptCache();
// The message senders' look-up through the process-wide cache.
ScriptingMethodRef FindScriptMethodCached(QorvClass* klass, const char* name);
