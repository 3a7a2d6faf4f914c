/*
 * Keeps downloaded bundles as folders on disk, one per entry, and tracks them in memory by
 * last-used time so that space can be regained from the oldest. A download fills a temporary
 * folder, and CommitCacheEntry moves it into the cache by a rename and records it. On construction
 * a Cache starts a thread that scans its folder and fills the entry table, so callers that need
 * the full table call WaitUntilReady first. One process-wide mutex guards folder creation; the
 * mutex of each Cache guards its table, byte total and in-use paths.
 */
#include "Runtime/Caching/Cache.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <stdio.h>
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Utilities/Digest.h"
#include "Runtime/Utilities/HexText.h"

namespace
{
// The same name serves two formats: in the cache folder it holds the index of
// WriteCacheIndexLocked, in an entry folder the record of WriteEntryInfo.
constexpr const char* kInfoFileName = "__info";
constexpr const char* kLockFileName = "__lock";

// Makes "is it there, else create it" one step among the threads of this process. The functions
// here that take it release it before calling each other, so it is not taken twice by one thread.
Mutex& FolderCreationMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

int32_t Now()
{
    return int32_t(std::time(nullptr));
}

// The text's lines, empty ones dropped.
std::vector<EngineString> SplitLines(const EngineString& text)
{
    std::vector<EngineString> lines;
    size_t start = 0;
    // Runs one step past the last character so that a final line without a newline is kept too:
    // "a\n\nb" gives "a" and "b".
    for (size_t i = 0; i <= text.size(); ++i)
    {
        if (i == text.size() || text[i] == '\n')
        {
            if (i > start)
                lines.emplace_back(text.c_str() + start, i - start);
            start = i + 1;
        }
    }
    return lines;
}

// Plain decimal conversion: an optional sign and digits; anything else fails.
bool ParseDecimal(const EngineString& text, int64_t& value)
{
    const char* chars = text.c_str();
    if (*chars == 0)
        return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno and never clears it, so an old error would
    // otherwise fail a good number.
    errno = 0;
    const long long parsed = std::strtoll(chars, &end, 10);
    // The whole text must be consumed: "12" gives 12, while "12x" stops at the x and fails.
    if (errno != 0 || end == chars || *end != 0)
        return false;
    value = parsed;
    return true;
}

// The result tells of the write alone; a failure to set the backup flag does not count.
bool WriteIndexFile(const EngineString& path, const EngineString& text)
{
    if (!WriteBytesToFile(text.c_str(), text.size(), path))
        return false;
    SetFileFlags(path, kFileFlagDontBackup, kFileFlagDontBackup);
    return true;
}

// Sum of the sizes of every file below the folder.
uint64_t FolderSize(const EngineString& folder)
{
    // Lists the whole tree below the folder. Symbolic links are left out, so a file reached
    // through a link is not counted here. Without a file system the size is 0.
    dynamic_array<FileEntryInfo> listing(kMemTempAlloc);
    if (GetFileSystem() == nullptr || !GetFileSystem()->Enumerate(folder.c_str(), listing, true, 0))
        return 0;
    uint64_t size = 0;
    for (const FileEntryInfo& info : listing)
        if (!info.isDirectory && !info.isSymbolicLink)
            size += GetFileLength(info.path);
    return size;
}
} // namespace

// Guards the joining of a name to the cache folder: without separators and dot names the result
// stays a direct child of that folder.
bool IsSafeCacheEntryName(const EngineString& name)
{
    if (name.size() == 0 || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

// An empty relative path gives the root itself. With `create` an empty result means the folder
// could not be made; without it nothing on disk is touched.
EngineString GetCacheRootPath(const EngineString& relativePath, bool create)
{
    EngineString path = AppendPathName(GetLibraryDirectory(), "VexelCache");
    if (relativePath.size() != 0)
        path = AppendPathName(path, relativePath);
    if (create)
    {
        Mutex::AutoLock lock(FolderCreationMutex());
        if (!IsDirectoryCreated(path) && !CreateDirectoryRecursive(path))
            return EngineString();
    }
    return path;
}

// Hashes the last path part of the URL, without its query, followed by the hex of the bundle hash.
// "a/b/pack.bin?v=1/2" yields "pack.bin", since the search for slashes ends at the question mark.
// A default hash adds nothing, so such bundles share an entry when their file names are equal,
// whatever folder or host they come from.
EngineString GetBundleCacheName(const EngineString& url, const Hash128& hash)
{
    size_t end = url.find("?");
    if (end == EngineString::npos)
        end = url.size();
    size_t start = 0;
    for (size_t i = 0; i < end; ++i)
        if (url[i] == '/')
            start = i + 1;
    EngineString source(url.c_str() + start, end - start);
    if (!(hash == Hash128()))
        source += BytesToHexString(hash.bytes);
    return ComputeSHA1Hex(source.c_str(), source.size());
}

EngineString GetCachingTempFolder()
{
    const EngineString temp = GetCacheRootPath("Temp", true);
    SK_REFUSE_IF(temp.size() == 0, EngineString(), "Failed to get Caching Temp directory!");
    return CreateTemporaryCacheDirectory(temp + "/", 100);
}

void CleanTempFolders()
{
    const EngineString temp = GetCacheRootPath("Temp", false);
    std::set<EngineString> children;
    if (!GetDirectoryEntries(temp, children, kEntriesFullPaths))
        return;
    for (const EngineString& child : children)
    {
        // A folder whose "__lock" is held belongs to a download still running in another process.
        if (FileExists(AppendPathName(child, kLockFileName)) && IsPathLocked(child))
            continue;
        DeleteFileOrDirectory(child);
    }
}

// Writes the lines "-1", time and name count, then one name per line. A negative time stands for
// now. Returns the bytes written, or 0 on failure.
size_t WriteEntryInfo(const EngineString& folder, const std::vector<EngineString>& fileNames, int64_t time)
{
    const int32_t lastUsed = time < 0 ? Now() : int32_t(time);
    char header[64];
    std::snprintf(header, sizeof(header), "-1\n%d\n%d\n", lastUsed, int(fileNames.size()));
    EngineString text(header);
    for (const EngineString& name : fileNames)
    {
        text += name;
        text += "\n";
    }
    return WriteIndexFile(AppendPathName(folder, kInfoFileName), text) ? text.size() : 0;
}

// Reads the record of WriteEntryInfo. The outputs are set only when the checks pass, except that a
// null `fileNames` skips the names and their check.
bool ReadEntryInfo(const EngineString& folder, int32_t& time, std::vector<EngineString>* fileNames)
{
    EngineString text;
    if (!ReadTextFile(AppendPathName(folder, kInfoFileName), text))
        return false;
    const std::vector<EngineString> lines = SplitLines(text);
    int64_t marker = 0, lastUsed = 0, count = 0;
    // The first line must be negative, which tells an entry's record from a cache index that
    // starts with a positive expiry. The time is range-checked because it is narrowed to 32 bits
    // below.
    if (lines.size() < 3 || !ParseDecimal(lines[0], marker) || marker >= 0 ||
        !ParseDecimal(lines[1], lastUsed) || !ParseDecimal(lines[2], count) || lastUsed < INT32_MIN ||
        lastUsed > INT32_MAX)
        return false;
    if (fileNames != nullptr)
    {
        // For "-1", "500", "2", "a", "b" there are 5 lines, so 2 are available for a count of 2;
        // with "b" cut off the record is refused.
        const size_t available = lines.size() - 3;
        if (count > 0 ? available < size_t(count) : available < 1)
            return false;
        fileNames->clear();
        for (int64_t i = 0; i < count; ++i)
            fileNames->push_back(lines[3 + size_t(i)]);
    }
    time = int32_t(lastUsed);
    return true;
}

bool MoveCacheFolder(const EngineString& source, const EngineString& destination)
{
    // Checked first because rename may silently replace an existing empty folder.
    SK_REFUSE_IF(IsDirectoryCreated(destination) || FileExists(destination), false,
                 "Unable to move cache folder '%s' to '%s': destination exists", source.c_str(),
                 destination.c_str());
    const int moved = std::rename(source.c_str(), destination.c_str());
    // Kept at once, since later calls may change errno before it is logged.
    const int error = errno;
    SK_REFUSE_IF(moved != 0, false, "Unable to move cache folder '%s' to '%s': error code - %d",
                 source.c_str(), destination.c_str(), error);
    return true;
}

// Puts a finished temporary folder in place under the entry name and records it. A false result
// leaves the entry table as it was.
bool CommitCacheEntry(Cache& cache, const EngineString& tempFolder, const EngineString& entryName)
{
    const EngineString entry = cache.GetEntryPath(entryName, false);
    if (entry.size() == 0 || cache.GetFolderPath().size() == 0 ||
        GetCacheRootPath(EngineString(), true).size() == 0)
        return false;
    {
        // GetFolderPath is safe to call under this lock because it never creates, and so does not
        // take the mutex again.
        Mutex::AutoLock lock(FolderCreationMutex());
        if (!IsDirectoryCreated(cache.GetFolderPath()) && !CreateDirectoryRecursive(cache.GetFolderPath()))
            return false;
    }
    // An older entry of the name trades places with the new folder in one step, so that a crash
    // at any point leaves either the old or the new entry in place (the temporary folder, then
    // holding the old entry, is cleaned at the next start at the latest).
    if (IsDirectoryCreated(entry))
    {
        const int exchanged =
            renameat2(AT_FDCWD, tempFolder.c_str(), AT_FDCWD, entry.c_str(), RENAME_EXCHANGE);
        const int error = errno;
        SK_REFUSE_IF(exchanged != 0, false, "Unable to move cache folder '%s' to '%s': error code - %d",
                     tempFolder.c_str(), entry.c_str(), error);
        // The exchange left the old files in the temporary folder, but the table still lists them
        // under this path. Dropping that record before AddEntry keeps the path from being listed
        // and counted twice.
        cache.RemoveEntry(entry);
        DeleteFileOrDirectory(tempFolder);
    }
    else if (!MoveCacheFolder(tempFolder, entry))
        return false;
    // The writer holds "__lock" until the folder is in place: it goes once the folder has left the
    // temporary folders, which clean-ups of other processes delete when unlocked.
    DeleteFileOrDirectory(AppendPathName(entry, kLockFileName));
    SetFileFlags(AppendPathName(entry, "__data"), kFileFlagDontBackup, kFileFlagDontBackup);
    // Marked before it is added, so that a FreeSpace call on another thread cannot evict the new
    // entry in between.
    cache.MarkInUse(entry);
    cache.AddEntry(entry, GetFileLength(AppendPathName(entry, kInfoFileName)) +
                              GetFileLength(AppendPathName(entry, "__data")));
    return true;
}

Cache::Cache(const EngineString& relativePath, uint64_t maximumBytes)
    : m_RelativePath(relativePath), m_MaximumBytes(maximumBytes)
{
    const EngineString folder = GetFolderPath();
    const int32_t expiry = Now() + m_ExpirationDelay;
    m_Expiry = expiry;
    if (IsDirectoryCreated(folder))
    {
        Mutex::AutoLock lock(m_Mutex);
        WriteCacheIndexLocked();
    }
    // Open: a stored expiry replaces the computed one.
    EngineString text;
    if (ReadTextFile(AppendPathName(folder, kInfoFileName), text))
    {
        const std::vector<EngineString> lines = SplitLines(text);
        int64_t value = 0, version = 0;
        // Accepts a lone expiry line, or three or more lines whose second is a positive version;
        // two lines are refused.
        const bool valid =
            lines.size() == 1 || (lines.size() >= 3 && ParseDecimal(lines[1], version) && version > 0);
        if (valid && ParseDecimal(lines[0], value))
            m_Expiry = int32_t(uint32_t(uint64_t(value)));
    }
    // Must be false before the thread starts, because ReadIndex takes a true value as the order to
    // stop.
    m_Ready.store(false, std::memory_order_release);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_BytesUsed = 0;
        m_Entries.clear();
    }
    m_IndexThread.SetName("ReadCacheIndex");
    // With no thread to finish the scan, readiness is set here; otherwise WaitUntilReady would
    // loop forever.
    if (!m_IndexThread.Run(&Cache::ReadIndexThread, this))
        m_Ready.store(true, std::memory_order_release);
}

Cache::~Cache()
{
    // Ends a running scan at its next child. The thread uses the members of this object, so it has
    // to be finished before they are destroyed.
    m_Ready.store(true, std::memory_order_release);
    m_IndexThread.WaitForExit(true);
}

EngineString Cache::GetFolderPath() const
{
    return GetCacheRootPath(m_RelativePath, false);
}

EngineString Cache::GetEntryPath(const EngineString& name, bool create) const
{
    SK_REFUSE_UNLESS(IsSafeCacheEntryName(name), EngineString(),
                     "Cache entry name '%.400s' is not a single file name; refused.", name.c_str());
    const EngineString folder = GetCacheRootPath(m_RelativePath, create);
    if (folder.size() == 0)
        return EngineString();
    const EngineString path = AppendPathName(folder, name);
    if (create)
    {
        // GetCacheRootPath has already released this mutex by now.
        Mutex::AutoLock lock(FolderCreationMutex());
        if (!IsDirectoryCreated(path) && !CreateDirectory(path))
            return EngineString();
    }
    return path;
}

void* Cache::ReadIndexThread(void* self)
{
    static_cast<Cache*>(self)->ReadIndex();
    return nullptr;
}

// Runs on the index thread. AddEntry locks for itself, so other threads can use the table between
// two children; a scan stopped early writes no index.
void Cache::ReadIndex()
{
    std::set<EngineString> children;
    GetDirectoryEntries(GetFolderPath(), children, kEntriesFullPaths);
    for (const EngineString& child : children)
    {
        if (m_Ready.load(std::memory_order_acquire) || m_IndexThread.IsQuitSignaled())
            return;
        // Plain files, such as the cache's own "__info", are no entries.
        if (IsDirectoryCreated(child))
            AddEntry(child, FolderSize(child));
    }
    Mutex::AutoLock lock(m_Mutex);
    WriteCacheIndexLocked();
    m_Ready.store(true, std::memory_order_release);
}

// The caller holds m_Mutex. The lines are the expiry, the version 1 and the oldest last-used time,
// which is 0 for an empty table.
void Cache::WriteCacheIndexLocked() const
{
    const EngineString folder = GetFolderPath();
    if (!IsDirectoryCreated(folder))
        return;
    const int32_t oldest = m_Entries.empty() ? 0 : m_Entries.begin()->first;
    char text[96];
    std::snprintf(text, sizeof(text), "%llu\n%d\n%llu\n", (unsigned long long)(int64_t(m_Expiry)), 1,
                  (unsigned long long)(int64_t(oldest)));
    WriteIndexFile(AppendPathName(folder, kInfoFileName), EngineString(text));
}

// Lists a folder, or deletes it when it has expired. An existing record of the same path is not
// replaced, so callers remove that one first.
void Cache::AddEntry(const EngineString& path, uint64_t size)
{
    int32_t lastUsed = 0;
    // An entry without a readable record gets time 0: it never expires below, but sorts ahead of
    // dated entries and is thus tried first for eviction.
    if (!ReadEntryInfo(path, lastUsed, nullptr))
        lastUsed = 0;
    // Only folders inside this cache are ever deleted.
    if (lastUsed > 0 && int64_t(lastUsed) < int64_t(Now()) - m_ExpirationDelay &&
        IsPathInsideFolder(path, GetFolderPath()) &&
        NormalizePathName(path) != NormalizePathName(GetFolderPath()))
    {
        DeleteFileOrDirectory(path);
        return;
    }
    const EngineString name = GetLastPathNameComponent(path);
    int32_t version = 0;
    // The number after the last "@" is the version: "pack@12" gives 12, and a name without "@"
    // gives 0.
    const char* at = std::strrchr(name.c_str(), '@');
    if (at != nullptr)
        version = int32_t(std::strtol(at + 1, nullptr, 10));
    Mutex::AutoLock lock(m_Mutex);
    m_BytesUsed += size;
    m_Entries.emplace(lastUsed, Entry{path, uint32_t(size), version, lastUsed});
}

void Cache::RemoveEntry(const EngineString& path)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->second.path == path)
        {
            // Clamped at 0, as an unsigned wrap would make the cache look full and set off
            // evictions.
            m_BytesUsed = m_BytesUsed >= it->second.size ? m_BytesUsed - it->second.size : 0;
            m_Entries.erase(it);
            return;
        }
    }
}

// The time is the key of the table, so the entry is copied, erased and inserted again. Only memory
// changes; the record on disk keeps its time.
void Cache::TouchEntry(const EngineString& path, int32_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->second.path == path)
        {
            Entry entry = it->second;
            m_Entries.erase(it);
            entry.lastUsed = time;
            m_Entries.emplace(time, entry);
            return;
        }
    }
}

void Cache::MarkInUse(const EngineString& path)
{
    Mutex::AutoLock lock(m_Mutex);
    m_InUse.insert(path);
}

void Cache::MarkNotInUse(const EngineString& path)
{
    Mutex::AutoLock lock(m_Mutex);
    // Marks are not counted: one call ends the use of a path however often it was marked.
    m_InUse.erase(path);
}

bool Cache::IsInUse(const EngineString& path) const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_InUse.count(path) != 0;
}

// The smaller of what the maximum leaves and what the volume has: maximum 1000, used 400 and 250
// free on the volume give 250. If the volume cannot be asked, the maximum alone decides.
uint64_t Cache::GetSpaceFree() const
{
    uint64_t underMaximum;
    {
        Mutex::AutoLock lock(m_Mutex);
        underMaximum = m_BytesUsed < m_MaximumBytes ? m_MaximumBytes - m_BytesUsed : 0;
    }
    const EngineString root = GetCacheRootPath(EngineString(), true);
    uint64_t volume = 0;
    if (root.size() == 0 || GetFileSystem() == nullptr ||
        !GetFileSystem()->GetFreeSpace(root.c_str(), volume))
        return underMaximum;
    return std::min(underMaximum, volume);
}

// Reads m_InUse without locking, so the caller must hold m_Mutex. The path lock covers entries
// that are held through their lock file rather than marked here.
bool Cache::CanEvict(const Entry& entry) const
{
    return IsDirectoryCreated(entry.path) && m_InUse.count(entry.path) == 0 && !IsPathLocked(entry.path) &&
           IsPathInsideFolder(entry.path, GetFolderPath());
}

// Deletes entries from the oldest on until `bytes` fit, passing over those that are in use or
// cannot be deleted. With maximum 100, used 90 and 30 wanted, evicting entries of 15 and 20 leaves
// 55 used and 45 free, and the loop stops. On false, whatever was deleted stays deleted.
bool Cache::FreeSpace(uint64_t bytes, bool againstVolume)
{
    // Asked before locking, because GetSpaceFree takes m_Mutex itself. From here on the value is
    // only raised by the sizes evicted, and the volume is not asked again.
    uint64_t free = againstVolume ? GetSpaceFree() : 0;
    Mutex::AutoLock lock(m_Mutex);
    auto enough = [&]()
    {
        if (againstVolume)
            return free >= bytes;
        const uint64_t underMaximum = m_BytesUsed < m_MaximumBytes ? m_MaximumBytes - m_BytesUsed : 0;
        return underMaximum >= bytes;
    };
    for (auto it = m_Entries.begin(); it != m_Entries.end() && !enough();)
    {
        if (!CanEvict(it->second) || !DeleteFileOrDirectory(it->second.path))
        {
            ++it;
            continue;
        }
        const uint64_t size = it->second.size;
        m_BytesUsed = m_BytesUsed >= size ? m_BytesUsed - size : 0;
        free += size;
        it = m_Entries.erase(it);
    }
    return enough();
}

bool Cache::FreeSpaceForQuota(uint64_t bytes)
{
    return FreeSpace(bytes, false);
}

bool Cache::FreeSpaceForWrite(uint64_t bytes)
{
    return FreeSpace(bytes, true);
}

void Cache::WaitUntilReady()
{
    while (!m_Ready.load(std::memory_order_acquire))
        Thread::Sleep(0.001);
    // Ready is set from inside the thread, so it may still be returning; this waits for its end.
    m_IndexThread.WaitForExit(false);
}

bool Cache::IsReady() const
{
    return m_Ready.load(std::memory_order_acquire);
}

uint64_t Cache::GetBytesUsed() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BytesUsed;
}

// Returns copies, oldest first, which stay valid while other threads change the table.
std::vector<Cache::Entry> Cache::GetEntries() const
{
    Mutex::AutoLock lock(m_Mutex);
    std::vector<Entry> entries;
    for (const auto& pair : m_Entries)
        entries.push_back(pair.second);
    return entries;
}
