#pragma once
// AssetBundleLoadFromAsyncOperation: loading one asset bundle. The archive is opened for reading at
// random positions (OpenArchive), its data optionally checked against a CRC-32, it is mounted below
// "archive:/" (the folder GetArchiveMountDirectory gives for its first node), every serialized file
// in it is opened in the persistent manager and checked against this runtime, and the AssetBundle
// object is found (or made) and registered with the bundle manager. The stream and file operations
// (AssetBundleLoadFromStreamAsyncOperation.h, AssetBundleLoadFromFileAsyncOperation.h) bring the
// archive in; this base finishes the load.
//
// An operation keeps one error code and its text (the first error wins; kAssetBundleLoadCancelled
// is not logged, the others are when the load finishes). A new operation holds two references
// (its creator's and one more); the owner releases both.
//
// Thread rules: the owner drives the operation; IsDone, GetError and GetErrorMessage may be asked
// from any thread (the code is published with a barrier, the text is guarded by the mutex).
// Opening the serialized files and the checks run under the persistent manager's lock.
#include <atomic>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/SceneLoading/PreloadManagerOperation.h"
#include "Runtime/Threads/Mutex.h"

class ArchiveStorageReader;

// The error codes of a bundle load; each has a default text (GetAssetBundleLoadErrorText).
enum AssetBundleLoadError : int32_t
{
    kAssetBundleLoadOK = 0,
    kAssetBundleLoadCancelled = 1,
    kAssetBundleLoadInvalidCRC = 2,
    kAssetBundleLoadCacheFailed = 3,
    kAssetBundleLoadNotAValidBundle = 4,
    kAssetBundleLoadNoSerializedData = 5,
    kAssetBundleLoadIncompatible = 6,
    kAssetBundleLoadAlreadyLoaded = 7,
    kAssetBundleLoadReadFailed = 8,
    kAssetBundleLoadDecompressFailed = 9,
};

// The default text of a code, a format with one "%s" for the bundle's name.
const char* GetAssetBundleLoadErrorText(int32_t code);

class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    // `name`: the bundle's name in messages (the path or address it is loaded from).
    AssetBundleLoadFromAsyncOperation(MemLabelId label, const char* name);

    bool IsDone() const override;
    void Perform() override {}
    void IntegrateMainThread() override;

    // Keeps the first error: the code, and the text (the code's default text when none is given).
    void SetError(int32_t code, const char* message = nullptr);
    int32_t GetError() const { return m_Error.load(std::memory_order_acquire); }
    EngineString GetErrorMessage() const;
    // The loaded bundle's instance id; 0 until the bundle exists.
    int32_t GetAssetBundleInstanceID() const { return m_Bundle.load(std::memory_order_acquire); }
    const EngineString& GetName() const { return m_Name; }

    // 0 = no check.
    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }
    void DisableCompatibilityChecks() { m_CompatibilityChecks = false; }

    // Opens the archive for direct reading: 0 opened (its CRC checked), 1 it must be re-encoded
    // first (its node list is not known yet, or it has streamed compressed blocks), -1 failed.
    int OpenArchive(const char* path, uint64_t offset);
    // Finishes the load; false (with the error set, unless the archive could not be had at all).
    bool LoadArchiveAndCreateBundle();
    // Logs the error text unless there is none or the load was cancelled.
    void ReportLoadError();

protected:
    ~AssetBundleLoadFromAsyncOperation() override;

    bool HasArchive() const { return m_Archive != nullptr; }
    void SetStorageFolder(const EngineString& folder, bool cached);
    const EngineString& GetStorageFolder() const { return m_StorageFolder; }
    bool IsStorageFolderCached() const { return m_StorageFolderIsCached; }

private:
    bool CheckArchiveCRC(ArchiveStorageReader& archive);
    bool CheckSerializedFileCompatibility(const char* path, EngineString& error);
    bool CreateAssetBundle(const char* mainFilePath);
    void UnloadBundleStreams(const dynamic_array<EngineString>& paths);
    void DestroyArchive();

    EngineString m_StorageFolder{kMemFile};
    bool m_StorageFolderIsCached = false;
    ArchiveStorageReader* m_Archive = nullptr;
    std::atomic<int32_t> m_Bundle{0};
    uint32_t m_ExpectedCRC = 0;
    std::atomic<int32_t> m_Error{kAssetBundleLoadOK};
    EngineString m_ErrorMessage{kMemFile};
    mutable Mutex m_Mutex;
    EngineString m_Name{kMemFile};
    bool m_CompatibilityChecks = true;
};
