/*
 * Stores file bytes in memory in two ways. The single block keeps one array, perhaps the caller's,
 * and copies it into a larger owned one when it must grow; the block list keeps a table of equal
 * pieces, in which null stands for zeros not yet allocated. When a file grows over a gap, the
 * first kind clears the gap at that moment, while the second keeps its unused tails zeroed
 * beforehand. A LockBuffer that returns true leaves the mutex held and needs one UnlockBuffer with
 * the pointer it gave; after false the mutex is free again.
 */
#include "Runtime/Files/MemoryFileData.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Memory/Memory.h"

namespace
{
// end = position + size, false when that does not fit in 64 bits.
bool EndOf(uint64_t position, uint64_t size, uint64_t& end)
{
    // Unsigned addition wraps: position 2^64 - 4 with size 8 gives end 4, which is below position
    // and so refused.
    end = position + size;
    return end >= position;
}
// A block of blockSize zero bytes under the label, or null when it cannot be had. Bytes of a block
// that are never written read as zeros.
uint8_t* AllocateZeroedBlock(uint32_t blockSize, MemLabelId label)
{
    void* block =
        AllocateWithLabel(blockSize, kDefaultMemoryAlignment, label, kAllocateMayFail, __FILE__, __LINE__);
    if (block != nullptr)
        std::memset(block, 0, blockSize);
    return static_cast<uint8_t*>(block);
}
} // namespace

// --- SingleBlockMemoryFileData ---

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelId label, void* bytes, uint64_t length,
                                                     bool adopt)
    : MemoryFileData(label)
{
    if (bytes != nullptr)
    {
        // A buffer handed in counts as already filled, so size and capacity both start at length.
        m_Bytes = static_cast<uint8_t*>(bytes);
        m_Size = length;
        m_Capacity = length;
        m_Owns = adopt;
    }
    else if (length != 0)
    {
        Grow(length);
    }
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owns)
        SK_FREE(m_Label, m_Bytes);
}

bool SingleBlockMemoryFileData::Grow(uint64_t capacity)
{
    // An unowned buffer goes past this test even when it is large enough, because the result must
    // be owned.
    if (capacity <= m_Capacity && m_Owns)
        return true;
    if (capacity > uint64_t(SIZE_MAX / 2))
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(AllocateWithLabel(size_t(capacity), kDefaultMemoryAlignment,
                                                             m_Label, kAllocateMayFail, __FILE__, __LINE__));
    if (bytes == nullptr)
        return false;
    // The old bytes are copied before they are freed, and a failed allocation above leaves the
    // object as it was.
    if (m_Size != 0)
        std::memcpy(bytes, m_Bytes, size_t(m_Size));
    if (m_Owns)
        SK_FREE(m_Label, m_Bytes);
    m_Bytes = bytes;
    m_Capacity = capacity;
    m_Owns = true;
    return true;
}

bool SingleBlockMemoryFileData::LockBuffer(void** bytes)
{
    m_Mutex.Lock();
    *bytes = m_Size != 0 ? m_Bytes : nullptr;
    return true;
}

void SingleBlockMemoryFileData::UnlockBuffer(void*)
{
    m_Mutex.Unlock();
}

uint64_t SingleBlockMemoryFileData::ReadAt(uint64_t position, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_Size || size == 0)
        return 0;
    const uint64_t count = std::min(size, m_Size - position);
    std::memcpy(destination, m_Bytes + position, size_t(count));
    return count;
}

uint64_t SingleBlockMemoryFileData::WriteAt(uint64_t position, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    uint64_t end;
    if (size == 0 || !EndOf(position, size, end))
        return 0;
    // Owned arrays at least double: with capacity 100, a write ending at 105 asks for 200, so many
    // small appends seldom copy the array.
    if (!m_Owns)
    {
        // The caller's buffer is never grown or freed.
        if (position >= m_Capacity)
            return 0;
        // With a capacity of 100, 20 bytes at position 90 are cut to end 100: 10 are written and
        // 10 is returned.
        end = std::min(end, m_Capacity);
    }
    else if (end > m_Capacity && !Grow(std::max(end, m_Capacity * 2)))
        return 0;
    // A gap before the write reads as zeros.
    if (position > m_Size)
        std::memset(m_Bytes + m_Size, 0, size_t(position - m_Size));
    std::memcpy(m_Bytes + position, source, size_t(end - position));
    m_Size = std::max(m_Size, end);
    return end - position;
}

void SingleBlockMemoryFileData::SetLength(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    // A caller's buffer that is large enough stays in use; one that is too small is replaced by an
    // owned copy, and later changes no longer reach the caller's bytes. If Grow fails, the size
    // stays as it was.
    if (size > m_Capacity && !Grow(size))
        return;
    if (size > m_Size)
        std::memset(m_Bytes + m_Size, 0, size_t(size - m_Size));
    m_Size = size;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

MemoryFileData* SingleBlockMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    SingleBlockMemoryFileData* copy =
        SK_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, nullptr, m_Size, false);
    // The constructor cannot report a failed allocation, so the capacity tells.
    if (m_Size != 0 && copy->m_Capacity < m_Size)
    {
        copy->Release();
        return nullptr;
    }
    if (m_Size != 0)
        std::memcpy(copy->m_Bytes, m_Bytes, size_t(m_Size));
    copy->m_Size = m_Size;
    return copy;
}

// --- MultiBlocksMemoryFileData ---

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelId label, uint32_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize != 0 ? blockSize : kDefaultBlockSize), m_Blocks(label)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
        SK_FREE(m_Label, block);
}

bool MultiBlocksMemoryFileData::ResizeBlockTable(uint64_t count)
{
    // Tested before the casts to size_t below, which could cut a larger count short.
    if (count > uint64_t(dynamic_array<uint8_t*>::kMaxSize))
        return false;
    for (size_t i = size_t(count); i < m_Blocks.size(); ++i)
        SK_FREE(m_Label, m_Blocks[i]);
    if (count < m_Blocks.size())
    {
        // The entries just freed leave the table, so that the destructor does not free them again.
        m_Blocks.resize_uninitialized(size_t(count));
        return true;
    }
    // Doubling, or the new count when that is larger.
    if (count > m_Blocks.capacity() &&
        !m_Blocks.reserve(std::max<size_t>(size_t(count), m_Blocks.capacity() * 2)))
        return false;
    // New entries are null, so a file extended over them costs table space only.
    return m_Blocks.resize_initialized(size_t(count), nullptr);
}

uint64_t MultiBlocksMemoryFileData::ReadAt(uint64_t position, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_Size)
        return 0;
    const uint64_t count = std::min(size, m_Size - position);
    uint8_t* target = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < count)
    {
        const uint64_t at = position + done;
        const uint64_t index = at / m_BlockSize;
        if (index >= m_Blocks.size())
            break;
        const uint64_t offset = at % m_BlockSize;
        // With 8192-byte blocks, 10 bytes at 8190 are read as 2 from the end of block 0 and 8 from
        // the start of block 1.
        const uint64_t piece = std::min<uint64_t>(m_BlockSize - offset, count - done);
        const uint8_t* block = m_Blocks[size_t(index)];
        if (block != nullptr)
            std::memcpy(target + done, block + offset, size_t(piece));
        else
            std::memset(target + done, 0, size_t(piece));
        done += piece;
    }
    return done;
}

uint64_t MultiBlocksMemoryFileData::WriteAt(uint64_t position, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    uint64_t end;
    if (size == 0 || !EndOf(position, size, end))
        return 0;
    // The table only grows here: a write inside the file keeps the blocks after it.
    const uint64_t blocksNeeded = end / m_BlockSize + (end % m_BlockSize != 0 ? 1 : 0);
    // Four bytes at 100000 need 13 blocks of 8192; in an empty file only block 12 is then
    // allocated, written from offset 1696, and the ones before it stay null.
    if (blocksNeeded > m_Blocks.size() && !ResizeBlockTable(blocksNeeded))
        return 0;

    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < size)
    {
        const uint64_t at = position + done;
        const size_t index = size_t(at / m_BlockSize);
        const uint64_t offset = at % m_BlockSize;
        const uint64_t piece = std::min<uint64_t>(m_BlockSize - offset, size - done);
        uint8_t*& block = m_Blocks[index];
        // A block that cannot be had ends the loop; what was written before it stays, and the
        // count is short.
        if (block == nullptr && (block = AllocateZeroedBlock(m_BlockSize, m_Label)) == nullptr)
            break;
        std::memcpy(block + offset, bytes + done, size_t(piece));
        done += piece;
    }
    m_Size = std::max(m_Size, position + done);
    return done;
}

void MultiBlocksMemoryFileData::SetLength(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    const uint64_t blocks = size / m_BlockSize + (size % m_BlockSize != 0 ? 1 : 0);
    if (!ResizeBlockTable(blocks))
        return;
    // Bytes beyond the length in the last kept block read as zeros if the file grows again.
    const uint64_t tail = size % m_BlockSize;
    // Cutting to length 10000 keeps 2 blocks with a tail of 1808, so bytes 1808 to 8191 of block 1
    // are cleared. WriteAt relies on this, as it does not clear gaps itself.
    if (tail != 0 && m_Blocks[size_t(blocks - 1)] != nullptr && size < m_Size)
        std::memset(m_Blocks[size_t(blocks - 1)] + tail, 0, size_t(m_BlockSize - tail));
    m_Size = size;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

size_t MultiBlocksMemoryFileData::AllocatedBlockCount()
{
    Mutex::AutoLock lock(m_Mutex);
    size_t count = 0;
    for (const uint8_t* block : m_Blocks)
        count += block != nullptr ? 1 : 0;
    return count;
}

MemoryFileData* MultiBlocksMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    // The copy lives under kMemFile whatever the label here, and has the same block size so that
    // blocks can be copied one to one.
    MultiBlocksMemoryFileData* copy = SK_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, m_BlockSize);
    if (!copy->ResizeBlockTable(m_Blocks.size()))
    {
        copy->Release();
        return nullptr;
    }
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] == nullptr)
            continue;
        uint8_t* block = AllocateZeroedBlock(m_BlockSize, kMemFile);
        if (block == nullptr)
        {
            // Dropping the one reference runs the destructor, which frees the blocks copied so
            // far.
            copy->Release();
            return nullptr;
        }
        std::memcpy(block, m_Blocks[i], m_BlockSize);
        copy->m_Blocks[i] = block;
    }
    copy->m_Size = m_Size;
    return copy;
}

bool MultiBlocksMemoryFileData::LockBuffer(void** bytes)
{
    m_Mutex.Lock();
    *bytes = nullptr;
    if (m_Size == 0)
        return true;
    // Blocks lie apart in memory, so more than one must be gathered into a copy; changes made
    // through that pointer are lost when UnlockBuffer frees it.
    if (m_Size > m_BlockSize)
    {
        void* copy = AllocateWithLabel(size_t(m_Size), kDefaultMemoryAlignment, m_Label, kAllocateMayFail,
                                       __FILE__, __LINE__);
        if (copy == nullptr)
        {
            m_Mutex.Unlock();
            return false;
        }
        // ReadAt locks the mutex a second time, which works because it is recursive.
        ReadAt(0, m_Size, copy);
        *bytes = copy;
        return true;
    }
    // One block or less: the first block itself, made when only a length was set.
    if (m_Blocks.empty() && !ResizeBlockTable(1))
    {
        m_Mutex.Unlock();
        return false;
    }
    // A first block that reads as zeros must become real memory before its address can be given
    // out.
    if (m_Blocks[0] == nullptr && (m_Blocks[0] = AllocateZeroedBlock(m_BlockSize, m_Label)) == nullptr)
    {
        m_Mutex.Unlock();
        return false;
    }
    *bytes = m_Blocks[0];
    return true;
}

void MultiBlocksMemoryFileData::UnlockBuffer(void* bytes)
{
    // A pointer other than block 0 is the copy from LockBuffer; null came from an empty file, and
    // then only the unlock is left to do.
    if (bytes != nullptr && (m_Blocks.empty() || bytes != m_Blocks[0]))
        SK_FREE(m_Label, bytes);
    m_Mutex.Unlock();
}
