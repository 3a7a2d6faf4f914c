#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include <vector>
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr const char* kDataFileName = "__data";
constexpr const char* kLockFileName = "__lock";
// The base of a memory folder whose archive names no node yet.
constexpr const char* kMemoryFolderFallbackName = "VexelAssetBundle";
constexpr int kMemoryFolderAttempts = 100;
// Both hidden and excluded from backups (FileFlags).
constexpr uint32_t kStorageFolderFlags = 3;
} // namespace

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(MemLabelId label,
                                                                                 const char* name)
    : AssetBundleLoadFromAsyncOperation(label, name)
{
}

AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    DestroyConverter();
    m_LockFile.Close();
}

void AssetBundleLoadFromStreamAsyncOperation::DestroyConverter()
{
    if (m_Converter != nullptr)
        SK_DELETE(m_Converter, kMemFile);
    m_Converter = nullptr;
}

float AssetBundleLoadFromStreamAsyncOperation::GetProgress() const
{
    if (GetAssetBundleInstanceID() != 0)
        return 1.0f;
    return 0.9f * m_ConversionProgress.load(std::memory_order_acquire) +
           0.1f * PreloadManagerOperation::GetProgress();
}

void AssetBundleLoadFromStreamAsyncOperation::SetPriority(int32_t priority)
{
    PreloadManagerOperation::SetPriority(priority);
    if (m_Converter != nullptr)
        m_Converter->SetPriority(ThreadPriority(priority));
}

uint64_t AssetBundleLoadFromStreamAsyncOperation::GetIncomingArchiveSize() const
{
    return m_Converter != nullptr ? m_Converter->GetArchiveSize() : 0;
}

bool AssetBundleLoadFromStreamAsyncOperation::FeedData(const void* bytes, size_t length)
{
    if (GetError() != kAssetBundleLoadOK || HasArchive())
        return false;
    if (m_Converter == nullptr)
    {
        m_Converter = SK_NEW(ArchiveStorageConverter, kMemFile)(this, m_UseConversionThread);
        m_Converter->SetPriority(ThreadPriority(GetPriority()));
    }
    if (bytes != nullptr && length != 0 && m_Converter->AddData(bytes, length) < 0)
    {
        SetError(kAssetBundleLoadDecompressFailed);
        return false;
    }
    m_ConversionProgress.store(m_Converter->GetProgress(), std::memory_order_release);
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::EndOfData()
{
    if (GetError() != kAssetBundleLoadOK || HasArchive())
        return false;
    if (!FinishConversion())
    {
        SetError(kAssetBundleLoadDecompressFailed);
        return false;
    }
    m_ConversionProgress.store(1.0f, std::memory_order_release);
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::LoadFromMemorySynchronously(const void* bytes, size_t length)
{
    m_UseConversionThread = false;
    bool loaded = false;
    if (FeedData(bytes, length) && EndOfData())
        loaded = LoadArchiveAndCreateBundle();
    if (!loaded)
        ReportLoadError();
    return loaded;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinishConversion()
{
    if (m_Converter == nullptr)
        return false;
    uint32_t crc = 0;
    const bool ended = m_Converter->End(&crc);
    DestroyConverter();
    if (!ended || GetStorageFolder().empty())
        return false;
    const EngineString dataPath = AppendPathName(GetStorageFolder(), kDataFileName);
    if (GetExpectedCRC() != 0)
    {
        if (crc == 0)
        {
            // The written archive keeps its block information at the end: check its data instead.
            if (OpenArchive(dataPath.c_str(), 0) != 0)
                return false;
        }
        else if (crc != GetExpectedCRC())
        {
            SetError(
                kAssetBundleLoadInvalidCRC,
                Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                       GetExpectedCRC(), crc, GetName().c_str())
                    .c_str());
            return false;
        }
        SetExpectedCRC(0);
    }
    // A cached bundle's folder moves into the cache here: its archive is opened at the new place.
    if (!FinalizeCachedBundle())
        return false;
    return OpenArchive(AppendPathName(GetStorageFolder(), kDataFileName).c_str(), 0) == 0;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnHeaderRead(ArchiveStorageConverter& converter,
                                                           ArchiveStorageReader& reader)
{
    if (!PrepareCachedFolder() && !PrepareMemoryFolder(reader))
    {
        SetError(kAssetBundleLoadCacheFailed);
        return false;
    }
    SetFileFlags(GetStorageFolder(), kStorageFolderFlags, kStorageFolderFlags);
    const EngineString lockPath = AppendPathName(GetStorageFolder(), kLockFileName);
    if (!m_LockFile.OpenPath(lockPath.c_str(), kWriteMode, 1))
    {
        SetError(kAssetBundleLoadCacheFailed);
        return false;
    }
    // While the lock is held, eviction and the clean-up of temporary folders (also those of other
    // processes) leave the folder alone. Closing the file releases it. Memory files take no locks.
    FileEntryData& lockEntry = m_LockFile.GetEntry();
    if (lockEntry.fileSystem != nullptr)
        lockEntry.fileSystem->Lock(lockEntry, kFileLockExclusive);
    const EngineString dataPath = AppendPathName(GetStorageFolder(), kDataFileName);
    if (!converter.BeginOutput(dataPath.c_str(), kCompressionNone, kConvertedBlockSize))
    {
        SetError(kAssetBundleLoadDecompressFailed);
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnDirectoryRead(ArchiveStorageConverter&,
                                                              ArchiveStorageReader& reader)
{
    for (const ArchiveNode& node : reader.GetNodes())
        if ((node.flags & kNodeSerializedFile) != 0)
            return true;
    SetError(kAssetBundleLoadNotAValidBundle);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareCachedFolder()
{
    if (m_CacheName.empty())
        return false;
    Cache& cache = GetCachingManager().GetCurrentCache();
    // A name that is not one safe path component is refused (and logged) here; the bundle then
    // loads from memory. An older entry of the name stays until the new one replaces it.
    if (cache.GetEntryPath(m_CacheName, false).empty())
        return false;
    const uint64_t needed = m_Converter != nullptr ? m_Converter->GetOutputSizeEstimate() : 0;
    if (cache.GetSpaceFree() < needed && !cache.FreeSpaceForWrite(needed))
    {
        SK_LOG_WARNING("Not enough space in cache to write file.");
        return false;
    }
    const EngineString folder = GetCachingTempFolder();
    if (folder.empty())
    {
        SK_LOG_WARNING(Format("Couldn't create temporary cache directory '%s'!", folder.c_str()).c_str());
        return false;
    }
    SetStorageFolder(folder, true);
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareMemoryFolder(const ArchiveStorageReader& reader)
{
    m_CacheName.clear();
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    fileSystem->AcquireMemoryFileSystem();
    // The reader knows the node list as soon as the header is read, except for archives that keep
    // it at the start of their data. A first node path that is not one plain name is not used.
    const dynamic_array<ArchiveNode>* nodes = reader.AreNodesKnown() ? &reader.GetNodes() : nullptr;
    const EngineString first = nodes != nullptr && !nodes->empty() && IsSafeCacheEntryName((*nodes)[0].path)
                                   ? (*nodes)[0].path
                                   : EngineString(kMemoryFolderFallbackName);
    const EngineString base = AppendPathName(EngineString("mem:/"), first);
    const EngineString folder = CreateTemporaryCacheDirectory(base, kMemoryFolderAttempts);
    if (folder.empty())
    {
        fileSystem->ReleaseMemoryFileSystem();
        return false;
    }
    SetStorageFolder(folder, false);
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinalizeCachedBundle()
{
    // A memory folder needs no finishing.
    if (m_CacheName.empty())
        return true;
    const EngineString folder = GetStorageFolder();
    std::vector<EngineString> names;
    names.emplace_back(kDataFileName);
    if (WriteEntryInfo(folder, names) == 0)
    {
        SetError(kAssetBundleLoadCacheFailed,
                 Format("Couldn't write cache header file when caching AssetBundle '%s'.", GetName().c_str())
                     .c_str());
        return false;
    }
    if (GetCacheRootPath(EngineString(), true).empty())
    {
        SetError(kAssetBundleLoadCacheFailed,
                 Format("Couldn't create cache folder '%s' when caching AssetBundle '%s'.", folder.c_str(),
                        GetName().c_str())
                     .c_str());
        return false;
    }
    Cache& cache = GetCachingManager().GetCurrentCache();
    const EngineString finalPlace = cache.GetEntryPath(m_CacheName, false);
    // The old entry of the name, if any, is replaced only once the new folder is in place. The
    // lock is held until the folder has left the temporary folders, so that no clean-up takes it.
    const bool committed = CommitCacheEntry(cache, folder, m_CacheName);
    m_LockFile.Close();
    if (!committed)
    {
        SetError(kAssetBundleLoadCacheFailed,
                 Format("Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.",
                        folder.c_str(), finalPlace.c_str(), GetName().c_str())
                     .c_str());
        return false;
    }
    SetStorageFolder(finalPlace, true);
    return true;
}
