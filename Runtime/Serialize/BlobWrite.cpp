/*
 * Lays out nested structures in one growing byte array. PushBlock reserves zeroed space at the
 * end, WriteBytes fills the innermost block, and WriteOffsetPtr stores the distance to where the
 * next block will start. The target block therefore has to be pushed next, with the same
 * alignment.
 */
#include "Runtime/Serialize/BlobWrite.h"
#include "Runtime/Logging/Check.h"

namespace
{
constexpr size_t kNullRecord = 0xfffff;

size_t RoundUp(size_t value, size_t alignment)
{
    // Works for powers of two only: 13 with alignment 8 gives 20 & ~7 = 16.
    return (value + alignment - 1) & ~(alignment - 1);
}
} // namespace

bool BlobTargetHasWideOffsets(int32_t targetPlatform)
{
    return targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25;
}

BlobWrite::BlobWrite(dynamic_array<uint8_t>& blob, uint32_t flags, int32_t targetPlatform)
    : TransferBase(flags, kMemTempAlloc), m_Blob(blob), m_TargetPlatform(targetPlatform),
      m_WideOffsets(BlobTargetHasWideOffsets(targetPlatform)), m_Blocks(kMemTempAlloc)
{
    m_Blocks.reserve(256);
}

void BlobWrite::PushBlock(size_t size, const void* source, size_t alignment)
{
    SK_ASSERT(alignment != 0 && (alignment & (alignment - 1)) == 0);
    const size_t base = RoundUp(m_Blob.size(), alignment);
    // The base is an index, not an address, because growing the blob may move its storage.
    m_Blocks.push_back(Block{base, 0, source, size});
    // New bytes (the alignment gap and the block) are zero.
    m_Blob.resize_initialized(base + size, 0);
    m_NewBlockPending = false;
}

void BlobWrite::PopBlock()
{
    SK_ASSERT(!m_Blocks.empty());
    if (!m_Blocks.empty())
        m_Blocks.pop_back();
}

void BlobWrite::WriteBytes(Block& block, const void* bytes, size_t size)
{
    const size_t position = block.base + block.offset;
    // A structure whose transfer writes more than its size says is a programmer error; the blob
    // still grows so that nothing is written outside it.
    SK_ASSERT(block.offset + size <= block.size);
    if (position + size > m_Blob.size())
        m_Blob.resize_initialized(position + size, 0);
    std::memcpy(m_Blob.data() + position, bytes, size);
    block.offset += size;
}

void BlobWrite::WriteOffsetPtr(bool nonNull, BlobOffsetRecord* record, size_t alignment)
{
    m_NewBlockPending = nonNull;
    Block& block = m_Blocks.back();
    const size_t pointer = block.base + block.offset;
    // With the pointer at 8, a blob of 20 bytes and alignment 16, the target is 32 and the stored
    // distance 24. A null pointer stores 0.
    const size_t target = RoundUp(m_Blob.size(), alignment);
    const int64_t distance = nonNull ? int64_t(target) - int64_t(pointer) : 0;
    if (m_WideOffsets)
    {
        int64_t value = distance;
        // Swaps a local copy, so the record below keeps positions in native byte order.
        if (ConvertEndianess())
            SwapEndianBytes(value);
        WriteBytes(block, &value, 8);
    }
    else
    {
        int32_t value = int32_t(distance);
        if (ConvertEndianess())
            SwapEndianBytes(value);
        WriteBytes(block, &value, 4);
    }
    if (record != nullptr)
        *record = nonNull ? BlobOffsetRecord{pointer, target, m_Blob.size()}
                          : BlobOffsetRecord{kNullRecord, kNullRecord, kNullRecord};
}
