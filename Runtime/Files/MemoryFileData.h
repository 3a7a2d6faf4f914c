#pragma once
// The bytes of a memory file, shared by reference count between the memory file system's node,
// every MemoryFile open on it and copies that share it until one of them writes. Two kinds live
// here: one contiguous block (bytes handed over by a caller, such as an archive already in
// memory) and a list of fixed-size blocks (files that grow; what the memory file system makes).
// The ring buffer that streams bytes from one thread to another is RingBufferMemoryFileData.h.
//
//   MemoryFileData* data = SK_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, 8192);
//   data->WriteAt(100000, 4, "abcd");          // bytes 0-99999 read as zeros, cost no memory
//   data->Release();                           // the last release frees it under its label
//
// Sizes and positions are unsigned 64-bit. Every operation holds the data's own recursive mutex,
// and LockBuffer keeps it held until UnlockBuffer, so no other thread changes the bytes between.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class MemoryFileData : public ThreadSharedObject
{
public:
    explicit MemoryFileData(MemLabelId label) : m_Label(label) {}

    // Gives a pointer to all the bytes in one piece (null when there are none) and keeps the data
    // locked until UnlockBuffer; false when the kind cannot do that.
    virtual bool LockBuffer(void** bytes) = 0;
    virtual void UnlockBuffer(void* bytes) = 0;
    // The count read: up to size bytes from position, fewer at the end.
    virtual uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) = 0;
    // The count written.
    virtual uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) = 0;
    virtual void SetLength(uint64_t size) = 0;
    virtual uint64_t Size() = 0;
    // A new data object (reference count 1) with a copy of the bytes, or null.
    virtual MemoryFileData* Clone() = 0;

    MemLabelId GetLabel() const { return m_Label; }
    // Drops one reference; the last one destroys the object and frees it under its label.
    void Release() const { ThreadSharedObject::Release(this, m_Label); }

protected:
    MemLabelId m_Label; // the object, and every block it allocates, live under this label
};

// One contiguous byte array, owned or over a caller's buffer.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // bytes and length: the caller's buffer, used without copying; adopt makes the data own it
    // (it was allocated under label and is freed under it). No bytes: room for length bytes is
    // reserved and the size is 0.
    SingleBlockMemoryFileData(MemLabelId label, void* bytes, uint64_t length, bool adopt);
    ~SingleBlockMemoryFileData() override;

    bool LockBuffer(void** bytes) override;
    void UnlockBuffer(void* bytes) override;
    uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) override;
    // Over a buffer it does not own, a write is cut to the buffer's capacity (nothing is written
    // at or beyond it); otherwise the array grows to twice its capacity or the end of the write.
    uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) override;
    // Grows the array when needed, which gives it an owned buffer.
    void SetLength(uint64_t size) override;
    uint64_t Size() override;
    MemoryFileData* Clone() override;

private:
    // Makes room for capacity bytes in an owned buffer; false when it cannot be had.
    bool Grow(uint64_t capacity);

    Mutex m_Mutex;
    uint8_t* m_Bytes = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Capacity = 0;
    bool m_Owns = false;
};

// Fixed-size blocks: written bytes never move when the file grows, and blocks never written (null
// entries) read as zeros and cost no memory.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint32_t kDefaultBlockSize = 8192;

    MultiBlocksMemoryFileData(MemLabelId label, uint32_t blockSize);
    ~MultiBlocksMemoryFileData() override;

    // Larger than one block: a new buffer under the label filled with a copy, freed again by
    // UnlockBuffer; otherwise the first block itself.
    bool LockBuffer(void** bytes) override;
    void UnlockBuffer(void* bytes) override;
    uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) override;
    // 0 when the block table or a block cannot be had (nothing is written then).
    uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) override;
    // Blocks beyond the new length are freed; the bytes of a kept partial block stay readable.
    void SetLength(uint64_t size) override;
    uint64_t Size() override;
    MemoryFileData* Clone() override;

    uint32_t GetBlockSize() const { return m_BlockSize; }
    // Blocks that hold memory (for tests and statistics).
    size_t AllocatedBlockCount();

private:
    // Sets the block table to count entries, freeing the blocks at and beyond it; false when the
    // table cannot grow.
    bool ResizeBlockTable(uint64_t count);

    Mutex m_Mutex;
    uint32_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_Size = 0;
};
