#include "Runtime/Serialize/CacheReaderBase.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Logging/LogAssert.h"

CacheReaderBase::~CacheReaderBase() = default;

const void* CacheReaderBase::GetAddressOfMemory()
{
    LogMessage("GetAddressOfMemory called on CacheReaderBase which does not support it", 0, __FILE__,
               __LINE__, kLogModeError);
    return nullptr;
}

void ReadFileCache(CacheReaderBase& source, void* destination, size_t position, size_t size)
{
    if (size == 0)
        return;
    auto* out = static_cast<uint8_t*>(destination);
    const size_t blockSize = source.GetCacheSize();
    if (blockSize == 0)
    {
        std::memset(out, 0, size);
        return;
    }
    const size_t end = position + size;
    for (size_t block = position / blockSize; block <= (end - 1) / blockSize; ++block)
    {
        const uint8_t* windowStart = nullptr;
        const uint8_t* windowEnd = nullptr;
        source.LockCacheBlock(block, &windowStart, &windowEnd);
        const size_t blockBegin = block * blockSize;
        const size_t from = std::max(position, blockBegin);
        const size_t to = std::min(end, blockBegin + blockSize);
        const size_t available = windowStart == nullptr ? 0 : size_t(windowEnd - windowStart);
        // Copy what the window holds of [from, to); the rest of that part is zero.
        size_t copyEnd = std::min(to, blockBegin + available);
        if (copyEnd > from)
            std::memcpy(out + (from - position), windowStart + (from - blockBegin), copyEnd - from);
        else
            copyEnd = from;
        if (to > copyEnd)
            std::memset(out + (copyEnd - position), 0, to - copyEnd);
        source.UnlockCacheBlock(block);
    }
}
