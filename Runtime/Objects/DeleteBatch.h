#pragma once
// DeleteBatch: objects deleted together, in the order they were added. Each added object leaves
// the persistent manager at once (when persistent). A batch holds at most kMaxEntries; adding to a
// full batch commits it and starts another.
//
// Commit runs each object's destroy events, takes its id out of the map and calls
// CleanupBeforeDestroy under the object lock. While the deletion thread "BatchDeleteObjects" runs
// (StartBatchDeleteThread), the destructors and the freeing then happen on that thread, batch
// after batch and entry after entry in the order committed; without it they happen at once on
// the committing thread. A batch that holds a game object still active in the hierarchy, or a
// behaviour still added to its registries, is always deleted at once: such objects leave
// process-wide lists in their destructors, which only the main thread may touch.
//
// Thread rules: batches, Commit and Start/StopBatchDeleteThread belong to the main thread.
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
// The same for objects that are unloaded rather than destroyed (unused assets): a persistent
// object keeps its instance id and its place in its file, so reading the id again (a scene or
// bundle that refers to it) loads it from the file once more.
void UnloadObjectsByInstanceID(const int32_t* instanceIDs, size_t count);

// Bytes of the ring that carries committed batches to the deletion thread. A record is a 32-bit
// entry count followed by that many object pointers; a count of 0 ends the thread.
constexpr uint32_t kBatchDeleteRingBufferSize = 0x80000;

// Starts the deletion thread (below normal priority). True when it runs, also when it already
// ran; false (logged) when the thread or its ring cannot be had: batches are then deleted at once.
bool StartBatchDeleteThread();
// Hands the thread the end record, waits until it has freed everything queued before it and ends
// it. Nothing happens when it does not run.
void StopBatchDeleteThread();
// Waits until the thread has freed every batch committed before the call; the thread keeps
// running. Nothing happens when it does not run. Shut-down paths call it so that what they report
// afterwards (memory in use) does not depend on how far the thread got.
void WaitForBatchDeletes();
bool IsBatchDeleteThreadRunning();
