/*
 * Serves a file to the serialization readers in fixed-size blocks, using two slots filled by
 * asynchronous reads. A lock finds or fills the slot of its block, starts the read of the
 * following block, and only then waits for its own bytes. Pins count the readers of a slot and
 * decide which slot may be reused. When neither slot is free, the lock gets a heap block that its
 * last unlock frees.
 */
#include "Runtime/SerializedFile/FileCacherRead.h"
#include <algorithm>
#include <cstring>
#include <string>
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

FileCacherRead::FileCacherRead(const char* path, size_t cacheSize) : m_CacheSize(cacheSize)
{
    FileSystem* files = GetFileSystem();
    // Without a file system the path is kept exactly as given.
    m_Path = files != nullptr ? files->ToAbsolutePath(path) : EngineString(path, kMemFile);
    m_FileSize = size_t(GetFileLength(m_Path));
    for (Slot& slot : m_Slots)
        slot.buffer = static_cast<uint8_t*>(SK_MALLOC_ALIGNED(kMemFile, m_CacheSize, 16));
}

FileCacherRead::~FileCacherRead()
{
    for (Slot& slot : m_Slots)
    {
        // The read manager's thread may still be writing into the buffer, so the wait must come
        // before the free.
        Reclaim(slot);
        SK_FREE(kMemFile, slot.buffer);
    }
    // Every lock is unlocked by now; a temporary block left behind is freed all the same.
    for (Slot* slot : m_Temporary)
    {
        Reclaim(*slot);
        SK_FREE(kMemFile, slot->buffer);
        DestroyWithLabel(slot, kMemFile);
    }
    if (GetAsyncReadManager() != nullptr)
        AsyncReadCloseCachedFile(m_Path.c_str());
}

bool FileCacherRead::InFlight(const Slot& slot)
{
    return slot.command.GetStatus() == AsyncReadCommand::kInProgress;
}

void FileCacherRead::Reclaim(Slot& slot)
{
    if (!InFlight(slot))
        return;
    if (s_BeforeWaitingToRefill != nullptr)
        s_BeforeWaitingToRefill();
    AsyncReadWaitForRequest(slot.command);
}

void FileCacherRead::StartRead(Slot& slot, size_t block)
{
    slot.block = int64_t(block);
    // Both fields are reset before the early return, so a block past the end keeps zero bytes and
    // Finish neither waits for it nor reports it.
    slot.bytes = 0;
    slot.ready = false;
    const uint64_t start = uint64_t(block) * m_CacheSize;
    if (start >= m_FileSize)
        return; // past the end: an empty window
    // The last block is short. With a file of 10000 bytes and blocks of 7168, block 1 starts at
    // 7168 and holds 2832 bytes, and block 2 starts at 14336 and is empty.
    slot.bytes = size_t(std::min<uint64_t>(m_CacheSize, m_FileSize - start));
    slot.command.path = m_Path;
    slot.command.buffer = slot.buffer;
    slot.command.size = uint32_t(slot.bytes);
    slot.command.offset = start;
    slot.command.kind = AsyncReadCommand::kRead;
    ++m_BlocksRequested;
    AsyncReadRequest(slot.command);
}

void FileCacherRead::Finish(Slot& slot)
{
    if (slot.ready)
        return;
    // Set before the result is known, so a failed read is logged once and later locks of the block
    // get the zeros without waiting again.
    slot.ready = true;
    if (slot.bytes == 0)
        return;
    AsyncReadWaitForRequest(slot.command);
    if (slot.command.GetStatus() != AsyncReadCommand::kCompleted)
    {
        std::string message = "Could not read the file '";
        message += m_Path.c_str();
        message += "'.";
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
        std::memset(slot.buffer, 0, slot.bytes);
    }
}

FileCacherRead::Slot* FileCacherRead::LockTemporary(size_t block)
{
    Slot* slot = SK_NEW(Slot, kMemFile)();
    slot->buffer = static_cast<uint8_t*>(SK_MALLOC_ALIGNED(kMemFile, m_CacheSize, 16));
    StartRead(*slot, block);
    m_Temporary.push_back(slot);
    return slot;
}

void FileCacherRead::LockCacheBlock(size_t block, const uint8_t** windowStart, const uint8_t** windowEnd)
{
    // A block lives in one slot at most, so that an unlock finds the slot its lock pinned.
    Slot* slot = nullptr;
    // The slot found may have been filled by read-ahead and still be in flight; Finish below does
    // the waiting.
    for (Slot& candidate : m_Slots)
        if (candidate.block == int64_t(block))
            slot = &candidate;
    if (slot == nullptr)
        for (Slot* candidate : m_Temporary)
            if (candidate->block == int64_t(block))
                slot = candidate;
    if (slot == nullptr)
    {
        // An unpinned slot, preferably one whose read is done.
        for (Slot& candidate : m_Slots)
            if (candidate.pins == 0 && (slot == nullptr || (InFlight(*slot) && !InFlight(candidate))))
                slot = &candidate;
        if (slot != nullptr)
        {
            Reclaim(*slot);
            StartRead(*slot, block);
        }
        else
        {
            // Both slots are held by readers further out: this reader gets a block of its own.
            slot = LockTemporary(block);
        }
    }
    // Read ahead into the other slot when no reader holds it. Not while temporary blocks live: the
    // next block may be one of them.
    if (m_Temporary.empty())
    {
        // With no temporary blocks, the slot is one of the two array slots, so this picks its
        // neighbour.
        Slot& other = slot == &m_Slots[0] ? m_Slots[1] : m_Slots[0];
        if (other.pins == 0 && !InFlight(other) && other.block != int64_t(block) + 1)
            StartRead(other, block + 1);
    }
    // Waiting comes after the read-ahead request, so that both reads are queued before this thread
    // blocks.
    Finish(*slot);
    ++slot->pins;
    *windowStart = slot->buffer;
    *windowEnd = slot->buffer + slot->bytes;
}

void FileCacherRead::UnlockCacheBlock(size_t block)
{
    for (Slot& slot : m_Slots)
        if (slot.block == int64_t(block))
        {
            if (slot.pins > 0)
                --slot.pins;
            return;
        }
    for (size_t i = 0; i < m_Temporary.size(); ++i)
    {
        Slot* slot = m_Temporary[i];
        if (slot->block != int64_t(block))
            continue;
        // Nested readers can share a temporary block, so it is freed by the unlock that brings its
        // count to zero.
        if (--slot->pins == 0)
        {
            Reclaim(*slot);
            SK_FREE(kMemFile, slot->buffer);
            DestroyWithLabel(slot, kMemFile);
            m_Temporary.erase(m_Temporary.begin() + i);
        }
        return;
    }
}

void FileCacherRead::DirectRead(void* destination, size_t position, size_t size)
{
    // The first test keeps the subtraction from wrapping. A read of 20 bytes at position 90 of a
    // 100-byte file logs, zeroes all 20 bytes and then reads the 10 that exist.
    if (position > m_FileSize || m_FileSize - position < size)
    {
        LogMessage("m_FileSize - position < size", 0, __FILE__, __LINE__, kLogModeOutOfMemory);
        std::memset(destination, 0, size);
        if (position >= m_FileSize)
            return;
        size = m_FileSize - position;
    }
    if (size == 0)
        return;
    m_Direct.path = m_Path;
    m_Direct.buffer = destination;
    m_Direct.size = uint32_t(size);
    m_Direct.offset = position;
    m_Direct.kind = AsyncReadCommand::kRead;
    AsyncReadRequest(m_Direct);
    AsyncReadWaitForRequest(m_Direct);
    if (m_Direct.GetStatus() != AsyncReadCommand::kCompleted)
    {
        std::string message = "Could not read the file '";
        message += m_Path.c_str();
        message += "'.";
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
        std::memset(destination, 0, size);
    }
}
