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
    m_Path = files != nullptr ? files->ToAbsolutePath(path) : EngineString(path, kMemFile);
    m_FileSize = size_t(GetFileLength(m_Path));
    for (Slot& slot : m_Slots)
        slot.buffer = static_cast<uint8_t*>(SK_MALLOC_ALIGNED(kMemFile, m_CacheSize, 16));
}

FileCacherRead::~FileCacherRead()
{
    for (Slot& slot : m_Slots)
    {
        if (InFlight(slot))
            AsyncReadWaitForRequest(slot.command);
        SK_FREE(kMemFile, slot.buffer);
    }
    if (GetAsyncReadManager() != nullptr)
        AsyncReadCloseCachedFile(m_Path.c_str());
}

bool FileCacherRead::InFlight(const Slot& slot)
{
    return slot.command.GetStatus() == AsyncReadCommand::kInProgress;
}

void FileCacherRead::StartRead(Slot& slot, size_t block)
{
    slot.block = int64_t(block);
    slot.bytes = 0;
    const uint64_t start = uint64_t(block) * m_CacheSize;
    if (start >= m_FileSize)
        return; // past the end: an empty window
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

void FileCacherRead::LockCacheBlock(size_t block, const uint8_t** windowStart, const uint8_t** windowEnd)
{
    Slot* slot = nullptr;
    for (Slot& candidate : m_Slots)
        if (candidate.block == int64_t(block))
            slot = &candidate;
    if (slot == nullptr)
    {
        for (Slot& candidate : m_Slots)
            if (!InFlight(candidate) && !candidate.locked)
                slot = &candidate;
        if (slot == nullptr)
        {
            slot = &m_Slots[0];
            if (InFlight(*slot))
                AsyncReadWaitForRequest(slot->command);
        }
        StartRead(*slot, block);
    }
    // Read ahead into the other slot.
    Slot& other = slot == &m_Slots[0] ? m_Slots[1] : m_Slots[0];
    if (!InFlight(other) && !other.locked && other.block != int64_t(block) + 1)
        StartRead(other, block + 1);
    Finish(*slot);
    slot->locked = true;
    *windowStart = slot->buffer;
    *windowEnd = slot->buffer + slot->bytes;
}

void FileCacherRead::UnlockCacheBlock(size_t block)
{
    for (Slot& slot : m_Slots)
        if (slot.block == int64_t(block) && slot.locked)
        {
            slot.locked = false;
            return;
        }
}

void FileCacherRead::DirectRead(void* destination, size_t position, size_t size)
{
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
