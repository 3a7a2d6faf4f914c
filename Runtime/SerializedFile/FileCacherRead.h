#pragma once
// FileCacherRead: the block source (CacheReaderBase) over a file that serialized files are read
// through. It keeps two cache slots, reads blocks through the asynchronous read manager and
// requests the next block ahead, so that the disk read of block n + 1 overlaps the work on block n.
// Large reads of whole blocks go straight into the caller's memory (DirectRead).
//
// Several readers may hold blocks at once: an object read from inside another object's read of the
// same file (a pointer resolved while reading) locks blocks while the outer reader still holds its
// own. Each lock pins its slot (a count per slot), and a pinned slot is never refilled or read
// ahead into; a lock takes a slot that holds its block, else an unpinned slot, else a temporary
// block of its own that lives until its last unlock.
//
// A read that fails (the file shrank, the read manager is gone) logs an error and its bytes read
// as zeros: no uninitialised buffer is ever handed out.
//
// Thread rules: one reading thread at a time calls the cache (serialized files are read under the
// persistent manager's main lock) and alone touches its slots, while the read manager's thread
// writes a slot's buffer only as long as its read is in flight; the reader waits for that read
// before it hands the slot out or refills it.
#include <cstddef>
#include <cstdint>
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Memory/DynamicArray.h"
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
    // Temporary blocks alive now: locks made while both slots were pinned and not yet unlocked.
    size_t GetTemporaryBlockCount() const { return m_Temporary.size(); }

    // Test hook: called when a lock is about to wait for the read still in flight into the slot
    // it refills (the read manager's thread may be writing that slot's buffer right now).
    static inline void (*s_BeforeWaitingToRefill)() = nullptr;

private:
    struct Slot
    {
        uint8_t* buffer = nullptr;
        int64_t block = -1;
        size_t bytes = 0;
        // Readers holding the slot's window now.
        int32_t pins = 0;
        // The read of the block is waited for and checked: the buffer holds the block's bytes.
        bool ready = false;
        AsyncReadCommand command;
    };

    void StartRead(Slot& slot, size_t block);
    // Waits for the slot's read; a failed read leaves zeros in the slot.
    void Finish(Slot& slot);
    // Makes an unpinned slot free to be refilled: waits for a read still in flight into it.
    static void Reclaim(Slot& slot);
    static bool InFlight(const Slot& slot);
    Slot* LockTemporary(size_t block);

    EngineString m_Path{kMemFile};
    size_t m_CacheSize;
    size_t m_FileSize = 0;
    Slot m_Slots[2];
    // Blocks locked while both slots were pinned; each is freed at its last unlock.
    dynamic_array<Slot*> m_Temporary{kMemFile};
    AsyncReadCommand m_Direct;
    size_t m_BlocksRequested = 0;
};
