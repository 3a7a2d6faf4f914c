#pragma once
// BatchAllocator: a plan, usually on the caller's stack, that places several arrays
// in one labelled block. Add reserves an array whose address is later stored at a destination:
// an absolute address (parent -1) or the byte offset of a pointer inside an earlier entry's array.
// Commit allocates the block and stores every address; the caller frees the block as a whole
// with the same label.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"

class BatchAllocator
{
public:
    static constexpr int kMaxEntries = 32;

    BatchAllocator() = default;

    // Reserves count elements of elementSize bytes at the alignment (a power of two). Returns the
    // entry's index, or -1 when the plan is full, the sizes overflow or the parent is not an
    // earlier entry (the plan is then marked failed and Commit returns null).
    int Add(void* destination, int parentIndex, size_t elementSize, size_t count, size_t alignment);
    // Template helper: Add(&ptr, -1, sizeof(T), count, alignof(T)).
    template <class T> int Add(T*& destination, size_t count, size_t alignment = alignof(T))
    {
        return Add(static_cast<void*>(&destination), -1, sizeof(T), count, alignment);
    }
    // One block of the total size at the largest alignment under the label (options 0, line
    // 44); then the addresses are stored in entry order. Null when the allocation fails or the plan
    // failed.
    void* Commit(MemLabelId label);

    size_t GetTotalSize() const { return m_TotalSize; }
    size_t GetLargestAlignment() const { return m_LargestAlignment; }
    int GetEntryCount() const { return m_EntryCount; }

private:
    struct Entry
    {
        int parent;
        size_t offset;
        size_t size;
        uintptr_t destination;
    };
    size_t m_TotalSize = 0;
    int m_EntryCount = 0;
    size_t m_LargestAlignment = 4;
    bool m_Failed = false;
    Entry m_Entries[kMaxEntries];
};
