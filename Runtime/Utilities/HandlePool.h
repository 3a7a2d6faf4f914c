#pragma once
// Integer handles with 8-bit generations, for device-side resources (texture ids, buffer ids).
// A handle is the slot index in its low 24 bits and the slot's generation in its high 8 bits;
// freeing and reallocating a slot gives the same index with the generation one higher, so a
// handle kept past its Free is no longer valid. Slot 0 is never handed out: handle 0 means none.
//
//   HandlePool pool(kMemGfxDevice);
//   uint32_t h = pool.Allocate();   // 0x01000001: slot 1, generation 1
//   pool.Free(h);                   // pool.IsValid(h) is false from now on
//
// The generation wraps after 256 reuses of one slot. Not thread-safe: keep a pool to one thread
// or guard it with a lock of your own.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class HandlePool
{
public:
    static constexpr uint32_t kIndexMask = 0x00FFFFFFu;
    static constexpr uint32_t kGenerationShift = 24;
    // Indices 1..kMaxIndex are handed out; index kMaxIndex + 1 would alias the end-of-list mark.
    static constexpr uint32_t kMaxIndex = kIndexMask - 1;

    explicit HandlePool(MemLabelId label);
    ~HandlePool();
    HandlePool(const HandlePool&) = delete;
    HandlePool& operator=(const HandlePool&) = delete;

    // A new handle; 0 (logged) when all kMaxIndex slots are in use.
    uint32_t Allocate();
    // Allocate's slot index alone.
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }

    // Puts the handle's slot back on the free list. A handle that is not valid (stale generation,
    // already freed, out of range, 0) is refused with a logged error and changes nothing: freeing
    // it would put the slot on the free list twice and hand it to two owners.
    bool Free(uint32_t handle);
    // The same for a bare slot index (from AllocateIndex): refused unless the slot is in use.
    bool FreeIndex(uint32_t index);

    // The slot at the handle's index holds exactly this handle (in use, same generation).
    bool IsValid(uint32_t handle) const;

    // Frees every slot in use; generations are kept, so every outstanding handle becomes stale.
    void FreeAll();

    // Slots ever created, slot 0 included.
    uint32_t GetSlotCount() const { return uint32_t(m_Slots.size()); }

    static uint32_t GetIndex(uint32_t handle) { return handle & kIndexMask; }
    static uint32_t GetGeneration(uint32_t handle) { return handle >> kGenerationShift; }

private:
    bool IsInUse(uint32_t index) const;
    void PushFree(uint32_t index);

    // Per slot: low 24 bits the next free slot while free, the slot's own index while in use;
    // high 8 bits the generation.
    dynamic_array<uint32_t> m_Slots;
    // Index of the first free slot; equal to the slot count when none is free; -1 once destroyed.
    int32_t m_FreeHead;
};
