/*
 * Routes paths below "archive:/" to the ArchiveFileSystem that holds the bundles' readers, and
 * performs no file I/O itself. The first mounted archive registers the handler in the global file
 * system and makes m_Archives; removing the last one only unregisters, so m_Archives stays for
 * later mounts until the destructor. AttachEntry is where an entry passes to the file system that
 * does its I/O. A reference from GetAssetBundleFileSystem must not be used after
 * DestroyAssetBundleFileSystem.
 */
#include "Runtime/Archives/AssetBundleFileSystem.h"
#include <atomic>
#include <cstring>
#include "Runtime/Archives/ArchiveFileSystem.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Memory/Memory.h"

namespace
{
std::atomic<AssetBundleFileSystem*> s_Instance{nullptr};

// Zeroes the count, so that a caller looking only at the count sees no progress; the count may be
// null.
bool NoBytes(uint64_t* count)
{
    if (count != nullptr)
        *count = 0;
    return false;
}
} // namespace

AssetBundleFileSystem::AssetBundleFileSystem() = default;

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    // Unmounting comes before the delete below, so the global file system lets go of this handler
    // while m_Archives still exists.
    if (m_Registered)
    {
        if (FileSystem* fileSystem = GetFileSystem())
            fileSystem->Unmount(this);
        m_Registered = false;
    }
    if (m_Archives != nullptr)
        SK_DELETE(m_Archives, kMemFile);
}

void AssetBundleFileSystem::MountArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Lock);
    // Without a file system, or when Mount fails, m_Registered stays false. The archive is added
    // all the same, and the next MountArchive tries to register again.
    if (!m_Registered)
    {
        FileSystem* fileSystem = GetFileSystem();
        m_Registered = fileSystem != nullptr && fileSystem->Mount(this);
    }
    if (m_Archives == nullptr)
        m_Archives = SK_NEW(ArchiveFileSystem, kMemFile)(kAssetBundleMountPoint);
    m_Archives->AddArchive(reader);
}

void AssetBundleFileSystem::UnmountArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Lock);
    if (m_Archives == nullptr)
        return;
    m_Archives->RemoveArchive(reader);
    UnregisterIfUnused();
}

// Expects m_Lock to be held, as UnmountArchive does. Clearing m_Registered lets the next
// MountArchive register the handler again.
void AssetBundleFileSystem::UnregisterIfUnused()
{
    if (!m_Registered || m_Archives == nullptr || m_Archives->HasArchives())
        return;
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Unmount(this);
    m_Registered = false;
}

bool AssetBundleFileSystem::IsRegistered() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Registered;
}

bool AssetBundleFileSystem::ReadAt(FileEntryData&, uint64_t, uint64_t, void*, uint64_t* bytesRead)
{
    return NoBytes(bytesRead);
}

bool AssetBundleFileSystem::Read(FileEntryData&, uint64_t, void*, uint64_t* bytesRead)
{
    return NoBytes(bytesRead);
}

bool AssetBundleFileSystem::WriteAt(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    return NoBytes(bytesWritten);
}

bool AssetBundleFileSystem::Write(FileEntryData&, uint64_t, const void*, uint64_t* bytesWritten)
{
    return NoBytes(bytesWritten);
}

bool AssetBundleFileSystem::HandlesPath(const char* path) const
{
    return IsAbsolutePath(path);
}

bool AssetBundleFileSystem::IsAbsolutePath(const char* path) const
{
    return path != nullptr &&
           std::strncmp(path, kAssetBundleMountPoint, std::strlen(kAssetBundleMountPoint)) == 0;
}

EngineString AssetBundleFileSystem::ToAbsolutePath(const char* path) const
{
    if (IsAbsolutePath(path))
        return EngineString(path, kMemFile);
    EngineString result(kAssetBundleMountPoint, kMemFile);
    const char* rest = path != nullptr ? path : "";
    // The mount point already ends in a slash, so leading ones are dropped: "//CAB-1/level0"
    // becomes "archive:/CAB-1/level0". Null gives "archive:/" alone.
    while (*rest == '/')
        ++rest;
    result.append(rest);
    return result;
}

void AssetBundleFileSystem::AttachEntry(FileEntryData& entry)
{
    ArchiveFileSystem* archives;
    {
        // The lock covers only reading the pointer. It stays valid afterwards because m_Archives,
        // once made, is not replaced or freed before the destructor.
        Mutex::AutoLock lock(m_Lock);
        archives = m_Archives;
    }
    if (archives != nullptr)
        archives->AttachEntry(entry);
    else if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->GetLocalFileSystem().AttachEntry(entry);
}

AssetBundleFileSystem& GetAssetBundleFileSystem()
{
    AssetBundleFileSystem* instance = s_Instance.load(std::memory_order_acquire);
    if (instance != nullptr)
        return *instance;
    AssetBundleFileSystem* made = SK_NEW(AssetBundleFileSystem, kMemFile)();
    // When two threads get here together, one exchange wins. The failed one loads the winner's
    // pointer into instance, so the loser deletes its own object and returns the shared one.
    if (s_Instance.compare_exchange_strong(instance, made, std::memory_order_acq_rel))
        return *made;
    SK_DELETE(made, kMemFile);
    return *instance;
}

void DestroyAssetBundleFileSystem()
{
    AssetBundleFileSystem* instance = s_Instance.exchange(nullptr, std::memory_order_acq_rel);
    if (instance != nullptr)
        SK_DELETE(instance, kMemFile);
}
