#pragma once
// CacheReaderBase: a source of bytes served in fixed-size blocks to a CachedReader. Block i holds
// the bytes [i x cache size, (i + 1) x cache size); a locked block stays readable until it is
// unlocked, whatever other locks and unlocks happen meanwhile: readers may nest (an object read
// from inside another object's read of the same source), each unlock matching one lock of the
// same block. Sources are used by one thread at a time.
#include <cstddef>
#include <cstdint>

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase();

    // Copies `size` bytes at an absolute position straight into `destination`, bypassing the
    // block windows. The caller keeps position + size within GetFileSize().
    virtual void DirectRead(void* destination, size_t position, size_t size) = 0;
    // Makes the block's bytes readable as [*windowStart, *windowEnd). The window holds the bytes of
    // the block that exist: fewer than the cache size for the last block, none (an empty window)
    // for a block at or beyond the end of the data.
    virtual void LockCacheBlock(size_t block, const uint8_t** windowStart, const uint8_t** windowEnd) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    // Bytes per block: a positive multiple of 4.
    virtual size_t GetCacheSize() const = 0;
    // A name for messages.
    virtual const char* GetPathName() const = 0;
    // Total bytes of the data.
    virtual size_t GetFileSize() const = 0;
    // The data's address when it is one memory block; the base logs an error and returns null.
    virtual const void* GetAddressOfMemory();
};

// Reads a byte range through any source without a CachedReader, block by block. Bytes the source's
// windows do not hold (past the end of the data) are written as zeros.
void ReadFileCache(CacheReaderBase& source, void* destination, size_t position, size_t size);
