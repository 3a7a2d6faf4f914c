#pragma once
// BlobWrite: the transfer functor that lays a tree of structures out as one position-independent
// block (a blob). Each structure is written in place, every pointee of an offset pointer
// (OffsetPtr.h) is appended at the blob's end, aligned to 4, and the pointer holds the distance
// from its own position to the pointee (0 for null). The root structure starts at a multiple of 16.
//
//   dynamic_array<uint8_t> blob(kMemAnimation);
//   BlobWrite writer(blob, kNoTransferInstructionFlags, kBlobTargetRunningPlatform);
//   writer.Transfer(constant, "Base");
//
// Layout rules (BlobSize computes the same sizes before a block is written): a 4-byte value is
// first aligned to 4 inside its block; other values follow each other without padding; an offset
// pointer takes 4 bytes, or 8 for targets with wide pointers (19, 24, 25). Under kSwapEndianess
// every multi-byte value is byte-reversed (an 8-byte offset is written as a big-endian 64-bit
// value). The blob only grows; new bytes are zero. One thread per writer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/OffsetPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

// The running platform as a build target.
constexpr int32_t kBlobTargetRunningPlatform = -2;

// True for the build targets whose offset pointers are 8 bytes wide.
bool BlobTargetHasWideOffsets(int32_t targetPlatform);

// Where one offset pointer went: its position, the pointee's position and the blob's length before
// the pointee; all 0xfffff for a null pointer.
struct BlobOffsetRecord
{
    size_t pointerPosition;
    size_t targetPosition;
    size_t lengthBefore;
};

// BlobSize: the bytes one structure takes in its block (pointees not included).
class BlobSize : public TransferBase
{
public:
    BlobSize(bool wideOffsets, uint32_t flags = kNoTransferInstructionFlags)
        : TransferBase(flags), m_PointerSize(wideOffsets ? 8 : 4)
    {
    }

    template <class T> static size_t Of(T& value, bool wideOffsets)
    {
        BlobSize size(wideOffsets);
        size.Transfer(value, "Base");
        return size.GetSize();
    }

    size_t GetSize() const { return m_Size; }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T> void TransferBasicData(T&)
    {
        if (sizeof(T) == 4)
            m_Size = (m_Size + 3) & ~size_t(3);
        m_Size += sizeof(T);
    }
    template <class T> void TransferOffsetPointer(T*, uint32_t, const char*) { m_Size += m_PointerSize; }
    void Align() {}

private:
    size_t m_PointerSize;
    size_t m_Size = 0;
};

class BlobWrite : public TransferBase
{
public:
    BlobWrite(dynamic_array<uint8_t>& blob, uint32_t flags = kNoTransferInstructionFlags,
              int32_t targetPlatform = kBlobTargetRunningPlatform);

    static constexpr bool IsWriting() { return true; }
    bool HasWideOffsets() const { return m_WideOffsets; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    size_t GetPointerSize() const { return m_WideOffsets ? 8 : 4; }

    // Opens a block of `size` bytes at the blob's end rounded up to `alignment` (a power of two).
    void PushBlock(size_t size, const void* source, size_t alignment);
    void PopBlock();
    // Writes one offset pointer at the top block's write position; the pointee will start at the
    // blob's end rounded up to `alignment`.
    void WriteOffsetPtr(bool nonNull, BlobOffsetRecord* record, size_t alignment);

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        const bool pushed = m_NewBlockPending;
        if (pushed)
        {
            const bool root = m_Blocks.empty();
            PushBlock(BlobSize::Of(data, m_WideOffsets), &data, root ? 16 : 4);
        }
        SerializeTraits<T>::Transfer(data, *this);
        if (pushed)
            PopBlock();
    }

    template <class T> void TransferBasicData(T& data)
    {
        Block& block = m_Blocks.back();
        if (sizeof(T) == 4)
            block.offset = AlignedOffset(block, 4);
        T value = data;
        if constexpr (sizeof(T) > 1 && !std::is_same_v<T, bool>)
            if (ConvertEndianess())
                SwapEndianBytes(value);
        WriteBytes(block, &value, sizeof(T));
    }

    // A pointer field with `count` pointees (null when `pointee` is null).
    template <class T> void TransferOffsetPointer(T* pointee, uint32_t count, const char*)
    {
        const bool pushed = m_NewBlockPending;
        if (pushed)
            PushBlock(GetPointerSize(), nullptr, 4);
        WriteOffsetPtr(pointee != nullptr, nullptr, 4);
        if (pointee != nullptr)
        {
            const size_t elementSize = count != 0 ? BlobSize::Of(pointee[0], m_WideOffsets) : 0;
            PushBlock(elementSize * count, pointee, 4);
            for (uint32_t i = 0; i < count; ++i)
                SerializeTraits<T>::Transfer(pointee[i], *this);
            PopBlock();
        }
        m_NewBlockPending = false;
        if (pushed)
            PopBlock();
    }

    void Align() {}

private:
    struct Block
    {
        size_t base;
        size_t offset;
        const void* source;
        size_t size;
    };

    size_t AlignedOffset(const Block& block, size_t alignment) const
    {
        const size_t position = block.base + block.offset;
        return block.offset + ((alignment - position % alignment) % alignment);
    }
    void WriteBytes(Block& block, const void* bytes, size_t size);

    dynamic_array<uint8_t>& m_Blob;
    int32_t m_TargetPlatform;
    bool m_NewBlockPending = true;
    bool m_WideOffsets;
    dynamic_array<Block> m_Blocks;
};
