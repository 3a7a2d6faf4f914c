#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystem.h"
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
    if (!FinalizeCachedBundle())
        return false;
    return OpenArchive(dataPath.c_str(), 0) == 0;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnHeaderRead(ArchiveStorageConverter& converter,
                                                           ArchiveStorageReader&)
{
    if (!PrepareCachedFolder() && !PrepareMemoryFolder())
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
    // The engine keeps no bundle cache: a named bundle is loaded from memory like any other.
    if (!m_CacheName.empty())
        SK_LOG_WARNING(
            Format("AssetBundle '%s' is not cached: there is no AssetBundle cache.", GetName().c_str())
                .c_str());
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareMemoryFolder()
{
    m_CacheName.clear();
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    fileSystem->AcquireMemoryFileSystem();
    const dynamic_array<ArchiveNode>* nodes = m_Converter != nullptr ? m_Converter->GetNodes() : nullptr;
    const EngineString first =
        nodes != nullptr && !nodes->empty() ? (*nodes)[0].path : EngineString(kMemoryFolderFallbackName);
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
    // Only memory folders are written here; they need no finishing.
    return m_CacheName.empty();
}
