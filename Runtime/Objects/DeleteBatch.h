#pragma once
// DeleteBatch: objects deleted together, in the order they were added. Each added object leaves
// the persistent manager at once (when persistent); Commit deletes them all under the object
// lock. A batch holds at most kMaxEntries; adding to a full batch commits it and starts another.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class Object;

class DeleteBatch
{
public:
    static constexpr size_t kMaxEntries = 256;

    // Room for `expected` objects (capped at kMaxEntries).
    explicit DeleteBatch(size_t expected);
    // Commits what is left.
    ~DeleteBatch() { Commit(); }
    DeleteBatch(const DeleteBatch&) = delete;
    DeleteBatch& operator=(const DeleteBatch&) = delete;

    // Null entries are kept as holes and skipped at commit.
    void Add(Object* object);
    void Commit();

    // Observes every committed batch (its entries in order, holes included) before deletion;
    // tests use it. Null removes it.
    using CommitObserver = void (*)(Object* const* entries, size_t count);
    static void SetCommitObserver(CommitObserver observer);

private:
    dynamic_array<Object*> m_Entries;
    size_t m_Capacity;
};

// Deletes the live objects of the ids in batches; ids that do not resolve are skipped.
void DeleteObjectsByInstanceID(const int32_t* instanceIDs, size_t count);
