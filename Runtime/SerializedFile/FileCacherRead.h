#pragma once
// FileCacherRead: the block source (CacheReaderBase) over a file that serialized files are read
// through. It keeps two cache slots, reads blocks through the asynchronous read manager and
// requests the next block ahead, so that the disk read of block n + 1 overlaps the work on block n.
// Large reads of whole blocks go straight into the caller's memory (DirectRead).
//
// A read that fails (the file shrank, the read manager is gone) logs an error and its bytes read
// as zeros: no uninitialised buffer is ever handed out. Used by one reading thread at a time.
#include <cstddef>
#include <cstdint>
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/CacheReaderBase.h"

class FileCacherRead : public CacheReaderBase
{
public:
    // The block size the persistent manager reads serialized files with.
    static constexpr size_t kDefaultCacheSize = 7168;

    // `path` is made absolute through the file system; the file's size is taken now.
    FileCacherRead(const char* path, size_t cacheSize = kDefaultCacheSize);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(size_t block, const uint8_t** windowStart, const uint8_t** windowEnd) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return m_CacheSize; }
    const char* GetPathName() const override { return m_Path.c_str(); }
    size_t GetFileSize() const override { return m_FileSize; }

    // Blocks read so far (tests see the read-ahead at work).
    size_t GetBlocksRequested() const { return m_BlocksRequested; }

private:
    struct Slot
    {
        uint8_t* buffer = nullptr;
        int64_t block = -1;
        size_t bytes = 0;
        bool locked = false;
        AsyncReadCommand command;
    };

    void StartRead(Slot& slot, size_t block);
    // Waits for the slot's read; a failed read leaves zeros in the slot.
    void Finish(Slot& slot);
    static bool InFlight(const Slot& slot);

    EngineString m_Path{kMemFile};
    size_t m_CacheSize;
    size_t m_FileSize = 0;
    Slot m_Slots[2];
    AsyncReadCommand m_Direct;
    size_t m_BlocksRequested = 0;
};
