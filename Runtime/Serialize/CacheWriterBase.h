#pragma once
// CacheWriterBase: a destination of bytes taken in fixed-size blocks from a CachedWriter. Locking a
// block creates it as needed and makes all of its bytes writable; the writer reports the total
// size when it completes. Destinations serve one writer (one thread) at a time.
#include <cstddef>
#include <cstdint>

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase();

    // Called once with the number of bytes written; true on success.
    virtual bool CompleteWriting(size_t size) = 0;
    // Makes the whole block writable as [*windowStart, *windowEnd), creating it when needed.
    virtual void LockCacheBlock(size_t block, uint8_t** windowStart, uint8_t** windowEnd) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    // Bytes per block: a positive multiple of 4.
    virtual size_t GetCacheSize() const = 0;
    // A name for messages.
    virtual const char* GetPathName() const = 0;
    // The data's address when it is one memory block; the base logs an error and returns null.
    virtual void* GetAddressOfMemory();
};
