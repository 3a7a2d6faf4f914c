#pragma once
// The asset-bundle cache on disk. Layout under the cache root (the Library folder's "VexelCache"):
//
//   Shared/                 the current cache
//     __info                the cache index: "<expiry>\n1\n<oldest last use>\n"
//     <entry>/              one folder per entry (a bundle: the SHA-1 of its URL's last part,
//       __info              plus its version hash); the entry index: "-1\n<last use>\n<N>\n"
//       __data              followed by N file names
//   Temp/<32 hex digits>/   folders being written; "__lock" is held locked while a writer works
//
// A Cache keeps an in-memory index of its entries in last-use order, filled at creation by the
// thread "ReadCacheIndex" (which also deletes entries unused for longer than the expiration
// delay), and evicts least recently used entries that are not in use or locked when room is
// needed. Entry names are single path components: a name that could reach outside the cache
// folder is refused. Index files that do not parse count as absent (time 0).
//
// Thread rules: any thread; the entries, bytes used and the in-use set are guarded by the cache's
// mutex. Folder creation under the root is serialised process-wide.
#include <cstdint>
#include <map>
#include <set>
#include <vector>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Hash128.h"

class Cache
{
public:
    static constexpr int32_t kDefaultExpirationDelay = 12960000; // 150 days
    static constexpr uint64_t kUnlimited = 0x7FFFFFFFFFFFFFFFull;

    struct Entry
    {
        EngineString path; // full path of the entry folder
        uint32_t size;
        int32_t version; // the number after the folder name's last '@', else 0
        int32_t lastUsed;
    };

    // Creates the record for the folder relativePath under the root and opens it: the index
    // thread starts scanning.
    Cache(const EngineString& relativePath, uint64_t maximumBytes);
    // Stops the index thread at its next entry and waits for it.
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // The entry folder of a name, created (with the cache folder) when asked. Empty, with an
    // error logged, for a name that is not a single safe path component or a folder that cannot
    // be created.
    EngineString GetEntryPath(const EngineString& name, bool create) const;
    EngineString GetFolderPath() const;

    void AddEntry(const EngineString& path, uint64_t size);
    void TouchEntry(const EngineString& path, int32_t time);
    // Forgets the entry of the path (its bytes no longer count); the folder is left alone.
    void RemoveEntry(const EngineString& path);
    void MarkInUse(const EngineString& path);
    void MarkNotInUse(const EngineString& path);
    bool IsInUse(const EngineString& path) const;

    // Room left under the maximum, bounded by the free bytes of the volume.
    uint64_t GetSpaceFree() const;
    // Evict least recently used entries until maximum minus used reaches `bytes`.
    bool FreeSpaceForQuota(uint64_t bytes);
    // Evict until GetSpaceFree reaches `bytes`.
    bool FreeSpaceForWrite(uint64_t bytes);

    // Waits until the index thread has finished (tests and callers that need a complete index).
    void WaitUntilReady();
    bool IsReady() const;

    uint64_t GetBytesUsed() const;
    uint64_t GetMaximumBytes() const { return m_MaximumBytes; }
    int32_t GetExpirationDelay() const { return m_ExpirationDelay; }
    int32_t GetExpiry() const { return m_Expiry; }
    // The entries, least recently used first.
    std::vector<Entry> GetEntries() const;

private:
    static void* ReadIndexThread(void* self);
    void ReadIndex();
    // Writes "__info" of the cache folder (when the folder exists); the caller holds m_Mutex.
    void WriteCacheIndexLocked() const;
    bool FreeSpace(uint64_t bytes, bool againstVolume);
    bool CanEvict(const Entry& entry) const;

    EngineString m_RelativePath;
    int32_t m_Expiry = 0x7FFFFFFF;
    uint64_t m_BytesUsed = 0;
    uint64_t m_MaximumBytes;
    int32_t m_ExpirationDelay = kDefaultExpirationDelay;
    Thread m_IndexThread;
    mutable Mutex m_Mutex;
    std::multimap<int32_t, Entry> m_Entries; // by last use; equal times in insertion order
    std::set<EngineString> m_InUse;
    std::atomic<bool> m_Ready{false};
};

// The cache root ("VexelCache" in the Library folder) joined with relativePath; with create, the
// folder is created (with parents) and the empty text returned when that fails.
EngineString GetCacheRootPath(const EngineString& relativePath, bool create);

// The entry folder name of a bundle: the SHA-1 (40 lower-case hex digits) of the URL's last path
// component cut before the first '?', followed by the 32 hex digits of the version hash when that
// is not all zero.
EngineString GetBundleCacheName(const EngineString& url, const Hash128& hash);

// A new folder under the root's "Temp"; empty, with "Failed to get Caching Temp directory!"
// logged, when "Temp" cannot be created.
EngineString GetCachingTempFolder();
// Deletes every folder under the root's "Temp" whose files nobody holds locked.
void CleanTempFolders();

// Writes the entry index of a folder (the current time when time is negative). Bytes written, 0
// on failure.
size_t WriteEntryInfo(const EngineString& folder, const std::vector<EngineString>& fileNames,
                      int64_t time = -1);
// Reads and validates an entry index; false when it is absent or does not parse.
bool ReadEntryInfo(const EngineString& folder, int32_t& time, std::vector<EngineString>* fileNames);

// Renames a filled temporary folder into place; fails (logged) when the destination exists.
bool MoveCacheFolder(const EngineString& source, const EngineString& destination);

// Puts a filled temporary folder in place as the entry folder and then removes its "__lock" (which
// its writer may hold until this returns, so that the folder is never unlocked in "Temp"). An older
// entry of the same name is replaced in one atomic exchange and deleted afterwards: it stays
// readable until the new one is there, and stays in place when the exchange fails. The entry is
// marked in use and added to the cache. False (logged) when the new entry could not be put in
// place.
bool CommitCacheEntry(Cache& cache, const EngineString& tempFolder, const EngineString& entryName);

// Whether a text can name an entry: one path component, not "." or "..", no separators or
// control characters.
bool IsSafeCacheEntryName(const EngineString& name);
