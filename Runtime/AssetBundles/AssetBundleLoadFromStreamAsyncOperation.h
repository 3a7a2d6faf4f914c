#pragma once
// AssetBundleLoadFromStreamAsyncOperation: a bundle load whose archive arrives in pieces (a
// download, a file read in pieces, bytes in memory). The pieces go through an archive converter
// (ArchiveStorageConverter.h) into the file "__data" of a folder of the operation's own, so that
// the archive can then be read at random positions whatever its blocks were:
//
//   auto* op = SK_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemFile)(kMemFile, url);
//   op->SetUseConversionThread(true);               // downloads convert on a thread of their own
//   while (bytes arrive) if (!op->FeedData(bytes, n)) break;
//   if (op->EndOfData()) op->LoadArchiveAndCreateBundle(); else op->ReportLoadError();
//   op->Release(); op->Release();
//
// The folder is "mem:/" + the archive's first node path (when the header tells it and it is one
// plain name, else "VexelAssetBundle") + a unique suffix: a temporary folder in the memory file
// system, deleted when the operation goes away unless the bundle took it over as its backing
// folder. With a cache name the folder is a temporary folder of the bundle cache instead, moved
// into the cache once complete. While the archive is written the folder holds the file "__lock",
// open and (on the disk) locked exclusively, so that eviction and the clean-up of temporary
// folders leave it alone; a cached folder keeps it locked until it is in place.
//
// Thread rules: one owner calls FeedData, EndOfData and the destructor; with the conversion thread
// the listener operations run on that thread.
#include <atomic>
#include <cstdint>
#include "Runtime/Archives/ArchiveStorageConverter.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Files/FileAccessor.h"

class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation,
                                                public IArchiveStorageConverterListener
{
public:
    // The block size of the archive the converter writes.
    static constexpr uint32_t kConvertedBlockSize = 0x20000;

    AssetBundleLoadFromStreamAsyncOperation(MemLabelId label, const char* name);

    float GetProgress() const override;
    void SetPriority(int32_t priority) override;

    void SetUseConversionThread(bool use) { m_UseConversionThread = use; }
    // Name of the bundle's entry in the bundle cache; empty: not cached.
    void SetCacheName(const char* name) { m_CacheName.assign(name != nullptr ? name : ""); }

    // The next bytes of the archive (null or 0 bytes only start the converter). False once an
    // error is set or the archive is open; a conversion failure sets the decompression error.
    bool FeedData(const void* bytes, size_t length);
    // No more bytes follow: finishes the conversion and opens the written archive.
    bool EndOfData();
    // The whole archive in memory: FeedData and EndOfData on this thread, then the load.
    bool LoadFromMemorySynchronously(const void* bytes, size_t length);
    // The size the incoming archive's header states, once read; else 0.
    uint64_t GetIncomingArchiveSize() const;

    // IArchiveStorageConverterListener
    bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;
    bool OnDirectoryRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;

protected:
    ~AssetBundleLoadFromStreamAsyncOperation() override;

private:
    bool FinishConversion();
    bool PrepareCachedFolder();
    bool PrepareMemoryFolder(const ArchiveStorageReader& reader);
    bool FinalizeCachedBundle();
    void DestroyConverter();

    ArchiveStorageConverter* m_Converter = nullptr;
    std::atomic<float> m_ConversionProgress{0.0f};
    FileAccessor m_LockFile;
    EngineString m_CacheName{kMemFile};
    bool m_UseConversionThread = false;
};
